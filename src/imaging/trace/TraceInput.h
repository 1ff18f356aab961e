#pragma once
/// What the tracer fronts feed the core: bitmaps from pixel buffers and BMP
/// files, the colour layers of a palette picture, and the hull outline of
/// the trace mode that draws one. Everything answers plain curves and
/// points; building design objects or SVG text happens above the model.

#include "foundation/geometry/Point.h"
#include "imaging/Image.h"
#include "imaging/trace/TraceParams.h"

#include <string>
#include <vector>

/// A one-byte-per-pixel buffer into a bitmap: the crop rectangle when it is
/// not the whole buffer, the top row at y = 0. Without mask_input a byte up to
/// 127 is foreground; with it, 0 (8-bit buffers) or 255 (others) is background.
[[nodiscard]] bool BuildBitmapFromPixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, size_t rowStride,
                                         const TRACE_PARAMS& params, BITMAP_TYPE& bitmap);

/// Reads a BMP file into a bitmap (file row r becomes row r, so the bottom of
/// the picture is y = 0). A pixel is foreground when its colour sums to at
/// most threshold x 3 x 255. 0 on success; -1 open or allocation, -2 an
/// unsupported form, -3 an empty file, -4 no BMP, 1 the data ends early.
[[nodiscard]] int32_t ReadBmpBitmap(const std::string& path, double threshold, BITMAP_TYPE& bitmap);

/// Traces a bitmap into curves: decomposition and curve fitting.
/// 0, -1 when memory runs out, or -2 when `stop` said yes (no paths then).
[[nodiscard]] int32_t TraceBitmapCurves(const BITMAP_TYPE& bitmap, const TRACE_PARAMS& params, TracePathList& paths,
                                        const TraceStopCheck& stop = {});

/// The hull mode: the concave outline of every byte 0 of the whole buffer.
[[nodiscard]] CQN_PointList TraceHullOutline(const uint8_t* pixels, int width, int height, size_t rowStride);

/// One colour layer of a palette picture, traced.
struct TraceColorLayer
{
    uint32_t color = 0; ///< palette entry packed byte 0 | byte 1 << 8 | byte 2 << 16
    TracePathList paths;
    bool failed = false; ///< decomposition ran out of memory
    bool HasPaths() const { return paths.first != nullptr; }
};

/// Traces every enabled palette colour of a 24-bit picture with a colour
/// table, in palette order. With keep_earlier_colors a pixel of an earlier
/// layer stays in every later one; a colour found nowhere in the area has
/// no paths. False when the picture has no palette.
[[nodiscard]] bool TraceColorLayers(const CQN_Image& image, const TRACE_PARAMS& params, std::vector<TraceColorLayer>& layers);
