/*
 * Builds the printed marks of three machine families as stroked paths around a rectangular area.
 * Constructors put a family's limits into inherited fields and then load them through SetDefaults.
 * A layout fixes the area in inches, converts it to drawing units, fills corners_ and ends with
 * the segment marks. Vimmer works out its own area and records expected_ positions in machine
 * steps, Mimaki takes the area from ComputeMarkArea, and SkyCut contributes a job code and its
 * number to extras_.
 */
#include "regmarks/RegMarksSensorFamilies.h"

#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"
#include "regmarks/MarkShapes.h"

#include <chrono>
#include <fmt/format.h>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

// The values index corners_ and expected_ and run row by row, not round the area: bottom left is
// slot 2, bottom right slot 3.
enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// Thousandths of an inch to inches, whole part and remainder apart: 12500 gives 12 + 0.5 = 12.5.
double MatInches(std::int32_t thousandths) { return thousandths / 1000 + (thousandths % 1000) / 1000.0; }

std::unique_ptr<CQN_VeskObjectShape> Legs(MarkPoint a, MarkPoint corner, MarkPoint b, double width)
{
    auto shape = regmarks::NewStrokedMark(width);
    regmarks::AddPolyline(*shape, {a, corner, b});
    regmarks::FinishMark(*shape);
    return shape;
}

} // namespace

// Zero stands for a number not yet made in BuildExtraMarks, so it must not come out here.
// 2147483645 gives the largest result, 2147483646; one tick later the remainder is 0 and the
// result starts again at 1.
std::uint32_t JobNumberFromTicks(std::uint64_t milliseconds)
{
    // Kept within a signed 32-bit field and above 0, so that the printed
    // text, the code and the stored number agree.
    return static_cast<std::uint32_t>(milliseconds % 2147483646u) + 1u;
}

// --- SkyCut ------------------------------------------------------------------

CQN_VeskRegMarksSkyCut::CQN_VeskRegMarksSkyCut()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 2.0};
    scanKind_ = 2;
    SetScanFlag(0, false);
    // During construction an override in a derived class is not reached. Derived constructors that
    // change a3_ or defaultSize_ therefore load the defaults a second time.
    CQN_VeskRegMarksSkyCut::SetDefaults();
}

void CQN_VeskRegMarksSkyCut::SetDefaults()
{
    if (a3_)
        offsetType_ = static_cast<int>(MarkOffsetType::InsideMat);
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    margin_ = defaultMargin_;
}

void CQN_VeskRegMarksSkyCut::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    thickness_ = defaultThickness_;
}

CQN_VeskRegMarksSkyCutCircle::CQN_VeskRegMarksSkyCutCircle()
{
    layout_ = static_cast<int>(MarkLayout::FourCircles);
    defaultSize_ = 5.0;
    CQN_VeskRegMarksSkyCut::SetDefaults();
}

CQN_VeskRegMarksSkyCutA3::CQN_VeskRegMarksSkyCutA3()
{
    a3_ = true;
    CQN_VeskRegMarksSkyCut::SetDefaults();
}

CQN_VeskRegMarksSkyCutA3Circle::CQN_VeskRegMarksSkyCutA3Circle()
{
    a3_ = true;
    layout_ = static_cast<int>(MarkLayout::FourCircles);
    defaultSize_ = 5.0;
    CQN_VeskRegMarksSkyCut::SetDefaults();
}

