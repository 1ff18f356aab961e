#pragma once
/// Paints a cut list's rows into a picture of 200 x 32 pixels, as the
/// dialog would, and reads its pixels.

#include "foundation/draw/DrawingContext.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace cutuisupport {

constexpr int kListWidth = 200, kListHeight = 32;

/// The list's first rows as painted.
template <typename List> CQN_DrawingPixels PaintList(List& list)
{
    CQN_DrawingContext context;
    EXPECT_TRUE(context.CreateSurface(kListWidth, kListHeight, DrawingSurfaceKind::Image));
    list.OnPaint(context, kListWidth, kListHeight);
    return context.CreateImage();
}

/// The green of one pixel: 255 on white, less where something is drawn.
inline int GreenAt(const CQN_DrawingPixels& pixels, int x, int y)
{
    return int(pixels.pixels[(std::size_t(y) * kListWidth + std::size_t(x)) * 4 + 1]);
}

} // namespace cutuisupport
