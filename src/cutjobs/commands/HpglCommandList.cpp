#include "cutjobs/commands/HpglCommands.h"

#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"

#include <cmath>
#include <numbers>

namespace {

using PathPoint = CQN_VeskHpglPathPoint;
using ArcPoint = CQN_VeskHpglArcPoint;

/// Direction of a to b in degrees, -180 to 180.
double Direction(double ax, double ay, double bx, double by)
{
    return std::atan2(by - ay, bx - ax) * 180.0 / std::numbers::pi;
}

template <class A, class B>
double Direction(const A& a, const B& b)
{
    return Direction(a.x, a.y, b.x, b.y);
}

/// Degrees of turn past which the knife swings round a corner.
constexpr double kCornerTurn = 25;
/// Degrees by which a heading taken from points moved along a segment may
/// stray from the segment's own before a turn is worked out afresh; rounding
/// stays many thousand times below it.
constexpr double kHeadingSlack = 1e-3;

/// Whether points moved along a to b by up to about `offset` keep its
/// heading to within the slack: the segment is not short against the size
/// of its coordinates.
template <class A, class B>
bool HeadingKeepsToSlack(const A& a, const B& b, double offset)
{
    const double size =
        std::fabs(a.x) + std::fabs(a.y) + std::fabs(b.x) + std::fabs(b.y) + std::fabs(offset) + 8;
    return std::fabs(b.x - a.x) + std::fabs(b.y - a.y) > 1e-6 * size;
}

double Normalised(double degrees)
{
    while (degrees < 0)
        degrees += 360.0;
    return degrees;
}

template <class A, class B>
double Distance(const A& a, const B& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

/// p moved by d along a to b, whose length is given; p itself when a and b
/// coincide.
template <class P, class A, class B>
P MovedAlongLength(const P& p, const A& a, const B& b, double length, double d)
{
    P moved = p;
    if (length == 0)
        return moved;
    moved.x = p.x + (b.x - a.x) / length * d;
    moved.y = p.y + (b.y - a.y) / length * d;
    return moved;
}

/// p moved by d along a to b; p itself when a and b coincide.
template <class P, class A, class B>
P MovedAlong(const P& p, const A& a, const B& b, double d)
{
    return MovedAlongLength(p, a, b, Distance(a, b), d);
}

template <class Point>
Point OnCircle(const ArcPoint& centre, double radius, double degrees)
{
    const double t = degrees * std::numbers::pi / 180.0;
    Point p{};
    p.x = centre.x + radius * std::cos(t);
    p.y = centre.y + radius * std::sin(t);
    return p;
}

/// The arc from start to end around the centre, in steps of `step` degrees
/// the shorter way round, ending with the end point itself. The corner arcs
/// inside a path step while the end angle is not yet reached and then add
/// the point at the end angle; the lead-in arcs only step.
template <class Point>
void AppendArc(std::vector<Point>& out, const ArcPoint& centre, const ArcPoint& start, const ArcPoint& end,
               double radius, double step, bool cornerArc)
{
    double u = Direction(centre, start);
    double w = Direction(centre, end);
    double span = w - u;
    if (span > 180) {
        u = Normalised(u);
        w = Normalised(w);
        span -= 360;
    } else if (span < -180) {
        u = Normalised(u);
        w = Normalised(w);
        span += 360;
    }
    if (span > 0) {
        for (; w > u; u += step)
            out.push_back(OnCircle<Point>(centre, radius, u));
    } else if (span < 0 || cornerArc) {
        for (; w < u; u -= step)
            out.push_back(OnCircle<Point>(centre, radius, u));
    }
    if (cornerArc && u != w)
        out.push_back(OnCircle<Point>(centre, radius, w));
    Point last{};
    last.x = end.x;
    last.y = end.y;
    out.push_back(last);
}

ArcPoint AsArc(const PathPoint& p)
{
    return {p.x, p.y};
}

} // namespace

void CQN_VeskHpglCommandList::Clear()
{
    CQN_VeskCommandBaseList::Clear();
    spares_.clear();
    pathsAdded_ = 0;
}

void CQN_VeskHpglCommandList::Add(std::unique_ptr<CQN_VeskHpglCommand> record)
{
    if (record == nullptr)
        return;
    record->owner = this;
    switch (record->GetType()) {
    case CommandType::CutToolData:
        ApplyToolData(CommandAs<CQN_VeskHpglCommandCutToolData>(*record).toolData);
        break;
    case CommandType::CutPath: ProcessPath(CommandAs<CQN_VeskHpglCommandCutPath>(*record)); break;
    default: break;
    }
    const bool path = record->GetType() == CommandType::CutPath;
    Append(std::move(record));
    // A lead-in changes the move before its path, and nothing changes a
    // record once its path is in: the path closes what the sink may take.
    if (path && (sink_ || taker_))
        FlushToSink();
}

void CQN_VeskHpglCommandList::StreamTo(RecordSink sink)
{
    FlushToSink();
    sink_ = std::move(sink);
    taker_ = nullptr;
    placeStreamed_ = false;
}

void CQN_VeskHpglCommandList::StreamTo(RecordSink sink, bool mirrorY, bool mirrorX, double centreX,
                                       double centreY)
{
    StreamTo(std::move(sink));
    placeStreamed_ = mirrorY || mirrorX;
    streamPlacement_ = {mirrorY, mirrorX, centreX, centreY};
}

void CQN_VeskHpglCommandList::HandTo(RecordTaker taker, bool mirrorY, bool mirrorX, double centreX,
                                     double centreY)
{
    StreamTo(nullptr);
    taker_ = std::move(taker);
    placeStreamed_ = mirrorY || mirrorX;
    streamPlacement_ = {mirrorY, mirrorX, centreX, centreY};
}

void CQN_VeskHpglCommandList::FlushToSink()
{
    if (!sink_ && !taker_)
        return;
    for (auto& record : records_) {
        if (placeStreamed_)
            Place(*record, streamPlacement_);
        if (taker_) {
            taker_(std::move(record));
            continue;
        }
        sink_(*record);
        // A stream of many paths allocates their points once.
        if (record->GetType() == CommandType::CutPath)
            KeepSpare(std::unique_ptr<CQN_VeskHpglCommandCutPath>(
                static_cast<CQN_VeskHpglCommandCutPath*>(record.release())));
    }
    records_.clear();
    last_ = nullptr;
}

void CQN_VeskHpglCommandList::KeepSpare(std::unique_ptr<CQN_VeskHpglCommandCutPath> path)
{
    // Enough for the paths that a taker holds at a time.
    constexpr std::size_t kMostSpares = 1024;
    if (path != nullptr && spares_.size() < kMostSpares)
        spares_.push_back(std::move(path));
}

std::unique_ptr<CQN_VeskHpglCommandCutPath> CQN_VeskHpglCommandList::TakeEmptyPath()
{
    if (spares_.empty())
        return std::make_unique<CQN_VeskHpglCommandCutPath>();
    std::unique_ptr<CQN_VeskHpglCommandCutPath> path = std::move(spares_.back());
    spares_.pop_back();
    path->owner = nullptr;
    path->input.clear();
    path->output.clear();
    path->closed = false;
    path->pierce = false;
    return path;
}

void CQN_VeskHpglCommandList::ApplyToolData(const CQN_VeskCutterSettingsToolData* toolData)
{
    if (toolData == nullptr)
        return;
    // Models whose machine applies the offset itself turn the software
    // compensation off.
    if (toolData->Owner().model_option_a) {
        bladeOffset_ = 0;
        overcut_ = 0;
    } else {
        bladeOffset_ = toolData->bl_off;
        overcut_ = toolData->bl_ov;
    }
    bladeOffsetOn_ = bladeOffset_ > 0;
    overcutOn_ = overcut_ > 0;
}

void CQN_VeskHpglCommandList::ProcessPath(CQN_VeskHpglCommandCutPath& path)
{
    const double knife = Normalised(Direction(knifeFrom_, knifeTo_));
    if (path.closed && path.input.size() >= 2)
        ChooseStart(path, knife);
    if (overcutOn_ && !path.pierce)
        ApplyOvercut(path);
    if (bladeOffsetOn_ && !path.pierce)
        ComputeOutput(path);
    else
        path.output = path.input;
    if (bladeOffsetOn_ && Last() != nullptr && Last()->GetType() == CommandType::Move)
        LeadIn(path, knife);
    const std::size_t n = path.output.size();
    if (n >= 2) {
        knifeFrom_ = AsArc(path.output[n - 2]);
        knifeTo_ = AsArc(path.output[n - 1]);
    }
    ++pathsAdded_;
}

void CQN_VeskHpglCommandList::ChooseStart(CQN_VeskHpglCommandCutPath& path, double knife) const
{
    auto& p = path.input;
    const auto turn = [&](std::size_t i) { return std::fabs(Normalised(Direction(p[i], p[i + 1])) - knife); };
    double best = turn(0);
    if (best < 5)
        return;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        const double t = turn(i);
        if (t < 5) {
            chosen = i;
            break;
        }
        if (t < best) {
            best = t;
            chosen = i;
        }
    }
    if (chosen == 0)
        return;

