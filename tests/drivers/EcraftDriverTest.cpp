// The eCraft records and builder, and the framed protocol with its
// acknowledgements against a simulated machine and a test clock.
#include "ReplyDriverFixture.h"

#include "cutjobs/commands/EcraftCommands.h"
#include "drivers/brands/DeviceEcraft.h"

#include <cmath>
#include <vector>

namespace {

using replyfixture::Hex;
using namespace ecraftframes;

TEST(EcraftFrames, CoordinatesAndChecksumsAsTheMachineReadsThem)
{
    // One internal unit is 8 machine steps: trunc(2.54 / 96 x 10 x 31.64).
    EXPECT_EQ(CQN_VeskDeviceEcraft::ToMachineSteps(1, 0), 8);
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexToLittleEndianBytes(0), " 00 00 00 00");
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexToLittleEndianBytes(8), " 08 00 00 00");
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexToLittleEndianBytes(-1), " FF FF FF FF");
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexToLittleEndianBytes(0x246F), " 6F 24 00 00");
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexByteChecksum("00 6F 24 00 00 00 00 00 00"), "93");
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexByteChecksum("FF 24"), "23"); // 0x123 keeps its last two digits
    EXPECT_EQ(CQN_VeskDeviceEcraft::HexByteChecksum("00 0F 00 00 00 5E 00 00 00"), "6D");
    EXPECT_EQ(CQN_VeskDeviceEcraft::MakeLineFrame(0, 0, 0, 0, "CutLine", true), kMoveHome);
    EXPECT_EQ(CQN_VeskDeviceEcraft::MakeLineFrame(0, 0, 0, 0, "CutLine", false), kLineHome);
    EXPECT_EQ(CQN_VeskDeviceEcraft::MakeLineFrame(1, 0, 0, 0, "DrawLine", false),
              "FE FE FE 68 11 08 00 00 00 00 00 00 00 19 16");
    // An arc carries its end point before its centre.
    EXPECT_EQ(CQN_VeskDeviceEcraft::MakeArcFrame(0, 1, 1, 0, true, 0, 0, "CutLine"),
              "FE FE FE 68 02 08 00 00 00 00 00 00 00 00 00 00 00 08 00 00 00 12 16");
    EXPECT_EQ(Hex(CQN_VeskDeviceEcraft::HexTextToBytes(kStart)), "FE FE FE 68 0A 0A 16");
}

TEST(EcraftBuilder, ShortCurvesAreSampledAndLongOnesFitted)
{
    CQN_VeskEcraftCommandBuilder builder(nullptr);
    // A straight Bezier of length exactly 24: sampled, one point per 2 units.
    builder.CurveTo(0, 0, 8, 0, 16, 0, 24, 0);
    ASSERT_EQ(builder.GetCommandCount(), 1);
    ASSERT_EQ(builder.Records()[0]->GetType(), EcraftCommandType::CutCurve);
    const auto& curve = static_cast<const CQN_VeskEcraftCommandCutCurve&>(*builder.Records()[0]);
    ASSERT_EQ(curve.points.size(), 12u);
    EXPECT_NEAR(curve.points.front().x, 2, 1e-9);
    EXPECT_EQ(curve.points.back().x, 24);
    EXPECT_TRUE(static_cast<const CQN_VeskEcraftCommandCutCurve&>(*curve.Clone()).points.empty());

    // One sample per whole 2 units of the length, though the measured length
    // falls a hair short of a whole number of them.
    for (const auto& [length, samples] : std::initializer_list<std::pair<double, std::size_t>>{
             {2, 1}, {6, 3}, {10, 5}, {14, 7}, {18, 9}, {20, 10}, {22, 11}, {23.9, 11}}) {
        (void)builder.Begin();
        builder.CurveTo(0, 0, length / 3, 0, 2 * length / 3, 0, length, 0);
        ASSERT_EQ(builder.GetCommandCount(), 1) << length;
        const auto& sampled = static_cast<const CQN_VeskEcraftCommandCutCurve&>(*builder.Records()[0]);
        EXPECT_EQ(sampled.points.size(), samples) << length;
    }

    // Shorter than 2 units: a curve record without samples.
    (void)builder.Begin();
    builder.CurveTo(0, 0, 0.5, 0, 1.2, 0, 1.9, 0);
    ASSERT_EQ(builder.GetCommandCount(), 1);
    EXPECT_TRUE(static_cast<const CQN_VeskEcraftCommandCutCurve&>(*builder.Records()[0]).points.empty());

    // Longer than 24 and straight: the fit gives lines.
    (void)builder.Begin();
    builder.CurveTo(0, 0, 10, 0, 20, 0, 30, 0);
    ASSERT_GE(builder.GetCommandCount(), 1);
    for (const auto& record : builder.Records())
        EXPECT_EQ(record->GetType(), EcraftCommandType::CutLine);

    // A quarter circle of radius 96 becomes arcs that keep their start point.
    (void)builder.Begin();
    const double k = 0.5522847498 * 96;
    builder.CurveTo(96, 0, 96, k, k, 96, 0, 96);
    bool arcs = false;
    for (const auto& record : builder.Records())
        if (record->GetType() == EcraftCommandType::CutArc) {
            const auto& arc = static_cast<const CQN_VeskEcraftCommandCutArc&>(*record);
            EXPECT_NEAR(std::hypot(arc.start.x - arc.centre.x, arc.start.y - arc.centre.y),
                        std::hypot(arc.end.x - arc.centre.x, arc.end.y - arc.centre.y), 1e-6);
            arcs = true;
        }
    EXPECT_TRUE(arcs);
    (void)builder.Begin();
    EXPECT_EQ(builder.GetCommandCount(), 0);
}

