#pragma once
/// Video capture devices as the camera of print-and-cut uses them: open a
/// capture node, agree on a picture format, start and stop the stream, and
/// take each frame as it arrives. The system's access is V4L2; tests give a
/// fake that plays back frames.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// FourCC codes of the formats the camera asks for.
namespace VideoFormat {
constexpr std::uint32_t Yuyv = 0x56595559;  ///< 'YUYV'
constexpr std::uint32_t Rgb24 = 0x33424752; ///< 'RGB3'
} // namespace VideoFormat

struct CQN_VideoFrame
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
    std::vector<std::uint8_t> bytes;
};

/// One open capture node.
class CQN_VideoDevice
{
public:
    virtual ~CQN_VideoDevice() = default;
    /// Asks for the size and format; the device answers with what it chose.
    [[nodiscard]] virtual bool SetFormat(std::uint32_t& width, std::uint32_t& height,
                                         std::uint32_t& format) = 0;
    /// Whether frames come through mapped stream buffers (false: plain reads).
    [[nodiscard]] virtual bool Streams() const = 0;
    [[nodiscard]] virtual bool Start() = 0;
    virtual void Stop() = 0;
    /// Readable when a frame waits.
    [[nodiscard]] virtual int Descriptor() const = 0;
    /// The next frame, when one waits; false when none does or the device failed.
    [[nodiscard]] virtual bool TakeFrame(CQN_VideoFrame& frame) = 0;
};

class CQN_VideoAccess
{
public:
    virtual ~CQN_VideoAccess() = default;
    [[nodiscard]] virtual std::unique_ptr<CQN_VideoDevice> Open(const std::string& node,
                                                                std::string& error) = 0;
};

CQN_VideoAccess& SystemVideoAccess();
