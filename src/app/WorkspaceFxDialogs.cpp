// The effect dialogs' commands: the builders of the dialogs of the fxdialogs
// library, registered by the command that opens each of them.
#include "app/WorkspaceUI.h"

#include "fxdialogs/FxDialogs.h"
#include "ui/core/DialogLaunchers.h"

void RegisterFxDialogs(CQN_DialogLaunchers& /*launchers*/)
{
    RegisterFxDialogTemplates();
}
