/*
 * Walks one row of the finder table to open a connection. FindDevice first tries the remembered
 * settings, then runs the row's steps in order, skipping those whose kind or model set does not
 * match, and stops at the first that succeeds. RunStep turns a step into a search of the base
 * class, and RunProbe tries several id pairs on one printer transport. If no step succeeds, Fail
 * writes the row's closing lines. OpenUsb and FindWchSerial let the row alter base behaviour.
 */
#include "transports/VeskUsb_Brand.h"

#include "transports/GenericBase.h"
#include "transports/TransportOwner.h"

namespace {

// Tells whether a step runs for this kind and model. An empty set accepts any value, even a
// negative one; otherwise the value's bit must be set, so kinds 0x0005 admits kinds 0 and 2 only.
// The range checks come before the shifts because shifting by a negative or too large count is
// undefined.
bool Applies(const FinderStep& step, ConnectionKind kind, int model)
{
    const auto code = static_cast<int>(kind);
    if (step.kinds != 0 && (code < 0 || code > 15 || (step.kinds & (1u << code)) == 0))
        return false;
    if (step.models != 0 && (model < 0 || model > 63 || (step.models & (ModelSet{1} << model)) == 0))
        return false;
    return true;
}

bool PairApplies(const FinderPair& pair, int model)
{
    // The 64-bit one is needed for models above 31, where an int shift would overflow.
    return pair.models == 0 || (model >= 0 && model <= 63 && (pair.models & (ModelSet{1} << model)) != 0);
}

/// Closes the device list of a search however the search ends.
class SearchScope
{
public:
    explicit SearchScope(CQN_TransportFactory& factory) : factory_(factory) { factory_.BeginSearch(); }
    ~SearchScope() { factory_.EndSearch(); }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;

private:
    CQN_TransportFactory& factory_;
};

} // namespace

// The row is kept by reference, so it must outlive this holder.
CQN_VeskUsb_Brand::CQN_VeskUsb_Brand(const CQN_VeskUsbFinderRow& row, CQN_TransportFactory& factory)
    : CQN_VeskUsb_Base(factory), row_(row)
{
}

// The loop ends only once IsAnyOpen answers false, so it relies on CloseTransport making progress
// with each call.
CQN_VeskUsb_Brand::~CQN_VeskUsb_Brand()
{
    // Every place is closed, not only the present one: an earlier search may
    // have left a second transport behind.
    while (IsAnyOpen())
        CloseTransport();
}

bool CQN_VeskUsb_Brand::OpenUsb(const CQN_DevicePort& port)
{
    switch (row_.usbOpen) {
    case UsbPortOpen::Base:
        return CQN_VeskUsb_Base::OpenUsb(port);
    case UsbPortOpen::Cp210:
        return Place(TransportPlace::Cp210, port);
    case UsbPortOpen::Serial:
    default:
        return OpenSerial(port);
    }
}

bool CQN_VeskUsb_Brand::FindWchSerial(CQN_TransportOwner* brand)
{
    // A Wch step in RunStep also comes through here, so it fails without searching unless the row
    // sets searchesWch.
    return row_.searchesWch && CQN_VeskUsb_Base::FindWchSerial(brand);
}

bool CQN_VeskUsb_Brand::FindDevice(CQN_TransportOwner* brand)
{
    if (row_.prologue == FinderPrologue::CloseAndLogFindDevice)
        CloseTransport();
    if (row_.prologue != FinderPrologue::None)
        LogBuffered("FindDevice");
    // The owner is set before the null check, so a null brand replaces the earlier owner too.
    SetOwner(brand);
    if (brand == nullptr) {
        if (row_.prologue != FinderPrologue::None)
            LogLine("No Cutter");
        return false;
    }
    if (OpenFromSettings(brand))
        return true;

    // Cleared before the steps so that a value from an earlier search does not survive into this
    // one.
    recorded_ = 0;
    // Without current settings the search counts as USB, and steps restricted to other kinds are
    // skipped.
    const ConnectionKind kind =
        brand->HasCurrentSettings() ? brand->GetCurrentConnectionKind() : ConnectionKind::Usb;
    const int model = brand->GetCurrentModelIndex();
    {
        // The inner block ends the search before Fail runs; an early return from the loop ends it
        // as well.
        const SearchScope scope(Factory());
        for (const FinderStep& step : row_.steps) {
            if (!Applies(step, kind, model))
                continue;
            if (RunStep(step, brand, model))
                return true;
            // Only a step that ran and failed logs its line; a skipped step stays silent.
            if (step.failureLine != nullptr)
                LogLine(step.failureLine);
        }
    }
    Fail();
    return false;
}

