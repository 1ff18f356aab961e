// Recovery after a run that did not end: the autosave copy it left is
// offered, restored, and opens as a new unsaved project with the edit.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/RecoveredDocsDialog.h"
#include "document/autosave/Autosave.h"
#include "foundation/files/AppFolders.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class RecoveryTest : public WorkspaceFixture
{
protected:
    /// Makes the current document's undo folder look like that of a run
    /// that was killed: a copy under the number of a process that no longer
    /// runs, holding the autosave copy of the last edit.
    std::filesystem::path LeaveKilledRun(const char* process = "999999_1")
    {
        AddObjectStep();
        const std::filesystem::path undo(Document().GetUndoManager().GetFolder().GetPathUtf8());
        const std::filesystem::path dead = undo.parent_path() / process;
        std::filesystem::copy(undo, dead, std::filesystem::copy_options::recursive);
        return dead;
    }

    void AddObjectStep() { ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(1, 1, 2, 2), 0)); }

    /// What a crash of the window now would leave: its current document's
    /// undo folder under the number of a process that no longer runs.
    static void KillWith(CQN_VeskWorkspaceUI& run, const char* process)
    {
        const std::filesystem::path undo(
            run.GetCurrentDocument()->GetUndoManager().GetFolder().GetPathUtf8());
        ASSERT_TRUE(std::filesystem::is_directory(undo)) << "a crash now leaves nothing to recover";
        std::filesystem::copy(undo, undo.parent_path() / process, std::filesystem::copy_options::recursive);
    }

    std::unique_ptr<CQN_VeskWorkspaceUI> NextStart()
    {
        CQN_ImporterRegistry importers;
        CQN_VeskProjectFiles files;
        RegisterAppServices(importers, files);
        auto next = std::make_unique<CQN_VeskWorkspaceUI>(std::move(files), std::move(importers));
        EXPECT_TRUE(next->CreateMainWindow());
        return next;
    }

    /// The next start after two killed runs, its question answered Yes.
    std::unique_ptr<CQN_VeskWorkspaceUI> NextStartWithTwoKilledRunsRecovered()
    {
        LeaveKilledRun("999999_1");
        LeaveKilledRun("999998_1");
        auto next = NextStart();
        boxAnswer = kIdYes;
        EXPECT_TRUE(next->CheckRecoveryRecords());
        return next;
    }

    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        const std::string folder = std::string(std::getenv("TMPDIR")) + "/Recovery";
        GetAppFolders().Set(AppFolder::Recovery, CQN_FilePath(folder));
    }
};

} // namespace

TEST_F(RecoveryTest, YesRestoresTheEditAsAnUntitledProject)
{
    LeaveKilledRun();
    auto next = NextStart();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "This software did not previously close down properly. Would you like to continue from your "
              "previous session?");
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    EXPECT_TRUE(next->IsWelcomeShown());

    ASSERT_TRUE(next->OpenRecoveredProject(0));
    EXPECT_EQ(next->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled");
    ASSERT_NE(next->GetCurrentPage(), nullptr);
    EXPECT_EQ(next->GetCurrentPage()->GetRoot()->children.size(), 1u);
    EXPECT_TRUE(next->GetCurrentDocument()->IsModified());

    // Offered once: the copy is gone after it was restored.
    boxes.clear();
    EXPECT_FALSE(NextStart()->CheckRecoveryRecords());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RecoveryTest, TheRestoredProjectsAreOfferedOnTheFirstWelcomeScreenOnly)
{
    auto next = NextStartWithTwoKilledRunsRecovered();
    ASSERT_EQ(next->GetRecoveredProjects().size(), 2u);
    ASSERT_TRUE(next->IsWelcomeShown());
    using Item = CQN_VeskWelcomeScreen::Item;
    const auto offered = [&next] {
        CQN_DialogDriver driver(*next->GetWelcomeScreen());
        int buttons = 0;
        for (int i = 0; i < 2; ++i)
            buttons += driver.IsShown(static_cast<int>(Item::FirstRecovered) + i) ? 1 : 0;
        return buttons;
    };
    EXPECT_EQ(offered(), 2);

    ASSERT_TRUE(next->OpenRecoveredProject(0));
    boxAnswer = kIdNo;
    next->DispatchCommand(Id(Command::CloseProject), {});
    ASSERT_TRUE(next->IsWelcomeShown());
    EXPECT_EQ(offered(), 0);
    EXPECT_TRUE(
        CQN_DialogDriver(*next->GetWelcomeScreen()).IsShown(static_cast<int>(Item::RecoveredProjects)))
        << "the list of them stays at hand";
}

