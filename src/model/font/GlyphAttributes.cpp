/*
 * Fills an attribute record with defaults, from another record, or from the glyphs in its own
 * list. Glyphs are added first; collecting then takes the first one's values and compares the
 * later ones with them, raising a mixed flag where one differs. Line spacing and justification sit
 * on the owning text object, so they are reached through the glyph's parent. One static record,
 * given its defaults before it is first handed out, serves the whole process.
 */
#include "model/font/GlyphAttributes.h"

#include "model/text/ObjectGroupText.h"

#include "foundation/log/DebugLog.h"

#include <algorithm>

namespace {

// Null for a glyph without a parent or under another kind of object; the collecting code then
// skips the two values that come from the text.
const CQN_VeskObjectGroupText* TextOf(const CQN_VeskObjectGlyph& glyph)
{
    if (glyph.parent == nullptr || glyph.parent->kind != ObjectKind::Text)
        return nullptr;
    return dynamic_cast<const CQN_VeskObjectGroupText*>(glyph.parent);
}

}  // namespace

void GlyphAttributes::SetDefaults()
{
    font.CreateSystemFont();
    size = 1.0;
    tracking = 1.0;
    lineSpacing = 0.0;
    verticalOffset = 0.0;
    width = 1.0;
    rotation = 0.0;
    skew = 0.0;
    rotateType = RotateType::Angle;
    justification = 0;
    fixSizeMode = 0;
    std::fill(std::begin(mixed), std::end(mixed), std::uint8_t(0));
    DebugTrace("GlyphATtr SetDefaults: %s", font.GetFaceName().ToUtf8());
}

GlyphAttributes& GlyphAttributes::Assign(const GlyphAttributes& other)
{
    if (&other == this)
        return *this;
    font.CopyFrom(other.font);
    size = other.size;
    tracking = other.tracking;
    lineSpacing = other.lineSpacing;
    verticalOffset = other.verticalOffset;
    width = other.width;
    rotation = other.rotation;
    skew = other.skew;
    rotateType = other.rotateType;
    justification = other.justification;
    fixSizeMode = other.fixSizeMode;
    std::copy(std::begin(other.mixed), std::end(other.mixed), std::begin(mixed));
    return *this;
}

void GlyphAttributes::CollectFromGlyphs()
{
    // Old flags go before the empty check, so an empty list reports nothing as mixed and keeps the
    // values it had.
    std::fill(std::begin(mixed), std::end(mixed), std::uint8_t(0));
    if (glyphs.empty())
        return;
    const CQN_VeskObjectGlyph& first = *glyphs.front();
    font.CopyFrom(first.Font());
    size = first.font_size;
    tracking = first.font_tracking;
    verticalOffset = first.font_voffset;
    width = first.font_width;
    rotation = first.font_rotate;
    skew = first.font_skew;
    rotateType = first.GetRotateType();
    fixSizeMode = std::int32_t(first.fixsm);
    if (const CQN_VeskObjectGroupText* text = TextOf(first)) {
        justification = std::int32_t(text->GetJustification());
        lineSpacing = text->GetLineSpacing();
    }
    // Flags are only raised here, so a later match can't undo a difference: sizes 12, 14, 12 give
    // size 12, marked mixed. Numbers are compared exactly, without a tolerance.
    const auto flag = [this](GlyphAttribute a, bool differs) {
        if (differs)
            mixed[int(a)] = 1;
    };
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
        const CQN_VeskObjectGlyph& g = *glyphs[i];
        if (const CQN_VeskObjectGroupText* text = TextOf(g)) {
            flag(GlyphAttribute::Justification, std::int32_t(text->GetJustification()) != justification);
            flag(GlyphAttribute::LineSpacing, text->GetLineSpacing() != lineSpacing);
        }
        flag(GlyphAttribute::FixSizeMode, std::int32_t(g.fixsm) != fixSizeMode);
        flag(GlyphAttribute::Font, font.CompareFont(g.Font()) != 0);
        flag(GlyphAttribute::Size, g.font_size != size);
        flag(GlyphAttribute::Tracking, g.font_tracking != tracking);
        flag(GlyphAttribute::VerticalOffset, g.font_voffset != verticalOffset);
        flag(GlyphAttribute::Width, g.font_width != width);
        flag(GlyphAttribute::RotateType, g.GetRotateType() != rotateType);
        flag(GlyphAttribute::Rotation, g.font_rotate != rotation);
        flag(GlyphAttribute::Skew, g.font_skew != skew);
    }
}

GlyphAttributes& ProcessGlyphAttributes()
{
    static GlyphAttributes attributes;
    // A static's initializer runs once, so later calls keep whatever has been changed in the
    // record.
    static const bool defaulted = (attributes.SetDefaults(), true);
    (void)defaulted;
    return attributes;
}
