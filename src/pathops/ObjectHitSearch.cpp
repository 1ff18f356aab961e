#include "pathops/ObjectHitSearch.h"

#include "document/page/Page.h"
#include "model/text/ObjectGroupText.h"

namespace {

constexpr double kNodeWins = 3.0;
constexpr double kNodeNear = 4.0;
constexpr double kSegmentTolerance = 4.0;
constexpr double kPickTolerance = 7.0;
constexpr double kBoxTolerance = 1.0;
// The reach of the exact test around an open path, plain and wide.
constexpr double kStrokeTolerance = 4.0;
constexpr double kWideStrokeTolerance = 5.0;

bool IsBlackout(const CQN_VeskObject& o)
{
    return o.style == ObjectStyle::Blackout || o.style == ObjectStyle::ShadowBlackout;
}

/// A text on a path stands for its carrier path in node editing.
CQN_VeskObject* PathOfTextOnPath(CQN_VeskObject* o)
{
    if (!o || o->GetChildCount() != 2)
        return o;
    for (int i = 0; i < 2; ++i) {
        const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(o->GetChild(i));
        if (text && text->GetTextKind() == TextKind::OnPath)
            return o->GetChild(1 - i);
    }
    return o;
}

} // namespace

bool HitTestAtPoint(CQN_VeskObject& object, double x, double y, unsigned flags)
{
    // A text counts by its glyphs' boxes as a filled shape by its inside: a
    // click between the strokes of its letters picks it.
    if (object.GetKind() == ObjectKind::Text &&
        static_cast<const CQN_VeskObjectGroupText&>(object).GlyphAtPoint(x * UnitsPerInch, y * UnitsPerInch))
        return true;
    // A print-and-cut group counts by its inside whatever its fill, and so
    // does a picture, which is drawn solid over its whole frame.
    if (object.IsPrintCutGroup() || object.GetKind() == ObjectKind::Image)
        flags &= ~HitSearchOutlineUnfilled;
    if (object.IsContainer()) {
        const auto& children = object.Children();
        // A clip group (by path or by mask) shows its other members only
        // inside its last one, which is never drawn itself: the point must
        // lie within that shape, filled or not, before its content counts.
        const bool clipped = object.GetClip() == ClipMode::Parent || object.GetClip() == ClipMode::Mask;
        std::size_t shown = children.size();
        if (clipped) {
            if (children.empty())
                return false;
            CQN_VeskObject& clip = *children.back();
            if (!clip.IsVisible() || !HitTestAtPoint(clip, x, y, flags & ~HitSearchOutlineUnfilled))
                return false;
            --shown;
        }
        // Whether an outline alone counts is each member's own matter: a
        // filled member of a group is hit inside, an unfilled one near its
        // outline. A hidden member is not there to be hit.
        for (std::size_t i = 0; i < shown; ++i)
            if (children[i]->IsVisible() && HitTestAtPoint(*children[i], x, y, flags))
                return true;
        return false;
    }
    unsigned mode = (flags & HitSearchWideStroke) ? PathHitWideTolerance : 0u;
    if ((flags & HitSearchOutlineUnfilled) && !object.HasFill())
        mode |= PathHitOutlineOnly;
    return object.HitTestPrecise(x, y, mode);
}

CQN_VeskObject* FindObjectAtPoint(double x, double y, CQN_VeskObject* object, unsigned flags)
{
    if (!object || !object->IsVisible() || object->IsLocked())
        return nullptr;
    if (object->GetKind() == ObjectKind::Layer) {
        for (std::size_t i = object->GetChildCount(); i-- > 0;)
            if (CQN_VeskObject* hit = FindObjectAtPoint(x, y, object->GetChild(int(i)), flags))
                return hit;
        return nullptr;
    }
    // The box must leave room for the exact test's reach, or a horizontal or
    // vertical line, whose box has no height or width, would be hit only
    // within the box's margin.
    const bool precise = (flags & HitSearchPrecise) != 0;
    const double margin = !precise                        ? kBoxTolerance
                          : (flags & HitSearchWideStroke) ? kWideStrokeTolerance
                                                          : kStrokeTolerance;
    if (!object->HitTest(x, y, margin, margin))
        return nullptr;
    if (precise && !HitTestAtPoint(*object, x, y, flags))
        return nullptr;
    return object;
}

