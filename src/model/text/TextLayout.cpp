// Text layout: line widths, alignment and full justification, line spacing
// and the line measures.

#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectHiliteBox.h"

#include <algorithm>
#include <cmath>

namespace {

// One line as the alignment walks them: its glyphs, newlines included, and its
// width in inches.
struct LineGroup
{
    // Borrowed pointers in text order; the group does not own its glyphs.
    std::vector<CQN_VeskObjectGlyph*> glyphs;
    double width = 0;
    int closingLine = 0;  ///< the line number of the glyph that closed the group
    int lineNumber = 1;
    int countedGlyphs = 0;
};

// A line's width is the sum of its advances, with the last glyph's advance
// replaced by its visual width; a line whose only letter is its first glyph
// keeps that glyph's advance, and an empty line carries the width before it.
std::vector<LineGroup> WalkLines(const std::vector<CQN_VeskObjectGlyph*>& glyphs)
{
    std::vector<LineGroup> groups;
    LineGroup current;
    CQN_VeskObjectGlyph* last = nullptr;
    int running = 1;
    double width = 0;
    const auto close = [&](int closer) {
        // Swaps the last advance for the visual width: three advances of 10 and a last glyph 8
        // wide give 28, not 30.
        if (last != nullptr)
            width += last->GetWidth() - last->advance_width;
        current.width = width;
        current.closingLine = closer;
        groups.push_back(std::move(current));
        // The group was moved from, so it has to be replaced before more glyphs are added.
        current = LineGroup{};
    };
    for (CQN_VeskObjectGlyph* g : glyphs) {
        if (g->line == running) {
            current.glyphs.push_back(g);
            if (!g->IsNewline()) {
                width += g->advance_width;
                last = g;
                if (running == 1 || current.glyphs.size() > 1)
                    ++current.countedGlyphs;
            }
            continue;
        }
        close(g->line);
        running = g->line;
        current.lineNumber = running;
        current.glyphs.push_back(g);
        // A newline opening the line leaves the width untouched, which is how an empty line comes
        // to carry the width before it.
        if (!g->IsNewline())
            width = g->advance_width;
        // With no last glyph set, closing makes no visual-width swap until a second letter or
        // space arrives on this line.
        last = nullptr;
    }
    close(glyphs.empty() ? 0 : glyphs.back()->line);
    return groups;
}

// Moves a glyph by an offset in inches; the matrix works in units of 96 to the inch. A zero move
// leaves the glyph untouched.
void MoveGlyph(CQN_VeskObjectGlyph* g, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    g->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, dx * 96.0, dy * 96.0), TransformStore | TransformNoParentBounds);
}

}  // namespace

double CQN_VeskObjectGroupText::GetWidestLine(int& line, int& count) const
{
    line = 0;
    count = 0;
    double best = 0;
    if (GlyphCount() == 0)
        return 0;
    for (const LineGroup& group : WalkLines(AllGlyphs())) {
        // Strictly greater, so the first of several equally wide lines wins, and text with no
        // positive width leaves line and count at 0.
        if (group.width > best) {
            best = group.width;
            // For every group but the last this is the number of the glyph that opens the next
            // group.
            line = group.closingLine;
            count = group.countedGlyphs;
        }
    }
    return best;
}

int CQN_VeskObjectGroupText::GetJustification(TextJustification& out) const
{
    out = justification;
    return 0;
}

