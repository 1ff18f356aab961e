// The side bar's sections in the main window: the View commands and the
// Document section show and change one state; the Position and size
// section's edits carry the objects' derived content along.
#include "app/WorkspaceBars.h"
#include "app/WorkspaceFixture.h"
#include "app/dialogs/MatSizeDialogs.h"
#include "canvas/ControlMatUI.h"
#include "canvas/tools/Tool.h"
#include "document/mat/MatSizes.h"
#include "ui/controls/Lists.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "document/TreeUtil.h"
#include "document/page/Page.h"
#include "model/TextFixtures.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/object/DerivedSettings.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGroupTextArch.h"
#include "options/AppOptions.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/options/EditSections.h"
#include "panels/options/FooterUI.h"
#include "panels/sections/AppearanceSection.h"
#include "panels/sections/DocumentSection.h"
#include "panels/sections/PosSizeSection.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/Keys.h"

namespace {

using Item = CQN_VeskPropertiesSectionUI4Document::Item;

/// The Type on Arch tool chosen, its footer section as the bar shows it;
/// null, with a failure, when the bar shows another.
CQN_VeskFooterSectionUI_ToolTextArch* ChooseArchTool(CQN_VeskWorkspaceUI& window)
{
    window.SetTool(static_cast<int>(ToolId::TextArch), 0);
    CQN_VeskFooterUI& footer = window.GetBars()->GetFooter();
    auto* section = footer.Section<CQN_VeskFooterSectionUI_ToolTextArch>(FooterKind::TextArch);
    EXPECT_NE(section, nullptr);
    EXPECT_EQ(footer.GetCurrentSection(), section);
    return section != nullptr && footer.GetCurrentSection() == section ? section : nullptr;
}

class DocumentSectionWindowTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        opacity = DrawSettings().workspaceFillOpacity;
    }
    void TearDown() override
    {
        DrawSettings().workspaceFillOpacity = opacity;
        WorkspaceFixture::TearDown();
    }
    CQN_VeskPropertiesSectionUI4Document& Section() { return window->GetPropertiesPanel()->Document(); }
    static int Id(Item item) { return static_cast<int>(item); }

    double opacity = 0;
};

TEST_F(DocumentSectionWindowTest, ViewCommandsAreShownByTheSectionsChecks)
{
    CQN_DialogDriver section(Section());
    CQN_VeskAppOptions& options = GetAppOptions();
    const struct
    {
        Command command;
        bool* option;
        Item check;
    } toggles[] = {
        {Command::ToggleGrid, &options.show_grid, Item::ShowGrid},
        {Command::ToggleOutlinesOnly, &options.outlines_only, Item::OutlinesOnly},
    };
    for (const auto& toggle : toggles)
        for (int round = 0; round < 2; ++round) {
            const bool before = *toggle.option;
            Run(toggle.command);
            EXPECT_NE(*toggle.option, before) << Id(toggle.check);
            EXPECT_EQ(section.IsChecked(Id(toggle.check)), *toggle.option) << Id(toggle.check);
            EXPECT_EQ(window->IsCommandChecked(::Id(toggle.command)), *toggle.option) << Id(toggle.check);
            if (toggle.check == Item::ShowGrid) { // the grid's boxes are offered while it shows
                EXPECT_EQ(section.IsEnabled(Id(Item::GridSpacing)), *toggle.option);
            }
        }

    Run(Command::HideGuidelines);
    EXPECT_FALSE(section.IsChecked(Id(Item::ShowGuidelines)));
    EXPECT_FALSE(section.IsEnabled(Id(Item::EditGuidelines)));
    Run(Command::ShowGuidelines);
    EXPECT_TRUE(section.IsChecked(Id(Item::ShowGuidelines)));
    EXPECT_TRUE(section.IsEnabled(Id(Item::EditGuidelines)));

    Run(Command::RulerMillimeters);
    EXPECT_EQ(section.Text(Id(Item::Units)).ToUtf8(), "Mm");
    Run(Command::RulerCentimeters);
    EXPECT_EQ(section.Text(Id(Item::Units)).ToUtf8(), "Cm");
}

