// The Trace Image dialog: its controls, the settings they edit, its states
// and its command flow. The working half (preparing the picture, tracing
// and assembling the result) is in TracePreparation.cpp.
#include "fxdialogs/trace/AutotraceDialog.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "imaging/import/MediaImporter.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"
#include "ui/files/FileFilters.h"

#include <algorithm>
#include <cmath>

using Item = CQN_VeskAutotrace4Dialog::Item;

namespace {

// These percentages are read by list index when a Resample choice is made; an index outside the
// table counts as 100.
constexpr int kResamplePercents[] = {100, 150, 200, 300, 400, 500};
constexpr const char* kResampleNames[] = {"x 1.0 (None)", "x 2.0", "x 3.0", "x 4.0"};

int Id(Item item) { return static_cast<int>(item); }

/// The threshold box shows `black_level` as 0..255.
int ThresholdOf(double blackLevel) { return std::clamp(static_cast<int>(blackLevel * 255 + 0.5), 0, 255); }
/// Smooth shows `corner_threshold` as 0..100.
int SmoothOf(double cornerThreshold) { return std::min(100, static_cast<int>(cornerThreshold / 1.333 * 100 + 0.5)); }

// The message goes in as the argument of a "%s" format, so a percent sign in it is shown as it
// stands instead of being read as a directive.
void Error(CQN_Dialog* owner, const char* caption, const char* text)
{
    (void)ShowErrorBoxFormatted(owner, CQN_WideString(caption), CQN_WideString("%s"), CQN_WideString(text));
}

/// Runs a file dialog of the request; the chosen path, or empty when cancelled.
CQN_FilePath ChooseFile(CQN_FileDialog& chooser, std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner)
{
    // The handler below captures this local by reference, so it has to run before the function
    // returns. It stays empty when there is no result or the result is not ok, and callers test
    // that emptiness to detect a cancel.
    CQN_FilePath chosen;
    (void)chooser.Run(std::move(request), owner, [&chosen](CQN_FileDialog* dialog) {
        if (dialog->GetResult() != nullptr && dialog->GetResult()->ok)
            chosen = dialog->GetResult()->path;
    });
    chooser.Finish();
    return chosen;
}

// The label keeps an id of its own so that it can be shown and hidden with its field, as the miter
// label is. A plain Form row offers no such handle here.
Layout Labelled(Item label, const char* text, Layout field)
{
    return Row({Label(label, text), std::move(field).Grow(1)});
}

} // namespace

// Turns the offset part of the trace settings into offset settings. The kind follows the Offset
// list: 1 keeps mitered corners, 2 rounds them, and everything else gives bevels. That includes 0,
// the list's "None", so a caller that wants no shadow has to test for 0 itself.
OffsetSettings TraceShadowOffsetSettings(const TRACE_PARAMS& settings)
{
    OffsetSettings offset;
    switch (settings.offset_kind) {
    case 1: offset.join = OffsetCorner::Regular; break; // miter
    case 2: offset.join = OffsetCorner::Rounded; break;
    default: offset.join = OffsetCorner::Bevel; break;  // square
    }
    // The size is kept in inches and the distance comes out at 96 units to the inch, negative for
    // an inset. A size of 0.25 gives 24, or -24 with Inset set.
    offset.distance = 96.0 * settings.offset_size * (settings.offset_inset != 0 ? -1 : 1);
    // A negative miter from the settings is held at 0.
    offset.miterLimit = std::max(0.0, settings.offset_miter);
    offset.tolerance = 0.1;
    offset.smooth = true;
    offset.traceThreshold = 128;
    offset.traceSmooth = 75;
    offset.traceDetail = 2;
    return offset;
}

// Builds the window from four blocks: the source picture, the settings that steer the reading of
// it, the output options and the preview. The blocks know their controls by Item id, and
// AttachControls binds the members through the same ids, so the two lists have to change together.
Layout CQN_VeskAutotrace4Dialog::Template()
{
    Layout source = Column({
        Row({Button(Item::ChooseImage, "Choose an image...").Tip("Click to choose an image you would like to trace"),
             Button(Item::TraceBackground, "Trace Background").Hidden(), Stretch()}),
        Row({Image(Item::Thumbnail).MinSize(96, 72).Fixed().Name("The picture to trace"),
             Column({Label(Item::SourceName, "Choose an image"), Label(Item::SourceSize, "(0000 x 0000)"), Stretch()})}),
    });
    // One label and one box serve all three modes. The label text here is a starting text that
    // ShowThreshold replaces with the caption and limits of the current mode. The dropper hint,
    // sample and text start hidden and appear while a colour is being picked.
    Layout reading = Column({
        Form({{"Mode:", DropDown(Item::Mode).Tip("Choose the conversion mode between Monochrome and Color.")}}),
        Row({Label(Item::ThresholdLabel, "Max Colors (2-256):"),
             Edit(Item::Threshold).Chars(4).Tip("For Monochrome, controls how much bias the tracer will see. For "
                                                "Color, maximum colors (layers) that wil be generated."),
             ColorButton(Item::Color).Name("The colour to trace")}),
        Slider(Item::ThresholdSlider).Name("Contrast"),
        Label(Item::DropperHint, "Choose a color in the image ---->").Hidden(),
        Row({Image(Item::DropperSample).MinSize(24, 24).Fixed().Name("The colour under the pointer").Hidden(),
             Label(Item::DropperText, "R: 255; G: 255; B: 255").Hidden()}),
        CheckBox(Item::UseAlpha, "Use Alpha Channel (when available)"),
        Form({{"Resample:", DropDown(Item::Resample)}}),
        Row({CheckBox(Item::Despeckle, "Despeckle"), Stretch()}),
        Row({CheckBox(Item::HighPass, "High Pass Filter"), Edit(Item::HighPassRadius).Chars(3).Name("High pass radius")}),
        Row({CheckBox(Item::LowPass, "Low Pass Filter").Hidden(), Edit(Item::LowPassValue).Chars(3).Name("Low pass value").Hidden()}),
        Row({Canvas(Item::Palette, "tracepalette").MinSize(160, 64).Grow(1).Name("Colour layers"),
             ScrollBar(Item::PaletteBar).Vertical().Name("Scroll the colour layers")}),
        Form({{"Smooth (0-100):", Edit(Item::Smooth).Chars(4).Tip("Controls how many curves the tracer will allow")},
              {"Detail (0-100):", Edit(Item::Detail).Chars(4).Tip("Controls how many shapes are made for small details (0 = fewest).")},
              {"Single Line Threshold:", Edit(Item::SingleLine).Chars(4).Tip("Threshold to remove double lines which may result from tracing a single pen line")}}),
    });
    Layout output = Row({
        Column({CheckBox(Item::BreakApart, "Break Apart Outlines").Tip("Creates separate shapes when finished"),
                CheckBox(Item::Blackout, "Blackout"),
                CheckBox(Item::ImageLayer, "Add Image Layer (Print+Cut)")
                    .Tip("Add the source image as a bottom layer for Print+Cut. Traced outlines will have no fill "
                         "and stroke")}),
        Spacing(16),
        Column({Form({{"Offset:", DropDown(Item::Offset)}}), CheckBox(Item::Inset, "Inset")}),
        Spacing(16),
        Column({Form({{"Size:", Measure(Item::OffsetSize).Chars(8)}}),
                Labelled(Item::MiterLabel, "Miter:", Edit(Item::Miter).Chars(5))}),
        Stretch(),
    });
    // The hint at the bottom of this block is shown while the preview has no trace and hidden when
    // a preview trace arrives, so its room has to stay reserved in the layout.
    Layout view = Column({
        Row({Button(Item::ZoomIn, {}).Name("Zoom in").Tip("Zoom in"), Button(Item::ZoomOut, {}).Name("Zoom out").Tip("Zoom out"),
             Button(Item::ZoomFit, {}).Name("Zoom to fit").Tip("Zoom to fit"), Form({{"Edit:", DropDown(Item::EditMode)}}),
             Label(Item::BrushLabel, "Size:"), Edit(Item::BrushSize).Chars(4).Name("Brush size"),
             DropDown(Item::BrushKind).Name("Brush kind"), Button(Item::UpdateMask, "Update Mask"), Stretch()}),
        Row({Canvas(Item::Preview, "tracepreview").MinSize(420, 340).Grow(1).Name("Trace preview"),
             ScrollBar(Item::PreviewDown).Vertical().Name("Scroll the preview up and down")})
            .Grow(1),
        ScrollBar(Item::PreviewAcross).Name("Scroll the preview sideways"),
        Row({CheckBox(Item::ShowNodes, "Show Nodes").Tip("Show the location of nodes used for editing"),
             Label(Item::NodeCount, "000000"), Stretch(),
             Form({{"Show Source Image:", Slider(Item::SourceOpacity).Tip("Display the source image in the preview")}})}),
        Label(Item::PreviewHint, "The preview is currently showing what will be traced. Click the Update Preview "
                                 "button to see trace result.")
            .Wrap()
            .Lines(2), // a dialog at its smallest keeps room for both lines
    });
    // On a narrow screen the preview goes below the settings.
    return Window("Trace Image", Column({
        Row({Column({Group("Output Settings", Column({std::move(source), std::move(reading)})), Stretch()}),
             Column({std::move(view).Grow(1), Group("Output", std::move(output))}).Grow(1)})
            .Grow(1)
            .Wrap(),
        Row({Button(Item::UpdatePreview, "Update Preview").Tip("Update the trace preview results"),
             Button(Item::SaveSvg, "Save as SVG..."), Button(Item::RestoreSettings, "Restore Settings"),
             CheckBox(Item::PromptContinue, "Prompt to continue tracing"), Stretch()}),
        OkCancel(),
    }));
}

