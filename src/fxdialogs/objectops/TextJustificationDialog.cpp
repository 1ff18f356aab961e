/*
 * Edits the justification record of the selected plain texts while the document shows the result.
 * The constructor puts the texts into an undo action and copies their opening records.
 * LoadControls then fills the controls, and ReadValues turns them back into settings_, which
 * previews and OK write straight into the texts. From there the run ends once, either in
 * SaveControls, which commits the action, or in EndWithCancel, which undoes it; ended_ records
 * that one of them has run. AttachControls has to bind the controls before LoadControls fills
 * them.
 */
#include "fxdialogs/objectops/TextJustificationDialog.h"

#include "document/DocumentTypes.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "fxdialogs/objectops/OffsetDistance.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"

#include <cmath>

namespace {

/// The selected texts that justification applies to: plain texts only.
std::vector<CQN_VeskObjectGroupText*> PlainTexts(const CQN_VeskSelection& selection)
{
    std::vector<CQN_VeskObjectGroupText*> texts;
    for (CQN_VeskObject* object : selection.Objects())
        if (object->kind == ObjectKind::Text)
            if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(object);
                text != nullptr && text->GetTextKind() == TextKind::Plain)
                texts.push_back(text);
    return texts;
}

// Compares the width exactly and in both width modes, so two records that use the longest line
// still differ when their stored custom widths do.
bool SameRecord(const TextJustificationSettings& a, const TextJustificationSettings& b)
{
    return a.adjustMode == b.adjustMode && a.widthMode == b.widthMode && a.lastLineMode == b.lastLineMode &&
           a.width == b.width;
}

} // namespace

Layout CQN_VeskTextJustificationDialog::Template()
{
    return Window("Justification",
                  Column({
                      Form({
                          {"Adjust:", DropDown(AdjustList).Chars(14)},
                          {"Width:", DropDown(WidthList).Chars(14)},
                          {"", Measure(WidthBox).Chars(10).Name("Custom width")},
                          {"Last Line:", DropDown(LastLineList).Chars(14)},
                      }),
                      Row({CheckBox(AutoPreviewCheck, "Auto Preview"), Stretch(), Button(PreviewButton, "Preview")}),
                      OkCancel(),
                  }));
}

CQN_VeskTextJustificationDialog::CQN_VeskTextJustificationDialog(CQN_VeskPanelHost& host,
                                                                 CQN_VeskSelection& selection)
    : host_(host), selection_(selection)
{
    // Starting values that LoadControls hands to GetCommonTextJustification and then shows.
    settings_.adjustMode = JustifyAdjustMode::Word;
    settings_.widthMode = JustifyWidthMode::LongestLine;
    settings_.lastLineMode = JustifyLastLineMode::Full;
    settings_.width = 1.0;
    // Comes before the undo action and the record copies, so that both are taken after the tool's
    // edit has ended.
    host_.FinishToolEdit();
    action_ = host_.CreateUndoAction(CQN_WideString(u"Justification"));
    for (CQN_VeskObjectGroupText* text : PlainTexts(selection_)) {
        // Stored by position: Changed() pairs entry i with text i of a new PlainTexts call, so the
        // selection has to keep its objects and their order while the dialog is open.
        opening_.push_back(text->GetTextAttributes());
        if (action_ != nullptr)
            action_->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditText>(*text));
    }
    if (action_ != nullptr)
        (void)action_->SaveUndoState(0);
    // Counted from here: copying the texts for undo is no change.
    DocumentChangeCounter = 0;
}

// A dialog destroyed without OK or Cancel counts as cancelled, so previews do not stay in the
// texts.
CQN_VeskTextJustificationDialog::~CQN_VeskTextJustificationDialog()
{
    if (!ended_)
        EndWithCancel();
}

bool CQN_VeskTextJustificationDialog::AttachControls()
{
    Bind(adjust_, AdjustList);
    Bind(width_, WidthList);
    Bind(lastLine_, LastLineList);
    Bind(widthBox_, WidthBox);
    Bind(auto_, AutoPreviewCheck);
    // A spin step is a finished edit: it is reported at once, as leaving the
    // box reports what was typed.
    widthBox_.valueEvent.Connect(
        [this](CQN_ControlEditBox* stepped) { (void)OnControlNotify(kNotifyFocusLost, stepped); });
    return true;
}

void CQN_VeskTextJustificationDialog::SetUnits(int unitCode)
{
    const LengthBoxUnit& unit = LengthBoxUnitOf(unitCode);
    // The record's width times this factor is the number in the box, and ReadValues divides by it
    // again.
    unitFactor_ = unit.factor;
    widthBox_.SetUnit(unit.unit, true);
    // The lowest spin value is the smallest step that three decimals can show, which keeps
    // spinning above the 0 that ReadValues refuses.
    widthBox_.AddSpinArrows(0.001, unit.maximum, unit.step);
}

