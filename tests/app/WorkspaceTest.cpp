// The main window: its menus, title and welcome screen, command state, the
// document lifecycle with its save question, and importing.
#include "ui/core/DialogLaunchers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/WorkspaceUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "foundation/system/SystemInfo.h"
#include "options/AppOptions.h"
#include "options/RecentFileList.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/MenuBar.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"
#include "ui/qt/QtSupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <filesystem>

namespace {

// TMPDIR has to be set in the environment, since its value goes straight into the string with no
// fallback. The tests share that one folder, so each picks file names of its own.
std::string TempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

// Writes a one-shape drawing and returns its path. The viewBox of 144 by 72 over 2in by 1in makes
// 72 units to the inch, and the rectangle fills the drawing, so an import always has something to
// place.
std::string WriteSvg(const std::string& name)
{
    const std::string path = TempPath(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to an importer.
    std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in" viewBox="0 0 144 72">)"
                           R"(<rect x="0" y="0" width="144" height="72"/></svg>)";
    return path;
}

// Searches depth first and returns the first match, or null. The result points into the given
// vector, so the caller must keep that vector in a variable for as long as it uses the item.
const CQN_MenuItemSpec* FindItem(const std::vector<CQN_MenuItemSpec>& items, int command)
{
    for (const CQN_MenuItemSpec& item : items) {
        // An entry that opens a submenu is never a match itself, even if its command number is
        // equal; only its children are looked at.
        if (item.command == command && item.submenu.empty())
            return &item;
        if (const CQN_MenuItemSpec* found = FindItem(item.submenu, command))
            return found;
    }
    return nullptr;
}

/// A main window with project files that go to a byte file, and the boxes
/// and file dialogs answered by the test.
class WorkspaceTest : public ::testing::Test
{
protected:
    // A fatal assertion in here makes GoogleTest skip the test body but still run TearDown, which
    // copes with a window that was never made.
    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        // Each box is answered at once, so no test waits for a user. Its text is kept in order of
        // appearance, which lets a test check both that a question came and that no other did.
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.text.ToUtf8String());
            return boxAnswer;
        });
        // Stands in for the file dialog: it notes the proposed name, then accepts with fileAnswer,
        // or cancels when fileAnswer is empty. The mode is ignored, so open and save dialogs are
        // answered alike.
        SetFileDialogResponder([this](const CQN_FileDialogRequest& request, FileDialogMode) {
            proposed.push_back(request.initialFileName.ToUtf8String());
            // Only the types of the latest dialog are kept, while the proposed names add up over
            // the whole test.
            offered.clear();
            for (const CQN_FileFilter& filter : request.filters.entries) {
                std::string patterns;
                // Several patterns of one type are joined with semicolons, so "*.a" and "*.b"
                // would be noted as "*.a;*.b".
                for (const CQN_FileFilterPattern& pattern : filter.patterns)
                    patterns += (patterns.empty() ? "" : ";") + pattern.pattern.ToUtf8String();
                offered.emplace_back(filter.description.ToUtf8String(), patterns);
            }
            CQN_FileChoice choice;
            choice.accepted = !fileAnswer.empty();
            if (choice.accepted)
                choice.paths.push_back(CQN_FilePath(fileAnswer));
            return choice;
        });
        CQN_VeskProjectFiles files;
        // Captures the fixture, so the window that owns this writer must be gone before the
        // fixture's members are.
        files.write = [this](const CQN_FilePath& path, CQN_VeskDocument& document, unsigned, int& error,
                             int& systemError) {
            // Runs on the window's worker thread without a lock. The tests read this list and the
            // write count right after the command, so they depend on the command returning only
            // once the write has ended.
            writerThreads.push_back(std::this_thread::get_id());
            if (failWrites) {
                // Both values turn up in the message the user gets: 7 in brackets, followed by the
                // system's text for ENOSPC.
                error = 7;
                systemError = ENOSPC;
                return false;
            }
            // Counts successful writes only, as the failing branch has returned by now.
            ++writes;
            // A project with two pages becomes the text "pages 2". The reader below checks just
            // the first word, so tests can make a valid project file by writing "pages 1"
            // themselves.
            std::ofstream(path.GetPathUtf8()) << "pages " << document.PageCount();
            return true;
        };
        files.read = [](const CQN_FilePath& path, CQN_VeskDocument& document, ProjectReadMode, int& error,
                        CQN_VeskProjectMissingFiles*) {
            std::ifstream in(path.GetPathUtf8());
            std::string word;
            // A missing file, an empty one and one that starts with another word all end here with
            // error 1.
            if (!(in >> word) || word != "pages") {
                error = 1;
                return false;
            }
            // Adds one page whatever number the file holds, so a project read back has one page in
            // these tests.
            document.AddNewPage();
            return true;
        };
        CQN_ImporterRegistry importers;
        CQN_VeskProjectFiles unused;
        // Fills in importers and project files together. Only the importers are passed on, so
        // imports run the program's registered importers while project files go through the two
        // functions above.
        RegisterAppServices(importers, unused);
        window = std::make_unique<CQN_VeskWorkspaceUI>(std::move(files), std::move(importers));
        ASSERT_TRUE(window->CreateMainWindow());
        window->dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            // DoModal blocks until the dialog closes, so the click on OK is posted beforehand and
            // runs inside the dialog's own loop. Holding the dialog by reference works because it
            // lives until DoModal returns.
            PostToInterfaceThread([&dialog] { CQN_DialogDriver(dialog).Click(kIdOk); }); // New Project
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
    }

    void TearDown() override
    {
        // The window goes first, while the fixture members its writer refers to still exist; the
        // responders are taken away after it.
        window.reset();
        SetMessageBoxResponder({});
        SetFileDialogResponder({});
    }

    // Sends a command the way a keyboard shortcut does, without going through the menu item. The
    // type needs the leading :: because this method's name hides it inside the class.
    void Command(::Command command) { window->DispatchCommand(Id(command), {CommandCode::Accelerator, nullptr}); }

    std::unique_ptr<CQN_VeskWorkspaceUI> window;
    std::vector<std::string> boxes;
    std::vector<std::string> proposed;
    std::vector<std::pair<std::string, std::string>> offered; ///< the last dialog's types: text, patterns
    // Cancel by default, so an unexpected question about unsaved work leaves the project open and
    // shows up in the checks.
    int boxAnswer = kIdCancel;
    // Path the next file dialogs return; empty means the user cancels. It stays set until a test
    // changes it.
    std::string fileAnswer;
    bool failWrites = false;
    int writes = 0;
    std::vector<std::thread::id> writerThreads;
};

} // namespace

