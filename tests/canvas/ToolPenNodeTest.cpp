// The pen and the node tool: a square drawn by clicks, a node inserted and
// dragged into a house, nudged, deleted and brought back, and the pen's
// short paths that must leave nothing behind.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ToolArrowNode.h"
#include "canvas/tools/ToolDraw.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoManager.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

using canvasfixtures::FakeToolHost;

namespace {

/// The anchors of the page's only shape, inches, the closing repeat left out.
std::vector<CQN_Point> Anchors(FakeToolHost& host, bool* closed = nullptr, std::size_t* segments = nullptr)
{
    std::vector<CQN_Point> points;
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    if (shapes.size() != 1 || shapes[0]->GetPathList().GetCount() != 1)
        return points;
    const CQN_VeskPath* path = shapes[0]->GetPathList().GetPath(0);
    std::size_t controls = 0;
    for (const CQN_VeskPathNode& node : path->Nodes()) {
        if (node.IsAnchor())
            points.emplace_back(node.x / 96.0, node.y / 96.0);
        else
            ++controls;
    }
    if (closed != nullptr)
        *closed = path->closed;
    if (path->closed && points.size() > 1)
        points.pop_back();
    if (segments != nullptr)
        *segments = controls;
    return points;
}

void Click(FakeToolHost& host, double x, double y, unsigned keys = 0)
{
    host.Move(x, y, keys);
    host.Press(x, y, keys);
    host.Release(x, y, keys);
}

void ExpectPoints(const std::vector<CQN_Point>& actual, const std::vector<CQN_Point>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
    }
}

} // namespace

TEST(ToolPenNode, PenSquareThenNodeToolHouseNudgeDeleteAndUndo)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}})
        Click(host, p.x, p.y);
    bool closed = false;
    std::size_t controls = 99;
    ExpectPoints(Anchors(host, &closed, &controls), {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    EXPECT_TRUE(closed);
    EXPECT_EQ(controls, 0u) << "four straight sides";
    EXPECT_EQ(host.GetDocument()->penObject, nullptr) << "closing ends the path";

    host.SetCurrentTool(ToolId::ArrowNode);
    ASSERT_EQ(host.GetSelection()->Count(), 1u);
    host.Current()->OnDoubleClick(host.ToCanvas(2, 1), 0);
    host.Release(2, 1);
    ExpectPoints(Anchors(host), {{1, 1}, {2, 1}, {3, 1}, {3, 3}, {1, 3}});

    host.DragMat(2, 1, 2, 0.5);
    ExpectPoints(Anchors(host), {{1, 1}, {2, 0.5}, {3, 1}, {3, 3}, {1, 3}});

    host.keys = ToolKeyShift;
    ASSERT_TRUE(host.Current()->OnArrowRight());
    host.keys = 0;
    ExpectPoints(Anchors(host), {{1, 1}, {2.1, 0.5}, {3, 1}, {3, 3}, {1, 3}});
    EXPECT_FALSE(host.Drag().active) << "a nudge holds no drag";

    ASSERT_TRUE(host.Current()->OnDelete());
    ExpectPoints(Anchors(host), {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    EXPECT_EQ(host.UndoNames().front(), "Delete nodes");
    ASSERT_TRUE(host.Undo());
    ExpectPoints(Anchors(host), {{1, 1}, {2.1, 0.5}, {3, 1}, {3, 3}, {1, 3}});
}

TEST(ToolPenNode, ANudgeWithoutSelectedNodesMakesNoStep)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}, {1, 1}})
        Click(host, p.x, p.y);
    const std::size_t steps = host.UndoNames().size();
    host.SetCurrentTool(ToolId::ArrowNode);
    host.GetSelection()->GetNodeSelection().Clear();
    ASSERT_TRUE(host.Current()->OnArrowLeft());
    EXPECT_EQ(host.UndoNames().size(), steps);
    EXPECT_FALSE(host.Drag().active);
}

