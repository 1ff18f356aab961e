/*
 * Runs the cut settings window, from its layout to the command number it ends with. OnInitDialog
 * binds the controls, creates the tab panes from registered factories and then draws the preview
 * once. The panes report changes through the On...Changed methods, which update the job list or
 * the preview. Most buttons that lead to a job first go through SaveControls, which saves the
 * panes and builds the job list, and then leave through EndWithCommand, which stops the head and
 * gives back the arrow keys. The preview, the jog pad and the flow may each be absent, so the
 * methods test for them, and the model is asked for afresh whenever it is needed.
 */
#include "cutui/dialogs/CutSettingsDialog.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/MarkLayout.h"
#include "cutui/CutHost.h"
#include "cutui/dialogs/SaveCutDialog.h"
#include "cutui/flow/CutUI.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "model/object/Object.h"
#include "regmarks/MarkSetBase.h"
#include "options/AppOptions.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

// A scoped enum does not convert to int by itself, while the template takes its control ids as
// plain ints.
int Id(CutSettingsItem item)
{
    return static_cast<int>(item);
}

/// The edition whose DORSK models show the layers and cut-by-colour tabs.
constexpr int kDorskEdition = 1;

/// The preview's display mode that shows the cutter's head instead of the job.
constexpr int kHeadPositionMode = 1;

bool IsArrow(int key)
{
    return key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown;
}

} // namespace

// The tab control starts empty because CreatePanes fills it at run time. Buttons that depend on
// the model start hidden and LoadControls shows those the model has; Cut works the other way
// round, visible here and hidden by a feature flag.
Layout CQN_VeskCutSettings2Dialog::Template()
{
    using I = CutSettingsItem;
    return Window(
        "Cut Settings",
        Column({
            Row({
                Tabs(Id(I::Tabs), {}).MinSize(330, 420),
                Column({
                    Row({Canvas(Id(I::Preview), "cutpreview").MinSize(390, 380).Grow(1).Name("Cut preview"),
                         ScrollBar(Id(I::VerticalBar)).Vertical().Name("Scroll the preview up and down")})
                        .Grow(1),
                    ScrollBar(Id(I::HorizontalBar)).Name("Scroll the preview sideways"),
                    Row({
                        Column({
                            Row({Button(Id(I::ZoomFit), "").Tip("Fit the mat in the preview").Name("Zoom to fit"),
                                 Button(Id(I::ZoomDesign), "").Tip("Zoom to the design").Name("Zoom to design"),
                                 Button(Id(I::ZoomOut), "").Tip("Zoom out").Name("Zoom out"),
                                 Button(Id(I::ZoomIn), "").Tip("Zoom in").Name("Zoom in"),
                                 Toggle(Id(I::TogglePreviewMode), "Job Preview")
                                     .Tip("Show the job on the mat; off, show where the cutter's head is")}),
                            Stretch(),
                        }),
                        Stretch(),
                        Canvas(Id(I::JogPad), "jogpad").MinSize(100, 100).Fixed().Name("Move the cutter head"),
                    }),
                })
                    .Grow(1),
            })
                .Grow(1),
            Buttons({
                Button(Id(I::AreaTest), "Area Test").Hidden().Tip("Move over the cut area without cutting"),
                Button(Id(I::CutOrder), "Cut Order").Tip("Choose and review the order of the cut"),
                Button(Id(I::SetOrigin), "Set Origin").Hidden().Tip("Set where the cut starts on the machine"),
                Button(Id(I::SaveToFile), "Save to file").Hidden().Tip("Save the cut to a file instead of cutting"),
                Button(Id(I::PrintAndCut), "Print+Cut").Hidden().Tip("Print the design with marks, then cut it"),
                Button(Id(I::Calibrate), "Calibrate...").Hidden().Tip("Calibrate the mark sensor"),
                Button(Id(I::Cut), "Cut").Default().Tip("Send the design to the cutter"),
                Button(Id(I::Cancel), "Cancel"),
            }),
        }));
}

// The document may be null, and the methods that use it test for that. The flow is not passed in
// here: while it is null, FamilyHasDialog answers false and the buttons that depend on it stay
// disabled.
CQN_VeskCutSettings2Dialog::CQN_VeskCutSettings2Dialog(CQN_VeskCutHost& host, CQN_VeskDocument* document,
                                                       CQN_VeskCutJobList& jobList, CQN_VeskDevice& driver)
    : host_(host), document_(document), jobList_(jobList), driver_(driver)
{
    GetDialogTemplates().Register(kTemplate, &Template);
}

CQN_VeskCutSettings2Dialog::~CQN_VeskCutSettings2Dialog()
{
    UnregisterJogKeys();
    // These are plain pointers to the panes that panes_ owns, so they go before the panes
    // themselves are destroyed.
    paneOrder_.clear();
    panes_.clear();
}

// The driver must have a cutter while the dialog is in use, because the pointer is followed
// without a test.
CQN_VeskCutter& CQN_VeskCutSettings2Dialog::GetBrand() const
{
    return *driver_.cutter;
}

