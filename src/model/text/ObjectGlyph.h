#pragma once
/// One character of a text object (kind 5). The text owns its glyphs and lays
/// them out; each glyph carries everything needed to draw and cut it without
/// its font: its font record (copies of a glyph share one where that is the
/// same as copying it, see FontRecord::CopiesAsItself), the character, the outline as an
/// ordinary path list, the font metrics at build time, the size and style
/// attributes applied to it, and the highlight box drawn behind it while the
/// text is selected.
///
/// Frames and units. The outline is built at an em of 96 internal units (one
/// inch) in the glyph's own frame: x = 0 at the start of the pen advance,
/// y = 0 at the top of the line box, y growing downward. After a build every
/// metric (ascent, descent, leading, bearings, advance) is a fraction of an
/// em times `font_size`, so at size 1 a metric of 1.0 is one inch. The
/// current outline is the built outline under, in this order, the width and
/// vertical-offset matrix (`transform_stage1`), the rotation and skew about
/// the glyph's centre (`transform_stage2`), the rotation along a path
/// (`transform_stage3`), the glyph's placement (`transform`, which also holds
/// the size) and whatever its parents apply.

#include "model/font/FontRecord.h"
#include "model/object/Object.h"
#include "model/text/ObjectHiliteBox.h"

#include <cstdint>
#include <memory>

class CQN_DrawingContext;
class FontSet;

/// How a glyph is placed: stored in project files as "h", "v", "p", "a".
enum class GlyphType : std::int32_t { Horizontal = 0, Vertical = 1, OnPath = 2, OnArch = 3 };

/// The fix-size mode of a glyph: stored as "n", "f", "p".
enum class FixSizeMode : std::int32_t { None = 0, FixedHeight = 1, Proportional = 2 };

/// What InitFromChar builds a glyph from.
struct GlyphBuildParams
{
    char16_t character = 0;
    FontRecord* font = nullptr;  ///< required
    double size = 1.0;           ///< recorded as the requested size
    GlyphType glyphType = GlyphType::Horizontal;
    double width = 1.0;
    double tracking = 1.0;
    double extraAdvance = 0;
    double verticalOffset = 0;
    double rotate = 0;
    double skew = 0;
    RotateType rotateType = RotateType::Angle;
    FixSizeMode fixSizeMode = FixSizeMode::None;
    FontPackageReader* packageReader = nullptr;
};

/// Sums over an outline's points that tell glyphs drawing the same shape
/// apart from the others cheaply, and the font's glyph the outline was read
/// from: a mirrored or turned copy of a glyph has the same sums.
struct GlyphOutlineChecksum
{
    double moveX = 0, moveY = 0, lineX = 0, lineY = 0, curveX = 0, curveY = 0;
    std::int32_t segments = 0;
    std::uint32_t glyphIndex = 0; ///< 0 is also the font's missing-character glyph

    friend bool operator==(const GlyphOutlineChecksum&, const GlyphOutlineChecksum&) = default;
};

namespace GlyphSizeFlags {
/// SetFontSize: treat the current size as 1.
inline constexpr unsigned FromUnitSize = 2;
}  // namespace GlyphSizeFlags

class CQN_VeskObjectGlyph : public CQN_VeskObject
{
public:
    CQN_VeskObjectGlyph();
    ~CQN_VeskObjectGlyph() override;

    // --- building ---------------------------------------------------------------
    [[nodiscard]] bool InitFromChar(const GlyphBuildParams& params);
    [[nodiscard]] bool SetFont(const FontRecord* font, FontPackageReader* reader);
    /// Outline of a font file or package through FreeType.
    [[nodiscard]] bool BuildOutlineFreeType(char16_t character, FontPackageReader* reader);
    /// Outline of an installed font at an em of 1024 logical units, scaled to
    /// the glyph's font size in points over 1024.
    [[nodiscard]] bool BuildOutlineGdi(char16_t character);

    // --- attributes ---------------------------------------------------------------
    bool SetFontSize(double size, bool force, unsigned flags = 0);
    void ApplyFixSize(bool force);
    bool SetFontWidth(double width, bool apply);
    bool SetTracking(double tracking);
    bool SetVOffset(double offset);
    bool SetRotate(double angle);
    bool SetSkew(double angle);
    bool SetPathAngle(double angle);
    void SetPathRotation(double a, double b);
    /// Alignment offset in inches; clears the extra offset.
    void SetJustifyOffset(double x, double y);
    /// Extra offset of full justification in inches, on top of the alignment.
    void SetExtraOffset(double x, double y);
    /// Back to the placement of the last build, before an arc or path layout.
    void ResetPlacement();
    /// The matrices of ResetPlacement, the outline left where it stands: for a
    /// layout that places the glyph once it has its final matrices.
    void ResetPlacementMatrices();
    /// What ApplyMatrix with TransformStore and TransformNoParentBounds does
    /// to the matrices, the outline left where it stands until the glyph is
    /// placed again (PlaceOutline or a text's ReapplyTransform): a layout that
    /// moves a glyph several times places its outline once.
    void StorePlacement(const CQN_Matrix& matrix);
    /// The outline under the glyph's matrices, as TransformStore places it.
    void PlaceOutline() { TransformOutlines(); }
    /// True when the other glyph's outline was read from the same glyph of
    /// the font: characters the font maps to one glyph, such as its
    /// missing-character box.
    [[nodiscard]] bool SameOutline(const CQN_VeskObjectGlyph* other) const;
    /// -1 first half, +1 second half, 0 outside the highlight box; inches.
    [[nodiscard]] int HitSide(double x, double y) const;
    /// The half the point is on, inside the highlight box or not: -1 the
    /// first, +1 the second; inches.
    [[nodiscard]] int SideOf(double x, double y) const;
    /// Fills the highlight box in the highlight colour at the workspace's
    /// fill opacity.
    void DrawHighlight(CQN_DrawingContext& context);
    /// Light blue behind a dark or coloured glyph, blue behind a light one.
    [[nodiscard]] CQN_Color HighlightColor() const;

