// The KNK Force print-and-cut: the camera view's crosshair and correction,
// and the mark order and alignment of the step machine.
#include "DeviceDialogsFixture.h"
#include "DialogRun.h"
#include "cutui/flow/ProgressDialog.h"
#include "devicedialogs/controls/KnkForceCamera.h"
#include "devicedialogs/knkforce/KnkForceMarkSteps.h"
#include "devicedialogs/knkforce/KnkForcePrint2CutDialog.h"
#include "drivers/SimulatedProtocols.h"
#include "drivers/brands/DeviceKnkForce.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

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

TEST(KnkForceCamera, AtDisplayScaleTwoTheStillLiesUnderTheCrosshair)
{
    // A white picture with a black block from (130, 95): enlarged by 1.5 its
    // corner is at (195, 142.5) of the 300 x 225 still, which a 400 x 400
    // view places at (50, 87).
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(200, 150, 24));
    std::fill(picture.Pixels(), picture.Pixels() + picture.ByteSize(), 0xFF);
    for (int y = 95; y < 150; ++y)
        std::fill_n(picture.Pixels() + y * picture.RowBytes() + 130 * 3, 70 * 3, 0);
    CQN_VeskControlKnkForcePrint2CutCamera camera;
    camera.SetImage(&picture);
    CQN_DrawingContext context;
    ASSERT_TRUE(camera.RenderTo(context, 400, 400, 2.0));
    const auto device = [&](int x, int y) { // blue, green, red at logical (x, y)
        const std::uint8_t* p = context.GetData() + 2 * y * context.GetStride() + 2 * x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Five pixels from the corner each way, clear of the crosshair's arms.
    EXPECT_EQ(device(50 + 200, 87 + 160), (std::vector<int>{0, 0, 0})) << "inside the block";
    EXPECT_EQ(device(50 + 190, 87 + 160), (std::vector<int>{255, 255, 255})) << "left of it";
    EXPECT_EQ(device(50 + 200, 87 + 135), (std::vector<int>{255, 255, 255})) << "above it";
    EXPECT_EQ(device(150, 140), (std::vector<int>{255, 255, 255})) << "the still's white top left";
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
            const P::Outcome outcome =
                steps.Confirm(page, static_cast<std::int32_t>(head.x), static_cast<std::int32_t>(head.y), {},
                              [] { return true; });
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

// On the turned 12 x 12 in mat a machine point (x, y) is the record point
// (12192 - x, 12192 - y). Prev from the bottom-right page back to the
// top-right picture and the same crosshair again leave the top-right mark
// where its first picture put it: one correction, not two.
TEST_F(KnkForceSteps, APicturePageConfirmedAgainCorrectsItsMarkOnce)
{
    CQN_VeskKnkForceMarkSteps steps(*driver, brand, marks, record, {});
    steps.Open();
    (void)steps.Confirm(P::TopLeft, 11430, 11430, {}, {});
    (void)steps.Confirm(P::TopLeftPicture, 0, 0, {}, {});
    (void)steps.Confirm(P::TopRight, 1000, 2000, {}, {});
    EXPECT_EQ(steps.Confirm(P::TopRightPicture, 0, 0, {40, 0}, {}).page, P::BottomRight);
    ASSERT_EQ(P::PreviousPage(P::BottomRight), P::TopRightPicture);
    (void)steps.Confirm(P::TopRightPicture, 0, 0, {40, 0}, {});
    EXPECT_DOUBLE_EQ(record.measuredMarks[1].x, 11192 + 40);
    EXPECT_DOUBLE_EQ(record.measuredMarks[1].y, 10192);
    EXPECT_DOUBLE_EQ(steps.TakenHead(MarkCorner::TopRight).x, 1000) << "the picture is taken over the mark";
    EXPECT_DOUBLE_EQ(steps.TakenHead(MarkCorner::TopRight).y, 2000);
}

// A page that places its own four marks is aligned once the bottom-left one
// is taken, last. On the turned mat every mark then moves by the laser
// offset less the camera offset, (900 - 850, 200 - 228) = (50, -28) steps,
// the last one too. The heads stand over the expected marks,
// (12192 - E.x, 12192 - E.y).
TEST_F(KnkForceSteps, AllFourMarksOfAnAbsolutePageMoveByTheCamerasOffsetFromTheLaser)
{
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.laser_default_x = 850, model.laser_default_y = 228;
    model.lx = 900, model.ly = 200;
    CQN_VeskMarkGeometry geometry;
    geometry.absolutePage = true;
    CQN_VeskKnkForceMarkSteps steps(*driver, brand, marks, record, geometry);
    steps.Open();
    const auto head = [](int index, std::int32_t& x, std::int32_t& y) {
        x = 12192 - static_cast<std::int32_t>(kExpected[index].x);
        y = 12192 - static_cast<std::int32_t>(kExpected[index].y);
    };
    std::int32_t x = 0, y = 0;
    P::Outcome outcome;
    for (const auto& [page, index] : std::initializer_list<std::pair<int, int>>{{P::TopLeft, 0},
                                                                                {P::TopLeftPicture, 0},
                                                                                {P::TopRight, 1},
                                                                                {P::TopRightPicture, 1},
                                                                                {P::BottomRight, 3},
                                                                                {P::BottomRightPicture, 3},
                                                                                {P::BottomLeft, 2}}) {
        head(index, x, y);
        outcome = steps.Confirm(page, x, y, {}, [] { return true; });
    }
    ASSERT_TRUE(outcome.finish);
    std::array<MarkPoint, 4> handed;
    marks.GetMeasuredTopLeft(handed[0].x, handed[0].y);
    marks.GetMeasuredTopRight(handed[1].x, handed[1].y);
    marks.GetMeasuredBottomLeft(handed[2].x, handed[2].y);
    marks.GetMeasuredBottomRight(handed[3].x, handed[3].y);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(handed[i].x, kExpected[i].x + 50) << i;
        EXPECT_DOUBLE_EQ(handed[i].y, kExpected[i].y - 28) << i;
    }
}

