// The plane sweep shared by Shape::ConvertToShape and Shape::Boolean.
//
// Source points and crossing events are taken in (y, x) order of their
// snapped positions. Each becomes a result point; the points of one row
// (equal snapped y) are merged when the sweep moves to the next row, and the
// pieces of the source edges that reach the finished row are emitted as
// result edges. Windings and the fill rule finish the result.

#include "geometry/engine/Shape.h"
#include "geometry/engine/SweepStructures.h"

#include <algorithm>
#include <cmath>

namespace {

// Positive when b lies clockwise from a on the y-down screen: (1, 0) and (0, 1) give 1.
double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace

// Holds the state of one run. The tree keeps the active edges from left to right, and each edge's
// sweep record points back to its node. Result points from rowStart on have provisional indices
// until FlushRow sorts and merges them. The sources must have gone through PrepareSource, and
// lastRowY must be set above their first point before Run.
class ShapeSweep
{
public:
    ShapeSweep(Shape& result, SweepTreeList& tree, SweepEventQueue& queue, bool skipSameShape)
        : result_(result), tree_(tree), queue_(queue), skipSame_(skipSameShape)
    {
    }

    double lastRowY = 0;
    // Index of the open row's first result point. Row marks in the sweep records count as stale
    // when they are below it, so they need no clearing between rows.
    int rowStart = 0;

    // Runs the sweep over one or two sorted sources.
    void Run(Shape* a, Shape* b)
    {
        int ia = 0;
        int ib = 0;
        const int na = a->PointCount();
        const int nb = b ? b->PointCount() : 0;
        for (;;) {
            Shape* ps = nullptr;
            int pi = -1;
            if (ia < na || ib < nb) {
                if (ib < nb && (ia >= na || !PointBefore(*a, ia, *b, ib))) {
                    ps = b;
                    pi = ib;
                } else {
                    ps = a;
                    pi = ia;
                }
            }
            // The queue's first event competes with the next source point; the sweep ends when
            // both have run out.
            SweepEvent* top = queue_.Top();
            if (!ps && !top)
                break;
            // At equal positions the source point goes first. It waits, however, while crossings
            // are queued on edges that end there, since those edges must change places before they
            // leave the tree.
            bool takePoint = ps != nullptr;
            if (ps && top) {
                const ShapePointData& d = ps->pointData[static_cast<std::size_t>(pi)];
                takePoint = d.pending == 0 &&
                            (d.snappedY < top->y || (d.snappedY == top->y && d.snappedX <= top->x));
            }
            if (takePoint) {
                if (ps == a)
                    ++ia;
                else
                    ++ib;
                const ShapePoint& sp = ps->points[static_cast<std::size_t>(pi)];
                // Points without edges, such as the arc centres left by a round join, produce
                // nothing.
                if (sp.inDegree + sp.outDegree == 0)
                    continue;
                const ShapePointData& d = ps->pointData[static_cast<std::size_t>(pi)];
                const int rp = NewResultPoint(d.snappedX, d.snappedY);
                SourcePoint(*ps, pi, rp);
            } else {
                // Copied out because the nodes and the position are read after the event has been
                // removed.
                SweepEvent ev = *top;
                queue_.Remove(top);
                const int rp = NewResultPoint(EngineRound(ev.x), EngineRound(ev.y));
                Crossing(ev.leftNode, ev.rightNode, rp);
            }
        }
        // No later point comes to close the last row, so it is closed here.
        FlushRow(result_.PointCount());
        result_.changes.clear();
    }

private:
    Shape& result_;
    SweepTreeList& tree_;
    SweepEventQueue& queue_;
    bool skipSame_;
    Shape* chainShape_ = nullptr;
    int chainEdge_ = -1;
    int flushId_ = 0;

    // b's point wins exact ties.
    static bool PointBefore(const Shape& a, int ia, const Shape& b, int ib)
    {
        const ShapePointData& pa = a.pointData[static_cast<std::size_t>(ia)];
        const ShapePointData& pb = b.pointData[static_cast<std::size_t>(ib)];
        if (pa.snappedY != pb.snappedY)
            return pa.snappedY < pb.snappedY;
        return pa.snappedX < pb.snappedX;
    }

    static ShapeSweepRecord& Rec(Shape* s, int e) { return s->sweepData[static_cast<std::size_t>(e)]; }
    static const ShapeEdgeData& Data(const Shape* s, int e) { return s->edgeData[static_cast<std::size_t>(e)]; }
    ShapePointData& RPoint(int p) { return result_.pointData[static_cast<std::size_t>(p)]; }

    int NewResultPoint(double x, double y)
    {
        // A larger y closes the row; an equal or smaller one joins the open row. rowStart is read
        // again after the flush because merging shortens the point list.
        if (y > lastRowY) {
            FlushRow(result_.PointCount());
            rowStart = result_.PointCount();
            lastRowY = y;
        }
        return result_.AddPoint(x, y);
    }

    // --- Events ---------------------------------------------------------------

    void Crossing(SweepNode* l, SweepNode* r, int rp)
    {
        if (!l || !r)
            return;
        // The events with the outer neighbours were computed for the edges that are about to move,
        // so they are withdrawn first.
        if (l->leftEvent)
            queue_.Remove(l->leftEvent);
        if (r->rightEvent)
            queue_.Remove(r->rightEvent);
        // Recorded before the swap, while l still holds the left edge and the outer neighbours can
        // be read from the two nodes.
        RecordChange(rp, ShapeChange::EdgesCross, l->shape, l->edge, r->shape, r->edge);
        // The nodes keep their places in the tree and exchange their edges, which reverses the
        // order without a removal and a new search. The sweep records must then point to the new
        // nodes.
        std::swap(l->shape, r->shape);
        std::swap(l->edge, r->edge);
        std::swap(l->startPoint, r->startPoint);
        std::swap(l->goesDown, r->goesDown);
        Rec(l->shape, l->edge).node = l;
        Rec(r->shape, r->edge).node = r;
        // Just the two outer pairs are new; the pair that crossed is not tested again.
        QueueCrossing(l, 0);
        QueueCrossing(r, 1);
    }

