// The tools that cut into shapes: crop, knife, stencil bridge and eraser,
// each on a filled square (1, 1)-(3, 3), each one undo step.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ObjectUtilsStencilBridge.h"
#include "canvas/tools/ToolCrop.h"
#include "canvas/tools/ToolFreehand.h"
#include "document/page/Page.h"
#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using canvasfixtures::FakeToolHost;

namespace {

/// A rectangle from (x0, y0) to (x1, y1) inches.
std::unique_ptr<CQN_VeskObjectShape> Rectangle(double x0, double y0, double x1, double y1)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->GetPathList().AddRect(x0 * 96, y0 * 96, x1 * 96, y1 * 96);
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    return shape;
}

/// The square (1, 1)-(3, 3) inches on the page.
void AddSquare(FakeToolHost& host)
{
    ASSERT_TRUE(host.GetPage()->AddObject(Rectangle(1, 1, 3, 3)));
}

struct Extent
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

/// The joint extent of every outline on the page, and of each outline alone.
std::vector<Extent> Extents(FakeToolHost& host, Extent& all)
{
    std::vector<Extent> each;
    for (CQN_VeskObject* shape : canvasfixtures::ShapesOnPage(host))
        for (std::size_t i = 0; i < shape->GetPathList().GetCount(); ++i) {
            const CQN_VeskBounds b = shape->GetPathList().GetPath(i)->GetBounds();
            each.push_back({b.x0 / 96, b.y0 / 96, b.x1 / 96, b.y1 / 96});
            all.x0 = std::min(all.x0, each.back().x0);
            all.y0 = std::min(all.y0, each.back().y0);
            all.x1 = std::max(all.x1, each.back().x1);
            all.y1 = std::max(all.y1, each.back().y1);
        }
    std::sort(each.begin(), each.end(), [](const Extent& a, const Extent& b) { return a.x0 < b.x0; });
    return each;
}

void ExpectSquareBack(FakeToolHost& host)
{
    ASSERT_TRUE(host.Undo());
    Extent all;
    const std::vector<Extent> each = Extents(host, all);
    ASSERT_EQ(each.size(), 1u);
    EXPECT_NEAR(all.x0, 1, 1e-6);
    EXPECT_NEAR(all.x1, 3, 1e-6);
}

/// The gap between the left and the right piece of a split square.
double SplitGap(FakeToolHost& host)
{
    Extent all;
    const std::vector<Extent> each = Extents(host, all);
    if (each.size() != 2)
        return -1;
    return each[1].x0 - each[0].x1;
}

/// An eraser stroke of a 0.25 inch circle with "Inverse" on or off: pressed
/// at (x, y), moved `moves` times a tenth of an inch along (dx, dy) (each 1,
/// 0 or -1) and let go at (endX, endY).
void EraseStroke(FakeToolHost& host, bool inverse, double x, double y, int dx, int dy, int moves, double endX,
                 double endY)
{
    GetAppOptions().erase_thick = 0.25;
    GetAppOptions().erase_shape = 0;
    GetAppOptions().EraseInverse = inverse;
    host.SetCurrentTool(ToolId::Erase);
    host.Press(x, y);
    for (int i = 1; i <= moves; ++i)
        host.Move(dx == 0 ? x : x + dx * 0.1 * i, dy == 0 ? y : y + dy * 0.1 * i);
    host.Release(endX, endY);
    GetAppOptions().EraseInverse = false;
}

} // namespace

TEST(ToolCutting, CropFrameAndEnterLeaveTheCornerInside)
{
    FakeToolHost host;
    AddSquare(host);
    host.SetCurrentTool(ToolId::Crop);
    host.DragMat(0.5, 0.5, 2, 2);
    ASSERT_TRUE(host.Current()->OnEnter());
    Extent all;
    ASSERT_EQ(Extents(host, all).size(), 1u);
    EXPECT_NEAR(all.x0, 1, 0.01);
    EXPECT_NEAR(all.y0, 1, 0.01);
    EXPECT_NEAR(all.x1, 2, 0.01);
    EXPECT_NEAR(all.y1, 2, 0.01);
    EXPECT_EQ(host.UndoNames().front(), "Crop");
    ExpectSquareBack(host);
}

