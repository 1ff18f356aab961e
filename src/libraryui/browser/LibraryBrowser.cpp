// The library browser window and its design and project views.
#include "libraryui/browser/LibraryBrowser.h"

#include "library/MyLibraryManager.h"
#include "libraryui/browser/NameDialogs.h"
#include "libraryui/browser/TagsDialog.h"
#include "model/font/FontSet.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Menu.h"

namespace {

constexpr int kTagsCommand = 33306;
constexpr int kRenameFileCommand = 33047;
constexpr int kDesignTreeDialog = 2166;
constexpr int kProjectTreeDialog = 2185;
constexpr int kDesignViewDialog = 2181;
constexpr int kProjectViewDialog = 2187;

bool IsTopFolder(const CQN_VeskFileEntry& entry)
{
    return entry.IsFolder() && entry.folderKind != FolderKind::SearchResults &&
           entry.folderKind != FolderKind::Testing;
}

} // namespace

/// The entries of the shown folder, one row each: picking a row, with the
/// mouse or the keys, chooses its entry.
class CQN_VeskMyLibraryViewUI::EntryList : public CQN_ControlTree
{
public:
    explicit EntryList(CQN_VeskMyLibraryViewUI& view) : view_(view) {}
    void OnItemSelected(Item item) override
    {
        if (item != nullptr)
            view_.OnEntryPicked(static_cast<int>(GetItemParam(item)));
    }
    void OnItemActivated(Item item) override { OnItemSelected(item); }
    /// The file menu of the row under the pointer.
    void ShowItemMenu(Item item, int x, int y, int /*flag*/) override
    {
        if (item != nullptr)
            view_.ShowFileMenu(static_cast<int>(GetItemParam(item)), x, y);
    }

private:
    CQN_VeskMyLibraryViewUI& view_;
};

// --- view --------------------------------------------------------------------------------------

CQN_VeskMyLibraryViewUI::CQN_VeskMyLibraryViewUI(LibrarySource source, CQN_VeskMyLibraryManager& manager,
                                                 const CQN_VeskMyLibraryBrowserHost& host)
    : source_(source), manager_(manager), host_(host),
      tree_(*this, source == LibrarySource::Projects ? LibraryTreePane::Projects : LibraryTreePane::Designs),
      entries_(std::make_unique<EntryList>(*this))
{
}

CQN_VeskMyLibraryViewUI::~CQN_VeskMyLibraryViewUI() = default;

Layout CQN_VeskMyLibraryViewUI::Template()
{
    return Row({
        Placeholder(TreeArea).MinSize(200, 320),
        Tree(Entries).MinSize(240, 320).Grow(1).Name("Entries of the folder"),
    });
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
    }
    return {};
}

bool CQN_VeskMyLibraryViewUI::OnInitDialog()
{
    const bool projects = source_ == LibrarySource::Projects;
    if (!tree_.CreatePane(projects ? CQN_VeskMyLibraryTreeView::kProjectTemplate
                                   : CQN_VeskMyLibraryTreeView::kDesignTemplate,
                          *this, TreeArea, projects ? kProjectTreeDialog : kDesignTreeDialog))
        return false;
    Bind(*entries_, Entries);
    BuildTree();
    if (CQN_VeskFileEntry* folder = GetDefaultFolder())
        if (CQN_VeskMyLibraryTreeView::TreeItem item = tree_.FindItemByEntry(*folder))
            tree_.SelectFolderItem(item);
    return true;
}

void CQN_VeskMyLibraryViewUI::OnEntryPicked(int row)
{
    if (filling_ || row < 0 || row >= static_cast<int>(listed_.size()))
        return;
    const EntryPtr entry = listed_[row]; // placing may refill the list
    ChooseEntry(*entry);
}

void CQN_VeskMyLibraryViewUI::ShowFileMenu(int row, int x, int y)
{
    if (row < 0 || row >= static_cast<int>(listed_.size()))
        return;
    const EntryPtr entry = listed_[row];
    CQN_Menu menu;
    (void)menu.CreateSampleMenu();
    if (entry->kind == EntryKind::SvgDesign)
        (void)menu.AppendTextItem(kTagsCommand, CQN_WideString("Tags..."));
    if (!entry->path.IsEmpty() && entry->path.IsRegularFile())
        (void)menu.AppendTextItem(kRenameFileCommand, CQN_WideString("Rename File..."));
    if (menu.GetItemCount() == 0)
        return;
    OnFileCommand(static_cast<int>(menu.TrackPopupAt(x, y, false, this)), entry);
}

void CQN_VeskMyLibraryViewUI::OnFileCommand(int command, const EntryPtr& entry)
{
    if (command == kTagsCommand) {
        CQN_VeskMyLibraryTagsDialog tags(
            [this](const CQN_VeskFileEntry& edited) { return manager_.UpdateIndexEntry(edited); },
            entry.get());
        if (tags.DoModal(CQN_VeskMyLibraryTagsDialog::kTemplate, this,
                         CQN_VeskMyLibraryTagsDialog::kDialogId) == kIdOk)
            ShowFolder(current_);
    } else if (command == kRenameFileCommand) {
        CQN_VeskSvgRenameFileDialog rename(*entry);
        if (rename.DoModal(CQN_VeskSvgRenameFileDialog::kTemplate, this,
                           CQN_VeskSvgRenameFileDialog::kDialogId) == kIdOk)
            ShowFolder(current_); // the folder is read again under the new name
    }
}

