/*
 * Lays a text's glyphs one after another along a separate guide path, each turned to the guide's
 * direction there. Changes of offset, justification or line spacing all end in one layout, which
 * places the glyphs anew from the guide's shape and start offset. Glyphs still in the pending list
 * take no part until they are attached.
 */
#include "model/text/ObjectGroupTextPath.h"

#include "model/object/ObjectPath.h"

#include <cmath>
#include <numbers>

CQN_VeskObjectGroupTextPath::CQN_VeskObjectGroupTextPath()
{
    text_kind = TextKind::OnPath;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupTextPath::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectGroupTextPath>();
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupTextPath::Clone(unsigned flags, unsigned attributes) const
{
    std::unique_ptr<CQN_VeskObject> copy = CQN_VeskObjectGroupText::Clone(flags, attributes);
    // The base copy cannot know the waiting glyphs, so they are cloned here. The cast needs the
    // base Clone to return this type.
    auto& text = static_cast<CQN_VeskObjectGroupTextPath&>(*copy);
    for (const auto& g : pending_glyphs) {
        std::unique_ptr<CQN_VeskObject> glyph = g->Clone(flags, attributes);
        text.pending_glyphs.emplace_back(static_cast<CQN_VeskObjectGlyph*>(glyph.release()));
    }
    return copy;
}

CQN_VeskObjectPath* CQN_VeskObjectGroupTextPath::GetGuide() const
{
    // Null when no guide is bound or the bound object is not a path; callers must check.
    return dynamic_cast<CQN_VeskObjectPath*>(side.Get().guide_path);
}

bool CQN_VeskObjectGroupTextPath::SetStartOffset(double offset)
{
    // The negated test refuses NaN along with negative offsets.
    if (!(offset >= 0))
        return false;
    CQN_VeskObjectPath* guide = GetGuide();
    // The offset lives on the guide: a text without one cannot take it.
    if (guide == nullptr)
        return false;
    if (guide->start_offset == offset)
        return true;
    guide->start_offset = offset;
    MarkModified();
    LayoutOnPath();
    return true;
}

double CQN_VeskObjectGroupTextPath::GetStartOffset() const
{
    const CQN_VeskObjectPath* guide = GetGuide();
    return guide != nullptr ? guide->start_offset : 0;
}

void CQN_VeskObjectGroupTextPath::AttachPendingGlyphs()
{
    for (auto& glyph : pending_glyphs)
        AppendGlyphRaw(std::move(glyph));
    pending_glyphs.clear();
    LayoutOnPath();
    // Takes in the whole text, not just the glyphs attached now. Reference point and skew are set
    // on glyphs already placed, so a second layout follows.
    for (CQN_VeskObjectGlyph* g : AllGlyphs()) {
        g->MarkModified();
        g->SetGlyphReferencePoint(g->reference_x, g->reference_y);
        g->RotateSkew(g->font_rotate, g->font_skew, TransformStore | TransformMatrixOnly);
    }
    LayoutOnPath();
}

void CQN_VeskObjectGroupTextPath::Justify() { LayoutOnPath(); }
void CQN_VeskObjectGroupTextPath::ApplyLineSpacing(int /*firstLine*/) { LayoutOnPath(); }

void CQN_VeskObjectGroupTextPath::LayoutOnPath()
{
    const CQN_VeskObjectPath* guide = GetGuide();
    if (guide == nullptr || GlyphCount() == 0 || guide->path_list.IsEmpty()) {
        ReapplyTransform();
        return;
    }
    const double length = guide->GetLength();
    double run = guide->start_offset;
    for (CQN_VeskObjectGlyph* g : AllGlyphs()) {
        g->ResetPlacement();
        // A newline takes no length and starts no new line; the next glyph goes on from the same
        // run.
        const double advance = g->IsNewline() ? 0 : g->advance_width * 96.0;
        // With run 48 and an advance of 0.5 inch (48 units) the middle is 72; on a guide 60 long
        // the glyph takes the end point, moved on by 12.
        const double middle = run + advance / 2;
        CQN_Point point;
        CQN_Point tangent(1, 0);
        if (!guide->GetPointAndTangent(std::min(middle, length), point, tangent))
            break;
        // Past the guide's end the text runs on along its last direction.
        if (middle > length) {
            point.x += tangent.x * (middle - length);
            point.y += tangent.y * (middle - length);
        }
        const double phi = std::atan2(tangent.y, tangent.x);
        const double c = std::cos(phi);
        const double s = std::sin(phi);
        const double bx = advance / 2;
        const double by = g->ascent * 96.0;
        // Left to right: the baseline centre goes to the origin, turns there by phi, then moves to
        // the guide point. Turning first would swing the glyph off the guide.
        const CQN_Matrix m = CQN_Matrix(1, 0, 0, 1, -bx, -by) * CQN_Matrix(c, s, -s, c, 0, 0) *
                             CQN_Matrix(1, 0, 0, 1, point.x, point.y);
        g->ApplyMatrix(m, TransformStore | TransformNoParentBounds);
        g->rotation_angle = phi * 180.0 / std::numbers::pi;
        run += advance;
    }
    ReapplyTransform();
}
