// The system information report, read from Linux sources.
#include "app/SystemReport.h"

#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "document/Document.h"
#include "foundation/system/SystemInfo.h"
#include "options/AppOptions.h"
#include "platform/devices/Spooler.h"
#include "transports/Bridges.h"

#include <fmt/format.h>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Joins the source root and a system path given without its leading slash. An empty root counts as
// "/", and a missing slash is added, so "/tmp/t" and "proc/meminfo" give "/tmp/t/proc/meminfo".
// Queries that open no file, such as uname, sysconf and statvfs, ask the running system whatever
// the root is.
std::string Path(const CQN_SysInfoSources& s, const std::string& systemPath)
{
    std::string root = s.root.empty() ? "/" : s.root;
    if (root.back() != '/')
        root += '/';
    return root + systemPath;
}

/// The first line of a small text file, trimmed; empty when it cannot be read.
std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    // On a file that did not open, getline fails and leaves the line empty, so a missing file and
    // a blank first line look the same to callers.
    std::getline(in, line);
    // Trimming works on the end alone; leading blanks stay. The cast matters because isspace is
    // undefined for negative char values.
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

/// The value of "key: value" (or "key=value") lines of a file, by key.
std::map<std::string, std::string> ReadPairs(const std::string& path, char separator)
{
    std::map<std::string, std::string> pairs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The split is at the first separator, so further ones stay in the value. Lines without a
        // separator, such as the blank lines between processors in cpuinfo, are passed over.
        const std::size_t at = line.find(separator);
        if (at == std::string::npos)
            continue;
        std::string key = line.substr(0, at), value = line.substr(at + 1);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
            key.pop_back();
        // For a value of nothing but blanks and quotes the search gives npos, and erase(0, npos)
        // empties the string. "cpu MHz\t\t: 2400.000" ends up as key "cpu MHz" and value
        // "2400.000".
        value.erase(0, value.find_first_not_of(" \t\""));
        while (!value.empty() && (std::isspace(static_cast<unsigned char>(value.back())) || value.back() == '"'))
            value.pop_back();
        // The first value of a key wins. cpuinfo repeats its keys for each processor, so lookups
        // there describe the first one listed.
        if (!pairs.contains(key))
            pairs[key] = value;
    }
    return pairs;
}

// Reads the leading number of a meminfo value: for "16315412 kB", from_chars stops at the blank
// and gives 16315412. A missing key or a value without a number gives 0, which callers cannot tell
// from a real zero.
long long KiloBytes(const std::map<std::string, std::string>& info, const std::string& key)
{
    const auto found = info.find(key);
    long long value = 0;
    if (found != info.end())
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    return value;
}

/// The entries of a folder in name order; none when it cannot be listed.
std::vector<fs::path> Entries(const std::string& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // The error_code forms keep a missing or vanishing folder from throwing. An error midway ends
    // the loop and keeps the entries gathered until then.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Directory order is unspecified, so sorting makes the report repeatable. The order is by
    // text, not number: "ttyS10" comes before "ttyS2".
    std::sort(entries.begin(), entries.end());
    return entries;
}

/// The trailing digits of a name ("ttyUSB10" gives 10), -1 without.
int TrailingNumber(const std::string& name)
{
    std::size_t at = name.size();
    while (at > 0 && std::isdigit(static_cast<unsigned char>(name[at - 1])))
        --at;
    if (at == name.size())
        return -1;
    // When the digits do not fit an int, from_chars leaves its target untouched, so the -1 set
    // here is the answer for that case too.
    int value = -1;
    std::from_chars(name.data() + at, name.data() + name.size(), value);
    return value;
}

/// USB devices as sysfs lists them: every entry with a vendor id.
struct UsbDevice
{
    // The fields hold the text of the sysfs files as read; a file that is missing leaves its field
    // empty. `path` is the entry's folder name, not a full path.
    std::string path, vendor, product, name, serial, bus, address;
};

