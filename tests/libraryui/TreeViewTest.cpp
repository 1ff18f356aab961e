// The design and project tree panes over a small library folder: buttons by
// folder kind, adding, deleting and filling folders, and designs dropped on
// a folder, with a view that records what the pane asks of it.
#include "libraryui/browser/TreeView.h"
#include "library/FileEntry.h"
#include "library/LibraryFixtures.h"
#include "libraryui/LibraryDialogs.h"
#include "libraryui/browser/TagsDialog.h"
#include "options/AppOptions.h"
#include "options/RememberedFolders.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace libraryfixtures;
namespace fs = std::filesystem;

namespace {

// Stands in for the library window that hosts the pane. It stores the folder the pane asked for,
// counts reloads and hands out a selection set by the test, but copying and reading folders work
// on the real disk, so tests can check files as well as calls.
class RecordingView : public CQN_VeskMyLibraryTreeHost
{
public:
    // Null is a valid argument and means that no folder is shown; the project pane's refresh test
    // ends with shown set to null this way.
    void ShowFolder(CQN_VeskFileEntry* folder) override { shown = folder; }
    void ForgetFolder(const CQN_VeskFileEntry& folder) override
    {
        // Compares addresses, not names or paths: the pointer is dropped only when the entry being
        // let go is the very one on show. Without this, shown would go on pointing at an entry the
        // pane has replaced.
        if (shown == &folder)
            shown = nullptr;
    }
    bool Reload() override
    {
        // Leaves shown alone, so a change of shown after a refresh can only come from the pane
        // itself.
        ++reloads;
        return true;
    }
    bool CopyFileIntoFolder(const CQN_FilePath& path, CQN_VeskFileEntry& folder) override
    {
        // Hands back the result of CopyTo unchanged, so the pane learns about a file that could
        // not be copied and can name it in its message.
        return path.CopyTo(folder.path, nullptr, false);
    }
    bool AddToFavorites(const EntryPtr&, bool) override { return true; }
    std::vector<EntryPtr> GetSelection() override { return selection; }
    bool LoadSubfolders(CQN_VeskFileEntry& folder) override
    {
        // as the library reads them: one folder entry per directory, all the way down
        for (const auto& item : fs::directory_iterator(folder.path.GetPathUtf8()))
            if (item.is_directory()) {
                // The child's own subfolders are read before it is handed to its parent, so a
                // folder is attached with its whole branch in place.
                auto child = std::make_shared<CQN_VeskFileEntryFolder>();
                (void)child->SetPath(CQN_FilePath(item.path().string()), EntryPathFlags::All);
                (void)LoadSubfolders(*child);
                (void)folder.AddChild(child);
            }
        return true;
    }

    // Not owned. The entries belong to the fixture, to their parent folder or to the test body.
    CQN_VeskFileEntry* shown = nullptr;
    int reloads = 0;
    // What the pane gets from GetSelection when designs are dropped on a folder. It is not emptied
    // after a drop, so a second drop offers the same entries again.
    std::vector<EntryPtr> selection;
};

// Gives each test a fresh folder on disk and a live design pane with two top rows, the library and
// the favourites. Message boxes are answered by a responder, so no test waits for a user. Panes
// for projects or patterns are built by the tests that need them, on the same view_.
class TreePane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The interface has to be up and the dialog templates registered before CreateModeless
        // further down can build the pane from one of them.
        ASSERT_TRUE(EnsureInterface());
        RegisterLibraryBrowserDialogTemplates();
        RegisterLibraryDialogTemplates();
        // The test's own name is part of the path, so tests do not see each other's files.
        root_ = std::string(std::getenv("TMPDIR")) + "/tree-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run of the same test left behind; a path that does not exist is
        // no error for remove_all.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/My Library");
        library_ =
            std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("My Library"), FolderKind::LibraryRoot);
        (void)library_->SetPath(CQN_FilePath(root_ + "/My Library"), EntryPathFlags::All);
        library_->title = CQN_WideString("My Library");
        // The text is recorded and answer_ is read at the moment a box opens, so a test can switch
        // between Yes and No from one call to the next. boxes_ keeps growing until a test clears
        // it.
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes_.push_back(info.text.ToUtf8String());
            return answer_;
        });
        pane_ = std::make_unique<CQN_VeskMyLibraryTreeView>(view_, LibraryTreePane::Designs);
        ASSERT_TRUE(pane_->CreateModeless(CQN_VeskMyLibraryTreeView::kDesignTemplate, 0));
        // The order matters: the library becomes the first top row and the favourites the second,
        // which a later test checks after folders have been added.
        libraryItem_ = pane_->InsertFolderItem(*library_, nullptr);
        favouritesItem_ = pane_->InsertFolderItem(favourites_, nullptr);
    }
    // The pane goes first, while view_, library_ and favourites_ still exist, and events still
    // queued are then run off before the responders are taken away. The popup menu responder is
    // not reset here, so a test that sets one clears it itself.
    void TearDown() override
    {
        pane_.reset();
        ProcessPendingEvents();
        SetMessageBoxResponder({});
        SetFileDialogResponder({});
    }

    // Has no trailing slash; the tests append paths that begin with one.
    std::string root_;
    std::shared_ptr<CQN_VeskFileEntryFolder> library_;
    // A plain member, not a shared pointer: the tree row made for it refers to this object, so the
    // row must be gone before the fixture is.
    CQN_VeskFileEntryFolderFavorites favourites_;
    RecordingView view_;
    std::unique_ptr<CQN_VeskMyLibraryTreeView> pane_;
    CQN_VeskMyLibraryTreeView::TreeItem libraryItem_ = nullptr, favouritesItem_ = nullptr;
    std::vector<std::string> boxes_;
    // Yes by default, so a delete that should have been refused would really go through and show
    // up as a missing folder.
    int answer_ = static_cast<int>(MessageBoxResult::Yes);
};

using P = CQN_VeskMyLibraryTreeView;

