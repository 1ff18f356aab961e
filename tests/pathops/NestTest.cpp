// Nesting: the part polygons and hulls it places by, the no-fit polygons and
// their cache, the rotation choice, and whole runs into rectangular and
// object bins, with what stays unplaced.

#include "pathops/PathOpsFixtures.h"

#include "document/DataList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/PageCodec.h"
#include "document/undo/UndoAction.h"
#include "model/TextFixtures.h"
#include "model/group/ObjectGroup.h"
#include "model/text/ObjectGroupPath.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"
#include "pathops/nest/NestOrbit.h"
#include "pathops/nest/NestPopulation.h"
#include "pathops/nest/NoFitPolygon.h"
#include "pathops/nest/ObjectUtilsHull.h"
#include "pathops/nest/ObjectUtilsNest.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"

#include <clipper.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

namespace {

// The points run (x0, y0), (x0 + size, y0) and on round, the same direction as the unit square
// whose area NestPolygonArea gives as -1. The first point is also the reference that no-fit
// polygons and placements are measured by, so reordering the corners would change the expected
// positions in the tests below.
std::unique_ptr<NestPart> SquarePart(double x0, double y0, double size, int id)
{
    auto p = std::make_unique<NestPart>();
    p->points = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}}; // negative area
    p->id = id;
    // The box fields are derived from the points, so this has to come after they are set. A test
    // that fills points by hand and then uses the box must make the same call.
    p->UpdateBounds();
    return p;
}

// Two nodes and an EndPath without PathEndClose give an open path that encloses no area, which
// BuildFromShape has to refuse.
std::unique_ptr<CQN_VeskObjectShape> OpenLine()
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().MoveTo(0, 0);
    s->GetPathList().LineTo(50, 50);
    s->GetPathList().EndPath();
    return s;
}

CQN_VeskBounds Box(CQN_VeskObject* o)
{
    return o->GetBounds();
}

/// The top-left corners of a page's leaves, rounded.
std::vector<std::pair<double, double>> Corners(const CQN_VeskPage& page)
{
    std::vector<CQN_VeskObject*> leaves;
    page.GetRoot()->CollectLeafObjects(leaves);
    std::vector<std::pair<double, double>> corners;
    // Corners are rounded so that callers can compare them with ==; a tiny negative left by the
    // arithmetic rounds to -0.0, which still equals 0. The order is that of the leaves on the
    // page, so callers sort before comparing.
    for (CQN_VeskObject* o : leaves)
        corners.emplace_back(std::round(o->GetBounds().x0), std::round(o->GetBounds().y0));
    return corners;
}

// The bin is given in inches while shapes use page units, 96 to the inch: Settings(2.5) is a bin
// of 240 x 240 units. With rotationCount 0 the parts keep their angle, so the expected corners can
// be worked out by hand.
NestSettings Settings(double binInches)
{
    NestSettings s;
    s.spacing = 0;
    s.rotationCount = 0;
    s.binWidth = s.binHeight = binInches;
    return s;
}

/// Keeps undo snapshots as copies in memory, so that a step holding texts
/// can be undone without the project files' page writer.
class CloneCodec : public CQN_VeskPageCodec
{
public:
    // The layers are cloned into snapshots_ and the bytes handed back hold just the position of
    // that entry, "0" for the first page written. The string therefore means something only to the
    // codec object that wrote it.
    bool WritePage(const CQN_VeskPage& page, std::string& out) const override
    {
        auto& kept = snapshots_.emplace_back();
        // The children of the root are kept and nothing else, so page properties such as the name
        // do not come back from a snapshot. CloneKeepId lets a test recognise an object by its id
        // after an undo.
        for (const auto& layer : page.GetRoot()->Children())
            kept.push_back(layer->Clone(CloneGeometry | CloneKeepId, AttrAll));
        out = std::to_string(snapshots_.size() - 1);
        return true;
    }
    // The bytes must be an index from WritePage; std::stoul throws on text that is not a number,
    // and an index past the end gives null.
    std::unique_ptr<CQN_VeskPage> ReadPage(CQN_VeskDocument& document, std::string_view bytes,
                                           const CQN_VeskMovedAssets&) const override
    {
        const std::size_t index = std::stoul(std::string(bytes));
        if (index >= snapshots_.size())
            return nullptr;
        auto page = std::make_unique<CQN_VeskPage>(&document);
        // The stored layers are cloned again instead of being moved out, so one snapshot can be
        // read more than once, as undo and redo in turn may need.
        for (const auto& layer : snapshots_[index])
            page->GetRoot()->AddChild(layer->Clone(CloneGeometry | CloneKeepId, AttrAll));
        return page;
    }
    // Document data is left out of the snapshots: writing reports success with empty bytes and
    // reading ignores them, so an undo step goes through but restores pages alone.
    bool WriteDocumentData(const CQN_VeskDocument&, std::string& out) const override
    {
        out.clear();
        return true;
    }
    bool ReadDocumentData(CQN_VeskDocument&, std::string_view) const override { return true; }
    bool WriteProject(const CQN_VeskDocument&, const CQN_FilePath&) const override { return false; }
    std::string ProjectExtension() const override { return "clone"; }

private:
    // Mutable because WritePage is const in the interface yet has to store the copies. Entries are
    // only added, so an index given out earlier stays valid.
    mutable std::vector<std::vector<std::unique_ptr<CQN_VeskObject>>> snapshots_;
};

// The codec is registered for the whole program, so the guard takes it out again at the end of the
// scope and later tests do not pick it up. Declare it before the document and the undo action:
// locals are destroyed in reverse order, and the codec then outlives both.
struct CloneCodecGuard
{
    CloneCodecGuard() { RegisterPageCodec(std::make_unique<CloneCodec>()); }
    ~CloneCodecGuard() { RegisterPageCodec(nullptr); }
};

/// The objects of a kind anywhere under an object.
void CollectKind(CQN_VeskObject* o, ObjectKind kind, std::vector<CQN_VeskObject*>& out)
{
    // The walk tests the object itself first and goes on below a match, so a text nested in
    // another text would be listed too. Results are appended; out is not cleared.
    if (o->GetKind() == kind)
        out.push_back(o);
    for (std::size_t i = 0; i < o->GetChildCount(); ++i)
        CollectKind(o->GetChild(int(i)), kind, out);
}

