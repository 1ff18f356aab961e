/*
 * Lays out corner marks, optional marks along two opposite edges and an optional grey arrow, and
 * derives the alignment from measured corners. ComputeLayout drives the layout: it settles the
 * segment settings, has the mark area computed, converts it to units of 1/96 inch and hands that
 * rectangle to the Build methods, which fill the mark lists. Naming and dropping marks come last
 * because they act on marks already built.
 */
#include "regmarks/RegMarksAutoScan.h"

#include "model/object/ObjectShape.h"
#include "model/path/Bounds.h"
#include "regmarks/MarkShapes.h"

#include <cmath>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
enum Edge : std::size_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

double Clamp(double value, const CQN_VeskRegMarksBase::Range& range, bool& inRange)
{
    inRange = value >= range.min && value <= range.max;
    if (value < range.min)
        return range.min;
    if (value > range.max)
        return range.max;
    return inRange ? value : range.min; // not a number
}

} // namespace

CQN_VeskRegMarks_AutoScan::CQN_VeskRegMarks_AutoScan()
{
    defaultSize_ = 20.0;
    layout_ = static_cast<int>(MarkLayout::Four);
    defaultMargin_ = 20.0 / 25.4;
    defaultThickness_ = 0.38;
    thicknessRange_ = {0.38, 5.0};
    sizeRange_ = {1.0, 100.0};
    marginRange_ = {0.01, 10.0};
    SetScanFlag(1, false); // no mark names
    SetScanFlag(2, false); // no direction arrow
    // Has to follow the assignments above, because SetDefaults reads layout_, defaultSize_ and
    // defaultThickness_.
    CQN_VeskRegMarks_AutoScan::SetDefaults();
}

CQN_VeskRegMarks_AutoScan::~CQN_VeskRegMarks_AutoScan() = default;

void CQN_VeskRegMarks_AutoScan::SetDefaults()
{
    thickness_ = defaultThickness_;
    size_ = defaultSize_;
    // The margin depends on the current layout, which is not reset here: 10 mm (0.394 inch) for
    // Code10, otherwise the mark size in inches, so 20 mm gives 0.787.
    margin_ = layout_ == static_cast<int>(MarkLayout::Code10) ? 1.0 / 2.54 : size_ / 25.4;
}

// A false result does not mean the value was ignored: with the constructor's range, 12 inches
// stores 10 and returns false. SetSize and SetThickness work the same way.
bool CQN_VeskRegMarks_AutoScan::SetMargin(double inches)
{
    bool ok = false;
    margin_ = Clamp(inches, marginRange_, ok);
    return ok;
}

bool CQN_VeskRegMarks_AutoScan::SetSize(double mm)
{
    bool ok = false;
    size_ = Clamp(mm, sizeRange_, ok);
    return ok;
}

bool CQN_VeskRegMarks_AutoScan::SetThickness(double mm)
{
    bool ok = false;
    thickness_ = Clamp(mm, thicknessRange_, ok);
    return ok;
}

// Divides by a fixed resolution, not the one in the last layout input, so expected_ and measured_
// must both be in those steps. Scales and angle are ratios that a common divisor leaves alone; the
// reference point and shift depend on it. StandardAlignment reads marks 0, 1 and 3 only.
std::optional<MarkAlignment> CQN_VeskRegMarks_AutoScan::ComputeAlignment() const
{
    std::array<MarkPoint, 4> n, m;
    for (std::size_t i = 0; i < 4; ++i) {
        n[i] = {expected_[i].x / kAlignmentStepsPerInch, expected_[i].y / kAlignmentStepsPerInch};
        m[i] = {measured_[i].x / kAlignmentStepsPerInch, measured_[i].y / kAlignmentStepsPerInch};
    }
    return StandardAlignment(n, m);
}

// In page modes 'r' and 'a' the page's own segments replace the stored ones, and the change stays
// for later layouts. A spacing is taken over only when its direction is switched on; otherwise the
// former one remains.
CQN_VeskRegMarks_AutoScan::Segments CQN_VeskRegMarks_AutoScan::LayoutSegments(const MarkLayoutInput& in)
{
    if ((in.pageMode == 'r' || in.pageMode == 'a') && in.pageSegments) {
        const MarkPageSegments& page = *in.pageSegments;
        segmentsX_ = page.segmentsX;
        if (segmentsX_)
            (void)SetSegmentSpacingX(page.spacingX);
        segmentsY_ = page.segmentsY;
        if (segmentsY_)
            (void)SetSegmentSpacingY(page.spacingY);
    }
    return Segments{segmentsX_, spacingX_, segmentsY_, spacingY_};
}

