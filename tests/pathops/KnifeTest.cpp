// The knife: pieces on the two sides of the line, groups and texts, and
// crossings that fall exactly on nodes.

#include "pathops/PathOpsFixtures.h"

#include "model/TextFixtures.h"
#include "pathops/ObjectUtilsKnife.h"

#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int Cut(CQN_VeskObject* o, CQN_Point p, CQN_Point q)
{
    CQN_VeskObjectUtilsKnife knife;
    knife.AddObject(o);
    return knife.KnifeCut(p, q);
}

TEST(Knife, AHorizontalLineSplitsTheSquareIntoTwoOpenHalves)
{
    PageFixture page;
    CQN_VeskObject* red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    red->name = "red";
    EXPECT_EQ(Cut(red, {-0.5, 0.5}, {1.5, 0.5}), 1);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    EXPECT_EQ(folder->GetKind(), ObjectKind::Layer);
    EXPECT_EQ(folder->name, CQN_WideString("red"));
    ASSERT_EQ(folder->GetChildCount(), 2u);
    CQN_VeskObject* above = folder->GetChild(0);
    CQN_VeskObject* below = folder->GetChild(1);
    EXPECT_NEAR(TotalLength(*above), 192, 1e-9);
    EXPECT_NEAR(TotalLength(*below), 192, 1e-9);
    EXPECT_LT(above->GetBounds().y0, 1);  // side A above the line
    EXPECT_GT(below->GetBounds().y1, 95); // side B below it
    for (CQN_VeskObject* side : {above, below})
        for (const auto& path : side->GetPathList().Paths()) {
            EXPECT_FALSE(path->closed);
            for (const CQN_VeskPathNode& n : path->Nodes())
                EXPECT_NE(n.kind, PathNodeKind::SplitMarker);
        }
    CQN_Color c;
    above->GetFillColor(c);
    EXPECT_EQ(c.ToColorRef(), CQN_Color(kRed).ToColorRef());
}

TEST(Knife, ALineMissingTheObjectOrALockedObjectChangesNothing)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(RectShape(0, 0, 96, 96));
    EXPECT_EQ(Cut(square, {2, 0.5}, {3, 0.5}), 0); // only the segment between its ends cuts
    square->locked = true;
    EXPECT_EQ(Cut(square, {-1, 0.5}, {2, 0.5}), 0);
    EXPECT_EQ(page.layer->GetChild(0), square);
}

TEST(Knife, ACircleCutThroughItsMiddleGivesTwoArcsEndingOnTheLine)
{
    PageFixture page;
    CQN_VeskObject* circle = page.Add(CircleShape(48, 48, 40));
    EXPECT_EQ(Cut(circle, {0.5, -0.5}, {0.5, 1.5}), 1); // vertical
    CQN_VeskObject* folder = page.layer->GetChild(0);
    ASSERT_EQ(folder->GetChildCount(), 2u);
    for (const auto& side : folder->Children()) {
        double length = TotalLength(*side);
        EXPECT_NEAR(length, 3.14159265 * 40, 0.5);
        for (const auto& path : side->GetPathList().Paths()) {
            EXPECT_NEAR(path->Nodes().front().x, 48, 1e-6);
            EXPECT_NEAR(path->Nodes().back().x, 48, 1e-6);
        }
    }
}

// A knife line that enters a closed outline and ends inside it cuts the
// outline open at the crossing: one open piece from the crossing round to
// it again.
TEST(Knife, AnOutlineCrossedOnceIsOpenedAtTheCrossing)
{
    PageFixture page;
    CQN_VeskObject* wide = page.Add(RectShape(0, 0, 960, 96));
    EXPECT_EQ(Cut(wide, {-0.5, 0.5}, {1, 0.5}), 1); // crosses the left side only
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    ASSERT_EQ(folder->GetChildCount(), 1u);
    const auto& paths = folder->GetChild(0)->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_FALSE(paths[0]->closed);
    EXPECT_NEAR(paths[0]->Nodes().front().x, 0, 1e-9);
    EXPECT_NEAR(paths[0]->Nodes().front().y, 48, 1e-9);
    EXPECT_NEAR(paths[0]->Nodes().back().y, 48, 1e-9);
    EXPECT_NEAR(TotalLength(*folder), 2 * (960 + 96), 1e-9);
}

TEST(Knife, CrossingsOnCornersAreCountedOnce)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(RectShape(0, 0, 96, 96));
    EXPECT_EQ(Cut(square, {-10.0 / 96, -10.0 / 96}, {106.0 / 96, 106.0 / 96}), 1);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    ASSERT_EQ(folder->GetChildCount(), 2u);
    for (const auto& side : folder->Children()) {
        EXPECT_EQ(side->GetPathList().GetCount(), 1u);
        EXPECT_NEAR(TotalLength(*side), 192, 1e-9);
    }
}

