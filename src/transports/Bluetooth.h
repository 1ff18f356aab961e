#pragma once
/// Cutters on classic Bluetooth's serial port profile, reached two ways: as a
/// Bluetooth serial line of the system (/dev/rfcomm*), or as a serial-port
/// connection made directly to the device's address. The generic Bluetooth
/// transport tries the line first. Bluetooth LE devices are listed in their
/// own registry, but this system has no data path to them: that transport
/// never opens.
///
/// Also the registries of discovered Bluetooth and Bluetooth LE devices that
/// the cut settings' scan fills and the transports consult.

#include "platform/devices/SerialLine.h"
#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"

#include <functional>
#include <memory>
#include <vector>

/// The Bluetooth serial line form.
class CQN_BluetoothDevice : public CQN_Device
{
public:
    explicit CQN_BluetoothDevice(CQN_DeviceAccess& access) : access_(access) {}
    ~CQN_BluetoothDevice() override;

    /// The first Bluetooth serial line whose description holds the text as
    /// given (capitals in it never match a lowered description) that takes
    /// a probe byte ";". Only Bluetooth lines are probed.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& name) override;
    /// Opens the line at 9600 baud, retrying once after two seconds.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    /// Retries partial and failed chunks; ten failures end it with false.
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;

    [[nodiscard]] virtual bool IsOpen() const { return line_.IsOpen(); }
    /// One write of what the line takes now (after waiting until it takes any).
    [[nodiscard]] virtual bool WriteChunk(const std::uint8_t* data, std::uint32_t length,
                                          std::uint32_t& written);

    static constexpr int kWriteFailures = 10;

protected:
    CQN_DeviceAccess& access_;
    CQN_SerialLine line_;
};

/// The direct serial-port connection to a device found by a Bluetooth inquiry.
class CQN_BluetoothDeviceWinSock : public CQN_BluetoothDevice
{
public:
    using CQN_BluetoothDevice::CQN_BluetoothDevice;
    ~CQN_BluetoothDeviceWinSock() override;

    /// The first device in range whose upper-cased name holds the text (small
    /// letters in it never match); records its address.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& name) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    [[nodiscard]] bool IsOpen() const override { return socket_ >= 0; }
    [[nodiscard]] bool WriteChunk(const std::uint8_t* data, std::uint32_t length,
                                  std::uint32_t& written) override;

    [[nodiscard]] const std::string& Address() const { return address_; }

private:
    std::string address_;
    int socket_ = -1;
};

class CQN_VeskDevice_GenericBluetooth : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericBluetooth(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }

    /// The line form, then the direct connection.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& name) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    void SetLog(CQN_DebugLog* log) override;
    bool FindForOwner(CQN_TransportOwner* owner, const CQN_WideString& name);

    [[nodiscard]] CQN_BluetoothDevice* Inner() const { return inner_.get(); }

private:
    CQN_DeviceAccess& access_;
    std::unique_ptr<CQN_BluetoothDevice> inner_;
};

/// A device found by a Bluetooth LE scan, with the services and
/// characteristics that the transport looked up on it.
struct CQN_BluetoothLeCharacteristic
{
    const struct CQN_BluetoothLeService* service = nullptr;
    CQN_WideString uuid;
};
struct CQN_BluetoothLeService
{
    CQN_WideString uuid;
    std::vector<std::unique_ptr<CQN_BluetoothLeCharacteristic>> characteristics;
};
struct CQN_BluetoothLeDevice
{
    CQN_WideString address;
    std::int32_t number = 0;
    CQN_WideString name;
    CQN_WideString portPath;
    std::vector<std::unique_ptr<CQN_BluetoothLeService>> services;
};
struct CQN_BluetoothDeviceEntry
{
    CQN_WideString address;
    std::int32_t number = 0;
    CQN_WideString name;
};

