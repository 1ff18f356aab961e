#pragma once
/// Stencil bridges: a narrow strip of the bridge width along a dragged
/// segment that keeps an island of a stencil (the middle of a letter O)
/// attached to the sheet. In cut mode every source the strip touches is
/// replaced by itself minus the strip, so that the cut leaves a gap; in weld
/// mode the strip is welded into the objects it touches instead.
///
/// Sources are added through the operations base; positions of the segment
/// are inches, the bridge width inches.

#include "pathops/ObjectUtilsBase.h"

#include "model/object/ObjectShape.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

class CQN_VeskPage;

class CQN_VeskObjectUtilsStencilBridge : public CQN_VeskObjectUtilsBase
{
public:
    /// The strip from p0 to p1 (inches) of the width (inches); its ends do
    /// not reach past the points. Coinciding points give a strip without
    /// width.
    [[nodiscard]] static std::unique_ptr<CQN_VeskObjectShape> MakeBridge(const CQN_Point& p0,
                                                                         const CQN_Point& p1, double width);
    /// Applies the strip to every source (cut mode) or welds it into the
    /// touched sources (weld mode); answers the number of objects replaced
    /// or taken into the weld. A strip without area (coinciding points or
    /// no width) changes nothing and answers 0.
    int ApplyBridge(CQN_VeskPage& page, const CQN_Point& p0, const CQN_Point& p1, double width, bool cutMode);
    /// Replaces the object, or its touched parts, by copies without (cut
    /// mode) or with (weld mode) the strip.
    void CutBridge(CQN_VeskObject* object, CQN_VeskObject& bridge, bool cutMode);
    /// Whether the strip touches the object: an outer outline crosses it, or
    /// the strip lies inside the object's bounds.
    [[nodiscard]] static bool Touches(CQN_VeskObject& object, CQN_VeskObject& bridge);

private:
    void CollectBridgeTargets(CQN_VeskObject* object, CQN_VeskObject& bridge);

    int count_ = 0;
    /// What the weld takes: objects in the document and letters taken out of their texts.
    std::vector<CQN_VeskObject*> targets_;
    std::vector<std::unique_ptr<CQN_VeskObject>> detached_;
};
