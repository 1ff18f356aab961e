#include "fxdialogs/objectops/MirrorObjects.h"

#include "model/object/Object.h"
#include "pathops/ops/SymmetricalMirror.h"

#include <algorithm>

int MirrorObjectsAbout(const std::vector<CQN_VeskObject*>& objects, const CQN_Point& p, const CQN_Point& q,
                       int mode, bool centreLine)
{
    CQN_VeskObjectUtilsSymmetricalMirror mirror;
    for (CQN_VeskObject* object : objects) {
        object->ResetTransformOfTopLevel(TransformBake);
        mirror.AddObject(object, 0);
    }
    MirrorSettings settings;
    settings.mode = static_cast<MirrorMode>(std::clamp(mode, 0, 3));
    settings.addCenterLine = centreLine ? 1 : 0;
    return mirror.Mirror(p, q, settings);
}
