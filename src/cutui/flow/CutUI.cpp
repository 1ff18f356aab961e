// The cut flow: entry points, the family tables and the answers of the
// dialogs. The job loop and the worker are in CutJobLoop.cpp.
#include "cutui/flow/CutUI.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/MarkLayout.h"
#include "cutters/ModelSnapshot.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/dialogs/TestCutDialog.h"
#include "cutui/flow/CutMessages.h"
#include "cutui/flow/ProgressDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/Device.h"
#include "options/AppOptions.h"
#include "regmarks/MarkSetBase.h"
#include "ui/core/MessageBox.h"

namespace {

using Op = CutFamilyOp;
using E = CutFamilyEntry;

CQN_VeskCutFamilyOps Row(std::initializer_list<std::pair<E, Op>> entries, bool scratch)
{
    CQN_VeskCutFamilyOps ops;
    for (const auto& [entry, op] : entries)
        ops.entries[static_cast<int>(entry)] = op;
    ops.scratch = scratch;
    return ops;
}

/// Every entry standard except origin calibration: the table's common row.
CQN_VeskCutFamilyOps StandardRow()
{
    CQN_VeskCutFamilyOps ops;
    for (int i = 0; i < static_cast<int>(E::Count); ++i)
        ops.entries[i] = Op::Standard;
    ops.entries[static_cast<int>(E::ShowOriginCalibration)] = Op::None;
    ops.scratch = true;
    return ops;
}

} // namespace

CQN_VeskCutFamilyOps FamilyOpsForDriverType(int type)
{
    const Op S = Op::Standard;
    if (type < 1 || type > 141)
        return {};
    switch (type) {
    case 25: case 37: case 38: case 44: case 101: case 137:
        return {};
    case 30:
        return Row({{E::Launch, S}, {E::ShowCutSettings, S}}, false);
    case 39: case 95:
        return Row({{E::Launch, S}, {E::ShowCutSettings, S}, {E::ShowCutterSetup, S}}, true);
    case 43: case 119:
        return Row({{E::Launch, S}, {E::ShowCutSettings, S}, {E::ShowCutterSetup, S}, {E::ShowAutoPrintAndCut, S}},
                   true);
    case 61: {
        CQN_VeskCutFamilyOps ops = StandardRow();
        ops.entries[static_cast<int>(E::ShowPrintAndCut)] = Op::KnkForce;
        ops.entries[static_cast<int>(E::ShowAutoPrintAndCut)] = Op::KnkForce;
        return ops;
    }
    case 62: {
        CQN_VeskCutFamilyOps ops = StandardRow();
        ops.entries[static_cast<int>(E::ShowCalibrateEdit)] = Op::Alternative;
        return ops;
    }
    case 80: {
        CQN_VeskCutFamilyOps ops = StandardRow();
        ops.entries[static_cast<int>(E::ShowAutoPrintAndCut)] = Op::Pazzles;
        return ops;
    }
    case 102: case 135:
        return Row({{E::Launch, S},
                    {E::ShowCutSettings, S},
                    {E::ShowAutoPrintAndCut, Op::Silhouette},
                    {E::ShowCalibrateEdit, Op::Silhouette}},
                   true);
    case 113:
    case 114:
    case 115: {
        const Op N = Op::DoesNothing;
        CQN_VeskCutFamilyOps ops = Row({{E::Launch, S},
                                        {E::ShowCutSettings, N},
                                        {E::ShowCutterSetup, S},
                                        {E::ShowPrintAndCut, N},
                                        {E::ShowCalibrate, N},
                                        {E::ShowCalibrateEdit, N}},
                                       true);
        if (type != 113)
            ops.entries[static_cast<int>(E::ShowOriginCalibration)] = N;
        return ops;
    }
    default:
        break;
    }
    if (type >= 103 && type <= 110)
        return Row({{E::Launch, S},
                    {E::ShowCutSettings, S},
                    {E::ShowCutterSetup, S},
                    {E::ShowAutoPrintAndCut, Op::Silhouette},
                    {E::ShowCalibrateEdit, Op::Silhouette}},
                   true);
    return StandardRow();
}

// --- construction ---------------------------------------------------------------