TEST_F(WorkspaceTest, FirstStartShowsTheWelcomeScreenUnderTwelveMenus)
{
    EXPECT_TRUE(window->IsWelcomeShown());
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6");
    EXPECT_TRUE(boxes.empty());
    const std::vector<CQN_MenuItemSpec> bar = GetDialogMenuBar(*window);
    ASSERT_EQ(bar.size(), 12u);
    EXPECT_EQ(bar.front().text.utf8, "&File");
    EXPECT_EQ(bar.back().text.utf8, "&Help");

    Command(Command::NewProject);
    EXPECT_FALSE(window->IsWelcomeShown());
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled-1");
}

TEST_F(WorkspaceTest, TheWorkingAreaFitsASmallScreen)
{
    // A 1920 x 1080 display at scale 2 leaves 960 x 540 logical pixels; the
    // window must not grow past them once a project opens.
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 0, 960, 540};
        return true;
    });
    window->Show(true);
    Command(Command::NewProject);
    ASSERT_FALSE(window->IsWelcomeShown());
    // The minimum size is read only after the events caused by showing the window and opening the
    // project have been handled.
    ProcessPendingEvents();
    int width = 0, height = 0;
    ASSERT_TRUE(window->GetMinimumContentSize(width, height));
    (void)SetMonitorWorkAreaSource(screen);
    EXPECT_LE(width, 960);
    EXPECT_LE(height, 540);
}

