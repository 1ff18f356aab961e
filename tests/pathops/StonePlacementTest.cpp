// Stones along paths and the outline rows and scatter rings of layouts.

#include "pathops/PathOpsFixtures.h"

#include "model/object/ObjectShape.h"
#include "model/rhinestone/Stone.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "pathops/stones/RhinestoneLayouts.h"
#include "pathops/stones/StonePlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

// Tests that keep the default settings measure against this value, so the defaults have to amount
// to the same stone size and gap.
constexpr double kPitch = 5.2 / 25.4 * 96; // 3.2 mm stones 2 mm apart: 19.654

std::unique_ptr<CQN_VeskObject> Line(double length)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->GetPathList();
    list.MoveTo(0, 0);
    list.LineTo(length, 0);
    list.EndPath();
    shape->UpdateVisualBounds();
    return shape;
}

/// A closed polygon of `sides` on a circle of the given circumference.
std::unique_ptr<CQN_VeskObject> Polygon(int sides, double side, double cx = 500, double cy = 500)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    // A chord of a circle is 2 * radius * sin(pi / sides), solved here for the radius. The way
    // round is therefore sides * side: Polygon(8, 3) is 24 units round with a radius of about
    // 3.92.
    const double radius = side / (2 * std::sin(std::numbers::pi / sides));
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(cx + radius, cy);
    // The last step, i == sides, returns to the start point, so the final side is drawn as a
    // segment of its own before the path is marked closed.
    for (int i = 1; i <= sides; ++i)
        path->LineTo(cx + radius * std::cos(2 * std::numbers::pi * i / sides),
                     cy + radius * std::sin(2 * std::numbers::pi * i / sides));
    path->closed = true;
    shape->GetPathList().AddPath(std::move(path));
    shape->UpdateVisualBounds();
    return shape;
}

/// A layout with its lengths derived from the settings.
std::unique_ptr<CQN_VeskObjectRhinestone> Layout(const RhinestoneSettings& settings = {})
{
    auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
    *layout->GetRhinestoneSettings() = settings;
    // The placement hook is shared by all tests, so it is cleared before GenerateStones. The
    // layout then starts without stones, and the exact counts checked later come only from the
    // placement calls a test makes itself.
    RhinestonePlacement() = {};
    layout->GenerateStones();
    return layout;
}

// Measured between centres, so two stones of equal size touch when the gap equals their diameter.
double Gap(const RhinestoneStone& a, const RhinestoneStone& b)
{
    return std::hypot(a.CentreX() - b.CentreX(), a.CentreY() - b.CentreY());
}

} // namespace

TEST(StonePlacement, AnOpenInchLineTakesFiveStonesAtTheNominalPitch)
{
    auto layout = Layout();
    auto line = Line(96);
    StonePlacementParams params;
    ASSERT_TRUE(PlaceStonesOnShape(*layout, *line, params));
    const RhinestoneStoneList& stones = layout->OutlineStones();
    // Stones fall at 0, 19.65, 39.31, 58.96 and 78.61. A sixth would need 98.27, which is past the
    // end at 96.
    ASSERT_EQ(stones.size(), 5u);
    ASSERT_EQ(params.stonesPerPath, std::vector<std::int32_t>{5});
    EXPECT_NEAR(kPitch, 19.654, 0.001);
    for (std::size_t i = 0; i < stones.size(); ++i)
        EXPECT_NEAR(stones[i].CentreX(), i * kPitch, 1e-9) << i;
    EXPECT_TRUE(layout->WorkStones().empty());
}

