// The main window's placement, its workspace layouts and bars, and its
// keyboard shortcuts.
#include "WorkspaceFixture.h"

#include "app/Startup.h"
#include "app/WindowMessages.h"
#include "app/WorkspaceLayouts.h"
#include "canvas/ToolsPalette.h"
#include "foundation/files/AppFolders.h"
#include "foundation/system/SystemInfo.h"
#include "model/FontFixtures.h"
#include "model/font/FontCache.h"
#include "model/font/FontRecord.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "panels/dialogs/ManageWorkspacesDialog.h"
#include "panels/dialogs/RenameDialog.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesView.h"
#include "ui/color/ColorStore.h"

#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"
#include <filesystem>
#include <fstream>
#include <functional>

#include <initializer_list>
#include <tuple>

// The library window sits at the bottom, half the window wide, and ends 440
// pixels short of the window's right edge, where the properties column (the
// 350-pixel view, its 40-pixel icon strip, the split bar and their margins)
// shows the Layers list.
TEST(InitialBoundsTest, CentresTheWindowAndPutsTheLibraryBesideTheSideBar)
{
    struct Case
    {
        CQN_ScreenRect work;
        CQN_WindowRect main, library;
    };
    for (const auto& [work, main, library] : std::initializer_list<Case>{
             // The frame's title bar (32) and borders (8) stay on the work area.
             {{0, 0, 1920, 1040}, {260, 32, 1660, 1032}, {520, 732, 1220, 1032}},
             {{0, 0, 1366, 768}, {8, 32, 1358, 760}, {243, 460, 918, 760}},
             {{0, 0, 1024, 600}, {8, 32, 1016, 592}, {72, 292, 576, 592}},
             // Smaller than the least size: the window keeps 680 x 480, and
             // the library keeps its width from the window's left edge.
             {{0, 0, 600, 400}, {-40, -28, 640, 452}, {-40, 100, 300, 400}},
         }) {
        const CQN_VeskInitialBounds bounds = InitialWorkspaceBounds(work);
        EXPECT_EQ(bounds.main, main) << work.Width();
        EXPECT_EQ(bounds.library, library) << work.Width();
    }
}

namespace {

/// A monitor of the test's size for the window's placement.
class OnMonitor : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        GetAppOptions() = CQN_VeskAppOptions();
        ASSERT_TRUE(EnsureInterface()); // before the toolkit's own source replaces ours
        screen_ = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
            out = {0, 0, 1920, 1040};
            return true;
        });
        WorkspaceFixture::SetUp();
    }
    void TearDown() override
    {
        WorkspaceFixture::TearDown();
        (void)SetMonitorWorkAreaSource(std::move(screen_));
        GetAppOptions() = CQN_VeskAppOptions();
    }
    MonitorWorkAreaSource screen_; ///< the toolkit's, put back afterwards
};

} // namespace

TEST_F(OnMonitor, AFirstStartPlacesTheWindowOnTheWorkArea)
{
    CQN_IntRect rect;
    ASSERT_TRUE(window->GetRestoredWindowRect(rect));
    EXPECT_EQ(rect.Width(), 1400);
    EXPECT_EQ(rect.Height(), 1000);
    const CQN_VeskAppOptions& options = GetAppOptions();
    EXPECT_EQ(options.lstwnd_work, (CQN_WindowRect{260, 32, 1660, 1032}));
    EXPECT_EQ(options.lstwnd_shape, (CQN_WindowRect{520, 732, 1220, 1032}));
    EXPECT_EQ(window->WindowTitle().ToUtf8String().rfind("Vardeno 6: ", 0), 0u);
}

// On a first start the library window takes its place at the bottom of the
// main window, left of the side bar, half the window wide and 300 pixels
// tall: its smallest size fits there, so it does not rise over the canvas and
// leaves the side bar's Layers list in view.
TEST_F(OnMonitor, AFirstStartGivesTheLibraryItsPlaceBesideTheSideBar)
{
    CQN_Dialog* library = window->GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    window->Show(true);
    Run(Command::WorkspaceBasic);
    ProcessPendingEvents();
    CQN_IntRect rect;
    ASSERT_TRUE(library->GetRestoredWindowRect(rect));
    EXPECT_EQ(GetAppOptions().lstwnd_shape, (CQN_WindowRect{520, 732, 1220, 1032}));
    EXPECT_EQ(rect.Width(), 700);
    EXPECT_EQ(rect.Height(), 300);
}

TEST_F(OnMonitor, TheNextStartGetsThePlaceSizeAndMaximisedStateBack)
{
    window->Show(true);
    CQN_IntRect placed{100, 40, 1200, 1000}; // above the working area's least size
    ASSERT_TRUE(window->MoveToRectOnScreen(placed, 0));
    ProcessPendingEvents();
    Run(Command::CloseProject);
    Run(Command::ExitApplication);
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
    CQN_VeskAppOptions& options = GetAppOptions();
    EXPECT_EQ(options.lstwnd_work, (CQN_WindowRect{100, 40, 1200, 1000}));
    EXPECT_FALSE(options.lastwnd_work_max);

    window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    CQN_IntRect rect;
    ASSERT_TRUE(window->GetRestoredWindowRect(rect));
    EXPECT_EQ(rect, placed);

    // Maximised, the restored rectangle is kept beside the state; one saved
    // larger than the screen comes back inside its work area.
    options.lstwnd_work = {-300, -200, 2400, 1500};
    options.lastwnd_work_max = true;
    window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    window->Show(true);
    ProcessPendingEvents();
    EXPECT_TRUE(window->IsMaximized());
    ASSERT_TRUE(window->GetRestoredWindowRect(rect));
    EXPECT_EQ(rect, (CQN_IntRect{8, 32, 1912, 1032}));
}

