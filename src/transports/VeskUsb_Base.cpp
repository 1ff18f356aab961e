/*
 * Holds a driver's transports in one slot per place and passes open, write, read, control and
 * close to the first filled slot. A slot is filled either from a port, through OpenFromSettings
 * and the inline openers that call Place, or by a search, mostly through FindIn; both routes use
 * Create, which asks the factory for the object. Filling a slot opens nothing: the driver calls
 * Open afterwards, then Write and Read, and finally CloseTransport, which empties the slot. The
 * log, clock and cancel token are shared by the transports and stay owned elsewhere.
 */
#include "transports/VeskUsb_Base.h"

#include "transports/GenericBase.h"
#include "transports/Placeholders.h"
#include "transports/TransportOwner.h"

namespace {

// The enumerator's value is the slot number, so the values must stay below kTransportPlaceCount:
// the array access does no range check. Their order also sets which transport GetPresentTransport
// prefers.
constexpr std::size_t Index(TransportPlace place)
{
    return static_cast<std::size_t>(place);
}

/// A port that a printer-class scan listed: the printer kinds with the node as the name.
bool IsPrinterClassPort(const CQN_DevicePort& port)
{
    // The kind tested is the port's own, which can differ from the model's connection kind:
    // OpenFromSettings asks this question inside its Usb case. A port of kind UsbR with an empty
    // name answers false, since there is no node to open.
    return (port.kind == ConnectionKind::Printer || port.kind == ConnectionKind::UsbR) &&
           !port.name.IsEmpty();
}

} // namespace

CQN_VeskUsb_Base::CQN_VeskUsb_Base(CQN_TransportFactory& factory) : factory_(factory)
{
}

CQN_VeskUsb_Base::~CQN_VeskUsb_Base()
{
    // The result is dropped here, so a driver that must know whether its last bytes left has to
    // call CloseTransport itself beforehand.
    CloseTransport();
}

// Reaches transports that already exist as well as later ones, which get the stored token in
// Create. The token is borrowed, so it has to outlive its use here; null takes the cancel request
// away.
void CQN_VeskUsb_Base::SetCancel(const CQN_CancelToken* cancel)
{
    cancel_ = cancel;
    for (auto& transport : places_) {
        if (transport)
            transport->SetCancel(cancel);
    }
}

// Scans from place 0 upwards and stops at the first filled slot. The holder keeps the pointer's
// ownership, and it dangles once that place is removed or refilled, so callers should fetch it
// anew rather than store it.
CQN_VeskDevice_GenericBase* CQN_VeskUsb_Base::GetPresentTransport() const
{
    for (const auto& transport : places_) {
        if (transport)
            return transport.get();
    }
    return nullptr;
}

CQN_VeskDevice_GenericBase* CQN_VeskUsb_Base::GetTransport(TransportPlace place) const
{
    return places_[Index(place)].get();
}

bool CQN_VeskUsb_Base::Has(TransportPlace place) const
{
    return places_[Index(place)] != nullptr;
}

bool CQN_VeskUsb_Base::Open(const CQN_CommSettings& settings)
{
    CQN_VeskDevice_GenericBase* transport = GetPresentTransport();
    if (transport == nullptr)
        return false;
    // Handed over again although Create has set most of them: Place and some finds create without
    // a log, and SetLog and SetClock only change the holder's pointers, not a transport that
    // already exists.
    transport->SetLog(log_);
    transport->SetClock(clock_);
    transport->SetCancel(cancel_);
    return transport->Open(settings);
}

bool CQN_VeskUsb_Base::SetSpoolerSettings(const CQN_CommSettings& settings)
{
    CQN_VeskDevice_GenericBase* spooler = GetTransport(TransportPlace::Spooler);
    // Having no spooler counts as success, so a driver can call this for any connection kind
    // without checking first.
    return spooler == nullptr || spooler->SetCommSettings(settings);
}

bool CQN_VeskUsb_Base::CloseTransport()
{
    // Stops at the first filled place, the same one that Open, Write and Read use.
    for (auto& transport : places_) {
        if (transport) {
            // A failed close is a failed send: the last bytes may not have
            // left, or the output file may not have been saved.
            const bool closed = transport->Close();
            // The slot is emptied even when the close failed, so the failure is reported once: a
            // second call finds nothing there and returns true.
            transport.reset();
            return closed;
        }
    }
    return true;
}

