// The KNK Force text protocol: tool lines, depths, head position and the
// three mark detections, against a simulated machine and a test clock.
#include "ReplyDriverFixture.h"

#include "drivers/brands/DeviceKnkForce.h"
#include "foundation/LoopbackHttpServer.h"
#include "imaging/Image.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace {

using replyfixture::CornerMarks;

class KnkForce : public replyfixture::ReplyDriverTest
{
protected:
    KnkForce()
    {
        AnswerAsKnkForce(machine, state);
        draw = [](CQN_VeskCommandBuilderBase& b) {
            b.MoveTo(100, 0);
            b.LineTo(100, 0, 0, 200);
            b.EndPath(false);
        };
    }
    SimulatedKnkForce state;
};

TEST_F(KnkForce, ACutStartsWithTheToolLineAndNoInitialisation)
{
    CQN_VeskCutterSettingsToolData* tool = Tool();
    tool->spu = 0, tool->spc = 0, tool->sp_plunge = 7, tool->sp_lift = 9;
    brand.model->aftercut = static_cast<std::int32_t>(AfterCut::Nothing);
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(machine.received, "tool=0; us=25; ds=25; ps=7; ls=9;U100,0;D0,200; UP;");
}

TEST_F(KnkForce, SecondHolderSendsOneLineAndShiftsEveryPoint)
{
    brand.model->rtox = 10, brand.model->rtoy = 20;
    CQN_VeskCutterSettingsToolData second(*brand.model, 1, ToolKind::Blade);
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    driver.SelectTool(&second);
    driver.SelectTool(&second);
    EXPECT_EQ(machine.received, "tool=1; us=25; ds=25; ps=0; ls=0;");
    std::int32_t x = 100, y = 100;
    driver.AddOriginOffsetsInt(x, y);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 80);
}

TEST_F(KnkForce, TheToolChangeSpeaksThroughTheDriverBase)
{
    // Replace tool: select the holder, lift at the change point, later lower
    // the new tool at the model's depth base with the fixed 20.
    brand.model->tlsh = 300;
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    CQN_VeskDevice& device = driver;
    device.SelectToolHolder(1);
    device.MoveToolUp(2000, 0);
    device.MoveToolUp(0, 0);
    device.LowerTool();
    EXPECT_EQ(machine.received, "tool=1;U 2000,0;UP;ps=20;DP 300;");
}

TEST_F(KnkForce, PassDepthsRunFromTheFirstToTheLastDepth)
{
    CQN_VeskCutterSettingsToolData* tool = Tool();
    tool->zdepth0 = 10, tool->zdepth1 = 30;
    brand.model->tlsh = 300;
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    for (int pass = 1; pass <= 3; ++pass)
        driver.SendPassDepth(tool, pass, 3);
    driver.SendPassDepth(tool, 1, 1);
    EXPECT_EQ(machine.received, "dp=310;dp=320;dp=330;dp=310;");
}

TEST_F(KnkForce, RepliesCarryTheirValueAfterTheEqualsSign)
{
    state.headX = -45, state.headY = 77;
    state.statuses = {3, 3};
    state.marks = {{123.9, 456.2}};
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    driver.ReadHeadPosition();
    EXPECT_EQ(driver.reportedHeadX, -45);
    EXPECT_EQ(driver.reportedHeadY, 77);
    EXPECT_EQ(brand.model->box, -45);
    machine.received.clear();
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(driver.WaitMarkStatus(x, y), 4);
    EXPECT_EQ(machine.received, "mark_status;mark_status;mark_status;mark_x;mark_y;");
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    EXPECT_EQ(driver.GetEyeProgress(), 100);
}

TEST_F(KnkForce, ASilentOrOverlongReplyEndsTheWait)
{
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.respond = nullptr;
    std::int32_t x = 0, y = 0;
    EXPECT_EQ(driver.WaitMarkStatus(x, y), 0);
    machine.respond = [](std::string_view, CQN_SimulatedHpglMachine& m) { m.Reply(std::string(200, '=')); };
    EXPECT_EQ(driver.WaitMarkStatus(x, y), 0);
    EXPECT_EQ(driver.GetEyeProgress(), 0);
    EXPECT_EQ(driver.FetchEyeImage(), nullptr) << "no network address, no request";
}

