// Raw jobs, the machine's own commands made elsewhere (the companion's cut
// jobs), against the simulated machines of each family that sends them.
#include "ReplyDriverFixture.h"

#include "drivers/Device.h"
#include "drivers/Drivers.h"
#include "drivers/brands/DeviceEcraft.h"

#include <memory>

namespace {

using replyfixture::Hex;

// Blocks go into a cut context, the factory makes the driver for a family, and the test compares
// what the simulated machine received. Driver, machine and clock are the fixture's own, so bytes,
// progress and elapsed time can be read back after the job ends.
class RawJob : public replyfixture::ReplyDriverTest
{
protected:
    DevicePtr Driver(DriverKind kind)
    {
        DevicePtr driver = factory.Create(kind, brand);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value; a null
        // driver therefore reaches the caller.
        EXPECT_NE(driver, nullptr) << static_cast<int>(kind);
        return driver;
    }

    /// A cut context carrying the blocks as a raw job for the brand.
    CQN_VeskCutContext Raw(std::vector<std::string> blocks, CQN_VeskCutter* forBrand)
    {
        auto job = std::make_shared<CQN_VeskRawJob>();
        job->brand = forBrand;
        job->blocks = std::move(blocks);
        CQN_VeskCutContext raw;
        raw.rawJob = std::move(job);
        return raw;
    }

    // Built after the base class members, so the machine and clock it takes already exist.
    CQN_VeskDriversFactory factory{machine, clock};
};

TEST_F(RawJob, EachFamilySendsTheBlocksAsTheyStand)
{
    // A block may hold any byte, the zero byte too.
    const std::string binary("\x01\x28\x0D\x00\x00\x38", 6);
    // The expected wire is the blocks joined with no separator, header or trailer added.
    struct Case
    {
        DriverKind kind;
        std::vector<std::string> blocks;
        std::string wire;
    };
    // The Cameo 3 literal is split after \x03 because D is a hexadecimal digit and would be read
    // as part of the escape.
    for (const Case& c : std::initializer_list<Case>{
             {DriverKind::PlotterGeneric, {"IN;PA;PU;", "PU4064,0;PD0,3048;", "!PG;"}, "IN;PA;PU;PU4064,0;PD0,3048;!PG;"},
             {DriverKind::Silhouette, {"FN0\x03", "M0,0\x03"}, "FN0\x03M0,0\x03"},
             {DriverKind::SilhouetteCameo3, {"FN0\x03", "D10,10\x03"}, "FN0\x03" "D10,10\x03"},
             {DriverKind::Pazzles, {"IN;PZINSPV1.0;BJ", binary}, "IN;PZINSPV1.0;BJ" + binary},
         }) {
        machine.received.clear();
        // The clock runs on from case to case, so only the difference from here counts for the
        // final wait.
        const Milliseconds before = clock.Elapsed();
        DevicePtr driver = Driver(c.kind);
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(driver->SendRawJob(Raw(c.blocks, &brand), &progress)) << static_cast<int>(c.kind);
        EXPECT_EQ(driver->error, DriverError::None);
        // Hexadecimal on both sides keeps control and zero bytes readable in a failure message.
        EXPECT_EQ(Hex(machine.received), Hex(c.wire)) << static_cast<int>(c.kind);
        EXPECT_EQ(driver->rawJob, nullptr) << "Release frees the raw job";
        EXPECT_FALSE(driver->connected);
        EXPECT_GE(clock.Elapsed() - before, Milliseconds(2000)) << "the machine is given its time at the end";
    }
}

TEST_F(RawJob, TheEcraftFramesEachBlockAndStopsAtARefusal)
{
    // The answer callback holds this by reference, so changing it later changes the machine's
    // answers without installing a new callback.
    std::uint8_t status = 0;
    AnswerAsEcraft(machine, [&](std::uint8_t) { return status; });
    using namespace ecraftframes;
    DevicePtr driver = Driver(DriverKind::Ecraft);
    // These blocks are hexadecimal text, and the wire must carry the bytes they stand for, not the
    // text.
    EXPECT_TRUE(driver->SendRawJob(Raw({std::string(kStart), std::string(kMoveHome)}, &brand), &progress));
    EXPECT_EQ(Hex(machine.received), Hex(CQN_VeskDeviceEcraft::HexTextToBytes(kStart) +
                                         CQN_VeskDeviceEcraft::HexTextToBytes(kMoveHome)));

    status = 0x10; // the machine refuses every frame
    machine.received.clear();
    driver = Driver(DriverKind::Ecraft);
    EXPECT_FALSE(driver->SendRawJob(Raw({std::string(kStart), std::string(kMoveHome)}, &brand), &progress));
    EXPECT_EQ(driver->error, DriverError::General);
    // The refusal answers the first frame, so that frame is already on the wire; the second must
    // stay unsent.
    EXPECT_EQ(Hex(machine.received), Hex(CQN_VeskDeviceEcraft::HexTextToBytes(kStart)))
        << "nothing follows the refused frame";
}

TEST_F(RawJob, ACancelStopsBeforeTheNextBlock)
{
    // The cancel is raised while the first block is being received, which puts it between the two
    // blocks. It compares a whole write, so "IN;" has to arrive by itself.
    machine.respond = [&](std::string_view bytes, CQN_SimulatedHpglMachine&) {
        if (bytes == "IN;")
            progress.SetCancelRequested(true);
    };
    DevicePtr driver = Driver(DriverKind::PlotterGeneric);
    EXPECT_FALSE(driver->SendRawJob(Raw({"IN;", "PD0,3048;"}, &brand), &progress));
    EXPECT_EQ(driver->error, DriverError::Cancelled);
    EXPECT_EQ(machine.received, "IN;");
}

TEST_F(RawJob, FailuresCarryTheirCodesAndSendNothing)
{
    // Same type as the fixture's brand but a different object, so the refusal cannot come from the
    // type.
    DriverTestBrand other;
    struct Case
    {
        const char* what;
        DriverKind kind;
        bool present;
        bool withJob;
        CQN_VeskCutter* forBrand;
        DriverError code;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"no raw job", DriverKind::PlotterGeneric, true, false, &brand, DriverError::General},
             {"made for another brand", DriverKind::PlotterGeneric, true, true, &other, DriverError::General},
             {"no machine", DriverKind::PlotterGeneric, false, true, &brand, DriverError::NoMachine},
             {"a family without a raw path", DriverKind::Graphtec, true, true, &brand, DriverError::General},
         }) {
        machine.received.clear();
        // Set for each case, because the third turns the machine off and the fourth needs it back.
        machine.present = c.present;
        DevicePtr driver = Driver(c.kind);
        CQN_VeskCutContext raw = c.withJob ? Raw({"IN;"}, c.forBrand) : CQN_VeskCutContext{};
        EXPECT_FALSE(driver->SendRawJob(raw, &progress)) << c.what;
        EXPECT_EQ(driver->error, c.code) << c.what;
        EXPECT_TRUE(machine.received.empty()) << c.what << ": " << machine.received;
    }
}

