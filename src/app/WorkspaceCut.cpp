// The Cutter menu of the main window and the host of the cut flow.
#include "app/WorkspaceCut.h"

#include <utility>

#include "app/Startup.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutui/CutUiRegistration.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "cutui/flow/CutMessages.h"
#include "cutui/flow/CutUI.h"
#include "cutui/flow/WindowlessCutHost.h"
#include "cutui/panes/JobDialog.h"
#include "devicedialogs/controller/DeviceSession.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/Device.h"
#include "foundation/files/AppFolders.h"
#include "foundation/prefs/PrefsManager.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/sidebar/PropertiesSection.h"
#include "platform/system/WellKnownFolders.h"
#include "platform/time/Clock.h"
#include "transports/DeviceAccess.h"
#include "ui/core/MessageBox.h"

namespace {

std::string FolderOf(AppFolder slot)
{
    return GetAppFolders().Get(slot).GetPathUtf8();
}

CQN_VeskCutterList* UserCutters()
{
    return FindCutterList(kUserCutterList);
}

/// The catalogue and the user's list, built once per process.
void EnsureCatalogue()
{
    if (FindCutterList(kCatalogueList) == nullptr)
        (void)BuildCutterCatalogue(0, SetupFolder().GetPathUtf8(), vd::platform::DocumentsFolder());
    CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = UserCutters();
    if (catalogue == nullptr || mine == nullptr)
        return;
    CQN_PrefsManager prefs;
    if (prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read)) {
        (void)mine->LoadFromRegistry(prefs, *catalogue);
        prefs.Close();
    }
    const std::string prefsFolder = FolderOf(AppFolder::Preferences);
    for (CQN_VeskCutter* brand : mine->Brands()) {
        // The presets build the holders' records that the preference file
        // fills. Without the data folders (a window made without start-up)
        // no preference file is read from wherever the program happens to run.
        (void)brand->LoadPresetsOnce(FolderOf(AppFolder::Presets));
        if (!prefsFolder.empty())
            brand->LoadPrefs(prefsFolder, false);
    }
}

} // namespace

// --- the host -----------------------------------------------------------------------------

CQN_VeskWorkspaceCut::CQN_VeskWorkspaceCut(CQN_VeskWorkspaceUI& window)
    : window_(window), transports_(SystemDeviceAccess()), drivers_(transports_, SystemClock())
{
    RegisterCutUi(FolderOf(AppFolder::Preferences));
    EnsureCatalogue();
    RegisterDriverFactory(&drivers_);
    runDialog = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        return dialog.DoModal(templateNumber, GetCutOwnerWindow(), dialogNumber);
    };
    flow_ = std::make_unique<CQN_VeskCutUI>(*this);
    flow_->jobDialog = CutColorJobDialogHook();
    flow_->runDialog = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        return runDialog(dialog, templateNumber, dialogNumber);
    };
}

CQN_VeskWorkspaceCut::~CQN_VeskWorkspaceCut()
{
    flow_.reset(); // the flow waits for its worker and frees its driver first
    (void)SaveBrandSettings();
    RegisterDriverFactory(nullptr);
}

CQN_Dialog* CQN_VeskWorkspaceCut::GetCutOwnerWindow()
{
    if (asker_ != nullptr)
        return asker_;
    return window_.HasWindow() ? &window_ : nullptr;
}

void CQN_VeskWorkspaceCut::RunOverOwner(CQN_Dialog& dialog, CQN_Dialog* owner, int templateNumber)
{
    // A dialog that reports while it sets itself up is not on screen yet:
    // the message then shows over the main window and keeps it greyed.
    if (owner != nullptr && !owner->IsVisible() && window_.HasWindow())
        owner = &window_;
    CQN_Dialog* const before = std::exchange(asker_, owner);
    (void)runDialog(dialog, templateNumber, CQN_VeskCutterNotFoundDialog::kDialogNumber);
    asker_ = before;
}

CQN_VeskDocument* CQN_VeskWorkspaceCut::GetCutDocument()
{
    return window_.GetCurrentDocument();
}

