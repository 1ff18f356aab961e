// The knockout dialog.
#include "fxdialogs/effects/KnockoutDialog.h"

#include "fxdialogs/effects/FxDialog.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "panels/PanelHost.h"
#include "pathops/ObjectUtilsKnockout.h"

#include <algorithm>
#include <vector>

// Builds one knockout object from the selected objects and a gap, and on OK puts it in the place
// of those objects. The gap box is read into gap_ in inches, RunKnockout makes the result, and a
// preview parks that result in the page's pending list. previewShown_ and previewGap_ record what
// is on show, so that OK can take over a preview made with the same gap. OK commits the undo step
// opened at construction if the document changed; Cancel undoes it.
Layout CQN_VeskKnockoutDialog::Template()
{
    return Window("Knockout", Column({Form({{"Gap:", Measure(Gap)}}),
                                      Buttons({Button(Preview, "Preview"), Button(kIdOk, "OK").Default(),
                                               Button(kIdCancel, "Cancel")})}));
}

CQN_VeskKnockoutDialog::CQN_VeskKnockoutDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
    : host_(host), selection_(selection)
{
    // Finishing the tool's edit first puts its changes into the state and checkpoint saved below,
    // so Cancel does not take them back.
    host_.FinishToolEdit();
    DocumentChangeCounter = 0;
    undo_ = host_.CreateUndoAction(CQN_WideString("FX"));
    if (undo_ != nullptr) {
        (void)undo_->SaveUndoState(0);
        (void)undo_->SaveTempCheckpoint();
    }
}

CQN_VeskKnockoutDialog::~CQN_VeskKnockoutDialog()
{
    // A preview still shown goes with the dialog.
    (void)TakePreview();
}

CQN_VeskPage* CQN_VeskKnockoutDialog::GetPage() const
{
    if (selection_ != nullptr && selection_->page != nullptr)
        return selection_->page;
    return host_.GetCurrentPage();
}

bool CQN_VeskKnockoutDialog::OnInitDialog()
{
    if (!AttachControls() || !LoadControls())
        return false;
    UpdateControls();
    return true;
}

bool CQN_VeskKnockoutDialog::AttachControls()
{
    (void)Bind(gapBox_, Gap);
    gapBox_.valueEvent.Connect([this](CQN_ControlEditBox* box) { (void)OnControlNotify(0, box); });
    return true;
}

bool CQN_VeskKnockoutDialog::LoadControls()
{
    gapBox_.SetInputMode(EditInputMode::SignedDecimal);
    TakeReturnAsOk(gapBox_);
    gapBox_.precision = 3; // a spin step writes the gap as a typed one shows
    // The spin limits are in the shown unit, so the unit is asked for here, before UpdateControls
    // sets the factor. Negative gaps are allowed in every unit.
    switch (host_.GetDocumentUnits()) {
    case 1: gapBox_.AddSpinArrows(-20, 200, 1); break;
    case 2: gapBox_.AddSpinArrows(-20, 20, 0.1); break;
    default: gapBox_.AddSpinArrows(-10, 99, 0.05); break;
    }
    return true;
}

void CQN_VeskKnockoutDialog::UpdateControls()
{
    // This sorts the selection's own list, not a copy, so RunKnockout later hands over the sources
    // in drawing order.
    if (selection_ != nullptr)
        std::stable_sort(selection_->objects.begin(), selection_->objects.end(),
                         [](const CQN_VeskObject* a, const CQN_VeskObject* b) { return a->draw_order < b->draw_order; });
    MeasureUnit unit = MeasureUnit::Inch;
    // An unknown unit falls back to inches with a factor of 1.0, where the effect frame's SetUnits
    // would keep the old factor.
    if (!DocumentUnitFactor(host_.GetDocumentUnits(), unitFactor_, unit))
        unitFactor_ = 1.0;
    gapBox_.SetUnit(unit, false);
    (void)gapBox_.SetDouble(gap_ * unitFactor_, 0, 2, true);
}

bool CQN_VeskKnockoutDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    if (info.code != CommandCode::Clicked && info.code != CommandCode::Accelerator)
        return false;
    switch (id) {
    case kIdOk:
        (void)ApplyKnockout();
        // ApplyKnockout never refuses. If the box holds no number, gap_ keeps its last value and
        // the knockout is made with that.
        EndWithResult(kIdOk);
        return true;
    case kIdCancel:
        (void)TakePreview();
        // The preview had to be taken off before this point, while selection_ still leads to the
        // page that holds it; Undo replaces that page.
        if (undo_ != nullptr) {
            (void)undo_->Undo();
            // The page came back from its checkpoint as a new page: the old
            // selection has gone with the old one.
            selection_ = nullptr;
        }
        undo_.reset();
        host_.RefreshCanvas(CanvasRepaint);
        host_.RefreshLayers(false);
        if (IsRunningModally() && !HasEnded())
            EndModal(kIdCancel);
        return true;
    case Preview: PreviewKnockout(); return true;
    default: return false;
    }
}

