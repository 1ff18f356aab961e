#pragma once
/// The paths of one design object, in order, with the path under
/// construction and the boxes of the whole list.
///
/// Every design object embeds one list and is its owner; the list tells the
/// owner when a finished path changes its outline (the owner then refreshes
/// its bounds), unless the hold flag is set. A list owns the paths it was
/// given; a path it was only lent (`LendPath`, as a `CQN_VeskPathListReference`
/// does) stays with the list it came from.
///
/// Everything here is internal units (1/96 inch). Callers that work in
/// inches convert first.

#include "model/path/Bounds.h"
#include "model/path/Path.h"

#include "foundation/geometry/Matrix.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

class CQN_VeskObject;

/// Flags of `EndPath`, `MoveTo` and `MoveToNode`.
enum PathEndFlag : unsigned {
    PathEndClose = 1,           ///< close with `CQN_VeskPath::Close`
    PathEndCloseIfEndsMeet = 2, ///< close only when the ends meet
    PathEndDetach = 4,          ///< hand the path back instead of adding it
};

/// Flags of `HitTest`.
enum PathHitFlag : unsigned {
    PathHitSkipInner = 1,     ///< holes neither count nor hit
    PathHitWideTolerance = 2, ///< open paths hit within 5 instead of 4
    PathHitOutlineOnly = 8,   ///< closed paths hit on their outline only (unfilled objects)
};

/// Flags of `FindNodeAt` and `FindNodeNear`.
enum PathFindFlag : unsigned {
    PathFindAnchorsOnly = 4,
    PathFindDrawnHandlesOnly = 8, ///< control points count only while their handles are drawn
    PathFindSkipInner = 0x10,
    PathFindSkipLastNode = 0x20,
};

/// Flags of `FindSegmentNear`.
enum PathSegmentFlag : unsigned {
    PathSegmentSkipInner = 1,
    PathSegmentSkipLast = 4, ///< not the segment that ends at a path's last node
};

/// Flags of the pen's `EndCurrentPath`.
enum PenEndFlag : unsigned {
    PenEndClose = 1,
    PenEndKeepFloating = 8, ///< keep the floating segment; only the current mark goes
};

/// A segment found near a point: its path, both anchors, the parameter and the
/// point on it, and the distance to it.
struct CQN_VeskSegmentHit
{
    CQN_VeskPath* path = nullptr;
    CQN_VeskPathNode* start = nullptr;
    CQN_VeskPathNode* end = nullptr;
    double t = 0;
    double x = 0;
    double y = 0;
    double distance = 0;
};

/// One entry of a list: a path that the list owns or only borrows.
class CQN_VeskPathEntry
{
public:
    CQN_VeskPathEntry(std::unique_ptr<CQN_VeskPath> owned) : path_(owned.get()), owned_(std::move(owned)) {}
    explicit CQN_VeskPathEntry(CQN_VeskPath* borrowed) : path_(borrowed) {}
    CQN_VeskPath* operator->() const { return path_; }
    CQN_VeskPath& operator*() const { return *path_; }
    [[nodiscard]] CQN_VeskPath* get() const { return path_; }
    [[nodiscard]] bool IsOwned() const { return owned_ != nullptr; }
    std::unique_ptr<CQN_VeskPath> Release() { return std::move(owned_); }

private:
    CQN_VeskPath* path_;
    std::unique_ptr<CQN_VeskPath> owned_;
};

/// The entries of one list in order. The first lives inside the list itself,
/// so that the many objects of one path (and every glyph's box) make no room
/// for their entries elsewhere; more grow into separate room, as a vector's.
class CQN_VeskPathEntries
{
public:
    using value_type = CQN_VeskPathEntry;
    using iterator = CQN_VeskPathEntry*;
    using const_iterator = const CQN_VeskPathEntry*;

    CQN_VeskPathEntries() {} // the first entry is made when it is added
    CQN_VeskPathEntries(const CQN_VeskPathEntries&) = delete;
    CQN_VeskPathEntries& operator=(const CQN_VeskPathEntries&) = delete;
    ~CQN_VeskPathEntries()
    {
        clear();
        if (data_ != &first_)
            ::operator delete(data_);
    }

    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::size_t capacity() const { return capacity_; }
    [[nodiscard]] iterator begin() { return data_; }
    [[nodiscard]] iterator end() { return data_ + size_; }
    [[nodiscard]] const_iterator begin() const { return data_; }
    [[nodiscard]] const_iterator end() const { return data_ + size_; }
    [[nodiscard]] CQN_VeskPathEntry& operator[](std::size_t i) { return data_[i]; }
    [[nodiscard]] const CQN_VeskPathEntry& operator[](std::size_t i) const { return data_[i]; }
    [[nodiscard]] const CQN_VeskPathEntry& at(std::size_t i) const
    {
        if (i >= size_)
            throw std::out_of_range("path entry");
        return data_[i];
    }
    [[nodiscard]] const CQN_VeskPathEntry& front() const { return data_[0]; }
    [[nodiscard]] const CQN_VeskPathEntry& back() const { return data_[size_ - 1]; }