TEST_F(TreePane, ButtonsFollowTheSelectedFolderAndCommandsNeedOne)
{
    CQN_DialogDriver driver(*pane_);
    // Reads the states in a fixed order: add folder, delete folder, add files, refresh. {true,
    // false, true, true} thus means that everything but delete is on.
    const auto buttons = [&driver] {
        return std::vector<bool>{driver.IsEnabled(P::AddFolderButton),
                                 driver.IsEnabled(P::DeleteFolderButton), driver.IsEnabled(P::AddFilesButton),
                                 driver.IsEnabled(P::RefreshButton)};
    };
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true}));
    // Null stands for the selected folder. Nothing is selected yet, so the pane asks for a choice
    // and returns without opening the Add Folder dialog.
    pane_->AddFolder(nullptr);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Please select a folder"});

    pane_->SelectFolderItem(libraryItem_);
    EXPECT_EQ(view_.shown, library_.get());
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, true}));
    // a testing folder leaves them as they were; a package folder turns them off
    CQN_VeskFileEntryFolder testing(CQN_WideString("Testing"), FolderKind::Testing);
    CQN_VeskFileEntryFolder package(CQN_WideString("Package"), FolderKind::DesignPackageFolder);
    const P::TreeItem testingItem = pane_->InsertFolderItem(testing, nullptr);
    const P::TreeItem packageItem = pane_->InsertFolderItem(package, nullptr);
    // Selected straight after the library on purpose: the library left add and files on and delete
    // off, and the same pattern must still be there. Coming from the package folder instead, the
    // expected states would be different.
    pane_->SelectFolderItem(testingItem);
    EXPECT_EQ(view_.shown, &testing);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, true}));
    pane_->SelectFolderItem(packageItem);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true}));
    pane_->SelectFolderItem(favouritesItem_);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true}));
    // a plain folder at the top is the library's own downloads folder: it
    // takes folders and files but is never deleted
    fs::create_directories(root_ + "/Design Downloads");
    CQN_VeskFileEntryFolder downloads(CQN_WideString("Design Downloads"), FolderKind::Plain);
    (void)downloads.SetPath(CQN_FilePath(root_ + "/Design Downloads"), EntryPathFlags::All);
    const P::TreeItem downloadsItem = pane_->InsertFolderItem(downloads, nullptr);
    pane_->SelectFolderItem(downloadsItem);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, true}));
    boxes_.clear();
    // Calls the command directly, past the disabled button. No question is asked although answer_
    // is Yes, so the refusal comes from DeleteFolder itself.
    pane_->DeleteFolder(nullptr);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(fs::is_directory(root_ + "/Design Downloads"));

    // The three folders are locals that end with this test, while the pane lives until TearDown.
    // Their rows are removed here, after the selection has moved to the favourites, which outlive
    // the pane.
    pane_->SelectFolderItem(favouritesItem_);
    for (const P::TreeItem item : {testingItem, packageItem, downloadsItem})
        (void)pane_->GetTreeControl().DeleteItem(item);
}

TEST_F(TreePane, AFolderIsAddedGivenToItsParentAndDeletedToTheTrash)
{
    pane_->SelectFolderItem(libraryItem_);
    // AddFolder runs a modal dialog and returns only when it closes, so the user's part has to be
    // queued beforehand; it then runs inside the dialog's own loop. An ASSERT in such a lambda
    // leaves only the lambda, not the test.
    PostToInterfaceThread([] {
        // the Add Folder dialog is the active modal window now
        CQN_Dialog* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver driver(*dialog);
        (void)driver.Type(CQN_VeskMyLibraryAddFolderDialog::Name, "Cards");
        (void)driver.Click(kIdOk);
    });
    pane_->AddFolder(nullptr);
    ASSERT_TRUE(fs::is_directory(root_ + "/My Library/Cards"));
    ASSERT_EQ(library_->Children().size(), 1u);
    // Borrowed from library_, which owns the entry. The pointer has to stay the same through the
    // rename below, since later checks compare against it.
    CQN_VeskFileEntry* cards = library_->Children().front().get();
    EXPECT_EQ(cards->parent, library_.get());
    ASSERT_NE(pane_->FindItemByEntry(*cards), nullptr);

    // renamed from its menu, it keeps its item
    PostToInterfaceThread([] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver driver(*dialog);
        (void)driver.ClearText(1222);
        (void)driver.Type(1222, "Cards");
        (void)driver.Click(kIdOk);
    });
    // Puts the folder into lower case on disk and in its entry, so the rename that follows goes
    // from "cards" to "Cards". A change of case alone must not be turned down as a name already
    // taken.
    fs::rename(root_ + "/My Library/Cards", root_ + "/My Library/cards");
    (void)cards->SetPath(CQN_FilePath(root_ + "/My Library/cards"), EntryPathFlags::All);
    // Plays the user's choice from the popup menu: it checks the item at position 1, counted from
    // 0, and returns 33042, the command for renaming.
    SetPopupMenuResponder([](const CQN_Menu& menu) {
        CQN_WideString text;
        EXPECT_TRUE(menu.GetItemText(text, 1));
        EXPECT_EQ(text.ToUtf8String(), "Rename Folder...");
        return 33042UL;
    });
    pane_->ShowFolderMenu(cards, 0, 0);
    SetPopupMenuResponder({});
    EXPECT_TRUE(fs::is_directory(root_ + "/My Library/Cards"));
    EXPECT_EQ(cards->name.ToUtf8String(), "Cards");
    // The deletes below pass null and so act on the selection; they reach this folder only because
    // it is the selected one.
    EXPECT_EQ(pane_->GetSelectedFolder(), cards);
    EXPECT_EQ(view_.shown, cards);

    // With No the directory must stay. The question is recorded all the same, so boxes_ is cleared
    // before the second try to leave exactly one text to compare.
    answer_ = static_cast<int>(MessageBoxResult::No);
    pane_->DeleteFolder(nullptr);
    EXPECT_TRUE(fs::exists(root_ + "/My Library/Cards"));
    answer_ = static_cast<int>(MessageBoxResult::Yes);
    boxes_.clear();
    pane_->DeleteFolder(nullptr);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Are you sure you want to delete the folder \"Cards\"?"});
    EXPECT_FALSE(fs::exists(root_ + "/My Library/Cards"));
    EXPECT_TRUE(library_->Children().empty());
    // the view shows the folder the tree selected in its place
    EXPECT_NE(view_.shown, cards);
    // Which folder the tree picks is left open; what counts is that the view and the tree agree on
    // it.
    EXPECT_EQ(view_.shown, pane_->GetSelectedFolder());
    EXPECT_EQ(pane_->FindItemByPath(CQN_FilePath(root_ + "/My Library/Cards")), nullptr);

    // a name is shown as it is, not read as a format
    fs::create_directories(root_ + "/My Library/Sale %s %d");
    // This entry is a child of the library but gets no row in the tree, so DeleteFolder is handed
    // the entry itself. The answer is No, as only the wording of the question is of interest.
    auto sale = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)sale->SetPath(CQN_FilePath(root_ + "/My Library/Sale %s %d"), EntryPathFlags::All);
    (void)library_->AddChild(sale);
    boxes_.clear();
    answer_ = static_cast<int>(MessageBoxResult::No);
    pane_->DeleteFolder(sale.get());
    EXPECT_EQ(boxes_, std::vector<std::string>{"Are you sure you want to delete the folder \"Sale %s %d\"?"});
}

