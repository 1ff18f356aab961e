// Styles: the property table, the cascade, colours and paints, style sheets.
#include "formats/svgpdf/svgparser/SvgInternal.h"

#include "formats/svgpdf/svgparser/SvgParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace qnsvgparser {

namespace {

struct ColorKeyword
{
    const char* name;
    uint32_t rgb;
};

// Searched from the top by ParseColor without regard to case. Some colours appear under two names,
// such as gray and grey or aqua and cyan, and both rows have to carry the same value.
constexpr ColorKeyword kColorKeywords[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"grey", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

using PropertyParser = SvgStatus (*)(SvgStyle&, std::string_view);

// The length is compared first because a view has no terminating zero: strncasecmp must not read
// past its end.
bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

/// Reads a CSS url() value, "url(#id)", whose reference may be quoted and
/// have spaces around it. `reference` gets what the parentheses hold without
/// the quotes, `rest` what follows the ")". False when the text is no url().
bool ReadUrlReference(std::string_view text, std::string_view& reference, std::string_view* rest)
{
    const size_t close = text.find(')');
    if (!StartsNoCase(text, "url(") || close == std::string_view::npos)
        return false;
    // Once the text is known to start with "url(", the first ")" is at index 4 or later, so close
    // - 4 cannot wrap. For "url( '#a' ) red" the reference becomes #a and the rest becomes red.
    reference = TrimSvgSpace(text.substr(4, close - 4));
    // At least two characters are asked for so that a lone quote is not taken as both the opening
    // and the closing one.
    if (reference.size() >= 2 && (reference.front() == '"' || reference.front() == '\'') &&
        reference.back() == reference.front())
        reference = reference.substr(1, reference.size() - 2);
    if (rest != nullptr)
        *rest = TrimSvgSpace(text.substr(close + 1));
    return true;
}

// The value is copied to a string because ParseNumber takes a terminated one; an end equal to the
// start means that no number was read. "50%" gives 0.5. The range is not checked here: "150%"
// gives 1.5, which ParseOpacityField brings down to 1.
bool ParseOpacityValue(std::string_view value, double& out)
{
    const std::string text(value);
    const char* end = nullptr;
    const double number = ParseNumber(text.c_str(), end);
    if (end == text.c_str())
        return false;
    out = (*end == '%') ? number * 0.01 : number;
    return true;
}

// Shared by clip-path and mask. The target changes for "none" and for an id that names an element
// of the wanted kind; the flag is raised only for the latter. For other values the target stays as
// it was, with BadReference when the id is unknown or names another kind.
SvgStatus ParseReference(std::string_view value, SvgDocumentState* document, SvgElementKind kind,
                         const SvgElement*& target, SvgStyle& style, uint64_t flag)
{
    value = TrimSvgSpace(value);
    if (value == "none") {
        target = nullptr;
        return SvgStatus::Ok;
    }
    // Only a reference into this document names a clip path or mask.
    std::string_view reference;
    if (!ReadUrlReference(value, reference, nullptr) || reference.empty() || reference.front() != '#')
        return SvgStatus::Ok;
    const std::string id(reference.substr(1));
    SvgElement* found = document ? document->ids.FindElementById(id) : nullptr;
    // A clip path or mask defined further on (as for the outermost svg
    // element, which comes before everything) is found by reading ahead.
    if (found == nullptr && document && LoadLookaheadDocument(*document) == SvgStatus::Ok &&
        document->lookahead)
        found = document->lookahead->ids.FindElementById(id);
    if (found == nullptr || found->kind != kind)
        return SvgStatus::BadReference;
    target = found;
    style.flags |= flag;
    return SvgStatus::Ok;
}

SvgStatus ParseClipPath(SvgStyle& s, std::string_view v)
{
    return ParseReference(v, s.document, SvgElementKind::ClipPath, s.clipPath, s, kClipPathSet);
}

SvgStatus ParseMask(SvgStyle& s, std::string_view v)
{
    return ParseReference(v, s.document, SvgElementKind::Mask, s.mask, s, kMaskSet);
}

/// A colour property kept in its own field: set, with its flag, only when the value reads.
template <typename Flag>
SvgStatus ParseColorInto(SvgStyle& s, SvgColor& field, Flag flag, std::string_view v)
{
    // ParseColor works on a copy, so a rejected value leaves both the field and its flag as a
    // lower rank set them.
    SvgColor color = field;
    const SvgStatus status = ParseColor(color, v);
    if (status == SvgStatus::Ok) {
        field = color;
        s.flags |= flag;
    }
    return status;
}

SvgStatus ParseColorProperty(SvgStyle& s, std::string_view v)
{
    return ParseColorInto(s, s.color, kColorSet, v);
}

SvgStatus ParseStopColor(SvgStyle& s, std::string_view v)
{
    return ParseColorInto(s, s.stopColor, kStopColorSet, v);
}

// The state is the kDisplayed bit alone, with no flag to tell a set value from an unset one, as
// visibility has. The words that show an element are all treated alike; a word outside the list is
// refused and leaves the bit alone.
SvgStatus ParseDisplay(SvgStyle& s, std::string_view v)
{
    if (v == "none") {
        s.flags &= ~kDisplayed;
        return SvgStatus::Ok;
    }
    static constexpr std::string_view kShown[] = {
        "inline",          "block",           "list-item",    "run-in",       "compact",
        "marker",          "table",           "inline-table", "table-row-group", "table-header-group",
        "table-footer-group", "table-row",    "table-column-group", "table-column", "table-cell",
        "table-caption"};
    if (std::find(std::begin(kShown), std::end(kShown), v) != std::end(kShown)) {
        s.flags |= kDisplayed;
        return SvgStatus::Ok;
    }
    return SvgStatus::ParseError;
}

// Two bits are kept: kVisible holds the value and kVisibilitySet tells that this element gave one.
// The second is raised only after a word was recognised, so a bad value does not hide what is
// inherited.
SvgStatus ParseVisibility(SvgStyle& s, std::string_view v)
{
    if (v == "hidden" || v == "collapse")
        s.flags &= ~kVisible;
    else if (v == "visible")
        s.flags |= kVisible;
    else
        return SvgStatus::ParseError;
    s.flags |= kVisibilitySet;
    return SvgStatus::Ok;
}

// The field and the flag are template arguments so that each instance has the plain PropertyParser
// signature and can stand in the property table. The clamp makes "1.5" count as 1 and "-1" as 0.
template <double SvgStyle::*Field, uint64_t Flag> SvgStatus ParseOpacityField(SvgStyle& s, std::string_view v)
{
    double value = 0;
    if (!ParseOpacityValue(v, value))
        return SvgStatus::ParseError;
    s.*Field = std::clamp(value, 0.0, 1.0);
    s.flags |= Flag;
    return SvgStatus::Ok;
}

SvgStatus ParseMiterLimit(SvgStyle& s, std::string_view v)
{
    const std::string text(v);
    const char* end = nullptr;
    const double value = ParseNumber(text.c_str(), end);
    if (end == text.c_str())
        return SvgStatus::ParseError;
    s.miterLimit = value;
    s.flags |= kMiterLimitSet;
    return SvgStatus::Ok;
}

// ParsePaint writes to the field directly and leaves it alone when it fails, so the flag is all
// that has to wait for the status.
template <SvgPaint SvgStyle::*Field, uint64_t Flag> SvgStatus ParsePaintField(SvgStyle& s, std::string_view v)
{
    const SvgStatus status = ParsePaint(s.*Field, s.document, v);
    if (status == SvgStatus::Ok)
        s.flags |= Flag;
    return status;
}

SvgStatus ParseFillRule(SvgStyle& s, std::string_view v)
{
    if (v == "evenodd")
        s.fillRule = 1;
    else if (v == "nonzero")
        s.fillRule = 0;
    else
        return SvgStatus::ParseError;
    s.flags |= kFillRuleSet;
    return SvgStatus::Ok;
}

/// A clip rule that is no keyword is ignored, as a renderer ignores it: it
/// does not end the element's other presentation attributes.
SvgStatus ParseClipRule(SvgStyle& s, std::string_view v)
{
    if (v == "evenodd")
        s.clipRule = 1;
    else if (v == "nonzero")
        s.clipRule = 0;
    else
        return SvgStatus::Ok;
    s.flags |= kClipRuleSet;
    return SvgStatus::Ok;
}

SvgStatus ParseFontFamily(SvgStyle& s, std::string_view v)
{
    s.fontFamily = std::string(v);
    s.flags |= kFontFamilySet;
    return SvgStatus::Ok;
}

template <SvgLength SvgStyle::*Field, uint64_t Flag> SvgStatus ParseLengthField(SvgStyle& s, std::string_view v)
{
    // ParseLength gets a copy that starts from the current value, so a failed parse cannot leave
    // the field half changed.
    SvgLength length = s.*Field;
    if (ParseLength(length, v) != SvgStatus::Ok)
        return SvgStatus::ParseError;
    s.*Field = length;
    s.flags |= Flag;
    return SvgStatus::Ok;
}

// Takes the first row whose word equals the value, case included, and stores its number. Without a
// match neither the field nor the flag is touched.
template <int SvgStyle::*Field, uint64_t Flag, size_t N>
SvgStatus ParseKeyword(SvgStyle& s, std::string_view v, const std::pair<std::string_view, int> (&table)[N])
{
    for (const auto& [word, value] : table)
        if (v == word) {
            s.*Field = value;
            s.flags |= Flag;
            return SvgStatus::Ok;
        }
    return SvgStatus::ParseError;
}

SvgStatus ParseFontStyle(SvgStyle& s, std::string_view v)
{
    static constexpr std::pair<std::string_view, int> kWords[] = {{"normal", 0}, {"italic", 1}, {"oblique", 2}};
    return ParseKeyword<&SvgStyle::fontStyle, kFontStyleSet>(s, v, kWords);
}

SvgStatus ParseFontWeight(SvgStyle& s, std::string_view v)
{
    if (v == "normal")
        s.fontWeight = 400;
    else if (v == "bold")
        s.fontWeight = 700;
    else if (v == "lighter")
        s.fontWeight -= 100;
    else if (v == "bolder")
        s.fontWeight += 100;
    else {
        const std::string text(v);
        const char* end = nullptr;
        s.fontWeight = static_cast<int>(ParseNumber(text.c_str(), end));
    }
    s.flags |= kFontWeightSet;
    return SvgStatus::Ok;
}

/// True when the text is one length: a number, then nothing or a unit that
/// lengths take.
bool IsWholeLength(std::string_view token)
{
    const std::string text(token);
    const char* end = text.c_str();
    (void)ParseNumber(text.c_str(), end);
    if (end == text.c_str())
        return false;
    const std::string_view unit(end);
    if (unit.empty())
        return true;
    for (const char* known : {"px", "pt", "in", "cm", "mm", "pc", "em", "ex", "%"})
        if (unit.size() == std::strlen(known) && strncasecmp(unit.data(), known, unit.size()) == 0)
            return true;
    return false;
}

SvgStatus ParseDashArray(SvgStyle& s, std::string_view v)
{
    // Clearing the list while raising the flag is what makes "none" a value of its own: the line
    // is solid even where the parent is dashed.
    if (v == "none") {
        s.dashArray.clear();
        s.flags |= kDashArraySet;
        return SvgStatus::Ok;
    }
    // Lengths apart by white space or by one comma. A list with an entry that
    // is no length, or with a negative length, is invalid as a whole: it is
    // ignored, and the line keeps the dashes it had (its parent's, or none).
    std::vector<SvgLength> lengths;
    size_t i = 0;
    const auto skipSpace = [&] {
        while (i < v.size() && IsSvgSpace(v[i]))
            ++i;
    };
    skipSpace();
    if (i == v.size())
        return SvgStatus::ParseError;
    for (;;) {
        const size_t start = i;
        while (i < v.size() && !IsSvgSpace(v[i]) && v[i] != ',')
            ++i;
        const std::string_view token = v.substr(start, i - start);
        SvgLength length;
        // An empty token stands for a missing entry, as in ",5" or "5,,3", where the scan stops at
        // a comma without having moved. It makes the whole list invalid.
        if (token.empty() || !IsWholeLength(token) || ParseLength(length, token) != SvgStatus::Ok)
            return SvgStatus::ParseError;
        // Each entry keeps its unit: physical lengths depend on the resolution
        // in force, em and ex on the font size, a percentage on the viewport's
        // normalised diagonal, and only the renderer knows those.
        const SvgLength entry{length.value, length.unit, Orientation::Diagonal};
        // Written as a negated comparison so that a value that is not a number is refused along
        // with the negative ones.
        if (!(entry.value >= 0))
            return SvgStatus::ParseError;
        lengths.push_back(entry);
        skipSpace();
        if (i == v.size())
            break;
        // At most one comma is taken between two entries, and a comma has to be followed by one:
        // "5,3," ends here with an error.
        if (v[i] == ',') {
            ++i;
            skipSpace();
            if (i == v.size())
                return SvgStatus::ParseError;
        }
    }
    // From here on the list is valid, so the old dashes may go. Until this point the style has not
    // been touched, which lets an invalid list keep what was inherited.
    s.flags |= kDashArraySet;
    s.dashArray.clear();
    // Dashes of no length at all draw nothing: the line is solid.
    double sum = 0;
    // Adding up values of different units gives no usable length, but as none is negative the sum
    // is zero exactly when every entry is.
    for (const SvgLength& length : lengths)
        sum += length.value;
    if (!(sum > 0))
        return SvgStatus::Ok;
    s.dashArray = lengths;
    if (s.dashArray.size() % 2 == 1)
        s.dashArray.insert(s.dashArray.end(), lengths.begin(), lengths.end());
    return SvgStatus::Ok;
}

SvgStatus ParseLineCap(SvgStyle& s, std::string_view v)
{
    static constexpr std::pair<std::string_view, int> kWords[] = {{"butt", 0}, {"round", 1}, {"square", 2}};
    return ParseKeyword<&SvgStyle::lineCap, kLineCapSet>(s, v, kWords);
}

SvgStatus ParseLineJoin(SvgStyle& s, std::string_view v)
{
    // The numbers do not follow the order of the words: bevel is 0, miter 1 and round 2. Code that
    // reads lineJoin has to use this numbering, which is also not that of lineCap, where round is
    // 1.
    static constexpr std::pair<std::string_view, int> kWords[] = {{"miter", 1}, {"round", 2}, {"bevel", 0}};
    return ParseKeyword<&SvgStyle::lineJoin, kLineJoinSet>(s, v, kWords);
}

SvgStatus ParseTextAnchor(SvgStyle& s, std::string_view v)
{
    static constexpr std::pair<std::string_view, int> kWords[] = {{"start", 0}, {"middle", 1}, {"end", 2}};
    return ParseKeyword<&SvgStyle::textAnchor, kTextAnchorSet>(s, v, kWords);
}

// One row serves three uses: ApplyRootDefaults parses defaultText, ApplyStyleAttributes looks for
// an attribute of that name, and ApplyProperty finds the parser for a declaration.
struct Property
{
    std::string_view name;
    PropertyParser parse;
    const char* defaultText;
};

// Presentation attributes and root defaults are applied in this order. A new property that
// children inherit also needs a row in kInherited of ApplyInherit, or "inherit" has no effect on
// it.
const Property kProperties[] = {
    {"clip-path", ParseClipPath, "none"},
    {"color", ParseColorProperty, "black"},
    {"display", ParseDisplay, "inline"},
    {"fill-opacity", ParseOpacityField<&SvgStyle::fillOpacity, kFillOpacitySet>, "1.0"},
    {"fill", ParsePaintField<&SvgStyle::fillPaint, kFillPaintSet>, "black"},
    {"fill-rule", ParseFillRule, "nonzero"},
    {"font-family", ParseFontFamily, "sans-serif"},
    {"font-size", ParseLengthField<&SvgStyle::fontSize, kFontSizeSet>, "10.0"},
    {"font-style", ParseFontStyle, "normal"},
    {"font-weight", ParseFontWeight, "normal"},
    {"mask", ParseMask, "none"},
    {"opacity", ParseOpacityField<&SvgStyle::opacity, kOpacitySet>, "1.0"},
    {"stroke-dasharray", ParseDashArray, "none"},
    {"stroke-dashoffset", ParseLengthField<&SvgStyle::dashOffset, kDashOffsetSet>, "0.0"},
    {"stroke-linecap", ParseLineCap, "butt"},
    {"stroke-linejoin", ParseLineJoin, "miter"},
    {"stroke-miterlimit", ParseMiterLimit, "4.0"},
    {"stroke-opacity", ParseOpacityField<&SvgStyle::strokeOpacity, kStrokeOpacitySet>, "1.0"},
    {"stroke", ParsePaintField<&SvgStyle::strokePaint, kStrokePaintSet>, "none"},
    {"stroke-width", ParseLengthField<&SvgStyle::strokeWidth, kStrokeWidthSet>, "1.0"},
    {"text-anchor", ParseTextAnchor, "start"},
    {"visibility", ParseVisibility, "visible"},
    {"stop-opacity", ParseOpacityField<&SvgStyle::stopOpacity, kStopOpacitySet>, "1.0"},
    {"stop-color", ParseStopColor, "black"},
    {"clip-rule", ParseClipRule, "nonzero"},
};

// A character that is no hex digit counts as 0, so a hex colour has no failure of its own to
// report.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

/// Appends declarations to a rule, separated so that the last of one and the
/// first of the next stay two declarations.
void AppendRule(std::string& rule, std::string_view declarations)
{
    if (!rule.empty() && rule.back() != ';')
        rule += ';';
    rule += declarations;
}

} // namespace

// Drops whatever the style held, flags included, and sets the document that url() references and
// sheet rules are looked up in. It has to come before any property is applied, since the
// assignment would wipe it.
void InitSvgStyle(SvgStyle& style, SvgDocumentState* document)
{
    style = SvgStyle{};
    style.document = document;
}

// Runs the default texts through the ordinary parsers, so the root ends up with the set flags of
// its inherited properties raised as well. "none" for clip-path and mask raises no flag, as
// ParseReference returns before that.
void ApplyRootDefaults(SvgStyle& style)
{
    for (const Property& property : kProperties)
        (void)property.parse(style, property.defaultText);
}

// The list is built on the first call and then shared. The views point at the literals in the
// property table, so they stay valid for the whole run of the program.
const std::vector<std::string_view>& SvgPropertyNames()
{
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const Property& property : kProperties)
            list.push_back(property.name);
        return list;
    }();
    return names;
}

