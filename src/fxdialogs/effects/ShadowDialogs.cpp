// Cast shadow and drop shadow: dialogs that leave the selection as it is and
// add one object "Shadow" directly below it, as an undo item.
#include "fxdialogs/effects/EffectDialogs.h"
#include "fxdialogs/effects/FxDialog.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoItems.h"
#include "effects/Shadows.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "panels/PanelHost.h"
#include "ui/controls/ColorButton.h"
#include "ui/core/DialogTemplates.h"

#include <array>

namespace {

// Two shadow dialogs built on a common base that previews a shadow and, on OK, inserts it into the
// page as one object. The base handles number boxes by index through virtual functions, and each
// dialog maps an index to a control and to a setting of its effect. Edits go into the settings and
// then to the preview. ApplyEffect places the shadow and notes it in the undo action, which
// EndWithResult afterwards commits; on any other result the action is dropped.
constexpr int kCastShadowTemplate = 942;
constexpr int kDropShadowTemplate = 941;

/// What the two dialogs share: the preview off the effect, the apply that
/// inserts the shadow, and the end that keeps the page's snapshot unused.
class FxDialogShadow : public CQN_VeskFxDialog
{
public:
    using CQN_VeskFxDialog::CQN_VeskFxDialog;

    // Reports success without doing anything, because EndWithResult does the clearing up of a
    // cancelled dialog.
    bool CancelEffect() override { return true; }

    // Ends the dialog in one of two ways and then leaves the modal loop. On OK it expects
    // ApplyEffect to have added its item already, since the undo action is given away here.
    void EndWithResult(int result) override
    {
        if (result == kIdOk) {
            if (undo_ != nullptr) {
                undo_->FlushItems();
                (void)undo_->SaveRedoState(0);
                // An OK that found no shadow to add still counts as a step.
                GetHost().CommitUndoAction(std::move(undo_));
            }
        } else {
            // The page never changed: the step goes without restoring it.
            (void)TakePreview(true);
            // The preview has just been taken off, so the canvas must be painted again to lose it.
            GetHost().RefreshCanvas(CanvasRepaint);
        }
        // After an OK the move has already emptied the pointer and this changes nothing; after a
        // cancel it destroys the action without committing it.
        undo_.reset();
        if (IsRunningModally() && !HasEnded())
            EndModal(result);
    }

    // Builds the final shadow and moves it into the page. False means that the save was refused,
    // that the selection offers no object with a parent, or that the insertion failed; in those
    // cases no undo item is added.
    bool ApplyEffect() override
    {
        if (!SaveControls())
            return false;
        // ShowPreview leaves the preview flag on, so it has to be cleared before Apply or the
        // final shadow would be made with the preview's setting.
        SetPreviewFlag(false);
        (void)TakePreview(true);
        (void)GetEffect()->Apply();
        // Ownership comes to this function, so a shadow that is not inserted is destroyed on
        // return.
        std::unique_ptr<CQN_VeskObject> shadow = TakeShadow();
        CQN_VeskPage* page = GetPage();
        // Without a shadow or a page the insertion is skipped, yet the canvas and layers are
        // refreshed and the result is still true.
        if (shadow != nullptr && page != nullptr) {
            shadow->name = CQN_WideString("Shadow");
            // The bottom object must be fetched before the selection is cleared a few lines below,
            // as it can no longer be asked for afterwards.
            CQN_VeskObject* reference = GetSelection() != nullptr ? GetSelection()->GetBottomObject() : nullptr;
            if (reference == nullptr || reference->GetParent() == nullptr)
                return false;
            if (GetSelection() != nullptr)
                GetSelection()->Clear();
            // The plain pointer is kept because the move into the page empties the owning one, and
            // the undo item still needs the object.
            CQN_VeskObject* inserted = shadow.get();
            // Directly below the reference, in its parent.
            if (!page->InsertBeforeObject(std::move(shadow), reference))
                return false;
            // Added only after a successful insertion, so that the undo action never lists an
            // object the page did not accept.
            if (undo_ != nullptr)
                undo_->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddLayer>(*inserted));
        }
        GetHost().RefreshCanvas(CanvasRepaint);
        GetHost().RefreshLayers(false);
        return true;
    }

protected:
    // Each dialog maps this to a different setting of its effect: separateParts for the cast
    // shadow, preview for the drop shadow.
    virtual void SetPreviewFlag(bool on) = 0;
    // Hands the shadow over to the caller; null stands for no shadow.
    virtual std::unique_ptr<CQN_VeskObject> TakeShadow() = 0;

