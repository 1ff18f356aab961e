/*
 * Checks which devices a brand's row makes the holder look for, in which order, and what it logs
 * on the way. With the recording factory, attempts land in journal.finds and opened transports in
 * journal.events, so a test can compare the steps as text and see that a search opened nothing. A
 * usable saved port goes ahead of the steps. The DeviceListFinder tests run real transports over a
 * fixed device list, and the last test holds the shipped udev rules against the generated ones.
 */
#include "transports/FakeTransports.h"
#include "transports/LinuxTransportFactory.h"
#include "transports/VeskUsb_Brand.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Steps = std::vector<std::string>;

// Both expectations confirm that nothing answered, so the list returned is that of a search that
// ran through its steps to the end.
Steps Search(const CQN_VeskUsbFinderRow& row, int model, ConnectionKind kind)
{
    CQN_RecordingFactory factory;
    CQN_FakeOwner brand;
    brand.model = model;
    brand.kind = kind;
    CQN_VeskUsb_Brand holder(row, factory);
    EXPECT_FALSE(holder.FindDevice(&brand));
    EXPECT_FALSE(holder.IsAnyOpen());
    return factory.journal.finds;
}

TEST(Finders, OneRowForEachOfTheSeventyFourHolderClasses)
{
    std::set<std::string> names;
    for (const CQN_VeskUsbFinderRow* row : AllFinderRows())
        names.insert(row->name);
    // Equal counts of rows and distinct names mean that no name occurs twice, which lookup by name
    // relies on.
    EXPECT_EQ(AllFinderRows().size(), 74u);
    EXPECT_EQ(names.size(), 74u);
    EXPECT_EQ(FindFinderRow("Dorsk"), &CQN_VeskUsb_Dorsk);
    EXPECT_EQ(FindFinderRow("Nobody"), nullptr);
    // Both counts are pinned, so a new place or kind has to be entered here too.
    EXPECT_EQ(kTransportPlaceCount, 19);
    EXPECT_EQ(kConnectionKindCount, 12);
}

TEST(Finders, BrondelModelFourOnUsbTriesItsStepsInOrder)
{
    // A step reads as transport, vendor and product. The serial and Ftdi attempts for 0403:6001
    // occur twice because repeated steps are not merged.
    EXPECT_EQ(Search(CQN_VeskUsb_Brondel, 4, ConnectionKind::Usb),
              (Steps{"UsbPrinter 7447:5419", "UsbPrinter 043D:01A4", "ComPort 0403:6001", "ComPort 0186:7532",
                     "Ftdi 0403:6001", "ComPort 0403:6001", "Ftdi 0403:6001"}));
}

TEST(Finders, FailureMessagesFollowTheRow)
{
    struct Case
    {
        const CQN_VeskUsbFinderRow* row;
        std::vector<std::string> lines;
    };
    // An empty list means the row stays silent when its search fails. The log also carries a
    // timestamp flag, which among these rows is set for Ystrom alone.
    for (const auto& [row, lines] : std::initializer_list<Case>{
             {&CQN_VeskUsb_Brondel, {"No devices found"}},
             {&CQN_VeskUsb_Rheinstern, {}},
             {&CQN_VeskUsb_Saga, {"FindDevice", "Could not find device"}},
             {&CQN_VeskUsb_Ystrom, {"FindDevice", "No Cutter Found", "End"}},
         }) {
        CQN_TestLog log;
        CQN_RecordingFactory factory;
        CQN_FakeOwner brand;
        CQN_VeskUsb_Brand holder(*row, factory);
        holder.SetLog(log.Log());
        EXPECT_FALSE(holder.FindDevice(&brand));
        EXPECT_EQ(log.Lines(), lines) << row->name;
        EXPECT_EQ(log.Log()->timestamped, row == &CQN_VeskUsb_Ystrom) << row->name;
    }
    CQN_TestLog log;
    CQN_RecordingFactory factory;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_CrocCut, factory);
    holder.SetLog(log.Log());
    EXPECT_FALSE(holder.FindDevice(nullptr));
    EXPECT_EQ(log.Lines(), (Steps{"FindDevice", "No Cutter"}));
}

