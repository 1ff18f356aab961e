#pragma once
/// Where a connection holder gets its transports. The system factory makes the
/// real Linux transports; tests hand a holder a factory of fakes. A factory
/// also answers for the local-network directories and brackets each search, so
/// that the system's device list is read once per search however many steps
/// consult it.

#include "transports/Device.h"

#include <memory>

class CQN_TransportOwner;
class CQN_VeskDevice_GenericBase;

/// The nineteen places of a connection holder, in the order in which the
/// holder looks for the transport it holds.
enum class TransportPlace : int {
    Cdc,
    UsbPrinter,
    Spooler,
    ComPort,
    Bluetooth,
    BluetoothLE,
    Ch375,
    Ftdi,
    Cp210,
    LocalNetwork,
    AirPrint,
    Tcp,
    Parallel,
    WinUsb,
    SummaUsb,
    MimakiUsb,
    IOKit,
    SagaTcp,
    File,
};
constexpr int kTransportPlaceCount = 19;

class CQN_TransportFactory
{
public:
    virtual ~CQN_TransportFactory() = default;

    /// A new, closed transport of the place's class serving the brand.
    [[nodiscard]] virtual std::unique_ptr<CQN_VeskDevice_GenericBase> Create(TransportPlace place,
                                                                             CQN_TransportOwner* owner) = 0;
    /// Adds one port of kind 5 for each service that the companion directory
    /// (LocalNetwork) or the print-service browser (AirPrint) has discovered.
    /// False when that directory does not exist.
    [[nodiscard]] virtual bool ListNetworkServices(TransportPlace place, CQN_DevicePortList& list) = 0;
    /// Brackets a brand search; the system factory reads the device list once
    /// between the two calls. Searches do not nest.
    virtual void BeginSearch() {}
    virtual void EndSearch() {}
};

/// The factory of the real transports, for the whole process.
CQN_TransportFactory& SystemTransportFactory();
