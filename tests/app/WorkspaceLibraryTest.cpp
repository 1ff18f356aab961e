// The main window's calls into the design library: library entries dropped
// on the mat, dropped design packages and order files, shop bundles joining
// the library, index upkeep, and the account commands.
#include "app/WorkspaceLibrary.h"
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"
#include "document/ShapeCodec.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/LoopbackHttpServer.h"
#include "foundation/archive/ZipWriter.h"
#include "foundation/files/AppFolders.h"
#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "library/FileEntry.h"
#include "library/LibraryFixtures.h"
#include "libraryui/AccountDialogs.h"
#include "libraryui/StoreDialog.h"
#include "libraryui/browser/LibraryBrowser.h"
#include "libraryui/patterns/PatternFillDialog.h"
#include "model/object/Object.h"
#include "model/pattern/PatternFill.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/ScreenInfo.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace libraryfixtures;
namespace fs = std::filesystem;

namespace {

// Each test starts with the program's folders created and the window's library databases and
// libraries open. The helpers find objects on the page and build small design files for the tests
// to drop or import.
class LibraryCallsTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        // The folder paths are filled in and created before the base set-up and before the
        // libraries open, so whatever those steps read or write below these folders finds them in
        // place.
        GetAppFolders().FillStartupFolders(); // as the program's start-up does
        ASSERT_TRUE(GetAppFolders().CreateFolders());
        WorkspaceFixture::SetUp();
        // ASSERT rather than EXPECT: a fatal failure in SetUp makes GoogleTest skip the test body,
        // so the tests can use the libraries without checking first that they opened.
        ASSERT_TRUE(window->OpenLibraryDatabases());
        ASSERT_TRUE(window->OpenLibraries());
    }
    /// Chooses the listed pattern of that title in the open pattern dialog.
    static void ChooseNamed(CQN_VeskMyPatternsDialog& dialog, const std::string& title)
    {
        // A title that no entry carries chooses nothing and reports nothing here. The tests notice
        // it later, by the pattern they expect on the object or in the style.
        for (const EntryPtr& entry : dialog.GetMyPatternsView()->GetListedEntries())
            if (entry->title.ToUtf8String() == title)
                dialog.GetMyPatternsView()->ChooseEntry(entry, false);
    }
    /// The page's first leaf, looked up each time: an undo may read the page
    /// again.
    CQN_VeskObject* FirstLeaf()
    {
        // Goes down through the first child at each level. On an empty page the loop does not run
        // and the root itself comes back, so tests add or open an object before they rely on the
        // result.
        CQN_VeskObject* object = Page().GetRoot();
        while (!object->children.empty())
            object = object->children.front().get();
        return object;
    }
    std::string Temp(const std::string& name) const
    {
        // Only builds a path below TMPDIR, which the environment has to provide. The file itself
        // is written by the caller.
        return std::string(std::getenv("TMPDIR")) + "/" + name;
    }
    // An empty root is answered here because CountLeaves counts a childless object as one unless
    // it is a layer, and the root must not count as a design.
    std::size_t Objects() { return Page().GetRoot()->children.empty() ? 0 : CountLeaves(*Page().GetRoot()); }
    // Counts objects without children, at whatever depth they lie, and leaves out empty layers. A
    // root with one layer of three squares and a second, empty layer gives 3 + 0 = 3.
    static std::size_t CountLeaves(const CQN_VeskObject& object)
    {
        if (object.children.empty())
            return object.kind == ObjectKind::Layer ? 0 : 1;
        std::size_t n = 0;
        for (const auto& child : object.children)
            n += CountLeaves(*child);
        return n;
    }
    // Writes a real file first, since the entry is set from a path. The name serves both as the
    // file name and as the text handed to SquareSvg. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value.
    EntryPtr SvgEntry(const std::string& name)
    {
        const CQN_FilePath path(Temp(name));
        WriteText(path, SquareSvg(name));
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        EXPECT_TRUE(entry->SetPath(path, 0));
        return entry;
    }
};

} // namespace

