#include "cutters/CutterList.h"
#include "cutters/MarkLayout.h"
#include "regmarks/MarkSetBase.h"
#include "formats/image/ImageRender.h"

#include "cutjobs/jobs/CutObjectPreprocessor.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"
#include "model/group/ObjectRoot.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr uint32_t kRenderFlags = 0x80023;       // stroke, fill, workspace opacity, print patterns
constexpr uint32_t kScreenRenderFlags = 0x80823; // and the object's own look on screen
constexpr uint32_t kShadowFlags = 0x8081B;       // stroke and fill in the argument colours
constexpr uint32_t kLinkedFlag = DrawChildren;

/// The objects to draw, gathered as a cut gathers them: the page's plain
/// cut objects, welded (not cropped, not cut into dashes: a dashed object
/// draws its own dashed outline); visible, without
/// print-and-cut cut lines (clip and mask groups aside), and with selection
/// only just the selected ones. They live in the pre-processor.
std::vector<CQN_VeskObject*> GatherObjects(CQN_VeskCutObjectPreprocessor& gather, CQN_VeskPage& page,
                                           bool selectionOnly)
{
    std::vector<CQN_VeskObject*> plain;
    if (CQN_VeskObject* root = page.GetRoot())
        root->CollectPlainCut(plain);
    std::vector<CQN_VeskObject*> unique;
    std::unordered_set<const CQN_VeskObject*> seen;
    for (CQN_VeskObject* object : plain)
        if (seen.insert(object).second)
            unique.push_back(object);
    gather.AppendUnique(unique);
    CQN_VeskCutPreprocessOptions options;
    options.areaLeft = options.areaTop = 0;
    options.areaRight = options.areaBottom = 12;
    options.simplifyThreshold = 0.2;
    options.weld = true;
    options.dashes = false; // the object's own drawing dashes its outline
    options.crop = false;
    gather.Process(options);
    std::vector<CQN_VeskObject*> out;
    gather.GetObjectsFiltered(out, CutFilterSkipPrintCutCut | (selectionOnly ? CutFilterSelectedOnly : 0u));
    return out;
}

/// Whether a clip or mask group lies anywhere in the object's tree.
bool HoldsClip(const CQN_VeskObject& object)
{
    for (const auto& child : object.Children())
        if (child->GetClip() == ClipMode::Parent || child->GetClip() == ClipMode::Mask || HoldsClip(*child))
            return true;
    return false;
}

/// The part of an object that can show: a clip or mask group shows its
/// content only inside its last child, so its box is the content's box cut
/// to that child's; a plain group holding such a group shows what its
/// children show; all zero when nothing of it shows.
CQN_VeskBounds VisibleBounds(CQN_VeskObject& object)
{
    const auto& children = object.Children();
    const ClipMode clip = object.GetClip();
    if (children.empty())
        return object.GetBounds();
    if (clip != ClipMode::Parent && clip != ClipMode::Mask) {
        if (!object.IsGroupLike() || !HoldsClip(object))
            return object.GetBounds();
        CQN_VeskBounds shown;
        for (const auto& child : children)
            shown.Unite(VisibleBounds(*child));
        return shown;
    }
    CQN_VeskBounds content;
    for (size_t i = 0; i + 1 < children.size(); ++i)
        content.Unite(VisibleBounds(*children[i]));
    const CQN_VeskBounds window = children.back()->GetBounds();
    if (content.IsZero() || window.IsZero())
        return {};
    const CQN_VeskBounds shown{std::max(content.x0, window.x0), std::max(content.y0, window.y0),
                               std::min(content.x1, window.x1), std::min(content.y1, window.y1)};
    if (shown.x0 > shown.x1 || shown.y0 > shown.y1)
        return {};
    return shown;
}

/// Union of the objects' visible bounds in internal units; all zero without objects.
CQN_VeskBounds VisibleBoundsOf(const std::vector<CQN_VeskObject*>& objects)
{
    CQN_VeskBounds box;
    for (CQN_VeskObject* object : objects)
        box.Unite(VisibleBounds(*object));
    return box;
}

/// A size in pixels, truncated. A size that is a whole number of pixels
/// keeps that number when its product lands a rounding error below it: up
/// to a millionth of a pixel short counts as whole.
int32_t TruncatePixels(double pixels)
{
    return static_cast<int32_t>(pixels + 1e-6);
}