TEST(EcraftBuilder, SamplesOfACurveOfAnyLengthStayBounded)
{
    // A length the arc fit could not take: a curve out of a file, or one whose
    // length is not a number. The samples end at the curve's end, a million at most.
    CQN_VeskEcraftCommandCutCurve curve({0, 0}, {1e8, 0}, {2e8, 0}, {3e8, 0});
    curve.Sample(3e8);
    ASSERT_EQ(curve.points.size(), 1000000u);
    EXPECT_EQ(curve.points.back().x, 3e8);
    for (const double length : {std::nan(""), HUGE_VAL, -HUGE_VAL, -5.0}) {
        curve.Sample(length);
        EXPECT_TRUE(curve.points.empty()) << length;
    }
}

/// The frames the machine received, as texts, split by their header.
std::vector<std::string> Frames(const std::string& wire)
{
    std::vector<std::string> frames;
    std::size_t at = 0;
    while (at < wire.size()) {
        std::size_t next = wire.find("\xFE\xFE\xFE\x68", at + 1);
        if (next == std::string::npos)
            next = wire.size();
        frames.push_back(Hex(wire.substr(at, next - at)));
        at = next;
    }
    return frames;
}

class EcraftDriver : public replyfixture::ReplyDriverTest
{
protected:
    EcraftDriver()
    {
        brand.model->uid = brand.model->uix = brand.model->uiy = 96;
        context.matHeight = 12;
        draw = [](CQN_VeskCommandBuilderBase& b) {
            b.MoveTo(1, 0);
            b.LineTo(1, 0, 1, 1);
            b.LineTo(1, 1, 0, 1);
            b.EndPath(false);
        };
        AnswerAsEcraft(machine);
    }
};

TEST_F(EcraftDriver, ACutSendsFirmwareCheckStartSequenceJobAndPark)
{
    // The machine takes one copy, whatever the copies grid says.
    context.copiesEnabled = true;
    context.copyRows = context.copyColumns = 2;
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::None);
    const std::vector<std::string> expected = {
        std::string(kFirmware), std::string(kMoveHome), std::string(kTrayFeed), std::string(kStart),
        std::string(kLineHome), std::string(kStartMove), std::string(kStart),
        // (12 - 1 + 0.65) x 96 units, raised
        CQN_VeskDeviceEcraft::MakeLineFrame((12 - 1 + 0.65) * 96, 0, 0, 0, "CutLine", true),
        std::string(kStartEnd),
        // Mode 0 with only cut paths: the draw switch, then the cut switch.
        "FE FE FE 68 00 08 00 00 00 00 00 00 00 08 16", // the move
        "FE FE FE 68 01 08 00 00 00 00 00 00 00 09 16", // lowered at the move's point
        "FE FE FE 68 01 08 00 00 00 08 00 00 00 11 16", // the first line
        "FE FE FE 68 01 00 00 00 00 08 00 00 00 09 16", // the second: one frame
        std::string(kPark)};
    EXPECT_EQ(Frames(machine.received), expected);
}