TEST_F(LibraryCallsTest, DroppedLibraryDesignsGoInARowFromThePointerWithOneRepaintAndProjectsOpen)
{
    const std::string project = Temp("dropped.vskf5");
    // Saving the current document provides a project file that the drop can open.
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(project)));
    auto projectEntry = std::make_shared<CQN_VeskFileEntryProject>();
    ASSERT_TRUE(projectEntry->SetPath(CQN_FilePath(project), 0));

    CQN_VeskLibraryDrop drop;
    // The project stands first, ahead of the three designs, so one drop exercises both kinds of
    // entry and shows which document the designs end up in.
    drop.entries = {projectEntry, SvgEntry("one.svg"), SvgEntry("two.svg"), SvgEntry("three.svg")};
    const std::size_t documents = window->DocumentCount();
    double x = 0, y = 0;
    window->GetMatCanvas()->GetMatPointUnderCursor(x, y);
    const std::uint64_t redraws = window->GetMatCanvas()->RedrawCount();
    ASSERT_TRUE(window->HandleLibraryDrop(&drop, 0, 0));

    EXPECT_EQ(window->DocumentCount(), documents + 1) << "the project entry opens";
    // The designs went onto the opened project's page.
    EXPECT_EQ(window->GetCurrentDocument()->GetFilePath().GetPathUtf8(), project);
    ASSERT_EQ(Objects(), 3u);
    std::vector<CQN_VeskObject*> layer;
    // Walks the root's children and then what each holds, so the vector has the squares in page
    // order and layer[i] can be compared with the i-th place in the row.
    for (const auto& child : Page().GetRoot()->children)
        for (const auto& placed : child->children)
            layer.push_back(placed.get());
    ASSERT_EQ(layer.size(), 3u);
    // The row is measured against its own first square here. That a row starts at the pointer is
    // checked with the second set of designs below.
    const auto [x0, y0] = Position(*layer[0]);
    for (std::size_t i = 1; i < 3; ++i) {
        auto [px, py] = Position(*layer[i]);
        EXPECT_NEAR(px, x0 + double(i), 1e-6) << i; // one-inch squares side by side
        EXPECT_NEAR(py, y0, 1e-6) << i;
    }
    // Repaints still waiting from the first drop are run before the counter is read. Otherwise
    // they could be added to the count of the next placement and spoil its "exactly one".
    ProcessPendingEvents();
    const std::uint64_t afterDrop = window->GetMatCanvas()->RedrawCount();
    // Only growth is asked for, because this drop also opened a project, which may repaint on its
    // own account.
    EXPECT_GT(afterDrop, redraws);
    // Three designs alone: one repaint.
    CQN_VeskLibraryDrop designs;
    designs.entries = {SvgEntry("four.svg"), SvgEntry("five.svg"), SvgEntry("six.svg")};
    const std::size_t steps = UndoCount();
    // The pointer position is read again right before the placement, because it is the expected
    // start of the new row.
    window->GetMatCanvas()->GetMatPointUnderCursor(x, y);
    ASSERT_TRUE(window->PlaceLibraryEntries(&designs.entries));
    // No events are processed between the call and this line, so the one repaint counted happened
    // inside PlaceLibraryEntries.
    EXPECT_EQ(window->GetMatCanvas()->RedrawCount() - afterDrop, 1u);
    EXPECT_EQ(Objects(), 6u);
    // Three objects arrive but the undo list grows by one, so a single Undo covers the whole
    // placement.
    EXPECT_EQ(UndoCount(), steps + 1);
    // Positions are collected as values this time, for the three earlier squares and the three new
    // ones together.
    std::vector<std::pair<double, double>> row;
    for (const auto& child : Page().GetRoot()->children)
        for (const auto& placed : child->children)
            row.push_back(Position(*placed));
    ASSERT_EQ(row.size(), 6u);
    // Indices 0 to 2 belong to the first drop, 3 to 5 to the second. With the pointer at x the new
    // squares are expected at x, x + 1 and x + 2, all at height y.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(row[3 + i].first, x + double(i), 1e-6) << "from the pointer, " << i;
        EXPECT_NEAR(row[3 + i].second, y, 1e-6) << i;
    }

    EXPECT_FALSE(window->HandleLibraryDrop(nullptr, 0, 0));
    CQN_VeskLibraryDrop other;
    // The entries are the same ones that were accepted above, so the refusal can only come from
    // the kind.
    other.kind = 2;
    other.entries = drop.entries;
    EXPECT_FALSE(window->HandleLibraryDrop(&other, 0, 0));
    EXPECT_FALSE(window->PlaceLibraryEntries(nullptr));
}

TEST_F(LibraryCallsTest, ADroppedPackageImportsItsDesignAndAnOrderFileShowsTheDownloadList)
{
    // The package is built with the library's own content object and the number 555, then taken in
    // by three different routes: a file drop, the plain import and the import dialog.
    const CQN_FilePath package(Temp("rose.vesk"));
    ASSERT_TRUE(WriteDigiFile(package, "DVESK", PackageSpec(DigiKind::Design, "Rose", 555),
                              window->GetLibrary().Content()));
    const std::size_t before = Objects();
    window->OnDropFiles({package}, 10, 10);
    ASSERT_EQ(Objects(), before + 1);
    // The import is expected to leave its object as the whole selection. The count is tested first
    // so that GetObject(0) is not asked of an empty selection; the null then stops the test at the
    // next line.
    CQN_VeskObject* placed = Selection().Count() == 1 ? Selection().GetObject(0) : nullptr;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->z, std::vector<std::uint32_t>{555});
    EXPECT_NE(window->ImportFile(package), false) << "the import path takes packages too";
    EXPECT_TRUE(window->ImportWithDialog(package)) << "and so does the import dialog";
    // One object from the drop, one from ImportFile and one from ImportWithDialog make before + 3.
    EXPECT_EQ(Objects(), before + 3);

    const CQN_FilePath order(Temp("shop.veskorder"));
    // An order file has a header line and then one line per item with fields parted by semicolons.
    // From "7;1;Tulip.svg;/account/download?id=7" the third field, "Tulip.svg", is what the list
    // shows in its first column.
    WriteText(order, "VESKORDER 1\n7;1;Tulip.svg;/account/download?id=7\n");
    window->OnDropFiles({order}, 10, 10);
    CQN_VeskDownloadManagerDialog* list = window->GetDownloadManagerDialog(0);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsVisible());
    // The row count is asserted before the cells of row 0 are read.
    ASSERT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(list->GetRowText(0, 0), CQN_WideString("Tulip.svg"));
    EXPECT_EQ(list->GetRowText(0, 1), CQN_WideString("Waiting"));
    EXPECT_EQ(window->GetDownloadManagerDialog(1), nullptr) << "the second account's list stays closed";
}

TEST_F(LibraryCallsTest, AShopBundleAppearsInItsShopFolder)
{
    auto* browser = static_cast<CQN_VeskMyLibraryDialog*>(window->GetLibraryBrowser());
    ASSERT_NE(browser, nullptr);
    CQN_VeskMyLibraryTreeView& tree = browser->GetDesignView()->GetTreeView();
    ASSERT_TRUE(browser->GetDesignView()->Reload()); // over the libraries the fixture opened again
    // Checked before the import, so that finding the item at the end proves that the import
    // brought it into the tree.
    ASSERT_EQ(tree.FindItemByPath(window->GetLibrary().Designs()->GetShopFolder(0)->path), nullptr)
        << "an empty shop folder has no item";
    const std::string zip = Temp("flowers_shopdesign.zip");
    {
        // The archive is written and closed inside this block, before ImportDesignBundle reads it.
        const CQN_FilePath daisy(Temp("daisy.svg"));
        WriteText(daisy, SquareSvg("Daisy"));
        CQN_ZipArchivePtr archive = ZipWriterCreate(CQN_FilePath(zip));
        ASSERT_NE(archive, nullptr);
        // The name inside the archive is given separately from the file on disk. Its leading
        // "Flowers/" is what turns up as the folder below the shop folder, although daisy.svg lies
        // directly in the temporary folder.
        ASSERT_EQ(ZipWriterAddFile(archive.get(), u"Flowers/daisy.svg", daisy), ZipResult::Ok);
        // Closing takes over the archive pointer, and its result is checked too, since a zip file
        // is complete only once its directory has been written at the end.
        ASSERT_EQ(ZipWriterClose(std::move(archive)), ZipResult::Ok);
    }
    ASSERT_TRUE(window->ImportDesignBundle(CQN_FilePath(zip)));
    // The folder is fetched after the import, and its children are counted before they are
    // indexed, so a failed import ends in a clear message.
    const CQN_VeskFileEntryFolder* shop = window->GetLibrary().Designs()->GetShopFolder(0);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->Children().size(), 1u);
    EXPECT_EQ(shop->Children()[0]->name, CQN_WideString("Flowers"));
    ASSERT_EQ(shop->Children()[0]->CountFiles(false), 1);
    // The expected title is the "Daisy" that was passed to SquareSvg, with its capital letter, and
    // not the file name daisy.svg.
    EXPECT_EQ(shop->Children()[0]->Children()[0]->title, CQN_WideString("Daisy"));
    // the browser's tree shows the shop folder and the bundle's folder
    EXPECT_NE(tree.FindItemByPath(shop->path), nullptr);
    EXPECT_NE(tree.FindItemByPath(shop->Children()[0]->path), nullptr);
}

