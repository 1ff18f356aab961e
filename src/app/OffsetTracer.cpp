// The tracer through which offsets, the 3D extrude and the blur trace make
// paths of a picture: the picture is reduced with the Black & White filter
// at the threshold and traced in memory; the offsets' outlines come back
// where the picture lies on the mat, the blur trace's in the picture's pixels.
#include "app/Application.h"

#include "formats/trace/TraceBitmap.h"
#include "geometry/engine/ObjectEngine.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilter.h"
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
#include <cmath>

namespace {

/// Traces the pixels that the Black & White filter makes black at the
/// threshold (0..255; a grey at the threshold is black, clear pixels white);
/// the outlines are in pixels.
std::unique_ptr<CQN_VeskObjectShape> TraceBlackPixels(const CQN_Image& picture, int threshold,
                                                      const TRACE_PARAMS& params)
{
    CQN_ImageFilterBlackWhite blackWhite;
    blackWhite.SetThreshold(std::clamp(threshold, 0, 255));
    blackWhite.transparentAsWhite = true;
    CQN_Image mono;
    if (!picture.HasPixels() || !mono.Create(picture.Width(), picture.Height(), 8) ||
        !blackWhite.ApplyToImage(picture, mono))
        return nullptr;
    CQN_TraceBitmap4 tracer;
    if (tracer.TracePixels(mono.Pixels(), mono.Width(), mono.Height(), 8, mono.RowBytes(), std::string(),
                           params) != 0)
        return nullptr;
    std::unique_ptr<CQN_VeskObjectShape> traced = tracer.TakeResult();
    if (!traced || traced->GetPathList().IsEmpty())
        return nullptr;
    return traced;
}

/// The blur trace's picture at the trace parameters' black level: a grey g
/// is foreground when 3g is at most the level times 3 x 255, so at 220/255
/// every grey up to 220 is.
std::unique_ptr<CQN_VeskObjectShape> TraceBlurredPicture(const CQN_Image& picture, const TRACE_PARAMS& params)
{
    return TraceBlackPixels(picture, static_cast<int>(std::floor(params.black_level * 255.0 + 1e-9)), params);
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
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    params.crop_left = params.crop_top = 0;
    params.crop_right = picture.Width();
    params.crop_bottom = picture.Height();
    if (settings.traceThreshold <= 255)
        params.black_level = settings.traceThreshold / 255.0;
    if (settings.traceSmooth <= 100)
        params.corner_threshold = settings.traceSmooth / 100.0 * 1.333;
    if (settings.traceDetail <= 100)
        params.despeckle_area = settings.traceDetail;
    params.blackout = settings.blackout ? 1 : 0;
    params.resolution = 72.0; // outlines in pixels: the picture's frame
    std::unique_ptr<CQN_VeskObjectShape> traced = TraceBlackPixels(picture, settings.traceThreshold, params);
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
    RegisterEngineBuilders();
    RegisterLineFillBuilder();
    RegisterLatticeBuilder();
    RegisterPierceBuilder();
    RegisterOutlineUnion();
    OffsetImageTracer() = TracePictureObject;
    PictureTracer() = TraceBlurredPicture;
    RegisterRhinestonePlacement();
    RegisterFreehandCurveFitter();
}
