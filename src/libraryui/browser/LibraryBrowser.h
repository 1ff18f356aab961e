#pragma once
/// The "Library" window (template 451): tabs over the libraries' views. Each
/// view is a pane with its folder tree on the left and the entries of the
/// chosen folder on the right, as thumbnails or a list (a click places the
/// design or opens the project), with a split bar between the two. The main
/// window makes the browser once, keeps it for its life and shows or hides it; closing the
/// window only hides it, so tabs, folders and entries stay as they were.
/// The views borrow their library managers from the main window.

#include "libraryui/LibraryControls.h"
#include "libraryui/browser/BrowserSplitter.h"
#include "libraryui/browser/TreeView.h"
#include "model/font/FontSet.h"
#include "panels/bars/MenuButton.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Scrolling.h"
#include "ui/controls/StaticText.h"

#include <functional>

class CQN_Menu;
class CQN_VeskLibraryImportDialog;
class CQN_VeskMyLibraryManager;

/// One view: its library and what it shows.
enum class LibrarySource : int { Designs = 1, Fonts = 3, Projects = 4, Patterns = 5 };

/// What the browser does on the main window's behalf.
struct CQN_VeskMyLibraryBrowserHost
{
    /// Puts a copy of the design on the current page.
    std::function<bool(const CQN_VeskObject& design)> placeDesign;
    /// Opens a project file of the library.
    std::function<bool(const CQN_FilePath& path)> openProject;
    /// The mat's tools end what they were doing.
    std::function<void()> resetTools;
    /// The program's fonts (null: no font view) and how a picked one is
    /// applied to the selected text: the font and its row.
    FontSet* fonts = nullptr;
    /// The reader of package fonts, whose own pictures the font list shows.
    std::function<FontPackageReader*()> fontPackageReader;
    std::function<void(const FontRecord& font, int row)> applyFont;
    /// Puts one character of the font on the current page as a text.
    std::function<void(const FontRecord& font, char16_t character)> placeCharacter;
    /// "Load Font" of the fonts view's menu.
    std::function<void()> loadFont;
    /// Entries dragged out of the browser and let go at a point of the
    /// screen (logical pixels): true when the mat there took them.
    std::function<bool(const std::vector<EntryPtr>& entries, int screenX, int screenY)> dropEntries;
    /// Where a pattern view hands the entry the user picked.
    std::function<void(const EntryPtr& entry)> choosePattern;
    /// The signed-in user's name, empty when nobody is signed in.
    std::function<CQN_WideString()> userName;
    /// The index of a view's library forgets the files that are gone; a
    /// view's refresh asks for it before it reads its folders again.
    std::function<void(LibrarySource source)> pruneIndex;
};

class CQN_VeskMyLibraryThumbView;

