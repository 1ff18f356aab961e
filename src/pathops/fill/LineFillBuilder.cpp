// The line-fill builder: hatch lines, contours, rays and fading lines and
// rings, clipped to the object they fill.

#include "pathops/fill/LineFillBuilder.h"

#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsOffset.h"

#include "model/object/DerivedBuilders.h"

#include "foundation/geometry/Polyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegrees = std::numbers::pi / 180;
/// A whole number of a quotient that lands a hair below an integer counts as
/// that integer: 96 / 24 is 4 even when rounding makes it 3.999...
constexpr double kWholeSlack = 1e-9;

double Whole(double value)
{
    return std::floor(value + kWholeSlack);
}

double Diagonal(const CQN_VeskBounds& b)
{
    return std::hypot(b.Width(), b.Height());
}

/// Rotates the point about the centre by the angle, as a design object turns
/// about its reference point.
CQN_Point Turned(const CQN_Point& p, const CQN_Point& centre, double cosA, double sinA)
{
    // With y growing downwards, a positive angle turns counter-clockwise on screen: at 90 degrees
    // the point (1, 0) beside the centre goes to (0, -1). The negated angle about the same centre
    // undoes the turn.
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * cosA + dy * sinA, centre.y - dx * sinA + dy * cosA};
}

void AddLine(CQN_VeskObject& shape, const CQN_Point& from, const CQN_Point& to)
{
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(from.x, from.y);
    path->LineTo(to.x, to.y);
    shape.GetPathList().AddPath(std::move(path));
}

/// The parts of the pattern inside the object's closed areas; null when
/// none remain. An outline drawn back to its start encloses its area with or
/// without the closed flag.
std::unique_ptr<CQN_VeskObjectShape> ClipToObject(CQN_VeskObjectShape& pattern, CQN_VeskObject& object)
{
    if (pattern.GetPathList().IsEmpty())
        return nullptr;
    // The pattern's lines were added one by one and may have been turned in place, so its bounds
    // are taken afresh before the clip.
    pattern.GetPathList().RecomputeBounds();
    ClipperShapeParams params;
    params.endsMeetClosed = true;
    auto clipped = CombineTwoShapesWith(&pattern, &object, ShapeOp::Intersection, params);
    if (!clipped || clipped->GetPathList().IsEmpty())
        return nullptr;
    return clipped;
}

/// One generated hatch line before rotation: its height and whether it runs
/// towards growing x.
struct HatchLine
{
    // RestoreLineOrder finds lines by binary search on this height, so they have to be listed with
    // y ascending.
    double y;
    bool forward;
};

/// The polygon clipper may hand open pieces back reversed and in any order.
/// Each piece is turned back into the pattern's frame, matched to the line it
/// came from, given that line's direction, and the pieces are put in line
/// order and along each line, so the cut runs the way the settings ask.
void RestoreLineOrder(CQN_VeskObjectShape& clipped, const std::vector<HatchLine>& lines,
                      const CQN_Point& centre, double angle)
{
    // Expects the centre and angle the pattern was turned with, and at least one line; a clip
    // result can only come from a pattern that had lines.
    const double cosA = std::cos(-angle * kDegrees), sinA = std::sin(-angle * kDegrees);
    struct Piece
    {
        std::size_t line;
        double along;
        std::unique_ptr<CQN_VeskPath> path;
    };
    std::vector<Piece> pieces;
    CQN_VeskPathList& list = clipped.GetPathList();
    // Drains the list completely, so that the sorted pieces can be put back into the same shape.
    // Pieces with fewer than two nodes are dropped.
    while (!list.IsEmpty()) {
        std::unique_ptr<CQN_VeskPath> path = list.RemovePath(list.GetPath(0));
        if (!path || path->GetNodeCount() < 2)
            continue;
        const CQN_VeskPathNode& first = *path->GetNode(0);
        const CQN_VeskPathNode& last = *path->GetNode(path->GetNodeCount() - 1);
        const CQN_Point a = Turned({first.x, first.y}, centre, cosA, sinA);
        const CQN_Point b = Turned({last.x, last.y}, centre, cosA, sinA);
        // The mean of both ends evens out the small shifts that clipping and turning leave.
        const double y = (a.y + b.y) / 2;
        const auto above = std::lower_bound(lines.begin(), lines.end(), y,
                                            [](const HatchLine& l, double v) { return l.y < v; });
        std::size_t index = std::size_t(above - lines.begin());
        // The search gives the first line not below y, and the nearer of it and its predecessor
        // wins. With lines at 0, 24 and 48 and y = 25 it gives 48, but 24 is only 1 away and is
        // taken. Past the last line, the last one is used.
        if (index == lines.size() || (index > 0 && y - lines[index - 1].y < lines[index].y - y))
            index = index > 0 ? index - 1 : 0;
        const bool forward = lines[index].forward;
        if ((b.x > a.x) != forward && b.x != a.x)
            path->Reverse();
        // Negated for backward lines, so that ascending order follows the cut. Pieces from 10 to
        // 20 and from 40 to 60 get -20 and -60, and the one at 40 to 60 comes first.
        const double start = forward ? std::min(a.x, b.x) : -std::max(a.x, b.x);
        pieces.push_back({index, start, std::move(path)});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& l, const Piece& r) {
        return l.line != r.line ? l.line < r.line : l.along < r.along;
    });
    for (Piece& p : pieces)
        list.AddPath(std::move(p.path));
    list.RecomputeBounds();
    clipped.UpdateVisualBounds();
}

} // namespace