// Wires the view state that the palette and the preview share. It holds the addresses of the
// colour switches in settings_ and of preparedImage_, and callbacks that capture this, so the
// dialog must stay at one address for as long as the canvases use the state.
CQN_VeskAutotrace4Dialog::CQN_VeskAutotrace4Dialog(CQN_VeskPanelHost& host, TRACE_PARAMS& settings, TRACE_PARAMS& opening)
    : host_(host), settings_(settings), opening_(opening)
{
    view_.brushSize = GetAppOptions().trace_mps;
    view_.colorEnabled = &settings_.color_enabled;
    view_.maskTarget = &preparedImage_;
    view_.colorPicked = [this](std::uint32_t colour, bool final) { OnColorPicked(colour, final); };
    // The end of a typing pause. The timer is stopped first so that one pause leads to one
    // preparation. The waiting flag is tested as well, because a job started in the meantime may
    // already have cancelled the wait.
    view_.timerRan = [this](int timerId) {
        if (timerId != kTypingPauseTimer)
            return;
        preview_.StopTimer(kTypingPauseTimer);
        if (preparationWaiting_ && !HasEnded())
            RefreshPreparedImage();
    };
    // Both canvases get the same view_, so the colour switches, the crop and the mask are held
    // once and read by both.
    palette_.SetState(&view_);
    preview_.SetState(&view_);
}

CQN_VeskAutotrace4Dialog::~CQN_VeskAutotrace4Dialog() = default;

bool CQN_VeskAutotrace4Dialog::OnInitDialog()
{
    (void)InitControls();
    // autoPreview_ is set when a picture is loaded in a mode other than colour layers. The trace
    // is posted instead of run here, since it needs the dialog on screen as the owner of its
    // progress display.
    if (autoPreview_) {
        // A picture taken from the selection previews once the dialog runs.
        PostToInterfaceThread([this, alive = std::weak_ptr<bool>(alive_)] {
            // The weak pointer has to be tested first: once the dialog is gone, the other two
            // tests would read a destroyed object. The flag is read again because choosing a
            // picture in the meantime clears it and traces by itself.
            if (alive.expired() || HasEnded() || !autoPreview_)
                return;
            autoPreview_ = false;
            UpdatePreview();
        });
    }
    return true;
}

bool CQN_VeskAutotrace4Dialog::AttachControls()
{
    // Pairs each member with its layout id. A control missing from this list stays unbound, and
    // later calls on it would not reach the control in the window.
    for (auto [control, item] : std::initializer_list<std::pair<CQN_Control*, Item>>{
             {&chooseImage_, Item::ChooseImage}, {&traceBackground_, Item::TraceBackground}, {&zoomIn_, Item::ZoomIn},
             {&zoomOut_, Item::ZoomOut}, {&zoomFit_, Item::ZoomFit}, {&updateMask_, Item::UpdateMask},
             {&updatePreview_, Item::UpdatePreview}, {&saveSvg_, Item::SaveSvg},
             {&restoreSettings_, Item::RestoreSettings}, {&sourceName_, Item::SourceName},
             {&sourceSize_, Item::SourceSize}, {&thresholdLabel_, Item::ThresholdLabel},
             {&dropperHint_, Item::DropperHint}, {&dropperText_, Item::DropperText}, {&miterLabel_, Item::MiterLabel},
             {&nodeCount_, Item::NodeCount}, {&brushLabel_, Item::BrushLabel}, {&previewHint_, Item::PreviewHint},
             {&thumbnail_, Item::Thumbnail}, {&dropperSample_, Item::DropperSample}, {&mode_, Item::Mode},
             {&resample_, Item::Resample}, {&offset_, Item::Offset}, {&editModeList_, Item::EditMode},
             {&brushKind_, Item::BrushKind}, {&thresholdSlider_, Item::ThresholdSlider},
             {&sourceOpacity_, Item::SourceOpacity}, {&threshold_, Item::Threshold},
             {&highPassRadius_, Item::HighPassRadius}, {&lowPassValue_, Item::LowPassValue}, {&smooth_, Item::Smooth},
             {&detail_, Item::Detail}, {&singleLine_, Item::SingleLine}, {&miter_, Item::Miter},
             {&brushSize_, Item::BrushSize}, {&offsetSize_, Item::OffsetSize}, {&useAlpha_, Item::UseAlpha},
             {&despeckle_, Item::Despeckle}, {&highPass_, Item::HighPass}, {&lowPass_, Item::LowPass},
             {&breakApart_, Item::BreakApart}, {&blackout_, Item::Blackout}, {&imageLayer_, Item::ImageLayer},
             {&inset_, Item::Inset}, {&showNodes_, Item::ShowNodes}, {&promptContinue_, Item::PromptContinue},
             {&color_, Item::Color}, {&paletteBar_, Item::PaletteBar}, {&previewDown_, Item::PreviewDown},
             {&previewAcross_, Item::PreviewAcross}, {&palette_, Item::Palette}, {&preview_, Item::Preview}})
        (void)Bind(*control, item);
    (void)Bind(ok_, kIdOk);
    // A value event counts as typing, so when the preparation goes to the worker a quick run of
    // changes ends in a single preparation after the pause.
    threshold_.valueEvent.ConnectOnly([this](CQN_ControlEditBox*) { OnThresholdChanged(true); });
    color_.opensPicker = false; // the colour comes from the dropper over the picture
    palette_.SetScrollBar(&paletteBar_);
    // The palette was handed this bar above, so a move of the bar needs no more than a repaint.
    paletteBar_.positionEvent.ConnectOnly([this](long) { (void)palette_.Invalidate(); });
    preview_.SetScrollBars(&previewAcross_, &previewDown_);
    // SetScrollPosition takes both axes at once, so each bar passes the other bar's present
    // position along. Without it, scrolling one way would make the picture jump the other way.
    previewDown_.positionEvent.ConnectOnly(
        [this](long y) { preview_.SetScrollPosition(previewAcross_.GetPosition(), static_cast<int>(y)); });
    previewAcross_.positionEvent.ConnectOnly(
        [this](long x) { preview_.SetScrollPosition(static_cast<int>(x), previewDown_.GetPosition()); });
    return true;
}

