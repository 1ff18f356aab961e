#pragma once
/// Crops a design object to an axis-parallel rectangle into a new object;
/// the source is never changed. The boolean mode intersects the outline
/// with the rectangle and yields closed pieces (tiled cuts and tiled
/// exports). The clip mode cuts the drawing at the rectangle's four edge
/// lines without any boolean, so that outlines crossing an edge become open
/// pieces ending exactly on it (the cut-job pre-processing).
///
/// Results, which the caller owns and places:
/// - boolean mode: for an object wholly inside the rectangle a plain shape
///   copy of it (no children); otherwise a layer "<Intersection>" of pieces,
///   which has no children when nothing lies inside;
/// - clip mode: a shape, without paths when nothing lies inside.
/// Positions are internal units.

#include "pathops/ObjectUtilsBase.h"

#include "model/object/ObjectShape.h"

#include "foundation/geometry/CubicBezier.h"

/// Which half-plane a clip pass removes.
enum class ClipEdge : int {
    Left = 1,   ///< removes x < x0
    Top = 2,    ///< removes y < y0
    Right = 4,  ///< removes x > x1
    Bottom = 5, ///< removes y > y1
};

/// Flags of `CropToRect`.
enum CropFlag : unsigned {
    CropBoolean = 0x1, ///< intersect instead of clipping at the edges
};

class CQN_VeskObjectUtilsCrop : public CQN_VeskObjectUtilsBase
{
public:
    /// Null only when the boolean intersection refuses the object (a layer
    /// whose members are several items) or for a null object.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> CropToRect(CQN_VeskObject* object,
                                                             const CQN_VeskBounds& rect, unsigned flags);

    [[nodiscard]] const CQN_VeskBounds& GetRect() const { return rect_; }

private:
    CQN_VeskBounds rect_;
    bool booleanMode_ = false;
};

/// One clip pass: the paths of the object with the removed side of the
/// edge's line cut away, in a new shape. `edgeValue` is the line's x for
/// the left and right edges and its y for the top and bottom.
std::unique_ptr<CQN_VeskObjectShape> ClipToEdge(CQN_VeskObject& object, double edgeValue, ClipEdge edge);
/// Splits a cubic at its crossings with the line through a and b (at most
/// three); no pieces when it does not cross.
void SplitCurveAtLineCrossings(const CQN_CubicBezier& curve, const CQN_Point& a, const CQN_Point& b,
                               std::vector<CQN_CubicBezier>& pieces);
/// True when the curve's point at t = 0.5 lies strictly on the removed side.
bool IsCurveMidpointOutside(const CQN_CubicBezier& curve, double edgeValue, ClipEdge edge);