TEST_F(KnkForce, ASilentMachineCountsTheTimeEachReadWaits)
{
    // A network link blocks for its own time-out on every read that finds
    // nothing; that time counts towards the two seconds a query waits.
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.respond = nullptr;
    machine.beforeRead = [this](CQN_SimulatedHpglMachine&) { clock.Advance(Milliseconds(500)); };
    const Milliseconds start = clock.Elapsed();
    EXPECT_EQ(driver.GetEyeProgress(), 0);
    const Milliseconds waited = clock.Elapsed() - start;
    EXPECT_GE(waited, Milliseconds(2000));
    EXPECT_LE(waited, Milliseconds(2500));
}

TEST_F(KnkForce, AReplySplitAcrossReadsIsReadToItsEnd)
{
    // Each answer comes in two pieces 0.8 s apart, the second on a later
    // read; an answer whose ';' never comes is no answer.
    const std::map<std::string, std::pair<std::string, std::string>> halves = {
        {"cx;", {"cx=12", "34;"}},
        {"cy;", {"cy=5", "6"}},
        {"eye_progress;", {"eye_prog", "ress=100;"}},
    };
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    auto rest = std::make_shared<std::string>();
    machine.respond = [&halves, rest](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        const auto& [first, second] = halves.at(std::string(bytes));
        m.Reply(first);
        *rest = second;
    };
    machine.beforeRead = [this, rest](CQN_SimulatedHpglMachine& m) {
        if (m.pendingReply.empty() && !rest->empty()) {
            clock.Advance(Milliseconds(800));
            m.Reply(*rest);
            rest->clear();
        }
    };
    driver.reportedHeadY = 9;
    const Milliseconds start = clock.Elapsed();
    driver.ReadHeadPosition();
    EXPECT_EQ(driver.reportedHeadX, 1234);
    EXPECT_EQ(brand.model->box, 1234);
    EXPECT_EQ(driver.reportedHeadY, 9) << "\"cy=56\" has no end";
    // The first answer's gap, then the two seconds the unended answer had
    // from its query.
    const Milliseconds waited = clock.Elapsed() - start;
    EXPECT_GE(waited, Milliseconds(2800));
    EXPECT_LE(waited, Milliseconds(2850));
    EXPECT_EQ(driver.GetEyeProgress(), 100);
    EXPECT_EQ(machine.received, "LED 255, 255, 255;cx;cy;eye_progress;");
}

TEST_F(KnkForce, ATricklingAnswerEndsTheWaitTwoSecondsAfterTheQuery)
{
    // A machine that sends one byte every 1.9 s never falls silent for two
    // seconds, yet no query may wait longer than that for its whole answer.
    const std::map<std::string, std::string> answers = {
        {"eye_progress;", "eye_progress=100;"},
        {"cx;", "cx=12;"},
        {"cy;", "cy=34;"},
        {"mark_x;", "mark_x=1;"},
        {"mark_y;", "mark_y=2;"},
        {"mark_status;", "mark_status=5;"},
    };
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    auto held = std::make_shared<std::string>();
    auto nextByte = std::make_shared<Milliseconds>();
    machine.respond = [this, &answers, held, nextByte](std::string_view bytes, CQN_SimulatedHpglMachine&) {
        *held = answers.at(std::string(bytes));
        *nextByte = clock.Elapsed() + Milliseconds(1900);
    };
    machine.beforeRead = [this, held, nextByte](CQN_SimulatedHpglMachine& m) {
        if (!held->empty() && clock.Elapsed() >= *nextByte) {
            m.Reply(held->substr(0, 1));
            held->erase(0, 1);
            *nextByte += Milliseconds(1900);
        }
    };
    const auto eye = [&] { return fmt::format("{}", driver.GetEyeProgress()); };
    const auto head = [&] {
        driver.reportedHeadX = 7, driver.reportedHeadY = 9;
        driver.ReadHeadPosition();
        return fmt::format("{},{}", driver.reportedHeadX, driver.reportedHeadY);
    };
    const auto mark = [&] {
        std::int32_t x = 0, y = 0;
        const bool ok = driver.ReadMarkPosition(x, y);
        return fmt::format("{} {},{}", ok, x, y);
    };
    const auto status = [&] {
        std::int32_t x = 0, y = 0;
        return fmt::format("{}", driver.WaitMarkStatus(x, y));
    };
    const struct
    {
        std::function<std::string()> ask;
        std::string result, sent;
    } cases[] = {
        {eye, "0", "eye_progress;"},
        {head, "7,9", "cx;cy;"},
        {mark, "false 0,0", "mark_x;"},
        {status, "0", "mark_status;"},
    };
    for (const auto& c : cases) {
        machine.received.clear();
        const Milliseconds start = clock.Elapsed();
        EXPECT_EQ(c.ask(), c.result) << c.sent;
        // Two seconds for each query, give or take one pause between reads.
        const auto queries = static_cast<int>(std::count(c.sent.begin(), c.sent.end(), ';'));
        const Milliseconds waited = clock.Elapsed() - start;
        EXPECT_GE(waited, queries * Milliseconds(2000)) << c.sent;
        EXPECT_LE(waited, queries * Milliseconds(2050)) << c.sent;
        EXPECT_EQ(machine.received, c.sent);
    }
}

