// The Silhouette drivers against a simulated GP-GL machine and a test clock:
// the bytes of each generation, writing, waits, scans and the dialogs' operations.
#include "cutjobs/commands/SilhouetteCommands.h"
#include "cutters/CutterList.h"
#include "document/Progress.h"
#include "drivers/gpgl/DeviceSilhouette.h"
#include "drivers/DriverFixtures.h"
#include "ReplyDriverFixture.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedGpgl.h"
#include "platform/time/Clock.h"
#include "regmarks/MarkSetBase.h"
#include "transports/VeskUsb_Base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// A triangle with its corner two inches in and three down (508 steps per inch).
void InchTriangle(CQN_VeskCommandBuilderBase& builder)
{
    // 1016 is 2 x 508 and 1524 is 3 x 508. The other corners lie at 5 inches across and 7 down,
    // and the drivers write y before x, so this move appears as M1524,1016.
    builder.MoveTo(1016, 1524);
    builder.LineTo(1016, 1524, 2540, 1524);
    builder.LineTo(2540, 1524, 1016, 3556);
    builder.LineTo(1016, 3556, 1016, 1524);
    builder.EndPath(true);
}

// The brands come from the real catalogue and the machine answers as a GP-GL device. Brand picks a
// model and fixes its tool, Driver makes the driver from its row, and CutWith joins both with a
// cut and returns the bytes in printable form. Machine, simulated answers and catalogue are shared
// by the cuts within a test, so a changed flag or setting stays in force until the test puts it
// back.
class SilhouetteDriver : public ::testing::Test
{
protected:
    SilhouetteDriver()
    {
        // Brand searches this list, so it has to be filled before a test asks for one.
        catalogue.PopulateCatalogue(0);
        context.orientation = 1; // a vertical 12 x 12 inch mat
        // The answers depend on the flags in gpgl, which the tests change later to play a silent,
        // busy or markless machine.
        AnswerAsGpgl(machine, gpgl);
        context.jobNames = {"Job"};
        // The shape is looked up when the job is built, so a test may replace it after the fixture
        // is constructed.
        context.buildJob = [this](std::size_t, CQN_VeskCommandBuilderBase& builder) {
            // Speed and force are set again for each job, so a test that changes them beforehand
            // would not see its values in the stream.
            builder.SetToolData(Tool(*builder.GetSettings()));
            shape(builder);
        };
    }

