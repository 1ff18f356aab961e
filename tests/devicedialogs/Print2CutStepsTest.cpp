// The manual print-and-cut step machine against a simulated generic HPGL
// cutter: the mark order of each layout, the pointer moves it sends, the
// measured marks and the alignment they give.
#include "devicedialogs/steps/Print2CutSteps.h"
#include "DeviceDialogsFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using C = MarkCorner;
using Outcome = CQN_VeskPrint2CutSteps::Outcome;

class Print2CutSteps : public DeviceDialogTest
{
protected:
    CQN_VeskPrint2CutSteps Steps(CQN_VeskMarkGeometry geometry = {})
    {
        return CQN_VeskPrint2CutSteps(*driver, brand, marks, record, geometry);
    }
    /// Confirms where the head stands.
    Outcome ConfirmHere(CQN_VeskPrint2CutSteps& steps)
    {
        return steps.Confirm(driver->posX, driver->posY, [] { return true; });
    }
};

TEST_F(Print2CutSteps, ThreeTopVisitsTheMarksWhereTheyArePredictedAndAligns)
{
    ASSERT_TRUE(driver->Connect(context, &progress));
    CQN_VeskPrint2CutSteps steps = Steps();
    steps.Open();
    EXPECT_TRUE(steps.OnIntro());
    steps.Begin();
    // 12 x 12 in material turned: the top-left mark is predicted at
    // (12192 - 4572, 12192 - 3556) in the design's axes, (3556, 4572) on the machine.
    EXPECT_EQ(LastMove(), "3556,4572");
    EXPECT_STREQ(steps.GetView().hintPage, "regmarkTL");
    EXPECT_FALSE(steps.GetView().nextIsCut);
    EXPECT_EQ(ConfirmHere(steps), Outcome::Next);
    EXPECT_EQ(LastMove(), "3556,0");
    EXPECT_STREQ(steps.GetView().hintPage, "regmarkTR");
    EXPECT_EQ(ConfirmHere(steps), Outcome::Next);
    EXPECT_EQ(LastMove(), "0,0");
    EXPECT_STREQ(steps.GetView().hintPage, "regmarkBR");
    EXPECT_TRUE(steps.GetView().nextIsCut);
    EXPECT_EQ(steps.GetView().centre, JogCentreMode::Cut);
    EXPECT_EQ(ConfirmHere(steps), Outcome::Aligned);

    const std::array<MarkPoint, 4> measured{MarkPoint{7620, 8636}, MarkPoint{12192, 8636},
                                            MarkPoint{7620, 12192}, MarkPoint{12192, 12192}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(record.measuredMarks[i].x, measured[i].x) << i;
        EXPECT_DOUBLE_EQ(record.measuredMarks[i].y, measured[i].y) << i;
    }
    EXPECT_TRUE(record.printAndCutRepeat);
    // The design moves by (6.75, 7.75) in without scale or turn.
    const MarkAlignment& a = driver->measured.correction;
    EXPECT_NEAR(a.shiftX, 6.75, 1e-9);
    EXPECT_NEAR(a.shiftY, 7.75, 1e-9);
    EXPECT_NEAR(a.scaleX, 1, 1e-9);
    EXPECT_NEAR(a.scaleY, 1, 1e-9);
    EXPECT_NEAR(a.angle, 0, 1e-9);
}

TEST_F(Print2CutSteps, EachLayoutVisitsItsCorners)
{
    struct Case
    {
        MarkLayout layout;
        bool absolutePage;
        int orientation;
        std::vector<MarkCorner> order;
    };
    for (const auto& [layout, absolutePage, orientation, order] : std::initializer_list<Case>{
             {MarkLayout::ThreeTop, false, 1, {C::TopLeft, C::TopRight, C::BottomRight}},
             {MarkLayout::ThreeBottom, false, 1, {C::TopLeft, C::BottomLeft, C::BottomRight}},
             {MarkLayout::ThreeBottomBottomRight, false, 0, {C::TopLeft, C::BottomLeft, C::BottomRight}},
             {MarkLayout::ThreeTopBottomRight, false, 1, {C::BottomRight, C::TopRight, C::TopLeft}},
             {MarkLayout::ThreeBottom, true, 1, {C::TopLeft, C::TopRight, C::BottomRight, C::BottomLeft}},
             {MarkLayout::ThreeTopBottomRight,
              true,
              0,
              {C::TopLeft, C::TopRight, C::BottomRight, C::BottomLeft}},
         }) {
        marks.SetLayoutType(static_cast<int>(layout));
        CQN_VeskMarkGeometry geometry;
        geometry.absolutePage = absolutePage;
        geometry.orientation = orientation;
        CQN_VeskPrint2CutSteps steps = Steps(geometry);
        steps.Open();
        EXPECT_EQ(steps.Order(), order) << static_cast<int>(layout) << " " << absolutePage;
    }
}