bool CQN_VeskRegMarks_AutoScan::ComputeLayout(const MarkLayoutInput& in)
{
    ResetActualSpacings();
    const Segments segments = LayoutSegments(in);
    if (!ComputeMarkArea(in))
        return false;
    const UnitRect r{area_.left * kUnitsPerInch, area_.top * kUnitsPerInch, area_.right * kUnitsPerInch,
                     area_.bottom * kUnitsPerInch};
    BuildCornerMarks(r, in);
    BuildSegmentMarks(r, in, segments);
    BuildExtraMarks(r, in, segments);

    const bool portrait = in.orientation == 1;
    if (GetScanFlag(1)) {
        const auto name = [&](std::size_t i, const char* text) {
            if (corners_[i])
                corners_[i]->name = text;
        };
        // With two marks, the names go to the pair that survives the removal below: right-hand
        // corners in landscape, bottom corners in portrait. The portrait numbering is the
        // landscape one turned a quarter clockwise.
        const bool two = layout_ == static_cast<int>(MarkLayout::Code10);
        if (!portrait) {
            name(TopRight, "1");
            name(two ? BottomRight : TopLeft, "2");
            if (!two)
                name(BottomLeft, "3"), name(BottomRight, "4");
        } else {
            name(BottomRight, "1");
            name(two ? BottomLeft : TopRight, "2");
            if (!two)
                name(TopLeft, "3"), name(BottomLeft, "4");
        }
    }
    if (layout_ == static_cast<int>(MarkLayout::Code10)) {
        corners_[TopLeft].reset();
        corners_[portrait ? TopRight : BottomLeft].reset();
        extras_[7].reset();
    }
    return true;
}

void CQN_VeskRegMarks_AutoScan::BuildCornerMarks(const UnitRect& r, const MarkLayoutInput& in)
{
    const double s = MmToUnits(size_);
    const double t = MmToUnits(thickness_);
    const bool circles = layout_ == static_cast<int>(MarkLayout::FourCircles);
    const bool portrait = in.orientation == 1;

    // The size is the arm length of an angle mark but the diameter of a circle. Circles are
    // centred on the corner, so they reach half the size outside the rectangle, while the arms
    // stay on its edges.
    const auto corner = [&](Corner which, MarkPoint c, MarkPoint a, MarkPoint b) {
        std::unique_ptr<CQN_VeskObjectShape> mark;
        if (circles) {
            mark = regmarks::NewFilledMark();
            mark->GetPathList().AddCircle(CQN_VeskBounds{c.x - s / 2, c.y - s / 2, c.x + s / 2, c.y + s / 2});
        } else {
            mark = regmarks::NewStrokedMark(t);
            regmarks::AddPolyline(*mark, {a, c, b});
        }
        regmarks::FinishMark(*mark);
        corners_[which] = std::move(mark);
    };
    // The triangle's first point is its tip. It sits outside the rectangle beside the mark named
    // 1, pointing left in landscape and up in portrait, and occupies slot 7, which ComputeLayout
    // clears for Code10.
    const auto arrow = [&](MarkPoint p0, MarkPoint p1, MarkPoint p2) {
        auto mark = std::make_unique<CQN_VeskObjectShape>();
        mark->SetFillColor(CQN_Color::FromRgb(2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0));
        mark->SetFillType(FillType::Color);
        mark->SetStrokeType(StrokeType::None);
        regmarks::AddPolygon(*mark, {p0, p1, p2});
        regmarks::FinishMark(*mark);
        extras_[7] = std::move(mark);
    };
    const bool showArrow = GetScanFlag(2);

    corner(TopLeft, {r.x0, r.y0}, {r.x0, r.y0 + s}, {r.x0 + s, r.y0});
    corner(TopRight, {r.x1, r.y0}, {r.x1 - s, r.y0}, {r.x1, r.y0 + s});
    if (showArrow && !portrait)
        arrow({r.x1 + 30, r.y0 + 30}, {r.x1 + 50, r.y0 + 20}, {r.x1 + 50, r.y0 + 40});
    corner(BottomRight, {r.x1, r.y1}, {r.x1 - s, r.y1}, {r.x1, r.y1 - s});
    if (showArrow && portrait)
        arrow({r.x1 - 30, r.y1 + 30}, {r.x1 - 20, r.y1 + 50}, {r.x1 - 40, r.y1 + 50});
    corner(BottomLeft, {r.x0, r.y1}, {r.x0, r.y1 - s}, {r.x0 + s, r.y1});
}

