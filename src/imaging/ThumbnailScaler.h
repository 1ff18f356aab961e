#pragma once
/// The program's own thumbnail scaler for the drawing context: the raster
/// resampler, then three passes of the sharpen filter.

#include "foundation/draw/DrawingContext.h"

class CQN_ImageThumbnailScaler : public CQN_PixelScaler
{
public:
    [[nodiscard]] bool Scale(CQN_DrawingPixels& pixels, std::int32_t width, std::int32_t height) const override;
};
