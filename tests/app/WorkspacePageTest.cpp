// The Page menu and the lists of the menu bar: pages, open projects and
// recent projects, rebuilt whenever they change.
#include "app/WorkspaceFixture.h"

#include "app/WorkspaceBars.h"
#include "options/AppOptions.h"
#include "options/RecentFileList.h"
#include "ui/core/MenuBar.h"

#include <cstdio>
#include <functional>

#include <fmt/format.h>

namespace {

class PageTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // Earlier tests may have named the file of another start.
        savedFile = GetAppOptions().recentProjectsFile;
        GetAppOptions().recentProjectsFile = CQN_FilePath();
        GetAppOptions().recentProjects.Clear();
        ASSERT_TRUE(window->ReloadRecentProjects());
    }
    void TearDown() override
    {
        GetAppOptions().recentProjectsFile = savedFile;
        WorkspaceFixture::TearDown();
    }
    CQN_FilePath savedFile;

    /// The items of the bar's menu that holds the command, after its last
    /// separator: their ids, with a "*" for a check mark, and their texts.
    std::vector<std::string> ListAfterSeparator(Command holder)
    {
        const std::vector<CQN_MenuItemSpec> bar = GetDialogMenuBar(*window);
        for (const CQN_MenuItemSpec& menu : bar) {
            bool holds = false;
            for (const CQN_MenuItemSpec& item : menu.submenu)
                holds = holds || item.command == Id(holder);
            if (!holds)
                continue;
            std::vector<std::string> out;
            for (const CQN_MenuItemSpec& item : menu.submenu) {
                if (item.separator) {
                    out.clear();
                    continue;
                }
                out.push_back(std::to_string(item.command) + (item.checked ? "*" : "") + " " + item.text.utf8);
            }
            return out;
        }
        return {};
    }

    std::vector<std::string> PageNames()
    {
        std::vector<std::string> names;
        for (const auto& page : Document().Pages())
            names.push_back(page->name.ToUtf8String());
        return names;
    }
};

} // namespace

TEST_F(PageTest, DeletingTheOnlyPageLeavesAnEmptyOneAndUndoBringsItBack)
{
    AddSquare(1, 1);
    boxAnswer = kIdNo;
    Run(Command::DeletePage);
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you sure you want to delete the page \"Page 1\"?"});
    EXPECT_FALSE(Page().IsEmpty());

    boxAnswer = kIdYes;
    Run(Command::DeletePage);
    ASSERT_EQ(Document().PageCount(), 1u);
    EXPECT_TRUE(Page().IsEmpty());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoText(), "Undo (Delete Page)");
    Run(Command::Undo);
    ASSERT_EQ(Document().PageCount(), 1u);
    EXPECT_FALSE(Page().IsEmpty());
}

TEST_F(PageTest, DuplicateAndMoveHaveNoStepButChangeTheProjectAndTheMenu)
{
    Document().MarkSaved();
    Run(Command::DuplicatePage);
    Run(Command::AddPage); // the copy took the name "Page 2" of the counter
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Page 1", "Page 1 (Copy)", "Page 3"}));
    EXPECT_EQ(UndoCount(), 1u); // only Add Page is a step
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(ListAfterSeparator(Command::AddPage),
              (std::vector<std::string>{"6500 Page 1", "6501 Page 1 (Copy)", "6502* Page 3"}));

    ASSERT_TRUE(window->MovePage(0, 2));
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Page 1 (Copy)", "Page 1", "Page 3"}));
    EXPECT_EQ(ListAfterSeparator(Command::AddPage),
              (std::vector<std::string>{"6500 Page 1 (Copy)", "6501 Page 1", "6502* Page 3"}));

    // Choosing a page item makes it current; an index outside keeps it.
    window->DispatchCommand(kFirstPageCommand, {CommandCode::Clicked, nullptr});
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1 (Copy)");
    window->SelectPage(-1);
    window->SelectPage(3);
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1 (Copy)");
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(PageTest, TheWindowMenuListsTheOpenProjectsWithTheCurrentOneChecked)
{
    Run(Command::NewProject);
    Run(Command::NewProject);
    EXPECT_EQ(ListAfterSeparator(Command::ShowProjectInfo),
              (std::vector<std::string>{"4000 Untitled-1", "4001 Untitled-2", "4002* Untitled-3"}));
    window->DispatchCommand(kFirstDocumentCommand + 1, {CommandCode::Clicked, nullptr});
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled-2");
    Run(Command::CloseProject);
    EXPECT_EQ(ListAfterSeparator(Command::ShowProjectInfo),
              (std::vector<std::string>{"4000* Untitled-1", "4001 Untitled-3"}));
}

TEST_F(PageTest, APageBecomesANewProjectBesideTheCurrentOne)
{
    AddSquare(2, 2);
    Document().zoom = 150; // out of range: the new project keeps its own
    Run(Command::MakeProjectFromPage);
    ASSERT_EQ(window->DocumentCount(), 2u);
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled-1");
    const CQN_VeskDocument& made = *window->GetDocumentList().Documents()[1];
    EXPECT_EQ(made.title.ToUtf8String(), "Untitled-2");
    EXPECT_EQ(made.zoom, 1.0);
    ASSERT_EQ(made.PageCount(), 1u);
    EXPECT_FALSE(made.GetPage(0)->IsEmpty());
    EXPECT_EQ(made.GetPage(0)->GetDocument(), &made);
}

TEST_F(PageTest, SavedProjectsJoinTheRecentListNewestFirst)
{
    for (const char* name : {"First.vdn6", "Second.vdn6"}) {
        fileAnswer = std::string(std::getenv("TMPDIR")) + "/" + name;
        Run(Command::SaveProjectAs);
    }
    ASSERT_EQ(window->GetRecentProjects().Count(), 2u);
    EXPECT_NE(window->GetRecentProjects().Entries()[0].GetPathUtf8().find("Second.vdn6"), std::string::npos);

    // Choosing an entry opens it.
    Run(Command::CloseProject);
    window->DispatchCommand(kFirstRecentCommand + 1, {CommandCode::Clicked, nullptr});
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: First");
}

TEST_F(PageTest, ARecentProjectThatIsGoneLeavesTheMenuAndTheRecentFile)
{
    const std::string folder = std::string(std::getenv("TMPDIR")) + "/";
    GetAppOptions().recentProjectsFile = CQN_FilePath(folder + "RecentGone.dat");
    for (const char* name : {"Kept.vdn6", "Gone.vdn6"}) {
        fileAnswer = folder + name;
        Run(Command::SaveProjectAs);
    }
    std::remove((folder + "Gone.vdn6").c_str());
    window->DispatchCommand(kFirstRecentCommand, {CommandCode::Clicked, nullptr}); // the newest, now gone
    ASSERT_EQ(window->GetRecentProjects().Count(), 1u);
    EXPECT_NE(window->GetRecentProjects().Entries()[0].GetPathUtf8().find("Kept.vdn6"), std::string::npos);
    // File > Recent Projects shows what is left, from the first command on.
    std::vector<std::pair<int, std::string>> shown;
    std::function<void(const std::vector<CQN_MenuItemSpec>&)> find = [&](const auto& items) {
        for (const CQN_MenuItemSpec& item : items) {
            if (item.command >= kFirstRecentCommand && item.command < kFirstRecentCommand + 100)
                shown.emplace_back(item.command, item.text.utf8);
            find(item.submenu);
        }
    };
    find(window->BuildMenuBar());
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{kFirstRecentCommand, folder + "Kept.vdn6"}}));

    // The next start reads the same list.
    CQN_RecentFileList read;
    ASSERT_TRUE(ReadRecentProjects(read, GetAppOptions().recentProjectsFile));
    ASSERT_EQ(read.Count(), 1u);
    EXPECT_NE(read.Entries()[0].GetPathUtf8().find("Kept.vdn6"), std::string::npos);
    std::remove(GetAppOptions().recentProjectsFile.GetPathUtf8().c_str());
}

