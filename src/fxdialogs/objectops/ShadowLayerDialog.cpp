/*
 * Offsets the selected objects into one or more coloured layers, previews them as a pending object
 * of the page and on OK inserts them as one undo step. CollectSources loads offset_ from the
 * selection, ComputeShadow applies the current fields to it, and UpdatePreview gives the result to
 * the page after a change. SaveControls reads the boxes again, takes over the preview if it still
 * matches and otherwise computes anew. hasPreview_ says that the page holds this dialog's object,
 * previewCurrent_ that the last computation succeeded; clearing the pending list must go with
 * updating hasPreview_.
 */
#include "fxdialogs/objectops/ShadowLayerDialog.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "fxdialogs/objectops/FabricOutline.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"
#include "pathops/PathReplacementSet.h"
#include "ui/core/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {
// Slider positions per inch: the slider's top of 3 inches is position 288.
constexpr double kUnitsPerInch = 96.0;
constexpr double kInsetSize = 0.05; ///< inches, what checking "Inset Shadow" starts from
constexpr double kOutsetSize = 0.1; ///< inches, what unchecking it starts from
constexpr double kSmoothTolerance = 0.2;
// The canvas draws list 0 over the design and list 2 below it. An inset
// shadow goes on top of the page on OK, any other below the design: each is
// previewed where it will sit, so an outward shadow never hides the design.
constexpr int kPreviewOnTop = 0;
constexpr int kPreviewBelow = 2;
constexpr const char16_t* kNoPathsMessage =
    u"No paths can be created with the specified offset size. Try to reduce the offset size.";

CQN_Color Grey136()
{
    return CQN_Color::FromRgb(136.0 / 255, 136.0 / 255, 136.0 / 255);
}

// Expects a freshly made layer: with outlineOnly false the fill type is left as it is, not
// restored. The fill colour is set in both cases, and fill type None is what keeps it from
// showing.
void Paint(CQN_VeskObject& layer, const CQN_Color& color, bool outlineOnly)
{
    layer.SetFillColor(color);
    layer.SetStrokeColor(color);
    if (outlineOnly)
        layer.SetFillType(FillType::None);
}

// Colours of different modes count as different, whatever their components.
bool SameColor(const CQN_Color& a, const CQN_Color& b)
{
    return a.mode == b.mode && a == b;
}
} // namespace

Layout CQN_VeskShadowLayerDialog::Template()
{
    return Window(
        "Shadow Layer",
        Column({
            Form({{"Type:", DropDown(TypeList).Tip("Shape of the shadow's corners")},
                  {"Size:", Row({Slider(SizeSlider).Grow(1).Name("Size"),
                                 Measure(SizeBox).Chars(9).Tip("Distance of the shadow from the design")})},
                  {"Color:", Row({ColorButton(ColorButtonItem).Name("Color"), Label(MiterLabel, "Miter:"),
                                  Edit(MiterBox).Chars(6).Name("Miter limit"), Stretch()})}}),
            Row({Column({CheckBox(InsetCheck, "Inset Shadow"), CheckBox(OutlineOnlyCheck, "Outline only"),
                         CheckBox(BlackoutCheck, "Blackout Shadow")}),
                 Column({CheckBox(PrintCutCheck, "Print+Cut Outline"),
                         CheckBox(FabricCheck, "Fabric Outline")})}),
            Form({{"Layer count:", Edit(LayerCountBox).Chars(6)},
                  {"Layer size variance:", Edit(VarianceBox).Chars(6)},
                  {"End Color:", ColorButton(EndColorButton).Name("End Color")}}),
            OkCancel(),
        }));
}

CQN_VeskShadowLayerDialog::CQN_VeskShadowLayerDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    // An edit still open in a tool is finished before the step begins, so that it does not become
    // part of this step.
    host_.FinishToolEdit();
    step_ = std::make_unique<CQN_VeskPanelUndoStep>(host_, CQN_WideString(u"Shadow layer"), 0);
    page_.NumberObjects();
}

// Cancel and a successful OK have already cleared the flag; this covers the other ways the dialog
// can end with its preview still on the page.
CQN_VeskShadowLayerDialog::~CQN_VeskShadowLayerDialog()
{
    if (hasPreview_)
        (void)page_.ClearPendingObjects(true);
}

