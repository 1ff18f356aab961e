// Objects on a path: copies at equal steps of arc length in count and fill
// modes, copies past the end of an open guide, guides that give no result,
// turning with the path, and copies warped along it.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ops/ObjectOnPath.h"

#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Copies of a rectangle are placed along straight, round, closed and unusable guides, and the
// tests measure where they land. Spacing is given in inches and coordinates in units, 96 to the
// inch, so expected positions are multiplied by 96. Most tests build a guide and an object, pass
// both with settings to one helper that runs a fresh operation, and read the returned tree: one
// child for the guide path, with the copies under it. One test calls PointAtDistance directly
// instead.
std::unique_ptr<CQN_VeskObjectShape> Line(double x0, double y0, double x1, double y1)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().MoveTo(x0, y0);
    s->GetPathList().LineTo(x1, y1);
    s->GetPathList().EndPath();
    s->UpdateVisualBounds();
    return s;
}

// The count is of copies after the first: Count(2, 1) gives three and Count(0, 0) gives one. The
// spacing is the gap between neighbours, so centres lie the copy's width plus the spacing apart.
ObjectOnPathSettings Count(int count, double spacing)
{
    ObjectOnPathSettings s;
    s.repeatMode = 0;
    s.count = count;
    s.spacing = spacing;
    s.alignment = 1;
    return s;
}

/// The centres (units) of the copies of the only guide path.
std::vector<CQN_Point> Centres(CQN_VeskObject& result)
{
    std::vector<CQN_Point> out;
    // A failed check here does not stop the function; a result without children then makes at(0)
    // throw.
    EXPECT_EQ(result.Children().size(), 1u);
    for (const auto& copy : result.Children().at(0)->Children()) {
        const CQN_VeskBounds b = copy->GetBounds();
        out.push_back({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    }
    return out;
}

std::unique_ptr<CQN_VeskObject> Place(CQN_VeskObject& guide, CQN_VeskObject& object,
                                      const ObjectOnPathSettings& s)
{
    // The operation lives for this call alone and gets plain pointers, so guide and object stay
    // with the caller, and a test can place the same pair several times.
    CQN_VeskObjectUtilsObjectOnPath op;
    op.AddObject(&guide, 0);
    op.AddObject(&object, 0);
    return op.PlaceOnPath(s);
}

TEST(ObjectOnPath, CopiesLieAtEqualStepsOfArcLengthInCountAndFillModes)
{
    auto guide = Line(0, 0, 960, 0); // 10 inches
    auto square = RectShape(0, 200, 96, 296);
    // The count of 0 does not limit fill mode: a step of 1 + 1 = 2 inches goes five times into the
    // 10-inch guide.
    ObjectOnPathSettings fill = Count(0, 1);
    fill.repeatMode = 1;
    struct Case
    {
        const char* what;
        ObjectOnPathSettings settings;
        std::vector<double> centres; ///< inches along the guide
    } cases[] = {
        {"count 2, spacing 1", Count(2, 1), {0.5, 2.5, 4.5}},
        {"fill at spacing 1", fill, {0.5, 2.5, 4.5, 6.5, 8.5}},
        {"copies past the end are dropped", Count(6, 1), {0.5, 2.5, 4.5, 6.5, 8.5}},
    };
    // Count(6, 1) asks for seven centres, from 0.5 to 12.5 inches. The sixth would lie at 10.5,
    // beyond the 10-inch guide, so five remain.
    for (const Case& c : cases) {
        auto result = Place(*guide, *square, c.settings);
        ASSERT_TRUE(result) << c.what;
        const std::vector<CQN_Point> centres = Centres(*result);
        ASSERT_EQ(centres.size(), c.centres.size()) << c.what;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i].x, c.centres[i] * 96, 1e-6) << c.what << " " << i;
            EXPECT_NEAR(centres[i].y, 0, 1e-6) << c.what << " " << i;
        }
    }
}

