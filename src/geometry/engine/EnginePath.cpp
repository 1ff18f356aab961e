/*
 * Records drawing commands, flattens them into a polyline and turns that into closed loops of
 * edges in a Shape. The building methods track whether a subpath is open, so a line or cubic is
 * stored only after a move. The three conversions share one walk over the commands that halves
 * cubics recursively and replaces the previous polyline. Fill reads only the polyline, so a
 * conversion has to come first, and again after the commands are changed or transformed.
 */
#include "geometry/engine/EnginePath.h"

#include "geometry/engine/Shape.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// Deepest halving of one cubic: at most 2^8 pieces.
constexpr int kSubdivisionLevels = 8;

double CrossOf(const CQN_Point& a, const CQN_Point& b) { return a.x * b.y - a.y * b.x; }

void AppendNumber(std::string& out, double v) { out += fmt::format("{} ", v); }

} // namespace

// --- Commands -----------------------------------------------------------------

void PathDescr::Transform(double a, double b, double c, double d, double e, double f)
{
    p = CQN_Point(a * p.x + c * p.y + e, b * p.x + d * p.y + f);
}

void PathDescr::Dump(std::string&) const {}

void PathDescrMoveTo::Dump(std::string& out) const
{
    out += "  m ";
    AppendNumber(out, p.x);
    AppendNumber(out, p.y);
    out += "\n";
}

void PathDescrLineTo::Dump(std::string& out) const
{
    out += "  l ";
    AppendNumber(out, p.x);
    AppendNumber(out, p.y);
    out += "\n";
}

// A translation cancels out of a derivative; adding e and f to the tangents would change the
// curve's form whenever the path is moved.
void PathDescrCubicTo::Transform(double a, double b, double c, double d, double e, double f)
{
    PathDescr::Transform(a, b, c, d, e, f);
    start = CQN_Point(a * start.x + c * start.y, b * start.x + d * start.y);
    end = CQN_Point(a * end.x + c * end.y, b * end.x + d * end.y);
}

// The end point comes first, then the two tangents as stored, not Bezier control points.
void PathDescrCubicTo::Dump(std::string& out) const
{
    out += "  c ";
    for (const double v : {p.x, p.y, start.x, start.y, end.x, end.y})
        AppendNumber(out, v);
    out += "\n";
}

// --- Building -------------------------------------------------------------------

Path::~Path() = default;

// The polyline and the back data flag stay as they are until the next conversion.
void Path::Reset()
{
    commands.clear();
    openSubpath = false;
}

int Path::MoveTo(const CQN_Point& point)
{
    commands.push_back(std::make_unique<PathDescrMoveTo>(point));
    openSubpath = true;
    return static_cast<int>(commands.size()) - 1;
}

// Without an open subpath, as after Reset, Close or a conversion, the point becomes a move and no
// line is drawn. CubicTo does the same and drops its tangents.
int Path::LineTo(const CQN_Point& point)
{
    if (!openSubpath)
        return MoveTo(point);
    commands.push_back(std::make_unique<PathDescrLineTo>(point));
    return static_cast<int>(commands.size()) - 1;
}

int Path::CubicTo(const CQN_Point& point, const CQN_Point& startTangent, const CQN_Point& endTangent)
{
    if (!openSubpath)
        return MoveTo(point);
    commands.push_back(std::make_unique<PathDescrCubicTo>(point, startTangent, endTangent));
    return static_cast<int>(commands.size()) - 1;
}

int Path::Close()
{
    if (!openSubpath)
        return -1;
    commands.push_back(std::make_unique<PathDescrClose>());
    openSubpath = false;
    return static_cast<int>(commands.size()) - 1;
}

void Path::Transform(double a, double b, double c, double d, double e, double f)
{
    for (auto& cmd : commands)
        cmd->Transform(a, b, c, d, e, f);
}

std::string Path::Dump() const
{
    std::string out;
    for (const auto& cmd : commands)
        cmd->Dump(out);
    return out;
}

// --- Polyline -------------------------------------------------------------------

int Path::AppendPoint(const CQN_Point& point, bool moveTo)
{
    return AppendPoint(point, -1, 0, moveTo);
}

