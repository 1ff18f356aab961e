// The folder tree pane of the design and project views.
#include "libraryui/browser/TreeView.h"

#include "libraryui/LibraryControls.h"
#include "libraryui/LibraryDialogs.h"
#include "libraryui/browser/BrowserFolders.h"
#include "libraryui/browser/NameDialogs.h"
#include "options/AppOptions.h"
#include "ui/controls/DrawnControl.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace {

enum Strings : std::uint32_t {
    kError = 133,
    kChooseFile = 215,
    kCannotCreateFolder = 321,
    kChooseImage = 600,
    kCannotDelete = 323,
    kSelectFolder = 359,
    kFileNotHere = 539,
    kSomeNotMoved = 540,
    kFolderNotHere = 541,
    kDeleteQuestion = 886,
    kDeleteCaption = 887,
};

enum MenuCommands : int {
    kMenuAddFolder = 33041,
    kMenuRenameFolder = 33042,
    kMenuDeleteFolder = 33043,
    kMenuAddFile = 33044
};

enum Icons : int {
    kAddFolderIcon = 361,
    kDeleteFolderIcon = 362,
    kAddFilesIcon = 363,
    kRefreshIcon = 364,
    kFolderIcon = 348
};

constexpr int kDragPictureHeight = 16;
constexpr int kDragNameX = 20;
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

CQN_VeskFileEntry* EntryOf(std::intptr_t param)
{
    return reinterpret_cast<CQN_VeskFileEntry*>(param);
}

/// True for a folder at the top of the tree: one of the library's own.
bool IsTopFolder(const CQN_ControlTree& tree, const CQN_VeskFileEntry* folder)
{
    for (int i = 0, count = tree.GetChildCount(nullptr); i < count; ++i)
        if (EntryOf(tree.GetItemParam(tree.GetChild(nullptr, i))) == folder)
            return true;
    return false;
}

/// True for a folder of the shipped library, or one inside it: the program's
/// own content, which the user neither changes nor deletes.
bool IsShippedFolder(const CQN_VeskFileEntry* folder)
{
    return folder != nullptr && !TakesUserFiles(*folder);
}

/// The buttons for the folder in this tree. A plain folder at the top of the
/// tree is one of the library's own (its downloads folder): it is never
/// deleted, renamed or moved from here. A folder of the shipped library takes
/// no new folders and is never deleted either; files added there go to the
/// user's own folder.
std::optional<FolderButtons> ButtonsInTree(const CQN_ControlTree& tree, const CQN_VeskFileEntry* folder,
                                           LibraryTreePane pane)
{
    std::optional<FolderButtons> buttons = FolderButtonsFor(folder, pane);
    if (buttons && folder != nullptr && folder->folderKind == FolderKind::Plain && IsTopFolder(tree, folder))
        buttons->deleteFolder = false;
    if (buttons && IsShippedFolder(folder)) {
        buttons->addFolder = false;
        buttons->deleteFolder = false;
    }
    return buttons;
}

} // namespace

/// The tree control: a click or a key that selects an item shows its folder.
class CQN_VeskMyLibraryTreeView::FolderTree : public CQN_ControlTree
{
public:
    explicit FolderTree(CQN_VeskMyLibraryTreeView& pane) : pane_(pane) {}
    void OnItemSelected(Item item) override { pane_.OnFolderSelected(EntryOf(GetItemParam(item))); }
    void OnItemExpanding(Item item) override
    {
        if (item != nullptr)
            pane_.OnFolderExpanding(EntryOf(GetItemParam(item)));
    }
    void OnBeginDrag(Item item) override { pane_.BeginDrag(item); }
    void OnDragMove(Item item) override { pane_.DragMove(item); }
    void OnEndDrag(Item item) override { pane_.EndDrag(item); }
    /// Folders by name, as a folder's subfolders are read from the disk.
    int Compare(std::intptr_t first, std::intptr_t second, int /*flag*/) override
    {
        const CQN_VeskFileEntry* a = EntryOf(first);
        const CQN_VeskFileEntry* b = EntryOf(second);
        if (a == nullptr || b == nullptr)
            return 0;
        return a->name.ToUtf8String().compare(b->name.ToUtf8String());
    }
    /// The folder menu of the item under the pointer.
    void ShowItemMenu(Item item, int x, int y, int /*flag*/) override
    {
        if (item != nullptr)
            pane_.ShowFolderMenu(EntryOf(GetItemParam(item)), x, y);
    }

private:
    CQN_VeskMyLibraryTreeView& pane_;
};

