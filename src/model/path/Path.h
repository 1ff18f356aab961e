#pragma once
/// One subpath of a design object: an ordered run of nodes, where a cubic
/// segment is stored as control, control, anchor and a straight one as a
/// single anchor. A path list owns its paths; a path owns its nodes.
///
/// Positions are internal units (1/96 inch). A path keeps two boxes: the node
/// box over every node, control points included, and the curve box over the
/// exact extent of its curves. Plain "bounds" means the curve box.
///
/// A closed path ends on a repeat of its first anchor, so that its last edge
/// is an ordinary segment that the cutter draws.

#include "model/path/Bounds.h"
#include "model/path/PathNode.h"

#include "foundation/color/Color.h"
#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

class CQN_VeskPathList;
class CQN_VeskPathCommand;
class CQN_DrawingContext;

/// Adds points to the drawing context's current path. With the context's
/// `pathTolerance` set it leaves out every point within it of the last one
/// drawn and draws curves within it as lines, so that a path of millions of
/// nodes costs a small drawing what its length in pixels allows; `Finish`
/// then still reaches the last point. Of a run of lines within one thin slice
/// of a device pixel column it then draws only the first point, the lowest
/// and the highest in their order, and the last, so a path that zigzags
/// across a pixel many times costs a few points per slice.
class CQN_VeskPathTracer
{
public:
    explicit CQN_VeskPathTracer(CQN_DrawingContext& context);
    [[nodiscard]] bool IsReady() const { return cairo_ != nullptr; }
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Finish();

private:
    /// A point kept of the current slice, with its device height.
    struct SlicePoint
    {
        double x = 0, y = 0, height = 0;
        bool set = false;
    };

    [[nodiscard]] bool Near(double x, double y) const;
    /// Draws a line to a point that the tolerance kept, through the slice reduction.
    void Line(double x, double y);
    /// Draws the slice's kept points that are not drawn yet.
    void FlushSlice();
    /// Starts a slice at a point already drawn.
    void StartSlice(double x, double y);
    /// Makes the slice that holds this device x the current one.
    void EnterSlice(double deviceX);
    void Device(double x, double y, double& deviceX, double& deviceY) const;

    struct _cairo* cairo_;
    double tolerance_;
    double lastX_ = 0, lastY_ = 0;
    bool pending_ = false; ///< a point left out that the end must still reach
    double pendingX_ = 0, pendingY_ = 0;
    double matrix_[6] = {1, 0, 0, 1, 0, 0}; ///< user to device: xx, yx, xy, yy, x0, y0
    double sliceLeft_ = 0, sliceRight_ = 0; ///< device x range of the slice being reduced
    SlicePoint low_, high_, last_;          ///< of the run since its first point
    bool lowFirst_ = false;                 ///< the lowest point came before the highest
};

/// Where a path lies among the other paths of its list. `Outer` also stands
/// for "not worked out yet"; the list's stale flag tells which.
enum class PathContainment : std::uint8_t {
    Outer = 0,
    Only = 1,  ///< the only path of its list
    Inner = 2, ///< lies inside another path of the same list (a hole)
};

/// Flags of `CQN_VeskPath::Clone` and `CQN_VeskPathList::AppendCopiesOf`.
enum PathCloneFlag : unsigned {
    PathCloneSkipInner = 1,       ///< no copy of a path marked as lying inside another
    PathCloneBaseFromCurrent = 2, ///< copied nodes take their current position as base
};

/// A closed outline for many even-odd point tests: its edges are filed in
/// horizontal bands, so a test reads only the edges at the point's height
/// and answers what a test of every edge answers.
class CQN_VeskPathOutline
{
public:
    CQN_VeskPathOutline() = default;
    explicit CQN_VeskPathOutline(std::vector<CQN_Point> points);

    [[nodiscard]] const std::vector<CQN_Point>& Points() const { return points_; }
    /// Even-odd test of the point against the outline closed from last to first.
    [[nodiscard]] bool Holds(double x, double y) const;

private:
    std::vector<CQN_Point> points_;
    std::vector<std::vector<std::uint32_t>> bands_; ///< per band the edges (by end point) that reach it
    double y0_ = 0;
    double bandHeight_ = 1;
};