TEST_F(DocumentSectionWindowTest, TheSectionsChecksActAsTheViewCommands)
{
    CQN_DialogDriver section(Section());
    CQN_VeskAppOptions& options = GetAppOptions();
    const bool grid = options.show_grid;
    ASSERT_TRUE(section.Click(Id(Item::ShowGrid)));
    EXPECT_NE(options.show_grid, grid);
    EXPECT_EQ(window->IsCommandChecked(::Id(Command::ToggleGrid)), options.show_grid);
    EXPECT_EQ(section.IsEnabled(Id(Item::GridSpacing)), options.show_grid);

    const bool outlines = options.outlines_only;
    ASSERT_TRUE(section.Click(Id(Item::OutlinesOnly)));
    EXPECT_NE(options.outlines_only, outlines);
    EXPECT_EQ(section.IsChecked(Id(Item::OutlinesOnly)), options.outlines_only);

    // Hiding the guide lines here hides them as View > Hide Guidelines does:
    // for the page and for the pages made next.
    Run(Command::ShowGuidelines);
    ASSERT_TRUE(section.Click(Id(Item::ShowGuidelines)));
    EXPECT_FALSE(Page().show_guidelines);
    EXPECT_FALSE(options.show_guidelines);
}

// Undo and Redo typed into one of the section's boxes reach the document as
// the Edit menu's commands do; Alt+Backspace stays with the box.
TEST_F(DocumentSectionWindowTest, UndoAndRedoKeysInABoxReachTheDocument)
{
    if (!GetAppOptions().show_grid)
        Run(Command::ToggleGrid); // the grid's boxes are offered
    (void)AddSquare(1, 1);
    ASSERT_TRUE(window->RunUndoStep("Move", CQN_VeskWorkspaceUI::StepKind::Snapshot,
                                    [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
                                        page.GetSelection().GetObject(0)->MoveTo(3, 1);
                                        return true;
                                    }));
    // In inches (internal units are 1/96 inch).
    const auto left = [this] { return Page().GetRoot()->children.front()->GetBounds().x0 / 96; };
    ASSERT_NEAR(left(), 3.0, 1e-9);
    constexpr unsigned kCtrl = static_cast<unsigned>(KeyFlags::Control);
    constexpr unsigned kShift = static_cast<unsigned>(KeyFlags::Shift);
    constexpr unsigned kAlt = static_cast<unsigned>(KeyFlags::Alt);
    CQN_DialogDriver section(Section());
    for (const auto& [name, key, modifiers, expectedLeft] :
         std::initializer_list<std::tuple<const char*, int, unsigned, double>>{
             {"Ctrl+Z", 'Z', kCtrl, 1.0},
             {"Ctrl+Shift+Z", 'Z', kCtrl | kShift, 3.0},
             {"Ctrl+Z again", 'Z', kCtrl, 1.0},
             {"Alt+Backspace", kKeyBackspace, kAlt, 1.0}}) {
        ASSERT_TRUE(section.PressKey(Id(Item::GridSpacing), key, modifiers)) << name;
        EXPECT_NEAR(left(), expectedLeft, 1e-9) << name;
    }
}

TEST_F(DocumentSectionWindowTest, WorkspaceAlphaSetsTheFillOpacityOfTheCanvas)
{
    CQN_DialogDriver section(Section());
    ASSERT_TRUE(section.PressKey(Id(Item::Alpha), kKeyHome));
    EXPECT_EQ(GetAppOptions().workspace_alpha_fill, 0);
    EXPECT_EQ(section.Text(Id(Item::AlphaValue)).ToUtf8(), "0");
    EXPECT_DOUBLE_EQ(DrawSettings().workspaceFillOpacity, 0.0);
    ASSERT_TRUE(section.PressKey(Id(Item::Alpha), kKeyEnd));
    EXPECT_EQ(GetAppOptions().workspace_alpha_fill, 100);
    EXPECT_DOUBLE_EQ(DrawSettings().workspaceFillOpacity, 1.0);

    // The stored value reaches the canvas through the options too, limited.
    for (const auto& [stored, expected] : {std::pair{40, 0.4}, {150, 1.0}, {-5, 0.0}}) {
        GetAppOptions().workspace_alpha_fill = stored;
        window->ApplyOptions(false);
        EXPECT_DOUBLE_EQ(DrawSettings().workspaceFillOpacity, expected) << stored;
    }
}