    /// The brand of the key, at the model index, with the tool's speed 8 and force 10.
    CQN_VeskCutter& Brand(const char* key, int model = 0)
    {
        for (CQN_VeskCutter* brand : catalogue.Brands())
            if (brand->GetKey().ToUtf8() == key) {
                // The current settings belong to the selected model, so the index goes first.
                brand->SetModelIndex(model);
                // Presets are loaded only for a model without tool data; otherwise the first cut
                // tool asked for below would be missing.
                if (brand->GetCurrentSettings()->ToolData().IsEmpty())
                    brand->LoadPresets(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp", false);
                Tool(*brand->GetCurrentSettings());
                return *brand;
            }
        // ADD_FAILURE marks the test as failed but lets it run on, and a reference must still be
        // returned, so the first brand stands in.
        ADD_FAILURE() << "no brand " << key;
        return *catalogue.Brands().front();
    }

    static CQN_VeskCutterSettingsToolData* Tool(CQN_VeskCutterSettings& model)
    {
        // The settings own the tool; callers get a plain pointer to it. The 8 and 10 below appear
        // in the expected headers as !8,0 and FX10,0.
        CQN_VeskCutterSettingsToolData* tool = model.GetCutToolData(0);
        tool->spc = 8;
        tool->prs = 10;
        return tool;
    }

    std::unique_ptr<CQN_VeskDeviceSilhouette> Driver(DriverKind kind, CQN_VeskCutter& brand)
    {
        // The kind must be one with a Silhouette row, since the row is dereferenced when the
        // driver is made.
        const SilhouetteRow* row = FindSilhouetteRow(kind);
        EXPECT_NE(row, nullptr);
        return std::make_unique<CQN_VeskDeviceSilhouette>(*row, brand, clock, machine);
    }

    /// Cuts the shape with the brand's driver; the machine's bytes.
    std::string CutWith(const char* key, DriverKind kind, int model = 0)
    {
        // Cleared at the start and not at the end, so a test can still look at the raw bytes after
        // the call.
        machine.received.clear();
        // Brand runs again here and selects the model index passed in, 0 by default. Settings a
        // test changed beforehand count only if they belong to that same index.
        auto driver = Driver(kind, Brand(key, model));
        EXPECT_TRUE(driver->Cut(context, &progress)) << key;
        EXPECT_EQ(driver->error, DriverError::None) << key;
        return ShownBytes(machine.received);
    }

    CQN_VeskCutterList catalogue{kCatalogueList};
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    SimulatedGpgl gpgl;
    CQN_VeskProgress progress;
    CQN_VeskCutContext context;
    std::function<void(CQN_VeskCommandBuilderBase&)> shape = InchTriangle;
};

TEST_F(SilhouetteDriver, SdSendsTheTriangleByteForByte)
{
    // The three lines become one D command holding their end points, y first: 1524,2540 then
    // 3556,1016 then back to 1524,1016. The head returns to 0,0 before the trailer.
    EXPECT_EQ(CutWith("silhouette", DriverKind::Silhouette),
              "|FC18|TB99|FM1|TB50,0|FO6096|&100,100,100|\\29,29|Z6065,5892|FX10,0|!8,0|L0|L0|M1524,1016|"
              "D1524,2540,3556,1016,1524,1016L0|M0,0||&1,1,1|TB50,0|FO0.H||");
}

TEST_F(SilhouetteDriver, EachGenerationWritesItsHeaderAndTrailer)
{
    // Only the two ends of the stream are fixed here; what lies between them is the triangle,
    // checked byte for byte in the test above.
    struct Case
    {
        const char* key;
        DriverKind kind;
        bool carrier;
        const char* header; ///< the bytes up to the first move
        const char* trailer;
    };
    // The carrier sheet changes the leading TG code of the Cameo 3 (2 or 0) and the Cameo 4 (1 or
    // 0). On the Portrait it moves y instead: 1524 becomes 1564 and 3556 becomes 3596, with x
    // unchanged.
    for (const auto& [key, kind, carrier, header, trailer] : std::initializer_list<Case>{
             {"silhouette_cameo", DriverKind::SilhouetteCameo, true,
              "|FC18|TB99|FM1|TB50,0|FO6096|&100,100,100|\\0,0|Z6096,6096|FX10,0|!8,0|L0|", "|&1,1,1|TB50,0|FO0.H||"},
             {"silhouette_portrait", DriverKind::SilhouettePortrait, false,
              "FN0|FC18|TB50,0|\\30,0|Z6065,5892|FX10,0|!8,0|L0|", "|&1,1,1|TB50,0|FO0.H||"},
             // On the carrier sheet the Portrait's plain positions move 40 steps in y.
             {"silhouette_portrait", DriverKind::SilhouettePortrait, true,
              "FN0|FC18|TB50,0|\\30,0|Z6065,5892|FX10,0|!8,0|L0|L0|M1564,1016|D1564,2540,3596,1016,1564,1016",
              "|&1,1,1|TB50,0|FO0.H||"},
             {"silhouette_cameo3", DriverKind::SilhouetteCameo3, true,
              "|TG2|FN0|FC18|TB50,0|\\0,0|Z6096,6096|J1|FX10,0|!8,0|L0|", "|&1,1,1|TB50,0|FO0.H||"},
             {"silhouette_cameo3", DriverKind::SilhouetteCameo3, false,
              "|TG0|FN0|FC18|TB50,0|\\0,0|Z6096,6096|J1|FX10,0|!8,0|L0|", "|&1,1,1|TB50,0|FO0.H||"},
             {"silhouette_cameo4", DriverKind::SilhouetteCameo4, true,
              "|TG1|FN0|FC18|TB50,0|\\0,0|Z6096,6096|J1|FX10,0|!8,0|L0|", "|J0|FN0|TB50,0|"},
             {"silhouette_cameo4", DriverKind::SilhouetteCameo4, false,
              "|TG0|FN0|FC18|TB50,0|\\0,0|Z6096,6096|J1|FX10,0|!8,0|L0|", "|J0|FN0|TB50,0|"},
             {"silhouette_curio", DriverKind::SilhouetteCurio, false,
              "|FC18|TB99|FM1|TB50,0|FO6096|&100,100,100|\\29,29|Z6065,5892|FX10,0|!8,0|L0|",
              "|&1,1,1|TB50,0|FO0.H||"},
         }) {
        Brand(key).GetCurrentSettings()->use_carrier = carrier;
        // Wrapping the key in a string compares the text; two plain character pointers would be
        // compared by address.
        const std::string bytes = CutWith(key, kind, key == std::string("silhouette_cameo") ? 1 : 0);
        // A stream shorter than the header gives a shorter substring, so the comparison fails with
        // both texts shown.
        EXPECT_EQ(bytes.substr(0, std::string(header).size()), header) << key << " carrier " << carrier;
        EXPECT_TRUE(bytes.ends_with(trailer)) << key << ": " << bytes;
    }
}

TEST_F(SilhouetteDriver, TheCameo4CarrierCodeFollowsTheMatSize)
{
    // The same object CutWith finds by key, so the carrier flag set in the loop reaches the cut.
    CQN_VeskCutter& brand = Brand("silhouette_cameo4");
    struct Case
    {
        // Thousandths of an inch, which lets the 8.5 inch mat be written as a whole number.
        std::int32_t width, height;
        bool carrier;
        const char* code;
    };
    // Both the size and the flag count: 12 x 12 gives TG0 without the carrier, and 8.5 x 11 gives
    // TG0 even with it.
    for (const auto& [width, height, carrier, code] : std::initializer_list<Case>{
             {12000, 12000, true, "|TG1|"},
             {12000, 12000, false, "|TG0|"},
             {24000, 12000, true, "|TG2|"},
             {15000, 15000, true, "|TG8|"},
             {24000, 24000, true, "|TG9|"},
             {8500, 11000, true, "|TG0|"},
         }) {
        // The divisor is a floating-point number; a whole-number division would turn 8500 into 8.
        context.matWidth = width / 1000.0;
        context.matHeight = height / 1000.0;
        brand.GetCurrentSettings()->use_carrier = carrier;
        EXPECT_TRUE(CutWith("silhouette_cameo4", DriverKind::SilhouetteCameo4).starts_with(code))
            << width << " x " << height;
    }
}

TEST_F(SilhouetteDriver, MarksSetTheCuttingAreaAndShiftThePoints)
{
    CQN_VeskCutter& brand = Brand("silhouette_cameo3");
    // Showing the marks is enough to change the header, even with no layout behind them.
    brand.GetModelRegMarks()->SetShown(true);
    const std::string bytes = CutWith("silhouette_cameo3", DriverKind::SilhouetteCameo3);
    // The mark area is at least 127 steps each way; without a layout it starts at 0, 0.
    EXPECT_NE(bytes.find("|TB50,0|\\0,0|Z127,127|FX10,0|"), std::string::npos) << bytes;
    // The header without marks has J1 directly before FX, so the missing pair shows that the other
    // branch was taken.
    EXPECT_EQ(bytes.find("J1|FX"), std::string::npos) << "no J1 in the area with marks";
    brand.GetModelRegMarks()->SetShown(false);
}

TEST_F(SilhouetteDriver, TheCameo3ChangesToolsAndSendsCurvesAsBeziers)
{
    CQN_VeskCutter& brand = Brand("silhouette_cameo3");
    CQN_VeskCutterSettingsToolData* tool = brand.GetCurrentSettings()->GetCutToolData(0);
    tool->blade_flag = true;
    tool->bd = 4;
    // Two joined curves, a line and another curve: the shape shows both how a run of curves
    // continues and how it starts anew after a line.
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.MoveTo(0, 0);
        builder.CurveTo(0, 0, 100, 0, 200, 100, 200, 200);
        builder.CurveTo(200, 200, 200, 300, 100, 400, 0, 400);
        builder.LineTo(0, 400, 0, 0);
        builder.CurveTo(0, 0, 10, 10, 20, 20, 30, 30);
        builder.EndPath(false);
    };
    const std::string bytes = CutWith("silhouette_cameo3", DriverKind::SilhouetteCameo3);
    // BZ0 opens a run and BZ1 continues it; the line in between ends the run, so the last curve
    // begins with BZ0 again. Each point is written y first, so the control point 100,0 appears as
    // 0,100.
    EXPECT_NE(bytes.find("L0|J1|FC18|FX10,0|!8,0|FC18|TF5,1|L0|M0,0|"
                         "BZ0,0,0,0,100,100,200,200,200,0|BZ1,200,200,300,200,400,100,400,0,0|D0,0"
                         "BZ0,0,0,10,10,20,20,30,30,0|"),
              std::string::npos)
        << bytes;
    EXPECT_EQ(CountOf(bytes, "TF"), 1) << "the blade depth goes once per cut";
    tool->blade_flag = false;
}

