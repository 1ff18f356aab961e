/*
 * Hands the template registry a layout builder for the object dialogs, keyed by the number each
 * class carries in kTemplate. It also supplies the callback through which the host's panels open
 * text justification; that callback runs its dialog by the same number, so the templates have to
 * be registered before it is used. The last function opens the undo step for dialogs that alter
 * the selected objects directly, and its caller owns the returned step.
 */
#include "fxdialogs/objectops/ObjectOpDialogs.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "fxdialogs/objectops/DuplicateDialogs.h"
#include "fxdialogs/objectops/LineFillDialog.h"
#include "fxdialogs/objectops/ObjectOnPathDialog.h"
#include "fxdialogs/objectops/PathDetailDialog.h"
#include "fxdialogs/objectops/PathOffsetDialog.h"
#include "fxdialogs/objectops/PierceDialog.h"
#include "fxdialogs/objectops/PuzzleGeneratorDialog.h"
#include "fxdialogs/objectops/QrCodeDialog.h"
#include "fxdialogs/objectops/ShadowLayerDialog.h"
#include "fxdialogs/objectops/SimplifyDialog.h"
#include "fxdialogs/objectops/SymmetricalMirrorDialog.h"
#include "fxdialogs/objectops/TextJustificationDialog.h"
#include "fxdialogs/objectops/TransformDialogs.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "ui/core/DialogTemplates.h"

void RegisterObjectOpDialogTemplates()
{
    // Only the address of each Template function is handed over, so no layout is built here.
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskPathOffsetDialog::kTemplate, &CQN_VeskPathOffsetDialog::Template);
    templates.Register(CQN_VeskShadowLayerDialog::kTemplate, &CQN_VeskShadowLayerDialog::Template);
    templates.Register(CQN_VeskDuplicateDialog::kTemplate, &CQN_VeskDuplicateDialog::Template);
    templates.Register(CQN_VeskRotatedDuplicateDialog::kTemplate, &CQN_VeskRotatedDuplicateDialog::Template);
    templates.Register(CQN_VeskObjectMoveDialog::kTemplate, &CQN_VeskObjectMoveDialog::Template);
    templates.Register(CQN_VeskObjectRotateDialog::kTemplate, &CQN_VeskObjectRotateDialog::Template);
    templates.Register(CQN_VeskObjectScaleDialog::kTemplate, &CQN_VeskObjectScaleDialog::Template);
    templates.Register(CQN_VeskSimplifyDialog::kTemplate, &CQN_VeskSimplifyDialog::Template);
    templates.Register(CQN_VeskPathDetailDialog::kTemplate, &CQN_VeskPathDetailDialog::Template);
    templates.Register(CQN_VeskPierceDialog::kTemplate, &CQN_VeskPierceDialog::Template);
    templates.Register(CQN_VeskSymmetricalMirrorDialog::kTemplate,
                       &CQN_VeskSymmetricalMirrorDialog::Template);
    templates.Register(CQN_VeskObjectOnPathDialog::kTemplate, &CQN_VeskObjectOnPathDialog::Template);
    templates.Register(CQN_VeskQRCodeGeneratorDialog::kTemplate, &CQN_VeskQRCodeGeneratorDialog::Template);
    templates.Register(CQN_VeskPuzzleGeneratorDialog::kTemplate, &CQN_VeskPuzzleGeneratorDialog::Template);
    templates.Register(CQN_VeskLineFillDialog::kTemplate, &CQN_VeskLineFillDialog::Template);
    templates.Register(CQN_VeskTextJustificationDialog::kTemplate, &CQN_VeskTextJustificationDialog::Template);
}

void RegisterObjectOpPanelDialogs(CQN_VeskPanelHost& host)
{
    // The lambda is stored with the host and captures it by reference, so it must not be called
    // once the host is gone. The dialog lives for one call, and any way of closing it other than
    // OK gives false.
    host.Dialogs().editJustification = [&host](CQN_Dialog& owner, CQN_VeskSelection& selection) {
        CQN_VeskTextJustificationDialog dialog(host, selection);
        return dialog.DoModal(CQN_VeskTextJustificationDialog::kTemplate, &owner,
                              CQN_VeskTextJustificationDialog::kTemplate) == kIdOk;
    };
}

std::unique_ptr<CQN_VeskPanelUndoStep> BeginAppearanceStep(CQN_VeskPanelHost& host, CQN_VeskPage& page,
                                                           const CQN_WideString& name)
{
    // The tool's edit ends before the step is created, so it is not still open while the dialog
    // makes its changes.
    host.FinishToolEdit();
    auto step = std::make_unique<CQN_VeskPanelUndoStep>(host, name, 0);
    // A step without an action is still returned, only without undo items. The appearance items go
    // in before the checkpoint is saved, so that the checkpoint covers them.
    if (CQN_UndoAction_Vesk* action = step->Action()) {
        page.GetSelection().AddAppearanceUndoItems(action);
        (void)action->SaveTempCheckpoint();
    }
    return step;
}
