// The drivers whose machines answer: the Vimmer line protocol, the
// VevorSmart mat loading and mark scan, and the SkyCut firmware update and
// machine commands, against simulated machines and a test clock.
#include "cutters/CutterRow.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/catalogue/Brands.h"
#include "document/Progress.h"
#include "drivers/DriverFixtures.h"
#include "drivers/SimulatedLineMachines.h"
#include "drivers/SimulatedMachineTest.h"
#include "drivers/brands/DeviceSkyCut.h"
#include "drivers/brands/DeviceVevorSmart.h"
#include "drivers/brands/DeviceVimmer.h"
#include "foundation/log/DebugLog.h"
#include "regmarks/MarkSetBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

/// A path of `points` pen-down moves, 100 steps apart.
void Zigzag(CQN_VeskCommandBuilderBase& builder, int points)
{
    builder.ActionCut();
    builder.SetToolData(PlainTool(*builder.GetSettings()));
    builder.MoveTo(0, 0);
    // Each segment starts where the last one ended: i = 1 runs from (0,0) to (100,100), i = 2 from
    // (100,100) to (200,0). The path is therefore unbroken, and the tests can expect one drawing
    // command per point with no lift between them.
    for (int i = 1; i <= points; ++i)
        builder.LineTo((i - 1) * 100.0, (i - 1) % 2 * 100.0, i * 100.0, i % 2 * 100.0);
    builder.EndPath(false);
}

/// A progress window whose user cancels once the driver asks for the mat.
struct CancelOnLoadMat : CQN_VeskProgress
{
    void SetMessageId(int id) override
    {
        // The request is raised inside the driver's own call, so the cancel lands at a fixed step
        // of the cut and does not depend on timing.
        if (id == 610)
            SetCancelRequested(true);
    }
};

/// The whole of a log file.
std::string FileText(const CQN_FilePath& path)
{
    // Binary mode keeps the line ends as they were written, so the tests can search for exact "\n"
    // patterns. A file that cannot be opened gives an empty string, which then fails at the
    // caller's searches.
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using AnsweringMachines = SimulatedMachineTest;

TEST_F(AnsweringMachines, VimmerCutsLineByLineAfterHoming)
{
    AnswerAsVimmer(machine);
    // The force has to be set before the cut. It comes back below as the plunge "G0Z-2.0", 20
    // tenths of a millimetre.
    PlainTool(*brand.model)->prs = 20;
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    ASSERT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::None);
    const std::string& r = machine.received;
    EXPECT_NE(r.find("HPX\n"), std::string::npos);
    EXPECT_NE(r.find("TS 0,0,0\n"), std::string::npos);
    // 4064 steps are 101.6 mm; holder 0 lifts to "-0" and goes 2 mm down.
    EXPECT_NE(r.find("G0Z-0\nG0X101.60Y0.00\nG0Z-2.0\nG1X0.00Y76.20\n"), std::string::npos)
        << ::testing::PrintToString(r);
    EXPECT_NE(r.find("G0X150Y39\nM2\nTE\n"), std::string::npos);
    // A plain cut closes its page once. The cut to file further down, in print-and-cut mode,
    // expects the same pair twice.
    EXPECT_EQ(CountOf(r, "M2\nTE\n"), 1);
}

TEST_F(AnsweringMachines, VimmerBladeDepthIsTheForceScaledToTenthsOfAMillimetre)
{
    // Both Vimmer models give 10 for a force up to 10 and 8/11 of it,
    // truncated, above; the depth is that value in tenths of a millimetre.
    struct Case
    {
        const char* model;
        int force;
        const char* bladeDown;
    };
    // Force 40 gives 40 * 8 / 11 = 29.09, cut to 29, so 2.9 mm; 110 gives exactly 80, so 8.0 mm.
    // The rows for 10 and 11 pin the step between the two rules: 10 stays 10 (1.0 mm) while 11
    // becomes 8 (0.8 mm), so a slightly higher force cuts less deep there.
    for (const auto& [model, force, bladeDown] : std::initializer_list<Case>{{"Telvo1", 40, "G0Z-2.9\n"},
                                                                             {"orbel", 40, "G0Z-2.9\n"},
                                                                             {"orbel", 11, "G0Z-0.8\n"},
                                                                             {"orbel", 10, "G0Z-1.0\n"},
                                                                             {"orbel", 110, "G0Z-8.0\n"}}) {
        std::unique_ptr<CQN_VeskCutter> vimmer = MakeBrand(rows::CQN_VeskCutter_Vimmer);
        ASSERT_TRUE(vimmer->SelectModelByName(CQN_WideString(model))) << model;
        // The tool data is built for the model just selected, and PlainTool takes its tool from it
        // afterwards. Setting the force first would put it on tool data that this call then builds
        // anew.
        vimmer->GetCurrentSettings()->ToolData().BuildToolData();
        PlainTool(*vimmer->GetCurrentSettings())->prs = force;
        machine.received.clear();
        AnswerAsVimmer(machine);
        CQN_VeskDeviceVimmer driver(*vimmer, clock, machine);
        ASSERT_TRUE(driver.Cut(context, &progress)) << model;
        // Searching for the move to the start point together with the plunge ties the depth to the
        // first pen-down. The lift "G0Z-0" that precedes the move cannot match by accident.
        EXPECT_NE(machine.received.find(std::string("G0X101.60Y0.00\n") + bladeDown), std::string::npos)
            << model << " force " << force << ": " << ::testing::PrintToString(machine.received);
    }
}

