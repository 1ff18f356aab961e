// The main window with its mat canvas: the document shown on the mat, the
// palette following the tool, and commands that end the cut preview.
#include "WorkspaceFixture.h"

#include "app/WorkspaceBars.h"

#include "canvas/ControlMatUI.h"
#include "canvas/ToolsPalette.h"
#include "model/font/FontSet.h"
#include "model/object/DrawFlags.h"
#include "model/pattern/PatternFill.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/layers/LayersSection.h"
#include "panels/sections/AppearanceSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/Keys.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

class CanvasWindowTest : public WorkspaceFixture
{
protected:
    CQN_VeskControlMat& Canvas() { return *window->GetMatCanvas(); }
};

TEST_F(CanvasWindowTest, ANewProjectShowsItsWholeMatWithTheArrowTool)
{
    EXPECT_DOUBLE_EQ(Canvas().GetMatWidth(), Document().mat_wu / 1000.0);
    EXPECT_DOUBLE_EQ(Canvas().GetZoom(), Document().zoom);
    EXPECT_EQ(Canvas().GetCurrentToolId(), 0);
    // The mat's centre lies in the window.
    double x = 0, y = 0;
    Canvas().MatToDevice(Canvas().GetMatWidth() / 2, Canvas().GetMatHeight() / 2, x, y);
    EXPECT_GT(x, 0);
    EXPECT_LT(x, Canvas().GetClientWidth());
}

TEST_F(CanvasWindowTest, ANewObjectAtThePlacementPointLandsOnTheVisiblePartOfTheMat)
{
    // Imports, placed pictures and library shapes go to the placement point.
    window->SetWidth(1366);
    window->SetHeight(768);
    struct Case
    {
        double zoom, centreX, centreY; ///< the mat point shown at the view's centre, inches
    };
    for (const auto& [zoom, centreX, centreY] : std::initializer_list<Case>{{0.35, 6, 6},
                                                                            {0.32, 6, 6},
                                                                            {0.35, 0, 0},
                                                                            {1.0, 0, 0},
                                                                            {1.0, 12, 12},
                                                                            {2.0, 6, 6},
                                                                            {4.0, 11, 1}}) {
        Canvas().SetZoom(zoom, centreX, centreY);
        ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(0, 0, 0.5, 0.5),
                                      CQN_VeskPanelHost::AddAtPlacementPoint));
        CQN_VeskObject* added = Selection().Objects().back();
        const auto [x, y] = Position(*added);
        double left = 0, top = 0, right = 0, bottom = 0;
        Canvas().DeviceToMat(0, 0, left, top);
        Canvas().DeviceToMat(Canvas().GetClientWidth(), Canvas().GetClientHeight(), right, bottom);
        const std::string what = "zoom " + std::to_string(zoom) + " at " + std::to_string(centreX);
        EXPECT_GE(x, std::max(0.0, left)) << what;
        EXPECT_GE(y, std::max(0.0, top)) << what;
        EXPECT_LT(x, std::min(Canvas().GetMatWidth(), right)) << what;
        EXPECT_LT(y, std::min(Canvas().GetMatHeight(), bottom)) << what;
    }
}

