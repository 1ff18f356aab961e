/*
 * Paints the colour picker's controls and turns mouse input into changes of the dialog's working
 * colour. Boxes and palette views pass a finished colour to SetWorkingColor, while the hue bar and
 * the map write fractions from 0 to 1 into the dialog's shared positions and call OnMapChanged.
 * Both of those read the same positions back to draw their markers. The palette views scroll in
 * whole rows rather than pixels, so their content height, scroll position and hit tests all count
 * rows.
 */
#include "ui/color/ColorControls.h"

#include <cairo.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "foundation/draw/DrawingContext.h"

namespace {

/// Strokes a polyline through the points, centred on them, so that half of
/// the width falls inside a box whose edges the points lie on.
void StrokeLines(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, double red,
                 double green, double blue, double lineWidth, bool closed = false)
{
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_set_line_width(cr, lineWidth);
    // Drops any path left in the context. The first line_to then has no current point and acts as
    // a move_to.
    cairo_new_path(cr);
    for (const auto& [x, y] : points)
        cairo_line_to(cr, x, y);
    if (closed)
        cairo_close_path(cr);
    cairo_stroke(cr);
}

/// Fills a colour box and frames it, white along the top and the right and
/// grey along the left and the bottom; the selected custom box swaps the two,
/// wider, and is ringed in blue. The frame's colours are fixed, so that it
/// reads the same on every theme.
void PaintColorBox(CQN_DrawingContext& context, int width, int height, CQN_Color color, bool selected)
{
    context.Clear(color.ToColorRef());
    cairo_t* cr = context.GetCairo();
    const double w = width, h = height, grey = 136 / 255.0;
    // Strokes are centred on the box edge, so only half the width shows: 1 pixel normally, 2.5
    // when selected. The blue ring of width 3 then covers the outer 1.5 of those, leaving 1 pixel
    // of bevel inside it.
    const double bevel = selected ? 5 : 2;
    const double upper = selected ? grey : 1, lower = selected ? 1 : grey;
    cairo_save(cr);
    StrokeLines(cr, {{0, 0}, {w, 0}, {w, h}}, upper, upper, upper, bevel);
    // Drawn second, so the left and bottom colour wins at the two corners both lines share.
    StrokeLines(cr, {{0, 0}, {0, h}, {w, h}}, lower, lower, lower, bevel);
    if (selected)
        StrokeLines(cr, {{0, 0}, {0, h}, {w, h}, {w, 0}}, 0, 0, 1, 3, true);
    cairo_restore(cr);
}

/// Paints a logical-size picture of the colours that fn gives per pixel.
template <class Fn>
void PaintPixels(CQN_DrawingContext& context, int width, int height, Fn fn)
{
    // Also keeps fn from running with a zero size, as the callers' functions divide by width or
    // height.
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo requires a flush before direct pixel access and mark_dirty after it; without the
    // latter it may go on using stale contents.
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may exceed width * 4, so each row's address is computed from
        // it before the cast to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const CQN_Color c = fn(x, y);
            // Rounds to the nearest step and caps at 255: 0.5 gives 128 and 1.0 gives 255.
            // Components must not be negative, as the cast to unsigned is undefined for them.
            auto byte = [](double v) { return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(v * 255 + 0.5)); };
            // RGB24 keeps each pixel in a native-endian 32-bit word with red in bits 16 to 23 and
            // the top byte unused, so no byte swapping is needed.
            row[x] = (byte(c.red) << 16) | (byte(c.green) << 8) | byte(c.blue);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the surface becomes the
    // source. It smooths the picture when the context is scaled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

CQN_Color Hsv(double hue, double saturation, double value)
{
    CQN_Color color;
    color.SetHsv(hue, saturation, value);
    return color;
}

} // namespace

// --- colour boxes -----------------------------------------------------------------------

void CQN_ControlColorPickerColorBox::SetColor(const CQN_Color& color)
{
    color_ = color;
    Invalidate();
}

bool CQN_ControlColorPickerColorBox::OnClick(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (dialog != nullptr)
        dialog->SetWorkingColor(color_);
    return false;
}

void CQN_ControlColorPickerColorBox::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    PaintColorBox(context, width, height, color_, false);
}