CQN_VeskCutUI::CQN_VeskCutUI(CQN_VeskCutHost& host) : host_(host), driver_(nullptr, [](CQN_VeskDevice*) {})
{
    runDialog = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        return dialog.DoModal(templateNumber, host_.GetCutOwnerWindow(), dialogNumber);
    };
}

CQN_VeskCutUI::~CQN_VeskCutUI()
{
    JoinWorker();
    DeleteDriver();
}

int CQN_VeskCutUI::GetDriverType() const
{
    return brand_ != nullptr ? static_cast<int>(brand_->GetBrandId()) : 0;
}

void CQN_VeskCutUI::DeleteDriver()
{
    JoinWorker(); // the worker may still hold the driver
    if (driver_)
        driver_->Release();
    driver_.reset();
}

bool CQN_VeskCutUI::FreshDriver(CQN_VeskCutter& brand)
{
    brand_ = &brand;
    DeleteDriver();
    document_ = host_.GetCutDocument();
    // A brand used for the first time reads its presets and builds its
    // holders' tool data, which every cut and dialog works on.
    (void)brand.LoadPresetsOnce(host_.GetCutterPresetFolder());
    driver_ = brand.CreateDevice();
    if (!driver_)
        return false;
    driver_->SetLog(&cutLog_);
    driver_->RememberModelIndex();
    return true;
}

void CQN_VeskCutUI::SelectFamilyCallbacks(CQN_VeskCutter& brand)
{
    family_ = {};
    lastPresetJob_ = nullptr;
    currentJob_ = nullptr;
    sessionCount_ = 0;
    jobIndex_ = 0;
    jobsStarted_ = 0;
    errorCount_ = 0;
    jobList_.Reset();
    const int type = static_cast<int>(brand.GetBrandId());
    if (type < 1 || type > 141)
        return;
    family_ = FamilyOpsForDriverType(type);
}

CQN_VeskCutFamilyScratch* CQN_VeskCutUI::GetScratch()
{
    if (!family_.scratch || brand_ == nullptr)
        return nullptr;
    // The marks were measured on one machine's mat: another cutter or model
    // starts from its own record.
    return &markRecords_[{brand_->GetBrandId(), brand_->GetCurrentModelIndex()}];
}

// --- entry points -------------------------------------------------------------------

bool CQN_VeskCutUI::RunCutCommand(CQN_VeskCutter& brand, std::uint32_t flags)
{
    flags_ = flags;
    brand_ = &brand;
    SelectFamilyCallbacks(brand);
    sessionOpen_ = true;
    if ((flags & CutFlag::CutterSettingsOnly) != 0) {
        if (!FreshDriver(brand)) {
            EndSession();
            return false;
        }
        if (family_.Has(E::ShowCutterSetup)) {
            Call(E::ShowCutterSetup);
            return true;
        }
    }
    if (!family_.Has(E::Launch)) {
        EndSession();
        return false;
    }
    if (!BeginCut(brand, flags)) {
        EndSession();
        return false;
    }
    return true;
}

bool CQN_VeskCutUI::OpenLaserCalibration(CQN_VeskCutter& brand)
{
    SelectFamilyCallbacks(brand);
    flags_ = CutFlag::FromLaserCalibration;
    sessionOpen_ = true;
    if (!FreshDriver(brand)) {
        EndSession();
        return false;
    }
    CQN_VeskCutterSettings* model = brand.GetCurrentSettings();
    const bool automatic = model != nullptr && model->GetRegMarkKind() == MarkReading::BySensor;
    if (!Call(automatic ? E::ShowMarkCalibrateEdit : E::ShowCalibrate) && sessionOpen_)
        EndSession();
    return false;
}

bool CQN_VeskCutUI::OpenOriginCalibration(CQN_VeskCutter& brand)
{
    SelectFamilyCallbacks(brand);
    flags_ = 0;
    sessionOpen_ = true;
    if (!FreshDriver(brand)) {
        EndSession();
        return false;
    }
    if (!Call(E::ShowOriginCalibration) && sessionOpen_)
        EndSession();
    return false;
}

bool CQN_VeskCutUI::BeginCut(CQN_VeskCutter& brand, std::uint32_t flags)
{
    brand_ = &brand;
    flags_ = flags;
    if (!FreshDriver(brand))
        return false;
    if (document_ == nullptr)
        return false;
    PrepareMatArea();
    host_.PrepareCutJobList(brand, jobList_, matArea_);
    progress_.reset();
    RunCutWithFlags(flags);
    return true;
}