// A restored edit that was never saved opens untitled and leaves the recent
// projects as they were: its copy lives in the recovery folder, which is no
// project of the user's and is removed once restored.
TEST_F(RecoveryTest, ARestoredUntitledEditAddsNoRecentProject)
{
    LeaveKilledRun();
    auto next = NextStart();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    const std::size_t before = next->GetRecentProjects().Count();
    ASSERT_TRUE(next->OpenRecoveredProject(0));
    EXPECT_EQ(next->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled");
    EXPECT_EQ(next->GetRecentProjects().Count(), before);
    for (const CQN_FilePath& entry : next->GetRecentProjects().Entries())
        EXPECT_EQ(entry.GetPathUtf8().find("/Recovery/"), std::string::npos) << entry.GetPathUtf8();
}

TEST_F(RecoveryTest, NoIsTheDefaultAndKeepsTheCopyForOneMoreStartThenSetsItAside)
{
    const std::filesystem::path dead = LeaveKilledRun();
    std::vector<int> defaults;
    SetMessageBoxResponder([&defaults](const MessageBoxInfo& info) {
        defaults.push_back(info.defaultAnswer);
        return kIdNo;
    });
    ASSERT_TRUE(NextStart()->CheckRecoveryRecords());
    EXPECT_EQ(defaults, std::vector<int>{kIdNo});
    ASSERT_TRUE(std::filesystem::exists(dead)) << "No deletes nothing";

    // Offered once more; declined again, it goes to the recovery folder's
    // "Declined" folder with its files.
    auto second = NextStart();
    ASSERT_TRUE(second->CheckRecoveryRecords());
    EXPECT_TRUE(second->GetRecoveredProjects().empty());
    EXPECT_FALSE(std::filesystem::exists(dead));
    const std::filesystem::path declined =
        std::filesystem::path(GetAppFolders().Get(AppFolder::Recovery).GetPathUtf8()) / "Declined";
    ASSERT_TRUE(std::filesystem::is_directory(declined));
    EXPECT_FALSE(std::filesystem::is_empty(declined));
    EXPECT_FALSE(NextStart()->CheckRecoveryRecords());
    EXPECT_EQ(defaults.size(), 2u);

    // This run's own copy belongs to a running process: never offered.
    EXPECT_TRUE(std::filesystem::exists(Document().GetUndoManager().GetFolder().GetPathUtf8()));
}

TEST_F(RecoveryTest, ARecoveredSavedProjectKeepsItsFileAndSaveWritesThere)
{
    const std::filesystem::path saved = std::filesystem::path(std::getenv("TMPDIR")) / "Kept.vdn6";
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(saved.string())));
    const auto before = std::filesystem::last_write_time(saved);
    LeaveKilledRun(); // one more square after the save
    auto next = NextStart();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    ASSERT_TRUE(next->OpenRecoveredProject(0));
    EXPECT_EQ(next->GetCurrentDocument()->GetFilePath().GetPathUtf8(), saved.string());
    EXPECT_TRUE(next->GetCurrentDocument()->IsModified());
    EXPECT_NE(next->WindowTitle().ToUtf8String().find("Kept"), std::string::npos)
        << next->WindowTitle().ToUtf8String();

    ASSERT_TRUE(next->SaveProject());
    EXPECT_FALSE(next->GetCurrentDocument()->IsModified());
    EXPECT_NE(std::filesystem::last_write_time(saved), before);
}

// A file saved again after the copy was made holds newer work than the copy:
// the recovered project opens untitled, and Save asks where instead of
// writing the older work over that file.
TEST_F(RecoveryTest, ACopyOlderThanItsSavedFileOpensUntitledAndSaveAsksWhere)
{
    const std::filesystem::path saved = std::filesystem::path(std::getenv("TMPDIR")) / "Kept.vdn6";
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(saved.string())));
    LeaveKilledRun(); // the copy holds one square
    AddObjectStep();  // a second one, saved; no copy follows a second step
    ASSERT_TRUE(window->SaveProject());
    const auto newer = CQN_FilePath(saved.string()).ReadData();
    ASSERT_TRUE(newer.has_value());

    auto next = NextStart();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    ASSERT_TRUE(next->OpenRecoveredProject(0));
    EXPECT_EQ(next->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled");
    EXPECT_TRUE(next->GetCurrentDocument()->GetFilePath().IsEmpty());
    EXPECT_TRUE(next->GetCurrentDocument()->IsModified());
    EXPECT_EQ(next->GetCurrentPage()->GetRoot()->children.size(), 1u);

    proposed.clear();
    (void)next->SaveProject(); // the dialog is cancelled
    EXPECT_EQ(proposed, std::vector<std::string>{"Untitled.vdn6"});
    EXPECT_EQ(CQN_FilePath(saved.string()).ReadData(), newer) << "the newer work stays";
    EXPECT_TRUE(next->GetCurrentDocument()->IsModified());
}

