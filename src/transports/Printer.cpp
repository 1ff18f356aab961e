/*
 * Reaches printers in two ways: directly through a USB printer-class device node, and through the
 * system's spooler by printer name. For the node, Find or a port list supplies the name that Open
 * uses, and Write and Read then work on the open node. For the spooler, Open checks the printer
 * and either starts one job that lasts until Close or, with documentPerWrite, leaves each Write to
 * make a job of its own. The list functions at the end fill port lists for both ways.
 */
#include "transports/Printer.h"

#include "platform/devices/Spooler.h"
#include "transports/ComPort.h"
#include "transports/TransportLog.h"

#include <cstdio>

namespace {

// Builds the text looked for in a device's id. A product of zero or less leaves the product digits
// out, so that any product of the vendor matches: 0x1234 with 0 gives "vid_1234&pid_", with 5 it
// gives "vid_1234&pid_0005". The digits are lower case and the search is case-sensitive.
std::string IdPattern(std::uint32_t vendorId, std::int32_t productId)
{
    char pattern[32];
    if (productId <= 0)
        std::snprintf(pattern, sizeof pattern, "vid_%04x&pid_", vendorId);
    else
        std::snprintf(pattern, sizeof pattern, "vid_%04x&pid_%04x", vendorId,
                      static_cast<unsigned>(productId));
    return pattern;
}

char Hex(unsigned value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

// Keeps the low 16 bits as four upper-case digits: 0x1A2B gives "1A2B", and a product of -1 gives
// "FFFF".
std::string Hex4(std::uint32_t value)
{
    return {Hex(value >> 12), Hex(value >> 8), Hex(value >> 4), Hex(value)};
}

CQN_DevicePort PrinterPort(const CQN_SystemDevice& device, bool withInstance)
{
    CQN_DevicePort port;
    port.kind = ConnectionKind::Printer;
    port.name = CQN_WideString(device.node);
    const std::string instance = device.InstanceId();
    // The serial is what follows the last backslash: "A\B\C1" gives "C1". With no backslash, rfind
    // returns npos, adding 1 wraps to 0, and the whole id is taken.
    port.usbSerial = CQN_WideString(instance.substr(instance.rfind('\\') + 1));
    if (withInstance)
        port.instanceId = CQN_WideString(instance);
    return port;
}

// The ids to accept come from the filter that the list itself carries; without a filter nothing is
// added. Entries already in the list stay. The flag decides two things: whether to go on after the
// first match, and whether ports carry their instance id. The result is true even when nothing
// matched, so callers must look at the list.
bool ListById(const CQN_DeviceAccess& access, CQN_DevicePortList& list, bool all)
{
    const CQN_UsbIdList* filter = list.UsbIdFilter();
    for (const CQN_SystemDevice& device : access.Enumerate()) {
        if (device.deviceClass != DeviceClass::UsbPrinter || filter == nullptr ||
            !filter->MatchesDevicePath(device.IdText()))
            continue;
        list.AddUnique(PrinterPort(device, all));
        if (!all)
            break;
    }
    return true;
}

} // namespace

// --- printer-class node -----------------------------------------------------------

CQN_VeskDevice_GenericPrinter::~CQN_VeskDevice_GenericPrinter()
{
    // Virtual calls in a destructor do not reach derived classes, so this runs the Close of this
    // class. It also runs for a node that was never opened or is already closed.
    Close();
}

// Returns the first match as a pointer into the given vector, so the caller must keep that vector
// alive while using the result. Both callers hold it in a local variable for this reason.
const CQN_SystemDevice* CQN_VeskDevice_GenericPrinter::Search(const std::vector<CQN_SystemDevice>& devices,
                                                              std::uint32_t vendorId,
                                                              std::int32_t productId) const
{
    LogBuffered("FindPrinterDevice " + Hex4(vendorId) + "; " + Hex4(static_cast<std::uint32_t>(productId)));
    const std::string pattern = IdPattern(vendorId, productId);
    for (const CQN_SystemDevice& device : devices) {
        if (device.deviceClass != DeviceClass::UsbPrinter)
            continue;
        const std::string id = device.IdText();
        LogLine("Try " + id);
        if (id.find(pattern) != std::string::npos) {
            LogLine("Found " + device.node);
            return &device;
        }
    }
    return nullptr;
}

bool CQN_VeskDevice_GenericPrinter::Find(std::uint32_t vendorId, std::int32_t productId,
                                         const CQN_WideString&)
{
    const std::vector<CQN_SystemDevice> devices = access_.Enumerate();
    const CQN_SystemDevice* found = Search(devices, vendorId, productId);
    if (found == nullptr)
        return false;
    // Open takes the node from here. A failed search leaves the earlier name in place.
    port_.name = CQN_WideString(found->node);
    return true;
}

bool CQN_VeskDevice_GenericPrinter::ListUsbPrinterPorts(CQN_DevicePortList& list, std::uint32_t vendorId,
                                                        std::int32_t productId)
{
    // Starts from an empty list, unlike the listings by id, so the result tells whether this
    // search found a printer.
    list.Clear();
    const std::vector<CQN_SystemDevice> devices = access_.Enumerate();
    if (const CQN_SystemDevice* found = Search(devices, vendorId, productId))
        list.AddUnique(PrinterPort(*found, false));
    return !list.IsEmpty();
}

bool CQN_VeskDevice_GenericPrinter::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // A name must have been set before, by Find or from a chosen port.
    if (port_.name.IsEmpty())
        return false;
    const std::string node = port_.name.ToUtf8();
    int error = 0;
    if (!node_.Open(node, error)) {
        TransportLog(log_, "Opening: " + node);
        TransportLog(log_, "Br " + std::to_string(settings.baud));
        TransportLog(log_, "Fl " + std::to_string(settings.handshake));
        LogOpenError(*this, node, error);
        return false;
    }
    // A printer node has no line to program; unless told to keep its own
    // behaviour, answers are waited for 500 ms in all and between bytes.
    if ((settings.handshake & Handshake::KeepPrinterState) == 0)
        node_.SetTimeouts({500, 0, 500, 0, 0});
    else
        node_.SetTimeouts(TimeoutsOf(settings));
    return true;
}

