/*
 * Drives the serial transport over a pseudo terminal, whose far end plays the cutter, and checks
 * the port numbering and device search with a fake enumerator. The fixture points the port at the
 * terminal's slave path, and each test then opens it with its own baud rate and handshake. Tests
 * that move more data than the line can queue write from a second thread while the test thread
 * reads, stops or hangs up the far end. The remaining tests need no line: they cover a saved port
 * that is gone, the mapping between numbers and nodes, and the lookup by description.
 */
#include "platform/time/Clock.h"
#include "transports/ComPort.h"
#include "transports/FakeTransports.h"
#include "transports/LinuxTransportFactory.h"
#include "transports/PseudoTerminal.h"
#include "transports/VeskUsb_Brand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fnmatch.h>
#include <future>
#include <termios.h>
#include <thread>
#include <tuple>

namespace {

// Member order matters: access points at devices, and port is built from brand and access. Members
// are destroyed in reverse, so port goes first, while the objects it was given still exist.
struct SerialFixture : ::testing::Test
{
    CQN_PseudoTerminal far;
    CQN_FakeDeviceEnumerator devices;
    CQN_DeviceAccess access{.devices = &devices};
    CQN_FakeOwner brand;
    CQN_VeskDevice_GenericComIO port{&brand, access};

    void SetUp() override
    {
        ASSERT_TRUE(far.IsValid());
        CQN_DevicePort record;
        record.kind = ConnectionKind::Serial;
        record.number = 1;
        record.path = CQN_WideString(far.SlavePath());
        port.SetPort(&record);
    }

    static CQN_CommSettings Settings(std::uint32_t baud, std::uint32_t handshake)
    {
        CQN_CommSettings settings;
        settings.baud = baud;
        settings.handshake = handshake;
        return settings;
    }

    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
    // 256 is (1792 + 1) & 0xFF = 1. A lost or doubled block therefore shows up in a comparison.
    static std::string Pattern(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

    bool WriteAll(const std::string& bytes, std::uint32_t& written)
    {
        return port.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                          static_cast<std::uint32_t>(bytes.size()), written);
    }
};

TEST_F(SerialFixture, HandshakeBitsProgramTheLine)
{
    struct Case
    {
        std::uint32_t handshake;
        bool xonXoff;
        bool rtsCts;
    };
    // 4 alone gives XON/XOFF and 1 gives RTS/CTS. 12 is 8 + 4 and must give both, so the 8 bit
    // asks for RTS/CTS too.
    for (const auto& [handshake, xonXoff, rtsCts] : std::initializer_list<Case>{
             {4, true, false}, {12, true, true}, {1, false, true}, {0, false, false}}) {
        ASSERT_TRUE(port.Open(Settings(9600, handshake))) << handshake;
        // Read back from the open descriptor, so the checks see what the terminal driver holds and
        // not what was requested.
        termios tio{};
        ASSERT_EQ(tcgetattr(port.Line().Descriptor(), &tio), 0);
        EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_EQ((tio.c_iflag & IXON) != 0, xonXoff) << handshake;
        EXPECT_EQ((tio.c_iflag & IXOFF) != 0, xonXoff) << handshake;
        EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, rtsCts) << handshake;
        EXPECT_EQ(tio.c_cc[VSTART], 0x11);
        EXPECT_EQ(tio.c_cc[VSTOP], 0x13);
        // With output processing on, the driver could rewrite line ends, for example LF to CR LF.
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        port.Close();
    }
}

TEST_F(SerialFixture, RefusedSpeedFailsTheOpen)
{
    CQN_TestLog log;
    port.SetLog(log.Log());
    EXPECT_FALSE(port.Open(Settings(12345, 4)));
    EXPECT_TRUE(log.Contains("Line settings refused: unsupported baud rate 12345"));
    // The node itself can be opened, so the refusal comes afterwards and must not leave the
    // descriptor open.
    EXPECT_FALSE(port.Line().IsOpen());
}