TEST_F(WorkspaceTest, CommandsWithoutTheirProviderAreDisabledAndDoNothing)
{
    // The monogram dialog's builder is taken away for this test.
    const int monogram = Id(Command::ShowMonogramDialog);
    const DialogBuilder* registered = GetDialogLaunchers().Find(monogram);
    // Copied before the next line replaces the entry, because the pointer leads to what the
    // registry holds. If nothing was registered, an empty builder is put back later.
    const DialogBuilder builder = registered != nullptr ? *registered : DialogBuilder{};
    GetDialogLaunchers().Register(monogram, {});
    struct Restore
    {
        int id;
        DialogBuilder builder;
        // Works from a destructor so that the builder returns even when an ASSERT leaves the test
        // early; the registry is shared with the other tests.
        ~Restore() { GetDialogLaunchers().Register(id, builder); }
    } restore{monogram, builder};
    Command(Command::NewProject);
    // Read after the project is created, so the disabled flags are those of a window with an open
    // document. The items found below point into this copy.
    const std::vector<CQN_MenuItemSpec> bar = GetDialogMenuBar(*window);
    for (const ::Command command : {Command::ShowMonogramDialog, Command::PathUnion}) {
        const CQN_MenuItemSpec* item = FindItem(bar, Id(command));
        // A disabled command must still be in the menu, greyed out, not left out of it.
        ASSERT_NE(item, nullptr) << Id(command);
        EXPECT_TRUE(item->disabled) << Id(command);
    }
    for (const ::Command command : {Command::NewProject, Command::SaveProject, Command::Import,
                                    Command::CloseProject, Command::ExitApplication})
        EXPECT_FALSE(FindItem(bar, Id(command))->disabled) << Id(command);
    // Dispatched directly, these get past the greyed menu items, so the dispatch itself has to
    // ignore them without showing a box.
    Command(Command::ShowMonogramDialog);
    Command(Command::PathUnion);
    EXPECT_TRUE(boxes.empty());

    // Without a reader and writer, Open and Save are off as well.
    CQN_ImporterRegistry none;
    // This second window has an empty importer registry and no document, and CreateMainWindow is
    // not called on it; the command state can be asked for all the same.
    CQN_VeskWorkspaceUI bare({}, std::move(none));
    EXPECT_FALSE(bare.IsCommandEnabled(Id(Command::OpenProject)));
    EXPECT_FALSE(bare.IsCommandEnabled(Id(Command::Import)));
}

TEST_F(WorkspaceTest, SaveProposesTheTitleAndClearsTheQuestionUntilTheNextEdit)
{
    Command(Command::NewProject);
    // The import is what makes the new project count as changed, and it gives the later Undo a
    // step to take back.
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(WriteSvg("shape.svg"))));
    const std::string target = TempPath("Mine.vdn6");
    fileAnswer = target;
    Command(Command::SaveProject);
    // The proposal is the title of the unsaved project with the project extension added.
    ASSERT_EQ(proposed, std::vector<std::string>{"Untitled-1.vdn6"});
    // One type, described as the file type table describes it.
    EXPECT_EQ(offered, (std::vector<std::pair<std::string, std::string>>{{"Vardeno (*.vdn6)", "*.vdn6"}}));
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(writerThreads.size(), 1u);
    EXPECT_NE(writerThreads.front(), std::this_thread::get_id()) << "a worker writes; the window stays alive";
    // The title takes the file's name without folder and extension: "Mine.vdn6" shows as "Mine".
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Mine");
    EXPECT_FALSE(window->GetCurrentDocument()->IsModified());

    // A second save goes to the same file without asking.
    Command(Command::SaveProject);
    // fileAnswer is still set, so a second dialog would have been accepted unnoticed; the
    // unchanged count of proposals is what shows that none came.
    EXPECT_EQ(proposed.size(), 1u);
    EXPECT_EQ(writes, 2);

    // Undo after the save is a change: closing asks again.
    Command(Command::Undo);
    // Being modified is measured against the saved state, not against the number of edits: going
    // back past the save makes the document differ from its file.
    EXPECT_TRUE(window->GetCurrentDocument()->IsModified());
    boxAnswer = kIdCancel;
    Command(Command::CloseProject);
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"});
    EXPECT_EQ(window->DocumentCount(), 1u);
}