TEST(ToolCutting, CropFrameNeedsMoreThanFivePixelsAndEscDropsIt)
{
    FakeToolHost host;
    AddSquare(host);
    host.SetCurrentTool(ToolId::Crop);
    host.DragMat(0.5, 0.5, 0.5 + 4 / 96.0, 0.5 + 4 / 96.0);
    host.Current()->OnEnter();
    EXPECT_TRUE(host.UndoNames().empty());
    host.DragMat(0.5, 0.5, 2, 2);
    host.Current()->Cancel();
    host.Current()->OnEnter();
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST(ToolCutting, CropFrameAwayFromEveryObjectKeepsThePage)
{
    FakeToolHost host;
    AddSquare(host);
    host.SetCurrentTool(ToolId::Crop);
    host.DragMat(4, 4, 5, 5);
    ASSERT_TRUE(host.Current()->OnEnter());
    Extent all;
    ASSERT_EQ(Extents(host, all).size(), 1u);
    EXPECT_NEAR(all.x0, 1, 1e-6);
    EXPECT_NEAR(all.x1, 3, 1e-6);
    EXPECT_TRUE(host.UndoNames().empty());
}

TEST(ToolCutting, CropSelectionOnlyCutsTheSelectedObjectAlone)
{
    const bool saved = GetAppOptions().crop_selection;
    GetAppOptions().crop_selection = true;
    FakeToolHost host;
    AddSquare(host);
    auto second = Rectangle(1, 4, 3, 6);
    CQN_VeskObject* lower = second.get();
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(second)));
    host.SetCurrentTool(ToolId::Crop);

    // Nothing selected: nothing to cut, no step.
    host.GetPage()->GetSelection().Clear();
    host.DragMat(0.5, 0.5, 2, 5);
    ASSERT_TRUE(host.Current()->OnEnter());
    EXPECT_TRUE(host.UndoNames().empty());

    host.GetPage()->GetSelection().Add(lower);
    host.DragMat(0.5, 0.5, 2, 5);
    ASSERT_TRUE(host.Current()->OnEnter());
    GetAppOptions().crop_selection = saved;
    EXPECT_EQ(host.UndoNames().front(), "Crop");
    Extent all;
    const std::vector<Extent> each = Extents(host, all);
    ASSERT_EQ(each.size(), 2u);
    // The square on top is untouched, the lower one keeps (1, 4)-(2, 5).
    const Extent& top = each[0].y0 < each[1].y0 ? each[0] : each[1];
    const Extent& cut = each[0].y0 < each[1].y0 ? each[1] : each[0];
    EXPECT_NEAR(top.x0, 1, 1e-6);
    EXPECT_NEAR(top.x1, 3, 1e-6);
    EXPECT_NEAR(top.y1, 3, 1e-6);
    EXPECT_NEAR(cut.x0, 1, 0.01);
    EXPECT_NEAR(cut.x1, 2, 0.01);
    EXPECT_NEAR(cut.y0, 4, 0.01);
    EXPECT_NEAR(cut.y1, 5, 0.01);
}

TEST(ToolCutting, CropHandleDraggedPastTheOppositeEdgeLeavesThatEdgeInPlace)
{
    // The frame is (5, 1)-(6, 2); each handle is pressed on its point and
    // dragged past the opposite edge by way of a point between the two.
    struct Case
    {
        const char* handle;
        double fromX, fromY, toX, toY;
        CQN_VeskToolUI_Crop::Rect expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"right", 6, 1.5, 3, 1.5, {3, 1, 5, 2}},
             {"left", 5, 1.5, 8, 1.5, {6, 1, 8, 2}},
             {"top", 5.5, 1, 5.5, 4, {5, 2, 6, 4}},
             {"top-left", 5, 1, 8, 4, {6, 2, 8, 4}},
         }) {
        FakeToolHost host;
        host.SetCurrentTool(ToolId::Crop);
        host.DragMat(5, 1, 6, 2);
        host.DragMat(c.fromX, c.fromY, c.toX, c.toY);
        const auto* crop = dynamic_cast<const CQN_VeskToolUI_Crop*>(host.Current());
        ASSERT_NE(crop, nullptr);
        ASSERT_TRUE(crop->IsShown()) << c.handle;
        const CQN_VeskToolUI_Crop::Rect& r = crop->GetRect();
        EXPECT_NEAR(r.left, c.expected.left, 1e-9) << c.handle;
        EXPECT_NEAR(r.top, c.expected.top, 1e-9) << c.handle;
        EXPECT_NEAR(r.right, c.expected.right, 1e-9) << c.handle;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-9) << c.handle;
    }
}

TEST(ToolCutting, KnifeSplitsTheSquareAtTheLine)
{
    FakeToolHost host;
    AddSquare(host);
    host.SetCurrentTool(ToolId::Cut);
    host.DragMat(2, 0.5, 2, 3.5);
    EXPECT_NEAR(SplitGap(host), 0, 1e-6);
    EXPECT_EQ(host.UndoNames().front(), "Knife");
    ExpectSquareBack(host);
}