TEST_F(TreePane, AnAddedFolderTakesItsPlaceByNameAndTheTreeKeepsItsState)
{
    CQN_ControlTree& tree = pane_->GetTreeControl();
    // These folders exist only on disk at first. library_ has no children until its row is
    // expanded, and the pane then fetches them through the view.
    fs::create_directories(root_ + "/My Library/B/B2");
    fs::create_directories(root_ + "/My Library/D");
    // opening the library reads its folders from the disk
    (void)tree.Expand(libraryItem_, true);
    // Looked up after the expanding, because the row for B is created by it.
    const CQN_VeskMyLibraryTreeView::TreeItem bItem =
        pane_->FindItemByPath(CQN_FilePath(root_ + "/My Library/B"));
    ASSERT_NE(bItem, nullptr);
    // Adds a folder below the selected one by queueing the typing and then opening the dialog. The
    // inner lambda keeps just the pointer to the name, which is enough because it runs before
    // AddFolder returns and the callers pass string literals.
    const auto addFolder = [this](const char* name) {
        PostToInterfaceThread([name] {
            CQN_Dialog* dialog = GetActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            CQN_DialogDriver driver(*dialog);
            (void)driver.Type(CQN_VeskMyLibraryAddFolderDialog::Name, name);
            (void)driver.Click(kIdOk);
        });
        pane_->AddFolder(nullptr);
    };
    // Takes the names from the rows and not from Children(), so the order checked is the one on
    // screen. The value stored with each row is the address of its entry, which is why an entry
    // must live at least as long as its row.
    const auto children = [&tree](CQN_VeskMyLibraryTreeView::TreeItem item) {
        std::vector<std::string> names;
        for (int i = 0; i < tree.GetChildCount(item); ++i)
            names.push_back(reinterpret_cast<CQN_VeskFileEntry*>(tree.GetItemParam(tree.GetChild(item, i)))
                                ->name.ToUtf8String());
        return names;
    };

    (void)tree.Expand(bItem, true);
    pane_->SelectFolderItem(libraryItem_);
    // C belongs between B and D, and A in front of them all. Adding C first and A second shows
    // that a new folder is placed by name and not just put at the end or the start.
    addFolder("C");
    addFolder("A");
    EXPECT_EQ(children(libraryItem_), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(tree.IsExpanded(bItem)) << "an open branch below stays open";
    // the top folders keep their own order
    EXPECT_EQ(tree.GetChild(nullptr, 0), libraryItem_);
    // Sorted by name, "Favorites" would come before "My Library"; it stays second, so the sorting
    // does not reach the top level.
    EXPECT_EQ(tree.GetChild(nullptr, 1), favouritesItem_);

    // a folder deeper down: the open branches stay open and the selection
    // stays, so the next Add Folder needs no new choice
    pane_->SelectFolderItem(bItem);
    // The entry's address is kept to show that adding below it does not replace the selected entry
    // with a new one for the same folder.
    CQN_VeskFileEntry* b = pane_->GetSelectedFolder();
    addFolder("B1");
    EXPECT_EQ(children(bItem), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_TRUE(tree.IsExpanded(libraryItem_));
    EXPECT_TRUE(tree.IsExpanded(bItem));
    EXPECT_EQ(pane_->GetSelectedFolder(), b);
    // No selection is made before this call: B3 lands under B only if B is still selected after B1
    // was added.
    addFolder("B3");
    EXPECT_EQ(children(bItem), (std::vector<std::string>{"B1", "B2", "B3"}));
    EXPECT_EQ(boxes_, std::vector<std::string>{});
}

TEST_F(TreePane, AShortcutFolderLinksAnExistingFolderAndDeletingItKeepsTheFolder)
{
    fs::create_directories(root_ + "/Elsewhere/Cards");
    // Turned on so that the warning does appear; ticking the box in the warning must turn the
    // option off again, which is checked at the end.
    GetAppOptions().shortcut_warn = true;
    // The mode is checked here because a shortcut needs a folder chooser, not one for files.
    SetFileDialogResponder([this](const CQN_FileDialogRequest&, FileDialogMode mode) {
        EXPECT_EQ(mode, FileDialogMode::Folder);
        CQN_FileChoice choice;
        choice.accepted = true;
        choice.paths = {CQN_FilePath(root_ + "/Elsewhere/Cards")};
        return choice;
    });
    // Filled by two nested lambdas: first the text of the warning, then the path displayed in the
    // Add Folder dialog. A size of 2 proves that both have run.
    std::vector<std::string> shown;
    PostToInterfaceThread([&shown] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver driver(*dialog);
        using D = CQN_VeskMyLibraryAddFolderDialog;
        EXPECT_FALSE(driver.IsEnabled(D::ChooseFolder)) << "only for a shortcut";
        (void)driver.Type(D::Name, "My Cards");
        // Queued from inside the first dialog, before the click on Shortcut. That click opens the
        // warning as a second modal window and does not come back until it is closed, so the
        // active dialog seen in this lambda is the warning.
        PostToInterfaceThread([&shown] { // the warning comes first
            CQN_Dialog* warning = GetActiveModalDialog();
            ASSERT_NE(warning, nullptr);
            CQN_DialogDriver warned(*warning);
            shown.push_back(warned.Text(CQN_VeskShortcutWarningDialog::Message).ToUtf8String());
            (void)warned.Click(CQN_VeskShortcutWarningDialog::DoNotShowAgain);
            (void)warned.Click(kIdOk);
        });
        (void)driver.Click(D::Shortcut);
        (void)driver.Click(kIdOk); // no folder chosen yet
        (void)driver.Click(D::ChooseFolder);
        // The first OK came without a chosen folder: it brought up a message and left the dialog
        // open, which is why the same driver can go on to choose a folder and press OK again.
        shown.push_back(driver.Text(D::Target).ToUtf8String());
        (void)driver.Click(kIdOk);
    });
    boxes_.clear();
    pane_->AddFolder(library_.get());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], root_ + "/Elsewhere/Cards");
    EXPECT_FALSE(GetAppOptions().shortcut_warn) << "not shown again";
    EXPECT_EQ(boxes_, std::vector<std::string>{"Please select a folder"});
    ASSERT_TRUE(fs::is_symlink(root_ + "/My Library/My Cards"));
    // The link takes the typed name, "My Cards", while its target keeps its own, "Cards".
    EXPECT_EQ(fs::read_symlink(root_ + "/My Library/My Cards"), fs::path(root_ + "/Elsewhere/Cards"));
    ASSERT_EQ(library_->Children().size(), 1u);
    CQN_VeskFileEntry* link = library_->Children().front().get();
    EXPECT_EQ(link->folderKind, FolderKind::Shortcut);
    EXPECT_EQ(link->name.ToUtf8String(), "My Cards");
    ASSERT_NE(pane_->FindItemByEntry(*link), nullptr);

    answer_ = static_cast<int>(MessageBoxResult::Yes);
    pane_->DeleteFolder(link);
    // symlink_status looks at the link itself and does not follow it, so the check is about the
    // shortcut and not about the folder it leads to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/My Library/My Cards")));
    EXPECT_TRUE(fs::is_directory(root_ + "/Elsewhere/Cards")) << "the folder itself stays";
    EXPECT_TRUE(library_->Children().empty());
}

