#pragma once
/// The "Silhouette Test Cut" dialog: the user moves the blade with the jog
/// pad (or the arrow keys, while this dialog has the keyboard) to a spare
/// corner of the material, then "Test Cut", Return or the pad's centre cuts
/// the machine's test pattern there at the speed and force of the pane's
/// sliders.
///
/// The Silhouette general pane creates it for its driver (borrowed, its
/// connection already open, speed and force handed over), runs it modally
/// and closes the connection after it. A test cut that the driver refuses is reported and the dialog
/// stays open.

#include "ui/core/Dialog.h"

#include <memory>

class CQN_VeskControlBladeMover;
class CQN_VeskCutHost;
class CQN_VeskDevice;

class CQN_VeskSilhouetteTestCutDialog : public CQN_Dialog
{
public:
    enum Item : int { JogPad = 1461 };
    static constexpr int kTemplate = 555;
    static constexpr int kPadSize = 160;
    [[nodiscard]] static Layout Template();

    CQN_VeskSilhouetteTestCutDialog(CQN_VeskCutHost& host, CQN_VeskDevice& driver);
    ~CQN_VeskSilhouetteTestCutDialog() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnKeyDown(const CQN_KeyEvent& key) override;
    bool OnKeyUp(const CQN_KeyEvent& key) override;
    bool OnActivate(bool active) override;

    /// Cuts the test pattern here and ends the dialog with 1; a refused cut
    /// shows the driver's error and keeps the dialog open.
    bool OnOk();
    [[nodiscard]] int GetTestCuts() const { return testCuts_; }
    [[nodiscard]] CQN_VeskControlBladeMover& Pad() { return *pad_; }

private:
    CQN_VeskCutHost& host_;
    CQN_VeskDevice& driver_;
    std::unique_ptr<CQN_VeskControlBladeMover> pad_;
    /// An arrow key holds a continuous move until its release.
    bool keyHeld_ = false;
    int testCuts_ = 0;
};