class CQN_VeskMyLibraryViewUI : public CQN_Dialog,
                                public CQN_VeskMyLibraryTreeHost,
                                public CQN_VeskMyLibraryViewHost
{
public:
    enum Item : int { TreeArea = 4621, ThumbArea = 4622, SplitBar = 4623 };
    static constexpr int kDesignTemplate = 462;
    static constexpr int kProjectTemplate = 470;

    CQN_VeskMyLibraryViewUI(LibrarySource source, CQN_VeskMyLibraryManager& manager,
                            const CQN_VeskMyLibraryBrowserHost& host);
    ~CQN_VeskMyLibraryViewUI() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;

    [[nodiscard]] LibrarySource GetSourceKind() const { return source_; }
    [[nodiscard]] CQN_WideString GetTitle() const;
    [[nodiscard]] CQN_VeskMyLibraryTreeView& GetTreeView() { return tree_; }
    [[nodiscard]] CQN_VeskMyLibraryThumbView& GetThumbView() { return *thumbs_; }
    [[nodiscard]] CQN_VeskFileEntry* GetCurrentFolder() const { return current_; }
    /// The entries shown, in order.
    [[nodiscard]] const std::vector<EntryPtr>& GetListedEntries() const { return listed_; }
    /// The file menu of an entry at the screen point: for ordinary folders
    /// "Delete File", "Add to Favorites", "Reveal File", "Instructions..."
    /// (projects; greyed without help), "Tags..." (SVG designs, patterns)
    /// and "Rename File..."; for the favourites "Remove from Favorites" and
    /// "Reveal File".
    void ShowEntryMenu(const EntryPtr& entry, int x, int y) override;
    void OnFileCommand(int command, const EntryPtr& entry);
    /// "Instructions...": the help the project carries, unpacked and shown
    /// modally; a project whose help cannot be unpacked is told so. False
    /// when nothing was shown.
    bool ShowProjectHelp(const CQN_VeskFileEntry& entry);
    /// Places the design or opens the project of the entry.
    void ChooseEntry(CQN_VeskFileEntry& entry);
    void ChooseEntry(const EntryPtr& entry, bool doubleClick) override;
    /// Thumbnails dragged out of the grid go onto a folder of the tree (its
    /// item highlighted on the way) or onto the mat; pattern thumbnails
    /// stay where they are.
    [[nodiscard]] bool CanDragEntries() const override;
    void DragEntriesOver(int screenX, int screenY) override;
    bool DropEntries(int screenX, int screenY) override;
    void CancelEntryDrag() override;
    /// The library's manager has filed the download already: nothing to do.
    bool OnDownloadFinished(const CQN_FilePath& /*path*/) { return false; }
    /// The folder tree anew from the library's folders.
    void BuildTree();
    /// A download was stored into a shop folder: the folder shown is
    /// forgotten and the tree refreshed, so that the shop folder and its
    /// new designs show.
    void RefreshAfterShopDownload();
    /// Designs and patterns: the testing folder is read anew, shown as a top
    /// folder of the tree in place of the one before and chosen; nothing
    /// when the run's testing folder does not exist. True.
    bool ShowTestingFolder();
    /// The library's entries whose title or keywords hold the text, titles
    /// first, shown in the thumbnails; the previous results are dropped.
    void SearchLibrary(const CQN_WideString& text);
    [[nodiscard]] CQN_VeskFileEntry* GetSearchFolder() const { return searchFolder_.get(); }
    bool RemoveFromFavorites(const EntryPtr& entry);
    /// Where a batch import of the view goes: the folder chosen in the tree
    /// where files may be added and that is not part of the shipped
    /// library, else the library's own folder ("My Library", "My
    /// Patterns"); null when there is none.
    [[nodiscard]] CQN_VeskFileEntry* GetImportFolder();
    /// Runs the batch import dialog made for the folder, modal to the view;
    /// after OK the tree is brought up to date and shows that folder.
    /// Answers whether OK ended it.
    bool RunImportDialog(CQN_VeskLibraryImportDialog& dialog, const CQN_VeskFileEntry& folder,
                         int templateNumber, int dialogId);
    /// "Import Shapes..." of the design view: Import Shapes into the import folder.
    bool ImportShapes();
    /// The split between tree and thumbnails: a press at x (pixels of the
    /// view) in the gap starts a drag, the pointer moves it, the release
    /// ends it; each pane keeps at least 10 pixels.
    bool PressSplit(int x);
    void DragSplit(int x);
    void ReleaseSplit();
    [[nodiscard]] int GetTreeWidth() const { return splitter_.TreeWidth(); }

    // what the tree pane asks
    void ShowFolder(CQN_VeskFileEntry* folder) override;
    void ForgetFolder(const CQN_VeskFileEntry& folder) override;
    bool Reload() override;
    /// Shows no folder and empties the tree, holding no entry of the library.
    void ReleaseEntries();
    /// The tree brought up to date with the disk: only folders that changed
    /// are read anew (all of it when a shop folder comes or goes).
    bool Refresh() override;
    [[nodiscard]] std::optional<std::vector<CQN_FilePath>>
    ListSubfolders(const CQN_VeskFileEntry& folder) override;
    [[nodiscard]] EntryPtr LoadSubfolder(const CQN_FilePath& listed,
                                         const CQN_VeskFileEntry& parent) override;
    bool ReadFolderFiles(CQN_VeskFileEntry& folder) override;
    bool CopyFileIntoFolder(const CQN_FilePath& path, CQN_VeskFileEntry& folder) override;
    /// The chosen folder, or the library's own folder for one that takes
    /// no user files.
    [[nodiscard]] CQN_VeskFileEntry* FolderForUserFiles(CQN_VeskFileEntry& chosen) override;
    [[nodiscard]] std::vector<CQN_FilePath> ImportFiles(const std::vector<CQN_FilePath>& paths,
                                                        CQN_VeskFileEntry& folder) override;
    bool AddToFavorites(const EntryPtr& entry, bool rebuild) override;
    [[nodiscard]] std::vector<EntryPtr> GetSelection() override;
    [[nodiscard]] CQN_VeskFileEntry* GetDefaultFolder() override;
    void ResetTools() override;
    bool LoadSubfolders(CQN_VeskFileEntry& folder) override;

private:
    class SplitHandle;
    /// "My Library" or "My Patterns"; null when there is none.
    [[nodiscard]] CQN_VeskFileEntry* GetOwnFolder();
    void ShowInThumbnails(CQN_VeskFileEntry* folder);
    /// Whether "Tags..." edits the entry: SVG designs, and in the pattern
    /// library pictures and pattern packages.
    [[nodiscard]] bool HasTags(const CQN_VeskFileEntry& entry) const;

    LibrarySource source_;
    CQN_VeskMyLibraryManager& manager_;
    const CQN_VeskMyLibraryBrowserHost& host_;
    CQN_VeskMyLibraryTreeView tree_;
    std::unique_ptr<CQN_VeskMyLibraryThumbView> thumbs_;
    std::unique_ptr<SplitHandle> split_;
    CQN_Control treeArea_, thumbArea_;
    LibrarySplitter splitter_;
    int splitOffset_ = 0; ///< the toolkit's spacing between the tree and the bar
    CQN_VeskFileEntry* current_ = nullptr;
    std::shared_ptr<CQN_VeskFileEntryFolder> searchFolder_;
    std::vector<EntryPtr> listed_;
    /// The entries of the folder shown last, for its next showing.
    std::vector<EntryPtr> kept_;
};

