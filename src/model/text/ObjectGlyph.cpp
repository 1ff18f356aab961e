/*
 * Builds one text glyph from a character and a font, then keeps its outline, highlight box and
 * metrics in step as size, width, rotation, tracking and offsets change. Outline nodes hold base
 * coordinates, and PlaceOutlines applies the stage matrices, the glyph's transform and a parent
 * matrix to them. Setters either edit the base coordinates, which requires clearing placedValid_,
 * or change a matrix and place again. InitFromChar must succeed before the metrics mean anything;
 * afterwards they are in ems multiplied by the font size, while base coordinates use 96 units to
 * the em.
 */
#include "model/text/ObjectGlyph.h"

#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/text/ObjectHiliteBox.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Matrices act on row vectors, so in a product the left factor is applied first.
CQN_Matrix Translation(double x, double y) { return CQN_Matrix(1, 0, 0, 1, x, y); }
CQN_Matrix Scaling(double sx, double sy) { return CQN_Matrix(sx, 0, 0, sy, 0, 0); }

// Rotation by a and skew by b (degrees), turned the way the glyph turns:
// rows (cos a', -sin b'), (sin a', cos b') with a' = -a, b' = -b in radians.
CQN_Matrix GlyphRotation(double a, double b, double cx, double cy)
{
    const double ra = -a * kPi / 180.0;
    const double rb = -b * kPi / 180.0;
    const CQN_Matrix r(std::cos(ra), -std::sin(rb), std::sin(ra), std::cos(rb), 0, 0);
    return Translation(-cx, -cy) * r * Translation(cx, cy);
}

// The matrix comparison and product of CQN_Matrix, in line: a text compares
// and multiplies each glyph's matrices on every placement.
bool SameMatrix(const CQN_Matrix& a, const CQN_Matrix& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(a.m[r][c] == b.m[r][c]))
                return false;
    return true;
}

CQN_Matrix Times(const CQN_Matrix& a, const CQN_Matrix& b)
{
    CQN_Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

// Changes base coordinates only. The path count that IsPlacedWith checks stays the same, so the
// caller has to clear placedValid_ or the next placement may be skipped.
void ShiftBase(CQN_VeskPathList& list, double dx, double dy)
{
    for (const auto& entry : list.Paths())
        for (CQN_VeskPathNode& node : entry->Nodes()) {
            node.bx += dx;
            node.by += dy;
        }
}

void ScaleBase(CQN_VeskPathList& list, double sx, double sy)
{
    for (const auto& entry : list.Paths())
        for (CQN_VeskPathNode& node : entry->Nodes()) {
            node.bx *= sx;
            node.by *= sy;
        }
}

// Control points are left out, so a curve's handles cannot widen the box. A list with no anchors
// gives the default box.
CQN_VeskBounds BaseAnchorBounds(const CQN_VeskPathList& list)
{
    bool first = true;
    CQN_VeskBounds box;
    for (const auto& entry : list.Paths())
        for (const CQN_VeskPathNode& node : entry->Nodes()) {
            if (!node.IsAnchor())
                continue;
            if (first)
                box = CQN_VeskBounds::At(node.bx, node.by);
            else
                box.Include(node.bx, node.by);
            first = false;
        }
    return box;
}

}  // namespace

void TakeBoxes(CQN_VeskObject& object)
{
    object.visual_bounds = object.path_list.GetNodeBounds();
    object.bounds = object.path_list.GetBounds();
}

// The sign is kept: 450 becomes 90 and -450 becomes -90. NaN and infinity become 0 so that they
// never reach the sines and cosines.
double ReduceAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    return std::fmod(degrees, 360.0);
}

CQN_VeskObjectGlyph::CQN_VeskObjectGlyph() : CQN_VeskObjectGlyph(std::make_shared<FontRecord>())
{
}

CQN_VeskObjectGlyph::CQN_VeskObjectGlyph(std::shared_ptr<FontRecord> font) : font_(std::move(font))
{
    // Object ids follow the order of making, and a glyph's box has always
    // been numbered just before its glyph: the glyph takes the box's.
    std::swap(id, hiliteBox_.id);
    kind = ObjectKind::Glyph;
    stored_scale = 1;
    rotation_angle = 0;
    transform_stage2.SetIdentity();
    transform_stage3.SetIdentity();
    transform_stage4.SetIdentity();
    hiliteBox_.parent = nullptr;
}

CQN_VeskObjectGlyph::~CQN_VeskObjectGlyph() = default;

// Copy on write: every change to the font goes through here, because clones may share one record.
// The other holders keep the old record, and font_ points to the new one from then on, so pointers
// into the old record no longer describe this glyph.
FontRecord& CQN_VeskObjectGlyph::EditFont()
{
    if (font_.use_count() > 1) {
        auto own = std::make_shared<FontRecord>();
        own->CopyFrom(*font_);
        font_ = std::move(own);
    }
    return *font_;
}

