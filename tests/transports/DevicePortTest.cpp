/*
 * Pins down how a port value behaves: the text it shows, when two count as the same, when one is
 * fit to use, and what is left of it after a trip through preferences or XML. The kind decides
 * which of the other fields matter, so the helper below leaves unnamed texts empty. The port list
 * and the USB id list are checked for their answers on duplicates and misses.
 */
#include "transports/Device.h"

#include <gtest/gtest.h>

namespace {

CQN_DevicePort Port(ConnectionKind kind, int number, const char* path = "", const char* name = "",
                    const char* usbSerial = "")
{
    CQN_DevicePort port;
    port.kind = kind;
    port.number = number;
    port.path = path;
    port.name = name;
    port.usbSerial = usbSerial;
    return port;
}

TEST(DevicePort, DisplayNameFollowsKindAndName)
{
    struct Case
    {
        CQN_DevicePort port;
        const char* expected;
    };
    // For a printer the USB serial beats the name, so lp0 with serial A1B2 shows USB_A1B2; with
    // neither, empty brackets remain. A network port takes the COM form with its number and leaves
    // its path out, hence COM0 (Cutter).
    for (const auto& [port, expected] : std::initializer_list<Case>{
             {Port(ConnectionKind::Printer, 0), "<>"},
             {Port(ConnectionKind::Printer, 2, "", "Queue"), "Queue"},
             {Port(ConnectionKind::Printer, 0, "", "/dev/usb/lp0", "A1B2"), "USB_A1B2"},
             {Port(ConnectionKind::Parallel, 1, "", "Printer port"), "LPT1 (Printer port)"},
             {Port(ConnectionKind::Parallel, 2), "LPT2"},
             {Port(ConnectionKind::UsbR, 0, "", "x", "77"), "USB_(77)"},
             {Port(ConnectionKind::BluetoothLE, 0, "", "CUTTER BLE"), "CUTTER BLE"},
             {Port(ConnectionKind::Tcp, 0, "10.0.0.2", "Cutter"), "COM0 (Cutter)"},
             {Port(ConnectionKind::Serial, 3), "COM3"},
             // Bluetooth serial lines go by their nodes; a name that repeats the node is left out.
             {Port(ConnectionKind::Bluetooth, 81, "/dev/rfcomm0", "rfcomm0"), "/dev/rfcomm0"},
             {Port(ConnectionKind::Bluetooth, 100, "/dev/pts/1"), "/dev/pts/1"},
             {Port(ConnectionKind::Bluetooth, 82, "/dev/rfcomm1", "CAMEO"), "/dev/rfcomm1 (CAMEO)"},
             {Port(ConnectionKind::Serial, 17, "/dev/ttyUSB0", "FT232R USB UART"),
              "COM17 (FT232R USB UART) /dev/ttyUSB0"},
             // A port typed as a path outside /dev keeps showing that path.
             {Port(ConnectionKind::Bluetooth, 100, "/tmp/nonexistent-bt"), "/tmp/nonexistent-bt"},
             {Port(ConnectionKind::Serial, 100, "/run/vcom0"), "COM100 /run/vcom0"},
         })
        EXPECT_EQ(port.FormatDisplayName().ToUtf8(), expected);
}

TEST(DevicePort, EqualityAndUsabilityByKind)
{
    EXPECT_TRUE(Port(ConnectionKind::Usb, 0).IsSamePort(Port(ConnectionKind::Usb, 0)));
    // Network ports are compared by path and not by number, so 1 and 2 are one port here. Printers
    // go by name, and the equal numbers do not help.
    EXPECT_TRUE(Port(ConnectionKind::Tcp, 1, "h:1").IsSamePort(Port(ConnectionKind::Tcp, 2, "h:1")));
    EXPECT_FALSE(
        Port(ConnectionKind::Printer, 1, "", "a").IsSamePort(Port(ConnectionKind::Printer, 1, "", "b")));
    EXPECT_FALSE(Port(ConnectionKind::Serial, 1).IsSamePort(Port(ConnectionKind::Usb, 1)));

    // A network port needs a path, a printer a name and a serial port a nonzero number. Number 5
    // does not replace the missing path, nor does a node path make up for number 0.
    EXPECT_FALSE(Port(ConnectionKind::Tcp, 5).IsUsable());
    EXPECT_TRUE(Port(ConnectionKind::Tcp, 0, "1.2.3.4").IsUsable());
    EXPECT_TRUE(Port(ConnectionKind::Printer, 0, "", "q").IsUsable());
    EXPECT_TRUE(Port(ConnectionKind::BluetoothLE, 0, "aa:bb").IsUsable());
    EXPECT_FALSE(Port(ConnectionKind::Serial, 0, "/dev/ttyUSB0").IsUsable());
    EXPECT_TRUE(Port(ConnectionKind::Serial, 1).IsUsable());
}

TEST(DevicePort, KindNamesAndRememberedSuffixes)
{
    EXPECT_STREQ(ConnectionKindXmlName(ConnectionKind::SagaArmsServer), "usb");
    EXPECT_STREQ(ConnectionKindXmlName(ConnectionKind::BluetoothLE), "bluetoothle");
    // These kinds share the USB suffix and so the same remembered keys of a brand; saving one
    // replaces what another left.
    for (const ConnectionKind kind : {ConnectionKind::AirPrint, ConnectionKind::Tcp, ConnectionKind::File,
                                      ConnectionKind::SagaArmsServer})
        EXPECT_STREQ(ConnectionKindRememberedSuffix(kind), "usb");
    EXPECT_STREQ(ConnectionKindRememberedSuffix(ConnectionKind::UsbR), "usb_r");

    ConnectionKind kind = ConnectionKind::Serial;
    EXPECT_TRUE(ConnectionKindFromXmlName("usb", kind));
    EXPECT_EQ(kind, ConnectionKind::Usb);
    // Reset first, so that the unchanged value shows a failed lookup leaving its output alone.
    // Names match with their case.
    kind = ConnectionKind::Serial;
    EXPECT_FALSE(ConnectionKindFromXmlName("USB", kind));
    EXPECT_EQ(kind, ConnectionKind::Serial);
}

TEST(UsbIdList, MatchesLowerCaseIdTexts)
{
    CQN_UsbIdList any;
    // Product 0 means any product of the vendor, so pid_801a matches here.
    AddUsbIdEntry(any, 0x0F0B, 0);
    EXPECT_TRUE(any.MatchesDevicePath("usb\\vid_0f0b&pid_801a\\1"));
    EXPECT_FALSE(any.MatchesDevicePath("usb\\vid_0f0c&pid_801a\\1"));

    CQN_UsbIdList exact;
    exact.Add(0x0F0B, 0x801A);
    EXPECT_TRUE(exact.MatchesDevicePath("usb\\vid_0f0b&pid_801a\\1"));
    // Case is not folded by the list, so a path has to be lowered before it is tested.
    EXPECT_FALSE(exact.MatchesDevicePath("USB\\VID_0F0B&PID_801A\\1"));
}

TEST(DevicePortList, AddsEachPortOnceAndFindsItsPosition)
{
    CQN_DevicePortList list;
    EXPECT_TRUE(list.AddUnique(Port(ConnectionKind::Serial, 3)));
    EXPECT_TRUE(list.AddUnique(Port(ConnectionKind::Serial, 4)));
    // AddUnique answers true for a port already in the list. The name does not make serial port 3
    // a new one, so the count stays 2 and the result does not tell whether an entry was added.
    EXPECT_TRUE(list.AddUnique(Port(ConnectionKind::Serial, 3, "", "again")));
    ASSERT_EQ(list.Count(), 2u);
    int index = 0;
    ASSERT_NE(list.Find(Port(ConnectionKind::Serial, 4), &index), nullptr);
    // Positions count from 1: port 4 is the second entry.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.Find(Port(ConnectionKind::Serial, 5)), nullptr);
}

TEST(Device, DigitTestsAndLowering)
{
    // Empty text fails even with the flag, whose effect below is to let a colon through.
    EXPECT_FALSE(CQN_Device::IsDigits("", true));
    EXPECT_TRUE(CQN_Device::IsDigits("9100", false));
    EXPECT_FALSE(CQN_Device::IsDigits("1:2", false));
    EXPECT_TRUE(CQN_Device::IsDigitsWide(CQN_WideString("1:2"), true));
    EXPECT_EQ(CQN_Device::ToLowerCopy(CQN_WideString("VID_0B4D&PID_ÄB")).ToUtf8(), "vid_0b4d&pid_Äb");
}

} // namespace