bool CQN_VeskShadowLayerDialog::AttachControls()
{
    Bind(type_, TypeList);
    Bind(slider_, SizeSlider);
    Bind(sizeBox_, SizeBox);
    Bind(miterLabel_, MiterLabel);
    Bind(miterBox_, MiterBox);
    Bind(startButton_, ColorButtonItem);
    Bind(endButton_, EndColorButton);
    Bind(insetBox_, InsetCheck);
    Bind(outlineOnlyBox_, OutlineOnlyCheck);
    Bind(blackoutBox_, BlackoutCheck);
    Bind(printCutBox_, PrintCutCheck);
    Bind(fabricBox_, FabricCheck);
    Bind(countBox_, LayerCountBox);
    Bind(varianceBox_, VarianceBox);
    return true;
}

bool CQN_VeskShadowLayerDialog::LoadControls()
{
    sizeControls_.Init();
    for (const char16_t* entry : {u"Shadow", u"Shadow (Rounded)", u"Shadow (Straight)"})
        type_.AddString(CQN_WideString(entry));
    miterBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    miterBox_.AddSpinArrows(0, 10, 1);
    countBox_.SetInputMode(EditInputMode::UnsignedInteger);
    countBox_.AddSpinArrows(1, 10, 1);
    varianceBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    varianceBox_.AddSpinArrows(0.1, 3, 0.1);
    varianceBox_.precision = 1;
    sizeControls_.SetUnits(host_.GetDocumentUnits());
    // Needed before the first UpdatePreview, which computes from what has been collected in
    // offset_.
    CollectSources();

    // Only the magnitude is taken, because the direction is held separately in inset_.
    size_ = std::fabs(GetAppOptions().default_shadow_size);
    sizeControls_.Show(size_);
    type_.SetCurSel(typeIndex_);
    ShowMiter();
    miterBox_.SetDouble(miter_, 0, 2, true);
    countBox_.SetInt(layerCount_, true);
    varianceBox_.SetDouble(variance_, 0, 1, true);

    // The colours follow the selection's common fill: three quarters of it
    // to start, a tenth of it at the end; black counts as mid grey.
    CQN_Color common;
    // State 2 leaves the initial colours alone. State 1 is treated as black and so ends up as the
    // grey below.
    const int state = page_.GetSelection().GetCommonFillColor(common);
    if (state != 2) {
        if (state == 1)
            common = CQN_Color::FromRgb(0, 0, 0);
        const std::uint32_t ref = common.ToColorRef();
        // Red is the lowest byte of the packed value: 0x000000C8 gives red 200, green 0 and blue
        // 0.
        int rgb[3] = {int(ref & 0xFF), int(ref >> 8 & 0xFF), int(ref >> 16 & 0xFF)};
        if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0)
            rgb[0] = rgb[1] = rgb[2] = 128;
        // Cuts to a whole step of 0 to 255 before scaling to 0 to 1: the grey 128 gives 96/255 for
        // the start and 12/255 for the end.
        const auto part = [&rgb](int channel, double share) {
            return std::trunc(rgb[channel] * share) / 255.0;
        };
        start_ = CQN_Color::FromRgb(part(0, 0.75), part(1, 0.75), part(2, 0.75));
        end_ = CQN_Color::FromRgb(part(0, 0.1), part(1, 0.1), part(2, 0.1));
    }
    startButton_.SetColor(start_, true);
    endButton_.SetColor(end_, true);
    EnableLayerControls();
    for (CQN_ControlCheckBox* box : {&insetBox_, &outlineOnlyBox_, &blackoutBox_, &printCutBox_, &fabricBox_})
        box->SetCheck(false);
    UpdatePreview();
    return true;
}

// Gathers the dialog's fields into offset settings. The flag is false for previews and true when
// OK has to compute the shadow itself.
OffsetSettings CQN_VeskShadowLayerDialog::Settings(bool final) const
{
    return DialogOffsetSettings(typeIndex_, size_, inset_, miter_, final, blackout_);
}