TEST(StonePlacement, AClosedPathOfWholePitchesIsEvenWithoutAdjusting)
{
    auto layout = Layout();
    auto ring = Polygon(200, 12 * kPitch / 200); // 12 pitches round
    StonePlacementParams params;
    PlaceStonesOnShape(*layout, *ring, params);
    const RhinestoneStoneList& stones = layout->OutlineStones();
    ASSERT_EQ(stones.size(), 12u);
    RhinestoneStoneList best;
    // PlaceStonesNominal is called directly below, so the facts about the source path are filled
    // in by hand here.
    params.sourceClosed = true;
    params.pieceCount = 1;
    const StonePolyline line = PolylineOf(*ring->GetPathList().GetPath(0));
    // A second layout is needed because the first already holds twelve stones in these very
    // places, and stones already laid can cause new ones to be refused.
    auto fresh = Layout();
    EXPECT_NEAR(PlaceStonesNominal(line, *fresh, params, best), 0, 0.5) << "nothing left over";
    EXPECT_EQ(best.size(), 12u);
}

TEST(StonePlacement, TheSearchClosesAPathWithinTheTolerance)
{
    // 12.5 pitches round: the nominal pass leaves half a pitch. Smaller
    // pitches close it with 13 stones, larger ones with 11; either way the
    // last stone ends one nominal pitch before the first.
    for (const auto& [kind, smaller] : std::initializer_list<std::pair<int, bool>>{{1, true}, {2, false}}) {
        RhinestoneSettings settings;
        settings.outlineAutoAdjust = true;
        auto layout = Layout(settings);
        auto ring = Polygon(250, 12.5 * kPitch / 250);
        StonePlacementParams params;
        params.autoAdjust = true;
        params.adjustKind = kind;
        params.tolerance = 50;
        PlaceStonesOnShape(*layout, *ring, params);
        const RhinestoneStoneList& stones = layout->OutlineStones();
        ASSERT_GE(stones.size(), 2u);
        const double pitch = Gap(stones[0], stones[1]);
        EXPECT_EQ(pitch < kPitch, smaller) << "kind " << kind << " pitch " << pitch;
        EXPECT_EQ(stones.size(), smaller ? 13u : 11u) << "kind " << kind;
        // Gap measures straight across while the stones are spaced along the ring, so the distance
        // comes out slightly under the pitch; the margin of 1.5 covers that.
        EXPECT_NEAR(Gap(stones.back(), stones.front()), kPitch, 1.5) << "kind " << kind;
    }
}

TEST(StonePlacement, CornersSplitPathsOnlyWhenTheyTurn)
{
    // The points (100, 0) and (200, 100) lie in the middle of straight sides and must not cause a
    // split. Only the right angles count, which gives pieces starting at (0, 0), (200, 0), (200,
    // 200) and (0, 200). The first point is repeated at the end because the path is closed.
    auto square =
        std::vector<CQN_Point>{{0, 0}, {100, 0}, {200, 0}, {200, 100}, {200, 200}, {0, 200}, {0, 0}};
    const auto pieces = SplitPathAtCorners(square, true);
    ASSERT_EQ(pieces.size(), 4u) << "one piece per side";
    EXPECT_EQ(pieces[0].front().x, 0);
    EXPECT_EQ(pieces[1].front().x, 200) << "a piece starts at the corner";
    // There is a right angle at (100, 0), yet a path this short is expected back in one piece.
    const auto three = std::vector<CQN_Point>{{0, 0}, {100, 0}, {100, 100}};
    EXPECT_EQ(SplitPathAtCorners(three, false).size(), 1u) << "three points stay whole";
}