// With a saved layout current, the next start puts the window back where the
// user left it, maximised too when it was.
TEST_F(OnMonitor, ASavedLayoutStartsMaximisedWhenTheWindowWasLeftSo)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    options.workspaces.emplace_back();
    options.current_workspace = CQN_VeskWorkspaceUI::kSavedWorkspaceBase;
    options.lstwnd_work = {100, 40, 1200, 1000};
    options.lstwnd_shape = {150, 600, 800, 900};
    for (const bool maximised : {true, false}) {
        options.lastwnd_work_max = maximised;
        window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        window->Show(true);
        ProcessPendingEvents();
        EXPECT_EQ(window->IsMaximized(), maximised);
        CQN_IntRect rect;
        ASSERT_TRUE(window->GetRestoredWindowRect(rect));
        EXPECT_EQ(rect, (CQN_IntRect{100, 40, 1200, 1000})) << maximised;
    }
}

// The zoom of the current document is kept for the next start, whether the
// documents are closed one by one at Exit or the system ends the run with
// the document open.
TEST_F(OnMonitor, TheDocumentsZoomIsKeptAtAQuit)
{
    const std::function<void()> exit = [this] { Run(Command::ExitApplication); };
    const std::function<void()> ended = [this] {
        CQN_VeskWindowMessage quit;
        quit.kind = CQN_VeskWindowMessage::Kind::Quit;
        (void)DeliverWindowMessage(*window, quit);
    };
    for (const auto& [road, quit] : {std::pair{"Exit", exit}, std::pair{"ended", ended}}) {
        GetAppOptions().last_mat_zoom = 1.0;
        window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        ASSERT_TRUE(window->NewDefaultProject());
        Document().zoom = 0.71;
        quit();
        ASSERT_TRUE(window->HasQuit()) << road;
        EXPECT_EQ(RunInterfaceLoop(), 0);
        EXPECT_DOUBLE_EQ(GetAppOptions().last_mat_zoom, 0.71) << road;
    }
}

TEST_F(OnMonitor, TheTraceModeOfTheRunIsKeptAtAQuit)
{
    window->GetTraceSettings().mode = 2; // colour, smoothed
    Run(Command::CloseProject);
    Run(Command::ExitApplication);
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
    EXPECT_EQ(GetAppOptions().trace_m, TraceMode::ColourSmooth);
}

TEST_F(OnMonitor, TheFontFilesOpenedInARunAreLetGoWhenTheWindowCloses)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ASSERT_NE(font.GetFreeTypeFace(nullptr), nullptr);
    ASSERT_GT(FontCache::Instance().Size(), 0u);
    Run(Command::CloseProject);
    Run(Command::ExitApplication);
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
    EXPECT_EQ(FontCache::Instance().Size(), 0u);
    EXPECT_NE(font.GetFreeTypeFace(nullptr), nullptr) << "a record opens its file again when next asked";
}

TEST_F(OnMonitor, TheColoursOfNewShapesComeBackAfterAQuit)
{
    const CQN_Color fill = DefaultStyle().fill_color, stroke = DefaultStyle().stroke_color;
    DefaultStyle().SetFillColor(CQN_Color::FromRgb(1, 0, 0));
    DefaultStyle().SetStrokeColor(CQN_Color::FromRgb(0, 0, 1));
    Run(Command::CloseProject);
    Run(Command::ExitApplication);
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
    const CQN_VeskAppOptions& options = GetAppOptions();
    EXPECT_DOUBLE_EQ(options.last_fillcolor.red, 1.0);
    EXPECT_DOUBLE_EQ(options.last_strokecolor.blue, 1.0);
    EXPECT_DOUBLE_EQ(options.last_strokecolor.red, 0.0);

    // The next start gives them to new shapes again.
    DefaultStyle().SetFillColor(CQN_Color());
    DefaultStyle().SetStrokeColor(CQN_Color());
    ApplyObjectDefaults(options);
    EXPECT_DOUBLE_EQ(DefaultStyle().fill_color.red, 1.0);
    EXPECT_DOUBLE_EQ(DefaultStyle().stroke_color.blue, 1.0);
    DefaultStyle().SetFillColor(fill);
    DefaultStyle().SetStrokeColor(stroke);
}

TEST_F(OnMonitor, CustomColoursStartWhiteAndComeBackAfterAQuit)
{
    GetAppFolders().FillStartupFolders(); // as the program's start-up does
    ASSERT_TRUE(GetAppFolders().CreateFolders());
    std::filesystem::remove(window->CustomColorsFile().GetPathUtf8());
    window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    for (const CQN_Color& colour : CustomColors())
        EXPECT_TRUE(colour.IsWhite()) << "a first start shows white custom colours, as it stores them";
    CustomColors()[3] = CQN_Color::FromRgb(0.2, 0.4, 0.6);
    Run(Command::CloseProject);
    Run(Command::ExitApplication);
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
    CustomColors() = {};
    window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    EXPECT_NEAR(CustomColors()[3].green, 0.4, 1e-9);
    EXPECT_TRUE(CustomColors()[0].IsWhite());
}

TEST_F(OnMonitor, ThePickersPalettesAreTheProgramsThenTheUsers)
{
    GetAppFolders().FillStartupFolders();
    ASSERT_TRUE(GetAppFolders().CreateFolders());
    const std::filesystem::path mine = GetAppFolders().Get(AppFolder::Palettes).GetPathUtf8();
    std::filesystem::create_directories(mine);
    std::ofstream(mine / "a.pal")
        << "<palettes><palette name=\"Standard\"><c m=\"gray\" g=\"51\"/></palette></palettes>";
    std::ofstream(mine / "b.pal")
        << "<palettes><palette name=\"Apple\"/><palette name=\"Kitchen\"/></palettes>";
    window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    std::vector<std::string> names;
    for (const auto& palette : GetColorPaletteManager().Palettes())
        names.push_back(palette->name.ToUtf8());
    // The last name of a file wins; one of the user's named as one of the
    // program's comes after it.
    EXPECT_EQ(names, (std::vector<std::string>{"Kitchen", "Standard", "Standard", "Vinyl"}));
    const CQN_ColorPalette& users = *GetColorPaletteManager().Palettes()[2];
    ASSERT_EQ(users.colors.size(), 1u);
    EXPECT_NEAR(users.colors[0].color.blue, 0.2, 1e-12);
}