    // Most paths keep their start: only a turned one needs its pass marks.
    std::vector<std::size_t> passStarts;
    for (std::size_t i = 0; i < p.size(); ++i)
        if ((p[i].flags & kHpglPointPassStart) != 0)
            passStarts.push_back(i);
    std::vector<PathPoint> rotated;
    rotated.reserve(p.size());
    rotated.insert(rotated.end(), p.begin() + static_cast<std::ptrdiff_t>(chosen), p.end());
    rotated.insert(rotated.end(), p.begin() + 1, p.begin() + static_cast<std::ptrdiff_t>(chosen));
    rotated.push_back(p[chosen]);
    for (auto& point : rotated)
        point.flags &= ~kHpglPointPassStart;
    std::int32_t pass = 0;
    for (const std::size_t index : passStarts) {
        rotated[index].flags |= kHpglPointPassStart;
        rotated[index].pass = ++pass;
    }
    p = std::move(rotated);
}

void CQN_VeskHpglCommandList::ApplyOvercut(CQN_VeskHpglCommandCutPath& path) const
{
    auto& p = path.input;
    const double c = overcut_;
    if (overcutStyle == 1) {
        if (p.size() < 2)
            return;
        PathPoint first = MovedAlong(p[0], p[1], p[0], c);
        PathPoint last = MovedAlong(p[p.size() - 1], p[p.size() - 2], p[p.size() - 1], c);
        first.flags = last.flags = 0;
        first.pass = last.pass = 0;
        p.insert(p.begin(), first);
        p.push_back(last);
        return;
    }
    if (!path.closed)
        return;
    // The start of the path is cut again, appended in place: the loop reads
    // only the points the path had.
    const std::size_t n = p.size();
    double travelled = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const PathPoint from = p[i - 1], to = p[i];
        const double segment = Distance(from, to);
        if (travelled + segment < c) {
            p.push_back(to);
            travelled += segment;
            continue;
        }
        if (travelled + segment == c) {
            p.push_back(to);
        } else {
            PathPoint partial = MovedAlong(from, from, to, c - travelled);
            partial.flags = 0;
            partial.pass = 0;
            p.push_back(partial);
        }
        break;
    }
}