CQN_VeskMyLibraryTreeView::CQN_VeskMyLibraryTreeView(CQN_VeskMyLibraryTreeHost& host, LibraryTreePane pane)
    : host_(host), pane_(pane), tree_(std::make_unique<FolderTree>(*this))
{
}

CQN_VeskMyLibraryTreeView::~CQN_VeskMyLibraryTreeView() = default;

Layout CQN_VeskMyLibraryTreeView::Template()
{
    return Column({
        Row({
            Button(AddFolderButton, "").Tip("Add Folder").Name("Add folder"),
            Button(DeleteFolderButton, "").Tip("Delete Folder").Name("Delete folder"),
            Button(AddFilesButton, "").Tip("Add Files").Name("Add files"),
            Button(RefreshButton, "").Tip("Refresh").Name("Refresh"),
            Stretch(),
        }),
                      ::Tree(Tree).MinSize(120, 100).Name("Folders"),
                  })
        .Flush(); // a pane of a library view, inside its thin margin
}

bool CQN_VeskMyLibraryTreeView::OnInitDialog()
{
    const std::pair<CQN_ControlButton*, std::pair<int, int>> buttons[] = {
        {&addFolder_, {AddFolderButton, kAddFolderIcon}},
        {&deleteFolder_, {DeleteFolderButton, kDeleteFolderIcon}},
        {&addFiles_, {AddFilesButton, kAddFilesIcon}},
        {&refresh_, {RefreshButton, kRefreshIcon}},
    };
    for (const auto& [button, ids] : buttons) {
        Bind(*button, ids.first);
        (void)button->SetIconById(ids.second);
    }
    for (CQN_ControlButton* button : {&addFolder_, &deleteFolder_, &addFiles_})
        (void)button->Enable(false);
    Bind(*tree_, Tree);
    return true;
}

bool CQN_VeskMyLibraryTreeView::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case AddFolderButton:
        AddFolder(nullptr);
        return true;
    case DeleteFolderButton:
        DeleteFolder(nullptr);
        return true;
    case AddFilesButton:
        AddFile(nullptr);
        return true;
    case RefreshButton:
        RefreshTree();
        return true;
    default:
        return false;
    }
}

void CQN_VeskMyLibraryTreeView::ShowFolderMenu(CQN_VeskFileEntry* folder, int x, int y)
{
    if (folder == nullptr)
        return;
    CQN_Menu menu;
    (void)menu.CreateSampleMenu();
    (void)menu.AppendTextItem(kMenuAddFolder, CQN_WideString("Add Folder..."));
    (void)menu.AppendTextItem(kMenuRenameFolder, CQN_WideString("Rename Folder..."));
    (void)menu.AppendTextItem(kMenuDeleteFolder, CQN_WideString("Delete Folder"));
    (void)menu.AppendSeparator();
    (void)menu.AppendTextItem(kMenuAddFile, CQN_WideString("Add File..."));
    // The items follow the pane's buttons for the clicked folder's kind; a
    // folder that may be deleted is the user's own and may be renamed.
    const FolderButtons buttons = ButtonsInTree(*tree_, folder, pane_).value_or(FolderButtons{});
    (void)menu.EnableItem(kMenuAddFolder, false, buttons.addFolder);
    (void)menu.EnableItem(kMenuRenameFolder, false,
                          buttons.deleteFolder && folder->folderKind != FolderKind::SearchResults);
    (void)menu.EnableItem(kMenuDeleteFolder, false, buttons.deleteFolder);
    (void)menu.EnableItem(kMenuAddFile, false, buttons.addFiles);
    OnFolderMenu(static_cast<int>(menu.TrackPopupAt(x, y, false, this)), folder);
}

void CQN_VeskMyLibraryTreeView::OnFolderMenu(int command, CQN_VeskFileEntry* folder)
{
    switch (command) {
    case kMenuAddFolder:
        AddFolder(folder);
        break;
    case kMenuRenameFolder:
        RenameFolder(folder);
        break;
    case kMenuDeleteFolder:
        DeleteFolder(folder);
        break;
    case kMenuAddFile:
        AddFile(folder);
        break;
    default:
        break;
    }
}

// --- items -------------------------------------------------------------------------------------

CQN_VeskMyLibraryTreeView::TreeItem CQN_VeskMyLibraryTreeView::InsertFolderItem(CQN_VeskFileEntry& entry,
                                                                                TreeItem parent, int index)
{
    return tree_->InsertItemAt(parent, index, CQN_VeskControlMyLibraryTree::ItemText(entry),
                               reinterpret_cast<std::intptr_t>(&entry));
}

