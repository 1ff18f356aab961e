// Line fills: hatch lines, contours, rays and fades clipped to the object,
// the fade gaps, settings that would never end, and the fill as the derived
// shape that an object draws and cuts.

#include "pathops/PathOpsFixtures.h"

#include "pathops/fill/LineFillBuilder.h"
#include "pathops/ops/LatticeBuilder.h"

#include "model/group/ObjectGroup.h"
#include "model/object/DerivedSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

CQN_VeskLineFillSettings Linear(double spacing, int crossHatch = 0)
{
    CQN_VeskLineFillSettings s;
    s.style = LineFillStyle::Linear;
    s.spacing = spacing;
    s.angle = 0;
    s.crossHatch = crossHatch;
    s.alternate = true;
    s.keepOriginal = false;
    return s;
}

// The two ends of one open path. The order matters: a is the first node and b the last, so b minus
// a gives the drawing direction.
struct Segment
{
    CQN_Point a, b;
    [[nodiscard]] double Length() const { return std::hypot(b.x - a.x, b.y - a.y); }
};

// Reduces each open path to its end nodes, in path list order. Closed paths are left out, so a
// kept outline or a contour ring never counts as a hatch line, and a bent path would be measured
// by its chord. A path with fewer than two nodes has no pair of ends and is skipped.
std::vector<Segment> Segments(const CQN_VeskObject& shape)
{
    std::vector<Segment> out;
    for (const auto& p : shape.GetPathList().Paths())
        if (!p->closed && p->GetNodeCount() >= 2) {
            const CQN_VeskPathNode& f = *p->GetNode(0);
            const CQN_VeskPathNode& l = *p->GetNode(p->GetNodeCount() - 1);
            out.push_back({{f.x, f.y}, {l.x, l.y}});
        }
    return out;
}

TEST(LineFill, AQuarterInchLinearFillOfASquareHasFourAlternatingLinesAndCrossHatchAddsFourMore)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    const CQN_VeskLineFillSettings s = Linear(0.25);
    CQN_VeskLineFillBuilder builder(s);
    auto fill = builder.BuildFillShape(*square);
    ASSERT_TRUE(fill);
    const auto lines = Segments(*fill);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].Length(), 96, 0.01);
        EXPECT_NEAR(lines[i].a.y, lines[i].b.y, 0.01) << "horizontal";
        if (i > 0) {
            // The difference is signed, so this also fixes the order: lines must come out with
            // rising y, one pitch of 0.25 * 96 = 24 units apart.
            EXPECT_NEAR(lines[i].a.y - lines[i - 1].a.y, 24, 0.01);
        }
        // Odd lines of the pattern run left to right, even ones back; the
        // third is the first inside.
        EXPECT_EQ(lines[i].b.x > lines[i].a.x, i % 2 == 0) << i;
    }

    const CQN_VeskLineFillSettings hatched = Linear(0.25, 1);
    auto crossed = CQN_VeskLineFillBuilder(hatched).BuildFillShape(*ColoredRect(0, 0, 96, 96, kRed, 1));
    ASSERT_TRUE(crossed);
    const auto both = Segments(*crossed);
    ASSERT_EQ(both.size(), 8u);
    int vertical = 0;
    for (const Segment& l : both) {
        EXPECT_NEAR(l.Length(), 96, 0.01);
        // The comparison adds 0 or 1. Four vertical lines out of eight leave four for the first
        // direction.
        vertical += std::abs(l.a.x - l.b.x) < 0.01;
    }
    EXPECT_EQ(vertical, 4);
}