void CQN_VeskHpglCommandList::ComputeOutput(CQN_VeskHpglCommandCutPath& path) const
{
    const auto& p = path.input;
    auto& out = path.output;
    out.clear();
    if (p.size() < 2) {
        out = p;
        return;
    }
    const double r = bladeOffset_;
    out.reserve(p.size()); // one point for each, and more only at corners
    out.push_back(MovedAlong(p[0], p[0], p[1], r));
    PathPoint second = MovedAlong(p[1], p[0], p[1], r);
    second.flags = 0;
    second.pass = 0;
    out.push_back(second);
    PathPoint tip = second;
    PathPoint segmentStart = out.front();
    // The knife's heading, from segmentStart to tip, is that of the input
    // segment before, since both points were moved along it: to within
    // rounding, which is far below kHeadingSlack wherever the segment is
    // long against its coordinates. The turn is then told from the heading
    // already known; only a turn within the slack of the limit, or a heading
    // near the half turn where the angles wrap, takes the knife's own.
    double before = Direction(p[0], p[1]);
    bool beforeKnown = HeadingKeepsToSlack(p[0], p[1], r);
    for (std::size_t i = 2; i < p.size(); ++i) {
        const PathPoint& last = p[i - 1];
        const PathPoint& next = p[i];
        const double a = Direction(last, next);
        const double turn = std::fabs(a - before);
        const bool corner = beforeKnown && std::fabs(turn - kCornerTurn) > kHeadingSlack &&
                                    std::fabs(before) < 180 - kHeadingSlack
                                ? turn > kCornerTurn
                                : std::fabs(a - Direction(segmentStart, tip)) > kCornerTurn;
        before = a;
        beforeKnown = HeadingKeepsToSlack(last, next, r);
        const double length = Distance(last, next); // measured once for every move along it
        PathPoint appended;
        if (corner) {
            // The knife turns at the corner: swing it round the corner point
            // at the distance it trails.
            const double v = Distance(tip, last);
            const PathPoint arcEnd = MovedAlongLength(last, last, next, length, v);
            AppendArc(out, AsArc(last), AsArc(tip), AsArc(arcEnd), v, 22.0, true);
            appended = MovedAlongLength(next, last, next, length, v);
            segmentStart = arcEnd;
        } else {
            const double e = length < 10 ? r + 4 : r;
            appended = MovedAlongLength(next, last, next, length, e);
            segmentStart = last;
        }
        appended.flags = last.flags;
        appended.pass = last.pass;
        out.push_back(appended);
        tip = appended;
    }
}