void CQN_VeskCutUI::PrepareMatArea()
{
    if (document_ == nullptr)
        return;
    const CQN_VeskCutArea asRead{document_->cut_left, document_->cut_right, document_->cut_top,
                                 document_->cut_bottom};
    const bool vertical = document_->orientation == MatOrientation::Vertical;
    const int type = GetDriverType();
    const bool crosswise = type == 30 || type == 79 || type == 80 || type == 87 || type == 113;
    matArea_ = asRead;
    if (vertical)
        matArea_ = {asRead.second0, asRead.second1, asRead.first0, asRead.first1};
    const std::int32_t angle = crosswise == vertical ? 0 : 90;
    SetCutRotation(placement_, angle, document_->mat_wu / 1000.0, document_->mat_hu / 1000.0);
}

void CQN_VeskCutUI::ResetCutTransform()
{
    // The alignment of the last mark reading is the driver's.
    if (driver_ != nullptr)
        driver_->ResetMeasuredMarks();
}

bool CQN_VeskCutUI::RunCutWithFlags(std::uint32_t flags)
{
    if (driver_ == nullptr || brand_ == nullptr) {
        EndSession();
        return false;
    }
    if ((flags & CutFlag::PrintAndCut) != 0) {
        CQN_VeskCutterSettings* model = brand_->GetCurrentSettings();
        CQN_VeskRegMarksBase* marks = brand_->GetModelRegMarks();
        if (marks == nullptr || model == nullptr) {
            EndSession(); // print-and-cut without marks: nothing can follow
            return false;
        }
        LayOutMarks(*marks);
        if (CQN_VeskCutMaterialPresetManager* presets = brand_->GetMaterialPresets())
            presets->SetTypeFilter(0);
        flags_ = flags;
        if (model->GetRegMarkKind() == MarkReading::BySensor) {
            if (!family_.Has(E::ShowAutoPrintAndCut)) {
                ShowErrorBoxFormatted(host_.GetCutOwnerWindow(), CQN_WideString("Error"),
                                      CQN_WideString("Print2Cut Setup Error"));
                EndSession();
                return false;
            }
            if (!Call(E::ShowAutoPrintAndCut) && sessionOpen_)
                EndSession();
        } else if (!Call(E::ShowPrintAndCut) && sessionOpen_) {
            EndSession();
        }
        return false;
    }
    if ((flags & CutFlag::LaserPreview) != 0) {
        flags_ = CutFlag::LaserPreview;
        jobList_.DeleteJobs();
        auto job = std::make_unique<CQN_VeskCutJob>(CutJobKind::Cut);
        job->owner = &jobList_;
        jobList_.colorGroups.CollectEnabledObjects(job->objects);
        jobList_.jobs.push_back(std::move(job));
        OnCutSettingsResult(CutCommand::LaserCutPreview);
        return false;
    }
    flags_ &= ~(CutFlag::PrintAndCut | CutFlag::LaserPreview);
    SetDriverPrintAndCut(false);
    if (!Call(E::ShowCutSettings) && sessionOpen_)
        EndSession();
    return false;
}

void CQN_VeskCutUI::SetDriverPrintAndCut(bool on)
{
    if (driver_ != nullptr)
        driver_->SetPrintAndCutMode(on);
}

bool CQN_VeskCutUI::RerunCut()
{
    RunCutWithFlags(flags_);
    return true;
}

// --- the family entries --------------------------------------------------------------

