// Switching the editing tool: the status text and hint page that go with
// it, and the saved status message.
#include "WorkspaceFixture.h"

#include "app/WorkspaceBars.h"
#include "canvas/ControlMatUI.h"
#include "imaging/DifferingPixels.h"
#include "imaging/Image.h"

#include "panels/bars/StatusBarUI.h"
#include "panels/sections/HintsSection.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "panels/sidebar/PropertiesView.h"
#include "panels/sidebar/SideBarGroups.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Keys.h"
#include "ui/core/MenuBar.h"
#include "ui/files/FileDialog.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <thread>

TEST_F(WorkspaceFixture, AToolsStatusTextAndHintFollowTheSwitch)
{
    struct Case
    {
        int tool;
        const char* status;
        int hint;
    };
    CQN_VeskPropertiesSectionUI4Hints* hints = window->GetPropertiesPanel()->Hints();
    for (const auto& [tool, status, hint] : std::initializer_list<Case>{{0, "Selection Tool", 1},
                                                                        {1, "Shape Edit Tool", 2},
                                                                        {2, "Type Tool", 4},
                                                                        {6, "Zoom In Tool", 5},
                                                                        {7, "Zoom Out Tool", 6},
                                                                        {8, "Hand Tool", 7},
                                                                        {9, "Draw Tool", 3},
                                                                        {4, "Type on Path Tool", 4},
                                                                        {29, "Type on arch", 4},
                                                                        // no hint of its own: the
                                                                        // arch tool's page stays
                                                                        {31, "Replace color", 4}}) {
        window->SetTool(tool, 0);
        EXPECT_EQ(Document().tool_id, tool);
        EXPECT_EQ(window->StatusToolName().ToUtf8String(), status) << tool;
        if (hints != nullptr) {
            EXPECT_EQ(hints->CurrentTopic(), hint) << tool;
        }
    }
    // The tools that otherwise change only their option bar show the name the
    // palette gives them: their caption, or their tooltip where the palette
    // shows no caption.
    struct Named
    {
        int tool;
        const char* status;
    };
    for (const auto& [tool, status] : std::initializer_list<Named>{{10, "Distort"},
                                                                   {11, "Knife"},
                                                                   {13, "Eye Dropper"},
                                                                   {14, "Freehand"},
                                                                   {15, "Selection"},
                                                                   {16, "Brush"},
                                                                   {17, "Eraser"},
                                                                   {18, "Gradient"},
                                                                   {19, "Ruler"},
                                                                   {20, "Crop"},
                                                                   {21, "Rectangle"},
                                                                   {22, "Circle"},
                                                                   {23, "Star"},
                                                                   {24, "Arrow"},
                                                                   {25, "Triangle"},
                                                                   {26, "Rounded Rectangle"},
                                                                   {27, "Polygon"},
                                                                   {28, "Stencil bridge"},
                                                                   {30, "Spiral"}}) {
        window->SetTool(9, 0);
        window->SetTool(tool, 0);
        EXPECT_EQ(window->StatusToolName().ToUtf8String(), status) << tool;
    }
    // Tools 5 and 12 change neither the status text nor the hint.
    window->SetTool(9, 0);
    for (const int quiet : {5, 12}) {
        window->SetTool(quiet, 0);
        EXPECT_EQ(window->StatusToolName().ToUtf8String(), "Draw Tool") << quiet;
    }
}

// With automatic tabs the type tools turn the side bar to the Text section,
// and the screen shows it so: the header names the section and the strip
// lights its button, as a fresh drawing of the window does.
TEST_F(WorkspaceFixture, WithAutomaticTabsATypeToolShowsTheTextSectionUnderItsOwnHeader)
{
    window->Show(true);
    GetAppOptions().auto_prop_tabs = true;
    CQN_VeskPropSideBarUI& bar = *window->GetPropSideBar();
    CQN_DialogDriver driver(*window);
    // The screen takes a repaint on its own time: wait a while for it to
    // match a fresh drawing of the window, and count what still differs.
    const auto differingOnceShown = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int differing = -1;
        do {
            ProcessPendingEvents();
            CQN_Image shown, drawn;
            if (!driver.ShownPicture(shown) || !window->CapturePicture(drawn))
                return -1;
            differing = shown.Width() == drawn.Width() && shown.Height() == drawn.Height()
                            ? imagingsupport::DifferingPixels(shown, drawn)
                            : -1;
            if (differing == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < deadline);
        return differing;
    };
    for (const int tool : {2, 3, 4, 29}) {
        window->SetTool(0, 0);
        bar.SelectEntryByKind(SideBarKind::Document);
        bar.Repaint();
        ASSERT_EQ(differingOnceShown(), 0) << tool << ": the Document section as the screen shows it";
        window->SetTool(tool, 0);
        ProcessPendingEvents();
        EXPECT_EQ(bar.Entry(SideBarKind::Text).dockedGroup->current, &bar.Entry(SideBarKind::Text)) << tool;
        EXPECT_EQ(differingOnceShown(), 0) << tool << ": the screen still shows the Document section's header";
    }
}