TEST_F(OnMonitor, SavedWorkspacesAreListedAndAnExistingNameIsOverwritten)
{
    const auto save = [this](const char* name) {
        PostToInterfaceThread([name] {
            CQN_Dialog* dialog = GetActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            CQN_DialogDriver driver(*dialog);
            driver.Retype(CQN_VeskSaveWorkspaceDialog::Name, name);
            driver.Click(kIdOk);
        });
        Run(Command::SaveWorkspace);
    };
    std::string offered;
    PostToInterfaceThread([&offered] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        offered = static_cast<CQN_VeskSaveWorkspaceDialog*>(dialog)->nameBox.GetFullText().ToUtf8String();
        CQN_DialogDriver(*dialog).Click(kIdCancel);
    });
    Run(Command::SaveWorkspace);
    EXPECT_EQ(offered, "My Workspace") << "a new layout's name";
    save("Wide");
    CQN_VeskAppOptions& options = GetAppOptions();
    ASSERT_EQ(options.workspaces.size(), 1u);
    EXPECT_EQ(options.workspaces[0].name.ToUtf8String(), "Wide");
    EXPECT_TRUE(options.workspaces[0].userSaved);
    EXPECT_EQ(options.current_workspace, 100);
    EXPECT_TRUE(window->IsCommandEnabled(kFirstWorkspaceCommand));
    EXPECT_FALSE(window->IsCommandEnabled(kFirstWorkspaceCommand + 1));

    save("Narrow");
    EXPECT_EQ(options.current_workspace, 101);
    // Each saved layout is in the settings file at once, not only at exit.
    CQN_VeskAppOptions stored;
    ASSERT_TRUE(stored.LoadFromRegistry());
    ASSERT_EQ(stored.workspaces.size(), 2u);
    EXPECT_EQ(stored.workspaces[0].name.ToUtf8String(), "Wide");
    EXPECT_EQ(stored.workspaces[1].name.ToUtf8String(), "Narrow");
    EXPECT_EQ(stored.current_workspace, 101);
    options.current_workspace = 0;
    boxAnswer = kIdYes; // replace it
    save("WIDE");       // the same name in other letters
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "A workspace with that name already exists. Would you like to replace it?"}));
    EXPECT_EQ(options.workspaces.size(), 2u);
    EXPECT_EQ(options.current_workspace, 0) << "overwriting keeps the current layout";

    // The menu lists them above its fixed items, and choosing one makes it current.
    const std::vector<CQN_MenuItemSpec> bar = window->BuildMenuBar();
    const CQN_MenuItemSpec* workspace = nullptr;
    for (const CQN_MenuItemSpec& menu : bar)
        for (const CQN_MenuItemSpec& item : menu.submenu)
            if (!item.submenu.empty() && item.submenu.back().command == Id(Command::ManageWorkspaces))
                workspace = &item;
    ASSERT_NE(workspace, nullptr);
    ASSERT_GE(workspace->submenu.size(), 3u);
    EXPECT_EQ(workspace->submenu[0].command, kFirstWorkspaceCommand);
    EXPECT_EQ(workspace->submenu[1].command, kFirstWorkspaceCommand + 1);
    EXPECT_EQ(workspace->submenu[2].command, Id(Command::WorkspaceBasic));
    window->DispatchCommand(kFirstWorkspaceCommand + 1, {});
    EXPECT_EQ(options.current_workspace, 101);

    // Cancel keeps the list as it was.
    PostToInterfaceThread([] { CQN_DialogDriver(*GetActiveModalDialog()).Click(kIdCancel); });
    Run(Command::SaveWorkspace);
    EXPECT_EQ(options.workspaces.size(), 2u);
}

// The offered name comes selected: a name typed at once replaces it.
TEST_F(OnMonitor, ANameTypedIntoTheSaveWorkspaceBoxReplacesTheOfferedOne)
{
    PostToInterfaceThread([] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver driver(*dialog);
        ASSERT_TRUE(driver.Type(CQN_VeskSaveWorkspaceDialog::Name, "Mine"));
        ASSERT_TRUE(driver.PressKeyWhereFocused(kKeyReturn));
    });
    Run(Command::SaveWorkspace);
    ASSERT_EQ(GetAppOptions().workspaces.size(), 1u);
    EXPECT_EQ(GetAppOptions().workspaces[0].name.ToUtf8String(), "Mine");
}

TEST_F(OnMonitor, LayoutsPlaceAndShowTheLibraryWindowAndLeaveTheMatUpright)
{
    CQN_Dialog* library = window->GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    CQN_VeskAppOptions& options = GetAppOptions();
    const auto placed = [library] {
        CQN_IntRect rect;
        EXPECT_TRUE(library->GetRestoredWindowRect(rect));
        return rect;
    };
    // Basic resets the places: the library comes back, shown, in the place
    // of the first start, however the user had moved and hidden it.
    window->Show(true);
    CQN_IntRect elsewhere{10, 20, 710, 470};
    ASSERT_TRUE(library->MoveToRectOnScreen(elsewhere, 0));
    window->ToggleLibraryBrowser();
    ASSERT_FALSE(window->IsLibraryBrowserVisible());
    Document().SetMatOrientation(MatOrientation::Horizontal, false);
    Run(Command::WorkspaceBasic);
    EXPECT_TRUE(window->IsLibraryBrowserVisible());
    EXPECT_EQ(options.lstwnd_shape, (CQN_WindowRect{520, 732, 1220, 1032}));
    EXPECT_EQ(placed().Width(), 700);
    EXPECT_EQ(placed().Height(), 300);
    EXPECT_NE(placed(), elsewhere);
    EXPECT_EQ(Document().orientation, MatOrientation::Vertical);

    // A saved layout brings its own library place while the options hold no
    // window place, and the options' place once they do.
    CQN_VeskWorkspaceLayout layout;
    layout.name = CQN_WideString("Left");
    layout.mainWindow = {300, 100, 1000, 800};
    layout.shapesWindow = {20, 40, 720, 460};
    layout.shapesVisible = false;
    options.workspaces = {layout};
    options.lstwnd_work = {};
    window->DispatchCommand(kFirstWorkspaceCommand, {});
    EXPECT_FALSE(window->IsLibraryBrowserVisible());
    EXPECT_EQ(placed(), (CQN_IntRect{20, 40, 740, 500}));

    options.lstwnd_work = {260, 32, 1660, 1032};
    CQN_IntRect moved{40, 50, 760, 520};
    ASSERT_TRUE(library->MoveToRectOnScreen(moved, 0));
    window->ToggleLibraryBrowser();
    window->DispatchCommand(kFirstWorkspaceCommand, {});
    EXPECT_TRUE(window->IsLibraryBrowserVisible());
    EXPECT_EQ(placed(), (CQN_IntRect{40, 50, 760, 520}));
}

