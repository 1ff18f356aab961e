#pragma once
// A test window that shows one scrolled grid control beside its vertical bar,
// bound the way the program's dialogs bind their picture grids.

#include "ui/controls/Scrolling.h"
#include "ui/core/Dialog.h"
#include "ui/core/DialogTemplates.h"

/// The item ids of the grid and its bar; a derived host's template uses them.
enum ScrolledGridItem : int { kGrid = 10, kBar = 11 };

template <class Grid>
class ScrolledGridHost : public CQN_Dialog
{
public:
    bool OnInitDialog() override
    {
        Bind(bar, kBar);
        view.pixelScroll = true;
        view.SetBars(nullptr, &bar);
        grid.SetHost(&view);
        return Bind(grid, kGrid);
    }
    CQN_ControlScrollBar bar;
    CQN_ControlScrollView view;
    Grid grid;
};
