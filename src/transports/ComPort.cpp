/*
 * Finds serial lines among the system's devices and drives the serial and parallel transports over
 * a CQN_SerialLine. Both searches walk the sorted list from EnumerateComPorts, so of several
 * matching lines the lowest port number wins. The serial transport's Find stores the result in
 * port_, and Open derives the node from port_, path first and number second. Write and Read then
 * use the line that Open left ready, passing the clock and cancel token held by the base class. An
 * open error becomes false plus log lines, and Open closes the line again if its settings are
 * refused.
 */
#include "transports/ComPort.h"

#include "transports/TransportLog.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace {

/// What a description another system gives a driver's ports stands for here.
struct DriverDescription
{
    // Must be lower case, because it is compared byte for byte with the caller's lowered text.
    std::string_view description;
    std::string_view driver;
};

// An entry applies only when the whole search text equals it. "usb serial port" selects by driver,
// while "usb serial" is not in the table and is searched for in the descriptions.
constexpr std::array<DriverDescription, 4> kDriverDescriptions{{
    {"usb serial port", "ftdi_sio"},
    {"cp210x usb to uart", "cp210x"},
    {"serial over bluetooth", "rfcomm"},
    {"bluetooth", "rfcomm"},
}};

std::string Lower(std::string_view text)
{
    return CQN_Device::ToLowerCopy(text);
}

} // namespace

bool ComPortDescriptionMatches(const CQN_SystemDevice& device, std::string_view lowerText)
{
    // For a listed text the driver alone decides and the device's description is not looked at:
    // "cp210x usb to uart" accepts a line with driver cp210x whatever it calls itself.
    for (const DriverDescription& entry : kDriverDescriptions) {
        if (lowerText == entry.description)
            return device.driver == entry.driver;
    }
    // Only the description is lowered here, so a capital letter in the search text would never
    // match.
    return Lower(device.Description()).find(lowerText) != std::string::npos;
}

std::vector<CQN_ComPortEntry> EnumerateComPorts(const CQN_DeviceAccess& access)
{
    std::vector<CQN_ComPortEntry> ports;
    for (CQN_SystemDevice& device : access.Enumerate()) {
        if (device.deviceClass != DeviceClass::Serial)
            continue;
        // The number is read before the device is moved into the entry below. Devices for which it
        // is below 1 are left out, so users of the list can subtract 1 from it.
        const int number = SerialPortNumber(device.node);
        if (number >= 1)
            ports.push_back({number, std::move(device)});
    }
    // The stable sort keeps lines of equal number in the order of the enumeration, which settles
    // which of them a search returns first.
    std::stable_sort(ports.begin(), ports.end(), [](const CQN_ComPortEntry& a, const CQN_ComPortEntry& b) {
        return a.number < b.number;
    });
    return ports;
}

std::optional<CQN_ComPortEntry> FindComPortById(const CQN_DeviceAccess& access, std::uint32_t vendorId,
                                                std::int32_t productId, bool ampersandOnly)
{
    // The longest text fits: 4 characters, up to 8 hex digits for the vendor, 5 characters, 4
    // digits and the final zero make 22.
    char amp[32];
    char plus[32];
    // Ids 0x0403 and 0x6001 give "vid_0403&pid_6001". %04x sets only a minimum width, so the mask
    // is what holds the product to four digits.
    std::snprintf(amp, sizeof amp, "vid_%04x&pid_%04x", vendorId, static_cast<unsigned>(productId) & 0xFFFFu);
    std::snprintf(plus, sizeof plus, "vid_%04x+pid_%04x", vendorId,
                  static_cast<unsigned>(productId) & 0xFFFFu);
    for (CQN_ComPortEntry& entry : EnumerateComPorts(access)) {
        // Lowered because %04x prints the hex letters a to f in lower case.
        const std::string id = Lower(entry.device.IdText());
        if (id.find(amp) != std::string::npos || (!ampersandOnly && id.find(plus) != std::string::npos))
            return std::move(entry);
    }
    return std::nullopt;
}

std::optional<CQN_ComPortEntry> FindComPortByDescription(const CQN_DeviceAccess& access,
                                                         std::string_view lowerText)
{
    // Each entry is a reference into a temporary list, so the match is moved out before that list
    // is destroyed.
    for (CQN_ComPortEntry& entry : EnumerateComPorts(access)) {
        if (ComPortDescriptionMatches(entry.device, lowerText))
            return std::move(entry);
    }
    return std::nullopt;
}