void CQN_VeskRegMarks_AutoScan::BuildSegmentMarks(const UnitRect& r, const MarkLayoutInput& in, const Segments& s)
{
    BuildSegmentMarksX(r, in, s);
    BuildScanSequence(r, in, s);
}

// Adds nothing even when segmentsX_ is set; the call only holds this step's place before the scan
// sequence.
void CQN_VeskRegMarks_AutoScan::BuildSegmentMarksX(const UnitRect&, const MarkLayoutInput&, const Segments&) {}

void CQN_VeskRegMarks_AutoScan::BuildExtraMarks(const UnitRect&, const MarkLayoutInput&, const Segments&) {}

// Splits the feed-side span, height in portrait and width in landscape, into equal intervals and
// puts a mark on both edges at each inner division. The Y spacing serves both orientations. When Y
// segments are off, actualSpacingY_ stays as ResetActualSpacings left it.
void CQN_VeskRegMarks_AutoScan::BuildScanSequence(const UnitRect& r, const MarkLayoutInput& in, const Segments& seg)
{
    if (!seg.y)
        return;
    const double c = MmToUnits(seg.spacingY);
    const bool portrait = in.orientation == 1;
    const double length = portrait ? r.y1 - r.y0 : r.x1 - r.x0;
    // The interval count divides whole units: a spacing below one unit, or
    // an empty span, builds no segment marks.
    if (!(c >= 1.0) || !(length > 0) || !std::isfinite(length) || length > 1e9)
        return;
    // Whole units, allowing for the round trip through millimetres (250
    // units stored as 66.1458 mm come back as 249.99999...).
    constexpr double kRoundTrip = 1e-6;
    const long long whole = static_cast<long long>(length + kRoundTrip);
    const long long step = static_cast<long long>(c + kRoundTrip);
    const long long q = whole / step;
    // Rounds the count up so that intervals shrink to fit: a span of 1000 units at spacing 300
    // gives 4 intervals of 250, with marks at 250, 500 and 750.
    const long long n = whole % step == 0 ? q : q + 1;
    const double p = length / static_cast<double>(n);
    // Recorded before the early return, so a span that fits in one interval still reports its
    // spacing: 200 units at spacing 300 gives 52.9 mm and no marks.
    actualSpacingY_ = p / kUnitsPerInch * 25.4;
    if (n < 2)
        return;

    const double s = MmToUnits(size_);
    const double t = MmToUnits(thickness_);
    // Direction 3 reverses only the order in the lists, since even division gives the same
    // positions from either end: 750, 500, 250 in place of 250, 500, 750.
    const bool fromFarEnd = in.scanDirection == 3;
    const double start = portrait ? (fromFarEnd ? r.y1 : r.y0) : (fromFarEnd ? r.x1 : r.x0);
    const double delta = fromFarEnd ? -p : p;
    // Draws a T: a bar of twice the mark size along the edge and a stem of one size inward from
    // its middle. Mark and point are pushed together so that both lists share an index.
    const auto add = [&](Edge edge, MarkPoint at, MarkPoint a0, MarkPoint a1, MarkPoint b1) {
        auto mark = regmarks::NewStrokedMark(t);
        regmarks::AddPolyline(*mark, {a0, a1});
        regmarks::AddPolyline(*mark, {at, b1});
        regmarks::FinishMark(*mark);
        segmentMarks_[edge].push_back(std::move(mark));
        segmentPoints_[edge].push_back(at);
    };
    // Starts at 1 and stops before n because the corner marks stand at both ends. Multiplying from
    // the start keeps rounding errors from adding up.
    for (long long i = 1; i < n; ++i) {
        const double u = start + delta * static_cast<double>(i);
        if (portrait) {
            add(Left, {r.x0, u}, {r.x0, u - s}, {r.x0, u + s}, {r.x0 + s, u});
            add(Right, {r.x1, u}, {r.x1, u - s}, {r.x1, u + s}, {r.x1 - s, u});
        } else {
            add(Top, {u, r.y0}, {u - s, r.y0}, {u + s, r.y0}, {u, r.y0 + s});
            add(Bottom, {u, r.y1}, {u - s, r.y1}, {u + s, r.y1}, {u, r.y1 - s});
        }
    }
}