TEST_F(SilhouetteDriver, TheFirstGenerationSendsCurvePointsAndTheEndOfEmptyCurves)
{
    CQN_VeskCutter& brand = Brand("silhouette");
    auto driver = Driver(DriverKind::Silhouette, brand);
    // A builder used by itself first proves the premise, that the short curve really holds no
    // points, before the stream is judged.
    CQN_VeskSilhouetteCommandBuilder builder(brand.GetCurrentSettings());
    ASSERT_TRUE(builder.Begin());
    builder.MoveTo(0, 0);
    builder.CurveTo(0, 0, 1, 0, 2, 0, 3, 0); // shorter than 12 steps: no points of its own
    // Entry 0 is the move and entry 1 the curve. The cast is unchecked, so this order has to be
    // kept if the drawing changes.
    ASSERT_TRUE(static_cast<const CQN_VeskSilhouetteCommandCutCurve&>(builder.List().At(1)).points.empty());
    shape = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(0, 0);
        b.CurveTo(0, 0, 1, 0, 2, 0, 3, 0);
        b.CurveTo(3, 0, 3, 100, 3, 200, 3, 300);
    };
    const std::string bytes = CutWith("silhouette", DriverKind::Silhouette);
    // The curve without points still sends its end, x 3 and y 0, written as 0,3. Without it the
    // next curve would start from the wrong place.
    EXPECT_NE(bytes.find("M0,0|D0,3,"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(",300,3L0|M0,0|"), std::string::npos) << "the curve's points end at P3: " << bytes;
}

