// Text-measuring contexts and off-screen bitmaps of the owner-painted windows.
#include "ui/core/GdiText.h"

#include <cairo.h>

#include <cmath>

#include "foundation/text/WideString.h"
#include "platform/fonts/SystemFonts.h"

namespace {

constexpr int kDefaultPoints = 12;
constexpr int kBold = 700;
constexpr int kNormal = 400;

/// Faces drawn with the metrics of another, installed on most desktops.
struct MetricTwins
{
    // The family name as callers write it; the comparison with it is exact, so case and spaces
    // count.
    const char* face;
    // Tried in order: the first installed twin wins, and the second counts only when the first is
    // absent.
    const char* twins[2];
};
constexpr MetricTwins kTwins[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    {"Courier New", {"Liberation Mono", "Cousine"}},
};

// The matcher may answer with a substitute family, so a match alone proves nothing; only an answer
// bearing the requested name counts as installed.
bool IsInstalled(const std::string& family)
{
    const auto match = platform::MatchSystemFont(family, kNormal, false);
    return match && match->family == family;
}

} // namespace

// With neither Arial nor Liberation Sans installed but Arimo present, "Arial" gives "Arimo". A
// face without a row in the table comes back unchanged.
std::string MetricCompatibleFace(const std::string& face)
{
    if (face.empty() || IsInstalled(face))
        return face;
    for (const MetricTwins& row : kTwins) {
        if (face != row.face)
            continue;
        for (const char* twin : row.twins)
            if (IsInstalled(twin))
                return twin;
    }
    return face;
}

void InitGdiTextContext(GdiTextContext& context)
{
    context = GdiTextContext();
    // The density must be set before the size below, because the size is converted to a height
    // with it.
    context.font.pixelsPerInch = 96;
    context.scaleX = context.scaleY = 96.0 / context.font.pixelsPerInch;
    context.font.faceName = MetricCompatibleFace("Arial");
    context.font.weight = kNormal;
    context.font.italic = false;
    (void)SetGdiTextContextFontSize(context, kDefaultPoints);
}

bool SetGdiTextContextFontSize(GdiTextContext& context, int points)
{
    if (points < 1)
        return false;
    // The height is stored negative, the font record's way of giving a character height rather
    // than a line height. At 96 pixels to the inch 12 gives -12; at 192 it gives -24.
    context.font.height = -static_cast<std::int32_t>(std::lround(points * context.font.pixelsPerInch / 96.0));
    return true;
}

int GetGdiTextContextPointSize(const GdiTextContext& context)
{
    // Undoes the conversion and the sign: a height of -12 at 96 gives 12.5, which the cast cuts to
    // 12. Adding a half before cutting rounds to the nearest whole only while the height is
    // negative or zero.
    return static_cast<int>(0.5 - context.font.height * 96.0 / context.font.pixelsPerInch);
}

// Nothing is rebuilt, since the record itself is the font and MeasureGdiText reads it afresh at
// each call.
bool RecreateGdiTextContextFont(GdiTextContext& context) { return !context.font.faceName.empty(); }

bool SetGdiTextContextFace(GdiTextContext& context, const std::string& face)
{
    if (face.empty())
        return false;
    context.font.faceName = MetricCompatibleFace(face);
    return true;
}

// Leaves a default record, not the Arial set-up, so InitGdiTextContext must run again before the
// context is used for text.
void FreeGdiTextContext(GdiTextContext& context) { context = GdiTextContext(); }

