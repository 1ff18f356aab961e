/*
 * Reaches devices over Bluetooth in two ways, through a serial line bound to the link and through
 * a directly connected socket, and keeps lists of the devices found. The generic transport tries
 * the serial form first, holds the one that matched in inner_ and forwards open, write, read and
 * close to it, so a Find or a usable port has to come before Open. Two process-wide registries own
 * the device entries that the search, add and port functions work on. The LE transport resolves
 * its services and characteristics in its registry but carries no data.
 */
#include "transports/Bluetooth.h"

#include "platform/devices/Bluetooth.h"
#include "platform/devices/SystemDevices.h"
#include "platform/devices/Wait.h"
#include "transports/ComPort.h"
#include "transports/TransportLog.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr Milliseconds kRetryPause{2000};
constexpr Milliseconds kFailurePause{100};
constexpr std::string_view kBluetoothLineNode = "/dev/rfcomm";

bool IsBluetoothLine(const CQN_SystemDevice& device)
{
    return device.driver == "rfcomm";
}

/// Logs a chunk that the link did not take whole and asks for a fresh log
/// file, so that the trouble stands at the top of one.
void LogShortChunk(CQN_DebugLog* log, bool failed, std::uint32_t length, std::uint32_t written)
{
    TransportLog(log, std::string(failed ? "BT Write failed: " : "BT Write incomplete: ") +
                          std::to_string(length) + " -> " + std::to_string(written));
    TransportLogRotate(log);
}

// ASCII letters only, independent of the locale; the bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool SameUuid(const CQN_WideString& a, const CQN_WideString& b)
{
    return a.Equals(b, false);
}

} // namespace

// --- serial line form -------------------------------------------------------------------

CQN_BluetoothDevice::~CQN_BluetoothDevice()
{
    (void)line_.Close(Clock(), Cancel(), false);
}

// Tries the matching lines in turn: port_ is filled first because Open takes the node from it,
// then the line is opened with default settings and one byte is written. Nothing is read back. The
// line is closed before the answer is judged, so the caller opens it anew with its own settings.
bool CQN_BluetoothDevice::Find(std::uint32_t, std::int32_t, const CQN_WideString& name)
{
    const std::string text = name.ToUtf8();
    for (const CQN_ComPortEntry& entry : EnumerateComPorts(access_)) {
        if (!IsBluetoothLine(entry.device))
            continue;
        if (!ComPortDescriptionMatches(entry.device, text))
            continue;
        FillPortFromLine(port_, entry, entry.device.Description());
        // A line that takes a byte has a device behind it.
        if (Open(CQN_CommSettings{})) {
            const std::uint8_t probe = ';';
            std::uint32_t written = 0;
            const bool answered = Write(&probe, 1, written) && written == 1;
            Close();
            if (answered)
                return true;
        }
    }
    return false;
}

bool CQN_BluetoothDevice::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    const std::string node = SerialNodeOfPort(port_);
    int error = 0;
    // A line that does not open gets one more try after a pause of 2 s; a cancel during the pause
    // ends the attempt. An empty node waits too and is then logged as ENOENT, since no open call
    // has set an error.
    if (node.empty() || !line_.Open(node, error)) {
        if (!Clock().SleepFor(kRetryPause, Cancel()) || node.empty() || !line_.Open(node, error)) {
            LogOpenFailure(*this, node, node.empty() ? ENOENT : error);
            return false;
        }
    }
    CQN_SerialLine::Settings programmed;
    // The speed is fixed; the caller's settings contribute only the handshake bits here, and the
    // DtrDsr bit turns on both raising DTR and waiting for DSR.
    programmed.baud = 9600;
    const std::uint32_t h = settings.handshake;
    programmed.raiseDtr = (h & Handshake::DtrDsr) != 0;
    programmed.waitForDsr = (h & Handshake::DtrDsr) != 0;
    programmed.rtsCts = (h & Handshake::RtsCts) != 0;
    programmed.xonXoff = (h & Handshake::XonXoff) != 0;
    std::string reason;
    // The line is open by now, so a refused configuration has to close it; otherwise a failed Open
    // would keep the node occupied.
    if (!line_.Configure(programmed, reason)) {
        TransportLog(log_, "Line settings refused: " + reason);
        (void)line_.Close(Clock(), Cancel(), false);
        return false;
    }
    line_.SetTimeouts({10, 10, 10, 10, 50});
    return true;
}