/// A group of two one-inch squares, apart from the mat's corner, added to
/// the page; answers the squares.
std::pair<CQN_VeskObject*, CQN_VeskObject*> AddGroupOfTwoSquares(PageFixture& page, bool selected)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // Together the squares span 396 x 296 units. That is too large for the 144 x 240 bin of
    // NestUngroupedAndApply, so the group can be nested there only by its members.
    auto first = RectShape(500, 500, 596, 596), second = RectShape(800, 300, 896, 396);
    // The raw pointers are taken before ownership moves to the group. They stay good after the
    // nest because Ungroup releases these same objects instead of copying them.
    CQN_VeskObject* a = first.get();
    CQN_VeskObject* b = second.get();
    group->AddChild(std::move(first));
    group->AddChild(std::move(second));
    group->SetSelected(selected, false);
    page.Add(std::move(group));
    return {a, b};
}

/// The part's outline as the nest builds it at that Fit Threshold.
std::unique_ptr<CQN_VeskObject> OutlineAtDetail(CQN_VeskObject* part, int detail)
{
    NestSettings settings;
    settings.hullDetail = detail;
    CQN_VeskObjectUtilsNest nest;
    // BuildOutline takes no settings of its own, so the detail has to reach the nest through
    // Prepare first.
    nest.Prepare(settings);
    return nest.BuildOutline(part, true);
}

/// Nests the page with Ungroup in a bin 1.5 x 2.5 in and applies the result.
void NestUngroupedAndApply(PageFixture& page, bool selectionOnly)
{
    // The bin is 144 x 240 units. Two 96-unit squares do not fit side by side (192 > 144) but do
    // fit one above the other (192 <= 240), which forces the single column that
    // ExpectStackedAtTheLeft checks.
    NestSettings settings = Settings(1.5);
    settings.binHeight = 2.5;
    settings.ungroup = true;
    settings.selectionOnly = selectionOnly;
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    nest.Prepare(settings);
    std::mt19937 random(4);
    nest.Run(settings, random);
    // A failed ASSERT returns from this helper alone, not from the test that called it. Callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
    ASSERT_FALSE(nest.HasUnplacedParts());
    ASSERT_TRUE(nest.Apply());
}

/// The two squares stand one above the other in the bin's left column.
void ExpectStackedAtTheLeft(CQN_VeskObject* a, CQN_VeskObject* b)
{
    std::vector<double> tops{std::round(Box(a).y0), std::round(Box(b).y0)};
    // Either square may end up on top, so the tops are sorted before they are compared.
    std::ranges::sort(tops);
    EXPECT_EQ(tops, (std::vector<double>{0, 96}));
    EXPECT_NEAR(Box(a).x0, 0, 1e-6);
    EXPECT_NEAR(Box(b).x0, 0, 1e-6);
}

} // namespace

TEST(NestPart, PolygonAreaSignAndIntegerRounding)
{
    NestPart unit;
    unit.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The sign depends on the direction of the points, and this direction gives a negative area.
    // Tests that care only about the size take std::abs.
    EXPECT_DOUBLE_EQ(NestPolygonArea(unit), -1);

    NestPart p;
    // The expected integers fit a scale of ten with a half added and the fraction cut off: -3.7 +
    // 0.5 = -3.2 gives -3, and 3.7 + 0.5 = 4.2 gives 4. Rounding to the nearest would give -4 for
    // the first.
    p.points = {{-0.37, 0.37}};
    ClipperLib::Path ip;
    p.ToIntPath(ip);
    EXPECT_EQ(ip[0].X, -3);
    EXPECT_EQ(ip[0].Y, 4);

    NestPart two;
    // Two points make no polygon, so the box must come back with 0 here and not with an extent
    // taken from the points. The array starts uninitialised, which means GetBounds has to write it
    // in this case too.
    two.points = {{1, 1}, {5, 5}};
    double box[4];
    two.GetBounds(box);
    EXPECT_EQ(box[2], 0);
    // A part without points counts as a rectangle, so IsRectangle alone does not show that there
    // is anything to place.
    EXPECT_TRUE(NestPart().IsRectangle());
}

TEST(NestPart, ARotatedCopyTurnsAboutTheOriginAndKeepsOffsetIdAndSource)
{
    // The square covers x 10 to 20 and y 0 to 10, away from the origin. Turned about the origin it
    // covers x -10 to 0 and y 10 to 20; turned about its own centre it would not have moved at
    // all.
    auto part = SquarePart(10, 0, 10, 4);
    part->offsetX = 3;
    part->offsetY = -7;
    auto turned = part->RotatedCopy(90);
    ASSERT_EQ(turned->points.size(), 4u);
    // (x, y) becomes (-y, x) at a quarter turn.
    EXPECT_NEAR(turned->points[0].x, 0, 1e-12);
    EXPECT_NEAR(turned->points[0].y, 10, 1e-12);
    EXPECT_NEAR(turned->minX, -10, 1e-12);
    EXPECT_NEAR(turned->minY, 10, 1e-12);
    EXPECT_NEAR(turned->width, 10, 1e-12);
    // The offset is carried over as it is: (3, -7) is not turned along with the points.
    EXPECT_EQ(turned->offsetX, 3);
    EXPECT_EQ(turned->offsetY, -7);
    EXPECT_EQ(turned->id, 4);
    EXPECT_EQ(turned->rotation, 90);
}

TEST(NestPart, BuildFromShapeTakesTheClosedContourAndWidensIt)
{
    auto rect = RectShape(0, 0, 96, 48);
    NestPart plain;
    ASSERT_TRUE(plain.BuildFromShape(rect.get(), 0));
    EXPECT_NEAR(std::abs(NestPolygonArea(plain)), 96 * 48, 1e-6);
    EXPECT_TRUE(plain.IsRectangle());
    // Four points for a closed rectangle: the start is not repeated at the end.
    EXPECT_EQ(plain.points.size(), 4u);

    NestPart widened; // half of 0.1 inch on every side
    ASSERT_TRUE(widened.BuildFromShape(rect.get(), 0.05));
    // The distance is in inches and applies to each side: 0.05 in is 4.8 units, so the width grows
    // by 9.6 to about 105.6.
    EXPECT_NEAR(widened.width, 96 + 9.6, 0.2);
    EXPECT_NEAR(widened.height, 48 + 9.6, 0.2);

    auto line = OpenLine();
    NestPart none;
    // An open path is refused both with and without widening, and a refused build leaves the part
    // without points.
    EXPECT_FALSE(none.BuildFromShape(line.get(), 0));
    EXPECT_FALSE(none.BuildFromShape(line.get(), 0.1));
    EXPECT_TRUE(none.points.empty());
}

