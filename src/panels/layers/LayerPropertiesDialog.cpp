// The Layer Properties dialog.
#include "panels/layers/LayerPropertiesDialog.h"

#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "panels/bars/BarsText.h"
#include "panels/bars/PanelUndoStep.h"
#include "ui/core/DialogTemplates.h"

namespace {

/// The attributes an item keeps: all, or all but the name.
constexpr unsigned kAllAttributes = 0xFFFF;
// Differs from kAllAttributes in bit 0 alone, the bit of the name; SaveControls uses it for
// several objects, whose names it leaves as they are.
constexpr unsigned kAllButName = 0xFFFE;

} // namespace

CQN_VeskLayerPropertiesDialog::CQN_VeskLayerPropertiesDialog(CQN_VeskPanelHost& host, CQN_VeskObject* object)
    : host_(host), object_(object)
{
}

// Static, so that the layout can be registered before a dialog object exists.
Layout CQN_VeskLayerPropertiesDialog::Template()
{
    return Window("Layer Properties", Column({
                                          Form({{"Name:", Edit(Name).Chars(28)}, {"Color:", ColorButton(Color)}}),
                                          Row({CheckBox(Show, "Show"), CheckBox(Lock, "Lock"), Stretch()}),
                                          OkCancel(),
                                      }));
}

// Each member is tied to the id that Template gives its control, so an id changed there has to
// change here as well.
bool CQN_VeskLayerPropertiesDialog::AttachControls()
{
    Bind(name, Name);
    Bind(color, Color);
    Bind(show, Show);
    Bind(lock, Lock);
    return true;
}

// Fills the controls for one of three cases (one object, several selected, nothing) and leaves the
// starting values in shown_, which SaveControls later compares with. A single selected object is
// stored in object_, so from then on it is treated like one passed in and its name can be edited.
void CQN_VeskLayerPropertiesDialog::UpdateControls()
{
    const CQN_VeskSelection* selection = host_.GetSelection();
    // Taken before object_ may be filled from the selection: the name is preselected for typing
    // only when the caller passed the object.
    const bool given = object_ != nullptr;
    if (object_ == nullptr && selection != nullptr && selection->Count() == 1)
        object_ = selection->GetObject(0);
    if (object_ != nullptr) {
        shown_.color = object_->layer_color;
        shown_.visible = object_->IsVisible();
        shown_.locked = object_->IsLocked();
        name.SetText(object_->name, true);
        if (given)
            name.SelectAll();
    } else if (selection != nullptr && selection->Count() > 1) {
        name.SetText(CQN_WideString("<Mixed>"), true);
        name.Enable(false);
        const CQN_VeskObject* first = selection->GetObject(0);
        shown_.color = first->layer_color;
        shown_.visible = first->IsVisible();
        shown_.locked = first->IsLocked();
        // The first object's values are the yardstick, and a mixed flag once set stays set. Locked
        // states of no, no, yes leave mixedLocked false for two rounds and true from the third.
        for (const CQN_VeskObject* o : selection->Objects()) {
            shown_.mixedColor = shown_.mixedColor || !o->layer_color.Equals(shown_.color);
            shown_.mixedVisible = shown_.mixedVisible || o->IsVisible() != shown_.visible;
            shown_.mixedLocked = shown_.mixedLocked || o->IsLocked() != shown_.locked;
        }
        // The resets wait until the loop is over, because the loop compares every object with
        // these same fields.
        if (shown_.mixedColor)
            shown_.color = CQN_Color::FromRgb(0, 0, 0);
        if (shown_.mixedVisible)
            shown_.visible = false;
        if (shown_.mixedLocked)
            shown_.locked = false;
    } else {
        name.SetText(CQN_WideString(), true);
        name.Enable(false);
        shown_.visible = true;
    }
    color.SetColor(shown_.color, true);
    show.SetCheck(shown_.visible);
    lock.SetCheck(shown_.locked);
}

// OK closes the dialog only after SaveControls succeeds; without a current document it fails and
// the dialog stays open. Clicks on the colour button and the boxes are merely remembered here, and
// nothing reaches an object before OK.
bool CQN_VeskLayerPropertiesDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    switch (id) {
    case Ok:
        if (SaveControls()) {
            host_.RefreshCanvas(CanvasRepaint);
            host_.RefreshLayers(false);
            EndModal(kIdOk);
        }
        return true;
    case Cancel: EndModal(kIdCancel); return true;
    case Color: colorPicked_ = true; return true; // the picker has closed
    case Show:
        showTouched_ = true;
        return true;
    case Lock:
        lockTouched_ = true;
        return true;
    default: return false;
    }
}

