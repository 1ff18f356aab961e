#pragma once
/// The controls of the library browsers: the tab bar over the views, the
/// thumbnail grid of a folder, the folder tree and the font list. One
/// implementation serves the design, project and font views and their
/// pattern twins; the browsers own them and answer their calls through
/// `CQN_VeskMyLibraryViewHost`.

#include "library/FileEntry.h"
#include "ui/controls/DrawnControl.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/DragPicture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FontRecord;
class FontPreview;
class FontPackageReader;
class CQN_VeskObjectGlyph;
class FontSet;
class CQN_VeskObject;
struct CQN_VeskContentContext;
typedef struct _cairo_surface cairo_surface_t;

/// What a library view answers its controls. The base does nothing.
class CQN_VeskMyLibraryViewHost
{
public:
    virtual ~CQN_VeskMyLibraryViewHost() = default;
    /// The entry was clicked (double: chosen to be placed).
    virtual void ChooseEntry(const EntryPtr& /*entry*/, bool /*doubleClick*/) {}
    virtual void ShowFolder(CQN_VeskFileEntry* /*folder*/) {}
    /// A right click on an entry of the folder shown.
    virtual void ShowEntryMenu(const EntryPtr& /*entry*/, int /*x*/, int /*y*/) {}
    virtual void SelectView(int /*index*/) {}
    /// Whether the grid's entries may be dragged out of it.
    [[nodiscard]] virtual bool CanDragEntries() const { return false; }
    /// The selected entries are dragged over a point of the screen (logical
    /// pixels): the place they would go shows.
    virtual void DragEntriesOver(int /*screenX*/, int /*screenY*/) {}
    /// They are let go at the screen point; true when a folder or the mat
    /// took them.
    virtual bool DropEntries(int /*screenX*/, int /*screenY*/) { return false; }
    /// The drag ends without a drop.
    virtual void CancelEntryDrag() {}
    /// The views' titles and the current one, for the tab bar.
    [[nodiscard]] virtual std::vector<CQN_WideString> GetViewTitles() const { return {}; }
    [[nodiscard]] virtual int GetCurrentView() const { return 0; }
};

/// The tabs over the library's views: one tab per view, the current one
/// marked; a click selects that view.
class CQN_VeskControlMyLibraryTabs : public CQN_ControlDrawn
{
public:
    static constexpr const char* kWindowClass = "WNDCLASS_CONTROLVESKMYLIBTABBAR";
    explicit CQN_VeskControlMyLibraryTabs(CQN_VeskMyLibraryViewHost& owner) : owner_(owner) {}
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    /// The tab under x, or -1.
    [[nodiscard]] int TabAt(int x) const;

private:
    /// Each tab's left and right edge, as last painted.
    mutable std::vector<std::pair<int, int>> edges_;
    CQN_VeskMyLibraryViewHost& owner_;
};

/// The pattern dialog's tab bar: the same control over the dialog's views.
using CQN_VeskControlMyPatternsTabs = CQN_VeskControlMyLibraryTabs;

/// The vertical scroll bar of the library's drawn grids and lists, drawn by
/// the program itself: a track with a thumb as long as the part in view. A
/// press on the thumb drags it, one above or below it moves a page, the
/// wheel three steps. Only what the user does fires positionEvent; a
/// position or range set by the program repaints the bar when it changed.
class CQN_VeskControlMyLibraryScrollBar : public CQN_ControlDrawn
{
public:
    static constexpr const char* kWindowClass = "library-scroll-bar";
    static constexpr int kWidth = 14;

    /// The range runs from 0 to the maximum; the position is kept inside it.
    void SetRangeMax(int maximum);
    [[nodiscard]] int GetRangeMax() const { return maximum_; }
    [[nodiscard]] int GetPosition() const { return position_; }
    /// False for a position outside the range.
    bool SetPosition(int position);

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnWheel(int delta) override;
    bool OnResize(int width, int height) override;

    /// Pixels of the content that one wheel step moves.
    int lineStep = 1;
    TQN_UiEvent<long> positionEvent;

private:
    /// The thumb's top and length along the track.
    void Thumb(int& top, int& length) const;
    /// A move made by the user: clamped, repainted, told.
    void MoveTo(int position);