CQN_VeskAppOptions& CQN_VeskWorkspaceCut::GetCutOptions()
{
    return GetAppOptions();
}

CQN_WideString CQN_VeskWorkspaceCut::GetLocalNetworkPassword() const
{
    return GetAppOptions().wi_val;
}

std::string CQN_VeskWorkspaceCut::GetCutterPresetFolder() const
{
    return FolderOf(AppFolder::Presets);
}

bool CQN_VeskWorkspaceCut::PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list,
                                             const CQN_VeskCutArea& area)
{
    return LoadPageIntoJobList(GetAppOptions(), window_.GetCurrentDocument(), cutter, list, area);
}

void CQN_VeskWorkspaceCut::ShowCutError(int driverType, int code, CQN_Dialog* owner)
{
    ShowCutResultCode(*this, driverType, code, owner);
}

void CQN_VeskWorkspaceCut::ShowCutterNotFound(int driverType, CQN_Dialog* owner)
{
    ConnKind kind = ConnKind::Usb;
    if (CQN_VeskCutter* cutter = GetCurrentCutter())
        if (const CQN_VeskCutterSettings* model =
                cutter->Models().empty() ? nullptr : cutter->GetCurrentSettings())
            kind = static_cast<ConnKind>(model->last_kind);
    // The tips speak of the connection the user chose: a cable only where
    // one is used.
    const bool bluetooth = kind == ConnKind::Bluetooth;
    int templateNumber = bluetooth ? CQN_VeskCutterNotFoundDialog::kBluetoothTemplate
                                   : CQN_VeskCutterNotFoundDialog::kUsbTemplate;
    if (driverType == 102)
        templateNumber = bluetooth ? CQN_VeskCutterNotFoundDialog::kSilhouetteBluetoothTemplate
                                   : CQN_VeskCutterNotFoundDialog::kSilhouetteTemplate;
    else if (driverType == 61 || kind == ConnKind::Tcp)
        templateNumber = CQN_VeskCutterNotFoundDialog::kNetworkTemplate;
    CQN_VeskCutterNotFoundDialog dialog(driverType);
    RunOverOwner(dialog, owner, templateNumber);
}

void CQN_VeskWorkspaceCut::ShowDeviceNotFound(CQN_Dialog* owner)
{
    CQN_VeskCutterNotFoundDialog dialog(113);
    RunOverOwner(dialog, owner, CQN_VeskCutterNotFoundDialog::kUsbTemplate);
}

void CQN_VeskWorkspaceCut::OnCutFinished()
{
    if (CQN_VeskPage* page = window_.GetCurrentPage())
        if (CQN_VeskObject* root = page->GetRoot())
            root->ClearToolData();
    (void)SaveBrandSettings(); // the port, tool data and choices of the cut are kept
    window_.RefreshCanvas(0);
}

void CQN_VeskWorkspaceCut::RefreshCanvas()
{
    window_.RefreshCanvas(0);
}

void CQN_VeskWorkspaceCut::OnCutterModelChanged()
{
    window_.UpdateMyCutterMenu(); // My Cutter names the model
    window_.RefreshCanvas(0);
}

void CQN_VeskWorkspaceCut::OnCutterListChanged()
{
    // A cutter added in this run reads what earlier runs kept of it (its
    // ports, tool data and choices) before anything of it is saved; the model
    // picked in the manager stays the current one.
    const std::string prefsFolder = FolderOf(AppFolder::Preferences);
    if (CQN_VeskCutterList* mine = UserCutters(); mine != nullptr && !prefsFolder.empty()) {
        for (CQN_VeskCutter* brand : mine->Brands()) {
            if (brand->PrefsLoaded())
                continue;
            const int model = brand->GetModelIndex();
            (void)brand->LoadPresetsOnce(FolderOf(AppFolder::Presets));
            if (brand->LoadPrefs(prefsFolder, false))
                brand->SetModelIndex(model);
        }
    }
    if (!SaveCutterList())
        ShowErrorBoxFormatted(&window_, CQN_WideString("Error"),
                              CQN_WideString("The list of your cutters could not be saved."));
    (void)SaveBrandSettings();
    window_.ShowCurrentCutter(); // the document's cuttable area and mat are the new cutter's
    window_.ShowCurrentDocument();
}

