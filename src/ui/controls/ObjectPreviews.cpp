// Fixed previews of design objects: fitted, with a path overlay, at real size.
#include "ui/controls/ObjectPreviews.h"

#include <cairo.h>

#include <algorithm>

#include "model/object/Object.h"
#include "ui/controls/ImageControls.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

namespace {
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kGrid = 0x00EEEEEE;
constexpr std::uint32_t kDarkBlue = 0x00880000; // RGB 0, 0, 136
/// Drawing flags of the previews' draw flags 0 to 3.
constexpr std::uint32_t kObjectFlags[] = {8709, 9157, 7, 455};
constexpr std::uint32_t kPreviewFlag = 0x20000;
constexpr std::uint32_t kPathPreviewFlags = 965 | kPreviewFlag;
constexpr std::uint32_t kLatticeFlags = 30;
} // namespace

CQN_VeskControlObjectPreview::CQN_VeskControlObjectPreview() = default;
CQN_VeskControlObjectPreview::~CQN_VeskControlObjectPreview() = default;

std::uint32_t CQN_VeskControlObjectPreview::ObjectDrawFlags(unsigned drawFlags)
{
    // Values above 3 use the first entry, so the table is not read past its end.
    return kObjectFlags[drawFlags < 4 ? drawFlags : 0] | kPreviewFlag;
}

CQN_DrawRect CQN_VeskControlObjectPreview::TargetRect(int width, int height)
{
    // The margin is a twentieth of the width on all four sides, the height's included. A 200 x 100
    // preview gives 10, 10, 190, 90.
    const double e = width * 0.05;
    const auto m = static_cast<std::int32_t>(e);
    return {m, m, static_cast<std::int32_t>(width - 2 * e + m), static_cast<std::int32_t>(height - 2 * e + m)};
}

void CQN_VeskControlObjectPreview::DrawGrid(CQN_DrawingContext& context, int width, int height)
{
    // Lines start at 16, not at the edge: a width of 100 has six, at 16 to 96.
    for (int i = 1; i <= width / 16; ++i)
        context.FillRect({16 * i, 0, 16 * i + 1, height}, kGrid);
    for (int i = 1; i <= height / 16; ++i)
        context.FillRect({0, 16 * i, width, 16 * i + 1}, kGrid);
}

bool CQN_VeskControlObjectPreview::SetObjects(const std::vector<CQN_VeskObject*>* list, unsigned drawFlags)
{
    drawFlags_ = drawFlags;
    // The pointer is only tested for null later; drawing uses the objects gathered below. Objects
    // added to the caller's list afterwards therefore need another SetObjects. The objects
    // themselves are borrowed and must outlive their display.
    source_ = list;
    list_.objects.clear();
    if (list != nullptr)
        CollectPreviewObjects(*list, list_.objects, false);
    showImage_ = false;
    cleared_ = false;
    Stale();
    return true;
}

void CQN_VeskControlObjectPreview::RedrawObjects()
{
    // The objects are not gathered again; those already held are drawn in their present state. An
    // image being shown stays.
    cleared_ = false;
    Stale();
}

bool CQN_VeskControlObjectPreview::ClearPreview()
{
    source_ = nullptr;
    list_.objects.clear();
    showImage_ = false;
    // Gives a plain white ground, whereas SetObjects with null still shows the grid.
    cleared_ = true;
    Stale();
    return true;
}

bool CQN_VeskControlObjectPreview::ShowImage(const CQN_Image& image)
{
    // When the copy fails, the flags stay as they were and no repaint is asked for.
    if (!image_.CopyFrom(image))
        return false;
    showImage_ = true;
    cleared_ = false;
    Stale();
    return true;
}

bool CQN_VeskControlObjectPreview::Enable(bool enable)
{
    interactive_ = enable;
    return true;
}

void CQN_VeskControlObjectPreview::GetObjectsSize(double& width, double& height) const
{
    // Without a source the answer is 1 by 1, never an empty size.
    width = height = 1;
    if (source_ != nullptr)
        list_.GetExtent(width, height);
}

void CQN_VeskControlObjectPreview::GetObjectsOrigin(double& x, double& y) const { list_.GetOrigin(x, y); }

void CQN_VeskControlObjectPreview::Stale()
{
    stale_ = true;
    Invalidate();
}

bool CQN_VeskControlObjectPreview::OnResize(int /*width*/, int /*height*/)
{
    stale_ = true;
    return false;
}

void CQN_VeskControlObjectPreview::PaintPicture(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, kWhite);
    if (showImage_) {
        (void)PaintPictureInto(context, image_, {0, 0, image_.Width(), image_.Height()});
        return;
    }
    DrawGrid(context, width, height);
    if (source_ != nullptr) {
        list_.Draw(context, TargetRect(width, height), DrawingFlags());
        ++drawCount_;
    }
    DrawOverlay(context, width, height);
}