bool CQN_VeskKnockoutDialog::OnControlNotify(int /*code*/, CQN_Control* sender)
{
    if (sender != &gapBox_)
        return false;
    double typed = 0;
    // A readable number is written back with three decimals. No preview follows: only the Preview
    // button draws one.
    if (gapBox_.TryGetDouble(typed))
        (void)gapBox_.SetDouble(typed, 0, 3, true);
    return true;
}

// Both callers pass gap_ itself and ignore the result, so a failed read must leave it untouched,
// as this does. In millimetres, 2.54 typed gives a gap of 0.1 inch.
bool CQN_VeskKnockoutDialog::ReadGap(double& inches) const
{
    double typed = 0;
    if (!gapBox_.IsBound() || gapBox_.GetFullText().IsEmpty() || !gapBox_.TryGetDouble(typed))
        return false;
    inches = typed / unitFactor_;
    return true;
}

namespace {

/// A selected layer stands for its members, as the menus count it.
void AddKnockoutSources(CQN_VeskObjectUtilsKnockout& knockout, CQN_VeskObject* object)
{
    if (object == nullptr)
        return;
    if (object->kind != ObjectKind::Layer) {
        knockout.AddObject(object);
        return;
    }
    // Layers inside layers are opened the same way, and an empty one adds nothing. An object of
    // another kind is handed over whole, without its children being visited.
    for (const auto& child : object->children)
        AddKnockoutSources(knockout, child.get());
}

} // namespace

// The page is not changed here; the caller owns the result, which is null without a selection.
std::unique_ptr<CQN_VeskObject> CQN_VeskKnockoutDialog::RunKnockout() const
{
    if (selection_ == nullptr)
        return nullptr;
    CQN_VeskObjectUtilsKnockout knockout;
    for (CQN_VeskObject* object : selection_->objects)
        AddKnockoutSources(knockout, object);
    KnockoutSettings settings;
    settings.gap = gap_;
    return knockout.Knockout(settings);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskKnockoutDialog::TakePreview()
{
    if (!previewShown_)
        return nullptr;
    // The flag falls before the page is looked up, so a second call does nothing. ApplyKnockout
    // and EndWithResult rely on this, as both take the preview during one OK.
    previewShown_ = false;
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return nullptr;
    // Passing false hands the objects back instead of destroying them, which lets OK reuse the
    // shown result.
    std::vector<std::unique_ptr<CQN_VeskObject>> taken = page->ClearPendingObjects(false);
    if (taken.empty())
        return nullptr;
    return std::move(taken.back());
}

void CQN_VeskKnockoutDialog::PreviewKnockout()
{
    (void)ReadGap(gap_);
    // The stale result leaves the canvas before it goes.
    (void)TakePreview();
    std::unique_ptr<CQN_VeskObject> result = RunKnockout();
    CQN_VeskPage* page = GetPage();
    if (result == nullptr || page == nullptr)
        return;
    // The result covers the sources' own area: it is drawn in place of the
    // selected objects, so the cut-out and the gap show on filled shapes.
    page->AddPendingObject(std::move(result), 1);
    previewShown_ = true;
    // Remembers the gap the shown result was made with, as gap_ may be read anew before OK
    // compares the two.
    previewGap_ = gap_;
    host_.RefreshCanvas(CanvasRepaint);
}

bool CQN_VeskKnockoutDialog::ApplyKnockout()
{
    (void)ReadGap(gap_);
    CQN_VeskPage* page = GetPage();
    // The list is copied because clearing the selection below would empty the original before the
    // sources are deleted.
    std::vector<CQN_VeskObject*> sources = selection_ != nullptr ? selection_->objects : std::vector<CQN_VeskObject*>{};
    // The shown result is used when it was made with this gap; it leaves
    // the canvas first either way.
    const bool sameGap = previewShown_ && previewGap_ == gap_;
    // The comparison above has to come first, since TakePreview resets previewShown_. With a
    // preview made at 0.1 and a box now at 0.2, the taken result is discarded and a new one made.
    std::unique_ptr<CQN_VeskObject> result = TakePreview();
    if (!sameGap)
        result = RunKnockout();
    // The sources are deleted only once a result and a page are there; without them the document
    // stays as it is. A new result must also be made before this point, because RunKnockout reads
    // the sources.
    if (result != nullptr && page != nullptr) {
        if (selection_ != nullptr)
            selection_->Clear();
        for (CQN_VeskObject* source : sources)
            (void)page->DeleteObject(source, nullptr, undo_.get());
        (void)page->AddObject(std::move(result), 0, undo_.get());
    }
    host_.RefreshCanvas(CanvasRepaint);
    return true;
}

void CQN_VeskKnockoutDialog::EndWithResult(int result)
{
    (void)TakePreview();
    // OnCommand comes here for OK only; Cancel has its own ending because it must undo. The items
    // and the redo state go into the step before the commit takes it.
    if (result == kIdOk && undo_ != nullptr) {
        undo_->FlushItems();
        (void)undo_->SaveRedoState(0);
        // A knockout that changed nothing leaves no step.
        if (DocumentChangeCounter != 0)
            host_.CommitUndoAction(std::move(undo_));
        undo_.reset();
    }
    host_.RefreshLayers(false);
    if (IsRunningModally() && !HasEnded())
        EndModal(result);
}