// Changes the object as well as building the fill: it loses its own fill and may gain a stroke.
// When no fill comes out, null is returned before any of that happens.
std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildFillShape(CQN_VeskObject& object,
                                                                             CQN_VeskObject* reference)
{
    // The origin, the ray length and the fades are measured on these bounds, so objects sharing a
    // reference show one continuous pattern. Hatch lines and contours use the object's own bounds
    // instead.
    reference_ =
        (reference != nullptr && !settings_.applyIndividually) ? reference->GetBounds() : object.GetBounds();
    std::unique_ptr<CQN_VeskObjectShape> fill;
    switch (settings_.style) {
    case LineFillStyle::Contour:
        fill = BuildContourFill(object);
        break;
    case LineFillStyle::FadeLinear:
        fill = BuildFadeLinearFill(object);
        break;
    case LineFillStyle::FadeRadial:
        fill = BuildFadeRadialFill(object);
        break;
    case LineFillStyle::Linear:
        fill = BuildLinearFill(object);
        break;
    case LineFillStyle::Ray:
        fill = BuildRayFill(object);
        break;
    }
    if (!fill)
        return nullptr;
    if (settings_.keepOriginal)
        fill->GetPathList().AppendCopiesOf(&object.GetPathList(), 0);
    // The fill consists of lines only, so without a stroke nothing would show. The fill colour
    // becomes the stroke colour here, before the appearance is copied and the fill type is
    // cleared.
    if (object.stroke_type == StrokeType::None) {
        object.SetStrokeType(StrokeType::Color);
        object.SetStrokeColor(object.fill_color);
    }
    object.CopyAppearanceTo(*fill);
    object.SetFillType(FillType::None);
    fill->SetFillType(FillType::None);
    fill->side.Edit().selection_proxy = &object;
    fill->GetPathList().RecomputeBounds();
    fill->UpdateVisualBounds();
    return fill;
}

// Makes crossHatch + 1 sets of lines, spread evenly over 180 degrees: 0 gives one set, 1 gives two
// sets 90 degrees apart, 2 gives three sets 60 degrees apart. A set that misses the object is
// skipped, and the result is null only when no set leaves a line.
std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildLinearFill(CQN_VeskObject& object)
{
    const int n = settings_.crossHatch;
    if (n < 0)
        return nullptr;
    // Every set needs its own clip, so the sets are bounded before any is made.
    const CQN_VeskBounds b = object.GetBounds();
    const double pitch = settings_.spacing * UnitsPerInch;
    // Written as a negation so that NaN is refused too.
    if (!(pitch > 0))
        return nullptr;
    // Each set spans the diagonal plus 40 units. For a diagonal of 960 and a pitch of 24 that is
    // 1000 / 24 + 2, about 44 lines.
    const double linesPerSet = (Diagonal(b) + 40) / pitch + 2;
    if (linesPerSet * (double(n) + 1) > double(MaxLineFillLines))
        return nullptr;
    const double step = n == 0 ? 0.0 : 180.0 / (n + 1);
    auto fill = std::make_unique<CQN_VeskObjectShape>();
    for (int i = 0; i <= n; ++i)
        if (auto set = BuildHatchLines(object, settings_.angle + i * step))
            fill->GetPathList().AppendCopiesOf(&set->GetPathList(), 0);
    if (fill->GetPathList().IsEmpty())
        return nullptr;
    return fill;
}

