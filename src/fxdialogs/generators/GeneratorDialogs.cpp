// The registration of the generator dialogs' templates.
#include "fxdialogs/FxDialogs.h"

#include "fxdialogs/datasource/TemplateDialog.h"
#include "fxdialogs/datasource/TemplatePreviewDialog.h"
#include "fxdialogs/generators/BarcodeDialog.h"
#include "ui/core/DialogTemplates.h"

void RegisterGeneratorDialogTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskBarCodeGeneratorDialog::kTemplate, &CQN_VeskBarCodeGeneratorDialog::Template);
    templates.Register(CQN_VeskTemplateDialog::kTemplate, &CQN_VeskTemplateDialog::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Code::kTemplate, &CQN_VeskTemplateSectionUI_Code::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Csv::kTemplate, &CQN_VeskTemplateSectionUI_Csv::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Date::kTemplate, &CQN_VeskTemplateSectionUI_Date::Template);
    templates.Register(CQN_VeskTemplateSectionUI_Text::kTemplate, &CQN_VeskTemplateSectionUI_Text::Template);
    templates.Register(CQN_VeskTemplatePreviewSettingsDialog::kTemplate,
                       &CQN_VeskTemplatePreviewSettingsDialog::Template);
}
