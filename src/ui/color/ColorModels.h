#pragma once
/// The colour picker's three models and the numbers they show: CMYK in
/// percent, "HSL" (hue in degrees, saturation and value in percent; it works
/// in hue, saturation and value throughout) and RGB in bytes with a hex text.
/// Pure rules, shared by the picker dialog and its tests.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/color/Color.h"

/// The picker's model index. Stored in the options (last_colorpick_cmode).
enum class PickerModel : int { Cmyk = 0, Hsl = 1, Rgb = 2 };

/// The colour record the picker edits: a colour and the model it showed.
struct CQN_ColorPickerColor
{
    CQN_Color color = CQN_Color::FromRgb(1.0, 1.0, 1.0);
    PickerModel model = PickerModel::Rgb;
};

struct PickerModelRows
{
    int count = 3;                          ///< value rows shown (4 for CMYK)
    std::array<const char16_t*, 4> labels{}; ///< "C:", "M:", ...
    std::array<int, 4> maximum{};            ///< field and slider ranges start at 0
    bool hex = false;                        ///< the hex field shows (RGB)
};

/// The rows of a model; an unknown model gives RGB's.
const PickerModelRows& RowsOfModel(PickerModel model);

/// Hue in degrees (0..360) and saturation and value (0..1) of an RGB colour.
void HsvFromRgb(double red, double green, double blue, double& hue, double& saturation, double& value);

/// The numbers the fields show for the colour in the model, and for RGB the
/// six upper-case hex digits. Hue is truncated; the others round half up.
std::array<int, 4> FieldValuesOf(const CQN_Color& color, PickerModel model, std::string* hex);

/// The colour the numbers make in the model, each clamped into its range
/// first (as the sliders clamp what is typed). Opacity 1.
CQN_Color ColorFromFieldValues(PickerModel model, std::array<int, 4> values);

/// The number a hex text gives as the C library reads base 16: blanks, one
/// '#', a sign and "0x" may lead; reading stops at the first non-digit; no
/// digits give 0.
long ParseHexText(std::u16string_view text);

/// Positions of the markers: hue bar 1 - H/360, map 1 - S and 1 - V.
struct MapPositions
{
    double hue = 0;
    double saturation = 0;
    double value = 0;
};
MapPositions MapPositionsOf(const CQN_Color& color);
/// The colour the marker positions make: SetHsv on the colour, its mode and
/// opacity kept.
void ApplyMapPositions(CQN_Color& color, const MapPositions& positions);
