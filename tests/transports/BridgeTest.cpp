/*
 * Checks the USB serial bridges, FTDI, CP210x and CDC, by what reaches the far end of a
 * pseudo-terminal or the call record of a fake FTDI library. The generic FTDI transport uses the
 * library when it lists a matching chip and otherwise a system serial line, so each test chooses
 * the way by filling either the library's chips or the device list. Other tests cover missing
 * library functions, refused line settings and the next opening after a refusal. The last test
 * applies settings to an open line directly and reads the terminal state back.
 */
#include "transports/Bridges.h"
#include "transports/FakeDevices.h"
#include "transports/FakeTransports.h"
#include "transports/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

#include <termios.h>

namespace {

// Starts with no devices and no chips; each test adds what it needs. The access record points at
// the fakes above it, so their order of declaration matters.
struct BridgeFixture : ::testing::Test
{
    CQN_PseudoTerminal far;
    CQN_FakeDeviceEnumerator devices;
    CQN_FakeFtdiLibrary library;
    CQN_DeviceAccess access{.devices = &devices, .ftdiLibrary = &library};
    CQN_FakeOwner brand;

    /// A serial line of the enumerator that the pseudo-terminal stands behind.
    CQN_SystemDevice& Line(const char* node, std::uint16_t vendor, std::uint16_t product, const char* driver)
    {
        // The node name and driver decide how the line is found and numbered, while the stable
        // node leads to the pseudo-terminal. Several lines may share that one far end.
        CQN_SystemDevice& device = devices.Add(DeviceClass::Serial, node, vendor, product, driver);
        device.stableNode = far.SlavePath();
        return device;
    }

    // True only when the write succeeds and takes every byte, so a partial write counts as a
    // failure.
    static bool Send(CQN_Device& device, const std::string& bytes)
    {
        std::uint32_t written = 0;
        return device.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<std::uint32_t>(bytes.size()), written) &&
               written == bytes.size();
    }
};

TEST_F(BridgeFixture, FtdiTakesTheChipsLineByIdsThenAnyFtdiLine)
{
    Line("/dev/ttyUSB2", 0x1234, 0x0001, "ftdi_sio"); // another maker's ids, the FTDI driver
    CQN_VeskDevice_GenericFtdi ftdi(&brand, access);
    ASSERT_TRUE(ftdi.Find(0x0403, 0x6001, {}));
    // ttyUSB0 is port 17, so ttyUSB2 is 17 + 2 = 19.
    EXPECT_EQ(ftdi.GetPort().number, 19);
    ASSERT_TRUE(ftdi.Open(CQN_CommSettings{}));
    ASSERT_TRUE(Send(ftdi, "IN;"));
    EXPECT_EQ(far.ReadExactly(3), "IN;");
    EXPECT_TRUE(ftdi.Close());
    // No chip was listed, so the whole exchange ran over the system line and the library recorded
    // no call.
    EXPECT_TRUE(library.calls.empty());
}

TEST_F(BridgeFixture, FtdiLibraryTakesItsLineFromTheSettingsOfTheOpening)
{
    library.chips = {{0x04036001, "FT232R USB UART"}};
    CQN_VeskDevice_GenericFtdi ftdi(&brand, access);
    ASSERT_TRUE(ftdi.Find(0x0403, 0x6001, {}));
    CQN_CommSettings settings;
    settings.baud = 57600;
    settings.handshake = Handshake::RtsCts;
    ASSERT_TRUE(ftdi.Open(settings));
    // The record is compared whole, so the order of the calls counts as well as their values, and
    // an extra call would fail the test.
    EXPECT_EQ(library.calls, (std::vector<std::string>{"open 0", "baud 57600", "data 8 0 0",
                                                       "flow 0100 11 13", "timeouts 200 200"}));
    ASSERT_TRUE(Send(ftdi, "PU0,0;"));
    // No serial line was added in this test, so the library is the only way the bytes could go.
    EXPECT_EQ(library.written, "PU0,0;");
}

// The ids pick the first chip and the text is then held against that chip alone. "cutter" fails
// although the second chip has that name; "OTHER" passes because letter case is ignored.
TEST_F(BridgeFixture, FtdiLibraryMatchesTheFirstChipWithTheIdsOnly)
{
    library.chips = {{0x04036001, "Other"}, {0x04036001, "Cutter"}};
    CQN_FtdiDll dll(access);
    ASSERT_TRUE(dll.LoadDriverLibrary());
    EXPECT_FALSE(dll.Find(0x0403, 0x6001, CQN_WideString("cutter")));
    EXPECT_TRUE(dll.Find(0x0403, 0x6001, CQN_WideString("OTHER")));
    // With the library gone and no serial line listed, neither way is left, so both Find and Open
    // fail.
    library.present = false;
    CQN_VeskDevice_GenericFtdi ftdi(&brand, access);
    EXPECT_FALSE(ftdi.Find(0x0403, 0x6001, {}));
    EXPECT_FALSE(ftdi.Open(CQN_CommSettings{}));
}