// Takes a snapshot of the devices. The vendor id is read first because it decides whether the
// entry is a device at all; the other attributes may be absent without dropping it.
std::vector<UsbDevice> UsbDevices(const CQN_SysInfoSources& s)
{
    std::vector<UsbDevice> devices;
    for (const fs::path& entry : Entries(Path(s, "sys/bus/usb/devices"))) {
        UsbDevice d;
        d.vendor = ReadLine((entry / "idVendor").string());
        if (d.vendor.empty())
            continue; // interfaces and hubs' ports have none
        d.path = entry.filename().string();
        d.product = ReadLine((entry / "idProduct").string());
        d.name = ReadLine((entry / "product").string());
        d.serial = ReadLine((entry / "serial").string());
        d.bus = ReadLine((entry / "busnum").string());
        d.address = ReadLine((entry / "devnum").string());
        devices.push_back(d);
    }
    return devices;
}

} // namespace

// Appends to `out` like the other section writers. Each value has a fallback, so a failed query
// yields a zero or a missing line and the sections after it are still written.
void WriteSysInfoSystem(std::string& out, const CQN_SysInfoSources& s)
{
    out += "\n[SYSTEM]\n";
    CQN_WideString version;
    GetSystemVersionName(version);
    // The version text breaks its parts with line feeds; the report keeps it on one line.
    std::string versionLine = version.ToUtf8String();
    // The line feeds are removed, not replaced by blanks, so the parts join directly.
    std::erase(versionLine, '\n');
    out += fmt::format("System: {}; {};{}\n", versionLine, GetOsMajorVersion(), GetOsMinorVersion());
    struct utsname system {};
    std::string machine;
    if (uname(&system) == 0)
        machine = system.machine;
    out += "VESK_64\n";
    // When cpuinfo has no "cpu MHz" key the HW line is left out. The value is divided by 1000:
    // 2400.000 prints as 2.400000.
    const auto cpu = ReadPairs(Path(s, "proc/cpuinfo"), ':');
    if (const auto mhz = cpu.find("cpu MHz"); mhz != cpu.end())
        out += fmt::format("HW: {:f} Ghz\n", std::atof(mhz->second.c_str()) / 1000.0);
    // The processor architecture as the numbers support knows them: 9 for
    // 64-bit x86, 12 for 64-bit ARM, 0 for 32-bit x86.
    const int architecture = machine == "x86_64" ? 9 : machine == "aarch64" ? 12 : 0;
    out += fmt::format("CPU: {}\n", architecture);
    // sysconf answers -1 on failure; the lower bound of 1 keeps that out of the report. Its type
    // is long to match what sysconf returns.
    out += fmt::format("Processors: {}\n", std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));

    out += "\n[MEMORY]\n";
    // The meminfo figures are in kilobytes, hence the division by 1024 for each MB line. Fractions
    // are cut off: 2047 kB prints as 1 MB.
    const auto memory = ReadPairs(Path(s, "proc/meminfo"), ':');
    const long long total = KiloBytes(memory, "MemTotal"), avail = KiloBytes(memory, "MemAvailable");
    // "Virtual" is reported from the kernel's commit accounting and "Page" from the swap space.
    const long long commit = KiloBytes(memory, "CommitLimit"), committed = KiloBytes(memory, "Committed_AS");
    const long long swap = KiloBytes(memory, "SwapTotal"), swapFree = KiloBytes(memory, "SwapFree");
    out += fmt::format("Physical Total: {} MB\n", total / 1024);
    out += fmt::format("Physical Avail: {} MB\n", avail / 1024);
    out += fmt::format("Virtual Total: {} MB\n", commit / 1024);
    // With overcommit the kernel may promise more memory than the limit, so the difference is held
    // at 0 instead of going negative.
    out += fmt::format("Virtual Avail: {} MB\n", std::max(0LL, commit - committed) / 1024);
    out += fmt::format("Page Total: {} MB\n", swap / 1024);
    out += fmt::format("Page Avail: {} MB\n", swapFree / 1024);
    // Load is the percentage of memory not available: 16000000 kB in total with 4000000 available
    // gives 100 - 25 = 75. A total of 0, as when meminfo cannot be read, would divide by zero and
    // is reported as 0.
    out += fmt::format("Load: {}\n", total > 0 ? static_cast<int>(100 - avail * 100 / total) : 0);
    out += fmt::format("Temp: {}\n", s.tempFolder);

    out += "\n[HOST]\n";
    // Every line that is no comment comes out whole, however long it is.
    if (std::ifstream hosts(Path(s, "etc/hosts")); hosts) {
        std::string line;
        // Blank lines are copied as well. The test for empty must stay first, since front() on an
        // empty string is undefined.
        while (std::getline(hosts, line))
            if (line.empty() || line.front() != '#')
                out += line + "\n";
    }

    out += "\n[SCREEN]\n";
    out += fmt::format("Screen Count: {}, ({}, {})\n", s.screenCount, s.desktopWidth, s.desktopHeight);
    out += fmt::format("Screen: ({}, {}), ({}, {})\n", s.workLeft, s.workTop, s.workRight, s.workBottom);
    // A colour depth of 0 is the default of the sources and means that the caller gave no device
    // data.
    if (s.bitsPerPixel > 0)
        out += fmt::format("Screen Device: {}, ({}, {})\n", s.bitsPerPixel, s.dpiX, s.dpiY);

    // The mounted file systems stand for the drives, each with its mount
    // point and its device.
    out += "\n[DRIVE]\n";
    struct Volume
    {
        std::string device, mount;
    };
    std::vector<Volume> volumes;
    if (std::ifstream mounts(Path(s, "proc/mounts")); mounts) {
        std::string device, mount, type;
        std::string rest;
        // getline swallows the options and numbers after the type, so the next round starts at a
        // new line. Devices that do not begin with a slash, such as "proc" or "tmpfs", are kept
        // out.
        while (mounts >> device >> mount >> type && std::getline(mounts, rest))
            if (device.front() == '/')
                volumes.push_back({device, mount});
    }
    out += fmt::format("Total volumes: {}\n", volumes.size());
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        struct statvfs stat {};
        double free = 0, size = 0;
        // A mount that cannot be queried stays in the list with both sizes 0, so the numbering
        // matches the total above.
        if (statvfs(volumes[i].mount.c_str(), &stat) == 0) {
            constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
            // f_bavail counts the blocks open to ordinary users, leaving out those reserved for
            // root. Block counts are in units of f_frsize: 26214400 blocks of 4096 bytes are 100
            // GiB.
            free = static_cast<double>(stat.f_bavail) * stat.f_frsize / kGiB;
            size = static_cast<double>(stat.f_blocks) * stat.f_frsize / kGiB;
        }
        out += fmt::format("{}: {}; ({:f}, {:f}), {}\n", i, volumes[i].mount, free, size, volumes[i].device);
    }
}

