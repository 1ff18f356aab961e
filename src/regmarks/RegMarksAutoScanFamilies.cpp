/*
 * Builds, draws and aligns the marks of the sensor-read families. Constructors fill in the default
 * fields and ranges, and most then copy these into the working values through SetDefaults. A
 * layout first settles area_ in inches, converts it to internal units, and stores its shapes in
 * corners_, segmentMarks_ and extras_, which the drawing methods read later. Families without a
 * layout of their own here inherit one and differ in their values, or, in one case, in how the
 * alignment is computed from expected_ and measured_.
 */
#include "regmarks/RegMarksAutoScanFamilies.h"

#include "foundation/draw/DrawingContext.h"
#include "model/object/ObjectShape.h"
#include "model/path/Bounds.h"
#include "regmarks/MarkShapes.h"

#include <cairo.h>

#include <cmath>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

// Slots of corners_. Bottom left comes before bottom right, so a walk round the sheet visits the
// slots as 0, 1, 3, 2.
enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// Takes two opposite corners in internal units, not a corner with a width and height.
std::unique_ptr<CQN_VeskObjectShape> FilledRect(double x0, double y0, double x1, double y1)
{
    auto shape = regmarks::NewFilledMark();
    shape->GetPathList().AddRect(x0, y0, x1, y1);
    regmarks::FinishMark(*shape);
    return shape;
}

// Adds the circle without finishing the shape, so several dots can share one object; the caller
// finishes it once after the last dot.
void AddDot(CQN_VeskObjectShape& shape, double cx, double cy, double diameter)
{
    const double r = diameter / 2;
    shape.GetPathList().AddCircle(CQN_VeskBounds{cx - r, cy - r, cx + r, cy + r});
}

// All centres go into a single object, so a doubled dot still takes one slot and is drawn by one
// call.
std::unique_ptr<CQN_VeskObjectShape> Dots(std::initializer_list<MarkPoint> centres, double diameter)
{
    auto shape = regmarks::NewFilledMark();
    for (const MarkPoint& c : centres)
        AddDot(*shape, c.x, c.y, diameter);
    regmarks::FinishMark(*shape);
    return shape;
}

/// An open bracket path with the shape's own stroke width.
std::unique_ptr<CQN_VeskObjectShape> Bracket(std::initializer_list<MarkPoint> points)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
    // The path is open and must show as a line, so the black fill colour set above stays unused
    // while the fill type is None.
    shape->SetFillType(FillType::None);
    shape->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0, 1));
    shape->SetStrokeType(StrokeType::Color);
    regmarks::AddPolyline(*shape, points);
    regmarks::FinishMark(*shape);
    return shape;
}

/// Draws the objects filled, in the order given, inside one saved state.
void DrawFilled(CQN_DrawingContext& context, std::initializer_list<CQN_VeskObject*> objects, bool output,
                double lineWidth)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    cairo_save(cr);
    // The line width matters for output and is left alone on screen; the saved state puts the old
    // width back afterwards.
    if (output)
        cairo_set_line_width(cr, lineWidth);
    // A slot that was never filled or has been cleared is null and is passed over, so callers hand
    // in their slots unchecked.
    for (CQN_VeskObject* o : objects)
        if (o)
            o->Draw(context, DrawFill | (output ? DrawSkipScore : 0u));
    cairo_restore(cr);
}

} // namespace

// --- fixed thickness -----------------------------------------------------------

void CQN_VeskRegMarksFixedThickness::SetDefaults()
{
    // Copies from the default fields, so a constructor has to set those before it calls this.
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    margin_ = defaultMargin_;
}

bool CQN_VeskRegMarksFixedThickness::SetThickness(double mm)
{
    // An exact comparison: 1.0 passes, while 1.01 or NaN is refused and leaves the current
    // thickness as it was.
    if (mm != 1.0)
        return false;
    thickness_ = defaultThickness_;
    return true;
}

void CQN_VeskRegMarksFixedThickness::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    // The base reads first and the thickness is overwritten after it, so a thickness kept in the
    // preferences has no effect; in the other order it would win.
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    thickness_ = defaultThickness_;
}

// --- Summa ---------------------------------------------------------------------

CQN_VeskRegMarks_AutoScanSumma::CQN_VeskRegMarks_AutoScanSumma()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    SetScanFlag(0, false);
    defaultSize_ = 3.0;
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    // Margins are in inches while size and thickness are in mm: 1 cm is about 0.394 inch.
    defaultMargin_ = 1 / 2.54;
    // Comes last because it copies the defaults set above. The qualified name states which version
    // runs, as a virtual call in a constructor would not reach a later override anyway.
    CQN_VeskRegMarksFixedThickness::SetDefaults();
}