// Escape while the knife line is drawn finishes the line as the release
// would: the square is cut along it in one "Knife" step.
TEST(ToolCutting, KnifeEscapeCutsAsTheReleaseWould)
{
    FakeToolHost host;
    AddSquare(host);
    host.SetCurrentTool(ToolId::Cut);
    host.Press(2, 0.5);
    host.Move(2, 3.5);
    ASSERT_TRUE(host.Current()->Cancel());
    EXPECT_NEAR(SplitGap(host), 0, 1e-6) << "the square was not cut at x = 2 in";
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Knife"});
    ExpectSquareBack(host);
}

TEST(ToolCutting, KnifeOnEmptyMatMakesNoStep)
{
    FakeToolHost host;
    AddSquare(host);
    host.SetCurrentTool(ToolId::Cut);
    host.DragMat(5, 5, 6, 6);
    host.Press(4, 4);
    host.Release(4, 4);
    EXPECT_TRUE(host.UndoNames().empty());
}

// A stroke that only reaches the knife line with its end, drawn either way,
// is not cut: it stays in its layer and no step is made.
TEST(ToolCutting, KnifeLineReachedByAStrokeEndMakesNoStep)
{
    for (const bool towardsTheLine : {true, false}) {
        FakeToolHost host;
        auto stroke = std::make_unique<CQN_VeskObjectShape>();
        auto path = std::make_unique<CQN_VeskPath>();
        path->MoveTo(towardsTheLine ? 96 : 192, towardsTheLine ? 96 : 192);
        path->LineTo(towardsTheLine ? 192 : 96, towardsTheLine ? 192 : 96);
        stroke->GetPathList().AddPath(std::move(path));
        stroke->GetPathList().RecomputeBounds();
        stroke->UpdateVisualBounds();
        CQN_VeskObject* placed = stroke.get();
        ASSERT_TRUE(host.GetPage()->AddObject(std::move(stroke)));
        CQN_VeskObject* layer = placed->GetParent();
        host.SetCurrentTool(ToolId::Cut);
        host.DragMat(0, 2, 4, 2); // through the stroke's end at (2, 2)
        EXPECT_TRUE(host.UndoNames().empty()) << (towardsTheLine ? "drawn to the line" : "drawn from it");
        ASSERT_EQ(layer->GetChildCount(), 1u);
        EXPECT_EQ(layer->GetChild(0), placed);
    }
}

TEST(ToolCutting, StencilBridgeLeavesAGapOfTheBridgeWidth)
{
    FakeToolHost host;
    AddSquare(host);
    GetAppOptions().stencil_width = 0.1;
    GetAppOptions().stencil_neg = true;
    host.SetCurrentTool(ToolId::Stencil);
    host.DragMat(2, 0.5, 2, 3.5);
    EXPECT_NEAR(SplitGap(host), 0.1, 0.01);
    EXPECT_EQ(host.UndoNames().front(), "Stencil bridge");
    ExpectSquareBack(host);

    // Esc cuts nothing.
    host.Press(2, 0.5);
    host.Move(2, 3.5);
    host.Current()->Cancel();
    host.Release(2, 3.5);
    EXPECT_EQ(host.UndoNames().size(), 0u);
}

// A bridge without area, a click that does not drag or a drag at width 0,
// cuts or welds nothing: a ring, the disc (1, 1)-(3, 3) round a hole of
// half its size, stays the very object it was, with its outlines, and no
// step is made.
TEST(ToolCutting, StencilBridgeWithoutAreaLeavesTheObjectAndMakesNoStep)
{
    struct Case
    {
        const char* what;
        double x0, y0, x1, y1, width;
    } cases[] = {{"click", 2, 2, 2, 2, 0.1}, {"width 0", 2, 0.5, 2, 3.5, 0}};
    for (const bool cutMode : {true, false})
        for (const Case& c : cases) {
            FakeToolHost host;
            auto made = std::make_unique<CQN_VeskObjectShape>();
            made->GetPathList().AddRoundedRect({96, 96, 288, 288}, 96, 96);
            made->GetPathList().AddRoundedRect({144, 144, 240, 240}, 48, 48);
            made->GetPathList().RecomputeBounds();
            made->UpdateVisualBounds();
            CQN_VeskObject* ring = made.get();
            const std::size_t nodes = ring->GetPathList().GetPath(0)->GetNodeCount();
            ASSERT_TRUE(host.GetPage()->AddObject(std::move(made)));
            CQN_VeskObject* layer = ring->GetParent();
            GetAppOptions().stencil_width = c.width;
            GetAppOptions().stencil_neg = cutMode;
            host.SetCurrentTool(ToolId::Stencil);
            host.Press(c.x0, c.y0);
            host.Release(c.x1, c.y1);
            EXPECT_TRUE(host.UndoNames().empty()) << c.what << " " << cutMode;
            ASSERT_EQ(layer->GetChildCount(), 1u) << c.what << " " << cutMode;
            EXPECT_EQ(layer->GetChild(0), ring) << c.what << " " << cutMode;
            if (layer->GetChild(0) != ring)
                continue; // the ring was replaced and is gone
            ASSERT_EQ(ring->GetPathList().GetCount(), 2u) << c.what << " " << cutMode;
            EXPECT_EQ(ring->GetPathList().GetPath(0)->GetNodeCount(), nodes) << c.what << " " << cutMode;
        }
    GetAppOptions().stencil_width = 0.1;
    GetAppOptions().stencil_neg = true;
}