size_t SvgColorKeywordCount()
{
    return std::size(kColorKeywords);
}

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

/// The numbers of a colour function's argument list "(a, b, c[, d])", each
/// with a flag for a following "%"; false when fewer than three are there.
bool ReadColorArguments(std::string_view text, double (&values)[4], bool (&percent)[4], int& count)
{
    const std::string rest(text);
    const char* p = rest.c_str();
    while (*p != '\0' && (IsSvgSpace(*p) || *p == '('))
        ++p;
    count = 0;
    while (count < 4) {
        while (*p == ',' || *p == '/' || IsSvgSpace(*p))
            ++p;
        const char* end = nullptr;
        const double value = ParseNumber(p, end);
        if (end == p)
            break;
        p = end;
        while (IsSvgSpace(*p))
            ++p;
        percent[count] = *p == '%';
        if (percent[count])
            ++p;
        values[count++] = value;
    }
    return count >= 3;
}

// One channel of an HSL colour, where p is the lowest and q the highest level and t the hue
// shifted for that channel. Over a full turn the level rises from p to q in the first sixth, stays
// there until one half, falls back by two thirds and then rests at p. The shift by a third can
// leave 0 to 1 by less than one turn, so a single correction is enough.
double HueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// Clamping before the cast matters, because converting a negative or too large double to an
// unsigned integer is undefined. The fraction is cut off, so rgb(50%, ...) gives 127 from 127.5;
// the HSL branch rounds before it calls this.
uint32_t Channel(double value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0, 255.0));
}

} // namespace