bool CQN_VeskDevice_GenericPrinter::Close()
{
    return CloseLine(node_);
}

bool CQN_VeskDevice_GenericPrinter::Write(const std::uint8_t* data, std::uint32_t length,
                                          std::uint32_t& written)
{
    written = 0;
    std::size_t done = 0;
    std::string reason;
    const bool ok = node_.WriteAll(data, length, done, Clock(), Cancel(), reason);
    // Set on failure as well, so that the caller learns how much went out before the error: 300 of
    // 1000 bytes gives false with written at 300.
    written = static_cast<std::uint32_t>(done);
    if (!ok) {
        char line[96];
        std::snprintf(line, sizeof line, "Write failed (%x, %d): %u -> %zu", node_.LastError(),
                      node_.LastError(), length, done);
        TransportLog(log_, line);
    }
    return ok;
}

bool CQN_VeskDevice_GenericPrinter::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    std::size_t got = 0;
    std::string reason;
    const bool ok = node_.Read(buffer, capacity, got, Clock(), Cancel(), reason);
    // Bytes that arrived before a failure are still counted.
    count = static_cast<std::uint32_t>(got);
    return ok;
}

// --- spooler ------------------------------------------------------------------------

CQN_VeskDevice_GenericPrinterRaw::CQN_VeskDevice_GenericPrinterRaw(CQN_TransportOwner* owner,
                                                                   CQN_DeviceAccess& access)
    : CQN_VeskDevice_GenericBase(owner), access_(access)
{
}

CQN_VeskDevice_GenericPrinterRaw::~CQN_VeskDevice_GenericPrinterRaw()
{
    Close();
}

// Spooler printers are chosen by name, so a search by USB ids finds none and only leaves a log
// entry.
bool CQN_VeskDevice_GenericPrinterRaw::Find(std::uint32_t vendorId, std::int32_t productId,
                                            const CQN_WideString&)
{
    LogBuffered("FindDevice PrinterRw " + Hex4(vendorId) + "; " +
                Hex4(static_cast<std::uint32_t>(productId)));
    return false;
}

