// The Vevor discs and corners.
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarksVevor.h"

#include <gtest/gtest.h>

namespace {

MarkPoint Millimetres(const CQN_VeskRegMarksBase& set, int corner)
{
    const MarkPoint p = set.ExpectedCorners()[static_cast<std::size_t>(corner)];
    return {p.x / 1016 * 25.4, p.y / 1016 * 25.4};
}

TEST(VevorMarks, DiscsOnTheCornersWithTheArrow)
{
    CQN_VeskRegMarksVevorCircle set;
    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    MarkLayoutInput in;
    EXPECT_FALSE(set.ComputeLayout(in)); // no current cutter
    // A default cutter is enough: the layout asks for one to be present, and fails without it as
    // checked above.
    in.cutter = MarkLayoutInput::Cutter{};
    ASSERT_TRUE(set.SetSize(8));
    ASSERT_TRUE(set.ComputeLayout(in));
    // SetSize accepted 8, yet after the layout the size reads 5 and the disc measures 5 mm across,
    // so the size has to be read after ComputeLayout.
    EXPECT_DOUBLE_EQ(set.GetSize(), 5.0);
    EXPECT_NEAR(Millimetres(set, 0).x, 20, 1e-9);
    EXPECT_NEAR(Millimetres(set, 3).x, 284.8, 1e-9);
    const CQN_VeskBounds& disc = set.GetCornerMark(0)->GetPathList().GetBounds();
    EXPECT_NEAR((disc.x1 - disc.x0) * 25.4 / 96, 5, 1e-6);
    ASSERT_NE(set.GetExtraMark(7), nullptr);
    const CQN_VeskBounds& arrow = set.GetExtraMark(7)->GetPathList().GetBounds();
    // The area is in inches and the path in 96ths of an inch, hence the factor; the arrow's top
    // edge sits on the area's bottom edge.
    EXPECT_NEAR(arrow.y0, set.GetMarkArea().bottom * 96, 1e-9);

    in.orientation = 0;
    ASSERT_TRUE(set.ComputeLayout(in));
    // 284.8 is 304.8 - 20, so orientation 0 swaps the x positions of corners 0 and 1.
    EXPECT_NEAR(Millimetres(set, 0).x, 284.8, 1e-9); // the first mark is the top-right
    EXPECT_NEAR(Millimetres(set, 1).x, 20, 1e-9);
    EXPECT_TRUE(set.SetThickness(1.5));
}

TEST(VevorMarks, SmartCornersOneInchInside)
{
    CQN_VeskRegMarks_AutoScanVevorSmart set;
    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    set.SetSegmentsX(true);
    set.SetSegmentsY(true);
    ASSERT_TRUE(set.ComputeLayout(MarkLayoutInput{}));
    const CQN_VeskBounds& tl = set.GetCornerMark(0)->GetPathList().GetBounds();
    // 96 path units are one inch, so the mark starts one inch in and is one inch wide.
    EXPECT_NEAR(tl.x0, 96, 1e-9);
    EXPECT_NEAR(tl.x1 - tl.x0, 96, 1e-9);
    // Segments were asked for in both directions, but this set makes none and leaves its lists
    // empty.
    for (int list = 0; list < 5; ++list)
        EXPECT_TRUE(set.GetSegmentMarks(list).empty());
    EXPECT_FALSE(set.SetThickness(1.5));
    EXPECT_EQ(set.GetEditableMask() & (2 | 4), 0);
    EXPECT_NE(set.GetEditableMask() & 8, 0);
    EXPECT_FALSE(set.ComputeAlignment());
}

} // namespace