    /// The dialog's number boxes, each bound to one of its effect's settings.
    [[nodiscard]] virtual std::size_t BoxCount() const = 0;
    // Box, Value, ReadBox and ShowBox take the same index, from 0 up to BoxCount() - 1, and must
    // agree on which setting it means. None of the implementations checks the range.
    virtual CQN_Control& Box(std::size_t i) = 0;
    // Returns a reference into the effect's live settings, so assigning to it changes what the
    // next preview draws.
    virtual double& Value(std::size_t i) = 0;
    /// Reads box i as the dialog counts it (a number or a length).
    virtual bool ReadBox(std::size_t i, double& value) = 0;
    virtual void ShowBox(std::size_t i, double value) = 0;

    // Reads each box straight into its setting and ignores the results, so one unreadable box does
    // not keep the others from being read.
    void ReadBoxes()
    {
        for (std::size_t i = 0; i < BoxCount(); ++i)
            (void)ReadBox(i, Value(i));
    }
    /// A box that was edited takes its setting and shows it again, then the
    /// preview follows; false when the sender is none of the boxes.
    bool OnBoxChanged(CQN_Control* sender)
    {
        for (std::size_t i = 0; i < BoxCount(); ++i) {
            if (sender != &Box(i))
                continue;
            // Read into a local first, so that a failed read leaves the setting alone. The preview
            // is still requested and the notification counts as handled.
            double value = 0;
            if (ReadBox(i, value)) {
                Value(i) = value;
                ShowBox(i, value);
            }
            PreviewIfAuto();
            return true;
        }
        return false;
    }

    /// The colour button's colour went into the effect: preview.
    void OnColorPicked(CQN_Color& stored, const CQN_ControlColorButton& button)
    {
        // The reference points into the effect's settings, and the new colour must be there before
        // the preview is drawn.
        stored = button.GetColor();
        PreviewIfAuto();
    }

};

// Casts a shadow from a light position and a view distance. All six values are plain numbers, so
// this dialog has no unit handling.
class CQN_VeskFxDialog_CastShadow : public FxDialogShadow
{
public:
    using FxDialogShadow::FxDialogShadow;
    // The position in this array is the box index, and it must follow the order of the fields in
    // Value. Index 5, for example, is control 1604, labelled "View Distance", and leads to
    // viewDistance, although the window shows it fourth.
    static constexpr std::array<int, 6> kBoxes{1599, 1600, 1601, 1602, 1603, 1604};
    static constexpr int kColor = 2308;
    static constexpr int kRemove = 2307;

