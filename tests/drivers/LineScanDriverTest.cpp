// The registration-mark search by sensor line scans and the Copam, CrocCut
// and Saga dialects, against a simulated sensor and a test clock.
#include "ReplyDriverFixture.h"

#include "cutters/CutterRow.h"
#include "cutters/catalogue/Brands.h"
#include "drivers/dialect/DeviceLineScan.h"
#include "regmarks/RegMarksAutoScanFamilies.h"
#include "transports/VeskUsb_Base.h"

namespace {

using replyfixture::CornerMarks;

// Runs the line-scan drivers of three cutter brands against one simulated sheet of four marks and
// checks the corners they store, the bytes they send and the time they wait. The constructor ties
// the shared state together: the brand points at the mark set, and the simulated machine answers
// scans from the sheet. A test first changes the sheet, brand or context, then builds a driver on
// them and reads marks or cuts. Brand, machine and clock outlive a driver, so loops clear the
// received bytes before the next case. A last test runs the search alone with a hand-made sensor.
class LineScanDriver : public replyfixture::ReplyDriverTest
{
protected:
    LineScanDriver()
    {
        // Marks 8000 by 6000 steps apart, 20 mm arms, 0.25 mm lines.
        marks.SetExpected(0, 1000, 1000);
        // Corners are numbered row by row: 0 and 1 share y = 1000, 0 and 2 share x = 1000.
        marks.SetExpected(1, 9000, 1000);
        marks.SetExpected(2, 1000, 7000);
        marks.SetExpected(3, 9000, 7000);
        brand.marks = &marks;
        context.orientation = 1;
        // The spans must equal the distances between the expected corners (9000 - 1000 and 7000 -
        // 1000), or an unshifted sheet would no longer give measured corners equal to the expected
        // ones.
        sheet.spanU = 8000;
        sheet.spanV = 6000;
        // 20 / 25.4 x 1016 = 800 steps; the 0.25 mm line comes to 10 steps in the same way.
        sheet.arm = 20 / 25.4 * 1016;
        sheet.line = 10;
        // The tests set the shift, spans and blank flag after this call and still expect the
        // answers to follow, so the sheet must stay a member that lives through the whole test.
        AnswerAsMarkSensor(machine, sheet);
    }

    CornerMarks marks;
    SimulatedMarkSheet sheet;
};

TEST_F(LineScanDriver, SagaFindsMarksShiftedByEightySteps)
{
    sheet.shiftU = sheet.shiftV = 80;
    // Starting from another kind makes the check for 0 below meaningful: the driver has to reset
    // it.
    marks.SetScanKind(kScanKindByMachine); // left from a reading through the mark server
    CQN_VeskDeviceSaga driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    ASSERT_TRUE(driver.ReadRegMarks(marks));
    EXPECT_EQ(marks.GetScanKind(), 0) << "the driver's own search read these marks";
    // An offset of +80 lies 80 steps nearer the frame's origin.
    for (int i = 0; i < 4; ++i) {
        // Mark 0, expected at 1000, has to be stored at 920, give or take 2 steps.
        EXPECT_NEAR(marks.MeasuredCorners()[i].x, marks.ExpectedCorners()[i].x - 80, 2) << "mark " << i;
        EXPECT_NEAR(marks.MeasuredCorners()[i].y, marks.ExpectedCorners()[i].y - 80, 2) << "mark " << i;
    }
    // The search must stay within a budget of 160 scans, and its own count must agree with what
    // the sensor saw.
    EXPECT_LE(sheet.scans, 160);
    EXPECT_EQ(driver.Search().ScanCount(), sheet.scans);
}

/// The Vossel3 sensor set, with expected corners a test sets.
struct Vossel3Marks : CQN_VeskRegMarks_AutoScanVossel3
{
    // Writes the inherited expected corners directly, without a layout computation. The corner is
    // used as an index unchecked, so it must be 0 to 3.
    void SetExpected(int corner, double x, double y) { expected_[static_cast<std::size_t>(corner)] = {x, y}; }
};

// Reads displaced marks once, then feeds the same measured set to three cutters that each map
// points in a different way. They must agree on where the point lands.
TEST_F(LineScanDriver, MarksFoundAQuarterInchOffMoveTheCutOfEveryMarkTransform)
{
    Vossel3Marks vossel;
    for (int i = 0; i < 4; ++i)
        vossel.SetExpected(i, marks.ExpectedCorners()[i].x, marks.ExpectedCorners()[i].y);
    brand.marks = &vossel;
    // 254 steps are 0.25 x 1016. The sign is the reverse of the +80 case, so the corners come out
    // 254 steps further out.
    sheet.shiftU = sheet.shiftV = -254; // a quarter inch further from the origin, within the sensor's reach
    CQN_VeskDeviceSaga driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    ASSERT_TRUE(driver.ReadRegMarks(vossel));

    // (1, 1) inch is 1016 steps on each axis; the marks say it lies at 1.25 inch.
    struct Case
    {
        const BrandRow* row;
        int model;
        const char* transform;
    };
    for (const auto& [row, model, transform] : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_Saga, 0, "the correction"},
             {&rows::CQN_VeskCutter_Copam, 0, "the four laid-out onto the found marks"},
             {&rows::CQN_VeskCutter_Saga, 1, "the fitted point sets"}}) {
        std::unique_ptr<CQN_VeskCutter> cutter = MakeBrand(*row);
        cutter->SetModelIndex(model);
        // The expected 1270 below holds only at 1016 steps per inch, so a row with another
        // resolution stops the test here.
        ASSERT_EQ(cutter->GetCurrentSettings()->uix, 1016) << transform;
        double x = 0, y = 0;
        // The point goes in at 96 units per inch, so 96 is one inch; the result is in steps: 1016
        // + 254 = 1270.
        cutter->TransformMarkPoint(96, 96, driver.measured, x, y);
        EXPECT_NEAR(x, 1270, 3) << transform;
        EXPECT_NEAR(y, 1270, 3) << transform;
    }
}