// Hands over the colour as a plain box does, then moves the selection here. The old box is
// deselected before this one is selected; in the reverse order, clicking the box that is already
// selected would leave it unselected.
bool CQN_ControlColorPickerColorBoxCustom::OnClick(int x, int y, unsigned keys)
{
    CQN_ControlColorPickerColorBox::OnClick(x, y, keys);
    if (dialog == nullptr)
        return false;
    if (dialog->selectedCustomBox != nullptr)
        dialog->selectedCustomBox->SetSelected(false);
    dialog->selectedCustomBox = this;
    SetSelected(true);
    return false;
}

// Changes only this box's look. The dialog's selectedCustomBox is kept in step by OnClick, so
// other callers must update it themselves.
void CQN_ControlColorPickerColorBoxCustom::SetSelected(bool selected)
{
    selected_ = selected;
    Invalidate();
}

void CQN_ControlColorPickerColorBoxCustom::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    PaintColorBox(context, width, height, color_, selected_);
}

// --- hue bar and map ---------------------------------------------------------------------

void CQN_ControlColorPickerModelBar::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // The top row gets hue 360 and hues fall downwards: in a bar 200 high, y 50 gives 270.
    PaintPixels(context, width, height, [&](int, int y) { return Hsv(360.0 - y * 360.0 / height, 1, 1); });
    if (dialog == nullptr)
        return;
    // The top of a marker 12 pixels high whose tips lie 6 lower, at the hue position. With height
    // 200 and position 0.25, t is 44 and the tips are at 50. The cast keeps the marker on whole
    // pixels.
    const double t = static_cast<int>(height * dialog->positions.hue - 6);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_move_to(cr, 0, t);
    cairo_line_to(cr, 8, t + 6);
    cairo_line_to(cr, 0, t + 12);
    cairo_close_path(cr);
    cairo_move_to(cr, width, t);
    cairo_line_to(cr, width - 8, t + 6);
    cairo_line_to(cr, width, t + 12);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 50 / 255.0, 50 / 255.0, 50 / 255.0);
    // Keeps the path of both triangles so that the same outline can be stroked in white.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Stores the pointer's height as a fraction of the bar, 0 at the top. It uses dialog unchecked, so
// callers test it first. The height is at least 1 to avoid dividing by zero, and the clamp holds a
// drag beyond either end at that end.
void CQN_ControlColorPickerModelBar::Place(int y)
{
    const int h = std::max(1, GetHeight());
    dialog->positions.hue = std::clamp(static_cast<double>(y) / h, 0.0, 1.0);
    dialog->OnMapChanged();
}

bool CQN_ControlColorPickerModelBar::OnMouseDown(int /*x*/, int y, unsigned /*keys*/)
{
    if (dialog == nullptr)
        return false;
    dragging_ = true;
    Place(y);
    return false;
}

bool CQN_ControlColorPickerModelBar::OnMouseMove(int /*x*/, int y, unsigned /*keys*/)
{
    // Moves count only between a press and a release on this control; otherwise mere hovering
    // would change the hue.
    if (dragging_ && dialog != nullptr)
        Place(y);
    return false;
}

bool CQN_ControlColorPickerModelBar::OnMouseUp(int, int, unsigned)
{
    dragging_ = false;
    return false;
}

void CQN_ControlColorPickerModelMap::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // Inverts the bar's position: 0.25 gives hue 270. Position 0 gives 360, which is painted below
    // as hue 0, the same red.
    const double hue = dialog != nullptr ? 360.0 - dialog->positions.hue * 360.0 : 0.0;
    PaintPixels(context, width, height, [&](int x, int y) {
        return Hsv(hue >= 360.0 ? 0.0 : hue, static_cast<double>(x) / width, 1.0 - static_cast<double>(y) / height);
    });
    if (dialog == nullptr)
        return;
    // The saturation position runs against x, 1 at the left edge and 0 at the right, so it is
    // inverted here. The value position runs with y, and cy comes down to value * height. Both
    // must mirror Place, or the ring would leave the pointer.
    const double cx = (1 - dialog->positions.saturation) * width;
    const double cy = height - (1 - dialog->positions.value) * height;
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    cairo_arc(cr, cx, cy, 6, 0, 2 * 3.14159265358979323846);
    cairo_set_source_rgb(cr, 50 / 255.0, 50 / 255.0, 50 / 255.0);
    cairo_stroke(cr);
    // The stroke above cleared the path, so this arc starts afresh. A light ring around the dark
    // one keeps the marker visible on any colour.
    cairo_arc(cr, cx, cy, 7, 0, 2 * 3.14159265358979323846);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Stores both fractions before telling the dialog once. In a map 200 wide, x 50 stores saturation
