// The knife: pieces on the two sides of the line, groups and texts, and
// crossings that fall exactly on nodes.

#include "pathops/PathOpsFixtures.h"

#include "model/PathFixtures.h"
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

// A line that only touches an outline, coming to it and going back on the
// same side, crosses nothing: the shape stays whole and closed, and nothing
// is changed.
TEST(Knife, ALineThatOnlyTouchesAnOutlineCutsNothing)
{
    struct Touch
    {
        const char* what;
        std::unique_ptr<CQN_VeskObjectShape> shape;
        CQN_Point p, q; // inches
    };
    Touch touches[] = {
        // y = x - 96 meets the square only at its corner (96, 0): (90, -6)
        // and (100, 4) on the line lie outside it.
        {"a corner", RectShape(0, 0, 96, 96), {48.0 / 96, -48.0 / 96}, {144.0 / 96, 48.0 / 96}},
        {"along a side", RectShape(0, 0, 96, 96), {-0.5, 0}, {1.5, 0}},
        // the circle's top, where its outline starts and ends
        {"a curve at its first node", CircleShape(48, 48, 40), {0, 8.0 / 96}, {1, 8.0 / 96}},
    };
    for (Touch& t : touches) {
        PageFixture page;
        CQN_VeskObject* shape = page.Add(std::move(t.shape));
        EXPECT_EQ(Cut(shape, t.p, t.q), 0) << t.what;
        ASSERT_EQ(page.layer->GetChildCount(), 1u);
        ASSERT_EQ(page.layer->GetChild(0), shape) << t.what << ": the shape is not replaced";
        ASSERT_EQ(shape->GetPathList().GetCount(), 1u);
        EXPECT_TRUE(shape->GetPathList().GetPath(0)->closed) << t.what;
    }
}

// An outline that comes to the line from above, runs along it and leaves it
// below does cross it: the square-cornered step is cut where it meets the
// line on its left and where its run along the line begins.
TEST(Knife, AnOutlineThatRunsAlongTheLineAndLeavesOnTheOtherSideIsCut)
{
    PageFixture page;
    CQN_VeskObject* step = page.Add(PolygonShape({{0, 0}, {96, 0}, {96, 48}, {48, 48}, {48, 96}, {0, 96}}));
    EXPECT_EQ(Cut(step, {-0.5, 0.5}, {1.5, 0.5}), 1);
    CQN_VeskObject* folder = page.layer->GetChild(0);
    ASSERT_EQ(folder->GetChildCount(), 2u);
    EXPECT_NEAR(TotalLength(*folder->GetChild(0)), 48 + 96 + 48, 1e-9); // above: up, across, down to the run
    EXPECT_NEAR(TotalLength(*folder->GetChild(1)), 48 + 48 + 48 + 48, 1e-9); // the run and the part below
}

// When one path of a shape is cut, a path of the same shape that the line
// only touches goes whole and closed to the side it lies on, also when the
// touch is its first node.
TEST(Knife, AnOutlineOnlyTouchedGoesWholeToItsOwnSide)
{
    struct Case
    {
        const char* where;
        std::initializer_list<std::pair<double, double>> diamond; // starts at its touch (200, 48)
        std::size_t side;                                         // 0: above, 1: below
    };
    const Case cases[] = {
        {"below", {{200, 48}, {248, 96}, {200, 144}, {152, 96}}, 1},
        {"above", {{200, 48}, {248, 0}, {200, -48}, {152, 0}}, 0},
    };
    for (const Case& c : cases) {
        PageFixture page;
        auto shape = RectShape(0, 0, 96, 96);
        const auto diamond = PolygonShape(c.diamond);
        shape->GetPathList().AppendCopyOfPath(&diamond->GetPathList(), 0);
        shape->UpdateVisualBounds();
        CQN_VeskObject* both = page.Add(std::move(shape));
        EXPECT_EQ(Cut(both, {-0.5, 0.5}, {4, 0.5}), 1) << c.where; // cuts the square only
        CQN_VeskObject* folder = page.layer->GetChild(0);
        ASSERT_EQ(folder->GetChildCount(), 2u) << c.where;
        const CQN_VeskPathList& own = folder->GetChild(c.side)->GetPathList();
        const CQN_VeskPathList& other = folder->GetChild(1 - c.side)->GetPathList();
        EXPECT_EQ(other.GetCount(), 1u) << c.where << ": only half the square on the other side";
        ASSERT_EQ(own.GetCount(), 2u) << c.where;
        EXPECT_FALSE(own.GetPath(0)->closed);
        EXPECT_TRUE(own.GetPath(1)->closed) << c.where << ": the diamond stays whole";
        EXPECT_NEAR(TotalLength(*folder->GetChild(c.side)), 192 + 4 * std::hypot(48.0, 48.0), 1e-9)
            << c.where;
    }
}

