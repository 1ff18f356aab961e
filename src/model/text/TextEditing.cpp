// Text editing: the cursor and the selection, typing and deleting, the caret
// line, hit tests and reading the text back.

#include "model/font/GlyphAttributes.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectHiliteBox.h"

#include <algorithm>
#include <cmath>

namespace {

void MoveGlyph(CQN_VeskObjectGlyph* g, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    g->ApplyMatrix(CQN_Matrix(1, 0, 0, 1, dx * 96.0, dy * 96.0), TransformStore | TransformNoParentBounds);
}

// The same move, the outline placed later: by a caller that moves the glyph
// again before anything reads where it stands.
// Answers whether it moved.
bool MovePlacement(CQN_VeskObjectGlyph* g, double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return false;
    g->StorePlacement(CQN_Matrix(1, 0, 0, 1, dx * 96.0, dy * 96.0));
    return true;
}

// A glyph's baseline (inches) as the line layout reads it: its own vertical
// offset taken out.
double BaselineOf(const CQN_VeskObjectGlyph& g)
{
    return g.PlacementY() / 96.0 + g.ascent + g.font_voffset;
}

// The baseline (inches) of the line that holds glyph `index`, read from the
// line's first glyph.
double LineBaselineAt(const CQN_VeskObjectGroupText& text, int index)
{
    const int line = text.GlyphAt(index)->line;
    while (index > 0 && text.GlyphAt(index - 1)->line == line)
        --index;
    return BaselineOf(*text.GlyphAt(index));
}

// The leading edge of a glyph's highlight box: its left edge, or for a
// vertical glyph its top edge resized to one em and centred.
void LeadingEdge(const CQN_VeskObjectGlyph& g, double& x0, double& y0, double& x1, double& y1, bool trailing)
{
    const CQN_VeskObjectHiliteBox& box = g.HiliteBox();
    if (g.glyph_type == GlyphType::Vertical) {
        const CQN_Point a = trailing ? box.BottomLeft() : box.TopLeft();
        const CQN_Point b = trailing ? box.BottomRight() : box.TopRight();
        const double cx = (a.x + b.x) / 2;
        const double cy = (a.y + b.y) / 2;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double half = 96.0 * g.font_size / 2;
        const double ux = len > 0 ? (b.x - a.x) / len : 1;
        const double uy = len > 0 ? (b.y - a.y) / len : 0;
        x0 = cx - ux * half;
        y0 = cy - uy * half;
        x1 = cx + ux * half;
        y1 = cy + uy * half;
        return;
    }
    const CQN_Point top = trailing ? box.TopRight() : box.TopLeft();
    const CQN_Point bottom = trailing ? box.BottomRight() : box.BottomLeft();
    x0 = top.x;
    y0 = top.y;
    x1 = bottom.x;
    y1 = bottom.y;
}

} // namespace

int CQN_VeskObjectGroupText::GetSelectionRange(int& first, int& end) const
{
    const int n = GlyphCount();
    const int a = std::clamp(cursor, 0, n);
    const int b = std::clamp(selection_end, 0, n);
    first = std::min(a, b);
    end = std::max(a, b);
    return 0;
}

int CQN_VeskObjectGroupText::SetCursor(int position)
{
    if (position < 0)
        position = 0;
    position = std::min(position, GlyphCount());
    cursor = selection_end = position;
    return position;
}

void CQN_VeskObjectGroupText::SetSelection(int cursorPosition, int end)
{
    cursor = cursorPosition;
    selection_end = (end >= 0 && end <= GlyphCount()) ? end : GlyphCount();
}

int CQN_VeskObjectGroupText::SelectAll()
{
    selection_visible = true;
    cursor = 0;
    selection_end = GlyphCount();
    return selection_end;
}

TextCaretPoint* CQN_VeskObjectGroupText::StepCursor(int direction, double TextCaretPoint::*along)
{
    ClampCursor();
    TextCaretPoint* caret = CurrentTextCaretPoint();
    if (direction <= 0) {
        if (cursor > 0) {
            --cursor;
            if (caret != nullptr)
                caret->*along -= GlyphAt(cursor)->advance_width;
        }
    } else if (cursor < GlyphCount()) {
        if (caret != nullptr)
            caret->*along += GlyphAt(cursor)->advance_width;
        ++cursor;
    }
    selection_end = cursor;
    return caret;
}

