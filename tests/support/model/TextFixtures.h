#pragma once
// Glyphs and texts for the text tests: glyphs built from real fonts, and
// box glyphs whose advance and outline are given exactly.

#include "model/font/FontRecord.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupText.h"

#include <memory>
#include <string>

namespace textfixtures {

/// A glyph of the font at size 1; null when the font cannot build it.
std::unique_ptr<CQN_VeskObjectGlyph> MakeGlyph(FontRecord& font, char16_t c,
                                               GlyphType type = GlyphType::Horizontal);
/// A glyph whose outline is a rectangle exactly its advance wide (inches),
/// 0.75 high, ascent 0.8, descent 0.2; a space (32) or newline (10) has no outline.
std::unique_ptr<CQN_VeskObjectGlyph> MakeBoxGlyph(char16_t c, double advance);
/// Types every character of text (UTF-8, "\n" for newlines) as box glyphs of
/// the given advance (spaces get spaceAdvance).
void TypeBoxText(CQN_VeskObjectGroupText& text, const std::string& chars, double advance, double spaceAdvance);
/// Types every character with glyphs of the font.
void TypeText(CQN_VeskObjectGroupText& text, FontRecord& font, const std::string& chars);
/// A text on a path: box glyphs of half an inch along a straight guide from
/// (0, 0) to (960, 0), starting `offset` units along it; null when the text
/// does not attach to the guide.
std::unique_ptr<CQN_VeskObjectGroupPath> MakeTextOnLine(const std::u16string& letters, double offset);

}  // namespace textfixtures
