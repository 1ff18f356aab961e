#include "model/text/ObjectGroupTextArch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns a glyph about its baseline centre by phi (radians, clockwise on the
// mat) and puts that centre at p; the layout's ReapplyTransform places the
// outline.
void PlaceGlyph(CQN_VeskObjectGlyph& g, double phi, CQN_Point p)
{
    const double bx = g.advance_width * 96.0 / 2;
    const double by = g.ascent * 96.0;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const CQN_Matrix m = CQN_Matrix(1, 0, 0, 1, -bx, -by) * CQN_Matrix(c, s, -s, c, 0, 0) *
                         CQN_Matrix(1, 0, 0, 1, p.x, p.y);
    g.StorePlacement(m);
    g.rotation_angle = phi * 180.0 / std::numbers::pi;
}

}  // namespace

CQN_VeskObjectGroupTextArch::CQN_VeskObjectGroupTextArch(double radius, ArchType type)
    : arch_radius(radius), arch_type(type)
{
    kind = ObjectKind::Text;
    text_kind = TextKind::Arched;
    justification = TextJustification::Center;
}

std::unique_ptr<CQN_VeskObjectGroupTextArch> CQN_VeskObjectGroupTextArch::CreateDefault()
{
    auto text = std::make_unique<CQN_VeskObjectGroupTextArch>(DefaultArchRadius, DefaultArchType);
    text->justification = TextJustification::Center;
    return text;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupTextArch::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectGroupTextArch>(arch_radius, arch_type);
}

bool CQN_VeskObjectGroupTextArch::SetJustification(TextJustification value)
{
    if (value == justification)
        return true;
    MarkModified();
    justification = value;
    LayoutArch();
    return true;
}

void CQN_VeskObjectGroupTextArch::Justify()
{
    LayoutArch();
}

void CQN_VeskObjectGroupTextArch::LayOutTyped()
{
    // On the circle the alignment and the spacing are one layout, which
    // starts every glyph from its built placement: a second would give what
    // the first gave. The straight type only spaces its lines.
    if (arch_type != ArchType::Other) {
        LayoutArch();
        return;
    }
    ApplyLineSpacing(1);
    ReapplyTransform();
}

void CQN_VeskObjectGroupTextArch::ApplyLineSpacing(int /*firstLine*/)
{
    if (GlyphCount() == 0)
        return;
    // The arc layouts stack the lines themselves (the radius of each line is
    // its spacing), from the circle outward or inward.
    if (arch_type != ArchType::Other) {
        LayoutArch();
        return;
    }
    // The third type stays straight: the last line stays, half an em low, and
    // the earlier lines stack above it. Every line is placed from the run's
    // baseline, so spacing the lines again never moves them further.
    const int lastLine = GlyphAt(GlyphCount() - 1)->line;
    const std::vector<TextLineInfo> infos = CollectLineInfos();
    const auto found = [&](int line) {
        return line >= 1 && std::size_t(line) < infos.size() && infos[std::size_t(line)].count > 0;
    };
    if (!found(lastLine))
        return;
    const auto placeLine = [&](int line, double baseline) {
        const TextLineInfo& info = infos[std::size_t(line)];
        for (int i = info.first; i < GlyphCount() && GlyphAt(i)->line == line; ++i) {
            CQN_VeskObjectGlyph* glyph = GlyphAt(i);
            const double y = baseline - (glyph->ascent + glyph->font_voffset) * 96.0;
            glyph->StorePlacement(CQN_Matrix(1, 0, 0, 1, 0, y - glyph->PlacementY()));
        }
    };
    const double g = 96.0 * line_spacing;
    const TextLineInfo& last = infos[std::size_t(lastLine)];
    placeLine(lastLine, last.emHeight / 2);
    double run = last.emHeight / 2 - last.ascent * 96.0 - g;
    for (int line = lastLine - 1; line >= 1; --line) {
        if (!found(line))
            continue;
        const TextLineInfo& info = infos[std::size_t(line)];
        run -= (info.descent + info.leading) * 96.0;
        placeLine(line, run);
        run -= info.ascent * 96.0 + g;
    }
    ReapplyTransform();
}

bool CQN_VeskObjectGroupTextArch::SetArchAngle(double angle, bool relayout)
{
    // A remainder, not repeated steps: an angle of 1e300 must not loop.
    angle = ReduceAngle(angle);
    if (angle == 0)
        angle = 0;  // no negative zero
    if (angle == arch_angle)
        return true;
    MarkModified();
    arch_angle = angle;
    if (relayout)
        LayoutArch();
    return true;
}

void CQN_VeskObjectGroupTextArch::SetArchRadius(double radius)
{
    if (radius == arch_radius || !(radius > 0))
        return;
    MarkModified();
    arch_radius = radius;
    LayoutArch();
}

void CQN_VeskObjectGroupTextArch::SetArchType(ArchType type)
{
    if (type == arch_type)
        return;
    MarkModified();
    arch_type = type;
    LayoutArch();
}

void CQN_VeskObjectGroupTextArch::CopyTextAttributesTo(CQN_VeskObject& other, unsigned flags) const
{
    if (auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(&other)) {
        arch->arch_radius = arch_radius;
        arch->arch_angle = arch_angle;
    }
    CQN_VeskObjectGroupText::CopyTextAttributesTo(other, flags);
}