TEST_F(AnsweringMachines, VimmerWritesItsStepsToTheDebugLog)
{
    const CQN_FilePath path((std::filesystem::temp_directory_path() / "vimmer-debug.log").string());
    ASSERT_TRUE(CreateDebugLogFile(path));
    AnswerAsVimmer(machine);
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    // The result is kept and asserted after the log file is deleted. An assertion here would leave
    // the test early with the log still open, and later tests would go on writing to it.
    const bool cut = driver.Cut(context, &progress);
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    // The extra parentheses round the first iterator make this a variable. Without them the line
    // would declare a function called lines.
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(path.Delete()); // logging stops with its file
    ASSERT_TRUE(cut);
    std::size_t at = 0;
    // The line end belongs to the searched text: "Init\n" cannot match inside "InitDone\n", nor
    // "Home\n" inside "HomeOK: ". Every search starts at the previous match, so the steps must
    // come in this order, though other log lines may stand between them.
    for (const char* line : {"Init\n", "Std\n", "Home\n", "HomeOK: ", "Origin\n", "InitDone\n", "Move\n",
                             "MoveOK\n", "End\n", "Ready\n", "Read OK\n", "EndOK\n"}) {
        at = lines.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order in\n" << lines;
    }
}

TEST_F(AnsweringMachines, VimmerModelOneLetsTheHomingReportItsEndBeforeAskingTheState)
{
    // Model 1 answers its homing line with "ok" at once and reports the end
    // of the homing a while later; while homing it answers no state query.
    std::unique_ptr<CQN_VeskCutter> orbel = MakeBrand(rows::CQN_VeskCutter_Vimmer);
    ASSERT_TRUE(orbel->SelectModelByName(CQN_WideString("orbel")));
    orbel->GetCurrentSettings()->ToolData().BuildToolData();
    AnswerAsVimmer(machine);
    // This is a copy of the simulated Vimmer's handler, taken before machine.respond is replaced.
    // The new handler passes ordinary traffic on to it; calling machine.respond from there would
    // call itself without end.
    const auto answer = machine.respond;
    // Holds the moment the homing report falls due. Empty means that no homing is running, either
    // because none was started or because its report has gone out.
    std::optional<ClockTime> homedAt;
    const auto homingEnds = [&](CQN_SimulatedHpglMachine& m) {
        // Resetting the time after the reply makes the report go out once for a homing, however
        // often the hooks run.
        if (homedAt && clock.Now() >= *homedAt) {
            m.Reply("RSP_OK:\n");
            homedAt.reset();
        }
    };
    machine.beforeRead = homingEnds;
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // The report is also tried when bytes arrive, before they are answered. A query sent after
        // the homing is over then finds the report ahead of its own answer, in the order a real
        // line would deliver them.
        homingEnds(m);
        // A search, not a comparison, because the homing command may share its write with other
        // lines.
        if (bytes.find("HPX\n") != std::string_view::npos) {
            m.Reply("ok\n");
            homedAt = clock.Now() + Milliseconds(1500);
        } else if (!(homedAt && bytes == "?")) {
            // While homedAt is set, a lone "?" falls through both branches and gets no answer.
            // Everything else still reaches the ordinary simulation.
            answer(bytes, m);
        }
    };
    const CQN_FilePath path((std::filesystem::temp_directory_path() / "vimmer-homing.log").string());
    ASSERT_TRUE(CreateDebugLogFile(path));
    CQN_VeskDeviceVimmer driver(*orbel, clock, machine);
    const bool cut = driver.Cut(context, &progress);
    const std::string lines = FileText(path);
    ASSERT_TRUE(path.Delete());
    ASSERT_TRUE(cut);
    EXPECT_EQ(lines.find("Status ?"), std::string::npos) << "the homing report was taken for a state:\n"
                                                         << lines;
    const std::size_t homing = lines.find("Std\n");
    ASSERT_NE(homing, std::string::npos);
    // Both searches start at "Std". If the first state after it were not idle, the left search
    // would land on a later query or find nothing, while the right one stays at the first query.
    EXPECT_EQ(lines.find("GetStatus\nIdle\n", homing), lines.find("GetStatus\n", homing))
        << "the first state after the homing is idle:\n"
        << lines;
}

