#pragma once
/// Effects > Pierce: one spacing for every selected object, whose outline
/// then becomes a perforation rebuilt from its paths. Preview writes into
/// the objects; Cancel reverts them through the open step, OK keeps them as
/// the step "Pierce". Nothing is remembered between runs.
///
/// Borrows the host and the page for its run.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;

class CQN_VeskPierceDialog : public CQN_Dialog
{
public:
    enum Item : int { Ok = 1, Cancel = 2, SpacingBox = 2037, PreviewButton = 2038 };
    static constexpr int kTemplate = 863;
    static constexpr int kDialogNumber = 2993;
    static Layout Template();

    CQN_VeskPierceDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskPierceDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: a spacing above 0 is set on the objects and kept.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] double GetSpacing() const { return spacing_; }

private:
    /// The box's spacing; an empty box keeps the last one, 0 or less fails.
    bool ReadValues();
    bool Apply();
    void Revert();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    double spacing_ = 0.05; ///< inches
    double unitFactor_ = 1.0;
    bool ended_ = false;
    CQN_ControlEditBoxMeasure spacingBox_;
};
