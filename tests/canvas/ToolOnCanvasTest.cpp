// The tools on the real canvas: input through its handlers in window
// pixels, the drag feedback of the canvas, and the tools' overlays painted.
#include "canvas/ControlMatUI.h"
#include "canvas/FakeCanvasHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"
#include "ui/core/Keys.h"

#include <gtest/gtest.h>

namespace {

struct CanvasFixture : ::testing::Test
{
    CanvasFixture()
    {
        document.SetMatSize(12000, 12000);
        document.orientation = MatOrientation::Horizontal;
        document.AddNewPage();
        host.document = &document;
        host.canvas = &canvas;
        canvas.SetClientSize(900, 700, 1.0);
    }
    /// A press, two moves and a release from one mat point to another.
    void Drag(double x0, double y0, double x1, double y1, unsigned keys = 0)
    {
        double ax = 0, ay = 0, bx = 0, by = 0;
        canvas.MatToDevice(x0, y0, ax, ay);
        canvas.MatToDevice(x1, y1, bx, by);
        canvas.OnMouseMove(int(ax), int(ay), keys);
        canvas.OnMouseDown(int(ax), int(ay), keys | 1);
        canvas.OnMouseMove(int((ax + bx) / 2), int((ay + by) / 2), keys | 1);
        canvas.OnMouseMove(int(bx), int(by), keys | 1);
        canvas.OnMouseUp(int(bx), int(by), keys);
    }
    CQN_VeskDocument document;
    FakeCanvasHost host;
    CQN_VeskControlMat canvas{host};
};

TEST_F(CanvasFixture, RectangleDrawnThenMovedAndResizedThroughTheCanvas)
{
    canvas.SelectTool(ToInt(ToolId::ShapeRect), true);
    Drag(1, 1, 3, 2);
    CQN_VeskPage* page = document.GetCurrentPage();
    ASSERT_EQ(page->GetRoot()->GetChildCount(), 1u);
    CQN_VeskObject* rect = page->GetRoot()->GetChild(0);
    EXPECT_NEAR(rect->GetWidth(), 2, 0.02);

    canvas.SelectTool(ToInt(ToolId::Arrow), true);
    Drag(2, 1.5, 4, 2.5);
    EXPECT_NEAR(rect->GetLeft(), 3, 0.02);
    EXPECT_NEAR(rect->GetTop(), 2, 0.02);

    // The basic bottom-right grip, outside the corner (5, 3).
    Drag(5 + 8 / 96.0, 3 + 8 / 96.0, 6 + 8 / 96.0, 3.5 + 8 / 96.0);
    EXPECT_NEAR(rect->GetWidth(), 3, 0.03);
    EXPECT_NEAR(rect->GetHeight(), 1.5, 0.03);

    // The overlay of a rubber band paints without touching the design.
    double ax = 0, ay = 0;
    canvas.MatToDevice(8, 8, ax, ay);
    canvas.OnMouseDown(int(ax), int(ay), 1);
    canvas.OnMouseMove(int(ax) + 60, int(ay) + 40, 1);
    CQN_DrawingContext picture;
    ASSERT_TRUE(picture.CreateSurface(900, 700, DrawingSurfaceKind::Image));
    EXPECT_TRUE(canvas.RenderTo(picture, 900, 700, 1.0));
    canvas.OnMouseUp(int(ax) + 60, int(ay) + 40, 0);
    EXPECT_TRUE(rect->IsSelected() == false);
}

TEST_F(CanvasFixture, CtrlCallsTheNodeToolAboveThePenAndThePathGoesOnAfter)
{
    const auto click = [&](double x, double y) {
        double px = 0, py = 0;
        canvas.MatToDevice(x, y, px, py);
        canvas.OnMouseMove(int(px), int(py), 0);
        canvas.OnMouseDown(int(px), int(py), 1);
        canvas.OnMouseUp(int(px), int(py), 0);
    };
    canvas.SelectTool(ToInt(ToolId::DrawBezier), true);
    click(1, 1);
    click(3, 1);
    ASSERT_NE(document.penObject, nullptr);
    CQN_VeskObject* pen = document.penObject;

    // Ctrl held: the node tool edits the path in progress.
    double px = 0, py = 0;
    canvas.MatToDevice(3, 1, px, py);
    constexpr unsigned ctrl = 8;
    canvas.OnMouseMove(int(px), int(py), ctrl);
    canvas.OnKeyPressed(kKeyControl, ctrl, false);
    Drag(3, 1, 3, 0.5, ctrl);
    canvas.OnKeyReleased(kKeyControl, 0, false);

    // Back in the pen, the next click goes on with the same path.
    click(3, 3);
    canvas.OnKeyPressed(kKeyReturn, 0, false);
    ASSERT_EQ(document.GetCurrentPage()->GetRoot()->GetChildCount(), 1u);
    std::vector<CQN_Point> anchors;
    for (const CQN_VeskPathNode& node : pen->GetPathList().GetPath(0)->Nodes())
        if (node.IsAnchor())
            anchors.emplace_back(node.x / 96, node.y / 96);
    ASSERT_EQ(anchors.size(), 3u);
    EXPECT_NEAR(anchors[1].y, 0.5, 0.02) << "the node tool moved the second node";
    EXPECT_NEAR(anchors[2].x, 3, 0.02);
    EXPECT_NEAR(anchors[2].y, 3, 0.02);
}

TEST_F(CanvasFixture, ACtrlReleaseTheCanvasNeverSawEndsTheNodeToolAtTheNextPointerEvent)
{
    // Ctrl+S: the Ctrl press reaches the canvas, its release goes to the
    // window that handles the shortcut. The next press or move, which no
    // longer holds Ctrl, is the pen's again.
    const auto at = [&](double x, double y) {
        double px = 0, py = 0;
        canvas.MatToDevice(x, y, px, py);
        return std::pair{int(px), int(py)};
    };
    constexpr unsigned ctrl = 8;
    for (const bool press : {true, false}) {
        SCOPED_TRACE(press ? "press" : "move");
        const double row = press ? 1 : 4; // each case draws a path of its own
        canvas.SelectTool(ToInt(ToolId::DrawBezier), true);
        const auto [x0, y0] = at(1, row);
        canvas.OnMouseMove(x0, y0, 0);
        canvas.OnMouseDown(x0, y0, 1);
        canvas.OnMouseUp(x0, y0, 0);
        ASSERT_NE(document.penObject, nullptr);
        CQN_VeskObject* pen = document.penObject;
        canvas.OnMouseMove(x0, y0, ctrl);
        canvas.OnKeyPressed(kKeyControl, ctrl, false);
        ASSERT_EQ(canvas.GetToolStack().Size(), 2u);
        ASSERT_EQ(canvas.GetCurrentToolId(), ToInt(ToolId::ArrowNode));

        const auto [x1, y1] = at(3, row);
        canvas.OnMouseMove(x1, y1, press ? ctrl : 0);
        EXPECT_EQ(canvas.GetToolStack().Size(), press ? 2u : 1u) << "a move holding Ctrl keeps the node tool";
        canvas.OnMouseDown(x1, y1, 1);
        canvas.OnMouseUp(x1, y1, 0);
        EXPECT_EQ(canvas.GetToolStack().Size(), 1u);
        EXPECT_EQ(canvas.GetCurrentToolId(), ToInt(ToolId::DrawBezier));
        // The press placed the path's second anchor.
        std::vector<CQN_Point> anchors;
        for (const CQN_VeskPathNode& node : pen->GetPathList().GetPath(0)->Nodes())
            if (node.IsAnchor())
                anchors.emplace_back(node.x / 96, node.y / 96);
        ASSERT_GE(anchors.size(), 2u);
        EXPECT_NEAR(anchors[1].x, 3, 0.02);
        EXPECT_NEAR(anchors[1].y, row, 0.02);
        canvas.OnKeyPressed(kKeyEscape, 0, false);
    }
}

} // namespace