TEST_F(CanvasWindowTest, AGeneratorsResultLandsCentredInTheViewAndSelected)
{
    // A QR code has no place of its own (the bar code, the monogram and the
    // puzzle keep the places their dialogs give them): it lands at the centre of the part of the mat the user sees (the rulers'
    // band left out), at 35 % with the whole mat in sight and at 100 %
    // scrolled, and stays on the mat where the view reaches past its edge.
    window->SetWidth(1366);
    window->SetHeight(768);
    struct Case
    {
        double zoom, centreX, centreY; ///< the mat point shown at the view's centre, inches
    };
    const double band = Canvas().GetRulerSize();
    for (const Command generator : {Command::ShowQrCodeGenerator}) {
        for (const auto& [zoom, centreX, centreY] :
             std::initializer_list<Case>{{0.35, 6, 6}, {1.0, 8, 9}, {1.0, 0, 0}, {2.0, 12, 12}}) {
            Canvas().SetZoom(zoom, centreX, centreY);
            double left = 0, top = 0, right = 0, bottom = 0;
            Canvas().DeviceToMat(band, band, left, top);
            Canvas().DeviceToMat(Canvas().GetClientWidth(), Canvas().GetClientHeight(), right, bottom);
            const double matW = Canvas().GetMatWidth(), matH = Canvas().GetMatHeight();
            left = std::max(left, 0.0);
            top = std::max(top, 0.0);
            right = std::min(right, matW);
            bottom = std::min(bottom, matH);
            Selection().Clear();
            Run(generator);
            ASSERT_EQ(Selection().Objects().size(), 1u) << "the result is the selection";
            CQN_VeskObject& added = *Selection().Objects().back();
            const auto [x, y] = Position(added);
            double width = 0, height = 0;
            added.GetSize(width, height);
            const std::string what =
                "command " + std::to_string(Id(generator)) + " at zoom " + std::to_string(zoom) + ", " +
                std::to_string(centreX) + ", " + std::to_string(centreY);
            EXPECT_GE(x, -1e-6) << what;
            EXPECT_GE(y, -1e-6) << what;
            EXPECT_LE(x + width, matW + 1e-6) << what;
            EXPECT_LE(y + height, matH + 1e-6) << what;
            if (width >= matW) {
                // The puzzle opens at the mat's size and covers the mat.
                EXPECT_NEAR(x, 0, 1e-6) << what;
                EXPECT_NEAR(y, 0, 1e-6) << what;
                continue;
            }
            // Centred on the visible mat, moved only as far as the mat's
            // edge asks.
            const double wantX = std::clamp((left + right) / 2, width / 2, matW - width / 2);
            const double wantY = std::clamp((top + bottom) / 2, height / 2, matH - height / 2);
            EXPECT_NEAR(x + width / 2, wantX, 0.01) << what;
            EXPECT_NEAR(y + height / 2, wantY, 0.01) << what;
        }
    }
    EXPECT_NEAR(Canvas().GetMatWidth(), 12, 1e-9) << "the cases are chosen for a 12 inch mat";
}

TEST_F(CanvasWindowTest, ToolKeysMoveThePaletteAndZoomStepsByATenth)
{
    Canvas().OnCharInput(U'h');
    EXPECT_EQ(Document().tool_id, 8);
    EXPECT_EQ(Canvas().GetCurrentToolId(), 8);
    const double zoom = Document().zoom;
    Run(Command::ZoomIn);
    EXPECT_NEAR(Document().zoom, zoom + 0.1, 1e-9);
    Run(Command::ZoomOut);
    Run(Command::ZoomOut);
    EXPECT_NEAR(Document().zoom, std::max(0.1, zoom - 0.1), 1e-9);
}

TEST_F(CanvasWindowTest, CtrlWheelZoomsInKeepingTheMatPointUnderThePointer)
{
    const double zoom = Document().zoom;
    // A point off the view's centre, so that zooming about the centre would move it.
    double px = 0, py = 0;
    Canvas().MatToDevice(3, 4, px, py);
    ASSERT_GT(px, 0);
    ASSERT_GT(py, 0);
    const int x = static_cast<int>(px), y = static_cast<int>(py);
    double mx = 0, my = 0;
    Canvas().DeviceToMat(x, y, mx, my);
    EXPECT_TRUE(Canvas().OnWheelAt(120, static_cast<unsigned>(KeyFlags::Control), x, y));
    EXPECT_NEAR(Document().zoom, zoom + 0.1, 1e-9);
    double ax = 0, ay = 0;
    Canvas().DeviceToMat(x, y, ax, ay);
    const double pixel = 1 / (96 * Document().zoom);
    EXPECT_NEAR(ax, mx, pixel);
    EXPECT_NEAR(ay, my, pixel);
    // Down zooms out about the pointer too.
    EXPECT_TRUE(Canvas().OnWheelAt(-120, static_cast<unsigned>(KeyFlags::Control), x, y));
    EXPECT_NEAR(Document().zoom, zoom, 1e-9);
    Canvas().DeviceToMat(x, y, ax, ay);
    EXPECT_NEAR(ax, mx, 2 * pixel);
}

TEST_F(CanvasWindowTest, ACommandThatMayChangeTheDocumentEndsTheCutPreview)
{
    CQN_VeskObject* square = AddSquare(1, 1);
    Canvas().ShowCutPreview({square}, {}, 0);
    Run(Command::ZoomIn); // views keep it
    EXPECT_TRUE(Canvas().IsInCutPreview());
    Run(Command::SelectAll);
    EXPECT_FALSE(Canvas().IsInCutPreview());
}

