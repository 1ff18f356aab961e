#pragma once
/// The surface a mat preview draws on (project previews, print previews):
/// sized from the mat at the preview's scale, either the bare mat picture or
/// a white sheet with margins. The mat picture itself is drawn by the canvas
/// library, which registers its drawing here.

#include "foundation/draw/DrawingContext.h"

#include <functional>

class CQN_VeskDocument;

/// A drawing context with the preview's settings.
struct CQN_VeskMatPreviewContext
{
    CQN_DrawingContext context;
    double scale = 1.0;    ///< 96 pixels per inch times this
    bool draw_mat = false; ///< the mat picture alone, without margins
    double margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0; ///< pixels, set here
};

/// Draws the document's mat picture (border, grid, cuttable area) onto the
/// context; filled by the canvas library.
using MatPictureDrawer = std::function<void(CQN_VeskMatPreviewContext&, const CQN_VeskDocument&)>;
MatPictureDrawer& MatPictureDrawing();

/// The process-wide view zoom that the mat drawing reads (1.0 at start); the
/// project writer sets it for the time of a preview.
inline double MatViewZoom = 1.0;

/// Sizes the surface (ARGB) for the mat at the scale, the two sizes
/// exchanged when `horizontal` is clear. With `draw_mat` no margins and the
/// mat picture; otherwise margins of 36, 40, 12 and 10 times the scale and a
/// white surface. False when the surface cannot be made.
bool SetUpMatPreviewSurface(CQN_VeskMatPreviewContext& preview, double matWidth, double matHeight,
                            bool horizontal, const CQN_VeskDocument& document);
