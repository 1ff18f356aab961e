#pragma once
/// Effects > Symmetrical Mirror: one side of the selected objects mirrored
/// onto the other about a vertical or horizontal axis, optionally with a
/// centre line. The axis is placed in the input preview, by its centre boxes
/// or by dragging it; Update Preview shows the result on copies, and OK
/// mirrors the real objects as the step "FX", kept as page copies.
///
/// Borrows the host and the page for its run; owns its input copies.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/ScrollablePreviews.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;

class CQN_VeskSymmetricalMirrorDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        CenterLineCheck = 1169,
        OutputZoomIn = 1411,
        OutputZoomOut = 1412,
        OutputFit = 1413,
        InputZoomOut = 1409,
        InputFit = 1410,
        CenterXBox = 1599,
        OutputPreview = 1760,
        CenterYBox = 2017,
        UpdateButton = 2309,
        InputZoomIn = 2310,
        ModeList = 2311,
        InputPreview = 2312,
        InputAcross = 2313,
        InputDown = 2314,
        OutputAcross = 2315,
        OutputDown = 2316,
    };
    static constexpr int kTemplate = 944;
    static constexpr int kDialogNumber = 2230;
    static Layout Template();

    CQN_VeskSymmetricalMirrorDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskSymmetricalMirrorDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: mirrors the selected objects about the axis.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable& Input() { return input_; }
    [[nodiscard]] const CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable& Input() const
    {
        return input_;
    }
    [[nodiscard]] CQN_VeskControlObjectPreviewScrollable& Output() { return output_; }
    [[nodiscard]] const std::vector<CQN_VeskObject*>& InputCopies() const { return copyList_; }

private:
    void ReadValues();
    void UpdatePreview();
    void BuildInputCopies();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    double unitFactor_ = 1.0;
    std::vector<CQN_VeskObject*> selected_;
    std::vector<std::unique_ptr<CQN_VeskObject>> copies_;
    std::vector<CQN_VeskObject*> copyList_;

    CQN_ControlDropList mode_;
    CQN_ControlEditBoxMeasure centerX_, centerY_;
    CQN_ControlCheckBox centerLine_;
    CQN_ControlButton inZoomIn_, inZoomOut_, inFit_, outZoomIn_, outZoomOut_, outFit_;
    CQN_VeskControlSymmetricalMirrorObjectPreviewScrollable input_;
    CQN_VeskControlObjectPreviewScrollable output_;
    CQN_ControlScrollView inputView_, outputView_;
    CQN_ControlScrollBar inputAcross_, inputDown_, outputAcross_, outputDown_;
};
