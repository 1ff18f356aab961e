// The registration of the generator dialogs' templates.
#include "fxdialogs/FxDialogs.h"

#include "fxdialogs/datasource/TemplateDialog.h"
#include "fxdialogs/datasource/TemplatePreviewDialog.h"
#include "fxdialogs/generators/BarcodeDialog.h"
#include "fxdialogs/rhinestones/RhinestoneDialog.h"
#include "fxdialogs/rhinestones/RhinestoneScatterDialog.h"
#include "ui/core/DialogTemplates.h"

// Enters the dialogs and dialog sections below in the template registry, pairing a class's
// kTemplate number with its static Template function. The function's address is handed over, not
// its result, so no layout is built here. Number and function in a pair come from the same class;
// mixing two classes would file one dialog's layout under the other's number.
void RegisterGeneratorDialogTemplates()
{
    // Bound by reference, so the entries land in the registry that GetDialogTemplates hands out; a
    // local copy would lose them on return.
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskBarCodeGeneratorDialog::kTemplate, &CQN_VeskBarCodeGeneratorDialog::Template);
    templates.Register(CQN_VeskTemplateDialog::kTemplate, &CQN_VeskTemplateDialog::Template);
    // Sections are entered beside the dialogs under numbers of their own, so a section's layout
    // can be looked up apart from that of its dialog.
    templates.Register(CQN_VeskTemplateSectionUI_Code::kTemplate, &CQN_VeskTemplateSectionUI_Code::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Csv::kTemplate, &CQN_VeskTemplateSectionUI_Csv::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Date::kTemplate, &CQN_VeskTemplateSectionUI_Date::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Text::kTemplate, &CQN_VeskTemplateSectionUI_Text::Template);
    templates.Register(CQN_VeskTemplatePreviewSettingsDialog::kTemplate,
                       &CQN_VeskTemplatePreviewSettingsDialog::Template);
    templates.Register(CQN_VeskRhinestoneDialog::kTemplate, &CQN_VeskRhinestoneDialog::Template);
    templates.Register(CQN_VeskRhinestoneScatterDialog::kTemplate, &CQN_VeskRhinestoneScatterDialog::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_Contour::kTemplate, &CQN_VeskRhinestoneSectionUI_Contour::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_FadeLinear::kTemplate,
                       &CQN_VeskRhinestoneSectionUI_FadeLinear::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_FadeRadial::kTemplate,
                       &CQN_VeskRhinestoneSectionUI_FadeRadial::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_Grid::kTemplate, &CQN_VeskRhinestoneSectionUI_Grid::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_Linear::kTemplate, &CQN_VeskRhinestoneSectionUI_Linear::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_Ray::kTemplate, &CQN_VeskRhinestoneSectionUI_Ray::Template);
    templates.Register(CQN_VeskRhinestoneSectionUI_InnerScatter::kTemplate,
                       &CQN_VeskRhinestoneSectionUI_InnerScatter::Template);
}
