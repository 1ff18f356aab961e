/*
 * Shows a pen set as rows and turns clicks into a current pen, which the dialog reads back. The
 * position is a row index: ScrollTo sets it, painting starts from it and PickRow adds it to the
 * row under the mouse, so painting and picking must share it and the row height.
 */
#include "panels/dialogs/PenColors.h"

#include "foundation/draw/DrawingContext.h"
#include "model/pen/Pen.h"
#include "ui/core/Dialog.h"

#include <cairo.h>

#include <algorithm>

// The height is a number of rows, not pixels. The width is that of the last paint that drew rows.
void CQN_VeskControlPenColors::GetContentSize(int& width, int& height) const
{
    width = contentWidth_;
    height = pens_ != nullptr ? static_cast<int>(pens_->GetCount()) : 0;
}

void CQN_VeskControlPenColors::ScrollTo(int, int y)
{
    firstRow_ = std::max(0, y);
    Invalidate();
}

bool CQN_VeskControlPenColors::IsHighlighted(const Pen& pen) const
{
    return current_ != nullptr && &pen == current_;
}

void CQN_VeskControlPenColors::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, 0xFFFFFF);
    if (pens_ == nullptr || firstRow_ >= static_cast<int>(pens_->GetCount()))
        return;
    contentWidth_ = width;
    cairo_t* cr = context.GetCairo();
    CQN_TextContext font;
    font.height = -13; // 10 points at 96 pixels per inch
    context.SetFont(font);
    for (std::size_t i = static_cast<std::size_t>(firstRow_), y = 0; i < pens_->GetCount(); ++i, y += kRowHeight) {
        const Pen& pen = *pens_->GetPen(i);
        const int top = static_cast<int>(y);
        if (IsHighlighted(pen))
            context.FillRect({0, top, width, top + kRowHeight}, 0xFFD4B5);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        // The half-pixel offsets centre the one-pixel line on the pixels, which keeps it sharp.
        cairo_rectangle(cr, 0.5, top + 0.5, width - 1, kRowHeight - 1);
        cairo_stroke(cr);
        context.SetSourceColor(pen.color);
        cairo_rectangle(cr, 4, top + 4, 16, 16);
        cairo_fill(cr);
        context.SetColor(0x000000);
        context.DrawText(pen.name.View(), {32, top, width, top + 17}, 0);
        if (top + kRowHeight >= height)
            break;
    }
}

bool CQN_VeskControlPenColors::PickRow(int y)
{
    // Negative values must go first: -5 / 24 is 0 and would pick the top row.
    if (pens_ == nullptr || y < 0)
        return false;
    // With first row 3, a click at y = 50 gives 50 / 24 = 2 and so row 5.
    const std::size_t row = static_cast<std::size_t>(y / kRowHeight + firstRow_);
    if (row >= pens_->GetCount())
        return false;
    current_ = pens_->GetPen(row);
    Invalidate();
    return true;
}

bool CQN_VeskControlPenColors::OnMouseDown(int, int y, unsigned)
{
    SetFocus();
    (void)PickRow(y);
    return false;
}

bool CQN_VeskControlPenColors::OnDoubleClick(int, int y, unsigned)
{
    // A double click below the last pen does not confirm the dialog.
    if (PickRow(y))
        if (CQN_Dialog* dialog = GetParentDialog())
            dialog->DispatchCommand(kIdOk, {CommandCode::Clicked, nullptr});
    return true;
}
