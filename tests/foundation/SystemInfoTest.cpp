/*
 * Checks the system description against uname and the pointer size, then the life cycle of
 * cairo-backed memory bitmaps and the range of the random numbers.
 */
#include "foundation/system/SystemInfo.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <sys/utsname.h>

TEST(SystemInfo, VersionLineNamesTheSystemAndWordSize)
{
    CQN_WideString line;
    GetSystemVersionName(line);
    const std::string text = line.ToUtf8String();
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    // The release must be followed directly by a line feed, so nothing may be added after it on
    // that line.
    EXPECT_NE(text.find(std::string("Linux ") + u.release + "\n"), std::string::npos) << text;
    const bool wide = sizeof(void*) == 8; // this build runs on a 64-bit machine when its pointers are
    EXPECT_EQ(text.substr(text.size() - 5), wide ? ", 64\n" : ", 32\n");
    EXPECT_GT(GetOsMajorVersion(), 0);
    CQN_WideString user;
    EXPECT_TRUE(GetUserNameText(user));
    EXPECT_FALSE(user.IsEmpty());
}

TEST(SystemInfo, MemoryBitmaps)
{
    CQN_MemoryBitmap bitmap;
    EXPECT_TRUE(DestroyMemoryBitmap(bitmap)); // nothing to release
    ASSERT_TRUE(CreateMemoryBitmap(bitmap, 20, 10, 1));
    EXPECT_EQ(cairo_image_surface_get_format(static_cast<cairo_surface_t*>(bitmap.Surface())),
              CAIRO_FORMAT_A1);
    ASSERT_TRUE(CreateMemoryBitmap(bitmap, 20, 10, 32));
    // Fetched again because the second create put a 32-bit surface in place of the 1-bit one.
    auto* surface = static_cast<cairo_surface_t*>(bitmap.Surface());
    EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(cairo_image_surface_get_height(surface), 10);
    // A width of 0 fails and also leaves the bitmap empty; the earlier surface does not survive.
    // Destroying an empty bitmap still succeeds, even twice.
    EXPECT_FALSE(CreateMemoryBitmap(bitmap, 0, 10, 32));
    EXPECT_FALSE(bitmap.IsCreated());
    EXPECT_TRUE(DestroyMemoryBitmap(bitmap));
    EXPECT_TRUE(DestroyMemoryBitmap(bitmap));

    // Equal seeds must give equal numbers, within 0 to 32767.
    std::minstd_rand a(7), b(7);
    const int first = GetRandomNumber(a);
    EXPECT_EQ(first, GetRandomNumber(b));
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 32767);
}