TEST_F(AnsweringMachines, VimmerConnectionTestAsksForTheMachinesNamesIntoTheDebugLog)
{
    AnswerAsVimmer(machine);
    const auto answer = machine.respond;
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // The comparisons are with whole writes, so the driver has to send each name query in a
        // write of its own to get these answers.
        if (bytes == "$SN\n")
            m.Reply("SN:A1B2\n");
        else if (bytes == "$FV\n")
            m.Reply("FV:2.3\n");
        else if (bytes == "$BLE_ADDR\n")
            m.Reply("BLE:12:34\n");
        else
            answer(bytes, m);
    };
    const CQN_FilePath path((std::filesystem::temp_directory_path() / "vimmer-test.log").string());
    ASSERT_TRUE(CreateDebugLogFile(path));
    {
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        const bool tested = driver.TestConnection();
        const std::string lines = FileText(path);
        // The file goes before the expectations are checked, so that a failure cannot leave
        // logging on. It also sets up the second half of the test, which needs the log to be off.
        ASSERT_TRUE(path.Delete());
        EXPECT_TRUE(tested);
        // The three queries are searched as one text, so nothing may come between them.
        const std::size_t asked = machine.received.find("$SN\n$FV\n$BLE_ADDR\n");
        ASSERT_NE(asked, std::string::npos) << ::testing::PrintToString(machine.received);
        EXPECT_LT(asked, machine.received.find("HPX\n"));
        std::size_t at = 0;
        for (const char* line : {"SN:A1B2\n", "FV:2.3\n", "BLE:12:34\n"}) {
            at = lines.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << " in order in\n" << lines;
        }
    }

    // Without the log's file nobody reads the answers, and nothing asks.
    machine.received.clear();
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    EXPECT_TRUE(driver.TestConnection());
    // The three name queries all begin with "$", so looking for that one character covers them
    // together.
    EXPECT_EQ(machine.received.find('$'), std::string::npos) << ::testing::PrintToString(machine.received);
}

TEST_F(AnsweringMachines, VimmerStopsDrawingWhileMoreThanTenLinesLackTheirOk)
{
    // The state is shared with the handler installed in the machine, so the test can change
    // withholding between cuts without installing a new handler.
    auto state = std::make_shared<SimulatedVimmer>();
    AnswerAsVimmer(machine, state);
    const auto answer = machine.respond;
    int asked = 0;
    bool mute = false; // once drawing, a dead machine does not answer "?" either
    // The user's cancel has a progress object of its own. The last cut of this test uses the
    // fixture's progress and must not find a cancel left over from the second.
    CQN_VeskProgress cancelling;
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // Status queries count only once a drawing line has been received, so those of the homing
        // and the preparation are answered as usual and do not add to asked.
        if (state->withholding && bytes == "?" && machine.received.find("G1X") != std::string::npos) {
            if (mute)
                return;
            // The mute branch returns before this count, so asked is still 0 when the second cut
            // starts and the 300 belong to that cut alone.
            if (++asked == 300)
                cancelling.SetCancelRequested(true);
        }
        answer(bytes, m);
    };
    context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) { Zigzag(builder, 30); };

    // A machine that stops answering altogether fails the cut after two
    // minutes of silence, with ten lines in flight and the eleventh waiting.
    mute = true;
    state->withholding = true;
    {
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        const auto before = clock.Elapsed();
        EXPECT_FALSE(driver.Cut(context, &progress));
        // Of the thirty lines eleven reach the machine. The eleventh brings the number without an
        // "ok" above ten, and the twelfth is not sent.
        EXPECT_EQ(CountOf(machine.received, "G1X"), 11)
            << "ten lines in flight, the eleventh waits: " << ::testing::PrintToString(machine.received);
        EXPECT_EQ(driver.error, DriverError::General) << "a machine that stays silent fails the cut";
        EXPECT_GE(clock.Elapsed() - before, Milliseconds(120000)) << "a silent second is no dead machine";
    }

    // A machine that still answers the status query keeps the cut waiting,
    // past any silence limit, until the user cancels.
    mute = false;
    machine.received.clear();
    {
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        const auto before = clock.Elapsed();
        EXPECT_FALSE(driver.Cut(context, &cancelling));
        EXPECT_EQ(asked, 300);
        EXPECT_EQ(CountOf(machine.received, "G1X"), 11);
        // The 300 queries must span at least 290 s of the test clock, far beyond the 120 s after
        // which a silent machine fails the cut. This shows that an answered query, even without
        // any "ok", restarts or suspends that limit.
        EXPECT_GE(clock.Elapsed() - before, Milliseconds(290000));
        EXPECT_EQ(driver.error, DriverError::Cancelled)
            << "the cancel is the user's, no fault of the machine";
    }

    state->withholding = false;
    machine.received.clear();
    CQN_VeskDeviceVimmer answered(brand, clock, machine);
    EXPECT_TRUE(answered.Cut(context, &progress));
    // All thirty lines go out on the same machine, so neither the failed cut nor the cancelled one
    // leaves a count of missing answers behind for a new driver.
    EXPECT_EQ(CountOf(machine.received, "G1X"), 30);
}