TEST(Hull, ConvexHullOfACircleHasWholeUnitVerticesAndTheConcaveOneFollowsANotch)
{
    // The centre at 50.5 puts the circle's extremes on halves, 20.5 and 80.5, so whole coordinates
    // in the hull can only come from snapping.
    auto circle = CircleShape(50.5, 50.5, 30);
    CQN_VeskObjectUtilsHull convex;
    convex.AddObject(circle.get(), 0);
    auto hull = convex.BuildConvexHull();
    ASSERT_TRUE(hull);
    ASSERT_EQ(hull->GetPathList().GetCount(), 1u);
    const CQN_VeskPath* path = hull->GetPathList().GetPath(0);
    EXPECT_TRUE(path->closed);
    for (std::size_t i = 0; i < path->GetNodeCount(); ++i)
        EXPECT_EQ(path->GetNode(i)->x, std::floor(path->GetNode(i)->x));

    // An L of two rectangles: the convex hull fills the notch, the concave
    // outline (length 20) does not.
    auto l = std::make_unique<CQN_VeskObjectShape>();
    l->GetPathList().MoveTo(0, 0);
    for (auto [x, y] : {std::pair{200.0, 0.0}, {200.0, 40.0}, {40.0, 40.0}, {40.0, 200.0}, {0.0, 200.0}})
        l->GetPathList().LineTo(x, y);
    l->GetPathList().EndPath(PathEndClose);
    CQN_VeskObjectUtilsHull a, b;
    a.AddObject(l.get(), 0);
    b.AddObject(l.get(), 0);
    const double convexArea = EnclosedArea(*a.BuildConvexHull());
    const double concaveArea = EnclosedArea(*b.BuildConcaveHull());
    // The hull is the 200 x 200 square less the corner triangle of 160 x 160 / 2, which is 27200;
    // the three terms 20000 + 4000 + 3200 add up to the same.
    EXPECT_NEAR(convexArea, 200 * 200 / 2.0 + 200 * 40 / 2.0 + 40 * 160 / 2.0, 200);
    // The L itself has an area of 8000 + 6400 = 14400 and the limit is 0.6 x 27200 = 16320, so the
    // concave outline may stray only a little from the shape.
    EXPECT_LT(concaveArea, convexArea * 0.6);

    CQN_VeskObjectUtilsHull empty;
    // With no objects added there is no hull, and the answer is null.
    EXPECT_FALSE(empty.BuildConvexHull());
}

TEST(NoFit, KeysTruncateRotations)
{
    EXPECT_EQ(FormatNfpKey({-1, 3, true, 0, 90.7}), "A:-1,B:3,inside:1,Arotation:0,Brotation:90");
    // Angles are cut to whole degrees, so 90.0 and 90.7 share one cache entry, as do 0 and 0.2.
    // Two rotations within the same whole degree would get each other's polygon.
    EXPECT_EQ(FormatNfpKey({2, 3, false, 90.0, 0}), FormatNfpKey({2, 3, false, 90.7, 0.2}));
}

TEST(NoFit, InnerFitOfRectanglesAndTheOuterPolygonOfTwoSquares)
{
    auto bin = SquarePart(0, 0, 100, -1);
    // The part starts at (10, 10), yet the polygon lies at (0, 0): an inner-fit polygon gives the
    // positions of the part's first point, not the shift that takes it there.
    auto exact = SquarePart(10, 10, 100, 0);
    auto fit = RectangleInnerFitPolygon(*bin, *exact);
    ASSERT_EQ(fit.size(), 1u); // exactly the bin's size still fits, at one point
    EXPECT_NEAR(fit[0]->points[0].x, 0, 1e-9);
    EXPECT_NEAR(fit[0]->width, 0, 1e-9);
    EXPECT_TRUE(RectangleInnerFitPolygon(*bin, *SquarePart(0, 0, 100.5, 0)).empty());

    // Square A of 10 at the origin, square B of 10 with its reference at
    // (0,0): B's reference may not enter (-10,-10)-(10,10).
    auto a = SquarePart(0, 0, 10, 0), b = SquarePart(0, 0, 10, 1);
    auto nfp = MinkowskiNoFitPolygon(*a, *b);
    ASSERT_EQ(nfp.size(), 1u);
    // B's corner is kept out of a square of 10 + 10 = 20 units a side, hence 400. The absolute
    // value is taken because the direction of the result is not what is tested.
    EXPECT_NEAR(std::abs(NestPolygonArea(*nfp[0])), 400, 1e-6);
    EXPECT_NEAR(nfp[0]->minX, -10, 1e-6);
    EXPECT_NEAR(nfp[0]->minY, -10, 1e-6);
}

TEST(NoFit, ComputingStopsAtTheStopFlagAndPlacementToo)
{
    auto bin = SquarePart(0, 0, 100, -1);
    auto a = SquarePart(0, 0, 10, 0), b = SquarePart(0, 0, 10, 1);
    // Each entry names the two parts and the key that the result is cached under. The ids in the
    // key must match the parts' own ids, with -1 for the bin and inside set for it, because the
    // placement finds the polygons again by key.
    std::vector<NfpPair> pairs{{bin.get(), a.get(), {-1, 0, true, 0, 0}},
                               {bin.get(), b.get(), {-1, 1, true, 0, 0}},
                               {a.get(), b.get(), {0, 1, false, 0, 0}}};
    NfpCache cache;
    std::atomic<bool> stop{true};
    // The flag is already set, so nothing is computed and the cache stays empty. The same cache
    // then takes all three polygons once the flag is cleared, which shows that a stopped call
    // leaves no half-made entries behind.
    EXPECT_EQ(ComputeNoFitPolygons(cache, pairs, &stop), 0);
    EXPECT_TRUE(cache.empty());
    stop = false;
    EXPECT_EQ(ComputeNoFitPolygons(cache, pairs, &stop), 3);

    std::vector<NestPart*> parts{a.get(), b.get()};
    stop = true;
    // The cache is complete by now, so the empty result is due to the stop flag and not to
    // polygons that could not be found.
    EXPECT_TRUE(PlacementWorker(bin.get(), cache, &stop).PlaceParts(parts).placements.empty());
    stop = false;
    PlacementResult r = PlacementWorker(bin.get(), cache, &stop).PlaceParts(parts);
    ASSERT_EQ(r.placements.size(), 2u);
    // The second square goes below the first: growing down is cheaper.
    EXPECT_NEAR(r.placements[1].x, 0, 1e-6);
    EXPECT_NEAR(r.placements[1].y, 10, 1e-6);
}

