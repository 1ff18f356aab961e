#include "foundation/geometry/ArcApproximation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// How far p lies from the nearest line or arc of the records.
double DistanceToRecords(const CQN_Point& p, const std::vector<ArcSegmentRecord>& records)
{
    double nearest = 1e9;
    for (const ArcSegmentRecord& r : records) {
        CQN_Point foot;
        if (r.type == ArcSegmentType::Arc) {
            nearest = std::min(nearest, DistanceToArc(p, r, foot));
        } else {
            const CQN_Point d = r.end - r.start, w = p - r.start;
            const double t = std::clamp(CQN_Point::Dot(w, d) / CQN_Point::Dot(d, d), 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(w.x - t * d.x, w.y - t * d.y));
        }
    }
    return nearest;
}

} // namespace

TEST(ArcApproximation, QuarterCircleGivesTwoArcsMeetingOnTheDiagonal)
{
    std::vector<ArcSegmentRecord> records;
    ASSERT_TRUE(ApproximateCurveWithArcs(records, 100, 0, 100, 55.23, 55.23, 100, 0, 100));
    ASSERT_EQ(records.size(), 2u);
    for (const ArcSegmentRecord& r : records) {
        EXPECT_EQ(r.type, ArcSegmentType::Arc);
        EXPECT_NEAR(r.centre.x, 0, 0.5);
        EXPECT_NEAR(r.centre.y, 0, 0.5);
        EXPECT_NEAR(r.sweep, std::numbers::pi / 4, 0.01);
        EXPECT_FALSE(r.clockwise);
    }
    EXPECT_NEAR(records[0].end.x, 70.71, 0.01);
    EXPECT_NEAR(records[0].end.y, 70.71, 0.01);
    EXPECT_EQ(records[1].start, records[0].end);

    ASSERT_TRUE(ApproximateCurveWithArcs(records, 0, 100, 55.23, 100, 100, 55.23, 100, 0));
    ASSERT_EQ(records.size(), 2u);
    for (const ArcSegmentRecord& r : records) {
        EXPECT_NEAR(r.sweep, -std::numbers::pi / 4, 0.01);
        EXPECT_TRUE(r.clockwise);
    }
}

TEST(ArcApproximation, DegenerateCurvesBecomeLines)
{
    std::vector<ArcSegmentRecord> records{ArcSegmentRecord{}};
    // Straight, longer than 10: parallel tangents along the chord.
    ASSERT_TRUE(ApproximateCurveWithArcs(records, 0, 0, 30, 0, 60, 0, 90, 0));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, ArcSegmentType::Line);
    EXPECT_EQ(records[0].end, CQN_Point(90, 0));
    // Short chord with short handles.
    ASSERT_TRUE(ApproximateCurveWithArcs(records, 0, 0, 1, 1, 7, 1, 8, 0));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, ArcSegmentType::Line);
    // A closed curve with parallel end tangents: one zero-length line.
    ASSERT_TRUE(ApproximateCurveWithArcs(records, 0, 0, 50, 0, -50, 0, 0, 0));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].start, records[0].end);
    // A closed loop with turning tangents is subdivided before fitting.
    ASSERT_TRUE(ApproximateCurveWithArcs(records, 0, 0, 100, 0, 100, 100, 0, 0));
    EXPECT_GT(records.size(), 1u);
    EXPECT_EQ(records.front().start, CQN_Point(0, 0));
    EXPECT_EQ(records.back().end, CQN_Point(0, 0));
}

TEST(ArcApproximation, ArcThroughTangentPointRefusesFlatAndTinyArcs)
{
    CQN_Point centre;
    double sweep = 0;
    EXPECT_FALSE(ArcThroughTangentPoint({0, 0}, {5, 0}, {10, 0}, centre, sweep));
    EXPECT_FALSE(ArcThroughTangentPoint({0, 0}, {0.0025, 0.0025}, {0.005, 0}, centre, sweep));
    ASSERT_TRUE(ArcThroughTangentPoint({10, 0}, {10, 10}, {0, 10}, centre, sweep));
    EXPECT_NEAR(centre.x, 0, 1e-9);
    EXPECT_NEAR(centre.y, 0, 1e-9);
    EXPECT_NEAR(sweep, std::numbers::pi / 2, 1e-9);

    ArcSegmentRecord arc;
    arc.type = ArcSegmentType::Arc;
    arc.start = {10, 0};
    arc.end = {0, 10};
    arc.sweep = std::numbers::pi / 2;
    CQN_Point nearest;
    EXPECT_NEAR(DistanceToArc({20, 20}, arc, nearest), std::hypot(20, 20) - 10, 1e-9);
    EXPECT_NEAR(DistanceToArc({20, -20}, arc, nearest), std::hypot(10, 20), 1e-9); // beyond the start
    EXPECT_EQ(nearest, CQN_Point(10, 0));
}

// Tangents far from parallel are never taken for parallel, however the curve
// is turned: this curve's end tangents are 160 degrees apart, and at every
// quarter turn its arcs pass within the allowed deviation of its point at
// t = 0.745, (14.4362, -132.4405) unturned (the cubic's formula by hand).
TEST(ArcApproximation, ACurveTurnedAQuarterAtATimeStaysCurved)
{
    const CQN_Point p[4] = {{0, 0}, {0, -60}, {34, -194}, {0, -100}};
    const CQN_Point on{14.4362, -132.4405};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const auto turn = [quarter](CQN_Point q) {
            for (int i = 0; i < quarter; ++i)
                q = CQN_Point(-q.y, q.x);
            return q;
        };
        CQN_Point c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = turn(p[i]);
        std::vector<ArcSegmentRecord> records;
        ASSERT_TRUE(ApproximateCurveWithArcs(records, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x,
                                             c[3].y));
        EXPECT_GT(records.size(), 1u) << quarter;
        EXPECT_LT(DistanceToRecords(turn(on), records), 1.5) << quarter;
    }
}

// The first half of this curve ends where its second arc would have a radius
// below the limit. The piece is far from straight, so it is split again, not
// cut along its chord, which passes 11.75 from the curve at t = 0.302. The
// points are the cubic's formula worked by hand.
TEST(ArcApproximation, ARefusedArcSplitsAPieceFarFromItsChord)
{
    std::vector<ArcSegmentRecord> records;
    ASSERT_TRUE(ApproximateCurveWithArcs(records, -12.982, -32.710, 38.377, 84.910, 16.137, -82.923, -82.558,
                                         32.305));
    for (const auto& [t, on] :
         std::initializer_list<std::pair<double, CQN_Point>>{{0.1, {0.2149, -5.4191}},
                                                             {0.2, {8.9787, 8.1558}},
                                                             {0.25, {11.6928, 10.8656}},
                                                             {0.302, {13.3330, 11.4093}},
                                                             {0.4, {13.1385, 7.8015}},
                                                             {0.75, {-22.8274, -9.9251}}})
        EXPECT_LT(DistanceToRecords(on, records), 1.5) << t;
    EXPECT_EQ(records.front().start, CQN_Point(-12.982, -32.710));
    EXPECT_EQ(records.back().end, CQN_Point(-82.558, 32.305));
}
