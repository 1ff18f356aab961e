/*
 * Draws small shapes into bitmaps, traces them and checks the resulting paths. DecomposeBitmap
 * turns a bitmap into a list of outlines, and ProcessPaths then fills in each path's curve, so
 * tests that read curves call both in that order, and 0 means success for either. The paths are
 * linked in two ways: next runs through all of them, while first_child and next_sibling form a
 * tree in which holes hang under their outline and dots under their hole.
 */
#include "imaging/trace/TraceCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

BITMAP_TYPE Blank(int width, int height)
{
    BITMAP_TYPE b;
    // An EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not
    // compile in a function that returns a bitmap.
    EXPECT_TRUE(NewBitmap(b, width, height));
    return b;
}

// The end coordinates are excluded: from 5 to 14 fills nine pixels, 5 to 13. With on set to false
// the same call cuts a hole.
void Fill(BITMAP_TYPE& b, int x0, int y0, int x1, int y1, bool on = true)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            b.Set(x, y, on);
}

// Follows next, so holes and nested shapes count as well as outer outlines.
int CountPaths(const TracePathList& list)
{
    int n = 0;
    for (const PATH_TYPE* p = list.first; p; p = p->next)
        ++n;
    return n;
}

TEST(TraceCore, SpecklesGoAndBlocksStay)
{
    struct Case
    {
        int w, h;
        int paths;
    };
    // With default parameters areas of one and two pixels vanish and an area of four stays.
    for (const Case& c : std::initializer_list<Case>{{1, 1, 0}, {1, 2, 0}, {2, 2, 1}}) {
        BITMAP_TYPE b = Blank(10, 10);
        Fill(b, 3, 3, 3 + c.w, 3 + c.h);
        TracePathList list;
        ASSERT_EQ(DecomposeBitmap(b, TraceCoreParams{}, list), 0);
        EXPECT_EQ(CountPaths(list), c.paths) << c.w << "x" << c.h;
    }
    // A bitmap with nothing set is no error: the call succeeds and the list stays empty.
    BITMAP_TYPE empty = Blank(40, 3);
    TracePathList none;
    ASSERT_EQ(DecomposeBitmap(empty, TraceCoreParams{}, none), 0);
    EXPECT_EQ(none.first, nullptr);
}

TEST(TraceCore, SquaresGiveCornersOrCurves)
{
    TraceCoreParams params;
    params.optimize_curves = false;
    // A 9 x 9 square must give corners and the 8 x 8 one below curves, so the pair holds the
    // switch between the two tags to a single pixel of size.
    BITMAP_TYPE nine = Blank(20, 20);
    Fill(nine, 5, 5, 14, 14);
    TracePathList list;
    ASSERT_EQ(DecomposeBitmap(nine, params, list), 0);
    ASSERT_EQ(ProcessPaths(list.first, params), 0);
    ASSERT_NE(list.first, nullptr);
    const CURVE_TYPE& curve = list.first->curve;
    ASSERT_EQ(curve.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(curve.tags[static_cast<size_t>(i)], SegmentTag::Corner);
        // For a corner segment the middle control point is the corner itself. Outlines run along
        // pixel edges, so the far side lies at 14 although the last filled pixel is 13.
        const TracePoint corner = curve.controls[static_cast<size_t>(i)][1];
        EXPECT_TRUE((corner.x == 5 || corner.x == 14) && (corner.y == 5 || corner.y == 14))
            << corner.x << "," << corner.y;
    }
    BITMAP_TYPE eight = Blank(20, 20);
    Fill(eight, 5, 5, 13, 13);
    TracePathList list8;
    ASSERT_EQ(DecomposeBitmap(eight, params, list8), 0);
    ASSERT_EQ(ProcessPaths(list8.first, params), 0);
    ASSERT_EQ(list8.first->curve.count, 4);
    for (SegmentTag tag : list8.first->curve.tags)
        EXPECT_EQ(tag, SegmentTag::Curve);
}

TEST(TraceCore, RingWithDotNestsPlusMinusPlus)
{
    BITMAP_TYPE b = Blank(40, 40);
    Fill(b, 5, 5, 35, 35);
    Fill(b, 10, 10, 30, 30, false);
    Fill(b, 18, 18, 21, 21); // a 3 x 3 dot inside the hole
    TracePathList list;
    ASSERT_EQ(DecomposeBitmap(b, TraceCoreParams{}, list), 0);
    ASSERT_EQ(ProcessPaths(list.first, TraceCoreParams{}), 0);
    const PATH_TYPE* outer = list.first;
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer->first_child, nullptr);
    const PATH_TYPE* hole = outer->first_child;
    ASSERT_NE(hole->first_child, nullptr);
    const PATH_TYPE* dot = hole->first_child;
    EXPECT_EQ(outer->sign, '+');
    EXPECT_EQ(hole->sign, '-');
    EXPECT_EQ(dot->sign, '+');
    EXPECT_EQ(outer->next_sibling, nullptr);
    // The hole runs the other way round: the signed areas of the two curves differ in sign.
    auto signedArea = [](const CURVE_TYPE& c) {
        // Sums cross products over the segments' end points, wrapping from the last to the first,
        // which gives twice the polygon's area. A unit square gives 2 one way round and -2 the
        // other; only the sign matters here.
        double a = 0;
        for (int i = 0; i < c.count; ++i) {
            const TracePoint& p = c.controls[static_cast<size_t>(i)][2];
            const TracePoint& q = c.controls[static_cast<size_t>((i + 1) % c.count)][2];
            a += p.x * q.y - q.x * p.y;
        }
        return a;
    };
    EXPECT_LT(signedArea(outer->curve) * signedArea(hole->curve), 0);
}

