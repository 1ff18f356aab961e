// The library browser window and its design and project views.
#include "libraryui/browser/LibraryBrowser.h"

#include "library/LibraryImportJob.h"
#include "library/MyLibraryManager.h"
#include "libraryui/ImportDialogs.h"
#include "libraryui/browser/NameDialogs.h"
#include "libraryui/browser/ProjectHelpDialog.h"
#include "libraryui/browser/TagsDialog.h"
#include "libraryui/browser/ThumbView.h"
#include "model/font/FontSet.h"
#include "panels/fonts/FontListRenderer.h"
#include "platform/system/Trash.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/Keys.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"

namespace {

// ShowEntryMenu puts these numbers into the popup and OnFileCommand switches on the same ones, so
// a new file command needs an item there and a case here.
constexpr int kTagsCommand = 33306;
constexpr int kRenameFileCommand = 33047;
constexpr int kDeleteFileCommand = 33045;
constexpr int kRevealFileCommand = 33046;
constexpr int kAddFavouriteCommand = 33304;
constexpr int kRemoveFavouriteCommand = 33307;
constexpr int kInstructionsCommand = 33367;
constexpr std::uint32_t kErrorCaption = 133;
constexpr std::uint32_t kCannotDeleteFile = 329;
constexpr int kDesignTreeDialog = 2166;
constexpr int kProjectTreeDialog = 2185;
constexpr int kDesignViewDialog = 2181;
constexpr int kProjectViewDialog = 2187;
constexpr int kDesignThumbDialog = 2167;
constexpr int kProjectThumbDialog = 2186;

// Any source other than projects and patterns gets the design pane's button rules.
LibraryTreePane TreePaneOf(LibrarySource source)
{
    switch (source) {
    case LibrarySource::Projects:
        return LibraryTreePane::Projects;
    case LibrarySource::Patterns:
        return LibraryTreePane::Patterns;
    default:
        return LibraryTreePane::Designs;
    }
}

bool IsTopFolder(const CQN_VeskFileEntry& entry)
{
    // Search results reach only the thumbnails, and ShowTestingFolder inserts the testing folder's
    // item itself, so BuildTree must pass over both.
    return entry.IsFolder() && entry.folderKind != FolderKind::SearchResults &&
           entry.folderKind != FolderKind::Testing;
}

} // namespace

/// The bar between the tree and the thumbnails: it hands its press, drag
/// and release to the view in the view's pixels.
class CQN_VeskMyLibraryViewUI::SplitHandle : public CQN_ControlSplitBar
{
public:
    explicit SplitHandle(CQN_VeskMyLibraryViewUI& view) : view_(view) {}
    // The answer is the view's, not the base class's: true only when the splitter starts a drag.
    bool OnPress(int x, int y) override
    {
        (void)CQN_ControlSplitBar::OnPress(x, y);
        // x counts from the bar's left edge. The splitter's gap begins at the tree width, so with
        // a 200 pixel tree a press on bar pixel 1 becomes 201, inside 200 to 203.
        return view_.PressSplit(view_.GetTreeWidth() + x);
    }
    // The bar moves during the drag, so its present position is added each time to get a steady
    // view coordinate. DragSplit then takes out the pane's origin and the spacing that PressSplit
    // measured.
    void OnDrag(int x, int /*y*/, unsigned /*keys*/) override { view_.DragSplit(GetX() + x); }
    bool OnRelease() override
    {
        // The splitter's drag ends first, whatever the base class answers about the release.
        view_.ReleaseSplit();
        return CQN_ControlSplitBar::OnRelease();
    }

private:
    CQN_VeskMyLibraryViewUI& view_;
};

// --- view --------------------------------------------------------------------------------------

CQN_VeskMyLibraryViewUI::CQN_VeskMyLibraryViewUI(LibrarySource source, CQN_VeskMyLibraryManager& manager,
                                                 const CQN_VeskMyLibraryBrowserHost& host)
    : source_(source), manager_(manager), host_(host), tree_(*this, TreePaneOf(source)),
      thumbs_(std::make_unique<CQN_VeskMyLibraryThumbView>(
          *this, manager.GetContentContext(), [this](const CQN_WideString& text) { SearchLibrary(text); })),
      split_(std::make_unique<SplitHandle>(*this))
{
}

// Defined here because destroying the bar needs the complete SplitHandle type, which only this
// source file has.
CQN_VeskMyLibraryViewUI::~CQN_VeskMyLibraryViewUI() = default;

// One layout serves both the design and the project template number. The tree and thumbnail panes
// are placed into its two placeholders by OnInitDialog. Only the thumbnails grow, so a wider
// window leaves the tree at the width the splitter gave it.
Layout CQN_VeskMyLibraryViewUI::Template()
{
    // The panes' own lists set the least height, low enough that the window
    // takes its first place, 300 pixels tall, in the main window's corner.
    return Row({
        Placeholder(TreeArea).MinSize(LibrarySplitter::kMinPane, 0),
        Canvas(SplitBar, "splitbar")
            .MinSize(LibrarySplitter::kGap, 40)
            .Name("Split between folders and files"),
        Placeholder(ThumbArea).MinSize(240, 0).Grow(1),
    })
        .Flush();
}

CQN_WideString CQN_VeskMyLibraryViewUI::GetTitle() const
{
    switch (source_) {
    case LibrarySource::Designs:
        return CQN_WideString("Shapes");
    case LibrarySource::Fonts:
        return CQN_WideString("Fonts");
    case LibrarySource::Projects:
        return CQN_WideString("Projects");
    case LibrarySource::Patterns:
        return CQN_WideString("My Patterns");
    }
    // Reached only for a value that is none of the four sources; the switch has no default on
    // purpose of its cases returning directly.
    return {};
}

// Both panes are created before the placeholders are bound and the tree is filled, and a pane that
// cannot be created fails the whole view. The last step selects the default folder in the tree.
bool CQN_VeskMyLibraryViewUI::OnInitDialog()
{
    // Only projects have templates and dialog numbers of their own here; every other source uses
    // the design ones.
    const bool projects = source_ == LibrarySource::Projects;
    if (!tree_.CreatePane(projects ? CQN_VeskMyLibraryTreeView::kProjectTemplate
                                   : CQN_VeskMyLibraryTreeView::kDesignTemplate,
                          *this, TreeArea, projects ? kProjectTreeDialog : kDesignTreeDialog))
        return false;
    if (!thumbs_->CreatePane(projects ? CQN_VeskMyLibraryThumbView::kProjectTemplate
                                      : CQN_VeskMyLibraryThumbView::kDesignTemplate,
                             *this, ThumbArea, projects ? kProjectThumbDialog : kDesignThumbDialog))
        return false;
    Bind(treeArea_, TreeArea);
    Bind(thumbArea_, ThumbArea);
    (void)treeArea_.SetFixedWidth(splitter_.TreeWidth());
    Bind(*split_, SplitBar);
    (void)split_->SetFixedWidth(LibrarySplitter::kGap);
    BuildTree();
    // A source without a default folder, or a folder without a tree item, leaves the tree with
    // nothing selected.
    if (CQN_VeskFileEntry* folder = GetDefaultFolder())
        if (CQN_VeskMyLibraryTreeView::TreeItem item = tree_.FindItemByEntry(*folder))
            tree_.SelectFolderItem(item);
    return true;
}

// Takes x in the splitter's pixels, where the tree starts at 0. The extra spacing is measured once
// per press and used by the whole drag. For a tree area at 8, 200 wide, and a bar at 212,
// splitOffset_ is 212 - 8 - 200 = 4.
bool CQN_VeskMyLibraryViewUI::PressSplit(int x)
{
    // the toolkit may leave room between the tree and the bar: the model's
    // gap starts at the tree's edge
    splitOffset_ = split_->IsBound() ? split_->GetX() - treeArea_.GetX() - splitter_.TreeWidth() : 0;
    return splitter_.Press(x);
}

