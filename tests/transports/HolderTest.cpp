/*
 * Exercises the holder, which keeps a transport in the place that fits the port and passes open,
 * read, write and close on to it. FindDevice first tries the port saved for the brand's kind and
 * searches if that one cannot be used; OpenFromSettings works from the saved port. Opening is a
 * later step, so the order is find, open, transfer, close. The recording factory supplies
 * transports that note what is done to them.
 */
#include "transports/FakeTransports.h"
#include "transports/VeskUsb_Brand.h"

#include <gtest/gtest.h>

namespace {

CQN_DevicePort Port(ConnectionKind kind, int number, const char* path = "")
{
    CQN_DevicePort port;
    port.kind = kind;
    port.number = number;
    port.path = path;
    return port;
}

// A test's holder is a local, so it goes before the factory and brand it was given.
struct HolderFixture : ::testing::Test
{
    CQN_RecordingFactory factory;
    CQN_FakeOwner brand;
};

TEST_F(HolderFixture, RememberedPortWinsWithoutSearch)
{
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    brand.kind = ConnectionKind::Tcp;
    brand.Remember(ConnectionKind::Tcp, Port(ConnectionKind::Tcp, 0, "192.168.1.20"));
    ASSERT_TRUE(holder.FindDevice(&brand));
    EXPECT_NE(holder.GetTransport(TransportPlace::Tcp), nullptr);
    EXPECT_TRUE(factory.journal.finds.empty());
    EXPECT_TRUE(factory.journal.events.empty()); // nothing is opened yet
}

TEST_F(HolderFixture, UnusableRememberedPortRunsTheSearch)
{
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Rheinstern, factory);
    brand.kind = ConnectionKind::Serial;
    // Number 0 makes the saved serial port unusable, so the row's step runs; it finds nothing and
    // leaves no transport.
    brand.Remember(ConnectionKind::Serial, Port(ConnectionKind::Serial, 0));
    EXPECT_FALSE(holder.FindDevice(&brand));
    EXPECT_EQ(factory.journal.finds, std::vector<std::string>{"ComPort 0403:6001"});
    EXPECT_FALSE(holder.IsAnyOpen());
}

TEST_F(HolderFixture, FileKindAlwaysOpensTheFileTransport)
{
    // No USB port is saved: the job still goes to the file, never to a search.
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Brondel, factory);
    brand.kind = ConnectionKind::File;
    ASSERT_TRUE(holder.FindDevice(&brand));
    EXPECT_NE(holder.GetTransport(TransportPlace::File), nullptr);
    EXPECT_TRUE(factory.journal.finds.empty());
    EXPECT_TRUE(holder.IsAnyOpen());
}

TEST_F(HolderFixture, SagaArmsServerKindUsesItsOwnPort)
{
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    brand.kind = ConnectionKind::SagaArmsServer;
    brand.Remember(ConnectionKind::Usb, Port(ConnectionKind::Usb, 3)); // would open a serial port
    // The saved USB port is no fallback for the Saga kind; until it has a port of its own, opening
    // fails.
    EXPECT_FALSE(holder.OpenFromSettings(&brand));
    brand.Remember(ConnectionKind::SagaArmsServer, Port(ConnectionKind::SagaArmsServer, 0, "10.1.1.1:80"));
    ASSERT_TRUE(holder.OpenFromSettings(&brand));
    ASSERT_NE(holder.GetTransport(TransportPlace::SagaTcp), nullptr);
    EXPECT_EQ(holder.GetTransport(TransportPlace::SagaTcp)->GetPort().path.ToUtf8(), "10.1.1.1:80");
    EXPECT_EQ(holder.GetTransport(TransportPlace::ComPort), nullptr);
}

