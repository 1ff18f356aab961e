/*
 * Lays out corner marks and rows of T-shaped edge marks for three variants of one mark set.
 * ComputeLayout works out the mark rectangle from the page mode and offset type and stores it in
 * area_, which BuildCorners and BuildSegmentRows then read, so it must be set before either runs.
 * An Orbel layout of a scanned sheet leaves early through LayoutSheet, which has a fixed rectangle
 * and builds corners without rows. Rectangles and margins are in inches, mark size and thickness
 * in millimetres, and shapes in drawing units.
 */
#include "regmarks/RegMarksDorsk.h"

#include "model/object/ObjectShape.h"
#include "regmarks/MarkShapes.h"

#include <cmath>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

// Indexes corners_ and gives the order of expected_: row by row, not clockwise.
enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
// Indexes segmentMarks_ and segmentPoints_. In landscape the list names do not match the edges;
// see the end of BuildSegmentRows.
enum List : std::size_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

constexpr double kMatMargin = 30 / 25.4; ///< inches, the margin inside the mat
constexpr double kCrossReach = 10;        ///< units a cross's arms reach past the corner

// The integer division gives whole inches and the remainder puts the fraction back: 12500 becomes
// 12 + 0.5.
double MatInches(std::int32_t thousandths) { return thousandths / 1000 + (thousandths % 1000) / 1000.0; }

/// A mark shape of open paths, each a list of points.
std::unique_ptr<CQN_VeskObjectShape> Paths(std::initializer_list<std::initializer_list<MarkPoint>> paths, double width)
{
    // Each inner list becomes a separate polyline, so a cross takes two lists and an L takes one.
    auto shape = regmarks::NewStrokedMark(width);
    for (const auto& p : paths)
        regmarks::AddPolyline(*shape, p);
    regmarks::FinishMark(*shape);
    return shape;
}

} // namespace

CQN_VeskRegMarks_AutoScanDorsk::CQN_VeskRegMarks_AutoScanDorsk(Variant variant) : variant_(variant)
{
    layout_ = static_cast<int>(MarkLayout::Four);
    defaultSize_ = variant == Variant::Dorsk2 ? 25.0 : 15.0;
    sizeRange_ = {10.0, 50.0};
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 2.0};
    defaultMargin_ = 5 / 25.4;
    marginRange_ = {0, 50 / 25.4};
    // Must follow the assignments above, since it copies the default size, thickness and margin
    // into the working values.
    CQN_VeskRegMarks_AutoScanDorsk::SetDefaults();
}

const char* CQN_VeskRegMarks_AutoScanDorsk::ClassName() const
{
    switch (variant_) {
    case Variant::Dorsk: break;
    case Variant::Dorsk2: return "CQN_VeskRegMarks_AutoScanDorsk2";
    case Variant::Orbel: return "CQN_VeskRegMarks_AutoScanDorskOrbel";
    }
    return "CQN_VeskRegMarks_AutoScanDorsk";
}

// Leaves offsetType_ alone. An inside-mat layout therefore stays one, and ComputeLayout uses the
// mat margin for it rather than the margin_ restored here.
void CQN_VeskRegMarks_AutoScanDorsk::SetDefaults()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    segmentsX_ = true;
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    margin_ = defaultMargin_;
    spacingX_ = defaultSpacingX_;
    spacingY_ = defaultSpacingY_;
}

bool CQN_VeskRegMarks_AutoScanDorsk::SetMargin(double inches)
{
    // The qualified call goes straight to the base class and passes over whatever the class in
    // between does with the value. SetSize and SetThickness work the same way.
    return CQN_VeskRegMarksBase::SetMargin(inches);
}

bool CQN_VeskRegMarks_AutoScanDorsk::SetSize(double mm)
{
    return CQN_VeskRegMarksBase::SetSize(mm);
}

bool CQN_VeskRegMarks_AutoScanDorsk::SetThickness(double mm)
{
    return CQN_VeskRegMarksBase::SetThickness(mm);
}