TEST_F(RecoveryTest, TheRecoveredListOpensOneOrRemovesThemAll)
{
    auto next = NextStartWithTwoKilledRunsRecovered();
    ASSERT_EQ(next->GetRecoveredProjects().size(), 2u);
    const std::filesystem::path opened(next->GetRecoveredProjects()[0].GetPathUtf8());
    const std::filesystem::path restored(next->GetRecoveredProjects()[1].GetPathUtf8());
    ASSERT_TRUE(std::filesystem::exists(opened));
    ASSERT_TRUE(std::filesystem::exists(restored));

    std::vector<std::string> names;
    const auto run = [&names](int button) {
        return [&names, button](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            PostToInterfaceThread([&dialog, &names, button] {
                CQN_DialogDriver driver(dialog);
                names.push_back(driver.Text(2398).ToUtf8String());
                driver.Click(button);
            });
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
    };
    next->dialogRunner = run(kIdOk);
    ASSERT_TRUE(next->ShowRecoveredProjectsList());
    EXPECT_EQ(next->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled");
    EXPECT_FALSE(std::filesystem::exists(opened)) << "the open project's own copy takes over";
    EXPECT_EQ(next->GetRecoveredProjects(), std::vector<CQN_FilePath>{CQN_FilePath(restored.string())});

    next->dialogRunner = run(2395); // Remove All
    EXPECT_FALSE(next->ShowRecoveredProjectsList());
    EXPECT_TRUE(next->GetRecoveredProjects().empty());
    EXPECT_FALSE(std::filesystem::exists(restored));
    EXPECT_EQ(names, (std::vector<std::string>{"", ""})) << "the info text starts empty";
}

TEST_F(RecoveryTest, AClickOnARecoveredPictureOpensThatProject)
{
    LeaveKilledRun();
    auto next = NextStart();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    const std::vector<CQN_FilePath> listed = next->GetRecoveredProjects();

    std::vector<CQN_FilePath> shown;
    bool pictured = false;
    int outside = 0;
    next->dialogRunner = [&](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        PostToInterfaceThread([&] {
            auto& thumbs = dynamic_cast<CQN_VeskRecoveredDocsUI&>(dialog).Thumbs();
            shown = thumbs.GetPaths();
            pictured = thumbs.HasPicture(0);
            (void)thumbs.OnMouseDown(2, 2, 0); // the margin chooses nothing
            outside = thumbs.GetSelectedIndex();
            thumbs.SetSelectedIndex(-1);
            (void)thumbs.OnMouseDown(30, 30, 0); // the first picture
        });
        return dialog.DoModal(templateNumber, nullptr, dialogNumber);
    };
    ASSERT_TRUE(next->ShowRecoveredProjectsList());
    EXPECT_EQ(shown, listed);
    EXPECT_TRUE(pictured) << "a restored project carries its picture";
    EXPECT_EQ(outside, 0) << "the first project starts selected and a miss keeps it";
    EXPECT_EQ(next->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled");
    EXPECT_TRUE(next->GetCurrentDocument()->IsModified());
}

TEST_F(RecoveryTest, AHalfWrittenCopyIsToldOnceAndMovedAside)
{
    const std::filesystem::path dead = LeaveKilledRun();
    // The kill came while the copy was written: its list of pages is cut short.
    std::filesystem::path manifest;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dead))
        if (entry.is_regular_file() && entry.path().filename().string().find("manifest") != std::string::npos)
            manifest = entry.path();
    ASSERT_FALSE(manifest.empty());
    std::filesystem::resize_file(manifest, std::filesystem::file_size(manifest) / 3);

    auto next = NextStart();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("1 of the 1 projects of the previous session could not be restored", 0), 0u)
        << boxes[1];
    EXPECT_TRUE(next->GetRecoveredProjects().empty());
    const std::filesystem::path aside =
        std::filesystem::path(std::getenv("TMPDIR")) / "Recovery" / "Unreadable";
    EXPECT_NE(boxes[1].find(aside.string()), std::string::npos);
    EXPECT_FALSE(std::filesystem::is_empty(aside));

    // Not offered again at the next start.
    boxes.clear();
    EXPECT_FALSE(NextStart()->CheckRecoveryRecords());
    EXPECT_TRUE(boxes.empty());
}