bool CQN_VeskCutUI::CanShow(CutFamilyEntry entry) const
{
    const int type = GetDriverType();
    CQN_VeskDeviceDialogChoice choice;
    switch (family_[entry]) {
    case Op::None:
    case Op::DoesNothing:
        return false;
    case Op::Standard:
        switch (entry) {
        case E::Launch:
        case E::ShowCutSettings:
        case E::ShowTestCut:
            return true;
        case E::ShowCutterSetup: choice = ChooseCutterSettingsDialog(type); break;
        case E::ShowPrintAndCut: choice = ChoosePrintAndCutDialog(type); break;
        case E::ShowAutoPrintAndCut: choice = ChooseAutoPrintAndCutDialog(type); break;
        case E::ShowCalibrate: choice = ChooseCalibrateDialog(type); break;
        case E::ShowCalibrateEdit: choice = ChooseCalibrateEditDialog(type); break;
        case E::ShowMarkCalibrateEdit: choice = ChooseMarkCalibrateEditDialog(type); break;
        case E::ShowSetOrigin: choice = ChooseSetOriginDialog(type); break;
        case E::ShowReplaceTool: choice = ChooseReplaceToolDialog(type); break;
        default: return false;
        }
        break;
    case Op::KnkForce:
        choice = ChooseKnkForcePrintAndCutDialog(type, entry == E::ShowAutoPrintAndCut);
        break;
    case Op::Pazzles: choice = ChoosePazzlesAutoPrintAndCutDialog(type); break;
    case Op::Silhouette:
        choice = entry == E::ShowCalibrateEdit ? ChooseSilhouetteCalibrateEditDialog(type)
                                               : ChooseSilhouettePrintAndCutDialog(type);
        break;
    case Op::Alternative:
        choice = ChooseCalibrateEditDialog(type);
        break;
    }
    return GetDeviceDialogs().Has(choice.className);
}

CQN_VeskDeviceDialogRequest CQN_VeskCutUI::MakeDeviceDialogRequest(CQN_VeskDeviceDialogChoice choice)
{
    CQN_VeskDeviceDialogRequest request;
    request.choice = std::move(choice);
    request.host = &host_;
    request.flow = this;
    request.document = document_;
    request.jobList = &jobList_;
    request.driver = driver_.get();
    request.brand = brand_;
    request.scratch = GetScratch();
    return request;
}

int CQN_VeskCutUI::RunDeviceDialog(const CQN_VeskDeviceDialogChoice& choice)
{
    std::unique_ptr<CQN_Dialog> dialog = GetDeviceDialogs().Create(MakeDeviceDialogRequest(choice));
    if (!dialog)
        return -1;
    if (windowless_ != nullptr) {
        // Made hidden and closed with its OK button, as the user would; a
        // dialog that wants more than that ends the run as Cancel does.
        if (!dialog->CreateModeless(choice.templateNumber, choice.dialogNumber))
            return kIdCancel;
        CQN_CommandInfo info;
        (void)dialog->OnCommand(kIdOk, info);
        return dialog->HasEnded() ? dialog->GetResult() : kIdCancel;
    }
    const int result = runDialog(*dialog, choice.templateNumber, choice.dialogNumber);
    dialog.reset();
    return result;
}

bool CQN_VeskCutUI::Call(CutFamilyEntry entry)
{
    const Op op = family_[entry];
    if (op == Op::None || op == Op::DoesNothing || brand_ == nullptr)
        return false;
    const int type = GetDriverType();
    const auto show = [&](const CQN_VeskDeviceDialogChoice& choice, void (CQN_VeskCutUI::*after)(int)) {
        const int result = RunDeviceDialog(choice);
        if (result < 0)
            return false; // no dialog registered for the class: the caller ends the session
        if (after != nullptr)
            (this->*after)(result);
        else
            EndSession();
        return true;
    };
    switch (entry) {
    case E::Launch:
        return BeginCut(*brand_, flags_);
    case E::ShowCutSettings:
        return ShowCutSettings();
    case E::ShowCutterSetup:
        return ShowCutterSetup();
    case E::ShowTestCut:
        return ShowTestCut();
    case E::ShowPrintAndCut:
        return show(op == Op::KnkForce ? ChooseKnkForcePrintAndCutDialog(type, false) : ChoosePrintAndCutDialog(type),
                    &CQN_VeskCutUI::OnPrintAndCutResult);
    case E::ShowAutoPrintAndCut: {
        CQN_VeskDeviceDialogChoice choice = ChooseAutoPrintAndCutDialog(type);
        if (op == Op::KnkForce)
            choice = ChooseKnkForcePrintAndCutDialog(type, true);
        else if (op == Op::Pazzles)
            choice = ChoosePazzlesAutoPrintAndCutDialog(type);
        else if (op == Op::Silhouette)
            choice = ChooseSilhouettePrintAndCutDialog(type);
        return show(choice, &CQN_VeskCutUI::OnPrintAndCutResult);
    }
    case E::ShowCalibrate:
        return show(ChooseCalibrateDialog(type), &CQN_VeskCutUI::OnCalibrateResult);
    case E::ShowCalibrateEdit: {
        CQN_VeskDeviceDialogChoice choice =
            op == Op::Silhouette ? ChooseSilhouetteCalibrateEditDialog(type) : ChooseCalibrateEditDialog(type);
        if (op == Op::Alternative && !choice.IsEmpty()) {
            choice.templateNumber = 938;
        }
        return show(choice, &CQN_VeskCutUI::OnCalibrateEditClosed);
    }
    case E::ShowMarkCalibrateEdit:
        return show(ChooseMarkCalibrateEditDialog(type), &CQN_VeskCutUI::OnMarkCalibrateEditClosed);
    case E::ShowSetOrigin:
        return show(ChooseSetOriginDialog(type), nullptr);
    case E::ShowReplaceTool:
        return show(ChooseReplaceToolDialog(type), nullptr);
    case E::ShowOriginCalibration:
    case E::Count:
        return false;
    }
    return false;
}

