/*
 * Shows one job of the cut before it is cut, with its preview, colors and values, and returns
 * whether to cut it, skip it or stop. The values are edited in private copies of the job's tool
 * data; Cut hands them to the job, while Skip and Stop end without doing so. For some jobs the
 * model's settings are put back from a snapshot as the dialog ends. The cut flow enters through
 * the hook at the end, which picks one of two templates, and both must have been registered under
 * their numbers. The swatch control for the colors is painted here as well.
 */
#include "cutui/panes/JobDialog.h"

#include "cutjobs/jobs/CutJob.h"
#include "cutjobs/jobs/CutJobList.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/ModelSnapshot.h"
#include "cutui/CutHost.h"
#include "cutui/flow/CutUI.h"
#include "document/Document.h"
#include "drivers/Device.h"
#include "imaging/CairoImage.h"
#include "imaging/Image.h"
#include "model/object/Object.h"
#include "model/pen/Pen.h"
#include "ui/core/DialogTemplates.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using D = CQN_VeskCutColorJobDialog4;
// Brand id for which the hook takes the z-axis template.
constexpr std::uint32_t kKnkForceBrand = 61;
/// Jobs whose values come from their presets or chain: their settings stay.
constexpr std::int32_t kFixedValues = CutJobMaterial | 0x4 | CutJobChained;

int Id(MaterialItem item)
{
    return static_cast<int>(item);
}

Layout SliderRow(MaterialItem label, const char* text, MaterialItem slider, MaterialItem stepper, MaterialItem value,
                 const char* name)
{
    return Row({Label(Id(label), text), Slider(Id(slider)).Grow(1).Name(name),
                Stepper(Id(stepper)).Name(std::string(name) + " steps"), Label(Id(value), "00000").Chars(6)});
}

