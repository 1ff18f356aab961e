/*
 * Builds two sets of four marks on the corners of the area that ComputeMarkArea leaves in area_,
 * converted from inches to drawing units. The first set draws filled discs, records their
 * expected_ positions in machine steps and adds a grey triangle as direction sign; the second
 * draws open corner legs. Constructors store the limits first and load them through SetDefaults
 * afterwards.
 */
#include "regmarks/RegMarksVevor.h"

#include "model/object/ObjectShape.h"
#include "model/path/Bounds.h"
#include "regmarks/MarkShapes.h"

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

} // namespace

// --- discs -------------------------------------------------------------------

CQN_VeskRegMarksVevorCircle::CQN_VeskRegMarksVevorCircle()
{
    layout_ = static_cast<int>(MarkLayout::FourCircles);
    scanKind_ = 2;
    SetScanFlag(0, false);
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 2.0};
    defaultSize_ = 5.0;
    CQN_VeskRegMarksVevorCircle::SetDefaults();
}

void CQN_VeskRegMarksVevorCircle::SetDefaults()
{
    thickness_ = defaultThickness_;
    size_ = defaultSize_;
    margin_ = defaultMargin_;
}

bool CQN_VeskRegMarksVevorCircle::SetThickness(double mm)
{
    return CQN_VeskRegMarksBase::SetThickness(mm);
}

void CQN_VeskRegMarksVevorCircle::LoadPrefs(const CQN_WideString& prefix, CQN_PrefsManager& prefs)
{
    CQN_VeskRegMarks_AutoScan::LoadPrefs(prefix, prefs);
    // Replaces the thickness that the base call leaves, so it has to come second.
    thickness_ = defaultThickness_;
}

bool CQN_VeskRegMarksVevorCircle::ComputeLayout(const MarkLayoutInput& in)
{
    size_ = 5.0;
    ResetActualSpacings();
    // Cleared before the cutter is checked, so a layout refused for lack of one leaves no earlier
    // marks.
    ClearMarks(0);
    if (!in.cutter)
        return false;
    AreaOptions options;
    options.keepExpected = true;
    if (!ComputeMarkArea(in, options))
        return false;
    const double x0 = area_.left * kUnitsPerInch, y0 = area_.top * kUnitsPerInch;
    const double x1 = area_.right * kUnitsPerInch, y1 = area_.bottom * kUnitsPerInch;
    const double d = MmToUnits(size_);
    // Units to inches to steps: 2 inches at 1000 steps per inch give 2000.
    const auto steps = [&](double x, double y) {
        return MarkPoint{in.stepsPerInchX * x / kUnitsPerInch, in.stepsPerInchY * y / kUnitsPerInch};
    };
    const auto disc = [&](std::size_t slot, double x, double y) {
        expected_[slot] = steps(x, y);
        auto mark = regmarks::NewFilledMark();
        // The disc is centred on the area's corner, so with 5 mm its edge reaches 2.5 mm beyond
        // the area on both axes.
        mark->GetPathList().AddEllipse(CQN_VeskBounds{x - d / 2, y - d / 2, x + d / 2, y + d / 2});
        regmarks::FinishMark(*mark);
        corners_[slot] = std::move(mark);
    };
    const auto arrow = [&](MarkPoint apex, MarkPoint a, MarkPoint b) {
        auto mark = std::make_unique<CQN_VeskObjectShape>();
        mark->SetFillColor(CQN_Color::FromRgb(2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0));
        mark->SetFillType(FillType::Color);
        mark->SetStrokeType(StrokeType::None);
        regmarks::AddPolygon(*mark, {apex, a, b});
        regmarks::FinishMark(*mark);
        extras_[7] = std::move(mark);
    };
    if (in.orientation == 1) {
        disc(TopLeft, x0, y0);
        disc(TopRight, x1, y0);
        disc(BottomRight, x1, y1);
        // The apex is on the bottom edge, 40 units left of the corner; the base lies 10 units
        // below and runs from x1 - 45 to x1 - 35, so the sign points up.
        arrow({x1 - 40, y1}, {x1 - 35, y1 + 10}, {x1 - 45, y1 + 10});
        disc(BottomLeft, x0, y1);
    } else {
        // The first mark is the machine's start: the top-right corner.
        disc(TopLeft, x1, y0);
        arrow({x1, y0 + 40}, {x1 + 10, y0 + 35}, {x1 + 10, y0 + 45});
        // In landscape slots 0 and 1 are swapped against their names, in expected_ and corners_
        // alike: slot 1 holds the top left corner. Code that reads the slots must not rely on the
        // names.
        disc(TopRight, x0, y0);
        disc(BottomRight, x1, y1);
        disc(BottomLeft, x0, y1);
    }
    return true;
}

// --- corners -----------------------------------------------------------------

CQN_VeskRegMarks_AutoScanVevorSmart::CQN_VeskRegMarks_AutoScanVevorSmart()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    scanKind_ = 2;
    SetScanFlag(0, false);
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 1.0};
    defaultSize_ = 25.4;
    defaultMargin_ = 1.0;
    CQN_VeskRegMarks_AutoScanVevorSmart::SetDefaults();
}

void CQN_VeskRegMarks_AutoScanVevorSmart::SetDefaults()
{
    CQN_VeskRegMarksFixedThickness::SetDefaults();
    // Cleared after the base defaults, so that a mask set there cannot bring these two bits back.
    editableMask_ &= ~(2 | 4);
}

bool CQN_VeskRegMarks_AutoScanVevorSmart::ComputeLayout(const MarkLayoutInput& in)
{
    layoutCounter_ = 0;
    ResetActualSpacings();
    if (!ComputeMarkArea(in))
        return false;
    const double x0 = area_.left * kUnitsPerInch, y0 = area_.top * kUnitsPerInch;
    const double x1 = area_.right * kUnitsPerInch, y1 = area_.bottom * kUnitsPerInch;
    const double l = MmToUnits(size_);
    const auto legs = [&](std::size_t slot, MarkPoint a, MarkPoint c, MarkPoint b) {
        auto mark = std::make_unique<CQN_VeskObjectShape>();
        mark->SetFillType(FillType::None);
        mark->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0, 1));
        mark->SetStrokeType(StrokeType::Color);
        regmarks::AddPolyline(*mark, {a, c, b});
        regmarks::FinishMark(*mark);
        corners_[slot] = std::move(mark);
    };
    // The legs run from the vertex into the area; with the default size of 25.4 mm they are one
    // inch long.
    legs(TopLeft, {x0, y0 + l}, {x0, y0}, {x0 + l, y0});
    legs(TopRight, {x1 - l, y0}, {x1, y0}, {x1, y0 + l});
    legs(BottomRight, {x1 - l, y1}, {x1, y1}, {x1, y1 - l});
    legs(BottomLeft, {x0, y1 - l}, {x0, y1}, {x0 + l, y1});
    return true;
}