    // --- design-object operations a glyph answers itself ---------------------------
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override;
    /// A glyph of a single-line font cannot be filled.
    void SetFillType(FillType type) override;
    /// Multiplies the placement by the matrix; the outline stays as it is.
    void ConcatMatrix(const CQN_Matrix& matrix, unsigned flags) override;
    /// Rotation and skew about the glyph's own centre, into `transform_stage2`.
    void RotateSkew(double a, double b, unsigned flags) override;
    /// The outline and the highlight box under the glyph's matrices and the
    /// given one (the parents' placement).
    void ApplyMatrix(const CQN_Matrix& matrix, unsigned flags) override;
    void SaveMatrix() override;
    /// The stones are laid where the glyph stands.
    bool SetRhinestoneSettings(const RhinestoneSettings* settings, bool build) override;
    /// Moved only (flag 1), the stones follow the glyph's displacement since
    /// they were placed; otherwise they are laid anew. A glyph without
    /// settings of its own takes its text's, when the text has any.
    void BuildRhinestones(int flags = 0) override;
    /// `stored_scale` := 96 / em; answers it.
    double ResetScale();
    /// Forgets which matrix the current outline was made with, for code that
    /// changes the outline's nodes directly; the next placement recomputes it.
    void InvalidatePlacement() { placedValid_ = false; }
    /// Adds the glyph's font to the document fonts of the font set.
    void CollectFonts(FontSet& set) const;
    /// Stores the reference point and gives it to the highlight box.
    void SetGlyphReferencePoint(double x, double y);

    // --- fields -------------------------------------------------------------------
    [[nodiscard]] const FontRecord& Font() const { return *font_; }
    /// The glyph's own record to change: a record shared with copies is
    /// copied first, so that they keep theirs.
    [[nodiscard]] FontRecord& EditFont();
    [[nodiscard]] CQN_VeskObjectHiliteBox& HiliteBox() { return hiliteBox_; }
    [[nodiscard]] const CQN_VeskObjectHiliteBox& HiliteBox() const { return hiliteBox_; }
    [[nodiscard]] bool IsNewline() const { return glyph_id == 10; }
    [[nodiscard]] double LineHeight() const { return ascent + descent + leading; }
    /// The horizontal translation of the placement, internal units.
    [[nodiscard]] double PlacementX() const { return transform.m[2][0]; }
    /// The vertical translation of the placement, internal units.
    [[nodiscard]] double PlacementY() const { return transform.m[2][1]; }
    [[nodiscard]] const GlyphOutlineChecksum& Checksum() const { return checksum_; }

    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double left_bearing = 0;
    double right_bearing = 0;
    double advance_width = 0;
    double build_left = 0, build_top = 0, build_right = 0, build_bottom = 0;  ///< internal units
    double font_size = 1;
    double font_tracking = 1;
    double font_voffset = 0;  ///< inches
    double font_rotate = 0;   ///< degrees
    double font_skew = 0;     ///< degrees
    double font_width = 1;
    char16_t glyph_id = 0;
    std::int32_t line = 1;
    std::int32_t units_per_em = 0;
    double units_per_em_d = 0;
    double font_unit_scale = 0;
    GlyphType glyph_type = GlyphType::Horizontal;
    FixSizeMode fixsm = FixSizeMode::None;
    FixSizeMode previous_fixsm = FixSizeMode::None;
    double em = 96;
    double em_xmin = 0, em_xmax = 0, em_ymin = 0, em_ymax = 0;
    double gdi_scale = 1.0;
    CQN_Matrix transform_glypho;
    bool single_line = false;
    double justx = 0, justy = 0;    ///< internal units
    double extrax = 0, extray = 0;  ///< internal units
    double fixsx = 1, fixsy = 1;
    double fixtx = 0, fixty = 0;
    double requested_size = 1.0;
    double saved_left = 0, saved_top = 0;  ///< inches

private:
    friend class GlyphOutlineBuilder;
    void MoveOutlines(double dx, double dy);
    void ScaleOutlines(double sx, double sy);
    void TransformOutlines();
    /// The outline under the glyph's matrices and a parent placement.
    void PlaceOutlines(const CQN_Matrix& parent);
    [[nodiscard]] bool IsPlacedWith(const CQN_Matrix& parent) const;
    void RebuildRotateSkew();
    /// Metrics, em bounds and the highlight box of a freshly built outline; a
    /// negative box height sizes the box to ascent plus descent.
    void FinishBuild(bool freeType, double boxHeight);

    /// A copy that stands on the record it shares.
    explicit CQN_VeskObjectGlyph(std::shared_ptr<FontRecord> font);

    std::shared_ptr<FontRecord> font_;
    CQN_VeskObjectHiliteBox hiliteBox_;
    GlyphOutlineChecksum checksum_;
    // The matrices the current positions were made with.
    CQN_Matrix placedParent_, placedTransform_, placedStage1_, placedStage2_, placedStage3_, placedStage4_;
    std::size_t placedPaths_ = 0;
    bool placedValid_ = false;
};

/// Copies an object's path-list boxes into its rectangles without telling its
/// parents: a text unites its glyphs once after laying them all out.
void TakeBoxes(CQN_VeskObject& object);

/// Reduces an angle in degrees into the open range -360..360 by remainder.
[[nodiscard]] double ReduceAngle(double degrees);
