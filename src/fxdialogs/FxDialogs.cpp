// The registration of the effect dialogs' templates.
#include "fxdialogs/FxDialogs.h"

#include "fxdialogs/generators/BarcodeDialog.h"
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/imagefilters/ImageFilterDialogs.h"
#include "fxdialogs/monogram/MonogramDialog.h"
#include "fxdialogs/objectops/ObjectOpDialogs.h"
#include "fxdialogs/trace/AutotraceDialog.h"
#include "ui/core/DialogTemplates.h"

// Pairs each dialog's template identifier with the function that builds its layout, in the table
// GetDialogTemplates answers. The two monogram panes have identifiers of their own and so need
// entries beside their dialog's. The calls at the end hand over to one function each for the
// effect, object-operation and generator dialogs. A new dialog must be added here or in its
// group's function, or the table will not contain it.
void RegisterFxDialogTemplates()
{
    CQN_DialogTemplates& templates = GetDialogTemplates();
    templates.Register(CQN_VeskImageFxDialog_BlackWhite::kTemplate, &CQN_VeskImageFxDialog_BlackWhite::Template);
    templates.Register(CQN_VeskImageFxDialog_Brightness::kTemplate, &CQN_VeskImageFxDialog_Brightness::Template);
    templates.Register(CQN_VeskImageFxDialog_Grayscale::kTemplate, &CQN_VeskImageFxDialog_Grayscale::Template);
    templates.Register(CQN_VeskImageFxDialog_Halftone::kTemplate, &CQN_VeskImageFxDialog_Halftone::Template);
    templates.Register(CQN_VeskAutotrace4Dialog::kTemplate, &CQN_VeskAutotrace4Dialog::Template);
    templates.Register(CQN_VeskMonogramDialog::kTemplate, &CQN_VeskMonogramDialog::Template);
    templates.Register(CQN_VeskMonogramPane_Frame::kTemplate, &CQN_VeskMonogramPane_Frame::Template);
    templates.Register(CQN_VeskMonogramPane_Text::kTemplate, &CQN_VeskMonogramPane_Text::Template);
    RegisterEffectDialogTemplates();
    RegisterObjectOpDialogTemplates();
    RegisterGeneratorDialogTemplates();
}