/// A process-wide list of discovered devices with the callbacks of the scan
/// that owns it. Used on one thread at a time.
template <class Entry> struct CQN_DeviceRegistry
{
    void* owner = nullptr;
    std::function<bool(const Entry&, void*)> acceptCallback;
    std::function<void(const Entry&, void*)> addedCallback;
    std::vector<std::unique_ptr<Entry>> devices;
};
using CQN_BluetoothRegistry = CQN_DeviceRegistry<CQN_BluetoothDeviceEntry>;
using CQN_BluetoothLeRegistry = CQN_DeviceRegistry<CQN_BluetoothLeDevice>;

CQN_BluetoothRegistry& GetBluetoothRegistry();
CQN_BluetoothLeRegistry& GetBluetoothLeRegistry();

[[nodiscard]] const CQN_BluetoothDeviceEntry* FindBluetoothDevice(const CQN_BluetoothRegistry& registry,
                                                                  const CQN_WideString& name,
                                                                  const CQN_WideString& address);
[[nodiscard]] CQN_BluetoothLeDevice* FindBluetoothLeDevice(CQN_BluetoothLeRegistry& registry,
                                                           const CQN_WideString& name,
                                                           const CQN_WideString& address);
[[nodiscard]] CQN_BluetoothLeDevice* FindBluetoothLeDeviceByName(CQN_BluetoothLeRegistry& registry,
                                                                 const CQN_WideString& name);
/// Service and characteristic look-ups compare UUIDs without regard to case.
[[nodiscard]] CQN_BluetoothLeService* FindBluetoothLeService(CQN_BluetoothLeDevice& device,
                                                             const CQN_WideString& uuid);
CQN_BluetoothLeService* AddBluetoothLeService(CQN_BluetoothLeDevice& device, const CQN_WideString& uuid);
[[nodiscard]] CQN_BluetoothLeCharacteristic* FindBluetoothLeCharacteristic(CQN_BluetoothLeService& service,
                                                                           const CQN_WideString& uuid);
/// A new characteristic, or none when the service holds that UUID already.
CQN_BluetoothLeCharacteristic* AddBluetoothLeCharacteristic(CQN_BluetoothLeService& service,
                                                            const CQN_WideString& uuid);
[[nodiscard]] CQN_DevicePort MakeBluetoothPort(const CQN_BluetoothDeviceEntry& entry);
[[nodiscard]] CQN_DevicePort MakeBluetoothLePort(const CQN_BluetoothLeDevice& entry);

/// Runs a Bluetooth inquiry and lists each device that the registry's
/// acceptCallback takes (all without one), raising addedCallback for each new
/// one. Answers how many the registry holds afterwards.
int ScanBluetoothDevices(CQN_BluetoothRegistry& registry, const CQN_DeviceAccess& access);
/// Appends a Bluetooth port for each number from 1 to count that stands for
/// a Bluetooth serial line here, and names them after the present lines. True.
bool ListBluetoothComPorts(const CQN_DeviceAccess& access, CQN_DevicePortList& list, int count);
/// Names the list's port numbered n after the present serial line n, for n
/// from 1 to count. True.
bool FillComPortNames(const CQN_DeviceAccess& access, CQN_DevicePortList& list, int count);

/// Bluetooth LE: found by name in the registry (else as a serial line), but
/// never opened: this system has no Bluetooth LE data path.
class CQN_VeskDevice_GenericBluetoothLE : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericBluetoothLE(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }

    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& name) override;
    /// Looks up the device's services and characteristics, and answers false.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t*, std::uint32_t, std::uint32_t& count) override;

private:
    CQN_DeviceAccess& access_;
    std::unique_ptr<CQN_BluetoothDevice> inner_;
    CQN_BluetoothLeService* service1_ = nullptr;
    CQN_BluetoothLeCharacteristic* characteristic1_ = nullptr;
    CQN_BluetoothLeService* service2_ = nullptr;
    CQN_BluetoothLeCharacteristic* characteristic2_ = nullptr;
};
