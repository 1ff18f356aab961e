// The ruler's readout, zooming and panning, the lasso, the droppers and the
// gradient line.
#include "canvas/FakeToolHost.h"

#include "canvas/tools/ToolLines.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/gradient/Gradient.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"

#include <gtest/gtest.h>

#include <cmath>

using canvasfixtures::FakeToolHost;

namespace {

CQN_VeskObject* AddSquare(FakeToolHost& host, double x, double y, double size, const CQN_Color& fill)
{
    auto square = std::make_unique<CQN_VeskObjectShape>();
    square->GetPathList().AddRect(x * 96, y * 96, (x + size) * 96, (y + size) * 96);
    square->GetPathList().RecomputeBounds();
    square->UpdateVisualBounds();
    square->SetFillType(FillType::Color);
    square->SetFillColor(fill);
    // The pointer is taken before the move, which leaves square empty; from then on the page owns
    // the object.
    CQN_VeskObject* added = square.get();
    host.GetPage()->AddObject(std::move(square));
    return added;
}

/// A loop through the corners, as a lasso drag.
void DragLoop(FakeToolHost& host, const std::vector<CQN_Point>& corners, unsigned keys = 0)
{
    host.Press(corners[0].x, corners[0].y, keys);
    // The loop runs one past the last corner and wraps back to the first, so the drag closes
    // itself: four corners give four sides of ten moves each. The list must not be empty, since
    // corners[0] is read for the press.
    for (std::size_t i = 1; i <= corners.size(); ++i) {
        const CQN_Point& a = corners[i - 1];
        const CQN_Point& b = corners[i % corners.size()];
        for (int k = 1; k <= 10; ++k)
            host.Move(a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10, keys);
    }
    host.Release(corners[0].x, corners[0].y, keys);
}

} // namespace

TEST(ToolViewPick, RulerReadsStartExtentLengthAndAngle)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::Ruler);
    // The drag covers 3 by 4 inches, so the length is 5 and the angle atan2(4, 3) = 53.13 degrees.
    // Y grows downward, which is why a line down the page reads as a positive angle. Measuring
    // only changes the readout and leaves no undo step.
    host.DragMat(1, 1, 4, 5);
    EXPECT_EQ(host.readout.start.ToUtf8(), "1.00, 1.00 in.");
    EXPECT_EQ(host.readout.extent.ToUtf8(), "3.00 x 4.00 in.");
    EXPECT_EQ(host.readout.length.ToUtf8(), "5.00 in.");
    EXPECT_EQ(host.readout.angle.ToUtf8(), "53.13");
    EXPECT_TRUE(host.UndoNames().empty());

    // Millimetres, and straight down reads 90.
    EXPECT_EQ(MeasureLine({1, 1}, {1, 2}, 1).length.ToUtf8(), "25.40 mm");
    EXPECT_EQ(MeasureLine({1, 1}, {1, 2}, 1).angle.ToUtf8(), "90.00");
}

TEST(ToolViewPick, ShiftTurnsLinesToFortyFiveDegreeSteps)
{
    struct Case
    {
        double degrees, snapped;
    };
    // The values on either side of 22.5 show where the snap turns: 22 goes to 0 and 23 to 45.
    // Negative angles mirror this. The end turns around the start point (1, 1) and keeps its
    // distance of 2 rather than being projected onto the snapped direction.
    for (const Case& c :
         {Case{22, 0}, Case{23, 45}, Case{-22, 0}, Case{-23, -45}, Case{30, 45}, Case{-30, -45}}) {
        const double r = c.degrees * 3.14159265358979323846 / 180;
        const CQN_MatPoint end = SnapLineTo45({1, 1}, {1 + 2 * std::cos(r), 1 + 2 * std::sin(r)});
        const double angle = std::atan2(end.y - 1, end.x - 1) * 180 / 3.14159265358979323846;
        EXPECT_NEAR(angle, c.snapped, 1e-9) << c.degrees;
        EXPECT_NEAR(std::hypot(end.x - 1, end.y - 1), 2, 1e-9) << c.degrees;
    }
}

TEST(ToolViewPick, ZoomClickBandAndZoomOutFloor)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::Zoom);
    host.Press(2, 2);
    host.Release(2, 2);
    EXPECT_NEAR(host.GetDocument()->zoom, 1.2, 1e-12);
    EXPECT_EQ(host.zoomText.ToUtf8(), "120%");

    // A band of no height fits by its width: 658 / (2 x 96).
    host.GetDocument()->zoom = 1;
    host.DragMat(1, 1, 3, 1);
    EXPECT_NEAR(host.GetDocument()->zoom, 658.0 / 192, 1e-9);

    host.SetCurrentTool(ToolId::ZoomOut);
    // Zooming out acts on the press alone. A step from 0.22 stops at 0.2, but a zoom that is
    // already lower is not raised to that floor.
    host.GetDocument()->zoom = 0.22;
    host.Press(1, 1);
    EXPECT_NEAR(host.GetDocument()->zoom, 0.2, 1e-12);
    host.GetDocument()->zoom = 0.1;
    host.Press(1, 1);
    EXPECT_NEAR(host.GetDocument()->zoom, 0.1, 1e-12) << "below the floor it stays";
}

TEST(ToolViewPick, HandScrollsAndStopsAtTheStart)
{
    FakeToolHost host;
    host.SetCurrentTool(ToolId::Hand);
    host.scrollH = 50;
    host.scrollV = 10;
    // The content follows the hand, so scrolling runs against the drag. One inch to the left is 96
    // pixels, 50 + 96 = 146, and half an inch up gives 10 + 48 = 58. The second drag would reach
    // 146 - 384 = -238, which is held at 0.
    host.DragMat(2, 2, 1, 1.5);
    EXPECT_EQ(host.scrollH, 146);
    EXPECT_EQ(host.scrollV, 58);
    host.DragMat(1, 1, 5, 5);
    EXPECT_EQ(host.scrollH, 0);
    EXPECT_EQ(host.scrollV, 0);
}

