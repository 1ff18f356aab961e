// Attributes of a range of glyphs (every glyph, or the selection), font
// changes, wrapping to a width and font replacement.

#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectHiliteBox.h"

#include <algorithm>
#include <cmath>

namespace {

// Offsets arrive in inches and become internal units at 96 to the inch, so a dx of 0.5 moves the
// glyph by 48. A zero move returns early and leaves the glyph untouched.
void MoveGlyph(CQN_VeskObjectGlyph* g, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    g->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, dx * 96.0, dy * 96.0), TransformStore | TransformNoParentBounds);
}

// Codes 9 to 13 include the line feed (10) that WrapToWidth inserts. A no-break space (160) does
// not count, so the words on either side of it stay together when wrapping.
bool IsWhiteSpace(char16_t c)
{
    return (c >= 9 && c <= 13) || c == 32;
}

}  // namespace

// Changes each glyph of the range in order; the later glyphs of its line move
// by the change of its advance.
template <class Change>
bool CQN_VeskObjectGroupText::ChangeRange(bool all, Change change)
{
    int first = 0;
    int end = GlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    for (int i = first; i < end; ++i) {
        CQN_VeskObjectGlyph* g = GlyphAt(i);
        const double before = g->advance_width;
        change(*g);
        // The advance is compared before and after the change, so the callback may alter whatever
        // it likes and need not report it.
        const double delta = g->advance_width - before;
        if (delta == 0)
            continue;
        // Moves every later glyph of the line, also those beyond the end of the range. Shifts add
        // up: if A, B and C each grow by 0.1, B moves by 0.1 and C by 0.2. The loop stops at the
        // first glyph of another line, so it relies on the glyphs of a line being consecutive.
        for (int k = i + 1; k < GlyphCount() && GlyphAt(k)->line == g->line; ++k)
            MoveGlyph(GlyphAt(k), delta, 0);
    }
    return first < end;
}

