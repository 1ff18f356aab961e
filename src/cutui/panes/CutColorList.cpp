#include "cutui/panes/CutColorPane.h"
#include "cutui/panes/CutListSupport.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutjobs/jobs/JobSwatch.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/CairoImage.h"
#include "imaging/Image.h"
#include "model/object/Object.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

// --- the list ------------------------------------------------------------------------

namespace {

constexpr int kContentWidth = 400;

/// The first object's pattern picture stretched over the swatch rectangle;
/// nothing when the object has no readable pattern.
void DrawPatternPicture(cairo_t* cr, const CQN_VeskObject& object, int x, int y, int width, int height)
{
    CQN_Image picture;
    if (width <= 0 || height <= 0 || !picture.Create(width, height, 32) || !DrawPatternSwatch(picture, object))
        return;
    cairo_surface_t* surface = CreateCairoSurface(picture);
    if (surface == nullptr)
        return;
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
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
        DrawCutListRow(context, top, width, kRowHeight, row == selected_, 56, group.enabled);
        // Swatch: the colour; a pattern or gradient group its first object's
        // pattern picture; white with a red diagonal for no colour.
        const double sx = 28, sy = top + 4, sw = 20, sh = kRowHeight - 8;
        if (group.kind == CQN_VeskCutByColor::GroupKind::Solid) {
            context.SetSourceColor(group.color);
            cairo_rectangle(cr, sx, sy, sw, sh);
            cairo_fill(cr);
        } else if (group.kind == CQN_VeskCutByColor::GroupKind::Pattern ||
                   group.kind == CQN_VeskCutByColor::GroupKind::Gradient) {
            if (!group.objects.empty() && group.objects.front() != nullptr)
                DrawPatternPicture(cr, *group.objects.front(), int(sx), int(sy), int(sw), int(sh));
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
        DrawObjectListFitted(context, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                             group.objects);
    }
    drag_.DrawDropLine(cr, firstRow_, kRowHeight, kContentWidth);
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
        drag_.Press(row, x, y);
    }
    Invalidate();
    return true;
}

bool CQN_VeskControlCutColors::OnMouseMove(int x, int y, unsigned)
{
    if (drag_.Move(firstRow_, x, y, kRowHeight, RowCount()))
        Invalidate();
    return true;
}

bool CQN_VeskControlCutColors::OnMouseUp(int, int, unsigned)
{
    int from = 0, to = 0;
    if (drag_.Drop(from, to) && list_ != nullptr) {
        MoveVectorElementBefore(list_->colorGroups.groups, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
        if (onGroupsChanged)
            onGroupsChanged();
    }
    Invalidate();
    return true;
}