TEST_F(SilhouetteDriver, TheCameo5DiscardsThePlacedOriginAndClampsMoves)
{
    CQN_VeskCutter& brand = Brand("silhouette_cameo5");
    brand.GetCurrentSettings()->use_carrier = false;
    // A placed origin would normally shift the points; the numbers below show that it has no
    // effect on this model.
    brand.GetCurrentSettings()->cutmode = static_cast<std::int32_t>(CutMode::Origin);
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.MoveTo(50, 1000);
        builder.LineTo(50, 1000, 150, 1000);
        builder.CurveTo(150, 1000, 50, 1100, 50, 1200, 150, 1200);
        builder.EndPath(false);
    };
    const std::string bytes = CutWith("silhouette_cameo5", DriverKind::SilhouetteCameo5);
    // x 50 - 100 is raised to 0; a curve keeps its -50; the origin of the
    // "origin" cut mode is replaced by the machine's -100.
    EXPECT_NE(bytes.find("|TG0|FN0|"), std::string::npos) << bytes;
    // Each x is lowered by 100. The move goes from 50 to -50 and is raised to 0, the line end from
    // 150 to 50. The curve's control points keep their -50, since raising them would change its
    // form.
    EXPECT_NE(bytes.find("L0|M1000,0|D1000,50BZ0,1000,50,1100,-50,1200,-50,1200,50,0|"), std::string::npos)
        << bytes;
    brand.GetCurrentSettings()->cutmode = static_cast<std::int32_t>(CutMode::Wysiwyg);
}

TEST_F(SilhouetteDriver, MarksPlaceTheSdCutByTheMatOrientation)
{
    // Marks around 1 to 9.5 inches across and 2 to 8.25 down on the 12 x 12
    // inch mat (6096 steps): the cutting area is the mark area whatever the
    // model, and every point is taken relative to the mark origin, y first.
    DriverTestBrand brand;
    replyfixture::CornerMarks marks;
    marks.SetArea({1.0, 2.0, 9.5, 8.25});
    marks.SetShown(true);
    brand.marks = &marks;
    // This brand is not in the catalogue, so the test carries out the steps of CutWith itself, the
    // tool's speed and force included.
    Tool(*brand.GetCurrentSettings());
    struct Case
    {
        int orientation;
        const char* bytes;
    };
    // Vertical: the first corner is 1016 - 508 = 508 across and 1524 - 1016 = 508 down.
    // Horizontal: 1016 - 1905 = -889 across and 1524 - 508 = 1016 down. A point outside the mark
    // area therefore goes out negative and is not clamped here.
    for (const auto& [orientation, bytes] : std::initializer_list<Case>{
             // Vertical: origin (508, 1016), area 4318 wide and 3175 high.
             {1, "|\\0,0|Z3175,4318|FX10,0|!8,0|L0|L0|M508,508|D508,2032,2540,508,508,508L0|"},
             // Horizontal: origin (6096 - 8.25 x 508, 508) = (1905, 508); the
             // area turned, 3175 wide and 4318 high.
             {0, "|\\0,0|Z4318,3175|FX10,0|!8,0|L0|L0|M1016,-889|D1016,635,3048,-889,1016,-889L0|"},
         }) {
        context.orientation = orientation;
        machine.received.clear();
        auto driver = Driver(DriverKind::Silhouette, brand);
        EXPECT_TRUE(driver->Cut(context, &progress));
        const std::string sent = ShownBytes(machine.received);
        EXPECT_NE(sent.find(bytes), std::string::npos) << orientation << ": " << sent;
    }
}