// A machine that takes more than a second to accept the next drawing line
// (a long stroke fills its buffer) answers the status query and then the
// held "ok"s: the cut waits on with ten lines in flight and finishes.
TEST_F(AnsweringMachines, VimmerWaitsOnForASlowMachinesOk)
{
    auto state = std::make_shared<SimulatedVimmer>();
    AnswerAsVimmer(machine, state);
    const auto answer = machine.respond;
    // Counts the drawing lines received whose "ok" is still owed. One write beginning with "G1"
    // counts as one line, which relies on the driver writing its lines singly.
    int held = 0;
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        if (bytes.starts_with("G1")) {
            ++held;
            return;
        }
        if (bytes == "?" && held > 0) {
            m.Reply("<Run|MPos:0.000,0.000,0.000>\n");
            std::string oks;
            for (; held > 0; --held)
                oks += "ok\n";
            // The owed answers come separately, after the state reply. The driver must take "Run"
            // as a sign of life and go on waiting, not as the answer to its lines.
            m.ReplyLater(oks);
            return;
        }
        answer(bytes, m);
    };
    context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) { Zigzag(builder, 30); };
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::None);
    EXPECT_EQ(CountOf(machine.received, "G1X"), 30);
}

TEST_F(AnsweringMachines, VimmerFailsOnADeadLinkAndHonoursCancel)
{
    AnswerAsVimmer(machine);
    machine.readsFail = true;
    CQN_VeskDeviceVimmer dead(brand, clock, machine);
    EXPECT_FALSE(dead.Cut(context, &progress));
    // The kind of error is left open here; the test asks only that a link whose reads fail does
    // not end as a success or without an error.
    EXPECT_NE(dead.error, DriverError::None);

    machine.readsFail = false;
    CancelOnLoadMat cancelling;
    // The cancel is set before the cut begins, so this driver meets it at its first check and does
    // not have to reach the mat message.
    cancelling.SetCancelRequested(true);
    CQN_VeskDeviceVimmer cancelled(brand, clock, machine);
    EXPECT_FALSE(cancelled.Cut(context, &cancelling));
    // No start time is subtracted, so the time spent on the dead link above counts towards the
    // minute as well.
    EXPECT_LT(clock.Elapsed().count(), 60000) << "no wait outlasts a cancel";
}

TEST_F(AnsweringMachines, VimmerConnectionTestNeedsTheHoming)
{
    auto state = std::make_shared<SimulatedVimmer>();
    AnswerAsVimmer(machine, state);
    state->homes = false;
    CQN_VeskDeviceVimmer unhomed(brand, clock, machine);
    EXPECT_FALSE(unhomed.TestConnection());
    // The two failures stay distinguishable: a machine that is there but does not home gives
    // General, while one that is absent gives NoMachine, as checked at the end.
    EXPECT_EQ(unhomed.error, DriverError::General);

    state->homes = true;
    machine.received.clear();
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    EXPECT_TRUE(driver.TestConnection());
    EXPECT_NE(machine.received.find("HPX\nTS 0,0,0\nTF 1000,7000\nG21\nG90\nG0Z0\nG1X30.0Y0.0\n"),
              std::string::npos)
        << machine.received;

    machine.present = false;
    CQN_VeskDeviceVimmer missing(brand, clock, machine);
    EXPECT_FALSE(missing.TestConnection());
    EXPECT_EQ(missing.error, DriverError::NoMachine);
}

