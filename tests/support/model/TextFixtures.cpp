/*
 * Builds glyphs from a font or as plain boxes and feeds them one by one into text objects.
 * MakeGlyph serves TypeText, while MakeBoxGlyph serves TypeBoxText and MakeTextOnLine, where exact
 * advances make positions easy to work out by hand.
 */
#include "model/TextFixtures.h"

#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupTextPath.h"
#include "model/text/ObjectHiliteBox.h"

namespace textfixtures {

std::unique_ptr<CQN_VeskObjectGlyph> MakeGlyph(FontRecord& font, char16_t c, GlyphType type)
{
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    GlyphBuildParams params;
    params.character = c;
    params.font = &font;
    params.glyphType = type;
    if (!glyph->InitFromChar(params))
        return nullptr;
    return glyph;
}

std::unique_ptr<CQN_VeskObjectGlyph> MakeBoxGlyph(char16_t c, double advance)
{
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    glyph->glyph_id = c;
    glyph->advance_width = advance;
    glyph->ascent = 0.8;
    glyph->descent = 0.2;
    glyph->em_xmax = advance * 96;
    glyph->em_ymax = 0.8 * 96;
    // Sizes are inches times 96: an advance of 0.5 gives a box 48 wide, from 4.8 to 76.8 down.
    // Spaces and newlines skip this but keep their advance and metrics.
    if (c != 32 && c != 10) {
        glyph->path_list.AddRect(0, 0.05 * 96, advance * 96, 0.8 * 96);
        glyph->build_top = 0.05 * 96;
        glyph->build_bottom = 0.8 * 96;
        glyph->build_right = advance * 96;
    }
    glyph->HiliteBox().SetRect(advance * 96, 96);
    glyph->ApplyMatrix(CQN_Matrix(), 0);
    return glyph;
}

void TypeBoxText(CQN_VeskObjectGroupText& text, const std::string& chars, double advance, double spaceAdvance)
{
    for (const char c : chars) {
        // Each byte becomes one character. Going through unsigned char stops sign extension where
        // char is signed: byte 0xE9 gives 0x00E9, not 0xFFE9.
        const char16_t code = c == '\n' ? u'\n' : char16_t(static_cast<unsigned char>(c));
        text.TypeGlyph(MakeBoxGlyph(code, code == 32 ? spaceAdvance : (code == 10 ? 0 : advance)), nullptr);
    }
}

void TypeText(CQN_VeskObjectGroupText& text, FontRecord& font, const std::string& chars)
{
    for (const char c : chars) {
        const char16_t code = c == '\n' ? u'\n' : char16_t(static_cast<unsigned char>(c));
        // A character the font cannot build is left out, so the text may end up shorter than the
        // string.
        if (auto glyph = MakeGlyph(font, code))
            text.TypeGlyph(std::move(glyph), nullptr);
    }
}

std::unique_ptr<CQN_VeskObjectGroupPath> MakeTextOnLine(const std::u16string& letters, double offset)
{
    auto group = std::make_unique<CQN_VeskObjectGroupPath>();
    auto guide = std::make_unique<CQN_VeskObjectShape>();
    guide->path_list.MoveTo(0, 0);
    // The guide is 960 units, or 10 inches, long, so 20 letters of half an inch fill it from
    // offset 0.
    guide->path_list.LineTo(960, 0);
    guide->path_list.EndPath(0);
    guide->UpdateVisualBounds();
    group->AddChild(std::move(guide));
    auto text = std::make_unique<CQN_VeskObjectGroupTextPath>();
    for (const char16_t c : letters)
        text->pending_glyphs.push_back(MakeBoxGlyph(c, 0.5));
    group->AddChild(std::move(text));
    // Attaching comes last, once the guide and the text with its waiting glyphs are both in the
    // group. On failure the group and its children are freed.
    if (!group->AttachTextToPath(offset))
        return nullptr;
    return group;
}

}  // namespace textfixtures
