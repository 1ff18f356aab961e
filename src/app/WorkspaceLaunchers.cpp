// The dialog launchers of the main window: each command that edits through
// a dialog checks what it needs, builds the dialog registered for it and
// runs it modally with its template and dialog number.
#include "app/WorkspaceUI.h"

#include "app/dialogs/BatchFcmDialog.h"
#include "app/dialogs/RecoveredDocsDialog.h"
#include "app/dialogs/SendLayerDialog.h"
#include "libraryui/AccountDialogs.h"
#include "libraryui/LibraryDialogs.h"
#include "libraryui/browser/TagsDialog.h"

#include "canvas/ControlMatUI.h"
#include "devicedialogs/scan/IScanDialog.h"
#include "devicedialogs/scan/ScanCutDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "panels/dialogs/GuidelinesDialog.h"
#include "ui/core/DialogLaunchers.h"
#include "ui/core/DialogTemplates.h"

#include <algorithm>
#include <iterator>

namespace {

/// What a launcher needs before it builds its dialog.
enum class Needs {
    Page,        ///< a current page (the dialog gets the page, its selection or the window)
    Nothing,     ///< the generators
    TwoPages,    ///< Send Layer to Page (its menu item also waits for a selection)
    PageOrNone,  ///< the guidelines: the page when there is one
    Selection,   ///< a current page; the menu offers it with something selected (the duplicates, most effects)
    TwoSelected, ///< a current page; the menu offers it with two selected (Knockout, Object On Path)
};

struct LauncherRow
{
    Command command;
    int templateNumber; ///< 0: the template of the effect kind
    int dialogNumber;
    Needs needs = Needs::Page;
    bool finishEdit = false;    ///< the canvas ends the tool's edit first
    bool numberObjects = false; ///< the page's objects get their drawing order first
    int effectKind = 0;         ///< effect dialogs: their kind
};

/// The templates of the effect kinds; any other kind shows nothing.
constexpr std::pair<int, int> kEffectTemplates[] = {
    {1, 817}, {2, 819}, {3, 861}, {4, 943}, {5, 820}, {6, 942}, {7, 941},
    {10, 805}, {13, 1363}, {14, 1388}, {16, 807}, {17, 808}, {18, 809}, {20, 810},
};

using C = Command;
constexpr int kFx = 2982; ///< the dialog number of every effect dialog
constexpr int kImageFx = 2215;

const LauncherRow kLaunchers[] = {
    {C::ShowLatticeDialog, 392, 2139, Needs::Selection},
    {C::ShowShadowLayerDialog, 818, 2154, Needs::Selection},
    {C::ShowDuplicateDialog, 381, 2130, Needs::Selection, true},
    {C::DuplicateRotated, 842, 2962, Needs::Selection, true},
    {C::ShowRhinestoneDialog, 388, 2137, Needs::Selection},
    {C::ShowRhinestoneScatterDialog, 1361, 2137, Needs::Selection},
    {C::ShowLineFillDialog, 862, 2992, Needs::Selection},
    {C::ShowPierceDialog, 863, 2993, Needs::Selection},
    {C::ShowKnockoutDialog, 867, 2996, Needs::TwoSelected, false, true},
    {C::ShowObjectOnPathDialog, 868, 2997, Needs::TwoSelected, false, true},
    {C::ShowMoveDialog, 851, 2117, Needs::Page, true},
    {C::ShowRotateDialog, 852, 2118, Needs::Page, true},
    {C::ShowScaleDialog, 853, 2119, Needs::Page, true},
    {C::ShowBlackWhiteDialog, 891, kImageFx},
    {C::ShowGrayscaleDialog, 896, kImageFx},
    {C::ShowHalftoneDialog, 895, kImageFx},
    {C::ShowBrightnessContrastDialog, 897, kImageFx},
    {C::ShowSimplifyDialog, 375, 2131, Needs::Selection},
    {C::ShowPathOffsetDialog, 870, 2999, Needs::Selection},
    {C::RoundCorners, 0, kFx, Needs::Selection, false, false, 14},
    {C::SendLayerToPage, 303, 2114, Needs::TwoPages, true},
    {C::Show3dExtrudeDialog, 497, 2920, Needs::Page},
    {C::ShowPathDetails, 557, 2935},
    {C::ShowPuzzleGenerator, 812, 2983, Needs::Page},
    {C::ShowMonogramDialog, 1360, 2983, Needs::Page},
    {C::Show3dRotateDialog, 0, kFx, Needs::Selection, false, false, 1},
    {C::ShowArchDialog, 0, kFx, Needs::Selection, false, false, 2},
    {C::ShowBarrelDistortionDialog, 0, kFx, Needs::Selection, false, false, 3},
    {C::ShowBulgeDialog, 0, kFx, Needs::Selection, false, false, 5},
    // Not among the items the selection enables: it also opens on nothing
    // selected, previews nothing and changes nothing.
    {C::ShowPerspectiveDialog, 0, kFx, Needs::Page, false, false, 10},
    {C::ShowWaveDialog, 0, kFx, Needs::Selection, false, false, 18},
    {C::ShowWrapperDialog, 0, kFx, Needs::Selection, false, false, 20},
    {C::ShowTitleCrawlDialog, 0, kFx, Needs::Selection, false, false, 16},
    {C::ShowTunaCanDialog, 0, kFx, Needs::Selection, false, false, 17},
    {C::ShowSymmetricalMirrorDialog, 944, 2230, Needs::Selection},
    {C::ShowNestDialog, 946, 2230},
    {C::ShowBarcodeGenerator, 987, 2243, Needs::Page},
    {C::ShowQrCodeGenerator, 945, 2231, Needs::Page},
    {C::ShowBridgeWarpDialog, 0, kFx, Needs::Selection, false, false, 4},
    {C::ShowDropShadowDialog, 0, kFx, Needs::Selection, false, false, 7},
    {C::ShowCastShadowDialog, 0, kFx, Needs::Selection, false, false, 6},
    {C::ShowRaysDialog, 0, kFx, Needs::Selection, false, false, 13},
    {C::EditDataSources, 1362, 2244},
    {C::PreviewDataSources, 1369, 2244},
    {C::EditGuidelines, 950, 2232, Needs::PageOrNone},
    {C::TraceImage, 748, 748},
    // The dialog has the canvas's tools drop what they have pending itself.
    {C::ScanToCut, CQN_VeskScanCutDialog::kTemplate, CQN_VeskScanCutDialog::kTemplate, Needs::Page, false, true},
    {C::DorskIScan, CQN_VeskDorskIScanDialog::kTemplate, CQN_VeskDorskIScanDialog::kTemplate},
    {C::FcmBatchConvert, CQN_VeskBatchFcmDialog::kTemplate, CQN_VeskBatchFcmDialog::kDialogId, Needs::Nothing, true},
};

const LauncherRow* FindLauncher(int id)
{
    const auto it = std::find_if(std::begin(kLaunchers), std::end(kLaunchers),
                                 [id](const LauncherRow& row) { return Id(row.command) == id; });
    return it == std::end(kLaunchers) ? nullptr : &*it;
}

} // namespace

