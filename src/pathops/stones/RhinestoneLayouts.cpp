// Outline rows, the fill area, the scatter rings and the registration of the
// placement with the model. The line-fill patterns are in RhinestonePatterns.cpp.

#include "pathops/stones/RhinestoneLayouts.h"

#include "document/page/PageOperations.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "pathops/ObjectCounters.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "pathops/ObjectUtilsOffset.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the rhinestone settings of a layout object into stones along paths. Rows and rings come
// from offsetting one unchanged shape at several distances, and each result goes to a placer that
// adds stones to the layout. The fill derives its area from the outline settings, so both must
// agree on how rows are spaced. Scatter rings either change the pitch from ring to ring or
// prescribe a count for each path. The counted way tries stones out in the layout's shared work
// list, which every trial overwrites, and commits the best set at the end.
constexpr double kMmPerInch = 25.4;
constexpr double kFlattenStep = 5.0;
/// Ring layouts end after this many rings whatever their settings say.
constexpr int kMaxRings = 10000;

// Millimetre settings pass through inches: 50.8 mm is 2 inches, so 2 * UnitsPerInch. Settings
// already in inches, such as `scatterGap`, are multiplied directly and must not go through here.
double MmToUnits(double mm)
{
    return mm / kMmPerInch * UnitsPerInch;
}

// Size and spacing stay in millimetres here; code that measures along paths asks the params for
// `Pitch()`, `Radius()` and `Gap()` instead. `listFlags` tells the placer which stone list to
// fill.
StonePlacementParams OutlineParams(const RhinestoneSettings& s)
{
    StonePlacementParams p;
    p.listFlags = StoneOutline;
    p.autoAdjust = s.outlineAutoAdjust;
    p.adjustKind = s.outlineAdjustType;
    p.tolerance = s.outlineAdjustTolerance;
    p.splitAtCorners = s.outlineCorners;
    p.stoneSize = s.outlineSizeMm;
    p.spacing = s.outlineSpacingMm;
    return p;
}

} // namespace

// Stands outside the unnamed namespace because the pattern fills use it too. The ring and piece
// fields keep their defaults; the scatter code sets them as it goes.
StonePlacementParams FillPlacementParams(const RhinestoneSettings& s)
{
    StonePlacementParams p;
    p.listFlags = StoneFill;
    p.autoAdjust = s.fillAutoAdjust;
    p.adjustKind = s.fillAdjustType;
    p.tolerance = s.fillAdjustTolerance;
    p.splitAtCorners = s.fillCorners;
    p.stoneSize = s.fillSizeMm;
    p.spacing = s.fillSpacingMm;
    return p;
}

namespace {

/// Offsets of one shape at several distances; the merge of the shape is
/// made once.
class ShapeOffsets
{
public:
    // The shape is added once and `At` may then be called repeatedly. Every distance counts from
    // this shape, not from the previous result, so callers pass running totals.
    explicit ShapeOffsets(CQN_VeskObject& shape) { operation_.AddObject(&shape); }

    /// The outline grown by `distance` (negative insets); null when it vanishes.
    std::unique_ptr<CQN_VeskObjectShape> At(double distance)
    {
        OffsetSettings settings;
        settings.join = OffsetCorner::Regular;
        settings.distance = distance;
        settings.miterLimit = 8.0;
        settings.smooth = false;
        auto result = operation_.CreateOffset(settings);
        // An empty path list becomes null, so callers need one test for a vanished outline and
        // never get a shape without paths.
        if (result && result->GetPathList().IsEmpty())
            return nullptr;
        return result;
    }

private:
    CQN_VeskObjectUtilsOffset operation_;
};

// A ring without a path list or with fewer than two nodes offers no line to walk along, so the
// scatter loops end on it.
bool HasTwoNodes(CQN_VeskObject& object)
{
    const CQN_VeskPathList* list = object.GetEffectivePathList(EffectivePaths::Shadow);
    return list && list->CountNodes() >= 2;
}

} // namespace