// Writes the colour only when it answers Ok; a colour function with fewer than three numbers is
// the one case that fails and leaves it alone. The forms are told apart by how the text begins,
// with the named colours last.
SvgStatus ParseColor(SvgColor& color, std::string_view text)
{
    text = TrimSvgSpace(text);
    if (text.empty()) {
        color = SvgColor{};
        return SvgStatus::Ok;
    }
    // No value is looked up here: the colour is only marked, since it stands for the color
    // property, which may still change while the cascade runs.
    if (EqualsNoCase(text, "currentColor")) {
        color = SvgColor{true, 0};
        return SvgStatus::Ok;
    }
    if (EqualsNoCase(text, "transparent")) {
        color = SvgColor{false, 0, 0.0};
        return SvgStatus::Ok;
    }
    if (text[0] == '#') {
        const std::string_view digits = text.substr(1);
        uint32_t rgb = 0;
        double alpha = 1.0;
        // Six or more digits are read as pairs from the first six, and only a length of exactly
        // eight adds an alpha: "#ff000080" gives red with 128 / 255, about 0.5.
        if (digits.size() >= 6) {
            for (int i = 0; i < 6; ++i)
                rgb = (rgb << 4) | static_cast<uint32_t>(HexDigit(digits[static_cast<size_t>(i)]));
            // #rrggbbaa carries its alpha in the last pair, as rgba() does.
            if (digits.size() == 8)
                alpha = (HexDigit(digits[6]) * 16 + HexDigit(digits[7])) / 255.0;
        } else if (digits.size() >= 3) {
            // Each short digit is doubled, which is the same as multiplying by 17: f becomes 255
            // and 8 becomes 0x88, so "#f80" equals "#ff8800". A fourth digit gives the alpha in
            // the same way.
            for (int i = 0; i < 3; ++i)
                rgb = (rgb << 8) | static_cast<uint32_t>(HexDigit(digits[static_cast<size_t>(i)]) * 17);
            if (digits.size() == 4)
                alpha = HexDigit(digits[3]) * 17 / 255.0;
        }
        color = SvgColor{false, rgb, alpha};
        return SvgStatus::Ok;
    }
    const bool rgbFunction = StartsNoCase(text, "rgb");
    const bool hslFunction = StartsNoCase(text, "hsl");
    if (rgbFunction || hslFunction) {
        // Both names are three letters long, so cutting three and then an optional "a" makes rgb,
        // rgba, hsl and hsla arrive at the same argument list.
        std::string_view arguments = text.substr(3);
        if (!arguments.empty() && (arguments.front() == 'a' || arguments.front() == 'A'))
            arguments.remove_prefix(1);
        double v[4] = {0, 0, 0, 1};
        bool percent[4] = {false, false, false, false};
        int count = 0;
        if (!ReadColorArguments(arguments, v, percent, count))
            return SvgStatus::ParseError;
        double alpha = 1.0;
        // Clamped so that an alpha such as 2 or 150% counts as fully opaque. With three arguments
        // the alpha stays 1.
        if (count == 4)
            alpha = std::clamp(percent[3] ? v[3] / 100 : v[3], 0.0, 1.0);
        uint32_t rgb = 0;
        if (rgbFunction) {
            uint32_t c[3];
            for (int i = 0; i < 3; ++i)
                // exact for 100%, unlike a factor of 2.55
                c[i] = Channel(percent[i] ? v[i] * 255.0 / 100.0 : v[i]);
            rgb = c[0] * 65536 + c[1] * 256 + c[2];
        } else {
            // fmod keeps the sign of its argument, so a turn is added and the remainder taken
            // again: -120 becomes 240, and 600 becomes 240 as well.
            const double h = std::fmod(std::fmod(v[0], 360.0) + 360.0, 360.0) / 360.0;
            const double sat = std::clamp(v[1] / 100, 0.0, 1.0), light = std::clamp(v[2] / 100, 0.0, 1.0);
            // For hsl(0, 100%, 50%) the light is 0.5, so q = 0.5 + 1 - 0.5 = 1 and p = 0. Red is
            // then read at one third of the turn and gets q, or 255, while green at 0 and blue at
            // minus one third get 0.
            const double q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat;
            const double p = 2 * light - q;
            auto channel = [&](double t) { return Channel(std::floor(HueToChannel(p, q, t) * 255 + 0.5)); };
            rgb = channel(h + 1.0 / 3) * 65536 + channel(h) * 256 + channel(h - 1.0 / 3);
        }
        color = SvgColor{false, rgb, alpha};
        return SvgStatus::Ok;
    }
    color = SvgColor{};
    for (const ColorKeyword& keyword : kColorKeywords)
        if (EqualsNoCase(text, keyword.name)) {
            color.rgb = keyword.rgb;
            break;
        }
    return SvgStatus::Ok;
}