bool CQN_VeskObjectGroupText::SetJustification(TextJustification value)
{
    // Setting the value already held neither marks the object modified nor lays the text out
    // again.
    if (value == justification)
        return true;
    MarkModified();
    // Must be stored before Justify, which reads the member to choose the alignment.
    justification = value;
    Justify();
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::LaysOutByMatrices() const
{
    // Only the other alignments measure the lines by their outlines.
    return text_kind == TextKind::Plain && justification == TextJustification::Left;
}

void CQN_VeskObjectGroupText::LayOutTyped()
{
    // Justification comes first because full justification by character size changes font sizes,
    // and the spacing is then worked out on the resized glyphs.
    Justify();
    ApplyLineSpacing(1);
    ReapplyTransform();
}

void CQN_VeskObjectGroupText::Justify()
{
    if (GlyphCount() == 0)
        return;
    // Left alignment needs no line measures: clearing the justify offset is enough.
    if (justification == TextJustification::Left) {
        for (CQN_VeskObjectGlyph* g : AllGlyphs())
            g->SetJustifyOffset(0, 0);
        return;
    }
    // ScaleLine uses these two as a one-glyph window that moves on through the whole text, line
    // after line, so they start again at the first glyph on each justification.
    scale_first = 0;
    scale_second = 1;
    int line = 0;
    int count = 0;
    double target = GetWidestLine(line, count);
    if (justification == TextJustification::Full) {
        // The measured width is written back into the settings, so a width stored earlier is lost
        // in this mode. In the other modes the stored width is the target and may be narrower than
        // a line.
        if (justify_settings.widthMode == JustifyWidthMode::LongestLine)
            justify_settings.width = target;
        target = justify_settings.width;
    }
    // All groups are built before the first line is changed, so each width passed on was measured
    // on the text as it stood before this loop.
    for (const LineGroup& group : WalkLines(AllGlyphs()))
        JustifyLine(group.glyphs, group.width, target, justification);
}

void CQN_VeskObjectGroupText::JustifyLine(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target,
                                          TextJustification j)
{
    double x = 0;
    if (j == TextJustification::Right)
        x = target - w;
    else if (j == TextJustification::Center)
        x = (target - w) / 2;
    for (CQN_VeskObjectGlyph* g : glyphs)
        g->SetJustifyOffset(x, 0);
    if (j == TextJustification::Full)
        JustifyLineFull(glyphs, w, target);
}

// Character width and character size have their own methods. The other modes keep the glyphs'
// shapes and spread them by extra offsets, with one gap after each letter and another after each
// space.
void CQN_VeskObjectGroupText::JustifyLineFull(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target)
{
    if (justify_settings.adjustMode == JustifyAdjustMode::CharWidth) {
        StretchLine(glyphs, w, target);
        return;
    }
    if (justify_settings.adjustMode == JustifyAdjustMode::CharSize) {
        ScaleLine(glyphs, w, target);
        return;
    }
    if (glyphs.empty())
        return;
    int letters = 0;
    int spaces = 0;
    int words = 0;
    bool inWord = false;
    double total = 0;       // T: every letter's advance
    double beforeLast = 0;  // S: the letters before the line's last glyph
    double lastAdvance = 0; // L
    double space = 0;       // s
    const CQN_VeskObjectGlyph* lastGlyph = glyphs.back();
    for (const CQN_VeskObjectGlyph* g : glyphs) {
        if (g->glyph_id == 32) {
            ++spaces;
            // A word is counted where a space ends it, so a run of spaces adds only one. The last
            // word, with no space after it, is counted after the loop.
            if (inWord)
                ++words;
            inWord = false;
            space = g->advance_width;
        } else if (!g->IsNewline()) {
            ++letters;
            inWord = true;
            total += g->advance_width;
            if (g != lastGlyph)
                beforeLast += g->advance_width;
        }
    }
    if (!lastGlyph->IsNewline() && lastGlyph->glyph_id != 32)
        lastAdvance = lastGlyph->advance_width;
    if (inWord)
        ++words;
    // With a spread of 1, spreadLetters equals total and the letter gap comes out as 0, so only
    // the spaces grow. CharAndWord lets letters take up to three times their advance.
    const double spread = justify_settings.adjustMode == JustifyAdjustMode::CharAndWord ? 3.0 : 1.0;
    double letterGap = 0;
    double spaceGap = 0;
    if (words == 1) {
        if (justify_settings.adjustMode == JustifyAdjustMode::Word || letters < 2)
            return;  // a single letter has no gap to spread into
        // May be negative, which draws the letters of a single word together when the line is
        // wider than the target.
        letterGap = (target - w) / (letters - 1);
    } else if (words > 1) {
        // Lines of several words are only widened, never squeezed. The other two tests keep the
        // divisions below from dividing by zero.
        if (target - w <= 0 || letters < 2 || spaces == 0)
            return;
        const double spreadLetters = spread * beforeLast + lastAdvance;  // B
        const double grownSpaces = 5.0 * space * spaces;                 // P
        // The widest the line gets with both gaps at their limit. Take "ab cd" with letters 1
        // wide, a space of 0.5 and no newline: spreadLetters is 3 * 3 + 1 = 10, grownSpaces 2.5,
        // widest 12.5, and both gaps start at 2.
        const double widest = spreadLetters + grownSpaces;
        letterGap = (spreadLetters - total) / (letters - 1);
        spaceGap = grownSpaces / spaces - space;
        if (target > widest) {
            // Beyond the limit the letters stay at theirs and the spaces take the rest: a target
            // of 14.5 gives (14.5 - 10) / 1 - 0.5 = 4.
            spaceGap = (target - spreadLetters) / spaces - space;
        } else if (target < widest) {
            double excess = widest - target;
            // Below the limit the letter gaps give way first, and the spaces only once those are
            // used up. In the same example a target of 8.5 has an excess of 4, so the letter gap
            // drops to about 0.67 and the space gap stays 2; a target of 6 removes the letter gap
            // and leaves a space gap of 1.5.
            if ((letters - 1) * letterGap < excess) {
                excess -= (letters - 1) * letterGap;
                letterGap = 0;
            } else {
                letterGap -= excess / (letters - 1);
                excess = 0;
            }
            if (spaces * spaceGap < excess)
                spaceGap = 0;
            else
                spaceGap -= excess / spaces;
        }
    } else {
        return;
    }
    double running = 0;
    for (CQN_VeskObjectGlyph* g : glyphs) {
        if (g->IsNewline())
            continue;
        // Each glyph is shifted by the sum of the gaps before it, so the first stays in place and
        // the gap after the last has no effect.
        g->SetExtraOffset(running, 0);
        running += g->glyph_id == 32 ? spaceGap : letterGap;
    }
}

void CQN_VeskObjectGroupText::StretchLine(std::span<CQN_VeskObjectGlyph* const> glyphs, double /*w*/, double target)
{
    // The factor is measured on the line's natural width (each advance
    // without the stretch given before), so that justifying twice gives what
    // justifying once gives.
    double natural = 0;
    int letters = 0;
    CQN_VeskObjectGlyph* last = nullptr;
    for (CQN_VeskObjectGlyph* g : glyphs) {
        if (g->IsNewline())
            continue;
        ++letters;
        natural += g->font_tracking != 0 ? g->advance_width / g->font_tracking : g->advance_width;
        last = g;
    }
    // As in WalkLines, the last glyph counts with its visual width, here with its font width
    // divided out.
    if (last != nullptr && last->font_width != 0 && last->font_tracking != 0)
        natural += last->GetWidth() / last->font_width - last->advance_width / last->font_tracking;
    // Spaces count as letters here; only newlines are left out.
    if (letters < 2 || natural <= 0 || target <= 0)
        return;
    // A natural width of 4 and a target of 6 give 1.5. A glyph with tracking 1.2 and advance 1.2
    // then gets an advance of 1.5, not 1.8.
    const double r = target / natural;
    double growth = 0;
    for (CQN_VeskObjectGlyph* g : glyphs) {
        // Taken before the font width changes, so that growth covers whatever this pass does to
        // the advance.
        const double before = g->advance_width;
        g->SetFontWidth(r, true);
        if (g->font_tracking != r) {
            g->MarkModified();
            if (g->font_tracking != 0)
                g->advance_width *= r / g->font_tracking;
            g->font_tracking = r;
        }
        // Moved by the growth of the glyphs before it; its own growth is added afterwards and
        // pushes only those that follow.
        MoveGlyph(g, growth, 0);
        growth += g->advance_width - before;
    }
    for (CQN_VeskObjectGlyph* g : glyphs)
        g->ApplyMatrix(transform, TransformNoParentBounds);
}

// Scales each glyph's own font size by target / w, so mixed sizes keep their proportions: with w 4
// and target 6, sizes 10 and 20 become 15 and 30.
void CQN_VeskObjectGroupText::ScaleLine(std::span<CQN_VeskObjectGlyph* const> glyphs, double w, double target)
{
    if (w <= 0)
        return;
    // SetTextFontSize is steered through the cursor and selection end, so the user's own values
    // are put aside and restored after the loop.
    const int keepCursor = cursor;
    const int keepEnd = selection_end;
    for (CQN_VeskObjectGlyph* g : glyphs) {
        cursor = scale_first;
        selection_end = scale_second;
        SetTextFontSize(target / w * g->font_size, TextRangeFlags::NoJustify, false);
        ++scale_first;
        ++scale_second;
    }
    cursor = keepCursor;
    selection_end = keepEnd;
}

namespace {

void AddToLineInfo(TextLineInfo& info, const CQN_VeskObjectGlyph& g, int index, double& tallest, bool segments)
{
    if (info.count == 0) {
        info.first = index;
        // Where the line's baseline lies, not where the first glyph's own
        // offset has raised or lowered it.
        info.baseline = g.PlacementY() / 96.0 + g.ascent + g.font_voffset;
    }
    ++info.count;
    // Ascent, descent and leading are taken together from the tallest glyph, the first one on a
    // tie, and not as separate maxima. Callers start tallest at -1 so that even a glyph of height
    // 0 sets them.
    if (g.LineHeight() > tallest) {
        tallest = g.LineHeight();
        info.ascent = g.ascent;
        info.descent = g.descent;
        info.leading = g.leading;
    }
    info.advanceSum += g.advance_width;
    // The baseline sum needs each glyph's hilite box; CollectLineInfos passes false and leaves the
    // sum at its default.
    if (segments)
        info.baselineSum += g.HiliteBox().BaselineLength();
    info.lastAdvance = g.advance_width;
    info.emHeight = std::max(info.emHeight, (g.build_bottom - g.build_top) * g.font_size);
}

}  // namespace

int CQN_VeskObjectGroupText::GetLineInfo(int line, TextLineInfo& info) const
{
    info = TextLineInfo{};
    double tallest = -1;
    for (int i = 0; i < GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        if (g->line == line)
            AddToLineInfo(info, *g, i, tallest, true);
    }
    return info.count > 0 ? 1 : 0;
}

// Gathers all lines in one pass, indexed by line number. An entry whose count is 0 stands for a
// number no glyph carries, so test the count before using one.
std::vector<TextLineInfo> CQN_VeskObjectGroupText::CollectLineInfos() const
{
    std::vector<TextLineInfo> infos;
    std::vector<double> tallest;
    for (int i = 0; i < GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        if (g->line < 0 || g->line > GlyphCount() + 1)
            continue;  // a number no layout gives; such a line is not found
        const std::size_t line = std::size_t(g->line);
        if (infos.size() <= line) {
            infos.resize(line + 1);
            tallest.resize(line + 1, -1);
        }
        AddToLineInfo(infos[line], *g, i, tallest[line], false);
    }
    return infos;
}

// Measures one line twice over, for its glyphs inside the selection and for those outside. A side
// with no glyph on the line keeps its default metrics, while the return value says only whether
// the line exists.
int CQN_VeskObjectGroupText::GetSelectionLineMetrics(int line, GlyphLineMetrics& outside,
                                                     GlyphLineMetrics& inside) const
{
    outside = inside = GlyphLineMetrics{};
    int first = 0;
    int end = 0;
    GetSelectionRange(first, end);
    bool found = false;
    double tallOut = -1;
    double tallIn = -1;
    for (int i = 0; i < GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        if (g->line != line)
            continue;
        found = true;
        // The selection is half open: the glyph at end is outside it.
        const bool selected = i >= first && i < end;
        double& tall = selected ? tallIn : tallOut;
        GlyphLineMetrics& m = selected ? inside : outside;
        if (g->LineHeight() > tall) {
            tall = g->LineHeight();
            m = {g->ascent, g->descent, g->leading};
        }
    }
    return found ? 1 : 0;
}

void CQN_VeskObjectGroupText::ApplyLineSpacing(int firstLine)
{
    if (GlyphCount() == 0)
        return;
    // Measured once: moving a line changes no later line's measures.
    const std::vector<TextLineInfo> infos = CollectLineInfos();
    const auto found = [&](int line) {
        return line >= 0 && std::size_t(line) < infos.size() && infos[std::size_t(line)].count > 0;
    };
    const double g = 96.0 * line_spacing;
    double d = 0;
    int line = firstLine;  // a first line below 1 is never found: nothing moves
    if (firstLine >= 1) {
        const int before = firstLine == 1 ? 1 : firstLine - 1;
        if (!found(before))
            return;
        const TextLineInfo& info = infos[std::size_t(before)];
        // The running position d is in units of 96 to the inch and now lies below the fixed line.
        // Baseline 1.0, descent 0.25, leading 0 and spacing 0.1 give 129.6.
        d = (info.descent + info.leading) * 96.0 + info.baseline * 96.0 + g;
        line = firstLine == 1 ? 2 : firstLine;
    }
    // Stops at the first line number without glyphs; lines after such a gap are not moved.
    for (; found(line); ++line) {
        const TextLineInfo& info = infos[std::size_t(line)];
        // Now d is the line's baseline: 129.6 plus an ascent of 0.75 inches is 201.6, or 2.1
        // inches.
        d += info.ascent * 96.0;
        // Relies on the glyphs of a line standing next to each other in the text.
        for (int i = info.first; i < GlyphCount() && GlyphAt(i)->line == line; ++i) {
            CQN_VeskObjectGlyph* glyph = GlyphAt(i);
            // Uses the glyph's own ascent and offset, so mixed sizes share one baseline. With d at
            // 201.6, a placement of 96, ascent 0.75 and no offset, the glyph moves down 0.35
            // inches.
            MoveGlyph(glyph, 0, (d - glyph->PlacementY()) / 96.0 - glyph->ascent - glyph->font_voffset);
        }
        d += (info.descent + info.leading) * 96.0 + g;
    }
}

// Adds up the tallest glyph of each line. The index only moves forward, so line numbers must not
// decrease along the text. The first line without glyphs ends the sum, and what was added so far
// is returned.
double CQN_VeskObjectGroupText::GetLinesHeight(int first, int last, unsigned flags) const
{
    double sum = 0;
    int index = 0;
    for (int line = first; line <= last; ++line) {
        while (index < GlyphCount() && GlyphAt(index)->line < line)
            ++index;
        if (index >= GlyphCount() || GlyphAt(index)->line != line)
            break;
        double tallest = 0;
        for (; index < GlyphCount() && GlyphAt(index)->line == line; ++index) {
            const CQN_VeskObjectGlyph* g = GlyphAt(index);
            double h = g->LineHeight();
            // Flag 1 measures each glyph per unit of font size; a size of 0 keeps the plain height
            // to avoid dividing by zero.
            if ((flags & 1) != 0 && g->font_size != 0)
                h /= g->font_size;
            tallest = std::max(tallest, h);
        }
        sum += tallest;
    }
    return sum;
}

double CQN_VeskObjectGroupText::GetTextHeight(int& lastLine, unsigned flags) const
{
    lastLine = 0;
    for (int i = GlyphCount() - 1; i >= 0; --i) {
        if (!GlyphAt(i)->IsNewline()) {
            lastLine = GlyphAt(i)->line;
            break;
        }
    }
    return lastLine == 0 ? 0 : GetLinesHeight(1, lastLine, flags);
}

double CQN_VeskObjectGroupText::GetLineHeight(int line, unsigned flags) const
{
    return GetLinesHeight(line, line, flags);
}

double CQN_VeskObjectGroupText::GetLineInkWidth(int line)
{
    bool found = false;
    double left = 0;
    double right = 0;
    for (CQN_VeskObjectGlyph* g : AllGlyphs()) {
        // Glyphs of zero width are skipped so that they cannot set either edge.
        if (g->line != line || g->GetWidth() == 0)
            continue;
        const CQN_VeskBounds b = g->GetBounds();
        if (!found)
            left = b.x0;
        // Overwritten by each glyph, so the result runs from the first glyph's left edge to the
        // last one's right edge in text order, not between the extremes.
        right = b.x1;
        found = true;
    }
    return found ? right - left : 0;
}

double CQN_VeskObjectGroupText::GetLineLength(int line) const
{
    double sum = 0;
    // Sums baseline lengths over all glyphs of the line, newlines included, and converts to inches
    // at the end.
    for (const CQN_VeskObjectGlyph* g : AllGlyphs())
        if (g->line == line)
            sum += g->HiliteBox().BaselineLength();
    return sum / 96.0;
}

int CQN_VeskObjectGroupText::GetLineSpacing(double& out) const
{
    out = line_spacing;
    return 0;
}

bool CQN_VeskObjectGroupText::SetLineSpacing(double spacing)
{
    MarkModified();
    // In inches, and stored first because ApplyLineSpacing reads the member. Unlike
    // SetJustification, an equal value still lays the text out again.
    line_spacing = spacing;
    ApplyLineSpacing(1);
    Justify();
    ReapplyTransform();
    return true;
}

bool CQN_VeskObjectGroupText::SetTextAttributes(const TextJustificationSettings& settings)
{
    // The width takes part in the comparison, and Justify overwrites the stored one in LongestLine
    // mode, so passing the same settings twice can still lay the text out again.
    if (settings.adjustMode == justify_settings.adjustMode && settings.widthMode == justify_settings.widthMode &&
        settings.lastLineMode == justify_settings.lastLineMode && settings.width == justify_settings.width)
        return true;
    // Kept under every alignment, but used only once the text is fully justified; until then
    // nothing moves and the object is not marked modified.
    justify_settings = settings;
    if (justification == TextJustification::Full) {
        MarkModified();
        Justify();
        ReapplyTransform();
    }
    return true;
}
