// The mat pictures of the brands: the shared mat routine and the twenty painters.
#include "canvas/mats/MatPainters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include <cairo.h>
#include <fmt/format.h>

#include "foundation/draw/DrawingContext.h"

namespace {

using Rect = MatStyle::Rect;

// Packs a colour with red in the low byte, then green, then blue, and SetColor unpacks it in the
// same order. Rgb(195, 218, 234) becomes 0xEADAC3. The parts are not masked, so each must lie in 0
// to 255 or it spills into the next channel.
constexpr std::uint32_t Rgb(int r, int g, int b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);
constexpr std::uint32_t kCream = Rgb(255, 248, 219);
constexpr std::uint32_t kDark30 = Rgb(30, 30, 30);
/// The face the labels ask for, by the metric-compatible face installed here.
constexpr const char* kLabelFace = "Liberation Sans";

// Cuts toward zero rather than down, so -0.5 and 0.5 both give 0. Edges and ticks that must meet
// on a pixel have to go through the same rounding.
int Trunc(double v) { return static_cast<int>(v); }

// Takes the packed order of Rgb and scales each byte to the 0 to 1 range of cairo. The top byte is
// ignored. Cairo applies the source colour when a path is filled or stroked, so the colour must be
// set before the fill or stroke, not before the path is built.
void SetColor(cairo_t* cr, std::uint32_t c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0, alpha);
}