bool CQN_BluetoothDevice::Close()
{
    return CloseLine(line_);
}

bool CQN_BluetoothDevice::WriteChunk(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    const int fd = line_.Descriptor();
    // The wait grows with the chunk: 100 bytes allow 10 * 100 + 50 = 1050 ms. A wait that ends
    // without readiness is turned into -1 and shares the failure path of write.
    const WaitResult waited =
        WaitForDescriptor(fd, POLLOUT, Clock().Now() + Milliseconds(10 * length + 50), Clock(), Cancel());
    const ssize_t n = waited == WaitResult::Ready ? ::write(fd, data, length) : -1;
    if (n < 0) {
        LogShortChunk(log_, true, length, 0);
        return false;
    }
    written = static_cast<std::uint32_t>(n);
    if (written < length)
        LogShortChunk(log_, false, length, written);
    return true;
}

bool CQN_BluetoothDevice::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    written = 0;
    if (!IsOpen())
        return false;
    // The failure budget covers the whole call and is not refilled by progress. A chunk that moves
    // nothing counts as a failure even when WriteChunk reports success, which keeps the loop from
    // running forever on a link that takes no bytes.
    int failures = CQN_BluetoothDevice::kWriteFailures;
    while (written < length) {
        if (IsCancelled())
            return false;
        std::uint32_t moved = 0;
        if (!WriteChunk(data + written, length - written, moved) || moved == 0) {
            if (--failures == 0) {
                Clock().SleepFor(kFailurePause, Cancel());
                return false;
            }
            continue;
        }
        written += moved;
    }
    return true;
}

bool CQN_BluetoothDevice::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    std::size_t got = 0;
    std::string reason;
    const bool ok = line_.Read(buffer, capacity, got, Clock(), Cancel(), reason);
    count = static_cast<std::uint32_t>(got);
    return ok;
}

// --- direct connection form ----------------------------------------------------------------

CQN_BluetoothDeviceWinSock::~CQN_BluetoothDeviceWinSock()
{
    CQN_BluetoothDeviceWinSock::Close();
}

bool CQN_BluetoothDeviceWinSock::Find(std::uint32_t, std::int32_t, const CQN_WideString& name)
{
    if (access_.bluetooth == nullptr)
        return false;
    std::string error;
    const std::vector<CQN_BluetoothPeer> peers = access_.bluetooth->Inquire(error);
    if (!error.empty())
        LogLine("Bluetooth: " + error);
    const std::string text = name.ToUtf8();
    for (const CQN_BluetoothPeer& peer : peers) {
        // The peer's name is upper-cased and the searched text is not, so text has to arrive in
        // upper case. An empty text matches the first peer, as find returns 0 for it.
        if (Upper(peer.name).find(text) != std::string::npos) {
            port_.number = 0;
            address_ = peer.address;
            return true;
        }
    }
    return false;
}

bool CQN_BluetoothDeviceWinSock::Open(const CQN_CommSettings& settings)
{
    settings_ = settings;
    // Closing first keeps a second Open from losing the descriptor of the earlier connection.
    Close();
    if (access_.bluetooth == nullptr || address_.empty())
        return false;
    int error = 0;
    socket_ = access_.bluetooth->ConnectSerialPort(address_, error);
    if (socket_ < 0) {
        LogOpenFailure(*this, address_, error);
        return false;
    }
    return true;
}

bool CQN_BluetoothDeviceWinSock::Close()
{
    if (socket_ >= 0) {
        // The write side is shut down first so that the peer sees the end of the data; the -1 then
        // makes a repeated Close do nothing.
        shutdown(socket_, SHUT_WR);
        ::close(socket_);
        socket_ = -1;
    }
    return true;
}

bool CQN_BluetoothDeviceWinSock::WriteChunk(const std::uint8_t* data, std::uint32_t length,
                                            std::uint32_t& written)
{
    written = 0;
    if (WaitForDescriptor(socket_, POLLOUT, std::nullopt, Clock(), Cancel()) != WaitResult::Ready)
        return false;
    // MSG_NOSIGNAL turns a write to a connection the peer has closed into an EPIPE error;
    // otherwise SIGPIPE would by default end the process. A partial send counts as success with
    // the smaller number in written.
    const ssize_t n = send(socket_, data, length, MSG_NOSIGNAL);
    if (n < 0) {
        LogShortChunk(log_, true, length, 0);
        return false;
    }
    written = static_cast<std::uint32_t>(n);
    return true;
}