// Draws horizontal lines over a square larger than the object, turns them by the angle and clips
// them. The lines are recorded before the turn, because RestoreLineOrder compares in that unturned
// frame.
std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildHatchLines(CQN_VeskObject& object,
                                                                              double angle)
{
    const CQN_VeskBounds b = object.GetBounds();
    const double W = b.Width(), H = b.Height(), D = std::hypot(W, H);
    double p = UnitsPerInch * settings_.spacing;
    if (!(p > 0))
        return nullptr;

    // Adjusts the pitch so that a whole number of steps fills the height, if the change stays
    // within the tolerance, a percentage of the pitch. For height 100 and pitch 24, growing gives
    // four steps of 25 (a change of 1, about 4%), shrinking gives five steps of 20 (a change of 4,
    // about 17%). At 5% only growing is accepted.
    if (settings_.fitSpacing) {
        const double t = settings_.fitTolerance / 100.0;
        const LineFillFitMode mode = settings_.fitMode;
        double u = 0, v = 0;
        bool grow = false, shrink = false;
        if (mode == LineFillFitMode::GrowOrShrink || mode == LineFillFitMode::GrowOnly) {
            const double k = Whole(H / p);
            u = k >= 1 ? (H - k * p) / k : H - k * p;
            grow = u / p <= t;
        }
        if (mode == LineFillFitMode::GrowOrShrink || mode == LineFillFitMode::ShrinkOnly) {
            const double k = Whole(H / p) + 1;
            v = (k * p - H) / k;
            shrink = v / p <= t;
        }
        // When both fit, the smaller change wins; a tie shrinks the pitch.
        if (grow && shrink)
            p = std::abs(v) > std::abs(u) ? p + u : p - v;
        else if (grow)
            p += u;
        else if (shrink)
            p -= v;
        // An object without height can shrink the pitch to zero, and the loop below would then not
        // advance.
        if (!(p > 0))
            return nullptr;
    }

    // The margins widen the bounds to a square with the diagonal plus 40 as its side, which covers
    // the object at whatever angle it is turned. A box of 300 by 400 has the diagonal 500, so mx =
    // 120 and my = 70 give a square of 540.
    const double mx = (D + 40 - W) / 2, my = (D + 40 - H) / 2;
    const double ys = b.y0 - my, ye = b.y1 + my;
    // Checked again here because shrinking the pitch adds lines to those BuildLinearFill counted.
    if ((ye - ys) / p + 2 > double(MaxLineFillLines))
        return nullptr;
    // Steps back from the object's top by whole pitches, so that a line falls on the top edge:
    // with my = 70 and p = 24 the first one lies 48 above it. Centred lines share the leftover of
    // the square between both ends instead: 540 holds 22 steps of 24, 12 are left over, and the
    // first line lies 6 inside.
    double y = b.y0 - Whole(my / p) * p;
    if (settings_.centred)
        y = ys + std::trunc((ye - ys - Whole((ye - ys) / p) * p) / 2);
    double a = b.x0 - mx, e = b.x1 + mx;
    // Swapping the ends turns the drawing direction round but keeps the centre used for the turn.
    if (settings_.reverse)
        std::swap(a, e);

    auto pattern = std::make_unique<CQN_VeskObjectShape>();
    std::vector<HatchLine> lines;
    auto add = [&](double at, bool forward) {
        AddLine(*pattern, {forward ? a : e, at}, {forward ? e : a, at});
        // Stores the true direction in x, with the swap for reverse already counted in.
        lines.push_back({at, (forward ? e > a : a > e)});
    };
    int count = 0;
    bool lastForward = true;
    for (; y < ye; y += p) {
        ++count;
        if (settings_.alternate) {
            lastForward = count % 2 == 1;
            add(y, lastForward);
        } else {
            // A line within one unit of the top or bottom edge goes one unit inside, so that it
            // crosses the area instead of running along its border. With edges at 100 and 200, a
            // line at 100.4 moves to 101 and one at 199.6 to 199. Only the copy moves, so the
            // later lines keep their pitch.
            double at = y;
            if (std::abs(at - b.y0) < 1)
                at = b.y0 + 1;
            else if (std::abs(at - b.y1) < 1)
                at = b.y1 - 1;
            add(at, true);
        }
    }
    // The loop stops short of the far end, so a step landing exactly on it gets its line here.
    if (!settings_.centred && y == ye) {
        if (settings_.alternate)
            add(ye, lastForward);
        else if (ye != b.y1)
            add(ye, true);
    }

    const CQN_Point centre{(a + e) / 2, (ys + ye) / 2};
    if (angle != 0) {
        const double cosA = std::cos(angle * kDegrees), sinA = std::sin(angle * kDegrees);
        for (const auto& entry : pattern->GetPathList().Paths())
            for (CQN_VeskPathNode& node : entry->Nodes()) {
                const CQN_Point q = Turned({node.x, node.y}, centre, cosA, sinA);
                node.SetBoth(q.x, q.y);
            }
    }
    auto clipped = ClipToObject(*pattern, object);
    if (clipped)
        RestoreLineOrder(*clipped, lines, centre, angle);
    return clipped;
}