// The two templates differ in the block of values alone: depth and speed lists with zAxis,
// otherwise offsets, quality and sliders. Everything around that block is shared, so a change
// there reaches both.
Layout Body(bool zAxis)
{
    Layout values =
        zAxis ? Form({{"Start Depth:", DropDown(Id(MaterialItem::StartDepthList)).Chars(10)},
                      {"End Depth:", DropDown(Id(MaterialItem::EndDepthList)).Chars(10)},
                      {"Cut Speed:", DropDown(Id(MaterialItem::CutSpeedList)).Chars(10)},
                      {"Up Speed:", DropDown(Id(MaterialItem::ZUpSpeedList)).Chars(10)},
                      {"Lift Speed:", DropDown(Id(MaterialItem::LiftSpeedList)).Chars(10)},
                      {"Plunge Speed:", DropDown(Id(MaterialItem::PlungeSpeedList)).Chars(10)}})
              : Column({
                    // A model gives each value as a measure or as a list of
                    // its codes; what it has shows when it is attached.
                    Row({Label(Id(MaterialItem::BladeOffsetLabel), "Blade Offset:").Hidden(), Stretch(),
                         Measure(Id(MaterialItem::BladeOffsetEdit)).Chars(8).Name("Blade offset").Hidden(),
                         DropDown(Id(MaterialItem::BladeOffsetList))
                             .Chars(8)
                             .Name("Blade offset code")
                             .Hidden()}),
                    Row({Label(Id(MaterialItem::OvercutLabel), "Overcut:").Hidden(), Stretch(),
                         Measure(Id(MaterialItem::OvercutEdit)).Chars(8).Name("Overcut").Hidden(),
                         DropDown(Id(MaterialItem::OvercutList)).Chars(8).Name("Overcut code").Hidden()}),
                    Row({Label(Id(MaterialItem::QualityLabel), "Quality:").Hidden(), Stretch(),
                         DropDown(Id(MaterialItem::QualityList)).Chars(10).Name("Quality").Hidden()}),
                    SliderRow(MaterialItem::ForceLabel, "Force:", MaterialItem::ForceSlider,
                              MaterialItem::ForceStepper, MaterialItem::ForceText, "Force"),
                    SliderRow(MaterialItem::SpeedLabel, "Speed:", MaterialItem::SpeedSlider,
                              MaterialItem::SpeedStepper, MaterialItem::SpeedText, "Speed"),
                    SliderRow(MaterialItem::ScoreLabel, "Score Force:", MaterialItem::ScoreSlider,
                              MaterialItem::ScoreStepper, MaterialItem::ScoreText, "Score force"),
                });
    // The texts for the counter, the job name and the pen are samples. UpdateControls writes the
    // real ones, and without a pen it hides the pen's text.
    return Window(
        "Job",
        Column({
            Row({Label(D::Counter, "Job (000 of 000):"), Label(D::JobName, "<Default> preset name").Grow(1)}),
            Row({Label(D::CutColorLabel, "Cut color:"),
                 Canvas(D::Swatch, "swatch").MinSize(20, 16).Fixed().Name("Cut color"),
                 Label(D::PenLabel, "Pen color:"),
                 Canvas(D::PenSwatch, "swatch").MinSize(20, 16).Fixed().Name("Pen color"),
                 // The stretch keeps the colour beside its label when the pen's controls are hidden.
                 Label(D::PenText, "Pen name / second name").Grow(1), Stretch()}),
            Row({
                    Column({Row({Canvas(D::Preview, "cutpreview")
                                     .MinSize(360, 260)
                                     .Name("Job on the mat")
                                     .Grow(1),
                                 ::ScrollBar(D::VerticalBar).Vertical().Name("Scroll the job up and down")})
                                .Grow(1),
                            ::ScrollBar(D::HorizontalBar).Name("Scroll the job across"),
                            Row({Stretch(), Button(D::ZoomIn, "").Tip("Zoom in").Name("Zoom in"),
                                 Button(D::ZoomOut, "").Tip("Zoom out").Name("Zoom out"),
                                 Button(D::ZoomMachine, "")
                                     .Tip("Show the whole machine")
                                     .Name("Show the whole machine"),
                                 Button(D::ZoomFit, "").Tip("Fit the mat").Name("Fit the mat")})})
                        .Grow(1),
                    Column({
                        Row({Label("Material:"),
                             DropDown(Id(MaterialItem::PresetList)).Chars(18).Name("Material preset")}),
                        // Like the values, the blade and pass rows show only for a model that has them.
                        Row({Label(Id(MaterialItem::HolderLabel), "Blade:").Hidden(),
                             DropDown(Id(MaterialItem::HolderList)).Chars(18).Name("Blade preset").Hidden()}),
                        Row({Label(Id(MaterialItem::ToolLabel), "Tool:"),
                             DropDown(Id(MaterialItem::ToolList)).Chars(10).Name("Tool")}),
                        Row({Label(Id(MaterialItem::MultiCutLabel), "Multi-Cut:").Hidden(),
                             DropDown(Id(MaterialItem::MultiCutList)).Chars(10).Name("Multi-Cut").Hidden()}),
                        values,
                        Stretch(),
                    }),
                })
                .Grow(1),
            Buttons({Button(D::CutButton, "Cut").Default(), Button(D::SkipButton, "Skip Job"),
                     Button(D::StopButton, "Stop")}),
        }));
}

} // namespace

CQN_VeskColorSwatchControl::CQN_VeskColorSwatchControl() = default;
CQN_VeskColorSwatchControl::~CQN_VeskColorSwatchControl() = default;

void CQN_VeskColorSwatchControl::SetColor(const CQN_Color& color)
{
    color_ = color;
    // The last job picture may stay in memory, but it is no longer drawn once this is false.
    showsJob_ = false;
    Invalidate();
}

// The job is borrowed and must live as long as the swatch may paint it. Null is allowed and gives
// a black swatch.
void CQN_VeskColorSwatchControl::SetJob(const CQN_VeskCutJob* job)
{
    job_ = job;
    showsJob_ = true;
    // The cached picture is checked against its size alone. Without this reset, a new job in a
    // swatch of the same size would show the colors of the old one.
    picture_.reset();
    Invalidate();
}

