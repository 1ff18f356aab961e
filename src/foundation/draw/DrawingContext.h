#pragma once
/// The one drawing surface of the program: owner-drawn controls, the mat
/// canvas, previews, thumbnails, raster exports and printing draw through it.
/// It owns a cairo surface and a cairo context; callers draw paths and shapes
/// with cairo directly on `GetCairo()` (including <cairo.h> themselves) and
/// use the operations here for what many places share: making and resizing
/// the surface, clearing, packed colours, text in a rectangle, gradients,
/// rectangles, copies between contexts and pixel exchange (the PNG writer of
/// the imaging library saves surfaces).
///
/// Colours given as one integer are packed 0x00BBGGRR (red in the lowest
/// byte); each byte divided by 255 is cairo's component. Coordinates are
/// surface pixels; rectangles are left, top, right, bottom.
///
/// Pixels of the ARGB32 kinds are cairo's premultiplied 32-bit values stored
/// little-endian: blue, green, red, alpha. The pixel operations work on those
/// kinds only. The window shows a surface by reading `GetData`/`GetStride`.
///
/// A context belongs to the thread that draws with it; nothing is locked.

#include "foundation/color/Color.h"
#include "foundation/geometry/Matrix.h"
#include "foundation/geometry/Point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class CQN_FilePath;

/// What `CreateSurface` makes. The values are those callers store and pass.
enum class DrawingSurfaceKind : std::uint32_t {
    Unset = 0,
    Image = 1,      ///< ARGB32 image, pixel access
    Screen = 2,     ///< RGB24 image standing for a screen bitmap
    Printing = 3,   ///< the print target the caller hands in
    None = 4,       ///< the old surface goes and none is made
    Mask = 5,       ///< A8 image, one byte per pixel
    ScreenAlt = 6,  ///< as Screen
    ScreenView = 7, ///< as Screen, read through its pixels (PNG, stride)
    ImageAlt = 8,   ///< as Image
};

/// A rectangle in surface pixels; width is right - left, height bottom - top.
struct CQN_DrawRect
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// Plain pixels handed between the drawing context and the raster images:
/// rows top first without padding; 32 bits are red, green, blue, alpha;
/// 24 bits red, green, blue; 8 bits grey.
struct CQN_DrawingPixels
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 32;
    std::vector<std::uint8_t> pixels;
    double dpiX = 72.0;
    double dpiY = 72.0;
};

/// A gradient as the drawing context fills it, in surface coordinates: the
/// displayed points of a design gradient.
struct CQN_DrawingGradient
{
    enum class Type : std::int32_t { Linear = 0, Radial = 1 };
    struct Stop
    {
        double offset = 0; ///< 0 to 1 along the gradient
        CQN_Color color;
        double opacity = 1; ///< the stop's own opacity
    };

    Type type = Type::Linear;
    CQN_Point start, end;
    /// Radial only: the start and end circles pass through these points.
    CQN_Point startRadiusPoint, endRadiusPoint;
    std::vector<Stop> stops;
    /// Carries the gradient's geometry into user space (row vectors); an
    /// uneven one makes a radial gradient an ellipse.
    CQN_Matrix space;
};

/// Flags of `FillGradient`.
namespace GradientFill {
inline constexpr std::uint32_t KeepPath = 1;  ///< the path stays for further use
inline constexpr std::uint32_t Luminance = 2; ///< each stop's alpha is its colour's luminance
} // namespace GradientFill

/// The font a context measures and draws its own text with.
struct CQN_TextContext
{
    std::string faceName = "Arial";
    /// Negative for a character height, in pixels at `pixelsPerInch`: 12 points.
    std::int32_t height = -16;
    std::int32_t pixelsPerInch = 96;
    std::int32_t weight = 400; ///< 700 and above measure bold
    bool italic = false;
};

/// Resamples pixels to another size for a thumbnail. The raster images
/// supply the program's own scaler (resampling, then sharpening), which
/// the callers of the thumbnails pass in.
class CQN_PixelScaler
{
public:
    virtual ~CQN_PixelScaler() = default;
    /// Replaces the pixels with the picture at the new size; false on failure.
    [[nodiscard]] virtual bool Scale(CQN_DrawingPixels& pixels, std::int32_t width,
                                     std::int32_t height) const = 0;
};

class CQN_DrawingContext
{
public:
    CQN_DrawingContext();
    ~CQN_DrawingContext();
    CQN_DrawingContext(const CQN_DrawingContext&) = delete;
    CQN_DrawingContext& operator=(const CQN_DrawingContext&) = delete;

    /// Makes the surface; width and height are clamped to 1 to 32767. A
    /// surface of the same size and kind is kept with its pixels. False for
    /// an unknown kind, and for a printing surface without a target; the old
    /// surface is gone then. The printing kind draws on `printTarget`, which
    /// the context references while it uses it.
    bool CreateSurface(std::int32_t width, std::int32_t height, DrawingSurfaceKind kind,
                       cairo_surface_t* printTarget = nullptr);
    bool DestroySurface();
    bool Release();