TEST_F(LibraryCallsTest, IndexUpkeepPrunesMissingFilesAndListsFileIds)
{
    CQN_VeskMyLibraryManager_MyLibrary& designs = *window->GetLibrary().Designs();
    // The package is written straight into the designs folder and then loaded by path, which gives
    // the index a row with the number 901.
    CQN_FilePath package = GetAppFolders().Get(AppFolder::Designs);
    package.AppendComponent("kept.vesk");
    ASSERT_TRUE(WriteDigiFile(package, "DVESK", PackageSpec(DigiKind::Design, "Kept", 901),
                              window->GetLibrary().Content()));
    EntryPtr entry = designs.LoadFile(package);
    ASSERT_NE(entry, nullptr);
    // The vector starts with values that are not in the library. The result must be exactly {901},
    // which shows that the call replaces the contents and does not append to them.
    std::vector<std::uint32_t> ids{1, 2, 3};
    ASSERT_TRUE(window->CollectLibraryFileIds(ids, LibraryIndexBits::Designs));
    EXPECT_EQ(ids, std::vector<std::uint32_t>{901});
    EXPECT_FALSE(window->CollectLibraryFileIds(ids, LibraryIndexBits::PatternsOther))
        << "kind 8 names no item type";

    // Removed behind the library's back: the design pane's refresh button
    // leaves no row of it in the index.
    fs::remove(package.GetPathUtf8());
    auto* browser = static_cast<CQN_VeskMyLibraryDialog*>(window->GetLibraryBrowser());
    ASSERT_NE(browser, nullptr);
    // The refresh goes through a click on the tree's own button, so the test covers the wiring
    // from the button to the index as well as the pruning.
    ASSERT_TRUE(CQN_DialogDriver(browser->GetDesignView()->GetTreeView())
                    .Click(CQN_VeskMyLibraryTreeView::RefreshButton));
    // An index without designs is still a success: the call returns true and leaves the list
    // empty.
    ASSERT_TRUE(window->CollectLibraryFileIds(ids, LibraryIndexBits::Designs));
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(window->PruneProjectIndex());
}

// No test server is started here, so the login has nothing to answer it and takes the failure
// path.
TEST_F(LibraryCallsTest, AccountCommandsAreEnabledAndWithoutAServiceLoginReportsAConnectionFailure)
{
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Login)));
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::SyncPurchases)));
    ScriptDialogs();
    // The script is queued under the dialog's template number and runs when that dialog is shown.
    // It has to be in place before the command is run, as the command does not return until the
    // dialog ends.
    scripts[CQN_VeskPublishLoginDialogVesk::kTemplate].push_back([](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        // The name field is emptied first, so that a name it may already show does not run
        // together with the typed one.
        d.ClearText(CQN_VeskPublishLoginDialogVesk::UserName);
        d.Type(CQN_VeskPublishLoginDialogVesk::UserName, "ann@example.org");
        d.Type(CQN_VeskPublishLoginDialogVesk::Password, "pw");
        // The login attempt is over when this click returns, so the message can be read on the
        // lines that follow.
        d.Click(kIdOk);
        EXPECT_FALSE(dialog.HasEnded()) << "a failed login keeps the dialog open";
        EXPECT_EQ(d.Text(CQN_VeskPublishLoginDialogVesk::Message), CQN_WideString("Connection failed: 3"));
        // The failed login has left the dialog open, so the script must close it; otherwise the
        // command would go on waiting.
        d.Click(kIdCancel);
    });
    Run(Command::Login);
    // Exactly one dialog was shown: the failure is reported inside the login dialog and does not
    // bring up another one from this set of scripts.
    EXPECT_EQ(shown, std::vector<int>{CQN_VeskPublishLoginDialogVesk::kTemplate});
    EXPECT_FALSE(window->GetLibrary().Account(0).GetSession().IsSignedIn());
    EXPECT_FALSE(window->StartSyncCheck()) << "the session refuses without a login";
    // A refused check must not leave its completion handler registered with the session.
    EXPECT_EQ(window->GetLibrary().Account(0).GetSession().CompletionHandlerCount(), 0u);
}