TEST_F(RawJob, AnOrdinaryCutAfterARawJobCutsItsOwnJob)
{
    draw = Triangle;
    DevicePtr driver = Driver(DriverKind::PlotterGeneric);
    ASSERT_TRUE(driver->SendRawJob(Raw({"IN;"}, &brand), &progress));
    // Drops the raw job's "IN;", so a match at position 0 can only be the start of the ordinary
    // cut.
    machine.received.clear();
    ASSERT_TRUE(driver->Cut(context, &progress));
    EXPECT_EQ(machine.received.find("IN;PA;PU;PU4064,0;PD0,3048;"), 0u) << machine.received;
}

TEST_F(RawJob, MachineOperationsAfterACutReadTheMatOfThatCut)
{
    // The driver keeps its own copy of the cut's context: the flow's may be
    // gone or refilled by the time a dialog runs a test.
    draw = Triangle;
    DevicePtr driver = Driver(DriverKind::PlotterGeneric);
    {
        // This copy dies at the closing brace, before the driver's context is read. Width and
        // height differ, so swapped values would show.
        CQN_VeskCutContext cut = context;
        cut.matWidth = 24;
        cut.matHeight = 40;
        ASSERT_TRUE(driver->Cut(cut, &progress));
    }
    ASSERT_TRUE(driver->context.has_value());
    EXPECT_EQ(driver->context->matWidth, 24);
    EXPECT_EQ(driver->context->matHeight, 40);
}

} // namespace