// A stroke that starts on the knife line and crosses it further on is cut in
// two, one piece on each side: its first piece is sided by where it runs, not
// by its start on the line. Both orders of the V are cut the same way.
TEST(Knife, AStrokeStartingOnTheLineIsSplitOntoBothSides)
{
    struct Case
    {
        const char* where;
        std::initializer_list<std::pair<double, double>> stroke; // starts on y = 48, crosses it at x = 30
    };
    const Case cases[] = {
        {"up first", {{0, 48}, {20, 0}, {40, 96}}},
        {"down first", {{0, 48}, {20, 96}, {40, 0}}},
    };
    for (const Case& c : cases) {
        PageFixture page;
        auto stroke = PolygonShape(c.stroke);
        stroke->GetPathList().GetPath(0)->closed = false;
        stroke->UpdateVisualBounds();
        CQN_VeskObject* o = page.Add(std::move(stroke));
        EXPECT_EQ(Cut(o, {-0.5, 0.5}, {1.5, 0.5}), 1) << c.where;
        CQN_VeskObject* folder = page.layer->GetChild(0);
        ASSERT_EQ(folder->GetChildCount(), 2u) << c.where << ": a shape above the line and one below it";
        EXPECT_LE(folder->GetChild(0)->GetBounds().y1, 48 + 1e-9) << c.where << ": side A above";
        EXPECT_GE(folder->GetChild(1)->GetBounds().y0, 48 - 1e-9) << c.where << ": side B below";
    }
}

// A stroke whose end only reaches the knife line, or runs along it to the end,
// from either side and drawn either way, crosses nothing: it stays as it was
// in its layer. One that
// crosses the line before it ends there is cut at the crossing, one piece on
// each side, like the V that starts on the line.
TEST(Knife, AStrokeEndingOnTheLineIsCutOnlyWhereItCrossesIt)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<CQN_VeskPath> stroke; // against the line y = 48
        int cuts;
    };
    auto curve = [](bool towardsTheLine) {
        auto path = std::make_unique<CQN_VeskPath>();
        if (towardsTheLine) {
            path->MoveTo(0, 0);
            path->CurveTo(0, 24, 10, 48, 30, 48);
        } else {
            path->MoveTo(30, 48);
            path->CurveTo(10, 48, 0, 24, 0, 0);
        }
        return path;
    };
    Case cases[] = {
        {"a line down to it", PolylinePath({{0, 0}, {30, 48}}), 0},
        {"a line away from it", PolylinePath({{30, 48}, {0, 0}}), 0},
        {"a line up to it", PolylinePath({{0, 96}, {30, 48}}), 0},
        {"a line away from it downwards", PolylinePath({{30, 48}, {0, 96}}), 0},
        {"a curve down to it", curve(true), 0},
        {"a curve away from it", curve(false), 0},
        {"both ends on it", PolylinePath({{0, 48}, {20, 0}, {40, 48}}), 0},
        {"a V crossing it first", PolylinePath({{40, 96}, {20, 0}, {0, 48}}), 1},
        {"down to it and along it to the end", PolylinePath({{0, 0}, {10, 48}, {30, 48}}), 0},
        {"along it from the start and away", PolylinePath({{30, 48}, {10, 48}, {0, 0}}), 0},
        {"down to it, along it and on down", PolylinePath({{0, 0}, {10, 48}, {20, 48}, {30, 96}}), 1},
    };
    for (Case& c : cases) {
        PageFixture page;
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        c.stroke->closed = false;
        shape->GetPathList().AddPath(std::move(c.stroke));
        shape->UpdateVisualBounds();
        CQN_VeskObject* stroke = page.Add(std::move(shape));
        EXPECT_EQ(Cut(stroke, {-0.5, 0.5}, {1.5, 0.5}), c.cuts) << c.what;
        ASSERT_EQ(page.layer->GetChildCount(), 1u) << c.what;
        CQN_VeskObject* placed = page.layer->GetChild(0);
        if (c.cuts == 0) {
            EXPECT_EQ(placed, stroke) << c.what << ": the stroke was replaced";
            continue;
        }
        ASSERT_EQ(placed->GetChildCount(), 2u) << c.what << ": a shape above the line and one below it";
        EXPECT_LE(placed->GetChild(0)->GetBounds().y1, 48 + 1e-9) << c.what << ": side A above";
        EXPECT_GE(placed->GetChild(1)->GetBounds().y0, 48 - 1e-9) << c.what << ": side B below";
    }
}

