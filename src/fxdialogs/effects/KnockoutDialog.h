#pragma once
/// The knockout dialog: the topmost selected object, grown by a gap, is cut
/// out of the other selected objects, and the result "<Knockout>" replaces
/// the selection as one step "FX" of recorded items. Preview shows the
/// result in the page's pending list 2, which owns it while it shows; OK
/// takes that result back when the gap is unchanged.

#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_UndoAction_Vesk;
class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskSelection;

class CQN_VeskKnockoutDialog : public CQN_Dialog
{
public:
    static constexpr int kTemplate = 867;
    enum Item { Gap = 1599, Preview = 2055 };
    static Layout Template();

    /// Ends the tool's edit and opens the step "FX" with a checkpoint of the page.
    CQN_VeskKnockoutDialog(CQN_VeskPanelHost& host, CQN_VeskSelection* selection);
    ~CQN_VeskKnockoutDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    void UpdateControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    virtual bool ApplyKnockout();
    virtual void PreviewKnockout();
    void EndWithResult(int result);

    [[nodiscard]] double GetGap() const { return gap_; }

private:
    [[nodiscard]] CQN_VeskPage* GetPage() const;
    /// The box's gap in inches; false for an empty box.
    bool ReadGap(double& inches) const;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> RunKnockout() const;
    /// Takes the preview off the page's lists: handed back, not destroyed.
    std::unique_ptr<CQN_VeskObject> TakePreview();

    CQN_VeskPanelHost& host_;
    CQN_VeskSelection* selection_;
    CQN_ControlEditBoxMeasure gapBox_;
    std::unique_ptr<CQN_UndoAction_Vesk> undo_;
    bool previewShown_ = false;
    double previewGap_ = 0;
    double gap_ = 0;
    double unitFactor_ = 1.0;
};