TEST_F(TreePane, AddFolderRefusesEmptyTakenAndOutsideNamesWithAReason)
{
    // Made on disk only; library_ has no entry for it. The name must therefore be found taken by
    // looking at the directory, not at the library's children.
    fs::create_directories(root_ + "/My Library/Taken");
    struct Case
    {
        const char* typed;
        const char* reason;
    };
    for (const Case& c :
         {Case{"", "Please enter a folder name."},
          Case{"Taken", "A folder with that name already exists. Please choose a different name."},
          Case{"../Outside", "Unable to create the folder."}, Case{"..", "Unable to create the folder."}}) {
        boxes_.clear();
        // OK is refused and leaves the dialog open, so Cancel is needed to end it; otherwise
        // AddFolder would not return.
        PostToInterfaceThread([&c] {
            CQN_Dialog* dialog = GetActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            CQN_DialogDriver driver(*dialog);
            (void)driver.Type(CQN_VeskMyLibraryAddFolderDialog::Name, c.typed);
            (void)driver.Click(kIdOk);
            (void)driver.Click(kIdCancel);
        });
        pane_->AddFolder(library_.get());
        // One message per try. The name ".." does exist as a directory, yet it gets the general
        // refusal and not the one for a name already taken.
        EXPECT_EQ(boxes_, std::vector<std::string>{c.reason}) << c.typed;
    }
    // "../Outside" typed below My Library would end up directly in root_, so this is the place
    // where a folder would appear.
    EXPECT_FALSE(fs::exists(root_ + "/Outside"));
    EXPECT_TRUE(library_->Children().empty());
}

TEST_F(TreePane, ExpandingAFolderReadsItsSubfoldersAgainButNotThoseOfTheFavourites)
{
    pane_->SelectFolderItem(libraryItem_);
    EXPECT_EQ(view_.shown, library_.get());
    fs::create_directories(root_ + "/My Library/Cards/Birthday");
    // Calls the handler directly rather than opening the row, so a second reading can be tested
    // without closing the row in between.
    pane_->OnFolderExpanding(library_.get());
    EXPECT_EQ(view_.shown, library_.get()) << "its own files stay shown";
    const CQN_VeskMyLibraryTreeView::TreeItem cards =
        pane_->FindItemByPath(CQN_FilePath(root_ + "/My Library/Cards"));
    ASSERT_NE(cards, nullptr);
    EXPECT_NE(pane_->FindItemByPath(CQN_FilePath(root_ + "/My Library/Cards/Birthday")), nullptr);
    // Only Cards is a direct child of the library; Birthday was read in the same pass but belongs
    // to Cards.
    ASSERT_EQ(library_->Children().size(), 1u);

    // read again, nothing twice; a folder shown below it is let go, as it is made anew
    pane_->SelectFolderItem(pane_->FindItemByPath(CQN_FilePath(root_ + "/My Library/Cards/Birthday")));
    ASSERT_NE(view_.shown, nullptr);
    pane_->OnFolderExpanding(library_.get());
    // The old Birthday entry is dropped with the branch that held it, and the view hears of it
    // through ForgetFolder. In the first reading shown stayed put, because the library's own entry
    // is not made anew.
    EXPECT_EQ(view_.shown, nullptr);
    EXPECT_EQ(library_->Children().size(), 1u);
    // Set by hand, without selecting the row, so the check below is about the expanding alone.
    view_.shown = &favourites_;
    pane_->OnFolderExpanding(&favourites_);
    EXPECT_EQ(view_.shown, &favourites_) << "the favourites are no folder of the disk";
}

TEST_F(TreePane, AddedFilesAreCopiedAndAFileThatCannotBeIsReported)
{
    WriteText(CQN_FilePath(root_ + "/star.svg"), SquareSvg("Star"));
    WriteText(CQN_FilePath(root_ + "/moon.svg"), SquareSvg("Moon"));
    // Same name as one of the two added files but with other content, so the content tells later
    // whether it was overwritten.
    WriteText(CQN_FilePath(root_ + "/My Library/moon.svg"), SquareSvg("Old moon"));
    std::vector<std::string> filters;
    // Takes the part of the file chooser: it notes the filters offered and returns two paths, one
    // that can be copied and one whose name is taken.
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        for (const CQN_FileFilter& filter : request.filters.entries)
            filters.push_back(filter.description.ToUtf8String());
        return CQN_FileChoice{
            true, {CQN_FilePath(root_ + "/star.svg"), CQN_FilePath(root_ + "/moon.svg")}, 0};
    });
    pane_->SelectFolderItem(libraryItem_);
    pane_->AddFile(nullptr);
    EXPECT_TRUE(fs::exists(root_ + "/My Library/star.svg"));
    EXPECT_EQ(ReadText(CQN_FilePath(root_ + "/My Library/moon.svg")), SquareSvg("Old moon"));
    // star.svg is copied without a word and moon.svg is reported, so a file that fails does not
    // stop the others and only the failure is mentioned.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_.front().find("moon.svg"), std::string::npos);
    // One reload for the whole choice, not one per file.
    EXPECT_EQ(view_.reloads, 1);
    EXPECT_EQ(filters, (std::vector<std::string>{"All Readable Files",
                                                 "All Scalable Vector Graphic (*.svg, *.svgz)"}));

    // No window is created for this pane; its filters depend on the kind of pane alone.
    CQN_VeskMyLibraryTreeView projects(view_, LibraryTreePane::Projects);
    const CQN_FileFilterList projectFilters = projects.AddFileFilters();
    ASSERT_EQ(projectFilters.entries.size(), 1u);
    const CQN_FileFilter& filter = projectFilters.entries.front();
    EXPECT_EQ(filter.description.ToUtf8String(), "Vardeno Projects (*.vdn6, *.vdn5, *.vdn4)");
    for (const char16_t* name : {u"a.vdn6", u"a.vdn5", u"a.vdn4"})
        EXPECT_TRUE(filter.Matches(name));
    EXPECT_FALSE(filter.Matches(u"a.svg"));
}

