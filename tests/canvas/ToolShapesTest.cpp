// The shape tools: the arrow's and the star's corners, option changes that
// rebuild the kept shape, clicks, and shapes that must never be added.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ToolShapes.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"

#include <gtest/gtest.h>

#include <cmath>

using canvasfixtures::FakeToolHost;

namespace {

/// The anchors of the only path of the page's last object, inches, without
/// the repeated end of a closed path.
std::vector<CQN_Point> Corners(FakeToolHost& host)
{
    // The last object is taken as the shape just drawn. A page without shapes, or a shape without
    // paths, gives an empty list, so a test fails on its corner count instead of reading a path
    // that is not there.
    std::vector<CQN_Point> points;
    const std::vector<CQN_VeskObject*> leaves = canvasfixtures::ShapesOnPage(host);
    if (leaves.empty() || leaves.back()->GetPathList().IsEmpty())
        return points;
    const CQN_VeskPath* path = leaves.back()->GetPathList().GetPath(0);
    for (const CQN_VeskPathNode& node : path->Nodes())
        if (node.IsAnchor())
            points.emplace_back(node.x / 96.0, node.y / 96.0);
    // A closed path stores its start again as its last anchor, which would count one corner too
    // many: a five-point star would give 11 instead of 10. The size check keeps a lone anchor.
    if (path->closed && points.size() > 1)
        points.pop_back();
    return points;
}

std::size_t ObjectCount(FakeToolHost& host)
{
    return canvasfixtures::ShapesOnPage(host).size();
}

} // namespace

// The arrow's tip sits at the press point and the drag gives its size, 2 inches across and 4 long.
// The head spans x 2 to 4, centred on the tip, and ends 1.2 below it, 30% of the length; the shaft
// runs from 2.5 to 3.5, half the head's width, down to the y of the release. The corners are
// compared in path order, so another starting corner or direction fails too.
TEST(ToolShapes, ArrowCornersFollowTheDraggedRectangle)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeArrow);
    host.DragMat(3, 1, 5, 5);
    const std::vector<CQN_Point> expected{{3, 1},   {4, 2.2},   {3.5, 2.2}, {3.5, 5},
                                          {2.5, 5}, {2.5, 2.2}, {2, 2.2}};
    const std::vector<CQN_Point> corners = Corners(host);
    ASSERT_EQ(corners.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-9) << i;
    }
}

// The press point is the centre and the drag's length the outer radius, here 2. With a radius
// option of 0.5 the inner corners lie at 1. Outer and inner corners alternate, so five points give
// ten corners and eight give sixteen.
TEST(ToolShapes, StarCornersAndAPointCountChangeRebuildTheKeptStar)
{
    FakeToolHost host;
    GetAppOptions().shape_star_pts = 5;
    GetAppOptions().shape_star_radius = 0.5;
    host.SetCurrentTool(ToolId::ShapeStar);
    host.DragMat(6, 6, 8, 6);
    std::vector<CQN_Point> corners = Corners(host);
    ASSERT_EQ(corners.size(), 10u);
    for (std::size_t i = 0; i < corners.size(); ++i)
        EXPECT_NEAR(std::hypot(corners[i].x - 6, corners[i].y - 6), i % 2 == 0 ? 2.0 : 1.0, 1e-9) << i;
    EXPECT_NEAR(corners[0].x, 8, 1e-9) << "the first point looks at the pointer";

    // Cleared so that the modified flag checked below can only come from the rebuild, not from the
    // drag.
    host.GetDocument()->SetChanged(false);
    GetAppOptions().shape_star_pts = 8;
    host.Current()->OnOptionsChanged();
    EXPECT_EQ(Corners(host).size(), 16u);
    EXPECT_EQ(ObjectCount(host), 1u);
    EXPECT_TRUE(host.GetDocument()->IsModified()) << "a rebuilt shape is an unsaved change";

    // Another tool ends it: later changes concern new stars only.
    host.SetCurrentTool(ToolId::Arrow);
    host.SetCurrentTool(ToolId::ShapeStar);
    // A rebuild of the old star would leave six corners; sixteen shows that choosing the tool
    // again does not take the earlier shape back.
    GetAppOptions().shape_star_pts = 3;
    host.Current()->OnOptionsChanged();
    EXPECT_EQ(Corners(host).size(), 16u);
    // The options outlive the test, so the count goes back to 5 for the tests that follow.
    GetAppOptions().shape_star_pts = 5;
}

TEST(ToolShapes, ADeletedKeptShapeIsNotRebuilt)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapePolygon);
    host.DragMat(2, 2, 3, 2);
    ASSERT_EQ(ObjectCount(host), 1u);
    // Deleting goes through the tool, which must let go of the kept shape as well as take it off
    // the page. The null PendingShape below shows that the document holds no pointer through which
    // a later option change could rebuild a shape that is gone.
    ASSERT_TRUE(host.Current()->OnDelete());
    ASSERT_EQ(ObjectCount(host), 0u);
    GetAppOptions().shape_poly_corners = 7;
    host.Current()->OnOptionsChanged();
    EXPECT_EQ(ObjectCount(host), 0u);
    EXPECT_EQ(host.GetDocument()->PendingShape, nullptr);
    GetAppOptions().shape_poly_corners = 5;
}

