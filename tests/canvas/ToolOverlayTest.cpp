// What tools show over the page while they work, read from the canvas's
// surfaces: the eraser's swept area, a suspended pen path, the selection
// tool's hover highlight under its grips, the node tool's hovered node and
// the crop frame's handles.
#include "CanvasFixture.h"

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "ui/core/Keys.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

struct OverlayTest : CanvasFixture
{
    /// Window pixel of a mat point (inches).
    std::pair<int, int> At(double x, double y)
    {
        double px = 0, py = 0;
        canvas.MatToDevice(x, y, px, py);
        return {int(px), int(py)};
    }
    void Click(double x, double y)
    {
        const auto [px, py] = At(x, y);
        canvas.OnMouseMove(px, py, 0);
        canvas.OnMouseDown(px, py, 1);
        canvas.OnMouseUp(px, py, 0);
    }
    /// A curve from (2, 2) to (4, 4) inches under the node tool, its first
    /// anchor selected so that its handle shows.
    void PlaceCurveWithItsFirstAnchorSelected()
    {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        auto path = std::make_unique<CQN_VeskPath>();
        path->MoveTo(192, 192);
        path->CurveTo(288, 192, 384, 288, 384, 384);
        shape->GetPathList().AddPath(std::move(path));
        shape->GetPathList().RecomputeBounds();
        shape->UpdateVisualBounds();
        ASSERT_TRUE(page->AddObject(std::move(shape)));
        canvas.SelectTool(ToInt(ToolId::ArrowNode), true);
        Click(2, 2);
    }
    /// The pixels of a 9 x 9 square around a mat point where the page's
    /// picture differs from the bare mat.
    int DesignPixelsNear(double x, double y)
    {
        const auto [px, py] = At(x, y);
        int count = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                count += Pixel(canvas.GetDocumentSurface(), px + dx, py + dy) !=
                         Pixel(canvas.GetMatSurface(), px + dx, py + dy);
        return count;
    }
};

TEST_F(OverlayTest, TheEraserShowsTheBareMatWhereItSwept)
{
    auto square = std::make_unique<CQN_VeskObjectShape>();
    square->GetPathList().AddRect(96, 96, 4 * 96, 4 * 96);
    square->GetPathList().RecomputeBounds();
    square->UpdateVisualBounds();
    square->SetFillType(FillType::Color);
    square->SetFillColor(CQN_Color::FromRgb(0, 0, 0.8));
    (void)page->AddObject(std::move(square));
    GetAppOptions().EraseInverse = false;
    GetAppOptions().erase_thick = 0.5;
    canvas.SelectTool(ToInt(ToolId::Erase), true);

    const auto [ax, ay] = At(2, 2.5);
    const auto [bx, by] = At(3, 2.5);
    canvas.OnMouseMove(ax, ay, 0);
    canvas.OnMouseDown(ax, ay, 1);
    canvas.OnMouseMove(bx, by, 1);

    // Mid-stroke the swept pixels are the mat's own, the pixels beside the
    // stroke the square's.
    const auto [mx, my] = At(2.5, 2.5);
    EXPECT_EQ(Shown(mx, my), Pixel(canvas.GetMatSurface(), mx, my));
    const auto [cx, cy] = At(2.5, 3.3);
    EXPECT_EQ(Shown(cx, cy), Pixel(canvas.GetDocumentSurface(), cx, cy));
    EXPECT_NE(Shown(cx, cy), Pixel(canvas.GetMatSurface(), cx, cy));
    canvas.OnMouseUp(bx, by, 0);
}

TEST_F(OverlayTest, ASuspendedPenPathHidesItsFloatingSegment)
{
    canvas.SelectTool(ToInt(ToolId::DrawBezier), true);
    Click(1, 1);
    Click(3, 1);
    const auto [px, py] = At(3, 5);
    canvas.OnMouseMove(px, py, 0);
    ASSERT_GT(DesignPixelsNear(3, 3), 0) << "the rubber band runs from (3, 1) to (3, 5)";

    // Ctrl calls the node tool above the pen: the band stops and is not shown.
    constexpr unsigned ctrl = 8;
    canvas.OnMouseMove(px, py, ctrl);
    canvas.OnKeyPressed(kKeyControl, ctrl, false);
    EXPECT_EQ(DesignPixelsNear(3, 3), 0);
    EXPECT_GT(DesignPixelsNear(2, 1), 0) << "the placed segment stays";

    canvas.OnKeyReleased(kKeyControl, 0, false);
    canvas.OnMouseMove(px, py, 0);
    EXPECT_GT(DesignPixelsNear(3, 3), 0) << "back in the pen, the band shows again";
}

