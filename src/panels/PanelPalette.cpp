// Theme-derived colours of the panels' drawings.
#include "panels/PanelPalette.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/DrawnControl.h"
#include "ui/core/Icons.h"

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

// Channel 0 is the low byte, red in this packing, 1 is green and 2 is blue: 0x00FFD5B5 gives 181,
// 213 and 255.
double Channel(std::uint32_t color, int channel) { return static_cast<double>((color >> (8 * channel)) & 0xFF); }

} // namespace

std::uint32_t MixColors(std::uint32_t a, std::uint32_t b, double t)
{
    // A t outside 0..1 yields a or b itself instead of a colour beyond them.
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t packed = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const double value = Channel(a, channel) + (Channel(b, channel) - Channel(a, channel)) * t;
        // Rounds to the nearest step instead of truncating: black to white at 0.25 is 63.75 per
        // channel, stored as 64 (0x40). The top byte stays 0.
        packed |= static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))) << (8 * channel);
    }
    return packed;
}

double ColorLuminance(std::uint32_t color)
{
    // The weights add up to 1, so white keeps 255. Green counts most and blue least, which puts
    // pure blue, 0x00FF0000, at about 29.
    return 0.299 * Channel(color, 0) + 0.587 * Channel(color, 1) + 0.114 * Channel(color, 2);
}

PanelPalette PanelPalette::From(std::uint32_t window, std::uint32_t base, std::uint32_t text, std::uint32_t highlight)
{
    PanelPalette p;
    p.window = window;
    p.base = base;
    p.text = text;
    p.highlight = highlight;
    // Picks the ink that contrasts with the selection: 0x00D77800 has a luminance of about 95 and
    // gets white, 0x00FFD5B5 has about 208 and gets black.
    p.highlightText = ColorLuminance(highlight) < 150 ? kWhite : kBlack;
    // Compares the two brightnesses with each other, not with a fixed limit; a tie counts as
    // light. The mixes below read the flag, so it is set before them.
    p.dark = ColorLuminance(window) < ColorLuminance(text);
    // The strip sits one shade behind the panes: darker on a light theme,
    // lighter on a dark one, with bevels that stay subtle on either.
    p.strip = MixColors(window, text, p.dark ? 0.06 : 0.10);
    p.stripEdge = MixColors(window, text, p.dark ? 0.45 : 0.55);
    // The bevels start from p.strip, not from the window, so the strip has to be set first.
    p.bevelLight = MixColors(p.strip, kWhite, p.dark ? 0.12 : 0.65);
    p.bevelShadow = MixColors(p.strip, kBlack, p.dark ? 0.35 : 0.22);
    p.bevelDark = MixColors(p.strip, kBlack, p.dark ? 0.60 : 0.50);
    p.tile = MixColors(base, window, 0.25);
    p.tileFrame = MixColors(p.strip, text, 0.40);
    p.ink = IconInkColor(text, base);
    p.paper = base;
    // The headers take the selection's hue, faintly, in two tones.
    p.headerUpper = MixColors(window, highlight, p.dark ? 0.22 : 0.18);
    p.headerLower = MixColors(window, highlight, p.dark ? 0.34 : 0.32);
    p.headerText = text;
    // The light values are constants and ignore the theme's own shades. A field added here needs a
    // value in both branches, or it stays 0, black, in one of them.
    if (!p.dark) {
        p.barUpper = 0x00969696;
        p.barLower = 0x00878787;
        p.barFrame = 0x00646464;
        p.barText = kBlack;
        p.tabUpper = 0x00EBEBEB;
        p.tabLower = 0x00D7D7D7;
        p.tabEdge = 0x00AFAFAF;
        p.tabEdgeCurrent = kWhite;
        p.barButton = 0x00B4B4B4;
        p.rowBack = 0x00C8C8C8;
        p.rowSelected = 0x00FFD5B5;
        p.rowText = kBlack;
        p.rowBevelLight = kWhite;
        p.rowBevelShadow = 0x00808080;
        p.rowDivider = 0x00505050;
    } else {
        p.barUpper = MixColors(window, text, 0.16);
        p.barLower = MixColors(window, text, 0.10);
        p.barFrame = MixColors(window, kBlack, 0.50);
        p.barText = text;
        p.tabUpper = MixColors(window, text, 0.30);
        p.tabLower = MixColors(window, text, 0.24);
        p.tabEdge = MixColors(window, text, 0.22);
        p.tabEdgeCurrent = MixColors(window, text, 0.45);
        p.barButton = MixColors(window, text, 0.20);
        p.rowBack = MixColors(window, text, 0.10);
        p.rowSelected = MixColors(window, highlight, 0.45);
        p.rowText = text;
        // Mixed from rowBack, so these must follow its assignment.
        p.rowBevelLight = MixColors(p.rowBack, kWhite, 0.12);
        p.rowBevelShadow = MixColors(p.rowBack, kBlack, 0.40);
        p.rowDivider = MixColors(p.rowBack, kBlack, 0.55);
    }
    return p;
}

PanelPalette PanelPalette::FromTheme()
{
    return From(CQN_ControlDrawn::ThemeWindowColor(), CQN_ControlDrawn::ThemeBaseColor(),
                CQN_ControlDrawn::ThemeTextColor(), CQN_ControlDrawn::ThemeHighlightColor());
}