void CQN_VeskRegMarksSkyCut::BuildExtraMarks(const UnitRect& r, const MarkLayoutInput& in, const Segments&)
{
    if (!barcodeEnabled_)
        return;
    // The number is made once and kept, so a repeated layout prints the same code and text. A tick
    // value in the input takes the place of the clock and makes the result repeatable.
    if (barcodeNumber_ == 0) {
        const std::uint64_t ticks =
            in.tickMilliseconds.value_or(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                       std::chrono::steady_clock::now().time_since_epoch())
                                                                       .count()));
        barcodeNumber_ = JobNumberFromTicks(ticks);
    }
    // The code goes to the middle of the bottom edge in portrait and of the right edge in
    // landscape. x and y lie 4 mm before that point on both axes, which centres a code 8 mm wide
    // on the edge.
    const bool portrait = in.orientation == 1;
    const double half = MmToUnits(4.0);
    const double x = (portrait ? r.x0 + (r.x1 - r.x0) / 2 : r.x1) - half;
    const double y = (portrait ? r.y1 : r.y0 + (r.y1 - r.y0) / 2) - half;

    if (std::unique_ptr<CQN_VeskObjectShape> qr = BuildQrCodeShape(barcodeNumber_, x, y)) {
        if (!portrait) {
            // The turn can shift the shape's box, so the position is set again after it. MoveTo
            // works in inches, while x and y are drawing units.
            qr->RotateSkew(90, 90, TransformStore);
            (void)qr->MoveTo(x / kUnitsPerInch, y / kUnitsPerInch);
        }
        extras_[3] = std::move(qr);
    }

    const std::string digits = fmt::format("{}", barcodeNumber_);
    const CQN_WideString text(digits);
    std::unique_ptr<CQN_VeskObjectGroupText> label = regmarks::NewMarkText(text.View(), 3 / 25.4, fonts_);
    if (!label)
        return;
    // Distance in inches from the area's corner to the text: the mark size plus 16 mm, so that the
    // text clears the corner mark. A size_ of 5 gives 21 / 25.4, about 0.83 inch.
    const double gap = (size_ + 16) / 25.4;
    if (portrait) {
        (void)label->MoveTo(r.x1 / kUnitsPerInch - gap - label->GetWidth(), r.y1 / kUnitsPerInch - label->GetHeight() / 2);
    } else {
        // Read before the turn: afterwards the box's height is the length of the text, and half of
        // it would no longer centre the line across the right edge.
        const double height = label->GetHeight();
        label->RotateSkew(90, 90, TransformStore);
        (void)label->MoveTo(r.x1 / kUnitsPerInch - height / 2, r.y0 / kUnitsPerInch + gap);
    }
    extras_[5] = std::move(label);
}

// --- Vimmer ------------------------------------------------------------------

CQN_VeskRegMarks_AutoScanVimmer::CQN_VeskRegMarks_AutoScanVimmer(Variant variant) : variant_(variant)
{
    // Sizes and thicknesses are in millimetres, the margin in inches: 12 / 25.4 is about 0.472 for
    // Orbel, 11 / 25.4 about 0.433 for the others. The size range has equal ends, so it holds the
    // default alone.
    const bool orbel = variant == Variant::Orbel;
    layout_ = static_cast<int>(variant == Variant::TwoMarks ? MarkLayout::Two : MarkLayout::Four);
    scanKind_ = 4;
    SetScanFlag(0, false);
    defaultThickness_ = orbel ? 0.8 : 1.0;
    thicknessRange_ = orbel ? Range{0.5, 1.0} : Range{1.0, 1.0};
    defaultSize_ = orbel ? 35.0 : 38.1;
    sizeRange_ = {defaultSize_, defaultSize_};
    defaultMargin_ = (orbel ? 12.0 : 11.0) / 25.4;
    CQN_VeskRegMarks_AutoScanVimmer::SetDefaults();
}

const char* CQN_VeskRegMarks_AutoScanVimmer::ClassName() const
{
    switch (variant_) {
    case Variant::TwoMarks: break;
    case Variant::FourMarks: return "CQN_VeskRegMarks_AutoScanVimmer4";
    case Variant::Orbel: return "CQN_VeskRegMarks_AutoScanVimmerorbel";
    }
    return "CQN_VeskRegMarks_AutoScanVimmer";
}

void CQN_VeskRegMarks_AutoScanVimmer::SetDefaults()
{
    thickness_ = defaultThickness_;
    size_ = defaultSize_;
    margin_ = defaultMargin_;
    editableMask_ &= 1;
}

// Checks the value but stores the default: Orbel answers true to 0.6 and keeps 0.8. The others
// accept exactly 1.0 and reset the size with it. A NaN is refused on both paths.
bool CQN_VeskRegMarks_AutoScanVimmer::SetThickness(double mm)
{
    if (variant_ == Variant::Orbel) {
        if (!(mm >= 0.5 && mm <= 1.0))
            return false;
        thickness_ = defaultThickness_;
        return true;
    }
    if (mm != 1.0)
        return false;
    thickness_ = defaultThickness_;
    size_ = defaultSize_;
    return true;
}

