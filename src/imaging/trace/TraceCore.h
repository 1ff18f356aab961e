#pragma once
/// The bitmap tracing core: decomposes a two-level bitmap into pixel-edge
/// outlines nested as outlines, holes and islands, then turns each outline
/// into a closed curve of corners and cubic Bezier segments.
///
/// Calling order: build a bitmap, DecomposeBitmap, ProcessPaths, read the
/// tree, drop it. Everything is plain data owned by the returned list.

#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <vector>

/// The settings the core reads; the fronts hold the full trace record.
struct TraceCoreParams
{
    int turn_policy = 4;            ///< how ambiguous turns go; see TracePathOutline
    int despeckle_area = 2;         ///< outlines of at most this area are dropped
    double corner_threshold = 1.0;  ///< smoothness above which a vertex is a corner
    bool optimize_curves = true;    ///< merge runs of segments into longer curves
    double curve_tolerance = 0.2;   ///< how far a merged curve may stray
};

/// Turn policies for ambiguous turns.
enum class TurnPolicy : int { Black = 0, White = 1, Left = 2, Right = 3, Minority = 4, Majority = 5, Random = 6 };

/// One bit a pixel, rows of 32-bit words, the leftmost pixel in the most significant bit.
struct BITMAP_TYPE
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t words_per_row = 0;
    std::vector<uint32_t> words;
    int32_t row_bytes_read = 0;
    int32_t file_bytes_read = 0;

    bool Get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return (words[static_cast<size_t>(y) * static_cast<size_t>(words_per_row) + static_cast<size_t>(x / 32)] >> (31 - x % 32)) & 1u;
    }
    void Set(int x, int y, bool on)
    {
        uint32_t& word = words[static_cast<size_t>(y) * static_cast<size_t>(words_per_row) + static_cast<size_t>(x / 32)];
        const uint32_t bit = 1u << (31 - x % 32);
        word = on ? (word | bit) : (word & ~bit);
    }
};

[[nodiscard]] bool NewBitmap(BITMAP_TYPE& bitmap, int width, int height);
void FreeBitmap(BITMAP_TYPE& bitmap);

enum class SegmentTag : int32_t { Curve = 1, Corner = 2 };

struct TracePoint
{
    double x = 0;
    double y = 0;
};

/// A closed curve: segment i ends at controls[i][2]; the curve starts at the
/// end of the last segment. A corner runs straight to controls[i][1] and on
/// to controls[i][2]; a curve segment is the cubic through controls[i][0] and
/// controls[i][1].
struct CURVE_TYPE
{
    virtual ~CURVE_TYPE() = default;
    int32_t count = 0;
    std::vector<SegmentTag> tags;
    std::vector<std::array<TracePoint, 3>> controls;
};

struct PRIVATE_CURVE_TYPE : CURVE_TYPE
{
    int32_t has_alpha = 0;
    std::vector<TracePoint> vertices;
    std::vector<double> alphas;
    std::vector<double> raw_alphas;
    std::vector<double> betas;

    void Resize(int n);
};

struct LatticePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const LatticePoint&) const = default;
};

struct PRIVATE_PATH_TYPE
{
    int32_t point_count = 0;
    std::vector<LatticePoint> points;
    std::vector<int32_t> straight_until;
    int32_t origin_x = 0, origin_y = 0;
    std::vector<std::array<double, 5>> prefix_sums; ///< x, y, x^2, xy, y^2
    int32_t polygon_count = 0;
    std::vector<int32_t> polygon;
    PRIVATE_CURVE_TYPE smooth_curve;
    PRIVATE_CURVE_TYPE optimal_curve;
    const PRIVATE_CURVE_TYPE* final_curve = nullptr;
};

/// One outline of the tree; '+' for foreground, '-' for a hole.
struct PATH_TYPE
{
    int32_t area = 0;
    int32_t sign = '+';
    CURVE_TYPE curve; ///< copies the chosen curve's count, tags and controls
    PATH_TYPE* next = nullptr;
    PATH_TYPE* first_child = nullptr;
    PATH_TYPE* next_sibling = nullptr;
    PRIVATE_PATH_TYPE detail;
};

/// Owns every path of a decomposition; `first` heads the flat list.
struct TracePathList
{
    std::vector<std::unique_ptr<PATH_TYPE>> storage;
    PATH_TYPE* first = nullptr;
};

/// Asked between outlines of a long trace: true stops it, and the trace then
/// delivers nothing. An empty check never stops.
using TraceStopCheck = std::function<bool()>;

/// Finds, traces and nests the outlines of the bitmap (which is not changed).
/// 0 on success, -1 when memory runs out, -2 when `stop` said yes; on a
/// failure nothing is delivered.
int32_t DecomposeBitmap(const BITMAP_TYPE& bitmap, const TraceCoreParams& params, TracePathList& out,
                        const TraceStopCheck& stop = {});
/// Turns every outline into its final curve; 0, 1 when memory ran out, 2
/// when `stop` said yes (the outlines not reached keep no curve).
int32_t ProcessPaths(PATH_TYPE* first, const TraceCoreParams& params, const TraceStopCheck& stop = {});
void FreePathList(TracePathList& list);
