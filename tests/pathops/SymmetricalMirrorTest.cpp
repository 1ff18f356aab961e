// The symmetrical mirror: a crossed outline becomes one symmetric closed
// outline, paths wholly on the kept side gain a mirror image, paths on the
// other side go, and the centre line.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ops/SymmetricalMirror.h"

#include <gtest/gtest.h>

namespace {

/// The vertical axis x = x inches, reaching well past a small design.
int MirrorAt(CQN_VeskObject* object, double x, MirrorMode mode, bool centreLine = false)
{
    CQN_VeskObjectUtilsSymmetricalMirror mirror;
    mirror.AddObject(object, 0);
    MirrorSettings settings;
    settings.mode = mode;
    settings.addCenterLine = centreLine ? 1 : 0;
    return mirror.Mirror({x, -10}, {x, 12}, settings);
}

TEST(SymmetricalMirror, LeftToRightMakesTheCrossedSquareOneClosedOutline)
{
    PageFixture page;
    CQN_VeskObject* red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    EXPECT_EQ(MirrorAt(red, 0.75, MirrorMode::LeftToRight), 1);
    // The square was turned into a path object first.
    ASSERT_EQ(page.layer->Children().size(), 1u);
    red = page.layer->Children()[0].get();
    const auto& paths = red->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0]->closed);
    const CQN_VeskBounds b = red->GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 0, 1e-6);
    EXPECT_NEAR(b.x1, 144, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 96, 1e-6);
    EXPECT_NEAR(EnclosedArea(*red), 144 * 96, 0.5);
}

TEST(SymmetricalMirror, RightToLeftKeepsTheOtherHalf)
{
    PageFixture page;
    CQN_VeskObject* red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    EXPECT_EQ(MirrorAt(red, 0.75, MirrorMode::RightToLeft), 1);
    ASSERT_EQ(page.layer->Children().size(), 1u);
    red = page.layer->Children()[0].get();
    const CQN_VeskBounds b = red->GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 48, 1e-6); // 72 - 24
    EXPECT_NEAR(b.x1, 96, 1e-6);
    EXPECT_NEAR(EnclosedArea(*red), 48 * 96, 0.5);
}

TEST(SymmetricalMirror, AShapeOnTheKeptSideGainsAMirrorImageAndOneOnTheOtherSideGoes)
{
    PageFixture page;
    CQN_VeskObject* left = page.Add(CircleShape(48, 48, 24));
    CQN_VeskObject* right = page.Add(CircleShape(300, 48, 24));
    CQN_VeskObjectUtilsSymmetricalMirror mirror;
    mirror.AddObject(left, 0);
    mirror.AddObject(right, 0);
    MirrorSettings settings;
    EXPECT_EQ(mirror.Mirror({2, -10}, {2, 12}, settings), 0);
    ASSERT_EQ(page.layer->Children().size(), 1u) << "the emptied object is removed";
    const auto& paths = page.layer->Children()[0]->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 2u);
    // Mirrored about x = 192: the copy's centre is at 336.
    const CQN_VeskBounds copy = paths[1]->GetBounds();
    EXPECT_NEAR((copy.x0 + copy.x1) / 2, 336, 1e-6);
    EXPECT_NEAR((copy.y0 + copy.y1) / 2, 48, 1e-6);
}

TEST(SymmetricalMirror, TheCentreLineJoinsTheMirroredShapeInAGroupNamedLikeIt)
{
    PageFixture page;
    CQN_VeskObject* red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    red->name = CQN_WideString("Square");
    MirrorAt(red, 0.75, MirrorMode::LeftToRight, true);
    ASSERT_EQ(page.layer->Children().size(), 1u);
    CQN_VeskObject& group = *page.layer->Children()[0];
    EXPECT_EQ(group.name, CQN_WideString("Square"));
    ASSERT_EQ(group.Children().size(), 2u);
    CQN_VeskObject& line = *group.Children()[1];
    EXPECT_EQ(line.name, CQN_WideString("center"));
    const CQN_VeskBounds b = line.GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 72, 1e-6);
    EXPECT_NEAR(b.x1, 72, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 96, 1e-6);
}

} // namespace