bool CQN_BluetoothDeviceWinSock::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    if (socket_ < 0)
        return false;
    const WaitResult waited = WaitForDescriptor(
        socket_, POLLIN, Clock().Now() + Milliseconds(settings_.readTotalTimeout), Clock(), Cancel());
    // Silence is no error: after readTotalTimeout the call succeeds with a count of 0, so callers
    // have to look at count.
    if (waited == WaitResult::TimedOut)
        return true;
    if (waited != WaitResult::Ready)
        return false;
    const ssize_t n = recv(socket_, buffer, capacity, 0);
    if (n < 0)
        return false;
    count = static_cast<std::uint32_t>(n);
    return true;
}

// --- generic Bluetooth transport -------------------------------------------------------------

bool CQN_VeskDevice_GenericBluetooth::Find(std::uint32_t vendorId, std::int32_t productId,
                                           const CQN_WideString& name)
{
    // Log, clock and cancel are handed over before the search, since the serial Find already opens
    // lines and writes to them.
    inner_ = std::make_unique<CQN_BluetoothDevice>(access_);
    inner_->SetLog(log_);
    inner_->SetClock(&Clock());
    inner_->SetCancel(Cancel());
    if (inner_->Find(vendorId, productId, name)) {
        // Kept so that Open can build the serial form again after inner_ was dropped; a match in
        // the direct form leaves port_ alone.
        port_ = inner_->GetPort();
        return true;
    }
    inner_ = std::make_unique<CQN_BluetoothDeviceWinSock>(access_);
    inner_->SetLog(log_);
    inner_->SetClock(&Clock());
    inner_->SetCancel(Cancel());
    if (inner_->Find(vendorId, productId, name))
        return true;
    inner_.reset();
    return false;
}

bool CQN_VeskDevice_GenericBluetooth::FindForOwner(CQN_TransportOwner* owner, const CQN_WideString& name)
{
    owner_ = owner;
    return Find(0, 0, name);
}

bool CQN_VeskDevice_GenericBluetooth::Open(const CQN_CommSettings& settings)
{
    if (!inner_ && port_.IsUsable()) {
        inner_ = std::make_unique<CQN_BluetoothDevice>(access_);
        inner_->SetLog(log_);
        inner_->SetPort(&port_);
    }
    if (!inner_)
        return false;
    inner_->SetClock(&Clock());
    inner_->SetCancel(Cancel());
    if (inner_->Open(settings))
        return true;
    // After a failed open the form is dropped: the next Open starts again from port_, or fails at
    // once if that is not usable and no new Find has run.
    inner_.reset();
    return false;
}

bool CQN_VeskDevice_GenericBluetooth::Close()
{
    // False when there is no inner_, unlike the LE form, which reports true in that case.
    return inner_ && inner_->Close();
}

bool CQN_VeskDevice_GenericBluetooth::Write(const std::uint8_t* data, std::uint32_t length,
                                            std::uint32_t& written)
{
    written = 0;
    return inner_ && inner_->Write(data, length, written);
}

bool CQN_VeskDevice_GenericBluetooth::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    return inner_ && inner_->Read(buffer, capacity, count);
}

void CQN_VeskDevice_GenericBluetooth::SetLog(CQN_DebugLog* log)
{
    log_ = log;
    if (inner_)
        inner_->SetLog(log);
}

// --- registries ----------------------------------------------------------------------------------

CQN_BluetoothRegistry& GetBluetoothRegistry()
{
    // Built at the first call, so its use does not depend on the order in which static objects of
    // other source files are constructed.
    static CQN_BluetoothRegistry registry;
    return registry;
}

CQN_BluetoothLeRegistry& GetBluetoothLeRegistry()
{
    static CQN_BluetoothLeRegistry registry;
    return registry;
}