// On the turned mat each mark moves once by the laser offset less the camera
// offset, (50, -28) steps: a finish tried again, or a later run that takes
// only the bottom-right mark again, moves no mark a second time. The heads
// stand over the expected marks, so every record mark ends at
// E + (50, -28), the completed bottom-left one too.
TEST_F(KnkForceSteps, TheTurnedMatsShiftMovesEachMarkOnce)
{
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.laser_default_x = 850, model.laser_default_y = 228;
    model.lx = 900, model.ly = 200;
    const auto confirm = [](P& steps, int page, int index) {
        return steps.Confirm(page, 12192 - static_cast<std::int32_t>(kExpected[index].x),
                             12192 - static_cast<std::int32_t>(kExpected[index].y), {}, [] { return true; });
    };
    const auto expectMovedOnce = [this](const char* when) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(record.measuredMarks[i].x, kExpected[i].x + 50) << when << ", mark " << i;
            EXPECT_DOUBLE_EQ(record.measuredMarks[i].y, kExpected[i].y - 28) << when << ", mark " << i;
        }
    };
    {
        P steps(*driver, brand, marks, record, {});
        steps.Open();
        for (const auto& [page, index] : std::initializer_list<std::pair<int, int>>{{P::TopLeft, 0},
                                                                                    {P::TopLeftPicture, 0},
                                                                                    {P::TopRight, 1},
                                                                                    {P::TopRightPicture, 1},
                                                                                    {P::BottomRight, 3}})
            (void)confirm(steps, page, index);
        ASSERT_TRUE(confirm(steps, P::BottomRightPicture, 3).finish);
        ASSERT_TRUE(confirm(steps, P::BottomRightPicture, 3).finish);
        expectMovedOnce("the finish tried twice");
    }
    P resumed(*driver, brand, marks, record, {});
    resumed.Open();
    resumed.Resume();
    (void)confirm(resumed, P::BottomRight, 3);
    ASSERT_TRUE(confirm(resumed, P::BottomRightPicture, 3).finish);
    expectMovedOnce("a resumed run");
}