int EffectKindTemplate(int kind)
{
    for (const auto& [k, templateNumber] : kEffectTemplates)
        if (k == kind)
            return templateNumber;
    return 0;
}

void RegisterWindowDialogs(CQN_DialogLaunchers& launchers)
{
    // The window's small dialogs that no launcher builds.
    GetDialogTemplates().Register(CQN_VeskRecoveredDocsUI::kTemplate, &CQN_VeskRecoveredDocsUI::Template);
    RegisterAccountDialogTemplates();
    RegisterLibraryDialogTemplates();
    RegisterLibraryBrowserDialogTemplates();
    launchers.Register(Id(Command::SendLayerToPage), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || context.document == nullptr || context.page == nullptr)
            return nullptr;
        GetDialogTemplates().Register(CQN_VeskSendLayerDialog::kTemplate, &CQN_VeskSendLayerDialog::Template);
        return std::make_unique<CQN_VeskSendLayerDialog>(*window, *context.document, *context.page);
    });
    GetDialogTemplates().Register(CQN_VeskBatchFcmDialog::kTemplate, &CQN_VeskBatchFcmDialog::Template);
    // Scan2Cut and the DORSK i-Scan work on the current page through the panels' host.
    launchers.Register(Id(Command::ScanToCut), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        return std::make_unique<CQN_VeskScanCutDialog>(*window->GetPanelHost());
    });
    launchers.Register(Id(Command::DorskIScan), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr || context.page == nullptr)
            return nullptr;
        return std::make_unique<CQN_VeskDorskIScanDialog>(*window->GetPanelHost());
    });
    launchers.Register(Id(Command::FcmBatchConvert), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr)
            return nullptr;
        return std::make_unique<CQN_VeskBatchFcmDialog>(*window);
    });
    // Edit Guidelines: the panels' dialog, over the page when there is one.
    launchers.Register(Id(Command::EditGuidelines), [](const CQN_DialogLaunchContext& context) -> std::unique_ptr<CQN_Dialog> {
        auto* window = dynamic_cast<CQN_VeskWorkspaceUI*>(context.mainWindow);
        if (window == nullptr || window->GetPanelHost() == nullptr)
            return nullptr;
        GetDialogTemplates().Register(CQN_VeskGuidelinesDialog::kTemplate, &CQN_VeskGuidelinesDialog::Template);
        return std::make_unique<CQN_VeskGuidelinesDialog>(*window->GetPanelHost(), context.page);
    });
}