TEST_F(CanvasWindowTest, TheEyedropperAppliesAsOneStepAndGivesNewShapesThePickedStyle)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1),
                    green = CQN_Color::FromRgb(0, 1, 0);
    CQN_VeskObject* target = AddSquare(1, 1);
    target->SetFillType(FillType::Color);
    target->SetFillColor(red);
    target->SetStrokeType(StrokeType::Color);
    target->SetStrokeColor(red);
    CQN_VeskObject* source = AddSquare(3, 1);
    source->SetFillType(FillType::Color);
    source->SetFillColor(blue);
    source->SetStrokeType(StrokeType::Color);
    source->SetStrokeColor(green);
    Selection().Clear();
    Selection().Add(target);
    window->RefreshPropertySections();
    Canvas().SelectTool(13, false); // the eyedropper
    const auto click = [this](double x, double y) {
        double dx = 0, dy = 0;
        Canvas().MatToDevice(x, y, dx, dy);
        (void)Canvas().OnMouseDown(static_cast<int>(dx), static_cast<int>(dy), 0);
        (void)Canvas().OnMouseUp(static_cast<int>(dx), static_cast<int>(dy), 0);
    };
    const auto fillOf = [](CQN_VeskObject& object) {
        CQN_Color color;
        object.GetFillColor(color);
        return color;
    };
    const auto strokeOf = [](CQN_VeskObject& object) {
        CQN_Color color;
        object.GetStrokeColor(color);
        return color;
    };
    CQN_VeskAppOptions& options = GetAppOptions();
    const DropperSample sample = options.dropper_sample;

    // Fill only: the stroke stays, and the pick is one step that undo takes back.
    options.dropper_sample = DropperSample::Fill;
    const std::size_t steps = Document().GetUndoManager().GetIndex();
    click(3.5, 1.5);
    EXPECT_EQ(fillOf(*target), blue);
    EXPECT_EQ(strokeOf(*target), red);
    EXPECT_EQ(Document().GetUndoManager().GetIndex(), steps + 1);
    EXPECT_EQ(DefaultStyle().fill_color, blue);
    Run(Command::Undo);
    EXPECT_EQ(fillOf(*target), red);

    // With nothing selected no object changes, yet new shapes take the pick,
    // pattern included (with its picture file, which a style needs).
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "eyedropper-pattern.png";
    std::ofstream(file) << "x";
    PatternFill pattern;
    pattern.SetStoredFile(CQN_FilePath(file.string()), CQN_FilePath());
    source->SetPatternFill(&pattern);
    source->SetFillType(FillType::Pattern);
    options.dropper_sample = DropperSample::FillAndStroke;
    Selection().Clear();
    const std::size_t before = Document().GetUndoManager().GetIndex();
    click(3.5, 1.5);
    options.dropper_sample = sample;
    EXPECT_EQ(fillOf(*target), red);
    EXPECT_EQ(Document().GetUndoManager().GetIndex(), before);
    EXPECT_EQ(DefaultStyle().fill_type, FillType::Pattern);
    EXPECT_NE(DefaultStyle().pattern, nullptr);
    EXPECT_EQ(DefaultStyle().stroke_type, StrokeType::Color);
    EXPECT_EQ(DefaultStyle().stroke_color, green);
    DefaultStyle().Reset();
}

} // namespace

// Rulers hidden in the last run stay hidden when the next start shows its
// first project, and the context menu's check agrees with the view.
TEST(RulersAtStartTest, HiddenRulersStayHiddenInTheNextRun)
{
    ASSERT_TRUE(EnsureInterface());
    const KeptSettings kept;
    for (const bool shown : {false, true}) {
        GetAppOptions().show_rulers = shown;
        auto window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        AnswerDialogsWithOk(*window);
        ASSERT_TRUE(window->NewProject());
        EXPECT_EQ(window->GetMatCanvas()->AreRulersVisible(), shown);
        EXPECT_EQ(window->IsCommandChecked(Id(Command::ToggleRulers)), shown);
    }
}