// A paint is "none", a colour, or a url() with an optional fallback, as in "url(#a) red". Unlike
// ParseReference, an id that leads to no gradient or pattern is no error here: the fallback is
// used. The paint is left as it was when a colour does not parse.
SvgStatus ParsePaint(SvgPaint& paint, SvgDocumentState* document, std::string_view text)
{
    text = TrimSvgSpace(text);
    if (text == "none") {
        paint.kind = PaintKind::None;
        return SvgStatus::Ok;
    }
    std::string_view reference, fallback;
    if (!ReadUrlReference(text, reference, &fallback)) {
        SvgColor color;
        const SvgStatus status = ParseColor(color, text);
        if (status == SvgStatus::Ok) {
            paint.kind = PaintKind::Color;
            paint.color = color;
        }
        return status;
    }
    if (!reference.empty() && reference.front() == '#')
        reference.remove_prefix(1);
    const std::string id(reference);
    const SvgElement* found = document ? document->ids.FindElementById(id) : nullptr;
    // A server defined further on is found by reading the document ahead.
    if (found == nullptr && document && LoadLookaheadDocument(*document) == SvgStatus::Ok &&
        document->lookahead)
        found = document->lookahead->ids.FindElementById(id);
    if (found != nullptr && found->kind == SvgElementKind::Gradient) {
        paint.kind = PaintKind::Gradient;
        // The pointer goes to data held inside the element, so the element has to stay alive for
        // as long as the paint is used. For a pattern the element itself is kept instead.
        paint.gradient = found->As<SvgGradientData>();
        return SvgStatus::Ok;
    }
    if (found != nullptr && found->kind == SvgElementKind::Pattern) {
        paint.kind = PaintKind::Pattern;
        paint.pattern = found;
        return SvgStatus::Ok;
    }
    // A reference to nothing paints its fallback, or nothing at all.
    if (fallback.empty() || fallback == "none") {
        paint.kind = PaintKind::None;
        return SvgStatus::Ok;
    }
    SvgColor color;
    const SvgStatus status = ParseColor(color, fallback);
    if (status == SvgStatus::Ok) {
        paint.kind = PaintKind::Color;
        paint.color = color;
    }
    return status;
}