// The windows stay where the user moved and sized them during the run: a
// saved layout changes only the bars and the side bar.
TEST_F(OnMonitor, ASavedLayoutKeepsTheWindowsWhereTheUserLeftThem)
{
    CQN_Dialog* library = window->GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    window->Show(true);
    ProcessPendingEvents();
    CQN_VeskWorkspaceLayout layout;
    layout.name = CQN_WideString("Mine");
    layout.mainWindow = {300, 100, 1000, 800};
    layout.shapesWindow = {20, 40, 720, 460};
    layout.shapesVisible = true;
    GetAppOptions().workspaces = {layout};
    const CQN_WindowRect& started = GetAppOptions().lstwnd_work;
    ASSERT_GT(started.right - started.left, 0) << "the start-up placement is in the options";

    const CQN_IntRect mainMoved{150, 60, 1350, 960};
    const CQN_IntRect libraryMoved{400, 300, 1150, 800};
    CQN_IntRect rect = mainMoved;
    ASSERT_TRUE(window->MoveToRectOnScreen(rect, 0));
    rect = libraryMoved;
    ASSERT_TRUE(library->MoveToRectOnScreen(rect, 0));
    ProcessPendingEvents();
    ASSERT_TRUE(window->SelectSavedWorkspace(0));
    ProcessPendingEvents();
    ASSERT_TRUE(window->GetRestoredWindowRect(rect));
    EXPECT_EQ(rect, mainMoved);
    ASSERT_TRUE(library->GetRestoredWindowRect(rect));
    EXPECT_EQ(rect, libraryMoved);
    EXPECT_TRUE(window->IsLibraryBrowserVisible());
}

// A window whose frame lies on the work area stays where it is, however
// close to the top: the frame is the window manager's, not an assumed one.
TEST_F(OnMonitor, ASavedLayoutKeepsAWindowJustBelowTheTopOfTheScreen)
{
    window->Show(true);
    ProcessPendingEvents();
    CQN_VeskWorkspaceLayout layout;
    layout.name = CQN_WideString("Mine");
    layout.mainWindow = {300, 100, 1000, 800};
    GetAppOptions().workspaces = {layout};
    const CQN_IntRect high{150, 20, 1350, 920};
    CQN_IntRect rect = high;
    ASSERT_TRUE(window->MoveToRectOnScreen(rect, 0));
    ProcessPendingEvents();
    const CQN_WindowFrame frame = window->GetWindowFrame();
    ASSERT_LE(frame.top, high.top) << "the title bar is on the screen";
    ASSERT_TRUE(window->SelectSavedWorkspace(0));
    ProcessPendingEvents();
    ASSERT_TRUE(window->GetRestoredWindowRect(rect));
    EXPECT_EQ(rect, high);
}

TEST_F(OnMonitor, ManageWorkspacesOpensFromTheWindowMenu)
{
    bool opened = false;
    PostToInterfaceThread([&opened] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        opened = dialog != nullptr && dialog->GetDialogId() == 2112;
        if (dialog != nullptr)
            CQN_DialogDriver(*dialog).PressEscape();
    });
    Run(Command::ManageWorkspaces);
    EXPECT_TRUE(opened);
}

TEST_F(OnMonitor, ARenameAndADeleteInManageWorkspacesReachTheSettingsFileAtOnce)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    options.workspaces.resize(3);
    options.workspaces[0].name = CQN_WideString("Cutting");
    options.workspaces[1].name = CQN_WideString("Drawing");
    options.workspaces[2].name = CQN_WideString("Lettering");
    ASSERT_TRUE(options.SaveToRegistry());
    boxAnswer = kIdYes; // yes, delete it
    PostToInterfaceThread([] {
        auto* dialog = static_cast<CQN_VeskManageWorkspaceDialog*>(GetActiveModalDialog());
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver driver(*dialog);
        PostToInterfaceThread([] {
            CQN_Dialog* rename = GetActiveModalDialog();
            ASSERT_NE(rename, nullptr);
            CQN_DialogDriver names(*rename);
            names.Retype(CQN_VeskRenameDialog::Name, "Sketching");
            names.Click(kIdOk);
        });
        dialog->list.SelectItem(1, true);
        dialog->UpdateButtons();
        driver.Click(CQN_VeskManageWorkspaceDialog::Rename);
        dialog->list.SelectItem(0, true);
        dialog->UpdateButtons();
        driver.Click(CQN_VeskManageWorkspaceDialog::Delete);
        driver.Click(CQN_VeskManageWorkspaceDialog::Ok);
    });
    Run(Command::ManageWorkspaces);
    ASSERT_EQ(options.workspaces.size(), 2u);
    // A run that ends without its exit writes still finds the new list.
    CQN_VeskAppOptions stored;
    ASSERT_TRUE(stored.LoadFromRegistry());
    ASSERT_EQ(stored.workspaces.size(), 2u);
    EXPECT_EQ(stored.workspaces[0].name.ToUtf8String(), "Sketching");
    EXPECT_EQ(stored.workspaces[1].name.ToUtf8String(), "Lettering");
}