TEST_F(Print2CutSteps, ThreeTopBottomRightStartsAtTheOriginAndPredictsFromTheMarkBefore)
{
    marks.SetLayoutType(static_cast<int>(MarkLayout::ThreeTopBottomRight));
    ASSERT_TRUE(driver->Connect(context, &progress));
    CQN_VeskPrint2CutSteps steps = Steps();
    steps.Open();
    steps.Begin();
    EXPECT_EQ(LastMove(), "0,0") << "the first mark, bottom-right, is not predicted";
    driver->MoveHeadTo(100, 200); // the user jogs onto the mark
    EXPECT_EQ(ConfirmHere(steps), Outcome::Next);
    // BR measured at (12192 - 200, 12192 - 100); TR = E(TR) - E(BR) + M(BR)
    // = (5334 - 5334 + 11992, 762 - 4318 + 12092) = (11992, 8536): machine (3656, 200).
    EXPECT_EQ(LastMove(), "3656,200");
    steps.Previous();
    EXPECT_EQ(LastMove(), "0,0") << "back on the first mark, the head returns to the origin";
    steps.Previous();
    EXPECT_TRUE(steps.OnIntro());
}

TEST_F(Print2CutSteps, AMissingCornerIsCompletedWithoutOverwritingATakenOne)
{
    // "3b" takes top-left, bottom-left and bottom-right; top-right is completed.
    marks.SetLayoutType(static_cast<int>(MarkLayout::ThreeBottom));
    ASSERT_TRUE(driver->Connect(context, &progress));
    CQN_VeskPrint2CutSteps steps = Steps();
    steps.Open();
    steps.Begin();
    record.measuredMarks[1] = {1, 2}; // an old top-right
    for (int mark = 0; mark < 3; ++mark)
        ASSERT_NE(ConfirmHere(steps), Outcome::Stay);
    // TL (7620, 8636), BL = E(BL) - E(TL) + M(TL) = (7620, 12192), BR (12192, 12192):
    // TR = TL + BR - BL = (12192, 8636).
    EXPECT_DOUBLE_EQ(record.measuredMarks[1].x, 12192);
    EXPECT_DOUBLE_EQ(record.measuredMarks[1].y, 8636);
    EXPECT_DOUBLE_EQ(record.measuredMarks[2].x, 7620);
    EXPECT_DOUBLE_EQ(record.measuredMarks[2].y, 12192);
    EXPECT_NEAR(driver->measured.correction.shiftX, 6.75, 1e-9);
}

