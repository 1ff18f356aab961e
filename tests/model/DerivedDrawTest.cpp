// Dash patterns and dash sets, dash copies, the cuttable version, package
// ids, and the drawing of objects in the canvas's modes.

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectDash.h"
#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>

namespace {

// Gives one open path of two nodes: EndPath finishes it without joining the end to the start, as
// the print test shows by getting it back in an unfilled list.
std::unique_ptr<CQN_VeskObjectShape> Line(double x0, double y0, double x1, double y1)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().MoveTo(x0, y0);
    s->GetPathList().LineTo(x1, y1);
    s->GetPathList().EndPath();
    return s;
}

// Gives one closed path whose nodes run (x0, y0), (x1, y0), (x1, y1), (x0, y1); later tests rely
// on node 1 being the corner at x1, y0. The bounds are recomputed after AddRect because the offset
// and grow builders further down read GetBounds.
std::unique_ptr<CQN_VeskObjectShape> Rect(double x0, double y0, double x1, double y1)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().AddRect(x0, y0, x1, y1);
    s->GetPathList().RecomputeBounds();
    return s;
}

/// Red, green, blue and alpha of one pixel of an image context.
struct Rgba
{
    int r, g, b, a;
};

Rgba PixelAt(CQN_DrawingContext& context, int x, int y)
{
    // A row is found by the stride, which may be wider than four bytes times the width. The bytes
    // lie as blue, green, red, alpha, so they are picked out in the order 2, 1, 0, 3. Nothing
    // checks the range: x and y must lie inside the image.
    const std::uint8_t* p = context.GetData() + y * context.GetStride() + x * 4;
    return {p[2], p[1], p[0], p[3]};
}

// A 100 x 100 image that starts fully transparent, so in the tests an alpha of 0 means that
// nothing was painted at that pixel.
struct Canvas
{
    Canvas()
    {
        // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(context.CreateSurface(100, 100, DrawingSurfaceKind::Image));
        context.ClearTransparent();
    }
    CQN_DrawingContext context;
};

}  // namespace

TEST(StrokeDash, NormalisesToAnEvenCountOfLeadingPositiveLengths)
{
    struct Case
    {
        std::initializer_list<double> lengths;
        int count;
        double last;
    };
    // The list stops at the first 0, so {4, 2, 0, 5} keeps 4 and 2. An odd count is made even by
    // one more length: {4, 2, 3} becomes four lengths ending in 3. Eleven lengths are cut to ten.
    // A leading 0 or a negative length gives no dash at all, even when a positive length comes
    // before it, as in {4, -2}.
    for (const Case& c : std::initializer_list<Case>{{{4, 2, 0, 5}, 2, 2},
                                                     {{4, 2, 3}, 4, 3},
                                                     {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 10, 10},
                                                     {{0, 4}, 0, 0},
                                                     {{4, -2}, 0, 0},
                                                     {{-4, 2}, 0, 0}}) {
        const StrokeDash dash(c.lengths);
        EXPECT_EQ(dash.count, c.count) << *c.lengths.begin();
        // An empty pattern has no last length, and count - 1 would turn into a huge index.
        if (c.count > 0) {
            EXPECT_EQ(dash.lengths[std::size_t(c.count - 1)], c.last);
        }
        EXPECT_EQ(dash.IsDashed(), c.count > 0);
    }
}

TEST(StrokeDash, UserSetHoldsBuiltInsThenCustomPatternsThatSurviveARestart)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(tmp ? tmp : "/tmp") / "dash-set-test";
    std::filesystem::create_directories(folder);
    // The folder outlives the test run, so patterns saved by an earlier run are removed before the
    // set is built; otherwise they could upset the counts below.
    std::filesystem::remove(folder / "custom_strokes.xml");

    // The user set is shared by the whole process and can be created once: a second
    // CreateUserStrokeDashSet gives null while the first exists. A set left by another test would
    // therefore fail the ASSERT that follows.
    DeleteStrokeDashSets();
    StrokeDashSet* set = CreateUserStrokeDashSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(CreateUserStrokeDashSet(), nullptr);
    set->SetFolder(CQN_FilePath(folder.string()));
    AddBuiltInDashPatterns(*set);
    ASSERT_GE(set->GetCount(), 2u);
    // Entry 0 of the built-ins is the solid line and the dashes start at entry 1.
    EXPECT_FALSE(set->GetDash(0)->IsDashed());
    EXPECT_TRUE(set->GetDash(1)->IsDashed());
    // Custom patterns follow the built-ins, so this count is also the index of the first custom
    // one after the reload.
    const std::size_t builtIns = set->GetCount();

    StrokeDash* first = set->GetDash(0);
    StrokeDash* custom = set->FindOrAdd(std::make_unique<StrokeDash>(std::initializer_list<double>{4, 2, 3}, true));
    // FindOrAdd answers with the entry already held when the lengths match. A caller must go on
    // with the returned pointer and not with the pattern it passed in, and the set does not grow
    // here.
    EXPECT_EQ(set->FindOrAdd(std::make_unique<StrokeDash>(std::initializer_list<double>{4, 2, 3}, true)), custom);
    // Forty more patterns, {1, 1} to {40, 1}, make the set grow well past its first size, so that
    // a pointer handed out earlier would go stale if entries were stored by value in a growing
    // array.
    for (int i = 0; i < 40; ++i)
        set->AddDash(std::make_unique<StrokeDash>(std::initializer_list<double>{double(i + 1), 1}, true));
    EXPECT_EQ(set->GetDash(0), first);  // entries never move
    ASSERT_TRUE(SaveCustomStrokes(*set));

    // Stands for a restart: the pointers set, first and custom belong to the old set and are not
    // used past this line until set is assigned anew.
    DeleteStrokeDashSets();
    set = CreateUserStrokeDashSet();
    set->SetFolder(CQN_FilePath(folder.string()));
    // The built-ins go in before the load, in the same order as at first, so that the custom
    // patterns land behind them at index builtIns.
    AddBuiltInDashPatterns(*set);
    ASSERT_TRUE(LoadCustomStrokes(*set));
    // 41 is the pattern {4, 2, 3} plus the forty from the loop. The second FindOrAdd added
    // nothing, and the built-ins are not saved, or they would be counted twice here.
    EXPECT_EQ(set->GetCount(), builtIns + 41);
    const StrokeDash* back = set->GetDash(builtIns);
    EXPECT_TRUE(back->custom);
    // The pattern comes back in its even form of four lengths, the last being the added 3.
    EXPECT_EQ(back->count, 4);
    EXPECT_EQ(back->lengths[3], 3);
    // Leaves no shared set behind for the tests that run later in the same process.
    DeleteStrokeDashSets();
}

