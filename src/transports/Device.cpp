/*
 * Translates connection kinds to their stored names and back, compares and formats ports, and
 * supplies the shared behaviour of CQN_Device. Names are looked up by using the kind's value as a
 * row number, but read back through a separate ordered list because some kinds share a name. A
 * port list relies on IsSamePort for both adding and finding, so that rule decides what counts as
 * a duplicate. The transport base keeps its own copies of port and settings, but only borrows its
 * log, clock and cancel token, which must outlive their use.
 */
#include "transports/Device.h"

#include "foundation/log/DebugLog.h"
#include "platform/time/Clock.h"

#include <array>
#include <cstdio>

namespace {

struct KindNames
{
    // Labels the row for the reader; lookups go by position and do not check it.
    ConnectionKind kind;
    const char* xmlName;
    const char* remembered;
};

// Row n must describe the kind with value n. A new kind needs its row at that position and a
// higher kConnectionKindCount; a row left out at the end would hold null names.
constexpr std::array<KindNames, kConnectionKindCount> kKindNames{{
    {ConnectionKind::Usb, "usb", "usb"},
    {ConnectionKind::Serial, "serial", "serial"},
    {ConnectionKind::Bluetooth, "bluetooth", "bluetooth"},
    {ConnectionKind::Parallel, "parallel", "parallel"},
    {ConnectionKind::Printer, "printer", "printer"},
    {ConnectionKind::LocalNetwork, "localnet", "localnet"},
    {ConnectionKind::AirPrint, "airprint", "usb"},
    {ConnectionKind::Tcp, "tcp", "usb"},
    {ConnectionKind::BluetoothLE, "bluetoothle", "bluetoothle"},
    {ConnectionKind::File, "file", "usb"},
    {ConnectionKind::SagaArmsServer, "usb", "usb"},
    {ConnectionKind::UsbR, "usb_r", "usb_r"},
}};

/// The order in which a `t` value is compared; "usb" comes first, so kind 10,
/// written as "usb", reads back as kind 0.
constexpr std::array<ConnectionKind, 11> kReadOrder{
    ConnectionKind::Usb,          ConnectionKind::UsbR,        ConnectionKind::Serial,
    ConnectionKind::Bluetooth,    ConnectionKind::Parallel,    ConnectionKind::Printer,
    ConnectionKind::LocalNetwork, ConnectionKind::BluetoothLE, ConnectionKind::Tcp,
    ConnectionKind::AirPrint,     ConnectionKind::File};

// The enum can hold any 32-bit value, for instance one cast from stored data, so the range is
// checked before indexing: 11 gives the last row, 12 and -1 give null.
const KindNames* NamesOf(ConnectionKind kind)
{
    const auto code = static_cast<int>(kind);
    return code >= 0 && code < kConnectionKindCount ? &kKindNames[static_cast<std::size_t>(code)] : nullptr;
}

CQN_WideString Utf8Text(const std::string& text)
{
    return CQN_WideString(std::string_view(text));
}

} // namespace

const char* ConnectionKindXmlName(ConnectionKind kind)
{
    const KindNames* names = NamesOf(kind);
    return names != nullptr ? names->xmlName : "";
}

const char* ConnectionKindRememberedSuffix(ConnectionKind kind)
{
    const KindNames* names = NamesOf(kind);
    // A code out of range falls back to "usb" here, while ConnectionKindXmlName answers with an
    // empty text.
    return names != nullptr ? names->remembered : "usb";
}

