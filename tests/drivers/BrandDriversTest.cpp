// The Mimaki, Kaspel craft, Brondel and Harnel drivers against a simulated
// machine and a test clock: their frames and dialects by model, tool and
// force texts, mark commands and searches, jogs, repetitions and tests.
#include "ReplyDriverFixture.h"

#include "cutters/CutterList.h"
#include "drivers/dialect/DeviceBrondel.h"
#include "drivers/dialect/DeviceKaspelCraft.h"
#include "drivers/dialect/DeviceMimaki.h"
#include "drivers/Drivers.h"
#include "regmarks/RegMarksHarnel.h"
#include "transports/VeskUsb_Brand.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using replyfixture::CornerMarks;

// The variable is tested before use because building a path from a null pointer is undefined;
// without TMPDIR the files go to /tmp.
fs::path Temp()
{
    return fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
}

// Shared ground for the brand tests. The base supplies the simulated machine, the test clock, the
// brand and the job context; this class adds four known marks and a catalogue. A test usually
// picks a model, builds a driver, clears machine.received and compares the bytes that one call
// adds to it.
class BrandDriver : public replyfixture::ReplyDriverTest
{
protected:
    BrandDriver()
    {
        // Marks 0 and 1 differ in x alone, by 9000 - 1000 = 8000 steps, and marks 0 and 2 in y
        // alone, by 7000 - 1000 = 6000. The two distances are unequal on purpose for the checks
        // below: a command that swaps them shows at once.
        marks.SetExpected(0, 1000, 1000);
        marks.SetExpected(1, 9000, 1000);
        marks.SetExpected(2, 1000, 7000);
        marks.SetExpected(3, 9000, 7000);
        brand.marks = &marks;
        draw = Triangle;
    }

    /// A brand of the catalogue at the model, with its presets loaded.
    CQN_VeskCutter& CatalogueBrand(const char* key, int model)
    {
        catalogue.PopulateCatalogue(0);
        for (CQN_VeskCutter* b : catalogue.Brands())
            if (b->GetKey().ToUtf8() == key) {
                // The model is chosen first, since the settings and tool data looked at next are
                // those of the current model.
                b->SetModelIndex(model);
                if (b->GetCurrentSettings()->ToolData().IsEmpty())
                    b->LoadPresets(Temp().string(), false);
                return *b;
            }
        // A fatal assertion needs a void function, so an unknown key is recorded as a failure and
        // the fixture's own brand is returned to keep the reference valid.
        ADD_FAILURE() << key;
        return brand;
    }

    CornerMarks marks;
    // CatalogueBrand returns references to brands taken from this list, so the list is a member
    // and lasts as long as the test.
    CQN_VeskCutterList catalogue{kCatalogueList};
};

// --- Mimaki ----------------------------------------------------------------------------

TEST_F(BrandDriver, MimakiFramesTheJob)
{
    CQN_VeskDeviceMimaki driver(brand, clock, machine);
    ASSERT_TRUE(driver.Cut(context, &progress));
    // The triangle is 4064 by 3048 steps, which is 4 by 3 inches at 1016 steps an inch. The
    // comparison is exact, down to the missing separator after ZB1 and the space before JE.
    EXPECT_EQ(machine.received, "IN;IP0,0,1,1;ZB1PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0; JE;");
}

// The job picks the cut action twice and draws two paths with one tool, so an offset sent again
// for the second path would be counted twice. An offset of 0 is still sent, as ZO0.00.
TEST_F(BrandDriver, MimakiSendsEachBladeOffsetOnceInItsOwnWords)
{
    CQN_VeskCutter& mimaki = CatalogueBrand("mimaki", 0);
    CQN_VeskCutterSettings& model = *mimaki.GetCurrentSettings();
    model.use_softsp = true;
    // This job replaces the triangle. The tool data is set between two ActionCut calls, and the
    // second path sets none of its own.
    context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& b) {
        b.ActionCut();
        b.SetToolData(b.GetSettings()->GetCutToolData(0));
        b.MoveTo(0, 0);
        b.LineTo(0, 0, 100, 0);
        b.EndPath(false);
        b.ActionCut();
        b.MoveTo(0, 100);
        b.LineTo(0, 100, 100, 100);
        b.EndPath(false);
    };
    for (const auto& [offset, text] : std::initializer_list<std::pair<double, const char*>>{
             {0, "ZO0.00;"}, {20, "ZO0.50;"}}) {
        // The offset is held in steps and sent in millimetres: 20 steps at 40 to the millimetre
        // give 0.50.
        model.GetCutToolData(0)->bl_off = offset;
        machine.received.clear();
        // A new driver for each offset starts with no memory of the value sent in the turn before.
        CQN_VeskDeviceMimaki driver(mimaki, clock, machine);
        ASSERT_TRUE(driver.Cut(context, &progress));
        EXPECT_EQ(CountOf(machine.received, text), 1) << machine.received;
    }
}

