#pragma once
/// The fonts installed on the system, as fontconfig knows them. The design
/// model asks here which faces exist (for the font lists) and which file draws
/// a face name (for outlines and metrics of system fonts); everything else
/// about a font is read from its file with FreeType.
///
/// Texts are UTF-8. Nothing here is cached: each call asks fontconfig.

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// One installed face: a family in one style, and the file that draws it.
struct SystemFontFace
{
    std::string family;          ///< first family name: the widest family the face is in
    std::string faceName;        ///< the face's own family name, which font lists show
                                 ///< ("DejaVu Sans Condensed"); often the family
    std::string style;           ///< "Regular", "Bold Italic", ...
    std::string fullName;        ///< family and style as the font names itself
    std::string postScriptName;  ///< "" when the font gives none
    std::string file;            ///< absolute path of the font file
    int index = 0;               ///< face index inside the file
    int weight = 400;            ///< 100..900, 400 normal, 700 bold
    bool italic = false;
    int width = 100;             ///< 50..200, 100 normal
    bool scalable = true;        ///< false for bitmap-only fonts
};

/// Every installed face, the upright, normal-weight, normal-width face of a
/// family before its others, so that a list that keeps the first face of each
/// family keeps the regular one.
[[nodiscard]] std::vector<SystemFontFace> EnumerateSystemFontFaces();

/// The face fontconfig would draw for a family at a weight (100..900) and
/// slant. Aliases apply, so "Arial" finds a metric-compatible face when one is
/// installed. Empty when fontconfig has no scalable face at all.
[[nodiscard]] std::optional<SystemFontFace> MatchSystemFont(const std::string& family, int weight,
                                                            bool italic);

}  // namespace platform