// A project under any of the names that keep their version is saved where
// it is, as one under ".vdn6" is; no save dialog asks for a new name. An
// older project asks for a ".vdn6" name instead.
TEST_F(WorkspaceTest, SaveWritesAVersionSixProjectOfAnyOfItsNamesInPlace)
{
    // The last entry, in capitals, checks that the extension is compared without regard to case.
    for (const char* extension : {"vskf6", "tq6", "vdp6", "pyxa6", "oqt", "rplo", "VDP6"}) {
        const std::string project = TempPath(std::string("Kept.") + extension);
        std::ofstream(project) << "pages 1";
        ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(project))) << extension;
        proposed.clear();
        // The count runs on over all rounds of the loop, so each round compares with its own
        // starting value.
        const int before = writes;
        fileAnswer.clear(); // a dialog, if one came, is cancelled
        Command(Command::SaveProject);
        EXPECT_TRUE(proposed.empty()) << extension << ": asked for " << (proposed.empty() ? "" : proposed.front());
        EXPECT_EQ(writes, before + 1) << extension;
        // Should closing ask about changes, No lets the project go, so the next round starts
        // without it.
        boxAnswer = kIdNo;
        Command(Command::CloseProject);
    }
    const std::string older = TempPath("Older.vdn5");
    std::ofstream(older) << "pages 1";
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(older)));
    proposed.clear();
    fileAnswer.clear();
    Command(Command::SaveProject);
    ASSERT_EQ(proposed.size(), 1u);
    // Only the extension changes: "Older.vdn5" is proposed as "Older.vdn6". The empty fileAnswer
    // then cancels the dialog.
    EXPECT_EQ(proposed.front(), "Older.vdn6");
}

TEST_F(WorkspaceTest, CancelledExitLeavesNothingPendingForTheNextSave)
{
    Command(Command::NewProject);
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(WriteSvg("a.svg"))));
    boxAnswer = kIdCancel;
    Command(Command::ExitApplication);
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"});
    EXPECT_FALSE(window->HasQuit());

    fileAnswer = TempPath("kept.vdn6");
    // Saving is also a step of quitting with Yes. If the cancelled exit were still remembered,
    // this plain save would carry on to close the project and quit.
    Command(Command::SaveProject);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(window->HasQuit());
    EXPECT_EQ(window->DocumentCount(), 1u);
}

// The close button of the window's frame quits as File > Exit does: the
// question for changed work, where Cancel keeps the program running; then the
// run ends and the autosave record of the work is gone, so the next start
// offers nothing to recover.
TEST_F(WorkspaceTest, TheFramesCloseButtonQuitsAsExitDoes)
{
    Command(Command::NewProject);
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(WriteSvg("closed.svg"))));
    // The folder's path is copied now, because the document and its undo manager are gone by the
    // time the last check needs it.
    const std::filesystem::path record(window->GetCurrentDocument()->GetUndoManager().GetFolder().GetPathUtf8());
    ASSERT_TRUE(std::filesystem::is_directory(record));
    const auto closeButton = [this] {
        QCloseEvent event;
        // sendEvent delivers the event at once and does not take ownership, so the event can live
        // on the stack and the question has been answered when the call returns.
        QCoreApplication::sendEvent(DialogWidgetOf(*window), &event);
        return event.isAccepted();
    };

    boxAnswer = kIdCancel;
    closeButton();
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"});
    EXPECT_FALSE(window->HasQuit());
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(record));

    boxAnswer = kIdNo;
    closeButton();
    // The list was not cleared, so two entries mean one question for each press of the button.
    EXPECT_EQ(boxes.size(), 2u) << "asked again";
    EXPECT_TRUE(window->HasQuit());
    EXPECT_EQ(window->DocumentCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(record)) << "the autosave record stays for the next start";
    EXPECT_EQ(RunInterfaceLoop(), 0) << "the run ends";
}

TEST_F(WorkspaceTest, EnterOnTheQuitQuestionSavesTheWork)
{
    // The box answers what Enter gives: its default button.
    std::vector<int> defaults;
    // Replaces the fixture's responder for this test, so boxAnswer has no effect here and the
    // texts must be noted again by hand.
    SetMessageBoxResponder([&](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        defaults.push_back(info.defaultAnswer);
        return info.defaultAnswer;
    });
    Command(Command::NewProject);
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(WriteSvg("kept.svg"))));
    fileAnswer = TempPath("Enter.vdn6");
    Command(Command::ExitApplication);
    ASSERT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"});
    EXPECT_EQ(defaults, std::vector<int>{kIdYes});
    EXPECT_EQ(writes, 1) << "the save dialog opened for the new project and the file was written";
    EXPECT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
}

// Close with unsaved work, answered Yes, saves the project and does not close it.
TEST_F(WorkspaceTest, YesOnTheCloseQuestionSavesAndClosesTheProject)
{
    Command(Command::NewProject);
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(WriteSvg("c.svg"))));
    fileAnswer = TempPath("Closed.vdn6");
    // Yes saves first and closes after the write succeeds. The project has no file yet, so the
    // save dialog comes in between and takes fileAnswer.
    boxAnswer = kIdYes;
    Command(Command::CloseProject);
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(window->DocumentCount(), 0u) << "the saved project is closed as asked";
}