namespace {

/// "inherit" takes the parent's value, over whatever a lower rank set here.
/// A property that inherits anyway is left unset, so that the receiver keeps
/// the parent's; the others take the parent's own value, or their initial
/// one when the parent sets none.
void ApplyInherit(SvgStyle& style, std::string_view name, const SvgStyle* parent)
{
    // The flag in each row has to be the one the property's parser raises; clearing another would
    // leave the value of a lower rank in force.
    static constexpr std::pair<std::string_view, uint64_t> kInherited[] = {
        {"color", kColorSet},
        {"fill-opacity", kFillOpacitySet},
        {"fill", kFillPaintSet},
        {"fill-rule", kFillRuleSet},
        {"clip-rule", kClipRuleSet},
        {"font-family", kFontFamilySet},
        {"font-size", kFontSizeSet},
        {"font-style", kFontStyleSet},
        {"font-weight", kFontWeightSet},
        {"stroke-dasharray", kDashArraySet},
        {"stroke-dashoffset", kDashOffsetSet},
        {"stroke-linecap", kLineCapSet},
        {"stroke-linejoin", kLineJoinSet},
        {"stroke-miterlimit", kMiterLimitSet},
        {"stroke-opacity", kStrokeOpacitySet},
        {"stroke", kStrokePaintSet},
        {"stroke-width", kStrokeWidthSet},
        {"text-anchor", kTextAnchorSet},
        {"visibility", kVisibilitySet},
    };
    for (const auto& [property, flag] : kInherited)
        if (property == name) {
            style.flags &= ~flag;
            // For visibility the value is a flag bit too, so clearing kVisibilitySet alone would
            // leave behind a "hidden" from a lower rank.
            if (flag == kVisibilitySet)
                style.flags |= kVisible;
            return;
        }
    const bool fromParent = parent != nullptr;
    if (name == "display") {
        style.flags |= kDisplayed; // the parent is displayed, or this is not drawn at all
    } else if (name == "opacity") {
        // Opacity is not inherited by itself, so the parent's number is copied and the flag
        // raised. Without a parent, or with one that sets no opacity, the initial 1.0 replaces
        // what a lower rank put here.
        style.opacity = fromParent && parent->Has(kOpacitySet) ? parent->opacity : 1.0;
        style.flags |= kOpacitySet;
    } else if (name == "stop-opacity") {
        style.stopOpacity = fromParent && parent->Has(kStopOpacitySet) ? parent->stopOpacity : 1.0;
        style.flags |= kStopOpacitySet;
    } else if (name == "stop-color") {
        style.stopColor = fromParent && parent->Has(kStopColorSet) ? parent->stopColor : SvgColor{};
        style.flags |= kStopColorSet;
    } else if (name == "clip-path") {
        const bool set = fromParent && parent->Has(kClipPathSet);
        style.clipPath = set ? parent->clipPath : nullptr;
        // When the parent has no clip path the flag is taken away as well, so that one set by a
        // lower rank on this element does not stay in force.
        style.flags = set ? style.flags | kClipPathSet : style.flags & ~kClipPathSet;
    } else if (name == "mask") {
        const bool set = fromParent && parent->Has(kMaskSet);
        style.mask = set ? parent->mask : nullptr;
        style.flags = set ? style.flags | kMaskSet : style.flags & ~kMaskSet;
    }
}

} // namespace