// Paints either a plain color or the job's own picture, and in both cases a black border on top.
void CQN_VeskColorSwatchControl::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    cairo_t* cr = context.GetCairo();
    if (!showsJob_) {
        context.SetSourceColor(color_);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
    } else if (width > 0 && height > 0) {
        // The job paints its swatch pixel for pixel at the display's density.
        double dw = width, dh = height;
        // Turns the size into device pixels: at a scale of 2, a swatch of 20 by 16 becomes 40 by
        // 32. The distance can come out negative under a mirrored transform, hence the absolute
        // values below, and a tiny swatch still gets one pixel.
        cairo_user_to_device_distance(cr, &dw, &dh);
        const int pw = std::max(1, static_cast<int>(std::lround(std::abs(dw))));
        const int ph = std::max(1, static_cast<int>(std::lround(std::abs(dh))));
        // The picture is made anew when the size in pixels changes, for instance after a move to a
        // display of another density; otherwise the cached one is used again.
        if (!picture_ || picture_->Width() != pw || picture_->Height() != ph) {
            picture_ = std::make_unique<CQN_Image>();
            // Black until the job paints: what a job without a solid colour keeps.
            if (picture_->Create(pw, ph, 24) && job_ != nullptr)
                job_->DrawSwatch(*picture_);
        }
        // Without a surface the picture is left out and just the border is drawn.
        if (cairo_surface_t* surface = CreateCairoSurface(*picture_)) {
            cairo_save(cr);
            // Maps the picture's pixels back to the swatch's units. For 20 units and 40 pixels the
            // factor is 0.5, so each picture pixel lands on one device pixel.
            cairo_scale(cr, static_cast<double>(width) / picture_->Width(),
                        static_cast<double>(height) / picture_->Height());
            cairo_set_source_surface(cr, surface, 0, 0);
            // The filter belongs to the current source, so it has to be set after the surface is.
            // Nearest keeps the pixels sharp instead of blending neighbours.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            // Undoes the scaling, so that the border below is one unit wide, and drops the
            // context's hold on the surface before it is destroyed.
            cairo_restore(cr);
            cairo_surface_destroy(surface);
        }
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // A line of width 1 is centred on its path, so the half unit makes it fill whole units. At a
    // width of 20 the path runs from 0.5 to 19.5 and the line stays inside the swatch.
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
}

namespace {

// Gives the preview a document even when there is none. A new blank one is owned by the second
// argument, so the returned reference is good as long as that pointer keeps it.
CQN_VeskDocument& DocumentOr(CQN_VeskDocument* document, std::unique_ptr<CQN_VeskDocument>& blank)
{
    if (document != nullptr)
        return *document;
    blank = std::make_unique<CQN_VeskDocument>();
    return *blank;
}

} // namespace

// The driver must have a cutter, as it is dereferenced here; the hook checks this beforehand.
// Driver and job list are borrowed and must outlive the dialog. The member blank_ has to be
// initialised before preview_, because DocumentOr fills it while preview_ is being constructed.
CQN_VeskCutColorJobDialog4::CQN_VeskCutColorJobDialog4(CQN_VeskDocument* document, CQN_VeskDevice& driver,
                                                       CQN_VeskCutJobList& jobs, int jobIndex)
    : CQN_VeskCutSettingsMaterialControls4(*this, document, *driver.cutter), driver_(driver), jobs_(jobs),
      jobIndex_(jobIndex), preview_(DocumentOr(document, blank_), driver.cutter)
{
    SetSpeedRange(driver.cutter->GetSpeedRange());
    SetForceRange(driver.cutter->GetForceRange());
    // The preview data learns the job list and the device once here; the shapes are added on each
    // update.
    data_.SetJobList(&jobs);
    data_.SetDevice(&driver);
}

CQN_VeskCutColorJobDialog4::~CQN_VeskCutColorJobDialog4() = default;

Layout CQN_VeskCutColorJobDialog4::Template()
{
    return Body(false);
}

// A separate function without arguments, so that each template can be registered under its own
// number.
Layout CQN_VeskCutColorJobDialog4::ZAxisTemplate()
{
    return Body(true);
}

