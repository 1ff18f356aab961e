// The tracer through which offsets, and the 3D extrude, make paths of a
// picture: the picture is reduced to black and white at the settings'
// threshold and traced in memory; the outlines come back where the picture
// lies on the mat. The blur trace hands its blurred silhouette over the
// same way.
#include "app/Application.h"

#include "formats/trace/TraceBitmap.h"
#include "imaging/Image.h"
#include "imaging/trace/TraceParams.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "pathops/CurveFitter.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/fill/LineFillBuilder.h"
#include "pathops/ops/BlurTrace.h"
#include "pathops/ops/LatticeBuilder.h"
#include "pathops/ops/ObjectPierce.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include <algorithm>

namespace {

/// Traces the pixels of the picture darker than the threshold (0..255;
/// transparent pixels count as white); the outlines are in pixels.
std::unique_ptr<CQN_VeskObjectShape> TraceDarkPixels(const CQN_Image& picture, int threshold, const TRACE_PARAMS& params)
{
    const int width = picture.Width();
    const int height = picture.Height();
    const int bytes = picture.BitsPerPixel() / 8;
    if (bytes < 1 || !picture.HasPixels() ||
        picture.PixelBuffer().size() < picture.RowBytes() * static_cast<std::size_t>(height))
        return nullptr;
    // One byte a pixel: 0 for the dark pixels, 255 elsewhere.
    std::vector<std::uint8_t> mono(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = picture.Pixels() + static_cast<std::size_t>(y) * picture.RowBytes();
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * bytes;
            const int grey = bytes >= 3 ? (p[0] + p[1] + p[2]) / 3 : p[0];
            const bool clear = bytes == 4 && p[3] < 128;
            if (!clear && grey < threshold)
                mono[static_cast<std::size_t>(y) * width + x] = 0;
        }
    }
    CQN_TraceBitmap4 tracer;
    if (tracer.TracePixels(mono.data(), width, height, 8, static_cast<std::size_t>(width), std::string(), params) != 0)
        return nullptr;
    std::unique_ptr<CQN_VeskObjectShape> traced = tracer.TakeResult();
    if (!traced || traced->GetPathList().IsEmpty())
        return nullptr;
    return traced;
}

/// The blur trace's picture, at the trace parameters' black level.
std::unique_ptr<CQN_VeskObjectShape> TraceBlurredPicture(const CQN_Image& picture, const TRACE_PARAMS& params)
{
    return TraceDarkPixels(picture, static_cast<int>(params.black_level * 255.0 + 0.5), params);
}

} // namespace

std::unique_ptr<CQN_VeskObject> TracePictureObject(CQN_VeskObject& object, const OffsetSettings& settings)
{
    if (object.GetKind() != ObjectKind::Image)
        return nullptr;
    auto& image = static_cast<CQN_VeskObjectImage&>(object);
    CQN_Image picture;
    if (!image.DecodeStoredImage(picture) || !picture.HasPixels())
        return nullptr;
    const int width = picture.Width();
    const int height = picture.Height();
    const int threshold = std::clamp(static_cast<int>(settings.traceThreshold), 0, 255);
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    params.crop_left = params.crop_top = 0;
    params.crop_right = width;
    params.crop_bottom = height;
    if (settings.traceThreshold <= 255)
        params.black_level = settings.traceThreshold / 255.0;
    if (settings.traceSmooth <= 100)
        params.corner_threshold = settings.traceSmooth / 100.0 * 1.333;
    if (settings.traceDetail <= 100)
        params.despeckle_area = settings.traceDetail;
    params.blackout = settings.blackout ? 1 : 0;
    params.resolution = 72.0; // outlines in pixels: the picture's frame
    std::unique_ptr<CQN_VeskObjectShape> traced = TraceDarkPixels(picture, threshold, params);
    if (!traced)
        return nullptr;
    // The frame is one unit a pixel; the picture's transform places it.
    traced->ApplyMatrix(image.GetTransform(), 0);
    traced->CommitTransform();
    traced->UpdateVisualBounds();
    return traced;
}

void RegisterPathOperationServices()
{
    RegisterOffsetBuilder();
    RegisterLineFillBuilder();
    RegisterLatticeBuilder();
    RegisterPierceBuilder();
    RegisterOutlineUnion();
    OffsetImageTracer() = TracePictureObject;
    PictureTracer() = TraceBlurredPicture;
    RegisterRhinestonePlacement();
    RegisterFreehandCurveFitter();
}