TEST(LineFill, CrossHatchTwoLaysThreeSetsSixtyDegreesApart)
{
    auto square = RectShape(0, 0, 192, 192);
    const CQN_VeskLineFillSettings s = Linear(0.25, 2);
    auto fill = CQN_VeskLineFillBuilder(s).BuildFillShape(*square);
    ASSERT_TRUE(fill);
    std::vector<int> seen(3, 0);
    for (const Segment& l : Segments(*fill)) {
        double deg = std::atan2(l.b.y - l.a.y, l.b.x - l.a.x) * 180 / std::numbers::pi;
        // Folds the two drawing directions of a line into one angle from 0 up to 180, since
        // alternate lines run backwards: -120 becomes 240 and then 60.
        deg = std::fmod(deg + 360, 180);
        // The remainder puts an angle just under 180 into the first set: 179.99 / 60 rounds to 3,
        // and 3 % 3 is 0.
        const int set = int(std::lround(deg / 60)) % 3;
        // The shift by 1 keeps rounding noise from wrapping: 59.999 becomes 60.999 and leaves
        // 0.999, close to 1, where an unshifted remainder would be 59.999 and fail.
        EXPECT_NEAR(std::fmod(deg + 1, 60), 1, 0.01) << deg;
        ++seen[std::size_t(set)];
    }
    for (int n : seen)
        EXPECT_GT(n, 0);
}

TEST(LineFill, EveryStyleBuildsInsideTheObject)
{
    // Only the contour style yields closed rings; the other four yield open lines. For rays, the
    // angle is the step between neighbours, not the slope of a hatch.
    struct Case
    {
        LineFillStyle style;
        double angle;
        bool closedRings;
    };
    for (const auto& [style, angle, closedRings] :
         std::initializer_list<Case>{{LineFillStyle::Contour, 0, true},
                                     {LineFillStyle::FadeLinear, 30, false},
                                     {LineFillStyle::FadeRadial, 0, false},
                                     {LineFillStyle::Linear, 45, false},
                                     {LineFillStyle::Ray, 15, false}}) {
        auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
        // Linear also turns keepOriginal off. With the outline kept, a closed path would sit among
        // the open lines and the last check of this loop would fail.
        CQN_VeskLineFillSettings s = Linear(0.1);
        s.style = style;
        s.angle = angle;
        s.fadeLength = 1;
        s.origin = LineFillOrigin::Centre;
        auto fill = CQN_VeskLineFillBuilder(s).BuildFillShape(*square);
        ASSERT_TRUE(fill) << int(style);
        EXPECT_GT(fill->GetPathList().GetCount(), 2u) << int(style);
        const CQN_VeskBounds b = fill->GetBounds();
        EXPECT_GE(b.x0, -0.01);
        EXPECT_GE(b.y0, -0.01);
        EXPECT_LE(b.x1, 96.01);
        EXPECT_LE(b.y1, 96.01);
        for (const auto& p : fill->GetPathList().Paths())
            EXPECT_EQ(p->closed, closedRings) << int(style);
    }
}

// An outline drawn back to its first corner without the closed flag is
// filled as the closed square it draws. A quarter inch over 1 inch: four
// hatch lines across the square, 96 units long and 24 apart; one contour
// ring inset by 24 units, a square of 48 (the next inset leaves nothing).
TEST(LineFill, AnOutlineEndingOnItsStartIsFilledAsAClosedOne)
{
    auto square = EndMeetingSquare(0, 0, 96);
    // Guards the fixture: if the square carried the closed flag, the test would pass by the
    // ordinary route and prove nothing about outlines that merely end on their start.
    ASSERT_FALSE(square->GetPathList().GetPath(0)->closed);
    auto hatched = CQN_VeskLineFillBuilder(Linear(0.25)).BuildFillShape(*square);
    ASSERT_TRUE(hatched);
    const auto lines = Segments(*hatched);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].Length(), 96, 0.01) << i;
        EXPECT_GT(lines[i].a.y, 0) << i;
        EXPECT_LT(lines[i].a.y, 96) << i;
        if (i > 0) {
            EXPECT_NEAR(lines[i].a.y - lines[i - 1].a.y, 24, 0.01) << i;
        }
    }

    CQN_VeskLineFillSettings s = Linear(0.25);
    s.style = LineFillStyle::Contour;
    auto contour = CQN_VeskLineFillBuilder(s).BuildFillShape(*EndMeetingSquare(0, 0, 96));
    ASSERT_TRUE(contour);
    ASSERT_EQ(contour->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(contour->GetPathList().GetPath(0)->closed);
    // The ring runs from 24 to 96 - 24 = 72 on each axis, so its side is 48 and its area 2304. The
    // bounds below tell a centred ring from a shifted one of the same size.
    EXPECT_NEAR(EnclosedArea(*contour), 48 * 48, 1.0);
    const CQN_VeskBounds b = contour->GetPathList().GetBounds();
    EXPECT_NEAR(b.x0, 24, 0.01);
    EXPECT_NEAR(b.x1, 72, 0.01);
}

