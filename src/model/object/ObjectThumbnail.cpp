#include "model/object/Object.h"

#include "model/object/DrawFlags.h"

#include "foundation/draw/DrawingContext.h"

#include <cairo.h>

namespace {
constexpr int kThumbnailSize = 26;
constexpr std::uint32_t kWhite = 0xffffff;
constexpr std::uint32_t kBlack = 0x000000;
/// Stroke, fill, members, workspace opacity, hidden objects too; outlines one
/// pixel wide, since at a few pixels across a stroke of its own width in
/// units fades to nothing on all but the smallest objects.
constexpr unsigned kPreviewDrawFlags =
    DrawStroke | DrawFill | DrawChildren | DrawWorkspaceOpacity | DrawHidden | DrawHairline;
} // namespace

CQN_VeskPreviewDrawing& PreviewDrawing()
{
    static CQN_VeskPreviewDrawing drawing;
    return drawing;
}

CQN_DrawingContext* CQN_VeskObject::GetThumbnail()
{
    bool made = false;
    if (!thumbnail) {
        thumbnail = MakeRecord<CQN_DrawingContext>();
        made = true;
    }
    CQN_DrawingContext& ctx = *thumbnail;
    if (made || ctx.GetWidth() != kThumbnailSize || ctx.GetHeight() != kThumbnailSize) {
        if (!ctx.CreateSurface(kThumbnailSize, kThumbnailSize, DrawingSurfaceKind::Image))
            return nullptr;
        thumbnail_stale = true;
    }
    if (!thumbnail_stale)
        return &ctx;
    if (cairo_t* cr = ctx.GetCairo())
        cairo_set_line_width(cr, 1.0);
    const CQN_DrawRect frame{0, 0, kThumbnailSize, kThumbnailSize};
    ctx.FillRect(frame, kWhite);
    ctx.StrokeRect(frame, kBlack);

    std::vector<CQN_VeskObject*> shown;
    const bool container = IsGroupLike() || kind == ObjectKind::Root;
    const CQN_VeskPreviewDrawing& preview = PreviewDrawing();
    if (container && clip == ClipMode::None) {
        if (preview.collect)
            preview.collect(*this, 1, shown);
    } else {
        shown.push_back(this);
    }
    if (preview.draw && !shown.empty())
        preview.draw(shown, ctx, CQN_DrawRect{2, 2, 24, 24}, kPreviewDrawFlags, nullptr);
    thumbnail_stale = false;
    return &ctx;
}