// Takes x in the view's pixels, unlike PressSplit. It must undo both the tree area's origin and
// splitOffset_ or the gap would jump at the first move.
void CQN_VeskMyLibraryViewUI::DragSplit(int x)
{
    // the pointer and the room in the model's pixels, the spacing on both
    // sides of the bar taken out
    const int width = thumbArea_.GetX() + thumbArea_.GetWidth() - treeArea_.GetX() - 2 * splitOffset_;
    // With the tree area at 8, an offset of 4 and the bar at 212, a press on bar pixel 1 started
    // at 201. Moving to bar pixel 51 gives 212 + 51 - 8 - 4 = 251, so the tree becomes 200 + 251 -
    // 201 = 250 wide. The layout is touched only when the width really changed.
    if (splitter_.Drag(x - treeArea_.GetX() - splitOffset_, width))
        (void)treeArea_.SetFixedWidth(splitter_.TreeWidth());
}

void CQN_VeskMyLibraryViewUI::ReleaseSplit()
{
    (void)splitter_.Release();
}

// Decides whether the entry menu offers the tags dialog. Outside the patterns source only SVG
// designs qualify, so projects get no such item.
bool CQN_VeskMyLibraryViewUI::HasTags(const CQN_VeskFileEntry& entry) const
{
    if (source_ == LibrarySource::Patterns)
        return entry.kind == EntryKind::RasterPattern || entry.kind == EntryKind::PatternPackage;
    return entry.kind == EntryKind::SvgDesign;
}

// Builds the popup for one entry, waits for the choice and hands it to OnFileCommand. What the
// menu holds depends on the folder shown, on the kind of entry and on whether the file is the
// user's own.
void CQN_VeskMyLibraryViewUI::ShowEntryMenu(const EntryPtr& entry, int x, int y)
{
    if (entry == nullptr)
        return;
    // The folder on view decides, not the entry's own parent. Among the favourites the menu
    // removes the mark and offers no deletion of the file.
    const bool favourites = current_ != nullptr && current_->folderKind == FolderKind::Favourites;
    CQN_Menu menu;
    (void)menu.CreateSampleMenu();
    if (favourites) {
        (void)menu.AppendTextItem(kRemoveFavouriteCommand, CQN_WideString("Remove from Favorites"));
        (void)menu.AppendSeparator();
        (void)menu.AppendTextItem(kRevealFileCommand, CQN_WideString("Reveal File"));
    } else {
        (void)menu.AppendTextItem(kDeleteFileCommand, CQN_WideString("Delete File"));
        (void)menu.AppendSeparator();
        (void)menu.AppendTextItem(kAddFavouriteCommand, CQN_WideString("Add to Favorites"));
        (void)menu.AppendSeparator();
        (void)menu.AppendTextItem(kRevealFileCommand, CQN_WideString("Reveal File"));
        // The cast picks out project entries. A project without help still shows the item, but
        // disabled.
        if (const auto* project = dynamic_cast<const CQN_VeskFileEntryProject*>(entry.get())) {
            (void)menu.AppendTextItem(kInstructionsCommand, CQN_WideString("Instructions..."));
            (void)menu.EnableItem(kInstructionsCommand, false, project->HasHelp());
        }
        // the shipped designs stay as they are, in whichever folder of the
        // shipped library they lie
        bool shipped = false;
        // Climbs all the way up the parents, since a shipped design may lie several folders below
        // the library's own entry. The walk stops at the first such ancestor.
        for (const CQN_VeskFileEntry* folder = entry->parent; folder != nullptr && !shipped;
             folder = folder->parent)
            shipped = folder->folderKind == FolderKind::BuiltInLibrary;
        // One test guards every command that changes the file: outside the shipped library, marked
        // as deletable, and a regular file on disk now. Without it the tags and rename items are
        // left out, while the delete item stays in the menu disabled.
        const bool ownFile =
            !shipped && entry->canDelete && !entry->path.IsEmpty() && entry->path.IsRegularFile();
        if (ownFile && HasTags(*entry))
            (void)menu.AppendTextItem(kTagsCommand, CQN_WideString("Tags..."));
        if (ownFile)
            (void)menu.AppendTextItem(kRenameFileCommand, CQN_WideString("Rename File..."));
        (void)menu.EnableItem(kDeleteFileCommand, false, ownFile);
    }
    // A result that matches none of the commands falls to the default case and does nothing.
    OnFileCommand(static_cast<int>(menu.TrackPopupAt(x, y, false, this)), entry);
}

// Carries out one menu command. The entry must not be null, which ShowEntryMenu checks before it
// builds the menu. Commands that change what the folder holds also bring the thumbnails, and where
// needed the tree's texts, up to date.
void CQN_VeskMyLibraryViewUI::OnFileCommand(int command, const EntryPtr& entry)
{
    switch (command) {
    case kTagsCommand: {
        // The dialog gets only this callback for saving, so the index is changed through the
        // manager that belongs to this view.
        const auto update = [this](const CQN_VeskFileEntry& edited) {
            return manager_.UpdateIndexEntry(edited);
        };
        // The pattern dialog is held through its base type, so that opening it and handling the
        // answer are the same for both.
        std::unique_ptr<CQN_VeskMyLibraryTagsDialog> dialog =
            source_ == LibrarySource::Patterns
                ? std::make_unique<CQN_VeskMyPatternsTagsDialog>(update, entry.get())
                : std::make_unique<CQN_VeskMyLibraryTagsDialog>(update, entry.get());
        CQN_VeskMyLibraryTagsDialog& tags = *dialog;
        // New tags do not change the folder on disk, so the loaded entries are merely listed
        // again. A rename goes through ShowFolder instead.
        if (tags.DoModal(CQN_VeskMyLibraryTagsDialog::kTemplate, this,
                         CQN_VeskMyLibraryTagsDialog::kDialogId) == kIdOk)
            ShowInThumbnails(current_);
        break;
    }
    case kRenameFileCommand: {
        CQN_VeskSvgRenameFileDialog rename(*entry);
        if (rename.DoModal(CQN_VeskSvgRenameFileDialog::kTemplate, this,
                           CQN_VeskSvgRenameFileDialog::kDialogId) == kIdOk)
            ShowFolder(current_); // the folder is read again under the new name
        break;
    }
    case kDeleteFileCommand:
        // The file goes first. If the trash refuses it, the parent folder, the favourites and the
        // thumbnails all stay as they were.
        if (!vd::platform::MoveToTrash(entry->path.GetPathUtf8())) {
            ShowErrorBoxByIds(this, kErrorCaption, kCannotDeleteFile);
            break;
        }
        // The entry has to leave its parent before ShowInThumbnails below, which lists the
        // parent's children without reading the disk again.
        if (entry->parent != nullptr)
            (void)entry->parent->RemoveChild(entry.get(), EntryChildFlags::ForgetParent);
        // The tree text of the favourites needs a refresh only when the manager reports that the
        // entry was removed from them.
        if (manager_.RemoveFavorite(*entry))
            if (const CQN_VeskFileEntry* favourites = manager_.GetFavoritesFolder())
                tree_.RefreshItemTexts(*favourites);
        ShowInThumbnails(current_);
        break;
    case kAddFavouriteCommand:
        (void)AddToFavorites(entry, true);
        break;
    case kRemoveFavouriteCommand:
        (void)RemoveFromFavorites(entry);
        break;
    case kInstructionsCommand:
        (void)ShowProjectHelp(*entry);
        break;
    case kRevealFileCommand: {
        CQN_FilePath folder;
        // Opens the folder that holds the file, not the file itself. A path without a parent
        // folder does nothing.
        if (entry->path.GetParentFolder(folder))
            (void)OpenExternally(folder.GetPathUtf8().c_str());
        break;
    }
    default:
        break;
    }
}

// False means that nothing was shown: either the entry is not a project, which is passed over
// silently, or its help gave no page, which the user is told.
bool CQN_VeskMyLibraryViewUI::ShowProjectHelp(const CQN_VeskFileEntry& entry)
{
    const auto* project = dynamic_cast<const CQN_VeskFileEntryProject*>(&entry);
    if (project == nullptr)
        return false;
    // One folder of the run's own serves every project shown; without the
    // run's folder there is no place to unpack to.
    CQN_FilePath folder = manager_.GetFolders().Get(AppFolder::ProcessAssets);
    // An empty path must stay empty. Appending to it could turn it into a bare relative folder
    // name, and the help would be unpacked into the current directory.
    if (!folder.IsEmpty())
        folder.AppendComponent("library_help");
    const CQN_FilePath page = project->ExtractHelp(folder);
    if (page.IsEmpty()) {
        (void)ShowErrorBoxFormatted(this, LoadUiString(kErrorCaption),
                                    CQN_WideString("The instructions of this project cannot be shown."));
        return false;
    }
    CQN_VeskProjectHelpDialog dialog(entry.title, page);
    (void)dialog.DoModal(CQN_VeskProjectHelpDialog::kTemplate, this, CQN_VeskProjectHelpDialog::kDialogId);
    return true;
}