// Gives null for a brand that lists no models, so callers test the result before they read
// settings. Nothing is kept between calls, so a change of model shows at the next call.
CQN_VeskCutterSettings* CQN_VeskCutSettings2Dialog::GetModel() const
{
    CQN_VeskCutter& brand = GetBrand();
    return brand.Models().empty() ? nullptr : brand.GetCurrentSettings();
}

// --- the conventional sequence ---------------------------------------------------------

bool CQN_VeskCutSettings2Dialog::OnInitDialog()
{
    // The preview draws once, when everything it shows is known.
    holdRepaints_ = true;
    // The order matters: the panes created by LoadControls go into the tab control bound here, and
    // UpdateControls can only refresh panes that exist.
    AttachControls();
    LoadControls();
    UpdateControls();
    holdRepaints_ = false;
    // ZoomToFit returns early when the sizes are not known yet or the view already fits, and it
    // does not report that. An unchanged counter shows that nothing was drawn, so the drawing is
    // then asked for directly.
    const int before = previewRepaints_;
    ZoomToFit();
    if (previewRepaints_ == before)
        RepaintPreview(true); // the objects are in: one drawing shows them
    return true;
}

// Every repaint that this dialog asks for passes through here, so one flag can hold them all back.
// The cut mode is noted at each drawing, and OnPreviewDataChanged compares against it later. A
// held call is dropped, not queued: it changes neither the counter nor the noted mode.
void CQN_VeskCutSettings2Dialog::RepaintPreview(bool relayout)
{
    if (preview_ && !holdRepaints_) {
        ++previewRepaints_;
        shownCutMode_ = preview_->GetCutMode();
        preview_->Repaint(relayout);
    }
}

bool CQN_VeskCutSettings2Dialog::AttachControls()
{
    using I = CutSettingsItem;
    CQN_VeskCutter& brand = GetBrand();
    const FeaturesB b = brand.GetModelFeatureFlagsB();
    CQN_VeskCutSettingsPaneFactories& factories = CutSettingsPaneFactories();

    if (factories.preview)
        preview_ = factories.preview(*this);
    // A preview that cannot attach is dropped, so a non-null preview_ means one that is ready to
    // use.
    if (preview_ && !preview_->Attach(*this, Id(I::Preview)))
        preview_.reset();
    // The preview reaches its final size only once the toolkit has laid the
    // dialog out, after the first fit: each size it is given fits the mat again.
    if (preview_)
        preview_->SetResizeHandler([this] {
            if (!holdRepaints_)
                ZoomToFit();
        });
    // This runs after the preview is created so that the first set of objects reaches it; without
    // a preview only the list is filled.
    BuildPreviewObjects();

    Bind(tabs_, I::Tabs);
    Bind(zoomFit_, I::ZoomFit);
    Bind(zoomDesign_, I::ZoomDesign);
    Bind(zoomOut_, I::ZoomOut);
    Bind(zoomIn_, I::ZoomIn);
    Bind(previewMode_, I::TogglePreviewMode);
    Bind(printAndCut_, I::PrintAndCut);
    Bind(areaTest_, I::AreaTest);
    Bind(cancel_, I::Cancel);
    Bind(cut_, I::Cut);
    Bind(cutOrder_, I::CutOrder);
    Bind(calibrate_, I::Calibrate);
    // Bound always, so that a model without them can hide them; their
    // commands act only for a model that has them.
    Bind(setOrigin_, I::SetOrigin);
    Bind(saveToFile_, I::SaveToFile);

    if (factories.jogPad)
        jogPad_ = factories.jogPad(*this, driver_, kJogPadSize);
    // As with the preview, a pad whose control cannot be bound is dropped.
    if (jogPad_ && !Bind(jogPad_->GetControl(), I::JogPad))
        jogPad_.reset();
    // A pad can exist without being in use: for a model that has no blade mover LoadControls hides
    // it, the arrow keys are not taken and StopJog leaves the connection alone.
    jogPadInUse_ = jogPad_ != nullptr && b.Has(FeatureB::BladeMover);
    if (jogPadInUse_)
        jogPad_->SetBeforeMove([this] { return OpenDeviceForJog(); });
    return true;
}