/// The fonts view: a filter ("All", "Favorites", "This Project", or a
/// letter that finds the first font of the whole list with it), the fonts
/// of the filter one per row, and a button that adds the picked font to the
/// favourites or, under "Favorites", takes it off them. Picking a row
/// applies its font to the selected text. The rows borrow the records of the
/// font set's list, and the view lists them anew whenever that list changes,
/// from whichever window, so it never keeps a record the set has freed.
class CQN_VeskMyLibraryView_Fonts : public CQN_Dialog
{
public:
    enum Item : int {
        Filter = 2392,
        Favourites = 2393,
        Fonts = 1209,
        FontsBar = 2394,
        FontName = 1472,
        Characters = 1211,
        CharacterSize = 1213,
        CharactersBar = 1691
    };
    enum class FilterCode : int { All = 0, Favourites = 1, ThisProject = 2 };
    static constexpr int kTemplate = 464;
    static constexpr int kDialogId = 2184;
    static constexpr int kAddFavouriteIcon = 285, kRemoveFavouriteIcon = 309;

    explicit CQN_VeskMyLibraryView_Fonts(const CQN_VeskMyLibraryBrowserHost& host);
    ~CQN_VeskMyLibraryView_Fonts() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    [[nodiscard]] CQN_WideString GetTitle() const { return CQN_WideString("Fonts"); }
    [[nodiscard]] FilterCode GetFontFilter() const { return filter_; }
    /// The fonts listed, in row order.
    [[nodiscard]] const std::vector<const FontRecord*>& GetListedFonts() const { return listed_; }
    /// Lists the fonts of the filter again, none marked, no characters shown.
    void Reload();
    /// After the favourites, or this project's fonts, changed: lists them
    /// again when the filter shows them; the font marked stays marked while
    /// it is still listed.
    void RefreshIfFilter1();
    void RefreshIfFilter2();
    /// The row the user picked.
    void OnFontPicked(int row);
    /// Marks the row of the font of that name without applying it; a font
    /// not listed leaves no row marked and no characters shown. False only
    /// without a font.
    bool SelectFontInList(const FontRecord* font);
    /// While set, a row picked in the list is not applied to the selection.
    void SetApplySuppressed(bool suppressed) { applySuppressed_ = suppressed; }
    /// The list of the fonts.
    [[nodiscard]] CQN_ControlDrawn& GetFontList();
    /// The row at the top of the list's view.
    [[nodiscard]] int GetTopRow() const;
    /// The characters of the font picked last.
    [[nodiscard]] CQN_VeskControlMyLibraryThumbnails_Fonts& GetCharacters() { return characters_; }
    bool OnHScroll(int itemId, int position) override;

private:
    class FontRows;
    void ChooseFilter(int index);
    [[nodiscard]] const FontRecord* PickedFont() const;
    [[nodiscard]] FontPackageReader* PackageReader() const;
    void FillList(bool keepMark);
    void OnFontListChanged(FontList list);

