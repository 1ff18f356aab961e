/*
 * Rebuilds paths with their corners replaced by an arc, an inset arc or a bevel. RoundPathList
 * sets the radius and node selection, then RoundPath walks each source path and feeds its segments
 * to LineTo and CurveTo. These append to nodes_ or call a Corner method, which pulls back the
 * segment stored last and adds the corner piece. Here c_ is the current point, p_ the start of the
 * last line, and previous_ and previousCurve_ describe the last segment; they must stay in step
 * with nodes_. The corner at the first anchor comes last, through a Close method, before Finish
 * outputs the path.
 */
#include "effects/RoundCorners.h"

#include "document/selection/NodeSelection.h"
#include "document/selection/Selection.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Polyline.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns settings.radius, given in inches, into path units: 0.5 becomes 48.
constexpr double kUnitsPerInch = 96.0;
// Handle length, as a share of the radius, with which a cubic closely follows a quarter circle:
// 4/3 * (sqrt(2) - 1). The same share is used whatever the corner's angle.
constexpr double kKappa = 0.5522847498;

CQN_Point Unit(const CQN_Point& v)
{
    const double len = std::hypot(v.x, v.y);
    return len > 0 ? CQN_Point(v.x / len, v.y / len) : CQN_Point();
}

double Distance(const CQN_Point& a, const CQN_Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// A moved across the segment A-B by the distance, to the one side or the other.
CQN_Point OffsetPoint(const CQN_Point& a, const CQN_Point& b, double distance, bool side)
{
    CQN_Point out;
    PerpendicularOffsetPoint(a, b, distance, out, side);
    return out;
}

/// The line through the two points, stretched to `far` on both sides.
void Extend(CQN_Point& a, CQN_Point& b, double far)
{
    // Each end is placed `far` from the opposite point, not from its own old place: (0,0)-(10,0)
    // with 600 becomes (-590,0)-(600,0). Both are computed before either argument is overwritten,
    // as each needs the two old ends.
    const CQN_Point ua = Unit(a - b);
    const CQN_Point ub = Unit(b - a);
    const CQN_Point na = b + ua * far;
    const CQN_Point nb = a + ub * far;
    a = na;
    b = nb;
}

bool Cross(const CQN_Point& a, const CQN_Point& b, const CQN_Point& c, const CQN_Point& d, CQN_Point& at)
{
    return IntersectSegments(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, at.x, at.y) == SegmentIntersection::Crossing;
}

/// The part of the curve after the point nearest `at` (or before it).
CQN_CubicBezier SplitNear(const CQN_CubicBezier& b, const CQN_Point& at, bool keepSecond)
{
    CQN_Point nearest;
    double t = 0;
    b.GetNearestPoint(at, nearest, &t);
    CQN_CubicBezier first;
    CQN_CubicBezier second;
    b.SplitAt(first, second, t);
    return keepSecond ? second : first;
}

} // namespace

bool CQN_VeskFxRoundCorners::Apply()
{
    ClearResults();
    for (auto& [object, entry] : entries)
        entry->result = RoundPathList(entry->source);
    return true;
}

// Sets the state that the walk reads, so RoundPath depends on it. With no node selected roundThis_
// stays true throughout, and each corner the radius fits is changed.
std::unique_ptr<CQN_VeskPathList> CQN_VeskFxRoundCorners::RoundPathList(const CQN_VeskPathList* list)
{
    if (!list)
        return nullptr;
    r_ = kUnitsPerInch * settings.radius;
    nodeSelection_ = selection ? &selection->GetNodeSelection() : nullptr;
    nodesSelected_ = nodeSelection_ && !nodeSelection_->IsEmpty();
    roundThis_ = !nodesSelected_;
    auto out = std::make_unique<CQN_VeskPathList>();
    output_ = out.get();
    for (std::size_t i = 0; i < list->GetCount(); ++i)
        RoundPath(*list->GetPath(i));
    // The list is about to leave this object; with the pointer cleared, Finish can no longer add
    // to it.
    output_ = nullptr;
    out->RecomputeListBounds();
    return out;
}