// The 256 values include NUL, CR, LF and the XON and XOFF codes, which a line not in raw mode
// could alter or swallow.
TEST_F(SerialFixture, EveryByteValueArrivesUnchanged)
{
    ASSERT_TRUE(port.Open(Settings(9600, 4)));
    std::string all;
    for (int value = 0; value < 256; ++value)
        all.push_back(static_cast<char>(value));
    std::uint32_t written = 0;
    ASSERT_TRUE(WriteAll(all, written));
    EXPECT_EQ(written, 256u);
    EXPECT_EQ(far.ReadExactly(256), all);
}

TEST_F(SerialFixture, ReadWithoutAnswerEndsAtTheTimeOut)
{
    // The time-out is measured on this clock, so the test can demand exactly 500 ms.
    CQN_ManualClock clock;
    port.SetClock(&clock);
    ASSERT_TRUE(port.Open(Settings(9600, 4)));
    std::uint8_t buffer[16];
    std::uint32_t count = 99;
    // Silence is not an error: Read succeeds with a count of zero, and the line stays usable for
    // the answer that follows.
    EXPECT_TRUE(port.Read(buffer, sizeof buffer, count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(clock.Elapsed(), Milliseconds(500));

    ASSERT_TRUE(far.Send("OK"));
    ASSERT_TRUE(port.Read(buffer, 2, count));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "OK");
}

TEST_F(SerialFixture, LargeJobSurvivesFlowControlAndAnEarlyClose)
{
    ASSERT_TRUE(port.Open(Settings(9600, 4)));
    const std::string job = Pattern(2 * 1024 * 1024);
    // Needs its own thread, since 2 MiB does not fit in the terminal's queue and the write blocks
    // until the far end reads. The lambda refers to job, which is declared earlier and so outlives
    // the future; the future's destructor waits for the thread.
    auto sender = std::async(std::launch::async, [&] {
        std::uint32_t written = 0;
        const bool ok = WriteAll(job, written);
        // Close must let the queued bytes drain; dropping them would make the received size fall
        // short.
        port.Close(); // at once after the last write
        return ok && written == job.size();
    });
    std::string received = far.ReadExactly(300000);
    ASSERT_TRUE(far.Send("\x13")); // XOFF
    received += far.ReadFor(200);  // what was already under way
    const std::size_t held = received.size();
    EXPECT_EQ(far.ReadFor(200), ""); // the line holds while stopped
    // Shows that the stop came in the middle of the job, so the silence above was not simply the
    // end of the data.
    EXPECT_LT(held, job.size());
    ASSERT_TRUE(far.Send("\x11")); // XON
    received += far.ReadExactly(job.size() - received.size(), 5000);
    EXPECT_TRUE(sender.get());
    ASSERT_EQ(received.size(), job.size());
    // Compared as a bool so that a failure does not print two strings of 2 MiB.
    EXPECT_TRUE(received == job);
}

TEST_F(SerialFixture, FarEndClosingHalfWayFailsTheWrite)
{
    ASSERT_TRUE(port.Open(Settings(9600, 4)));
    const std::string job = Pattern(2 * 1024 * 1024);
    auto sender = std::async(std::launch::async, [&] {
        std::uint32_t written = 0;
        return WriteAll(job, written);
    });
    // Reading part of the job first makes sure that the write is under way when the far end hangs
    // up.
    EXPECT_EQ(far.ReadExactly(100000).size(), 100000u);
    far.HangUp();
    EXPECT_FALSE(sender.get());
}

TEST_F(SerialFixture, FarEndGoingAwayWithBytesStillQueuedFailsTheClose)
{
    // Every write succeeds once the bytes are queued; the last ones never
    // leave when the far end stops the flow and goes away.
    ASSERT_TRUE(port.Open(Settings(9600, 4)));
    const std::string job = Pattern(2 * 1024 * 1024);
    // Left unread on purpose: few enough bytes for the terminal to queue, so that the write can
    // finish without them being read.
    const std::size_t kept = 2048;
    // These two fix the order between the threads: queued reports that the write has returned, and
    // goneAway holds back the close until the far end has hung up.
    std::promise<void> queued, goneAway;
    auto sender = std::async(std::launch::async, [&, gone = goneAway.get_future()] {
        std::uint32_t written = 0;
        const bool wrote = WriteAll(job, written);
        queued.set_value();
        gone.wait();
        const bool closed = port.Close();
        return std::make_tuple(wrote, written, closed);
    });
    EXPECT_EQ(far.ReadExactly(job.size() - kept).size(), job.size() - kept);
    // Only stored here. Asserting before the hang-up and goneAway.set_value() would return early,
    // and the future's destructor would then wait for a sender that is never released.
    const bool allQueued =
        queued.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    far.HangUp();
    goneAway.set_value();
    ASSERT_TRUE(allQueued);
    const auto [wrote, written, closed] = sender.get();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(written, job.size());
    // The write had already reported success, so Close is the last place where the loss can be
    // told to the caller.
    EXPECT_FALSE(closed);
}

TEST_F(SerialFixture, CancelEndsAWriteThatTheFarEndHolds)
{
    CQN_CancelToken cancel;
    port.SetCancel(&cancel);
    ASSERT_TRUE(port.Open(Settings(9600, 4)));
    // Stops the line before the first byte, so the write can do no more than fill the queue and
    // then wait.
    ASSERT_TRUE(far.Send("\x13"));
    const std::string job = Pattern(1024 * 1024);
    auto sender = std::async(std::launch::async, [&] {
        std::uint32_t written = 0;
        return WriteAll(job, written);
    });
    // Still running after 100 ms, which shows that the write was blocked and that the later
    // failure comes from the cancel.
    EXPECT_EQ(sender.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    cancel.Cancel();
    EXPECT_FALSE(sender.get());
}

TEST(SerialHolder, SavedPortOfAnUnpluggedCutterFailsOnlyAtOpen)
{
    CQN_FakeDeviceEnumerator devices; // nothing present
    CQN_DeviceAccess access{.devices = &devices};
    CQN_LinuxTransportFactory factory(access);
    CQN_FakeOwner brand;
    brand.kind = ConnectionKind::Serial;
    CQN_DevicePort saved;
    saved.kind = ConnectionKind::Serial;
    saved.number = 17;
    saved.path = "/dev/serial/by-id/usb-gone-if00-port0";
    brand.Remember(ConnectionKind::Serial, saved);
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Brondel, factory);
    CQN_TestLog log;
    holder.SetLog(log.Log());
    // The remembered record is enough for success here, although the enumerator knows no device;
    // the missing node comes to light at Open.
    EXPECT_TRUE(holder.FindDevice(&brand));
    EXPECT_EQ(devices.readings, 0); // no search ran
    EXPECT_FALSE(holder.Open(CQN_CommSettings{}));
    EXPECT_TRUE(log.Contains("Opening: /dev/serial/by-id/usb-gone-if00-port0"));
    EXPECT_TRUE(log.Contains("Opening failed; 2"));
    EXPECT_TRUE(log.Contains("Not found: /dev/serial/by-id/usb-gone-if00-port0"));
}

TEST(SerialNumbers, PortNumbersMapToNodesBothWays)
{
    struct Case
    {
        const char* node;
        int number;
    };
    // Each family has its own offset: ttyS counts from 1, ttyUSB from 17, ttyACM from 49 and
    // rfcomm from 81. So ttyACM2 is 49 + 2 = 51, and rfcomm18 is 81 + 18 = 99.
    for (const auto& [node, number] : std::initializer_list<Case>{{"/dev/ttyS0", 1},
                                                                  {"/dev/ttyS15", 16},
                                                                  {"/dev/ttyUSB0", 17},
                                                                  {"/dev/ttyACM2", 51},
                                                                  {"/dev/rfcomm0", 81},
                                                                  {"/dev/rfcomm18", 99}}) {
        EXPECT_EQ(SerialPortNumber(node), number) << node;
        EXPECT_EQ(SerialNodeOfNumber(number), node);
    }
    // Counting on would give 17, which belongs to ttyUSB0, so the node gets 0, the value for no
    // number.
    EXPECT_EQ(SerialPortNumber("/dev/ttyS16"), 0);
    EXPECT_EQ(SerialPortNumber("/dev/ttyUSB1a"), 0);
    EXPECT_EQ(SerialPortNumber("/dev/pts/3"), 0);
    EXPECT_EQ(SerialNodeOfNumber(0), "");
    EXPECT_EQ(ParallelPortNumber("/dev/lp0"), 1);
    EXPECT_EQ(ParallelNodeOfNumber(2), "/dev/lp1");
}

TEST(SerialNumbers, TheDeviceSearchReadsEveryNumberedLineAndNoConsole)
{
    const std::vector<std::string> patterns = SerialNodeNamePatterns();
    // The patterns are shell globs matched against the bare node name, which is why the directory
    // is cut off below.
    const auto searched = [&patterns](const std::string& name) {
        return std::any_of(patterns.begin(), patterns.end(), [&name](const std::string& p) {
            return fnmatch(p.c_str(), name.c_str(), 0) == 0;
        });
    };
    for (int number = 1; number <= 99; ++number) {
        const std::string node = SerialNodeOfNumber(number);
        EXPECT_TRUE(searched(node.substr(node.rfind('/') + 1))) << node;
    }
    // A broad pattern such as tty* would let most of these in.
    for (const char* other : {"tty0", "tty63", "console", "ptmx", "ttyprintk", "tty"})
        EXPECT_FALSE(searched(other)) << other;
}

TEST(SerialSearch, DescriptionsOfOtherSystemsNameKernelDrivers)
{
    CQN_FakeDeviceEnumerator devices;
    // The driver name is what ties a device to a description: ftdi_sio answers to "usb serial
    // port". This is the one device with a product text, which the search must also match.
    devices.Add(DeviceClass::Serial, "/dev/ttyUSB0", 0x1234, 0x5678, "ftdi_sio").product = "Cutter";
    devices.Add(DeviceClass::Serial, "/dev/ttyUSB1", 0x10C4, 0xEA60, "cp210x");
    devices.Add(DeviceClass::Serial, "/dev/rfcomm0", 0, 0, "rfcomm");
    CQN_DeviceAccess access{.devices = &devices};
    EXPECT_EQ(FindComPortByDescription(access, "usb serial port")->number, 17);
    EXPECT_EQ(FindComPortByDescription(access, "cp210x usb to uart")->number, 18);
    EXPECT_EQ(FindComPortByDescription(access, "serial over bluetooth")->number, 81);
    EXPECT_EQ(FindComPortByDescription(access, "cutter")->number, 17);
    EXPECT_FALSE(FindComPortByDescription(access, "Cutter")); // callers pass lower case

    CQN_DevicePortList list;
    // Numbers 1 to 20 in order, so list[16] is port 17, that is ttyUSB0, and list[17] is ttyUSB1.
    for (int i = 1; i <= 20; ++i) {
        CQN_DevicePort port;
        port.number = i;
        list.AddUnique(port);
    }
    FillComPortDescriptions(access, list);
    EXPECT_EQ(list[16].name.ToUtf8(), "Cutter");
    // Without a product text the node name stands in.
    EXPECT_EQ(list[17].name.ToUtf8(), "ttyUSB1");
    // Port 1 has no device in the enumerator, so its name is left empty.
    EXPECT_TRUE(list[0].name.IsEmpty());
}

} // namespace