TEST(NoFit, AnOversizeFirstPartIsNotPlacedAndDoesNotBlockTheNext)
{
    auto bin = SquarePart(0, 0, 100, -1);
    // At 300 units the first part has no inner-fit polygon in a bin of 100. It must be passed over
    // without taking up room or ending the loop for the parts after it.
    auto big = SquarePart(0, 0, 300, 0), small = SquarePart(50, 50, 10, 1);
    std::vector<NfpPair> pairs{{bin.get(), big.get(), {-1, 0, true, 0, 0}},
                               {bin.get(), small.get(), {-1, 1, true, 0, 0}},
                               {big.get(), small.get(), {0, 1, false, 0, 0}}};
    NfpCache cache;
    ComputeNoFitPolygons(cache, pairs, nullptr);
    std::vector<NestPart*> parts{big.get(), small.get()};
    PlacementResult r = PlacementWorker(bin.get(), cache, nullptr).PlaceParts(parts);
    ASSERT_EQ(r.placements.size(), 1u);
    // Placements are matched to parts by id, not by position in the list: the single entry here
    // belongs to the second part.
    EXPECT_EQ(r.placements[0].id, 1);
    // A placement is a shift. The small square's first point is at (50, 50), so -50 on both axes
    // brings it to the bin's corner.
    EXPECT_NEAR(r.placements[0].x, -50, 1e-6);
    EXPECT_NEAR(r.placements[0].y, -50, 1e-6);
}

TEST(NestPopulation, RotationChoiceAndOrder)
{
    std::mt19937 random(7);
    NestGeneticState state;
    auto bin = SquarePart(0, 0, 100, -1);
    state.binBounds[2] = 50; // 50 wide, 200 tall
    state.binBounds[3] = 200;
    NestPart lying; // 150 x 20: fits only turned by a quarter
    lying.points = {{0, 0}, {0, 20}, {150, 20}, {150, 0}};
    lying.UpdateBounds();
    // Four rotations means steps of 90 degrees. At 0 and 180 the part is 150 wide in a bin of 50;
    // at 90 and 270 it is 20 x 150 and fits.
    state.rotationCount = 4;
    // The choice is random, so it is drawn several times to make an angle that does not fit likely
    // to show up.
    for (int i = 0; i < 8; ++i) {
        const double r = state.ChooseRotation(lying, random);
        EXPECT_TRUE(r == 90 || r == 270) << r;
    }
    state.rotationCount = 0;
    EXPECT_EQ(state.ChooseRotation(lying, random), 0);
    state.rotationCount = 4;
    // The comparison here is strict: a part exactly as wide as the bin is taken not to fit, and 0
    // is the fallback. RectangleInnerFitPolygon differs, since it still finds one position for an
    // exact fit.
    auto exact = SquarePart(0, 0, 50, 0); // as wide as the bin: fits at no angle
    EXPECT_EQ(state.ChooseRotation(*exact, random), 0);

    auto small = SquarePart(0, 0, 10, 0), large = SquarePart(0, 0, 40, 1);
    // The small square is handed over first, yet the large one leads the first member of the
    // population: Init puts the parts in order of size, largest first, so that big parts are
    // placed while there is still room.
    state.Init({small.get(), large.get()}, *bin, 0, 10, 1, random);
    ASSERT_EQ(state.population.size(), 1u);
    EXPECT_EQ(state.population[0]->parts[0], large.get());
}

TEST(Nest, FourSquaresFillTheBinAndAnOversizeSquareStaysPut)
{
    PageFixture page;
    std::vector<CQN_VeskObject*> squares;
    for (int i = 0; i < 4; ++i)
        squares.push_back(page.Add(RectShape(300 + 150 * i, 500, 396 + 150 * i, 596)));
    // 288 units on each side against a bin of 240, so this square can be placed at no position,
    // while the four of 96 fill a block of 192 x 192.
    CQN_VeskObject* huge = page.Add(RectShape(1000, 1000, 1288, 1288));

    CQN_VeskObjectUtilsNest nest;
    // The calls build on each other: the objects are added, Prepare makes parts of them, Run finds
    // the positions and Apply moves the objects. Until Apply the page stays as it was.
    nest.AddPageObjects(&page.root, 0);
    const NestSettings settings = Settings(2.5);
    nest.Prepare(settings);
    std::mt19937 random(1);
    nest.Run(settings, random);
    // Five parts: five inner-fit polygons and ten outer ones, each once.
    EXPECT_EQ(nest.NoFitComputations(), 15);
    ASSERT_EQ(nest.unplaced.size(), 1u);
    EXPECT_TRUE(nest.HasUnplacedParts());

    ASSERT_TRUE(nest.Apply());
    std::vector<std::pair<double, double>> corners;
    for (CQN_VeskObject* s : squares) {
        const CQN_VeskBounds b = Box(s);
        EXPECT_NEAR(b.x1 - b.x0, 96, 1e-6);
        corners.emplace_back(std::round(b.x0), std::round(b.y0));
    }
    // The four squares are equal, so which one takes which corner is open; sorting makes the
    // comparison independent of that.
    std::ranges::sort(corners);
    const std::vector<std::pair<double, double>> expected{{0, 0}, {0, 96}, {96, 0}, {96, 96}};
    EXPECT_EQ(corners, expected);
    const CQN_VeskBounds h = Box(huge);
    EXPECT_NEAR(h.x0, 1000, 1e-9);
    EXPECT_NEAR(h.y0, 1000, 1e-9);
}

TEST(Nest, AStonedShapeNestsByItsStonesAndOthersKeepClearOfIt)
{
    // This registers the stone layout for the whole program, and the last two lines of the test
    // clear it again so that later tests run without stones.
    RegisterRhinestonePlacement();
    PageFixture page;
    // Stones have paths only with a stone shape to draw them.
    CQN_VeskStone stone(RectShape(0, 0, 10, 10));
    RhinestoneSettings stones; // an outline row and a fill
    stones.stone = &stone;
    stones.fill = true;
    CQN_VeskObject* stoned = page.Add(RectShape(600, 600, 792, 792));
    ASSERT_TRUE(stoned->SetRhinestoneSettings(&stones, true));
    CQN_VeskObject* plain = page.Add(RectShape(900, 300, 1092, 492));
    ASSERT_NE(RhinestoneLayoutOf(*stoned), nullptr);
    // Makes sure that there are stones to nest by; without them the checks below would say nothing
    // about stones.
    ASSERT_GT(RhinestoneLayoutOf(*stoned)->GetStoneCount(), 10);

    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    const NestSettings settings = Settings(12);
    nest.Prepare(settings);
    std::mt19937 random(1);
    nest.Run(settings, random);
    EXPECT_FALSE(nest.HasUnplacedParts());
    ASSERT_TRUE(nest.Apply());

    const CQN_VeskBounds a = Box(stoned), b = Box(plain);
    for (const CQN_VeskBounds& box : {a, b}) {
        EXPECT_GE(box.x0, -1);
        EXPECT_GE(box.y0, -1);
        EXPECT_LE(box.x1, 12 * 96 + 1);
        EXPECT_LE(box.y1, 12 * 96 + 1);
    }
    // Both shapes start clear of each other and inside the 1152-unit bin, so the checks on the bin
    // and on the overlap would pass even if nothing had moved. This one proves that the nest took
    // place.
    EXPECT_NE(std::round(a.x0), 600) << "the stoned square was nested";
    // Two boxes are clear of each other when they are separated along at least one axis; one unit
    // of overlap is tolerated.
    const bool apart = a.x1 <= b.x0 + 1 || b.x1 <= a.x0 + 1 || a.y1 <= b.y0 + 1 || b.y1 <= a.y0 + 1;
    EXPECT_TRUE(apart) << "the plain square lies clear of the stones";
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = nullptr;
}