// --- outline under the matrices --------------------------------------------------

bool CQN_VeskObjectGlyph::IsPlacedWith(const CQN_Matrix& parent) const
{
    return placedValid_ && SameMatrix(placedParent_, parent) && SameMatrix(placedTransform_, transform) &&
           SameMatrix(placedStage1_, transform_stage1) && SameMatrix(placedStage2_, transform_stage2) &&
           SameMatrix(placedStage3_, transform_stage3) && SameMatrix(placedStage4_, transform_stage4) &&
           placedPaths_ == path_list.GetCount() + hiliteBox_.path_list.GetCount();
}

void CQN_VeskObjectGlyph::PlaceOutlines(const CQN_Matrix& parent)
{
    // The box takes the matrices before the early return, so they are current even when no outline
    // has to move.
    hiliteBox_.transform = transform;
    hiliteBox_.transform_stage1 = transform_stage1;
    hiliteBox_.transform_stage2 = transform_stage2;
    hiliteBox_.transform_stage3 = transform_stage3;
    hiliteBox_.transform_stage4 = transform_stage4;
    // A text re-applies its transform to every glyph after each edit; a glyph
    // whose outline and matrices did not change keeps its current positions.
    // A shadow outline may have been made since, so a shadowed glyph is
    // always placed again.
    if (IsPlacedWith(parent) && !side.Get().shadow_shape)
        return;
    // Applied from left to right: width and vertical offset, then rotation and skew, then the turn
    // along a path, then the glyph's placement, then the parent. Stage 4 comes last, after the
    // parent. Changing the order would, for example, stretch a rotated glyph along the wrong axis.
    const CQN_Matrix e = Times(
        Times(Times(Times(Times(transform_stage1.Get(), transform_stage2.Get()), transform_stage3.Get()),
                    transform),
              parent),
        transform_stage4.Get());
    path_list.Transform(e);
    TakeBoxes(*this);
    // The shadow outline lies in the glyph's own coordinates: it stands where
    // the glyph does.
    if (side.Get().shadow_shape) {
        side.Get().shadow_shape->path_list.Transform(e);
        TakeBoxes(*side.Get().shadow_shape);
    }
    hiliteBox_.path_list.Transform(e);
    TakeBoxes(hiliteBox_);
    placedParent_ = parent;
    placedTransform_ = transform;
    placedStage1_ = transform_stage1;
    placedStage2_ = transform_stage2;
    placedStage3_ = transform_stage3;
    placedStage4_ = transform_stage4;
    placedPaths_ = path_list.GetCount() + hiliteBox_.path_list.GetCount();
    placedValid_ = true;
}

void CQN_VeskObjectGlyph::TransformOutlines()
{
    PlaceOutlines(CQN_Matrix());
}

// With TransformStore the matrix becomes part of the glyph's transform and the parent is identity.
// Without it the matrix serves as the parent for this one placement, and the next
// TransformOutlines puts the outline back without it.
void CQN_VeskObjectGlyph::ApplyMatrix(const CQN_Matrix& matrix, unsigned flags)
{
    const bool identity = matrix.IsIdentity();
    if (!identity)
        MarkModified();
    if ((flags & TransformStore) != 0) {
        if (!identity)
            transform = transform * matrix;
        PlaceOutlines(CQN_Matrix());
    } else {
        PlaceOutlines(matrix);
    }
    if ((flags & TransformNoParentBounds) == 0)
        UpdateParentBounds();
    // The gradient is moved with the same matrix and flags, so the fill stays in place relative to
    // the outline.
    if (side.Get().gradient_fill)
        side.Get().gradient_fill->ApplyMatrix(matrix, flags);
}

// The storing half of ApplyMatrix without moving the outline: the caller has to place the glyph
// afterwards. That lets several changes be gathered before the nodes are transformed once.
void CQN_VeskObjectGlyph::StorePlacement(const CQN_Matrix& matrix)
{
    if (!matrix.IsIdentity()) {
        MarkModified();
        transform = transform * matrix;
    }
    if (side.Get().gradient_fill)
        side.Get().gradient_fill->ApplyMatrix(matrix, TransformStore | TransformNoParentBounds);
}

// Changes the transform alone; neither the outline nor the gradient follows here.
void CQN_VeskObjectGlyph::ConcatMatrix(const CQN_Matrix& matrix, unsigned /*flags*/)
{
    if (!matrix.IsIdentity())
        MarkModified();
    transform = transform * matrix;
}

