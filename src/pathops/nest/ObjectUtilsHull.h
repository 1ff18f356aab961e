#pragma once
/// One closed polygon that encloses the geometry of the collected objects:
/// the convex hull of a point sample of their paths, or a concave outline
/// that follows indentations. Nesting places parts by these outlines.
///
/// Build the utility on the stack, add objects (`AddObject`), set the
/// concave length when wanted and call one builder.

#include "foundation/geometry/Point.h"
#include "pathops/ObjectUtilsBase.h"

#include "model/object/ObjectShape.h"

#include <cstdint>
#include <memory>

class CQN_VeskObjectUtilsHull : public CQN_VeskObjectUtilsBase
{
public:
    /// A new shape with the convex hull; null when no point was sampled. One
    /// or two sampled points give a shape without paths.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildConvexHull();
    /// The same with the concave outline, edges above the concave length dug in.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildConcaveHull();
    /// Appends the sample of an object and all its descendants.
    void SampleHullPoints(CQN_VeskObject* object);

    std::int32_t concaveLength = 20; ///< internal units
    CQN_PointList sample;

private:
    std::unique_ptr<CQN_VeskObjectShape> Build(bool concave);
};