bool CQN_VeskRegMarks_AutoScanSumma::ComputeLayout(const MarkLayoutInput& in)
{
    ResetActualSpacings();
    AreaOptions options;
    options.wholeSheet = true;
    // The area options take inches, so the 3 mm square is passed as about 0.118.
    options.outwardExtra = size_ / 25.4;
    if (!ComputeMarkArea(in, options))
        return false;
    // From here on everything is in internal units; area_ itself stays in inches.
    const double x0 = area_.left * kUnitsPerInch, y0 = area_.top * kUnitsPerInch;
    const double x1 = area_.right * kUnitsPerInch, y1 = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    // Each square lies inwards from its corner, so its outer corner falls exactly on the corner of
    // area_, whatever the mark size.
    corners_[TopLeft] = FilledRect(x0, y0, x0 + s, y0 + s);
    corners_[TopRight] = FilledRect(x1 - s, y0, x1, y0 + s);
    corners_[BottomRight] = FilledRect(x1 - s, y1 - s, x1, y1);
    corners_[BottomLeft] = FilledRect(x0, y1 - s, x0 + s, y1);
    return true;
}

void CQN_VeskRegMarks_AutoScanSumma::DrawMarks(CQN_DrawingContext& context) const
{
    // Goes round the sheet: top left, top right, bottom right, bottom left. RenderMarks uses the
    // slot order instead, with the bottom left before the bottom right.
    DrawFilled(context, {corners_[0].get(), corners_[1].get(), corners_[3].get(), corners_[2].get()}, false, 0);
}

void CQN_VeskRegMarks_AutoScanSumma::RenderMarks(CQN_DrawingContext& context) const
{
    DrawFilled(context, {corners_[0].get(), corners_[1].get(), corners_[2].get(), corners_[3].get()}, true,
               MmToUnits(thickness_));
}

CQN_VeskRegMarks_AutoScanSummaOposXY::CQN_VeskRegMarks_AutoScanSummaOposXY()
{
    // The base constructor has already run and chosen the four mark layout; this replaces its
    // choice and keeps the other values.
    layout_ = static_cast<int>(MarkLayout::Code12);
}

CQN_VeskRegMarks_AutoScanSummaOposXY::~CQN_VeskRegMarks_AutoScanSummaOposXY() = default;

void CQN_VeskRegMarks_AutoScanSummaOposXY::ClearMarks(int flags)
{
    // The bar is held outside the base's mark lists, so the base call does not release it and it
    // needs its own reset.
    CQN_VeskRegMarks_AutoScanSumma::ClearMarks(flags);
    edgeBar_.reset();
}

bool CQN_VeskRegMarks_AutoScanSummaOposXY::ComputeLayout(const MarkLayoutInput& in)
{
    // The base has to run first, because the bar is placed from the area_ it computes.
    if (!CQN_VeskRegMarks_AutoScanSumma::ComputeLayout(in))
        return false;
    const double x0 = area_.left * kUnitsPerInch, y0 = area_.top * kUnitsPerInch;
    const double x1 = area_.right * kUnitsPerInch, y1 = area_.bottom * kUnitsPerInch;
    // In portrait the bar's centre line is 5 mm above the bottom edge, so the 3 mm bar covers 3.5
    // to 6.5 mm from it. It starts 10 mm in from either side, which leaves 7 mm between its ends
    // and the 3 mm squares. Landscape does the same along the right edge.
    const double d = MmToUnits(edgeBarInset_), e = MmToUnits(edgeBarDistance_), w = MmToUnits(3.0);
    edgeBar_ = in.orientation == 1 ? FilledRect(x0 + d, y1 - e - w / 2, x1 - d, y1 - e + w / 2)
                                   : FilledRect(x1 - e - w / 2, y0 + d, x1 - e + w / 2, y1 - d);
    return true;
}

void CQN_VeskRegMarks_AutoScanSummaOposXY::DrawMarks(CQN_DrawingContext& context) const
{
    CQN_VeskRegMarks_AutoScanSumma::DrawMarks(context);
    // Before a layout, or after ClearMarks, the bar is null and nothing is drawn for it.
    DrawFilled(context, {edgeBar_.get()}, false, 0);
}

void CQN_VeskRegMarks_AutoScanSummaOposXY::RenderMarks(CQN_DrawingContext& context) const
{
    CQN_VeskRegMarks_AutoScanSumma::RenderMarks(context);
    DrawFilled(context, {edgeBar_.get()}, true, MmToUnits(thickness_));
}

// --- dots ----------------------------------------------------------------------

