// The colour swatch picture.
#include <gtest/gtest.h>

#include "ui/controls/ColorSwatch.h"

// Builds a swatch from 0xAB0000FF and walks its 16 by 16 pixels of three bytes: the low byte comes
// first as 255, 0xAB nowhere.
TEST(ColorSwatch, IsSolidInTheColourAndIgnoresTheHighByte)
{
    const CQN_DrawingPixels swatch = MakeColorSwatchBitmap(0xAB0000FF);
    ASSERT_EQ(swatch.width, 16);
    ASSERT_EQ(swatch.pixels.size(), 16u * 16u * 3u);
    for (std::size_t i = 0; i < swatch.pixels.size(); i += 3) {
        EXPECT_EQ(swatch.pixels[i], 255);
        EXPECT_EQ(swatch.pixels[i + 1], 0);
        EXPECT_EQ(swatch.pixels[i + 2], 0);
    }
}