bool FillComPortDescriptions(const CQN_DeviceAccess& access, CQN_DevicePortList& list)
{
    for (const CQN_ComPortEntry& entry : EnumerateComPorts(access)) {
        // The port number serves as the index: port 3 names list[2] and is skipped when the list
        // holds two entries. If two lines share a number, the later one's description stays.
        if (entry.number < 100 && static_cast<std::size_t>(entry.number) <= list.Count())
            list[static_cast<std::size_t>(entry.number) - 1].name =
                CQN_WideString(entry.device.Description());
    }
    return true;
}

std::string SerialNodeOfPort(const CQN_DevicePort& port)
{
    // The path goes first so that a saved port reaches its device even if the port number has
    // changed.
    if (!port.path.IsEmpty())
        return port.path.ToUtf8();
    return SerialNodeOfNumber(port.number);
}

void FillPortFromLine(CQN_DevicePort& port, const CQN_ComPortEntry& entry, const std::string& name)
{
    port.number = entry.number;
    // The stable node is preferred because SerialNodeOfPort opens this path later, possibly after
    // the device was replugged. The port's kind, USB serial and instance id are left as they were.
    port.path = CQN_WideString(entry.device.stableNode.empty() ? entry.device.node : entry.device.stableNode);
    port.name = CQN_WideString(name);
}

void LogOpenFailure(const CQN_Device& device, const std::string& node, int error)
{
    TransportLog(device.GetLog(), "Opening: " + node);
    LogOpenError(device, node, error);
}

void LogOpenError(const CQN_Device& device, const std::string& node, int error)
{
    TransportLog(device.GetLog(), "Opening failed; " + std::to_string(error));
    // Other errors, such as EIO, leave only the number in the log.
    if (error == EACCES || error == EPERM)
        TransportLog(device.GetLog(), "No permission to open " + node + "; the udev rules grant it");
    else if (error == ENOENT || error == ENODEV || error == ENXIO)
        TransportLog(device.GetLog(), "Not found: " + node);
    else if (error == EBUSY)
        TransportLog(device.GetLog(), "In use by another program: " + node);
}

CQN_SerialLine::Settings ComLineSettings(const CQN_CommSettings& settings)
{
    CQN_SerialLine::Settings line;
    line.keepState = settings.keepLineState;
    line.baud = settings.baud;
    // The character size and the XON/XOFF characters are fixed for this mapping; dataBits, xonChar
    // and xoffChar of the settings are not read here but in ApplyToLine.
    line.dataBits = 8;
    line.xonChar = 0x11;
    line.xoffChar = 0x13;
    const std::uint32_t h = settings.handshake;
    // DtrDsr wins over DtrHandshake, and NoDsrWait counts only with the latter: 0x50 raises DTR
    // without waiting for DSR, while 0x42 still waits.
    if ((h & Handshake::DtrDsr) != 0) {
        line.raiseDtr = true;
        line.waitForDsr = true;
    } else if ((h & Handshake::DtrHandshake) != 0) {
        line.raiseDtr = true;
        line.waitForDsr = (h & Handshake::NoDsrWait) == 0;
    }
    // Decided separately from the DTR bits. 0x88 raises RTS without waiting for CTS; 0x01 turns on
    // rtsCts and leaves raiseRts at its default.
    if ((h & Handshake::RtsCts) != 0) {
        line.rtsCts = true;
    } else if ((h & Handshake::RtsHandshake) != 0) {
        line.rtsCts = (h & Handshake::NoCtsWait) == 0;
        line.raiseRts = true;
    }
    line.xonXoff = (h & Handshake::XonXoff) != 0;
    return line;
}

CQN_SerialLine::Timeouts TimeoutsOf(const CQN_CommSettings& settings)
{
    // Filled by position, so the order must follow the fields of CQN_SerialLine::Timeouts. Default
    // settings give 0, 0, 500, 0, 0.
    return {settings.readIntervalTimeout, settings.readTotalMultiplier, settings.readTotalTimeout,
            settings.writeTotalMultiplier, settings.writeTotalTimeout};
}

