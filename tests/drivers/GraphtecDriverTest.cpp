// The Graphtec driver against a simulated GP-GL machine and a test clock:
// its three dialects, copies, cut to file, the mark reading and its status
// wait, the machine operations and the failures.
#include "cutjobs/CutjobsFixtures.h"
#include "document/Progress.h"
#include "drivers/gpgl/DeviceGraphtec.h"
#include "drivers/DriverFixtures.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedGpgl.h"
#include "platform/time/Clock.h"
#include "regmarks/RegMarksCorner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// A Graphtec mark set whose mark area a test chooses.
class TestMarks : public CQN_VeskRegMarks_Graphtec
{
public:
    // The assignment replaces the whole rectangle, so a test states all four edges at once and no
    // margin or layout setting has a part in it.
    void SetArea(const MarkRect& area) { area_ = area; }
};

/// A Graphtec model of 254 steps per inch with the test's marks.
struct GraphtecBrand : TestCutBrand
{
    // The numbers chosen here come back in the expected bytes: 254 steps per inch makes half an
    // inch 127 steps, speed 8 goes out as "!8,0" and force 10 as "FX10,0". A change here changes
    // most byte strings below.
    GraphtecBrand()
    {
        model->uid = model->uix = model->uiy = 254;
        model->cmd_lang = static_cast<std::int32_t>(CommandLanguage::Gpgl);
        // The entry belongs to the model, so the driver finds the values written through this
        // pointer when it looks up the tool of the same index.
        CQN_VeskCutterSettingsToolData* tool = model->ToolData().GetCutEntry(0);
        tool->spc = 8;
        tool->prs = 10;
    }
    // The address of the brand's own member is handed out, so a change a test makes to the marks
    // reaches drivers that exist already, and the marks live as long as the brand.
    CQN_VeskRegMarksBase* GetModelRegMarks() override { return &marks; }
    TestMarks marks;
};

// The points are already in steps and come out with their axes exchanged: (100, 40) is sent as
// "40,100". The furthest first coordinate on the wire is therefore 540, which the advance test
// builds on.
void StepTriangle(CQN_VeskCommandBuilderBase& builder)
{
    builder.SetToolData(builder.GetSettings()->ToolData().GetCutEntry(0));
    builder.MoveTo(100, 40);
    builder.LineTo(100, 40, 600, 40);
    builder.LineTo(600, 40, 100, 540);
    // The last line leads back to the first point, and EndPath(true) then reports the path as
    // closed.
    builder.LineTo(100, 540, 100, 40);
    builder.EndPath(true);
}

class GraphtecDriver : public ::testing::Test
{
protected:
    GraphtecDriver()
    {
        // The machine and the simulated protocol stay linked for the whole test, so flags set
        // later on gpgl change the answers the driver gets.
        AnswerAsGpgl(machine, gpgl);
        context.jobNames = {"Job"};
        // The job calls shape when it is built and not when the fixture is made, so a test may
        // replace shape at any time before the cut.
        context.buildJob = [this](std::size_t, CQN_VeskCommandBuilderBase& builder) { shape(builder); };
    }

    // The model is changed in place. A driver made earlier follows it too, which the mark sequence
    // test relies on.
    void Language(CommandLanguage language) { brand.model->cmd_lang = static_cast<std::int32_t>(language); }

    // Clearing the machine first and making a new driver for the run keep bytes and pen state of
    // an earlier cut out of the result. The text returned has control bytes made visible, with "|"
    // for the 0x03 that ends a command.
    std::string Cut()
    {
        machine.received.clear();
        CQN_VeskDeviceGraphtec driver(brand, clock, machine);
        EXPECT_TRUE(driver.Cut(context, &progress));
        EXPECT_EQ(driver.error, DriverError::None);
        return ShownBytes(machine.received);
    }

