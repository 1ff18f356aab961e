#include "panels/bars/PanelUndoStep.h"

#include "document/undo/UndoAction.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"

CQN_VeskPanelUndoStep::CQN_VeskPanelUndoStep(CQN_VeskPanelHost& host, const CQN_WideString& name, int saveFlag)
    : host_(host), saveFlag_(saveFlag)
{
    DocumentChangeCounter = 0;
    action_ = host_.CreateUndoAction(name);
    if (action_ != nullptr)
        (void)action_->SaveUndoState(saveFlag_);
}

CQN_VeskPanelUndoStep::~CQN_VeskPanelUndoStep() = default;

bool CQN_VeskPanelUndoStep::Changed() const { return DocumentChangeCounter != 0; }

bool CQN_VeskPanelUndoStep::Commit(bool force)
{
    if (action_ == nullptr)
        return false;
    if (!force && !Changed()) {
        action_.reset();
        return false;
    }
    action_->WriteItems();
    (void)action_->SaveRedoState(saveFlag_);
    host_.CommitUndoAction(std::move(action_));
    return true;
}

void CQN_VeskPanelUndoStep::Drop() { action_.reset(); }