// True only when the manager removed the entry. The favourites folder is then shown, so that the
// list is loaded again without the entry; if there is no such folder, the current one is shown
// again.
bool CQN_VeskMyLibraryViewUI::RemoveFromFavorites(const EntryPtr& entry)
{
    if (entry == nullptr || !manager_.RemoveFavorite(*entry))
        return false;
    CQN_VeskFileEntry* favourites = manager_.GetFavoritesFolder();
    if (favourites != nullptr)
        tree_.RefreshItemTexts(*favourites);
    ShowFolder(favourites != nullptr ? favourites : current_);
    return true;
}

void CQN_VeskMyLibraryViewUI::SearchLibrary(const CQN_WideString& text)
{
    // the previous results go; their entries stay with the folders that
    // made them
    if (searchFolder_ != nullptr) {
        // The old result folder may be freed when searchFolder_ is replaced below, and ShowFolder
        // looks into current_ first. Clearing the pointer here keeps it from reading a folder that
        // is gone.
        if (current_ == searchFolder_.get())
            current_ = nullptr;
        searchFolder_->ClearChildren(EntryChildFlags::Both);
    }
    // Each search gives a new folder entry, which searchFolder_ holds while the thumbnails show
    // it. A null result makes ShowFolder empty the view.
    searchFolder_ = manager_.SearchLibraryIndex(text);
    ShowFolder(searchFolder_.get());
}

// Makes the tree anew from the manager's present folders. It reads nothing from disk by itself, so
// the folders have to be loaded or rebuilt beforehand.
void CQN_VeskMyLibraryViewUI::BuildTree()
{
    tree_.ClearTree();
    for (const EntryPtr& top : manager_.GetRoot().Children()) {
        if (!IsTopFolder(*top))
            continue;
        // a shop folder shows only once something was bought
        if (top->folderKind == FolderKind::Shop && top->Children().empty())
            continue;
        // The inner call runs first and makes the top item, a null parent meaning the top level.
        // Its result is the parent under which the subfolders are inserted.
        tree_.InsertFolderItems(*top, tree_.InsertFolderItem(*top, nullptr));
    }
}

// Loads the testing folder anew and selects it. The old one is first detached from the thumbnails,
// from current_ and from the tree, because loading may replace its entry. True does not promise a
// folder: it is also the answer for other sources and when nothing was loaded.
bool CQN_VeskMyLibraryViewUI::ShowTestingFolder()
{
    if (source_ != LibrarySource::Designs && source_ != LibrarySource::Patterns)
        return true;
    if (const CQN_VeskFileEntry* old = manager_.GetTestingFolder()) {
        // The usual ShowFolder(nullptr) is not used here, so the files of the old folder are
        // neither kept nor cleared by the view.
        if (current_ == old) {
            ShowInThumbnails(nullptr);
            current_ = nullptr;
        }
        if (CQN_VeskMyLibraryTreeView::TreeItem item = tree_.FindItemByEntry(*old))
            (void)tree_.GetTreeControl().DeleteItem(item);
    }
    if (!manager_.LoadTestingFolder() || manager_.GetTestingFolder() == nullptr)
        return true;
    // Asked for again after the load, as the pointer taken before it may no longer be the
    // manager's folder.
    CQN_VeskFileEntry& testing = *manager_.GetTestingFolder();
    CQN_VeskMyLibraryTreeView::TreeItem item = tree_.InsertFolderItem(testing, nullptr);
    tree_.InsertFolderItems(testing, item);
    if (item != nullptr)
        tree_.SelectFolderItem(item);
    return true;
}

// Lists the folder as it is in memory and leaves current_ alone. Subfolders are left out of
// listed_, since they belong to the tree. Null empties both the list and the thumbnails.
void CQN_VeskMyLibraryViewUI::ShowInThumbnails(CQN_VeskFileEntry* folder)
{
    listed_.clear();
    if (folder != nullptr)
        for (const EntryPtr& child : folder->Children())
            if (!child->IsFolder())
                listed_.push_back(child);
    thumbs_->ShowFolder(folder);
}

// The one way to change the folder on view. It lets the old folder's files go, loads the new
// folder by its kind and then lists it. Showing the same folder again skips the first part and
// reads the folder in place, which is how a renamed file appears. Null just closes the present
// folder. The old folder's entry must still exist, because it is read here.
void CQN_VeskMyLibraryViewUI::ShowFolder(CQN_VeskFileEntry* folder)
{
    // the shipped library's folders keep their designs, which their counts in
    // the tree show; nothing but a rebuild reads them again
    if (current_ != nullptr && current_ != folder && !current_->IsContainer() && TakesUserFiles(*current_) &&
        current_ != searchFolder_.get()) {
        thumbs_->ShowFolder(nullptr); // the controls let go of the entries first
        // The folder is read again when shown again; its entries are kept
        // meanwhile, so that files unchanged since come back as they are.
        kept_.assign(current_->Children().begin(), current_->Children().end());
        current_->ClearChildren(EntryChildFlags::Files);
    }
    // Set before loading, so that anything that asks for the current folder from here on gets the
    // new one.
    current_ = folder;
    // Search results were filled by the index search and have no directory of their own to scan.
    if (folder != nullptr && folder != searchFolder_.get()) {
        // The kind decides where the entries come from: some stay in memory, favourites and recent
        // downloads are loaded by the manager without a path, and any other folder is scanned on
        // disk.
        switch (folder->folderKind) {
        case FolderKind::DesignPackageFolder:
        case FolderKind::BuiltInLibrary:
            break; // their entries stay loaded
        case FolderKind::Favourites:
            (void)manager_.LoadFavorites();
            break;
        case FolderKind::RecentDownloads:
            (void)manager_.LoadRecentDownloads();
            break;
        default:
            (void)manager_.ScanFolderIntoEntries(folder->path, *folder);
            break;
        }
    }
    ShowInThumbnails(folder);
}

// For a folder entry that is about to go. It must be called while the entry still exists, since
// ShowFolder reads the old folder before letting go. Folders are compared by address, so another
// entry for the same path does not count.
void CQN_VeskMyLibraryViewUI::ForgetFolder(const CQN_VeskFileEntry& folder)
{
    if (current_ == &folder)
        ShowFolder(nullptr);
}

// The thumbnails let go before the tree does. Call it while the manager's entries are still there,
// because closing the current folder reads it.
void CQN_VeskMyLibraryViewUI::ReleaseEntries()
{
    ShowFolder(nullptr);
    tree_.ClearTree();
}

// The folder on view is closed first because the rebuild may replace its entry, and current_ would
// then point at nothing. The tree is filled even if the rebuild fails, so it matches whatever the
// manager holds; the result only reports the rebuild.
bool CQN_VeskMyLibraryViewUI::Reload()
{
    ShowFolder(nullptr);
    thumbs_->ResetView();
    const bool rebuilt = manager_.RebuildStandardFolders();
    BuildTree();
    return rebuilt;
}

// Closes the folder on view before the shop folders are read again, as its entries may be among
// those that change.
void CQN_VeskMyLibraryViewUI::RefreshAfterShopDownload()
{
    ShowFolder(nullptr);
    // a shop folder shown already reads its folders again, with their items;
    // one that had nothing yet gets its item from the refresh
    for (const EntryPtr& top : manager_.GetRoot().Children())
        if (top->folderKind == FolderKind::Shop && tree_.FindItemByEntry(*top) != nullptr)
            tree_.OnFolderExpanding(top.get());
    tree_.RefreshTree();
}