TextCaretPoint* CQN_VeskObjectGroupText::MoveCursor(int direction)
{
    return StepCursor(direction, &TextCaretPoint::x);
}

void CQN_VeskObjectGroupText::MoveCursorToStart(bool whole)
{
    ClampCursor();
    int at = 0;
    if (!whole && cursor > 0) {
        // The glyph before the cursor decides the line, unless it ends one.
        at = cursor;
        while (at > 0 && !GlyphAt(at - 1)->IsNewline())
            --at;
    }
    cursor = selection_end = at;
}

void CQN_VeskObjectGroupText::MoveCursorToEnd(bool whole)
{
    ClampCursor();
    int at = GlyphCount();
    if (!whole) {
        at = cursor;
        while (at < GlyphCount() && !GlyphAt(at)->IsNewline())
            ++at;
    }
    cursor = selection_end = at;
}

int CQN_VeskObjectGroupText::LineOfPosition(int position) const
{
    if (position <= 0)
        return 1;
    const CQN_VeskObjectGlyph* before = GlyphAt(std::min(position, GlyphCount()) - 1);
    return before->IsNewline() ? before->line + 1 : before->line;
}

void CQN_VeskObjectGroupText::PlaceCursorOnLine(int line, int from)
{
    // Along the line: across for the horizontal kinds, down for a column of
    // vertical glyphs. The caret's middle stands for its place.
    const bool down = GlyphCount() > 0 && GlyphAt(0)->glyph_type == GlyphType::Vertical;
    const auto place = [this, down](int position) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        CaretAt(position, x0, y0, x1, y1);
        return down ? (y0 + y1) / 2 : (x0 + x1) / 2;
    };
    const double wanted = place(from);
    int best = -1;
    double bestDistance = 0;
    for (int p = 0; p <= GlyphCount(); ++p) {
        const int at = LineOfPosition(p);
        if (at < line)
            continue;
        if (at > line)
            break;
        const double distance = std::abs(place(p) - wanted);
        if (best < 0 || distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
    }
    cursor = selection_end = best < 0 ? GlyphCount() : best;
}

void CQN_VeskObjectGroupText::CursorLineUp(bool toStart)
{
    const int n = GlyphCount();
    ClampCursor();
    const int line = LineOfPosition(cursor);
    if (toStart || n == 0 || GlyphAt(n - 1)->line == 1 || line <= 1) {
        cursor = selection_end = 0;
        return;
    }
    PlaceCursorOnLine(line - 1, cursor);
}

void CQN_VeskObjectGroupText::CursorLineDown(bool toEnd)
{
    const int n = GlyphCount();
    ClampCursor();
    const int line = LineOfPosition(cursor);
    if (toEnd || n == 0 || GlyphAt(n - 1)->line == 1 || line >= LineOfPosition(n)) {
        cursor = selection_end = n;
        return;
    }
    PlaceCursorOnLine(line + 1, cursor);
}

void CQN_VeskObjectGroupText::GetCaret(double& x0, double& y0, double& x1, double& y1) const
{
    CaretAt(cursor, x0, y0, x1, y1);
}

void CQN_VeskObjectGroupText::CaretAt(int position, double& x0, double& y0, double& x1, double& y1) const
{
    const int n = GlyphCount();
    const auto cache = [&] {
        x0 = caret_x0;
        y0 = caret_y0;
        x1 = caret_x1;
        y1 = caret_y1;
    };
    if (n == 0) {
        cache();
        return;
    }
    const int at = std::clamp(position, 0, n);
    if (at == 0 || GlyphAt(at - 1)->IsNewline()) {
        if (at >= n) {
            cache();
            return;
        }
        LeadingEdge(*GlyphAt(at), x0, y0, x1, y1, false);
        return;
    }
    LeadingEdge(*GlyphAt(at - 1), x0, y0, x1, y1, true);
}

CQN_VeskObjectGlyph* CQN_VeskObjectGroupText::GlyphAtPoint(double x, double y) const
{
    for (CQN_VeskObjectGlyph* g : AllGlyphs())
        if (g->HiliteBox().Contains(x, y))
            return g;
    return nullptr;
}

