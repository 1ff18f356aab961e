/*
 * Draws the collected objects into an off-screen cairo picture, blurs it, hands it to a tracer
 * held in a shared slot and wraps the traced shape in a group. BlurTrace drives the sequence;
 * RenderBlurred leaves the picture's offset in originX and originY, which BlurTrace reads
 * afterwards to move the outline back over the sources. The slot must be filled beforehand, since
 * BlurTrace gives up before drawing anything when it is empty.
 */
#include "pathops/ops/BlurTrace.h"

#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilter.h"
#include "model/group/ObjectGroup.h"
#include "model/object/DrawFlags.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"

#include <cairo.h>

// The slot is a function-local static that starts out empty; returning a reference lets
// registration code assign the tracer that later calls read.
PictureTraceFunction& PictureTracer()
{
    static PictureTraceFunction tracer;
    return tracer;
}

std::unique_ptr<CQN_Image> CQN_VeskObjectUtilsBlurTrace::RenderBlurred()
{
    CQN_VeskBounds box;
    if (!GetObjectsBounds(sources, box))
        box = CQN_VeskBounds{};
    left = box.x0;
    top = box.y0;
    right = box.x1;
    bottom = box.y1;

    CQN_DrawingContext context;
    // The margin counts on both sides: a span from 100 to 300 gives 200 + 2 * 50 = 300 pixels.
    // originX then becomes 50, so the objects' left edge is drawn at pixel 50 and the blur has
    // white room around it.
    const int width = static_cast<int>(right - left + 2 * kMargin);
    const int height = static_cast<int>(bottom - top + 2 * kMargin);
    if (!context.CreateSurface(width, height, DrawingSurfaceKind::Image) || context.GetCairo() == nullptr)
        return nullptr;
    context.Clear(0xFFFFFF);
    originX = static_cast<std::int32_t>(left - kMargin);
    originY = static_cast<std::int32_t>(top - kMargin);

    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_translate(cr, -originX, -originY);
    const CQN_Color black = CQN_Color::FromRgb(0, 0, 0);
    // Groups and texts paint their members only when asked to, so the
    // silhouette takes the children's flag too; without it a selected group
    // or text would leave the picture white. Faint, gradient and pattern
    // fills are painted opaque black like any other.
    constexpr std::uint32_t kSilhouetteFlags =
        DrawStroke | DrawFill | DrawChildren | DrawFillArgument | DrawStrokeArgument | DrawSilhouette;
    for (CQN_VeskObject* item : items)
        if (item != nullptr)
            (void)item->Draw(context, kSilhouetteFlags, &black, &black);
    cairo_restore(cr);

    CQN_DrawingPixels pixels = context.CreateImage();
    auto picture = std::make_unique<CQN_Image>();
    if (!picture->TakePixels(std::move(pixels.pixels), pixels.width, pixels.height, pixels.bitsPerPixel))
        return nullptr;
    CQN_ImageFilterGaussianBlur blur;
    blur.SetRadius(kBlurRadius);
    if (!blur.Apply(*picture))
        return nullptr;
    return picture;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskObjectUtilsBlurTrace::BlurTrace()
{
    if (!PictureTracer())
        return nullptr;
    const std::unique_ptr<CQN_Image> picture = RenderBlurred();
    if (!picture)
        return nullptr;
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    params.crop_left = params.crop_top = 0;
    params.crop_right = picture->Width();
    params.crop_bottom = picture->Height();
    params.black_level = 220.0 / 255.0;
    params.corner_threshold = 0.7998;
    params.resolution = 72.0; // outlines in pixels, one per internal unit
    std::unique_ptr<CQN_VeskObjectShape> traced = PictureTracer()(*picture, params);
    // A trace that succeeds but holds no paths counts as a failure too, so callers never get an
    // empty group.
    if (!traced || traced->GetPathList().IsEmpty())
        return nullptr;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    if (!group->AddChild(std::move(traced)))
        return nullptr;
    // The origin is kept in internal units while Translate takes inches, hence the division. The
    // bounds are computed before the move and again after it.
    group->RecomputeBoundsRecursive(false);
    // The picture's pixel (0, 0) lies at the origin.
    group->Translate(originX / UnitsPerInch, originY / UnitsPerInch, TransformStore);
    group->RecomputeBoundsRecursive(false);
    return group;
}