/// Whether the picture shows a landscape mat turned onto a portrait sheet.
bool Turned(const CQN_VeskImageRenderState& state)
{
    return state.options.turnLandscape && state.document->orientation != MatOrientation::Vertical;
}

/// Turns a landscape mat for printing, then maps internal units to pixels.
void ApplyPageTransform(const CQN_VeskImageRenderState& state, cairo_t* cr)
{
    if (Turned(state)) {
        cairo_translate(cr, 96 * state.widthInches * state.scaleX, 0);
        cairo_rotate(cr, kPi / 2);
    }
    cairo_scale(cr, state.scaleX, state.scaleY);
    cairo_translate(cr, state.translateX, state.translateY);
    cairo_translate(cr, state.originX, state.originY);
}

uint32_t ObjectFlags(const CQN_VeskImageRenderState& state, const CQN_VeskObject& object)
{
    uint32_t flags = state.options.render ? kRenderFlags : kScreenRenderFlags;
    if (object.GetLinkedObject() != nullptr)
        flags |= kLinkedFlag;
    return flags;
}

/// The drawing values the export changes, put back however it ends.
class DrawSettingsScope
{
public:
    DrawSettingsScope() : opacity_(DrawSettings().workspaceFillOpacity) { DrawSettings().workspaceFillOpacity = 1.0; }
    ~DrawSettingsScope() { DrawSettings().workspaceFillOpacity = std::clamp(opacity_, 0.0, 1.0); }
    DrawSettingsScope(const DrawSettingsScope&) = delete;
    DrawSettingsScope& operator=(const DrawSettingsScope&) = delete;

private:
    double opacity_;
};

} // namespace

void CopyImageRenderOptions(CQN_VeskImageRenderOptions& stateOptions, const CQN_VeskImageRenderOptions& options)
{
    stateOptions = options;
}

void ReleaseImageRenderState(CQN_VeskImageRenderState& state)
{
    DrawSettings().printResolutionX = 96;
    DrawSettings().printResolutionY = 96;
    (void)state.context.Release();
    state.boxSizes.clear();
    state.boxSizes.shrink_to_fit();
}

void DrawObjectTree(CQN_VeskImageRenderState& state, CQN_VeskObject& object, CQN_DrawingContext& context,
                    uint32_t flags, bool shadowMode)
{
    const ClipMode clip = object.GetClip();
    CutStyle style = CutStyle::Cut;
    (void)object.GetCutStyle(style);
    // Print-and-cut cut lines inside a mask are not part of the picture.
    if ((flags & DrawSkipScore) && (flags & DrawLuminance) && !(flags & DrawPathOnly) &&
        style == CutStyle::PrintCutCut && clip == ClipMode::None)
        return;
    const auto& children = object.Children();
    if (children.empty()) {
        const CQN_Color* colour = shadowMode ? &state.options.shadowColour : nullptr;
        (void)object.Draw(context, flags, colour, colour);
        return;
    }
    cairo_t* cr = context.GetCairo();
    if (clip == ClipMode::Parent && cr != nullptr) {
        DrawObjectTree(state, *children.back(), context, flags | DrawPathOnly, shadowMode);
        cairo_save(cr);
        cairo_clip(cr);
        for (size_t i = 0; i + 1 < children.size(); ++i)
            DrawObjectTree(state, *children[i], context, flags, shadowMode);
        cairo_restore(cr);
        return;
    }
    if (clip == ClipMode::Mask && cr != nullptr) {
        cairo_push_group(cr);
        DrawObjectTree(state, *children.back(), context, flags | DrawLuminance, shadowMode);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_push_group(cr);
        for (size_t i = 0; i + 1 < children.size(); ++i)
            DrawObjectTree(state, *children[i], context, flags, shadowMode);
        cairo_pop_group_to_source(cr);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        return;
    }
    for (const auto& child : children)
        DrawObjectTree(state, *child, context, flags, shadowMode);
}

