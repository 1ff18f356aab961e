#pragma once
/// Effects > Object On Path: copies of the selected objects placed along the
/// lowest selected object, the path. The result, one new group, is
/// previewed on the mat beside a copy of the path; OK adds it to the page,
/// optionally deleting the path and the repeated objects, as the step "FX".
/// Every opening starts from the default values.
///
/// Borrows the host and the page for its run. The preview objects sit in
/// the page's preview list 2, which owns them; OK takes the result back
/// from there.

#include "pathops/ops/ObjectOnPath.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;

class CQN_VeskObjectOnPathDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        FollowCheck = 1169,
        CountBox = 1599,
        RepeatList = 1807,
        SpacingBox = 2017,
        StretchCheck = 2057,
        ReverseCheck = 2058,
        LengthList = 2059,
        AlignmentList = 2060,
        OffsetBox = 2061,
        WarpCheck = 2062,
        PreviewButton = 2063,
        StartOffsetBox = 2064,
        WeldCheck = 2065,
        CropList = 2066,
        AutoPreviewCheck = 2067,
        RemovePathCheck = 2068,
        RemoveOriginalCheck = 2069,
    };
    static constexpr int kTemplate = 868;
    static constexpr int kDialogNumber = 2997;
    static Layout Template();

    CQN_VeskObjectOnPathDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskObjectOnPathDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: adds the previewed result when the boxes still hold the values it
    /// was built from, else one built now from the boxes; false (the dialog
    /// stays open) when nothing results.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] const ObjectOnPathSettings& Settings() const { return settings_; }

private:
    void ReadValues();
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Build() const;
    void UpdatePreview();
    void PreviewIfAuto();
    /// The values read now build what the preview shows.
    [[nodiscard]] bool MatchesPreview() const;

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    ObjectOnPathSettings settings_{
        .repeatMode = 0, .count = 0, .alignment = 1, .followOrientation = 1, .removeOriginals = 1};
    double unitFactor_ = 1.0;
    bool autoPreview_ = false;
    bool hasPreview_ = false;
    ObjectOnPathSettings previewed_; ///< the values the shown preview was built from

    CQN_ControlEditBoxMeasure startOffset_, spacing_, offset_;
    CQN_ControlEditBox count_;
    CQN_ControlDropList repeat_, length_, alignment_, crop_;
    CQN_ControlCheckBox follow_, stretch_, warp_, reverse_, weld_, removePath_, removeOriginal_, auto_;
};
