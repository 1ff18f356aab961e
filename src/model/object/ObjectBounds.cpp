/*
 * Keeps the rectangles of an object and answers questions about position, size and hits from them.
 * Rectangles are stored in internal units, while positions and sizes are taken and returned in
 * inches, so UnitsPerInch is applied at the edge of each method. Moves, resizes and rotations all
 * end in Translate, Scale or RotateSkew followed by UpdateAfterTransform. An object with children
 * takes its rectangles from them, and UpdateParentBounds carries a change upwards unless a parent
 * is on hold. The area tests compare rectangles first and look at paths only when those leave the
 * answer open.
 */
#include "model/object/Object.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Position and size

CQN_VeskBounds CQN_VeskObject::GetBounds()
{
    // Returns the stored rectangle as it is; nothing is recomputed here, so it is only as fresh as
    // the last update.
    return bounds;
}

CQN_VeskBounds CQN_VeskObject::UpdateStrokeBounds()
{
    const CQN_VeskBounds b = GetBounds();
    const double w = stroke_width;
    // Each side moves out by the full stroke width: with a width of 4, a span from 10 to 20
    // becomes 6 to 24.
    stroke_bounds = {b.x0 - w, b.y0 - w, b.x1 + w, b.y1 + w};
    return stroke_bounds;
}

void CQN_VeskObject::GetPosition(double& x, double& y)
{
    const CQN_VeskBounds b = GetBounds();
    x = b.x0 / UnitsPerInch;
    y = b.y0 / UnitsPerInch;
}

double CQN_VeskObject::GetLeft()
{
    return GetBounds().x0 / UnitsPerInch;
}

double CQN_VeskObject::GetTop()
{
    return GetBounds().y0 / UnitsPerInch;
}

void CQN_VeskObject::GetCenter(double& x, double& y)
{
    const CQN_VeskBounds b = GetBounds();
    x = b.CenterX() / UnitsPerInch;
    y = b.CenterY() / UnitsPerInch;
}

bool CQN_VeskObject::MoveTo(double x, double y)
{
    double p = 0, q = 0;
    GetPosition(p, q);
    // Translate takes a distance, not a target, hence the subtraction: an object at (2, 3) sent to
    // (5, 1) moves by (3, -2).
    Translate(x - p, y - q, TransformStore | TransformNoParentBounds);
    UpdateAfterTransform();
    return true;
}

void CQN_VeskObject::SetLeft(double x)
{
    // Feeding the current top back in makes the vertical distance zero, so only the horizontal
    // position changes.
    MoveTo(x, GetTop());
}

void CQN_VeskObject::SetTop(double y)
{
    MoveTo(GetLeft(), y);
}

double CQN_VeskObject::GetWidth()
{
    return GetBounds().Width() / UnitsPerInch;
}

double CQN_VeskObject::GetHeight()
{
    return GetBounds().Height() / UnitsPerInch;
}

void CQN_VeskObject::GetSize(double& width, double& height)
{
    width = GetWidth();
    height = GetHeight();
}

void CQN_VeskObject::SetWidth(double width)
{
    // Passing the current height tells Resize that the width is what changed. With the aspect
    // ratio kept, the height then follows.
    Resize(width, GetHeight());
}

void CQN_VeskObject::SetHeight(double height)
{
    Resize(GetWidth(), height);
}

bool CQN_VeskObject::Resize(double w, double h)
{
    const double c = GetWidth(), d = GetHeight();
    double e = std::fabs(w), f = std::fabs(h);
    if (e != 0 && f != 0 && c != 0 && d != 0 && GetKeepAspectRatio()) {
        // With the ratio kept, a changed width decides and the given height is ignored; the height
        // decides only if the width equals the current one. For a 4 by 2 object, (6, 2) and (6, 5)
        // both give 6 by 3, while (4, 3) gives 6 by 3 by way of the height.
        if (e != c)
            f = d / c * e;
        else
            e = c / d * f;
    }
    // A requested or current size of zero leaves that axis unscaled. This also avoids dividing by
    // zero for a flat line, which has no height or no width.
    double sx = (e == 0 || c == 0) ? 1.0 : e / c;
    double sy = (f == 0 || d == 0) ? 1.0 : f / d;
    // The sign is put back after the sizes were worked out as absolute values, so a negative size
    // mirrors: -4 on a width of 4 scales by -1.
    if (w < 0)
        sx = -sx;
    if (h < 0)
        sy = -sy;
    Scale(sx, sy, TransformStore | TransformNoParentBounds);
    UpdateAfterTransform();
    return true;
}

