/*
 * Runs an object's paths through the engine's simplifier, either into a separate copy or, with
 * SmoothObjectPaths, back into the object itself.
 */
#include "pathops/EngineCopy.h"

#include "pathops/ClipperBridge.h"

std::unique_ptr<CQN_VeskObjectEngine> MakeEngineCopy(CQN_VeskObject* object, double tolerance)
{
    if (!object)
        return nullptr;
    auto copy = std::make_unique<CQN_VeskObjectEngine>();
    copy->useBasePositions = true;
    copy->SimplifyFrom(object, tolerance);
    copy->MergeZIds(object);
    copy->MergeZ2Ids(object);
    copy->SetMatrixFlags(CQN_Matrix(), TransformStore);
    return copy;
}

void SmoothObjectPaths(CQN_VeskObject& object, double tolerance)
{
    std::unique_ptr<CQN_VeskObjectEngine> copy = MakeEngineCopy(&object, tolerance);
    // Tested before the object's own paths are cleared, so an empty result leaves them as they
    // were.
    if (!copy || copy->GetPathList().IsEmpty())
        return;
    object.GetPathList().Clear();
    object.GetPathList().AppendCopiesOf(&copy->GetPathList(), PathCloneBaseFromCurrent);
    object.GetPathList().RecomputeBounds();
    object.UpdateVisualBounds();
}