std::unique_ptr<CQN_VeskObject> CopyFlattened(CQN_VeskObject& object)
{
    const CQN_VeskPathList* list = object.GetEffectivePathList(EffectivePaths::Shadow);
    if (!list || list->IsEmpty())
        return nullptr;
    auto copy = std::make_unique<CQN_VeskObject>();
    // A path that yields no flattened version is skipped. The copy can therefore hold fewer paths
    // than the source, which matters to code that matches paths by index.
    for (const auto& entry : list->Paths())
        if (auto flat = entry->CreateFlattened(kFlattenStep))
            copy->GetPathList().AddPath(std::move(flat));
    copy->UpdateVisualBounds();
    return copy;
}

// --- Outline rows and the fill area --------------------------------------------------------

bool PlaceOutlineStones(CQN_VeskObjectRhinestone& layout)
{
    CQN_VeskObject* source = layout.GetSourceCopy();
    if (!source)
        return true;
    const RhinestoneSettings& s = *layout.GetRhinestoneSettings();
    StonePlacementParams params = OutlineParams(s);
    PlaceStonesOnShape(layout, *source, params);
    if (s.outlineRows <= 1)
        return true;
    // With 3 mm stones and a 1 mm gap the step is (1 + 3) / 25.4 inches outwards; with a gap of -1
    // it is (-1 - 3) / 25.4, the same distance inwards. Adding the diameter in both cases would
    // turn the -1 into 2 mm outwards.
    const double diameterInches = s.outlineSizeMm / kMmPerInch;
    // Rows one row gap and one stone apart; a negative gap lays them inside.
    const double step = s.outlineRowGapMm < 0
                            ? (s.outlineRowGapMm / kMmPerInch - diameterInches) * UnitsPerInch
                            : (s.outlineRowGapMm / kMmPerInch + diameterInches) * UnitsPerInch;
    ShapeOffsets offsets(*source);
    // The source outline itself is the first row, so `outlineRows` of 3 adds i = 1 and 2. A row
    // that vanishes is skipped without ending the loop.
    for (int i = 1; i < s.outlineRows && i < kMaxRings; ++i)
        if (auto row = offsets.At(i * step))
            PlaceStonesOnShape(layout, *row, params);
    return true;
}

// Answers true on every route: a missing source, an inset with no room and an unknown pattern
// number all count as an empty fill, and the answers of the pattern functions are dropped.
bool PlaceFillStones(CQN_VeskObjectRhinestone& layout)
{
    CQN_VeskObject* source = layout.GetSourceCopy();
    if (!source)
        return true;
    const RhinestoneSettings& s = *layout.GetRhinestoneSettings();
    std::unique_ptr<CQN_VeskObjectShape> inset;
    CQN_VeskObject* area = source;
    if (s.outline) {
        const double ro = MmToUnits(s.outlineSizeMm) / 2, go = MmToUnits(s.outlineSpacingMm);
        // In millimetres: outline stones of 3 with spacing 1 give -(1.5 + 1) = -2.5. Three rows at
        // gap -1 take off 2 * (1 + 3) = 8 more, and a fill stone of 2 its radius of 1, so the area
        // is inset by 11.5. This must follow the row step in `PlaceOutlineStones`; if one changes
        // alone, the fill runs into the inner rows or leaves a band.
        double distance = -(ro + go);
        // Inner rows: the fill starts past the innermost, which lies
        // (rows - 1) row steps in, each a row gap and a stone wide.
        if (s.outlineRowGapMm < 0 && s.outlineRows > 1)
            distance -= (s.outlineRows - 1) * (MmToUnits(-s.outlineRowGapMm) + 2 * ro);
        distance -= MmToUnits(s.fillSizeMm) / 2;
        ShapeOffsets offsets(*source);
        inset = offsets.At(distance);
        // `area` only borrows the shape. `inset` owns it and is declared outside this block so
        // that it lives until the pattern has been laid.
        area = inset.get();
        if (!area)
            return true; // the inset vanished: no room for a fill
    }
    if (s.fillPattern == 7)
        (void)PlaceScatterFill(s.fillPattern, layout, area);
    else if (s.fillPattern >= 0 && s.fillPattern <= 6)
        (void)PlacePatternFill(s.fillPattern, layout, area);
    return true;
}

// --- Scatter rings --------------------------------------------------------------------------

