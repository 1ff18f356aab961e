// Dashing the paths of a source object into a dash object.

#include "model/object/ObjectDash.h"

#include "foundation/geometry/CubicBezier.h"

#include <algorithm>
#include <cmath>

bool CQN_VeskObjectDash::IsSelected() const
{
    return dash_source ? dash_source->IsSelected() : selected;
}

bool CQN_VeskObjectDash::BuildFromObject(CQN_VeskObject* source)
{
    side.Edit().selection_proxy = source;
    dash_source = source;
    if (source == nullptr)
        return false;
    const StrokeDash* dash = source->GetStrokeDash();
    if (dash == nullptr || !dash->IsDashed())
        return false;
    dash_index = 0;
    dash_count = 0;
    dash_lengths[dash_count++] = dash->lengths[0];
    while (dash_count < StrokeDash::Capacity && dash->lengths[std::size_t(dash_count)] != 0) {
        dash_lengths[dash_count] = dash->lengths[std::size_t(dash_count)];
        ++dash_count;
    }
    if (dash_count % 2 == 1) {
        dash_lengths[dash_count] = dash_lengths[dash_count - 1];
        ++dash_count;
    }
    for (int i = 0; i < dash_count; ++i)
        if (!(dash_lengths[i] > 0) || !std::isfinite(dash_lengths[i]))
            return false;  // a pattern that never advances would never end

    ClearContent();
    const CQN_VeskPathList* list = source->GetEffectivePathList(EffectivePaths::All);
    if (list != nullptr && TooManySteps(*list))
        return false;
    steps_left_ = kMaxDashSteps;
    if (list != nullptr)
        for (const auto& entry : list->Paths())
            if (!DashPath(*entry)) {
                ClearContent();
                return false;
            }
    path_list.RecomputeBounds();
    SetVisualBoundsFromPathList(path_list);

    cutdraw_type = source->cutdraw_type;
    cmpreset = source->cmpreset.Clone();
    source->CopyAppearanceTo(*this);
    // The dashes stand in for the source in the cut.
    tool = source->tool;
    weld = source->weld;
    MergeZIds(source);
    MergeZ2Ids(source);
    return true;
}

bool CQN_VeskObjectDash::TooManySteps(const CQN_VeskPathList& list) const
{
    // Each step of the pattern lays at least its shortest length, and a
    // curve is no longer than its control polygon; each segment may add one
    // step more where it ends inside a dash.
    const double shortest = *std::min_element(dash_lengths, dash_lengths + dash_count);
    double steps = 0;
    for (const auto& path : list.Paths()) {
        const auto nodes = path->Nodes();
        for (std::size_t i = 1; i < nodes.size(); ++i)
            steps += std::hypot(nodes[i].x - nodes[i - 1].x, nodes[i].y - nodes[i - 1].y) / shortest + 1;
        if (!(steps <= static_cast<double>(kMaxDashSteps)))
            return true; // also for a point at infinity or not a number
    }
    return false;
}

void CQN_VeskObjectDash::Advance()
{
    --steps_left_;
    if (++dash_index >= dash_count)
        dash_index = 0;
    dash_pen_down = !dash_pen_down;
    dash_remaining = dash_lengths[dash_index];
}

namespace
{
// A piece whose nodes all lie on its first one has no length: where a gap
// ends exactly on a corner or on the path's end, the pen goes down there and
// would hand the machine a plunge of the blade on one spot.
bool HasLength(const CQN_VeskPath& piece)
{
    constexpr double kNoLength = 1e-6;  // internal units
    const auto nodes = piece.Nodes();
    for (const auto& node : nodes)
        if (std::abs(node.x - nodes[0].x) > kNoLength || std::abs(node.y - nodes[0].y) > kNoLength)
            return true;
    return false;
}

// Splits a curve where its head is `target` long, measured as the curve's
// length is measured. The parameter found from the chords is only a first
// guess where the curve's speed is uneven (it lands some thousandths of a
// unit short), so it is refined against the head's measured length; without
// that the pieces drift short and a sliver of a dash is left at the end.
void SplitAtLength(CQN_CubicBezier& curve, double target, CQN_CubicBezier& head, CQN_CubicBezier& tail)
{
    constexpr double kLengthTolerance = 1e-9; // internal units
    constexpr int kRefinements = 8;
    double t = 1;
    if (!curve.GetParamAtLength(target, t, false))
        t = 1;
    curve.SplitAt(head, tail, t);
    for (int i = 0; i < kRefinements; ++i) {
        const double error = head.ComputeLength() - target;
        if (std::abs(error) <= kLengthTolerance)
            break;
        CQN_Point point, speed;
        curve.GetPointAndTangent(t, point, speed, false);
        const double s = std::hypot(speed.x, speed.y);
        if (!(s > 0))
            break;
        t = std::clamp(t - error / s, 0.0, 1.0);
        curve.SplitAt(head, tail, t);
    }
}
} // namespace

