/*
 * Runs the CH375, bulk and Mimaki USB transports on a fake device enumerator, a fake USB access
 * and a clock moved by hand. Find takes a device from the enumerator, Open reaches it through the
 * USB access, and then written packets land in usb.sent while answers are taken from usb.replies.
 * Failures are staged through the fake's endpoints, replies, deny and writeResult, and read back
 * as return values, byte counts and log lines. Find must come before Open, as an opening without a
 * found device fails.
 */
#include "platform/time/Clock.h"
#include "transports/FakeDevices.h"
#include "transports/FakeTransports.h"
#include "transports/UsbBulk.h"

#include <gtest/gtest.h>

namespace {

struct UsbFixture : ::testing::Test
{
    CQN_FakeDeviceEnumerator devices;
    CQN_FakeUsbAccess usb;
    // The record holds the addresses of the fakes, so a test can change usb or devices after a
    // transport was built and the transport sees it.
    CQN_DeviceAccess access{.devices = &devices, .usb = &usb};
    CQN_FakeOwner brand;
    CQN_ManualClock clock;

    void SetUp() override { devices.Add(DeviceClass::UsbDevice, "/dev/bus/usb/001/007", 0x4348, 0x5537); }

    // Byte i holds the low 8 bits of i. In the 130 bytes used here no value repeats, so a swapped
    // or shifted packet shows.
    static std::string Bytes(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i);
        return bytes;
    }
};

TEST_F(UsbFixture, Ch375SendsEveryPacketWithItsAcknowledgement)
{
    CQN_VeskDevice_GenericCh375 transport(&brand, access);
    // The manual clock lets the test measure the transport's wait without really waiting.
    transport.SetClock(&clock);
    ASSERT_TRUE(transport.Find(0x4348, 0x5537, {}));
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    // The acknowledgement is 0x11. Three packets meet four replies, so one packet has to read past
    // the "x" to reach its own.
    usb.replies = {"\x11", "x", "\x11", "\x11"};
    const std::string job = Bytes(130);
    std::uint32_t written = 0;
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>(job.data()), 130, written));
    EXPECT_EQ(written, 130u);
    // 130 bytes are cut into packets of at most 64: 64 + 64 + 2.
    ASSERT_EQ(usb.sent.size(), 3u);
    EXPECT_EQ(usb.sent[0], job.substr(0, 64));
    EXPECT_EQ(usb.sent[1], job.substr(64, 64));
    EXPECT_EQ(usb.sent[2], job.substr(128, 2));
    // Only the first packet after opening waits before its answer.
    EXPECT_EQ(clock.Elapsed(), Milliseconds(200));
    EXPECT_TRUE(usb.replies.empty());
}

TEST_F(UsbFixture, Ch375FailsWithoutAcknowledgement)
{
    CQN_VeskDevice_GenericCh375 transport(&brand, access);
    transport.SetClock(&clock);
    ASSERT_TRUE(transport.Find(0x4348, 0x5537, {}));
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    // The sixth reply would be a good one; it is there to show that the transport gives up after
    // five.
    usb.replies = {"a", "b", "c", "d", "e", "\x11"};
    std::uint32_t written = 0;
    const std::uint8_t bytes[3] = {'I', 'N', ';'};
    EXPECT_FALSE(transport.Write(bytes, 3, written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(usb.replies.size(), 1u); // five replies were read, no more
    EXPECT_FALSE(transport.Find(0x4348, 0x1111, {}));
    // The failed search also drops the device found earlier, so the transport does not stay on the
    // old one.
    EXPECT_FALSE(transport.HasDevice());
}

TEST_F(UsbFixture, BulkTransportPrefersTheConfiguredPipes)
{
    // The flag says whether an endpoint is a bulk one, and bit 0x80 of the address marks the IN
    // direction. 0x83 is no bulk endpoint and must be passed over.
    usb.endpoints = {{0x01, true}, {0x83, false}, {0x02, true}, {0x81, true}, {0x82, true}};
    struct Case
    {
        std::uint32_t preferredOut;
        std::uint32_t preferredIn;
        std::uint8_t out;
        std::uint8_t in;
    };
    // Without a preference the last bulk pipe of each direction is taken, 0x02 and 0x82. A
    // preference of 1 and 0x81 is followed; 3 and 0x84 do not exist here and fall back to the same
    // choice as none.
    for (const auto& [preferredOut, preferredIn, out, in] :
         std::initializer_list<Case>{{0, 0, 0x02, 0x82}, {1, 0x81, 0x01, 0x81}, {3, 0x84, 0x02, 0x82}}) {
        CQN_VeskDevice_GenericUsb transport(&brand, access);
        ASSERT_TRUE(transport.Find(0x4348, 0x5537, {}));
        EXPECT_EQ(transport.GetPort().name.ToUtf8(), "/dev/bus/usb/001/007");
        CQN_CommSettings settings;
        settings.preferredOutPipe = preferredOut;
        settings.preferredInPipe = preferredIn;
        ASSERT_TRUE(transport.Open(settings));
        EXPECT_EQ(transport.Pipes().OutPipe(), out) << preferredOut;
        EXPECT_EQ(transport.Pipes().InPipe(), in) << preferredIn;
    }
}

TEST_F(UsbFixture, BulkTransportWithoutABulkPairDoesNotOpen)
{
    // There is a bulk IN pipe, but the OUT endpoint is not bulk, and without a bulk OUT pipe the
    // opening fails.
    usb.endpoints = {{0x81, true}, {0x02, false}};
    CQN_VeskDevice_GenericUsb transport(&brand, access);
    ASSERT_TRUE(transport.Find(0x4348, 0x5537, {}));
    EXPECT_FALSE(transport.Open(CQN_CommSettings{}));
    usb.endpoints = {{0x01, true}, {0x81, true}};
    // The endpoints are good this time, so the failure comes from the refused access alone.
    usb.deny = true;
    EXPECT_FALSE(transport.Open(CQN_CommSettings{}));
    // Close answers true on a transport that did not open, and again when repeated.
    EXPECT_TRUE(transport.Close());
    EXPECT_TRUE(transport.Close());
}

TEST_F(UsbFixture, BulkTransportWithOnlyABulkOutPipeOpensAndWrites)
{
    usb.endpoints = {{0x01, true}, {0x82, false}}; // the IN endpoint is an interrupt one
    CQN_VeskDevice_GenericUsb transport(&brand, access);
    ASSERT_TRUE(transport.Find(0x4348, 0x5537, {}));
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    EXPECT_EQ(transport.Pipes().OutPipe(), 0x01);
    // Pipe 0 stands for no pipe in that direction.
    EXPECT_EQ(transport.Pipes().InPipe(), 0);
    std::uint32_t count = 0;
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>("IN;"), 3, count));
    EXPECT_EQ(usb.sent, std::vector<std::string>{"IN;"});
    usb.replies = {"0"};
    std::uint8_t answer[4];
    // A reply is waiting, yet the read fails because there is no IN pipe to take it from.
    EXPECT_FALSE(transport.Read(answer, sizeof answer, count));
    EXPECT_EQ(usb.sent.size(), 1u); // no read went out as a write
}