// The distance is in base units, before any matrix, so on the page it grows with the font size and
// turns with the rotation. The shadow outline is shifted too, to stay under the glyph.
void CQN_VeskObjectGlyph::MoveOutlines(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    placedValid_ = false;
    ShiftBase(path_list, dx, dy);
    ShiftBase(hiliteBox_.path_list, dx, dy);
    if (side.Get().shadow_shape)
        ShiftBase(side.Get().shadow_shape->path_list, dx, dy);
    TransformOutlines();
}

void CQN_VeskObjectGlyph::ScaleOutlines(double sx, double sy)
{
    placedValid_ = false;
    ScaleBase(path_list, sx, sy);
    ScaleBase(hiliteBox_.path_list, sx, sy);
    TransformOutlines();
}

void CQN_VeskObjectGlyph::SetGlyphReferencePoint(double x, double y)
{
    SetReferencePoint(x, y);
    hiliteBox_.SetReferencePoint(x, y);
}

void CQN_VeskObjectGlyph::CollectFonts(FontSet& set) const
{
    set.AddDocumentFont(font_.get());
}

// Gives the factor that brings an em to 96 base units: an em of 48 gives 2, an em of 96 gives 1,
// and FinishBuild then skips the scaling.
double CQN_VeskObjectGlyph::ResetScale()
{
    stored_scale = 96.0 / em;
    return stored_scale;
}

// A single-line font has open strokes with no inside to fill, so the requested type is replaced by
// None.
void CQN_VeskObjectGlyph::SetFillType(FillType type)
{
    CQN_VeskObject::SetFillType(single_line ? FillType::None : type);
}

void CQN_VeskObjectGlyph::SaveMatrix()
{
    // BuildRhinestones measures later movement from this position.
    saved_left = GetLeft();
    saved_top = GetTop();
    CQN_VeskObject::SaveMatrix();
}

bool CQN_VeskObjectGlyph::SetRhinestoneSettings(const RhinestoneSettings* settings, bool build)
{
    const bool built = CQN_VeskObject::SetRhinestoneSettings(settings, build);
    saved_left = GetLeft();
    saved_top = GetTop();
    return built;
}

void CQN_VeskObjectGlyph::BuildRhinestones(int flags)
{
    // A glyph without stones of its own takes its parent's settings and builds from them at once.
    // With no parent, or none set there, nothing happens.
    if (!side.Get().rhinestone_settings && !side.Get().rhinestone_shape) {
        const RhinestoneSettings* inherited = parent ? parent->GetRhinestoneSettings() : nullptr;
        if (inherited)
            (void)SetRhinestoneSettings(inherited, true);
        return;
    }
    const double left = GetLeft(), top = GetTop();
    // Bit 1 moves existing stones instead of laying them again. The shift is the distance since
    // the saved position: a left edge going from 2 to 5 moves them by 3. The saved position is
    // then renewed, or the same shift would be added again next time.
    if (side.Get().rhinestone_shape && (flags & 1)) {
        side.Get().rhinestone_shape->Translate(left - saved_left, top - saved_top,
                                               TransformStore | TransformNoParentBounds);
        side.Get().rhinestone_shape->UpdateAfterTransform();
    } else {
        CQN_VeskObject::BuildRhinestones(flags);
    }
    saved_left = left;
    saved_top = top;
}

// --- building ---------------------------------------------------------------------

bool CQN_VeskObjectGlyph::InitFromChar(const GlyphBuildParams& params)
{
    single_line = params.font != nullptr && params.font->IsSingleLine();
    placedValid_ = false;
    ClearGeometry();
    hiliteBox_.path_list.Clear();
    checksum_ = {};
    glyph_type = params.glyphType;
    if (params.font == nullptr)
        return false;
    FontRecord& font = EditFont();
    // The font is taken at the size of one em, not at params.size, so the outline and metrics
    // start at unit size.
    font.CopyFromWithSize(*params.font, std::int32_t(em));
    bool freeType = false;
    if (font.IsFileFont()) {
        if (font.GetFreeTypeFace(params.packageReader) != nullptr) {
            if (font.GetPackageId() != 0)
                z.push_back(std::uint32_t(font.GetPackageId()));
            freeType = true;
        }
    }
    // A file font whose face cannot be opened falls through to the installed-font builder.
    const bool built = freeType ? BuildOutlineFreeType(params.character, params.packageReader)
                                : BuildOutlineGdi(params.character);
    if (!built)
        return false;
    // Must be set before FinishBuild, which makes the glyph's name from it.
    glyph_id = params.character;
    FinishBuild(freeType, -1);
    // Added after FinishBuild because the advance is in ems only from then on. With gdi_scale
    // 0.09375 and an em of 96, an extra advance of 1024 adds 1 em.
    advance_width += gdi_scale * params.extraAdvance / em;

    transform_glypho = transform;
    // The setters below work by ratio or difference from the current value, so the attributes have
    // to start neutral to match the fresh outline.
    font_size = font_tracking = font_width = 1;
    font_voffset = font_rotate = font_skew = 0;
    rotate_type = params.rotateType;
    if (params.fixSizeMode != fixsm) {
        // ApplyFixSize, called by SetFontSize, refits an unchanged size only when the two modes
        // differ. Keeping the old mode here makes it run; setting both equal afterwards marks the
        // change as done.
        previous_fixsm = fixsm;
        fixsm = params.fixSizeMode;
        SetFontSize(1, true, 3);
        previous_fixsm = fixsm;
    }
    SetVOffset(params.verticalOffset);
    SetTracking(params.tracking);
    SetFontWidth(params.width, true);
    SetRotate(params.rotate);
    // Skew comes after rotation because SetRotate may overwrite it. With rotate 30 and skew 10,
    // SetRotate can set both to 30 and SetSkew then restores 10.
    SetSkew(params.skew);
    // The size is only recorded here; the glyph itself stays at size 1 until SetFontSize is
    // called.
    requested_size = params.size;
    return true;
}