    int maximum_ = 0, position_ = 0, height_ = 0;
    /// Where in the thumb it was grabbed, while it is dragged; -1 otherwise.
    int grab_ = -1;
};

/// A grid of the entries of one folder, a square cell per entry of `scale`
/// x 100 pixels. Thumbnails are made when a cell is first shown, once: the
/// package's preview picture, a pattern picture, or the design drawn.
/// A press selects a cell and its release over the same cell chooses the
/// entry (a click). Pulled out of the grid with the button held, the entry
/// is dragged instead: its picture follows the pointer and the view learns
/// where it goes, until the release drops it there (back over the grid
/// nothing happens).
class CQN_VeskControlMyLibraryThumbnails : public CQN_ControlScrollViewContent
{
public:
    static constexpr const char* kWindowClass = "WNDCLASS_CONTROLVESKMYLIBTHUMB";
    CQN_VeskControlMyLibraryThumbnails(CQN_VeskMyLibraryViewHost& owner,
                                       const CQN_VeskContentContext& content);
    ~CQN_VeskControlMyLibraryThumbnails() override;

    /// Shows the folder's entries; null empties the grid.
    void ShowFolder(CQN_VeskFileEntry* folder);
    /// Sets the cell size (scale x 100 pixels), lays the grid out anew, goes
    /// back to the top and repaints.
    void SetScale(double scale);
    [[nodiscard]] int GetCellSize() const { return cell_; }
    /// Flags: 1 lays out keeping the position, 2 draws the cells again.
    void Refresh(unsigned flags);
    /// The pane's bar: the grid paints at its position and sets its range
    /// to the rows below the window (steps of 10 pixels).
    void SetScrollBar(CQN_VeskControlMyLibraryScrollBar* bar);
    /// The position the grid paints at: the bar's, or the host view's.
    [[nodiscard]] int GetScrollY() const;
    void Layout();
    void GetContentSize(int& width, int& height) const override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int x, int y, unsigned keys) override;
    bool OnRightMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnResize(int width, int height) override;
    /// An entry is being dragged out of the grid.
    [[nodiscard]] bool IsDragging() const { return dragging_; }
    /// The picture that follows the pointer during a drag.
    [[nodiscard]] const CQN_DragPicture& GetDragPicture() const { return dragPicture_; }
    /// The entry of the cell at a point of the content (scrolled), or null.
    [[nodiscard]] EntryPtr EntryAt(int x, int y) const;
    [[nodiscard]] int GetColumns() const { return columns_; }
    /// The entry last clicked, while the grid shows it.
    [[nodiscard]] EntryPtr GetSelected() const { return selected_; }
    /// Thumbnails made so far (each at most once per entry).
    [[nodiscard]] std::size_t ThumbnailsMade() const { return made_; }

    bool OnWheel(int delta) override;

private:
    cairo_surface_t* Thumbnail(const EntryPtr& entry, int edge);
    void UpdateBar(bool toTop);
    /// The entry's cell with its top-left corner at (x, y).
    void DrawCell(CQN_DrawingContext& context, const EntryPtr& entry, int x, int y, bool selected);
    /// The entry at a point of the window, or null.
    [[nodiscard]] EntryPtr EntryAtPoint(int x, int y) const;
    [[nodiscard]] bool IsInside(int x, int y) const;
    void ScreenPoint(int x, int y, int& screenX, int& screenY) const;
    void EndPress();

    CQN_VeskMyLibraryViewHost& owner_;
    CQN_VeskControlMyLibraryScrollBar* bar_ = nullptr;
    int height_ = 0;
    EntryPtr selected_;
    const CQN_VeskContentContext& content_;
    std::vector<EntryPtr> entries_;
    int cell_ = 100;
    int columns_ = 1;
    int width_ = 0;
    /// A picture made for an entry, and the file state it was made from.
    struct CachedThumbnail
    {
        std::string path;
        std::int64_t modified = 0;
        cairo_surface_t* picture = nullptr; ///< owned; null when none could be made
    };
    /// Keyed by the entry itself, not by its address: a freed entry's address
    /// may be given to another entry, which must not inherit its picture.
    std::map<std::weak_ptr<CQN_VeskFileEntry>, CachedThumbnail, std::owner_less<>> thumbnails_;
    /// Destroys the pictures of entries the grid no longer shows.
    void DropThumbnailsNotShown();
    std::size_t made_ = 0;
    /// The entry under the last press while the button is held.
    EntryPtr pressed_;
    bool dragging_ = false;
    CQN_DragPicture dragPicture_;
};

