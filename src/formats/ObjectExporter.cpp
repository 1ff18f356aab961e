/*
 * Answers whether an object counts as exported by asking the object itself.
 */
#include "formats/ObjectExporter.h"

#include "model/object/Object.h"

bool IsInExportedSelection(const CQN_VeskObject& object)
{
    return object.IsInSelection();
}
