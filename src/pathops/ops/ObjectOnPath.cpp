/*
 * Repeats a group of shapes along a sampled guide, rigidly or bent to it, then crops and welds the
 * outcome with booleans. `PlaceOnPath` drives it: it copies the sources after the first into
 * `copyGroup_`, sets `warpScale_` and `groupBounds_`, and hands each guide path to
 * `PlaceAlongPath` or `WarpAlongPath`. These sample the guide, let `LayOut` fix the count and
 * step, and ask a `GuideWalk` for a point per member or per node. `LayOut` may resize the group
 * and renew its bounds, so heights are read after it. The placing methods return null while
 * `copyGroup_` is unset.
 */
#include "pathops/ops/ObjectOnPath.h"

#include "pathops/CurveFitter.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsShapeCopy.h"

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// The drawing order that makes the guide's area the upper operand of a crop.
constexpr std::int32_t kGuideOnTop = 999999;
/// Booleans of crop and weld: grouped, smoothed results, sources kept.
constexpr unsigned kBoolFlags = 0x16;

/// How far the normal point lies from the path (units).
constexpr double kNormalLength = 10.0;

double Distance(const CQN_Point& a, const CQN_Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The points must differ, as their distance is a divisor. `along` may be negative, which extends
// the line backwards. From (0,0) to (4,0) with `along` 1 the point is (1,0) and the normal point
// (1,-10).
void PointOnSegment(const CQN_Point& a, const CQN_Point& b, double along, CQN_Point& point, CQN_Point& normal)
{
    const double length = Distance(a, b);
    const double dx = (b.x - a.x) / length, dy = (b.y - a.y) / length;
    point = {a.x + along * dx, a.y + along * dy};
    normal = {point.x + kNormalLength * dy, point.y - kNormalLength * dx};
}

// An object without children counts as its own single member, so callers need one loop for both
// cases. The pointers are borrowed and die with the group.
std::vector<CQN_VeskObject*> Members(CQN_VeskObject& group)
{
    std::vector<CQN_VeskObject*> members;
    if (group.Children().empty()) {
        members.push_back(&group);
        return members;
    }
    for (const auto& c : group.Children())
        members.push_back(c.get());
    return members;
}

} // namespace

namespace {

/// A polyline prepared for many questions of `PointAtDistance`: the running
/// length at the end of every segment is summed once, in the order the walk
/// sums it, so a question costs a search instead of a walk and the answers
/// are the walk's to the last bit.
class GuideWalk
{
public:
    GuideWalk(const std::vector<CQN_Point>& polyline, bool closed) : line_(polyline), closed_(closed)
    {
        if (line_.size() < 2)
            return;
        // A closed line has one more segment, from the last point back to the first; the modulo
        // below wraps to it. If the sample already repeats its start, that segment has length zero
        // and `PointAt` passes over it.
        const std::size_t pieces = closed ? line_.size() : line_.size() - 1;
        ends_.reserve(pieces);
        double walked = 0;
        for (std::size_t i = 0; i < pieces; ++i) {
            walked += Distance(line_[i], line_[(i + 1) % line_.size()]);
            ends_.push_back(walked);
        }
    }

    bool PointAt(double s, CQN_Point& point, CQN_Point& normalPoint) const
    {
        if (line_.size() < 2)
            return false;
        if (closed_) {
            const double total = ends_.back();
            // A loop of no length would be walked for ever.
            if (!(total > 0))
                return false;
            // `fmod` keeps the sign of its first argument: on a loop of 100, -30 stays -30 and
            // becomes 70 below, while 250 becomes 50.
            s = std::fmod(s, total);
            if (s < 0)
                s += total;
        } else if (s < 0) {
            // Before the start, along the first segment.
            std::size_t i = 1;
            // Points that coincide with the start give no direction, so the first one that differs
            // is looked for; without one the question has no answer.
            while (i < line_.size() && Distance(line_[0], line_[i]) == 0)
                ++i;
            if (i == line_.size())
                return false;
            PointOnSegment(line_[0], line_[i], s, point, normalPoint);
            return true;
        }
        // The first segment of some length whose end the length reaches.
        for (auto at = std::lower_bound(ends_.begin(), ends_.end(), s); at != ends_.end(); ++at) {
            // With ends {3, 3, 8} a length of 5 finds segment 2, where 3 is already walked, and
            // lands 2 along it. A length of exactly 3 finds the end of segment 0.
            const std::size_t i = std::size_t(at - ends_.begin());
            const double walked = i == 0 ? 0.0 : ends_[i - 1];
            const CQN_Point& a = line_[i];
            const CQN_Point& b = line_[(i + 1) % line_.size()];
            if (Distance(a, b) > 0) {
                PointOnSegment(a, b, s - walked, point, normalPoint);
                return true;
            }
        }
        return false;
    }

private:
    // Held by reference, so the polyline must outlive the walk and stay unchanged, or `ends_` no
    // longer fits it.
    const std::vector<CQN_Point>& line_;
    bool closed_;
    // Never decreases, as the binary search needs. It stays empty for fewer than two points, which
    // is why `PointAt` tests the size first.
    std::vector<double> ends_;
};

} // namespace