TEST(DashCopy, DashesAStraightLineAndGoesWithTheDash)
{
    // The shape is handed the address of this pattern, so it is declared before the shape and is
    // destroyed after it. The other dash tests keep the same order.
    StrokeDash dash({4, 2});
    auto line = Line(0, 0, 20, 0);
    // With true as the second argument the dash copy exists as soon as the call returns; no
    // separate rebuild is asked for.
    line->SetStrokeDash(&dash, true);
    ASSERT_NE(line->side.Get().dash_copy, nullptr);
    const CQN_VeskPathList& pieces = line->side.Get().dash_copy->GetPathList();
    // The pattern repeats every 6 units, so dashes start at 0, 6, 12 and 18. The last would run to
    // 22 but is cut off at the line's end, 20.
    const double expected[][2] = {{0, 4}, {6, 10}, {12, 16}, {18, 20}};
    ASSERT_EQ(pieces.GetCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const CQN_VeskPath& p = *pieces.GetPath(i);
        EXPECT_NEAR(p.GetNode(0)->x, expected[i][0], 1e-9) << i;
        // The end is taken from the last node by count, so the check does not depend on how many
        // nodes a dash is made of.
        EXPECT_NEAR(p.GetNode(p.GetNodeCount() - 1)->x, expected[i][1], 1e-9) << i;
    }
    // While a dash copy exists it is what gets cut in place of the line. Once the dash is taken
    // away the copy goes too, and the line stands for itself again.
    EXPECT_EQ(GetCuttableVersion(line.get()), line->side.Get().dash_copy.get());

    line->SetStrokeDash(nullptr, true);
    EXPECT_EQ(line->side.Get().dash_copy, nullptr);
    EXPECT_EQ(GetCuttableVersion(line.get()), line.get());
}

TEST(DashCopy, EachPathStartsWithAFullDashAndCurvesKeepTheirLength)
{
    StrokeDash dash({10, 10});
    // The first path is 15 units long: a dash from 0 to 10, then 5 units of a gap left unfinished.
    // If the pattern ran on into the next path, that path would open with the other 5 units of gap
    // instead of a dash.
    auto shape = Line(0, 0, 15, 0);
    shape->GetPathList().MoveTo(0, 50);
    shape->GetPathList().GetCurrentPath()->CurveTo(0, 50 + 40, 60, 50 + 40, 60, 50);
    shape->GetPathList().EndPath();
    shape->SetStrokeDash(&dash, true);
    ASSERT_NE(shape->side.Get().dash_copy, nullptr);
    const CQN_VeskPathList& pieces = shape->side.Get().dash_copy->GetPathList();
    ASSERT_GE(pieces.GetCount(), 3u);
    // The second path's first dash starts at its own start.
    EXPECT_NEAR(pieces.GetPath(1)->GetNode(0)->x, 0, 1e-9);
    EXPECT_NEAR(pieces.GetPath(1)->GetNode(0)->y, 50, 1e-9);
    double drawn = 0;
    // Starts at 1 because piece 0 is the single dash of the straight first path; the rest come
    // from the curve.
    for (std::size_t i = 1; i < pieces.GetCount(); ++i)
        drawn += pieces.GetPath(i)->GetLength();
    const double total = shape->GetPathList().GetPath(1)->GetLength();
    // Half of every 20 units is drawn; the tail decides the rest.
    EXPECT_NEAR(drawn, total / 2, 10.5);
}

// Where a gap ends exactly on a corner or on the end of a path, the dash copy
// holds no piece of length 0 there (the machine would get a plunge of the
// blade on one spot).
TEST(DashCopy, AGapEndingOnACornerOrTheEndLeavesNoEmptyPiece)
{
    StrokeDash dash({4, 2});
    struct Case
    {
        std::vector<std::pair<double, double>> nodes;
        std::vector<std::pair<double, double>> pieces; // start and end x of each dash
    };
    // In the first case the gap from 4 to 6 ends on the middle node at 6, where the next dash must
    // start without a stub before it. In the second, four repeats of 6 make exactly 24, so the gap
    // from 22 to 24 ends on the path's end and no fifth dash may begin there.
    for (const Case& c : std::initializer_list<Case>{
             {{{0, 0}, {6, 0}, {10, 0}}, {{0, 4}, {6, 10}}},
             {{{0, 0}, {24, 0}}, {{0, 4}, {6, 10}, {12, 16}, {18, 22}}}}) {
        auto line = std::make_unique<CQN_VeskObjectShape>();
        line->GetPathList().MoveTo(c.nodes[0].first, c.nodes[0].second);
        for (std::size_t i = 1; i < c.nodes.size(); ++i)
            line->GetPathList().LineTo(c.nodes[i].first, c.nodes[i].second);
        line->GetPathList().EndPath();
        line->SetStrokeDash(&dash, true);
        ASSERT_NE(line->side.Get().dash_copy, nullptr);
        const CQN_VeskPathList& pieces = line->side.Get().dash_copy->GetPathList();
        // A piece of length 0 would show up as one path too many, so the count is the real check.
        // It is an ASSERT because the loop below indexes the pieces by the expected count.
        ASSERT_EQ(pieces.GetCount(), c.pieces.size()) << c.nodes.back().first;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            const CQN_VeskPath& p = *pieces.GetPath(i);
            EXPECT_NEAR(p.GetNode(0)->x, c.pieces[i].first, 1e-9) << i;
            EXPECT_NEAR(p.GetNode(p.GetNodeCount() - 1)->x, c.pieces[i].second, 1e-9) << i;
        }
    }
}

// A curve is cut at true arc lengths however unevenly its parameter runs, so
// that its dashes are as long as the pattern's and no sliver of a dash is left
// where a gap ends on the curve's end. The curves lie on the x axis from 0 to
// the given length, with the control points on the ends (slow at both ends);
// hand work with the pattern (4, 2) gives the dashes.
TEST(DashCopy, CurvesAreCutAtTrueArcLengths)
{
    StrokeDash dash({4, 2});
    struct Case
    {
        double length;
        std::vector<std::pair<double, double>> pieces; // start and end x of each dash
    };
    // At 30 and 29.9 units the last gap reaches or passes the end, so five dashes remain. At 30.5
    // a sixth dash starts at 30 and is 0.5 long, which is a true remainder and must be kept. For
    // 300 units a sample of the dashes is listed, from the start, the middle and the end.
    for (const Case& c : std::initializer_list<Case>{
             {30, {{0, 4}, {6, 10}, {12, 16}, {18, 22}, {24, 28}}},
             {29.9, {{0, 4}, {6, 10}, {12, 16}, {18, 22}, {24, 28}}},
             {30.5, {{0, 4}, {6, 10}, {12, 16}, {18, 22}, {24, 28}, {30, 30.5}}},
             {300, {{0, 4}, {6, 10}, {12, 16}, {144, 148}, {288, 292}, {294, 298}}}}) {
        auto curve = std::make_unique<CQN_VeskObjectShape>();
        curve->GetPathList().MoveTo(0, 0);
        // With the control points on the ends, x = length * (3t² - 2t³). For a length of 30, t =
        // 0.25 lies at about 4.7 units and not at 7.5, so cutting by the parameter as if it were
        // distance would miss the expected places by far more than the tolerance.
        curve->GetPathList().GetCurrentPath()->CurveTo(0, 0, c.length, 0, c.length, 0);
        curve->GetPathList().EndPath();
        curve->SetStrokeDash(&dash, true);
        ASSERT_NE(curve->side.Get().dash_copy, nullptr);
        const CQN_VeskPathList& pieces = curve->side.Get().dash_copy->GetPathList();
        // The 300-unit case does not list each dash, so its count is written out: 300 / 6 = 50,
        // the last dash running from 294 to 298.
        if (c.length < 100)
            ASSERT_EQ(pieces.GetCount(), c.pieces.size()) << c.length;
        else
            ASSERT_EQ(pieces.GetCount(), 50u) << c.length;
        for (const auto& [from, to] : c.pieces) {
            // Dashes start at multiples of 6, so the start gives the index: 144 / 6 = 24 and 294 /
            // 6 = 49. A new case must keep to such starts.
            const CQN_VeskPath& p = *pieces.GetPath(std::size_t(from / 6));
            // The tolerance is wider than the 1e-9 used for straight lines, because the place of
            // an arc length on a curve has to be found numerically.
            EXPECT_NEAR(p.GetNode(0)->x, from, 0.01) << c.length << " " << from;
            EXPECT_NEAR(p.GetNode(p.GetNodeCount() - 1)->x, to, 0.01) << c.length << " " << from;
        }
    }
}

