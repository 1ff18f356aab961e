// The Pazzles word protocol against a simulated machine and a test clock.
#include "ReplyDriverFixture.h"

#include "drivers/brands/DevicePazzles.h"

namespace {

using replyfixture::Hex;

// Checks the block format the Pazzles drivers write and how a cut ends when it is refused,
// cancelled, paused or left unanswered. A test sets a drawing, may replace the machine's
// responder, and then runs one whole cut. After a 16-byte greeting the wire carries blocks: a word
// count, a code, then that many 16-bit words, low byte first. The tool's values 13 and 3 from the
// constructor come back in the first two blocks.
class PazzlesDriver : public replyfixture::ReplyDriverTest
{
protected:
    PazzlesDriver()
    {
        CQN_VeskCutterSettingsToolData* tool = Tool();
        tool->spc = 3;
        tool->prs = 13;
        AnswerAsPazzles(machine);
    }
};

/// The triangle of the examples as the Pazzles axes place it (1595 steps
/// per inch): the command list starts the closed path at its second corner.
void Triangle(CQN_VeskCommandBuilderBase& b)
{
    // In inches the corners are 10, 3 then 7, 3 then 10, 7: 15950 / 1595 = 10, 4785 / 1595 = 3 and
    // 11165 / 1595 = 7.
    b.MoveTo(15950, 4785);
    b.LineTo(15950, 4785, 11165, 4785);
    b.LineTo(11165, 4785, 15950, 11165);
    b.LineTo(15950, 11165, 15950, 4785);
    b.EndPath(true);
}

TEST_F(PazzlesDriver, InspirationCutsTheTriangleInWords)
{
    draw = Triangle;
    // The machine takes one copy, whatever the copies grid says.
    context.copiesEnabled = true;
    // A 2 by 2 grid would give four triangles; the expected bytes hold one.
    context.copyRows = context.copyColumns = 2;
    CQN_VeskDevicePazzles driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::None);
    // Guards the substr(16) below, which would throw on a shorter string.
    ASSERT_GE(machine.received.size(), 16u);
    EXPECT_EQ(machine.received.substr(0, 16), "IN;PZINSPV1.0;BJ");
    // 01 28 0D 00 is one word, the pressure 13, and 01 20 03 00 the speed 3. 4E 3E is 0x3E4E =
    // 15950 and B1 12 is 4785. The 06 18 block holds three points, followed by a move to 0, 0 and
    // an end block with no words.
    EXPECT_EQ(
        Hex(machine.received.substr(16)),
        "01 28 0D 00 01 20 03 00 02 10 4E 3E B1 12 02 10 9D 2B B1 12 06 18 4E 3E 9D 2B 4E 3E B1 12 9D 2B "
        "B1 12 02 10 00 00 00 00 00 38");
}

} // namespace