// A guide that is an exact multiple of the copy and its spacing takes all of
// them: the division is not allowed to lose one to rounding.
TEST(ObjectOnPath, FillModeFitsEveryCopyOfAnExactMultiple)
{
    // In doubles 0.2 + 0.1 comes out slightly above 0.3, so 6 divided by that sum falls just below
    // 20, and simply cutting off the fraction would give 19 copies.
    struct Case
    {
        double guide, square, spacing; ///< inches
        std::size_t copies;
        double step; ///< inches from one centre to the next: guide / copies
    } cases[] = {
        {3, 0.1, 0, 30, 0.1},
        {6, 0.2, 0.1, 20, 0.3},
        {6.3, 0.3, 0.4, 9, 0.7},
        {10, 1, 1, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.guide << " in, " << c.square << " in square, spacing " << c.spacing);
        auto guide = Line(0, 0, c.guide * 96, 0);
        auto square = RectShape(0, 200, c.square * 96, 200 + c.square * 96);
        ObjectOnPathSettings fill = Count(0, c.spacing);
        fill.repeatMode = 1;
        auto result = Place(*guide, *square, fill);
        ASSERT_TRUE(result);
        const std::vector<CQN_Point> centres = Centres(*result);
        EXPECT_EQ(centres.size(), c.copies);
        // A wrong count is reported above without ending the test, so the smaller size keeps both
        // the index and the comparison within range.
        for (std::size_t i = 0; i < std::min(centres.size(), c.copies); ++i)
            EXPECT_NEAR(centres[i].x, (c.square / 2 + i * c.step) * 96, 1e-6) << i;
    }
}

TEST(ObjectOnPath, AReversedGuideStartsFromItsOtherEnd)
{
    auto guide = Line(0, 0, 960, 0);
    auto square = RectShape(0, 200, 96, 296);
    ObjectOnPathSettings s = Count(0, 0);
    s.reversePath = 1;
    auto result = Place(*guide, *square, s);
    ASSERT_TRUE(result);
    const std::vector<CQN_Point> centres = Centres(*result);
    ASSERT_EQ(centres.size(), 1u);
    // The first copy sits half its width, 48 units, in from the end at x = 960.
    EXPECT_NEAR(centres[0].x, 960 - 48, 1e-6);
}

TEST(ObjectOnPath, FollowingTheOrientationTurnsTheCopiesWithThePath)
{
    auto guide = Line(0, 0, 0, 960);        // downwards
    auto bar = RectShape(0, 200, 192, 296); // 2 x 1 inches
    for (bool follow : {false, true}) {
        ObjectOnPathSettings s = Count(0, 0);
        s.followOrientation = follow ? 1 : 0;
        auto result = Place(*guide, *bar, s);
        ASSERT_TRUE(result);
        const CQN_VeskBounds b = result->Children().at(0)->Children().at(0)->GetBounds();
        // The guide runs straight down, so following it is a quarter turn that swaps the bar's 192
        // by 96 bounds; without following, the bar keeps them.
        EXPECT_NEAR(b.x1 - b.x0, follow ? 96 : 192, 1e-6) << follow;
        EXPECT_NEAR(b.y1 - b.y0, follow ? 192 : 96, 1e-6) << follow;
    }
}

TEST(ObjectOnPath, GuidesOfTwoSubpathsOrOfNoLengthGiveNoResult)
{
    auto square = RectShape(0, 200, 96, 296);
    // Each line alone would be a valid guide; it is the second subpath in the same list that makes
    // the placement answer null.
    auto twoLines = Line(0, 0, 960, 0);
    twoLines->GetPathList().MoveTo(0, 50);
    twoLines->GetPathList().LineTo(960, 50);
    twoLines->GetPathList().EndPath();
    EXPECT_FALSE(Place(*twoLines, *square, Count(2, 1)));

    auto point = std::make_unique<CQN_VeskObjectShape>();
    point->GetPathList().MoveTo(10, 10);
    point->GetPathList().LineTo(10, 10);
    point->GetPathList().LineTo(10, 10);
    point->GetPathList().EndPath(PathEndClose);
    point->UpdateVisualBounds();
    EXPECT_FALSE(Place(*point, *square, Count(2, 1))) << "a closed guide of length 0";

    CQN_VeskObjectUtilsObjectOnPath alone;
    // With a single object added there is no pair of guide and object, and the answer is null
    // again.
    alone.AddObject(square.get(), 0);
    EXPECT_FALSE(alone.PlaceOnPath(Count(2, 1)));
}