TEST_F(Print2CutSteps, TheAmCoZaTopLeftMarkNeverAlignsBeforeTheLastMarkIsMeasured)
{
    // Every walk aligns once, after its last mark; the top-left mark aligns
    // only where it is the last one measured ("3tbr" ends there).
    struct Case
    {
        MarkLayout layout;
        bool absolutePage;
        MarkCorner last;
        const char* secondMove; ///< machine steps, with the first mark taken where predicted
    };
    // TL is predicted at (7620, 8636); TR = (E(TR).x - E(TL).x + M(TL).x, M(TL).y)
    // = (12192, 8636), on the machine (3556, 0). "3b" never measures TR, so BL
    // comes from TL: E(BL) - E(TL) + M(TL) = (7620, 12192), on the machine (0, 4572).
    for (const auto& [layout, absolutePage, last, secondMove] : std::initializer_list<Case>{
             {MarkLayout::ThreeTop, false, C::BottomRight, "3556,0"},
             {MarkLayout::ThreeBottom, false, C::BottomRight, "0,4572"},
             {MarkLayout::ThreeTop, true, C::BottomLeft, "3556,0"},
             {MarkLayout::ThreeTopBottomRight, false, C::TopLeft, nullptr},
         }) {
        SCOPED_TRACE(static_cast<int>(layout) * 10 + absolutePage);
        marks.SetLayoutType(static_cast<int>(layout));
        record.printAndCutRepeat = false;
        ASSERT_TRUE(driver->Connect(context, &progress));
        CQN_VeskMarkGeometry geometry;
        geometry.absolutePage = absolutePage;
        CQN_VeskPrint2CutSteps steps(*driver, brand, marks, record, geometry, MarkStepRule::AmCoZa);
        steps.Open();
        steps.Begin();
        std::vector<MarkCorner> aligned;
        for (std::size_t mark = 0; mark < steps.Order().size(); ++mark) {
            const MarkCorner corner = steps.Corner();
            const Outcome outcome = ConfirmHere(steps);
            if (outcome == Outcome::Aligned || outcome == Outcome::NoAlignment)
                aligned.push_back(corner);
            else
                EXPECT_FALSE(record.printAndCutRepeat) << "aligned before the last mark";
            if (mark == 0 && secondMove != nullptr) {
                EXPECT_EQ(LastMove(), secondMove);
            }
        }
        EXPECT_EQ(aligned, std::vector<MarkCorner>{last});
        EXPECT_TRUE(record.printAndCutRepeat);
        (void)driver->Release();
    }
}

TEST_F(Print2CutSteps, TheLastMarkWaitsForTheDialogsValues)
{
    ASSERT_TRUE(driver->Connect(context, &progress));
    CQN_VeskPrint2CutSteps steps = Steps();
    steps.Open();
    steps.Begin();
    ASSERT_EQ(ConfirmHere(steps), Outcome::Next);
    ASSERT_EQ(ConfirmHere(steps), Outcome::Next);
    EXPECT_EQ(steps.Confirm(driver->posX, driver->posY, [] { return false; }), Outcome::Stay);
    EXPECT_FALSE(record.printAndCutRepeat);
    EXPECT_TRUE(steps.OnLastMark());
}

TEST_F(Print2CutSteps, TheLaserOffsetLeavesEachTakenPositionByTheFamilysRule)
{
    brand.model->lx = 300;
    brand.model->ly = 50;
    struct Case
    {
        ToolOffsetRule rule;
        double x, y;
    };
    for (const auto& [rule, x, y] : std::initializer_list<Case>{{ToolOffsetRule::Subtract, 700, 1950},
                                                                {ToolOffsetRule::SubtractXAddY, 700, 2050},
                                                                {ToolOffsetRule::AddXSubtractY, 1300, 1950},
                                                                {ToolOffsetRule::None, 1000, 2000}}) {
        CQN_VeskPrint2CutSteps steps = Steps();
        steps.toolOffset = rule;
        double ox = 0, oy = 0;
        steps.RemoveToolOffset(1000, 2000, ox, oy);
        EXPECT_EQ(ox, x) << static_cast<int>(rule);
        EXPECT_EQ(oy, y) << static_cast<int>(rule);
    }
}

TEST_F(Print2CutSteps, AConfirmedMarkLeavesTheLaserOffsetByTheRuleInForceWhenItIsTaken)
{
    // The turned mat maps the machine's x onto the design's y and its y onto
    // the design's x, both mirrored: taking lx = 300 off the head's x puts the
    // mark 300 further down the design, taking ly = 50 off its y 50 further right.
    brand.model->lx = 300;
    brand.model->ly = 50;
    const auto taken = [&](ToolOffsetRule rule, int model) {
        brand.SetModelIndex(model);
        CQN_VeskPrint2CutSteps steps = Steps();
        steps.Open();
        steps.Begin();
        steps.toolOffset = rule; // chosen after the walk began
        EXPECT_EQ(steps.Confirm(2000, 3000, [] { return true; }), Outcome::Next);
        return steps.Measured(C::TopLeft);
    };
    const MarkPoint plain = taken(ToolOffsetRule::None, 0);
    struct Case
    {
        ToolOffsetRule rule;
        int model;
        double dx, dy;
    };
    for (const auto& [rule, model, dx, dy] : std::initializer_list<Case>{{ToolOffsetRule::Subtract, 0, 50, 300},
                                                                         {ToolOffsetRule::SubtractXAddY, 0, -50, 300},
                                                                         {ToolOffsetRule::AddXSubtractY, 0, 50, -300},
                                                                         {ToolOffsetRule::SilverBullet, 0, -50, 300},
                                                                         {ToolOffsetRule::SilverBullet, 1, -50, -300}}) {
        const MarkPoint p = taken(rule, model);
        EXPECT_EQ(p.x - plain.x, dx) << static_cast<int>(rule) << " model " << model;
        EXPECT_EQ(p.y - plain.y, dy) << static_cast<int>(rule) << " model " << model;
    }
}