// Name and address must both match, so two devices of one name stay apart. The returned pointer is
// borrowed; the registry keeps owning the entry.
const CQN_BluetoothDeviceEntry* FindBluetoothDevice(const CQN_BluetoothRegistry& registry,
                                                    const CQN_WideString& name, const CQN_WideString& address)
{
    for (const auto& entry : registry.devices) {
        if (entry->name == name && entry->address == address)
            return entry.get();
    }
    return nullptr;
}

CQN_BluetoothLeDevice* FindBluetoothLeDevice(CQN_BluetoothLeRegistry& registry, const CQN_WideString& name,
                                             const CQN_WideString& address)
{
    for (const auto& entry : registry.devices) {
        if (entry->name == name && entry->address == address)
            return entry.get();
    }
    return nullptr;
}

CQN_BluetoothLeDevice* FindBluetoothLeDeviceByName(CQN_BluetoothLeRegistry& registry,
                                                   const CQN_WideString& name)
{
    for (const auto& entry : registry.devices) {
        if (entry->name == name)
            return entry.get();
    }
    return nullptr;
}

CQN_BluetoothLeService* FindBluetoothLeService(CQN_BluetoothLeDevice& device, const CQN_WideString& uuid)
{
    for (const auto& service : device.services) {
        if (SameUuid(service->uuid, uuid))
            return service.get();
    }
    return nullptr;
}

// A UUID already present returns its service instead of a second one, so repeated opens do not
// pile up entries. The list holds services by unique_ptr, so the returned pointer survives growth
// of the list.
CQN_BluetoothLeService* AddBluetoothLeService(CQN_BluetoothLeDevice& device, const CQN_WideString& uuid)
{
    if (CQN_BluetoothLeService* found = FindBluetoothLeService(device, uuid))
        return found;
    auto service = std::make_unique<CQN_BluetoothLeService>();
    service->uuid = uuid;
    device.services.push_back(std::move(service));
    return device.services.back().get();
}

CQN_BluetoothLeCharacteristic* FindBluetoothLeCharacteristic(CQN_BluetoothLeService& service,
                                                             const CQN_WideString& uuid)
{
    for (const auto& characteristic : service.characteristics) {
        if (SameUuid(characteristic->uuid, uuid))
            return characteristic.get();
    }
    return nullptr;
}

// Differs from AddBluetoothLeService: a UUID already present gives null, not the existing entry,
// so callers look it up first.
CQN_BluetoothLeCharacteristic* AddBluetoothLeCharacteristic(CQN_BluetoothLeService& service,
                                                            const CQN_WideString& uuid)
{
    if (FindBluetoothLeCharacteristic(service, uuid) != nullptr)
        return nullptr;
    auto characteristic = std::make_unique<CQN_BluetoothLeCharacteristic>();
    characteristic->service = &service;
    characteristic->uuid = uuid;
    service.characteristics.push_back(std::move(characteristic));
    return service.characteristics.back().get();
}

CQN_DevicePort MakeBluetoothPort(const CQN_BluetoothDeviceEntry& entry)
{
    CQN_DevicePort port;
    port.kind = ConnectionKind::Bluetooth;
    port.name = entry.name;
    port.path = entry.address;
    port.number = entry.number;
    return port;
}

CQN_DevicePort MakeBluetoothLePort(const CQN_BluetoothLeDevice& entry)
{
    CQN_DevicePort port;
    port.kind = ConnectionKind::BluetoothLE;
    port.name = entry.name;
    port.path = entry.portPath;
    port.number = entry.number;
    return port;
}

// Returns the size of the whole registry, not the number added. Entries are only added here, so a
// device that is out of reach at a later scan stays listed.
int ScanBluetoothDevices(CQN_BluetoothRegistry& registry, const CQN_DeviceAccess& access)
{
    if (access.bluetooth != nullptr) {
        std::string error;
        for (const CQN_BluetoothPeer& peer : access.bluetooth->Inquire(error)) {
            CQN_BluetoothDeviceEntry entry;
            entry.address = CQN_WideString(peer.address);
            entry.name = CQN_WideString(peer.name);
            if (FindBluetoothDevice(registry, entry.name, entry.address) != nullptr)
                continue;
            // A refusal is not remembered, so the callback is asked again about the same device at
            // the next scan.
            if (registry.acceptCallback && !registry.acceptCallback(entry, registry.owner))
                continue;
            registry.devices.push_back(std::make_unique<CQN_BluetoothDeviceEntry>(entry));
            // Runs after the push and gets the stored entry, not the local one, so the object it
            // sees lasts as long as the registry holds it.
            if (registry.addedCallback)
                registry.addedCallback(*registry.devices.back(), registry.owner);
        }
    }
    return static_cast<int>(registry.devices.size());
}