TEST(ToolCutting, StencilBridgeOverATextTakesOnlyTheLetterItCrosses)
{
    // "ABC" of box letters half an inch wide; the bridge crosses B alone.
    for (const bool cutMode : {true, false}) {
        FakeToolHost host;
        CQN_VeskPage& page = *host.GetPage();
        auto made = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeBoxText(*made, "ABC", 0.5, 0.25);
        made->RecomputeBoundsRecursive(false);
        CQN_VeskObjectGroupText* text = made.get();
        ASSERT_TRUE(page.AddObject(std::move(made)));
        CQN_VeskObject* layer = text->GetParent();
        std::vector<CQN_VeskBounds> letters;
        for (const auto& glyph : text->Children())
            letters.push_back(glyph->GetBounds());
        const double x = (letters[1].x0 + letters[1].x1) / 2 / 96;
        const double y0 = letters[1].y0 / 96 - 0.5, y1 = letters[1].y1 / 96 + 0.5;

        CQN_VeskObjectUtilsStencilBridge bridge;
        bridge.AddObject(text, 0);
        const int count = bridge.ApplyBridge(page, {x, y0}, {x, y1}, 0.1, cutMode);

        CQN_VeskObject* group = layer->GetChild(0);
        ASSERT_NE(group, text);
        if (cutMode) {
            // One object replaced: a group of A, B in two halves, and C.
            EXPECT_EQ(count, 1);
            ASSERT_EQ(layer->GetChildCount(), 1u);
            ASSERT_EQ(group->GetChildCount(), 3u);
            EXPECT_EQ(group->GetChild(1)->GetPathList().GetCount(), 2u);
            for (const int i : {0, 2}) {
                EXPECT_EQ(group->GetChild(i)->GetPathList().GetCount(), 1u) << i;
                EXPECT_NEAR(group->GetChild(i)->GetBounds().x0, letters[std::size_t(i)].x0, 1e-6) << i;
                EXPECT_NEAR(group->GetChild(i)->GetBounds().x1, letters[std::size_t(i)].x1, 1e-6) << i;
            }
            continue;
        }
        // B and the text taken: A and C stay as shapes where the text was,
        // and B welded to the bridge is added to the page.
        EXPECT_EQ(count, 2);
        ASSERT_EQ(layer->GetChildCount(), 2u);
        ASSERT_EQ(group->GetChildCount(), 2u);
        EXPECT_NEAR(group->GetChild(0)->GetBounds().x1, letters[0].x1, 1e-6);
        EXPECT_NEAR(group->GetChild(1)->GetBounds().x0, letters[2].x0, 1e-6);
        const CQN_VeskBounds welded = layer->GetChild(1)->GetBounds();
        EXPECT_NEAR(welded.x0, letters[1].x0, 0.01);
        EXPECT_NEAR(welded.x1, letters[1].x1, 0.01);
        EXPECT_NEAR(welded.y0, y0 * 96, 0.01);
        EXPECT_NEAR(welded.y1, y1 * 96, 0.01);
    }
}

TEST(ToolCutting, EraserStrokeLeavesAGapOfItsWidth)
{
    FakeToolHost host;
    AddSquare(host);
    EraseStroke(host, false, 2, 0.5, 0, 1, 30, 2, 3.5);
    EXPECT_NEAR(SplitGap(host), 0.25, 0.02);
    EXPECT_EQ(host.UndoNames().front(), "Erase");
    ExpectSquareBack(host);
}

// An eraser stroke across a group cuts a band out of each member and takes
// nothing else off the page.
TEST(ToolCutting, EraserStrokeAcrossAGroupCutsEveryMember)
{
    FakeToolHost host;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(Rectangle(1, 1, 2, 3));
    group->AddChild(Rectangle(2, 1, 3, 3));
    group->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(group)));
    EraseStroke(host, false, 0.5, 2, 1, 0, 30, 3.5, 2);
    // Each 1 x 2 inch square loses a 0.25 inch band across its middle and
    // keeps an upper and a lower part; together they still span the squares.
    Extent all;
    const std::vector<Extent> each = Extents(host, all);
    EXPECT_EQ(each.size(), 4u);
    EXPECT_NEAR(all.x0, 1, 0.01);
    EXPECT_NEAR(all.x1, 3, 0.01);
    EXPECT_NEAR(all.y0, 1, 0.01);
    EXPECT_NEAR(all.y1, 3, 0.01);
    // The two cut members stay together where the group was.
    const CQN_VeskObject* root = host.GetPage()->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetChildCount(), 2u);
    EXPECT_EQ(host.UndoNames().front(), "Erase");
    ASSERT_TRUE(host.Undo());
    EXPECT_EQ(Extents(host, all).size(), 2u);
}

