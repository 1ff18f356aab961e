// The main window's library: its managers and accounts, and the window's
// operations that reach into them (design packages, library drops, index
// upkeep, synchronising purchases, order files).
#include "app/WorkspaceLibrary.h"

#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/files/AppFolders.h"
#include "foundation/log/DebugLog.h"
#include "foundation/prefs/PrefsManager.h"
#include "foundation/system/Connectivity.h"
#include "library/DigiFile.h"
#include "libraryui/AccountDialogs.h"
#include "libraryui/LibraryDialogs.h"
#include "libraryui/StoreDialog.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "libraryui/patterns/PatternFillDialog.h"
#include "model/font/FontSet.h"
#include "model/object/Object.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "panels/dialogs/PenColorDialog.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"

#include <fmt/format.h>

#include <string_view>

// Sets up two online accounts with their download queues, opens the library managers in separate
// start-up steps, and serves the window's operations that work on them. The database list comes
// first: the pattern and library steps return false while its pointer is null, and the monograms
// alone can do without it. The window reaches all of this through GetLibrary(), which builds it on
// first use. Dropped entries and design packages end in AddObject(), while a sync check gathers
// ids from the indexes and hands them to the first account's session.
CQN_VeskWorkspaceLibrary::CQN_VeskWorkspaceLibrary(CQN_VeskAppOptions& options, const CQN_AppFolders& folders)
    : folders_(folders)
{
    {
        // The inner block ends the preferences object's life as soon as the key is read, so it is
        // not held while the accounts are built.
        CQN_PrefsManager prefs;
        content_.key = LoadContentKey(prefs);
    }
    for (int number = 0; number < 2; ++number) {
        accounts_[number] = std::make_unique<CQN_VeskOnlineAccount>(number, options);
        accounts_[number]->GetSession().SetBaseAddress(ProcessNetworkAddresses().designStore);
        // No manager exists yet at this point, so the queue gets a callback that looks one up when
        // a download needs it. The callback captures this, so the library must stay at its address
        // for as long as the queue lives.
        downloads_[number] = std::make_unique<CQN_VeskDownloadManager>(
            *accounts_[number], [](std::function<void()> work) { PostToInterfaceThread(std::move(work)); },
            [this](std::uint32_t kind) { return ManagerForDownload(kind); });
    }
    // A plain pointer into accounts_, which keeps the ownership. Replacing the first account later
    // would leave the context pointing at a destroyed object.
    content_.account = accounts_[0].get();
}

// The body runs while every field is still alive, so a queue that is finishing here can still call
// ManagerForDownload() and use its account. It also keeps this order independent of how the fields
// are declared.
CQN_VeskWorkspaceLibrary::~CQN_VeskWorkspaceLibrary()
{
    // The queues end their runs before the libraries they file into go.
    for (auto& downloads : downloads_)
        downloads.reset();
}

// The list belongs to the process, so one that already exists is reused and databases_ does not
// own it. The pointer is set before the data folder is checked, so it can be non-null after a
// false result. The later steps test the pointer, not whether the indexes opened.
bool CQN_VeskWorkspaceLibrary::OpenDatabaseList()
{
    databases_ = GetLibraryDatabaseList();
    if (databases_ == nullptr)
        databases_ = CreateLibraryDatabaseList();
    const CQN_FilePath& data = folders_.Get(AppFolder::Data);
    if (data.IsEmpty() || !data.CreateFolder())
        return false;
    return databases_->OpenAll(data);
}

bool CQN_VeskWorkspaceLibrary::OpenPatterns()
{
    if (databases_ == nullptr)
        return false;
    // The manager is made once and kept, so pointers taken from Patterns() stay valid when this
    // runs again. Open() itself runs on each call.
    if (patterns_ == nullptr)
        patterns_ = std::make_unique<CQN_VeskMyLibraryManager_Patterns>(folders_, *databases_, content_);
    return patterns_->Open();
}

