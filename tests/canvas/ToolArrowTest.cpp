// The selection tool: moving, nudging, resizing by a grip, Esc, Alt-drag
// copies, the rubber band and its undo steps.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ToolArrow.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"

#include <gtest/gtest.h>

using canvasfixtures::FakeToolHost;

namespace {

struct Box
{
    double x, y, w, h;
};

Box SelectionBox(FakeToolHost& host)
{
    Box box{};
    host.GetSelection()->GetPosition(box.x, box.y);
    host.GetSelection()->GetSize(box.w, box.h);
    return box;
}

std::size_t ObjectCount(FakeToolHost& host)
{
    return canvasfixtures::ShapesOnPage(host).size();
}

/// One pixel at zoom 1, in inches.
constexpr double kPixel = 1.0 / 96.0;

} // namespace

TEST(ToolArrow, MoveNudgeGripEscAndAltCopyMakeTheExpectedUndoSteps)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeRect);
    host.DragMat(1, 1, 3, 2);
    ASSERT_EQ(ObjectCount(host), 1u);

    host.SetCurrentTool(ToolId::Arrow);
    host.DragMat(2, 1.5, 4, 2.5);
    ASSERT_TRUE(host.Current()->OnArrowRight());
    Box box = SelectionBox(host);
    EXPECT_NEAR(box.x, 3.1, 1e-9);
    EXPECT_NEAR(box.y, 2.0, 1e-9);

    // The basic bottom-right grip lies outside the corner (5.1, 3).
    host.DragMat(5.1 + 8 * kPixel, 3 + 8 * kPixel, 6.1 + 8 * kPixel, 3.5 + 8 * kPixel);
    box = SelectionBox(host);
    EXPECT_NEAR(box.w, 3.0, 1e-9);
    EXPECT_NEAR(box.h, 1.5, 1e-9);
    EXPECT_NEAR(box.x, 3.1, 1e-9) << "the bottom-right grip keeps the top-left corner";

    // Esc during a second grip drag puts the size back.
    host.Press(6.1 + 8 * kPixel, 3.5 + 8 * kPixel);
    host.Move(7.1 + 8 * kPixel, 4.5 + 8 * kPixel);
    EXPECT_GT(SelectionBox(host).w, 3.5);
    ASSERT_TRUE(host.Current()->Cancel());
    host.Release(7.1 + 8 * kPixel, 4.5 + 8 * kPixel);
    box = SelectionBox(host);
    EXPECT_NEAR(box.w, 3.0, 1e-9);
    EXPECT_NEAR(box.h, 1.5, 1e-9);

    // Alt-drag: a moved copy, the original where it was.
    host.DragMat(4, 3, 4, 5, ToolKeyAlt);
    EXPECT_EQ(ObjectCount(host), 2u);
    box = SelectionBox(host);
    EXPECT_NEAR(box.x, 3.1, 1e-9);
    EXPECT_NEAR(box.y, 4.0, 1e-9);
    CQN_VeskObject* original = host.GetPage()->GetRoot()->GetChild(0);
    EXPECT_NEAR(original->GetTop(), 2.0, 1e-9);

    EXPECT_EQ(host.UndoNames(),
              (std::vector<std::string>{"Paste", "Scale object", "Move object", "Move object", "Add shape"}));
}

TEST(ToolArrow, AClickOnASelectedObjectMakesNoUndoStep)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeRect);
    host.DragMat(1, 1, 3, 2);
    host.SetCurrentTool(ToolId::Arrow);
    host.Press(2, 1.5);
    host.Release(2, 1.5);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Add shape"});
    EXPECT_EQ(host.GetSelection()->Count(), 1u);
}

