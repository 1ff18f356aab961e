/*
 * Converts a crosshair placed on an enlarged still into a correction in device steps. SetImage
 * enlarges the picture and seeds the crosshair, MoveCrosshair and OnMouseDown shift it, and
 * Correction reads it back. The crosshair is kept in pixels of the enlarged still, so painting
 * adds the still's origin and a click subtracts the origin stored by the last paint.
 */
#include "devicedialogs/controls/KnkForceCamera.h"

#include "foundation/draw/DrawingContext.h"
#include "pathops/ops/CameraImage.h"

namespace {

/// Device steps per camera pixel of the picture as taken.
constexpr double kStepsPerCameraPixel = 1.0 / 0.35;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kCrosshairRed = 0x4343FF; // 0x00BBGGRR
constexpr double kArm = 12;
constexpr double kLineWidth = 5;

} // namespace

void CQN_VeskControlKnkForcePrint2CutCamera::Reset()
{
    still_ = CQN_Image();
    crossX_ = crossY_ = kPlaceholder;
    crossShown_ = false;
    Invalidate();
}

void CQN_VeskControlKnkForcePrint2CutCamera::SetImage(const CQN_Image* image)
{
    crossX_ = crossY_ = kPlaceholder;
    if (image == nullptr || !image->HasPixels()) {
        Reset();
        return;
    }
    // The size is cut to whole pixels: a picture 101 wide becomes 151, not 151.5, and its centre
    // is then 75.5.
    const int width = static_cast<int>(image->Width() * kEnlargement);
    const int height = static_cast<int>(image->Height() * kEnlargement);
    (void)still_.CopyFrom(*image);
    still_.Resize(width, height, false);
    crossX_ = width / 2.0;
    crossY_ = height / 2.0;
    // The search works on copies that start at the centre, so when no corner is found the
    // crosshair stays in the middle.
    double x = crossX_, y = crossY_;
    if (FindStrongestCorner(still_, x, y))
        crossX_ = x, crossY_ = y;
    crossShown_ = true;
    Invalidate();
}

void CQN_VeskControlKnkForcePrint2CutCamera::MoveCrosshair(int direction, int pixels)
{
    switch (direction) {
    case 1: crossX_ -= pixels; break;
    case 2: crossY_ -= pixels; break;
    case 3: crossX_ += pixels; break;
    case 4: crossY_ += pixels; break;
    default: break;
    }
    Invalidate();
}

KnkCameraCorrection CQN_VeskControlKnkForcePrint2CutCamera::Correction() const
{
    if (!HasStill())
        return {}; // no picture arrived: nothing to correct by
    // With a still 960 wide and the crosshair at 495, the distance is 15 enlarged pixels, 10
    // camera pixels and about 28.6 steps.
    return {(crossX_ - still_.Width() * 0.5) / kEnlargement * kStepsPerCameraPixel,
            (crossY_ - still_.Height() * 0.5) / kEnlargement * kStepsPerCameraPixel};
}

void CQN_VeskControlKnkForcePrint2CutCamera::Place(int width, int height, int& x, int& y) const
{
    const double freeX = width - still_.Width();
    const double freeY = height - still_.Height();
    // A still larger than the view is pinned at 0 and loses its right or bottom part; a 300 wide
    // still in a 500 wide view starts at 100.
    x = freeX < 1 ? 0 : static_cast<int>(freeX / 2);
    y = freeY < 1 ? 0 : static_cast<int>(freeY / 2);
}

bool CQN_VeskControlKnkForcePrint2CutCamera::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    // A click outside the still is kept as it is: the user may aim beyond it.
    crossX_ = x - originX_;
    crossY_ = y - originY_;
    Invalidate();
    return false;
}

void CQN_VeskControlKnkForcePrint2CutCamera::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(kWhite);
    const auto frame = [&] { context.StrokeRect({0, 0, width, height}, ThemeFrameColor()); };
    if (!HasStill()) {
        frame();
        return;
    }
    Place(width, height, originX_, originY_);
    CQN_DrawingPixels pixels;
    pixels.width = still_.Width();
    pixels.height = still_.Height();
    pixels.bitsPerPixel = 32;
    pixels.pixels.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    const int bytes = still_.BytesPerPixel();
    const std::uint8_t* source = still_.Pixels();
    for (std::size_t i = 0, n = static_cast<std::size_t>(pixels.width) * pixels.height; i < n; ++i) {
        const std::uint8_t* p = source + i * static_cast<std::size_t>(bytes);
        // Pixels of fewer than three bytes are grey, so their first byte serves all three colours.
        const std::uint8_t r = p[0], g = bytes >= 3 ? p[1] : p[0], b = bytes >= 3 ? p[2] : p[0];
        std::uint8_t* q = &pixels.pixels[i * 4];
        q[0] = r, q[1] = g, q[2] = b, q[3] = 0xFF; // the context takes red, green, blue, alpha
    }
    context.DrawImage(pixels, originX_, originY_, false);
    // Drawn after the picture, which would otherwise cover the frame where it reaches the edge.
    frame();
    if (!crossShown_)
        return;
    const double cx = originX_ + crossX_, cy = originY_ + crossY_, half = kLineWidth / 2;
    context.FillRectF(cx - kArm, cy - half, cx + kArm, cy + half, kCrosshairRed);
    context.FillRectF(cx - half, cy - kArm, cx + half, cy + kArm, kCrosshairRed);
}
