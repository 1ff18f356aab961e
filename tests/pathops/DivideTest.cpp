// Divide, divide below and flatten.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectUtilsDivide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Lists the enclosed area of each child in child order. Rounding to whole units lets tests compare
// the list exactly in spite of small errors from the geometry, and callers that do not care about
// order sort it first.
std::vector<double> ChildAreas(const CQN_VeskObject& o)
{
    std::vector<double> areas;
    for (const auto& c : o.Children())
        areas.push_back(std::round(EnclosedArea(*c)));
    return areas;
}

TEST(Divide, TwoSquaresGiveTwoRemaindersAndTheOverlapInTheUppersColour)
{
    PageFixture page;
    CQN_VeskObject* red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    CQN_VeskObject* blue = page.Add(ColoredRect(48, 48, 144, 144, kBlue, 2));
    CQN_VeskObjectUtilsDivideBelow op;
    op.AddObject(red);
    op.AddObject(blue);
    EXPECT_EQ(op.Divide({}), 1);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    EXPECT_EQ(folder->name, CQN_WideString("Divide"));
    // Each square covers 9216 and the overlap is 48 x 48 = 2304, which leaves 6912 on either side.
    // The overlap stands between the two remainders.
    EXPECT_EQ(ChildAreas(*folder), (std::vector<double>{6912, 2304, 6912}));
    CQN_Color lens;
    folder->GetChild(1)->GetFillColor(lens);
    EXPECT_EQ(lens.ToColorRef(), CQN_Color(kBlue).ToColorRef());
}

TEST(Divide, IdenticalShapesLoseNothingOfTheNextOne)
{
    PageFixture page;
    CQN_VeskObject* a = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    CQN_VeskObject* b = page.Add(ColoredRect(0, 0, 96, 96, kBlue, 2));
    // This one covers x from 48 to 144, so it cuts the two coinciding squares in half and keeps a
    // strip of its own.
    CQN_VeskObject* c = page.Add(ColoredRect(48, 0, 144, 96, kRed, 3));
    CQN_VeskObjectUtilsDivideBelow op;
    for (CQN_VeskObject* o : {a, b, c})
        op.AddObject(o);
    EXPECT_EQ(op.Divide({}), 2);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    std::vector<double> areas = ChildAreas(*folder);
    std::sort(areas.begin(), areas.end());
    // The square cut by the third shape, and the third shape's own remainder.
    EXPECT_EQ(areas, (std::vector<double>{4608, 4608, 4608}));
    // All pieces together cover 144 x 96 = 13824, the same as three strips of 4608. A lost strip
    // or a second copy of the doubled square would change the sum.
    EXPECT_NEAR(EnclosedArea(*folder), 144 * 96, 1.0);
}

TEST(Divide, ThreeOverlappingCirclesGiveSevenRegionsWithoutSlivers)
{
    // Three circles of radius 48 whose overlaps form the seven regions of a
    // Venn figure; the areas are those of the same circles overlaid by an
    // outside polygon library (256 segments a quarter).
    PageFixture page;
    const double centres[3][2] = {{100, 100}, {160, 100}, {130, 150}};
    std::vector<CQN_VeskObject*> circles;
    for (int i = 0; i < 3; ++i) {
        auto c = CircleShape(centres[i][0], centres[i][1], 48);
        // The order is set while the test still owns the circle, since the move on the next line
        // empties the pointer.
        c->draw_order = i + 1;
        circles.push_back(page.Add(std::move(c)));
    }
    CQN_VeskObjectUtilsDivideBelow op;
    for (CQN_VeskObject* c : circles)
        op.AddObject(c);
    EXPECT_EQ(op.Divide({}), 2); // refitted pieces, as the menu command asks
    CQN_VeskObject* folder = page.layer->GetChild(0);
    // Seven regions are three parts covered by one circle, three covered by exactly two and one
    // covered by all three. The check is fatal because the areas are later matched by index
    // against seven values.
    ASSERT_EQ(folder->GetChildCount(), 7u);
    std::vector<double> areas;
    for (const auto& piece : folder->Children()) {
        EXPECT_EQ(piece->GetPathList().GetCount(), 1u) << "a region is one outline";
        areas.push_back(EnclosedArea(*piece));
    }
    std::sort(areas.begin(), areas.end());
    // The figure is symmetric about x = 130, so two of the areas come in equal pairs. The regions
    // of one circle add up to its full area: 4179.6 + 1051.8 + 1179.6 + 827.2 = 7238.2, which is
    // pi x 48 x 48.
    const double expected[] = {827.2, 1051.8, 1179.6, 1179.6, 4051.8, 4179.6, 4179.6};
    for (std::size_t i = 0; i < areas.size(); ++i)
        EXPECT_NEAR(areas[i], expected[i], 3.0) << i;
}