bool CQN_VeskUsb_Base::Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written)
{
    // Cleared first so that the caller reads 0, not an old count, when no transport is held.
    written = 0;
    CQN_VeskDevice_GenericBase* transport = GetPresentTransport();
    return transport != nullptr && transport->Write(data, length, written);
}

bool CQN_VeskUsb_Base::Write(std::string_view bytes)
{
    std::uint32_t written = 0;
    // A partial write is a failure here. Comparing with the full size also catches text too long
    // for a 32-bit length: 4,294,967,306 bytes would be cut to 10, and 10 written does not equal
    // the size.
    return Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                 static_cast<std::uint32_t>(bytes.size()), written) &&
           written == bytes.size();
}

bool CQN_VeskUsb_Base::Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count)
{
    count = 0;
    CQN_VeskDevice_GenericBase* transport = GetPresentTransport();
    return transport != nullptr && transport->Read(buffer, capacity, count);
}

bool CQN_VeskUsb_Base::IsAnyOpen() const
{
    return GetPresentTransport() != nullptr;
}

bool CQN_VeskUsb_Base::PrinterQuery(std::int32_t first, std::int32_t second)
{
    // Asks two fixed places instead of the present transport, so with any other kind of connection
    // the answer is false.
    if (CQN_VeskDevice_GenericBase* ioKit = GetTransport(TransportPlace::IOKit))
        return ioKit->PrinterQuery(first, second);
    if (CQN_VeskDevice_GenericBase* printer = GetTransport(TransportPlace::UsbPrinter))
        return printer->PrinterQuery(first, second);
    return false;
}

bool CQN_VeskUsb_Base::ApplyCp210Timeouts(const CQN_CommSettings& settings)
{
    CQN_VeskDevice_GenericBase* cp210 = GetTransport(TransportPlace::Cp210);
    return cp210 != nullptr && cp210->ApplyTimeouts(settings);
}

bool CQN_VeskUsb_Base::Sleep(Milliseconds duration)
{
    return clock_->SleepFor(duration, cancel_);
}

CQN_VeskDevice_GenericBase* CQN_VeskUsb_Base::GetNetworkTransport() const
{
    if (CQN_VeskDevice_GenericBase* local = GetTransport(TransportPlace::LocalNetwork))
        return local;
    return GetTransport(TransportPlace::AirPrint);
}

bool CQN_VeskUsb_Base::Control(std::int32_t first, std::int32_t second)
{
    CQN_VeskDevice_GenericBase* transport = GetPresentTransport();
    return transport != nullptr && transport->Control(first, second);
}

// --- creating transports -----------------------------------------------------

CQN_VeskDevice_GenericBase* CQN_VeskUsb_Base::Create(TransportPlace place, CQN_TransportOwner* brand,
                                                     bool withLog)
{
    auto& slot = places_[Index(place)];
    // The factory builds the new transport before the assignment deletes the old one, and Close is
    // not called on the old one here. If the factory returns null, the place ends up empty.
    slot = factory_.Create(place, brand);
    if (!slot)
        return nullptr;
    slot->SetClock(clock_);
    slot->SetCancel(cancel_);
    if (withLog)
        slot->SetLog(log_);
    return slot.get();
}

void CQN_VeskUsb_Base::Remove(TransportPlace place)
{
    places_[Index(place)].reset();
}

bool CQN_VeskUsb_Base::Place(TransportPlace place, const CQN_DevicePort& port)
{
    // The transport is created for the recorded owner, so SetOwner has to come first, or the
    // factory receives a null owner.
    CQN_VeskDevice_GenericBase* transport = Create(place, owner_, false);
    if (transport == nullptr)
        return false;
    transport->SetPort(&port);
    return true;
}

bool CQN_VeskUsb_Base::OpenUsb(const CQN_DevicePort& port)
{
    return port.instanceId.IsEmpty() ? OpenSerial(port) : OpenUsbPrinterPath(port);
}

