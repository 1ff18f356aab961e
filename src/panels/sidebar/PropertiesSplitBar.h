#pragma once
/// The split bar between the canvas and the properties view. Dragging it
/// left widens the properties view and narrows the canvas; right does the
/// opposite. The bar keeps its left edge within the range the main window
/// gives it on every resize and hands each move to the main window
/// (MovePropertiesSplit), which resizes the view. Owned by the main window.

#include "ui/controls/Bars.h"

class CQN_VeskPanelHost;

class CQN_VeskControlPropertiesSplitBar : public CQN_ControlSplitBar
{
public:
    explicit CQN_VeskControlPropertiesSplitBar(CQN_VeskPanelHost& host) : CQN_ControlSplitBar(1), host_(host) {}

    /// The least and the greatest left edge, in the main window's client
    /// pixels; the greatest wins when they cross.
    void SetRange(int minimum, int maximum);
    [[nodiscard]] int GetMinimum() const { return minimum_; }
    [[nodiscard]] int GetMaximum() const { return maximum_; }
    /// Where a drag with the pointer at x (bar pixels) puts the left edge.
    [[nodiscard]] int DraggedLeft(int x) const;

    /// A press takes the range the main window gives now.
    bool OnPress(int x, int y) override;
    void OnDrag(int x, int y, unsigned keys) override;

private:
    CQN_VeskPanelHost& host_;
    int minimum_ = 0;
    int maximum_ = 1 << 30;
};