TEST(Nest, TurnedPartsLandInsideTheBinWhateverTheirReferencePoint)
{
    PageFixture page;
    CQN_VeskObject* bar = page.Add(RectShape(400, 400, 592, 448)); // 2 x 0.5 inch
    // The bar's reference point lies well away from its middle. If the turn and the move did not
    // agree on a centre, the bar would end up displaced by the difference.
    bar->SetReferencePoint(5, 5);
    NestSettings settings = Settings(0);
    // The bin is 96 x 288 units and the bar 192 x 48, so it fits only after a quarter turn, as a
    // box of 48 x 192 in the bin's corner.
    settings.binWidth = 1;
    settings.binHeight = 3;
    settings.rotationCount = 4;
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    nest.Prepare(settings);
    std::mt19937 random(3);
    nest.Run(settings, random);
    ASSERT_FALSE(nest.HasUnplacedParts());
    nest.Apply();
    const CQN_VeskBounds b = Box(bar);
    EXPECT_NEAR(b.x0, 0, 1e-6);
    EXPECT_NEAR(b.y0, 0, 1e-6);
    EXPECT_NEAR(b.x1, 48, 1e-6);
    EXPECT_NEAR(b.y1, 192, 1e-6);
}

TEST(Nest, AnObjectBinKeepsItsPositionAndHiddenOrUnselectedObjectsStay)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(RectShape(0, 0, 48, 48));
    CQN_VeskObject* hidden = page.Add(RectShape(600, 600, 648, 648));
    // The hidden square lies inside the bin object. It must neither move nor count as unplaced.
    hidden->SetVisible(false);
    auto binObject = RectShape(480, 480, 720, 720);

    NestSettings settings = Settings(1);
    settings.binObject = binObject.get();
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    nest.Prepare(settings);
    std::mt19937 random(5);
    nest.Run(settings, random);
    EXPECT_FALSE(nest.HasUnplacedParts());
    nest.Apply();
    // Results are in page coordinates: the square goes to the bin object's own corner at (480,
    // 480) and not to the page's origin.
    EXPECT_NEAR(Box(square).x0, 480, 1e-6);
    EXPECT_NEAR(Box(square).y0, 480, 1e-6);
    EXPECT_NEAR(Box(hidden).x0, 600, 1e-9);

    settings.selectionOnly = true; // nothing is selected
    // The same nest is prepared again without adding the objects anew. No part is left with the
    // new settings, so Apply reports false and the square keeps the place from the first run.
    nest.Prepare(settings);
    nest.Run(settings, random);
    EXPECT_FALSE(nest.Apply());
    EXPECT_NEAR(Box(square).x0, 480, 1e-6);
}