TEST_F(BrandDriver, MimakiPrintAndCutLetsTheMachineFindTheMarks)
{
    brand.model->mark_read_flags = 1; // read the marks before the cut
    CQN_VeskDeviceMimaki driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    context.orientation = 0;
    ASSERT_TRUE(driver.Cut(context, &progress));
    // The mark command stands between the opening frame and the first pen move, so the marks are
    // found before anything is cut. At orientation 0 the x distance, 8000, comes first.
    EXPECT_TRUE(machine.received.starts_with("IN;IP0,0,1,1;ZB1JS,8000,6000;JD5,3;PU")) << machine.received;
    // A print and cut job closes with JR0,1,1 ahead of the JE that also ends a plain job.
    EXPECT_TRUE(machine.received.ends_with(" JR0,1,1; JE;")) << machine.received;
    context.orientation = 1;
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    EXPECT_TRUE(driver.ReadRegMarks(marks));
    // Orientation 1 swaps the two distances. The opening frame is here again although the buffer
    // was cleared after Connect, so ReadRegMarks sends the frame itself.
    EXPECT_EQ(machine.received, "IN;IP0,0,1,1;ZB1JS,6000,8000;JD5,3;");
    EXPECT_TRUE(driver.ConfirmMarksRead());
}

TEST_F(BrandDriver, MimakiReadsOneSegmentsLengthOnSegmentedMarks)
{
    CQN_VeskDeviceMimaki driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    context.orientation = 0;
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.markSegments = true;
    // The window is 12192 - 10160 = 2032 steps long, and that length takes the place of the full
    // 8000. The other distance stays 6000.
    driver.markWindowY0 = 10160, driver.markWindowY1 = 12192;
    machine.received.clear();
    EXPECT_TRUE(driver.ReadRegMarks(marks));
    EXPECT_EQ(machine.received, "IN;IP0,0,1,1;ZB1JS,2032,6000;JD5,3;");
}

TEST_F(BrandDriver, MimakiForceEndOfJobAndTestPattern)
{
    CQN_VeskDeviceMimaki driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    driver.SendSpeedForce(1, 30, 120, 6);
    EXPECT_EQ(machine.received, "") << "nothing without speed commands";
    brand.model->use_softsp = true;
    // The second argument becomes the speed (VS30) and the third the force (ZF120). The first and
    // last leave no trace in the text.
    driver.SendSpeedForce(1, 30, 120, 6);
    driver.SendEndOfJob(kEndJobHome);
    EXPECT_EQ(machine.received, "VS30;ZF120;PU0,0;JE;");
    // The job's connection is let go first, because TestConnection opens the machine on its own
    // terms, as openedWith shows below.
    driver.Release();

    machine.received.clear();
    EXPECT_TRUE(driver.TestConnection());
    EXPECT_EQ(machine.received,
              "ZB1;IN;IP0,0,1016,1016SC0,360,0,360;JA0,1;SP1FT1;PUPA2590,1797PDPA2590,2100PDPA2781,2100PDPA2781,"
              "1797PDPA2590,1797;IW;PUPA2923,0PUSP0;;JE;");
    EXPECT_TRUE(machine.openedWith.documentPerWrite) << "the test opens with a document for each write";
    EXPECT_FALSE(brand.model->comm.documentPerWrite) << "and leaves the model's choice as it was";
    // With the machine gone the test has to fail with a reason the caller can read from
    // driver.error.
    machine.present = false;
    EXPECT_FALSE(driver.TestConnection());
    EXPECT_EQ(driver.error, DriverError::NoMachine);
}

// --- Kaspel craft ------------------------------------------------------------------------

