#pragma once
/// What every byte transport shares: the connection kinds, the description of
/// one port (CQN_DevicePort) and the lists a device scan fills, the serial line
/// and time-out settings handed to a transport when it opens (CQN_CommSettings),
/// and the transport interface itself (CQN_Device).
///
/// Transports are created, owned and deleted by a driver's connection holder
/// (CQN_VeskUsb_Base). A transport is used by one thread at a time and takes no
/// locks; it answers true or false, hands byte counts back through out
/// parameters, never shows a message and writes its reasons only to the log
/// that its holder gave it.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CQN_DebugLog;
class CQN_XmlWriter;
class CQN_XmlNode;
class CQN_PrefsManager;
class CQN_Clock;
class CQN_CancelToken;
class CQN_SerialLine;

/// One numbering for port kinds and for the connection a cutter model uses.
/// The values are stored in model files and settings.
enum class ConnectionKind : std::int32_t {
    Usb = 0,             ///< a COM port of a USB-serial device, or a USB device by instance id
    Serial = 1,          ///< a serial port
    Bluetooth = 2,       ///< a Bluetooth serial port
    Parallel = 3,        ///< a parallel port
    Printer = 4,         ///< a USB printer-class interface or a spooler printer
    LocalNetwork = 5,    ///< a companion found on the local network
    AirPrint = 6,        ///< a print service found on the local network
    Tcp = 7,             ///< a TCP address
    BluetoothLE = 8,     ///< a Bluetooth LE device
    File = 9,            ///< the output file
    SagaArmsServer = 10, ///< a TCP address of its own ("saga_arms_server")
    UsbR = 11,           ///< a USB printer-class device path ("usb_r")
};
constexpr int kConnectionKindCount = 12;

/// The `t` attribute a port of this kind is written with; kind 10 has none of
/// its own and is written as "usb". Empty for codes outside 0 to 11.
[[nodiscard]] const char* ConnectionKindXmlName(ConnectionKind kind);
/// The suffix of the remembered registry values of a port of this kind.
[[nodiscard]] const char* ConnectionKindRememberedSuffix(ConnectionKind kind);
/// The kind a `t` value names, compared exactly; false for any other text.
[[nodiscard]] bool ConnectionKindFromXmlName(std::string_view name, ConnectionKind& kind);

/// Flow-control bits of CQN_CommSettings::handshake.
namespace Handshake {
constexpr std::uint32_t RtsCts = 0x01;           ///< RTS held on, output waits for CTS
constexpr std::uint32_t DtrDsr = 0x02;           ///< DTR held on, output waits for DSR
constexpr std::uint32_t XonXoff = 0x04;          ///< XON/XOFF in both directions
constexpr std::uint32_t RtsHandshake = 0x08;     ///< RTS handshake, output waits for CTS
constexpr std::uint32_t DtrHandshake = 0x10;     ///< DTR handshake, output waits for DSR
constexpr std::uint32_t KeepPrinterState = 0x20; ///< the printer-class port keeps its own state
constexpr std::uint32_t NoDsrWait = 0x40;        ///< with DtrHandshake: output does not wait for DSR
constexpr std::uint32_t NoCtsWait = 0x80;        ///< with RtsHandshake: output does not wait for CTS
} // namespace Handshake

/// Serial line and time-out settings. A plain value: each cutter model owns one
/// and every transport keeps its own copy. Time-outs are milliseconds.
struct CQN_CommSettings
{
    bool keepLineState = false; ///< a serial port keeps its line state; only time-outs are set
    std::uint32_t handshake = Handshake::XonXoff;
    std::uint32_t baud = 38400;
    std::uint8_t dataBits = 8;
    std::uint8_t xonChar = 0x11;
    std::uint8_t xoffChar = 0x13;
    std::uint32_t tcpPort = 0;            ///< used when a TCP path carries no port
    std::uint32_t readTotalTimeout = 500; ///< read time-out constant
    std::uint32_t writeTotalTimeout = 0;  ///< write time-out constant; 0 with multiplier 0: none
    std::uint32_t readIntervalTimeout = 0;
    std::uint32_t readTotalMultiplier = 0;  ///< per byte asked for
    std::uint32_t writeTotalMultiplier = 0; ///< per byte written
    CQN_WideString serviceText;             ///< copied into the network service a transport selects
    CQN_WideString bleService1;
    CQN_WideString bleCharacteristic1;
    CQN_WideString bleService2;
    CQN_WideString bleCharacteristic2;
    bool overlapped = false;            ///< kept for stored settings; every port waits for completion
    std::uint32_t preferredOutPipe = 0; ///< bulk OUT endpoint to prefer (0: none)
    std::uint32_t preferredInPipe = 0;  ///< bulk IN endpoint to prefer (0: none)
    bool documentPerWrite = false;      ///< spooler: one print job for each write