TEST(Finders, DorskModelSixteenTriesOnlyTheCommonProducts)
{
    // Product 0000 is the step that takes any product of the vendor; as nothing answers here, 0031
    // is still tried after it.
    EXPECT_EQ(Search(CQN_VeskUsb_Dorsk, 16, ConnectionKind::Usb),
              (Steps{"UsbPrinter 0F0B:8003", "UsbPrinter 0F0B:0003", "UsbPrinter 0F0B:0000",
                     "UsbPrinter 0F0B:0031"}));
}

TEST(Finders, OrderFollowsTheConnectionKind)
{
    EXPECT_EQ(Search(CQN_VeskUsb_AmCoZa, 0, ConnectionKind::Serial),
              (Steps{"ComPort 0403:6001", "UsbPrinter 0483:5448", "UsbPrinter 0483:5750", "Spooler 0483:5448",
                     "Cdc 04D8:000A", "Ftdi 0403:6001"}));
    // Compared with the serial kind, the same six steps run; the spooler moves to the front and
    // the serial port takes its place in the middle.
    EXPECT_EQ(Search(CQN_VeskUsb_AmCoZa, 0, ConnectionKind::Printer),
              (Steps{"Spooler 0483:5448", "UsbPrinter 0483:5448", "UsbPrinter 0483:5750", "ComPort 0403:6001",
                     "Cdc 04D8:000A", "Ftdi 0403:6001"}));
    EXPECT_EQ(Search(CQN_VeskUsb_SilhouetteCameo4, 0, ConnectionKind::Bluetooth),
              (Steps{"Bluetooth \"CAMEO 4\"", "Bluetooth \"CAMEO\"", "Bluetooth \"serial over bluetooth\"",
                     "UsbPrinter 0B4D:1137", "UsbPrinter 0B4D:1138", "UsbPrinter 0B4D:1139"}));
    EXPECT_EQ(Search(CQN_VeskUsb_Ystrom, 0, ConnectionKind::Usb),
              (Steps{"Ch375 4348:5537", "ComPort 0403:6001", "Ftdi 0403:6001"}));
}

TEST(Finders, WchSearchOnlyWhereTheRowSaysSo)
{
    EXPECT_EQ(Search(CQN_VeskUsb_BlackCat, 0, ConnectionKind::Usb),
              (Steps{"ComPort 0403:6001", "Ftdi 0403:6001", "ComPort 1A86:5523"}));
    CQN_RecordingFactory factory;
    CQN_FakeOwner brand;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    // Dorsk's row has no such step, so the call fails without even a recorded attempt.
    EXPECT_FALSE(holder.FindWchSerial(&brand));
    EXPECT_TRUE(factory.journal.finds.empty());
}

TEST(Finders, TcpStepUsesTheBrandsAddressSetting)
{
    CQN_RecordingFactory factory;
    CQN_FakeOwner brand;
    brand.kind = ConnectionKind::Tcp;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Pemmick, factory);
    EXPECT_FALSE(holder.FindDevice(&brand)); // no address set: no attempt
    EXPECT_TRUE(factory.journal.finds.empty());
    brand.defaultAddress = "192.168.4.1";
    // The setting gives no port and the attempt goes to port 80. The holder that failed before is
    // used again, so a failed search leaves it ready for another.
    ASSERT_TRUE(holder.FindDevice(&brand));
    EXPECT_EQ(factory.journal.finds, Steps{"Tcp 192.168.4.1:80"});
}

TEST(Finders, SagaKindTenTakesTheModelsServerPortWithoutConnecting)
{
    CQN_RecordingFactory factory;
    CQN_FakeOwner brand;
    brand.kind = ConnectionKind::SagaArmsServer;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Saga, factory);
    ASSERT_TRUE(holder.FindDevice(&brand));
    // The transport is in place, yet the journal has no event: taking the port and opening it are
    // separate calls.
    EXPECT_NE(holder.GetTransport(TransportPlace::SagaTcp), nullptr);
    EXPECT_TRUE(factory.journal.events.empty());
}

TEST(Finders, AUsableSavedPortNeverReachesTheSteps)
{
    for (const CQN_VeskUsbFinderRow* row : AllFinderRows()) {
        CQN_RecordingFactory factory;
        CQN_FakeOwner brand;
        brand.kind = ConnectionKind::Serial;
        CQN_DevicePort port;
        port.kind = ConnectionKind::Serial;
        // A nonzero number makes the serial port usable. Factory and holder are new for each row,
        // so a find is blamed on the right one.
        port.number = 2;
        brand.Remember(ConnectionKind::Serial, port);
        CQN_VeskUsb_Brand holder(*row, factory);
        EXPECT_TRUE(holder.FindDevice(&brand)) << row->name;
        EXPECT_TRUE(factory.journal.finds.empty()) << row->name;
    }
}

