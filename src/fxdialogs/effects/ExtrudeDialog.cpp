// The 3D extrude dialog.
#include "fxdialogs/effects/ExtrudeDialog.h"

#include "fxdialogs/effects/FxDialog.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Bounds.h"
#include "panels/PanelHost.h"
#include "pathops/ClipperBridge.h"

#include <algorithm>
#include <vector>

// Turns the selection into one extruded shape, shown first as a preview and put into the page on
// OK. Controls are read into settings_, the maker builds the shape from settings_ and the selected
// objects, and the shape goes either to the pending list or into the object tree. Settings hold
// lengths in inches; unitFactor_ is applied only when a length is shown or read. The undo step
// opened at construction lives until EndWithResult, which both OK and Cancel use to commit or drop
// it.
Layout CQN_VeskFxExtrudeDialog::Template()
{
    return Window("3D Extrude",
                  Column({Form({{"X Offset:", Measure(OffsetX)},
                                {"Y Offset:", Measure(OffsetY)},
                                {"Depth:", Measure(Depth)},
                                {"Color:", ColorButton(Color)}}),
                          Edit(Third).Hidden().Name("Scale"), CheckBox(UsePerspective, "Use Perspective"),
                          CheckBox(RemoveForeground, "Remove foreground"), CheckBox(OutlineOnly, "Outline only"),
                          Row({CheckBox(AutoPreview, "Auto Preview"), Stretch(), Button(UpdatePreview, "Update Preview")}),
                          OkCancel()}));
}

CQN_VeskFxExtrudeDialog::CQN_VeskFxExtrudeDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    // The tool's open edit is finished before the undo state is saved, so that its changes belong
    // to that state and not to the extrude step.
    host_.FinishToolEdit();
    DocumentChangeCounter = 0;
    undo_ = host_.CreateUndoAction(CQN_WideString("3D Extrude"));
    if (undo_ != nullptr)
        (void)undo_->SaveUndoState(0);
    page_.NumberObjects();
}

CQN_VeskFxExtrudeDialog::~CQN_VeskFxExtrudeDialog() = default;

bool CQN_VeskFxExtrudeDialog::OnInitDialog()
{
    // UpdateControls has to come last: it fills the bound and prepared controls and, as Auto
    // Preview starts ticked, draws the first preview from them.
    if (!AttachControls() || !LoadControls())
        return false;
    UpdateControls();
    return true;
}

// Bind results are ignored here, so a control that did not bind does not stop the dialog;
// ReadSettings tests IsBound for the four boxes instead.
bool CQN_VeskFxExtrudeDialog::AttachControls()
{
    (void)Bind(offsetX_, OffsetX);
    (void)Bind(offsetY_, OffsetY);
    (void)Bind(third_, Third);
    (void)Bind(depth_, Depth);
    (void)Bind(autoPreview_, AutoPreview);
    (void)Bind(usePerspective_, UsePerspective);
    (void)Bind(removeForeground_, RemoveForeground);
    (void)Bind(color_, Color);
    (void)Bind(outlineOnly_, OutlineOnly);
    return true;
}

bool CQN_VeskFxExtrudeDialog::LoadControls()
{
    for (CQN_ControlEditBoxMeasure* box : {&offsetX_, &offsetY_, &depth_}) {
        const bool depth = box == &depth_;
        box->SetInputMode(depth ? EditInputMode::UnsignedDecimal : EditInputMode::SignedDecimal);
        // These ranges last until SetUnits runs. For units 0, 1 and 2 it sets new ones, with depth
        // then starting at 0 instead of 0.1; another unit keeps these.
        box->AddSpinArrows(depth ? 0.1 : -20, 20, 0.5);
        box->precision = 3; // a spin step writes the length as the box shows it
        TakeReturnAsOk(*box);
        // third_ is not in this loop, so a change in it raises no notification here.
        box->valueEvent.Connect([this](CQN_ControlEditBox* changed) { (void)OnControlNotify(0, changed); });
    }
    (void)third_.Show(false);
    return true;
}

