/*
 * Bends a design along cubic Béziers derived from the settings and the selection's bounds. In both
 * effects Apply builds the curves first and then hands the mapper to MapEntries; the mapper
 * reaches back through fx for the curves, so no point may be mapped before they exist. The arch
 * finds its place on the curves by arc length, the bulge by crossing them with vertical and
 * horizontal lines. Apply also leaves a guide path list, which BuildResultGroup adds to its group;
 * the arch gives the guide up at that point, while the bulge keeps it until the next Apply.
 */
#include "effects/ArchBulge.h"

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <cmath>

namespace {

// The handle length, as a share of the radius, with which one cubic closely follows a quarter of a
// circle or, scaled per axis, of an ellipse.
constexpr double kKappa = 0.5522847498;

} // namespace

// --- arch --------------------------------------------------------------------------------------

CQN_VeskFxArch::CQN_VeskFxArch() = default;
// Defined where PathList.h is included, because destroying the guide's unique_ptr needs the
// complete type.
CQN_VeskFxArch::~CQN_VeskFxArch() = default;

void CQN_VeskTranslateCurve_Arch::SetCenterFromBounds()
{
    // The rectangle is in inches and the centre in page units: x0 = 1 and x1 = 3 give 2 *
    // UnitsPerInch. With y downwards, y1 is the bottom edge.
    centerX = ((rectangle.x1 - rectangle.x0) / 2 + rectangle.x0) * UnitsPerInch;
    centerY = rectangle.y1 * UnitsPerInch;
}

void CQN_VeskFxArch::BuildQuarters()
{
    const double rx = UnitsPerInch * settings.width / 2;
    const double ry = UnitsPerInch * settings.height / 2;
    const double kx = kKappa * rx;
    const double ky = kKappa * ry;
    quarters[0] = {{-rx, 0}, {-rx, -ky}, {-kx, -ry}, {0, -ry}};
    quarters[1] = {{0, -ry}, {kx, -ry}, {rx, -ky}, {rx, 0}};
    quarters[2] = {{rx, 0}, {rx, ky}, {kx, ry}, {0, ry}};
    quarters[3] = {{0, ry}, {-kx, ry}, {-rx, ky}, {-rx, 0}};
    // The return value is dropped; the call is made for the length kept in the quarter, which
    // MapPoint adds up to the perimeter and walks along.
    for (CQN_CubicBezier& q : quarters)
        (void)q.ComputeLength();
}

bool CQN_VeskTranslateCurve_Arch::MapPoint(double x, double y, double& outX, double& outY)
{
    const double dx = x - centerX;
    const double dy = y - centerY;
    CQN_CubicBezier* q = fx->quarters;
    const double ry = UnitsPerInch * fx->settings.height / 2;
    // On the centre line the arc length is 0 and outwards is straight up, so the point just rises
    // by ry, from the bottom edge to the ellipse's top.
    if (dx == 0) {
        outX = centerX;
        outY = centerY + dy - ry;
        return true;
    }
    const double perimeter = q[0].length + q[1].length + q[2].length + q[3].length;
    // An ellipse without size or a distance that is not finite would make fmod return NaN, so such
    // points are treated as lying on the centre line.
    if (!(perimeter > 0) || !std::isfinite(dx)) {
        outX = centerX;
        outY = centerY + dy - ry;
        return true;
    }
    // Clockwise from the top for the right half, counter-clockwise (on the
    // reversed quarters) for the left; a distance beyond the perimeter wraps.
    static constexpr int kClockwise[4] = {1, 2, 3, 0};
    // Quarter 0 is stored from left to top, so the way left from the top runs it backwards, then
    // quarters 3, 2 and 1, also backwards.
    static constexpr int kCounter[4] = {0, 3, 2, 1};
    const bool reversed = dx < 0;
    const int* order = reversed ? kCounter : kClockwise;
    // With a perimeter of 1000, a point 1200 units to the right lands at arc length 200, on top of
    // what is already there.
    double remaining = std::fmod(std::fabs(dx), perimeter);
    int quarter = order[0];
    double t = 0;
    // Walks quarter by quarter, taking off the length of those passed, until the remaining
    // distance falls inside one. If rounding lets the distance slip past the last quarter, the
    // walk goes round once more from 0 instead of failing.
    for (int step = 0; step < 8; ++step) {
        quarter = order[step % 4];
        if (q[quarter].GetParamAtLength(remaining, t, reversed))
            break;
        remaining -= q[quarter].length;
        t = 1;
        if (remaining < 0)
            remaining = 0;
    }
    CQN_Point p;
    CQN_Point d;
    q[quarter].GetPointAndTangent(t, p, d, reversed);
    // The outward direction comes from the curve's derivative alone; the
    // signs pick the quarter's outward side.
    const double ex = std::fabs(d.x);
    // Swapping the components of the tangent gives the normal. At the top of quarter 1 the tangent
    // is horizontal, so ey is 0 and the normal becomes (0, -ex), straight up.
    const double ey = std::fabs(d.y);
    double nx = 0;
    double ny = 0;
    switch (quarter) {
    case 0:
        nx = -ey;
        ny = -ex;
        break;
    case 1:
        nx = ey;
        ny = -ex;
        break;
    case 2:
        nx = ey;
        ny = ex;
        break;
    default:
        nx = -ey;
        ny = ex;
        break;
    }
    const double len = std::hypot(nx, ny);
    // Points above the bottom edge have a negative dy, so -dy moves them outwards: dy = -10 ends
    // 10 units outside the ellipse. Without a derivative there is no direction, and the point
    // stays on the curve.
    if (len != 0) {
        outX = centerX + p.x + nx / len * (-dy);
        outY = centerY + p.y + ny / len * (-dy);
    } else {
        outX = centerX + p.x;
        outY = centerY + p.y;
    }
    return true;
}