bool CQN_VeskCutSettings2Dialog::LoadControls()
{
    // The panes come first, so that they are in place before the buttons are set up.
    CreatePanes();
    // Words stand in where the pictures are missing.
    const auto icon = [](CQN_ControlButton& button, int id, const char* text) {
        if (!button.SetIconById(id))
            button.SetWindowText(CQN_WideString(text));
    };
    icon(zoomIn_, 487, "+");
    icon(zoomOut_, 488, "-");
    icon(zoomDesign_, 489, "Design");
    icon(zoomFit_, 486, "Fit");

    CQN_VeskCutter& brand = GetBrand();
    const FeaturesA a = brand.GetModelFeatureFlagsA();
    const FeaturesB b = brand.GetModelFeatureFlagsB();
    previewMode_.SetCheck(true); // the preview opens on the job
    // This flag hides the button, while the features tested below show theirs.
    cut_.Show(!b.Has(FeatureB::HideCut));
    printAndCut_.Show(a.Has(FeatureA::PrintAndCut));
    saveToFile_.Show(a.Has(FeatureA::SaveToFile));
    setOrigin_.Show(a.Has(FeatureA::SetOrigin));
    areaTest_.Show(b.Has(FeatureB::AreaTest));
    calibrate_.Show(HasCalibrateButton());
    // The device dialogs exist only once their library registered them.
    printAndCut_.Enable(FamilyHasDialog(CutCommand::PrintAndCut));
    setOrigin_.Enable(FamilyHasDialog(CutCommand::SetOrigin));
    calibrate_.Enable(FamilyHasDialog(CutCommand::CalibrateEdit));
    cutOrder_.Enable(static_cast<bool>(CutSettingsPaneFactories().cutOrder));

    if (jogPad_) {
        jogPad_->GetControl().Show(jogPadInUse_);
        // The arrows are taken only when the pad can move the head; otherwise OnKeyDown passes
        // them on to the first pane.
        if (jogPadInUse_)
            RegisterJogKeys();
    }
    return true;
}

void CQN_VeskCutSettings2Dialog::CreatePanes()
{
    CQN_VeskCutSettingsPaneFactories& factories = CutSettingsPaneFactories();
    // Takes ownership of a pane and keeps it only if both its window and its tab could be made. On
    // failure the pane is destroyed on return and leaves no entry in either list, so paneOrder_
    // has one entry for each tab added.
    const auto add = [this](std::unique_ptr<CQN_VeskCutSettingsPane> pane, const char* title) {
        if (!pane || !pane->CreateModeless(pane->GetPaneTemplate(), pane->GetPaneDialogNumber()))
            return;
        if (tabs_.AddTab(*pane, CQN_WideString(title)) < 0)
            return;
        // The plain pointer has to be stored before the move, which leaves pane empty.
        paneOrder_.push_back(pane.get());
        panes_.push_back(std::move(pane));
    };
    if (factories.general)
        add(factories.general(*this, GetGeneralPaneVariant()), "General");
    // One edition shows the DORSK machines' layers and colour tabs; every
    // other cutter has the General tab alone. Tiles and Extras never show.
    const int type = static_cast<int>(GetBrand().GetBrandId());
    // The machines' index in the DORSK tables: each of these brands lists
    // its one model at position 0.
    const int modelIndex = GetBrand().GetDriverModelIndex();
    // The edition, the brand and the model index must all match. Index 26 with brand 36 in the
    // right edition gets the extra tabs; the same machine in another edition gets General alone.
    if (host_.GetEditionValue() == kDorskEdition && type == 36 && modelIndex >= 25 && modelIndex <= 27) {
        if (factories.layers)
            add(factories.layers(*this), "Layers");
        if (factories.cutByColor)
            add(factories.cutByColor(*this), "Cut By Color");
    }
    SelectTab(0);
}

void CQN_VeskCutSettings2Dialog::UpdateControls()
{
    // The job list's selection flag is set from the model before the panes and the preview
    // refresh, so that they find it up to date.
    jobList_.copiesEnabled = false;
    if (const CQN_VeskCutterSettings* model = GetModel())
        jobList_.selectedOnly = model->cut_sel;
    for (CQN_VeskCutSettingsPane* pane : paneOrder_)
        pane->UpdatePane();
    OnPreviewDataChanged(1);
    // While OnInitDialog holds the repaints it does the fitting itself afterwards; a later call
    // fits here.
    if (!holdRepaints_)
        ZoomToFit();
}

// Saves the panes in tab order and stops at the first that refuses; the panes before it stay
// saved. Then it builds the job list from the options and the model. False means that the caller
// must not go on, and the dialog stays open.
bool CQN_VeskCutSettings2Dialog::SaveControls()
{
    for (CQN_VeskCutSettingsPane* pane : paneOrder_)
        if (!pane->SavePane())
            return false;
    // The options and the model's flags are read only after the panes have saved, so that the jobs
    // are built from what the user has just entered.
    const CQN_VeskAppOptions& options = host_.GetCutOptions();
    CQN_VeskCutJobOptions jobOptions;
    jobOptions.colorJobs = static_cast<std::int32_t>(options.cutcolor_j);
    jobOptions.materialJobs = static_cast<std::int32_t>(options.cutmpreset_j);
    jobOptions.materialJobOrder = static_cast<std::int32_t>(options.cutmpreset_jo);
    jobOptions.byMaterialPreset = options.cutmpreset;
    if (document_ != nullptr)
        document_->cut_order.material_presets_in_use = options.cutmpreset;
    if (const CQN_VeskCutterSettings* model = GetModel()) {
        jobList_.selectedOnly = model->cut_sel;
        jobList_.mirrorHorizontal = model->cut_mh;
        jobList_.mirrorVertical = model->cut_mv;
    }
    // Two cases end here with the same message: no job came out, or there are jobs but nothing in
    // them is to be cut. The second test runs only after a successful build.
    if (jobList_.BuildJobs(jobOptions, &GetBrand()) <= 0 || !jobList_.HasCutObjects()) {
        ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("There are no shapes to Cut"));
        return false;
    }
    return true;
}