TEST_F(SilhouetteDriver, AfterCutHandling)
{
    CQN_VeskCutter& brand = Brand("silhouette");
    // Brand hands out the same settings on each call, so what is changed through this reference
    // holds for the cuts made by CutWith.
    CQN_VeskCutterSettings& model = *brand.GetCurrentSettings();
    model.aftercut = static_cast<std::int32_t>(AfterCut::Nothing);
    // The last coordinate of the triangle is followed directly by SO0, with no move back to 0,0
    // between them.
    EXPECT_TRUE(CutWith("silhouette", DriverKind::Silhouette).ends_with("1016SO0||&1,1,1|TB50,0|FO0.H||"));
    model.aftercut = static_cast<std::int32_t>(AfterCut::Advance);
    // One inch is 508 steps, which the next line expects as the first coordinate of M508,0.
    model.aftercut_adv = 1.0;
    EXPECT_TRUE(CutWith("silhouette", DriverKind::Silhouette).ends_with("L0|M508,0|SO0||&1,1,1|TB50,0|FO0.H||"));
    // The CAMEO 4 advances beyond nothing it recorded: its moves keep no extent.
    Brand("silhouette_cameo4").GetCurrentSettings()->aftercut = static_cast<std::int32_t>(AfterCut::Advance);
    EXPECT_TRUE(CutWith("silhouette_cameo4", DriverKind::SilhouetteCameo4).ends_with("L0|M508,0|SO0||J0|FN0|TB50,0|"));
    // The CAMEO 3 has no after-cut feed at all.
    Brand("silhouette_cameo3").GetCurrentSettings()->aftercut = static_cast<std::int32_t>(AfterCut::Advance);
    EXPECT_TRUE(CutWith("silhouette_cameo3", DriverKind::SilhouetteCameo3).ends_with("1016|&1,1,1|TB50,0|FO0.H||"));
    model.aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
}

TEST_F(SilhouetteDriver, CopiesRunSerpentine)
{
    // A single horizontal line has no height, which makes the row pitch 0.
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.MoveTo(0, 0);
        builder.LineTo(0, 0, 100, 0);
    };
    // The four copies run column 0, column 1, then column 1 and column 0 of the second row, so the
    // head does not travel back between rows. The two rows differ only in the direction they are
    // walked.
    context.copiesEnabled = true;
    context.copyColumns = 2;
    context.copyRows = 2;
    const std::string bytes = CutWith("silhouette_cameo3", DriverKind::SilhouetteCameo3);
    // Pitches are the job's size (100 by 0): columns at 0 and 100, the second row back.
    EXPECT_NE(bytes.find("M0,0|D0,100L0|M0,100|D0,200L0|M0,100|D0,200L0|M0,0|D0,100|"), std::string::npos) << bytes;
}

TEST_F(SilhouetteDriver, WritesGoInChunksWithPausesAndBluetoothInPieces)
{
    CQN_VeskCutter& brand = Brand("silhouette_cameo3");
    auto driver = Driver(DriverKind::SilhouetteCameo3, brand);
    // WriteBytes is called directly here, without a cut, so the device has to be found and the
    // port opened by hand.
    ASSERT_TRUE(driver->FindDevice());
    ASSERT_TRUE(driver->OpenPort());
    std::uint32_t written = 0;
    const Milliseconds before = clock.Elapsed();
    ASSERT_TRUE(driver->WriteBytes(std::string(650, 'x'), written));
    EXPECT_EQ(written, 650u);
    // 650 bytes leave as 300 + 300 + 50, a short last piece being sent as it is.
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{300, 300, 50}));
    // The total of the pauses over the three writes; the test clock makes an exact comparison
    // possible.
    EXPECT_EQ(clock.Elapsed() - before, Milliseconds(40));
    // The port is closed before the connection changes to Bluetooth, and OpenPort is called again
    // afterwards.
    driver->ClosePort();

    machine.writes.clear();
    ASSERT_TRUE(driver->Connection()->OpenBluetooth(CQN_DevicePort{}));
    ASSERT_TRUE(driver->OpenPort());
    ASSERT_TRUE(driver->WriteBytes(std::string(300, 'x'), written));
    // The piece size follows the connection: 300 bytes now leave as 128 + 128 + 44.
    EXPECT_EQ(machine.writes, (std::vector<std::size_t>{128, 128, 44}));
}