    void Clear(std::uint32_t colorRef);
    void ClearTransparent();
    void SetColor(std::uint32_t colorRef);
    void SetColorAlpha(std::uint32_t colorRef, double opacity);
    /// Takes the whole colour; its opacity is not applied to the source.
    void SetSourceColor(const CQN_Color& color);
    void FillRect(const CQN_DrawRect& rect, std::uint32_t colorRef);
    void FillRectF(double left, double top, double right, double bottom, std::uint32_t colorRef);
    void StrokeRect(const CQN_DrawRect& rect, std::uint32_t colorRef);
    /// Blends over the pixels.
    void FillRectAlpha(const CQN_DrawRect& rect, std::uint32_t colorRef, double opacity);
    void FillRoundedRect(const CQN_DrawRect& rect, double radius, std::uint32_t colorRef);
    /// The two-tone sunken border of wells and previews.
    void DrawSunkenFrame(const CQN_DrawRect& rect);
    /// Fills the current path; `flags` from `GradientFill`.
    void FillGradient(const CQN_DrawingGradient& gradient, double opacity, std::uint32_t flags);
    /// Clips to the current path; the caller restores and lowers the save depth.
    bool PushClip(bool keepPath);

    /// Selects the record's face at its size, in normal weight and slant:
    /// bold and italic are not carried over.
    void SetFont(const CQN_TextContext& text);
    /// One line in the current font and source; alignment 0 left, 1 centred,
    /// 2 right; the baseline lies on the rectangle's bottom. Not clipped.
    void DrawText(std::u16string_view text, const CQN_DrawRect& rect, int alignment);
    /// Text in the current colour and the context's own font with its top at
    /// y less the font height, on the screen kinds and the print target.
    void DrawTextGdi(std::u16string_view text, std::int32_t x, std::int32_t y);

    /// Paints this surface onto the destination's rectangle x, y, width,
    /// height, taking this surface's pixels from sourceX, sourceY.
    void PaintFromContext(double x, double y, double sourceX, double sourceY, double width, double height,
                          CQN_DrawingContext& destination) const;
    /// Null point: this context's left and top; null rectangle: the destination's.
    void PaintToContext(const CQN_Point* sourcePoint, CQN_DrawingContext& destination,
                        const CQN_DrawRect* destinationRect) const;

    /// Bytes per row of the pixel kinds; 0 without such a surface.
    [[nodiscard]] std::int32_t GetStride() const;
    /// The surface's pixel memory (flushed first); null for kinds without it.
    [[nodiscard]] std::uint8_t* GetData();
    /// The pixels as red, green, blue, alpha with the premultiplied values
    /// as they are. False for kinds other than the ARGB32 images.
    bool CopyToImage(CQN_DrawingPixels& image);
    /// The pixels with the premultiplication undone; empty for other kinds.
    [[nodiscard]] CQN_DrawingPixels CreateImage();
    /// Copies 32-, 24- or 8-bit pixels in at x, y (inside the surface), as
    /// many as fit; `bottomUp` reads the image's rows from the last.
    void DrawImage(const CQN_DrawingPixels& image, std::int32_t x, std::int32_t y, bool bottomUp);
    /// The pixels as a picture file takes them, rows packed, with the
    /// resolution: 32-bit red, green, blue, alpha with the premultiplication
    /// undone, 24-bit red, green, blue, or 8-bit gray; empty without pixels.
    [[nodiscard]] CQN_DrawingPixels PngPixels();

    [[nodiscard]] cairo_t* GetCairo() const { return cairo_; }
    [[nodiscard]] cairo_surface_t* GetSurface() const { return surface_; }
    [[nodiscard]] const CQN_DrawRect& GetRect() const { return rect_; }
    [[nodiscard]] std::int32_t GetWidth() const { return rect_.right - rect_.left; }
    [[nodiscard]] std::int32_t GetHeight() const { return rect_.bottom - rect_.top; }
    [[nodiscard]] std::int32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    [[nodiscard]] DrawingSurfaceKind GetKind() const { return kind_; }
    [[nodiscard]] const CQN_Color& GetCurrentColor() const { return color_; }
    [[nodiscard]] const CQN_TextContext& GetTextContext() const { return textContext_; }
    void SetTextContext(const CQN_TextContext& text) { textContext_ = text; }

    /// Incremented by each save here, lowered by its restore; `PushClip` leaves it raised.
    std::int32_t saveDepth = 0;
    /// Written into PNG files.
    double resolutionX = 96.0;
    double resolutionY = 96.0;
    /// For callers.
    double scale = 1.0;
    /// When positive, paths are drawn as polylines that leave out every point
    /// closer than this (user units) to the last one drawn, and curves within
    /// it become lines: a drawing at a small fixed size (a preview) then costs
    /// what its pixels and the path's length allow, however many nodes it has.
    double pathTolerance = 0;

private:
    [[nodiscard]] bool HasArgbPixels() const;
    [[nodiscard]] bool HasPixels() const;
    void SetSourceRef(std::uint32_t colorRef);
    void StoreRgb(std::uint32_t colorRef);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
    CQN_DrawRect rect_;
    std::int32_t bitsPerPixel_ = 0;
    DrawingSurfaceKind kind_ = DrawingSurfaceKind::Unset;
    CQN_Color color_;
    CQN_TextContext textContext_;
};