// --- commands ---------------------------------------------------------------------------

bool CQN_VeskCutSettings2Dialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    using I = CutSettingsItem;
    // An id outside the enum is harmless to the cast and falls through to default. In the cases
    // below, true means that the command was handled, not that it succeeded.
    switch (static_cast<I>(id)) {
    case I::Cut: return OnCut();
    case I::Cancel: return OnCancel();
    case I::PrintAndCut: return OnPrintAndCut();
    case I::SaveToFile:
        return GetBrand().GetModelFeatureFlagsA().Has(FeatureA::SaveToFile) ? OnSaveToFile() : true;
    case I::SetOrigin:
        return GetBrand().GetModelFeatureFlagsA().Has(FeatureA::SetOrigin) ? OnSetOrigin() : true;
    case I::AreaTest: return OnAreaTest();
    case I::CutOrder: return OnCutOrder();
    case I::ZoomFit: ZoomToFit(); return true;
    case I::ZoomDesign: ZoomToDesign(); return true;
    case I::ZoomOut: ZoomOut(); return true;
    case I::ZoomIn: ZoomIn(); return true;
    case I::TogglePreviewMode: OnTogglePreviewMode(); return true;
    case I::Calibrate:
        if (HasCalibrateButton())
            EndWithCommand(CutCommand::CalibrateEdit);
        return true;
    default:
        break;
    }
    // This id is a command number and not one of the dialog's items, so it is tested outside the
    // switch.
    if (id == CutCommand::LaserCutPreview)
        return OnLaserCutPreview();
    return false;
}

// The common way out. The head is stopped and the keys are given back before the modal loop ends.
// The command is stored even when the dialog is not running modally, and the HasEnded test keeps
// it from being ended twice.
void CQN_VeskCutSettings2Dialog::EndWithCommand(int command)
{
    StopJog();
    UnregisterJogKeys();
    endCommand_ = command;
    if (IsRunningModally() && !HasEnded())
        EndModal(command);
    host_.RefreshStyleSection();
}

bool CQN_VeskCutSettings2Dialog::OnCut()
{
    if (!SaveControls())
        return true;
    double width = 0, height = 0;
    // The grid size is asked for only after SaveControls has built the jobs it describes.
    jobList_.GetCopiesGridSize(width, height);
    // Only the width is compared with the machine's limit; a design exactly as wide as the limit
    // passes.
    if (width > GetBrand().GetMaxCutWidth()) {
        ShowErrorBoxFormatted(this, CQN_WideString("Invalid Input"),
                              CQN_WideString("Design exceeds the maximum cutting width of your cutting machine."));
        return true; // the dialog stays for the user to change the copies
    }
    EndWithCommand(CutCommand::Cut);
    return true;
}

bool CQN_VeskCutSettings2Dialog::OnCancel()
{
    // Marks that changed while the dialog was open (another model, other
    // parameters) are laid out again for the current page and shown.
    CQN_VeskRegMarksBase* marks = GetModel() != nullptr ? GetBrand().GetModelRegMarks() : nullptr;
    CQN_VeskPage* page = document_ != nullptr ? document_->current_page : nullptr;
    if (marks != nullptr && page != nullptr) {
        const MarkLayoutInput input = MarkLayoutFromPage(*document_, *page, &GetBrand());
        // The test keeps the canvas from being redrawn when the marks still lie where they should.
        if (marks->HasChanged(input)) {
            (void)marks->LayoutIfChanged(input);
            host_.RefreshCanvas();
        }
    }
    driver_.Release();
    EndWithCommand(CutCommand::Cancel);
    return true;
}

// Closing the window takes the same path as Cancel, so the marks are laid out and the device is
// released here too.
bool CQN_VeskCutSettings2Dialog::OnClose()
{
    return OnCancel();
}

// Unlike the other job commands this saves the first pane only and builds no job list, so the
// message about missing shapes does not come up here.
bool CQN_VeskCutSettings2Dialog::OnPrintAndCut()
{
    if (!paneOrder_.empty() && !paneOrder_.front()->SavePane())
        return true;
    EndWithCommand(CutCommand::PrintAndCut);
    return true;
}

bool CQN_VeskCutSettings2Dialog::OnSaveToFile()
{
    if (!SaveControls())
        return true;
    // A chooser set from outside takes the place of the save dialog. In both cases the settings
    // dialog ends only when a file was chosen, and otherwise stays open.
    if (chooseOutputFile) {
        if (chooseOutputFile(driver_))
            EndWithCommand(CutCommand::SaveToFile);
        return true;
    }
    CQN_VeskCutterSaveCutDialog save(host_, driver_);
    if (save.DoModal(CQN_VeskCutterSaveCutDialog::kTemplate, this, CQN_VeskCutterSaveCutDialog::kDialogNumber) == kIdOk)
        EndWithCommand(CutCommand::SaveToFile);
    return true;
}

