#pragma once
/// The "DORSK Test Cut" dialog: the user tries the blade, force and speed
/// settings of the current model with the machine's test cut pattern before
/// cutting. It edits the model's tool data directly through the material
/// controls; Cancel puts back every value as it was when the dialog opened,
/// also after several test cuts. Set Defaults gives the holder's record the
/// model's default values.
///
/// The cut flow creates it for the cutter's brand and driver (both
/// borrowed), runs it modally and deletes it; only the DORSK family shows it.

#include "cutui/controls/MaterialControls.h"

#include <memory>

class CQN_VeskCutHost;
class CQN_VeskCutUI;
class CQN_VeskDevice;

class CQN_VeskCutterTestCutDialog : public CQN_Dialog, public CQN_VeskCutSettingsMaterialControls4
{
public:
    enum Item : int { SetDefaultsButton = 1908, TestCutButton = 1907 };
    static constexpr int kTemplate = 850;
    static constexpr int kDialogNumber = 2971;
    [[nodiscard]] static Layout Template();

    CQN_VeskCutterTestCutDialog(CQN_VeskCutHost& host, CQN_VeskCutter& brand, CQN_VeskDevice* driver);
    ~CQN_VeskCutterTestCutDialog() override;

    void SetCutFlow(CQN_VeskCutUI* flow) { flow_ = flow; }

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    bool OnHScroll(int itemId, int position) override;
    bool OnStepper(int itemId, int direction) override;

    /// How many test cuts reached the driver.
    [[nodiscard]] int GetTestCuts() const { return testCuts_; }

private:
    void ApplyDefaults();

    CQN_VeskCutHost& host_;
    CQN_VeskDevice* driver_;
    CQN_VeskCutUI* flow_ = nullptr;
    /// The model whose snapshot the dialog took; Cancel restores it.
    CQN_VeskCutterSettings* model_ = nullptr;
    CQN_ControlButton setDefaults_;
    CQN_ControlButton testCut_;
    int testCuts_ = 0;
};
