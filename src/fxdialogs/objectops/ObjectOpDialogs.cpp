#include "fxdialogs/objectops/ObjectOpDialogs.h"

#include "fxdialogs/objectops/DuplicateDialogs.h"
#include "fxdialogs/objectops/PathOffsetDialog.h"
#include "fxdialogs/objectops/ShadowLayerDialog.h"
#include "ui/core/DialogTemplates.h"

void RegisterObjectOpDialogTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskPathOffsetDialog::kTemplate, &CQN_VeskPathOffsetDialog::Template);
    templates.Register(CQN_VeskShadowLayerDialog::kTemplate, &CQN_VeskShadowLayerDialog::Template);
    templates.Register(CQN_VeskDuplicateDialog::kTemplate, &CQN_VeskDuplicateDialog::Template);
    templates.Register(CQN_VeskRotatedDuplicateDialog::kTemplate, &CQN_VeskRotatedDuplicateDialog::Template);
}