TEST_F(CanvasWindowTest, ShowRulersAndShowMatCakeCirclesFlipTheirOptionsAndTheCanvas)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const bool rulers = options.show_rulers, circles = options.show_mat_cake_circles;
    // "Show Rulers" of the mat's context menu.
    Run(Command::ToggleRulers);
    EXPECT_EQ(options.show_rulers, !rulers);
    EXPECT_EQ(Canvas().AreRulersVisible(), !rulers);
    EXPECT_EQ(window->IsCommandChecked(Id(Command::ToggleRulers)), !rulers);
    Run(Command::ToggleRulers);
    EXPECT_EQ(Canvas().AreRulersVisible(), rulers);

    // View > Show Mat Cake Circles, checked as its option.
    Run(Command::ToggleMatCakeCircles);
    EXPECT_EQ(options.show_mat_cake_circles, !circles);
    EXPECT_EQ(window->IsCommandChecked(Id(Command::ToggleMatCakeCircles)), !circles);
    Run(Command::ToggleMatCakeCircles);
    EXPECT_EQ(options.show_mat_cake_circles, circles);
}

TEST_F(CanvasWindowTest, KeysPressedInTheLayerListWorkAsOnTheCanvas)
{
    auto& layers = static_cast<CQN_VeskPropertiesSectionUI4Layers&>(window->GetBars()->GetLayersSection());
    // A held Space gives the hand tool until its release, as on the canvas.
    EXPECT_TRUE(layers.list.OnKeyPressed(kKeySpace, 0, false));
    EXPECT_EQ(Canvas().GetCurrentToolId(), 8);
    layers.list.OnKeyReleased(kKeySpace, 0, false);
    EXPECT_EQ(Canvas().GetCurrentToolId(), 0);
    // Delete removes the objects chosen in the list.
    const std::int32_t id = AddSquare(2, 2)->id;
    EXPECT_TRUE(layers.list.OnKeyPressed(kKeyDelete, 0, false));
    EXPECT_EQ(Page().FindObjectById(id), nullptr);
}

TEST_F(CanvasWindowTest, AMouseDownOnTheCanvasEmptiesTheStatusMessage)
{
    ASSERT_NE(window->GetBars(), nullptr);
    window->SetStatusText(CQN_WideString("Rotate (45.00)"));
    ASSERT_EQ(window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String(), "Rotate (45.00)");
    double x = 0, y = 0;
    Canvas().MatToDevice(6, 6, x, y);
    (void)Canvas().OnMouseDown(static_cast<int>(x), static_cast<int>(y), 0);
    EXPECT_EQ(window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String(), "");
    EXPECT_TRUE(window->StatusMessage().IsEmpty());
    (void)Canvas().OnMouseUp(static_cast<int>(x), static_cast<int>(y), 0);
}

TEST_F(CanvasWindowTest, TheOptionBarRebuildsTheShapeTheToolDrewLast)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const std::int32_t corners = options.shape_poly_corners;
    options.shape_poly_corners = 5;
    Canvas().SelectTool(27, false); // polygon
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Canvas().MatToDevice(4, 4, x0, y0);
    Canvas().MatToDevice(5, 4, x1, y1);
    (void)Canvas().OnMouseDown(static_cast<int>(x0), static_cast<int>(y0), 0);
    (void)Canvas().OnMouseMove(static_cast<int>(x1), static_cast<int>(y1), 0);
    (void)Canvas().OnMouseUp(static_cast<int>(x1), static_cast<int>(y1), 0);
    ASSERT_EQ(Selection().Count(), 1u);
    const CQN_VeskObject& polygon = *Selection().GetObject(0);
    const auto anchors = [&polygon] {
        std::size_t n = 0;
        for (const CQN_VeskPathNode& node : polygon.GetPathList().GetPath(0)->Nodes())
            n += node.IsAnchor() ? 1 : 0;
        return n - 1; // the closing node repeats the first
    };
    ASSERT_EQ(anchors(), 5u);

    // The option bar's corner count reaches the polygon just drawn.
    options.shape_poly_corners = 8;
    window->GetBars()->Host().ApplyOptionsToCurrentTool();
    EXPECT_EQ(anchors(), 8u);

    // Once another tool is chosen, the count concerns new polygons only.
    Canvas().SelectTool(0, false);
    options.shape_poly_corners = 3;
    window->GetBars()->Host().ApplyOptionsToCurrentTool();
    EXPECT_EQ(anchors(), 8u);
    options.shape_poly_corners = corners;
}

