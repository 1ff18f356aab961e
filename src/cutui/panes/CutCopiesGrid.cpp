/*
 * Turns the job list's two fit tests into one message for the pane to show. The width is tested
 * first, so a grid too large both ways reports only its width, and null means that both tests
 * passed.
 */
#include "cutui/panes/CutExtrasPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"

namespace {

constexpr const char* kWiderThanMaterial =
    "The total cutting width is larger than the Material Width. You will need to decrease the number of columns or "
    "increase the Material width.";
constexpr const char* kLongerThanMaterial =
    "The total cutting length is larger than the Material Length. You will need to decrease the number of rows or "
    "increase the Material length.";

} // namespace

const char* CopiesGridRefusal(const CQN_VeskCutJobList& list)
{
    if (!list.CopiesFitWidth())
        return kWiderThanMaterial;
    if (!list.CopiesFitLength())
        return kLongerThanMaterial;
    return nullptr;
}