CQN_VeskRegMarks_AutoScanCircleKaspel::CQN_VeskRegMarks_AutoScanCircleKaspel()
{
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    edge_ = {0.625, 0.625, 0.625, 0.625};
    SetScanFlag(0, false);
    size_ = 5.0;
    defaultMargin_ = 0.25;
    thickness_ = 0.5;
    margin_ = 0.25;
}

void CQN_VeskRegMarks_AutoScanCircleKaspel::SetDefaults()
{
    edge_ = {0.625, 0.625, 0.625, 0.625};
    size_ = 5.0;
    // Goes back to 0.5 mm, whereas LoadPrefs stores defaultThickness_, which is 1.0 here.
    thickness_ = 0.5;
    margin_ = defaultMargin_;
}

bool CQN_VeskRegMarks_AutoScanCircleKaspel::SetThickness(double mm)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. A refused value leaves the thickness unchanged.
    if (!(mm >= 0.2 && mm <= 4.0))
        return false;
    thickness_ = mm;
    return true;
}

void CQN_VeskRegMarks_AutoScanCircleKaspel::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    thickness_ = defaultThickness_;
}

bool CQN_VeskRegMarks_AutoScanCircleKaspel::ComputeLayout(const MarkLayoutInput& in)
{
    // The dot size is forced before every layout, so a size set earlier does not reach the dots.
    size_ = 5.0;
    // The old spacings and marks go before the first check that can fail, so a refused layout does
    // not leave the previous marks behind.
    ResetActualSpacings();
    ClearMarks(0);
    if (!in.cutter)
        return false;
    // This can write the page's segment settings into the set, and that stays done even if the
    // area then cannot be computed.
    const Segments segments = LayoutSegments(in);
    if (!ComputeMarkArea(in))
        return false;
    const UnitRect r{area_.left * kUnitsPerInch, area_.top * kUnitsPerInch, area_.right * kUnitsPerInch,
                     area_.bottom * kUnitsPerInch};
    const double s = MmToUnits(size_);
    const double d = MmToUnits(20.0);
    // Turns internal units into cutter steps with a separate resolution for each axis; an offset
    // of one inch in x becomes stepsPerInchX steps.
    const auto steps = [&](double x, double y) {
        return MarkPoint{in.stepsPerInchX * x / kUnitsPerInch, in.stepsPerInchY * y / kUnitsPerInch};
    };
    if (in.orientation == 1) {
        corners_[TopLeft] = Dots({{r.x0, r.y0}}, s);
        corners_[TopRight] = Dots({{r.x1, r.y0}}, s);
        // In portrait the doubled dot is at the bottom right, its second dot 20 mm further up. The
        // second dot is not entered in expected_, which holds corner positions alone.
        corners_[BottomRight] = Dots({{r.x1, r.y1}, {r.x1, r.y1 - d}}, s);
        corners_[BottomLeft] = Dots({{r.x0, r.y1}}, s);
        expected_ = {steps(r.x0, r.y0), steps(r.x1, r.y0), steps(r.x0, r.y1), steps(r.x1, r.y1)};
    } else {
        // The first mark is the doubled dot at the top-right corner.
        corners_[TopLeft] = Dots({{r.x1, r.y0}, {r.x1 - d, r.y0}}, s);
        // In landscape the first two slots trade places: slot TopRight holds the dot at the top
        // left of the sheet. expected_ below follows the same exchange, so point and mark keep the
        // same index.
        corners_[TopRight] = Dots({{r.x0, r.y0}}, s);
        corners_[BottomRight] = Dots({{r.x1, r.y1}}, s);
        corners_[BottomLeft] = Dots({{r.x0, r.y1}}, s);
        expected_ = {steps(r.x1, r.y0), steps(r.x0, r.y0), steps(r.x0, r.y1), steps(r.x1, r.y1)};
    }
    BuildSegmentMarks(r, in, segments);
    return true;
}