// A path of one anchor leaves nothing, not even a step: the next undo takes
// back the last click of the path drawn before it. Under Edit > Undo the
// one-anchor path is that undo's step, so the path before stays whole.
TEST(ToolPenNode, APathOfOneAnchorLeavesNeitherShapeNorStep)
{
    enum class End { Esc, Delete, Undo };
    const struct
    {
        const char* name;
        bool dragOut; ///< the anchor placed by a drag that pulls out handles
        End end;
        std::vector<CQN_Point> afterUndo;
    } cases[] = {
        {"click, Esc", false, End::Esc, {{1, 1}, {3, 1}}},
        {"drag, Delete", true, End::Delete, {{1, 1}, {3, 1}}},
        {"click, Edit > Undo", false, End::Undo, {{1, 1}, {3, 1}, {3, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolHost host;
        host.SetCurrentTool(ToolId::DrawBezier);
        for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}})
            Click(host, p.x, p.y);
        ASSERT_TRUE(host.Current()->OnEnter());
        const std::vector<std::string> before = host.UndoNames();
        ASSERT_EQ(before.size(), 3u);

        if (c.dragOut)
            host.DragMat(5, 5, 5.5, 5);
        else
            Click(host, 5, 5);
        ASSERT_NE(host.GetDocument()->penObject, nullptr);
        if (c.end == End::Esc) {
            ASSERT_TRUE(host.Current()->Cancel());
        } else if (c.end == End::Delete) {
            ASSERT_TRUE(host.Current()->OnDelete());
        }
        if (c.end != End::Undo) {
            EXPECT_EQ(canvasfixtures::ShapesOnPage(host).size(), 1u);
            EXPECT_EQ(host.GetDocument()->penObject, nullptr);
            EXPECT_EQ(host.UndoNames(), before);
            EXPECT_FALSE(host.GetDocument()->GetUndoManager().CanRedo());
        }
        (void)host.Undo(); // under Edit > Undo its step finds no shape to take back
        EXPECT_EQ(host.GetDocument()->penObject, nullptr);
        ExpectPoints(Anchors(host), c.afterUndo);
        if (c.end != End::Undo) {
            ASSERT_TRUE(host.Redo());
            ExpectPoints(Anchors(host), {{1, 1}, {3, 1}, {3, 3}});
        }
    }
}

// Each placing click is one step: undone, the path loses the node that
// click placed, and no node where the pointer was.
TEST(ToolPenNode, EachUndoOfAPenPathTakesBackTheNodeItsClickPlaced)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}, {1, 3}})
        Click(host, p.x, p.y);
    ASSERT_TRUE(host.Current()->OnEnter());
    ASSERT_EQ(host.UndoNames().size(), 4u);
    ExpectPoints(Anchors(host), {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    ASSERT_TRUE(host.Undo());
    ExpectPoints(Anchors(host), {{1, 1}, {3, 1}, {3, 3}});
    ASSERT_TRUE(host.Undo());
    ExpectPoints(Anchors(host), {{1, 1}, {3, 1}});
    ASSERT_TRUE(host.Redo());
    ExpectPoints(Anchors(host), {{1, 1}, {3, 1}, {3, 3}});
    ASSERT_TRUE(host.Redo());
    ExpectPoints(Anchors(host), {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    // Undone while the path is still drawn: drawing ends, the last click goes.
    host.SetCurrentTool(ToolId::DrawBezier);
    Click(host, 5, 5);
    Click(host, 6, 5);
    ASSERT_TRUE(host.Undo());
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), 2u);
    std::size_t anchors = 0;
    for (const CQN_VeskPathNode& node : shapes[1]->GetPathList().GetPath(0)->Nodes())
        anchors += node.IsAnchor() ? 1 : 0;
    EXPECT_EQ(anchors, 1u) << "only (5, 5) stays";
    EXPECT_EQ(host.GetDocument()->penObject, nullptr);
}

TEST(ToolPenNode, DraggingAPlacedNodePullsOutSymmetricHandles)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    Click(host, 1, 1);
    host.Move(3, 1);
    host.Press(3, 1);
    host.Move(3.5, 1);
    host.Move(4, 1);
    host.Release(4, 1);
    host.Current()->OnEnter();
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), 1u);
    const CQN_VeskPath* path = shapes[0]->GetPathList().GetPath(0);
    // The anchor at (3, 1): its outgoing handle went to the pointer, the
    // incoming one lies mirrored the same distance before it.
    const CQN_VeskPathNode* anchor = nullptr;
    for (const CQN_VeskPathNode& node : path->Nodes())
        if (node.IsAnchor() && node.x == 288)
            anchor = &node;
    ASSERT_NE(anchor, nullptr);
    ASSERT_NE(anchor->Prev(), nullptr);
    EXPECT_NEAR(anchor->Prev()->x, 2 * 96, 1e-9);
    EXPECT_NEAR(anchor->Prev()->y, 96, 1e-9);
    EXPECT_FALSE(path->closed) << "Enter alone leaves the path open";
}