TEST_F(OverlayTest, TheHoverHighlightLiesUnderTheSelectionsGrips)
{
    GetAppOptions().grip_mode = GripMode::Advanced;
    document.tool_id = 0;
    canvas.SelectTool(0, true);
    AddRect(2, 2, 2, 1, true);
    const auto [x, y] = At(3, 2.5);
    canvas.OnMouseMove(x, y, 0); // over the rectangle: its outline turns blue
    const auto [gx, gy] = At(2, 2.5); // the left grip's square on that outline
    EXPECT_EQ(Shown(gx, gy), (std::array<int, 3>{255, 255, 255}));
    const auto [ox, oy] = At(2, 2.25); // the outline between the grips
    EXPECT_GT(Shown(ox, oy)[2], Shown(ox, oy)[0]) << "the hover highlight is blue";
}

// The node tool shows the selection's dashed frame with its node marks, on
// every repaint as after a node deletion. Along the top edge of the curve's
// bounds, away from the curve and its marks, lies only the frame.
TEST_F(OverlayTest, TheNodeToolShowsTheSelectionFrameOnEveryRepaint)
{
    PlaceCurveWithItsFirstAnchorSelected();
    ASSERT_EQ(page->GetSelection().Objects().size(), 1u);
    const auto frameShown = [&] {
        const auto [x0, y] = At(3.5, 2);
        int count = 0;
        for (int x = x0; x < x0 + 8; ++x)
            for (int dy = -1; dy <= 0; ++dy)
                count += Shown(x, y + dy) != Pixel(canvas.GetDocumentSurface(), x, y + dy);
        return count > 0;
    };
    canvas.Redraw(0u);
    EXPECT_TRUE(frameShown()) << "a redraw";
    canvas.RequestOverlayRepaint();
    EXPECT_TRUE(frameShown()) << "an overlay repaint";
    canvas.SelectTool(ToInt(ToolId::Hand), true);
    EXPECT_TRUE(frameShown()) << "another tool than the selection tool";
}

TEST_F(OverlayTest, TheNodeToolMarksTheNodesOfTheShapesInASelectedGroup)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto square = std::make_unique<CQN_VeskObjectShape>();
    square->GetPathList().AddRect(2 * 96, 2 * 96, 4 * 96, 4 * 96);
    square->GetPathList().RecomputeBounds();
    square->UpdateVisualBounds();
    ASSERT_TRUE(group->AddChild(std::move(square)));
    group->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(page->AddObject(std::move(group)));
    canvas.SelectTool(ToInt(ToolId::ArrowNode), true);
    Click(3, 3.5); // inside the square, away from its outline: the group
    ASSERT_EQ(page->GetSelection().Objects().size(), 1u);
    // A node mark covers the corner's neighbourhood; the design there is a
    // hairline only.
    const auto [cx, cy] = At(4, 4);
    EXPECT_NE(Shown(cx - 2, cy - 2), Pixel(canvas.GetDocumentSurface(), cx - 2, cy - 2));
    EXPECT_NE(Shown(cx + 2, cy + 2), Pixel(canvas.GetDocumentSurface(), cx + 2, cy + 2));
}

TEST_F(OverlayTest, TheCropHandleUnderThePointerIsBlueAndTheOthersGrey)
{
    canvas.SelectTool(ToInt(ToolId::Crop), true);
    const auto [ax, ay] = At(2, 2);
    const auto [bx, by] = At(4, 4);
    canvas.OnMouseMove(ax, ay, 0);
    canvas.OnMouseDown(ax, ay, 1);
    canvas.OnMouseMove(bx, by, 1);
    canvas.OnMouseUp(bx, by, 0);
    canvas.OnMouseMove(bx, by, 0); // over the bottom-right handle
    constexpr std::array<int, 3> blue{0, 0, 255}, grey{0x88, 0x88, 0x88};
    EXPECT_EQ(Shown(bx, by), blue);
    EXPECT_EQ(Shown(ax, ay), grey);
    const auto [mx, my] = At(3, 4); // the bottom edge's middle
    EXPECT_EQ(Shown(mx, my), grey);
}

} // namespace

