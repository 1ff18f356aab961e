#pragma once
/// USB-serial bridge chips: FTDI (its serial line, or FTDI's own library
/// where one is installed), Silicon Labs CP210x and USB CDC devices. Each
/// device class is owned by a wrapper of the transport family, which the
/// holder's finders create.

#include "platform/devices/SerialLine.h"
#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"
#include "transports/WrapperTransport.h"

#include <memory>

// --- FTDI -------------------------------------------------------------------------------

/// The operations both FTDI forms offer; each answers false here.
class CQN_FtdiBase : public CQN_Device
{
public:
    [[nodiscard]] bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return false; }
    [[nodiscard]] bool Open(const CQN_CommSettings&) override { return false; }
    bool Close() override { return false; }
    bool ResetDevice() override { return false; }
    [[nodiscard]] bool Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t*, std::uint32_t, std::uint32_t& count) override;

    virtual bool LoadDriverLibrary() { return true; }
    virtual bool FreeDriverLibrary() { return true; }
    virtual bool SetBaudRate(std::uint32_t) { return false; }
    /// Mode 0x0100 RTS/CTS, 0x0200 DTR/DSR, 0x0400 XON/XOFF.
    virtual bool SetFlowControl(std::uint16_t, std::uint8_t, std::uint8_t) { return false; }
    virtual bool SetDataCharacteristics(std::uint8_t, std::uint8_t, std::uint8_t) { return false; }
    virtual bool SetTimeouts(std::uint32_t, std::uint32_t) { return false; }
    virtual bool GetStatus(std::uint32_t& receive, std::uint32_t& transmit, std::uint32_t& events);
    /// Writes one byte at a time.
    virtual bool WriteSlow(const std::uint8_t*, std::uint32_t, std::uint32_t& written);
};

/// The serial line of an FTDI chip, as the kernel's ftdi_sio driver shows it.
class CQN_FtdiDeviceIO : public CQN_FtdiBase
{
public:
    explicit CQN_FtdiDeviceIO(CQN_DeviceAccess& access) : access_(access) {}
    ~CQN_FtdiDeviceIO() override;

    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    /// The first serial line with the lower-case description (see
    /// FindComPortByDescription), whatever its ids.
    [[nodiscard]] bool FindByDescription(std::string_view lowerText);
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    bool ResetDevice() override { return true; }
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff) override;
    bool GetStatus(std::uint32_t& receive, std::uint32_t& transmit, std::uint32_t& events) override;
    bool WriteSlow(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool IsOpen() const { return line_.IsOpen(); }

private:
    CQN_DeviceAccess& access_;
    CQN_SerialLine line_;
};

/// FTDI's own driver library, where the user installed it. Its entry points
/// are bound when it loads; tests give a table of their own.
struct CQN_FtdiLibrary
{
    struct DeviceInfo
    {
        std::uint32_t flags = 0;
        std::uint32_t type = 0;
        std::uint32_t id = 0; ///< vendor in the high 16 bits, product in the low
        std::uint32_t location = 0;
        char serialNumber[16] = {};
        char description[64] = {};
        void* handle = nullptr;
    };
    // Each answers the library's status: 0 for success.
    std::uint32_t (*createDeviceInfoList)(std::uint32_t* count) = nullptr;
    std::uint32_t (*getDeviceInfoList)(DeviceInfo* list, std::uint32_t* count) = nullptr;
    std::uint32_t (*open)(int index, void** handle) = nullptr;
    std::uint32_t (*close)(void* handle) = nullptr;
    std::uint32_t (*setBaudRate)(void* handle, std::uint32_t baud) = nullptr;
    std::uint32_t (*resetDevice)(void* handle) = nullptr;
    std::uint32_t (*setTimeouts)(void* handle, std::uint32_t readMs, std::uint32_t writeMs) = nullptr;
    std::uint32_t (*setDataCharacteristics)(void* handle, std::uint8_t bits, std::uint8_t stop,
                                            std::uint8_t parity) = nullptr;
    std::uint32_t (*setFlowControl)(void* handle, std::uint16_t mode, std::uint8_t xon,
                                    std::uint8_t xoff) = nullptr;
    std::uint32_t (*write)(void* handle, const void* data, std::uint32_t length,
                           std::uint32_t* written) = nullptr;
    std::uint32_t (*read)(void* handle, void* buffer, std::uint32_t length, std::uint32_t* count) = nullptr;
    std::uint32_t (*getStatus)(void* handle, std::uint32_t* receive, std::uint32_t* transmit,
                               std::uint32_t* events) = nullptr;
    /// The library's version, packed as the library packs it.
    std::uint32_t (*getLibraryVersion)(std::uint32_t* version) = nullptr;
    // Optional: older libraries lack them, and the library still loads.
    std::uint32_t (*getDriverVersion)(void* handle, std::uint32_t* version) = nullptr;
    /// The serial port number the system gave the device; -1 without one.
    std::uint32_t (*getComPortNumber)(void* handle, std::int32_t* port) = nullptr;
    std::uint32_t (*getQueueStatus)(void* handle, std::uint32_t* receive) = nullptr;
    std::uint32_t (*setUsbParameters)(void* handle, std::uint32_t inSize, std::uint32_t outSize) = nullptr;
    std::uint32_t (*setChars)(void* handle, std::uint8_t eventChar, std::uint8_t eventEnabled,
                              std::uint8_t errorChar, std::uint8_t errorEnabled) = nullptr;
    std::uint32_t (*setLatencyTimer)(void* handle, std::uint8_t milliseconds) = nullptr;
    std::uint32_t (*setBitMode)(void* handle, std::uint8_t mask, std::uint8_t mode) = nullptr;

