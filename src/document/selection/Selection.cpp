// The selection: its members, bounds and transforms, alignment, its undo
// items, the menu queries, nodes, drawing and moving to another page.
#include "document/selection/Selection.h"

#include "document/TreeUtil.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"

#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"
#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/object/DerivedSettings.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"
#include "document/page/PageOperations.h"
#include "model/font/GlyphAttributes.h"

#include "document/datasource/DataSourceList.h"

#include <algorithm>
#include <cmath>

using namespace vd::document;

namespace {

/// Extents at or below this (inches) count as zero and are never scaled.
constexpr double kZeroExtent = 0.0001;

// An object is not its own ancestor, and a null object has none.
bool IsAncestorOf(const CQN_VeskObject* ancestor, const CQN_VeskObject* object)
{
    for (const CQN_VeskObject* p = object ? object->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

/// The objects whose paths' nodes are edited for a selected object: the
/// object itself, or for a group or a layer its shown, unlocked members,
/// groups and layers within it opened in turn.
template <class Visit>
void ForEachNodeOwner(CQN_VeskObject* object, const Visit& visit)
{
    // The visibility and lock tests below apply to members; the object passed in is taken as it
    // is.
    if (object->kind != ObjectKind::Group && object->kind != ObjectKind::Layer) {
        visit(object);
        return;
    }
    for (const auto& child : object->children)
        if (child->IsVisible() && !child->IsLocked())
            ForEachNodeOwner(child.get(), visit);
}

} // namespace

// ---------------------------------------------------------------------------
// Membership

void CQN_VeskSelection::Add(CQN_VeskObject* object, bool toggle, bool force)
{
    // `force` lifts the visibility test alone. A locked object is refused either way.
    if (!object || object->IsLocked() || (!force && !object->IsVisible()))
        return;
    AddByName(object, toggle);
}

// Unlike `Add`, this takes locked and hidden objects as well.
void CQN_VeskSelection::AddByName(CQN_VeskObject* object, bool toggle)
{
    if (!object)
        return;
    const bool listed = IsMember(object);
    if (toggle && listed) {
        Remove(object);
        return;
    }
    // On a page, an object whose own flag is already set is refused even when the list does not
    // hold it.
    if (listed || (page && object->IsSelected()))
        return;
    objects.push_back(object);
    // A selection that belongs to a page flags its objects. One without a page keeps a private set
    // instead, so it does not disturb what is shown as selected.
    if (page)
        object->SetSelected(true, false);
    else
        members_.insert(object);
    // A group and its member must not both be listed, or a transform would reach the member twice:
    // once through the group and once directly.
    if (object->HasChildren())
        RemoveDescendants(object);
    if (objects.size() >= 2)
        reference_choice = 5;
}

bool CQN_VeskSelection::Contains(const CQN_VeskObject* object) const
{
    // Walks up the parents, so a member of a selected group counts as contained although it is not
    // listed itself.
    for (const CQN_VeskObject* o = object; o; o = o->parent)
        if (IsMember(o))
            return true;
    return false;
}

void CQN_VeskSelection::Append(CQN_VeskObject* object)
{
    if (!object)
        return;
    // A bare append: duplicates are not looked for, listed descendants stay, and on a page the
    // object's flag is left as it is. The caller answers for all three.
    objects.push_back(object);
    if (!page)
        members_.insert(object);
}

bool CQN_VeskSelection::Restore(CQN_VeskObject* object)
{
    // Puts an object back with its flag, but without the pruning of descendants or the change of
    // reference choice that `AddByName` makes. Answers whether it was added.
    if (!object || IsMember(object))
        return false;
    objects.push_back(object);
    if (page)
        object->SetSelected(true, false);
    else
        members_.insert(object);
    return true;
}

void CQN_VeskSelection::RemoveDescendants(const CQN_VeskObject* object)
{
    if (!object)
        return;
    // The clean-up happens inside the predicate because `remove_if` leaves unspecified pointers
    // behind the new end; afterwards the removed objects could no longer be read from there.
    auto end = std::remove_if(objects.begin(), objects.end(), [&](CQN_VeskObject* o) {
        if (!IsAncestorOf(object, o))
            return false;
        members_.erase(o);
        Unflag(o);
        return true;
    });
    objects.erase(end, objects.end());
}

void CQN_VeskSelection::Unflag(CQN_VeskObject* object)
{
    // Without a page the flags belong to someone else's selection and are not touched.
    if (page && object)
        object->SetSelected(false, false);
}

bool CQN_VeskSelection::Remove(CQN_VeskObject* object)
{
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end())
        return false;
    objects.erase(it);
    members_.erase(object);
    Unflag(object);
    return true;
}

// Drops the picked nodes as well as the objects and ends a running transform without recording or
// undoing it. It has to run while the listed objects still exist, since their flags are reset.
void CQN_VeskSelection::Clear()
{
    nodes.Clear();
    for (CQN_VeskObject* o : objects)
        Unflag(o);
    objects.clear();
    members_.clear();
    transforming = false;
}

// Hidden objects are accepted here. A null or locked one leaves the selection empty.
void CQN_VeskSelection::ReplaceWith(CQN_VeskObject* object)
{
    Clear();
    Add(object, false, true);
}

void CQN_VeskSelection::SortByDrawingOrder()
{
    // The order numbers are renewed first, as they may be out of date after changes to the page.
    // Without a page the numbers that the objects carry are used.
    if (page)
        page->NumberObjects();
    std::stable_sort(objects.begin(), objects.end(),
                     [](const CQN_VeskObject* a, const CQN_VeskObject* b) { return a->draw_order < b->draw_order; });
}

CQN_VeskObject* CQN_VeskSelection::GetBottomObject()
{
    if (objects.empty())
        return nullptr;
    if (page)
        page->NumberObjects();
    CQN_VeskObject* bottom = objects.front();
    for (CQN_VeskObject* o : objects)
        if (o->draw_order < bottom->draw_order)
            bottom = o;
    // The lowest object may lie deep in a group, so its top-level ancestor is the answer. The
    // caller can get an object that is not itself selected.
    return bottom->GetTopLevelObject();
}

std::vector<CQN_VeskObject*> CQN_VeskSelection::TopLevelObjects() const
{
    std::vector<CQN_VeskObject*> tops;
    tops.reserve(objects.size());
    std::unordered_set<CQN_VeskObject*> seen;
    for (CQN_VeskObject* o : objects) {
        // A listed object below the root is a top of its own and listed once;
        // only deeper ones can share a top.
        if (!o->parent || o->parent->kind == ObjectKind::Root) {
            tops.push_back(o);
            continue;
        }
        // With members a and b of an unselected group G and a top-level object c listed, the
        // result is G and c: b finds G already seen. A top that is selected itself is passed over,
        // because its own entry puts it in the result.
        CQN_VeskObject* top = o->GetTopLevelObject();
        if (top && !IsMember(top) && seen.insert(top).second)
            tops.push_back(top);
    }
    return tops;
}

// ---------------------------------------------------------------------------
// Bounds

bool CQN_VeskSelection::GetBounds(CQN_VeskBounds& box, unsigned) const
{
    box = {};
    bool any = false;
    for (CQN_VeskObject* o : objects) {
        const CQN_VeskBounds b = o->GetBounds();
        // An empty box sits at the origin and would pull the union there, so it is left out. If
        // nothing has a box, the answer is false and the box stays zero, which position, size and
        // centre then report as zeros.
        if (b.IsZero())
            continue;
        if (!any)
            box = b;
        else
            box.Include(b);
        any = true;
    }
    return any;
}

void CQN_VeskSelection::GetPosition(double& x, double& y) const
{
    CQN_VeskBounds b;
    GetBounds(b);
    x = b.x0 / UnitsPerInch;
    y = b.y0 / UnitsPerInch;
}

void CQN_VeskSelection::GetSize(double& width, double& height) const
{
    CQN_VeskBounds b;
    GetBounds(b);
    width = b.Width() / UnitsPerInch;
    height = b.Height() / UnitsPerInch;
}

void CQN_VeskSelection::GetCenter(double& x, double& y) const
{
    CQN_VeskBounds b;
    GetBounds(b);
    x = b.CenterX() / UnitsPerInch;
    y = b.CenterY() / UnitsPerInch;
}

// ---------------------------------------------------------------------------
// Transforms

void CQN_VeskSelection::BeginTransform()
{
    // The group transforms go down to the members before the matrices are saved, so the saved
    // state is the one that the following drag builds on.
    PushDownGroupTransforms();
    for (CQN_VeskObject* o : objects)
        o->SaveMatrix();
    // While this is set, `SetSize` does not commit transforms. `AddTransformUndoItems` and `Clear`
    // end it.
    transforming = true;
}

void CQN_VeskSelection::RestoreTransform()
{
    for (CQN_VeskObject* o : objects)
        o->RestoreState(TransformNoParentBounds);
    // Ancestors are brought up to date once for all objects; the loop leaves them alone so that a
    // shared parent is not recomputed for every member.
    RefreshAncestors(objects);
}

void CQN_VeskSelection::CommitTopLevelTransforms(unsigned flags)
{
    // Works on whole top-level objects, so an unselected group is committed too when one of its
    // members is selected.
    const std::vector<CQN_VeskObject*> tops = TopLevelObjects();
    for (CQN_VeskObject* top : tops) {
        top->ResetTransform(flags);
        top->RecomputeBoundsRecursive(false);
    }
    RefreshAncestors(tops);
}

void CQN_VeskSelection::PushDownGroupTransforms()
{
    // Most selections hold top-level objects only; the walk for shared tops
    // is needed for deeper ones alone.
    bool deeper = false;
    for (CQN_VeskObject* o : objects) {
        if (o->parent && o->parent->kind != ObjectKind::Root)
            deeper = true;
        else if (o->HasChildren())
            o->PushTransformDown();
    }
    if (!deeper)
        return;
    // Handles the unselected groups above deeper selected objects. Selected top-level groups were
    // done in the loop above and must not be pushed twice.
    for (CQN_VeskObject* top : TopLevelObjects())
        if (top->HasChildren() && !IsMember(top))
            top->PushTransformDown();
}

bool CQN_VeskSelection::MoveBy(double dx, double dy)
{
    // False means that nothing moved, which `Nudge` uses to skip the rebuild of derived shapes.
    if (objects.empty() || (dx == 0 && dy == 0))
        return false;
    for (CQN_VeskObject* o : objects)
        TranslateQuietly(*o, dx, dy);
    RefreshAncestors(objects);
    return true;
}

bool CQN_VeskSelection::MoveTo(double x, double y)
{
    double left = 0, top = 0;
    GetPosition(left, top);
    // The target is turned into an offset from the top left corner of the common box: a box at 2
    // inches sent to 5 moves by 3, and the objects keep their places relative to each other.
    MoveBy(x - left, y - top);
    return true;
}

void CQN_VeskSelection::SetLeft(double x)
{
    double left = 0, top = 0;
    GetPosition(left, top);
    MoveBy(x - left, 0);
}

void CQN_VeskSelection::SetTop(double y)
{
    double left = 0, top = 0;
    GetPosition(left, top);
    MoveBy(0, y - top);
}

bool CQN_VeskSelection::SetSize(double w, double h, bool keep, bool scaleStroke)
{
    if (objects.empty())
        return false;
    // Pending transforms are committed before the size is measured. During an interactive
    // transform this is left out, since the matrices saved at its start are still needed.
    if (!transforming)
        CommitTopLevelTransforms(CommitBake);
    double cw = 0, ch = 0;
    GetSize(cw, ch);
    // A side this short, such as the height of a level line, counts as zero; its factor becomes 1
    // below and the division is avoided.
    if (cw <= kZeroExtent)
        cw = 0;
    if (ch <= kZeroExtent)
        ch = 0;
    if (keep) {
        // A changed width leads: a 4 by 2 box asked for width 6 gets height 3. The height leads
        // when the width equals the present one: 4 by 3 asked of the same box gives 6 by 3.
        if (w != cw) {
            if (cw != 0)
                h = ch / cw * w;
        } else if (ch != 0) {
            w = cw / ch * h;
        }
    }
    const double sx = cw == 0 ? 1.0 : w / cw;
    const double sy = ch == 0 ? 1.0 : h / ch;
    for (CQN_VeskObject* o : objects) {
        ApplyQuietly(*o, CQN_Matrix(sx, 0, 0, sy, 0, 0));
        // The stroke has one width, so it takes the mean of the two factors: 2 across and 1 down
        // scale it by 1.5.
        if (scaleStroke)
            o->ScaleStrokeWidth((sx + sy) / 2);
    }
    RefreshAncestors(objects);
    return true;
}

bool CQN_VeskSelection::SetWidth(double width, bool keep, bool scaleStroke)
{
    double w = 0, h = 0;
    GetSize(w, h);
    return SetSize(width, h, keep, scaleStroke);
}

bool CQN_VeskSelection::SetHeight(double height, bool keep, bool scaleStroke)
{
    double w = 0, h = 0;
    GetSize(w, h);
    // Passes on the measured width unrounded, because `SetSize` lets the height lead only if the
    // width compares equal.
    return SetSize(w, height, keep, scaleStroke);
}

bool CQN_VeskSelection::RotateBy(double degrees)
{
    if (objects.empty())
        return false;
    double cx = 0, cy = 0;
    // Taken once before the loop: turning an object changes the common box, and later objects
    // would otherwise turn about another point.
    GetCenter(cx, cy);
    for (CQN_VeskObject* o : objects) {
        o->SetReferencePoint(cx, cy);
        // Two equal angles make a rotation; `SkewBy` passes different ones through the same call.
        o->RotateSkew(degrees, degrees, TransformStore | TransformNoParentBounds);
        o->UpdateBoundsFromChildren();
    }
    RefreshAncestors(objects);
    return true;
}

bool CQN_VeskSelection::SkewBy(double horizontal, double vertical)
{
    if (objects.empty())
        return false;
    double cx = 0, cy = 0;
    GetCenter(cx, cy);
    for (CQN_VeskObject* o : objects) {
        // A single object is skewed about its own centre, which can differ from the centre of the
        // box around it.
        if (objects.size() == 1)
            o->GetCenter(cx, cy);
        o->SetReferencePoint(cx, cy);
        o->RotateSkew(horizontal, vertical, TransformStore | TransformNoParentBounds);
        o->UpdateBoundsFromChildren();
    }
    RefreshAncestors(objects);
    return true;
}

bool CQN_VeskSelection::RotateAboutReference(double degrees)
{
    return RotateSkewAboutReference(degrees, degrees);
}

bool CQN_VeskSelection::RotateSkewAboutReference(double a, double b)
{
    // Each object turns about the reference point it has stored, so `SetReferencePoint` must be
    // called beforehand if they are to turn together. An empty selection still answers true.
    for (CQN_VeskObject* o : objects) {
        o->RotateAroundReference(a, b, TransformStore | TransformNoParentBounds);
        o->UpdateBoundsFromChildren();
    }
    RefreshAncestors(objects);
    return true;
}

void CQN_VeskSelection::FlipHorizontal(double x, double y)
{
    // Group transforms are pushed down first, so that the flip acts on the members' own geometry.
    // All objects get the same x and y and are mirrored as one arrangement.
    PushDownGroupTransforms();
    for (CQN_VeskObject* o : objects)
        o->FlipHorizontal(true, x, y);
}

void CQN_VeskSelection::FlipVertical(double x, double y)
{
    PushDownGroupTransforms();
    for (CQN_VeskObject* o : objects)
        o->FlipVertical(true, x, y);
}

bool CQN_VeskSelection::Nudge(double dx, double dy)
{
    if (!MoveBy(dx, dy))
        return false;
    // Marked as moved, the lattice and the other derived shapes follow.
    SetObjectState(1);
    RegenerateDecorations(1);
    // The marks must not outlive the rebuild, or a later one would still treat these objects as
    // moved.
    SetObjectState(0);
    return true;
}

void CQN_VeskSelection::SetReferencePoint(double x, double y)
{
    reference_x = x;
    reference_y = y;
    // Every object gets its own copy besides the selection's. Objects added afterwards do not have
    // it until this is called again.
    for (CQN_VeskObject* o : objects)
        o->SetReferencePoint(x, y);
}

void CQN_VeskSelection::SetObjectState(std::int32_t state)
{
    // The marks tell a rebuild what happened: `Nudge` sets 1 for moved, `RebuildReshaped` sets 2,
    // and 0 is the resting state.
    for (CQN_VeskObject* o : objects)
        Walk(*o, [&](CQN_VeskObject& d) { d.mark = state; });
}

void CQN_VeskSelection::RegenerateDecorations(int value)
{
    for (CQN_VeskObject* o : objects)
        o->RebuildDerived(value);
}

void CQN_VeskSelection::RebuildReshaped(std::span<CQN_VeskObject* const> reshaped)
{
    // Takes its own list, so the objects need not be selected. Each one is marked, rebuilt and
    // unmarked before the next is begun.
    for (CQN_VeskObject* o : reshaped) {
        Walk(*o, [](CQN_VeskObject& d) { d.mark = 2; });
        o->RebuildDerived(0);
        Walk(*o, [](CQN_VeskObject& d) { d.mark = 0; });
    }
}

void CQN_VeskSelection::SetKeepAspectRatio(bool keep)
{
    for (CQN_VeskObject* o : objects)
        o->SetKeepAspectRatio(keep);
}

bool CQN_VeskSelection::GetCommonKeepAspectRatio() const
{
    mixed = false;
    bool all = !objects.empty();
    for (CQN_VeskObject* o : objects) {
        // Comparing with the first object is enough to find a difference. One true and one false
        // give false with `mixed` set; two false give false with `mixed` clear. An empty selection
        // answers false.
        if (o->GetKeepAspectRatio() != objects.front()->GetKeepAspectRatio())
            mixed = true;
        all = all && o->GetKeepAspectRatio();
    }
    return all;
}

// ---------------------------------------------------------------------------
// Align and distribute

namespace {

// `Space` is not an edge that `EdgeOf` can measure; `Distribute` branches on it before any
// position is asked for.
enum Edge { Start = 0, End = 1, Centre = 2, Space = 3 };

/// The edge of an object's box (inches) along one axis.
double EdgeOf(const CQN_VeskBounds& b, bool vertical, int edge)
{
    const double s = vertical ? b.y0 : b.x0, e = vertical ? b.y1 : b.x1;
    return edge == Start ? s : edge == End ? e : (s + e) / 2;
}

void AlignAll(const std::vector<CQN_VeskObject*>& objects, double target, bool vertical, int edge)
{
    for (CQN_VeskObject* o : objects) {
        // Each object is measured by itself: with a target of 5 inches, one whose edge is at 3
        // moves by 2. Objects already in place are skipped, which also spares their rebuild.
        const double d = target - EdgeOf(BoundsInches(*o), vertical, edge);
        if (d != 0) {
            TranslateQuietly(*o, vertical ? 0 : d, vertical ? d : 0);
            // Marked as moved, the derived content follows without being made
            // anew; the members of a group carry theirs along too.
            o->SetMarkRecursive(1);
            o->RebuildDerived(1);
            o->SetMarkRecursive(0);
        }
    }
    RefreshAncestors(objects);
}

} // namespace

// The box is in inches and comes from the caller; it need not be the box of the selection.
void CQN_VeskSelection::AlignLefts(const CQN_VeskBounds& box) { AlignAll(objects, box.x0, false, Start); }
void CQN_VeskSelection::AlignRights(const CQN_VeskBounds& box) { AlignAll(objects, box.x1, false, End); }
void CQN_VeskSelection::AlignTops(const CQN_VeskBounds& box) { AlignAll(objects, box.y0, true, Start); }
void CQN_VeskSelection::AlignBottoms(const CQN_VeskBounds& box) { AlignAll(objects, box.y1, true, End); }
void CQN_VeskSelection::AlignHorizontalCenters(const CQN_VeskBounds& box)
{
    AlignAll(objects, (box.x0 + box.x1) / 2, false, Centre);
}
void CQN_VeskSelection::AlignVerticalCenters(const CQN_VeskBounds& box)
{
    AlignAll(objects, (box.y0 + box.y1) / 2, true, Centre);
}

void CQN_VeskSelection::Distribute(const CQN_VeskBounds& box, bool skipFirst, bool vertical, int edge)
{
    // The transforms are applied, not baked: a picture is drawn through its
    // transform, and baking would leave it at its pixel size at the origin.
    CommitTopLevelTransforms(0);
    // A copy, so that neither the dropped first entry nor the sorting below changes the order of
    // the selection.
    std::vector<CQN_VeskObject*> list = objects;
    if (skipFirst && !list.empty())
        list.erase(list.begin());
    // With fewer than three objects there is none between the outer two to space out. The three
    // are counted after the first has been dropped. It also keeps n - 1 above zero in the
    // divisions below.
    if (list.size() < 3)
        return;
    struct Item
    {
        CQN_VeskObject* object;
        CQN_VeskBounds box;
    };
    std::vector<Item> items;
    for (CQN_VeskObject* o : list)
        items.push_back({o, BoundsInches(*o)});
    // Sorted by the starting side whichever edge is distributed, so objects keep their order along
    // the axis. Ties stay in selection order.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        return EdgeOf(a.box, vertical, Start) < EdgeOf(b.box, vertical, Start);
    });
    const double from = vertical ? box.y0 : box.x0, to = vertical ? box.y1 : box.x1;
    auto extent = [&](const CQN_VeskBounds& b) { return EdgeOf(b, vertical, End) - EdgeOf(b, vertical, Start); };
    const std::size_t n = items.size();
    std::vector<double> starts(n);
    if (edge == Space) {
        double total = 0;
        for (const Item& i : items)
            total += extent(i.box);
        // In a box from 0 to 10, widths of 2, 3 and 1 leave a gap of (10 - 6) / 2 = 2, and the
        // objects start at 0, 4 and 9. If the objects are together longer than the box, the gap is
        // negative and they overlap evenly.
        const double gap = (to - from - total) / double(n - 1);
        double at = from;
        for (std::size_t k = 0; k < n; ++k) {
            starts[k] = at;
            at += extent(items[k].box) + gap;
        }
    } else {
        // The edge of the first object lies at the box's start, the edge of
        // the last one where that object ends at the box's end.
        auto edgeOffset = [&](const CQN_VeskBounds& b) { return EdgeOf(b, vertical, edge) - EdgeOf(b, vertical, Start); };
        // For right edges with the same widths in a box from 0 to 10, the first edge is at 2 and
        // the last at 10. The middle one goes to 6, so the objects start at 0, 3 and 9.
        const double first = from + edgeOffset(items.front().box);
        const double last = to - extent(items.back().box) + edgeOffset(items.back().box);
        for (std::size_t k = 0; k < n; ++k) {
            const double e = first + (last - first) * double(k) / double(n - 1);
            starts[k] = e - edgeOffset(items[k].box);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        // Every entry is moved once, so the box measured before the loop still gives its present
        // place.
        const double d = starts[k] - EdgeOf(items[k].box, vertical, Start);
        if (d != 0) {
            TranslateQuietly(*items[k].object, vertical ? 0 : d, vertical ? d : 0);
            // Marked as moved (members too) for the rebuild of derived content
            // that follows, which clears the marks.
            items[k].object->SetMarkRecursive(1);
        }
    }
    RefreshAncestors(list);
}

