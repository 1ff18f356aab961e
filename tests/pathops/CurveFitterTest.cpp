// Fitting polylines with lines and cubics, and the smoothing of boolean
// results that rests on it.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ClipperBridge.h"
#include "pathops/CurveFitter.h"
#include "pathops/EngineCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Counts the cubic segments of a path. Each cubic stores two control nodes between its anchors and
// a line stores none, so half the number of controls is the number of curves.
int CountCubics(const CQN_VeskPath& p)
{
    int controls = 0;
    for (const CQN_VeskPathNode& n : p.Nodes())
        controls += n.IsControl();
    return controls / 2;
}

TEST(CurveFitter, LinesStayLinesAndTooFewPointsGiveNothing)
{
    CQN_VeskCurveFitter fitter;
    // One point has no direction and no length, so the answer is null. Two points are the smallest
    // input that gives a path.
    EXPECT_EQ(fitter.FitPoints({{1, 1}}, 0.2), nullptr);

    auto two = fitter.FitPoints({{0, 0}, {10, 5}}, 0.2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->GetNodeCount(), 2u);

    // These 201 points run evenly from (0, 0) to (100, 50), so the fitted length must equal the
    // straight distance between the ends.
    std::vector<CQN_Point> straight;
    for (int i = 0; i <= 200; ++i)
        straight.push_back({i * 0.5, i * 0.25});
    auto line = fitter.FitPoints(straight, 0.2);
    EXPECT_EQ(CountCubics(*line), 0);
    EXPECT_FALSE(line->closed);
    EXPECT_NEAR(line->GetLength(), std::hypot(100.0, 50.0), 1e-9);

    // Coincident points never fail a fit.
    auto same = fitter.FitPoints({{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 0.2);
    ASSERT_TRUE(same);
    EXPECT_EQ(CountCubics(*same), 0);
}

TEST(CurveFitter, AQuarterCircleBecomesOneCubicAndACornerSplits)
{
    CQN_VeskPath arc;
    // With handles of this length a single cubic follows a quarter circle very closely, so the
    // sampled points can be fitted back by one curve.
    const double r = 10, k = 0.5522847498 * r;
    arc.MoveTo(r, 0);
    arc.CurveTo(r, k, k, r, 0, r);
    std::vector<CQN_Point> points;
    arc.SamplePoints(points, 0.03);
    CQN_VeskCurveFitter fitter;
    auto fitted = fitter.FitPoints(points, 0.2);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(CountCubics(*fitted), 1);
    // Start anchor, two controls and end anchor: one cubic and nothing else.
    EXPECT_EQ(fitted->GetNodeCount(), 4u);

    std::vector<CQN_Point> corner;
    for (int i = 0; i <= 40; ++i)
        corner.push_back({i * 0.5, 0});
    // Counting starts at 1 because the first loop already ended on the corner (20, 0). Starting at
    // 0 would store that point twice.
    for (int i = 1; i <= 40; ++i)
        corner.push_back({20, i * 0.5});
    auto bent = fitter.FitPoints(corner, 0.2);
    bool throughCorner = false;
    // An anchor within one unit of the corner is enough. A curve swept past the bend would have no
    // node there.
    for (const CQN_VeskPathNode& n : bent->Nodes())
        throughCorner |= n.IsAnchor() && std::hypot(n.x - 20, n.y) < 1.0;
    EXPECT_TRUE(throughCorner);
}

TEST(CurveFitter, ThreePointsTakeTheirTangentsFromTheDifferences)
{
    CQN_VeskCurveFitter fitter;
    CQN_VeskCurveFitter::FitResult r;
    const std::vector<CQN_Point> pts{{0, 0}, {3, 6}, {9, 6}};
    EXPECT_TRUE(fitter.AttemptFit(pts, 0, 3, 0.01, r));
    // The start tangent is the second point less the first, (3, 6), and the end tangent is the
    // last less the one before it, (9, 6) - (3, 6) = (6, 0). Neither is scaled to unit length.
    EXPECT_EQ(r.startTangent, CQN_Point(3, 6));
    EXPECT_EQ(r.endTangent, CQN_Point(6, 0));
}

TEST(Smoothing, AWeldedPairOfCirclesComesBackAsCurvesOfTheSameArea)
{
    auto a = CircleShape(0, 0, 48);
    auto b = CircleShape(60, 0, 48);
    auto plain = UnionShapes({a.get(), b.get()}, false);
    auto smooth = UnionShapes({a.get(), b.get()}, true);
    ASSERT_TRUE(plain && smooth);
    // The centres are 60 apart and the radii add up to 96, so the circles overlap and the union is
    // one outline.
    ASSERT_EQ(smooth->GetPathList().GetCount(), 1u);
    const CQN_VeskPath& outline = *smooth->GetPathList().GetPath(0);
    EXPECT_TRUE(outline.closed);
    EXPECT_GT(CountCubics(outline), 0);
    EXPECT_LT(outline.GetNodeCount(), plain->GetPathList().GetPath(0)->GetNodeCount() / 4);
    EXPECT_NEAR(outline.GetLength(), plain->GetPathList().GetPath(0)->GetLength(), 1.0);
}

} // namespace

namespace {

TEST(EngineCopy, KeepsTheIdsAndTheOutlineWithFewerNodes)
{
    EXPECT_EQ(MakeEngineCopy(nullptr, 0.1), nullptr);
    auto a = CircleShape(0, 0, 48);
    auto b = CircleShape(60, 0, 48);
    // The two sources carry different ids so that the copy can be checked for both. They pass
    // through the union first and then through the engine copy.
    a->z = {4};
    b->z = {9};
    auto welded = UnionShapes({a.get(), b.get()}, false);
    auto copy = MakeEngineCopy(welded.get(), 0.1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->z, (std::vector<std::uint32_t>{4, 9}));
    EXPECT_TRUE(copy->GetTransform().IsIdentity());
    EXPECT_LT(copy->GetPathList().CountNodes(), welded->GetPathList().CountNodes());
    EXPECT_NEAR(EnclosedArea(*copy), EnclosedArea(*welded), EnclosedArea(*welded) * 0.01);
}

} // namespace

#include "model/freehand/ObjectShapeFreehand.h"

namespace {

TEST(CurveFitter, APencilStrokeIsFittedWithCurvesWithinItsSmoothing)
{
    // The fitter is installed as a shared hook that MakeShape depends on here, and the end of the
    // test clears it so that later tests do not inherit it.
    RegisterFreehandCurveFitter();
    // A hand-drawn half circle of one inch radius, sampled every degree.
    CQN_VeskObjectShapeFreehand pencil;
    for (int degree = 0; degree <= 180; ++degree) {
        const double a = degree * std::numbers::pi / 180;
        pencil.AddPoint(2 + std::cos(a), 2 - std::sin(a));
    }
    pencil.smoothing = 2.0;
    auto shape = pencil.MakeShape();
    ASSERT_NE(shape, nullptr);
    const CQN_VeskPath& path = *shape->GetPathList().GetPath(0);
    EXPECT_GE(CountCubics(path), 1);
    EXPECT_LE(path.GetNodeCount(), 16u) << "a few curves, not one line per sample";
    // Every point of the curve stays within the smoothing (plus the simplification's unit).
    std::vector<CQN_Point> along;
    path.SamplePoints(along, 0.05);
    // Pencil points are given in inches and the path comes out at 96 units per inch, so the centre
    // (2, 2) becomes (192, 192) and the radius 96. The tolerance of 3 is the smoothing of 2 plus
    // 1.
    for (const CQN_Point& p : along)
        EXPECT_NEAR(std::hypot(p.x - 192, p.y - 192), 96, 3.0 + 1e-6);
    DerivedBuilders().fitCurve = nullptr;
}

} // namespace
