#pragma once
/// Cutters reached over raw USB bulk endpoints: vendor-class devices (the bulk
/// transport), Mimaki's interface, and the CH375 bridge, which acknowledges
/// every packet of 64 bytes. The port's name holds the device's bus node
/// (/dev/bus/usb/BBB/DDD); the udev rules grant users access to the listed
/// cutters.

#include "platform/devices/UsbAccess.h"
#include "platform/time/Clock.h"
#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"
#include "transports/WrapperTransport.h"

#include <memory>

/// The open bulk pipes of one device (an OUT pipe, and an IN pipe when the
/// interface has one), with transfers that can be cancelled.
class CQN_UsbBulkPipes
{
public:
    /// Opens the device whose bus node the port names and chooses its pipes:
    /// the preferred ids when the interface has them, else the last bulk
    /// endpoint of each direction. False, with log lines, when the device is
    /// missing or refused, or when it has no bulk OUT endpoint. Without a bulk
    /// IN endpoint it opens, and reads fail.
    [[nodiscard]] bool Open(const CQN_DeviceAccess& access, const std::string& node,
                            std::uint32_t preferredOut, std::uint32_t preferredIn, const CQN_Device& logger);
    void Close() { connection_.reset(); }
    [[nodiscard]] bool IsOpen() const { return connection_ != nullptr; }

    /// Sends every byte within the time-out (0: none); false when the device
    /// is gone, fails, times out or the job is cancelled.
    [[nodiscard]] bool WriteAll(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written,
                                Milliseconds timeout, CQN_Clock& clock, const CQN_CancelToken* cancel);
    /// One transfer in; true with what came, also nothing after the time-out.
    [[nodiscard]] bool ReadSome(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count,
                                Milliseconds timeout, const CQN_CancelToken* cancel);
    [[nodiscard]] std::uint8_t OutPipe() const { return out_; }
    /// The code of the transfer that failed the last write, as a positive
    /// number (4: the device is gone); 0 when it ended by time-out or cancel.
    [[nodiscard]] int LastError() const { return lastError_; }
    [[nodiscard]] std::uint8_t InPipe() const { return in_; }

private:
    std::unique_ptr<CQN_UsbConnection> connection_;
    std::uint8_t out_ = 0;
    std::uint8_t in_ = 0;
    int lastError_ = 0;
};

/// The bulk transport: a vendor-class USB device found by its ids.
class CQN_VeskDevice_GenericUsb : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericUsb(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }

    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    /// False also when the device offers no bulk OUT pipe.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;

    [[nodiscard]] const CQN_UsbBulkPipes& Pipes() const { return pipes_; }

protected:
    /// Sends every byte within the settings' write time-out.
    [[nodiscard]] bool WriteThroughPipes(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written);

    CQN_DeviceAccess& access_;
    CQN_UsbBulkPipes pipes_;
};

/// Mimaki cutters: the first device of Mimaki's vendor id, over its bulk pair.
class CQN_VeskDevice_GenericMimakiUsb : public CQN_VeskDevice_GenericUsb
{
public:
    using CQN_VeskDevice_GenericUsb::CQN_VeskDevice_GenericUsb;
    static constexpr std::uint16_t kVendorId = 0x0A50;

    /// The ids and the text are not consulted.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    /// As the bulk transport; a failure logs the error code, the length
    /// asked for and the count written.
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
};

/// A CH375 bridge: packets of at most 64 bytes, each answered by an
/// acknowledgement that begins with 0x11.
class CQN_UsbDeviceCh375 : public CQN_Device
{
public:
    explicit CQN_UsbDeviceCh375(CQN_DeviceAccess& access) : access_(access) {}

    /// The first USB device with the ids.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override;
    /// Sends every packet and waits for its acknowledgement.
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override;
    [[nodiscard]] bool IsOpen() const { return pipes_.IsOpen(); }
    /// Acknowledgements received since Open.
    [[nodiscard]] int Acknowledgements() const { return acknowledged_; }

    static constexpr std::uint32_t kPacketSize = 64;
    static constexpr std::uint8_t kAcknowledgement = 0x11;
    static constexpr int kAcknowledgementReads = 5;
    static constexpr Milliseconds kTimeout{1000};
    static constexpr Milliseconds kFirstAnswerPause{200};

private:
    [[nodiscard]] bool WritePacket(const std::uint8_t* data, std::uint32_t length);

    CQN_DeviceAccess& access_;
    std::string node_;
    CQN_UsbBulkPipes pipes_;
    int acknowledged_ = 0;
};

class CQN_VeskDevice_GenericCh375 : public CQN_VeskDevice_GenericWrapper<CQN_UsbDeviceCh375>
{
public:
    using CQN_VeskDevice_GenericWrapper::CQN_VeskDevice_GenericWrapper;

    /// Opens the device that Find found; false without one.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
};