void CQN_VeskRegMarks_AutoScanCircleKaspel::BuildScanSequence(const UnitRect& r, const MarkLayoutInput& in,
                                                              const Segments& seg)
{
    if (!seg.y)
        return;
    const double c = MmToUnits(seg.spacingY);
    const bool portrait = in.orientation == 1;
    const double length = portrait ? r.y1 - r.y0 : r.x1 - r.x0;
    // A spacing of at least one unit keeps the integer step from being zero in the remainder
    // below. The negated tests also stop NaN, and the upper bound keeps the length well within the
    // integer range.
    if (!(c >= 1.0) || !(length > 0) || !std::isfinite(length) || length > 1e9)
        return;
    // Conversion from mm can leave a value a hair under a whole number, such as 299.9999999;
    // without this small addition it would be cut to 299 and the division could yield one segment
    // too many.
    constexpr double kRoundTrip = 1e-6;
    const long long whole = static_cast<long long>(length + kRoundTrip);
    const long long step = static_cast<long long>(c + kRoundTrip);
    // Rounds the number of segments up, then stretches them evenly over the edge. A length of 1000
    // units with a spacing of 300 leaves a remainder of 100, so n is 3 + 1 = 4 and p is 250; a
    // length of 900 gives n = 3 and p = 300.
    const long long n = whole % step == 0 ? whole / step : whole / step + 1;
    const double p = length / static_cast<double>(n);
    // Recorded in mm before the early return, so an edge with a single segment reports its full
    // length as the spacing although it gets no segment dots.
    actualSpacingY_ = p / kUnitsPerInch * 25.4;
    if (n < 2)
        return;
    const double s = MmToUnits(size_);
    const double d = MmToUnits(20.0);
    // Scan direction 3 starts from the bottom or right end. The dots land on the same places
    // either way, since p divides the length evenly; what changes is their order in the lists.
    const bool fromFarEnd = in.scanDirection == 3;
    const double start = portrait ? (fromFarEnd ? r.y1 : r.y0) : (fromFarEnd ? r.x1 : r.x0);
    const double delta = fromFarEnd ? -p : p;
    // Positions 0 and n are left out because the corner dots already stand there. In the example
    // above the dots come at 250, 500 and 750.
    for (long long i = 1; i < n; ++i) {
        const double u = start + delta * static_cast<double>(i);
        if (portrait) {
            segmentMarks_[2].push_back(Dots({{r.x0, u}}, s));
            // The second dot sits at u - d whichever way the scan runs, on the same side as the
            // second dot of the doubled corner. Lists 2 and 3 hold the left and right edges, lists
            // 0 and 1 the top and bottom.
            segmentMarks_[3].push_back(Dots({{r.x1, u}, {r.x1, u - d}}, s));
        } else {
            segmentMarks_[0].push_back(Dots({{u, r.y0}, {u - d, r.y0}}, s));
            segmentMarks_[1].push_back(Dots({{u, r.y1}}, s));
        }
    }
}

void CQN_VeskRegMarks_AutoScanCircleKaspel::DrawMarks(CQN_DrawingContext& context) const
{
    // Corners come first, then the segment lists by edge; within a list the dots keep the scan
    // order in which they were added.
    DrawFilled(context, {corners_[0].get(), corners_[1].get(), corners_[3].get(), corners_[2].get()}, false, 0);
    for (std::size_t list = 0; list < 4; ++list)
        for (const auto& m : segmentMarks_[list])
            DrawFilled(context, {m.get()}, false, 0);
}

void CQN_VeskRegMarks_AutoScanCircleKaspel::RenderMarks(CQN_DrawingContext& context) const
{
    const double w = MmToUnits(thickness_);
    DrawFilled(context, {corners_[0].get(), corners_[1].get(), corners_[2].get(), corners_[3].get()}, true, w);
    for (std::size_t list = 0; list < 4; ++list)
        for (const auto& m : segmentMarks_[list])
            DrawFilled(context, {m.get()}, true, w);
}

// --- brackets ------------------------------------------------------------------

CQN_VeskRegMarks_AutoScanMutoh::CQN_VeskRegMarks_AutoScanMutoh()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    SetScanFlag(0, false);
    defaultSize_ = 25.0;
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    // 5 mm in inches, about 0.197.
    defaultMargin_ = 5 / 25.4;
    CQN_VeskRegMarksFixedThickness::SetDefaults();
}