TEST_F(LineScanDriver, TurnedMatStoresCornersBackInTheMarkSetsFrame)
{
    // Orientation 0 turns the search frame against the mark set's frame, while the expected
    // corners stay as they were.
    context.orientation = 0;
    context.matHeight = 12;
    // In the turned frame the spans exchange.
    sheet.spanU = 6000;
    // Without this exchange the simulated marks would lie where the turned search does not expect
    // them.
    sheet.spanV = 8000;
    CQN_VeskDeviceCrocCut driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    ASSERT_TRUE(driver.ReadRegMarks(marks));
    for (int i = 0; i < 4; ++i) {
        // The sheet has no shift, so a difference here can only come from turning the corners
        // back, for example from swapped axes or a wrong mark order.
        EXPECT_NEAR(marks.MeasuredCorners()[i].x, marks.ExpectedCorners()[i].x, 2) << "mark " << i;
        EXPECT_NEAR(marks.MeasuredCorners()[i].y, marks.ExpectedCorners()[i].y, 2) << "mark " << i;
    }
}

TEST_F(LineScanDriver, WithoutMarksTheReadingFailsAndTheCutStopsWith28)
{
    sheet.blank = true;
    {
        // The inner scope destroys this driver before the next one uses the same machine.
        CQN_VeskDeviceSaga driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        EXPECT_FALSE(driver.ReadRegMarks(marks));
        // A sheet without marks must not make the search run on: the same limit holds as for a
        // successful one.
        EXPECT_LE(sheet.scans, 160);
    }
    draw = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(0, 0);
        b.LineTo(0, 0, 100, 100);
        b.EndPath(false);
    };
    CQN_VeskDeviceCrocCut driver(brand, clock, machine);
    // In this mode the cut depends on the marks, so the failed reading surfaces as MarksNotRead
    // although the path itself could be drawn.
    driver.SetPrintAndCutMode(true);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::MarksNotRead);
}

TEST_F(LineScanDriver, ADeadLinkEndsTheSearchAtOnce)
{
    // Only reads fail. Connecting still succeeds, so the failure first shows in the search.
    machine.readsFail = true;
    CQN_VeskDeviceSaga driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    EXPECT_FALSE(driver.ReadRegMarks(marks));
    // A dead link must not be taken for a missed mark, which would let the search go on to its
    // next scan.
    EXPECT_LE(machine.reads, 5) << "the first dead scan ends the search";
}

TEST_F(LineScanDriver, CopamSearchesOnlyOnModels12And13)
{
    // Here the driver sends the spans between the marks and reports success without a scan.
    // Orientation 1 gives 9000 - 1000 = 8000 first; orientation 0 exchanges the two numbers.
    for (const auto& [orientation, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {1, "TB25,8000,6000;CT1;"}, {0, "TB25,6000,8000;CT1;"}}) {
        machine.received.clear();
        context.orientation = orientation;
        CQN_VeskDeviceCopam driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        EXPECT_TRUE(driver.ReadRegMarks(marks));
        EXPECT_EQ(machine.received, bytes);
        EXPECT_EQ(sheet.scans, 0);
    }
}