/// Room for nodes that a path carries in its own allocation (see
/// `CQN_VeskPath::WithRoom`), and whether its node list holds it now.
struct CQN_VeskPathNodeRoom
{
    CQN_VeskPathNode* data = nullptr;
    std::size_t size = 0;
    bool taken = false;
};

/// The allocator of a path's node list: the path's own room while the nodes
/// fit in it and it is free, the heap otherwise. Without a room it is the
/// heap alone, and all such allocators are interchangeable; one with a room
/// equals only the allocators of the same path, so nodes move between paths
/// by copy and never carry a room away from the path it belongs to.
class CQN_VeskPathNodeAllocator
{
public:
    using value_type = CQN_VeskPathNode;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;
    template <class U> struct rebind
    {
        static_assert(std::is_same_v<U, CQN_VeskPathNode>, "a node list holds nodes only");
        using other = CQN_VeskPathNodeAllocator;
    };

    CQN_VeskPathNodeAllocator() noexcept = default;
    explicit CQN_VeskPathNodeAllocator(CQN_VeskPathNodeRoom* room) noexcept : room_(room) {}

    [[nodiscard]] CQN_VeskPathNode* allocate(std::size_t n)
    {
        if (room_ != nullptr && !room_->taken && n <= room_->size) {
            room_->taken = true;
            return room_->data;
        }
        return std::allocator<CQN_VeskPathNode>().allocate(n);
    }
    void deallocate(CQN_VeskPathNode* nodes, std::size_t n) noexcept
    {
        if (room_ != nullptr && nodes == room_->data) {
            room_->taken = false;
            return;
        }
        std::allocator<CQN_VeskPathNode>().deallocate(nodes, n);
    }
    /// A node list copied out of a path lives on the heap.
    [[nodiscard]] CQN_VeskPathNodeAllocator select_on_container_copy_construction() const { return {}; }

    friend bool operator==(const CQN_VeskPathNodeAllocator& a, const CQN_VeskPathNodeAllocator& b)
    {
        return a.room_ == b.room_;
    }

private:
    CQN_VeskPathNodeRoom* room_ = nullptr;
};

class CQN_VeskPath
{
public:
    CQN_VeskPath() = default;
    CQN_VeskPath(const CQN_VeskPath&) = delete;
    CQN_VeskPath& operator=(const CQN_VeskPath&) = delete;
    ~CQN_VeskPath() = default;

    /// A path with room for `nodes` nodes in the same allocation as itself,
    /// for a copy that knows its size: one allocation instead of two. It
    /// behaves as any other path; nodes beyond the room go to the heap.
    [[nodiscard]] static std::unique_ptr<CQN_VeskPath> WithRoom(std::size_t nodes);
    /// Frees a path of either kind: its block was made by the global
    /// operator new, with or without room behind it.
    static void operator delete(void* block) { ::operator delete(block); }

    // --- Building -----------------------------------------------------------

    /// Starts the path with an anchor at the point; both boxes become the point.
    void MoveTo(double x, double y);
    /// Appends an anchor joined by a straight segment.
    void LineTo(double x, double y);
    /// Appends a cubic: two control points and the end anchor. Nothing on a
    /// path without nodes, since a curve needs a start.
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    /// Appends the quadratic from the last node through (qx, qy) to (x, y) as
    /// the equal cubic; the start is (0, 0) on an empty path.
    void QuadTo(double qx, double qy, double x, double y);
    /// Appends a node as it is and widens the node box (the first node sets it).
    CQN_VeskPathNode* AppendNode(const CQN_VeskPathNode& node);
    /// Starts the path with the given node; both boxes become its point.
    void MoveToNode(const CQN_VeskPathNode& node);
    /// Appends control, control, anchor as one cubic; false and nothing taken
    /// on a path without nodes.
    bool CurveToNodes(const CQN_VeskPathNode& c1, const CQN_VeskPathNode& c2, const CQN_VeskPathNode& end);

