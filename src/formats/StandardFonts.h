#pragma once
/// The installed look-alikes of the fonts that every PostScript printer and
/// PDF reader has built in ("Times-Roman", "Helvetica-BoldOblique",
/// "Courier", "Symbol", "ZapfDingbats", ...): fontconfig names the face drawn
/// to the same metrics. Both the PDF and the PostScript import set text in a
/// standard font through here.

#include "platform/fonts/SystemFonts.h"

#include <optional>
#include <string_view>

struct StandardFontMatch
{
    platform::SystemFontFace face;
    bool bold = false;
    bool italic = false;
};

/// The face that stands in for one of the standard fonts, or for one of the
/// common Windows fonts ("ArialMT", "TimesNewRomanPS-BoldMT", "CourierNewPSMT"),
/// by its PostScript name; nothing for any other name, or when fontconfig has no face.
[[nodiscard]] std::optional<StandardFontMatch> MatchStandardFont(std::string_view name);

/// A standard font's look-alike, else the installed face of exactly that
/// PostScript name; nothing for any other name.
[[nodiscard]] std::optional<StandardFontMatch> MatchInstalledFont(std::string_view name);

/// The face that stands in for a font of any PostScript name: a standard
/// font's look-alike, else the installed face of that PostScript name, else
/// what fontconfig draws for the family the name gives (a style suffix such
/// as "-Bold" or "-Italic" picking the weight and slant). Nothing only when
/// fontconfig has no scalable face at all.
[[nodiscard]] std::optional<StandardFontMatch> MatchPostScriptFont(std::string_view name);