TEST(LineFill, SettingsThatWouldNeverEndBuildNothing)
{
    // Each row spoils one value that its style steps by, while the other steps stay usable, so a
    // null result can be put down to that value.
    struct Case
    {
        const char* what;
        LineFillStyle style;
        double spacing, startGap, angle;
    };
    for (const auto& [what, style, spacing, startGap, angle] :
         std::initializer_list<Case>{{"linear spacing 0", LineFillStyle::Linear, 0, 0.05, 0},
                                     {"contour spacing 0", LineFillStyle::Contour, 0, 0.05, 0},
                                     {"negative spacing", LineFillStyle::Linear, -0.1, 0.05, 0},
                                     {"fade linear start gap 0", LineFillStyle::FadeLinear, 0.1, 0, 0},
                                     {"fade radial start gap 0", LineFillStyle::FadeRadial, 0.1, 0, 0},
                                     {"ray step 0", LineFillStyle::Ray, 0.1, 0.05, 0},
                                     {"negative ray step", LineFillStyle::Ray, 0.1, 0.05, -15},
                                     {"a billion rays", LineFillStyle::Ray, 0.1, 0.05, 1e-7},
                                     {"a billion lines", LineFillStyle::Linear, 1e-9, 0.05, 0}}) {
        auto square = RectShape(0, 0, 96, 96);
        CQN_VeskLineFillSettings s = Linear(spacing);
        s.style = style;
        s.startGap = startGap;
        // For rays this is the step in degrees: 1e-7 would mean 360 / 1e-7, or 3.6 billion rays.
        // The spacing of 1e-9 inch likewise means about a billion lines over this one-inch square.
        s.angle = angle;
        s.fadeLength = 1;
        EXPECT_EQ(CQN_VeskLineFillBuilder(s).BuildFillShape(*square), nullptr) << what;
        // A successful build switches the object's fill off, so a refused one must return before
        // it touches the object, or the object would be left with neither fill.
        EXPECT_EQ(square->fill_type, FillType::Color) << what << ": the object keeps its fill";
    }
    // The spacing is valid here, so the negative cross hatch alone has to stop the build.
    CQN_VeskLineFillSettings negative = Linear(0.25, -1);
    EXPECT_EQ(CQN_VeskLineFillBuilder(negative).BuildFillShape(*RectShape(0, 0, 96, 96)), nullptr);
}