TEST_F(Print2CutSteps, UnturnedMatExchangesTheCornerIndexesAndMirrorsXOnly)
{
    CQN_VeskMarkGeometry geometry;
    geometry.orientation = 0;
    CQN_VeskPrint2CutSteps steps = Steps(geometry);
    EXPECT_EQ(MarkIndexOf(C::TopLeft, 0), 2);
    EXPECT_EQ(MarkIndexOf(C::TopRight, 0), 0);
    EXPECT_EQ(MarkIndexOf(C::BottomLeft, 0), 3);
    EXPECT_EQ(MarkIndexOf(C::BottomRight, 0), 1);
    double x = 0, y = 0;
    steps.MarkToMachine(1000, 2000, x, y, true);
    EXPECT_EQ(x, 12192 - 1000);
    EXPECT_EQ(y, 2000);
}

// The Janome walk maps a mark between the page and the machine by the way the
// model's sensor finds the marks: one that reads from the bottom left sees
// the page from its far corner. A page 10 in wide and 12 in tall, 1016 steps
// an inch; the mark at (1000, 2000) steps.
TEST_F(Print2CutSteps, JanomeMarksFollowTheSensorsCorner)
{
    struct Case
    {
        int sensorKind, orientation;
        bool toDesign;
        double x, y;
    };
    for (const auto& [kind, orientation, toDesign, x, y] : std::initializer_list<Case>{
             {3, 0, true, 1000, 12192 - 2000},
             {3, 0, false, 1000, 12192 - 2000},
             {2, 0, true, 10160 - 1000, 12192 - 2000},
             {2, 0, false, 10160 - 1000, 12192 - 2000},
             {3, 1, true, 2000, 1000},
             {3, 1, false, 2000, 1000},
             {2, 1, true, 2000, 10160 - 1000},
             {2, 1, false, 10160 - 2000, 1000}}) {
        brand.markSensorKind = kind;
        CQN_VeskMarkGeometry geometry;
        geometry.pageWidth = 10;
        geometry.pageHeight = 12;
        geometry.orientation = orientation;
        const CQN_VeskPrint2CutSteps steps(*driver, brand, marks, record, geometry, MarkStepRule::Janome);
        double outX = 0, outY = 0;
        steps.MarkToMachine(1000, 2000, outX, outY, toDesign);
        EXPECT_EQ(outX, x) << kind << " " << orientation << " " << toDesign;
        EXPECT_EQ(outY, y) << kind << " " << orientation << " " << toDesign;
    }
}

// On a page that places its four marks itself the lower marks are predicted
// from the top-left mark: Prev on the last mark (bottom-left) goes back
// there, and the walk runs on from it as before; Prev on bottom-right goes
// back one mark.
TEST_F(Print2CutSteps, PrevOnTheFourthMarkOfAnAbsolutePageReturnsToTheTopLeft)
{
    ASSERT_TRUE(driver->Connect(context, &progress));
    CQN_VeskMarkGeometry geometry;
    geometry.absolutePage = true;
    CQN_VeskPrint2CutSteps steps = Steps(geometry);
    steps.Open();
    steps.Begin();
    for (const C corner : {C::TopLeft, C::TopRight, C::BottomRight}) {
        ASSERT_EQ(steps.Corner(), corner);
        ASSERT_EQ(ConfirmHere(steps), Outcome::Next);
    }
    ASSERT_EQ(steps.Corner(), C::BottomLeft);
    steps.Previous();
    EXPECT_EQ(steps.Corner(), C::TopLeft);
    EXPECT_FALSE(steps.GetView().nextIsCut);
    ASSERT_EQ(ConfirmHere(steps), Outcome::Next);
    EXPECT_EQ(steps.Corner(), C::TopRight);
    ASSERT_EQ(ConfirmHere(steps), Outcome::Next);
    EXPECT_EQ(steps.Corner(), C::BottomRight);
    steps.Previous();
    EXPECT_EQ(steps.Corner(), C::TopRight);
}

