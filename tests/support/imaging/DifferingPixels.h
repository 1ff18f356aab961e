#pragma once
/// Compares two pictures pixel by pixel.

#include "imaging/Image.h"

#include <cstdint>

namespace imagingsupport {

/// How many pixels of the first picture differ from the second's, counting
/// every pixel the second does not have as differing.
inline int DifferingPixels(const CQN_Image& a, const CQN_Image& b)
{
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            std::uint32_t p = 0, q = 0;
            if (!a.GetPixel(x, y, p) || !b.GetPixel(x, y, q) || p != q)
                ++count;
        }
    return count;
}

} // namespace imagingsupport