// Fills the lists and sets input modes, limits and icons; the values themselves come in
// UpdateControls. The order of the strings matters, because the settings store list indexes.
bool CQN_VeskAutotrace4Dialog::LoadControls()
{
    // The index is stored as offset_kind: 0 none, 1 mitered, 2 rounded, 3 straight.
    // TraceShadowOffsetSettings and the enabling of the miter box depend on this order.
    for (const char* name : {"None", "Shadow", "Shadow (Rounded)", "Shadow (Straight)"})
        (void)offset_.AddString(CQN_WideString(name));
    // The index is stored as the mode, and the code compares with 0, 1 and 2 throughout: 1 is the
    // one with the palette, 2 the one with the dropper.
    for (const char* name : {"Monochrome", "Color layers", "Single color"})
        (void)mode_.AddString(CQN_WideString(name));
    for (const char* name : kResampleNames)
        (void)resample_.AddString(CQN_WideString(name));
    // Index 1 switches the brush to erasing, see the BrushKind command.
    for (const char* name : {"Mask/Foreground", "Background"})
        (void)brushKind_.AddString(CQN_WideString(name));
    // Unit code 1 is millimetres, 2 is centimetres and any other code is inches. UnitFactor reads
    // the codes the same way, and the two must agree or the box would show a number that does not
    // fit its unit.
    const int units = host_.GetDocumentUnits();
    offsetSize_.SetUnit(units == 1 ? MeasureUnit::Mm : units == 2 ? MeasureUnit::Cm : MeasureUnit::Inch, false);
    offsetSize_.SetInputMode(EditInputMode::UnsignedDecimal);
    if (units == 1)
        offsetSize_.AddSpinArrows(0.001, 200, 5);
    else if (units == 2)
        offsetSize_.AddSpinArrows(0.001, 20, 0.2);
    else
        offsetSize_.AddSpinArrows(0.001, 10, 0.1);
    miter_.SetInputMode(EditInputMode::UnsignedDecimal);
    miter_.AddSpinArrows(0, 10, 1);
    brushSize_.SetInputMode(EditInputMode::UnsignedInteger);
    brushSize_.AddSpinArrows(1, 100, 1);
    for (CQN_ControlEditBox* box : {&highPassRadius_, &lowPassValue_}) {
        box->SetInputMode(EditInputMode::UnsignedInteger);
        box->AddSpinArrows(0, 20, 1);
    }
    // The signed mode lets a negative number be typed, so that the range checks can refuse it with
    // a message. For the threshold box these arrow limits are temporary: ShowThreshold sets new
    // ones for each mode.
    for (CQN_ControlEditBox* box : {&threshold_, &smooth_, &detail_, &singleLine_}) {
        box->SetInputMode(EditInputMode::SignedInteger);
        box->AddSpinArrows(0, 100, 1);
    }
    (void)sourceOpacity_.SetRange(0, 100);
    (void)thresholdSlider_.SetRange(0, 255);
    // Empty until a picture is chosen, as the preview beside it.
    thumbnail_.background = CQN_Color::FromRgb(1.0, 1.0, 1.0);
    (void)dropperHint_.Show(false);
    (void)dropperText_.Show(false);
    (void)zoomIn_.SetIconById(kIconZoomIn);
    (void)zoomOut_.SetIconById(kIconZoomOut);
    (void)zoomFit_.SetIconById(kIconZoomFit);
    // The button appears only when the current page has a camera background; with no page it stays
    // hidden.
    const CQN_VeskPage* page = host_.GetCurrentPage();
    (void)traceBackground_.Show(page != nullptr && page->camera_background != nullptr);
    return true;
}

// Document units per inch. Multiply by it to show a stored length and divide by it to store a
// typed one: 0.5 inch shows as 12.7 in a millimetre document, and 12.7 / 25.4 gives 0.5 again.
double CQN_VeskAutotrace4Dialog::UnitFactor() const
{
    const int units = host_.GetDocumentUnits();
    return units == 1 ? 25.4 : units == 2 ? 2.54 : 1.0;
}

// Brings the controls in line with settings_, keeps a copy for Restore Settings and then looks for
// a picture in the selection. The order counts: loading a picture changes the colour and perhaps
// the alpha setting, and the copy is taken before that.
void CQN_VeskAutotrace4Dialog::UpdateControls()
{
    (void)nodeCount_.SetText({});
    (void)sourceName_.SetText(CQN_WideString("Choose an image"));
    (void)sourceSize_.SetText({});
    // Every opening starts without resampling and without the high pass.
    settings_.high_pass = 0;
    settings_.resample_percent = 100;
    (void)resample_.SetCurSel(0);
    useAlpha_.SetCheck(settings_.use_alpha != 0);
    despeckle_.SetCheck(settings_.despeckle != 0);
    highPass_.SetCheck(false);
    lowPass_.SetCheck(settings_.low_pass != 0);
    (void)highPassRadius_.SetInt(settings_.high_pass_radius, true);
    (void)lowPassValue_.SetInt(settings_.low_pass_radius, true);
    (void)smooth_.SetInt(SmoothOf(settings_.corner_threshold), true);
    (void)detail_.SetInt(100 - settings_.despeckle_area, true);
    (void)singleLine_.SetInt(settings_.single_line_threshold, true);
    breakApart_.SetCheck(settings_.break_apart != 0);
    blackout_.SetCheck(settings_.blackout != 0);
    imageLayer_.SetCheck(settings_.image_layer != 0);
    (void)offset_.SetCurSel(std::clamp(settings_.offset_kind, 0, 3));
    inset_.SetCheck(settings_.offset_inset != 0);
    showNodes_.SetCheck(settings_.show_nodes != 0);
    view_.showNodes = settings_.show_nodes != 0;
    (void)sourceOpacity_.SetPos(settings_.source_opacity);
    // The slider and the setting run from 0 to 100, the preview takes a share from 0 to 1.
    preview_.SetSourceVisibility(settings_.source_opacity / 100.0);
    promptContinue_.SetCheck(GetAppOptions().trace_prompt_continue);
    (void)brushSize_.SetInt(view_.brushSize, true);
    (void)brushKind_.SetCurSel(0);
    (void)offsetSize_.SetDouble(settings_.offset_size * UnitFactor(), 0, 3, true);
    (void)miter_.SetDouble(settings_.offset_miter, 0, 2, true);
    // This looks at the offset kind alone. EnableTraceControls below disables the same boxes again
    // until there is a picture.
    ApplyOffsetEnabling();
    CQN_Color colour;
    colour.SetFromColorRef(static_cast<std::uint32_t>(settings_.color));
    color_.SetColor(colour, true);
    (void)mode_.SetCurSel(std::clamp(settings_.mode, 0, 2));
    SetModeControls(Mode());
    // The state that Restore Settings goes back to. It is taken after the high pass and the
    // resampling have been reset above, so the copy holds those resets too.
    opening_ = settings_;
    // Without a picture nothing can be traced. This has to come before the search of the
    // selection, because a picture found there enables the controls, and disabling them afterwards
    // would lock a loaded picture.
    EnableTraceControls(false);
    if (CQN_VeskSelection* selection = host_.GetSelection())
        for (CQN_VeskObject* object : selection->Objects())
            if (object != nullptr && object->GetKind() == ObjectKind::Image) {
                (void)TraceSelection(object);
                // The first picture of the selection is the one that counts, whether or not it
                // could be loaded; later ones are not tried.
                break;
            }
}