#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"

#include <cstdlib>
#include <filesystem>

namespace {

TEST(DevicePort, RemembersItsValuesUnderTheKindsSuffix)
{
    vd::platform::SettingsStore store(std::filesystem::path(std::getenv("TMPDIR")) / "remembered.conf");
    CQN_PrefsManager prefs(store);
    ASSERT_TRUE(prefs.Open(CQN_WideString("SOFTWARE\\Holmvik\\Vardeno"), PrefsRoot::CurrentUser,
                           PrefsAccess::ReadWrite));
    CQN_DevicePort port = Port(ConnectionKind::Tcp, 3, "10.0.0.9:9100", "Cutter");
    port.SaveAsLastUsed(prefs, CQN_WideString("Dorsk"));
    std::int32_t number = 0;
    CQN_WideString path;
    CQN_WideString name;
    // A key joins the brand, the field and the kind's suffix, which is usb for a network port.
    // Reading the raw keys pins the names, since a renamed key would no longer find values stored
    // earlier.
    EXPECT_TRUE(prefs.ReadDword(CQN_WideString("Dorsk_last_com_port_usb"), number));
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("Dorsk_last_bsd_path_usb"), path));
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("Dorsk_last_name_usb"), name));
    EXPECT_EQ(number, 3);
    EXPECT_EQ(path.ToUtf8(), "10.0.0.9:9100");
    EXPECT_EQ(name.ToUtf8(), "Cutter");
}

} // namespace

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

