#pragma once
/// Fakes for everything that reaches a cutter, shared by the transport tests,
/// the drivers' tests, the probe and the benches:
/// - CQN_FakeOwner, a brand with a current model, kind and remembered ports;
/// - CQN_FakeDeviceEnumerator, a fixed device list that counts its readings;
/// - CQN_RecordingTransport, which records what is written and plays back
///   queued answers;
/// - CQN_RecordingFactory, a holder's factory of recording transports that
///   notes every search step and lets chosen ids be found.

#include "foundation/log/DebugLog.h"
#include "platform/devices/SystemDevices.h"
#include "transports/GenericBase.h"
#include "transports/TransportFactory.h"
#include "transports/TransportOwner.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQN_FakeOwner : public CQN_TransportOwner
{
public:
    CQN_WideString name = "Example";
    int model = 0;
    bool hasSettings = true;
    ConnectionKind kind = ConnectionKind::Usb;
    std::map<int, CQN_DevicePort> ports; ///< by kind code; kinds 0, 9, 10, 11 read the USB port as current
    CQN_WideString defaultAddress;
    std::string cutterXml = "<cutter company=\"Example\" model=\"M\" >\n</cutter>\n";

    [[nodiscard]] CQN_WideString GetOwnerName() const override { return name; }
    [[nodiscard]] int GetCurrentModelIndex() const override { return model; }
    [[nodiscard]] bool HasCurrentSettings() const override { return hasSettings; }
    [[nodiscard]] ConnectionKind GetCurrentConnectionKind() const override { return kind; }
    [[nodiscard]] CQN_DevicePort GetCurrentPort() const override;
    [[nodiscard]] CQN_DevicePort GetPortOfKind(ConnectionKind which) const override;
    bool WriteCutSessionCutter(CQN_XmlWriter& writer) const override;
    [[nodiscard]] CQN_WideString GetDefaultCutterAddress() const override { return defaultAddress; }

    /// Sets the port the model remembers for a kind.
    void Remember(ConnectionKind which, const CQN_DevicePort& port) { ports[static_cast<int>(which)] = port; }
};

class CQN_FakeDeviceEnumerator : public CQN_DeviceEnumerator
{
public:
    std::vector<CQN_SystemDevice> devices;
    int readings = 0;

    [[nodiscard]] std::vector<CQN_SystemDevice> Enumerate() override
    {
        ++readings;
        return devices;
    }
    /// Adds a USB device of the class with the ids and returns it for details.
    CQN_SystemDevice& Add(DeviceClass deviceClass, std::string node, std::uint16_t vendorId,
                          std::uint16_t productId, std::string driver = {});
};

/// What the recording transports of one factory saw, in order.
struct CQN_TransportJournal
{
    std::vector<std::string> finds;  ///< "<place> VVVV:PPPP" or "<place> \"name\""
    std::vector<std::string> events; ///< "open <place>", "close <place>"
};

class CQN_RecordingTransport : public CQN_VeskDevice_GenericBase
{
public:
    CQN_RecordingTransport(CQN_TransportOwner* owner, std::string placeName, CQN_TransportJournal* journal,
                           std::vector<std::string> findable);

    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool SetAddress(const CQN_WideString& host, std::uint32_t port) override;
    bool ListUsbPrinterPorts(CQN_DevicePortList& list, std::uint32_t vendorId,
                             std::int32_t productId) override;
    bool SendJob() override;

    bool openResult = true;
    bool isOpen = false;
    std::string written;             ///< every byte written, in order
    std::deque<std::string> answers; ///< each Read takes the next one
    std::string address;             ///< what SetAddress recorded
    int jobsSent = 0;

private:
    std::string place_;
    CQN_TransportJournal* journal_;
    std::vector<std::string> findable_;
};

/// Makes recording transports. `findable` holds the steps that succeed, in
/// the journal's form ("ComPort 0403:6001", "Bluetooth \"CAMEO\"").
class CQN_RecordingFactory : public CQN_TransportFactory
{
public:
    CQN_TransportJournal journal;
    std::vector<std::string> findable;
    /// Ports that the network directories list; none means the directory is missing.
    std::unique_ptr<CQN_DevicePortList> companions;
    std::unique_ptr<CQN_DevicePortList> printServices;
    int searches = 0;
    /// The transports made so far, still owned by their holders.
    std::vector<CQN_RecordingTransport*> made;

    [[nodiscard]] std::unique_ptr<CQN_VeskDevice_GenericBase> Create(TransportPlace place,
                                                                     CQN_TransportOwner* owner) override;
    [[nodiscard]] bool ListNetworkServices(TransportPlace place, CQN_DevicePortList& list) override;
    void BeginSearch() override { ++searches; }
};

/// A debug log over a fresh file in the test's temporary folder, with its lines.
class CQN_TestLog
{
public:
    explicit CQN_TestLog(const std::string& name = "cut.log");
    [[nodiscard]] CQN_DebugLog* Log() { return &log_; }
    /// The lines written so far, without their line breaks.
    [[nodiscard]] std::vector<std::string> Lines() const;
    [[nodiscard]] bool Contains(const std::string& line) const;

private:
    std::string path_;
    CQN_DebugLog log_;
};

/// The name of a place as the journal writes it ("ComPort", "UsbPrinter").
[[nodiscard]] const char* PlaceName(TransportPlace place);