bool CQN_VeskObjectGroupTextArch::SetVerticalOffset(double offset, bool all)
{
    // A glyph's own move of its offset is straight down the page; the arc
    // layout starts every glyph from its built placement with the offset
    // along the glyph's own up, which is where reading the text puts it.
    CQN_VeskObjectGroupText::SetVerticalOffset(offset, all);
    ApplyLineSpacing(1);
    return true;
}

bool CQN_VeskObjectGroupTextArch::InsertGlyphs(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs)
{
    std::erase(glyphs, nullptr);
    if (glyphs.empty())
        return false;
    int s = 0;
    int e = 0;
    GetSelectionRange(s, e);
    double removed = 0;
    for (int i = s; i < e; ++i)
        removed += GlyphAt(i)->advance_width;
    (void)TakeGlyphs(s, e);
    // The arc holds the whole text as one run: each glyph starts after the
    // ones before it, and the glyphs after the run move once by all of them.
    double x = 0;
    for (int i = 0; i < s; ++i)
        x += GlyphAt(i)->advance_width;
    const double start = x;
    double caretDrop = 0;
    for (std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs) {
        glyph->ApplyLayerColor(layer_color);
        glyph->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, x * 96, -glyph->ascent * 96),
                           TransformStore | TransformNoParentBounds);
        glyph->parent = this;
        x += glyph->advance_width;
        caretDrop += glyph->font_size;
    }
    const int at = s + int(glyphs.size());
    children.insert(children.begin() + s, std::make_move_iterator(glyphs.begin()),
                    std::make_move_iterator(glyphs.end()));
    cursor = selection_end = at;
    MarkModified();
    for (int i = at; i < GlyphCount(); ++i)
        GlyphAt(i)->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, (x - start - removed) * 96, 0),
                                TransformStore | TransformNoParentBounds);
    if (TextCaretPoint* caret = CurrentTextCaretPoint())
        caret->y += caretDrop;
    LayoutArch();
    return true;
}

void CQN_VeskObjectGroupTextArch::LayoutArch()
{
    if (arch_type == ArchType::Outside)
        LayoutArchOb();
    else if (arch_type == ArchType::Inside)
        LayoutArchIb();
    else
        ReapplyTransform();
}

void CQN_VeskObjectGroupTextArch::LayoutArchOb() { LayoutOnCircle(true); }
void CQN_VeskObjectGroupTextArch::LayoutArchIb() { LayoutOnCircle(false); }

void CQN_VeskObjectGroupTextArch::LayoutOnCircle(bool outside)
{
    if (GlyphCount() == 0)
        return;
    const double radius = arch_radius * 96.0;
    const double gap = line_spacing * 96.0;
    const int lastLine = GlyphAt(GlyphCount() - 1)->line;
    if (lastLine < 1 || lastLine > GlyphCount() + 1) {
        ReapplyTransform();  // line numbers no layout gives: leave the glyphs as they are
        return;
    }
    std::vector<TextLineInfo> lines = CollectLineInfos();
    lines.resize(std::size_t(lastLine + 1));
    std::vector<bool> present(std::size_t(lastLine + 1), false);
    for (int line = 1; line <= lastLine; ++line)
        present[std::size_t(line)] = lines[std::size_t(line)].count > 0;

    // Baseline radius of each line.
    std::vector<double> r(std::size_t(lastLine + 1), radius);
    if (outside) {
        for (int line = lastLine - 1; line >= 1; --line) {
            const TextLineInfo& here = lines[std::size_t(line)];
            const TextLineInfo& below = lines[std::size_t(line + 1)];
            r[std::size_t(line)] = r[std::size_t(line + 1)] + (below.ascent + here.descent + here.leading) * 96.0 + gap;
        }
    } else {
        // The first line hangs by its largest em height below the circle's top.
        r[1] = radius - lines[1].emHeight;
        for (int line = 2; line <= lastLine; ++line) {
            const TextLineInfo& above = lines[std::size_t(line - 1)];
            const TextLineInfo& here = lines[std::size_t(line)];
            r[std::size_t(line)] = r[std::size_t(line - 1)] - (above.descent + above.leading + here.ascent) * 96.0 - gap;
        }
    }

    const CQN_Point centre(0, radius);
    const double turn = arch_angle * std::numbers::pi / 180.0;
    for (int line = 1; line <= lastLine; ++line) {
        if (!present[std::size_t(line)])
            continue;
        const int first = lines[std::size_t(line)].first;
        const int count = lines[std::size_t(line)].count;
        double length = 0;
        for (int i = first; i < first + count; ++i)
            if (!GlyphAt(i)->IsNewline())
                length += GlyphAt(i)->advance_width * 96.0;
        // A line never bends around a point: its radius stays at least one unit.
        const double rl = std::max(r[std::size_t(line)], 1.0);
        const double sweep = length / rl;
        double start = -sweep / 2;
        if (justification == TextJustification::Left)
            start = 0;
        else if (justification == TextJustification::Right)
            start = -sweep;
        double run = 0;
        for (int i = first; i < first + count; ++i) {
            CQN_VeskObjectGlyph* g = GlyphAt(i);
            g->ResetPlacementMatrices();
            const double advance = g->IsNewline() ? 0 : g->advance_width * 96.0;
            const double phi = start + (run + advance / 2) / rl + turn;
            PlaceGlyph(*g, phi, CQN_Point(centre.x + rl * std::sin(phi), centre.y - rl * std::cos(phi)));
            run += advance;
        }
    }
    ReapplyTransform();
}