bool CQN_VeskMyLibraryViewUI::Refresh()
{
    ShowFolder(nullptr); // the folder shown may go; the tree shows the selected one again
    // The hook is optional: without it the index is left as it is and the refresh goes on.
    if (host_.pruneIndex)
        host_.pruneIndex(source_); // files removed behind the library's back leave the index
    // a shop folder has an item only while it holds something
    for (const EntryPtr& top : manager_.GetRoot().Children())
        if (top->folderKind == FolderKind::Shop && tree_.FindItemByEntry(*top) == nullptr) {
            (void)ReadFolderFiles(*top);
            // Something to show means either files in the folder itself or subfolders on disk. The
            // return is needed here: Reload rebuilds the standard folders, so the loop must not go
            // on over the list of children it started with.
            if (!top->Children().empty() || !CQN_VeskMyLibraryManager::SubfolderPaths(top->path).empty())
                return Reload();
        }
    // Reached when no hidden shop folder needs an item. The items are then brought up to date in
    // place, without a rebuild.
    tree_.UpdateFolderItems();
    return true;
}

// The optional holds a list in every case here; an empty list means that there are no subfolders.
std::optional<std::vector<CQN_FilePath>>
CQN_VeskMyLibraryViewUI::ListSubfolders(const CQN_VeskFileEntry& folder)
{
    return CQN_VeskMyLibraryManager::SubfolderPaths(folder.path);
}

EntryPtr CQN_VeskMyLibraryViewUI::LoadSubfolder(const CQN_FilePath& listed, const CQN_VeskFileEntry& parent)
{
    return manager_.LoadSubfolder(listed, parent);
}

bool CQN_VeskMyLibraryViewUI::ReadFolderFiles(CQN_VeskFileEntry& folder)
{
    // held while the folder is listed again, so that unchanged files keep their entries
    const std::vector<EntryPtr> held(folder.Children().begin(), folder.Children().end());
    return manager_.LoadFolder(folder.path, folder);
}

// The extension is checked before copying, so a file of the wrong type leaves nothing behind. The
// result covers both steps: false can also mean that the copy was made but could not be loaded.
bool CQN_VeskMyLibraryViewUI::CopyFileIntoFolder(const CQN_FilePath& path, CQN_VeskFileEntry& folder)
{
    if (!manager_.Accepts(path.GetExtension()))
        return false;
    // Filled in by the copy. The path it reports, not the source path, is then loaded, so the
    // index refers to the file inside the library.
    CQN_FilePath copy;
    if (!path.CopyTo(folder.path, nullptr, false, &copy))
        return false;
    return manager_.LoadFile(copy) != nullptr; // read and indexed, so searches find it
}

std::vector<CQN_FilePath> CQN_VeskMyLibraryViewUI::ImportFiles(const std::vector<CQN_FilePath>& paths,
                                                               CQN_VeskFileEntry& folder)
{
    // Other sources use the tree host's general import; only pictures need a job that gives them a
    // category and an artist.
    if (source_ != LibrarySource::Patterns)
        return CQN_VeskMyLibraryTreeHost::ImportFiles(paths, folder);
    // pictures come in free, filed under the usual category and the
    // signed-in user as their artist
    std::unique_ptr<LibraryImportJob> job = InitLibraryImportJob(manager_);
    // Collects failures from two stages: first the paths the job does not accept, then those that
    // fail while it runs. Empty paths are skipped and not reported.
    std::vector<CQN_FilePath> failed;
    for (const CQN_FilePath& path : paths)
        if (!path.IsEmpty() && !job->GetItems().AddFile(path, 0))
            failed.push_back(path);
    // Category and artist are set on the job as a whole, before it runs. Without a user name from
    // the host the artist stays empty.
    job->SetCategory(PatternImportCategory());
    job->SetArtist(host_.userName ? host_.userName() : CQN_WideString());
    (void)RunLibraryImportJob(*job, folder.path, 0);
    // Copied out before the job is destroyed, as the list of failures belongs to the job.
    failed.insert(failed.end(), job->Failures().begin(), job->Failures().end());
    DestroyLibraryImportJob(job);
    return failed;
}

// The rebuild flag only controls the tree text of the favourites. When several entries are added
// in a row, the caller passes true for the last one, so the text is refreshed once.
bool CQN_VeskMyLibraryViewUI::AddToFavorites(const EntryPtr& entry, bool rebuild)
{
    if (!manager_.AddFavorite(entry))
        return false;
    if (rebuild)
        if (const CQN_VeskFileEntry* favourites = manager_.GetFavoritesFolder())
            tree_.RefreshItemTexts(*favourites);
    return true;
}

// The entry selected in whichever display is active, the list or the thumbnails. The vector holds
// at most one entry, and an empty pointer from either control leaves it empty.
std::vector<EntryPtr> CQN_VeskMyLibraryViewUI::GetSelection()
{
    std::vector<EntryPtr> selected;
    CQN_VeskControlMyLibraryThumbListView& list = thumbs_->GetList();
    if (thumbs_->GetDisplayMode() == CQN_VeskMyLibraryThumbView::DisplayMode::List) {
        if (EntryPtr entry = list.EntryAt(list.GetFirstSelectedIndex()))
            selected.push_back(entry);
    } else if (EntryPtr entry = thumbs_->GetThumbnails().GetSelected()) {
        selected.push_back(entry);
    }
    return selected;
}

// The design library's manager names its own default, which is why its type is tried first.
// Patterns start at the first shipped folder. Null, as for projects, leaves the start without a
// selection.
CQN_VeskFileEntry* CQN_VeskMyLibraryViewUI::GetDefaultFolder()
{
    if (auto* designs = dynamic_cast<CQN_VeskMyLibraryManager_MyLibrary*>(&manager_))
        return designs->GetDefaultFolder();
    if (source_ == LibrarySource::Patterns) // the shipped patterns
        for (const EntryPtr& top : manager_.GetRoot().Children())
            if (top->folderKind == FolderKind::BuiltInLibrary)
                return top.get();
    return nullptr;
}

bool CQN_VeskMyLibraryViewUI::LoadSubfolders(CQN_VeskFileEntry& folder)
{
    return manager_.LoadSubfolders(folder.path, folder);
}

// The selected folder is used only if the tree's add files button would be on for it. Otherwise,
// and with nothing selected, the import goes to the user's own top folder, which may be missing.
CQN_VeskFileEntry* CQN_VeskMyLibraryViewUI::GetImportFolder()
{
    CQN_VeskFileEntry* selected = tree_.GetSelectedFolder();
    // Some folder kinds give no button states at all; value_or turns that into all buttons off, so
    // they count as not allowed.
    if (selected != nullptr &&
        FolderButtonsFor(selected, TreePaneOf(source_)).value_or(FolderButtons{}).addFiles)
        return FolderForUserFiles(*selected);
    return GetOwnFolder();
}

// A shipped folder is swapped for the user's own top folder. The result can be null when the
// library has none.
CQN_VeskFileEntry* CQN_VeskMyLibraryViewUI::FolderForUserFiles(CQN_VeskFileEntry& chosen)
{
    return TakesUserFiles(chosen) ? &chosen : GetOwnFolder();
}

// Looks only among the top folders and takes the first of the kind: the pattern folder for
// patterns, the library root for every other source.
CQN_VeskFileEntry* CQN_VeskMyLibraryViewUI::GetOwnFolder()
{
    const FolderKind own =
        source_ == LibrarySource::Patterns ? FolderKind::MyPatterns : FolderKind::LibraryRoot;
    for (const EntryPtr& top : manager_.GetRoot().Children())
        if (top->IsFolder() && top->folderKind == own)
            return top.get();
    return nullptr;
}

// Runs an import dialog and then selects the folder it imported into. Cancelling changes nothing
// in the tree, though the tools have been reset by then.
bool CQN_VeskMyLibraryViewUI::RunImportDialog(CQN_VeskLibraryImportDialog& dialog,
                                              const CQN_VeskFileEntry& folder, int templateNumber,
                                              int dialogId)
{
    dialog.SetFolderName(folder.name);
    ResetTools();
    if (dialog.DoModal(templateNumber, this, dialogId) != kIdOk)
        return false;
    // Taken from the dialog before the tree is refreshed. The refresh may replace folder entries,
    // so the item is looked up by path and the folder reference is not used again.
    const CQN_FilePath into = dialog.GetFolder();
    tree_.RefreshTree();
    if (CQN_VeskMyLibraryTreeView::TreeItem item = tree_.FindItemByPath(into))
        tree_.SelectFolderItem(item);
    return true;
}

