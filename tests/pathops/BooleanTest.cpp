// Weld, the path booleans and merge on a small page: operand roles by
// drawing order, names and colours of the results, replacing the sources,
// and the integer polygon conversions underneath.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ClipperPolygons.h"
#include "pathops/ObjectUtilsBoolOp.h"

#include "geometry/engine/ObjectEngine.h"
#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

bool SameColor(CQN_VeskObject& o, const CQN_Color& c)
{
    CQN_Color f;
    o.GetFillColor(f);
    CQN_Color expected = c;
    return f.ToColorRef() == expected.ToColorRef();
}

/// A red square (0,0)-(96,96) drawn under a blue one (48,48)-(144,144).
struct TwoSquares : ::testing::Test
{
    void SetUp() override
    {
        red = page.Add(ColoredRect(0, 0, 96, 96, kRed, 2));
        blue = page.Add(ColoredRect(48, 48, 144, 144, kBlue, 3));
    }
    PageFixture page;
    CQN_VeskObject* red = nullptr;
    CQN_VeskObject* blue = nullptr;
};

TEST_F(TwoSquares, EveryBooleanGivesItsAreaColourAndName)
{
    struct Case
    {
        const char* what;
        CQN_VeskOpResult (CQN_VeskObjectUtilsBoolOp::*entry)(unsigned);
        const char* name;
        double area;
        bool isRed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"union", &CQN_VeskObjectUtilsBoolOp::Union, "<Union>", 16128, true},
             {"intersection", &CQN_VeskObjectUtilsBoolOp::Intersect, "<Intersection>", 2304, true},
             {"exclude", &CQN_VeskObjectUtilsBoolOp::Exclude, "<Exclude>", 13824, false},
             {"front minus back", &CQN_VeskObjectUtilsBoolOp::FrontMinusBack, "<F-B>", 6912, false},
             {"back minus front", &CQN_VeskObjectUtilsBoolOp::SubtractFront, "<B-F>", 6912, true},
         }) {
        CQN_VeskObjectUtilsBoolOp op;
        op.AddObject(red);
        op.AddObject(blue);
        CQN_VeskOpResult r = (op.*c.entry)(0);
        ASSERT_TRUE(r) << c.what;
        EXPECT_FALSE(r.IsPlaced()) << c.what;
        EXPECT_EQ(r->name, CQN_WideString(c.name)) << c.what;
        EXPECT_NEAR(EnclosedArea(*r.get()), c.area, 1e-6) << c.what;
        CQN_VeskObject* coloured = r->HasChildren() ? r->GetChild(0) : r.get();
        EXPECT_TRUE(SameColor(*coloured, c.isRed ? kRed : kBlue)) << c.what;
    }
    EXPECT_EQ(page.layer->GetChildCount(), 2u);
}

TEST_F(TwoSquares, ReplacingPutsTheUnionWhereTheFirstSourceWasAndDeletesBoth)
{
    page.Add(RectShape(500, 500, 600, 600)); // stays
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(blue);
    op.AddObject(red);
    op.AddObject(blue); // added twice: deleted once
    CQN_VeskOpResult r = op.Union(BoolOpReplace);
    ASSERT_TRUE(r.IsPlaced());
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    // The first source, blue, stood at index 1; red before it is gone.
    EXPECT_EQ(page.layer->GetChild(0), r.get());
    EXPECT_TRUE(SameColor(*r.get(), kRed)); // the bottom object's appearance
    EXPECT_NEAR(EnclosedArea(*r.get()), 16128, 1e-6);
}