// Finds the job, sets what the shared controls may do, attaches the controls the model has and
// ends with the first update.
bool CQN_VeskCutColorJobDialog4::OnInitDialog()
{
    // An index outside the list finds no job. The dialog then opens read-only and without colors,
    // instead of reading past the end.
    if (jobIndex_ >= 0 && jobIndex_ < static_cast<int>(jobs_.jobs.size()))
        job_ = jobs_.jobs[static_cast<std::size_t>(jobIndex_)].get();
    // These three calls come before AttachControls, so that the tool list, the read-only state and
    // the job are already settled when the controls are attached.
    SetToolListAllowed(job_ != nullptr && job_->Has(CutJobTwoHolder));
    // The same mask is tested in SaveControls, so values that cannot be edited here are not
    // written back either.
    SetReadOnly(job_ == nullptr || (job_->flags & kFixedValues) != 0);
    SetAttachedJob(job_);
    CQN_VeskCutSettingsMaterialControls4::AttachControls();
    UpdateControlStates();
    const FeaturesA a = GetFeaturesA();
    // The template hides this row, so the label and the list are both shown by hand once the model
    // is known to have blade presets.
    if (a.Has(FeatureA::BladePresetChooser)) {
        AttachHolderControls();
        Bind(holderLabel_, Id(MaterialItem::HolderLabel));
        holderLabel_.Show(true);
        holderList_.Show(true);
    }
    if (a.Has(FeatureA::Group22))
        AttachQualityList();
    if (a.Has(FeatureA::PassCount))
        AttachMultiCutList();
    // The measure box and the code list for the blade offset hang on separate features, as do
    // those for the overcut below, so each is attached on its own.
    if (a.Has(FeatureA::Group10))
        AttachBladeOffsetEdit();
    if (a.Has(FeatureA::Group23))
        AttachBladeOffsetList();
    if (a.Has(FeatureA::Group11))
        AttachOvercutEdit();
    if (a.Has(FeatureA::Group24))
        AttachOvercutList();
    Bind(swatch_, Swatch);
    Bind(penSwatch_, PenSwatch);
    Bind(jobName_, JobName);
    Bind(counter_, Counter);
    Bind(cutColorLabel_, CutColorLabel);
    Bind(penLabel_, PenLabel);
    Bind(penText_, PenText);
    Bind(cut_, CutButton);
    Bind(stop_, StopButton);
    Bind(skip_, SkipButton);
    Bind(zoomIn_, ZoomIn);
    Bind(zoomOut_, ZoomOut);
    Bind(zoomMachine_, ZoomMachine);
    Bind(zoomFit_, ZoomFit);
    // Words stand in where the pictures are missing.
    const auto icon = [](CQN_ControlButton& button, int id, const char* text) {
        if (!button.SetIconById(id))
            button.SetWindowText(CQN_WideString(text));
    };
    icon(zoomIn_, kIconZoomIn, "+");
    icon(zoomOut_, kIconZoomOut, "-");
    icon(zoomMachine_, kIconZoomMachine, "Machine");
    icon(zoomFit_, kIconZoomFit, "Fit");
    vertical_.AttachToDialogItem(VerticalBar, *this);
    horizontal_.AttachToDialogItem(HorizontalBar, *this);
    preview_.SetHost(&view_);
    // The scroll view gets null for a bar that could not be attached, rather than a control
    // without a window item behind it.
    view_.SetBars(horizontal_.IsBound() ? &horizontal_ : nullptr, vertical_.IsBound() ? &vertical_ : nullptr);
    Bind(preview_, Preview);
    // Has to be last, since it writes to the controls bound above and refreshes the preview.
    UpdateControls();
    return true;
}