TEST(TraceCore, SideBySideRingsEachKeepTheirHoleAndDot)
{
    // Two rings with a dot in each hole and a plain block, all in the same
    // rows: each hole nests under its own ring, and the flat list runs level
    // by level (each outline followed by its holes, the dots last).
    BITMAP_TYPE b = Blank(64, 24);
    // The first ring covers x 2 to 17, its hole 6 to 13 and its dot 9 to 11; the second is the
    // same 20 pixels to the right.
    for (int x0 : {2, 22}) {
        Fill(b, x0, 2, x0 + 16, 20);
        Fill(b, x0 + 4, 6, x0 + 12, 16, false);
        Fill(b, x0 + 7, 9, x0 + 10, 12);
    }
    Fill(b, 45, 5, 55, 10);
    TracePathList list;
    ASSERT_EQ(DecomposeBitmap(b, TraceCoreParams{}, list), 0);
    int outlines = 0, ringsWithDot = 0;
    for (const PATH_TYPE* p = list.first; p; p = p->next_sibling) {
        ++outlines;
        EXPECT_EQ(p->sign, '+');
        if (const PATH_TYPE* hole = p->first_child) {
            EXPECT_EQ(hole->sign, '-');
            EXPECT_EQ(hole->next_sibling, nullptr);
            ASSERT_NE(hole->first_child, nullptr);
            EXPECT_EQ(hole->first_child->sign, '+');
            EXPECT_EQ(hole->first_child->first_child, nullptr);
            // The dot lies inside this ring's own hole.
            EXPECT_GT(hole->first_child->detail.points[0].x, p->detail.points[0].x);
            // The ring is 16 pixels wide and its first point is taken as the left edge. A dot hung
            // under the wrong ring would be 20 pixels off and fail one of the two checks.
            EXPECT_LT(hole->first_child->detail.points[0].x, p->detail.points[0].x + 16);
            ++ringsWithDot;
        }
    }
    EXPECT_EQ(outlines, 3);
    EXPECT_EQ(ringsWithDot, 2);
    std::string signs;
    for (const PATH_TYPE* p = list.first; p; p = p->next)
        signs += p->sign;
    // Three outlines, two holes and two dots make seven.
    EXPECT_EQ(signs.size(), 7u);
    EXPECT_EQ(signs.substr(5), "++"); // the two dots come after every outline and hole
    EXPECT_EQ(std::count(signs.begin(), signs.end(), '-'), 2);
}

TEST(TraceCore, EveryTurnPolicyTracesTheSameSimpleShape)
{
    // Each policy has to succeed, yield at least one path and give finite coordinates; the
    // outlines themselves are not compared.
    for (int policy = 0; policy <= 6; ++policy) {
        BITMAP_TYPE b = Blank(64, 16);
        Fill(b, 2, 2, 30, 12);
        Fill(b, 30, 2, 34, 4); // a corner-touching tab
        // This pixel meets the block that starts at (36, 5) only at a corner, the ambiguous spot
        // where a turn policy has a choice to make.
        b.Set(35, 4, true);
        Fill(b, 36, 5, 50, 12);
        TraceCoreParams params;
        params.turn_policy = policy;
        TracePathList list;
        ASSERT_EQ(DecomposeBitmap(b, params, list), 0) << policy;
        ASSERT_EQ(ProcessPaths(list.first, params), 0) << policy;
        ASSERT_GE(CountPaths(list), 1) << policy;
        for (const PATH_TYPE* p = list.first; p; p = p->next)
            for (const auto& c : p->curve.controls)
                for (const TracePoint& point : c)
                    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y)) << policy;
    }
}

TEST(TraceCore, NoisySurvivesAndPaddingBitsNeverTrace)
{
    // Fifty pixels need two 32-bit words per row. The second holds 18 pixels in its high bits and
    // 14 unused ones, which the mask 0x3FFF sets further down.
    BITMAP_TYPE noise = Blank(50, 37);
    uint32_t state = 12345;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 50; ++x) {
            // A fixed start value and unsigned wrap-around give the same noise on each run. Bit 16
            // is used because the lowest bits of such a generator repeat after very few steps.
            state = state * 1103515245u + 12345u;
            noise.Set(x, y, (state >> 16) & 1);
        }
    // Bits beyond the width inside the last word of each row.
    for (int y = 0; y < 37; ++y)
        noise.words[static_cast<size_t>(y) * static_cast<size_t>(noise.words_per_row) + 1] |= 0x3FFF;
    TracePathList list;
    ASSERT_EQ(DecomposeBitmap(noise, TraceCoreParams{}, list), 0);
    ASSERT_EQ(ProcessPaths(list.first, TraceCoreParams{}), 0);
    // Points lie on pixel edges, so 50 is the right side of the last pixel, 49, and still allowed.
    // A traced padding bit would give 51 or more.
    for (const PATH_TYPE* p = list.first; p; p = p->next)
        for (const LatticePoint& point : p->detail.points)
            EXPECT_LE(point.x, 50);
}

} // namespace