bool CQN_VeskObject::Rotate(double degrees)
{
    // Equal angles turn the object as a whole; in Skew mode the second angle is 0, so only the
    // first one acts.
    RotateSkew(degrees, rotate_type == RotateType::Skew ? 0.0 : degrees, TransformStore | TransformNoParentBounds);
    UpdateAfterTransform();
    return true;
}

// Both arguments are handed on as the two angles of RotateSkew; neither is a coordinate.
bool CQN_VeskObject::RotateAround(double a, double b)
{
    RotateSkew(a, b, TransformStore | TransformNoParentBounds);
    UpdateAfterTransform();
    return true;
}

// ---------------------------------------------------------------------------
// Rectangle upkeep

void CQN_VeskObject::UpdateVisualBounds()
{
    // Without a path list the old rectangles stay, but UpdateAfterTransform still runs.
    if (const CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Own)) {
        visual_bounds = list->GetNodeBounds();
        bounds = list->GetBounds();
    }
    UpdateAfterTransform();
}

void CQN_VeskObject::SetVisualBoundsFromPathList(const CQN_VeskPathList& list)
{
    visual_bounds = list.GetNodeBounds();
    bounds = list.GetBounds();
    // Parents unite the rectangles of their children, so both must be stored before this call.
    UpdateParentBounds();
}

void CQN_VeskObject::UniteChildrenBounds()
{
    CQN_VeskBounds v, b;
    for (const auto& c : children) {
        // An empty child has a zero rectangle, which would otherwise pull the union towards the
        // origin.
        if (c->visual_bounds.IsZero())
            continue;
        // The first child that counts replaces the starting rectangles instead of being united
        // with them. Including the origin would stretch a span of 100 to 200 into 0 to 200.
        if (v.IsZero() && b.IsZero()) {
            v = c->visual_bounds;
            b = c->GetBounds();
        } else {
            v.Unite(c->visual_bounds);
            const CQN_VeskBounds cb = c->GetBounds();
            b.Include(cb.x0, cb.y0);
            b.Include(cb.x1, cb.y1);
        }
    }
    visual_bounds = v;
    bounds = b;
}

void CQN_VeskObject::RecomputeBoundsRecursive(bool recomputePaths)
{
    // Nested groups go first, since the union below reads their rectangles. Children without
    // children of their own are not visited; their stored rectangles are used as they stand.
    for (auto& c : children)
        if (c->HasChildren())
            c->RecomputeBoundsRecursive(recomputePaths);
    if (HasChildren()) {
        // Every child counts here, an empty one too, from the first on.
        visual_bounds = children.front()->visual_bounds;
        bounds = children.front()->GetBounds();
        for (const auto& c : children) {
            const CQN_VeskBounds& v = c->visual_bounds;
            const CQN_VeskBounds b = c->GetBounds();
            visual_bounds.Include(v.x0, v.y0);
            visual_bounds.Include(v.x1, v.y1);
            bounds.Include(b.x0, b.y0);
            bounds.Include(b.x1, b.y1);
        }
        return;
    }
    if (recomputePaths) {
        CQN_VeskPathList* effective = GetEffectivePathList(EffectivePaths::All);
        if (effective)
            effective->RecomputeBounds();
        // The effective list may be the own list, which must not be computed twice. If there is no
        // effective list, the own list is still recomputed.
        if (effective != &path_list)
            path_list.RecomputeBounds();
    }
}

void CQN_VeskObject::UpdateParentBounds()
{
    // Works from the nearest parent outwards, because each level unites rectangles that the level
    // below has just refreshed.
    for (CQN_VeskObject* p = parent; p; p = p->parent) {
        if (p->bounds_hold > 0) {
            p->bounds_held_stale = true; // the hold's end refreshes it and on up
            return;
        }
        // A parent that has lost its last child gets zero rectangles, and the walk ends there.
        if (!p->HasChildren()) {
            p->visual_bounds = p->bounds = {};
            return;
        }
        p->UniteChildrenBounds();
    }
}