// False when the view is not the design view, when there is no folder to import into, or when the
// dialog is cancelled.
bool CQN_VeskMyLibraryViewUI::ImportShapes()
{
    const CQN_VeskFileEntry* folder = source_ == LibrarySource::Designs ? GetImportFolder() : nullptr;
    if (folder == nullptr)
        return false;
    CQN_VeskImportShapesDialog dialog(manager_, folder->path);
    return RunImportDialog(dialog, *folder, CQN_VeskImportShapesDialog::kTemplate,
                           CQN_VeskImportShapesDialog::kDialogId);
}

void CQN_VeskMyLibraryViewUI::ResetTools()
{
    if (host_.resetTools)
        host_.resetTools();
}

// Handles the mouse: it shows the entry's name and then passes it to the overload below, which
// acts by source and kind. The second click of a double click must do nothing, or the design would
// be placed twice.
void CQN_VeskMyLibraryViewUI::ChooseEntry(const EntryPtr& entry, bool doubleClick)
{
    if (entry == nullptr || doubleClick)
        return;                  // one click chooses
    const EntryPtr held = entry; // placing may refill the folder
    thumbs_->ShowEntryName(held.get());
    ChooseEntry(*held);
}

bool CQN_VeskMyLibraryViewUI::CanDragEntries() const
{
    return source_ == LibrarySource::Designs || source_ == LibrarySource::Projects;
}

void CQN_VeskMyLibraryViewUI::DragEntriesOver(int screenX, int screenY)
{
    (void)tree_.HighlightDropTarget(screenX, screenY);
}

// A folder item under the pointer takes the drop first. Only if the tree declines does the host
// get the selected entries with the screen position.
bool CQN_VeskMyLibraryViewUI::DropEntries(int screenX, int screenY)
{
    if (tree_.DropOnItem(screenX, screenY))
        return true;
    tree_.ClearDropHighlight();
    const std::vector<EntryPtr> dropped = GetSelection();
    // An empty selection or a missing hook ends in false without a call, so the caller can tell
    // that nobody took the drop.
    return !dropped.empty() && host_.dropEntries && host_.dropEntries(dropped, screenX, screenY);
}

void CQN_VeskMyLibraryViewUI::CancelEntryDrag()
{
    tree_.ClearDropHighlight();
}

// What choosing does depends on source and kind: a pattern goes to the host, a project is opened
// by its path, a design is placed. The kind is tested before the source, so a project entry opens
// outside the project view too.
void CQN_VeskMyLibraryViewUI::ChooseEntry(CQN_VeskFileEntry& entry)
{
    if (source_ == LibrarySource::Patterns) {
        // The host receives an owning pointer. shared_from_this needs the entry to be held by a
        // shared pointer already, as the entries in the folders are.
        if (host_.choosePattern)
            host_.choosePattern(entry.shared_from_this());
        return;
    }
    if (entry.kind == EntryKind::Project) {
        if (host_.openProject)
            (void)host_.openProject(entry.GetProjectPath());
        return;
    }
    if (source_ != LibrarySource::Designs || !host_.placeDesign)
        return;
    // The design is loaded through the manager's content context. An entry without a usable design
    // gives null and nothing is placed.
    if (const CQN_VeskObject* design = entry.GetDesign(&manager_.GetContentContext()))
        (void)host_.placeDesign(*design);
}

// --- browser -----------------------------------------------------------------------------------

CQN_VeskMyLibraryDialog::CQN_VeskMyLibraryDialog(CQN_VeskMyLibraryManager* designs,
                                                 CQN_VeskMyLibraryManager* projects,
                                                 CQN_VeskMyLibraryBrowserHost host)
    : host_(std::move(host))
{
    // The views are built from the member, because the parameter was moved into it. A missing
    // manager or font set leaves its view null, and with it the tab.
    if (designs != nullptr)
        designView_ = std::make_unique<CQN_VeskMyLibraryViewUI>(LibrarySource::Designs, *designs, host_);
    if (host_.fonts != nullptr)
        fontView_ = std::make_unique<CQN_VeskMyLibraryView_Fonts>(host_);
    if (projects != nullptr)
        projectView_ = std::make_unique<CQN_VeskMyLibraryViewUI>(LibrarySource::Projects, *projects, host_);
}

CQN_VeskMyLibraryDialog::~CQN_VeskMyLibraryDialog() = default;

Layout CQN_VeskMyLibraryDialog::Template()
{
    // The menu button moves to the right end of the tab bar once it is bound.
    return Window("Library", Column({
                                        Tabs(TabBar, {}).Grow(1),
                                        Canvas(MenuButtonItem, "library-menu")
                                            .MinSize(22, 20)
                                            .Fixed()
                                            .Tip("Menu")
                                            .Name("Library menu"),
                                    })
                                 .Flush()) // a tool window: the views fill it
        .Resizable();
}

// Binds the controls, connects the menu button and the tab event, and then adds one tab per
// existing view. The button's state is set once more at the end for the first tab.
bool CQN_VeskMyLibraryDialog::OnInitDialog()
{
    Bind(tabs_, TabBar);
    Bind(menuButton_, MenuButtonItem);
    (void)tabs_.SetCornerControl(menuButton_);
    fontMenu_ = std::make_unique<CQN_Menu>();
    (void)fontMenu_->CreateSampleMenu();
    (void)fontMenu_->AppendTextItem(kLoadFontCommand, CQN_WideString("Load Font"));
    designMenu_ = std::make_unique<CQN_Menu>();
    (void)designMenu_->CreateSampleMenu();
    (void)designMenu_->AppendTextItem(kImportShapesCommand, CQN_WideString("Import Shapes..."));
    // Runs at each opening of the button, so the menu fits the tab shown at that moment. The
    // answer is true when there is no menu to open.
    menuButton_.preOpenHook = [this](CQN_VeskMenuButton*, void*) {
        menuButton_.menu = CurrentMenu();
        return menuButton_.menu == nullptr; // the project view's menu is empty
    };
    // Both menus report through this one event, so the command number tells which view is meant.
    menuButton_.commandEvent.Connect([this](unsigned long command) {
        if (command == kImportShapesCommand && designView_ != nullptr) {
            (void)designView_->ImportShapes();
            return;
        }
        if (command != kLoadFontCommand || !host_.loadFont)
            return;
        host_.loadFont();
        if (fontView_ != nullptr)
            fontView_->Reload(); // a font loaded now joins the list
    });
    tabs_.tabEvent.Connect([this](CQN_ControlTab&) { (void)menuButton_.Enable(CurrentMenu() != nullptr); });
    // A view enters order_ only after its window and its tab were made. This keeps order_ in step
    // with the tab indices: without fonts it holds designs at 0 and projects at 1. GetCurrentView
    // and SelectView depend on it.
    const auto add = [this](CQN_Dialog* view, int number, int dialogId, const CQN_WideString& title) {
        if (view != nullptr && view->CreateModeless(number, dialogId) && tabs_.AddTab(*view, title) >= 0)
            order_.push_back(view);
    };
    if (designView_ != nullptr)
        add(designView_.get(), CQN_VeskMyLibraryViewUI::kDesignTemplate, kDesignViewDialog,
            designView_->GetTitle());
    if (fontView_ != nullptr)
        add(fontView_.get(), CQN_VeskMyLibraryView_Fonts::kTemplate, CQN_VeskMyLibraryView_Fonts::kDialogId,
            fontView_->GetTitle());
    if (projectView_ != nullptr)
        add(projectView_.get(), CQN_VeskMyLibraryViewUI::kProjectTemplate, kProjectViewDialog,
            projectView_->GetTitle());
    (void)SelectView(0);
    (void)menuButton_.Enable(CurrentMenu() != nullptr);
    return true;
}

CQN_Menu* CQN_VeskMyLibraryDialog::CurrentMenu() const
{
    const CQN_Dialog* view = GetCurrentView();
    // This test must come first: a view that was never made is a null pointer too, and would
    // compare equal to a missing current view.
    if (view == nullptr)
        return nullptr;
    if (view == fontView_.get())
        return fontMenu_.get();
    if (view == designView_.get())
        return designMenu_.get();
    return nullptr;
}