// Two starts at once both ask about the same copies: the one answered first
// restores a copy and removes it, and the other passes over what is gone,
// telling nothing and setting nothing aside.
TEST_F(RecoveryTest, ACopyAnotherStartRestoredMeanwhileIsPassedOverQuietly)
{
    const std::filesystem::path recovery(GetAppFolders().Get(AppFolder::Recovery).GetPathUtf8());
    std::filesystem::remove_all(recovery); // what earlier starts set aside
    const std::filesystem::path gone = LeaveKilledRun("999999_1");
    LeaveKilledRun("999998_1");
    auto next = NextStart();
    SetMessageBoxResponder([this, &gone](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        std::filesystem::remove_all(gone); // as the other start does once it restored it
        return kIdYes;
    });
    ASSERT_TRUE(next->CheckRecoveryRecords());
    EXPECT_EQ(boxes.size(), 1u) << "the question only";
    EXPECT_EQ(next->GetRecoveredProjects().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(recovery / "Unreadable"));
}

// A Recovery folder that cannot be written (a full disk, a read-only
// Documents folder) loses no copy: each stays where it is, the message names
// the folder, and the next start that can write there brings the work back
// or sets a damaged copy aside.
TEST_F(RecoveryTest, ACopyThatCannotBeWrittenOutStaysForTheNextStart)
{
    const std::filesystem::path recovery(GetAppFolders().Get(AppFolder::Recovery).GetPathUtf8());
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged copy" : "intact copy");
        boxes.clear();
        std::filesystem::remove_all(recovery);
        const std::filesystem::path dead = LeaveKilledRun(damaged ? "999997_1" : "999996_1");
        std::filesystem::path manifest;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dead))
            if (entry.is_regular_file() && entry.path().filename() == kAutosaveManifestName)
                manifest = entry.path();
        ASSERT_FALSE(manifest.empty());
        if (damaged)
            std::filesystem::resize_file(manifest, std::filesystem::file_size(manifest) / 3);
        const auto bytes = std::filesystem::file_size(manifest);
        std::ofstream(recovery) << "a file where the folder should be\n";

        boxAnswer = kIdYes;
        auto next = NextStart();
        ASSERT_TRUE(next->CheckRecoveryRecords());
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_TRUE(next->GetRecoveredProjects().empty());
        EXPECT_EQ(boxes[1].rfind("1 of the 1 projects of the previous session could not be restored", 0), 0u)
            << boxes[1];
        EXPECT_NE(boxes[1].find(recovery.string()), std::string::npos) << boxes[1];
        EXPECT_EQ(boxes[1].find("damaged") != std::string::npos, damaged) << boxes[1];
        ASSERT_TRUE(std::filesystem::exists(manifest)) << "the copy is kept";
        EXPECT_EQ(std::filesystem::file_size(manifest), bytes);
        std::vector<CQN_FilePath> records;
        EXPECT_TRUE(CQN_VeskAutosave::RemoveStaleFolders(records));
        EXPECT_EQ(records.size(), 1u) << "the next start offers it again";

        std::filesystem::remove(recovery);
        boxes.clear();
        next = NextStart();
        ASSERT_TRUE(next->CheckRecoveryRecords());
        EXPECT_EQ(next->GetRecoveredProjects().size(), damaged ? 0u : 1u);
        EXPECT_FALSE(std::filesystem::exists(dead));
        EXPECT_EQ(std::filesystem::exists(recovery / "Unreadable"), damaged);
    }
}

