/*
 * Paints a small surface in one colour and repacks its four-byte pixels as three-byte ones.
 */
#include "ui/controls/ColorSwatch.h"

CQN_DrawingPixels MakeColorSwatchBitmap(std::uint32_t colorRef)
{
    CQN_DrawingContext context;
    CQN_DrawingPixels swatch;
    swatch.width = 16;
    swatch.height = 16;
    swatch.bitsPerPixel = 24;
    // On failure the result has its dimensions set but no pixels.
    if (!context.CreateSurface(16, 16, DrawingSurfaceKind::Image))
        return swatch;
    context.Clear(colorRef & 0xFFFFFF);
    const CQN_DrawingPixels drawn = context.CreateImage();
    swatch.pixels.reserve(16 * 16 * 3);
    // Each step drops the fourth byte, so 1024 bytes become 768.
    for (std::size_t i = 0; i + 3 < drawn.pixels.size() && swatch.pixels.size() < 16 * 16 * 3; i += 4)
        swatch.pixels.insert(swatch.pixels.end(), {drawn.pixels[i], drawn.pixels[i + 1], drawn.pixels[i + 2]});
    return swatch;
}