TEST_F(OnMonitor, ABarHiddenAndShownAgainTogglesItsOptionAndCaption)
{
    struct Case
    {
        Command command;
        bool CQN_VeskAppOptions::*option;
        const char* hide;
        const char* show;
    };
    for (const auto& [command, option, hide, show] : std::initializer_list<Case>{
             {Command::ToggleToolbar, &CQN_VeskAppOptions::show_toolbar, "Hide Toolbar", "Show Toolbar"},
             {Command::ToggleStatusBar, &CQN_VeskAppOptions::show_statusbar, "Hide Status Bar",
              "Show Status Bar"},
             {Command::ToggleProjectBar, &CQN_VeskAppOptions::show_projectbar, "Hide Project Bar",
              "Show Project Bar"},
             {Command::TogglePageBar, &CQN_VeskAppOptions::show_pagebar, "Hide Page Bar", "Show Page Bar"},
         }) {
        window->Show(true);
        const CQN_WideString table("x");
        EXPECT_EQ(window->CommandText(Id(command), table).ToUtf8String(), hide);
        int width = 0, shownHeight = 0, hiddenHeight = 0;
        ProcessPendingEvents();
        ASSERT_TRUE(window->GetMinimumContentSize(width, shownHeight));
        Run(command);
        EXPECT_FALSE(GetAppOptions().*option) << hide;
        EXPECT_FALSE(window->IsBarVisible(command)) << hide;
        EXPECT_EQ(window->CommandText(Id(command), table).ToUtf8String(), show);
        ProcessPendingEvents();
        ASSERT_TRUE(window->GetMinimumContentSize(width, hiddenHeight));
        EXPECT_LT(hiddenHeight, shownHeight) << hide << ": the bar leaves no gap";
        Run(command);
        EXPECT_TRUE(GetAppOptions().*option) << hide;
        EXPECT_TRUE(window->IsBarVisible(command)) << hide;
    }
    // A bar its option hides stays hidden by the built-in layouts.
    GetAppOptions().show_pagebar = false;
    Run(Command::WorkspaceBasic);
    EXPECT_FALSE(window->IsBarVisible(Command::TogglePageBar));
    EXPECT_EQ(GetAppOptions().current_workspace, 0);
    Run(Command::WorkspaceAdvanced);
    EXPECT_EQ(GetAppOptions().current_workspace, 1);
}

namespace {

/// The main window that only records the commands its shortcuts reach.
class RecordingWindow : public CQN_VeskWorkspaceUI
{
public:
    using CQN_VeskWorkspaceUI::CQN_VeskWorkspaceUI;
    bool OnCommand(int id, const CQN_CommandInfo& /*info*/) override
    {
        commands.push_back(id);
        return true;
    }
    std::vector<int> commands;
};

} // namespace

TEST_F(OnMonitor, EachWorkspaceArrangesTheSideBarItsOwnWay)
{
    CQN_VeskPropSideBarUI& bar = *window->GetPropSideBar();
    Run(Command::WorkspaceBasic);
    EXPECT_EQ(bar.Docked().Count(), 1u) << "Basic: one group of every section";
    Run(Command::WorkspaceAdvanced);
    const std::size_t advanced = bar.Docked().Count();
    EXPECT_GT(advanced, 1u);

    // A saved layout brings back the groups it was saved with.
    CQN_VeskWorkspaceLayout saved;
    window->CaptureWorkspaceLayout(saved);
    Run(Command::WorkspaceBasic);
    GetAppOptions().workspaces.push_back(std::move(saved));
    ASSERT_TRUE(window->SelectSavedWorkspace(0));
    EXPECT_EQ(bar.Docked().Count(), advanced);
}

// A floated section comes back into the side bar whenever a layout is
// applied; a saved layout then floats only what it was saved with.
TEST_F(OnMonitor, ApplyingALayoutDocksTheFloatingSectionsFirst)
{
    CQN_VeskPropSideBarUI& bar = *window->GetPropSideBar();
    Run(Command::WorkspaceAdvanced);
    CQN_VeskWorkspaceLayout saved; // nothing floats
    window->CaptureWorkspaceLayout(saved);
    GetAppOptions().workspaces.push_back(std::move(saved));
    const auto floating = [&] {
        std::vector<SideBarKind> kinds;
        for (const SideBarKind kind :
             {SideBarKind::Document, SideBarKind::Position, SideBarKind::Appearance, SideBarKind::Style,
              SideBarKind::Text, SideBarKind::Layers, SideBarKind::Hints})
            if (bar.Entry(kind).State() != 0)
                kinds.push_back(kind);
        return kinds;
    };
    for (const std::function<void()>& apply : std::initializer_list<std::function<void()>>{
             [&] { Run(Command::WorkspaceBasic); }, [&] { Run(Command::WorkspaceAdvanced); },
             [&] { ASSERT_TRUE(window->SelectSavedWorkspace(0)); }}) {
        bar.Entry(SideBarKind::Style).SetState(1);
        ASSERT_EQ(floating().size(), 1u);
        apply();
        EXPECT_TRUE(floating().empty());
        EXPECT_FALSE(bar.Entry(SideBarKind::Style).FloatingWindow()->IsVisible());
    }
}

TEST_F(OnMonitor, WithAutomaticTabsTheSideBarFollowsTheSelection)
{
    CQN_VeskPropSideBarUI& bar = *window->GetPropSideBar();
    Run(Command::WorkspaceBasic); // one group: Document and Position and size share it
    const auto shown = [&bar] {
        const CQN_VeskPropSideBarUI_Entry* current = bar.Entry(SideBarKind::Document).dockedGroup->current;
        return current != nullptr ? current->Kind() : SideBarKind::Band;
    };
    bar.SelectEntryByKind(SideBarKind::Document);
    for (const bool automatic : {false, true}) {
        GetAppOptions().auto_prop_tabs = automatic;
        AddSquare(1, 1);
        window->OnSelectionChanged(false);
        EXPECT_EQ(shown(), automatic ? SideBarKind::Position : SideBarKind::Document) << automatic;
        Selection().Clear();
        window->OnSelectionChanged(false);
        EXPECT_EQ(shown(), SideBarKind::Document) << automatic;
    }
}

TEST_F(OnMonitor, TheToolScaleAndTheStartUpWorkspaceReachTheWorkingAreaWhenItIsBuilt)
{
    EXPECT_DOUBLE_EQ(window->GetToolsPanel()->GetScale(), 1.0);
    GetAppOptions().tool_scale = 3.0; // beyond the limits of the configuration
    GetAppOptions().current_workspace = 0;
    const auto scaled = MakeMainWindow();
    ASSERT_TRUE(scaled->CreateMainWindow());
    AnswerDialogsWithOk(*scaled); // the New Project dialog
    ASSERT_TRUE(scaled->NewProject());
    EXPECT_DOUBLE_EQ(scaled->GetToolsPanel()->GetScale(), 2.0);
    EXPECT_EQ(scaled->GetPropSideBar()->Docked().Count(), 1u) << "Basic";
    // Seventeen buttons of 56 pixels in one column leave the toolbar, the
    // bars and the mat no room on a screen 1040 pixels high: the tools take
    // more columns, and all of them show.
    scaled->Show(true);
    ProcessPendingEvents();
    const CQN_VeskToolsPanel& tools = *scaled->GetToolsPanel();
    EXPECT_GT(tools.GetColumns(), 1);
    int width = 0, height = 0, paletteWidth = 0, paletteHeight = 0;
    ASSERT_TRUE(scaled->GetClientSize(width, height));
    ASSERT_TRUE(tools.GetMinimumContentSize(paletteWidth, paletteHeight));
    EXPECT_LE(paletteHeight + 76, height) << "the palette below the toolbar";
}

