// The selection tool: moving, nudging, resizing by a grip, Esc, Alt-drag
// copies, the rubber band and its undo steps.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ToolArrow.h"
#include "canvas/tools/ToolSupport.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"
#include "pathops/ObjectHitSearch.h"

#include <gtest/gtest.h>

#include <string_view>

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

/// A square shape, inches.
std::unique_ptr<CQN_VeskObjectShape> Square(double x, double y, double side, bool filled)
{
    auto square = std::make_unique<CQN_VeskObjectShape>();
    square->GetPathList().AddRect(x * 96, y * 96, (x + side) * 96, (y + side) * 96);
    square->GetPathList().RecomputeBounds();
    square->UpdateVisualBounds();
    if (!filled)
        square->fill_type = FillType::None;
    return square;
}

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

TEST(ToolArrow, APressPicksTheSelectedObjectFirstAndAGroupByItsMembersOwnFill)
{
    // Two filled squares overlapping on 2..3 inches, the upper one added
    // last, the lower one selected; on top a group holding an unfilled
    // square at 5..7, once as an ordinary and once as a print-and-cut group.
    struct Case
    {
        double x, y;
        bool printCut;
        const char* picked; ///< "low", "high", "group" or "" for nothing
    };
    for (const auto& [x, y, printCut, picked] : std::initializer_list<Case>{
             {2.5, 2, false, "low"},              // the selected square wins over the one above it
             {3.5, 2, false, "high"},             // beyond the selected square
             {6, 2, false, ""},                   // inside the unfilled member, away from its outline
             {5 + 2 * kPixel, 2, false, "group"}, // on that member's outline: the group, not the member
             {6, 2, true, "group"},               // a print-and-cut group counts by its inside
         }) {
        FakeToolHost host;
        CQN_VeskPage& page = *host.GetPage();
        auto low = Square(1, 1, 2, true);
        auto high = Square(2, 1, 2, true);
        CQN_VeskObject* l = low.get();
        CQN_VeskObject* h = high.get();
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(group->AddChild(Square(5, 1, 2, false)));
        group->SetPrintCutGroup(printCut);
        group->RecomputeBoundsRecursive(false);
        CQN_VeskObject* g = group.get();
        ASSERT_TRUE(page.AddObject(std::move(low)) && page.AddObject(std::move(high)) &&
                    page.AddObject(std::move(group)));
        page.GetSelection().Clear();
        page.GetSelection().Add(l, false);

        host.SetCurrentTool(ToolId::Arrow);
        host.Press(x, y);
        host.Release(x, y);
        const std::string_view want = picked;
        CQN_VeskObject* expected = want == "low" ? l : want == "high" ? h : want == "group" ? g : nullptr;
        const auto& chosen = page.GetSelection().Objects();
        EXPECT_EQ(chosen.empty() ? nullptr : chosen.front(), expected) << x << ", " << y << " " << picked;
        EXPECT_LE(chosen.size(), 1u) << x << ", " << y;
    }
}

TEST(ToolArrow, AClickInsideAPictureSelectsIt)
{
    // A picture two inches by one at the origin, with no fill of its own.
    FakeToolHost host;
    CQN_VeskPage& page = *host.GetPage();
    CQN_Image pixels;
    ASSERT_TRUE(pixels.Create(192, 96, 24));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->SetImage(pixels, ImageRender));
    CQN_VeskObject* picture = image.get();
    ASSERT_TRUE(page.AddObject(std::move(image)));
    page.GetSelection().Clear();
    EXPECT_EQ(FindObjectUnder(page, 1, 0.5, HitSearchToolsByOutline), picture);

    host.SetCurrentTool(ToolId::Arrow);
    host.Press(1, 0.5);
    host.Release(1, 0.5);
    const auto& chosen = page.GetSelection().Objects();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), picture);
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
