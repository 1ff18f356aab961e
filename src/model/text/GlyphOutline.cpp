// The two outline builders of a glyph: font files and packages through their
// FreeType face in font units, installed fonts the way screen outlines are
// taken (an em of 1024 logical units, then scaled to the font's size).

#include "model/font/FreeTypeFace.h"
#include "model/font/SystemFontFaces.h"
#include "model/text/ObjectGlyph.h"

#include <cmath>

/// Receives FreeType segments and appends them to the glyph's outline,
/// counting them into the outline checksum.
class GlyphOutlineBuilder : public OutlineSink
{
public:
    /// x' = (x * sx + ox), y' = (oy - y) * sy, points given in font units.
    GlyphOutlineBuilder(CQN_VeskObjectGlyph& glyph, double scaleX, double scaleY, double originY,
                        bool closeEach, double checksumScale)
        : glyph_(glyph), sx_(scaleX), sy_(scaleY), oy_(originY), closeEach_(closeEach), sumScale_(checksumScale)
    {
    }

    void MoveTo(double x, double y) override
    {
        Finish();
        const double px = X(x), py = Y(y);
        glyph_.path_list.MoveTo(px, py, PathEndCloseIfEndsMeet);
        open_ = true;
        Count(glyph_.checksum_.moveX, glyph_.checksum_.moveY, px, py);
    }
    void LineTo(double x, double y) override
    {
        const double px = X(x), py = Y(y);
        glyph_.path_list.LineTo(px, py);
        Count(glyph_.checksum_.lineX, glyph_.checksum_.lineY, px, py);
    }
    void ConicTo(double cx, double cy, double x, double y) override
    {
        const double px = X(x), py = Y(y);
        glyph_.path_list.QuadTo(X(cx), Y(cy), px, py);
        Count(glyph_.checksum_.curveX, glyph_.checksum_.curveY, px, py);
    }
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override
    {
        const double px = X(x), py = Y(y);
        if (CQN_VeskPath* path = glyph_.path_list.GetCurrentPath())
            path->CurveTo(X(c1x), Y(c1y), X(c2x), Y(c2y), px, py);
        Count(glyph_.checksum_.curveX, glyph_.checksum_.curveY, px, py);
    }
    /// Ends the last subpath: closed when its ends meet (or always, for the
    /// outlines of installed fonts).
    void Finish()
    {
        if (!open_)
            return;
        if (closeEach_) {
            if (CQN_VeskPath* path = glyph_.path_list.GetCurrentPath())
                path->Close();
            glyph_.path_list.EndPath(0);
        } else {
            glyph_.path_list.EndPath(PathEndCloseIfEndsMeet);
        }
        open_ = false;
    }

private:
    double X(double x) const { return x * sx_; }
    double Y(double y) const { return (oy_ - y) * sy_; }
    void Count(double& sx, double& sy, double x, double y)
    {
        sx += x / sumScale_;
        sy += y / sumScale_;
        ++glyph_.checksum_.segments;
    }

    CQN_VeskObjectGlyph& glyph_;
    double sx_, sy_, oy_;
    bool closeEach_;
    double sumScale_;
    bool open_ = false;
};

namespace {

/// A glyph-index map names the glyph the document meant; it wins over the
/// face's charmap, which may give another glyph the same character.
unsigned GlyphIndexFor(FontFaceHandle face, const FontRecord& font, char16_t character)
{
    if (const unsigned mapped = font.MappedGlyphIndex(character))
        return mapped;
    return FaceCharIndex(face, character);
}

}  // namespace

bool CQN_VeskObjectGlyph::BuildOutlineFreeType(char16_t character, FontPackageReader* reader)
{
    const FontFaceHandle face = EditFont().GetFreeTypeFace(reader);
    if (face == nullptr)
        return false;
    const FontFaceInfo info = DescribeFace(face);
    SetFacePixelSize(face, font_->GetPointSizeField());
    units_per_em = std::int32_t(info.unitsPerEm);
    units_per_em_d = info.unitsPerEm;
    font_unit_scale = units_per_em_d != 0 ? em / units_per_em_d : 0;
    const unsigned index = GlyphIndexFor(face, *font_, character);
    GlyphHorizontalMetrics metrics;
    if (character == 10) {
        // A newline has no outline; its metrics are whatever the face's
        // glyph slot holds for its index.
        if (ReadGlyphMetrics(face, index, metrics)) {
            advance_width = metrics.advance * font_unit_scale;
            left_bearing = metrics.leftBearing * font_unit_scale;
        }
        right_bearing = 0;
        return true;
    }
    checksum_.glyphIndex = index;
    GlyphOutlineBuilder builder(*this, font_unit_scale, font_unit_scale, units_per_em_d, false, 1.0);
    const OutlineStatus status = ReadGlyphOutline(face, index, single_line, builder, metrics);
    builder.Finish();
    if (status != OutlineStatus::Ok)
        return false;
    if (single_line)
        CQN_VeskObject::SetFillType(FillType::None);
    advance_width = metrics.advance * font_unit_scale;
    left_bearing = metrics.leftBearing * font_unit_scale;
    right_bearing = 0;
    TakeBoxes(*this);
    return true;
}

bool CQN_VeskObjectGlyph::BuildOutlineGdi(char16_t character)
{
    // The installed font is drawn at an em of 1024 logical units and scaled
    // to its size in points: 96 / 1024 for the glyph's own copy at size 96.
    constexpr double kEm = 1024.0;
    const FontMeasureContext screen = EditFont().CreateMeasureDC();
    gdi_scale = font_->GetPointSize(screen) / kEm;
    const FontFaceHandle face = FindSystemFace(font_->GetLogFont());
    if (face == nullptr)
        return false;
    const FontFaceInfo info = DescribeFace(face);
    if (info.unitsPerEm == 0)
        return false;
    const double toEm = kEm / info.unitsPerEm;
    const double pixel = 96.0 / screen.dpiY;
    const unsigned index = FaceCharIndex(face, character);
    checksum_.glyphIndex = index;

    GlyphHorizontalMetrics metrics;
    const bool metricsOnly = character == 10 || character == 13;
    const bool blank = character == 32 || character == 0x3000;
    OutlineStatus status = OutlineStatus::Ok;
    if (metricsOnly) {
        if (!ReadGlyphMetrics(face, index, metrics))
            metrics = {};
    } else {
        GlyphOutlineBuilder builder(*this, toEm * gdi_scale, toEm * gdi_scale, 0, true, gdi_scale);
        // The outline is taken with y pointing down and the baseline at 0.
        status = ReadGlyphOutline(face, index, false, builder, metrics);
        builder.Finish();
        if (status != OutlineStatus::Ok && !blank)
            return false;
        if (status != OutlineStatus::Ok)
            path_list.Clear();
    }
    // Widths as whole logical units at the 1024 em: A the left bearing, B the
    // black box, C what remains of the advance.
    const double a = std::round(metrics.leftBearing * toEm);
    const double abc = std::round(metrics.advance * toEm);
    const CQN_VeskBounds box = path_list.GetBounds();
    const double b = path_list.IsEmpty() ? 0.0 : std::round(box.Width() / gdi_scale);
    const double c = abc - a - b;
    left_bearing = a * pixel * gdi_scale;
    advance_width = (a + b + c) * pixel * gdi_scale;
    right_bearing = c * pixel * gdi_scale;
    TakeBoxes(*this);
    return true;
}
