#pragma once
/// What the desktop's screens are: how many, the size of the whole desktop,
/// the work area of the primary screen, its colour depth and resolution.
/// The system information report writes them. Interface thread only.

#include "ui/core/Geometry.h"

struct CQN_ScreenInfo
{
    int count = 0;
    int desktopWidth = 0;
    int desktopHeight = 0;
    CQN_IntRect workArea;
    int bitsPerPixel = 0;
    int dpiX = 0;
    int dpiY = 0;
};

/// Zeros when the toolkit has no screen.
[[nodiscard]] CQN_ScreenInfo GetScreenInfo();
