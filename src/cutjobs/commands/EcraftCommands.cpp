/*
 * Records a cut as a flat list of eCraft records, choosing for each curve between sampling and an
 * arc fit. CurveTo measures the curve once and uses that length both for the choice and for the
 * sample count. Fitted line pieces go back through LineTo, so they become the same records as
 * plain lines. The inherited bounds are not widened here.
 */
#include "cutjobs/commands/EcraftCommands.h"

#include "foundation/geometry/CubicBezier.h"

void CQN_VeskEcraftCommandCutCurve::Sample(double length)
{
    points.clear();
    // One sample per whole 2 steps: a length of 9 gives 4 samples, at t = 0.25, 0.5, 0.75 and 1.
    const int n = MeasuredSampleCount(length, 2);
    for (int i = 1; i <= n; ++i) {
        // Dividing i by n, rather than adding up a step, makes the last t exactly 1, so the last
        // sample is P3 itself.
        const double t = static_cast<double>(i) / n;
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        points.push_back(
            {a * P0.x + b * P1.x + c * P2.x + d * P3.x, a * P0.y + b * P1.y + c * P2.y + d * P3.y});
    }
}

CQN_VeskEcraftCommandBuilder::CQN_VeskEcraftCommandBuilder(CQN_VeskCutterSettings* settings)
    : CQN_VeskCommandBuilderBase(settings)
{
    // The same constant is the threshold in CurveTo, so the fit's minimum length and the choice to
    // fit stay in step.
    arcs_.minimumCurveLength = kLongestSampledCurve;
    arcs_.angleTolerance = 0.001;
    arcs_.depthLimit = 4;
    arcs_.radiusTolerance = 0.1;
    arcs_.handleTolerance = 0.1;
    arcs_.shortArcsAsLines = true;
    arcs_.maximumDeviation = 1.0;
}

void CQN_VeskEcraftCommandBuilder::ActionDraw()
{
    records_.push_back(std::make_unique<CQN_VeskEcraftCommandCutActionDraw>());
}

void CQN_VeskEcraftCommandBuilder::ActionCut()
{
    records_.push_back(std::make_unique<CQN_VeskEcraftCommandCutActionCut>());
}

void CQN_VeskEcraftCommandBuilder::MoveTo(double x, double y)
{
    records_.push_back(std::make_unique<CQN_VeskEcraftCommandMove>(x, y));
}

void CQN_VeskEcraftCommandBuilder::LineTo(double, double, double x1, double y1)
{
    // The start is dropped; the line runs from wherever the previous record ended.
    records_.push_back(std::make_unique<CQN_VeskEcraftCommandCutLine>(x1, y1));
}

void CQN_VeskEcraftCommandBuilder::CurveTo(double x0, double y0, double x1, double y1, double x2, double y2,
                                           double x3, double y3)
{
    CQN_CubicBezier curve({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    const double length = curve.ComputeLength();
    if (length > kLongestSampledCurve) {
        std::vector<ArcSegmentRecord> pieces;
        // The pieces are used only when the fit succeeds; otherwise control falls through to the
        // sampled record below.
        if (ApproximateCurveWithArcs(pieces, x0, y0, x1, y1, x2, y2, x3, y3, arcs_)) {
            for (const ArcSegmentRecord& piece : pieces) {
                if (piece.type == ArcSegmentType::Arc) {
                    auto arc = std::make_unique<CQN_VeskEcraftCommandCutArc>();
                    arc->start = piece.start;
                    arc->centre = piece.centre;
                    arc->end = piece.end;
                    // A sweep of -0.5 gives 1; zero or a positive sweep gives 0.
                    arc->direction = piece.sweep < 0 ? 1 : 0;
                    records_.push_back(std::move(arc));
                } else {
                    LineTo(piece.start.x, piece.start.y, piece.end.x, piece.end.y);
                }
            }
            return;
        }
    }
    auto record = std::make_unique<CQN_VeskEcraftCommandCutCurve>(curve.P0, curve.P1, curve.P2, curve.P3);
    record->Sample(length);
    records_.push_back(std::move(record));
}
