// The layers panel's header and list: rows, painting, clicks, drag and drop.
#include "panels/layers/LayersList.h"

#include <algorithm>
#include <unordered_set>

#include <cairo.h>

#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/PanelPalette.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "panels/dialogs/SwatchButtons.h"
#include "panels/layers/LayersUI.h"
#include "ui/core/Keys.h"
#include "ui/preview/PreviewObjects.h"

namespace {

using G = LayerRowGeometry;

// Icons of the list.
constexpr int kExpanderCollapsed = 293;
constexpr int kExpanderExpanded = 294;
constexpr int kGroupClosed = 368, kGroupOpen = 370;
constexpr int kFolderClosed = 277, kFolderOpen = 280;
constexpr int kTextSheet = 371, kPlainSheet = 281;

// Colours, 0x00BBGGRR.
constexpr std::uint32_t kListBackground = 0x00323232; ///< below the rows and behind an empty list

/// The kinds that show children rows and take dropped rows.
bool IsContainerKind(const CQN_VeskObject* object)
{
    // Null counts as no container, so the result of a row lookup can be passed in unchecked.
    return object != nullptr && IsGroupLikeKind(object->GetKind());
}

// Containers have an open and a closed picture chosen by their expanded flag; kinds without a case
// here get the plain sheet.
int KindIcon(const CQN_VeskObject& object)
{
    switch (object.GetKind()) {
    case ObjectKind::Group: return object.expanded ? kGroupOpen : kGroupClosed;
    case ObjectKind::Layer:
    case ObjectKind::ClipChild:
    case ObjectKind::GroupLike23:
    case ObjectKind::GroupLike24: return object.expanded ? kFolderOpen : kFolderClosed;
    case ObjectKind::Text: return kTextSheet;
    default: return kPlainSheet;
    }
}

// Starts at the object itself and climbs its parents, so a child of a selected group counts as
// inside although its own flag is off. Null gives false.
bool InsideSelection(const CQN_VeskObject* object)
{
    for (const CQN_VeskObject* o = object; o != nullptr; o = o->GetParent())
        if (o->IsSelected())
            return true;
    return false;
}

// Two bars, each 7 pixels long and 1 thick, crossing at (x, y). PaintRow puts the mark where the
// eye or the lock would be when that state is off.
void PlusMark(CQN_DrawingContext& context, int x, int y, std::uint32_t color)
{
    context.FillRect({x - 3, y, x + 4, y + 1}, color);
    context.FillRect({x, y - 3, x + 1, y + 4}, color);
}

} // namespace

// Picks the first label that is not empty: the object's own name, then the opening of its text,
// then a word for its kind. The result is for display and is not stored in the object.
CQN_WideString RowName(const CQN_VeskObject& object)
{
    if (!object.name.IsEmpty())
        return object.name;
    if (const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(&object)) {
        CQN_WideString leading;
        text->GetLeadingText(leading, 24, false);
        // Characters below 32, such as line breaks and tabs, become blanks so that the label stays
        // on one line: "One", a carriage return and "Two" show as "One Two".
        std::u16string shown;
        for (char16_t c : leading.View())
            shown.push_back(c < 32 ? u' ' : c);
        if (!shown.empty())
            return CQN_WideString(shown);
        return BarsText(9611, "Text");
    }
    switch (object.GetKind()) {
    case ObjectKind::Group:
    case ObjectKind::GroupPath: return BarsText(9612, "Group");
    case ObjectKind::Layer:
    case ObjectKind::ClipChild:
    case ObjectKind::GroupLike23:
    case ObjectKind::GroupLike24: return BarsText(9613, "Layer");
    case ObjectKind::Image: return BarsText(9614, "Image");
    case ObjectKind::Rhinestone: return BarsText(9615, "Rhinestones");
    default: return BarsText(9616, "Shape");
    }
}

// --- header ---------------------------------------------------------------------------