// Reads the options and the current cutter from the program itself, so it needs no sources. The
// document may be null: units then read as inches and the mat line is left out.
void WriteSysInfoPrefs(const CQN_VeskDocument* document, std::string& out)
{
    const CQN_VeskAppOptions& o = GetAppOptions();
    out += "\n[PREFS]\n";
    const DocumentUnit unit = document != nullptr ? document->units : DocumentUnit::Inch;
    out += unit == DocumentUnit::Millimetre ? "units: mm\n" : unit == DocumentUnit::Centimetre ? "units: cm\n" : "units: in\n";
    // Turns the stored edges into position and size: left 100 and right 900 print a width of 800.
    const auto rect = [&](const char* name, const CQN_WindowRect& r) {
        out += fmt::format("{}: {},{}, {}x{}\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    rect("work", o.lstwnd_work);
    rect("lib", o.lstwnd_shape);
    out += fmt::format("outline: {}\n", o.outlines_only ? 1 : 0);
    out += fmt::format("work alpha: {}\n", o.workspace_alpha_fill);
    out += fmt::format("ratio: {}\n", o.keep_proportions_by_default ? 1 : 0);
    out += fmt::format("ratio transform: {}\n", o.keep_proportions_free_transform ? 1 : 0);
    out += o.cutcolor_j == CutJobMode::Single ? "cut color: single\n" : "cut color: sep\n";
    out += o.cutcolor_c == CutColorSource::Fill ? "cut color: fill\n" : "cut color: stroke\n";
    out += fmt::format("material preset: {}\n", o.cutmpreset ? 1 : 0);
    out += o.cutmpreset_j == CutJobMode::Single ? "cut material: single\n" : "cut material: sep\n";
    out += fmt::format("tiles: {}\n", o.cuttiles ? 1 : 0);

    out += "\n[DATA]\n";
    // Without a current cutter the section ends here, so the mat line is skipped even when a
    // document is open.
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (cutter == nullptr) {
        out += "CUTTER: NA\n";
        return;
    }
    out += fmt::format("CUTTER: {}, {}\n", cutter->GetCompanyName().ToUtf8(), cutter->GetModelName().ToUtf8());
    if (CQN_VeskCutterSettings* model = cutter->GetCurrentSettings()) {
        // Indexed by the number of the connection kind, so the order must follow ConnKind. The
        // null entry at 9 keeps "SAGA ARMS Server" at 10 and marks a number that has no name to
        // print.
        static constexpr const char* kKinds[] = {"USB", "Serial", "BT", "Parallel", "Printer", "Local", "AirPrint",
                                                 "TCPIP", "BTLE", nullptr, "SAGA ARMS Server"};
        const int kind = model->last_kind;
        // The range is checked before the table is read, because last_kind is a plain number. A
        // kind outside the table or without a name drops the port line, while the lines below
        // still appear.
        if (kind >= 0 && kind < static_cast<int>(std::size(kKinds)) && kKinds[kind] != nullptr) {
            const CQN_DevicePort port = model->PortFor(static_cast<ConnKind>(kind));
            out += fmt::format("{}: {}; {}; {}\n", kKinds[kind], port.number, port.name.ToUtf8(), port.path.ToUtf8());
        }
        out += fmt::format("Baud: {}\n", model->comm.baud);
        // Other cut modes write no line.
        switch (model->cutmode) {
        case 0: out += "Cut: wysiwyg\n"; break;
        case 1: out += "Cut: origin\n"; break;
        case 2: out += "Cut: center\n"; break;
        default: break;
        }
        out += fmt::format("Cut Selction: {} Mirror: {}, {}\n", model->cut_sel ? 1 : 0, model->cut_mh ? 1 : 0,
                           model->cut_mv ? 1 : 0);
    }
    // The stored mat sizes are divided by 1000, so 12000 prints as 12.000000; mat_hu comes first.
    if (document != nullptr)
        out += fmt::format("MAT: {:f} x {:f}, {}\n", document->mat_hu / 1000.0, document->mat_wu / 1000.0,
                           document->orientation == MatOrientation::Vertical ? "V" : "H");
}

void WriteSysInfoFtdi(std::string& out, const CQN_SysInfoSources& s)
{
    // The converter the report lists: vendor in the high 16 bits, product in the low.
    constexpr std::uint32_t kFtdiVendor = 0x0403, kFtdiSerialProduct = 0x6001;
    // The shift binds tighter than the bitwise or, giving 0x04036001, the form in which the
    // library reports a device's id.
    constexpr std::uint32_t kFtdiSerialConverter = kFtdiVendor << 16 | kFtdiSerialProduct;
    out += "\n[FTDI]\n";
    // A missing loader and a library that does not load end in the same message.
    const CQN_FtdiLibrary* ftdi = s.ftdiLibrary != nullptr ? s.ftdiLibrary->Load() : nullptr;
    if (ftdi == nullptr) {
        out += "FTDI Dll not found\n";
        return;
    }
    // The version functions and the port number function may be null, and their results stay 0
    // then. The functions for listing, opening and closing are called without such a test, so a
    // library that Load() hands out must have them.
    std::uint32_t version = 0;
    if (ftdi->getLibraryVersion != nullptr)
        (void)ftdi->getLibraryVersion(&version);
    // The same number in hexadecimal and in decimal: 0x30214 prints as "30214, 197140".
    out += fmt::format("Lib Version: {:x}, {}\n", version, static_cast<std::int32_t>(version));
    std::uint32_t count = 0;
    // This call builds the library's device list and must come before the list is fetched. On
    // failure the section ends without the "Devices Found" line.
    if (const std::uint32_t status = ftdi->createDeviceInfoList(&count); status != 0) {
        out += fmt::format("Unable to get device: {}\n", static_cast<std::int32_t>(status));
        return;
    }
    // The library fills the list with every device it counted, whatever
    // size the list is told: the list must hold them all. A few hundred
    // devices at most are plausible on one computer; a larger count is not
    // read at all.
    constexpr std::uint32_t kMostDevices = 1024;
    if (count > kMostDevices)
        count = 0;
    std::vector<CQN_FtdiLibrary::DeviceInfo> nodes(count);
    if (count > 0 && ftdi->getDeviceInfoList(nodes.data(), &count) != 0)
        count = 0;
    // The library writes the count again while filling the list; the smaller of the two numbers
    // keeps the loop inside `nodes`.
    count = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(nodes.size()));
    // The text fields have a fixed size, so the length is bounded by the field in case no
    // terminating zero is found.
    const auto text = [](const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); };
    int found = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const CQN_FtdiLibrary::DeviceInfo& node = nodes[i];
        // Other FTDI products are skipped, but `i` remains the index in the library's list, which
        // open() needs. With one match at index 2 the report says "Device: 2" and "Devices Found:
        // 1".
        if (node.id != kFtdiSerialConverter)
            continue;
        ++found;
        out += fmt::format("Device: {}\n", i);
        out += fmt::format("\tDescription: {}\n", text(node.description, sizeof node.description));
        out += fmt::format("\tSerial: {}\n", text(node.serialNumber, sizeof node.serialNumber));
        out += fmt::format("\tFlags: {}\n", static_cast<std::int32_t>(node.flags));
        out += fmt::format("\tType: {}\n", static_cast<std::int32_t>(node.type));
        out += fmt::format("\tID: {:x}\n", node.id);
        out += fmt::format("\tLocID: {}\n", static_cast<std::int32_t>(node.location));
        void* handle = nullptr;
        // The device was counted before this point, so one that cannot be opened, perhaps because
        // another program holds it, still shows in the total. No handle was obtained, so the loop
        // moves on without closing.
        if (const std::uint32_t status = ftdi->open(static_cast<int>(i), &handle); status != 0) {
            out += fmt::format("Cannot open device: {}\n", static_cast<std::int32_t>(status));
            continue;
        }
        std::uint32_t driver = 0;
        if (ftdi->getDriverVersion != nullptr)
            (void)ftdi->getDriverVersion(handle, &driver);
        out += fmt::format("\tDriver Version: {:x}, {}\n", driver, static_cast<std::int32_t>(driver));
        std::int32_t port = 0;
        if (ftdi->getComPortNumber != nullptr)
            (void)ftdi->getComPortNumber(handle, &port);
        out += fmt::format("\tCom Port: {}\n", port);
        (void)ftdi->close(handle);
    }
    out += fmt::format("Devices Found: {}\n", found);
}