    // --- Closing ------------------------------------------------------------

    /// Closes an open path: a line back to the first anchor when the last one
    /// is farther than 0.01 from it, else the last anchor moves onto the first.
    void Close();
    /// When the first and last nodes lie within 0.5 of each other on both
    /// axes, closes the path: the last anchor lands exactly on the first and
    /// surplus end anchors within 0.1 go. Otherwise false and nothing changes.
    bool CloseIfEndsMeet();
    [[nodiscard]] bool IsClosedOrEndsMeet() const;

    // --- Node editing -------------------------------------------------------

    /// Removes an anchor with its two adjacent handles, leaving whole segments
    /// only; false when the node is not an anchor of this path.
    bool RemoveNode(const CQN_VeskPathNode* node);
    /// Converts one anchor to the given type; handles that a smooth or
    /// symmetric anchor lacks are made at a third of the segment. Answers 1
    /// when something changed, else 0.
    int ConvertNode(CQN_VeskPathNode* node, PathNodeType type);
    /// Breaks the path at an anchor. A closed path opens there and starts at
    /// it; an open path ends there and its remainder, starting at the same
    /// point, goes to `rest`. False for a node not in the path or an end of an
    /// open path.
    bool BreakAtNode(const CQN_VeskPathNode* node, std::unique_ptr<CQN_VeskPath>* rest);
    /// Inserts an anchor on the segment from `start` to `end` (two consecutive
    /// anchors) at the point nearest to (x, y): the clamped projection on a
    /// line, a split of the curve at the nearest parameter on a cubic. False
    /// when either anchor is missing or they do not bound one segment.
    bool InsertNodeOnSegment(double x, double y, const CQN_VeskPathNode* start, const CQN_VeskPathNode* end);
    void Reverse();

    /// A deep copy (nodes, boxes and flags). With `PathCloneSkipInner` null for
    /// a path marked as lying inside another.
    [[nodiscard]] std::unique_ptr<CQN_VeskPath> Clone(unsigned flags = 0) const;
    /// Replaces the other path's nodes by this path's; this path ends empty.
    void MoveNodesTo(CQN_VeskPath& other);
    /// Deletes every node and releases the storage.
    void FreeNodes();

    // --- The pen tool ---------------------------------------------------------
    //
    // While the pen draws, the path ends in a floating segment: the current
    // anchor (marked with NodeFlagCurrent) followed by two handles and an end
    // anchor that follow the pointer.

    /// Anchor, two handles and a second anchor, all at the point, both anchors
    /// symmetric; the second becomes the current anchor.
    void StartPenPath(double x, double y);
    /// Makes the last node the current anchor and appends handle, handle and a
    /// symmetric anchor at the point. With `trim` the nodes after the current
    /// anchor go first. A symmetric current anchor mirrors its incoming handle
    /// into the new first handle.
    void AppendPenSegment(double x, double y, bool trim);
    /// Clears the current mark and appends two handles and a symmetric anchor.
    void AppendSegmentPoints(double h1x, double h1y, double h2x, double h2y, double x, double y);
    /// With at least four nodes, deletes the first three.
    void DropFirstSegment();
    /// Moves the current anchor and its adjacent handles.
    void MoveCurrentAnchor(double dx, double dy);
    /// Deletes the last anchor with its two handles (alone after an anchor);
    /// false with fewer than two nodes.
    bool RemoveLastSegment();
    /// Moves a handle; a symmetric anchor mirrors its opposite handle at the
    /// same distance, a smooth one turns it opposite keeping its length.
    void SetHandleMirrored(CQN_VeskPathNode* handle, double x, double y);
    [[nodiscard]] CQN_VeskPathNode* GetCurrentAnchor();
    /// Index of the current anchor, or -1.
    [[nodiscard]] int GetCurrentAnchorIndex() const;
    /// The path as the pen leaves it when drawing ends: the nodes after the
    /// current anchor (the floating segment) go, and so does the mark. A copy
    /// of a pen path finds its current anchor by the mark; without a mark a
    /// hidden floating segment is the last three nodes.
    void DropFloatingSegment();
    /// The leading nodes that drawing shows: all of them, but for the floating
    /// segment (the last three nodes) while `hideFloatingSegment` is set.
    [[nodiscard]] std::size_t DrawnNodeCount() const;

