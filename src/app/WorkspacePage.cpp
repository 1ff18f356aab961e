// The Page menu and the open-document list: adding, deleting, duplicating
// and reordering pages, a new project from a page, choosing the current
// page or document, and the menu bar's items that list them.
#include "app/WorkspaceUI.h"


#include "app/WorkspaceBars.h"
#include "canvas/ControlMatUI.h"
#include "cutters/CutterList.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "document/Document.h"
#include "document/autosave/Autosave.h"
#include "document/mat/MatSizes.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/files/AtomicFileWriter.h"
#include "generators/templates/TemplateDataSourceUtils.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "options/InstallConfig.h"
#include "panels/bars/TabBars.h"
#include "ui/core/MenuBar.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

namespace {

/// The submenu of the bar that holds the command, or null.
CQN_MenuItemSpec* FindMenuHolding(std::vector<CQN_MenuItemSpec>& items, int command)
{
    for (CQN_MenuItemSpec& item : items) {
        for (const CQN_MenuItemSpec& child : item.submenu)
            if (child.command == command && child.submenu.empty())
                return &item;
        if (CQN_MenuItemSpec* found = FindMenuHolding(item.submenu, command))
            return found;
    }
    return nullptr;
}

void WriteAutosave(CQN_VeskDocument& document)
{
    if (CQN_VeskAutosave* autosave = document.GetAutosave())
        (void)autosave->WriteSnapshot();
}

/// The items the program does not show, though their commands still reach
/// their operations: features of other installations, and what another
/// window offers instead.
constexpr int kHiddenItems[] = {
    // Effects: items without an operation of their own
    33328 /* Weeding */,
    33419 /* Tiling */,
    33652 /* Folding Card */,
    // Cutter: print and cut, the laser's and the origin's set-up and the mat
    // commands are left out for every cutter (Ctrl+L and Ctrl+Shift+L still
    // load and unload the mat)
    Id(Command::ShowPrintAndCut),
    Id(Command::ShowLaserCutPreview),
    Id(Command::ShowLaserCalibration),
    Id(Command::ShowOriginCalibration),
    Id(Command::LoadMat),
    Id(Command::UnloadMat),
    33299,
    33247,
    32942,
    // Window, Help
    Id(Command::ShowLibrary),
    Id(Command::OpenForumPage),
    Id(Command::OpenTutorialsPage),
    33326 /* Install Driver... */,
    Id(Command::CheckForUpdates),
    33683 /* Install Auto-Import Plugins */,
};

/// Submenus left out whole, named by a command they hold.
constexpr int kHiddenSubmenus[] = {Id(Command::GetShapes) /* Share and Get Shapes */};

/// The editions that leave out FCM Batch Convert.
bool EditionHidesBatchConvert()
{
    const Edition edition = GetInstallConfig().edition;
    return edition == Edition::Dorsk || edition == Edition::Tavisk || edition == Edition::Kaspel ||
           edition == Edition::Vimmer;
}

bool IsHidden(const CQN_MenuItemSpec& item)
{
    if (item.submenu.empty() && item.command == Id(Command::FcmBatchConvert))
        return EditionHidesBatchConvert();
    if (item.submenu.empty())
        return std::find(std::begin(kHiddenItems), std::end(kHiddenItems), item.command) != std::end(kHiddenItems);
    for (const CQN_MenuItemSpec& child : item.submenu)
        if (std::find(std::begin(kHiddenSubmenus), std::end(kHiddenSubmenus), child.command) !=
            std::end(kHiddenSubmenus))
            return true;
    return false;
}

/// Takes the hidden items out, then separators left doubled or at an end.
void RemoveHiddenItems(std::vector<CQN_MenuItemSpec>& items)
{
    std::erase_if(items, IsHidden);
    for (CQN_MenuItemSpec& item : items)
        RemoveHiddenItems(item.submenu);
    std::vector<CQN_MenuItemSpec> kept;
    for (CQN_MenuItemSpec& item : items) {
        if (item.separator && (kept.empty() || kept.back().separator))
            continue;
        kept.push_back(std::move(item));
    }
    while (!kept.empty() && kept.back().separator)
        kept.pop_back();
    items = std::move(kept);
}

/// A named mat size as Cutter > Mat Size shows it, W x H as the custom mat
/// size dialog reads it (the stored height first); an entry of another unit
/// repeats the text before it.
std::string MatSizeItemText(const CQN_VeskMatSizeEntry& entry, const std::string& before)
{
    const double w = entry.height / 1000.0, h = entry.width / 1000.0;
    const std::string name = entry.name.ToUtf8String();
    switch (entry.unit) {
    case MatSizeUnit::Inch: return fmt::format("{} ({:.2f} x {:.2f}\")", name, w, h);
    case MatSizeUnit::Centimetre: return fmt::format("{} ({:.2f} x {:.2f} cm)", name, w * 2.54, h * 2.54);
    case MatSizeUnit::Millimetre: return fmt::format("{} ({:.2f} x {:.2f} mm)", name, w * 25.4, h * 25.4);
    }
    return before;
}

/// Cutter > Mat Size of the edition with fixed mats of its own: the mats of
/// the current cutter (one each for the first two models of its brand, both
/// otherwise) take the place of the standard sizes.
void SetBundleMatSizes(std::vector<CQN_MenuItemSpec>& items)
{
    if (GetInstallConfig().edition != Edition::Tavisk)
        return;
    using C = Command;
    constexpr int kStandard[] = {Id(C::MatSize12x6),  Id(C::MatSize12x12),  Id(C::MatSize12x24),
                                 Id(C::MatSize24x24), Id(C::MatSizeLetter), Id(C::MatSizeA3),
                                 Id(C::MatSizeA4),    Id(C::MatSize10x8),   Id(C::MatSize10_5x7_5)};
    std::erase_if(items, [&kStandard](const CQN_MenuItemSpec& item) {
        return item.submenu.empty() &&
               std::find(std::begin(kStandard), std::end(kStandard), item.command) != std::end(kStandard);
    });
    constexpr std::uint32_t kEditionBrand = 71;
    const CQN_VeskCutter* cutter = GetCurrentCutter();
    const int model =
        cutter != nullptr && cutter->GetBrandId() == kEditionBrand ? cutter->GetModelIndex() : -1;
    std::vector<CQN_MenuItemSpec> bundle;
    if (model != 1)
        bundle.push_back(MenuItem(Id(C::MatSize10x8), "8\"x10\""));
    if (model != 0)
        bundle.push_back(MenuItem(Id(C::MatSize10_5x7_5), "7.5\"x10.5\""));
    items.insert(items.begin(), bundle.begin(), bundle.end());
}

} // namespace