TEST(Nest, PerColourModeAddsOnePageOfNestedCopiesPerColour)
{
    CQN_VeskDocument document;
    CQN_VeskPage* design = document.AddNewPage();
    std::vector<CQN_VeskObject*> originals;
    for (const auto& [x, colour] : std::initializer_list<std::pair<double, CQN_Color>>{
             {300, kRed}, {500, kBlue}, {700, kRed}, {900, CQN_Color::FromRgb(0, 1, 0)}, {1100, kRed}}) {
        auto square = ColoredRect(x, 500, x + 96, 596, colour, 0);
        originals.push_back(square.get());
        ASSERT_TRUE(design->AddObject(std::move(square)));
    }
    // The fifth square, red until now, loses its fill. That leaves two red, two blue with the
    // oversize one, one green and one black, six parts in all.
    originals.back()->SetFillType(FillType::None); // sorted by its black stroke instead
    originals.back()->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    // 300 units on each side do not fit the 144 x 240 bin. This part has to show up as unplaced
    // and still appear as a copy on the blue page.
    auto huge = ColoredRect(1000, 1000, 1300, 1300, kBlue, 0);
    CQN_VeskObject* oversize = huge.get();
    ASSERT_TRUE(design->AddObject(std::move(huge)));

    NestSettings settings = Settings(1.5);
    settings.binHeight = 2.5;
    settings.pagePerColour = true;
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(design->GetRoot(), 0);
    nest.Prepare(settings);
    std::mt19937 random(2);
    nest.Run(settings, random);
    EXPECT_TRUE(nest.HasUnplacedParts());
    ASSERT_EQ(nest.unplaced.size(), 1u);
    EXPECT_EQ(nest.FindPlacement(nest.unplaced[0])->source, oversize);
    EXPECT_EQ(nest.PreviewObjects().size(), 6u);
    // The refused call must leave the result of the run intact, because the next Apply uses it.
    EXPECT_FALSE(nest.Apply()) << "pages need a document";

    CQN_UndoAction_Vesk action(&document);
    ASSERT_TRUE(nest.Apply(&document, &action));
    // Colour order: black 0x000000, red 0x0000ff, green 0x00ff00, blue 0xff0000.
    ASSERT_EQ(document.PageCount(), 5u);
    // A page name holds a running number and the colour in hexadecimal without leading zeros. Red
    // is the lowest byte, so pure red is ff and sorts before green, ff00, and blue, ff0000.
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"1 Nest 0", 1}, {"2 Nest ff", 2}, {"3 Nest ff00", 1}, {"4 Nest ff0000", 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Page 0 is the design, so the colour pages start at 1.
        const CQN_VeskPage* page = document.GetPage(i + 1);
        EXPECT_EQ(page->name.ToUtf8String(), expected[i].first);
        std::vector<CQN_VeskObject*> leaves;
        page->GetRoot()->CollectLeafObjects(leaves);
        EXPECT_EQ(leaves.size(), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(document.GetCurrentPage(), document.GetPage(4));
    EXPECT_DOUBLE_EQ(document.GetPage(2)->color.red, 1.0);
    EXPECT_DOUBLE_EQ(document.GetPage(2)->color.blue, 0.0);

    // The red copies fill the bin; the blue one that fits sits in its corner,
    // the oversize one keeps its place; the design itself is untouched.
    std::vector<std::pair<double, double>> red = Corners(*document.GetPage(2));
    std::ranges::sort(red);
    // Every colour has a bin to itself, so the red and the blue page can both use (0, 0). In this
    // bin the two red squares fit only as one column.
    EXPECT_EQ(red, (std::vector<std::pair<double, double>>{{0, 0}, {0, 96}}));
    std::vector<std::pair<double, double>> blue = Corners(*document.GetPage(4));
    std::ranges::sort(blue);
    EXPECT_EQ(blue, (std::vector<std::pair<double, double>>{{0, 0}, {1000, 1000}}));
    EXPECT_NEAR(Box(originals[0]).x0, 300, 1e-9);
    EXPECT_NEAR(Box(oversize).x0, 1000, 1e-9);

    ASSERT_TRUE(action.Undo());
    // The action must have recorded all four added pages, since a single undo takes them away and
    // leaves the design.
    EXPECT_EQ(document.PageCount(), 1u);
}

TEST(Nest, AnEmptyPageNestsNothing)
{
    PageFixture page;
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    nest.Prepare(Settings(1));
    std::mt19937 random(1);
    nest.Run(Settings(1), random);
    // With no parts there is nothing unplaced either, so a false HasUnplacedParts does not mean
    // that something was nested. The result of Apply tells the two cases apart.
    EXPECT_FALSE(nest.HasUnplacedParts());
    EXPECT_FALSE(nest.Apply());
}

TEST(NestOrbit, TheSquareSlidesAroundTheInsideOfATriangle)
{
    // A square of 48 in the right triangle (0,0), (480,0), (0,480): its
    // lower-left corner may go wherever x, y >= 0 and x + y <= 384.
    NestPart triangle;
    // These points run the opposite way round to those of SquarePart, so the orbit is tested here
    // with two polygons of different direction.
    triangle.points = {{0, 0}, {0, 480}, {480, 0}};
    triangle.UpdateBounds();
    auto square = SquarePart(100, 100, 48, 0);
    auto fit = OrbitalNoFitPolygon(triangle, *square, true);
    ASSERT_EQ(fit.size(), 1u);
    // The corner at (x + 48, y + 48) must stay within x + y <= 480, which gives x + y <= 384: a
    // right triangle with legs of 384 and an area of 73728.
    EXPECT_NEAR(std::abs(NestPolygonArea(*fit[0])), 384.0 * 384.0 / 2, 1e-3);
    EXPECT_NEAR(fit[0]->minX, 0, 1e-6);
    EXPECT_NEAR(fit[0]->minY, 0, 1e-6);

    // Too large to fit anywhere: no start point, no polygon.
    EXPECT_TRUE(OrbitalNoFitPolygon(triangle, *SquarePart(0, 0, 300, 0), true).empty());
    EXPECT_TRUE(OrbitalNoFitPolygon(triangle, NestPart(), true).empty());

    // The answer has three values: 1 inside, 0 outside and -1 on the edge. Used as a plain
    // condition, a point on the edge would count as inside.
    EXPECT_EQ(PointInPolygon(10, 10, triangle), 1);
    EXPECT_EQ(PointInPolygon(300, 300, triangle), 0);
    EXPECT_EQ(PointInPolygon(0, 100, triangle), -1);
}

TEST(Nest, ATriangularBinObjectTakesTheSquareInsideIt)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(RectShape(1000, 1000, 1048, 1048));
    auto bin = std::make_unique<CQN_VeskObjectShape>();
    bin->GetPathList().MoveTo(200, 200);
    bin->GetPathList().LineTo(680, 200);
    bin->GetPathList().LineTo(200, 680);
    bin->GetPathList().EndPath(PathEndClose);

    NestSettings settings = Settings(1);
    settings.binObject = bin.get();
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    nest.Prepare(settings);
    std::mt19937 random(2);
    nest.Run(settings, random);
    ASSERT_FALSE(nest.HasUnplacedParts());
    nest.Apply();
    const CQN_VeskBounds b = Box(square);
    // The square must touch the left side, but its height along that side is left open, so y0 is
    // checked only against the bin's top.
    EXPECT_NEAR(b.x0, 200, 1e-6);
    EXPECT_GE(b.y0, 200 - 1e-6);
    // The slanted side is the line x + y = 880. The square's corner farthest along both axes has
    // to stay on the near side of it, which a check against the bin's bounding box would miss.
    EXPECT_LE(b.x1 + b.y1, 680 + 200 + 1e-6);
}

TEST(Nest, UngroupNestsTheMembersOneByOneAndReleasesThemOnApply)
{
    PageFixture page;
    auto [a, b] = AddGroupOfTwoSquares(page, false);
    ASSERT_NO_FATAL_FAILURE(NestUngroupedAndApply(page, false));
    // The layer holds the two squares and nothing else, so the emptied group is gone as well.
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(a->GetParent(), page.layer);
    EXPECT_EQ(b->GetParent(), page.layer);
    ExpectStackedAtTheLeft(a, b);
}

// With Selection Only, a selected group's members take part once the group is
// broken up, while an unselected object neither moves nor blocks them.
TEST(Nest, UngroupWithSelectionOnlyNestsTheMembersOfASelectedGroup)
{
    PageFixture page;
    auto [a, b] = AddGroupOfTwoSquares(page, true);
    CQN_VeskObject* loose = page.Add(RectShape(0, 0, 96, 96)); // in the bin's corner, not selected
    ASSERT_NO_FATAL_FAILURE(NestUngroupedAndApply(page, true));
    ExpectStackedAtTheLeft(a, b);
    EXPECT_NEAR(Box(loose).x0, 0, 1e-9);
    EXPECT_NEAR(Box(loose).y0, 0, 1e-9);
}