bool CQN_VeskWorkspaceLibrary::OpenMonograms()
{
    // Both monogram managers are made together, so the frames stand for the pair. Later calls
    // return here, which means the index list chosen on the first call stays in use even if the
    // databases are opened afterwards.
    if (monogramFrames_ != nullptr)
        return true;
    // Without the library's databases (not opened at start-up) the monogram
    // libraries still show the monogram files, unindexed and without
    // favourites.
    if (databases_ == nullptr)
        unopenedIndexes_ = std::make_unique<LibraryDatabaseList>();
    // The monogram managers are built on a reference to this list. unopenedIndexes_ is declared
    // ahead of them in the class and is therefore destroyed after them; keep that order.
    LibraryDatabaseList& indexes = databases_ != nullptr ? *databases_ : *unopenedIndexes_;
    monogramFrames_ = std::make_unique<CQN_VeskMyLibraryManager_MonogramFrame>(folders_, indexes, content_);
    monogramTexts_ = std::make_unique<CQN_VeskMyLibraryManager_MonogramText>(folders_, indexes, content_);
    // When the indexed opening fails, the files are loaded directly. That result is dropped
    // because the method reports true either way, so a true result does not prove that any
    // monogram was found.
    if (!monogramFrames_->Open())
        (void)monogramFrames_->LoadLibrary();
    monogramFrames_->EnsureFreeTempRecord();
    if (!monogramTexts_->Open())
        (void)monogramTexts_->LoadLibrary();
    monogramTexts_->EnsureFreeTempRecord();
    return true;
}

bool CQN_VeskWorkspaceLibrary::OpenLibraries(const std::function<void(const char*)>& step)
{
    if (databases_ == nullptr)
        return false;
    // One pointer stands for all four managers, since they are only ever made together. A second
    // call keeps the objects and opens them again.
    if (mats_ == nullptr) {
        mats_ = std::make_unique<CQN_VeskMyLibraryManager_Canvas>(folders_, *databases_, content_);
        designs_ = std::make_unique<CQN_VeskMyLibraryManager_MyLibrary>(folders_, *databases_, content_);
        projects_ = std::make_unique<CQN_VeskMyLibraryManager_Projects>(folders_, *databases_, content_);
        fonts_ = std::make_unique<CQN_VeskMyLibraryManager_Fonts>(folders_, *databases_, content_);
    }
    // The order here is the opening order. The mat templates carry no label, so they open without
    // a call to step, and a callback can rely on getting a non-null text.
    const std::pair<CQN_VeskMyLibraryManager*, const char*> steps[] = {{mats_.get(), nullptr},
                                                                       {designs_.get(), "Library"},
                                                                       {projects_.get(), "Projects"},
                                                                       {fonts_.get(), "Fonts"}};
    bool all = true;
    for (const auto& [manager, label] : steps) {
        if (label != nullptr && step)
            step(label);
        // Open() stands on the left so that it runs even after a failure; the other way round, &&
        // would skip it. If the designs fail and the fonts succeed, the result is false but the
        // fonts have still been opened.
        all = manager->Open() && all;
    }
    return all;
}

CQN_VeskMyLibraryManager* CQN_VeskWorkspaceLibrary::ManagerOfKind(LibraryKind kind) const
{
    switch (kind) {
    case LibraryKind::Designs: return designs_.get();
    case LibraryKind::Fonts: return fonts_.get();
    case LibraryKind::Projects: return projects_.get();
    case LibraryKind::Patterns: return patterns_.get();
    case LibraryKind::MatTemplates: return mats_.get();
    // Two managers share the monograms, so no single one can be returned; MonogramFrames() and
    // MonogramTexts() give access to them.
    case LibraryKind::Monograms: return nullptr;
    }
    return nullptr;
}

// The bits are tested in a fixed order and the first match wins: a value with both the Designs and
// the Fonts bit goes to the designs. The result is null for other bits and also for a library that
// has not been made yet, so callers must check it.
CQN_VeskMyLibraryManager* CQN_VeskWorkspaceLibrary::ManagerForDownload(std::uint32_t kindBits) const
{
    if ((kindBits & (LibraryIndexBits::Designs | LibraryIndexBits::DesignsSecond)) != 0)
        return designs_.get();
    if ((kindBits & LibraryIndexBits::Fonts) != 0)
        return fonts_.get();
    if ((kindBits & LibraryIndexBits::Patterns) != 0)
        return patterns_.get();
    if ((kindBits & LibraryIndexBits::Projects) != 0)
        return projects_.get();
    return nullptr;
}

// --- the window's calls ------------------------------------------------------------------------

void CQN_VeskWorkspaceUI::LibraryDelete::operator()(CQN_VeskWorkspaceLibrary* library) const { delete library; }