TEST_F(SilhouetteDriver, AMachineThatStopsTakingBytesFailsTheCut)
{
    CQN_VeskCutter& brand = Brand("silhouette");
    // A short write is tolerated six times; the cut still goes through.
    machine.acceptPerWrite = 299;
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.MoveTo(0, 0);
        builder.LineTo(0, 0, 100, 0);
    };
    auto driver = Driver(DriverKind::Silhouette, brand);
    EXPECT_TRUE(driver->Cut(context, &progress));
    // Zero lifts the limit, so the failures below come from stopAfter alone.
    machine.acceptPerWrite = 0;

    // Zero stops the machine before its first byte, 100 after it has taken some. Both must end in
    // the same error.
    for (const std::int64_t stop : {std::int64_t{0}, std::int64_t{100}}) {
        machine.received.clear();
        machine.stopAfter = stop;
        shape = InchTriangle;
        driver = Driver(DriverKind::Silhouette, brand);
        EXPECT_FALSE(driver->Cut(context, &progress)) << stop;
        EXPECT_EQ(driver->error, DriverError::General) << stop;
    }
    // A negative value means that the machine does not stop.
    machine.stopAfter = -1;
}

TEST_F(SilhouetteDriver, FailuresCarryTheirCodes)
{
    CQN_VeskCutter& brand = Brand("silhouette_cameo3");
    auto driver = Driver(DriverKind::SilhouetteCameo3, brand);
    // The same driver goes through all three failures, so its error has to be set anew on each
    // attempt.
    machine.present = false;
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::NoMachine);
    machine.present = true;
    // Present but not to be opened: the caller gets the same code as for an absent machine.
    machine.opens_ok = false;
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::NoMachine);
    // Needed before the empty context is tried, or that attempt would end in NoMachine as well.
    machine.opens_ok = true;
    // Has neither job names nor a function to build the job, so there is nothing to cut.
    CQN_VeskCutContext empty;
    EXPECT_FALSE(driver->Cut(empty, &progress));
    EXPECT_EQ(driver->error, DriverError::General);
    EXPECT_TRUE(machine.received.empty());
}

TEST_F(SilhouetteDriver, ACancelStopsTheCutWithCode6)
{
    auto driver = Driver(DriverKind::Silhouette, Brand("silhouette"));
    // Raised before the cut begins. The check below looks for the first move of the triangle, so
    // it does not rule out that header bytes went out.
    progress.cancel_requested = true;
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::Cancelled);
    EXPECT_EQ(ShownBytes(machine.received).find("M1524"), std::string::npos) << "nothing of the job was sent";
    progress.cancel_requested = false;
}

TEST_F(SilhouetteDriver, Cameo4CutsToAPltFileWithoutAMachine)
{
    const fs::path folder = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    const std::string path = (folder / "cameo.cut").string();
    // With the machine absent, success can only come from the path that writes a file.
    machine.present = false;
    auto driver = Driver(DriverKind::SilhouetteCameo4, Brand("silhouette_cameo4"));
    // The path is handed over by address, so the string has to outlive the driver's use of it.
    driver->SetOutputPath(&path);
    ASSERT_TRUE(driver->Cut(context, &progress));
    // The extension .cut of the given path has become .plt. Binary mode keeps the control bytes as
    // they were written.
    std::ifstream in(folder / "cameo.plt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(ShownBytes(text.str()).starts_with("|TG1|FN0|FC18|")) << text.str();
    EXPECT_EQ(machine.opens, 0);

    // The folders in this path are not created, so opening the file fails and the cut reports a
    // general error.
    const std::string unwritable = (folder / "missing" / "folder" / "cameo.cut").string();
    driver->SetOutputPath(&unwritable);
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::General);
}

TEST_F(SilhouetteDriver, MarkScansReportWhatTheMachineFound)
{
    CQN_VeskCutter& brand = Brand("silhouette");
    auto driver = Driver(DriverKind::Silhouette, brand);
    // A scan needs an open connection but no cut, so Connect is called by itself.
    ASSERT_TRUE(driver->Connect(context, &progress));
    EXPECT_TRUE(driver->ScanRegMarks(0));
    // Without a layout the mark area has its least size, 127 steps each way, and the search starts
    // at 100,100.
    EXPECT_NE(ShownBytes(machine.received).find("!10,0|FJ|FN0|TB99|TB55,1|M100,100|TB23,127,127|"), std::string::npos)
        << ShownBytes(machine.received);
    gpgl.marksFound = false;
    EXPECT_FALSE(driver->ScanRegMarks(1));
    // A machine that falls silent ends the wait instead of hanging.
    gpgl.silent = true;
    // The limit is measured on the test clock, so a wait of up to 31 seconds costs no real time.
    const Milliseconds before = clock.Elapsed();
    EXPECT_FALSE(driver->ScanRegMarks(1));
    EXPECT_LE(clock.Elapsed() - before, Milliseconds(31000));
    gpgl.silent = false;
    // So does a link that fails.
    machine.readsFail = true;
    EXPECT_FALSE(driver->ScanRegMarks(1));
    // A link that cannot be read must also count as not ready, not only as a failed scan.
    EXPECT_FALSE(driver->IsReady());
    machine.readsFail = false;
    // So does a cancel.
    gpgl.scanBusyAnswers = 1000000;
    // The busy answers set above would outlast the wait, so the cancel is what ends this scan.
    progress.cancel_requested = true;
    EXPECT_FALSE(driver->ScanRegMarks(1));
    progress.cancel_requested = false;
    gpgl.scanBusyAnswers = 2;
    gpgl.marksFound = true;
}