TEST(StonePlacement, OutlineRowsInsideShrinkTheFillArea)
{
    RhinestoneSettings settings;
    settings.outlineRows = 3;
    // The negative gap puts the extra rows inside the shape; its size still counts as the distance
    // between stones, as `step` below shows.
    settings.outlineRowGapMm = -2;
    CQN_VeskObjectShape square;
    square.GetPathList().AddRect(0, 0, 480, 480);
    square.UpdateVisualBounds();
    // Must come before AttachToSource, which is expected to lay the stones itself here, unlike the
    // tests that call the placement functions by hand.
    RegisterRhinestonePlacement();
    CQN_VeskObjectRhinestone layout;
    ASSERT_TRUE(layout.AttachToSource(square, settings));
    const RhinestoneStoneList& stones = layout.OutlineStones();
    int outside = 0, inner = 0;
    const double step = (2 + 3.2) / 25.4 * 96;
    for (const RhinestoneStone& s : stones) {
        // Distance to the nearest side of the square, negative for a stone outside it.
        const double edge = std::min({s.CentreX(), s.CentreY(), 480 - s.CentreX(), 480 - s.CentreY()});
        EXPECT_GE(edge, -0.5) << "no row outside the shape";
        outside += edge < 1;
        // With a step of 19.65 units, the third row is looked for about 39.3 units from the edge.
        inner += std::fabs(edge - 2 * step) < 1;
    }
    EXPECT_GT(outside, 0);
    EXPECT_GT(inner, 0) << "the third row lies two row steps inside";
    EXPECT_EQ(layout.GetOutlineStoneCount(), static_cast<int>(stones.size()));
    RhinestonePlacement() = {};
}

// The fill starts past the innermost of the inner rows also when the row gap
// is wider than the outline spacing: no fill stone overlaps an outline stone.
TEST(StonePlacement, InnerRowsWiderThanTheSpacingKeepTheFillClearOfThem)
{
    RegisterRhinestonePlacement();
    // Reckoned as in the test above, the third row lies 2 * (2 + 3.2) = 10.4 mm inside for the
    // first gap and 2 * (5 + 3.2) = 16.4 mm for the second, so a fill that started at a fixed
    // depth could meet it.
    for (double rowGap : {-2.0, -5.0}) {
        RhinestoneSettings settings;
        settings.outlineRows = 3;
        settings.outlineRowGapMm = rowGap;
        settings.fill = true;
        settings.fillPattern = 3;
        CQN_VeskObjectShape square;
        square.GetPathList().AddRect(0, 0, 480, 480);
        square.UpdateVisualBounds();
        CQN_VeskObjectRhinestone layout;
        ASSERT_TRUE(layout.AttachToSource(square, settings));
        // Without this check an empty fill would let the loops below pass without comparing
        // anything.
        ASSERT_FALSE(layout.FillStones().empty()) << rowGap;
        // An outline stone and a fill stone of 3.2 mm touch at 3.2 mm.
        const double touching = 3.2 / 25.4 * 96;
        for (const RhinestoneStone& f : layout.FillStones())
            for (const RhinestoneStone& o : layout.OutlineStones())
                ASSERT_GE(Gap(f, o), touching) << "row gap " << rowGap << " mm";
    }
    // These hooks outlive the test, so they are emptied by hand; otherwise later tests would run
    // with them still in place.
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = {};
    BreakApartStoneSplitter() = {};
}

TEST(StonePlacement, ScatterRingsShorterThanTwoPitchesGetNoStones)
{
    RhinestoneSettings settings;
    settings.fillPattern = 7;
    auto layout = Layout(settings);
    // Two pitches are about 39.3 units, so this ring of 24 is too short for any stone.
    auto tiny = Polygon(8, 3); // 24 units round
    StonePlacementParams params;
    // Sends the stones to the fill list, the one GetFillStoneCount counts.
    params.listFlags = StoneFill;
    params.ringIndex = 2;
    PlaceRingStones(*layout, *tiny, params, kPitch);
    EXPECT_EQ(layout->GetFillStoneCount(), 0);
    auto big = Polygon(100, 10 * kPitch / 100);
    // The same layout is used again. The tiny ring left nothing in it, so the count below belongs
    // to this ring of ten pitches alone.
    PlaceRingStones(*layout, *big, params, kPitch);
    EXPECT_GE(layout->GetFillStoneCount(), 9);
    EXPECT_LE(layout->GetFillStoneCount(), 10);
}