// True means that a transport is in place, not that the device answers; Open comes next. The brand
// supplies the kind and the port, while the transport itself is created for owner_, as in Place.
bool CQN_VeskUsb_Base::OpenFromSettings(CQN_TransportOwner* brand)
{
    if (brand == nullptr || !brand->HasCurrentSettings())
        return false;
    const ConnectionKind kind = brand->GetCurrentConnectionKind();
    // The output file needs no port: a job meant for a file never goes
    // looking for a cutter.
    if (kind == ConnectionKind::File)
        return OpenFile(brand->GetCurrentPort());
    // The saga_arms_server kind keeps an address of its own.
    if (kind == ConnectionKind::SagaArmsServer) {
        const CQN_DevicePort port = brand->GetPortOfKind(ConnectionKind::SagaArmsServer);
        return !port.path.IsEmpty() && OpenSagaArmsServer(port);
    }
    const CQN_DevicePort port = brand->GetCurrentPort();
    // Tested only after the file and saga_arms_server kinds have returned, because neither depends
    // on the current port being usable.
    if (!port.IsUsable())
        return false;
    switch (kind) {
    case ConnectionKind::Usb:
        // The USB list of a brand with USB ids offers printer-class nodes; the
        // node is the whole address of such a port (its instance id is not
        // saved with the model), so it opens as that node in every brand.
        if (IsPrinterClassPort(port))
            return OpenUsbPrinterPath(port);
        // A virtual call, so a brand's own choice applies to the ports that the node test above
        // let through.
        return OpenUsb(port);
    case ConnectionKind::Serial:
        return OpenSerial(port);
    case ConnectionKind::Bluetooth:
        return OpenBluetooth(port);
    case ConnectionKind::Parallel:
        return OpenParallel(port);
    case ConnectionKind::Printer:
        return OpenPrinterRaw(port);
    case ConnectionKind::LocalNetwork:
        return OpenLocalNetwork(port);
    case ConnectionKind::AirPrint:
        return OpenAirPrint(port);
    case ConnectionKind::Tcp:
        return OpenTcp(port);
    case ConnectionKind::BluetoothLE:
        return OpenBluetoothLE(port);
    case ConnectionKind::UsbR:
        return OpenUsbPrinterPath(port);
    default:
        return false;
    }
}

// --- searching -----------------------------------------------------------------

bool CQN_VeskUsb_Base::FindIn(TransportPlace place, CQN_TransportOwner* brand, std::uint32_t vendorId,
                              std::int32_t productId, const CQN_WideString& text, bool withLog)
{
    CQN_VeskDevice_GenericBase* transport = Create(place, brand, withLog);
    if (transport == nullptr)
        return false;
    // On success the transport simply stays in its slot, where GetPresentTransport finds it.
    if (transport->Find(vendorId, productId, text))
        return true;
    // A transport without a device must not stay behind: IsAnyOpen would answer true and Open
    // would be sent to it.
    Remove(place);
    return false;
}