CQN_VeskObjectGlyph* CQN_VeskObjectGroupText::PlaceCursorAtPoint(double x, double y)
{
    selection_visible = true;
    for (int i = 0; i < GlyphCount(); ++i) {
        CQN_VeskObjectGlyph* g = GlyphAt(i);
        const int side = g->HitSide(x / 96.0, y / 96.0);
        if (side == 0)
            continue;
        cursor = selection_end = side < 0 ? i : i + 1;
        return g;
    }
    return nullptr;
}

CQN_VeskObjectGlyph* CQN_VeskObjectGroupText::PlaceSelectionEndAtPoint(double x, double y)
{
    for (int i = 0; i < GlyphCount(); ++i) {
        CQN_VeskObjectGlyph* g = GlyphAt(i);
        const int side = g->HitSide(x / 96.0, y / 96.0);
        if (side == 0)
            continue;
        selection_end = side > 0 ? i + 1 : i;
        return g;
    }
    return nullptr;
}

namespace {

/// How far a point lies from a glyph's highlight box, in the box's own
/// frame: for a straight line first across the line (0 while the point is
/// level with the box), then along it; for glyphs on an arc or a path, whose
/// lines bend, the plain distance. Internal units.
struct BoxDistance
{
    double across = 0;
    double along = 0;
    [[nodiscard]] bool operator<(const BoxDistance& other) const
    {
        return across != other.across ? across < other.across : along < other.along;
    }
};

/// How far the value lies outside 0..length.
double Outside(double value, double length)
{
    return value < 0 ? -value : std::max(0.0, value - length);
}

BoxDistance DistanceToBox(const CQN_VeskObjectGlyph& glyph, double x, double y)
{
    const CQN_VeskObjectHiliteBox& box = glyph.HiliteBox();
    const CQN_Point origin = box.BottomLeft();
    const CQN_Point along(box.BottomRight().x - origin.x, box.BottomRight().y - origin.y);
    const CQN_Point up(box.TopLeft().x - origin.x, box.TopLeft().y - origin.y);
    const double alongLength = std::hypot(along.x, along.y), upLength = std::hypot(up.x, up.y);
    const double dx = x - origin.x, dy = y - origin.y;
    const double s = alongLength > 0 ? (dx * along.x + dy * along.y) / alongLength : 0;
    const double t = upLength > 0 ? (dx * up.x + dy * up.y) / upLength : 0;
    BoxDistance distance{Outside(t, upLength), Outside(s, alongLength)};
    if (glyph.glyph_type == GlyphType::Vertical) // a column: its line runs down the page
        std::swap(distance.across, distance.along);
    else if (glyph.glyph_type != GlyphType::Horizontal)
        distance = {std::hypot(distance.across, distance.along), 0};
    return distance;
}

} // namespace

CQN_VeskObjectGlyph* CQN_VeskObjectGroupText::ExtendSelectionTo(double x, double y)
{
    if (CQN_VeskObjectGlyph* hit = PlaceSelectionEndAtPoint(x, y))
        return hit;
    // Beside the glyphs (past a line's end, above or below the text) the end
    // goes to the nearer side of the nearest glyph of the nearest line, so
    // that a drag leaving the text selects up to where it left, however fast
    // it went. A newline is passed over: past a line's end the end stays on
    // that line.
    int nearest = -1;
    BoxDistance best;
    for (int i = 0; i < GlyphCount(); ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        if (g->IsNewline() || g->SideOf(x / 96.0, y / 96.0) == 0)
            continue;
        const BoxDistance distance = DistanceToBox(*g, x, y);
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    if (nearest < 0)
        return nullptr;
    CQN_VeskObjectGlyph* g = GlyphAt(nearest);
    selection_end = g->SideOf(x / 96.0, y / 96.0) > 0 ? nearest + 1 : nearest;
    return g;
}

// --- inserting ---------------------------------------------------------------------

bool CQN_VeskObjectGroupText::InsertGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph)
{
    if (!glyph)
        return false;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> one;
    one.push_back(std::move(glyph));
    return InsertGlyphs(std::move(one));
}