// Finds the ports through sysfs without opening them, so a port in use is listed and not
// disturbed.
void WriteSysInfoCom(std::string& out, const CQN_SysInfoSources& s)
{
    out += "\n[COM]\n";
    const std::vector<fs::path> ttys = Entries(Path(s, "sys/class/tty"));
    // Entries() gives an empty list for an unreadable folder too, so this message covers both
    // cases.
    if (ttys.empty()) {
        out += "no ports\n";
        return;
    }
    for (const fs::path& tty : ttys) {
        const std::string name = tty.filename().string();
        // Serial lines: on-board, USB converters and modems.
        if (name.rfind("ttyS", 0) != 0 && name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0)
            continue;
        std::error_code error;
        if (!fs::exists(tty / "device", error))
            continue; // a line the kernel lists without hardware behind it
        // The number is taken from the name and need not be unique: ttyS0 and ttyUSB0 are both
        // "Port 0", and the device path tells them apart.
        const int number = TrailingNumber(name);
        out += fmt::format("Port {}: /dev/{}\n", number, name);
        // Resolves the "device" link to its real place in the sysfs tree, which shows the bus and
        // the connector the port hangs on.
        const fs::path device = fs::canonical(tty / "device", error);
        out += error ? fmt::format("Device id: {}: unknown\n", number)
                     : fmt::format("Device id: {}: {}\n", number, device.string());
        // "driver" is a link to the driver's folder, and the last part of its target is the
        // driver's name. The call resets `error` on success, so a failure of the step before does
        // not carry over.
        const std::string driver = fs::read_symlink(tty / "device" / "driver", error).filename().string();
        out += error || driver.empty() ? fmt::format("Device {}: unamed\n", number)
                                       : fmt::format("Device {}: {}\n", number, driver);
    }
}