    void CopyFrom(const CQN_CommSettings& other) { *this = other; }

    /// Programs an open serial line as the USB-serial bridges need it: the
    /// speed and character size, raw 8-bit transfer, no parity, one stop bit;
    /// handshake 4 also sets the XON/XOFF characters and turns on CTS flow
    /// with DTR and RTS raised, while any other value keeps the line's own
    /// flow flags; then the five time-outs. False, with the reason in
    /// `error`, when the line refused its speed.
    [[nodiscard]] bool ApplyToLine(CQN_SerialLine& line, std::string* error = nullptr) const;
};

/// The description of one connection port. A plain value, owned by whoever
/// embeds it or by the list that holds it.
struct CQN_DevicePort
{
    ConnectionKind kind = ConnectionKind::Usb;
    /// Serial or parallel port number (1 and up), the index of a discovered
    /// target, or 0 for none.
    std::int32_t number = 0;
    /// A TCP address ("host" or "host:port"), a Bluetooth address, the name of
    /// a local-network target, or the device node of a serial or parallel port
    /// (kept so that a saved port follows its device when it is replugged).
    CQN_WideString path;
    /// The name shown to the user, the spooler printer's name, or the device
    /// node of a USB printer-class interface.
    CQN_WideString name;
    CQN_WideString usbSerial;  ///< the last part of the instance id, shown in the list
    CQN_WideString instanceId; ///< the USB device's instance id

    void CopyFrom(const CQN_DevicePort& other) { *this = other; }

    /// Whether the port names something to open: a TCP port needs a path, a
    /// printer a name or a number, a Bluetooth LE device a path or a number,
    /// every other kind a number of 1 or more.
    [[nodiscard]] bool IsUsable() const;
    /// The rule by which a port list tells ports apart: the same kind and, for
    /// TCP the same path, for printers the same name, else the same number.
    [[nodiscard]] bool IsSamePort(const CQN_DevicePort& other) const;
    /// The text under which the port is listed, at most 128 characters.
    [[nodiscard]] CQN_WideString FormatDisplayName() const;

    /// Writes `<devport t=".." p=".." path=".." n=".." />` on a line of its own.
    void WriteXml(CQN_XmlWriter& writer) const;
    /// Reads a devport element; a missing attribute or an unknown kind name
    /// leaves its field as it was. usbSerial and instanceId are not stored.
    void ReadXml(const CQN_XmlNode& element);
    /// Writes "<brand>_last_com_port_<suffix>", "..._last_bsd_path_..." and
    /// "..._last_name_..." under the brand key. Nothing reads them back.
    void SaveAsLastUsed(CQN_PrefsManager& prefs, const CQN_WideString& brandKey) const;
};

/// USB vendor and product ids that select devices by their id text. A product
/// id below 1 means any product of the vendor.
class CQN_UsbIdList
{
public:
    struct Entry
    {
        std::uint32_t vendorId = 0;
        std::int32_t productId = 0;
    };

    void Add(std::uint32_t vendorId, std::int32_t productId) { entries_.push_back({vendorId, productId}); }
    void Clear() { entries_.clear(); }
    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }
    /// Whether the lower-case device path contains "vid_%04x&pid_%04x" of an
    /// entry (or "vid_%04x&pid_" for any product).
    [[nodiscard]] bool MatchesDevicePath(std::string_view lowerPath) const;

private:
    std::vector<Entry> entries_;
};

inline void AddUsbIdEntry(CQN_UsbIdList& list, std::uint32_t vendorId, std::int32_t productId)
{
    list.Add(vendorId, productId);
}

/// The ports a device scan found, in order, with an optional id filter that
/// the scans consult.
class CQN_DevicePortList
{
public:
    /// Appends the port unless an equal one (IsSamePort) is listed; true.
    bool AddUnique(const CQN_DevicePort& port);
    /// The first listed port equal to the given one and its 1-based position.
    [[nodiscard]] const CQN_DevicePort* Find(const CQN_DevicePort& port, int* index = nullptr) const;
    void Clear() { ports_.clear(); }
    void SetUsbIdFilter(std::unique_ptr<CQN_UsbIdList> filter) { filter_ = std::move(filter); }
    [[nodiscard]] const CQN_UsbIdList* UsbIdFilter() const { return filter_.get(); }

