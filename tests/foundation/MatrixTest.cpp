#include "foundation/geometry/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(Matrix, RowVectorConventionAndPostMultiplication)
{
    CQN_Matrix r;
    r.Rotate(90);
    const CQN_Point p = r.Apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, -1, 1e-12);

    CQN_Matrix ts;
    ts.Translate(10, 0);
    ts.Scale(2, 2);
    EXPECT_EQ(ts.Apply({0, 0}), CQN_Point(20, 0));

    // A·B applies A first.
    const CQN_Matrix a(1, 0, 0, 1, 5, 0), b(2, 0, 0, 2, 0, 0);
    EXPECT_EQ((a * b).Apply({1, 1}), CQN_Point(12, 2));
    EXPECT_EQ((b * a).Apply({1, 1}), CQN_Point(7, 2));
    CQN_Matrix c;
    MultiplyMatrices(a, b, c);
    EXPECT_EQ(c, a * b);
}

TEST(Matrix, InvertsAboveAnAbsoluteThreshold)
{
    CQN_Matrix ok(0.1, 0, 0, 0.1, 3, 4); // det 0.01
    EXPECT_TRUE(ok.Invert());
    const CQN_Point back = ok.Apply(CQN_Matrix(0.1, 0, 0, 0.1, 3, 4).Apply({7, -2}));
    EXPECT_NEAR(back.x, 7, 1e-9);
    EXPECT_NEAR(back.y, -2, 1e-9);

    CQN_Matrix small(0.099, 0, 0, 0.1, 1, 1); // det 0.0099
    const CQN_Matrix before = small;
    EXPECT_FALSE(small.Invert());
    EXPECT_EQ(small, before);

    CQN_Matrix t(1, 0, 0, 1, 5, -6);
    EXPECT_TRUE(t.Invert());
    EXPECT_EQ(t, CQN_Matrix(1, 0, 0, 1, -5, 6));
    EXPECT_TRUE(CQN_Matrix().IsIdentity());
    EXPECT_FALSE(t.IsIdentity());
}

TEST(Matrix, Rotates4x4AboutTheZAxis)
{
    CQN_Matrix4x4 m;
    RotateMatrix4x4(m, 0, 0, 90);
    // Rz rows (c, s), (-s, c): the x axis turns onto +y.
    EXPECT_NEAR(m.m[0][0], 0, 1e-12);
    EXPECT_NEAR(m.m[0][1], 1, 1e-12);
    EXPECT_NEAR(m.m[1][0], -1, 1e-12);
    EXPECT_NEAR(m.m[2][2], 1, 1e-12);
}

TEST(PointHelpers, WrapModuloKeepsItsIntegerQuotientRule)
{
    const double pi = std::numbers::pi;
    struct Case
    {
        double value, divisor, expected;
    };
    for (const auto& [value, divisor, expected] :
         {Case{-30, 360, 330}, Case{370, 360, 10}, Case{-360, 360, 360}, Case{-0.5, 2 * pi, 2 * pi - 0.5},
          Case{3.5, pi, 3.5}, Case{6.5, 2 * pi, 6.5}, Case{-2 * pi, 2 * pi, 0}, Case{30, -360, -330}})
        EXPECT_NEAR(WrapModulo(value, divisor), expected, 1e-12) << value << " mod " << divisor;
}

TEST(PointHelpers, DirectionsAndLists)
{
    CQN_Point out;
    PointAlongDirection({1, 1}, {1, 1}, {5, 5}, 3, out);
    EXPECT_EQ(out, CQN_Point(5, 5));
    PointAlongDirection({0, 0}, {0, 10}, {1, 1}, 3, out);
    EXPECT_EQ(out, CQN_Point(1, 4));
    PerpendicularOffsetPoint({2, 2}, {2, 2}, 3, out, true);
    EXPECT_EQ(out, CQN_Point(2, 2));
    PerpendicularOffsetPoint({0, 0}, {10, 0}, 2, out, true);
    EXPECT_EQ(out, CQN_Point(0, -2));
    EXPECT_DOUBLE_EQ(SegmentAngleDifference(0, 0, 1, 0, 0, 0, 0, -1), -90);
    EXPECT_DOUBLE_EQ(SegmentAngleDifference(0, 0, -1, 0, 0, 0, 1, 0), -180);

    CQN_PointList list{{1, 1}, {2, 2}};
    InsertNewPointAt(list, 0, 0, -5);
    InsertNewPointAt(list, 3, 3, static_cast<int>(list.size()));
    InsertNewPointAt(list, 9, 9, 1);
    EXPECT_EQ(list, (CQN_PointList{{0, 0}, {9, 9}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_TRUE(CQN_Point::NotEquals({0, std::nan("")}, {0, std::nan("")}));
}

TEST(PointHelpers, PointerListsSkipAndSqueezeNulls)
{
    int a = 1, b = 2;
    std::vector<int*> list;
    EXPECT_FALSE(PushBackIfNotNull(list, &a));
    EXPECT_FALSE(PushBackIfNotNull<int>(list, nullptr));
    list.push_back(nullptr);
    list.push_back(&b);
    EXPECT_EQ(list.size(), 3u);
    RemoveNullPointers(list);
    EXPECT_EQ(list, (std::vector<int*>{&a, &b}));
}