TEST_F(TreePane, ThePatternFoldersOfferOnlyThePicturesThatPatternsAreMadeOf)
{
    // Patterns are PNG, JPEG, BMP and GIF pictures; TIFF is none.
    CQN_VeskMyLibraryTreeView patterns(view_, LibraryTreePane::Patterns);
    const CQN_FileFilterList filters = patterns.AddFileFilters();
    std::vector<std::string> descriptions;
    for (const CQN_FileFilter& filter : filters.entries) {
        descriptions.push_back(filter.description.ToUtf8String());
        // Runs the whole list against each filter, so "All Readable Files" must be just as narrow
        // as the picture filter. The .jpeg name has to match although the description lists only
        // *.jpg.
        for (const auto& [name, offered] :
             std::initializer_list<std::pair<const char16_t*, bool>>{{u"a.png", true},
                                                                     {u"a.jpg", true},
                                                                     {u"a.jpeg", true},
                                                                     {u"a.bmp", true},
                                                                     {u"a.gif", true},
                                                                     {u"a.tif", false},
                                                                     {u"a.tiff", false},
                                                                     {u"a.svg", false}})
            EXPECT_EQ(filter.Matches(name), offered)
                << filter.description.ToUtf8String() << ": " << CQN_WideString(name).ToUtf8String();
    }
    EXPECT_EQ(descriptions,
              (std::vector<std::string>{"All Readable Files", "All Images (*.bmp,*.gif,*.jpg,*.png)"}));
}

// Pictures are taken from where the user keeps them: the chooser opens where
// the last picture came from, and in the pattern folder itself before any
// picture was chosen (or when that folder is gone).
TEST_F(TreePane, ImportImagesOpensWhereTheLastPictureCameFrom)
{
    fs::create_directories(root_ + "/My Patterns/Spots");
    fs::create_directories(root_ + "/Pictures");
    fs::create_directories(root_ + "/gone");
    WriteText(CQN_FilePath(root_ + "/Pictures/dots.png"), "copied, not read");
    // The folder has to exist while it is remembered and is removed right after, which leaves a
    // remembered place that is gone: the case where the chooser falls back to the pattern folder.
    KeepUsedFolder(RememberedFolder::Pictures, CQN_FilePath(root_ + "/gone"));
    fs::remove(root_ + "/gone");
    auto spots = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)spots->SetPath(CQN_FilePath(root_ + "/My Patterns/Spots"), EntryPathFlags::All);
    // Declared after spots and so destroyed before it; the row never outlives the entry it refers
    // to.
    CQN_VeskMyLibraryTreeView pane(view_, LibraryTreePane::Patterns);
    ASSERT_TRUE(pane.CreateModeless(CQN_VeskMyLibraryTreeView::kDesignTemplate, 0));
    pane.SelectFolderItem(pane.InsertFolderItem(*spots, nullptr));
    std::vector<std::string> starts;
    // Notes where each chooser would open, or an empty text if the request names no starting
    // folder, and picks the same picture from Pictures each time.
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        starts.push_back(
            (request.flags & FileRequestFlag::InitialFolder) != 0 ? request.initialFolder.GetPathUtf8() : "");
        return CQN_FileChoice{true, {CQN_FilePath(root_ + "/Pictures/dots.png")}, 0};
    });
    // The first chooser opens in Spots, as the remembered folder is gone. Picking dots.png from
    // Pictures makes that the remembered folder, so the second one opens there.
    pane.AddFile(nullptr);
    pane.AddFile(nullptr);
    EXPECT_EQ(starts, (std::vector<std::string>{root_ + "/My Patterns/Spots", root_ + "/Pictures"}));
    EXPECT_TRUE(fs::exists(root_ + "/My Patterns/Spots/dots.png"));
}

TEST_F(TreePane, APatternFolderIsDeletedOnlyWhenEmpty)
{
    fs::create_directories(root_ + "/My Patterns/Spots");
    WriteText(CQN_FilePath(root_ + "/My Patterns/Spots/a.png"), "not read");
    auto patterns =
        std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("My Patterns"), FolderKind::MyPatterns);
    (void)patterns->SetPath(CQN_FilePath(root_ + "/My Patterns"), EntryPathFlags::All);
    // Given a parent entry as well as a row, so that the test can check on both sides whether a
    // delete took it out.
    auto spots = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)spots->SetPath(CQN_FilePath(root_ + "/My Patterns/Spots"), EntryPathFlags::All);
    (void)patterns->AddChild(spots);
    CQN_VeskMyLibraryTreeView pane(view_, LibraryTreePane::Patterns);
    ASSERT_TRUE(pane.CreateModeless(CQN_VeskMyLibraryTreeView::kDesignTemplate, 0));
    const CQN_VeskMyLibraryTreeView::TreeItem top = pane.InsertFolderItem(*patterns, nullptr);
    (void)pane.InsertFolderItem(*spots, top);

    answer_ = static_cast<int>(MessageBoxResult::Yes);
    pane.DeleteFolder(spots.get());
    // Two boxes in this order: the question, answered with Yes, and then the refusal because a.png
    // is still inside. File, entry and row must all be left as they were.
    EXPECT_EQ(boxes_,
              (std::vector<std::string>{"Are you sure you want to delete the folder \"Spots\"?",
                                        "Unable to delete the folder. Make sure the folder is empty."}));
    EXPECT_TRUE(fs::exists(root_ + "/My Patterns/Spots/a.png"));
    EXPECT_EQ(patterns->Children().size(), 1u);
    EXPECT_NE(pane.FindItemByPath(spots->path), nullptr);

    // With the picture gone the same call succeeds, so it was the content that held the delete
    // back and not the kind of folder.
    fs::remove(root_ + "/My Patterns/Spots/a.png");
    boxes_.clear();
    pane.DeleteFolder(spots.get());
    EXPECT_EQ(boxes_.size(), 1u) << "only the question";
    EXPECT_FALSE(fs::exists(root_ + "/My Patterns/Spots"));
    EXPECT_TRUE(patterns->Children().empty());
}