// Insets the object by one spacing, then that ring by another, and so on until an inset leaves
// fewer than two nodes. The rings gather in one shape, outermost first.
std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildContourFill(CQN_VeskObject& object)
{
    const double spacing = UnitsPerInch * settings_.spacing;
    if (!(spacing > 0))
        return nullptr;
    OffsetSettings offset;
    offset.join = OffsetCorner::Regular;
    offset.distance = -spacing;
    offset.miterLimit = 8.0;
    offset.smooth = true;
    offset.blackout = false;
    offset.traceImages = false;
    offset.traceThreshold = 128;
    offset.traceSmooth = 75;
    offset.traceDetail = 2;
    offset.onlyUnlocked = false;
    offset.onlyVisible = false;
    // As in ClipToObject, an outline drawn back to its start counts as an area without its closed
    // flag.
    offset.endsMeetClosed = true;
    const double tolerance = settings_.fitTolerance / 100.0 * spacing;

    auto fill = std::make_unique<CQN_VeskObjectShape>();
    std::unique_ptr<CQN_VeskObjectShape> ring;
    bool last = false;
    // The bound ends the loop even if the insets do not run out.
    for (int i = 0; i < 10000; ++i) {
        CQN_VeskObjectUtilsOffset op;
        op.AddObject(ring ? ring.get() : &object);
        std::unique_ptr<CQN_VeskObjectShape> next = op.CreateOffset(offset);
        if (!next || next->GetPathList().CountNodes() < 2)
            break;
        fill->GetPathList().AppendCopiesOf(&next->GetPathList(), 0);
        ring = std::move(next);
        if (last)
            break;
        if (settings_.fitSpacing) {
            // The next inset is the ring's own: when the ring is a little
            // thinner than one more step, one last ring runs along its middle.
            const double h = ring->GetBounds().Height() / 2;
            // For a spacing of 24 and a tolerance of 6, a ring 40 high has h = 20, which is 4
            // short of a full step. The last inset then becomes 19.5 and leaves a ring about one
            // unit high; the half unit keeps it from collapsing to nothing.
            if (h < std::abs(offset.distance) && std::abs(-h - offset.distance) <= tolerance) {
                offset.distance = -h + 0.5;
                last = true;
            }
        }
    }
    if (fill->GetPathList().IsEmpty())
        return nullptr;
    return fill;
}