    [[nodiscard]] std::size_t Count() const { return ports_.size(); }
    [[nodiscard]] bool IsEmpty() const { return ports_.empty(); }
    [[nodiscard]] const CQN_DevicePort& operator[](std::size_t i) const { return ports_[i]; }
    [[nodiscard]] CQN_DevicePort& operator[](std::size_t i) { return ports_[i]; }
    [[nodiscard]] auto begin() const { return ports_.begin(); }
    [[nodiscard]] auto end() const { return ports_.end(); }

private:
    std::vector<CQN_DevicePort> ports_;
    std::unique_ptr<CQN_UsbIdList> filter_;
};

/// The interface of every byte transport. One object per open or probing
/// transport, owned by a connection holder (CQN_VeskUsb_Base).
///
/// Contract: Write sends every byte or answers false, honouring the line's flow
/// control; Close sends what is still queued before it releases the device; an
/// unplugged device or a closed peer is an error; a cancel request given
/// through SetCancel ends any wait with false.
class CQN_Device
{
public:
    CQN_Device() = default;
    CQN_Device(const CQN_Device&) = delete;
    CQN_Device& operator=(const CQN_Device&) = delete;
    virtual ~CQN_Device() = default;

    /// Looks for a present device with the ids (a product id below 1 matches
    /// any product of the vendor) and, where the transport uses it, the text;
    /// on success fills the port so that Open reaches the device.
    [[nodiscard]] virtual bool Find(std::uint32_t vendorId, std::int32_t productId,
                                    const CQN_WideString& text) = 0;
    /// As a rule copies the settings, then opens what the port describes.
    /// Failure leaves the transport closed.
    [[nodiscard]] virtual bool Open(const CQN_CommSettings& settings) = 0;
    virtual bool SetCommSettings(const CQN_CommSettings& settings);
    /// Releases the device; harmless when nothing is open.
    virtual bool Close() = 0;
    virtual bool ResetDevice() { return true; }
    /// Sets `written` to 0 first, then to what was transferred.
    [[nodiscard]] virtual bool Write(const std::uint8_t* data, std::uint32_t length,
                                     std::uint32_t& written) = 0;
    /// Reads up to capacity bytes; sets `count`.
    [[nodiscard]] virtual bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) = 0;
    virtual void SetLog(CQN_DebugLog* log) { log_ = log; }
    /// Copies the port; with none, clears number, path, name and instance id
    /// and keeps the kind and the USB serial.
    virtual void SetPort(const CQN_DevicePort* port);
    virtual bool Control(std::int32_t, std::int32_t) { return false; }

    /// The clock for pauses and time-outs (the system clock unless set) and a
    /// cancel request that ends every wait. Both are borrowed.
    void SetClock(CQN_Clock* clock) { clock_ = clock; }
    virtual void SetCancel(const CQN_CancelToken* cancel) { cancel_ = cancel; }

    [[nodiscard]] const CQN_DevicePort& GetPort() const { return port_; }
    [[nodiscard]] const CQN_CommSettings& GetCommSettings() const { return settings_; }
    [[nodiscard]] CQN_DebugLog* GetLog() const { return log_; }

    /// False for an empty text; else whether every character is a decimal
    /// digit, or also ':' when allowColon is set.
    [[nodiscard]] static bool IsDigitsWide(const CQN_WideString& text, bool allowColon);
    [[nodiscard]] static bool IsDigits(std::string_view text, bool allowColon);
    /// A copy with A to Z lowered and everything else unchanged.
    [[nodiscard]] static CQN_WideString ToLowerCopy(const CQN_WideString& text);
    [[nodiscard]] static std::string ToLowerCopy(std::string_view text);

protected:
    [[nodiscard]] CQN_Clock& Clock() const;
    [[nodiscard]] const CQN_CancelToken* Cancel() const { return cancel_; }
    [[nodiscard]] bool IsCancelled() const;
    /// One line to the log, when one is set.
    void LogLine(const std::string& line) const;
    /// One line through the log's buffered write (the lines that open a search).
    void LogBuffered(const std::string& line) const;
    /// Closes a line after it has sent what is queued; false, with a line in
    /// the log, when bytes written may never have reached the machine.
    [[nodiscard]] bool CloseLine(CQN_SerialLine& line) const;

    CQN_DevicePort port_;
    CQN_CommSettings settings_;
    CQN_DebugLog* log_ = nullptr;

private:
    CQN_Clock* clock_ = nullptr;
    const CQN_CancelToken* cancel_ = nullptr;
};