// Moves each edge out by d, and a negative d would shrink the rectangle. The painters fill a copy
// grown by 1 in black before the body, which leaves a one-pixel outline around it.
Rect Grown(const Rect& r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

void FillRect(cairo_t* cr, const Rect& r, std::uint32_t c)
{
    // The rectangle is added to the current path, so the path must be empty on entry. cairo_fill
    // clears it again for the next caller.
    SetColor(cr, c);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

/// One cubic curve per corner, both control points on the rectangle's corner.
void FillRoundedRect(cairo_t* cr, const Rect& r, double radius, std::uint32_t c)
{
    const double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // Holds the radius to half of the shorter side so that two corners cannot overlap. A rectangle
    // 40 wide and 100 high asked for radius 45 gets 20.
    radius = std::min({radius, (rt - l) / 2, (b - t) / 2});
    cairo_new_path(cr);
    cairo_move_to(cr, l + radius, t);
    cairo_line_to(cr, rt - radius, t);
    // With both control points on the corner the curve hugs it more closely than a circular arc.
    // For radius 10 its midpoint lies 1.25 pixels from each side, where a quarter circle would
    // pass about 2.9 away.
    cairo_curve_to(cr, rt, t, rt, t, rt, t + radius);
    cairo_line_to(cr, rt, b - radius);
    cairo_curve_to(cr, rt, b, rt, b, rt - radius, b);
    cairo_line_to(cr, l + radius, b);
    cairo_curve_to(cr, l, b, l, b, l, b - radius);
    cairo_line_to(cr, l, t + radius);
    cairo_curve_to(cr, l, t, l, t, l + radius, t);
    cairo_close_path(cr);
    SetColor(cr, c);
    cairo_fill(cr);
}

// Joins the points in order and closes the shape back to the first one. It fills by default, or
// draws a one-pixel outline when stroke is set. The stroke branch leaves the line width at 1 on
// the context.
void FillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, std::uint32_t c, bool stroke = false)
{
    cairo_new_path(cr);
    // The first point has to be a move. It starts the polygon, and the later points draw lines
    // from it.
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
    SetColor(cr, c);
    if (stroke) {
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// Sets face, size and colour on the cairo context before handing the text to the drawing context.
// The alignment goes through unchanged: callers here pass 0 for labels on the left, 2 for those on
// the right and 1 for ruler numbers.
void DrawText(CQN_DrawingContext& context, const CQN_WideString& text, const Rect& box, int alignment,
              double size, std::uint32_t color, const char* face = kLabelFace)
{
    // Empty text or a size of zero or less, as at a very small zoom, returns before the font state
    // of the context is touched.
    if (text.IsEmpty() || size <= 0)
        return;
    cairo_t* cr = context.GetCairo();
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    SetColor(cr, color);
    context.DrawText(text.View(), {box.left, box.top, box.right, box.bottom}, alignment);
}

/// The visible range of scroll-space positions on one axis, with a pixel to spare.
struct Visible
{
    double from = 0, to = 0;
};

// Positions on the mat are in scroll space, the coordinates in force after the translate by minus
// the scroll offset. With scrollX 100 and a client width of 800 the range runs from 98 to 902.
Visible VisibleX(const MatGeometry& v) { return {v.scrollX - 2.0, v.scrollX + v.clientWidth + 2.0}; }
Visible VisibleY(const MatGeometry& v) { return {v.scrollY - 2.0, v.scrollY + v.clientHeight + 2.0}; }

/// The first k >= first whose position start + k * step reaches the visible range.
int FirstVisible(double start, double step, double from, int first)
{
    // Keeps the division below from meeting a zero step.
    if (step <= 0)
        return first;
    // Rounding down may pick the index one step before the range, which costs one line off screen
    // but misses none. With start 50, step 20 and from 98, the quotient 2.4 gives k = 2 at
    // position 90. When the mat begins inside the view the quotient is small or negative and first
    // wins.
    return std::max(first, static_cast<int>(std::floor((from - start) / step)));
}

// --- the drawing steps ---------------------------------------------------------------

void DrawMatGrid(cairo_t* cr, const Rect& g, std::uint32_t minor, std::uint32_t major, const MatGeometry& v,
                 const MatPaintInput& in)
{
    // The spacing is given in inches, so s is the distance between major lines in pixels. Minor
    // lines are stroked first and the major ones over them.
    const double u = v.PixelsPerInch();
    const double s = in.gridSpacing * u;
    // Written as a negated comparison so that a NaN spacing is turned away along with zero and
    // negative ones.
    if (!in.showGrid || !(s > 0))
        return;
    const int d = in.gridSubdivisions;
    const Visible vx = VisibleX(v), vy = VisibleY(v);
    cairo_set_line_width(cr, 1);
    if (d > 0) {
        const double step = d < 1 ? s : s / d;
        SetColor(cr, minor);
        // Starts near the left of the view and stops at its right, so a large zoomed mat does not
        // build lines that cannot be seen. The index still counts from the mat's edge, which the
        // multiple test below depends on.
        for (int k = FirstVisible(g.left, step, vx.from, 0);; ++k) {
            const double x = g.left + k * step;
            if (!(x < g.left + v.matWidth * u) || x > vx.to)
                break;
            // Skips the places where a major line will go. With s = 100 and four subdivisions the
            // step is 25, and k = 4 at 100 is left to the major pass. With one subdivision each k
            // is a multiple, so no minor lines appear.
            if (k % d == 0)
                continue;
            // The half puts a one-pixel line on the centre of a pixel column instead of across
            // two. An x of 75.8 is drawn at 75.5.
            cairo_move_to(cr, Trunc(x) + 0.5, g.top);
            cairo_line_to(cr, Trunc(x) + 0.5, g.bottom);
        }
        for (int k = FirstVisible(g.top, step, vy.from, 0);; ++k) {
            const double y = g.top + k * step;
            if (!(y < g.top + v.matHeight * u) || y > vy.to)
                break;
            if (k % d == 0)
                continue;
            cairo_move_to(cr, g.left, Trunc(y) + 0.5);
            cairo_line_to(cr, g.right, Trunc(y) + 0.5);
        }
        // Strokes the minor lines of both directions together. It must come before the major
        // colour is set, because the stroke uses the colour in force at that moment.
        cairo_stroke(cr);
    }
    SetColor(cr, major);
    // Counts the whole spacings that fit in G. A width of 1000 with s = 300 gives 3, and the rest
    // at the right stays without a further major line.
    const int columns = static_cast<int>((g.right - g.left) / s);
    // Starts at 1 because the line at index 0 is the left edge, which is drawn with the right one
    // after this loop.
    for (int i = std::max(1, FirstVisible(g.left, s, vx.from, 1)); i <= columns; ++i) {
        const double x = g.left + i * s;
        if (x > vx.to)
            break;
        cairo_move_to(cr, x, g.top);
        cairo_line_to(cr, x, g.bottom);
    }
    // The two side edges are added whatever the scroll position, so G is closed on the right even
    // if its width is no multiple of the spacing.
    for (const double x : {g.left + 0.5, g.right + 0.5}) {
        cairo_move_to(cr, x, g.top);
        cairo_line_to(cr, x, g.bottom);
    }
    const int rows = static_cast<int>((g.bottom - g.top) / s);
    for (int i = std::max(1, FirstVisible(g.top, s, vy.from, 1)); i <= rows; ++i) {
        const double y = g.top + i * s;
        if (y > vy.to)
            break;
        cairo_move_to(cr, g.left, y);
        cairo_line_to(cr, g.right, y);
    }
    for (const double y : {g.top + 0.5, g.bottom + 0.5}) {
        cairo_move_to(cr, g.left, y);
        cairo_line_to(cr, g.right, y);
    }
    cairo_stroke(cr);
}

// Draws circles around the centre of G at whole inches in the major colour, then at the half
// inches between them in the minor colour. It depends on showCircles alone and so can appear with
// the line grid off.
void DrawMatCircleGrid(cairo_t* cr, const Rect& g, std::uint32_t minor, std::uint32_t major, const MatGeometry& v,
                       const MatPaintInput& in)
{
    if (!in.showCircles)
        return;
    const double u = v.PixelsPerInch();
    // The largest whole-inch circle has radius n + 1, half the shorter side. A 12 by 24 mat gives
    // n = 5: major radii 1 to 6 and minor radii 1.5 to 5.5. A side of 2 gives n = 0 and a single
    // circle.
    const int n = std::min(v.wholeWidth, v.wholeHeight) / 2 - 1;
    const double cx = (g.left + g.right) / 2.0, cy = (g.top + g.bottom) / 2.0;
    cairo_set_line_width(cr, 1);
    // A dash count of zero turns dashing off, so the circles are solid whatever pattern was set
    // before.
    cairo_set_dash(cr, nullptr, 0, 0);
    SetColor(cr, major);
    for (int i = 1; i <= n + 1; ++i) {
        // Without a new sub-path cairo_arc would first draw a straight line from the end of the
        // previous circle to the start of this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, i * u, 0, 2 * M_PI);
    }
    cairo_stroke(cr);
    SetColor(cr, minor, 0.7);
    for (int i = 1; i <= n; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, (i + 0.5) * u, 0, 2 * M_PI);
    }
    cairo_stroke(cr);
}

// Gives the distance between ruler ticks in pixels. Unit 0 has quarter inches: 24 pixels at 96 per
// inch. Other units have fifths of a centimetre, about 7.56 pixels at 96 per inch, and from zoom 2
// on whole millimetres.
double TickStep(const MatGeometry& v, int unit)
{
    const double u = v.PixelsPerInch();
    if (unit == 0)
        return u / 4;
    return u / 2.54 / (v.zoom >= 2 ? 10 : 5);
}

// Draws the ticks in the strips between G and the outer edges of A and B. B reaches above and
// below G and carries the ticks along the width; A reaches to its left and right and carries those
// along the height. Counting starts at 1, so the zero position has no tick.
void DrawMatRulerTicks(cairo_t* cr, const Rect& a, const Rect& b, std::uint32_t color, const MatGeometry& v,
                       const MatPaintInput& in)
{
    const double u = v.PixelsPerInch();
    const double step = TickStep(v, in.unit);
    // Ticks are the same length throughout and grow with the zoom: 6 pixels at zoom 1 and 9 at
    // zoom 1.5.
    const int t = Trunc(6 * v.zoom);
    const int r = v.rulerStrip;
    const Visible vx = VisibleX(v), vy = VisibleY(v);
    SetColor(cr, color);
    cairo_set_line_width(cr, 1);
    for (int k = FirstVisible(b.left, step, vx.from, 1);; ++k) {
        const double x = b.left + k * step;
        if (!(x < b.left + v.matWidth * u) || x > vx.to)
            break;
        const double px = Trunc(x) + 0.5;
        cairo_move_to(cr, px, b.top + 1);
        cairo_line_to(cr, px, b.top + 1 + t);
        // B.bottom - r is the bottom edge of G, so the lower tick begins 2 pixels beneath the
        // face. The upper one begins 1 pixel inside the top of B. The right-hand ticks below
        // follow the same pattern with A.
        cairo_move_to(cr, px, b.bottom - r + 2);
        cairo_line_to(cr, px, b.bottom - r + 2 + t);
    }
    for (int k = FirstVisible(a.top, step, vy.from, 1);; ++k) {
        const double y = a.top + k * step;
        if (!(y < a.top + v.matHeight * u) || y > vy.to)
            break;
        const double py = Trunc(y) + 0.5;
        cairo_move_to(cr, a.left + 1, py);
        cairo_line_to(cr, a.left + 1 + t, py);
        cairo_move_to(cr, a.right - r + 2, py);
        cairo_line_to(cr, a.right - r + 2 + t, py);
    }
    cairo_stroke(cr);
}

void DrawMatRulerNumbers(CQN_DrawingContext& context, const Rect& a, const Rect& b, std::uint32_t color,
                         const MatGeometry& v, const MatPaintInput& in)
{
    const double u = v.PixelsPerInch();
    const double z = v.zoom;
    // Below a zoom of 0.1 the size truncates to zero and no numbers are drawn.
    const int size = Trunc(10 * z);
    if (size <= 0)
        return;
    // Numbers stand one inch or one centimetre apart. Unit 1 multiplies the count by 10, so its
    // labels read in millimetres: the third mark is 30 there and 3 in the other units.
    const double t = in.unit == 0 ? u : u / 2.54;
    const int first = in.unit == 1 ? 10 : 1;
    const int f = v.frameBand, r = v.rulerStrip;
    const Visible vx = VisibleX(v), vy = VisibleY(v);
    const auto label = [&](int k) { return CQN_WideString(fmt::format("{}", first * k)); };
    // The search begins one interval before the view because each number is centred in a box one
    // interval wide, and a box can reach into view while its mark is still outside. The mark at
    // the full width is left out: a mat 12 inches wide is numbered 1 to 11.
    for (int k = std::max(1, FirstVisible(b.left, t, vx.from - t, 1)); k * t < v.matWidth * u; ++k) {
        const double x = b.left + k * t;
        if (x - t > vx.to)
            break;
        const int l = Trunc(x - t / 2), rr = Trunc(x + t / 2);
        DrawText(context, label(k), {l, Trunc(b.top - r), rr, Trunc(b.top - 2 * z)}, 1, size, color);
        // The lower number is placed up from the bottom of B by a distance that scales with the
        // zoom, while its box height follows the frame band.
        const int top = Trunc(b.bottom - 26 * z);
        DrawText(context, label(k), {l, top, rr, top + f - 3}, 1, size, color);
    }
    // The limit tests the top of the number, half a text height above its mark, so the mark at the
    // full height still passes. A mat 12 inches high is numbered to 12 here, unlike the row along
    // the width.
    for (int k = std::max(1, FirstVisible(a.top, t, vy.from - t, 1)); a.top + k * t - size / 2.0 < a.top + v.matHeight * u;
         ++k) {
        const double y = a.top + k * t;
        if (y - t > vy.to)
            break;
        const int top = Trunc(y - size / 2.0), bottom = top + size;
        // The side boxes are two text sizes wide and stand just outside A, to the left here and to
        // the right in the next call.
        DrawText(context, label(k), {Trunc(a.left - z - 2 * size), top, Trunc(a.left - z), bottom}, 1, size, color);
        DrawText(context, label(k), {a.right + 1, top, a.right + 1 + 2 * size, bottom}, 1, size, color);
    }
}

// Writes the same label four times, near each corner of the given rectangle. The boxes are 400
// pixels wide at every zoom, while their heights and the text size follow the zoom. An empty label
// draws nothing, which the painters without a name rely on.
void DrawMatLabel(CQN_DrawingContext& context, const CQN_WideString& text, const Rect& r, std::uint32_t color,
                  const MatGeometry& v)
{
    if (text.IsEmpty())
        return;
    const double z = v.zoom;
    const double size = 18 * z;
    const int topBottom = Trunc(r.top + 16 * z);
    const int lowTop = Trunc(r.bottom - 4 - 20 * z);
    for (const auto& [top, bottom] : {std::pair{r.top, topBottom}, std::pair{lowTop, r.bottom - 4}}) {
        DrawText(context, text, {r.left + 4, top, r.left + 404, bottom}, 0, size, color);
        DrawText(context, text, {r.right - 404, top, r.right - 4, bottom}, 2, size, color);
    }
}

/// The material rectangle in the face, and the face outside it shaded.
void DrawMaterialArea(cairo_t* cr, const Rect& g, const MatGeometry& v)
{
    const double u = v.PixelsPerInch();
    const double across = v.materialA * u, down = v.materialB * u;
    const double faceW = g.right - g.left, faceH = g.bottom - g.top;
    // Shading needs at least one side of the material to fall short of the face by more than half
    // a pixel, so rounding alone does not bring up a thin shaded strip.
    if (!(across < faceW - 0.5) && !(down < faceH - 0.5))
        return; // the material covers the mat
    // A material longer than the face in one direction is cut to the face, so the frame drawn
    // below stays inside G.
    const double w = std::min(across, faceW), h = std::min(down, faceH);
    const double x = g.left;
    // The material lies against the left edge, at the bottom in landscape and at the top
    // otherwise. In landscape a height of 400 on a face from 50 to 1050 puts its top at 650.
    const double y = v.landscape ? g.bottom - h : g.top;
    // The save keeps the even-odd rule and the line width from reaching later drawing.
    cairo_save(cr);
    // Under the even-odd rule the area inside both rectangles counts as outside. One fill
    // therefore shades the face around the material and leaves the material clear.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_rectangle(cr, g.left, g.top, faceW, faceH);
    cairo_rectangle(cr, x, y, w, h);
    SetColor(cr, Rgb(102, 102, 102), 0.5);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    // Inset by half a pixel on each side so that the outline stays within the material's own area.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    SetColor(cr, kBlack);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// --- rectangles and marks --------------------------------------------------------------

Rect OuterRect(const MatGeometry& v)
{
    const double u = v.PixelsPerInch();
    const int f = v.frameBand, r = v.rulerStrip;
    // The outer size is the mat plus a frame band and a ruler strip on both sides, truncated once.
    // With a mat of 1152.7 pixels, f = 24 and r = 16 the width is 1232, and CompleteRects takes
    // the 80 off again, leaving 1152 for G.
    return {v.margin, v.margin, v.margin + Trunc(v.matWidth * u + 2 * f + 2 * r),
            v.margin + Trunc(v.matHeight * u + 2 * f + 2 * r)};
}

// Derives A, B and G from s.o, which must be set first. A is wide and low, B narrow and tall, and
// they cross; G is their overlap, the face of the mat. What is left of A and B beyond G forms the
// ruler strips.
void CompleteRects(MatStyle& s, const MatGeometry& v)
{
    const int f = v.frameBand, r = v.rulerStrip;
    s.a = {s.o.left + f, s.o.top + f + r, s.o.right - f, s.o.bottom - f - r};
    s.b = {s.o.left + f + r, s.o.top + f, s.o.right - f - r, s.o.bottom - f};
    s.g = {s.b.left, s.a.top, s.b.right, s.a.bottom};
}

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

/// A right triangle with its right angle on the corner of G and legs L into the face.
void OriginTriangle(cairo_t* cr, const Rect& g, Corner corner, double l, std::uint32_t c)
{
    const double x = (corner == Corner::TopLeft || corner == Corner::BottomLeft) ? g.left : g.right;
    const double y = (corner == Corner::TopLeft || corner == Corner::TopRight) ? g.top : g.bottom;
    // The legs run away from the chosen edge into the face. For the bottom right corner with l =
    // 15 the other points lie 15 left of it and 15 above it. The equality test is exact because x
    // was copied from g.left or g.right.
    const double dx = x == g.left ? l : -l;
    const double dy = y == g.top ? l : -l;
    FillPolygon(cr, {{x, y}, {x + dx, y}, {x, y + dy}}, c);
}

// Draws a triangle in the frame band, at the top pointing up when the orientation is vertical and
// otherwise at the left pointing left. A negative halfBase asks for the default of 48 times the
// zoom; any other value is taken as pixels. It reads s.o, so DrawMatStyle must have run.
void LoadingArrow(cairo_t* cr, const MatStyle& s, const MatGeometry& v, const MatPaintInput& in, std::uint32_t c,
                  double halfBase = -1)
{
    const double z = v.zoom;
    const int f2 = v.frameBand / 2;
    const Rect& o = s.o;
    const double cx = (o.left + o.right) / 2, cy = (o.top + o.bottom) / 2;
    const double h = halfBase < 0 ? 48 * z : halfBase;
    if (in.orientationVertical) {
        // With a frame band of 24 at zoom 1 the base lies 16 pixels below the outer top and the
        // tip exactly on it. The left arrow sits 4 pixels further in.
        const double y = o.top + f2 + 4 * z;
        FillPolygon(cr, {{cx - h, y}, {cx + h, y}, {cx, y - 16 * z}}, c);
    } else {
        const double x = o.left + f2 + 8 * z;
        FillPolygon(cr, {{x, cy + h}, {x, cy - h}, {x - 16 * z, cy}}, c);
    }
}

// Draws an arrow with a stem in one seven-point outline, starting at the tip. At zoom 1 the head
// is 60 wide and 8 deep, and the stem 30 wide and 8 long. The other orientation swaps the axes, so
// the tip points left.
void StemArrow(cairo_t* cr, const MatStyle& s, const MatGeometry& v, const MatPaintInput& in, std::uint32_t c)
{
    const double z = v.zoom;
    const int f = v.frameBand;
    const Rect& o = s.o;
    const double cx = (o.left + o.right) / 2, cy = (o.top + o.bottom) / 2;
    if (in.orientationVertical) {
        const double ax = cx - 30 * z + f, ay = o.top + 4;
        FillPolygon(cr, {{ax, ay}, {ax + 30 * z, ay + 8 * z}, {ax + 15 * z, ay + 8 * z}, {ax + 15 * z, ay + 16 * z},
                         {ax - 15 * z, ay + 16 * z}, {ax - 15 * z, ay + 8 * z}, {ax - 30 * z, ay + 8 * z}},
                    c);
    } else {
        const double ax = o.left + 6, ay = cy + 30 * z - f;
        FillPolygon(cr, {{ax, ay}, {ax + 8 * z, ay - 30 * z}, {ax + 8 * z, ay - 15 * z}, {ax + 16 * z, ay - 15 * z},
                         {ax + 16 * z, ay + 15 * z}, {ax + 8 * z, ay + 15 * z}, {ax + 8 * z, ay + 30 * z}},
                    c);
    }
}

void CornerTicks(cairo_t* cr, const Rect& g, const MatPaintInput& in, std::uint32_t c)
{
    // Fixed pixel sizes: a triangle from the corner 10 out on one axis and 5 on the other, and 5 and 10.
    const auto tick = [&](double x, double y, double sx, double sy, bool stroke) {
        FillPolygon(cr, {{x, y}, {x + sx * 10, y + sy * 5}, {x + sx * 5, y + sy * 10}}, c, stroke);
    };
    // The filled triangle goes on one corner and the outlined one on the next. Both move a quarter
    // turn anticlockwise when the orientation is not vertical, from top left to bottom left and
    // from top right to top left.
    if (in.orientationVertical) {
        tick(g.left, g.top, -1, -1, false);
        tick(g.right, g.top, 1, -1, true);
    } else {
        tick(g.left, g.bottom, -1, 1, false);
        tick(g.left, g.top, -1, -1, true);
    }
}

// --- the painters ------------------------------------------------------------------------

/// The pasteboard around the mat: the mat's own light colour, or the dark
/// theme's window colour.
std::uint32_t Pasteboard(const MatPaintInput& in, std::uint32_t own)
{
    // A negative value means that no dark colour is given. Zero is a valid colour, black, and must
    // not be treated as unset.
    return in.darkPasteboard >= 0 ? static_cast<std::uint32_t>(in.darkPasteboard) : own;
}

/// The values of one style-based painter.
struct StyleRow
{
    // The rows are filled by position and these fields share one type, so swapping two values
    // compiles and merely paints the wrong parts. Keep this order in step with each row in the
    // painters.
    std::uint32_t body, gridMinor, gridMajor, ticks, labelColor, numbers;
    // The pointer is not owned. The rows here point to string literals, which live as long as the
    // program.
    const char* label;
    std::uint32_t background = kCream;
};

// Copies the colours and the label but leaves the rectangles unset; DrawMatStyle works those out.
// The decorations flag goes off for a cut preview, which drops the frame, label, ticks and
// numbers.
MatStyle StyleFrom(const StyleRow& row, const MatPaintInput& in)
{
    MatStyle s;
    s.background = row.background;
    s.body = row.body;
    s.face = kWhite;
    s.marker = row.ticks;
    s.gridMinor = row.gridMinor;
    s.gridMajor = row.gridMajor;
    s.ticks = row.ticks;
    s.ticks2 = kBlack;
    s.labelColor = row.labelColor;
    s.numbers = row.numbers;
    s.label = CQN_WideString(row.label);
    s.decorations = !in.cutPreview;
    return s;
}

constexpr std::uint32_t kDefaultBody = Rgb(195, 218, 234), kDefaultDeep = Rgb(114, 162, 197);
constexpr std::uint32_t kGridLight = Rgb(230, 230, 230), kGridMid = Rgb(180, 180, 180);

void PaintDefaultLike(CQN_DrawingContext& ctx, const StyleRow& row, std::uint32_t markColor, const MatGeometry& v,
                      const MatPaintInput& in)
{
    MatStyle s = StyleFrom(row, in);
    // This call fills in the rectangles of s and returns with its cairo_save still open. The marks
    // that follow are therefore drawn in scroll coordinates, and the restore at the end of the
    // painter closes the pair. The other painters that call DrawMatStyle work the same way.
    DrawMatStyle(ctx, s, v, in);
    cairo_t* cr = ctx.GetCairo();
    LoadingArrow(cr, s, v, in, markColor);
    // The corner triangle's legs grow with the zoom, not with its square.
    OriginTriangle(cr, s.g, in.orientationVertical ? Corner::BottomLeft : Corner::BottomRight, 48 * v.zoom, markColor);
    cairo_restore(cr);
}

/// Loading arrow and a 15 z origin triangle at G's bottom-right (vertical) or top-right.
void PaintRedFamily(CQN_DrawingContext& ctx, const StyleRow& row, std::uint32_t arrow, std::uint32_t triangle,
                    const MatGeometry& v, const MatPaintInput& in)
{
    MatStyle s = StyleFrom(row, in);
    DrawMatStyle(ctx, s, v, in);
    cairo_t* cr = ctx.GetCairo();
    LoadingArrow(cr, s, v, in, arrow);
    OriginTriangle(cr, s.g, in.orientationVertical ? Corner::BottomRight : Corner::TopRight, 15 * v.zoom, triangle);
    cairo_restore(cr);
}

void PaintVevorLike(CQN_DrawingContext& ctx, const StyleRow& row, const MatGeometry& v, const MatPaintInput& in)
{
    MatStyle s = StyleFrom(row, in);
    DrawMatStyle(ctx, s, v, in);
    cairo_t* cr = ctx.GetCairo();
    // In this family the arrow goes away with the decorations in a cut preview, while the origin
    // triangle stays.
    if (s.decorations)
        LoadingArrow(cr, s, v, in, kDark30);
    OriginTriangle(cr, s.g, in.orientationVertical ? Corner::TopLeft : Corner::BottomLeft, 15 * v.zoom, kBlack);
    cairo_restore(cr);
}

// Turns a percentage into an equal mix of the three channels: 40 gives 102 and 50 gives 127. The
// mask keeps the result within one byte, so it cannot spill into a neighbouring channel in Rgb,
// but values above 100 wrap round: 101 gives 257 and then 1.
std::uint32_t Grey(int shadePercent)
{
    const int g = static_cast<int>(shadePercent / 100.0 * 255) & 255;
    return Rgb(g, g, g);
}

// Builds its style directly instead of from a StyleRow, since its two grid colours come from the
// shade percentages in the input.
void PaintLabelled(CQN_DrawingContext& ctx, const CQN_WideString& label, const MatGeometry& v, const MatPaintInput& in)
{
    MatStyle s;
    s.background = kCream;
    s.body = Rgb(100, 100, 100);
    s.face = kWhite;
    s.marker = kDark30;
    s.gridMinor = Grey(in.gridLightShade);
    s.gridMajor = Grey(in.gridDarkShade);
    s.ticks = kDark30;
    s.ticks2 = kBlack;
    s.labelColor = kDark30;
    s.numbers = kBlack;
    s.label = label;
    s.decorations = !in.cutPreview;
    DrawMatStyle(ctx, s, v, in);
    cairo_t* cr = ctx.GetCairo();
    cairo_set_line_width(cr, 1);
    // Without a cutter the origin falls back to code 3, the bottom right corner when vertical.
    int code = in.hasCutter ? in.originCorner : 3;
    if (s.decorations && in.deviceType != 35)
        LoadingArrow(cr, s, v, in, kDark30);
    // Comes after the cutter's own setting so that device type 36 overrides it.
    if (in.deviceType == 36)
        code = 0;
    Corner corner;
    // The second row of the mapping is the first one turned a quarter anticlockwise: code 0 goes
    // from top left to bottom left, code 1 from top right to top left. A code other than 0, 1 or 2
    // ends in the last choice of its row.
    if (in.orientationVertical)
        corner = code == 0 ? Corner::TopLeft : code == 1 ? Corner::TopRight : code == 2 ? Corner::BottomLeft : Corner::BottomRight;
    else
        corner = code == 0 ? Corner::BottomLeft : code == 1 ? Corner::TopLeft : code == 2 ? Corner::BottomRight : Corner::TopRight;
    OriginTriangle(cr, s.g, corner, 15 * v.zoom, kBlack);
    cairo_restore(cr);
}

void PaintSkyCut(CQN_DrawingContext& ctx, const MatGeometry& v, const MatPaintInput& in)
{
    MatStyle s = StyleFrom({Rgb(84, 196, 207), kGridLight, kGridMid, kWhite, kWhite, kWhite, "", Rgb(234, 234, 234)}, in);
    DrawMatStyle(ctx, s, v, in);
    LoadingArrow(ctx.GetCairo(), s, v, in, kWhite, 18); // a base of 36 pixels at every zoom
    cairo_restore(ctx.GetCairo());
}

void PaintPazzles(CQN_DrawingContext& ctx, const CQN_WideString& label, const MatGeometry& v, const MatPaintInput& in)
{
    constexpr std::uint32_t kBlue = Rgb(153, 207, 219);
    MatStyle s = StyleFrom({Rgb(230, 230, 230), kBlue, kGridMid, kBlue, kBlue, kBlue, ""}, in);
    // The label has to be set before DrawMatStyle, which is where it is drawn.
    s.label = label;
    DrawMatStyle(ctx, s, v, in);
    cairo_t* cr = ctx.GetCairo();
    const double z = v.zoom;
    const int f2 = v.frameBand / 2;
    const Rect& o = s.o;
    for (const int third : {1, 2}) {
        if (in.orientationVertical) {
            // Multiplying before the division keeps the rounding loss small when the edges are
            // whole numbers. For a width of 1001 the second arrow stands at 667; dividing first
            // would give 666.
            const double cx = o.left + (o.right - o.left) * third / 3;
            const double y = o.top + f2 + 4 * z;
            FillPolygon(cr, {{cx - 8 * z, y}, {cx + 8 * z, y}, {cx, y - 16 * z}}, kBlue);
        } else {
            const double cy = o.top + (o.bottom - o.top) * third / 3;
            const double x = o.left + f2 + 8 * z;
            FillPolygon(cr, {{x, cy + 8 * z}, {x, cy - 8 * z}, {x - 16 * z, cy}}, kBlue);
        }
    }
    OriginTriangle(cr, s.g, in.orientationVertical ? Corner::TopRight : Corner::TopLeft, 12 * z, kBlue);
    cairo_restore(cr);
}

// Looks up brandId, which is numbered apart from the device types in ChooseMatPainter, where 102
// selects another painter. An unlisted brand gives an empty label, so no name is drawn.
CQN_WideString SilhouetteLabel(const MatPaintInput& in)
{
    if (!in.hasCutter)
        return CQN_WideString("Silhouette");
    switch (in.brandId) {
    // This brand covers several models, so the name also depends on modelIndex. An index other
    // than 0, 1 or 2 gets the plain name.
    case 102:
        return CQN_WideString(in.modelIndex == 0   ? "Silhouette SD"
                              : in.modelIndex == 1 ? "Silhouette CAMEO"
                              : in.modelIndex == 2 ? "Silhouette Portrait"
                                                   : "Silhouette");
    case 103: return CQN_WideString("Silhouette CAMEO 3");
    case 104: return CQN_WideString("Silhouette CAMEO 4");
    case 105: return CQN_WideString("Silhouette CAMEO 5");
    case 106: return CQN_WideString("Silhouette Curio");
    case 108: return CQN_WideString("Silhouette Portrait 2");
    case 109: return CQN_WideString("Silhouette Portrait 3");
    case 110: return CQN_WideString("Silhouette Portrait 4");
    default: return {};
    }
}

void PaintStemFamily(CQN_DrawingContext& ctx, const StyleRow& row, const CQN_WideString& label,
                     std::uint32_t markColor, const MatGeometry& v, const MatPaintInput& in)
{
    MatStyle s = StyleFrom(row, in);
    s.label = label;
    DrawMatStyle(ctx, s, v, in);
    StemArrow(ctx.GetCairo(), s, v, in, markColor);
    CornerTicks(ctx.GetCairo(), s.g, in, markColor);
    cairo_restore(ctx.GetCairo());
}

// Runs its own drawing sequence instead of calling DrawMatStyle, so a change to the shared routine
// must be repeated here if it is to apply to this mat as well. It does its own save and restore,
// and it reads neither cutPreview nor the page colour.
void PaintTarrowOstrel(CQN_DrawingContext& ctx, int variant, const MatGeometry& v, const MatPaintInput& in)
{
    constexpr std::uint32_t kInk = Rgb(64, 104, 163);
    cairo_t* cr = ctx.GetCairo();
    FillRect(cr, {0, 0, v.clientWidth, v.clientHeight}, Pasteboard(in, kCream));
    cairo_save(cr);
    cairo_translate(cr, -v.scrollX, -v.scrollY);
    const double u = v.PixelsPerInch();
    const int f = v.frameBand, r = v.rulerStrip;
    MatStyle s;
    // The outer size is built from wholeWidth and wholeHeight, where OuterRect uses matWidth and
    // matHeight.
    s.o = {v.margin, v.margin, v.margin + Trunc(v.wholeWidth * u + 2 * f + 2 * r),
           v.margin + Trunc(v.wholeHeight * u + 2 * f + 2 * r)};
    // The corner radius is 45 pixels at every zoom, though FillRoundedRect reduces it when the mat
    // is drawn small.
    FillRoundedRect(cr, Grown(s.o, 1), 45, kBlack);
    FillRoundedRect(cr, s.o, 45, Rgb(158, 187, 231));
    CompleteRects(s, v);
    FillRect(cr, s.g, Rgb(242, 245, 241));
    const Rect labelBox = Grown(s.o, 1);
    DrawMatLabel(ctx, CQN_WideString(variant == 2 ? "Tarrow ostrel 2" : "Tarrow ostrel"),
                 {labelBox.left + 15, labelBox.top + 4, labelBox.right - 15, labelBox.bottom - 4}, kInk, v);
    const std::uint32_t minor = Rgb(225, 225, 225), major = Rgb(164, 164, 164);
    DrawMatGrid(cr, s.g, minor, major, v, in);
    DrawMatCircleGrid(cr, s.g, minor, major, v, in);
    // cuttable area as in the shared routine
    const double l = in.cutLeft, t = in.cutTop, rt = in.cutRight, b = in.cutBottom;
    const auto [x0, y0, x1, y1] = v.landscape ? std::array{l, t, rt, b} : std::array{t, l, b, rt};
    const double dash[] = {2, 2};
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, dash, 2, 0);
    SetColor(cr, major);
    cairo_rectangle(cr, Trunc(x0 * u + s.g.left), Trunc(y0 * u + s.g.top), Trunc(x1 * u + s.g.left) - Trunc(x0 * u + s.g.left),
                    Trunc(y1 * u + s.g.top) - Trunc(y0 * u + s.g.top));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    DrawMatRulerTicks(cr, s.a, s.b, kInk, v, in);
    DrawMatRulerNumbers(ctx, s.a, s.b, kBlack, v, in);
    const double z = v.zoom, a = 40 * z;
    const Rect& o = s.o;
    for (const int which : {0, 1}) {
        if (in.orientationVertical) {
            // The second arrow is measured back from the right edge, so both stand equally far
            // from their sides even when the third is rounded.
            const double x0a = which == 0 ? o.left + (o.right - o.left) / 3 - a : o.right - (o.right - o.left) / 3 - a;
            const double y = o.top + v.frameBand / 2 + 4 * z;
            FillPolygon(cr, {{x0a, y}, {x0a + u, y}, {x0a + u / 2, y - 16 * z}}, kInk);
        } else {
            const double y0a = which == 0 ? o.top + (o.bottom - o.top) / 3 + a : o.bottom - (o.bottom - o.top) / 3 + a;
            const double x = o.left + v.frameBand / 2 + 6 * z;
            FillPolygon(cr, {{x, y0a}, {x, y0a - 2 * a}, {x - 16 * z, y0a - a}}, kInk);
        }
    }
    OriginTriangle(cr, s.g, in.orientationVertical ? Corner::TopLeft : Corner::BottomLeft, 25 * z, kInk);
    // Drawn last, so the shading also covers the origin triangle where that lies outside the
    // material. Painters based on DrawMatStyle draw their triangle on top of the shading instead.
    DrawMaterialArea(cr, s.g, v);
    cairo_restore(cr);
}

/// The fixed labels of the labelled mats, by device type.
constexpr std::pair<int, const char*> kLabels[] = {
    {1, "AM.CO.ZA"}, {2, "ANAgraph Express"}, {3, "APD"}, {4, "ArtSign"}, {5, "Arthur"}, {6, "ASC365"},
    {7, "Bascocut"}, {8, "BDF"}, {10, "Blacksail"}, {11, "Bridge"}, {13, "Calortrans"}, {14, "Copam"},
    {15, "Cotek"}, {16, "CutOK"}, {20, "Croc-Cut"}, {21, "CUYI"}, {22, "DGI"}, {23, "Dika"}, {24, "Dragon"},
    {25, "Marvane"}, {27, "Parvel"}, {28, "FlyCut"}, {29, "Focusbinding"}, {31, "Galaxy"},
    {34, "Graphtec/CraftROBO"}, {35, "DORSK"}, {36, "DORSK Laser"}, {38, "DORSK Orbel Pro"},
    {39, "DORSK Orbel Vinyl"}, {40, "Gerber"}, {41, "Gercutter"}, {42, "Goldcut"}, {43, "Gota de Tinta"},
    {44, "HefeiKaxing"}, {45, "Helo"}, {46, "HighLight"}, {47, "Glenvar"}, {48, "Ioline"}, {49, "Janome"},
    {50, "Jinka"}, {51, "KASA"}, {52, "Katana"}, {53, "KingCut"}, {54, "KNK"}, {56, "LIYU"}, {58, "Marsh"},
    {60, "MOMO"}, {61, "Moriah"}, {62, "MUSE"}, {63, "Mutoh"}, {64, "MyCut"}, {66, "OmniSign Plus"},
    {69, "Creation PCut"}, {70, "PixMax"}, {71, "Polaris"}, {72, "PowerCut"}, {73, "Brondel Pro"}, {74, ""},
    {75, "ProCut Creation"}, {76, "Rabbit"}, {77, "Ramtin"}, {78, "Redsail"}, {79, "Refine"},
    {80, "Rheinstern"}, {81, "ROHS"}, {82, "Roland"}, {83, "Saga"}, {84, "Secabo"}, {85, "SignKey"},
    {86, "SignMax"}, {87, "SignWarehouse"}, {97, "SSK"}, {98, "STM Robotics"}, {99, "Summa"}, {100, "Kaspel"},
    {101, "UKCutter"}, {103, "VEVOR"}, {105, "VicSign"}, {106, "VinylExpress"}, {107, "VinylExpress Panther"},
    {108, "VinylExpress Rogue"}, {109, "Vinyl Systems"},
};

} // namespace

namespace {

MatPainterChoice Choice(MatPainter painter, CQN_WideString label = {}, int variant = 0)
{
    MatPainterChoice choice;
    choice.painter = painter;
    choice.label = std::move(label);
    choice.variant = variant;
    return choice;
}

} // namespace

// Decides in three steps: types with a painter of their own, then numbers that get the default
// mat, then the label table. The order matters because a type caught by an earlier step never
// reaches the table.
MatPainterChoice ChooseMatPainter(int deviceType, const CQN_WideString& brandLabel)
{
    using P = MatPainter;
    switch (deviceType) {
    case 9: return Choice(P::BlackCat);
    case 12: return Choice(P::Brother);
    case 18: return Choice(P::Cricut);
    case 19: return Choice(P::CraftRobo);
    case 26: return Choice(P::Ecraft);
    case 30: return Choice(P::Ystrom);
    case 32: return Choice(P::Gazelle);
    // This type takes its name from the caller's brandLabel rather than from kLabels.
    case 33: return Choice(P::Labelled, brandLabel);
    case 37: return Choice(P::DorskOrbel);
    case 55: return Choice(P::Pemmick);
    case 57: return Choice(P::Vimmer);
    case 65: return Choice(P::MyDigiDi);
    case 67: return Choice(P::Pazzles, CQN_WideString("Pazzles"));
    case 68: return Choice(P::Pazzles, CQN_WideString("Pazzles Vue"));
    case 88: case 89: case 90: case 91: case 92: return Choice(P::Silhouette);
    case 93: return Choice(P::TarrowOstrel, {}, 1);
    case 94: return Choice(P::TarrowOstrel, {}, 2);
    case 95: return Choice(P::SilverBullet);
    case 96: return Choice(P::SkyCut, CQN_WideString("SkyCut"));
    case 102: return Choice(P::Brondel);
    case 104: return Choice(P::VevorSmart);
    default: break;
    }
    // Numbers outside 1 to 109, and 17 and 59 within that range, get the default mat without a
    // name.
    if (deviceType <= 0 || deviceType > 109 || deviceType == 17 || deviceType == 59)
        return Choice(P::Default);
    for (const auto& [type, label] : kLabels)
        if (type == deviceType)
            return Choice(P::Labelled, CQN_WideString(label));
    // Reached by a number in range that neither the switch nor kLabels lists. It still gets the
    // labelled mat, but with an empty label.
    return {P::Labelled, {}};
}

// Paints the parts that the style-based mats share, from the back to the front. It writes the
// rectangles o, a, b and g into s, and possibly the face colour, for the marks the caller adds
// afterwards. It returns with one cairo_save open, so the caller must call cairo_restore exactly
// once.
void DrawMatStyle(CQN_DrawingContext& context, MatStyle& s, const MatGeometry& v, const MatPaintInput& in)
{
    cairo_t* cr = context.GetCairo();
    // Painted before the translate, in window coordinates, so the pasteboard fills the client area
    // at any scroll position.
    FillRect(cr, {0, 0, v.clientWidth, v.clientHeight}, Pasteboard(in, s.background));
    cairo_save(cr);
    cairo_translate(cr, -v.scrollX, -v.scrollY);
    s.o = OuterRect(v);
    if (s.decorations) {
        FillRoundedRect(cr, Grown(s.o, 1), 10, kBlack);
        FillRoundedRect(cr, s.o, 10, s.body);
    }
    // The page colour replaces the style's face and so must be chosen before G is filled.
    if (in.useMatBackgroundColor && in.hasPage)
        s.face = in.pageColor;
    CompleteRects(s, v);
    FillRect(cr, s.g, s.face);
    if (s.decorations)
        DrawMatLabel(context, s.label, Grown(s.o, 1), s.labelColor, v);
    DrawMatGrid(cr, s.g, s.gridMinor, s.gridMajor, v, in);
    DrawMatCircleGrid(cr, s.g, s.gridMinor, s.gridMajor, v, in);
    const double u = v.PixelsPerInch();
    const double l = in.cutLeft, t = in.cutTop, rt = in.cutRight, b = in.cutBottom;
    // The cut area is given in inches. Outside landscape its axes are swapped, so top and bottom
    // run along x: left 0.5, top 1, right 11.5 and bottom 23 become x from 1 to 23 and y from 0.5
    // to 11.5.
    const auto [x0, y0, x1, y1] = v.landscape ? std::array{l, t, rt, b} : std::array{t, l, b, rt};
    // Each edge is truncated by itself and the size taken as the difference, so the right and
    // bottom edges do not shift with the rounding of the left and top.
    const int px0 = Trunc(x0 * u + s.g.left), py0 = Trunc(y0 * u + s.g.top);
    const int px1 = Trunc(x1 * u + s.g.left), py1 = Trunc(y1 * u + s.g.top);
    const double dash[] = {2, 2};
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, dash, 2, 0);
    SetColor(cr, s.gridMajor);
    cairo_rectangle(cr, px0, py0, px1 - px0, py1 - py0);
    cairo_stroke(cr);
    // Turns the dashes off again. Otherwise the material outline, the ticks and the caller's marks
    // would inherit them.
    cairo_set_dash(cr, nullptr, 0, 0);
    DrawMaterialArea(cr, s.g, v);
    if (s.decorations) {
        DrawMatRulerTicks(cr, s.a, s.b, s.ticks, v, in);
        DrawMatRulerNumbers(context, s.a, s.b, s.numbers, v, in);
    }
}

