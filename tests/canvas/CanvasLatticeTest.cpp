// A lattice is what the cutter cuts in place of its object: every way the
// canvas moves, resizes or turns an object carries the lattice along.
#include "CanvasFixture.h"
#include "document/selection/Selection.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/path/PathList.h"
#include "model/style/StyleRecord.h"
#include "pathops/ops/LatticeBuilder.h"
#include "ui/core/Keys.h"

namespace {

struct LatticeTest : CanvasFixture
{
    LatticeTest()
    {
        RegisterLatticeBuilder();
        document.tool_id = 0;
        canvas.SelectTool(0, true);
        square = AddRect(1, 1, 2, 2, true);
        CQN_VeskLatticeSettings lattice;
        EXPECT_TRUE(square->SetLatticeSettings(&lattice, true));
    }
    /// Window pixel of a mat coordinate in inches (inch 0 lies at pixel 62).
    static int At(double inches) { return static_cast<int>(62 + 96 * inches); }
    /// The lattice's box in inches.
    CQN_VeskBounds Lattice() const
    {
        EXPECT_NE(square->side.Get().lattice_shape, nullptr);
        if (square->side.Get().lattice_shape == nullptr)
            return {};
        const CQN_VeskBounds b = square->side.Get().lattice_shape->GetBounds();
        return {b.x0 / 96, b.y0 / 96, b.x1 / 96, b.y1 / 96};
    }
    void Drag(int x0, int y0, int x1, int y1)
    {
        canvas.OnButtonDown(x0, y0, 0);
        canvas.OnPointerMove((x0 + x1) / 2, (y0 + y1) / 2, 0);
        canvas.OnPointerMove(x1, y1, 0);
        canvas.OnButtonUp(x1, y1, 0);
    }
    /// The lattice covers the square's box: its bars stop a little short of
    /// the corners, so the sides agree to a fifth of an inch.
    void ExpectLatticeOn(double left, double top, double right, double bottom, const char* after)
    {
        const CQN_VeskBounds b = Lattice();
        EXPECT_NEAR(b.x0, left, 0.2) << after;
        EXPECT_NEAR(b.y0, top, 0.2) << after;
        EXPECT_NEAR(b.x1, right, 0.2) << after;
        EXPECT_NEAR(b.y1, bottom, 0.2) << after;
    }

