// The path-effect dialogs by effect kind, and their templates.
#include "fxdialogs/effects/EffectDialogs.h"

#include "fxdialogs/effects/FxDialog.h"
#include "fxdialogs/effects/ExtrudeDialog.h"
#include "fxdialogs/effects/KnockoutDialog.h"
#include "fxdialogs/effects/LatticeDialog.h"
#include "fxdialogs/effects/NestDialog.h"
#include "ui/core/DialogTemplates.h"

#include <utility>

namespace {

/// Effect kinds and their templates.
constexpr std::pair<int, int> kTemplates[] = {
    {1, 817}, {2, 819}, {3, 861}, {4, 943}, {5, 820}, {6, 942}, {7, 941},
    {10, 805}, {13, 1363}, {14, 1388}, {16, 807}, {17, 808}, {18, 809}, {20, 810},
};

} // namespace

// Searches the table from the front and returns 0 for a kind it does not list: kind 4 gives 943,
// kind 8 gives 0.
int FxDialogTemplate(int kind)
{
    for (const auto& [k, number] : kTemplates)
        if (k == kind)
            return number;
    return 0;
}

// Asks one factory after another and hands ownership of the first dialog made to the caller. A
// null result means the kind belongs to another group.
std::unique_ptr<CQN_VeskFxDialog> MakeFxDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    if (auto dialog = MakeDistortionDialog(kind, host, selection))
        return dialog;
    if (auto dialog = MakeViewDialog(kind, host, selection))
        return dialog;
    if (auto dialog = MakeRaysCornersDialog(kind, host, selection))
        return dialog;
    if (auto dialog = MakeShadowDialog(kind, host, selection))
        return dialog;
    // The last factory's result is returned unchecked, so a null from it reaches the caller.
    return MakeWrapperDialog(kind, host, selection);
}

// The numbers registered here must cover those in kTemplates, since FxDialogTemplate only returns
// a number and does not register its layout.
void RegisterEffectDialogTemplates()
{
    RegisterDistortionTemplates();
    RegisterViewTemplates();
    RegisterRaysCornersTemplates();
    RegisterShadowTemplates();
    RegisterWrapperTemplate();
    // These four dialogs have their own headers and bring their template number along as
    // kTemplate.
    GetDialogTemplates().Register(CQN_VeskKnockoutDialog::kTemplate, &CQN_VeskKnockoutDialog::Template);
    GetDialogTemplates().Register(CQN_VeskFxExtrudeDialog::kTemplate, &CQN_VeskFxExtrudeDialog::Template);
    GetDialogTemplates().Register(CQN_VeskLatticeDialog::kTemplate, &CQN_VeskLatticeDialog::Template);
    GetDialogTemplates().Register(CQN_VeskFxDialog_Nest::kTemplate, &CQN_VeskFxDialog_Nest::Template);
}
