/*
 * Stretches a design vertically between a top and a bottom curve, each a circle or a pair of
 * straight arms, after scaling it about its centre. Apply stores the selection's corners, builds
 * both curves together with the guide, and then lets MapEntries send the points through the mapper
 * to MapBetweenCurves. That method probes the curves with a vertical line, so the corners,
 * widthFactor and curves must all belong to the current settings. The two sync methods stand apart
 * from this path: they only rewrite one offset from the other, and the curves follow at the next
 * Apply.
 */
#include "effects/BridgeWarp.h"

#include "foundation/geometry/Polyline.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/stroke/StrokeDash.h"

#include <algorithm>
#include <cmath>

namespace {

/// The circle through (g, e), (mid, p) and (h, e); false when the three
/// points are collinear (or the chord has no width).
bool CircleThrough(double g, double h, double e, double p, CQN_Point& centre, double& radius)
{
    const double mid = (h - g) / 2 + g;
    // The negated tests turn away NaN as well as a chord without width.
    if (!(mid - g > 0) || !(h - mid > 0))
        return false;
    // Slopes from the left end to the middle and from the middle to the right end. They are equal
    // when p lies on the edge, and leaving then also keeps a zero s1 out of the division below.
    const double s1 = (p - e) / (mid - g);
    const double s2 = (e - p) / (h - mid);
    if (s1 == s2)
        return false;
    // The middles of the two chords and their slopes fix the centre. For g = 0, h = 200, e = 100,
    // p = 50 the slopes are -0.5 and 0.5, the centre is (100, 175) and the radius 125, which also
    // reaches (0, 100).
    centre.x = ((mid + h) * s1 - (mid + g) * s2) / (2 * (s1 - s2));
    centre.y = (p + e) / 2 - (centre.x - (mid + g) / 2) / s1;
    radius = std::hypot(centre.x - mid, centre.y - p);
    // A nearly flat edge can push the radius beyond what a double holds; it is then handled as
    // flat.
    return std::isfinite(radius);
}

CQN_Point Unit(const CQN_Point& from, const CQN_Point& to)
{
    const double len = std::hypot(to.x - from.x, to.y - from.y);
    // Coincident points have no direction and would otherwise divide by zero.
    return len > 0 ? CQN_Point((to.x - from.x) / len, (to.y - from.y) / len) : CQN_Point();
}

} // namespace

std::vector<CQN_Point> IntersectCircleLine(const CQN_Point& centre, double radius, const CQN_Point& a,
                                           const CQN_Point& b)
{
    std::vector<CQN_Point> out;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (!(len2 > 0))
        return out;
    // The foot of the perpendicular from the centre onto the line.
    const double t = ((centre.x - a.x) * dx + (centre.y - a.y) * dy) / len2;
    const CQN_Point foot(a.x + t * dx, a.y + t * dy);
    const double distance = std::hypot(centre.x - foot.x, centre.y - foot.y);
    // Half the chord, expressed as a fraction of a to b: radius 5 and distance 3 give 4, so a line
    // of length 10 has along = 0.4. A radius of 0, which marks a flat curve, yields no point here.
    if (distance < radius) {
        const double along = std::sqrt(radius * radius - distance * distance) / std::sqrt(len2);
        out.emplace_back(foot.x - along * dx, foot.y - along * dy);
        out.emplace_back(foot.x + along * dx, foot.y + along * dy);
    } else if (distance == radius && radius != 0) {
        out.push_back(foot);
    }
    return out;
}

CQN_VeskFxBridgeWarp::CQN_VeskFxBridgeWarp() = default;
CQN_VeskFxBridgeWarp::~CQN_VeskFxBridgeWarp() = default;

// Keeps the unscaled selection. MapBetweenCurves measures a point's relative height against it,
// while the curves are built on the scaled edges.
void CQN_VeskFxBridgeWarp::StoreCorners()
{
    x0 = bounds.x0;
    y0 = bounds.y0;
    x1 = bounds.x1;
    y1 = bounds.y1;
    halfHeight = (y1 - y0) / 2;
    halfWidth = (x1 - x0) / 2;
    centreX = x0 + halfWidth;
    centreY = y0 + halfHeight;
}

