#include "regmarks/RegMarks.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/xml/XmlWriter.h"
#include "model/object/ObjectShape.h"
#include "regmarks/MarkShapes.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

using regmarks::kUnitsPerInch;
using regmarks::MmToUnits;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

double Distance(const MarkPoint& a, const MarkPoint& b)
{
    // Mark distances are far from overflow, so the plain root serves.
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
MarkPoint Mid(const MarkPoint& a, const MarkPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

bool Finite(const MarkAlignment& a)
{
    // v - v is 0 for a finite v and NaN for an infinite or NaN one: one test
    // serves all seven.
    const double reference = (a.referenceX - a.referenceX) + (a.referenceY - a.referenceY);
    const double shift = (a.shiftX - a.shiftX) + (a.shiftY - a.shiftY);
    const double scale = (a.scaleX - a.scaleX) + (a.scaleY - a.scaleY);
    return (reference + shift) + (scale + (a.angle - a.angle)) == 0;
}

/// What the nominal frame is made of: the expected corners (steps, x and y
/// by mark) and the resolution.
using FrameKey = std::array<double, 10>;

FrameKey MakeFrameKey(const std::array<MarkPoint, 4>& expected, double rx, double ry)
{
    FrameKey key{};
    for (std::size_t i = 0; i < 4; ++i) {
        key[2 * i] = expected[i].x;
        key[2 * i + 1] = expected[i].y;
    }
    key[8] = rx;
    key[9] = ry;
    return key;
}

/// Whether two keys hold the same bits: the same bits give the same frame,
/// where equal values may not (0 and -0 turn a direction differently).
bool SameBits(const FrameKey& a, const FrameKey& b)
{
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= std::bit_cast<std::uint64_t>(a[i]) ^ std::bit_cast<std::uint64_t>(b[i]);
    return differ == 0;
}

/// The corner mark that a three-mark reading does not measure. The reading
/// takes three corners of the mat, and on a landscape mat those are other
/// marks than on a portrait one: the top layouts leave the bottom-right mark
/// there (the bottom-left one in portrait, which the alignment does not
/// use), the bottom layouts the top-left one (the top-right one in portrait).
std::optional<int> UnmeasuredCorner(int layout, int orientation)
{
    const bool portrait = orientation == 1;
    switch (static_cast<MarkLayout>(layout)) {
    case MarkLayout::ThreeTop:
    case MarkLayout::ThreeTopBottomRight:
        return portrait ? std::nullopt : std::optional<int>(3);
    case MarkLayout::ThreeBottom:
    case MarkLayout::ThreeBottomBottomRight:
        return portrait ? 1 : 0;
    default:
        return std::nullopt;
    }
}

} // namespace

CQN_VeskRegMarks::CQN_VeskRegMarks()
{
    CQN_VeskRegMarks::SetDefaults();
}

CQN_VeskRegMarks::~CQN_VeskRegMarks() = default;

void CQN_VeskRegMarks::SetDefaults()
{
    layout_ = static_cast<int>(MarkLayout::ThreeTop);
    margin_ = 0.25;
    size_ = 20.0;
    thickness_ = 0.25;
    shown_ = false;
}

bool CQN_VeskRegMarks::ComputeLayout(const MarkLayoutInput& in)
{
    if (!ComputeMarkArea(in))
        return false;
    const double s = MmToUnits(size_);
    const double t = MmToUnits(thickness_);
    const bool absolute = in.pageMode == 'a';

    // Corner points in units, mark order (top-left, top-right, bottom-left, bottom-right).
    std::array<MarkPoint, 4> corner;
    if (absolute) {
        for (std::size_t i = 0; i < 4; ++i) {
            corner[i] = {in.absoluteCorners[i].x * kUnitsPerInch, in.absoluteCorners[i].y * kUnitsPerInch};
            expected_[i] = {in.stepsPerInchX * in.absoluteCorners[i].x, in.stepsPerInchY * in.absoluteCorners[i].y};
        }
    } else {
        const MarkRect& a = area_;
        corner = {MarkPoint{a.left * kUnitsPerInch, a.top * kUnitsPerInch},
                  MarkPoint{a.right * kUnitsPerInch, a.top * kUnitsPerInch},
                  MarkPoint{a.left * kUnitsPerInch, a.bottom * kUnitsPerInch},
                  MarkPoint{a.right * kUnitsPerInch, a.bottom * kUnitsPerInch}};
    }

    // Arms point inward from the corner with a gap of 6 units; a small dot
    // marks the corner itself.
    for (const int i : {0, 1, 3, 2}) {
        const MarkPoint c = corner[static_cast<std::size_t>(i)];
        const bool left = i == 0 || i == 2;
        const bool top = i == 0 || i == 1;
        auto mark = regmarks::NewStrokedMark(t);
        mark->SetFillType(FillType::Color); // a new shape's own fill
        const double hx0 = left ? c.x + 6 : c.x + 6 - s;
        const double hx1 = left ? c.x + s - 6 : c.x - 6;
        const double vy0 = top ? c.y + 6 : c.y + 6 - s;
        const double vy1 = top ? c.y + s - 6 : c.y - 6;
        regmarks::AddPolyline(*mark, {{hx0, c.y}, {hx1, c.y}});
        regmarks::AddPolyline(*mark, {{c.x, vy0}, {c.x, vy1}});
        const double x0 = c.x - 0.5, x1 = c.x + 0.5, y0 = c.y - 0.5, y1 = c.y + 0.5;
        regmarks::AddPolyline(
            *mark, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
        regmarks::FinishMark(*mark);
        corners_[static_cast<std::size_t>(i)] = std::move(mark);
    }

    if (absolute)
        return true;
    const bool portrait = in.orientation == 1;
    const bool name = GetScanFlag(1);
    const auto setName = [&](int i, const char* text) {
        if (name && corners_[static_cast<std::size_t>(i)])
            corners_[static_cast<std::size_t>(i)]->name = text;
    };
    switch (static_cast<MarkLayout>(layout_)) {
    case MarkLayout::ThreeTop:
        if (!portrait) {
            corners_[3].reset();
            setName(2, "1"), setName(0, "2"), setName(1, "3");
        } else {
            corners_[2].reset();
            setName(0, "1"), setName(1, "2"), setName(3, "3");
        }
        break;
    case MarkLayout::ThreeTopBottomRight:
        if (!portrait) {
            corners_[3].reset();
            setName(2, "3"), setName(0, "2"), setName(1, "1");
        } else {
            corners_[2].reset();
            setName(0, "3"), setName(1, "2"), setName(3, "1");
        }
        break;
    case MarkLayout::ThreeBottom:
        corners_[portrait ? 1 : 0].reset();
        break;
    default:
        break;
    }
    return true;
}

CQN_VeskRegMarks::NominalFrame CQN_VeskRegMarks::MakeNominalFrame(const std::array<MarkPoint, 4>& n)
{
    NominalFrame frame;
    frame.marks = n;
    frame.width = Distance(n[0], n[1]);
    frame.height = Distance(n[1], n[3]);
    frame.centre = Mid(n[0], n[3]);
    frame.direction = std::atan2(n[0].y - n[1].y, n[0].x - n[1].x);
    return frame;
}

std::optional<MarkAlignment> CQN_VeskRegMarks::StandardAlignment(const std::array<MarkPoint, 4>& n,
                                                                 const std::array<MarkPoint, 4>& m)
{
    return StandardAlignment(MakeNominalFrame(n), m);
}

namespace {

/// The standard form from the nominal frame and the measured top-left,
/// top-right and bottom-right marks, taken by value so that they stay in
/// registers.
inline std::optional<MarkAlignment> AlignToFrame(double nx, double ny, MarkPoint centre, double direction, MarkPoint m0,
                                                 MarkPoint m1, MarkPoint m3)
{
    // The measured direction first: the call then waits on no root or
    // quotient still being worked out, and they are worked out after it.
    const double turn = std::atan2(m0.y - m1.y, m0.x - m1.x);
    const double mx = Distance(m0, m1);
    const double my = Distance(m1, m3);
    if (!(nx > 0) || !(ny > 0) || !(mx > 0) || !(my > 0))
        return std::nullopt;
    MarkAlignment a;
    const MarkPoint measuredCentre = Mid(m0, m3);
    a.referenceX = centre.x;
    a.referenceY = centre.y;
    a.shiftX = measuredCentre.x - centre.x;
    a.shiftY = measuredCentre.y - centre.y;
    a.scaleX = mx / nx;
    a.scaleY = my / ny;
    a.angle = (direction - turn) * kDegrees;
    if (!Finite(a))
        return std::nullopt;
    return a;
}

} // namespace

std::optional<MarkAlignment> CQN_VeskRegMarks::StandardAlignment(const NominalFrame& n,
                                                                 const std::array<MarkPoint, 4>& m)
{
    return AlignToFrame(n.width, n.height, n.centre, n.direction, m[0], m[1], m[3]);
}

std::optional<MarkAlignment> CQN_VeskRegMarks::ComputeAlignment() const
{
    const double rx = lastInput_.stepsPerInchX;
    const double ry = lastInput_.stepsPerInchY;
    if (!(rx > 0) || !(ry > 0))
        return std::nullopt;
    NominalMemo& memo = nominalMemo_;
    const FrameKey key = MakeFrameKey(expected_, rx, ry);
    if (!memo.valid || !SameBits(key, memo.key)) {
        std::array<MarkPoint, 4> nominal;
        for (std::size_t i = 0; i < 4; ++i)
            nominal[i] = {expected_[i].x / rx, expected_[i].y / ry};
        memo.frame = MakeNominalFrame(nominal);
        memo.key = key;
        memo.valid = true;
    }
    const auto inches = [&](std::size_t i) { return MarkPoint{measured_[i].x / rx, measured_[i].y / ry}; };

    if (lastInput_.pageMode == 'a') {
        const std::array<MarkPoint, 4>& n = memo.frame.marks;
        const std::array<MarkPoint, 4> m{inches(0), inches(1), inches(2), inches(3)};
        std::optional<MarkAlignment> a = StandardAlignment(memo.frame, m);
        if (!a)
            return std::nullopt;
        // The extent form: scales from the extents of the measured marks
        // turned back by the angle.
        const double t = a->angle / kDegrees;
        const auto turned = [&](const MarkPoint& p) {
            return MarkPoint{p.x * std::cos(t) - p.y * std::sin(t), p.x * std::sin(t) + p.y * std::cos(t)};
        };
        std::array<MarkPoint, 4> mt;
        for (std::size_t i = 0; i < 4; ++i)
            mt[i] = turned(m[i]);
        const double nw = std::max(n[1].x, n[3].x) - std::min(n[0].x, n[2].x);
        const double nh = std::max(n[2].y, n[3].y) - std::min(n[0].y, n[1].y);
        if (!(std::abs(nw) > 0) || !(std::abs(nh) > 0))
            return std::nullopt;
        const double standardX = a->scaleX, standardY = a->scaleY;
        a->scaleX = (std::max(mt[1].x, mt[3].x) - std::min(mt[0].x, mt[2].x)) / nw;
        a->scaleY = (std::max(mt[2].y, mt[3].y) - std::min(mt[0].y, mt[1].y)) / nh;
        // Trace lines for whoever runs the program from a terminal.
        fmt::print(stdout, "SCALE old {:f}, {:f}\n", standardX, standardY);
        fmt::print(stdout, "SCALE new {:f}, {:f}\n", a->scaleX, a->scaleY);
        if (!Finite(*a) || !(a->scaleX > 0) || !(a->scaleY > 0))
            return std::nullopt;
        return a;
    }

    // A corner that the reading leaves unmeasured is completed from the other
    // three: the marks stand on a parallelogram (top-left + bottom-right =
    // top-right + bottom-left).
    MarkPoint m0 = inches(0), m1 = inches(1), m3 = inches(3);
    if (const std::optional<int> missing = UnmeasuredCorner(layout_, lastInput_.orientation)) {
        const MarkPoint m2 = inches(2);
        if (*missing == 1)
            m1 = {m0.x + m3.x - m2.x, m0.y + m3.y - m2.y};
        else if (*missing == 3)
            m3 = {m1.x + m2.x - m0.x, m1.y + m2.y - m0.y};
        else
            m0 = {m1.x + m2.x - m3.x, m1.y + m2.y - m3.y};
    }
    const NominalFrame& n = memo.frame;
    return AlignToFrame(n.width, n.height, n.centre, n.direction, m0, m1, m3);
}

bool CQN_VeskRegMarks::WriteXml(std::u16string_view elementName, CQN_XmlWriter& writer) const
{
    writer.PutString("<");
    writer.PutWideString(elementName);
    writer.PutString(" show=\"");
    writer.PutBool(shown_);
    writer.PutString("\" margin=\"");
    writer.PutDouble(margin_);
    writer.PutString("\" size=\"");
    writer.PutDouble(size_);
    writer.PutString("\" thick=\"");
    writer.PutDouble(thickness_);
    writer.PutString("\" />\n");
    return true;
}

void CQN_VeskRegMarks::DrawTarget(CQN_DrawingContext& context, double x, double y) const
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    const double px = kUnitsPerInch * x;
    const double py = kUnitsPerInch * y;
    const double gap = kUnitsPerInch * 0.07;
    const double arm = MmToUnits(size_) / 2;
    // Four arms in the context's colour and width, then a black centre.
    cairo_save(cr);
    cairo_move_to(cr, px - gap - arm, py);
    cairo_line_to(cr, px - gap, py);
    cairo_move_to(cr, px + gap, py);
    cairo_line_to(cr, px + gap + arm, py);
    cairo_move_to(cr, px, py - gap - arm);
    cairo_line_to(cr, px, py - gap);
    cairo_move_to(cr, px, py + gap);
    cairo_line_to(cr, px, py + gap + arm);
    cairo_stroke(cr);
    const double x0 = std::trunc(px - 1.92), y0 = std::trunc(py - 1.92);
    const double x1 = std::trunc(px + 1.92), y1 = std::trunc(py + 1.92);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    cairo_restore(cr);
}

MarkPoint ApplyMarkAlignment(const MarkAlignment& c, MarkPoint p, double rx, double ry)
{
    const double ox = c.referenceX * rx, oy = c.referenceY * ry;
    const double qx = (p.x - ox) * c.scaleX;
    const double qy = (p.y - oy) * c.scaleY;
    const double t = c.angle / kDegrees;
    return {qx * std::cos(t) + qy * std::sin(t) + ox + c.shiftX * rx,
            -qx * std::sin(t) + qy * std::cos(t) + oy + c.shiftY * ry};
}