// Bars the user hid in the last run stay hidden in the working area built
// for the first project, and the View menu offers to show them.
TEST_F(OnMonitor, BarsHiddenInTheLastRunStayHiddenWhenTheFirstProjectOpens)
{
    GetAppOptions().show_statusbar = false;
    GetAppOptions().show_toolbar = false;
    const auto started = MakeMainWindow();
    ASSERT_TRUE(started->CreateMainWindow());
    AnswerDialogsWithOk(*started); // the New Project dialog
    ASSERT_TRUE(started->NewProject());
    started->Show(true);
    ProcessPendingEvents();
    const CQN_WideString table("x");
    for (const auto& [command, shown, text] : std::initializer_list<std::tuple<Command, bool, const char*>>{
             {Command::ToggleStatusBar, false, "Show Status Bar"},
             {Command::ToggleToolbar, false, "Show Toolbar"},
             {Command::TogglePageBar, true, "Hide Page Bar"}}) {
        EXPECT_EQ(started->IsBarVisible(command), shown) << text;
        EXPECT_EQ(started->CommandText(Id(command), table).ToUtf8String(), text);
    }
    EXPECT_FALSE(GetAppOptions().show_statusbar);
    ASSERT_TRUE(started->NewProject()); // a second project's tab
    EXPECT_FALSE(started->IsBarVisible(Command::ToggleStatusBar));
    EXPECT_FALSE(started->IsBarVisible(Command::ToggleToolbar));
}

// A saved layout keeps the mat's length and width in hundredths, cut from
// the document's thousandths: 4100 is 410, never 409.
TEST_F(OnMonitor, ASavedLayoutKeepsTheMatSizeInWholeHundredths)
{
    for (const auto& [thousandths, hundredths] : std::initializer_list<std::pair<std::int32_t, std::int32_t>>{
             {4100, 410}, {4600, 460}, {2300, 230}, {9100, 910}, {12000, 1200}, {4109, 410}}) {
        Document().mat_hu = thousandths;
        Document().mat_wu = thousandths;
        CQN_VeskWorkspaceLayout layout;
        window->CaptureWorkspaceLayout(layout);
        EXPECT_EQ(layout.matHeightHundredths, hundredths) << thousandths;
        EXPECT_EQ(layout.matWidthHundredths, hundredths) << thousandths;
    }
}

TEST(AcceleratorTest, EveryShortcutReachesItsCommand)
{
    ASSERT_TRUE(EnsureInterface());
    const auto owned = MakeMainWindow<RecordingWindow>();
    RecordingWindow& window = *owned;
    ASSERT_TRUE(window.CreateMainWindow());
    window.Show(true);
    constexpr unsigned C = static_cast<unsigned>(KeyFlags::Control);
    constexpr unsigned S = static_cast<unsigned>(KeyFlags::Shift);
    constexpr unsigned A = static_cast<unsigned>(KeyFlags::Alt);
    struct Case
    {
        int key;
        unsigned modifiers;
        int command;
    };
    // The table of the main window's shortcuts, in its order: 54 rows.
    const std::initializer_list<Case> table = {
        {'L', C, 33417},         {'L', C | S, 33418},       {'C', C, 57634},          {kKeyInsert, C, 57634},
        {kKeyDelete, S, 57635},  {'X', C, 57635},           {'A', C | S, 32945},      {'V', C, 57637},
        {kKeyInsert, S, 57637},  {'V', C | A | S, 32983},   {'V', C | S, 32946},      {'Z', C | S, 57644},
        {'A', C, 32828},         {kKeyBackspace, A, 57643}, {'Z', C, 57643},          {'W', C, 57602},
        {'W', C | S, 33617},     {'C', C | S, 32780},       {'Q', C, 32778},          {'E', C | S, 33126},
        {'I', C | S, 32831},     {'N', C, 57600},           {'O', C, 57601},          {'P', C | S, 32838},
        {'P', C | A | S, 32942}, {'P', C, 57607},           {'S', C, 57603},          {'S', C | S, 32784},
        {'T', C | S, 32884},     {kKeyF1, 0, 32783},        {kKeyF6, 0, 57680},       {'[', C, 32971},
        {']', C, 32973},         {'[', C | S, 32972},       {']', C | S, 32969},      {'B', C, 32967},
        {'D', C, 33130},         {'D', C | S, 33458},       {'G', C, 32885},          {'L', C | A, 32891},
        {'B', C | S, 33055},     {'G', C | S, 32886},       {'L', C | A | S, 32894},  {'U', A, 32985},
        {kKeyF6, S, 57681},      {'F', C, 32879},           {kKeyPlus, C, 32875},     {'=', C, 32875},
        {kKeyMinus, C, 32876},   {kKeyMinus, C, 32876},     {kKeyPlus, C | S, 33407}, {'2', C, 32816},
        {'4', C, 33050},         {'1', C, 32825},
    };
    ASSERT_EQ(table.size(), 54u);
    CQN_DialogDriver driver(window);
    for (const auto& [key, modifiers, command] : table) {
        window.commands.clear();
        ASSERT_TRUE(driver.PressKey(0, key, modifiers));
        ASSERT_EQ(window.commands.size(), 1u) << key << " " << modifiers;
        EXPECT_EQ(window.commands.front(), command) << key << " " << modifiers;
    }
    // The library window takes the focus when it shows; File > Import's
    // Ctrl+Shift+I imports from there too.
    CQN_Dialog* library = window.GetLibraryBrowser();
    ASSERT_NE(library, nullptr);
    window.commands.clear();
    ASSERT_TRUE(CQN_DialogDriver(*library).PressKey(0, 'I', C | S));
    EXPECT_EQ(window.commands, (std::vector<int>{32831}));
}