    static fs::path Temp() { return fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"); }

    GraphtecBrand brand;
    CQN_ManualClock clock;
    CQN_SimulatedHpglMachine machine;
    SimulatedGpgl gpgl;
    CQN_VeskProgress progress;
    CQN_VeskCutContext context;
    std::function<void(CQN_VeskCommandBuilderBase&)> shape = StepTriangle;
};

TEST_F(GraphtecDriver, EachDialectSendsTheTriangle)
{
    struct Case
    {
        CommandLanguage language;
        const char* bytes;
    };
    // The first two dialects send a draw for each side, while the third gathers the three points
    // behind one "D". The 3048 in the third is the 12-inch mat at 254 steps per inch.
    for (const auto& [language, bytes] : std::initializer_list<Case>{
             {CommandLanguage::Hpgl, "IN;LT;SP1;FC18;PU40,100;PD40,600;PD540,100;PD40,100;"},
             {CommandLanguage::Gpgl, "&100,100,100,^0,0,\\0,0,M40,100|D40,600|D540,100|D40,100|~.C10:L0|M0,0|"},
             {CommandLanguage::Custom,
              "|FC18|TB99|FM1|TB50,0|FO3048|&100,100,100|\\29,29|Z3017,2946|FX10,0|!8,0|L0|L0|M40,100|"
              "D40,600,540,100,40,100|&1,1,1|TB50,0|FO0.H||"},
         }) {
        // The language has to be set before Cut, which makes its driver from the brand as it then
        // stands.
        Language(language);
        EXPECT_EQ(Cut(), bytes) << static_cast<int>(language);
    }
}

TEST_F(GraphtecDriver, TheAreaFollowsMarksAndModel)
{
    Language(CommandLanguage::Custom);
    // Model 1 takes its area from "0,0" to the full mat, 12 x 254 = 3048 steps both ways, while
    // the marks are not yet shown.
    brand.SetModelIndex(1);
    EXPECT_NE(Cut().find("|\\0,0|Z3048,3048|FX"), std::string::npos);
    brand.SetModelIndex(0);
    brand.marks.SetShown(true);
    // Left and right margins add up to 1 inch and top and bottom to 2. The two sums differ, so
    // exchanged axes would show in the result.
    brand.marks.SetEdgeMarginLeft(0.5);
    brand.marks.SetEdgeMarginRight(0.5);
    brand.marks.SetEdgeMarginTop(0.5);
    brand.marks.SetEdgeMarginBottom(1.5);
    // (12 - 1) and (12 - 2) inches at 254 steps per inch.
    EXPECT_NE(Cut().find("|\\0,0|Z2794,2540|FX"), std::string::npos);
    // A quarter inch is 63 steps, less than the margins take away, so the plain subtraction would
    // give a negative size. Both sides are held at 127 instead.
    context.matWidth = context.matHeight = 0.25;
    EXPECT_NE(Cut().find("|\\0,0|Z127,127|FX"), std::string::npos) << "never below 127 steps";
}

// The job is one stroke of 10 steps with no extent down the sheet. That gives pitches of 10 + 127
// = 137 across and 0 + 127 = 127 down, and the second row starts at 137 and runs back to 0.
TEST_F(GraphtecDriver, PlainGpglChainsDrawsAndCopiesRunSerpentine)
{
    Language(CommandLanguage::Custom);
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.MoveTo(0, 0);
        builder.LineTo(0, 0, 10, 0);
    };
    context.copiesEnabled = true;
    context.copyColumns = context.copyRows = 2;
    context.copySpacingX = context.copySpacingY = 0.5;
    // Pitches: 10 steps of job plus half an inch (127) across, 127 down.
    const std::string bytes = Cut();
    // A draw runs straight into the "L0" of the next copy without a terminator between them; the
    // "|" after the last draw closes the chain.
    EXPECT_NE(bytes.find("L0|M0,0|D0,10L0|M0,137|D0,147L0|M127,137|D127,147L0|M127,0|D127,10|"),
              std::string::npos)
        << bytes;
}