namespace {

TEST_F(CanvasWindowTest, TheEyedropperShowsItsPickInTheFillAndStrokeSectionWhileTheButtonIsHeld)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    CQN_VeskObject* target = AddSquare(1, 1);
    target->SetFillType(FillType::Color);
    target->SetFillColor(red);
    CQN_VeskObject* source = AddSquare(3, 1);
    source->SetFillType(FillType::Color);
    source->SetFillColor(blue);
    Selection().Clear();
    Selection().Add(target);
    window->RefreshPropertySections();
    const CQN_VeskPropertiesSectionUI4Appearance& section = window->GetPropertiesPanel()->Appearance();
    const auto shown = [&section] { return section.FillSwatch().GetColor(); };
    ASSERT_EQ(shown(), red);

    Canvas().SelectTool(13, false); // the eyedropper
    const auto at = [this](double x, double y) {
        double dx = 0, dy = 0;
        Canvas().MatToDevice(x, y, dx, dy);
        return std::pair<int, int>{static_cast<int>(dx), static_cast<int>(dy)};
    };
    // The tool picks next to its tip: the pointer stands off by the cursor's offset.
    const auto [ox, oy] = at(3.5, 1.5);
    (void)Canvas().OnMouseDown(ox, oy, 0);
    const CQN_Color picked = shown();
    (void)Canvas().OnMouseMove(at(8, 8).first, at(8, 8).second, 0); // over empty mat
    const CQN_Color overEmpty = shown();
    CQN_Color kept;
    target->GetFillColor(kept);
    EXPECT_EQ(kept, red) << "nothing changes before the release";
    (void)Canvas().OnMouseMove(ox, oy, 0);
    (void)Canvas().OnMouseUp(ox, oy, 0);
    EXPECT_EQ(picked, blue);
    EXPECT_EQ(overEmpty, red) << "away from objects the selection's own fill shows again";
    target->GetFillColor(kept);
    EXPECT_EQ(kept, blue);
    EXPECT_EQ(shown(), blue);
}

} // namespace

TEST_F(CanvasWindowTest, NeverFillOpenPathsReachesTheDrawingWithThePreferences)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const bool stored = options.fill_closed_only;
    for (const bool closedOnly : {false, true}) {
        options.fill_closed_only = closedOnly;
        window->ApplyOptions(false); // as after Preferences OK
        EXPECT_EQ(DrawSettings().leaveOpenPathsUnfilled, closedOnly);
    }
    options.fill_closed_only = stored;
    window->ApplyOptions(false);
}

// The trace mode kept in the settings ("c" for colour layers) reaches the
// window at start-up, and the Preferences dialog leaves the mode alone.
TEST_F(CanvasWindowTest, TheSavedTraceModeReachesTheWindowAtStartUp)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const TraceMode stored = options.trace_m;
    options.trace_m = TraceMode::Colour;
    window->ApplyOptions(true);
    EXPECT_EQ(window->GetTraceSettings().mode, 1);
    window->GetTraceSettings().mode = 2; // chosen in the trace dialog since
    window->ApplyOptions(false);
    EXPECT_EQ(window->GetTraceSettings().mode, 2);
    options.trace_m = stored;
}

TEST_F(CanvasWindowTest, TheFullFontScanPreferenceChoosesTheScanOfTheSystemFonts)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    const bool stored = options.old_font_scan;
    for (const bool full : {true, false}) {
        options.old_font_scan = full;
        window->ApplyOptions(false);
        EXPECT_EQ(FullFontScan(), full);
    }
    options.old_font_scan = stored;
    window->ApplyOptions(false);
}

TEST_F(CanvasWindowTest, ASaveDuringADistortRunWritesTheShapeTheMatShows)
{
    AddSquare(1, 1);
    DragDistortCorner(*window, Canvas());
    const std::size_t steps = UndoCount();

    const std::string path = (std::filesystem::temp_directory_path() / "distort-run.vdn6").string();
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path)));
    EXPECT_EQ(UndoCount(), steps + 1) << "the run is one step, ended by the save";
    EXPECT_EQ(UndoText(), "Undo (Distort)");
    boxAnswer = kIdNo; // the file holds what the save wrote, nothing later
    ASSERT_TRUE(window->CloseAllProjects());
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(path)));
    std::filesystem::remove(path);
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    CQN_VeskObject& square = *Page().GetRoot()->children.front();
    double width = 0, height = 0;
    square.GetSize(width, height);
    const double pixel = 1 / (96 * Canvas().GetZoom()); // the pointer lands on whole pixels
    EXPECT_NEAR(width, 2, 2 * pixel);
    EXPECT_NEAR(height, 2, 2 * pixel);
}