// Shows a fault: the distort tool's grips follow the selection. With a
// rectangle selected, the four grips sit on its corners, and no grip is
// drawn at the mat's origin where the rectangle has no corner. The canvas
// also paints a second frame of its own from fields nothing fills in,
// which leaves a grey grip at the origin.
TEST_F(OverlayTest, DistortGripsSitOnTheSelectionCornersOnly)
{
    AddRect(2, 2, 2, 2, true);
    canvas.SelectTool(ToInt(ToolId::Distort), true);
    canvas.Redraw();
    const std::array<int, 3> grip{0x88, 0x88, 0x88};
    for (const auto& [x, y] : {std::pair{2.0, 2.0}, {4.0, 2.0}, {4.0, 4.0}, {2.0, 4.0}}) {
        const auto [px, py] = At(x, y);
        EXPECT_EQ(Shown(px, py), grip) << x << ", " << y;
    }
    const auto [ox, oy] = At(0, 0);
    EXPECT_NE(Shown(ox, oy), grip) << "no grip at the mat's origin";
}

// Shows a fault: the distort tool's grips follow the selection on every
// redraw. When the selection changes outside the canvas (the Layers panel,
// an Undo), the grips move to the new selection's corners and the corner
// grip drags. Today the frame keeps the corners of the former selection:
// the grips are drawn where no selected object is, and a press on the new
// selection's corner does not grab it.
TEST_F(OverlayTest, DistortGripsFollowASelectionChangedElsewhere)
{
    AddRect(2, 2, 2, 2, true);
    CQN_VeskObject* other = AddRect(6, 2, 1, 1);
    canvas.SelectTool(ToInt(ToolId::Distort), true);
    canvas.Redraw();

    // The Layers panel selects the other rectangle.
    page->GetSelection().Clear();
    page->GetSelection().Add(other);
    canvas.Redraw();

    const std::array<int, 3> grip{0x88, 0x88, 0x88};
    const auto [ox, oy] = At(4, 4);
    const auto [bx, by] = At(7, 3);
    EXPECT_NE(Shown(ox, oy), grip) << "no grip left on the former selection";
    EXPECT_EQ(Shown(bx, by), grip) << "a grip on the selected rectangle's corner";

    const auto [dx, dy] = At(8, 4);
    canvas.OnMouseMove(bx, by, 0);
    EXPECT_EQ(Shown(bx, by), (std::array<int, 3>{0, 0, 255})) << "the hovered grip is blue";
    canvas.OnMouseDown(bx, by, 1);
    canvas.OnMouseMove(dx, dy, 1);
    canvas.OnMouseUp(dx, dy, 0);
    ASSERT_EQ(page->GetSelection().Count(), 1u);
    EXPECT_NEAR(page->GetSelection().GetObject(0)->GetBounds().x1, 8 * 96, 1e-6);
}

// The node under the node tool's pointer is marked by its kind, at a fixed
// size on the screen: a control point by a circle of radius 5 pixels, an
// anchor by a square of 8 pixels centred on it; red when the node is
// selected, grey otherwise. At zoom 1 a unit is one pixel.
TEST_F(OverlayTest, TheHoveredNodeIsMarkedByItsKind)
{
    ASSERT_NO_FATAL_FAILURE(PlaceCurveWithItsFirstAnchorSelected());

    constexpr std::array<int, 3> grey{136, 136, 136}, red{255, 0, 0};
    struct Case
    {
        const char* node;
        int x, y;                   // units
        std::pair<int, int> inside; // offset in pixels inside the fill
        std::array<int, 3> fill;
        std::vector<std::pair<int, int>> painted, clear;
    };
    for (const Case& c : std::initializer_list<Case>{
             // The circle reaches 4 pixels straight out, not 4 pixels along
             // both axes (5.66 from the centre).
             {"control point",
              288,
              192,
              {2, 0},
              grey,
              {{4, 0}, {0, 4}, {-5, 0}},
              {{4, 4}, {-5, -5}, {4, -5}}},
             // The square runs from 4 pixels before the anchor to 4 after it,
             // its outline half a pixel further.
             {"anchor", 384, 384, {-2, -2}, grey, {{-5, -5}, {-5, 4}, {4, -5}}, {{5, 5}, {-7, -7}}},
             {"selected anchor", 192, 192, {-2, -2}, red, {{-5, -5}}, {{5, 5}}},
         }) {
        const int x = 62 + c.x, y = 62 + c.y;
        canvas.OnMouseMove(700, 550, 0);
        std::map<std::pair<int, int>, std::array<int, 3>> before;
        for (const auto& offsets : {c.painted, c.clear})
            for (const auto& [dx, dy] : offsets)
                before[{dx, dy}] = Shown(x + dx, y + dy);
        canvas.OnMouseMove(x, y, 0);
        EXPECT_EQ(Shown(x + c.inside.first, y + c.inside.second), c.fill) << c.node;
        for (const auto& [dx, dy] : c.painted)
            EXPECT_NE(Shown(x + dx, y + dy), (before[{dx, dy}]))
                << c.node << " painted at " << dx << ", " << dy;
        for (const auto& [dx, dy] : c.clear)
            EXPECT_EQ(Shown(x + dx, y + dy), (before[{dx, dy}]))
                << c.node << " clear at " << dx << ", " << dy;
    }
}