void CQN_VeskShadowLayerDialog::CollectSources()
{
    // offset_ was given a pointer to the traced outline, so it is emptied before that outline is
    // freed.
    offset_.Reset();
    traced_.reset();
    const std::vector<CQN_VeskObject*>& selected = page_.GetSelection().Objects();
    // For a fabric outline the whole selection goes to the tracer, and its result, kept alive in
    // traced_, replaces the objects as the source. The check for hidden and locked objects applies
    // to the other branch.
    if (fabric_) {
        traced_ = TraceFabricOutline(selected);
        if (traced_ != nullptr)
            offset_.AddObject(traced_.get(), 0);
        return;
    }
    for (CQN_VeskObject* object : selected)
        if (object->IsVisible() && !object->IsLocked())
            offset_.AddObject(object, 0);
}

// Returns one shape for a single layer, a group for several, or null if the first offset fails. It
// changes none of the dialog's values, so preview and OK can both call it.
std::unique_ptr<CQN_VeskObject> CQN_VeskShadowLayerDialog::ComputeShadow(bool final)
{
    OffsetSettings settings = Settings(final);
    std::unique_ptr<CQN_VeskObjectShape> first = offset_.CreateOffset(settings);
    if (first == nullptr)
        return nullptr;
    // Marking has to come first, as removal works on the marked paths. Further layers grow from
    // this one, so they start from an outline already without its inner paths.
    if (blackout_) {
        first->GetPathList().MarkInnerPaths();
        first->GetPathList().RemoveInnerPaths();
    }
    Paint(*first, start_, outlineOnly_);
    if (layerCount_ <= 1)
        return first;

    // Each further layer is offset from the one before, at the previous
    // distance times the variance; its colour steps towards the end colour.
    std::vector<std::unique_ptr<CQN_VeskObjectShape>> layers;
    layers.push_back(std::move(first));
    for (int k = 1; k < layerCount_; ++k) {
        // A new offset tool for each layer, so that its source is the layer before and not the
        // design as well.
        CQN_VeskObjectUtilsOffset next;
        (void)next.CollectItems(layers.back().get());
        // With a variance of 2 and three layers the distances are d, 2d and 4d. Each counts from
        // the previous layer, so the last one lies 7d from the design.
        settings.distance *= variance_;
        std::unique_ptr<CQN_VeskObjectShape> layer = next.CreateOffset(settings);
        // An offset that leaves no usable path ends the series; the layers made so far are kept,
        // so there may be fewer than layerCount_.
        if (layer == nullptr || layer->GetPathList().CountNodes() < 2)
            break;
        // With four layers the shares are 0.25, 0.5 and 0.75, so the end colour itself is
        // approached but not reached. A red going from 0.8 to 0.2 is 0.65 in the second layer.
        const double share = static_cast<double>(k) / layerCount_;
        const auto blend = [share](double a, double b) { return std::min(a + share * (b - a), 1.0); };
        Paint(*layer,
              CQN_Color::FromRgb(blend(start_.red, end_.red), blend(start_.green, end_.green),
                                 blend(start_.blue, end_.blue)),
              outlineOnly_);
        layers.push_back(std::move(layer));
    }
    // A lone layer is returned as it is rather than wrapped in a group.
    if (layers.size() == 1)
        return std::move(layers.front());

    // The larger layers lie below the smaller ones.
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // Outward layers were made from small to large and must be turned round; inset layers already
    // run from large to small.
    if (!inset_)
        std::reverse(layers.begin(), layers.end());
    for (auto& layer : layers)
        group->AddChild(std::move(layer));
    group->RecomputeBoundsRecursive(false);
    return group;
}

// Computes before touching the page, so a failed offset does not take away the preview that is
// there.
void CQN_VeskShadowLayerDialog::UpdatePreview()
{
    std::unique_ptr<CQN_VeskObject> result = ComputeShadow(false);
    // When false, SaveControls will not take over the pending object, even if no box has changed
    // since.
    previewCurrent_ = result != nullptr;
    if (result == nullptr)
        return; // the previous preview stays, but no longer stands for the values
    (void)page_.ClearPendingObjects(true);
    page_.AddPendingObject(std::move(result), inset_ ? kPreviewOnTop : kPreviewBelow);
    hasPreview_ = true;
    host_.RefreshCanvas(CanvasRepaint);
}

void CQN_VeskShadowLayerDialog::ShowMiter()
{
    // The miter limit is offered for the first type alone, the one without rounded or straight
    // corners.
    miterLabel_.Show(typeIndex_ == 0);
    miterBox_.Show(typeIndex_ == 0);
}