// A pattern far finer than its shape would be cut into more pieces than
// memory holds (a line 1e12 units long, or one to a point at infinity, at 1
// on and 1 off): no dash copy is built, at once, and the shape is cut whole.
// The bound is 2^20 dashes and gaps: a line of 1.1e6 units takes 1.1e6 of
// them and is refused; one of 1e5 units is dashed whole, into 50000 dashes.
TEST(DashCopy, APatternTooFineForItsShapeBuildsNoCopy)
{
    StrokeDash dash({1, 1});
    struct Case
    {
        double length;
        std::size_t dashes; ///< 0: no copy
    };
    for (const Case& c : std::initializer_list<Case>{
             {1e12, 0}, {std::numeric_limits<double>::infinity(), 0}, {1.1e6, 0}, {1e5, 50000}}) {
        auto line = Line(0, 0, c.length, 0);
        line->SetStrokeDash(&dash, true);
        // A refused copy is not an error for the caller: the slot stays empty and the shape itself
        // is handed out for cutting.
        if (c.dashes == 0) {
            EXPECT_EQ(line->side.Get().dash_copy, nullptr) << c.length;
            EXPECT_EQ(GetCuttableVersion(line.get()), line.get()) << c.length;
            continue;
        }
        ASSERT_NE(line->side.Get().dash_copy, nullptr) << c.length;
        const CQN_VeskPathList& pieces = line->side.Get().dash_copy->GetPathList();
        // Fatal on a wrong count, since the next step reads the piece at dashes - 1.
        ASSERT_EQ(pieces.GetCount(), c.dashes);
        const CQN_VeskPath& last = *pieces.GetPath(c.dashes - 1);
        // Dashes start on even units, so on a line of 100000 the last runs from 99998 to 99999 and
        // a gap fills the final unit. The tolerance allows for rounding that may build up along so
        // many steps.
        EXPECT_NEAR(last.GetNode(0)->x, c.length - 2, 1e-6);
        EXPECT_NEAR(last.GetNode(last.GetNodeCount() - 1)->x, c.length - 1, 1e-6);
    }
}

TEST(CuttableVersion, StyleTestsComeBeforeTheDashCopy)
{
    StrokeDash dash({4, 2});
    // Walks through the style numbers 0 to 9 by cast, so renumbering the styles changes what is
    // tested here.
    for (int style = 0; style <= 9; ++style) {
        auto line = Line(0, 0, 20, 0);
        line->SetCutStyle(CutStyle(style));
        const bool uncut = style == 4 || style == 9;
        EXPECT_EQ(line->IsCuttable(), !uncut) << style;
        EXPECT_EQ(GetCuttableVersion(line.get(), CuttableSkipPrintCutPrint) == nullptr, uncut) << style;
        // Asked again with a dash set: an uncut style must still give null. If the dash copy were
        // looked at first, a dashed line of such a style would be cut.
        line->SetStrokeDash(&dash, true);
        EXPECT_EQ(GetCuttableVersion(line.get(), CuttableSkipPrintCutPrint) == nullptr, uncut) << style;
    }
    auto print = Line(0, 0, 20, 0);
    print->SetCutStyle(CutStyle::PrintCutPrint);
    // Without CuttableSkipPrintCutPrint the same kind of object is handed out as itself; it is the
    // flag that leaves it out.
    EXPECT_EQ(GetCuttableVersion(print.get()), print.get());

    auto welded = Line(0, 0, 20, 0);
    // The weld mark rules an object out whatever its style, and no flag is needed for that.
    welded->weld = true;
    EXPECT_EQ(GetCuttableVersion(welded.get()), nullptr);
}

TEST(CuttableVersion, CacheAndDetachedDashCopyAreStamped)
{
    StrokeDash dash({4, 2});
    auto line = Line(0, 0, 20, 0);
    line->selected = true;
    line->draw_order = 7;
    line->SetStrokeDash(&dash, true);
    std::unique_ptr<CQN_VeskObject> taken;
    // CuttableDetachDash moves the dash copy out of the line into taken. The returned pointer is
    // the same object, so it is good only as long as taken holds it. The two zeros are the cache
    // keys, unused here.
    CQN_VeskObject* copy = GetCuttableVersion(line.get(), CuttableDetachDash, 0, 0, &taken);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(taken.get(), copy);
    EXPECT_EQ(line->side.Get().dash_copy, nullptr);
    // The copy has to carry the source's selection and draw order, because whoever detached it no
    // longer has the line's own slot to tie the two together.
    EXPECT_TRUE(copy->selected);
    EXPECT_EQ(copy->draw_order, 7);

    auto cached = std::make_unique<CQN_VeskObjectShape>();
    // The bare pointer is noted before the move, since the unique_ptr is empty afterwards and the
    // address is needed for comparing.
    CQN_VeskObject* cachedRaw = cached.get();
    line->SetCutCacheEntry(42, std::move(cached));
    // A cache entry whose key matches is preferred to the object itself.
    EXPECT_EQ(GetCuttableVersion(line.get(), 0, 42), cachedRaw);
    // The second key is a fallback: 43 has no entry, so the lookup goes on to 42.
    EXPECT_EQ(GetCuttableVersion(line.get(), 0, 43, 42), cachedRaw);
    // Key 0 with a null object empties the whole cache. The entry stored under 42 is gone
    // afterwards.
    line->SetCutCacheEntry(0, nullptr);
    EXPECT_TRUE(line->side.Get().cut_cache.empty());
}

