#pragma once
/// A cutter driver's connection holder: the only owner of transports. It keeps
/// at most one transport in each of its nineteen places, forwards the driver's
/// open, write, read and close to the one it holds, and deletes them.
///
/// It reaches a transport in one of two ways: from the port that the brand's
/// current model remembers for its connection kind (OpenFromSettings, with no
/// search and no presence check: a vanished device shows when Open fails), or
/// through the brand's search (FindDevice, defined by CQN_VeskUsb_Brand from
/// the brand's row) over the find operations below.
///
/// Embedded in the driver, used by one thread at a time, never copied.

#include "platform/time/Clock.h"
#include "transports/Device.h"
#include "transports/TransportFactory.h"

#include <array>
#include <memory>
#include <string_view>

class CQN_TransportOwner;
class CQN_VeskDevice_GenericBase;

class CQN_VeskUsb_Base
{
public:
    explicit CQN_VeskUsb_Base(CQN_TransportFactory& factory = SystemTransportFactory());
    CQN_VeskUsb_Base(const CQN_VeskUsb_Base&) = delete;
    CQN_VeskUsb_Base& operator=(const CQN_VeskUsb_Base&) = delete;
    virtual ~CQN_VeskUsb_Base();

    /// The brand's search: true when the holder now holds a transport that the
    /// driver can open.
    [[nodiscard]] virtual bool FindDevice(CQN_TransportOwner* brand) = 0;

    /// The log given to every transport before it opens or searches; borrowed.
    void SetLog(CQN_DebugLog* log) { log_ = log; }
    [[nodiscard]] CQN_DebugLog* GetLog() const { return log_; }
    /// The clock of pauses and time-outs, and the cancel request of the job;
    /// both borrowed and handed to every transport.
    void SetClock(CQN_Clock& clock) { clock_ = &clock; }
    void SetCancel(const CQN_CancelToken* cancel);
    [[nodiscard]] CQN_Clock& GetClock() const { return *clock_; }

    // --- forwarding to the present transport -------------------------------