// Inset and size need some offset, and the miter applies to kind 1 alone, where it is also the
// only case in which its box and label are visible.
void CQN_VeskAutotrace4Dialog::ApplyOffsetEnabling()
{
    const int kind = settings_.offset_kind;
    (void)inset_.Enable(kind != 0);
    (void)offsetSize_.Enable(kind != 0);
    (void)miter_.Enable(kind == 1);
    (void)miter_.Show(kind == 1);
    (void)miterLabel_.Show(kind == 1);
}

// Shows the threshold value of a mode with its caption and arrow limits. The settings come in as a
// parameter so that Restore Settings can show the opening values through the same code that shows
// the current ones.
void CQN_VeskAutotrace4Dialog::ShowThreshold(int mode, const TRACE_PARAMS& from)
{
    if (mode == 1) {
        (void)thresholdLabel_.SetText(CQN_WideString("Max Colors (2-256):"));
        // The arrow limits belong to the mode, so each branch sets its own; otherwise the limits
        // of the previous mode would stay on the shared box.
        threshold_.AddSpinArrows(2, 255, 1);
        (void)threshold_.SetInt(from.color_count, true);
    } else if (mode == 2) {
        (void)thresholdLabel_.SetText(CQN_WideString("Contrast (0-255):"));
        threshold_.AddSpinArrows(0, 100, 1);
        (void)threshold_.SetInt(static_cast<int>(from.color_tolerance), true);
    } else {
        (void)thresholdLabel_.SetText(CQN_WideString("Contrast (0-255):"));
        // Box and slider both show the black level scaled to 0 to 255. A level of 0.5 gives 0.5 *
        // 255 + 0.5 = 128.
        threshold_.AddSpinArrows(0, 255, 1);
        (void)threshold_.SetInt(ThresholdOf(from.black_level), true);
        (void)thresholdSlider_.SetPos(ThresholdOf(from.black_level));
    }
}

// Rearranges the dialog for a mode: shows the controls that mode uses, puts the dropper away and
// rebuilds the Edit list. Editing always falls back to "None", so a mask tool does not survive a
// change of mode or a new picture.
void CQN_VeskAutotrace4Dialog::SetModeControls(int mode)
{
    ShowThreshold(mode, settings_);
    const bool colourLayers = mode == 1, single = mode == 2;
    (void)thresholdSlider_.Show(mode == 0);
    (void)useAlpha_.Show(mode == 0);
    (void)color_.Show(single);
    (void)dropperSample_.Show(false);
    (void)dropperText_.Show(false);
    (void)dropperHint_.Show(false);
    (void)palette_.Show(colourLayers);
    (void)paletteBar_.Show(colourLayers);
    (void)updateMask_.Show(!colourLayers);
    (void)updateMask_.SetWindowText(CQN_WideString("Reset Mask"));
    (void)editModeList_.ResetContent();
    (void)editModeList_.AddString(CQN_WideString("None"));
    (void)editModeList_.AddString(CQN_WideString("Crop"));
    // "Draw Mask" comes last, so leaving it out for colour layers does not shift the indexes of
    // the others, which ApplyEditMode uses as mode numbers.
    if (!colourLayers)
        (void)editModeList_.AddString(CQN_WideString("Draw Mask"));
    (void)editModeList_.SetCurSel(0);
    // ApplyEditMode returns at once when the mode is already the current one. With 0 still stored
    // here, the brush controls and the preview tool would be left as they were.
    editMode_ = -1; // applied below as a change
    ApplyEditMode(0);
}

// Switches the preview between plain viewing, cropping and mask painting, and shows the brush
// controls for painting alone.
void CQN_VeskAutotrace4Dialog::ApplyEditMode(int mode)
{
    if (mode == editMode_)
        return;
    editMode_ = mode;
    // The list index is the enumeration value, so the strings added in SetModeControls have to
    // follow the order of EditMode.
    view_.editMode = static_cast<CQN_VeskTraceViewState::EditMode>(mode);
    const bool mask = mode == 2;
    (void)brushLabel_.Show(mask);
    (void)brushSize_.Show(mask);
    (void)brushKind_.Show(mask);
    preview_.SetTool(mask ? CQN_VeskControlAutotrace4Preview::Tool::PaintMask : CQN_VeskControlAutotrace4Preview::Tool::None);
    // The mask is painted into the prepared picture, which view_.maskTarget points at, so that
    // picture has to be the one on show.
    if (mask)
        ShowPreparedImage();
    preview_.Refresh();
}

// Switches everything that needs a picture. Choose Image is left out of the list, so a first
// picture can be chosen while the rest is disabled. Boxes that depend on a check box or on the
// offset kind get both conditions; otherwise enabling the dialog would open a high pass radius
// whose filter is off.
void CQN_VeskAutotrace4Dialog::EnableTraceControls(bool enable)
{
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{
             &updatePreview_, &saveSvg_, &ok_, &mode_, &useAlpha_, &threshold_, &smooth_, &detail_, &singleLine_,
             &resample_, &despeckle_, &highPass_, &lowPass_, &zoomIn_, &zoomOut_, &zoomFit_, &editModeList_,
             &brushSize_, &brushKind_, &updateMask_, &showNodes_, &sourceOpacity_, &breakApart_, &imageLayer_,
             &blackout_, &offset_, &thresholdSlider_})
        (void)control->Enable(enable);
    (void)highPassRadius_.Enable(enable && highPass_.IsChecked());
    (void)lowPassValue_.Enable(enable && lowPass_.IsChecked());
    (void)inset_.Enable(enable && settings_.offset_kind != 0);
    (void)offsetSize_.Enable(enable && settings_.offset_kind != 0);
    (void)miter_.Enable(enable && settings_.offset_kind == 1);
}

CQN_WideString CQN_VeskAutotrace4Dialog::SourceFileName() const
{
    return CQN_WideString(sourcePath_.GetFileName());
}

// Takes over whatever the last load left behind, so it runs after every load, successful or not.
// It adapts the settings to the picture, shows it, enables the controls and then either prepares
// the picture or asks for a preview through autoPreview_.
void CQN_VeskAutotrace4Dialog::OnImageLoaded()
{
    // The return comes before any setting or control is changed, so a file that cannot be read
    // leaves the dialog's controls as they were.
    if (loadFailed_) {
        Error(this, "Invalid Image", "The image type is not supported.");
        return;
    }
    if (!sourceHasAlpha_) {
        // Pictures without an alpha channel trace their colours.
        settings_.use_alpha = 0;
        useAlpha_.SetCheck(false);
    }
    // A new picture starts with all its colour layers switched on; the choices made for the
    // previous picture mean nothing for this one.
    settings_.color_enabled.fill(1);
    preview_.SetResult(nullptr);
    if (!sourceImage_.HasPixels()) {
        EnableTraceControls(false);
        return;
    }
    // DoWork prepares the picture only when this flag or the resampling flag is set, so without it
    // the next job would trace the previous prepared picture.
    settingsChanged_ = true;
    // The pixel in the middle becomes the starting colour for the single colour mode: in a 640 x
    // 480 picture it is the one at 320, 240. If it cannot be read, the colour set before stays.
    std::uint32_t centre = 0;
    if (sourceImage_.GetPixel(sourceImage_.Width() / 2, sourceImage_.Height() / 2, centre)) {
        settings_.color = static_cast<std::int32_t>(centre);
        CQN_Color colour;
        colour.SetFromColorRef(centre);
        color_.SetColor(colour, true);
    }
    preview_.SetPicture(sourceImage_);
    (void)thumbnail_.SetImage(sourceImage_, 0);
    (void)sourceName_.SetText(sourceKind_ == SourceKind::Selection ? CQN_WideString("(selection)") : SourceFileName());
    (void)sourceSize_.SetTextFormat(true, "(%d x %d)", loadedWidth_, loadedHeight_);
    // The crop starts as the whole picture, in pixels of sourceImage_. A change of resampling
    // carries it over as fractions of the picture size.
    view_.crop = {0, 0, sourceImage_.Width(), sourceImage_.Height()};
    // The controls are enabled before SetModeControls chooses what the mode shows and sets the
    // edit mode back to "None".
    EnableTraceControls(true);
    SetModeControls(Mode());
    preview_.FitToView();
    // Colour layers are prepared at once, without a trace. The other modes only leave a request:
    // ChooseImage, TraceBackground or the call posted by OnInitDialog picks it up, so the trace
    // starts when the caller is ready for it.
    if (Mode() == 1)
        RefreshPreparedImage();
    else
        autoPreview_ = true;
}