TEST_F(DocumentSectionWindowTest, CustomSizeOfTheMatListOpensTheDialogAndListsTheMatSavedThere)
{
    using M = CQN_VeskCustomMatSizeDialog;
    CQN_ControlDropList list;
    ASSERT_TRUE(list.AttachToDialogItem(Id(Item::MatSize), Section()));
    const int saved = list.GetCount();
    ScriptDialogs();
    scripts[M::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) { d.Click(kIdCancel); });
    scripts[M::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) {
        d.Choose(M::Units, 0);
        d.ClearText(M::Width);
        d.Type(M::Width, "10");
        d.Click(M::SavePreset);
        d.Type(M::Name, "Poster");
        d.Click(kIdOk);
    });
    CQN_DialogDriver section(Section());
    // Cancel leaves the mat, and the list names it again.
    ASSERT_TRUE(section.Choose(Id(Item::MatSize), list.GetCount() - 1));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Document().mat_wu, 12000);
    EXPECT_EQ(section.Text(Id(Item::MatSize)).ToUtf8(), "12\" x 12\"");

    ASSERT_TRUE(section.Choose(Id(Item::MatSize), list.GetCount() - 1));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(Document().mat_hu, 10000);
    EXPECT_EQ(list.GetCount(), saved + 1) << "the saved mat joins the list";
    EXPECT_GE(list.FindStringExact(CQN_WideString("Poster (10.00 x 12.00\")")), 0);
    EXPECT_EQ(section.Text(Id(Item::MatSize)).ToUtf8(), "Poster (10.00 x 12.00\")")
        << "the mat just saved is shown by its name";
    if (CQN_VeskMatSizeSet* set = GetActiveMatSizeSet())
        ClearMatSizeSet(*set);
}

TEST_F(DocumentSectionWindowTest, ASavedMatIsShownByTheNameItWasChosenBy)
{
    CQN_VeskMatSizeSet& set = *EnsureActiveMatSizeSet();
    for (const char* name : {"Banner", "Poster"}) {
        auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
        entry->name = CQN_WideString(name);
        entry->width = 18000; // the two mats are of one size
        entry->height = 12000;
        AddMatSize(set, std::move(entry));
    }
    Section().RefreshSavedMats();
    CQN_DialogDriver section(Section());
    for (const auto& [index, shown] :
         {std::pair{1, "Poster (12.00 x 18.00\")"}, {0, "Banner (12.00 x 18.00\")"}}) {
        ASSERT_TRUE(section.Choose(Id(Item::MatSize), Section().FixedItemCount() + index));
        EXPECT_EQ(Document().mat_wu, 18000);
        EXPECT_EQ(section.Text(Id(Item::MatSize)).ToUtf8(), shown);
    }
    ClearMatSizeSet(set);
}

