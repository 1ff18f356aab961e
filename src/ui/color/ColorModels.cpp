/*
 * Converts between a colour and the whole numbers, hex digits and marker positions that stand for
 * it. FieldValuesOf turns a colour into numbers and ColorFromFieldValues goes back, clamping to
 * the maxima of RowsOfModel. MapPositionsOf and ApplyMapPositions do the same for the markers, and
 * both readers of hue use HsvFromRgb. Nothing here keeps state beyond constant tables.
 */
#include "ui/color/ColorModels.h"

#include <algorithm>
#include <cmath>

const PickerModelRows& RowsOfModel(PickerModel model)
{
    static const PickerModelRows cmyk{4, {u"C:", u"M:", u"Y:", u"K:"}, {100, 100, 100, 100}, false};
    static const PickerModelRows hsl{3, {u"H:", u"S:", u"V:", u""}, {360, 100, 100, 0}, false};
    static const PickerModelRows rgb{3, {u"R:", u"G:", u"B:", u""}, {255, 255, 255, 0}, true};
    switch (model) {
    case PickerModel::Cmyk: return cmyk;
    case PickerModel::Hsl: return hsl;
    case PickerModel::Rgb: break;
    }
    return rgb;
}

void HsvFromRgb(double r, double g, double b, double& h, double& s, double& v)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    v = max;
    // Black has no largest channel to divide by, so saturation and hue are set to 0.
    if (max <= 0) {
        s = 0;
        h = 0;
        return;
    }
    const double d = max - min;
    s = d / max;
    // Grey has d equal to 0, which would divide by zero below.
    if (s == 0) {
        h = 0;
        return;
    }
    if (r == max)
        h = (g - b) / d;
    else if (g == max)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h *= 60;
    // Only the red branch can go below zero. Red 1, green 0, blue 0.5 gives -0.5, then -30, and
    // ends as 330.
    if (h < 0)
        h += 360;
}

namespace {

// The cast cuts towards zero, so adding 0.5 rounds fractions of zero or more: 0.125 becomes 13.
int RoundHalfUp(double v) { return static_cast<int>(v * 100 + 0.5); }

/// The hue's whole degrees, truncated. A hue typed in whole degrees comes
/// back from red, green and blue up to about 1e-12 below what was typed
/// (10 as 9.99999999999998), which must still show as typed.
int TruncatedHue(double h)
{
    return static_cast<int>(std::floor(h + 1e-9));
}

} // namespace

std::array<int, 4> FieldValuesOf(const CQN_Color& source, PickerModel model, std::string* hex)
{
    std::array<int, 4> values{};
    CQN_Color color = source;
    switch (model) {
    case PickerModel::Cmyk: {
        double c = color.cyan, m = color.magenta, y = color.yellow, k = color.black;
        // A CMYK colour shows its own four parts, because many mixes give the same red, green and
        // blue. Others are derived: red 0.5, green 0.25, blue 0 gives black 0.5 and shows 0, 50,
        // 100, 50.
        if (color.mode != ColorMode::Cmyk) {
            k = std::min({1.0, 1 - color.red, 1 - color.green, 1 - color.blue});
            // Full black would make the divisor 1 - k zero.
            if (k == 1) {
                c = m = y = 0;
            } else {
                c = (1 - color.red - k) / (1 - k);
                m = (1 - color.green - k) / (1 - k);
                y = (1 - color.blue - k) / (1 - k);
            }
        }
        values = {RoundHalfUp(c), RoundHalfUp(m), RoundHalfUp(y), RoundHalfUp(k)};
        break;
    }
    case PickerModel::Hsl: {
        double h = 0, s = 0, v = 0;
        HsvFromRgb(color.red, color.green, color.blue, h, s, v);
        values = {TruncatedHue(h), RoundHalfUp(s), RoundHalfUp(v), 0};
        break;
    }
    case PickerModel::Rgb: {
        const std::uint32_t ref = color.ToColorRef();
        // Red sits in the lowest byte, so reading upwards gives red, green, blue. The hex loop
        // follows that order: 255, 128, 0 becomes FF8000.
        values = {static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF), static_cast<int>((ref >> 16) & 0xFF), 0};
        if (hex != nullptr) {
            static const char digits[] = "0123456789ABCDEF";
            hex->clear();
            for (int i = 0; i < 3; ++i) {
                hex->push_back(digits[(values[i] >> 4) & 0xF]);
                hex->push_back(digits[values[i] & 0xF]);
            }
        }
        break;
    }
    }
    return values;
}

CQN_Color ColorFromFieldValues(PickerModel model, std::array<int, 4> values)
{
    const PickerModelRows& rows = RowsOfModel(model);
    // A fourth value in a three-row model is neither clamped nor read.
    for (int i = 0; i < rows.count; ++i)
        values[i] = std::clamp(values[i], 0, rows.maximum[i]);
    CQN_Color color;
    switch (model) {
    case PickerModel::Cmyk:
        color.mode = ColorMode::Cmyk;
        color.SetCmyk(values[0] / 100.0, values[1] / 100.0, values[2] / 100.0, values[3] / 100.0);
        break;
    case PickerModel::Hsl:
        color.mode = ColorMode::Hsv;
        // Hue is passed in degrees, the other two as fractions.
        color.SetHsv(values[0], values[1] / 100.0, values[2] / 100.0);
        break;
    case PickerModel::Rgb:
        color.mode = ColorMode::Rgb;
        color.SetRgb(values[0] / 255.0, values[1] / 255.0, values[2] / 255.0);
        break;
    }
    return color;
}

long ParseHexText(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // Web colours are written with a leading '#'; the field's digits follow it.
    if (i < text.size() && text[i] == u'#')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        // 0x7FFFFFF is the largest value that can take one more digit: times 16 plus 15 is exactly
        // 0x7FFFFFFF. Once saturated, the value stays there for all further digits.
        if (value > 0x7FFFFFF)
            value = 0x7FFFFFFF; // saturates, as the C reader does
        else
            value = value * 16 + digit;
    }
    return negative ? -value : value;
}

MapPositions MapPositionsOf(const CQN_Color& color)
{
    double h = 0, s = 0, v = 0;
    HsvFromRgb(color.red, color.green, color.blue, h, s, v);
    // Hue 90 gives position 0.75. Grey and black report hue 0, so their hue marker sits at 1.
    return {1 - h / 360, 1 - s, 1 - v};
}

void ApplyMapPositions(CQN_Color& color, const MapPositions& positions)
{
    color.SetHsv(360 - positions.hue * 360, 1 - positions.saturation, 1 - positions.value);
}