namespace {

// Kind 1 is an ellipse and kind 2 a rectangle, sized in inches and centred on the area's bounds.
// Any other kind answers null, and the caller then uses the fill area itself as the seed.
std::unique_ptr<CQN_VeskObject> MakeSeed(const RhinestoneSettings& s, CQN_VeskObject& area)
{
    if (s.seedKind != 1 && s.seedKind != 2)
        return nullptr;
    const CQN_VeskBounds box = area.GetBounds();
    const double w = s.seedWidth * UnitsPerInch, h = s.seedHeight * UnitsPerInch;
    const CQN_VeskBounds seedBox{box.CenterX() - w / 2, box.CenterY() - h / 2, box.CenterX() + w / 2,
                                 box.CenterY() + h / 2};
    auto seed = std::make_unique<CQN_VeskObjectShape>();
    if (s.seedKind == 1)
        seed->GetPathList().AddEllipse(seedBox);
    else
        seed->GetPathList().AddRect(seedBox);
    seed->UpdateVisualBounds();
    return seed;
}

// Touching edges count as inside, so a ring that exactly reaches the limit is still laid.
bool Within(const CQN_VeskBounds& inner, const CQN_VeskBounds& outer)
{
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

} // namespace

bool PlaceScatterFill(int, CQN_VeskObjectRhinestone& layout, CQN_VeskObject* fillArea)
{
    if (!fillArea)
        return false;
    const RhinestoneSettings& s = *layout.GetRhinestoneSettings();
    // Keeps a made seed alive for the whole function, because `seed` is only a reference to it or
    // to the fill area.
    std::unique_ptr<CQN_VeskObject> ownSeed = MakeSeed(s, *fillArea);
    CQN_VeskObject& seed = ownSeed ? *ownSeed : *fillArea;
    if (s.scatterMode == 1)
        return PlaceScatterByCount(layout, seed);

    // The reach limits the later rings twice: their offset distance may not exceed it, and their
    // bounds must fit in the seed's box widened by it on all sides.
    const double reach = UnitsPerInch * s.scatterSize;
    CQN_VeskBounds allowed = seed.GetBounds();
    allowed = {allowed.x0 - reach, allowed.y0 - reach, allowed.x1 + reach, allowed.y1 + reach};
    // The pitches form a geometric series: with `decayPercent` 10 and a pitch of 20, the rings
    // after the first are laid at 22, then 24.2, and so on, so the stones thin out.
    const double growth = 1 + s.decayPercent / 100.0;
    StonePlacementParams params = FillPlacementParams(s);
    double q = params.Pitch();
    const double diameter = 2 * params.Radius();
    ShapeOffsets offsets(seed);
    double distance = UnitsPerInch * s.initialOffset + diameter;
    {
        // The innermost ring goes through the ordinary shape placer at the plain pitch; only the
        // later rings use `PlaceRingStones` and the scaled `q`.
        auto first = offsets.At(distance);
        if (!first)
            return true;
        auto flat = CopyFlattened(*first);
        if (!flat)
            return true;
        PlaceStonesOnShape(layout, *flat, params);
    }
    for (int i = 0; i < kMaxRings;) {
        // `i` is the number of rings laid after the first, so the fade adds nothing on the first
        // pass. With a gap of 0.1, a diameter of 0.1 and a fade of 0.05 inches, the steps are 0.2,
        // 0.25 and 0.3.
        distance += (UnitsPerInch * s.scatterGap + diameter) + i * UnitsPerInch * s.ringFade;
        if (distance > reach)
            break;
        auto ring = offsets.At(distance);
        if (!ring || !Within(ring->GetBounds(), allowed) || !HasTwoNodes(*ring))
            break;
        // The loop header has no increment: `i` rises here, after the ring has passed the tests.
        // The first ring of this loop is therefore number 1, an odd and so shifted one.
        ++i;
        q *= growth;
        auto flat = CopyFlattened(*ring);
        if (!flat)
            break;
        params.ringIndex = i;
        PlaceRingStones(layout, *flat, params, q);
    }
    return true;
}

// A cursor walks each path and advances by exactly `q`, whether the layout took the stone, took it
// elsewhere or refused it, so one displaced stone does not shift those after it. Even rings begin
// with a stone at the path's start. Odd rings begin `scatterGap` along without one, so their first
// stone lies at that shift plus `q`.
void PlaceRingStones(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& ring,
                     const StonePlacementParams& params, double q)
{
    const RhinestoneSettings& s = *layout.GetRhinestoneSettings();
    const bool odd = (params.ringIndex % 2) != 0;
    const double shift = odd ? UnitsPerInch * s.scatterGap : 0;
    // The slack lets the last stone run past the path's end by up to 2 units, or 1 without
    // adjusting. With q 10, adjusting and a length of 28, the cursor at 20 still passes (20 + 8 <=
    // 28), and its stone is aimed at 30.
    const double threshold = params.autoAdjust ? q - 2 : q - 1;
    // The number of one-unit nudges allowed each way: a tolerance of 50 with a gap of 8 gives 4.
    // The cast drops fractions, so a small gap can give none.
    const int tries = static_cast<int>(params.tolerance / 100.0 * params.Gap());
    CQN_VeskPathList* list = ring.GetEffectivePathList(EffectivePaths::Shadow);
    // The cursor loop below ends only because `q` is positive; a pitch of zero would keep it in
    // place for good.
    if (!list || !(q > 0))
        return;
    for (const auto& entry : list->Paths()) {
        const StonePolyline line = PolylineOf(*entry);
        // Cumulative arc length at each point.
        std::vector<double> at(line.size(), 0);
        for (std::size_t i = 1; i < line.size(); ++i)
            at[i] = at[i - 1] + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        const double length = at.empty() ? 0 : at.back();
        if (line.size() < 2 || length < 2 * q)
            continue;
        // The point at arc position `a`, continuing straight past the end of
        // the segment it falls on (by at most the threshold's slack).
        std::size_t segment = 1;
        // `segment` is kept between calls and only moves forward, so positions must be asked for
        // in rising order along the path. The last segment takes everything beyond the end, and a
        // segment of no length gives a zero direction.
        auto pointAt = [&](double a, CQN_Point& out, CQN_Point& direction) {
            while (segment + 1 < line.size() && at[segment] < a)
                ++segment;
            const CQN_Point& p0 = line[segment - 1];
            const CQN_Point& p1 = line[segment];
            const double s0 = at[segment] - at[segment - 1];
            direction = s0 > 0 ? CQN_Point((p1.x - p0.x) / s0, (p1.y - p0.y) / s0) : CQN_Point(0, 0);
            out = {p0.x + direction.x * (a - at[segment - 1]), p0.y + direction.y * (a - at[segment - 1])};
        };
        double cursor = std::min(shift, length);
        CQN_Point point, direction;
        if (!odd) {
            pointAt(cursor, point, direction);
            (void)layout.AddStone(StoneFill, point.x, point.y);
        }
        while (cursor + threshold <= length) {
            // Reached once the distance since the cursor passes the threshold;
            // the stone itself goes one pitch on.
            CQN_Point reached;
            pointAt(cursor + threshold, reached, direction);
            const double segmentStart = at[segment - 1];
            const CQN_Point& p0 = line[segment - 1];
            // Measured from the start of the segment found at the threshold: with the cursor at
            // 24, q 10 and a segment starting at 20, the stone lies 14 along its direction. It
            // continues straight even if the segment ends first, and is not bent round into the
            // next one.
            const double along = cursor + q - segmentStart;
            point = {p0.x + direction.x * along, p0.y + direction.y * along};
            bool placed = layout.AddStone(StoneFill, point.x, point.y);
            // A refused stone is first tried forwards, then backwards, one unit at a time, and the
            // first place accepted ends both loops. Without adjusting it is left out.
            for (int k = 1; !placed && params.autoAdjust && k <= tries; ++k)
                placed = layout.AddStone(StoneFill, point.x + direction.x * k, point.y + direction.y * k);
            for (int k = 1; !placed && params.autoAdjust && k <= tries; ++k)
                placed = layout.AddStone(StoneFill, point.x - direction.x * k, point.y - direction.y * k);
            cursor += q;
        }
    }
}

// Answers false when the first ring cannot be made or a later offset vanishes. The other ways of
// stopping answer true, and stones already laid stay in each case.
bool PlaceScatterByCount(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& seed)
{
    const RhinestoneSettings& s = *layout.GetRhinestoneSettings();
    StonePlacementParams params = FillPlacementParams(s);
    const double diameter = 2 * params.Radius();
    ShapeOffsets offsets(seed);
    double distance = UnitsPerInch * s.initialOffset + diameter;
    auto first = offsets.At(distance);
    if (!first)
        return false;
    auto flatFirst = CopyFlattened(*first);
    if (!flatFirst)
        return false;
    PlaceStonesOnShape(layout, *flatFirst, params);
    // The shape placer leaves the number of stones on each path in `params`. These numbers are the
    // base for all later rings.
    const std::vector<std::int32_t> firstCounts = params.stonesPerPath;
    // Set whatever the settings say, because the pitch search in `PlaceExactCount` and the corner
    // split in `PlaceStonesWithCounts` run only when adjusting.
    params.autoAdjust = true;
    int decrease = 0;
    for (int i = 0; i < kMaxRings; ++i) {
        distance += (UnitsPerInch * s.scatterGap + diameter) + i * UnitsPerInch * s.ringFade;
        if (distance > UnitsPerInch * s.scatterSize)
            break;
        auto ring = offsets.At(distance);
        if (!ring)
            return false;
        if (!HasTwoNodes(*ring))
            break;
        auto flat = CopyFlattened(*ring);
        if (!flat)
            break;
        // The decrease accumulates: from a base of 20 with `countDecrease` 3, the rings carry 17,
        // 14 and 11. A path that falls to zero or below is passed over and does not end the rings.
        decrease += s.countDecrease;
        std::vector<std::int32_t> counts = firstCounts;
        for (std::int32_t& c : counts)
            c -= decrease;
        params.ringIndex = i + 1;
        params.ringDecrement = decrease;
        if (!PlaceStonesWithCounts(layout, *flat, params, counts))
            break;
    }
    return true;
}

// --- Exact counts ---------------------------------------------------------------------------

double PlaceExactCount(CQN_VeskObjectRhinestone& layout, const StonePolyline& path,
                       const StonePlacementParams& params, int count, RhinestoneStoneList& best)
{
    best.clear();
    const double length = PolylineLength(path);
    if (count <= 0 || !(length > 0))
        return 0;
    const double r = params.Radius();
    const bool laterPiece = params.pieceCount > 1 && params.pieceIndex > 0;
    const bool closed = params.sourceClosed && params.pieceCount <= 1;
    // Walks at a pitch until `count` stones are counted; a later piece of a
    // split path starts on a stone already placed.
    auto walk = [&](double q, RhinestoneStoneList& out) {
        // The stone shared with the piece before counts towards the total, so the walk is asked
        // for one fewer. Its result is copied out at once because the next walk reuses the work
        // list.
        const int start = laterPiece ? 1 : 0;
        StoneWalk w = WalkStones(path, layout, static_cast<unsigned>(params.listFlags), q, !laterPiece,
                                 closed ? r : 0, count - start);
        out = layout.WorkStones();
        w.length = length; // the walk ends at the last stone counted
        return std::make_pair(start + w.stones, WalkLeftover(w, params, q));
    };
    // Starts a quarter below the even pitch to leave room for the full count: a length of 400 and
    // 20 stones start at 15 instead of 20. If stones are still missing, the pitch shrinks by 0.1
    // for up to ten attempts.
    double q = 0.75 * length / count;
    std::pair<int, double> result{0, 0};
    for (int attempt = 0; attempt < 10; ++attempt) {
        result = walk(q, best);
        if (result.first >= count)
            break;
        q -= 0.1; // the gap shrinks
        if (!(q > 0))
            break;
    }
    double bestLeftover = result.second;
    // The pitch so far is a tight one. The search below widens it to use up the rest of the path,
    // and is not needed when less than 2 units are left over.
    if (bestLeftover < 2 || !params.autoAdjust)
        return bestLeftover;
    const double p = params.Pitch();
    const int n = std::max(1, static_cast<int>(2 * p));
    // The cap of 0.05 decides for any pitch from 0.1 up: p = 20 gives n = 40 and 20 / 80 = 0.25,
    // cut to 0.05. A thousand steps then widen the pitch by 50 units at most.
    const double step = std::min(0.05, p / (2.0 * n));
    RhinestoneStoneList trial;
    for (int k = 1; k <= 1000; ++k) {
        const auto tried = walk(q + k * step, trial);
        // Only a walk with exactly `count` stones may replace `best`; the first one with another
        // number ends the search.
        if (tried.first != count)
            break;
        if (tried.second < bestLeftover) {
            bestLeftover = tried.second;
            best = trial;
        }
        if (bestLeftover < 1)
            break;
    }
    return bestLeftover;
}

// The stones passed in are the fallback: they win unless a walk along the piece with the same
// number of stones leaves less than `exactLeftover`, the figure for the whole path. With fewer
// than two stones there is no distance to average, and they are committed as they are.
void RefitPieceStones(CQN_VeskObjectRhinestone& layout, const StonePolyline& piece,
                      const RhinestoneStoneList& stones, const StonePlacementParams& params,
                      double exactLeftover, int& running)
{
    RhinestoneStoneList winner = stones;
    const int count = static_cast<int>(stones.size());
    const double length = PolylineLength(piece);
    if (count >= 2 && piece.size() >= 2) {
        // The centre distances of the stones, bounded below by the spacing.
        double smallest = 1e300, largest = 0;
        for (int i = 1; i < count; ++i) {
            const double d = std::hypot(stones[i].CentreX() - stones[i - 1].CentreX(),
                                        stones[i].CentreY() - stones[i - 1].CentreY());
            smallest = std::min(smallest, d);
            largest = std::max(largest, d);
        }
        smallest = std::max(smallest, params.Gap());
        largest = std::max(largest, smallest);
        const double cover =
            std::hypot(stones.back().CentreX() - piece[0].x, stones.back().CentreY() - piece[0].y);
        // The series starts at the mean distance and moves towards closing
        // the piece: shorter pitches when the stones run past its end,
        // longer ones otherwise, in about 2p steps spread over the
        // distances seen.
        const double mean = cover / (count - 1);
        // With a pitch of 20, distances from 10 to 12 and stones running past the end, there are
        // 40 steps, a spread of max(2, 0.05 * 40) = 2 and a step of -0.05. The trials then run
        // from the mean down to 2 below it. The lower bound on the spread keeps the pitch moving
        // when all distances are equal.
        const int steps = std::max(1, static_cast<int>(2 * params.Pitch()));
        const double spread = std::max(largest - smallest, 0.05 * steps);
        const double step = (cover > length ? -1.0 : 1.0) * spread / steps;
        double bestLeftover = exactLeftover;
        RhinestoneStoneList trial;
        for (int k = 0; k <= steps; ++k) {
            const double q = mean + k * step;
            if (!(q > 0))
                break;
            const double leftover = WalkTrial(piece, layout, params, q);
            // Another number of stones skips this trial but does not end the search, since a later
            // pitch may give the right number again.
            if (static_cast<int>(layout.WorkStones().size()) != count)
                continue;
            if (leftover < bestLeftover) {
                bestLeftover = leftover;
                winner = layout.WorkStones();
            }
            if (bestLeftover < 1)
                break;
        }
    }
    // The work list holds the last trial, which need not be the winner, so the winner is copied
    // back before the commit.
    layout.CopyStoneList(winner, StoneWork);
    running += static_cast<int>(winner.size());
    CommitTrialStones(layout, params.listFlags);
}

bool PlaceStonesWithCounts(CQN_VeskObjectRhinestone& layout, CQN_VeskObject& ring,
                           StonePlacementParams& params, const std::vector<std::int32_t>& counts)
{
    CQN_VeskPathList* list = ring.GetEffectivePathList(EffectivePaths::Shadow);
    // Counts belong to paths by index. A ring whose paths have merged or split since the first
    // ring is refused before any stone is laid.
    if (!list || list->GetCount() != counts.size())
        return false;
    const bool split = params.autoAdjust && params.splitAtCorners;
    int running = 0;
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        const int count = counts[i];
        if (count <= 0)
            continue;
        const CQN_VeskPath& path = *list->GetPath(i);
        params.sourceClosed = path.IsClosedOrEndsMeet();
        // `PlaceExactCount` must see the path as one whole, and the corner split of the previous
        // path has left other piece values behind.
        params.pieceCount = 1;
        params.pieceIndex = 0;
        const StonePolyline line = PolylineOf(path);
        RhinestoneStoneList stones;
        const double leftover = PlaceExactCount(layout, line, params, count, stones);
        if (!split) {
            layout.CopyStoneList(stones, StoneWork);
            CommitTrialStones(layout, params.listFlags);
            continue;
        }
        const std::vector<StonePolyline> pieces = SplitPathAtCorners(line, params.sourceClosed);
        params.pieceCount = static_cast<std::int32_t>(pieces.size());
        // Runs on across the pieces, so no stone is given to two of them. On a piece 30 long with
        // stones 12 apart, those at 0, 12 and 24 are taken; the next would make 36 and opens the
        // share of the following piece.
        std::size_t next = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            params.pieceIndex = static_cast<std::int32_t>(k);
            // A piece takes stones while the running distance between them
            // stays within its length, and stops at one near its end.
            const double pieceLength = PolylineLength(pieces[k]);
            const CQN_Point& end = pieces[k].back();
            RhinestoneStoneList share;
            double walked = 0;
            while (next < stones.size()) {
                if (!share.empty())
                    walked += std::hypot(stones[next].CentreX() - share.back().CentreX(),
                                         stones[next].CentreY() - share.back().CentreY());
                if (walked > pieceLength)
                    break;
                share.push_back(stones[next++]);
                if (std::hypot(share.back().CentreX() - end.x, share.back().CentreY() - end.y) <= 2)
                    break;
            }
            RefitPieceStones(layout, pieces[k], share, params, leftover, running);
        }
    }
    return true;
}