void CQN_VeskShadowLayerDialog::EnableLayerControls()
{
    // With a single layer ComputeShadow returns before it uses the variance or the end colour.
    varianceBox_.Enable(layerCount_ > 1);
    endButton_.Enable(layerCount_ > 1);
}

bool CQN_VeskShadowLayerDialog::OnHScroll(int itemId, int /*position*/)
{
    if (itemId != SizeSlider)
        return false;
    const double inches = sizeControls_.SliderInches();
    // A scroll message that does not move the size is ignored, which spares a new computation.
    if (inches != size_) {
        size_ = inches;
        sizeBox_.SetDouble(size_ * sizeControls_.UnitFactor(), 0, 3, true);
        UpdatePreview();
    }
    return true;
}

// Each control writes its own field and then calls UpdatePreview. The typed fields and colours are
// first compared with the stored value, so an edit that leaves the number unchanged costs nothing.
bool CQN_VeskShadowLayerDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    const bool edited = info.code == CommandCode::TextChanged;
    switch (id) {
    case Cancel:
        // The preview goes with its list; the step is dropped with the dialog.
        (void)page_.ClearPendingObjects(true);
        hasPreview_ = false;
        host_.RefreshCanvas(CanvasRepaint);
        host_.RefreshLayers(false);
        // False marks the command as not consumed: the preview is cleared here, but closing the
        // dialog is not done here.
        return false;
    case TypeList:
        if (info.code == CommandCode::SelectionChanged && type_.GetCurSel(nullptr) >= 0 &&
            type_.GetCurSel(nullptr) != typeIndex_) {
            typeIndex_ = type_.GetCurSel(nullptr);
            ShowMiter();
            UpdatePreview();
        }
        return true;
    case SizeBox:
        if (double inches = 0; edited && sizeControls_.ReadBox(inches) && inches != size_) {
            size_ = inches;
            // The slider stops at 3 inches while size_ does not: typing 5 puts the slider at 288
            // and still offsets by 5. A size of 0.05 is 4.8 and lands on position 4.
            slider_.SetPos(static_cast<int>(std::trunc(std::min(size_, 3.0) * kUnitsPerInch)));
            UpdatePreview();
        }
        return true;
    case MiterBox:
        if (double miter = 0;
            edited && miterBox_.TryGetDouble(miter) && std::isfinite(miter) && miter != miter_) {
            miter_ = miter;
            UpdatePreview();
        }
        return true;
    case LayerCountBox:
        if (int count = 0; edited && countBox_.TryGetInt(count) && count != layerCount_) {
            layerCount_ = count;
            EnableLayerControls();
            UpdatePreview();
        }
        return true;
    case VarianceBox:
        if (double variance = 0; edited && varianceBox_.TryGetDouble(variance) && std::isfinite(variance) &&
                                 variance != variance_) {
            // The stored variance stays within 0.1 to 3, so typing 5 works as 3.
            variance_ = std::clamp(variance, 0.1, 3.0);
            UpdatePreview();
        }
        return true;
    case InsetCheck:
        inset_ = insetBox_.IsChecked();
        // Switching direction replaces the current size, typed or not, by the starting size for
        // that direction.
        size_ = inset_ ? kInsetSize : kOutsetSize;
        sizeControls_.Show(size_);
        UpdatePreview();
        return true;
    case OutlineOnlyCheck:
        outlineOnly_ = outlineOnlyBox_.IsChecked();
        UpdatePreview();
        return true;
    case BlackoutCheck:
        blackout_ = blackoutBox_.IsChecked();
        CollectSources();
        UpdatePreview();
        return true;
    case FabricCheck:
        // Tracing the selection again is worth it only if the check has really changed.
        if (fabricBox_.IsChecked() != fabric_) {
            fabric_ = fabricBox_.IsChecked();
            CollectSources();
            UpdatePreview();
        }
        return true;
    case ColorButtonItem:
    case EndColorButton: {
        // A reference into start_ or end_, so the assignment below updates whichever colour
        // belongs to the button.
        CQN_Color& color = id == ColorButtonItem ? start_ : end_;
        const CQN_Color& chosen = (id == ColorButtonItem ? startButton_ : endButton_).GetColor();
        if (!SameColor(color, chosen)) {
            color = chosen;
            UpdatePreview();
        }
        return true;
    }
    default:
        return false;
    }
}