// Writes the controls back inside one undo step. With object_ set, each attribute that differs is
// written, the name included; otherwise colour and states go to the selection. Returns true even
// when nothing differed, so OK still closes the dialog.
bool CQN_VeskLayerPropertiesDialog::SaveControls()
{
    if (host_.GetCurrentDocument() == nullptr)
        return false;
    CQN_VeskPanelUndoStep step(host_, BarsText(777, "Layer Properties"));
    CQN_WideString typed = name.GetFullText();
    if (typed.Length() > 512) // the most a name box gives
        typed = CQN_WideString(typed.View().substr(0, 512));
    const CQN_Color chosen = color.GetColor();
    const bool visible = show.IsChecked();
    const bool locked = lock.IsChecked();
    // May be null: the edits below are then made all the same, without undo items.
    CQN_UndoAction_Vesk* action = step.Action();
    bool changed = false;
    if (object_ != nullptr) {
        if (action != nullptr)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectLayerAttributes>(*object_, kAllAttributes));
        // A new name is a change of its own, undone like the others.
        if (!object_->name.Equals(typed.View(), true)) {
            object_->name = typed;
            changed = true;
        }
        if (!object_->layer_color.Equals(chosen)) {
            object_->ApplyLayerColor(chosen);
            changed = true;
        }
        if (object_->IsVisible() != visible) {
            object_->SetVisible(visible);
            changed = true;
        }
        if (object_->IsLocked() != locked) {
            object_->SetLocked(locked);
            changed = true;
        }
    } else if (CQN_VeskSelection* selection = host_.GetSelection()) {
        // Only what the user changed or clicked reaches the objects: a
        // mixed selection shows its boxes unticked, and clicking one twice
        // hides or unlocks them all.
        const bool applyColor = colorPicked_ && (shown_.mixedColor || !chosen.Equals(shown_.color));
        // On a uniform selection two clicks set the flag too, but the tests for each object below
        // find no difference and changed stays false.
        const bool applyVisible = showTouched_ || visible != shown_.visible;
        const bool applyLocked = lockTouched_ || locked != shown_.locked;
        // A loop of its own, ahead of all changes: when a group and its child are both selected,
        // colouring the group also reaches the child, whose undo item must exist by then.
        for (CQN_VeskObject* o : selection->Objects())
            if (action != nullptr)
                action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectLayerAttributes>(*o, kAllButName));
        for (CQN_VeskObject* o : selection->Objects()) {
            if (applyColor) {
                if (!o->layer_color.Equals(chosen)) {
                    o->layer_color = chosen;
                    changed = true;
                }
                // A selected Layer takes the colour for itself alone; objects of other kinds hand
                // it on to their children.
                if (o->GetKind() != ObjectKind::Layer)
                    for (const auto& child : o->Children())
                        child->ApplyLayerColor(chosen);
            }
            if (applyVisible && o->IsVisible() != visible) {
                o->SetVisible(visible);
                changed = true;
            }
            if (applyLocked && o->IsLocked() != locked) {
                o->SetLocked(locked);
                changed = true;
            }
        }
    }
    step.Commit(changed);
    return true;
}

void ShowLayerPropertiesDialog(CQN_VeskPanelHost& host, CQN_VeskObject* object)
{
    const CQN_VeskSelection* selection = host.GetSelection();
    // An explicit object needs no selection; this test stops just the call that has neither.
    if (object == nullptr && (selection == nullptr || selection->IsEmpty()))
        return;
    // DoModal is given the template's number, so the layout has to be registered under that number
    // first.
    GetDialogTemplates().Register(CQN_VeskLayerPropertiesDialog::kTemplate, &CQN_VeskLayerPropertiesDialog::Template);
    CQN_VeskLayerPropertiesDialog dialog(host, object);
    dialog.DoModal(CQN_VeskLayerPropertiesDialog::kTemplate, host.GetHostWindow(),
                   CQN_VeskLayerPropertiesDialog::kDialogId);
}