/// A triangle drawn with the pen, then the node tool taken up.
CQN_VeskToolUI_ArrowNode* TriangleUnderTheNodeTool(FakeToolHost& host)
{
    host.SetCurrentTool(ToolId::DrawBezier);
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}, {1, 1}})
        Click(host, p.x, p.y);
    host.SetCurrentTool(ToolId::ArrowNode);
    return static_cast<CQN_VeskToolUI_ArrowNode*>(host.Current());
}

TEST(ToolPenNode, NodePickToleranceFollowsTheZoom)
{
    FakeToolHost host;
    CQN_VeskToolUI_ArrowNode* node = TriangleUnderTheNodeTool(host);
    EXPECT_NE(node->FindNearest(3, 1 + 3 / 96.0).node, nullptr) << "zoom 1: within 4 units";
    host.GetDocument()->zoom = 2;
    EXPECT_NE(node->FindNearest(3, 1 + 1.5 / 96.0).node, nullptr);
    EXPECT_EQ(node->FindNearest(3, 1 + 2 / 96.0).node, nullptr);
}

TEST(ToolPenNode, WithNothingSelectedTheShapeWithinSevenUnitsIsSearched)
{
    FakeToolHost host;
    CQN_VeskToolUI_ArrowNode* node = TriangleUnderTheNodeTool(host);
    host.GetSelection()->Clear();
    // 2 units left of and above the corner: outside the shape's box, 2.8
    // units from its node.
    const auto pick = node->FindNearest(1 - 2 / 96.0, 1 - 2 / 96.0);
    ASSERT_NE(pick.node, nullptr);
    EXPECT_DOUBLE_EQ(pick.node->x, 96);
    EXPECT_DOUBLE_EQ(pick.node->y, 96);
    EXPECT_EQ(node->FindNearest(1 - 8 / 96.0, 1).object, nullptr) << "8 units away nothing is searched";
}

TEST(ToolPenNode, DraggingAStraightSegmentMovesBothItsEnds)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}})
        Click(host, p.x, p.y);
    host.SetCurrentTool(ToolId::ArrowNode);
    host.DragMat(2, 1, 2, 0.5);
    ExpectPoints(Anchors(host), {{1, 0.5}, {3, 0.5}, {3, 3}, {1, 3}});
    EXPECT_EQ(host.UndoNames().front(), "Move segment");
}

TEST(ToolPenNode, AClosedPathsStartAndItsRepeatedEndAreOneNode)
{
    // A 2 x 2 inch square from (1, 1); its outline ends where it starts.
    const auto square = [](FakeToolHost& host) {
        host.SetCurrentTool(ToolId::ShapeRect);
        host.DragMat(1, 1, 3, 3);
        host.SetCurrentTool(ToolId::ArrowNode);
    };
    const auto endsMeet = [](FakeToolHost& host) {
        const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
        const CQN_VeskPath* path = shapes.at(0)->GetPathList().GetPath(0);
        const CQN_VeskPathNode* first = path->GetNode(0);
        const CQN_VeskPathNode* last = path->GetNode(path->GetNodeCount() - 1);
        return first->x == last->x && first->y == last->y;
    };
    {
        // A band round one corner and Delete take that corner only.
        FakeToolHost host;
        square(host);
        host.DragMat(0.5, 0.5, 1.5, 1.5);
        ASSERT_TRUE(host.Current()->OnDelete());
        bool closed = false;
        ExpectPoints(Anchors(host, &closed), {{3, 1}, {3, 3}, {1, 3}});
        EXPECT_TRUE(closed);
        EXPECT_TRUE(endsMeet(host));
    }
    {
        // The top side by a band, its left corner then taken out with Shift:
        // dragging the right corner leaves the left one where it is.
        FakeToolHost host;
        square(host);
        host.DragMat(0.5, 0.5, 3.5, 1.5);
        host.Press(1, 1, ToolKeyShift);
        host.Release(1, 1, ToolKeyShift);
        host.DragMat(3, 1, 3.5, 1);
        ExpectPoints(Anchors(host), {{1, 1}, {3.5, 1}, {3, 3}, {1, 3}});
        EXPECT_TRUE(endsMeet(host)) << "the outline still ends where it starts";
    }
}