bool CQN_VeskTextJustificationDialog::LoadControls()
{
    widthBox_.SetInputMode(EditInputMode::UnsignedDecimal);
    widthBox_.precision = 3;
    // Has to run before the width is written below, because it sets unitFactor_.
    SetUnits(host_.GetDocumentUnits());
    (void)selection_.GetCommonTextJustification(settings_);
    // The entries of the three lists stand in the order of their enum values, since the index is
    // cast to the enum in ReadValues and back again here. A new entry needs the same place in
    // both, and the counts passed to pick() must follow.
    for (const char16_t* name : {u"Char and word", u"word", u"char width", u"char size"})
        adjust_.AddString(CQN_WideString(name));
    for (const char16_t* name : {u"Custom", u"Longest line"})
        width_.AddString(CQN_WideString(name));
    for (const char16_t* name : {u"Full", u"left", u"center", u"right"})
        lastLine_.AddString(CQN_WideString(name));
    adjust_.SetCurSel(static_cast<int>(settings_.adjustMode));
    width_.SetCurSel(static_cast<int>(settings_.widthMode));
    lastLine_.SetCurSel(static_cast<int>(settings_.lastLineMode));
    widthBox_.SetDouble(settings_.width * unitFactor_, 0, 3, true);
    auto_.SetCheck(false);
    ShowWidthBox();
    return true;
}

// Goes by settings_, not by the list, so the width mode must be stored there before the call.
void CQN_VeskTextJustificationDialog::ShowWidthBox()
{
    (void)widthBox_.Show(settings_.widthMode == JustifyWidthMode::Custom);
}

// Fills a copy and replaces settings_ only at the end, so a refused width leaves the previous
// record whole.
bool CQN_VeskTextJustificationDialog::ReadValues()
{
    const auto pick = [](const CQN_ControlDropList& list, int count) {
        const int index = list.GetCurSel();
        // No selection or an index out of range becomes the first entry.
        return index >= 0 && index < count ? index : 0;
    };
    TextJustificationSettings read = settings_;
    read.adjustMode = static_cast<JustifyAdjustMode>(pick(adjust_, 4));
    read.widthMode = static_cast<JustifyWidthMode>(pick(width_, 2));
    // With the longest line the box is hidden and not read; the copy keeps the earlier custom
    // width.
    if (read.widthMode == JustifyWidthMode::Custom) {
        double value = 0;
        if (!widthBox_.TryGetDouble(value) || !std::isfinite(value) || value / unitFactor_ <= 0)
            return false;
        // With a factor of 25.4, a box showing 50.8 gives a width of 2.
        read.width = value / unitFactor_;
    }
    read.lastLineMode = static_cast<JustifyLastLineMode>(pick(lastLine_, 4));
    settings_ = read;
    return true;
}

// Writes into the real texts without a new undo item; the one taken at opening covers any number
// of previews. A refused width leaves the texts as they are.
void CQN_VeskTextJustificationDialog::ApplyPreview()
{
    if (!ReadValues())
        return;
    (void)selection_.SetTextJustification(settings_);
    host_.RefreshCanvas(CanvasRepaint);
}

// A refused width returns before anything is written and with ended_ still false, so a later
// Cancel can still undo the previews.
bool CQN_VeskTextJustificationDialog::SaveControls()
{
    if (!ReadValues())
        return false;
    (void)selection_.SetTextJustification(settings_);
    ended_ = true;
    // The redo state is saved after the final record is in the texts, so that it holds the result.
    // Without a change the action is dropped and no step is committed.
    if (action_ != nullptr && Changed()) {
        action_->WriteItems();
        (void)action_->SaveRedoState(0);
        host_.CommitUndoAction(std::move(action_));
    }
    action_.reset();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
    return true;
}

bool CQN_VeskTextJustificationDialog::Changed() const
{
    // A text that is not fully justified stores the record without a change
    // of its look, which moves no change counter; the step still keeps it.
    if (DocumentChangeCounter != 0)
        return true;
    // Reached when the counter still stands at the 0 the constructor gave it; one differing record
    // is enough.
    const std::vector<CQN_VeskObjectGroupText*> texts = PlainTexts(selection_);
    for (std::size_t i = 0; i < texts.size() && i < opening_.size(); ++i)
        if (!SameRecord(texts[i]->GetTextAttributes(), opening_[i]))
            return true;
    return false;
}

// Drops the action after undoing, so a cancelled run commits no step.
void CQN_VeskTextJustificationDialog::EndWithCancel()
{
    ended_ = true;
    if (action_ != nullptr && Changed())
        (void)action_->Undo();
    action_.reset();
    host_.RefreshCanvas(CanvasRepaint);
    host_.RefreshLayers(false);
}

bool CQN_VeskTextJustificationDialog::OnCommand(int id, const CQN_CommandInfo& info)
{
    const bool chosen = info.code == CommandCode::SelectionChanged;
    switch (id) {
    // Undoes here and returns false, leaving the command itself unhandled.
    case kIdCancel:
        if (!ended_)
            EndWithCancel();
        return false;
    case AdjustList:
    case LastLineList:
        if (chosen && auto_.IsChecked())
            ApplyPreview();
        return true;
    case AutoPreviewCheck:
        if (auto_.IsChecked())
            ApplyPreview();
        return true;
    case WidthList:
        if (chosen) {
            const int index = width_.GetCurSel();
            // Stored even without auto preview, because ShowWidthBox reads it next.
            settings_.widthMode = index == 0 ? JustifyWidthMode::Custom : JustifyWidthMode::LongestLine;
            ShowWidthBox();
            if (auto_.IsChecked())
                ApplyPreview();
        }
        return true;
    case PreviewButton: ApplyPreview(); return true;
    default: return false;
    }
}

// Reached when the width box loses the focus and, through the handler connected in AttachControls,
// on spin steps.
bool CQN_VeskTextJustificationDialog::OnControlNotify(int code, CQN_Control* sender)
{
    if (code != kNotifyFocusLost || sender != &widthBox_)
        return false;
    if (auto_.IsChecked())
        ApplyPreview();
    return true;
}
