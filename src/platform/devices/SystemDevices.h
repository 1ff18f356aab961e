#pragma once
/// The devices the system presents, as the transports search them: serial
/// lines, USB printer-class and parallel printer nodes, raw USB devices and
/// video capture nodes, with the USB identity of the device behind each.
///
/// One CQN_DeviceEnumerator serves every search. The system's reads the udev
/// database; tests give a fixed list. CQN_DeviceSnapshot reads the list once
/// for a whole search however many steps consult it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a device node is for.
enum class DeviceClass : std::uint8_t {
    Serial,     ///< a tty line (UART, USB-serial bridge, CDC, RFCOMM)
    UsbPrinter, ///< a USB printer-class node (/dev/usb/lp*)
    Parallel,   ///< a parallel printer node (/dev/lp*)
    UsbDevice,  ///< a whole USB device, reached through raw USB access
    Video,      ///< a video capture node
};

/// One device of the system. Plain data.
struct CQN_SystemDevice
{
    DeviceClass deviceClass = DeviceClass::Serial;
    std::string node;       ///< device node, such as /dev/ttyUSB0; empty for a raw USB device
    std::string stableNode; ///< a link that survives replugging (/dev/serial/by-id/...), when there is one
    std::string
        driver; ///< the kernel driver bound to the node's interface: ftdi_sio, cp210x, cdc_acm, rfcomm...
    bool isUsb = false;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string serial;  ///< the USB serial number text
    std::string product; ///< the device's own product name
    std::string manufacturer;
    std::uint8_t busNumber = 0; ///< for raw USB access
    std::uint8_t deviceAddress = 0;
    std::uint8_t interfaceClass = 0; ///< of the interface behind the node (7 printer, 2 communications...)

    /// The device's instance id as the system names it:
    /// "USB\VID_%04X&PID_%04X\<serial>" for a USB device, the node otherwise.
    [[nodiscard]] std::string InstanceId() const;
    /// The instance id in lower case: the text that id filters search.
    [[nodiscard]] std::string IdText() const;
    /// The device's description as a user reads it: the product name, else
    /// the node's name.
    [[nodiscard]] std::string Description() const;
};

class CQN_DeviceEnumerator
{
public:
    virtual ~CQN_DeviceEnumerator() = default;
    /// The present devices, in a stable order (by class, then by node).
    [[nodiscard]] virtual std::vector<CQN_SystemDevice> Enumerate() = 0;
};

/// The udev database of the running system; an empty list when udev cannot
/// be reached.
CQN_DeviceEnumerator& SystemDeviceEnumerator();

/// An enumerator that serves one reading of another for as long as a search
/// runs (between Begin and End), and reads afresh otherwise. Borrowed by the
/// transports; owned by the transport factory. Holders on different threads
/// (a cut and a device scan) may share it: it locks.
class CQN_DeviceSnapshot final : public CQN_DeviceEnumerator
{
public:
    explicit CQN_DeviceSnapshot(CQN_DeviceEnumerator& source) : source_(source) {}
    [[nodiscard]] std::vector<CQN_SystemDevice> Enumerate() override;
    void Begin();
    void End();
    /// How many times the source was read; for tests and benches.
    [[nodiscard]] int Readings() const { return readings_; }

private:
    CQN_DeviceEnumerator& source_;
    std::mutex mutex_;
    std::optional<std::vector<CQN_SystemDevice>> held_;
    int depth_ = 0;
    int readings_ = 0;
};

/// The fixed rule between serial port numbers and tty nodes: ttyS0 to ttyS15
/// are 1 to 16, ttyUSB0 to ttyUSB31 are 17 to 48, ttyACM0 to ttyACM31 are 49
/// to 80 and rfcomm0 to rfcomm18 are 81 to 99. 0 for any other node.
[[nodiscard]] int SerialPortNumber(std::string_view node);
/// The node of a serial port number; empty for a number outside the rule.
[[nodiscard]] std::string SerialNodeOfNumber(int number);
/// Shell patterns of the tty names the rule above can number ("ttyS*" and so
/// on): a device search reads only these lines, not every virtual console.
[[nodiscard]] std::vector<std::string> SerialNodeNamePatterns();
/// Parallel ports: lp0 is LPT1 and so on.
[[nodiscard]] int ParallelPortNumber(std::string_view node);
[[nodiscard]] std::string ParallelNodeOfNumber(int number);
