#pragma once
/// Effects > Rhinestones: the designer of rhinestone layouts. It shows the
/// settings common to the selected objects (or the last ones used), lets the
/// user set the outline rows, the fill and its pattern, the stone sizes (from
/// the table of commercial sizes or typed in millimetres), the spacings and
/// the stone shape, previews the layouts on the selection and applies them
/// as one undo step "Rhinestones". Cancel gives every object back what it
/// had when the dialog opened.
///
/// Borrows the host and the page; owns its pattern panes and its undo step.
/// Stone sizes and spacings are millimetres, shown spacings in the
/// document's unit.

#include "fxdialogs/rhinestones/RhinestoneSections.h"
#include "fxdialogs/rhinestones/RhinestoneSettingsStore.h"
#include "model/object/DerivedSettings.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/controls/StaticText.h"
#include "ui/controls/StonesControl.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <array>
#include <memory>

class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;

class CQN_VeskRhinestoneDialog : public CQN_Dialog
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        OutlineCheck = 2313,
        OutlineSizeList = 2565,
        OutlineSize = 1328,
        OutlineSpacing = 1329,
        OutlineRows = 2105,
        OutlineRowGap = 2106,
        OutlineAdjust = 1169,
        OutlineAdjustType = 1807,
        OutlineThresholdLabel = 2414,
        OutlineThreshold = 1599,
        OutlineCorners = 2564,
        OutlineCountLabel = 2095,
        OutlineCount = 2096,
        FillCheck = 1331,
        FillSizeList = 2534,
        FillSize = 2567,
        FillSpacing = 2110,
        FillAdjust = 2540,
        FillAdjustType = 2544,
        FillThresholdLabel = 2568,
        FillThreshold = 2541,
        FillCorners = 2536,
        PatternList = 2537,
        PaneArea = 2562,
        Stones = 1333,
        FillCountLabel = 2561,
        FillCount = 2539,
        Hint = 2542,
        PreviewButton = 1330,
    };
    /// The fill patterns, as `fillPattern` stores them.
    enum Pattern : int { Contour = 0, FadeLinear = 1, FadeRadial = 2, Grid = 3, Linear = 4, Ray = 5, InnerScatter = 6 };
    static constexpr int kTemplate = 388;
    static constexpr int kDialogNumber = 2137;
    static Layout Template();

    CQN_VeskRhinestoneDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);
    ~CQN_VeskRhinestoneDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    /// OK: applies the settings unless the last preview applied the same;
    /// false (the dialog stays open) when a value cannot be read.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// Reads every control into the record; false at the first value that
    /// cannot be read.
    virtual bool ReadSettings(RhinestoneSettings& settings);
    virtual void ShowSettings(const RhinestoneSettings& settings);
    /// Applies the read settings to the selection and shows the stone counts.
    virtual void Preview();

    [[nodiscard]] const RhinestoneSettings& Working() const { return working_; }
    [[nodiscard]] const RhinestoneSettings& Opening() const { return opening_; }
    [[nodiscard]] int PreviewCount() const { return previewCount_; }
    [[nodiscard]] int CurrentPattern() const { return pattern_; }
    [[nodiscard]] CQN_VeskRhinestoneSectionUI* CurrentPane() const { return pane_; }
    [[nodiscard]] CQN_VeskRhinestoneSectionUI* Pane(int pattern) const;

protected:
    /// OK's work; false keeps the dialog open.
    virtual bool Apply();
    /// Commits the step for OK, reverts it otherwise.
    virtual void EndWithResult(int result);
    virtual void SetUnits(int unitCode);
    /// The fill's size, spacing, adjustment and corners, shared with the
    /// scatter dialog.
    void ShowFillStones(const RhinestoneSettings& settings);
    bool ReadFillStones(RhinestoneSettings& settings);
    bool ReadFillAdjust(RhinestoneSettings& settings);
    bool ReadStone(RhinestoneSettings& settings) const;
    void ShowFillAdjust(bool shown);
    void FillStoneSizeCombo(CQN_ControlDropList& list);
    /// The chosen row's size into the fill size box.
    void OnFillSizeChosen();
    void OnFillAdjustToggled();
    void InitFillControls();
    void BindFillControls();
    void ShowHint(const char* topic);
    /// A value re-shown in its format when its box loses the focus.
    bool ReformatEdit(CQN_Control* sender);
    [[nodiscard]] static bool ReadPercent(CQN_ControlEditBox& box, std::int32_t& value);
    [[nodiscard]] int DocumentUnits() const;
    /// A spacing in millimetres into its box, in the document's unit with
    /// three decimals.
    void ShowSpacing(CQN_ControlEditBoxMeasure& box, double mm);
    /// The spacing in millimetres: the shown value while the box still shows
    /// its text, so the display rounding never changes a spacing the user
    /// left alone; otherwise what the box reads. False when it cannot be read.
    [[nodiscard]] bool ReadSpacing(const CQN_ControlEditBoxMeasure& box, double& mm) const;

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    RhinestoneSettings opening_, working_, previewed_;
    int previewCount_ = 0;
    double unitFactor_ = 1.0;
    bool ended_ = false;
    CQN_VeskStoneLibraryCells cells_;
    CQN_FilePath hintFolder_;
    /// What a spacing box was last given: its text and the millimetres behind it.
    struct ShownSpacing
    {
        const CQN_ControlEditBoxMeasure* box = nullptr;
        CQN_WideString text;
        double mm = 0;
    };
    std::array<ShownSpacing, 3> shownSpacings_{};

    CQN_ControlDropList fillSizes_, fillAdjustType_;
    CQN_ControlEditBoxMeasure fillSize_, fillSpacing_;
    CQN_ControlEditBox fillThreshold_;
    CQN_ControlCheckBox fillAdjust_, fillCorners_;
    CQN_ControlStaticText fillThresholdLabel_, fillCountLabel_, fillCount_;
    CQN_VeskControlRhinestoneStones stones_;
    CQN_WebBrowserControl hint_;

private:
    void CreatePatternPanes();
    void SelectPattern(int pattern);
    /// Shows the pane with the working settings; false for none.
    bool ShowPatternPane(CQN_VeskRhinestoneSectionUI* pane);
    /// Hides the current pane without reading it.
    void HidePatternPane();
    /// The current pane reads its fields into the working settings and goes.
    void ClosePatternPane();
    void OnOutlineAdjustToggled();
    void OnOutlineToggled();
    void OnFillToggled();
    void OnOutlineSizeChosen();
    void OnPatternChanged();
    void EnableOutlineControls(bool on);
    void EnableFillControls(bool on);
    void ShowOutlineAdjust(bool shown);

    int pattern_ = -1;
    std::array<std::unique_ptr<CQN_VeskRhinestoneSectionUI>, 7> panes_;
    CQN_VeskRhinestoneSectionUI* pane_ = nullptr;

    CQN_ControlCheckBox outline_, outlineAdjust_, outlineCorners_, fill_;
    CQN_ControlDropList outlineSizes_, outlineAdjustType_, patterns_;
    CQN_ControlEditBoxMeasure outlineSize_, outlineSpacing_, outlineRowGap_;
    CQN_ControlEditBox outlineRows_, outlineThreshold_;
    CQN_ControlStaticText outlineThresholdLabel_, outlineCountLabel_, outlineCount_;
};