    static bool TouchesPoint(const SweepNode* n, const Shape& s, int cp)
    {
        if (!n || n->shape != &s)
            return false;
        const ShapeEdge& e = s.edges[static_cast<std::size_t>(n->edge)];
        return e.start == cp || e.end == cp;
    }

    // Notes which source edge lies directly left of the new point. FlushRow hangs the point on
    // that edge until its next result piece replaces the reference.
    void SetLeftReference(int rp, const SweepNode* node)
    {
        ShapePointData& d = RPoint(rp);
        if (node && node->leftNeighbour) {
            d.leftShape = node->leftNeighbour->shape;
            d.leftEdge = node->leftNeighbour->edge;
        } else {
            d.leftShape = nullptr;
            d.leftEdge = -1;
        }
    }

    // Handles all edges at source point cp: those that end here leave the tree, those that begin
    // here enter it. When both kinds exist, one beginning edge takes over the node of an ending
    // one.
    void SourcePoint(Shape& s, int cp, int rp)
    {
        int up = -1;
        int down = -1;
        int lowerCount = 0;
        for (int e = s.points[static_cast<std::size_t>(cp)].firstEdge; e >= 0; e = s.NextAt(cp, e)) {
            const ShapeEdge& r = s.edges[static_cast<std::size_t>(e)];
            // The points are sorted in sweep order, so the larger index is the lower end of the
            // edge, whichever way the edge runs.
            const int later = std::max(r.start, r.end);
            if (later == cp) {
                up = e;
            } else {
                ++lowerCount;
                down = e;
            }
        }
        // A node can be handed on when an edge begins here and the ending edge is really in the
        // tree. Otherwise up is cleared and the loop below treats it like the other ending edges.
        if (down < 0 || (up >= 0 && !Rec(&s, up).node))
            up = -1;

        // Edges that end here leave the sweep.
        for (int e = s.points[static_cast<std::size_t>(cp)].firstEdge; e >= 0; e = s.NextAt(cp, e)) {
            const ShapeEdge& r = s.edges[static_cast<std::size_t>(e)];
            if (std::max(r.start, r.end) != cp || e == up || !Rec(&s, e).node)
                continue;
            SweepNode* node = Rec(&s, e).node;
            // The neighbours are read from the node, so the change must be recorded before the
            // link to it is cut.
            RecordChange(rp, ShapeChange::EdgeLeaves, &s, e, nullptr, -1);
            Rec(&s, e).node = nullptr;
            const SweepNode* ln = node->leftNeighbour;
            const SweepNode* rn = node->rightNeighbour;
            // The left neighbour is remembered by its edge and looked up again after Remove, so
            // nothing depends on the old node pointer.
            Shape* lShape = ln ? ln->shape : nullptr;
            const int lEdge = ln ? ln->edge : -1;
            // The removal makes ln and rn adjacent. If either touches cp too, it is about to leave
            // or be replaced, and testing the pair now would be wasted.
            const bool test = ln && rn && !TouchesPoint(ln, s, cp) && !TouchesPoint(rn, s, cp);
            node->Remove(tree_, queue_);
            if (test && lShape) {
                SweepNode* left = Rec(lShape, lEdge).node;
                if (left)
                    QueueCrossing(left, 1);
            }
        }

        bool leftSet = false;
        SweepNode* downNode = nullptr;
        if (down >= 0 && up < 0) {
            downNode = tree_.Add(&s, down, rp);
            if (downNode) {
                Rec(&s, down).node = downNode;
                downNode->Insert(tree_, queue_, result_, rp);
                SetLeftReference(rp, downNode);
                leftSet = true;
                QueueCrossing(downNode, 0);
                QueueCrossing(Rec(&s, down).node, 1);
            }
        } else if (down >= 0 && up >= 0) {
            // The order from left to right stays as it was, so the node keeps its place and gets
            // the new edge. Its queued crossings belong to the old edge and are removed. leftSet
            // stays false, and a further beginning edge can still supply the left reference.
            downNode = Rec(&s, up).node;
            RecordChange(rp, ShapeChange::EdgeLeaves, &s, up, nullptr, -1);
            Rec(&s, up).node = nullptr;
            downNode->RemoveEvents(queue_);
            downNode->shape = &s;
            downNode->edge = down;
            downNode->startPoint = rp;
            const ShapeEdge& r = s.edges[static_cast<std::size_t>(down)];
            downNode->goesDown = r.start < r.end;
            Rec(&s, down).node = downNode;
            QueueCrossing(downNode, 0);
            QueueCrossing(downNode, 1);
        }
        if (down >= 0 && Rec(&s, down).node) {
            // A provisional index; FlushRowEdges replaces it with the merged one before any piece
            // is emitted.
            Rec(&s, down).currentPoint = rp;
            RecordChange(rp, ShapeChange::EdgeEnters, &s, down, nullptr, -1);
        }

        if (lowerCount > 1 && Rec(&s, down).node) {
            for (int e = s.points[static_cast<std::size_t>(cp)].firstEdge; e >= 0; e = s.NextAt(cp, e)) {
                const ShapeEdge& r = s.edges[static_cast<std::size_t>(e)];
                if (std::max(r.start, r.end) == cp || e == down)
                    continue;
                // The remaining beginning edges are placed beside the node of down, starting from
                // a known position. Each insertion creates two new pairs, and both are tested for
                // a crossing.
                SweepNode* node = tree_.Add(&s, e, rp);
                if (!node)
                    continue;
                Rec(&s, e).node = node;
                node->InsertBeside(tree_, queue_, result_, Rec(&s, down).node, cp);
                if (!leftSet) {
                    SetLeftReference(rp, node);
                    leftSet = true;
                }
                QueueCrossing(Rec(&s, e).node, 0);
                QueueCrossing(Rec(&s, e).node, 1);
                Rec(&s, e).currentPoint = rp;
                RecordChange(rp, ShapeChange::EdgeEnters, &s, e, nullptr, -1);
            }
        }
    }