TEST_F(LibraryCallsTest, LoginWaitsForTheServiceWhileTheWindowRunsItsEvents)
{
    // Answers both requests of this test. The sync request gets its list at once, while the login
    // answer is held until Release, which makes it possible to see whether the window handles
    // events during the wait.
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response;
        if (request.target == "/account/sync") {
            // The sync answer names one purchase. "Rose", the third field of the item, is the
            // title expected below in both the download queue and the missing designs dialog.
            response.body = "result=0\nitem=42;1;Rose;/account/download?id=42\n";
            return response;
        }
        response.body = "result=0\ntoken=T0K3N\nname=Ann\n";
        response.holdAfter = 0; // the service answers only when released
        return response;
    });
    (void)GetAppOptions().SaveAccountCredentials({}, {}, nullptr);
    CQN_VeskOnlineAccountSession& session = window->GetLibrary().Account(0).GetSession();
    // The session is pointed at the local server before the login command runs, so its requests go
    // there.
    session.SetBaseAddress(server.Url(""));
    bool ranDuringRequest = false;
    std::promise<void> done;
    // Keeps a failure from hanging the test. If the window ran no events while waiting, the posted
    // release would not come and the login would block; after five seconds this thread releases
    // the answer instead, and ranDuringRequest stays false for the check below.
    std::thread fallback([&server, finished = done.get_future()] {
        if (finished.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
            server.Release();
    });
    ScriptDialogs();
    scripts[CQN_VeskPublishLoginDialogVesk::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& d) {
        d.ClearText(CQN_VeskPublishLoginDialogVesk::UserName);
        d.Type(CQN_VeskPublishLoginDialogVesk::UserName, "ann@example.org");
        d.Type(CQN_VeskPublishLoginDialogVesk::Password, "pw");
        // Only an event loop that runs while the request waits releases the answer.
        PostToInterfaceThread([&] {
            // Posted before the click on OK, because that click returns only once the login has
            // been answered. Running this at all during the click therefore means that events are
            // handled while the request waits.
            ranDuringRequest = true;
            server.Release();
        });
        d.Click(kIdOk);
        // After a successful login the dialog ends by itself, so this script has no Cancel, unlike
        // the one for the failed login.
        EXPECT_TRUE(dialog.HasEnded());
    });
    Run(Command::Login);
    // Wakes the fallback thread at once, so that the join does not sit out the five seconds. The
    // join must come before the server goes out of scope, since the thread refers to it.
    done.set_value();
    fallback.join();
    EXPECT_TRUE(ranDuringRequest);
    EXPECT_TRUE(session.IsSignedIn());
    EXPECT_EQ(session.GetUserName(), CQN_WideString("Ann"));

    // The sync check waits in the same way and queues what the library lacks.
    ASSERT_TRUE(window->StartSyncCheck());
    const std::vector<DownloadEntry> queued = window->GetLibrary().Downloads(0).Entries();
    // The fixture's library does not have the purchased item, so the sync answer with its one line
    // gives one queue entry.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].item.title, CQN_WideString("Rose"));
    // Sync Purchases asks while its dialog starts; the dialog lists the answer once it shows.
    std::vector<AccountItem> listed;
    int tries = 0;
    // This dialog needs its own runner, because a script that acts on the first event could run
    // while the wait window is still the active one, before the list has been filled.
    window->dialogRunner = [&](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        // The function posts itself again and so refers to its own variable. That variable lives
        // in the runner's frame, which stays until DoModal returns, and after the click nothing
        // more is posted.
        std::function<void()> finish = [&] {
            // Tries again until the dialog is the active modal one. The limit of 100000 tries ends
            // the polling if that does not happen, and the dialog is then cancelled anyway so that
            // the test can go on to its checks.
            if (GetActiveModalDialog() != &dialog && ++tries < 100000) {
                PostToInterfaceThread(finish); // the wait window is still up
                return;
            }
            // The list is copied out before the Cancel, while the dialog is still open.
            listed = static_cast<CQN_VeskMissingDesignsDialogVesk&>(dialog).GetMissing();
            (void)CQN_DialogDriver(dialog).Click(kIdCancel);
        };
        // Posted first, then run by the event loop inside DoModal, which does not return before
        // the dialog has been closed.
        PostToInterfaceThread(finish);
        return dialog.DoModal(templateNumber, nullptr, dialogNumber);
    };
    Run(Command::SyncPurchases);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, CQN_WideString("Rose"));
    // The test leaves neither a signed-in session nor, with the next line, saved credentials
    // behind.
    session.Logout();
    (void)GetAppOptions().SaveAccountCredentials({}, {}, nullptr);
}

TEST_F(LibraryCallsTest, TheStoreOpensAtItsHomeAddressWithoutTheLogin)
{
    std::vector<std::string> opened;
    // Takes the place of the system's browser: the address is recorded and true reports that it
    // was opened.
    SetExternalOpener([&](const char* address) {
        opened.emplace_back(address);
        return true;
    });
    CQN_VeskOnlineAccountSession& session = window->GetLibrary().Account(0).GetSession();
    auto request = NewAccountRequest();
    // Without a saved login the request is settled within the call, and no completion handler may
    // remain on the session. The result can therefore be checked on the next line.
    window->ConnectStoreAccount(*request);
    EXPECT_EQ(request->result, AccountResult::Rejected) << "no saved login";
    EXPECT_EQ(session.CompletionHandlerCount(), 0u);
    // Handing on the rejected request must give one message box and no store window.
    window->OnStoreAccountConnected(*request);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Connection failed: -1");
    EXPECT_EQ(window->GetStoreDialog(), nullptr);

    session.SetBaseAddress("https://store.example");
    std::string payload;
    // Builds the login text from the same kind of data to show what it looks like. The store
    // address expected below contains neither the user nor the password part. The empty third
    // argument adds no field.
    CQN_VeskOnlineAccountSession::BuildLoginPayload(CQN_WideString("ann"), CQN_WideString("secret"), {},
                                                    payload);
    EXPECT_EQ(payload, "user=ann&password=secret");
    // The same request is marked as successful by hand, so the success path runs without any
    // service.
    request->result = AccountResult::Ok;
    window->OnStoreAccountConnected(*request);
    ASSERT_NE(window->GetStoreDialog(), nullptr);
    // The address is the session's base address followed by the store page, so the base has to be
    // set before the store opens.
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/store2.php?v2=2"});
    // It opens 840 x 600 in the middle of the primary screen (the frame that
    // the desktop puts around it may shift it by the frame's width).
    CQN_IntRect placed;
    ASSERT_TRUE(window->GetStoreDialog()->GetRectInParent(placed));
    const CQN_ScreenInfo screen = GetScreenInfo();
    EXPECT_EQ(placed.Width(), 840);
    EXPECT_EQ(placed.Height(), 600);
    // 420 and 300 are half of 840 and 600, so the window's centre is compared with the screen's.
    // On a screen of 1920 x 1080 the expected left is 960 - 420 = 540 and the top 540 - 300 = 240,
    // each give or take 8 pixels.
    EXPECT_NEAR(placed.left + 420, screen.desktopWidth / 2, 8);
    EXPECT_NEAR(placed.top + 300, screen.desktopHeight / 2, 8)
        << "on a screen of " << screen.desktopWidth << " x " << screen.desktopHeight;
    SetExternalOpener({});
}

