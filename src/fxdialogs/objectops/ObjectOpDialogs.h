#pragma once
/// The object-operation dialogs: path offset, shadow layer and the others
/// that change or add objects of the current page through the panel host.

#include <memory>

class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;
class CQN_WideString;

/// Registers their templates; safe to call more than once.
void RegisterObjectOpDialogTemplates();

/// Fills the dialogs that the host's panels open from this library: the
/// Text section's Justification.
void RegisterObjectOpPanelDialogs(CQN_VeskPanelHost& host);

/// Ends the tool's edit and opens the undo step of a dialog that changes the
/// appearance of the selected objects: the step holds their appearance and a
/// checkpoint to go back to when the dialog is cancelled.
[[nodiscard]] std::unique_ptr<CQN_VeskPanelUndoStep>
BeginAppearanceStep(CQN_VeskPanelHost& host, CQN_VeskPage& page, const CQN_WideString& name);