TEST_F(TreePane, DroppedDesignsAreReportedOnceWhenSomeCannotMove)
{
    fs::create_directories(root_ + "/My Library/Cards");
    auto cards = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)cards->SetPath(CQN_FilePath(root_ + "/My Library/Cards"), EntryPathFlags::All);
    (void)library_->AddChild(cards);
    (void)pane_->InsertFolderItem(*cards, libraryItem_);
    CQN_VeskFileEntryFolder package({}, FolderKind::DesignPackageFolder);
    // Real files with entries below the library: these two can be moved, unlike the packaged
    // design added after them.
    for (const char* name : {"a.svg", "b.svg"}) {
        WriteText(CQN_FilePath(root_ + "/My Library/" + name), SquareSvg(name));
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        (void)entry->SetPath(CQN_FilePath(root_ + "/My Library/" + name), EntryPathFlags::All);
        (void)library_->AddChild(entry);
        view_.selection.push_back(entry);
    }
    // Its parent is a design package folder, which makes it the one entry of the selection that
    // cannot be moved.
    auto packaged = std::make_shared<CQN_VeskFileEntryVesk>();
    (void)package.AddChild(packaged);
    view_.selection.push_back(packaged);

    // Three entries are dropped: a.svg and b.svg move, the packaged one does not, and a single
    // message covers the result.
    pane_->DropOnFolder(*cards);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Some of the files cannot be moved."});
    EXPECT_TRUE(fs::exists(root_ + "/My Library/Cards/a.svg"));
    EXPECT_TRUE(fs::exists(root_ + "/My Library/Cards/b.svg"));
    EXPECT_EQ(view_.shown, cards.get());

    boxes_.clear();
    // A shop folder accepts none of them, so the text speaks of the location and not of some of
    // the files.
    CQN_VeskFileEntryFolder shop({}, FolderKind::Shop);
    pane_->DropOnFolder(shop);
    EXPECT_EQ(boxes_, std::vector<std::string>{"The file cannot be moved to this location."});
}

TEST_F(TreePane, ADraggedFolderShowsItsPictureUntilTheRelease)
{
    // A reference to the pane's own picture, so the same object can be watched from before the
    // drag until after the release.
    const CQN_DragPicture& picture = pane_->GetDragPicture();
    EXPECT_FALSE(picture.IsShown());
    pane_->BeginDrag(libraryItem_);
    ASSERT_TRUE(picture.IsShown());
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(picture.GetScreenRect(x, y, width, height));
    EXPECT_GT(width, 32) << "the icon, then the name";
    EXPECT_GE(height, 16);
    // Moving over another row must not take the picture away.
    pane_->DragMove(favouritesItem_);
    EXPECT_TRUE(picture.IsShown());
    // Null means a release over no row at all; even then the drag has to be ended.
    pane_->EndDrag(nullptr);
    EXPECT_FALSE(picture.IsShown()) << "a release anywhere takes it away";
}

TEST_F(TreePane, DraggedFoldersMoveOnlyWhereTheyMay)
{
    // My Library / Cards, My Library / Wedding / Old
    const auto add = [&](const std::string& name, CQN_VeskFileEntry& parent) {
        fs::create_directories(parent.path.GetPathUtf8() + "/" + name);
        auto folder = std::make_shared<CQN_VeskFileEntryFolder>();
        (void)folder->SetPath(CQN_FilePath(parent.path.GetPathUtf8() + "/" + name), EntryPathFlags::All);
        (void)parent.AddChild(folder);
        (void)pane_->InsertFolderItem(*folder, pane_->FindItemByEntry(parent));
        return folder;
    };
    (void)add("Cards", *library_);
    (void)add("Old", *add("Wedding", *library_));
    WriteText(CQN_FilePath(root_ + "/My Library/Cards/a.svg"), SquareSvg("a"));
    const std::string lib = root_ + "/My Library";
    // the library's own downloads folder: a plain folder at the top of the tree
    fs::create_directories(root_ + "/Design Downloads");
    // Held only by this test while its row sits in the fixture's pane, so the row is removed again
    // in the last line.
    auto downloads =
        std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Design Downloads"), FolderKind::Plain);
    (void)downloads->SetPath(CQN_FilePath(root_ + "/Design Downloads"), EntryPathFlags::All);
    (void)pane_->InsertFolderItem(*downloads, nullptr);
    CQN_DialogDriver driver(*pane_);
    // Drags one row onto another by their texts, with boxes_ emptied and pending events run first.
    // The result only tells whether the drag could be carried out; a refused move also returns
    // true and shows in boxes_.
    const auto drag = [&](const char* from, const char* to) {
        boxes_.clear();
        ProcessPendingEvents();
        return driver.DragTreeRow(P::Tree, CQN_WideString(from), CQN_WideString(to));
    };
    const std::vector<std::string> refused{"The folder cannot be moved to this location."};

    struct Case
    {
        const char* from;
        const char* to;
    };
    // The first case would put Wedding inside its own subfolder. Each refused drag must leave the
    // folders in place, as the later rows count on finding them.
    for (const auto& [from, to] : std::initializer_list<Case>{
             {"Wedding", "Old"},            // into a folder below itself
             {"My Library", "Cards"},       // the library root stays
             {"Cards", "Favorites"},        // the favourites hold no folders
             {"Design Downloads", "Cards"}, // the library's own top folders stay
         }) {
        ASSERT_TRUE(drag(from, to)) << from;
        EXPECT_EQ(boxes_, refused) << from << " onto " << to;
    }
    EXPECT_TRUE(fs::is_directory(root_ + "/Design Downloads"));
    EXPECT_FALSE(fs::exists(lib + "/Cards/Design Downloads"));
    EXPECT_TRUE(fs::is_directory(lib + "/Wedding/Old"));
    EXPECT_TRUE(fs::is_directory(lib + "/Cards"));

    // a folder of that name is there already: nothing is replaced
    fs::create_directories(lib + "/Wedding/Cards");
    ASSERT_TRUE(drag("Cards", "Wedding"));
    EXPECT_EQ(boxes_, refused);
    EXPECT_TRUE(fs::exists(lib + "/Cards/a.svg"));
    // fs::remove deletes a directory only when it is empty, so this also shows that nothing was
    // moved into it by the refused drag.
    fs::remove(lib + "/Wedding/Cards");

    ASSERT_TRUE(drag("Cards", "Wedding"));
    EXPECT_TRUE(boxes_.empty());

    EXPECT_FALSE(fs::exists(lib + "/Cards"));
    EXPECT_TRUE(fs::exists(lib + "/Wedding/Cards/a.svg")) << "the folder moves on disk with its files";
    const CQN_FilePath moved(lib + "/Wedding/Cards");
    const P::TreeItem movedItem = pane_->FindItemByPath(moved);
    ASSERT_NE(movedItem, nullptr) << "the moved folder shows under its new parent";
    // opening a folder reads its sub-folders again: the entries now shown
    CQN_VeskFileEntry* wedding = nullptr;
    // Searched for by name instead of keeping the pointer from add, since a reading of the
    // subfolders may have put a new entry in its place.
    for (const EntryPtr& child : library_->Children())
        if (child->name.ToUtf8String() == "Wedding")
            wedding = child.get();
    ASSERT_NE(wedding, nullptr);
    std::vector<std::string> under;
    for (const EntryPtr& child : wedding->Children())
        under.push_back(child->name.ToUtf8String());
    // Children follow the order in which the directory was read, which is not fixed; sorting makes
    // the comparison steady.
    std::sort(under.begin(), under.end());
    EXPECT_EQ(under, (std::vector<std::string>{"Cards", "Old"}));
    // Wedding alone is left: Cards and Wedding were the library's two children before the move.
    EXPECT_EQ(library_->Children().size(), 1U) << "it left its old parent";
    EXPECT_EQ(pane_->FindItemByPath(CQN_FilePath(lib + "/Cards")), nullptr);
    EXPECT_EQ(pane_->GetSelectedFolder(), wedding) << "the drop target is selected";
    EXPECT_EQ(view_.shown, wedding);
    (void)pane_->GetTreeControl().DeleteItem(pane_->FindItemByEntry(*downloads));
}