// Closing only hides the window, so its views keep their folders and selection for the next time.
bool CQN_VeskMyLibraryDialog::OnClose()
{
    (void)ShowBrowser(false);
    return true;
}

bool CQN_VeskMyLibraryDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    // Enter in the window keeps it: the main window goes on using it
    return id == kIdOk;
}

bool CQN_VeskMyLibraryDialog::ShowBrowser(bool show)
{
    // Read before the change, since the return value is the earlier state.
    const bool was = IsBrowserVisible();
    (void)Show(show);
    return was;
}

bool CQN_VeskMyLibraryDialog::IsBrowserVisible() const
{
    return IsVisible();
}

int CQN_VeskMyLibraryDialog::GetCurrentViewIndex() const
{
    return tabs_.GetCurSel();
}

CQN_Dialog* CQN_VeskMyLibraryDialog::GetCurrentView() const
{
    const int index = tabs_.GetCurSel();
    // The tab control may have no selection, and the index is checked against both ends before it
    // is used.
    return index >= 0 && index < static_cast<int>(order_.size()) ? order_[index] : nullptr;
}

bool CQN_VeskMyLibraryDialog::ShowTestingFolder()
{
    return designView_ != nullptr && designView_->ShowTestingFolder();
}

// The index counts the tabs that were really added, so the same number can mean another view when
// one is missing.
bool CQN_VeskMyLibraryDialog::SelectView(int index)
{
    if (index < 0 || index >= static_cast<int>(order_.size()))
        return false;
    return tabs_.SelectTab(index);
}

// Only these two views hold library entries; the font view works with font records. Call it before
// the managers free their entries.
void CQN_VeskMyLibraryDialog::ReleaseLibraryEntries()
{
    for (CQN_VeskMyLibraryViewUI* view : {designView_.get(), projectView_.get()})
        if (view != nullptr)
            view->ReleaseEntries();
}

void CQN_VeskMyLibraryDialog::ReloadViews()
{
    for (CQN_VeskMyLibraryViewUI* view : {designView_.get(), projectView_.get()})
        if (view != nullptr)
            (void)view->Reload();
}

// The file's extension alone picks the view. False means that no view is meant for it, that the
// view does not exist, or that the view did not take the file.
bool CQN_VeskMyLibraryDialog::OnDownloadFinished(const CQN_FilePath& path)
{
    switch (DownloadViewFor(path)) {
    case DownloadView::Designs:
        return designView_ != nullptr && designView_->OnDownloadFinished(path);
    case DownloadView::Projects:
        return projectView_ != nullptr && projectView_->OnDownloadFinished(path);
    case DownloadView::None:
        break;
    }
    return false;
}

// --- fonts -------------------------------------------------------------------------------------

/// The fonts of the filter, one row each under the columns "Name" and
/// "Sample": the font's name, then a sample set in the font. Only the rows
/// in view are drawn, so a filter of thousands of fonts is shown at once. A
/// click or an arrow key picks a row.
class CQN_VeskMyLibraryView_Fonts::FontRows : public CQN_ControlDrawn
{
public:
    static constexpr int kRowHeight = 22, kHeaderHeight = 20;
    static constexpr int kNameWidth = CQN_VeskControlMyLibraryListView_Fonts::kNameWidth;

    explicit FontRows(CQN_VeskMyLibraryView_Fonts& view) : view_(view)
    {
        // Paired with the release in the destructor, so the renderer lives exactly as long as the
        // rows.
        InitFontListRenderer(renderer_);
        renderer_.widestName = kNameWidth - 12; // the samples start at the second column
    }
    ~FontRows() override { FreeFontListRenderer(renderer_); }

    void SetBar(CQN_VeskControlMyLibraryScrollBar& bar)
    {
        bar_ = &bar;
        bar.lineStep = kRowHeight;
        // a page or a dragged thumb can stop inside a row: the list turns
        // on whole rows, so the top one is never cut by the titles
        bar.positionEvent.Connect([this](long position) {
            // Moves the bar only if it is not on a whole row already, so a correction that raises
            // this event again settles at once.
            if (const int whole = WholeRows(static_cast<int>(position)); whole != position)
                (void)bar_->SetPosition(whole);
            Invalidate();
        });
    }
    /// Shows the fonts (borrowed), none picked, from the top.
    void Fill(const std::vector<const FontRecord*>& fonts)
    {
        // Only the address is kept. The vector has to outlive the control or be replaced by
        // another call; the view passes its own listed_, which it refills in place.
        fonts_ = &fonts;
        selected_ = -1;
        // The new number of rows gives the bar a new range, even if the position was 0 before.
        UpdateBar(0);
        Invalidate();
    }
    [[nodiscard]] int GetSelected() const { return selected_; }
    /// No row marked.
    void Unselect()
    {
        selected_ = -1;
        Invalidate();
    }
    /// Marks the row and keeps it in view; a pick hands it to the view.
    void Select(int row, bool pick)
    {
        // Rows outside the list are ignored. The keyboard code relies on this when it asks for the
        // row after the last, or for row -1 of an empty list.
        if (fonts_ == nullptr || row < 0 || row >= static_cast<int>(fonts_->size()))
            return;
        selected_ = row;
        // Scrolls only if the row is not fully in view. With 100 pixels for rows at position 0,
        // row 9 has its top at 198 and its end at 220, so at least 120 is needed. (198 + 44 - 100
        // - 1) / 22 * 22 rounds that up to 132, a whole row.
        const int top = row * kRowHeight;
        if (top < Position())
            UpdateBar(top);
        else if (top + kRowHeight > Position() + RowsHeight())
            UpdateBar((top + 2 * kRowHeight - RowsHeight() - 1) / kRowHeight * kRowHeight);
        Invalidate();
        // A mere mark, as set by SelectFontInList, must not reach OnFontPicked, or showing the
        // text's font would apply it.
        if (pick)
            view_.OnFontPicked(row);
    }
    /// The row becomes the top one in view (as far as the rows reach).
    void ScrollToTop(int row) { UpdateBar(row * kRowHeight); }
    [[nodiscard]] int TopRow() const { return Position() / kRowHeight; }