// --- the menu bar's lists ---------------------------------------------------------------------

std::vector<CQN_MenuItemSpec> CQN_VeskWorkspaceUI::BuildMenuBar() const
{
    std::vector<CQN_MenuItemSpec> bar;
    for (std::size_t i = 0; i < MainMenus().size(); ++i)
        bar.push_back(BuildMenu(i));
    return bar;
}

CQN_MenuItemSpec CQN_VeskWorkspaceUI::BuildMenu(std::size_t index) const
{
    // The lists below go into whichever menu holds their place; a menu
    // without it is left as it is.
    std::vector<CQN_MenuItemSpec> bar(1);
    bar[0].text = UiText(MainMenus()[index].title);
    bar[0].submenu = MainMenus()[index].items();
    RemoveHiddenItems(bar[0].submenu);
    const CQN_VeskDocument* document = GetCurrentDocument();
    // Page: one item per page of the current document.
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::AddPage)); menu != nullptr && document != nullptr) {
        menu->submenu.push_back(MenuSeparator());
        for (std::size_t i = 0; i < document->PageCount(); ++i)
            menu->submenu.push_back(MenuItem(kFirstPageCommand + static_cast<int>(i),
                                             UiText(document->GetPage(i)->name.ToUtf8String())));
    }
    // Text: the Font menu first.
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::ShowFontPreview)); menu != nullptr) {
        CQN_MenuItemSpec font = MenuItem(0, "Font");
        font.items = RebuildFontMenu();
        menu->submenu.insert(menu->submenu.begin(), font);
    }
    // Window: one item per open project, after the last separator.
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::ShowProjectInfo));
        menu != nullptr && documents_.Count() > 0) {
        menu->submenu.push_back(MenuSeparator());
        for (std::size_t i = 0; i < documents_.Count(); ++i)
            menu->submenu.push_back(MenuItem(kFirstDocumentCommand + static_cast<int>(i),
                                             UiText(documents_.Documents()[i]->title.ToUtf8String())));
    }
    AddWorkspaceMenuItems(bar);
    // Cutter > Mat Size: the edition's mats, then the named sizes of the
    // active set before Custom....
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::MatSizeCustom)); menu != nullptr) {
        SetBundleMatSizes(menu->submenu);
        if (const CQN_VeskMatSizeSet* set = GetActiveMatSizeSet()) {
            std::vector<CQN_MenuItemSpec> named;
            std::string text;
            for (std::size_t i = 0; i < set->entries.size() && i < kDynamicRangeSize; ++i) {
                const CQN_VeskMatSizeEntry& entry = *set->entries[i];
                text = MatSizeItemText(entry, text);
                named.push_back(MenuItem(kFirstSavedMatSizeCommand + static_cast<int>(i), UiText(text)));
            }
            menu->submenu.insert(menu->submenu.end() - 1, named.begin(), named.end());
        }
    }
    // Cutter > My Cutter: the user's cutters after Manage Cutters....
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::ManageCutters)); menu != nullptr)
        if (const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList))
            for (std::size_t i = 0; i < mine->Brands().size() && i < kDynamicRangeSize; ++i)
                menu->submenu.push_back(MenuItem(kFirstCutterCommand + static_cast<int>(i),
                                                 UiText(CutterDisplayName(*mine->Brands()[i]).ToUtf8String())));
    // Cutter: the commands of the current cutter at its end.
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::CutWithCutter));
        menu != nullptr && !cutterMenuOffers_.empty())
        for (const auto& [command, text] : cutterMenuOffers_)
            menu->submenu.push_back(MenuItem(command, UiText(text.ToUtf8String())));
    // File > Recent Projects: the newest first.
    if (CQN_MenuItemSpec* menu = FindMenuHolding(bar, Id(Command::RecentProjects));
        menu != nullptr && !recentItems_.items.empty()) {
        menu->submenu.clear();
        for (const auto& [command, text] : recentItems_.items)
            menu->submenu.push_back(MenuItem(static_cast<int>(command), UiText(text.ToUtf8String())));
    }
    return std::move(bar[0]);
}

