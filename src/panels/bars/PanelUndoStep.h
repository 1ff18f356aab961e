#pragma once
/// One undo step of a panel edit, the way every panel records it: an action
/// named by the step is opened on the host's current document, its undo
/// state saved and the document change counter set to 0; the panel then
/// applies its change through the selection; Commit pushes the step only
/// when the counter moved (finishing its items and saving the redo state
/// first) and otherwise drops it. A step that is not committed is dropped
/// when it goes. Lives on the stack of the handler that edits.

#include <memory>

#include "foundation/text/WideString.h"

class CQN_UndoAction_Vesk;
class CQN_VeskPanelHost;

/// When a step saves its undo state: at once, or at Begin, after the items
/// that are recorded before the state (appearance items) were added.
enum class PanelStepStart { Now, Deferred };

class CQN_VeskPanelUndoStep
{
public:
    /// saveFlag 0 records items only, 1 also a snapshot of the current page.
    CQN_VeskPanelUndoStep(CQN_VeskPanelHost& host, const CQN_WideString& name, int saveFlag = 0,
                          PanelStepStart start = PanelStepStart::Now);
    ~CQN_VeskPanelUndoStep();
    CQN_VeskPanelUndoStep(const CQN_VeskPanelUndoStep&) = delete;
    CQN_VeskPanelUndoStep& operator=(const CQN_VeskPanelUndoStep&) = delete;

    /// Saves the undo state and sets the change counter to 0, so that only
    /// the edit's own changes count; once (a step started now has begun).
    void Begin();
    /// The open action, or null when the host has no document.
    [[nodiscard]] CQN_UndoAction_Vesk* Action() const { return action_.get(); }
    /// Gives the open action away (the pattern library finishes it).
    std::unique_ptr<CQN_UndoAction_Vesk> Release();
    /// Whether the change counter moved since the step opened.
    [[nodiscard]] bool Changed() const;
    /// Pushes the step when anything changed (or always with force); answers
    /// whether it was pushed.
    bool Commit(bool force = false);
    /// Drops the step without pushing it.
    void Drop();

private:
    CQN_VeskPanelHost& host_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    int saveFlag_ = 0;
    bool begun_ = false;
};
