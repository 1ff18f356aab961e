/*
 * Tests how paths are cut into pieces and sent through MapPoint. The base mapper leaves points
 * where they are, which exposes the subdivision alone; one subclass bends the plane and another
 * returns jumps and NaN to show that splitting still ends. TranslatePathList takes the paths with
 * a reference rectangle in inches, and TranslateObject does the same for an object.
 */
#include "effects/TranslateCurve.h"

#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// With repeatFirst the fourth side is a real line back to the start; without it, only the closed
// flag implies that side.
void SquareList(CQN_VeskPathList& list, bool repeatFirst)
{
    list.MoveTo(0, 0);
    list.LineTo(10, 0);
    list.LineTo(10, 10);
    list.LineTo(0, 10);
    if (repeatFirst)
        list.LineTo(0, 0);
    list.EndPath(0);
    list.GetPath(0)->closed = true;
}

// Counts anchors less one, so control nodes do not matter. The path needs at least one anchor, as
// an empty one would give -1.
int Lines(const CQN_VeskPath& p)
{
    int n = 0;
    for (const CQN_VeskPathNode& node : p.Nodes())
        n += node.IsAnchor();
    return n - 1;
}

TEST(TranslateCurve, IdentitySubdividesLinesBySourceLength)
{
    CQN_VeskTranslateCurve mapper;
    CQN_VeskPathList square;
    SquareList(square, true);
    auto out = mapper.TranslatePathList(&square, {0, 0, 1, 1});
    ASSERT_EQ(out->GetCount(), 1u);
    const CQN_VeskPath& p = *out->GetPath(0);
    EXPECT_TRUE(p.closed);
    EXPECT_EQ(Lines(p), 32); // 8 pieces of 1.25 per side
    // Node 0 is the start, so node 8 ends the first side exactly on its corner.
    EXPECT_EQ(p.GetNode(8)->x, 10);
    EXPECT_EQ(p.GetNode(8)->y, 0);
    // The centre comes from the rectangle, half an inch or 48 units, while the minimum and maximum
    // come from the points themselves.
    EXPECT_EQ(mapper.centerX, 48);
    EXPECT_EQ(mapper.minX, 0);
    EXPECT_EQ(mapper.maxY, 10);
    EXPECT_EQ(mapper.TranslatePathList(nullptr, {}), nullptr);

    // Without the repeated corner the closing edge stays one straight line.
    CQN_VeskPathList open;
    SquareList(open, false);
    auto closed = mapper.TranslatePathList(&open, {0, 0, 1, 1});
    // Three sides of 8 pieces make 24, and the closing edge adds 1.
    EXPECT_EQ(Lines(*closed->GetPath(0)), 25);
}

// A mapping that bends: y grows with the square of x.
class Parabola : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& ox, double& oy) override
    {
        ox = x;
        oy = y + x * x / 10;
        return true;
    }
};

TEST(TranslateCurve, CubicsSplitByTheirMappedChord)
{
    CQN_VeskPathList list;
    list.MoveTo(0, 0);
    list.GetCurrentPath()->CurveTo(10, 0, 20, 0, 30, 0);
    list.EndPath(0);
    Parabola mapper;
    auto out = mapper.TranslatePathList(&list, {0, 0, 1, 1});
    const CQN_VeskPath& p = *out->GetPath(0);
    ASSERT_GT(p.GetNodeCount(), 30u);
    for (const CQN_VeskPathNode& n : p.Nodes()) {
        if (n.IsAnchor()) {
            // The source lies on y = 0, so mapped anchors must sit on the parabola, such as (10,
            // 10). Controls need not, and are skipped.
            EXPECT_NEAR(n.y, n.x * n.x / 10, 1e-9);
        }
    }
    // A short cubic is one mapped cubic.
    CQN_VeskPathList small;
    small.MoveTo(0, 0);
    small.GetCurrentPath()->CurveTo(0.2, 0, 0.4, 0, 0.6, 0);
    small.EndPath(0);
    // Four nodes are the start, two controls and the end: at a length of 0.6 nothing is split.
    EXPECT_EQ(mapper.TranslatePathList(&small, {0, 0, 1, 1})->GetPath(0)->GetNodeCount(), 4u);
}

// A mapping with a jump and one that answers NaN: the halving must stop.
class Broken : public CQN_VeskTranslateCurve
{
public:
    bool MapPoint(double x, double y, double& ox, double& oy) override
    {
        // A piece across x = 5 keeps a mapped chord of about 1000 however short it gets, so chord
        // length alone could never end the halving. NaN fails every comparison with a limit.
        ox = x < 5 ? x : x + 1000;
        oy = x > 20 ? std::numeric_limits<double>::quiet_NaN() : y;
        return true;
    }
};

TEST(TranslateCurve, JumpsAndNaNEndTheHalving)
{
    CQN_VeskPathList list;
    list.MoveTo(0, 0);
    list.GetCurrentPath()->CurveTo(10, 0, 20, 0, 30, 0);
    list.LineTo(40, std::numeric_limits<double>::quiet_NaN());
    list.EndPath(0);
    Broken mapper;
    auto out = mapper.TranslatePathList(&list, {0, 0, 1, 1});
    ASSERT_EQ(out->GetCount(), 1u);
    EXPECT_LT(out->GetPath(0)->GetNodeCount(), 600000u);
}

TEST(TranslateCurve, LeadingAndDanglingControlsAndObjects)
{
    CQN_VeskObjectShape shape;
    CQN_VeskPath& p = *shape.GetPathList().MoveTo(1, 1);
    p.LineTo(1.5, 1);
    // A cubic needs two controls and an end, but only one control comes before the last node. The
    // output therefore stops at (1.5, 1), leaving two nodes.
    p.AppendNode(CQN_VeskPathNode(2, 2, PathNodeKind::Control));
    p.AppendNode(CQN_VeskPathNode(3, 3));
    shape.GetPathList().EndPath(0);
    CQN_VeskTranslateCurve mapper;
    auto moved = mapper.TranslateObject(&shape, {0, 0, 2, 2});
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->GetPathList().GetCount(), 1u);
    EXPECT_EQ(moved->GetPathList().GetPath(0)->GetNodeCount(), 2u); // up to the cut-short segment
    EXPECT_EQ(mapper.TranslateObject(nullptr, {}), nullptr);
}

} // namespace
