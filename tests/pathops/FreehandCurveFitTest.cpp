// The pencil's curve fitting: the two-point cubic, straight runs, splits at
// the worst point with a shared tangent, the tolerance as a squared distance,
// and points that coincide.

#include "pathops/ops/FreehandCurveFit.h"

#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

/// The cubics of a fitted path: start, control, control, end each.
std::vector<CQN_Cubic> Cubics(const CQN_VeskPath& path)
{
    std::vector<CQN_Cubic> out;
    auto at = [&](std::size_t i) { return CQN_Point{path.GetNode(i)->x, path.GetNode(i)->y}; };
    for (std::size_t i = 0; i + 3 < path.GetNodeCount(); i += 3)
        out.push_back({at(i), at(i + 1), at(i + 2), at(i + 3)});
    return out;
}

std::vector<CQN_Point> Polyline(std::initializer_list<CQN_Point> corners, int stepsPerSide)
{
    std::vector<CQN_Point> points;
    const std::vector<CQN_Point> c(corners);
    for (std::size_t k = 0; k + 1 < c.size(); ++k)
        for (int s = 0; s < stepsPerSide; ++s) {
            const double t = static_cast<double>(s) / stepsPerSide;
            points.push_back({c[k].x + t * (c[k + 1].x - c[k].x), c[k].y + t * (c[k + 1].y - c[k].y)});
        }
    points.push_back(c.back());
    return points;
}

TEST(FreehandCurveFit, TwoPointsGiveOneCubicWithHandlesAThirdAlongTheEndTangents)
{
    std::unique_ptr<CQN_VeskPath> path;
    ASSERT_TRUE(FitBeziersToPoints(path, {{0, 0}, {30, 40}}, 20));
    const auto cubics = Cubics(*path);
    ASSERT_EQ(cubics.size(), 1u);
    // A third of the 50-unit distance along (0.6, 0.8) from each end.
    EXPECT_NEAR(cubics[0][1].x, 10, 1e-9);
    EXPECT_NEAR(cubics[0][1].y, 40.0 / 3, 1e-9);
    EXPECT_NEAR(cubics[0][2].x, 20, 1e-9);
    EXPECT_NEAR(cubics[0][2].y, 80.0 / 3, 1e-9);
}

TEST(FreehandCurveFit, AStraightRunIsOneSegment)
{
    std::unique_ptr<CQN_VeskPath> path;
    ASSERT_TRUE(FitBeziersToPoints(path, Polyline({{0, 0}, {100, 50}}, 10), 0.01));
    const auto cubics = Cubics(*path);
    ASSERT_EQ(cubics.size(), 1u);
    EXPECT_NEAR(cubics[0][3].x, 100, 1e-9);
    EXPECT_NEAR(cubics[0][3].y, 50, 1e-9);
}

TEST(FreehandCurveFit, AZigZagIsSplitAtItsCornersAndStaysSmoothAtEachSplit)
{
    const std::vector<CQN_Point> points = Polyline({{0, 0}, {50, 50}, {100, 0}, {150, 50}, {200, 0}}, 10);
    std::unique_ptr<CQN_VeskPath> path;
    ASSERT_TRUE(FitBeziersToPoints(path, points, 1));
    const auto cubics = Cubics(*path);
    ASSERT_GE(cubics.size(), 4u);
    for (std::size_t i = 1; i < cubics.size(); ++i) {
        const CQN_Point& joint = cubics[i][0];
        const CQN_Point in{joint.x - cubics[i - 1][2].x, joint.y - cubics[i - 1][2].y};
        const CQN_Point out{cubics[i][1].x - joint.x, cubics[i][1].y - joint.y};
        const double cross = in.x * out.y - in.y * out.x;
        EXPECT_NEAR(cross / (std::hypot(in.x, in.y) * std::hypot(out.x, out.y)), 0, 1e-9) << "joint " << i;
        EXPECT_GT(in.x * out.x + in.y * out.y, 0) << "joint " << i << " runs on";
    }
}

