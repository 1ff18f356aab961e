#pragma once
/// CQN_VeskFxDialog is the modal frame of every path-effect dialog. It owns
/// the working effect and the undo step "FX" opened when it is built, maps
/// OK, Cancel, Auto Preview (1169) and Update Preview (1947) to its
/// operations, converts lengths between inches and the document's unit and
/// fixes the order of a subclass's operations:
///
/// 1. AttachControls binds the frame's two controls, then the subclass's;
/// 2. LoadControls sets 1169 from the shared Auto Preview flag, creates the
///    effect over the selection and prepares the boxes;
/// 3. UpdateControls (ShowValues) writes the effect's values into the boxes
///    and, with Auto Preview on, previews;
/// 4. SaveControls (ReadValues) reads every box into the effect, false for
///    a refused value (OK then keeps the dialog open, Update Preview draws
///    nothing);
/// 5. OnControlNotify reads one changed box and previews when the flag is on.
///
/// A preview is a group handed to the page's pending list 2, which owns it;
/// the page's snapshot taken at construction brings everything back on
/// Cancel. OK replaces the selected objects through the effect's commit and
/// adds the step; an OK that changed nothing adds no step.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_UndoAction_Vesk;
class CQN_VeskFx;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskSelection;

/// The display factor and the measure unit of a document unit: 0 inches
/// (1.0), 1 millimetres (25.4), 2 centimetres (2.54). False for any other
/// unit: the factor stays as it was and the boxes show inches.
bool DocumentUnitFactor(int unit, double& factor, MeasureUnit& code);

/// How every effect dialog's box takes Return: the box sends its change
/// notification, then the dialog's default button is pressed, and an OK that
/// refuses the value keeps the dialog open.
void TakeReturnAsOk(CQN_ControlEditBox& box);

class CQN_VeskFxDialog : public CQN_Dialog
{
public:
    static constexpr int kAutoPreviewItem = 1169;
    static constexpr int kUpdatePreviewItem = 1947;
    /// The pending list that shows the previews: the canvas draws it behind
    /// the design. List 1 is drawn in place of the selected objects, list 0 in
    /// front of everything.
    static constexpr int kPreviewList = 2;

    /// Opens the step "FX" and writes the current page into its undo file.
    CQN_VeskFxDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    ~CQN_VeskFxDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    // --- the frame's operations ---------------------------------------------------
    /// 1 commits the step (or drops it when nothing changed); anything else
    /// puts the page back as it was and drops the step. Ends the modal run.
    virtual void EndWithResult(int result);
    /// The change event of a subclass's edit box.
    virtual void OnEditBoxEvent(CQN_ControlEditBox* box);
    /// The document unit (0 in, 1 mm, 2 cm) gives the unit factor; then
    /// ApplyUnits with the measure unit of the boxes.
    virtual void SetUnits(int unit);
    virtual void ApplyUnits(MeasureUnit /*unit*/) {}
    /// The shared flag follows box 1169; no preview is made.
    virtual void ToggleAutoPreview();
    /// OK: reads the values, replaces the selected objects by the results.
    virtual bool ApplyEffect();
    /// Cancel: drops the preview and repaints.
    virtual bool CancelEffect();
    /// Update Preview: reads the values, then previews.
    virtual void UpdatePreview();
    /// Builds the effect's result group and shows it in place of the last preview.
    virtual void ShowPreview();
    /// ShowPreview into the pending list given, with the group's fill opacity
    /// set first (below 0 keeps it).
    void ShowResultPreview(int list, double opacity = -1);

    /// The closing part of every effect template: Auto Preview, Update
    /// Preview, OK and Cancel.
    [[nodiscard]] static Layout PreviewAndButtons(const char* updateCaption = "Update Preview", bool autoBox = true);

    /// Whether the shared Auto Preview flag is on.
    [[nodiscard]] static bool AutoPreview();
    [[nodiscard]] CQN_VeskFx* GetEffect() const { return effect_.get(); }
    [[nodiscard]] double UnitFactor() const { return unitFactor_; }
    [[nodiscard]] CQN_VeskSelection* GetSelection() const { return selection_; }
    [[nodiscard]] CQN_VeskPanelHost& GetHost() const { return host_; }
    /// The page that shows the previews: the selection's, else the host's current one.
    [[nodiscard]] CQN_VeskPage* GetPage() const;

protected:
    /// Makes the effect the frame's, sources it from the selection and bakes
    /// the selected objects' transforms (unless bake is false).
    template <class Effect>
    Effect& CreateEffect(unsigned sourceFlags, bool bake = true)
    {
        auto effect = std::make_unique<Effect>();
        Effect& made = *effect;
        InstallEffect(std::move(effect), sourceFlags, bake);
        return made;
    }
    void InstallEffect(std::unique_ptr<CQN_VeskFx> effect, unsigned sourceFlags, bool bake);
    /// Number format, spin arrows and the change event of one edit box.
    void PrepareBox(CQN_ControlEditBox& box, EditInputMode mode, double minimum, double maximum, double step);
    /// The box's number: false for an empty or unreadable box.
    [[nodiscard]] static bool ReadNumber(const CQN_ControlEditBox& box, double& value);
    /// A length box's number in inches (typed value / unit factor).
    [[nodiscard]] bool ReadLength(const CQN_ControlEditBox& box, double& inches) const;
    void ShowLength(CQN_ControlEditBox& box, double inches, int decimals);
    /// As ReadLength, but a box still showing `stored` as ShowLength wrote it
    /// with `decimals` gives `stored` itself: a value left as it was is not
    /// replaced by its rounded text.
    [[nodiscard]] bool ReadShownLength(const CQN_ControlEditBox& box, double stored, int decimals,
                                       double& inches) const;
    /// The end of every apply: the redo state, the preview gone, the canvas
    /// and the layers brought up to date.
    void FinishApply();
    /// Previews when the shared flag is on.
    void PreviewIfAuto();
    /// Takes the preview objects off the page's lists; destroyed or handed back.
    std::vector<std::unique_ptr<CQN_VeskObject>> TakePreview(bool destroy);

    CQN_ControlCheckBox autoPreview_;
    CQN_ControlButton updatePreview_;
    double unitFactor_ = 1.0;
    std::unique_ptr<CQN_UndoAction_Vesk> undo_;

private:
    CQN_VeskPanelHost& host_;
    CQN_VeskSelection* selection_;
    std::unique_ptr<CQN_VeskFx> effect_;
};