// "inherit" is handled before the table because it applies to every property and the parsers do
// not know the word. A name that is not in the table is ignored and answers Ok, so foreign
// declarations do no harm to their neighbours.
SvgStatus ApplyProperty(SvgStyle& style, std::string_view name, std::string_view value,
                        const SvgStyle* parent)
{
    if (value == "inherit") {
        ApplyInherit(style, name, parent);
        return SvgStatus::Ok;
    }
    for (const Property& property : kProperties)
        if (property.name == name)
            return property.parse(style, value);
    return SvgStatus::Ok;
}

namespace {

/// Takes a trailing "!important" (any case, spaces allowed around the "!")
/// off the value; true when there was one.
bool StripImportantMark(std::string_view& value)
{
    // Searched from the end, and what follows must be the one word: "red ! important" becomes
    // "red", while a "!" inside some other value leaves the value as it is.
    const size_t bang = value.rfind('!');
    if (bang == std::string_view::npos)
        return false;
    const std::string_view mark = TrimSvgSpace(value.substr(bang + 1));
    if (!EqualsNoCase(mark, "important"))
        return false;
    value = TrimSvgSpace(value.substr(0, bang));
    return true;
}

} // namespace

// Handles one importance at a time, so callers run it twice over the same text. Declarations apply
// from left to right and a later one wins: "fill:red;fill:blue" ends as blue. One that is rejected
// is passed over and does not stop the rest.
SvgStatus ApplyDeclarations(SvgStyle& style, std::string_view original, Importance which, const SvgStyle* parent)
{
    // Comments are skipped; one that is not closed runs to the end.
    std::string stripped;
    std::string_view text = original;
    if (original.find("/*") != std::string_view::npos) {
        for (size_t i = 0; i < original.size();) {
            if (original.compare(i, 2, "/*") == 0) {
                const size_t end = original.find("*/", i + 2);
                if (end == std::string_view::npos)
                    break;
                i = end + 2;
                continue;
            }
            stripped += original[i++];
        }
        text = stripped;
    }
    size_t start = 0;
    // A last declaration without ";" is taken too, because stop then falls on the end of the text
    // and start moves past it. After a closing ";" the last piece is empty, has no colon and is
    // skipped.
    while (start <= text.size()) {
        size_t stop = text.find(';', start);
        if (stop == std::string_view::npos)
            stop = text.size();
        const std::string_view piece = text.substr(start, stop - start);
        // Split at the first colon, so later colons stay part of the value.
        const size_t colon = piece.find(':');
        if (colon != std::string_view::npos) {
            // The mark of an important declaration is no part of its value.
            std::string_view value = TrimSvgSpace(piece.substr(colon + 1));
            const bool important = StripImportantMark(value);
            if (important == (which == Importance::Important))
                (void)ApplyProperty(style, TrimSvgSpace(piece.substr(0, colon)), value, parent);
        }
        start = stop + 1;
    }
    return SvgStatus::Ok;
}

namespace {

/// Sheet rules, then the style attribute; a declaration marked important, of
/// either, outranks every unmarked one, and the style attribute's outranks the
/// sheet's.
void ApplySheetAndStyleAttribute(SvgStyle& style, std::string_view rules, std::string_view inlineStyle,
                                 const SvgElement* parent)
{
    // The four passes run from the lowest rank to the highest and each overwrites the one before.
    // With "fill:red !important" in the sheet and "fill:blue" in the attribute, the second pass
    // sets blue and the third sets red again.
    const SvgStyle* inherited = parent != nullptr ? &parent->style : nullptr;
    if (!rules.empty())
        (void)ApplyDeclarations(style, rules, Importance::Normal, inherited);
    if (!inlineStyle.empty())
        (void)ApplyDeclarations(style, inlineStyle, Importance::Normal, inherited);
    if (!rules.empty())
        (void)ApplyDeclarations(style, rules, Importance::Important, inherited);
    if (!inlineStyle.empty())
        (void)ApplyDeclarations(style, inlineStyle, Importance::Important, inherited);
}

} // namespace