TEST(FreehandCurveFit, EveryPointLiesWithinTheSquareRootOfTheTolerance)
{
    std::vector<CQN_Point> points;
    for (int i = 0; i <= 200; ++i)
        points.push_back({i * 2.0, 60 * std::sin(i * std::numbers::pi / 50)});
    for (double tolerance : {20.0, 2.0}) {
        std::unique_ptr<CQN_VeskPath> path;
        ASSERT_TRUE(FitBeziersToPoints(path, points, tolerance));
        std::vector<CQN_Point> along;
        path->SamplePoints(along, 0.02);
        for (const CQN_Point& p : points) {
            double nearest = 1e9;
            for (const CQN_Point& q : along)
                nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
            EXPECT_LT(nearest, std::sqrt(tolerance) + 0.05) << tolerance << " at " << p.x;
        }
        EXPECT_LT(Cubics(*path).size(), 40u) << "curves, not one per point";
    }
}

// The first tooth of a thinned zig-zag: up to the peak and down again, the
// stroke's start tangent along the first leg and the next split's tangent,
// (-1, 0), at its end. The one cubic through the three points runs through
// the peak but swings 36 units past it; the run is split at the peak instead,
// into two two-point cubics whose handles run a third of each leg's length
// along the tangents, the peak's shared tangent being (-1, 0).
TEST(FreehandCurveFit, ACubicThatLeavesTheStrokeBetweenItsPointsIsSplit)
{
    const std::vector<CQN_Point> points{{0, 0}, {117.6, -196}, {235.2, 0}};
    const double leg = std::hypot(117.6, 196);
    CQN_VeskPath path;
    path.MoveTo(0, 0);
    FitBezierRange(path, points, 0, 2, {117.6 / leg, -196 / leg}, {-1, 0}, 20);
    const auto cubics = Cubics(path);
    ASSERT_EQ(cubics.size(), 2u);
    const CQN_Cubic expected[] = {
        {CQN_Point{0, 0}, {39.2, -196.0 / 3}, {117.6 - leg / 3, -196}, {117.6, -196}},
        {CQN_Point{117.6, -196}, {117.6 + leg / 3, -196}, {235.2 - leg / 3, 0}, {235.2, 0}}};
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(cubics[i][k].x, expected[i][k].x, 1e-9) << i << " " << k;
            EXPECT_NEAR(cubics[i][k].y, expected[i][k].y, 1e-9) << i << " " << k;
        }
    std::vector<CQN_Point> along;
    path.SamplePoints(along, 0.5);
    for (const CQN_Point& p : along) {
        EXPECT_GE(p.y, -196 - 1e-6) << "past the peak at x " << p.x;
        EXPECT_GE(p.x, -1e-6);
        EXPECT_LE(p.x, 235.2 + 1e-6);
    }
}

TEST(FreehandCurveFit, NoPointsOnePointAndCoincidingPoints)
{
    std::unique_ptr<CQN_VeskPath> path = std::make_unique<CQN_VeskPath>();
    EXPECT_EQ(FitBeziersToPoints(path, {}, 20), nullptr);
    EXPECT_EQ(path, nullptr);
    ASSERT_TRUE(FitBeziersToPoints(path, {{5, 7}}, 20));
    EXPECT_EQ(path->GetNodeCount(), 1u);
    ASSERT_TRUE(FitBeziersToPoints(path, {{5, 7}, {5, 7}, {5, 7}, {5, 7}}, 20));
    for (std::size_t i = 0; i < path->GetNodeCount(); ++i) {
        EXPECT_TRUE(std::isfinite(path->GetNode(i)->x));
        EXPECT_TRUE(std::isfinite(path->GetNode(i)->y));
    }
    const std::vector<double> u = ChordParameters({{1, 1}, {1, 1}, {1, 1}}, 0, 2);
    EXPECT_DOUBLE_EQ(u[1], 0.5);
}

} // namespace