// The Janome dialog visits top-left, top-right, bottom-left and bottom-right
// whatever the layout, and predicts every later mark from the top-left one.
// Prev on the top-right or bottom-left mark goes back to the top-left mark;
// on the bottom-right mark to the layout's previous mark (top-right for three
// marks on top, bottom-left for three below, the intro for a layout that
// starts at bottom-right) and else to the top-left mark. A plain step back in
// the walk would land on bottom-left from bottom-right.
TEST_F(Print2CutSteps, JanomePrevGoesBackToTheMarkItWasFoundFrom)
{
    ASSERT_TRUE(driver->Connect(context, &progress));
    struct Case
    {
        MarkLayout layout;
        int confirmed; // marks taken before Prev
        MarkCorner from;
        std::optional<MarkCorner> to; // none: back on the intro
    };
    for (const auto& [layout, confirmed, from, to] : std::initializer_list<Case>{
             {MarkLayout::ThreeTop, 1, C::TopRight, C::TopLeft},
             {MarkLayout::ThreeTop, 2, C::BottomLeft, C::TopLeft},
             {MarkLayout::ThreeTop, 3, C::BottomRight, C::TopRight},
             {MarkLayout::ThreeBottom, 3, C::BottomRight, C::BottomLeft},
             {MarkLayout::ThreeTopBottomRight, 3, C::BottomRight, std::nullopt},
             {MarkLayout::Four, 3, C::BottomRight, C::TopLeft},
             {MarkLayout::Four, 0, C::TopLeft, std::nullopt},
         }) {
        marks.SetLayoutType(static_cast<int>(layout));
        CQN_VeskPrint2CutSteps steps(*driver, brand, marks, record, CQN_VeskMarkGeometry{}, MarkStepRule::Janome);
        steps.Open();
        steps.Begin();
        ASSERT_EQ(steps.Order(),
                  (std::vector<MarkCorner>{C::TopLeft, C::TopRight, C::BottomLeft, C::BottomRight}));
        for (int i = 0; i < confirmed; ++i)
            ASSERT_EQ(ConfirmHere(steps), Outcome::Next);
        ASSERT_EQ(steps.Corner(), from);
        steps.Previous();
        if (to)
            EXPECT_EQ(steps.Corner(), *to) << "layout " << static_cast<int>(layout) << ", Prev from corner "
                                           << static_cast<int>(from);
        else
            EXPECT_TRUE(steps.OnIntro()) << "layout " << static_cast<int>(layout);
    }
}

TEST_F(Print2CutSteps, AFinishedAlignmentResumesAtItsLastMark)
{
    record.printAndCutRepeat = true;
    record.measuredMarks = {MarkPoint{7620, 8636}, MarkPoint{12192, 8636}, MarkPoint{7620, 12192},
                            MarkPoint{11192, 11192}};
    ASSERT_TRUE(driver->Connect(context, &progress));
    CQN_VeskPrint2CutSteps steps = Steps();
    std::vector<std::string> readouts(3);
    steps.onReadout = [&](int slot, double x, double y) {
        readouts[static_cast<std::size_t>(slot)] = std::to_string(x) + "," + std::to_string(y);
    };
    steps.Open();
    ASSERT_TRUE(steps.CanResume());
    steps.Resume();
    EXPECT_STREQ(steps.GetView().hintPage, "regmarkBR");
    EXPECT_TRUE(steps.GetView().nextIsCut);
    EXPECT_EQ(LastMove(), "1000,1000") << "the stored mark, mapped to the machine";
    EXPECT_EQ(readouts[0], "7.500000,8.500000");
    EXPECT_EQ(readouts[1], "12.000000,8.500000");
    EXPECT_EQ(readouts[2], "11.015748,11.015748");
}

} // namespace
