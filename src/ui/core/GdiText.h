#pragma once
/// The small drawing toolkit of the older owner-painted windows (rulers,
/// labels of grids, the about box): a text-measuring context that holds a
/// font record at 96 logical pixels to the inch, and an off-screen bitmap
/// with a current colour and font that fills and frames rectangles.
///
/// Sizes given in points are character heights in logical pixels (one
/// logical pixel is 1/96 inch; the display's density is the toolkit's
/// concern). The face "Arial" stands for the metric-compatible face that
/// is installed ("Liberation Sans" or "Arimo") when Arial itself is not,
/// so texts measure the same everywhere.
///
/// Interface thread only. Each context and bitmap belongs to its owner.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/draw/DrawingContext.h"

/// A text-measuring context: the font record that drawing contexts take
/// (CQN_DrawingContext::SetFont) with its weight and slant.
struct GdiTextContext
{
    CQN_TextContext font;
    /// The density of the logical pixels; 96 / pixelsPerInch scales them.
    double scaleX = 1.0, scaleY = 1.0;
};

/// The installed face that draws a face name with the same metrics: the face
/// itself when it is installed, else its metric twin; the name as it is
/// when neither is.
[[nodiscard]] std::string MetricCompatibleFace(const std::string& face);

/// Face "Arial" (its stand-in), normal weight, 12 points.
void InitGdiTextContext(GdiTextContext& context);
/// Character height in points; false (the font unchanged) for a size below 1.
bool SetGdiTextContextFontSize(GdiTextContext& context, int points);
[[nodiscard]] int GetGdiTextContextPointSize(const GdiTextContext& context);
/// False (the font unchanged) when the record's face is empty.
bool RecreateGdiTextContextFont(GdiTextContext& context);
/// False (the font unchanged) for an empty face.
bool SetGdiTextContextFace(GdiTextContext& context, const std::string& face);
void FreeGdiTextContext(GdiTextContext& context);
/// The advance width and the line height of one line of text, logical pixels.
void MeasureGdiText(const GdiTextContext& context, std::u16string_view text, double& width, double& height);

/// An off-screen picture with a current colour and font. Fills and frames
/// leave the current colour as it was; SetOffscreenBitmapColor changes it.
struct OffscreenBitmap
{
    std::unique_ptr<CQN_DrawingContext> target; ///< null until created
    int originX = 0, originY = 0;
    int width = 1, height = 1;
    int depth = 32;
    std::uint32_t color = 0; ///< current colour, 0x00BBGGRR
    CQN_TextContext font;    ///< current font
    int fontSize = 10;       ///< points of the current font
};

/// Sides below 1 become 1; a depth below 2 makes a one-channel mask, 24 an
/// opaque picture, else one with alpha. False when no picture could be made.
bool CreateOffscreenBitmap(OffscreenBitmap& bitmap, int width, int height, int depth);
void FreeOffscreenBitmap(OffscreenBitmap& bitmap);
/// Paints the bitmap (from the source rectangle's corner, the origin when
/// null) onto the destination's rectangle (all of it when null).
void BlitOffscreenBitmapToWindow(const OffscreenBitmap& bitmap, const CQN_DrawRect* source,
                                 CQN_DrawingContext& destination, const CQN_DrawRect* destinationRect);
void ClearOffscreenBitmap(OffscreenBitmap& bitmap, std::uint32_t colorRef);
void FillOffscreenBitmapRect(OffscreenBitmap& bitmap, const CQN_DrawRect& rect, std::uint32_t colorRef);
void FillOffscreenBitmapRectColor(OffscreenBitmap& bitmap, const CQN_DrawRect& rect, const CQN_Color& color);
/// A one-pixel frame inside the rectangle.
void FrameOffscreenBitmapRect(OffscreenBitmap& bitmap, const CQN_DrawRect& rect, std::uint32_t colorRef);
void SetOffscreenBitmapColor(OffscreenBitmap& bitmap, std::uint32_t colorRef);
/// The context's face, size, slant and weight (bold from 700 up, else
/// normal) become the bitmap's font.
void ApplyTextContextFontToDrawTarget(OffscreenBitmap& bitmap, const GdiTextContext& context);
