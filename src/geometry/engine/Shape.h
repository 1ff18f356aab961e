#pragma once
/// The planar graph on which the path engine's area operations run: points,
/// directed edges between them and the working records that the sweeps, the
/// offset builder and the contour walker switch on while they run.
///
/// A `Shape` owns everything it holds. Coordinates are doubles in the
/// caller's units (internal units, 1/96 inch, in this program); the sweeps
/// work on copies snapped to the 1/32 grid by `EngineRound`. The filled side
/// of an edge of a clean polygon is its left side: the side of the normal
/// (dy, -dx), which on a y-down screen is the left hand when walking it.

#include <cstdint>
#include <memory>
#include <vector>

class Path;
class Shape;
class SweepTreeList;
class SweepEventQueue;
struct SweepNode;

/// Snaps a coordinate to the nearest point of the 1/32 grid, ties upward:
/// ldexp(floor(ldexp(v, 5) + 0.5), -5). The rule is the same on both sides of
/// zero (-2.3/32 snaps to -2/32, 2.3/32 to 2/32), so a shape snaps alike
/// wherever it lies and a snapped value snaps to itself. Values beyond the
/// 32-bit range are clamped to it and a NaN snaps to 0, so the sweeps never
/// see a coordinate that is not finite.
[[nodiscard]] double EngineRound(double v);

/// Fill rules of `Shape::ConvertToShape`; the codes are what callers pass.
enum class ShapeFillRule : int {
    EvenOdd = 0,   ///< an edge stays when exactly one side has an odd winding
    NoFilter = 1,  ///< duplicates merged, every edge kept
    Positive = 2,  ///< an edge stays when exactly one side has a winding above 0
    KeepFirst = 3, ///< as NoFilter, but of two duplicates with back data the earlier one stays
    NonZero = 4,   ///< an edge stays when exactly one side has a winding other than 0
};

/// Join types of `Shape::MakeOffset`.
enum class JoinType : int { Straight = 0, Round = 1, Pointed = 2 };

/// Result codes of the engine's area operations.
enum class ShapeResult : int { Ok = 0, Unbalanced = 4, Unusable = 5 };

struct ShapePoint
{
    double x = 0;
    double y = 0;
    int inDegree = 0;  ///< edges that end here
    int outDegree = 0; ///< edges that start here
    int firstEdge = -1;
    int lastEdge = -1;
    int totalDegree = -1; ///< in + out, written at the end of the sweeps
};

struct ShapeEdge
{
    double dx = 0; ///< end minus start, from the raw positions when added
    double dy = 0;
    int start = -1;
    int end = -1;
    int nextAtStart = -1;
    int prevAtStart = -1;
    int nextAtEnd = -1;
    int prevAtEnd = -1;
};

struct ShapePointData
{
    int rowKey = 0;      ///< position before the row sort
    int mergedIndex = 0; ///< index after the row merge
    int pending = 0;     ///< queued crossings whose edges end here
    int waitNext = -1;   ///< next point in a source edge's waiting list
    Shape* leftShape = nullptr;
    int leftEdge = -1; ///< edge just left of the point when it was created
    double snappedX = 0;
    double snappedY = 0;
};

struct ShapeEdgeData
{
    int weight = 1; ///< signed multiplicity
    double sdx = 0; ///< snapped end minus snapped start
    double sdy = 0;
    double length2 = 0;
    double length = 0;
    double invLength2 = 0;
    double invLength = 0;
    double steepness = 0; ///< |sdy| / length
    double slant = 0;     ///< sdx / length, sign-matched so that (slant, steepness) points down
};

struct ShapeSweepRecord
{
    SweepNode* node = nullptr;
    int waitHead = -1;
    int resultStart = -1;
    int resultEnd = -1;
    int rowFirst = -1;
    int rowLast = -1;
    Shape* rowNextShape = nullptr;
    int rowNextEdge = -1;
    int currentPoint = -1;
    int doneTo = -1;
    int leftWalk = -1;  ///< the row flush whose leftward walk last passed this edge
    int rightWalk = -1; ///< the same for the rightward walk
};

struct ShapeWindingRecord
{
    bool visited = false;
    int walkNext = -1;
    int walkParent = -1;
    int leftWinding = 0;
    int rightWinding = 0;
    int visitOrder = 0;
};

/// Where an edge came from: the path, its command and the command parameters
/// at the edge's two ends.
struct ShapeBackData
{
    int pathId = -1;
    int pieceId = -1;
    double tStart = 0;
    double tEnd = 0;
};

/// One event of the sweep's current row.
struct ShapeChange
{
    enum Kind : int { EdgeEnters = 0, EdgeLeaves = 1, EdgesCross = 2 };
    int kind = EdgeEnters;
    int point = -1;
    Shape* shape = nullptr;
    int edge = -1;
    Shape* otherShape = nullptr;
    int otherEdge = -1;
    Shape* leftShape = nullptr;
    int leftEdge = -1;
    Shape* rightShape = nullptr;
    int rightEdge = -1;
};

