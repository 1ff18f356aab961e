// The working half of the Trace Image dialog: the prepared picture that the
// tracer reads, the trace itself, and the object that OK inserts or Save as
// SVG writes.
#include "fxdialogs/trace/AutotraceDialog.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "foundation/draw/DrawingContext.h"
#include "formats/svg/ExporterSvg.h"
#include "formats/trace/TraceBitmap.h"
#include "imaging/filters/ImageFilter.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "panels/PanelHost.h"
#include "ui/core/MessageBox.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

/// A gray picture as 24 bits, for the filters that read colours.
bool ExpandToColour(const CQN_Image& gray, CQN_Image& colour)
{
    // On failure the caller keeps its 8-bit picture, because PrepareImage moves the colour copy in
    // only when this returns true.
    if (!colour.Create(gray.Width(), gray.Height(), 24))
        return false;
    // Both factors are widened before the multiplication, so the product is not formed in int.
    const std::size_t count = static_cast<std::size_t>(gray.Width()) * static_cast<std::size_t>(gray.Height());
    const std::uint8_t* in = gray.Pixels();
    std::uint8_t* out = colour.Pixels();
    // Both pictures are walked as one run of pixels, which relies on rows that follow each other
    // without padding. Gray pixel 5 fills bytes 15, 16 and 17 of the colour picture.
    for (std::size_t i = 0; i < count; ++i)
        out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = in[i];
    colour.SetResolution(gray.DpiX(), gray.DpiY());
    return true;
}

void SetOneColour(CQN_VeskObject& object, const CQN_Color& colour)
{
    object.SetStrokeType(StrokeType::Color);
    object.SetFillType(FillType::Color);
    object.SetStrokeColor(colour);
    object.SetFillColor(colour);
}

/// The box, in internal units, that every part of the object covers. A
/// print-and-cut group measures as its outline alone, so its picture is
/// taken in here as well.
CQN_VeskBounds FullExtent(CQN_VeskObject& object)
{
    // A childless object answers with its own box. An object with children is never asked for its
    // own, since a group may report less than its members cover.
    if (!object.HasChildren())
        return object.GetBounds();
    CQN_VeskBounds box;
    for (const auto& child : object.Children())
        box.Unite(FullExtent(*child));
    return box;
}

} // namespace

// True only for a real part of the picture. The crop is held in pixels of the resampled
// sourceImage_, so it is compared with that size and not with the size of keptPicture_. For a 400
// by 300 picture, a 400 by 300 crop gives false, 400 by 299 gives true, and an empty crop gives
// false.
bool CQN_VeskAutotrace4Dialog::HasCrop() const
{
    const auto& c = view_.crop;
    const int width = c[2] - c[0], height = c[3] - c[1];
    return width > 0 && height > 0 && (width != sourceImage_.Width() || height != sourceImage_.Height());
}

