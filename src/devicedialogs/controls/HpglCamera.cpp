/*
 * Shows a live camera picture inside a control. StartCamera picks the device and registers Keep as
 * the image handler, and StartPreview then runs the camera and a timer. Each tick asks the capture
 * for a frame; Keep converts a usable one to cairo's pixel layout and requests a repaint, and
 * OnPaint draws the last picture kept.
 */
#include "devicedialogs/controls/HpglCamera.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

CQN_VeskControlHpglPrint2CutCamera::CQN_VeskControlHpglPrint2CutCamera(CQN_DeviceEnumerator& devices,
                                                                       CQN_VideoAccess& video)
    : capture_(devices, video)
{
}

CQN_VeskControlHpglPrint2CutCamera::~CQN_VeskControlHpglPrint2CutCamera()
{
    (void)StopCamera();
}

bool CQN_VeskControlHpglPrint2CutCamera::StartCamera(const std::string& name)
{
    if (!capture_.Camera().FindByName(name))
        return false;
    // Registered once, so choosing another camera later does not make Keep run twice for a frame.
    if (handler_ == 0)
        handler_ = capture_.AddImageHandler([this](const CQN_VideoFrame& frame) { Keep(frame); });
    return true;
}

bool CQN_VeskControlHpglPrint2CutCamera::StartPreview()
{
    // Whatever ran before is stopped and its graph released first, so the preview can be restarted
    // at any time.
    CQN_WebCamera& camera = capture_.Camera();
    if (camera.IsRunning())
        (void)camera.Stop();
    if (camera.IsRunning() || camera.IsReady())
        (void)camera.StopPreview();
    (void)camera.ReleaseGraph();
    // The steps depend on each other and stop at the first failure; the partly built graph is then
    // released and no timer starts.
    if (!camera.Open() || !camera.RenderPreview() || !camera.Run()) {
        (void)camera.ReleaseGraph();
        return false;
    }
    StartTimer(kFrameTimerId, kFrameMs);
    return true;
}

bool CQN_VeskControlHpglPrint2CutCamera::StopCamera()
{
    // The timer goes first, so no tick asks for a frame from a stopping camera.
    StopTimer(kFrameTimerId);
    CQN_WebCamera& camera = capture_.Camera();
    if (!camera.IsRunning())
        return true;
    return camera.Stop();
}

bool CQN_VeskControlHpglPrint2CutCamera::TakeFrame()
{
    return capture_.Camera().IsRunning() && capture_.DeliverFrame();
}

void CQN_VeskControlHpglPrint2CutCamera::OnTimer(int timerId)
{
    if (timerId == kFrameTimerId)
        (void)TakeFrame();
}

void CQN_VeskControlHpglPrint2CutCamera::Keep(const CQN_VideoFrame& frame)
{
    // Only pictures in RGB can be shown; the camera converts what it can.
    const std::size_t pixels = static_cast<std::size_t>(frame.width) * frame.height;
    // A rejected frame leaves the previous picture standing. The size test protects the loop
    // below, which reads three bytes a pixel: 640 x 480 needs 921600.
    if (frame.format != VideoFormat::Rgb24 || pixels == 0 || frame.bytes.size() < pixels * 3)
        return;
    picture_.resize(pixels);
    const std::uint8_t* p = frame.bytes.data();
    // Packs each pixel as 0xRRGGBB in 32 bits: the bytes 255, 128, 0 become 0xFF8000.
    for (std::size_t i = 0; i < pixels; ++i, p += 3)
        picture_[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    pictureWidth_ = static_cast<int>(frame.width);
    pictureHeight_ = static_cast<int>(frame.height);
    Invalidate();
}

void CQN_VeskControlHpglPrint2CutCamera::Place(int width, int height, double& x, double& y,
                                               double& scale) const
{
    // The smaller ratio fits the whole picture and the rest is split evenly. A 640 x 480 picture
    // in a 320 x 320 control gets scale 0.5, x 0 and y 40.
    scale = HasPicture() ? std::min(static_cast<double>(width) / pictureWidth_,
                                    static_cast<double>(height) / pictureHeight_)
                         : 1.0;
    x = (width - pictureWidth_ * scale) / 2;
    y = (height - pictureHeight_ * scale) / 2;
}

void CQN_VeskControlHpglPrint2CutCamera::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(kWhite);
    if (HasPicture()) {
        double x = 0, y = 0, scale = 1;
        Place(width, height, x, y, scale);
        // The surface borrows the picture's memory instead of copying it, so it lives only for
        // this paint; Keep may resize the buffer later. A row is four bytes a pixel.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(picture_.data()), CAIRO_FORMAT_RGB24, pictureWidth_,
            pictureHeight_, pictureWidth_ * 4);
        cairo_t* cr = context.GetCairo();
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, surface, 0, 0);
        // Smooth inside, a sharp edge outside: the border pixels are padded
        // and the paint kept to the picture.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, pictureWidth_, pictureHeight_);
        cairo_fill(cr);
        // Undoes the shift and scale, so the frame below is drawn in the control's own
        // coordinates.
        cairo_restore(cr);
        cairo_surface_destroy(surface);
    }
    context.StrokeRect({0, 0, width, height}, ThemeFrameColor());
}