    void reserve(std::size_t wanted)
    {
        if (wanted <= capacity_)
            return;
        auto* room = static_cast<CQN_VeskPathEntry*>(::operator new(wanted * sizeof(CQN_VeskPathEntry)));
        for (std::size_t i = 0; i < size_; ++i) {
            new (room + i) CQN_VeskPathEntry(std::move(data_[i]));
            data_[i].~CQN_VeskPathEntry();
        }
        if (data_ != &first_)
            ::operator delete(data_);
        data_ = room;
        capacity_ = wanted;
    }
    template <class... Args> CQN_VeskPathEntry& emplace_back(Args&&... args)
    {
        if (size_ == capacity_)
            reserve(2 * capacity_);
        CQN_VeskPathEntry* entry = new (data_ + size_) CQN_VeskPathEntry(std::forward<Args>(args)...);
        ++size_;
        return *entry;
    }
    /// Removes the entry; the ones after it move up. Answers the entry now in its place.
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        auto* to = const_cast<iterator>(first);
        auto* from = const_cast<iterator>(last);
        if (to == from)
            return to;
        iterator kept = std::move(from, end(), to);
        for (iterator e = kept; e != end(); ++e)
            e->~CQN_VeskPathEntry();
        size_ = static_cast<std::size_t>(kept - data_);
        return to;
    }
    /// Removes the entries the predicate holds for; the others keep their order.
    template <class Predicate> void RemoveIf(Predicate predicate)
    {
        erase(std::remove_if(begin(), end(), predicate), end());
    }
    /// Destroys every entry in order; the room stays.
    void clear()
    {
        for (std::size_t i = 0; i < size_; ++i)
            data_[i].~CQN_VeskPathEntry();
        size_ = 0;
    }

private:
    union {
        CQN_VeskPathEntry first_; // alive while the list keeps its one entry here
    };
    CQN_VeskPathEntry* data_ = &first_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 1;
};

class CQN_VeskPathList
{
public:
    explicit CQN_VeskPathList(CQN_VeskObject* owner = nullptr);
    CQN_VeskPathList(const CQN_VeskPathList&) = delete;
    CQN_VeskPathList& operator=(const CQN_VeskPathList&) = delete;
    ~CQN_VeskPathList();

    // --- Owner ----------------------------------------------------------------

    void SetOwner(CQN_VeskObject* owner) { owner_ = owner; }
    [[nodiscard]] CQN_VeskObject* GetOwner() const { return owner_; }
    /// While set, finished paths do not make the owner refresh its bounds.
    void SetHold(bool hold) { hold_ = hold; }
    [[nodiscard]] bool GetHold() const { return hold_; }
    /// A reference list only borrows paths; see `CQN_VeskPathListReference`.
    [[nodiscard]] bool IsReference() const { return reference_; }

    // --- Paths ----------------------------------------------------------------

    [[nodiscard]] std::size_t GetCount() const { return paths_.size(); }
    [[nodiscard]] bool IsEmpty() const { return paths_.empty(); }
    [[nodiscard]] CQN_VeskPath* GetPath(std::size_t i) const { return paths_[i].get(); }
    [[nodiscard]] const CQN_VeskPathEntries& Paths() const { return paths_; }
    [[nodiscard]] int IndexOf(const CQN_VeskPath* path) const;

    /// Drops the path's leading control points, appends it (the list owns it),
    /// sets its owner, widens the boxes (an all-zero box is skipped) and marks
    /// the containment marks stale. Does not tell the owning object.
    CQN_VeskPath* AddPath(std::unique_ptr<CQN_VeskPath> path);
    /// Adds the path under construction, as a reader does that built it with
    /// `MoveToNode`: the list no longer builds it, and the owner is told.
    /// Null for any other path.
    CQN_VeskPath* AddPath(CQN_VeskPath* underConstruction);
    /// The same for a path that stays with another list.
    CQN_VeskPath* LendPath(CQN_VeskPath* path);
    /// Takes a path out of the list; the caller receives it when the list owned it.
    std::unique_ptr<CQN_VeskPath> RemovePath(CQN_VeskPath* path);
    /// Takes every listed path out in one pass (owned ones are deleted, the
    /// others keep their order) and refreshes the boxes once. `sortedGone`
    /// is sorted by address; paths not in the list are passed over.
    void RemovePaths(const std::vector<CQN_VeskPath*>& sortedGone);
    /// Deletes the owned paths and the path under construction, forgets the
    /// borrowed ones, zeroes the boxes and marks the containment marks stale.
    void Clear();
    /// Takes the owned paths out, in order, and then clears the list as
    /// `Clear` does (borrowed paths are forgotten).
    std::vector<std::unique_ptr<CQN_VeskPath>> TakeAllPaths();