void CQN_VeskRegMarks_AutoScanVimmer::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    thickness_ = defaultThickness_;
    if (variant_ == Variant::Orbel)
        size_ = defaultSize_;
}

bool CQN_VeskRegMarks_AutoScanVimmer::ComputeLayout(const MarkLayoutInput& in)
{
    layoutCounter_ = 0;
    ResetActualSpacings();
    // A variant may fill only two or three of the four slots, so marks of an earlier layout have
    // to go first.
    ClearMarks(0);
    lastInput_ = in;
    const bool portrait = in.orientation == 1;
    double h = MatInches(in.matX), v = MatInches(in.matY);
    // h and v are the extents across and down the drawing; portrait swaps the mat's axes. A mat of
    // 12000 by 24000 gives h 24 and v 12 in portrait.
    if (portrait)
        std::swap(h, v);

    MarkRect area;
    if (in.pageMode == 'a') {
        area = in.absoluteArea;
    } else if (in.pageMode == 'r') {
        offsetType_ = static_cast<int>(MarkOffsetType::InsideMat);
        const MarkRect& m = in.relativeMargins;
        area = {m.left, m.top, h - m.right, v - m.bottom};
    } else {
        offsetType_ = static_cast<int>(MarkOffsetType::InsideMat);
        margin_ = defaultMargin_;
        const double mm = 1 / 25.4;
        const double vm = v / mm; // the vertical extent in millimetres
        const double hm = h / mm;
        // Worked in millimetres. In landscape the FourMarks and Orbel areas are measured from the
        // bottom edge: with a v of 12 inches, vm is 304.8 and the FourMarks area runs from 106.8
        // to 293.8, a height of 187 that equals the portrait width of 198 - 11.
        switch (variant_) {
        case Variant::TwoMarks:
            area = portrait ? MarkRect{11, 11, hm - 11, 251} : MarkRect{11, 11, 251, vm - 11};
            break;
        case Variant::FourMarks:
            area = portrait ? MarkRect{11, 11, 198, 250} : MarkRect{11, vm - 198, 251, vm - 11};
            break;
        case Variant::Orbel:
            area = portrait ? MarkRect{12, 12, 198, 255} : MarkRect{12, vm - 198, 255, vm - 12};
            break;
        }
        area = {area.left * mm, area.top * mm, area.right * mm, area.bottom * mm};
    }
    area_ = area;
    const UnitRect r{area.left * kUnitsPerInch, area.top * kUnitsPerInch, area.right * kUnitsPerInch,
                     area.bottom * kUnitsPerInch};
    const auto expect = [&](Corner c, double xIn, double yIn) {
        expected_[c] = {in.stepsPerInchX * xIn, in.stepsPerInchY * yIn};
    };
    const double l = MmToUnits(size_);
    const double t = MmToUnits(thickness_);
    const auto corner = [&](Corner c) {
        switch (c) {
        case TopLeft:
            expect(c, area.left, area.top);
            corners_[c] = Legs({r.x0, r.y0 + l}, {r.x0, r.y0}, {r.x0 + l, r.y0}, t);
            break;
        case TopRight:
            expect(c, area.right, area.top);
            corners_[c] = Legs({r.x1 - l, r.y0}, {r.x1, r.y0}, {r.x1, r.y0 + l}, t);
            break;
        case BottomRight:
            expect(c, area.right, area.bottom);
            corners_[c] = Legs({r.x1 - l, r.y1}, {r.x1, r.y1}, {r.x1, r.y1 - l}, t);
            break;
        case BottomLeft:
            expect(c, area.left, area.bottom);
            corners_[c] = Legs({r.x0 + l, r.y1}, {r.x0, r.y1}, {r.x0, r.y1 - l}, t);
            break;
        }
    };
    const auto orbel = [&](Corner c) {
        // Two parallel bars along each edge that meets at the corner; the
        // outer bar's outer edge lies on the area's edge.
        const double hw = t / 2, g = MmToUnits(1.4), d = MmToUnits(3.0);
        const bool right = c == TopRight || c == BottomRight;
        const bool bottom = c == BottomLeft || c == BottomRight;
        const double x = right ? r.x1 : r.x0, y = bottom ? r.y1 : r.y0;
        const double sx = right ? -1 : 1, sy = bottom ? -1 : 1;
        auto shape = regmarks::NewStrokedMark(t);
        // At a thickness of 0.8 mm the bar centres lie 0.4 and 1.8 mm from the edge, so the inner
        // bar ends at 2.2 mm. The crossing pair begins at 0.4 + 3.0 = 3.4 mm, which keeps the two
        // pairs apart.
        for (const double offset : {hw, hw + g})
            regmarks::AddPolyline(*shape, {{x, y + sy * offset}, {x + sx * l, y + sy * offset}});
        for (const double offset : {hw, hw + g})
            regmarks::AddPolyline(*shape, {{x + sx * offset, y + sy * (hw + d)}, {x + sx * offset, y + sy * (hw + d + l)}});
        regmarks::FinishMark(*shape);
        expect(c, x / kUnitsPerInch, y / kUnitsPerInch);
        corners_[c] = std::move(shape);
    };
    switch (variant_) {
    case Variant::TwoMarks:
        if (portrait)
            corner(TopLeft), corner(BottomLeft);
        else
            corner(BottomRight), corner(BottomLeft);
        break;
    case Variant::FourMarks:
        if (portrait)
            corner(TopLeft);
        corner(TopRight), corner(BottomRight), corner(BottomLeft);
        break;
    case Variant::Orbel:
        for (const Corner c : {TopLeft, TopRight, BottomRight, BottomLeft})
            orbel(c);
        break;
    }
    BuildSegmentMarks(r, in, LayoutSegments(in));
    // Has to come last, as the corners are built above regardless of the layout. The two dropped
    // corners are the top pair in portrait and the left pair in landscape.
    if (layout_ == static_cast<int>(MarkLayout::Code10)) {
        corners_[TopLeft].reset();
        corners_[portrait ? TopRight : BottomLeft].reset();
        extras_[7].reset();
    }
    return true;
}