TEST_F(HolderFixture, OpenFromSettingsDispatchesOnTheKind)
{
    struct Case
    {
        ConnectionKind kind;
        CQN_DevicePort port;
        TransportPlace place;
    };
    // With an instance id the port opens as a printer-class device on a brand that uses ids, and
    // number 1 still serves a brand that opens USB ports as serial ones.
    CQN_DevicePort withInstance = Port(ConnectionKind::Usb, 0);
    withInstance.instanceId = "USB\\VID_0B4D&PID_112B\\1";
    withInstance.name = "/dev/usb/lp0";
    withInstance.number = 1;
    CQN_DevicePort printer = Port(ConnectionKind::Printer, 0);
    printer.name = "Queue";
    for (const auto& [kind, port, place] : std::initializer_list<Case>{
             {ConnectionKind::Serial, Port(ConnectionKind::Serial, 2), TransportPlace::ComPort},
             {ConnectionKind::Parallel, Port(ConnectionKind::Parallel, 1), TransportPlace::Parallel},
             {ConnectionKind::Printer, printer, TransportPlace::Spooler},
             {ConnectionKind::Bluetooth, Port(ConnectionKind::Bluetooth, 81), TransportPlace::Bluetooth},
             {ConnectionKind::UsbR, Port(ConnectionKind::UsbR, 1), TransportPlace::UsbPrinter},
             {ConnectionKind::Usb, Port(ConnectionKind::Usb, 17), TransportPlace::ComPort},
             {ConnectionKind::Usb, withInstance, TransportPlace::UsbPrinter},
         }) {
        CQN_VeskUsb_Brand holder(CQN_VeskUsb_Silhouette, factory); // keeps the base USB opening
        CQN_FakeOwner owner;
        owner.kind = kind;
        // The UsbR kind looks up the port saved for USB, so it is stored there; the other kinds
        // here use their own.
        owner.Remember(kind == ConnectionKind::UsbR ? ConnectionKind::Usb : kind, port);
        ASSERT_TRUE(holder.OpenFromSettings(&owner)) << static_cast<int>(kind);
        // Comparing the two shows both that the right place was filled and that this transport is
        // the one in use.
        EXPECT_EQ(holder.GetPresentTransport(), holder.GetTransport(place)) << static_cast<int>(kind);
    }
    // A brand that opens USB ports as serial ports ignores the instance id.
    CQN_VeskUsb_Brand serial(CQN_VeskUsb_Dorsk, factory);
    brand.Remember(ConnectionKind::Usb, withInstance);
    ASSERT_TRUE(serial.OpenFromSettings(&brand));
    EXPECT_NE(serial.GetTransport(TransportPlace::ComPort), nullptr);
    // Value 12 names no kind the dispatch knows. The answer is false even though a USB port is
    // still saved.
    brand.kind = static_cast<ConnectionKind>(12);
    EXPECT_FALSE(CQN_VeskUsb_Brand(CQN_VeskUsb_Dorsk, factory).OpenFromSettings(&brand));
}

// A USB cutter that the user picks in the cut settings' USB list is a
// printer-class port (kind printer, its device node as the name). It opens as
// that node whatever the brand does with USB ports otherwise, in the session
// and after the model settings were read back without the instance id.
TEST_F(HolderFixture, UsbPrinterPortPickedInTheListOpensAsPrinterClass)
{
    // The scanned port carries serial and instance id, the reread one just the node as its name,
    // and that has to be enough.
    CQN_DevicePort scanned = Port(ConnectionKind::Printer, 0);
    scanned.name = "/dev/usb/lp0";
    scanned.usbSerial = "A1B2";
    scanned.instanceId = "USB\\VID_0B75&PID_017D\\A1B2";
    CQN_DevicePort reread = Port(ConnectionKind::Printer, 0);
    reread.name = "/dev/usb/lp0";
    struct Case
    {
        const CQN_VeskUsbFinderRow* row;
        CQN_DevicePort port;
    };
    for (const auto& [row, port] : std::initializer_list<Case>{{&CQN_VeskUsb_Roland, scanned},
                                                               {&CQN_VeskUsb_AmCoZa, scanned},
                                                               {&CQN_VeskUsb_Ecraft, scanned},
                                                               {&CQN_VeskUsb_Roland, reread},
                                                               {&CQN_VeskUsb_SkyCut, reread}}) {
        CQN_VeskUsb_Brand holder(*row, factory);
        CQN_FakeOwner owner;
        // The owner's kind is USB while the saved port's kind is printer; the port's own kind
        // decides how it opens.
        owner.kind = ConnectionKind::Usb;
        owner.Remember(ConnectionKind::Usb, port);
        ASSERT_TRUE(holder.FindDevice(&owner)) << row->name;
        EXPECT_EQ(holder.GetPresentTransport(), holder.GetTransport(TransportPlace::UsbPrinter))
            << row->name << (port.instanceId.IsEmpty() ? " after reading the settings back" : "");
        ASSERT_NE(holder.GetPresentTransport(), nullptr);
        EXPECT_EQ(holder.GetPresentTransport()->GetPort().name.ToUtf8(), "/dev/usb/lp0") << row->name;
    }
}