bool CQN_VeskRegMarks_AutoScanMutoh::ComputeLayout(const MarkLayoutInput& in)
{
    ResetActualSpacings();
    AreaOptions options;
    // The bracket length is given in inches: the default 25 mm is about 0.984.
    options.outwardExtra = size_ / 25.4;
    if (!ComputeMarkArea(in, options))
        return false;
    const double x0 = area_.left * kUnitsPerInch, y0 = area_.top * kUnitsPerInch;
    const double x1 = area_.right * kUnitsPerInch, y1 = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    const bool portrait = in.orientation == 1;
    // Two opposite brackets get a third side, so that the machine can tell
    // which way round the sheet lies.
    if (portrait) {
        // Two points on either side of the corner make an L; a fourth point adds the third side.
        // In portrait the three-sided brackets are at the top right and bottom left.
        corners_[TopLeft] = Bracket({{x0 + s, y0}, {x0, y0}, {x0, y0 + s}});
        corners_[TopRight] = Bracket({{x1 - s, y0}, {x1, y0}, {x1, y0 + s}, {x1 - s, y0 + s}});
        corners_[BottomRight] = Bracket({{x1, y1 - s}, {x1, y1}, {x1 - s, y1}});
        corners_[BottomLeft] = Bracket({{x0, y1 - s}, {x0, y1}, {x0 + s, y1}, {x0 + s, y1 - s}});
    } else {
        // The landscape set is the portrait set turned a quarter clockwise: the three-sided
        // bracket from the bottom left arrives here with its open side to the right, and the one
        // from the top right goes to the bottom right, open at the top. Changing one orientation
        // means changing the other to match.
        corners_[TopLeft] = Bracket({{x0 + s, y0}, {x0, y0}, {x0, y0 + s}, {x0 + s, y0 + s}});
        corners_[TopRight] = Bracket({{x1 - s, y0}, {x1, y0}, {x1, y0 + s}});
        if (GetScanFlag(2)) {
            auto arrow = std::make_unique<CQN_VeskObjectShape>();
            arrow->SetFillColor(CQN_Color::FromRgb(2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0));
            arrow->SetFillType(FillType::Color);
            arrow->SetStrokeType(StrokeType::None);
            // Offsets are plain internal units and do not grow with the mark. The tip is 30 units
            // right of the rectangle's right edge and the base 50, so the arrow points left, back
            // towards the sheet.
            regmarks::AddPolygon(*arrow, {{x1 + 30, y0 + 30}, {x1 + 50, y0 + 20}, {x1 + 50, y0 + 40}});
            regmarks::FinishMark(*arrow);
            extras_[7] = std::move(arrow);
        }
        corners_[BottomRight] = Bracket({{x1, y1 - s}, {x1, y1}, {x1 - s, y1}, {x1 - s, y1 - s}});
        corners_[BottomLeft] = Bracket({{x0, y1 - s}, {x0, y1}, {x0 + s, y1}});
    }
    return true;
}

// --- single mark ---------------------------------------------------------------

CQN_VeskRegMarks_AutoScanPazzles::CQN_VeskRegMarks_AutoScanPazzles()
{
    defaultSize_ = 12.7;
    layout_ = static_cast<int>(MarkLayout::OneTopRight);
    defaultThickness_ = 0.9;
    defaultMargin_ = 0.6;
    thicknessRange_ = {0.38, 5.0};
    sizeRange_ = {20.0, 100.0};
    marginRange_ = {0.6, 10.0};
    // Needs the default size and thickness set above. It derives the margin from the size, so the
    // margin in force afterwards is not defaultMargin_.
    CQN_VeskRegMarks_AutoScanPazzles::SetDefaults();
}

void CQN_VeskRegMarks_AutoScanPazzles::SetDefaults()
{
    layout_ = static_cast<int>(MarkLayout::OneTopRight);
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    // A margin as wide as the mark itself: 12.7 mm gives 0.5 inch.
    margin_ = size_ / 25.4;
}

bool CQN_VeskRegMarks_AutoScanPazzles::SetMargin(double inches)
{
    // Stored as given, even when smaller than the mark; the next SetSize raises it to the mark
    // size if needed.
    margin_ = inches;
    return true;
}

bool CQN_VeskRegMarks_AutoScanPazzles::SetSize(double mm)
{
    // A size under the minimum is replaced by the default, not by the minimum: 15 becomes 12.7,
    // while 30 is kept. The margin is then raised, never lowered, so that it is at least the mark
    // size; 30 mm needs about 1.18 inches.
    size_ = mm < sizeRange_.min ? defaultSize_ : mm;
    if (margin_ < size_ / 25.4)
        margin_ = size_ / 25.4;
    return true;
}

bool CQN_VeskRegMarks_AutoScanPazzles::SetThickness(double mm)
{
    // A lower limit alone: 0.5 becomes 0.9 and 3.0 stays 3.0.
    thickness_ = std::max(mm, defaultThickness_);
    return true;
}