void CQN_VeskControlLayerHeader::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    const PanelPalette palette = PanelPalette::FromTheme();
    context.FillRect({0, 0, width, height / 2}, palette.barUpper);
    // Both halves share the edge height / 2, so an odd height leaves no gap: 25 gives 0 to 12 and
    // 12 to 25.
    context.FillRect({0, height / 2, width, height}, palette.barLower);
    DrawIcon(context, kEyeIcon, 4, height / 2 - 8, 16);
    DrawIcon(context, kLockIcon, 20, height / 2 - 8, 16);
    CQN_TextContext font;
    font.faceName = ThemeFontFace();
    font.height = -15;
    context.SetFont(font);
    context.SetColor(palette.barText);
    context.DrawText(BarsText(803, "Layer Name").View(), {72, 0, 272, height / 2 + 6}, 0);
    // The frame is 8 pixels wider than the control, which puts its right edge out of view.
    context.StrokeRect({0, 0, width + 8, height}, palette.barFrame);
}

// --- rows ---------------------------------------------------------------------------------

CQN_VeskControlLayersUI::CQN_VeskControlLayersUI(CQN_VeskPanelHost& host, CQN_VeskLayersUI& layers)
    : host_(host), layers_(layers)
{
    // The rows' thumbnails draw through the model's preview drawing.
    RegisterPreviewDrawing();
}

CQN_VeskControlLayersUI::~CQN_VeskControlLayersUI() = default;

CQN_VeskPage* CQN_VeskControlLayersUI::Page() const { return host_.GetCurrentPage(); }

int CQN_VeskControlLayersUI::FirstVisibleRow() const { return std::max(0, layers_.GetScrollPosition()); }

// Rows are a cache, valid while stale_ and the page are those of the last build. Code that adds,
// removes, moves or expands objects has to call InvalidateRows, since rows_ holds plain pointers
// into the page's tree. The root gets no row; its children are the rows of depth 0.
void CQN_VeskControlLayersUI::RebuildRows()
{
    CQN_VeskPage* page = Page();
    if (built_ == stale_ && builtPage_ == page)
        return;
    rows_.clear();
    depths_.clear();
    built_ = stale_;
    builtPage_ = page;
    if (page != nullptr && page->GetRoot() != nullptr) {
        const auto& children = page->GetRoot()->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            AddRow(it->get(), 0);
    }
    // Follows every rebuild, because a change in the tree may have deleted objects that previews_
    // still lists.
    ForgetDeletedPreviews();
}

// Appends the object and then, if it is an expanded container, its whole subtree, so a parent
// stands directly above its descendants. rows_ and depths_ grow together and share their index. An
// expanded group at depth 0 with children A and B gives group 0, B 1, A 1.
void CQN_VeskControlLayersUI::AddRow(CQN_VeskObject* object, int depth)
{
    rows_.push_back(object);
    depths_.push_back(depth);
    if (!IsContainerKind(object) || !object->expanded)
        return;
    // The last child is front-most: it is the top row of its parent.
    const auto& children = object->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        AddRow(it->get(), depth + 1);
}

int CQN_VeskControlLayersUI::GetRowCount()
{
    RebuildRows();
    return static_cast<int>(rows_.size());
}

