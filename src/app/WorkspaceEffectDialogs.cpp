// The path-effect commands: each builds its effect's dialog over the current
// page's selection, on the window's panel host.
#include "app/WorkspaceUI.h"

#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"
#include "fxdialogs/effects/ExtrudeDialog.h"
#include "fxdialogs/effects/KnockoutDialog.h"
#include "fxdialogs/effects/LatticeDialog.h"
#include "fxdialogs/effects/NestDialog.h"
#include "ui/core/DialogLaunchers.h"

#include <utility>

namespace {

// Pairs each command with the effect number that MakeFxDialog takes, so ShowRaysDialog builds
// effect 13. The order of the rows does not matter, but a wrong number opens another effect's
// dialog under that command. Effects with a dialog class of their own are registered separately in
// RegisterEffectDialogs.
constexpr std::pair<Command, int> kEffectCommands[] = {
    {Command::Show3dRotateDialog, 1},   {Command::ShowArchDialog, 2},       {Command::ShowBarrelDistortionDialog, 3},
    {Command::ShowBridgeWarpDialog, 4}, {Command::ShowBulgeDialog, 5},      {Command::ShowPerspectiveDialog, 10},
    {Command::ShowRaysDialog, 13},      {Command::RoundCorners, 14},        {Command::ShowTitleCrawlDialog, 16},
    {Command::ShowTunaCanDialog, 17},   {Command::ShowWaveDialog, 18},      {Command::ShowWrapperDialog, 20},
    {Command::ShowCastShadowDialog, 6}, {Command::ShowDropShadowDialog, 7},
};

} // namespace

// Registering builds no dialog: each launcher runs later with a launch context, takes the window,
// page and selection from it, and hands the new dialog to its caller, who owns it. A null result
// means that there was nothing to build the dialog on.
void RegisterEffectDialogs(CQN_DialogLaunchers& launchers)
{
    for (const auto& [command, kind] : kEffectCommands) {
        // The launcher keeps its own copy of the effect number, so one lambda body serves every
        // row of the table.
        launchers.Register(Id(command), [kind](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
            auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
            // The cast gives null both for a missing main window and for one of another type, so
            // it has to be tested before the panel host is asked for. The host is dereferenced
            // below and must exist too.
            if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                return nullptr;
            return MakeFxDialog(kind, *window->GetPanelHost(), context.selection);
        });
    }
    launchers.Register(Id(Command::ShowKnockoutDialog), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        return std::make_unique<CQN_VeskKnockoutDialog>(*window->GetPanelHost(), context.selection);
    });
    launchers.Register(Id(Command::Show3dExtrudeDialog), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        // Unlike the other launchers, this one passes the page itself and not the selection, so
        // the page test above also guards this dereference.
        return std::make_unique<CQN_VeskFxExtrudeDialog>(*window->GetPanelHost(), *context.page);
    });
    launchers.Register(Id(Command::ShowLatticeDialog), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        return std::make_unique<CQN_VeskLatticeDialog>(*window->GetPanelHost(), context.selection);
    });
    launchers.Register(Id(Command::ShowNestDialog), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        return std::make_unique<CQN_VeskFxDialog_Nest>(*window->GetPanelHost(), context.selection);
    });
}