TEST_F(AnsweringMachines, VimmerAsksTheMachineForTheMarks)
{
    auto state = std::make_shared<SimulatedVimmer>();
    AnswerAsVimmer(machine, state);
    CQN_VeskRegMarksBase marks;
    context.matWidth = 8.5;
    context.matHeight = 11;
    // Model 2 sends the mat's own size in whole millimetres, height first: 11 inches are 279.4,
    // rounded to 279, and 8.5 inches are 215.9, rounded to 216. Model 1 sends 210 by 297, the A4
    // size, whatever the mat measures, and the orientation decides which side comes first.
    for (const auto& [model, orientation, line] :
         std::initializer_list<std::tuple<int, int, const char*>>{{2, 0, "SEEKMARK 1,279,216\n"},
                                                                  {1, 1, "SEEKMARK 1,210,297\n"},
                                                                  {1, 0, "SEEKMARK 1,297,210\n"}}) {
        brand.SetModelIndex(model);
        context.orientation = orientation;
        // Cleared before Connect, so the exact comparison below also shows that connecting sends
        // nothing of its own.
        machine.received.clear();
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        EXPECT_TRUE(driver.ReadRegMarks(marks));
        EXPECT_EQ(machine.received, line);
        EXPECT_TRUE(driver.ConfirmMarksRead());
        EXPECT_DOUBLE_EQ(driver.measured.correction.shiftX, 1.5);
        EXPECT_DOUBLE_EQ(driver.measured.correction.shiftY, -2.0);
        EXPECT_DOUBLE_EQ(driver.measured.correction.angle, 0.25);
        EXPECT_DOUBLE_EQ(driver.measured.correction.scaleX, 1.001);
    }
    // Blanks round the numbers keep every number in its place.
    state->seekReply = "SEEK: 0, 1.5, -2.0, 0.25, 1.001, 0.999\r\n";
    {
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        ASSERT_TRUE(driver.ReadRegMarks(marks));
        EXPECT_DOUBLE_EQ(driver.measured.correction.shiftX, 1.5);
        // After the leading 0 the fields are shiftX, shiftY, angle, scaleX and scaleY. Checking
        // the first and the last of them shows that no blank has pushed a number into a
        // neighbour's place.
        EXPECT_DOUBLE_EQ(driver.measured.correction.scaleY, 0.999);
    }
    // The replies stand for a refusal, a list that is too short and a field that is not a number.
    for (const char* reply : {"Error\n", "SEEK:0,1,2\n", "SEEK:0,1.5,x,0.25,1.001,0.999\n"}) {
        state->seekReply = reply;
        CQN_VeskDeviceVimmer driver(brand, clock, machine);
        ASSERT_TRUE(driver.Connect(context, &progress));
        EXPECT_FALSE(driver.ReadRegMarks(marks)) << reply;
        EXPECT_FALSE(driver.ConfirmMarksRead());
        // The third reply holds a valid 1.001 after its bad field, yet scaleX keeps the neutral
        // 1.0. A reply that fails to parse must not leave part of itself in the correction.
        EXPECT_DOUBLE_EQ(driver.measured.correction.scaleX, 1.0);
    }
}

TEST_F(AnsweringMachines, VimmerMapsTheCutThroughTheShiftTheMachineMeasured)
{
    // The machine finds its marks 12.7 mm (half an inch) further on both
    // axes: the point at (1, 1) inch is cut at (1.5, 1.5) inches.
    auto state = std::make_shared<SimulatedVimmer>();
    state->seekReply = "SEEK:0,12.7,12.7,0,1,1\n";
    AnswerAsVimmer(machine, state);
    CQN_VeskRegMarksBase marks;
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    ASSERT_TRUE(driver.ReadRegMarks(marks));
    std::unique_ptr<CQN_VeskCutter> vimmer = MakeBrand(rows::CQN_VeskCutter_Vimmer);
    const double ux = vimmer->GetCurrentSettings()->uix, uy = vimmer->GetCurrentSettings()->uiy;
    double x = 0, y = 0;
    // The point is given in units of 96 to the inch, so (96, 96) is (1, 1) inch. Half an inch of
    // shift makes 1.5, and ux and uy turn inches into the model's steps. With angle 0 and scale 1
    // in the reply, the shift alone moves the point.
    vimmer->TransformMarkPoint(96, 96, driver.measured, x, y);
    EXPECT_NEAR(x, 1.5 * ux, 1e-9);
    EXPECT_NEAR(y, 1.5 * uy, 1e-9);
}

