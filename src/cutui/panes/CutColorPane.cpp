#include "cutui/panes/CutColorPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutui/CutHost.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "ui/core/MessageBox.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

// --- the pane ----------------------------------------------------------------------

Layout CQN_VeskCutSettings2Pane_CutByColor::Template()
{
    return Column({
        Form({{"Cut:", DropDown(JobMode).Chars(34)}, {"Group by:", DropDown(Grouping).Chars(16)}}),
        CheckBox(CheckAll, "Check/Uncheck All").Checked(),
        Row({Canvas(List, "cutcolors").MinSize(240, 160).Name("Colour groups").Grow(1),
             ::ScrollBar(Bar).Vertical().Name("Scroll colour groups")})
            .Grow(1),
    });
}

CQN_VeskCutSettings2Pane_CutByColor::CQN_VeskCutSettings2Pane_CutByColor(CQN_VeskCutSettings2Dialog& owner)
    : CQN_VeskCutSettingsPane(owner)
{
}

bool CQN_VeskCutSettings2Pane_CutByColor::OnInitDialog()
{
    Bind(jobMode_, JobMode);
    jobMode_.AddString("Cut each color separately (Separate jobs)");
    jobMode_.AddString("Cut all colors (Single job)");
    jobMode_.SetCurSel(1);
    Bind(grouping_, Grouping);
    grouping_.AddString("Fill color");
    grouping_.AddString("Stroke color");
    grouping_.SetCurSel(0);
    Bind(checkAll_, CheckAll);
    Bind(scrollBar_, Bar);
    list_.SetHost(&view_);
    view_.rowHeight = CQN_VeskControlCutColors::kRowHeight;
    view_.SetBars(nullptr, scrollBar_.IsBound() ? &scrollBar_ : nullptr);
    Bind(list_, List);
    list_.onGroupsChanged = [this] { GetCutSettings().OnPreviewDataChanged(1); };
    UpdateControls();
    return true;
}

void CQN_VeskCutSettings2Pane_CutByColor::UpdateControls()
{
    CQN_VeskCutJobList& jobs = GetCutSettings().GetJobList();
    const CQN_VeskAppOptions& options = GetCutSettings().GetHost().GetCutOptions();
    grouping_.SetCurSel(jobs.colorGroups.groupByStroke ? 1 : 0);
    jobMode_.SetCurSel(options.cutcolor_j == CutJobMode::Single ? 1 : 0);
    list_.SetGroups(&jobs);
}

bool CQN_VeskCutSettings2Pane_CutByColor::SaveControls()
{
    const auto& groups = GetCutSettings().GetJobList().colorGroups.groups;
    const bool anyEnabled = std::any_of(groups.begin(), groups.end(), [](const auto& group) { return group->enabled; });
    if (!anyEnabled) {
        ShowErrorBoxFormatted(this, "Error", "There are no shapes to Cut");
        return false;
    }
    CQN_VeskAppOptions& options = GetCutSettings().GetHost().GetCutOptions();
    if (jobMode_.GetCurSel() == 1)
        options.cutcolor_j = CutJobMode::Single;
    else if (jobMode_.GetCurSel() == 0)
        options.cutcolor_j = CutJobMode::Multiple;
    return true;
}

bool CQN_VeskCutSettings2Pane_CutByColor::OnCommand(int id, const CQN_CommandInfo& info)
{
    CQN_VeskCutJobList& jobs = GetCutSettings().GetJobList();
    CQN_VeskAppOptions& options = GetCutSettings().GetHost().GetCutOptions();
    if (id == JobMode && info.code == CommandCode::SelectionChanged) {
        options.cutcolor_j = jobMode_.GetCurSel() == 0 ? CutJobMode::Multiple : CutJobMode::Single;
        return true;
    }
    if (id == Grouping && info.code == CommandCode::SelectionChanged) {
        const int chosen = grouping_.GetCurSel();
        if (chosen < 0)
            return true;
        options.cutcolor_c = chosen == 1 ? CutColorSource::Stroke : CutColorSource::Fill;
        if (jobs.colorGroups.SetGroupByStroke(chosen == 1)) {
            list_.SetGroups(&jobs);
            GetCutSettings().OnPreviewDataChanged(1);
        }
        return true;
    }
    if (id == CheckAll) {
        for (auto& group : jobs.colorGroups.groups)
            group->enabled = checkAll_.IsChecked();
        GetCutSettings().OnPreviewDataChanged(1);
        list_.Repaint();
        return true;
    }
    return false;
}

bool CQN_VeskCutSettings2Pane_CutByColor::OnMouseWheel(int delta, int, int)
{
    if (!scrollBar_.IsBound())
        return false;
    scrollBar_.MoveBy(delta > 0 ? -1 : 1);
    list_.ScrollTo(0, scrollBar_.GetPosition());
    return false;
}