void CQN_VeskMyLibraryTreeView::RefreshItemTexts(const CQN_VeskFileEntry& root)
{
    const std::function<void(TreeItem)> refresh = [&](TreeItem item) {
        if (const CQN_VeskFileEntry* entry = EntryOf(tree_->GetItemParam(item)))
            (void)tree_->SetItemText(item, CQN_VeskControlMyLibraryTree::ItemText(*entry));
        for (int i = 0, count = tree_->GetChildCount(item); i < count; ++i)
            refresh(tree_->GetChild(item, i));
    };
    if (TreeItem item = FindItemByEntry(root))
        refresh(item);
}

void CQN_VeskMyLibraryTreeView::InsertFolderItems(CQN_VeskFileEntry& folder, TreeItem item)
{
    for (const EntryPtr& child : folder.Children()) {
        if (!child->IsFolder())
            continue;
        TreeItem childItem = InsertFolderItem(*child, item);
        if (child->folderKind != FolderKind::BuiltInLibrary)
            InsertFolderItems(*child, childItem);
    }
}

namespace {

template <class Match>
CQN_ControlTree::Item FindItem(const CQN_ControlTree& tree, CQN_ControlTree::Item under, const Match& match)
{
    for (int i = 0, count = tree.GetChildCount(under); i < count; ++i) {
        CQN_ControlTree::Item child = tree.GetChild(under, i);
        if (const CQN_VeskFileEntry* entry = EntryOf(tree.GetItemParam(child));
            entry != nullptr && match(*entry))
            return child;
        if (CQN_ControlTree::Item found = FindItem(tree, child, match))
            return found;
    }
    return nullptr;
}

} // namespace

CQN_VeskMyLibraryTreeView::TreeItem
CQN_VeskMyLibraryTreeView::FindItemByEntry(const CQN_VeskFileEntry& entry) const
{
    return FindItem(*tree_, nullptr, [&entry](const CQN_VeskFileEntry& e) { return &e == &entry; });
}

CQN_VeskMyLibraryTreeView::TreeItem CQN_VeskMyLibraryTreeView::FindItemByPath(const CQN_FilePath& path) const
{
    return FindItem(*tree_, nullptr,
                    [&path](const CQN_VeskFileEntry& e) { return PathsEqual(e.path, path); });
}

CQN_VeskFileEntry* CQN_VeskMyLibraryTreeView::GetSelectedFolder() const
{
    TreeItem item = tree_->GetSelection();
    return item != nullptr ? EntryOf(tree_->GetItemParam(item)) : nullptr;
}

CQN_ControlTree& CQN_VeskMyLibraryTreeView::GetTreeControl()
{
    return *tree_;
}

void CQN_VeskMyLibraryTreeView::ClearTree()
{
    clearing_ = true;
    (void)tree_->DeleteChildren(nullptr);
    clearing_ = false;
}

LibraryTreeItems CQN_VeskMyLibraryTreeView::TreeItems()
{
    return {[this](const CQN_VeskFileEntry& entry) -> std::optional<std::intptr_t> {
                TreeItem item = FindItemByEntry(entry);
                if (item == nullptr)
                    return std::nullopt;
                return reinterpret_cast<std::intptr_t>(item);
            },
            [this](CQN_VeskFileEntry& entry, std::intptr_t parent) {
                return reinterpret_cast<std::intptr_t>(
                    InsertFolderItem(entry, reinterpret_cast<TreeItem>(parent)));
            }};
}

// --- selection ---------------------------------------------------------------------------------

void CQN_VeskMyLibraryTreeView::SelectFolderItem(TreeItem item)
{
    (void)tree_->SelectItem(item);
    OnFolderSelected(item != nullptr ? EntryOf(tree_->GetItemParam(item)) : nullptr);
}

void CQN_VeskMyLibraryTreeView::OnFolderSelected(CQN_VeskFileEntry* folder)
{
    if (clearing_)
        return;
    host_.ShowFolder(folder);
    // Some kinds leave the buttons as the folder before set them.
    if (const std::optional<FolderButtons> buttons = ButtonsInTree(*tree_, folder, pane_)) {
        (void)addFolder_.Enable(buttons->addFolder);
        (void)deleteFolder_.Enable(buttons->deleteFolder);
        (void)addFiles_.Enable(buttons->addFiles);
    }
}

CQN_VeskFileEntry* CQN_VeskMyLibraryTreeView::FolderOrSelection(CQN_VeskFileEntry* folder)
{
    if (folder == nullptr)
        folder = GetSelectedFolder();
    if (folder == nullptr)
        ShowErrorBoxByIds(this, kError, kSelectFolder);
    return folder;
}

// --- folder commands ---------------------------------------------------------------------------