bool CQN_VeskRegMarks_AutoScanPazzles::ComputeLayout(const MarkLayoutInput& in)
{
    AreaOptions options;
    options.wholeSheet = true;
    options.keepExpected = true;
    if (!ComputeMarkArea(in, options))
        return false;
    const double s = MmToUnits(size_);
    const MarkRect& a = area_; // already grown (or shrunk) by the margins
    const double left = a.left * kUnitsPerInch, top = a.top * kUnitsPerInch;
    const double right = a.right * kUnitsPerInch, bottom = a.bottom * kUnitsPerInch;
    // px and py are the top left of the square the mark fills, so the right and bottom cases step
    // back by the mark size to stay inside the area.
    double px = left, py = top;
    switch (static_cast<MarkLayout>(layout_)) {
    case MarkLayout::OneTopLeft: break;
    case MarkLayout::OneTopRight: px = right - s; break;
    case MarkLayout::OneBottomLeft: py = bottom - s; break;
    case MarkLayout::OneBottomRight: px = right - s, py = bottom - s; break;
    default: {
        // Any other layout puts the mark at the corner of the base rectangle,
        // inside the margins.
        const double m = in.pageMode == 'a' ? 0 : in.pageMode == 'r' ? 0 : margin_;
        const double ml = in.pageMode == 'r' ? in.relativeMargins.left : m;
        const double mt = in.pageMode == 'r' ? in.relativeMargins.top : m;
        // Undoes the change the margins made to the area. With offset type 0, a base edge at 1
        // inch and a margin of 0.5, the area starts at 0.5, and adding the margin returns to 1.
        // For the other types the area was shrunk, so the margin is taken off again.
        const double sign = offsetType_ == 0 ? 1 : -1;
        px = left + sign * ml * kUnitsPerInch;
        py = top + sign * mt * kUnitsPerInch;
        break;
    }
    }
    // The machine takes this one point in internal units.
    expected_[0] = {px, py + s};
    auto mark = std::make_unique<CQN_VeskObjectShape>();
    mark->SetFillColor(CQN_Color::FromRgb(0, 0, 0, 1));
    mark->SetFillType(FillType::None);
    mark->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0, 1));
    mark->SetStrokeType(StrokeType::Color);
    // An upright L whose bend is at the bottom left of its square, the very point stored in
    // expected_[0]; the two must move together.
    regmarks::AddPolyline(*mark, {{px, py}, {px, py + s}, {px + s, py + s}});
    regmarks::FinishMark(*mark);
    corners_[TopLeft] = std::move(mark);
    return true;
}

// --- variants ------------------------------------------------------------------

CQN_VeskRegMarks_AutoScanKnkForce::CQN_VeskRegMarks_AutoScanKnkForce()
{
    layout_ = static_cast<int>(MarkLayout::ThreeTopAlt);
    scanKind_ = 3;
    SetScanFlag(0, false);
    defaultSize_ = 7.0;
    // 7 mm in inches, about 0.276, the same as the mark size.
    defaultMargin_ = 7 / 25.4;
    defaultThickness_ = 1.3;
    CQN_VeskRegMarks_AutoScanKnkForce::SetDefaults();
}

void CQN_VeskRegMarks_AutoScanKnkForce::SetDefaults()
{
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    // Takes the fixed default whatever the layout, where the base set chooses its margin by the
    // layout.
    margin_ = defaultMargin_;
}

void CQN_VeskRegMarks_AutoScanKnkForce::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    // The stored thickness is read and then replaced, so this order must stay.
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    thickness_ = defaultThickness_;
}

CQN_VeskRegMarks_AutoScanTresswick3::CQN_VeskRegMarks_AutoScanTresswick3()
{
    scanKind_ = 2;
    SetScanFlag(0, false);
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    // Layout, default size and default margin are not set here, so this copies whatever the base
    // constructors left in the default fields.
    CQN_VeskRegMarksFixedThickness::SetDefaults();
}

// --- Kaspel sheet --------------------------------------------------------------

CQN_VeskRegMarks_AutoScanKaspelSheet::CQN_VeskRegMarks_AutoScanKaspelSheet()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    SetScanFlag(0, false);
    margin_ = 5 / 25.4;
    defaultMargin_ = 5 / 25.4;
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    defaultSize_ = 20.0;
    // Both ends of the range are equal, which leaves 20 mm as the one size within it.
    sizeRange_ = {20.0, 20.0};
    size_ = 20.0;
}