std::array<int32_t, 3> ComputeGaussBoxSizes(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const int m = static_cast<int>((12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) /
                                       (-4.0 * lower - 4) +
                                   0.5);
    std::array<int32_t, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

namespace {

/// One box pass over `count` lines of `length` pixels; `step` is the byte
/// distance of neighbouring pixels along a line, `lineStep` of lines.
void BoxPass(const uint8_t* source, int32_t sourceStep, int32_t sourceLine, uint8_t* target, int32_t targetStep,
             int32_t targetLine, int32_t length, int32_t count, int32_t radius)
{
    if (length <= 0)
        return;
    radius = std::min(radius, length);
    for (int32_t line = 0; line < count; ++line) {
        const uint8_t* in = source + static_cast<ptrdiff_t>(line) * sourceLine;
        uint8_t* out = target + static_cast<ptrdiff_t>(line) * targetLine;
        double sum[4] = {0, 0, 0, 0};
        int32_t inside = 0;
        // The window of pixel 0 holds pixels 0 .. radius.
        for (int32_t k = 0; k <= radius && k < length; ++k, ++inside)
            for (int c = 0; c < 4; ++c)
                sum[c] += in[static_cast<ptrdiff_t>(k) * sourceStep + c];
        for (int32_t x = 0; x < length; ++x) {
            for (int c = 0; c < 4; ++c)
                out[static_cast<ptrdiff_t>(x) * targetStep + c] = static_cast<uint8_t>(sum[c] / inside);
            const int32_t entering = x + radius + 1;
            const int32_t leaving = x - radius;
            if (entering < length) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += in[static_cast<ptrdiff_t>(entering) * sourceStep + c];
                ++inside;
            }
            if (leaving >= 0) {
                for (int c = 0; c < 4; ++c)
                    sum[c] -= in[static_cast<ptrdiff_t>(leaving) * sourceStep + c];
                --inside;
            }
        }
    }
}

} // namespace

void BoxBlurHorizontal(CQN_VeskImageRenderState& s, int32_t radius)
{
    BoxPass(s.blurSource, 4, s.sourceStride, s.blurTarget, 4, s.targetStride, s.width, s.height, radius);
}

void BoxBlurVertical(CQN_VeskImageRenderState& s, int32_t radius)
{
    BoxPass(s.blurSource, s.sourceStride, 4, s.blurTarget, s.targetStride, 4, s.height, s.width, radius);
}

void BlurShadowLayer(CQN_VeskImageRenderState& state, CQN_DrawingContext& context)
{
    const std::array<int32_t, 3> sizes = ComputeGaussBoxSizes(state.options.shadowBlur);
    state.boxSizes.assign(sizes.begin(), sizes.end());
    uint8_t* surface = context.GetData();
    const int32_t stride = context.GetStride();
    const int32_t width = context.GetWidth(), height = context.GetHeight();
    if (surface == nullptr || stride <= 0 || width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> work(static_cast<size_t>(width) * height * 4);
    state.width = width;
    state.height = height;
    for (const int32_t size : sizes) {
        const int32_t radius = (size - 1) / 2;
        state.blurSource = surface;
        state.sourceStride = stride;
        state.blurTarget = work.data();
        state.targetStride = width * 4;
        BoxBlurHorizontal(state, radius);
        state.blurSource = work.data();
        state.sourceStride = width * 4;
        state.blurTarget = surface;
        state.targetStride = stride;
        BoxBlurVertical(state, radius);
    }
    state.blurSource = nullptr;
    state.blurTarget = nullptr;
    if (cairo_surface_t* s = context.GetSurface())
        cairo_surface_mark_dirty(s);
}

void RenderShadowLayer(CQN_VeskImageRenderState& state, CQN_DrawingContext& context,
                       const std::vector<CQN_VeskObject*>& objects)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    cairo_save(cr);
    context.ClearTransparent();
    context.resolutionX = state.options.dpiX;
    context.resolutionY = state.options.dpiY;
    ApplyPageTransform(state, cr);
    const CQN_VeskImageRenderOptions& o = state.options;
    if (!Turned(state))
        cairo_translate(cr, 96 * o.shadowOffsetX, 96 * o.shadowOffsetY);
    else
        cairo_translate(cr, 96 * o.shadowOffsetY, -96 * o.shadowOffsetX);
    for (CQN_VeskObject* object : objects) {
        const uint32_t flags = kShadowFlags | (object->GetLinkedObject() != nullptr ? kLinkedFlag : 0);
        DrawObjectTree(state, *object, context, flags, true);
    }
    cairo_restore(cr);
    if (o.shadowOpacity != 1.0) {
        // The pixels are premultiplied: all four bytes fade together, so that
        // a coloured shadow keeps its colour.
        const double fade = std::trunc(std::clamp(o.shadowOpacity, 0.0, 1.0) * 255) / 255;
        uint8_t* data = context.GetData();
        const int32_t stride = context.GetStride();
        for (int32_t y = 0; data != nullptr && y < context.GetHeight(); ++y) {
            uint8_t* row = data + static_cast<ptrdiff_t>(y) * stride;
            for (int32_t x = 0; x < context.GetWidth(); ++x) {
                uint8_t* pixel = row + x * 4;
                if (pixel[3] == 0)
                    continue;
                for (int c = 0; c < 4; ++c)
                    pixel[c] = static_cast<uint8_t>(pixel[c] * fade);
            }
        }
        if (cairo_surface_t* s = context.GetSurface())
            cairo_surface_mark_dirty(s);
    }
    BlurShadowLayer(state, context);
}