    /// Whether every required entry point is bound.
    [[nodiscard]] bool IsComplete() const;
};

/// Finds FTDI's library. The system's looks for it by its usual names.
class CQN_FtdiLibraryLoader
{
public:
    virtual ~CQN_FtdiLibraryLoader() = default;
    /// The bound entry points, or null when the library or one of them is missing.
    [[nodiscard]] virtual const CQN_FtdiLibrary* Load() = 0;
};
CQN_FtdiLibraryLoader& SystemFtdiLibraryLoader();

class CQN_FtdiDll : public CQN_FtdiBase
{
public:
    explicit CQN_FtdiDll(CQN_DeviceAccess& access) : access_(access) {}
    ~CQN_FtdiDll() override;

    bool LoadDriverLibrary() override;
    bool FreeDriverLibrary() override;
    /// The first listed device with the ids; with a description, only when
    /// that device's description equals it, ignoring case.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings&) override { return OpenByIndex(); }
    [[nodiscard]] bool OpenByIndex();
    bool Close() override;
    bool ResetDevice() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool SetBaudRate(std::uint32_t baud) override;
    bool SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff) override;
    bool SetDataCharacteristics(std::uint8_t bits, std::uint8_t stop, std::uint8_t parity) override;
    bool SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    bool GetStatus(std::uint32_t& receive, std::uint32_t& transmit, std::uint32_t& events) override;
    /// One byte at a time, each after a pause of a millisecond.
    bool WriteSlow(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;

    // The library's optional operations: false when the library lacks one.
    bool GetQueueStatus(std::uint32_t& receive);
    /// Transfer sizes in bytes.
    bool SetUSBParameters(std::uint32_t inSize, std::uint32_t outSize);
    bool SetChars(std::uint8_t eventChar, std::uint8_t eventEnabled, std::uint8_t errorChar,
                  std::uint8_t errorEnabled);
    bool SetLatencyTimer(std::uint8_t milliseconds);
    bool SetBitMode(std::uint8_t mask, std::uint8_t mode);

private:
    /// The library is bound and a device is open.
    [[nodiscard]] bool Held() const { return library_ != nullptr && handle_ != nullptr; }

    CQN_DeviceAccess& access_;
    const CQN_FtdiLibrary* library_ = nullptr;
    int index_ = -1;
    void* handle_ = nullptr;
};

namespace FtdiFlow {
constexpr std::uint16_t RtsCts = 0x0100;
constexpr std::uint16_t DtrDsr = 0x0200;
constexpr std::uint16_t XonXoff = 0x0400;
} // namespace FtdiFlow

/// The FTDI transport: the chip's serial line by ids, then any line of the
/// FTDI driver, then FTDI's library.
class CQN_VeskDevice_GenericFtdi : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericFtdi(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }

    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    /// Opens the chosen form; the library form takes its speed and its flow
    /// control from the settings given here.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    void SetCancel(const CQN_CancelToken* cancel) override;

    [[nodiscard]] CQN_FtdiBase* Active() const { return active_; }

private:
    CQN_DeviceAccess& access_;
    std::unique_ptr<CQN_FtdiDeviceIO> line_;
    std::unique_ptr<CQN_FtdiDll> library_;
    CQN_FtdiBase* active_ = nullptr;
};

// --- CP210x ----------------------------------------------------------------------------

/// The serial line of a Silicon Labs CP210x bridge (kernel driver cp210x).
class CQN_SiliconLabsCP210 : public CQN_Device
{
public:
    explicit CQN_SiliconLabsCP210(CQN_DeviceAccess& access) : access_(access) {}
    ~CQN_SiliconLabsCP210() override;

    /// The first CP210x line, whatever ids are asked for.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    bool ResetDevice() override { return false; }
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    /// One byte at a time; the first failing byte ends it.
    bool WriteBytewise(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written);
    bool ApplyTimeouts(const CQN_CommSettings& settings);

private:
    CQN_DeviceAccess& access_;
    CQN_SerialLine line_;
};

class CQN_VeskDevice_GenericSiliconLabsCP210 : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericSiliconLabsCP210(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), device_(access)
    {
    }

    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool ApplyTimeouts(const CQN_CommSettings& settings) override;

private:
    CQN_SiliconLabsCP210 device_;
    CQN_SiliconLabsCP210* active_ = nullptr;
};

// --- CDC ---------------------------------------------------------------------------------

/// The serial line of a USB communications-class device.
class CQN_UsbDeviceCdc : public CQN_Device
{
public:
    explicit CQN_UsbDeviceCdc(CQN_DeviceAccess& access) : access_(access) {}
    ~CQN_UsbDeviceCdc() override;

    /// Records the port number of the first line with "vid_%04x&pid_%04x";
    /// the port record is not changed.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    bool ApplyTimeouts(const CQN_CommSettings& settings);
    [[nodiscard]] int FoundNumber() const { return found_; }

private:
    CQN_DeviceAccess& access_;
    CQN_SerialLine line_;
    int found_ = 0;
};

class CQN_VeskDevice_GenericCDC : public CQN_VeskDevice_GenericWrapper<CQN_UsbDeviceCdc>
{
public:
    using CQN_VeskDevice_GenericWrapper::CQN_VeskDevice_GenericWrapper;

    /// Takes the found line's number into the wrapper's port record.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    /// Opens the line of the port record's number.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool ApplyTimeouts(const CQN_CommSettings& settings) override;
};