TEST(StonePlacement, BreakingALayoutApartGivesOneSingleStonePerStone)
{
    RegisterRhinestonePlacement();
    PageFixture page;
    CQN_VeskObject* shape = page.Add(RectShape(0, 0, 480, 480));
    // Stones have paths only with a stone shape to draw them.
    CQN_VeskStone stone(RectShape(0, 0, 10, 10));
    RhinestoneSettings settings;
    settings.stone = &stone;
    settings.fill = true;
    settings.fillPattern = 7; // scatter rings round the shape
    ASSERT_TRUE(shape->SetRhinestoneSettings(&settings, true));
    const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(*shape);
    ASSERT_NE(layout, nullptr);
    // Noted before the break-up, as the reference for the number of pieces.
    const int outline = layout->GetOutlineStoneCount(), fill = layout->GetFillStoneCount();
    ASSERT_GT(outline, 0);
    CQN_VeskObjectUtilsBreakApart op;
    op.AddObject(shape);
    auto pieces = op.BreakApart(BreakStonesInGroups);
    ASSERT_TRUE(pieces);
    // One group for each list that holds stones, with the outline stones first. The check above
    // that there are outline stones is what makes child 0 their group.
    ASSERT_EQ(pieces->GetChildCount(), fill > 0 ? 2u : 1u);
    CQN_VeskObject* stones = pieces->GetChild(0);
    EXPECT_EQ(stones->GetKind(), ObjectKind::Group);
    ASSERT_EQ(static_cast<int>(stones->GetChildCount()), outline);
    auto* single = dynamic_cast<CQN_VeskObjectRhinestone*>(stones->GetChild(0));
    ASSERT_NE(single, nullptr);
    // Each outline stone is expected as a layout of its own in single mode; the first child stands
    // for the rest.
    EXPECT_TRUE(single->IsSingle());
    EXPECT_EQ(single->GetStoneCount(), 1);
    RhinestonePlacement() = {};
    BreakApartStoneSplitter() = {};
    DerivedBuilders().rhinestones = {};
}

TEST(StonePlacement, EveryFillPatternLaysStonesInsideTheOutlineRow)
{
    RegisterRhinestonePlacement();
    // Pattern 7, the scatter rings, is left to other tests. Shape and layout are built anew in
    // each round, so no stones carry over from one pattern to the next.
    for (int pattern = 0; pattern <= 6; ++pattern) {
        RhinestoneSettings settings;
        settings.fill = true;
        settings.fillPattern = pattern;
        settings.fillAngle = pattern == 5 ? 20 : 0; // rays step by the angle
        settings.fadeLength = 2.0;
        settings.origin = 0;
        CQN_VeskObjectShape square;
        square.GetPathList().AddRect(0, 0, 192, 192);
        square.UpdateVisualBounds();
        CQN_VeskObjectRhinestone layout;
        ASSERT_TRUE(layout.AttachToSource(square, settings)) << pattern;
        const RhinestoneStoneList& fill = layout.FillStones();
        EXPECT_GT(fill.size(), 3u) << "pattern " << pattern;
        // This comes to 5.2 mm or 19.65 units. With the margin of 1, fill centres may lie between
        // about 18.65 and 173.35 in both directions of the 192-unit square.
        const double inset = (3.2 / 2 + 2 + 3.2 / 2) / 25.4 * 96; // outline stone, its gap, a fill stone
        for (const RhinestoneStone& s : fill) {
            EXPECT_GE(std::min(s.CentreX(), s.CentreY()), inset - 1) << "pattern " << pattern;
            EXPECT_LE(std::max(s.CentreX(), s.CentreY()), 192 - inset + 1) << "pattern " << pattern;
        }
        // Compares each pair once. The limit comes from the layout's own fill diameter and
        // clearance, less 1.5 units of leeway.
        for (std::size_t i = 0; i < fill.size(); ++i)
            for (std::size_t j = i + 1; j < fill.size(); ++j)
                ASSERT_GT(Gap(fill[i], fill[j]), layout.fillDiameter + layout.fillClearance - 1.5)
                    << "pattern " << pattern << " stones " << i << ", " << j;
    }
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = {};
    BreakApartStoneSplitter() = {};
}