#include "panels/sections/AppearanceSection.h"
#include "panels/sidebar/PropertiesSection.h"

TEST_F(LibraryCallsTest, PatternFillOkIsOneStepAndCancelAfterPreviewLeavesTheFillAsItWas)
{
    CQN_VeskPanelHost* host = window->GetPanelHost();
    ASSERT_NE(host, nullptr);
    // The panels reach the pattern dialog through this callback, so it has to be set before it can
    // be called below.
    ASSERT_TRUE(host->Dialogs().choosePattern);
    ASSERT_TRUE(Page().AddObject(documentfixtures::MakeRect(1, 1, 2, 1)));
    Page().GetSelection().Add(FirstLeaf());
    CQN_UndoManager_Vesk& undo = window->GetCurrentDocument()->GetUndoManager();
    const std::size_t steps = undo.Count();
    // Posts the answers to a dialog that is not open yet. They run in the dialog's own event loop,
    // so this has to be called before the call that opens the dialog, which would otherwise wait
    // with nobody to close it. The flag is captured by value because the outer function has
    // returned by then.
    const auto chooseDots = [](bool ok) {
        PostToInterfaceThread([ok] {
            auto* dialog = dynamic_cast<CQN_VeskMyPatternsDialog*>(GetActiveModalDialog());
            ASSERT_NE(dialog, nullptr);
            ChooseNamed(*dialog, "Dots");
            CQN_DialogDriver driver(*dialog);
            (void)driver.Click(CQN_VeskMyPatternsDialog::Preview);
            (void)driver.Click(ok ? kIdOk : kIdCancel);
        });
    };

    chooseDots(false);
    // Cancel is reported as false. The preview had already put the pattern on the rectangle, so
    // the fill and the undo count both have to come back to where they were.
    EXPECT_FALSE(host->Dialogs().choosePattern(*window, &Page().GetSelection(), nullptr));
    EXPECT_EQ(FirstLeaf()->side.Get().pattern_fill.get(), nullptr) << "the preview is undone";
    EXPECT_EQ(undo.Count(), steps);

    // The rectangle is looked up and selected again, because taking back the preview may have
    // replaced the page's objects.
    Page().GetSelection().Add(FirstLeaf());
    chooseDots(true);
    EXPECT_TRUE(host->Dialogs().choosePattern(*window, &Page().GetSelection(), nullptr));
    ASSERT_NE(FirstLeaf()->side.Get().pattern_fill.get(), nullptr);
    ASSERT_EQ(undo.Count(), steps + 1);
    // With steps + 1 actions in the list, the index steps is the newest one.
    EXPECT_EQ(undo.GetAction(steps)->name.ToUtf8String(), "Fill Pattern");
    ASSERT_NE(DefaultStyle().pattern, nullptr) << "new pattern fills take it";
    EXPECT_EQ(DefaultStyle().pattern->source_file.GetFileName(), "Dots.png");

    // with nothing selected nothing changes, but the style still takes the pattern
    DefaultStyle().SetPatternFill(nullptr);
    Page().GetSelection().Clear();
    chooseDots(true);
    EXPECT_TRUE(host->Dialogs().choosePattern(*window, &Page().GetSelection(), nullptr));
    // Still the one step from before: a change of the default style alone is not recorded for
    // Undo.
    EXPECT_EQ(undo.Count(), steps + 1);
    EXPECT_NE(DefaultStyle().pattern, nullptr);

    // Chosen from the Fill & Stroke section with nothing selected, the swatch
    // shows the picture of the pattern that new shapes take.
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window->GetPropertiesPanel()->Appearance();
    // The answer is queued first here too, since ChoosePattern opens the dialog and waits for it.
    chooseDots(true);
    appearance.ChoosePattern();
    EXPECT_EQ(appearance.FillSwatch().GetKind(), FillType::Pattern);
}