// Lists the print queues first and the kernel's USB printer devices after the dashed line. Without
// a spooler the first part is empty.
void WriteSysInfoUsbPrint(std::string& out, const CQN_SysInfoSources& s)
{
    out += "\n[USBPRINT]\n";
    if (s.queues != nullptr)
        for (const std::string& queue : s.queues->ListPrinters())
            out += fmt::format("{} ; {}\n", queue, "?");
    out += "----------------------\n";
    const std::vector<fs::path> printers = Entries(Path(s, "sys/class/usbmisc"));
    // Set by the "lp" devices alone, so "no ports" can follow a list of print queues.
    bool any = false;
    for (const fs::path& entry : printers) {
        const std::string name = entry.filename().string();
        if (name.rfind("lp", 0) != 0)
            continue;
        any = true;
        out += fmt::format("/dev/usb/{}\n", name);
        std::error_code error;
        const std::string driver = fs::read_symlink(entry / "device" / "driver", error).filename().string();
        if (!error && !driver.empty())
            out += fmt::format("\tdriver: {}\n", driver);
    }
    if (!any)
        out += "no ports\n";
}

void WriteSysInfoUsb(std::string& out, const CQN_SysInfoSources& s)
{
    out += "\n[USB]\n";
    const std::vector<UsbDevice> devices = UsbDevices(s);
    if (devices.empty())
        out += "no ports\n";
    // Prints one block for each device in the name order of its sysfs entry, for example "1-2" and
    // its ids.
    for (const UsbDevice& d : devices) {
        out += fmt::format("{}\n", d.path);
        out += fmt::format("\tid: {}:{} {}\n", d.vendor, d.product, d.name);
        // Bus and address are text, so the format pads them with zeros on the left to three
        // places: "1" and "12" give /dev/bus/usb/001/012, the names usbfs uses.
        if (!d.bus.empty())
            out += fmt::format("Found a device on port '/dev/bus/usb/{:0>3}/{:0>3}'\n", d.bus, d.address);
    }
}