bool CQN_VeskFxRoundCorners::IsSelected(const CQN_VeskPathNode& node) const
{
    // The selection is asked with the node's address, so callers must pass nodes of the source
    // path, not the copies in nodes_.
    return nodeSelection_ && nodeSelection_->Contains(&node);
}

double CQN_VeskFxRoundCorners::FarFromNodes() const
{
    // Measures the rebuilt nodes rather than the source path, because the closing corner lies
    // between sides that are already rebuilt.
    CQN_VeskBounds b;
    bool first = true;
    for (const CQN_VeskPathNode& n : nodes_) {
        if (first)
            b = CQN_VeskBounds::At(n.x, n.y);
        else
            b.Include(n.x, n.y);
        first = false;
    }
    return std::max(b.Width(), b.Height()) + 500;
}

bool CQN_VeskFxRoundCorners::ComputeFillet(const CQN_Point& a1, const CQN_Point& a2, const CQN_Point& b1,
                                           const CQN_Point& b2, CQN_Point& t1, CQN_Point& t2) const
{
    // In degrees, brought to zero or above so that one test against 180 tells which way the path
    // turns, and so on which side of both segments the fillet lies.
    double turn = SegmentAngleDifference(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y);
    while (turn < 0)
        turn += 360;
    // The second call runs along the segment backwards, which swaps its sides; the opposite flag
    // brings both points to the same side.
    CQN_Point o1 = OffsetPoint(a1, a2, r_, turn >= 180);
    CQN_Point o2 = OffsetPoint(a2, a1, r_, turn < 180);
    Extend(o1, o2, far_);
    CQN_Point q1 = OffsetPoint(b1, b2, r_, turn >= 180);
    CQN_Point q2 = OffsetPoint(b2, b1, r_, turn < 180);
    Extend(q1, q2, far_);
    // Each segment is cut by the other's offset line. The segments themselves are not extended, so
    // a fillet that would start beyond their ends fails. With r_ 48, (0,0)-(100,0) and
    // (100,0)-(100,100) are cut at (52,0) and (100,48). At corners that are not square the cuts
    // lie further than r_ from the corner, since r_ is measured square to the other side.
    return Cross(a1, a2, q1, q2, t1) && Cross(b1, b2, o1, o2, t2);
}

// --- the path under construction -------------------------------------------------------------

void CQN_VeskFxRoundCorners::Finish(bool closed)
{
    if (nodes_.empty() || !output_)
        return;
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveToNode(nodes_.front());
    for (std::size_t i = 1; i < nodes_.size(); ++i)
        path->AppendNode(nodes_[i]);
    nodes_.clear();
    if (closed)
        path->Close();
    else
        (void)path->CloseIfEndsMeet();
    path->RecomputeBounds();
    output_->AddPath(std::move(path));
}

void CQN_VeskFxRoundCorners::EmitLine(const CQN_Point& p) { nodes_.emplace_back(p.x, p.y); }

void CQN_VeskFxRoundCorners::EmitCurve(const CQN_Point& c1, const CQN_Point& c2, const CQN_Point& e)
{
    if (nodes_.empty())
        return;
    nodes_.emplace_back(c1.x, c1.y, PathNodeKind::Control);
    nodes_.emplace_back(c2.x, c2.y, PathNodeKind::Control);
    nodes_.emplace_back(e.x, e.y);
}

CQN_Point CQN_VeskFxRoundCorners::LastPoint() const
{
    return nodes_.empty() ? c_ : CQN_Point(nodes_.back().x, nodes_.back().y);
}

void CQN_VeskFxRoundCorners::SetLast(const CQN_Point& p)
{
    if (!nodes_.empty())
        nodes_.back().SetBoth(p.x, p.y);
}

void CQN_VeskFxRoundCorners::SetFirst(const CQN_Point& p)
{
    if (!nodes_.empty())
        nodes_.front().SetBoth(p.x, p.y);
}

