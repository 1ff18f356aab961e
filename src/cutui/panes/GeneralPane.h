#pragma once
/// The "General" tab of the cut settings: the cutter, connection, cut mode,
/// material, blade and tool-holder controls of the general control group,
/// wired to the cut settings dialog (preview refresh, "Cut selection only",
/// the mirror switches, "Settings..." and "Test Cut"). The cut settings
/// dialog saves this pane first when the user starts the cut.
///
/// Four families have a variant: the tray-fed cutter (firmware, cut/draw and
/// paper mode lists, overcut box), the z-axis cutter with a camera (depth and
/// speed lists, "Replace Tool"), its rotary model (rotary mode, diameter,
/// motor) and the Silhouette family (its own test cut). The dialog owns the
/// pane; the pane borrows the dialog's document, job list and driver.

#include "cutui/controls/GeneralControls.h"
#include "cutui/dialogs/CutSettingsDialog.h"

/// The pane's template for the variant.
[[nodiscard]] Layout GeneralPaneTemplate(GeneralPaneVariant variant);
[[nodiscard]] int GeneralPaneTemplateNumber(GeneralPaneVariant variant);

class CQN_VeskCutSettings2Pane_General4 : public CQN_VeskCutSettingsPane, public CQN_VeskCutSettingsGeneralControls4
{
public:
    /// The variant ids of the pane templates.
    enum Item : int { Firmware = 1785, CutDrawMode = 1362, PaperMode = 1808, RotaryMode = 2408, DiameterLabel = 2409,
                      Diameter = 2104, Motor = 2264 };

    CQN_VeskCutSettings2Pane_General4(CQN_VeskCutSettings2Dialog& owner, GeneralPaneVariant variant);
    ~CQN_VeskCutSettings2Pane_General4() override;

    [[nodiscard]] CutSettingsPaneKind GetPaneKind() const override { return CutSettingsPaneKind::General; }
    [[nodiscard]] int GetPaneTemplate() const override { return GeneralPaneTemplateNumber(variant_); }
    [[nodiscard]] int GetPaneDialogNumber() const override { return GeneralPaneTemplateNumber(variant_); }
    void UpdatePane() override { UpdateControls(); }
    [[nodiscard]] bool SavePane() override { return SaveControls(); }
    bool OnPaneKey(const CQN_KeyEvent&) override { return false; }
    void SetPaneUnits(int unit) override;
    /// Also gives the rotary diameter box the document's unit.
    int SetUnits(int unit) override;

    bool OnInitDialog() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnStepper(int itemId, int direction) override;

    [[nodiscard]] GeneralPaneVariant GetVariant() const { return variant_; }

protected:
    // Host operations of the control groups.
    void OnToolDataShown() override;
    void OnModelChanged() override;
    [[nodiscard]] CQN_VeskCutSettingsPreview* GetPreviewData() override;
    [[nodiscard]] CQN_VeskCutJobList* GetJobList() override;
    void OnSettingsButton() override;
    void OnTestCutButton() override;
    void OnCutSelectionOnlyChanged() override;
    void OnMirrorHChanged() override;
    void OnMirrorVChanged() override;
    void OnReplaceTool() override;

private:
    void ShowRotaryControls(int mode);
    [[nodiscard]] double ModelResolution() const;
    /// Keeps the pane at least as wide as it is now before a change hides
    /// controls (a pen has no blade offsets), so that the pane, the preview
    /// beside it and the dialog keep their sizes.
    void HoldWidth();

    GeneralPaneVariant variant_;
    CQN_ControlDropList firmware_, cutDrawMode_, paperMode_, rotaryMode_;
    CQN_ControlStaticText diameterLabel_;
    CQN_ControlEditBoxMeasure diameter_;
    CQN_ControlCheckBox motor_;
    CQN_ControlButton replaceTool_;
    CQN_Control materialGroup_;
    int heldWidth_ = 0;
};