class CQN_VeskControlMyLibraryThumbnails_MyLibrary : public CQN_VeskControlMyLibraryThumbnails
{
public:
    using CQN_VeskControlMyLibraryThumbnails::CQN_VeskControlMyLibraryThumbnails;
};
class CQN_VeskControlMyLibraryThumbnails_Projects : public CQN_VeskControlMyLibraryThumbnails
{
public:
    using CQN_VeskControlMyLibraryThumbnails::CQN_VeskControlMyLibraryThumbnails;
};
/// The characters of one font as a grid of square cells of `scale` x 100
/// pixels: every character the font draws, in character order, each distinct
/// outline once (a font preview of the grid's own). The first cells are built
/// when the font is shown, the others as the grid is scrolled or hit; only
/// one font's characters are kept. A click on a cell hands its character on.
/// The pane's bar scrolls the grid; until the font's last cell is built its
/// range counts every character of the font's set, so that the bar reaches
/// the end in one pull, and it shrinks to the cells there are once known.
class CQN_VeskControlMyLibraryThumbnails_Fonts : public CQN_ControlDrawn
{
public:
    CQN_VeskControlMyLibraryThumbnails_Fonts();
    ~CQN_VeskControlMyLibraryThumbnails_Fonts() override;

    /// Shows the font's characters; null empties the grid. The font is
    /// borrowed; the reader opens package fonts (may be null).
    void ShowFont(const FontRecord* font, FontPackageReader* reader = nullptr);
    [[nodiscard]] const FontRecord* GetFont() const { return font_; }
    /// Sets the cell size, lays the grid out anew and goes back to the top.
    void SetScale(double scale);
    [[nodiscard]] int GetCellSize() const { return cell_; }
    [[nodiscard]] int GetColumns() const { return columns_; }
    /// The pane's bar (borrowed; may be null): a move of it scrolls the grid,
    /// and the grid keeps its range and position in step.
    void SetScrollBar(CQN_VeskControlMyLibraryScrollBar* bar);
    /// How far the grid is scrolled down, in pixels.
    [[nodiscard]] int GetScrollY() const { return scrollY_; }
    /// Scrolls to the position (pixels), building the cells it shows first;
    /// kept between the top and the last row at the bottom.
    void ScrollTo(int position);
    /// The character of the cell at a point of the window, or 0. Builds the
    /// cells up to that one when they are not built yet.
    [[nodiscard]] char16_t CharacterAt(int x, int y);

    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnWheel(int delta) override;
    bool OnResize(int width, int height) override;

    std::function<void(char16_t character)> chosen;

private:
    void Layout();
    /// The farthest scroll position: the last row at the bottom of the window.
    [[nodiscard]] int Farthest() const;
    void UpdateBar();
    /// The glyph of the k-th cell, or null past the last.
    [[nodiscard]] CQN_VeskObjectGlyph* Cell(int k);
    /// The larger side of the font's widest and tallest letters.
    [[nodiscard]] double ReferenceSize();

    const FontRecord* font_ = nullptr;
    std::unique_ptr<FontPreview> preview_;
    CQN_VeskControlMyLibraryScrollBar* bar_ = nullptr;
    int cell_ = 50, columns_ = 1, width_ = 0, height_ = 0, scrollY_ = 0;
    double reference_ = 0;
};
using CQN_VeskControlMyPatternsThumbnails = CQN_VeskControlMyLibraryThumbnails;

/// The list form of the thumbnails: one row per entry of the folder, its
/// title. A click on a row, or Enter, chooses its entry (moving through the
/// rows with the keys does not); a right click opens the entry's file menu.
class CQN_VeskControlMyLibraryThumbListView : public CQN_ControlTree
{
public:
    explicit CQN_VeskControlMyLibraryThumbListView(CQN_VeskMyLibraryViewHost& owner) : owner_(owner) {}
    /// The folder's entries as rows; null empties the list.
    void ShowFolder(CQN_VeskFileEntry* folder);
    [[nodiscard]] const std::vector<EntryPtr>& Rows() const { return rows_; }
    /// The entry of the row, or null.
    [[nodiscard]] EntryPtr EntryAt(int row) const;
    /// The selected row, or -1.
    [[nodiscard]] int GetFirstSelectedIndex() const;
    void OnItemSelected(Item item) override;
    void OnItemClicked(Item item) override;
    void OnItemActivated(Item item) override;
    void ShowItemMenu(Item item, int x, int y, int flag) override;

private:
    void Choose(Item item);