namespace {

/// A path through `count` points after its first, one step apart.
std::function<void(CQN_VeskCommandBuilderBase&)> Staircase(int count)
{
    return [count](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(100, 100);
        double x = 100, y = 100;
        for (int i = 0; i < count; ++i) {
            // Even steps go 50 in x, odd ones 50 in y, so two successive lines never run in the
            // same direction. Three points give 150, 100 then 150, 150 then 200, 150.
            const double nx = x + (i % 2 == 0 ? 50 : 0), ny = y + (i % 2 == 0 ? 0 : 50);
            b.LineTo(x, y, nx, ny);
            x = nx, y = ny;
        }
        b.EndPath(false);
    };
}

/// The block headers of the cut-point blocks in the bytes after the greeting.
std::vector<std::string> BlockHeaders(const std::string& wire)
{
    std::vector<std::string> headers;
    // Force and speed are two blocks of four bytes, so the first header looked at is at byte 24.
    std::size_t at = 16 + 8; // greeting, force and speed
    // Both header bytes must be there before they are read.
    while (at + 1 < wire.size()) {
        const auto n = static_cast<unsigned char>(wire[at]);
        const auto code = static_cast<unsigned char>(wire[at + 1]);
        // The mask ignores the two lowest bits, so codes 0x18 to 0x1B count as cut points.
        if ((code & 0xFC) == 0x18)
            headers.push_back(Hex(wire.substr(at, 2)));
        // Two header bytes plus two per word: a count of 0x22 = 34 moves on by 70 bytes. Stepping
        // this way keeps data bytes from being mistaken for headers.
        at += 2 + 2 * n;
    }
    return headers;
}

TEST_F(PazzlesDriver, PointsGoOutInBlocksOfSixtyFourWords)
{
    // A point takes two words and the start point is not counted. 17 points make 34 = 0x22 words;
    // 40 make 80, split into 64 and 16; 32 fill one block exactly, with no empty block after it.
    for (const auto& [points, headers] : std::initializer_list<std::pair<int, std::vector<std::string>>>{
             {17, {"22 18"}}, {40, {"40 18", "10 18"}}, {32, {"40 18"}}}) {
        machine.received.clear();
        draw = Staircase(points);
        CQN_VeskDevicePazzles driver(brand, clock, machine);
        EXPECT_TRUE(driver.Cut(context, &progress));
        EXPECT_EQ(BlockHeaders(machine.received), headers) << points << " points";
    }
}

TEST_F(PazzlesDriver, CoordinatesBeyondSixteenBitsRefuseTheJob)
{
    draw = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(300, 100);
        // 70000 is above 65535, the largest value a word can hold.
        b.LineTo(300, 100, 300, 70000);
        b.EndPath(false);
    };
    CQN_VeskDevicePazzles driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::General);
    // Not even the greeting may go out, so the range has to be checked before sending starts.
    EXPECT_TRUE(machine.received.empty()) << Hex(machine.received);
}

TEST_F(PazzlesDriver, ACancelStopsTheSendingWhole)
{
    // 100 points are 200 words, or four blocks, so three more headers would follow if the cancel
    // were ignored.
    draw = Staircase(100);
    int blocks = 0;
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine&) {
        // Relies on the header arriving as a two-byte write of its own, apart from its words.
        // Later headers are still counted, but the cancel is requested once.
        if (bytes.size() == 2 && (static_cast<unsigned char>(bytes[1]) & 0xFC) == 0x18 && ++blocks == 1)
            progress.SetCancelRequested(true);
    };
    CQN_VeskDevicePazzles driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::Cancelled);
    EXPECT_EQ(blocks, 1) << "no block header goes out after the cancel";
    // The cancel ends with the pause byte and the two cancel bytes.
    EXPECT_EQ(Hex(machine.received.substr(machine.received.size() - 3)), "16 18 18");
}

TEST_F(PazzlesDriver, ASilentOrDeadMachineFailsTheCut)
{
    draw = Staircase(3);
    for (const bool dead : {false, true}) {
        // Without a responder the machine takes the bytes but sends nothing back; in the dead case
        // the reads themselves fail. Both must end the cut with an error instead of waiting
        // forever.
        machine.respond = nullptr;
        machine.readsFail = dead;
        CQN_VeskDevicePazzles driver(brand, clock, machine);
        EXPECT_FALSE(driver.Cut(context, &progress));
        EXPECT_EQ(driver.error, DriverError::General) << (dead ? "dead" : "silent");
    }
}

TEST_F(PazzlesDriver, AMachineThatTakesNoBytesFailsTheCut)
{
    draw = Staircase(3);
    // Twenty bytes cover the greeting and the first four-byte block, so the sending breaks off
    // within the job.
    machine.stopAfter = 20;
    CQN_VeskDevicePazzles driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &progress));
    EXPECT_EQ(driver.error, DriverError::General);
}

