#pragma once
/// Looks at a bar as drawn: its picture, and the grey at a point of it.

#include "imaging/Image.h"
#include "ui/core/Interface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace panelsupport {

/// A point of a bar's picture that should show one grey, and what it is.
struct GreyPoint
{
    int x, y, value;
    const char* where;
};

/// The red, green and blue of one pixel.
inline std::vector<int> ColourAt(const CQN_Image& picture, int x, int y)
{
    const std::uint8_t* p = picture.Pixels() + static_cast<std::size_t>(y) * picture.RowBytes() + 3 * x;
    return {p[0], p[1], p[2]};
}

/// Shows the bar, draws it into the picture and checks it is large enough
/// to hold a frame and something inside it.
template <typename Bar> void CaptureStrip(Bar& bar, CQN_Image& picture)
{
    bar.Show(true);
    ProcessPendingEvents();
    ASSERT_TRUE(bar.CapturePicture(picture));
    ASSERT_GT(picture.Width(), 40);
    ASSERT_GT(picture.Height(), 6);
}

inline void ExpectGreys(const CQN_Image& picture, std::initializer_list<GreyPoint> points)
{
    for (const GreyPoint& p : points)
        EXPECT_EQ(ColourAt(picture, p.x, p.y), (std::vector<int>{p.value, p.value, p.value})) << p.where;
}

} // namespace panelsupport