TEST_F(TwoSquares, WrongCountsAndEmptyResultsReportWithoutTouchingTheDocument)
{
    {
        CQN_VeskObjectUtilsBoolOp op;
        op.AddObject(red);
        EXPECT_FALSE(op.Union(0));
        EXPECT_EQ(op.GetStatus(), OperationStatus::None);
        CQN_VeskOpResult single = op.Union(BoolOpSingle);
        ASSERT_TRUE(single);
        EXPECT_NEAR(EnclosedArea(*single.get()), 96 * 96, 1e-6);
        // Its colour, as a weld of two has the bottom one's.
        EXPECT_TRUE(SameColor(*single.get(), kRed));
        EXPECT_FALSE(op.Intersect(0));
        EXPECT_EQ(op.GetStatus(), OperationStatus::WrongItemCount);
    }
    {
        CQN_VeskObjectUtilsBoolOp op;
        EXPECT_FALSE(op.Union(0));
        EXPECT_EQ(op.GetStatus(), OperationStatus::NothingToDo);
        EXPECT_EQ(op.GetAnchor(), nullptr);
    }
    auto* far = page.Add(ColoredRect(1000, 1000, 1096, 1096, kBlue, 4));
    {
        CQN_VeskObjectUtilsBoolOp op;
        op.AddObject(red);
        op.AddObject(far);
        CQN_VeskOpResult empty = op.Intersect(0);
        ASSERT_TRUE(empty);
        EXPECT_FALSE(empty->HasChildren());
        EXPECT_FALSE(op.Intersect(BoolOpReplace));
    }
    {
        auto* twin = page.Add(ColoredRect(0, 0, 96, 96, kBlue, 5));
        CQN_VeskObjectUtilsBoolOp op;
        op.AddObject(red);
        op.AddObject(twin);
        EXPECT_FALSE(op.Exclude(BoolOpReplace));
    }
    EXPECT_EQ(page.layer->GetChildCount(), 4u);
}

TEST_F(TwoSquares, EqualDrawingOrderMakesTheFirstItemTheUpper)
{
    blue->draw_order = red->draw_order;
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(blue);
    op.AddObject(red);
    CQN_VeskOpResult r = op.FrontMinusBack(0); // blue, first, is the front
    ASSERT_TRUE(r);
    EXPECT_TRUE(SameColor(*r->GetChild(0), kBlue));
}

TEST_F(TwoSquares, IntersectionTakesTheCutterLookOrUnwrapsASinglePiece)
{
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(red);
    op.AddObject(blue);
    CQN_VeskOpResult r = op.Intersect(BoolOpCutterAppearance | BoolOpUnwrap | BoolOpReplace);
    ASSERT_TRUE(r.IsPlaced());
    EXPECT_EQ(r->GetKind(), ObjectKind::Shape);
    EXPECT_TRUE(SameColor(*r.get(), kBlue));
    ASSERT_EQ(page.layer->GetChildCount(), 1u);
    EXPECT_EQ(page.layer->GetChild(0), r.get());
}

TEST(Boolean, CircleOverAGroupOfSquaresCutsEachSquareSeparately)
{
    PageFixture page;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->draw_order = 1;
    const CQN_Color colours[3] = {kRed, kBlue, CQN_Color::FromRgb(0, 1, 0)};
    for (int i = 0; i < 3; ++i)
        group->AddChild(ColoredRect(i * 100, 0, i * 100 + 80, 80, colours[i], 2 + i));
    CQN_VeskObject* squares = page.Add(std::move(group));
    auto circle = CircleShape(140, 40, 100);
    circle->draw_order = 9;
    CQN_VeskObject* disk = page.Add(std::move(circle));

    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(squares);
    op.AddObject(disk);
    CQN_VeskOpResult r = op.Intersect(0);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->GetChildCount(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameColor(*r->GetChild(i), colours[i])) << i;
}

