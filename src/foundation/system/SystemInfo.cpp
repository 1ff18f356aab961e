/*
 * Answers questions about the machine and manages Cairo image surfaces for memory bitmaps. System
 * queries go to the platform layer, while the monitor work area comes from a replaceable
 * process-wide callback. CreateMemoryBitmap and DestroyMemoryBitmap keep a holder's surface, size
 * and depth in step.
 */
#include "foundation/system/SystemInfo.h"

#include "platform/system/SystemText.h"

#include <cairo.h>
#include <utility>

CQN_SystemInfo::CQN_SystemInfo()
    : systemName_(vd::platform::DistributionName()), is64Bit_(vd::platform::IsMachine64Bit())
{
    const vd::platform::KernelVersion v = vd::platform::GetKernelVersion();
    major_ = v.major;
    minor_ = v.minor;
    servicePack_ = "Linux " + vd::platform::KernelRelease() + "\n";
}

void GetSystemVersionName(CQN_WideString& out)
{
    const CQN_SystemInfo info;
    out = CQN_WideString(info.SystemName() + ", " + info.ServicePackText() +
                         (info.Is64Bit() ? ", 64\n" : ", 32\n"));
}

int GetOsMajorVersion()
{
    return vd::platform::GetKernelVersion().major;
}
int GetOsMinorVersion()
{
    return vd::platform::GetKernelVersion().minor;
}

// Replaces out even on failure, then with an empty text.
bool GetUserNameText(CQN_WideString& out)
{
    const std::string name = vd::platform::UserLogonName();
    out = CQN_WideString(name);
    return !name.empty();
}

std::uint32_t GetCpuSpeedMhz()
{
    return vd::platform::CpuSpeedMhz();
}

// Both bounds are included. The caller owns the generator, so equal seeds repeat the same
// sequence.
int GetRandomNumber(std::minstd_rand& generator)
{
    return static_cast<int>(std::uniform_int_distribution<int>(0, 32767)(generator));
}

namespace {

// Starts empty, and GetMonitorWorkArea answers false until a source is set.
MonitorWorkAreaSource& WorkAreaSource()
{
    static MonitorWorkAreaSource source;
    return source;
}

} // namespace

// Answers the previous source, so a caller can put it back later.
MonitorWorkAreaSource SetMonitorWorkAreaSource(MonitorWorkAreaSource source)
{
    return std::exchange(WorkAreaSource(), std::move(source));
}

bool GetMonitorWorkArea(CQN_ScreenRect& out, const void* window)
{
    out = {};
    const MonitorWorkAreaSource& source = WorkAreaSource();
    if (!source || !source(window, out)) {
        // The source may have filled part of the rectangle before failing, so it is cleared again.
        out = {};
        return false;
    }
    return true;
}

CQN_MemoryBitmap::CQN_MemoryBitmap() = default;

CQN_MemoryBitmap::~CQN_MemoryBitmap()
{
    DestroyMemoryBitmap(*this);
}

// Releases the old bitmap before checking the size, so any failure leaves the holder empty. Depths
// up to 1 give one bit per pixel and all others 32: a request for 24 is recorded as 32.
bool CreateMemoryBitmap(CQN_MemoryBitmap& holder, int width, int height, int depth)
{
    DestroyMemoryBitmap(holder);
    if (width <= 0 || height <= 0)
        return false;
    const cairo_format_t format = depth <= 1 ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_ARGB32;
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    // Cairo reports failure through an error surface, not a null pointer, so the status has to be
    // tested.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    holder.surface_ = surface;
    holder.width_ = width;
    holder.height_ = height;
    holder.depth_ = depth <= 1 ? 1 : 32;
    return true;
}

bool DestroyMemoryBitmap(CQN_MemoryBitmap& holder)
{
    if (holder.surface_ != nullptr)
        cairo_surface_destroy(static_cast<cairo_surface_t*>(holder.surface_));
    // Clearing the pointer lets the destructor run after an explicit call without releasing the
    // surface twice.
    holder.surface_ = nullptr;
    holder.width_ = holder.height_ = holder.depth_ = 0;
    return true;
}