// The curve is only three steps wide, from (0, 0) to (3, 0) with two control points, so a division
// by length alone could leave a single line. Counting the letter D works in this dialect because
// each draw has its own.
TEST_F(GraphtecDriver, CurvesGoOutAsAtLeastThreeDraws)
{
    Language(CommandLanguage::Gpgl);
    shape = [](CQN_VeskCommandBuilderBase& builder) {
        builder.MoveTo(0, 0);
        builder.CurveTo(0, 0, 1, 1, 2, 1, 3, 0);
    };
    const std::string bytes = Cut();
    EXPECT_GE(std::count(bytes.begin(), bytes.end(), 'D'), 3) << bytes;
}

// The furthest first coordinate is 540 and one inch is 254 steps, so the head stops at 794. The
// third dialect ends with the same bytes as without an advance.
TEST_F(GraphtecDriver, AdvanceAfterTheCutGoesBeyondTheFurthestPoint)
{
    Language(CommandLanguage::Gpgl);
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Advance);
    brand.model->aftercut_adv = 1.0;
    EXPECT_TRUE(Cut().ends_with("~.C10:L0|M794,0|")) << "540 plus one inch";
    Language(CommandLanguage::Custom);
    EXPECT_TRUE(Cut().ends_with("|&1,1,1|TB50,0|FO0.H||"));
}

TEST_F(GraphtecDriver, CutToFileSpeaksTheModelsDialectAndCarriesTheMarks)
{
    Language(CommandLanguage::Hpgl);
    // With no machine present the cut can succeed only if the file run does without one; the count
    // of opens below confirms it.
    machine.present = false;
    const std::string chosen = (Temp() / "graphtec.job").string();
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    // The path ends in ".job" but the result is read from "graphtec.plt": the driver puts its own
    // extension in place of the chosen one.
    driver.SetOutputPath(&chosen);
    driver.SetPrintAndCutMode(true);
    ASSERT_TRUE(driver.Cut(context, &progress));
    std::ifstream in(Temp() / "graphtec.plt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str().starts_with("TB99;TB57,1,1;")) << text.str();
    // The "TB99;" that closes the mark block runs directly into the start of the job, so the
    // search proves the order as well as the presence.
    EXPECT_NE(text.str().find("TB99;IN;LT;SP1;"), std::string::npos) << "the marks come before the job";
    EXPECT_EQ(machine.opens, 0);

    // No folder can be made under /proc, even with full rights, so opening the file fails. The
    // code is General, as no machine was involved.
    const std::string unwritable = "/proc/graphtec/cut.plt";
    driver.SetOutputPath(&unwritable);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::General);
}

TEST_F(GraphtecDriver, MarkSequencesOfTheDialects)
{
    // The rectangle is left, top, right, bottom in inches: 10 x 254 = 2540 and 8 x 254 = 2032, the
    // pair that closes the mark block. Turning the mat exchanges the two.
    brand.marks.SetArea({1, 1, 11, 9}); // marks 10 inches apart across, 8 down
    ASSERT_TRUE(brand.marks.SetSize(20.0));
    ASSERT_TRUE(brand.marks.SetThickness(1.0));
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    struct Case
    {
        CommandLanguage language;
        std::int32_t orientation;
        const char* bytes;
    };
    for (const auto& [language, orientation, bytes] : std::initializer_list<Case>{
             {CommandLanguage::Hpgl, 0,
              "TB99;TB57,1,1;TB59,0,0;TB50,0;TB51,247;TB52,2;TB53,12;TB54,0,0;TB55,1;TB24,2540,2032;TB99;"},
             {CommandLanguage::Hpgl, 1,
              "TB99;TB57,1,1;TB59,0,0;TB50,0;TB51,247;TB52,2;TB53,12;TB54,0,0;TB55,1;TB24,2032,2540;TB99;"},
             {CommandLanguage::Gpgl, 0,
              "~.C10:TB99|TB57,1,1|TB59,0,0|TB50,0|TB51,247|TB52,2|TB53,12|TB54,0,0|TB55,1|TB124,2540,2032|TB99|"},
             {CommandLanguage::Custom, 0, ""},
         }) {
        Language(language);
        driver.context->orientation = orientation; // the driver keeps its own copy of the mat
        machine.received.clear();
        EXPECT_TRUE(driver.ReadRegMarks(brand.marks));
        const std::string sent = ShownBytes(machine.received);
        // Status queries follow the mark block, so the comparison covers as many bytes as the
        // expected text has. The minimum keeps the length within what was sent.
        EXPECT_EQ(sent.substr(0, std::min(sent.size(), std::string(bytes).size())), bytes);
    }
}