TEST_F(WorkspaceFixture, TheArchSectionShowsTheRadiusThatUndoAndRedoGiveBack)
{
    using Arch = CQN_VeskFooterSectionUI_ToolTextArch;
    auto text = CQN_VeskObjectGroupTextArch::CreateDefault();
    ASSERT_TRUE(text->InsertGlyph(textfixtures::MakeBoxGlyph(u'C', 0.5)));
    text->SetArchRadius(2.0);
    text->LayoutArch();
    CQN_VeskObjectGroupTextArch* arch = text.get();
    ASSERT_TRUE(Page().AddObject(std::move(text), 0, nullptr));
    Selection().Add(arch);
    window->OnSelectionChanged(false);
    Arch* section = ChooseArchTool(*window);
    ASSERT_NE(section, nullptr);
    CQN_DialogDriver driver(*section);
    EXPECT_EQ(driver.Text(Arch::Radius).ToUtf8(), "2.000 in");

    ASSERT_TRUE(driver.ClearText(Arch::Radius));
    ASSERT_TRUE(driver.Type(Arch::Radius, "5"));
    ASSERT_TRUE(driver.LeaveItem(Arch::Radius));
    ASSERT_DOUBLE_EQ(arch->GetArchRadius(), 5.0);
    EXPECT_EQ(UndoText(), "Undo (Arch Radius)");
    for (const auto& [command, radius, shown] :
         {std::tuple{Command::Undo, 2.0, "2.000 in"}, {Command::Redo, 5.0, "5.000 in"}}) {
        Run(command);
        EXPECT_DOUBLE_EQ(arch->GetArchRadius(), radius);
        EXPECT_EQ(driver.Text(Arch::Radius).ToUtf8(), shown);
    }
}

// The arch section shown while the document's unit changes shows its radius
// in the new unit at once, whether the View menu or the Document section
// changed it: 1.5 in is 38.1 mm and 3.81 cm.
TEST_F(WorkspaceFixture, TheArchSectionShowsItsRadiusInTheUnitTheDocumentTurnsTo)
{
    using Arch = CQN_VeskFooterSectionUI_ToolTextArch;
    const double kept = LastArchRadius;
    LastArchRadius = 1.5;
    Arch* section = ChooseArchTool(*window);
    ASSERT_NE(section, nullptr);
    CQN_DialogDriver driver(*section);
    ASSERT_EQ(driver.Text(Arch::Radius).ToUtf8(), "1.500 in");

    Run(Command::RulerMillimeters);
    EXPECT_EQ(driver.Text(Arch::Radius).ToUtf8(), "38.100 mm");
    Document().units = DocumentUnit::Centimetre;
    window->GetPanelHost()->ApplyDocumentUnits();
    EXPECT_EQ(driver.Text(Arch::Radius).ToUtf8(), "3.810 cm");
    Run(Command::RulerInches);
    EXPECT_EQ(driver.Text(Arch::Radius).ToUtf8(), "1.500 in");
    LastArchRadius = kept;
}

// A click of the path-text tool on a line starts the text where the line
// was clicked: the Start Offset box shows that start at once.
TEST_F(WorkspaceFixture, TheStartOffsetBoxShowsWhereAClickStartedTheTextOnAPath)
{
    using TextPath = CQN_VeskFooterSectionUI_ToolTextPath;
    auto line = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(1.0 * 96, 3.0 * 96);
    path->LineTo(5.0 * 96, 3.0 * 96);
    line->GetPathList().AddPath(std::move(path));
    line->GetPathList().RecomputeBounds();
    line->UpdateVisualBounds();
    ASSERT_TRUE(Page().AddObject(std::move(line), 0, nullptr));
    window->GetMatCanvas()->SetZoom(2.0, 2.25, 3.0); // a pixel is well within the line's reach
    window->SetTool(static_cast<int>(ToolId::TextPath), 0);
    CQN_VeskFooterUI& footer = window->GetBars()->GetFooter();
    TextPath* section = footer.Section<TextPath>(FooterKind::TextPath);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(footer.GetCurrentSection(), section);
    ClickMat(2.25, 3.0); // 1.25 in along the line
    ASSERT_NEAR(Selection().GetTextPathOffset(), 1.25 * 96, 1.0);
    EXPECT_EQ(CQN_DialogDriver(*section).Text(TextPath::Offset).ToUtf8(), "1.250 in");
}