// With nothing older to undo, the open run is what Undo takes back: the
// command is on, names the run, and the mat counts as changed until then.
TEST_F(CanvasWindowTest, UndoEndsAndTakesBackADistortRunThatIsTheProjectsFirstChange)
{
    AddSquare(1, 1);
    const std::string path = (std::filesystem::temp_directory_path() / "distort-first.vdn6").string();
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path)));
    ASSERT_TRUE(window->CloseAllProjects());
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(path)));
    std::filesystem::remove(path);
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    const auto status = [this] {
        return window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String();
    };
    const auto redoText = [this] {
        const std::string text =
            window->CommandText(Id(Command::Redo), CQN_WideString("Redo\tCtrl+Shift+Z")).ToUtf8String();
        return text.substr(0, text.find('\t'));
    };
    const auto square = [this] {
        CQN_VeskObject& object = *Page().GetRoot()->children.front();
        double width = 0, height = 0;
        object.GetSize(width, height);
        return std::tuple{Position(object).first, Position(object).second, width, height};
    };
    ASSERT_NE(window->GetBars(), nullptr);

    // The second round starts with the first run's step to redo.
    for (const bool afterUndo : {false, true}) {
        SCOPED_TRACE(afterUndo);
        Selection().Add(Page().GetRoot()->children.front().get());
        DragDistortCorner(*window, Canvas());
        ASSERT_EQ(UndoCount(), afterUndo ? 1u : 0u) << "the run is open";
        EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Undo)));
        EXPECT_EQ(UndoText(), "Undo (Distort)");
        EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Redo))) << "the run drops what could be redone";
        EXPECT_EQ(redoText(), "Redo");
        EXPECT_NE(status().find("(changed)"), std::string::npos) << status();

        Run(Command::Undo);
        // Back to the file's square: 1 x 1 inches at (1, 1).
        const auto [x, y, width, height] = square();
        EXPECT_NEAR(x, 1, 1e-9);
        EXPECT_NEAR(y, 1, 1e-9);
        EXPECT_NEAR(width, 1, 1e-9);
        EXPECT_NEAR(height, 1, 1e-9);
        EXPECT_EQ(Canvas().GetOpenToolStep(), nullptr) << "the run is closed";
        EXPECT_EQ(UndoCount(), 1u) << "one step, undone";
        EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Undo)));
        EXPECT_EQ(redoText(), "Redo (Distort)");
        EXPECT_EQ(status().find("(changed)"), std::string::npos) << status();
    }
}

TEST_F(CanvasWindowTest, ClosingDuringADistortRunAsksToSaveItAndTheNextProjectStartsClean)
{
    AddSquare(1, 1);
    DragDistortCorner(*window, Canvas());
    boxAnswer = kIdNo;
    ASSERT_TRUE(window->CloseProject());
    EXPECT_EQ(boxes, std::vector<std::string>{"Save changes before closing?"}) << "the run is work to keep";
    EXPECT_EQ(window->GetCurrentDocument(), nullptr);
    // The tool holds nothing of the closed project.
    ASSERT_TRUE(window->NewProject());
    window->SetTool(0, 0);
    EXPECT_EQ(UndoCount(), 0u);
}

namespace {

/// The size of the page's only object, inches.
std::pair<double, double> OnlyObjectSize(CQN_VeskPage& page)
{
    if (page.GetRoot()->children.size() != 1)
        return {0, 0};
    double width = 0, height = 0;
    page.GetRoot()->children.front()->GetSize(width, height);
    return {width, height};
}

} // namespace