TEST_F(UsbFixture, BulkTransportMovesBytesBothWays)
{
    CQN_VeskDevice_GenericUsb transport(&brand, access);
    ASSERT_TRUE(transport.Find(0x4348, 0x5537, {}));
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    std::uint32_t count = 0;
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>("IN;"), 3, count));
    EXPECT_EQ(usb.sent, std::vector<std::string>{"IN;"});
    usb.replies = {"0"};
    std::uint8_t answer[4];
    ASSERT_TRUE(transport.Read(answer, sizeof answer, count));
    // A reply shorter than the buffer is a success; count tells how many of the 4 bytes are
    // filled.
    EXPECT_EQ(count, 1u);
}

TEST_F(UsbFixture, MimakiTakesTheFirstDeviceOfItsVendor)
{
    devices.Add(DeviceClass::UsbDevice, "/dev/bus/usb/002/003", 0x0A50, 0x0101);
    devices.Add(DeviceClass::UsbDevice, "/dev/bus/usb/002/004", 0x0A50, 0x0001);
    CQN_VeskDevice_GenericMimakiUsb transport(&brand, access);
    // The ids passed are 0, so the transport looks for its own vendor 0x0A50. It passes over the
    // fixture's 0x4348 device, and of the two that match it takes the one listed first, not the
    // one with the lower product id.
    ASSERT_TRUE(transport.Find(0, 0, {}));
    EXPECT_EQ(transport.GetPort().name.ToUtf8(), "/dev/bus/usb/002/003");
    CQN_VeskDevice_GenericMimakiUsb unopened(&brand, access);
    EXPECT_FALSE(unopened.Open(CQN_CommSettings{}));
}

TEST_F(UsbFixture, FailedOpeningsLogTheSystemErrorNumber)
{
    // ENOENT is 2 (nothing found to open), EACCES 13 (the system refused).
    CQN_TestLog unfound;
    CQN_VeskDevice_GenericMimakiUsb mimaki(&brand, access);
    mimaki.SetLog(unfound.Log());
    // No Find came before, so the port has no name and the log lines end after the colon.
    EXPECT_FALSE(mimaki.Open(CQN_CommSettings{}));
    EXPECT_EQ(unfound.Lines(), (std::vector<std::string>{"Opening: ", "Opening failed; 2", "Not found: "}));

    CQN_TestLog refused;
    usb.deny = true;
    CQN_VeskDevice_GenericUsb bulk(&brand, access);
    // The search succeeds even with access denied; the refusal shows at Open.
    ASSERT_TRUE(bulk.Find(0x4348, 0x5537, {}));
    bulk.SetLog(refused.Log());
    EXPECT_FALSE(bulk.Open(CQN_CommSettings{}));
    EXPECT_EQ(refused.Lines(),
              (std::vector<std::string>{"Opening: /dev/bus/usb/001/007", "Opening failed; 13",
                                        "No permission to open /dev/bus/usb/001/007; the udev rules grant it",
                                        "USB: LIBUSB_ERROR_ACCESS"}));
}

TEST_F(UsbFixture, MimakiWriteFailureLogsTheCodeAndTheCounts)
{
    devices.Add(DeviceClass::UsbDevice, "/dev/bus/usb/002/003", 0x0A50, 0x0101);
    CQN_TestLog log;
    CQN_VeskDevice_GenericMimakiUsb transport(&brand, access);
    transport.SetLog(log.Log());
    ASSERT_TRUE(transport.Find(0, 0, {}));
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    usb.writeResult = -4; // the device went away
    // Starting at 7 shows that a failed write sets the count to 0 and does not leave the old
    // value.
    std::uint32_t written = 7;
    EXPECT_FALSE(transport.Write(reinterpret_cast<const std::uint8_t*>("IN;PU0,0;"), 9, written));
    EXPECT_EQ(written, 0u);
    // The error code is logged without its sign, first in hex and then in decimal, so -12 below
    // gives "c, 12". The counts are bytes asked for and bytes written.
    EXPECT_TRUE(log.Contains("Write failed (4, 4): 9 -> 0"));
    usb.writeResult = -12;
    EXPECT_FALSE(transport.Write(reinterpret_cast<const std::uint8_t*>("IN;"), 3, written));
    EXPECT_TRUE(log.Contains("Write failed (c, 12): 3 -> 0"));
}

} // namespace