TEST_F(WorkspaceTest, FailedWriteIsToldAndKeepsTheDocumentOpen)
{
    Command(Command::NewProject);
    ASSERT_TRUE(window->ImportIntoCurrentDocument(CQN_FilePath(WriteSvg("b.svg"))));
    failWrites = true;
    fileAnswer = TempPath("never.vdn6");
    boxAnswer = kIdYes;
    Command(Command::ExitApplication);
    // The first box is the question, answered Yes; the second tells of the failed write and stops
    // the exit, which keeps the unsaved work.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Save changes before closing?");
    EXPECT_EQ(boxes[1], "Unable to write the project file. (7) " + std::string(std::strerror(ENOSPC)));
    EXPECT_FALSE(window->HasQuit());
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_TRUE(window->GetCurrentDocument()->IsModified());

    // The answer No closes without saving and the exit goes on.
    boxes.clear();
    boxAnswer = kIdNo;
    Command(Command::ExitApplication);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(window->HasQuit());
    EXPECT_EQ(window->DocumentCount(), 0u);
    // The quit is posted to the program's event loop and ends it there; run
    // here, it also leaves no quit behind for the dialogs of later tests.
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
}

TEST_F(WorkspaceTest, SavedProjectOpensAgainAsItsOwnDocument)
{
    Command(Command::NewProject);
    fileAnswer = TempPath("Again.vdn6");
    Command(Command::SaveProjectAs);
    ASSERT_EQ(writes, 1);
    // Nothing changed since the save, so this closes without a question; the count of one box
    // further down would reveal it otherwise.
    Command(Command::CloseProject);
    EXPECT_TRUE(window->IsWelcomeShown());

    ASSERT_TRUE(window->OpenPath(CQN_FilePath(fileAnswer)));
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Again");
    EXPECT_FALSE(window->GetCurrentDocument()->IsModified());

    // A file that is no project is told and opens nothing.
    const std::string junk = TempPath("junk.vdn6");
    // The first word is not "pages", so the reader fails with error 1, the number expected at the
    // end of the message.
    std::ofstream(junk) << "nothing";
    EXPECT_FALSE(window->OpenProjectFile(CQN_FilePath(junk)));
    EXPECT_EQ(window->DocumentCount(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to read the project file. The project file may be invalid or corrupt. (1)"), std::string::npos);
    // Nor does a project file that is gone.
    boxes.clear();
    // The test's reader would give error 1 for a missing file too. The different text shows that a
    // missing file is told apart from one that cannot be read.
    EXPECT_FALSE(window->OpenProjectFile(CQN_FilePath(TempPath("gone.vdn6"))));
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(boxes, std::vector<std::string>{"Invalid project file"});
}

TEST_F(WorkspaceTest, AnOpenProjectOpensOnceAndRevertGoesBackToItsFile)
{
    Command(Command::NewProject);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::RevertProject))) << "nothing saved to go back to";
    fileAnswer = TempPath("Once.vdn6");
    Command(Command::SaveProjectAs);
    ASSERT_EQ(writes, 1);
    // Asks for the current document on each call instead of holding a pointer, which would not
    // survive a revert that replaces the document.
    const auto pages = [this] { return window->GetCurrentDocument()->PageCount(); };

    // Unchanged, opening it again only shows it.
    ASSERT_TRUE(window->OpenPath(CQN_FilePath(fileAnswer)));
    EXPECT_EQ(window->DocumentCount(), 1u);
    EXPECT_TRUE(boxes.empty());

    // Changed, the user is asked: No keeps the changes, Yes reads the file again.
    Command(Command::AddPage);
    ASSERT_EQ(pages(), 2u);
    // The order matters: No keeps both pages, so there are still changes to ask about in the
    // second round. With Yes first, the project would be unchanged afterwards and no question
    // would come.
    for (const int answer : {kIdNo, kIdYes}) {
        boxes.clear();
        boxAnswer = answer;
        ASSERT_TRUE(window->OpenPath(CQN_FilePath(fileAnswer)));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "This project is already open. Would you like to revert this project to the last saved version?");
        EXPECT_EQ(window->DocumentCount(), 1u);
        EXPECT_EQ(pages(), answer == kIdYes ? 1u : 2u);
    }

    // File > Revert asks the same.
    Command(Command::AddPage);
    ASSERT_TRUE(window->IsCommandEnabled(Id(Command::RevertProject)));
    boxes.clear();
    Command(Command::RevertProject);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(pages(), 1u);
    EXPECT_FALSE(window->GetCurrentDocument()->IsModified());
}