void CQN_VeskWorkspaceUI::RebuildMenuBar()
{
    std::vector<CQN_MenuBarMenu> menus;
    for (std::size_t i = 0; i < MainMenus().size(); ++i)
        menus.push_back({MainMenus()[i].title, [this, i] { return BuildMenu(i).submenu; }});
    (void)SetDialogMenuBar(*this, std::move(menus), [this](CQN_MenuItemSpec& item) {
        if (item.heading) {
            item.disabled = !IsSubmenuEnabled(item.barMenu);
            return;
        }
        item.text = UiText(CommandText(item.command, item.text.Resolve()).ToUtf8String());
        item.disabled = !IsCommandEnabled(item.command);
        // Text > Convert Text to Outlines runs Object to Path, for texts only.
        if (item.command == Id(Command::ObjectToPath) && item.barMenu < MainMenus().size() &&
            std::string_view(MainMenus()[item.barMenu].title) == "&Text")
            item.disabled = !IsCommandEnabled(Id(Command::SplitTextAll));
        item.checked = IsCommandChecked(item.command);
    });
}

void CQN_VeskWorkspaceUI::OfferCutterMenuCommand(int commandId, const CQN_WideString& text, bool offered)
{
    const auto it = std::find_if(cutterMenuOffers_.begin(), cutterMenuOffers_.end(),
                                 [commandId](const auto& offer) { return offer.first == commandId; });
    const bool listed = it != cutterMenuOffers_.end();
    if (offered == listed && (!listed || it->second.View() == text.View()))
        return;
    if (listed)
        cutterMenuOffers_.erase(it);
    if (offered)
        cutterMenuOffers_.emplace_back(commandId, text);
    if (HasWindow())
        RebuildMenuBar();
}