namespace {

/// The style the side bar's Edit button hands to the Line Style dialog for
/// the selection, without running the dialog.
StrokeDash* StyleTheEditButtonOpens(CQN_VeskWorkspaceUI& window)
{
    CQN_VeskPanelHost& sideBar = *window.GetPanelHost();
    StrokeDash* opened = nullptr;
    const auto kept = sideBar.Dialogs().editLineStyle;
    sideBar.Dialogs().editLineStyle = [&opened](CQN_Dialog&, StrokeDash* style, StrokeDash*&) {
        opened = style;
        return false;
    };
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window.GetPropertiesPanel()->Appearance();
    appearance.UpdateControls();
    using Item = CQN_VeskPropertiesSectionUI4Appearance::Item;
    EXPECT_TRUE(CQN_DialogDriver(appearance).Click(static_cast<int>(Item::EditLineStyle)));
    sideBar.Dialogs().editLineStyle = kept;
    return opened;
}

} // namespace


// The side bar and the bars offer one list of line styles, the user's dash
// set; an object whose dash is the set's own entry (a score line of an old
// file) shows that entry in the Line Style box, and Edit opens it.
TEST_F(WorkspaceFixture, TheLineStyleBoxShowsTheDashOfTheUsersSet)
{
    CQN_VeskPanelHost& sideBar = *window->GetPanelHost();
    auto& styles = sideBar.GetLineStyles();
    EXPECT_EQ(&styles, &window->GetBars()->Host().GetLineStyles());
    const StrokeDashSet& set = UserStrokeDashSet();
    ASSERT_EQ(styles.size(), set.GetCount());
    for (std::size_t i = 0; i < styles.size(); ++i)
        EXPECT_TRUE(styles[i]->Equals(*set.GetDash(i))) << i;

    CQN_VeskObject* square = AddSquare(1, 1);
    square->SetStrokeDash(set.GetDash(1), false);
    EXPECT_EQ(StyleTheEditButtonOpens(*window), styles[1].get());
}

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Runs the real Line Style dialog from the side bar's Edit button; the
/// script drives it once it shows.
void ScriptLineStyleDialog(CQN_VeskPanelHost& host, std::function<void(CQN_DialogDriver&)> script)
{
    host.Dialogs().editLineStyle = [&host, script](CQN_Dialog& owner, StrokeDash* style,
                                                   StrokeDash*& result) {
        CQN_VeskEditLineStyleDialog dialog(host, style);
        PostToInterfaceThread([&dialog, script] {
            CQN_DialogDriver driver(dialog);
            script(driver);
            if (!dialog.HasEnded())
                driver.Click(CQN_VeskEditLineStyleDialog::Cancel);
        });
        if (dialog.DoModal(CQN_VeskEditLineStyleDialog::kTemplate, &owner, 0) != kIdOk)
            return false;
        result = dialog.GetEditedPattern();
        return true;
    };
}

} // namespace

// An imported dashed line brings its pattern into the user's dash set; the
// Line Style box then shows that pattern for the line, and Edit opens it.
TEST_F(WorkspaceFixture, AnImportedPatternIsOfferedAsALineStyle)
{
    CQN_VeskPanelHost& sideBar = *window->GetPanelHost();
    const std::size_t before = sideBar.GetLineStyles().size(); // the list is made before the import
    const std::string svg = std::string(std::getenv("TMPDIR")) + "/dashed.svg";
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="20">)"
                          R"(<path d="M 10 10 L 290 10" stroke="#000" stroke-dasharray="7 3"/></svg>)";
    ASSERT_TRUE(window->ImportFile(CQN_FilePath(svg)));
    CQN_VeskObject* line = nullptr;
    vd::document::Walk(*Page().GetRoot(), [&](CQN_VeskObject& o) {
        if (o.HasStrokeDash())
            line = &o;
    });
    ASSERT_NE(line, nullptr);
    Selection().Clear();
    Selection().Add(line);

    StrokeDash* opened = StyleTheEditButtonOpens(*window);
    EXPECT_EQ(sideBar.GetLineStyles().size(), before + 1);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->custom);
    EXPECT_EQ(opened->count, 2);
    // 7 and 3 user units, in the ratio the file gives.
    EXPECT_NEAR(opened->lengths[0] / opened->lengths[1], 7.0 / 3, 1e-9);
    EXPECT_TRUE(opened->Equals(*line->stroke_dash));
}