    static Layout Template()
    {
        // View X and View Y are hidden but remain real controls: they are bound, filled and read
        // like the others, so their settings pass through unchanged by the user.
        return Window("Cast Shadow",
                      Column({Form({{"Light X:", Edit(1599).Chars(8)},
                                    {"Light Y:", Edit(1600).Chars(8)},
                                    {"Light Z:", Edit(1601).Chars(8)},
                                    {"View Distance:", Edit(1604).Chars(8)},
                                    {"Color:", ColorButton(kColor)}}),
                              Row({Label("View X:").Hidden(), Edit(1602).Hidden().Name("View X"),
                                   Label("View Y:").Hidden(), Edit(1603).Hidden().Name("View Y")}),
                              CheckBox(kRemove, "Remove foreground"), PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        for (std::size_t i = 0; i < kBoxes.size(); ++i)
            (void)Bind(boxes_[i], kBoxes[i]);
        (void)Bind(color_, kColor);
        (void)Bind(remove_, kRemove);
        return true;
    }
    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxCastShadow>(0, false);
        // The five coordinates, indices 0 to 4, may run from -100 to 100; the view distance at
        // index 5 runs from 0 to 1000.
        for (std::size_t i = 0; i < kBoxes.size(); ++i)
            PrepareBox(boxes_[i], EditInputMode::SignedDecimal, i == 5 ? 0 : -100, i == 5 ? 1000 : 100, 0.1);
        (void)boxes_[3].Show(false);
        (void)boxes_[4].Show(false);
        // The box starts unchecked and is read at OK only.
        fx_->settings.removeForeground = false;
        return true;
    }
    void UpdateControls() override
    {
        for (std::size_t i = 0; i < kBoxes.size(); ++i)
            (void)boxes_[i].SetDouble(Value(i), 0, 3, true);
        color_.SetColor(fx_->settings.color, true);
        PreviewIfAuto();
    }
    // Never refuses, so an OK is not held up by an unreadable box.
    bool SaveControls() override
    {
        ReadBoxes();
        fx_->settings.color = color_.GetColor();
        fx_->settings.removeForeground = remove_.IsChecked();
        return true;
    }
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override { return OnBoxChanged(sender); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        // The checkbox is not handled here, so ticking it starts no preview from this function;
        // SaveControls picks up its state.
        if (id != kColor)
            return false;
        OnColorPicked(fx_->settings.color, color_);
        return true;
    }
    /// At half fill opacity, over the design.
    void ShowPreview() override
    {
        // Stays on after the preview; ApplyEffect switches it off before the final run.
        SetPreviewFlag(true);
        ShowResultPreview(0, 0.5);
    }

protected:
    void SetPreviewFlag(bool on) override { fx_->settings.separateParts = on; }
    std::unique_ptr<CQN_VeskObject> TakeShadow() override { return fx_->BuildShadow(); }

    [[nodiscard]] std::size_t BoxCount() const override { return kBoxes.size(); }
    CQN_Control& Box(std::size_t i) override { return boxes_[i]; }
    bool ReadBox(std::size_t i, double& value) override { return ReadNumber(boxes_[i], value); }
    void ShowBox(std::size_t i, double value) override { (void)boxes_[i].SetDouble(value, 0, 3, true); }
    double& Value(std::size_t i) override
    {
        CQN_VeskFxCastShadowSettings& s = fx_->settings;
        // The table of addresses is built anew on each call, in the order of kBoxes, and the
        // returned reference points into the settings and not into the table, so it stays valid
        // after the return.
        std::array<double*, 6> fields{&s.lightX, &s.lightY, &s.lightZ, &s.viewX, &s.viewY, &s.viewDistance};
        return *fields[i];
    }

private:
    CQN_VeskFxCastShadow* fx_ = nullptr;
    std::array<CQN_ControlEditBox, 6> boxes_;
    CQN_ControlColorButton color_;
    CQN_ControlCheckBox remove_;
};

// Offsets a copy of the outline's shadow by lengths, which is why its boxes are measure boxes and
// follow the document's unit.
class CQN_VeskFxDialog_DropShadow : public FxDialogShadow
{
public:
    using FxDialogShadow::FxDialogShadow;
    static constexpr std::array<int, 3> kBoxes{1599, 1600, 1601};
    static constexpr int kColor = 2306;
    static constexpr int kRemove = 2305;

    static Layout Template()
    {
        return Window("Drop Shadow", Column({Form({{"X Offset:", Measure(1599)},
                                                   {"Y Offset:", Measure(1600)},
                                                   {"Inset:", Measure(1601)},
                                                   {"Color:", ColorButton(kColor)}}),
                                             CheckBox(kRemove, "Remove foreground"), PreviewAndButtons()}));
    }

    bool AttachControls() override
    {
        CQN_VeskFxDialog::AttachControls();
        for (std::size_t i = 0; i < kBoxes.size(); ++i)
            (void)Bind(boxes_[i], kBoxes[i]);
        (void)Bind(color_, kColor);
        (void)Bind(remove_, kRemove);
        return true;
    }
    bool LoadControls() override
    {
        CQN_VeskFxDialog::LoadControls();
        fx_ = &CreateEffect<CQN_VeskFxDropShadow>(0, false);
        // Both offsets may be negative, to move the shadow either way; the inset starts at 0 and
        // takes no sign.
        PrepareBox(boxes_[0], EditInputMode::SignedDecimal, -100, 100, 0.1);
        PrepareBox(boxes_[1], EditInputMode::SignedDecimal, -100, 100, 0.1);
        PrepareBox(boxes_[2], EditInputMode::UnsignedDecimal, 0, 100, 0.1);
        return true;
    }
    void ApplyUnits(MeasureUnit unit) override
    {
        for (CQN_ControlEditBoxMeasure& box : boxes_)
            box.SetUnit(unit, true);
    }
    void UpdateControls() override
    {
        // Set before the loop, so that ShowLength writes into boxes that already have the
        // document's unit.
        SetUnits(GetHost().GetDocumentUnits());
        for (std::size_t i = 0; i < kBoxes.size(); ++i)
            ShowLength(boxes_[i], Value(i), 3);
        color_.SetColor(fx_->settings.color, true);
        PreviewIfAuto();
    }
    bool SaveControls() override
    {
        ReadBoxes();
        fx_->settings.color = color_.GetColor();
        fx_->settings.removeForeground = remove_.IsChecked();
        return true;
    }
    bool OnControlNotify(int /*code*/, CQN_Control* sender) override { return OnBoxChanged(sender); }
    bool OnCommand(int id, const CQN_CommandInfo& info) override
    {
        if (CQN_VeskFxDialog::OnCommand(id, info))
            return true;
        if (id != kColor)
            return false;
        OnColorPicked(fx_->settings.color, color_);
        return true;
    }
    /// The preview shadow is never cut by the foreground: the canvas draws it,
    /// with copies of the selected objects over it, in place of them.
    void ShowPreview() override
    {
        // Saved here and put back after ShowResultPreview returns, so that switching the cut off
        // for the preview does not change the setting itself.
        const bool remove = fx_->settings.removeForeground;
        fx_->settings.removeForeground = false;
        SetPreviewFlag(true);
        ShowResultPreview(1);
        fx_->settings.removeForeground = remove;
    }

protected:
    void SetPreviewFlag(bool on) override { fx_->settings.preview = on; }
    std::unique_ptr<CQN_VeskObject> TakeShadow() override { return fx_->TakeShadow(); }

    [[nodiscard]] std::size_t BoxCount() const override { return kBoxes.size(); }
    CQN_Control& Box(std::size_t i) override { return boxes_[i]; }
    bool ReadBox(std::size_t i, double& value) override { return ReadLength(boxes_[i], value); }
    void ShowBox(std::size_t i, double value) override { ShowLength(boxes_[i], value, 3); }
    // Index 0 is the X offset and 1 the Y offset; any other index gives the inset, so a fourth box
    // would need its own case here.
    double& Value(std::size_t i) override
    {
        CQN_VeskFxDropShadowSettings& s = fx_->settings;
        return i == 0 ? s.offsetX : i == 1 ? s.offsetY : s.inset;
    }

private:

    CQN_VeskFxDropShadow* fx_ = nullptr;
    std::array<CQN_ControlEditBoxMeasure, 3> boxes_;
    CQN_ControlColorButton color_;
    CQN_ControlCheckBox remove_;
};

} // namespace

// Kind 6 is the cast shadow and 7 the drop shadow; any other kind returns null. The caller owns
// the dialog.
std::unique_ptr<CQN_VeskFxDialog> MakeShadowDialog(int kind, CQN_VeskPanelHost& host, CQN_VeskSelection* selection)
{
    switch (kind) {
    case 6: return std::make_unique<CQN_VeskFxDialog_CastShadow>(host, selection);
    case 7: return std::make_unique<CQN_VeskFxDialog_DropShadow>(host, selection);
    default: return nullptr;
    }
}

// Ties each window number to a static layout function, so no dialog object is needed at this
// point.
void RegisterShadowTemplates()
{
    GetDialogTemplates().Register(kCastShadowTemplate, &CQN_VeskFxDialog_CastShadow::Template);
    GetDialogTemplates().Register(kDropShadowTemplate, &CQN_VeskFxDialog_DropShadow::Template);
}