// An eraser stroke across a group cuts the shown, unlocked member and leaves
// the members the user locked or hid whole, as it does outside groups.
TEST(ToolCutting, EraserStrokeAcrossAGroupSparesLockedAndHiddenMembers)
{
    FakeToolHost host;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto open = Rectangle(1, 1, 2, 3);
    open->name = "open";
    group->AddChild(std::move(open));
    auto locked = Rectangle(2, 1, 3, 3);
    locked->name = "locked";
    locked->locked = true;
    group->AddChild(std::move(locked));
    auto hidden = Rectangle(3, 1, 4, 3);
    hidden->name = "hidden";
    hidden->visible = false;
    group->AddChild(std::move(hidden));
    group->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(group)));
    EraseStroke(host, false, 0.5, 2, 1, 0, 40, 4.5, 2);
    std::vector<CQN_VeskObject*> leaves;
    host.GetPage()->GetRoot()->CollectLeafObjects(leaves);
    int spared = 0, cut = 0;
    for (CQN_VeskObject* leaf : leaves) {
        const std::string name = leaf->name.ToUtf8String();
        if (name == "open") {
            // An upper and a lower part, 0.25 inch apart.
            ++cut;
            ASSERT_EQ(leaf->GetPathList().GetCount(), 2u);
            const CQN_VeskBounds upper = leaf->GetPathList().GetPath(0)->GetBounds(),
                                 lower = leaf->GetPathList().GetPath(1)->GetBounds();
            EXPECT_NEAR(std::fabs(std::max(upper.y0, lower.y0) - std::min(upper.y1, lower.y1)) / 96, 0.25,
                        0.02);
            continue;
        }
        if (name != "locked" && name != "hidden")
            continue;
        ++spared;
        EXPECT_EQ(leaf->GetPathList().GetCount(), 1u) << name << " was cut";
        EXPECT_NEAR(leaf->GetBounds().y0 / 96, 1, 1e-6) << name;
        EXPECT_NEAR(leaf->GetBounds().y1 / 96, 3, 1e-6) << name;
    }
    EXPECT_EQ(spared, 2);
    EXPECT_EQ(cut, 1);
    // All three stay members of the group.
    const CQN_VeskObject* root = host.GetPage()->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChild(0)->GetChildCount(), 3u);
    EXPECT_EQ(host.UndoNames().front(), "Erase");
}

TEST(ToolCutting, BrushClickMakesOneNibDotAndFreehandAnOpenPath)
{
    FakeToolHost host;
    GetAppOptions().brush_thick = 0.5;
    GetAppOptions().brush_shape = 1;
    host.SetCurrentTool(ToolId::Brush);
    host.Press(4, 4);
    host.Release(4, 4);
    Extent all;
    ASSERT_EQ(Extents(host, all).size(), 1u);
    EXPECT_NEAR(all.x1 - all.x0, 0.5, 1e-6);
    EXPECT_NEAR(all.x0, 3.75, 1e-6);
    GetAppOptions().brush_shape = 0;
    GetAppOptions().brush_thick = 0.25;

    host.SetCurrentTool(ToolId::Freehand);
    host.Press(1, 1);
    for (int i = 1; i <= 20; ++i)
        host.Move(1 + 0.1 * i, 1 + 0.05 * i * i / 20.0);
    host.Release(3, 2);
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_FALSE(shapes[1]->GetPathList().IsEmpty());
    EXPECT_FALSE(shapes[1]->GetPathList().GetPath(0)->closed);
    FillType fill = FillType::Color;
    shapes[1]->GetFillType(fill);
    EXPECT_EQ(fill, FillType::None);
}