// Reads a picture file through the importer that fits it. The tests are chained so that a missing
// importer, a failed read and a failed rendering all end the same way, with loadFailed_ set for
// OnImageLoaded to report.
bool CQN_VeskAutotrace4Dialog::LoadSourceFile(const CQN_FilePath& path)
{
    std::unique_ptr<CQN_MediaImporter> importer = ImageImportManager().CreateImporterForFile(path.GetPathUtf8());
    CQN_Image picture;
    if (importer == nullptr || !importer->LoadFile(path.GetPathUtf8()) || !importer->RenderToImage(picture, nullptr, 32)) {
        loadFailed_ = true;
        return false;
    }
    int dpiX = 0, dpiY = 0;
    // A resolution counts when both axes are positive. Otherwise the picture keeps what the
    // rendering gave it, and LoadSourcePicture falls back to 72 where that is not positive.
    if (importer->GetResolution(dpiX, dpiY) && dpiX > 0 && dpiY > 0)
        picture.SetResolution(dpiX, dpiY);
    // A file has no object in the document behind it, so the link to an earlier selected object is
    // cut. This happens after the reading succeeded, so an unreadable file does not lose the link.
    sourceObject_ = nullptr;
    sourcePath_ = path;
    return LoadSourcePicture(picture, SourceKind::File);
}

// Stores a picture as the new source in two equal copies, finds out whether it has usable alpha,
// brings it to 32 bits and resets the resampling. It touches settings and the Resample list, while
// the rest of the dialog follows in OnImageLoaded.
bool CQN_VeskAutotrace4Dialog::LoadSourcePicture(const CQN_Image& picture, SourceKind kind)
{
    if (!keptPicture_.CopyFrom(picture) || !sourceImage_.CopyFrom(picture)) {
        loadFailed_ = true;
        return false;
    }
    // The rendering is 32 bits whatever the file held, and a reader may fill
    // a channel that is opaque throughout (a transparent key that matches no
    // pixel, a format read at 32 bits): only a pixel that is not fully opaque
    // gives the picture alpha to trace.
    sourceHasAlpha_ = false;
    // The pixels are read as one run of four bytes each, with the alpha in the fourth, which works
    // because 32-bit rows need no padding. The loop stops at the first value below 255, so an
    // opaque picture is the case that is read to its end.
    if (picture.BitsPerPixel() == 32 && picture.ColorTable() == nullptr) {
        const std::size_t count = static_cast<std::size_t>(picture.Width()) * picture.Height();
        for (std::size_t i = 0; i < count && !sourceHasAlpha_; ++i)
            sourceHasAlpha_ = picture.Pixels()[i * 4 + 3] != 255;
    }
    if (sourceImage_.BitsPerPixel() != 32) {
        // The source is always 32 bits: colours and the alpha mask read it so.
        CQN_Image wide;
        if (wide.Create(picture.Width(), picture.Height(), 32)) {
            for (int y = 0; y < picture.Height(); ++y)
                for (int x = 0; x < picture.Width(); ++x) {
                    // Starting from 0 makes a pixel that cannot be read come out black instead of
                    // undefined.
                    std::uint32_t c = 0;
                    (void)picture.GetPixel(x, y, c);
                    std::uint8_t* p = wide.Pixels() + (static_cast<std::size_t>(y) * picture.Width() + x) * 4;
                    // The low byte of the colour goes first: 0x4080FF is stored as FF, 80, 40.
                    p[0] = c & 0xFF;
                    p[1] = (c >> 8) & 0xFF;
                    p[2] = (c >> 16) & 0xFF;
                    // The widened picture is opaque everywhere, which agrees with sourceHasAlpha_
                    // being false for any picture that was not 32 bits.
                    p[3] = 255;
                }
            // The new image knows nothing of the old resolution, and it is about to replace both
            // copies, so the resolution is carried over first.
            wide.SetResolution(picture.DpiX(), picture.DpiY());
            (void)sourceImage_.CopyFrom(wide);
            (void)keptPicture_.CopyFrom(wide);
        }
    }
    // A picture without a positive resolution counts as 72 dpi.
    dpiX_ = picture.DpiX() > 0 ? picture.DpiX() : 72;
    dpiY_ = picture.DpiY() > 0 ? picture.DpiY() : 72;
    // The size as loaded, kept apart from sourceImage_ because it is what the size label shows.
    loadedWidth_ = picture.Width();
    loadedHeight_ = picture.Height();
    appliedFactor_ = 1.0;
    sourceKind_ = kind;
    // This is set only when the whole load went through, so a failure earlier in the method leaves
    // the flag for OnImageLoaded.
    loadFailed_ = false;
    // A new picture starts unresampled: the list shows what the picture is.
    settings_.resample_percent = 100;
    // The list and the percentage now both say "none", so no resampling is left to be done for the
    // picture that was replaced.
    resampleChanged_ = false;
    (void)resample_.SetCurSel(0);
    return true;
}

void CQN_VeskAutotrace4Dialog::ChooseImage()
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags = FileRequestFlag::Title | FileRequestFlag::Filters;
    request->title = CQN_WideString("Choose an image");
    (void)AddFileFilterGroup(request->filters, CQN_WideString("All Images"),
                             {CQN_WideString("*.bmp"), CQN_WideString("*.gif"), CQN_WideString("*.jpg"), CQN_WideString("*.png")});
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png"})
        (void)AddFileFilterByPattern(request->filters, CQN_WideString(pattern));
    (void)AddAllFilesFilter(request->filters);
    CQN_FileOpenDialog chooser;
    const CQN_FilePath chosen = ChooseFile(chooser, std::move(request), this);
    // A cancelled dialog leaves the present picture and its settings alone.
    if (chosen.IsEmpty())
        return;
    fromBackground_ = false;
    (void)LoadSourceFile(chosen);
    OnImageLoaded();
    // OnImageLoaded only asks for the preview. The request is cleared before the trace, so the
    // call posted at opening finds nothing left to do.
    if (autoPreview_) {
        autoPreview_ = false;
        UpdatePreview();
    }
}

void CQN_VeskAutotrace4Dialog::TraceBackground()
{
    // The page's picture: its canvas, else the first picture of the camera
    // scan, else the scanned sheet.
    CQN_VeskPage* page = host_.GetCurrentPage();
    CQN_VeskObject* background = nullptr;
    if (page != nullptr) {
        // A template object counts as the background only when it is a canvas. Any other template
        // falls through to the camera scan, and with no scan the sheet is used, which may be null.
        if (page->template_object != nullptr && page->template_object->GetKind() == ObjectKind::Canvas)
            background = page->template_object.get();
        else if (page->camera_background != nullptr && page->camera_background->HasChildren())
            background = page->camera_background->Children().front().get();
        else
            background = page->scanned_sheet.get();
    }
    // No page, no background and a background that cannot be traced all end in the same message.
    if (background == nullptr || !TraceSelection(background)) {
        Error(this, "Error", "Background has not been set");
        return;
    }
    fromBackground_ = true;
    if (autoPreview_) {
        autoPreview_ = false;
        UpdatePreview();
    }
}