void CQN_VeskCutColorJobDialog4::UpdateControls()
{
    // The index counts from 0 and the text from 1: index 0 in a list of three reads "Job (1 of
    // 3):".
    counter_.SetTextFormat(false, "Job (%d of %d):", jobIndex_ + 1, static_cast<int>(jobs_.jobs.size()));
    CQN_VeskCutterSettings* model = GetMaterialModel();
    // Taken before the job's preset is made current further down, so that EndWithResult can bring
    // back the settings from before that change.
    if (model != nullptr)
        snapshot_ = std::make_unique<CQN_VeskModelSnapshot>(*model);
    // Emptied first, so that a repeated update does not add the same shapes twice.
    data_.Clear();
    if (job_ != nullptr) {
        std::vector<CQN_VeskObject*> shapes;
        job_->CollectCutShapes(shapes, 0);
        data_.AddObjects(shapes);
        // The job's values in private copies that Cut gives back to the job.
        const CQN_VeskCutterSettingsToolData* own =
            job_->kind == CutJobKind::Draw ? job_->drawToolData.get() : job_->cutToolData.get();
        // The job's own values win. A job without any starts from those the model holds for its
        // holder and kind.
        if (own == nullptr && model != nullptr)
            own = job_->kind == CutJobKind::Draw ? model->GetDrawToolData(job_->holder) : model->GetCutToolData(job_->holder);
        SetHolderIndex(job_->holder);
        if (own != nullptr) {
            auto copy = CQN_VeskCutterSettingsToolData::Clone(*own);
            // The first holder has a slot of its own and all others share the second; the slot not
            // in use is given null. Working on a clone keeps edits away from both the job and the
            // model until Cut.
            if (job_->holder == 0)
                SetPrivateToolData(std::move(copy), nullptr);
            else
                SetPrivateToolData(nullptr, std::move(copy));
        }
        // Anything but 0 tells EndWithResult to leave the model's settings alone. That is the
        // starting point for a job not made by material.
        withoutPreset_ = 1;
        if (job_->Has(CutJobMaterial) && model != nullptr) {
            std::map<CQN_VeskCutMaterialPreset*, int> counts;
            job_->CountObjectsByMaterialPreset(counts, *driver_.cutter);
            // Objects without a preset are counted under the null key. Counts of 3 for a preset
            // and 2 under null give 2, so no preset is chosen and nothing is restored; without the
            // null entry the result is 0.
            const auto none = counts.find(nullptr);
            withoutPreset_ = none != counts.end() ? none->second : 0;
            CQN_VeskCutMaterialPreset* first = FirstListedMaterialPreset(*job_, *driver_.cutter);
            // The preset is made current when every counted object has one and the cutter lists at
            // least one of them.
            if (withoutPreset_ == 0 && first != nullptr)
                if (CQN_VeskCutMaterialPresetManager* manager = model->GetMaterialPresetManager())
                    manager->SetCurrentPreset(first);
        }
        jobName_.SetText(job_->name.IsEmpty() ? CQN_WideString("<Default>") : job_->name);
        // Setting the job again also discards the cached picture, so the swatch is painted afresh
        // on each update.
        swatch_.SetJob(job_);
        const bool pen = job_->pen != nullptr;
        if (pen) {
            penSwatch_.SetColor(job_->pen->color);
            CQN_WideString text = job_->pen->name;
            if (!job_->pen->setName.IsEmpty())
                text = CQN_WideString::Formatted("%s / %s", job_->pen->name, job_->pen->setName);
            penText_.SetText(text);
        }
        cut_.SetWindowText(pen ? "Draw" : "Cut");
        cutColorLabel_.Show(job_->Has(CutJobColor));
        swatch_.Show(job_->Has(CutJobColor));
        penLabel_.Show(pen);
        penSwatch_.Show(pen);
        penText_.Show(pen);
    } else {
        withoutPreset_ = 0; // without a job the model's settings are put back when the dialog ends
        for (CQN_Control* control : std::initializer_list<CQN_Control*>{&cutColorLabel_, &swatch_, &penLabel_,
                                                                         &penSwatch_, &penText_})
            control->Show(false);
    }
    // Runs after the private copies are in place, so that the controls show those and not the
    // values of an earlier state.
    SelectToolData();
    // The data is handed over when it is complete, and the refresh then lays the preview out anew.
    preview_.SetData(&data_, false);
    preview_.Refresh(kPreviewRelayout);
}

CQN_VeskCutMaterialPreset* FirstListedMaterialPreset(const CQN_VeskCutJob& job, CQN_VeskCutter& cutter)
{
    // The job's objects in their order, not the count's keys, which are
    // ordered by where the presets happen to lie in memory.
    for (const CQN_VeskObject* object : job.objects) {
        const CQN_VeskCutMaterialPreset* own = object != nullptr ? object->GetMaterialPreset() : nullptr;
        if (own == nullptr)
            continue;
        // An object may carry a preset that this cutter does not list. The index is then negative
        // and the next object is tried; null comes back when no object has a listed one.
        const int index = cutter.FindMaterialPresetIndex(own);
        if (CQN_VeskCutMaterialPreset* preset = index >= 0 ? cutter.GetMaterialPresetAt(index) : nullptr)
            return preset;
    }
    return nullptr;
}

// Called for Cut alone. No job, or one with fixed values, leaves nothing to write and counts as
// success.
bool CQN_VeskCutColorJobDialog4::SaveControls()
{
    if (job_ == nullptr || (job_->flags & kFixedValues) != 0)
        return true;
    (void)StoreToolData();
    if (const CQN_VeskCutterSettingsToolData* edited = GetCurrentToolData()) {
        // The same question about the kind is asked in UpdateControls when the values are read, so
        // they return to where they came from.
        if (job_->kind == CutJobKind::Draw)
            job_->SetDrawToolData(edited);
        else
            job_->SetCutToolData(edited);
        // Marks the job as having values chosen for it, which happens just when there were values
        // to hand over.
        job_->toolDataChosen = true;
    }
    return true;
}