void CQN_VeskMyLibraryViewUI::InsertSubfolders(CQN_VeskFileEntry& folder,
                                               CQN_VeskMyLibraryTreeView::TreeItem item)
{
    for (const EntryPtr& child : folder.Children()) {
        if (!child->IsFolder())
            continue;
        CQN_VeskMyLibraryTreeView::TreeItem childItem = tree_.InsertFolderItem(*child, item);
        if (child->folderKind != FolderKind::BuiltInLibrary)
            InsertSubfolders(*child, childItem);
    }
}

void CQN_VeskMyLibraryViewUI::BuildTree()
{
    tree_.ClearTree();
    for (const EntryPtr& top : manager_.GetRoot().Children()) {
        if (!IsTopFolder(*top))
            continue;
        // a shop folder shows only once something was bought
        if (top->folderKind == FolderKind::Shop && top->Children().empty())
            continue;
        InsertSubfolders(*top, tree_.InsertFolderItem(*top, nullptr));
    }
}

void CQN_VeskMyLibraryViewUI::ShowFolder(CQN_VeskFileEntry* folder)
{
    if (current_ != nullptr && current_ != folder && !current_->IsContainer() &&
        current_->folderKind != FolderKind::BuiltInLibrary)
        current_->ClearChildren(EntryChildFlags::Files); // read again when shown again
    current_ = folder;
    filling_ = true;
    (void)entries_->DeleteChildren(nullptr);
    listed_.clear();
    filling_ = false;
    if (folder == nullptr)
        return;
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
    for (const EntryPtr& child : folder->Children()) {
        if (child->IsFolder())
            continue;
        (void)entries_->InsertItem(nullptr, child->title.IsEmpty() ? child->name : child->title,
                                   static_cast<std::intptr_t>(listed_.size()));
        listed_.push_back(child);
    }
}

void CQN_VeskMyLibraryViewUI::ForgetFolder(const CQN_VeskFileEntry& folder)
{
    if (current_ == &folder)
        ShowFolder(nullptr);
}

bool CQN_VeskMyLibraryViewUI::Reload()
{
    ShowFolder(nullptr);
    const bool rebuilt = manager_.RebuildStandardFolders();
    BuildTree();
    return rebuilt;
}

bool CQN_VeskMyLibraryViewUI::CopyFileIntoFolder(const CQN_FilePath& path, CQN_VeskFileEntry& folder)
{
    if (!manager_.Accepts(path.GetExtension()))
        return false;
    CQN_FilePath copy;
    if (!path.CopyTo(folder.path, nullptr, false, &copy))
        return false;
    return manager_.LoadFile(copy) != nullptr; // read and indexed, so searches find it
}

bool CQN_VeskMyLibraryViewUI::AddToFavorites(const EntryPtr& entry, bool /*rebuild*/)
{
    return manager_.AddFavorite(entry);
}

std::vector<EntryPtr> CQN_VeskMyLibraryViewUI::GetSelection()
{
    std::vector<EntryPtr> selected;
    if (CQN_ControlTree::Item item = entries_->GetSelection()) {
        const auto row = static_cast<std::size_t>(entries_->GetItemParam(item));
        if (row < listed_.size())
            selected.push_back(listed_[row]);
    }
    return selected;
}

CQN_VeskFileEntry* CQN_VeskMyLibraryViewUI::GetDefaultFolder()
{
    if (auto* designs = dynamic_cast<CQN_VeskMyLibraryManager_MyLibrary*>(&manager_))
        return designs->GetDefaultFolder();
    return nullptr;
}

void CQN_VeskMyLibraryViewUI::ResetTools()
{
    if (host_.resetTools)
        host_.resetTools();
}

void CQN_VeskMyLibraryViewUI::ChooseEntry(CQN_VeskFileEntry& entry)
{
    if (entry.kind == EntryKind::Project) {
        if (host_.openProject)
            (void)host_.openProject(entry.GetProjectPath());
        return;
    }
    if (source_ != LibrarySource::Designs || !host_.placeDesign)
        return;
    if (const CQN_VeskObject* design = entry.GetDesign(&manager_.GetContentContext()))
        (void)host_.placeDesign(*design);
}

// --- browser -----------------------------------------------------------------------------------

CQN_VeskMyLibraryDialog::CQN_VeskMyLibraryDialog(CQN_VeskMyLibraryManager* designs,
                                                 CQN_VeskMyLibraryManager* projects,
                                                 CQN_VeskMyLibraryBrowserHost host)
    : host_(std::move(host))
{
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
    return Window("Library", Tabs(TabBar, {}).Grow(1)).Resizable();
}

