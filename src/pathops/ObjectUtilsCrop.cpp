#include "pathops/ObjectUtilsCrop.h"

#include "pathops/ObjectUtilsBoolOp.h"

#include <algorithm>
#include <cmath>

namespace {

/// How far a point lies on the kept side of the edge's line (negative: removed).
double KeptDistance(const CQN_Point& p, double edgeValue, ClipEdge edge)
{
    switch (edge) {
    case ClipEdge::Left:
        return p.x - edgeValue;
    case ClipEdge::Top:
        return p.y - edgeValue;
    case ClipEdge::Right:
        return edgeValue - p.x;
    case ClipEdge::Bottom:
        return edgeValue - p.y;
    }
    return 0;
}

bool Vertical(ClipEdge edge)
{
    return edge == ClipEdge::Left || edge == ClipEdge::Right;
}

/// A stretch of the edge's line that reaches past every point of the curve,
/// so that the curve's crossings with the infinite line are all found.
void LineAcross(const CQN_CubicBezier& c, double edgeValue, ClipEdge edge, CQN_Point& a, CQN_Point& b)
{
    const double lo = std::min({c.P0.x, c.P1.x, c.P2.x, c.P3.x, c.P0.y, c.P1.y, c.P2.y, c.P3.y}) - 1;
    const double hi = std::max({c.P0.x, c.P1.x, c.P2.x, c.P3.x, c.P0.y, c.P1.y, c.P2.y, c.P3.y}) + 1;
    if (Vertical(edge)) {
        a = {edgeValue, lo};
        b = {edgeValue, hi};
    } else {
        a = {lo, edgeValue};
        b = {hi, edgeValue};
    }
}

/// Builds the output of one clip pass, one run of kept pieces at a time.
class ClipWriter
{
public:
    explicit ClipWriter(CQN_VeskObjectShape& shape) : shape_(shape) {}