void CQN_VeskFxBridgeWarp::BuildCurve(Curve& curve, double edge, double peakY)
{
    const double g = bounds.x0;
    const double h = bounds.x1;
    const double mid = (h - g) / 2 + g;
    if (!CircleThrough(g, h, edge, peakY, curve.centre, curve.radius)) {
        curve.centre = {mid, 0};
        // Radius 0 makes the circle test find nothing, so in arc mode MapBetweenCurves falls back
        // to the straight edge.
        curve.radius = 0;
        curve.arms[0] = {-9999, edge};
        curve.arms[1] = {0, edge};
        curve.arms[2] = {9999, edge};
        // The flat edge reaches across any design.
        const double reach = std::max(9999.0, std::fabs(mid) + (h - g) * std::max(1.0, widthFactor) + 1000);
        // As reach exceeds the distance of mid from 0, the ends lie on either side of x = 0, where
        // the middle point of the flat arms stays.
        curve.arms[0].x = mid - reach;
        curve.arms[2].x = mid + reach;
        guide->MoveTo(curve.arms[0].x, edge);
        guide->LineTo(curve.arms[2].x, edge);
        return;
    }
    const CQN_Point peak(mid, peakY);
    if (settings.straightWarp) {
        // The arms run past the design's widest point (its width after
        // scaling), however steep they are.
        const CQN_Point toLeft = Unit(peak, {g, edge});
        const CQN_Point toRight = Unit(peak, {h, edge});
        const double across = (h - g) / 2 * std::max(1.0, widthFactor) + UnitsPerInch;
        // The horizontal share of the steeper arm. To get 600 units across with a share of 0.5 the
        // arm must be 1200 long; the bounds 1e-9 and 1e9 keep a nearly vertical arm finite.
        const double steep = std::max(std::min(std::fabs(toLeft.x), std::fabs(toRight.x)), 1e-9);
        const double length = std::min(std::max(1000.0, across / steep), 1e9);
        curve.arms[0] = peak + toLeft * length;
        curve.arms[1] = peak;
        curve.arms[2] = peak + toRight * length;
        guide->MoveTo(curve.arms[0].x, curve.arms[0].y);
        guide->LineTo(peak.x, peak.y);
        guide->LineTo(curve.arms[2].x, curve.arms[2].y);
    } else {
        // The guide receives the whole circle, although the design follows one side of it, picked
        // later by the sign of the offset.
        const CQN_Point& c = curve.centre;
        const double r = curve.radius;
        (void)guide->EndPath(0);
        (void)guide->AddCircle({c.x - r, c.y - r, c.x + r, c.y + r});
    }
}

void CQN_VeskFxBridgeWarp::BuildGuide()
{
    // Set before the curves are built, because BuildCurve sizes the arms with widthFactor. A
    // selection without width keeps factor 1 instead of dividing by zero.
    const double selectionWidth = boundsInches.Width();
    widthFactor = selectionWidth > 0 ? settings.scaleWidth / selectionWidth : 1;
    // Half of the height change goes to either edge, so the centre stays put: 2 inches scaled to 3
    // moves both edges out by half an inch, and a smaller height moves them in.
    const double grow = (settings.scaleHeight - boundsInches.Height()) * UnitsPerInch / 2;
    const double t = bounds.y0 - grow;
    const double b = bounds.y1 + grow;
    guide = std::make_unique<CQN_VeskPathList>();
    // The offset is subtracted because y grows downwards, so a positive one raises the middle.
    BuildCurve(topCurve, t, t - UnitsPerInch * settings.topOffset);
    BuildCurve(bottomCurve, b, b - UnitsPerInch * settings.bottomOffset);
    (void)guide->EndPath(0);
    guide->RecomputeListBounds();
}

void CQN_VeskFxBridgeWarp::MapBetweenCurves(double x, double y, double& outX, double& outY) const
{
    // Scaled before probing, so the curves are read at the x where the point ends up.
    if (widthFactor != 1)
        x = (x - centreX) * widthFactor + centreX;
    outX = x;
    outY = y;
    // A design without height has no band to stretch.
    if (!(halfHeight > 0))
        return;
    // The same edges as in BuildGuide; the two calculations must agree, since t and b stand in
    // wherever a curve is not hit.
    const double grow = (settings.scaleHeight - boundsInches.Height()) * UnitsPerInch / 2;
    const double t = bounds.y0 - grow;
    const double b = bounds.y1 + grow;
    // The probe must start above and end below both curves because the straight mode tests
    // segments, not endless lines.
    const CQN_Point probeTop(x, std::min(bounds.y0 - 2 * topCurve.radius,
                                         t - std::fabs(UnitsPerInch * settings.topOffset) - UnitsPerInch));
    const CQN_Point probeBottom(x,
                                std::max(bounds.y1 + 2 * bottomCurve.radius,
                                         b + std::fabs(UnitsPerInch * settings.bottomOffset) + UnitsPerInch));
    const auto pick = [&](const Curve& curve, double offset, double fallback) {
        std::vector<CQN_Point> hits;
        if (settings.straightWarp) {
            for (int i = 0; i < 2; ++i) {
                double hx = 0;
                double hy = 0;
                if (IntersectSegments(probeTop.x, probeTop.y, probeBottom.x, probeBottom.y, curve.arms[i].x,
                                      curve.arms[i].y, curve.arms[i + 1].x, curve.arms[i + 1].y, hx,
                                      hy) == SegmentIntersection::Crossing)
                    hits.emplace_back(hx, hy);
            }
        } else {
            hits = IntersectCircleLine(curve.centre, curve.radius, probeTop, probeBottom);
        }
        // Reached on a flat curve in arc mode and where the vertical line passes beside the
        // circle.
        if (hits.empty())
            return fallback;
        double chosen = hits.front().y;
        // With the centre at (100, 175) and radius 125, the line x = 100 hits y = 50 and y = 300.
        // A positive offset takes the upper one, 50; zero or a negative offset takes the lower.
        for (const CQN_Point& p : hits)
            chosen = offset > 0 ? std::min(chosen, p.y) : std::max(chosen, p.y);
        return chosen;
    };
    const double yt = pick(topCurve, settings.topOffset, t);
    const double yb = pick(bottomCurve, settings.bottomOffset, b);
    // The old centre line goes to the middle of the band, and the halves are stretched separately.
    // For a selection from 0 to 200 with yt = -50 and yb = 200, j is 75 and y = 50 becomes 75 +
    // 0.5 * (-125) = 12.5.
    const double j = (yb - yt) / 2 + yt;
    if (y < centreY)
        outY = j + (centreY - y) / halfHeight * (yt - j);
    else
        outY = j + (y - centreY) / halfHeight * (yb - j);
}