TEST(Boolean, SmoothIntersectionReplacesEachPieceByAnEngineCopyNearTheExactPiece)
{
    // A circle of radius 48 about the square's lower right corner: the piece
    // is a quarter disc, 48..96 both ways, of area pi 48^2 / 4.
    const auto intersect = [](PageFixture& page, unsigned flags) {
        CQN_VeskObject* square = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
        auto circle = CircleShape(96, 96, 48);
        circle->draw_order = 2;
        CQN_VeskObject* disk = page.Add(std::move(circle));
        CQN_VeskObjectUtilsBoolOp op;
        op.AddObject(square);
        op.AddObject(disk);
        return op.Intersect(flags);
    };
    PageFixture plainPage, smoothPage;
    CQN_VeskOpResult plain = intersect(plainPage, 0);
    CQN_VeskOpResult smooth = intersect(smoothPage, BoolOpSmooth);
    ASSERT_TRUE(plain && smooth);
    ASSERT_EQ(plain->GetChildCount(), 1u);
    ASSERT_EQ(smooth->GetChildCount(), 1u); // the piece itself is gone, only its copy stays

    CQN_VeskObject* piece = smooth->GetChild(0);
    EXPECT_NE(dynamic_cast<CQN_VeskObjectEngine*>(piece), nullptr);
    EXPECT_TRUE(SameColor(*piece, kRed));
    const CQN_VeskBounds b = piece->GetBounds();
    EXPECT_NEAR(b.x0, 48, 0.1);
    EXPECT_NEAR(b.y0, 48, 0.1);
    EXPECT_NEAR(b.x1, 96, 0.1);
    EXPECT_NEAR(b.y1, 96, 0.1);
    // A band of 0.1 along the outline (a quarter circle and two radii, about
    // 171 long) bounds the area the refit may add or take.
    EXPECT_NEAR(EnclosedArea(*piece), EnclosedArea(*plain->GetChild(0)), 17.1);
    EXPECT_NEAR(EnclosedArea(*piece), M_PI * 48 * 48 / 4, 17.1);

    // Every point of the smoothed outline lies within the tolerance of the
    // unsmoothed polygon.
    std::vector<CQN_Point> exact, fitted;
    for (const auto& p : plain->GetChild(0)->GetPathList().Paths())
        p->SamplePoints(exact, 1.0);
    for (const auto& p : piece->GetPathList().Paths())
        p->SamplePoints(fitted, 0.25, 1.0, true);
    ASSERT_GT(exact.size(), 8u);
    ASSERT_GT(fitted.size(), 8u);
    const auto distance = [&](const CQN_Point& q) {
        double best = 1e300;
        for (std::size_t i = 0; i < exact.size(); ++i) {
            const CQN_Point& a = exact[i];
            const CQN_Point& c = exact[(i + 1) % exact.size()];
            const double dx = c.x - a.x, dy = c.y - a.y;
            const double len2 = dx * dx + dy * dy;
            const double t =
                len2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
        }
        return best;
    };
    double worst = 0;
    for (const CQN_Point& q : fitted)
        worst = std::max(worst, distance(q));
    EXPECT_LE(worst, 0.1);
}

TEST(Boolean, SubtractFrontAsLinesKeepsTheOutlineOutsideTheCutter)
{
    PageFixture page;
    CQN_VeskObject* square = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    CQN_VeskObject* cover = page.Add(ColoredRect(48, -10, 200, 106, kBlue, 2));
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(square);
    op.AddObject(cover);
    CQN_VeskOpResult r = op.SubtractFront(BoolOpLines);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->GetChildCount(), 1u);
    // The left half of the outline: 48 + 96 + 48, open.
    EXPECT_NEAR(TotalLength(*r.get()), 192, 1e-6);
    for (const auto& p : r->GetChild(0)->GetPathList().Paths())
        EXPECT_FALSE(p->closed);
}

TEST(Boolean, SubtractFromEachDeletesItemsInsideTheCutterAndCutsTheOthers)
{
    PageFixture page;
    CQN_VeskObject* cutter = page.Add(ColoredRect(0, 0, 100, 100, kBlue, 1));
    CQN_VeskObject* inside = page.Add(ColoredRect(10, 10, 20, 20, kRed, 2));
    CQN_VeskObject* across = page.Add(ColoredRect(50, 0, 150, 100, kRed, 3));
    across->name = "across";
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(cutter);
    op.AddObject(inside);
    op.AddObject(across);
    EXPECT_FALSE(op.SubtractFrontFromEach(BoolOpReplace));
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(0), cutter);
    CQN_VeskObject* rest = page.layer->GetChild(1);
    EXPECT_EQ(rest->name, CQN_WideString("across"));
    EXPECT_NEAR(EnclosedArea(*rest), 50 * 100, 1e-6);
}