// The run's step and its baked shape stay with the page and the project it
// began on, whichever the user turns to next.
TEST_F(CanvasWindowTest, ADistortRunEndsOnItsOwnPageBeforeAnotherPageOrProjectIsShown)
{
    const double pixel = 1 / (96 * Canvas().GetZoom()); // the pointer lands on whole pixels
    const auto show = [this](const CQN_VeskDocument* document) {
        const auto& list = window->GetDocumentList().Documents();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == document)
                return window->SelectDocument(static_cast<int>(i));
        return false;
    };
    enum class Turn { ToPage, ToProject, ToNewProject };
    for (const Turn turn : {Turn::ToPage, Turn::ToProject, Turn::ToNewProject}) {
        SCOPED_TRACE(static_cast<int>(turn));
        const bool otherProject = turn != Turn::ToPage;
        ASSERT_TRUE(window->NewDefaultProject());
        CQN_VeskDocument& first = Document();
        CQN_VeskDocument* second = nullptr;
        if (turn == Turn::ToProject) {
            ASSERT_TRUE(window->NewDefaultProject());
            second = &Document();
            ASSERT_TRUE(show(&first));
        } else if (turn == Turn::ToPage) {
            ASSERT_NE(first.AddNewPage(), nullptr);
            ASSERT_TRUE(window->SelectPage(0));
        }
        ASSERT_EQ(&Document(), &first);
        ASSERT_EQ(&Page(), first.GetPage(0));
        AddSquare(1, 1);
        DragDistortCorner(*window, Canvas());
        ASSERT_EQ(first.GetUndoManager().Count(), 0u) << "the run is open";

        switch (turn) {
        case Turn::ToPage:
            ASSERT_TRUE(window->SelectPage(1));
            break;
        case Turn::ToProject:
            ASSERT_TRUE(show(second));
            break;
        case Turn::ToNewProject:
            ASSERT_TRUE(window->NewDefaultProject());
            second = &Document();
            break;
        }
        EXPECT_NE(&Page(), first.GetPage(0));
        EXPECT_TRUE(Page().GetRoot()->children.empty());
        EXPECT_EQ(first.GetUndoManager().Count(), 1u) << "the run ends as its one step";
        if (second != nullptr) {
            EXPECT_EQ(second->GetUndoManager().Count(), 0u);
        }
        const auto [width, height] = OnlyObjectSize(*first.GetPage(0));
        EXPECT_NEAR(width, 2, 2 * pixel);
        EXPECT_NEAR(height, 2, 2 * pixel);

        // Back where it began, Undo takes the run back.
        ASSERT_TRUE(otherProject ? show(&first) : window->SelectPage(0));
        EXPECT_EQ(UndoText(), "Undo (Distort)");
        Run(Command::Undo);
        const auto [undoneWidth, undoneHeight] = OnlyObjectSize(*first.GetPage(0));
        EXPECT_NEAR(undoneWidth, 1, 1e-9);
        EXPECT_NEAR(undoneHeight, 1, 1e-9);
        window->SetTool(0, 0); // nothing is left open for the next case
    }
}

// An arrow key in the middle of a run moves the distorted shape; Undo then
// takes back the nudge, then the distortion, each to the shape as it was.
TEST_F(CanvasWindowTest, UndoAfterANudgeInADistortRunGoesBackThroughEachState)
{
    const double pixel = 1 / (96 * Canvas().GetZoom());
    const double step = GetAppOptions().arrow_key_increment;
    CQN_VeskObject* square = AddSquare(1, 1);
    const std::int32_t id = square->id;
    DragDistortCorner(*window, Canvas());
    EXPECT_TRUE(Canvas().OnKeyPressed(kKeyRight, 0, false));
    window->SetTool(0, 0); // ends the run

    struct State
    {
        double left, width;
    };
    const auto now = [&] {
        CQN_VeskObject* object = Page().FindObjectById(id);
        if (object == nullptr && Page().GetRoot()->children.size() == 1)
            object = Page().GetRoot()->children.front().get();
        if (object == nullptr)
            return State{-1, -1};
        double width = 0, height = 0;
        object->GetSize(width, height);
        return State{Position(*object).first, width};
    };
    // Nudged, distorted, as first drawn: worked from the 2 x 2 frame at (1, 1).
    const State expected[] = {{1 + step, 2}, {1, 2}, {1, 1}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const State seen = now();
        EXPECT_NEAR(seen.left, expected[i].left, 2 * pixel);
        EXPECT_NEAR(seen.width, expected[i].width, 2 * pixel);
        if (i + 1 < std::size(expected)) {
            ASSERT_TRUE(Document().GetUndoManager().CanUndo());
            Run(Command::Undo);
        }
    }
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_FALSE(Document().GetUndoManager().CanUndo()) << "two steps, no more";
}