bool CQN_VeskCutSettings2Dialog::OnSetOrigin()
{
    if (!SaveControls())
        return true;
    EndWithCommand(CutCommand::SetOrigin);
    return true;
}

bool CQN_VeskCutSettings2Dialog::OnLaserCutPreview()
{
    if (!SaveControls())
        return true;
    EndWithCommand(CutCommand::LaserCutPreview);
    return true;
}

bool CQN_VeskCutSettings2Dialog::OnCutOrder()
{
    const auto& factory = CutSettingsPaneFactories().cutOrder;
    // Saving first builds the job list, so the order dialog opens on current jobs.
    if (!factory || !SaveControls())
        return true;
    if (std::unique_ptr<CQN_Dialog> order = factory(*this))
        order->DoModal(kCutOrderTemplate, this, kCutOrderDialogNumber);
    // The order dialog may have changed what is cut, so the preview's objects are collected again
    // whatever its answer was.
    OnPreviewDataChanged(1);
    return true;
}

bool CQN_VeskCutSettings2Dialog::OnAreaTest()
{
    if (!SaveControls())
        return true;
    CQN_VeskBounds box;
    const bool found = jobList_.GetBounds(box);
    // The bounds are in units of 1/96 inch. A box 480 units wide gives 5 inches, shown as 5.00
    // inch, 127.00 mm or 12.70 cm. With no bounds the message shows zeros.
    const double width = found ? (box.x1 - box.x0) / 96.0 : 0.0;
    const double height = found ? (box.y1 - box.y0) / 96.0 : 0.0;
    double factor = 1.0;
    const char* unit = "inch";
    if (document_ != nullptr && document_->units == DocumentUnit::Millimetre) {
        factor = 25.4;
        unit = "mm";
    } else if (document_ != nullptr && document_->units == DocumentUnit::Centimetre) {
        factor = 2.54;
        unit = "cm";
    }
    MessageBoxRequest request;
    // Cancel is the starting value, so the head does not move unless the box reports OK.
    int answer = kIdCancel;
    InitMessageBoxRequest(request, this, MessageBoxStyle::IconInformation | MessageBoxStyle::OkCancel, {}, nullptr);
    // The callback writes into a local variable, so it must run before this method returns.
    request.completion = [&answer](int value) { answer = value; };
    ShowMessageBoxFormatted(request, CQN_WideString("Area Test"),
                            CQN_WideString("Blade carriage will move over the area where the design will be cut. "
                                           "This test will not lower the blade and will not cut anything.\n\n"
                                           "%.2f x %.2f %s."),
                            width * factor, height * factor, unit);
    OnAreaTestAnswer(answer);
    return true;
}

void CQN_VeskCutSettings2Dialog::OnAreaTestAnswer(int answer)
{
    // The settings dialog stays open during and after the test; without a flow, OK does nothing.
    if (answer == kIdOk && flow_ != nullptr)
        flow_->RunAreaTest();
}

void CQN_VeskCutSettings2Dialog::OnTogglePreviewMode()
{
    if (!preview_)
        return;
    // The button stays pressed while the job shows; released, the preview
    // shows the head position. The zoom and the scroll position stay.
    previewMode_.SetCheck(preview_->ToggleDisplayMode() != kHeadPositionMode);
    RepaintPreview(false);
}

// --- what the panes call ------------------------------------------------------------------

void CQN_VeskCutSettings2Dialog::BuildPreviewObjects()
{
    std::vector<CQN_VeskObject*> objects;
    jobList_.colorGroups.CollectEnabledObjects(objects);
    CQN_VeskCutterSettings* model = GetModel();
    // With two or more holders the preview shows only what the current holder's tool works on. A
    // pen keeps the Draw objects and drops the rest; another tool, or none, does the reverse. A
    // tool with force_cd set keeps both kinds.
    if (model != nullptr && model->ToolData().HolderCount() >= 2) {
        const int holder = model->GetCurrentToolHolder();
        const CQN_VeskCutterSettingsToolData* tool = model->ToolData().GetToolData(holder);
        const bool draws = tool != nullptr && tool->GetToolKind() == ToolKind::Pen;
        const bool both = tool != nullptr && tool->force_cd;
        std::erase_if(objects, [&](CQN_VeskObject* object) {
            // Cut is the starting value, so an object for which GetCutStyle writes nothing counts
            // as a cut.
            CutStyle style = CutStyle::Cut;
            object->GetCutStyle(style);
            const bool isDraw = style == CutStyle::Draw;
            return !both && isDraw != draws;
        });
    }
    // The lists are compared by pointer and order. The same objects with changed contents count as
    // unchanged, so a caller that moved something has to ask for a new layout through the flags of
    // OnPreviewDataChanged.
    previewChanged_ = objects != previewObjects_;
    previewObjects_ = std::move(objects);
    if (preview_ && previewChanged_)
        preview_->SetObjects(previewObjects_);
}

