#include "panels/sidebar/PropertiesSplitBar.h"

#include <algorithm>

#include "panels/PanelHost.h"

void CQN_VeskControlPropertiesSplitBar::SetRange(int minimum, int maximum)
{
    maximum_ = maximum;
    minimum_ = std::min(minimum, maximum);
}

int CQN_VeskControlPropertiesSplitBar::DraggedLeft(int x) const
{
    // The grab point stays under the pointer: the left edge moves by the
    // pointer's way from where the drag began.
    const int left = GetX() + x - GetDragStartX();
    return std::clamp(left, minimum_, maximum_);
}

bool CQN_VeskControlPropertiesSplitBar::OnPress(int x, int y)
{
    int minimum = 0, maximum = 0;
    if (host_.GetPropertiesSplitRange(minimum, maximum))
        SetRange(minimum, maximum);
    return CQN_ControlSplitBar::OnPress(x, y);
}

void CQN_VeskControlPropertiesSplitBar::OnDrag(int x, int /*y*/, unsigned /*keys*/)
{
    const int oldLeft = GetX();
    const int newLeft = DraggedLeft(x);
    if (newLeft != oldLeft)
        host_.MovePropertiesSplit(oldLeft - newLeft);
}