void CQN_VeskWorkspaceUI::UpdatePageMenu() { RebuildMenuBar(); }

void CQN_VeskWorkspaceUI::RebuildWindowMenu() { RebuildMenuBar(); }

// --- recent projects --------------------------------------------------------------------------

static_assert(kFirstRecentCommand == CQN_RecentFileMenu::kBaseCommand,
              "the menu's commands are the recent menu's");

bool CQN_VeskWorkspaceUI::AddRecentProject(const CQN_FilePath& path)
{
    if (path.IsEmpty() || !recentMenu_.list.Add(path))
        return false;
    // The options' list keeps the newest last; its file follows at once so
    // that another start sees the entry even after a crash.
    CQN_VeskAppOptions& options = GetAppOptions();
    options.recentProjects.Assign(recentMenu_.list);
    if (!options.recentProjectsFile.IsEmpty()) {
        (void)WriteRecentProjects(options.recentProjects, options.recentProjectsFile);
        recentMenu_.list.Assign(options.recentProjects); // with what another instance opened meanwhile
    }
    (void)recentMenu_.Rebuild();
    SetTitle(WindowTitle());
    RebuildMenuBar();
    return true;
}

void CQN_VeskWorkspaceUI::LoadRecentProjects()
{
    CQN_VeskAppOptions& options = GetAppOptions();
    if (!options.recentProjectsFile.IsEmpty()) {
        CQN_RecentFileList read;
        read.limit = options.recentProjects.limit; // the file holds the entries, not the maximum
        if (ReadRecentProjects(read, options.recentProjectsFile))
            options.recentProjects = read;
    }
    recentMenu_.list.Assign(options.recentProjects);
    (void)recentMenu_.Rebuild();
    // Saves that were killed part way left their temporary files beside
    // these projects; those whose writer is gone are removed.
    for (const CQN_FilePath& project : options.recentProjects.Entries())
        if (project.GetStorageKind() == StorageKind::Local && !project.IsEmpty())
            (void)CQN_AtomicFileWriter::RemoveStaleTemporaries(project.GetPathUtf8());
}

bool CQN_VeskWorkspaceUI::ReloadRecentProjects()
{
    LoadRecentProjects();
    RebuildMenuBar();
    if (welcome_ != nullptr)
        welcome_->ReloadRecentProjects();
    return true;
}

void CQN_VeskWorkspaceUI::ClearRecentProjects()
{
    recentMenu_.list.Clear();
    (void)recentMenu_.Rebuild();
    CQN_VeskAppOptions& options = GetAppOptions();
    options.recentProjects.Assign(recentMenu_.list);
    if (!options.recentProjectsFile.IsEmpty() && !WriteRecentProjects(options.recentProjects, options.recentProjectsFile))
        ShowError(CQN_WideString(u"Unable to write the list of recent projects.\n") +
                  options.recentProjectsFile.GetPathText());
    RebuildMenuBar();
}

bool CQN_VeskWorkspaceUI::OpenRecentProject(std::size_t index)
{
    if (index >= recentMenu_.list.Count())
        return false;
    const CQN_FilePath path = recentMenu_.list.Entries()[index];
    if (!path.Exists()) {
        ShowError(CQN_WideString(u"The project file no longer exists.\n") + path.GetPathText());
        ForgetRecentProject(path);
        return false;
    }
    return OpenPath(path);
}