// Turns a raw outline into a glyph at unit size: aligns the baseline, measures, scales to 96 units
// per em and converts the metrics to ems. A negative boxHeight makes the highlight box as high as
// ascent plus descent.
void CQN_VeskObjectGlyph::FinishBuild(bool freeType, double boxHeight)
{
    FontLineMetrics metrics;
    EditFont().GetLineMetrics(nullptr, metrics);
    ascent = metrics.ascent;
    descent = std::fabs(metrics.descent);
    leading = metrics.leading;
    name2 = font_->GetFaceName();
    name = CQN_WideString(std::u16string(1, glyph_id));

    // Measure the new outline in the glyph's own frame; the placement and the
    // stage matrices come back afterwards.
    const CQN_Matrix placement = transform;
    const CQN_Matrix s1 = transform_stage1;
    const CQN_Matrix s2 = transform_stage2;
    const CQN_Matrix s3 = transform_stage3;
    const CQN_Matrix s4 = transform_stage4;
    transform.SetIdentity();
    transform_stage1.SetIdentity();
    transform_stage2.SetIdentity();
    transform_stage3.SetIdentity();
    transform_stage4.SetIdentity();
    // The outline's baseline: a font file's lies at the em, an installed
    // font's at 0; both move to the ascent below the top of the line box,
    // where the text lays out its baselines and a size change holds them. A
    // font file's ascent and descent are measured against a face height that
    // holds its line gap, so together they are less than the em: the em less
    // the descent would leave its outline below that line.
    ShiftBase(path_list, 0, freeType ? ascent - em : ascent);
    placedValid_ = false;
    TransformOutlines();
    // A blank such as a space has no nodes to measure, so its advance and ascent stand in.
    // Rotation then still has a sensible centre.
    if (path_list.IsEmpty()) {
        em_xmin = 0;
        em_xmax = advance_width;
        em_ymin = 0;
        em_ymax = ascent;
    } else {
        const CQN_VeskBounds& b = path_list.GetBounds();
        em_xmin = b.x0;
        em_xmax = b.x1;
        em_ymin = b.y0;
        em_ymax = b.y1;
    }
    stored_scale_x = advance_width / em;
    hiliteBox_.SetRect(advance_width, boxHeight < 0 ? ascent + descent : boxHeight);
    // Cleared again because SetRect has changed the box since the last placement, and unchanged
    // matrices alone would not reveal it.
    placedValid_ = false;
    ResetScale();
    if (stored_scale != 1.0)
        ScaleOutlines(stored_scale, stored_scale);
    TransformOutlines();
    // Taken while all matrices are identity, so these are the unplaced sizes ApplyFixSize later
    // divides by.
    build_left = bounds.x0;
    build_top = bounds.y0;
    build_right = bounds.x1;
    build_bottom = bounds.y1;
    if (path_list.IsEmpty()) {
        build_left = hiliteBox_.bounds.x0;
        build_right = hiliteBox_.bounds.x1;
    }
    transform = placement;
    transform_stage1 = s1;
    transform_stage2 = s2;
    transform_stage3 = s3;
    transform_stage4 = s4;

    // From here the metrics are fractions of the em: an ascent of 86.4 with an em of 96 becomes
    // 0.9. This must follow every use of them as lengths above.
    left_bearing /= em;
    ascent /= em;
    descent /= em;
    leading /= em;
    right_bearing /= em;
    advance_width /= em;
    if (glyph_type == GlyphType::Vertical)
        advance_width = 1;
    TransformOutlines();
}