TEST_F(BridgeFixture, FtdiLibraryOptionalOperationsNeedTheirEntryPoints)
{
    library.chips = {{0x04036001, "FT232R USB UART"}};
    library.queued = 7;
    CQN_FtdiDll dll(access);
    ASSERT_TRUE(dll.LoadDriverLibrary());
    std::uint32_t queued = 0;
    // The library has the function, but without an open handle the call is refused. It also leaves
    // no trace, since the record checked below begins with "open 0".
    EXPECT_FALSE(dll.SetLatencyTimer(2)); // nothing open yet
    ASSERT_TRUE(dll.Find(0x0403, 0x6001, {}));
    ASSERT_TRUE(dll.OpenByIndex());
    EXPECT_TRUE(dll.GetQueueStatus(queued));
    EXPECT_EQ(queued, 7u);
    EXPECT_TRUE(dll.SetUSBParameters(4096, 512));
    EXPECT_TRUE(dll.SetChars(0x0D, 1, 0x00, 0));
    EXPECT_TRUE(dll.SetLatencyTimer(2));
    EXPECT_TRUE(dll.SetBitMode(0xFF, 0x01));
    EXPECT_EQ(library.calls, (std::vector<std::string>{"open 0", "queue", "usb 4096 512", "chars 0D 1 00 0",
                                                       "latency 2", "bitmode FF 01"}));

    // An older library lacks them and still loads; each answers false and calls nothing.
    library.DropOptional();
    // The record is shared by both objects, so it is emptied to show only what the second one
    // calls.
    library.calls.clear();
    CQN_FtdiDll old(access);
    ASSERT_TRUE(old.LoadDriverLibrary());
    ASSERT_TRUE(old.Find(0x0403, 0x6001, {}));
    ASSERT_TRUE(old.OpenByIndex());
    EXPECT_FALSE(old.GetQueueStatus(queued));
    EXPECT_FALSE(old.SetUSBParameters(4096, 512));
    EXPECT_FALSE(old.SetChars(0x0D, 1, 0x00, 0));
    EXPECT_FALSE(old.SetLatencyTimer(2));
    EXPECT_FALSE(old.SetBitMode(0xFF, 0x01));
    // Only the opening is recorded: the five refused operations never reached the library.
    EXPECT_EQ(library.calls, (std::vector<std::string>{"open 0"}));
}

TEST_F(BridgeFixture, Cp210FindsItsDriversLineWhateverTheIds)
{
    Line("/dev/ttyUSB4", 0x10C4, 0xEA60, "cp210x").product = "CP2102 USB to UART Bridge Controller";
    CQN_VeskDevice_GenericSiliconLabsCP210 cp210(&brand, access);
    // Neither id fits the line added above, so the match can only come from the driver's name.
    ASSERT_TRUE(cp210.Find(0x9999, 0x9999, {}));
    // ttyUSB4 is port 17 + 4 = 21, and the name below is the product text in lower case.
    EXPECT_EQ(cp210.GetPort().number, 21);
    EXPECT_EQ(cp210.GetPort().name.ToUtf8(), "cp2102 usb to uart bridge controller");
    CQN_CommSettings settings;
    settings.baud = 115200;
    ASSERT_TRUE(cp210.Open(settings));
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end. The bytes must pass unchanged, so this also shows that the line treats data as
    // raw.
    ASSERT_TRUE(Send(cp210, std::string("\x00\x01\xff", 3)));
    EXPECT_EQ(far.ReadExactly(3), std::string("\x00\x01\xff", 3));
    EXPECT_TRUE(cp210.ApplyTimeouts(settings));
}

TEST_F(BridgeFixture, CdcOpensTheLineItFoundByNumber)
{
    Line("/dev/ttyACM0", 0x04D8, 0x000A, "cdc_acm");
    CQN_VeskDevice_GenericCDC cdc(&brand, access);
    EXPECT_TRUE(cdc.Close()); // nothing held
    // Unlike the CP210x bridge, this one goes by the ids: the wrong pair finds nothing although a
    // cdc_acm line is present.
    EXPECT_FALSE(cdc.Find(0x03EB, 0x6124, {}));
    ASSERT_TRUE(cdc.Find(0x04D8, 0x000A, {}));
    EXPECT_EQ(cdc.GetPort().number, 49);
    EXPECT_TRUE(cdc.GetPort().path.IsEmpty()); // the device keeps the port record as it was
}

TEST_F(BridgeFixture, BridgeLineSettingsFollowTheHandshake)
{
    Line("/dev/ttyUSB0", 0x0403, 0x6001, "ftdi_sio");
    CQN_FtdiDeviceIO line(access);
    ASSERT_TRUE(line.Find(0x0403, 0x6001, {}));
    CQN_CommSettings settings;
    settings.baud = 9600;
    settings.handshake = 12;
    ASSERT_TRUE(line.Open(settings));
    // Closed before the second attempt, so that IsOpen below speaks for the refused opening and
    // not for the earlier one.
    line.Close();
    settings.baud = 7; // no line runs at this speed
    EXPECT_FALSE(line.Open(settings));
    EXPECT_FALSE(line.IsOpen());
}