// The hovered node's marker keeps its size on the screen at every zoom: the
// anchor's 8-pixel square is centred on the node, its 1-pixel outline
// reaching half a pixel past it (pixels -5 to 4 either way); the control
// point's circle of radius 5 reaches 5.5 pixels out with its outline.
TEST_F(OverlayTest, TheHoveredNodesMarkerKeepsItsScreenSizeAtEveryZoom)
{
    ASSERT_NO_FATAL_FAILURE(PlaceCurveWithItsFirstAnchorSelected());

    using Offsets = std::vector<std::pair<int, int>>;
    struct Case
    {
        const char* node;
        int x, y; // units
        std::pair<int, int> inside;
        Offsets painted, clear;
    };
    // The handle line runs left from the control point and the curve comes
    // down into the anchor from above: neither side is looked at there.
    const std::initializer_list<Case> cases{
        {"anchor",
         384,
         384,
         {-2, 2},
         {{-5, -5}, {4, 4}, {-5, 4}, {4, -5}, {-5, 1}, {4, 1}, {2, 4}},
         {{5, 5}, {-6, -6}, {-6, 1}, {5, 1}, {2, 5}, {2, -6}}},
        {"control point",
         288,
         192,
         {2, 0},
         {{5, 0}, {0, 5}, {0, -6}, {3, 3}, {-4, -4}, {3, -5}},
         {{6, 0}, {0, 6}, {0, -7}, {4, 4}, {-5, -5}, {4, -5}}},
    };
    for (const double zoom : {1.0, 6.0, 10.0})
        for (const Case& c : cases) {
            canvas.SetZoom(zoom, c.x / 96.0, c.y / 96.0);
            double nx = 0, ny = 0;
            canvas.MatToDevice(c.x / 96.0, c.y / 96.0, nx, ny);
            ASSERT_EQ(nx, std::floor(nx)) << c.node << " at zoom " << zoom;
            ASSERT_EQ(ny, std::floor(ny)) << c.node << " at zoom " << zoom;
            const int x = int(nx), y = int(ny);
            canvas.OnMouseMove(x + 200, y + 200, 0);
            std::map<std::pair<int, int>, std::array<int, 3>> before;
            for (const Offsets* offsets : {&c.painted, &c.clear})
                for (const auto& [dx, dy] : *offsets)
                    before[{dx, dy}] = Shown(x + dx, y + dy);
            canvas.OnMouseMove(x, y, 0);
            EXPECT_EQ(Shown(x + c.inside.first, y + c.inside.second), (std::array<int, 3>{136, 136, 136}))
                << c.node << " at zoom " << zoom;
            for (const auto& [dx, dy] : c.painted)
                EXPECT_NE(Shown(x + dx, y + dy), (before[{dx, dy}]))
                    << c.node << " at zoom " << zoom << " painted at " << dx << ", " << dy;
            for (const auto& [dx, dy] : c.clear)
                EXPECT_EQ(Shown(x + dx, y + dy), (before[{dx, dy}]))
                    << c.node << " at zoom " << zoom << " clear at " << dx << ", " << dy;
        }
}