TEST_F(TreePane, FolderMenuEnablesItsItemsByFolderKind)
{
    // Add Folder, Rename Folder, Delete Folder, Add File, as the buttons of
    // each folder kind allow; renaming goes with deleting, except for the
    // search results, which are no directory.
    using Items = std::vector<bool>;
    // Expected states for one folder kind in the design pane and in the project pane, each in the
    // order add, rename, delete, add file.
    struct Case
    {
        FolderKind kind;
        Items designs, projects;
    };
    const Items none{false, false, false, false};
    CQN_VeskMyLibraryTreeView projects(view_, LibraryTreePane::Projects);
    ASSERT_TRUE(projects.CreateModeless(CQN_VeskMyLibraryTreeView::kProjectTemplate, 0));
    Items shown;
    // Returns 0, so no command is carried out and the menu is only looked at. An item missing from
    // the menu counts as disabled, the same as one that is there but off.
    SetPopupMenuResponder([&shown](const CQN_Menu& menu) {
        shown.clear();
        for (int command : {33041, 33042, 33043, 33044}) {
            const CQN_Menu::Item* item = menu.FindCommand(command);
            shown.push_back(item != nullptr && item->enabled);
        }
        return 0UL;
    });
    // The search results are the one row where renaming and deleting differ. The account kinds are
    // the ones where the panes differ: AccountLibrary offers nothing among the designs but allows
    // Add Folder among the projects.
    for (const Case& c : std::initializer_list<Case>{
             {FolderKind::Plain, {true, true, true, true}, {true, true, true, true}},
             {FolderKind::Shortcut, {true, true, true, true}, {true, true, true, true}},
             {FolderKind::LibraryRoot, {true, false, false, true}, {true, false, false, true}},
             {FolderKind::SearchResults, {false, false, true, false}, {false, false, true, false}},
             {FolderKind::AccountLibrary, none, {true, false, false, false}},
             {FolderKind::AccountSubfolder, none, {true, true, true, false}},
             {FolderKind::BuiltInLibrary, none, none},
             {FolderKind::Favourites, none, none},
             {FolderKind::RecentDownloads, none, none},
             {FolderKind::DesignPackageFolder, none, none},
             {FolderKind::Shop, none, none},
             {FolderKind::Testing, none, none},
         }) {
        // Adds the number of the folder kind to a failure, since the checks inside the loop are
        // the same for all rows.
        SCOPED_TRACE(static_cast<int>(c.kind));
        CQN_VeskFileEntryFolder folder(CQN_WideString("Cards"), c.kind);
        (void)folder.SetPath(CQN_FilePath(root_ + "/My Library/Cards"), EntryPathFlags::All);
        pane_->ShowFolderMenu(&folder, 0, 0);
        EXPECT_EQ(shown, c.designs) << "designs";
        projects.ShowFolderMenu(&folder, 0, 0);
        EXPECT_EQ(shown, c.projects) << "projects";
    }
    SetPopupMenuResponder({});
}

// Refreshing the project pane with nothing selected shows no folder: every
// button goes off, whatever state it was left in.
TEST_F(TreePane, RefreshingTheProjectPaneWithoutASelectionTurnsItsButtonsOff)
{
    CQN_VeskMyLibraryTreeView projects(view_, LibraryTreePane::Projects);
    ASSERT_TRUE(projects.CreateModeless(CQN_VeskMyLibraryTreeView::kProjectTemplate, 0));
    (void)projects.InsertFolderItem(*library_, nullptr);
    ASSERT_EQ(projects.GetSelectedFolder(), nullptr);
    // Switched on by hand, so that finding them off afterwards proves the refresh did it and that
    // they were not simply off from the start.
    for (int id : {P::AddFolderButton, P::DeleteFolderButton, P::AddFilesButton})
        (void)projects.FindRegisteredControl(id)->Enable(true);
    view_.shown = library_.get();
    CQN_DialogDriver driver(projects);
    ASSERT_TRUE(driver.Click(P::RefreshButton));
    EXPECT_EQ(view_.reloads, 1);
    for (int id : {P::AddFolderButton, P::DeleteFolderButton, P::AddFilesButton})
        EXPECT_FALSE(driver.IsEnabled(id)) << id;
    // Reload of the recording view does not touch shown, so the null was sent by the pane through
    // ShowFolder or ForgetFolder.
    EXPECT_EQ(view_.shown, nullptr);
}

