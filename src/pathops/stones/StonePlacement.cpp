// Stones along polylines: the walk at one pitch, the nominal placement, the
// spacing search and the split at corners.

#include "pathops/stones/StonePlacement.h"

#include <cmath>
#include <numbers>

namespace {

/// A refused candidate moves on by this much (internal units).
constexpr double kRefusedStep = 0.1;
/// A leftover below this ends the spacing search.
constexpr double kGoodEnough = 1.0;
/// Pitches this small place nothing; they would never leave a segment.
constexpr double kSmallestPitch = 0.5;

double Distance(const CQN_Point& a, const CQN_Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

/// What a piece is for the closing term of its walk.
struct PieceKind
{
    bool closed = false;       ///< an unsplit closed path
    bool lastOfClosed = false; ///< the last piece of a split closed path
};

PieceKind KindOf(const StonePlacementParams& params)
{
    PieceKind kind;
    kind.closed = params.sourceClosed && params.pieceCount <= 1;
    kind.lastOfClosed =
        params.sourceClosed && params.pieceCount > 1 && params.pieceIndex == params.pieceCount - 1;
    return kind;
}

using WalkResult = StoneWalk;

/// A trial on a straight open piece that no placed stone comes near: each
/// stone is refused only by the one before it, so the walk needs no tests.
/// It does the walk's arithmetic step for step and gives the same leftover
/// and, when asked, the same stones.
class StraightTrial
{
public:
    StraightTrial(const StonePolyline& piece, const CQN_VeskObjectRhinestone& layout,
                  const StonePlacementParams& params)
        : piece_(piece), layout_(layout), params_(params)
    {
        const unsigned flags = static_cast<unsigned>(params.listFlags);
        usable_ = piece.size() == 2 && !KindOf(params).closed &&
                  !layout.HasStoneNearSegment(flags, piece[0].x, piece[0].y, piece[1].x, piece[1].y);
        refusedWithin_ = layout.BlockingDistance(flags, StoneWork);
    }

    [[nodiscard]] bool Usable() const { return usable_; }

    /// The leftover of the walk at pitch `q0`; its stones into `stones` when given.
    double Leftover(double q0, RhinestoneStoneList* stones) const
    {
        const unsigned flags = static_cast<unsigned>(params_.listFlags) | StoneWork;
        const CQN_Point& c = piece_[0];
        const CQN_Point& p = piece_[1];
        const double s = Distance(c, p);
        if (stones) {
            stones->clear();
            stones->push_back(layout_.MakeStone(flags, c.x, c.y));
        }
        WalkResult w{s, 0, 0};
        if (s > 0 && q0 >= kSmallestPitch) {
            const double ux = (p.x - c.x) / s, uy = (p.y - c.y) / s;
            // Every candidate is first refused by the stone before it until
            // the pitch has grown past the refusing distance.
            double q = q0;
            while (!(q > refusedWithin_))
                q += kRefusedStep;
            CQN_Point from = c;
            double d = s;
            while (d >= q) {
                const CQN_Point candidate{from.x + ux * q, from.y + uy * q};
                if (stones)
                    stones->push_back(layout_.MakeStone(flags, candidate.x, candidate.y));
                w.covered += q;
                d -= q;
                from = candidate;
            }
        }
        return WalkLeftover(w, params_, q0);
    }

private:
    const StonePolyline& piece_;
    const CQN_VeskObjectRhinestone& layout_;
    const StonePlacementParams& params_;
    bool usable_ = false;
    double refusedWithin_ = 0;
};

void SearchSpacing(const StonePolyline& piece, CQN_VeskObjectRhinestone& layout,
                   const StonePlacementParams& params, double nominalLeftover, RhinestoneStoneList& best)
{
    const double p = params.Pitch();
    const int n = static_cast<int>(2 * p);
    double bestLeftover = nominalLeftover;
    if (n < 1 || bestLeftover < kGoodEnough)
        return;
    const double step = params.tolerance / 100.0 * p / n;
    int bestDirection = -1;
    double bestOffset = 9999999;
    const StraightTrial straight(piece, layout, params);
    // Answers true when the search may stop.
    auto trial = [&](int direction, double offset) {
        const double q = p + offset;
        const double leftover =
            straight.Usable() ? straight.Leftover(q, nullptr) : WalkTrial(piece, layout, params, q);
        if (leftover < bestLeftover) {
            // A larger pitch must gain a whole unit over a smaller one that
            // changes the spacing less.
            const bool keepSmaller = direction == 1 && bestDirection == 0 && bestLeftover - leftover < 1 &&
                                     std::fabs(offset) > std::fabs(bestOffset);
            if (!keepSmaller) {
                bestLeftover = leftover;
                bestDirection = direction;
                bestOffset = offset;
                if (straight.Usable())
                    (void)straight.Leftover(q, &best);
                else
                    best = layout.WorkStones();
            }
        }
        return bestLeftover < kGoodEnough;
    };
    if (params.adjustKind == 0 || params.adjustKind == 1)
        for (int k = 0; k < n; ++k)
            if (trial(0, -k * step))
                return;
    if (params.adjustKind == 0) {
        for (int k = 1; k <= n; ++k)
            if (trial(1, k * step))
                return;
    } else if (params.adjustKind == 2) {
        for (int k = 0; k < n; ++k)
            if (trial(1, k * step))
                return;
    }
}

} // namespace

StoneWalk WalkStones(const StonePolyline& points, CQN_VeskObjectRhinestone& layout, unsigned flags, double q0,
                     bool tryFirst, double covered, int limit)
{
    layout.ClearStoneList(StoneWork);
    StoneWalk w{0, covered, 0};
    if (points.size() < 2 || !(q0 >= kSmallestPitch) || limit <= 0)
        return w;
    flags |= StoneWork;
    if (tryFirst && layout.AddStone(flags, points[0].x, points[0].y))
        ++w.stones;
    CQN_Point c = points[0];
    double t = 0;
    // A refused candidate's grown pitch carries over to the next segment, so
    // the candidates go on along the path past a corner.
    double q = q0;
    for (std::size_t i = 1; i < points.size() && w.stones < limit; ++i) {
        const CQN_Point& p = points[i];
        const double s = Distance(c, p);
        w.length += s;
        double d = t + s;
        if (s > 0) {
            const double ux = (p.x - c.x) / s, uy = (p.y - c.y) / s;
            CQN_Point from = c; // the last stone on this segment, or its start
            double walked = t;  // distance from the last stone to `from`
            while (d >= q && w.stones < limit) {
                const double along = q - walked;
                const CQN_Point candidate{from.x + ux * along, from.y + uy * along};
                if (layout.AddStone(flags, candidate.x, candidate.y)) {
                    ++w.stones;
                    w.covered += q;
                    d -= q;
                    from = candidate;
                    walked = 0;
                    q = q0;
                } else {
                    q += kRefusedStep;
                }
            }
        }
        c = p;
        t = d;
    }
    return w;
}

double WalkLeftover(const StoneWalk& w, const StonePlacementParams& params, double q)
{
    const PieceKind kind = KindOf(params);
    double covered = w.covered;
    if (kind.closed)
        covered += params.Radius() + params.Gap();
    else if (kind.lastOfClosed)
        covered += q;
    return std::fabs(w.length - covered);
}

StonePolyline PolylineOf(const CQN_VeskPath& path)
{
    StonePolyline points;
    points.reserve(path.GetNodeCount());
    for (const CQN_VeskPathNode& n : path.Nodes())
        if (n.IsAnchor())
            points.emplace_back(n.x, n.y);
    return points;
}

double PolylineLength(const StonePolyline& line)
{
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += Distance(line[i - 1], line[i]);
    return length;
}

double WalkTrial(const StonePolyline& piece, CQN_VeskObjectRhinestone& layout,
                 const StonePlacementParams& params, double q)
{
    const WalkResult w =
        WalkStones(piece, layout, params.listFlags, q, true, KindOf(params).closed ? params.Radius() : 0);
    return WalkLeftover(w, params, q);
}

double PlaceStonesNominal(const StonePolyline& piece, CQN_VeskObjectRhinestone& layout,
                          const StonePlacementParams& params, RhinestoneStoneList& best)
{
    const PieceKind kind = KindOf(params);
    const double r = params.Radius(), p = params.Pitch();
    const WalkResult w =
        WalkStones(piece, layout, params.listFlags, p, params.pieceIndex == 0, kind.closed ? r : 0);
    best = layout.WorkStones();
    if (piece.size() < 2)
        return 0;
    double covered = w.covered;
    if (kind.closed)
        covered += r + params.Gap();
    else if (kind.lastOfClosed)
        covered += r + p;
    else
        covered += r;
    return std::fabs(w.length - covered);
}

std::vector<StonePolyline> SplitPathAtCorners(const StonePolyline& path, bool closed)
{
    std::vector<StonePolyline> pieces;
    if (path.size() < 2)
        return pieces;
    if ((closed && path.size() < 4) || (!closed && path.size() < 5)) {
        pieces.push_back(path);
        return pieces;
    }
    StonePolyline current{path[0], path[1]};
    for (std::size_t i = 2; i < path.size(); ++i) {
        const CQN_Point& n = path[i];
        const CQN_Point& m = path[i - 1];
        const CQN_Point& k = path[i - 2];
        double a =
            (std::atan2(m.y - n.y, m.x - n.x) - std::atan2(m.y - k.y, m.x - k.x)) * 180 / std::numbers::pi;
        if (a < 0)
            a += 360;
        if (std::fabs(a - 180) >= 45) {
            pieces.push_back(std::move(current));
            current.clear();
        }
        // A straight run repeats each inner point: zero-length segments, which the walk passes over.
        current.push_back(m);
        current.push_back(n);
    }
    pieces.push_back(std::move(current));
    return pieces;
}

void CommitTrialStones(CQN_VeskObjectRhinestone& layout, std::int32_t listFlags)
{
    layout.AppendStones(layout.WorkStones(), (listFlags & StoneFill) ? StoneFill : StoneOutline);
    layout.ClearStoneList(StoneWork);
}

bool PlaceStonesOnShape(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& shape, StonePlacementParams& params)
{
    params.stonesPerPath.clear();
    const bool split = params.splitAtCorners && params.autoAdjust;
    CQN_VeskPathList* list = shape.GetEffectivePathList(EffectivePaths::Shadow);
    if (!list)
        return true;
    const RhinestoneStoneList& placed =
        (params.listFlags & StoneFill) ? layout.FillStones() : layout.OutlineStones();
    for (const auto& entry : list->Paths()) {
        params.sourceClosed = entry->IsClosedOrEndsMeet();
        const StonePolyline line = PolylineOf(*entry);
        std::vector<StonePolyline> pieces;
        if (split)
            pieces = SplitPathAtCorners(line, params.sourceClosed);
        else
            pieces.push_back(line);
        params.pieceCount = static_cast<std::int32_t>(pieces.size());
        const std::size_t before = placed.size();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            params.pieceIndex = static_cast<std::int32_t>(i);
            RhinestoneStoneList best;
            const double leftover = PlaceStonesNominal(pieces[i], layout, params, best);
            if (params.autoAdjust)
                SearchSpacing(pieces[i], layout, params, leftover, best);
            layout.CopyStoneList(best, StoneWork);
            CommitTrialStones(layout, params.listFlags);
        }
        params.stonesPerPath.push_back(static_cast<std::int32_t>(placed.size() - before));
    }
    return true;
}