// The crop reaches an object by the object itself, not its box. A circle
// whose box corner lies in the frame, while none of the circle does, goes
// like every other object outside the frame; alone on the page it is left
// untouched and no "Crop" step is made, as for a frame that reaches nothing.
TEST(ToolCutting, CropFrameInsideTheBoxButOutsideTheShapeKeepsNothingOfIt)
{
    auto addCircle = [](FakeToolHost& host) {
        auto circle = std::make_unique<CQN_VeskObjectShape>();
        circle->GetPathList().AddCircle({96, 96, 288, 288}); // centre (2, 2), radius 1
        circle->GetPathList().RecomputeBounds();
        circle->UpdateVisualBounds();
        ASSERT_TRUE(host.GetPage()->AddObject(std::move(circle)));
    };
    // The frame (2.8, 2.8)-(3.5, 3.5): its nearest corner is 0.8 * sqrt(2)
    // = 1.13 inches from the centre, outside the circle. One shape is left.
    const auto cropToTheFrame = [](FakeToolHost& host) {
        host.SetCurrentTool(ToolId::Crop);
        host.DragMat(2.8, 2.8, 3.5, 3.5);
        EXPECT_TRUE(host.Current()->OnEnter());
        Extent all;
        EXPECT_EQ(canvasfixtures::ShapesOnPage(host).size(), 1u);
        EXPECT_EQ(Extents(host, all).size(), 1u);
        return all;
    };
    {
        FakeToolHost host;
        addCircle(host);
        const Extent all = cropToTheFrame(host);
        EXPECT_NEAR(all.x0, 1, 0.01);
        EXPECT_NEAR(all.x1, 3, 0.01);
        EXPECT_TRUE(host.UndoNames().empty());
    }
    {
        FakeToolHost host;
        addCircle(host);
        ASSERT_TRUE(host.GetPage()->AddObject(Rectangle(3, 3, 5, 5)));
        // Only the square's corner (3, 3)-(3.5, 3.5) is left.
        const Extent all = cropToTheFrame(host);
        EXPECT_NEAR(all.x0, 3, 0.01);
        EXPECT_NEAR(all.y0, 3, 0.01);
        EXPECT_NEAR(all.x1, 3.5, 0.01);
        EXPECT_NEAR(all.y1, 3.5, 0.01);
    }
}

// A group lying wholly outside the crop frame loses its members and stays,
// empty, and so do the groups inside it; a group that keeps a member keeps
// only that one.
TEST(ToolCutting, CropFrameAwayFromAGroupEmptiesItAndKeepsIt)
{
    auto squareAt = [](double x, double y) { return Rectangle(x, y, x + 1, y + 1); }; // 1 x 1 inch
    auto groupOf = [](std::vector<std::unique_ptr<CQN_VeskObject>> members) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        for (auto& m : members)
            EXPECT_TRUE(group->AddChild(std::move(m)));
        group->RecomputeBoundsRecursive(false);
        return group;
    };
    auto both = [&](std::unique_ptr<CQN_VeskObject> a, std::unique_ptr<CQN_VeskObject> b) {
        std::vector<std::unique_ptr<CQN_VeskObject>> v;
        v.push_back(std::move(a));
        v.push_back(std::move(b));
        return v;
    };
    auto one = [&](std::unique_ptr<CQN_VeskObject> a) {
        std::vector<std::unique_ptr<CQN_VeskObject>> v;
        v.push_back(std::move(a));
        return v;
    };
    // (5, 5)-(6, 6) and (7, 5)-(8, 6) in one group; the same squares each
    // in a group of its own inside an outer group.
    std::vector<std::unique_ptr<CQN_VeskObject>> fixtures;
    fixtures.push_back(groupOf(both(squareAt(5, 5), squareAt(7, 5))));
    fixtures.push_back(groupOf(both(groupOf(one(squareAt(5, 5))), groupOf(one(squareAt(7, 5))))));
    const std::size_t innerGroups[] = {0, 2};
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        FakeToolHost host;
        AddSquare(host);
        ASSERT_TRUE(host.GetPage()->AddObject(std::move(fixtures[i])));
        host.SetCurrentTool(ToolId::Crop);
        host.DragMat(0.5, 0.5, 2, 2);
        ASSERT_TRUE(host.Current()->OnEnter());
        // The corner (1, 1)-(2, 2) of the first square, and the group.
        const CQN_VeskObject* root = host.GetPage()->GetRoot();
        ASSERT_EQ(root->GetChildCount(), 2u);
        EXPECT_EQ(root->Children()[0]->GetKind(), ObjectKind::Shape);
        const CQN_VeskObject& group = *root->Children()[1];
        EXPECT_EQ(group.GetKind(), ObjectKind::Group);
        ASSERT_EQ(group.GetChildCount(), innerGroups[i]) << "fixture " << i;
        for (const auto& inner : group.Children()) {
            EXPECT_EQ(inner->GetKind(), ObjectKind::Group);
            EXPECT_EQ(inner->GetChildCount(), 0u);
        }
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Crop"});
    }
    {
        // A group with one square (1, 1)-(2, 2) in the frame (0.5, 0.5)-(3, 3)
        // and one at (5, 5) outside keeps the first.
        FakeToolHost host;
        ASSERT_TRUE(host.GetPage()->AddObject(groupOf(both(squareAt(1, 1), squareAt(5, 5)))));
        host.SetCurrentTool(ToolId::Crop);
        host.DragMat(0.5, 0.5, 3, 3);
        ASSERT_TRUE(host.Current()->OnEnter());
        const CQN_VeskObject* root = host.GetPage()->GetRoot();
        ASSERT_EQ(root->GetChildCount(), 1u);
        EXPECT_EQ(root->Children().front()->GetKind(), ObjectKind::Group);
        EXPECT_EQ(root->Children().front()->GetChildCount(), 1u);
        EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Crop"});
    }
}

