#pragma once
/// Two members of the transport family that have no device access on this
/// system: the vendor library of Summa's USB cutters does not exist for it
/// (their printer-class and bulk steps reach those cutters instead), and the
/// placeholder of a platform-specific device service. Both answer with fixed
/// results and never reach a device.

#include "transports/GenericBase.h"

class CQN_VeskDevice_GenericSummaUsb : public CQN_VeskDevice_GenericBase
{
public:
    explicit CQN_VeskDevice_GenericSummaUsb(CQN_TransportOwner* owner) : CQN_VeskDevice_GenericBase(owner) {}

    /// The vendor library is not present: false.
    [[nodiscard]] bool Find(std::uint32_t vendorId, std::int32_t productId,
                            const CQN_WideString& text) override;
    /// Without the library: false.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override { return true; }
    [[nodiscard]] bool Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t*, std::uint32_t, std::uint32_t& count) override;
};

class CQN_VeskDevice_GenericIOKit : public CQN_VeskDevice_GenericBase
{
public:
    explicit CQN_VeskDevice_GenericIOKit(CQN_TransportOwner* owner) : CQN_VeskDevice_GenericBase(owner) {}

    [[nodiscard]] bool Find(std::uint32_t, std::int32_t, const CQN_WideString&) override { return false; }
    /// Only copies the settings.
    [[nodiscard]] bool Open(const CQN_CommSettings& settings) override;
    bool Close() override { return true; }
    [[nodiscard]] bool Write(const std::uint8_t*, std::uint32_t, std::uint32_t& written) override;
    [[nodiscard]] bool Read(std::uint8_t*, std::uint32_t, std::uint32_t& count) override;
    /// Logs the search and answers whether the list already holds a port.
    bool FindIOKitDevice(const CQN_DevicePortList& list, std::uint32_t vendorId, std::int32_t productId);
};