bool CQN_VeskObjectGroupText::InsertGlyphs(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs)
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
    double advance = 0;
    int at = s;
    for (std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs) {
        advance += glyph->advance_width;
        PutGlyph(std::move(glyph), at++);
    }
    cursor = selection_end = at;
    for (int i = at; i < GlyphCount(); ++i)
        MoveGlyph(GlyphAt(i), advance - removed, 0);
    // The glyphs before the insertion neither moved nor changed: they show
    // the text's transform already. Re-deriving only the rest keeps a text
    // that is read glyph by glyph linear.
    for (int i = s; i < GlyphCount(); ++i)
        GlyphAt(i)->ApplyMatrix(transform, TransformNoParentBounds);
    if (TextCaretPoint* caret = CurrentTextCaretPoint())
        caret->x += advance;
    if (e == s && at == GlyphCount() && bounds_hold == 0) {
        // Appended: the text's rectangles only widen by the new glyphs.
        for (int i = s; i < at; ++i) {
            CQN_VeskObjectGlyph* placed = GlyphAt(i);
            if (placed->visual_bounds.IsZero())
                continue;
            const CQN_VeskBounds b = placed->GetBounds();
            if (visual_bounds.IsZero()) {
                visual_bounds = placed->visual_bounds;
                bounds = b;
            } else {
                visual_bounds.Unite(placed->visual_bounds);
                bounds.Include(b.x0, b.y0);
                bounds.Include(b.x1, b.y1);
            }
        }
        UpdateParentBounds();
    } else {
        GlyphAt(at - 1)->UpdateParentBounds();
    }
    return true;
}

double CQN_VeskObjectGroupText::TakeAppearance(CQN_VeskObjectGlyph& glyph)
{
    glyph.ApplyLayerColor(layer_color);
    glyph.parent = this; // its shadow outline is made under the text
    glyph.SetStyle(style, true);
    // The stones and the lattice are laid once the glyph has its place.
    if (const RhinestoneSettings* stones = GetRhinestoneSettings())
        (void)glyph.SetRhinestoneSettings(stones, false);
    if (const CQN_VeskLatticeSettings* lattice = GetLatticeSettings())
        (void)glyph.SetLatticeSettings(lattice, false);
    glyph.cutdraw_type = cutdraw_type;
    glyph.weld = weld;
    glyph.stroke_dash = stroke_dash;
    return glyph.ascent;
}

void CQN_VeskObjectGroupText::BuildTakenDecorations(CQN_VeskObjectGlyph& glyph)
{
    if (glyph.GetRhinestoneSettings() != nullptr)
        glyph.BuildRhinestones(0);
    glyph.BuildLattice();
}

CQN_VeskObjectGroupText::DecorationPlaces CQN_VeskObjectGroupText::NoteDecorationPlaces(int skipFirst,
                                                                                        int skipEnd)
{
    DecorationPlaces places;
    if (GetRhinestoneSettings() == nullptr && GetLatticeSettings() == nullptr)
        return places;
    for (int i = 0; i < GlyphCount(); ++i) {
        CQN_VeskObjectGlyph* g = GlyphAt(i);
        if ((i < skipFirst || i >= skipEnd) &&
            (g->side.Get().lattice_shape || g->side.Get().rhinestone_shape))
            places.push_back({g, g->GetLeft(), g->GetTop()});
    }
    return places;
}

void CQN_VeskObjectGroupText::MoveDecorationsWithGlyphs(const DecorationPlaces& places)
{
    for (const DecorationPlace& place : places) {
        CQN_VeskObjectGlyph* g = place.glyph;
        // The stones follow their glyph from where they were laid.
        if (g->side.Get().rhinestone_shape)
            g->BuildRhinestones(1);
        const double dx = g->GetLeft() - place.left, dy = g->GetTop() - place.top;
        if (g->side.Get().lattice_shape && (dx != 0 || dy != 0)) {
            g->side.Get().lattice_shape->Translate(dx, dy, TransformStore | TransformNoParentBounds);
            g->side.Get().lattice_shape->UpdateAfterTransform();
        }
    }
}