// Drops the shown trace and puts the hint back. It does not mark the settings as changed, since
// the values that lead here steer the tracing and not the preparation of the picture.
void CQN_VeskAutotrace4Dialog::InvalidatePreviewResult()
{
    (void)previewHint_.Show(true);
    preview_.SetResult(nullptr);
    preview_.Refresh();
}

void CQN_VeskAutotrace4Dialog::ReportOutOfRange(CQN_ControlEditBox& box, const char* text)
{
    // The message waits until the event that took the focus away is over: a
    // click on Cancel still closes the dialog, and a trace command that
    // refuses the value reports it itself.
    const int refusals = refusals_;
    // The box is read again when the message is due, so a value corrected by then is not reported.
    // A refusal counted since the post means the user has been told already. The text is kept as a
    // pointer, so callers have to pass string literals or something that lives as long.
    PostToInterfaceThread([this, &box, text, refusals, alive = std::weak_ptr<bool>(alive_)] {
        int value = 0;
        if (alive.expired() || HasEnded() || refusals != refusals_ || !box.TryGetInt(value) ||
            (value >= 0 && value <= 100))
            return;
        Error(this, "Invalid Input", text);
    });
}

void CQN_VeskAutotrace4Dialog::Refuse(const char* text)
{
    // The count goes up before the message box opens, because a posted report may run while it is
    // open and has to see that the refusal was already given.
    ++refusals_;
    Error(this, "Invalid Input", text);
}

// Takes a threshold from the box into the setting of the current mode. It is called with keyed set
// while the value is being changed and without it when the box loses focus. A value outside the
// mode's range, or text that is no number, changes nothing and gives no message here.
void CQN_VeskAutotrace4Dialog::OnThresholdChanged(bool keyed)
{
    int value = 0;
    if (!threshold_.TryGetInt(value))
        return;
    if (!keyed && preparationWaiting_) {
        // Leaving the box ends the typing.
        RefreshPreparedImage();
        // A value in range was stored when it was typed, so only the postponed preparation was
        // still due.
        return;
    }
    bool stored = false;
    if (Mode() == 0 && value >= 0 && value <= 255) {
        (void)thresholdSlider_.SetPos(value);
        // The comparison is made on the rounded number. A level of 0.5 shows as 128, and leaving
        // the box with 128 keeps 0.5 instead of replacing it with 128 / 255, about 0.502, and
        // preparing the picture again for nothing.
        if (ThresholdOf(settings_.black_level) != value) {
            settings_.black_level = value / 255.0;
            stored = true;
        }
    } else if (Mode() == 1 && value != settings_.color_count && value >= 2 && value <= 255) {
        settings_.color_count = value;
        stored = true;
    } else if (Mode() == 2 && value != static_cast<int>(settings_.color_tolerance) && value >= 0 &&
               value <= 100) {
        settings_.color_tolerance = value;
        stored = true;
    }
    // Leaving the box without a change ends here, which spares a preparation.
    if (!stored)
        return;
    settingsChanged_ = true;
    // A preparation on the worker is worth waiting for until the typing pauses: for "128" the keys
    // 1, 12 and 128 would otherwise each start one. Without the worker the picture follows every
    // key.
    if (keyed && PreparesOnWorker()) {
        preparationWaiting_ = true;
        preview_.StartTimer(kTypingPauseTimer, kTypingPauseMs); // a new key starts the pause again
        return;
    }
    RefreshPreparedImage();
}

// The flag and the timer are taken back together. RunJob calls this because its job does the
// waiting preparation anyway, and EndTracing because no timer should start work in a dialog that
// is closing.
void CQN_VeskAutotrace4Dialog::CancelWaitingPreparation()
{
    if (!preparationWaiting_)
        return;
    preparationWaiting_ = false;
    preview_.StopTimer(kTypingPauseTimer);
}

// Stores a box's value when it loses focus. Values that change the prepared picture mark the
// settings as changed and prepare it again, trace values only drop the shown result, and brush and
// offset values are just stored. An unreadable offset size or miter falls through to false.
bool CQN_VeskAutotrace4Dialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || sender == nullptr)
        return false;
    int value = 0;
    if (sender == &threshold_) {
        OnThresholdChanged(false);
        return true;
    }
    if (sender == &smooth_ || sender == &detail_ || sender == &singleLine_) {
        // A value out of range is refused, with the message that the trace
        // commands give for it.
        if (sender == &smooth_ && smooth_.TryGetInt(value)) {
            // Smooth 75 is stored as 75 / 100 * 1.333 = 0.99975, and SmoothOf turns that into 75
            // again.
            if (value < 0 || value > 100)
                ReportOutOfRange(smooth_, "The Softness must be between 0-100.");
            else
                settings_.corner_threshold = value / 100.0 * 1.333;
        }
        // Detail runs against the stored value: more detail means that smaller specks survive, so
        // 90 in the box is a despeckle_area of 10.
        if (sender == &detail_ && detail_.TryGetInt(value)) {
            if (value < 0 || value > 100)
                ReportOutOfRange(detail_, "The Detail value must be between 0-100.");
            else
                settings_.despeckle_area = 100 - value;
        }
        // This also covers the Single Line box, whose value is stored by SaveControls when the
        // next trace command is given.
        InvalidatePreviewResult();
        return true;
    }
    if (sender == &highPassRadius_ || sender == &lowPassValue_) {
        // A radius outside 0 to 30 is ignored without a message, and the stored one stays in
        // force.
        if (static_cast<CQN_ControlEditBox*>(sender)->TryGetInt(value) && value >= 0 && value <= 30) {
            (sender == &highPassRadius_ ? settings_.high_pass_radius : settings_.low_pass_radius) = value;
            // The flag has to be set before the refresh, since DoWork prepares nothing without it.
            settingsChanged_ = true;
            RefreshPreparedImage();
        }
        return true;
    }
    // The brush size belongs to the view and not to the trace settings; EndTracing writes it to
    // the options.
    if (sender == &brushSize_) {
        if (brushSize_.TryGetInt(value) && value > 0)
            view_.brushSize = value;
        return true;
    }
    double number = 0;
    if (sender == &offsetSize_ && offsetSize_.TryGetDouble(number)) {
        settings_.offset_size = number / UnitFactor();
        return true;
    }
    if (sender == &miter_ && miter_.TryGetDouble(number)) {
        settings_.offset_miter = number;
        return true;
    }
    return false;
}

bool CQN_VeskAutotrace4Dialog::OnHScroll(int itemId, int position)
{
    if (itemId == Id(Item::SourceOpacity)) {
        // The opacity changes what the preview shows and not what is traced, so neither a
        // preparation nor a new trace follows.
        settings_.source_opacity = position;
        preview_.SetSourceVisibility(position / 100.0);
        return true;
    }
    if (itemId == Id(Item::ThresholdSlider)) {
        // The box follows the slider as if typed.
        (void)threshold_.SetInt(position, true);
        (void)OnControlNotify(kNotifyFocusLost, &threshold_);
        return true;
    }
    return false;
}