    // --- Crossings ------------------------------------------------------------

    void QueueCrossing(SweepNode* node, int side)
    {
        if (!node)
            return;
        // Side 0 pairs the node with its left neighbour, side 1 with its right one.
        SweepNode* l = side == 0 ? node->leftNeighbour : node;
        SweepNode* r = side == 0 ? node : node->rightNeighbour;
        if (!l || !r)
            return;
        // A pair has at most one queued crossing.
        if (l->rightEvent)
            queue_.Remove(l->rightEvent);
        if (r->leftEvent)
            queue_.Remove(r->leftEvent);
        double x = 0;
        double y = 0;
        double tl = 0;
        double tr = 0;
        // A position that is not finite stays out of the queue, because Run compares event
        // coordinates with those of the points.
        if (FindCrossing(l, r, x, y, tl, tr) && !queue_.Full() && std::isfinite(x) && std::isfinite(y))
            queue_.Add(l, r, x, y, tl, tr);
    }

    // The fraction of the way from start to end at which a value running from p to q reaches zero:
    // 2 and -6 give 0.25. Equal values mean a parallel edge and give 0.
    static double Ratio(double p, double q) { return (p - q) != 0 ? p / (p - q) : 0; }

    // Tells whether two neighbouring edges meet, and where. tl and tr are the positions along the
    // left and the right edge, 0 at the edge's start and 1 at its end, independent of the sweep
    // direction. Cheap rejections come first, then touches at end points, then true crossings.
    bool FindCrossing(const SweepNode* ln, const SweepNode* rn, double& x, double& y, double& tl, double& tr) const
    {
        const Shape* ls = ln->shape;
        const Shape* rs = rn->shape;
        const ShapeEdge& le = ls->edges[static_cast<std::size_t>(ln->edge)];
        const ShapeEdge& re = rs->edges[static_cast<std::size_t>(rn->edge)];
        const ShapePointData& lsP = ls->pointData[static_cast<std::size_t>(le.start)];
        const ShapePointData& leP = ls->pointData[static_cast<std::size_t>(le.end)];
        const ShapePointData& rsP = rs->pointData[static_cast<std::size_t>(re.start)];
        const ShapePointData& reP = rs->pointData[static_cast<std::size_t>(re.end)];
        // Edges whose x ranges do not even touch cannot meet.
        if (std::max(lsP.snappedX, leP.snappedX) < std::min(rsP.snappedX, reP.snappedX) ||
            std::max(rsP.snappedX, reP.snappedX) < std::min(lsP.snappedX, leP.snappedX))
            return false;
        double lx = 0;
        double ly = 0;
        double rx = 0;
        double ry = 0;
        ln->SweepDirection(lx, ly);
        rn->SweepDirection(rx, ry);
        // A crossing ahead needs the left edge to lean toward the right one. Directions (1, 1) and
        // (-1, 1) give 2 and converge; zero or less means parallel or spreading apart.
        if (Cross(lx, ly, rx, ry) <= 0)
            return false;
        if (ls == rs) {
            const int lEarly = std::min(le.start, le.end);
            const int lLate = std::max(le.start, le.end);
            const int rEarly = std::min(re.start, re.end);
            const int rLate = std::max(re.start, re.end);
            // Two edges that leave the same point and still converge are in the wrong order. A
            // crossing at that very point, marked by -1 in both parameters, makes them change
            // places. If the other ends coincide too, the edges cover each other and there is
            // nothing to swap.
            if (lEarly == rEarly) {
                if (lLate == rLate)
                    return false;
                const ShapePointData& p = ls->pointData[static_cast<std::size_t>(lEarly)];
                x = p.snappedX;
                y = p.snappedY;
                tl = tr = -1.0;
                return true;
            }
            // Edges that meet at their lower ends are dealt with when the sweep reaches that
            // point.
            if (lLate == rLate)
                return false;
            // Boolean sets this, since its inputs are clean polygons whose own edges do not cross
            // each other.
            if (skipSame_)
                return false;
        }
        // a and b measure the left edge's start and end against the line of the right edge; c and
        // d measure the right edge's ends against the left one. Just their signs and their ratios
        // within a pair matter, so the length of the direction vectors cancels out.
        const double a = Cross(rx, ry, lsP.snappedX - rsP.snappedX, lsP.snappedY - rsP.snappedY);
        const double b = Cross(rx, ry, leP.snappedX - rsP.snappedX, leP.snappedY - rsP.snappedY);
        const double c = Cross(lx, ly, rsP.snappedX - lsP.snappedX, rsP.snappedY - lsP.snappedY);
        const double d = Cross(lx, ly, reP.snappedX - lsP.snappedX, reP.snappedY - lsP.snappedY);
        auto at = [&x, &y](const ShapePointData& p) {
            x = p.snappedX;
            y = p.snappedY;
        };
        // The left edge does not pass strictly through the right edge's line, so at most a touch
        // remains.
        if (!(Sign(a) * Sign(b) < 0)) {
            if (a == 0) {
                // A touch is reported at the upper end of an edge. The lower end needs no event,
                // because the sweep comes to that point by itself.
                if (le.start < le.end) {
                    at(lsP);
                    tl = 0;
                    tr = Ratio(c, d);
                    return true;
                }
                return false;
            }
            if (b == 0) {
                if (le.end < le.start) {
                    at(leP);
                    tl = 1;
                    tr = Ratio(c, d);
                    return true;
                }
                return false;
            }
            if (a > 0 && b > 0 && re.end < re.start) {
                // Picks the end nearer to the line: a = 1 and b = 3 choose the start. For two
                // negative values the comparison below is reversed, so that it is again the
                // smaller magnitude that wins.
                const bool useStart = b > a;
                if (useStart ? le.start < le.end : le.end < le.start) {
                    at(useStart ? lsP : leP);
                    tl = useStart ? 0 : 1;
                    tr = Ratio(c, d);
                    return true;
                }
                return false;
            }
            if (a < 0 && b < 0 && re.start < re.end) {
                const bool useStart = a > b;
                if (useStart ? le.start < le.end : le.end < le.start) {
                    at(useStart ? lsP : leP);
                    tl = useStart ? 0 : 1;
                    tr = Ratio(c, d);
                    return true;
                }
                return false;
            }
            return false;
        }
        // The same tests with the roles exchanged: now an end of the right edge can touch the left
        // one.
        if (!(Sign(c) * Sign(d) < 0)) {
            if (c == 0) {
                if (re.start < re.end) {
                    at(rsP);
                    tr = 0;
                    tl = Ratio(a, b);
                    return true;
                }
                return false;
            }
            if (d == 0) {
                if (re.end < re.start) {
                    at(reP);
                    tr = 1;
                    tl = Ratio(a, b);
                    return true;
                }
                return false;
            }
            if (c > 0 && d > 0 && le.start < le.end) {
                const bool useStart = d > c;
                if (useStart ? re.start < re.end : re.end < re.start) {
                    at(useStart ? rsP : reP);
                    tr = useStart ? 0 : 1;
                    tl = Ratio(a, b);
                    return true;
                }
                return false;
            }
            if (c < 0 && d < 0 && le.end < le.start) {
                const bool useStart = c > d;
                if (useStart ? re.start < re.end : re.end < re.start) {
                    at(useStart ? rsP : reP);
                    tr = useStart ? 0 : 1;
                    tl = Ratio(a, b);
                    return true;
                }
                return false;
            }
            return false;
        }
        // Both pairs have strictly opposite signs here, so neither divisor is zero. With a = 3 and
        // b = -1 the crossing lies at 3 / 4 of the left edge.
        tl = a / (a - b);
        tr = c / (c - d);
        // The position is interpolated along the flatter of the two edges, weighting each end by
        // the other end's distance: a = 3 and b = -1 give (3 * end + start) / 4.
        if (Data(ls, ln->edge).steepness <= Data(rs, rn->edge).steepness) {
            x = (a * leP.snappedX - b * lsP.snappedX) / (a - b);
            y = (a * leP.snappedY - b * lsP.snappedY) / (a - b);
        } else {
            x = (c * reP.snappedX - d * rsP.snappedX) / (c - d);
            y = (c * reP.snappedY - d * rsP.snappedY) / (c - d);
        }
        return true;
    }