void CQN_VeskWorkspaceUI::ForgetRecentProject(const CQN_FilePath& path)
{
    const auto& entries = recentMenu_.list.Entries();
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const CQN_FilePath& entry) { return entry.GetPathText() == path.GetPathText(); });
    if (at == entries.end())
        return;
    const auto index = static_cast<std::size_t>(at - entries.begin());
    CQN_VeskAppOptions& options = GetAppOptions();
    // The file follows, so that the next start does not offer it again.
    const auto command = recentMenu_.baseCommand + static_cast<std::uint32_t>(index);
    if (!recentMenu_.RemoveForCommand(command, options.recentProjects, options.recentProjectsFile)) {
        // Beyond the menu's entries (the welcome screen shows them all),
        // which the file does not hold.
        (void)recentMenu_.list.RemoveAt(index);
        options.recentProjects.Assign(recentMenu_.list);
    }
    RebuildMenuBar();
    if (welcome_ != nullptr)
        welcome_->ReloadRecentProjects();
}

void CQN_VeskWorkspaceUI::RemoveMissingRecentProjects()
{
    const std::size_t before = recentMenu_.list.Count();
    recentMenu_.list.RemoveMissing();
    if (recentMenu_.list.Count() == before)
        return;
    (void)recentMenu_.Rebuild();
    RebuildMenuBar();
}

// --- documents ----------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::SelectDocument(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= documents_.Count())
        return false;
    CQN_VeskDocument* document = documents_.Documents()[static_cast<std::size_t>(index)].get();
    if (document == documents_.GetCurrent())
        return true;
    // A tool's open edit belongs to the document it began in.
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit();
    documents_.SetCurrent(document);
    ShowCurrentDocument(ShowDocumentRestoreView);
    return true;
}

bool CQN_VeskWorkspaceUI::MoveDocument(int from, int to)
{
    const bool moved = documents_.MoveDocument(from, to);
    if (moved)
        RebuildWindowMenu();
    return moved;
}

// --- pages ----------------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::SelectPage(int index)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    CQN_VeskPage* before = document->GetCurrentPage();
    if (index >= 0 && static_cast<std::size_t>(index) < document->PageCount()) {
        CQN_VeskPage* chosen = document->GetPage(static_cast<std::size_t>(index));
        // A tool's open edit belongs to the page it began on.
        if (chosen != before && canvas_ != nullptr)
            canvas_->FinishToolEdit();
        document->SetCurrentPage(chosen);
    }
    if (document->GetCurrentPage() != before && before != nullptr)
        before->text_caret_shown = false;
    // The sections show the selection of the page now current, also when
    // the index chose none.
    RefreshPropertySections();
    RefreshCanvas(1);
    RefreshLayers();
    UpdatePageMenu();
    ShowStatus();
    return true;
}

bool CQN_VeskWorkspaceUI::MovePage(int from, int to)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !document->MovePage(from, to))
        return false;
    WriteAutosave(*document);
    MarkChangedWithoutUndo();
    UpdatePageMenu(); // the list shows the new order at once
    return true;
}

bool CQN_VeskWorkspaceUI::AddPage()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr)
        return false;
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit(); // the new page becomes current
    if (pageDialog_)
        return pageDialog_(*this, nullptr); // the dialog adds the page with its own step
    // Without the page dialog the new page comes at once, as one step.
    ChangeCounter = 0;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString("Add Page"), 1);
    (void)action->SaveUndoState(0);
    if (document->AddNewPage(action.get()) == nullptr)
        return false;
    BumpDocumentChangeCounter();
    action->FinishItems();
    (void)action->SaveRedoState(0);
    CommitUndoAction(std::move(action));
    WriteAutosave(*document);
    RefreshCanvas(1);
    RefreshLayers();
    UpdatePageMenu();
    return true;
}