void CQN_VeskObjectDash::HandOver()
{
    if (piece_ && piece_->GetNodeCount() >= 2 && HasLength(*piece_))
        path_list.AddPath(std::move(piece_));
    piece_.reset();
}

void CQN_VeskObjectDash::StartAt(double x, double y)
{
    HandOver();
    piece_ = std::make_unique<CQN_VeskPath>();
    piece_->MoveTo(x, y);
}

bool CQN_VeskObjectDash::DashPath(const CQN_VeskPath& path)
{
    dash_pen_down = true;
    dash_index = 0;
    dash_remaining = dash_lengths[0];
    const auto nodes = path.Nodes();
    std::size_t i = 0;
    while (i < nodes.size() && !nodes[i].IsAnchor())
        ++i;
    if (i >= nodes.size() || dash_count == 0)
        return true;
    CQN_Point at(nodes[i].x, nodes[i].y);
    for (++i; i < nodes.size();) {
        // Each segment starts a piece of its own while the pen is down.
        HandOver();
        if (dash_pen_down)
            StartAt(at.x, at.y);

        if (nodes[i].IsControl()) {
            if (i + 2 >= nodes.size())
                break;
            CQN_CubicBezier rest(at, CQN_Point(nodes[i].x, nodes[i].y), CQN_Point(nodes[i + 1].x, nodes[i + 1].y),
                                 CQN_Point(nodes[i + 2].x, nodes[i + 2].y));
            at = rest.P3;
            i += 3;
            double length = rest.ComputeLength();
            while (length > 0) {
                if (steps_left_ <= 0) {
                    piece_.reset();
                    return false;
                }
                if (length < dash_remaining) {
                    if (dash_pen_down)
                        piece_->CurveTo(rest.P1.x, rest.P1.y, rest.P2.x, rest.P2.y, rest.P3.x, rest.P3.y);
                    dash_remaining -= length;
                    break;
                }
                CQN_CubicBezier head, tail;
                SplitAtLength(rest, dash_remaining, head, tail);
                if (dash_pen_down) {
                    piece_->CurveTo(head.P1.x, head.P1.y, head.P2.x, head.P2.y, head.P3.x, head.P3.y);
                    HandOver();
                } else {
                    StartAt(head.P3.x, head.P3.y);
                }
                rest = tail;
                length = rest.ComputeLength();
                Advance();
            }
            continue;
        }
        if (!nodes[i].IsAnchor()) {
            ++i;
            continue;
        }
        const CQN_Point q(nodes[i].x, nodes[i].y);
        double g = std::hypot(q.x - at.x, q.y - at.y);
        const double ux = g > 0 ? (q.x - at.x) / g : 0;
        const double uy = g > 0 ? (q.y - at.y) / g : 0;
        CQN_Point p = at;
        while (g >= dash_remaining && g > 0) {
            if (steps_left_ <= 0) {
                piece_.reset();
                return false;
            }
            p = CQN_Point(p.x + ux * dash_remaining, p.y + uy * dash_remaining);
            if (dash_pen_down) {
                piece_->LineTo(p.x, p.y);
                HandOver();
            } else {
                StartAt(p.x, p.y);
            }
            g -= dash_remaining;
            Advance();
        }
        if (dash_pen_down)
            piece_->LineTo(q.x, q.y);
        dash_remaining -= g;
        at = q;
        ++i;
    }
    HandOver();
    return true;
}
