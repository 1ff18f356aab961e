#include "formats/ObjectExporter.h"

#include "model/object/Object.h"
#include "model/rhinestone/ObjectRhinestone.h"

namespace {

/// The object a stone part or an attached stone layout stands for: these sit
/// outside the page tree, and their selection is that of what carries them.
const CQN_VeskObject* StoneCarrier(const CQN_VeskObject& object)
{
    const auto* stones = dynamic_cast<const CQN_VeskObjectRhinestone*>(&object);
    if (stones == nullptr)
        return nullptr;
    if (stones->IsRhinestonePart())
        return static_cast<const CQN_VeskObjectRhinestonePart*>(stones)->GetOwner();
    return stones->GetSource();
}

} // namespace

bool IsInExportedSelection(const CQN_VeskObject& object)
{
    for (const CQN_VeskObject* o = &object; o != nullptr;
         o = o->GetParent() != nullptr ? o->GetParent() : StoneCarrier(*o))
        if (o->IsSelected())
            return true;
    return false;
}
