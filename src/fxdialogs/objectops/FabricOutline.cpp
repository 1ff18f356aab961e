#include "fxdialogs/objectops/FabricOutline.h"

#include "model/group/ObjectGroup.h"
#include "pathops/ops/BlurTrace.h"

std::unique_ptr<CQN_VeskObject> TraceFabricOutline(const std::vector<CQN_VeskObject*>& objects)
{
    CQN_VeskObjectUtilsBlurTrace blur;
    blur.AddObjects(objects, 0);
    return blur.BlurTrace();
}