    // Draws the background, then the rows in view, then the titles over them. The titles come last
    // so that a row reaching under the header is covered.
    void OnPaint(CQN_DrawingContext& context, int width, int height) override
    {
        context.FillRect({0, 0, width, height}, ThemeBaseColor());
        const int count = fonts_ != nullptr ? static_cast<int>(fonts_->size()) : 0;
        const int position = Position();
        FontListItem item;
        item.renderer = &renderer_;
        FontPackageReader* reader = view_.PackageReader();
        // Starts at the first row in view and stops at the first one below the control. At
        // position 44 the loop begins with row 2, whose top is 20 + 44 - 44 = 20, right below the
        // titles.
        for (int row = position / kRowHeight; row < count; ++row) {
            const int top = kHeaderHeight + row * kRowHeight - position;
            if (top >= height)
                break;
            item.font = (*fonts_)[static_cast<std::size_t>(row)];
            DrawFontListItem(&item, context, {0, top, width, top + kRowHeight},
                             row == selected_ ? static_cast<unsigned>(FontItemSelected) : 0u, reader);
        }
        // the column titles stay on top
        context.FillRect({0, 0, width, kHeaderHeight}, ThemeWindowColor());
        context.FillRect({0, kHeaderHeight - 1, width, kHeaderHeight}, ThemeFrameColor());
        context.FillRect({kNameWidth - 1, 0, kNameWidth, kHeaderHeight}, ThemeFrameColor());
        context.SetColor(ThemeTextColor());
        CQN_TextContext font;
        font.faceName = ThemeFontFace();
        font.height = -ThemeFontPixels();
        context.SetFont(font);
        // The lower edge of the title's text box, placed to centre the text in the header. A 12
        // pixel font gives (20 + 12) / 2 - 1 = 15.
        const int baseline = (kHeaderHeight + ThemeFontPixels()) / 2 - 1;
        for (const auto& [title, x] :
             {std::pair{CQN_VeskControlMyLibraryListView_Fonts::ColumnTitles()[0], 4},
              std::pair{CQN_VeskControlMyLibraryListView_Fonts::ColumnTitles()[1], kNameWidth + 4}})
            context.DrawText(title.View(), {x, 0, width, baseline}, 0);
    }
    // A press on the titles is left unhandled. One below the last row picks nothing, but the
    // control has taken the focus by then, so the arrow keys work.
    bool OnMouseDown(int /*x*/, int y, unsigned /*keys*/) override
    {
        if (y < kHeaderHeight)
            return false;
        (void)SetFocus();
        // The header is taken off and the scrolled part added. At position 44, y = 25 gives (25 -
        // 20 + 44) / 22 = 2.
        const int row = (y - kHeaderHeight + Position()) / kRowHeight;
        if (fonts_ == nullptr || row >= static_cast<int>(fonts_->size()))
            return false;
        Select(row, true);
        return true;
    }
    bool OnKeyDown(int key, unsigned /*modifiers*/) override
    {
        // At least one row, so that the page keys move even in a very low control.
        const int page = std::max(1, RowsHeight() / kRowHeight);
        switch (key) {
        case kKeyDown:
            // With no row marked selected_ is -1, so the first press of the down key picks row 0.
            // Past the last row Select ignores the call.
            Select(selected_ + 1, true);
            return true;
        case kKeyUp:
            Select(std::max(selected_ - 1, 0), true);
            return true;
        case kKeyPageDown:
            // For an empty list this asks for row -1, which Select turns down.
            Select(std::min(selected_ + page, Count() - 1), true);
            return true;
        case kKeyPageUp:
            Select(std::max(selected_ - page, 0), true);
            return true;
        case kKeyHome:
            Select(0, true);
            return true;
        case kKeyEnd:
            Select(Count() - 1, true);
            return true;
        default:
            return false;
        }
    }
    bool OnWheel(int delta) override
    {
        if (delta == 0)
            return false;
        // Three rows, 66 pixels, for each wheel event whatever the size of delta; a positive delta
        // scrolls towards the top.
        UpdateBar(Position() + (delta > 0 ? -3 : 3) * kRowHeight);
        return true;
    }
    bool OnResize(int /*width*/, int /*height*/) override
    {
        // The height sets how far the list can scroll, so the range is worked out again and the
        // position brought back to a whole row inside it.
        UpdateBar(Position());
        return false;
    }

private:
    [[nodiscard]] int Count() const { return fonts_ != nullptr ? static_cast<int>(fonts_->size()) : 0; }
    // Never less than one row, even before the control has a useful height.
    [[nodiscard]] int RowsHeight() const { return std::max(kRowHeight, GetHeight() - kHeaderHeight); }
    [[nodiscard]] int Position() const { return bar_ != nullptr ? bar_->GetPosition() : 0; }
    /// The farthest position: the last row whole at the bottom, on a row.
    [[nodiscard]] int Farthest() const
    {
        // Ten rows in 100 pixels leave 220 - 100 = 120 beyond the view, rounded up to 132.
        // Rounding down to 110 would leave the last row cut at the bottom.
        const int beyond = std::max(0, Count() * kRowHeight - RowsHeight());
        return (beyond + kRowHeight - 1) / kRowHeight * kRowHeight;
    }
    /// The position at the nearest whole row.
    [[nodiscard]] int WholeRows(int position) const
    {
        // Half a row is added before dividing, so 30 goes to 22 and 35 to 44. The clamp keeps the
        // result within the list.
        return std::clamp((position + kRowHeight / 2) / kRowHeight * kRowHeight, 0, Farthest());
    }
    void UpdateBar(int position)
    {
        // Without a bar there is nothing to scroll, and Position answers 0. Otherwise the range is
        // set before the position, because a position in a longer list may lie beyond the old
        // range.
        if (bar_ == nullptr)
            return;
        bar_->SetRangeMax(Farthest());
        (void)bar_->SetPosition(WholeRows(position));
        Invalidate();
    }

    CQN_VeskMyLibraryView_Fonts& view_;
    CQN_VeskControlMyLibraryScrollBar* bar_ = nullptr;
    FontListRenderer renderer_;
    // Borrowed from the view and null until the first Fill, so each use checks it.
    const std::vector<const FontRecord*>* fonts_ = nullptr;
    // The marked row, or -1 for none.
    int selected_ = -1;
};

CQN_VeskMyLibraryView_Fonts::CQN_VeskMyLibraryView_Fonts(const CQN_VeskMyLibraryBrowserHost& host)
    : host_(host), rows_(std::make_unique<FontRows>(*this))
{
}

// Defined here because FontRows, which the view owns, is a complete type only in this source file.
CQN_VeskMyLibraryView_Fonts::~CQN_VeskMyLibraryView_Fonts() = default;

Layout CQN_VeskMyLibraryView_Fonts::Template()
{
    return Row({
        Column({
            Row({DropDown(Filter).Name("Fonts to list"), Button(Favourites, "")
                                                             .Fixed()
                                                             .Tip("Add to Favorites or remove from them")
                                                             .Name("Favorite font")}),
            Row({Canvas(Fonts, "font-list").MinSize(280, 100).Grow(1).Name("Fonts"),
                 Canvas(FontsBar, CQN_VeskControlMyLibraryScrollBar::kWindowClass)
                     .MinSize(CQN_VeskControlMyLibraryScrollBar::kWidth, 40)
                     .FixedWidth()
                     .Name("Scroll the fonts")})
                .Grow(1),
        }),
        Column({
                   Label(FontName, "").Chars(24),
                   Row({Canvas(Characters, "font-characters")
                            .MinSize(240, 100)
                            .Grow(1)
                            .Name("Characters of the font"),
                        Canvas(CharactersBar, CQN_VeskControlMyLibraryScrollBar::kWindowClass)
                            .MinSize(CQN_VeskControlMyLibraryScrollBar::kWidth, 40)
                            .FixedWidth()
                            .Name("Scroll the characters")})
                       .Grow(1),
                   Slider(CharacterSize).Name("Character size"),
               })
            .Grow(1),
    })
        .Flush();
}

// Binds the controls and sets their start values before Reload fills the list for the first time.
// The scroll bar is joined to the rows earlier, so that the first fill can set its range.
bool CQN_VeskMyLibraryView_Fonts::OnInitDialog()
{
    Bind(filterList_, Filter);
    Bind(favourites_, Favourites);
    (void)favourites_.SetIconById(kAddFavouriteIcon);
    (void)filterList_.ResetContent();
    // The order matters: ChooseFilter turns the first three positions straight into filter codes
    // and counts the letters from position 3.
    for (const char* text : {"All", "Favorites", "This Project"})
        (void)filterList_.AddString(CQN_WideString(text));
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        (void)filterList_.AddString(CQN_WideString(std::u16string(1, letter)));
    (void)filterList_.SetCurSel(0);
    Bind(*rows_, Fonts);
    Bind(rowsBar_, FontsBar);
    rows_->SetBar(rowsBar_);
    Bind(fontName_, FontName);
    Bind(characters_, Characters);
    Bind(charactersBar_, CharactersBar);
    characters_.SetScrollBar(&charactersBar_);
    Bind(characterSize_, CharacterSize);
    (void)characterSize_.SetRange(CQN_VeskMyLibraryThumbView::kSliderMin,
                                  CQN_VeskMyLibraryThumbView::kSliderMax);
    (void)characterSize_.SetPos(CQN_VeskMyLibraryThumbView::kSliderStart);
    // The slider works in tenths of the scale, here and in OnHScroll.
    characters_.SetScale(CQN_VeskMyLibraryThumbView::kSliderStart / 10.0);
    // The character is placed in the font the pane shows at that moment; without a font or a hook
    // the choice does nothing.
    characters_.chosen = [this](char16_t character) {
        if (characters_.GetFont() != nullptr && host_.placeCharacter)
            host_.placeCharacter(*characters_.GetFont(), character);
    };
    if (host_.fonts != nullptr)
        fontsWatch_ = host_.fonts->WatchLists([this](FontList list) { OnFontListChanged(list); });
    Reload();
    return true;
}