namespace {

/// The current cutter's marks (or the options' set), laid out for the page
/// and drawn as they are printed; with `ticks` the two orientation lines too.
void DrawRegistrationMarks(CQN_VeskImageRenderState& state, bool ticks)
{
    const CQN_VeskImageRenderOptions& o = state.options;
    CQN_VeskRegMarksBase* marks = o.markSet != nullptr ? o.markSet : GetCurrentRegMarks();
    CQN_VeskCutter* brand = o.markSet != nullptr ? o.markBrand : GetCurrentCutter();
    if (marks == nullptr || state.document == nullptr || state.page == nullptr)
        return;
    if (!marks->ComputeLayout(MarkLayoutFromPage(*state.document, *state.page, brand)))
        return;
    marks->RenderMarks(state.context);
    if (ticks)
        marks->DrawGuideLines(state.context, static_cast<int>(state.document->orientation));
}

} // namespace

bool RenderExportImage(CQN_VeskImageRenderState& state)
{
    if (state.page == nullptr || state.document == nullptr)
        return false;
    DrawSettingsScope drawing;
    const CQN_VeskImageRenderOptions& o = state.options;
    // The export's resolution is the output resolution until the state is
    // released, for every caller alike.
    DrawSettings().printResolutionX = o.dpiX;
    DrawSettings().printResolutionY = o.dpiY;
    CQN_VeskCutObjectPreprocessor gather;
    const std::vector<CQN_VeskObject*> objects = GatherObjects(gather, *state.page, o.selectionOnly);
    // Kept in internal units until each size is worked out, so that an
    // extent of whole pixels is not cut short by a division on the way.
    const CQN_VeskBounds box = VisibleBoundsOf(objects);

    const CQN_VeskDocument& doc = *state.document;
    // The mat across and down as the canvas shows it: a vertical mat and a
    // turned one show their second extent across.
    const bool turned = Turned(state);
    const bool secondAcross = turned || doc.orientation == MatOrientation::Vertical;
    state.widthInches = (secondAcross ? doc.mat_hu : doc.mat_wu) / 1000.0;
    state.heightInches = (secondAcross ? doc.mat_wu : doc.mat_hu) / 1000.0;
    auto W = TruncatePixels(o.dpiX * state.widthInches);
    auto H = TruncatePixels(o.dpiY * state.heightInches);
    state.originX = state.originY = 0;
    if (o.crop) {
        if (!turned) {
            W = TruncatePixels((2 * o.cropBorderX * 96 + box.Width()) * o.dpiX / 96);
            H = TruncatePixels((2 * o.cropBorderY * 96 + box.Height()) * o.dpiY / 96);
            state.originX = o.cropBorderX * 96 - box.x0;
            state.originY = o.cropBorderY * 96 - box.y0;
        } else {
            W = TruncatePixels((2 * o.cropBorderX * 96 + box.Height()) * o.dpiX / 96);
            H = TruncatePixels((2 * o.cropBorderY * 96 + box.Width()) * o.dpiY / 96);
            state.originX = o.cropBorderY * 96 - box.x0;
            state.originY = (state.widthInches - o.cropBorderX) * 96 - box.y1;
        }
        if (o.dropShadow) {
            W = TruncatePixels(TruncatePixels(std::fabs(o.shadowOffsetX) * o.dpiX + W) + o.shadowBlur + 2);
            H = TruncatePixels(TruncatePixels(std::fabs(o.shadowOffsetY) * o.dpiY + H) + o.shadowBlur + 2);
            // A shadow thrown left or up moves the design so that it stays inside.
            if (!turned) {
                if (o.shadowOffsetX < 0)
                    state.originX += std::fabs(o.shadowOffsetX) * 96;
                if (o.shadowOffsetY < 0)
                    state.originY += std::fabs(o.shadowOffsetY) * 96;
            } else {
                if (o.shadowOffsetX < 0)
                    state.originY -= std::fabs(o.shadowOffsetX) * 96;
                if (o.shadowOffsetY < 0)
                    state.originX += std::fabs(o.shadowOffsetY) * 96;
            }
        }
    } else if (o.outputArea) {
        state.originX = -o.outputLeft * 96;
        state.originY = -o.outputTop * 96;
        W = std::min(W, TruncatePixels((o.outputRight - o.outputLeft) * o.dpiX));
        H = std::min(H, TruncatePixels((o.outputBottom - o.outputTop) * o.dpiY));
    }
    const DrawingSurfaceKind kind = o.dibSurface ? DrawingSurfaceKind::Screen : DrawingSurfaceKind::Image;
    if (!state.context.CreateSurface(W, H, kind))
        return false;
    W = state.context.GetWidth();
    H = state.context.GetHeight();
    if (o.transparentBackground) {
        state.context.ClearTransparent();
    } else {
        CQN_Color background = o.background;
        state.context.Clear(background.ToColorRef());
    }
    state.context.resolutionX = o.dpiX;
    state.context.resolutionY = o.dpiY;
    state.scaleX = o.dpiX / 96;
    state.scaleY = o.dpiY / 96;
    cairo_t* cr = state.context.GetCairo();
    if (cr == nullptr)
        return false;

    if (o.dropShadow) {
        CQN_DrawingContext shadow;
        if (!shadow.CreateSurface(W, H, DrawingSurfaceKind::Image))
            return false;
        if (o.dropShadowPerLayer) {
            for (CQN_VeskObject* object : objects) {
                RenderShadowLayer(state, shadow, {object});
                shadow.PaintFromContext(0, 0, 0, 0, W, H, state.context);
                cairo_save(cr);
                ApplyPageTransform(state, cr);
                DrawObjectTree(state, *object, state.context, ObjectFlags(state, *object), false);
                cairo_restore(cr);
            }
            if (o.registrationMarks) {
                cairo_save(cr);
                ApplyPageTransform(state, cr);
                DrawRegistrationMarks(state, false);
                cairo_restore(cr);
            }
            return true;
        }
        RenderShadowLayer(state, shadow, objects);
        shadow.PaintFromContext(0, 0, 0, 0, W, H, state.context);
    }
    cairo_save(cr);
    ApplyPageTransform(state, cr);
    for (CQN_VeskObject* object : objects)
        DrawObjectTree(state, *object, state.context, ObjectFlags(state, *object), false);
    if (o.registrationMarks)
        DrawRegistrationMarks(state, o.markOrientationTicks);
    cairo_restore(cr);
    return true;
}