void MeasureGdiText(const GdiTextContext& context, std::u16string_view text, double& width, double& height)
{
    width = height = 0;
    // Cairo measures only through a context, and a context needs a surface; nothing is drawn, so
    // one pixel is enough.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, context.font.faceName.c_str(),
                           context.font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           context.font.weight >= kBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Cairo wants a positive size, hence the minus sign before the negative height.
    cairo_set_font_size(cr, -context.font.height * 96.0 / context.font.pixelsPerInch);
    // Unhinted metrics: the widths of the face's design, the same at every density.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    const std::string utf8 = Utf16ToUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    // The advance, unlike the width of the inked area, includes trailing spaces. The height comes
    // from the font alone, so an empty text has width 0 but still a full line height.
    width = extents.x_advance;
    height = font.height;
    cairo_font_options_destroy(options);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// --- off-screen bitmaps --------------------------------------------------------------------

bool CreateOffscreenBitmap(OffscreenBitmap& bitmap, int width, int height, int depth)
{
    FreeOffscreenBitmap(bitmap);
    bitmap.width = std::max(1, width);
    bitmap.height = std::max(1, height);
    bitmap.depth = depth;
    bitmap.target = std::make_unique<CQN_DrawingContext>();
    const DrawingSurfaceKind kind = depth < 2    ? DrawingSurfaceKind::Mask
                                    : depth == 24 ? DrawingSurfaceKind::Screen
                                                  : DrawingSurfaceKind::Image;
    return bitmap.target->CreateSurface(bitmap.width, bitmap.height, kind);
}

// Only the picture goes: size, colour and font stay in the record, and the drawing functions do
// nothing while the target is null.
void FreeOffscreenBitmap(OffscreenBitmap& bitmap) { bitmap.target.reset(); }

void BlitOffscreenBitmapToWindow(const OffscreenBitmap& bitmap, const CQN_DrawRect* source,
                                 CQN_DrawingContext& destination, const CQN_DrawRect* destinationRect)
{
    if (!bitmap.target)
        return;
    const CQN_DrawRect to = destinationRect != nullptr ? *destinationRect : destination.GetRect();
    // The source gives only the starting corner; the area painted takes its size from the
    // destination. A source corner of 10, 20 with a destination 100 by 50 asks for 100 by 50
    // pixels starting at 10, 20.
    const double sx = source != nullptr ? source->left : bitmap.originX;
    const double sy = source != nullptr ? source->top : bitmap.originY;
    bitmap.target->PaintFromContext(to.left, to.top, sx, sy, to.right - to.left, to.bottom - to.top, destination);
}

void ClearOffscreenBitmap(OffscreenBitmap& bitmap, std::uint32_t colorRef)
{
    FillOffscreenBitmapRect(bitmap, {0, 0, bitmap.width, bitmap.height}, colorRef);
}

void FillOffscreenBitmapRect(OffscreenBitmap& bitmap, const CQN_DrawRect& rect, std::uint32_t colorRef)
{
    if (!bitmap.target)
        return;
    // The mask drops the top byte, so 0xFF112233 fills as 0x112233.
    bitmap.target->FillRect(rect, colorRef & 0x00FFFFFF);
    bitmap.target->SetColor(bitmap.color); // the previous colour stays current
}

void FillOffscreenBitmapRectColor(OffscreenBitmap& bitmap, const CQN_DrawRect& rect, const CQN_Color& color)
{
    // ToColorRef is called on a copy, which leaves the caller's constant colour out of it.
    CQN_Color copy = color;
    FillOffscreenBitmapRect(bitmap, rect, copy.ToColorRef());
}

void FrameOffscreenBitmapRect(OffscreenBitmap& bitmap, const CQN_DrawRect& rect, std::uint32_t colorRef)
{
    // An empty rectangle must stop here: with left and right both 5, the left strip would still
    // paint column 5.
    if (!bitmap.target || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    const std::uint32_t c = colorRef & 0x00FFFFFF;
    CQN_DrawingContext& t = *bitmap.target;
    // Right and bottom are exclusive, so the far strips start one pixel before them. For {10, 10,
    // 20, 15} the bottom strip is row 14 and the right strip column 19.
    t.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, c);
    t.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, c);
    t.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, c);
    t.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, c);
    t.SetColor(bitmap.color);
}

void SetOffscreenBitmapColor(OffscreenBitmap& bitmap, std::uint32_t colorRef)
{
    // Recorded before the null check, because fills and frames put the target's colour back from
    // this field.
    bitmap.color = colorRef & 0x00FFFFFF;
    if (bitmap.target)
        bitmap.target->SetColor(bitmap.color);
}

void ApplyTextContextFontToDrawTarget(OffscreenBitmap& bitmap, const GdiTextContext& context)
{
    // The bitmap takes a copy, so a later change to the context shows only after another call. A
    // weight of 600 becomes 400 and one of 900 becomes 700, while the context keeps its own.
    bitmap.fontSize = GetGdiTextContextPointSize(context);
    bitmap.font = context.font;
    bitmap.font.weight = context.font.weight < kBold ? kNormal : kBold;
    if (bitmap.target)
        bitmap.target->SetFont(bitmap.font);
}