// Needs printer_ set and a spooler present, both of which Open has checked by then.
bool CQN_VeskDevice_GenericPrinterRaw::StartJob()
{
    std::string error;
    job_ = access_.spooler->StartJob(printer_, kJobName, error);
    if (job_)
        return true;
    TransportLog(log_, "Opening: " + printer_);
    TransportLog(log_, "Opening failed; " + error);
    return false;
}

bool CQN_VeskDevice_GenericPrinterRaw::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    const std::string printer = port_.name.ToUtf8();
    std::string error;
    // The order matters: the spooler is asked only if it exists and the name is not empty. In
    // those two cases error stays empty, and the log falls back to "no such printer".
    if (access_.spooler == nullptr || printer.empty() || !access_.spooler->HasPrinter(printer, error)) {
        TransportLog(log_, "Opening: " + printer);
        TransportLog(log_, "Opening failed; " + (error.empty() ? std::string("no such printer") : error));
        return false;
    }
    // A name here marks the transport as open: Write refuses without one, and Close clears it.
    printer_ = printer;
    if (settings.documentPerWrite)
        return true;
    return StartJob();
}

bool CQN_VeskDevice_GenericPrinterRaw::SetCommSettings(const CQN_CommSettings& settings)
{
    // Worked out before the settings are replaced, because it compares old with new. Open starts
    // no job in documentPerWrite mode, so leaving that mode while open has to start the lasting
    // job now. Entering the mode leaves a running job as it is until Close.
    const bool startOne =
        !printer_.empty() && settings_.documentPerWrite && !settings.documentPerWrite && !job_;
    settings_ = settings;
    if (startOne)
        StartJob();
    return true;
}

// Finishes the lasting job, if there is one. A second call finds neither job nor name and returns
// true, so the destructor can follow an explicit Close.
bool CQN_VeskDevice_GenericPrinterRaw::Close()
{
    bool ok = true;
    if (job_) {
        ok = job_->Finish();
        if (!ok)
            TransportLog(log_, "The spooler refused the job on " + printer_);
        job_.reset();
    }
    printer_.clear();
    return ok;
}

bool CQN_VeskDevice_GenericPrinterRaw::Write(const std::uint8_t* data, std::uint32_t length,
                                             std::uint32_t& written)
{
    written = 0;
    if (printer_.empty())
        return false;
    if (settings_.documentPerWrite) {
        std::string error;
        // The job must start, take the bytes and finish within this one call, so each Write prints
        // as a separate document. Written stays 0 unless all three steps succeed.
        std::unique_ptr<CQN_SpoolerJob> job = access_.spooler->StartJob(printer_, kJobName, error);
        if (!job || !job->Write(data, length) || !job->Finish()) {
            TransportLog(log_, "Print job on " + printer_ + " failed; " + error);
            return false;
        }
        written = length;
        return true;
    }
    // In this mode successive writes add to the same job, which Close finishes.
    if (!job_ || !job_->Write(data, length))
        return false;
    written = length;
    return true;
}

bool CQN_VeskDevice_GenericPrinterRaw::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}

// --- port lists -------------------------------------------------------------------------

bool ListUsbPrinterPortsById(const CQN_DeviceAccess& access, CQN_DevicePortList& list)
{
    return ListById(access, list, false);
}

// Adds each matching printer together with its instance id, whereas the function above stops at
// the first match and leaves that id out.
bool ListAllUsbPrinterPortsById(const CQN_DeviceAccess& access, CQN_DevicePortList& list)
{
    return ListById(access, list, true);
}

// Returns false with the list untouched when there is no spooler or it has no printers.
bool ListSpoolerPrinterPorts(const CQN_DeviceAccess& access, CQN_DevicePortList& list)
{
    if (access.spooler == nullptr)
        return false;
    const std::vector<std::string> printers = access.spooler->ListPrinters();
    if (printers.empty())
        return false;
    int number = 1;
    for (const std::string& name : printers) {
        CQN_DevicePort port;
        port.kind = ConnectionKind::Printer;
        // Numbers start at 1 and follow the spooler's order: three printers get 1, 2 and 3.
        port.number = number++;
        port.name = CQN_WideString(name);
        list.AddUnique(port);
    }
    return true;
}