// Bit 1 collects the objects again and bit 2 asks for a new layout. A value of 1 redraws only if
// the objects or the cut mode changed, 2 lays out the objects already held, 3 does both and always
// redraws, and 0 redraws as is.
void CQN_VeskCutSettings2Dialog::OnPreviewDataChanged(unsigned flags)
{
    if (!preview_)
        return;
    if ((flags & 1) != 0) {
        BuildPreviewObjects();
        // A change that leaves the objects and their placement as they were
        // (a speed or force step) redraws nothing; another cut mode moves
        // the design.
        if (!previewChanged_ && (flags & 2) == 0 && preview_->GetCutMode() == shownCutMode_)
            return;
    }
    RepaintPreview((flags & 2) != 0);
}

// The flag goes to both the job list and the preview, so that what is shown and what is cut follow
// the same choice.
void CQN_VeskCutSettings2Dialog::OnCutSelectionOnlyChanged()
{
    if (const CQN_VeskCutterSettings* model = GetModel()) {
        jobList_.selectedOnly = model->cut_sel;
        if (preview_) {
            preview_->SetSelectedOnly(model->cut_sel);
            RepaintPreview(false);
        }
    }
}

// With repaint false the preview gets the new flags but is not drawn, for a caller that will
// redraw anyway.
void CQN_VeskCutSettings2Dialog::OnMirrorChanged(bool repaint)
{
    const CQN_VeskCutterSettings* model = GetModel();
    if (model == nullptr || !preview_)
        return;
    preview_->SetMirror(model->cut_mh, model->cut_mv);
    if (repaint)
        RepaintPreview(false);
}

void CQN_VeskCutSettings2Dialog::OnModelChanged()
{
    // The head is stopped first, before anything is switched over to the new model.
    StopJog();
    if (flow_ != nullptr)
        flow_->SetMatChanged();
    if (GetModel() != nullptr)
        if (CQN_VeskRegMarksBase* marks = GetBrand().GetModelRegMarks())
            marks->MarkChanged(); // the new model's marks lie where its own settings put them
    if (preview_) {
        preview_->ResetLayout();
        RepaintPreview(true);
    }
    // The new model decides the Print+Cut button.
    const FeaturesA a = GetBrand().GetModelFeatureFlagsA();
    const CQN_VeskCutterSettings* model = GetModel();
    const bool printAndCut =
        a.Has(FeatureA::PrintAndCut) && model != nullptr && model->GetRegMarkKind() != MarkReading::None;
    // A hidden button appears only if the new model has the feature and reads marks. A button that
    // is already visible stays as long as the model has the feature, even when its mark kind is
    // None.
    printAndCut_.Show(printAndCut || (a.Has(FeatureA::PrintAndCut) && model != nullptr && printAndCut_.IsVisible()));
    printAndCut_.Enable(FamilyHasDialog(CutCommand::PrintAndCut));
    ZoomToFit();
}

// The jog pad calls this before a move. If the device does not open, the user is told in a box
// over this dialog and the answer is false.
bool CQN_VeskCutSettings2Dialog::OpenDeviceForJog()
{
    if (driver_.Open())
        return true;
    host_.ShowCutterNotFound(static_cast<int>(GetBrand().GetBrandId()), this);
    return false;
}

void CQN_VeskCutSettings2Dialog::StopJog()
{
    moveInProgress_ = false;
    if (!jogPadInUse_ || !jogPad_)
        return;
    // The pad is told to stop while the connection is still open; closing comes last.
    jogPad_->StopMove();
    driver_.CloseConnection();
}

// The position matches the order in which the panes were added; -1 means that the pane is not in
// the dialog, and SelectTab refuses that value.
int CQN_VeskCutSettings2Dialog::IndexOfPane(const CQN_VeskCutSettingsPane* pane) const
{
    const auto it = std::find(paneOrder_.begin(), paneOrder_.end(), pane);
    return it == paneOrder_.end() ? -1 : static_cast<int>(it - paneOrder_.begin());
}

bool CQN_VeskCutSettings2Dialog::SelectTab(int index)
{
    if (index < 0 || index >= tabs_.GetCount())
        return false;
    return tabs_.SelectTab(index);
}

// Tells whether the flow can show the device dialog behind a command. Without a flow, and for a
// command not listed, the answer is false.
bool CQN_VeskCutSettings2Dialog::FamilyHasDialog(int command) const
{
    if (flow_ == nullptr)
        return false;
    switch (command) {
    case CutCommand::PrintAndCut: {
        const CQN_VeskCutterSettings* model = GetModel();
        // Marks read by the sensor have their own Print+Cut dialog, so the entry asked for depends
        // on the current model.
        const bool automatic = model != nullptr && model->GetRegMarkKind() == MarkReading::BySensor;
        return flow_->CanShow(automatic ? CutFamilyEntry::ShowAutoPrintAndCut : CutFamilyEntry::ShowPrintAndCut);
    }
    case CutCommand::SetOrigin: return flow_->CanShow(CutFamilyEntry::ShowSetOrigin);
    case CutCommand::CalibrateEdit: return flow_->CanShow(CutFamilyEntry::ShowCalibrateEdit);
    case CutCommand::ReplaceTool: return flow_->CanShow(CutFamilyEntry::ShowReplaceTool);
    default: return false;
    }
}

