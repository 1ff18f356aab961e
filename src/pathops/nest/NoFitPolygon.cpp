/*
 * Computes the polygons that say where a part may go, then uses them to lay out the parts.
 * ComputeNoFitPolygons turns copies of each pair, picks a method by the kind of pair and stores
 * the result under a text key; PlacementWorker only reads that cache. Both sides must form the
 * same key, so ids and rotations may not change in between. Computation comes first, on unturned
 * parts, because PlaceParts turns its parts in place.
 */
#include "pathops/nest/NoFitPolygon.h"

#include "pathops/nest/NestOrbit.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// A null flag means the run cannot be stopped. Relaxed order is enough, since the flag carries no
// other data with it.
bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// One common direction matters to the nonzero unions in PlaceParts: two overlapping polygons of
// opposite direction would cancel to winding 0 and open a hole where both forbid the part.
void KeepNegative(std::vector<std::unique_ptr<NestPart>>& polygons)
{
    for (auto& p : polygons)
        if (NestPolygonArea(*p) > 0)
            p->Reverse();
}

// Unlike GetBounds, this also measures polygons of one or two points; only an empty one gives
// zeros.
void PointExtremes(const NestPart& p, double& x0, double& y0, double& x1, double& y1)
{
    x0 = y0 = x1 = y1 = 0;
    if (p.points.empty())
        return;
    x0 = x1 = p.points[0].x;
    y0 = y1 = p.points[0].y;
    for (const NestPoint& q : p.points) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
}

// Null means that nothing was stored for the pair, while an empty vector means that the polygon
// was computed and no position exists.
const std::vector<std::unique_ptr<NestPart>>* Find(const NfpCache& cache, const NfpKey& key)
{
    auto it = cache.find(FormatNfpKey(key));
    return it == cache.end() ? nullptr : &it->second;
}

} // namespace

// Truncation makes 51.2 and 51.9 degrees share one key, so rotations need to be whole degrees to
// stay distinct. At their longest, the numbers and the fixed text fit the buffer.
std::string FormatNfpKey(const NfpKey& key)
{
    char text[128];
    std::snprintf(text, sizeof text, "A:%d,B:%d,inside:%d,Arotation:%d,Brotation:%d", key.a, key.b,
                  key.inside ? 1 : 0, int(key.aRotation), int(key.bRotation));
    return text;
}

std::vector<std::unique_ptr<NestPart>> MinkowskiNoFitPolygon(const NestPart& a, const NestPart& b)
{
    std::vector<std::unique_ptr<NestPart>> result;
    if (a.points.empty() || b.points.empty())
        return result;
    ClipperLib::Path pa, pb;
    a.ToIntPath(pa);
    b.ToIntPath(pb);
    // Negating both coordinates is a half turn, so B keeps its winding direction.
    for (ClipperLib::IntPoint& p : pb) {
        p.X = -p.X;
        p.Y = -p.Y;
    }
    ClipperLib::Paths sum;
    ClipperLib::MinkowskiSum(pa, pb, sum, true);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(sum, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);

    std::unique_ptr<NestPart> best;
    double bestArea = std::numeric_limits<double>::infinity();
    for (const ClipperLib::Path& path : united) {
        auto part = std::make_unique<NestPart>();
        part->SetFromIntPath(path);
        const double area = NestPolygonArea(*part);
        // Clipper's outer contours have a negative area by NestPolygonArea and holes a positive
        // one, so the smallest value is the largest outer contour.
        if (area < bestArea) {
            bestArea = area;
            best = std::move(part);
        }
    }
    if (!best)
        return result;
    // The sum holds translations of B; adding B's first point makes them positions of the
    // reference point. For A from 0 to 10 and B from 0 to 2 on both axes, with B's first point at
    // the origin, the square runs from -2 to 10.
    for (NestPoint& p : best->points) {
        p.x += b.points[0].x;
        p.y += b.points[0].y;
    }
    best->UpdateBounds();
    result.push_back(std::move(best));
    return result;
}