// Swaps the font while keeping character, size and placement. As in InitFromChar, the old outline
// is gone by the time a build can fail.
bool CQN_VeskObjectGlyph::SetFont(const FontRecord* font, FontPackageReader* reader)
{
    if (font == nullptr)
        return false;
    if (font_->CompareFont(*font) != 0 || font_->IsBold() != font->IsBold() ||
        font_->IsItalic() != font->IsItalic())
        MarkModified();
    single_line = font->IsSingleLine();
    if (single_line)
        CQN_VeskObject::SetFillType(FillType::None);
    // Saved before FinishBuild overwrites it, for the baseline correction below.
    const double oldAscent = ascent;
    placedValid_ = false;
    ClearGeometry();
    hiliteBox_.path_list.Clear();
    checksum_ = {};
    FontRecord& own = EditFont();
    own.CopyFromWithSize(*font, std::int32_t(em));
    bool freeType = false;
    if (own.IsFileFont() && own.GetFreeTypeFace(reader) != nullptr)
        freeType = true;
    const bool built = freeType ? BuildOutlineFreeType(glyph_id, reader) : BuildOutlineGdi(glyph_id);
    if (!built)
        return false;
    // The outline is rebuilt in the glyph's own frame; the size and the
    // placement stay in the matrices.
    FinishBuild(freeType, em);
    // FinishBuild leaves the metrics at unit size, so they are brought back to the current one.
    // Tracking is multiplied in further down for the same reason.
    const double s = font_size;
    ascent *= s;
    descent *= s;
    leading *= s;
    left_bearing *= s;
    right_bearing *= s;
    advance_width *= s;
    // Keep the baseline where it was.
    Translate(0, oldAscent - ascent, TransformMatrixOnly | TransformStore);
    if (glyph_type == GlyphType::Vertical)
        advance_width = font_size;
    advance_width *= font_tracking;
    // The rebuilt outline holds none of the earlier shifts or fitting. If the old values stayed,
    // the next SetJustifyOffset or ApplyFixSize would take out something that is not there.
    justx = justy = extrax = extray = 0;
    fixsx = fixsy = 1;
    fixtx = fixty = 0;
    TransformOutlines();
    return true;
}

// --- attributes -------------------------------------------------------------------

bool CQN_VeskObjectGlyph::SetFontSize(double size, bool force, unsigned flags)
{
    if (!force && size == font_size)
        return true;
    MarkModified();
    const double current = (flags & GlyphSizeFlags::FromUnitSize) != 0 ? 1.0 : font_size;
    if (current == 0 || size == 0)
        return true;
    const double r = size / current;
    // Runs before the metrics are scaled, because it may change the advance, which then has to
    // grow by the ratio too.
    ApplyFixSize(size != current);
    font_size = size;
    descent *= r;
    leading *= r;
    const double oldAscent = ascent;
    ascent *= r;
    advance_width *= r;
    const CQN_Matrix s = Scaling(r, r);
    // Scaling pushes the baseline down by the growth of the ascent, and this shift takes it back.
    // An ascent growing from 9 to 13.5 moves the glyph up by 96 * 4.5 = 432 units.
    const CQN_Matrix d = Translation(0, -96.0 * (ascent - oldAscent));
    transform = s * transform * d;
    transform_glypho = s * transform_glypho;
    TransformOutlines();
    return true;
}

// Fits the built outline to one em according to fixsm. The previous fit is undone first, so fits
// never pile up.
void CQN_VeskObjectGlyph::ApplyFixSize(bool force)
{
    MarkModified();
    // A blank or flat outline cannot be fitted, and a zero height would be a division by zero
    // below.
    if (build_right - build_left == 0 || build_bottom - build_top == 0)
        return;
    placedValid_ = false;
    if (fixsx != 1 || fixsy != 1) {
        // Undone in reverse: the fit scaled and then shifted, so the shift comes off before the
        // scale.
        ShiftBase(path_list, -fixtx, -fixty);
        ShiftBase(hiliteBox_.path_list, -fixtx, -fixty);
        ScaleBase(path_list, 1 / fixsx, 1 / fixsy);
        ScaleBase(hiliteBox_.path_list, 1 / fixsx, 1 / fixsy);
        if (glyph_type != GlyphType::Vertical)
            advance_width /= fixsx;
    }
    fixsx = fixsy = 1;
    fixtx = fixty = 0;
    if (!force && fixsm == previous_fixsm) {
        TransformOutlines();
        return;
    }
    // A built height of 48 with an em of 96 is 0.5, so q is 2.
    const double built = (build_bottom - build_top) / em;
    const double q = 1.0 / built;  // brings the built height to one em
    double sx = 1, sy = 1;
    if (fixsm == FixSizeMode::FixedHeight) {
        sy = q;
    } else if (fixsm == FixSizeMode::Proportional) {
        sx = sy = q;
    }
    fixsx = sx;
    fixsy = sy;
    if (sx != 1 || sy != 1) {
        const CQN_VeskBounds b1 = BaseAnchorBounds(path_list);
        ScaleBase(path_list, sx, sy);
        ScaleBase(hiliteBox_.path_list, sx, sy);
        const CQN_VeskBounds b2 = BaseAnchorBounds(path_list);
        // The fixed outline keeps its left edge and its bottom.
        fixtx = b1.x0 - b2.x0;
        // With anchors from y 24 to 72 and a scale of 2, the box becomes 48 to 144. The shift is
        // 72 - 144 = -72, which gives -24 to 72 and leaves the bottom where it was.
        fixty = b1.y1 - b2.y1;
        ShiftBase(path_list, fixtx, fixty);
        ShiftBase(hiliteBox_.path_list, fixtx, fixty);
        if (glyph_type != GlyphType::Vertical)
            advance_width *= sx;
    }
    TransformOutlines();
}