void CQN_VeskFxRoundCorners::ReplaceLastCurve(const CQN_CubicBezier& b)
{
    // A cubic takes four nodes: start anchor, two controls, end. The start is left alone, as
    // trimming the end does not move it, and a last segment that is a line is not touched.
    const std::size_t n = nodes_.size();
    if (n < 4 || nodes_[n - 3].kind != PathNodeKind::Control)
        return;
    nodes_[n - 3].SetBoth(b.P1.x, b.P1.y);
    nodes_[n - 2].SetBoth(b.P2.x, b.P2.y);
    nodes_[n - 1].SetBoth(b.P3.x, b.P3.y);
}

void CQN_VeskFxRoundCorners::ReplaceFirstCurve(const CQN_CubicBezier& b)
{
    if (nodes_.size() < 4 || nodes_[1].kind != PathNodeKind::Control)
        return;
    nodes_[0].SetBoth(b.P0.x, b.P0.y);
    nodes_[1].SetBoth(b.P1.x, b.P1.y);
    nodes_[2].SetBoth(b.P2.x, b.P2.y);
    nodes_[3].SetBoth(b.P3.x, b.P3.y);
}

void CQN_VeskFxRoundCorners::SetLastType(PathNodeType type)
{
    if (!nodes_.empty())
        nodes_.back().nodeType = type;
}

void CQN_VeskFxRoundCorners::EmitArc(const CQN_Point& t1, const CQN_Point& towards1, const CQN_Point& t2,
                                     const CQN_Point& towards2, double k)
{
    // Each handle points from its end of the arc towards the given point, so the arc leaves along
    // the side. From (52,0) towards (100,0) with r_ 48 it ends near (78.5,0); a negative k puts it
    // near (25.5,0), and the arc bows the other way.
    EmitCurve(t1 + Unit(towards1 - t1) * (k * r_), t2 + Unit(towards2 - t2) * (k * r_), t2);
}

std::vector<CQN_Point> CQN_VeskFxRoundCorners::Sample(const CQN_CubicBezier& b, double step) const
{
    // The start, then points at j/n for j = 1..n; a point equal to the one
    // before it is left out. Shorter than the step gives the start alone.
    std::vector<CQN_Point> points{b.P0};
    CQN_CubicBezier measured = b;
    // Rounded down: a length of 12 at step 5 gives n = 2, with points at 0, 1/2 and 1. The cap
    // bounds the time and memory a huge curve can take.
    const int n = static_cast<int>(std::min(measured.ComputeLength() / step, 100000.0));
    for (int j = 1; j <= n; ++j) {
        CQN_Point p;
        b.GetPointAt(static_cast<double>(j) / n, p);
        if (CQN_Point::NotEquals(p, points.back()))
            points.push_back(p);
    }
    return points;
}

// --- the walk ----------------------------------------------------------------------------------

void CQN_VeskFxRoundCorners::RoundPath(const CQN_VeskPath& path)
{
    const auto nodes = path.Nodes();
    const CQN_VeskBounds& box = path.GetBounds();
    far_ = std::max(box.Width(), box.Height()) + 500;
    if (nodes.empty())
        return;
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i].IsControl())
        ++i;
    if (i == nodes.size())
        return;
    const CQN_VeskPathNode& first = nodes[i];
    // A path drawn back to its first anchor closes there even without the
    // flag (files from other programs often end so): its closing corner is
    // rounded like the others.
    const CQN_VeskPathNode& last = nodes.back();
    const bool closed =
        path.closed || (&last != &first && !last.IsControl() && last.x == first.x && last.y == first.y);
    MoveTo(first.x, first.y);
    for (++i; i < nodes.size(); ++i) {
        const CQN_VeskPathNode& n = nodes[i];
        const CQN_VeskPathNode* end = &n;
        if (!n.IsControl()) {
            // roundThis_ concerns the corner at c_, where this segment begins. It was decided when
            // the segment before ended, and is set again below for the next corner.
            LineTo(n.x, n.y, roundThis_);
        } else {
            // A control needs another control and an anchor after it; a cubic cut short by the end
            // of the list is dropped.
            if (i + 2 >= nodes.size())
                break;
            end = &nodes[i + 2];
            CurveTo({n.x, n.y}, {nodes[i + 1].x, nodes[i + 1].y}, {end->x, end->y}, roundThis_);
            i += 2;
        }
        if (nodesSelected_) {
            // The closing corner lies at the first anchor: the node selection
            // lists that one for the repeated end anchor of a closed path.
            const bool closingCorner = closed && end == &last && end->x == first.x && end->y == first.y;
            roundThis_ = IsSelected(*end) || (closingCorner && IsSelected(first));
        }
    }
    if (path.closed && nodes_.size() > 1 && (c_.x != first.x || c_.y != first.y)) {
        // A path closed by its flag alone has a last side back to the first
        // anchor that no node draws: it is walked like a drawn side, so that
        // the corners at both of its ends are the path's own.
        LineTo(first.x, first.y, roundThis_);
        if (nodesSelected_)
            roundThis_ = IsSelected(first);
    }
    if (closed) {
        // This corner joins the last segment to the first, so the kinds of both choose the method.
        // The size test also keeps the reads of nodes_[1] to nodes_[3] in range.
        if (nodes_.size() >= 5 && roundThis_) {
            const bool firstIsCurve = nodes_[1].kind == PathNodeKind::Control;
            if (previous_ == Segment::Curve)
                firstIsCurve ? CloseCurveCurve() : CloseCurveLine();
            else if (previous_ == Segment::Line)
                firstIsCurve ? CloseLineCurve() : CloseLineLine();
        }
        Finish(true);
    } else {
        Finish(false);
    }
}