TEST_F(BrandDriver, KaspelCraftCutsAsKaspelThroughItsOwnHolder)
{
    // The Kaspel driver's own output serves as the expected text, so the two drivers are held
    // together even if the Kaspel dialect changes.
    CQN_VeskDeviceHpglDialect kaspel(*FindHpglDialect(DriverKind::Kaspel), brand, clock, machine);
    ASSERT_TRUE(kaspel.Cut(context, &progress));
    const std::string expected = machine.received;
    machine.received.clear();
    CQN_VeskDeviceKaspelCraft craft(brand, clock, machine);
    ASSERT_TRUE(craft.Cut(context, &progress));
    EXPECT_EQ(machine.received, expected);
    // The addresses are compared: equal bytes alone would not show which holder the driver goes
    // through.
    EXPECT_EQ(craft.Row().holder, &CQN_VeskUsb_KaspelCraft);
}

TEST_F(BrandDriver, KaspelCraftJogsForcesAndLaser)
{
    CQN_VeskDeviceKaspelCraft driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    driver.JogLeft(2);
    EXPECT_TRUE(driver.StartJogUp());
    EXPECT_TRUE(driver.StopJog());
    driver.SendBrandCommand();
    // The buffer is not cleared between the four calls, so this checks their order as well as
    // their text. The last @ has no semicolon.
    EXPECT_EQ(machine.received, "THCH2;THCH4;@;@");

    machine.received.clear();
    driver.SendSpeedForce(5, 7, 80, 6);
    EXPECT_EQ(machine.received, "") << "nothing without speed commands";
    brand.model->use_softsp = true;
    driver.SendSpeedForce(5, 7, 80, 6);
    // Here the first argument is the speed, 5, unlike the Mimaki driver, which sends the second.
    // The force command goes out twice.
    EXPECT_EQ(machine.received, "SETSPEED:5;SETRFORCE80;SETRFORCE80;") << "no holder chosen yet: the right one";
    machine.received.clear();
    // Tool 0 turns the force command from SETRFORCE to SETLFORCE; speed and repetition stay the
    // same.
    driver.lastTool = 0;
    driver.SendSpeedForce(5, 7, 80, 6);
    EXPECT_EQ(machine.received, "SETSPEED:5;SETLFORCE80;SETLFORCE80;");

    machine.received.clear();
    driver.SetLaserOffset(1.5, -2.0);
    driver.SetLaserOffsetY(3.0);
    // Setting both offsets sends an X and a Y command, while SetLaserOffsetY sends Y alone. Values
    // carry one decimal, so 3.0 keeps its zero.
    EXPECT_EQ(machine.received, "SETLASX:1.5;SETLASY:-2.0;SETLASY:3.0;");

    struct Case
    {
        const char* reply;
        bool ok;
        double x, y;
    };
    // A space after the equals sign or the comma is accepted. A reply with no y value fails as a
    // whole: x stays at 9 too, although 1.5 could be read, so a caller never gets half an offset.
    for (const auto& [reply, ok, x, y] : std::initializer_list<Case>{
             {"X= 1.5, Y=-2.25;", true, 1.5, -2.25},
             {"X=1.5,;", false, 9, 9},
             {"", false, 9, 9},
         }) {
        // The reply is copied into a string the lambda owns, and it is given when the query
        // arrives, not before.
        machine.respond = [r = std::string(reply)](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
            if (bytes.find("GETLAS;") != std::string_view::npos)
                m.Reply(r);
        };
        // 9 is in none of the replies, so finding it afterwards proves that the outputs were left
        // alone.
        double gx = 9, gy = 9;
        EXPECT_EQ(driver.GetLaserOffset(gx, gy), ok) << reply;
        EXPECT_EQ(gx, x) << reply;
        EXPECT_EQ(gy, y) << reply;
    }
}

// --- Brondel -----------------------------------------------------------------------------