std::unique_ptr<CQN_VeskCutSettings2Dialog> CQN_VeskCutUI::CreateCutSettingsDialog()
{
    if (driver_ == nullptr)
        return nullptr;
    const int type = GetDriverType();
    std::unique_ptr<CQN_VeskCutSettings2Dialog> dialog;
    CQN_VeskDevice& driver = *driver_;
    switch (type) {
    case 30: dialog = std::make_unique<CQN_VeskCutEcraft2Dialog>(host_, document_, jobList_, driver); break;
    case 39: case 95: dialog = std::make_unique<CQN_VeskCutRoland2Dialog>(host_, document_, jobList_, driver); break;
    case 43: case 119:
        dialog = std::make_unique<CQN_VeskCutGraphtec2Dialog>(host_, document_, jobList_, driver);
        break;
    case 61: dialog = std::make_unique<CQN_VeskCutKnkForce2Dialog>(host_, document_, jobList_, driver); break;
    case 62: dialog = std::make_unique<CQN_VeskCutKnkOrbit2Dialog>(host_, document_, jobList_, driver); break;
    case 25: case 37: case 38: case 44: case 101: case 113: case 114: case 115: case 137:
        return nullptr;
    default:
        if (type < 1 || type > 141)
            return nullptr;
        if (type >= 102 && type <= 110)
            dialog = std::make_unique<CQN_VeskCutSilhouette2Dialog>(host_, document_, jobList_, driver);
        else
            dialog = std::make_unique<CQN_VeskCutSettings2Dialog>(host_, document_, jobList_, driver);
        break;
    }
    dialog->SetCutFlow(this);
    return dialog;
}

bool CQN_VeskCutUI::ShowCutSettings()
{
    std::unique_ptr<CQN_VeskCutSettings2Dialog> dialog = CreateCutSettingsDialog();
    if (!dialog)
        return false;
    const int result = windowless_ != nullptr ? RunCutSettingsHidden(*dialog)
                                              : runDialog(*dialog, CQN_VeskCutSettings2Dialog::kTemplate,
                                                          CQN_VeskCutSettings2Dialog::kDialogNumber);
    const int command = dialog->GetEndCommand() != 0 ? dialog->GetEndCommand() : result;
    dialog.reset();
    OnCutSettingsResult(command);
    return true;
}

bool CQN_VeskCutUI::ShowCutterSetup()
{
    const CQN_VeskDeviceDialogChoice choice = ChooseCutterSettingsDialog(GetDriverType());
    const int result = RunDeviceDialog(choice);
    if (result < 0)
        return false;
    if (host_.GetCutOptions().doc_show_reg_marks)
        host_.RefreshCanvas();
    OnSetupDialogClosed(result);
    return true;
}

bool CQN_VeskCutUI::ShowTestCut()
{
    if (driver_ == nullptr || brand_ == nullptr)
        return false;
    int result = 0;
    {
        CQN_VeskCutterTestCutDialog dialog(host_, *brand_, driver_.get());
        dialog.SetCutFlow(this);
        // Only the DORSK family's cut settings ask for it; the others go on at once.
        if (GetDriverType() == kDorskDriverType)
            result = runDialog(dialog, CQN_VeskCutterTestCutDialog::kTemplate, CQN_VeskCutterTestCutDialog::kDialogNumber);
    }
    OnSetupDialogClosed(result);
    return true;
}