// A point exactly equal to the last one is dropped with the answer -1, and the earlier point keeps
// its piece and t. A move is stored even then, because it marks where a subpath begins.
int Path::AppendPoint(const CQN_Point& point, int piece, double t, bool moveTo)
{
    if (!moveTo && !polyline.empty() && polyline.back().x == point.x && polyline.back().y == point.y)
        return -1;
    PolylinePoint p;
    p.kind = moveTo ? PolylinePoint::MoveTo : PolylinePoint::LineTo;
    p.x = point.x;
    p.y = point.y;
    if (backData) {
        p.piece = piece;
        p.t = t;
    }
    polyline.push_back(p);
    return static_cast<int>(polyline.size()) - 1;
}

// Appends only points between the two ends, first half before second, so they come out in curve
// order; the caller adds the end point.
void Path::SubdivideCubic(const CQN_Point& p0, const CQN_Point& t0, const CQN_Point& p3, const CQN_Point& t1,
                          double threshold, int levels, double maxLength, int piece, double tStart, double tEnd)
{
    const CQN_Point d = p3 - p0;
    const double s = std::sqrt(CQN_Point::SquaredLength(d));
    bool flat = false;
    // With the ends this close the chord gives no usable direction, so the tangents' squared
    // lengths are tested instead of their distance from the chord.
    if (s < 0.01)
        flat = CQN_Point::SquaredLength(t0) < threshold && CQN_Point::SquaredLength(t1) < threshold;
    else
        flat = std::fabs(CrossOf(d, t0)) / s < threshold && std::fabs(CrossOf(d, t1)) / s < threshold;
    // A flat piece is still halved while it is longer than maxLength; once levels reach 0, curved
    // and long pieces alike are left as they are.
    if (flat && !(maxLength > 0 && s > maxLength && levels > 0))
        return;
    if (!flat && levels <= 0)
        return;
    // Halving at t = 1/2 in Hermite form.
    const CQN_Point m = (p0 + p3) * 0.5 + (t0 - t1) * 0.125;
    // Each half has its own parameter from 0 to 1, which halves its tangents. From (0, 0) to (4,
    // 0) with tangents (0, 8) and (0, -8), m is (2, 0) + (0, 16) / 8 = (2, 2) and tm is (3, 0).
    const CQN_Point tm = (p3 - p0) * 0.75 - (t0 + t1) * 0.125;
    const double mid = (tStart + tEnd) / 2;
    SubdivideCubic(p0, t0 * 0.5, m, tm, threshold, levels - 1, maxLength, piece, tStart, mid);
    AppendPoint(m, piece, mid, false);
    SubdivideCubic(m, tm, p3, t1 * 0.5, threshold, levels - 1, maxLength, piece, mid, tEnd);
}

void Path::ConvertCommon(double threshold, ConversionMode mode)
{
    openSubpath = false;
    // Set before the first point is added, because AppendPoint reads it to decide whether to store
    // piece and t.
    backData = mode == ConversionMode::BackData;
    polyline.clear();
    if (commands.empty())
        return;
    const bool even = mode == ConversionMode::EvenLines;
    const double maxLength = even ? 4 * threshold : 0;
    std::size_t first = 0;
    CQN_Point current;
    if (commands[0]->Kind() == PathDescrKind::MoveTo) {
        current = commands[0]->p;
        first = 1;
    }
    int subpathStart = AppendPoint(current, 0, 0, true);
    // Straight pieces of the even conversion are divided into steps of the threshold.
    auto evenSteps = [&](const CQN_Point& from, const CQN_Point& to, int piece) {
        const double length = std::sqrt(CQN_Point::SquaredLength(to - from));
        // A threshold of zero would keep the loop below from ending. For length 10 and threshold 4
        // it adds points at 4 and 8, and the caller adds the end.
        if (!(length > threshold) || !(threshold > 0))
            return;
        for (int i = 1; i * threshold < length; ++i) {
            const double along = i * threshold;
            AppendPoint((from * (length - along) + to * along) * (1.0 / length), piece, 1, false);
        }
    };
    for (std::size_t i = first; i < commands.size(); ++i) {
        const PathDescr& cmd = *commands[i];
        const int piece = static_cast<int>(i);
        CQN_Point end = cmd.p;
        switch (cmd.Kind()) {
        case PathDescrKind::MoveTo:
            subpathStart = AppendPoint(end, piece, 0, true);
            break;
        case PathDescrKind::LineTo:
            if (even)
                evenSteps(current, end, piece);
            AppendPoint(end, piece, 1, false);
            break;
        case PathDescrKind::CubicTo: {
            const auto& cubic = static_cast<const PathDescrCubicTo&>(cmd);
            SubdivideCubic(current, cubic.start, end, cubic.end, threshold, kSubdivisionLevels, maxLength, piece,
                           0, 1);
            AppendPoint(end, piece, 1, false);
            break;
        }
        case PathDescrKind::Close: {
            const PolylinePoint& s = polyline[static_cast<std::size_t>(subpathStart)];
            // The start is copied out before evenSteps appends, since growth of the polyline can
            // invalidate s.
            end = CQN_Point(s.x, s.y);
            if (even)
                evenSteps(current, end, piece);
            AppendPoint(end, piece, 1, false);
            break;
        }
        }
        // In the even conversion a move of at most 0.00001 on both axes leaves current in place,
        // so tiny steps add up until they count.
        if (!even || std::fabs(end.x - current.x) > 0.00001 || std::fabs(end.y - current.y) > 0.00001)
            current = end;
    }
}