TEST_F(BrandDriver, BrondelSpeaksTheDialectOfEachModelGroup)
{
    struct Case
    {
        int model;
        const char* bytes;
    };
    // The seven models fall into four forms. Model 0 speaks plain HPGL; 2, 9 and 14 put PU and PD
    // moves between a long init and !PG; 7 shortens the moves to U and D and ends with @; 1 and 5
    // use the short moves with spaces where the others have semicolons.
    for (const auto& [model, bytes] : std::initializer_list<Case>{
             {0, "IN;PA;PU;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;PG;"},
             {2, ";:H A L0 ECN U PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {14, ";:H A L0 ECN U PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {7, "IN;PA;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;@;"},
             {9, ";:H A L0 ECN U PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;!PG;"},
             {1, ";:H A L0 ECN U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0  U F @ "},
             {5, ";:H A L0 ECN U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0  U F @ "},
         }) {
        brand.SetModelIndex(model);
        machine.received.clear();
        CQN_VeskDeviceBrondel driver(brand, clock, machine);
        ASSERT_TRUE(driver.Cut(context, &progress)) << model;
        EXPECT_EQ(machine.received, bytes) << "model " << model;
    }
}

TEST_F(BrandDriver, BrondelEndsJobsByGroupAndMovesModel9Relatively)
{
    struct Case
    {
        int model;
        std::int32_t flags;
        const char* bytes;
        Milliseconds pause;
    };
    // Models 0, 1, 2 and 7 wait two seconds after the end text. Model 9 does not wait, and without
    // the home flag it sends nothing at all.
    for (const auto& [model, flags, bytes, pause] : std::initializer_list<Case>{
             {0, kEndJobHome, "PU0,0;PG;", Milliseconds(2000)},
             {2, 0, "!PG; ", Milliseconds(2000)},
             {7, kEndJobRemember, "@;", Milliseconds(2000)},
             {1, kEndJobHome, "U0,0 U F @ ", Milliseconds(2000)},
             {9, kEndJobHome, ";:H A L0 ECN U PU-100,-200;!PG;", Milliseconds(0)},
             {9, 0, "", Milliseconds(0)},
         }) {
        brand.SetModelIndex(model);
        CQN_VeskDeviceBrondel driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        driver.SendInit();
        // The head is moved off the origin so that going home has a distance to cover. For model 9
        // that is 0 - 100 and 0 - 200, hence PU-100,-200, where the others name 0,0.
        driver.MoveHeadTo(100, 200);
        machine.received.clear();
        const Milliseconds before = clock.Elapsed();
        driver.SendEndOfJob(flags);
        EXPECT_EQ(machine.received, bytes) << "model " << model;
        EXPECT_EQ(clock.Elapsed() - before, pause) << "model " << model;
    }
    // Model 9 jogs by relative moves in the same frame.
    brand.SetModelIndex(9);
    CQN_VeskDeviceBrondel driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    driver.JogRight(2);
    // A jog to the right runs along negative y: size 2 gives 50 steps, and x stays 0.
    EXPECT_EQ(machine.received, ";:H A L0 ECN U PU0,-50;!PG;");
    EXPECT_EQ(driver.posY, -50);
}

TEST_F(BrandDriver, BrondelTransferSizesByModel)
{
    struct Case
    {
        int model;
        std::int32_t chunk, delay;
        bool buffered;
    };
    // Model 0 takes small pieces, unbuffered; the other three buffer their moves, and model 7 has
    // no delay between pieces. ConfigureTransfer is called without a connection, so the values
    // come from the model alone.
    for (const auto& [model, chunk, delay, buffered] : std::initializer_list<Case>{
             {0, 64, 10, false}, {7, 1024, 0, true}, {3, 1024, 10, true}, {11, 512, 10, true}}) {
        brand.SetModelIndex(model);
        CQN_VeskDeviceBrondel driver(brand, clock, machine);
        driver.ConfigureTransfer();
        EXPECT_EQ(driver.chunkSize, chunk) << model;
        EXPECT_EQ(driver.chunkDelay, delay) << model;
        EXPECT_EQ(driver.bufferMoves, buffered) << model;
    }
}

TEST_F(BrandDriver, BrondelCameraModelsSearchTheMarksTheOthersAskTheMachine)
{
    SimulatedMarkSheet sheet;
    sheet.spanU = 8000;
    sheet.spanV = 6000;
    // 20 mm at 1016 steps an inch make 800 steps.
    sheet.arm = 20 / 25.4 * 1016;
    sheet.line = 10;
    sheet.shiftU = sheet.shiftV = 80;
    // The sheet stays linked to the machine's answers: setting blank later changes what the sensor
    // finds, and scans counts the searches. It must therefore outlive the calls that use it.
    AnswerAsMarkSensor(machine, sheet);
    context.orientation = 1;
    brand.SetModelIndex(12);
    CQN_VeskDeviceBrondel driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    ASSERT_TRUE(driver.ReadRegMarks(marks));
    // Mark 0 is expected at x 1000 and the sheet is shifted by 80, so the search should measure
    // 920, give or take 2 steps.
    EXPECT_NEAR(marks.MeasuredCorners()[0].x, 1000 - 80, 2);
    EXPECT_GT(sheet.scans, 0);

    sheet.blank = true;
    EXPECT_FALSE(driver.ReadRegMarks(marks));
    EXPECT_EQ(driver.error, DriverError::MarksNotRead);

    sheet.scans = 0;
    brand.SetModelIndex(0);
    machine.received.clear();
    CQN_VeskDeviceBrondel other(brand, clock, machine);
    ASSERT_TRUE(other.Connect(context, &progress));
    // The sheet is still blank, yet this succeeds: model 0 hands the search to the machine and
    // does not scan. The zero scan count below confirms it.
    EXPECT_TRUE(other.ReadRegMarks(marks));
    EXPECT_EQ(sheet.scans, 0);
    EXPECT_TRUE(machine.received.starts_with("TB25,")) << machine.received;
}

// The Brondel machines that find the marks themselves are told the mark
// distances as the Copam machines are, across first on an upright mat and
// along first on a turned one, with nothing after the command and no wait
// for a reply. The other order makes the machine look for the second mark
// where the third stands, and the cut lands beside the print.
TEST_F(BrandDriver, BrondelMachinesThatFindTheMarksAreToldTheDistancesAsCopamTellsThem)
{
    for (const int model : {0, 3, 9}) {
        // The order is the reverse of the Mimaki one: orientation 1 puts the x distance first
        // here, orientation 0 does so there.
        for (const auto& [orientation, bytes] : std::initializer_list<std::pair<int, const char*>>{
                 {1, "TB25,8000,6000;CT1;"}, {0, "TB25,6000,8000;CT1;"}}) {
            brand.SetModelIndex(model);
            context.orientation = orientation;
            CQN_VeskDeviceBrondel driver(brand, clock, machine);
            ASSERT_TRUE(driver.Connect(context, &progress));
            machine.received.clear();
            const auto before = clock.Now();
            EXPECT_TRUE(driver.ReadRegMarks(marks));
            // Model 9 gets the command bare, although its moves and its calibration cross are
            // wrapped in an init and a page end.
            EXPECT_EQ(machine.received, bytes) << "model " << model << ", orientation " << orientation;
            EXPECT_EQ(clock.Now(), before) << "model " << model << ": no pause follows the command";
        }
    }
}

// The Brondel calibration cross stands 1500 steps off the head. The machines
// of models 2, 6, 7, 9 and 14 go back to where the head was, and model 9
// takes the cross between its own init and page end: without the frame it
// cuts nothing.
TEST_F(BrandDriver, BrondelCalibrationCrossReturnsToTheHeadOnTheModelsThatDoSo)
{
    // Both bars run 200 steps to each side of the centre at 1500,1500, from 1300 to 1700. Model 0
    // stays at the centre; the others shown return to 0,0, where the head was.
    for (const auto& [model, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {0, "PU1300,1500;PD1700,1500;PU1500,1300;PD1500,1700;PU1500,1500;"},
             {7, "U1300,1500;D1700,1500;U1500,1300;D1500,1700;U0,0;"},
             {14, "PU1300,1500;PD1700,1500;PU1500,1300;PD1500,1700;PU0,0;"},
             {9, ";:H A L0 ECN U PU1300,1500;PD1700,1500;PU1500,1300;PD1500,1700;PU0,0;!PG;"},
         }) {
        brand.SetModelIndex(model);
        CQN_VeskDeviceBrondel driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        machine.received.clear();
        EXPECT_TRUE(driver.CutCalibrationCross());
        EXPECT_EQ(machine.received, bytes) << "model " << model;
    }
}

// The camera models take their sensor offset across (x less ly, y less lx)
// whether or not a mark set was given; the other models take it straight.
TEST_F(BrandDriver, BrondelCameraModelsTakeTheSensorOffsetAcrossEvenWithoutMarks)
{
    brand.marks = nullptr;
    // The offsets differ so that a swap is visible. Taken across, the origin is 1000 - 70 = 930
    // and 2000 - 30 = 1970; taken straight, it is 1000 - 30 = 970 and 2000 - 70 = 1930.
    brand.model->lx = 30;
    brand.model->ly = 70;
    for (const auto& [model, x, y] : std::initializer_list<std::tuple<int, int, int>>{
             {12, 930, 1970}, {13, 930, 1970}, {0, 970, 1930}}) {
        brand.SetModelIndex(model);
        CQN_VeskDeviceBrondel driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        driver.SetPrintAndCutMode(true);
        // The origin is set after Connect and just before the call, because ComputeMarksOrigin
        // works from these values and writes its result over them.
        driver.originX = 1000;
        driver.originY = 2000;
        const double rect[4] = {0, 0, 100, 100};
        driver.ComputeMarksOrigin(rect);
        EXPECT_EQ(driver.originX, x) << "model " << model;
        EXPECT_EQ(driver.originY, y) << "model " << model;
    }
}

// In print and cut mode a cut without its marks would land in the wrong place, so Cut has to give
// up and report MarksNotRead.
TEST_F(BrandDriver, BrondelModel3StopsACutWhoseMarksAreNotRead)
{
    SimulatedMarkSheet sheet;
    sheet.blank = true;
    AnswerAsMarkSensor(machine, sheet);
    brand.SetModelIndex(3);
    brand.marks = nullptr; // nothing to read
    CQN_VeskDeviceBrondel driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::MarksNotRead);
}