class Shape
{
public:
    Shape();
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // --- Graph ----------------------------------------------------------------
    /// Empties the graph; capacities only grow.
    void Reset(int pointCapacity = 0, int edgeCapacity = 0);
    int AddPoint(double x, double y);
    /// -1 and nothing added for a loop or a negative index.
    int AddEdge(int start, int end);
    /// The last edge takes the removed edge's index.
    void RemoveEdge(int edge);
    void SwapPoints(int a, int b);
    void SwapEdges(int a, int b);
    void ConnectStart(int point, int edge);
    void ConnectEnd(int point, int edge);
    void DisconnectStart(int edge);
    void DisconnectEnd(int edge);
    void InvertEdge(int edge);
    /// Sorts all points by snapped (y, x); needs point data.
    void SortPoints();
    /// Sorts points [first, last] by raw (y, x, rowKey).
    void SortRowPoints(int first, int last);
    /// Orders every incidence list by angle, clockwise on screen from "up".
    void SortEdges();
    void PreparePointData();
    void PrepareEdgeData();
    [[nodiscard]] bool HasBalancedDegrees() const;
    void EnsureSweepArrays();

    [[nodiscard]] int PointCount() const { return static_cast<int>(points.size()); }
    [[nodiscard]] int EdgeCount() const { return static_cast<int>(edges.size()); }
    /// The next edge in point p's incidence list after e, -1 at the end.
    [[nodiscard]] int NextAt(int p, int e) const
    {
        return edges[e].start == p ? edges[e].nextAtStart : edges[e].nextAtEnd;
    }
    [[nodiscard]] int PrevAt(int p, int e) const
    {
        return edges[e].start == p ? edges[e].prevAtStart : edges[e].prevAtEnd;
    }
    /// The other end of edge e seen from point p.
    [[nodiscard]] int OtherEnd(int p, int e) const { return edges[e].start == p ? edges[e].end : edges[e].start; }

    // --- Optional arrays --------------------------------------------------------
    void EnablePointData(bool on);
    void EnableEdgeData(bool on);
    void EnableSweepData(bool on);
    void EnableWindingData(bool on);
    void EnableBackData(bool on);
    [[nodiscard]] bool HasPointData() const { return hasPointData_; }
    [[nodiscard]] bool HasEdgeData() const { return hasEdgeData_; }
    [[nodiscard]] bool HasSweepData() const { return hasSweepData_; }
    [[nodiscard]] bool HasWindingData() const { return hasWindingData_; }
    [[nodiscard]] bool HasBackData() const { return hasBackData_; }

    // --- Area operations (sweep) -----------------------------------------------
    /// Cleans a raw graph under a fill rule into this shape. Under a filtering
    /// rule (even-odd, positive, nonzero) a result that is not balanced is
    /// emptied and answered with `ShapeResult::Unbalanced`.
    [[nodiscard]] int ConvertToShape(Shape* source, int rule);
    /// The union of two clean polygons into this shape.
    [[nodiscard]] int Boolean(Shape* a, Shape* b);
    /// A raw outline of the source grown (positive) or shrunk by distance.
    [[nodiscard]] int MakeOffset(Shape* source, double distance, int join, double miter);
    /// Writes the contours as move, line and close commands.
    void ConvertToPath(Path* path);

    // --- Winding and fill rules ------------------------------------------------
    void MergeDuplicateEdges(int rule);
    void ComputeWindings();
    void ApplyFillRule(int rule);

    std::vector<ShapePoint> points;
    std::vector<ShapeEdge> edges;
    int maxPoints = 0;
    int maxEdges = 0;
    int isPolygon = 1;
    bool needEdgeSort = false;

    std::vector<ShapePointData> pointData;
    std::vector<ShapeEdgeData> edgeData;
    std::vector<ShapeSweepRecord> sweepData;
    std::vector<ShapeWindingRecord> windingData;
    std::vector<ShapeBackData> backData;

    std::unique_ptr<SweepTreeList> sweepTree;
    std::unique_ptr<SweepEventQueue> eventQueue;
    std::vector<ShapeChange> changes;

private:
    friend class ShapeSweep;
    void ResizeOptionalPointArrays();
    void ResizeOptionalEdgeArrays();
    void AddOutsetJoin(Shape& source, int i, int p, int s, double w, int join, double miter);
    void AddInsetJoin(Shape& source, int i, int p, int s, double w, int join, double miter);
    void AddRoundJoin(int from, int to, int center, float width);
    void AddJoinEdge(int from, int to, const ShapeBackData* back);

    bool hasPointData_ = false;
    bool hasEdgeData_ = false;
    bool hasSweepData_ = false;
    bool hasWindingData_ = false;
    bool hasBackData_ = false;
    bool pointDataPrepared_ = false;
    const ShapeBackData* joinBack_ = nullptr;
};