// Callers get a reference and need no null check, whichever start-up step comes first. Creation
// takes no lock, so the first call has to come from the interface thread.
CQN_VeskWorkspaceLibrary& CQN_VeskWorkspaceUI::GetLibrary()
{
    if (library_ == nullptr) {
        library_.reset(new CQN_VeskWorkspaceLibrary(GetAppOptions(), GetAppFolders()));
        // The account service may take its time: the window keeps painting meanwhile.
        for (int number = 0; number < 2; ++number)
            RunAccountRequestsOnWorker(library_->Account(number).GetSession(), this);
    }
    return *library_;
}

bool CQN_VeskWorkspaceUI::OpenLibraryDatabases()
{
    LogStartupStep("DB List");
    CQN_VeskWorkspaceLibrary& library = GetLibrary();
    const bool opened = library.OpenDatabaseList();
    if (startupLog_ != nullptr) {
        startupLog_->Printf("DB List Init: %x", reinterpret_cast<std::uintptr_t>(library.DatabaseList()));
        // Written only on success, so a log with the line above but without this one shows that
        // the data folder or an index could not be opened.
        if (opened)
            startupLog_->Printf("List ok");
    }
    return opened;
}

bool CQN_VeskWorkspaceUI::OpenLibraries()
{
    CQN_VeskWorkspaceLibrary& library = GetLibrary();
    // Reading the folders again frees the entries a shown browser holds.
    auto* browser = static_cast<CQN_VeskMyLibraryDialog*>(GetLibraryBrowser());
    if (browser != nullptr)
        browser->ReleaseLibraryEntries();
    LogResourceStep("Patterns");
    ShowSplashStatus(435);
    // The result is kept, not acted on: the other libraries open even if the patterns failed, and
    // only the return value combines the two.
    const bool patterns = library.OpenPatterns();
    LogResourceStep("Import Pens");
    ShowSplashStatus(436);
    (void)UserPenLibrary(); // the program's pens and the user's "Pens"
    const bool opened = library.OpenLibraries([this](const char* label) {
        LogResourceStep(label);
        // The view compares the label's characters; comparing the bare pointer with a literal
        // would compare addresses.
        const std::string_view step(label);
        if (step == "Library") {
            ShowSplashStatus(437);
        } else if (step == "Fonts") {
            ShowSplashStatus(432);
            // The fonts of the run are in before the window is made.
            const FontSet* fonts = WorkspaceFontSet();
            LogResourceStep(
                fmt::format("Font total: {}", fonts != nullptr ? fonts->Installed().size() : 0).c_str());
        }
    });
    // This runs even when a library failed to open, because the browser gave up its entries above
    // and would otherwise have nothing to show for the libraries that did open.
    if (browser != nullptr)
        browser->ReloadViews();
    return opened && patterns;
}

CQN_VeskObject* CQN_VeskWorkspaceUI::ImportDesignPackage(const CQN_FilePath& path)
{
    CQN_VeskWorkspaceLibrary& library = GetLibrary();
    // The extension picks the reader, and an extension without one ends the import. Reading, the
    // check for a design package and loading can each fail as well, and all of them return null.
    std::unique_ptr<CQN_VeskDigiFile> package = NewDigiFileForExtension(LowerExtensionOf(path));
    if (package == nullptr || !package->ReadFile(path, DigiReadMode::FontScan, &library.Content()))
        return nullptr;
    CQN_VeskDigiFile_TagContents* contents = package->GetContentsTag();
    if (contents == nullptr || package->GetKind() != DigiKind::Design)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> design = contents->LoadDesign(path, library.Content());
    if (design == nullptr)
        return nullptr;
    // A project is made only once the design has been loaded, so a failed import does not leave a
    // new project behind.
    if (GetCurrentDocument() == nullptr)
        NewDefaultProject();
    // The address is taken before the move, since design is empty afterwards. The caller gets a
    // plain pointer and must not delete it.
    CQN_VeskObject* added = design.get();
    return AddObject(std::move(design), AddAtPlacementPoint) ? added : nullptr;
}