TEST_F(LineScanDriver, SagaWithItsMarkServerSendsTheParameters)
{
    // The area is 9 - 1 = 8 inches wide and 7 - 1 = 6 high.
    marks.SetArea({1.0, 1.0, 9.0, 7.0});
    // The connection kind is what moves the driver from its own search to the server's commands,
    // so it must be set before the driver is built and connected.
    brand.model->last_kind = static_cast<std::int32_t>(ConnKind::SagaArmsServer);
    brand.model->SagaPort().path = CQN_WideString("192.0.2.1:5000");
    CQN_VeskDeviceSaga driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    EXPECT_TRUE(driver.ReadRegMarks(marks));
    // 20 mm / 20.54 x 1016 = 989; 0.25 mm gives 12; the area 8 by 6 inches.
    EXPECT_EQ(machine.received, "TB99;TB57,1,1;TB59,0,0;TB50,0;TB51,989;TB52,2;TB53,12;TB54,0,0;TB55,1;"
                                "TB24,6096,8128;TB99;");
    EXPECT_EQ(driver.chunkSize, 1024);
    EXPECT_EQ(sheet.scans, 0);
    EXPECT_EQ(marks.GetScanKind(), kScanKindByMachine) << "the machine scans on its own side";
}

TEST(LineScanReplies, RepliesAndTheirNumbers)
{
    struct Case
    {
        const char* reply;
        bool hit;
        std::int32_t first, second;
    };
    // A reply counts as a hit when MROK, possibly after other bytes, is followed by at least four
    // characters with two numbers. Blanks around the numbers are accepted, and a 33-digit number
    // is refused rather than cut short.
    for (const auto& [reply, hit, first, second] : std::initializer_list<Case>{
             {"MROK 12,-34", true, 12, -34},
             {"xxMROK  7 , 8 ", true, 7, 8},
             {"MROK1,2", false, 0, 0}, // three characters after MROK
             {"MROK 1,2", true, 1, 2},
             {"MROK12,3", true, 12, 3},
             {"MRNO", false, 0, 0},
             {"MROK 123456789012345678901234567890123,1", false, 0, 0},
         }) {
        std::int32_t a = 0, b = 0;
        EXPECT_EQ(CQN_VeskDeviceLineScan::ParseMarkReply(reply, a, b), hit) << reply;
        // After a miss the two outputs are left unchecked, so callers should not rely on them.
        if (hit) {
            EXPECT_EQ(a, first) << reply;
            EXPECT_EQ(b, second) << reply;
        }
    }
}

TEST_F(LineScanDriver, DialectsOfTheThreeBrands)
{
    struct Case
    {
        // Picks the driver: 0 is Copam, 1 CrocCut, 2 Saga.
        int which;
        int model;
        MarkReading kind;
        const char* bytes;
    };
    draw = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(100, 0);
        b.LineTo(100, 0, 0, 200);
        b.EndPath(false);
    };
    // The sensor row has to stay last, because nothing in the loop undoes ReadMarksBySensor and
    // later rows would inherit it.
    for (const auto& [which, model, kind, bytes] : std::initializer_list<Case>{
             {0, 0, MarkReading::None, "IN;PA;PU;PU100,0;PD0,200;"},
             {1, 1, MarkReading::None, "IN;PU100,0;PD0,200;"},
             {1, 0, MarkReading::None, ";:H A L0 ECN U PU100,0;PD0,200;"},
             {2, 0, MarkReading::None, ";:H A L0 ECN;PU100,0;PD0,200;"},
             // Saga machines that read the marks with a sensor start with "IN;".
             {2, 0, MarkReading::BySensor, "IN;PU100,0;PD0,200;"},
         }) {
        machine.received.clear();
        if (kind == MarkReading::BySensor)
            brand.ReadMarksBySensor();
        brand.SetModelIndex(model);
        std::unique_ptr<CQN_VeskDeviceLineScan> driver;
        if (which == 0)
            driver = std::make_unique<CQN_VeskDeviceCopam>(brand, clock, machine);
        else if (which == 1)
            driver = std::make_unique<CQN_VeskDeviceCrocCut>(brand, clock, machine);
        else
            driver = std::make_unique<CQN_VeskDeviceSaga>(brand, clock, machine);
        EXPECT_TRUE(driver->Cut(context, &progress));
        // Compares just the opening bytes, since the job goes on with an ending that this test
        // does not fix.
        EXPECT_EQ(machine.received.substr(0, std::string_view(bytes).size()), bytes) << which << " " << model;
    }
}