TEST(Boolean, MergeKeepsOverlappingPathsAsTheyAre)
{
    PageFixture page;
    CQN_VeskObject* a = page.Add(ColoredRect(0, 0, 96, 96, kRed, 1));
    CQN_VeskObject* b = page.Add(ColoredRect(48, 48, 144, 144, kBlue, 2));
    a->z = {7, 3};
    b->z = {3, 5};
    CQN_VeskObjectUtilsMerge merge;
    merge.AddObject(a);
    merge.AddObject(b);
    CQN_VeskOpResult r = merge.Merge(0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, CQN_WideString("<Merge>"));
    EXPECT_EQ(r->GetPathList().GetCount(), 2u);
    EXPECT_TRUE(SameColor(*r.get(), kRed));
    EXPECT_EQ(r->z, (std::vector<std::uint32_t>{3, 5, 7}));
}

TEST(Boolean, MergingInPlaceRemovesEverySourceOnceAlsoWhenOneHoldsAnother)
{
    // Many sources of one layer, one of them a group whose member was
    // selected too (first the group, then the member, then the rest).
    PageFixture page;
    CQN_VeskObject* kept = page.Add(RectShape(-500, -500, -400, -400));
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskObject* member = group->AddChild(RectShape(0, 0, 10, 10)) ? group->GetChild(0) : nullptr;
    group->AddChild(RectShape(20, 0, 30, 10));
    CQN_VeskObject* g = page.Add(std::move(group));
    std::vector<CQN_VeskObject*> loose;
    for (int i = 0; i < 40; ++i)
        loose.push_back(page.Add(RectShape(100 + i * 12, 0, 110 + i * 12, 10)));
    CQN_VeskObjectUtilsMerge merge;
    merge.AddObject(g);
    merge.AddObject(member);
    for (CQN_VeskObject* o : loose)
        merge.AddObject(o);
    CQN_VeskOpResult r = merge.Merge(BoolOpReplace);
    ASSERT_TRUE(r.IsPlaced());
    // The member's square was merged twice (with its group and alone).
    EXPECT_EQ(r->GetPathList().GetCount(), 43u);
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(0), kept);
    EXPECT_EQ(page.layer->GetChild(1), r.get()); // in the group's place
    // The layer's box is that of what is left in it.
    const CQN_VeskBounds box = page.layer->visual_bounds;
    EXPECT_NEAR(box.x0, kept->visual_bounds.x0, 1e-9);
    EXPECT_NEAR(box.x1, r->visual_bounds.x1, 1e-9);
}

TEST(IntegerPolygons, RoundHalfAwayFromZeroAndDropRepeats)
{
    ClipperShapeParams params;
    CQN_VeskPath path;
    path.MoveTo(0.125, -0.125);
    path.LineTo(0.125, -0.125); // a repeat
    path.LineTo(10, 0);
    path.LineTo(10, 10);
    path.Close();
    ClipperLib::Path polygon;
    ASSERT_TRUE(PathToPolygon(path, polygon, params));
    ASSERT_EQ(polygon.size(), 3u); // the closing repeat of the start is dropped too
    EXPECT_EQ(polygon[0].X, 13);
    EXPECT_EQ(polygon[0].Y, -13);
}

