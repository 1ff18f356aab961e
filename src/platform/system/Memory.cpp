/*
 * Asks the kernel, in one madvise call, to ready the pages that lie wholly inside a caller's
 * buffer.
 */
#include "platform/system/Memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace vd::platform {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older kernels refuse it
#endif

} // namespace

void PrepareForWriting(void* start, std::size_t bytes)
{
    static const long pageSize = sysconf(_SC_PAGESIZE);
    if (start == nullptr || pageSize <= 0)
        return;
    const auto page = static_cast<std::uintptr_t>(pageSize);
    // The start rounds up and the end down: with 4096-byte pages, 10000 bytes at 5000 give 8192 to
    // 12288, one page.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

} // namespace vd::platform
