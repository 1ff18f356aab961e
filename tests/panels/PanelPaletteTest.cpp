// The panels' drawing colours on a light and a dark theme.
#include <gtest/gtest.h>

#include <cmath>

#include "panels/PanelPalette.h"

namespace {

// Builds one palette from light and one from dark theme colours, then checks exact greys, text
// contrast and colour mixing against them. Both palettes are constants shared by the tests, so no
// test depends on another having run.
constexpr std::uint32_t Packed(int r, int g, int b)
{
    // Red sits in the lowest byte and blue in the third, so Packed(181, 213, 255) is 0x00FFD5B5.
    // Channels must lie in 0 to 255, or they spill into their neighbours.
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

// Two desktop themes: window, base, text, highlight.
const PanelPalette kLight =
    PanelPalette::From(Packed(239, 239, 239), Packed(255, 255, 255), Packed(0, 0, 0), Packed(48, 140, 198));
// Text is lighter than the window here, the reverse of kLight, hence the absolute difference in
// the contrast check.
const PanelPalette kDark =
    PanelPalette::From(Packed(49, 54, 59), Packed(35, 38, 41), Packed(239, 240, 241), Packed(61, 174, 233));

} // namespace

TEST(PanelPalette, ALightThemeKeepsThePanelStripsGreyTwoTone)
{
    EXPECT_FALSE(kLight.dark);
    EXPECT_EQ(kLight.barUpper, 0x00969696u);
    EXPECT_EQ(kLight.barLower, 0x00878787u);
    EXPECT_EQ(kLight.barFrame, 0x00646464u);
    EXPECT_EQ(kLight.rowBack, 0x00C8C8C8u);
    // Unlike the greys above, this value has unequal channels, so swapping red and blue would fail
    // here.
    EXPECT_EQ(kLight.rowSelected, 0x00FFD5B5u);
}

TEST(PanelPalette, EveryBandAndRowKeepsItsTextReadableOnBothThemes)
{
    EXPECT_TRUE(kDark.dark);
    for (const PanelPalette* palette : {&kLight, &kDark}) {
        const char* theme = palette == &kLight ? "light" : "dark";
        // Each row pairs a background with the text drawn on it; the label only names the pair in
        // a failure message.
        for (const auto& [back, text, what] : std::initializer_list<std::tuple<std::uint32_t, std::uint32_t, const char*>>{
                 {palette->strip, palette->ink, "strip icons"},
                 {palette->tile, palette->ink, "current icon"},
                 {palette->headerUpper, palette->headerText, "header"},
                 {palette->headerLower, palette->headerText, "header"},
                 {palette->barUpper, palette->barText, "strip text"},
                 {palette->tabUpper, palette->barText, "current tab"},
                 {palette->rowBack, palette->rowText, "layer row"},
                 {palette->rowSelected, palette->rowText, "chosen layer row"},
                 {palette->highlight, palette->highlightText, "chosen font"}})
            EXPECT_GT(std::abs(ColorLuminance(back) - ColorLuminance(text)), 90.0) << theme << ": " << what;
    }
    // On the dark theme nothing the side bar paints stays light.
    for (const std::uint32_t back : {kDark.strip, kDark.headerUpper, kDark.headerLower, kDark.barUpper, kDark.rowBack,
                                     kDark.tile})
        EXPECT_LT(ColorLuminance(back), 110.0) << std::hex << back;
}

TEST(PanelPalette, MixingGoesChannelByChannelAndStaysInRange)
{
    // The midpoint 127.5 must round up to 128.
    EXPECT_EQ(MixColors(Packed(0, 0, 0), Packed(255, 255, 255), 0.5), Packed(128, 128, 128));
    EXPECT_EQ(MixColors(Packed(10, 20, 30), Packed(110, 220, 130), 0.0), Packed(10, 20, 30));
    // A weight above 1 counts as 1; unclamped, green would reach 20 + 2 * 200 = 420 and overflow
    // its byte.
    EXPECT_EQ(MixColors(Packed(10, 20, 30), Packed(110, 220, 130), 2.0), Packed(110, 220, 130));
}