bool CQN_VeskWorkspaceUI::ShowPageProperties()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !pageDialog_)
        return false;
    const bool changed = pageDialog_(*this, document->GetCurrentPage());
    UpdatePageMenu();
    return changed;
}

bool CQN_VeskWorkspaceUI::DeletePage()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning, {}, nullptr);
    request.completion = [this](int answer) { OnDeletePageAnswer(answer); };
    CQN_WideString text;
    text.Format(u"Are you sure you want to delete the page \"%s\"?", page->name);
    ShowMessageBox(request, CQN_WideString("Delete Page"), text);
    return true;
}

bool CQN_VeskWorkspaceUI::OnDeletePageAnswer(int answer)
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (answer != kIdYes || page == nullptr)
        return false;
    // A text being typed on the page is finished while its page still stands.
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit();
    ChangeCounter = 0;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString("Delete Page"), 1);
    (void)action->SaveUndoState(0);
    page->text_caret_shown = false;
    const bool deleted = document->DeletePage(page, action.get());
    if (deleted)
        BumpDocumentChangeCounter();
    RefreshCanvas();
    RefreshLayers();
    if (ChangeCounter != 0 && deleted) {
        action->FinishItems();
        (void)action->SaveRedoState(0);
        CommitUndoAction(std::move(action));
        WriteAutosave(*document);
    }
    UpdatePageMenu();
    return deleted;
}

bool CQN_VeskWorkspaceUI::MakeDataSourcePages()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (document == nullptr || !CQN_VeskTemplateDataSourceUtils().MakePages(*document))
        return false;
    MarkChangedWithoutUndo();
    UpdatePageMenu();
    RefreshCanvas(1);
    if (panelHost_ != nullptr)
        panelHost_->RepaintPageBar();
    RefreshLayers();
    ShowStatus();
    return true;
}

bool CQN_VeskWorkspaceUI::DuplicatePage()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    if (canvas_ != nullptr)
        canvas_->FinishToolEdit(); // the copy takes the finished edit and becomes current
    std::unique_ptr<CQN_VeskPage> copy = page->Clone();
    if (copy == nullptr)
        return false;
    CQN_WideString name = page->name;
    name += CQN_WideString(" (Copy)");
    copy->SetName(name);
    CQN_VeskPage* added = document->AppendPage(std::move(copy));
    document->SetCurrentPage(added);
    MarkChangedWithoutUndo();
    RefreshPropertySections(); // the copy comes with nothing selected
    UpdatePageMenu();          // the new page is listed at once
    return true;
}

bool CQN_VeskWorkspaceUI::MakeProjectFromPage()
{
    CQN_VeskDocument* source = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    auto document = MakeDocument();
    document->DeleteAllPages();
    std::unique_ptr<CQN_VeskPage> copy = page->Clone();
    if (copy == nullptr)
        return false;
    // The page belongs to the new project and takes an id of its own there.
    copy->document = document.get();
    copy->id = document->next_page_id++;
    copy->SetName(page->name);
    (void)document->SetMatSize(source->mat_wu, source->mat_hu);
    document->orientation = source->orientation;
    document->cut_left = source->cut_left;
    document->cut_right = source->cut_right;
    document->cut_top = source->cut_top;
    document->cut_bottom = source->cut_bottom;
    document->device_type = source->device_type;
    CQN_VeskPage* added = document->AppendPage(std::move(copy));
    document->SetCurrentPage(added);
    if (source->zoom > 0.01 && source->zoom < 100)
        document->zoom = source->zoom;
    CQN_WideString title;
    documents_.NextUntitledName(title);
    document->title = title;
    // The new project joins the list; the current one stays current.
    (void)documents_.AddDocument(std::move(document), AddDocumentKeepCurrent);
    RebuildWindowMenu();
    if (bars_ != nullptr)
        (void)bars_->GetProjectBar().Invalidate(); // its tab shows at once
    return true;
}