TEST_F(AnsweringMachines, VimmerToFileNeverWaitsAndCancelGoesOutAtOnce)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vimmer.plt").string();
    CQN_VeskDeviceVimmer file(brand, clock, machine);
    file.SetOutputPath(&path);
    file.SetPrintAndCutMode(true);
    ASSERT_TRUE(file.Cut(context, &progress));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind with start 0 can match only at the beginning, so this is a test for a prefix.
    EXPECT_EQ(bytes.rfind("G0Z-0\nG0X", 0), 0u) << "no homing into a file";
    EXPECT_EQ(CountOf(bytes, "M2\nTE\n"), 2) << "print-and-cut ends the page twice";
    // This must stand before the second driver is used, because that one talks to the same machine
    // and may add reads to the counter.
    EXPECT_EQ(machine.reads, 0);

    AnswerAsVimmer(machine);
    CQN_VeskDeviceVimmer driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    // A drawing line is left waiting in the driver's buffer. The exact "TC\n" below shows that a
    // cancel neither sends it first nor lets it follow.
    driver.text = "G1X1.00Y1.00\n";
    progress.SetCancelRequested(true);
    machine.received.clear();
    EXPECT_TRUE(driver.CancelCut());
    EXPECT_EQ(machine.received, "TC\n");
}

TEST_F(AnsweringMachines, VevorSmartWaitsForTheMatWithoutALimit)
{
    auto state = std::make_shared<SimulatedVevorSmart>();
    // One query before the mat command and 300 polls after it make 301: the list's 300 "LOADING"
    // entries and the final success.
    state->states.assign(300, "LOADING");
    state->states.push_back("LOADSUCCESS");
    AnswerAsVevorSmart(machine, state);
    CQN_VeskDeviceVevorSmart driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(state->polls, 301) << "one query before the mat command, then the polls";
    EXPECT_GT(clock.Elapsed().count(), 60000) << "a minute and more for the user";
    EXPECT_NE(machine.received.find("setmat:1;JS12192,12192;"), std::string::npos);
    EXPECT_NE(machine.received.find("IN;\r\nSP1;PU4064,0;PD0,3048;"), std::string::npos) << machine.received;
    // The job's moves, 43 bytes, gather under the 56-byte chunk and leave in
    // one write when the job ends, between the initialisation and the way home.
    const std::vector<std::size_t> last(
        machine.writes.end() - std::min<std::size_t>(3, machine.writes.size()), machine.writes.end());
    // The moves add up as SP1; 4 bytes, PU4064,0; and PD0,3048; 9 each, PD4064,3048; 12 and
    // PD4064,0; 9, together 43. A different split would mean that the buffer was flushed too early
    // or merged with its neighbours.
    EXPECT_EQ(last, (std::vector<std::size_t>{5, 43, 9})) << "IN;\\r\\n, the moves, PU0,0;PG;";
}

// After the connection test (which sends its texts in pieces of up to 5000
// bytes) the same driver cuts in the machine's 56-byte chunks with their
// pauses again: thirty zigzag moves gather, by hand, into writes of 56, 56,
// 60, 60 and 60 bytes.
TEST_F(AnsweringMachines, VevorSmartCutsInItsOwnChunksAfterAConnectionTest)
{
    auto state = std::make_shared<SimulatedVevorSmart>();
    state->states = {"LOADSUCCESS"};
    AnswerAsVevorSmart(machine, state);
    context.buildJob = [](std::size_t, CQN_VeskCommandBuilderBase& builder) { Zigzag(builder, 30); };
    CQN_VeskDeviceVevorSmart driver(brand, clock, machine);
    ASSERT_TRUE(driver.TestConnection());
    machine.writes.clear();
    ASSERT_TRUE(driver.Cut(context, &progress));
    // Whole commands gather until the buffer holds at least 56 bytes. SP1; and PU0,0; make 10, and
    // the moves to 500,100 add 10, 8, 10, 8 and 10, giving 56. Once x has four digits the moves
    // take 9 and 11 bytes in turn, so the buffer passes from 49 to 60 before it leaves. The last
    // move, 9 bytes, stays for a later write.
    const std::vector<std::size_t> chunks{56, 56, 60, 60, 60};
    EXPECT_NE(std::search(machine.writes.begin(), machine.writes.end(), chunks.begin(), chunks.end()),
              machine.writes.end())
        << ::testing::PrintToString(machine.writes);
    // The largest chunk is 60 bytes. A larger limit left over from the connection test would show
    // up here as one long write.
    EXPECT_LT(*std::max_element(machine.writes.begin(), machine.writes.end()), 70u);
}

