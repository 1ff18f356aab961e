/*
 * Turns a font name found in a design file into a font of this system, through three lookups that
 * each widen the one before. The first knows a fixed set of names, the second adds the names of
 * installed faces, and the third splits the name into family and style words and accepts a near
 * match. Each returns as soon as the narrower lookup succeeds, so an exact name wins over a
 * guessed one. An empty result means the platform matcher had nothing to offer or, in the narrower
 * two, that the name is unknown.
 */
#include "formats/StandardFonts.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

namespace {

struct Style
{
    std::string_view suffix;
    bool bold, italic;
};

// Suffixes are compared whole and with case, so "Bold" matches but "bold" does not. The empty
// suffix serves names without a dash, such as "Times".
constexpr Style kStyles[] = {{"", false, false},         {"Roman", false, false},  {"Bold", true, false},
                             {"Italic", false, true},    {"Oblique", false, true}, {"BoldItalic", true, true},
                             {"BoldOblique", true, true}};

// The PostScript names that Windows drivers and office programs give the
// fonts of that system they leave out of a file; fontconfig knows the
// families, and gives their metric look-alikes where the fonts themselves
// are not installed.
struct WindowsFont
{
    std::string_view name, family;
    bool bold, italic;
};

constexpr WindowsFont kWindowsFonts[] = {
    {"ArialMT", "Arial", false, false},
    {"Arial-BoldMT", "Arial", true, false},
    {"Arial-ItalicMT", "Arial", false, true},
    {"Arial-BoldItalicMT", "Arial", true, true},
    {"TimesNewRomanPSMT", "Times New Roman", false, false},
    {"TimesNewRomanPS-BoldMT", "Times New Roman", true, false},
    {"TimesNewRomanPS-ItalicMT", "Times New Roman", false, true},
    {"TimesNewRomanPS-BoldItalicMT", "Times New Roman", true, true},
    {"CourierNewPSMT", "Courier New", false, false},
    {"CourierNewPS-BoldMT", "Courier New", true, false},
    {"CourierNewPS-ItalicMT", "Courier New", false, true},
    {"CourierNewPS-BoldItalicMT", "Courier New", true, true},
};

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::optional<StandardFontMatch> MatchStandardFont(std::string_view name)
{
    // A name in this table is settled here: if the platform finds no face for it, the search ends
    // without trying the split at the dash.
    for (const WindowsFont& font : kWindowsFonts) {
        if (font.name != name)
            continue;
        auto match = platform::MatchSystemFont(std::string(font.family), font.bold ? 700 : 400, font.italic);
        if (!match)
            return std::nullopt;
        return StandardFontMatch{std::move(*match), font.bold, font.italic};
    }
    // "Times-BoldItalic" splits into "Times" and "BoldItalic". The split is at the first dash, so
    // "Helvetica-Narrow-Oblique" leaves "Narrow-Oblique", which is no known suffix, and the name
    // is turned down.
    const size_t dash = name.find('-');
    const std::string_view base = name.substr(0, dash);
    // The case without a dash needs its own branch, since npos + 1 wraps to 0 and would make the
    // whole name the style.
    const std::string_view style =
        dash == std::string_view::npos ? std::string_view() : name.substr(dash + 1);
    static constexpr std::string_view kFamilies[] = {"Times", "Helvetica", "Courier", "Symbol",
                                                     "ZapfDingbats"};
    if (std::find(std::begin(kFamilies), std::end(kFamilies), base) == std::end(kFamilies))
        return std::nullopt;
    const Style* found = nullptr;
    for (const Style& s : kStyles)
        if (s.suffix == style)
            found = &s;
    if (found == nullptr)
        return std::nullopt;
    auto match = platform::MatchSystemFont(std::string(base), found->bold ? 700 : 400, found->italic);
    if (!match)
        return std::nullopt;
    return StandardFontMatch{std::move(*match), found->bold, found->italic};
}

std::optional<StandardFontMatch> MatchInstalledFont(std::string_view name)
{
    if (auto standard = MatchStandardFont(name))
        return standard;
    // The comparison is exact and takes the first scalable face of that name. Both flags are
    // returned false here, as no style was worked out from the name.
    for (platform::SystemFontFace& face : platform::EnumerateSystemFontFaces())
        if (face.scalable && !face.postScriptName.empty() && face.postScriptName == name)
            return StandardFontMatch{std::move(face), false, false};
    return std::nullopt;
}

std::optional<StandardFontMatch> MatchPostScriptFont(std::string_view name)
{
    if (auto installed = MatchInstalledFont(name))
        return installed;
    // "Palatino-BoldItalic", "Helvetica-Narrow-Oblique", "Bookman-Demi": the
    // words after the first dash are styles, or part of the family.
    std::string family;
    int weight = 400;
    bool italic = false;
    size_t start = 0;
    // The last word ends at the end of the name, which puts start one past the size and stops the
    // loop; an empty name still makes one pass and leaves the family empty.
    for (bool first = true; start <= name.size(); first = false) {
        const size_t dash = std::min(name.find('-', start), name.size());
        std::string word(name.substr(start, dash - start));
        start = dash + 1;
        std::string lower = word;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The first word is kept as family whatever it contains, or "Bookman" would be taken for a
        // style because of its "book".
        const bool style =
            !first && (Contains(lower, "bold") || Contains(lower, "demi") || Contains(lower, "light") ||
                       Contains(lower, "book") || Contains(lower, "medium") || Contains(lower, "black") ||
                       Contains(lower, "heavy") || Contains(lower, "italic") || Contains(lower, "oblique") ||
                       lower == "roman" || lower == "regular");
        if (!style) {
            if (word == "NewCenturySchlbk")
                word = "New Century Schoolbook";
            // Words that are no style join the family: "Helvetica-Narrow-Oblique" gives "Helvetica
            // Narrow", weight 400, italic.
            family += (family.empty() ? "" : " ") + word;
            continue;
        }
        // The weight tests are not exclusive and the last one that fits wins, so their order
        // matters: "DemiBold" is set to 600 and then to 700. "Book", "Roman" and "Regular" leave
        // the weight as it was.
        if (Contains(lower, "light"))
            weight = 300;
        if (Contains(lower, "medium"))
            weight = 500;
        if (Contains(lower, "demi"))
            weight = 600;
        if (Contains(lower, "bold") && !Contains(lower, "semi"))
            weight = 700;
        if (Contains(lower, "black") || Contains(lower, "heavy"))
            weight = 900;
        italic = italic || Contains(lower, "italic") || Contains(lower, "oblique");
    }
    // "Bookman-Demi" has weight 600 and so counts as bold, while a medium font at 500 does not.
    const bool bold = weight >= 600;
    auto match = platform::MatchSystemFont(family, weight, italic);
    if (!match)
        return std::nullopt;
    // A family fontconfig does not know gives its default face; a font of
    // an unknown name is set in Courier instead, as printers set it.
    const auto fallback = platform::MatchSystemFont("-", weight, italic);
    // The fallback was asked for with the same weight and slant, so the same file and face index
    // mean the family was not recognised. Without a fallback to compare, a match for a family that
    // is not empty is kept.
    if (family.empty() || (fallback && fallback->file == match->file && fallback->index == match->index)) {
        const char* courier = bold ? (italic ? "Courier-BoldOblique" : "Courier-Bold")
                                   : (italic ? "Courier-Oblique" : "Courier");
        // These names are all in the standard families and styles above. If even Courier finds no
        // face, the default face matched earlier is returned.
        if (auto standard = MatchStandardFont(courier))
            return standard;
    }
    return StandardFontMatch{std::move(*match), bold, italic};
}