void CQN_VeskUsb_Brand::Fail()
{
    switch (row_.failure) {
    case FinderFailure::NoDevicesFound:
        LogLine("No devices found");
        break;
    case FinderFailure::CouldNotFindDevice:
        LogLine("Could not find device");
        break;
    case FinderFailure::NoCutterFound:
        LogLine("No Cutter Found");
        RequestLogRotation();
        LogLine("End");
        break;
    case FinderFailure::Silent:
        break;
    }
}

// Tries the matching pairs in order on a single transport. The first answer leaves the transport
// in its place for use; if none answers, it is removed again.
bool CQN_VeskUsb_Brand::RunProbe(const FinderStep& step, CQN_TransportOwner* brand, int model)
{
    CQN_VeskDevice_GenericBase* printer = Create(TransportPlace::UsbPrinter, brand, step.log);
    if (printer == nullptr)
        return false;
    for (const FinderPair& pair : step.pairs) {
        if (!PairApplies(pair, model))
            continue;
        if (printer->Find(pair.vendorId, pair.productId, {})) {
            if (pair.record != 0)
                recorded_ = pair.record;
            return true;
        }
    }
    Remove(TransportPlace::UsbPrinter);
    return false;
}

bool CQN_VeskUsb_Brand::RunStep(const FinderStep& step, CQN_TransportOwner* brand, int model)
{
    const std::uint32_t vendor = step.vendorOrPort;
    const std::int32_t product = step.productId;
    switch (step.op) {
    case FinderOp::Com:
        return FindComIO(brand, vendor, product);
    case FinderOp::ComNoLog:
        return FindIn(TransportPlace::ComPort, brand, vendor, product, {}, false);
    case FinderOp::Ftdi:
        return FindFtdi(brand, vendor, product);
    case FinderOp::Cp210:
        return FindCP210(brand, vendor, product);
    case FinderOp::Ch375:
        return FindCh375(brand, vendor, product);
    case FinderOp::WinUsb:
        return FindUsb(brand, vendor, product);
    case FinderOp::Printer:
        return FindUsbPrinter(brand, vendor, product);
    case FinderOp::Wch:
        return FindWchSerial(brand);
    case FinderOp::Bluetooth:
        return FindBluetooth(brand, CQN_WideString(step.text));
    case FinderOp::BluetoothLE:
        return FindBluetoothLE(brand, CQN_WideString(step.text));
    case FinderOp::LocalNetwork:
        return FindLocalNetwork(brand);
    case FinderOp::AirPrint:
        return FindAirPrint(brand);
    case FinderOp::DefaultTcp: {
        // With no address set, no connection is tried.
        const CQN_WideString host = brand->GetDefaultCutterAddress();
        // Here vendorOrPort is a TCP port, so a row has to set it: the default 0x0403 would mean
        // port 1027.
        return !host.IsEmpty() && FindTcp(brand, host, step.vendorOrPort);
    }
    case FinderOp::Summa:
        return FindSummaUsb(brand, 0, 0);
    case FinderOp::Mimaki:
        return FindMimakiUsb(brand, 0, 0);
    case FinderOp::Probe:
        return RunProbe(step, brand, model);
    case FinderOp::Cdc:
        return FindIn(TransportPlace::Cdc, brand, 0x04D8, 0x000A, {}, false);
    case FinderOp::Cdc2:
        return FindIn(TransportPlace::Cdc, brand, 0x04D8, 0x000A, {}, false) ||
               FindIn(TransportPlace::Cdc, brand, 0x03EB, 0x6124, {}, false);
    case FinderOp::Spooler:
        return FindIn(TransportPlace::Spooler, brand, vendor, product, {});
    case FinderOp::SagaServer:
        return Place(TransportPlace::SagaTcp, brand->GetPortOfKind(ConnectionKind::SagaArmsServer));
    }
    // Reached only by a value outside the enum, since every case returns.
    return false;
}
