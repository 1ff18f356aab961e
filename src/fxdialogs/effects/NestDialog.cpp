// The nest dialog.
#include "fxdialogs/effects/NestDialog.h"

#include "fxdialogs/effects/FxDialog.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"
#include "pathops/nest/ObjectUtilsNest.h"
#include "platform/time/Clock.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

Layout CQN_VeskFxDialog_Nest::Template()
{
    // The hidden boxes are still part of the layout because AttachControls binds them and
    // UpdateControls sets them from the parameters.
    return Window(
        "Nest",
        Column({Row({Column({Row({Canvas(PreviewControl, "nestpreview").MinSize(320, 260).Name("Nest preview").Grow(1),
                                  ScrollBar(VerticalBar).Vertical().Name("Scroll the preview up and down")})
                                 .Grow(1),
                             ScrollBar(HorizontalBar).Name("Scroll the preview sideways"),
                             Row({Button(ZoomInButton, {}).Name("Zoom in").Tip("Zoom in"),
                                  Button(ZoomOutButton, {}).Name("Zoom out").Tip("Zoom out"),
                                  Button(ZoomObjectsButton, {}).Name("Zoom to objects").Tip("Zoom to objects"),
                                  Button(ZoomAreaButton, {}).Name("Zoom to area").Tip("Zoom to area"), Stretch()})}),
                     Column({Form({{"Area Width:", Measure(AreaWidth)},
                                   {"Area Height:", Measure(AreaHeight)},
                                   {"Spacing:", Measure(Spacing)},
                                   {"Max Rotations:", Edit(MaxRotations).Chars(6)},
                                   {"Fit Threshold:", Edit(FitThreshold).Chars(6)}}),
                             CheckBox(Ungroup, "Ungroup"), CheckBox(SelectionOnly, "Selection Only"),
                             CheckBox(UseHoles, "Use holes").Hidden(), CheckBox(UseConcave, "Use concave").Hidden(),
                             CheckBox(NewPage, "New Page").Hidden(), CheckBox(AutoPreview, "Auto Preview").Hidden(),
                             Button(UpdatePreview, "Update Preview")})}),
                OkCancel()}));
}

