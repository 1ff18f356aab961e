#pragma once
/// A font as a browsable set of glyphs: one glyph per character the font
/// covers, built on demand, and the list of distinct glyphs with an outline to
/// show. The font library shows a font's glyphs from it; a font record makes
/// one on request (FontRecord::CreatePreview) and owns it. The glyphs belong
/// to the preview; callers keep none beyond its life.

#include "foundation/text/WideString.h"
#include "model/font/FontRecord.h"
#include "model/text/ObjectGlyph.h"

#include <memory>
#include <vector>

class FontPreview
{
public:
    /// Glyphs built up front; later batches add at least this many more.
    static constexpr std::size_t kFirstBatch = 80;
    static constexpr std::size_t kNextBatch = 40;

    FontPreview();
    ~FontPreview();
    FontPreview(const FontPreview&) = delete;
    FontPreview& operator=(const FontPreview&) = delete;

    /// With useFontRanges the characters are those the font maps; without,
    /// the codes 0 to 254.
    bool Build(const FontRecord& font, FontPackageReader* reader, bool useFontRanges);
    /// The glyph of the character at an index of the font's character set,
    /// built on first use; null when it cannot be built.
    CQN_VeskObjectGlyph* GetGlyphAt(std::size_t index);
    /// The k-th glyph shown, building further batches as needed.
    CQN_VeskObjectGlyph* GetGlyph(int k);
    void Clear();
    [[nodiscard]] std::size_t ShownCount() const { return shown_.size(); }
    /// The characters of the font's set: no more glyphs than these are shown.
    [[nodiscard]] std::size_t CharacterCount() const { return byIndex_.size(); }
    /// Every character has been looked at: ShownCount is the final count.
    [[nodiscard]] bool IsComplete() const { return next_ >= byIndex_.size(); }
    [[nodiscard]] const CQN_WideString& GetFaceName() const { return faceName_; }

private:
    /// Appends the next showable glyphs until `count` more are shown and the
    /// list has at least `atLeast` entries, or the characters run out.
    void FillShown(std::size_t count, std::size_t atLeast);

    CQN_WideString faceName_;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> byIndex_;
    std::vector<CQN_VeskObjectGlyph*> shown_;  // not owned
    FontRecord font_;
    GlyphBuildParams params_;
    std::size_t next_ = 0;  // the next character index FillShown looks at
};