TEST(ToolPenNode, EscDuringANodeDragKeepsTheMoveAsAStepAndATinyBandPicksTheObject)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeRect);
    host.DragMat(1, 1, 3, 3);
    host.SetCurrentTool(ToolId::ArrowNode);
    host.Move(3, 1);
    host.Press(3, 1);
    host.Move(3.5, 1);
    ASSERT_TRUE(host.Current()->Cancel());
    host.Release(3.5, 1);
    ExpectPoints(Anchors(host), {{1, 1}, {3.5, 1}, {3, 3}, {1, 3}});
    ASSERT_FALSE(host.UndoNames().empty());
    EXPECT_EQ(host.UndoNames().front(), "Move nodes");

    // A press and release off every node, inside the shape, is a band smaller
    // than 0.01 inch: the shape under it becomes the only selected object.
    host.GetPage()->GetSelection().Clear();
    host.Move(2, 2);
    host.Press(2, 2);
    host.Release(2, 2);
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(host.GetPage()->GetSelection().Count(), 1u);
    EXPECT_TRUE(host.GetPage()->GetSelection().Contains(shapes[0]));
}

// A click off every node and segment picks the object whose box lies
// within 3 units of it, and nothing farther.
TEST(ToolPenNode, ATinyBandPicksAnObjectWithinThreeUnitsOfItsBox)
{
    for (const auto& [units, picked] :
         std::initializer_list<std::pair<double, bool>>{{2.5, true}, {3.5, false}}) {
        FakeToolHost host;
        host.SetCurrentTool(ToolId::ShapeRect);
        host.DragMat(1, 1, 3, 3);
        host.SetCurrentTool(ToolId::ArrowNode);
        const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
        ASSERT_EQ(shapes.size(), 1u);
        host.GetPage()->GetSelection().Clear();
        // Above the middle of the top side, clear of its segment's 2 units.
        const double y = (shapes[0]->GetVisualBounds().y0 - units) / 96.0;
        host.Move(2, y);
        host.Press(2, y);
        host.Release(2, y);
        EXPECT_EQ(host.GetPage()->GetSelection().Contains(shapes[0]), picked) << units << " units off";
    }
}