void CQN_VeskWorkspaceCut::SetCutMatSize(int first, int second)
{
    // As Mat Size does: the canvas, the status bar and the panels show it.
    (void)window_.SetMatDimensions(first, second);
}

bool CQN_VeskWorkspaceCut::Print()
{
    return window_.Print();
}

bool CQN_VeskWorkspaceCut::SaveCutterList()
{
    CQN_VeskCutterList* mine = UserCutters();
    if (mine == nullptr)
        return false;
    CQN_PrefsManager prefs;
    if (!prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Write))
        return false;
    (void)mine->SaveToRegistry(prefs);
    return prefs.Close();
}

bool CQN_VeskWorkspaceCut::SaveBrandSettings()
{
    CQN_VeskCutterList* mine = UserCutters();
    const std::string folder = FolderOf(AppFolder::Preferences);
    return mine == nullptr || folder.empty() || mine->SaveAllPrefs(folder);
}

// --- the Cutter menu ------------------------------------------------------------------------

void CQN_VeskWorkspaceUI::CutDelete::operator()(CQN_VeskWorkspaceCut* cut) const
{
    delete cut; // NOLINT(cppcoreguidelines-owning-memory): the unique_ptr's deleter
}

CQN_VeskWorkspaceCut& CQN_VeskWorkspaceUI::GetCut()
{
    if (!cut_)
        cut_.reset(new CQN_VeskWorkspaceCut(*this)); // NOLINT(cppcoreguidelines-owning-memory)
    return *cut_;
}

bool CQN_VeskWorkspaceUI::IsCutCommand(int id)
{
    using C = Command;
    switch (static_cast<Command>(id)) {
    case C::CutWithCutter:
    case C::ShowPrintAndCut:
    case C::ShowLaserCutPreview:
    case C::ShowCutterSettings:
    case C::ManageCutters:
    case C::ShowLaserCalibration:
    case C::ShowOriginCalibration:
    case C::LoadMat:
    case C::UnloadMat:
    case C::ToggleLoadMat:
        return true;
    default:
        return false;
    }
}

namespace {

/// Laser Cut Preview traces the design with the cutter's laser pointer:
/// only a driver that has one can run it.
bool CurrentCutterHasLaserPointer()
{
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (cutter == nullptr || cutter->Models().empty())
        return false;
    const DevicePtr driver = cutter->CreateDevice();
    return driver && driver->HasPositioningLaser();
}

} // namespace

bool CQN_VeskWorkspaceUI::IsCutCommandEnabled(int id) const
{
    using C = Command;
    switch (static_cast<Command>(id)) {
    case C::ManageCutters:
    case C::ShowCutterSettings:
    case C::ShowLaserCalibration:
    case C::ShowOriginCalibration:
    case C::LoadMat:
    case C::UnloadMat:
    case C::ToggleLoadMat:
        return true;
    case C::CutWithCutter:
    case C::ShowPrintAndCut:
        return GetCurrentDocument() != nullptr; // a cut loads the current page
    case C::ShowLaserCutPreview:
        return GetCurrentDocument() != nullptr && CurrentCutterHasLaserPointer();
    default:
        return false;
    }
}

bool CQN_VeskWorkspaceUI::RunCutMenuCommand(int id)
{
    using C = Command;
    switch (static_cast<Command>(id)) {
    case C::CutWithCutter:
        CutWithCutter();
        return true;
    case C::ShowPrintAndCut:
        ShowPrintAndCut();
        return true;
    case C::ShowLaserCutPreview:
        ShowLaserCutPreview();
        return true;
    case C::ShowCutterSettings:
        ShowCutterSettings();
        return true;
    case C::ManageCutters:
        ManageCutters();
        return true;
    case C::ShowLaserCalibration:
        ShowLaserCalibration();
        return true;
    case C::ShowOriginCalibration:
        ShowOriginCalibration();
        return true;
    case C::LoadMat:
    case C::UnloadMat:
        LoadUnloadMat(id == Id(C::LoadMat));
        return true;
    case C::ToggleLoadMat:
        ToggleLoadMat();
        return true;
    default:
        return false;
    }
}