TEST(StonePlacement, StaggeredGridRowsFormATriangularLattice)
{
    RegisterRhinestonePlacement();
    RhinestoneSettings settings;
    settings.outline = false;
    settings.fill = true;
    // Adjusting is switched off so that the stones keep the nominal pitch, on which the expected
    // shift of kPitch / 2 rests.
    settings.fillAutoAdjust = false;
    settings.stagger = true;
    CQN_VeskObjectShape square;
    square.GetPathList().AddRect(0, 0, 288, 288);
    square.UpdateVisualBounds();
    CQN_VeskObjectRhinestone layout;
    ASSERT_TRUE(layout.AttachToSource(square, settings));
    // Rows one pitch apart; neighbouring rows are shifted by half a pitch.
    std::map<long, std::vector<double>> rows;
    for (const RhinestoneStone& s : layout.FillStones())
        rows[std::lround(s.CentreY())].push_back(s.CentreX());
    ASSERT_GE(rows.size(), 4u);
    // The leftmost stone stands for its row. From one row to the next it should move by about 9.83
    // units; the sign is ignored because the shift goes back and forth.
    std::vector<double> firsts;
    for (auto& [y, xs] : rows)
        firsts.push_back(*std::min_element(xs.begin(), xs.end()));
    for (std::size_t i = 1; i < firsts.size(); ++i)
        EXPECT_NEAR(std::fabs(firsts[i] - firsts[i - 1]), kPitch / 2, 1.0) << "row " << i;
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = {};
    BreakApartStoneSplitter() = {};
}

TEST(StonePlacement, AStraightRowSearchesAsAWalkedOneWould)
{
    // The same 17.3-pitch row once as a plain segment and once with a point
    // in its middle: the search over the segment takes its short way, the
    // other walks; both must lay the very same stones.
    RhinestoneSettings settings;
    settings.outlineAutoAdjust = true;
    // None of the lengths is a whole number of pitches, so each leaves a remainder for the search
    // to deal with. The first is about 340 units.
    for (const double length : {17.3 * kPitch, 5.5 * kPitch, 40.05 * kPitch}) {
        auto plain = Layout(settings);
        auto bent = Layout(settings);
        auto segment = Line(length);
        auto twoSegments = Line(length);
        // The end node is pulled back to a third of the length and a new segment runs from there
        // to the old end. The row keeps its course and total length but now has two segments.
        twoSegments->GetPathList().GetPath(0)->GetNode(1)->SetBoth(length / 3, 0);
        twoSegments->GetPathList().GetPath(0)->LineTo(length, 0);
        StonePlacementParams params;
        params.autoAdjust = true;
        PlaceStonesOnShape(*plain, *segment, params);
        PlaceStonesOnShape(*bent, *twoSegments, params);
        // Equal sizes must be certain before both lists are indexed together.
        ASSERT_EQ(plain->OutlineStones().size(), bent->OutlineStones().size()) << length;
        for (std::size_t i = 0; i < plain->OutlineStones().size(); ++i)
            EXPECT_NEAR(plain->OutlineStones()[i].CentreX(), bent->OutlineStones()[i].CentreX(), 1e-6)
                << length;
    }
}

TEST(StonePlacement, ScatterByCountLaysTwoStonesFewerOnEachRing)
{
    RegisterRhinestonePlacement();
    // A 1-inch circle about the area's centre, and a square whose rings are
    // split at their corners and refitted piece by piece.
    for (const int seed : {1, 2}) {
        RhinestoneSettings settings;
        settings.outline = false;
        settings.fill = true;
        settings.fillPattern = 7;
        settings.scatterMode = 1;
        settings.seedKind = seed;
        // Only the square seed has corners to split at, so this is off for the circle.
        settings.fillCorners = seed == 2;
        settings.scatterSize = 1.0;
        CQN_VeskObjectShape area;
        area.GetPathList().AddRect(0, 0, 192, 192);
        area.UpdateVisualBounds();
        CQN_VeskObjectRhinestone layout;
        ASSERT_TRUE(layout.AttachToSource(area, settings));
        // Rings by their distance from the centre, counted.
        std::map<long, int> rings;
        for (const RhinestoneStone& s : layout.FillStones())
            ++rings[std::lround((seed == 1
                                     ? std::hypot(s.CentreX() - 96, s.CentreY() - 96)
                                     : std::max(std::fabs(s.CentreX() - 96), std::fabs(s.CentreY() - 96))) /
                                4)];
        ASSERT_GE(rings.size(), 3u);
        // The map runs from the innermost ring outwards, so counts[0] is the innermost. If it held
        // 12 stones, the next two would have to hold 10 and 8.
        std::vector<int> counts;
        for (const auto& [distance, count] : rings)
            counts.push_back(count);
        for (std::size_t i = 1; i < counts.size(); ++i)
            EXPECT_EQ(counts[i], counts[0] - 2 * static_cast<int>(i)) << "seed " << seed << " ring " << i;
    }
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = {};
    BreakApartStoneSplitter() = {};
}