// The area check takes every node truncated toward zero to whole units, so a
// shape reaching 1152.4 units lies within a 12 inch area (1152 units).
TEST(CutArea, NodesAreTruncatedToWholeUnits)
{
    struct Case
    {
        double x0, y0, x1, y1;
        bool outside;
    };
    // Truncation goes toward zero on both sides of it: -0.6 becomes 0 and is inside, where
    // rounding down would give -1 and put it outside. 1152.99 becomes 1152, exactly on the limit,
    // which still counts as inside; 1153 is the first whole unit beyond.
    for (const Case& c : std::initializer_list<Case>{{96, 96, 1152.4, 192, false},
                                                     {96, 96, 1153, 192, true},
                                                     {-0.6, 96, 192, 192, false},
                                                     {-1, 96, 192, 192, true},
                                                     {96, 96, 192, 1152.99, false}}) {
        auto square = Rect(c.x0, c.y0, c.x1, c.y1);
        // The flag is set to the wrong answer first, so the test fails if CheckCutArea sets it but
        // does not clear it, or the other way round.
        square->outside_cut_area = !c.outside;
        std::vector<CQN_VeskObject*> outside;
        square->CheckCutArea(0, 12, 0, 12, outside);
        EXPECT_EQ(square->outside_cut_area, c.outside) << c.x0 << " " << c.x1 << " " << c.y1;
        EXPECT_EQ(outside.size(), c.outside ? 1u : 0u) << c.x0 << " " << c.x1;
        // hull_bounds keeps the truncated values in the order left, right, then the y pair. For
        // -0.6 the expected value is -0.0, which compares equal to 0.
        EXPECT_EQ(square->hull_bounds[0], std::trunc(c.x0));
        EXPECT_EQ(square->hull_bounds[1], std::trunc(c.x1));
        EXPECT_EQ(square->hull_bounds[3], std::trunc(c.y1));
    }

    // One node is never outside; a welded object is left as it is.
    auto dot = std::make_unique<CQN_VeskObjectShape>();
    dot->GetPathList().MoveTo(2000, 2000);
    dot->GetPathList().EndPath();
    // The node lies far outside the 1152 units and the flag starts out true, so the check must
    // actively clear it for a shape of one node.
    dot->outside_cut_area = true;
    std::vector<CQN_VeskObject*> outside;
    dot->CheckCutArea(0, 12, 0, 12, outside);
    EXPECT_FALSE(dot->outside_cut_area);
    auto welded = Rect(96, 96, 2000, 192);
    // The right edge at 2000 would be outside, yet the flag keeps its false and the object is not
    // listed.
    welded->weld = true;
    welded->CheckCutArea(0, 12, 0, 12, outside);
    EXPECT_FALSE(welded->outside_cut_area);
    // The list is shared by both calls above, so neither the dot nor the welded square may have
    // been added.
    EXPECT_TRUE(outside.empty());
}

TEST(CutPaths, BlackoutRingYieldsOneCutPathAndANormalRingTwo)
{
    // The ring has an outer square and a hole. Drawn normally both outlines are cut; as a blackout
    // the hole counts as covered, so just the outer outline is left.
    for (const auto& [style, count] : {std::pair{ObjectStyle::Normal, 2u}, {ObjectStyle::Blackout, 1u}}) {
        auto ring = Rect(0, 0, 96, 96);
        ring->GetPathList().AddRect(24, 24, 72, 72);
        // Set straight on the member, so the count follows from the style alone, without the
        // rebuilding that SetStyle can bring with it.
        ring->style = style;
        CQN_VeskPathListReference paths;
        ring->CollectCutPaths(paths);
        EXPECT_EQ(paths.GetCount(), count);
    }
}

TEST(Tags, PackageIdsAddMergeAndCollect)
{
    CQN_VeskObjectShape a;
    // With true an id is added to those present, a repeated id is taken once and 0 is passed over,
    // so three calls leave {7}. With false the new id replaces what was there, leaving {9}.
    a.AddZId(7, true);
    a.AddZId(7, true);
    a.AddZId(0, true);
    EXPECT_EQ(a.z, (std::vector<std::uint32_t>{7}));
    a.AddZId(9, false);
    EXPECT_EQ(a.z, (std::vector<std::uint32_t>{9}));

    CQN_VeskObjectShape from, into;
    from.z = {5, 3};
    into.z = {3, 8};
    // The merge is a sorted union: {3, 8} and {5, 3} give {3, 5, 8}, with the shared 3 held once.
    into.MergeZIds(&from);
    EXPECT_EQ(into.z, (std::vector<std::uint32_t>{3, 5, 8}));

    CQN_VeskObjectGroup group;
    group.z = {1};
    auto c1 = std::make_unique<CQN_VeskObjectShape>();
    c1->z = {2};
    auto c2 = std::make_unique<CQN_VeskObjectShape>();
    c2->z = {1};
    group.AddChild(std::move(c1));
    group.AddChild(std::move(c2));
    std::vector<std::uint32_t> all;
    // Collecting puts the children's ids first, in child order, and the group's own last: 2, 1,
    // then 1. Unlike the merge it keeps duplicates, so a caller that wants distinct ids must
    // remove them.
    group.CollectZIds(all, true);
    EXPECT_EQ(all, (std::vector<std::uint32_t>{2, 1, 1}));

    // A size of 0 is refused with false, and the width stays at the 3.0 that a new shape starts
    // with.
    EXPECT_FALSE(a.SetSizeValueX(0));
    EXPECT_EQ(a.side.Get().template_width, 3.0);
}

TEST(Drawing, CutStyleModeStrokesInTheStyleColour)
{
    struct Case
    {
        CutStyle style;
        Rgba centre;
    };
    for (const Case& c : std::initializer_list<Case>{{CutStyle::Cut, {255, 0, 0, 255}},
                                                     {CutStyle::Draw, {0, 0, 255, 255}},
                                                     {CutStyle::Score, {0, 255, 0, 255}},
                                                     {CutStyle::FlexCut, {0xA0, 0, 0, 255}},
                                                     {CutStyle::None, {0, 0, 0, 0}}}) {
        Canvas canvas;
        // The line lies at y = 50.5, the middle of pixel row 50, so that row is covered evenly and
        // shows the full colour. On a whole number the line would straddle two rows and blend.
        auto line = Line(10, 50.5, 90, 50.5);
        line->SetCutStyle(c.style);
        line->Draw(canvas.context, DrawStroke | DrawCutStyleColors);
        const Rgba p = PixelAt(canvas.context, 50, 50);
        EXPECT_EQ(p.r, c.centre.r) << int(c.style);
        EXPECT_EQ(p.g, c.centre.g) << int(c.style);
        EXPECT_EQ(p.b, c.centre.b) << int(c.style);
        EXPECT_EQ(p.a, c.centre.a) << int(c.style);
        // The draw line's 10-pixel underlay shows beside the blue line.
        const Rgba beside = PixelAt(canvas.context, 50, 46);
        // Row 46 is four rows above the line. An underlay 10 pixels wide covers y from 45.5 to
        // 55.5 and so reaches it; the coloured lines of the other styles must not.
        EXPECT_EQ(beside.a > 0, c.style == CutStyle::Draw) << int(c.style);
    }
}

TEST(Drawing, RingHoleStaysUnfilledAndWorkspaceOpacityFades)
{
    Canvas canvas;
    auto ring = Rect(10, 10, 90, 90);
    // Both squares come from AddRect with their corners in the same order. A fill that counted
    // winding direction would paint the hole, so the clear centre shows that the inner path is
    // treated as a hole.
    ring->GetPathList().AddRect(30, 30, 70, 70);
    ring->fill_color = CQN_Color::FromRgb(1, 0, 0);
    ring->Draw(canvas.context, DrawFill | DrawWorkspaceOpacity);
    EXPECT_EQ(PixelAt(canvas.context, 50, 50).a, 0);
    const Rgba filled = PixelAt(canvas.context, 20, 50);
    // The pixel at x = 20 lies in the band between the two squares. The workspace opacity of 0.8
    // gives an alpha of 204, with one step allowed for rounding.
    EXPECT_NEAR(filled.a, 0.8 * 255, 1.0);
}