// Runs the cascade for one element from its attributes: presentation attributes first, then the
// matching sheet rules and the style attribute. The parent's style has to be complete by then,
// since "inherit" reads from it, and only rules parsed so far can match; ApplyLaterRules brings in
// the rest.
SvgStatus ApplyStyleAttributes(SvgStyle& style, const SvgAttributes& attributes, const char* tagName,
                               const SvgElement* parent)
{
    if (const char* type = attributes.Find("type"); type && std::string_view(type) == "text/css")
        return SvgStatus::Ok;
    // Presentation attributes rank lowest; a rejected one is skipped alone.
    // An important mark is no CSS in an attribute: such a value is invalid
    // and the property stays as if the attribute were absent.
    for (const Property& property : kProperties)
        if (const char* value = attributes.Find(property.name)) {
            std::string_view text = TrimSvgSpace(value);
            // The mark is stripped only to detect it; a value that carried one is dropped, not
            // applied without it.
            if (!StripImportantMark(text))
                (void)ApplyProperty(style, property.name, text, parent != nullptr ? &parent->style : nullptr);
        }
    std::string rules;
    if (tagName != nullptr && style.document != nullptr)
        rules = MatchingDeclarations(*style.document, tagName, attributes.Find("id"), attributes.Find("class"),
                                     parent);
    const char* inlineStyle = attributes.Find("style");
    ApplySheetAndStyleAttribute(style, rules,
                                inlineStyle ? std::string_view(inlineStyle) : std::string_view(), parent);
    return SvgStatus::Ok;
}

void ApplyLaterRules(SvgStyle& style, const SvgDocumentState* document, const char* tagName,
                     const std::optional<std::string>& id, const std::optional<std::string>& className,
                     const std::optional<std::string>& inlineStyle, const SvgElement* parent)
{
    // Rules of a style element after the element reach it now that every
    // sheet is read; its own style attribute still outranks them.
    if (document == nullptr || document->textSheet.rules.empty())
        return;
    // All matching rules are gathered again, not just the new ones, because a late rule may be
    // less specific than one already applied. Applying the whole sorted list keeps their ranking
    // right.
    const std::string rules = MatchingDeclarations(*document, tagName, id ? id->c_str() : nullptr,
                                                   className ? className->c_str() : nullptr, parent);
    if (rules.empty())
        return;
    ApplySheetAndStyleAttribute(style, rules,
                                inlineStyle ? std::string_view(*inlineStyle) : std::string_view(), parent);
}

// Parents have to go before their children, because a rule with "inherit" reads the style of
// element.parent at this moment.
void ApplyRenderTimeClass(SvgElement& element)
{
    ApplyLaterRules(element.style, element.document, element.tagName, element.id, element.className,
                    element.inlineStyle, element.parent);
}

namespace {

// Bytes from 0x80 up are accepted so that names in UTF-8 stay in one piece. The cast is needed
// because isalnum is undefined for negative values, which a plain char can hold.
bool SelectorNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

/// One compound selector: an optional element name or *, then any of #id
/// and .class. Pseudo-classes and attribute selectors match nothing here, so
/// their rules are left out.
bool ParseCompound(std::string_view text, SvgSelectorStep& step, int& specificity)
{
    // "*" leaves the type empty, and an empty type means any element to CompoundMatches. The flag
    // is kept so that a lone "*" is not refused below as an empty selector.
    const bool universal = !text.empty() && text[0] == '*'; // any element
    size_t i = universal ? 1 : 0;
    while (!universal && i < text.size() && SelectorNameChar(text[i]))
        ++i;
    step.type.assign(universal ? std::string_view() : text.substr(0, i));
    int ids = 0, classes = 0;
    while (i < text.size()) {
        const char mark = text[i++];
        const size_t start = i;
        while (i < text.size() && SelectorNameChar(text[i]))
            ++i;
        // A mark with no name after it, such as a lone ">", ends here. That is how "g > rect" is
        // refused, since the ">" arrives as a compound of its own.
        if (i == start)
            return false;
        const std::string name(text.substr(start, i - start));
        if (mark == '#') {
            if (ids++ != 0 && name != step.id)
                return false; // two different ids match no element
            step.id = name;
        } else if (mark == '.') {
            step.classes.push_back(name);
            ++classes;
        } else {
            return false;
        }
    }
    if (!universal && step.type.empty() && ids == 0 && classes == 0)
        return false;
    // Added to the running total, as the specificity of a selector is the sum over its compounds.
    // "rect#a.b" counts 100 + 10 + 1 = 111, and "*" adds nothing.
    specificity += 100 * ids + 10 * classes + (step.type.empty() ? 0 : 1);
    return true;
}

/// Compounds joined by white space, each naming an ancestor of the ones after
/// it. Other combinators match nothing here, so their rules are left out.
bool ParseSelector(std::string_view text, SvgStyleRule& rule)
{
    // A selector of more compounds than this is taken for no rule of a drawing.
    constexpr size_t kMostCompounds = 32;
    std::vector<SvgSelectorStep> steps;
    int specificity = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSvgSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsSvgSpace(text[i]))
            ++i;
        if (i == start)
            break;
        if (steps.size() == kMostCompounds)
            return false;
        SvgSelectorStep& step = steps.emplace_back();
        if (!ParseCompound(text.substr(start, i - start), step, specificity))
            return false;
    }
    if (steps.empty())
        return false;
    // The last compound is emptied into the rule before pop_back destroys it; what remains in
    // `steps` is then exactly the ancestors.
    rule.type = std::move(steps.back().type);
    rule.id = std::move(steps.back().id);
    rule.classes = std::move(steps.back().classes);
    steps.pop_back();
    rule.ancestors = std::move(steps);
    rule.specificity = specificity;
    return true;
}