bool GetObjectsBoundsInches(const std::vector<CQN_VeskObject*>& objects, CQN_VeskBounds& box)
{
    box = {};
    // Only an empty list fails. Null entries are skipped, so a list of nothing but nulls returns
    // true with a zero box.
    if (objects.empty())
        return false;
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        box.Unite(o->GetBounds());
    }
    // Converted once at the end, since the union is built in internal units.
    box = {box.x0 / UnitsPerInch, box.y0 / UnitsPerInch, box.x1 / UnitsPerInch, box.y1 / UnitsPerInch};
    return true;
}

// ---------------------------------------------------------------------------
// Hit tests

bool CQN_VeskObject::HitTest(double x, double y, double tx, double ty)
{
    CQN_VeskBounds b = visual_bounds;
    // The second node of the handle path can lie outside the visual bounds; including it lets a
    // click on the handle hit the object.
    if (const CQN_VeskPath* handle = path_list.GetHandlePath(); handle && handle->GetNodeCount() >= 2)
        b.Include(handle->GetNode(1)->x, handle->GetNode(1)->y);
    // Only the point is converted. The tolerances tx and ty are compared directly, so they are in
    // internal units.
    const double X = x * UnitsPerInch, Y = y * UnitsPerInch;
    if (X >= b.x0 - tx && X <= b.x1 + tx && Y >= b.y0 - ty && Y <= b.y1 + ty)
        return true;
    // A nearly vertical line gets a reach of one unit even with no tolerance: at 100 and with tx
    // 0, a click at 100.6 still hits. The next test does the same for flat lines.
    if (b.x1 - b.x0 < 1 && Y >= b.y0 - ty && Y <= b.y1 + ty && std::fabs(X - b.x1) < 1)
        return true;
    if (b.y1 - b.y0 < 1 && X >= b.x0 - tx && X <= b.x1 + tx && std::fabs(Y - b.y1) < 1)
        return true;
    return false;
}

// Descends first and returns the first hit in child order. The object itself is the answer only if
// no descendant was hit, and children are tried even when the point is outside the parent's
// rectangle.
CQN_VeskObject* CQN_VeskObject::HitTestChildren(double x, double y, double tx, double ty)
{
    for (auto& c : children)
        if (CQN_VeskObject* found = c->HitTestChildren(x, y, tx, ty))
            return found;
    return HitTest(x, y, tx, ty) ? this : nullptr;
}

bool CQN_VeskObject::HitTestPrecise(double x, double y, unsigned flags)
{
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    if (!list)
        return false;
    if (style == ObjectStyle::Blackout || style == ObjectStyle::ShadowBlackout)
        flags |= PathHitSkipInner;
    return list->HitTest(x * UnitsPerInch, y * UnitsPerInch, flags);
}

bool CQN_VeskObject::IntersectsBounds(const CQN_VeskObject* other)
{
    if (!other)
        return false;
    // The cast is needed because GetBounds is not const. Only rectangles are compared here, not
    // outlines.
    return GetBounds().Intersects(const_cast<CQN_VeskObject*>(other)->GetBounds());
}

bool CQN_VeskObject::ContainsBounds(const CQN_VeskObject* other)
{
    if (!other)
        return false;
    return GetBounds().Contains(const_cast<CQN_VeskObject*>(other)->GetBounds());
}

bool CQN_VeskObject::ContainsObject(CQN_VeskObject* other)
{
    if (!other || !GetBounds().Contains(other->GetBounds()))
        return false;
    CQN_VeskPathList* mine = GetEffectivePathList(EffectivePaths::Shadow);
    CQN_VeskPathList* theirs = other->GetEffectivePathList(EffectivePaths::Shadow);
    if (!mine || !theirs)
        return false;
    bool tested = false;
    for (const auto& a : mine->Paths()) {
        if (a->containment == PathContainment::Inner)
            continue;
        for (const auto& b : theirs->Paths()) {
            if (b->containment == PathContainment::Inner)
                continue;
            // Every pair of outer paths has to pass, so an object with two separate outlines
            // contains the other only if both of them enclose it.
            if (!a->ContainsPath(*b))
                return false;
            tested = true;
        }
    }
    // With no pair of outer paths to compare, nothing was shown to be contained, and the answer is
    // false.
    return tested;
}