void CQN_VeskHpglCommandList::LeadIn(const CQN_VeskHpglCommandCutPath& path, double knife)
{
    if (path.output.empty())
        return;
    auto& move = CommandAs<CQN_VeskHpglCommandMove>(*Last());
    const PathPoint& w = path.output[0];
    if (pathsAdded_ == 0) {
        Append(std::make_unique<CQN_VeskHpglCommandMove>(w.x, w.y), false);
    } else if (path.output.size() >= 2) {
        const PathPoint& e = path.output[1];
        const double t = std::fabs(knife - Normalised(Direction(w, e)));
        if (t > 30) {
            const double r = bladeOffset_;
            auto arc = std::make_unique<CQN_VeskHpglCommandCutLineStart>();
            arc->centre = MovedAlong(AsArc(w), e, w, r);
            arc->start = MovedAlong(arc->centre, knifeFrom_, knifeTo_, r);
            arc->end = AsArc(w);
            arc->radius = r;
            AppendArc(arc->points, arc->centre, arc->start, arc->end, r, 20.0, false);
            Append(std::move(arc), false);
        }
    }
    move.x = w.x;
    move.y = w.y;
}

void CQN_VeskHpglCommandList::Mirror(bool mirrorY, bool mirrorX, double centreX, double centreY)
{
    const Placement placement{mirrorY, mirrorX, centreX, centreY};
    for (const auto& record : records_)
        Place(*record, placement);
}

void CQN_VeskHpglCommandList::Place(CQN_VeskCommandBase& record, const Placement& placement)
{
    const auto place = [&](auto& point) {
        point.x = std::trunc(point.x);
        if (placement.mirrorX)
            point.x = std::trunc(2 * placement.centreX - point.x);
        point.y = std::trunc(point.y);
        if (placement.mirrorY)
            point.y = std::trunc(2 * placement.centreY - point.y);
    };
    switch (record.GetType()) {
    case CommandType::Move: place(CommandAs<CQN_VeskHpglCommandMove>(record)); break;
    case CommandType::CutPath:
        for (auto& point : CommandAs<CQN_VeskHpglCommandCutPath>(record).output)
            place(point);
        break;
    case CommandType::CutLineStart:
        for (auto& point : CommandAs<CQN_VeskHpglCommandCutLineStart>(record).points)
            place(point);
        break;
    default: break;
    }
}