namespace {

bool RenderPixels(CQN_VeskImageRenderState& state, CQN_DrawingPixels& pixels)
{
    if (!RenderExportImage(state))
        return false;
    pixels = state.context.CreateImage();
    return pixels.width > 0 && pixels.height > 0 && !pixels.pixels.empty();
}

} // namespace

bool WriteExportPng(CQN_VeskImageRenderState& state, const CQN_FilePath& path)
{
    return RenderExportImage(state) && PngSaveSurface(state.context, path.GetPathUtf8());
}

bool WriteExportBmp(CQN_VeskImageRenderState& state, const CQN_FilePath& path)
{
    CQN_DrawingPixels pixels;
    return RenderPixels(state, pixels) &&
           WriteBmp24(pixels.width, pixels.height, pixels.bitsPerPixel, pixels.pixels.data(), path.GetPathUtf8());
}

bool WriteExportJpeg(CQN_VeskImageRenderState& state, const CQN_FilePath& path)
{
    CQN_DrawingPixels pixels;
    if (!RenderPixels(state, pixels))
        return false;
    JpegWriteSettings settings;
    settings.quality = 80;
    settings.dpiX = static_cast<int>(state.options.dpiX);
    settings.dpiY = static_cast<int>(state.options.dpiY);
    return settings.JpegWriteToFile(pixels.width, pixels.height, pixels.bitsPerPixel, pixels.pixels.data(),
                                    path.GetPathUtf8());
}

bool WriteExportTiff(CQN_VeskImageRenderState& state, const CQN_FilePath& path)
{
    CQN_DrawingPixels pixels;
    return RenderPixels(state, pixels) &&
           TiffWriteToFile(pixels.width, pixels.height, pixels.bitsPerPixel, static_cast<int>(state.options.dpiX),
                           pixels.pixels.data(), path.GetPathUtf8());
}
