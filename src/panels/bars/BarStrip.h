#pragma once
/// The grey strip that the status bar, the quick bar and the tool option
/// sections stand on: a flat grey inside a one-pixel frame, a mid grey along
/// the top and left and a dark grey along the bottom and right. Colours are
/// packed 0x00BBGGRR.

#include "ui/core/Dialog.h"

/// The status bar's and the quick bar's grey.
inline constexpr unsigned kBarStripFill = 0x00999999;
/// The lighter grey behind a tool's options.
inline constexpr unsigned kSectionStripFill = 0x00CCCCCC;
inline constexpr unsigned kBarStripLightEdge = 0x00808080;
inline constexpr unsigned kBarStripDarkEdge = 0x00323232;

/// Paints the pane's client area as the strip in the given grey; its
/// children draw over it. False before the pane has its window.
inline bool PaintAsBarStrip(CQN_Dialog& pane, unsigned fill)
{
    return pane.SetFramedBackground(fill, kBarStripLightEdge, kBarStripDarkEdge);
}
