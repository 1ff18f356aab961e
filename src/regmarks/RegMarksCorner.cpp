/*
 * Draws L-shaped marks at the corners of a rectangle for two machine types. Both layout methods
 * first have ComputeMarkArea set area_ in inches, then convert it and the mark size to drawing
 * units, build a three-point stroke per corner and store it in corners_. One class numbers its
 * marks by orientation and ties its margin to the mark size; the other removes one corner for
 * three-mark layouts.
 */
#include "regmarks/RegMarksCorner.h"

#include "model/object/ObjectShape.h"
#include "regmarks/MarkShapes.h"
#include "regmarks/RegMarksAutoScan.h"

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

// Indexes corners_. The layout tables below list bottom right before bottom left, so a shape must
// be stored by its Corner value and not by its place in the table.
enum Corner : std::size_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct Legs
{
    MarkPoint a, corner, b;
};

} // namespace

// --- Graphtec -------------------------------------------------------------

CQN_VeskRegMarks_Graphtec::CQN_VeskRegMarks_Graphtec()
{
    layout_ = static_cast<int>(MarkLayout::Four);
    defaultSize_ = 20.0;
    sizeRange_ = {10.0, 50.0};
    defaultThickness_ = 1.0;
    thicknessRange_ = {1.0, 2.0};
    defaultMargin_ = 20.0 / 25.4;
    // Runs last because it copies the default size and thickness set above.
    CQN_VeskRegMarks_Graphtec::SetDefaults();
}

void CQN_VeskRegMarks_Graphtec::SetDefaults()
{
    size_ = defaultSize_;
    thickness_ = defaultThickness_;
    margin_ = size_ / 25.4;
}

bool CQN_VeskRegMarks_Graphtec::SetMargin(double)
{
    // Taken from the present size, so 20 mm gives 0.787 inch. Calling this after a size change
    // brings the margin back in step.
    margin_ = size_ / 25.4;
    return true;
}

bool CQN_VeskRegMarks_Graphtec::ComputeLayout(const MarkLayoutInput& in)
{
    if (!ComputeMarkArea(in))
        return false;
    const double l = area_.left * kUnitsPerInch, t = area_.top * kUnitsPerInch;
    const double r = area_.right * kUnitsPerInch, b = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    const bool portrait = in.orientation == 1;
    // In landscape the numbers move one corner counter-clockwise: "1" goes from bottom right to
    // top right, "3" from top left to bottom left.
    const struct
    {
        Corner corner;
        Legs legs;
        const char* portraitName;
        const char* landscapeName;
    } marks[] = {
        {TopLeft, {{l, t + s}, {l, t}, {l + s, t}}, "3", "2"},
        {TopRight, {{r - s, t}, {r, t}, {r, t + s}}, "2", "1"},
        {BottomRight, {{r - s, b}, {r, b}, {r, b - s}}, "1", "4"},
        {BottomLeft, {{l, b - s}, {l, b}, {l + s, b}}, "4", "3"},
    };
    for (const auto& m : marks) {
        auto shape = regmarks::NewStrokedMark(MmToUnits(thickness_));
        regmarks::AddPolyline(*shape, {m.legs.a, m.legs.corner, m.legs.b});
        regmarks::FinishMark(*shape);
        shape->name = portrait ? m.portraitName : m.landscapeName;
        corners_[m.corner] = std::move(shape);
    }
    return true;
}

std::optional<MarkAlignment> CQN_VeskRegMarks_Graphtec::ComputeAlignment() const
{
    constexpr double steps = CQN_VeskRegMarks_AutoScan::kAlignmentStepsPerInch;
    std::array<MarkPoint, 4> n, m;
    // Converts step counts to inches, so 2032 steps become 2. Expected and measured points keep
    // the same index and stay paired.
    for (std::size_t i = 0; i < 4; ++i) {
        n[i] = {expected_[i].x / steps, expected_[i].y / steps};
        m[i] = {measured_[i].x / steps, measured_[i].y / steps};
    }
    return StandardAlignment(n, m);
}

// --- KNK Force -------------------------------------------------------------

CQN_VeskRegMarksKnkForce::CQN_VeskRegMarksKnkForce()
{
    layout_ = static_cast<int>(MarkLayout::ThreeTop);
    defaultThickness_ = 0.7;
    CQN_VeskRegMarksKnkForce::SetDefaults();
}

void CQN_VeskRegMarksKnkForce::SetDefaults()
{
    shown_ = false;
    layout_ = static_cast<int>(MarkLayout::ThreeTop);
    thickness_ = 0.25;
    margin_ = 0.25;
    size_ = 12.0;
}

bool CQN_VeskRegMarksKnkForce::ComputeLayout(const MarkLayoutInput& in)
{
    layoutCounter_ = 0;
    if (!ComputeMarkArea(in))
        return false;
    const double l = area_.left * kUnitsPerInch, t = area_.top * kUnitsPerInch;
    const double r = area_.right * kUnitsPerInch, b = area_.bottom * kUnitsPerInch;
    const double s = MmToUnits(size_);
    const struct
    {
        Corner corner;
        Legs legs;
    } marks[] = {
        {TopLeft, {{l + s, t}, {l, t}, {l, t + s}}},
        {TopRight, {{r - s, t}, {r, t}, {r, t + s}}},
        {BottomRight, {{r - s, b}, {r, b}, {r, b - s}}},
        {BottomLeft, {{l + s, b}, {l, b}, {l, b - s}}},
    };
    for (const auto& m : marks) {
        // The stroke width stays the shape's own: output drawing sets the thickness.
        auto shape = regmarks::NewStrokedMark(1.0);
        regmarks::AddPolyline(*shape, {m.legs.a, m.legs.corner, m.legs.b});
        regmarks::FinishMark(*shape);
        corners_[m.corner] = std::move(shape);
    }
    // The unwanted corner is built and then dropped, so users of corners_ must allow for null.
    // Turning the sheet moves the gap one corner counter-clockwise: ThreeTop lacks bottom left in
    // portrait and bottom right otherwise. Mode 'a' keeps the four marks whatever the layout.
    if (in.pageMode != 'a') {
        const bool portrait = in.orientation == 1;
        if (layout_ == static_cast<int>(MarkLayout::ThreeTop))
            corners_[portrait ? BottomLeft : BottomRight].reset();
        else if (layout_ == static_cast<int>(MarkLayout::ThreeBottom))
            corners_[portrait ? TopRight : TopLeft].reset();
    }
    return true;
}