TEST(ToolPenNode, ANodeMovedUnderCtrlTakesItsOutgoingHandleAlong)
{
    // While a path is drawn, Ctrl calls up the node tool; the last placed
    // anchor is dragged half an inch down and the pen goes on to (3, 1).
    // The next segment leaves the anchor where it now lies: its first
    // handle moved with the anchor, so a clicked anchor gives a straight
    // line and a dragged one keeps its handle half an inch right of it.
    struct Node
    {
        double x, y;
        bool control;
    };
    const struct
    {
        const char* name;
        bool dragOut; ///< the anchor at (2, 1) placed by a drag to (2.5, 1)
        std::vector<Node> nodes;
    } cases[] = {
        {"clicked", false, {{1, 1, false}, {2, 1.5, false}, {3, 1, false}}},
        {"dragged",
         true,
         {{1, 1, false},
          {1, 1, true},
          {1.5, 1.5, true},
          {2, 1.5, false},
          {2.5, 1.5, true},
          {3, 1, true},
          {3, 1, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolHost host;
        host.SetCurrentTool(ToolId::DrawBezier);
        Click(host, 1, 1);
        if (c.dragOut)
            host.DragMat(2, 1, 2.5, 1);
        else
            Click(host, 2, 1);
        host.PushTool(ToolId::ArrowNode); // what Ctrl does over the pen
        ASSERT_EQ(host.ToolStackSize(), 2);
        host.DragMat(2, 1, 2, 1.5);
        ASSERT_EQ(host.ToolStackSize(), 1) << "the release pops the node tool";
        Click(host, 3, 1);
        ASSERT_TRUE(host.Current()->OnEnter());
        const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
        ASSERT_EQ(shapes.size(), 1u);
        const CQN_VeskPath* path = shapes[0]->GetPathList().GetPath(0);
        ASSERT_EQ(path->GetNodeCount(), c.nodes.size());
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            const CQN_VeskPathNode* node = path->GetNode(i);
            EXPECT_EQ(node->IsControl(), c.nodes[i].control) << i;
            EXPECT_NEAR(node->x / 96, c.nodes[i].x, 1e-9) << i;
            EXPECT_NEAR(node->y / 96, c.nodes[i].y, 1e-9) << i;
        }
    }
}

// A shape of two open paths: a curve (1, 1)-(2, 1) above a line
// (1, 3)-(2, 3). The pen takes over the line's end, places (3, 3), Ctrl
// calls up the node tool and lets it go again, and the pen places (4, 3).
// The line goes on through (3, 3) to (4, 3); the curve above is left as it
// was: coming back from the node tool, the pen rebuilds the segment that
// follows the pointer on the path it was drawing, not on the shape's first.
TEST(ToolPenNode, CtrlWhileContinuingASecondPathKeepsToThatPath)
{
    FakeToolHost host;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    auto curve = std::make_unique<CQN_VeskPath>();
    curve->MoveTo(96, 96);
    curve->CurveTo(120, 60, 168, 60, 192, 96);
    auto line = std::make_unique<CQN_VeskPath>();
    line->MoveTo(96, 288);
    line->LineTo(192, 288);
    shape->GetPathList().AddPath(std::move(curve));
    shape->GetPathList().AddPath(std::move(line));
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    CQN_VeskObject* added = shape.get();
    host.GetPage()->AddObject(std::move(shape));

    host.SetCurrentTool(ToolId::DrawBezier);
    Click(host, 2, 3); // takes over the line's end
    ASSERT_EQ(host.GetDocument()->penObject, added);
    Click(host, 3, 3);
    ASSERT_TRUE(host.PushTool(ToolId::ArrowNode)); // what Ctrl does over the pen
    host.PopTemporaryTools();                      // Ctrl let go
    Click(host, 4, 3);
    ASSERT_TRUE(host.Current()->OnEnter());

    const CQN_VeskPathList& list = added->GetPathList();
    ASSERT_EQ(list.GetCount(), 2u);
    std::vector<CQN_Point> top, bottom;
    for (const CQN_VeskPathNode& node : list.GetPath(0)->Nodes())
        top.emplace_back(node.x / 96, node.y / 96);
    for (const CQN_VeskPathNode& node : list.GetPath(1)->Nodes())
        if (node.IsAnchor())
            bottom.emplace_back(node.x / 96, node.y / 96);
    ExpectPoints(top, {{1, 1}, {1.25, 0.625}, {1.75, 0.625}, {2, 1}});
    ExpectPoints(bottom, {{1, 3}, {2, 3}, {3, 3}, {4, 3}});
}

// The node tool reaches the nodes of a shape inside a group: a press on the
// corner of a grouped square drags it, and Select All then Delete takes the
// square and the emptied group as one "Delete nodes" step.
TEST(ToolPenNode, TheNodesOfAShapeInsideAGroupCanBeDraggedAndDeleted)
{
    auto addGroupedSquare = [](FakeToolHost& host) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        auto square = std::make_unique<CQN_VeskObjectShape>();
        square->GetPathList().AddRect(96, 96, 288, 288); // (1, 1)-(3, 3)
        square->GetPathList().RecomputeBounds();
        square->UpdateVisualBounds();
        ASSERT_TRUE(group->AddChild(std::move(square)));
        group->RecomputeBoundsRecursive(false);
        ASSERT_TRUE(host.GetPage()->AddObject(std::move(group)));
    };
    {
        FakeToolHost host;
        addGroupedSquare(host);
        host.SetCurrentTool(ToolId::ArrowNode);
        Click(host, 2, 2.5); // inside, away from the outline: picks the object
        host.DragMat(1, 1, 0.5, 0.5);
        ExpectPoints(Anchors(host), {{0.5, 0.5}, {3, 1}, {3, 3}, {1, 3}});
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Move nodes"});
        // The group's box follows its member.
        const CQN_VeskBounds box = host.GetPage()->GetRoot()->Children().front()->GetBounds();
        EXPECT_NEAR(box.x0, 48, 0.5);
        EXPECT_NEAR(box.y0, 48, 0.5);
    }
    {
        FakeToolHost host;
        addGroupedSquare(host);
        host.SetCurrentTool(ToolId::ArrowNode);
        host.Current()->SelectAll();
        EXPECT_EQ(host.GetSelection()->GetNodeSelection().Count(), 4u);
        ASSERT_TRUE(host.Current()->OnDelete());
        EXPECT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 0u);
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Delete nodes"});
    }
}

