// The system's device list, read from the udev database.
#include "platform/devices/SystemDevices.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <libudev.h>

namespace {

// libudev returns null for an absent attribute, and building a std::string from null is undefined;
// here absent becomes empty.
std::string Text(const char* value)
{
    return value != nullptr ? std::string(value) : std::string();
}

// Parses sysfs ids, which are hexadecimal without a 0x prefix: "0403" gives 1027. Null or text
// that is not a number gives 0.
unsigned Hex(const char* value)
{
    unsigned number = 0;
    if (value != nullptr)
        std::from_chars(value, value + std::strlen(value), number, 16);
    return number;
}

// For the bus and device numbers, which sysfs prints in base 10; read as hexadecimal, "10" would
// become 16.
unsigned Decimal(const char* value)
{
    unsigned number = 0;
    if (value != nullptr)
        std::from_chars(value, value + std::strlen(value), number);
    return number;
}

/// Fills the USB identity from the usb_device above the node, and the driver
/// and class from the interface in between.
void FillUsbIdentity(udev_device* dev, CQN_SystemDevice& device)
{
    // The parent search starts above `dev` and never returns `dev` itself, so a node that already
    // is the USB device has to be recognised first. Parents belong to the child device and must
    // not be released here.
    udev_device* usb = Text(udev_device_get_devtype(dev)) == "usb_device"
                           ? dev
                           : udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device");
    // Without a USB ancestor, as for a built-in UART, isUsb stays false and the ids stay 0.
    if (usb != nullptr) {
        device.isUsb = true;
        device.vendorId = static_cast<std::uint16_t>(Hex(udev_device_get_sysattr_value(usb, "idVendor")));
        device.productId = static_cast<std::uint16_t>(Hex(udev_device_get_sysattr_value(usb, "idProduct")));
        device.serial = Text(udev_device_get_sysattr_value(usb, "serial"));
        device.product = Text(udev_device_get_sysattr_value(usb, "product"));
        device.manufacturer = Text(udev_device_get_sysattr_value(usb, "manufacturer"));
        device.busNumber = static_cast<std::uint8_t>(Decimal(udev_device_get_sysattr_value(usb, "busnum")));
        device.deviceAddress =
            static_cast<std::uint8_t>(Decimal(udev_device_get_sysattr_value(usb, "devnum")));
    }
    // Looked up apart from the USB device because one device can have several interfaces, each
    // with its own driver and class. This overwrites any driver set earlier, even with empty text.
    if (udev_device* intf = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_interface")) {
        device.driver = Text(udev_device_get_driver(intf));
        device.interfaceClass =
            static_cast<std::uint8_t>(Hex(udev_device_get_sysattr_value(intf, "bInterfaceClass")));
    }
}

// Returns the first of the device's links that begins with `folder`, or empty text when there is
// none.
std::string StableLink(udev_device* dev, std::string_view folder)
{
    for (udev_list_entry* link = udev_device_get_devlinks_list_entry(dev); link != nullptr;
         link = udev_list_entry_get_next(link)) {
        const std::string name = Text(udev_list_entry_get_name(link));
        // rfind with position 0 tests only the start of the text, which makes it a prefix check.
        if (name.rfind(folder, 0) == 0)
            return name;
    }
    return {};
}

/// Serial lines that stand for real hardware or a Bluetooth link. The
/// placeholder UARTs that the 8250 driver registers for absent ports are left
/// out.
bool IsSerialLine(udev_device* dev, const std::string& sysName)
{
    // Accepted before the parent test, so a Bluetooth line counts even when it has no parent
    // device.
    if (sysName.rfind("rfcomm", 0) == 0)
        return true;
    udev_device* parent = udev_device_get_parent(dev);
    // A tty without a parent has no hardware behind it, as with virtual consoles.
    if (parent == nullptr)
        return false;
    const std::string parentDriver = Text(udev_device_get_driver(parent));
    // A parent without a driver gives empty text and is therefore accepted.
    return parentDriver != "serial8250";
}

// Holds no state between calls: each Enumerate opens its own udev context and hands back plain
// copies, so the records outlive every libudev object.
class UdevEnumerator final : public CQN_DeviceEnumerator
{
public:
    std::vector<CQN_SystemDevice> Enumerate() override
    {
        std::vector<CQN_SystemDevice> devices;
        udev* context = udev_new();
        if (context == nullptr)
            return devices;
        // Reading a device from the database is slow next to the search,
        // and a system has dozens of virtual consoles: only the tty lines
        // that serial port numbers can name are read.
        AddSubsystem(context, "tty", devices, SerialNodeNamePatterns());
        // Passing no name patterns takes the whole subsystem; Add then drops the entries that do
        // not fit.
        AddSubsystem(context, "usbmisc", devices);
        AddSubsystem(context, "printer", devices);
        AddSubsystem(context, "usb", devices);
        AddSubsystem(context, "video4linux", devices);
        udev_unref(context);
        // Classes follow the declaration order of DeviceClass, so reordering that enum reorders
        // the list. Nodes compare as text, which puts ttyUSB10 before ttyUSB2.
        std::stable_sort(devices.begin(), devices.end(),
                         [](const CQN_SystemDevice& a, const CQN_SystemDevice& b) {
                             if (a.deviceClass != b.deviceClass)
                                 return a.deviceClass < b.deviceClass;
                             return a.node < b.node;
                         });
        return devices;
    }

private:
    /// The devices of a subsystem; with name patterns, only those whose
    /// name matches one of them.
    static void AddSubsystem(udev* context, const char* subsystem, std::vector<CQN_SystemDevice>& devices,
                             const std::vector<std::string>& names = {})
    {
        udev_enumerate* search = udev_enumerate_new(context);
        if (search == nullptr)
            return;
        udev_enumerate_add_match_subsystem(search, subsystem);
        // Several name matches widen each other, so a device needs to fit just one, but it must
        // still belong to the subsystem. All matches have to be added before the scan.
        for (const std::string& name : names)
            udev_enumerate_add_match_sysname(search, name.c_str());
        udev_enumerate_scan_devices(search);
        for (udev_list_entry* entry = udev_enumerate_get_list_entry(search); entry != nullptr;
             entry = udev_list_entry_get_next(entry)) {
            udev_device* dev = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            // A device can be unplugged between the scan and this read; it is then skipped and the
            // rest of the list still comes through.
            if (dev == nullptr)
                continue;
            // Add copies what it needs into strings, so the device can be released straight after.
            Add(dev, subsystem, devices);
            udev_device_unref(dev);
        }
        udev_enumerate_unref(search);
    }