namespace {

/// The current cutter, or null after the cutter manager was opened instead.
CQN_VeskCutter* CutterOrManager(CQN_VeskWorkspaceUI& window)
{
    (void)window.GetCut(); // the catalogue and the user's list exist from here
    if (CQN_VeskCutter* cutter = GetCurrentCutter())
        return cutter;
    window.ManageCutters();
    return nullptr;
}

} // namespace

bool CQN_VeskWorkspaceUI::CutWithCutter()
{
    CQN_VeskCutter* cutter = CutterOrManager(*this);
    if (cutter == nullptr)
        return false;
    GetCut().Flow().RunCutCommand(*cutter, 0);
    return true;
}

bool CQN_VeskWorkspaceUI::CutWithGivenCutter(CQN_VeskCutter& cutter)
{
    GetCut().Flow().RunCutCommand(cutter, 0);
    return true;
}

bool CQN_VeskWorkspaceUI::ShowPrintAndCut()
{
    CQN_VeskCutter* cutter = CutterOrManager(*this);
    if (cutter == nullptr)
        return false;
    GetCut().Flow().RunCutCommand(*cutter, CutFlag::PrintAndCut);
    return true;
}

bool CQN_VeskWorkspaceUI::ShowLaserCutPreview()
{
    CQN_VeskCutter* cutter = CutterOrManager(*this);
    if (cutter == nullptr)
        return false;
    GetCut().Flow().RunCutCommand(*cutter, CutFlag::LaserPreview);
    return true;
}

bool CQN_VeskWorkspaceUI::ShowCutterSettings()
{
    if (CQN_VeskCutter* cutter = CutterOrManager(*this))
        GetCut().Flow().RunCutCommand(*cutter, CutFlag::CutterSettingsOnly);
    return false;
}

bool CQN_VeskWorkspaceUI::ManageCutters()
{
    (void)GetCut(); // makes the catalogue and the user's list
    CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    if (catalogue == nullptr || mine == nullptr)
        return true;
    CQN_VeskCutterManagerDialog dialog(GetCut(), *catalogue, *mine);
    GetCut().runDialog(dialog, CQN_VeskCutterManagerDialog::kTemplate,
                       CQN_VeskCutterManagerDialog::kDialogNumber);
    UpdateMyCutterMenu();
    return true;
}

void CQN_VeskWorkspaceUI::UpdateMyCutterMenu()
{
    RebuildMenuBar(); // the items come from the user's list as it is now
}

bool CQN_VeskWorkspaceUI::SelectCutterFromMenu(int id)
{
    (void)GetCut(); // makes the catalogue and the user's list
    CQN_VeskCutterList* mine = UserCutters();
    if (mine == nullptr)
        return true;
    const auto index = static_cast<std::size_t>(id - kFirstCutterCommand);
    (void)mine->SetCurrent(index < mine->Brands().size() ? mine->Brands()[index] : nullptr);
    // The choice is kept at once, so that the next start begins with it.
    if (!GetCut().SaveCutterList())
        ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                              CQN_WideString("The list of your cutters could not be saved."));
    ShowCurrentCutter();
    return true;
}