namespace {

// A filled 2-inch square with its top-left corner at (x, y) inches.
CQN_VeskObject* AddFilledSquare(FakeToolHost& host, double x, double y)
{
    auto shape = Rectangle(x, y, x + 2, y + 2);
    shape->SetFillType(FillType::Color);
    CQN_VeskObject* added = shape.get();
    host.GetPage()->AddObject(std::move(shape));
    return added;
}

// An eraser stroke with "Inverse" on, a 0.25 in circle from (3, 2) to (5, 2).
void InverseStroke(FakeToolHost& host)
{
    EraseStroke(host, true, 3, 2, 1, 0, 20, 5, 2);
}

} // namespace

// Shows a fault: with "Inverse" on, the eraser welds its stroke into the
// top-most object it overlaps. Two squares overlap, the second drawn over
// the first; a stroke over both must grow the upper square and leave the
// lower one as it was. Today the stroke is welded into the lower square,
// hidden under the other one.
TEST(ToolCutting, InverseEraserWeldsIntoTheTopMostObject)
{
    FakeToolHost host;
    const std::int32_t lower = AddFilledSquare(host, 1, 1)->GetId();
    const std::int32_t upper = AddFilledSquare(host, 1.5, 1.5)->GetId();
    InverseStroke(host);

    ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"Erase"});
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), 2u);
    bool lowerKept = false, upperGrown = false;
    for (CQN_VeskObject* shape : shapes) {
        const CQN_VeskBounds b = shape->GetBounds();
        if (shape->GetId() == lower)
            lowerKept = std::abs(b.x0 - 96) < 1e-6 && std::abs(b.x1 - 3 * 96) < 1e-6;
        // The upper square now reaches the stroke's end, 5 + 0.125 inches.
        if (shape->GetId() != lower)
            upperGrown = std::abs(b.x0 - 1.5 * 96) < 1e-6 && std::abs(b.x1 - 5.125 * 96) < 0.5;
    }
    EXPECT_TRUE(lowerKept) << "the lower square is left alone";
    EXPECT_TRUE(upperGrown) << "the upper square (id " << upper << ") takes the stroke";
}

// Hidden and locked objects take no stroke: it goes to the top-most object
// that is visible and unlocked, under them. Each untouched square keeps its
// right edge 2 in from its left one.
TEST(ToolCutting, InverseEraserPassesOverHiddenAndLockedObjects)
{
    FakeToolHost host;
    AddFilledSquare(host, 1, 1);
    AddFilledSquare(host, 1.5, 1.5);
    AddFilledSquare(host, 1.2, 1.2)->SetLocked(true);
    AddFilledSquare(host, 1.8, 1.8)->SetVisible(false);
    InverseStroke(host);

    ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"Erase"});
    const std::vector<CQN_VeskObject*> shapes = canvasfixtures::ShapesOnPage(host);
    ASSERT_EQ(shapes.size(), 4u);
    for (CQN_VeskObject* shape : shapes) {
        const CQN_VeskBounds b = shape->GetBounds();
        const double right = std::abs(b.x0 - 1.5 * 96) < 1e-6 ? 5.125 * 96 : b.x0 + 2 * 96;
        EXPECT_NEAR(b.x1, right, 0.5) << "the square from " << b.x0 / 96 << " in";
    }
}

// The eraser with Inverse on adds the swept area to the object it touches.
// A group has no outline of its own: the stroke joins the member it covers,
// and the group keeps its other member as it was.
TEST(ToolCutting, InverseEraserOverAGroupKeepsWhatTheGroupCovered)
{
    FakeToolHost host;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(Rectangle(1, 1, 2, 3));
    group->AddChild(Rectangle(2.5, 1, 3, 3));
    group->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(group)));
    EraseStroke(host, true, 1.5, 2, 1, 0, 5, 2.1, 2);
    // The stroke (from 1.375 inch to past 2.1) joins the left square; the
    // right square stays where it was.
    Extent all;
    const std::vector<Extent> each = Extents(host, all);
    EXPECT_NEAR(all.x0, 1, 0.01) << "the left square is gone";
    EXPECT_NEAR(all.x1, 3, 0.01) << "the right square is gone";
    EXPECT_NEAR(all.y0, 1, 0.01);
    EXPECT_NEAR(all.y1, 3, 0.01);
    ASSERT_EQ(each.size(), 2u);
    EXPECT_GT(each[0].x1, 2.1) << "the stroke did not join the left square";
    EXPECT_DOUBLE_EQ(each[1].x0, 2.5);
    EXPECT_DOUBLE_EQ(each[1].x1, 3);
    const CQN_VeskObject* root = host.GetPage()->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->Children().front()->GetKind(), ObjectKind::Group);
    EXPECT_EQ(root->Children().front()->GetChildCount(), 2u);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Erase"});
}

