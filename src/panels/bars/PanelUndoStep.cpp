/*
 * Wraps one undo action and judges whether an edit happened by DocumentChangeCounter, which is
 * shared and not held by the step.
 */
#include "panels/bars/PanelUndoStep.h"

#include "document/undo/UndoAction.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"

CQN_VeskPanelUndoStep::CQN_VeskPanelUndoStep(CQN_VeskPanelHost& host, const CQN_WideString& name,
                                             int saveFlag, PanelStepStart start)
    : host_(host), action_(host.CreateUndoAction(name)), saveFlag_(saveFlag)
{
    if (start == PanelStepStart::Now)
        Begin();
}

void CQN_VeskPanelUndoStep::Begin()
{
    // Without a document there is no state to save, yet the counter is still reset.
    if (action_ != nullptr && !begun_)
        (void)action_->SaveUndoState(saveFlag_);
    begun_ = true;
    DocumentChangeCounter = 0;
}

std::unique_ptr<CQN_UndoAction_Vesk> CQN_VeskPanelUndoStep::Release()
{
    // Leaves action_ null, so a later Commit answers false and pushes nothing.
    return std::move(action_);
}

// Defaulted here, where the action's full type is known, because unique_ptr needs it to delete.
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