TEST(ToolShapes, ClicksAddATinyShapeAtThePressPointOrNothing)
{
    struct Case
    {
        ToolId tool;
        std::size_t added;
    };
    for (const Case& c :
         {Case{ToolId::ShapeRect, 1}, Case{ToolId::ShapeCircle, 1}, Case{ToolId::ShapeTriangle, 1},
          Case{ToolId::ShapeArrow, 1}, Case{ToolId::ShapeStar, 0}, Case{ToolId::ShapePolygon, 0},
          Case{ToolId::ShapeRoundRect, 0}, Case{ToolId::ShapeSpiral, 0}}) {
        FakeToolHost host;
        host.SetCurrentTool(c.tool);
        host.Press(4, 5);
        host.Release(4, 5);
        ASSERT_EQ(ObjectCount(host), c.added) << ToInt(c.tool);
        if (c.added == 0)
            continue;
        CQN_VeskObject* shape = host.GetPage()->GetRoot()->GetChild(0);
        // The arrow is centred on the press point, so a width of 1 puts its left edge at 4 - 0.5 =
        // 3.5. The other three start at the point itself and are 0.01 wide.
        const double width = c.tool == ToolId::ShapeArrow ? 1.0 : 0.01;
        const double left = c.tool == ToolId::ShapeArrow ? 3.5 : 4.0;
        EXPECT_NEAR(shape->GetLeft(), left, 1e-6) << ToInt(c.tool);
        EXPECT_NEAR(shape->GetTop(), 5, 1e-6) << ToInt(c.tool);
        EXPECT_NEAR(shape->GetWidth(), width, 1e-6) << ToInt(c.tool);
    }
}

TEST(ToolShapes, AnOptionChangeKeepsTheSizeAClickGave)
{
    // The shape a click leaves is rebuilt at the click's size, whether the
    // option changes while the button is down or after the release.
    struct Case
    {
        ToolId tool;
        std::size_t added;
        double left, width;
    };
    CQN_VeskAppOptions& options = GetAppOptions();
    const CQN_VeskAppOptions saved = options;
    for (const bool duringPress : {false, true}) {
        for (const Case& c :
             {Case{ToolId::ShapeArrow, 1, 3.5, 1.0}, Case{ToolId::ShapeRect, 1, 4.0, 0.01},
              Case{ToolId::ShapeCircle, 1, 4.0, 0.01}, Case{ToolId::ShapeTriangle, 1, 4.0, 0.01},
              Case{ToolId::ShapeStar, 0, 0, 0}, Case{ToolId::ShapePolygon, 0, 0, 0},
              Case{ToolId::ShapeRoundRect, 0, 0, 0}, Case{ToolId::ShapeSpiral, 0, 0, 0}}) {
            FakeToolHost host;
            host.SetCurrentTool(c.tool);
            const auto change = [&](double tail) {
                options.ArrowTailWidthPercent = tail;
                options.shape_star_pts = 7;
                options.shape_poly_corners = 6;
                options.shape_rrect_radius = 0.1;
                options.SpiralTurns = 2;
                host.Current()->OnOptionsChanged();
            };
            host.Press(4, 5);
            if (duringPress)
                change(40);
            host.Release(4, 5);
            change(60);
            // The options go back before the first check: a failed ASSERT leaves the test at once
            // and would otherwise carry the changed values into other tests.
            options = saved;
            const std::string label = std::to_string(ToInt(c.tool)) + (duringPress ? " during" : " after");
            ASSERT_EQ(ObjectCount(host), c.added) << label;
            if (c.added == 0)
                continue;
            CQN_VeskObject* shape = canvasfixtures::ShapesOnPage(host).back();
            EXPECT_NEAR(shape->GetLeft(), c.left, 1e-6) << label;
            EXPECT_NEAR(shape->GetTop(), 5, 1e-6) << label;
            EXPECT_NEAR(shape->GetWidth(), c.width, 1e-6) << label;
            EXPECT_NEAR(shape->GetHeight(), c.width, 1e-6) << label;
        }
    }
}

TEST(ToolShapes, AStarWithoutPointsIsNotAdded)
{
    FakeToolHost host;
    GetAppOptions().shape_star_pts = 0;
    host.SetCurrentTool(ToolId::ShapeStar);
    host.DragMat(1, 1, 3, 3);
    EXPECT_EQ(ObjectCount(host), 0u);
    // A shape without an outline must leave no trace, neither an object nor an undo step that
    // would undo nothing.
    EXPECT_TRUE(host.UndoNames().empty());
    GetAppOptions().shape_star_pts = 5;
}