// Sums the whole polyline anew at each call; code with many questions about one line should keep a
// `GuideWalk` instead.
bool PointAtDistance(const std::vector<CQN_Point>& polyline, bool closed, double s, CQN_Point& point,
                     CQN_Point& normalPoint)
{
    return GuideWalk(polyline, closed).PointAt(s, point, normalPoint);
}

// Works in page units, hence the division by `warpScale_`. It needs `groupBounds_` and
// `warpScale_` set, and when stretching it changes `copyGroup_` itself.
CQN_VeskObjectUtilsObjectOnPath::Layout CQN_VeskObjectUtilsObjectOnPath::LayOut(double L,
                                                                                const ObjectOnPathSettings& s)
{
    Layout layout;
    const double k = UnitsPerInch;
    double W = (groupBounds_.x1 - groupBounds_.x0) / warpScale_;
    double spacing = k * s.spacing;
    if (s.repeatMode == 1) {
        // A negative spacing can cancel the width; the pitch is a divisor below, so no copies are
        // laid out then.
        if (!(k * s.spacing + W > 0))
            return layout;
        // a guide that is an exact multiple of copy and spacing takes them all,
        // though the quotient may come out just below the whole number
        constexpr double kFitTolerance = 1e-9;
        layout.copies = static_cast<int>(std::floor(L / (k * s.spacing + W) + kFitTolerance));
        if (layout.copies <= 0)
            return layout;
        // The rest is shared among the gaps. For L 1000, W 80 and a gap of 15, the pitch 95 gives
        // 10 copies; the gap grows to 20 and the step to 100.
        spacing = (L - layout.copies * W) / layout.copies;
    } else {
        layout.copies = std::max(0, s.count + 1);
        if (s.stretch && layout.copies > 0 && copyGroup_) {
            // Each copy gets its share of the guide less the gap: 1000 units, 4 copies and a gap
            // of 50 make copies 200 wide and a step of 250. The height is passed on unchanged.
            const double width = (L / layout.copies - k * s.spacing) * warpScale_ / UnitsPerInch;
            const double height = (groupBounds_.y1 - groupBounds_.y0) / UnitsPerInch;
            if (width > 0) {
                copyGroup_->SetKeepAspectRatio(false);
                copyGroup_->Resize(width, height);
                copyGroup_->ResetMatrix(TransformBake);
                groupBounds_ = copyGroup_->GetBounds();
                W = (groupBounds_.x1 - groupBounds_.x0) / warpScale_;
            }
        }
    }
    layout.start = k * s.startOffset;
    layout.step = W + spacing;
    return layout;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsObjectOnPath::PlaceOnPath(const ObjectOnPathSettings& s)
{
    if (sources.size() < 2 || sources.front() == nullptr)
        return nullptr;
    CQN_VeskObject* guide = sources.front();
    if (guide->CountSubpaths(true) != 1)
        return nullptr;

    CQN_VeskObjectUtilsShapeCopy copier;
    for (std::size_t i = 1; i < sources.size(); ++i)
        if (sources[i])
            copier.AddObject(sources[i], 0);
    ShapeCopyOptions options;
    options.resampleStep = s.warp ? 0.03 : 5.0;
    options.resampleScale = s.warp ? 100.0 : 1.0;
    options.resample = s.warp != 0;
    options.keepSingleGroup = true;
    copyGroup_ = copier.CopyAsShapes(options);
    if (!copyGroup_)
        return nullptr;
    // Must equal `resampleScale` above, since every later conversion to page units divides by it.
    warpScale_ = s.warp ? 100.0 : 1.0;
    groupBounds_ = copyGroup_->GetBounds();

    auto result = std::make_unique<CQN_VeskObjectGroup>();
    if (const CQN_VeskPathList* list = guide->GetEffectivePathList(EffectivePaths::Shadow)) {
        for (const auto& path : list->Paths()) {
            std::unique_ptr<CQN_VeskPath> reversed;
            const CQN_VeskPath* walk = path.get();
            // A clone is reversed, so the guide keeps its direction. Walking backwards also flips
            // the normal, so an offset then goes to the other side of the path.
            if (s.reversePath) {
                reversed = path->Clone(PathCloneBaseFromCurrent);
                reversed->Reverse();
                walk = reversed.get();
            }
            std::unique_ptr<CQN_VeskObjectGroup> placed =
                s.warp ? WarpAlongPath(*walk, s) : PlaceAlongPath(*walk, s);
            if (placed && !placed->Children().empty())
                result->AddChild(std::move(placed));
        }
    }
    copyGroup_.reset();
    if (result->Children().empty())
        return nullptr;
    result->UpdateBoundsFromChildren();

    std::unique_ptr<CQN_VeskObject> placed = std::move(result);
    if (s.crop == 1 || s.crop == 2) {
        CQN_VeskObjectUtilsShapeCopy guideCopier;
        guideCopier.AddObject(guide, 0);
        std::unique_ptr<CQN_VeskObject> area = guideCopier.CopyAsShapes(ShapeCopyOptions{});
        if (!area)
            return nullptr;
        // The booleans tell their operands apart by drawing order: the guide's area has to be
        // above the copies for `SubtractFront` to take it away from them.
        area->draw_order = kGuideOnTop;
        placed->draw_order = 0;
        CQN_VeskObjectUtilsBoolOp crop;
        crop.AddObject(area.get(), 0);
        crop.AddObject(placed.get(), 0);
        CQN_VeskOpResult cropped = s.crop == 1 ? crop.Intersect(kBoolFlags) : crop.SubtractFront(kBoolFlags);
        placed = cropped.Release();
        if (!placed || placed->CountSubpaths(true) == 0)
            return nullptr;
    }
    if (s.weld) {
        CQN_VeskObjectUtilsBoolOp weld;
        weld.AddObject(placed.get(), 0);
        // A weld without a result leaves the unwelded copies as the answer.
        if (std::unique_ptr<CQN_VeskObject> welded = weld.Union(kBoolFlags).Release())
            placed = std::move(welded);
    }
    return placed;
}

std::unique_ptr<CQN_VeskObjectGroup>
CQN_VeskObjectUtilsObjectOnPath::PlaceAlongPath(const CQN_VeskPath& guide, const ObjectOnPathSettings& s)
{
    std::vector<CQN_Point> line;
    const double L = guide.SamplePoints(line, 5.0, 1.0, false);
    if (line.empty() || !copyGroup_)
        return nullptr;
    const GuideWalk walk(line, guide.closed);
    const Layout layout = LayOut(L, s);
    const double H = groupBounds_.y1 - groupBounds_.y0;
    // The shift runs along the normal. On a path running to the right the normal points to smaller
    // y, so -H/2 moves the copy to larger y and puts its upper edge on the path.
    double shift = s.alignment == 0 ? -H / 2 : (s.alignment == 2 ? H / 2 : 0.0);
    shift += UnitsPerInch * s.offset;

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (int i = 0; i < layout.copies; ++i) {
        const double start = layout.start + i * layout.step;
        for (CQN_VeskObject* member : Members(*copyGroup_)) {
            const CQN_VeskBounds r = member->GetBounds();
            const double a = (r.x1 - r.x0) / 2;
            CQN_Point p, n;
            // Copies past the end of an open guide are dropped, not piled up.
            if (!walk.PointAt(r.x0 - groupBounds_.x0 + start + a, p, n))
                continue;
            std::unique_ptr<CQN_VeskObject> copy = member->Clone(CloneGeometry, 0xFFFF);
            // Centres the member across the path point but keeps its height within the group,
            // whose middle lies on the path until the shift.
            const double left = p.x - a, top = p.y + (r.y0 - groupBounds_.y0) - H / 2;
            copy->Translate((left - r.x0) / UnitsPerInch, (top - r.y0) / UnitsPerInch, TransformStore);
            const double nx = n.x - p.x, ny = n.y - p.y;
            if (s.followOrientation) {
                // The normal's angle plus 90 is the path's own: a path to the right has normal
                // (0,-10), giving -90 + 90 = 0. `atan` covers half a turn only, so normals with
                // negative x need another 180.
                double angle = std::atan(ny / nx) * 180 / std::numbers::pi + 90;
                if (nx < 0)
                    angle += 180;
                copy->SetReferencePoint(p.x / UnitsPerInch, p.y / UnitsPerInch);
                copy->Rotate(-angle);
            }
            // Follows the rotation on purpose: the normal is already in page directions, and
            // turning the copy about the path point afterwards would swing the shift round too.
            if (shift != 0) {
                const double norm = std::hypot(nx, ny);
                copy->Translate(shift * nx / norm / UnitsPerInch, shift * ny / norm / UnitsPerInch,
                                TransformStore);
            }
            group->AddChild(std::move(copy));
        }
    }
    group->UpdateBoundsFromChildren();
    return group;
}

std::unique_ptr<CQN_VeskObjectGroup>
CQN_VeskObjectUtilsObjectOnPath::WarpAlongPath(const CQN_VeskPath& guide, const ObjectOnPathSettings& s)
{
    std::vector<CQN_Point> line;
    const double L = guide.SamplePoints(line, 1.0, 1.0, true);
    if (line.empty() || !copyGroup_)
        return nullptr;
    const GuideWalk walk(line, guide.closed);
    const Layout layout = LayOut(L, s);
    // The copies are fine polylines at `warpScale_` times their size.
    const double x0 = groupBounds_.x0 / warpScale_, y1 = groupBounds_.y1 / warpScale_;
    const double H = (groupBounds_.y1 - groupBounds_.y0) / warpScale_;
    // `d` is the normal distance of the group's largest y. With alignment 0 and H 100, a node at
    // the smallest y gets -100 + 100 = 0 and so lies on the path.
    double d = s.alignment == 0 ? -H : (s.alignment == 2 ? 0.0 : -H / 2);
    d += UnitsPerInch * s.offset;

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    CQN_VeskCurveFitter fitter;
    for (int i = 0; i < layout.copies; ++i) {
        const double start = layout.start + i * layout.step;
        for (CQN_VeskObject* member : Members(*copyGroup_)) {
            std::unique_ptr<CQN_VeskObject> copy = member->Clone(CloneGeometry, 0xFFFF);
            CQN_VeskPathList& paths = copy->GetPathList();
            std::vector<std::unique_ptr<CQN_VeskPath>> bent;
            bool placed = true;
            for (const auto& path : paths.Paths()) {
                std::vector<CQN_Point> points;
                for (const CQN_VeskPathNode& node : path->Nodes()) {
                    const double x = node.x / warpScale_, y = node.y / warpScale_;
                    CQN_Point p, n;
                    // A node's x picks the place on the guide and its y the distance along the
                    // normal there, so straight pieces bend only as finely as they were resampled.
                    if (!walk.PointAt(x - x0 + start, p, n)) {
                        placed = false;
                        break;
                    }
                    const double norm = std::hypot(n.x - p.x, n.y - p.y);
                    const double along = d + (y1 - y);
                    points.push_back({p.x + along * (n.x - p.x) / norm, p.y + along * (n.y - p.y) / norm});
                }
                if (!placed)
                    break;
                std::unique_ptr<CQN_VeskPath> fitted = fitter.FitPoints(points, 0.2);
                if (!fitted)
                    continue;
                // The fitter sees bare points, so the closed flag has to be carried over from the
                // source path.
                fitted->closed = path->closed;
                bent.push_back(std::move(fitted));
            }
            // A copy that runs past the end of an open guide is dropped whole.
            if (!placed || bent.empty())
                continue;
            // Emptied only now, because the loop above reads these same paths while the bent ones
            // are collected apart.
            paths.Clear();
            for (auto& p : bent)
                paths.AddPath(std::move(p));
            // The new nodes already hold page positions, so the transform that came with the clone
            // must not act on them again.
            copy->ResetTransform(0);
            copy->ApplyIdentity(0);
            copy->UpdateVisualBounds();
            group->AddChild(std::move(copy));
        }
    }
    group->UpdateBoundsFromChildren();
    return group;
}
