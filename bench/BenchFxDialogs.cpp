// Speed goals of the Trace Image and image filter dialogs, each against the
// bare work underneath it in the same run: a monochrome preview against the
// filter and the tracer called directly, colour layers as the picture grows
// tenfold, and a filter preview step against that filter on the decoded
// picture.
#include "BenchSuite.h"

#include "document/selection/Selection.h"
#include "effects/ImageFx.h"
#include "formats/trace/TraceBitmap.h"
#include "fxdialogs/trace/AutotraceDialog.h"
#include "imaging/Image.h"
#include "imaging/filters/ImageFilter.h"
#include "model/group/ObjectRoot.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectTypes.h"
#include "panels/FakePanelHost.h"

#include <cmath>

namespace {

/// A photograph-like picture: smooth shading with shapes of several sizes.
CQN_Image Photograph(int width, int height, int bitsPerPixel)
{
    CQN_Image picture;
    (void)picture.Create(width, height, bitsPerPixel);
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Pixels() + (static_cast<std::size_t>(y) * width + x) * bytes;
            const double u = x * 40.0 / width, v = y * 40.0 / height;
            const double shade = 127.5 + 60 * std::sin(u) * std::cos(v) + 60 * std::sin(0.37 * u * v);
            p[0] = static_cast<std::uint8_t>(std::clamp(shade, 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(shade * 0.8 + 30, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(255 - shade, 0.0, 255.0));
            if (bytes == 4)
                p[3] = 255;
        }
    picture.SetResolution(300, 300);
    return picture;
}

/// The dialog's Update Preview against the filter and the tracer alone.
double MonochromePreviewRatio()
{
    const CQN_Image photo = Photograph(4000, 3000, 32);
    TRACE_PARAMS settings, opening;
    SetDefaultTraceParams(settings);
    SetDefaultTraceParams(opening);
    panelfixtures::FakePanelHost host;
    CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
    (void)dialog.LoadSourcePicture(photo, CQN_VeskAutotrace4Dialog::SourceKind::File);
    dialog.GetViewState().crop = {0, 0, photo.Width(), photo.Height()};
    const double throughDialog = BenchSuite::Seconds(
        [&] {
            dialog.OnImageLoaded(); // a new picture: the prepared one is rebuilt
            dialog.PrepareImage();
            (void)dialog.TracePreparedImage(true);
        },
        2);
    const double direct = BenchSuite::Seconds(
        [&] {
            CQN_Image prepared;
            (void)prepared.Create(photo.Width(), photo.Height(), 8);
            CQN_ImageFilterBlackWhite filter;
            filter.threshold = 127;
            (void)filter.ApplyToImage(photo, prepared);
            TRACE_PARAMS params;
            SetDefaultTraceParams(params);
            params.crop_right = photo.Width();
            params.crop_bottom = photo.Height();
            CQN_TraceBitmap4 tracer;
            (void)tracer.TracePixels(prepared.Pixels(), prepared.Width(), prepared.Height(), 8, prepared.RowBytes(),
                                     {}, params);
        },
        2);
    return BenchSuite::Ratio(throughDialog, direct);
}

/// Colour layers of 8 colours at 1.2 and 12 megapixels.
double ColourLayersScaling()
{
    return BenchSuite::Scaling(
        [](int tenfold) {
            const double side = std::sqrt(static_cast<double>(tenfold));
            const CQN_Image photo = Photograph(static_cast<int>(1264 * side), static_cast<int>(948 * side), 32);
            TRACE_PARAMS settings, opening;
            SetDefaultTraceParams(settings);
            SetDefaultTraceParams(opening);
            settings.color_count = 8;
            panelfixtures::FakePanelHost host;
            CQN_VeskAutotrace4Dialog dialog(host, settings, opening);
            (void)dialog.LoadSourcePicture(photo, CQN_VeskAutotrace4Dialog::SourceKind::File);
            dialog.GetViewState().crop = {0, 0, photo.Width(), photo.Height()};
            dialog.OnImageLoaded();
            // What the worker does for a colour-layers preview: quantise, then trace.
            settings.mode = 1;
            dialog.PrepareImage();
            (void)dialog.TracePreparedImage(true);
        },
        1, 10, 1);
}

/// One preview step of the Black & White effect on a 24-megapixel picture
/// against the filter on the decoded picture.
double FilterPreviewRatio()
{
    const CQN_Image photo = Photograph(6000, 4000, 24);
    CQN_VeskObjectRoot root;
    auto image = std::make_unique<CQN_VeskObjectImage>();
    (void)image->SetImage(photo, ImageStoreNew | ImageRender);
    CQN_VeskObject* raw = image.get();
    root.AddChild(std::move(image));
    CQN_VeskSelection selection;
    selection.Add(raw, false, true);
    CQN_VeskImageFxBlackWhite effect;
    (void)effect.SetSource(&selection, 1);
    (void)effect.Apply(); // the first step decodes the picture
    const double step = BenchSuite::Seconds([&] { (void)effect.Apply(); }, 3);
    const double filter = BenchSuite::Seconds(
        [&] {
            CQN_Image result;
            (void)result.Create(photo.Width(), photo.Height(), 24);
            std::unique_ptr<CQN_ImageFilter> f = effect.MakeFilter();
            (void)f->ApplyToImage(photo, result);
        },
        3);
    return BenchSuite::Ratio(step, filter);
}

} // namespace

void RegisterBench_FxDialogs(BenchSuite& suite)
{
    suite.Add("trace: monochrome preview of 12 MP vs filter + tracer alone", 1.5, MonochromePreviewRatio);
    suite.Add("trace: colour layers (8 colours), 1.2 MP -> 12 MP", 15.0, ColourLayersScaling);
    suite.Add("image filter: preview step of 24 MP vs the filter on the decoded picture", 1.5, FilterPreviewRatio);
}
