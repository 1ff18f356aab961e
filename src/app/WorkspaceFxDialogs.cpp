// The effect dialogs' commands: the builders of the dialogs of the fxdialogs
// library, registered by the command that opens each of them.
#include "app/WorkspaceUI.h"

#include "app/WorkspaceLibrary.h"
#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/imagefilters/ImageFilterDialogs.h"
#include "fxdialogs/monogram/MonogramDialog.h"
#include "fxdialogs/trace/AutotraceDialog.h"
#include "ui/core/DialogLaunchers.h"

namespace {

/// A builder of a dialog that works on the host and the page's selection.
template <class Dialog> DialogBuilder OverSelection()
{
    return [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        return std::make_unique<Dialog>(*window->GetPanelHost(), context.selection);
    };
}

} // namespace

void RegisterFxDialogs(CQN_DialogLaunchers& launchers)
{
    RegisterFxDialogTemplates();
    launchers.Register(Id(Command::ShowBlackWhiteDialog), OverSelection<CQN_VeskImageFxDialog_BlackWhite>());
    launchers.Register(Id(Command::ShowBrightnessContrastDialog),
                       OverSelection<CQN_VeskImageFxDialog_Brightness>());
    launchers.Register(Id(Command::ShowGrayscaleDialog), OverSelection<CQN_VeskImageFxDialog_Grayscale>());
    launchers.Register(Id(Command::ShowHalftoneDialog), OverSelection<CQN_VeskImageFxDialog_Halftone>());
    // Trace Image: the window keeps the settings from one use to the next.
    launchers.Register(
        Id(Command::TraceImage), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
            auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
            if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                return nullptr;
            return std::make_unique<CQN_VeskAutotrace4Dialog>(
                *window->GetPanelHost(), window->GetTraceSettings(), window->GetTraceOpeningSettings());
        });
    // Monogram: the window opens its monogram libraries when the dialog first opens.
    launchers.Register(
        Id(Command::ShowMonogramDialog),
        [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
            auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
            if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                return nullptr;
            CQN_VeskWorkspaceLibrary& library = window->GetLibrary();
            if (!library.OpenMonograms())
                return nullptr;
            // A monogram bundle that is unsafe to read is left out, and the user
            // hears which and why.
            for (CQN_VeskMyLibraryManager_Monogram* monograms :
                 {static_cast<CQN_VeskMyLibraryManager_Monogram*>(library.MonogramFrames()),
                  static_cast<CQN_VeskMyLibraryManager_Monogram*>(library.MonogramTexts())})
                for (const CQN_VeskMyLibraryManager_Monogram::RefusedBundle& refused :
                     monograms->TakeRefusedBundles())
                    window->ShowErrorBox(CQN_WideString("Error"),
                                         CQN_WideString(refused.path.GetFileName() + "\n\n" +
                                                        (refused.why == DigiBundleRefusal::TooLarge
                                                             ? kImportTooLargeText
                                                             : kPackageUnreadableText)));
            return std::make_unique<CQN_VeskMonogramDialog>(*window->GetPanelHost(),
                                                            *library.MonogramFrames(),
                                                            *library.MonogramTexts(), library.Content());
        });
    RegisterEffectDialogs(launchers);
    RegisterObjectOpDialogs(launchers);
    RegisterGeneratorDialogs(launchers);
}