void CQN_VeskSelection::DistributeLefts(const CQN_VeskBounds& b, bool s) { Distribute(b, s, false, Start); }
void CQN_VeskSelection::DistributeRights(const CQN_VeskBounds& b, bool s) { Distribute(b, s, false, End); }
void CQN_VeskSelection::DistributeHorizontalCenters(const CQN_VeskBounds& b, bool s) { Distribute(b, s, false, Centre); }
void CQN_VeskSelection::DistributeHorizontalSpace(const CQN_VeskBounds& b, bool s) { Distribute(b, s, false, Space); }
void CQN_VeskSelection::DistributeTops(const CQN_VeskBounds& b, bool s) { Distribute(b, s, true, Start); }
void CQN_VeskSelection::DistributeBottoms(const CQN_VeskBounds& b, bool s) { Distribute(b, s, true, End); }
void CQN_VeskSelection::DistributeVerticalCenters(const CQN_VeskBounds& b, bool s) { Distribute(b, s, true, Centre); }
void CQN_VeskSelection::DistributeVerticalSpace(const CQN_VeskBounds& b, bool s) { Distribute(b, s, true, Space); }

// ---------------------------------------------------------------------------
// Undo items

void CQN_VeskSelection::AddTransformUndoItems(CQN_UndoAction_Vesk* action)
{
    // Reset before the test for an action, so the transform also ends when nothing is recorded.
    transforming = false;
    if (!action)
        return;
    // A first estimate: a layer folder adds one item for each member below it and may need more.
    action->ReserveItems(objects.size());
    // A layer folder keeps the identity and hands every transform to its
    // members, so the members are what moved: each gets the item, through
    // nested folders too.
    const auto add = [action](CQN_VeskObject& o, const auto& self) -> void {
        if (o.kind == ObjectKind::Layer) {
            for (const auto& c : o.Children())
                if (c != nullptr)
                    self(*c, self);
            return;
        }
        // One moved stone object is enough to set this for the whole action.
        if (o.kind == ObjectKind::Rhinestone)
            action->rhinestones = true;
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectTransform>(o));
    };
    // The lambda is handed to itself because it cannot call itself by name.
    for (CQN_VeskObject* o : objects)
        add(*o, add);
}