// Reads everything before storing anything: a size, miter or count without a number returns false
// with the fields unchanged. A variance box without a number keeps the last variance.
bool CQN_VeskShadowLayerDialog::SaveControls()
{
    double inches = 0, miter = 0;
    int count = 0;
    if (!sizeControls_.ReadBox(inches) || !miterBox_.TryGetDouble(miter) || !std::isfinite(miter) ||
        !countBox_.TryGetInt(count))
        return false;
    double variance = variance_;
    if (double typed = 0; varianceBox_.TryGetDouble(typed) && std::isfinite(typed))
        variance = std::clamp(typed, 0.1, 3.0);
    CQN_Color start = startButton_.GetColor();
    // With one layer the end colour has no effect, so the stored one is used and the button cannot
    // make the preview count as outdated.
    CQN_Color end = count > 1 ? endButton_.GetColor() : end_;
    const bool changed = inches != size_ || miter != miter_ || count != layerCount_ ||
                         variance != variance_ || !SameColor(start, start_) || !SameColor(end, end_);
    size_ = inches;
    miter_ = miter;
    layerCount_ = count;
    variance_ = variance;
    start_ = start;
    end_ = end;

    std::unique_ptr<CQN_VeskObject> result;
    // The preview is reused only if it is on the page, came from the last computation and agrees
    // with all the values just read.
    if (hasPreview_ && previewCurrent_ && !changed) {
        // Passing false hands the pending objects back to the caller, where true is used elsewhere
        // to discard them.
        std::vector<std::unique_ptr<CQN_VeskObject>> previewed = page_.ClearPendingObjects(false);
        hasPreview_ = false;
        if (!previewed.empty()) {
            result = std::move(previewed.front());
            // The preview was computed with the final flag off, so its paths are smoothed here; a
            // shadow computed below with the flag on skips this.
            PathReplacementSet smoothing;
            (void)smoothing.Apply({result.get()}, kSmoothTolerance, 0, nullptr);
        }
    }
    // Also reached when the page had no pending object to give back.
    if (result == nullptr)
        result = ComputeShadow(true);
    if (result == nullptr) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString(u"Error"), CQN_WideString(kNoPathsMessage));
        return false;
    }
    (void)page_.ClearPendingObjects(true);
    hasPreview_ = false;
    result->name = CQN_WideString(u"Shadow Layer");
    const bool printAndCut = printCutBox_.IsChecked();
    // The cut outline overrides the shadow's own look: no fill and a grey line, whatever colours
    // were chosen.
    if (printAndCut) {
        result->SetCutStyle(CutStyle::PrintCutCut);
        result->SetFillType(FillType::None);
        result->SetStrokeType(StrokeType::Color);
        result->SetStrokeColor(Grey136());
    }

    // Placement: an inset shadow on top of the page, any other just below
    // the lowest selected object.
    CQN_UndoAction_Vesk* action = step_->Action();
    CQN_VeskSelection& selection = page_.GetSelection();
    // result is moved into the page below, and the undo item still needs to refer to the object.
    CQN_VeskObject* placed = result.get();
    if (inset_) {
        if (!page_.AddObject(std::move(result), 0, action))
            return false;
    } else {
        CQN_VeskObject* bottom = selection.GetBottomObject();
        // The shadow goes in next to the lowest selected object, which requires that object to
        // exist and to have a parent.
        if (bottom == nullptr || bottom->GetParent() == nullptr) {
            page_.AddPendingObject(std::move(result), kPreviewBelow); // kept on show; OK may be tried again
            hasPreview_ = true;
            return false;
        }
        if (!page_.InsertBeforeObject(std::move(result), bottom))
            return false;
        // Inserting takes no undo action, unlike AddObject in the inset branch, so the item is
        // added by hand.
        if (action != nullptr)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*placed));
    }
    // The design is printed once its outline stands, in the same step.
    if (printAndCut) {
        // The undo items have to be taken before the cut style changes, or they would record the
        // new style.
        selection.AddSimpleAppearanceUndoItems(action, AppearancePart::CutStyle);
        selection.SetCutStyle(CutStyle::PrintCutPrint);
    }
    // Everything that belongs to the step is done by now; the commit comes last so that undo takes
    // back the shadow and the style change together.
    BumpDocumentChangeCounter();
    (void)step_->Commit();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}