TEST_F(GraphtecDriver, TheMarkWaitAlternatesQueriesAndIsBounded)
{
    Language(CommandLanguage::Gpgl);
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    EXPECT_TRUE(driver.SendMarkCommands(0));
    const std::string sent = ShownBytes(machine.received);
    // Busy, not found yet, busy, found: every later query asks for ready.
    EXPECT_TRUE(sent.ends_with("~.C1:~.C11:~.C1:~.C11:~.C1:")) << sent;

    // The scan now ends without the marks being found, and the driver must report that instead of
    // taking the end of the scan for a success.
    gpgl.marksFound = false;
    EXPECT_FALSE(driver.SendMarkCommands(0));

    // A ready answer before any busy one does not end the wait.
    machine.pendingReply.clear();
    // From here the simulated machine answers nothing by itself, and the one queued reply is all
    // the wait gets to read.
    gpgl.silent = true;
    machine.Reply(" 0\x03");
    // The bound is measured on the test clock, which the driver's pauses move on; the 31 seconds
    // allowed are simulated time.
    const Milliseconds before = clock.Elapsed();
    EXPECT_FALSE(driver.WaitMarkScan()) << "a machine that falls silent ends the wait";
    EXPECT_LE(clock.Elapsed() - before, Milliseconds(31000));
    gpgl.silent = false;
    gpgl.marksFound = true;

    progress.cancel_requested = true;
    // A million busy answers keep the scan from finishing by itself, so the cancel is what ends
    // the wait.
    gpgl.scanBusyAnswers = 1000000;
    EXPECT_FALSE(driver.SendMarkCommands(0)) << "a cancel ends the wait";
    progress.cancel_requested = false;
}

TEST_F(GraphtecDriver, MachineOperations)
{
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    EXPECT_FALSE(driver.SendSpeedForceNow()) << "nothing without a connection";
    ASSERT_TRUE(driver.Connect(context, &progress));
    // Connecting may have sent bytes of its own; clearing them leaves just those of the jog calls.
    machine.received.clear();
    driver.JogLeft(2);
    driver.JogRight(2);
    EXPECT_TRUE(driver.StopJog());
    // The length 26 is given because the text holds zero bytes, at which a plain C string would
    // end. The literal is split before "FG" because F is a hexadecimal digit and would be read as
    // part of the escape "\x05".
    EXPECT_EQ(machine.received, std::string("L0\x03M500,0\x03\x1b\x00\x04\x1b\x05" "FG\x03\x1b\x00\x00\x1b\x05"
                                            "FG\x03",
                                            26));
    machine.received.clear();
    EXPECT_TRUE(driver.WaitReady());
    machine.received.clear();
    EXPECT_TRUE(driver.SendSpeedForceNow());
    EXPECT_EQ(ShownBytes(machine.received), "!8,0|FX10,0|FH|");

    struct Case
    {
        CommandLanguage language;
        const char* ends;
    };
    // The test move goes out 2032 steps, 8 inches at 254 steps per inch, and back to the origin,
    // wrapped in the start and end that belong to the language.
    for (const auto& [language, ends] : std::initializer_list<Case>{
             {CommandLanguage::Hpgl, "PU2032,0;PU0,0;"},
             {CommandLanguage::Gpgl, "M2032,0|M0,0|~.C10:L0|"},
             {CommandLanguage::Custom, "|L0|M2032,0|M0,0||&1,1,1|TB50,0|FO0.H||"},
         }) {
        Language(language);
        machine.received.clear();
        CQN_VeskDeviceGraphtec tester(brand, clock, machine);
        EXPECT_TRUE(tester.TestConnection());
        EXPECT_TRUE(ShownBytes(machine.received).ends_with(ends)) << ShownBytes(machine.received);
    }
    machine.present = false;
    CQN_VeskDeviceGraphtec absent(brand, clock, machine);
    EXPECT_FALSE(absent.TestConnection());
    EXPECT_EQ(absent.error, DriverError::NoMachine);
}