TEST_F(AnsweringMachines, VevorSmartCancelWritesItsTextDirectly)
{
    auto state = std::make_shared<SimulatedVevorSmart>();
    state->states = {"LOADING"};
    AnswerAsVevorSmart(machine, state);
    CancelOnLoadMat cancelling;
    CQN_VeskDeviceVevorSmart driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &cancelling));
    EXPECT_TRUE(machine.received.ends_with("TB66;")) << machine.received;
    EXPECT_FALSE(cancelling.busy.load());

    // A reply the driver does not know gives 0, the last row, and not an error.
    for (const auto& [reply, state2] : std::initializer_list<std::pair<const char*, int>>{
             {"LOADPRESSED", 2}, {"LOADING", 1}, {"CUTOVER", 7}, {"??", 0}}) {
        state->states = {reply};
        // The simulation walks through its list by this index, so it goes back to the start for
        // the new single entry.
        state->next = 0;
        CQN_VeskDeviceVevorSmart asking(brand, clock, machine);
        ASSERT_TRUE(asking.Connect(context, &progress));
        EXPECT_EQ(static_cast<int>(asking.GetMachineStatus()), state2) << reply;
    }
}

TEST_F(AnsweringMachines, VevorSmartScansTheMarks)
{
    auto state = std::make_shared<SimulatedVevorSmart>();
    AnswerAsVevorSmart(machine, state);
    CQN_VeskRegMarksBase marks;
    CQN_VeskDeviceVevorSmart driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    EXPECT_TRUE(driver.ReadRegMarks(marks));
    EXPECT_NE(machine.received.find("TB27,0,0,0,0;"), std::string::npos);
    state->scanReply = "TB27:FAIL";
    machine.received.clear();
    EXPECT_FALSE(driver.ReadRegMarks(marks));
    // A failed scan is ended with the same text as a cancelled cut.
    EXPECT_TRUE(machine.received.ends_with("TB66;"));

    const std::string path = (std::filesystem::temp_directory_path() / "vevor.plt").string();
    CQN_VeskDeviceVevorSmart file(brand, clock, machine);
    file.SetOutputPath(&path);
    // The counter is shared with the connected driver above, so it is zeroed to count the cut to
    // file alone.
    state->polls = 0;
    EXPECT_TRUE(file.Cut(context, &progress));
    EXPECT_EQ(state->polls, 0) << "a cut to file asks nothing of the machine";
}

TEST_F(AnsweringMachines, SkyCutFirmwareGoesOutInTwoParts)
{
    const auto file = std::filesystem::temp_directory_path() / "skycut.bin";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // driver opens it.
    std::ofstream(file, std::ios::binary) << "xxPGZINGA1;;Pabc";
    auto state = std::make_shared<SimulatedSkyCut>();
    AnswerAsSkyCut(machine, state);
    CQN_VeskDeviceSkyCut driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    ASSERT_TRUE(driver.SendFileToMachine(file.string()));
    EXPECT_TRUE(driver.CheckMachineReady());
    // The file has two semicolons after the 1, yet three go out. The header "PGZINGA1;" and the
    // body ";;Pabc" share the first semicolon of the file, and each part is sent in full.
    EXPECT_EQ(machine.received, "PGZINGA1;;;Pabc");
    EXPECT_EQ(state->body, ";;Pabc");

    state->ready = false;
    machine.received.clear();
    // No file is handed over again: the driver still holds the header from the first one and
    // repeats it until it gives up.
    EXPECT_FALSE(driver.CheckMachineReady());
    EXPECT_EQ(CountOf(machine.received, "PGZINGA1;"), 100) << "a hundred tries at the header";

    std::ofstream(file, std::ios::binary) << "PGZINGA1;x;Pabc";
    EXPECT_FALSE(driver.SendFileToMachine(file.string()));
    std::filesystem::remove(file);
}

TEST_F(AnsweringMachines, FirmwareFilesSplitIntoHeaderAndBody)
{
    struct Case
    {
        const char* file;
        bool ok;
        const char* header;
        const char* body;
    };
    // The header runs from the marker to its first semicolon and the body starts at ";;P". With
    // two semicolons in the file the parts overlap by one; with three, as in the second row, they
    // lie side by side. Bytes before the marker are skipped, but a "P" directly in front of it
    // makes the file invalid, as do a missing ";;P" and a missing marker.
    for (const auto& [file, ok, header, body] : std::initializer_list<Case>{
             {"xxPGZINGA1;;Pabc", true, "PGZINGA1;", ";;Pabc"},
             {"PGZINGA2;;;Pxyz", true, "PGZINGA2;", ";;Pxyz"},
             {"PPGZINGA1;;Pabc", false, "", ""},
             {"PGZINGA1;;Xabc", false, "", ""},
             {"PGZINGA1;P", false, "", ""},
             {"no marker", false, "", ""},
         }) {
        std::string h, b;
        EXPECT_EQ(CQN_VeskDeviceSkyCut::SplitFirmware(file, h, b), ok) << file;
        if (ok) {
            EXPECT_EQ(h, header) << file;
            EXPECT_EQ(b, body) << file;
        }
    }
}