// unitFactor_ is the number of display units in an inch: 0.5 inch shows as 12.7 in millimetres and
// 1.27 in centimetres.
void CQN_VeskFxExtrudeDialog::SetUnits(int unit)
{
    MeasureUnit code = MeasureUnit::Inch;
    double step = 0.2, range = 100;
    switch (unit) {
    case 0: unitFactor_ = 1.0; break;
    case 1:
        unitFactor_ = 25.4;
        code = MeasureUnit::Mm;
        step = 1;
        range = 1000;
        break;
    case 2:
        unitFactor_ = 2.54;
        code = MeasureUnit::Cm;
        step = 0.5;
        range = 1000;
        break;
    default:
        // Another unit keeps the factor and the ranges.
        for (CQN_ControlEditBoxMeasure* box : {&offsetX_, &offsetY_, &depth_})
            box->SetUnit(MeasureUnit::Inch, true);
        return;
    }
    // The spin limits count in the shown unit, so the same 1000 means about 39.4 inches in
    // millimetres and 393.7 inches in centimetres.
    offsetX_.AddSpinArrows(-range, range, step);
    offsetY_.AddSpinArrows(-range, range, step);
    depth_.AddSpinArrows(0, range, step);
    for (CQN_ControlEditBoxMeasure* box : {&offsetX_, &offsetY_, &depth_})
        box->SetUnit(code, true);
}

void CQN_VeskFxExtrudeDialog::UpdateControls()
{
    // The unit comes first because the lengths below are shown through unitFactor_.
    SetUnits(host_.GetDocumentUnits());
    CQN_VeskBounds bounds;
    // Nothing else in the dialog sets these bounds, so previews and OK both use the box measured
    // here. If no bounds are found, the settings keep the ones they had.
    if (GetObjectsBoundsInches(page_.GetSelection().objects, bounds)) {
        settings_.x0 = bounds.x0;
        settings_.y0 = bounds.y0;
        settings_.x1 = bounds.x1;
        settings_.y1 = bounds.y1;
    }
    (void)offsetX_.SetDouble(settings_.offsetX * unitFactor_, 0, 3, true);
    (void)offsetY_.SetDouble(settings_.offsetY * unitFactor_, 0, 3, true);
    (void)depth_.SetDouble(settings_.depth * unitFactor_, 0, 3, true);
    (void)third_.SetDouble(settings_.third, 0, 2, true);
    usePerspective_.SetCheck(settings_.usePerspective);
    removeForeground_.SetCheck(settings_.removeForeground);
    outlineOnly_.SetCheck(settings_.outlineOnly);
    color_.SetColor(settings_.color, true);
    autoPreview_.SetCheck(autoPreviewOn_);
    // The preview reads every value back from the controls, so it may run only once all of them
    // are filled.
    if (autoPreviewOn_)
        ShowExtrudePreview();
}

bool CQN_VeskFxExtrudeDialog::ReadSettings(bool reshow)
{
    // Numbers are gathered here first and stored only after all four boxes have been read, so one
    // bad box leaves the settings whole. With reshow, boxes ahead of the bad one may already have
    // been rewritten.
    double values[4] = {};
    CQN_ControlEditBox* boxes[4] = {&offsetX_, &offsetY_, &third_, &depth_};
    for (int i = 0; i < 4; ++i) {
        if (!boxes[i]->IsBound() || boxes[i]->GetFullText().IsEmpty() || !boxes[i]->TryGetDouble(values[i]))
            return false;
        // Index 2 is third_, which has no unit and is neither converted nor shown again. For the
        // others, 12.7 typed in millimetres becomes 0.5 inch. The reshown text has three decimals
        // while the value keeps all that was typed, so a later read takes the rounded number.
        if (i != 2) {
            values[i] /= unitFactor_;
            if (reshow)
                (void)boxes[i]->SetDouble(values[i] * unitFactor_, 0, 3, true);
        }
    }
    // removeForeground is left out: ApplyExtrude takes it from its box just before it builds the
    // final shape.
    settings_.usePerspective = usePerspective_.IsChecked();
    settings_.outlineOnly = outlineOnly_.IsChecked();
    settings_.color = color_.GetColor();
    settings_.offsetX = values[0];
    settings_.offsetY = values[1];
    settings_.third = values[2];
    settings_.depth = values[3];
    return true;
}

void CQN_VeskFxExtrudeDialog::ClearPreview() { (void)page_.ClearPendingObjects(true); }