// --- Harnel -------------------------------------------------------------------------------

TEST_F(BrandDriver, HarnelSpeaksHpglOnModels1To3)
{
    // The indexes count from 0. Index 2 speaks HPGL with a tool selected and put back, while index
    // 0 sends the same bytes as Brondel models 1 and 5.
    for (const auto& [model, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {2, "IN;SP1;PU4064,0;PD0,3048;PD4064,3048;PD4064,0;PU0,0;SP0;!PG;"},
             {0, ";:H A L0 ECN U U4064,0 D0,3048 D4064,3048 D4064,0 U0,0  U F @ "}}) {
        brand.SetModelIndex(model);
        machine.received.clear();
        CQN_VeskDeviceBrondelHarnel driver(brand, clock, machine);
        ASSERT_TRUE(driver.Cut(context, &progress)) << static_cast<int>(driver.error);
        EXPECT_EQ(machine.received, bytes) << model;
    }
    brand.model->use_softsp = true;
    for (const auto& [model, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {2, "VS7;!FS80;"}, {0, ""}}) {
        brand.SetModelIndex(model);
        CQN_VeskDeviceBrondelHarnel driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        machine.received.clear();
        // Text already waiting in the driver must go out with the call even on index 0, which has
        // no speed or force command. Otherwise it would stay behind and reach the machine late.
        driver.text = "pending";
        driver.SendSpeedForce(1, 7, 80, 6);
        EXPECT_EQ(machine.received, std::string("pending") + bytes) << "model " << model << " still flushes";
    }
}