bool CQN_VeskMyLibraryDialog::OnInitDialog()
{
    Bind(tabs_, TabBar);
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
    return true;
}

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
    return index >= 0 && index < static_cast<int>(order_.size()) ? order_[index] : nullptr;
}

bool CQN_VeskMyLibraryDialog::SelectView(int index)
{
    if (index < 0 || index >= static_cast<int>(order_.size()))
        return false;
    return tabs_.SelectTab(index);
}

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

/// The fonts of the filter, one row each: picking a row applies its font.
class CQN_VeskMyLibraryView_Fonts::FontRows : public CQN_ControlTree
{
public:
    explicit FontRows(CQN_VeskMyLibraryView_Fonts& view) : view_(view) {}
    void OnItemSelected(Item item) override
    {
        if (item != nullptr)
            view_.OnFontPicked(static_cast<int>(GetItemParam(item)));
    }

private:
    CQN_VeskMyLibraryView_Fonts& view_;
};

CQN_VeskMyLibraryView_Fonts::CQN_VeskMyLibraryView_Fonts(const CQN_VeskMyLibraryBrowserHost& host)
    : host_(host), rows_(std::make_unique<FontRows>(*this))
{
}

CQN_VeskMyLibraryView_Fonts::~CQN_VeskMyLibraryView_Fonts() = default;

Layout CQN_VeskMyLibraryView_Fonts::Template()
{
    return Column({
        Row({DropDown(Filter).Name("Fonts to list"), Button(Favourites, "")
                                                         .Fixed()
                                                         .Tip("Add to Favorites or remove from them")
                                                         .Name("Favorite font")}),
        Tree(Fonts).MinSize(240, 320).Grow(1).Name("Fonts"),
    });
}

bool CQN_VeskMyLibraryView_Fonts::OnInitDialog()
{
    Bind(filterList_, Filter);
    Bind(favourites_, Favourites);
    (void)favourites_.SetIconById(kAddFavouriteIcon);
    (void)filterList_.ResetContent();
    for (const char* text : {"All", "Favorites", "This Project"})
        (void)filterList_.AddString(CQN_WideString(text));
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter)
        (void)filterList_.AddString(CQN_WideString(std::u16string(1, letter)));
    (void)filterList_.SetCurSel(0);
    Bind(*rows_, Fonts);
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
    if (const FontRecord* font = PickedFont(); font != nullptr && host_.fonts != nullptr) {
        if (filter_ == FilterCode::Favourites) {
            (void)host_.fonts->RemoveFavoriteFont(font);
            Reload();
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
        filter_ = static_cast<FilterCode>(index);
        (void)favourites_.SetIconById(filter_ == FilterCode::Favourites ? kRemoveFavouriteIcon
                                                                        : kAddFavouriteIcon);
        Reload();
        return;
    }
    if (filter_ != FilterCode::All) {
        filter_ = FilterCode::All;
        (void)favourites_.SetIconById(kAddFavouriteIcon);
        Reload();
    }
    // the first font whose name begins with the letter comes into view,
    // marked but not applied
    const char16_t letter = static_cast<char16_t>(u'A' + (index - kFirstLetter));
    for (const FontRecord* font : listed_)
        if (!font->GetFaceName().IsEmpty() && font->GetFaceName().View().front() == letter) {
            (void)SelectFontInList(font);
            break;
        }
}

void CQN_VeskMyLibraryView_Fonts::Reload()
{
    applySuppressed_ = true;
    (void)rows_->DeleteChildren(nullptr);
    listed_.clear();
    if (host_.fonts != nullptr) {
        const FontRecordList& fonts = filter_ == FilterCode::Favourites    ? host_.fonts->Favorites()
                                      : filter_ == FilterCode::ThisProject ? host_.fonts->DocumentFonts()
                                                                           : host_.fonts->Installed();
        for (const auto& font : fonts) {
            (void)rows_->InsertItem(nullptr, font->GetFaceName(), static_cast<std::intptr_t>(listed_.size()));
            listed_.push_back(font.get());
        }
    }
    applySuppressed_ = false;
}

void CQN_VeskMyLibraryView_Fonts::OnFontPicked(int row)
{
    if (applySuppressed_ || row < 0 || row >= static_cast<int>(listed_.size()) || !host_.applyFont)
        return;
    host_.applyFont(*listed_[row], row);
}

const FontRecord* CQN_VeskMyLibraryView_Fonts::PickedFont() const
{
    CQN_ControlTree::Item item = rows_->GetSelection();
    if (item == nullptr)
        return nullptr;
    const auto row = static_cast<std::size_t>(rows_->GetItemParam(item));
    return row < listed_.size() ? listed_[row] : nullptr;
}

bool CQN_VeskMyLibraryView_Fonts::SelectFontInList(const FontRecord* font)
{
    for (std::size_t row = 0; row < listed_.size(); ++row)
        if (listed_[row] == font) {
            applySuppressed_ = true;
            (void)rows_->SelectItem(rows_->GetChild(nullptr, static_cast<int>(row)));
            applySuppressed_ = false;
            return true;
        }
    return false;
}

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