bool CQN_VeskWorkspaceUI::ReloadCutterPrefs(std::uint32_t brandId, int modelIndex)
{
    constexpr std::uint32_t kBrandIdLimit = 10000; // ids at or above it name no brand
    if (brandId >= kBrandIdLimit)
        return false;
    (void)GetCut(); // makes the catalogue and the user's list
    CQN_VeskCutterList* mine = UserCutters();
    CQN_VeskCutter* brand = mine != nullptr ? mine->FindBrand(brandId, modelIndex) : nullptr;
    const std::string folder = FolderOf(AppFolder::Preferences);
    if (brand == nullptr || folder.empty())
        return false;
    // The presets build the holders' records that the file fills.
    (void)brand->LoadPresetsOnce(FolderOf(AppFolder::Presets));
    if (!brand->LoadPrefs(folder, true))
        return false;
    // The file may name another model, with other margins and marks.
    if (brand == GetCurrentCutter())
        ShowCurrentCutter();
    if (GetAppOptions().doc_show_reg_marks)
        RefreshCanvas(0);
    return true;
}

void CQN_VeskWorkspaceUI::ShowCurrentCutter()
{
    CQN_VeskCutter* cutter = GetCurrentCutter();
    CQN_VeskDocument* document = GetCurrentDocument();
    if (cutter != nullptr) {
        if (const std::string folder = FolderOf(AppFolder::Preferences);
            !folder.empty() && !cutter->PrefsLoaded()) {
            const int model = cutter->GetModelIndex();
            (void)cutter->LoadPresetsOnce(FolderOf(AppFolder::Presets));
            if (cutter->LoadPrefs(folder, false))
                cutter->SetModelIndex(model);
        }
        if (document != nullptr) {
            document->UpdateCuttableArea();
            document->device_type = cutter->GetDeviceType();
        }
        canvas_->SetBrandLabel(cutter->GetCompanyName());
    } else if (document != nullptr) {
        document->device_type = 0;
    }
    RebuildMenuBar(); // the checked cutter and the name in Cut with...
    canvas_->Redraw(RedrawMat);
    // The sections offer the new cutter's cut styles, tool holders and presets.
    if (properties_ != nullptr)
        properties_->NotifyCutterChanged();
    RefreshPropertySections();
}

bool CQN_VeskWorkspaceUI::ShowLaserCalibration()
{
    (void)GetCut(); // makes the catalogue and the user's list
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (cutter == nullptr)
        return false;
    GetCut().Flow().OpenLaserCalibration(*cutter);
    return true;
}

bool CQN_VeskWorkspaceUI::ShowOriginCalibration()
{
    (void)GetCut(); // makes the catalogue and the user's list
    CQN_VeskCutter* cutter = GetCurrentCutter();
    if (cutter == nullptr)
        return false;
    if (cutter->GetBrandId() != 114) {
        ShowErrorBoxFormatted(this, CQN_WideString("Calibrate Origin"),
                              CQN_WideString("This option is for the Tarrow ostrel2 only"));
        return false;
    }
    GetCut().Flow().OpenOriginCalibration(*cutter);
    return true;
}

bool CQN_VeskWorkspaceUI::LoadUnloadMat(bool load)
{
    return RunMatCommand(load ? MatOperation::Load : MatOperation::Unload);
}

bool CQN_VeskWorkspaceUI::ToggleLoadMat()
{
    // A second press while the machine still works on the first is dropped.
    if (matCommand_ != MatOperation::None)
        return false;
    return RunMatCommand(MatOperation::Toggle);
}

bool CQN_VeskWorkspaceUI::RunMatCommand(MatOperation operation)
{
    CQN_VeskCutter* cutter = CutterOrManager(*this);
    if (cutter == nullptr)
        return false;
    DevicePtr driver = cutter->CreateDevice();
    const CQN_VeskCutContext context = DocumentCutContext(GetCurrentDocument());
    matCommand_ = operation;
    // The machine answers slowly: the window waits behind the wait window.
    RunBackgroundJob(JobKind::MatCommand, [&driver, &context, operation] {
        if (!driver)
            return;
        // A machine that cannot be reached still gets the call, which then sends nothing.
        (void)driver->Connect(context, nullptr);
        switch (operation) {
        case MatOperation::Load:
            (void)driver->LoadMaterial();
            break;
        case MatOperation::Unload:
            (void)driver->UnloadMaterial();
            break;
        default:
            break;
        }
        (void)driver->Release();
    });
    driver.reset();
    matCommand_ = MatOperation::None;
    return true;
}