void CQN_VeskMyLibraryTreeView::AddFolder(CQN_VeskFileEntry* folder)
{
    folder = FolderOrSelection(folder);
    if (folder == nullptr || IsShippedFolder(folder))
        return;
    if (pane_ == LibraryTreePane::Patterns) {
        // the pattern library takes plain folders only
        CQN_VeskSvgAddFolderDialog named(*folder, CQN_VeskSvgAddFolderDialog::Mode::Add);
        if (named.DoModal(CQN_VeskSvgAddFolderDialog::kTemplate, this,
                          CQN_VeskSvgAddFolderDialog::kDialogId) != kIdOk)
            return;
        auto made = std::make_shared<CQN_VeskFileEntryFolder>();
        (void)made->SetPath(named.GetResultPath(), EntryPathFlags::All);
        ShowAddedFolder(*folder, made);
        return;
    }
    CQN_VeskMyLibraryAddFolderDialog dialog(
        folder->path, GetAppOptions(), [](CQN_VeskShortcutWarningDialog& warning) {
            (void)warning.DoModal(CQN_VeskShortcutWarningDialog::kTemplate, GetActiveModalDialog(),
                                  CQN_VeskShortcutWarningDialog::kDialogId);
        });
    if (dialog.DoModal(CQN_VeskMyLibraryAddFolderDialog::kTemplate, this,
                       CQN_VeskMyLibraryAddFolderDialog::kDialogId) != kIdOk)
        return;
    if (!CreateLibraryFolder(dialog)) {
        (void)ShowErrorBoxByIds(this, kError, kCannotCreateFolder);
        return;
    }
    std::shared_ptr<CQN_VeskFileEntryFolder> made;
    if (dialog.IsShortcut()) {
        // the entry stands for the target; deleting it removes only the link
        auto shortcut = std::make_shared<CQN_VeskFileEntryFolderShortcut>();
        (void)shortcut->SetPath(dialog.GetTarget(), EntryPathFlags::All);
        shortcut->name = CQN_WideString::FromUtf8(dialog.GetFolderPath().GetFileName());
        shortcut->title = shortcut->name;
        shortcut->shortcutPath = dialog.GetFolderPath();
        (void)host_.ReadFolderFiles(*shortcut); // its item counts the target's designs
        made = shortcut;
    } else {
        made = std::make_shared<CQN_VeskFileEntryFolder>();
        (void)made->SetPath(dialog.GetFolderPath(), EntryPathFlags::All);
    }
    ShowAddedFolder(*folder, made);
}

void CQN_VeskMyLibraryTreeView::ShowAddedFolder(CQN_VeskFileEntry& parent, const EntryPtr& made)
{
    if (!parent.AddChild(made))
        return;
    TreeItem item = FindItemByEntry(parent);
    (void)InsertFolderItem(*made, item);
    // The whole tree is sorted below its top folders, which keep the
    // library's own order.
    for (int i = 0; i < tree_->GetChildCount(nullptr); ++i)
        (void)tree_->SortChildrenRecursive(tree_->GetChild(nullptr, i));
    expanding_ = true; // the new item is in place: nothing to read again
    (void)tree_->Expand(item, true);
    expanding_ = false;
}

void CQN_VeskMyLibraryTreeView::RenameFolder(CQN_VeskFileEntry* folder)
{
    folder = FolderOrSelection(folder);
    if (folder == nullptr || IsShippedFolder(folder))
        return;
    CQN_VeskSvgAddFolderDialog dialog(*folder, CQN_VeskSvgAddFolderDialog::Mode::Rename);
    if (dialog.DoModal(CQN_VeskSvgAddFolderDialog::kTemplate, this, CQN_VeskSvgAddFolderDialog::kDialogId) !=
        kIdOk)
        return;
    // everything below the folder is read again under its new path; the
    // item then shows the new name with the folder's count
    const CQN_FilePath renamed = folder->path;
    (void)host_.Refresh();
    if (TreeItem item = FindItemByPath(renamed)) {
        if (const CQN_VeskFileEntry* entry = EntryOf(tree_->GetItemParam(item)))
            (void)tree_->SetItemText(item, CQN_VeskControlMyLibraryTree::ItemText(*entry));
        SelectFolderItem(item);
    }
}

