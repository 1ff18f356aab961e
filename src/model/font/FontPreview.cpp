/*
 * Builds the glyphs of one font lazily, with one owning slot per character index and a separate
 * list of pointers to the glyphs worth showing. Build copies the font into a private record, sizes
 * the slots from its character set and shows a first batch. GetGlyph extends the list through
 * FillShown, which takes each glyph from GetGlyphAt. The cursor next_ only moves forward until
 * Clear, so the list keeps character order.
 */
#include "model/font/FontPreview.h"

#include "model/font/FontCharSet.h"

FontPreview::FontPreview() = default;
FontPreview::~FontPreview() = default;

bool FontPreview::Build(const FontRecord& font, FontPackageReader* reader, bool useFontRanges)
{
    Clear();
    faceName_ = font.GetFaceName();
    font_.CopyFrom(font);
    FontCharSet& chars = font_.EnsureCharSet();
    if (useFontRanges)
        chars.LoadFromFont(font_, reader);
    else
        chars.SetFirstCodes();
    const std::size_t n = chars.codePoints.empty() ? 255 : chars.codePoints.size();
    byIndex_.resize(n);
    params_ = GlyphBuildParams{};
    params_.font = &font_;
    params_.packageReader = reader;
    next_ = 0;
    FillShown(kFirstBatch, 0);
    return true;
}

CQN_VeskObjectGlyph* FontPreview::GetGlyphAt(std::size_t index)
{
    if (index < byIndex_.size() && byIndex_[index])
        return byIndex_[index].get();
    if (params_.font == nullptr || index >= byIndex_.size())
        return nullptr;
    const FontCharSet* chars = font_.GetCharSet();
    params_.character = (chars != nullptr && index < chars->codePoints.size()) ? chars->codePoints[index] : 0;
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    // A character that fails leaves its slot empty, so a later call for the same index tries
    // again.
    if (!glyph->InitFromChar(params_))
        return nullptr;
    glyph->name2 = faceName_;
    const CQN_Color black = CQN_Color::FromRgb(0, 0, 0);
    glyph->fill_color = black;
    glyph->stroke_color = black;
    byIndex_[index] = std::move(glyph);
    return byIndex_[index].get();
}

void FontPreview::FillShown(std::size_t count, std::size_t atLeast)
{
    std::size_t added = 0;
    // Both goals must be met: with 80 shown, GetGlyph(200) asks for 40 more and at least 201, so
    // 121 are added if the characters last.
    while (next_ < byIndex_.size() && (added < count || shown_.size() < atLeast)) {
        CQN_VeskObjectGlyph* glyph = GetGlyphAt(next_++);
        if (glyph == nullptr || glyph->path_list.IsEmpty())
            continue;
        // Characters the font draws alike (its missing-character box) show once per run.
        if (!shown_.empty() && glyph->SameOutline(shown_.back()))
            continue;
        shown_.push_back(glyph);
        ++added;
    }
}

CQN_VeskObjectGlyph* FontPreview::GetGlyph(int k)
{
    if (k < 0)
        return nullptr;
    if (std::size_t(k) < shown_.size())
        return shown_[std::size_t(k)];
    // After Build, an empty list means the first batch already ran through all characters.
    if (shown_.empty())
        return nullptr;
    FillShown(kNextBatch, std::size_t(k) + 1);
    return std::size_t(k) < shown_.size() ? shown_[std::size_t(k)] : nullptr;
}

void FontPreview::Clear()
{
    // The shown pointers go first because byIndex_ owns what they point to.
    shown_.clear();
    byIndex_.clear();
    next_ = 0;
}