bool CQN_VeskRegMarks_AutoScanKaspelSheet::ComputeLayout(const MarkLayoutInput& in)
{
    // Overwrites the offset type on every layout, so another choice made earlier does not survive.
    // The area is worked out below from the mat, without ComputeMarkArea.
    offsetType_ = static_cast<int>(MarkOffsetType::InsideMat);
    layoutCounter_ = 0;
    ResetActualSpacings();
    ClearMarks(0);
    lastInput_ = in;
    const bool portrait = in.orientation == 1;
    if (in.pageMode == 'a') {
        area_ = in.absoluteArea;
    } else {
        // The mat size is an integer in thousandths of an inch, split into whole inches and a
        // remainder: 13500 gives 13 + 0.5 = 13.5.
        double w = in.matX / 1000 + (in.matX % 1000) / 1000.0;
        double h = in.matY / 1000 + (in.matY % 1000) / 1000.0;
        // The mat is given for landscape, so width and height change places in portrait.
        if (portrait)
            std::swap(w, h);
        // The 70 mm strip is at the top in portrait and on the left in landscape, with 5 mm on the
        // other sides. A landscape mat of 13.5 by 12 inches gives an area from about 2.756, 0.197
        // to 13.303, 11.803.
        const double edge = 5 / 25.4, strip = 70 / 25.4;
        area_ = portrait ? MarkRect{edge, strip, w - edge, h - edge} : MarkRect{strip, edge, w - edge, h - edge};
    }
    const UnitRect r{area_.left * kUnitsPerInch, area_.top * kUnitsPerInch, area_.right * kUnitsPerInch,
                     area_.bottom * kUnitsPerInch};
    const double s = MmToUnits(size_), v = MmToUnits(6.0), t = MmToUnits(thickness_);
    const auto steps = [&](double x, double y) {
        return MarkPoint{in.stepsPerInchX * x / kUnitsPerInch, in.stepsPerInchY * y / kUnitsPerInch};
    };
    // Points follow the slot order in both orientations, unlike the dot family, which exchanges
    // the first two in landscape.
    expected_ = {steps(r.x0, r.y0), steps(r.x1, r.y0), steps(r.x0, r.y1), steps(r.x1, r.y1)};
    // Puts several separate lines into one stroked object, since a T-bar is two strokes but must
    // fill a single slot.
    const auto shape = [&](std::initializer_list<std::initializer_list<MarkPoint>> paths) {
        auto mark = regmarks::NewStrokedMark(t);
        for (const auto& p : paths)
            regmarks::AddPolyline(*mark, p);
        regmarks::FinishMark(*mark);
        return mark;
    };
    const double h2 = s / 2;
    if (!portrait) {
        // The crossbar is centred on the corner and reaches 10 mm to each side, so half of it lies
        // in the free strip. The 6 mm stem points into the sheet, and the expected point is where
        // the two meet.
        corners_[TopLeft] = shape({{{r.x0 - h2, r.y0}, {r.x0 + h2, r.y0}}, {{r.x0, r.y0}, {r.x0, r.y0 + v}}});
        corners_[TopRight] = shape({{{r.x1 - s, r.y0}, {r.x1, r.y0}, {r.x1, r.y0 + s}}});
        corners_[BottomRight] = shape({{{r.x1 - s, r.y1}, {r.x1, r.y1}, {r.x1, r.y1 - s}}});
        corners_[BottomLeft] = shape({{{r.x0 - h2, r.y1}, {r.x0 + h2, r.y1}}, {{r.x0, r.y1}, {r.x0, r.y1 - v}}});
    } else {
        // In portrait the T-bars move to the top edge, beside the strip, with their crossbars
        // upright and their stems pointing inwards.
        corners_[TopLeft] = shape({{{r.x0, r.y0 - h2}, {r.x0, r.y0 + h2}}, {{r.x0, r.y0}, {r.x0 + v, r.y0}}});
        corners_[TopRight] = shape({{{r.x1, r.y0 - h2}, {r.x1, r.y0 + h2}}, {{r.x1, r.y0}, {r.x1 - v, r.y0}}});
        corners_[BottomRight] = shape({{{r.x1 - s, r.y1}, {r.x1, r.y1}, {r.x1, r.y1 - s}}});
        corners_[BottomLeft] = shape({{{r.x0, r.y1 - s}, {r.x0, r.y1}, {r.x0 + s, r.y1}}});
    }
    BuildSegmentMarks(r, in, LayoutSegments(in));
    if (layout_ == static_cast<int>(MarkLayout::Code10)) {
        // The two mark layout drops both T-bars and keeps the two corner brackets: the bottom pair
        // in portrait, the right pair in landscape. expected_ keeps all four points.
        corners_[TopLeft].reset();
        corners_[portrait ? TopRight : BottomLeft].reset();
        extras_[7].reset();
    }
    return true;
}

// --- Vossel3 -------------------------------------------------------------------

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

/// Where segment a0-a1 crosses segment b0-b1, when they cross at one point.
std::optional<MarkPoint> Crossing(MarkPoint a0, MarkPoint a1, MarkPoint b0, MarkPoint b1)
{
    const double dax = a1.x - a0.x, day = a1.y - a0.y, dbx = b1.x - b0.x, dby = b1.y - b0.y;
    // The cross product of the two directions. It is zero for parallel lines and for a segment of
    // no length, which have no single crossing.
    const double den = dax * dby - day * dbx;
    if (std::abs(den) < 1e-12)
        return std::nullopt;
    // t and u tell how far along each segment the crossing lies, from 0 to 1, with touching ends
    // included. For the diagonals of a unit square, (0,0)-(1,1) and (1,0)-(0,1), den is 2 and both
    // are 0.5, which gives the point (0.5, 0.5).
    const double t = ((b0.x - a0.x) * dby - (b0.y - a0.y) * dbx) / den;
    const double u = ((b0.x - a0.x) * day - (b0.y - a0.y) * dax) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return std::nullopt;
    return MarkPoint{a0.x + t * dax, a0.y + t * day};
}