TEST_F(RecoveryTest, AFirstStartInAnotherHomeAsksNothingAndLeavesTheCopy)
{
    const std::filesystem::path dead = LeaveKilledRun();
    const CQN_FilePath home = GetAppFolders().Get(AppFolder::Recovery);
    // Another, empty home of the same account: the temporary folder is shared,
    // the data folders are not.
    GetAppFolders().Set(AppFolder::Recovery,
                        CQN_FilePath(std::string(std::getenv("TMPDIR")) + "/Other/Recovery"));
    EXPECT_FALSE(NextStart()->CheckRecoveryRecords());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(dead)) << "the copy is the other home's to recover";

    // Back in the home of the run that was killed, the question comes.
    GetAppFolders().Set(AppFolder::Recovery, home);
    boxAnswer = kIdYes;
    auto next = NextStart();
    EXPECT_TRUE(next->CheckRecoveryRecords());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(next->GetRecoveredProjects().size(), 1u);
}

// The copy outlives a reboot, which empties the runtime folder; the ended
// run's lock goes once its copy is restored.
TEST_F(RecoveryTest, ACopyLeftBeforeARebootIsOfferedAndItsLockGoesOnceRestored)
{
    const std::filesystem::path dead = LeaveKilledRun();
    const std::filesystem::path lock = dead.parent_path() / "999999.lock";
    std::ofstream(lock).put('\n');
    const std::filesystem::path runtime(std::getenv("XDG_RUNTIME_DIR"));
    for (const auto& entry : std::filesystem::directory_iterator(runtime))
        std::filesystem::remove_all(entry.path());

    boxAnswer = kIdYes;
    auto next = NextStart();
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_FALSE(std::filesystem::exists(lock));
}

// A copy that an earlier version left in the runtime folder is still
// offered, once.
TEST_F(RecoveryTest, ACopyLeftWhereEarlierVersionsKeptThemIsOfferedOnce)
{
    AddObjectStep();
    const std::filesystem::path undo(Document().GetUndoManager().GetFolder().GetPathUtf8());
    const std::filesystem::path old =
        std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "_vardeno6" / "ru" / "999998_1";
    std::filesystem::create_directories(old.parent_path());
    std::filesystem::copy(undo, old, std::filesystem::copy_options::recursive);

    boxAnswer = kIdYes;
    auto next = NextStart();
    ASSERT_TRUE(next->CheckRecoveryRecords());
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(old));
    boxes.clear();
    EXPECT_FALSE(NextStart()->CheckRecoveryRecords());
    EXPECT_TRUE(boxes.empty());
}

// Replacing the design empties the autosave folder with the steps: the next
// copy holds every page again, also those whose bytes are what they were.
TEST_F(RecoveryTest, ACopyWrittenAfterTheDesignWasReplacedHoldsEveryPage)
{
    AddObjectStep();
    const CQN_FilePath saved(std::string(std::getenv("TMPDIR")) + "/One.vdn6");
    ASSERT_TRUE(window->SaveDocumentToPath(saved));
    // The same design brought in twice, each time followed by a new page: the
    // second copy's pages are those of the first.
    boxAnswer = kIdNo; // the replace asks about the changes first
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(window->ReplaceContentWithProject(saved));
        ASSERT_TRUE(window->AddPage());
    }
    ASSERT_EQ(Document().PageCount(), 2u);
    LeaveKilledRun();

    auto next = NextStart();
    boxes.clear();
    boxAnswer = kIdYes;
    ASSERT_TRUE(next->CheckRecoveryRecords());
    EXPECT_EQ(boxes.size(), 1u) << (boxes.size() > 1 ? boxes[1] : "") << ": no copy is damaged";
    ASSERT_EQ(next->GetRecoveredProjects().size(), 1u);
    ASSERT_TRUE(next->OpenRecoveredProject(0));
    EXPECT_EQ(next->GetCurrentDocument()->PageCount(), 2u);
    EXPECT_EQ(next->GetCurrentDocument()->GetPage(0)->GetRoot()->children.size(), 1u);
}

namespace {

/// The shapes under the object, those inside groups and layers included.
std::size_t ShapesUnder(const CQN_VeskObject& parent)
{
    std::size_t count = 0;
    for (const auto& child : parent.Children())
        count += child->GetChildCount() == 0 ? 1 : ShapesUnder(*child);
    return count;
}

/// The squares of the document the autosave copy in the folder brings back.
std::size_t ShapesInCopy(const CQN_FilePath& folder)
{
    CQN_VeskDocument back;
    if (!CQN_VeskAutosave::ReadRecord(folder, back))
        return 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < back.PageCount(); ++i)
        count += ShapesUnder(*back.GetPage(i)->GetRoot());
    return count;
}

} // namespace