bool CQN_VeskObjectGlyph::SetFontWidth(double width, bool apply)
{
    if (width == font_width)
        return true;
    MarkModified();
    const double old = font_width;
    font_width = width;
    // Without apply the width is only noted, for a caller that rebuilds the matrices itself. An
    // old width of 0 allows no ratio.
    if (!apply || old == 0)
        return true;
    if (glyph_type != GlyphType::Horizontal && glyph_type != GlyphType::Vertical &&
        glyph_type != GlyphType::OnPath && glyph_type != GlyphType::OnArch)
        return true;
    // Places the outline without any one-off parent matrix, so the left edge read next belongs to
    // the glyph's own placement.
    TransformOutlines();
    // An empty outline (a space) is anchored at its highlight box.
    const CQN_VeskBounds box = path_list.IsEmpty() ? hiliteBox_.bounds : bounds;
    const double left = box.x0;
    // Stretches about the left edge: going from width 1 to 2 with the edge at 10, a point at 14
    // lands at 18.
    const CQN_Matrix m = Translation(-left, 0) * Scaling(width / old, 1) * Translation(left, 0);
    // Only horizontal text stores the stretch in the transform. For the other kinds it lasts until
    // the next placement, and ResetPlacementMatrices writes the width into transform_stage1.
    ApplyMatrix(m, glyph_type == GlyphType::Horizontal ? (TransformStore | TransformMatrixOnly) : 0);
    return true;
}

bool CQN_VeskObjectGlyph::SetTracking(double tracking)
{
    if (tracking == font_tracking)
        return true;
    MarkModified();
    // Only the advance changes, never the outline: tracking from 1 to 1.2 takes an advance of 0.5
    // to 0.6.
    if (font_tracking != 0)
        advance_width *= tracking / font_tracking;
    font_tracking = tracking;
    return true;
}

bool CQN_VeskObjectGlyph::SetVOffset(double offset)
{
    if (offset == font_voffset)
        return true;
    const double d = offset - font_voffset;
    // A positive offset raises the glyph, hence the minus sign with y pointing down; in vertical
    // text it moves the glyph to the right.
    switch (glyph_type) {
    case GlyphType::Horizontal: Translate(0, -d, TransformStore | TransformMatrixOnly); break;
    case GlyphType::Vertical: Translate(d, 0, 0); break;
    case GlyphType::OnPath:
    case GlyphType::OnArch: Translate(0, -d, 0); break;
    }
    MarkModified();
    font_voffset = offset;
    return true;
}

void CQN_VeskObjectGlyph::RebuildRotateSkew()
{
    double cx = 0;
    double cy = 0;
    // On a path the glyph turns about its left edge at the baseline, otherwise about the middle of
    // its em box. Dividing the ascent by the font size undoes the size, because base coordinates
    // are unscaled. The justification shift is added since the nodes already contain it and the em
    // box does not.
    if (glyph_type == GlyphType::OnPath) {
        cx = em_xmin + justx;
        cy = font_size != 0 ? em * ascent / font_size : 0;
    } else {
        cx = (em_xmin + em_xmax) / 2 + justx;
        cy = (em_ymin + em_ymax) / 2;
    }
    // The matrix is replaced rather than multiplied, so repeated calls do not add up.
    transform_stage2 = GlyphRotation(ReduceAngle(font_rotate), ReduceAngle(font_skew), cx, cy);
    TransformOutlines();
}

void CQN_VeskObjectGlyph::RotateSkew(double a, double b, unsigned /*flags*/)
{
    if (a != 0 || b != 0)
        MarkModified();
    font_rotate = a;
    font_skew = b;
    RebuildRotateSkew();
}

bool CQN_VeskObjectGlyph::SetRotate(double angle)
{
    if (font_rotate == angle && font_skew == angle)
        return true;
    MarkModified();
    font_rotate = angle;
    // Equal angles turn the glyph rigidly. In Skew mode the skew angle stays, so the change slants
    // the glyph.
    if (rotate_type != RotateType::Skew)
        font_skew = angle;
    SetGlyphReferencePoint(reference_x - justx / 96.0, reference_y);
    RotateSkew(font_rotate, font_skew, TransformStore | TransformMatrixOnly);
    return true;
}

