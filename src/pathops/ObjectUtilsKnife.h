#pragma once
/// The knife: cuts the outlines of the sources along a straight line drawn
/// with the knife tool. Every path the line crosses is cut at the
/// crossings, and the pieces are sorted into two new shapes, one for each
/// side of the line, which replace the object in a new layer. The pieces are
/// open: the knife separates outlines, it adds no cut line. Groups are cut
/// member by member; texts are turned into paths first.
///
/// The splitting (split markers, pieces dealt to two sides) is shared with
/// the symmetrical mirror through `CQN_VeskPathSplitter`.

#include "pathops/ObjectUtilsBase.h"

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <unordered_set>
#include <vector>

/// Cuts marked paths into pieces on two sides of a dividing line. Region B
/// is a polygon over the side-B half of the work area; a piece goes to side
/// B when its test point lies inside it. The sides are made on demand.
class CQN_VeskPathSplitter
{
public:
    /// A copy of the path with split markers where it crosses the segment
    /// (internal units). A crossing on a node is marked once; a node where the
    /// path only touches the line and turns back is no crossing.
    [[nodiscard]] static std::unique_ptr<CQN_VeskPath>
    InsertSplitMarkers(const CQN_VeskPath& path, const CQN_Point& a, const CQN_Point& b);
    /// Region B for the dividing line from a to b (internal units) over a work
    /// area: the side right of a vertical line, below a horizontal one. The
    /// area is widened by 100 units on every side.
    void BuildRegionB(const CQN_Point& a, const CQN_Point& b, const CQN_VeskBounds& area);
    /// Deals the pieces of a marked path to the two sides; true when it held a marker.
    bool SplitMarkedPath(const CQN_VeskPath& marked);

    CQN_VeskPath regionB;
    std::unique_ptr<CQN_VeskObjectShape> sideA;
    std::unique_ptr<CQN_VeskObjectShape> sideB;

private:
    CQN_Point lineStart_; ///< the dividing line region B was built for
    CQN_Point lineEnd_;
};

/// A cut over many sources at once, so that its cost follows their count:
/// the rectangles of the sources' parents are refreshed once, at the end;
/// results wait for their places and go in parent by parent; a parent whose
/// groups or texts gave way is refreshed once, when its children are in
/// place. Only parents outside every source are held, since those inside
/// may give way themselves.
class CQN_VeskReplaceBatch
{
public:
    explicit CQN_VeskReplaceBatch(const std::vector<CQN_VeskObject*>& sources);
    ~CQN_VeskReplaceBatch();
    CQN_VeskReplaceBatch(const CQN_VeskReplaceBatch&) = delete;
    CQN_VeskReplaceBatch& operator=(const CQN_VeskReplaceBatch&) = delete;

    /// `old`, which sits in a parent, gives way to `replacement` later.
    void Replace(CQN_VeskObject* old, std::unique_ptr<CQN_VeskObject> replacement);
    /// `parent` is refreshed once when its children are in place.
    void NoteRefresh(CQN_VeskObject* parent);
    /// Puts in the results waiting among the container's children, and
    /// refreshes it when that was noted.
    void Settle(CQN_VeskObject* container);
    /// Puts in every waiting result and refreshes the noted parents.
    void PutInPlace();
    /// `PutInPlace`, and the held parents are refreshed.
    void Finish();

private:
    CQN_VeskPendingSwaps pending_;
    CQN_VeskBoundsHolds holds_;
    std::vector<CQN_VeskObject*> refresh_;
    std::unordered_set<const CQN_VeskObject*> noted_;
    bool finished_ = false;
};

/// Puts a layer in the place of a group whose members were cut: it takes the
/// group's names and layer settings and its members, the parent is
/// refreshed and the group is deleted. Answers the layer, or null (nothing
/// changed) when the group is not in a parent. In a batch the layer waits
/// for its place and the batch refreshes the parent.
CQN_VeskObject* ReplaceGroupWithLayer(CQN_VeskObject& group, CQN_VeskReplaceBatch* batch = nullptr);

class CQN_VeskObjectUtilsKnife : public CQN_VeskObjectUtilsBase
{
public:
    /// Cuts every source along the line from p to q (inches); answers the
    /// number of paths cut, 0 when nothing changed.
    int KnifeCut(const CQN_Point& pInches, const CQN_Point& qInches);
    /// Cuts one object along the line (internal units); answers the number
    /// of paths cut. With `testOnly` nothing changes and the answer is 1 as
    /// soon as one path is crossed.
    int KnifeCutObject(CQN_VeskObject* object, const CQN_Point& p, const CQN_Point& q, bool testOnly);

    [[nodiscard]] const CQN_VeskPath& GetRegionB() const { return splitter_.regionB; }

private:
    /// Drops the object from the sources (in a batch, when the batch ends).
    void Forget(CQN_VeskObject* object);

    CQN_VeskPathSplitter splitter_;
    int objectCuts_ = 0;
    int totalCuts_ = 0;
    CQN_VeskReplaceBatch* batch_ = nullptr;
    CQN_VeskPointerSet<CQN_VeskObject> forgotten_; ///< sources cut away during a batch
};