bool CQN_VeskControlObjectPreview::EnsurePicture()
{
    int width = 0, height = 0;
    bool remade = false;
    if (!FitKeptSurface(picture_, width, height, remade))
        return false;
    // A new surface holds nothing of the old picture, so it must be drawn even if no content
    // changed.
    if (remade)
        stale_ = true;
    const double ratio = GetDevicePixelRatio();
    if (stale_) {
        cairo_t* cr = picture_->GetCairo();
        cairo_save(cr);
        // Painting works in logical pixels, and the scale carries it to the surface's device
        // pixels: 200 logical pixels cover 300 at a ratio of 1.5.
        cairo_scale(cr, ratio, ratio);
        PaintWhole(*picture_, width, height);
        cairo_restore(cr);
        stale_ = false;
    }
    return true;
}

const CQN_DrawingContext* CQN_VeskControlObjectPreview::PresentedSurface() const
{
    auto* self = const_cast<CQN_VeskControlObjectPreview*>(this); // the kept picture fills on demand
    return self->EnsurePicture() ? picture_.get() : nullptr;
}

void CQN_VeskControlObjectPreview::PaintWhole(CQN_DrawingContext& context, int width, int height)
{
    if (cleared_)
        context.FillRect({0, 0, width, height}, kWhite); // no grid, whatever the preview's ground
    else
        PaintPicture(context, width, height);
}

void CQN_VeskControlObjectPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // Draws straight into the given context and leaves the kept picture alone. Both routes pass
    // through PaintWhole, so they show the same content.
    PaintWhole(context, width, height);
}

// --- path preview --------------------------------------------------------------------------

bool CQN_VeskControlObjectPathPreview::SetObjects(const std::vector<CQN_VeskObject*>* list)
{
    // The overlay belongs to the former objects and must not outlast them.
    overlay_ = nullptr;
    return CQN_VeskControlObjectPreview::SetObjects(list, 1);
}

std::uint32_t CQN_VeskControlObjectPathPreview::DrawingFlags() const { return kPathPreviewFlags; }

void CQN_VeskControlObjectPathPreview::ShowOverlay(CQN_VeskObject* object)
{
    // Null is ignored and does not remove an overlay; SetObjects does that.
    if (object == nullptr)
        return;
    overlay_ = object;
    Stale();
}

void CQN_VeskControlObjectPathPreview::DrawOverlay(CQN_DrawingContext& context, int /*width*/, int /*height*/)
{
    // ClearPreview leaves overlay_ set, so the source test keeps it from appearing on an empty
    // grid after a later RedrawObjects.
    if (overlay_ != nullptr && source_ != nullptr)
        list_.DrawOverlay(*overlay_, context);
}

// --- lattice preview -----------------------------------------------------------------------

bool CQN_VeskControlLatticePreview::SetObjects(const std::vector<CQN_VeskObject*>* list, bool dark)
{
    dark_ = dark;
    // Null makes the base reset its state without gathering objects. It has to run first, since it
    // would wipe the source and list set below. The list is then taken over unfiltered, so its
    // entries must not be null.
    const bool done = CQN_VeskControlObjectPreview::SetObjects(nullptr, 0);
    source_ = list;
    if (list != nullptr)
        list_.objects = *list;
    return done;
}

void CQN_VeskControlLatticePreview::PaintPicture(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, dark_ ? kDarkBlue : kWhite);
    if (source_ == nullptr)
        return;
    double w = 1, h = 1, x0 = 0, y0 = 0;
    GetObjectsSize(w, h);
    GetObjectsOrigin(x0, y0);
    // Nothing is fitted: the scale stays at 96 pixels per inch and only the centre is moved. In a
    // 300 pixel width, objects from 1 to 3 inches get 150 - 96 * 2 = -42, which puts their middle,
    // 192, at pixel 150.
    offsetX_ = width / 2.0 - 96 * (x0 + w / 2);
    offsetY_ = height / 2.0 - 96 * (y0 + h / 2);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_translate(cr, offsetX_, offsetY_);
    cairo_set_line_width(cr, 1);
    // The fill depends on the ground so that the lattice stands out from it; the stroke is the
    // same on both.
    const CQN_Color fill = dark_ ? CQN_Color::FromRgb(1, 1, 1) : CQN_Color::FromRgb(136 / 255.0, 0, 0);
    const CQN_Color stroke = CQN_Color::FromRgb(221 / 255.0, 0, 0);
    for (CQN_VeskObject* object : list_.objects)
        (void)object->Draw(context, kLatticeFlags, &fill, &stroke);
    cairo_restore(cr);
}