bool CQN_VeskWorkspaceUI::PlaceLibraryEntries(const std::vector<EntryPtr>* entries)
{
    if (entries == nullptr)
        return false;
    if (entries->empty())
        return true;
    // Without a canvas the row starts at 0, 0.
    double x = 0, y = 0;
    if (canvas_ != nullptr)
        canvas_->GetMatPointUnderCursor(x, y);
    const CQN_VeskContentContext& context = GetLibrary().Content();
    // In the collection's order: designs go in a row that starts at the
    // pointer with the first design, each run of them one step drawn once;
    // projects open where they come.
    const CanvasRefreshHold hold(*this);
    // Declared outside the loop, so one row spans all runs. For designs A and B, a project, then
    // design C, A starts the row and B continues it in the same undo step; C comes in a second
    // step and still continues. If adding A fails, the flag stays true and B starts the row.
    bool startRow = true;
    std::size_t i = 0;
    while (i < entries->size()) {
        CQN_VeskFileEntry* entry = (*entries)[i].get();
        if (entry != nullptr && entry->kind == EntryKind::Project) {
            (void)OpenProjectFile(entry->GetProjectPath(), false);
            ++i;
            continue;
        }
        std::vector<CQN_VeskObject*> run;
        // The entry at i is no project here, so the loop always advances at least once and the
        // outer loop ends. It stops on a project without stepping over it, leaving it for the next
        // outer pass to open. Null entries, other kinds and designs that do not load are passed
        // over.
        for (; i < entries->size(); ++i) {
            CQN_VeskFileEntry* next = (*entries)[i].get();
            if (next != nullptr && next->kind == EntryKind::Project)
                break;
            if (next != nullptr && (next->kind == EntryKind::SvgDesign || next->kind == EntryKind::DesignPackage))
                if (CQN_VeskObject* design = next->GetDesign(&context))
                    run.push_back(design);
        }
        // A run in which nothing loaded makes neither a project nor an empty undo step.
        if (run.empty())
            continue;
        if (GetCurrentDocument() == nullptr)
            NewDefaultProject();
        (void)RunCombinedUndoStep("Add shape", [&] {
            for (CQN_VeskObject* design : run) {
                const unsigned flags = AddClone | AddQuietly | (startRow ? AddStartRow : AddContinueRow);
                if (AddObject(design->Clone(CloneGeometry, AttrAll), flags, x, y))
                    startRow = false;
            }
        });
        OnSelectionChanged();
    }
    return true;
}

// Once the kind matches, the drop counts as handled, even if none of its entries could be placed.
// False means only that there was no drop or that it was of another kind.
bool CQN_VeskWorkspaceUI::HandleLibraryDrop(const CQN_VeskLibraryDrop* drop, int /*a*/, int /*b*/)
{
    if (drop == nullptr || drop->kind != CQN_VeskLibraryDrop::kEntries)
        return false;
    (void)PlaceLibraryEntries(&drop->entries);
    return true;
}

// The list is null until OpenDatabaseList() has run, so index upkeep before that step returns
// false and does nothing. The other index methods below test for the same case.
bool CQN_VeskWorkspaceUI::PruneLibraryIndex(std::uint32_t kinds)
{
    LibraryDatabaseList* list = GetLibrary().DatabaseList();
    return list != nullptr && list->Prune(kinds);
}

bool CQN_VeskWorkspaceUI::PruneProjectIndex()
{
    LibraryDatabaseList* list = GetLibrary().DatabaseList();
    return list != nullptr && list->PruneProjects();
}

bool CQN_VeskWorkspaceUI::CollectLibraryFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds)
{
    ids.clear();
    LibraryDatabaseList* list = GetLibrary().DatabaseList();
    return list != nullptr && list->ListFileIds(ids, kinds);
}

bool CQN_VeskWorkspaceUI::CollectProjectFileIds(std::vector<std::uint32_t>& ids, std::uint32_t kinds)
{
    ids.clear();
    LibraryDatabaseList* list = GetLibrary().DatabaseList();
    if (list == nullptr)
        return false;
    // Not being asked for projects is a success with an empty list, not a failure. For example,
    // kinds with only the Fonts bit gives true and no ids.
    return (kinds & LibraryIndexBits::Projects) == 0 || list->ListProjectFileIds(ids);
}

bool CQN_VeskWorkspaceUI::StartSyncCheck()
{
    std::unique_ptr<CQN_VeskAccountRequest> request = NewAccountRequest();
    return StartSyncCheck(syncKinds, &GetLibrary().Downloads(0), *request);
}

