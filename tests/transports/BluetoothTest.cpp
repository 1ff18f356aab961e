/*
 * Exercises the Bluetooth transports against pseudo-terminals, a fake radio and a fake device
 * list, so that no hardware takes part. The generic transport first looks for a matching serial
 * line and turns to a socket to a device in range when none fits; the tests tell the two apart by
 * what arrives at each far end. Further tests cover partial and failed writes, port lists, the
 * low-energy form that finds a device but does not open, and the scan registry. The low-energy
 * test works on the registry that GetBluetoothLeRegistry hands out, so it empties it at its end.
 */
#include "transports/Bluetooth.h"
#include "transports/FakeDevices.h"
#include "transports/FakeTransports.h"
#include "transports/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

namespace {

// Collects bytes until the count is reached, 2 seconds pass without data, or the peer closes. It
// reads up to a full buffer at a time, so the result can be longer than asked; a comparison with
// the expected text then also catches surplus bytes.
std::string ReadSocket(int fd, std::size_t count)
{
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < count) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 2000) <= 0)
            break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Two serial lines and one radio behind a single access record. The record holds pointers to the
// fakes declared above it, so they must outlive every transport made from it.
struct BluetoothFixture : ::testing::Test
{
    CQN_PseudoTerminal other;     // a serial line that is not Bluetooth
    CQN_PseudoTerminal bluetooth; // a Bluetooth serial line
    CQN_FakeDeviceEnumerator devices;
    CQN_FakeBluetoothAccess radio;
    CQN_DeviceAccess access{.devices = &devices, .bluetooth = &radio};
    CQN_FakeOwner brand;
    CQN_ManualClock clock;

    void SetUp() override
    {
        // The line that is not Bluetooth is added first, so a search that just took the first line
        // would be caught. Both stable nodes lead to pseudo-terminals, which lets the code under
        // test really open them.
        devices.Add(DeviceClass::Serial, "/dev/ttyUSB0", 0x0403, 0x6001, "ftdi_sio").stableNode =
            other.SlavePath();
        devices.Add(DeviceClass::Serial, "/dev/rfcomm0", 0, 0, "rfcomm").stableNode = bluetooth.SlavePath();
    }

    /// Opens the line form on the Bluetooth line as port 81, its number here.
    bool OpenOnTheBluetoothLine(CQN_BluetoothDevice& line)
    {
        line.SetClock(&clock);
        CQN_DevicePort port;
        port.kind = ConnectionKind::Bluetooth;
        port.number = 81;
        port.path = CQN_WideString(bluetooth.SlavePath());
        line.SetPort(&port);
        return line.Open(CQN_CommSettings{});
    }
};

// The far ends show which lines Find touched: the Bluetooth line gets a single ";" and the other
// stays silent.
TEST_F(BluetoothFixture, LineFormProbesBluetoothLinesOnly)
{
    CQN_VeskDevice_GenericBluetooth transport(&brand, access);
    transport.SetClock(&clock);
    ASSERT_TRUE(transport.Find(0, 0, CQN_WideString("")));
    EXPECT_EQ(bluetooth.ReadFor(100), ";");
    EXPECT_EQ(other.ReadFor(50), "");
    EXPECT_EQ(transport.GetPort().number, 81);
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    std::uint32_t written = 0;
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>("IN;"), 3, written));
    EXPECT_EQ(bluetooth.ReadExactly(3), "IN;");
    transport.Close();

    // The description another system gives these lines names their driver here.
    for (const auto& [text, found] : std::initializer_list<std::pair<const char*, bool>>{
             {"serial over bluetooth", true}, {"bluetooth", true}, {"Serial over Bluetooth", false}}) {
        CQN_BluetoothDevice line(access);
        line.SetClock(&clock);
        // The text is compared as given with a lower-case description, so the spelling with
        // capitals finds nothing and sends no probe.
        EXPECT_EQ(line.Find(0, 0, CQN_WideString(text)), found) << text;
        EXPECT_EQ(bluetooth.ReadFor(50), found ? ";" : "") << text;
    }
}