bool CQN_VeskTranslateCurve_BridgeWarp::MapPoint(double x, double y, double& outX, double& outY)
{
    // MapBetweenCurves already works in absolute page units, so no origin is applied.
    centerX = 0;
    centerY = 0;
    fx->MapBetweenCurves(x, y, outX, outY);
    return true;
}

bool CQN_VeskFxBridgeWarp::Apply()
{
    ClearResults();
    // The corners and the curves must be ready before MapEntries, which reads both through the
    // mapper.
    StoreCorners();
    BuildGuide();
    MapEntries(mapper);
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxBridgeWarp::BuildResultGroup(unsigned flags)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(flags);
    if (guide) {
        std::unique_ptr<CQN_VeskObjectShape> shape = OutlineShape(*guide);
        StrokeDashSet* dashes = GetUserStrokeDashSet();
        // Index 1 is the second dash, hence the count of at least 2; with fewer the shape keeps
        // the stroke it came with.
        if (dashes && dashes->GetCount() >= 2)
            shape->SetStrokeDash(dashes->GetDash(1), true);
        group->AddChild(std::move(shape));
    }
    return group;
}

void CQN_VeskFxBridgeWarp::SyncBottomOffset()
{
    // Equal offsets over the same width give parallel arms.
    if (settings.straightWarp) {
        settings.bottomOffset = settings.topOffset;
        return;
    }
    const double grow = (settings.scaleHeight - boundsInches.Height()) * UnitsPerInch / 2;
    const double t = bounds.y0 - grow;
    const double b = bounds.y1 + grow;
    CQN_Point c;
    double r = 0;
    // A flat top has no centre to share, so the bottom becomes flat too.
    if (!CircleThrough(bounds.x0, bounds.x1, t, t - UnitsPerInch * settings.topOffset, c, r)) {
        settings.bottomOffset = 0;
        return;
    }
    // The concentric arc through the bottom corners peaks above the centre
    // when the top arc is raised and below it when the top arc sags. Once a
    // raised top arc is so round that its centre lies above the band's middle
    // line, the upper peak would pass over the top arc and turn the design
    // over, so the bottom arc takes the lower side of the centre instead.
    const double d = std::hypot(c.x - bounds.x0, c.y - b);
    const double peak = c.y < (t + b) / 2 ? c.y + d : c.y - d;
    settings.bottomOffset = (b - peak) / UnitsPerInch;
}

void CQN_VeskFxBridgeWarp::SyncTopOffset()
{
    if (settings.straightWarp) {
        settings.topOffset = settings.bottomOffset;
        return;
    }
    const double grow = (settings.scaleHeight - boundsInches.Height()) * UnitsPerInch / 2;
    const double t = bounds.y0 - grow;
    const double b = bounds.y1 + grow;
    CQN_Point c;
    double r = 0;
    // Here the chord is the bottom edge, and d below is measured to the top corners.
    if (!CircleThrough(bounds.x0, bounds.x1, b, b - UnitsPerInch * settings.bottomOffset, c, r)) {
        settings.topOffset = 0;
        return;
    }
    // The mirror of the above: a sagging bottom arc whose centre lies below
    // the band's middle line gives the top arc the upper side of the centre.
    const double d = std::hypot(c.x - bounds.x0, c.y - t);
    // With t = 100, b = 200, x0 = 0 and the centre at (100, 125), above the middle line, the peak
    // is 125 + 103.1 = 228.1. The offset comes out negative, so the top sags along with the
    // bottom.
    const double peak = c.y > (t + b) / 2 ? c.y - d : c.y + d;
    settings.topOffset = (t - peak) / UnitsPerInch;
}