bool CQN_VeskWorkspaceUI::StartSyncCheck(std::uint32_t kinds, CQN_VeskDownloadManager* downloads,
                                         CQN_VeskAccountRequest& answer)
{
    CQN_VeskOnlineAccountSession& session = GetLibrary().Account(0).GetSession();
    // Failures while collecting are ignored. Without a database list both vectors stay empty and
    // the check is still sent, as for a library that holds nothing.
    std::vector<std::uint32_t> libraryIds, projectIds;
    (void)CollectLibraryFileIds(libraryIds, kinds);
    (void)CollectProjectFileIds(projectIds, kinds);
    if (!session.StartRequest(AccountRequestKind::SyncCheck, libraryIds, projectIds, downloads, answer)) {
        // Handlers added for this request must not stay behind and answer a later one.
        session.ClearCompletionHandlers();
        return false;
    }
    return true;
}

bool CQN_VeskWorkspaceUI::OpenOrderFile(const CQN_FilePath& path, int account)
{
    // The list shows the order even when its window was hidden.
    if (!ShowDownloadManager(account, 0))
        return false;
    // The dialog cannot be null here, because ShowDownloadManager() returns true only with a
    // window in this account's slot.
    return GetDownloadManagerDialog(account)->OpenOrderFile(path);
}

bool CQN_VeskWorkspaceUI::ShowDownloadManager(int account, unsigned flags)
{
    // Any number other than 0 means the second account, the same mapping that Account(),
    // Downloads() and GetDownloadManagerDialog() use, so the window and its queue always match.
    const int which = account == 0 ? 0 : 1;
    CQN_VeskDownloadManager& downloads = GetLibrary().Downloads(which);
    std::unique_ptr<CQN_Dialog>& window = downloadDialogs_[which];
    if (window == nullptr) {
        std::unique_ptr<CQN_VeskDownloadManagerDialog> dialog =
            which == 0 ? std::make_unique<CQN_VeskDownloadManagerDialog>(downloads)
                       : std::make_unique<CQN_VeskDownloadManagerDialog_Vesk>(downloads);
        // The dialog moves into its slot only after its window exists. A failed attempt leaves the
        // slot null, and the next call tries again.
        if (!dialog->CreateModelessWindow(CQN_VeskDownloadManagerDialog::kTemplate, this,
                                          CQN_VeskDownloadManagerDialog::kDialogId))
            return false;
        window = std::move(dialog);
    }
    auto& list = static_cast<CQN_VeskDownloadManagerDialog&>(*window);
    // Flag 2 refreshes the list, flag 1 starts the waiting downloads.
    if ((flags & kDownloadsRefreshList) != 0)
        list.RefreshList();
    (void)list.Show(true);
    // A queue that is already running is left alone; the call then only shows the window.
    if ((flags & kDownloadsStart) != 0 && downloads.IsIdle())
        (void)list.StartDownloads();
    return true;
}

// Null until the window was first shown. The cast holds because ShowDownloadManager() fills these
// slots only with this dialog type or one derived from it.
CQN_VeskDownloadManagerDialog* CQN_VeskWorkspaceUI::GetDownloadManagerDialog(int account) const
{
    return static_cast<CQN_VeskDownloadManagerDialog*>(downloadDialogs_[account == 0 ? 0 : 1].get());
}

bool CQN_VeskWorkspaceUI::Login()
{
    CQN_VeskOnlineAccount& account = GetLibrary().Account(0);
    // A session that is already signed in succeeds without a dialog, so this can be called ahead
    // of any operation that needs the account.
    if (account.GetSession().IsSignedIn())
        return true;
    CQN_VeskPublishLoginDialogVesk dialog(account);
    return RunDialog(dialog, CQN_VeskPublishLoginDialogVesk::kTemplate, CQN_VeskPublishLoginDialogVesk::kTemplate) ==
           kIdOk;
}

bool CQN_VeskWorkspaceUI::SyncPurchases(std::uint32_t kinds)
{
    CQN_VeskMissingDesignsDialogVesk dialog(kinds,
                                            [this](std::uint32_t asked, CQN_VeskAccountRequest& answer) {
                                                // The check gets no queue here, unlike the one
                                                // started without arguments. The dialog receives the
                                                // queue separately, through SetDownloadManager().
                                                return StartSyncCheck(asked, nullptr, answer);
                                            });
    dialog.SetDownloadManager(&GetLibrary().Downloads(0));
    (void)RunDialog(dialog, CQN_VeskMissingDesignsDialogVesk::kTemplate, CQN_VeskMissingDesignsDialogVesk::kHelpId);
    return true;
}

