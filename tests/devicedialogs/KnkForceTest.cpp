// The KNK Force print-and-cut: the camera view's crosshair and correction,
// and the mark order and alignment of the step machine.
#include "DeviceDialogsFixture.h"
#include "DialogRun.h"
#include "devicedialogs/controls/KnkForceCamera.h"
#include "devicedialogs/knkforce/KnkForceMarkSteps.h"
#include "devicedialogs/knkforce/KnkForcePrint2CutDialog.h"
#include "drivers/SimulatedProtocols.h"
#include "drivers/brands/DeviceKnkForce.h"
#include "cutui/flow/ProgressDialog.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

namespace {

using P = CQN_VeskKnkForceMarkSteps;

TEST(KnkForceCamera, TheCrosshairsDistanceFromTheCentreCorrectsTheMark)
{
    CQN_Image picture; // a plain white picture: no corner stands out
    ASSERT_TRUE(picture.Create(200, 200, 24));
    std::fill(picture.Pixels(), picture.Pixels() + picture.ByteSize(), 0xFF);
    CQN_VeskControlKnkForcePrint2CutCamera camera;
    camera.SetImage(&picture);
    EXPECT_EQ(camera.StillWidth(), 300) << "enlarged by 1.5";
    EXPECT_DOUBLE_EQ(camera.CrosshairX(), 150);
    EXPECT_DOUBLE_EQ(camera.CrosshairY(), 150);
    EXPECT_TRUE(camera.IsCrosshairShown());
    EXPECT_DOUBLE_EQ(camera.Correction().x, 0) << "a crosshair left at the centre corrects nothing";
    camera.MoveCrosshair(3, 21); // right
    camera.MoveCrosshair(0, 5);  // no direction: nothing moves
    // (171 - 150) / 1.5 camera pixels at 1 / 0.35 steps each.
    EXPECT_NEAR(camera.Correction().x, 40, 1e-9);
    EXPECT_NEAR(camera.Correction().y, 0, 1e-9);
}

TEST(KnkForceCamera, WithoutAPictureNothingIsCorrected)
{
    CQN_VeskControlKnkForcePrint2CutCamera camera;
    camera.SetImage(nullptr);
    EXPECT_FALSE(camera.IsCrosshairShown());
    EXPECT_DOUBLE_EQ(camera.CrosshairX(), 50) << "the crosshair waits at its placeholder";
    const KnkCameraCorrection d = camera.Correction();
    EXPECT_EQ(d.x, 0) << "and is not taken for a correction";
    EXPECT_EQ(d.y, 0);
}

class KnkForceSteps : public DeviceDialogTest
{
protected:
    /// The pages one run visits, confirming each where the head stands.
    std::vector<int> Walk(MarkLayout layout, bool absolute)
    {
        marks.SetLayoutType(static_cast<int>(layout));
        CQN_VeskMarkGeometry geometry;
        geometry.absolutePage = absolute;
        CQN_VeskKnkForceMarkSteps steps(*driver, brand, marks, record, geometry);
        steps.Open();
        std::vector<int> pages;
        int page = P::TopLeft;
        for (int guard = 0; guard < 12; ++guard) {
            pages.push_back(page);
            if (const std::optional<MarkPoint> target = steps.Target(page))
                head = *target;
            const P::Outcome outcome = steps.Confirm(page, static_cast<std::int32_t>(head.x),
                                                     static_cast<std::int32_t>(head.y), {}, [] { return true; });
            if (outcome.finish || outcome.failed)
                break;
            page = outcome.page;
        }
        return pages;
    }
    MarkPoint head;
};

TEST_F(KnkForceSteps, EachLayoutVisitsItsMarksWithAPictureAfterEach)
{
    EXPECT_EQ(Walk(MarkLayout::ThreeTop, false), (std::vector<int>{1, 2, 3, 4, 7, 8}));
    EXPECT_EQ(Walk(MarkLayout::ThreeBottom, false), (std::vector<int>{1, 2, 5, 7, 8}));
    EXPECT_EQ(Walk(MarkLayout::ThreeTop, true), (std::vector<int>{1, 2, 3, 4, 7, 8, 5}));
    EXPECT_EQ(P::PreviousPage(P::TopLeft), P::Intro);
    EXPECT_EQ(P::PreviousPage(P::BottomLeft), P::TopRightPicture);
}

TEST_F(KnkForceSteps, MarksTakenWhereTheyWerePredictedAlignWithoutMovingTheDesign)
{
    // The 12 x 12 in mat turned: the top-left mark is predicted at
    // (12192 - 5334 + 762, 12192 - 4318 + 762) = (7620, 8636) in the record,
    // (4572, 3556) on the machine.
    marks.SetLayoutType(static_cast<int>(MarkLayout::ThreeBottom));
    CQN_VeskKnkForceMarkSteps steps(*driver, brand, marks, record, {});
    steps.Open();
    const std::optional<MarkPoint> first = steps.Target(P::TopLeft);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->x, 4572);
    EXPECT_DOUBLE_EQ(first->y, 3556);
    (void)Walk(MarkLayout::ThreeBottom, false);
    EXPECT_TRUE(record.printAndCutRepeat);
    // Bottom-left was measured: the completed corner is top-right, TL + BR - BL.
    const MarkPoint tl = record.measuredMarks[0], bl = record.measuredMarks[2], br = record.measuredMarks[3];
    EXPECT_DOUBLE_EQ(record.measuredMarks[1].x, tl.x + br.x - bl.x);
    EXPECT_DOUBLE_EQ(record.measuredMarks[1].y, tl.y + br.y - bl.y);
}

