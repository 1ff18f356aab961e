#pragma once
/// Object > Duplicate and Object > Duplicate Rotated: copies of the
/// selection in a grid of columns and rows, or turned step by step about a
/// pivot. The first copy lies on the selected objects; on OK the copies
/// replace them as the step "Duplicate". While the dialog is open the copies
/// are previewed on the mat whenever a value is committed (a box left, a
/// list entry chosen).
///
/// Both borrow the host and the page for their run. The previews sit in the
/// page's preview lists, which own them; the dialog empties them when it
/// ends. Every opening starts from the default values.

#include "pathops/ops/Duplicates.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/EditBox.h"
#include "ui/controls/Lists.h"
#include "ui/core/Dialog.h"
#include "ui/core/Layout.h"

#include <memory>
#include <vector>

class CQN_VeskObject;
class CQN_VeskPage;
class CQN_VeskPanelHost;
class CQN_VeskPanelUndoStep;

/// What the two duplicate dialogs share: the undo step, the preview and OK.
class CQN_VeskDuplicateDialogBase : public CQN_Dialog
{
public:
    CQN_VeskDuplicateDialogBase(CQN_VeskPanelHost& host, CQN_VeskPage& page, int previewList);
    ~CQN_VeskDuplicateDialogBase() override;

    bool OnInitDialog() override { return InitControls(); }
    /// OK: the copies replace the selected objects; false (the dialog stays
    /// open) when a value cannot be read.
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnControlNotify(int code, CQN_Control* sender) override;

    /// Reads the boxes into the settings; false after telling the user
    /// what is wrong. With reshow the decimal boxes show what was read.
    virtual bool ReadValues(bool reshow) = 0;
    /// Rebuilds the copies on the mat from the values in the boxes.
    void UpdatePreview();

protected:
    /// The copies of the objects with the current settings; false for none.
    virtual bool Duplicate(const std::vector<CQN_VeskObject*>& objects,
                           std::vector<std::unique_ptr<CQN_VeskObject>>& out) const = 0;
    /// The boxes whose leaving rebuilds the preview.
    [[nodiscard]] virtual bool IsValueBox(const CQN_Control* control) const = 0;
    /// The document's unit: the factor from inches and the measure unit.
    void ReadUnits();
    /// Spin limits and unit of a spacing or offset box.
    void PrepareOffsetBox(CQN_ControlEditBoxMeasure& box) const;
    /// The box's value in inches; an empty box counts as 1 in its unit.
    [[nodiscard]] double ReadOffsetBox(const CQN_ControlEditBoxMeasure& box) const;
    bool ShowError(const char16_t* text);

    CQN_VeskPanelHost& host_;
    CQN_VeskPage& page_;
    double unitFactor_ = 1.0;
    MeasureUnit unit_ = MeasureUnit::Inch;

private:
    void ClearPreview();

    int previewList_ = 0;
    bool previewing_ = false; ///< the page's preview list holds copies of this run
    std::unique_ptr<CQN_VeskPanelUndoStep> step_;
};

class CQN_VeskDuplicateDialog : public CQN_VeskDuplicateDialogBase
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        ColumnsBox = 1282,
        RowsBox = 1283,
        HorizontalBox = 1284,
        VerticalBox = 1285,
        GroupCheck = 1286,
    };
    static constexpr int kTemplate = 381;
    static constexpr int kDialogNumber = 2130;
    static Layout Template();

    CQN_VeskDuplicateDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);

    bool AttachControls() override;
    bool LoadControls() override;
    bool ReadValues(bool reshow) override;
    [[nodiscard]] const GridDuplicateParams& Settings() const { return settings_; }

protected:
    bool Duplicate(const std::vector<CQN_VeskObject*>& objects,
                   std::vector<std::unique_ptr<CQN_VeskObject>>& out) const override;
    bool IsValueBox(const CQN_Control* control) const override;

private:
    GridDuplicateParams settings_{.rows = 1, .columns = 1, .horizontalSpacing = 0.2, .verticalSpacing = 0.2};
    CQN_ControlEditBox columns_, rows_;
    CQN_ControlEditBoxMeasure horizontal_, vertical_;
    CQN_ControlCheckBox group_;
};

class CQN_VeskRotatedDuplicateDialog : public CQN_VeskDuplicateDialogBase
{
public:
    enum Item : int {
        Ok = 1,
        Cancel = 2,
        GroupCheck = 1169,
        DirectionList = 1807,
        RotateList = 1808,
        AngleBox = 2004,
        HorizontalBox = 2005,
        VerticalBox = 2006,
        CopiesBox = 2007,
    };
    static constexpr int kTemplate = 842;
    static constexpr int kDialogNumber = 2962;
    static Layout Template();

    CQN_VeskRotatedDuplicateDialog(CQN_VeskPanelHost& host, CQN_VeskPage& page);

    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool ReadValues(bool reshow) override;
    [[nodiscard]] const RotatedDuplicateParams& Settings() const { return settings_; }

    /// A typed angle within one turn: above 360 the whole turns are taken
    /// off (725 gives 5, 720 gives 360); a value that is no number gives 0.
    [[nodiscard]] static double WrapAngle(double degrees);

protected:
    bool Duplicate(const std::vector<CQN_VeskObject*>& objects,
                   std::vector<std::unique_ptr<CQN_VeskObject>>& out) const override;
    bool IsValueBox(const CQN_Control* control) const override;

private:
    void ShowAngle();

    /// Clockwise by default; the pivot is the selection's centre moved by
    /// the offsets, which the dialog sets at opening.
    RotatedDuplicateParams settings_{.copies = 1, .angleStep = 10.0, .stepMode = 0, .direction = 0};
    CQN_ControlEditBox copies_, angle_;
    CQN_ControlDropList direction_, rotate_;
    CQN_ControlEditBoxMeasure horizontal_, vertical_;
    CQN_ControlCheckBox group_;
};
