// Decomposition of a bitmap into nested pixel-edge outlines.
#include "imaging/trace/TraceCore.h"

#include <algorithm>
#include <deque>
#include <new>

namespace {

// Bit 31 of a word is its leftmost pixel. With 3 words per row, (70, 2) lies in word 2 * 3 + 2 =
// 8. Nothing is range-checked here; ToggleRange clamps first.
uint32_t& WordAt(BITMAP_TYPE& b, int x, int y)
{
    return b
        .words[static_cast<size_t>(y) * static_cast<size_t>(b.words_per_row) + static_cast<size_t>(x / 32)];
}

/// Inverts the pixels [lo, hi) of row y, whole words at a time where it can.
void ToggleRange(BITMAP_TYPE& b, int y, int lo, int hi)
{
    if (y < 0 || y >= b.height || lo >= hi)
        return;
    lo = std::max(lo, 0);
    // The limit is the row's words, not its width, so padding bits may flip too. Of the range [30,
    // 70), pixels 30 and 31 flip singly, 32 to 63 as one word, and 64 to 69 singly.
    hi = std::min(hi, b.words_per_row * 32);
    int x = lo;
    while (x < hi && x % 32 != 0) {
        WordAt(b, x, y) ^= 1u << (31 - x % 32);
        ++x;
    }
    while (x + 32 <= hi) {
        WordAt(b, x, y) = ~WordAt(b, x, y);
        x += 32;
    }
    while (x < hi) {
        WordAt(b, x, y) ^= 1u << (31 - x % 32);
        ++x;
    }
}

// FindNextPixel looks at whole words, so a stray bit past the width would be taken for a pixel. A
// width of 40 leaves 8 used bits in the last word, and the mask is 0xFF000000. A full last word
// must return early, as a shift by 32 is undefined.
void ClearExcessBits(BITMAP_TYPE& b)
{
    if (b.width % 32 == 0)
        return;
    const uint32_t keep = ~uint32_t{0} << (32 - b.width % 32);
    for (int y = 0; y < b.height; ++y)
        b.words[static_cast<size_t>(y) * static_cast<size_t>(b.words_per_row) +
                static_cast<size_t>(b.words_per_row - 1)] &= keep;
}

// Scans from row y down to row 0, each row from its left edge, whatever x holds on entry. Rows
// above y can be skipped: the outline of a found pixel encloses nothing higher, so they stay
// empty.
bool FindNextPixel(const BITMAP_TYPE& b, int& x, int& y)
{
    for (int row = y; row >= 0; --row)
        for (int w = 0; w < b.words_per_row; ++w) {
            const uint32_t word = b.words[static_cast<size_t>(row) * static_cast<size_t>(b.words_per_row) +
                                          static_cast<size_t>(w)];
            if (word == 0)
                continue;
            int bit = 0;
            while (((word >> (31 - bit)) & 1u) == 0)
                ++bit;
            x = w * 32 + bit;
            y = row;
            return true;
        }
    return false;
}

// Votes on the pixels of square rings around the corner (x, y), 12 in the first ring, then 20,
// then 28. The first ring without a tie decides; three ties count as no majority.
bool MajorityAt(const BITMAP_TYPE& b, int x, int y)
{
    for (int i = 2; i < 5; ++i) {
        int sum = 0;
        for (int a = -i + 1; a <= i - 1; ++a) {
            sum += b.Get(x + a, y + i - 1) ? 1 : -1;
            sum += b.Get(x + i - 1, y + a - 1) ? 1 : -1;
            sum += b.Get(x + a - 1, y - i) ? 1 : -1;
            sum += b.Get(x - i, y + a) ? 1 : -1;
        }
        if (sum > 0)
            return true;
        if (sum < 0)
            return false;
    }
    return false;
}

/// Bit 0 of the multiplicative inverse of each byte in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
const std::array<uint8_t, 256>& InverseParityTable()
{
    static const std::array<uint8_t, 256> table = [] {
        auto multiply = [](int a, int b) {
            int product = 0;
            while (b != 0) {
                if (b & 1)
                    product ^= a;
                a <<= 1;
                if (a & 0x100)
                    a ^= 0x11B;
                b >>= 1;
            }
            return product;
        };
        std::array<uint8_t, 256> t{};
        for (int v = 1; v < 256; ++v)
            for (int inverse = 1; inverse < 256; ++inverse)
                if (multiply(v, inverse) == 1) {
                    t[static_cast<size_t>(v)] = static_cast<uint8_t>(inverse & 1);
                    break;
                }
        return t;
    }();
    return table;
}

// Hashes the corner's coordinates instead of drawing random numbers, so the same bitmap gives the
// same outlines every time.
int PseudoRandomTurn(int x, int y)
{
    const auto& t = InverseParityTable();
    const uint32_t z = ((static_cast<uint32_t>(x) * 0x04B3E375u) ^ static_cast<uint32_t>(y)) * 0x05A8EF93u;
    return t[z & 0xFF] ^ t[(z >> 8) & 0xFF] ^ t[(z >> 16) & 0xFF] ^ t[(z >> 24) & 0xFF];
}

// Walks the pixel edges from corner (x0, y0), first downwards, with the enclosed pixels on the
// left, and stores one corner per unit step until it is back at the start. A lone pixel (5, 5)
// starts at (5, 6) and gives four points; its left edge adds -5 and its right edge 6, so the area
// is 1.
std::unique_ptr<PATH_TYPE> TracePathOutline(const BITMAP_TYPE& b, int x0, int y0, int sign, int policy)
{
    auto path = std::make_unique<PATH_TYPE>();
    auto& points = path->detail.points;
    int x = x0, y = y0, dx = 0, dy = -1;
    int64_t area = 0;
    for (;;) {
        if (points.size() == points.capacity())
            points.reserve(static_cast<size_t>(1.3 * static_cast<double>(points.capacity() + 100)));
        points.push_back({x, y});
        x += dx;
        y += dy;
        area += static_cast<int64_t>(x) * dy;
        if (x == x0 && y == y0)
            break;
        // c is the pixel ahead on the right, d the one ahead on the left. One of dx and dy is 0
        // and the other 1 or -1, so the sums are 0 or -2 and halve exactly.
        const bool c = b.Get(x + (dx + dy - 1) / 2, y + (dy - dx - 1) / 2);
        const bool d = b.Get(x + (dx - dy - 1) / 2, y + (dy + dx - 1) / 2);
        bool right;
        // Here two pixels touch only at this corner. A right turn takes c into the outline, a left
        // turn passes it by; the policy chooses.
        if (c && !d) {
            switch (static_cast<TurnPolicy>(policy)) {
            case TurnPolicy::Black:
                right = sign == '+';
                break;
            case TurnPolicy::White:
                right = sign == '-';
                break;
            case TurnPolicy::Right:
                right = true;
                break;
            case TurnPolicy::Minority:
                right = !MajorityAt(b, x, y);
                break;
            case TurnPolicy::Majority:
                right = MajorityAt(b, x, y);
                break;
            case TurnPolicy::Random:
                right = PseudoRandomTurn(x, y) == 1;
                break;
            default:
                right = false;
                break;
            }
            if (right) {
                const int t = dx;
                dx = dy;
                dy = -t;
            } else {
                const int t = dx;
                dx = -dy;
                dy = t;
            }
        } else if (c) {
            const int t = dx;
            dx = dy;
            dy = -t;
        } else if (!d) {
            const int t = dx;
            dx = -dy;
            dy = t;
        }
    }
    path->detail.point_count = static_cast<int32_t>(points.size());
    path->area = static_cast<int32_t>(std::clamp<int64_t>(area, INT32_MIN, INT32_MAX));
    path->sign = sign;
    return path;
}

// Each vertical step at column x flips its row between x and the fixed column xa. Pixels outside
// the outline flip an even number of times and come out unchanged, those inside an odd number. For
// pixel (5, 5), xa is 0, and [0, 5) and [0, 6) flip in row 5, which leaves only pixel 5 changed.
void ToggleInterior(BITMAP_TYPE& b, const PATH_TYPE& path)
{
    const auto& pts = path.detail.points;
    if (pts.empty())
        return;
    const int xa = pts[0].x & ~31;
    // Starting from the last point counts the closing step as well, should it be vertical.
    int yb = pts.back().y;
    for (const LatticePoint& p : pts) {
        if (p.y != yb) {
            const int row = std::min(p.y, yb);
            ToggleRange(b, row, std::min(p.x, xa), std::max(p.x, xa));
            yb = p.y;
        }
    }
}

/// False when `stop` said yes before the nesting was done.
bool NestPaths(std::vector<PATH_TYPE*>& flat, BITMAP_TYPE& scratch, PATH_TYPE*& first, const TraceStopCheck& stop)
{
    std::fill(scratch.words.begin(), scratch.words.end(), 0u);
    for (PATH_TYPE* p : flat) {
        p->next_sibling = nullptr;
        p->first_child = nullptr;
    }
    // Every list still to be sorted is a range of one array: a head's
    // inside and outside lists take its place, so the part of a list that
    // the scan order puts outside without a test is never copied.
    std::vector<PATH_TYPE*> order = flat;
    // Half-open index ranges into order. Each pass takes the head out of its range, so the ranges
    // shrink and each path becomes head once.
    std::vector<std::pair<size_t, size_t>> stack;
    if (!order.empty())
        stack.emplace_back(0, order.size());
    std::vector<PATH_TYPE*> inside, outside;
    while (!stack.empty()) {
        if (stop && stop())
            return false;
        const auto [begin, end] = stack.back();
        stack.pop_back();
        PATH_TYPE* head = order[begin];
        // The scratch is clear at the start of each pass and now holds the head's interior, so one
        // pixel read tells whether a candidate lies inside.
        ToggleInterior(scratch, *head);
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const LatticePoint& p : head->detail.points) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        inside.clear();
        outside.clear();
        size_t tested = begin + 1;
        for (; tested < end; ++tested) {
            PATH_TYPE* candidate = order[tested];
            // The candidates keep the order they were found in, so their start rows never rise.
            // The pixel just below the start corner belongs to the candidate, and testing it
            // places the whole outline.
            const LatticePoint& start = candidate->detail.points[0];
            if (start.y <= y0)
                break; // it and every later candidate lie outside
            (scratch.Get(start.x, start.y - 1) ? inside : outside).push_back(candidate);
        }
        // The tested candidates in their order, inside ones first; the
        // untested rest follows the outside ones where it stands.
        std::copy(inside.begin(), inside.end(), order.begin() + static_cast<std::ptrdiff_t>(begin + 1));
        std::copy(outside.begin(), outside.end(),
                  order.begin() + static_cast<std::ptrdiff_t>(begin + 1 + inside.size()));
        const size_t split = begin + 1 + inside.size();
        // Clear the scratch over the box, whole words.
        for (int y = std::max(y0, 0); y < std::min(y1, scratch.height); ++y)
            for (int w = std::max(x0 / 32, 0); w < std::min((x1 + 31) / 32, scratch.words_per_row); ++w)
                scratch.words[static_cast<size_t>(y) * static_cast<size_t>(scratch.words_per_row) +
                              static_cast<size_t>(w)] = 0;
        head->next_sibling = split < end ? order[split] : nullptr;
        head->first_child = inside.empty() ? nullptr : order[begin + 1];
        if (split < end)
            stack.emplace_back(split, end);
        if (!inside.empty())
            stack.emplace_back(begin + 1, split);
    }
    // The flat list again, level by level: each outline, then its holes, with
    // the islands of those holes queued for a later pass.
    first = flat.empty() ? nullptr : flat[0];
    std::deque<PATH_TYPE*> queue;
    if (first)
        queue.push_back(first);
    PATH_TYPE* last = nullptr;
    auto append = [&](PATH_TYPE* p) {
        if (last)
            last->next = p;
        else
            first = p;
        last = p;
        p->next = nullptr;
    };
    while (!queue.empty()) {
        PATH_TYPE* level = queue.front();
        queue.pop_front();
        // Steps by next_sibling, because append resets next. For an outline A with a hole B, an
        // island C in B, and a second outline D, the list is A, B, D, C.
        for (PATH_TYPE* p = level; p; p = p->next_sibling) {
            append(p);
            for (PATH_TYPE* child = p->first_child; child; child = child->next_sibling) {
                append(child);
                if (child->first_child)
                    queue.push_back(child->first_child);
            }
        }
    }
    return true;
}

} // namespace