TEST(ObjectOnPath, PointAtDistanceWalksRoundClosedLinesAndStopsAtTheEndOfOpenOnes)
{
    const std::vector<CQN_Point> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    CQN_Point p, n;
    // The outline is 400 long, so 450 wraps to 50 along the first side.
    ASSERT_TRUE(PointAtDistance(square, true, 450, p, n));
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    ASSERT_TRUE(PointAtDistance(square, true, -50, p, n)); // back from the start, on the closing side
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
    // Without the closing side the line is 300 long, and 301 is already past its end.
    EXPECT_FALSE(PointAtDistance(square, false, 301, p, n));
    // Before the start an open line is not cut off: the first segment is extended backwards, to x
    // = -20.
    ASSERT_TRUE(PointAtDistance(square, false, -20, p, n));
    EXPECT_NEAR(p.x, -20, 1e-9);
    // The second output is a point, not a direction: it lies 10 units from p along the normal.
    // Here the segment is (100, 0), so the normal points towards negative y.
    EXPECT_NEAR(n.y - p.y, -10, 1e-9) << "the normal (dy, -dx) of the first segment";
}

TEST(ObjectOnPath, CropOutsideKeepsWhatLiesInsideAClosedGuide)
{
    // Squares of 1 inch along a 4-inch square guide: each copy straddles the
    // outline, so half of each lies inside.
    auto guide = RectShape(0, 0, 384, 384);
    auto square = RectShape(0, 500, 96, 596);
    // Count 3 gives four copies, hence the expected area of 4 * 96 * 48 = 18432.
    ObjectOnPathSettings s = Count(3, 0);
    s.crop = 1;
    auto result = Place(*guide, *square, s);
    ASSERT_TRUE(result);
    EXPECT_NEAR(EnclosedArea(*result), 4 * 96 * 48, 2.0);
    const CQN_VeskBounds b = result->GetBounds();
    EXPECT_GE(b.x0, -0.01);
    EXPECT_GE(b.y0, -0.01);
}

TEST(ObjectOnPath, AWarpedBandFollowsACircleInCubics)
{
    auto circle = CircleShape(500, 500, 300);
    auto band = RectShape(0, 0, 480, 24);
    ObjectOnPathSettings s = Count(0, 0);
    s.warp = 1;
    s.alignment = 2; // the band's bottom edge on the circle
    auto result = Place(*circle, *band, s);
    ASSERT_TRUE(result);
    CQN_VeskObject& copy = *result->Children().at(0)->Children().at(0);
    const CQN_VeskPath& path = *copy.GetPathList().GetPath(0);
    // At least one control node must be present; a band flattened into short straight lines would
    // stay near the circle too and pass the radius checks below.
    bool curved = false;
    for (std::size_t i = 0; i < path.GetNodeCount(); ++i)
        curved = curved || path.GetNode(i)->kind == PathNodeKind::Control;
    EXPECT_TRUE(curved);
    std::vector<CQN_Point> along;
    path.SamplePoints(along, 1.0);
    for (const CQN_Point& q : along) {
        const double r = std::hypot(q.x - 500, q.y - 500);
        // The band is 24 high, and both limits allow for that height plus 1.5 of slack, so the
        // check does not settle on which side of the circle the band lies.
        EXPECT_GT(r, 300 - 24 - 1.5);
        EXPECT_LT(r, 300 + 24 + 1.5);
    }
}

} // namespace
