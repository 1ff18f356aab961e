#pragma once
/// A path object (kind 10): the guide that a text on a path follows. It is
/// attached to the shape that carries the text (`path_object`, which owns
/// it) and holds a flattened copy of that shape's single outline, in mat
/// positions, with straight pieces of about 5 units.
///
/// Distances along the guide are arc lengths in internal units, measured from
/// the guide's first node; `start_offset` is where the text begins.

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

class CQN_VeskObjectPath : public CQN_VeskObjectShape
{
public:
    CQN_VeskObjectPath() { kind = ObjectKind::Path; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectPath>();
    }

    /// Takes a flattened copy of the source's single effective path and asks
    /// the following text to lay itself out again. False, leaving the guide
    /// empty, for a null source or one without exactly one path.
    bool FollowObject(CQN_VeskObject* source);

    /// Length of the guide.
    [[nodiscard]] double GetLength() const;
    /// The distance along the guide of the point nearest to (x, y) (internal
    /// units); false for an empty guide.
    bool GetNearestDistance(double x, double y, double& distance) const;
    /// The point at a distance along the guide and the unit tangent there;
    /// distances beyond the ends are clamped. False for an empty guide.
    bool GetPointAndTangent(double distance, CQN_Point& point, CQN_Point& tangent) const;

    double start_offset = 0;                  ///< arc length, internal units
    CQN_VeskObject* following_text = nullptr; ///< the text laid along this guide
    CQN_VeskObject* followed = nullptr;       ///< the shape whose outline this is
};
