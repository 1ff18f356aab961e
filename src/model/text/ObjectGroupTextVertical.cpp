#include "model/text/ObjectGroupText.h"

#include <algorithm>

// Each line is a column read from top to bottom, the columns following one
// another from left to right. A glyph advances one em of its size (times its
// tracking) down its column and stands centred across the column, whose width
// is the largest em on it; the line spacing widens the gap between columns.
// The justification aligns each column along the longest one: top, middle or
// bottom (full counts as top).

CQN_VeskObjectGroupTextVertical::CQN_VeskObjectGroupTextVertical()
{
    text_kind = TextKind::Vertical;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupTextVertical::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectGroupTextVertical>();
}

namespace {

// A glyph built for a line advances one em down a column instead.
void MakeVertical(CQN_VeskObjectGlyph& glyph)
{
    if (glyph.glyph_type == GlyphType::Vertical)
        return;
    glyph.glyph_type = GlyphType::Vertical;
    glyph.advance_width = glyph.font_size * glyph.font_tracking;
}

} // namespace

bool CQN_VeskObjectGroupTextVertical::TypeGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph,
                                                TextUndoSink* undo)
{
    if (!glyph)
        return false;
    MakeVertical(*glyph);
    return CQN_VeskObjectGroupText::TypeGlyph(std::move(glyph), undo);
}

bool CQN_VeskObjectGroupTextVertical::TypeText(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs,
                                               unsigned flags, TextUndoSink* undo)
{
    for (const std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs)
        if (glyph)
            MakeVertical(*glyph);
    return CQN_VeskObjectGroupText::TypeText(std::move(glyphs), flags, undo);
}

int CQN_VeskObjectGroupTextVertical::DeleteText(unsigned flags, TextUndoSink* undo)
{
    const int deleted = CQN_VeskObjectGroupText::DeleteText(flags, undo);
    LayoutColumns();
    return deleted;
}

bool CQN_VeskObjectGroupTextVertical::SetLineSpacing(double spacing)
{
    MarkModified();
    line_spacing = spacing;
    LayoutColumns();
    return true;
}

bool CQN_VeskObjectGroupTextVertical::SetJustification(TextJustification value)
{
    if (value == justification)
        return true;
    MarkModified();
    justification = value;
    LayoutColumns();
    return true;
}

void CQN_VeskObjectGroupTextVertical::Justify()
{
    LayoutColumns();
}
void CQN_VeskObjectGroupTextVertical::ApplyLineSpacing(int /*firstLine*/)
{
    LayoutColumns();
}

TextCaretPoint* CQN_VeskObjectGroupTextVertical::MoveCursor(int direction)
{
    return StepCursor(direction, &TextCaretPoint::y);
}

void CQN_VeskObjectGroupTextVertical::LayoutColumns()
{
    if (GlyphCount() == 0)
        return;
    struct Column
    {
        int first = 0;
        int end = 0;
        double width = 0;  // units
        double length = 0; // units
    };
    std::vector<Column> columns;
    for (int i = 0; i < GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        if (columns.empty() || GlyphAt(columns.back().first)->line != g->line)
            columns.push_back(Column{i, i, 0, 0});
        Column& c = columns.back();
        c.end = i + 1;
        c.width = std::max(c.width, g->font_size * 96.0);
        if (!g->IsNewline())
            c.length += g->advance_width * 96.0;
    }
    double longest = 0;
    for (const Column& c : columns)
        longest = std::max(longest, c.length);
    double x = 0;
    for (const Column& c : columns) {
        double y = 0;
        if (justification == TextJustification::Center)
            y = (longest - c.length) / 2;
        else if (justification == TextJustification::Right)
            y = longest - c.length;
        for (int i = c.first; i < c.end; ++i) {
            CQN_VeskObjectGlyph* g = GlyphAt(i);
            g->ResetPlacement();
            const double across = (c.width - g->stored_scale_x * g->font_size * 96.0) / 2;
            g->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, x + across, y), TransformStore | TransformNoParentBounds);
            if (!g->IsNewline())
                y += g->advance_width * 96.0;
        }
        x += c.width + line_spacing * 96.0;
    }
    ReapplyTransform();
}