TEST(ToolViewPick, LassoSelectsWhatItHoldsOrWithShiftWhatItCuts)
{
    FakeToolHost host;
    CQN_VeskObject* first = AddSquare(host, 1, 1, 1, CQN_Color::FromRgb(1, 0, 0));
    CQN_VeskObject* second = AddSquare(host, 3, 1, 2, CQN_Color::FromRgb(0, 0, 1));
    host.SetCurrentTool(ToolId::Lasso);
    // The loop spans x 0.5 to 4 and y 0.5 to 2.5. It holds the first square whole and cuts the
    // second, which reaches from x 3 to 5. With Shift only the cut square is selected, and the new
    // selection replaces the old one, hence a count of 1 both times.
    const std::vector<CQN_Point> loop{{0.5, 0.5}, {4, 0.5}, {4, 2.5}, {0.5, 2.5}};
    DragLoop(host, loop);
    ASSERT_EQ(host.GetSelection()->Count(), 1u);
    EXPECT_EQ(host.GetSelection()->GetObject(0), first);
    DragLoop(host, loop, ToolKeyShift);
    ASSERT_EQ(host.GetSelection()->Count(), 1u);
    EXPECT_EQ(host.GetSelection()->GetObject(0), second);

    // A click clears the selection.
    host.Press(7, 7);
    host.Release(7, 7);
    EXPECT_TRUE(host.GetSelection()->IsEmpty());
}

TEST(ToolViewPick, EyedropperPreviewsWhileHeldAndAppliesOnlyTheReleasePoint)
{
    using Pick = FakeToolHost::Pick;
    FakeToolHost host;
    CQN_VeskObject* red = AddSquare(host, 1, 1, 1, CQN_Color::FromRgb(1, 0, 0));
    CQN_VeskObject* blue = AddSquare(host, 3, 1, 1, CQN_Color::FromRgb(0, 0, 1));
    host.GetSelection()->Add(red);
    host.SetCurrentTool(ToolId::EyeDropper);
    host.Press(1.5, 1.5);
    host.Move(8, 8); // over empty mat: the panel shows the selection's own again
    host.Move(3.5, 1.5);
    host.Release(3.5, 1.5);
    // Each pick names fill or stroke, the object under the pointer, and two flags that are true
    // only for the release. Over an object fill comes before stroke; over empty mat the null picks
    // come in the reverse order, and the comparison checks that order too.
    EXPECT_EQ(host.picks, (std::vector<Pick>{{'f', red, false, false},
                                             {'s', red, false, false},
                                             {'s', nullptr, false, false},
                                             {'f', nullptr, false, false},
                                             {'f', blue, false, false},
                                             {'s', blue, false, false},
                                             {'f', blue, true, true},
                                             {'s', blue, true, true}}));

    // A release over empty mat only refreshes the panel; the fill-only option
    // never touches the stroke of an object.
    struct Case
    {
        DropperSample sample;
        double x;
        std::vector<Pick> expected;
    };
    const DropperSample kept = GetAppOptions().dropper_sample;
    for (const Case& c : std::initializer_list<Case>{
             {DropperSample::FillAndStroke,
              8,
              {{'s', nullptr, false, false},
               {'f', nullptr, false, false},
               {'s', nullptr, false, false},
               {'f', nullptr, false, false}}},
             {DropperSample::Fill, 3.5, {{'f', blue, false, false}, {'f', blue, true, true}}},
             {DropperSample::Stroke, 3.5, {{'s', blue, false, false}, {'s', blue, true, true}}},
         }) {
        GetAppOptions().dropper_sample = c.sample;
        // Cleared for each case, since the host goes on appending picks.
        host.picks.clear();
        host.Press(c.x, 1.5);
        host.Release(c.x, 1.5);
        EXPECT_EQ(host.picks, c.expected) << static_cast<int>(c.sample);
    }
    GetAppOptions().dropper_sample = kept;
    EXPECT_TRUE(host.UndoNames().empty()) << "a pick that changes nothing leaves no step";

    host.picks.clear();
    host.SetCurrentTool(ToolId::ReplaceColor);
    // This tool hands over the object under the pointer as the source of the replacement and must
    // not report a pick as the eyedropper does.
    host.Press(1.5, 1.5);
    host.Release(1.5, 1.5);
    EXPECT_EQ(host.replaceSource, red);
    EXPECT_TRUE(host.picks.empty());
}

TEST(ToolViewPick, GradientDragIsOneUndoStepOnlyForGradients)
{
    FakeToolHost host;
    CQN_VeskObject* plain = AddSquare(host, 1, 1, 1, CQN_Color::FromRgb(1, 0, 0));
    host.GetSelection()->Add(plain);
    host.SetCurrentTool(ToolId::Gradient);
    host.DragMat(1, 1, 2, 2);
    EXPECT_TRUE(host.UndoNames().empty()) << "nothing had a gradient";

    CQN_VeskGradient gradient;
    plain->SetGradient(&gradient);
    plain->SetFillType(FillType::Gradient);
    // The same drag as before now has a gradient to act on. As the first one left no step, the
    // list must hold this single entry.
    host.DragMat(1, 1, 2, 2);
    EXPECT_EQ(host.UndoNames(), std::vector<std::string>{"Gradient"});
    EXPECT_TRUE(host.GetDocument()->IsModified());
}