// Fill & Stroke > Fill "Pattern" on a colour-filled rectangle. Cancel, also
// after a Preview, gives the rectangle its fill back (kind, colour, no
// pattern) and leaves no step; OK leaves one step that Undo and Redo walk.
TEST_F(LibraryCallsTest, PatternChosenInTheFillListCancelKeepsTheFillAndOkIsOneStep)
{
    const CQN_Color blue = CQN_Color::FromRgb(0.2, 0.3, 0.8);
    ASSERT_TRUE(Page().AddObject(documentfixtures::MakeRect(1, 1, 2, 1)));
    // A function and not a pointer, so that each use finds the object that is on the page at that
    // moment, also after Cancel, Undo or Redo.
    const auto rect = [this] { return FirstLeaf(); };
    rect()->SetFillType(FillType::Color);
    rect()->SetFillColor(blue);
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window->GetPropertiesPanel()->Appearance();
    CQN_UndoManager_Vesk& undo = window->GetCurrentDocument()->GetUndoManager();
    const std::size_t steps = undo.Count();
    const auto fillType = [&rect] {
        FillType type = FillType::None;
        rect()->GetFillType(type);
        return type;
    };
    const int fillList = static_cast<int>(CQN_VeskPropertiesSectionUI4Appearance::Item::FillType);
    // One full pass through the list: select the rectangle, let the section read it, queue the
    // dialog's answers, then choose Pattern. The answers must be queued before the choice, because
    // the choice leads to the dialog.
    const auto chooseInList = [&](bool preview, bool ok) {
        // The selection is rebuilt in each pass, since an earlier Cancel may have left it without
        // the current rectangle.
        Page().GetSelection().Clear();
        Page().GetSelection().Add(rect());
        (void)appearance.RefreshControls();
        PostToInterfaceThread([preview, ok] {
            auto* dialog = dynamic_cast<CQN_VeskMyPatternsDialog*>(GetActiveModalDialog());
            ASSERT_NE(dialog, nullptr);
            ChooseNamed(*dialog, "Dots");
            CQN_DialogDriver driver(*dialog);
            if (preview)
                (void)driver.Click(CQN_VeskMyPatternsDialog::Preview);
            (void)driver.Click(ok ? kIdOk : kIdCancel);
        });
        ASSERT_TRUE(CQN_DialogDriver(appearance).Choose(fillList, static_cast<int>(FillType::Pattern)));
        // Runs whatever the choice and the dialog left waiting, so that the checks see the final
        // state.
        ProcessPendingEvents();
    };

    // Cancel is tried without and with a preview, as only the second has changed the rectangle
    // before it is cancelled.
    for (const bool preview : {false, true}) {
        chooseInList(preview, false);
        EXPECT_EQ(fillType(), FillType::Color) << "preview " << preview;
        CQN_Color color;
        (void)rect()->GetFillColor(color);
        EXPECT_EQ(color, blue) << "preview " << preview;
        // The kind and colour alone would not show a picture left behind on the object, so the
        // pattern record is checked separately.
        EXPECT_EQ(rect()->side.Get().pattern_fill.get(), nullptr) << "preview " << preview;
        EXPECT_EQ(undo.Count(), steps) << "preview " << preview;
        // The list still had Pattern chosen by the driver. Updating the controls must bring it
        // back to the rectangle's real fill.
        appearance.UpdateControls(); // as a click on the rectangle again does
        EXPECT_EQ(CQN_DialogDriver(appearance).Text(fillList).ToUtf8String(), "Color")
            << "preview " << preview;
    }

    chooseInList(false, true);
    ASSERT_EQ(undo.Count(), steps + 1);
    EXPECT_EQ(fillType(), FillType::Pattern);
    ASSERT_NE(rect()->side.Get().pattern_fill.get(), nullptr);
    // Undo and Redo have to move the fill kind and the pattern record together; a pattern record
    // under a colour fill, or the reverse, would fail here.
    Run(Command::Undo);
    EXPECT_EQ(fillType(), FillType::Color);
    EXPECT_EQ(rect()->side.Get().pattern_fill.get(), nullptr);
    Run(Command::Redo);
    EXPECT_EQ(fillType(), FillType::Pattern);
    EXPECT_NE(rect()->side.Get().pattern_fill.get(), nullptr);
}

// The Pattern Fill dialog opened from the fill swatch on a rectangle that
// already has a pattern picture: Cancel, also after a Preview of another
// pattern and after an earlier OK gave a new fill, leaves the rectangle its
// picture, so the files stay and a save still carries the picture.
TEST_F(LibraryCallsTest, PatternFillCancelFromTheSwatchKeepsTheObjectsPicture)
{
    ASSERT_TRUE(Page().AddObject(documentfixtures::MakeRect(1, 1, 2, 1)));
    const auto rect = [this] { return FirstLeaf(); };
    {
        // The picture is made in memory, encoded as PNG and stored in a pattern record. The block
        // ends that record's life after it is set on the rectangle, so that it does not keep the
        // files alive and hide a loss of them.
        CQN_Image tile;
        ASSERT_TRUE(tile.Create(4, 4, 24));
        PatternFill pattern;
        pattern.source = PatternSource::File;
        ASSERT_TRUE(pattern.StoreData(PngEncodeToMemory(tile), 2, tile, true));
        ASSERT_TRUE(rect()->SetPatternFill(&pattern));
        rect()->SetFillType(FillType::Pattern);
    }
    CQN_VeskPanelHost* host = window->GetPanelHost();
    ASSERT_NE(host, nullptr);
    CQN_UndoManager_Vesk& undo = window->GetCurrentDocument()->GetUndoManager();
    // Answers the dialog and returns what the callback reports. OK chooses "Dots", a preview
    // before Cancel chooses "Stripes", and a plain Cancel chooses nothing, so a pattern left over
    // from a preview differs from the one that has to stay.
    const auto answer = [&](bool preview, bool ok) {
        Page().GetSelection().Clear();
        Page().GetSelection().Add(rect());
        PostToInterfaceThread([preview, ok] {
            auto* dialog = dynamic_cast<CQN_VeskMyPatternsDialog*>(GetActiveModalDialog());
            ASSERT_NE(dialog, nullptr);
            CQN_DialogDriver driver(*dialog);
            if (preview || ok) {
                for (const EntryPtr& entry : dialog->GetMyPatternsView()->GetListedEntries())
                    if (entry->title.ToUtf8String() == (ok ? "Dots" : "Stripes"))
                        dialog->GetMyPatternsView()->ChooseEntry(entry, false);
            }
            if (preview)
                (void)driver.Click(CQN_VeskMyPatternsDialog::Preview);
            (void)driver.Click(ok ? kIdOk : kIdCancel);
        });
        return host->Dialogs().choosePattern(*window, &Page().GetSelection(), nullptr);
    };
    const fs::path saved = Temp("pattern-cancel.vdn6");

    // The first round cancels over the picture made above, the second over a fill that the dialog
    // itself gave. The order matters, as the OK replaces the original picture.
    for (const bool earlierOk : {false, true}) {
        if (earlierOk) {
            ASSERT_TRUE(answer(false, true));
        }
        ASSERT_NE(rect()->side.Get().pattern_fill.get(), nullptr);
        // the ids alone: a copy of the record would hold the files itself
        const std::uint32_t id = rect()->side.Get().pattern_fill->data_id;
        const std::uint32_t id2 = rect()->side.Get().pattern_fill->data_id2;
        ASSERT_TRUE(fs::exists(rect()->side.Get().pattern_fill->stored_file.GetPathUtf8()));
        // Counted anew in each round, because the earlier OK adds a step of its own.
        const std::size_t steps = undo.Count();
        for (const bool preview : {false, true}) {
            const std::string at =
                "earlier OK " + std::to_string(earlierOk) + ", preview " + std::to_string(preview);
            EXPECT_FALSE(answer(preview, false)) << at;
            EXPECT_EQ(undo.Count(), steps) << at;
            const PatternFill* after = rect()->side.Get().pattern_fill.get();
            ASSERT_NE(after, nullptr) << at;
            // Equal ids show that the object has its own pattern back and not another record with
            // a picture of some kind.
            EXPECT_EQ(after->data_id, id) << at;
            EXPECT_EQ(after->data_id2, id2) << at;
            EXPECT_TRUE(fs::exists(after->stored_file.GetPathUtf8())) << at;
            // A pattern may have no thumbnail, but if it names one, the file must be there.
            EXPECT_TRUE(after->thumbnail_file.IsEmpty() || fs::exists(after->thumbnail_file.GetPathUtf8()))
                << at;
            // Saved after each Cancel to the same path, so the text read next belongs to this
            // round.
            ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(saved.string()))) << at;
            std::ifstream in(saved, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Two searches are needed: the first also matches an empty attribute, so the second
            // makes sure that no picture was written without data.
            EXPECT_NE(text.find("img_data=\""), std::string::npos) << at;
            EXPECT_EQ(text.find("img_data=\"\""), std::string::npos) << at;
        }
    }
}