TEST_F(SilhouetteDriver, TheCameoRetriesAtOtherStartPointsOnlyWhenAsked)
{
    gpgl.marksFound = false;
    auto driver = Driver(DriverKind::SilhouetteCameo, Brand("silhouette_cameo", 1));
    ASSERT_TRUE(driver->Connect(context, &progress));
    // An argument of 0 allows one attempt, and a failure is final.
    EXPECT_FALSE(driver->ScanRegMarks(0));
    EXPECT_EQ(CountOf(machine.received, "TB23,"), 1);
    machine.received.clear();
    // With 2 the scan is repeated from other starting points, seven attempts in all. The second
    // coordinate varies around the first start at 100,100, for example to 150 and to 0.
    EXPECT_FALSE(driver->ScanRegMarks(2));
    const std::string bytes = ShownBytes(machine.received);
    EXPECT_EQ(CountOf(bytes, "TB23,"), 7);
    EXPECT_NE(bytes.find("M100,150|TB23,"), std::string::npos);
    EXPECT_NE(bytes.find("M100,0|TB23,"), std::string::npos);
    gpgl.marksFound = true;
}

TEST_F(SilhouetteDriver, Cameo5PrintAndCutScansFirstAndStopsWithoutMarks)
{
    CQN_VeskCutter& brand = Brand("silhouette_cameo5");
    auto driver = Driver(DriverKind::SilhouetteCameo5, brand);
    driver->SetPrintAndCutMode(true);
    ASSERT_TRUE(driver->Cut(context, &progress));
    const std::string bytes = ShownBytes(machine.received);
    const std::size_t scan = bytes.find("TB123,");
    // Must stop the test here, because the position is compared further down and "not found" is a
    // very large number.
    ASSERT_NE(scan, std::string::npos);
    EXPECT_NE(bytes.find("TG1|FN0|TB50,0|TR0,1|TB99|TB52,2|TB51,400|TB53,10|TB55,1|APS3,0|"), std::string::npos);
    EXPECT_LT(scan, bytes.find("FX10,0")) << "the scan goes before the job header";
    EXPECT_EQ(bytes.find("TG0"), std::string::npos) << "no mat code in print-and-cut mode";

    machine.received.clear();
    gpgl.marksFound = false;
    // A new driver starts without the print-and-cut mode, so it is switched on again below.
    driver = Driver(DriverKind::SilhouetteCameo5, brand);
    driver->SetPrintAndCutMode(true);
    EXPECT_FALSE(driver->Cut(context, &progress));
    EXPECT_EQ(driver->error, DriverError::MarksNotRead);
    // FX10,0 belongs to the job header, so its absence shows that the cut ended at the scan.
    EXPECT_EQ(machine.received.find("FX10,0"), std::string::npos) << "nothing is cut beside the print";
    gpgl.marksFound = true;
}

