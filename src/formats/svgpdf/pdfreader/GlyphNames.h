#pragma once
/// Glyph names as PDF and PostScript fonts give them, and the Unicode text
/// they stand for.

#include <string>
#include <string_view>

/// The Unicode text of a glyph name: the standard glyph list, the uniXXXX
/// and uXXXX forms, components joined by underscores, a suffix after a
/// period dropped. Empty when the name is none of these.
[[nodiscard]] std::u16string GlyphNameToUnicode(std::string_view name);