void CQN_VeskMyLibraryTreeView::DeleteFolder(CQN_VeskFileEntry* folder)
{
    folder = FolderOrSelection(folder);
    if (folder == nullptr || folder->path.IsEmpty() || !folder->path.Exists())
        return;
    // the library's own folders (its root, favourites, downloads, shipped
    // content) are never deleted from here, whatever state a button is in
    if (!ButtonsInTree(*tree_, folder, pane_).value_or(FolderButtons{}).deleteFolder)
        return;
    CQN_WideString question;
    (void)question.Format(LoadUiString(kDeleteQuestion).View(), folder->name);
    int answer = 0;
    MessageBoxRequest request;
    InitMessageBoxRequest(
        request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning | MessageBoxStyle::SetForeground,
        {}, &answer);
    // the question is already whole: a folder's name is shown as it is
    (void)ShowMessageBoxFormatted(request, LoadUiString(kDeleteCaption), CQN_WideString(u"%s"), question);
    if (answer != static_cast<int>(MessageBoxResult::Yes))
        return;

    CQN_FilePath removed = folder->path;
    if (folder->folderKind == FolderKind::Shortcut)
        if (const auto* shortcut = dynamic_cast<const CQN_VeskFileEntryFolderShortcut*>(folder))
            removed = shortcut->shortcutPath;
    // A pattern folder goes only when it is empty: its patterns may fill
    // shapes of saved projects. Design folders go to the trash whole.
    const bool gone =
        pane_ == LibraryTreePane::Patterns ? removed.RemoveFolder() : removed.MoveToRecycleBin();
    if (!gone) {
        ShowErrorBoxByIds(this, kError, kCannotDelete);
        return;
    }
    // the folder shown may be the deleted one or lie below it
    host_.ForgetFolder(*folder);
    ForgetFoldersBelow(*folder);
    const EntryPtr keep = folder->shared_from_this(); // until its item is gone
    if (TreeItem item = FindItemByEntry(*folder))
        (void)tree_->DeleteItem(item);
    if (folder->parent != nullptr)
        (void)folder->parent->RemoveChild(folder);
    // the tree has moved its selection to another item without telling:
    // the pane and the buttons follow the folder selected now
    OnFolderSelected(GetSelectedFolder());
}

CQN_FileFilterList CQN_VeskMyLibraryTreeView::AddFileFilters() const
{
    CQN_FileFilterList filters;
    if (pane_ == LibraryTreePane::Designs) {
        for (const char16_t* description :
             {u"All Readable Files", u"All Scalable Vector Graphic (*.svg, *.svgz)"}) {
            (void)BeginFileFilterGroup(filters, description);
            (void)AddPendingFilterPattern(filters, u"*.svg");
            (void)AddPendingFilterPattern(filters, u"*.svgz");
            (void)AddPendingFilterPattern(filters, nullptr);
        }
    } else if (pane_ == LibraryTreePane::Patterns) {
        // only the pictures a pattern entry reads: no TIFF
        (void)BeginFileFilterGroup(filters, u"All Readable Files");
        for (const char16_t* pattern : {u"*.jpg", u"*.gif", u"*.bmp", u"*.png"})
            (void)AddPendingFilterPattern(filters, pattern);
        (void)AddPendingFilterPattern(filters, nullptr);
        (void)BeginFileFilterGroup(filters, u"All Images (*.bmp,*.gif,*.jpg,*.png)");
        for (const char16_t* pattern : {u"*.bmp", u"*.gif", u"*.png", u"*.jpg"})
            (void)AddPendingFilterPattern(filters, pattern);
        (void)AddPendingFilterPattern(filters, nullptr);
    } else {
        (void)BeginFileFilterGroup(filters, u"Vardeno Projects (*.vdn6, *.vdn5, *.vdn4)");
        for (const char16_t* pattern : {u"*.vdn6", u"*.vdn5", u"*.vdn4"})
            (void)AddPendingFilterPattern(filters, pattern);
        (void)AddPendingFilterPattern(filters, nullptr);
    }
    return filters;
}

void CQN_VeskMyLibraryTreeView::AddFile(CQN_VeskFileEntry* chosen)
{
    chosen = FolderOrSelection(chosen);
    CQN_VeskFileEntry* folder = chosen != nullptr ? host_.FolderForUserFiles(*chosen) : nullptr;
    if (folder == nullptr)
        return;
    host_.ResetTools();
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Filters | FileRequestFlag::MultipleFiles | FileRequestFlag::Title;
    request->filters = AddFileFilters();
    request->title = LoadUiString(pane_ == LibraryTreePane::Patterns ? kChooseImage : kChooseFile);
    if (pane_ == LibraryTreePane::Patterns) {
        request->flags |= FileRequestFlag::InitialFolder;
        request->initialFolder = PictureChooserFolder(folder->path);
    }
    const std::vector<CQN_FilePath> paths = ChooseFilesToOpen(std::move(request), this);
    if (paths.empty())
        return;
    if (pane_ == LibraryTreePane::Patterns)
        KeepPictureFolder(paths.front());
    const CQN_FilePath into = folder->path; // the entries may be made anew by the refresh
    CopyChosenFiles(paths, *folder);
    if (folder != chosen) // the files went elsewhere: the tree shows where
        if (TreeItem item = FindItemByPath(into))
            SelectFolderItem(item);
}