int CQN_VeskObjectGroupText::RemoveSelection(TextUndoSink* undo, double* removedAdvance)
{
    int s = 0;
    int e = 0;
    GetSelectionRange(s, e);
    if (s >= e)
        return s;
    const int firstLine = GlyphAt(s)->line;
    const double x0 = GlyphAt(s)->PlacementX() / 96.0;
    int newlines = 0;
    double removed = 0;
    for (int i = s; i < e; ++i) {
        const CQN_VeskObjectGlyph* g = GlyphAt(i);
        newlines += g->IsNewline() ? 1 : 0;
        removed += g->advance_width;
    }
    if (removedAdvance != nullptr)
        *removedAdvance = removed;
    // The lines below the first that join it: with a selection that ends on
    // a newline, the line after that newline too.
    const double height = GetLinesHeight(firstLine + 1, firstLine + newlines, 0);
    const double baseline = newlines > 0 ? LineBaselineAt(*this, s) : 0;
    std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> taken = TakeGlyphs(s, e);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        if (undo != nullptr)
            undo->AddDeletedGlyph(std::move(taken[k]), id, e - 1 - int(k));
    }
    if (newlines == 0) {
        for (int i = s; i < GlyphCount() && GlyphAt(i)->line == firstLine; ++i)
            MoveGlyph(GlyphAt(i), -removed, 0);
    } else if (s < GlyphCount()) {
        const double x1 = GlyphAt(s)->PlacementX() / 96.0;
        // The joining line stands on the first line's baseline; the lines
        // below move up by the lines taken out until the line spacing
        // places them.
        for (int i = s; i < GlyphCount(); ++i) {
            CQN_VeskObjectGlyph* g = GlyphAt(i);
            if (g->line == firstLine + newlines)
                MoveGlyph(g, x0 - x1, baseline - BaselineOf(*g));
            else
                MoveGlyph(g, 0, -height);
            g->line -= newlines;
        }
    }
    cursor = selection_end = s;
    return s;
}

void CQN_VeskObjectGroupText::TypingPosition(int s, int& line, double& x) const
{
    line = 1;
    if (s > 0)
        line = GlyphAt(s - 1)->line + (GlyphAt(s - 1)->IsNewline() ? 1 : 0);
    x = 0;
    for (int i = s - 1; i >= 0 && GlyphAt(i)->line == line && !GlyphAt(i)->IsNewline(); --i)
        x += GlyphAt(i)->advance_width;
}

bool CQN_VeskObjectGroupText::TypeGlyph(std::unique_ptr<CQN_VeskObjectGlyph> glyph, TextUndoSink* undo)
{
    if (!glyph)
        return false;
    const double ascentBefore = TakeAppearance(*glyph);
    const bool newline = glyph->IsNewline();

    const int s = RemoveSelection(undo, nullptr);
    const DecorationPlaces places = NoteDecorationPlaces();
    int line = 1;
    double x = 0;
    TypingPosition(s, line, x);

    cursor = selection_end = s + 1;
    CQN_VeskObjectGlyph* placed = glyph.get();
    MoveGlyph(placed, x, -ascentBefore);
    placed->line = line;
    PutGlyph(std::move(glyph), s);
    MarkModified();

    if (newline) {
        double tallest = 0;
        for (int i = s + 1; i < GlyphCount() && GlyphAt(i)->line == line; ++i)
            tallest = std::max(tallest, GlyphAt(i)->LineHeight());
        for (int i = s + 1; i < GlyphCount(); ++i) {
            CQN_VeskObjectGlyph* g = GlyphAt(i);
            MoveGlyph(g, g->line == line ? -x : 0, tallest);
            ++g->line;
        }
    } else {
        for (int i = s + 1; i < GlyphCount() && GlyphAt(i)->line == line; ++i)
            MoveGlyph(GlyphAt(i), placed->advance_width, 0);
    }
    LayOutTyped();
    BuildTakenDecorations(*placed);
    MoveDecorationsWithGlyphs(places);

    if (GlyphCount() == 1) {
        const TextCaretPoint* caret = CurrentTextCaretPoint();
        caret_x0 = caret_x1 = caret != nullptr ? 96.0 * caret->x : 0;
    }
    if (newline) {
        const double top = placed->HiliteBox().TopLeft().y;
        const double h = placed->LineHeight() * 96.0;
        caret_y0 = top + h;
        caret_y1 = top + 2 * h;
    }
    placed->UpdateParentBounds();
    return true;
}