// A project opened or filled from a file has its autosave copy at once, not
// only after its first edit: a crash before then keeps what the window shows.
TEST_F(RecoveryTest, OpeningAProjectWritesItsFirstAutosaveCopy)
{
    AddObjectStep();
    AddObjectStep();
    const std::filesystem::path tmp(std::getenv("TMPDIR"));
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath((tmp / "Two.vdn6").string())));
    struct Case
    {
        const char* road;
        std::function<bool(CQN_VeskWorkspaceUI&, const CQN_FilePath&)> open;
        std::size_t squares; // in the window's document afterwards
    };
    const Case cases[] = {
        {"open", [](CQN_VeskWorkspaceUI& w, const CQN_FilePath& p) { return w.OpenProjectFile(p); }, 2},
        {"into the current project",
         [](CQN_VeskWorkspaceUI& w, const CQN_FilePath& p) { return w.OpenProjectIntoCurrentDocument(p); },
         3},
        {"in place of the current design",
         [](CQN_VeskWorkspaceUI& w, const CQN_FilePath& p) { return w.ReplaceContentWithProject(p); }, 2},
    };
    int round = 0;
    for (const Case& c : cases) {
        // A file of its own each time: a project opens once.
        const std::filesystem::path file = tmp / ("Copy" + std::to_string(++round) + ".vdn6");
        std::filesystem::copy_file(tmp / "Two.vdn6", file);
        ASSERT_TRUE(window->NewProject());
        AddObjectStep(); // its copy holds this one square
        boxAnswer = kIdNo;
        ASSERT_TRUE(c.open(*window, CQN_FilePath(file.string()))) << c.road;
        EXPECT_EQ(ShapesInCopy(window->GetCurrentDocument()->autosave_folder), c.squares) << c.road;
    }
}

// A recovered project opened and not edited yet survives another crash, as
// the project it was: its own copy holds it, and the restored file, whose
// work the copy now keeps, is gone from the recovery folder and the list.
TEST_F(RecoveryTest, ARecoveredProjectOpenedWithoutAnEditSurvivesASecondCrash)
{
    const std::filesystem::path kept = std::filesystem::path(std::getenv("TMPDIR")) / "Kept.vdn6";
    struct Case
    {
        bool saved;
        const char* title;
    };
    for (const Case& c : {Case{false, "Untitled"}, Case{true, "Kept"}}) {
        ASSERT_TRUE(window->NewProject());
        if (c.saved) {
            ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(kept.string())));
        }
        LeaveKilledRun("999999_1"); // one square
        auto second = NextStart();
        boxAnswer = kIdYes;
        ASSERT_TRUE(second->CheckRecoveryRecords());
        ASSERT_EQ(second->GetRecoveredProjects().size(), 1u);
        const std::filesystem::path restored(second->GetRecoveredProjects()[0].GetPathUtf8());
        ASSERT_TRUE(second->OpenRecoveredProject(0));
        EXPECT_FALSE(std::filesystem::exists(restored)) << c.title;
        EXPECT_TRUE(second->GetRecoveredProjects().empty()) << c.title;
        ProcessPendingEvents(); // the welcome screen drops its button
        KillWith(*second, "999997_1");

        std::vector<CQN_FilePath> records;
        ASSERT_TRUE(CQN_VeskAutosave::RemoveStaleFolders(records)) << c.title;
        ASSERT_EQ(records.size(), 1u) << c.title;
        EXPECT_EQ(ShapesInCopy(records[0]), 1u) << c.title;
        CQN_VeskDocument back;
        ASSERT_TRUE(CQN_VeskAutosave::ReadRecord(records[0], back));
        EXPECT_EQ(back.GetFilePath().GetPathUtf8(), c.saved ? kept.string() : std::string()) << c.title;

        // The third start brings it back once more, as the same project.
        auto third = NextStart();
        ASSERT_TRUE(third->CheckRecoveryRecords());
        ASSERT_EQ(third->GetRecoveredProjects().size(), 1u);
        ASSERT_TRUE(third->OpenRecoveredProject(0));
        EXPECT_NE(third->WindowTitle().ToUtf8String().find(c.title), std::string::npos)
            << third->WindowTitle().ToUtf8String();
        EXPECT_EQ(ShapesUnder(*third->GetCurrentPage()->GetRoot()), 1u) << c.title;
        EXPECT_TRUE(third->GetCurrentDocument()->IsModified());
    }
}
