#pragma once
/// The "Cut By Color" tab of the cut settings: whether the colour groups of
/// the job list become one job or one job per colour, whether objects are
/// grouped by fill or stroke colour, and which colour groups are cut in
/// which order. CQN_VeskControlCutColors is the list of the colour groups
/// inside it: rows of 32 pixels with a check column, the group's swatch and
/// a thumbnail; a click in the check column includes or leaves out a group,
/// dragging a row reorders the cut.
///
/// The cut settings dialog owns the pane; the pane owns its list; both
/// borrow the dialog's job list and the options record.

#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/panes/CutListSupport.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/Lists.h"
#include "ui/controls/Scrolling.h"

#include <functional>
#include <vector>

class CQN_VeskCutByColor;

class CQN_VeskControlCutColors : public CQN_ControlScrollViewContent
{
public:
    static constexpr int kRowHeight = 32;

    void GetContentSize(int& width, int& height) const override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    void ScrollTo(int x, int y) override;

    /// The groups shown (the job list's, in cut order); scrolls to the top.
    void SetGroups(CQN_VeskCutJobList* list);
    void Repaint() { Invalidate(); }
    [[nodiscard]] int GetSelectedRow() const { return selected_; }
    [[nodiscard]] int FirstVisibleRow() const { return firstRow_; }

    /// The list changed what is cut (a group's tick or the order).
    std::function<void()> onGroupsChanged;

private:
    [[nodiscard]] int RowCount() const;

    CQN_VeskCutJobList* list_ = nullptr;
    int selected_ = -1;
    int firstRow_ = 0;
    CQN_VeskCutRowDrag drag_;
};

class CQN_VeskCutSettings2Pane_CutByColor : public CQN_VeskCutSettingsPane
{
public:
    static constexpr int kTemplate = 569;
    enum Item : int { JobMode = 1487, Grouping = 1807, List = 1488, Bar = 1878, CheckAll = 1169 };

    explicit CQN_VeskCutSettings2Pane_CutByColor(CQN_VeskCutSettings2Dialog& owner);

    [[nodiscard]] static Layout Template();
    [[nodiscard]] CutSettingsPaneKind GetPaneKind() const override { return CutSettingsPaneKind::CutByColor; }
    [[nodiscard]] int GetPaneTemplate() const override { return kTemplate; }
    [[nodiscard]] int GetPaneDialogNumber() const override { return kTemplate; }
    void UpdatePane() override { UpdateControls(); }
    [[nodiscard]] bool SavePane() override { return SaveControls(); }

    bool OnInitDialog() override;
    void UpdateControls() override;
    bool SaveControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnMouseWheel(int delta, int x, int y) override;

    [[nodiscard]] CQN_VeskControlCutColors& GetList() { return list_; }

private:
    CQN_ControlDropList jobMode_, grouping_;
    CQN_ControlCheckBox checkAll_;
    CQN_ControlScrollBar scrollBar_;
    CQN_ControlScrollView view_;
    CQN_VeskControlCutColors list_;
};