// --- the jog keys ---------------------------------------------------------------------------

void CQN_VeskCutSettings2Dialog::RegisterJogKeys()
{
    // The arrows move the head whichever control of this window has the
    // keyboard, as hot keys of the window; other programs keep theirs.
    jogKeysTaken_ = true;
    TakeKeys({kKeyLeft, kKeyUp, kKeyRight, kKeyDown});
}

void CQN_VeskCutSettings2Dialog::UnregisterJogKeys()
{
    // An empty set gives the keys back. The flag makes a second call do nothing, as when the
    // destructor follows EndWithCommand.
    if (jogKeysTaken_)
        TakeKeys({});
    jogKeysTaken_ = false;
}

bool CQN_VeskCutSettings2Dialog::OnKeyDown(const CQN_KeyEvent& key)
{
    if (jogKeysTaken_ && jogPad_ && IsArrow(key.key)) {
        const bool plainOrShift = (key.modifiers & static_cast<unsigned>(KeyFlags::Control)) == 0;
        // The first press always starts a move. Further presses, such as those of a held key,
        // reach the pad only if repeats are on and Control is up: holding Control+Left gives a
        // single call, while Shift+Left can repeat.
        if (!moveInProgress_ || (plainOrShift && repeatMoves_)) {
            moveInProgress_ = true;
            jogPad_->OnKey(key.key, key.modifiers);
        }
        // The arrow is used up even when the pad was not called, so it does not also act in a
        // pane.
        return true;
    }
    if (tabs_.GetCurSel() == 0 && !paneOrder_.empty())
        return paneOrder_.front()->OnPaneKey(key);
    return false;
}

bool CQN_VeskCutSettings2Dialog::OnKeyUp(const CQN_KeyEvent& key)
{
    if (!IsArrow(key.key))
        return false;
    // Clearing the flag lets the next press start a new move, even if the keys have been given
    // back meanwhile.
    moveInProgress_ = false;
    if (jogKeysTaken_ && jogPad_)
        jogPad_->OnKeyReleased();
    return jogKeysTaken_;
}

bool CQN_VeskCutSettings2Dialog::OnActivate(bool active)
{
    // The release of a held key may go to the window that now has the keyboard, and OnKeyUp would
    // then not see it, so the move is ended here.
    if (!active && moveInProgress_ && jogPad_) {
        // A move never runs on once the dialog has lost the keyboard.
        moveInProgress_ = false;
        jogPad_->OnKeyReleased();
    }
    return false;
}

// --- zoom ------------------------------------------------------------------------------------

void CQN_VeskCutSettings2Dialog::ZoomToFit()
{
    if (!preview_)
        return;
    int width = 0;
    int height = 0;
    int marginH = 0;
    int marginV = 0;
    double matW = 0;
    double matH = 0;
    preview_->GetClientSize(width, height);
    preview_->GetMargins(marginH, marginV);
    preview_->GetMatSize(matW, matH);
    // Before the window is laid out the sizes can be zero; the zoom is then left alone and a later
    // resize fits the mat.
    if (matW <= 0 || matH <= 0 || width <= 0 || height <= 0)
        return;
    // The tighter direction decides, with 10 pixels to spare. In a 390 x 380 view with margins of
    // 20, a mat of 1000 x 1000 gives 0.36 across and 0.35 down; 0.35 is taken, and the zoom
    // becomes 0.33.
    const double fit = std::min((height - marginV - 10) / matH, (width - marginH - 10) / matW);
    // A very long mat must still show: the zoom stays positive.
    double zoom = fit - 0.02;
    // A fit of 0.015 would turn negative after the deduction, so it is used as it is. If the
    // margins leave no room at all, 0.01 stands in.
    if (!(zoom > 0))
        zoom = fit > 0 ? fit : 0.01;
    double left = 0;
    double top = 0;
    preview_->GetMatOffset(left, top);
    // The scroll position is in pixels at the new zoom: an offset of 0.5 at zoom 0.33 gives 15.84,
    // cut to 15.
    const int scrollX = static_cast<int>(96 * zoom * left);
    const int scrollY = static_cast<int>(96 * zoom * top);
    int oldX = 0;
    int oldY = 0;
    preview_->GetScroll(oldX, oldY);
    // Comparing the doubles exactly works because the same sizes give the same result, so repeated
    // resize calls do not draw again.
    if (zoom == preview_->GetZoom() && scrollX == oldX && scrollY == oldY)
        return; // the preview already shows the mat so: nothing to draw again
    preview_->SetZoom(zoom);
    preview_->ScrollTo(scrollX, scrollY);
    RepaintPreview(true);
}

