#pragma once
/// Path > Simplify: fewer nodes for the selected objects, by fitting their
/// paths again with curves at a tolerance of threshold / 100. The dialog
/// shows the selection before and after, with their node counts, working on
/// copies; OK fits the real objects as the step "Simplify". The threshold and
/// "Show Nodes" are remembered in the options.
///
/// Borrows the host and the page for its run; owns its working copies.

#include "pathops/PathReplacementSet.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/ObjectPreviews.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;

class CQN_VeskSimplifyDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        ShowNodesCheck = 1169,
        ThresholdBox = 1238,
        PreviewButton = 1239,
        InputCount = 1240,
        OutputCount = 1241,
        InputPreview = 1242,
        OutputPreview = 1079,
    };
    static constexpr int kTemplate = 375;
    static constexpr int kDialogNumber = 2131;
    static Layout Template();

    CQN_VeskSimplifyDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskSimplifyDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: a valid threshold fits the selected objects; otherwise the dialog
    /// stays open.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// The anchor nodes of the objects, a group counting its children's.
    [[nodiscard]] static int CountNodes(const std::vector<CQN_VeskObject*>& objects);

private:
    /// Reads the threshold and stores it; false after the error box.
    bool ReadValues();
    void RunPreview();
    void ShowObjects();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    int threshold_ = 10;
    std::vector<std::unique_ptr<CQN_VeskObject>> copies_;
    std::vector<CQN_VeskObject*> copyList_;
    PathReplacementSet set_;

    CQN_ControlEditBox thresholdBox_;
    CQN_ControlCheckBox showNodes_;
    CQN_ControlStaticText inputCount_, outputCount_;
    CQN_VeskControlObjectPreview inputPreview_, outputPreview_;
};