namespace {

std::string Written(const CQN_DevicePort& port)
{
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    options.header = false;
    writer.OpenMemory(options);
    port.WriteXml(writer);
    writer.Close();
    return std::string(writer.Text());
}

// The port passed in supplies the starting values, which lets a test see what the element
// overwrites and what it leaves.
CQN_DevicePort ReadBack(const std::string& xml, CQN_DevicePort port = {})
{
    CQN_XmlReader reader;
    EXPECT_TRUE(reader.LoadFromMemory(xml)) << xml;
    port.ReadXml(reader.GetRoot());
    return port;
}

TEST(DevicePortXml, WritesOneLineAndReadsBackEqual)
{
    const CQN_DevicePort tcp = Port(ConnectionKind::Tcp, 0, "192.168.1.20:9100");
    const std::string xml = Written(tcp);
    EXPECT_NE(xml.find("<devport t=\"tcp\" p=\"0\" path=\"192.168.1.20:9100\" n=\"\" />\n"),
              std::string::npos)
        << xml;
    const CQN_DevicePort back = ReadBack("<devport t=\"tcp\" p=\"0\" path=\"192.168.1.20:9100\" n=\"\" />");
    EXPECT_TRUE(back.IsSamePort(tcp));
    EXPECT_EQ(back.path.ToUtf8(), "192.168.1.20:9100");

    const CQN_DevicePort named = Port(ConnectionKind::Printer, 2, "", "A & <B>");
    const std::string escaped = Written(named);
    EXPECT_NE(escaped.find("n=\"A &amp; &lt;B&gt;\""), std::string::npos) << escaped;
    // Whatever precedes the element is cut off, so that the reader gets it as the root.
    const std::size_t start = escaped.find("<devport");
    const CQN_DevicePort again = ReadBack(escaped.substr(start));
    EXPECT_EQ(again.name.ToUtf8(), "A & <B>");
    EXPECT_EQ(again.number, 2);
    EXPECT_EQ(again.kind, ConnectionKind::Printer);
}

TEST(DevicePortXml, MissingOrUnknownAttributesKeepTheFields)
{
    // The Saga kind is written as usb, so reading it back turns the port into a USB one.
    const CQN_DevicePort saga = Port(ConnectionKind::SagaArmsServer, 4, "10.0.0.1:80");
    EXPECT_NE(Written(saga).find("t=\"usb\""), std::string::npos);
    EXPECT_EQ(ReadBack("<devport t=\"usb\" p=\"4\" />", saga).kind, ConnectionKind::Usb);

    const CQN_DevicePort before = Port(ConnectionKind::Serial, 7, "/dev/ttyUSB0", "Cutter");
    // Capital USB is not a known name and keeps the kind; absent attributes keep their fields.
    const CQN_DevicePort kept = ReadBack("<devport t=\"USB\" />", before);
    EXPECT_EQ(kept.kind, ConnectionKind::Serial);
    EXPECT_EQ(kept.number, 7);
    EXPECT_EQ(kept.path.ToUtf8(), "/dev/ttyUSB0");
    EXPECT_EQ(kept.name.ToUtf8(), "Cutter");
    // An empty attribute works differently per field: the number drops from 7 to 0, while the path
    // keeps its text and so cannot be cleared this way.
    EXPECT_EQ(ReadBack("<devport p=\"\" path=\"\" />", before).number, 0);
    EXPECT_EQ(ReadBack("<devport p=\"\" path=\"\" />", before).path.ToUtf8(), "/dev/ttyUSB0");
}

} // namespace