TEST(ToolShapes, AnOptionThatGivesNoOutlineLeavesTheKeptShapeAsItIs)
{
    // A polygon of one corner and a star of no points have no outline; the
    // kept shape keeps the corners it had (a five-point star has ten, a
    // pentagon five) instead of lying invisible on the page.
    CQN_VeskAppOptions& options = GetAppOptions();
    const CQN_VeskAppOptions saved = options;
    struct Case
    {
        ToolId tool;
        std::int32_t CQN_VeskAppOptions::*count;
        std::int32_t none;
        std::size_t corners;
    };
    for (const auto& [tool, count, none, corners] : std::initializer_list<Case>{
             {ToolId::ShapeStar, &CQN_VeskAppOptions::shape_star_pts, 0, 10u},
             {ToolId::ShapePolygon, &CQN_VeskAppOptions::shape_poly_corners, 1, 5u}}) {
        // Set anew in each round, since the star's round leaves its point count at 0.
        options.shape_star_pts = 5;
        options.shape_poly_corners = 5;
        FakeToolHost host;
        host.SetCurrentTool(tool);
        host.DragMat(2, 2, 4, 2);
        ASSERT_EQ(Corners(host).size(), corners) << ToInt(tool);
        const double width = canvasfixtures::ShapesOnPage(host).back()->GetWidth();
        options.*count = none;
        host.Current()->OnOptionsChanged();
        EXPECT_EQ(ObjectCount(host), 1u) << ToInt(tool);
        EXPECT_EQ(Corners(host).size(), corners) << ToInt(tool);
        EXPECT_DOUBLE_EQ(canvasfixtures::ShapesOnPage(host).back()->GetWidth(), width) << ToInt(tool);
    }
    options = saved;
}

TEST(ToolShapes, ShiftSquaresRectanglesAndEscAddsTheShapeAsItIs)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeCircle);
    // The dragged box is 3 by 1; Shift lifts the shorter side to the longer one, giving 3 by 3.
    host.DragMat(1, 1, 4, 2, ToolKeyShift);
    CQN_VeskObject* circle = host.GetPage()->GetRoot()->GetChild(0);
    EXPECT_NEAR(circle->GetWidth(), 3, 1e-6);
    EXPECT_NEAR(circle->GetHeight(), 3, 1e-6);

    host.SetCurrentTool(ToolId::ShapeRect);
    host.Press(5, 5);
    host.Move(6, 7);
    // Cancel comes in the middle of the drag and finishes the shape at the last move, (6, 7),
    // which makes it 1 by 2. The release still follows, as it would when the button is let go
    // after Esc.
    host.Current()->Cancel();
    host.Release(6, 7);
    CQN_VeskObject* rect = host.GetPage()->GetRoot()->GetChild(1);
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->GetWidth(), 1, 1e-6);
    EXPECT_NEAR(rect->GetHeight(), 2, 1e-6);
}

TEST(ToolShapes, SpiralWithEvenGrowthHasOneStepPerDegreeAndReachesTheRadius)
{
    SpiralShapeOptions options;
    options.turns = 2;
    const std::vector<CQN_Point> points = SpiralPoints({5, 5}, {7, 5}, options);
    // Two turns are 720 degrees, so 720 points. The result is in units of 1/96 inch: centre 480,
    // radius 192. Counted from 0, the last point is step 719 and lies at 192 x 719 / 720, about
    // 191.73, one step short of the full radius.
    ASSERT_EQ(points.size(), 720u);
    const CQN_Point& last = points.back();
    EXPECT_NEAR(std::hypot(last.x - 480, last.y - 480), 192.0 * 719 / 720, 1e-6);
    // A wider drag keeps the count.
    EXPECT_EQ(SpiralPoints({5, 5}, {9, 5}, options).size(), 720u);
}

// Each corner arc contributes two anchors, eight in all, starting where the top-left arc meets the
// top edge. The second box is 4 by 1, so the radius drops from 1 to 0.5. The two arcs on the left
// then meet at y 1.5, as do the two on the right, and each meeting point is one anchor, which
// leaves six.
TEST(ToolShapes, RoundedCornersKeepTheirRadiusUpToHalfTheSmallerSide)
{
    struct Case
    {
        double x1, y1;
        std::vector<CQN_Point> expected;
    };
    // A radius of 1 inch, dragged from (1, 1): corners stay circles of 1 inch,
    // or of half the smaller side when that is shorter.
    for (const auto& [x1, y1, expected] :
         std::initializer_list<Case>{{5, 5, {{2, 1}, {4, 1}, {5, 2}, {5, 4}, {4, 5}, {2, 5}, {1, 4}, {1, 2}}},
                                     {5, 2, {{1.5, 1}, {4.5, 1}, {5, 1.5}, {4.5, 2}, {1.5, 2}, {1, 1.5}}}}) {
        FakeToolHost host;
        GetAppOptions().shape_rrect_radius = 1;
        host.SetCurrentTool(ToolId::ShapeRoundRect);
        host.DragMat(1, 1, x1, y1);
        const std::vector<CQN_Point> corners = Corners(host);
        ASSERT_EQ(corners.size(), expected.size()) << x1 << " x " << y1;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(corners[i].x, expected[i].x, 1e-9) << y1 << ": " << i;
            EXPECT_NEAR(corners[i].y, expected[i].y, 1e-9) << y1 << ": " << i;
        }
    }
    GetAppOptions().shape_rrect_radius = 0.25;
}