// Without a document the window gets a plain dark fill and no mat. Otherwise the device type
// selects one painter, and that painter covers the whole client area, background included.
void PaintMat(CQN_DrawingContext& context, const MatGeometry& v, const MatPaintInput& in)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    if (!in.hasDocument) {
        FillRect(cr, {0, 0, v.clientWidth, v.clientHeight}, kDark30);
        return;
    }
    const MatPainterChoice choice = ChooseMatPainter(in.deviceType, in.brandLabel);
    using P = MatPainter;
    // A shared base for the grey mats. Its body of 0 is a placeholder that the case using it
    // replaces, as it does the empty label.
    const StyleRow greyRow{0, kGridLight, kGridMid, kGridLight, kGridMid, kGridMid, ""};
    // There is no default branch, so a MatPainter value without a case here would paint nothing,
    // not even the pasteboard.
    switch (choice.painter) {
    case P::Default:
        PaintDefaultLike(context, {kDefaultBody, kDefaultBody, kDefaultDeep, kDefaultBody, kDefaultDeep, kDefaultDeep, ""},
                         kDefaultDeep, v, in);
        break;
    case P::Ecraft:
        PaintDefaultLike(context, {kDefaultBody, kDefaultBody, kDefaultDeep, kDefaultBody, kDefaultDeep, kDefaultDeep, "eCraft"},
                         kDefaultDeep, v, in);
        break;
    case P::Ystrom: case P::Pemmick: case P::MyDigiDi: {
        StyleRow row = greyRow;
        row.body = choice.painter == P::MyDigiDi ? Rgb(240, 240, 240) : Rgb(191, 211, 221);
        row.label = choice.painter == P::Ystrom ? "Ystrom" : choice.painter == P::Pemmick ? "PEMMICK" : "MyDigiDi";
        PaintDefaultLike(context, row, kGridMid, v, in);
        break;
    }
    case P::BlackCat:
        PaintRedFamily(context, {Rgb(232, 71, 16), kGridLight, kGridMid, Rgb(120, 0, 0), Rgb(179, 51, 16), Rgb(120, 0, 0), "Black Cat"},
                       Rgb(179, 51, 16), Rgb(120, 0, 0), v, in);
        break;
    case P::Gazelle:
        PaintRedFamily(context, {Rgb(205, 66, 97), kGridLight, kGridMid, Rgb(120, 0, 0), kWhite, Rgb(120, 0, 0), "Gazelle"},
                       kWhite, Rgb(120, 0, 0), v, in);
        break;
    case P::SilverBullet:
        PaintRedFamily(context, {Rgb(27, 148, 198), kGridLight, kGridMid, kBlack, kBlack, kBlack, "Silver Bullet"}, kBlack,
                       kBlack, v, in);
        break;
    case P::Brondel:
        PaintRedFamily(context, {Rgb(100, 100, 100), Rgb(240, 240, 240), Rgb(220, 220, 220), kDark30, kDark30, kBlack, "Brondel"},
                       kDark30, kBlack, v, in);
        break;
    case P::DorskOrbel: case P::Brother: case P::Cricut: {
        const char* label = choice.painter == P::DorskOrbel ? "DORSK Orbel" : choice.painter == P::Brother ? "Brother" : "Cricut";
        PaintRedFamily(context, {Rgb(122, 193, 248), kGridLight, kGridMid, kBlack, kBlack, kBlack, label}, kDark30, kBlack, v, in);
        break;
    }
    case P::VevorSmart:
        PaintVevorLike(context, {Rgb(241, 100, 34), Rgb(240, 240, 240), Rgb(220, 220, 220), kDark30, kDark30, kBlack, "VEVOR SMART1"}, v, in);
        break;
    case P::Vimmer:
        PaintVevorLike(context, {Rgb(110, 206, 231), Rgb(240, 240, 240), Rgb(220, 220, 220), kDark30, kDark30, kBlack, "VIMMER"}, v, in);
        break;
    case P::Labelled: PaintLabelled(context, choice.label, v, in); break;
    case P::SkyCut: PaintSkyCut(context, v, in); break;
    case P::Pazzles: PaintPazzles(context, choice.label, v, in); break;
    case P::Silhouette:
        // The empty label in the row is replaced inside PaintStemFamily by the one passed
        // separately, because this name is worked out from the input.
        PaintStemFamily(context, {Rgb(220, 220, 220), kGridLight, kGridMid, Rgb(80, 80, 80), Rgb(80, 80, 80), Rgb(80, 80, 80), ""},
                        SilhouetteLabel(in), Rgb(80, 80, 80), v, in);
        break;
    case P::CraftRobo:
        PaintStemFamily(context, {kDefaultBody, kGridLight, kGridMid, Rgb(120, 120, 120), kGridMid, kGridMid, ""},
                        CQN_WideString("CraftROBO"), kGridMid, v, in);
        break;
    case P::TarrowOstrel: PaintTarrowOstrel(context, choice.variant, v, in); break;
    }
}