// A line whose end only reaches an outline, from outside it, or from a side
// outwards, or an open stroke at all, never enters it: like a touch at a
// corner it cuts nothing and the shape stays as it was.
TEST(Knife, ALineThatOnlyReachesAnOutlineWithAnEndCutsNothing)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<CQN_VeskObjectShape> shape;
        CQN_Point p, q; // inches
    };
    auto stroke = PolygonShape({{0, 0}, {0, 96}});
    stroke->GetPathList().GetPath(0)->closed = false;
    stroke->UpdateVisualBounds();
    Case cases[] = {
        {"from outside up to a side", RectShape(0, 0, 96, 96), {-0.5, 0.5}, {0, 0.5}},
        {"from a side outwards", RectShape(0, 0, 96, 96), {1, 0.5}, {1.5, 0.5}},
        {"from outside up to a curve's node", CircleShape(48, 48, 40), {-0.5, 0.5}, {8.0 / 96, 0.5}},
        {"up to an open stroke", std::move(stroke), {-0.5, 0.5}, {0, 0.5}},
    };
    for (Case& c : cases) {
        PageFixture page;
        CQN_VeskObject* shape = page.Add(std::move(c.shape));
        const bool closed = shape->GetPathList().GetPath(0)->closed;
        EXPECT_EQ(Cut(shape, c.p, c.q), 0) << c.what;
        ASSERT_EQ(page.layer->GetChildCount(), 1u);
        if (page.layer->GetChild(0) != shape) {
            ADD_FAILURE() << c.what << ": the shape was replaced";
            continue;
        }
        EXPECT_EQ(shape->GetPathList().GetPath(0)->closed, closed) << c.what;
    }
}

// A line with its ends on an outline runs inside it: drawn from side to side
// it cuts the outline in two, one open piece on each side; from a side into
// the shape it opens the outline there, as a line ending inside does.
TEST(Knife, ALineWithAnEndOnAnOutlineCutsWhereItRunsInside)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<CQN_VeskObjectShape> shape;
        CQN_Point p, q;     // inches
        std::size_t pieces; // open paths, one shape each
        double pieceLength; // each piece, internal units
    };
    const double halfCircle = 3.14159265 * 40;
    Case cases[] = {
        {"a square, side to side", RectShape(0, 0, 96, 96), {0, 0.5}, {1, 0.5}, 2, 192},
        {"a circle, node to node", CircleShape(48, 48, 40), {8.0 / 96, 0.5}, {88.0 / 96, 0.5}, 2, halfCircle},
        {"a square, from a side inwards", RectShape(0, 0, 96, 96), {0, 0.5}, {0.5, 0.5}, 1, 4 * 96},
    };
    for (Case& c : cases) {
        PageFixture page;
        CQN_VeskObject* shape = page.Add(std::move(c.shape));
        EXPECT_EQ(Cut(shape, c.p, c.q), 1) << c.what;
        CQN_VeskObject* folder = page.layer->GetChild(0);
        ASSERT_EQ(folder->GetChildCount(), c.pieces) << c.what;
        for (const auto& side : folder->Children()) {
            ASSERT_EQ(side->GetPathList().GetCount(), 1u) << c.what;
            EXPECT_FALSE(side->GetPathList().GetPath(0)->closed) << c.what;
            EXPECT_NEAR(TotalLength(*side), c.pieceLength, 0.5) << c.what;
        }
    }
}

} // namespace