bool CQN_VeskMyLibraryView_Fonts::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (id == Filter && info.code == CommandCode::SelectionChanged) {
        ChooseFilter(filterList_.GetCurSel());
        return true;
    }
    if (id != Favourites)
        return false;
    // The button removes under the favourites filter and adds under the others, as its icon says.
    // The change may refill the list, so the font is not touched after the call. With no row
    // marked the command is still handled.
    if (const FontRecord* font = PickedFont(); font != nullptr && host_.fonts != nullptr) {
        if (filter_ == FilterCode::Favourites) {
            (void)host_.fonts->RemoveFavoriteFont(font); // the list follows at once
        } else {
            (void)host_.fonts->AddFavoriteFont(font);
        }
    }
    return true;
}

void CQN_VeskMyLibraryView_Fonts::ChooseFilter(int index)
{
    if (index < 0)
        return;
    constexpr int kFirstLetter = 3;
    if (index < kFirstLetter) {
        // The position is the filter code itself, so the list texts and the enumeration must keep
        // the same order.
        filter_ = static_cast<FilterCode>(index);
        (void)favourites_.SetIconById(filter_ == FilterCode::Favourites ? kRemoveFavouriteIcon
                                                                        : kAddFavouriteIcon);
        Reload();
        return;
    }
    // A letter looks through all installed fonts, so any other filter is left first. Under the
    // full list nothing is reloaded and the mark stays.
    if (filter_ != FilterCode::All) {
        filter_ = FilterCode::All;
        (void)favourites_.SetIconById(kAddFavouriteIcon);
        Reload();
    }
    // the first font whose name begins with the letter becomes the top row;
    // the letter only scrolls, so which row is picked stays as it was
    const char16_t letter = static_cast<char16_t>(u'A' + (index - kFirstLetter));
    // Position 5 gives 'A' + 2 = 'C'. The comparison is exact, so a name with a small first letter
    // is passed over. If no name fits, the list stays where it is.
    for (std::size_t row = 0; row < listed_.size(); ++row) {
        const CQN_WideString& name = listed_[row]->GetFaceName();
        if (!name.IsEmpty() && name.View().front() == letter) {
            rows_->ScrollToTop(static_cast<int>(row));
            break;
        }
    }
}

CQN_ControlDrawn& CQN_VeskMyLibraryView_Fonts::GetFontList()
{
    return *rows_;
}

int CQN_VeskMyLibraryView_Fonts::GetTopRow() const
{
    return rows_->TopRow();
}

// Lists the filter's fonts from the top and forgets which one was marked, unlike the refreshes
// below.
void CQN_VeskMyLibraryView_Fonts::Reload()
{
    FillList(false);
}

// Acts only while the favourites are listed, and keeps the mark if the font is still there.
void CQN_VeskMyLibraryView_Fonts::RefreshIfFilter1()
{
    if (filter_ == FilterCode::Favourites)
        FillList(true);
}

// The same for the fonts of the current project.
void CQN_VeskMyLibraryView_Fonts::RefreshIfFilter2()
{
    if (filter_ == FilterCode::ThisProject)
        FillList(true);
}

// Refills the list only if the changed font list is the one the filter shows; other changes leave
// the scroll position and the mark alone.
void CQN_VeskMyLibraryView_Fonts::OnFontListChanged(FontList list)
{
    switch (list) {
    case FontList::Favorites:
        RefreshIfFilter1();
        break;
    case FontList::Document:
        RefreshIfFilter2();
        break;
    case FontList::Installed:
        if (filter_ == FilterCode::All)
            FillList(true);
        break;
    case FontList::Recent:
        break; // no filter lists them
    }
}

void CQN_VeskMyLibraryView_Fonts::FillList(bool keepMark)
{
    // The records listed so far may be freed already: only the marked face,
    // kept as text, is read.
    const CQN_WideString marked = keepMark ? markedFace_ : CQN_WideString();
    // Forgotten for now: SelectFontInList sets it again below if the font is still listed.
    markedFace_ = CQN_WideString();
    // The pane must let go of its font record before anything else, as that record may have been
    // freed with the old list.
    characters_.ShowFont(nullptr);
    (void)fontName_.SetText(CQN_WideString());
    listed_.clear();
    if (host_.fonts != nullptr) {
        const FontRecordList& fonts = filter_ == FilterCode::Favourites    ? host_.fonts->Favorites()
                                      : filter_ == FilterCode::ThisProject ? host_.fonts->DocumentFonts()
                                                                           : host_.fonts->Installed();
        listed_.reserve(fonts.size());
        for (const auto& font : fonts)
            listed_.push_back(font.get());
    }
    // Passed on only when listed_ is complete, because the rows size the scroll bar by its length.
    rows_->Fill(listed_);
    if (!marked.IsEmpty())
        for (const FontRecord* font : listed_)
            if (font->GetFaceName() == marked) {
                (void)SelectFontInList(font);
                break;
            }
}

// Called by the rows for a click or a key. It shows the font's characters and name, remembers its
// face and lets the host apply it.
void CQN_VeskMyLibraryView_Fonts::OnFontPicked(int row)
{
    if (row < 0 || row >= static_cast<int>(listed_.size()))
        return;
    // the font's characters come into view, also when its row was only marked
    const FontRecord* font = listed_[row];
    // Kept as text and not as a pointer, so that the mark can be found again after the font
    // records were replaced.
    markedFace_ = font->GetFaceName();
    characters_.ShowFont(font, PackageReader());
    (void)fontName_.SetText(font->GetFaceName());
    // The flag holds back only the applying; the characters and the name have changed already. The
    // host is called last because applying a font may change the project's fonts and so refill
    // this list.
    if (!applySuppressed_ && host_.applyFont)
        host_.applyFont(*font, row);
}

bool CQN_VeskMyLibraryView_Fonts::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != CharacterSize)
        return false;
    // The scale is read from the slider itself; the position in the message is not used.
    characters_.SetScale(characterSize_.GetPos() / 10.0);
    return true;
}

// Null when the host offers no reader; the rows and the character pane are then given null.
FontPackageReader* CQN_VeskMyLibraryView_Fonts::PackageReader() const
{
    return host_.fontPackageReader ? host_.fontPackageReader() : nullptr;
}

const FontRecord* CQN_VeskMyLibraryView_Fonts::PickedFont() const
{
    // The row is checked against listed_ as well, so an outdated index gives null and not a wrong
    // record.
    const int row = rows_->GetSelected();
    return row >= 0 && row < static_cast<int>(listed_.size()) ? listed_[static_cast<std::size_t>(row)]
                                                              : nullptr;
}

// Marks the row of the given font without applying it. True means only that a font was given: if
// its name is not listed, the mark, the characters and the name are cleared and the answer is
// still true.
bool CQN_VeskMyLibraryView_Fonts::SelectFontInList(const FontRecord* font)
{
    if (font == nullptr)
        return false;
    // By name: the text's font is its own record, not the list's.
    const CQN_WideString& name = font->GetFaceName();
    for (std::size_t row = 0; row < listed_.size(); ++row)
        if (listed_[row]->GetFaceName() == name) {
            // False keeps the rows from reporting a pick, so the host does not apply the font.
            rows_->Select(static_cast<int>(row), false);
            markedFace_ = name;
            // marked: its characters show, it is not applied
            characters_.ShowFont(listed_[row], PackageReader());
            (void)fontName_.SetText(name);
            return true;
        }
    // A font that is not listed must not leave the previous one marked, or a later refill would
    // bring that old mark back.
    markedFace_ = CQN_WideString();
    rows_->Unselect();
    characters_.ShowFont(nullptr);
    (void)fontName_.SetText(CQN_WideString());
    return true;
}

// The dialogs are created by template number, so this has to run before the browser is opened. The
// design and project numbers lead to the same layout.
void RegisterLibraryBrowserTemplates()
{
    GetDialogTemplates().Register(CQN_VeskMyLibraryDialog::kTemplate, &CQN_VeskMyLibraryDialog::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryViewUI::kDesignTemplate,
                                  &CQN_VeskMyLibraryViewUI::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryViewUI::kProjectTemplate,
                                  &CQN_VeskMyLibraryViewUI::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryView_Fonts::kTemplate,
                                  &CQN_VeskMyLibraryView_Fonts::Template);
}