void CQN_VeskSelection::AddAppearanceUndoItems(CQN_UndoAction_Vesk* action)
{
    if (!action)
        return;
    // A group's members carry their own appearance (a group hands its
    // stones to them), so each gets an item too. A text's letters follow the
    // text's own item for its stones and lattice, but carry their own fill,
    // stroke and shadow, which a step may change on each letter.
    const auto add = [action](CQN_VeskObject& o, const auto& self) -> void {
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(o, 0));
        // The recursion covers nested groups: a group with two plain members gives three items,
        // its own and one for each member.
        if (IsGroupLikeKind(o.kind)) {
            for (const auto& c : o.Children())
                if (c != nullptr)
                    self(*c, self);
        } else if (o.kind == ObjectKind::Text) {
            // Each letter gets three items, one for each part, so a text of five letters adds 1 +
            // 15 = 16.
            for (const auto& letter : o.Children())
                if (letter != nullptr)
                    for (AppearancePart part : {AppearancePart::Fill, AppearancePart::Stroke, AppearancePart::Style})
                        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(
                            *letter, int(part)));
        }
    };
    for (CQN_VeskObject* o : objects)
        add(*o, add);
}

void CQN_VeskSelection::AddSimpleAppearanceUndoItems(CQN_UndoAction_Vesk* action, AppearancePart part)
{
    if (!action)
        return;
    // Records a single part for each object the walk reaches, where `AddAppearanceUndoItems`
    // treats groups and texts separately.
    for (CQN_VeskObject* o : objects)
        Walk(*o, [&](CQN_VeskObject& d) {
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(d, int(part)));
        });
}