bool CQN_VeskUsb_Base::FindComIO(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                                 const CQN_WideString& text)
{
    return FindIn(TransportPlace::ComPort, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindFtdi(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                                const CQN_WideString& text)
{
    return FindIn(TransportPlace::Ftdi, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindCP210(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                                 const CQN_WideString& text)
{
    return FindIn(TransportPlace::Cp210, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindCh375(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                                 const CQN_WideString& text)
{
    return FindIn(TransportPlace::Ch375, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindBluetooth(CQN_TransportOwner* brand, const CQN_WideString& name)
{
    // Bluetooth devices are searched by name alone, so both ids are passed as 0 and the name
    // travels as the text.
    return FindIn(TransportPlace::Bluetooth, brand, 0, 0, name);
}

bool CQN_VeskUsb_Base::FindBluetoothLE(CQN_TransportOwner* brand, const CQN_WideString& name)
{
    return FindIn(TransportPlace::BluetoothLE, brand, 0, 0, name, false);
}

bool CQN_VeskUsb_Base::FindWchSerial(CQN_TransportOwner* brand)
{
    // Uses the same place as FindComIO, so whichever of the two runs later replaces the other's
    // transport.
    return FindIn(TransportPlace::ComPort, brand, 0x1A86, 0x5523, {});
}

bool CQN_VeskUsb_Base::FindUsbPrinter(CQN_TransportOwner* brand, std::uint32_t vendorId,
                                      std::int32_t productId, const CQN_WideString& text)
{
    return FindIn(TransportPlace::UsbPrinter, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindPrinter(CQN_TransportOwner* brand, CQN_DevicePortList& list,
                                   std::uint32_t vendorId, std::int32_t productId)
{
    // The transport serves only for the scan, yet it takes the UsbPrinter slot: one held there
    // before the call is gone afterwards.
    CQN_VeskDevice_GenericBase* transport = Create(TransportPlace::UsbPrinter, brand);
    if (transport == nullptr)
        return false;
    transport->ListUsbPrinterPorts(list, vendorId, productId);
    Remove(TransportPlace::UsbPrinter);
    // Judges the list as it stands after the scan, so entries that were there before and are still
    // present count too.
    return !list.IsEmpty();
}

bool CQN_VeskUsb_Base::FindTcp(CQN_TransportOwner* brand, const CQN_WideString& host, std::uint32_t port)
{
    CQN_VeskDevice_GenericBase* transport = Create(TransportPlace::Tcp, brand, false);
    if (transport != nullptr && transport->SetAddress(host, port))
        return true;
    // Also reached when Create returned null; the slot is then already empty and the removal does
    // nothing.
    Remove(TransportPlace::Tcp);
    return false;
}

bool CQN_VeskUsb_Base::FindSagaTcp(CQN_TransportOwner* brand, const CQN_WideString& host, std::uint32_t port)
{
    CQN_VeskDevice_GenericBase* transport = Create(TransportPlace::SagaTcp, brand, false);
    if (transport != nullptr && transport->SetAddress(host, port))
        return true;
    Remove(TransportPlace::SagaTcp);
    return false;
}

bool CQN_VeskUsb_Base::FindLocalNetwork(CQN_TransportOwner* brand, const CQN_WideString&)
{
    CQN_DevicePortList services;
    // Services are listed before anything is created, so a search that finds none leaves the place
    // as it was, unlike FindIn, which replaces its content first.
    if (!factory_.ListNetworkServices(TransportPlace::LocalNetwork, services) || services.IsEmpty())
        return false;
    CQN_VeskDevice_GenericBase* transport = Create(TransportPlace::LocalNetwork, brand);
    if (transport == nullptr)
        return false;
    // The first service listed is taken; the text argument plays no part in the choice.
    transport->SetPort(&services[0]);
    return true;
}

bool CQN_VeskUsb_Base::FindAirPrint(CQN_TransportOwner* brand, const CQN_WideString&)
{
    CQN_DevicePortList services;
    // The same order as in FindLocalNetwork: with no service listed, the AirPrint place is not
    // touched.
    if (!factory_.ListNetworkServices(TransportPlace::AirPrint, services) || services.IsEmpty())
        return false;
    CQN_VeskDevice_GenericBase* transport = Create(TransportPlace::AirPrint, brand);
    if (transport == nullptr)
        return false;
    transport->SetPort(&services[0]);
    return true;
}

bool CQN_VeskUsb_Base::FindUsb(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                               const CQN_WideString& text)
{
    return FindIn(TransportPlace::WinUsb, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindSummaUsb(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                                    const CQN_WideString& text)
{
    return FindIn(TransportPlace::SummaUsb, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindMimakiUsb(CQN_TransportOwner* brand, std::uint32_t vendorId,
                                     std::int32_t productId, const CQN_WideString& text)
{
    return FindIn(TransportPlace::MimakiUsb, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::FindIOKit(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                                 const CQN_WideString& text)
{
    return FindIn(TransportPlace::IOKit, brand, vendorId, productId, text);
}

bool CQN_VeskUsb_Base::ProbeIOKit(CQN_TransportOwner* brand, const CQN_DevicePortList& list,
                                  std::uint32_t vendorId, std::int32_t productId)
{
    CQN_VeskDevice_GenericBase* transport = Create(TransportPlace::IOKit, brand);
    // The cast gives null both when nothing was created and when the factory supplied another
    // class; either way the answer is false.
    auto* placeholder = dynamic_cast<CQN_VeskDevice_GenericIOKit*>(transport);
    const bool answer = placeholder != nullptr && placeholder->FindIOKitDevice(list, vendorId, productId);
    // The answer is taken before this line because placeholder points at the object that is
    // deleted here.
    Remove(TransportPlace::IOKit);
    return answer;
}