// 0.75, which OnPaint turns back into x 50. As in the bar, callers check dialog and the clamps
// hold drags at the edges.
void CQN_ControlColorPickerModelMap::Place(int x, int y)
{
    const int w = std::max(1, GetWidth());
    const int h = std::max(1, GetHeight());
    dialog->positions.saturation = std::clamp(static_cast<double>(w - x) / w, 0.0, 1.0);
    dialog->positions.value = std::clamp(static_cast<double>(y) / h, 0.0, 1.0);
    dialog->OnMapChanged();
}

bool CQN_ControlColorPickerModelMap::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    if (dialog == nullptr)
        return false;
    dragging_ = true;
    Place(x, y);
    return false;
}

bool CQN_ControlColorPickerModelMap::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    if (dragging_ && dialog != nullptr)
        Place(x, y);
    return false;
}

bool CQN_ControlColorPickerModelMap::OnMouseUp(int, int, unsigned)
{
    dragging_ = false;
    return false;
}

// --- palette views --------------------------------------------------------------------------

void CQN_ControlColorPickerPaletteColorList::GetContentSize(int& width, int& height) const
{
    width = GetWidth();
    // The height is a count of rows, one per colour, because the scroll position is used as the
    // index of the first visible row.
    height = palette != nullptr ? static_cast<int>(palette->colors.size()) : 0;
}

void CQN_ControlColorPickerPaletteColorList::ScrollTo(int x, int y)
{
    if (GetHost() != nullptr)
        GetHost()->UpdateScrollBars(x, y);
    Invalidate();
}

bool CQN_ControlColorPickerPaletteColorList::OnWheel(int delta)
{
    int x = 0;
    int y = 0;
    GetHostScrollPosition(x, y);
    // A wheel notch is 120, and turning away from the user is positive: at row 10, a delta of 240
    // scrolls to row 8.
    ScrollTo(x, y - delta / 120);
    return true;
}

void CQN_ControlColorPickerPaletteColorList::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(0x00FFFFFF);
    if (palette == nullptr)
        return;
    int x = 0;
    int first = 0;
    GetHostScrollPosition(x, first);
    CQN_TextContext font;
    font.faceName = ThemeFontFace();
    font.height = -ThemeFontPixels();
    context.SetFont(font);
    const int count = static_cast<int>(palette->colors.size());
    // Starts at the first visible colour and goes on while a row's top edge is inside the view, so
    // a partly visible last row is painted too.
    for (int index = std::max(0, first), row = 0; index < count && row * kRow < height; ++index, ++row) {
        const CQN_ColorPaletteColor& entry = palette->colors[static_cast<std::size_t>(index)];
        const int t = row * kRow;
        // Compares addresses, not colours, so of two equal entries only the one clicked is
        // highlighted.
        if (&entry == selectedColor)
            context.FillRect({0, t, width, t + kRow}, 0x00FFD5B5);
        context.StrokeRect({0, t, width, t + kRow}, 0x00CCCCCC);
        CQN_Color swatch = entry.color;
        context.FillRect({4, t + 4, 20, t + 20}, swatch.ToColorRef());
        context.SetColor(0x00000000);
        context.DrawText(entry.name.View(), {32, t, width - 4, t + 17}, 0);
    }
}

