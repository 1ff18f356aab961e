#include "formats/ObjectExporter.h"

#include "model/object/Object.h"

bool IsInExportedSelection(const CQN_VeskObject& object)
{
    for (const CQN_VeskObject* o = &object; o != nullptr; o = o->GetParent())
        if (o->IsSelected())
            return true;
    return false;
}