TEST_F(PageTest, HiddenItemsStayOutOfTheMenusYetTheirCommandsRun)
{
    std::vector<int> found;
    const std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
        for (const CQN_MenuItemSpec& item : items) {
            found.push_back(item.command);
            walk(item.submenu);
        }
    };
    walk(GetDialogMenuBar(*window));
    for (const Command hidden : {Command::ShowArchDialog, Command::LoadMat, Command::ShowLibrary,
                                 Command::StrokeToPath, Command::CheckForUpdates, Command::GetShapes})
        EXPECT_EQ(std::count(found.begin(), found.end(), Id(hidden)), 0) << Id(hidden);
    EXPECT_EQ(std::count(found.begin(), found.end(), Id(Command::PathUnion)), 1);

    // Stroke to Path still reaches its operation.
    CQN_VeskObject* square = AddSquare(1, 1);
    square->SetStrokeWidth(0.1 * 96);
    Run(Command::StrokeToPath);
    EXPECT_EQ(UndoText(), "Undo (Close path)");
}

TEST_F(PageTest, TheLanguageMenuListsItsThirteenItemsInOrder)
{
    const std::vector<CQN_MenuItemSpec> bar = GetDialogMenuBar(*window);
    const CQN_MenuItemSpec* languages = nullptr;
    for (const CQN_MenuItemSpec& item : bar.back().submenu)
        if (item.text.utf8 == "Language")
            languages = &item;
    ASSERT_NE(languages, nullptr);
    std::vector<int> ids;
    for (const CQN_MenuItemSpec& item : languages->submenu)
        ids.push_back(item.command);
    EXPECT_EQ(ids, (std::vector<int>{33400, 33397, 33529, 33633, 33549, 33424, 33425, 33626, 33708, 33632, 33399,
                                     33666, 33398}));
    EXPECT_EQ(languages->submenu[2].text.utf8, "Chinese Simplified (zh-hans)");
}

TEST_F(PageTest, ThePageButtonsMenuAddsDeletesAndChoosesPages)
{
    Run(Command::AddPage);
    ASSERT_EQ(PageNames(), (std::vector<std::string>{"Page 1", "Page 2"}));
    CQN_VeskWorkspaceBars& bars = *window->GetBars();
    const auto items = [&bars] {
        const CQN_Menu& menu = bars.RebuildPageMenu();
        std::vector<std::string> out;
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            const CQN_Menu::Item* item = menu.GetItem(i);
            out.push_back(item->separator ? "-" : fmt::format("{} {}", item->command, item->text.ToUtf8String()));
        }
        return out;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"32863 Add Page", "32864 Delete Page", "-", "6500 Page 1",
                                                 "6501 Page 2"}));

    bars.OnPageMenuCommand(kFirstPageCommand);
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1");
    bars.OnPageMenuCommand(0); // dismissed: the page stays
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1");
    bars.OnPageMenuCommand(Id(Command::AddPage));
    EXPECT_EQ(PageNames().size(), 3u);
    boxAnswer = kIdYes; // the question before a page goes
    bars.OnPageMenuCommand(Id(Command::DeletePage));
    EXPECT_EQ(PageNames().size(), 2u);
}