// The shipped library's folders are the program's own: selected, they take
// files (which go to the user's folder) but no folders and no delete, and
// neither a direct delete nor a drag changes them on disk.
TEST_F(TreePane, TheShippedLibrarysFoldersAreNeitherDeletedNorChanged)
{
    fs::create_directories(root_ + "/Library/Basic Shapes");
    fs::create_directories(root_ + "/My Library/Cards");
    auto shipped =
        std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Library"), FolderKind::BuiltInLibrary);
    (void)shipped->SetPath(CQN_FilePath(root_ + "/Library"), EntryPathFlags::All);
    // Created without a folder kind, unlike its parent. What it allows must therefore follow from
    // its belonging to the shipped library, not from a kind of its own.
    auto shapes = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)shapes->SetPath(CQN_FilePath(root_ + "/Library/Basic Shapes"), EntryPathFlags::All);
    (void)shipped->AddChild(shapes);
    // The counterpart in the user's library, which takes part in a drag in both directions.
    // library_ owns it as a child, so its row may stay in the tree when the test ends.
    auto cards = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)cards->SetPath(CQN_FilePath(root_ + "/My Library/Cards"), EntryPathFlags::All);
    (void)library_->AddChild(cards);
    (void)pane_->InsertFolderItem(*cards, libraryItem_);
    const P::TreeItem shippedItem = pane_->InsertFolderItem(*shipped, nullptr);
    const P::TreeItem shapesItem = pane_->InsertFolderItem(*shapes, shippedItem);
    ASSERT_NE(shapesItem, nullptr);

    CQN_DialogDriver driver(*pane_);
    pane_->SelectFolderItem(shapesItem);
    EXPECT_FALSE(driver.IsEnabled(P::AddFolderButton));
    EXPECT_FALSE(driver.IsEnabled(P::DeleteFolderButton));
    EXPECT_TRUE(driver.IsEnabled(P::AddFilesButton));
    std::vector<bool> shown;
    SetPopupMenuResponder([&shown](const CQN_Menu& menu) {
        for (int command : {33041, 33042, 33043, 33044}) {
            const CQN_Menu::Item* item = menu.FindCommand(command);
            shown.push_back(item != nullptr && item->enabled);
        }
        return 0UL;
    });
    pane_->ShowFolderMenu(shapes.get(), 0, 0);
    SetPopupMenuResponder({});
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true})) << "add, rename, delete, add file";

    boxes_.clear();
    // Tried once through the selection and once with the entry given directly; both must stop
    // before the question, as answer_ is Yes and would let the delete go ahead.
    pane_->DeleteFolder(nullptr);
    pane_->DeleteFolder(shapes.get());
    // The message after << is put together only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes_.empty()) << "asked: " << boxes_.front();
    EXPECT_TRUE(fs::is_directory(root_ + "/Library/Basic Shapes"));

    const std::vector<std::string> refused{"The folder cannot be moved to this location."};
    // Both directions are tried: a shipped folder cannot be moved out, and a user's folder cannot
    // be moved in.
    for (const auto& [from, to] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Basic Shapes", "Cards"}, {"Cards", "Basic Shapes"}}) {
        boxes_.clear();
        ProcessPendingEvents();
        ASSERT_TRUE(driver.DragTreeRow(P::Tree, CQN_WideString(from), CQN_WideString(to))) << from;
        EXPECT_EQ(boxes_, refused) << from << " onto " << to;
    }
    EXPECT_TRUE(fs::is_directory(root_ + "/Library/Basic Shapes"));
    EXPECT_TRUE(fs::is_directory(root_ + "/My Library/Cards"));
    EXPECT_FALSE(fs::exists(root_ + "/Library/Basic Shapes/Cards"));
    EXPECT_FALSE(fs::exists(root_ + "/My Library/Cards/Basic Shapes"));
    // shipped and shapes end with this test, earlier than the pane, so the selection moves to the
    // favourites and the shipped row is deleted.
    pane_->SelectFolderItem(favouritesItem_);
    (void)pane_->GetTreeControl().DeleteItem(shippedItem);
}

} // namespace

// After a folder is deleted the tree selects another folder, and the buttons
// and the view follow that one: Delete is not left on over "My Library", and
// neither a stale button nor a direct call deletes the library's own folder
// with the user's designs in it.
TEST_F(TreePane, AfterADeleteTheButtonsFollowTheFolderSelectedNext)
{
    fs::create_directories(root_ + "/My Library/Cards");
    { std::ofstream(root_ + "/My Library/box.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"; }
    auto cards = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)cards->SetPath(CQN_FilePath(root_ + "/My Library/Cards"), EntryPathFlags::All);
    (void)library_->AddChild(cards);
    CQN_VeskMyLibraryTreeView::TreeItem cardsItem = pane_->InsertFolderItem(*cards, libraryItem_);
    ASSERT_NE(cardsItem, nullptr);
    pane_->SelectFolderItem(cardsItem);
    CQN_DialogDriver driver(*pane_);
    // Makes sure that Delete was on to begin with; the later check that it is off would otherwise
    // say nothing.
    ASSERT_TRUE(driver.IsEnabled(P::DeleteFolderButton));

    ASSERT_TRUE(driver.Click(P::DeleteFolderButton));
    ASSERT_FALSE(fs::exists(root_ + "/My Library/Cards"));
    // whichever is selected now, the library or the favourites, neither is deleted from here
    EXPECT_FALSE(driver.IsEnabled(P::DeleteFolderButton));
    // Holds for either folder the tree may pick, since the view is compared with the tree and not
    // with a fixed entry.
    EXPECT_EQ(view_.shown, pane_->GetSelectedFolder());
    boxes_.clear();
    (void)driver.Click(P::DeleteFolderButton);
    // Names the library itself, past button and selection. A delete going ahead would take box.svg
    // with it, which the last check would notice.
    pane_->DeleteFolder(library_.get());
    EXPECT_TRUE(boxes_.empty()) << "asked: " << boxes_.front();
    EXPECT_TRUE(fs::exists(root_ + "/My Library/box.svg"));
}