    // --- Row bookkeeping ----------------------------------------------------------

    void Widen(Shape* s, int e, int point)
    {
        ShapeSweepRecord& r = Rec(s, e);
        const double px = result_.points[static_cast<std::size_t>(point)].x;
        // The first touch in this row starts a new span and links the edge into the chain, so that
        // FlushRow can find and renumber it. Later touches just widen the span. They compare x,
        // because the indices do not follow the position until the row is sorted.
        if (r.rowFirst < rowStart) {
            r.rowFirst = point;
            r.rowNextShape = chainShape_;
            r.rowNextEdge = chainEdge_;
            chainShape_ = s;
            chainEdge_ = e;
        } else if (px < result_.points[static_cast<std::size_t>(r.rowFirst)].x) {
            r.rowFirst = point;
        }
        if (r.rowLast < rowStart || px > result_.points[static_cast<std::size_t>(r.rowLast)].x)
            r.rowLast = point;
    }

    // Logs an event for the flush, together with the edges just outside it. For a crossing these
    // are the left neighbour of the first edge and the right neighbour of the second. The nodes
    // must still be linked when this is called.
    void RecordChange(int point, int kind, Shape* s, int e, Shape* os, int oe)
    {
        ShapeChange c;
        c.kind = kind;
        c.point = point;
        c.shape = s;
        c.edge = e;
        c.otherShape = os;
        c.otherEdge = oe;
        if (const SweepNode* n = Rec(s, e).node; n && n->leftNeighbour) {
            c.leftShape = n->leftNeighbour->shape;
            c.leftEdge = n->leftNeighbour->edge;
        }
        const SweepNode* rn = (os && oe >= 0 && Rec(os, oe).node) ? Rec(os, oe).node : Rec(s, e).node;
        if (rn && rn->rightNeighbour) {
            c.rightShape = rn->rightNeighbour->shape;
            c.rightEdge = rn->rightNeighbour->edge;
        }
        result_.changes.push_back(c);
        Widen(s, e, point);
        if (os && oe >= 0)
            Widen(os, oe, point);
    }

