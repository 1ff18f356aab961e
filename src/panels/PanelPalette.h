#pragma once
/// The colours of the panels' own drawings (the side bar's strip of section
/// icons, the section headers, the font lists), derived from the desktop's
/// theme so that they read as one product on a light and on a dark theme.
/// A palette is a value: take a fresh one at each paint, since the user may
/// switch themes while the program runs. Colours are packed 0x00BBGGRR.

#include <cstdint>

/// The colour a fraction t of the way from a to b (t in 0..1, per channel).
[[nodiscard]] std::uint32_t MixColors(std::uint32_t a, std::uint32_t b, double t);
/// Perceived brightness, 0 (black) to 255 (white).
[[nodiscard]] double ColorLuminance(std::uint32_t color);

struct PanelPalette
{
    std::uint32_t window = 0;    ///< panes and labels stand on it
    std::uint32_t base = 0;      ///< views and lists
    std::uint32_t text = 0;
    std::uint32_t highlight = 0; ///< the selection
    std::uint32_t highlightText = 0;
    bool dark = false;           ///< light text on a dark window

    std::uint32_t strip = 0;          ///< the side bar's background
    std::uint32_t stripEdge = 0;      ///< its edge towards the panes
    std::uint32_t bevelLight = 0;     ///< upper lines of a band
    std::uint32_t bevelShadow = 0;    ///< lower lines of a band
    std::uint32_t bevelDark = 0;
    std::uint32_t tile = 0;           ///< behind the current entry's icon
    std::uint32_t tileFrame = 0;
    std::uint32_t ink = 0;            ///< line work of drawn icons
    std::uint32_t paper = 0;          ///< the white of drawn icons (a page)
    std::uint32_t headerUpper = 0;    ///< a section header's two tones
    std::uint32_t headerLower = 0;
    std::uint32_t headerText = 0;
    /// The panel strips (tab bars, the layers header, menu buttons): the
    /// two-tone grey with its darker frame on a light theme, and the same
    /// build in the theme's own shades on a dark one.
    std::uint32_t barUpper = 0;
    std::uint32_t barLower = 0;
    std::uint32_t barFrame = 0;
    std::uint32_t barText = 0;
    std::uint32_t tabUpper = 0;     ///< the current tab's two tones
    std::uint32_t tabLower = 0;
    std::uint32_t tabEdge = 0;      ///< inner frame of a tab
    std::uint32_t tabEdgeCurrent = 0;
    std::uint32_t barButton = 0;    ///< the New button at the strip's end
    /// The rows of the layers list, built the same way.
    std::uint32_t rowBack = 0;
    std::uint32_t rowSelected = 0;
    std::uint32_t rowText = 0;
    std::uint32_t rowBevelLight = 0;
    std::uint32_t rowBevelShadow = 0;
    std::uint32_t rowDivider = 0;

    /// The palette of the theme whose colours are given.
    [[nodiscard]] static PanelPalette From(std::uint32_t window, std::uint32_t base, std::uint32_t text,
                                           std::uint32_t highlight);
    /// The palette of the desktop's theme now.
    [[nodiscard]] static PanelPalette FromTheme();
};