void CQN_VeskFxRoundCorners::MoveTo(double x, double y)
{
    Finish(false);
    nodes_.emplace_back(x, y);
    p_ = c_ = {x, y};
    // With no segment before it, the next one has no corner at its start, and LineTo or CurveTo
    // appends it unchanged.
    previous_ = Segment::None;
}

void CQN_VeskFxRoundCorners::LineTo(double x, double y, bool round)
{
    if (round && previous_ == Segment::Line) {
        CornerLineLine({x, y}, false);
        return;
    }
    if (round && previous_ == Segment::Curve) {
        CornerCurveLine({x, y}, false);
        return;
    }
    EmitLine({x, y});
    previous_ = Segment::Line;
    p_ = c_;
    c_ = {x, y};
}

void CQN_VeskFxRoundCorners::CornerLineLine(const CQN_Point& n, bool closing)
{
    // p_ is where the previous corner ended, so this tests what is left of the side. With square
    // corners and r_ 48, a side of 90 has 42 left after its first corner, and the second stays
    // sharp.
    if (Distance(p_, c_) >= r_ && Distance(c_, n) >= r_) {
        CQN_Point t1;
        CQN_Point t2;
        bool made = true;
        switch (settings.cornerType) {
        case RoundCornerType::Rounded:
            if (!ComputeFillet(p_, c_, c_, n, t1, t2)) {
                if (closing)
                    return;
                made = false;
                break;
            }
            SetLast(t1);
            EmitArc(t1, c_, t2, c_, kKappa);
            break;
        case RoundCornerType::RoundedInset: {
            // Here r_ is measured along each side. With p_ (0,0), c_ (100,0), n (100,100) and r_
            // 48 the arc runs from (52,0) to (100,48), its handles near (52,26.5) and (73.5,48),
            // and so circles the corner.
            t1 = c_ + Unit(p_ - c_) * r_;
            t2 = c_ + Unit(n - c_) * r_;
            SetLast(t1);
            // An arc about the corner, bowed away from it, whichever way the
            // corner turns: each handle runs across its edge towards the
            // other edge's side.
            const CQN_Point d1 = Unit(c_ - t1);
            const CQN_Point d2 = Unit(n - t2);
            CQN_Point n1(-d1.y, d1.x);
            CQN_Point n2(-d2.y, d2.x);
            if (CQN_Point::Dot(n1, n - c_) < 0)
                n1 = n1 * -1.0;
            if (CQN_Point::Dot(n2, p_ - c_) < 0)
                n2 = n2 * -1.0;
            EmitCurve(t1 + n1 * (kKappa * r_), t2 + n2 * (kKappa * r_), t2);
            break;
        }
        case RoundCornerType::Bevel:
            t1 = c_ + Unit(p_ - c_) * r_;
            t2 = c_ + Unit(n - c_) * r_;
            SetLast(t1);
            EmitLine(t2);
            break;
        }
        if (made) {
            // The first side must now start where the corner piece ends, so that the path's two
            // ends coincide.
            if (closing)
                SetFirst(t2);
            p_ = c_ = t2;
        }
    }
    if (!closing) {
        EmitLine(n);
        previous_ = Segment::Line;
        p_ = c_;
        c_ = n;
    }
}