// A run that takes up an earlier one starts with the head over the
// bottom-right mark as that run stored it, not where the other marks predict
// it. Turned mat: the mark is M4, on the machine at (12192 - x, 12192 - y);
// upright: M2, at (y, 12192 - x).
TEST_F(KnkForceSteps, AResumedRunStartsWithTheHeadOverTheStoredBottomRightMark)
{
    struct Case
    {
        MatOrientation orientation;
        int index;
        MarkPoint stored;
        const char* move;
    };
    for (const Case& c :
         std::initializer_list<Case>{{MatOrientation::Vertical, 3, {5400, 4300}, "6792,7892"},
                                     {MatOrientation::Horizontal, 1, {5400, 800}, "800,6792"}}) {
        SimulatedKnkForce state;
        AnswerAsKnkForce(machine, state);
        machine.received.clear();
        CQN_VeskDeviceKnkForce knk(brand, clock, machine);
        DialogRun run;
        run.document.orientation = c.orientation;
        record.measuredMarks = kExpected;
        record.measuredMarks[static_cast<std::size_t>(c.index)] = c.stored;
        record.printAndCutRepeat = true;
        const CQN_VeskDeviceDialogRequest request = Request("CQN_VeskKnkForcePrint2CutDialog", run, knk);
        using K = CQN_VeskKnkForcePrint2CutDialog;
        std::vector<std::string> moves;
        int page = -1;
        std::string caption;
        (void)run.Run<K>(request, K::kTemplate, [&](K& dialog, CQN_DialogDriver& d) {
            page = dialog.GetPage();
            caption = d.Text(K::Next).ToUtf8();
            const std::regex move(R"(U(-?\d+),(-?\d+);)");
            const std::string sent = machine.received;
            for (auto it = std::sregex_iterator(sent.begin(), sent.end(), move); it != std::sregex_iterator();
                 ++it)
                moves.push_back((*it)[1].str() + "," + (*it)[2].str());
            d.Click(kIdCancel);
        });
        EXPECT_EQ(page, P::BottomRight);
        EXPECT_EQ(caption, "Cut");
        EXPECT_EQ(moves, (std::vector<std::string>{c.move})) << static_cast<int>(c.orientation);
    }
}

// A print-and-cut that resumes at the last mark takes only the bottom-right
// one again; the mark set, here one that was never measured, gets all four
// marks of the record, the three of the earlier run as they were. Marks
// where they were laid out, on the turned 12 x 12 in mat with the camera at
// the laser's place, align.
TEST_F(KnkForceSteps, AResumedAlignmentHandsAllFourMarksOfTheRecord)
{
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.lx = model.laser_default_x, model.ly = model.laser_default_y;
    record.printAndCutRepeat = true;
    record.measuredMarks = kExpected;
    record.measuredMarks[3] = {};
    CQN_VeskKnkForceMarkSteps steps(*driver, brand, marks, record, {});
    steps.Open();
    (void)steps.Confirm(P::BottomRight, 12192 - 5334, 12192 - 4318, {}, {});
    const P::Outcome outcome = steps.Confirm(P::BottomRightPicture, 0, 0, {}, [] { return true; });
    EXPECT_TRUE(outcome.finish);
    EXPECT_FALSE(outcome.failed);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(marks.MeasuredCorners()[i].x, kExpected[i].x) << i;
        EXPECT_DOUBLE_EQ(marks.MeasuredCorners()[i].y, kExpected[i].y) << i;
    }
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
    const CQN_VeskDeviceDialogRequest request = Request("CQN_VeskKnkForceAutoPrint2CutDialog", run, knk);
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

