#pragma once
/// The colour value of the whole program: fill and stroke colours, colours in
/// files and dialogs, and the packed system colour for drawing. A colour keeps
/// both an RGB and a CMYK form; the mode says which one is authoritative and
/// the other is derived from it. CMYK becomes RGB by weighting sixteen ink
/// combinations of fixed colour (not by inverting the components).
///
/// All components are on the scale 0 to 1. A plain value type.

#include <cstdint>
#include <string_view>

/// Which form of a colour is authoritative. Stored in files and settings.
enum class ColorMode : std::int32_t {
    Cmyk = 0,
    Rgb = 1,
    Hsv = 2,  ///< read from a hue, saturation, value text; the RGB form holds it
    Grey = 3, ///< read from a grey level; the RGB form holds it
};

class CQN_Color
{
public:
    /// Opaque RGB black; the CMYK form is not derived and reads as all zero.
    CQN_Color() = default;
    static CQN_Color FromRgb(double red, double green, double blue, double opacity = 1.0);
    static CQN_Color FromCmyk(double cyan, double magenta, double yellow, double black, double opacity = 1.0);

    /// Clamps each to 0 to 1 and derives CMYK. The mode does not change.
    void SetRgb(double red, double green, double blue);
    /// Stores as given and derives RGB. The mode does not change.
    void SetCmyk(double cyan, double magenta, double yellow, double black);
    /// Hue in degrees (0 to 360); arguments out of range give black. Derives CMYK.
    void SetHsv(double hue, double saturation, double value);
    /// From 0x00BBGGRR; CMYK is not derived.
    void SetFromColorRef(std::uint32_t colorRef);
    /// 0x00BBGGRR. In CMYK mode the RGB form is first rederived and stored.
    std::uint32_t ToColorRef();

    /// Same mode, that mode's components equal (RGB for modes 2 and 3) and
    /// the opacities equal. Exact comparison: NaN never equals.
    [[nodiscard]] bool Equals(const CQN_Color& other) const;
    /// One of this colour's mode components differs, or the opacity does. The
    /// modes are not compared.
    [[nodiscard]] bool Differs(const CQN_Color& other) const;
    [[nodiscard]] bool IsWhite() const { return red == 1.0 && green == 1.0 && blue == 1.0; }

    friend bool operator==(const CQN_Color& a, const CQN_Color& b) { return a.Equals(b); }

    double red = 0, green = 0, blue = 0;
    double cyan = 0, magenta = 0, yellow = 0, black = 0;
    double opacity = 1.0; ///< 1 opaque, 0 fully transparent
    ColorMode mode = ColorMode::Rgb;
};

/// RGB from "#RRGGBB", "RRGGBB", "#RGB" or "RGB"; other lengths give black.
/// CMYK, opacity and mode stay.
void ParseHexColor(std::u16string_view text, CQN_Color& color);
bool RgbToCmyk(double red, double green, double blue, double& cyan, double& magenta, double& yellow,
               double& black);
bool CmykToRgb(double cyan, double magenta, double yellow, double black, double& red, double& green,
               double& blue);
/// False for arguments out of range (the outputs stay untouched).
bool HsvToRgb(double hue, double saturation, double value, double& red, double& green, double& blue);