std::vector<std::unique_ptr<NestPart>> RectangleInnerFitPolygon(const NestPart& a, const NestPart& b)
{
    std::vector<std::unique_ptr<NestPart>> result;
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    PointExtremes(a, ax0, ay0, ax1, ay1);
    PointExtremes(b, bx0, by0, bx1, by1);
    // This test also guards the access to B's first point below. Equal sizes pass and give four
    // identical corners, the one position possible.
    if (b.points.empty() || bx1 - bx0 > ax1 - ax0 || by1 - by0 > ay1 - ay0)
        return result;
    const double bx = b.points[0].x, by = b.points[0].y;
    auto part = std::make_unique<NestPart>();
    // Each corner is the reference point's position with B pushed into that corner of A. A 30 by
    // 20 part in a 100 by 50 bin, both starting at the origin with the part's first point there,
    // gives a 70 by 30 rectangle.
    part->points = {{ax0 - bx0 + bx, ay0 - by0 + by},
                    {ax1 - bx1 + bx, ay0 - by0 + by},
                    {ax1 - bx1 + bx, ay1 - by1 + by},
                    {ax0 - bx0 + bx, ay1 - by1 + by}};
    part->UpdateBounds();
    result.push_back(std::move(part));
    return result;
}

int ComputeNoFitPolygons(NfpCache& cache, const std::vector<NfpPair>& pairs, const std::atomic<bool>* stop)
{
    int computed = 0;
    for (const NfpPair& pair : pairs) {
        if (Stopped(stop))
            break;
        if (!pair.a || !pair.b)
            continue;
        auto a = pair.a->RotatedCopy(pair.key.aRotation);
        auto b = pair.b->RotatedCopy(pair.key.bRotation);
        // Counted before the outcome is known, so a pair dropped below is included.
        ++computed;
        std::vector<std::unique_ptr<NestPart>> nfp;
        if (!pair.key.inside) {
            nfp = MinkowskiNoFitPolygon(*a, *b);
            if (nfp.empty())
                continue;
            const double areaA = std::abs(NestPolygonArea(*a));
            // An outer polygon surrounds A and cannot be smaller than it. A smaller one is
            // discarded without a cache entry, and PlaceParts then skips a part that needs it.
            if (std::ranges::any_of(nfp, [&](const auto& p) { return std::abs(NestPolygonArea(*p)) < areaA; }))
                continue;
        } else if (a->IsRectangle()) {
            nfp = RectangleInnerFitPolygon(*a, *b);
        } else {
            nfp = OrbitalNoFitPolygon(*a, *b, true);
        }
        KeepNegative(nfp);
        cache[FormatNfpKey(pair.key)] = std::move(nfp);
    }
    return computed;
}

