/*
 * Creates the transport object for a place and supplies the device sources it works on. The
 * factory copies the access record it is given and points the copy at its own device snapshot, so
 * the transports that receive the record enumerate through that snapshot. Network services are
 * listed through one of two browsers held in the same record. The process-wide record and the
 * factory built from it are made at first use.
 */
#include "transports/LinuxTransportFactory.h"

#include "platform/devices/Bluetooth.h"
#include "platform/devices/Spooler.h"
#include "platform/devices/UsbAccess.h"
#include "transports/Bluetooth.h"
#include "transports/Bridges.h"
#include "transports/ComPort.h"
#include "transports/GenericFile.h"
#include "transports/GenericTcp.h"
#include "transports/LocalNetworkServer.h"
#include "transports/NetworkTransports.h"
#include "transports/Placeholders.h"
#include "transports/Printer.h"
#include "transports/UsbBulk.h"

namespace {

// A record without an enumerator falls back to the system's, so the snapshot has a source either
// way.
CQN_DeviceEnumerator& SourceOf(const CQN_DeviceAccess& access)
{
    return access.devices != nullptr ? *access.devices : SystemDeviceEnumerator();
}

} // namespace

CQN_LinuxTransportFactory::CQN_LinuxTransportFactory(const CQN_DeviceAccess& access)
    : snapshot_(SourceOf(access)), access_(access)
{
    // Only the copy is redirected; the caller's record keeps its own enumerator. The pointer leads
    // into this very object, so the factory must stay where it was built and outlive whatever
    // still uses the enumerator.
    access_.devices = &snapshot_;
}

std::unique_ptr<CQN_VeskDevice_GenericBase> CQN_LinuxTransportFactory::Create(TransportPlace place,
                                                                              CQN_TransportOwner* owner)
{
    switch (place) {
    case TransportPlace::Cdc:
        return std::make_unique<CQN_VeskDevice_GenericCDC>(owner, access_);
    case TransportPlace::Bluetooth:
        return std::make_unique<CQN_VeskDevice_GenericBluetooth>(owner, access_);
    case TransportPlace::BluetoothLE:
        return std::make_unique<CQN_VeskDevice_GenericBluetoothLE>(owner, access_);
    case TransportPlace::Ch375:
        return std::make_unique<CQN_VeskDevice_GenericCh375>(owner, access_);
    case TransportPlace::Ftdi:
        return std::make_unique<CQN_VeskDevice_GenericFtdi>(owner, access_);
    case TransportPlace::Cp210:
        return std::make_unique<CQN_VeskDevice_GenericSiliconLabsCP210>(owner, access_);
    case TransportPlace::WinUsb:
        return std::make_unique<CQN_VeskDevice_GenericUsb>(owner, access_);
    case TransportPlace::MimakiUsb:
        return std::make_unique<CQN_VeskDevice_GenericMimakiUsb>(owner, access_);
    case TransportPlace::LocalNetwork:
        return std::make_unique<CQN_VeskDevice_GenericLocalNetwork>(owner, access_);
    case TransportPlace::AirPrint:
        return std::make_unique<CQN_VeskDevice_GenericAirPrint>(owner, access_);
    case TransportPlace::UsbPrinter:
        return std::make_unique<CQN_VeskDevice_GenericPrinter>(owner, access_);
    case TransportPlace::Spooler:
        return std::make_unique<CQN_VeskDevice_GenericPrinterRaw>(owner, access_);
    case TransportPlace::ComPort:
        return std::make_unique<CQN_VeskDevice_GenericComIO>(owner, access_);
    // Both TCP places share one class. From here on the transports take only the owner, as they
    // are given no device access.
    case TransportPlace::Tcp:
    case TransportPlace::SagaTcp:
        return std::make_unique<CQN_VeskDevice_GenericTcp>(owner);
    case TransportPlace::Parallel:
        return std::make_unique<CQN_VeskDevice_GenericLptIO>(owner);
    case TransportPlace::SummaUsb:
        return std::make_unique<CQN_VeskDevice_GenericSummaUsb>(owner);
    case TransportPlace::IOKit:
        return std::make_unique<CQN_VeskDevice_GenericIOKit>(owner);
    case TransportPlace::File:
        return std::make_unique<CQN_VeskDevice_GenericFile>(owner);
    // A place without a case yields null, so callers must check the result. The default may also
    // keep the compiler from pointing out an enumerator added later without a case.
    default:
        return nullptr;
    }
}

bool CQN_LinuxTransportFactory::ListNetworkServices(TransportPlace place, CQN_DevicePortList& list)
{
    // Only LocalNetwork selects the companion directory; every other place gets the print service
    // browser.
    const auto& directory =
        place == TransportPlace::LocalNetwork ? access_.companionDirectory : access_.printServiceBrowser;
    // An unset source and one that returns null end alike: false, with the list untouched.
    CQN_LocalNetworkServer* server = directory ? directory() : nullptr;
    if (server == nullptr)
        return false;
    server->ProcessBrowseResults();
    return AppendServicePorts(server, list);
}

CQN_DeviceAccess& SystemDeviceAccess()
{
    // The last two entries run only when called, so neither browser is created before something
    // asks for its services; each gives null when creation fails. The record can be changed
    // through the returned reference, but the system factory copies it once, so later replacements
    // do not reach that factory.
    static CQN_DeviceAccess access{
        &SystemDeviceEnumerator(),
        &SystemUsbAccess(),
        &SystemSpooler(),
        &SystemBluetoothAccess(),
        &SystemFtdiLibraryLoader(),
        [] { return CreateCompanionDirectory() ? GetCompanionDirectory() : nullptr; },
        [] { return CreatePrintServiceBrowser() ? GetPrintServiceBrowser() : nullptr; }};
    return access;
}

CQN_TransportFactory& SystemTransportFactory()
{
    // The record is complete before the factory is, so at program exit the factory is destroyed
    // first.
    static CQN_LinuxTransportFactory factory(SystemDeviceAccess());
    return factory;
}