// params_ and nest_ are references into the objects that paramsRecord_ and engine_ own. The owners
// have to be initialised before the references, and must not be replaced while the dialog lives.
CQN_VeskFxDialog_Nest::CQN_VeskFxDialog_Nest(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : host_(host), selection_(selection), paramsRecord_(std::make_unique<CQN_VeskNestParams>()),
      params_(*paramsRecord_), engine_(std::make_unique<CQN_VeskObjectUtilsNest>()), nest_(*engine_)
{
    // Starting values for the first nest; UpdateControls then takes the area from the document's
    // mat. hullDetail, populationSize and mutationRate start equal because the one Fit Threshold
    // box drives all three.
    params_.reserved1 = 50;
    params_.hullDetail = 10;
    params_.spacing = 0.1;
    params_.rotationCount = 4;
    params_.populationSize = 10;
    params_.mutationRate = 10;
    params_.reserved2 = 0.3;
    preview_.SetHost(&view_);
}

CQN_VeskFxDialog_Nest::~CQN_VeskFxDialog_Nest() = default;

bool CQN_VeskFxDialog_Nest::OnInitDialog()
{
    // LoadControls draws the design into the preview, so the controls have to be bound first. The
    // parameters are shown last, by UpdateControls.
    if (!AttachControls() || !LoadControls())
        return false;
    UpdateControls();
    return true;
}

bool CQN_VeskFxDialog_Nest::AttachControls()
{
    // Binding fits the mat into the preview: it must know the document's.
    preview_.SetDocument(host_.GetCurrentDocument());
    (void)Bind(preview_, PreviewControl);
    (void)Bind(width_, AreaWidth);
    (void)Bind(height_, AreaHeight);
    (void)Bind(spacing_, Spacing);
    (void)Bind(rotations_, MaxRotations);
    (void)Bind(threshold_, FitThreshold);
    (void)Bind(ungroup_, Ungroup);
    (void)Bind(selectionOnly_, SelectionOnly);
    (void)Bind(useHoles_, UseHoles);
    (void)Bind(useConcave_, UseConcave);
    (void)Bind(newPage_, NewPage);
    (void)Bind(autoPreview_, AutoPreview);
    (void)Bind(update_, UpdatePreview);
    (void)Bind(zoomIn_, ZoomInButton);
    (void)Bind(zoomOut_, ZoomOutButton);
    (void)Bind(zoomObjects_, ZoomObjectsButton);
    (void)Bind(zoomArea_, ZoomAreaButton);
    (void)Bind(vertical_, VerticalBar);
    (void)Bind(horizontal_, HorizontalBar);
    // Both bars get the preview's own line step, so one arrow click means the same distance in
    // either direction.
    for (CQN_ControlScrollBar* bar : {&horizontal_, &vertical_})
        bar->lineStep = CQN_VeskControlObjectPreviewScrollable::kBarLineStep;
    view_.SetBars(&horizontal_, &vertical_);
    // The bars span the mat as fitted at binding, not their own default range.
    view_.UpdateScrollBars(0, 0);
    (void)zoomIn_.SetIconById(kIconZoomIn);
    (void)zoomOut_.SetIconById(kIconZoomOut);
    (void)zoomObjects_.SetIconById(kIconZoomObjects);
    (void)zoomArea_.SetIconById(kIconZoomArea);
    return true;
}

bool CQN_VeskFxDialog_Nest::LoadControls()
{
    // The preview opens with the page as it stands; no nesting runs until the user asks for it.
    ShowDesign(0);
    // Shared setup of the edit boxes. Value changes are passed to OnControlNotify with code 0,
    // which differs from the focus-lost case there, so typing does not reformat a valid length.
    auto prepare = [this](CQN_ControlEditBox& box, EditInputMode mode, double minimum, double maximum, double step) {
        box.SetInputMode(mode);
        box.AddSpinArrows(minimum, maximum, step);
        TakeReturnAsOk(box);
        box.valueEvent.Connect([this](CQN_ControlEditBox* changed) { (void)OnControlNotify(0, changed); });
    };
    prepare(width_, EditInputMode::UnsignedDecimal, 0.01, 100, 0.1);
    prepare(height_, EditInputMode::UnsignedDecimal, 0.01, 100, 0.1);
    prepare(spacing_, EditInputMode::UnsignedDecimal, 0.01, 100, 0.1);
    // A spin step writes the lengths as the boxes show them.
    for (CQN_ControlEditBox* box : {&width_, &height_, &spacing_})
        box->precision = 3;
    // Signed, so that a typed negative is corrected as the user sees it.
    prepare(rotations_, EditInputMode::SignedInteger, 0, 100, 1);
    // This range matches the limits that SaveControls and OnControlNotify enforce on typed values.
    prepare(threshold_, EditInputMode::SignedInteger, 0, 100, 1);
    // The nest previews only on request: its Auto Preview box stays off and
    // hidden, and the shared flag is left as it is.
    autoPreview_.SetCheck(false);
    (void)autoPreview_.Show(false);
    (void)useHoles_.Show(false);
    (void)useConcave_.Show(false);
    return true;
}

// The three lengths in params_ do not depend on the shown unit: a box shows the field times
// unitFactor_, and reading divides by it again. Changing the unit therefore changes the display
// and not the nest.
void CQN_VeskFxDialog_Nest::SetUnits(int unit)
{
    MeasureUnit code = MeasureUnit::Inch;
    (void)DocumentUnitFactor(unit, unitFactor_, code);
    for (CQN_ControlEditBoxMeasure* box : {&width_, &height_, &spacing_})
        box->SetUnit(code, true);
}

// Writes to params_ from the controls go through the Store overloads, which raise settingsChanged
// when the value really differs. The flag is not lowered here, so storing an equal value later
// does not hide an earlier change.
void CQN_VeskFxDialog_Nest::Store(double& field, double value)
{
    if (field != value)
        params_.settingsChanged = true;
    field = value;
}
void CQN_VeskFxDialog_Nest::Store(std::int32_t& field, std::int32_t value)
{
    if (field != value)
        params_.settingsChanged = true;
    field = value;
}
void CQN_VeskFxDialog_Nest::Store(bool& field, bool value)
{
    if (field != value)
        params_.settingsChanged = true;
    field = value;
}

void CQN_VeskFxDialog_Nest::UpdateControls()
{
    // The factor has to be known before the length boxes are filled below.
    SetUnits(host_.GetDocumentUnits());
    if (const CQN_VeskDocument* document = host_.GetCurrentDocument()) {
        double width = 0, height = 0;
        GetShownMatSize(*document, width, height);
        // A mat side that isn't positive is ignored and the present area side stays, so the nest
        // does not get an empty area from the document.
        if (width > 0)
            Store(params_.binWidth, width);
        if (height > 0)
            Store(params_.binHeight, height);
    }
    (void)width_.SetDouble(params_.binWidth * unitFactor_, 0, 3, true);
    (void)height_.SetDouble(params_.binHeight * unitFactor_, 0, 3, true);
    (void)spacing_.SetDouble(params_.spacing * unitFactor_, 0, 3, true);
    (void)rotations_.SetInt(params_.rotationCount, true);
    (void)threshold_.SetInt(params_.hullDetail, true);
    ungroup_.SetCheck(params_.ungroup);
    selectionOnly_.SetCheck(params_.selectionOnly);
    useHoles_.SetCheck(params_.useHoles);
    useConcave_.SetCheck(params_.useConcave);
    newPage_.SetCheck(params_.newPage);
    // Hands the page's objects to the engine, which PrepareIfNeeded relies on later. Without a
    // current page the engine gets none.
    if (CQN_VeskPage* page = host_.GetCurrentPage())
        nest_.AddPageObjects(page->root.get());
}

// Reads the boxes again before a preview or OK, so that text still being edited counts. Empty,
// unreadable or out-of-range lengths leave the last stored value in place.
bool CQN_VeskFxDialog_Nest::SaveControls()
{
    double value = 0;
    auto read = [](const CQN_ControlEditBox& box, double& out) {
        return !box.GetFullText().IsEmpty() && box.TryGetDouble(out);
    };
    // The area sides must be above zero, while the spacing below may be zero, which lets parts
    // touch.
    if (read(width_, value) && value / unitFactor_ > 0)
        Store(params_.binWidth, value / unitFactor_);
    if (read(height_, value) && value / unitFactor_ > 0)
        Store(params_.binHeight, value / unitFactor_);
    if (read(spacing_, value) && value >= 0)
        Store(params_.spacing, value / unitFactor_);
    // Fractions are cut and negatives become 0: 3.9 gives 3 and -2 gives 0.
    if (read(rotations_, value))
        Store(params_.rotationCount, static_cast<std::int32_t>(std::max(0.0, std::trunc(value))));
    if (read(threshold_, value)) {
        // Held to 0 to 100, so 150 is stored as 100, and the same number goes into all three
        // engine fields.
        const auto threshold = static_cast<std::int32_t>(std::clamp(std::trunc(value), 0.0, 100.0));
        Store(params_.hullDetail, threshold);
        Store(params_.populationSize, threshold);
        Store(params_.mutationRate, threshold);
    }
    // Use holes and Use concave are not read here; those two fields change through their own
    // commands in OnCommand.
    Store(params_.ungroup, ungroup_.IsChecked());
    Store(params_.selectionOnly, selectionOnly_.IsChecked());
    Store(params_.newPage, newPage_.IsChecked());
    return true;
}

// Stores an edit at once and corrects a value that is out of range in the box itself. Nothing is
// nested from here: the new value waits for Update Preview or OK.
bool CQN_VeskFxDialog_Nest::OnControlNotify(int code, CQN_Control* sender)
{
    double value = 0;
    auto* box = dynamic_cast<CQN_ControlEditBox*>(sender);
    // Senders that are not edit boxes end here, as does a box that is empty or unreadable for the
    // moment, so the stored value survives while the user retypes it.
    if (box == nullptr || box->GetFullText().IsEmpty() || !box->TryGetDouble(value))
        return true;
    // A length shows again with its unit once the box is left, not while
    // the user types.
    const bool left = code == kNotifyFocusLost;
    if (sender == &width_ || sender == &height_) {
        // Zero or less is replaced by 0.1 in the box's own unit, then divided by unitFactor_ like
        // any typed length. A valid value is rewritten just when the box loses the focus.
        if (value <= 0 || left) {
            value = value <= 0 ? 0.1 : value;
            (void)box->SetDouble(value, 0, 3, true);
        }
        Store(sender == &width_ ? params_.binWidth : params_.binHeight, value / unitFactor_);
    } else if (sender == &spacing_) {
        // Here zero is allowed, so a typed -1 becomes 0 and not 0.1.
        if (value < 0 || left) {
            value = std::max(value, 0.0);
            (void)box->SetDouble(value, 0, 3, true);
        }
        Store(params_.spacing, value / unitFactor_);
    } else if (sender == &rotations_) {
        if (value < 0) {
            value = 0;
            (void)box->SetInt(0, true);
        }
        Store(params_.rotationCount, static_cast<std::int32_t>(value));
    } else if (sender == &threshold_) {
        // Typing 150 shows and stores 100, and typing -5 gives 0, the same limits as in
        // SaveControls.
        if (value < 0 || value > 100) {
            value = value < 0 ? 0 : 100;
            (void)box->SetInt(static_cast<int>(value), true);
        }
        const auto threshold = static_cast<std::int32_t>(value);
        Store(params_.hullDetail, threshold);
        Store(params_.populationSize, threshold);
        Store(params_.mutationRate, threshold);
    }
    return true;
}

bool CQN_VeskFxDialog_Nest::OnCommand(int id, const CQN_CommandInfo& info)
{
    const bool clicked = info.code == CommandCode::Clicked || info.code == CommandCode::Accelerator;
    switch (id) {
    case kIdOk:
        // OK does not end the dialog here. That happens in Commit, which for a fresh nest runs
        // after the job is done.
        if (clicked)
            (void)ApplyEffect();
        return clicked;
    case kIdCancel:
        // Cancel has no undo step to settle, since undo_ is not created before ApplyEffect.
        if (clicked && IsRunningModally() && !HasEnded())
            EndModal(kIdCancel);
        return clicked;
    case UpdatePreview:
        // The boxes are read first, so the preview uses what they show at this moment.
        if (SaveControls())
            ShowPreview();
        return true;
    case Ungroup: Store(params_.ungroup, ungroup_.IsChecked()); return true;
    case UseHoles: Store(params_.useHoles, useHoles_.IsChecked()); return true;
    case UseConcave: Store(params_.useConcave, useConcave_.IsChecked()); return true;
    case SelectionOnly: Store(params_.selectionOnly, selectionOnly_.IsChecked()); return true;
    case NewPage: Store(params_.newPage, newPage_.IsChecked()); return true;
    case ZoomInButton: preview_.Zoom(PreviewZoomMode::ZoomIn, 0.1); return true;
    case ZoomOutButton: preview_.Zoom(PreviewZoomMode::ZoomOut, 0.1); return true;
    case ZoomObjectsButton: preview_.Zoom(PreviewZoomMode::FitObjects, 0); return true;
    case ZoomAreaButton: preview_.Zoom(PreviewZoomMode::FitAll, 0); return true;
    default: return false;
    }
}

// Preparing is repeated when Ungroup, Selection Only or Fit Threshold differs from the last
// preparation. Changes to the area, spacing or rotations reuse the prepared parts and take effect
// in the next Run.
void CQN_VeskFxDialog_Nest::PrepareIfNeeded()
{
    // The outlines are built when preparing, so a new Fit Threshold needs a
    // new preparation as well.
    if (nest_.IsPrepared() && preparedUngroup_ == params_.ungroup &&
        preparedSelectionOnly_ == params_.selectionOnly && preparedHullDetail_ == params_.hullDetail)
        return;
    nest_.Prepare(params_);
    // Remembers what this preparation was made with. An option that affects Prepare has to be both
    // compared above and copied here, or a change to it would go unnoticed.
    preparedUngroup_ = params_.ungroup;
    preparedSelectionOnly_ = params_.selectionOnly;
    preparedHullDetail_ = params_.hullDetail;
}

void CQN_VeskFxDialog_Nest::ShowPreview()
{
    PrepareIfNeeded();
    RunNest(Mode::Preview);
}

// Fills the preview with plain pointers to the page's layers. The page keeps owning them, so the
// list is valid as long as those layers exist. Without a page the preview stays as it was.
void CQN_VeskFxDialog_Nest::ShowDesign(unsigned renderMode)
{
    CQN_VeskPage* page = host_.GetCurrentPage();
    if (page == nullptr)
        return;
    preview_.nestedObjects.clear();
    for (const auto& layer : page->root->Children())
        preview_.nestedObjects.push_back(layer.get());
    preview_.Render(renderMode);
}

// Starts the nesting job for either mode: DoWork runs the passes, and OnWorkDone then shows or
// commits the result.
void CQN_VeskFxDialog_Nest::RunNest(Mode mode)
{
    // The job frees the objects of the last result while the window may
    // still paint: the preview shows the design itself until a new result.
    ShowDesign(CQN_VeskControlFxNestPreview::kKeepZoom);
    worker_.dialog = this;
    // The mode travels with the job, and OnWorkDone reads it back to choose between showing and
    // committing.
    worker_.jobKind = static_cast<int>(mode);
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Please Wait...");
    // The engine reads its stop flag within a pass as well.
    hud.onCancelled = [this] { nest_.RequestStop(); };
    worker_.progress = std::make_unique<CQN_ProgressHUD>(hud);
    worker_.progress->EnableCancel(true);
    // Started last, because the job reads the progress object and the job kind set above.
    RunWorker(worker_);
}

// Repeats passes until no part is left over, the user cancels, or the pass or time limit is
// reached. It works on params_ and the engine and leaves the controls alone; the results are shown
// in OnWorkDone.
void CQN_VeskFxDialog_Nest::DoWork(CQN_DialogWorkerThreadParams& params)
{
    // A clock set on the dialog replaces the system clock, which puts the time limit under the
    // caller's control.
    CQN_Clock& time = clock != nullptr ? *clock : SystemClock();
    const auto start = time.Now();
    // The generator gets a new seed for each job and is shared by its passes, so two runs with the
    // same settings may place the parts differently.
    std::mt19937 random(std::random_device{}());
    passes_ = 0;
    do {
        // A cancel that arrives before a pass ends the job without starting that pass, even the
        // first one.
        if (params.progress != nullptr && params.progress->IsCancelled()) {
            nest_.RequestStop();
            break;
        }
        nest_.Run(params_, random);
        ++passes_;
        if (afterPass)
            afterPass();
        if (params.progress != nullptr && params.progress->IsCancelled()) {
            // A pass starts by clearing the flag: a cancel during its first
            // steps must still leave the run stopped.
            nest_.RequestStop();
            break;
        }
    } while (!nest_.unplaced.empty() && passes_ < kMaxPasses &&
             std::chrono::duration<double>(time.Now() - start).count() <= kMaxSeconds);
}

void CQN_VeskFxDialog_Nest::OnWorkDone(CQN_DialogWorkerThreadParams& params)
{
    // The message appears in both modes and doesn't end the handling: what follows still depends
    // on the job's mode.
    if (nest_.HasUnplacedParts())
        (void)ShowErrorBoxFormatted(this, CQN_WideString("Error"),
                                    CQN_WideString("Unable to fit all shapes within the boundaries"));
    if (params.jobKind == static_cast<int>(Mode::Preview)) {
        // A stopped preview shows nothing and leaves no result to commit:
        // OK then nests afresh.
        noResult_ = nest_.IsStopped();
        // With noResult_ false, a later OK commits the shown result directly and does not nest
        // again.
        if (!noResult_)
            ShowNestResult();
        return;
    }
    Commit();
}

void CQN_VeskFxDialog_Nest::ShowNestResult()
{
    // From here the preview points at objects of the engine's result and no longer at the page's
    // layers. RunNest switches it back before the next job replaces them. Keeping the zoom leaves
    // the user's view where it was.
    preview_.nestedObjects = nest_.PreviewObjects();
    preview_.Render(CQN_VeskControlFxNestPreview::kKeepZoom);
}

// OK takes one of two ways: with no finished preview it nests first and commits on completion;
// otherwise it commits the previewed result at once.
bool CQN_VeskFxDialog_Nest::ApplyEffect()
{
    (void)SaveControls();
    // The counter starts from zero so that Commit can tell whether applying the nest changed the
    // document.
    DocumentChangeCounter = 0;
    undo_ = host_.CreateUndoAction(CQN_WideString("Nest"));
    // The undo state has to be saved before the selection is cleared and the nest is applied, as
    // it is what an undo returns to.
    if (undo_ != nullptr)
        (void)undo_->SaveUndoState(1);
    if (noResult_) {
        // The engine chooses its sources from the selection before it goes.
        PrepareIfNeeded();
        if (selection_ != nullptr)
            selection_->Clear();
        RunNest(Mode::Apply); // the completion commits and ends the dialog
        return true;
    }
    if (selection_ != nullptr)
        selection_->Clear();
    Commit();
    return true;
}

// Both ways through OK end here. The result is put into the document first, because the change
// counter and the redo state below must reflect it.
void CQN_VeskFxDialog_Nest::Commit()
{
    (void)nest_.Apply(host_.GetCurrentDocument(), nullptr);
    if (undo_ != nullptr) {
        // A nest that changed nothing leaves no step behind: the action is not committed, and the
        // reset below discards it.
        if (DocumentChangeCounter != 0) {
            (void)undo_->SaveRedoState(1);
            host_.CommitUndoAction(std::move(undo_));
        }
        undo_.reset();
    }
    // The canvas, layer list and page bar are brought up to date before the dialog closes, whether
    // or not a step was recorded.
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    host_.RepaintPageBar();
    // A dialog that is not modal, or has already ended, still gets its result applied but is not
    // ended again.
    if (IsRunningModally() && !HasEnded())
        EndModal(kIdOk);
}