    // --- Geometry -----------------------------------------------------------

    /// Recomputes both boxes from the nodes (all zero for a path without nodes).
    void RecomputeBounds();
    void UpdateBounds() { RecomputeBounds(); }
    void ComputeBounds() { RecomputeBounds(); }
    /// The curve box: anchors and the tight boxes of the cubics.
    [[nodiscard]] const CQN_VeskBounds& GetBounds() const { return curveBox_; }
    /// The node box: every node, control points included.
    [[nodiscard]] const CQN_VeskBounds& GetNodeBounds() const { return nodeBox_; }
    /// Straight distances plus arc lengths of the cubics.
    [[nodiscard]] double GetLength() const;

    /// Flattens the path into points appended to `out`, each coordinate times
    /// `scale`, and answers the length of that polyline. Cubics are cut into
    /// int(length / step) steps; a point is kept only when it lies more than
    /// 0.5 from the last one kept in x or in y, but the final anchor is always
    /// kept. With `cutLines`, long lines are cut at the step too.
    double SamplePoints(std::vector<CQN_Point>& out, double step, double scale = 1.0,
                        bool cutLines = false) const;
    /// The same over the base positions.
    double SampleSecondPairPoints(std::vector<CQN_Point>& out, double step, double scale = 1.0,
                                  bool cutLines = false) const;
    /// A new path of straight pieces made by `SamplePoints`, keeping the flags.
    [[nodiscard]] std::unique_ptr<CQN_VeskPath> CreateFlattened(double step, double scale = 1.0,
                                                                bool cutLines = false) const;
    /// The same from the base positions; null for a path without nodes.
    [[nodiscard]] std::unique_ptr<CQN_VeskPath> CreateFlattenedStored(double step, double scale = 1.0,
                                                                      bool cutLines = false) const;

    /// Even-odd test of the point against the flattened outline; false outside
    /// the curve box.
    [[nodiscard]] bool ContainsPoint(double x, double y) const;
    /// True when the other path lies inside this closed path: its box within
    /// this one widened by 20, then every sample of it (step 5) inside.
    [[nodiscard]] bool ContainsPath(const CQN_VeskPath& other) const;
    /// The same test in parts, for a caller that tests one path against many
    /// and keeps each outline: the cheap checks (not itself, enough nodes,
    /// the boxes, the other's start within this box), the outline both sides
    /// are sampled to, and whether every sample lies inside the outline.
    [[nodiscard]] bool MayContainPath(const CQN_VeskPath& other) const;
    /// What `MayContainPath` reads of the other side, for an index of many
    /// paths: a path whose curve box is exact holds this path only when that
    /// box, widened by `kAnchorBoxMargin`, holds this path's first anchor.
    /// False for a path without an anchor.
    [[nodiscard]] bool GetContainmentAnchor(CQN_Point& at) const;
    /// Whether the curve box is exact, so that the first-anchor test applies
    /// (a box beyond the limit of the curve bounds may be cut short).
    [[nodiscard]] bool HasExactCurveBox() const;
    /// Far beyond the rounding of a sampled point, which lies within the
    /// curve box but for a few units in the last place of its coordinates.
    static constexpr double kAnchorBoxMargin = 0.001;
    void SampleOutline(std::vector<CQN_Point>& out) const;
    [[nodiscard]] static bool OutlineHolds(const CQN_VeskPathOutline& outline,
                                           const std::vector<CQN_Point>& samples);
    /// True when the paths cross or touch (both sampled at step 5).
    [[nodiscard]] bool IntersectsPath(const CQN_VeskPath& other) const;
    /// Nearest distance from the point to the outline, with the segment's
    /// start anchor index, the parameter on it and the nearest point. Answers
    /// a huge distance for a path without segments.
    struct Nearest
    {
        double distance = 1e300;
        int startIndex = -1; ///< index of the anchor that starts the segment
        int endIndex = -1;   ///< index of the anchor that ends it
        double t = 0;
        double x = 0;
        double y = 0;
    };
    [[nodiscard]] Nearest NearestPoint(double x, double y, bool skipLastSegment = false) const;

