// The symmetrical mirror: a crossed outline becomes one symmetric closed
// outline, paths wholly on the kept side gain a mirror image, paths on the
// other side go, and the centre line.

#include "pathops/PathOpsFixtures.h"

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectTypes.h"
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

TEST(SymmetricalMirror, TheCentreLineRunsOnlyInsideTheShape)
{
    // A square with a notch from its top down to (72, 48): the axis through
    // the notch's tip is inside the shape only from there to the bottom.
    PageFixture page;
    CQN_VeskObject* shape = page.Add(PolygonShape({{24, 0}, {72, 48}, {120, 0}, {120, 96}, {24, 96}}));
    MirrorAt(shape, 0.75, MirrorMode::LeftToRight, true);
    ASSERT_EQ(page.layer->Children().size(), 1u);
    CQN_VeskObject& group = *page.layer->Children()[0];
    ASSERT_EQ(group.Children().size(), 2u);
    const CQN_VeskBounds b = group.Children()[1]->GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 72, 1e-6);
    EXPECT_NEAR(b.y0, 48, 0.5) << "the line starts at the notch's tip";
    EXPECT_NEAR(b.y1, 96, 0.5);
}

TEST(SymmetricalMirror, ACrossedGroupBecomesALayerInItsPlaceAndItsMembersAreMirroredOnce)
{
    for (const bool centreLine : {false, true}) {
        PageFixture page;
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->name = CQN_WideString("Pair");
        group->AddChild(RectShape(0, 0, 96, 96));
        group->AddChild(RectShape(0, 120, 48, 168));
        CQN_VeskObject* g = page.Add(std::move(group));
        EXPECT_EQ(MirrorAt(g, 0.75, MirrorMode::LeftToRight, centreLine), 1) << centreLine;
        ASSERT_EQ(page.layer->Children().size(), 1u);
        CQN_VeskObject& layer = *page.layer->Children()[0];
        EXPECT_EQ(layer.GetKind(), ObjectKind::Layer) << centreLine;
        EXPECT_EQ(layer.name, CQN_WideString("Pair"));
        ASSERT_EQ(layer.Children().size(), 2u);
        CQN_VeskObject* crossed = layer.Children()[0].get();
        if (centreLine) {
            ASSERT_EQ(crossed->Children().size(), 2u) << "the mirrored member and its centre line, once";
            EXPECT_EQ(crossed->Children()[1]->name, CQN_WideString("center"));
            EXPECT_TRUE(crossed->Children()[0]->Children().empty());
            crossed = crossed->Children()[0].get();
        }
        EXPECT_NEAR(crossed->GetPathList().GetBounds().x1, 144, 1e-6) << centreLine;
        // The other member lies wholly on the kept side, away from the axis:
        // no centre line runs through it, and it still gains its mirror image.
        CQN_VeskObject& apart = *layer.Children()[1];
        EXPECT_EQ(apart.GetPathList().GetCount(), 2u) << centreLine;
        EXPECT_NEAR(apart.GetPathList().GetBounds().x1, 144, 1e-6) << centreLine;
    }
}

// A stroke that starts on the axis, runs to the left and then crosses back
// to the right keeps its left half and gains its mirror image with "Left to
// Right": its first piece is sided by where it runs, not by its start on the
// axis.
TEST(SymmetricalMirror, AStrokeStartingOnTheAxisKeepsItsHalfOnTheKeptSide)
{
    PageFixture page;
    auto stroke = PolygonShape({{96, 0}, {48, 20}, {144, 40}}); // crosses x = 96 at (96, 30)
    stroke->GetPathList().GetPath(0)->closed = false;
    stroke->UpdateVisualBounds();
    CQN_VeskObject* o = page.Add(std::move(stroke));
    EXPECT_EQ(MirrorAt(o, 1.0, MirrorMode::LeftToRight), 1);
    ASSERT_EQ(page.layer->Children().size(), 1u) << "the stroke is kept";
    const CQN_VeskBounds b = page.layer->Children()[0]->GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 48, 1e-6);
    EXPECT_NEAR(b.x1, 144, 1e-6); // the mirror image of (48, 20)
    EXPECT_NEAR(b.y0, 0, 1e-6);
    EXPECT_NEAR(b.y1, 30, 1e-6); // the right-hand tail below the crossing is gone
}

} // namespace