    // --- Building -------------------------------------------------------------

    /// Ends the path under construction with `EndPath`(flags) and starts a new
    /// one at the point; answers it.
    CQN_VeskPath* MoveTo(double x, double y, unsigned flags = 0);
    /// A line on the path under construction, or a new one started there.
    void LineTo(double x, double y);
    /// A quadratic on the path under construction as the equal cubic; nothing
    /// without one.
    void QuadTo(double qx, double qy, double x, double y);
    /// As `MoveTo` with a node made by the caller.
    /// `expectedNodes`, when known, makes room for the whole path at once,
    /// so that a path read from a file holds no spare nodes.
    CQN_VeskPath* MoveToNode(const CQN_VeskPathNode& node, unsigned flags = 0, std::size_t expectedNodes = 0);
    /// As `LineTo` with a node made by the caller.
    void LineToNode(const CQN_VeskPathNode& node);
    /// Finishes the path under construction (PathEndFlag). It is added and the
    /// owner told, unless the hold flag is set; with `PathEndDetach` it is
    /// handed to `detached` instead. Answers the path, null when there was none.
    CQN_VeskPath* EndPath(unsigned flags = 0, std::unique_ptr<CQN_VeskPath>* detached = nullptr);
    [[nodiscard]] CQN_VeskPath* GetCurrentPath() const { return current_.get(); }

    // --- Primitives -----------------------------------------------------------
    //
    // Each finishes the path under construction first and adds one closed path.
    // Rectangles run clockwise on the mat from the top-left corner; circles,
    // ellipses and rounded rectangles start at the top of the shape and run
    // the same way.

    /// A rectangle between two corners.
    CQN_VeskPath* AddRect(double x0, double y0, double x1, double y1);
    CQN_VeskPath* AddRect(const CQN_VeskBounds& r) { return AddRect(r.x0, r.y0, r.x1, r.y1); }
    /// Corners are quarter ellipses; radii are clamped to half the width and height.
    CQN_VeskPath* AddRoundedRect(const CQN_VeskBounds& r, double rx, double ry);
    /// A circle centred in the rectangle with half its width as radius.
    CQN_VeskPath* AddCircle(const CQN_VeskBounds& r);
    /// An ellipse filling the rectangle.
    CQN_VeskPath* AddEllipse(const CQN_VeskBounds& r);

    // --- Copies ---------------------------------------------------------------

    /// Appends clones of the other list's paths (PathCloneFlag), marks the
    /// containment marks stale and tells the owner (not for a reference list).
    /// Answers the number of paths of the other list; 0 for null.
    int AppendCopiesOf(const CQN_VeskPathList* other, unsigned flags = 0);
    /// Appends a clone of one path; 1 when a path was added, else 0.
    int AppendCopyOfPath(const CQN_VeskPathList* other, std::size_t index, unsigned flags = 0);
    /// Hands the paths to another list: lent to a reference list, copied into
    /// an owning one. Flag 1 takes outer paths only. Each path handed over is
    /// stamped with the owning object's stroke colour.
    void CollectPathsInto(CQN_VeskPathList& destination, unsigned flags = 0);

    // --- Transforms -----------------------------------------------------------

    /// Every node's current position becomes its base position times the
    /// matrix (row vector); boxes recomputed.
    void Transform(const CQN_Matrix& m);
    /// The projective form: x' = (x p00 + y p10 + p20) / w, y' = (x p01 + y p11
    /// + p21) / w, w = x p02 + y p12 + p22, from the base positions. Points
    /// where w vanishes keep their position.
    void TransformProjective(const CQN_Matrix& p);
    /// Moves every node's current position; tells the owner.
    void Translate(double dx, double dy);
    /// Every node, base and current: x - dx and y - dy, or height - (y - dy)
    /// with `flip`.
    void ShiftAndFlip(double dx, double dy, double height, bool flip);
    /// Copies every current position into the base position.
    void CopyNodePositions();
    /// Replaces every path's nodes by its sampled polyline (see
    /// `CQN_VeskPath::SamplePoints`).
    void ResamplePaths(double step, double scale = 1.0, bool cutLines = false);

    // --- Boxes ----------------------------------------------------------------

    /// Recomputes every path's boxes and the list's two.
    void RecomputeBounds();
    void UpdateBounds() { RecomputeBounds(); }
    void ComputeBounds() { RecomputeBounds(); }
    /// Recomputes the list's boxes from the paths' stored ones.
    void RecomputeListBounds();
    /// The curve box of all paths.
    [[nodiscard]] const CQN_VeskBounds& GetBounds() const { return curveBox_; }
    /// The node box, control points included.
    [[nodiscard]] const CQN_VeskBounds& GetNodeBounds() const { return nodeBox_; }
    /// The box of all anchors; all zero for an empty list.
    [[nodiscard]] CQN_VeskBounds GetAnchorBounds() const;