// A bridge whose line refuses the settings fails to open and holds nothing:
// no byte reaches the line afterwards, and the next opening takes the line
// afresh. 14400 baud is a speed this system's lines do not have.
TEST_F(BridgeFixture, ABridgeThatRefusesTheLineSettingsIsLeftClosed)
{
    Line("/dev/ttyUSB0", 0x0403, 0x6001, "ftdi_sio");
    Line("/dev/ttyUSB4", 0x10C4, 0xEA60, "cp210x").product = "CP2102 USB to UART Bridge Controller";
    Line("/dev/ttyACM0", 0x04D8, 0x000A, "cdc_acm");
    struct Bridge
    {
        const char* name;
        std::uint16_t vendor, product;
        std::function<std::unique_ptr<CQN_Device>()> make;
    };
    // The null pointer passed in only carries a type and is never followed. The factory returned
    // keeps the fixture's address, so it must be called while the test is running.
    const auto make = [this](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        return std::function<std::unique_ptr<CQN_Device>()>(
            [this] { return std::make_unique<T>(&brand, access); });
    };
    const Bridge bridges[] = {
        {"FTDI", 0x0403, 0x6001, make(static_cast<CQN_VeskDevice_GenericFtdi*>(nullptr))},
        {"CP210x", 0x10C4, 0xEA60, make(static_cast<CQN_VeskDevice_GenericSiliconLabsCP210*>(nullptr))},
        {"CDC", 0x04D8, 0x000A, make(static_cast<CQN_VeskDevice_GenericCDC*>(nullptr))}};
    // The CDC bridge opens its line by number; the pseudo-terminal stands in
    // as the chosen port's node.
    CQN_DevicePort port;
    port.kind = ConnectionKind::Serial;
    port.number = 1;
    port.path = CQN_WideString(far.SlavePath());
    for (const Bridge& bridge : bridges) {
        std::unique_ptr<CQN_Device> device = bridge.make();
        ASSERT_TRUE(device->Find(bridge.vendor, bridge.product, {})) << bridge.name;
        // Replaces the port that Find chose, so each bridge opens the pseudo-terminal whichever
        // way it reaches its line.
        device->SetPort(&port);
        CQN_CommSettings settings;
        settings.baud = 14400;
        EXPECT_FALSE(device->Open(settings)) << bridge.name;
        EXPECT_FALSE(Send(*device, "IN;")) << bridge.name;
        settings.baud = 9600;
        // The same object is opened again without another Find, so a refusal must keep the chosen
        // port while letting go of the line.
        ASSERT_TRUE(device->Open(settings)) << bridge.name;
        ASSERT_TRUE(Send(*device, "PU;")) << bridge.name;
        // Had the earlier "IN;" slipped through, it would arrive first and these three bytes would
        // differ.
        EXPECT_EQ(far.ReadExactly(3), "PU;") << bridge.name;
        EXPECT_TRUE(device->Close()) << bridge.name;
    }
}

} // namespace

namespace {

TEST(CommSettings, BridgeLinesKeepTheirFlowUnlessTheHandshakeIsFour)
{
    CQN_PseudoTerminal far;
    CQN_SerialLine line;
    int error = 0;
    ASSERT_TRUE(line.Open(far.SlavePath(), error));
    termios before{};
    ASSERT_EQ(tcgetattr(line.Descriptor(), &before), 0);
    // Flow control is switched on with an unusual start character, 0x01, so that a kept setting
    // can be told from the 0x11 applied later.
    before.c_iflag |= IXON;
    before.c_cc[VSTART] = 0x01;
    ASSERT_EQ(tcsetattr(line.Descriptor(), TCSANOW, &before), 0);

    CQN_CommSettings settings;
    settings.baud = 19200;
    settings.handshake = 12;
    settings.readTotalTimeout = 750;
    // Handshake 12 changes the speed and timeouts but leaves the flow settings as they were,
    // including the start character.
    ASSERT_TRUE(settings.ApplyToLine(line));
    termios kept{};
    ASSERT_EQ(tcgetattr(line.Descriptor(), &kept), 0);
    EXPECT_NE(kept.c_iflag & IXON, 0u);
    EXPECT_EQ(kept.c_cc[VSTART], 0x01);
    EXPECT_EQ(kept.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(cfgetospeed(&kept), static_cast<speed_t>(B19200));
    EXPECT_EQ(line.GetTimeouts().readConstant, 750u);

    settings.handshake = 4;
    settings.xonChar = 0x11;
    // Handshake 4 does write the flow settings: the start character changes from 0x01 to 0x11 and
    // hardware flow control comes on.
    ASSERT_TRUE(settings.ApplyToLine(line));
    termios four{};
    ASSERT_EQ(tcgetattr(line.Descriptor(), &four), 0);
    EXPECT_EQ(four.c_cc[VSTART], 0x11);
    EXPECT_NE(four.c_cflag & CRTSCTS, 0u);
}

} // namespace