void CQN_VeskMyLibraryTreeView::CopyChosenFiles(const std::vector<CQN_FilePath>& paths,
                                                CQN_VeskFileEntry& folder)
{
    for (const CQN_FilePath& path : host_.ImportFiles(paths, folder))
        ShowErrorBoxFormatted(this, LoadUiString(kError),
                              CQN_WideString(u"Unable to copy \"%s\" into the folder."), path.GetPathText());
    RefreshTree();
}

void CQN_VeskMyLibraryTreeView::RefreshTree()
{
    const CQN_VeskFileEntry* selected = GetSelectedFolder();
    const CQN_FilePath remembered = selected != nullptr ? selected->path : CQN_FilePath();
    (void)host_.Refresh();
    if (selected == nullptr) {
        // the project pane then shows no folder, with every button off
        if (pane_ == LibraryTreePane::Projects)
            OnFolderSelected(nullptr);
        return;
    }
    if (TreeItem item = FindItemByPath(remembered)) {
        SelectFolderItem(item);
        return;
    }
    CQN_VeskFileEntry* fallback = pane_ == LibraryTreePane::Designs ? host_.GetDefaultFolder() : nullptr;
    TreeItem item = fallback != nullptr ? FindItemByEntry(*fallback) : nullptr;
    if (item != nullptr)
        SelectFolderItem(item);
    else
        OnFolderSelected(nullptr);
}

void CQN_VeskMyLibraryTreeView::DropOnFolder(CQN_VeskFileEntry& folder)
{
    // Only the folders whose files changed count them anew: the ones the
    // entries leave, and the target once it is read again. A folder shown
    // and left before holds no entries until it is shown again, so a count
    // made from it meanwhile would be wrong; its text stands as it was.
    std::vector<std::pair<EntryPtr, CQN_VeskFileEntry*>> from;
    for (const EntryPtr& entry : host_.GetSelection())
        from.emplace_back(entry, entry->parent);
    const MoveResult result =
        MoveEntriesToFolder(host_.GetSelection(), folder, [this](const EntryPtr& entry, bool rebuild) {
            return host_.AddToFavorites(entry, rebuild);
        });
    if (result == MoveResult::NotHere)
        ShowErrorBoxByIds(this, kError, kFileNotHere);
    else if (result == MoveResult::SomeNotMoved)
        ShowErrorBoxByIds(this, kError, kSomeNotMoved);
    const auto refreshText = [this](const CQN_VeskFileEntry& shown) {
        if (TreeItem item = FindItemByEntry(shown))
            (void)tree_->SetItemText(item, CQN_VeskControlMyLibraryTree::ItemText(shown));
    };
    std::vector<const CQN_VeskFileEntry*> left;
    for (const auto& [entry, parent] : from)
        if (parent != nullptr && entry->parent != parent &&
            std::find(left.begin(), left.end(), parent) == left.end())
            left.push_back(parent);
    for (const CQN_VeskFileEntry* old : left)
        refreshText(*old);
    if (TreeItem item = FindItemByEntry(folder)) {
        SelectFolderItem(item);
        refreshText(folder);
    }
}

bool CQN_VeskMyLibraryTreeView::HighlightDropTarget(int screenX, int screenY)
{
    return tree_->SetDropHighlight(tree_->ItemAtScreenPoint(screenX, screenY));
}

bool CQN_VeskMyLibraryTreeView::DropOnItem(int screenX, int screenY)
{
    TreeItem item = tree_->ItemAtScreenPoint(screenX, screenY);
    ClearDropHighlight();
    CQN_VeskFileEntry* folder = item != nullptr ? EntryOf(tree_->GetItemParam(item)) : nullptr;
    if (folder == nullptr)
        return false;
    DropOnFolder(*folder);
    return true;
}

void CQN_VeskMyLibraryTreeView::ClearDropHighlight()
{
    (void)tree_->SetDropHighlight(nullptr);
}

void RegisterLibraryTreeTemplates()
{
    GetDialogTemplates().Register(CQN_VeskMyLibraryTreeView::kDesignTemplate,
                                  &CQN_VeskMyLibraryTreeView::Template);
    GetDialogTemplates().Register(CQN_VeskMyLibraryTreeView::kProjectTemplate,
                                  &CQN_VeskMyLibraryTreeView::Template);
}

