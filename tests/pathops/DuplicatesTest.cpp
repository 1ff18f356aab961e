// Duplicates in a grid and around a centre: where the copies land, the turn
// of each copy and its direction, grouping and names, and no sources.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ops/Duplicates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Checks where grid and rotated duplication put their copies by reading positions back in inches,
// while the rectangles are built in units of 96 to the inch. CentreOf joins the two output
// arguments of GetCenter into one value for the checks around a centre. The sources stay owned by
// the test and are passed as plain pointers; the copies come back as owned objects in the output
// list, loose or as one group.
struct Centre
{
    double x, y;
};

Centre CentreOf(CQN_VeskObject& o)
{
    double x = 0, y = 0;
    o.GetCenter(x, y);
    return {x, y};
}

TEST(Duplicate, AGridPlacesTheFirstCopyOnTheSourcesAndTheNextOneExtentPlusSpacingOn)
{
    auto a = ColoredRect(0, 0, 96, 96, kRed, 1);
    auto b = ColoredRect(192, 0, 288, 48, kBlue, 2); // extent 3 x 1 inch
    a->name = CQN_WideString("Square");
    std::vector<std::unique_ptr<CQN_VeskObject>> out;
    GridDuplicateParams p;
    // The pitch is the extent of both sources together plus the spacing: 3 + 0.5 = 3.5 inches
    // between columns and 1 + 0.25 = 1.25 between rows. Two rows, two columns and two sources give
    // 8 copies.
    p.columns = 2;
    p.rows = 2;
    p.horizontalSpacing = 0.5;
    p.verticalSpacing = 0.25;
    ASSERT_TRUE(DuplicateObjectsInGrid({a.get(), b.get()}, out, p));
    ASSERT_EQ(out.size(), 8u);
    // Rows outer, columns inner, sources innermost.
    const double lefts[] = {0, 2, 3.5, 5.5, 0, 2, 3.5, 5.5};
    const double tops[] = {0, 0, 0, 0, 1.25, 1.25, 1.25, 1.25};
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i]->GetLeft(), lefts[i], 1e-9) << i;
        EXPECT_NEAR(out[i]->GetTop(), tops[i], 1e-9) << i;
    }
    // Index 2 is the first source's copy in the second column; the suffix follows the source's own
    // name.
    EXPECT_EQ(out[2]->name, CQN_WideString("Square <dup>"));
    EXPECT_NEAR(a->GetLeft(), 0, 1e-9) << "the sources stay";
}

TEST(Duplicate, RotatedCopiesTurnByEvenStepsEitherWayAboutTheChosenCentre)
{
    // A square right of the centre (1, 1) inch, the left-bottom of its extent.
    auto square = ColoredRect(96, 0, 192, 96, kRed, 1);
    RotatedDuplicateParams p;
    p.copies = 4;
    // Mode 0 takes the step from the number of copies: 4 copies stand 360 / 4 = 90 degrees apart,
    // with no angle set here.
    p.stepMode = 0;
    p.horizontalCentre = 0;
    p.verticalCentre = 2;
    std::vector<std::unique_ptr<CQN_VeskObject>> forward, backward;
    p.direction = 1;
    ASSERT_TRUE(DuplicateObjectsRotated({square.get()}, forward, p));
    p.direction = 0;
    ASSERT_TRUE(DuplicateObjectsRotated({square.get()}, backward, p));
    ASSERT_EQ(forward.size(), 4u);
    ASSERT_EQ(backward.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const Centre c = CentreOf(*forward[k]);
        const double angle = std::atan2(c.y - 1, c.x - 1) * 180 / std::numbers::pi;
        const Centre first = CentreOf(*forward[0]);
        const double start = std::atan2(first.y - 1, first.x - 1) * 180 / std::numbers::pi;
        EXPECT_NEAR(std::hypot(c.x - 1, c.y - 1), std::hypot(0.5, 0.5), 1e-9) << k;
        // The remainder folds the turn into -180 to 180, so the last copy's 270 degrees reads as
        // -90 and is compared as 90.
        EXPECT_NEAR(std::fabs(std::remainder(angle - start, 360.0)), k == 2 ? 180 : (k == 0 ? 0 : 90), 1e-6) << k;
        // The other direction meets the same places in the opposite order.
        const Centre mirror = CentreOf(*backward[(4 - k) % 4]);
        // The wrapped index pairs copy 1 with backward copy 3, copy 2 with 2, and copy 0 with 0.
        EXPECT_NEAR(mirror.x, c.x, 1e-9) << k;
        EXPECT_NEAR(mirror.y, c.y, 1e-9) << k;
    }
    EXPECT_NEAR(CentreOf(*forward[0]).x, 1.5, 1e-9) << "the first copy is not turned";
    EXPECT_NEAR(CentreOf(*forward[0]).y, 0.5, 1e-9);
}

TEST(Duplicate, GroupedCopiesEndTheAnswerInOneGroup)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    std::vector<std::unique_ptr<CQN_VeskObject>> out;
    RotatedDuplicateParams p;
    p.copies = 3;
    p.stepMode = 1;
    p.angleStep = 15;
    p.groupCopies = 1;
    ASSERT_TRUE(DuplicateObjectsRotated({square.get()}, out, p));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->name, CQN_WideString("<duplicate>"));
    EXPECT_EQ(out[0]->Children().size(), 3u);

    GridDuplicateParams g;
    // Rows keep their default; with one source, 3 children mean a single row.
    g.columns = 3;
    g.groupCopies = 1;
    out.clear();
    ASSERT_TRUE(DuplicateObjectsInGrid({square.get()}, out, g));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->Children().size(), 3u);
}

TEST(Duplicate, NoSourcesNoCopies)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> out;
    EXPECT_FALSE(DuplicateObjectsInGrid({}, out, GridDuplicateParams{}));
    EXPECT_FALSE(DuplicateObjectsRotated({}, out, RotatedDuplicateParams{}));
    // Left unset, since the call fails without objects and nothing reads the values.
    double extent[4];
    EXPECT_FALSE(GetObjectsExtent({}, extent));
    EXPECT_TRUE(out.empty());
}

} // namespace
