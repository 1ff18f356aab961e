#pragma once
/// The "Library" window (template 451): tabs over the libraries' views. Each
/// view is a pane with its folder tree on the left and the entries of the
/// chosen folder on the right, shown as a list (one row per entry; a click
/// places the design or opens the project). The main window makes the
/// browser once, keeps it for its life and shows or hides it; closing the
/// window only hides it, so tabs, folders and entries stay as they were.
/// The views borrow their library managers from the main window.

#include "libraryui/browser/TreeView.h"
#include "ui/controls/Bars.h"

#include <functional>

class CQN_VeskMyLibraryManager;
class CQN_VeskPanelHost;

/// What the browser does on the main window's behalf.
struct CQN_VeskMyLibraryBrowserHost
{
    /// Puts a copy of the design on the current page.
    std::function<bool(const CQN_VeskObject& design)> placeDesign;
    /// Opens a project file of the library.
    std::function<bool(const CQN_FilePath& path)> openProject;
    /// The mat's tools end what they were doing.
    std::function<void()> resetTools;
};

/// One view: its library and what it shows.
enum class LibrarySource : int { Designs = 1, Fonts = 3, Projects = 4 };

class CQN_VeskMyLibraryViewUI : public CQN_Dialog, public CQN_VeskMyLibraryTreeHost
{
public:
    enum Item : int { TreeArea = 4621, Entries = 4622 };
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
    [[nodiscard]] CQN_VeskFileEntry* GetCurrentFolder() const { return current_; }
    /// The entries listed, in order.
    [[nodiscard]] const std::vector<EntryPtr>& GetListedEntries() const { return listed_; }
    /// The row the user picked: its entry is chosen.
    void OnEntryPicked(int row);
    /// Places the design or opens the project of the entry.
    void ChooseEntry(CQN_VeskFileEntry& entry);
    /// The library's manager has filed the download already: nothing to do.
    bool OnDownloadFinished(const CQN_FilePath& /*path*/) { return false; }
    /// The folder tree anew from the library's folders.
    void BuildTree();

    // what the tree pane asks
    void ShowFolder(CQN_VeskFileEntry* folder) override;
    void ForgetFolder(const CQN_VeskFileEntry& folder) override;
    bool Reload() override;
    bool CopyFileIntoFolder(const CQN_FilePath& path, CQN_VeskFileEntry& folder) override;
    bool AddToFavorites(const EntryPtr& entry, bool rebuild) override;
    [[nodiscard]] std::vector<EntryPtr> GetSelection() override;
    [[nodiscard]] CQN_VeskFileEntry* GetDefaultFolder() override;
    void ResetTools() override;

private:
    class EntryList;
    void InsertSubfolders(CQN_VeskFileEntry& folder, CQN_VeskMyLibraryTreeView::TreeItem item);

    LibrarySource source_;
    CQN_VeskMyLibraryManager& manager_;
    const CQN_VeskMyLibraryBrowserHost& host_;
    CQN_VeskMyLibraryTreeView tree_;
    std::unique_ptr<EntryList> entries_;
    bool filling_ = false;
    CQN_VeskFileEntry* current_ = nullptr;
    std::vector<EntryPtr> listed_;
};

class CQN_VeskMyLibraryDialog : public CQN_Dialog
{
public:
    enum Item : int { TabBar = 1475 };
    static constexpr int kTemplate = 451;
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
    [[nodiscard]] const std::vector<CQN_VeskMyLibraryViewUI*>& GetViews() const { return order_; }
    [[nodiscard]] CQN_VeskMyLibraryViewUI* GetCurrentView() const;
    bool SelectView(int index);
    [[nodiscard]] CQN_VeskMyLibraryViewUI* GetDesignView() const { return designView_.get(); }
    [[nodiscard]] CQN_VeskMyLibraryViewUI* GetProjectView() const { return projectView_.get(); }
    /// Which view a finished download belongs to; false for other files
    /// (the views file downloads themselves, so nothing changes here).
    bool OnDownloadFinished(const CQN_FilePath& path);

private:
    CQN_VeskMyLibraryBrowserHost host_;
    std::unique_ptr<CQN_VeskMyLibraryViewUI> designView_, projectView_;
    std::vector<CQN_VeskMyLibraryViewUI*> order_;
    CQN_ControlTab tabs_;
};

void RegisterLibraryBrowserTemplates();