// --- Break apart ------------------------------------------------------------------------------

namespace {

/// One container per part with stones, holding one single-stone layout per stone.
std::vector<std::unique_ptr<CQN_VeskObject>> SplitStones(CQN_VeskObject& object, bool groups)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> containers;
    const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(object);
    if (!layout)
        return containers;
    for (const CQN_VeskObjectRhinestonePart* part : {layout->GetOutlinePart(), layout->GetFillPart()}) {
        if (!part || part->GetPathList().IsEmpty())
            continue;
        std::unique_ptr<CQN_VeskObject> container;
        if (groups)
            container = std::make_unique<CQN_VeskObjectGroup>();
        else
            container = std::make_unique<CQN_VeskObjectGroupFolder>();
        for (const auto& entry : part->GetPathList().Paths()) {
            auto stone = std::make_unique<CQN_VeskObjectRhinestone>();
            // Entries that do not make a stone are skipped. If none does, the container is dropped
            // below, so no returned container is without children.
            if (!stone->MakeSingleStoneFrom(layout, entry.get()))
                continue;
            stone->SetSingle(true);
            container->AddChild(std::move(stone));
        }
        if (container->HasChildren())
            containers.push_back(std::move(container));
    }
    return containers;
}

} // namespace

// --- Registration -----------------------------------------------------------------------------