TEST_F(BluetoothFixture, SocketFormFollowsWhenNoLineMatches)
{
    radio.peers = {{"00:11:22:33:44:55", "Printer"}, {"00:11:22:33:44:66", "Cameo 4 Plus"}};
    CQN_VeskDevice_GenericBluetooth transport(&brand, access);
    transport.SetClock(&clock);
    // Capitals never match a lowered line description; the names of devices
    // in range are compared in capitals.
    ASSERT_TRUE(transport.Find(0, 0, CQN_WideString("CAMEO 4")));
    // No line matched the text, so none was probed before the search went on to the radio.
    EXPECT_EQ(bluetooth.ReadFor(50), "");
    auto* socketForm = dynamic_cast<CQN_BluetoothDeviceWinSock*>(transport.Inner());
    ASSERT_NE(socketForm, nullptr);
    // "Cameo 4 Plus" becomes "CAMEO 4 PLUS", which contains "CAMEO 4"; "Printer" comes first in
    // the list but does not match.
    EXPECT_EQ(socketForm->Address(), "00:11:22:33:44:66");
    ASSERT_TRUE(transport.Open(CQN_CommSettings{}));
    std::uint32_t written = 0;
    ASSERT_TRUE(transport.Write(reinterpret_cast<const std::uint8_t*>("PU0,0;"), 6, written));
    EXPECT_EQ(ReadSocket(radio.FarEnd(), 6), "PU0,0;");
    // Only the device's name is raised to capitals, not the text searched for, so "cameo" fails
    // although the same device is in range.
    EXPECT_FALSE(CQN_VeskDevice_GenericBluetooth(&brand, access).Find(0, 0, CQN_WideString("cameo")));
}

// Without a successful Find there is no inner form to pass calls on to, so both Open and Close
// answer false.
TEST_F(BluetoothFixture, OpenWithoutFindOrUsablePortFails)
{
    CQN_VeskDevice_GenericBluetooth transport(&brand, access);
    EXPECT_FALSE(transport.Open(CQN_CommSettings{}));
    EXPECT_EQ(transport.Inner(), nullptr);
    EXPECT_FALSE(transport.Close());
}

/// A line that takes at most 40 bytes at its first attempt.
class ShortFirstWrite : public CQN_BluetoothDevice
{
public:
    using CQN_BluetoothDevice::CQN_BluetoothDevice;
    // The length of each attempt in order, as the caller asked for it and before the cut to 40.
    std::vector<std::uint32_t> asked;
    bool WriteChunk(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        asked.push_back(length);
        // The length is already recorded at this point, so a size of 1 marks the first attempt.
        // Later attempts pass through whole.
        return CQN_BluetoothDevice::WriteChunk(data, asked.size() == 1 ? 40 : length, written);
    }
};

TEST_F(BluetoothFixture, PartialChunksContinueWhereTheyStopped)
{
    ShortFirstWrite line(access);
    ASSERT_TRUE(OpenOnTheBluetoothLine(line));
    std::string job(100, '\0');
    // The repeating alphabet makes a lost, doubled or misplaced stretch visible: byte 40 is 'O',
    // so a second chunk that began again at 'A' would differ.
    for (int i = 0; i < 100; ++i)
        job[static_cast<std::size_t>(i)] = static_cast<char>('A' + i % 26);
    std::uint32_t written = 0;
    ASSERT_TRUE(line.Write(reinterpret_cast<const std::uint8_t*>(job.data()), 100, written));
    EXPECT_EQ(written, 100u);
    // The first attempt asks for all 100 bytes and 40 go out, so the second asks for the remaining
    // 60.
    EXPECT_EQ(line.asked, (std::vector<std::uint32_t>{100, 60}));
    EXPECT_EQ(bluetooth.ReadExactly(100), job);
}

