// A picture with an outline traced from its transparency: the import of
// PNG files as print-and-cut designs.
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/trace/TraceBitmap.h"
#include "imaging/Image.h"
#include "imaging/trace/TraceParams.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"

#include <functional>
#include <memory>
#include <new>

namespace {

/// The 8-bit mask of a 32-bit picture: 0 where it is opaque enough to be
/// cut (alpha of 135 and more), 255 for the background. False when every
/// pixel is opaque: the outline is then the picture's rectangle.
bool BuildAlphaMask(const CQN_Image& image, std::vector<std::uint8_t>& mask)
{
    const int width = image.Width(), height = image.Height();
    const std::uint8_t* pixels = image.Pixels();
    if (pixels == nullptr || image.BitsPerPixel() != 32)
        return false;
    mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    bool transparent = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const std::uint8_t alpha = pixels[i * 4 + 3];
        mask[i] = alpha >= 135 ? static_cast<std::uint8_t>(255 - alpha) : 255;
        transparent = transparent || alpha != 255;
    }
    return transparent;
}

/// The cut outline of a loaded picture, in its pixel frame at 96 / dpi:
/// traced from its transparency, or its rectangle when it is opaque. Null
/// when the trace fails or `stop` says yes. Runs on the worker thread of the
/// picture job.
std::unique_ptr<CQN_VeskObjectShape> MakePictureOutline(const CQN_VeskObjectImage& image,
                                                        const std::function<bool()>& stop)
{
    const CQN_Image& picture = *image.GetPicture();
    const double dpiX = image.dpi_x > 0 ? image.dpi_x : 72, dpiY = image.dpi_y > 0 ? image.dpi_y : 72;
    std::unique_ptr<CQN_VeskObjectShape> outline;
    std::vector<std::uint8_t> mask;
    if (BuildAlphaMask(picture, mask)) {
        if (stop())
            return nullptr;
        CQN_TraceBitmap4 tracer;
        tracer.SetStopCheck(stop); // a Cancel during the trace ends it between outlines
        TRACE_PARAMS params;
        SetDefaultTraceParams(params);
        params.write_svg = false;
        params.crop_right = picture.Width();
        params.crop_bottom = picture.Height();
        CQN_FilePath scratch;
        scratch.SetInTempFolder("tpng.svg", true);
        if (tracer.TracePixels(mask.data(), picture.Width(), picture.Height(), 8,
                               static_cast<std::size_t>(picture.Width()), scratch.GetPathUtf8(),
                               params) != 0 ||
            (outline = tracer.TakeResult()) == nullptr || stop())
            return nullptr;
        outline->ScalePaths(96.0 / dpiX, 96.0 / dpiY, TransformStore);
        outline->ResetTransform(TransformBake);
    } else {
        // An opaque picture (no alpha at all, or none below full) is cut
        // along its own edge.
        outline = std::make_unique<CQN_VeskObjectShape>();
        outline->GetPathList().AddRect(0, 0, picture.Width() * 96.0 / dpiX, picture.Height() * 96.0 / dpiY);
    }
    outline->UpdateVisualBounds();
    return outline;
}

} // namespace

bool CQN_VeskWorkspaceUI::ImportImageWithContour(const CQN_FilePath& path, bool printAndCut)
{
    if (GetCurrentDocument() == nullptr)
        NewDefaultProject();
    if (GetCurrentPage() == nullptr)
        return false;
    // Decoding, storing and tracing a large picture take seconds: they run
    // behind the progress window, whose Cancel (asked every few rows of the
    // decode, between the outlines of the trace and between the steps)
    // leaves the page as it was. The picture
    // object itself is made and let go on this thread.
    auto image = std::make_unique<CQN_VeskObjectImage>();
    std::unique_ptr<CQN_VeskObjectShape> outline;
    bool cancelled = false;
    bool tooLarge = false;
    RunCancellableJob(JobKind::Picture, [&](const std::function<bool()>& isCancelled) {
        try {
            if (!isCancelled() && image->LoadFromFile(path, nullptr, isCancelled, &tooLarge) &&
                image->GetPicture() != nullptr && !isCancelled())
                outline = MakePictureOutline(*image, isCancelled);
        } catch (const std::bad_alloc&) {
            outline.reset();
            tooLarge = true;
        }
        cancelled = isCancelled();
    });
    if (cancelled)
        return false; // the user's Cancel: nothing to tell
    if (outline == nullptr) {
        ShowError(CQN_WideString(tooLarge ? kImportTooLargeText : kImageLoadFailed));
        return false;
    }
    // The outline lies in the picture's pixel frame: it moves with the picture.
    double x = 0, y = 0;
    image->GetPosition(x, y);
    if (x != 0 || y != 0) {
        outline->Translate(x, y, TransformStore);
        outline->ResetTransform(TransformBake);
    }

    outline->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    if (printAndCut) {
        outline->SetFillType(FillType::None);
        outline->SetStrokeType(StrokeType::None);
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->SetPrintCutGroup(true);
        group->name = image->name;
        outline->name = CQN_WideString("Cut");
        outline->SetCutStyle(CutStyle::PrintCutCut);
        image->name = CQN_WideString("Print");
        image->SetCutStyle(CutStyle::PrintCutPrint);
        group->AddChild(std::move(image));
        group->AddChild(std::move(outline));
        return AddObject(std::move(group), 0x10u | AddAtPlacementPoint);
    }
    outline->SetFillType(FillType::Color);
    outline->SetStrokeType(StrokeType::Color);
    outline->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    outline->name = image->name;
    return AddObject(std::move(outline), 0x10u | AddAtPlacementPoint);
}