PlacementResult PlacementWorker::PlaceParts(std::vector<NestPart*>& parts) const
{
    PlacementResult result;
    if (!bin_)
        return result;
    // The turn stays in the caller's parts, so they must come in unturned: a part with rotation 90
    // passed twice ends up at 180 degrees.
    for (NestPart* p : parts)
        p->Rotate(p->rotation);
    result.binArea = std::abs(NestPolygonArea(*bin_));
    if (parts.empty())
        return result;
    result.fitness = 1;

    struct Placed
    {
        const NestPart* part;
        const PartPlacement* at; // null: kept without a position
    };
    std::vector<Placed> placed;
    // Placed entries point into this vector. Room for one placement per part rules out a
    // reallocation that would leave those pointers dangling.
    result.placements.reserve(parts.size());
    bool anyCandidate = false;
    double lastWidth = 0;

    for (NestPart* p : parts) {
        if (Stopped(stop_))
            break;
        if (p->points.empty())
            continue;
        // The bin is looked up at rotation 0, so its pairs must have been computed with that
        // angle.
        const auto* binNfp = Find(cache_, {bin_->id, p->id, true, 0, p->rotation});
        if (!binNfp)
            continue;
        bool complete = true;
        // A missing polygon would leave an overlap undetected, so the part is skipped. The lookup
        // further down relies on this check when it dereferences its result.
        for (const Placed& q : placed)
            complete = complete && Find(cache_, {q.part->id, p->id, false, q.part->rotation, p->rotation});
        if (!complete)
            continue;
        // Read after the turn, to match the cached polygons, which were built from copies turned
        // by the same angle.
        const NestPoint ref = p->points[0];

        if (placed.empty()) {
            const NestPoint* best = nullptr;
            // The first part takes the leftmost vertex of its inner-fit polygon; among equals the
            // first one found stays.
            for (const auto& poly : *binNfp)
                for (const NestPoint& n : poly->points)
                    if (!best || n.x - ref.x < best->x - ref.x)
                        best = &n;
            // A first part that fits nowhere is not placed; the next part
            // then comes first.
            if (!best)
                continue;
            result.placements.push_back({best->x - ref.x, best->y - ref.y, int(p->rotation), p->id, p});
            placed.push_back({p, &result.placements.back()});
            continue;
        }

        ClipperLib::Clipper clipper;
        for (const Placed& q : placed) {
            if (!q.at)
                continue;
            const auto* outer = Find(cache_, {q.part->id, p->id, false, q.part->rotation, p->rotation});
            for (const auto& poly : *outer) {
                ClipperLib::Path path;
                // The cached polygon belongs to the placed part before its translation, so it
                // moves along with that part: a point at x 12 for a part placed at 30 becomes 420
                // in integer units.
                for (const NestPoint& n : poly->points)
                    path.emplace_back(ClipperLib::cInt((n.x + q.at->x) * NestIntScale),
                                      ClipperLib::cInt((n.y + q.at->y) * NestIntScale));
                ClipperLib::CleanPolygon(path, 0.001);
                if (path.size() >= 3 && std::abs(ClipperLib::Area(path)) > 1)
                    clipper.AddPath(path, ClipperLib::ptSubject, true);
            }
        }
        ClipperLib::Paths combined;
        if (!clipper.Execute(ClipperLib::ctUnion, combined, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
            continue;
        // Without this the outer polygons would remain as subjects of the difference below.
        clipper.Clear();
        clipper.AddPaths(combined, ClipperLib::ptClip, true);
        for (const auto& poly : *binNfp) {
            ClipperLib::Path path;
            poly->ToIntPath(path);
            clipper.AddPath(path, ClipperLib::ptSubject, true);
        }
        // What remains are the reference positions inside the bin that no placed part forbids. On
        // its border the part touches a neighbour or the bin without overlapping.
        ClipperLib::Paths free;
        if (!clipper.Execute(ClipperLib::ctDifference, free, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
            continue;
        ClipperLib::CleanPolygons(free, 0.001);
        std::erase_if(free, [](const ClipperLib::Path& f) { return f.size() < 3 || std::abs(ClipperLib::Area(f)) < 1.0; });
        if (free.empty())
            continue;

        // The box of the placed parts is the same for every candidate.
        double px0 = std::numeric_limits<double>::infinity(), py0 = px0, px1 = -px0, py1 = -px0;
        for (const Placed& q : placed) {
            if (!q.at)
                continue;
            for (const NestPoint& n : q.part->points) {
                px0 = std::min(px0, n.x + q.at->x);
                py0 = std::min(py0, n.y + q.at->y);
                px1 = std::max(px1, n.x + q.at->x);
                py1 = std::max(py1, n.y + q.at->y);
            }
        }
        bool taken = false;
        PartPlacement best;
        double bestScore = 0, bestWidth = 0;
        for (const ClipperLib::Path& f : free) {
            // Only vertices of the free area are tried as positions; subtracting the reference
            // point turns each into a translation.
            for (const ClipperLib::IntPoint& n : f) {
                const double sx = double(n.X) / NestIntScale - ref.x, sy = double(n.Y) / NestIntScale - ref.y;
                double x0 = px0, y0 = py0, x1 = px1, y1 = py1;
                for (const NestPoint& q : p->points) {
                    x0 = std::min(x0, q.x + sx);
                    y0 = std::min(y0, q.y + sy);
                    x1 = std::max(x1, q.x + sx);
                    y1 = std::max(y1, q.y + sy);
                }
                // Width counts twice, so the layout grows in height before it grows sideways,
                // though not at any price: 40 wide and 30 high scores 110 and loses to 50 wide and
                // 5 high at 105.
                const double width = x1 - x0, score = (y1 - y0) + 2 * width;
                if (!taken || score < bestScore ||
                    (std::abs(score - bestScore) < NestPart::tolerance && sx < best.x)) {
                    taken = true;
                    best = {sx, sy, int(p->rotation), p->id, p};
                    bestScore = score;
                    bestWidth = width;
                }
            }
        }
        if (taken) {
            anyCandidate = true;
            lastWidth = bestWidth;
            result.placements.push_back(best);
            placed.push_back({p, &result.placements.back()});
        }
    }
    // The width is that of the layout after the last part placed by score; a first part alone adds
    // none.
    if (anyCandidate)
        result.fitness += lastWidth / result.binArea;
    // Counts all parts handed in. With three parts, a bin area of 1000 and a final width of 50,
    // the fitness is 1 + 0.05 + 6 = 7.05, so an evaluated run with parts never reports 0.
    result.fitness += 2.0 * double(parts.size());
    return result;
}
