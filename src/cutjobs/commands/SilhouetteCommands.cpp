/*
 * Appends a record for each builder call while a box grows around the coordinates, and turns each
 * curve into points as it arrives. Begin must come before the first path, as it empties both the
 * list and the box. Mirror comes last: it takes its centre from the finished box and rewrites the
 * stored records in place.
 */
#include "cutjobs/commands/SilhouetteCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

/// Halving stops here whatever the length: 2^40 times 200 steps is far
/// beyond any mat.
constexpr int kMaxSubdivisionDepth = 40;

CQN_Point Bezier(const CQN_CubicBezier& s, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    return {a * s.P0.x + b * s.P1.x + c * s.P2.x + d * s.P3.x, a * s.P0.y + b * s.P1.y + c * s.P2.y + d * s.P3.y};
}

/// Truncation to a 32-bit whole number, mirrored about the centre when asked.
double Place(double v, bool mirrored, double centre)
{
    // The clamp keeps the value within the range of the cast, which is undefined outside it.
    // Truncation goes towards zero: 10.7 gives 10 and -3.7 gives -3.
    double whole = static_cast<double>(static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)));
    // The truncated value is mirrored and then truncated again, as the centre may hold a fraction:
    // 10 about 50.25 gives 40.25 + 50.25 = 90.5, stored as 90.
    if (mirrored)
        whole = std::trunc((centre - whole) + centre);
    return whole;
}

} // namespace

void CQN_VeskSilhouetteCommandCutCurve::SetCurve(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2,
                                                 const CQN_Point& p3)
{
    P0 = p0;
    P1 = p1;
    P2 = p2;
    P3 = p3;
    points.clear();
    Subdivide(CQN_CubicBezier(p0, p1, p2, p3), 0);
}

void CQN_VeskSilhouetteCommandCutCurve::Subdivide(CQN_CubicBezier segment, int depth)
{
    const double length = segment.ComputeLength();
    // A length that is infinite or not a number leaves this piece without points.
    if (!std::isfinite(length))
        return;
    // A piece of exactly 200 is no longer halved. The first half is finished before the second,
    // which keeps the points in curve order.
    if (length > 200 && depth < kMaxSubdivisionDepth) {
        CQN_CubicBezier first, second;
        segment.SplitAt(first, second, 0.5);
        Subdivide(first, depth + 1);
        Subdivide(second, depth + 1);
        return;
    }
    const int count = MeasuredSampleCount(length, 12);
    if (count > 0)
        AddCurvePoints(segment, count);
}

void CQN_VeskSilhouetteCommandCutCurve::AddCurvePoints(const CQN_CubicBezier& segment, int count)
{
    const double h = 1.0 / count;
    // Sampling starts one step in, as the start point is already the end of the piece before or
    // the tool's position. With a count of 4 the points lie at t = 0.25, 0.5, 0.75 and 1; the min
    // below stops rounding in the sum from carrying t past the end.
    double t = h;
    for (int i = 0; i < count; ++i) {
        points.push_back(Bezier(segment, t));
        t = std::min(t + h, 1.0);
    }
}

void CQN_VeskSilhouetteCommandList::Add(std::unique_ptr<CQN_VeskSilhouetteCommand> record)
{
    Append(std::move(record));
}

void CQN_VeskSilhouetteCommandList::Mirror(bool mirrorX, bool mirrorY, double centreX, double centreY)
{
    const auto place = [&](double& x, double& y) {
        x = Place(x, mirrorX, centreX);
        y = Place(y, mirrorY, centreY);
    };
    for (const auto& record : records_) {
        switch (record->GetType()) {
        case CommandType::Move: {
            auto& move = CommandAs<CQN_VeskSilhouetteCommandMove>(*record);
            place(move.x, move.y);
            break;
        }
        case CommandType::CutLine: {
            auto& line = CommandAs<CQN_VeskSilhouetteCommandCutLine>(*record);
            // The start keeps its unmirrored value; only the end is sent by the drivers.
            place(line.endX, line.endY);
            break;
        }
        case CommandType::CutCurve: {
            auto& curve = CommandAs<CQN_VeskSilhouetteCommandCutCurve>(*record);
            // The curve is not subdivided again: its points and its four defining points are each
            // placed on their own.
            for (CQN_Point& p : curve.points)
                place(p.x, p.y);
            for (CQN_Point* p : {&curve.P1, &curve.P2, &curve.P0, &curve.P3})
                place(p->x, p->y);
            break;
        }
        default: break;
        }
    }
}

CQN_VeskSilhouetteCommandBuilder::CQN_VeskSilhouetteCommandBuilder(CQN_VeskCutterSettings* settings)
    : CQN_VeskCommandBuilderBase(settings)
{
}

CQN_VeskSilhouetteCommandBuilder::~CQN_VeskSilhouetteCommandBuilder()
{
    list_.Clear();
}

void CQN_VeskSilhouetteCommandBuilder::Reset()
{
    list_.Clear();
}

bool CQN_VeskSilhouetteCommandBuilder::Begin()
{
    // Reset empties only the list, so the box is restored here; a box left from an earlier cut
    // would shift the mirror's centre.
    bounds_ = kEmptyCommandBounds;
    Reset();
    return true;
}

void CQN_VeskSilhouetteCommandBuilder::SetToolData(CQN_VeskCutterSettingsToolData* toolData)
{
    list_.Add(std::make_unique<CQN_VeskSilhouetteCommandCutToolData>(toolData));
    CQN_VeskCommandBuilderBase::SetToolData(toolData);
}

void CQN_VeskSilhouetteCommandBuilder::MoveTo(double x, double y)
{
    ExtendCommandBounds(bounds_, x, y);
    list_.Add(std::make_unique<CQN_VeskSilhouetteCommandMove>(x, y));
}

void CQN_VeskSilhouetteCommandBuilder::LineTo(double x0, double y0, double x1, double y1)
{
    // Only the end extends the box; the start counts through the call that led there.
    ExtendCommandBounds(bounds_, x1, y1);
    list_.Add(std::make_unique<CQN_VeskSilhouetteCommandCutLine>(x0, y0, x1, y1));
}

void CQN_VeskSilhouetteCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2,
                                               double x3, double y3)
{
    const CQN_CubicBezier segment({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    CQN_BezierBounds box;
    segment.GetBounds(box);
    ExtendCommandBounds(bounds_, box.minX, box.minY);
    ExtendCommandBounds(bounds_, box.maxX, box.maxY);
    auto curve = std::make_unique<CQN_VeskSilhouetteCommandCutCurve>();
    curve->SetCurve(segment.P0, segment.P1, segment.P2, segment.P3);
    list_.Add(std::move(curve));
}

void CQN_VeskSilhouetteCommandBuilder::EndPath(bool)
{
    list_.Add(std::make_unique<CQN_VeskSilhouetteCommandEndCut>());
}

void CQN_VeskSilhouetteCommandBuilder::Mirror(bool mirrorX, bool mirrorY)
{
    // Without an axis to mirror, the coordinates keep their fractions, as truncation happens only
    // in the list's Mirror.
    if (!mirrorX && !mirrorY)
        return;
    // A box from 100 to 300 has its centre at 200, so a point at 120 lands at 280.
    list_.Mirror(mirrorX, mirrorY, (bounds_.maxX - bounds_.minX) * 0.5 + bounds_.minX,
                 (bounds_.maxY - bounds_.minY) * 0.5 + bounds_.minY);
}

int CQN_VeskSilhouetteCommandBuilder::GetCommandCount() const
{
    return static_cast<int>(list_.Count());
}