TEST_F(HolderFixture, ForwardsToThePresentTransportAndClosesIt)
{
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    // Starts at 7 so that the 0 below shows a failed write clearing it.
    std::uint32_t count = 7;
    EXPECT_FALSE(holder.Open(CQN_CommSettings{}));
    EXPECT_FALSE(holder.Write(reinterpret_cast<const std::uint8_t*>("x"), 1, count));
    EXPECT_EQ(count, 0u);
    // With no transport there is nothing to close or set up, and both calls count as done, unlike
    // open and write.
    EXPECT_TRUE(holder.CloseTransport());
    EXPECT_TRUE(holder.SetSpoolerSettings(CQN_CommSettings{}));

    brand.kind = ConnectionKind::Serial;
    brand.Remember(ConnectionKind::Serial, Port(ConnectionKind::Serial, 4));
    ASSERT_TRUE(holder.FindDevice(&brand));
    ASSERT_TRUE(holder.Open(CQN_CommSettings{}));
    ASSERT_TRUE(holder.Write("IN;PU0,0;"));
    // The cast holds because the recording factory made this transport.
    auto* transport = static_cast<CQN_RecordingTransport*>(holder.GetPresentTransport());
    EXPECT_EQ(transport->written, "IN;PU0,0;");
    // The answer has to be queued before the read that is to return it.
    transport->answers.push_back("OK");
    std::uint8_t answer[8] = {};
    ASSERT_TRUE(holder.Read(answer, sizeof answer, count));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(answer), count), "OK");
    EXPECT_TRUE(holder.CloseTransport());
    EXPECT_FALSE(holder.IsAnyOpen());
    // One open and one close: the CloseTransport call made before a transport existed left no
    // trace.
    EXPECT_EQ(factory.journal.events, (std::vector<std::string>{"open ComPort", "close ComPort"}));
}

TEST_F(HolderFixture, PrinterListingLeavesNoTransport)
{
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    // Makes this one step succeed; the text has to match the form the journal uses.
    factory.findable = {"UsbPrinter 0B4D:112B"};
    CQN_DevicePortList list;
    EXPECT_TRUE(holder.FindPrinter(&brand, list, 0x0B4D, 0x112B));
    EXPECT_EQ(list.Count(), 1u);
    // The search fills the list, and the transport used for it is gone afterwards.
    EXPECT_FALSE(holder.IsAnyOpen());
}

TEST_F(HolderFixture, NetworkFindsTakeTheFirstDiscoveredService)
{
    CQN_VeskUsb_Brand holder(CQN_VeskUsb_Dorsk, factory);
    EXPECT_FALSE(holder.FindLocalNetwork(&brand)); // no directory
    factory.printServices = std::make_unique<CQN_DevicePortList>();
    EXPECT_FALSE(holder.FindAirPrint(&brand)); // an empty one
    // The path of a network service holds its name, which the transport keeps as its port. The
    // call made decides the place: this port lands under AirPrint although its own kind is
    // LocalNetwork.
    CQN_DevicePort service = Port(ConnectionKind::LocalNetwork, 0, "Office");
    factory.printServices->AddUnique(service);
    ASSERT_TRUE(holder.FindAirPrint(&brand));
    EXPECT_EQ(holder.GetNetworkTransport(), holder.GetTransport(TransportPlace::AirPrint));
    EXPECT_EQ(holder.GetNetworkTransport()->GetPort().path.ToUtf8(), "Office");
}

TEST_F(HolderFixture, SetPortWithoutPortKeepsKindAndSerial)
{
    CQN_RecordingTransport transport(&brand, "ComPort", &factory.journal, {});
    CQN_DevicePort port = Port(ConnectionKind::Bluetooth, 5, "/dev/rfcomm0");
    port.name = "n";
    port.usbSerial = "S1";
    port.instanceId = "I";
    transport.SetPort(&port);
    // A null port resets number, path and instance id but not the kind and USB serial, so a
    // transport still knows what it is for while no port is set.
    transport.SetPort(nullptr);
    EXPECT_EQ(transport.GetPort().kind, ConnectionKind::Bluetooth);
    EXPECT_EQ(transport.GetPort().usbSerial.ToUtf8(), "S1");
    EXPECT_EQ(transport.GetPort().number, 0);
    EXPECT_TRUE(transport.GetPort().path.IsEmpty());
    EXPECT_TRUE(transport.GetPort().instanceId.IsEmpty());
}

} // namespace