TEST(LineFill, FadeGapsStartAtTheStartGapAndGrow)
{
    CQN_VeskLineFillSettings s;
    s.startGap = 0.05;
    s.fadeAmount = 30;
    CQN_VeskLineFillBuilder builder(s);
    ASSERT_TRUE(builder.BuildFadeGaps(96));
    // This may refer to the builder's own list, so it is read only before the next BuildFadeGaps
    // call; the later checks ask for the gaps again.
    const auto& gaps = builder.FadeGaps();
    ASSERT_GT(gaps.size(), 3u);
    EXPECT_EQ(gaps[0], 0);
    // The start gap is a fraction of the fade length: 0.05 * 96 = 4.8 units. Entry 0 is the line
    // at the start and adds no distance.
    EXPECT_NEAR(gaps[1], 4.8, 1e-9);
    double sum = 0;
    for (std::size_t i = 1; i < gaps.size(); ++i) {
        sum += gaps[i];
        if (i > 1) {
            EXPECT_GT(gaps[i], gaps[i - 1]);
        }
    }
    EXPECT_GE(sum, 96);
    // Together with the check above, this pins where the list stops: the last gap is the one that
    // reaches or passes 96, and without it the sum falls short.
    EXPECT_LT(sum - gaps.back(), 96);

    ASSERT_TRUE(builder.BuildFadeGaps(0));
    EXPECT_EQ(builder.FadeGaps(), std::vector<double>{0}) << "fade length 0: the single line at the start";

    // The builder was made before this change and is expected to see it, so it has to read the
    // caller's settings rather than a copy. Settings must therefore outlive the builder that uses
    // them.
    s.startGap = 0.5; // 48 units, more than a quarter of 96: no whole step fits
    ASSERT_TRUE(builder.BuildFadeGaps(96));
    // Just the start line and one gap. The sum is 48 here, so the rule that the gaps cover the
    // whole length does not hold for a start gap this large.
    ASSERT_EQ(builder.FadeGaps().size(), 2u);
    EXPECT_NEAR(builder.FadeGaps()[1], 48, 1e-9);
}

TEST(LineFill, FittingKeepsAPitchThatDividesTheHeightAndStretchesOneThatNearlyDoes)
{
    CQN_VeskLineFillSettings s = Linear(0.25);
    s.fitSpacing = true;
    s.centred = false;
    s.alternate = false;
    // The lambda returns a value, so it uses EXPECT throughout: the ASSERT macros of GoogleTest
    // work only in functions returning void. It captures s by reference and builds a fresh
    // rectangle for each height.
    auto gapsOf = [&](double height) {
        auto rect = RectShape(0, 0, 200, height);
        auto fill = CQN_VeskLineFillBuilder(s).BuildFillShape(*rect);
        std::vector<double> ys;
        if (fill)
            for (const Segment& l : Segments(*fill))
                ys.push_back(l.a.y);
        // Lines on the top and bottom edges move 1 unit inside.
        EXPECT_GE(ys.size(), 4u);
        EXPECT_NEAR(ys.front(), 1, 1e-6);
        EXPECT_NEAR(ys.back(), height - 1, 1e-6);
        std::vector<double> gaps;
        // Leaves out the first and last gap, which the shifted edge lines shorten by 1. For height
        // 96 the lines lie at 1, 24, 48, 72 and 95, and only 24 to 48 and 48 to 72 are measured.
        for (std::size_t i = 2; i + 1 < ys.size(); ++i)
            gaps.push_back(ys[i] - ys[i - 1]);
        return gaps;
    };
    for (double g : gapsOf(96))
        EXPECT_NEAR(g, 24, 1e-6);
    // 100 / 24 leaves 4 over four lines: the pitch grows by 1 (shrinking
    // would cost 20 / 5 = 4).
    for (double g : gapsOf(100))
        EXPECT_NEAR(g, 25, 1e-6);
}

TEST(LineFill, KeepOriginalAddsTheOutlineAndAnUnstrokedObjectIsStrokedInItsFillColour)
{
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    square->stroke_type = StrokeType::None;
    CQN_VeskLineFillSettings s = Linear(0.25);
    s.keepOriginal = true;
    auto fill = CQN_VeskLineFillBuilder(s).BuildFillShape(*square);
    ASSERT_TRUE(fill);
    int closed = 0;
    for (const auto& p : fill->GetPathList().Paths())
        closed += p->closed;
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Segments(*fill).size(), 4u);

    // The build changes the source object too: with no stroke to draw the lines in, it takes its
    // fill colour as stroke, and its own fill is then turned off.
    EXPECT_EQ(square->stroke_type, StrokeType::Color);
    // The colour reference holds red in the lowest byte, so pure red reads 0x0000FF.
    EXPECT_EQ(square->stroke_color.ToColorRef(), 0x0000FFu);
    EXPECT_EQ(square->fill_type, FillType::None);
    EXPECT_EQ(fill->fill_type, FillType::None);
    EXPECT_EQ(fill->stroke_color.ToColorRef(), 0x0000FFu);
    EXPECT_EQ(fill->side.Get().selection_proxy, square.get());
}