TEST_F(WorkspaceTest, RevertWithoutAProjectAsksAndChangesNothing)
{
    ASSERT_EQ(window->DocumentCount(), 0u);
    std::vector<MessageBoxInfo> shown;
    for (const int answer : {kIdYes, kIdNo}) {
        shown.clear();
        SetMessageBoxResponder([&](const MessageBoxInfo& info) {
            // Keeps the whole box, since caption and icon are checked here as well as the text.
            shown.push_back(info);
            return answer;
        });
        // The call reports true for either answer, even though there is no project to read again.
        EXPECT_TRUE(window->RevertProject());
        ASSERT_EQ(shown.size(), 1u) << answer;
        EXPECT_EQ(shown[0].caption.ToUtf8String(), "Project already open");
        EXPECT_EQ(
            shown[0].text.ToUtf8String(),
            "This project is already open. Would you like to revert this project to the last saved version?");
        // The style holds other flags besides the icon, so the mask picks out the icon bits before
        // comparing.
        EXPECT_EQ(shown[0].style & MessageBoxStyle::IconMask, std::uint32_t(MessageBoxStyle::IconWarning));
        EXPECT_EQ(window->DocumentCount(), 0u) << answer;
        EXPECT_TRUE(window->IsWelcomeShown()) << answer;
    }
}

TEST_F(WorkspaceTest, ClearRecentSetsTheListsMaximumBackToTen)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    // The options are shared by the whole program, so the path is remembered and put back at the
    // end; meanwhile the list's file is one in the temporary folder.
    const CQN_FilePath savedFile = options.recentProjectsFile;
    options.recentProjectsFile = CQN_FilePath(std::string(std::getenv("TMPDIR")) + "/RecentLimit.dat");
    // Any value other than 10 would do: it makes both the reload that keeps it and the clearing
    // that resets it visible.
    options.recentProjects.limit = 4;
    ASSERT_TRUE(WriteRecentProjects(options.recentProjects, options.recentProjectsFile));
    // A reload from the list's file keeps the list's maximum.
    EXPECT_TRUE(window->ReloadRecentProjects());
    EXPECT_EQ(window->GetRecentProjects().limit, 4);
    window->ClearRecentProjects();
    EXPECT_EQ(window->GetRecentProjects().limit, 10);
    // Clearing has to reach the program's options as well as the list the window gives out.
    EXPECT_EQ(options.recentProjects.limit, 10);
    EXPECT_EQ(options.recentProjects.Count(), 0u);
    // Must come before the path is put back, or it would delete the user's own list.
    std::remove(options.recentProjectsFile.GetPathUtf8().c_str());
    options.recentProjectsFile = savedFile;
}

TEST_F(WorkspaceTest, SvgOnTheEmptyWindowMakesADocumentThatHoldsIt)
{
    ASSERT_TRUE(window->IsWelcomeShown());
    // With no project open, the drop first has to create a document and then import into it.
    window->OnFileDropped(CQN_FilePath(WriteSvg("dropped.svg")), 10, 10);
    ASSERT_EQ(window->DocumentCount(), 1u);
    const CQN_VeskPage* page = window->GetCurrentDocument()->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsEmpty());
    // The name of the step goes between the label and the tab, so the shortcut after the tab stays
    // as it was.
    EXPECT_EQ(window->CommandText(Id(Command::Undo), CQN_WideString("Undo\tCtrl+Z")).ToUtf8String(),
              "Undo (Add shape)\tCtrl+Z");

    // Undo takes the import back and names nothing left to undo.
    Command(Command::Undo);
    EXPECT_TRUE(window->GetCurrentDocument()->GetCurrentPage()->IsEmpty());
    // Creating the document was not a step of its own: after the import is undone, the empty page
    // stays and Undo is off.
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Undo)));

    // A file that no importer reads is told.
    const std::string other = TempPath("notes.xyz");
    std::ofstream(other) << "x";
    // A document is open at this point, so the refusal comes from the file type and not from
    // having nowhere to import to.
    EXPECT_FALSE(window->ImportIntoCurrentDocument(CQN_FilePath(other)));
    EXPECT_EQ(boxes.size(), 1u);
}