TEST_F(KnkForce, ClearingAGivenUpAnswerThatStillTricklesTakesHalfASecond)
{
    // A serial line: every read blocks for its 500 ms time-out and brings
    // what came meanwhile, while the machine sends its answers one byte
    // every 0.3 s, each after the one before. A 17-byte answer takes 5.1 s,
    // so the first query is given up with most of it still to come.
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    auto line = std::make_shared<std::deque<std::pair<Milliseconds, char>>>();
    auto lastDue = std::make_shared<Milliseconds>();
    machine.respond = [this, line, lastDue](std::string_view, CQN_SimulatedHpglMachine&) {
        *lastDue = std::max(*lastDue, clock.Elapsed());
        for (const char c : std::string_view("eye_progress=100;"))
            line->emplace_back(*lastDue += Milliseconds(300), c);
    };
    machine.beforeRead = [this, line](CQN_SimulatedHpglMachine& m) {
        clock.Advance(Milliseconds(500));
        for (; !line->empty() && line->front().first <= clock.Elapsed(); line->pop_front())
            m.Reply(std::string(1, line->front().second));
    };
    EXPECT_EQ(driver.GetEyeProgress(), 0);
    machine.received.clear();
    const Milliseconds start = clock.Elapsed();
    EXPECT_EQ(driver.GetEyeProgress(), 0) << "the old answer's tail has no name";
    // Half a second to clear the line, then the query's own two seconds.
    EXPECT_LE(clock.Elapsed() - start, Milliseconds(500) + Milliseconds(2000));
    EXPECT_EQ(machine.received, "eye_progress;");
}

TEST_F(KnkForce, ALateAnswerIsNotTakenForTheNextQuery)
{
    // An answer that arrives after the driver stopped waiting for it is
    // dropped before the next query goes out.
    state.eyeProgress = 40;
    state.marks = {{11, 22}};
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    const auto eye = [&] { return fmt::format("{}", driver.GetEyeProgress()); };
    const auto mark = [&] {
        std::int32_t x = 0, y = 0;
        const bool ok = driver.ReadMarkPosition(x, y);
        return fmt::format("{} {},{}", ok, x, y);
    };
    const struct
    {
        std::function<std::string()> ask;
        std::string late, unanswered, answered, sent;
    } cases[] = {
        {eye, "eye_progress=100;", "0", "40", "eye_progress;eye_progress;"},
        {mark, "mark_x=1;", "false 0,0", "true 11,22", "mark_x;mark_x;mark_y;"},
    };
    for (const auto& c : cases) {
        machine.received.clear();
        machine.respond = nullptr;
        EXPECT_EQ(c.ask(), c.unanswered);
        machine.Reply(c.late);
        AnswerAsKnkForce(machine, state);
        EXPECT_EQ(c.ask(), c.answered) << c.late;
        EXPECT_EQ(machine.received, c.sent);
    }
}

/// Places the marks 8 by 6 inches apart, the first an inch into the mat.
void EightBySixInches(CornerMarks& marks)
{
    marks.SetExpected(0, 1000, 1000);
    marks.SetExpected(1, 9000, 1000);
    marks.SetExpected(2, 1000, 7000);
    marks.SetExpected(3, 9000, 7000);
}

TEST_F(KnkForce, ThreeDetectionsAnchoredOnThePointedMark)
{
    CornerMarks marks;
    EightBySixInches(marks);
    marks.SetMeasuredBottomRight(9010, 7020); // where the user pointed
    context.orientation = 1;
    // B = C = 12192 steps; detections answer B - x, C - y of where the marks are.
    state.marks = {{12192 - 9010, 12192 - 7020}, {12192 - 9010, 12192 - 1020}, {12192 - 1010, 12192 - 1020}};
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    ASSERT_TRUE(driver.ReadRegMarks(marks));
    EXPECT_NE(machine.received.find("DETECT 3182,5172,800,1;"), std::string::npos) << machine.received;
    EXPECT_NE(machine.received.find("DETECT 3182,11172,800,0;"), std::string::npos) << machine.received;
    const auto& m = marks.MeasuredCorners();
    EXPECT_EQ(m[3].x, 9010);
    EXPECT_EQ(m[3].y, 7020);
    EXPECT_EQ(m[0].x, 1010);
    // The fourth completes the parallelogram.
    EXPECT_EQ(m[2].x, 1010);
    EXPECT_EQ(m[2].y, 7020);

    state.statuses = {5};
    EXPECT_FALSE(driver.ReadRegMarks(marks));
}

