// The registration of the effect dialogs' templates.
#include "fxdialogs/FxDialogs.h"

#include "ui/core/DialogTemplates.h"

void RegisterFxDialogTemplates()
{
    [[maybe_unused]] CQN_DialogTemplates& templates = GetDialogTemplates();
}
