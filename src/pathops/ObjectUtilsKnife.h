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

/// Cuts marked paths into pieces on two sides of a dividing line. Region B
/// is a polygon over the side-B half of the work area; a piece goes to side
/// B when its test point lies inside it. The sides are made on demand.
class CQN_VeskPathSplitter
{
public:
    /// A copy of the path with split markers where it crosses the segment
    /// (internal units). A crossing on a node is marked once.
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
};

/// Puts a layer in the place of a group whose members were cut: it takes the
/// group's names and layer settings and its members, the parent is
/// refreshed and the group is deleted. Answers the layer, or null (nothing
/// changed) when the group is not in a parent.
CQN_VeskObject* ReplaceGroupWithLayer(CQN_VeskObject& group);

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
    CQN_VeskPathSplitter splitter_;
    int objectCuts_ = 0;
    int totalCuts_ = 0;
};