void RegisterRhinestonePlacement()
{
    RhinestonePlacement().placeOutline = [](CQN_VeskObjectRhinestone& layout) {
        CQN_VeskObjectUtilsRhinestones6 operation;
        return PlaceOutlineStones(layout);
    };
    RhinestonePlacement().placeFill = [](CQN_VeskObjectRhinestone& layout) {
        CQN_VeskObjectUtilsRhinestones6 operation;
        return PlaceFillStones(layout);
    };
    BreakApartStoneSplitter() = SplitStones;
    PageOperations().countStones = [](const std::vector<CQN_VeskObject*>& objects, int& outline, int& fill) {
        // The totals start from zero on each call, and the caller's `outline` and `fill` are
        // overwritten, not added to.
        std::int32_t o = 0, f = 0;
        CountStoneTotals(objects, o, f);
        outline = o;
        fill = f;
    };
    DerivedBuilders().rhinestones = [](CQN_VeskObject& source) -> std::unique_ptr<CQN_VeskObject> {
        const RhinestoneSettings* settings = source.GetRhinestoneSettings();
        if (!settings)
            return nullptr;
        auto layout = std::make_unique<CQN_VeskObjectRhinestone>();
        // When attaching fails, the new layout is destroyed on return and the caller gets null,
        // the same answer as for a source without rhinestone settings.
        if (!layout->AttachToSource(source, *settings))
            return nullptr;
        return layout;
    };
}
