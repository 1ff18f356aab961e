/*
 * Bends the selected design around a cylinder or into the unrolled side of a cone, and builds
 * guide outlines to go with it. In both effects `Apply` comes first: it maps the entries through
 * the embedded mapper, which reads the effect's settings while it runs, and leaves a guide or
 * template list behind. `BuildResultGroup` turns that list into an outline shape and uses it up,
 * so another preview with the outline needs a new `Apply`. Cone results are built about the origin
 * and moved to the selection's centre afterwards.
 */
#include "effects/VesselWraps.h"

#include "document/page/Page.h"
#include "foundation/geometry/CubicBezier.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <cmath>
#include <vector>

namespace {

// Distance of the control points from the ends of a quarter circle, as a share of the radius, at
// which a cubic follows the circle closely.
constexpr double kKappa = 0.5522847498;

} // namespace

// --- can wrap ----------------------------------------------------------------------------------

CQN_VeskFxTunaCan::CQN_VeskFxTunaCan() = default;
CQN_VeskFxTunaCan::~CQN_VeskFxTunaCan() = default;

// Treats the horizontal distance from the centre as arc length on the can and turns it into an
// angle t. With a diameter of 3 inches r is 144 units, so a point 226 units right of the centre
// has t near 90 degrees and lands 144 units right, on the silhouette. Points farther out fold back
// towards the centre. A diameter of 0 puts all points on the centre line.
bool CQN_VeskTranslateCurve_TunaCan::MapPoint(double x, double y, double& outX, double& outY)
{
    const double diameter = fx->settings.diameter;
    const double r = UnitsPerInch * diameter / 2;
    const double tilt = fx->settings.angle * M_PI / 180;
    // The factor stands as the design has always used it, a hair below 2.
    const double t = diameter > 0 ? (x - centerX) * 1.999990243152822 / (UnitsPerInch * diameter) : 0;
    outX = centerX + r * std::sin(t);
    // The tilt turns level lines into elliptic arcs: the shift is greatest at the centre and fades
    // to 0 at the silhouette. At -10 degrees and r = 144 the centre moves down by about 25 units.
    outY = centerY + (y - centerY) - r * std::sin(tilt) * std::cos(t);
    return true;
}

bool CQN_VeskFxTunaCan::Apply()
{
    MapEntries(mapper);
    const double c = M_PI * settings.diameter * UnitsPerInch;
    const double cx = bounds.CenterX();
    const double left = cx - c / 2;
    const double top = bounds.y0 - 20;
    const double bottom = bounds.y1 + 20;
    CQN_VeskPathList flat;
    const auto line = [&flat](double ax, double ay, double bx, double by) {
        flat.MoveTo(ax, ay);
        flat.LineTo(bx, by);
        (void)flat.EndPath(0);
    };
    // The rims span the whole circumference, t from -180 to 180 degrees, so they map to
    // closed-looking ellipses. The uprights a quarter of the circumference from the centre fall on
    // the silhouette.
    line(left, top, left + c, top);
    line(left, bottom, left + c, bottom);
    line(cx - c / 4, top, cx - c / 4, bottom);
    line(cx + c / 4, top, cx + c / 4, bottom);
    flat.ResamplePaths(5, 1.0, false);
    guide = mapper.TranslatePathList(&flat, boundsInches);
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxTunaCan::BuildResultGroup(unsigned flags)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(flags);
    if (guide) {
        group->AddChild(OutlineShape(*guide));
        guide.reset();
    }
    return group;
}

// --- cone wrapper ------------------------------------------------------------------------------

CQN_VeskFxWrapper::CQN_VeskFxWrapper() = default;
CQN_VeskFxWrapper::~CQN_VeskFxWrapper() = default;