// The manual dialog on the upright 12 x 12 in mat of the "3t" marks: the
// head goes to the top-right mark at (0, 4572) and its picture is taken from
// (0 + 850, 4572 + 228). Prev from the bottom-right page shows that picture
// page again and takes the picture from the same spot, not from the last
// picture's spot plus the camera offset a second time.
TEST_F(KnkForceSteps, PrevToAPicturePageTakesThePictureOverItsMarkAgain)
{
    brand.GetCurrentSettings()->laser_default_x = 850;
    brand.GetCurrentSettings()->laser_default_y = 228;
    SimulatedKnkForce state;
    AnswerAsKnkForce(machine, state);
    CQN_VeskDeviceKnkForce knk(brand, clock, machine);
    DialogRun run;
    run.document.orientation = MatOrientation::Horizontal;
    const CQN_VeskDeviceDialogRequest request = Request("CQN_VeskKnkForcePrint2CutDialog", run, knk);
    using K = CQN_VeskKnkForcePrint2CutDialog;
    std::vector<std::string> movesAfterPrev;
    int pageAfterPrev = -1;
    (void)run.Run<K>(request, K::kTemplate, [&](K& dialog, CQN_DialogDriver& d) {
        for (int click = 0; click < 5; ++click) { // connect, TL, its picture, TR, its picture
            d.Click(K::Next);
            ProcessPendingEvents();
        }
        const std::size_t from = machine.received.size();
        d.Click(K::Prev);
        ProcessPendingEvents();
        pageAfterPrev = dialog.GetPage();
        const std::regex move(R"(U(-?\d+),(-?\d+);)");
        const std::string sent = machine.received.substr(from);
        for (auto it = std::sregex_iterator(sent.begin(), sent.end(), move); it != std::sregex_iterator();
             ++it)
            movesAfterPrev.push_back((*it)[1].str() + "," + (*it)[2].str());
        d.Click(kIdCancel);
    });
    EXPECT_EQ(pageAfterPrev, P::TopRightPicture);
    EXPECT_EQ(movesAfterPrev, (std::vector<std::string>{"850,4800"}));
}

// The hint pages name only buttons that the dialog shows at the time: the
// manual dialog has no Start Scan, the automatic one no Cut, and a run that
// takes up an earlier one shows Cut on its first page.
TEST_F(KnkForceSteps, EachHintNamesOnlyTheButtonsTheDialogShows)
{
    using K = CQN_VeskKnkForcePrint2CutDialog;
    const auto named = [](const CQN_FilePath& page) {
        std::ifstream in(page.GetPathUtf8());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> names;
        const std::regex bold("<b>([^<]*)</b>");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), bold); it != std::sregex_iterator();
             ++it)
            names.push_back((*it)[1].str());
        return names;
    };
    struct Case
    {
        const char* className;
        int clicks;
        bool resumed;
    };
    for (const auto& [className, clicks, resumed] :
         std::initializer_list<Case>{{"CQN_VeskKnkForcePrint2CutDialog", 6, false},
                                     {"CQN_VeskKnkForceAutoPrint2CutDialog", 2, false},
                                     {"CQN_VeskKnkForcePrint2CutDialog", 1, true}}) {
        record.printAndCutRepeat = resumed;
        SimulatedKnkForce state;
        AnswerAsKnkForce(machine, state);
        CQN_VeskDeviceKnkForce knk(brand, clock, machine);
        DialogRun run;
        const CQN_VeskDeviceDialogRequest request = Request(className, run, knk);
        int pages = 0;
        (void)run.Run<K>(request, K::kTemplate, [&](K& dialog, CQN_DialogDriver& d) {
            for (int click = 0;; ++click) {
                ProcessPendingEvents();
                const CQN_FilePath page = dialog.HintPages().Shown();
                ASSERT_FALSE(page.IsEmpty()) << className << " page " << dialog.GetPage();
                ++pages;
                std::vector<std::string> buttons;
                for (const int item : {+K::CalibrateCamera, +K::PrintButton, +K::Prev, +K::Next, kIdCancel})
                    buttons.push_back(d.Text(item).ToUtf8());
                for (const std::string& name : named(page))
                    EXPECT_NE(std::find(buttons.begin(), buttons.end(), name), buttons.end())
                        << className << (resumed ? " resumed" : "") << " page " << dialog.GetPage()
                        << " names " << name;
                if (click == clicks)
                    break;
                d.Click(K::Next);
            }
            d.Click(kIdCancel);
        });
        EXPECT_EQ(pages, clicks + 1) << className;
    }
}

} // namespace
