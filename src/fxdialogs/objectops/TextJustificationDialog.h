#pragma once
/// The Text section's Justification dialog: how full justification fills
/// the lines of the selected plain texts (where the extra space goes, how
/// wide the lines are, how the last line is set). Previews write the record
/// into the texts, so that the mat shows the real layout; OK keeps it as the
/// step "Justification", Cancel takes every text back as it opened. A text
/// lays itself out again only when it is fully justified; the others store
/// the record and keep their look.
///
/// Borrows the host and the selection for its run; owns its undo step.

#include "model/text/ObjectGroupText.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskPanelHost;
class CQN_VeskSelection;
class CQN_UndoAction_Vesk;

class CQN_VeskTextJustificationDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        AutoPreviewCheck = 1169,
        AdjustList = 1807,
        WidthList = 2341,
        LastLineList = 2342,
        WidthBox = 2343,
        PreviewButton = 2350,
    };
    static constexpr int kTemplate = 952;
    static Layout Template();

    CQN_VeskTextJustificationDialog(CQN_VeskPanelHost& host, CQN_VeskSelection& selection);
    ~CQN_VeskTextJustificationDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: valid values are handed to the texts and kept as one step.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// The width box's unit from the document's unit code (0 inches,
    /// 1 millimetres, 2 centimetres; others inches).
    virtual void SetUnits(int unitCode);

    [[nodiscard]] const TextJustificationSettings& Settings() const { return settings_; }

private:
    /// The lists and the width box into the record; false for a custom
    /// width that is empty or not above 0.
    bool ReadValues();
    void ApplyPreview();
    void ShowWidthBox();
    void EndWithCancel();
    /// Whether a text's layout or record differs from the opening.
    [[nodiscard]] bool Changed() const;

    CQN_VeskPanelHost& host_;
    CQN_VeskSelection& selection_;
    std::unique_ptr<CQN_UndoAction_Vesk> action_;
    /// The plain texts' records at opening: OK records a step only when one
    /// of them differs at the end.
    std::vector<TextJustificationSettings> opening_;
    TextJustificationSettings settings_;
    double unitFactor_ = 1.0;
    bool ended_ = false;

    CQN_ControlDropList adjust_, width_, lastLine_;
    CQN_ControlEditBoxMeasure widthBox_;
    CQN_ControlCheckBox auto_;
};