// Reads all boxes and check boxes before a trace, since a command can arrive while a box still
// holds a value that was never stored. An invalid colour count, Smooth or Detail is refused with a
// message and stops the command; the other boxes keep their stored value when the typed one does
// not fit. Values read before a refusal stay stored.
bool CQN_VeskAutotrace4Dialog::SaveControls()
{
    int value = 0;
    if (Mode() == 1) {
        if (!threshold_.TryGetInt(value) || value < 2 || value > 255) {
            Refuse("Please enter a value between 1 and 255");
            return false;
        }
        settings_.color_count = value;
    } else if (Mode() == 0 && threshold_.TryGetInt(value) && value >= 0 && value <= 255) {
        settings_.black_level = value / 255.0;
    } else if (Mode() == 2 && threshold_.TryGetInt(value) && value >= 0 && value <= 100) {
        settings_.color_tolerance = value;
    }
    // An empty box fails the reading and is refused like a number out of range.
    if (!smooth_.TryGetInt(value) || value < 0 || value > 100) {
        Refuse("The Softness must be between 0-100.");
        return false;
    }
    settings_.corner_threshold = value / 100.0 * 1.333;
    if (!detail_.TryGetInt(value) || value < 0 || value > 100) {
        Refuse("The Detail value must be between 0-100.");
        return false;
    }
    settings_.despeckle_area = 100 - value;
    if (singleLine_.TryGetInt(value) && value >= 0 && value <= 100)
        settings_.single_line_threshold = value;
    if (highPassRadius_.TryGetInt(value) && value >= 0 && value <= 30)
        settings_.high_pass_radius = value;
    if (lowPassValue_.TryGetInt(value) && value >= 0 && value <= 30)
        settings_.low_pass_radius = value;
    double number = 0;
    if (offsetSize_.TryGetDouble(number))
        settings_.offset_size = number / UnitFactor();
    if (miter_.TryGetDouble(number))
        settings_.offset_miter = number;
    settings_.use_alpha = useAlpha_.IsChecked() ? 1 : 0;
    settings_.despeckle = despeckle_.IsChecked() ? 1 : 0;
    settings_.high_pass = highPass_.IsChecked() ? 1 : 0;
    settings_.low_pass = lowPass_.IsChecked() ? 1 : 0;
    settings_.break_apart = breakApart_.IsChecked() ? 1 : 0;
    settings_.blackout = blackout_.IsChecked() ? 1 : 0;
    settings_.image_layer = imageLayer_.IsChecked() ? 1 : 0;
    settings_.offset_inset = inset_.IsChecked() ? 1 : 0;
    settings_.show_nodes = showNodes_.IsChecked() ? 1 : 0;
    return true;
}

// Puts back the threshold, Smooth and Detail as they were at opening. The mode stays as it is, so
// the threshold shown is the opening value for the mode now chosen.
void CQN_VeskAutotrace4Dialog::RestoreSettings()
{
    ShowThreshold(Mode(), opening_);
    (void)smooth_.SetInt(SmoothOf(opening_.corner_threshold), true);
    (void)detail_.SetInt(100 - opening_.despeckle_area, true);
    // Filling the boxes does not store anything by itself. Treating each box as just left sends
    // the values through the usual checks, which store them and drop or renew the preview.
    for (CQN_ControlEditBox* box : {&threshold_, &smooth_, &detail_})
        (void)OnControlNotify(kNotifyFocusLost, box);
}

// Lets the user pick the colour to trace from the picture. Choose Image is disabled and the
// threshold hidden until OnColorPicked receives the final colour and brings them back.
void CQN_VeskAutotrace4Dialog::StartDropper()
{
    // The dropper works on the source picture, so the colours offered are those of the picture and
    // not of its prepared form.
    preview_.SetPicture(sourceImage_);
    preview_.SetTool(CQN_VeskControlAutotrace4Preview::Tool::PickColor);
    (void)dropperHint_.Show(true);
    (void)dropperSample_.Show(true);
    (void)dropperText_.Show(true);
    // Passing false fills the sample with the current colour without storing anything, so it is
    // not blank before the pointer moves.
    OnColorPicked(static_cast<std::uint32_t>(settings_.color), false);
    (void)chooseImage_.Enable(false);
    (void)thresholdLabel_.Show(false);
    (void)threshold_.Show(false);
}