namespace {

/// The objects a fill reaches: a layer counts its children, a layer among
/// them its own.
int CountFilledObjects(const std::vector<CQN_VeskObject*>& objects)
{
    int count = 0;
    // A std::function lets the lambda call itself through the captured reference, which is valid
    // only inside this function.
    std::function<int(const CQN_VeskObject&)> layer = [&layer](const CQN_VeskObject& object) {
        int children = 0;
        for (const auto& child : object.Children())
            children += child->GetKind() == ObjectKind::Layer ? layer(*child) : 1;
        return children;
    };
    // One shape plus a layer holding two shapes and a nested layer with one shape gives 1 + (2 +
    // 1) = 4. An empty layer adds 0, so a selection of empty layers alone counts as nothing to
    // fill.
    for (const CQN_VeskObject* object : objects)
        count += object->GetKind() == ObjectKind::Layer ? layer(*object) : 1;
    return count;
}

} // namespace

// The result holds references to the host and the library, so it must not outlive either. The
// patterns pointer is null if that library was never made.
CQN_VeskPatternFillHost CQN_VeskWorkspaceUI::PatternFillHost(CQN_VeskPanelHost& host)
{
    CQN_VeskWorkspaceLibrary& library = GetLibrary();
    CQN_VeskPatternFillHost fill;
    fill.patterns = library.Patterns();
    fill.loadedImages = &library.LoadedImages();
    fill.content = &library.Content();
    fill.pictures = host.GetPictureLoader();
    if (const CQN_VeskDocument* document = host.GetCurrentDocument())
        fill.unitCode = static_cast<int>(document->units);
    fill.refreshCanvas = [&host] { host.RefreshCanvas(0); };
    // The name is looked up on each call, so a sign-in while the dialog is open takes effect.
    // Signed out, it is an empty string.
    fill.userName = [&library] {
        const CQN_VeskOnlineAccountSession& account = library.Account(0).GetSession();
        return account.IsSignedIn() ? account.GetUserName() : CQN_WideString();
    };
    return fill;
}

void CQN_VeskWorkspaceUI::RegisterLibraryPanelDialogs(CQN_VeskPanelHost& host)
{
    // These callbacks stay with the host and capture the window, and two of them the host as well,
    // so both must live as long as the callbacks can be called.
    host.Dialogs().editMatTemplate = [this](CQN_Dialog& owner) { return EditMatTemplate(owner); };
    host.Dialogs().choosePattern = [this, &host](CQN_Dialog& owner, CQN_VeskSelection* selection,
                                                 std::unique_ptr<CQN_UndoAction_Vesk> action) {
        if (host.GetCurrentPage() == nullptr)
            return false;
        // Three cases: a step passed in is used as it is; with a selection but no step, one is
        // begun here before the dialog can change anything; with neither, action stays null and
        // only the default style can change.
        if (action == nullptr && selection != nullptr) {
            // the dialog's own step, as a change of the fill
            action = host.CreateUndoAction(CQN_WideString("Fill Pattern"));
            if (action != nullptr) {
                selection->AddSimpleAppearanceUndoItems(action.get(), AppearancePart::Fill);
                (void)action->SaveUndoState(0);
                (void)action->SaveTempCheckpoint();
            }
        }
        // A step handed over was begun before its caller changed the fill
        // (the fill list sets the kind first): a checkpoint taken now would
        // hold that change, and Cancel would put it back. Its items already
        // hold the objects' fill as it was, Preview's changes included.
        DocumentChangeCounter = 0;
        CQN_VeskMyPatternsDialog dialog(PatternFillHost(host), selection);
        const bool chosen = dialog.DoModal(CQN_VeskMyPatternsDialog::kTemplate, &owner,
                                           CQN_VeskMyPatternsDialog::kDialogId) == kIdOk;
        if (chosen) {
            // With nothing to fill, the step is not committed and is discarded on return, so the
            // undo list gains no entry without effect.
            if (action != nullptr && selection != nullptr && CountFilledObjects(selection->Objects()) > 0) {
                action->FinishItems();
                (void)action->SaveRedoState(0);
                host.CommitUndoAction(std::move(action));
            }
            // The default style takes the pattern even when no object was selected.
            DefaultStyle().SetPatternFill(&dialog.GetFill());
        } else if (action != nullptr) {
            (void)action->Undo(); // also what Preview changed
            DocumentChangeCounter = 0;
        }
        // Needed after Cancel too, since undoing may have changed what the canvas and the layers
        // show.
        host.RefreshCanvas(0);
        host.RefreshLayers(false);
        return chosen;
    };
    host.Dialogs().pickPattern = [this, &host](CQN_Dialog& owner, PatternFill& picked) {
        if (host.GetCurrentPage() == nullptr)
            return false;
        // Without a selection the dialog works on no objects, so no undo step is needed. picked is
        // written only after OK and keeps its old value otherwise.
        CQN_VeskMyPatternsDialog dialog(PatternFillHost(host), nullptr);
        if (dialog.DoModal(CQN_VeskMyPatternsDialog::kTemplate, &owner,
                           CQN_VeskMyPatternsDialog::kDialogId) != kIdOk)
            return false;
        picked = dialog.GetFill();
        return true;
    };
}