TEST(ToolArrow, RubberBandSelectsInsideOrWithShiftTouching)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeRect);
    host.DragMat(1, 1, 2, 2);
    host.DragMat(3, 3, 5, 5);
    host.SetCurrentTool(ToolId::Arrow);

    host.DragMat(0.5, 0.5, 4, 4); // holds the first, cuts the second
    EXPECT_EQ(host.GetSelection()->Count(), 1u);
    host.DragMat(0.5, 0.5, 4, 4, ToolKeyShift);
    EXPECT_EQ(host.GetSelection()->Count(), 2u);

    // Esc during a band selects what it encloses.
    host.Press(0.5, 0.5);
    host.Move(2.5, 2.5);
    host.Current()->Cancel();
    host.Release(2.5, 2.5);
    EXPECT_EQ(host.GetSelection()->Count(), 1u);
}

TEST(ToolArrow, BasicTopAndLeftGripsMoveAlongOneAxisAdvancedOnesResize)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::ShapeRect);
    host.DragMat(1, 1, 3, 2);
    host.SetCurrentTool(ToolId::Arrow);
    // The basic top grip lies centred above the top edge.
    host.DragMat(2, 1 - 8 * kPixel, 2.5, 0.5 - 8 * kPixel);
    Box box = SelectionBox(host);
    EXPECT_NEAR(box.x, 1, 1e-9);
    EXPECT_NEAR(box.y, 0.5, 1e-9);
    EXPECT_NEAR(box.w, 2, 1e-9);

    GetAppOptions().grip_mode = GripMode::Advanced;
    host.SetGripState(GripState::Advanced);
    // The advanced left grip sits on the left edge's middle and resizes.
    host.DragMat(1, 1, 0.5, 1);
    box = SelectionBox(host);
    EXPECT_NEAR(box.x, 0.5, 1e-9);
    EXPECT_NEAR(box.w, 2.5, 1e-9);
    GetAppOptions().grip_mode = GripMode::Basic;
}

TEST(ToolArrow, ALineHasNoActiveGripAlongItsZeroExtent)
{
    FakeToolHost host;
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(96, 96);
    line->GetPathList().LineTo(288, 96);
    line->GetPathList().EndPath();
    line->UpdateVisualBounds();
    CQN_VeskObject* added = line.get();
    host.GetPage()->AddObject(std::move(line));
    host.GetSelection()->Add(added);
    auto* arrow = static_cast<CQN_VeskToolUI_Arrow*>(host.Current());
    bool band = false;
    EXPECT_EQ(arrow->HitGrip(host.ToCanvas(2, 1 + 8 * kPixel), band), SelectionGrip::None);
    EXPECT_EQ(arrow->HitGrip(host.ToCanvas(2, 1 - 8 * kPixel), band), SelectionGrip::Top);
}

// An imported design is selected as its layer folder, which hands a drag on
// to its shapes: Undo puts the shapes back and Redo moves them again.
TEST(ToolArrow, UndoAndRedoOfADraggedLayerFolderMoveItsShapes)
{
    FakeToolHost host;
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto rect = documentfixtures::MakeRect(1, 1, 2, 1);
    ASSERT_TRUE(folder->AddChild(std::move(rect)));
    CQN_VeskObject* layer = folder.get();
    ASSERT_TRUE(host.GetPage()->AddObject(std::move(folder)));
    host.GetSelection()->Add(layer);
    // Looked up anew after each step, as an undo may put back a copy.
    const auto shape = [&] { return host.GetPage()->GetRoot()->Children().back()->Children().front().get(); };

    host.DragMat(2, 1.5, 3.5, 2);
    ASSERT_EQ(host.UndoNames(), std::vector<std::string>{"Move object"});
    ASSERT_NEAR(shape()->GetLeft(), 2.5, 1e-9);
    ASSERT_TRUE(host.Undo());
    EXPECT_NEAR(shape()->GetLeft(), 1.0, 1e-9);
    EXPECT_NEAR(shape()->GetTop(), 1.0, 1e-9);
    ASSERT_TRUE(host.Redo());
    EXPECT_NEAR(shape()->GetLeft(), 2.5, 1e-9);
    EXPECT_NEAR(shape()->GetTop(), 1.5, 1e-9);
}
