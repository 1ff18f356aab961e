#pragma once
/// The small solid-colour picture of a colour row of a list (CQN_ControlListView::AddPicture).

#include "foundation/draw/DrawingContext.h"

#include <cstdint>

/// A 16 x 16 picture in the colour (0x00BBGGRR; the high byte is ignored),
/// 24-bit red, green, blue pixels. The caller owns it.
[[nodiscard]] CQN_DrawingPixels MakeColorSwatchBitmap(std::uint32_t colorRef);
