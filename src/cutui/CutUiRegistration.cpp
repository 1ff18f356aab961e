/*
 * Fills the shared template registry with the builders of the cut dialogs, then has the settings
 * panes register themselves. Functions are handed over rather than finished layouts, so
 * registering builds no dialog here.
 */
#include "cutui/CutUiRegistration.h"

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "cutui/dialogs/SaveCutDialog.h"
#include "cutui/dialogs/TestCutDialog.h"
#include "cutui/flow/ProgressDialog.h"
#include "cutui/panes/CutPanesRegistration.h"
#include "ui/core/DialogTemplates.h"

void RegisterCutUi(const std::string& prefsFolder)
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskCutSettings2Dialog::kTemplate, &CQN_VeskCutSettings2Dialog::Template);
    templates.Register(CQN_VeskProgressDialog::kTemplate, &CQN_VeskProgressDialog::Template);
    templates.Register(CQN_VeskCutterTestCutDialog::kTemplate, &CQN_VeskCutterTestCutDialog::Template);
    templates.Register(CQN_VeskCutterSaveCutDialog::kTemplate, &CQN_VeskCutterSaveCutDialog::Template);
    templates.Register(CQN_VeskCutterManagerDialog::kTemplate, &CQN_VeskCutterManagerDialog::Template);
    CQN_VeskCutterNotFoundDialog::RegisterTemplates();
    // The preference folder goes to the panes alone; the dialog templates above need nothing from
    // it.
    RegisterCutSettingsPanes(prefsFolder); // the panes, preview, jog pad and the dialogs they open
}
