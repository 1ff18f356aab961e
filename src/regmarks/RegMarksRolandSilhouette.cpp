/*
 * Places disc, square and angle marks in the corners of a sheet, draws them, and keeps their
 * settings as XML. Each ComputeLayout first clears the old marks, then sets the options for
 * ComputeMarkArea, which settles area_ in inches, and finally converts that area to internal units
 * and fills corners_ from it. The drawing methods work from corners_ alone and skip empty slots,
 * so a layout has to succeed before there is anything to draw. Sizes and thicknesses are in
 * millimetres, margins in inches.
 */
#include "regmarks/RegMarksRolandSilhouette.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "model/object/ObjectShape.h"
#include "model/path/Bounds.h"
#include "regmarks/MarkShapes.h"

#include <fmt/format.h>

#include <cairo.h>

#include <charconv>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// The two corner points bound the circle, so equal sides are needed for a round mark.
std::unique_ptr<CQN_VeskObjectShape> Disc(double x0, double y0, double x1, double y1)
{
    auto shape = regmarks::NewFilledMark();
    shape->GetPathList().AddCircle(CQN_VeskBounds{x0, y0, x1, y1});
    regmarks::FinishMark(*shape);
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> Square(double x0, double y0, double x1, double y1)
{
    auto shape = regmarks::NewFilledMark();
    shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0, 1));
    shape->GetPathList().AddRect(x0, y0, x1, y1);
    regmarks::FinishMark(*shape);
    return shape;
}

// The points are joined in the order given, so the corner has to be the middle one.
std::unique_ptr<CQN_VeskObjectShape> CornerMark(MarkPoint a, MarkPoint corner, MarkPoint b, double width)
{
    auto shape = regmarks::NewStrokedMark(width);
    regmarks::AddPolyline(*shape, {a, corner, b});
    regmarks::FinishMark(*shape);
    return shape;
}

// Tells a missing attribute from an unreadable one: missing gives nullopt and the caller keeps its
// value, while text such as "abc" gives 0. "10mm" gives 10, since reading stops at the first
// character that does not fit.
std::optional<double> Number(const CQN_XmlNode& e, std::string_view name)
{
    const std::optional<std::string> text = e.GetAttribute(name);
    if (!text)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    (void)end;
    return ec == std::errc() ? value : 0.0;
}

} // namespace

// --- shared ----------------------------------------------------------------

void CQN_VeskRegMarksSheetFamily::DrawMarks(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    // Saved and restored so that changes the marks make to the cairo state do not reach later
    // drawing.
    cairo_save(cr);
    for (const std::size_t i : {TopLeft, TopRight, BottomRight, BottomLeft})
        if (corners_[i])
            corners_[i]->Draw(context, DrawStroke | DrawFill);
    cairo_restore(cr);
}

void CQN_VeskRegMarksSheetFamily::DrawMarksForPrint(CQN_DrawingContext& context) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    cairo_save(cr);
    // Set once inside the saved state, so the print width is gone again after the restore.
    cairo_set_line_width(cr, PrintLineWidth());
    for (const auto& corner : corners_)
        if (corner)
            corner->RenderForPrint(context, DrawStroke | DrawFill);
    cairo_restore(cr);
}

bool CQN_VeskRegMarksSheetFamily::ReadXml(const CQN_XmlNode& e)
{
    if (const std::optional<std::string> show = e.GetAttribute("show")) {
        std::string lower = *show;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF. Any text but "true", in whatever case, hides the marks; a missing
        // attribute leaves shown_ alone.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        shown_ = lower == "true";
    }
    // Stored as they stand: the file is the program's own.
    const auto read = [&](std::string_view name, double& field) {
        // A missing attribute keeps the present value, so defaults have to be in place before
        // reading.
        if (const std::optional<double> v = Number(e, name))
            field = *v;
    };
    read("margin_l", edge_[0]);
    read("margin_r", edge_[1]);
    read("margin_t", edge_[2]);
    read("margin_b", edge_[3]);
    read("size", size_);
    read("thick", thickness_);
    return true;
}

