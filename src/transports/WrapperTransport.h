#pragma once
/// The shape of the transports that own one device object of another class
/// and hand the work to it: the device is made when a search or an opening
/// needs it, receives the wrapper's log, clock and cancel request, and goes
/// when the wrapper closes.

#include "transports/DeviceAccess.h"
#include "transports/GenericBase.h"

#include <memory>

template <class Inner> class CQN_VeskDevice_GenericWrapper : public CQN_VeskDevice_GenericBase
{
public:
    CQN_VeskDevice_GenericWrapper(CQN_TransportOwner* owner, CQN_DeviceAccess& access)
        : CQN_VeskDevice_GenericBase(owner), access_(access)
    {
    }

    /// Searches with a device made for the search; keeps it when it found one.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override
    {
        if (!device_)
            device_ = std::make_unique<Inner>(access_);
        device_->SetLog(log_);
        if (device_->Find(vendorId, productId, text))
            return true;
        device_.reset();
        return false;
    }
    /// Closes the device and lets it go; true when there was none.
    bool Close() override
    {
        if (!device_)
            return true;
        const bool closed = device_->Close();
        device_.reset();
        return closed;
    }
    [[nodiscard]] bool Write(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written) override
    {
        written = 0;
        return device_ && device_->Write(data, length, written);
    }
    [[nodiscard]] bool Read(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count) override
    {
        count = 0;
        return device_ && device_->Read(buffer, capacity, count);
    }
    [[nodiscard]] bool HasDevice() const { return device_ != nullptr; }

protected:
    /// The device, made when missing, with the wrapper's log, clock and
    /// cancel request.
    Inner& Device()
    {
        if (!device_)
            device_ = std::make_unique<Inner>(access_);
        device_->SetLog(log_);
        device_->SetClock(&Clock());
        device_->SetCancel(Cancel());
        return *device_;
    }

    CQN_DeviceAccess& access_;
    std::unique_ptr<Inner> device_;
};