// Reads reference_, so BuildFillShape has to set it first. The shift in inches is added to the
// chosen corner or centre, and may lead outside the bounds.
CQN_Point CQN_VeskLineFillBuilder::OriginPoint() const
{
    const CQN_VeskBounds& r = reference_;
    CQN_Point o{r.x0, r.y0};
    switch (settings_.origin) {
    case LineFillOrigin::Centre:
        o = {r.CenterX(), r.CenterY()};
        break;
    case LineFillOrigin::TopRight:
        o = {r.x1, r.y0};
        break;
    case LineFillOrigin::BottomLeft:
        o = {r.x0, r.y1};
        break;
    case LineFillOrigin::BottomRight:
        o = {r.x1, r.y1};
        break;
    case LineFillOrigin::TopLeft:
    default:
        break;
    }
    return {o.x + UnitsPerInch * settings_.originX, o.y + UnitsPerInch * settings_.originY};
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildRayFill(CQN_VeskObject& object)
{
    // For rays the angle setting is the step between neighbours.
    const double step = settings_.angle;
    if (step == 0 || !std::isfinite(step))
        return nullptr;
    // Rays start one step away from the x axis. A step of 15 gives 24 rays, the last at 360
    // degrees; a step of 25 gives 14 up to 350, which leaves 35 degrees to the first. A negative
    // step, or one above 360, gives none and is refused.
    const double count = Whole(360.0 / step);
    if (count < 1)
        return nullptr;
    if (count > double(MaxLineFillLines))
        return nullptr;
    const CQN_Point origin = OriginPoint();
    // Before its shift the origin lies within the reference bounds, so the diagonal plus the
    // length of the shift reaches across them from wherever it ends up.
    const double length =
        Diagonal(reference_) + 40 + UnitsPerInch * std::hypot(settings_.originX, settings_.originY);
    auto pattern = std::make_unique<CQN_VeskObjectShape>();
    for (int i = 1; i <= int(count); ++i) {
        const double a = i * step * kDegrees;
        AddLine(*pattern, origin, {origin.x + length * std::cos(a), origin.y + length * std::sin(a)});
    }
    return ClipToObject(*pattern, object);
}

// Fills fadeGaps_ with the distances from one line to the next; the leading 0 puts a line on the
// start itself. A length of zero or less keeps just that entry. False means that the list grew too
// long or a gap was not positive.
bool CQN_VeskLineFillBuilder::BuildFadeGaps(double length)
{
    fadeGaps_.assign(1, 0.0);
    const double g0 = UnitsPerInch * settings_.startGap;
    if (!(length > 0) || !(g0 > 0))
        return true;
    // A gap is w * w / (4 * length), so this w yields the start gap first. For length 400 and
    // start gap 4, w is 80 and n is 5; at a fade amount of 100 each step adds 64, and the gaps run
    // 4, 12.96, 27.04 and on. An amount of 0 keeps them equal.
    double w = std::sqrt(4 * length * g0);
    const double n = Whole(length / w);
    // With a start gap above a quarter of the length no whole step fits:
    // the list ends after the first gap.
    const double step = n >= 1 ? (length - w) / n * settings_.fadeAmount / 100 : 0;
    double sum = 0;
    // The gap that reaches the length is kept whole, so the last line may lie beyond it.
    while (sum < length) {
        const double gap = w * w / (4 * length);
        if (!(gap > 0) || fadeGaps_.size() > MaxLineFillLines)
            return false;
        fadeGaps_.push_back(gap);
        sum += gap;
        if (n < 1)
            break;
        w += step;
    }
    // A negative fade amount can produce shrinking gaps; sorting makes the lines run from narrow
    // to wide there too.
    std::sort(fadeGaps_.begin(), fadeGaps_.end());
    return true;
}

// Draws each line at a right angle to the direction, reaching a diagonal plus 20 to both sides so
// that it spans the reference bounds. Only the direction of the second point matters, not its
// distance; equal points add nothing.
void CQN_VeskLineFillBuilder::AddFadeLines(CQN_VeskObject& shape, const CQN_Point& start,
                                           const CQN_Point& towards) const
{
    const double dx = towards.x - start.x, dy = towards.y - start.y;
    const double norm = std::hypot(dx, dy);
    if (!(norm > 0))
        return;
    const CQN_Point u{dx / norm, dy / norm};
    const CQN_Point across{-u.y, u.x};
    const double e = Diagonal(reference_) + 20;
    double d = 0;
    for (double gap : fadeGaps_) {
        d += gap;
        const CQN_Point c{start.x + d * u.x, start.y + d * u.y};
        AddLine(shape, {c.x + e * across.x, c.y + e * across.y}, {c.x - e * across.x, c.y - e * across.y});
    }
}

// The angle turns clockwise from straight up and picks the corner the fade starts from: bottom
// left below 90, top left below 180, top right below 270, bottom right after that. At 45 degrees
// and height 100 the target lies 100 right of the start on the top side.
std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildFadeLinearFill(CQN_VeskObject& object)
{
    if (!(settings_.startGap > 0))
        return nullptr;
    const CQN_VeskBounds& r = reference_;
    const double W = r.Width(), H = r.Height();
    const double A = settings_.angle;
    CQN_Point start, target;
    // The far sides of the bounds, as seen from the start corner.
    double farX = 0, farY = 0;
    if (A >= 0 && A < 90) {
        const double v = A == 0 ? 0 : H / std::tan((90 - A) * kDegrees);
        start = {r.x0, r.y1}, target = {r.x0 + v, r.y0}, farX = r.x1, farY = r.y0;
    } else if (A >= 90 && A < 180) {
        const double c = A == 90 ? -W : H / std::tan((-90 - A) * kDegrees);
        start = {r.x0, r.y0}, target = {r.x0 - c, A == 90 ? r.y0 : r.y0 + H}, farX = r.x1, farY = r.y1;
    } else if (A >= 180 && A < 270) {
        const double c = A == 180 ? 0 : H / std::tan((270 - A) * kDegrees);
        start = {r.x1, r.y0}, target = {r.x1 - c, r.y0 + H}, farX = r.x0, farY = r.y1;
    } else {
        const double c = A == 270 ? -W : H / std::tan((-270 - A) * kDegrees);
        start = {r.x1, r.y1}, target = {r.x1 + c, A == 270 ? r.y1 : r.y0}, farX = r.x0, farY = r.y0;
    }
    const double dx = target.x - start.x, dy = target.y - start.y;
    const double norm = std::hypot(dx, dy);
    if (!(norm > 0))
        return nullptr;
    // Finds where the direction leaves the bounds, as the nearer of its crossings with the two far
    // sides. -1 stands for no crossing yet, and the width serves when neither side is met.
    double length = -1;
    double x = 0, y = 0;
    if (IntersectSegments(start.x, start.y, target.x, target.y, farX, r.y0, farX, r.y1, x, y) ==
        SegmentIntersection::Crossing)
        length = std::hypot(x - start.x, y - start.y);
    if (IntersectSegments(start.x, start.y, target.x, target.y, r.x0, farY, r.x1, farY, x, y) ==
        SegmentIntersection::Crossing) {
        const double d = std::hypot(x - start.x, y - start.y);
        if (length < 0 || d < length)
            length = d;
    }
    if (length < 0)
        length = W;
    const CQN_Point towards{start.x + length * dx / norm, start.y + length * dy / norm};
    if (!BuildFadeGaps(UnitsPerInch * settings_.fadeLength))
        return nullptr;
    auto pattern = std::make_unique<CQN_VeskObjectShape>();
    // At zero length the computed point would coincide with the start and give no direction, so
    // the target takes its place. Where the lines fall depends on the gaps alone.
    AddFadeLines(*pattern, start, length > 0 ? towards : target);
    return ClipToObject(*pattern, object);
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskLineFillBuilder::BuildFadeRadialFill(CQN_VeskObject& object)
{
    if (!(settings_.startGap > 0))
        return nullptr;
    if (!BuildFadeGaps(UnitsPerInch * settings_.fadeLength))
        return nullptr;
    const CQN_Point origin = OriginPoint();
    auto pattern = std::make_unique<CQN_VeskObjectShape>();
    double r = 0;
    for (double gap : fadeGaps_) {
        // The radius is the running sum of the gaps: 4, 12.96 and 27.04 give rings at 4, 16.96 and
        // 44. The leading 0 would be a ring without size and is skipped.
        r += gap;
        if (!(r > 0))
            continue;
        // Open, so that the clip keeps the arcs as lines and not as areas.
        if (CQN_VeskPath* circle =
                pattern->GetPathList().AddCircle({origin.x - r, origin.y - r, origin.x + r, origin.y + r}))
            circle->closed = false;
    }
    return ClipToObject(*pattern, object);
}

// Installs the build as the line-fill hook of the derived builders. The hook answers null for an
// object without line-fill settings, and otherwise hands the new shape to its caller.
void RegisterLineFillBuilder()
{
    DerivedBuilders().lineFill = [](CQN_VeskObject& object,
                                    CQN_VeskObject* reference) -> std::unique_ptr<CQN_VeskObject> {
        const CQN_VeskLineFillSettings* settings = object.GetLineFillSettings();
        if (settings == nullptr)
            return nullptr;
        // The build changes the object's appearance, which may replace its
        // record; the builder works on a copy.
        const CQN_VeskLineFillSettings own = *settings;
        // A new builder for each call, so reference bounds and gaps do not carry over from one
        // object to the next.
        CQN_VeskLineFillBuilder builder(own);
        return builder.BuildFillShape(object, reference);
    };
}