TEST(Divide, BelowSplitsEachObjectByTheDividerWhereverItIsDrawn)
{
    // The large square has order 5, so the divider is drawn above it in the first round and below
    // it in the second. Both rounds must give the same pieces.
    for (const int dividerOrder : {9, 0}) {
        PageFixture page;
        CQN_VeskObject* big = page.Add(ColoredRect(0, 0, 192, 192, kRed, 5));
        big->name = "big";
        CQN_VeskObject* small = page.Add(ColoredRect(48, 48, 96, 96, kBlue, dividerOrder));
        CQN_VeskObjectUtilsDivideBelow op;
        // The small square is added first in both rounds, and it is the one that acts as the
        // divider.
        op.AddObject(small);
        op.AddObject(big);
        EXPECT_EQ(op.DivideBelow({}), 1) << dividerOrder;
        ASSERT_EQ(page.layer->GetChildCount(), 1u) << dividerOrder; // the divider went
        CQN_VeskObject* folder = page.layer->GetChild(0);
        EXPECT_EQ(folder->name, CQN_WideString("big"));
        ASSERT_EQ(folder->GetChildCount(), 2u);
        EXPECT_EQ(folder->GetChild(0)->name, CQN_WideString("big 1"));
        EXPECT_EQ(folder->GetChild(1)->name, CQN_WideString("big 2"));
        EXPECT_NEAR(EnclosedArea(*folder->GetChild(0)), 192 * 192 - 48 * 48, 1.0) << dividerOrder;
        EXPECT_NEAR(EnclosedArea(*folder->GetChild(1)), 48 * 48, 1.0) << dividerOrder;
        CQN_Color c;
        folder->GetChild(1)->GetFillColor(c);
        // The cut-out piece keeps the colour of the object that was divided. This differs from
        // Divide, where the overlap takes the colour of the upper shape.
        EXPECT_EQ(c.ToColorRef(), CQN_Color(kRed).ToColorRef()) << dividerOrder;
    }
}

TEST(Flatten, EachLeafLosesWhatIsDrawnAboveIt)
{
    PageFixture page;
    CQN_VeskObject* bottom = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    page.Add(ColoredRect(48, 0, 144, 96, kBlue, 2));
    CQN_VeskObject* top = page.Add(ColoredRect(96, 0, 192, 96, kRed, 3));
    page.Add(ColoredRect(500, 500, 600, 600, kBlue, 4)); // above everything, overlapping nothing
    CQN_VeskObjectUtilsFlatten op;
    op.AddObject(page.layer);
    // Two leaves change. The first loses x from 48 to 96 and the second loses 96 to 144, which
    // leaves 4608 each, while the third has nothing over it and stays the same object.
    EXPECT_EQ(op.Flatten({}), 2);
    ASSERT_EQ(page.layer->GetChildCount(), 4u);
    EXPECT_NE(page.layer->GetChild(0), bottom);
    EXPECT_NEAR(EnclosedArea(*page.layer->GetChild(0)), 48 * 96, 1.0);
    EXPECT_NEAR(EnclosedArea(*page.layer->GetChild(1)), 48 * 96, 1.0);
    EXPECT_EQ(page.layer->GetChild(2), top);

    // A new operation is used so that the layer added above does not take part. With a single leaf
    // there is nothing to cut it, so the answer is 0.
    CQN_VeskObjectUtilsFlatten alone;
    alone.AddObject(top);
    EXPECT_EQ(alone.Flatten({}), 0);
}

} // namespace