std::string CQN_VeskRegMarksSheetFamily::FormatXml() const
{
    // The names and the true or false text match what ReadXml looks for. {:g} keeps six
    // significant digits, so a margin of 0.7874015748 is stored as 0.787402.
    return fmt::format("<regmarks_silhouette show=\"{}\" margin_l=\"{:g}\" margin_r=\"{:g}\" margin_t=\"{:g}\" "
                       "margin_b=\"{:g}\" size=\"{:g}\" thick=\"{:g}\" />\n",
                       shown_, edge_[0], edge_[1], edge_[2], edge_[3], size_, thickness_);
}

bool CQN_VeskRegMarksSheetFamily::WriteXml(CQN_XmlWriter& writer) const
{
    writer.PutString(FormatXml());
    return true;
}

// --- Roland ----------------------------------------------------------------

CQN_VeskRegMarksRoland::CQN_VeskRegMarksRoland()
{
    layout_ = static_cast<int>(MarkLayout::ThreeBottom);
    // Has to be set before SetDefaults below, which copies it to margin_.
    defaultMargin_ = 0.25;
    sizeRange_ = {2.0, 100.0};
    thicknessRange_ = {0.2, 4.0};
    scanKind_ = 2;
    SetScanFlag(0, false); // the machine scans on its own
    CQN_VeskRegMarksRoland::SetDefaults();
}

void CQN_VeskRegMarksRoland::SetDefaults()
{
    shown_ = false;
    edge_ = {0.625, 0.625, 0.625, 0.625};
    size_ = 10.0;
    thickness_ = 0.5;
    margin_ = defaultMargin_;
}

bool CQN_VeskRegMarksRoland::ComputeLayout(const MarkLayoutInput& in)
{
    ClearMarks(0);
    if (!in.cutter)
        return false;
    // Fixed at 10 mm for each layout, whatever size was read or set before. With the default
    // margin the option below becomes 10 / 25.4 + 0.25 = 0.644 inches.
    size_ = 10.0;
    AreaOptions options;
    options.normalMargin = size_ / 25.4 + margin_;
    options.keepExpected = true;
    if (!ComputeMarkArea(in, options))
        return false;
    const double l = area_.left * kUnitsPerInch, t = area_.top * kUnitsPerInch;
    const double r = area_.right * kUnitsPerInch, b = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    const bool portrait = in.orientation == 1;
    const bool four = layout_ == static_cast<int>(MarkLayout::Four);
    // The first disc marks the corner the machine starts from.
    corners_[0] = portrait ? Disc(l, t, l + s, t + s) : Disc(r - s, t, r, t + s);
    // Slots 0 and 1 go by role and not by place: in landscape slot 0 holds the top right disc and
    // slot 1 the top left. With three marks slot 1 stays empty, so portrait lacks the top right
    // disc and landscape the top left.
    if (four)
        corners_[1] = portrait ? Disc(r - s, t, r, t + s) : Disc(l, t, l + s, t + s);
    corners_[BottomRight] = Disc(r - s, b - s, r, b);
    corners_[BottomLeft] = Disc(l, b - s, l + s, b);
    return true;
}

// --- Silhouette ------------------------------------------------------------

CQN_VeskRegMarksSilhouette::CQN_VeskRegMarksSilhouette()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    defaultMargin_ = 0.25;
    marginRange_ = {-1.0, 10.0};
    sizeRange_ = {2.0, 100.0};
    thicknessRange_ = {0.2, 4.0};
    CQN_VeskRegMarksSilhouette::SetDefaults();
}

void CQN_VeskRegMarksSilhouette::SetDefaults()
{
    shown_ = false;
    edge_ = {0.625, 0.625, 0.625, 0.625};
    size_ = 20.0;
    thickness_ = 0.5;
    // Only the lower limit is put back; the upper one stays as it is.
    marginRange_.min = -1.0;
    margin_ = defaultMargin_;
}

namespace {
// In inches, both ends included. NaN fails both comparisons and is refused.
bool EdgeInRange(double inches) { return inches >= -1.0 && inches <= 4.0; }
} // namespace

