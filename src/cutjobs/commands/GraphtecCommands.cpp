/*
 * Builds the Graphtec record list, widening the bounds as each move, line or curve arrives, and
 * can then mirror the finished list in place. Begin must run before the first point, because it
 * sets the inverted empty box that the min-max widening relies on. Curves are sampled before they
 * are appended, so Mirror moves finished samples instead of computing them again. Mirror comes
 * last, since its centre is taken from the bounds of everything added.
 */
#include "cutjobs/commands/GraphtecCommands.h"

#include "foundation/geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>

std::unique_ptr<CQN_VeskGraphtecCommand> CQN_VeskGraphtecCommandMove::Clone() const
{
    return std::make_unique<CQN_VeskGraphtecCommandMove>(*this);
}

std::unique_ptr<CQN_VeskGraphtecCommand> CQN_VeskGraphtecCommandCutLine::Clone() const
{
    return std::make_unique<CQN_VeskGraphtecCommandCutLine>(*this);
}

std::unique_ptr<CQN_VeskGraphtecCommand> CQN_VeskGraphtecCommandCutCurve::Clone() const
{
    // Built from the four points instead of copied, so the clone needs its own Sample call before
    // its samples are read.
    return std::make_unique<CQN_VeskGraphtecCommandCutCurve>(P0, P1, P2, P3);
}

std::unique_ptr<CQN_VeskGraphtecCommand> CQN_VeskGraphtecCommandEndCut::Clone() const
{
    return std::make_unique<CQN_VeskGraphtecCommandEndCut>();
}

void CQN_VeskGraphtecCommandCutCurve::Sample()
{
    CQN_CubicBezier curve(P0, P1, P2, P3);
    const double length = curve.ComputeLength();
    int n = MeasuredSampleCount(length, 20);
    // Counts of 0 to 2 become 4, while 3 stays 3: a length of 50 gives 2 whole steps and so 4
    // samples, a length of 65 gives 3.
    if (n < 3)
        n = 4;
    samples.clear();
    samples.reserve(static_cast<std::size_t>(n));
    const double step = 1.0 / n;
    double t = step;
    for (int i = 0; i < n; ++i) {
        CQN_Point p;
        CQN_CubicBezier::PointAtParameter(p, P0, P1, P2, P3, static_cast<float>(t));
        samples.push_back(p);
        // The cap keeps rounding in the repeated addition from carrying t past the curve's end. A
        // sum just short of 1 is rounded to 1 by the cast to float.
        t = std::min(t + step, 1.0);
    }
}

CQN_VeskGraphtecCommandBuilder::~CQN_VeskGraphtecCommandBuilder()
{
    Reset();
}

void CQN_VeskGraphtecCommandBuilder::Reset()
{
    // `last_` points into `records_` without owning, so it must not outlive them.
    last_ = nullptr;
    records_.clear();
}

bool CQN_VeskGraphtecCommandBuilder::Begin()
{
    Reset();
    bounds_ = kEmptyCommandBounds;
    return true;
}

void CQN_VeskGraphtecCommandBuilder::Append(std::unique_ptr<CQN_VeskGraphtecCommand> record)
{
    // Read before the move below empties `record`.
    last_ = record.get();
    records_.push_back(std::move(record));
}

void CQN_VeskGraphtecCommandBuilder::MoveTo(double x, double y)
{
    ExtendCommandBounds(bounds_, x, y);
    Append(std::make_unique<CQN_VeskGraphtecCommandMove>(x, y));
}

void CQN_VeskGraphtecCommandBuilder::LineTo(double x0, double y0, double x1, double y1)
{
    // Only the end widens the box; the start is expected to be in it already, from the move or cut
    // before.
    ExtendCommandBounds(bounds_, x1, y1);
    Append(std::make_unique<CQN_VeskGraphtecCommandCutLine>(x0, y0, x1, y1));
}

void CQN_VeskGraphtecCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2,
                                             double x3, double y3)
{
    auto curve = std::make_unique<CQN_VeskGraphtecCommandCutCurve>(CQN_Point{x0, y0}, CQN_Point{x1, y1},
                                                                   CQN_Point{x2, y2}, CQN_Point{x3, y3});
    CQN_BezierBounds box;
    CQN_CubicBezier(curve->P0, curve->P1, curve->P2, curve->P3).GetBounds(box);
    // Two opposite corners are enough to take in the whole box.
    ExtendCommandBounds(bounds_, box.minX, box.minY);
    ExtendCommandBounds(bounds_, box.maxX, box.maxY);
    curve->Sample();
    Append(std::move(curve));
}

void CQN_VeskGraphtecCommandBuilder::EndPath(bool)
{
    // A path end is never the first record of a list.
    if (!records_.empty())
        Append(std::make_unique<CQN_VeskGraphtecCommandEndCut>());
}

void CQN_VeskGraphtecCommandBuilder::Mirror(bool mirrorX, bool mirrorY)
{
    // Without a flag the coordinates also keep their fractions; with either flag set, both axes
    // are truncated below.
    if (!mirrorX && !mirrorY)
        return;
    const double cx = bounds_.minX + (bounds_.maxX - bounds_.minX) / 2;
    const double cy = bounds_.minY + (bounds_.maxY - bounds_.minY) / 2;
    // Truncates, reflects about the centre, then truncates again because the centre may be
    // fractional. With x bounds 10 to 51 the centre is 30.5, so 12.7 becomes 12 and then 49.
    const auto place = [&](double& x, double& y) {
        x = std::trunc(x);
        if (mirrorX)
            x = std::trunc(cx - x + cx);
        y = std::trunc(y);
        if (mirrorY)
            y = std::trunc(cy - y + cy);
    };
    for (const auto& record : records_) {
        switch (record->GetType()) {
        case GraphtecCommandType::Move: {
            auto& move = static_cast<CQN_VeskGraphtecCommandMove&>(*record);
            place(move.x, move.y);
            break;
        }
        case GraphtecCommandType::CutLine: {
            auto& line = static_cast<CQN_VeskGraphtecCommandCutLine&>(*record);
            // Only the end point is placed; fromX and fromY keep their earlier values.
            place(line.toX, line.toY);
            break;
        }
        case GraphtecCommandType::CutCurve: {
            auto& curve = static_cast<CQN_VeskGraphtecCommandCutCurve&>(*record);
            // Samples and control points are stored separately, so both must be placed to keep the
            // record consistent and let a clone carry the mirrored curve.
            for (CQN_Point& p : curve.samples)
                place(p.x, p.y);
            for (CQN_Point* p : {&curve.P0, &curve.P1, &curve.P2, &curve.P3})
                place(p->x, p->y);
            break;
        }
        case GraphtecCommandType::EndCut: break;
        }
    }
}