// A dash pattern makes the outline a dashed line and the shape no area: a
// blue square with a red dashed outline, asked for fill and stroke, leaves its
// centre clear and paints dashes with gaps along its top edge. The same
// square without a dash is filled.
TEST(Drawing, ADashedShapeIsStrokedButNeverFilled)
{
    StrokeDash dash({8, 8});
    for (const bool dashed : {true, false}) {
        Canvas canvas;
        auto box = Rect(10, 10, 90, 90);
        box->fill_color = CQN_Color::FromRgb(0, 0, 1);
        box->stroke_type = StrokeType::Color;
        box->stroke_color = CQN_Color::FromRgb(1, 0, 0);
        box->stroke_width = 2;
        // The false leaves the dash copy unasked for; drawing needs the pattern itself, which
        // HasStrokeDash confirms in the next step.
        if (dashed)
            box->SetStrokeDash(&dash, false);
        ASSERT_EQ(box->HasStrokeDash(), dashed);
        box->Draw(canvas.context, DrawStroke | DrawFill);
        const Rgba centre = PixelAt(canvas.context, 50, 50);
        if (dashed) {
            EXPECT_EQ(centre.a, 0) << "no fill";
        } else {
            EXPECT_EQ(centre.b, 255);
            EXPECT_EQ(centre.a, 255);
        }
        int red = 0, clear = 0;
        // Row 10 lies within the 2-pixel outline along y = 10. Starting at 12 and stopping before
        // 88 keeps the square's vertical sides out of the count. With 8 on and 8 off from x = 10,
        // 38 of these 76 columns fall on dashes and 38 on gaps, so the limit of 20 leaves room for
        // the ends of the dashes.
        for (int x = 12; x < 88; ++x) {
            const Rgba edge = PixelAt(canvas.context, x, 10);
            red += edge.r > 128 && edge.a > 128 ? 1 : 0;
            clear += edge.a == 0 ? 1 : 0;
        }
        EXPECT_GT(red, 20) << "the outline is stroked";
        EXPECT_EQ(clear > 20, dashed) << "gaps only where the outline is dashed";
    }
}

TEST(Drawing, HiddenObjectsAndPathOnly)
{
    Canvas canvas;
    auto box = Rect(10, 10, 90, 90);
    box->fill_color = CQN_Color::FromRgb(0, 0, 1);
    box->visible = false;
    // A hidden object paints nothing. The same canvas is used again below, which works because it
    // is still clear.
    box->Draw(canvas.context, DrawFill);
    EXPECT_EQ(PixelAt(canvas.context, 50, 50).a, 0);

    box->visible = true;
    box->Draw(canvas.context, DrawFill | DrawPathOnly);
    EXPECT_EQ(PixelAt(canvas.context, 50, 50).a, 0);
    double x0, y0, x1, y1;
    // DrawPathOnly leaves the outline as cairo's current path for the caller to use, and does not
    // paint it. cairo does not keep the path in the state that save and restore handle, so it is
    // still there after the drawing call has put the state back.
    cairo_path_extents(canvas.context.GetCairo(), &x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 10);
    EXPECT_EQ(x1, 90);
    // Each save made on the way must be matched by a restore, on the path-only route too, or later
    // drawing would inherit a stray transform or clip.
    EXPECT_EQ(canvas.context.saveDepth, 0);
}

TEST(Drawing, ClipChildClipsItsLaterSiblings)
{
    Canvas canvas;
    CQN_VeskObjectGroup group;
    auto before = Rect(0, 0, 100, 20);
    before->fill_color = CQN_Color::FromRgb(0, 1, 0);
    group.AddChild(std::move(before));
    auto clip = std::make_unique<CQN_VeskObjectGroup>();
    // The kind turns an ordinary group into a clip. It acts on the siblings added after it, so the
    // order of the AddChild calls decides what is clipped.
    clip->kind = ObjectKind::ClipChild;
    auto window = Rect(40, 40, 60, 60);
    // The window has neither fill nor stroke: its shape alone matters, and it must leave no paint
    // of its own in the pixels tested.
    window->fill_type = FillType::None;
    window->stroke_type = StrokeType::None;
    clip->AddChild(std::move(window));
    group.AddChild(std::move(clip));
    auto after = Rect(0, 30, 100, 100);
    after->fill_color = CQN_Color::FromRgb(1, 0, 0);
    group.AddChild(std::move(after));

    EXPECT_TRUE(group.Draw(canvas.context, DrawFill | DrawChildren));
    EXPECT_EQ(PixelAt(canvas.context, 10, 10).g, 255);  // before the clip: whole
    EXPECT_EQ(PixelAt(canvas.context, 50, 50).r, 255);  // inside the clip window
    // The point (10, 80) lies inside the red rectangle but outside the window of 40 to 60, so
    // alpha 0 can come only from the clip.
    EXPECT_EQ(PixelAt(canvas.context, 10, 80).a, 0);    // clipped away
    // The clip has to end with the group, or it would cut off whatever is drawn next in this
    // context.
    EXPECT_EQ(canvas.context.saveDepth, 0);
}

TEST(Pens, NearestPenAndThePenStrokeType)
{
    // The libraries are shared by the process, and the shape further down finds its pen through
    // them, so the test starts with none but its own.
    DeletePenLibraries();
    PenLibraries().push_back(std::make_unique<PenLibrary>(false));
    PenLibrary& library = *PenLibraries().back();
    auto set = std::make_unique<PenSet>(CQN_WideString(u"Two"), 5);
    // A colour ref holds red in its lowest byte and blue in the third, so these are a red pen at
    // index 0 and a blue pen at index 1.
    for (std::uint32_t ref : {0x0000FFu, 0xFF0000u}) {
        auto pen = std::make_unique<Pen>();
        pen->color.SetFromColorRef(ref);
        set->AddPen(std::move(pen));
    }
    PenSet* two = library.AddSet(std::move(set));
    CQN_Color query;
    query.SetFromColorRef(0x5A00C8);  // (200, 0, 90)
    // Measured by squared distance, (200, 0, 90) is 55² + 90² = 11125 from red and 200² + 165² =
    // 67225 from blue, so the red pen wins.
    EXPECT_EQ(library.FindNearestPen(query), two->GetPen(0));
    // A tie goes to the first pen.
    query.SetFromColorRef(0x800080);
    // 0x800080 is (128, 0, 128): it differs from each pen by 127 in one channel and 128 in the
    // other, an exact tie.
    EXPECT_EQ(library.FindNearestPen(query), two->GetPen(0));

    CQN_VeskObjectShape shape;
    shape.stroke_color.SetFromColorRef(0xF00010);
    // Switching to the pen type picks the pen nearest the current stroke colour. 0xF00010 is
    // nearly blue, so it becomes the blue pen; the colour must therefore be set before the type.
    shape.SetStrokeType(StrokeType::Pen);
    Pen* held = nullptr;
    shape.GetStrokePen(held);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, two->GetPen(1));  // the object keeps its own copy
    EXPECT_EQ(held->id, two->GetPen(1)->id);
    CQN_Color stroke;
    shape.GetStrokeColor(stroke);
    // With the pen type the pen's colour is reported, 0xFF0000, and no longer the 0xF00010 the
    // shape was given.
    EXPECT_EQ(stroke.ToColorRef(), 0xFF0000u);

    // The set survives as a ".pens" file.
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path file = std::filesystem::path(tmp ? tmp : "/tmp") / "two.pens";
    ASSERT_TRUE(two->SaveToFile(CQN_FilePath(file.string())));
    PenSet back;
    ASSERT_TRUE(back.LoadFromFile(CQN_FilePath(file.string())));
    EXPECT_EQ(back.name, CQN_WideString(u"Two"));
    ASSERT_EQ(back.GetCount(), 2u);
    CQN_Color c = back.GetPen(1)->color;
    EXPECT_EQ(c.ToColorRef(), 0xFF0000u);
    // Also destroys the library behind the pointers library and two, so this must stay the last
    // step that concerns them.
    DeletePenLibraries();
}