// The selection tool takes the selection as it finds it: with nothing
// selected, automatic tabs turn the side bar from Text back to Document, also
// in the Basic layout, whose one group holds the Layers entry too.
TEST_F(WorkspaceFixture, WithAutomaticTabsTheSelectionToolShowsTheDocumentForAnEmptySelection)
{
    GetAppOptions().auto_prop_tabs = true;
    CQN_VeskPropSideBarUI& bar = *window->GetPropSideBar();
    const auto current = [&bar](SideBarKind kind) {
        const CQN_VeskPropSideBarUI_Entry& entry = bar.Entry(kind);
        return entry.dockedGroup != nullptr && entry.dockedGroup->current == &entry;
    };
    for (const Command layout : {Command::WorkspaceAdvanced, Command::WorkspaceBasic}) {
        Run(layout);
        window->SetTool(2, 0);
        ASSERT_TRUE(current(SideBarKind::Text));
        ASSERT_TRUE(Selection().IsEmpty());
        window->SetTool(0, 0);
        EXPECT_TRUE(current(SideBarKind::Document))
            << (layout == Command::WorkspaceBasic ? "Basic" : "Advanced");
        EXPECT_EQ(window->StatusToolName().ToUtf8String(), "Selection Tool");
        // Deselecting all finds the side bar where the type tool left it.
        window->SetTool(2, 0);
        Run(Command::DeselectAll);
        EXPECT_TRUE(current(SideBarKind::Document))
            << (layout == Command::WorkspaceBasic ? "Basic" : "Advanced");
    }
}

TEST_F(WorkspaceFixture, FileImportShowsTheImportHintBeforeItsDialog)
{
    CQN_VeskPropertiesSectionUI4Hints* hints = window->GetPropertiesPanel()->Hints();
    ASSERT_NE(hints, nullptr);
    window->SetTool(0, 0);
    ASSERT_EQ(hints->CurrentTopic(), static_cast<int>(HintTopic::SelectObjects));
    int shownWithTheDialog = -1;
    SetFileDialogResponder([&](const CQN_FileDialogRequest&, FileDialogMode) {
        shownWithTheDialog = hints->CurrentTopic();
        return CQN_FileChoice{}; // cancelled
    });
    Run(Command::Import);
    SetFileDialogResponder({});
    EXPECT_EQ(shownWithTheDialog, static_cast<int>(HintTopic::Import));
    EXPECT_EQ(hints->CurrentTopic(), static_cast<int>(HintTopic::Import));
}

TEST_F(WorkspaceFixture, TheSavedStatusMessageComesBack)
{
    window->SetStatusText(CQN_WideString("Cutting..."));
    EXPECT_TRUE(window->SaveStatusText());
    window->SetStatusText(CQN_WideString("Something else"));
    window->RestoreStatusText();
    EXPECT_EQ(window->StatusMessage().ToUtf8String(), "Cutting...");
}