// Null for any index outside the rows, negative ones included; the mouse and drop code relies on
// this when it asks for the row above the first or below the last.
CQN_VeskObject* CQN_VeskControlLayersUI::GetRowObject(int row)
{
    RebuildRows();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

// A row outside the list also gives 0, the same as a top-level row; use GetRowObject to tell them
// apart.
int CQN_VeskControlLayersUI::GetRowDepth(int row)
{
    RebuildRows();
    return row >= 0 && row < static_cast<int>(depths_.size()) ? depths_[static_cast<std::size_t>(row)] : 0;
}

// Counts in rows, not pixels, and rounds up so that the last row can be scrolled fully into view.
// If rows were 30 pixels high, 300 pixels of content in a view of 200 would give (100 + 29) / 30 =
// 4.
int CQN_VeskControlLayersUI::GetScrollRange(int viewHeight, bool rebuild)
{
    if (rebuild)
        InvalidateRows();
    const int content = GetContentHeight();
    if (content <= viewHeight)
        return 0;
    return (content - viewHeight + G::kRowHeight - 1) / G::kRowHeight;
}

// --- previews ------------------------------------------------------------------------------

void CQN_VeskControlLayersUI::ForgetDeletedPreviews()
{
    // A deleted object took its preview with it: its entry must go unread.
    if (previews_.empty())
        return;
    // The keys of previews_ may point at deleted objects, so they are only compared with the
    // addresses found in the living tree and never dereferenced. Without a page the set stays
    // empty and every entry goes.
    std::unordered_set<const CQN_VeskObject*> alive;
    if (CQN_VeskPage* page = Page(); page != nullptr && page->GetRoot() != nullptr) {
        // Walks the whole tree and not rows_, so objects inside collapsed groups keep their
        // entries.
        std::vector<const CQN_VeskObject*> stack{page->GetRoot()};
        while (!stack.empty()) {
            const CQN_VeskObject* object = stack.back();
            stack.pop_back();
            alive.insert(object);
            for (const auto& child : object->Children())
                stack.push_back(child.get());
        }
    }
    std::erase_if(previews_, [&alive](const auto& entry) { return alive.count(entry.first) == 0; });
}

// Frees the thumbnails of rows left out of the latest painting, as far as they exceed
// kPreviewCacheLimit: with three over the limit, three are freed. It writes to the listed objects,
// so entries of deleted ones must be gone already; RebuildRows sees to that during the same
// painting if the rows were invalidated.
void CQN_VeskControlLayersUI::PurgePreviews()
{
    // Collected into a list first, because erasing from previews_ inside a loop over it would
    // invalidate the loop's iterator.
    std::vector<CQN_VeskObject*> unpainted;
    for (const auto& [object, painted] : previews_)
        if (!painted)
            unpainted.push_back(object);
    if (unpainted.size() <= kPreviewCacheLimit)
        return;
    for (std::size_t i = kPreviewCacheLimit; i < unpainted.size(); ++i) {
        unpainted[i]->thumbnail.reset();
        previews_.erase(unpainted[i]);
    }
}

// --- painting --------------------------------------------------------------------------------

void CQN_VeskControlLayersUI::PaintRows(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(kListBackground);
    CQN_VeskPage* page = Page();
    if (page == nullptr)
        return;
    const int count = GetRowCount();
    int first = FirstVisibleRow();
    // Rounded up, so that a row partly cut off at the bottom is painted too.
    const int capacity = (height + G::kRowHeight - 1) / G::kRowHeight;
    if (first >= count && count > 0) {
        first = std::max(0, first - capacity);
        // Stored as well as used: the mouse handlers turn y into a row through FirstVisibleRow and
        // must agree with what is on screen.
        layers_.SetScrollPosition(first);
    }
    // Every mark is cleared, PaintRow sets those of the rows it draws, and PurgePreviews may then
    // free some of the rest. The three steps depend on this order.
    for (auto& entry : previews_)
        entry.second = false;
    CQN_TextContext font;
    font.faceName = CQN_ControlDrawn::ThemeFontFace();
    font.height = -13; // 10 points
    context.SetFont(font);
    const int last = std::min(count, first + capacity);
    for (int row = first; row < last; ++row)
        PaintRow(context, row, (row - first) * G::kRowHeight, width);
    PurgePreviews();
}

// Reads rows_ and depths_ without checking the index, so the rows must be up to date and row
// within them; PaintRows ensures both by calling GetRowCount first.
void CQN_VeskControlLayersUI::PaintRow(CQN_DrawingContext& context, int row, int top, int width)
{
    CQN_VeskObject& object = *rows_[static_cast<std::size_t>(row)];
    const int depth = depths_[static_cast<std::size_t>(row)];
    const int bottom = top + G::kRowHeight;
    const int centre = top + G::kRowHeight / 2;
    // Creates the entry if there is none, which brings the thumbnail used below under the control
    // of PurgePreviews.
    previews_[&object] = true;

    // Background, lines and the icon columns.
    const PanelPalette palette = PanelPalette::FromTheme();
    // The background covers the full row and has to come first; the bevel and divider lines are
    // drawn over it.
    context.FillRect({0, top, width, bottom}, object.IsSelected() ? palette.rowSelected : palette.rowBack);
    context.FillRect({0, bottom - 1, width, bottom}, palette.rowBevelShadow);
    context.FillRect({0, top, G::kNameArea - 1, top + 1}, palette.rowBevelLight);
    context.FillRect({0, top, 1, bottom}, palette.rowBevelLight);
    context.FillRect({G::kNameArea - 1, top, G::kNameArea, bottom}, palette.rowDivider);
    context.FillRect({G::kNameArea, top, G::kNameArea + 1, bottom}, 0);
    if (object.IsVisible())
        CQN_ControlDrawn::DrawIcon(context, CQN_VeskControlLayerHeader::kEyeIcon, G::kEyeLeft, top + 8, 16);
    else
        PlusMark(context, 12, centre, palette.rowText);
    if (object.IsLocked())
        CQN_ControlDrawn::DrawIcon(context, CQN_VeskControlLayerHeader::kLockIcon, G::kLockLeft, top + 8, 16);
    else
        PlusMark(context, 28, centre, palette.rowText);
    // A Layer has no swatch, and OnLButtonDown accordingly opens no colour picker for it.
    if (object.GetKind() != ObjectKind::Layer) {
        CQN_Color colour = object.layer_color;
        context.FillRect({40, top + 4, 48, bottom - 4}, colour.ToColorRef());
        context.StrokeRect({40, top + 4, 48, bottom - 4}, palette.rowText);
    }
    // Preview, expander, kind icon, name.
    const int indent = G::kIndent * depth;
    // Without a preview or a surface the place stays empty and the rest of the row is drawn as
    // usual.
    if (CQN_DrawingContext* preview = object.GetLayerPreview(); preview != nullptr && preview->GetSurface() != nullptr) {
        cairo_t* cr = context.GetCairo();
        // Save and restore keep the preview from remaining the cairo source for what is drawn
        // next.
        cairo_save(cr);
        cairo_set_source_surface(cr, preview->GetSurface(), G::kPreviewLeft + indent, top + 3);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    // OnLButtonDown tests clicks against the same left edge and the same 16 pixels; change both
    // together.
    if (IsContainerKind(&object))
        CQN_ControlDrawn::DrawIcon(context, object.expanded ? kExpanderExpanded : kExpanderCollapsed,
                                   G::kExpanderLeft + indent, centre - 8, 16);
    CQN_ControlDrawn::DrawIcon(context, KindIcon(object), G::kKindIconLeft + indent, centre - 8, 16);
    context.SetColor(palette.rowText);
    const CQN_WideString name = RowName(object);
    context.DrawText(name.View(), {G::kNameLeft + indent, top, width, bottom - 12}, 0);
}

// --- the mouse ---------------------------------------------------------------------------------

void CQN_VeskControlLayersUI::ReportSelection(unsigned flags) { host_.OnSelectionChanged(flags); }

// A hidden object cannot be selected this way: the old selection is cleared and reported as empty.
void CQN_VeskControlLayersUI::SelectRow(int row)
{
    CQN_VeskPage* page = Page();
    CQN_VeskObject* object = GetRowObject(row);
    if (page == nullptr || object == nullptr)
        return;
    page->GetSelection().Clear();
    if (object->IsVisible())
        page->GetSelection().Add(object);
    ReportSelection(1);
    host_.RefreshCanvas(CanvasRepaint);
}

// The object no longer exists when this returns, so the caller must not use its pointer again.
void CQN_VeskControlLayersUI::DeleteEmptyText(CQN_VeskObject* text)
{
    CQN_VeskPage* page = Page();
    // The page deletes a text on a path together with its group, and an
    // emptied container parent; the step brings them all back.
    page->GetSelection().Clear();
    CQN_VeskPanelUndoStep step(host_, BarsText(746, "Delete text"), 1);
    page->DeleteObject(text, host_.GetFonts(), step.Action());
    step.Commit(true);
    // rows_ still points at the deleted text, so the rows are marked stale before the selection is
    // reported and the list is read again.
    InvalidateRows();
    ReportSelection(1);
}

// Tests the columns from left to right: eye, lock, colour, then the name area, where a press
// selects, opens or closes a container, or prepares a drag. state_ is 0 when idle, 1 after a press
// and 2 while dragging; only a press that gets to the end of this method sets it to 1.
bool CQN_VeskControlLayersUI::OnLButtonDown(int x, int y, bool shift)
{
    justSelected_ = false;
    CQN_VeskPage* page = Page();
    if (page == nullptr)
        return false;
    const int row = FirstVisibleRow() + y / G::kRowHeight;
    // The sign of y is tested separately because division rounds toward zero: y = -1 would
    // otherwise hit the first visible row.
    CQN_VeskObject* object = y >= 0 ? GetRowObject(row) : nullptr;
    if (object == nullptr) {
        // The empty area: nothing selected, without switching the side bar.
        page->GetSelection().Clear();
        pressed_ = nullptr;
        Refresh();
        host_.RefreshCanvas(CanvasRepaint);
        // A reference to the application's option itself, so the saved value has to be put back on
        // every path once the selection is reported.
        bool& autoTabs = GetAppOptions().auto_prop_tabs;
        const bool saved = autoTabs;
        autoTabs = false;
        ReportSelection(1);
        autoTabs = saved;
        return false;
    }
    const int depth = GetRowDepth(row);
    // A text without children is an empty one, and a click in any column of its row removes it.
    // The return is needed because object is gone by then.
    if (object->GetKind() == ObjectKind::Text && !object->HasChildren()) {
        DeleteEmptyText(object);
        Refresh();
        host_.RefreshCanvas(CanvasRepaint);
        return false;
    }
    if (x >= G::kEyeLeft && x <= G::kEyeRight) {
        object->SetVisible(!object->IsVisible());
        // Hiding clears the whole selection, not just this object; showing leaves the selection
        // alone. The lock column below does the same when it locks.
        if (!object->IsVisible()) {
            page->GetSelection().Clear();
            ReportSelection(1);
        }
        host_.MarkDocumentChanged();
        Refresh();
        host_.RefreshCanvas(CanvasRepaint);
        return true;
    }
    if (x > G::kEyeRight && x <= G::kLockRight) {
        object->SetLocked(!object->IsLocked());
        if (object->IsLocked()) {
            page->GetSelection().Clear();
            ReportSelection(1);
        }
        host_.MarkDocumentChanged();
        Refresh();
        host_.RefreshCanvas(CanvasRepaint);
        return true;
    }
    if (x >= G::kColorLeft && x <= G::kColorRight) {
        if (object->GetKind() != ObjectKind::Layer) {
            CQN_Color colour = object->layer_color;
            // The class itself is no window; the cast finds the drawn control that a derived class
            // such as CQN_VeskControlLayers adds. Without one no picker opens.
            if (CQN_ControlDrawn* window = dynamic_cast<CQN_ControlDrawn*>(this);
                window != nullptr && PickSwatchColor(*window, colour)) {
                // The colour of a nested row goes to its top-level ancestor, while a direct child
                // of the root takes it itself.
                CQN_VeskObject* top = object->GetParent() != nullptr &&
                                              object->GetParent()->GetKind() != ObjectKind::Root
                                          ? object->GetTopLevelAncestor()
                                          : object;
                (top != nullptr ? top : object)->ApplyLayerColor(colour);
                host_.MarkDocumentChanged();
                Refresh();
                host_.RefreshCanvas(CanvasRepaint);
            }
        }
        return true;
    }
    if (x < G::kNameArea) {
        Refresh();
        return false;
    }
    // A press on a row that is already selected changes nothing yet, so that a selection of
    // several rows can be dragged; OnLButtonUp narrows it if no drag follows.
    if (!object->IsSelected()) {
        if (!shift)
            page->GetSelection().Clear();
        page->GetSelection().AddByName(object, shift);
        ReportSelection(1);
        host_.RefreshCanvas(CanvasRepaint);
        // Tells OnLButtonUp that this press did the selecting, so that releasing with Shift does
        // not pass the object to AddByName a second time.
        justSelected_ = true;
    }
    // The selection above has been made by now, so a click on the expander selects its row as
    // well.
    const int expander = G::kExpanderLeft + G::kIndent * depth;
    if (IsContainerKind(object) && x > expander && x < expander + 16) {
        object->expanded = !object->expanded;
        // The row cache does not notice the expanded flag by itself, and UpdateScrollRange needs
        // the new number of rows.
        InvalidateRows();
        layers_.UpdateScrollRange();
        Refresh();
        return true;
    }
    Refresh();
    pressed_ = object;
    state_ = 1;
    pressX_ = x;
    pressY_ = y;
    // Starting values that name no valid target: if the button is released before a move computes
    // one, depth -1 lies below the first row's depth 0 and ResolveDropTarget refuses the drop.
    insertRow_ = 0;
    insertDepth_ = -1;
    relativeRow_ = 0;
    return true;
}

bool CQN_VeskControlLayersUI::OnMouseMove(int x, int y)
{
    // More than 5 pixels either way turn the press into a drag: pressed at x = 100, 105 is still a
    // click and 106 a drag. This move merely changes the state; the target is computed from the
    // next one.
    if (state_ == 1 && (std::abs(x - pressX_) > 5 || std::abs(y - pressY_) > 5)) {
        state_ = 2;
        return false;
    }
    if (state_ == 2) {
        ComputeDropTarget(x, y, insertRow_, insertDepth_, relativeRow_);
        Refresh();
    }
    return false;
}

// Ends the press: a drag moves the selection, a plain click leaves the pressed row as the one
// asked for, and Shift acts only on a row selected before the press. The state is reset in every
// case, even without a page, so no pointer to the pressed object is kept.
bool CQN_VeskControlLayersUI::OnLButtonUp(int /*x*/, int /*y*/, bool shift)
{
    CQN_VeskPage* page = Page();
    if (page != nullptr) {
        if (state_ == 2) {
            MoveSelectionToDropTarget(insertRow_, insertDepth_);
        } else if (state_ == 1 && pressed_ != nullptr && pressed_->IsSelected()) {
            if (shift) {
                if (!justSelected_)
                    page->GetSelection().AddByName(pressed_, true);
            } else {
                page->GetSelection().Clear();
                page->GetSelection().AddByName(pressed_);
            }
            ReportSelection(1);
            host_.RefreshCanvas(CanvasRepaint);
            Refresh();
        }
    }
    state_ = 0;
    pressed_ = nullptr;
    return false;
}

bool CQN_VeskControlLayersUI::OnLButtonDblClk(int x, int y, int clientWidth)
{
    const int row = FirstVisibleRow() + y / G::kRowHeight;
    CQN_VeskObject* object = y >= 0 ? GetRowObject(row) : nullptr;
    if (object == nullptr || x < G::kNameArea || x >= clientWidth)
        return false;
    // The limit shifts with the depth as the drawn row does, so a double click left of it, on an
    // indented row's icons, opens nothing.
    if (x > G::kDoubleClickLeft + G::kIndent * GetRowDepth(row))
        host_.ShowLayerProperties(object);
    return false;
}

// --- drag and drop -------------------------------------------------------------------------

void CQN_VeskControlLayersUI::ComputeDropTarget(int x, int y, int& insertRow, int& depth, int& relativeRow)
{
    // Turns the pointer into a gap between rows and a depth: y chooses the gap, x the depth, and
    // the depth is held to the range that the rows on both sides of the gap allow.
    const int count = GetRowCount();
    const int scroll = FirstVisibleRow();
    int slot = y / G::kRowHeight;
    // The lower half of a row means the gap beneath it. If rows were 30 pixels high, y = 50 would
    // be slot 1 with 20 left over, more than 15, hence slot 2.
    if (y % G::kRowHeight > G::kRowHeight / 2)
        ++slot;
    insertRow = std::clamp(slot + scroll, 0, count);
    relativeRow = insertRow - scroll;
    int lowest = 0, span = 0;
    if (insertRow == 0) {
        lowest = span = 0;
    } else if (insertRow == count) {
        const CQN_VeskObject* last = GetRowObject(count - 1);
        // Below the last row depths from 0 up to that row's own are allowed, and one more if it
        // can take children: 0 to 2 for a group at depth 1.
        span = GetRowDepth(count - 1) + (IsContainerKind(last) ? 1 : 0);
    } else {
        const int above = GetRowDepth(insertRow - 1);
        const int below = GetRowDepth(insertRow);
        const CQN_VeskObject* aboveObject = GetRowObject(insertRow - 1);
        // The row below sets the minimum, since a shallower depth would cut it off from its
        // parent. With depths 3 above and 1 below the range is 1 to 3; with equal depths it grows
        // by one if the row above is a closed or empty container.
        lowest = below;
        if (below < above)
            span = above - below;
        else if (IsContainerKind(aboveObject) && (!aboveObject->expanded || !aboveObject->HasChildren()))
            span = 1;
    }
    const int requested = std::max({(x - G::kMarkerLeft) / G::kIndent, 0, lowest});
    depth = std::min(requested, lowest + span);
}

// Finds where a gap and depth lie in the tree: parent receives the rows, and reference is the
// sibling they should land directly above in the list, null for the bottom of the parent. False
// means no move; the two outputs may be partly filled then and must not be used.
bool CQN_VeskControlLayersUI::ResolveDropTarget(int insertRow, int depth, CQN_VeskObject*& parent,
                                                CQN_VeskObject*& reference)
{
    parent = reference = nullptr;
    const int count = GetRowCount();
    if (insertRow < count) {
        CQN_VeskObject* below = GetRowObject(insertRow);
        const int d = GetRowDepth(insertRow);
        if (depth == d + 1) {
            CQN_VeskObject* above = GetRowObject(insertRow - 1);
            if (above == nullptr)
                return false;
            // A closed or empty container above the gap takes the rows as its topmost children;
            // the last child is the top row, hence back().
            if (IsContainerKind(above) && (!above->expanded || !above->HasChildren())) {
                parent = above;
                reference = above->HasChildren() ? above->Children().back().get() : nullptr;
            } else {
                parent = above->GetParent();
            }
        } else if (depth == d + 2) {
            parent = below;
            reference = below->HasChildren() ? below->Children().back().get() : nullptr;
        } else if (depth < d) {
            return false;
        } else {
            // At equal depth the rows go directly above the row below the gap, under the same
            // parent.
            parent = below->GetParent();
            reference = below;
        }
    } else if (count > 0) {
        CQN_VeskObject* last = GetRowObject(count - 1);
        const int d = GetRowDepth(count - 1);
        // ComputeDropTarget offers this depth only for a container; for any other last row the
        // test on parent below refuses it.
        if (depth > d) {
            parent = last;
            reference = last->HasChildren() ? last->Children().back().get() : nullptr;
        } else if (depth == d) {
            parent = last->GetParent();
        } else {
            parent = last->GetParent() != nullptr ? last->GetParent()->GetParent() : nullptr;
            if (d == 0)
                parent = nullptr;
        }
    }
    // Only containers (or the page root) take rows; nothing moves into the
    // selection or below it.
    if (parent == nullptr || (!IsContainerKind(parent) && parent->GetKind() != ObjectKind::Root) ||
        InsideSelection(parent))
        return false;
    if (reference != nullptr && reference->IsSelected()) {
        // The nearest earlier sibling that stays where it is.
        const auto& siblings = parent->Children();
        // With children A, B and C, of which B and C are selected, a reference to C becomes A. If
        // A were selected too, it would become null.
        CQN_VeskObject* replacement = nullptr;
        for (const auto& child : siblings) {
            if (child.get() == reference)
                break;
            if (!child->IsSelected())
                replacement = child.get();
        }
        reference = replacement;
    }
    return true;
}

bool CQN_VeskControlLayersUI::MoveSelectionToDropTarget(int insertRow, int depth)
{
    CQN_VeskPage* page = Page();
    CQN_VeskObject* parent = nullptr;
    CQN_VeskObject* reference = nullptr;
    if (page != nullptr && ResolveDropTarget(insertRow, depth, parent, reference)) {
        // The step is created only once the target is accepted, and committed only if the page
        // reports a move.
        CQN_VeskPanelUndoStep step(host_, BarsText(778, "Move layer"), 1);
        if (page->MoveSelectionInto(parent, reference))
            step.Commit(true);
        ReportSelection(1);
    }
    InvalidateRows();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}

// --- the window ------------------------------------------------------------------------------

void CQN_VeskControlLayers::GetContentSize(int& width, int& height) const
{
    width = 100;
    // The height is a number of rows, the unit in which the list scrolls. The cast is needed
    // because counting may rebuild the row cache.
    height = const_cast<CQN_VeskControlLayers*>(this)->GetRowCount();
}

void CQN_VeskControlLayers::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    PaintRows(context, width, height);
    // Drawn after the rows so that it lies on top, and placed relative to the scroll position at
    // the time of painting.
    if (GetDragState() == 2) {
        // The drop marker: a line at the insertion point and a small square.
        const int y = G::kRowHeight * (GetInsertRow() - FirstVisibleRow());
        const int left = G::kMarkerLeft + 2 * G::kIndent * std::max(0, GetInsertDepth());
        context.FillRect({left, y, 400, y + 1}, 0);
        const bool deeper = GetInsertDepth() > 0;
        context.FillRect({left, y - 2, left + 4, y + 2}, deeper ? 0x00FFFFFF : 0);
        context.StrokeRect({left, y - 2, left + 4, y + 2}, 0);
    }
}

bool CQN_VeskControlLayers::OnMouseDown(int x, int y, unsigned keys)
{
    // Takes the focus so that keys arrive at this control, which passes them on to the canvas
    // below.
    SetFocus();
    return OnLButtonDown(x, y, (keys & static_cast<unsigned>(KeyFlags::Shift)) != 0);
}

bool CQN_VeskControlLayers::OnMouseUp(int x, int y, unsigned keys)
{
    return OnLButtonUp(x, y, (keys & static_cast<unsigned>(KeyFlags::Shift)) != 0);
}

// The base must be named, because this override hides its two-argument method of the same name.
bool CQN_VeskControlLayers::OnMouseMove(int x, int y, unsigned /*keys*/) { return CQN_VeskControlLayersUI::OnMouseMove(x, y); }

bool CQN_VeskControlLayers::OnDoubleClick(int x, int y, unsigned /*keys*/)
{
    return OnLButtonDblClk(x, y, GetWidth());
}

bool CQN_VeskControlLayers::OnWheel(int delta)
{
    if (delta == 0)
        return false;
    // One row for each wheel event, whatever the size of delta: 120 and 360 both move up by one. A
    // step that would leave the range is dropped.
    const int position = layers_.GetScrollPosition() + (delta > 0 ? -1 : 1);
    const int maximum = GetScrollRange(GetHeight(), false);
    if (position >= 0 && position <= maximum) {
        layers_.SetScrollPosition(position);
        Invalidate();
    }
    return true;
}

// The list handles no keys of its own; presses, releases and typed text all go to the canvas, so
// its shortcuts keep working after a click here.
bool CQN_VeskControlLayers::OnKeyPressed(int key, unsigned modifiers, bool autoRepeat)
{
    return CQN_VeskControlLayersUI::host_.ForwardKeyToCanvas(key, modifiers, autoRepeat);
}

bool CQN_VeskControlLayers::OnKeyReleased(int key, unsigned modifiers, bool autoRepeat)
{
    return CQN_VeskControlLayersUI::host_.ForwardKeyReleaseToCanvas(key, modifiers, autoRepeat);
}

bool CQN_VeskControlLayers::OnTextInput(const CQN_WideString& text)
{
    return CQN_VeskControlLayersUI::host_.ForwardTextToCanvas(text);
}

// The arguments are not needed: painting reads the position from layers_, so a repaint is enough.
void CQN_VeskControlLayers::ScrollTo(int /*x*/, int /*y*/) { Invalidate(); }