// Fill & Stroke > Fill "Pattern" on an imported design's layer in a project
// opened from its file, a pattern chosen, OK, then Edit > Undo: every member
// has its colour fill back, none left patterned, a state the project never
// had. The page's root must not share an id with one of the file's objects.
TEST_F(LibraryCallsTest, UndoAfterAPatternFillOnAnOpenedDesignGivesEveryMemberItsFillBack)
{
    // The project of an imported design, a layer holding a rectangle and a
    // circle with colour fills, as the program saved it; opened as the
    // window's first project.
    static constexpr const char* kProject = R"vdn(<xml version="1.0" encoding="UTF-8">
<vesklund version_major="6" version_minor="23" product="vardeno6">
<project_notes title="" author="" email="" website="" notes="" category="" keyword1="" keyword2="" keyword3="" keyword4="" description="" cut_type="cut" help="none" />
<template_dsrc_list></template_dsrc_list>
<vesk5_data mat_wu="12000" mat_hu="12000" material_wu="12000" material_hu="12000" mat_orientation="vertical" mat_units="in" mat_zoom="1" tool_type="arrow" >
<pages current="0">
<page id="1" name="Page 1" color="16777215" regmark="n" guides="true" canvas="false" >
<guides></guides>
<tiles col_type="even" row_type="even" col_even="1" row_even="1" col_fixed="1" row_fixed="1" col_overlap="false" col_overlap_inch="0" row_overlap="false" row_overlap_inch="0" >
</tiles><selection></selection><objects><group_folder  id="20" name="rect.svg" library="rect.svg" layer_color="0" visible="true" locked="false" expanded="false" fill_type="color" fill_color_t="rgb" fill_color_r="0.533333" fill_color_g="0.533333" fill_color_b="0.533333" fill_color="8947848" fill_alpha="1" stroke_type="color" stroke_color="8947848" stroke_color_t="rgb" stroke_color_r="0.533333" stroke_color_g="0.533333" stroke_color_b="0.533333" stroke_alpha="1" stroke_width="1" stroke_miter="10" stroke_cap="b" stroke_join="m" cutdraw_type="cut" style="normal" shadow_type="rounded" shadow_size="0.05" keep_aspect_ratio="false" selected="false" weld="false" tool="0" perm_group="false" path_object="false" rotate_type="angle" clip="n" pc_group="false" >
<objects>
<shape  id="21" name="" library="" layer_color="0" visible="true" locked="false" expanded="false" fill_type="color" fill_color_t="rgb" fill_color_r="0.188235" fill_color_g="0.376471" fill_color_b="0.752941" fill_color="12607536" fill_alpha="1" stroke_type="none" stroke_color="16777215" stroke_color_t="rgb" stroke_color_r="1" stroke_color_g="1" stroke_color_b="1" stroke_alpha="1" stroke_width="1" stroke_miter="10" stroke_cap="b" stroke_join="m" cutdraw_type="cut" style="normal" shadow_type="rounded" shadow_size="0.05" keep_aspect_ratio="false" selected="false" weld="false" tool="0" perm_group="false" path_object="false" rotate_type="angle" clip="n" pc_group="false" >
<transform a="0.96" b="0" c="0" d="0" e="0.96" f="0" g="0" h="0" i="1" />
<path_list emw="1" emh="1" emx="19799" >
<pth i="1" t="u" s="862" pts="Mp:300.0000,474.0000 Lp:628.0000,383.0000 Lp:500.0000,438.0000 Lp:428.0000,415.0000 Lp:300.0000,304.0000 Z;"/>
</path_list>
</shape>
<shape  id="22" name="" library="" layer_color="0" visible="true" locked="false" expanded="false" fill_type="color" fill_color_t="rgb" fill_color_r="0.752941" fill_color_g="0.188235" fill_color_b="0.188235" fill_color="3158208" fill_alpha="1" stroke_type="none" stroke_color="16777215" stroke_color_t="rgb" stroke_color_r="1" stroke_color_g="1" stroke_color_b="1" stroke_alpha="1" stroke_width="1" stroke_miter="10" stroke_cap="b" stroke_join="m" cutdraw_type="cut" style="normal" shadow_type="rounded" shadow_size="0.05" keep_aspect_ratio="false" selected="false" weld="false" tool="0" perm_group="false" path_object="false" rotate_type="angle" clip="n" pc_group="false" >
<transform a="0.96" b="0" c="0" d="0" e="0.96" f="0" g="0" h="0" i="1" />
<path_list emw="1" emh="1" emx="18665" >
<pth i="1" t="u" s="1241" pts="Mp:353.0000,523.0000 Cp:353.0000,531.9086,370.9086,401.0000,393.0000,473.0000 Cp:415.0914,509.0000,433.0000,416.9086,433.0000,384.0000 Cp:433.0000,506.0914,415.0914,446.0000,393.0000,407.0000 Cp:370.9086,388.0000,353.0000,360.0914,353.0000,333.0000 Z;"/>
</path_list>
</shape>
</objects>
</group_folder>
</objects></page>
</pages>
</vesk5_data>
</vesklund>

</xml>
)vdn";
    const std::string path = Temp("two-shapes.vdn6");
    {
        // Written in binary mode so that the line ends stay as they are in the literal, and closed
        // at the end of the block, before the project is opened from it.
        std::ofstream out(path, std::ios::binary);
        out << kProject;
    }
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(path)));
    // The file has one layer, id 20, with the shapes 21 and 22 in it. These checks make sure that
    // it was read that way before the test depends on it.
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    CQN_VeskObject* held = Page().GetRoot()->children.front().get();
    ASSERT_EQ(held->children.size(), 2u);
    Page().GetSelection().Clear();
    // The layer is selected and not its members, so the choice has to reach both shapes through
    // it.
    Page().GetSelection().Add(held);
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window->GetPropertiesPanel()->Appearance();
    (void)appearance.RefreshControls();
    CQN_UndoManager_Vesk& undo = window->GetCurrentDocument()->GetUndoManager();
    const std::size_t steps = undo.Count();
    PostToInterfaceThread([] {
        auto* dialog = dynamic_cast<CQN_VeskMyPatternsDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        ChooseNamed(*dialog, "Dots");
        CQN_DialogDriver driver(*dialog);
        (void)driver.Click(kIdOk);
    });
    CQN_DialogDriver section(appearance);
    ASSERT_TRUE(section.Choose(static_cast<int>(CQN_VeskPropertiesSectionUI4Appearance::Item::FillType),
                               static_cast<int>(FillType::Pattern)));
    ProcessPendingEvents();
    // One step, although two members change. Undo has to restore both from that single step.
    ASSERT_EQ(undo.Count(), steps + 1);
    for (const auto& member : held->children)
        ASSERT_NE(member->side.Get().pattern_fill.get(), nullptr);
    Run(Command::Undo); // Edit > Undo
    ProcessPendingEvents();
    // The position in the undo list is checked here: with steps + 1 actions and one of them undone
    // it must be back at steps.
    EXPECT_EQ(undo.GetIndex(), steps);
    // Each member is checked for both its fill kind and its pattern record, so one that was
    // restored only in part is named by its index.
    for (std::size_t i = 0; i < held->children.size(); ++i) {
        FillType type = FillType::None;
        held->children[i]->GetFillType(type);
        EXPECT_EQ(type, FillType::Color) << "member " << i;
        EXPECT_EQ(held->children[i]->side.Get().pattern_fill.get(), nullptr) << "member " << i;
    }
}
#include "app/WorkspaceBars.h"
#include "canvas/tools/Tool.h"
#include "panels/options/FooterUI.h"
#include "panels/options/ReplaceColorSection.h"