TEST_F(KnkForceSteps, TheAutomaticMarkTakesItsCorrectionOnceHoweverOftenTheScanStarts)
{
    CQN_VeskKnkForceMarkSteps steps(*driver, brand, marks, record, {});
    steps.Open();
    steps.TakeAutomaticMark(1000, 2000);
    const MarkPoint taken = record.measuredMarks[3];
    for (int attempt = 0; attempt < 2; ++attempt)
        steps.CorrectAutomaticMark({40, -10});
    EXPECT_DOUBLE_EQ(record.measuredMarks[3].x, taken.x + 40);
    EXPECT_DOUBLE_EQ(record.measuredMarks[3].y, taken.y - 10);
    double x = 0, y = 0;
    marks.GetMeasuredBottomRight(x, y);
    EXPECT_DOUBLE_EQ(x, taken.x + 40) << "the mark set reads the corrected mark";
}

/// A KNK Force whose machine never finds the marks, so that the scan window
/// can be looked at while it shows.
struct UnluckyKnkForce : CQN_VeskDeviceKnkForce
{
    using CQN_VeskDeviceKnkForce::CQN_VeskDeviceKnkForce;
    bool ReadRegMarks(CQN_VeskRegMarksBase&) override
    {
        ++scans;
        return false;
    }
    int scans = 0;
};

// While the machine looks for the marks the window says it scans, not that
// it cuts, and offers no button that could not stop the machine's scan.
TEST_F(KnkForceSteps, TheAutomaticScanWindowIsTitledScanningWithoutButtons)
{
    SimulatedKnkForce state;
    AnswerAsKnkForce(machine, state);
    UnluckyKnkForce knk(brand, clock, machine);
    DialogRun run;
    CQN_VeskDeviceDialogRequest request;
    request.choice.className = "CQN_VeskKnkForceAutoPrint2CutDialog";
    request.host = &run.host;
    request.document = &run.document;
    request.driver = &knk;
    request.brand = &brand;
    request.scratch = &record;
    using K = CQN_VeskKnkForcePrint2CutDialog;
    using W = CQN_VeskProgressDialog;
    std::string title;
    bool cancelShown = true, pauseShown = true, doneShown = true;
    (void)run.Run<K>(request, K::kTemplate, [&](K&, CQN_DialogDriver& d) {
        d.Click(K::Next); // connect
        d.Click(K::Next); // the bottom-right mark where the head stands
        ProcessPendingEvents();
        PostToInterfaceThread([&] {
            if (CQN_Dialog* window = GetActiveModalDialog()) {
                title = window->GetTitle().ToUtf8();
                CQN_DialogDriver w(*window);
                cancelShown = w.IsShown(W::Cancel);
                pauseShown = w.IsShown(W::Pause);
                doneShown = w.IsShown(W::Done);
            }
        });
        d.Click(K::Next); // start the scan
        ProcessPendingEvents();
        d.Click(kIdCancel);
    });
    ASSERT_EQ(knk.scans, 1);
    EXPECT_EQ(title, "Scanning");
    EXPECT_FALSE(cancelShown);
    EXPECT_FALSE(pauseShown);
    EXPECT_FALSE(doneShown);
}

} // namespace