bool CQN_VeskObjectGroupText::TypeText(std::vector<std::unique_ptr<CQN_VeskObjectGlyph>> glyphs,
                                       unsigned flags, TextUndoSink* undo)
{
    std::erase(glyphs, nullptr);
    if (glyphs.empty())
        return false;
    const int s = RemoveSelection(undo, nullptr);
    const DecorationPlaces places = NoteDecorationPlaces();
    const bool wasEmpty = GlyphCount() == 0;
    int line = 1;
    double x = 0;
    TypingPosition(s, line, x);
    const int startLine = line;
    const double startX = x;

    // Each glyph stands where typing it after the ones before would put it;
    // the glyphs after the cursor move once for the whole run.
    double tallestAfter = 0;
    for (int i = s; i < GlyphCount() && GlyphAt(i)->line == startLine; ++i)
        tallestAfter = std::max(tallestAfter, GlyphAt(i)->LineHeight());
    int newlines = 0;
    CQN_VeskObjectGlyph* lastNewline = nullptr;
    const bool putBack = (flags & TextTypeFlags::PutBack) != 0;
    // A glyph's moves change its matrices; its outline is placed once after
    // them, or by the layout.
    const bool placeMoved = !LaysOutByMatrices();
    for (const std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs) {
        double ascentBefore = glyph->ascent;
        bool moved = false;
        if (putBack) {
            // Back to the placement it was built with, then placed as typed.
            glyph->parent = this;
            moved = MovePlacement(glyph.get(), (glyph->transform_glypho.m[2][0] - glyph->PlacementX()) / 96.0,
                                  (glyph->transform_glypho.m[2][1] - glyph->PlacementY()) / 96.0);
        } else {
            ascentBefore = TakeAppearance(*glyph);
        }
        moved = MovePlacement(glyph.get(), x, -ascentBefore) || moved;
        if (moved && placeMoved)
            glyph->PlaceOutline();
        glyph->line = line;
        if ((flags & TextTypeFlags::RequestedSizes) != 0 && glyph->requested_size != 1.0)
            glyph->SetFontSize(glyph->requested_size, false);
        if (glyph->IsNewline()) {
            ++line;
            ++newlines;
            x = 0;
            lastNewline = glyph.get();
        } else {
            x += glyph->advance_width;
        }
    }
    for (int i = s; i < GlyphCount(); ++i) {
        CQN_VeskObjectGlyph* g = GlyphAt(i);
        const bool onStartLine = g->line == startLine;
        if (MovePlacement(g, onStartLine ? x - startX : 0, newlines * tallestAfter) && placeMoved)
            g->PlaceOutline();
        g->line += newlines;
    }
    const int count = int(glyphs.size());
    CQN_VeskObjectGlyph* placed = glyphs.back().get();
    std::vector<CQN_VeskObjectGlyph*> typed;
    if (GetRhinestoneSettings() != nullptr || GetLatticeSettings() != nullptr)
        for (const std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs)
            typed.push_back(glyph.get());
    for (std::unique_ptr<CQN_VeskObjectGlyph>& glyph : glyphs)
        glyph->parent = this;
    children.insert(children.begin() + s, std::make_move_iterator(glyphs.begin()),
                    std::make_move_iterator(glyphs.end()));
    cursor = selection_end = s + count;
    MarkModified();

    // Decorations and the caret under a new line read the placed outlines.
    if ((flags & TextTypeFlags::PlacedByCaller) != 0 && text_kind == TextKind::Plain && typed.empty() &&
        lastNewline == nullptr) {
        // The layout of LayOutTyped, the glyphs' outlines left to the caller's matrix.
        Justify();
        ApplyLineSpacing(1);
    } else {
        LayOutTyped();
    }
    for (CQN_VeskObjectGlyph* glyph : typed)
        BuildTakenDecorations(*glyph);
    MoveDecorationsWithGlyphs(places);

    if (wasEmpty) {
        const TextCaretPoint* caret = CurrentTextCaretPoint();
        caret_x0 = caret_x1 = caret != nullptr ? 96.0 * caret->x : 0;
    }
    if (lastNewline != nullptr) {
        const double top = lastNewline->HiliteBox().TopLeft().y;
        const double h = lastNewline->LineHeight() * 96.0;
        caret_y0 = top + h;
        caret_y1 = top + 2 * h;
    }
    placed->UpdateParentBounds();
    return true;
}

// --- deleting ----------------------------------------------------------------------

