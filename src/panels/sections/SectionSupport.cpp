/*
 * Small helpers for list and box handling that the property sections call on their own controls.
 * None of them keeps state: what they need is read from the control or selection passed in.
 */
#include "panels/sections/SectionSupport.h"

#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/strings/StringTable.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"

CQN_WideString PanelText(std::uint32_t id, const char* english)
{
    if (const auto found = LookUpResourceString(id))
        return CQN_WideString(*found);
    return CQN_WideString(english);
}

void SetListMixed(CQN_ControlDropList& list, bool mixed, int limit, const char* text)
{
    const int count = list.GetCount();
    if (mixed) {
        // With limit 8, a ninth entry goes in at index 8; a second mixed call finds 9 entries and
        // adds nothing, so repeated calls are harmless.
        if (count <= limit)
            list.AddString(CQN_WideString(text));
    } else if (count > limit) {
        list.DeleteLast();
    }
}

int CountSelectedObjects(const CQN_VeskSelection& selection)
{
    int count = 0;
    for (const CQN_VeskObject* object : selection.Objects()) {
        if (object == nullptr)
            continue;
        count += object->GetKind() == ObjectKind::Layer ? object->CountLeafChildren() : 1;
    }
    return count;
}

bool TakeBoxEdit(CQN_Control* sender)
{
    auto* box = dynamic_cast<CQN_ControlEditBox*>(sender);
    if (box == nullptr)
        return true;
    if (!box->IsEdited())
        return false;
    // Cleared before the caller applies the text, so a second notification for the same text
    // returns false above.
    box->MarkUnedited();
    return true;
}
