// The fill patterns laid by the line-fill builder: contour, fade linear,
// fade radial, grid, linear and ray rows, and the grid's column alignment
// and stagger.

#include "pathops/stones/RhinestoneLayouts.h"

#include "pathops/fill/LineFillBuilder.h"

#include <cmath>

namespace {

// Lays the fills whose stones sit on rows: the settings become those of a line fill, its builder
// turns the fill area into row paths, and the shared placer puts stones along them. Grid rows are
// edited between the last two steps, because moving a row's start moves the stones laid from it.
// Alignment has to come before staggering, which shifts rows relative to columns that already line
// up.
constexpr double kMmPerInch = 25.4;

/// Where the segment a-b crosses the segment c-d; false when they do not
/// cross or are parallel.
bool CrossSegments(const CQN_Point& a, const CQN_Point& b, const CQN_Point& c, const CQN_Point& d,
                   CQN_Point& out)
{
    // `t` is the position along a-b and `u` along c-d, and end points count as crossing. For a
    // (0,0), b (10,0), c (4,-5) and d (4,5) the denominator is 100, t is 0.4 and u is 0.5, so the
    // crossing is (4,0). A segment of no length gives a zero denominator and no crossing.
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    if (std::fabs(denominator) < 1e-12)
        return false;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    out = {a.x + t * rx, a.y + t * ry};
    return true;
}

/// The settings of the line fill that lays a pattern's rows.
CQN_VeskLineFillSettings RowSettings(int pattern, const RhinestoneSettings& s)
{
    CQN_VeskLineFillSettings rows;
    rows.Construct();
    const double diameterInches = s.fillSizeMm / kMmPerInch;
    switch (pattern) {
    case 0:
        rows.style = LineFillStyle::Contour;
        rows.keepOriginal = true; // the fill area's own outline is the first row
        break;
    case 1:
    case 2:
        rows.style = pattern == 1 ? LineFillStyle::FadeLinear : LineFillStyle::FadeRadial;
        rows.fadeLength = s.fadeLength;
        // `fadeFirstGap` is already in inches, so only the stone's diameter is converted. Adding
        // it turns a gap between stones into a distance between rows.
        rows.startGap = s.fadeFirstGap + diameterInches;
        rows.fadeAmount = s.fadeAmount;
        break;
    case 5:
        rows.style = LineFillStyle::Ray;
        break;
    // Patterns 3, 4 and 6 all take plain linear rows; 3 gets its columns afterwards in
    // `PlacePatternFill`.
    default:
        rows.style = LineFillStyle::Linear;
        break;
    }
    if (pattern == 2 || pattern == 5) {
        rows.origin = static_cast<LineFillOrigin>(s.origin);
        rows.originX = s.originX;
        rows.originY = s.originY;
    }
    // Measured from row to row, hence gap plus stone: 2.54 mm of each gives 0.2 inches.
    rows.spacing = (s.fillSpacingMm + s.fillSizeMm) / kMmPerInch;
    rows.angle = s.fillAngle;
    rows.alternate = false;
    rows.reverse = true;
    rows.centred = false; // rows start on the top of the pattern
    rows.fitMode = static_cast<LineFillFitMode>(s.fillAdjustType);
    rows.fitSpacing = s.fillAutoAdjust;
    rows.fitTolerance = s.fillAdjustTolerance;
    if (pattern != 0)
        rows.keepOriginal = false;
    return rows;
}

/// Shortens a row at its start by `cut` along the row.
void ShortenStart(CQN_VeskPath& row, double cut)
{
    // Points of the polyline serve as node indices below, so the row must consist of straight
    // segments. With segments of 3 and 7 and a cut of 5, the cut falls 2/7 along the second: node
    // 1 goes and node 0 moves there. A row no longer than the cut stays as it is.
    const StonePolyline line = PolylineOf(row);
    if (line.size() < 2)
        return;
    double walked = 0;
    std::size_t i = 1;
    for (; i < line.size(); ++i) {
        const double s = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        if (walked + s > cut) {
            const double t = s > 0 ? (cut - walked) / s : 0;
            const CQN_Point start{line[i - 1].x + t * (line[i].x - line[i - 1].x),
                                  line[i - 1].y + t * (line[i].y - line[i - 1].y)};
            // The points passed over go; the first point moves to the cut.
            for (std::size_t k = i - 1; k >= 1; --k)
                (void)row.RemoveNode(row.GetNode(k));
            row.GetNode(0)->SetBoth(start.x, start.y);
            row.RecomputeBounds();
            return;
        }
        walked += s;
    }
}

} // namespace