bool CQN_VeskRegMarks_AutoScanDorsk::GetSegmentsY() const
{
    // Reading the switch changes state: this const method writes the field. ComputeLayout tests
    // the field itself and does not come through here.
    segmentsY_ = false;
    return false;
}

void CQN_VeskRegMarks_AutoScanDorsk::SetOffsetType(int type)
{
    offsetType_ = type;
    // The 30 mm stays in margin_ when another type is chosen later, until SetMargin or SetDefaults
    // replaces it.
    if (type == static_cast<int>(MarkOffsetType::InsideMat))
        margin_ = kMatMargin;
}

bool CQN_VeskRegMarks_AutoScanDorsk::ComputeLayout(const MarkLayoutInput& in)
{
    ResetActualSpacings();
    // Stored before anything can fail, so it describes the last attempt and not the last success.
    // The numbered set compares its orientation with the new input before calling this method, and
    // reads it again when placing bar codes.
    lastInput_ = in;
    if (variant_ == Variant::Orbel && in.scannedSheet)
        return LayoutSheet(in);
    // The bar code objects of the numbered set outlive the layout.
    ClearMarks(variant_ == Variant::Dorsk2 ? 1 : 0);
    if (variant_ == Variant::Orbel)
        fixedSheetLayout_ = 0;
    else
        absolutePlacement_ = false;

    const bool portrait = in.orientation == 1;
    const double sizeIn = size_ / 25.4;
    MarkRect area;
    // Absolute corners are used as given: neither margins nor the mark size alter them.
    if (in.pageMode == 'a') {
        area = in.absoluteArea;
        if (variant_ != Variant::Orbel)
            absolutePlacement_ = true;
    } else {
        double ml = margin_, mr = margin_, mt = margin_, mb = margin_;
        // Relative margins have the mark size taken off because the cases below can add it again.
        // Around objects, a left margin of 1 inch with 15 mm marks becomes 0.409 and then 1 inch
        // again, so the rectangle's edge lies exactly 1 inch from the design.
        if (in.pageMode == 'r') {
            ml = in.relativeMargins.left - sizeIn;
            mr = in.relativeMargins.right - sizeIn;
            mt = in.relativeMargins.top - sizeIn;
            mb = in.relativeMargins.bottom - sizeIn;
        } else if (offsetType_ == static_cast<int>(MarkOffsetType::InsideMat)) {
            ml = mr = mt = mb = kMatMargin;
        }
        MarkRect base;
        switch (static_cast<MarkOffsetType>(offsetType_)) {
        case MarkOffsetType::AroundObjects:
            if (!in.designBounds)
                return false;
            base = *in.designBounds;
            // The legs and stems point into the rectangle, so it must clear the design by the mark
            // size plus the margin. With 15 mm marks and a 5 mm margin it lies 20 mm out, and a
            // stem ends 5 mm from the design.
            ml += sizeIn, mr += sizeIn, mt += sizeIn, mb += sizeIn;
            break;
        case MarkOffsetType::PrintableArea: {
            if (!in.paper)
                return false;
            const MarkPaper& p = *in.paper;
            const double m = MatInches(in.matY);
            // The numbered set measures from the paper's edges in both orientations, Orbel in
            // portrait; the remaining cases take the paper's own margins off first.
            const bool wholeSheet = variant_ == Variant::Dorsk2 || (variant_ == Variant::Orbel && portrait);
            if (wholeSheet)
                base = portrait ? MarkRect{0, 0, p.width, p.height} : MarkRect{0, m - p.width, p.height, m};
            else
                base = portrait ? MarkRect{p.marginLeft, p.marginTop, p.width - p.marginRight, p.height - p.marginBottom}
                                : MarkRect{p.marginTop, m - p.width + p.marginLeft, p.height - p.marginBottom,
                                           m - p.marginRight};
            break;
        }
        case MarkOffsetType::InsideMat: {
            double w = MatInches(in.matX), h = MatInches(in.matY);
            if (portrait)
                std::swap(w, h);
            base = {0, 0, w, h};
            // Three sides keep the mark size free, the fourth the margin as well.
            double* grown = nullptr;
            // The side with the larger margin depends on variant and orientation: bottom or right
            // for Orbel, top or left for the others.
            if (variant_ == Variant::Orbel)
                grown = portrait ? &mb : &mr;
            else
                grown = portrait ? &mt : &ml;
            // Saved first, because grown points at one of the four values that the next line
            // overwrites. With 15 mm marks and the 30 mm mat margin, three sides get 15 mm and the
            // fourth 45 mm.
            const double fourth = *grown + sizeIn;
            ml = mr = mt = mb = sizeIn;
            *grown = fourth;
            break;
        }
        default: base = {0, 0, 0, 0}; break;
        }
        // The formula below moves the edges outward. These two types need the rectangle inside
        // their base, so the signs turn: with 0 to 12 and margins of 1, the result is 1 to 11.
        if (offsetType_ == static_cast<int>(MarkOffsetType::PrintableArea) ||
            offsetType_ == static_cast<int>(MarkOffsetType::InsideMat))
            ml = -ml, mr = -mr, mt = -mt, mb = -mb;
        area = {base.left - ml, base.top - mt, base.right + mr, base.bottom + mb};
    }
    area_ = area;
    BuildCorners(in, MmToUnits(size_));
    // Either switch brings rows in both directions, as BuildSegmentRows does not look at the
    // switches.
    if (segmentsX_ || segmentsY_)
        BuildSegmentRows(in);

    if (variant_ != Variant::Dorsk2) {
        const bool orbel = variant_ == Variant::Orbel;
        // Names in the order top-left, top-right, bottom-right, bottom-left.
        const char* const* names = nullptr;
        static const char* const kDorskPortrait[] = {"3", "4", "1", "2"};
        static const char* const kDorskLandscape[] = {"4", "1", "2", "3"};
        static const char* const kOrbelPortrait[] = {"1", "2", "3", "4"};
        static const char* const kOrbelLandscape[] = {"2", "3", "4", "1"};
        // In each of these four tables "1" falls on the corner that BuildCorners draws as a cross:
        // bottom right or top right for Dorsk, top left or bottom left for Orbel. Change the names
        // and the cross conditions together.
        names = orbel ? (portrait ? kOrbelPortrait : kOrbelLandscape) : (portrait ? kDorskPortrait : kDorskLandscape);
        const Corner order[] = {TopLeft, TopRight, BottomRight, BottomLeft};
        for (int i = 0; i < 4; ++i)
            if (corners_[order[i]])
                corners_[order[i]]->name = names[i];
    }
    return true;
}