// Every imported design lies in a layer of its own, its shapes often in a
// group within it. Select All with the node tool takes the nodes of the
// shapes in the layer, as it does for a shape drawn on the page: a square
// (1, 1)-(3, 3) grouped in the layer and a square (4, 1)-(5, 2) beside the
// group give eight corners; a locked square in the layer gives none. Delete
// then removes the two squares as one "Delete nodes" step; the locked one
// keeps the layer.
TEST(ToolPenNode, SelectAllTakesTheNodesOfTheShapesInALayer)
{
    auto square = [](double x0, double y0, double x1, double y1) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->GetPathList().AddRect(x0 * 96, y0 * 96, x1 * 96, y1 * 96);
        shape->GetPathList().RecomputeBounds();
        shape->UpdateVisualBounds();
        return shape;
    };
    FakeToolHost host;
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    ASSERT_TRUE(group->AddChild(square(1, 1, 3, 3)));
    group->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(layer->AddChild(std::move(group)));
    ASSERT_TRUE(layer->AddChild(square(4, 1, 5, 2)));
    auto locked = square(1, 4, 2, 5);
    locked->SetLocked(true);
    ASSERT_TRUE(layer->AddChild(std::move(locked)));
    layer->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(layer)));
    host.SetCurrentTool(ToolId::ArrowNode);
    host.Current()->SelectAll();
    EXPECT_EQ(host.GetSelection()->GetNodeSelection().Count(), 8u);
    ASSERT_TRUE(host.Current()->OnDelete());
    ExpectPoints(Anchors(host), {{1, 4}, {2, 4}, {2, 5}, {1, 5}});
    // The emptied group goes; the layer stays with the locked square alone.
    ASSERT_EQ(host.GetPage()->GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(host.GetPage()->GetRoot()->Children().front()->GetChildCount(), 1u);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Delete nodes"});
}
// Ctrl calls up the node tool while the pointer rests at (2, 2); the node at
// (3, 1) is dragged to (3.5, 0.5) and the pen goes on to (1, 3). Undo takes
// the steps back one by one, and no step brings a node where the pointer was.
TEST(ToolPenNode, ANodeDragMadeWhileDrawingUndoesAsItsOwnStep)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 1}, {3, 1}, {3, 3}})
        Click(host, p.x, p.y);
    host.Move(2, 2);
    host.PushTool(ToolId::ArrowNode);
    host.DragMat(3, 1, 3.5, 0.5);
    Click(host, 1, 3);
    ASSERT_TRUE(host.Current()->OnEnter());
    ASSERT_EQ(host.UndoNames(),
              (std::vector<std::string>{"Draw path", "Move nodes", "Draw path", "Draw path", "Draw path"}));
    const std::vector<std::vector<CQN_Point>> states = {{{1, 1}},
                                                        {{1, 1}, {3, 1}},
                                                        {{1, 1}, {3, 1}, {3, 3}},
                                                        {{1, 1}, {3.5, 0.5}, {3, 3}},
                                                        {{1, 1}, {3.5, 0.5}, {3, 3}, {1, 3}}};
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        SCOPED_TRACE("undo to " + std::to_string(i));
        ASSERT_TRUE(host.Undo());
        ExpectPoints(Anchors(host), states[i]);
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE("redo to " + std::to_string(i));
        ASSERT_TRUE(host.Redo());
        ExpectPoints(Anchors(host), states[i]);
    }
}

// Ctrl pressed over the pen whose release never comes (a window took the
// keys) leaves the pen paused; once another tool is chosen and the pen again,
// a new path ends where its last click was, and a one-click path leaves
// nothing.
TEST(ToolPenNode, APausedPenLeftForAnotherToolKeepsNoRubberBandInItsNextPaths)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::DrawBezier);
    Click(host, 1, 1);
    Click(host, 2, 1);
    ASSERT_TRUE(host.PushTool(ToolId::ArrowNode)); // Ctrl, never let go
    host.SetCurrentTool(ToolId::ArrowNode);
    host.SetCurrentTool(ToolId::DrawBezier);
    const std::size_t before = canvasfixtures::ShapesOnPage(host).size();
    for (const CQN_Point& p : std::vector<CQN_Point>{{1, 4}, {3, 4}, {3, 6}})
        Click(host, p.x, p.y);
    host.Move(5, 7);
    ASSERT_TRUE(host.Current()->OnEnter());
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), before + 1);
    std::vector<CQN_Point> anchors;
    for (const CQN_VeskPathNode& node : shapes.back()->GetPathList().GetPath(0)->Nodes())
        if (node.IsAnchor())
            anchors.emplace_back(node.x / 96, node.y / 96);
    ExpectPoints(anchors, {{1, 4}, {3, 4}, {3, 6}});

    Click(host, 8, 8);
    host.Move(9, 9);
    ASSERT_TRUE(host.Current()->OnEnter());
    EXPECT_EQ(canvasfixtures::ShapesOnPage(host).size(), before + 1);
}