// ---------------------------------------------------------------------------
// Menu queries

bool CQN_VeskSelection::CanUngroup() const
{
    // One suitable object is enough; the others may be of kinds that cannot be ungrouped.
    return std::any_of(objects.begin(), objects.end(), [](const CQN_VeskObject* o) {
        return o->kind == ObjectKind::Group || o->kind == ObjectKind::Text || o->kind == ObjectKind::GroupPath;
    });
}

bool CQN_VeskSelection::HasMoreThanOnePath() const
{
    std::size_t paths = 0;
    for (CQN_VeskObject* o : objects) {
        // The count runs on across objects, so two objects with one path each answer true, just
        // like one object with two paths.
        Walk(*o, [&](CQN_VeskObject& d) { paths += d.path_list.GetCount(); });
        if (paths > 1)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Nodes

void CQN_VeskSelection::SelectAllNodes()
{
    nodes.Clear();
    for (CQN_VeskObject* selected : objects)
        ForEachNodeOwner(selected, [this](CQN_VeskObject* o) {
            for (std::size_t p = 0; p < o->path_list.GetCount(); ++p) {
                CQN_VeskPath* path = o->path_list.GetPath(p);
                // The scan also meets the repeated end anchor of a closed path. `AddNode` turns it
                // into the first anchor, which is already listed and stays so because no toggle
                // flag is passed.
                for (CQN_VeskPathNode& n : path->Nodes())
                    if (n.IsAnchor())
                        nodes.AddNode(o, &n, path);
            }
        });
}

void CQN_VeskSelection::SelectNodesInRect(double x, double y, double width, double height)
{
    nodes.Clear();
    // A rectangle dragged left or up has a negative size: x = 5 with width -2 covers 3 to 5
    // inches. Nodes exactly on the border are included.
    const double x0 = std::min(x, x + width) * UnitsPerInch, x1 = std::max(x, x + width) * UnitsPerInch;
    const double y0 = std::min(y, y + height) * UnitsPerInch, y1 = std::max(y, y + height) * UnitsPerInch;
    for (CQN_VeskObject* selected : objects)
        ForEachNodeOwner(selected, [&](CQN_VeskObject* o) {
            for (std::size_t p = 0; p < o->path_list.GetCount(); ++p) {
                CQN_VeskPath* path = o->path_list.GetPath(p);
                for (CQN_VeskPathNode& n : path->Nodes())
                    if (n.IsAnchor() && n.x >= x0 && n.x <= x1 && n.y >= y0 && n.y <= y1)
                        nodes.AddNode(o, &n, path);
            }
        });
}

void CQN_VeskSelection::ReselectMarkedNodes(const std::vector<CQN_VeskPath*>& paths)
{
    // Completes `DeleteNodes`: given the touched paths it reported, this selects the nodes it
    // marked on them. Nodes are added to the present selection, which is not cleared.
    for (CQN_VeskPath* path : paths) {
        if (!path)
            continue;
        CQN_VeskPathList* list = path->GetOwner();
        CQN_VeskObject* owner = list ? list->GetOwner() : nullptr;
        auto span = path->Nodes();
        for (std::size_t i = 0; i < span.size(); ++i) {
            CQN_VeskPathNode& n = span[i];
            if (!(n.flags & NodeFlagMarked))
                continue;
            // The mark goes before the test below, so a first node that is passed over on a closed
            // path does not carry it into the next call.
            n.flags &= std::uint8_t(~NodeFlagMarked);
            if (i == 0 && path->closed)
                continue;
            nodes.AddNode(owner, &n, path, NodeSelectSkipControls);
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing

void CQN_VeskSelection::Draw(CQN_DrawingContext& context, std::uint32_t flags) const
{
    // Drawn in list order; where stacking matters, `SortByDrawingOrder` has to run first.
    for (CQN_VeskObject* o : objects)
        (void)o->Draw(context, flags);
}

void CQN_VeskSelection::DrawNodeMarks(CQN_DrawingContext& context) const
{
    // Opens groups and layers just as `SelectAllNodes` does, so marks are asked of the same
    // objects whose nodes can be picked.
    for (CQN_VeskObject* selected : objects)
        ForEachNodeOwner(selected, [&context](CQN_VeskObject* o) { (void)o->Draw(context, DrawNodes); });
}

// ---------------------------------------------------------------------------
// Sending to another page

bool CQN_VeskSelection::SendToPage(CQN_VeskPage& target, bool copy, CQN_UndoAction_Vesk* action)
{
    if (!page || &target == page || objects.empty())
        return false;
    // Must be taken before `Clear` empties the list. A selected member sends its whole top-level
    // group.
    const std::vector<CQN_VeskObject*> tops = TopLevelObjects();
    CQN_VeskPage* source = page;
    // The selection lets go of its objects before the loop deletes them from this page.
    Clear();
    target.SelectAll(false);
    bool sent = false;
    for (CQN_VeskObject* o : tops) {
        std::unique_ptr<CQN_VeskObject> moving;
        if (copy) {
            moving = o->Clone(CloneGeometry, AttrAll);
        } else {
            // A move is a clone that keeps the id, followed by deletion of the original. The clone
            // has to come first, while the original still exists. A copy gets no such flag.
            moving = o->Clone(CloneGeometry | CloneKeepId, AttrAll);
            source->DeleteObject(o, nullptr, action);
        }
        if (!moving)
            continue;
        // Kept as a plain pointer because `moving` is empty once it has been handed to the page.
        CQN_VeskObject* added = moving.get();
        if (target.AddObject(std::move(moving), 0, action)) {
            // Forced, so hidden objects are selected on the target page as well; locked ones
            // arrive but stay unselected.
            target.GetSelection().Add(added, false, true);
            sent = true;
        }
    }
    // True as soon as one object has arrived, even if others were not taken.
    return sent;
}