    // Tells whether a row point lies on a source edge as seen on the grid, so that the edge has to
    // be split there. The edge's own end points do not count.
    bool PointTouchesEdge(Shape* s, int e, int index) const
    {
        const ShapeSweepRecord& r = s->sweepData[static_cast<std::size_t>(e)];
        if (index == r.resultStart || index == r.resultEnd)
            return false;
        const ShapeEdgeData& d = Data(s, e);
        const ShapeEdge& edge = s->edges[static_cast<std::size_t>(e)];
        const ShapePointData& sp = s->pointData[static_cast<std::size_t>(edge.start)];
        const ShapePoint& p = result_.points[static_cast<std::size_t>(index)];
        const double dx = p.x - sp.snappedX;
        const double dy = p.y - sp.snappedY;
        // The distance from the edge's line in grid steps. Three or more is rejected at once, and
        // so is a NaN, which is why the test is negated.
        const double k = 32.0 * (dy * d.sdx - dx * d.sdy) * d.invLength;
        if (!(k > -3 && k < 3))
            return false;
        // The edge must pass through the point's grid square, the positions
        // that EngineRound takes to the point: [x - h, x + h) by [y - h, y + h),
        // ties upward. An edge through the corner where four squares meet
        // thus belongs to the one square that holds the corner, as a crossing
        // there does. A square widened to hold all four corners would let two
        // edges through that corner each zigzag over all four points, in
        // mirrored orders, and cross between the rows. Snapped coordinates
        // are multiples of 1/32, so these signs are exact.
        const double h = 0.5 / 32.0;
        // f gives the side of the line on which a corner lies; the line cuts the square when it
        // separates two opposite corners. In grid steps, the edge from (0, 0) to (2, 1) touches
        // both (1, 0) and (1, 1). The edge from (0, 0) to (1, 1) meets the square of (1, 0) just
        // in the corner (0.5, 0.5), which belongs to (1, 1), so it does not touch (1, 0).
        auto f = [&](double u, double v) { return (dy + v) * d.sdx - (dx + u) * d.sdy; };
        const bool diag1 = Sign(f(-h, -h)) * Sign(f(h, h)) < 0;
        const bool diag2 = Sign(f(h, -h)) * Sign(f(-h, h)) < 0;
        const bool heldCorner = f(-h, -h) == 0;
        if (!diag1 && !diag2 && !heldCorner)
            return false;
        // The point must also project strictly between the two ends of the edge.
        const double proj = dx * d.sdx + dy * d.sdy;
        return proj > 0 && proj < d.length2;
    }

    // Works on indices instead of x, since the row is sorted by now. For the same reason the edge
    // needs no place in the renumbering chain.
    void WidenTouch(Shape* s, int e, int n, bool& first)
    {
        ShapeSweepRecord& r = Rec(s, e);
        if (first) {
            r.rowFirst = r.rowLast = n;
            first = false;
        } else {
            r.rowFirst = std::min(r.rowFirst, n);
            r.rowLast = std::max(r.rowLast, n);
        }
    }

    // Grows the span of an edge that had an event, point by point, until the first one it does not
    // touch. lo and hi take the span as it was before this growth, and the neighbours are tested
    // against that range.
    void ExtendSpan(Shape* s, int e, int rowEnd, int& lo, int& hi)
    {
        ShapeSweepRecord& r = Rec(s, e);
        if (r.rowFirst < rowStart)
            return;
        lo = std::min(lo, r.rowFirst);
        hi = std::max(hi, r.rowLast);
        for (int n = r.rowFirst - 1; n >= rowStart; --n) {
            if (!PointTouchesEdge(s, e, n))
                break;
            r.rowFirst = n;
        }
        for (int n = r.rowLast + 1; n < rowEnd; ++n) {
            if (!PointTouchesEdge(s, e, n))
                break;
            r.rowLast = n;
        }
    }

    // Finds the row points that lie on edges without an event of their own. Such an edge has to be
    // split at these points too, or its straight result piece could pass on the wrong side of a
    // snapped point.
    void AttachRowPoints(int rowEnd)
    {
        for (const ShapeChange& c : result_.changes) {
            int lo = c.point;
            int hi = c.point;
            if (c.shape)
                ExtendSpan(c.shape, c.edge, rowEnd, lo, hi);
            if (c.otherShape)
                ExtendSpan(c.otherShape, c.otherEdge, rowEnd, lo, hi);
            // Edges to the left and right that pass through the row's points
            // without an event of their own.
            Shape* s = c.leftShape;
            int e = c.leftEdge;
            while (s && e >= 0 && Rec(s, e).rowFirst < rowStart) {
                bool first = true;
                for (int n = hi; n >= lo; --n)
                    if (PointTouchesEdge(s, e, n))
                        WidenTouch(s, e, n, first);
                for (int n = lo - 1; n >= rowStart; --n) {
                    if (!PointTouchesEdge(s, e, n))
                        break;
                    WidenTouch(s, e, n, first);
                }
                // An edge that touches none of the points ends the walk; the edges behind it are
                // not examined from this event.
                if (first)
                    break;
                const SweepNode* node = Rec(s, e).node;
                if (!node || !node->leftNeighbour)
                    break;
                s = node->leftNeighbour->shape;
                e = node->leftNeighbour->edge;
            }
            s = c.rightShape;
            e = c.rightEdge;
            // The mirror image of the leftward walk. An edge that already has a span in this row
            // stops it.
            while (s && e >= 0 && Rec(s, e).rowFirst < rowStart) {
                bool first = true;
                for (int n = lo; n <= hi; ++n)
                    if (PointTouchesEdge(s, e, n))
                        WidenTouch(s, e, n, first);
                for (int n = hi + 1; n < rowEnd; ++n) {
                    if (!PointTouchesEdge(s, e, n))
                        break;
                    WidenTouch(s, e, n, first);
                }
                if (first)
                    break;
                const SweepNode* node = Rec(s, e).node;
                if (!node || !node->rightNeighbour)
                    break;
                s = node->rightNeighbour->shape;
                e = node->rightNeighbour->edge;
            }
        }
    }