    /// Appends the drawing commands: a move to the first anchor, a line per
    /// anchor, a cubic per control, control, anchor. The caller owns them.
    void ToCommands(std::vector<std::unique_ptr<CQN_VeskPathCommand>>& out) const;

    /// Adds the path to the context's current drawing path: a move, then
    /// lines and curves, closed when the path is.
    void DrawToContext(CQN_DrawingContext& context) const;

    // --- Nodes --------------------------------------------------------------

    [[nodiscard]] std::size_t GetNodeCount() const { return nodes_.size(); }
    [[nodiscard]] bool IsEmpty() const { return nodes_.empty(); }
    [[nodiscard]] CQN_VeskPathNode* GetNode(std::size_t i) { return &nodes_[i]; }
    [[nodiscard]] const CQN_VeskPathNode* GetNode(std::size_t i) const { return &nodes_[i]; }
    [[nodiscard]] std::span<CQN_VeskPathNode> Nodes() { return nodes_; }
    [[nodiscard]] std::span<const CQN_VeskPathNode> Nodes() const { return nodes_; }
    [[nodiscard]] CQN_VeskPathNode* FirstNode() { return nodes_.empty() ? nullptr : &nodes_.front(); }
    [[nodiscard]] CQN_VeskPathNode* LastNode() { return nodes_.empty() ? nullptr : &nodes_.back(); }
    /// Index of a node of this path, or -1.
    [[nodiscard]] int IndexOf(const CQN_VeskPathNode* node) const;
    /// Number of anchors; a closed path's repeated end anchor counts once.
    [[nodiscard]] int CountAnchors() const;
    /// Drops control points before the first anchor.
    void DropLeadingControls();
    /// Copies every current position into the base position.
    void CopyNodePositions();
    /// Gives back the room the node list grew into beyond its nodes, for a
    /// finished path that is kept as it is (a file's). Pointers to its nodes
    /// no longer hold.
    void ReleaseSpareRoom() { nodes_.shrink_to_fit(); }

    // --- Marks --------------------------------------------------------------

    bool closed = false;
    PathContainment containment = PathContainment::Outer;
    bool pierce = false;            ///< cut as a row of pierce marks
    bool fillStone = false;         ///< the outline of a fill stone of a rhinestone layout
    bool trailingDuplicate = false; ///< the last three nodes repeat the start and are ignored
    bool beingContinued = false;    ///< the pen tool is extending this path
    /// A suspended pen path: drawing leaves out the floating segment.
    bool hideFloatingSegment = false;
    CQN_Color strokeColor; ///< stamped by `CQN_VeskPathList::CollectPathsInto`

    [[nodiscard]] CQN_VeskPathList* GetOwner() const { return owner_; }

private:
    friend class CQN_VeskPathList;
    friend class CQN_VeskPathNode;

    void Relink();
    void Edited();
    void WidenCurveBoxBySegmentEndingAt(std::size_t anchorIndex);
    double Sample(std::vector<CQN_Point>& out, double step, double scale, bool cutLines,
                  bool basePositions) const;
    void SetCurrentAnchor(int index);
    void Erase(std::size_t from, std::size_t to);
    void RotateClosedToStartAt(std::size_t anchorIndex);
    void Reserve(std::size_t nodes);

    struct RoomTag
    {
    };
    CQN_VeskPath(RoomTag, std::size_t nodes) noexcept;

    using NodeList = std::vector<CQN_VeskPathNode, CQN_VeskPathNodeAllocator>;
    CQN_VeskPathNodeRoom room_; // before nodes_, whose allocator points at it
    NodeList nodes_;
    CQN_VeskBounds nodeBox_;
    CQN_VeskBounds curveBox_;
    CQN_VeskPathList* owner_ = nullptr;
    int currentAnchor_ = -1;
};