TEST(StonePlacement, ARefusedStoneMovesOnAlongThePathPastACorner)
{
    // An L whose first leg ends within reach of a stone already laid: the
    // refused candidates run past the corner and go on up the second leg,
    // never to a point off the path.
    const StonePolyline corner{{0, 0}, {30, 0}, {30, 100}};
    // Accepts a point on either leg to within 1e-9. A candidate carried straight on past the
    // corner, such as (40, 0), fails both halves of the test.
    auto onPath = [](const RhinestoneStone& s) {
        const double x = s.CentreX(), y = s.CentreY();
        return (std::fabs(y) < 1e-9 && x >= -1e-9 && x <= 30 + 1e-9) ||
               (std::fabs(x - 30) < 1e-9 && y >= -1e-9 && y <= 100 + 1e-9);
    };
    struct Case
    {
        const char* name;
        unsigned list;
        CQN_Point blocker;
    };
    // At the nominal pitch the second stone would fall on (19.65, 0), only 9.6 units from the
    // blocker at (25, 8) and 11.3 from the one at (25, 10). The corner itself is 9.4 and 11.2
    // away. All of these are less than the stone diameter of 12.09, so the next place that is free
    // lies on the second leg.
    for (const Case& c :
         {Case{"outline walk", StoneOutline, {25, 8}}, Case{"exact count", StoneFill, {25, 10}}}) {
        auto layout = Layout();
        // The blocker goes into the same list the new stones are meant for.
        ASSERT_TRUE(layout->AddStone(c.list, c.blocker.x, c.blocker.y));
        RhinestoneStoneList stones;
        StonePlacementParams params;
        params.listFlags = static_cast<std::int32_t>(c.list);
        if (c.list == StoneOutline) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            shape->GetPathList().MoveTo(0, 0);
            shape->GetPathList().LineTo(30, 0);
            shape->GetPathList().LineTo(30, 100);
            shape->GetPathList().EndPath();
            PlaceStonesOnShape(*layout, *shape, params);
            // This walk adds to the layout's own list, where the blocker is the first entry and
            // has to be skipped. PlaceExactCount in the other branch fills a separate list that
            // never holds it.
            stones.assign(layout->OutlineStones().begin() + 1, layout->OutlineStones().end());
        } else {
            // Stone size and spacing are given in millimetres, the same 3.2 and 2 that make up
            // kPitch.
            params.stoneSize = 3.2;
            params.spacing = 2.0;
            (void)PlaceExactCount(*layout, corner, params, 4, stones);
        }
        // Both stones are read by index below, so fewer than two must end the test here.
        ASSERT_GE(stones.size(), 2u) << c.name;
        EXPECT_NEAR(stones[0].CentreX(), 0, 1e-9) << c.name;
        EXPECT_NEAR(stones[1].CentreX(), 30, 1e-9)
            << c.name << ": the stone after the first is on the second leg";
        for (const RhinestoneStone& s : stones)
            EXPECT_TRUE(onPath(s)) << c.name << ": stone at " << s.CentreX() << ", " << s.CentreY();
    }
}