// For diameters 2.25 and 1.5 and a slant height of 2.25, the radii differ by 0.375, so sin(h) is
// 1/6. That gives an outer radius of 1.125 * 6 = 6.75, an inner radius of 4.5 and a sector of 60
// degrees.
bool CQN_VeskFxWrapper::ComputeCone()
{
    auto& s = settings;
    const double rs = std::min(s.topDiameter, s.bottomDiameter) / 2;
    const double rl = std::max(s.topDiameter, s.bottomDiameter) / 2;
    const double d = s.slantHeight;
    // The checks that follow are negated comparisons so that a NaN slant height is refused as
    // well.
    const double e = rl - rs;
    // A side shorter than the difference of the radii cannot join the two
    // rims: there is no such cone.
    if (!(d > 0) || !(d >= e) || !(rs >= 0) || !std::isfinite(d + e))
        return false;
    const double f = std::sqrt(d * d - e * e);
    // When the slant height equals the difference of the radii the cone is flat: h is 90 degrees
    // and the sector a full ring.
    const double h = f > 0 ? std::atan(e / f) : M_PI / 2;
    if (h != 0) {
        s.outerRadius = rl / std::sin(h);
        s.innerRadius = s.outerRadius - d;
        s.tipHeight = f * rs / e;
    } else {
        s.tipHeight = 0;
        s.outerRadius = s.innerRadius = M_PI * s.topDiameter;
    }
    s.verticalHeight = f;
    // The wide rim's circumference fills the share rl / outerRadius = sin(h) of a full circle.
    // Equal diameters give exactly 0, which the mapper and `BuildTemplate` take as the sign of a
    // cylinder.
    s.sectorAngle = std::sin(h) * 360;
    return true;
}

bool CQN_VeskTranslateCurve_Wrapper::MapPoint(double x, double y, double& outX, double& outY)
{
    const auto& s = fx->settings;
    const double u = (x - centerX) * s.scaleX + UnitsPerInch * s.offsetX;
    if (s.sectorAngle == 0) {
        outX = u;
        outY = (y - centerY) * s.scaleY + UnitsPerInch * s.offsetY;
        return true;
    }
    // A wider top puts the sector above the origin, a wider bottom below it, so the wide rim is
    // always the outer arc. `BuildTemplate` flips its outline by the same rule.
    const double side = s.topDiameter >= s.bottomDiameter ? 1 : -1;
    const double ri = UnitsPerInch * s.innerRadius;
    // Half the height left over between design and side, in units (48 is half of 96), which
    // centres the design between the rims. A 1 inch design on a 2.25 inch side gets 60 units at
    // each rim.
    const double margin = (s.slantHeight - rectangle.Height()) * 48;
    const double middle = (s.slantHeight / 2 + s.innerRadius) * UnitsPerInch;
    const double o =
        side > 0 ? margin + UnitsPerInch * rectangle.y1 + ri : UnitsPerInch * rectangle.y0 - ri - margin;
    const double v = (y - centerY) * s.scaleY + centerY - o + UnitsPerInch * s.offsetY;
    // Dividing by the radius halfway up the side keeps widths true there; they grow towards the
    // wide rim and shrink towards the narrow one.
    const double theta = middle != 0 ? side * u / middle - side * 3 * M_PI / 2 : -side * 3 * M_PI / 2;
    const double rho = side * v;
    outX = rho * std::cos(theta);
    outY = rho * std::sin(theta);
    return true;
}