// Draws the corners from area_ with legs of s units and records where the corners should be found.
// A cross runs past the corner, so it reaches outside area_; a square has three drawn sides and
// one open.
void CQN_VeskRegMarks_AutoScanDorsk::BuildCorners(const MarkLayoutInput& in, double s)
{
    const double lx = area_.left * kUnitsPerInch, ty = area_.top * kUnitsPerInch;
    const double rx = area_.right * kUnitsPerInch, by = area_.bottom * kUnitsPerInch;
    const double t = MmToUnits(thickness_);
    const bool o1 = in.orientation == 1;
    const double c = kCrossReach;
    // Converts units to machine steps with a separate resolution for each axis. At 1000 steps per
    // inch, a corner 2 inches in becomes 2000.
    const auto steps = [&](double x, double y) {
        return MarkPoint{in.stepsPerInchX * x / kUnitsPerInch, in.stepsPerInchY * y / kUnitsPerInch};
    };
    expected_ = {steps(lx, ty), steps(rx, ty), steps(lx, by), steps(rx, by)};

    // Top-left.
    {
        const double x = lx, y = ty;
        const bool cross = variant_ == Variant::Orbel && o1;
        const bool square = variant_ == Variant::Dorsk2 && !o1;
        if (cross)
            corners_[TopLeft] = Paths({{{x, y + s}, {x, y - c}}, {{x - c, y}, {x + s, y}}}, t);
        else if (square)
            corners_[TopLeft] = Paths({{{x + s, y}, {x, y}, {x, y + s}, {x + s, y + s}}}, t);
        else
            corners_[TopLeft] = Paths({{{x, y + s}, {x, y}, {x + s, y}}}, t);
    }
    // Top-right.
    {
        const double x = rx, y = ty;
        const bool cross = variant_ != Variant::Orbel && !o1;
        const bool square = variant_ == Variant::Dorsk2 && o1;
        if (cross)
            corners_[TopRight] = Paths({{{x - s, y}, {x + c, y}}, {{x, y - c}, {x, y + s}}}, t);
        else if (square)
            corners_[TopRight] = Paths({{{x - s, y}, {x, y}, {x, y + s}, {x - s, y + s}}}, t);
        else
            corners_[TopRight] = Paths({{{x - s, y}, {x, y}, {x, y + s}}}, t);
    }
    // Bottom-right.
    {
        const double x = rx, y = by;
        const bool cross = variant_ != Variant::Orbel && o1;
        const bool square = variant_ == Variant::Dorsk2 && !o1;
        if (cross)
            corners_[BottomRight] = Paths({{{x - s, y}, {x + c, y}}, {{x, y + c}, {x, y - s}}}, t);
        else if (square)
            corners_[BottomRight] = Paths({{{x - s, y - s}, {x - s, y}, {x, y}, {x, y - s}}}, t);
        else
            corners_[BottomRight] = Paths({{{x - s, y}, {x, y}, {x, y - s}}}, t);
    }
    // Bottom-left.
    {
        const double x = lx, y = by;
        const bool cross = variant_ == Variant::Orbel && !o1;
        if (cross)
            corners_[BottomLeft] = Paths({{{x, y - s}, {x, y + c}}, {{x - c, y}, {x + s, y}}}, t);
        else
            corners_[BottomLeft] = Paths({{{x, y - s}, {x, y}, {x + s, y}}}, t);
    }
}