namespace {

/// Registers an offset builder that grows the bounding box and counts its calls.
class FakeOffset : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = DerivedBuilders().offset;
        // The table of builders is shared by the process and the new entry captures this fixture,
        // so it must not stay registered once the fixture is gone. TearDown puts the earlier one
        // back, even after a failed ASSERT in a test.
        DerivedBuilders().offset = [this](const CQN_VeskObject& source, const CQN_VeskOffsetRequest& r) {
            ++calls;
            lastDistance = r.distance;
            auto out = std::make_unique<CQN_VeskObjectShape>();
            // GetPathList is called here on a const source, which needs the cast; the builder only
            // reads the bounds.
            const CQN_VeskBounds b = const_cast<CQN_VeskObject&>(source).GetPathList().GetBounds();
            out->GetPathList().AddRect(b.x0 - r.distance, b.y0 - r.distance, b.x1 + r.distance, b.y1 + r.distance);
            // A second path, one unit square and well inside the first, gives the result an inner
            // path. The blackout test needs it to tell outer paths from inner ones.
            out->GetPathList().AddRect(b.x0 + 1, b.y0 + 1, b.x0 + 2, b.y0 + 2);
            out->GetPathList().RecomputeBounds();
            return out;
        };
    }
    void TearDown() override { DerivedBuilders().offset = saved; }

    std::function<std::unique_ptr<CQN_VeskObject>(const CQN_VeskObject&, const CQN_VeskOffsetRequest&)> saved;
    int calls = 0;
    double lastDistance = 0;
};

}  // namespace

TEST_F(FakeOffset, StylesBuildAndDropTheShadowOutline)
{
    auto ring = Rect(0, 0, 96, 96);
    ring->GetPathList().AddRect(24, 24, 72, 72);
    ring->shadow_size = 0.25;
    ring->SetStyle(ObjectStyle::Shadow, true);
    ASSERT_NE(ring->side.Get().shadow_shape, nullptr);
    // The size is in inches and the builder gets units: 0.25 * 96 = 24. The size is set before the
    // style because SetStyle with true builds the outline at once.
    EXPECT_EQ(lastDistance, 24);
    EXPECT_EQ(ring->GetEffectivePathList(EffectivePaths::Shadow), &ring->side.Get().shadow_shape->path_list);

    const std::uint32_t before = ChangeCounter;
    EXPECT_TRUE(ring->SetShadowSize(0.25));
    // Setting the size it already has succeeds but counts as no change, so ChangeCounter must
    // stand still.
    EXPECT_EQ(ChangeCounter, before);
    EXPECT_FALSE(ring->SetShadowValue(-1));

    ring->SetStyle(ObjectStyle::Blackout, true);
    // Going to Blackout sorts the paths into outer and inner, and the 24 to 72 square is marked as
    // inner. The shadow outline built for the style before remains; going back to Normal is what
    // drops it.
    EXPECT_EQ(ring->GetPathList().GetPath(1)->containment, PathContainment::Inner);
    EXPECT_NE(ring->side.Get().shadow_shape, nullptr);
    ring->SetStyle(ObjectStyle::Normal, true);
    EXPECT_EQ(ring->side.Get().shadow_shape, nullptr);

    ring->style = ObjectStyle::Mixed;
    ring->SetStyle(ObjectStyle::Shadow, true);
    // Mixed is left alone by SetStyle: the request for a shadow does not take.
    EXPECT_EQ(ring->style, ObjectStyle::Mixed);
}

TEST_F(FakeOffset, ExpandingABlackoutShadowKeepsItsOuterPaths)
{
    auto box = Rect(0, 0, 96, 96);
    box->shadow_size = 0.1;
    box->SetStyle(ObjectStyle::ShadowBlackout, true);
    ASSERT_NE(box->side.Get().shadow_shape, nullptr);
    box->ExpandStyleToPaths();
    EXPECT_EQ(box->style, ObjectStyle::Normal);
    EXPECT_EQ(box->side.Get().shadow_shape, nullptr);
    // The fake offset returned two paths, the grown square and the small one inside it. Expanding
    // puts the outer one in place of the object's own paths and drops the inner, so exactly one is
    // left.
    ASSERT_EQ(box->GetPathList().GetCount(), 1u);
    // 0.1 inch is 9.6 units, so the square that began at 0 now begins at -9.6.
    EXPECT_NEAR(box->GetPathList().GetBounds().x0, -9.6, 1e-9);
}

TEST_F(FakeOffset, GrownShapeStepsByFive)
{
    // The fixture saves only the offset builder, so this one is saved and restored by hand. The
    // replacement holds a reference to the local steps, and the loop keeps to EXPECT so that a
    // failure cannot return before the restore.
    const auto savedGrow = DerivedBuilders().growOutline;
    std::vector<std::pair<float, int>> steps;
    DerivedBuilders().growOutline = [&steps](CQN_VeskObject& source, float distance, int join) {
        steps.emplace_back(distance, join);
        auto out = std::make_unique<CQN_VeskObjectShape>();
        const CQN_VeskBounds b = source.GetPathList().GetBounds();
        out->GetPathList().AddRect(b.x0 - distance, b.y0 - distance, b.x1 + distance, b.y1 + distance);
        out->GetPathList().RecomputeBounds();
        return std::unique_ptr<CQN_VeskObject>(std::move(out));
    };
    for (const auto& [size, grows] : {std::pair{0.4, 0}, {1.0, 2}}) {
        steps.clear();
        auto box = Rect(0, 0, 96, 96);
        box->shadow_size = size;
        box->shadow_type = ShadowType::Rounded;
        box->BuildGrownShape();
        // The expected list is made of as many copies of (5.0, 1) as there are grows: none for a
        // size of 0.4 and two for 1.0. Each step has the same distance and the same join value for
        // the rounded type.
        EXPECT_EQ(steps, (std::vector<std::pair<float, int>>(static_cast<std::size_t>(grows), {5.0f, 1})))
            << size;
        // With no step taken there is no grown shape either, and the slot stays empty.
        EXPECT_EQ(box->side.Get().shadow_shape != nullptr, grows > 0);
        EXPECT_EQ(calls, 0); // the outline offset plays no part
    }
    DerivedBuilders().growOutline = savedGrow;
}

