#pragma once
/// The lattice dialog: one lattice record for the selected objects, the bar
/// pattern alone shown in the dialog at 96 pixels to the inch, Preview
/// giving the objects the lattice while the dialog stays open, and the step
/// "Lattice" of appearance items that Cancel takes back.

#include "model/object/DerivedSettings.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_UndoAction_Vesk;
class CQN_VeskObject;
class CQN_VeskPanelHost;
class CQN_VeskSelection;

class CQN_VeskLatticeDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 392;
    enum Item {
        Preview = 1356, PreviewControl = 1357, Lines = 1742, WidthSlider = 1407, Width = 1352, GapSlider = 1408,
        Gap = 1353, AngleSlider = 1409, Angle = 1354, RotateSlider = 1410, Rotate = 1355, Inverse = 1169,
    };
    static Layout Template();

    /// Ends the tool's edit and opens the step "Lattice" with the objects'
    /// present appearance.
    CQN_VeskLatticeDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    ~CQN_VeskLatticeDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;

    void EndWithResult(int result);
    void BuildPreview(bool newFrame);
    bool ApplyLattice();
    void PreviewLattice();

    /// An angle brought into 0..359: -1 gives 359, 725 gives 5.
    [[nodiscard]] static int KeepAngle(long long degrees);
    [[nodiscard]] const CQN_VeskLatticeSettings& GetSettings() const { return settings_; }
    /// The bar shapes the preview shows.
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_VeskObject>>& PreviewBars() const { return bars_; }

private:
    void SetUnits(int unit);
    void OnLengthEdited(CQN_ControlEditBoxMeasure& box, CQN_ControlSlider& slider, double& field);
    void OnAngleEdited(CQN_ControlEditBox& box, CQN_ControlSlider& slider, double& field);
    void GiveSelectionTheSettings();

    CQN_VeskPanelHost& host_;
    CQN_VeskSelection* selection_;
    CQN_ControlEditBoxMeasure width_, gap_;
    CQN_ControlEditBox angle_, rotate_;
    CQN_ControlSlider widthSlider_, gapSlider_, angleSlider_, rotateSlider_;
    CQN_ControlDropList lines_;
    CQN_ControlCheckBox inverse_;
    CQN_VeskControlLatticePreview preview_;
    CQN_VeskLatticeSettings settings_;
    double frameWidth_ = 0, frameHeight_ = 0; ///< inches: the preview's area, 0 until measured
    std::vector<std::unique_ptr<CQN_VeskObject>> bars_;
    std::vector<CQN_VeskObject*> shown_;
    double unitFactor_ = 1.0;
    std::unique_ptr<CQN_UndoAction_Vesk> undo_;
};
