// Probe verbs of the transports: what the system offers as ports, a brand's
// search over them, and sending a file's bytes to a port.
#include "ProbeVerbs.h"

#include "platform/devices/Spooler.h"
#include "transports/ComPort.h"
#include "transports/FakeTransports.h"
#include "transports/GenericFile.h"
#include "transports/GenericTcp.h"
#include "transports/LinuxTransportFactory.h"
#include "transports/Printer.h"
#include "transports/VeskUsb_Brand.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace {

const char* ClassName(DeviceClass deviceClass)
{
    switch (deviceClass) {
    case DeviceClass::Serial:
        return "serial";
    case DeviceClass::UsbPrinter:
        return "usb-printer";
    case DeviceClass::Parallel:
        return "parallel";
    case DeviceClass::UsbDevice:
        return "usb";
    case DeviceClass::Video:
        return "video";
    }
    return "?";
}

int ListPorts(ProbeContext& context)
{
    CQN_DeviceAccess& access = SystemDeviceAccess();
    int count = 0;
    for (const CQN_SystemDevice& device : access.Enumerate()) {
        char ids[16] = "";
        if (device.isUsb)
            std::snprintf(ids, sizeof ids, "%04X:%04X", device.vendorId, device.productId);
        context.out << ClassName(device.deviceClass) << '\t' << (device.node.empty() ? "-" : device.node)
                    << '\t' << (ids[0] != '\0' ? ids : "-") << '\t'
                    << (device.driver.empty() ? "-" : device.driver) << '\t' << device.Description();
        const int number = SerialPortNumber(device.node);
        if (device.deviceClass == DeviceClass::Serial && number > 0)
            context.out << "\tCOM" << number;
        context.out << '\n';
        ++count;
    }
    CQN_DevicePortList queues;
    if (ListSpoolerPrinterPorts(access, queues)) {
        for (const CQN_DevicePort& queue : queues) {
            context.out << "spooler\t" << queue.name.ToUtf8() << "\t-\t-\t"
                        << queue.FormatDisplayName().ToUtf8() << '\n';
            ++count;
        }
    }
    if (count == 0)
        context.out << "No devices found\n";
    return 0;
}

bool ParseNumber(const std::string& text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

int FindCutter(ProbeContext& context)
{
    if (context.args.empty()) {
        context.err << "usage: find-cutter ROW [MODEL] [KIND]\n";
        return 1;
    }
    const CQN_VeskUsbFinderRow* row = FindFinderRow(context.args[0]);
    if (row == nullptr) {
        context.err << "no finder row named " << context.args[0] << "\n";
        return 1;
    }
    CQN_FakeOwner brand;
    brand.name = CQN_WideString(context.args[0]);
    int kind = 0;
    if ((context.args.size() > 1 && !ParseNumber(context.args[1], brand.model)) ||
        (context.args.size() > 2 && (!ParseNumber(context.args[2], kind) || kind < 0 || kind > 11))) {
        context.err << "MODEL and KIND are numbers (KIND 0 to 11)\n";
        return 1;
    }
    brand.kind = static_cast<ConnectionKind>(kind);
    CQN_VeskUsb_Brand holder(*row, SystemTransportFactory());
    if (!holder.FindDevice(&brand)) {
        context.out << "No devices found\n";
        return 0;
    }
    const CQN_DevicePort& port = holder.GetPresentTransport()->GetPort();
    context.out << "found\t" << port.FormatDisplayName().ToUtf8() << '\t' << port.path.ToUtf8() << '\t'
                << port.name.ToUtf8() << '\n';
    return 0;
}

/// "serial:NODE[:BAUD[:HANDSHAKE]]", "tcp:HOST:PORT", "printer:NODE",
/// "spooler:QUEUE" or "file:PATH".
std::unique_ptr<CQN_VeskDevice_GenericBase> TransportFor(const std::string& target,
                                                         CQN_CommSettings& settings, std::string& error)
{
    CQN_DeviceAccess& access = SystemDeviceAccess();
    const auto colon = target.find(':');
    const std::string scheme = target.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : target.substr(colon + 1);
    CQN_DevicePort port;
    if (scheme == "serial") {
        std::istringstream parts(rest);
        std::string node;
        std::string baud;
        std::string handshake;
        std::getline(parts, node, ':');
        std::getline(parts, baud, ':');
        std::getline(parts, handshake, ':');
        int value = 0;
        if (!baud.empty() && ParseNumber(baud, value))
            settings.baud = static_cast<std::uint32_t>(value);
        if (!handshake.empty() && ParseNumber(handshake, value))
            settings.handshake = static_cast<std::uint32_t>(value);
        port.kind = ConnectionKind::Serial;
        port.number = 1;
        port.path = CQN_WideString(node);
        auto transport = std::make_unique<CQN_VeskDevice_GenericComIO>(nullptr, access);
        transport->SetPort(&port);
        return transport;
    }
    if (scheme == "tcp") {
        port.kind = ConnectionKind::Tcp;
        port.path = CQN_WideString(rest);
        auto transport = std::make_unique<CQN_VeskDevice_GenericTcp>(nullptr);
        transport->SetPort(&port);
        return transport;
    }
    if (scheme == "printer" || scheme == "spooler") {
        port.kind = ConnectionKind::Printer;
        port.name = CQN_WideString(rest);
        std::unique_ptr<CQN_VeskDevice_GenericBase> transport;
        if (scheme == "printer")
            transport = std::make_unique<CQN_VeskDevice_GenericPrinter>(nullptr, access);
        else
            transport = std::make_unique<CQN_VeskDevice_GenericPrinterRaw>(nullptr, access);
        transport->SetPort(&port);
        return transport;
    }
    if (scheme == "file") {
        auto transport = std::make_unique<CQN_VeskDevice_GenericFile>(nullptr);
        transport->SetOutputPath(rest);
        return transport;
    }
    error = "unknown port " + target + " (serial:, tcp:, printer:, spooler: or file:)";
    return nullptr;
}

int SendFile(ProbeContext& context)
{
    if (context.args.size() != 2) {
        context.err << "usage: send-file PORT FILE\n";
        return 1;
    }
    std::ifstream in(context.args[1], std::ios::binary);
    if (!in) {
        context.err << "cannot read " << context.args[1] << "\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CQN_CommSettings settings;
    std::string error;
    std::unique_ptr<CQN_VeskDevice_GenericBase> transport = TransportFor(context.args[0], settings, error);
    if (!transport) {
        context.err << error << "\n";
        return 1;
    }
    if (!transport->Open(settings)) {
        context.err << "cannot open " << context.args[0] << "\n";
        return 1;
    }
    std::uint32_t written = 0;
    const bool sent = transport->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       static_cast<std::uint32_t>(bytes.size()), written);
    const bool closed = transport->Close();
    if (!sent || !closed) {
        context.err << "sending failed after " << written << " of " << bytes.size() << " bytes\n";
        return 1;
    }
    context.out << "sent " << written << " bytes\n";
    return 0;
}

} // namespace

void RegisterProbeVerbs_Transports(ProbeVerbs& verbs)
{
    verbs.Add("ports", "", ListPorts);
    verbs.Add("find-cutter", "ROW [MODEL] [KIND]", FindCutter);
    verbs.Add("send-file", "PORT FILE", SendFile);
    verbs.Add("udev-rules", "", [](ProbeContext& context) {
        context.out << FinderUdevRules();
        return 0;
    });
}