// All pixels start clear. A width of 33 needs 2 words per row. When the allocation fails, the
// sizes stay set but words is empty.
bool NewBitmap(BITMAP_TYPE& bitmap, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.words_per_row = (width + 31) / 32;
    try {
        bitmap.words.assign(static_cast<size_t>(bitmap.words_per_row) * static_cast<size_t>(height), 0u);
    } catch (const std::bad_alloc&) {
        bitmap.words.clear();
        return false;
    }
    return true;
}

void FreeBitmap(BITMAP_TYPE& bitmap)
{
    bitmap.words.clear();
    bitmap.words.shrink_to_fit();
}

int32_t DecomposeBitmap(const BITMAP_TYPE& bitmap, const TraceCoreParams& params, TracePathList& out,
                        const TraceStopCheck& stop)
{
    out = TracePathList{};
    try {
        // The copy loses each outline as it is traced, while the input bitmap stays unchanged and
        // still tells foreground from hole.
        BITMAP_TYPE copy = bitmap;
        ClearExcessBits(copy);
        std::vector<PATH_TYPE*> flat;
        int x = 0, y = bitmap.height - 1;
        while (FindNextPixel(copy, x, y)) {
            if (stop && stop()) {
                out = TracePathList{};
                return -2;
            }
            // Flipping an outline's interior turns its holes into set pixels of the copy. Such a
            // pixel is clear in the input, which gives the hole its '-'.
            const int sign = bitmap.Get(x, y) ? '+' : '-';
            auto path = TracePathOutline(copy, x, y + 1, sign, params.turn_policy);
            // Must come before the size test: a dropped speck left in the copy would be found
            // again forever.
            ToggleInterior(copy, *path);
            if (path->area <= params.despeckle_area)
                continue;
            flat.push_back(path.get());
            out.storage.push_back(std::move(path));
        }
        if (!NestPaths(flat, copy, out.first, stop)) {
            out = TracePathList{};
            return -2;
        }
    } catch (const std::bad_alloc&) {
        out = TracePathList{};
        return -1;
    }
    return 0;
}

void FreePathList(TracePathList& list)
{
    list.storage.clear();
    list.first = nullptr;
}