TEST_F(AnsweringMachines, SkyCutMachineCommands)
{
    AnswerAsSkyCut(machine);
    brand.SetModelIndex(3);
    CQN_VeskDeviceSkyCut driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    // A command the model has no hardware for counts as done: it returns true and writes nothing.
    EXPECT_TRUE(driver.LaserOn(1));
    EXPECT_EQ(machine.received, "") << "model 3 has no laser";
    std::int32_t first = 0, second = 0;
    EXPECT_TRUE(driver.ReadCalibration(first, second));
    EXPECT_EQ(first, 34);
    EXPECT_EQ(second, 12);
    machine.received.clear();
    driver.WriteCalibration(first, second);
    EXPECT_TRUE(driver.StartJogLeft());
    EXPECT_TRUE(driver.StopJog());
    // The second value is written before the first, so the 34 and 12 just read go out as 12,34.
    // Swapping the arguments of only one of the two calibration calls would exchange the values on
    // every round trip.
    EXPECT_EQ(machine.received, "CMD:21,12,34;BD:100,1;BD:100,0;");
}

// A holder change goes out at once; the holder already in use sends nothing.
TEST_F(AnsweringMachines, SkyCutSendsAHolderChangeAtOnce)
{
    CQN_VeskDeviceSkyCut driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    CQN_VeskCutterSettingsToolData tool(*brand.model, 1, ToolKind::Blade);
    tool.holderIndex = 1;
    machine.received.clear();
    driver.SelectTool(&tool);
    EXPECT_EQ(machine.received, "P1;");
    // The same holder again: the text received must stay as it was, since it is not cleared
    // between the two calls.
    driver.SelectTool(&tool);
    EXPECT_EQ(machine.received, "P1;");
}

TEST_F(AnsweringMachines, SkyCutParksBesideTheNextRowOfMarks)
{
    // Past each segment of a segmented mark set the head waits one segment
    // pitch plus 200 steps along; the page closes once more after the last row.
    CQN_VeskDeviceSkyCut driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.segmentPitchY = 4000;
    driver.segmentRows = 3;
    // A pitch of 4000 plus 200 gives 4200. Rows 0 and 1 send the same move, so the distance is
    // counted from the current row and does not add up. Row 2 is the last of three and gets the
    // second "@;".
    for (const auto& [row, bytes] : std::initializer_list<std::pair<int, const char*>>{
             {0, "U4200,200;@;"}, {1, "U4200,200;@;"}, {2, "U4200,200;@;@;"}}) {
        machine.received.clear();
        driver.segmentRow = row;
        driver.ParkAfterMarks();
        EXPECT_EQ(machine.received, bytes) << "row " << row;
    }
}

TEST_F(AnsweringMachines, SkyCutTestCutLeavesTheNextCutAsItWas)
{
    // A driver that never made a test cut supplies the text to compare with.
    CQN_VeskDeviceSkyCut alone(brand, clock, machine);
    ASSERT_TRUE(alone.Cut(context, &progress));
    const std::string plain = machine.received;

    machine.received.clear();
    CQN_VeskDeviceSkyCut driver(brand, clock, machine);
    EXPECT_TRUE(driver.TestCut());
    // A 1 cm square (37 units, 392 steps) whose far corner stays 1 cm (400
    // steps) inside both far edges of the 12 x 12 inch mat (12192 steps), so
    // that the blade never runs off the material.
    EXPECT_EQ(machine.received,
              "IN;PA;P0;U11792,11400;D11792,11792;D11400,11792;D11400,11400;D11792,11400;U0,0;@;");
    machine.received.clear();
    ASSERT_TRUE(driver.Cut(context, &progress));
    // The whole text must match, including the opening IN;PA;P0;. A holder or position remembered
    // from the test cut would shorten or alter the start of this one.
    EXPECT_EQ(machine.received, plain);
    EXPECT_EQ(plain, "IN;PA;P0;U4064,0;D0,3048;D4064,3048;D4064,0;U0,0;@;");
}

} // namespace