bool CQN_VeskFxArch::Apply()
{
    // Must come before MapEntries, since the mapper reads the quarters and their lengths.
    BuildQuarters();
    MapEntries(mapper);
    // The guide is centred on the selection's centre, not on the mapping's
    // origin at the middle of its bottom edge.
    guide = std::make_unique<CQN_VeskPathList>();
    const double ox = bounds.CenterX();
    const double oy = bounds.CenterY();
    guide->MoveTo(quarters[0].P0.x + ox, quarters[0].P0.y + oy);
    for (const CQN_CubicBezier& q : quarters)
        if (CQN_VeskPath* path = guide->GetCurrentPath())
            path->CurveTo(q.P1.x + ox, q.P1.y + oy, q.P2.x + ox, q.P2.y + oy, q.P3.x + ox, q.P3.y + oy);
    (void)guide->EndPath(0);
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxArch::BuildResultGroup(unsigned flags)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(flags);
    // The guide is released once its shape is in the group, so a second call without a new Apply
    // adds none.
    if (guide) {
        group->AddChild(OutlineShape(*guide));
        guide.reset();
    }
    group->SetFillType(FillType::None);
    return group;
}

bool CQN_VeskFxArch::CommitToObjects(CQN_UndoAction_Vesk*)
{
    // Nothing to commit counts as success and leaves the page untouched.
    if (entries.empty())
        return true;
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject* root = nullptr;
    std::unique_ptr<CQN_VeskObjectGroup> group = GatherResultsIntoGroup(false, page, root);
    guide.reset();
    // Centring has to happen while the group is still owned here; the next call takes it over.
    CentreOnSelection(*group);
    AppendOnTop(std::move(group), page, root);
    return true;
}

void CQN_VeskFxArch::ClearGuide(CQN_VeskPage* page)
{
    // Without a page the call does nothing and the guide stays.
    if (page)
        guide.reset();
}

// --- bulge -------------------------------------------------------------------------------------

CQN_VeskFxBulge::CQN_VeskFxBulge() = default;
CQN_VeskFxBulge::~CQN_VeskFxBulge() = default;