    const CQN_VeskMyLibraryBrowserHost& host_;
    std::unique_ptr<FontRows> rows_;
    CQN_VeskControlMyLibraryScrollBar rowsBar_;
    CQN_VeskControlMyLibraryThumbnails_Fonts characters_;
    CQN_VeskControlMyLibraryScrollBar charactersBar_;
    CQN_ControlStaticText fontName_;
    CQN_ControlSlider characterSize_;
    CQN_ControlDropList filterList_;
    CQN_ControlButton favourites_;
    FilterCode filter_ = FilterCode::All;
    std::vector<const FontRecord*> listed_;
    /// The face of the marked row, whose characters are shown; empty for none.
    CQN_WideString markedFace_;
    bool applySuppressed_ = false;
    FontListWatch fontsWatch_;
};

class CQN_VeskMyLibraryDialog : public CQN_Dialog
{
public:
    enum Item : int { TabBar = 1475, MenuButtonItem = 1476 };
    static constexpr int kTemplate = 451;
    static constexpr int kLoadFontCommand = 33380;
    static constexpr int kImportShapesCommand = 33359;
    static constexpr int kDialogId = 2165;

    /// Views for the libraries given; a null manager leaves its view out.
    CQN_VeskMyLibraryDialog(CQN_VeskMyLibraryManager* designs, CQN_VeskMyLibraryManager* projects,
                            CQN_VeskMyLibraryBrowserHost host);
    ~CQN_VeskMyLibraryDialog() override;
    [[nodiscard]] static Layout Template();
    bool OnInitDialog() override;
    /// The close box hides the window; Enter changes nothing.
    bool OnClose() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Shows or hides the window; answers whether it was visible.
    bool ShowBrowser(bool show);
    [[nodiscard]] bool IsBrowserVisible() const;
    /// The views in tab order: shapes, fonts, projects.
    [[nodiscard]] const std::vector<CQN_Dialog*>& GetViews() const { return order_; }
    [[nodiscard]] CQN_Dialog* GetCurrentView() const;
    [[nodiscard]] int GetCurrentViewIndex() const;
    bool SelectView(int index);
    /// The design view's testing folder (ShowTestingFolder); false without it.
    bool ShowTestingFolder();
    /// The current view's menu: the design view has "Import Shapes...", the
    /// fonts view "Load Font"; the project menu is empty, so there the button
    /// is off.
    [[nodiscard]] CQN_VeskMenuButton& GetMenuButton() { return menuButton_; }
    [[nodiscard]] CQN_VeskMyLibraryViewUI* GetDesignView() const { return designView_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryViewUI* GetProjectView() const { return projectView_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryView_Fonts* GetFontView() const { return fontView_.get(); }
    /// Before the libraries read their folders again: the views let go of the
    /// entries they show, which the reading frees.
    void ReleaseLibraryEntries();
    /// After that reading: the design and project views show their folders again.
    void ReloadViews();
    /// Which view a finished download belongs to; false for other files
    /// (the views file downloads themselves, so nothing changes here).
    bool OnDownloadFinished(const CQN_FilePath& path);

private:
    CQN_VeskMyLibraryBrowserHost host_;
    std::unique_ptr<CQN_VeskMyLibraryViewUI> designView_, projectView_;
    std::unique_ptr<CQN_VeskMyLibraryView_Fonts> fontView_;
    std::vector<CQN_Dialog*> order_;
    CQN_ControlTab tabs_;
    CQN_VeskMenuButton menuButton_;
    /// The current view's menu; null where it would be empty.
    [[nodiscard]] CQN_Menu* CurrentMenu() const;

    std::unique_ptr<CQN_Menu> fontMenu_, designMenu_;
};

void RegisterLibraryBrowserTemplates();
