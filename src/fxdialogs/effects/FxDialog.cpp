// The frame of the path-effect dialogs: preview, apply, cancel and the step "FX".
#include "fxdialogs/effects/FxDialog.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "effects/Fx.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"
#include "panels/PanelHost.h"

// Takes a path effect from the selection through previews to the final commit, with the steps that
// differ left to subclasses as virtual calls. A subclass installs its effect over the selection,
// SaveControls moves the box values into it, and its results go to a pending list as a preview or
// through CommitToObjects on OK. The undo step opened here holds the page as it was: EndWithResult
// commits it if DocumentChangeCounter shows a change, and undoes it on any result but OK.
CQN_VeskFxDialog::CQN_VeskFxDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : host_(host), selection_(selection)
{
    DocumentChangeCounter = 0;
    undo_ = host_.CreateUndoAction(CQN_WideString("FX"));
    if (undo_ != nullptr)
        (void)undo_->SaveUndoState(1);
}

CQN_VeskFxDialog::~CQN_VeskFxDialog() = default;

bool CQN_VeskFxDialog::AutoPreview() { return GetAppOptions().fx_auto_update; }

CQN_VeskPage* CQN_VeskFxDialog::GetPage() const
{
    if (selection_ != nullptr && selection_->page != nullptr)
        return selection_->page;
    return host_.GetCurrentPage();
}

bool CQN_VeskFxDialog::OnInitDialog()
{
    if (!AttachControls() || !LoadControls())
        return false;
    UpdateControls();
    return true;
}

bool CQN_VeskFxDialog::AttachControls()
{
    (void)Bind(autoPreview_, kAutoPreviewItem);
    (void)Bind(updatePreview_, kUpdatePreviewItem);
    return true;
}

bool CQN_VeskFxDialog::LoadControls()
{
    autoPreview_.SetCheck(AutoPreview());
    return true;
}

bool CQN_VeskFxDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    // OK and Cancel sent with another code are reported as handled but do nothing. ApplyEffect
    // returning false is what keeps the dialog open after OK.
    switch (id) {
    case kIdOk:
        if (info.code == CommandCode::Clicked || info.code == CommandCode::Accelerator)
            if (ApplyEffect())
                EndWithResult(kIdOk);
        return true;
    case kIdCancel:
        if (info.code == CommandCode::Clicked || info.code == CommandCode::Accelerator)
            if (CancelEffect())
                EndWithResult(kIdCancel);
        return true;
    case kAutoPreviewItem: ToggleAutoPreview(); return true;
    case kUpdatePreviewItem: UpdatePreview(); return true;
    default: return false;
    }
}

void CQN_VeskFxDialog::EndWithResult(int result)
{
    if (result == kIdOk) {
        // An OK that changed nothing leaves no step behind.
        if (undo_ != nullptr && DocumentChangeCounter != 0)
            host_.CommitUndoAction(std::move(undo_));
        // A committed step has already been moved out, so this reset matters only for the OK that
        // changed nothing.
        undo_.reset();
    } else {
        if (undo_ != nullptr) {
            (void)undo_->Undo();
            // The page came back from its snapshot as a new page: the old
            // selection has gone with the old one.
            selection_ = nullptr;
        }
        undo_.reset();
        host_.RefreshCanvas(CanvasRepaint);
    }
    if (IsRunningModally() && !HasEnded())
        EndModal(result);
}

void CQN_VeskFxDialog::OnEditBoxEvent(CQN_ControlEditBox* box) { (void)OnControlNotify(0, box); }

void TakeReturnAsOk(CQN_ControlEditBox& box)
{
    box.enterHandler = true;
    box.keyFlags |= kEditEnterNotifies;
    box.passEnterChar = true;
}

bool DocumentUnitFactor(int unit, double& factor, MeasureUnit& code)
{
    // The unit code is written on every path, but the factor only for a known unit, so the caller
    // must give the factor a value beforehand. Two inches show as 50.8 with unit 1 and 5.08 with
    // unit 2.
    code = MeasureUnit::Inch;
    switch (unit) {
    case 0: factor = 1.0; return true;
    case 1:
        factor = 25.4;
        code = MeasureUnit::Mm;
        return true;
    case 2:
        factor = 2.54;
        code = MeasureUnit::Cm;
        return true;
    default: return false;
    }
}

void CQN_VeskFxDialog::SetUnits(int unit)
{
    // An unknown unit leaves unitFactor_ as it was and still calls ApplyUnits, with inches.
    MeasureUnit code = MeasureUnit::Inch;
    (void)DocumentUnitFactor(unit, unitFactor_, code);
    ApplyUnits(code);
}

void CQN_VeskFxDialog::ToggleAutoPreview() { GetAppOptions().fx_auto_update = autoPreview_.IsChecked(); }

bool CQN_VeskFxDialog::ApplyEffect()
{
    if (!SaveControls())
        return false;
    // With no effect installed, OK still finishes normally and closes the dialog.
    if (effect_ != nullptr) {
        // The commit replaces the selected objects, so the selection lets go of them first. The
        // effect does not need it any more: its source was set in InstallEffect.
        if (selection_ != nullptr)
            selection_->Clear();
        (void)effect_->Apply();
        (void)effect_->SmoothResults();
        (void)effect_->CommitToObjects(undo_.get());
    }
    FinishApply();
    return true;
}