TEST(FirstStartTest, ShowsTheWelcomeScreenUnderTheBareTitleWithTwelveMenus)
{
    ASSERT_TRUE(EnsureInterface());
    const auto owned = MakeMainWindow();
    CQN_VeskWorkspaceUI& window = *owned;
    ASSERT_TRUE(window.CreateMainWindow());
    EXPECT_TRUE(window.IsWelcomeShown());
    EXPECT_EQ(window.WindowTitle().ToUtf8String(), "Vardeno 6");
    const std::vector<CQN_MenuItemSpec> bar = window.BuildMenuBar();
    ASSERT_EQ(bar.size(), 12u);
    EXPECT_EQ(bar.front().text.Resolve().ToUtf8String(), "&File");
    EXPECT_EQ(bar.back().text.Resolve().ToUtf8String(), "&Help");
    // The working area is not built before a project opens; the menus offer
    // only what needs no project, and read back whole before any has opened.
    EXPECT_FALSE(window.HasWorkingArea());
    EXPECT_EQ(window.GetBars(), nullptr);
    EXPECT_FALSE(window.GetMatCanvas()->IsVisible());
    EXPECT_TRUE(window.IsCommandEnabled(Id(Command::NewProject)));
    EXPECT_FALSE(window.IsCommandEnabled(Id(Command::SaveProject)));
    EXPECT_FALSE(window.IsCommandEnabled(Id(Command::ShowArchDialog)));
    const std::vector<CQN_MenuItemSpec> shown = GetDialogMenuBar(window);
    ASSERT_EQ(shown.size(), 12u);
    ASSERT_FALSE(shown.front().submenu.empty());
    EXPECT_EQ(shown.front().submenu.front().command, Id(Command::NewProject));
    EXPECT_TRUE(shown.front().submenu[5].disabled) << "Save Project";

    // Its shortcut opens the first project (through its dialog), with the
    // working area shown.
    AnswerDialogsWithOk(window);
    ASSERT_TRUE(CQN_DialogDriver(window).PressKey(0, 'N', static_cast<unsigned>(KeyFlags::Control)));
    EXPECT_FALSE(window.IsWelcomeShown());
    ASSERT_TRUE(window.HasWorkingArea());
    EXPECT_NE(window.GetPropertiesPanel(), nullptr);
    window.Show(true);
    EXPECT_TRUE(window.GetMatCanvas()->IsVisible());
}

TEST_F(WorkspaceFixture, AFontFileIsLoadedAndConfirmedOrToldAsUnreadable)
{
    const std::string resources = std::getenv("VARDENO_RESOURCES");
    EXPECT_TRUE(
        window->LoadFontFileFromPath(CQN_FilePath(resources + "/fonts/outline/LiberationSans-Regular.ttf")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("The font \"Liberation Sans", 0), 0u) << boxes[0];
    EXPECT_TRUE(window->GetLoadedFontFiles().empty()) << "only the program's own font files are listed";

    const std::string broken = std::string(std::getenv("TMPDIR")) + "/broken.ttf";
    std::ofstream(broken) << "not a font";
    EXPECT_FALSE(window->LoadFontFileFromPath(CQN_FilePath(broken)));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("The chosen font file could not be loaded.", 0), 0u);

    CQN_FilePath data;
    EXPECT_TRUE(window->GetUserDataFolder(data));
    EXPECT_TRUE(data.Exists());
}

TEST_F(WorkspaceFixture, LoadFontFileOffersTheFontTypesTogetherAndAlone)
{
    std::vector<std::string> rows;
    SetFileDialogResponder([&rows](const CQN_FileDialogRequest& request, FileDialogMode) {
        for (const CQN_FileFilter& filter : request.filters.entries)
            rows.push_back(filter.description.ToUtf8String());
        return CQN_FileChoice{};
    });
    Run(Command::LoadFontFile);
    EXPECT_EQ(rows, (std::vector<std::string>{"Font Files (*.ttf, *.otf, *.opf)", "True Type Font (*.ttf)",
                                              "Open Type Font (*.otf)", "All Files (*.*)"}));
}

TEST_F(WorkspaceFixture, TheClosedWorkingAreaStaysBehindTheWelcomeScreenAsAPicture)
{
    window->Show(true);
    EXPECT_FALSE(window->GetWelcomeBackdrop().HasPicture()) << "a first start has nothing to show behind it";
    boxAnswer = kIdNo;
    Run(Command::CloseProject);
    ASSERT_TRUE(window->IsWelcomeShown());
    const CQN_Image* picture = window->GetWelcomeBackdrop().GetPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_GT(picture->Width(), 400);
    ASSERT_GT(picture->Height(), 300);
    // The bars, tools and mat of the working area: more than one colour.
    const std::uint8_t* pixels = picture->Pixels();
    const std::size_t bytes = picture->RowBytes() * static_cast<std::size_t>(picture->Height());
    EXPECT_TRUE(
        std::any_of(pixels, pixels + bytes, [first = pixels[0]](std::uint8_t b) { return b != first; }));

    ASSERT_TRUE(window->NewProject());
    EXPECT_FALSE(window->GetWelcomeBackdrop().HasPicture()) << "the working area shows again";
}

