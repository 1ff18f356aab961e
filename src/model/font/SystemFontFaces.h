#pragma once
/// Faces of installed fonts, for measuring and outlining system fonts. A
/// system font description is matched through fontconfig to a font file,
/// which is opened once and kept in a small cache of its own (system fonts
/// never enter the FontCache of font files). The handle answered stays valid
/// until the next call.

#include "model/font/FontRecord.h"
#include "model/font/FreeTypeFace.h"

/// The face that draws a system font description, or null when none is
/// installed.
[[nodiscard]] FontFaceHandle FindSystemFace(const SystemFontSpec& spec);

/// The em in logical pixels of a system font description: a negative height
/// is the em itself, a positive one the cell height (ascent plus descent),
/// 0 the default of 16.
[[nodiscard]] double SystemFontPixelEm(const SystemFontSpec& spec, FontFaceHandle face);