// --- answers of the dialogs --------------------------------------------------------------

bool CQN_VeskCutUI::OnCutSettingsResult(int command)
{
    if (matChanged_) {
        host_.OnCutterModelChanged();
        matChanged_ = false;
    }
    saveToFile_ = false;
    switch (command) {
    case CutCommand::PrintAndCut:
        printAndCutSheet_ = 1;
        RunCutWithFlags(flags_ | CutFlag::PrintAndCut);
        return true;
    case CutCommand::CalibrateEdit:
        if (!Call(E::ShowCalibrateEdit))
            EndSession();
        return true;
    case CutCommand::Settings:
        if (!Call(E::ShowCutterSetup))
            RunCutWithFlags(0); // no setup dialog yet: back to the cut settings
        return true;
    case CutCommand::TestCut:
        if (!family_.Has(E::ShowTestCut))
            return RunTheCut();
        Call(E::ShowTestCut);
        return true;
    case CutCommand::LaserCutPreview:
        flags_ = CutFlag::LaserPreview;
        previewPass_ = true;
        SetDriverPrintAndCut(false);
        ResetCutTransform();
        return RunTheCut();
    case CutCommand::SaveToFile:
        saveToFile_ = true;
        if (CQN_VeskRegMarksBase* marks = brand_ != nullptr ? brand_->GetModelRegMarks() : nullptr)
            LayOutMarks(*marks);
        ResetCutTransform();
        return RunTheCut();
    case CutCommand::SetOrigin:
        if (!Call(E::ShowSetOrigin))
            EndSession();
        return true;
    case CutCommand::ReplaceTool:
        if (!Call(E::ShowReplaceTool))
            EndSession();
        return true;
    case CutCommand::Cut:
        SetDriverPrintAndCut(false);
        ResetCutTransform();
        return RunTheCut();
    default:
        jobIndex_ = kStopSession;
        NextJob();
        return true;
    }
}

void CQN_VeskCutUI::OnSetupDialogClosed(int /*result*/)
{
    if ((flags_ & CutFlag::CutterSettingsOnly) != 0) {
        flags_ = 0;
        EndSession();
        return;
    }
    RunCutWithFlags(0);
}

void CQN_VeskCutUI::OnPrintAndCutResult(int result)
{
    const int type = GetDriverType();
    if (result == CutCommand::Calibrate) {
        bool shown = false;
        if (type == 61)
            shown = Call(E::ShowCalibrateEdit);
        else if (type == 62)
            shown = Call(E::ShowCalibrate);
        else {
            CQN_VeskCutterSettings* model = brand_ != nullptr ? brand_->GetCurrentSettings() : nullptr;
            const bool automatic = model != nullptr && model->GetRegMarkKind() == MarkReading::BySensor;
            shown = Call(automatic ? E::ShowMarkCalibrateEdit : E::ShowCalibrate);
        }
        if (!shown && sessionOpen_)
            EndSession();
        return;
    }
    if (result == CutCommand::Cut || result == CutCommand::DetectMarks) {
        SetDriverPrintAndCut(true);
        RunCut();
        return;
    }
    ResetCutTransform(); // the marks are discarded
    EndSession();
}

void CQN_VeskCutUI::OnCalibrateResult(int result)
{
    if (result == CutCommand::EditCalibration) {
        if (!Call(E::ShowCalibrateEdit) && sessionOpen_)
            EndSession();
        return;
    }
    if ((flags_ & CutFlag::FromLaserCalibration) != 0) {
        EndSession();
        return;
    }
    if ((flags_ & CutFlag::OriginCalibration) != 0) {
        if (!Call(E::ShowOriginCalibration) && sessionOpen_)
            EndSession();
        return;
    }
    RunCutWithFlags(flags_ | CutFlag::PrintAndCut);
}

void CQN_VeskCutUI::OnCalibrateEditClosed(int /*result*/)
{
    if ((flags_ & CutFlag::FromLaserCalibration) != 0) {
        EndSession();
        return;
    }
    RunCutWithFlags(GetDriverType() == 102 ? flags_ : flags_ | CutFlag::PrintAndCut);
}