// Follows the dropper: a colour that is not final only updates the sample and its text. Red is in
// the low byte, so 0x4080FF reads as R 255, G 128, B 64.
void CQN_VeskAutotrace4Dialog::OnColorPicked(std::uint32_t colour, bool final)
{
    CQN_Color picked;
    picked.SetFromColorRef(colour);
    (void)dropperSample_.FillWithColor(picked);
    (void)dropperText_.SetTextFormat(true, "R: %d; G: %d; B: %d", static_cast<int>(colour & 0xFF),
                                     static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
    if (!final)
        return;
    // From here on the pick is final. Choose Image comes back only while continueCount_ is 0,
    // because once layers of this picture have been added the source must stay the same.
    settings_.color = static_cast<std::int32_t>(colour);
    color_.SetColor(picked, true);
    (void)dropperHint_.Show(false);
    (void)dropperSample_.Show(false);
    (void)dropperText_.Show(false);
    (void)chooseImage_.Enable(continueCount_ == 0);
    (void)thresholdLabel_.Show(true);
    (void)threshold_.Show(true);
    settingsChanged_ = true;
    RefreshPreparedImage();
}

// Starts a preview trace from the stored settings. It does not read the boxes, so the Update
// Preview command calls SaveControls before it.
void CQN_VeskAutotrace4Dialog::UpdatePreview()
{
    settings_.write_svg = 0;
    settings_.preview = 1;
    RunJob(Job::PreviewTrace);
}

void CQN_VeskAutotrace4Dialog::SaveAsSvg()
{
    auto request = std::make_unique<CQN_FileDialogRequest>();
    request->flags =
        FileRequestFlag::InitialFileName | FileRequestFlag::DefaultExtension | FileRequestFlag::Filters;
    // The suggested name is that of the source file: "rose.png" gives "rose.svg". A source without
    // a file name gives "trace.svg".
    const std::string name = sourcePath_.GetFileName(PathFlags::NoExtension);
    request->initialFileName = CQN_WideString((name.empty() ? std::string("trace") : name) + ".svg");
    request->defaultExtension = CQN_WideString("svg");
    (void)AddFileFilterByPattern(request->filters, CQN_WideString("*.svg"));
    CQN_FileSaveDialog chooser;
    const CQN_FilePath chosen = ChooseFile(chooser, std::move(request), this);
    if (chosen.IsEmpty())
        return;
    // The flags ask for a full trace and not for a file; the file is written in OnWorkDone, once
    // the result has been assembled.
    settings_.write_svg = 0;
    settings_.preview = 0;
    RunJob(Job::SvgTrace, &chosen);
}

// The way out for both OK and Cancel. The brush size and the prompt choice are kept either way, as
// habits of the user rather than part of the trace.
void CQN_VeskAutotrace4Dialog::EndTracing(int result)
{
    CancelWaitingPreparation();
    GetAppOptions().trace_mps = view_.brushSize;
    GetAppOptions().trace_prompt_continue = promptContinue_.IsChecked();
    EndModal(result);
}

bool CQN_VeskAutotrace4Dialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // Lists send other codes as well, so the list commands below act only on an actual change of
    // selection.
    const bool changed = info.code == CommandCode::SelectionChanged;
    switch (static_cast<Item>(id)) {
    case Item::ChooseImage: ChooseImage(); return true;
    case Item::TraceBackground: TraceBackground(); return true;
    case Item::UpdatePreview:
        if (SaveControls())
            UpdatePreview();
        return true;
    case Item::SaveSvg:
        if (SaveControls())
            SaveAsSvg();
        return true;
    case Item::RestoreSettings: RestoreSettings(); return true;
    case Item::Threshold:
        // The box acts as it is typed into, not only when it is left.
        if (info.code == CommandCode::TextChanged)
            OnThresholdChanged(true);
        return true;
    case Item::Mode:
        // An empty selection gives a negative index, and choosing the same mode again must not
        // reset the mask tool or start a trace.
        if (changed && mode_.GetCurSel() >= 0 && mode_.GetCurSel() != Mode()) {
            settings_.mode = mode_.GetCurSel();
            settingsChanged_ = true;
            SetModeControls(Mode());
            // As after loading, colour layers are only prepared, while the other modes go straight
            // to a new preview if there is a picture.
            if (Mode() == 1)
                RefreshPreparedImage();
            else if (sourceImage_.HasPixels())
                UpdatePreview();
        }
        return true;
    case Item::EditMode:
        if (changed)
            ApplyEditMode(editModeList_.GetCurSel());
        return true;
    case Item::UseAlpha:
    case Item::Despeckle:
    case Item::HighPass:
    case Item::LowPass:
        // The four boxes share one branch, so all of them are read whichever was clicked. The two
        // filters also open or close their value boxes.
        settings_.use_alpha = useAlpha_.IsChecked() ? 1 : 0;
        settings_.despeckle = despeckle_.IsChecked() ? 1 : 0;
        settings_.high_pass = highPass_.IsChecked() ? 1 : 0;
        settings_.low_pass = lowPass_.IsChecked() ? 1 : 0;
        (void)highPassRadius_.Enable(highPass_.IsChecked());
        (void)lowPassValue_.Enable(lowPass_.IsChecked());
        settingsChanged_ = true;
        RefreshPreparedImage();
        return true;
    case Item::UpdateMask:
        // No setting has changed here. The flag is raised to make DoWork prepare the picture
        // afresh, which replaces the one the mask was painted into.
        settingsChanged_ = true;
        RefreshPreparedImage();
        return true;
    case Item::Resample:
        if (changed) {
            const int index = resample_.GetCurSel();
            const int percent = index >= 0 && index < 6 ? kResamplePercents[index] : 100;
            if (percent != settings_.resample_percent && sourceImage_.Width() > 0 && sourceImage_.Height() > 0) {
                const double w = sourceImage_.Width(), h = sourceImage_.Height();
                // Resampling changes the pixel size, so the crop is noted in fractions first: an
                // edge at 200 in a picture 400 wide becomes 0.5 and can be put back at any size.
                // The size test above keeps this from dividing by zero.
                cropFractions_ = {view_.crop[0] / w, view_.crop[1] / h, view_.crop[2] / w, view_.crop[3] / h};
                settings_.resample_percent = percent;
                resampleChanged_ = true;
                settingsChanged_ = true;
                RefreshPreparedImage();
            }
        }
        return true;
    case Item::Offset:
        if (changed) {
            // With nothing selected the index is negative; it is stored as 0, no offset.
            settings_.offset_kind = std::max(0, offset_.GetCurSel());
            ApplyOffsetEnabling();
        }
        return true;
    case Item::BrushKind:
        if (changed)
            view_.eraseBrush = brushKind_.GetCurSel() == 1;
        return true;
    case Item::ShowNodes:
        settings_.show_nodes = showNodes_.IsChecked() ? 1 : 0;
        view_.showNodes = settings_.show_nodes != 0;
        preview_.Refresh();
        return true;
    case Item::ZoomIn: preview_.Zoom(CQN_VeskControlAutotrace4Preview::ZoomIn, 0.1); return true;
    case Item::ZoomOut: preview_.Zoom(CQN_VeskControlAutotrace4Preview::ZoomOut, 0.1); return true;
    case Item::ZoomFit: preview_.FitToView(); return true;
    case Item::Color: StartDropper(); return true;
    default: break;
    }
    // OK does not close the dialog here. It starts the final trace, and OnWorkDone inserts the
    // result and ends the dialog, or keeps it open when the user goes on tracing. A refused value
    // leaves everything as it is.
    if (id == kIdOk) {
        if (SaveControls()) {
            settings_.write_svg = 0;
            settings_.preview = 0;
            RunJob(Job::FinalTrace);
        }
        return true;
    }
    if (id == kIdCancel) {
        EndTracing(kIdCancel);
        return true;
    }
    return false;
}

// --- the worker ---------------------------------------------------------------------

void CQN_VeskAutotrace4Dialog::RunJob(Job job, const CQN_FilePath* svgPath)
{
    // Every job prepares the picture first when the settings changed.
    CancelWaitingPreparation();
    // The parameters live in this call, so RunWorker has to be finished with them when it returns.
    // The path is copied in, which frees the caller's own copy.
    WorkerParams params;
    params.dialog = this;
    params.job = job;
    params.jobKind = static_cast<int>(job);
    if (svgPath != nullptr)
        params.svgPath = *svgPath;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString(job == Job::Prepare ? "Preparing the picture..." : "Tracing the picture...");
    params.progress = std::make_unique<CQN_ProgressHUD>(hud);
    RunWorker(params);
}

// The working half of a job: prepare the picture if something changed, then trace it unless
// preparation was all that was asked. The shape is handed over through the parameters, and the
// controls are left to OnWorkDone.
void CQN_VeskAutotrace4Dialog::DoWork(CQN_DialogWorkerThreadParams& base)
{
    auto& params = static_cast<WorkerParams&>(base);
    if (settingsChanged_ || resampleChanged_)
        PrepareImage();
    if (params.job != Job::Prepare)
        params.shape = TracePreparedImage(params.job == Job::PreviewTrace);
}

// Takes the finished job back into the dialog. Each job ends differently: a preview shows its
// shape, an SVG trace is assembled and then written, a preparation shows the picture, and a final
// trace adds a layer and may close the dialog.
void CQN_VeskAutotrace4Dialog::OnWorkDone(CQN_DialogWorkerThreadParams& base)
{
    auto& params = static_cast<WorkerParams&>(base);
    switch (params.job) {
    case Job::PreviewTrace: {
        ShowPreparedImage();
        // The nodes have to be counted before the shape is moved into the preview on the next
        // line, after which the pointer is empty. A trace without a shape counts as 0.
        const int nodes = params.shape != nullptr ? params.shape->CountAnchorNodes(true) : 0;
        preview_.SetResult(std::move(params.shape));
        (void)previewHint_.Show(false);
        (void)nodeCount_.SetTextFormat(true, "%d", nodes);
        preview_.Refresh();
        ++previewCount_;
        break;
    }
    case Job::SvgTrace:
        // The file is written only when the trace gave something to add, so an empty result leaves
        // no file.
        if (AddTraceResult(std::move(params.shape)))
            (void)SaveTraceAsSvg(params.svgPath);
        break;
    case Job::Prepare: ++workerPreparations_; ShowPreparedImage(); break;
    case Job::FinalTrace: {
        preview_.SetPicture(sourceImage_);
        (void)AddTraceResult(std::move(params.shape));
        if (promptContinue_.IsChecked()) {
            MessageBoxRequest request;
            InitMessageBoxRequest(request, this, MessageBoxStyle::YesNo | MessageBoxStyle::IconInformation, {}, nullptr);
            // Starting from No means that a box closed without an answer finishes the tracing.
            int answer = kIdNo;
            request.resultTarget = &answer;
            (void)ShowMessageBox(request, CQN_WideString("Continue Tracing?"),
                                 CQN_WideString("Would you like to continue tracing this image to add more layers?"));
            // Yes leaves the dialog open with the layer already added and nothing inserted yet.
            // Choose Image is switched off the first time, so further layers come from the same
            // picture.
            if (answer == kIdYes) {
                if (continueCount_ == 0)
                    (void)chooseImage_.Enable(false);
                ++continueCount_;
                break;
            }
        }
        // Insertion comes before the end of the dialog, and a single one covers all layers
        // gathered over the continued traces.
        InsertResult();
        EndTracing(kIdOk);
        break;
    }
    }
}