TEST(LineFill, AReferenceObjectPlacesTheRaysUnlessAppliedIndividually)
{
    auto square = RectShape(0, 0, 96, 96);
    auto wide = RectShape(-96, -96, 192, 192);
    CQN_VeskLineFillSettings s = Linear(0.1);
    s.style = LineFillStyle::Ray;
    s.angle = 90;
    s.origin = LineFillOrigin::TopLeft;
    s.originX = 0.5;
    s.originY = 0.5;
    // From the reference's corner plus half an inch, (-48, -48), rays at 90
    // degree steps pass beside the square.
    CQN_VeskLineFillBuilder shared(s);
    // When every ray misses the object the result is null, not an empty shape. The reference
    // bounds can still be read from the builder afterwards.
    EXPECT_EQ(shared.BuildFillShape(*square, wide.get()), nullptr);
    EXPECT_EQ(shared.ReferenceBounds().x0, -96);

    // From its own corner plus half an inch, (48, 48), four rays reach the sides.
    s.applyIndividually = true;
    CQN_VeskLineFillBuilder individual(s);
    // The reference is passed as before, yet applyIndividually makes the builder use the square's
    // own bounds, whose left edge is 0 rather than -96.
    auto rays = individual.BuildFillShape(*square, wide.get());
    ASSERT_TRUE(rays);
    EXPECT_EQ(individual.ReferenceBounds().x0, 0);
    const auto lines = Segments(*rays);
    ASSERT_EQ(lines.size(), 4u);
    for (const Segment& l : lines)
        EXPECT_NEAR(l.Length(), 48, 0.01);
}

TEST(LineFill, TheDerivedShapeIsBuiltThroughTheModelAndCutOnce)
{
    // Registration comes first because the model, not the test, calls the builder when the
    // settings are set.
    RegisterLineFillBuilder();
    auto square = ColoredRect(0, 0, 96, 96, kRed, 1);
    CQN_VeskLineFillSettings s = Linear(0.25);
    s.keepOriginal = true;
    ASSERT_TRUE(square->SetLineFillSettings(&s, true));
    ASSERT_TRUE(square->side.Get().linefill_shape);
    CQN_VeskPathListReference cut;
    square->CollectCutPaths(cut);
    // One outline plus four lines makes 5. If the object's own outline were collected besides the
    // copy in the derived shape, it would be cut twice and the count would be 6.
    EXPECT_EQ(cut.GetCount(), 5u) << "four lines and the outline, once";

    s.keepOriginal = false;
    square->SetLineFillSettings(&s, true);
    // The same list is passed again without clearing, so collecting has to replace its contents;
    // appending would give 9.
    square->CollectCutPaths(cut);
    EXPECT_EQ(cut.GetCount(), 4u);

    // Null settings remove both the record and the shape derived from it.
    square->SetLineFillSettings(nullptr, false);
    EXPECT_FALSE(square->side.Get().linefill_shape);
    EXPECT_EQ(square->GetLineFillSettings(), nullptr);
}