// Each selector of a comma list becomes a rule of its own with a copy of the declarations, because
// each has its own specificity: in "rect, #a" the first ranks 1 and the second 100.
void AddRules(SvgStyleSheet& into, std::string_view selectors, const std::string& declarations)
{
    size_t start = 0;
    while (start <= selectors.size()) {
        size_t comma = selectors.find(',', start);
        if (comma == std::string_view::npos)
            comma = selectors.size();
        SvgStyleRule rule;
        if (ParseSelector(TrimSvgSpace(selectors.substr(start, comma - start)), rule)) {
            rule.declarations = declarations;
            into.rules.push_back(std::move(rule));
        }
        start = comma + 1;
    }
}

// Compares whole words between white space, so "ab" is not found in the list "abc abd".
bool HasClass(std::string_view list, std::string_view name)
{
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsSvgSpace(list[i]))
            ++i;
        const size_t start = i;
        while (i < list.size() && !IsSvgSpace(list[i]))
            ++i;
        if (i > start && list.substr(start, i - start) == name)
            return true;
    }
    return false;
}

// An empty type or id and an empty class list set no condition. What the selector does name has to
// be there: an element with no id or class attribute, passed as null, fails against one. Names are
// compared with case.
bool CompoundMatches(std::string_view type, const std::string& id, const std::vector<std::string>& classes,
                     std::string_view elementType, const char* elementId, const char* elementClasses)
{
    if (!type.empty() && type != elementType)
        return false;
    if (!id.empty() && (elementId == nullptr || id != elementId))
        return false;
    for (const std::string& name : classes)
        if (elementClasses == nullptr || !HasClass(elementClasses, name))
            return false;
    return true;
}

/// Each ancestor compound, innermost first, takes the nearest ancestor it
/// matches above the one the compound after it took: with descendant
/// combinators alone, the nearest is always a right choice.
bool AncestorsMatch(const std::vector<SvgSelectorStep>& steps, const SvgElement* parent)
{
    const SvgElement* ancestor = parent;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        while (ancestor != nullptr &&
               !CompoundMatches(step->type, step->id, step->classes, ancestor->tagName,
                                ancestor->id ? ancestor->id->c_str() : nullptr,
                                ancestor->className ? ancestor->className->c_str() : nullptr))
            ancestor = ancestor->parent;
        if (ancestor == nullptr)
            return false;
        // Moving up after a match keeps one element from serving two compounds: "g g rect" needs
        // two groups around the rect, not one counted twice.
        ancestor = ancestor->parent;
    }
    return true;
}

} // namespace

// Takes the text out of `sheet` and adds its rules after those already in `into`, so the text is
// read once and rules of several style elements keep their order. It scans character by character,
// collecting selectors up to "{" and declarations up to "}". A block still open at the end of the
// text adds no rule.
void ParseStyleRules(SvgStyleSheet& sheet, SvgStyleSheet& into, bool cdata)
{
    const std::string text = std::move(sheet.text);
    sheet.text.clear();
    bool inBlock = false, comments = true;
    std::string selectors, block;
    size_t i = 0;
    while (i < text.size()) {
        if (comments && text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                return; // an open comment ends the sheet and the rule in progress
            i = close + 2;
            continue;
        }
        const char c = text[i++];
        if (!inBlock) {
            if (c == '{') {
                inBlock = true;
                block.clear();
            } else if (c == '}' || c == ';') {
                // Clears the likes of an "@import ...;" so that its text does not become part of
                // the next selector.
                selectors.clear(); // the end of an at-rule or stray text
            } else {
                selectors += c;
            }
        } else if (c == '}') {
            // An at-rule with a block, such as @font-face, arrives here as well; its "@" makes
            // ParseCompound refuse the selector, so its declarations go no further.
            AddRules(into, selectors, block);
            selectors.clear();
            inBlock = false;
        } else {
            if (cdata && c == '\\' && block.find("base64") != std::string::npos)
                comments = false;
            // White space around names, colons and values is trimmed when the
            // declarations are applied, so it is kept here as it stands.
            block += c;
        }
    }
}

// Builds one text of all declarations that apply to an element, lowest rank first, for
// ApplyDeclarations to apply in order. The element is described by its type, id and class list, so
// this can be asked while the element itself is still being read. No match gives an empty string.
std::string MatchingDeclarations(const SvgDocumentState& document, std::string_view type, const char* id,
                                 const char* classes, const SvgElement* parent)
{
    std::vector<const SvgStyleRule*> matching;
    for (const SvgStyleRule& rule : document.textSheet.rules) {
        // The element's own compound is tested first, as it needs no walk up the tree and rules
        // out the rule when it fails.
        if (!CompoundMatches(rule.type, rule.id, rule.classes, type, id, classes))
            continue;
        if (AncestorsMatch(rule.ancestors, parent))
            matching.push_back(&rule);
    }
    // The sort has to be stable so that rules of equal specificity keep their order in the sheet
    // and the later one wins. With ".a{fill:blue}" before "rect{fill:red}", a rect of class a gets
    // "fill:red;fill:blue" and is drawn blue, as 10 outranks 1.
    std::stable_sort(matching.begin(), matching.end(), [](const SvgStyleRule* a, const SvgStyleRule* b) {
        return a->specificity < b->specificity;
    });
    std::string out;
    for (const SvgStyleRule* rule : matching)
        AppendRule(out, rule->declarations);
    return out;
}

} // namespace qnsvgparser