    CQN_VeskMyLibraryViewHost& owner_;
    std::vector<EntryPtr> rows_;
    bool filling_ = false;
    /// The row a click chose: the activation the same click or a double
    /// click brings chooses nothing more.
    Item clicked_ = nullptr;
};
using CQN_VeskControlMyPatternsThumbListView = CQN_VeskControlMyLibraryThumbListView;

/// The folder tree: one item per folder entry, its text the folder's title
/// with the number of its files ("Cards (3)"), the entry as item data.
class CQN_VeskControlMyLibraryTree : public CQN_ControlTree
{
public:
    explicit CQN_VeskControlMyLibraryTree(CQN_VeskMyLibraryViewHost& owner) : owner_(owner) {}

    /// "%s (%d)" with the entry's number of files, or "%s" for an entry
    /// without any; the entry is the item's data.
    Item InsertEntryItem(CQN_VeskFileEntry* entry, Item parent);
    [[nodiscard]] static CQN_WideString ItemText(const CQN_VeskFileEntry& entry);
    [[nodiscard]] CQN_VeskFileEntry* GetItemEntry(Item item) const;
    /// The item of the entry below start (the whole tree for null), or null.
    [[nodiscard]] Item FindItemByEntry(const CQN_VeskFileEntry* entry, Item start) const;
    [[nodiscard]] Item FindItemByPath(const CQN_FilePath& path, Item start, CQN_VeskFileEntry** found) const;
    /// The item's text anew (the entry's item when null), and its children's.
    void RefreshItemText(Item item, const CQN_VeskFileEntry* entry, bool recursive);
    bool DeleteChildItems(const CQN_VeskFileEntry* entry);
    /// Items for the entry's sub-folders under the item (recursive: all the way down).
    void InsertChildItems(CQN_VeskFileEntry* entry, Item item, bool recursive);
    void OnItemSelected(Item item) override;

private:
    CQN_VeskMyLibraryViewHost& owner_;
};

class CQN_VeskControlMyLibraryTree_MyLibrary : public CQN_VeskControlMyLibraryTree
{
public:
    using CQN_VeskControlMyLibraryTree::CQN_VeskControlMyLibraryTree;
};
using CQN_VeskControlMyPatternsTree = CQN_VeskControlMyLibraryTree;

/// The font list: "Name" (120 pixels) and "Sample" (150 pixels), one font
/// folder entry (kind 14) per row, owned by the list.
class CQN_VeskControlMyLibraryListView_Fonts : public CQN_ControlListView
{
public:
    static constexpr int kNameWidth = 120;
    static constexpr int kSampleWidth = 150;
    bool Subclass() override;
    /// One row per font of the list, emptied first.
    void Fill(const std::vector<CQN_WideString>& faceNames);
    void Empty();
    [[nodiscard]] const std::vector<EntryPtr>& Rows() const { return rows_; }
    /// The column titles.
    [[nodiscard]] static std::vector<CQN_WideString> ColumnTitles();

private:
    std::vector<EntryPtr> rows_;
};

/// The categories a design or pattern may be filed under, in list order:
/// "<Select a Category>" first (no category), then the categories.
[[nodiscard]] const std::vector<CQN_WideString>& LibraryCategories();
/// The index of an equal text in the list, else 0.
[[nodiscard]] int FindLibraryCategory(const CQN_WideString& text);

struct CQN_FileDialogRequest;
class CQN_Dialog;
/// Runs the open-file dialog of the request (several files allowed) for the
/// owner: the files chosen, the first and then the others in the dialog's
/// order; none when it was cancelled.
[[nodiscard]] std::vector<CQN_FilePath> ChooseFilesToOpen(std::unique_ptr<CQN_FileDialogRequest> request,
                                                          CQN_Dialog* owner);