    // Adds the piece from the edge's last result point to target and moves that point on. When
    // both are the same, no edge arises and the waiting list stays with the source edge.
    void EmitEdgePiece(Shape* s, int e, int target)
    {
        ShapeSweepRecord& r = Rec(s, e);
        const ShapeEdgeData& d = Data(s, e);
        const int from = r.currentPoint;
        r.currentPoint = target;
        if (from < 0 || from == target)
            return;
        // The sweep runs downward, so pieces of an upward source edge are added backwards to keep
        // its direction. For an edge from (0, 10) to (0, 0), the piece between y = 0 and y = 4
        // runs from 4 to 0.
        const bool forward = d.sdy > 0 || (d.sdy == 0 && d.sdx >= 0);
        const int ne = forward ? result_.AddEdge(from, target) : result_.AddEdge(target, from);
        if (ne < 0)
            return;
        if (result_.HasBackData() && s->HasBackData()) {
            const ShapeBackData& sb = s->backData[static_cast<std::size_t>(e)];
            ShapeBackData& nb = result_.backData[static_cast<std::size_t>(ne)];
            nb.pathId = sb.pathId;
            nb.pieceId = sb.pieceId;
            // One grid step squared is about 0.00098, so this singles out edges whose snapped ends
            // coincide. They have no direction to project on, and both parameters become the start
            // value.
            if (d.length2 >= 1e-5) {
                const ShapeEdge& se = s->edges[static_cast<std::size_t>(e)];
                const ShapePointData& sp = s->pointData[static_cast<std::size_t>(se.start)];
                auto param = [&](int point) {
                    const ShapePoint& p = result_.points[static_cast<std::size_t>(point)];
                    // Projection on the source edge, 0 at its start and 1 at its end. A point
                    // halfway along an edge with parameters 0 and 1 gets 0.5.
                    const double f = ((p.x - sp.snappedX) * d.sdx + (p.y - sp.snappedY) * d.sdy) * d.invLength2;
                    return (1 - f) * sb.tStart + f * sb.tEnd;
                };
                const ShapeEdge& re = result_.edges[static_cast<std::size_t>(ne)];
                nb.tStart = param(re.start);
                nb.tEnd = param(re.end);
            } else {
                nb.tStart = nb.tEnd = sb.tStart;
            }
        }
        // Points waiting for this source edge now lie beside the new edge.
        ShapeSweepRecord& rr = result_.sweepData[static_cast<std::size_t>(ne)];
        rr.waitHead = r.waitHead;
        for (int p = r.waitHead; p >= 0; p = RPoint(p).waitNext) {
            RPoint(p).leftShape = &result_;
            RPoint(p).leftEdge = ne;
        }
        r.waitHead = -1;
    }

    // Leads an edge through all points of its span in this row, emitting a piece to each. doneTo
    // lets this happen once per row, although several changes can name the same edge.
    void AdvanceEdge(Shape* s, int e, int rowEnd)
    {
        ShapeSweepRecord& r = Rec(s, e);
        if (r.doneTo >= rowStart)
            return;
        r.doneTo = rowEnd - 1;
        if (r.rowFirst < rowStart || r.rowLast < rowStart || r.currentPoint < 0)
            return;
        const ShapeEdgeData& d = Data(s, e);
        // The order in which a downward walk along the edge meets the points: left to right if it
        // leans right, otherwise right to left. Horizontal edges are taken from left to right
        // whatever their direction.
        const bool increasing = (d.sdy > 0 && d.sdx >= 0) || (d.sdy < 0 && d.sdx < 0) || d.sdy == 0;
        const int first = increasing ? r.rowFirst : r.rowLast;
        if (d.sdy != 0 && r.currentPoint < rowStart) {
            const ShapePoint& cp = result_.points[static_cast<std::size_t>(r.currentPoint)];
            const ShapePoint& fp = result_.points[static_cast<std::size_t>(first)];
            const double step = 1.0 / 32.0;
            // The piece would run diagonally across a single grid cell. If the row has a point
            // straight below the last one, the edge goes through it: (0, 0), (0, 1), (1, 1) in
            // grid steps. Otherwise an opposite diagonal from (1, 0) to (0, 1) would cross it
            // between the rows.
            if (cp.y + step == fp.y && fp.x == cp.x + (increasing ? step : -step)) {
                const int near = increasing ? first - 1 : first + 1;
                if (near >= rowStart && near < rowEnd && result_.points[static_cast<std::size_t>(near)].x == cp.x)
                    EmitEdgePiece(s, e, near);
            }
        }
        if (increasing)
            for (int n = r.rowFirst; n <= r.rowLast; ++n)
                EmitEdgePiece(s, e, n);
        else
            for (int n = r.rowLast; n >= r.rowFirst; --n)
                EmitEdgePiece(s, e, n);
    }