std::string FormatGuidText(const CQN_Guid& guid)
{
    std::string text = fmt::format("{:08X}-{:04X}-{:04X}-", guid.data1, guid.data2, guid.data3);
    // The dash after index 1 splits the eight bytes into groups of two and six, the usual layout
    // of a GUID.
    for (std::size_t i = 0; i < 8; ++i) {
        text += fmt::format("{:02X}", guid.data4[i]);
        if (i == 1)
            text += '-';
    }
    return text;
}

// Puts the class into the first field and keeps the rest of the base UUID: 0x240404 formats as
// 00240404-0000-1000-8000-00805F9B34FB.
CQN_Guid BluetoothClassGuid(std::uint32_t deviceClass)
{
    // 00000000-0000-1000-8000-00805F9B34FB
    return {deviceClass, 0x0000, 0x1000, {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB}};
}

void WriteSysInfoBluetooth(std::string& out, const CQN_SysInfoSources& s)
{
    out += "\n[BLUETOOTH]\n";
    for (const CQN_BluetoothPeer& peer : s.bluetoothPeers) {
        // A copy is changed, so the caller's list of peers keeps its spelling. The name is raised
        // byte by byte, with the cast that toupper needs for bytes above 127.
        std::string name = peer.name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += fmt::format("{} ({})\n", name, FormatGuidText(BluetoothClassGuid(peer.deviceClass)));
    }
}

std::string BuildSystemReport(const std::string& programFolder, const std::string& desktopFolder,
                              const std::string& documentsFolder, const CQN_VeskDocument* document,
                              const CQN_SysInfoSources& sources)
{
    std::string out;
    out += fmt::format("VESK: {};{}\n", 6, 23);
    out += fmt::format("[App]: {}\n", programFolder);
    out += fmt::format("[Desktop] {}\n", desktopFolder);
    // An empty documents folder is replaced by the temporary folder, so the line does not stay
    // blank.
    out += fmt::format("[Documents] {}\n", documentsFolder.empty() ? sources.tempFolder : documentsFolder);
    // The order of the calls is the order of the sections. Each writer begins with a line feed and
    // its bracketed name, which leaves a blank line between sections.
    WriteSysInfoSystem(out, sources);
    WriteSysInfoPrefs(document, out);
    WriteSysInfoFtdi(out, sources);
    WriteSysInfoCom(out, sources);
    WriteSysInfoUsbPrint(out, sources);
    WriteSysInfoUsb(out, sources);
    WriteSysInfoBluetooth(out, sources);
    // The closing mark has no line feed after it; its presence shows that the report is complete.
    out += "\n[END]";
    return out;
}