bool CQN_VeskWorkspaceUI::IsLauncherCommand(int id) { return FindLauncher(id) != nullptr; }

bool CQN_VeskWorkspaceUI::CanRunLauncher(int id) const
{
    const LauncherRow* row = FindLauncher(id);
    if (row == nullptr || !GetDialogLaunchers().Has(id))
        return false;
    // The dialogs work on whatever the selection holds, also on nothing.
    switch (row->needs) {
    case Needs::Page:
    case Needs::Selection:
    case Needs::TwoSelected: return GetCurrentPage() != nullptr;
    case Needs::Nothing:
    case Needs::PageOrNone: return true;
    case Needs::TwoPages: return GetCurrentDocument() != nullptr && GetCurrentDocument()->PageCount() >= 2;
    }
    return false;
}

bool CQN_VeskWorkspaceUI::IsLauncherEnabled(int id) const
{
    if (!CanRunLauncher(id))
        return false;
    switch (FindLauncher(id)->needs) {
    case Needs::Selection:
    case Needs::TwoPages: return GetSelectionCount() >= 1;
    case Needs::TwoSelected: return GetSelectionCount() >= 2;
    default: return true;
    }
}

bool CQN_VeskWorkspaceUI::RunLauncher(int id)
{
    const LauncherRow* row = FindLauncher(id);
    const DialogBuilder* builder = GetDialogLaunchers().Find(id);
    if (row == nullptr || builder == nullptr || !CanRunLauncher(id))
        return false;
    const int templateNumber = row->effectKind != 0 ? EffectKindTemplate(row->effectKind) : row->templateNumber;
    if (templateNumber == 0)
        return false;
    if (row->finishEdit)
        canvas_->FinishToolEdit();
    CQN_VeskPage* page = GetCurrentPage();
    if (row->numberObjects && page != nullptr)
        page->NumberObjects();
    CQN_DialogLaunchContext context;
    context.mainWindow = this;
    context.document = GetCurrentDocument();
    context.page = page;
    context.selection = page != nullptr ? &page->GetSelection() : nullptr;
    const std::unique_ptr<CQN_Dialog> dialog = (*builder)(context);
    if (dialog == nullptr)
        return false;
    (void)RunDialog(*dialog, templateNumber, row->dialogNumber);
    // The dialog committed its own step, or none: the window shows the page as it is.
    UpdateUndoMenu();
    OnSelectionChanged();
    return true;
}