    void FlushRowEdges(int rowEnd)
    {
        // Entering edges get their merged starting point before any edge is advanced, because the
        // pieces are emitted from it.
        for (const ShapeChange& c : result_.changes)
            if (c.kind == ShapeChange::EdgeEnters)
                Rec(c.shape, c.edge).currentPoint = c.point;
        for (const ShapeChange& c : result_.changes) {
            if (c.shape)
                AdvanceEdge(c.shape, c.edge, rowEnd);
            if (c.otherShape)
                AdvanceEdge(c.otherShape, c.otherEdge, rowEnd);
            Shape* s = c.leftShape;
            int e = c.leftEdge;
            // A walk that reaches an edge an earlier walk of this row passed
            // would repeat that walk from there on, so it stops.
            while (s && e >= 0 && Rec(s, e).rowFirst >= rowStart && Rec(s, e).leftWalk != flushId_) {
                Rec(s, e).leftWalk = flushId_;
                AdvanceEdge(s, e, rowEnd);
                // An edge that has left the tree has no node, so the walk cannot go on beyond it.
                const SweepNode* node = Rec(s, e).node;
                if (!node || !node->leftNeighbour)
                    break;
                s = node->leftNeighbour->shape;
                e = node->leftNeighbour->edge;
            }
            s = c.rightShape;
            e = c.rightEdge;
            while (s && e >= 0 && Rec(s, e).rowLast >= rowStart && Rec(s, e).rightWalk != flushId_) {
                Rec(s, e).rightWalk = flushId_;
                AdvanceEdge(s, e, rowEnd);
                const SweepNode* node = Rec(s, e).node;
                if (!node || !node->rightNeighbour)
                    break;
                s = node->rightNeighbour->shape;
                e = node->rightNeighbour->edge;
            }
        }
    }

public:
    // Closes the row of points from rowStart to rowEnd. The order matters: merge the points,
    // renumber all that refers to them, find the edges they touch, emit the pieces, then hang up
    // the waiting points. An empty row just clears the event log and the chain.
    void FlushRow(int rowEnd)
    {
        if (rowEnd <= rowStart) {
            result_.changes.clear();
            chainShape_ = nullptr;
            chainEdge_ = -1;
            return;
        }
        // Merge: sort the row and give every point its final index.
        std::vector<int> merged(static_cast<std::size_t>(rowEnd - rowStart));
        const int end = MergeRowPoints(rowEnd, merged);
        auto m = [&](int p) { return (p >= rowStart && p < rowEnd) ? merged[static_cast<std::size_t>(p - rowStart)] : p; };
        // Each touched edge is in the chain once and is renumbered once. Going through the changes
        // instead could translate an index twice and end at a wrong point.
        for (Shape* s = chainShape_; s;) {
            ShapeSweepRecord& r = Rec(s, chainEdge_);
            r.rowFirst = m(r.rowFirst);
            r.rowLast = m(r.rowLast);
            Shape* ns = r.rowNextShape;
            chainEdge_ = r.rowNextEdge;
            r.rowNextShape = nullptr;
            r.rowNextEdge = -1;
            s = ns;
        }
        chainShape_ = nullptr;
        chainEdge_ = -1;
        for (ShapeChange& c : result_.changes) {
            c.point = m(c.point);
            // The smaller source index is the upper end, so an entering edge sets the result point
            // of that end and a leaving edge sets the other. PointTouchesEdge uses these to leave
            // out an edge's own ends.
            const ShapeEdge& e = c.shape->edges[static_cast<std::size_t>(c.edge)];
            if (c.kind == ShapeChange::EdgeEnters)
                (e.start < e.end ? Rec(c.shape, c.edge).resultStart : Rec(c.shape, c.edge).resultEnd) = c.point;
            else if (c.kind == ShapeChange::EdgeLeaves)
                (e.start < e.end ? Rec(c.shape, c.edge).resultEnd : Rec(c.shape, c.edge).resultStart) = c.point;
        }
        // Rows can be lower than the merged row end after a merge; make sure
        // spans stay within it.
        for (ShapeChange& c : result_.changes)
            for (auto [s, e] : {std::pair{c.shape, c.edge}, std::pair{c.otherShape, c.otherEdge}})
                if (s && e >= 0) {
                    ShapeSweepRecord& r = Rec(s, e);
                    if (r.rowFirst >= end)
                        r.rowFirst = end - 1;
                    if (r.rowLast >= end)
                        r.rowLast = end - 1;
                }
        AttachRowPoints(end);
        // A new number makes the walk marks of earlier rows stale without resetting them.
        ++flushId_;
        FlushRowEdges(end);
        // Must follow the emission. A point hung up earlier would be claimed by the piece that
        // ends in this row, while it has to wait for the piece that passes beside it further down.
        for (int p = rowStart; p < end; ++p) {
            ShapePointData& d = RPoint(p);
            if (d.leftShape && d.leftShape != &result_ && d.leftEdge >= 0) {
                ShapeSweepRecord& r = Rec(d.leftShape, d.leftEdge);
                d.waitNext = r.waitHead;
                r.waitHead = p;
            }
        }
        // The points behind end are leftovers of the merge; the emitted edges use merged indices
        // and do not refer to them.
        result_.points.resize(static_cast<std::size_t>(end));
        result_.changes.clear();
    }

private:
    // Sorts the row, merges equal positions and fills `merged` with the final
    // index of every point as it was before the sort.
    int MergeRowPoints(int rowEnd, std::vector<int>& merged)
    {
        // The key survives the sort and leads back to the old index. A row 10 to 13 with x = 5, 2,
        // 5, 7 sorts to 2, 5, 5, 7, so the old indices map to 11, 10, 11, 12 and the new end is
        // 13.
        for (int p = rowStart; p < rowEnd; ++p)
            RPoint(p).rowKey = p;
        result_.SortRowPoints(rowStart, rowEnd - 1);
        int end = rowStart;
        for (int i = rowStart; i < rowEnd; ++i) {
            const ShapePoint& p = result_.points[static_cast<std::size_t>(i)];
            const ShapePointData& d = RPoint(i);
            const int old = d.rowKey;
            // Exact comparison is enough, because the positions were snapped before they were
            // added.
            const bool same = end > rowStart && result_.points[static_cast<std::size_t>(end - 1)].x == p.x &&
                              result_.points[static_cast<std::size_t>(end - 1)].y == p.y;
            if (same) {
                ShapePointData& kept = RPoint(end - 1);
                // The surviving point inherits a left reference from a duplicate if it has none
                // itself.
                if (!kept.leftShape && d.leftShape) {
                    kept.leftShape = d.leftShape;
                    kept.leftEdge = d.leftEdge;
                }
            } else {
                if (i != end) {
                    result_.points[static_cast<std::size_t>(end)] = p;
                    RPoint(end) = d;
                }
                RPoint(end).mergedIndex = end;
                ++end;
            }
            merged[static_cast<std::size_t>(old - rowStart)] = end - 1;
        }
        return end;
    }
};

namespace {

// Snapped positions must exist before the sort that uses them. The sort permanently reorders the
// caller's points, and the sweep depends on it, as it reads upper and lower ends from the indices.
void PrepareSource(Shape& s)
{
    s.EnsureSweepArrays();
    s.PreparePointData();
    s.PrepareEdgeData();
    s.SortPoints();
}

// The winding records are enabled only when the sweep is over and its
// structures are gone, which keeps the peak memory of a large sweep down.
void PrepareResult(Shape& r, bool backData)
{
    r.EnablePointData(true);
    r.EnableEdgeData(true);
    // The result needs sweep records as well, since EmitEdgePiece passes waiting points on to the
    // new edge's record.
    r.EnableSweepData(true);
    r.EnableBackData(backData);
}

// Duplicates are merged first, so that the windings are computed on single edges with weights; the
// fill rule then decides by those windings. The degrees are totalled in between and so count the
// edges before filtering.
void FinishResult(Shape& r, int mergeRule, int filterRule)
{
    r.EnableWindingData(true);
    r.MergeDuplicateEdges(mergeRule);
    for (ShapePoint& p : r.points)
        p.totalDegree = p.inDegree + p.outDegree;
    r.needEdgeSort = true;
    r.ComputeWindings();
    r.ApplyFillRule(filterRule);
}

// The source keeps its point data and its sorted order; just the edge and sweep arrays are given
// back.
void DropSweepArrays(Shape& s)
{
    s.EnableEdgeData(false);
    s.EnableSweepData(false);
}

} // namespace

int Shape::ConvertToShape(Shape* source, int rule)
{
    Reset(0, 0);
    if (!source || source == this)
        return static_cast<int>(ShapeResult::Unusable);
    // Too little to enclose an area: the result is empty, and that counts as success.
    if (source->PointCount() < 2 || source->EdgeCount() < 2)
        return static_cast<int>(ShapeResult::Ok);
    if (!source->HasBalancedDegrees())
        return static_cast<int>(ShapeResult::Unusable);
    PrepareSource(*source);
    // Room for the source's points and edges spares the result most regrowth.
    Reset(source->PointCount(), source->EdgeCount());
    sweepTree = std::make_unique<SweepTreeList>(source->EdgeCount());
    eventQueue = std::make_unique<SweepEventQueue>(source->EdgeCount());
    PrepareResult(*this, source->HasBackData());
    changes.clear();
    {
        ShapeSweep sweep(*this, *sweepTree, *eventQueue, false);
        // One unit above the topmost point, so that the first result point opens a row.
        sweep.lastRowY = source->pointData[0].snappedY - 1.0;
        sweep.rowStart = 0;
        sweep.Run(source, nullptr);
    }
    sweepTree.reset();
    eventQueue.reset();
    DropSweepArrays(*source);
    FinishResult(*this, rule, rule);
    EnableEdgeData(false);
    EnableSweepData(false);
    EnableWindingData(false);
    isPolygon = 1;
    // A filtered result bounds its filled region, so every point has as many
    // edges in as out; one that does not is no outline to hand on.
    const bool filtered = rule == static_cast<int>(ShapeFillRule::EvenOdd) ||
                          rule == static_cast<int>(ShapeFillRule::Positive) ||
                          rule == static_cast<int>(ShapeFillRule::NonZero);
    // The two rules that keep every edge are not checked here, so their result is returned as it
    // is.
    if (filtered && !HasBalancedDegrees()) {
        points.clear();
        edges.clear();
        return static_cast<int>(ShapeResult::Unbalanced);
    }
    return static_cast<int>(ShapeResult::Ok);
}

// Both inputs must already be clean polygons. They are sorted in place, and their sweep arrays are
// dropped afterwards.
int Shape::Boolean(Shape* a, Shape* b)
{
    if (!a || !b || a == b || a == this || b == this)
        return static_cast<int>(ShapeResult::Unusable);
    Reset(0, 0);
    if (a->isPolygon != 1 || b->isPolygon != 1)
        return static_cast<int>(ShapeResult::Unusable);
    const bool aEmpty = a->PointCount() < 2 || a->EdgeCount() < 2;
    const bool bEmpty = b->PointCount() < 2 || b->EdgeCount() < 2;
    if (aEmpty || bEmpty) {
        // The union with an empty input is the other input.
        const Shape* other = aEmpty ? b : a;
        if (aEmpty && bEmpty)
            return static_cast<int>(ShapeResult::Ok);
        Reset(other->PointCount(), other->EdgeCount());
        for (const ShapePoint& p : other->points)
            AddPoint(p.x, p.y);
        for (const ShapeEdge& e : other->edges)
            AddEdge(e.start, e.end);
        // AddPoint and AddEdge do not go through FinishResult, where totalDegree is written, so it
        // is copied by hand.
        for (int i = 0; i < PointCount(); ++i)
            points[static_cast<std::size_t>(i)].totalDegree = other->points[static_cast<std::size_t>(i)].totalDegree;
        isPolygon = 1;
        return static_cast<int>(ShapeResult::Ok);
    }
    PrepareSource(*a);
    PrepareSource(*b);
    Reset(a->PointCount() + b->PointCount(), a->EdgeCount() + b->EdgeCount());
    sweepTree = std::make_unique<SweepTreeList>(a->EdgeCount() + b->EdgeCount());
    eventQueue = std::make_unique<SweepEventQueue>(a->EdgeCount() + b->EdgeCount());
    // Pieces come from both inputs, so origins are kept just when both can supply them.
    PrepareResult(*this, a->HasBackData() && b->HasBackData());
    changes.clear();
    {
        ShapeSweep sweep(*this, *sweepTree, *eventQueue, true);
        sweep.lastRowY = std::min(a->pointData[0].snappedY, b->pointData[0].snappedY) - 1.0;
        sweep.rowStart = 0;
        sweep.Run(a, b);
    }
    sweepTree.reset();
    eventQueue.reset();
    DropSweepArrays(*a);
    DropSweepArrays(*b);
    // Where the inputs overlap the windings add up to 2. An edge between 1 and 2 has a positive
    // winding on both sides and is dropped, one between 0 and 1 stays, and what remains is the
    // outline of the union.
    FinishResult(*this, static_cast<int>(ShapeFillRule::NoFilter), static_cast<int>(ShapeFillRule::Positive));
    EnableEdgeData(false);
    EnableSweepData(false);
    EnableWindingData(false);
    isPolygon = 1;
    if (!HasBalancedDegrees()) {
        points.clear();
        edges.clear();
        return static_cast<int>(ShapeResult::Unbalanced);
    }
    return static_cast<int>(ShapeResult::Ok);
}
