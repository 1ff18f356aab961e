// How the main window runs its own dialogs, and the registration of their
// templates.
#include "app/WorkspaceUI.h"

#include "app/dialogs/ExportOptionsDialogs.h"
#include "app/dialogs/FileChooserDialogs.h"
#include "app/dialogs/ImportPdfDialog.h"
#include "app/dialogs/MatSizeDialogs.h"
#include "app/dialogs/MissingFileDialogs.h"
#include "app/dialogs/NewProjectDialog.h"
#include "app/dialogs/PageDialog.h"
#include "app/dialogs/PreviewOptionsDialog.h"
#include "app/TabletServer.h"
#include "app/WorkspacePrint.h"

#include "panels/dialogs/GradientDialog.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/dialogs/PenColorDialog.h"

void RegisterWorkspaceDialogTemplates()
{
    RegisterPrintDialogs();
    RegisterTabletServerDialog();
    RegisterExportOptionsDialogs();
    RegisterPageDialog();
    RegisterMatSizeDialogs();
    RegisterNewProjectDialog();
    RegisterMissingFileDialogs();
    RegisterFilePreviewPanes();
    RegisterPreviewOptionsDialog();
    RegisterImportPdfDialog();
    // The side bar's own dialogs, so that the list of the program's dialogs
    // holds them before one is first opened.
    RegisterPenColorDialogTemplates();
    RegisterGradientDialogTemplates();
    RegisterLineStyleDialogTemplates();
}

int CQN_VeskWorkspaceUI::RunDialog(CQN_Dialog& dialog, int templateNumber, int dialogNumber)
{
    RegisterWorkspaceDialogTemplates();
    if (dialogRunner)
        return dialogRunner(dialog, templateNumber, dialogNumber);
    return dialog.DoModal(templateNumber, this, dialogNumber);
}