TEST(Knife, AClosingSideNotStoredAsANodeIsCutToo)
{
    PageFixture page;
    // the side back to (0, 0) exists only as the closed flag
    CQN_VeskObject* triangle = page.Add(PolygonShape({{0, 0}, {96, 0}, {96, 96}}));
    EXPECT_EQ(Cut(triangle, {0.5, -0.5}, {0.5, 1.5}), 1);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    ASSERT_EQ(folder->GetChildCount(), 2u);
    const double diagonal = std::hypot(48.0, 48.0);
    EXPECT_NEAR(TotalLength(*folder->GetChild(0)), 48 + diagonal, 1e-9); // left of the line
    EXPECT_NEAR(TotalLength(*folder->GetChild(1)), 48 + 96 + diagonal, 1e-9);
}

TEST(Knife, GroupsBecomeLayersAndTextsBecomeGlyphShapes)
{
    PageFixture page;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(0, 0, 96, 96));
    group->AddChild(RectShape(200, 0, 296, 96));
    CQN_VeskObject* g = page.Add(std::move(group));
    EXPECT_EQ(Cut(g, {-0.5, 0.5}, {1.5, 0.5}), 1);
    CQN_VeskObject* layer = page.layer->GetChild(0);
    EXPECT_EQ(layer->GetKind(), ObjectKind::Layer);
    ASSERT_EQ(layer->GetChildCount(), 2u);
    EXPECT_EQ(layer->GetChild(0)->GetKind(), ObjectKind::Layer); // the cut member's sides
    EXPECT_EQ(layer->GetChild(1)->GetKind(), ObjectKind::Shape);

    PageFixture texts;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "ab", 0.5, 0.25);
    CQN_VeskObject* t = texts.Add(std::move(text));
    const CQN_VeskBounds b = t->GetBounds();
    const double y = (b.y0 + b.y1) / 2 / 96;
    EXPECT_EQ(Cut(t, {b.x0 / 96 - 0.1, y}, {(b.x0 + 24) / 96, y}), 1); // through the first glyph only
    CQN_VeskObject* glyphs = texts.layer->GetChild(0);
    EXPECT_EQ(glyphs->GetKind(), ObjectKind::Layer);
    ASSERT_EQ(glyphs->GetChildCount(), 2u);
    EXPECT_EQ(glyphs->GetChild(0)->GetKind(), ObjectKind::Layer);
    EXPECT_EQ(glyphs->GetChild(1)->GetKind(), ObjectKind::Shape);
}

TEST(Knife, AMemberListedBeforeItsGroupIsCutOnce)
{
    // Both the member and its group are listed, the member first: it is cut
    // once, its two sides stand in a layer in its place, and the group,
    // whose other member the line misses, stays a group.
    PageFixture page;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(0, 0, 96, 96));
    group->AddChild(RectShape(200, 200, 296, 296));
    CQN_VeskObject* member = group->GetChild(0);
    CQN_VeskObject* g = page.Add(std::move(group));
    CQN_VeskObjectUtilsKnife knife;
    knife.AddObject(member);
    knife.AddObject(g);
    EXPECT_EQ(knife.KnifeCut({-0.5, 0.5}, {1.5, 0.5}), 1);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    CQN_VeskObject* kept = page.layer->GetChild(0);
    EXPECT_EQ(kept->GetKind(), ObjectKind::Group);
    ASSERT_EQ(kept->GetChildCount(), 2u);
    EXPECT_EQ(kept->GetChild(0)->GetKind(), ObjectKind::Layer);
    EXPECT_EQ(kept->GetChild(0)->GetChildCount(), 2u);
    EXPECT_EQ(kept->GetChild(1)->GetKind(), ObjectKind::Shape);
}

} // namespace

// A knife line that only touches an outline at a corner, staying outside on
// both sides of it, crosses nothing: the shape stays whole and closed. Today
// the touch counts as one crossing and the square comes back as one open
// path in a folder, so its fill is gone and the step reads "Knife".
TEST(Knife, DISABLED_ALineThatOnlyTouchesACornerCutsNothing)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(RectShape(0, 0, 96, 96));
    // y = x - 96 meets the square only at its corner (96, 0): (90, -6) and
    // (100, 4) on the line lie outside it.
    EXPECT_EQ(Cut(square, {48.0 / 96, -48.0 / 96}, {144.0 / 96, 48.0 / 96}), 0);
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    ASSERT_EQ(page.layer->GetChild(0), square) << "the square is not replaced";
    ASSERT_EQ(square->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(square->GetPathList().GetPath(0)->closed);
}