// A closed path smaller than one integer unit keeps no point as a polygon:
// its one point is both its start and a repeat of it.
TEST(IntegerPolygons, AClosedPathFlatteningToOnePointIsEmpty)
{
    CQN_VeskPath path;
    path.MoveTo(5.001, 5.001);
    path.LineTo(5.002, 5.002);
    path.LineTo(5.003, 5.001);
    path.Close();
    for (const auto& [asPolygons, points] : {std::pair{true, 0u}, std::pair{false, 1u}}) {
        ClipperShapeParams params;
        params.closedPathsAsPolygons = asPolygons;
        ClipperLib::Path polygon;
        ASSERT_TRUE(PathToPolygon(path, polygon, params));
        EXPECT_EQ(polygon.size(), points) << "closed paths as polygons: " << asPolygons;
    }
}

TEST(IntegerPolygons, UnionNeedsTwoObjectsAndFiguresOfEightKeepBothLobes)
{
    auto eight = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = eight->GetPathList();
    list.MoveTo(0, 0);
    list.LineTo(100, 100);
    list.LineTo(100, 0);
    list.LineTo(0, 100);
    list.EndPath(PathEndClose);
    EXPECT_EQ(UnionShapes({eight.get()}, false), nullptr);

    auto far = RectShape(1000, 1000, 1010, 1010);
    auto r = UnionShapes({eight.get(), far.get()}, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetPathList().GetCount(), 3u);
    EXPECT_NEAR(EnclosedArea(*r), 2 * 2500 + 100, 1e-6);
    EXPECT_TRUE(r->GetTransform().IsIdentity());
}

/// The anchors of a path, its repeated end anchor left out.
std::vector<CQN_Point> Corners(const CQN_VeskPath& path)
{
    std::vector<CQN_Point> out;
    for (std::size_t i = 0; i < path.GetNodeCount(); ++i)
        out.push_back({path.GetNode(i)->x, path.GetNode(i)->y});
    if (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y)
        out.pop_back();
    return out;
}

// Squares on top of each other or side by side weld into one outline
// through the corners of what they cover, and an outline drawn back to its
// start without being closed keeps all of its sides.
TEST(IntegerPolygons, CoincidentAndTouchingSquaresWeldIntoOneOutline)
{
    struct Case
    {
        const char* what;
        double x0, x1; // the second square's left and right sides
        std::vector<CQN_Point> corners;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"identical", 0, 96, {{0, 0}, {96, 0}, {96, 96}, {0, 96}}},
             {"sharing a side", 96, 192, {{0, 0}, {192, 0}, {192, 96}, {0, 96}}},
         }) {
        for (const bool smooth : {false, true}) {
            auto a = RectShape(0, 0, 96, 96);
            auto b = RectShape(c.x0, 0, c.x1, 96);
            const auto r = UnionShapes({a.get(), b.get()}, smooth);
            ASSERT_TRUE(r) << c.what;
            ASSERT_EQ(r->GetPathList().GetCount(), 1u) << c.what << " smooth " << smooth;
            const CQN_VeskPath& outline = *r->GetPathList().GetPath(0);
            EXPECT_TRUE(outline.closed) << c.what;
            std::vector<CQN_Point> got = Corners(outline);
            ASSERT_EQ(got.size(), c.corners.size()) << c.what << " smooth " << smooth;
            for (const CQN_Point& corner : c.corners)
                EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                                        [&](const CQN_Point& p) {
                                            return std::fabs(p.x - corner.x) < 1e-9 &&
                                                   std::fabs(p.y - corner.y) < 1e-9;
                                        }))
                    << c.what << " misses (" << corner.x << ", " << corner.y << ")";
        }
    }

    // Two unclosed outlines of the 96 square, each ending on its start: open
    // lines pass a weld as they are, all four sides of 96 each.
    auto first = EndMeetingSquare(0, 0, 96), second = EndMeetingSquare(0, 0, 96);
    const auto r = UnionShapes({first.get(), second.get()}, false);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->GetPathList().GetCount(), 2u);
    for (const auto& p : r->GetPathList().Paths()) {
        EXPECT_FALSE(p->closed);
        EXPECT_NEAR(p->GetLength(), 4 * 96, 1e-6);
    }
}

