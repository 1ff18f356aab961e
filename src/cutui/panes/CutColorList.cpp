#include "cutui/panes/CutColorPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

int DropBoundary(int first, int y, int rowHeight, int count)
{
    int boundary = first + y / rowHeight;
    if (y % rowHeight > rowHeight / 2)
        ++boundary;
    return std::clamp(boundary, 0, count);
}

bool DragStarted(int dx, int dy)
{
    return std::abs(dx) > 5 || std::abs(dy) >= 6;
}

// --- the list ------------------------------------------------------------------------

namespace {

constexpr int kContentWidth = 400;

void DrawCheck(cairo_t* cr, double x, double y)
{
    cairo_set_source_rgb(cr, 0.1, 0.45, 0.2);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, x + 2, y + 8);
    cairo_line_to(cr, x + 6, y + 13);
    cairo_line_to(cr, x + 14, y + 3);
    cairo_stroke(cr);
}

} // namespace

int CQN_VeskControlCutColors::RowCount() const
{
    return list_ != nullptr ? static_cast<int>(list_->colorGroups.groups.size()) : 0;
}

void CQN_VeskControlCutColors::SetGroups(CQN_VeskCutJobList* list)
{
    list_ = list;
    firstRow_ = 0;
    selected_ = -1;
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(0, 0);
    Invalidate();
}

void CQN_VeskControlCutColors::GetContentSize(int& width, int& height) const
{
    width = kContentWidth;
    height = RowCount();
}

void CQN_VeskControlCutColors::ScrollTo(int, int y)
{
    firstRow_ = std::max(0, y);
    Invalidate();
}

void CQN_VeskControlCutColors::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    cairo_t* cr = context.GetCairo();
    context.FillRect({0, 0, width, height}, 0x323232);
    if (list_ == nullptr)
        return;
    const auto& groups = list_->colorGroups.groups;
    for (int row = firstRow_, top = 0; row < static_cast<int>(groups.size()) && top < height; ++row, top += kRowHeight) {
        const CQN_VeskCutByColor::CUT_COLOR_GROUP& group = *groups[static_cast<std::size_t>(row)];
        const std::uint32_t background = row == selected_ ? 0xFFD4B5 : 0xC8C8C8; // 0x00BBGGRR
        context.FillRect({0, top, width, top + kRowHeight - 1}, background);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 0.5, top + kRowHeight - 0.5);
        cairo_line_to(cr, 0.5, top + 0.5);
        cairo_line_to(cr, width - 0.5, top + 0.5);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 56.5, top);
        cairo_line_to(cr, 56.5, top + kRowHeight);
        cairo_stroke(cr);
        if (group.enabled)
            DrawCheck(cr, 4, top + (kRowHeight - 16) / 2.0);
        // Swatch: the colour, white with a red diagonal for no colour.
        const double sx = 28, sy = top + 4, sw = 20, sh = kRowHeight - 8;
        if (group.kind == CQN_VeskCutByColor::GroupKind::Solid) {
            context.SetSourceColor(group.color);
            cairo_rectangle(cr, sx, sy, sw, sh);
            cairo_fill(cr);
        } else {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, sx, sy, sw, sh);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_move_to(cr, sx, sy);
            cairo_line_to(cr, sx + sw, sy + sh);
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, sx + 0.5, sy + 0.5, sw - 1, sh - 1);
        cairo_stroke(cr);
        // Thumbnail of the group's objects.
        const CQN_DrawRect box{60, top + 3, 86, top + kRowHeight - 3};
        context.FillRect(box, 0xFFFFFF);
        context.StrokeRect(box, 0x000000);
        for (CQN_VeskObject* object : group.objects)
            if (object != nullptr) {
                cairo_save(cr);
                object->DrawPreview(context, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, 0x7);
                cairo_restore(cr);
            }
    }
    if (dragState_ == 2 && boundary_ >= 0) {
        const double y = (boundary_ - firstRow_) * kRowHeight + 0.5;
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kContentWidth, y);
        cairo_stroke(cr);
    }
}

bool CQN_VeskControlCutColors::OnMouseDown(int x, int y, unsigned)
{
    SetFocus();
    const int row = firstRow_ + y / kRowHeight;
    if (list_ == nullptr || row < 0 || row >= RowCount()) {
        selected_ = -1;
        Invalidate();
        return true;
    }
    selected_ = row;
    if (x >= 4 && x <= 20) {
        auto& group = *list_->colorGroups.groups[static_cast<std::size_t>(row)];
        group.enabled = !group.enabled;
        if (onGroupsChanged)
            onGroupsChanged();
    } else {
        dragState_ = 1;
        pressedRow_ = row;
        pressX_ = x;
        pressY_ = y;
    }
    Invalidate();
    return true;
}

bool CQN_VeskControlCutColors::OnMouseMove(int x, int y, unsigned)
{
    if (dragState_ == 1 && DragStarted(x - pressX_, y - pressY_))
        dragState_ = 2;
    if (dragState_ == 2) {
        boundary_ = DropBoundary(firstRow_, y, kRowHeight, RowCount());
        Invalidate();
    }
    return true;
}

bool CQN_VeskControlCutColors::OnMouseUp(int, int, unsigned)
{
    if (dragState_ == 2 && list_ != nullptr && boundary_ >= 0 && boundary_ != pressedRow_ &&
        boundary_ != pressedRow_ + 1) {
        MoveVectorElementBefore(list_->colorGroups.groups, static_cast<std::size_t>(pressedRow_),
                                static_cast<std::size_t>(boundary_));
        if (onGroupsChanged)
            onGroupsChanged();
    }
    dragState_ = 0;
    boundary_ = -1;
    Invalidate();
    return true;
}