// The first row stays put and sets the columns. In the other rows only the first node moves; a row
// that the guide cannot be matched to keeps its start.
void AlignGridRows(CQN_VeskObject& patternShape, const StonePlacementParams& params)
{
    CQN_VeskPathList* list = patternShape.GetEffectivePathList(EffectivePaths::Shadow);
    if (!list || list->GetCount() < 2)
        return;
    const double p = params.Pitch();
    const CQN_VeskBounds box = list->GetBounds();
    const double diagonal = std::hypot(box.Width(), box.Height());
    const StonePolyline first = PolylineOf(*list->GetPath(0));
    if (first.size() < 2 || !(p > 0))
        return;
    const double fl = std::hypot(first[1].x - first[0].x, first[1].y - first[0].y);
    if (!(fl > 0))
        return;
    // The guide runs through the first row's start, across the rows.
    const CQN_Point across{-(first[1].y - first[0].y) / fl, (first[1].x - first[0].x) / fl};
    // Two diagonals of the rows' box each way make the guide long enough to pass every row,
    // wherever the first one starts.
    const CQN_Point g0{first[0].x - across.x * 2 * diagonal, first[0].y - across.y * 2 * diagonal};
    const CQN_Point g1{first[0].x + across.x * 2 * diagonal, first[0].y + across.y * 2 * diagonal};
    for (std::size_t r = 1; r < list->GetCount(); ++r) {
        CQN_VeskPath& row = *list->GetPath(r);
        const StonePolyline line = PolylineOf(row);
        if (line.size() < 2)
            continue;
        const CQN_Point a = line[0];
        CQN_Point crossing;
        bool crosses = false;
        for (std::size_t i = 1; i < line.size() && !crosses; ++i)
            crosses = CrossSegments(line[i - 1], line[i], g0, g1, crossing);
        // 0 when the row itself crosses the guide, 1 when it starts beyond the guide and has to be
        // extended backwards to meet it.
        int extra = 0;
        if (!crosses) {
            const double sl = std::hypot(line[1].x - a.x, line[1].y - a.y);
            if (!(sl > 0))
                continue;
            const CQN_Point back{a.x - (line[1].x - a.x) / sl * diagonal,
                                 a.y - (line[1].y - a.y) / sl * diagonal};
            if (!CrossSegments(back, a, g0, g1, crossing))
                continue;
            extra = 1;
        }
        const double distance = std::hypot(a.x - crossing.x, a.y - crossing.y);
        if (!(distance > 0))
            continue;
        // Both cases move the start into the row, never out of it. With a pitch of 10 and a start
        // 25 from the guide, a crossing row starts 20 before the guide, and a row beyond it starts
        // 30 after it; each loses 5.
        const double steps = std::floor(distance / p) + extra;
        const double ux = (a.x - crossing.x) / distance, uy = (a.y - crossing.y) / distance;
        row.GetNode(0)->SetBoth(crossing.x + ux * steps * p, crossing.y + uy * steps * p);
        row.RecomputeBounds();
    }
    list->RecomputeBounds();
}

bool PlacePatternFill(int pattern, CQN_VeskObjectRhinestone& layout, CQN_VeskObject* fillArea)
{
    if (!fillArea)
        return false;
    const RhinestoneSettings& s = *layout.GetRhinestoneSettings();
    const CQN_VeskLineFillSettings rows = RowSettings(pattern, s);
    CQN_VeskLineFillBuilder builder(rows);
    std::unique_ptr<CQN_VeskObjectShape> shape = builder.BuildFillShape(*fillArea, nullptr);
    if (!shape)
        return false;
    StonePlacementParams params = FillPlacementParams(s);
    if (pattern == 3) {
        AlignGridRows(*shape, params);
        if (s.stagger) {
            // Every second row counted from the last starts half a pitch later.
            CQN_VeskPathList& list = shape->GetPathList();
            // With 5 rows this shortens rows 3 and 1. Comparing `k` with the count keeps the
            // unsigned subtraction from wrapping.
            for (std::size_t k = 2; k <= list.GetCount(); k += 2)
                ShortenStart(*list.GetPath(list.GetCount() - k), params.Pitch() / 2);
            list.RecomputeBounds();
        }
    }
    PlaceStonesOnShape(layout, *shape, params);
    return true;
}
