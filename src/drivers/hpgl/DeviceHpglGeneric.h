#pragma once
/// A thin layer over the HPGL family base for the drivers that reach their
/// connection holder directly: it opens, closes, writes and reads through
/// it and keeps a second text with a plain HPGL initialisation. It has no
/// holder of its own; the brand driver above it embeds one and points
/// `connection` at it. Owned like every driver by whoever asked for it.
#include "drivers/hpgl/DeviceHpgl.h"
#include <array>
#include <cstdint>
#include <string>

class CQN_VeskDeviceHpglGeneric : public CQN_VeskDeviceHpgl
{
public:
    /// The ids a connection is known by: 0, the serial speed, the USB vendor
    /// and product id.
    using ConnectionIds = std::array<std::int32_t, 4>;

    CQN_VeskDeviceHpglGeneric(CQN_VeskCutter& brand, CQN_Clock& clock, std::unique_ptr<CQN_VeskUsb_Base> holder);

    bool SetConnectionIds(const ConnectionIds& ids);
    /// Opens the holder's port with the model's line settings.
    [[nodiscard]] bool OpenConnection();
    /// Closes the holder's transport; true without a holder.
    virtual bool DropConnection();
    /// Writes through the holder. Always false: callers judge by the count.
    bool WriteBytes(const std::uint8_t* data, std::uint32_t length, std::uint32_t& written);
    [[nodiscard]] bool ReadBytes(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& count);
    /// `genericText` becomes the plain initialisation; its length.
    std::int32_t BuildInitText();
    void AppendEndText();

    bool Release() override;
    /// Asks the holder to find the machine, keeping the pen bookkeeping.
    [[nodiscard]] bool FindDevice() override;

    std::string genericText;
    ConnectionIds connectionIds{0, 9600, 0x0403, 0x6001};
};