bool CQN_VeskObject::HitTestRect(double x, double y, double w, double h, bool inside)
{
    double left = x, right = x + w, top = y, bottom = y + h;
    // A rectangle dragged leftwards or upwards has negative sizes: x 5 with w -2 gives 5 to 3,
    // which is swapped to 3 to 5.
    if (w < 0)
        std::swap(left, right);
    if (h < 0)
        std::swap(top, bottom);
    left *= UnitsPerInch;
    right *= UnitsPerInch;
    top *= UnitsPerInch;
    bottom *= UnitsPerInch;
    const CQN_VeskBounds b = GetBounds();
    // A box that touches the left or top edge still counts as inside, one that touches the right
    // or bottom edge does not. In the other mode touching any edge is a hit.
    if (inside)
        return left <= b.x0 && b.x1 < right && top <= b.y0 && b.y1 < bottom;
    return b.x0 <= right && b.x1 >= left && b.y0 <= bottom && b.y1 >= top;
}

bool CQN_VeskObject::HitTestArea(const CQN_VeskPath& area, bool inside)
{
    const CQN_VeskBounds b = GetBounds();
    const CQN_VeskBounds& box = area.GetBounds();
    // For an object with children this looks at the joint rectangle. With inside set, the whole
    // group must fit the area's box before a single member is tried; after that, one matching
    // member is enough.
    if (inside ? !box.Contains(b) : !box.Intersects(b))
        return false;
    if (HasChildren()) {
        for (auto& c : children)
            if (c->HitTestArea(area, inside))
                return true;
        return false;
    }
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    if (!list)
        return false;
    for (const auto& p : list->Paths()) {
        if (p->containment == PathContainment::Inner)
            continue;
        if (inside ? area.ContainsPath(*p) : area.IntersectsPath(*p))
            return true;
    }
    return false;
}

namespace {
// Counts how many edges a ray to the right crosses; an odd number means inside. For the square
// from (0, 0) to (10, 10) and the point (5, 5), only the edge at x 10 is crossed.
bool HalfOpenContains(const std::vector<CQN_Point>& poly, double x, double y)
{
    bool inside = false;
    const std::size_t n = poly.size();
    if (n < 3)
        return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const CQN_Point& a = poly[j];
        const CQN_Point& b = poly[i];
        const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        // The upper end is excluded so that a vertex shared by two edges is not counted twice. A
        // horizontal edge has lo equal to hi and never passes, which also keeps the division below
        // from being by zero.
        if (y >= lo && y < hi) {
            const double cx = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < cx)
                inside = !inside;
        }
    }
    return inside;
}

double FlattenStep(const CQN_VeskBounds& b)
{
    // One short side is enough for the fine step: a shape of 8 by 300 is sampled at 1, so that its
    // narrow side does not get too few points.
    return (b.Width() < 10 || b.Height() < 10) ? 1.0 : 5.0;
}
} // namespace

bool CQN_VeskObject::OverlapsPolygon(const CQN_VeskPath& polygon)
{
    if (!GetBounds().Intersects(polygon.GetBounds()))
        return false;
    if (HasChildren()) {
        for (auto& c : children)
            if (c->OverlapsPolygon(polygon))
                return true;
        return false;
    }
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    if (!list)
        return false;
    std::vector<CQN_Point> given;
    // Sampled once before the loop, as the same points are compared with every path.
    polygon.SamplePoints(given, FlattenStep(polygon.GetBounds()));
    for (const auto& p : list->Paths()) {
        if (p->containment == PathContainment::Inner)
            continue;
        std::vector<CQN_Point> own;
        p->SamplePoints(own, FlattenStep(p->GetBounds()));
        for (const auto& pt : own)
            if (HalfOpenContains(given, pt.x, pt.y))
                return true;
        // The reverse test is needed when the polygon lies wholly within the path, for then none
        // of the path's points falls inside the polygon.
        for (const auto& pt : given)
            if (HalfOpenContains(own, pt.x, pt.y))
                return true;
    }
    return false;
}
