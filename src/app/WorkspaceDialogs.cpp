// How the main window runs its own dialogs, and the registration of their
// templates.
#include "app/WorkspaceUI.h"

#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/dialogs/MatSizeDialogs.h"
#include "app/dialogs/PageDialog.h"
#include "app/dialogs/PreviewOptionsDialog.h"
#include "app/TabletServer.h"
#include "app/WorkspacePrint.h"

int CQN_VeskWorkspaceUI::RunDialog(CQN_Dialog& dialog, int templateNumber, int dialogNumber)
{
    RegisterPrintDialogs();
    RegisterTabletServerDialog();
    RegisterExportOptionsDialogs();
    RegisterPageDialog();
    RegisterMatSizeDialogs();
    RegisterPreviewOptionsDialog();
    if (dialogRunner)
        return dialogRunner(dialog, templateNumber, dialogNumber);
    return dialog.DoModal(templateNumber, this, dialogNumber);
}
