// Input routing of the canvas: the tool stack, temporary tools, tool keys,
// guidelines pulled from the rulers, and what the cut preview blocks.
#include "CanvasFixture.h"
#include "model/guides/Guideline.h"
#include "ui/core/Keys.h"

namespace {

struct InputTest : CanvasFixture
{
    InputTest()
    {
        document.tool_id = 0;
        canvas.SelectTool(0, true);
    }
    std::size_t HorizontalGuides() const
    {
        return page->guidelines ? page->guidelines->Horizontal().size() : 0;
    }
};

TEST_F(InputTest, HeldSpaceGivesTheHandToolUntilItsRelease)
{
    canvas.OnKeyPressed(kKeySpace, 0, false);
    EXPECT_EQ(canvas.GetCurrentToolId(), 8);
    EXPECT_EQ(canvas.GetToolStack().Size(), 2u);
    canvas.OnKeyPressed(kKeySpace, 0, true);  // the key repeats
    canvas.OnKeyReleased(kKeySpace, 0, true); // and its repeated release ends nothing
    EXPECT_EQ(canvas.GetCurrentToolId(), 8);
    canvas.OnKeyReleased(kKeySpace, 0, false);
    EXPECT_EQ(canvas.GetCurrentToolId(), 0);
    EXPECT_EQ(canvas.GetToolStack().Size(), 1u);
    EXPECT_EQ(document.tool_id, 0);
}

// Space held while the zoom tool drags its band moves the band whole; the
// hand tool is not called up to take the drag away.
TEST_F(InputTest, HeldSpaceMovesTheZoomBandWithoutTheHandTool)
{
    document.tool_id = 6;
    canvas.SelectTool(6, true);
    double ax = 0, ay = 0;
    canvas.MatToDevice(2, 2, ax, ay);
    canvas.OnMouseDown(int(ax), int(ay), 1);
    canvas.OnMouseMove(int(ax) + 120, int(ay) + 90, 1);
    const CQN_VeskDragState& drag = canvas.Drag();
    const double startX = drag.startX, startY = drag.startY, currentX = drag.currentX,
                 currentY = drag.currentY;
    canvas.OnKeyPressed(kKeySpace, 0, false);
    EXPECT_EQ(canvas.GetToolStack().Ids(), (std::vector<int>{6}));
    canvas.OnMouseMove(int(ax) + 300, int(ay) + 90, 1);
    const double step = 180 / (96 * canvas.GetZoom()); // 180 pixels, inches
    EXPECT_NEAR(drag.startX - startX, step, 1e-9);
    EXPECT_NEAR(drag.currentX - currentX, step, 1e-9);
    EXPECT_NEAR(drag.startY, startY, 1e-9);
    EXPECT_NEAR(drag.currentY, currentY, 1e-9);
    canvas.OnKeyReleased(kKeySpace, 0, false);
    EXPECT_EQ(canvas.GetCurrentToolId(), 6);
    canvas.OnEscapeKey();
}

// Esc during a zoom band keeps the zoom and redraws the canvas without the band,
// also once the button is let go.
TEST_F(InputTest, EscapeDuringAZoomBandLeavesTheCanvasWithoutTheBand)
{
    document.tool_id = 6;
    canvas.SelectTool(6, true);
    double ax = 0, ay = 0;
    canvas.MatToDevice(2, 2, ax, ay);
    const int x = int(ax), y = int(ay);
    canvas.Redraw();
    const std::array<int, 3> mat = Shown(x, y + 40); // the band's left edge, before the band
    const double zoom = canvas.GetZoom();
    canvas.OnMouseDown(x, y, 1);
    canvas.OnMouseMove(x + 60, y + 45, 1);
    canvas.OnMouseMove(x + 120, y + 90, 1);
    canvas.Redraw();
    ASSERT_NE(Shown(x, y + 40), mat) << "the band is drawn while it is dragged";
    canvas.OnEscapeKey();
    EXPECT_EQ(Shown(x, y + 40), mat);
    canvas.OnMouseUp(x + 120, y + 90, 1);
    canvas.OnMouseMove(x + 140, y + 100, 0);
    EXPECT_EQ(Shown(x, y + 40), mat);
    EXPECT_EQ(canvas.GetZoom(), zoom);
}

// A zoom band fits the 800 x 600 client by the smaller ratio, a flat band by
// its width alone; a fit that would reach 100 (or 0.01) keeps the view and
// the document at their zoom, as a click at the limit does.
TEST_F(InputTest, AZoomBandFitsByItsWidthWhenFlatAndStaysWithinTheZoomLimits)
{
    struct Case
    {
        double zoom;
        int width, height; // the band, device pixels
        double expected;
    };
    for (const auto& [zoom, width, height, expected] : std::initializer_list<Case>{
             {1, 80, 0, 800.0 / 80},     // flat: the width decides
             {1, 0, 60, 600.0 / 60},     // upright: the height decides
             {1, 200, 100, 800.0 / 200}, // the smaller of 4 and 6
             {50, 20, 20, 50},           // 600 / 0.4 lies beyond 100
         }) {
        document.tool_id = 6;
        canvas.SelectTool(6, true);
        canvas.SetZoom(zoom, 2.0, 2.0);
        ASSERT_EQ(document.zoom, zoom);
        canvas.OnMouseDown(300, 300, 1);
        canvas.OnMouseMove(300 + width / 2, 300 + height / 2, 1);
        canvas.OnMouseMove(300 + width, 300 + height, 1);
        canvas.OnMouseUp(300 + width, 300 + height, 1);
        EXPECT_NEAR(document.zoom, expected, 1e-9) << width << " x " << height << " at " << zoom;
        EXPECT_NEAR(canvas.GetZoom(), expected, 1e-9) << width << " x " << height << " at " << zoom;
    }
}

TEST_F(InputTest, PushingTheToolOnTopChangesNothingAndClearingDeactivatesEveryTool)
{
    CQN_VeskToolUI* arrow = canvas.GetCanvasTool(0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetActivationCount(), 1);
    EXPECT_FALSE(canvas.PushCanvasTool(0));
    EXPECT_EQ(arrow->GetActivationCount(), 1);
    EXPECT_TRUE(canvas.SelectArrowNodeTool());
    EXPECT_EQ(canvas.GetToolStack().Ids(), (std::vector<int>{0, 1}));
    canvas.RestoreBaseTool();
    EXPECT_EQ(canvas.GetToolStack().Ids(), (std::vector<int>{0}));
    EXPECT_EQ(canvas.GetCanvasTool(1)->GetActivationCount(), 0);
    EXPECT_EQ(canvas.GetCanvasTool(5), nullptr);
    EXPECT_EQ(canvas.GetCanvasTool(12), nullptr);
    EXPECT_EQ(canvas.GetCanvasTool(31), nullptr); // replace colour never goes on the stack
}

TEST_F(InputTest, LetterKeysChooseToolsExceptWhileATextToolIsCurrent)
{
    for (const auto& [letter, tool] : std::initializer_list<std::pair<char32_t, int>>{
             {U'a', 1}, {U'h', 8}, {U'p', 9}, {U't', 2}, {U'v', 0}, {U'z', 6}}) {
        document.tool_id = 0;
        canvas.SelectTool(0, true);
        canvas.OnCharInput(letter);
        EXPECT_EQ(canvas.GetCurrentToolId(), tool) << static_cast<char>(letter);
    }
    host.toolsSet.clear();
    canvas.OnCharInput(U'V'); // capitals are no shortcuts
    document.tool_id = 2;
    canvas.SelectTool(2, true);
    canvas.OnCharInput(U'v');
    EXPECT_TRUE(host.toolsSet.empty());
}

TEST_F(InputTest, GuidelinesArePulledFromTheRulersAndDroppedBackOnThem)
{
    // A pull of 2 pixels makes nothing.
    canvas.OnButtonDown(200, 19, 0);
    EXPECT_EQ(canvas.Drag().kind, DragPullHorizontalGuide);
    canvas.OnPointerMove(200, 21, 0);
    canvas.OnButtonUp(200, 21, 0);
    EXPECT_EQ(HorizontalGuides(), 0u);
    // A pull of 3 makes a horizontal guideline where it is released.
    canvas.OnButtonDown(200, 19, 0);
    canvas.OnPointerMove(200, 22, 0);
    canvas.OnPointerMove(200, 62 + 96, 0);
    canvas.OnButtonUp(200, 62 + 96, 0);
    ASSERT_EQ(HorizontalGuides(), 1u);
    EXPECT_DOUBLE_EQ(page->guidelines->Horizontal()[0]->y, 1.0);
    EXPECT_EQ(canvas.Drag().kind, DragNone);
    // Picked again in the left ruler by its y, and dropped on the top ruler: gone.
    canvas.OnButtonDown(10, 62 + 96 + 1, 0);
    EXPECT_EQ(canvas.Drag().kind, DragMoveHorizontalGuide);
    canvas.OnPointerMove(300, 10, 0);
    canvas.OnButtonUp(300, 10, 0);
    EXPECT_EQ(HorizontalGuides(), 0u);
}

TEST_F(InputTest, HiddenRulersTakeNoPress)
{
    canvas.SetRulersVisible(false, false);
    canvas.OnButtonDown(200, 10, 0);
    EXPECT_EQ(canvas.Drag().kind == DragPullHorizontalGuide, false);
    canvas.OnButtonUp(200, 10, 0);
}

TEST_F(InputTest, TheCutPreviewBlocksEditingKeysAndContextMenusAndEndsWithATool)
{
    CQN_VeskObject* rect = AddRect(1, 1, 2, 2, true);
    canvas.ShowCutPreview({rect}, {}, 0);
    EXPECT_TRUE(canvas.IsInCutPreview());
    EXPECT_TRUE(canvas.HandleKeyDown(kKeyDelete));
    EXPECT_EQ(page->GetRoot()->CountLeafChildren(), 1);
    EXPECT_FALSE(canvas.OnRightButtonUp(300, 300, 0));
    EXPECT_TRUE(host.commands.empty());
    canvas.SelectTool(0, true);
    EXPECT_FALSE(canvas.IsInCutPreview());
    EXPECT_EQ(host.previewClosings, 1);
}

TEST_F(InputTest, WheelScrollsButShiftIsSwallowedAndAltZooms)
{
    EXPECT_TRUE(canvas.OnWheelTurned(120, static_cast<unsigned>(KeyFlags::Shift)));
    EXPECT_EQ(host.wheelScrolls, 0);
    canvas.OnWheelTurned(120, static_cast<unsigned>(KeyFlags::Alt));
    canvas.OnWheelTurned(0, static_cast<unsigned>(KeyFlags::Alt)); // a delta of 0 zooms out
    EXPECT_EQ(host.zoomIns, 1);
    EXPECT_EQ(host.zoomOuts, 1);
    canvas.OnWheelTurned(-120, 0);
    EXPECT_EQ(host.wheelScrolls, -120);
}

TEST_F(InputTest, ADoubleClickBeyondTheMatsPixelSizeStillReachesTheTool)
{
    // Zoomed out, the mat is 288 pixels wide, and its far part lies further
    // into the window than that.
    CQN_VeskObject* rect = AddRect(10, 10, 1, 1, true);
    canvas.ZoomAt(0.25, 6, 6);
    canvas.SelectTool(ToInt(ToolId::ArrowNode), true);
    double x = 0, y = 0;
    canvas.MatToDevice(10.5, 10, x, y);
    ASSERT_GT(x, 12 * 96 * 0.25);
    ASSERT_LT(x, 800);
    ASSERT_LT(y, 600);
    const std::size_t before = rect->GetPathList().GetPath(0)->GetNodeCount();
    canvas.OnMouseDown(int(x), int(y), 1);
    canvas.OnMouseUp(int(x), int(y), 0);
    canvas.OnDoubleClick(int(x), int(y), 0);
    EXPECT_GT(rect->GetPathList().GetPath(0)->GetNodeCount(), before) << "a node on the top side";
}

} // namespace