void CQN_VeskFxWrapper::BuildTemplate()
{
    templateList = std::make_unique<CQN_VeskPathList>();
    const auto& s = settings;
    if (s.sectorAngle == 0) {
        const double w = M_PI * s.topDiameter * UnitsPerInch;
        const double h = UnitsPerInch * s.slantHeight;
        (void)templateList->AddRect(-w / 2, -h / 2, w / 2, h / 2);
        return;
    }
    const double half = s.sectorAngle / 2 * M_PI / 180;
    const double ro = UnitsPerInch * s.outerRadius;
    // The right half of an arc of radius r from its top, clockwise, as
    // quarter-circle cubics cut where the sector's edge crosses them.
    const auto arc = [&](double r) {
        const double k = kKappa * r;
        const CQN_CubicBezier quarters[] = {{{0, -r}, {k, -r}, {r, -k}, {r, 0}},
                                            {{r, 0}, {r, k}, {k, r}, {0, r}}};
        // Reaches from the origin to twice the outer radius along the sector's edge, so the same
        // ray crosses both arcs. With a 60 degree sector it cuts the first quarter at 30 degrees;
        // past 90 the first quarter stays whole and the second is cut.
        const CQN_Point ray(2 * ro * std::sin(half), -2 * ro * std::cos(half));
        std::vector<CQN_CubicBezier> pieces;
        for (const CQN_CubicBezier& q : quarters) {
            std::vector<CQN_Point> points;
            std::vector<double> params;
            if (q.IntersectLine({0, 0}, ray, points, params) > 0) {
                double t = params.front();
                for (double p : params)
                    t = std::min(t, p);
                CQN_CubicBezier first;
                CQN_CubicBezier second;
                q.SplitAt(first, second, t);
                pieces.push_back(first);
                return pieces;
            }
            pieces.push_back(q);
        }
        return pieces;
    };
    const double flip = s.bottomDiameter > s.topDiameter ? -1 : 1;
    const auto pt = [flip](const CQN_Point& p, double mirror) { return CQN_Point(p.x * mirror, p.y * flip); };
    const std::vector<CQN_CubicBezier> outer = arc(ro);
    const std::vector<CQN_CubicBezier> inner = arc(UnitsPerInch * s.innerRadius);
    CQN_VeskPath path;
    const auto curve = [&path, &pt](const CQN_Point& a, const CQN_Point& b, const CQN_Point& c,
                                    double mirror) {
        const CQN_Point p1 = pt(a, mirror), p2 = pt(b, mirror), p3 = pt(c, mirror);
        path.CurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    };
    // One closed outline: out along the right half of the outer arc, across to the inner arc, back
    // through the top to its left end, then across and home along the outer arc. Stretches run
    // backwards swap the control points and end at `P0`.
    const CQN_Point start = pt(outer.front().P0, 1);
    path.MoveTo(start.x, start.y);
    for (const CQN_CubicBezier& q : outer)
        curve(q.P1, q.P2, q.P3, 1);
    const CQN_Point innerEnd = pt(inner.back().P3, 1);
    path.LineTo(innerEnd.x, innerEnd.y);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        curve(it->P2, it->P1, it->P0, 1);
    for (const CQN_CubicBezier& q : inner)
        curve(q.P1, q.P2, q.P3, -1);
    const CQN_Point outerLeft = pt(outer.back().P3, -1);
    path.LineTo(outerLeft.x, outerLeft.y);
    for (auto it = outer.rbegin(); it != outer.rend(); ++it)
        curve(it->P2, it->P1, it->P0, -1);
    path.closed = true;
    path.RecomputeBounds();
    templateList->AddPath(path.Clone());
}

bool CQN_VeskFxWrapper::Apply()
{
    // Old results go before the check, so a refused cone leaves none behind. `ComputeCone` must
    // precede `MapEntries`, because the mapper reads the derived radii and angle.
    ClearResults();
    templateList.reset();
    refused_ = !ComputeCone();
    if (refused_)
        return false;
    MapEntries(mapper);
    BuildTemplate();
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxWrapper::BuildResultGroup(unsigned flags)
{
    std::unique_ptr<CQN_VeskObjectGroup> group = CQN_VeskFx::BuildResultGroup(flags);
    CQN_VeskBounds reference = group->GetBounds();
    if (templateList) {
        auto outline = OutlineShape(*templateList);
        // Centring by the template instead of the mapped design keeps the design's offset within
        // the vessel's side visible.
        reference = outline->GetBounds();
        group->AddChild(std::move(outline));
        templateList.reset();
    }
    if (!reference.IsZero())
        group->Translate(boundsInches.CenterX() - reference.CenterX() / UnitsPerInch,
                         boundsInches.CenterY() - reference.CenterY() / UnitsPerInch, TransformStore);
    return group;
}

bool CQN_VeskFxWrapper::CommitToObjects(CQN_UndoAction_Vesk*)
{
    if (refused_ || entries.empty())
        return true;
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject* root = nullptr;
    std::unique_ptr<CQN_VeskObjectGroup> group = GatherResultsIntoGroup(true, page, root);
    group->name = CQN_WideString("<wrapper>");
    // The template is dropped even when it is not wanted, so `ClearGuide` finds nothing to place
    // after this.
    if (templateList) {
        if (settings.addTemplate)
            group->AddChild(OutlineShape(*templateList));
        templateList.reset();
    }
    CentreOnSelection(*group);
    AppendOnTop(std::move(group), page, root);
    return true;
}

void CQN_VeskFxWrapper::ClearGuide(CQN_VeskPage* page)
{
    if (!page || !templateList)
        return;
    auto outline = OutlineShape(*templateList);
    // Taken before the move empties `outline`; it is used only once the root has accepted the
    // shape.
    CQN_VeskObjectShape* made = outline.get();
    if (CQN_VeskObject* root = page->GetRoot(); root && root->AddChild(std::move(outline))) {
        created.push_back(made);
        OnObjectCreated(made);
    }
    templateList.reset();
}