TEST_F(LineScanDriver, CalibrationCrossesEndAtTheirCentre)
{
    // Copam: the cross stands 500, 500 off the head, which stays at its centre.
    {
        CQN_VeskDeviceCopam driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        // The centre is 1000 + 500, 2000 + 500 = 1500, 2500, and the arms reach 200 steps to
        // either side.
        driver.posX = 1000, driver.posY = 2000;
        machine.received.clear();
        EXPECT_TRUE(driver.CutCalibrationCross());
        EXPECT_EQ(machine.received, "PU1300,2500;PD1700,2500;PU1500,2300;PD1500,2700;PU1500,2500;");
        EXPECT_EQ(driver.crossCentreX, 1500);
        EXPECT_EQ(driver.crossCentreY, 2500);
    }
    // CrocCut: around the head, home, then a wait while the head travels:
    // from 0,0 (its arms clamped at the mat's edge) the fixed 2000 ms; from
    // (50000, 50000) at 100 mm/s,
    // 70710.68 / 1016 x 25.4 = 1767.77 mm take 17677 ms more.
    struct Case
    {
        std::int32_t at;
        std::int64_t wait;
        const char* bytes;
    };
    // At 0 the arm would start at 0 - 200, which is clamped to 0, so half of the cross remains.
    for (const auto& [at, wait, bytes] : std::initializer_list<Case>{
             {0, 2000, "PU0,0;PD200,0;PU0,0;PD0,200;PU0,0;U0,0;!PG;;:H A L0 ECN U "},
             {50000, 19677,
              "PU49800,50000;PD50200,50000;PU50000,49800;PD50000,50200;PU50000,50000;U0,0;!PG;;:H A L0 ECN U "},
         }) {
        CQN_VeskDeviceCrocCut driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        // Set after Connect, since the arms and the length of the travel wait are both worked out
        // from this position.
        driver.posX = driver.posY = at;
        driver.speed = 100;
        machine.received.clear();
        // Taken after connecting, so the difference covers the cross alone.
        const auto before = clock.Elapsed().count();
        EXPECT_TRUE(driver.CutCalibrationCross());
        const auto waited = clock.Elapsed().count() - before;
        EXPECT_EQ(machine.received, bytes);
        // The writes pause briefly between their 64-byte chunks.
        EXPECT_GE(waited, wait) << at;
        // The 100 ms margin leaves room for the pauses between chunks but would still expose a
        // wrong travel time.
        EXPECT_LT(waited, wait + 100) << at;
    }
}

TEST_F(LineScanDriver, CrocCutEndOfJobOnAClosedLinkOnlyForgetsTheInitialisation)
{
    CQN_VeskDeviceCrocCut driver(brand, clock, machine);
    driver.initialised = true;
    const auto before = clock.Elapsed();
    // Connect was not called, so there is nothing to write to. The flag must still fall, and no
    // waiting time may pass.
    driver.SendEndOfJob(1);
    EXPECT_FALSE(driver.initialised);
    EXPECT_EQ(machine.received, "");
    EXPECT_EQ(clock.Elapsed(), before);
}

} // namespace

namespace {

/// A sensor that finds every row where it should but sees every column at
/// one and the same spot: the sides of a corner then never cross.
struct OneSpotColumns final : CQN_VeskMarkScanner
{
    bool ScanMarkEdge(std::int32_t ua, std::int32_t, std::int32_t ub, std::int32_t, std::int32_t,
                      std::int32_t& outU, std::int32_t& outV) override
    {
        // Equal u at both ends means the scan runs along v and crosses a row. Other scans give the
        // same point 0, 100, and two equal points fix no direction for a side.
        if (ua == ub)
            outU = ua, outV = 0;
        else
            outU = 0, outV = 100;
        // Reporting a hit each time rules out a missed mark as the reason for the failure.
        return true;
    }
};

TEST(MarkSearch, SidesThatDoNotCrossGiveNoReading)
{
    CornerMarks marks;
    marks.SetExpected(0, 1000, 1000);
    marks.SetExpected(1, 9000, 1000);
    marks.SetExpected(2, 1000, 7000);
    marks.SetExpected(3, 9000, 7000);
    OneSpotColumns sensor;
    CQN_VeskMarkSearch search(sensor);
    EXPECT_FALSE(search.SearchMarks(marks, CQN_VeskMarkSearch::FrameOf(marks, 12, 1016, 1)));
    // Hits on the far columns show that the search got past finding the corners and failed at
    // intersecting their sides.
    EXPECT_FALSE(search.FarColumnHits().empty()) << "every corner was found; only the sides do not meet";
    for (const MarkPoint& p : marks.MeasuredCorners())
        EXPECT_EQ(p.x, 0) << "no corner is stored";
}

} // namespace