    [[nodiscard]] bool InRun() const { return run_ > 0; }
    void StartRun(const CQN_Point& p)
    {
        Finish();
        current_ = std::make_unique<CQN_VeskPath>();
        current_->MoveTo(p.x, p.y);
    }
    void LineTo(const CQN_Point& p)
    {
        const CQN_VeskPathNode* last = current_->LastNode();
        if (last && last->x == p.x && last->y == p.y)
            return;
        current_->LineTo(p.x, p.y);
    }
    void CurveTo(const CQN_CubicBezier& c)
    {
        current_->CurveTo(c.P1.x, c.P1.y, c.P2.x, c.P2.y, c.P3.x, c.P3.y);
    }
    /// A kept piece from `from`: continues the run or starts a new one.
    void Keep(const CQN_Point& from)
    {
        if (!InRun())
            StartRun(from);
        ++run_;
    }
    void EndRun() { run_ = 0; }
    /// Ends the current output path, closing it when its ends meet.
    void Finish()
    {
        run_ = 0;
        if (!current_)
            return;
        std::unique_ptr<CQN_VeskPath> path = std::move(current_);
        if (path->GetNodeCount() < 2)
            return;
        path->CloseIfEndsMeet();
        shape_.GetPathList().AddPath(std::move(path));
    }

private:
    CQN_VeskObjectShape& shape_;
    std::unique_ptr<CQN_VeskPath> current_;
    int run_ = 0;
};

void ClipLine(ClipWriter& out, const CQN_Point& from, const CQN_Point& to, double edgeValue, ClipEdge edge)
{
    const double ds = KeptDistance(from, edgeValue, edge);
    const double de = KeptDistance(to, edgeValue, edge);
    if (ds >= 0 && de >= 0) {
        out.Keep(from);
        out.LineTo(to);
        return;
    }
    if (ds < 0 && de < 0) {
        out.EndRun();
        return;
    }
    const double t = ds / (ds - de);
    CQN_Point crossing{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    // The crossing lies exactly on the line.
    if (Vertical(edge))
        crossing.x = edgeValue;
    else
        crossing.y = edgeValue;
    if (ds < 0) {
        out.Keep(crossing);
        out.LineTo(to);
    } else {
        out.Keep(from);
        out.LineTo(crossing);
        out.EndRun();
    }
}

/// Beyond this spread of its four points (internal units, some 1,600 miles)
/// a curve's crossings with an edge can no longer be told apart in double
/// precision from its ends: the curve is then halved until each piece is
/// either within the spread or wholly on one side of the edge, so that the
/// parts near its ends that lie inside are kept. Designs never come near it.
constexpr double kHugeCurveSpread = 1e8;
/// Halvings that bring any finite spread down to a few units.
constexpr int kMaxHalvings = 1100;

double Spread(const CQN_CubicBezier& c)
{
    const auto [x0, x1] = std::minmax({c.P0.x, c.P1.x, c.P2.x, c.P3.x});
    const auto [y0, y1] = std::minmax({c.P0.y, c.P1.y, c.P2.y, c.P3.y});
    return std::max(x1 - x0, y1 - y0);
}

void ClipCurve(ClipWriter& out, const CQN_CubicBezier& curve, double edgeValue, ClipEdge edge,
               int halvings = 0)
{
    if (Spread(curve) > kHugeCurveSpread && halvings < kMaxHalvings) {
        // The curve lies within the hull of its four points.
        bool anyKept = false, anyRemoved = false;
        for (const CQN_Point* p : {&curve.P0, &curve.P1, &curve.P2, &curve.P3})
            (KeptDistance(*p, edgeValue, edge) >= 0 ? anyKept : anyRemoved) = true;
        if (!anyRemoved) {
            out.Keep(curve.P0);
            out.CurveTo(curve);
            return;
        }
        if (!anyKept) {
            out.EndRun();
            return;
        }
        CQN_CubicBezier first, second;
        curve.SplitAt(first, second, 0.5);
        ClipCurve(out, first, edgeValue, edge, halvings + 1);
        ClipCurve(out, second, edgeValue, edge, halvings + 1);
        return;
    }
    CQN_Point a, b;
    LineAcross(curve, edgeValue, edge, a, b);
    std::vector<CQN_CubicBezier> pieces;
    SplitCurveAtLineCrossings(curve, a, b, pieces);
    if (pieces.empty()) {
        if (IsCurveMidpointOutside(curve, edgeValue, edge)) {
            out.EndRun();
            return;
        }
        out.Keep(curve.P0);
        out.CurveTo(curve);
        return;
    }
    // Neighbouring pieces meet exactly on the line.
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        double& end = Vertical(edge) ? pieces[k].P3.x : pieces[k].P3.y;
        double& start = Vertical(edge) ? pieces[k + 1].P0.x : pieces[k + 1].P0.y;
        end = start = edgeValue;
    }
    for (const CQN_CubicBezier& piece : pieces) {
        if (IsCurveMidpointOutside(piece, edgeValue, edge)) {
            out.EndRun();
            continue;
        }
        out.Keep(piece.P0);
        out.CurveTo(piece);
    }
}

} // namespace

bool IsCurveMidpointOutside(const CQN_CubicBezier& curve, double edgeValue, ClipEdge edge)
{
    CQN_Point mid;
    CQN_CubicBezier::PointAtParameter(mid, curve.P0, curve.P1, curve.P2, curve.P3, 0.5f);
    return KeptDistance(mid, edgeValue, edge) < 0;
}

