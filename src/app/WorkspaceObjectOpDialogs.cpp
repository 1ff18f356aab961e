// The object-operation dialogs' commands: each builder gives its dialog the
// window's panel host and the current page.
#include "app/WorkspaceUI.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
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
#include "fxdialogs/objectops/TransformDialogs.h"
#include "ui/core/DialogLaunchers.h"

namespace {

/// A builder of a dialog constructed on the panel host and the current page.
template <class DialogClass> void RegisterPageDialog(CQN_DialogLaunchers& launchers, Command command)
{
    // The lambda captures nothing: the dialog class is fixed by the template argument, and window
    // and page come from the context of each launch. So one registration serves whichever page is
    // current when the command runs.
    launchers.Register(
        Id(command), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
            // The cast gives null both for a missing main window and for one of another class, so
            // the single test below covers both.
            auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
            // The window is tested first because the host is asked of it. Host and page are both
            // dereferenced below, so a launch lacking either ends here with no dialog.
            if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                return nullptr;
            // A dialog class registered here must be constructible from the host and the page in
            // this order; any other fails to compile at its registration.
            return std::make_unique<DialogClass>(*window->GetPanelHost(), *context.page);
        });
}

/// A builder of a dialog that adds to the current page through the host.
template <class DialogClass> void RegisterHostDialog(CQN_DialogLaunchers& launchers, Command command)
{
    launchers.Register(
        Id(command), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
            auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
            // The page is not handed to the dialog, yet a launch without one is still refused,
            // since the result would have no page to go to.
            if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                return nullptr;
            return std::make_unique<DialogClass>(*window->GetPanelHost());
        });
}

} // namespace

// No dialog is constructed here, only the builders are handed over. A new dialog needs the helper
// that matches its constructor, or a builder of its own.
void RegisterObjectOpDialogs(CQN_DialogLaunchers& launchers)
{
    RegisterPageDialog<CQN_VeskPathOffsetDialog>(launchers, Command::ShowPathOffsetDialog);
    RegisterPageDialog<CQN_VeskShadowLayerDialog>(launchers, Command::ShowShadowLayerDialog);
    RegisterPageDialog<CQN_VeskDuplicateDialog>(launchers, Command::ShowDuplicateDialog);
    RegisterPageDialog<CQN_VeskRotatedDuplicateDialog>(launchers, Command::DuplicateRotated);
    RegisterPageDialog<CQN_VeskObjectMoveDialog>(launchers, Command::ShowMoveDialog);
    RegisterPageDialog<CQN_VeskObjectRotateDialog>(launchers, Command::ShowRotateDialog);
    RegisterPageDialog<CQN_VeskObjectScaleDialog>(launchers, Command::ShowScaleDialog);
    RegisterPageDialog<CQN_VeskSimplifyDialog>(launchers, Command::ShowSimplifyDialog);
    RegisterPageDialog<CQN_VeskPierceDialog>(launchers, Command::ShowPierceDialog);
    RegisterPageDialog<CQN_VeskSymmetricalMirrorDialog>(launchers, Command::ShowSymmetricalMirrorDialog);
    RegisterPageDialog<CQN_VeskObjectOnPathDialog>(launchers, Command::ShowObjectOnPathDialog);
    RegisterPageDialog<CQN_VeskLineFillDialog>(launchers, Command::ShowLineFillDialog);
    // The generators add to the current page through the host.
    RegisterHostDialog<CQN_VeskQRCodeGeneratorDialog>(launchers, Command::ShowQrCodeGenerator);
    RegisterHostDialog<CQN_VeskPuzzleGeneratorDialog>(launchers, Command::ShowPuzzleGenerator);
    // Neither helper fits, as this dialog is built from the selected objects alone; the main
    // window and its panel host are therefore not checked.
    launchers.Register(Id(Command::ShowPathDetails),
                       [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
                           // Only a missing page is refused. An empty selection passes this test
                           // and reaches the dialog as it is.
                           if (context.page == nullptr)
                               return nullptr;
                           // The selection is read when the builder runs, so the dialog starts
                           // from what is selected at launch, not at registration.
                           return std::make_unique<CQN_VeskPathDetailDialog>(
                               context.page->GetSelection().Objects());
                       });
}