TEST_F(WorkspaceFixture, AFloatedSectionStepsAsideForTheWelcomeScreenAndComesBackWithAProject)
{
    window->Show(true);
    CQN_VeskPropSideBarUI& bar = *window->GetPropSideBar();
    boxAnswer = kIdNo;
    for (const SideBarKind kind :
         {SideBarKind::Document, SideBarKind::Position, SideBarKind::Appearance, SideBarKind::Style,
          SideBarKind::Text, SideBarKind::Layers, SideBarKind::Hints}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CQN_VeskPropSideBarUI_Entry& entry = bar.Entry(kind);
        entry.SetState(1);
        CQN_VeskPropertiesSectionWindow4* floating = entry.FloatingWindow();
        ASSERT_NE(floating, nullptr);
        ASSERT_TRUE(floating->IsVisible());
        Run(Command::CloseProject);
        ASSERT_TRUE(window->IsWelcomeShown());
        EXPECT_FALSE(floating->IsVisible()) << "its controls would edit no document";
        ASSERT_TRUE(window->NewProject());
        EXPECT_TRUE(floating->IsVisible());
        EXPECT_EQ(entry.State(), 1);
        entry.SetState(0);
    }
    // A floated section the user had closed stays closed.
    CQN_VeskPropSideBarUI_Entry& text = bar.Entry(SideBarKind::Text);
    text.SetState(1);
    (void)text.FloatingWindow()->Show(false);
    Run(Command::CloseProject);
    ASSERT_TRUE(window->NewProject());
    EXPECT_FALSE(text.FloatingWindow()->IsVisible());
}

// The picture behind the welcome screen is taken once the closed project is
// gone from the window: an empty mat of 0 by 0 and the plain status text, not
// the discarded work with its "(changed)".
TEST_F(WorkspaceFixture, TheWorkDiscardedByCloseAllIsNotShownBehindTheWelcomeScreen)
{
    window->Show(true);
    CQN_VeskObject* square = AddSquare(1, 1, 8);
    square->fill_type = FillType::Color;
    square->fill_color = CQN_Color::FromRgb(1, 0, 0);
    Document().SetChanged(true);
    window->RefreshCanvas(RedrawMat);
    boxAnswer = kIdNo;
    Run(Command::CloseAllProjects);
    ASSERT_TRUE(window->IsWelcomeShown());
    EXPECT_EQ(window->GetMatCanvas()->GetMatWidth(), 0.0);
    EXPECT_EQ(window->GetMatCanvas()->GetMatHeight(), 0.0);
    ASSERT_NE(window->GetBars(), nullptr);
    EXPECT_EQ(window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String(), "Ready");
    const CQN_Image* picture = window->GetWelcomeBackdrop().GetPicture();
    ASSERT_NE(picture, nullptr);
    // Red washed out four fifths towards the grey of the window is still
    // far redder than anything else the window shows; the rulers' pointer
    // marks are thin dashes, the square fills whole blocks of pixels.
    const int width = picture->Width(), height = picture->Height();
    const auto isRed = [picture, width](int x, int y) {
        const std::uint8_t* p = picture->Pixels() + 3 * (static_cast<std::size_t>(y) * width + x);
        return p[0] - p[1] > 30 && p[0] - p[2] > 30;
    };
    std::size_t red = 0;
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x + 1 < width; ++x)
            red += isRed(x, y) && isRed(x + 1, y) && isRed(x, y + 1) && isRed(x + 1, y + 1) ? 1 : 0;
    EXPECT_EQ(red, 0u) << "the closed project's red square shows behind the welcome screen";
}

TEST_F(WorkspaceFixture, TheStatusBarGivesTheMatInTheUnitOfTheRulers)
{
    ASSERT_NE(window->GetBars(), nullptr);
    Run(Command::MatSize12x24);
    struct Case
    {
        Command units;
        const char* status;
    };
    for (const auto& [units, status] : std::initializer_list<Case>{{Command::RulerMillimeters, "Mat 304.8 x 609.6 mm"},
                                                                   {Command::RulerCentimeters, "Mat 30.48 x 60.96 cm"},
                                                                   {Command::RulerInches, "Mat 12 x 24 in"}}) {
        Run(units);
        const std::string shown = window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String();
        EXPECT_EQ(shown.substr(0, std::string(status).size()), status) << shown;
    }
    // A4 material (210 x 297 mm) on a 12 x 12 in mat leaves the mat's size shown.
    Run(Command::MatSize12x12);
    Run(Command::MaterialSizeA4);
    const std::string shown = window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String();
    EXPECT_EQ(shown.substr(0, 14), "Mat 12 x 12 in") << shown;
}