// Draws the selected image object into an offscreen surface at the image's own resolution and
// loads the pixels as if they were a picture. Whatever the object's drawing applies is therefore
// part of what gets traced. Returns false for null, for another kind of object, or when a surface
// or picture cannot be made.
bool CQN_VeskAutotrace4Dialog::TraceSelection(CQN_VeskObject* object)
{
    if (object == nullptr || object->GetKind() != ObjectKind::Image)
        return false;
    auto* image = static_cast<CQN_VeskObjectImage*>(object);
    double width = 0, height = 0, x = 0, y = 0;
    object->GetSize(width, height);
    object->GetPosition(x, y);
    // An image without a stated resolution is taken at 72 dpi, so the pixel size below cannot come
    // out as zero for that reason.
    const int dpiX = image->dpi_x > 0 ? image->dpi_x : 72, dpiY = image->dpi_y > 0 ? image->dpi_y : 72;
    // Rounded to the nearest pixel: the size in inches carries the rounding of
    // its division (200 pixels at 72 dpi come back as 199.99999999999997) and
    // of a size kept to a thousandth of a unit, which must not cost a pixel.
    const int pixelsX = static_cast<int>(std::lround(dpiX * width));
    // At 300 dpi a height of 2.5 inches gives 750 pixels.
    const int pixelsY = static_cast<int>(std::lround(dpiY * height));
    CQN_DrawingContext surface;
    // The tests run from left to right: the surface is created only after the size has proved
    // positive and the byte count has been accepted.
    if (pixelsX <= 0 || pixelsY <= 0 || CheckedImageBytes(pixelsX, pixelsY, 32) == 0 ||
        !surface.CreateSurface(pixelsX, pixelsY, DrawingSurfaceKind::Image))
        return false;
    // White goes in first because the copy below drops the alpha. Parts of the object that are
    // transparent end up white in the traced picture.
    surface.Clear(0xFFFFFF);
    cairo_t* cr = surface.GetCairo();
    cairo_save(cr);
    // Drawing happens in internal units, 96 to the inch. At 300 dpi the scale is 3.125, so an
    // object 192 units wide covers 600 pixels.
    cairo_scale(cr, dpiX / 96.0, dpiY / 96.0);
    // Since cairo applies the latest transform to the points first, this shift is in unscaled
    // units and brings the object's top-left corner to pixel 0, 0.
    cairo_translate(cr, -x * 96.0, -y * 96.0);
    (void)object->Draw(surface, DrawStroke | DrawFill | DrawSkipScore);
    cairo_restore(cr);
    // Cairo may still hold pending drawing, and the pixel memory may be read directly only after a
    // flush.
    cairo_surface_flush(surface.GetSurface());
    // The rendering is handed over in memory: blue, green, red, alpha rows
    // become the picture's red, green, blue, alpha (opaque white under it).
    CQN_Image picture;
    if (!picture.Create(pixelsX, pixelsY, 32))
        return false;
    const std::uint8_t* data = surface.GetData();
    const int stride = surface.GetStride();
    for (int row = 0; row < pixelsY; ++row)
        for (int column = 0; column < pixelsX; ++column) {
            // The surface row length comes from its stride, which may be more than four bytes per
            // pixel. The target picture is addressed as tightly packed rows.
            const std::uint8_t* in = data + static_cast<std::ptrdiff_t>(row) * stride + column * 4;
            std::uint8_t* out = picture.Pixels() + (static_cast<std::size_t>(row) * pixelsX + column) * 4;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    // With the same resolution as the rendering, the pixel counts convert back to the object's
    // size in inches.
    picture.SetResolution(dpiX, dpiY);
    sourcePath_ = image->source_file;
    if (!LoadSourcePicture(picture, SourceKind::Selection))
        return false;
    // The blank prepared picture comes before the after-load step, which in
    // colour layers quantises into it at once.
    sourceObject_ = object;
    (void)preparedImage_.Create(sourceImage_.Width(), sourceImage_.Height(), 8);
    OnImageLoaded();
    return true;
}

// Turns the loaded picture into the one the tracer reads, in stages: resample from keptPicture_,
// filter if asked, then reduce by threshold, quantising or closest colour. Stages are skipped when
// their change flag is not set. It touches no preview control, as ShowPreparedImage does that
// afterwards.
void CQN_VeskAutotrace4Dialog::PrepareImage()
{
    // Mode 0 separates black and white by a threshold, mode 1 quantises into several colours, and
    // the remaining mode picks out what lies near one chosen colour.
    const int mode = Mode();
    // The level is cut off and not rounded: a black level of 0.5 gives 127.
    const int number = mode == 0 ? static_cast<int>(settings_.black_level * 255)
                       : mode == 1 ? settings_.color_count
                                   : static_cast<int>(settings_.color_tolerance);
    if (mode == 0 && settings_.use_alpha != 0) {
        // The threshold reads opacity; resampling and the filters play no part.
        sourceImage_.MakeAlphaMask(8, preparedImage_, number);
        return;
    }
    if (resampleChanged_) {
        // Resampling starts again from the picture as it was loaded.
        (void)sourceImage_.CopyFrom(keptPicture_);
        // Multiplying before dividing keeps the precision in whole numbers: 401 pixels at 50
        // percent give 20050 / 100, that is 200.
        const int percent = settings_.resample_percent;
        if (percent != 100 && sourceImage_.Width() > 0) {
            sourceImage_.Resize(sourceImage_.Width() * percent / 100, sourceImage_.Height() * percent / 100, false);
            // The resampled picture carries the resolution of the loaded one. The change of scale
            // is kept in appliedFactor_ instead, and placement divides by it.
            sourceImage_.SetResolution(keptPicture_.DpiX(), keptPicture_.DpiY());
        }
        appliedFactor_ = percent / 100.0;
        const int w = sourceImage_.Width(), h = sourceImage_.Height();
        // Rounds a fraction of the size to the nearest pixel, never past the edge. For 401 pixels,
        // 0.25 gives 100 and 1.0 gives 401.
        auto edge = [](int size, double fraction) { return std::min(size, static_cast<int>(size * fraction + 0.5)); };
        // The crop is worked out anew from fractions because its old pixel positions belong to the
        // old picture size.
        view_.crop = {edge(w, cropFractions_[0]), edge(h, cropFractions_[1]), edge(w, cropFractions_[2]),
                      edge(h, cropFractions_[3])};
    }
    const CQN_Image* input = &sourceImage_;
    CQN_Image filtered;
    if (settings_.high_pass != 0 || settings_.low_pass != 0) {
        CQN_Image gray;
        CQN_ImageFilterGrayscale grayscale;
        CQN_ImageFilterHighPass highPass;
        highPass.blurRadius = settings_.high_pass_radius;
        // If the gray picture or a filter fails, input still points at sourceImage_ and the
        // preparation goes on unfiltered.
        if (gray.Create(sourceImage_.Width(), sourceImage_.Height(), 8) && grayscale.ApplyToImage(sourceImage_, gray) &&
            highPass.ApplyToImage(gray, filtered)) {
            // The pointer stays good when the colour copy is moved in below, because that replaces
            // the contents of the same object.
            input = &filtered;
            // Quantize and the closest colour read colours: a gray picture
            // goes to them as 24 bits.
            CQN_Image colour;
            if (mode != 0 && filtered.BitsPerPixel() == 8 && ExpandToColour(filtered, colour))
                filtered = std::move(colour);
        }
    }
    if (settingsChanged_) {
        // The new picture is built aside, so preparedImage_ is replaced only by a complete result.
        CQN_Image prepared;
        bool made = false;
        if (mode == 1) {
            CQN_ImageFilterQuantize2 quantize;
            quantize.colorCount = settings_.color_count;
            made = quantize.ApplyToImage(*input, prepared);
            // Quantising may bring other colours, so earlier on and off choices no longer fit the
            // palette and all entries are switched on.
            settings_.color_enabled.fill(1);
        } else if (prepared.Create(input->Width(), input->Height(), 8)) {
            // Both of these filters write into the 8-bit picture created just above, whereas the
            // quantiser is handed an empty picture to fill.
            if (mode == 0) {
                CQN_ImageFilterBlackWhite blackWhite;
                blackWhite.threshold = number;
                made = blackWhite.ApplyToImage(*input, prepared);
            } else {
                CQN_ImageFilterClosestColor closest;
                closest.threshold = number;
                closest.targetColor = static_cast<std::uint32_t>(settings_.color);
                made = closest.ApplyToImage(*input, prepared);
            }
        }
        // Despeckling works in place on the reduced picture, so it removes specks that the
        // threshold itself has produced. A failure here does not discard the picture.
        if (made && settings_.despeckle != 0) {
            CQN_ImageFilterMedian2 median;
            (void)median.Apply(prepared);
        }
        // When a step failed, the former picture is dropped as well, so that a trace cannot start
        // from a result that no longer matches the settings.
        if (made)
            preparedImage_ = std::move(prepared);
        else
            preparedImage_.Release();
    }
    // Only this flag is cleared here. resampleChanged_ stays set because ShowPreparedImage still
    // needs it to swap the picture and refit the view.
    settingsChanged_ = false;
}

// Decides by the size the picture will have after resampling. It is predicted from keptPicture_,
// as sourceImage_ may still hold the previous resampling: 4000 by 3000 at 50 percent counts as
// 3,000,000 pixels. Quantising goes to the worker at any size.
bool CQN_VeskAutotrace4Dialog::PreparesOnWorker() const
{
    const double f = settings_.resample_percent / 100.0;
    const long long pixels =
        static_cast<long long>(keptPicture_.Width() * f) * static_cast<long long>(keptPicture_.Height() * f);
    return pixels > kPrepareAtOnceLimit || Mode() == 1;
}

// Entry point after a change of settings. Small work is prepared and shown before this returns;
// otherwise a job is started and nothing is shown from here.
void CQN_VeskAutotrace4Dialog::RefreshPreparedImage()
{
    // A preparation that is still waiting is superseded by this one, so it is cancelled even when
    // there turns out to be no picture.
    CancelWaitingPreparation();
    if (!keptPicture_.HasPixels())
        return;
    if (!PreparesOnWorker()) {
        PrepareImage();
        ShowPreparedImage();
    } else {
        RunJob(Job::Prepare);
    }
}

void CQN_VeskAutotrace4Dialog::ShowPreparedImage()
{
    (void)previewHint_.Show(true);
    // The trace on display was made from the former prepared picture, so it goes before the new
    // overlay appears.
    preview_.SetResult(nullptr);
    if (resampleChanged_)
        preview_.SetPicture(sourceImage_);
    if (preparedImage_.HasPixels())
        preview_.SetOverlay(preparedImage_, HasCrop());
    else
        preview_.ClearOverlay();
    if (Mode() == 1) {
        // The palette view borrows the member itself. PrepareImage moves new contents into that
        // same object, so the address does not change between preparations.
        view_.palette = &preparedImage_;
        palette_.ScrollToTop();
    }
    // The flag is cleared only now, after its use above. The view is refitted just when the
    // picture was replaced; otherwise the user's zoom and position are left alone.
    if (resampleChanged_) {
        resampleChanged_ = false;
        preview_.FitToView();
    } else {
        preview_.Refresh();
    }
}

// Gives a group of colour layers in mode 1, otherwise one shape, or a folder of pieces when
// breaking apart is on. A preview is a red outline left in picture pixels; a final result is
// coloured, scaled to inches, placed and offset. Null means there was no prepared picture, the
// tracer failed, or nothing was found.
std::unique_ptr<CQN_VeskObject> CQN_VeskAutotrace4Dialog::TracePreparedImage(bool preview)
{
    if (!preparedImage_.HasPixels())
        return nullptr;
    const auto& c = view_.crop;
    // Each far edge is clamped with the near edge as its lower bound, so the crop can be empty but
    // never reversed. On a 400 pixel width, edges of -5 and 450 become 0 and 400.
    settings_.crop_left = std::clamp(c[0], 0, preparedImage_.Width());
    settings_.crop_top = std::clamp(c[1], 0, preparedImage_.Height());
    settings_.crop_right = std::clamp(c[2], settings_.crop_left, preparedImage_.Width());
    settings_.crop_bottom = std::clamp(c[3], settings_.crop_top, preparedImage_.Height());
    // An empty crop means no crop, so the tracer gets the whole picture.
    if (settings_.crop_right == settings_.crop_left || settings_.crop_bottom == settings_.crop_top) {
        settings_.crop_left = settings_.crop_top = 0;
        settings_.crop_right = preparedImage_.Width();
        settings_.crop_bottom = preparedImage_.Height();
    }
    std::unique_ptr<CQN_VeskObject> result;
    const std::string noFile; // the result comes back in memory
    if (Mode() == 1) {
        CQN_TraceBitmap4Color tracer;
        // Both tracers report success as zero.
        if (tracer.TraceImage(preparedImage_, noFile, settings_) != 0)
            return nullptr;
        result = tracer.TakeGroup();
        if (result && preview)
            for (const auto& layer : result->Children()) {
                layer->SetFillType(FillType::None);
                layer->SetStrokeType(StrokeType::Color);
                layer->SetStrokeColor(CQN_Color::FromRgb(1, 0, 0));
            }
    } else {
        CQN_TraceBitmap4 tracer;
        if (tracer.TracePixels(preparedImage_.Pixels(), preparedImage_.Width(), preparedImage_.Height(),
                               preparedImage_.BitsPerPixel(), preparedImage_.RowBytes(), noFile, settings_) != 0)
            return nullptr;
        std::unique_ptr<CQN_VeskObjectShape> shape = tracer.TakeResult();
        // A picture with nothing to trace yields no outline: that is no shape.
        if (!shape || shape->path_list.IsEmpty())
            return nullptr;
        if (preview) {
            shape->SetStrokeType(StrokeType::Color);
            shape->SetFillType(FillType::None);
            shape->SetStrokeColor(CQN_Color::FromRgb(1, 0, 0));
        } else {
            CQN_Color colour = CQN_Color::FromRgb(0, 0, 0);
            // Mode 0 keeps black; mode 2 paints the result in the colour it was picked by.
            if (Mode() == 2)
                colour.SetFromColorRef(static_cast<std::uint32_t>(settings_.color));
            SetOneColour(*shape, colour);
        }
        // Holes go before the shape is broken apart, while its paths are still together in one
        // object.
        if (settings_.blackout != 0)
            shape->RemoveInnerPaths();
        result = std::move(shape);
        if (settings_.break_apart != 0) {
            auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
            // The plain pointer has to be read before ownership passes to the folder, because the
            // breaker needs the object afterwards.
            CQN_VeskObject* piece = result.get();
            (void)layer->AddChild(std::move(result));
            CQN_VeskObjectUtilsBreakApart breaker;
            breaker.AddObject(piece, 0);
            (void)breaker.BreakApartInPlace();
            breaker.DeleteCreatedObjects();
            // The pieces have replaced the single shape, so the folder is measured again before it
            // is scaled and placed.
            layer->UpdateBoundsFromChildren();
            result = std::move(layer);
        }
    }
    if (!result)
        return nullptr;
    // Placement: pixels of the prepared picture become inches at the
    // picture's resolution, divided by the factor that really resampled it.
    if (!preview) {
        const double f = appliedFactor_ > 0 ? appliedFactor_ : 1.0;
        // With 300 dpi and a factor of 2, 600 traced pixels become 600 * 96 / 300 / 2 = 96 units,
        // which is one inch.
        result->Scale(96.0 / dpiX_ / f, 96.0 / dpiY_ / f, TransformStore);
        if (sourceObject_ != nullptr) {
            double x = 0, y = 0;
            sourceObject_->GetPosition(x, y);
            result->Translate(x, y, TransformStore);
        }
        // The crop corner is taken back to loaded pixels and cut to a whole one, the same way
        // ImageLayerGroup does it, so outline and picture shift alike. A left edge of 200 at
        // factor 2 and 300 dpi moves the trace by 100 / 300 inch.
        if (HasCrop())
            result->Translate(static_cast<int>(settings_.crop_left / f) / dpiX_,
                              static_cast<int>(settings_.crop_top / f) / dpiY_, TransformStore);
        // Scale and position go into the nodes before the offset is made, so the offset distance
        // applies to the outline at its final size.
        result->ResetTransform(TransformBake);
        if (Mode() != 1)
            result = ApplyOffset(std::move(result));
    } else if (HasCrop()) {
        // In the preview one pixel is one internal unit, so pixels divided by 96 give the inches
        // that Translate takes: 48 pixels are 0.5 inch.
        result->Translate(settings_.crop_left / 96.0, settings_.crop_top / 96.0, TransformStore);
        result->ResetTransform(TransformBake);
    }
    result->UpdateVisualBounds();
    return result;
}

// Replaces the shape by its offset outline. Without an offset kind, or when no outline can be
// made, the shape comes back unchanged, so a failing offset does not lose the trace.
std::unique_ptr<CQN_VeskObject> CQN_VeskAutotrace4Dialog::ApplyOffset(std::unique_ptr<CQN_VeskObject> shape)
{
    if (settings_.offset_kind == 0 || shape == nullptr)
        return shape;
    CQN_VeskObjectUtilsOffset offset;
    offset.AddObject(shape.get(), 0);
    std::unique_ptr<CQN_VeskObjectShape> outline = offset.CreateOffset(TraceShadowOffsetSettings(settings_));
    if (!outline)
        return shape;
    // The offset outline is a new object with paths of its own, so the removal of inner paths is
    // repeated on it.
    if (settings_.blackout != 0)
        outline->RemoveInnerPaths();
    outline->UpdateVisualBounds();
    return outline;
}

// Builds a print-and-cut group from the picture and its outline. The shape must not be null. It is
// owned here from the start, so when null is returned the trace is gone too, and the caller has to
// report failure.
std::unique_ptr<CQN_VeskObject> CQN_VeskAutotrace4Dialog::ImageLayerGroup(std::unique_ptr<CQN_VeskObject> shape,
                                                                          bool sizeToSource)
{
    // The picture under the outline: the one traced, cropped as it was.
    const double f = appliedFactor_ > 0 ? appliedFactor_ : 1.0;
    const bool cropped = HasCrop();
    CQN_Image picture;
    int left = 0, top = 0;
    if (cropped) {
        // The crop is counted in resampled pixels but the picture is cut from keptPicture_: an
        // edge at 200 with a factor of 2 lies at pixel 100.
        left = static_cast<int>(view_.crop[0] / f);
        top = static_cast<int>(view_.crop[1] / f);
        const int right = std::min(keptPicture_.Width(), static_cast<int>(view_.crop[2] / f));
        const int bottom = std::min(keptPicture_.Height(), static_cast<int>(view_.crop[3] / f));
        // A very small crop can shrink to nothing after the division, and then there is no picture
        // to make.
        if (right <= left || bottom <= top || !picture.Create(right - left, bottom - top, keptPicture_.BitsPerPixel()))
            return nullptr;
        const std::size_t bytes = static_cast<std::size_t>(keptPicture_.BytesPerPixel());
        for (int y = top; y < bottom; ++y)
            std::copy_n(keptPicture_.Pixels() + (static_cast<std::size_t>(y) * keptPicture_.Width() + left) * bytes,
                        static_cast<std::size_t>(right - left) * bytes,
                        picture.Pixels() + static_cast<std::size_t>(y - top) * picture.RowBytes());
    } else if (!picture.CopyFrom(keptPicture_)) {
        return nullptr;
    }
    picture.SetResolution(static_cast<int>(dpiX_), static_cast<int>(dpiY_));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    if (!image->SetImage(picture, ImageStoreNew | ImageRender))
        return nullptr;
    // Pixels become inches at the picture's resolution, as a loaded file is
    // sized, so that the picture lies under its outline.
    image->Scale(UnitsPerInch / dpiX_, UnitsPerInch / dpiY_, TransformStore);
    double x = 0, y = 0;
    if (sourceObject_ != nullptr)
        sourceObject_->GetPosition(x, y);
    // The whole pixels cut away at the left and top are added as inches, so a cropped picture
    // lands where it lay in the full one.
    image->Translate(x + left / dpiX_, y + top / dpiY_, TransformStore);
    image->name = CQN_WideString("Print");
    image->SetCutStyle(CutStyle::PrintCutPrint);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->SetPrintCutGroup(true);
    // The group takes over the trace's name before the outline is renamed; swapping these two
    // lines would name the group "Cut".
    group->name = shape->name;
    shape->name = CQN_WideString("Cut");
    shape->SetFillType(FillType::None);
    shape->SetCutStyle(CutStyle::PrintCutCut);
    // The picture is measured further down, after the group has taken ownership of it, so its
    // address is kept.
    CQN_VeskObject* print = image.get();
    (void)group->AddChild(std::move(image));
    (void)group->AddChild(std::move(shape));
    group->UpdateBoundsFromChildren();
    // A cropped picture covers only part of the source object and must not be stretched to the
    // object's full size.
    if (sizeToSource && sourceObject_ != nullptr && !cropped) {
        // The picture takes the selected object's size and place, and the
        // outline goes with it. The group measures as its outline, which
        // need not span the picture, so the picture is what is measured.
        double width = 0, height = 0, sx = 0, sy = 0, pw = 0, ph = 0, px = 0, py = 0;
        sourceObject_->GetSize(width, height);
        sourceObject_->GetPosition(sx, sy);
        print->GetSize(pw, ph);
        if (pw > 0 && ph > 0 && width > 0 && height > 0) {
            // The ratio comes from the picture but is applied to the group, which keeps both parts
            // aligned: a 2 inch picture for a 4 inch object doubles both.
            group->Scale(width / pw, height / ph, TransformStore | TransformNoParentBounds);
            group->UpdateAfterTransform();
        }
        // The position is read after scaling, since scaling the group can move the picture inside
        // it.
        print->GetPosition(px, py);
        group->Translate(sx - px, sy - py, TransformStore | TransformNoParentBounds);
        group->UpdateAfterTransform();
    }
    return group;
}

// Takes a finished trace into traceOutput_. With continueCount_ at 0 it replaces what was there;
// later traces are gathered in a group beside the earlier ones. False means nothing was added.
bool CQN_VeskAutotrace4Dialog::AddTraceResult(std::unique_ptr<CQN_VeskObject> shape)
{
    if (shape == nullptr) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("%s"),
                                    CQN_WideString("An error occurred while trying to autotrace the image."));
        return false;
    }
    const bool imageLayer = settings_.image_layer != 0;
    if (continueCount_ == 0) {
        if (imageLayer) {
            shape = ImageLayerGroup(std::move(shape), true);
            if (shape == nullptr)
                return false;
        }
        traceOutput_ = std::move(shape);
        return true;
    }
    if (traceOutput_ == nullptr) {
        traceOutput_ = std::move(shape);
        return true;
    }
    // A lone first result is wrapped in a group so that the next one can stand next to it.
    if (!IsGroupLikeKind(traceOutput_->GetKind())) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        (void)group->AddChild(std::move(traceOutput_));
        traceOutput_ = std::move(group);
    }
    if (HasCrop() && imageLayer) {
        if (continueCount_ == 1 && traceOutput_->IsPrintCutGroup()) {
            // The first trace becomes one print-and-cut group among several.
            traceOutput_->SetPrintCutGroup(false);
            auto first = std::make_unique<CQN_VeskObjectGroup>();
            first->SetPrintCutGroup(true);
            // The members are listed first because removing them changes the child list being
            // walked.
            std::vector<CQN_VeskObject*> members;
            for (const auto& child : traceOutput_->Children())
                members.push_back(child.get());
            for (auto& member : traceOutput_->RemoveChildren(members, false))
                if (member)
                    (void)first->AddChild(std::move(member));
            first->UpdateBoundsFromChildren();
            (void)traceOutput_->AddChild(std::move(first));
        }
        shape = ImageLayerGroup(std::move(shape), false);
        if (shape == nullptr)
            return false;
    }
    (void)traceOutput_->AddChild(std::move(shape));
    traceOutput_->ApplyIdentity(0);
    traceOutput_->UpdateBoundsFromChildren();
    return true;
}