bool ListBluetoothComPorts(const CQN_DeviceAccess& access, CQN_DevicePortList& list, int count)
{
    // The numbers of this system's Bluetooth serial lines, present or not:
    // a link bound later opens under the number listed now.
    for (int number = 1; number <= count; ++number) {
        // A prefix test: rfind from position 0 can match only at the start. Numbers that map to
        // another kind of serial node are passed over.
        if (SerialNodeOfNumber(number).rfind(kBluetoothLineNode, 0) != 0)
            continue;
        CQN_DevicePort port;
        port.kind = ConnectionKind::Bluetooth;
        port.number = number;
        port.path = CQN_WideString(SerialNodeOfNumber(number)); // listed as the system names it
        list.AddUnique(port);
    }
    return FillComPortNames(access, list, count);
}

bool FillComPortNames(const CQN_DeviceAccess& access, CQN_DevicePortList& list, int count)
{
    for (const CQN_ComPortEntry& entry : EnumerateComPorts(access)) {
        if (entry.number < 1 || entry.number > count)
            continue;
        // The name goes to every list entry with that number, whatever its kind; entries whose
        // line is absent keep the name they had.
        for (std::size_t i = 0; i < list.Count(); ++i)
            if (list[i].number == entry.number)
                list[i].name = CQN_WideString(entry.device.Description());
    }
    return true;
}

// --- Bluetooth LE ----------------------------------------------------------------------------------

bool CQN_VeskDevice_GenericBluetoothLE::Find(std::uint32_t vendorId, std::int32_t productId,
                                             const CQN_WideString& name)
{
    inner_ = std::make_unique<CQN_BluetoothDevice>(access_);
    inner_->SetClock(&Clock());
    inner_->SetCancel(Cancel());
    if (CQN_BluetoothLeDevice* known = FindBluetoothLeDeviceByName(GetBluetoothLeRegistry(), name)) {
        const CQN_DevicePort port = MakeBluetoothLePort(*known);
        inner_->SetPort(&port);
        port_ = port;
        return true;
    }
    if (inner_->Find(vendorId, productId, name))
        return true;
    inner_.reset();
    return false;
}

bool CQN_VeskDevice_GenericBluetoothLE::Open(const CQN_CommSettings& settings)
{
    // Services and characteristics are looked up or added in the registry's entry, which keeps
    // owning them; the members only borrow.
    CQN_BluetoothLeDevice* device = FindBluetoothLeDevice(GetBluetoothLeRegistry(), port_.name, port_.path);
    if (device == nullptr)
        return false;
    service1_ = AddBluetoothLeService(*device, settings.bleService1);
    // Looked up before adding, because the add function answers null for a UUID already there, as
    // happens at a second Open.
    characteristic1_ = FindBluetoothLeCharacteristic(*service1_, settings.bleCharacteristic1);
    if (characteristic1_ == nullptr)
        characteristic1_ = AddBluetoothLeCharacteristic(*service1_, settings.bleCharacteristic1);
    service2_ = AddBluetoothLeService(*device, settings.bleService2);
    characteristic2_ = FindBluetoothLeCharacteristic(*service2_, settings.bleCharacteristic2);
    if (characteristic2_ == nullptr)
        characteristic2_ = AddBluetoothLeCharacteristic(*service2_, settings.bleCharacteristic2);
    LogLine("Bluetooth LE has no data path on this system");
    return false;
}

bool CQN_VeskDevice_GenericBluetoothLE::Close()
{
    // Drops the borrowed pointers into the registry, so that none is left to dangle should its
    // entry go.
    service1_ = service2_ = nullptr;
    characteristic1_ = characteristic2_ = nullptr;
    return !inner_ || inner_->Close();
}

bool CQN_VeskDevice_GenericBluetoothLE::Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written)
{
    written = 0;
    return false;
}

bool CQN_VeskDevice_GenericBluetoothLE::Read(std::uint8_t*, std::uint32_t, std::uint32_t& count)
{
    count = 0;
    return false;
}