TEST_F(SilhouetteDriver, JogsStopsParksAndTests)
{
    auto first = Driver(DriverKind::Silhouette, Brand("silhouette"));
    ASSERT_TRUE(first->Connect(context, &progress));
    machine.received.clear();
    EXPECT_TRUE(first->StartJogLeft());
    EXPECT_TRUE(first->StopJog());
    // The length is given because the text holds zero bytes, two of them in the second half alone:
    // 8 bytes to start and 8 to stop. The literal is split before FG, as F would be read into the
    // escape \x05.
    EXPECT_EQ(machine.received, std::string("\x1b\x00\x08\x1b\x05" "FG\x03" "\x1b\x00\x00\x1b\x05" "FG\x03", 16));
    // A start and its stop count as one jog.
    EXPECT_EQ(first->JogCount(), 1);

    auto third = Driver(DriverKind::SilhouetteCameo4, Brand("silhouette_cameo4"));
    ASSERT_TRUE(third->Connect(context, &progress));
    machine.received.clear();
    EXPECT_TRUE(third->StartJogDown());
    EXPECT_TRUE(third->StopJog());
    // This generation sends the 3-byte direction code and the 3-byte stop without the FG query
    // that the first one adds after each.
    EXPECT_EQ(machine.received, std::string("\x1b\x00\x01\x1b\x00\x00", 6));
    machine.received.clear();
    EXPECT_TRUE(third->LaserOff(0));
    EXPECT_EQ(ShownBytes(machine.received), "L0|M0,0||J0|FN0|TB50,0|");
    // Both drivers share one machine and both are connected, so the refusal comes from the model
    // and not from the link.
    EXPECT_FALSE(first->LaserOff(0)) << "the SD does not park";

    machine.received.clear();
    auto curio = Driver(DriverKind::SilhouetteCurio, Brand("silhouette_curio"));
    EXPECT_TRUE(curio->TestConnection());
    // The connection test uses its own values, FX1,0 and !10,0, in place of the tool's 10 and 8.
    // It moves 500 steps out and back, and its only D command ends where it starts.
    EXPECT_EQ(ShownBytes(machine.received), "|FC18|TB99|FM1|TB50,0|FO6096|&100,100,100|\\29,29|Z6065,5892|FX1,0|!10,0|"
                                       "L0|L0|M0,500|L0|M0,0|D0,0|&1,1,1|TB50,0|FO0.H||");

    machine.received.clear();
    auto cameo = Driver(DriverKind::SilhouetteCameo, Brand("silhouette_cameo", 1));
    EXPECT_TRUE(cameo->TestCut());
    // The CAMEO draws a small triangle through 100,100 and 200,0 back to 0,0, with the tool's own
    // speed and force.
    EXPECT_EQ(ShownBytes(machine.received), "FC18|!8,0|FX10,0|FJ|TB50,0|L0|M0,0|D100,100,200,0,0,0|H|FJ|");
    machine.received.clear();
    auto sd = Driver(DriverKind::Silhouette, Brand("silhouette"));
    EXPECT_TRUE(sd->TestCut());
    // The SD is sent no shape, only speed, force and FH.
    EXPECT_EQ(ShownBytes(machine.received), "!8,0|FX10,0|FH|");
    machine.present = false;
    EXPECT_FALSE(sd->TestCut());
    EXPECT_EQ(sd->error, DriverError::NoMachine);
    machine.present = true;
}

TEST_F(SilhouetteDriver, StatusAnswersAndBufferedMoves)
{
    auto driver = Driver(DriverKind::Silhouette, Brand("silhouette"));
    ASSERT_TRUE(driver->Connect(context, &progress));
    // Ready is exactly "0" and ETX; a third byte makes it another answer.
    gpgl.silent = true;
    machine.Reply("0\x03 ");
    EXPECT_FALSE(driver->IsReady());
    // The rejected answer may not have been read to its end, and a leftover byte would spoil the
    // next one.
    machine.pendingReply.clear();
    machine.Reply("0\x03");
    EXPECT_TRUE(driver->IsReady());
    gpgl.silent = false;

    // A move after a move with nothing drawn never sends, however full the buffer.
    machine.received.clear();
    // More than one 300-byte chunk, so a driver that went by the size of the buffer alone would
    // send it at the first move.
    driver->AppendText(std::string(400, 'x'));
    driver->MoveTo(0, 0);
    driver->MoveTo(10, 10);
    EXPECT_TRUE(machine.received.empty());
    // Something is drawn from here on, which is what allows the next move to send the buffer.
    driver->LineTo(20, 20);
    driver->LineTo(30, 30);
    driver->LineTo(40, 40);
    driver->MoveTo(50, 50);
    // The 400 filler bytes, then 8 for the move to 0,0, 10 for the move to 10,10 and 18 for the
    // three lines joined in one D command.
    EXPECT_EQ(machine.received.size(), 400u + 8 + 10 + 18) << "the buffer goes before the move after a run";
    // The move that set off the sending is itself kept back, to go out with what follows it.
    EXPECT_EQ(ShownBytes(driver->Buffer()), "L0|M50,50|");
}

TEST(SilhouetteDrivers, EveryKindHasItsRowAndTheFactoryMakesIt)
{
    CQN_SimulatedHpglMachine machine;
    CQN_ManualClock clock;
    CQN_VeskDriversFactory factory(machine, clock);
    for (const SilhouetteRow& row : SilhouetteRows()) {
        // Compares the texts, since the name in the row and the one from the general table need
        // not be the same pointer.
        EXPECT_STREQ(DriverClassName(row.kind), row.className);
        EXPECT_TRUE(CQN_VeskDriversFactory::Makes(row.kind));
    }
    // A new row has to be counted here too, so that adding or losing one does not go unnoticed.
    EXPECT_EQ(SilhouetteRows().size(), 10u);
}

} // namespace