bool CQN_VeskObjectGroupText::SetFixSizeMode(FixSizeMode mode, bool all)
{
    int first = 0;
    int end = GlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ChangeRange(all, [mode](CQN_VeskObjectGlyph& g) {
        if (g.fixsm == mode)
            return;
        // SetFontSize must run while previous_fixsm still holds the old mode and fixsm the new
        // one. Afterwards both are made equal, so that no mode change is left pending on the
        // glyph.
        g.previous_fixsm = g.fixsm;
        g.fixsm = mode;
        g.SetFontSize(g.font_size, true);
        g.previous_fixsm = g.fixsm;
    });
    // An empty text or an empty range has no first glyph whose line could be spaced.
    if (CQN_VeskObjectGlyph* g = GlyphAt(first); g != nullptr && first < end)
        ApplyLineSpacing(g->line);
    Justify();
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetTextFontSize(double size, unsigned flags, bool all)
{
    int first = 0;
    int end = GlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    ChangeRange(all, [size](CQN_VeskObjectGlyph& g) { g.SetFontSize(size, false); });
    if (CQN_VeskObjectGlyph* g = GlyphAt(first); g != nullptr && first < end)
        ApplyLineSpacing(g->line);
    // NoJustify skips only the alignment; line spacing and the transform are still brought up to
    // date.
    if ((flags & TextRangeFlags::NoJustify) == 0)
        Justify();
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetGlyphWidth(double width, unsigned flags, bool all)
{
    ChangeRange(all, [width](CQN_VeskObjectGlyph& g) { g.SetFontWidth(width, true); });
    if ((flags & TextRangeFlags::NoJustify) == 0)
        Justify();
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetTextTracking(double tracking, bool all)
{
    ChangeRange(all, [tracking](CQN_VeskObjectGlyph& g) { g.SetTracking(tracking); });
    Justify();
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetVerticalOffset(double offset, bool all)
{
    // Offset, rotation and skew are not followed by Justify, unlike size, width and tracking.
    ChangeRange(all, [offset](CQN_VeskObjectGlyph& g) { g.SetVOffset(offset); });
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetRotation(double angle, bool all)
{
    ChangeRange(all, [angle](CQN_VeskObjectGlyph& g) { g.SetRotate(angle); });
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetSkewAngle(double angle, bool all)
{
    ChangeRange(all, [angle](CQN_VeskObjectGlyph& g) { g.SetSkew(angle); });
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetGlyphRotateType(RotateType type, bool all)
{
    ChangeRange(all, [type](CQN_VeskObjectGlyph& g) {
        if (g.rotate_type == type)
            return;
        ++ChangeCounter;
        g.rotate_type = type;
        // Angle uses one value for both parts: a glyph with rotation 20 and skew 5 gets
        // RotateSkew(20, 20). The stored skew is overwritten, so switching back to another type
        // does not bring the 5 back.
        if (type == RotateType::Angle)
            g.font_skew = g.font_rotate;
        g.RotateSkew(g.font_rotate, g.font_skew, TransformStore | TransformMatrixOnly);
    });
    ReapplyTransform();
    return true;
}

void CQN_VeskObjectGroupText::ApplyRequestedSize(const CQN_VeskObjectGlyph& glyph)
{
    // A requested size of exactly 1.0 means that no size was asked for.
    if (glyph.requested_size == 1.0 || GlyphCount() == 0)
        return;
    const int keepCursor = cursor;
    const int keepEnd = selection_end;
    ClampCursor();
    // SetTextFontSize works on the selection, so the selection is narrowed for a moment to the
    // glyph before its end: with selection_end 5 the cursor becomes 4. The values put back are
    // those from before the clamp.
    cursor = std::max(selection_end - 1, 0);
    SetTextFontSize(glyph.requested_size, 0, false);
    cursor = keepCursor;
    selection_end = keepEnd;
}

bool CQN_VeskObjectGroupText::SetFont(const FontRecord* font, FontPackageReader* reader, bool all)
{
    if (font == nullptr)
        return false;
    if (justification != TextJustification::Left) {
        // Clear the alignment offsets first; the layout below aligns again.
        const TextJustification keep = justification;
        SetJustification(TextJustification::Left);
        // Assigned directly, because SetJustification would lay the text out again while the old
        // font is still in place. Justify below uses the restored value.
        justification = keep;
    }
    int first = 0;
    int end = GlyphCount();
    if (!all)
        GetSelectionRange(first, end);
    // The code below dereferences GlyphAt(first) without a check, so it needs at least one glyph
    // from here on.
    if (first >= GlyphCount())
        return true;
    std::vector<FixSizeMode> modes;
    bool anyFixed = false;
    for (int i = first; i < end; ++i) {
        // Entry k belongs to glyph first + k. This holds until the modes are put back, because
        // nothing in between adds or removes glyphs.
        modes.push_back(GlyphAt(i)->fixsm);
        anyFixed = anyFixed || GlyphAt(i)->fixsm != FixSizeMode::None;
    }
    const int keepCursor = cursor;
    const int keepEnd = selection_end;
    // The font is changed with every fixed size mode switched off. SetFixSizeMode is called for
    // the selection, so the selection is set to the range even when all glyphs are meant;
    // ChangeRange below then still covers the same glyphs.
    if (anyFixed) {
        cursor = first;
        selection_end = end;
        SetFixSizeMode(FixSizeMode::None, false);
    }
    ChangeRange(all, [font, reader](CQN_VeskObjectGlyph& g) {
        g.previous_fixsm = FixSizeMode::None;
        (void)g.SetFont(font, reader);
    });
    ApplyLineSpacing(GlyphAt(first)->line);
    Justify();
    ReapplyTransform();
    if (anyFixed) {
        // Put the modes back run by run.
        std::size_t k = 0;
        while (k < modes.size()) {
            // Equal neighbours share one call. With first = 3 and modes N N F F F, the calls cover
            // glyphs 3 to 4 and then 5 to 7.
            std::size_t runEnd = k;
            while (runEnd < modes.size() && modes[runEnd] == modes[k])
                ++runEnd;
            cursor = first + int(k);
            selection_end = first + int(runEnd);
            SetFixSizeMode(modes[k], false);
            k = runEnd;
        }
    }
    cursor = keepCursor;
    selection_end = keepEnd;
    return true;
}

bool CQN_VeskObjectGroupText::WrapToWidth(double width)
{
    // Break positions are collected for the unchanged text and inserted afterwards, so that
    // measuring never meets a glyph added here.
    std::vector<int> breaks;
    double lineLength = 0;
    double wordLength = 0;
    int wordStart = 0;
    bool afterSpace = false;
    for (int i = 0; i < GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        const double segment = g->HiliteBox().BaselineLength();
        const bool space = IsWhiteSpace(g->glyph_id);
        // A word starts at the first non-space after a space, so trailing spaces count towards the
        // length of the word before them.
        if (!space && afterSpace) {
            wordStart = i;
            wordLength = 0;
        }
        afterSpace = space;
        lineLength += segment;
        wordLength += segment;
        // For "ab cd" with segments of 60 units and a width of 2 inches (192 units), the line
        // reaches 180 at the space and 240 at c. The break goes before c, glyph 3, and the new
        // line starts with the 60 units of c.
        if (lineLength > width * 96.0) {
            // Word starts only grow, so a repeat can only be the last break.
            if (breaks.empty() || breaks.back() != wordStart)
                breaks.push_back(wordStart);
            lineLength = wordLength;
        }
    }
    int inserted = 0;
    for (const int position : breaks) {
        // Each newline inserted so far shifts the later breaks by one: breaks 3 and 7 go in at 3
        // and 8. A break at 0 comes from a first word wider than the line; it is dropped, as words
        // are never split.
        const int p = position + inserted;
        if (position <= 0 || p >= GlyphCount())
            continue;
        const CQN_VeskObjectGlyph* model = GlyphAt(p);
        auto newline = std::make_unique<CQN_VeskObjectGlyph>();
        GlyphBuildParams params;
        params.character = 10;
        FontRecord font;
        font.CopyFrom(model->Font());
        // The parameters point to the local copy of the font, which must therefore outlive
        // InitFromChar.
        params.font = &font;
        params.glyphType = model->glyph_type;
        params.width = model->font_width;
        params.tracking = model->font_tracking;
        params.verticalOffset = model->font_voffset;
        params.rotateType = model->rotate_type;
        params.rotate = model->font_rotate;
        params.skew = model->font_skew;
        params.fixSizeMode = model->fixsm;
        const double size = model->font_size;
        SetCursor(p);
        // A newline that cannot be built is skipped without being counted, so the later positions
        // stay right.
        if (!newline->InitFromChar(params))
            continue;
        newline->SetFontSize(size, false);
        TypeGlyph(std::move(newline), nullptr);
        ++inserted;
    }
    return true;
}

void CQN_VeskObjectGroupText::ReplaceFonts(const std::map<CQN_WideString, const FontRecord*>& table)
{
    bool any = false;
    int i = 0;
    while (i < GlyphCount()) {
        const CQN_WideString face = GlyphAt(i)->name2;
        const auto it = table.find(face);
        if (it == table.end()) {
            ++i;
            continue;
        }
        // A whole run of one face is replaced at once, and the scan goes on behind it. With a
        // table that maps A to B and B to C, a run of A therefore becomes B and is not looked up
        // again.
        int runEnd = i;
        while (runEnd < GlyphCount() && GlyphAt(runEnd)->name2 == face)
            ++runEnd;
        any = true;
        // A null entry clears only the stored face name; the glyphs keep their font.
        if (it->second == nullptr) {
            for (int k = i; k < runEnd; ++k)
                GlyphAt(k)->name2 = CQN_WideString();
        } else {
            cursor = i;
            selection_end = runEnd;
            SetFont(it->second, nullptr, false);
        }
        i = runEnd;
    }
    // SetFont works on the selection, so the caller's selection has been overwritten. Without a
    // match it is left as it was.
    if (any)
        cursor = selection_end = 0;
}