// Inside a group, at any depth, the stroke passes over hidden and locked
// members to the top-most shown, unlocked one it overlaps; the ones passed
// over keep their paths, flags and places.
TEST(ToolCutting, InverseEraserInAGroupPassesOverHiddenAndLockedMembers)
{
    FakeToolHost host;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(Rectangle(1, 1, 2, 3));
    auto inner = std::make_unique<CQN_VeskObjectGroup>();
    auto locked = Rectangle(1.2, 1, 2.2, 3);
    locked->SetLocked(true);
    const CQN_VeskObject* lockedBefore = locked.get();
    inner->AddChild(std::move(locked));
    inner->RecomputeBoundsRecursive(false);
    group->AddChild(std::move(inner));
    auto hidden = Rectangle(1.4, 1, 2.4, 3);
    hidden->SetVisible(false);
    const CQN_VeskObject* hiddenBefore = hidden.get();
    group->AddChild(std::move(hidden));
    group->RecomputeBoundsRecursive(false);
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(group)));
    EraseStroke(host, true, 1.5, 2, 1, 0, 6, 2.1, 2);

    ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"Erase"});
    CQN_VeskObject* top = host.GetPage()->GetRoot()->Children().front().get();
    ASSERT_EQ(top->GetChildCount(), 3u);
    CQN_VeskObject* first = top->Children()[0].get();
    CQN_VeskObject* nested = top->Children()[1].get();
    CQN_VeskObject* last = top->Children()[2].get();
    ASSERT_EQ(nested->GetChildCount(), 1u);
    CQN_VeskObject* lockedNow = nested->Children().front().get();
    EXPECT_EQ(lockedNow, lockedBefore);
    EXPECT_TRUE(lockedNow->IsLocked());
    EXPECT_DOUBLE_EQ(lockedNow->GetBounds().x1, 2.2 * 96);
    EXPECT_EQ(last, hiddenBefore);
    EXPECT_FALSE(last->IsVisible());
    EXPECT_DOUBLE_EQ(last->GetBounds().x1, 2.4 * 96);
    // The shown square, in its place, now reaches the stroke's end at
    // 2.1 + 0.125 inches.
    EXPECT_NEAR(first->GetBounds().x0, 1 * 96, 0.5);
    EXPECT_NEAR(first->GetBounds().x1, 2.225 * 96, 0.5) << "the shown square did not take the stroke";
    EXPECT_TRUE(first->IsVisible() && !first->IsLocked());
}

// A locked layer keeps its members out of the eraser's reach, with Inverse on
// as with it off. "Toggle All Layers (Lock/Unlock)" locks a layer and unlocks
// the member the user had locked in it; an Inverse stroke over that member
// must leave it alone, as the plain eraser does.
TEST(ToolCutting, InverseEraserSparesTheMembersOfALockedLayer)
{
    for (const bool inverse : {false, true}) {
        FakeToolHost host;
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        auto member = Rectangle(1, 1, 2, 3);
        member->SetFillType(FillType::Color);
        member->SetLocked(true);
        layer->AddChild(std::move(member));
        layer->RecomputeBoundsRecursive(false);
        ASSERT_TRUE(host.GetPage()->AddObject(std::move(layer)));
        host.GetPage()->GetRoot()->ToggleLocked(); // as the layers panel's command does
        const CQN_VeskObject* layerNow = host.GetPage()->GetRoot()->Children().front().get();
        ASSERT_TRUE(layerNow->IsLocked());
        ASSERT_EQ(layerNow->GetChildCount(), 1u);
        ASSERT_FALSE(layerNow->Children().front()->IsLocked());

        EraseStroke(host, inverse, 1.5, 2, 1, 0, 10, 2.5, 2);

        EXPECT_TRUE(host.UndoNames().empty()) << "Inverse " << inverse;
        const CQN_VeskBounds b = layerNow->Children().front()->GetBounds();
        EXPECT_DOUBLE_EQ(b.x1, 2 * 96) << "Inverse " << inverse << ": the member reaches " << b.x1 / 96 << " in";
        EXPECT_EQ(layerNow->Children().front()->GetPathList().GetCount(), 1u) << "Inverse " << inverse;
    }
}