void CQN_VeskAutotrace4Dialog::InsertResult()
{
    if (traceOutput_ == nullptr)
        return;
    // A selected image that knows its source file is named after that file; the fixed text is used
    // only when there is no path.
    const CQN_WideString name = sourceKind_ == SourceKind::File || !sourcePath_.IsEmpty()
                                    ? CQN_WideString(sourcePath_.GetFileName())
                                    : CQN_WideString("(selection)");
    traceOutput_->name = name;
    traceOutput_->name2 = name;
    // A file traced with its image layer lands at the top-left of the
    // visible mat; any other trace keeps the place it was traced at (a
    // trace of a picture on the page lies over it).
    const unsigned flags = sourceKind_ == SourceKind::File && settings_.image_layer != 0
                               ? static_cast<unsigned>(CQN_VeskPanelHost::AddAtPlacementPoint)
                               : 0u;
    (void)host_.AddObject(std::move(traceOutput_), flags);
}

// Exports a copy of the trace on a page of its own size, using a temporary document that ends with
// this call. Returns false without a trace, or when copying, placing or writing fails; only the
// failed export shows a message.
bool CQN_VeskAutotrace4Dialog::SaveTraceAsSvg(const CQN_FilePath& path)
{
    if (traceOutput_ == nullptr)
        return false;
    // The file gets a copy: what OK inserts stays with the dialog.
    std::unique_ptr<CQN_VeskObject> copy = traceOutput_->Clone(CloneGeometry, AttrAll);
    if (copy == nullptr)
        return false;
    const CQN_VeskBounds extent = FullExtent(*copy);
    const double width = extent.Width() / UnitsPerInch, height = extent.Height() / UnitsPerInch;
    // The page is the trace's own size, across as it lies, also where that
    // is below the smallest mat a user may set: the document only carries
    // the trace to the file.
    CQN_VeskDocument document;
    // Rounds up so that the page never cuts the trace, with a small allowance for floating point
    // noise: 2.0004 inches give 2001, but 2.0000000001 still gives 2000. The limits keep the value
    // at least 1 and within 32 bits.
    const auto thousandths = [](double inches) {
        return static_cast<std::int32_t>(std::clamp(std::ceil(inches * 1000 - 1e-6), 1.0, 1e9));
    };
    document.orientation = MatOrientation::Horizontal;
    document.mat_wu = document.material_wu = thousandths(width);
    document.mat_hu = document.material_hu = thousandths(height);
    CQN_VeskPage* page = document.AddNewPage();
    if (page == nullptr)
        return false;
    // The page takes ownership of the copy, so its address is kept for the move that follows.
    CQN_VeskObject* placed = copy.get();
    const CQN_WideString name(sourcePath_.GetFileName());
    copy->name = name;
    copy->name2 = name;
    if (!page->AddObject(std::move(copy), 0, nullptr))
        return false;
    // Measured again because the place on the page is what counts now. A left edge at 48 units
    // leads to a shift of -0.5 inch, which puts the trace in the page corner.
    const CQN_VeskBounds added = FullExtent(*placed);
    placed->Translate(-added.x0 / UnitsPerInch, -added.y0 / UnitsPerInch,
                      TransformStore | TransformNoParentBounds);
    placed->UpdateAfterTransform();
    CQN_VeskExportOptions options;
    options.dpi = 72;
    CQN_VeskObjectExporterSvg exporter;
    if (!exporter.Export(&document, page, path, options)) {
        (void)ShowErrorBoxFormatted(this, CQN_WideString("Error"), CQN_WideString("The file could not be written: %s"),
                                    CQN_WideString(path.GetPathUtf8()));
        return false;
    }
    return true;
}