TEST(Nest, AStopRequestEndsTheRunWithNothingMoved)
{
    PageFixture page;
    std::vector<CQN_VeskObject*> circles;
    // Forty circles with radii from 8 to 12 need 40 inner and 780 outer polygons, enough work for
    // a stop request to arrive in the middle of it.
    for (int i = 0; i < 40; ++i)
        circles.push_back(page.Add(CircleShape(100 + 20 * i, 2000, 8 + i % 5)));
    NestSettings settings = Settings(4);
    CQN_VeskObjectUtilsNest nest;
    nest.AddPageObjects(&page.root, 0);
    nest.Prepare(settings);

    std::atomic<bool> done{false};
    std::mt19937 random(9);
    // The worker uses nest and random by reference, so both must outlive it. While it runs, this
    // thread touches nothing but the atomic flag and RequestStop.
    std::thread worker([&] {
        nest.Run(settings, random);
        done = true;
    });
    // The run clears earlier requests as it starts, so keep asking.
    while (!done)
        nest.RequestStop();
    // The results are read only after the join; reading them earlier would race with the run.
    worker.join();
    EXPECT_TRUE(nest.IsStopped());
    // Strictly fewer than the 820 polygons of a full run, so the stop came while they were still
    // being computed.
    EXPECT_LT(nest.NoFitComputations(), 40 + 40 * 39 / 2);
    EXPECT_FALSE(nest.Apply());
    // The circles start far below the 384-unit bin, so a part that had been moved into it would
    // show up here.
    EXPECT_NEAR(Box(circles[0]).y0, 2000 - 8, 1e-6);
}

TEST(Nest, HullDetailAboveNineteenFollowsIndentations)
{
    auto l = std::make_unique<CQN_VeskObjectShape>();
    l->GetPathList().MoveTo(0, 0);
    for (auto [x, y] : {std::pair{400.0, 0.0}, {400.0, 40.0}, {40.0, 40.0}, {40.0, 400.0}, {0.0, 400.0}})
        l->GetPathList().LineTo(x, y);
    l->GetPathList().EndPath(PathEndClose);
    const double lArea = 400 * 40 + 360 * 40;

    std::vector<double> areas;
    // 19 is the last detail that gives the convex hull and 20 the first that gives a concave
    // outline; 60 checks that a higher value keeps to that.
    for (int detail : {19, 20, 60}) {
        auto outline = OutlineAtDetail(l.get(), detail);
        ASSERT_TRUE(outline);
        areas.push_back(EnclosedArea(*outline));
    }
    // The hull covers 400 x 400 - 360 x 360 / 2 = 95200, just over three times the L's 30400
    // (91200).
    EXPECT_GT(areas[0], 3 * lArea); // the convex hull spans the notch
    EXPECT_LT(areas[1], 2 * lArea);
    EXPECT_LT(areas[2], 2 * lArea);
    // The outline may be larger than the part but not smaller, or neighbours could be placed over
    // its edge.
    EXPECT_GE(areas[2], lArea - 1);
}

// Nesting places parts by their outlines, so a part must lie wholly inside
// its own: the area of the L outside the outline, measured by Clipper, is 0
// whether the path ends on its closing flag or on a line back to the start.
TEST(Nest, TheConcaveOutlineEnclosesTheWholePart)
{
    const std::vector<std::pair<double, double>> corners{{100, 100}, {220, 100}, {220, 132},
                                                         {132, 132}, {132, 220}, {100, 220}};
    // Clipper works on integers, so coordinates are scaled by 1000 and areas have to be divided by
    // 1000 x 1000 to get back to page units.
    constexpr double kScale = 1000;
    ClipperLib::Path part;
    for (auto [x, y] : corners)
        part.emplace_back(ClipperLib::cInt(x * kScale), ClipperLib::cInt(y * kScale));
    for (bool explicitClose : {false, true}) {
        auto l = std::make_unique<CQN_VeskObjectShape>();
        auto path = std::make_unique<CQN_VeskPath>();
        path->MoveTo(corners[0].first, corners[0].second);
        for (std::size_t i = 1; i < corners.size(); ++i)
            path->LineTo(corners[i].first, corners[i].second);
        if (explicitClose)
            path->LineTo(corners[0].first, corners[0].second);
        // The flag is set in both rounds. With the explicit line the last node repeats the first,
        // so the closing edge has no length, a case the outline builder has to cope with.
        path->closed = true;
        l->GetPathList().AddPath(std::move(path));
        for (int detail : {20, 50, 90}) {
            auto outline = OutlineAtDetail(l.get(), detail);
            ASSERT_TRUE(outline);
            ASSERT_EQ(outline->GetPathList().GetCount(), 1u);
            const CQN_VeskPath* path = outline->GetPathList().GetPath(0);
            ClipperLib::Path hull;
            for (std::size_t i = 0; i < path->GetNodeCount(); ++i)
                hull.emplace_back(ClipperLib::cInt(std::lround(path->GetNode(i)->x * kScale)),
                                  ClipperLib::cInt(std::lround(path->GetNode(i)->y * kScale)));
            ClipperLib::Clipper clipper;
            clipper.AddPath(part, ClipperLib::ptSubject, true);
            clipper.AddPath(hull, ClipperLib::ptClip, true);
            ClipperLib::Paths outside;
            // Subtracting the outline from the part leaves just what sticks out. The non-zero rule
            // makes the result independent of the direction in which either path runs.
            clipper.Execute(ClipperLib::ctDifference, outside, ClipperLib::pftNonZero,
                            ClipperLib::pftNonZero);
            double area = 0;
            // Each piece counts with its absolute area, so pieces of opposite direction cannot
            // cancel out and hide a part that sticks out.
            for (const ClipperLib::Path& piece : outside)
                area += std::abs(ClipperLib::Area(piece)) / (kScale * kScale);
            EXPECT_LT(area, 0.01) << "detail " << detail
                                  << (explicitClose ? ", closing line" : ", closing flag");
        }
    }
}