// The pen and the node tools edit the object's own paths (or the shadow
// outline it is drawn by), never a line fill, lattice or pierce built from
// them: those are thrown away at the next rebuild, and anything drawn into
// them with them.
TEST_F(FakeOffset, NodeSearchesSkipTheBuiltShapes)
{
    using Slot = std::unique_ptr<CQN_VeskObject> CQN_VeskObjectSide::*;
    for (const auto& [name, slot] :
         {std::pair<const char*, Slot>{"line fill", &CQN_VeskObjectSide::linefill_shape},
          {"lattice", &CQN_VeskObjectSide::lattice_shape},
          {"pierce", &CQN_VeskObjectSide::pierce_shape}}) {
        auto square = Rect(96, 96, 192, 192);
        // The member pointer lets one loop body fill each of the three slots. Writing goes through
        // Edit, while the checks elsewhere read through Get.
        square->side.Edit().*slot = Line(96, 120, 192, 120);
        double distance = -1;
        // The built line ends at (192, 120); the nearest own node is the corner 24 units away.
        EXPECT_EQ(square->FindNodeNear(2.0, 1.25, PathFindAnchorsOnly, &distance), nullptr) << name;
        EXPECT_EQ(square->FindNodeAt(2.0, 1.25, 0), nullptr) << name;
        // The search point is given in inches: (2.0, 1.02) is (192, 97.92) in units, which is 1.92
        // from the corner at (192, 96) and close enough to be found.
        CQN_VeskPathNode* corner = square->FindNodeNear(2.0, 1.02, PathFindAnchorsOnly, &distance);
        ASSERT_NE(corner, nullptr) << name;
        EXPECT_EQ(corner->GetPath(), square->GetPathList().GetPath(0)) << name;
        EXPECT_NEAR(distance, 1.92, 1e-9) << name;
        EXPECT_EQ(square->FindNodeAt(2.0, 1.0, 0), square->GetPathList().GetPath(0)->GetNode(1)) << name;

        // Clearing the handle marks reaches the nodes that were drawn.
        for (CQN_VeskPathNode& n : square->GetPathList().GetPath(0)->Nodes())
            n.handlesDrawn = 1;
        square->ClearHandleMarks();
        for (const CQN_VeskPathNode& n : square->GetPathList().GetPath(0)->Nodes())
            EXPECT_EQ(n.handlesDrawn, 0) << name;
    }

    // A shadow style searches its outline (72..216 here), not the own paths.
    auto square = Rect(96, 96, 192, 192);
    square->shadow_size = 0.25;
    square->SetStyle(ObjectStyle::Shadow, true);
    ASSERT_NE(square->side.Get().shadow_shape, nullptr);
    const CQN_VeskPath* outline = square->side.Get().shadow_shape->GetPathList().GetPath(0);
    // The outline's corner at (216, 72) units is (2.25, 0.75) in inches. The own corner at (2.0,
    // 1.0) must no longer be found, since it is not the outline on show.
    CQN_VeskPathNode* node = square->FindNodeNear(2.25, 0.75, PathFindAnchorsOnly, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetPath(), outline);
    EXPECT_EQ(square->FindNodeAt(2.0, 1.0, 0), nullptr);
}

namespace {

/// The centres, in pixels, of the separate marks drawn on a clear image:
/// each run of touching painted pixels is one mark.
std::vector<CQN_Point> MarkCentres(CQN_DrawingContext& context)
{
    const int w = context.GetWidth(), h = context.GetHeight();
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<CQN_Point> centres;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[static_cast<std::size_t>(y0 * w + x0)] || PixelAt(context, x0, y0).a == 0)
                continue;
            int left = x0, right = x0, top = y0, bottom = y0;
            std::vector<std::pair<int, int>> open{{x0, y0}};
            seen[static_cast<std::size_t>(y0 * w + x0)] = 1;
            while (!open.empty()) {
                const auto [x, y] = open.back();
                open.pop_back();
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    char& mark = seen[static_cast<std::size_t>(ny * w + nx)];
                    if (!mark && PixelAt(context, nx, ny).a != 0) {
                        // Marked when it is put on the stack, not when taken off, so that no pixel
                        // is stacked twice.
                        mark = 1;
                        open.emplace_back(nx, ny);
                    }
                }
            }
            // The + 1 takes in the far edge of the last pixel: a mark covering columns 20 to 27
            // spans 20 to 28 and has its centre at 24.
            centres.push_back({(left + right + 1) / 2.0, (top + bottom + 1) / 2.0});
        }
    return centres;
}

}  // namespace

// A lattice, line fill or stones drawn in a shape's place keep the node and
// end marks on the shape's own outline, the nodes the node tool picks and
// edits: a 2 x 2 in square with every node selected shows its four corners
// and nothing at the ends of the built bars (which meet its sides).
TEST(Drawing, NodeMarksStayOnTheOutlineUnderABuiltShape)
{
    using Slot = std::unique_ptr<CQN_VeskObject> CQN_VeskObjectSide::*;
    constexpr double kMargin = 24; // pixels round the square, so that whole marks show
    for (const auto& [name, slot] :
         {std::pair<const char*, Slot>{"lattice", &CQN_VeskObjectSide::lattice_shape},
          {"line fill", &CQN_VeskObjectSide::linefill_shape},
          {"rhinestones", &CQN_VeskObjectSide::rhinestone_shape}}) {
        auto square = Rect(0, 0, 192, 192);
        auto bars = std::make_unique<CQN_VeskObjectShape>();
        // The bars end on the square's left and right sides, away from its corners. If their nodes
        // were marked, six more marks would appear.
        for (const double y : {48.0, 96.0, 144.0}) {
            bars->GetPathList().MoveTo(0, y);
            bars->GetPathList().LineTo(192, y);
            bars->GetPathList().EndPath();
        }
        bars->GetPathList().RecomputeBounds();
        square->side.Edit().*slot = std::move(bars);
        for (CQN_VeskPathNode& n : square->GetPathList().GetPath(0)->Nodes())
            n.selected = true;

        for (const auto& [flags, expected] :
             std::initializer_list<std::pair<std::uint32_t, std::vector<CQN_Point>>>{
                 {DrawNodes, {{0, 0}, {192, 0}, {192, 192}, {0, 192}}}, {DrawEndMarkers, {{0, 0}}}}) {
            // A new image for each flag, so that the marks of one round are not counted in the
            // next.
            CQN_DrawingContext context;
            ASSERT_TRUE(context.CreateSurface(240, 240, DrawingSurfaceKind::Image));
            context.ClearTransparent();
            // 192 units of square and 24 on each side fill the 240 pixels; the checks below take
            // the margin off again.
            cairo_translate(context.GetCairo(), kMargin, kMargin);
            ASSERT_TRUE(square->Draw(context, flags)) << name;
            const std::vector<CQN_Point> centres = MarkCentres(context);
            // The exact count shows that there are no extra marks on the built bars; the loop
            // after it shows that the right ones are there.
            ASSERT_EQ(centres.size(), expected.size()) << name << " flags " << flags;
            for (const CQN_Point& corner : expected) {
                const bool found = std::any_of(centres.begin(), centres.end(), [&](const CQN_Point& c) {
                    return std::abs(c.x - kMargin - corner.x) <= 1 && std::abs(c.y - kMargin - corner.y) <= 1;
                });
                EXPECT_TRUE(found) << name << " flags " << flags << ": no mark at " << corner.x << ", "
                                   << corner.y;
            }
            if (flags == DrawNodes) {
                // Selected nodes are filled in the selection colour.
                const Rgba top = PixelAt(context, static_cast<int>(kMargin + 192), static_cast<int>(kMargin));
                EXPECT_EQ(top.r, 85) << name;
                EXPECT_EQ(top.b, 255) << name;
            }
        }
    }
}