TEST(Finders, NoBrandAnswersFalse)
{
    CQN_RecordingFactory factory;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_CrocCut, factory);
    EXPECT_FALSE(holder.FindDevice(nullptr));
    EXPECT_TRUE(factory.journal.finds.empty());
}

// The same searches over real transports and a fixed device list.
struct DeviceListFinder : ::testing::Test
{
    // Declaration order matters: access keeps a pointer to devices, and the factory is built from
    // access.
    CQN_FakeDeviceEnumerator devices;
    CQN_DeviceAccess access{.devices = &devices};
    CQN_LinuxTransportFactory factory{access};
    CQN_FakeOwner brand;
};

TEST_F(DeviceListFinder, AnyProductOfTheVendorAnswersTheZeroStep)
{
    // Product 8999 is none of the products named for model 16, so the match comes from the 0000
    // step.
    devices.Add(DeviceClass::UsbPrinter, "/dev/usb/lp3", 0x0F0B, 0x8999, "usblp");
    brand.model = 16;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    ASSERT_TRUE(holder.FindDevice(&brand));
    ASSERT_NE(holder.GetTransport(TransportPlace::UsbPrinter), nullptr);
    EXPECT_EQ(holder.GetTransport(TransportPlace::UsbPrinter)->GetPort().name.ToUtf8(), "/dev/usb/lp3");
    EXPECT_EQ(factory.Snapshot().Readings(), 1); // one reading serves the whole search
}

TEST_F(DeviceListFinder, SilhouetteModelOneRecordsWhichProductAnswered)
{
    devices.Add(DeviceClass::UsbPrinter, "/dev/usb/lp0", 0x0B4D, 0x112B, "usblp");
    brand.model = 1;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Silhouette, factory);
    ASSERT_TRUE(holder.FindDevice(&brand));
    EXPECT_EQ(holder.GetRecordedProduct(), 2);
}

TEST_F(DeviceListFinder, GraphtecFindsAnyVendorProductAfterItsModelProducts)
{
    devices.Add(DeviceClass::UsbPrinter, "/dev/usb/lp1", 0x0B4D, 0x7777, "usblp");
    brand.model = 4;
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Graphtec, factory);
    EXPECT_TRUE(holder.FindDevice(&brand));
}

TEST_F(DeviceListFinder, SerialStepRecordsNumberNodeAndInstance)
{
    CQN_SystemDevice& ftdi = devices.Add(DeviceClass::Serial, "/dev/ttyUSB1", 0x0403, 0x6001, "ftdi_sio");
    ftdi.serial = "A9XY";
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Rheinstern, factory);
    ASSERT_TRUE(holder.FindDevice(&brand));
    const CQN_DevicePort& port = holder.GetPresentTransport()->GetPort();
    // The number follows from the node, 18 for ttyUSB1, and the name is an instance id put
    // together from the vendor, product and serial.
    EXPECT_EQ(port.number, 18);
    EXPECT_EQ(port.path.ToUtf8(), "/dev/ttyUSB1");
    EXPECT_EQ(port.name.ToUtf8(), "USB\\VID_0403&PID_6001\\A9XY");
}

} // namespace

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(Finders, ShippedUdevRulesCoverEverySearchedDevice)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/packaging/udev/70-vardeno-cutters.rules");
    std::stringstream shipped;
    shipped << in.rdbuf();
    // The comparison is exact, and a file that cannot be opened reads as empty text and fails here
    // too.
    EXPECT_EQ(shipped.str(), FinderUdevRules()) << "regenerate with: vardeno-probe udev-rules";
    const std::string rules = FinderUdevRules();
    // Where TAG follows the vendor directly, the rule covers all its products. ATTRS, unlike ATTR,
    // also looks at parent devices, which a serial node needs as the ids sit on its USB parent.
    for (const char* expected :
         {"ATTR{idVendor}==\"0b4d\", TAG", "ATTR{idVendor}==\"4348\", ATTR{idProduct}==\"5537\"",
          "ATTR{idVendor}==\"0a50\", TAG", "ATTRS{idVendor}==\"1a86\", ATTRS{idProduct}==\"5523\""})
        EXPECT_NE(rules.find(expected), std::string::npos) << expected;
}

} // namespace
