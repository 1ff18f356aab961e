// The registration of the generator dialogs' templates.
#include "fxdialogs/FxDialogs.h"

#include "fxdialogs/barcodes/BarcodeDialog.h"
#include "ui/core/DialogTemplates.h"

void RegisterGeneratorDialogTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskBarCodeGeneratorDialog::kTemplate, &CQN_VeskBarCodeGeneratorDialog::Template);
}