// The camera stands at the model's nominal pointer and camera offset (850,
// 228 on this machine), while lx, ly hold the offset the user calibrated: the
// camera is sent by the nominal offset, and the marks it finds are moved by
// the calibration's difference, or a calibrated machine cuts beside the print.
TEST_F(KnkForce, TheCameraUsesTheNominalOffsetAndTheCalibrationCorrectsTheMarks)
{
    brand.model->laser_default_x = 850, brand.model->laser_default_y = 228;
    brand.model->lx = 900, brand.model->ly = 300; // calibrated: 50, 72 beyond the nominal offset
    CornerMarks marks;
    EightBySixInches(marks);
    marks.SetMeasuredBottomRight(9010, 7020);
    context.orientation = 1;
    state.marks = {{12192 - 9010, 12192 - 7020}, {12192 - 9010, 12192 - 1020}, {12192 - 1010, 12192 - 1020}};
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    machine.received.clear();
    driver.MoveSensorTo(1000, 2000);
    EXPECT_EQ(machine.received, "U1850,2228;");

    ASSERT_TRUE(driver.ReadRegMarks(marks));
    // Found where the camera saw them, then moved by (lx - 850, ly - 228).
    const auto& m = marks.MeasuredCorners();
    EXPECT_EQ(m[3].x, 9010 + 50);
    EXPECT_EQ(m[3].y, 7020 + 72);
    EXPECT_EQ(m[0].x, 1010 + 50);
    EXPECT_EQ(m[0].y, 1020 + 72);
    EXPECT_EQ(m[2].x, 1010 + 50);
    EXPECT_EQ(m[2].y, 7020 + 72);
}

TEST_F(KnkForce, AnUnturnedMatTurnsTheMarksAndKeepsThemTurnedInTheSet)
{
    CornerMarks marks;
    EightBySixInches(marks);
    context.orientation = 0;
    state.statuses = {5}; // the first detection fails: only the turn is seen
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    ASSERT_TRUE(driver.Connect(context, &progress));
    EXPECT_FALSE(driver.ReadRegMarks(marks));
    // A quarter turn on the 12-inch mat (B = 12192) with the marks renumbered.
    const auto& m = marks.ExpectedCorners();
    const std::array<MarkPoint, 4> turned{
        {{12192 - 7000, 1000}, {12192 - 1000, 1000}, {12192 - 7000, 9000}, {12192 - 1000, 9000}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m[i].x, turned[i].x) << "mark " << i;
        EXPECT_EQ(m[i].y, turned[i].y) << "mark " << i;
    }
}

TEST_F(KnkForce, TestConnectionAndNoMachine)
{
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    EXPECT_TRUE(driver.TestConnection());
    EXPECT_EQ(machine.received, "UP;M 2032,0; U 0,0;");
    machine.present = false;
    CQN_VeskDeviceKnkForce missing(brand, clock, machine);
    EXPECT_FALSE(missing.TestConnection());
    EXPECT_EQ(missing.error, DriverError::NoMachine);
}

TEST_F(KnkForce, TheCameraPictureComesFromTheMachinesAddress)
{
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(8, 6, 24));
    const std::vector<std::uint8_t> jpeg = picture.EncodeJpegToMemory();
    ASSERT_FALSE(jpeg.empty());
    std::string body(jpeg.begin(), jpeg.end());
    LoopbackHttpServer server([&body](const LoopbackRequest& request) {
        LoopbackResponse response;
        if (request.target == "/eye_capture.jpg")
            response.body = body;
        else
            response.status = 404, response.reason = "Not Found";
        return response;
    });
    brand.model->PortFor(ConnKind::Tcp).path = CQN_WideString(fmt::format("127.0.0.1:{}", server.Port()));
    CQN_VeskDeviceKnkForce driver(brand, clock, machine);
    std::unique_ptr<CQN_Image> image = driver.FetchEyeImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 8);
    EXPECT_EQ(image->Height(), 6);
    body = "not a picture";
    EXPECT_EQ(driver.FetchEyeImage(), nullptr);
}

} // namespace
