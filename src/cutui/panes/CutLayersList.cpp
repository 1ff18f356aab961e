/*
 * Draws the job list's material groups as rows and turns mouse input into selection, ticks and a
 * new order. Painting and the mouse handlers collect the rows afresh from the list, and firstRow_
 * ties them to the same scroll position. A press either toggles a tick or arms a drag, and the
 * release moves the group within the job list's own vector. The two callbacks tell the owner what
 * changed.
 */
#include "cutui/panes/CutLayersPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutui/panes/CutListSupport.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"

#include <cairo.h>

#include <algorithm>

namespace {

constexpr int kContentWidth = 400;

} // namespace

CQN_WideString MaterialGroupLabel(const CQN_WideString& name, int holder)
{
    CQN_WideString label = name.IsEmpty() ? CQN_WideString("< Default >") : name;
    if (holder > 0)
        label = CQN_WideString::Formatted("%s (Tool 2)", label);
    return label;
}

// --- the list ------------------------------------------------------------------------

std::vector<CQN_VeskCutMaterialGroup*> CQN_VeskControlCutLayers::Rows() const
{
    // Without a job list there are no rows, so painting and clicking before SetGroups find an
    // empty list.
    std::vector<CQN_VeskCutMaterialGroup*> rows;
    if (list_ != nullptr)
        list_->materialGroups.CollectRows(rows);
    return rows;
}

void CQN_VeskControlCutLayers::SetGroups(CQN_VeskCutJobList* list)
{
    list_ = list;
    firstRow_ = 0;
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(0, 0);
    Invalidate();
}

void CQN_VeskControlCutLayers::GetContentSize(int& width, int& height) const
{
    // The rows drawn: the extent counts the entries only of expanded groups.
    width = kContentWidth;
    // The height counts rows, not pixels, to match ScrollTo, which takes y as the index of the
    // first row. The width is in pixels.
    height = static_cast<int>(Rows().size());
}

void CQN_VeskControlCutLayers::ScrollTo(int, int y)
{
    firstRow_ = std::max(0, y);
    Invalidate();
}

void CQN_VeskControlCutLayers::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    cairo_t* cr = context.GetCairo();
    context.FillRect({0, 0, width, height}, 0x323232);
    const std::vector<CQN_VeskCutMaterialGroup*> rows = Rows();
    CQN_TextContext font;
    font.height = -12;
    context.SetFont(font);
    // Stops at the last row or the bottom edge. In a view 100 pixels high, rows start at 0, 32, 64
    // and 96, and the last is cut off.
    for (int row = firstRow_, top = 0; row < static_cast<int>(rows.size()) && top < height; ++row, top += kRowHeight) {
        CQN_VeskCutMaterialGroup& group = *rows[static_cast<std::size_t>(row)];
        const int shift = group.parent != nullptr ? 24 : 0;
        DrawCutListRow(context, top, width, kRowHeight, &group == selection_, 28, group.enabled);
        const CQN_DrawRect box{32 + shift, top + 3, 58 + shift, top + kRowHeight - 3};
        context.FillRect(box, 0xFFFFFF);
        context.StrokeRect(box, 0x000000);
        std::vector<CQN_VeskObject*> objects;
        group.CollectObjects(objects);
        DrawObjectListFitted(context, {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, objects);
        context.SetColor(0x000000);
        // An entry is labelled with the tool holder of its parent group, not its own.
        const int holder = group.parent != nullptr ? group.parent->holderKey : group.holderKey;
        context.DrawText(MaterialGroupLabel(group.GetName(), holder).View(),
                         {box.right + 12, top, width, top + kRowHeight / 2 + 4}, 0);
    }
    drag_.DrawDropLine(cr, firstRow_, kRowHeight, kContentWidth);
}

bool CQN_VeskControlCutLayers::OnMouseDown(int x, int y, unsigned)
{
    SetFocus();
    const std::vector<CQN_VeskCutMaterialGroup*> rows = Rows();
    // Turns pixels into a row: with firstRow_ at 3, y = 70 gives 3 + 70 / 32 = 5. A click past the
    // last row clears the selection, and the owner is told with null.
    const int row = firstRow_ + y / kRowHeight;
    selection_ = row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
    if (onSelectionChanged)
        onSelectionChanged(selection_);
    if (selection_ == nullptr) {
        Invalidate();
        return true;
    }
    // This strip belongs to the tick box, so a press in it toggles the group and cannot start a
    // drag.
    if (x >= 4 && x <= 20) {
        selection_->SetEnabled(!selection_->enabled);
        if (onGroupsChanged)
            onGroupsChanged();
    } else {
        drag_.Press(row, x, y);
    }
    Invalidate();
    return true;
}

bool CQN_VeskControlCutLayers::OnMouseMove(int x, int y, unsigned)
{
    if (drag_.Move(firstRow_, x, y, kRowHeight, static_cast<int>(Rows().size())))
        Invalidate();
    return true;
}

bool CQN_VeskControlCutLayers::OnMouseUp(int, int, unsigned)
{
    int pressed = 0, boundary = 0;
    if (drag_.Drop(pressed, boundary) && list_ != nullptr) {
        // The rows are the groups while no group is expanded; an entry row
        // moves nothing.
        auto& groups = list_->materialGroups.groups;
        const std::vector<CQN_VeskCutMaterialGroup*> rows = Rows();
        if (pressed < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(pressed)]->parent == nullptr) {
            // Row numbers differ from group indexes once an expanded group adds entry rows, so the
            // group is looked up by its address. An address that is not found gives groups.size().
            const auto find = [&](const CQN_VeskCutMaterialGroup* g) {
                return std::find_if(groups.begin(), groups.end(), [g](const auto& e) { return e.get() == g; }) -
                       groups.begin();
            };
            const std::size_t from = static_cast<std::size_t>(find(rows[static_cast<std::size_t>(pressed)]));
            // A drop below the last row has no row to look up and means the end: with 4 rows,
            // boundary 4 gives groups.size().
            const std::size_t to = boundary >= static_cast<int>(rows.size())
                                       ? groups.size()
                                       : static_cast<std::size_t>(find(rows[static_cast<std::size_t>(boundary)]));
            MoveVectorElementBefore(groups, from, to);
            if (onGroupsChanged)
                onGroupsChanged();
        }
    }
    Invalidate();
    return true;
}

