/*
 * Checks conversions between RGB, CMYK and HSV, packing and hex parsing, and the two comparisons
 * of colours. Components are fractions from 0 to 1, and hue is in degrees. A colour holds its RGB
 * and CMYK forms side by side, and its mode decides which of them counts.
 */
#include "foundation/color/Color.h"

#include <gtest/gtest.h>

namespace {
void ExpectRgb(double r, double g, double b, double er, double eg, double eb, const char* what)
{
    EXPECT_NEAR(r, er, 1e-9) << what;
    EXPECT_NEAR(g, eg, 1e-9) << what;
    EXPECT_NEAR(b, eb, 1e-9) << what;
}
} // namespace

TEST(Color, InkCornersAndBlendsGiveTheTableColours)
{
    struct Case
    {
        double c, m, y, k, r, g, b;
    };
    // The first sixteen rows are the full-ink corners, which pin the table itself. The last one
    // checks the blend between two corners: green is (1 + 0.6784) / 2 = 0.8392.
    for (const Case& t : {Case{0, 0, 0, 0, 1, 1, 1}, Case{0, 0, 0, 1, 0.1373, 0.1216, 0.1255},
                          Case{0, 0, 1, 0, 1.0, 0.949, 0.0}, Case{0, 0, 1, 1, 0.1098, 0.102, 0.0},
                          Case{0, 1, 0, 0, 0.9255, 0.0, 0.549}, Case{0, 1, 0, 1, 0.1412, 0.0, 0.0},
                          Case{0, 1, 1, 0, 0.9294, 0.1098, 0.1412}, Case{0, 1, 1, 1, 0.1333, 0.0, 0.0},
                          Case{1, 0, 0, 0, 0.0, 0.6784, 0.9373}, Case{1, 0, 0, 1, 0.0, 0.0588, 0.1412},
                          Case{1, 0, 1, 0, 0.0, 0.651, 0.3137}, Case{1, 0, 1, 1, 0.0, 0.0745, 0.0},
                          Case{1, 1, 0, 0, 0.1804, 0.1922, 0.5725}, Case{1, 1, 0, 1, 0.0, 0.0, 0.0078},
                          Case{1, 1, 1, 0, 0.2118, 0.2119, 0.2235}, Case{1, 1, 1, 1, 0, 0, 0},
                          // half of white plus half of the cyan corner
                          Case{0.5, 0, 0, 0, 0.5, 0.8392, 0.96865}}) {
        // Starts with values no conversion gives, so an output left unwritten fails the
        // comparison.
        double r = -1, g = -1, b = -1;
        EXPECT_TRUE(CmykToRgb(t.c, t.m, t.y, t.k, r, g, b));
        ExpectRgb(r, g, b, t.r, t.g, t.b, "cmyk");
    }
}

TEST(Color, RgbToCmykAndClamping)
{
    double c, m, y, k;
    // Black is expressed by the black ink alone, with the other three at 0.
    RgbToCmyk(0, 0, 0, c, m, y, k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(k, 1);
    RgbToCmyk(1, 0, 0, c, m, y, k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(k, 0);

    CQN_Color color;
    color.SetRgb(1.5, -0.2, 0.5);
    ExpectRgb(color.red, color.green, color.blue, 1, 0, 0.5, "clamped");
    // The setter turns an invalid hue into black, replacing the earlier colour, and updates the
    // CMYK side as well. It does not clamp as SetRgb does.
    color.SetHsv(400, 1, 1);
    ExpectRgb(color.red, color.green, color.blue, 0, 0, 0, "hue out of range");
    EXPECT_EQ(color.black, 1);
    double r, g, b;
    EXPECT_TRUE(HsvToRgb(120, 1, 1, r, g, b));
    ExpectRgb(r, g, b, 0, 1, 0, "hue 120");
    EXPECT_TRUE(HsvToRgb(360, 1, 1, r, g, b));
    ExpectRgb(r, g, b, 1, 0, 0, "hue 360 is 0");
    r = 7;
    // The plain function reports bad input by returning false and leaves the outputs untouched,
    // hence the marker value 7.
    EXPECT_FALSE(HsvToRgb(10, 1.5, 1, r, g, b));
    EXPECT_EQ(r, 7);
}

TEST(Color, PacksAndParses)
{
    CQN_Color orange = CQN_Color::FromRgb(1, 0.5, 0);
    // Red sits in the lowest byte: 0xFF for 1, then 0x80 for green, since 0.5 * 255 = 127.5 rounds
    // up to 128.
    EXPECT_EQ(orange.ToColorRef(), 0x000080FFu);
    CQN_Color ink = CQN_Color::FromCmyk(0, 0, 0, 1);
    ink.red = ink.green = ink.blue = 0.9; // stale RGB is rederived from CMYK
    // In CMYK mode packing converts again and stores the result in the colour, as the next check
    // shows. Full black gives red 0.1373 * 255, about 35 or 0x23.
    EXPECT_EQ(ink.ToColorRef(), 0x00201F23u);
    EXPECT_NEAR(ink.red, 0.1373, 1e-12);

    struct Case
    {
        std::u16string text;
        double r, g, b;
    };
    // Three digits are doubled, so 8 becomes 0x88 = 136. Five digits give black. In a pair,
    // reading stops at a bad digit: G0 counts as 0 and 8G as 8.
    for (const Case& t : {Case{u"#FF8000", 1, 128 / 255.0, 0}, Case{u"FF8000", 1, 128 / 255.0, 0},
                          Case{u"#F80", 1, 136 / 255.0, 0}, Case{u"#FF800", 0, 0, 0},
                          Case{u"#G08000", 0, 128 / 255.0, 0}, Case{u"#8G8000", 8 / 255.0, 128 / 255.0, 0}}) {
        // The grey start value makes a colour that the parser left alone visible.
        CQN_Color c = CQN_Color::FromRgb(0.3, 0.3, 0.3);
        ParseHexColor(t.text, c);
        ExpectRgb(c.red, c.green, c.blue, t.r, t.g, t.b, "hex");
    }
}

TEST(Color, EqualityFollowsTheMode)
{
    const CQN_Color def;
    EXPECT_EQ(def.opacity, 1.0);
    EXPECT_EQ(def.mode, ColorMode::Rgb);

    CQN_Color a = CQN_Color::FromRgb(0.2, 0.4, 0.6);
    CQN_Color b = a;
    b.mode = ColorMode::Cmyk;
    EXPECT_FALSE(a.Equals(b));  // the modes differ
    // Equals and Differs are not opposites: for this pair both are false, so neither can stand in
    // for the negation of the other.
    EXPECT_FALSE(a.Differs(b)); // but the RGB components agree

    // Hue and grey colours compare their RGB form: two different greys differ.
    CQN_Color grey1 = CQN_Color::FromRgb(0.1, 0.1, 0.1), grey2 = CQN_Color::FromRgb(0.9, 0.9, 0.9);
    grey1.mode = grey2.mode = ColorMode::Grey;
    EXPECT_FALSE(grey1.Equals(grey2));
    EXPECT_TRUE(grey1.Differs(grey2));
    grey2 = grey1;
    EXPECT_TRUE(grey1.Equals(grey2));
    // Opacity takes part in Equals even when mode and components agree.
    grey2.opacity = 0.5;
    EXPECT_FALSE(grey1.Equals(grey2));
}