void SplitCurveAtLineCrossings(const CQN_CubicBezier& curve, const CQN_Point& a, const CQN_Point& b,
                               std::vector<CQN_CubicBezier>& pieces)
{
    pieces.clear();
    std::vector<CQN_Point> points;
    std::vector<double> params;
    curve.IntersectLine(a, b, points, params);
    std::sort(params.begin(), params.end());
    // Crossings at the very ends split nothing off.
    std::erase_if(params, [](double t) { return t <= 1e-9 || t >= 1 - 1e-9; });
    params.erase(
        std::unique(params.begin(), params.end(), [](double x, double y) { return std::fabs(x - y) < 1e-9; }),
        params.end());
    CQN_CubicBezier first, second;
    switch (params.size()) {
    case 1:
        curve.SplitAt(first, second, params[0]);
        pieces = {first, second};
        break;
    case 2: {
        CQN_CubicBezier head, tail, left, middle;
        curve.SplitAt(head, tail, params[1]);
        head.SplitAt(left, middle, params[0] / params[1]);
        pieces = {left, middle, tail};
        break;
    }
    case 3: {
        CQN_CubicBezier head, rest;
        curve.SplitAt(head, rest, params[0]);
        pieces.push_back(head);
        std::vector<CQN_CubicBezier> more;
        SplitCurveAtLineCrossings(rest, a, b, more);
        if (more.empty())
            pieces.push_back(rest);
        else
            pieces.insert(pieces.end(), more.begin(), more.end());
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<CQN_VeskObjectShape> ClipToEdge(CQN_VeskObject& object, double edgeValue, ClipEdge edge)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    ClipWriter out(*shape);
    const CQN_VeskPathList* list = object.GetEffectivePathList(EffectivePaths::All);
    if (list) {
        for (const auto& entry : list->Paths()) {
            const CQN_VeskPath& path = *entry;
            const auto nodes = path.Nodes();
            std::size_t i = 0;
            while (i < nodes.size() && !nodes[i].IsAnchor())
                ++i;
            if (i >= nodes.size())
                continue;
            const CQN_Point first{nodes[i].x, nodes[i].y};
            CQN_Point pen = first;
            for (++i; i < nodes.size();) {
                if (nodes[i].IsAnchor()) {
                    const CQN_Point to{nodes[i].x, nodes[i].y};
                    ClipLine(out, pen, to, edgeValue, edge);
                    pen = to;
                    ++i;
                    continue;
                }
                if (i + 2 >= nodes.size())
                    break; // a cubic needs two controls and an anchor
                const CQN_CubicBezier curve(pen, {nodes[i].x, nodes[i].y}, {nodes[i + 1].x, nodes[i + 1].y},
                                            {nodes[i + 2].x, nodes[i + 2].y});
                ClipCurve(out, curve, edgeValue, edge);
                pen = curve.P3;
                i += 3;
            }
            // A closed path whose closing side is not stored as a node still
            // has that side: it is clipped like any other segment.
            if (path.closed && (pen.x != first.x || pen.y != first.y))
                ClipLine(out, pen, first, edgeValue, edge);
            out.Finish();
        }
    }
    shape->GetPathList().RecomputeBounds();
    shape->UpdateVisualBounds();
    return shape;
}

std::unique_ptr<CQN_VeskObject>
CQN_VeskObjectUtilsCrop::CropToRect(CQN_VeskObject* object, const CQN_VeskBounds& rect, unsigned flags)
{
    rect_ = rect;
    booleanMode_ = flags & CropBoolean;
    if (!object)
        return nullptr;

    std::unique_ptr<CQN_VeskObject> result;
    if (booleanMode_) {
        const CQN_VeskBounds b = object->GetBounds();
        const bool sticksOut = rect.x0 > b.x0 || b.x1 > rect.x1 || rect.y0 > b.y0 || b.y1 > rect.y1;
        if (!sticksOut) {
            result = object->ConvertToShapeCopy(0, EffectivePaths::All);
        } else {
            auto frame = std::make_unique<CQN_VeskObjectShape>();
            frame->GetPathList().AddRect(rect);
            frame->UpdateVisualBounds();
            CQN_VeskObjectUtilsBoolOp op;
            op.AddObject(object, 0);
            op.AddObject(frame.get(), 0);
            result = op.Intersect(BoolOpSmooth).Release();
        }
    } else {
        std::unique_ptr<CQN_VeskObject> pass = ClipToEdge(*object, rect.x0, ClipEdge::Left);
        pass = ClipToEdge(*pass, rect.x1, ClipEdge::Right);
        pass = ClipToEdge(*pass, rect.y0, ClipEdge::Top);
        result = ClipToEdge(*pass, rect.y1, ClipEdge::Bottom);
    }
    if (!result)
        return nullptr;
    object->CopyAppearanceTo(*result);
    object->CopyDerivedSettingsTo(*result);
    object->CopyRhinestoneLatticeTo(*result);
    return result;
}