    // Filters by subsystem, fills in the class and then adds the USB identity. A return before the
    // end leaves the device out of the list.
    static void Add(udev_device* dev, std::string_view subsystem, std::vector<CQN_SystemDevice>& devices)
    {
        CQN_SystemDevice device;
        const std::string sysName = Text(udev_device_get_sysname(dev));
        device.node = Text(udev_device_get_devnode(dev));
        if (subsystem == "tty") {
            if (device.node.empty() || !IsSerialLine(dev, sysName))
                return;
            device.deviceClass = DeviceClass::Serial;
            device.stableNode = StableLink(dev, "/dev/serial/by-id/");
            // Set by name, because such a line may have no USB interface to take a driver from.
            if (sysName.rfind("rfcomm", 0) == 0)
                device.driver = "rfcomm";
        } else if (subsystem == "usbmisc") {
            // The usbmisc subsystem also holds nodes that are not printers; only the lp names are
            // printer nodes.
            if (sysName.rfind("lp", 0) != 0 || device.node.empty())
                return;
            device.deviceClass = DeviceClass::UsbPrinter;
        } else if (subsystem == "printer") {
            if (device.node.empty())
                return;
            device.deviceClass = DeviceClass::Parallel;
        } else if (subsystem == "usb") {
            // The usb subsystem lists interfaces next to whole devices. Taking only whole devices
            // avoids one entry per interface.
            if (Text(udev_device_get_devtype(dev)) != "usb_device")
                return;
            device.deviceClass = DeviceClass::UsbDevice;
            device.node.clear();
        } else if (subsystem == "video4linux") {
            // Other video4linux nodes, such as v4l-subdev ones, are not capture nodes and are left
            // out by name.
            if (device.node.empty() || sysName.rfind("video", 0) != 0)
                return;
            device.deviceClass = DeviceClass::Video;
            // The name the video driver gives this node; it takes precedence over the USB product
            // name below.
            device.product = Text(udev_device_get_sysattr_value(dev, "name"));
        } else {
            return;
        }
        // FillUsbIdentity overwrites both fields when it finds USB parents, so the values chosen
        // above are saved first.
        const std::string driverBefore = device.driver;
        const std::string productBefore = device.product;
        FillUsbIdentity(dev, device);
        // Brings back "rfcomm" when no USB interface supplied a driver.
        if (device.driver.empty())
            device.driver = driverBefore;
        if (device.deviceClass == DeviceClass::Video && !productBefore.empty())
            device.product = productBefore;
        if (device.deviceClass == DeviceClass::UsbDevice) {
            device.driver.clear();
            device.node = Text(udev_device_get_devnode(dev)); // /dev/bus/usb/BBB/DDD
        }
        devices.push_back(std::move(device));
    }
};

} // namespace

CQN_DeviceEnumerator& SystemDeviceEnumerator()
{
    // Built on the first call, which C++ makes safe between threads, and shared by all callers
    // until the program ends.
    static UdevEnumerator enumerator;
    return enumerator;
}