    CQN_VeskObject* square = nullptr;
};

TEST_F(LatticeTest, ArrowKeysAndDragsMoveTheLatticeByTheObjectsDistance)
{
    GetAppOptions().arrow_key_increment = 0.1;
    const CQN_VeskBounds start = Lattice();
    ASSERT_TRUE(canvas.HandleKeyDown(kKeyRight));
    ASSERT_TRUE(canvas.HandleKeyDown(kKeyDown));
    ASSERT_NEAR(square->GetLeft(), 1.1, 1e-9);
    EXPECT_NEAR(Lattice().x0 - start.x0, 0.1, 1e-9) << "the arrow key";
    EXPECT_NEAR(Lattice().y0 - start.y0, 0.1, 1e-9) << "the arrow key";

    // Pressed inside the filled square and dragged an inch to the right and
    // half an inch down.
    square->SetFillType(FillType::Color);
    Drag(At(2), At(2), At(3), At(2.5));
    ASSERT_NEAR(square->GetLeft(), 2.1, 0.011);
    ASSERT_NEAR(square->GetTop(), 1.6, 0.011);
    EXPECT_NEAR(Lattice().x0 - start.x0, square->GetLeft() - 1, 1e-9) << "the drag";
    EXPECT_NEAR(Lattice().y0 - start.y0, square->GetTop() - 1, 1e-9) << "the drag";
}

TEST_F(LatticeTest, GripsAndPinchesBuildTheLatticeForTheNewBox)
{
    // The basic bottom-right grip lies just outside the corner (3, 3); an
    // inch to the right makes the square 3 wide, 2 high.
    Drag(At(3) + 8, At(3) + 8, At(4) + 8, At(3) + 8);
    ASSERT_NEAR(square->GetWidth(), 3, 0.011);
    ASSERT_NEAR(square->GetHeight(), 2, 0.011);
    ExpectLatticeOn(1, 1, 4, 3, "the resize grip");

    // A pinch to twice the size about the centre (2.5, 2): 6 by 4.
    const int x = At(2.5), y = At(2);
    (void)canvas.OnGesture({CQN_GestureStep::Kind::Begin, double(x), double(y), 0});
    (void)canvas.OnGesture({CQN_GestureStep::Kind::Zoom, double(x), double(y), 0.02});
    (void)canvas.OnGesture({CQN_GestureStep::Kind::Zoom, double(x), double(y), 2 / 1.02 - 1});
    (void)canvas.OnGesture({CQN_GestureStep::Kind::End, double(x), double(y), 0});
    ASSERT_NEAR(square->GetWidth(), 6, 0.03);
    ExpectLatticeOn(-0.5, 0, 5.5, 4, "the pinch");
}

TEST_F(LatticeTest, NodeDragsAndNodeNudgesBuildTheLatticeForTheNewOutline)
{
    // The node tool drags the top-left corner of the square from (1,1) an
    // inch up to (1,0): the outline now reaches y = 0, and so must the
    // lattice that is shown and the paths that the cut receives.
    canvas.SelectTool(ToInt(ToolId::ArrowNode), true);
    Drag(At(1), At(1), At(1), At(0));
    const auto corner = [&] { return square->GetPathList().GetPath(0)->Nodes()[0]; };
    ASSERT_NEAR(corner().x, 96, 1);
    ASSERT_NEAR(corner().y, 0, 1);
    const auto cutTop = [&] {
        CQN_VeskPathList cut;
        square->CollectCutPaths(cut);
        cut.RecomputeBounds();
        return cut.GetBounds().y0 / 96;
    };
    EXPECT_NEAR(Lattice().y0, 0, 0.2) << "after the drag";
    EXPECT_NEAR(cutTop(), 0, 0.2) << "after the drag";

    // Half an inch back down by the arrow key, a unit at a time.
    for (int i = 0; i < 48; ++i)
        ASSERT_TRUE(canvas.HandleKeyDown(kKeyDown));
    ASSERT_NEAR(corner().y, 48, 1);
    EXPECT_NEAR(Lattice().y0, 0.5, 0.2) << "after the nudge";
    EXPECT_NEAR(cutTop(), 0.5, 0.2) << "after the nudge";

    // Escape during a drag keeps what was dragged so far, lattice included.
    canvas.OnButtonDown(At(1), At(0.5), 0);
    canvas.OnPointerMove(At(1), At(0.25), 0);
    canvas.OnPointerMove(At(1), At(0), 0);
    ASSERT_NEAR(corner().y, 0, 1);
    canvas.OnEscapeKey();
    EXPECT_NEAR(Lattice().y0, 0, 0.2) << "after the escape";
    EXPECT_NEAR(cutTop(), 0, 0.2) << "after the escape";
}

TEST_F(LatticeTest, DeletingANodeBuildsTheLatticeForTheNewOutline)
{
    // A house whose roof peaks at (2, 1): deleting the peak leaves a flat
    // top at y = 2, which the lattice and the cut must follow.
    auto house = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = house->GetPathList();
    list.MoveTo(1 * 96, 3 * 96);
    for (const auto& [x, y] : {std::pair{1, 2}, {2, 1}, {3, 2}, {3, 3}})
        list.LineTo(x * 96, y * 96);
    list.EndPath(PathEndClose);
    house->UpdateVisualBounds();
    CQN_VeskObject* roof = house.get();
    (void)page->AddObject(std::move(house));
    CQN_VeskLatticeSettings lattice;
    ASSERT_TRUE(roof->SetLatticeSettings(&lattice, true));
    page->GetSelection().Clear();
    page->GetSelection().Add(roof);
    ASSERT_NE(roof->side.Get().lattice_shape, nullptr);
    ASSERT_NEAR(roof->side.Get().lattice_shape->GetBounds().y0 / 96, 1, 0.2);

    canvas.SelectTool(ToInt(ToolId::ArrowNode), true);
    canvas.OnButtonDown(At(2), At(1), 0);
    canvas.OnButtonUp(At(2), At(1), 0);
    ASSERT_EQ(page->GetSelection().GetNodeSelection().Count(), 1u);
    ASSERT_TRUE(canvas.HandleKeyDown(kKeyDelete));
    ASSERT_NEAR(roof->GetPathList().GetBounds().y0 / 96, 2, 1e-6) << "the peak is gone";
    ASSERT_NE(roof->side.Get().lattice_shape, nullptr);
    EXPECT_NEAR(roof->side.Get().lattice_shape->GetBounds().y0 / 96, 2, 0.2);
    CQN_VeskPathList cut;
    roof->CollectCutPaths(cut);
    cut.RecomputeBounds();
    EXPECT_NEAR(cut.GetBounds().y0 / 96, 2, 0.2);
}

} // namespace
