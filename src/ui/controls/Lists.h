#pragma once
/// Drop-down lists, report lists and trees. Entries are added from code;
/// choosing one reaches the dialog as a command of the item with
/// CommandCode::SelectionChanged (lists and trees also through their
/// overridable operations). The folder trees of the library browsers derive
/// from CQN_ControlTree, the download and library lists from
/// CQN_ControlListView.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/draw/DrawingContext.h"
#include "ui/core/Control.h"
#include "ui/core/Event.h"

/// Paints one row of a drawn drop-down: its index, the row's rectangle in
/// logical pixels, and whether it is the highlighted row. Index -1 is the
/// closed box with nothing chosen.
using DropListRowPainter = std::function<void(CQN_DrawingContext& context, int index, const CQN_IntRect& rect,
                                              bool selected)>;

class CQN_ControlDropList : public CQN_Control
{
public:
    /// The rows and the closed box are drawn by the painter instead of
    /// showing their texts (which stay, for reading and for accessibility);
    /// rows are rowHeight logical pixels high. The closed box's field is
    /// drawn by fieldPainter when one is given, as a field may lay its row
    /// out tighter than the open list does. An empty painter shows texts again.
    bool SetRowPainter(DropListRowPainter painter, int rowHeight, DropListRowPainter fieldPainter = {});
    /// Both answer the new index, or -1.
    virtual int InsertStringId(std::uint32_t stringId, int index);
    virtual int InsertString(const CQN_WideString& text, int index);
    virtual int AddStringId(std::uint32_t stringId);
    virtual int AddString(const CQN_WideString& text);
    /// A separating row that cannot be chosen.
    virtual int AddSeparator();
    /// The remaining count, or -1 for an index out of range.
    virtual int DeleteString(int index);
    virtual bool DeleteLast();
    virtual bool ResetContent();
    [[nodiscard]] virtual int GetCount() const;
    virtual bool SetCurSel(int index);
    /// Index of the row with exactly that text, or -1.
    [[nodiscard]] virtual int FindStringExact(const CQN_WideString& text) const;
    /// The chosen index or -1; with text given it receives the row's text.
    virtual int GetCurSel(CQN_WideString* text) const;
    [[nodiscard]] int GetCurSel() const { return GetCurSel(nullptr); }
    /// Height of the dropped list in rows.
    virtual bool SetDropHeight(int rows);
    /// The least width of the dropped list in logical pixels (it may be
    /// wider than the box).
    bool SetDropWidth(int width);
    /// The text of the editable drop-down.
    bool SetEditText(const CQN_WideString& text);
    [[nodiscard]] CQN_WideString GetEditText() const;
};

/// One item or sub-item as callers insert, set and read it.
struct CQN_ListViewItem
{
    enum Mask : std::uint32_t { Text = 0x1, Image = 0x2, Param = 0x4, Picture = 0x8, Check = 0x10000, Redraw = 0x20000 };
    std::uint32_t mask = 0;
    int item = 0;
    int subItem = 0;
    CQN_WideString text;
    int image = -1;     ///< icon number (ui/core/Icons.h), -1 none
    int picture = -1;   ///< index of one of the list's own pictures (AddPicture), -1 none
    std::intptr_t param = 0;
    bool checked = false;
};

class CQN_ControlListView : public CQN_Control
{
public:
    bool Subclass() override;
    virtual bool DeleteAllItems();
    /// Fires deleteKeyEvent with the first selected index.
    virtual bool OnDeleteKey();
    /// The new index, or -1.
    int InsertItem(const CQN_ListViewItem& item);
    bool SetItem(const CQN_ListViewItem& item);
    bool GetItem(CQN_ListViewItem& item) const;
    [[nodiscard]] int GetItemCount() const;
    /// The selected indices in ascending order; the answer is their count.
    int GetSelectedIndices(std::vector<int>* indices) const;
    [[nodiscard]] int GetFirstSelectedIndex() const;
    bool SelectItem(int index, bool selected);
    bool ScrollItemToTop(int index);
    bool SetColumns(const std::vector<CQN_WideString>& headers);
    /// Adds a picture (24 or 32 bits per pixel, as MakeColorSwatchBitmap
    /// makes) for items to show; the answer is its index.
    int AddPicture(const CQN_DrawingPixels& picture);
    /// Drops every picture; the items keep what they show until set again.
    void ClearPictures() { pictures_.clear(); }
    /// A column's width in logical pixels; false without that column.
    bool SetColumnWidth(int column, int width);
    [[nodiscard]] int GetColumnWidth(int column) const;
    /// Widens the list to its columns together, with its frame and room for
    /// a vertical scroll bar, so that no row is cut off at the side.
    bool FitWidthToColumns();
    /// The width in which the rows show: inside the frame, beside a vertical
    /// scroll bar that is shown.
    [[nodiscard]] int GetRowAreaWidth() const;