void CQN_VeskCutUI::OnMarkCalibrateEditClosed(int /*result*/)
{
    if ((flags_ & CutFlag::FromLaserCalibration) != 0) {
        EndSession();
        return;
    }
    RunCutWithFlags(flags_ | CutFlag::PrintAndCut);
}

void CQN_VeskCutUI::OnOriginCommand(int command)
{
    if (command != CutCommand::OriginCalibration)
        return;
    flags_ = CutFlag::OriginCalibration;
    if (!Call(E::ShowCalibrate) && sessionOpen_)
        EndSession();
}

void CQN_VeskCutUI::OnDeviceCommand(int command)
{
    if (command == CutCommand::DeviceOriginCalibration) {
        if (!Call(E::ShowOriginCalibration) && sessionOpen_)
            EndSession();
    } else if (command == CutCommand::DeviceCut) {
        RunTheCut();
    }
}

void CQN_VeskCutUI::LayOutMarks(CQN_VeskRegMarksBase& marks)
{
    // The same layout as the canvas and the print show: the machine looks
    // for the marks where they were printed.
    CQN_VeskPage* page = document_ != nullptr ? document_->current_page : nullptr;
    if (page == nullptr || brand_ == nullptr)
        return;
    (void)marks.ComputeLayout(MarkLayoutFromPage(*document_, *page, brand_));
}

void CQN_VeskCutUI::InfoBox(const char* text)
{
    MessageBoxRequest request;
    InitMessageBoxRequest(request, host_.GetCutOwnerWindow(), MessageBoxStyle::IconInformation, {}, nullptr);
    ShowMessageBox(request, CQN_WideString("Cut Session"), CQN_WideString(text));
}

// --- the windowless run ------------------------------------------------------------------

namespace {

/// The button of a box that ends the session without the user: Cancel of a
/// question that offers it, No of a plain question, else OK.
int AnswerWithoutUser(std::uint32_t style)
{
    switch (style & MessageBoxStyle::ButtonsMask) {
    case MessageBoxStyle::YesNoCancel:
    case MessageBoxStyle::RetryCancel: return kIdCancel;
    case MessageBoxStyle::YesNo: return kIdNo;
    default: return kIdOk;
    }
}

} // namespace

bool CQN_VeskCutUI::RunCutWithoutWindows(CQN_VeskCutter& brand, CQN_VeskCutWithoutWindows& run)
{
    if (sessionOpen_)
        return false;
    windowless_ = &run;
    auto before = SetMessageBoxResponder([&run](const MessageBoxInfo& info) {
        run.messages.push_back(info.text.ToUtf8());
        return AnswerWithoutUser(info.style);
    });
    const int doneBefore = run.jobsDone;
    const int failedBefore = run.jobsFailed;
    (void)RunCutCommand(brand, 0);
    if (sessionOpen_)
        EndSession(); // a dialog the run cannot answer: the session ends as after Cancel
    SetMessageBoxResponder(std::move(before));
    windowless_ = nullptr;
    quietProgress_.reset();
    return run.jobsDone > doneBefore && run.jobsFailed == failedBefore;
}

int CQN_VeskCutUI::RunCutSettingsHidden(CQN_VeskCutSettings2Dialog& dialog)
{
    if (!dialog.CreateModeless(CQN_VeskCutSettings2Dialog::kTemplate, CQN_VeskCutSettings2Dialog::kDialogNumber))
        return CutCommand::Cancel;
    if (windowless_->command == CutCommand::SaveToFile) {
        const std::string path = windowless_->outputPath;
        dialog.chooseOutputFile = [path](CQN_VeskDevice& driver) {
            driver.SetOutputPath(&path);
            driver.SetPrintAndCutMode(false);
            return true;
        };
    }
    // The button is pressed as the user presses it; a check of the dialog
    // that refuses keeps it open, which ends the run as Cancel does.
    CutSettingsItem button = CutSettingsItem::Cut;
    if (windowless_->command == CutCommand::SaveToFile)
        button = CutSettingsItem::SaveToFile;
    else if (windowless_->command == CutCommand::PrintAndCut)
        button = CutSettingsItem::PrintAndCut;
    const int item = static_cast<int>(button);
    CQN_CommandInfo info;
    (void)dialog.OnCommand(item, info);
    return dialog.GetEndCommand() != 0 ? dialog.GetEndCommand() : CutCommand::Cancel;
}
