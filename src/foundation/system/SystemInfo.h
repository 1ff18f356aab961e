#pragma once
/// The machine as the system report and the log describe it, and memory
/// bitmaps for off-screen drawing. CQN_SystemInfo gathers the version and
/// processor facts once; the free functions ask each time.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

class CQN_SystemInfo
{
public:
    CQN_SystemInfo();
    virtual ~CQN_SystemInfo() = default;

    /// The system's name ("Debian GNU/Linux 12 (bookworm)").
    [[nodiscard]] const std::string& SystemName() const { return systemName_; }
    /// "Linux <kernel release>" and a line feed, as the report's version
    /// line carries it.
    [[nodiscard]] const std::string& ServicePackText() const { return servicePack_; }
    [[nodiscard]] int MajorVersion() const { return major_; }
    [[nodiscard]] int MinorVersion() const { return minor_; }
    [[nodiscard]] bool Is64Bit() const { return is64Bit_; }

private:
    std::string systemName_;
    std::string servicePack_;
    int major_ = 0;
    int minor_ = 0;
    bool is64Bit_ = false;
};

/// The version line of the system report: the system's name, ", ", the
/// kernel text with its line feed, then ", 64\n" on a 64-bit machine and
/// ", 32\n" otherwise.
void GetSystemVersionName(CQN_WideString& out);
/// The kernel's major and minor version; 0 when unknown.
int GetOsMajorVersion();
int GetOsMinorVersion();
/// The user's logon name; false and the empty text when there is none.
bool GetUserNameText(CQN_WideString& out);
/// The processor's speed in MHz; 0 when the system does not say.
std::uint32_t GetCpuSpeedMhz();
/// The next value from 0 to 32,767 of the caller's generator.
int GetRandomNumber(std::minstd_rand& generator);

/// A rectangle of the desktop in logical pixels: left, top, right, bottom.
struct CQN_ScreenRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    [[nodiscard]] int Width() const { return right - left; }
    [[nodiscard]] int Height() const { return bottom - top; }
    friend bool operator==(const CQN_ScreenRect&, const CQN_ScreenRect&) = default;
};

/// Answers the work area (the screen without panels and docks) of the
/// monitor that shows the window, or of the primary monitor when the window
/// is null or on none. The window is the interface layer's own object
/// (a CQN_Dialog), which only that layer looks into.
using MonitorWorkAreaSource = std::function<bool(const void* window, CQN_ScreenRect& out)>;
/// The interface layer installs its source when the toolkit starts; tests
/// install one that plays a monitor of their own and put back the one it
/// answers, the source it replaced. An empty source removes it.
MonitorWorkAreaSource SetMonitorWorkAreaSource(MonitorWorkAreaSource source);
/// The work area of the window's monitor (see MonitorWorkAreaSource). False,
/// with an empty rectangle, while no display is known.
bool GetMonitorWorkArea(CQN_ScreenRect& out, const void* window);

/// An off-screen bitmap: a monochrome one (depth 0 or 1) or a top-down one of
/// 32 bits a pixel, as an image surface of the drawing library. Owned by its
/// holder; the drawing context borrows it.
class CQN_MemoryBitmap
{
public:
    CQN_MemoryBitmap();
    ~CQN_MemoryBitmap();
    CQN_MemoryBitmap(const CQN_MemoryBitmap&) = delete;
    CQN_MemoryBitmap& operator=(const CQN_MemoryBitmap&) = delete;

    [[nodiscard]] bool IsCreated() const { return surface_ != nullptr; }
    /// The image surface (a cairo_surface_t), or null.
    [[nodiscard]] void* Surface() const { return surface_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    [[nodiscard]] int Depth() const { return depth_; }

private:
    friend bool CreateMemoryBitmap(CQN_MemoryBitmap&, int, int, int);
    friend bool DestroyMemoryBitmap(CQN_MemoryBitmap&);
    void* surface_ = nullptr;
    int width_ = 0, height_ = 0, depth_ = 0;
};

/// Replaces the holder's bitmap by a new one of that size; false for a size
/// the drawing library refuses (the holder is then empty).
bool CreateMemoryBitmap(CQN_MemoryBitmap& holder, int width, int height, int depth);
/// Releases the bitmap; true also when there was none.
bool DestroyMemoryBitmap(CQN_MemoryBitmap& holder);
