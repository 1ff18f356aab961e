// The generators' commands: bar codes, the data sources of variable-data
// pages and their copies preview, rhinestones and rhinestone scatter.
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "fxdialogs/datasource/TemplateDialog.h"
#include "fxdialogs/datasource/TemplatePreviewDialog.h"
#include "fxdialogs/generators/BarcodeDialog.h"
#include "fxdialogs/rhinestones/RhinestoneDialog.h"
#include "fxdialogs/rhinestones/RhinestoneScatterDialog.h"
#include "ui/core/DialogLaunchers.h"

// Registers the builders of five dialogs, each under the command that opens it. RegisterFxDialogs
// calls this once with the table it is filling, and nothing is built then: a builder runs when its
// command is launched and gets the launch context. Each one first turns the context's main window
// into the workspace window and checks that the panel host and the page or document it needs are
// there. A null result means that no dialog could be made. The builders capture nothing, so they
// hold no state from one launch to the next.
void RegisterGeneratorDialogs(CQN_DialogLaunchers& launchers)
{
    // The bar code goes onto the current page and reads its document's unit.
    launchers.Register(Id(Command::ShowBarcodeGenerator),
                       [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
                           // The context holds the window by a more general type; the cast gives
                           // null for any other kind of window, and the next test relies on that.
                           auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
                           // The order matters: the window is tested before its host is asked for,
                           // and the host before it is dereferenced below.
                           if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                               return nullptr;
                           return std::make_unique<CQN_VeskBarCodeGeneratorDialog>(*window->GetPanelHost());
                       });
    // The data sources of the current document and its copies preview.
    launchers.Register(Id(Command::EditDataSources),
                       [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
                           auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
                           // The document is tested as well as the page, because the dialog is
                           // given the document by dereferencing the pointer.
                           if (window == nullptr || window->GetPanelHost() == nullptr || context.document == nullptr ||
                               context.page == nullptr)
                               return nullptr;
                           return std::make_unique<CQN_VeskTemplateDialog>(*window->GetPanelHost(), *context.document);
                       });
    launchers.Register(Id(Command::PreviewDataSources),
                       [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
                           auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
                           if (window == nullptr || window->GetPanelHost() == nullptr || context.document == nullptr ||
                               context.page == nullptr)
                               return nullptr;
                           // Takes the document and not the page, as the data source dialog does;
                           // the page only has to exist.
                           return std::make_unique<CQN_VeskTemplatePreviewSettingsDialog>(*window->GetPanelHost(),
                                                                                          *context.document);
                       });
    // Rhinestones and rhinestone scatter work on the current page's selection.
    launchers.Register(Id(Command::ShowRhinestoneDialog),
                       [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
                           auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
                           if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                               return nullptr;
                           // The page itself is handed over, so the null test above must stay
                           // ahead of this.
                           return std::make_unique<CQN_VeskRhinestoneDialog>(*window->GetPanelHost(), *context.page);
                       });
    launchers.Register(Id(Command::ShowRhinestoneScatterDialog),
                       [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
                           auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
                           if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
                               return nullptr;
                           return std::make_unique<CQN_VeskRhinestoneScatterDialog>(*window->GetPanelHost(),
                                                                                    *context.page);
                       });
}
