#pragma once
/// The text attributes of a set of glyphs in one record: font, size, spacing
/// and style values, the owning text's line spacing and justification, and a
/// mixed flag per value for a selection whose glyphs disagree. The text tool
/// and the text properties read it; a process-wide record (made with
/// SetDefaults on first use) holds what newly typed text gets.

#include "model/font/FontRecord.h"
#include "model/object/ObjectTypes.h"

#include <cstdint>
#include <vector>

class CQN_VeskObjectGlyph;

/// The values a record carries, in the order of its mixed flags.
enum class GlyphAttribute : int {
    Font = 0,
    Size,
    Tracking,
    LineSpacing,
    VerticalOffset,
    Width,
    RotateType,
    Rotation,
    Skew,
    Justification,
    FixSizeMode,
    Count
};

class GlyphAttributes
{
public:
    GlyphAttributes() = default;
    GlyphAttributes(const GlyphAttributes&) = delete;
    GlyphAttributes& operator=(const GlyphAttributes& other) { return Assign(other); }

    /// Every value to its default; the font is the stock system font "Arial".
    void SetDefaults();
    /// Copies the values and flags of another record; the glyph list stays.
    GlyphAttributes& Assign(const GlyphAttributes& other);
    void AddGlyph(CQN_VeskObjectGlyph* glyph) { glyphs.push_back(glyph); }
    /// The first glyph's values, with a mixed flag for each value another
    /// glyph differs in.
    void CollectFromGlyphs();
    [[nodiscard]] bool IsMixed(GlyphAttribute a) const { return mixed[int(a)] != 0; }

    FontRecord font;
    double size = 1.0;
    double tracking = 1.0;
    double lineSpacing = 0.0;
    double verticalOffset = 0.0;
    double width = 1.0;
    double rotation = 0.0;
    double skew = 0.0;
    RotateType rotateType = RotateType::Angle;
    std::int32_t justification = 0;
    std::int32_t fixSizeMode = 0;
    std::uint8_t mixed[int(GlyphAttribute::Count)] = {};
    std::vector<CQN_VeskObjectGlyph*> glyphs;  ///< not owned
};

/// The attributes newly typed text gets, made on first use with their
/// defaults; the application puts the installed record of their font in at
/// start-up.
[[nodiscard]] GlyphAttributes& ProcessGlyphAttributes();