TEST(IntegerPolygons, WeldingRowsGridsAndRingsOfManyObjectsUnitesThemAll)
{
    // Squares of side 10; a frame is a 30 square with a 10 square hole and
    // an island of side 4 alone in the middle of the hole.
    auto squares = [](int count, int columns, double step) {
        std::vector<std::unique_ptr<CQN_VeskObjectShape>> out;
        for (int i = 0; i < count; ++i) {
            const double x = (i % columns) * step, y = (i / columns) * step;
            out.push_back(RectShape(x, y, x + 10, y + 10));
        }
        return out;
    };
    auto frames = [](int count) {
        std::vector<std::unique_ptr<CQN_VeskObjectShape>> out;
        for (int i = 0; i < count; ++i) {
            const double x = i * 40.0;
            auto frame = RectShape(x, 0, x + 30, 30);
            frame->GetPathList().AddRect(x + 10, 10, x + 20, 20);
            out.push_back(std::move(frame));
            out.push_back(RectShape(x + 13, 13, x + 17, 17));
        }
        return out;
    };
    struct Case
    {
        const char* what;
        std::vector<std::unique_ptr<CQN_VeskObjectShape>> objects;
        std::size_t paths;
        double area;
    };
    Case cases[] = {
        {"overlapping row", squares(600, 600, 8), 1, (599 * 8 + 10) * 10},
        {"row with gaps", squares(600, 600, 12), 600, 600 * 100},
        {"touching row", squares(600, 600, 10), 1, 600 * 100},
        {"overlapping grid", squares(900, 30, 8), 1, (29 * 8 + 10) * (29 * 8 + 10)},
    };
    for (Case& c : cases) {
        std::vector<CQN_VeskObject*> list;
        for (const auto& o : c.objects)
            list.push_back(o.get());
        const auto r = UnionShapes(list, false);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->GetPathList().GetCount(), c.paths) << c.what;
        EXPECT_NEAR(EnclosedArea(*r), c.area, 1e-6) << c.what;
    }

    // An island inside a hole stays apart from its frame; the hole stays open.
    const auto ringed = frames(100);
    std::vector<CQN_VeskObject*> list;
    for (const auto& o : ringed)
        list.push_back(o.get());
    const auto r = UnionShapes(list, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetPathList().GetCount(), 300u);
    for (const double x : {0.0, 40.0 * 57, 40.0 * 99}) {
        EXPECT_TRUE(r->GetPathList().HitTest(x + 5, 5)) << x;
        EXPECT_FALSE(r->GetPathList().HitTest(x + 11, 11)) << x;
        EXPECT_TRUE(r->GetPathList().HitTest(x + 15, 15)) << x;
    }
}

// A weld keeps the parts of open lines outside every welded area, however
// many objects it takes: each line is cut by the squares it crosses, even
// where those are welded in another run than its own.
TEST(IntegerPolygons, WeldingManyObjectsWithOpenLinesKeepsTheLinesOutsideEveryArea)
{
    const int count = 200;
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> objects;
    auto addLine = [&objects](double x0, double y0, double x1, double y1) {
        auto line = std::make_unique<CQN_VeskObjectShape>();
        line->GetPathList().MoveTo(x0, y0);
        line->GetPathList().LineTo(x1, y1);
        line->GetPathList().EndPath();
        objects.push_back(std::move(line));
    };
    for (int i = 0; i < count; ++i) {
        objects.push_back(RectShape(i * 8.0, 0, i * 8.0 + 10, 10));
        addLine(i * 8.0 + 4, -5, i * 8.0 + 4, 15); // 5 below and 5 above the row
    }
    const double end = (count - 1) * 8.0 + 10;
    addLine(-20, 5, end + 20, 5);       // along the whole row: its two ends
    addLine(-20, 100, 10, 100);         // far from everything: whole
    addLine(end / 2, -30, end / 2, 30); // across the middle: 30 below, 20 above
    std::vector<CQN_VeskObject*> list;
    for (const auto& o : objects)
        list.push_back(o.get());

    const auto r = UnionShapes(list, false);
    ASSERT_TRUE(r);
    std::size_t open = 0, closed = 0;
    double openLength = 0;
    for (const auto& p : r->GetPathList().Paths()) {
        if (p->closed) {
            ++closed;
        } else {
            ++open;
            openLength += p->GetLength();
        }
    }
    EXPECT_EQ(closed, 1u);
    EXPECT_NEAR(EnclosedArea(*r), end * 10, 1e-6);
    EXPECT_EQ(open, std::size_t(2 * count + 2 + 1 + 2));
    EXPECT_NEAR(openLength, count * 10 + 40 + 30 + 50, 1e-6);
}