void CQN_VeskRegMarks_AutoScanDorsk::BuildSegmentRows(const MarkLayoutInput& in)
{
    const double lx = area_.left * kUnitsPerInch, ty = area_.top * kUnitsPerInch;
    const double rx = area_.right * kUnitsPerInch, by = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    const double t = MmToUnits(thickness_);
    const bool o1 = in.orientation == 1;
    // Dorsk fills the edge as far as it can and keeps the mark positions. The other two leave out
    // a mark that would come too near the far corner, and keep no positions.
    const bool stopsShort = variant_ != Variant::Dorsk;
    const bool recordsPoints = variant_ == Variant::Dorsk;

    // One segment mark: a bar of 2S along the edge centred on the position,
    // and a stem of S into the rectangle.
    enum class Edge { Left, Right, Top, Bottom };
    const auto mark = [&](Edge edge, double u, List list) {
        MarkPoint at;
        std::unique_ptr<CQN_VeskObjectShape> shape;
        switch (edge) {
        case Edge::Left: at = {lx, u}; shape = Paths({{{lx, u - s}, {lx, u + s}}, {{lx, u}, {lx + s, u}}}, t); break;
        case Edge::Right: at = {rx, u}; shape = Paths({{{rx, u - s}, {rx, u + s}}, {{rx, u}, {rx - s, u}}}, t); break;
        case Edge::Top: at = {u, ty}; shape = Paths({{{u - s, ty}, {u + s, ty}}, {{u, ty}, {u, ty + s}}}, t); break;
        case Edge::Bottom: at = {u, by}; shape = Paths({{{u - s, by}, {u + s, by}}, {{u, by}, {u, by - s}}}, t); break;
        }
        segmentMarks_[list].push_back(std::move(shape));
        // Pushed together with the shape, so for Dorsk the same index finds a mark and its
        // position in units.
        if (recordsPoints)
            segmentPoints_[list].push_back(at);
    };
    // One pass along a pair of edges from a starting coordinate in a direction.
    const auto pass = [&](double spacingMm, double span, double start, double direction, Edge a, List la, Edge b,
                          List lb) {
        const double p = MmToUnits(spacingMm);
        // A spacing below one unit never advances the whole-unit counter.
        if (!(p >= 1.0) || !(span > p) || !std::isfinite(span) || span > 1e9)
            return;
        const double whole = std::trunc(span);
        if (!(std::trunc(p) < whole))
            return;
        double counter = std::trunc(p);
        double remainder = whole;
        for (int n = 1; counter < whole; ++n) {
            // Multiplied out from the start, so the truncation in the counter never shifts a mark.
            // With a spacing of 1.9 and a span of 10, the sixth offset is 11.4 while the counter
            // is still 6, hence the check that follows.
            const double offset = n * p;
            // The whole-unit counter lags the marks; none is placed at or
            // beyond the far corner.
            if (offset >= span)
                break;
            if (stopsShort) {
                // Estimates the length left after this mark and stops if it is under half a
                // spacing. With span 1000 and spacing 300.5 it goes 699, 398, 97; as 97 is below
                // 150.25, two marks are placed where Dorsk places three.
                remainder = std::trunc(remainder - p);
                if (p / 2 > remainder)
                    break;
            }
            const double u = start + direction * offset;
            mark(a, u, la);
            mark(b, u, lb);
            counter = std::trunc(counter + p);
        }
    };
    const double width = rx - lx, height = by - ty;
    // Rows are counted from one corner, and the last gap takes up the remainder. Orbel starts at
    // the top left; the others start at their cross, bottom right in portrait and top right in
    // landscape.
    if (variant_ == Variant::Orbel) {
        pass(spacingY_, height, ty, +1, Edge::Left, Left, Edge::Right, Right);
        pass(spacingX_, width, lx, +1, Edge::Top, Top, Edge::Bottom, Bottom);
    } else if (o1) {
        pass(spacingY_, height, by, -1, Edge::Left, Left, Edge::Right, Right);
        pass(spacingX_, width, rx, -1, Edge::Top, Top, Edge::Bottom, Bottom);
    } else {
        // The lists follow the turned sheet: the top edge fills the Left list and the left edge
        // fills Top. The spacings change axes with them, so spacingY_ runs along the width.
        pass(spacingY_, width, rx, -1, Edge::Top, Left, Edge::Bottom, Right);
        pass(spacingX_, height, ty, +1, Edge::Left, Top, Edge::Right, Bottom);
    }
}

bool CQN_VeskRegMarks_AutoScanDorsk::LayoutSheet(const MarkLayoutInput& in)
{
    ClearMarks(0);
    fixedSheetLayout_ = 1;
    absolutePlacement_ = false;
    const bool portrait = in.orientation == 1;
    if (in.pageMode == 'a') {
        area_ = in.absoluteArea;
        absolutePlacement_ = true;
    } else {
        // A 305 mm square with a 10 mm inset puts the marks 285 mm apart. In landscape the square
        // rests against the bottom of the mat height.
        const double side = 305 / 25.4, inset = 10 / 25.4;
        const double m = MatInches(in.matY);
        const MarkRect sheet = portrait ? MarkRect{0, 0, side, side} : MarkRect{0, m - side, side, m};
        area_ = {sheet.left + inset, sheet.top + inset, sheet.right - inset, sheet.bottom - inset};
    }
    // The legs are 10 mm here whatever size_ says, while the stroke still follows thickness_. The
    // marks get no names on this path.
    BuildCorners(in, MmToUnits(10.0));
    return true;
}