void CQN_VeskCutSettings2Dialog::ZoomIn()
{
    if (!preview_)
        return;
    const double old = preview_->GetZoom();
    const double zoom = old + 0.1;
    int x = 0;
    int y = 0;
    preview_->GetScroll(x, y);
    preview_->SetZoom(zoom);
    // Scaling the scroll position with the zoom keeps the same point at the top left: 100 at zoom
    // 0.5 becomes about 120 at 0.6.
    preview_->ScrollTo(static_cast<int>(x / old * zoom), static_cast<int>(y / old * zoom));
    RepaintPreview(false); // a new layout would fit the mat again and lose the zoom
}

void CQN_VeskCutSettings2Dialog::ZoomOut()
{
    if (!preview_)
        return;
    const double old = preview_->GetZoom();
    // The zoom stops at 0.1, so a step from 0.15 gives 0.1 and not 0.05. It therefore stays above
    // zero, which the division by the old zoom at the next step relies on.
    const double zoom = std::max(0.1, old - 0.1);
    int x = 0;
    int y = 0;
    preview_->GetScroll(x, y);
    preview_->SetZoom(zoom);
    preview_->ScrollTo(static_cast<int>(x / old * zoom), static_cast<int>(y / old * zoom));
    RepaintPreview(false);
}

void CQN_VeskCutSettings2Dialog::ZoomToDesign()
{
    if (!preview_)
        return;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    // With no design, or one without width or height, there is nothing to divide by, so the
    // preview goes to full size and keeps its scroll position.
    if (!preview_->GetDesignBounds(x0, y0, x1, y1) || x1 <= x0 || y1 <= y0) {
        preview_->SetZoom(1.0);
        RepaintPreview(false);
        return;
    }
    int width = 0;
    int height = 0;
    int marginH = 0;
    int marginV = 0;
    preview_->GetClientSize(width, height);
    preview_->GetMargins(marginH, marginV);
    // The bounds are in inches, at 96 pixels each. With 360 pixels free both ways, a design of 5 x
    // 2.5 inches gives 0.75 across and 1.5 down, and 0.75 is taken so that the whole design shows.
    const double zoom =
        std::min((width - 2.0 * marginH) / (96 * (x1 - x0)), (height - 2.0 * marginV) / (96 * (y1 - y0)));
    if (!(zoom > 0))
        return;
    double X = 96 * x0 * zoom;
    double Y = 96 * y0 * zoom;
    const int type = static_cast<int>(GetBrand().GetBrandId());
    // In origin mode the design is drawn at a corner of the mat and not at its own position, so
    // the scroll target has to follow it there. Two brands are left out of this.
    if (preview_->GetCutMode() == static_cast<int>(CutMode::Origin) && type != 113 && type != 114) {
        double matW = 0;
        double matH = 0;
        preview_->GetMatSize(matW, matH);
        // The free space to the right of the design, in 1/96 inch: a mat width of 1152 and a right
        // edge at 5 inches leave 672. A design that reaches past the mat leaves 0.
        const double H = std::max(0.0, matW - 96 * x1);
        const bool vertical = document_ != nullptr && document_->orientation == MatOrientation::Vertical;
        // On a vertical mat this is the free space below the design. Otherwise it cancels the
        // design's distance from the top: y0 = 2 gives -192, which brings Y to 0 in cases 2 and 3.
        const double G = vertical ? std::max(0.0, matH - 96 * y1) : std::min(0.0, -96 * y0);
        // Corners 1 and 3 move the target right by H, and corners 2 and 3 move it by G. An unknown
        // corner keeps the design's own position computed above.
        switch (preview_->GetOriginCorner()) {
        case 0: X = 96 * x0 * zoom; Y = 0; break;
        case 1: X = (96 * x0 + H) * zoom; Y = 0; break;
        case 2: X = 96 * x0 * zoom; Y = (96 * y0 + G) * zoom; break;
        case 3: X = (96 * x0 + H) * zoom; Y = (96 * y0 + G) * zoom; break;
        default: break;
        }
    }
    preview_->SetZoom(zoom);
    double left = 0;
    double top = 0;
    preview_->GetMatOffset(left, top);
    preview_->ScrollTo(static_cast<int>(96 * left * zoom + std::trunc(X)), static_cast<int>(96 * top * zoom + std::trunc(Y)));
    RepaintPreview(false);
}

bool CQN_VeskCutSettings2Dialog::OnSize(int width, int height)
{
    // The toolkit lays the controls out; the preview fits the mat again when
    // the size really changed.
    if (width != lastWidth_ || height != lastHeight_) {
        const bool first = lastWidth_ < 0;
        lastWidth_ = width;
        lastHeight_ = height;
        if (!holdRepaints_ && !first)
            ZoomToFit();
    }
    return false;
}