    TQN_UiEvent<long> deleteKeyEvent;
    /// Fires with the first selected index (-1 for none) whenever the rows
    /// chosen change, by a click, a key or the program.
    TQN_UiEvent<int> selectionEvent;
    /// Fires with the row under the pointer at every click of the left
    /// button on a row, also on a row that was already selected (which
    /// changes no selection and so fires no selectionEvent).
    TQN_UiEvent<int> clickEvent;

private:
    std::vector<CQN_DrawingPixels> pictures_;
};

/// A tree of items; each item carries a parameter of pointer size.
class CQN_ControlTree : public CQN_Control
{
public:
    using Item = void*; ///< an item of the tree; null for the root

    bool Subclass() override;
    Item InsertItem(Item parent, const CQN_WideString& text, std::intptr_t param, int iconId = -1);
    /// The same at the index among the parent's children (appended past the end).
    Item InsertItemAt(Item parent, int index, const CQN_WideString& text, std::intptr_t param);
    /// Appends many items under the parent at once (their texts and
    /// parameters), in one change of the tree.
    bool InsertItems(Item parent, const std::vector<std::pair<CQN_WideString, std::intptr_t>>& items);
    bool DeleteItem(Item item);
    /// Deletes every child of the item (of the tree for null).
    bool DeleteChildren(Item item);
    [[nodiscard]] std::intptr_t GetItemParam(Item item) const;
    [[nodiscard]] CQN_WideString GetItemText(Item item) const;
    bool SetItemText(Item item, const CQN_WideString& text);
    [[nodiscard]] Item GetChild(Item item, int index) const;
    [[nodiscard]] int GetChildCount(Item item) const;
    [[nodiscard]] Item GetSelection() const;
    bool SelectItem(Item item);
    bool Expand(Item item, bool expand);
    [[nodiscard]] bool IsExpanded(Item item) const;
    /// Sorts the children of the item and of each descendant by Compare.
    bool SortChildrenRecursive(Item item);

    /// Order of two children: negative, 0 or positive. The parameters
    /// arrive whole. The base keeps the present order.
    virtual int Compare(std::intptr_t /*first*/, std::intptr_t /*second*/, int /*flag*/) { return 0; }
    virtual void OnItemSelected(Item /*item*/) {}
    virtual void OnItemExpanding(Item /*item*/) {}
    virtual void OnItemExpanded(Item /*item*/) {}
    virtual void OnItemActivated(Item /*item*/) {}
    /// A click of the left button on an item (after any selection change).
    virtual void OnItemClicked(Item /*item*/) {}
    /// The left button pressed on the item moved past the drag distance.
    virtual void OnBeginDrag(Item /*item*/) {}
    /// The pointer moved during a drag, over the item (null for none).
    virtual void OnDragMove(Item /*item*/) {}
    /// The button was released during a drag, over the item (null for none).
    virtual void OnEndDrag(Item /*item*/) {}
    /// Marks the item as the place of a drop (none for null).
    bool SetDropHighlight(Item item);
    /// The item shown at a point of the screen (logical pixels), or null.
    [[nodiscard]] Item ItemAtScreenPoint(int screenX, int screenY) const;
    /// Where the item's row is on the screen; false when it is not shown.
    bool GetItemScreenRect(Item item, CQN_IntRect& rect) const;
    [[nodiscard]] Item GetDropHighlight() const { return dropHighlight_; }
    /// A right click on an item: ShowItemMenu at the pointer.
    virtual void OnItemRightClick(Item item);
    virtual void ShowItemMenu(Item /*item*/, int /*x*/, int /*y*/, int /*flag*/) {}

private:
    Item dropHighlight_ = nullptr;
};