TEST_F(PazzlesDriver, NoMachineGivesError19)
{
    draw = Staircase(3);
    machine.present = false;
    CQN_VeskDevicePazzles driver(brand, clock, machine);
    EXPECT_FALSE(driver.Cut(context, &progress));
    // An absent machine has its own error, distinct from the General given for one that stops
    // answering.
    EXPECT_EQ(driver.error, DriverError::NoMachine);
}

TEST_F(PazzlesDriver, APausedWaitWritesThePauseByteAtBothEnds)
{
    draw = Staircase(1);
    bool paused = false;
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine& m) {
        // The explicit length is needed: the text begins with a zero byte, and a view made from
        // the bare literal would be empty.
        if (bytes == std::string_view("\x00\x38", 2)) {
            progress.paused = true; // the user pauses while the machine cuts
            paused = true;
        } else if (paused && bytes == "\x16") {
            // The first pause byte lifts the pause and brings the one reply this responder gives.
            // The local flag is cleared too, so the second pause byte, written on leaving the
            // pause, gets no further answer.
            progress.paused = false;
            paused = false;
            m.Reply("\x01\x02");
        }
    };
    CQN_VeskDevicePazzles driver(brand, clock, machine);
    EXPECT_TRUE(driver.Cut(context, &progress));
    EXPECT_EQ(Hex(machine.received.substr(machine.received.size() - 4)), "00 38 16 16");
}

TEST_F(PazzlesDriver, VueClampsNegativeCutPointsAndNeedsAMarkSet)
{
    draw = [](CQN_VeskCommandBuilderBase& b) {
        b.MoveTo(10, 10);
        b.LineTo(10, 10, -40, 10);
        b.EndPath(false);
    };
    // Negative coordinates are allowed on the model, so x = -40 may reach the driver.
    brand.model->allow_negative = true;
    {
        CQN_VeskDevicePazzlesVue vue(brand, clock, machine);
        // The brand has no mark set yet, which alone makes this cut fail; the same drawing
        // succeeds below once one is assigned.
        EXPECT_FALSE(vue.Cut(context, &progress));
        EXPECT_EQ(vue.error, DriverError::General);
    }
    replyfixture::CornerMarks marks;
    brand.marks = &marks;
    CQN_VeskDevicePazzlesVue vue(brand, clock, machine);
    EXPECT_TRUE(vue.Cut(context, &progress));
    // One point of two words: x is 0 in place of -40, and y is 10 = 0x0A.
    EXPECT_NE(Hex(machine.received).find("02 18 00 00 0A 00"), std::string::npos) << Hex(machine.received);
}

} // namespace

namespace {

TEST_F(PazzlesDriver, VueSendsItsRegistrationPointsWhenTheMarksAreShown)
{
    draw = Staircase(1);
    replyfixture::CornerMarks marks;
    marks.SetShown(true);
    brand.marks = &marks;
    CQN_VeskDevicePazzlesVue vue(brand, clock, machine);
    EXPECT_TRUE(vue.Cut(context, &progress));
    // A 12 by 12 inch mat is 12192 steps each way; the first mark sits at 0, 0.
    const std::string wire = Hex(machine.received);
    // 12 x 1016 = 12192 = 0x2FA0, sent as A0 2F. The 78 block carries the mat size, and the 88
    // block a three-word entry 0, 12192, 0.
    EXPECT_NE(wire.find("01 20 03 00 02 78 A0 2F A0 2F 03 88 00 00 A0 2F 00 00"), std::string::npos) << wire;

    // The second cut must be searched by itself, or the 88 block of the first would still be
    // found.
    machine.received.clear();
    marks.SetLayoutType(static_cast<int>(MarkLayout::Paper));
    CQN_VeskDevicePazzlesVue paper(brand, clock, machine);
    EXPECT_TRUE(paper.Cut(context, &progress));
    EXPECT_NE(Hex(machine.received).find("02 78 A0 2F A0 2F"), std::string::npos);
    EXPECT_EQ(Hex(machine.received).find("03 88 00 00 A0 2F"), std::string::npos)
        << "no second point on paper marks";
}

} // namespace
