#pragma once
/// The scroll bars of the dialogs' zoomable previews: each bar's range is
/// the zoomed content less the view (never below 0), at the preview's
/// position. The bars are the dialog's; either may be null.

#include "ui/controls/Scrolling.h"

#include <algorithm>

inline void SetPreviewBars(CQN_ControlScrollBar* horizontal, CQN_ControlScrollBar* vertical, int contentWidth,
                           int contentHeight, int viewWidth, int viewHeight, int scrollX, int scrollY)
{
    if (horizontal != nullptr) {
        (void)horizontal->SetRangeMax(std::max(0, contentWidth - viewWidth));
        (void)horizontal->SetPosition(scrollX);
    }
    if (vertical != nullptr) {
        (void)vertical->SetRangeMax(std::max(0, contentHeight - viewHeight));
        (void)vertical->SetPosition(scrollY);
    }
}