void CQN_VeskFxRoundCorners::CornerCurveLine(const CQN_Point& n, bool closing)
{
    // The curve is searched as a chain of chords. One shorter than the step of 5 yields a single
    // point, the loop does not run and the corner stays sharp.
    const std::vector<CQN_Point> s = Sample(previousCurve_, 5);
    const CQN_Point last = s.back();
    CQN_Point t1;
    CQN_Point t2;
    bool found = false;
    std::size_t at = 0;
    // Runs i from the last sample down to 1, so the fit nearest the corner wins and the least of
    // the curve is cut off. Four samples give i = 3, 2, 1.
    for (std::size_t i = s.size(); i-- > 1 && !found;) {
        if (ComputeFillet(s[i - 1], s[i], last, n, t1, t2)) {
            found = true;
            at = i;
        }
    }
    if (found) {
        // t1 lies on a chord and may be slightly off the curve. The curve is split at its nearest
        // point, then SetLast moves the end to t1, where the corner piece begins. The arc's handle
        // aims at s[at], the chord's end, and so follows the curve's direction.
        ReplaceLastCurve(SplitNear(previousCurve_, t1, false));
        SetLast(t1);
        switch (settings.cornerType) {
        case RoundCornerType::Rounded: EmitArc(t1, s[at], t2, last, kKappa); break;
        case RoundCornerType::RoundedInset: EmitArc(t1, s[at], t2, last, -kKappa); break;
        case RoundCornerType::Bevel:
            SetLastType(PathNodeType::Cusp);
            EmitLine(t2);
            break;
        }
        if (closing)
            SetFirst(t2);
    }
    p_ = LastPoint();
    if (!closing)
        EmitLine(n);
    previous_ = Segment::Line;
    c_ = n;
}

void CQN_VeskFxRoundCorners::CurveTo(const CQN_Point& c1, const CQN_Point& c2, const CQN_Point& e, bool round)
{
    // A cubic whose controls lie within 0.1 of its chord is handled and stored as a line, which
    // spares its corners the sampling.
    if (DistanceToSegment(c1, c_, e) <= 0.1 && DistanceToSegment(c2, c_, e) <= 0.1) {
        LineTo(e.x, e.y, round);
        return;
    }
    const CQN_CubicBezier b(c_, c1, c2, e);
    if (round && previous_ == Segment::Line) {
        CornerLineCurve(b, false);
        return;
    }
    if (round && previous_ == Segment::Curve) {
        CornerCurveCurve(b, false);
        return;
    }
    EmitCurve(c1, c2, e);
    // Has to match the last cubic in nodes_: the next corner samples it and writes the trimmed
    // part back over those nodes.
    previousCurve_ = b;
    previous_ = Segment::Curve;
    p_ = c_ = e;
}

void CQN_VeskFxRoundCorners::CornerLineCurve(CQN_CubicBezier b, bool closing)
{
    const std::vector<CQN_Point> s = Sample(b, 1);
    CQN_Point t1;
    CQN_Point t2;
    bool found = false;
    for (std::size_t i = 0; i + 1 < s.size() && !found; ++i)
        found = ComputeFillet(p_, c_, s[i], s[i + 1], t1, t2);
    if (found) {
        SetLast(t1);
        switch (settings.cornerType) {
        case RoundCornerType::Rounded: EmitArc(t1, c_, t2, c_, kKappa); break;
        case RoundCornerType::RoundedInset: EmitArc(t1, c_, t2, c_, -kKappa); break;
        case RoundCornerType::Bevel: EmitLine(t2); break;
        }
        // Drops the part of the curve before t2. EmitCurve takes just the controls and the end, so
        // the rest starts at the t2 already stored.
        b = SplitNear(b, t2, true);
        if (closing)
            ReplaceFirstCurve(b);
    }
    if (!closing || !found) {
        if (!closing)
            EmitCurve(b);
        // Fourth from the end is the curve's start anchor, where the arc runs into it. A bevel
        // meets the curve at an angle, so it is left out.
        if (found && settings.cornerType != RoundCornerType::Bevel && nodes_.size() >= 4)
            nodes_[nodes_.size() - 4].nodeType = PathNodeType::Smooth;
    }
    p_ = c_ = b.P3;
    previousCurve_ = b;
    previous_ = Segment::Curve;
}