TEST(IntegerPolygons, OutlinesOfEitherTurnAndSelfOverlappingStarsUniteAlike)
{
    auto forward = RectShape(0, 0, 96, 96);
    auto backward = std::make_unique<CQN_VeskObjectShape>();
    auto path = RectShape(48, 48, 144, 144)->GetPathList().GetPath(0)->Clone();
    path->Reverse();
    backward->GetPathList().AddPath(std::move(path));
    auto both = UnionShapes({forward.get(), backward.get()}, false);
    EXPECT_NEAR(EnclosedArea(*both), 16128, 1e-6);

    // A five-pointed star drawn as one line: even-odd leaves its centre open.
    auto star = std::make_unique<CQN_VeskObjectShape>();
    for (int i = 0; i < 5; ++i) {
        const double a = (i * 144 - 90) * 3.14159265358979 / 180;
        const double x = 1000 + 100 * std::cos(a), y = 100 * std::sin(a);
        if (i == 0)
            star->GetPathList().MoveTo(x, y);
        else
            star->GetPathList().LineTo(x, y);
    }
    star->GetPathList().EndPath(PathEndClose);
    auto withStar = UnionShapes({forward.get(), star.get()}, false);
    EXPECT_TRUE(withStar->GetPathList().HitTest(1000 + 60, -30)); // a point of the star
    EXPECT_FALSE(withStar->GetPathList().HitTest(1000, 0));       // its centre
}

TEST(IntegerPolygons, CombineCodesCoverBothDifferencesAndOpenLines)
{
    auto a = RectShape(0, 0, 96, 96);
    auto b = RectShape(48, 48, 144, 144);
    struct Case
    {
        ShapeOp op;
        double area;
    };
    for (const auto& [op, area] : std::initializer_list<Case>{{ShapeOp::Union, 16128},
                                                              {ShapeOp::Intersection, 2304},
                                                              {ShapeOp::BMinusA, 6912},
                                                              {ShapeOp::AMinusB, 6912},
                                                              {ShapeOp::AMinusBAlt, 6912},
                                                              {ShapeOp::Xor, 13824}}) {
        auto r = CombineTwoShapes(a.get(), b.get(), op, false);
        ASSERT_TRUE(r) << int(op);
        EXPECT_NEAR(EnclosedArea(*r), area, 1e-6) << int(op);
    }
    auto bMinusA = CombineTwoShapes(a.get(), b.get(), ShapeOp::BMinusA, false);
    EXPECT_GT(bMinusA->GetBounds().x1, 100); // it is B's remainder, not A's

    // An open line through a closed shape: the pieces inside.
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(-50, 48);
    line->GetPathList().LineTo(200, 48);
    line->GetPathList().EndPath();
    auto inside = CombineTwoShapes(line.get(), a.get(), ShapeOp::Intersection, false);
    ASSERT_TRUE(inside);
    EXPECT_NEAR(TotalLength(*inside), 96, 1e-6);
    EXPECT_EQ(CombineTwoShapes(a.get(), nullptr, ShapeOp::Union, false), nullptr);
}

} // namespace
