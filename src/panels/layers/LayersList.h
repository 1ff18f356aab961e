#pragma once
/// The layers panel: the object tree of the current page as a list of rows,
/// one per top-level object and, below every expanded container, one per
/// child, front-most at the top. From the list the user shows and hides,
/// locks and unlocks objects, sets an object's layer colour, selects
/// objects, expands and collapses folders and groups, reorders and re-nests
/// objects by dragging rows, and opens the layer properties.
///
/// CQN_VeskControlLayerHeader is the strip above the list with the eye and
/// padlock column icons and the column title. CQN_VeskControlLayersUI holds
/// the rows, the geometry, the preview cache and the drag state and does
/// the hit testing without a window; CQN_VeskControlLayers adds the drawn
/// window, the content of the Layers section's scroll view. The section owns
/// both and is the list's host (CQN_VeskLayersUI).
///
/// The rows are rebuilt from the page only when marked stale (every refresh
/// of the layers marks them), so scrolling paints the rows in view and
/// nothing else, whatever the size of the page. Pixels are list client
/// coordinates; a row is 32 high.

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/text/WideString.h"
#include "ui/controls/Scrolling.h"

class CQN_VeskLayersUI;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;

/// What a row shows of its object: the name it was given, else the first
/// characters of a text, else a word for its kind, so that no row is blank.
/// Other windows that name an object use it too, so both say the same.
[[nodiscard]] CQN_WideString RowName(const CQN_VeskObject& object);

class CQN_VeskControlLayerHeader : public CQN_ControlDrawn
{
public:
    static constexpr int kEyeIcon = 252;
    static constexpr int kLockIcon = 253;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
};

/// The geometry of the rows.
struct LayerRowGeometry
{
    static constexpr int kRowHeight = 32;
    static constexpr int kIndent = 16;
    static constexpr int kEyeLeft = 4, kEyeRight = 20;
    static constexpr int kLockLeft = 20, kLockRight = 36;
    static constexpr int kColorLeft = 44, kColorRight = 52;
    static constexpr int kNameArea = 56;
    static constexpr int kPreviewLeft = 60;
    static constexpr int kExpanderLeft = 90;
    static constexpr int kKindIconLeft = 106;
    static constexpr int kNameLeft = 126;
    static constexpr int kDoubleClickLeft = 102;
    static constexpr int kMarkerLeft = 88;
};

class CQN_VeskControlLayersUI
{
public:
    /// How many previews of objects out of view stay cached.
    static constexpr std::size_t kPreviewCacheLimit = 10;

    CQN_VeskControlLayersUI(CQN_VeskPanelHost& host, CQN_VeskLayersUI& layers);
    virtual ~CQN_VeskControlLayersUI();

    /// The rows are rebuilt at their next use.
    void InvalidateRows() { ++stale_; }
    /// The current page's rows, rebuilt when stale.
    [[nodiscard]] int GetRowCount();
    [[nodiscard]] CQN_VeskObject* GetRowObject(int row);
    [[nodiscard]] int GetRowDepth(int row);
    [[nodiscard]] int GetContentHeight() { return GetRowCount() * LayerRowGeometry::kRowHeight; }
    /// The rows that do not fit a view of that height.
    [[nodiscard]] int GetScrollRange(int viewHeight, bool rebuild);

    // The mouse, x and y in list pixels; each answers whether it acted.
    bool OnLButtonDown(int x, int y, bool shift);
    bool OnMouseMove(int x, int y);
    bool OnLButtonUp(int x, int y, bool shift);
    bool OnLButtonDblClk(int x, int y, int clientWidth);

    /// The drop target for the pointer at (x, y): the insertion row (0 to
    /// the row count) and the depth the moved rows take.
    void ComputeDropTarget(int x, int y, int& insertRow, int& depth, int& relativeRow);
    /// The parent and reference child a drop at (row, depth) moves into;
    /// false when there is no such place (among them a parent that holds no
    /// children, or one that is selected or inside the selection).
    bool ResolveDropTarget(int insertRow, int depth, CQN_VeskObject*& parent, CQN_VeskObject*& reference);
    /// Moves the selection to the drop target as the step "Move layer".
    bool MoveSelectionToDropTarget(int insertRow, int depth);

    /// Clears the selection and selects the row's object when visible.
    void SelectRow(int row);

    [[nodiscard]] int GetDragState() const { return state_; }
    [[nodiscard]] int GetInsertRow() const { return insertRow_; }
    [[nodiscard]] int GetInsertDepth() const { return insertDepth_; }
    [[nodiscard]] std::size_t CachedPreviewCount() const { return previews_.size(); }

protected:
    [[nodiscard]] CQN_VeskPage* Page() const;
    /// Paints the rows in view into the context, width x height pixels.
    void PaintRows(CQN_DrawingContext& context, int width, int height);
    void PaintRow(CQN_DrawingContext& context, int row, int top, int width);
    /// The list repaints (the window, when there is one).
    virtual void Refresh() {}
    /// The first row in view.
    [[nodiscard]] int FirstVisibleRow() const;

    CQN_VeskPanelHost& host_;
    CQN_VeskLayersUI& layers_;

private:
    void RebuildRows();
    void AddRow(CQN_VeskObject* object, int depth);
    /// Frees the previews of the surplus objects that were not painted.
    void PurgePreviews();
    /// Forgets the cached previews of objects that are no longer in the page.
    void ForgetDeletedPreviews();
    /// A click on an empty text's row deletes it, as the step "Delete text".
    void DeleteEmptyText(CQN_VeskObject* text);
    void ReportSelection(unsigned flags);

    std::vector<CQN_VeskObject*> rows_;
    std::vector<int> depths_;
    std::uint32_t stale_ = 1;
    std::uint32_t built_ = 0;
    const CQN_VeskPage* builtPage_ = nullptr;
    /// Objects whose preview was drawn, with whether in the current paint.
    std::map<CQN_VeskObject*, bool> previews_;

    int state_ = 0; ///< 0 idle, 1 pressed on a row, 2 dragging
    CQN_VeskObject* pressed_ = nullptr;
    int pressX_ = 0, pressY_ = 0;
    int insertRow_ = 0, insertDepth_ = -1, relativeRow_ = 0;
    bool justSelected_ = false;
};

class CQN_VeskControlLayers : public CQN_ControlScrollViewContent, public CQN_VeskControlLayersUI
{
public:
    using CQN_VeskControlLayersUI::CQN_VeskControlLayersUI;

    void GetContentSize(int& width, int& height) const override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int x, int y, unsigned keys) override;
    bool OnWheel(int delta) override;
    // Keys and typed text go to the canvas, as if typed there.
    bool OnKeyPressed(int key, unsigned modifiers, bool autoRepeat) override;
    bool OnKeyReleased(int key, unsigned modifiers, bool autoRepeat) override;
    bool OnTextInput(const CQN_WideString& text) override;
    void ScrollTo(int x, int y) override;

protected:
    void Refresh() override { Invalidate(); }
};