void CQN_VeskFxRoundCorners::CornerCurveCurve(CQN_CubicBezier b, bool closing)
{
    const std::vector<CQN_Point> a = Sample(previousCurve_, 1);
    const std::vector<CQN_Point> s = Sample(b, 1);
    CQN_Point t1;
    CQN_Point t2;
    bool found = false;
    std::size_t ai = 0;
    std::size_t bj = 0;
    // Goes back along the first curve from the corner and, for each chord, forward along the
    // second. Without a fit each pair is tried: curves of 300 and 200 units cost about 60,000
    // tests.
    for (std::size_t i = a.size(); i-- > 1 && !found;)
        for (std::size_t j = 0; j + 1 < s.size() && !found; ++j)
            if (ComputeFillet(a[i - 1], a[i], s[j], s[j + 1], t1, t2)) {
                found = true;
                ai = i;
                bj = j;
            }
    if (found) {
        ReplaceLastCurve(SplitNear(previousCurve_, t1, false));
        SetLast(t1);
        switch (settings.cornerType) {
        case RoundCornerType::Rounded:
            // Marks t1, so it has to come before EmitArc, which makes t2 the last node.
            SetLastType(PathNodeType::Smooth);
            EmitArc(t1, a[ai], t2, s[bj], kKappa);
            break;
        case RoundCornerType::RoundedInset:
            SetLastType(PathNodeType::Smooth);
            EmitArc(t1, a[ai], t2, s[bj], -kKappa);
            break;
        case RoundCornerType::Bevel:
            SetLastType(PathNodeType::Cusp);
            EmitLine(t2);
            break;
        }
        b = SplitNear(b, t2, true);
        if (closing)
            ReplaceFirstCurve(b);
    }
    if (!closing) {
        if (found && settings.cornerType != RoundCornerType::Bevel)
            SetLastType(PathNodeType::Smooth);
        EmitCurve(b);
    }
    p_ = c_ = b.P3;
    previousCurve_ = b;
    previous_ = Segment::Curve;
}

void CQN_VeskFxRoundCorners::CloseLineLine()
{
    far_ = FarFromNodes();
    // The last node already sits at the first anchor, so just the far end of the first side is
    // needed. nodes_[1] is that end as rebuilt, perhaps shortened by its own corner.
    CornerLineLine({nodes_[1].x, nodes_[1].y}, true);
}

void CQN_VeskFxRoundCorners::CloseCurveLine()
{
    far_ = FarFromNodes();
    CornerCurveLine({nodes_[1].x, nodes_[1].y}, true);
}

void CQN_VeskFxRoundCorners::CloseLineCurve()
{
    far_ = FarFromNodes();
    // The first cubic is read back from nodes_ because the corner at its far end may have trimmed
    // it. ReplaceFirstCurve writes the result to the same four nodes.
    CornerLineCurve({{nodes_[0].x, nodes_[0].y}, {nodes_[1].x, nodes_[1].y}, {nodes_[2].x, nodes_[2].y},
                     {nodes_[3].x, nodes_[3].y}},
                    true);
}

void CQN_VeskFxRoundCorners::CloseCurveCurve()
{
    far_ = FarFromNodes();
    CornerCurveCurve({{nodes_[0].x, nodes_[0].y}, {nodes_[1].x, nodes_[1].y}, {nodes_[2].x, nodes_[2].y},
                      {nodes_[3].x, nodes_[3].y}},
                     true);
}