TEST(SmallestWindowTest, EveryToolStaysWithinTheSmallestWindowThatFitsTheScreen)
{
    ASSERT_TRUE(EnsureInterface());
    // A tall screen keeps the tools in one column; a screen as low as a
    // 1080-pixel one at scale 2 gives them more, and the window stays on
    // the screen.
    struct Case
    {
        CQN_ScreenRect work;
        bool oneColumn;
        int room; ///< the height the smallest window keeps to: the framed one where the tools fit it
    };
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource({});
    for (const auto& [work, oneColumn, room] : std::initializer_list<Case>{
             {{0, 0, 1920, 1040}, true, 1040 - kWindowFrameHeight},
             {{0, 0, 1366, 768}, false, 768 - kWindowFrameHeight},
             {{0, 0, 960, 540}, false, 540},
         }) {
        SCOPED_TRACE(work.Height());
        GetAppOptions() = CQN_VeskAppOptions();
        SetMonitorWorkAreaSource([work](const void*, CQN_ScreenRect& out) {
            out = work;
            return true;
        });
        const auto window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        window->Show(true); // as the program shows it, so that its layout is in force
        AnswerDialogsWithOk(*window);
        ASSERT_TRUE(window->NewProject());
        const CQN_VeskToolsPanel& tools = *window->GetToolsPanel();
        EXPECT_EQ(tools.GetColumns() == 1, oneColumn) << tools.GetColumns();

        // The window with its frame stays on the screen: the title bar
        // above the client area too, so that the mouse can move and close it.
        CQN_IntRect placed;
        ASSERT_TRUE(window->GetRestoredWindowRect(placed));
        EXPECT_GE(placed.top, work.top + kWindowFrameTop) << "the title bar is on the screen";
        EXPECT_LE(placed.bottom, work.bottom - kWindowFrameBottom);
        EXPECT_GE(placed.left, work.left + kWindowFrameSide);
        EXPECT_LE(placed.right, work.right - kWindowFrameSide);
        int smallestWidth = 0, smallestHeight = 0, paletteWidth = 0, paletteHeight = 0;
        ASSERT_TRUE(window->GetMinimumContentSize(smallestWidth, smallestHeight));
        ASSERT_TRUE(tools.GetMinimumContentSize(paletteWidth, paletteHeight));
        EXPECT_LT(paletteHeight, smallestHeight) << "the smallest window holds the whole palette";
        EXPECT_LE(smallestHeight, room);

        // A palette built again still opens its flyouts and shows its tooltips.
        CQN_VeskToolsPanel& palette = *window->GetToolsPanel();
        CQN_VeskToolsButton& text = *palette.GetButton(2);
        const char* const typeTip = "Type Tool - to type and edit text on the mat";
        EXPECT_EQ(CQN_DialogDriver(palette).Tooltip(text.GetItemId()).ToUtf8(), typeTip);
        ASSERT_TRUE(text.ShowFlyout(palette));
        ASSERT_TRUE(palette.SetColumns(palette.GetColumns() % CQN_VeskToolsUI::kMaxColumns + 1));
        ProcessPendingEvents(); // the old palette's windows go
        EXPECT_TRUE(text.ShowFlyout(palette));
        EXPECT_EQ(CQN_DialogDriver(palette).Tooltip(text.GetItemId()).ToUtf8(), typeTip);
    }
    (void)SetMonitorWorkAreaSource(screen);
    GetAppOptions() = CQN_VeskAppOptions();
}

namespace {

/// A 1600 x 1000 screen from here on; answers the source it replaces.
MonitorWorkAreaSource UseTallScreen()
{
    return SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 0, 1600, 1000};
        return true;
    });
}

/// The main window shown with a new project and the default options, on the
/// screen in force; null when it cannot be made.
std::unique_ptr<CQN_VeskWorkspaceUI> ShowANewProject()
{
    GetAppOptions() = CQN_VeskAppOptions();
    auto window = MakeMainWindow();
    if (!window->CreateMainWindow())
        return nullptr;
    window->Show(true);
    AnswerDialogsWithOk(*window);
    if (!window->NewProject())
        return nullptr;
    ProcessPendingEvents();
    return window;
}

} // namespace

// On a tall screen the palette keeps its one column at the window's first
// size, while the user can make the window as low as a laptop screen's room:
// the tools then take more columns and every one of them shows, and a higher
// window gives the columns back.
TEST(SmallestWindowTest, ALowWindowOnATallScreenTakesMoreToolColumnsAndAHigherOneGivesThemBack)
{
    ASSERT_TRUE(EnsureInterface());
    const MonitorWorkAreaSource screen = UseTallScreen();
    const auto window = ShowANewProject();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->IsBarVisible(Command::ToggleToolbar));
    const CQN_VeskToolsPanel& tools = *window->GetToolsPanel();
    EXPECT_EQ(tools.GetColumns(), 1) << "the window fitted to the screen";

    // Made as low as it goes, the window with its frame fits the 748
    // pixels that a 1366 x 768 screen leaves beside its panel.
    CQN_IntRect lowest{kWindowFrameSide, kWindowFrameTop, 1366 - kWindowFrameSide, kWindowFrameTop + 100};
    ASSERT_TRUE(window->MoveToRectOnScreen(lowest, 0));
    ProcessPendingEvents();
    ASSERT_TRUE(window->GetRestoredWindowRect(lowest));
    EXPECT_LE(lowest.Height() + kWindowFrameHeight, 748);

    // Window sizes with their frames, made one after the other.
    for (const auto& [width, height, oneColumn] : std::initializer_list<std::tuple<int, int, bool>>{
             {1366, 748, false},
             {1280, 720, false},
             {1600, 960, true},
             {1366, 748, false},
         }) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        CQN_IntRect placed{kWindowFrameSide, kWindowFrameTop, width - kWindowFrameSide,
                           height - kWindowFrameBottom};
        ASSERT_TRUE(window->MoveToRectOnScreen(placed, 0));
        ProcessPendingEvents();
        CQN_IntRect client;
        ASSERT_TRUE(window->GetRestoredWindowRect(client));
        EXPECT_EQ(client.Height(), height - kWindowFrameHeight) << "the window keeps the size it was given";
        EXPECT_EQ(client.Width(), width - kWindowFrameWidth);
        EXPECT_EQ(tools.GetColumns() == 1, oneColumn) << tools.GetColumns();
        for (const int group : CQN_VeskToolsUI::kGroups) {
            if (!CQN_VeskToolsUI::IsShown(group))
                continue;
            CQN_IntRect button;
            ASSERT_TRUE(tools.GetButton(group)->GetScreenRect(button));
            EXPECT_TRUE(button.left >= client.left && button.top >= client.top &&
                        button.right <= client.right && button.bottom <= client.bottom)
                << "button " << group << " at " << button.left << ", " << button.top << " to " << button.right
                << ", " << button.bottom;
        }
        int contentWidth = 0, contentHeight = 0;
        ASSERT_TRUE(window->GetMinimumContentSize(contentWidth, contentHeight));
        EXPECT_LE(contentHeight, client.Height()) << "every pane shows whole";
        EXPECT_LE(contentWidth, client.Width());
    }
    (void)SetMonitorWorkAreaSource(screen);
    GetAppOptions() = CQN_VeskAppOptions();
}