// Replace changes a user's style in place. It is one step: Undo gives the
// line its old lengths back, in the saved project too, and Redo the new ones.
TEST_F(WorkspaceFixture, ReplacingALineStyleIsOneUndoStep)
{
    CQN_VeskPanelHost& sideBar = *window->GetPanelHost();
    (void)sideBar.GetLineStyles();
    UserStrokeDashSet().FindOrAdd(std::make_unique<StrokeDash>(std::initializer_list<double>{6, 3}, true));
    CQN_VeskObject* square = AddSquare(1, 1);
    square->SetStrokeDash(sideBar.GetLineStyles().back().get(), true);
    const auto kept = sideBar.Dialogs().editLineStyle;
    ScriptLineStyleDialog(sideBar, [](CQN_DialogDriver& driver) {
        for (const auto& [box, typed] : {std::pair{0, "8"}, std::pair{1, "4"}}) {
            driver.ClearText(CQN_VeskEditLineStyleDialog::FirstLength + box);
            driver.Type(CQN_VeskEditLineStyleDialog::FirstLength + box, typed);
        }
        driver.Click(CQN_VeskEditLineStyleDialog::Replace);
    });
    CQN_VeskPropertiesSectionUI4Appearance& appearance = window->GetPropertiesPanel()->Appearance();
    appearance.UpdateControls();
    using Item = CQN_VeskPropertiesSectionUI4Appearance::Item;
    EXPECT_TRUE(CQN_DialogDriver(appearance).Click(static_cast<int>(Item::EditLineStyle)));
    sideBar.Dialogs().editLineStyle = kept;
    ASSERT_NE(square->stroke_dash, nullptr);
    EXPECT_DOUBLE_EQ(square->stroke_dash->lengths[0], 8);

    fileAnswer = std::string(std::getenv("TMPDIR")) + "/Replaced.vdn6";
    for (const auto& [command, dash, gap] :
         {std::tuple{Command::Undo, "6", "3"}, std::tuple{Command::Redo, "8", "4"}}) {
        Run(command);
        Run(Command::SaveProjectAs);
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        const std::string saved = FileText(fileAnswer);
        const std::string name = command == Command::Undo ? "undo" : "redo";
        EXPECT_NE(saved.find(std::string("stroke_d1=\"") + dash + "\""), std::string::npos) << name;
        EXPECT_NE(saved.find(std::string("stroke_g1=\"") + gap + "\""), std::string::npos) << name;
    }
}

TEST_F(WorkspaceFixture, TheZoomSectionZoomsAboutTheMiddleOfTheView)
{
    using Zoom = CQN_VeskFooterSectionUI_ToolZoom;
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    window->SetTool(static_cast<int>(ToolId::Zoom), 0);
    ProcessPendingEvents();        // the bar's new section may change the canvas's height
    canvas.SetZoom(4.0, 2.0, 3.0); // the view looks near (2, 3) inches of the mat, off its middle
    Zoom* section = window->GetBars()->GetFooter().Section<Zoom>(FooterKind::Zoom);
    ASSERT_NE(section, nullptr);
    CQN_DialogDriver driver(*section);
    EXPECT_EQ(driver.Text(Zoom::Percent).ToUtf8(), "400 %");

    ASSERT_TRUE(driver.ClearText(Zoom::Percent));
    ASSERT_TRUE(driver.Type(Zoom::Percent, "600"));
    ProcessPendingEvents();
    double x = 0, y = 0; // what the view looks at as the typed zoom is taken
    canvas.GetViewCentrePoint(x, y);
    ASSERT_NEAR(x, 2.0, 0.5);
    ASSERT_NEAR(y, 3.0, 0.5);
    ASSERT_TRUE(driver.LeaveItem(Zoom::Percent));
    EXPECT_DOUBLE_EQ(Document().zoom, 6.0);
    EXPECT_EQ(driver.Text(Zoom::Percent).ToUtf8(), "600 %");
    double after_x = 0, after_y = 0;
    canvas.GetViewCentrePoint(after_x, after_y);
    EXPECT_NEAR(after_x, x, 0.05);
    EXPECT_NEAR(after_y, y, 0.05);
}

