/*
 * Sets one pierce spacing on every selected object, writing to the objects themselves even for a
 * preview. The constructor therefore opens an undo step that holds their earlier appearance before
 * any value is applied. Preview and OK both go through Apply; OK then commits the step, while
 * Cancel or plain destruction goes through Revert. The flag ended_ records that one of these
 * endings has happened, so that the step is not ended twice.
 */
#include "fxdialogs/objectops/PierceDialog.h"

#include "fxdialogs/objectops/ObjectOpDialogs.h"

#include "document/DocumentTypes.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/DerivedSettings.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "panels/bars/PanelUndoStep.h"

#include <cmath>

Layout CQN_VeskPierceDialog::Template()
{
    return Window("Pierce",
                  Column({
                      Form({{"Spacing:", Measure(SpacingBox).Chars(10).Tip("Distance between two holes")}}),
                      Buttons({Button(PreviewButton, "Preview"), Button(kIdOk, "OK").Default(),
                               Button(kIdCancel, "Cancel")}),
                  }));
}

CQN_VeskPierceDialog::CQN_VeskPierceDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page)
    : host_(host), page_(page)
{
    step_ = BeginAppearanceStep(host_, page_, CQN_WideString(u"Pierce"));
}

CQN_VeskPierceDialog::~CQN_VeskPierceDialog()
{
    // Covers a dialog destroyed without OK or Cancel, whose previewed spacing would otherwise stay
    // on the objects.
    if (!ended_)
        Revert();
}

bool CQN_VeskPierceDialog::AttachControls()
{
    Bind(spacingBox_, SpacingBox);
    return true;
}

bool CQN_VeskPierceDialog::LoadControls()
{
    static constexpr std::pair<MeasureUnit, double> kUnits[] = {
        {MeasureUnit::Inch, 1.0}, {MeasureUnit::Mm, 25.4}, {MeasureUnit::Cm, 2.54}};
    const int code = host_.GetDocumentUnits();
    const auto& [unit, factor] = kUnits[code >= 0 && code <= 2 ? code : 0];
    unitFactor_ = factor;
    spacingBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    spacingBox_.SetUnit(unit, false);
    spacingBox_.AddSpinArrows(0.001, 99, 0.1);
    spacingBox_.precision = 3;
    // The box starts from the first selected object's spacing, even if the others differ; without
    // pierce settings there, the default of spacing_ is shown.
    const CQN_VeskObject* first = page_.GetSelection().GetObject(0);
    if (first != nullptr && first->GetPierceSettings() != nullptr)
        spacing_ = first->GetPierceSettings()->value;
    spacingBox_.SetDouble(spacing_ * unitFactor_, 0, 3, true);
    return true;
}

bool CQN_VeskPierceDialog::ReadValues()
{
    double value = 0;
    if (!spacingBox_.TryGetDouble(value))
        return true; // an empty box keeps the spacing
    // Zero is refused as well as non-finite numbers, and spacing_ keeps its last good value.
    if (!std::isfinite(value) || value <= 0)
        return false;
    // The spacing is held in inches: 5.08 typed in millimetres becomes 0.2.
    spacing_ = value / unitFactor_;
    return true;
}

bool CQN_VeskPierceDialog::Apply()
{
    if (!ReadValues())
        return false;
    CQN_VeskPierceSettings settings;
    settings.value = spacing_;
    for (CQN_VeskObject* object : page_.GetSelection().Objects())
        (void)object->SetPierceSettings(&settings, true);
    // With an empty selection nothing was set, so the document does not count as changed.
    if (!page_.GetSelection().IsEmpty())
        BumpDocumentChangeCounter();
    host_.RefreshCanvas(CanvasRepaint);
    return true;
}

void CQN_VeskPierceDialog::Revert()
{
    // Set first, so that the destructor does not revert again after a Cancel.
    ended_ = true;
    // The undo has to run before Drop, because the action belongs to the step.
    if (CQN_UndoAction_Vesk* action = step_->Action(); action != nullptr && step_->Changed())
        (void)action->Undo();
    step_->Drop();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
}

bool CQN_VeskPierceDialog::SaveControls()
{
    // Applying again picks up a spacing typed since the last preview. If it is refused, ended_
    // stays false and Cancel can still restore the objects.
    if (!Apply())
        return false;
    ended_ = true;
    (void)step_->Commit();
    host_.RefreshLayers(false);
    return true;
}

bool CQN_VeskPierceDialog::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    if (id == PreviewButton) {
        (void)Apply();
        return true;
    }
    // Cancel still returns false after reverting, so the command goes on to close the dialog.
    if (id == kIdCancel && !ended_)
        Revert();
    return false;
}

bool CQN_VeskPierceDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || sender != &spacingBox_)
        return false;
    // Only the display is tidied here; spacing_ changes when Apply next reads the box.
    if (double value = 0; spacingBox_.TryGetDouble(value) && std::isfinite(value))
        spacingBox_.SetDouble(value, 0, 3, true);
    return true;
}