namespace {

bool FindNearestPointOnPaths(double x, double y, CQN_VeskObject* object, NearestPointResult& result)
{
    result = {};
    if (!object)
        return false;
    CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::Shadow);
    if (!list)
        return false;
    const bool blackout = IsBlackout(*object);
    const double ux = x * UnitsPerInch, uy = y * UnitsPerInch;
    if (object->IsLocked())
        return false;

    double nodeDistance = 0;
    CQN_VeskPathNode* node = list->FindNodeNear(
        ux, uy, PathFindDrawnHandlesOnly | (blackout ? PathFindSkipInner : 0u), &nodeDistance);
    if (node && nodeDistance <= kNodeWins) {
        result.distance = nodeDistance;
        result.node = node;
        result.object = object;
        return true;
    }
    CQN_VeskSegmentHit hit;
    double segmentDistance = 0;
    const bool onSegment = list->FindSegmentNear(ux, uy, kSegmentTolerance, &hit,
                                                 blackout ? PathSegmentSkipInner : 0u, &segmentDistance);
    const bool takeNode =
        node && (!onSegment || !(segmentDistance < nodeDistance) || nodeDistance <= kNodeNear);
    if (takeNode) {
        result.distance = nodeDistance;
        result.node = node;
        result.object = object;
        return true;
    }
    if (onSegment) {
        result.distance = segmentDistance;
        result.segmentHit = hit;
        result.segment = &*result.segmentHit;
        result.object = object;
        return true;
    }
    return false;
}

} // namespace

bool FindNearestPointOnObject(double x, double y, CQN_VeskObject* object, NearestPointResult& result)
{
    if (!object || object->GetKind() != ObjectKind::Group)
        return FindNearestPointOnPaths(x, y, object, result);
    // A group has no paths of its own: its members' nodes are edited in
    // place, and the nearest of them answers with its own shape.
    result = {};
    if (object->IsLocked())
        return false;
    for (const auto& child : object->Children()) {
        CQN_VeskObject* member = PathOfTextOnPath(child.get());
        if (!member || !child->IsVisible())
            continue;
        NearestPointResult candidate;
        if (FindNearestPointOnObject(x, y, member, candidate) &&
            (result.object == nullptr || candidate.distance < result.distance)) {
            result = std::move(candidate);
            result.segment = result.segmentHit ? &*result.segmentHit : nullptr;
        }
    }
    return result.object != nullptr;
}

bool FindNearestPathPoint(double x, double y, CQN_VeskPage& page, NearestPointResult& result)
{
    result = {};
    double best = 99999;
    int hits = 0;
    for (CQN_VeskObject* selected : page.GetSelection().Objects()) {
        CQN_VeskObject* o = PathOfTextOnPath(selected);
        if (!o || !o->GetBounds().Contains(x * UnitsPerInch, y * UnitsPerInch))
            continue;
        NearestPointResult candidate;
        if (FindNearestPointOnObject(x, y, o, candidate) && candidate.distance < best) {
            best = candidate.distance;
            result = candidate;
            result.segment = result.segmentHit ? &*result.segmentHit : nullptr;
            ++hits;
        }
    }
    if (hits > 0)
        return true;
    CQN_VeskObject* under = PathOfTextOnPath(page.FindObjectAt(x, y, kPickTolerance, kPickTolerance));
    if (under && FindNearestPointOnObject(x, y, under, result))
        return true;
    result = {};
    return false;
}

void FreeNearestPointResult(NearestPointResult& result)
{
    result.segmentHit.reset();
    result.segment = nullptr;
}