bool CQN_VeskWorkspaceUI::EditMatTemplate(CQN_Dialog& /*owner*/)
{
    CQN_VeskPage* page = GetCurrentPage();
    CQN_VeskMyLibraryManager_Canvas* templates = GetLibrary().MatTemplates();
    if (page == nullptr || templates == nullptr)
        return false;
    CQN_VeskMyCanvasDialog dialog(*templates, GetLibrary().Content(), *page);
    if (RunDialog(dialog, CQN_VeskMyCanvasDialog::kTemplate, CQN_VeskMyCanvasDialog::kTemplate) != kIdOk)
        return false;
    // From here on the dialog has been accepted; a cancelled one leaves the document's changed
    // state and the title as they were.
    GetCurrentDocument()->SetChanged(true);
    SetTitle(WindowTitle());
    RefreshCanvas(CanvasRenderMat);
    UpdateWorkspacePanels();
    return true;
}

// --- the design store --------------------------------------------------------------------------

void CQN_VeskWorkspaceUI::ConnectStoreAccount(CQN_VeskAccountRequest& request)
{
    CQN_VeskOnlineAccountSession& session = GetLibrary().Account(0).GetSession();
    // One shot: the handler clears the event's handlers when it fires.
    session.AddCompletionHandler([&session](CQN_VeskAccountRequest&) { session.ClearCompletionHandlers(); });
    auto login = NewAccountRequest();
    login->kind = AccountRequestKind::Login;
    if (session.LoginWithSavedCredentials(*login)) {
        request.result = login->result;
    } else {
        // The login did not go through, so the handler added above is removed by hand and cannot
        // linger for a later request.
        session.ClearCompletionHandlers();
        request.result = AccountResult::Rejected;
    }
}

void CQN_VeskWorkspaceUI::OnStoreAccountConnected(const CQN_VeskAccountRequest& request)
{
    // Any result but Ok, including the Rejected set by ConnectStoreAccount(), shows its number and
    // leaves the store closed.
    if (request.result != AccountResult::Ok) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("Connection failed: %d"),
                              static_cast<int>(request.result));
        return;
    }
    (void)OpenDesignStore();
}

CQN_VeskStoreDialog* CQN_VeskWorkspaceUI::GetStoreDialog() const
{
    return static_cast<CQN_VeskStoreDialog*>(storeWindow_.get());
}

bool CQN_VeskWorkspaceUI::OpenDesignStore()
{
    const std::string& base = GetLibrary().Account(0).GetSession().GetBaseAddress();
    if (storeWindow_ == nullptr) {
        auto store = std::make_unique<CQN_VeskStoreDialog>();
        if (!store->CreateModelessWindow(CQN_VeskStoreDialog::kTemplate, this, CQN_VeskStoreDialog::kDialogId))
            return false;
        // The store first opens 840 x 600 pixels large in the middle of the
        // primary screen; afterwards it keeps where the user put it.
        (void)store->SetWidth(840);
        (void)store->SetHeight(600);
        (void)store->CenterInWindow(nullptr);
        // Stored only after the window was created, so a failed attempt can be repeated and
        // GetStoreDialog() is non-null below.
        storeWindow_ = std::move(store);
    }
    CQN_VeskStoreDialog& store = *GetStoreDialog();
    (void)store.Show(true);
    // The home address alone: a login value in it would reach the desktop's
    // browser and its history.
    store.SetHomeAddress(base.empty() ? std::string() : base + CQN_VeskStoreDialog::kHomePath);
    // The store returns to its home page on each call, also when its window was already open. The
    // address is set anew just before, so a changed base address is picked up.
    return store.OpenHome();
}