TEST_F(BrandDriver, HarnelFileCutInPrintAndCutModeRunsTwiceWithItsQrNumbers)
{
    // The catalogue brand is used because the test needs the mark set that belongs to the model,
    // which carries the barcode number.
    CQN_VeskCutter& harnel = CatalogueBrand("harnel", 2);
    CQN_VeskRegMarksBase* harnelMarks = harnel.GetModelRegMarks();
    ASSERT_NE(harnelMarks, nullptr);
    harnelMarks->SetBarcodeNumber(1000);
    const std::string path = (Temp() / "harnel.plt").string();
    CQN_VeskDeviceBrondelHarnel driver(harnel, clock, machine);
    // The driver is given a pointer to the path, so the string is declared before the driver and
    // outlives it.
    driver.SetOutputPath(&path);
    driver.SetPrintAndCutMode(true);
    EXPECT_EQ(driver.GetCutRepeatCount(), 2);
    CountingProgress counting;
    ASSERT_TRUE(driver.Cut(context, &counting));
    EXPECT_EQ(counting.position, counting.range) << "both runs step through the job's one range";
    // The driver is still alive here, so Cut itself must have finished writing the file. Binary
    // mode keeps the line ends as written for the QR counts.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    // 1000 rounded down to a multiple of 97 is 970; plus 2.
    EXPECT_EQ(CountOf(bytes, "QR=001000;\n"), 1) << bytes;
    EXPECT_EQ(CountOf(bytes, "QR=000972;\n"), 1) << bytes;
    EXPECT_LT(bytes.find("QR=001000;"), bytes.find("QR=000972;"));
    EXPECT_EQ(CountOf(bytes, "TC25,"), 2);
    EXPECT_EQ(CountOf(bytes, "QR=0;SP0;"), 2) << "each run ends its last page";
    // The flag lives in the brand's settings, not in the driver, so a value left over from the cut
    // would carry into the next job.
    EXPECT_FALSE(harnel.GetCurrentSettings()->axis_flag) << "the origin corner is back afterwards";
}