namespace {

// Writes each call as a letter with its numbers, so that a whole export can be compared as one
// string. The log keeps growing and has to be cleared between exports.
struct RecordingSvgSink : CQN_VeskSvgSink
{
    void BeginPath(std::uint32_t colorRef) override { log += fmt::format("B{} ", colorRef); }
    void MoveTo(double x, double y) override { log += fmt::format("M{},{} ", x, y); }
    void LineTo(double x, double y) override { log += fmt::format("L{},{} ", x, y); }
    void CurveTo(double a, double b, double c, double d, double e, double f) override
    {
        log += fmt::format("C{},{},{},{},{},{} ", a, b, c, d, e, f);
    }
    void EndPath() override { log += "E"; }
    std::string log;
};

}  // namespace

TEST(SvgExport, PathsAtTheOutputScaleAndTheMatrixLog)
{
    auto line = Line(96, 0, 192, 48);
    line->fill_color.SetFromColorRef(0x0000FF);
    RecordingSvgSink sink;
    // A null scale leaves the coordinates in units of 96 to the inch.
    line->ExportSvgPath(line->GetPathList().GetPath(0), sink, nullptr);
    EXPECT_EQ(sink.log, "B255 M96,0 L192,48 E");
    sink.log.clear();
    const double scale = 72;
    line->ExportSvgPath(line->GetPathList().GetPath(0), sink, &scale);
    // A scale of 72 is the number of output units to the inch, so each coordinate is multiplied by
    // 72 / 96: 96, 192 and 48 become 72, 144 and 36. The colour is not touched.
    EXPECT_EQ(sink.log, "B255 M72,0 L144,36 E");

    const char* tmp = std::getenv("TMPDIR");
    const auto file = std::filesystem::path(tmp ? tmp : "/tmp") / "matrix.log";
    line->LogMatrix(CQN_FilePath(file.string()));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Matrix: 1.00, 0.00, 0.00\n\t0.00, 1.00, 0.00\n\t0.00, 0.00, 1.00\n");
}

namespace {

// BeginList opens a new entry and the other calls add to the last one, so BeginList must come
// before the first point; back() on an empty vector is undefined.
struct RecordingPrint : CQN_VeskPrintOutput
{
    void BeginList(std::size_t, const CQN_Color&, bool filled) override { lists.push_back({filled, {}}); }
    void MoveTo(double x, double y) override { lists.back().points += fmt::format("M{},{} ", x, y); }
    void LineTo(double x, double y) override { lists.back().points += fmt::format("L{},{} ", x, y); }
    void CurveTo(double, double, double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        lists.back().points += fmt::format("C{},{},{},{},{},{} ", x1, y1, x2, y2, x3, y3);
    }
    struct List
    {
        bool filled;
        std::string points;
    };
    std::vector<List> lists;
};

}  // namespace

TEST(PrintCommands, ClosedThenOpenListsAndTheMatRotation)
{
    auto shape = Rect(0, 0, 96, 48);
    shape->GetPathList().MoveTo(0, 96);
    shape->GetPathList().LineTo(48, 96);
    shape->GetPathList().EndPath();
    RecordingPrint print;
    EXPECT_TRUE(shape->BuildPrintCommands(print));
    ASSERT_EQ(print.lists.size(), 2u);
    EXPECT_TRUE(print.lists[0].filled);
    // The closed outline ends by going back to its first point, so the filled list names five
    // points for four corners. Open paths follow in a list of their own, which is not filled.
    EXPECT_EQ(print.lists[0].points, "M0,0 L96,0 L96,48 L0,48 L0,0 ");
    EXPECT_FALSE(print.lists[1].filled);
    EXPECT_EQ(print.lists[1].points, "M0,96 L48,96 ");

    shape->SetCutStyle(CutStyle::PrintCutPrint);
    RecordingPrint none;
    // For this style the call still reports success but sends nothing, so the result alone does
    // not say that something was printed.
    EXPECT_TRUE(shape->BuildPrintCommands(none));
    EXPECT_TRUE(none.lists.empty());

    // The settings are shared by the process, so the whole record is kept and put back at the end
    // of the test.
    const CQN_VeskDrawSettings saved = DrawSettings();
    DrawSettings().matRotation = 180;
    DrawSettings().printResolutionX = 300;
    DrawSettings().printResolutionY = 600;
    double x = 0, y = 0;
    PrintDevicePoint(96, 0, x, y);
    // The point is 1 inch along x and 0 along y. Turned by 180 degrees it lands at 5 and 6 inches,
    // and each is then multiplied by the resolution of its own axis, 300 and 600, which differ so
    // that a swap would show.
    EXPECT_EQ(x, 5 * 300);
    EXPECT_EQ(y, 6 * 600);
    DrawSettings() = saved;
}

/// Stands in for the cutter library's record, which the model holds without looking inside.
class CQN_VeskCutterSettingsToolData
{
public:
    int speed = 0;
};

TEST(ToolData, LayersGiveEachMemberItsOwnCopy)
{
    CQN_VeskObjectGroupFolder layer;
    layer.AddChild(Line(0, 0, 1, 1));
    layer.AddChild(Line(0, 0, 2, 2));
    auto record = MakeRecord<CQN_VeskCutterSettingsToolData>();
    record->speed = 7;
    layer.SetToolData(std::move(record));
    // The layer passes the record on and keeps none itself, so asking the layer gives null even
    // right after setting it.
    EXPECT_EQ(layer.GetToolData(), nullptr);
    CQN_VeskCutterSettingsToolData* a = layer.GetChild(0)->GetToolData();
    CQN_VeskCutterSettingsToolData* b = layer.GetChild(1)->GetToolData();
    ASSERT_TRUE(a && b);
    // Two distinct records with the same content: changing one member's settings must not reach
    // the other. Clearing through the layer removes them from its members.
    EXPECT_NE(a, b);
    EXPECT_EQ(b->speed, 7);
    layer.ClearToolData();
    EXPECT_EQ(layer.GetChild(0)->GetToolData(), nullptr);
}

TEST(Drawing, FittedDrawingLeavesEqualBandsAroundAWideObject)
{
    // The two drawing routes, a single preview and a fitted list, must place the object alike, so
    // the same pixels are checked for both.
    for (bool list : {false, true}) {
        Canvas canvas;
        auto wide = Rect(96, 96, 288, 192);  // 2 x 1 inches
        wide->fill_color = CQN_Color::FromRgb(0, 0, 1);
        wide->UpdateVisualBounds();
        const CQN_DrawRect rect{0, 0, 100, 100};
        if (list)
            DrawObjectListFitted(canvas.context, rect, {wide.get()});
        else
            wide->DrawPreview(canvas.context, rect, DrawFill);
        // 192 units of width fill the 100 pixels, so the 96 units of height take 50, from row 25
        // to row 75. Rows 20 and 80 fall in the empty bands, rows 27 and 73 just inside the
        // object.
        EXPECT_EQ(PixelAt(canvas.context, 50, 20).a, 0) << list;
        EXPECT_EQ(PixelAt(canvas.context, 50, 80).a, 0) << list;
        EXPECT_GT(PixelAt(canvas.context, 50, 50).a, 0) << list;
        EXPECT_GT(PixelAt(canvas.context, 50, 27).a, 0) << list;
        EXPECT_GT(PixelAt(canvas.context, 50, 73).a, 0) << list;
    }
}
