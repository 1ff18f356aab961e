#include "foundation/color/Color.h"

#include <algorithm>
#include <cmath>

namespace {

struct InkCorner
{
    int c, m, y, k;
    double red, green, blue;
};

// The colour of each combination of fully absent or present inks.
constexpr InkCorner kInkCorners[16] = {
    {0, 0, 0, 0, 1.0, 1.0, 1.0},          {0, 0, 0, 1, 0.1373, 0.1216, 0.1255},
    {0, 0, 1, 0, 1.0, 0.949, 0.0},        {0, 0, 1, 1, 0.1098, 0.102, 0.0},
    {0, 1, 0, 0, 0.9255, 0.0, 0.549},     {0, 1, 0, 1, 0.1412, 0.0, 0.0},
    {0, 1, 1, 0, 0.9294, 0.1098, 0.1412}, {0, 1, 1, 1, 0.1333, 0.0, 0.0},
    {1, 0, 0, 0, 0.0, 0.6784, 0.9373},    {1, 0, 0, 1, 0.0, 0.0588, 0.1412},
    {1, 0, 1, 0, 0.0, 0.651, 0.3137},     {1, 0, 1, 1, 0.0, 0.0745, 0.0},
    {1, 1, 0, 0, 0.1804, 0.1922, 0.5725}, {1, 1, 0, 1, 0.0, 0.0, 0.0078},
    {1, 1, 1, 0, 0.2118, 0.2119, 0.2235}, {1, 1, 1, 1, 0.0, 0.0, 0.0},
};

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

/// A pair read as the C library's base-16 conversion reads it: the value of
/// its leading hexadecimal digits, 0 when there are none.
int HexPair(char16_t a, char16_t b)
{
    const int hi = HexDigit(a);
    if (hi < 0)
        return 0;
    const int lo = HexDigit(b);
    return lo < 0 ? hi : hi * 16 + lo;
}

std::uint32_t Channel(double v)
{
    const double scaled = v * 255.0 + 0.5;
    if (!(scaled > 0.0))
        return 0;
    const auto c = static_cast<std::uint32_t>(std::min(scaled, 256.0));
    return std::min<std::uint32_t>(c, 255);
}

bool UsesRgb(ColorMode mode)
{
    return mode != ColorMode::Cmyk;
}

} // namespace

CQN_Color CQN_Color::FromRgb(double r, double g, double b, double alpha)
{
    CQN_Color c;
    c.SetRgb(r, g, b);
    c.opacity = alpha;
    c.mode = ColorMode::Rgb;
    return c;
}

CQN_Color CQN_Color::FromCmyk(double c, double m, double y, double k, double alpha)
{
    CQN_Color col;
    col.SetCmyk(c, m, y, k);
    col.opacity = alpha;
    col.mode = ColorMode::Cmyk;
    return col;
}

void CQN_Color::SetRgb(double r, double g, double b)
{
    red = Clamp01(r);
    green = Clamp01(g);
    blue = Clamp01(b);
    RgbToCmyk(red, green, blue, cyan, magenta, yellow, black);
}

void CQN_Color::SetCmyk(double c, double m, double y, double k)
{
    cyan = c;
    magenta = m;
    yellow = y;
    black = k;
    CmykToRgb(cyan, magenta, yellow, black, red, green, blue);
}

void CQN_Color::SetHsv(double hue, double saturation, double value)
{
    double r = 0, g = 0, b = 0;
    if (!HsvToRgb(hue, saturation, value, r, g, b))
        r = g = b = 0;
    red = r;
    green = g;
    blue = b;
    RgbToCmyk(red, green, blue, cyan, magenta, yellow, black);
}

void CQN_Color::SetFromColorRef(std::uint32_t ref)
{
    red = static_cast<double>(ref & 0xFF) / 255.0;
    green = static_cast<double>((ref >> 8) & 0xFF) / 255.0;
    blue = static_cast<double>((ref >> 16) & 0xFF) / 255.0;
}

std::uint32_t CQN_Color::ToColorRef()
{
    if (mode == ColorMode::Cmyk)
        CmykToRgb(cyan, magenta, yellow, black, red, green, blue);
    return Channel(red) | (Channel(green) << 8) | (Channel(blue) << 16);
}

bool CQN_Color::Equals(const CQN_Color& o) const
{
    if (mode != o.mode)
        return false;
    // Hue and grey colours keep their colour in the RGB form, so they compare
    // as RGB; comparing nothing would make every such colour equal.
    const bool same =
        UsesRgb(mode) ? (red == o.red && green == o.green && blue == o.blue)
                      : (cyan == o.cyan && magenta == o.magenta && yellow == o.yellow && black == o.black);
    return same && opacity == o.opacity;
}

bool CQN_Color::Differs(const CQN_Color& o) const
{
    const bool differs =
        UsesRgb(mode) ? (red != o.red || green != o.green || blue != o.blue)
                      : (cyan != o.cyan || magenta != o.magenta || yellow != o.yellow || black != o.black);
    return differs || opacity != o.opacity;
}

void ParseHexColor(std::u16string_view text, CQN_Color& color)
{
    if (!text.empty() && text.front() == u'#')
        text.remove_prefix(1);
    int r = 0, g = 0, b = 0;
    if (text.size() == 6) {
        r = HexPair(text[0], text[1]);
        g = HexPair(text[2], text[3]);
        b = HexPair(text[4], text[5]);
    } else if (text.size() == 3) {
        r = HexPair(text[0], text[0]);
        g = HexPair(text[1], text[1]);
        b = HexPair(text[2], text[2]);
    }
    color.red = r / 255.0;
    color.green = g / 255.0;
    color.blue = b / 255.0;
}

bool RgbToCmyk(double r, double g, double b, double& c, double& m, double& y, double& k)
{
    const double cc = 1.0 - r, mm = 1.0 - g, yy = 1.0 - b;
    const double kk = std::min({1.0, cc, mm, yy});
    if (kk != 1.0) {
        c = (cc - kk) / (1.0 - kk);
        m = (mm - kk) / (1.0 - kk);
        y = (yy - kk) / (1.0 - kk);
    } else {
        c = m = y = 0.0;
    }
    k = kk;
    return true;
}

bool CmykToRgb(double c, double m, double y, double k, double& r, double& g, double& b)
{
    double sr = 0, sg = 0, sb = 0;
    for (const InkCorner& corner : kInkCorners) {
        const double w = (corner.c ? c : 1.0 - c) * (corner.m ? m : 1.0 - m) * (corner.y ? y : 1.0 - y) *
                         (corner.k ? k : 1.0 - k);
        sr += w * corner.red;
        sg += w * corner.green;
        sb += w * corner.blue;
    }
    r = Clamp01(sr);
    g = Clamp01(sg);
    b = Clamp01(sb);
    return true;
}

bool HsvToRgb(double h, double s, double v, double& r, double& g, double& b)
{
    if (!(s >= 0.0 && s <= 1.0) || !(v >= 0.0 && v <= 1.0) || !(h >= 0.0 && h <= 360.0))
        return false;
    if (s == 0.0) {
        r = g = b = v;
        return true;
    }
    if (h == 360.0)
        h = 0.0;
    const double sector = h / 60.0;
    const int i = std::min(5, static_cast<int>(sector));
    const double f = sector - i;
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    return true;
}