    /// Opens the present transport with the model's settings; false when the
    /// holder holds none.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings);
    /// Hands the settings to the spooler transport (which starts a new print
    /// job when documentPerWrite is cleared); true when there is none.
    bool SetSpoolerSettings(const CQN_CommSettings& settings);
    /// Closes and deletes the present transport; true also when none is held,
    /// false when its close failed (queued bytes lost, output not saved).
    bool CloseTransport();
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written);
    [[nodiscard]] bool Write(std::string_view bytes);
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count);
    /// Whether any place holds a transport (not whether it is open).
    [[nodiscard]] bool IsAnyOpen() const;
    bool PrinterQuery(std::int32_t first, std::int32_t second);
    /// Gives the CP210x transport the settings' time-outs; false when none is held.
    bool ApplyCp210Timeouts(const CQN_CommSettings& settings);
    /// Pauses the calling thread through the holder's clock; false when the
    /// job was cancelled during the pause.
    bool Sleep(Milliseconds duration);
    [[nodiscard]] bool HasBluetooth() const { return Has(TransportPlace::Bluetooth); }
    [[nodiscard]] bool HasBluetoothLE() const { return Has(TransportPlace::BluetoothLE); }
    /// The local-network transport, else the print-service transport, else none.
    [[nodiscard]] CQN_VeskDevice_GenericBase* GetNetworkTransport() const;
    bool Control(std::int32_t first, std::int32_t second);

    /// The transport in the first filled place, in the places' order.
    [[nodiscard]] CQN_VeskDevice_GenericBase* GetPresentTransport() const;
    [[nodiscard]] CQN_VeskDevice_GenericBase* GetTransport(TransportPlace place) const;
    [[nodiscard]] CQN_TransportOwner* GetOwner() const { return owner_; }

    // --- opening a given port without a search ------------------------------

    /// Creates the transport of the current model's connection kind for the
    /// port it remembers; false for an unusable port or an unknown kind. The
    /// file kind always opens the output file, kind 10 uses its own port, and
    /// a USB-kind port that the printer-class scan listed opens as its node.
    bool OpenFromSettings(CQN_TransportOwner* brand);
    /// Each creates its transport for the port and answers true; nothing is
    /// opened yet. OpenUsb takes the printer-class path when the port has an
    /// instance id, else the serial port; brands may choose otherwise.
    virtual bool OpenUsb(const CQN_DevicePort& port);
    bool OpenUsbPrinterPath(const CQN_DevicePort& port) { return Place(TransportPlace::UsbPrinter, port); }
    bool OpenPrinterRaw(const CQN_DevicePort& port) { return Place(TransportPlace::Spooler, port); }
    bool OpenSerial(const CQN_DevicePort& port) { return Place(TransportPlace::ComPort, port); }
    bool OpenParallel(const CQN_DevicePort& port) { return Place(TransportPlace::Parallel, port); }
    bool OpenBluetooth(const CQN_DevicePort& port) { return Place(TransportPlace::Bluetooth, port); }
    bool OpenBluetoothLE(const CQN_DevicePort& port) { return Place(TransportPlace::BluetoothLE, port); }
    bool OpenLocalNetwork(const CQN_DevicePort& port) { return Place(TransportPlace::LocalNetwork, port); }
    bool OpenAirPrint(const CQN_DevicePort& port) { return Place(TransportPlace::AirPrint, port); }
    bool OpenTcp(const CQN_DevicePort& port) { return Place(TransportPlace::Tcp, port); }
    bool OpenSagaArmsServer(const CQN_DevicePort& port) { return Place(TransportPlace::SagaTcp, port); }
    bool OpenFile(const CQN_DevicePort& port) { return Place(TransportPlace::File, port); }

    // --- searching -----------------------------------------------------------
    // Each creates a transport of its place for the brand, runs its search and
    // keeps it on success; on failure it deletes it and empties the place.

    bool FindComIO(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                   const CQN_WideString& text = {});
    bool FindFtdi(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                  const CQN_WideString& text = {});
    bool FindCP210(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                   const CQN_WideString& text = {});
    bool FindCh375(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                   const CQN_WideString& text = {});
    bool FindBluetooth(CQN_TransportOwner* brand, const CQN_WideString& name);
    /// As FindBluetooth; no log is given.
    bool FindBluetoothLE(CQN_TransportOwner* brand, const CQN_WideString& name);
    /// The serial port of a WCH bridge (1A86:5523).
    virtual bool FindWchSerial(CQN_TransportOwner* brand);
    bool FindUsbPrinter(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                        const CQN_WideString& text = {});
    /// Lists the printer-class ports with the ids; never keeps a transport.
    bool FindPrinter(CQN_TransportOwner* brand, CQN_DevicePortList& list, std::uint32_t vendorId,
                     std::int32_t productId);
    /// Records the address in a TCP transport; no connection is made. No log.
    bool FindTcp(CQN_TransportOwner* brand, const CQN_WideString& host, std::uint32_t port);
    bool FindLocalNetwork(CQN_TransportOwner* brand, const CQN_WideString& text = {});
    bool FindAirPrint(CQN_TransportOwner* brand, const CQN_WideString& text = {});
    bool FindUsb(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                 const CQN_WideString& text = {});
    bool FindSummaUsb(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                      const CQN_WideString& text = {});
    bool FindMimakiUsb(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                       const CQN_WideString& text = {});
    /// The placeholder of a platform without this device access: false.
    bool FindIOKit(CQN_TransportOwner* brand, std::uint32_t vendorId, std::int32_t productId,
                   const CQN_WideString& text = {});
    bool FindSagaTcp(CQN_TransportOwner* brand, const CQN_WideString& host, std::uint32_t port);
    /// Asks the placeholder device service whether the list holds a port
    /// already; the transport is never kept.
    bool ProbeIOKit(CQN_TransportOwner* brand, const CQN_DevicePortList& list, std::uint32_t vendorId,
                    std::int32_t productId);

protected:
    /// Records the brand whose transports the holder creates from now on.
    void SetOwner(CQN_TransportOwner* brand) { owner_ = brand; }
    /// A new transport of the place, with the holder's clock, cancel request
    /// and (when withLog) log; it replaces whatever the place held.
    CQN_VeskDevice_GenericBase* Create(TransportPlace place, CQN_TransportOwner* brand, bool withLog = true);
    /// Deletes the place's transport, if any.
    void Remove(TransportPlace place);
    /// Creates the place's transport for the holder's owner and gives it the port.
    bool Place(TransportPlace place, const CQN_DevicePort& port);
    /// Creates, searches, keeps or deletes: the common form of the finds.
    bool FindIn(TransportPlace place, CQN_TransportOwner* brand, std::uint32_t vendorId,
                std::int32_t productId, const CQN_WideString& text, bool withLog = true);
    [[nodiscard]] bool Has(TransportPlace place) const;
    [[nodiscard]] CQN_TransportFactory& Factory() const { return factory_; }
    /// A line to the holder's log, when one is set.
    void LogLine(const std::string& line) const;
    void LogBuffered(const std::string& line) const;
    /// Asks the log to move on to a new time-stamped file with its next line,
    /// unless it has done so once already.
    void RequestLogRotation() const;

private:
    CQN_TransportFactory& factory_;
    CQN_DebugLog* log_ = nullptr;
    CQN_Clock* clock_ = &SystemClock();
    const CQN_CancelToken* cancel_ = nullptr;
    CQN_TransportOwner* owner_ = nullptr;
    std::array<std::unique_ptr<CQN_VeskDevice_GenericBase>, kTransportPlaceCount> places_;
};