TEST_F(BluetoothFixture, ShortOrFailedChunksAreLoggedAndAskForAFreshLogFile)
{
    // A link that drops as the first chunk goes out.
    class Dropping : public CQN_BluetoothDevice
    {
    public:
        using CQN_BluetoothDevice::CQN_BluetoothDevice;
        // The line is closed just before the real write, so the failure comes from the base
        // class's own path and not from a made-up result.
        bool WriteChunk(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
        {
            (void)line_.Close(Clock(), Cancel(), false);
            return CQN_BluetoothDevice::WriteChunk(data, length, written);
        }
    };
    // Runs once with a log still under its first name and once with one marked as already moved
    // on.
    for (const bool rotated : {false, true}) {
        CQN_TestLog log;
        log.Log()->timestamped = rotated;
        Dropping line(access);
        line.SetLog(log.Log());
        ASSERT_TRUE(OpenOnTheBluetoothLine(line));
        std::uint32_t written = 0;
        // Copied into a string of its own, because the path may change during the write below.
        const std::string before = std::string(log.Log()->GetPath().c_str());
        EXPECT_FALSE(line.Write(reinterpret_cast<const std::uint8_t*>("PU0,0;"), 6, written));
        // The message gives the bytes asked for and the bytes written, here 6 and 0.
        EXPECT_TRUE(log.Contains("BT Write failed: 6 -> 0")) << "rotated " << rotated;
        // The lines after the first go on under a time-stamped name; a log
        // that has moved on once keeps its file.
        EXPECT_EQ(std::string(log.Log()->GetPath().c_str()) != before, !rotated);
        EXPECT_TRUE(log.Log()->timestamped);
    }
}

TEST_F(BluetoothFixture, ComPortListsNameTheirPortsAfterThePresentLines)
{
    // The Bluetooth lines here are ports 81 to 99; rfcomm0 is present.
    CQN_DevicePortList bluetoothPorts;
    EXPECT_TRUE(ListBluetoothComPorts(access, bluetoothPorts, 99));
    // Both ends count: 81 to 99 makes 19 ports, so index 0 is rfcomm0 and index 18 is rfcomm18.
    ASSERT_EQ(bluetoothPorts.Count(), 19u);
    EXPECT_EQ(bluetoothPorts[0].number, 81);
    EXPECT_EQ(bluetoothPorts[0].kind, ConnectionKind::Bluetooth);
    EXPECT_EQ(bluetoothPorts[0].name.ToUtf8(), "rfcomm0");
    EXPECT_TRUE(bluetoothPorts[1].name.IsEmpty());
    EXPECT_EQ(bluetoothPorts[18].number, 99);
    // Each is listed as the system names it, present or not.
    EXPECT_EQ(bluetoothPorts[0].FormatDisplayName().ToUtf8(), "/dev/rfcomm0");
    EXPECT_EQ(bluetoothPorts[1].FormatDisplayName().ToUtf8(), "/dev/rfcomm1");
    EXPECT_EQ(bluetoothPorts[18].FormatDisplayName().ToUtf8(), "/dev/rfcomm18");
    CQN_DevicePortList none;
    // The limit of 20 lies below the first Bluetooth number, 81, so the list stays empty while the
    // call still succeeds.
    EXPECT_TRUE(ListBluetoothComPorts(access, none, 20));
    EXPECT_EQ(none.Count(), 0u);

    // Ports 1 to 20: the present COM 17 (ttyUSB0) is named, a present COM 25 is not.
    devices.Add(DeviceClass::Serial, "/dev/ttyUSB8", 0x0403, 0x6001, "ftdi_sio");
    CQN_DevicePortList twenty;
    for (int number = 1; number <= 20; ++number) {
        CQN_DevicePort port;
        port.kind = ConnectionKind::Bluetooth;
        port.number = number;
        twenty.AddUnique(port);
    }
    EXPECT_TRUE(FillComPortNames(access, twenty, 20));
    // Index 16 holds port 17, the number of ttyUSB0. ttyUSB8 would be 17 + 8 = 25, beyond the
    // limit of 20.
    for (std::size_t i = 0; i < twenty.Count(); ++i)
        EXPECT_EQ(twenty[i].name.IsEmpty(), i != 16) << "port " << i + 1;
    EXPECT_EQ(twenty[16].name.ToUtf8(), "ttyUSB0");
}

// Open answers false yet leaves the service and characteristic named in the settings in the
// device's entry, where the checks below find them.
TEST(BluetoothLe, NeverOpensButKeepsTheLookedUpObjects)
{
    CQN_FakeDeviceEnumerator devices;
    CQN_DeviceAccess access{.devices = &devices};
    CQN_FakeOwner brand;
    CQN_BluetoothLeRegistry& registry = GetBluetoothLeRegistry();
    auto device = std::make_unique<CQN_BluetoothLeDevice>();
    device->name = "CUTTER BLE";
    device->address = "aa:bb";
    device->portPath = "aa:bb";
    registry.devices.push_back(std::move(device));

    CQN_VeskDevice_GenericBluetoothLE transport(&brand, access);
    ASSERT_TRUE(transport.Find(0, 0, CQN_WideString("CUTTER BLE")));
    EXPECT_EQ(transport.GetPort().kind, ConnectionKind::BluetoothLE);
    CQN_CommSettings settings;
    settings.bleService1 = "FFE0";
    settings.bleCharacteristic1 = "FFE1";
    EXPECT_FALSE(transport.Open(settings));
    // Starts at a value other than zero, so the check below proves that the failed write resets
    // it.
    std::uint32_t written = 9;
    EXPECT_FALSE(transport.Write(reinterpret_cast<const std::uint8_t*>("x"), 1, written));
    EXPECT_EQ(written, 0u);
    // The service was named "FFE0" in the settings and is found as "ffe0", so letter case does not
    // matter here.
    CQN_BluetoothLeService* service =
        FindBluetoothLeService(*registry.devices.back(), CQN_WideString("ffe0"));
    ASSERT_NE(service, nullptr);
    // The characteristic already exists from the opening, so adding it in another case gives null
    // and the count stays at 1.
    EXPECT_EQ(AddBluetoothLeCharacteristic(*service, CQN_WideString("ffe1")), nullptr);
    EXPECT_EQ(service->characteristics.size(), 1u);
    registry.devices.clear();
}

TEST(BluetoothRegistry, ScanListsAcceptedDevicesOnce)
{
    CQN_FakeBluetoothAccess radio;
    radio.peers = {{"00:00:00:00:00:01", "CAMEO 4"}, {"00:00:00:00:00:02", "Headset"}};
    CQN_DeviceAccess access{.bluetooth = &radio};
    CQN_BluetoothRegistry registry;
    std::vector<std::string> added;
    registry.acceptCallback = [](const CQN_BluetoothDeviceEntry& entry, void*) {
        // rfind with position 0 can match only at the start, so this accepts names that begin with
        // "CAMEO".
        return entry.name.ToUtf8().rfind("CAMEO", 0) == 0;
    };
    registry.addedCallback = [&](const CQN_BluetoothDeviceEntry& entry, void*) {
        added.push_back(entry.name.ToUtf8());
    };
    EXPECT_EQ(ScanBluetoothDevices(registry, access), 1);
    // The second scan returns 1 again though nothing is new; that the device was announced only
    // once shows in the list of added names.
    EXPECT_EQ(ScanBluetoothDevices(registry, access), 1);
    EXPECT_EQ(added, std::vector<std::string>{"CAMEO 4"});
    const CQN_DevicePort port = MakeBluetoothPort(*registry.devices[0]);
    EXPECT_EQ(port.kind, ConnectionKind::Bluetooth);
    EXPECT_EQ(port.path.ToUtf8(), "00:00:00:00:00:01");
}

} // namespace