void CQN_VeskMyLibraryTreeView::OnFolderExpanding(CQN_VeskFileEntry* folder)
{
    if (folder == nullptr || !folder->IsFolder() || expanding_)
        return;
    switch (folder->folderKind) {
    case FolderKind::Plain:
    case FolderKind::LibraryRoot:
    case FolderKind::AccountLibrary:
        break;
    case FolderKind::Shop:
        if (pane_ != LibraryTreePane::Designs)
            return;
        break;
    default:
        return;
    }
    if (TreeItem item = FindItemByEntry(*folder))
        ReadFolderItems(*folder, item);
}

void CQN_VeskMyLibraryTreeView::ReadFolderItems(CQN_VeskFileEntry& folder, TreeItem item)
{
    expanding_ = true;
    ForgetFoldersBelow(folder); // the folder shown may be one of those read again
    clearing_ = true;
    (void)tree_->DeleteChildren(item);
    clearing_ = false;
    folder.ClearChildren(EntryChildFlags::Folders);
    (void)host_.LoadSubfolders(folder);
    InsertFolderItems(folder, item);
    expanding_ = false;
}

void CQN_VeskMyLibraryTreeView::ForgetFoldersBelow(const CQN_VeskFileEntry& folder)
{
    for (const EntryPtr& child : folder.Children())
        if (child->IsFolder()) {
            host_.ForgetFolder(*child);
            ForgetFoldersBelow(*child);
        }
}

// --- refresh -----------------------------------------------------------------------------------

namespace {

/// Folders whose entries mirror a directory of the disk; a link shows its
/// target's files but is not walked.
bool MirrorsDisk(const CQN_VeskFileEntry& folder)
{
    switch (folder.folderKind) {
    case FolderKind::Plain:
    case FolderKind::LibraryRoot:
    case FolderKind::AccountLibrary:
    case FolderKind::AccountSubfolder:
    case FolderKind::Shop:
    case FolderKind::MyPatterns:
    case FolderKind::Shortcut:
        return folder.IsFolder() && !folder.path.IsEmpty();
    default:
        return false;
    }
}

/// The path a folder is listed under in its parent: a link's own path.
std::string ListedPathOf(const CQN_VeskFileEntry& folder)
{
    if (folder.folderKind == FolderKind::Shortcut)
        if (const auto* shortcut = dynamic_cast<const CQN_VeskFileEntryFolderShortcut*>(&folder))
            return shortcut->shortcutPath.GetPathUtf8();
    return folder.path.GetPathUtf8();
}

} // namespace

void CQN_VeskMyLibraryTreeView::UpdateFolderItems()
{
    for (int i = 0, count = tree_->GetChildCount(nullptr); i < count; ++i) {
        TreeItem item = tree_->GetChild(nullptr, i);
        if (CQN_VeskFileEntry* folder = EntryOf(tree_->GetItemParam(item)))
            UpdateFolderItem(*folder, item);
    }
}

void CQN_VeskMyLibraryTreeView::UpdateFolderItem(CQN_VeskFileEntry& folder, TreeItem item)
{
    if (!MirrorsDisk(folder))
        return;
    (void)host_.ReadFolderFiles(folder);
    // files that came or went change the folder's count
    if (const CQN_WideString text = CQN_VeskControlMyLibraryTree::ItemText(folder);
        tree_->GetItemText(item) != text)
        (void)tree_->SetItemText(item, text);
    if (folder.folderKind == FolderKind::Shortcut)
        return;
    const std::optional<std::vector<CQN_FilePath>> listed = host_.ListSubfolders(folder);
    if (!listed)
        return;
    std::unordered_map<const CQN_VeskFileEntry*, TreeItem> items;
    for (int i = 0, count = tree_->GetChildCount(item); i < count; ++i) {
        TreeItem child = tree_->GetChild(item, i);
        items.emplace(EntryOf(tree_->GetItemParam(child)), child);
    }
    std::unordered_map<std::string, EntryPtr> had;
    for (const EntryPtr& child : folder.Children())
        if (child->IsFolder())
            had.emplace(ListedPathOf(*child), child);
    std::unordered_set<std::string> present;
    for (const CQN_FilePath& path : *listed)
        present.insert(path.GetPathUtf8());

    // folders gone from the disk leave the tree and their parent
    for (auto it = had.begin(); it != had.end();) {
        if (present.count(it->first) != 0) {
            ++it;
            continue;
        }
        if (const auto shown = items.find(it->second.get()); shown != items.end()) {
            clearing_ = true;
            (void)tree_->DeleteItem(shown->second);
            clearing_ = false;
            items.erase(shown);
        }
        (void)folder.RemoveChild(it->second.get());
        it = had.erase(it);
    }
    // the others in the directory's order: those known are brought up to
    // date in turn, new ones are read and take their place among the items
    int index = 0;
    for (const CQN_FilePath& path : *listed) {
        if (const auto known = had.find(path.GetPathUtf8()); known != had.end()) {
            if (const auto shown = items.find(known->second.get()); shown != items.end()) {
                UpdateFolderItem(*known->second, shown->second);
                ++index;
            }
            continue;
        }
        const EntryPtr made = host_.LoadSubfolder(path, folder);
        if (made == nullptr || !folder.AddChild(made))
            continue;
        InsertFolderItems(*made, InsertFolderItem(*made, item, index++));
    }
}