void CQN_VeskObjectGroupText::DeleteOneGlyph(int index, TextUndoSink* undo)
{
    CQN_VeskObjectGlyph* g = GlyphAt(index);
    const int line = g->line;
    const double advance = g->advance_width;
    const bool newline = g->IsNewline();
    const double x = g->PlacementX() / 96.0;
    const double height = g->LineHeight();
    const double baseline = newline ? LineBaselineAt(*this, index) : 0;
    std::unique_ptr<CQN_VeskObjectGlyph> taken = TakeGlyph(index);
    if (undo != nullptr)
        undo->AddDeletedGlyph(std::move(taken), id, index);
    if (!newline) {
        for (int i = index; i < GlyphCount() && GlyphAt(i)->line == line; ++i)
            MoveGlyph(GlyphAt(i), -advance, 0);
        return;
    }
    // The next line joins the end of this one, on its baseline; the lines
    // below move up by this line's height until the line spacing places them.
    for (int i = index; i < GlyphCount(); ++i) {
        CQN_VeskObjectGlyph* later = GlyphAt(i);
        if (later->line == line + 1)
            MoveGlyph(later, x, baseline - BaselineOf(*later));
        else
            MoveGlyph(later, 0, -height);
        --later->line;
    }
}

int CQN_VeskObjectGroupText::DeleteText(unsigned flags, TextUndoSink* undo)
{
    const int n = GlyphCount();
    if (n == 0)
        return 0;
    // The caret cache keeps the start of the text once everything is gone.
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        LeadingEdge(*GlyphAt(0), x0, y0, x1, y1, false);
        caret_x0 = x0;
        caret_y0 = y0;
        caret_x1 = x1;
        caret_y1 = y1;
    }
    ClampCursor();
    int s = 0;
    int e = 0;
    GetSelectionRange(s, e);
    int firstLineAffected = s < n ? GlyphAt(s)->line : 0;
    TextCaretPoint* caret = CurrentTextCaretPoint();
    // The glyphs that stay, by where they stood: the deleted ones are gone
    // by the time the stones follow.
    const bool backspace = (flags & TextDeleteFlags::Backspace) != 0;
    const DecorationPlaces places = s < e       ? NoteDecorationPlaces(s, e)
                                    : backspace ? NoteDecorationPlaces(s - 1, s)
                                                : NoteDecorationPlaces(s, s + 1);
    int deleted = 0;
    if (s < e) {
        double removed = 0;
        RemoveSelection(undo, &removed);
        if (caret != nullptr)
            caret->x -= removed;
        deleted = e - s;
    } else if (!backspace) {
        if (s >= n)
            return 0;
        DeleteOneGlyph(s, undo);
        deleted = 1;
    } else {
        if (s == 0)
            return 0;
        const double advance = GlyphAt(s - 1)->advance_width;
        // A line joined to the one above is laid out with it, as when the
        // newline is deleted forward.
        if (GlyphAt(s - 1)->IsNewline())
            firstLineAffected = GlyphAt(s - 1)->line;
        DeleteOneGlyph(s - 1, undo);
        if (caret != nullptr)
            caret->x -= advance;
        cursor = std::max(cursor - 1, 0);
        selection_end = std::max(selection_end - 1, 0);
        deleted = 1;
    }
    ApplyLineSpacing(firstLineAffected);
    Justify();
    ReapplyTransform();
    MoveDecorationsWithGlyphs(places);
    MarkModified();
    return deleted;
}

// --- reading ----------------------------------------------------------------------

void CQN_VeskObjectGroupText::GetSelectedText(CQN_WideString& out) const
{
    const int n = GlyphCount();
    int lo = std::min(cursor, selection_end);
    int hi = std::max(cursor, selection_end);
    if (lo < 0)
        lo = 0;
    if (hi == 0 || hi > n)
        hi = n;
    std::u16string text;
    for (int i = lo; i < hi; ++i)
        text.push_back(GlyphAt(i)->glyph_id);
    out = CQN_WideString(text);
}

void CQN_VeskObjectGroupText::GetLeadingText(CQN_WideString& out, int count, bool underscore) const
{
    const int n = GlyphCount();
    if (count <= 0 || count > n)
        count = n;
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        char16_t c = GlyphAt(i)->glyph_id;
        if (underscore && (c < 33 || c > 125))
            c = u'_';
        text.push_back(c);
    }
    out = CQN_WideString(text);
}

void CQN_VeskObjectGroupText::GetGlyphAttributes(GlyphAttributes& record)
{
    int first = 0;
    int end = 0;
    GetSelectionRange(first, end);
    if (first == end) {
        if (CQN_VeskObjectGlyph* g = GlyphAt(first > 0 ? first - 1 : 0))
            record.AddGlyph(g);
    } else {
        for (CQN_VeskObjectGlyph* g : Glyphs(first, end))
            record.AddGlyph(g);
    }
    record.CollectFromGlyphs();
}