TEST_F(BrandDriver, HarnelTellsTheMachineWhichSegmentItReads)
{
    brand.SetModelIndex(2);
    CQN_VeskDeviceBrondelHarnel driver(brand, clock, machine);
    driver.SetPrintAndCutMode(true);
    context.orientation = 0;
    ASSERT_TRUE(driver.Connect(context, &progress));
    struct Case
    {
        bool segments;
        std::int32_t rows, columns, row, column;
        const char* command;
        bool endsJob;
    };
    // The last three numbers start with the segment and the total. Segments count along a row
    // first: row x columns + column + 1, so row 1, column 0 of a 2 by 2 layout is 1 x 2 + 0 + 1 =
    // 3 of 4. With segments off it is 1 of 1, and that one page ends the job.
    for (const auto& [segments, rows, columns, row, column, command, endsJob] : std::initializer_list<Case>{
             {false, 1, 1, 0, 0, "TC25,8000,6000,1,1,1;SP1;", true},
             {true, 3, 1, 0, 0, "TC25,8000,6000,1,3,1;SP1;", false},
             {true, 3, 1, 1, 0, "TC25,8000,6000,2,3,1;SP1;", false},
             {true, 3, 1, 2, 0, "TC25,8000,6000,3,3,1;SP1;", true},
             {true, 2, 2, 1, 0, "TC25,8000,6000,3,4,1;SP1;", false},
             {true, 2, 2, 1, 1, "TC25,8000,6000,4,4,1;SP1;", true},
         }) {
        driver.markSegments = segments;
        driver.segmentRows = rows, driver.segmentColumns = columns;
        driver.segmentRow = row, driver.segmentColumn = column;
        machine.received.clear();
        EXPECT_TRUE(driver.ReadRegMarks(marks));
        EXPECT_EQ(machine.received, command);
        // The mark command is cleared away so that the next check sees what EndPage sends and
        // nothing else.
        machine.received.clear();
        driver.EndPage();
        // The job number is cleared after the last segment's page only.
        EXPECT_EQ(machine.received.ends_with("QR=0;SP0;"), endsJob) << row << "," << column << ": " << machine.received;
    }
}

// The segment marks stand at the spacing the layout worked out: 100 mm asked
// over the 264.8 mm across a 12 x 12 inch mat (20 to 284.8 mm) gives three
// parts of 88.2667 mm (3530.67 steps), over the 244.8 mm down it (40 to
// 284.8 mm) three of 81.6 mm (3264 steps). Told 100 mm, the machine would
// look for the next segment's marks 11.7 mm from where they are, and the
// segments would be cut a pitch too far apart.
TEST_F(BrandDriver, HarnelTellsTheMachineTheSpacingTheMarksWerePrintedAt)
{
    CQN_VeskCutter& harnel = CatalogueBrand("harnel", 2);
    // The preferences file is set for the class as a whole, so this comes before a mark set is
    // made and keeps its file in the temporary directory.
    CQN_VeskRegMarks_AutoScanBrondelHarnel::SetArmsPrefsFile(CQN_FilePath((Temp() / "ArmsHarnel.dat").string()));
    struct Case
    {
        bool segmentsY;
        const char* command;
        double pitchAlong;
    };
    // The number of parts is rounded up: 264.8 / 100 and 244.8 / 100 both give 3. With y segments
    // off the total is 3 and the first distance is the full 244.8 x 40 = 9792 steps; with them on
    // the total is 3 x 3 = 9 and the distance is 3264.
    for (const auto& [segmentsY, command, pitchAlong] : std::initializer_list<Case>{
             // Unsegmented down the mat the machine reads the right edge, 244.8 mm.
             {false, "TC25,9792,3530,1,3,1;SP1;", 0},
             {true, "TC25,3264,3530,1,9,1;SP1;", 3264},
         }) {
        auto set = std::make_unique<CQN_VeskRegMarks_AutoScanBrondelHarnel>();
        set->SetSegmentsX(true);
        ASSERT_TRUE(set->SetSegmentSpacingX(100));
        set->SetSegmentsY(segmentsY);
        ASSERT_TRUE(set->SetSegmentSpacingY(100));
        MarkLayoutInput page; // a 12 x 12 inch mat, portrait
        page.designBounds = MarkRect{3, 3, 4, 4};
        ASSERT_TRUE(set->ComputeLayout(page));
        // This makes sure the layout did build segment marks. Without them the driver would report
        // the whole area, as in the next test.
        ASSERT_EQ(set->GetSegmentMarks(0).size(), 2u);
        CQN_VeskDeviceBrondelHarnel driver(harnel, clock, machine);
        driver.SetPrintAndCutMode(true);
        context.orientation = 1;
        ASSERT_TRUE(driver.Connect(context, &progress));
        // The pitches come from the marks as laid out, not from the 100 mm asked for. The driver
        // gets a raw pointer, and the set, declared earlier, outlives it.
        driver.SetupMarksArea(set.get());
        // The pitch keeps its fraction, 3530.667 steps, while the command below carries whole
        // steps, 3530.
        EXPECT_NEAR(driver.segmentPitchX, 88.26666666666667 * 40, 1e-6);
        EXPECT_NEAR(driver.segmentPitchY, pitchAlong, 1e-6);
        machine.received.clear();
        ASSERT_TRUE(driver.ReadRegMarks(*set));
        EXPECT_EQ(machine.received, command) << "segments down the mat " << segmentsY;
    }
}

