// The union of polygons with themselves into strictly simple rings: rings
// that touch themselves are split at the touching point, an edge that an
// outline touches gets a point there, and collinear points the union makes
// stay. Each case is worked out by hand and checked against the polygon
// library's own strictly simple mode.

#include "pathops/ClipperPolygons.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

bool Before(const IntPoint& a, const IntPoint& b)
{
    return a.X != b.X ? a.X < b.X : a.Y < b.Y;
}

/// Rings compared as cycles: each starts at its smallest point, in a sorted list.
Paths AsCycles(Paths rings)
{
    for (Path& r : rings)
        std::rotate(r.begin(), std::min_element(r.begin(), r.end(), Before), r.end());
    std::sort(rings.begin(), rings.end(), [](const Path& a, const Path& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), Before);
    });
    return rings;
}

Paths LibraryStrictlySimple(const Paths& in, ClipperLib::PolyFillType fill)
{
    Paths out;
    ClipperLib::SimplifyPolygons(in, out, fill);
    return out;
}

struct Case
{
    const char* name;
    Paths input;
    ClipperLib::PolyFillType fill;
    Paths expected;
};

TEST(StrictlySimpleUnion, SplitsTouchingRingsAndKeepsTheUnionsCollinearPoints)
{
    // Outlines run with positive area, holes the other way (y upwards).
    const Case cases[] = {
        {"a figure of eight touching itself at one corner",
         {{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}},
         ClipperLib::pftEvenOdd,
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}},
        {"two pixels meeting at a corner",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}},
         ClipperLib::pftNonZero,
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}},
        {"a hole whose corner touches the outline's edge",
         {{{0, 0}, {30, 0}, {30, 30}, {0, 30}}, {{15, 0}, {20, 10}, {15, 20}, {10, 10}}},
         ClipperLib::pftEvenOdd,
         {{{0, 0}, {15, 0}, {30, 0}, {30, 30}, {0, 30}}, {{15, 0}, {10, 10}, {15, 20}, {20, 10}}}},
        {"two squares side by side keep the points where they met",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}},
         ClipperLib::pftNonZero,
         {{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}}},
        {"three petals round one point",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
          {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
          {{0, 20}, {10, 20}, {10, 30}, {0, 30}}},
         ClipperLib::pftNonZero,
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
          {{0, 20}, {10, 20}, {10, 30}, {0, 30}},
          {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}},
        {"a plain square stays as it is",
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
         ClipperLib::pftEvenOdd,
         {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Paths ours = StrictlySimpleUnion(c.input, c.fill);
        EXPECT_EQ(AsCycles(ours), AsCycles(c.expected));
        EXPECT_EQ(AsCycles(ours), AsCycles(LibraryStrictlySimple(c.input, c.fill)));
    }
}

TEST(StrictlySimpleUnion, RingsComeInTheLibrarysOrderFromItsFirstPoints)
{
    // A ring that touches itself twice: the pieces and where each begins
    // follow the library's splitting, so results handed on are unchanged.
    const Paths input = {{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}},
                         {{40, 0}, {50, 0}, {50, 10}, {40, 10}}};
    EXPECT_EQ(StrictlySimpleUnion(input, ClipperLib::pftEvenOdd),
              LibraryStrictlySimple(input, ClipperLib::pftEvenOdd));
}

TEST(StrictlySimpleUnion, EmptyAndDegenerateInputGiveNothing)
{
    EXPECT_TRUE(StrictlySimpleUnion({}, ClipperLib::pftEvenOdd).empty());
    EXPECT_TRUE(StrictlySimpleUnion({{{0, 0}, {10, 0}}, {{5, 5}}}, ClipperLib::pftEvenOdd).empty());
    EXPECT_TRUE(StrictlySimpleUnion({{{0, 0}, {10, 0}, {20, 0}}}, ClipperLib::pftNonZero).empty());
}

} // namespace