void CQN_VeskFxDialog::FinishApply()
{
    // The redo state is taken after the effect's commit, so it holds the results.
    if (undo_ != nullptr)
        (void)undo_->SaveRedoState(1);
    (void)TakePreview(true);
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
}

// Only the preview goes here; the page itself is put back by the Undo call in EndWithResult.
bool CQN_VeskFxDialog::CancelEffect()
{
    (void)TakePreview(true);
    host_.RefreshCanvas(CanvasRepaint);
    return true;
}

void CQN_VeskFxDialog::UpdatePreview()
{
    // A refused value leaves the last preview on the canvas.
    if (SaveControls())
        ShowPreview();
}

void CQN_VeskFxDialog::ShowPreview()
{
    ShowResultPreview(kPreviewList);
}

void CQN_VeskFxDialog::ShowResultPreview(int list, double opacity)
{
    CQN_VeskPage* page = GetPage();
    if (effect_ == nullptr || page == nullptr)
        return;
    (void)effect_->Apply();
    // The new group is built before the old preview is dropped. If there is no group, the old
    // preview still goes and the canvas is repainted without one.
    std::unique_ptr<CQN_VeskObjectGroup> group = effect_->BuildResultGroup(0);
    (void)TakePreview(true);
    if (group != nullptr) {
        // Zero is a real opacity and is applied; only a negative number means leave the group's
        // own.
        if (opacity >= 0)
            (void)group->SetFillOpacity(opacity);
        page->AddPendingObject(std::move(group), list);
    }
    host_.RefreshCanvas(CanvasRepaint);
}

std::vector<std::unique_ptr<CQN_VeskObject>> CQN_VeskFxDialog::TakePreview(bool destroy)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return {};
    // With destroy false the caller becomes the owner of the returned objects.
    return page->ClearPendingObjects(destroy);
}

void CQN_VeskFxDialog::PreviewIfAuto()
{
    if (AutoPreview())
        ShowPreview();
}

void CQN_VeskFxDialog::InstallEffect(std::unique_ptr<CQN_VeskFx> effect, unsigned sourceFlags, bool bake)
{
    // The effect is kept even when there is no selection; it then has no source and nothing is
    // baked.
    effect_ = std::move(effect);
    if (selection_ == nullptr)
        return;
    (void)effect_->SetSource(selection_, sourceFlags);
    if (bake)
        selection_->CommitTopLevelTransforms(CommitBake);
}

void CQN_VeskFxDialog::PrepareBox(CQN_ControlEditBox& box, EditInputMode mode, double minimum, double maximum,
                                  double step)
{
    box.SetInputMode(mode);
    box.AddSpinArrows(minimum, maximum, step);
    TakeReturnAsOk(box);
    // The event goes through a virtual method, so a subclass may handle its boxes there instead of
    // in OnControlNotify.
    box.valueEvent.Connect([this](CQN_ControlEditBox* changed) { OnEditBoxEvent(changed); });
}

bool CQN_VeskFxDialog::ReadNumber(const CQN_ControlEditBox& box, double& value)
{
    if (!box.IsBound() || box.GetFullText().IsEmpty())
        return false;
    return box.TryGetDouble(value);
}

bool CQN_VeskFxDialog::ReadLength(const CQN_ControlEditBox& box, double& inches) const
{
    double typed = 0;
    if (!ReadNumber(box, typed))
        return false;
    // The result is written only on success, so a caller's earlier value survives an empty or
    // unreadable box.
    inches = typed / unitFactor_;
    return true;
}

void CQN_VeskFxDialog::ShowLength(CQN_ControlEditBox& box, double inches, int decimals)
{
    (void)box.SetDouble(inches * unitFactor_, 0, decimals, true);
}

bool CQN_VeskFxDialog::ReadShownLength(const CQN_ControlEditBox& box, double stored, int decimals,
                                       double& inches) const
{
    double typed = 0;
    if (!ReadNumber(box, typed))
        return false;
    double shown = 0;
    std::size_t consumed = 0;
    const CQN_WideString text = FormatDecimal(stored * unitFactor_, 0, decimals);
    // Take 1/3 inch shown in millimetres with two decimals: the box reads 8.47, and dividing that
    // by 25.4 would give 0.33346. Because 8.47 equals the number read back from the same
    // formatting, the stored 1/3 is returned. Any other typed number is converted as usual.
    inches = ReadLeadingNumber(text.View(), shown, consumed) && typed == shown ? stored : typed / unitFactor_;
    return true;
}

Layout CQN_VeskFxDialog::PreviewAndButtons(const char* updateCaption, bool autoBox)
{
    Layout update = Button(kUpdatePreviewItem, updateCaption);
    // Without the check box, AttachControls still tries to bind it and ignores the result.
    Layout row = autoBox ? Row({CheckBox(kAutoPreviewItem, "Auto Preview"), Stretch(), std::move(update)})
                         : Row({Stretch(), std::move(update)});
    return Column({std::move(row), OkCancel()});
}