// The toolbar hidden hands its height to the working area: the window can
// be made that much lower, and one tool column comes back that much sooner.
TEST(SmallestWindowTest, AHiddenToolbarLowersTheSmallestWindowAndTheHeightForOneToolColumn)
{
    ASSERT_TRUE(EnsureInterface());
    const MonitorWorkAreaSource screen = UseTallScreen();
    const auto window = ShowANewProject();
    ASSERT_TRUE(window);
    const CQN_VeskToolsPanel& tools = *window->GetToolsPanel();
    const auto clientHeightAt = [&](int height) {
        CQN_IntRect placed{kWindowFrameSide, kWindowFrameTop, 1366 - kWindowFrameSide, kWindowFrameTop + height};
        EXPECT_TRUE(window->MoveToRectOnScreen(placed, 0));
        ProcessPendingEvents();
        EXPECT_TRUE(window->GetRestoredWindowRect(placed));
        return placed.Height();
    };
    const auto paletteTop = [&] {
        CQN_IntRect button;
        EXPECT_TRUE(tools.GetButton(0)->GetScreenRect(button));
        return button.top;
    };
    // The lowest client height that keeps one column, found by halving.
    const auto oneColumnFrom = [&](int low, int high) {
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (void)clientHeightAt(middle);
            (tools.GetColumns() == 1 ? high : low) = middle;
        }
        return high;
    };
    const int lowest = clientHeightAt(100);
    const int top = paletteTop();
    const int oneColumn = oneColumnFrom(lowest, 960);
    ASSERT_GT(oneColumn, lowest);

    window->ShowBar(Command::ToggleToolbar, false);
    ProcessPendingEvents();
    // The panes below the toolbar move up by its height and the gap after it.
    const int toolbar = top - paletteTop();
    ASSERT_GE(toolbar, 76) << "the toolbar's least height";
    EXPECT_EQ(clientHeightAt(100), lowest - toolbar);
    (void)clientHeightAt(oneColumn - toolbar);
    EXPECT_EQ(tools.GetColumns(), 1) << "at " << oneColumn - toolbar;
    (void)clientHeightAt(oneColumn - toolbar - 1);
    EXPECT_GT(tools.GetColumns(), 1) << "at " << oneColumn - toolbar - 1;

    // Shown again, the toolbar takes its room back.
    window->ShowBar(Command::ToggleToolbar, true);
    ProcessPendingEvents();
    EXPECT_EQ(paletteTop(), top);
    EXPECT_EQ(clientHeightAt(100), lowest);
    (void)clientHeightAt(oneColumn - 1);
    EXPECT_GT(tools.GetColumns(), 1);
    (void)clientHeightAt(oneColumn);
    EXPECT_EQ(tools.GetColumns(), 1);
    (void)SetMonitorWorkAreaSource(screen);
    GetAppOptions() = CQN_VeskAppOptions();
}

// A window left low in the last run keeps its height when the next run's
// first project opens, with the toolbar shown or hidden: the tools take the
// columns that height calls for instead of the window growing to one column.
TEST(SmallestWindowTest, AWindowLeftLowKeepsItsHeightWhenTheFirstProjectOpens)
{
    ASSERT_TRUE(EnsureInterface());
    const MonitorWorkAreaSource screen = UseTallScreen();
    // One column needs 872 pixels with the toolbar and 786 without it; the
    // least heights are 532 and 446.
    const struct
    {
        bool toolbar;
        int height;
        int columns; // 1 when one column fits the height, else more than 1
    } cases[] = {{true, 700, 2}, {true, 748, 2}, {false, 700, 2}, {false, 748, 2}, {false, 840, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "toolbar " << c.toolbar << ", height " << c.height);
        GetAppOptions() = CQN_VeskAppOptions();
        GetAppOptions().show_toolbar = c.toolbar;
        const auto window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        window->Show(true);
        CQN_IntRect placed{kWindowFrameSide, kWindowFrameTop, 1366 - kWindowFrameSide,
                           kWindowFrameTop + c.height};
        ASSERT_TRUE(window->MoveToRectOnScreen(placed, 0));
        ProcessPendingEvents();
        AnswerDialogsWithOk(*window);
        ASSERT_TRUE(window->NewProject());
        ProcessPendingEvents();
        ASSERT_EQ(window->IsBarVisible(Command::ToggleToolbar), c.toolbar);
        ASSERT_TRUE(window->GetRestoredWindowRect(placed));
        EXPECT_EQ(placed.Height(), c.height);
        if (c.columns == 1)
            EXPECT_EQ(window->GetToolsPanel()->GetColumns(), 1);
        else
            EXPECT_GT(window->GetToolsPanel()->GetColumns(), 1);
    }
    (void)SetMonitorWorkAreaSource(screen);
    GetAppOptions() = CQN_VeskAppOptions();
}