    // --- Holes ----------------------------------------------------------------

    /// Sets mark 2 on every path inside another path of the list, 0 on the
    /// others; a list of one path gets 1.
    void MarkInnerPaths();
    /// True while the marks do not reflect the paths.
    [[nodiscard]] bool AreMarksStale() const { return marksStale_; }
    void MarkStale() { marksStale_ = true; }
    /// Deletes the paths marked as inside another, marking first when stale.
    void RemoveInnerPaths();
    /// Closes the paths whose ends meet.
    void CloseMeetingPaths();

    // --- Counts ---------------------------------------------------------------

    [[nodiscard]] int CountNodes() const;
    /// Anchors over all paths; a closed path's repeated end anchor counts once.
    [[nodiscard]] int CountAnchorNodes() const;
    /// True when any path has more than one node.
    [[nodiscard]] bool HasMultiNodePath() const;

    // --- Hits -----------------------------------------------------------------

    /// True when the point lies inside an odd number of closed paths or within
    /// 4 of an open one (PathHitFlag).
    [[nodiscard]] bool HitTest(double x, double y, unsigned flags = 0);
    [[nodiscard]] bool HitTestPoint(double x, double y, unsigned flags = 0) { return HitTest(x, y, flags); }
    /// The first node whose square of +-3 holds the point (PathFindFlag).
    [[nodiscard]] CQN_VeskPathNode* FindNodeAt(double x, double y, unsigned flags = 0);
    /// The nearest node within +-7 of the point, with its distance.
    [[nodiscard]] CQN_VeskPathNode* FindNodeNear(double x, double y, unsigned flags = 0,
                                                 double* distance = nullptr);
    /// True when a segment passes within the tolerance of the point; the
    /// nearest such segment goes to `hit` (PathSegmentFlag).
    bool FindSegmentNear(double x, double y, double tolerance, CQN_VeskSegmentHit* hit,
                         unsigned flags = 0, double* distance = nullptr);
    bool HitSegment(double x, double y, CQN_VeskSegmentHit* hit, double tolerance, unsigned flags = 0)
    {
        return FindSegmentNear(x, y, tolerance, hit, flags);
    }

    // --- The pen tool -----------------------------------------------------------

    /// The path of this list that the pen is drawing or continuing, or null.
    void SetPenPath(CQN_VeskPath* path);
    [[nodiscard]] CQN_VeskPath* GetPenPath() const { return penPath_; }
    /// Ends the pen's path (PenEndFlag): drops the floating segment, lands a
    /// closed path's last anchor on its first, closes with `PenEndClose`,
    /// refreshes the boxes and tells the owner.
    void EndCurrentPath(unsigned flags = 0);
    /// Places the pen's current anchor. An undragged segment whose handles
    /// lie within 1 of their anchors becomes a line; closing near the first
    /// node (within 10, more than six nodes) closes the path. True when closed.
    bool PlacePenNode(bool dragged, bool closing);

    /// The two-node path that holds the Bezier handle being dragged while a
    /// path is drawn; hit tests of the owner include its second node.
    void SetHandlePath(std::unique_ptr<CQN_VeskPath> path) { handlePath_ = std::move(path); }
    [[nodiscard]] CQN_VeskPath* GetHandlePath() const { return handlePath_.get(); }

    /// Tells the owning object that the outline changed, unless held.
    void NotifyOwner();

protected:
    explicit CQN_VeskPathList(bool reference) : reference_(reference) {}

private:
    void Widen(const CQN_VeskPath& path);
    void EnsureMarks();

    CQN_VeskPathEntries paths_;
    std::unique_ptr<CQN_VeskPath> current_;
    CQN_VeskPath* penPath_ = nullptr;
    std::unique_ptr<CQN_VeskPath> handlePath_;
    CQN_VeskBounds nodeBox_;
    CQN_VeskBounds curveBox_;
    CQN_VeskObject* owner_ = nullptr;
    bool hold_ = false;
    bool reference_ = false;
    bool marksStale_ = true;
};

/// A list that refers to another object's paths without owning them, as the
/// cut sorter fills for each object. Destroying it leaves the paths alone.
class CQN_VeskPathListReference : public CQN_VeskPathList
{
public:
    CQN_VeskPathListReference() : CQN_VeskPathList(true) {}
};

/// Appends a pointer to the vector unless it is null.
template <class T>
void AppendPointerIfNotNull(std::vector<T*>& list, T* pointer)
{
    if (pointer)
        list.push_back(pointer);
}