// Unturned, the origin is (-rect[1], rect[2] - 3048) plus the margin; turned, it is (rect[2] -
// 3048, rect[3] - 3048) plus the margin. With a margin of 10 mm, about 100 steps, the unturned x
// is about -200 + 100 = -100.
TEST_F(GraphtecDriver, ThePrintAndCutOriginComesFromTheJobTheMatAndTheMargin)
{
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    brand.marks.SetSize(10.0); // the Graphtec margin is the mark size
    const double margin = brand.marks.GetMargin();
    const double rect[4] = {100, 200, 1000, 2000};
    driver.context->orientation = 0;
    driver.ComputeMarksOrigin(rect);
    EXPECT_EQ(driver.originX, static_cast<std::int32_t>(-200 + margin * 254));
    // The difference is cut to a whole step before the margin is added, and the sum is cut again.
    // The two steps are written out because one cast over the whole sum could differ by a step.
    EXPECT_EQ(driver.originY, static_cast<std::int32_t>(static_cast<std::int32_t>(1000 - 3048.0) + margin * 254));
    driver.context->orientation = 1;
    driver.ComputeMarksOrigin(rect);
    EXPECT_EQ(driver.originX, static_cast<std::int32_t>(static_cast<std::int32_t>(1000 - 3048.0) + margin * 254));
    EXPECT_EQ(driver.originY, static_cast<std::int32_t>(static_cast<std::int32_t>(2000 - 3048.0) + margin * 254));
}

// One driver goes through several failures in a row, so each run must set its own code and leave
// the driver fit for the next. A machine that is not found and one that does not open give the
// same code.
TEST_F(GraphtecDriver, FailuresCarryTheirCodes)
{
    CQN_VeskDeviceGraphtec driver(brand, clock, machine);
    machine.present = false;
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::NoMachine);
    machine.present = true;
    machine.opens_ok = false;
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::NoMachine);
    machine.opens_ok = true;
    // A machine that stops taking bytes fails the cut, in every dialect.
    for (const CommandLanguage language : {CommandLanguage::Hpgl, CommandLanguage::Gpgl}) {
        Language(language);
        machine.stopAfter = 12;
        EXPECT_FALSE(driver.Cut(context, &progress));
        EXPECT_EQ(driver.error, DriverError::General);
    }
    machine.stopAfter = -1;
    // A machine that takes a few bytes at a time still gets them all.
    machine.acceptPerWrite = 7;
    EXPECT_TRUE(driver.Cut(context, &progress));
    // The language is still the last one of the loop, and the bytes of the earlier runs are still
    // in the buffer, so only the end of the text is compared.
    EXPECT_TRUE(ShownBytes(machine.received).ends_with("~.C10:L0|M0,0|"));
}

TEST(GraphtecDrivers, TheFactoryMakesTheDriverForTheBrand)
{
    EXPECT_TRUE(CQN_VeskDriversFactory::Makes(DriverKind::Graphtec));
    EXPECT_STREQ(DriverClassName(DriverKind::Graphtec), "CQN_VeskDeviceGraphtec");
}

} // namespace
