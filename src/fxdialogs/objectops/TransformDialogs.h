#pragma once
/// Object > Transform > Move, Rotate and Scale: the selection of the current
/// page changed by typed values. Apply changes the real objects at once,
/// always starting again from the opening position, angle or size, so a
/// second Apply with the same values changes nothing more; OK applies and
/// records the whole change as one step; Cancel puts every selected object
/// back as it opened.
///
/// The modes, the angles and Keep Proportions are remembered for the life
/// of the process, never in the options. Each dialog borrows the host and
/// the page for its run.

#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <map>
#include <memory>

class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;
class CQN_VeskSelection;
class CQN_UndoAction_Vesk;

/// The undo step and the ending that the three dialogs share.
class CQN_VeskTransformDialogBase : public CQN_Dialog
{
public:
    CQN_VeskTransformDialogBase(CQN_VeskPanelHost& host, CQN_VeskPage& page, const char16_t* stepName);
    ~CQN_VeskTransformDialogBase() override;

    bool OnInitDialog() override { return InitControls(); }
    /// OK: the values are applied and the step recorded when they changed
    /// anything.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;

    /// Applies the values in the boxes; with refresh the window shows it.
    virtual void Apply(bool refresh) = 0;

protected:
    /// Records the step (result 1 with a change) or restores the opening
    /// state, then lets the objects rebuild their decorations.
    void EndWithResult(int result);
    /// Extra objects of the same step (Scale on every page).
    virtual void AddOtherPages(CQN_UndoAction_Vesk* /*action*/) {}
    /// After a Move only the position changed: decorations are moved, not rebuilt.
    [[nodiscard]] virtual int RebuildValue() const { return 0; }
    void Refresh();
    /// The document unit's factor from inches and measure unit.
    void ReadUnits();

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    CQN_VeskSelection& selection_;
    double unitFactor_ = 1.0;
    MeasureUnit unit_ = MeasureUnit::Inch;

private:
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
    bool ended_ = false;
};

class CQN_VeskObjectMoveDialog : public CQN_VeskTransformDialogBase
{
public:
    enum Item : int { Ok = 1, Cancel = 2, ApplyButton = 1171, XBox = 1172, YBox = 1173, ModeList = 1174 };
    enum Mode : int { Absolute = 0, Relative = 1 };
    static constexpr int kTemplate = 851;
    static constexpr int kDialogNumber = 2117;
    static Layout Template();

    CQN_VeskObjectMoveDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);

    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void Apply(bool refresh) override;

protected:
    [[nodiscard]] int RebuildValue() const override { return 1; }

private:
    void ShowMode(int mode);

    double x0_ = 0, y0_ = 0; ///< the opening top-left corner, inches
    int shownMode_ = Absolute;
    CQN_ControlDropList mode_;
    CQN_ControlEditBoxMeasure x_, y_;
};

class CQN_VeskObjectRotateDialog : public CQN_VeskTransformDialogBase
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        ModeList = 1175,
        FirstAngle = 1176,
        SecondAngle = 1177,
        ApplyButton = 1178
    };
    enum Mode : int { Angle = 0, Skew = 1 };
    static constexpr int kTemplate = 852;
    static constexpr int kDialogNumber = 2118;
    static Layout Template();

    CQN_VeskObjectRotateDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);

    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    void Apply(bool refresh) override;

private:
    void OnModeChanged();

    double pivotX_ = 0, pivotY_ = 0; ///< the opening centre, inches
    CQN_ControlDropList mode_;
    CQN_ControlEditBox first_, second_;
};

class CQN_VeskObjectScaleDialog : public CQN_VeskTransformDialogBase
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        KeepCheck = 1169,
        AllPagesCheck = 1170,
        ModeList = 1179,
        WidthBox = 1180,
        HeightBox = 1181,
        ApplyButton = 1182,
        IndividuallyCheck = 2107,
    };
    enum Mode : int { Dimensions = 0, Percentage = 1 };
    static constexpr int kTemplate = 853;
    static constexpr int kDialogNumber = 2119;
    static Layout Template();

    CQN_VeskObjectScaleDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);

    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;
    void Apply(bool refresh) override;

    /// The factor from the opening extent to the extent now; 1 for an axis
    /// that had no extent (a straight line), so nothing spreads from it.
    [[nodiscard]] static double Factor(double now, double opening);

protected:
    void AddOtherPages(CQN_UndoAction_Vesk* action) override;

private:
    struct Box
    {
        double x0, y0, x1, y1;
    };
    void OnModeChanged();
    void SetUnits();
    void RecordOriginalBounds(CQN_VeskSelection& selection);
    void ResizeIndividually(CQN_VeskSelection& selection);
    void ShowCurrent();
    [[nodiscard]] double ReadBox(const CQN_ControlEditBoxMeasure& box) const;
    /// A Dimensions box's size in inches: the current or the opening size
    /// when the box still shows it, else the typed value.
    [[nodiscard]] double ExactSize(double typed, double now, double opened) const;

    double w0_ = 0, h0_ = 0, left0_ = 0, top0_ = 0; ///< the opening bounds, inches
    double width_ = 0, height_ = 0;                 ///< after the last apply
    double lastPercentW_ = 100, lastPercentH_ = 100;
    double lastW_ = 1, lastH_ = 1;
    int shownMode_ = Dimensions;
    std::map<const CQN_VeskObject*, Box> original_;
    CQN_ControlDropList mode_;
    CQN_ControlEditBoxMeasure widthBox_, heightBox_;
    CQN_ControlCheckBox keep_, allPages_, individually_;
};