// --- Mimaki ------------------------------------------------------------------

CQN_VeskRegMarks_AutoScanMimaki::CQN_VeskRegMarks_AutoScanMimaki()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    SetScanFlag(0, false);
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    CQN_VeskRegMarksFixedThickness::SetDefaults();
}

bool CQN_VeskRegMarks_AutoScanMimaki::ComputeLayout(const MarkLayoutInput& in)
{
    layoutCounter_ = 0;
    ResetActualSpacings();
    if (!ComputeMarkArea(in))
        return false;
    const UnitRect r{area_.left * kUnitsPerInch, area_.top * kUnitsPerInch, area_.right * kUnitsPerInch,
                     area_.bottom * kUnitsPerInch};
    const double l = MmToUnits(size_);
    const double t = MmToUnits(thickness_);
    // With an l of 100 units the top left mark spans x0 - 100 to x0 and y0 - 100 to y0, so its
    // path stays out of the area.
    corners_[TopLeft] = Legs({r.x0 - l, r.y0}, {r.x0, r.y0}, {r.x0, r.y0 - l}, t);
    corners_[TopRight] = Legs({r.x1 + l, r.y0}, {r.x1, r.y0}, {r.x1, r.y0 - l}, t);
    corners_[BottomRight] = Legs({r.x1 + l, r.y1}, {r.x1, r.y1}, {r.x1, r.y1 + l}, t);
    corners_[BottomLeft] = Legs({r.x0, r.y1 + l}, {r.x0, r.y1}, {r.x0 - l, r.y1}, t);
    BuildSegmentMarks(r, in, LayoutSegments(in));
    if (layout_ == static_cast<int>(MarkLayout::Code10)) {
        corners_[TopLeft].reset();
        corners_[in.orientation == 1 ? TopRight : BottomLeft].reset();
        extras_[7].reset();
    }
    return true;
}