// --- serial port -------------------------------------------------------------------

CQN_VeskDevice_GenericComIO::~CQN_VeskDevice_GenericComIO()
{
    // A virtual call in a destructor stops at this class, so a derived class that overrides Close
    // must call its own version in its own destructor.
    Close();
}

bool CQN_VeskDevice_GenericComIO::Find(std::uint32_t vendorId, std::int32_t productId, const CQN_WideString&)
{
    // Cleared first so that a failed search does not leave the previous device's number and path
    // for Open to use.
    SetPort(nullptr);
    const std::optional<CQN_ComPortEntry> entry = FindComPortById(access_, vendorId, productId);
    if (!entry)
        return false;
    FillPortFromLine(port_, *entry, entry->device.InstanceId());
    return true;
}

bool CQN_VeskDevice_GenericComIO::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    const std::string node = SerialNodeOfPort(port_);
    int error = 0;
    // An empty node skips the open call and leaves error at 0, which is why ENOENT is passed to
    // the log instead.
    if (node.empty() || !line_.Open(node, error)) {
        LogOpenFailure(*this, node, node.empty() ? ENOENT : error);
        return false;
    }
    std::string reason;
    // The line is already open here, so a refusal has to close it to keep the rule that a failed
    // Open leaves the transport closed.
    if (!line_.Configure(ComLineSettings(settings), reason)) {
        TransportLog(log_, "Line settings refused: " + reason);
        (void)line_.Close(Clock(), Cancel(), false);
        return false;
    }
    line_.SetTimeouts(TimeoutsOf(settings));
    return true;
}

bool CQN_VeskDevice_GenericComIO::Close()
{
    return CloseLine(line_);
}

bool CQN_VeskDevice_GenericComIO::Write(const std::uint8_t* data, std::uint32_t length,
                                        std::uint32_t& written)
{
    written = 0;
    std::size_t done = 0;
    std::string reason;
    const bool ok = line_.WriteAll(data, length, done, Clock(), Cancel(), reason);
    // Set before the result is checked, so the caller also learns how far a failed write got; the
    // log shows it as, say, "1000 -> 250".
    written = static_cast<std::uint32_t>(done);
    if (!ok)
        TransportLog(log_, "Write failed: " + reason + "; " + std::to_string(length) + " -> " +
                               std::to_string(done));
    return ok;
}

bool CQN_VeskDevice_GenericComIO::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    std::size_t got = 0;
    std::string reason;
    // Unlike in Write, the reason is not logged; the caller sees only false and the count.
    const bool ok = line_.Read(buffer, capacity, got, Clock(), Cancel(), reason);
    count = static_cast<std::uint32_t>(got);
    return ok;
}

// --- parallel port -------------------------------------------------------------------

CQN_VeskDevice_GenericLptIO::~CQN_VeskDevice_GenericLptIO()
{
    Close();
}

bool CQN_VeskDevice_GenericLptIO::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Same rule as SerialNodeOfPort, with the number mapped to a parallel node instead.
    const std::string node = port_.path.IsEmpty() ? ParallelNodeOfNumber(port_.number) : port_.path.ToUtf8();
    int error = 0;
    if (node.empty() || !line_.Open(node, error)) {
        LogOpenFailure(*this, node, node.empty() ? ENOENT : error);
        return false;
    }
    // A printer node has no line settings; reads wait at most 500 ms between bytes.
    line_.SetTimeouts({500, 0, 0, 0, 0});
    return true;
}

bool CQN_VeskDevice_GenericLptIO::Close()
{
    return CloseLine(line_);
}

bool CQN_VeskDevice_GenericLptIO::Write(const std::uint8_t* data, std::uint32_t length,
                                        std::uint32_t& written)
{
    written = 0;
    std::size_t done = 0;
    std::string reason;
    // A failure is not logged here; false and the count in written are all that report it.
    const bool ok = line_.WriteAll(data, length, done, Clock(), Cancel(), reason);
    written = static_cast<std::uint32_t>(done);
    return ok;
}

bool CQN_VeskDevice_GenericLptIO::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    std::size_t got = 0;
    std::string reason;
    const bool ok = line_.Read(buffer, capacity, got, Clock(), Cancel(), reason);
    count = static_cast<std::uint32_t>(got);
    return ok;
}
