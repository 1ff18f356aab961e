/*
 * Turns a mat size in inches into a pixel surface at the preview's scale, then fills it through
 * the registered drawer or clears it to white.
 */
#include "document/mat/MatPreview.h"

#include "document/Document.h"

#include <cmath>

MatPictureDrawer& MatPictureDrawing()
{
    static MatPictureDrawer drawer;
    return drawer;
}

bool SetUpMatPreviewSurface(CQN_VeskMatPreviewContext& preview, double matWidth, double matHeight, bool horizontal,
                            const CQN_VeskDocument& document)
{
    double w = matWidth, h = matHeight;
    if (!horizontal)
        std::swap(w, h);
    const double pixels = 96.0 * preview.scale;
    if (preview.draw_mat) {
        preview.margin_left = preview.margin_top = preview.margin_right = preview.margin_bottom = 0;
    } else {
        preview.margin_left = 36 * preview.scale;
        preview.margin_top = 40 * preview.scale;
        preview.margin_right = 12 * preview.scale;
        preview.margin_bottom = 10 * preview.scale;
    }
    // At scale 1 a 12 by 12 inch mat is 1152 pixels a side; with the margins the sheet becomes
    // 1200 by 1202.
    const auto width = std::int32_t(std::lround(w * pixels + preview.margin_left + preview.margin_right));
    const auto height = std::int32_t(std::lround(h * pixels + preview.margin_top + preview.margin_bottom));
    if (!preview.context.CreateSurface(width, height, DrawingSurfaceKind::Image))
        return false;
    if (preview.draw_mat) {
        // While no drawer is registered, the surface stays as it was created and the call still
        // succeeds.
        if (const MatPictureDrawer& draw = MatPictureDrawing())
            draw(preview, document);
    } else {
        preview.context.Clear(0xFFFFFF);
    }
    return true;
}