bool CQN_VeskObjectGlyph::SetSkew(double angle)
{
    if (font_rotate == angle && font_skew == angle)
        return true;
    MarkModified();
    font_skew = angle;
    SetGlyphReferencePoint(reference_x, reference_y);
    RotateSkew(font_rotate, font_skew, TransformStore | TransformMatrixOnly);
    return true;
}

// Fills stage 3, apart from the user's own rotation in stage 2, so turning a glyph along its path
// leaves that rotation alone. Both path and arch glyphs pivot at the left edge on the baseline
// here.
void CQN_VeskObjectGlyph::SetPathRotation(double a, double b)
{
    double cx = 0;
    double cy = 0;
    if (glyph_type == GlyphType::OnPath || glyph_type == GlyphType::OnArch) {
        cx = em_xmin;
        cy = font_size != 0 ? em * ascent / font_size : 0;
    } else {
        cx = (em_xmin + em_xmax) / 2;
        cy = (em_ymin + em_ymax) / 2;
    }
    transform_stage3 = GlyphRotation(ReduceAngle(a), ReduceAngle(b), cx, cy);
    TransformOutlines();
}

bool CQN_VeskObjectGlyph::SetPathAngle(double angle)
{
    if (angle != rotation_angle)
        MarkModified();
    // Kept as given, even beyond a full turn; the users of the angle reduce it themselves.
    rotation_angle = angle;
    const double left = GetLeft();
    const double top = GetTop();
    SetReferencePoint(0, ascent * 96);
    hiliteBox_.SetReferencePoint(left, ascent + top);
    SetPathRotation(angle, angle);
    return true;
}

void CQN_VeskObjectGlyph::SetJustifyOffset(double x, double y)
{
    // The transform multiplies by the font size later, so x is divided by it now. An x of 0.5 at
    // size 2 becomes 24 base units, which are 48 after scaling, or 0.5 * 96.
    const double nx = font_size != 0 ? 96.0 * x / font_size : 0;
    const double ny = 96.0 * y;
    // Moves by the difference from what the nodes already carry, so the offset is set and not
    // added. With justx 10, extrax 4 and a new value of 24 the outline moves by 10.
    MoveOutlines(nx - justx - extrax, ny - justy - extray);
    justx = nx;
    justy = ny;
    extrax = extray = 0;
}

// Lies on top of the justification, which stays. SetJustifyOffset clears this offset, so it has to
// be called first.
void CQN_VeskObjectGlyph::SetExtraOffset(double x, double y)
{
    const double nx = font_size != 0 ? 96.0 * x / font_size : 0;
    const double ny = 96.0 * y;
    MoveOutlines(nx - extrax, ny - extray);
    extrax = nx;
    extray = ny;
}

void CQN_VeskObjectGlyph::ResetPlacement()
{
    ResetPlacementMatrices();
    TransformOutlines();
}

// Returns to the sized but otherwise unplaced glyph, then writes width and vertical offset into
// stage 1. Stage 2 is left alone, so rotation and skew survive. Outlines are not placed here; the
// caller does that.
void CQN_VeskObjectGlyph::ResetPlacementMatrices()
{
    transform = transform_glypho;
    transform_stage1.SetIdentity();
    transform_stage3.SetIdentity();
    transform_stage4.SetIdentity();
    // The offset in base units: 3 at size 12 with an em of 96 gives 24.
    const double v = font_size != 0 ? em * font_voffset / font_size : 0;
    transform_stage1 = Scaling(font_width, 1) * Translation(0, -v);
}

// Compares the sums gathered while the outlines were built instead of walking the nodes, so later
// placement has no effect on the answer.
bool CQN_VeskObjectGlyph::SameOutline(const CQN_VeskObjectGlyph* other) const
{
    return other != nullptr && checksum_ == other->checksum_;
}

// Returns 0 outside the highlight box, otherwise the half that was hit. The point is multiplied by
// 96 to match the box's units.
int CQN_VeskObjectGlyph::HitSide(double x, double y) const
{
    return hiliteBox_.Contains(x * 96.0, y * 96.0) ? SideOf(x, y) : 0;
}