// Every way out in OnCommand passes through here, so the settings are put back whichever button
// was used. This applies when all counted objects had presets or when there was no job; without a
// model there is no snapshot to restore.
void CQN_VeskCutColorJobDialog4::EndWithResult(int result)
{
    if (withoutPreset_ == 0 && snapshot_ != nullptr)
        snapshot_->Restore();
    EndModal(result);
}

// The shared controls get each command first, and what they do not take is matched against the
// dialog's own buttons.
bool CQN_VeskCutColorJobDialog4::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (OnControlCommand(id, info.code))
        return true;
    switch (id) {
    case CutButton:
        (void)SaveControls();
        // Comes after the save, because ending may restore the model's settings and the edited
        // values must have reached the job by then.
        EndWithResult(CutButton);
        return true;
    case StopButton:
    case SkipButton:
        EndWithResult(id);
        return true;
    case kIdCancel: // Escape or the close box skips this job alone
        EndWithResult(SkipButton);
        return true;
    case ZoomIn:
    case ZoomOut:
        // Zoom moves in steps of 0.1 and stops at 0.1 going out: from 0.15 the step would give
        // 0.05, which is raised to 0.1. No upper limit is set here.
        preview_.SetZoom(id == ZoomIn ? preview_.GetZoom() + 0.1 : std::max(0.1, preview_.GetZoom() - 0.1));
        preview_.Refresh(0);
        return true;
    case ZoomMachine:
        preview_.SetZoom(preview_.MachineFitZoom());
        // Scrolls back to the origin after the zoom has changed, so that the view of the machine
        // starts at its corner.
        preview_.ScrollTo(0, 0);
        return true;
    case ZoomFit:
        preview_.ZoomToFit();
        return true;
    default:
        return false;
    }
}

bool CQN_VeskCutColorJobDialog4::OnControlNotify(int, CQN_Control* sender)
{
    return OnEditValueChanged(sender);
}

bool CQN_VeskCutColorJobDialog4::OnHScroll(int itemId, int)
{
    return OnSliderScroll(itemId);
}

bool CQN_VeskCutColorJobDialog4::OnStepper(int itemId, int direction)
{
    return OnStepperStep(itemId, direction);
}

bool CQN_VeskCutColorJobDialog4::OnSize(int, int)
{
    // A resize keeps the zoom the user has chosen. False is returned so that the size change is
    // not reported as handled.
    preview_.Refresh(kPreviewKeepZoom);
    return false;
}

// Returns the function that the cut flow calls with the index of a job. The dialog lives inside
// one call, so nothing is carried over from one job to the next.
std::function<int(CQN_VeskCutUI&, int)> CutColorJobDialogHook()
{
    return [](CQN_VeskCutUI& flow, int jobIndex) {
        CQN_VeskDevice* driver = flow.GetDriver();
        // Without a driver or cutter there is nothing to build the dialog from, so the answer is
        // to cut the job without asking.
        if (driver == nullptr || driver->cutter == nullptr)
            return CutCommand::JobCut;
        CQN_VeskCutColorJobDialog4 dialog(flow.GetDocument(), *driver, flow.GetJobList(), jobIndex);
        const int number = driver->cutter->GetBrandId() == kKnkForceBrand ? D::kZAxisTemplate : D::kTemplate;
        // A runner supplied by the flow takes the place of the modal call and receives the same
        // dialog and number.
        const int result = flow.runDialog ? flow.runDialog(dialog, number, number)
                                          : dialog.DoModal(number, flow.GetHost().GetCutOwnerWindow(), number);
        // Cut and Stop are asked for; whatever else ends the dialog skips the job.
        return result == D::CutButton || result == D::StopButton ? result : CutCommand::JobSkip;
    };
}

// Has to run before the hook opens a dialog, since the hook passes on a number and the layout is
// registered under it here.
void RegisterCutColorJobDialog()
{
    GetDialogTemplates().Register(D::kTemplate, &D::Template);
    GetDialogTemplates().Register(D::kZAxisTemplate, &D::ZAxisTemplate);
}