// A group has no outline of its own: its members take the line fill, each
// over its own 2-inch square, and one member's lattice gives way to it. At
// 0.25 inch the pattern, centred on the square over its diagonal, puts the
// first line 23.235 units below the top and then one every 24 units: 8 lines
// of 192 units.
TEST(LineFill, AGroupGivesItsLineFillToEveryMember)
{
    RegisterLineFillBuilder();
    RegisterLatticeBuilder();
    CQN_VeskObjectGroup group;
    group.AddChild(ColoredRect(0, 0, 192, 192, kRed, 1));
    group.AddChild(ColoredRect(288, 96, 480, 288, kRed, 1));
    const CQN_VeskLatticeSettings lattice;
    // Only the second member gets a lattice, and it gets it before the line fill, so the loop
    // below can show that the later setting displaces the earlier one.
    ASSERT_TRUE(group.Children().back()->SetLatticeSettings(&lattice, true));
    const CQN_VeskLineFillSettings s = Linear(0.25);
    // The call goes through the base type, so it reaches the members only if the group overrides
    // it.
    CQN_VeskObject& selected = group;
    ASSERT_TRUE(selected.SetLineFillSettings(&s, true));
    EXPECT_EQ(group.GetLineFillSettings(), nullptr) << "the members hold the settings";
    for (const auto& member : group.Children()) {
        EXPECT_EQ(member->GetLatticeSettings(), nullptr);
        ASSERT_TRUE(member->GetLineFillSettings());
        ASSERT_TRUE(member->side.Get().linefill_shape);
        const double top = member->GetBounds().y0;
        auto lines = Segments(*member->side.Get().linefill_shape);
        ASSERT_EQ(lines.size(), 8u);
        // Sorting by height ties the check to positions rather than to list order. The lines are
        // horizontal, so either end would serve as the key.
        std::sort(lines.begin(), lines.end(),
                  [](const Segment& a, const Segment& b) { return a.a.y < b.a.y; });
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_NEAR(lines[k].Length(), 192, 0.01) << k;
            // The last line lies at 23.235 + 7 * 24 = 191.235, just inside 192, and one before the
            // first would lie at -0.765, just outside. A small shift of the pattern would
            // therefore change the count of 8.
            EXPECT_NEAR(lines[k].a.y - top, 23.235 + 24 * k, 0.01) << k;
        }
    }
    ASSERT_TRUE(selected.SetLineFillSettings(nullptr, true));
    for (const auto& member : group.Children())
        EXPECT_EQ(member->GetLineFillSettings(), nullptr);
}

TEST(LineFillSettings, NewRecordsStartFromTheLastUsedValues)
{
    CQN_VeskLineFillSettings used;
    used.angle = 30;
    used.spacing = 0.2;
    used.crossHatch = 2;
    used.keepOriginal = true;
    used.alternate = false;
    // Stores the values in state shared by the whole process, which the constructor of every later
    // record reads.
    used.UpdateLastUsed();
    CQN_VeskLineFillSettings next;
    EXPECT_EQ(next.angle, 30);
    EXPECT_EQ(next.spacing, 0.2);
    EXPECT_EQ(next.crossHatch, 2);
    EXPECT_TRUE(next.keepOriginal);
    EXPECT_FALSE(next.alternate);
    EXPECT_EQ(next.style, LineFillStyle::Linear);
    EXPECT_EQ(next.rayAngle, 15);
    EXPECT_EQ(next.origin, LineFillOrigin::TopLeft);

    // A spacing of 0 and a negative cross hatch leave the earlier values.
    used.spacing = 0;
    used.crossHatch = -1;
    used.UpdateLastUsed();
    EXPECT_EQ(CQN_VeskLineFillSettings().spacing, 0.2);
    EXPECT_EQ(CQN_VeskLineFillSettings().crossHatch, 2);

    // Working fields that no file keeps do not count as a difference.
    CQN_VeskLineFillSettings a, b;
    // Both records were built from the same last used values, so they start equal and each change
    // to b is the only difference.
    b.fitSpacing = true;
    b.centred = false;
    EXPECT_FALSE(a.Differs(b));
    b.originY = 0.5;
    EXPECT_TRUE(a.Differs(b));

    // Puts the shared last used values back, so tests that run later in this process do not
    // inherit the 30 degrees or the double cross hatch. Spacing must be above 0 and cross hatch
    // not negative here, or UpdateLastUsed would keep the old ones.
    CQN_VeskLineFillSettings initial;
    initial.angle = 0;
    initial.spacing = 0.05;
    initial.crossHatch = 0;
    initial.keepOriginal = false;
    initial.alternate = true;
    initial.UpdateLastUsed();
}

} // namespace
