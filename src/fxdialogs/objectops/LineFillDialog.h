#pragma once
/// Effects > Line Fill: the hatch settings of every selected object (the
/// kind of fill, spacing, angle, cross hatching, fades, origin). Previews
/// write the settings into the objects so that the mat shows the real lines;
/// OK keeps them as the step "Line fill", Cancel takes them back. Spacing,
/// angle, cross hatch and the two line flags are remembered in the options.
///
/// Borrows the host and the page for its run.

#include "model/object/DerivedSettings.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>

class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;

class CQN_VeskLineFillDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        AlternateCheck = 1169,
        SpacingBox = 1599,
        StartGapBox = 1600,
        FadeLengthBox = 1601,
        FillTypeList = 1807,
        AngleBox = 2017,
        PreviewButton = 2039,
        KeepOriginalCheck = 2040,
        AutoPreviewCheck = 2070,
        CrossHatchBox = 2104,
        OriginXBox = 2105,
        OriginYBox = 2106,
        IndividuallyCheck = 2313,
        OriginList = 2526,
        FadeAmountBox = 2566,
        CrossHatchLabel = 2527,
        AngleLabel = 2528,
        XLabel = 2529,
        YLabel = 2530,
        OriginLabel = 2531,
        SpacingLabel = 2532,
        StartGapLabel = 2569,
        FadeAmountLabel = 2570,
        FadeLengthLabel = 2571,
    };
    static constexpr int kTemplate = 862;
    static constexpr int kDialogNumber = 2992;
    static Layout Template();

    CQN_VeskLineFillDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskLineFillDialog() override;

    bool OnInitDialog() override { return InitControls(); }
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: valid values are set on the objects and kept.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    [[nodiscard]] const CQN_VeskLineFillSettings& Settings() const { return settings_; }

private:
    bool ReadValues();
    bool Apply();
    void PreviewIfAuto();
    void UpdateFillTypeControls();
    void Revert();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    CQN_VeskLineFillSettings settings_;
    double unitFactor_ = 1.0;
    bool autoPreview_ = false;
    bool ended_ = false;

    CQN_ControlDropList fillType_, origin_;
    CQN_ControlEditBoxMeasure spacing_, startGap_, fadeLength_, originX_, originY_;
    CQN_ControlEditBox fadeAmount_, angle_, crossHatch_;
    CQN_ControlCheckBox alternate_, keepOriginal_, individually_, auto_;
    CQN_ControlStaticText crossHatchLabel_, angleLabel_, xLabel_, yLabel_, originLabel_, spacingLabel_,
        startGapLabel_, fadeAmountLabel_, fadeLengthLabel_;
};