TEST_F(WorkspaceFixture, NudgesAndRotationsOfThePositionSectionCarryTheLatticeAlong)
{
    using PosSize = CQN_VeskPropertiesSectionUI4PosSize;
    CQN_VeskObject* square = AddSquare(1, 1, 2);
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(square->SetLatticeSettings(&lattice, true));
    ASSERT_NE(square->side.Get().lattice_shape, nullptr);
    window->OnSelectionChanged(false);
    CQN_DialogDriver section(window->GetPropertiesPanel()->PosSize());
    // The lattice lies where the object is: the two boxes agree to a small
    // fraction of an inch (its bars stop short of the corners).
    const auto expectLatticeOnSquare = [&](const char* after) {
        const CQN_VeskBounds object = square->GetBounds(),
                             shape = square->side.Get().lattice_shape->GetBounds();
        constexpr double tolerance = 0.2 * 96;
        EXPECT_NEAR(shape.x0, object.x0, tolerance) << after;
        EXPECT_NEAR(shape.x1, object.x1, tolerance) << after;
        EXPECT_NEAR(shape.y0, object.y0, tolerance) << after;
        EXPECT_NEAR(shape.y1, object.y1, tolerance) << after;
    };
    const double increment = GetAppOptions().nudge_increment;
    GetAppOptions().nudge_increment = 0.5;
    for (const auto& [button, name] : {std::pair{PosSize::Item::NudgeRight, "nudge right"},
                                       {PosSize::Item::NudgeDown, "nudge down"},
                                       {PosSize::Item::RotateClockwise, "rotate"}}) {
        ASSERT_TRUE(section.Click(static_cast<int>(button))) << name;
        expectLatticeOnSquare(name);
    }
    // The turned square's box is the diagonal wide, not the side.
    EXPECT_NEAR(square->GetBounds().Width() / 96, 2 * std::sqrt(2.0), 0.01);
    GetAppOptions().nudge_increment = increment;
}

TEST(FavoriteFontsTest, AFavouriteChosenInTheTextSectionIsOneAgainAfterAQuit)
{
    ASSERT_TRUE(EnsureInterface());
    ProgramFonts program;
    FontSet& fonts = program.fonts;
    ASSERT_GE(fonts.Installed().size(), 3u);
    program.Use();
    const KeptSettings kept; // the favourites and the options the exit saves
    auto window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    ASSERT_TRUE(window->NewDefaultProject());
    using Section = CQN_VeskPropertiesSectionUI4Text;
    Section& section = window->GetPropertiesPanel()->Text();
    section.FillFontList(Section::View::All);
    CQN_DialogDriver driver(section);
    const int font = static_cast<int>(Section::Item::Font);
    ASSERT_TRUE(driver.Choose(font, section.HasBlankEntry() ? 2 : 1));
    const CQN_WideString chosen = driver.Text(font);
    ASSERT_TRUE(driver.Click(static_cast<int>(Section::Item::Favorite)));
    ASSERT_EQ(fonts.Favorites().size(), 1u);

    window->DispatchCommand(Id(Command::CloseProject), {});
    window->DispatchCommand(Id(Command::ExitApplication), {});
    ASSERT_TRUE(window->HasQuit());
    EXPECT_EQ(RunInterfaceLoop(), 0);
    ASSERT_EQ(GetAppOptions().favoriteFonts.size(), 1u);
    EXPECT_EQ(GetAppOptions().favoriteFonts[0].ToUtf8(), chosen.ToUtf8());

    // The next start finds no favourites in its font set until the options
    // give them back; a name no installed font has is passed over.
    (void)fonts.RemoveFavoriteFont(fonts.Favorites().front().get());
    GetAppOptions().AddFavoriteFont(CQN_WideString("No Such Face"));
    window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    ASSERT_EQ(fonts.Favorites().size(), 1u);
    EXPECT_EQ(fonts.Favorites().front()->GetFaceName().ToUtf8(), chosen.ToUtf8());

    window.reset();
}

} // namespace