// The assignment runs only if the range test holds, and the comma makes the result true even for a
// margin of 0. The four setters use the edge_ order left, right, top, bottom.
bool CQN_VeskRegMarksSilhouette::SetEdgeMarginLeft(double v) { return EdgeInRange(v) && (edge_[0] = v, true); }
bool CQN_VeskRegMarksSilhouette::SetEdgeMarginRight(double v) { return EdgeInRange(v) && (edge_[1] = v, true); }
bool CQN_VeskRegMarksSilhouette::SetEdgeMarginTop(double v) { return EdgeInRange(v) && (edge_[2] = v, true); }
bool CQN_VeskRegMarksSilhouette::SetEdgeMarginBottom(double v) { return EdgeInRange(v) && (edge_[3] = v, true); }

// The brand decides first, and the model index counts only for brands outside both ranges. Brand
// 107 lies between them, so with model index 0 it gets Sd and with 5 it gets None, which makes
// ComputeLayout fail.
CQN_VeskRegMarksSilhouette::Pattern CQN_VeskRegMarksSilhouette::PatternFor(const MarkLayoutInput::Cutter& cutter)
{
    const int brand = cutter.brandId;
    if ((brand >= 103 && brand <= 106) || (brand >= 108 && brand <= 110))
        return Pattern::Current;
    switch (cutter.modelIndex) {
    case 0: return Pattern::Sd;
    case 1:
    case 2: return Pattern::Current;
    default: return Pattern::None;
    }
}

bool CQN_VeskRegMarksSilhouette::ComputeLayout(const MarkLayoutInput& in)
{
    ClearMarks(0);
    if (!in.cutter)
        return false;
    const Pattern pattern = PatternFor(*in.cutter);
    if (pattern == Pattern::None)
        return false;
    const bool portrait = in.orientation == 1;
    AreaOptions options;
    options.keepExpected = true;
    options.turnMargins = !portrait;
    const bool insideOffset = offsetType_ == static_cast<int>(MarkOffsetType::PrintableArea) ||
                              offsetType_ == static_cast<int>(MarkOffsetType::InsideMat);
    // The Sd pattern takes this margin with each offset type, the Current pattern only when the
    // offset is neither the printable area nor the mat. The defaults give 20 / 25.4 + 0.25 = 1.037
    // inches.
    if (pattern == Pattern::Sd || !insideOffset)
        options.normalMargin = size_ / 25.4 + margin_;
    options.wholeSheet = pattern == Pattern::Current;
    if (!ComputeMarkArea(in, options))
        return false;

    const double l = area_.left * kUnitsPerInch, t = area_.top * kUnitsPerInch;
    const double r = area_.right * kUnitsPerInch, b = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    const double w = MmToUnits(thickness_);
    const double q = MmToUnits(5.0);
    // Three corners are marked in each case. Portrait leaves the bottom right empty and landscape
    // the top right, which is the same corner after a quarter turn to the left.
    if (pattern == Pattern::Sd) {
        if (portrait) {
            corners_[TopLeft] = CornerMark({l, t + s}, {l, t}, {l + s, t}, w);
            corners_[TopRight] = CornerMark({r - s, t}, {r, t}, {r, t + s}, w);
            corners_[BottomLeft] = CornerMark({l + s, b}, {l, b}, {l, b - s}, w);
        } else {
            corners_[TopLeft] = CornerMark({l, t + s}, {l, t}, {l + s, t}, w);
            corners_[BottomLeft] = CornerMark({l + s, b}, {l, b}, {l, b - s}, w);
            corners_[BottomRight] = CornerMark({r - s, b}, {r, b}, {r, b - s}, w);
        }
    } else if (portrait) {
        // The 5 mm square replaces one angle of the Sd pattern. It lies inside the area with its
        // outer sides on the edges, and the turn takes it from the top left in portrait to the
        // bottom left in landscape.
        corners_[TopLeft] = Square(l, t, l + q, t + q);
        corners_[TopRight] = CornerMark({r - s, t}, {r, t}, {r, t + s}, w);
        corners_[BottomLeft] = CornerMark({l + s, b}, {l, b}, {l, b - s}, w);
    } else {
        corners_[TopLeft] = CornerMark({l, t + s}, {l, t}, {l + s, t}, w);
        corners_[BottomLeft] = Square(l, b - q, l + q, b);
        corners_[BottomRight] = CornerMark({r - s, b}, {r, b}, {r, b - s}, w);
    }
    return true;
}