TEST_F(EcraftDriver, TrayStatusesAndRollMode)
{
    for (const auto& [status, code] : std::initializer_list<std::pair<std::uint8_t, int>>{
             {0x10, 14}, {0x20, 15}, {0x30, 16}, {0x40, 17}}) {
        machine.received.clear();
        machine.pendingReply.clear();
        AnswerAsEcraft(machine,
                       [reply = status](std::uint8_t c) { return c == 0x0E ? reply : std::uint8_t{0}; });
        CQN_VeskDeviceEcraft driver(brand, clock, machine);
        EXPECT_FALSE(driver.Cut(context, &progress));
        EXPECT_EQ(static_cast<int>(driver.error), code);
        EXPECT_EQ(Frames(machine.received).back(), Hex(CQN_VeskDeviceEcraft::HexTextToBytes(kTrayFeed)))
            << "nothing after the refused tray feed";
    }
    machine.received.clear();
    machine.pendingReply.clear();
    AnswerAsEcraft(machine);
    brand.model->ecraft_paper_mode = 1;
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(machine.received.find("\xFE\xFE\xFE\x68\x0E"), std::string::npos);
}

TEST_F(EcraftDriver, MissingAcknowledgementsStopTheCut)
{
    // No answer at all: the firmware check fails with its own code.
    machine.respond = nullptr;
    {
        CQN_VeskDeviceEcraft driver(brand, clock, machine);
        EXPECT_FALSE(driver.Cut(context, &progress));
        EXPECT_EQ(static_cast<int>(driver.error), 13);
    }
    // A job frame that goes unanswered: the cut stops with error 1, the head parks.
    int frames = 0;
    machine.received.clear();
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        if (++frames != 11)
            m.Reply(std::string(16, '\0'));
        (void)bytes;
    };
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::General);
    const std::vector<std::string> sent = Frames(machine.received);
    EXPECT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent.back(), std::string(kPark));
}

// A tray feed the machine does not acknowledge in time (it is still pulling
// the paper in) leaves the status at 0: the start sequence and the job follow.
// Only the four failure statuses stop the cut there.
TEST_F(EcraftDriver, AnUnansweredTrayFeedLetsTheCutGoOn)
{
    machine.respond = [](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        if (bytes.size() < 5 || static_cast<std::uint8_t>(bytes[4]) != 0x0E)
            m.Reply(std::string(16, '\0'));
    };
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::None);
    const std::vector<std::string> sent = Frames(machine.received);
    ASSERT_GE(sent.size(), 10u);
    EXPECT_EQ(sent[2], std::string(kTrayFeed));
    EXPECT_EQ(sent[3], std::string(kStart)) << "the start sequence follows the tray feed";
    EXPECT_EQ(sent.back(), std::string(kPark));
}

TEST_F(EcraftDriver, ACancelAtTheFirstRecordSendsOnlyThePark)
{
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        m.Reply(std::string(16, '\0'));
        if (Hex(bytes) == kStartEnd)
            progress.SetCancelRequested(true);
    };
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress)) << "a cancelled cut still parks and ends as run";
    EXPECT_EQ(driver.error, DriverError::Cancelled);
    const std::vector<std::string> sent = Frames(machine.received);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], std::string(kStartEnd));
    EXPECT_EQ(sent.back(), std::string(kPark));
}

TEST_F(EcraftDriver, OverTheLocalNetworkFramesGoAsTextWithoutAnswers)
{
    machine.respond = nullptr;
    brand.model->last_kind = static_cast<std::int32_t>(ConnKind::LocalNetwork);
    brand.model->GetCurrentPort().number = 1;
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(machine.received.substr(0, kMoveHome.size()), kMoveHome) << "no firmware check";
    EXPECT_EQ(machine.reads, 0);
}

TEST_F(EcraftDriver, NoMachineGivesError19)
{
    machine.present = false;
    CQN_VeskDeviceEcraft driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::NoMachine);
    EXPECT_FALSE(driver.TestConnection());
}

} // namespace
