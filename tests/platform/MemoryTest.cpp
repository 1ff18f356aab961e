/*
 * Checks that preparing a range for writing leaves its bytes alone and brings the whole pages
 * inside it into memory before anything is written there.
 */
#include "platform/system/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

TEST(Memory, PreparingKeepsWhatTheMemoryHolds)
{
    // Ranges that start and end inside pages, smaller than a page, and empty.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<std::uint8_t> bytes(8 * page);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{7});
    const std::vector<std::uint8_t> before = bytes;
    for (const auto& [from, count] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
             {0, bytes.size()}, {3, 5 * page + 11}, {page / 2, page / 3}, {17, 0}}) {
        vd::platform::PrepareForWriting(bytes.data() + from, count);
        EXPECT_EQ(bytes, before) << from << " " << count;
    }
    // A null start with a nonzero length must be accepted without a crash.
    vd::platform::PrepareForWriting(nullptr, 4 * page);
}

TEST(Memory, PreparedPagesAreThereBeforeTheFirstWrite)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = 16 * page;
    void* fresh = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    const auto resident = [&] {
        std::vector<unsigned char> in(size / page);
        EXPECT_EQ(mincore(fresh, size, in.data()), 0);
        std::size_t n = 0;
        // Only the lowest bit of a mincore entry tells residency; the rest are reserved.
        for (const unsigned char c : in)
            n += c & 1;
        return n;
    };
    // A fresh anonymous mapping has no pages behind it until they are touched.
    EXPECT_EQ(resident(), 0u);
    // From the middle of the first page to the middle of the last: the whole
    // pages between.
    vd::platform::PrepareForWriting(static_cast<char*>(fresh) + page / 2, size - page);
    // The range runs from page 0.5 to page 15.5, so pages 1 to 14 lie wholly inside; the
    // half-covered first and last stay out.
    EXPECT_EQ(resident(), 14u);
    munmap(fresh, size);
}