// --- dragging folders --------------------------------------------------------------------------

void CQN_VeskMyLibraryTreeView::BeginDrag(TreeItem item)
{
    dragItem_ = nullptr;
    if (pane_ == LibraryTreePane::Patterns || item == nullptr)
        return;
    const CQN_VeskFileEntry* folder = EntryOf(tree_->GetItemParam(item));
    if (folder == nullptr)
        return;
    dragItem_ = item;
    ShowDragPicture(*folder);
}

void CQN_VeskMyLibraryTreeView::ShowDragPicture(const CQN_VeskFileEntry& folder)
{
    // one line: the folder icon, then the folder's name, black on white
    const std::string name = folder.name.ToUtf8String();
    const std::string face = CQN_ControlDrawn::ThemeFontFace();
    const int pixels = CQN_ControlDrawn::ThemeFontPixels();
    const auto useFont = [&](cairo_t* cr) {
        cairo_select_font_face(cr, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, pixels);
    };
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    useFont(measure);
    cairo_text_extents_t extents{};
    cairo_text_extents(measure, name.c_str(), &extents);
    cairo_font_extents_t line{};
    cairo_font_extents(measure, &line);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    const int width = static_cast<int>(extents.x_advance + 0.5) + 32;
    const int height = std::max(kDragPictureHeight, static_cast<int>(line.ascent + line.descent + 0.5) + 2);
    (void)dragPicture_.Begin(width, height, [&](CQN_DrawingContext& context) {
        context.FillRect({0, 0, width, height}, kWhite);
        (void)CQN_ControlDrawn::DrawIcon(context, kFolderIcon, 0, (height - 16) / 2.0, 16);
        cairo_t* cr = context.GetCairo();
        useFont(cr);
        context.SetColor(kBlack);
        cairo_move_to(cr, kDragNameX, (height + line.ascent - line.descent) / 2.0);
        cairo_show_text(cr, name.c_str());
    });
}

void CQN_VeskMyLibraryTreeView::DragMove(TreeItem item)
{
    if (dragItem_ == nullptr)
        return;
    (void)tree_->SetDropHighlight(item);
    dragPicture_.Follow();
}

void CQN_VeskMyLibraryTreeView::EndDrag(TreeItem item)
{
    TreeItem dragged = dragItem_;
    dragItem_ = nullptr;
    dragPicture_.End();
    (void)tree_->SetDropHighlight(nullptr);
    if (dragged == nullptr || item == nullptr)
        return;
    if (item != dragged)
        MoveFolderItem(dragged, item);
    SelectFolderItem(item);
}

void CQN_VeskMyLibraryTreeView::MoveFolderItem(TreeItem draggedItem, TreeItem targetItem)
{
    CQN_VeskFileEntry* dragged = EntryOf(tree_->GetItemParam(draggedItem));
    CQN_VeskFileEntry* target = EntryOf(tree_->GetItemParam(targetItem));
    if (dragged == nullptr || target == nullptr)
        return;
    // the library's own top folders stay where the library keeps them, and
    // the shipped library's folders neither move nor take others
    const FolderMoveResult result =
        IsTopFolder(*tree_, dragged) || IsShippedFolder(dragged) || IsShippedFolder(target)
            ? FolderMoveResult::Refused
            : MoveFolder(*dragged, *target);
    switch (result) {
    case FolderMoveResult::Refused:
        ShowErrorBoxByIds(this, kError, kFolderNotHere);
        return;
    case FolderMoveResult::AlreadyThere:
        return;
    case FolderMoveResult::Moved:
        break;
    }
    // the folder leaves its old place; the target reads its folders again,
    // the moved one among them
    host_.ShowFolder(nullptr); // the folder shown may be the moved one or below it
    const EntryPtr keep = dragged->shared_from_this();
    (void)tree_->DeleteItem(draggedItem);
    if (dragged->parent != nullptr)
        (void)dragged->parent->RemoveChild(dragged);
    ReadFolderItems(*target, targetItem);
    (void)tree_->SortChildrenRecursive(targetItem);
    expanding_ = true;
    (void)tree_->Expand(targetItem, true);
    expanding_ = false;
}