void CQN_VeskFxExtrudeDialog::ShowExtrudePreview()
{
    // The old preview is cleared only after the new shape exists, so a box emptied while typing,
    // or a maker that builds nothing, leaves the last preview on the canvas.
    if (!ReadSettings(true))
        return;
    CQN_VeskFxExtrudeMaker maker;
    std::unique_ptr<CQN_VeskObject> shape = maker.Make(page_.GetSelection().objects, settings_);
    if (shape == nullptr)
        return;
    ClearPreview();
    page_.AddPendingObject(std::move(shape), kPreviewList);
    // The mat draws this list in place of the selected objects, so copies of
    // them follow the shape, in their drawing order: the design stays in
    // sight over its sides, as after OK.
    std::vector<CQN_VeskObject*> selected = page_.GetSelection().objects;
    // Numbers are brought up to date right before they are compared. The sort works on a local
    // copy, so the page's selection keeps its own order.
    page_.NumberObjects();
    std::stable_sort(selected.begin(), selected.end(), [](const CQN_VeskObject* a, const CQN_VeskObject* b) {
        return a->draw_order < b->draw_order;
    });
    // A copy holds the records of its lattice and other derived content, not
    // the shapes: they are built for it, so that it shows as its source does.
    for (const CQN_VeskObject* object : selected) {
        if (object == nullptr)
            continue;
        std::unique_ptr<CQN_VeskObject> copy = object->Clone(CloneGeometry, AttrAll);
        copy->RebuildDerived(0);
        page_.AddPendingObject(std::move(copy), kPreviewList);
    }
    host_.RefreshCanvas(CanvasRepaint);
}

// False means refused: a box without a number, or a shape the page would not insert. The undo step
// then stays open for another OK or for Cancel.
bool CQN_VeskFxExtrudeDialog::ApplyExtrude()
{
    ClearPreview();
    // A refused OK leaves the dialog open with the preview gone from the mat.
    const auto refuse = [this] {
        host_.RefreshCanvas(CanvasRepaint);
        return false;
    };
    if (!ReadSettings(false))
        return refuse();
    settings_.removeForeground = removeForeground_.IsChecked();
    CQN_VeskSelection& selection = page_.GetSelection();
    CQN_VeskFxExtrudeMaker maker;
    std::unique_ptr<CQN_VeskObject> shape = maker.Make(selection.objects, settings_);
    if (shape != nullptr) {
        // Smoothing is done for the final shape only; previews show the maker's paths as built.
        SmoothObjectPaths(*shape, 0.2);
        shape->name = CQN_WideString("3D Extrude");
        CQN_VeskObject* reference = selection.GetBottomObject();
        if (reference == nullptr)
            reference = page_.root.get();
        // The undo item needs the object after ownership has moved into the page, so its address
        // is kept before the move.
        CQN_VeskObject* inserted = shape.get();
        // Directly below the lowest selected object, in its parent.
        if (!page_.InsertBeforeObject(std::move(shape), reference))
            return refuse();
        if (undo_ != nullptr)
            undo_->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*inserted));
    }
    EndWithResult(kIdOk);
    return true;
}

void CQN_VeskFxExtrudeDialog::EndWithResult(int result)
{
    if (result == kIdOk && undo_ != nullptr) {
        // Pending items and the redo state must be in the step before the commit, which takes
        // undo_ away.
        undo_->FlushItems();
        (void)undo_->SaveRedoState(0);
        // An OK whose maker built nothing still counts as a step.
        host_.CommitUndoAction(std::move(undo_));
    }
    // After OK this pointer is already empty. On Cancel it drops the step without undoing it,
    // which is enough because previews touch only the pending list.
    undo_.reset();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    // ApplyExtrude can also be called outside a modal run; the test keeps EndModal out of that
    // case and from being called twice.
    if (IsRunningModally() && !HasEnded())
        EndModal(result);
}

bool CQN_VeskFxExtrudeDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (info.code != CommandCode::Clicked && info.code != CommandCode::Accelerator)
        return false;
    switch (id) {
    case kIdOk: (void)ApplyExtrude(); return true;
    case kIdCancel:
        ClearPreview();
        EndWithResult(kIdCancel);
        return true;
    case UsePerspective:
    case OutlineOnly:
    case Color:
        if (autoPreviewOn_)
            ShowExtrudePreview();
        return true;
    case UpdatePreview: ShowExtrudePreview(); return true;
    // Ticking the box only sets the flag; the next changed value or Update Preview draws.
    case AutoPreview: autoPreviewOn_ = autoPreview_.IsChecked(); return true;
    default: return false;
    }
}

bool CQN_VeskFxExtrudeDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &offsetX_ && sender != &offsetY_ && sender != &depth_)
        return false;
    double value = 0;
    auto* box = static_cast<CQN_ControlEditBox*>(sender);
    // Only the changed box is tested here; the preview then reads all four and gives up if another
    // one holds no number.
    if (!box->GetFullText().IsEmpty() && box->TryGetDouble(value) && autoPreviewOn_)
        ShowExtrudePreview();
    return true;
}