// The direction from q to p in degrees. An edge taken from right to left lies right on the jump of
// atan2: level gives 180, and a slight tilt can give -179. Differences therefore have to go
// through Wrapped.
double Direction(MarkPoint p, MarkPoint q) { return std::atan2(p.y - q.y, p.x - q.x) * kDegreesPerRadian; }

/// An angle difference brought into -180 to 180 degrees.
double Wrapped(double degrees)
{
    // fmod keeps the sign of its argument, so both ends need a correction. Directions of 180 and
    // -179 differ by 359, which becomes -1.
    double d = std::fmod(degrees, 360.0);
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

} // namespace

CQN_VeskRegMarks_AutoScanVossel3::CQN_VeskRegMarks_AutoScanVossel3()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 0;
    SetScanFlag(0, false);
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    CQN_VeskRegMarksFixedThickness::SetDefaults();
}

bool CQN_VeskRegMarks_AutoScanVossel3::FitPoints(std::array<MarkPoint, 4>& nominal,
                                                 std::array<MarkPoint, 4>& measured) const
{
    for (std::size_t i = 0; i < 4; ++i) {
        // Both sets of points are held in steps, and dividing by the fixed resolution gives
        // inches: 2032 steps become 2. All four entries of both arrays are overwritten, so the
        // caller may pass them uninitialised.
        nominal[i] = {expected_[i].x / kAlignmentStepsPerInch, expected_[i].y / kAlignmentStepsPerInch};
        measured[i] = {measured_[i].x / kAlignmentStepsPerInch, measured_[i].y / kAlignmentStepsPerInch};
    }
    return true;
}

std::optional<MarkAlignment> CQN_VeskRegMarks_AutoScanVossel3::ComputeAlignment() const
{
    std::array<MarkPoint, 4> nominal, found;
    (void)FitPoints(nominal, found);
    const MarkPoint *n = nominal.data(), *m = found.data();
    const auto centre = [](const MarkPoint* q) {
        // Points 0 and 3 form one diagonal, 1 and 2 the other, following the slot order. If they
        // do not cross, as with points in a twisted order, the middle of the first diagonal stands
        // in.
        if (const std::optional<MarkPoint> c = Crossing(q[0], q[3], q[1], q[2]))
            return *c;
        return MarkPoint{(q[0].x + q[3].x) / 2, (q[0].y + q[3].y) / 2};
    };
    const auto length = [](MarkPoint a, MarkPoint b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const double nx = length(n[0], n[1]), ny = length(n[1], n[3]);
    // Marks that coincide, such as measured points that are all zero, have no direction and would
    // make a scale zero or infinite. The negated tests refuse NaN as well.
    if (!(nx > 0) || !(ny > 0) || !(length(m[0], m[1]) > 0) || !(length(m[1], m[3]) > 0) ||
        !(length(n[2], n[3]) > 0) || !(length(m[2], m[3]) > 0))
        return std::nullopt;
    const MarkPoint cn = centre(n), cm = centre(m);
    MarkAlignment a;
    // The shift is the way from the nominal centre to the measured one, in inches.
    a.shiftX = cm.x - cn.x;
    a.shiftY = cm.y - cn.y;
    // Measured over nominal: a top edge of 10 inches found as 10.1 gives 1.01. The y scale comes
    // from the edge between points 1 and 3 alone.
    a.scaleX = length(m[0], m[1]) / nx;
    a.scaleY = length(m[1], m[3]) / ny;
    // Each edge's turn taken the short way round before the two are averaged.
    a.angle = (Wrapped(Direction(n[2], n[3]) - Direction(m[2], m[3])) +
               Wrapped(Direction(n[0], n[1]) - Direction(m[0], m[1]))) /
              2;
    // The reference is the first nominal mark, not the centre between which the shift was taken.
    a.referenceX = n[0].x;
    a.referenceY = n[0].y;
    // Sound lengths can still yield an overflow further on, so a result with any value that is not
    // finite is dropped whole.
    for (const double v : {a.shiftX, a.shiftY, a.scaleX, a.scaleY, a.angle})
        if (!std::isfinite(v))
            return std::nullopt;
    return a;
}
