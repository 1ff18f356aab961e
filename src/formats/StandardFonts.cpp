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

constexpr Style kStyles[] = {{"", false, false},         {"Roman", false, false},  {"Bold", true, false},
                             {"Italic", false, true},    {"Oblique", false, true}, {"BoldItalic", true, true},
                             {"BoldOblique", true, true}};

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace

std::optional<StandardFontMatch> MatchStandardFont(std::string_view name)
{
    const size_t dash = name.find('-');
    const std::string_view base = name.substr(0, dash);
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

std::optional<StandardFontMatch> MatchPostScriptFont(std::string_view name)
{
    if (auto standard = MatchStandardFont(name))
        return standard;
    for (platform::SystemFontFace& face : platform::EnumerateSystemFontFaces())
        if (face.scalable && !face.postScriptName.empty() && face.postScriptName == name)
            return StandardFontMatch{std::move(face), false, false};
    // "Palatino-BoldItalic", "NewCenturySchlbk-Roman", "Bookman-Demi": the
    // family before the dash, the style after it.
    const size_t dash = name.find('-');
    std::string family(name.substr(0, dash));
    std::string style(dash == std::string_view::npos ? std::string_view() : name.substr(dash + 1));
    for (char& ch : style)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const bool bold = Contains(style, "bold") || Contains(style, "demi") || Contains(style, "black") ||
                      Contains(style, "heavy");
    const bool italic = Contains(style, "italic") || Contains(style, "oblique");
    auto match = platform::MatchSystemFont(family, bold ? 700 : 400, italic);
    if (!match)
        return std::nullopt;
    // A family fontconfig does not know gives its default face; a font of
    // an unknown name is set in Courier instead, as printers set it.
    const auto fallback = platform::MatchSystemFont("-", bold ? 700 : 400, italic);
    if (family.empty() || (fallback && fallback->file == match->file && fallback->index == match->index)) {
        const char* courier = bold ? (italic ? "Courier-BoldOblique" : "Courier-Bold")
                                   : (italic ? "Courier-Oblique" : "Courier");
        if (auto standard = MatchStandardFont(courier))
            return standard;
    }
    return StandardFontMatch{std::move(*match), bold, italic};
}