// With x segment marks switched on at a spacing of 0 (a page in its own mark
// mode may bring that) or under one unit (0.1 mm, which the interval rule
// cannot divide by) the layout builds no segment marks, so the whole area is
// one segment, and the machine is told the 264.8 mm (10592 steps) between the
// top-left and top-right marks of a 12 x 12 inch mat, not the spacing asked
// for (0.1 mm would be 4 steps).
TEST_F(BrandDriver, HarnelWithSegmentsAtNoSpacingTellsTheDistanceBetweenTheMarks)
{
    CQN_VeskCutter& harnel = CatalogueBrand("harnel", 2);
    CQN_VeskRegMarks_AutoScanBrondelHarnel::SetArmsPrefsFile(CQN_FilePath((Temp() / "ArmsHarnel.dat").string()));
    for (const double spacing : {0.0, 0.1}) {
        auto set = std::make_unique<CQN_VeskRegMarks_AutoScanBrondelHarnel>();
        set->SetSegmentsX(true);
        // The setter accepts both spacings, so it is the layout that has to cope with them.
        ASSERT_TRUE(set->SetSegmentSpacingX(spacing));
        MarkLayoutInput page; // a 12 x 12 inch mat, portrait
        page.designBounds = MarkRect{3, 3, 4, 4};
        ASSERT_TRUE(set->ComputeLayout(page));
        ASSERT_TRUE(set->GetSegmentMarks(0).empty()) << spacing;
        CQN_VeskDeviceBrondelHarnel driver(harnel, clock, machine);
        context.orientation = 1;
        ASSERT_TRUE(driver.Connect(context, &progress));
        machine.received.clear();
        ASSERT_TRUE(driver.ReadRegMarks(*set));
        // The first 16 characters hold the command and both distances: 244.8 x 40 = 9792 and 264.8
        // x 40 = 10592. The segment numbers after them are left out of the check.
        EXPECT_EQ(machine.received.substr(0, 16), "TC25,9792,10592,") << spacing << ": " << machine.received;
    }
}

// The class name is found both through DriverClassName and in each driver's own row, and the two
// must agree. They are C strings, so their text is compared, not their addresses.
TEST(BrandDriverKinds, TheFactoryMakesTheseBrandsDrivers)
{
    for (const DriverKind kind :
         {DriverKind::Mimaki, DriverKind::KaspelCraft, DriverKind::Brondel, DriverKind::BrondelHarnel})
        EXPECT_TRUE(CQN_VeskDriversFactory::Makes(kind));
    EXPECT_STREQ(DriverClassName(DriverKind::Mimaki), CQN_VeskDeviceMimaki::MimakiRow().className);
    EXPECT_STREQ(DriverClassName(DriverKind::KaspelCraft), CQN_VeskDeviceKaspelCraft::KaspelCraftRow().className);
    EXPECT_STREQ(DriverClassName(DriverKind::Brondel), CQN_VeskDeviceBrondel::BrondelRow().className);
    EXPECT_STREQ(DriverClassName(DriverKind::BrondelHarnel), CQN_VeskDeviceBrondelHarnel::HarnelRow().className);
}

} // namespace