// Gives -1 for the leading half and 1 for the trailing half, without testing that the point is
// inside. For a box from 100 to 140 in horizontal text, 110 gives -1 and the midpoint 120 gives 1.
int CQN_VeskObjectGlyph::SideOf(double x, double y) const
{
    const double ux = x * 96.0;
    const double uy = y * 96.0;
    const CQN_VeskBounds& b = hiliteBox_.bounds;
    switch (glyph_type) {
    case GlyphType::Horizontal: return ux < b.x0 + b.Width() / 2 ? -1 : 1;
    case GlyphType::Vertical: return uy < b.y0 + b.Height() / 2 ? -1 : 1;
    case GlyphType::OnPath:
    case GlyphType::OnArch: {
        double angle = ReduceAngle(rotation_angle);
        if (angle < 0)
            angle += 360;
        // A glyph turned past a quarter turn reads from right to left on the page, so its sides
        // swap. At 180 degrees a hit on the right half gives -1; at -30, taken as 330, it gives 1.
        const bool upright = angle < 90 || angle > 270;
        const bool right = ux >= b.CenterX();
        return right == upright ? 1 : -1;
    }
    }
    return 0;
}

// --- copies -------------------------------------------------------------------------

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGlyph::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectGlyph>();
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGlyph::Clone(unsigned flags, unsigned attributes) const
{
    // A copy shares the record when copying it would give the same record.
    std::unique_ptr<CQN_VeskObjectGlyph> copy;
    if (font_->CopiesAsItself()) {
        // Sharing is possible because changes go through EditFont, which gives the changing glyph
        // its own record first.
        copy.reset(new CQN_VeskObjectGlyph(font_));
    } else {
        copy = std::make_unique<CQN_VeskObjectGlyph>();
        copy->font_->CopyFrom(*font_);
    }
    CQN_VeskObjectGlyph& g = *copy;
    hiliteBox_.CopyBoxTo(g.hiliteBox_, flags);
    if ((flags & CloneKeepId) != 0)
        g.id = id;
    g.glyph_type = glyph_type;
    g.z = z;
    g.z2 = z2;
    g.glyph_id = glyph_id;
    g.ascent = ascent;
    g.descent = descent;
    g.leading = leading;
    g.left_bearing = left_bearing;
    g.right_bearing = right_bearing;
    g.advance_width = advance_width;
    g.font_size = font_size;
    g.font_tracking = font_tracking;
    g.font_voffset = font_voffset;
    g.font_rotate = font_rotate;
    g.font_skew = font_skew;
    g.font_width = font_width;
    g.line = line;
    g.fixsm = fixsm;
    g.previous_fixsm = previous_fixsm;
    g.fixsx = fixsx;
    g.fixsy = fixsy;
    g.fixtx = fixtx;
    g.fixty = fixty;
    g.em = em;
    g.em_xmin = em_xmin;
    g.em_xmax = em_xmax;
    g.em_ymin = em_ymin;
    g.em_ymax = em_ymax;
    g.build_left = build_left;
    g.build_top = build_top;
    g.build_right = build_right;
    g.build_bottom = build_bottom;
    // Skipped when neither glyph has side data, so a plain copy does not call Edit for nothing.
    if (side.IsSet() || g.side.IsSet())
        g.side.Edit().glyph_values = side.Get().glyph_values;
    g.reference_x = reference_x;
    g.reference_y = reference_y;
    g.stored_scale_x = stored_scale_x;
    g.stored_scale_y = stored_scale_y;
    g.stored_scale = stored_scale;
    g.bounds = bounds;
    g.visual_bounds = visual_bounds;
    g.name2 = name2;
    g.name = name;
    g.requested_size = requested_size;
    g.single_line = single_line;
    g.rotation_angle = rotation_angle;
    g.rotate_type = rotate_type;
    // The outline already carries the alignment and justification shifts, so
    // the copy keeps the offsets that describe them; a copy that forgot them
    // would be shifted twice by its next layout.
    g.justx = justx;
    g.justy = justy;
    g.extrax = extrax;
    g.extray = extray;
    // Without this flag the copy has metrics, attributes and boxes but no outline, and its
    // matrices stay as the constructor left them.
    if ((flags & CloneGeometry) != 0) {
        g.path_list.AppendCopiesOf(&path_list);
        g.transform = transform;
        g.transform_stage1 = transform_stage1;
        g.transform_stage2 = transform_stage2;
        g.transform_stage3 = transform_stage3;
        g.transform_stage4 = transform_stage4;
        g.transform_glypho = transform_glypho;
        // The copied outlines already stand where these matrices put them.
        g.placedParent_ = placedParent_;
        g.placedTransform_ = placedTransform_;
        g.placedStage1_ = placedStage1_;
        g.placedStage2_ = placedStage2_;
        g.placedStage3_ = placedStage3_;
        g.placedStage4_ = placedStage4_;
        g.placedPaths_ = placedPaths_;
        g.placedValid_ = placedValid_;
        // Usually returns early thanks to the placement state just copied. It does place again if
        // the original stood under a parent matrix or if the number of copied paths differs.
        g.TransformOutlines();
    }
    CopyAttributesTo(g, attributes);
    if ((flags & CloneGeometry) != 0)
        CopyShadowOutlineTo(g);
    return copy;
}