// The Replace Color section lives on the footer bar: choosing Pattern there
// opens the pattern library's own Pattern Fill dialog.
TEST_F(LibraryCallsTest, ReplaceColorsPatternKindOpensThePatternFillDialog)
{
    using Replace = CQN_VeskFooterSectionUI_ToolReplaceColor;
    // This state is reached through a global function and not through the fixture, so the test
    // sets its starting values here and puts them back at the end.
    ReplaceColorState& state = GetReplaceColorState();
    state.ReplaceNewPattern.reset();
    state.ReplaceNewFillKind = 1;
    // The section is fetched after the tool is set, as it belongs to that tool's part of the
    // footer.
    window->SetTool(static_cast<int>(ToolId::ReplaceColor), 0);
    Replace* section = window->GetBars()->GetFooter().Section<Replace>(FooterKind::ReplaceColor);
    ASSERT_NE(section, nullptr);
    int opened = 0;
    const auto answer = [&opened](bool ok) {
        PostToInterfaceThread([&opened, ok] {
            auto* dialog = dynamic_cast<CQN_VeskMyPatternsDialog*>(GetActiveModalDialog());
            // Only a pattern dialog is counted. If another dialog or none is active, the count
            // stays behind and the checks after the choice report it.
            if (dialog == nullptr)
                return; // no dialog came: the count shows it
            ++opened;
            if (ok)
                ChooseNamed(*dialog, "Dots");
            (void)CQN_DialogDriver(*dialog).Click(ok ? kIdOk : kIdCancel);
        });
    };
    CQN_DialogDriver driver(*section);
    // Starts from row 3, the gradient, and not from the initial 1. After Cancel the expected 3
    // then shows a return to the last kind, which a reset to the starting value would not give.
    ASSERT_TRUE(driver.Choose(Replace::NewKind, 3));

    // Cancel: the list and the swatch go back to the kind before.
    answer(false);
    // Row 2 is Pattern. The answer has been queued before, since the dialog opens as a result of
    // this choice.
    ASSERT_TRUE(driver.Choose(Replace::NewKind, 2));
    ProcessPendingEvents();
    EXPECT_EQ(opened, 1);
    // List, state and swatch are checked one by one, because each could keep the cancelled choice
    // by itself: the list must show 3, the state hold 3 and the swatch draw its gradient.
    EXPECT_EQ(section->newKind.GetCurSel(), 3);
    EXPECT_EQ(state.ReplaceNewFillKind, 3);
    EXPECT_EQ(section->newSwatch.GetFace(), SwatchFace::Gradient);
    EXPECT_EQ(state.ReplaceNewPattern, nullptr);

    // OK: the list stays on Pattern and the chosen pattern is the new fill.
    answer(true);
    ASSERT_TRUE(driver.Choose(Replace::NewKind, 2));
    ProcessPendingEvents();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(section->newKind.GetCurSel(), 2);
    EXPECT_EQ(state.ReplaceNewFillKind, 2);
    EXPECT_EQ(section->newSwatch.kind, FillType::Pattern);
    // Asserted before the file name is read from it; Cancel had left it null, so this pattern
    // comes from the OK.
    ASSERT_NE(state.ReplaceNewPattern, nullptr);
    EXPECT_EQ(state.ReplaceNewPattern->source_file.GetFileName(), "Dots.png");

    // A click on the New swatch in pattern mode opens the dialog again.
    answer(true);
    // The kind is already Pattern, so no change in the list happens. The count going from 2 to 3
    // shows that the click alone opens the dialog.
    section->newSwatch.OnClick();
    ProcessPendingEvents();
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(section->newKind.GetCurSel(), 2);

    // Puts the shared state back to no pattern and kind 1, the values this test began with, so
    // that the chosen pattern does not reach later tests.
    state.ReplaceNewPattern.reset();
    state.ReplaceNewFillKind = 1;
}