bool CQN_ControlColorPickerPaletteColorList::OnMouseDown(int /*x*/, int y, unsigned /*keys*/)
{
    if (palette == nullptr)
        return false;
    int x = 0;
    int first = 0;
    GetHostScrollPosition(x, first);
    // Must match the layout in OnPaint: with the list scrolled to row 5, y 50 falls in visible row
    // 2 and picks index 7.
    const int index = y / kRow + first;
    if (index < 0 || index >= static_cast<int>(palette->colors.size()))
        return false;
    // Points into the palette's own storage, so it has to be reset when the palette goes away or
    // its colours move.
    selectedColor = &palette->colors[static_cast<std::size_t>(index)];
    Invalidate();
    if (dialog != nullptr)
        dialog->SetWorkingColor(selectedColor->color);
    return false;
}

void CQN_ControlColorPickerPaletteColors::GetContentSize(int& width, int& height) const
{
    width = GetWidth();
    const int columns = width / kCell;
    if (palette == nullptr) {
        height = 500;
        return;
    }
    const int count = static_cast<int>(palette->colors.size());
    // Rows rounded up, so that a partly filled last row can be reached: 50 colours in 12 columns
    // need 5 rows. A view narrower than one cell has none.
    height = columns > 0 ? (count + columns - 1) / columns : 0;
}

void CQN_ControlColorPickerPaletteColors::ScrollTo(int x, int y)
{
    if (GetHost() != nullptr)
        GetHost()->UpdateScrollBars(x, y);
    Invalidate();
}

bool CQN_ControlColorPickerPaletteColors::OnWheel(int delta)
{
    int x = 0;
    int y = 0;
    GetHostScrollPosition(x, y);
    ScrollTo(x, y - delta / 120);
    return true;
}

// Finds the entry by the same column count and first row as OnPaint. With 10 columns scrolled to
// row 2, the point (50, 30) is column 2 of row 3, index 32. Points past the last colour give null.
const CQN_ColorPaletteColor* CQN_ControlColorPickerPaletteColors::ColorAt(int x, int y) const
{
    const int columns = GetWidth() / kCell;
    // Negative points are refused before dividing, since -5 / 24 is 0 and would hit the first
    // cell. The last test rejects the strip right of the last full column, which would otherwise
    // count as the next row's first cell.
    if (palette == nullptr || columns <= 0 || x < 0 || y < 0 || x / kCell >= columns)
        return nullptr;
    int scrollX = 0;
    int first = 0;
    GetHostScrollPosition(scrollX, first);
    const long long index = static_cast<long long>(y / kCell + first) * columns + x / kCell;
    return index < static_cast<long long>(palette->colors.size()) ? &palette->colors[static_cast<std::size_t>(index)] : nullptr;
}

void CQN_ControlColorPickerPaletteColors::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.Clear(0x00FFFFFF);
    const int columns = width / kCell;
    if (palette == nullptr || columns <= 0)
        return;
    int x = 0;
    int first = 0;
    GetHostScrollPosition(x, first);
    const int count = static_cast<int>(palette->colors.size());
    // Skips the colours of the rows scrolled away: with 10 columns and first row 2, painting
    // starts at index 20, which lands in row 0 of the view.
    for (int index = std::max(0, first) * columns; index < count; ++index) {
        const int row = index / columns - first;
        const int top = row * kCell;
        // Indices run row by row, so once a row starts below the view all later ones do too.
        if (top >= height)
            break;
        const int left = (index % columns) * kCell;
        CQN_Color swatch = palette->colors[static_cast<std::size_t>(index)].color;
        context.FillRect({left, top, left + kCell, top + kCell}, swatch.ToColorRef());
        context.StrokeRect({left, top, left + kCell, top + kCell}, 0x00888888);
    }
}

bool CQN_ControlColorPickerPaletteColors::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    if (hoverName != nullptr) {
        const CQN_ColorPaletteColor* entry = ColorAt(x, y);
        // Off the colours the text is emptied, so the name of the last cell does not linger.
        hoverName->SetText(entry != nullptr ? entry->name : CQN_WideString());
    }
    return false;
}

bool CQN_ControlColorPickerPaletteColors::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    const CQN_ColorPaletteColor* entry = ColorAt(x, y);
    // A click beside the swatches keeps the present selection and working colour.
    if (entry == nullptr)
        return false;
    selectedColor = entry;
    Invalidate();
    if (dialog != nullptr)
        dialog->SetWorkingColor(entry->color);
    return false;
}