void CQN_VeskFxBulge::BuildSides()
{
    x0 = bounds.x0;
    y0 = bounds.y0;
    x1 = bounds.x1;
    y1 = bounds.y1;
    const double w = x1 - x0;
    const double h = y1 - y0;
    const auto& s = settings;
    // The straight lines at the full offsets. MapBetweenSides aims its probes 200 units beyond
    // them so that they reach past the curves.
    topLimit = y0 - UnitsPerInch * s.topOffset;
    leftLimit = x0 - UnitsPerInch * s.leftOffset;
    rightLimit = x1 + UnitsPerInch * s.rightOffset;
    bottomLimit = y1 + UnitsPerInch * s.bottomOffset;
    halfHeight = h / 2;
    halfWidth = w / 2;
    centreX = x0 + halfWidth;
    centreY = y0 + halfHeight;
    // 4/3 puts each side's midpoint exactly at its offset from the straight side.
    const double c = 4.0 / 3.0 * UnitsPerInch;
    // The curve percentage sets how far the handles sit in from the corners: 25 on a side of 400
    // units puts them 100 units from either end. A negative offset bends the side inwards.
    top = {{x0, y0},
           {x0 + s.topCurve / 100 * w, y0 - c * s.topOffset},
           {x1 - s.topCurve / 100 * w, y0 - c * s.topOffset},
           {x1, y0}};
    right = {{x1, y0},
             {x1 + c * s.rightOffset, y0 + s.rightCurve / 100 * h},
             {x1 + c * s.rightOffset, y1 - s.rightCurve / 100 * h},
             {x1, y1}};
    bottom = {{x0, y1},
              {x0 + s.bottomCurve / 100 * w, y1 + c * s.bottomOffset},
              {x1 - s.bottomCurve / 100 * w, y1 + c * s.bottomOffset},
              {x1, y1}};
    left = {{x0, y0},
            {x0 - c * s.leftOffset, y0 + s.leftCurve / 100 * h},
            {x0 - c * s.leftOffset, y1 - s.leftCurve / 100 * h},
            {x0, y1}};
    // The sides do not form one continuous run, as the bottom goes left to right and the left side
    // top to bottom, so each starts with its own MoveTo.
    guide = std::make_unique<CQN_VeskPathList>();
    for (const CQN_CubicBezier* side : {&top, &right, &bottom, &left}) {
        guide->MoveTo(side->P0.x, side->P0.y);
        if (CQN_VeskPath* path = guide->GetCurrentPath())
            path->CurveTo(side->P1.x, side->P1.y, side->P2.x, side->P2.y, side->P3.x, side->P3.y);
    }
    (void)guide->EndPath(0);
}

// Both axes probe from the original x and y, not from a coordinate already moved, so the order of
// the two blocks does not matter. A coordinate on its centre line, or whose probe misses the side,
// stays as it was.
void CQN_VeskFxBulge::MapBetweenSides(double x, double y, double& outX, double& outY) const
{
    outX = x;
    outY = y;
    std::vector<CQN_Point> hits;
    std::vector<double> params;
    const auto first = [&](const CQN_CubicBezier& side, CQN_Point a, CQN_Point b, CQN_Point& hit) {
        hits.clear();
        params.clear();
        if (side.IntersectLine(a, b, hits, params) < 1)
            return false;
        // If a strongly bent side is crossed more than once, the first reported crossing decides.
        hit = hits.front();
        return true;
    };
    CQN_Point hit;
    // A side without extent across it has nothing to stretch.
    if (halfHeight > 0) {
        // The distance from the centre line is scaled so that the straight edge lands on the
        // curve. For a selection from y = 0 to 200 and a hit at -50, y = 50 becomes 100 + 0.5 *
        // (-150) = 25; with a hit at 0 it would stay 50.
        if (y < centreY && first(top, {x, centreY}, {x, topLimit - 200}, hit))
            outY = centreY + (centreY - y) / halfHeight * (hit.y - centreY);
        else if (y > centreY && first(bottom, {x, centreY}, {x, bottomLimit + 200}, hit))
            outY = centreY + (y - centreY) / halfHeight * (hit.y - centreY);
    }
    if (halfWidth > 0) {
        if (x < centreX && first(left, {centreX, y}, {leftLimit - 200, y}, hit))
            outX = centreX + (centreX - x) / halfWidth * (hit.x - centreX);
        else if (x > centreX && first(right, {centreX, y}, {rightLimit + 200, y}, hit))
            outX = centreX + (x - centreX) / halfWidth * (hit.x - centreX);
    }
}

bool CQN_VeskTranslateCurve_Bulge::MapPoint(double x, double y, double& outX, double& outY)
{
    // MapBetweenSides takes and returns absolute page units, so this mapping has no origin of its
    // own.
    centerX = 0;
    centerY = 0;
    fx->MapBetweenSides(x, y, outX, outY);
    return true;
}

bool CQN_VeskFxBulge::Apply()
{
    ClearResults();
    // Fills the sides, half extents and limits that the mapper reads during MapEntries.
    BuildSides();
    MapEntries(mapper);
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxBulge::BuildResultGroup(unsigned flags)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(flags);
    if (guide)
        group->AddChild(OutlineShape(*guide));
    return group;
}