void Path::ConvertWithBackData(double threshold) { ConvertCommon(threshold, ConversionMode::BackData); }

void Path::Convert(double threshold) { ConvertCommon(threshold, ConversionMode::Plain); }

void Path::ConvertEvenLines(double threshold) { ConvertCommon(threshold, ConversionMode::EvenLines); }

// --- Filling a shape --------------------------------------------------------------

void Path::Fill(Shape* shape) const
{
    if (!shape)
        return;
    const int n = static_cast<int>(polyline.size());
    shape->Reset(n, n);
    if (n < 2)
        return;
    if (backData && !shape->HasBackData())
        shape->EnableBackData(true);
    // Points that no edge will use are added too, because the edges below take polyline indices as
    // point indices.
    for (const PolylinePoint& p : polyline)
        shape->AddPoint(p.x, p.y);
    auto near = [this](int a, int b) {
        const PolylinePoint& p = polyline[static_cast<std::size_t>(a)];
        const PolylinePoint& q = polyline[static_cast<std::size_t>(b)];
        return std::fabs(p.x - q.x) < 0.00001 && std::fabs(p.y - q.y) < 0.00001;
    };
    int start = 0;
    int lastKept = 0;
    int lastEdge = -1;
    bool onStart = false;
    auto closeSubpath = [&] {
        // A last point lying on the start has its edge reattached to the start itself, which
        // avoids a tiny closing edge. Points 0 to 4 with 4 on 0 give edges 0-1, 1-2, 2-3 and 3-0;
        // without point 4, the edge 3-0 is added below.
        if (onStart && lastEdge >= 0) {
            shape->DisconnectEnd(lastEdge);
            shape->ConnectEnd(start, lastEdge);
            return;
        }
        const int e = shape->AddEdge(lastKept, start);
        if (e >= 0 && backData) {
            ShapeBackData& b = shape->backData[static_cast<std::size_t>(e)];
            b.pathId = 0;
            b.pieceId = polyline[static_cast<std::size_t>(start)].piece;
            b.tStart = 0;
            b.tEnd = 1;
        }
    };
    for (int i = 1; i < n; ++i) {
        const PolylinePoint& p = polyline[static_cast<std::size_t>(i)];
        if (p.kind == PolylinePoint::MoveTo) {
            // Has to run before start and lastKept move on, as it closes the loop they still
            // describe.
            closeSubpath();
            start = lastKept = i;
            lastEdge = -1;
            onStart = false;
            continue;
        }
        // Measured against the last kept point, not the previous one, so a run of tiny steps
        // yields an edge once it has gone far enough.
        if (near(i, lastKept))
            continue;
        const int e = shape->AddEdge(lastKept, i);
        if (e >= 0 && backData) {
            const PolylinePoint& k = polyline[static_cast<std::size_t>(lastKept)];
            ShapeBackData& b = shape->backData[static_cast<std::size_t>(e)];
            b.pathId = 0;
            b.pieceId = p.piece;
            // A t is meaningful only within its own command. If the kept point ended the previous
            // command, usually with t = 1, this edge starts at 0 of the new one; a cubic with
            // points at 0.5 and 1 gives the ranges 0 to 0.5 and 0.5 to 1.
            b.tStart = k.piece == p.piece ? k.t : 0;
            b.tEnd = p.t;
        }
        lastEdge = e;
        lastKept = i;
        onStart = near(i, start);
    }
    // No move follows the last subpath, so it is closed here.
    closeSubpath();
}