TEST(Nest, UngroupNestsEachLetterOfATextAndUndoBringsTheTextBack)
{
    // A plain text becomes one-letter texts in a "<Text Folder>"; an arch
    // text or a text on a path becomes a layer of letter shapes, and its
    // glyphs are deleted. The guide of a text on a path is a part of its own:
    // an open line, it finds no place and stays where it is.
    for (const std::string layout : {"plain", "arch", "path"}) {
        SCOPED_TRACE(layout);
        const bool arch = layout == "arch", path = layout == "path";
        CloneCodecGuard codec;
        CQN_VeskDataList list{true};
        CQN_VeskDocument& document = *list.AddDocument(std::make_unique<CQN_VeskDocument>());
        CQN_VeskPage* page = document.AddNewPage();
        CQN_VeskObject* text = nullptr;
        CQN_VeskObject* guide = nullptr;
        if (path) {
            auto group = std::make_unique<CQN_VeskObjectGroupPath>();
            auto line = std::make_unique<CQN_VeskObjectShape>();
            line->GetPathList().MoveTo(480, 480);
            line->GetPathList().LineTo(680, 480);
            line->GetPathList().EndPath();
            line->UpdateVisualBounds();
            // The guide must be the first child, because AttachTextToPath(0) below refers to it by
            // that index. The text is added and attached only after it.
            guide = group->AddChild(std::move(line)) ? group->GetChild(0) : nullptr;
            auto onPath = std::make_unique<CQN_VeskObjectGroupTextPath>();
            for (const char c : std::string("A C"))
                onPath->pending_glyphs.push_back(
                    textfixtures::MakeBoxGlyph(char16_t(c), c == ' ' ? 0.25 : 0.5));
            text = onPath.get();
            group->AddChild(std::move(onPath));
            ASSERT_TRUE(group->AttachTextToPath(0));
            ASSERT_TRUE(page->AddObject(std::move(group)));
        } else {
            std::unique_ptr<CQN_VeskObjectGroupText> made;
            if (arch)
                made = std::make_unique<CQN_VeskObjectGroupTextArch>();
            else
                made = std::make_unique<CQN_VeskObjectGroupText>();
            textfixtures::TypeBoxText(*made, "A C", 0.5, 0.25);
            made->Translate(5, 5, TransformStore);
            // The bounds have to be up to date before textLeft is read from them below.
            made->RecomputeBoundsRecursive(false);
            text = made.get();
            ASSERT_TRUE(page->AddObject(std::move(made)));
        }
        // Id and position are noted now because Apply replaces the text; the text pointer must not
        // be used after that.
        const std::int32_t textId = text->GetId();
        const double textLeft = text->GetBounds().x0;

        NestSettings settings = Settings(layout == "plain" ? 1.5 : 3);
        settings.binHeight = layout == "plain" ? 1 : 3;
        settings.ungroup = true;
        CQN_VeskObjectUtilsNest nest;
        nest.AddPageObjects(page->GetRoot(), 0);
        nest.Prepare(settings);
        std::mt19937 random(3);
        nest.Run(settings, random);
        EXPECT_EQ(nest.PreviewObjects().size(), path ? 3u : 2u) << "the space is not a part";
        ASSERT_EQ(nest.unplaced.size(), path ? 1u : 0u);
        if (path) {
            EXPECT_EQ(nest.FindPlacement(nest.unplaced[0])->source, guide);
        }

        CQN_UndoAction_Vesk action(&document, "Nest");
        // The undo state has to be saved before Apply and the redo state after it, so that the two
        // snapshots hold the page on either side of the change. Both go through CloneCodec.
        ASSERT_TRUE(action.SaveUndoState(1));
        ASSERT_TRUE(nest.Apply(&document, &action));
        ASSERT_TRUE(action.SaveRedoState(1));

        std::vector<CQN_VeskObject*> texts, letters;
        CollectKind(page->GetRoot(), ObjectKind::Text, texts);
        // A plain text breaks up into texts and the other two layouts into shapes, so the kind to
        // look for depends on the layout.
        CollectKind(page->GetRoot(), layout == "plain" ? ObjectKind::Text : ObjectKind::Shape, letters);
        for (CQN_VeskObject* t : texts)
            EXPECT_NE(t->GetId(), textId) << "the text is replaced";
        EXPECT_EQ(texts.size(), layout == "plain" ? 3u : 0u) << "one text per glyph, the space's too";
        std::vector<CQN_VeskObject*> groupPaths;
        CollectKind(page->GetRoot(), ObjectKind::GroupPath, groupPaths);
        EXPECT_TRUE(groupPaths.empty());
        if (path) {
            EXPECT_NEAR(guide->GetBounds().x0, 480, 1e-6) << "the guide stays put";
        }
        // Takes out what encloses no area: the text of the space in the plain layout and the open
        // guide line in the path layout. The two letters remain.
        std::erase_if(letters, [](CQN_VeskObject* o) { return EnclosedArea(*o) == 0; });
        ASSERT_EQ(letters.size(), 2u);
        std::vector<CQN_VeskBounds> boxes;
        for (CQN_VeskObject* l : letters) {
            l->RecomputeBoundsRecursive(false);
            const CQN_VeskBounds b = l->GetBounds();
            EXPECT_GE(b.x0, -1e-6);
            EXPECT_GE(b.y0, -1e-6);
            EXPECT_LE(b.x1, settings.binWidth * 96 + 1e-6);
            EXPECT_LE(b.y1, settings.binHeight * 96 + 1e-6);
            boxes.push_back(b);
        }
        // Each letter stands where the run put its preview, one apart from the other.
        std::vector<CQN_VeskBounds> previews;
        for (CQN_VeskObject* o : nest.PreviewObjects())
            if (o->GetBounds().Height() > 0) // not the guide
                previews.push_back(o->GetBounds());
        const auto same = [](const CQN_VeskBounds& a, const CQN_VeskBounds& b) {
            return std::abs(a.x0 - b.x0) < 1e-6 && std::abs(a.y0 - b.y0) < 1e-6 &&
                   std::abs(a.x1 - b.x1) < 1e-6 && std::abs(a.y1 - b.y1) < 1e-6;
        };
        // The letters come in page order and the previews in the order of the parts. These need
        // not agree, so both pairings are accepted.
        EXPECT_TRUE((same(boxes[0], previews[0]) && same(boxes[1], previews[1])) ||
                    (same(boxes[0], previews[1]) && same(boxes[1], previews[0])));
        // Two letters side by side are one letter width apart, 48 units; 47 leaves room for
        // rounding but not for an overlap.
        EXPECT_GT(std::hypot(boxes[0].x0 - boxes[1].x0, boxes[0].y0 - boxes[1].y0), 47);
        if (layout == "plain") {
            std::vector<double> lefts{std::round(boxes[0].x0), std::round(boxes[1].x0)};
            std::ranges::sort(lefts);
            EXPECT_EQ(lefts, (std::vector<double>{0, 48}));
        }

        ASSERT_TRUE(action.Undo());
        std::vector<CQN_VeskObject*> restored;
        // The page is fetched from the document again because undo builds new objects from the
        // snapshot; page and the pointers collected above belong to the state before it.
        CollectKind(document.GetPage(0)->GetRoot(), ObjectKind::Text, restored);
        ASSERT_EQ(restored.size(), 1u);
        if (!path) { // the snapshot copies of a group path give its members new ids
            EXPECT_EQ(restored[0]->GetId(), textId);
        }
        // Three children again, so the glyph of the space has come back along with the letters.
        EXPECT_EQ(restored[0]->GetChildCount(), 3u);
        EXPECT_NEAR(restored[0]->GetBounds().x0, textLeft, 1e-6);
    }
}