bool ConnectionKindFromXmlName(std::string_view name, ConnectionKind& kind)
{
    for (const ConnectionKind candidate : kReadOrder) {
        // NamesOf needs no null check because every kind in kReadOrder is in range. If no name
        // matches, the caller's kind stays untouched.
        if (name == NamesOf(candidate)->xmlName) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

// --- CQN_DevicePort ----------------------------------------------------------

bool CQN_DevicePort::IsUsable() const
{
    // A port cleared by SetPort(nullptr) fails in every branch, since its number is 0 and its path
    // and name are empty.
    switch (kind) {
    case ConnectionKind::Tcp:
        return !path.IsEmpty();
    case ConnectionKind::Printer:
        return !name.IsEmpty() || number >= 1;
    case ConnectionKind::BluetoothLE:
        return !path.IsEmpty() || number >= 1;
    default:
        return number >= 1;
    }
}

// For a serial port neither path nor name counts: number 3 on /dev/ttyUSB0 and number 3 on
// /dev/ttyUSB1 are the same port.
bool CQN_DevicePort::IsSamePort(const CQN_DevicePort& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case ConnectionKind::Tcp:
        return path == other.path;
    case ConnectionKind::Printer:
        return name == other.name;
    default:
        return number == other.number;
    }
}

CQN_WideString CQN_DevicePort::FormatDisplayName() const
{
    const std::string nameText = name.ToUtf8();
    const std::string node = path.ToUtf8();
    // A port typed as its path (a pseudo-terminal, a line bound elsewhere)
    // is shown by that path as well as a scanned device node is.
    const bool onNode = node.rfind('/', 0) == 0;
    if (kind == ConnectionKind::Bluetooth && onNode) {
        // A Bluetooth serial line is known here by its node (/dev/rfcomm0),
        // not by a port number; a name that only repeats the node is left out.
        std::string text = node;
        // With node /dev/rfcomm0, the name "rfcomm0" adds nothing, while "Cutter" gives
        // "/dev/rfcomm0 (Cutter)".
        if (!name.IsEmpty() && nameText != node.substr(node.rfind('/') + 1))
            text += " (" + nameText + ")";
        CQN_WideString wide = Utf8Text(text);
        return wide.Length() > 128 ? CQN_WideString(wide.View().substr(0, 128)) : wide;
    }
    std::string text;
    // Serial port 3 named "Bridge" on /dev/ttyUSB0 becomes "COM3 (Bridge) /dev/ttyUSB0"; without a
    // name it is "COM3 /dev/ttyUSB0".
    if (!name.IsEmpty()) {
        switch (kind) {
        case ConnectionKind::Printer:
            // The USB serial replaces the name when there is one, which tells two printers of the
            // same model apart.
            text = usbSerial.IsEmpty() ? nameText : "USB_" + usbSerial.ToUtf8();
            break;
        case ConnectionKind::Parallel:
            text = "LPT" + std::to_string(number) + " (" + nameText + ")";
            break;
        case ConnectionKind::UsbR:
            text = "USB_(" + usbSerial.ToUtf8() + ")";
            break;
        case ConnectionKind::BluetoothLE:
            text = nameText;
            break;
        default:
            text = "COM" + std::to_string(number) + " (" + nameText + ")";
            break;
        }
    } else if (kind == ConnectionKind::Printer) {
        text = "<>";
    } else if (kind == ConnectionKind::Parallel) {
        text = "LPT" + std::to_string(number);
    } else {
        text = "COM" + std::to_string(number);
    }
    // A serial or parallel port shows the device node it stands for.
    const bool nodeKind = kind == ConnectionKind::Usb || kind == ConnectionKind::Serial ||
                          kind == ConnectionKind::Bluetooth || kind == ConnectionKind::Parallel;
    if (nodeKind && onNode)
        text += " " + node;
    CQN_WideString wide = Utf8Text(text);
    // The limit counts char16_t units after conversion, not UTF-8 bytes. The cut is at the end, so
    // a very long name costs the node first.
    if (wide.Length() > 128)
        wide = CQN_WideString(wide.View().substr(0, 128));
    return wide;
}

// --- lists -----------------------------------------------------------------

bool CQN_UsbIdList::MatchesDevicePath(std::string_view lowerPath) const
{
    for (const Entry& entry : entries_) {
        char pattern[64];
        // The pattern for any product stops after "pid_", so vendor 0x0403 with product 0 finds
        // "vid_0403&pid_6001" as well as "vid_0403&pid_6015".
        if (entry.productId < 1)
            std::snprintf(pattern, sizeof pattern, "vid_%04x&pid_", entry.vendorId);
        else
            std::snprintf(pattern, sizeof pattern, "vid_%04x&pid_%04x", entry.vendorId,
                          static_cast<unsigned>(entry.productId));
        // A plain substring search: the caller must pass a lowered path, and an empty id list
        // matches nothing.
        if (lowerPath.find(pattern) != std::string_view::npos)
            return true;
    }
    return false;
}

bool CQN_DevicePortList::AddUnique(const CQN_DevicePort& port)
{
    // A port already listed is not updated, so the first one's path and name stay even if the new
    // one differs.
    if (Find(port) == nullptr)
        ports_.push_back(port);
    return true;
}

const CQN_DevicePort* CQN_DevicePortList::Find(const CQN_DevicePort& port, int* index) const
{
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        if (ports_[i].IsSamePort(port)) {
            // The position counts from 1 and is written only on a match. The returned pointer is
            // into the vector, so adding a port or clearing the list can invalidate it.
            if (index != nullptr)
                *index = static_cast<int>(i) + 1;
            return &ports_[i];
        }
    }
    return nullptr;
}

// --- CQN_Device ----------------------------------------------------------------

bool CQN_Device::SetCommSettings(const CQN_CommSettings& settings)
{
    // Only stores the copy; a line that is already open is not reprogrammed by this.
    settings_ = settings;
    return true;
}

void CQN_Device::SetPort(const CQN_DevicePort* port)
{
    if (port != nullptr) {
        DebugTrace("SET DEVICE PORT: %s", port->path.ToUtf8());
        // Copies every field, the kind included, so the caller's port need not live on.
        port_ = *port;
        return;
    }
    port_.number = 0;
    port_.path.Clear();
    port_.name.Clear();
    port_.instanceId.Clear();
}

bool CQN_Device::IsDigitsWide(const CQN_WideString& text, bool allowColon)
{
    if (text.IsEmpty())
        return false;
    for (const char16_t c : text.View()) {
        // Accepts ASCII digits only. With allowColon "12:30" passes, and so does ":" alone, so
        // true does not promise a number.
        if (!((c >= u'0' && c <= u'9') || (allowColon && c == u':')))
            return false;
    }
    return true;
}

bool CQN_Device::IsDigits(std::string_view text, bool allowColon)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (allowColon && c == ':')))
            return false;
    }
    return true;
}

CQN_WideString CQN_Device::ToLowerCopy(const CQN_WideString& text)
{
    std::u16string lowered(text.View());
    for (char16_t& c : lowered) {
        // Touches A to Z only and does not depend on the locale; accented letters stay as they
        // are.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return CQN_WideString(std::move(lowered));
}

std::string CQN_Device::ToLowerCopy(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        // Bytes of multi-byte UTF-8 characters lie outside A to Z, so such text stays valid and
        // keeps its length.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

CQN_Clock& CQN_Device::Clock() const
{
    // The fallback lets a transport work without SetClock; a clock that was set must stay alive as
    // long as the transport may wait.
    return clock_ != nullptr ? *clock_ : SystemClock();
}

bool CQN_Device::IsCancelled() const
{
    // Without a token nothing counts as cancelled.
    return cancel_ != nullptr && cancel_->IsCancelled();
}
