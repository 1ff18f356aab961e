#include "panels/sections/SectionSupport.h"

#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "foundation/strings/StringTable.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"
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

CQN_VeskPanelStep::CQN_VeskPanelStep(CQN_VeskPanelHost& host, std::uint32_t nameId, const char* english, int snapshot)
    : host_(host), action_(host.CreateUndoAction(PanelText(nameId, english))), snapshot_(snapshot)
{
}

CQN_VeskPanelStep::~CQN_VeskPanelStep() = default;

void CQN_VeskPanelStep::Begin()
{
    if (action_ != nullptr && !begun_)
        (void)action_->SaveUndoState(snapshot_);
    begun_ = true;
    DocumentChangeCounter = 0;
}

bool CQN_VeskPanelStep::Finish()
{
    const bool changed = DocumentChangeCounter != 0;
    DocumentChangeCounter = 0;
    if (!changed || action_ == nullptr) {
        action_.reset();
        return changed;
    }
    action_->WriteItems();
    (void)action_->SaveRedoState(snapshot_);
    host_.CommitUndoAction(std::move(action_));
    return true;
}

std::unique_ptr<CQN_UndoAction_Vesk> CQN_VeskPanelStep::Release() { return std::move(action_); }
