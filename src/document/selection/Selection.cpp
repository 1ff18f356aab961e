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

bool IsAncestorOf(const CQN_VeskObject* ancestor, const CQN_VeskObject* object)
{
    for (const CQN_VeskObject* p = object ? object->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

/// The common-value walk: `get` answers a CommonValue and writes the value.
template <class T, class Get>
int Common(const std::vector<CQN_VeskObject*>& objects, T& out, bool& mixed, Get get)
{
    mixed = false;
    bool have = false;
    T first{};
    for (CQN_VeskObject* o : objects) {
        T v{};
        const int r = get(*o, v);
        if (r == int(CommonValue::Empty))
            continue;
        if (r == int(CommonValue::Mixed)) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
        if (!have) {
            first = v;
            have = true;
        } else if (!(v == first)) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    if (!have)
        return int(CommonValue::Empty);
    out = first;
    return int(CommonValue::Equal);
}

/// A plain field compared over the objects.
template <class T, class Field>
int CommonField(const std::vector<CQN_VeskObject*>& objects, T& out, bool& mixed, Field field)
{
    return Common(objects, out, mixed, [&](CQN_VeskObject& o, T& v) {
        v = field(o);
        return int(CommonValue::Equal);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// Membership

void CQN_VeskSelection::Add(CQN_VeskObject* object, bool toggle, bool force)
{
    if (!object || object->IsLocked() || (!force && !object->IsVisible()))
        return;
    const bool listed = IsMember(object);
    if (toggle && listed) {
        Remove(object);
        return;
    }
    if (listed || (page && object->IsSelected()))
        return;
    objects.push_back(object);
    if (page)
        object->SetSelected(true, false);
    else
        members_.insert(object);
    if (object->HasChildren())
        RemoveDescendants(object);
    if (objects.size() >= 2)
        reference_choice = 5;
}

bool CQN_VeskSelection::Contains(const CQN_VeskObject* object) const
{
    for (const CQN_VeskObject* o = object; o; o = o->parent)
        if (IsMember(o))
            return true;
    return false;
}

void CQN_VeskSelection::Append(CQN_VeskObject* object)
{
    if (!object)
        return;
    objects.push_back(object);
    if (!page)
        members_.insert(object);
}

bool CQN_VeskSelection::Restore(CQN_VeskObject* object)
{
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

void CQN_VeskSelection::Clear()
{
    nodes.Clear();
    for (CQN_VeskObject* o : objects)
        Unflag(o);
    objects.clear();
    members_.clear();
    transforming = false;
}

void CQN_VeskSelection::ReplaceWith(CQN_VeskObject* object)
{
    Clear();
    Add(object, false, true);
}

void CQN_VeskSelection::SortByDrawingOrder()
{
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
        if (b.IsZero())
            continue;
        if (!any)
            box = b;
        else {
            box.x0 = std::min(box.x0, b.x0);
            box.y0 = std::min(box.y0, b.y0);
            box.x1 = std::max(box.x1, b.x1);
            box.y1 = std::max(box.y1, b.y1);
        }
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
    PushDownGroupTransforms();
    for (CQN_VeskObject* o : objects)
        o->SaveMatrix();
    transforming = true;
}

void CQN_VeskSelection::RestoreTransform()
{
    for (CQN_VeskObject* o : objects)
        o->RestoreState();
    RefreshAncestors(objects);
}

void CQN_VeskSelection::CommitTopLevelTransforms(unsigned flags)
{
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
    for (CQN_VeskObject* top : TopLevelObjects())
        if (top->HasChildren() && !IsMember(top))
            top->PushTransformDown();
}

bool CQN_VeskSelection::MoveBy(double dx, double dy)
{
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
    if (!transforming)
        CommitTopLevelTransforms(CommitBake);
    double cw = 0, ch = 0;
    GetSize(cw, ch);
    if (cw <= kZeroExtent)
        cw = 0;
    if (ch <= kZeroExtent)
        ch = 0;
    if (keep) {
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
    return SetSize(w, height, keep, scaleStroke);
}

bool CQN_VeskSelection::RotateBy(double degrees)
{
    if (objects.empty())
        return false;
    double cx = 0, cy = 0;
    GetCenter(cx, cy);
    for (CQN_VeskObject* o : objects) {
        o->SetReferencePoint(cx, cy);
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
    for (CQN_VeskObject* o : objects) {
        o->RotateAroundReference(a, b, TransformStore | TransformNoParentBounds);
        o->UpdateBoundsFromChildren();
    }
    RefreshAncestors(objects);
    return true;
}

void CQN_VeskSelection::FlipHorizontal(double x, double y)
{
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
    SetObjectState(1);
    return true;
}

void CQN_VeskSelection::SetReferencePoint(double x, double y)
{
    reference_x = x;
    reference_y = y;
    for (CQN_VeskObject* o : objects)
        o->SetReferencePoint(x, y);
}

void CQN_VeskSelection::SetObjectState(std::int32_t state)
{
    for (CQN_VeskObject* o : objects)
        Walk(*o, [&](CQN_VeskObject& d) { d.mark = state; });
}

void CQN_VeskSelection::RegenerateDecorations(int value)
{
    for (CQN_VeskObject* o : objects)
        o->RebuildDerived(value);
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
        if (o->GetKeepAspectRatio() != objects.front()->GetKeepAspectRatio())
            mixed = true;
        all = all && o->GetKeepAspectRatio();
    }
    return all;
}

// ---------------------------------------------------------------------------
// Align and distribute

namespace {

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
        const double d = target - EdgeOf(BoundsInches(*o), vertical, edge);
        if (d != 0) {
            TranslateQuietly(*o, vertical ? 0 : d, vertical ? d : 0);
            o->mark = 1;
        }
    }
    RefreshAncestors(objects);
}

} // namespace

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
    CommitTopLevelTransforms(CommitBake);
    std::vector<CQN_VeskObject*> list = objects;
    if (skipFirst && !list.empty())
        list.erase(list.begin());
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
        const double first = from + edgeOffset(items.front().box);
        const double last = to - extent(items.back().box) + edgeOffset(items.back().box);
        for (std::size_t k = 0; k < n; ++k) {
            const double e = first + (last - first) * double(k) / double(n - 1);
            starts[k] = e - edgeOffset(items[k].box);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double d = starts[k] - EdgeOf(items[k].box, vertical, Start);
        if (d != 0) {
            TranslateQuietly(*items[k].object, vertical ? 0 : d, vertical ? d : 0);
            items[k].object->mark = 1;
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
    transforming = false;
    if (!action)
        return;
    action->ReserveItems(objects.size());
    for (CQN_VeskObject* o : objects) {
        if (o->kind == ObjectKind::Rhinestone)
            action->rhinestones = true;
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectTransform>(*o));
    }
}

void CQN_VeskSelection::AddAppearanceUndoItems(CQN_UndoAction_Vesk* action)
{
    if (!action)
        return;
    for (CQN_VeskObject* o : objects)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(*o, 0));
}

void CQN_VeskSelection::AddSimpleAppearanceUndoItems(CQN_UndoAction_Vesk* action, AppearancePart part)
{
    if (!action)
        return;
    for (CQN_VeskObject* o : objects)
        Walk(*o, [&](CQN_VeskObject& d) {
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditObjectAppearance>(d, int(part)));
        });
}

// ---------------------------------------------------------------------------
// Common values and setters

int CQN_VeskSelection::GetCommonFillType(FillType& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, FillType& v) { return o.GetFillType(v); });
}
int CQN_VeskSelection::GetCommonFillColor(CQN_Color& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, CQN_Color& v) { return o.GetFillColor(v); });
}
int CQN_VeskSelection::GetCommonFillOpacity(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetFillOpacity(v); });
}
int CQN_VeskSelection::GetCommonStrokeType(StrokeType& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, StrokeType& v) { return o.GetStrokeType(v); });
}
int CQN_VeskSelection::GetCommonStrokeColor(CQN_Color& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, CQN_Color& v) { return o.GetStrokeColor(v); });
}
int CQN_VeskSelection::GetCommonStrokeOpacity(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetStrokeOpacity(v); });
}
int CQN_VeskSelection::GetCommonStrokeWidth(double& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, double& v) { return o.GetStrokeWidth(v); });
}
int CQN_VeskSelection::GetCommonCutStyle(CutStyle& out) const
{
    return Common(objects, out, mixed, [](CQN_VeskObject& o, CutStyle& v) { return o.GetCutStyle(v); });
}
int CQN_VeskSelection::GetCommonStyle(ObjectStyle& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.style; });
}
int CQN_VeskSelection::GetCommonShadowType(ShadowType& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.shadow_type; });
}
int CQN_VeskSelection::GetCommonShadowSize(double& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.shadow_size; });
}
int CQN_VeskSelection::GetCommonShadowValue(double& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.shadow_miter; });
}

int CQN_VeskSelection::GetCommonGradient(const CQN_VeskGradient*& out) const
{
    out = nullptr;
    mixed = false;
    if (objects.empty())
        return int(CommonValue::Empty);
    const CQN_VeskGradient* first = objects.front()->gradient_fill.get();
    for (CQN_VeskObject* o : objects) {
        const CQN_VeskGradient* g = o->gradient_fill.get();
        if ((g == nullptr) != (first == nullptr) || (g && !g->Equals(*first))) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    out = first;
    return int(CommonValue::Equal);
}

namespace {

bool SamePen(const Pen& a, const Pen& b)
{
    return a.color == b.color && a.name == b.name && a.setName == b.setName;
}

const Pen* StrokePenOf(const CQN_VeskObject& o)
{
    return o.stroke_type == StrokeType::Pen ? o.stroke_pen.get() : nullptr;
}

/// Visits the objects and, through groups of the group kinds, their members
/// until the visit answers false.
template <class Visit>
bool VisitThroughGroups(CQN_VeskObject& object, Visit& visit)
{
    if (IsGroupLikeKind(object.kind)) {
        for (auto& c : object.children)
            if (!VisitThroughGroups(*c, visit))
                return false;
        return true;
    }
    return visit(object);
}

} // namespace

int CQN_VeskSelection::GetCommonPatternFill(const PatternFill*& out) const
{
    out = nullptr;
    mixed = false;
    if (objects.empty())
        return int(CommonValue::Empty);
    const PatternFill* first = objects.front()->pattern_fill.get();
    for (CQN_VeskObject* o : objects) {
        const PatternFill* p = o->pattern_fill.get();
        if ((p == nullptr) != (first == nullptr) || (p && !p->SamePatternPicture(*first))) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    out = first;
    return int(CommonValue::Equal);
}

int CQN_VeskSelection::GetCommonStrokePen(const Pen*& out) const
{
    out = nullptr;
    mixed = false;
    if (objects.empty())
        return int(CommonValue::Empty);
    const Pen* first = StrokePenOf(*objects.front());
    for (CQN_VeskObject* o : objects) {
        const Pen* p = StrokePenOf(*o);
        if ((p == nullptr) != (first == nullptr) || (p && !SamePen(*p, *first))) {
            mixed = true;
            return int(CommonValue::Mixed);
        }
    }
    out = first;
    return int(CommonValue::Equal);
}

void CQN_VeskSelection::GetCommonLatticeSettings(CQN_VeskLatticeSettings& record, bool& found) const
{
    found = false;
    if (!objects.empty())
        if (const CQN_VeskLatticeSettings* own = objects.front()->GetLatticeSettings()) {
            record = *own;
            found = true;
        }
}

void CQN_VeskSelection::GetCommonRhinestoneSettings(RhinestoneSettings& record, bool& mixedOut) const
{
    mixedOut = false;
    bool have = false;
    auto visit = [&](CQN_VeskObject& o) {
        const RhinestoneSettings* own = o.GetRhinestoneSettings();
        if (own == nullptr)
            return true;
        if (!have) {
            record.CopyFrom(*own);
            have = true;
            return true;
        }
        if (!(*own == record)) {
            mixedOut = true;
            return false;
        }
        return true;
    };
    for (CQN_VeskObject* o : objects)
        if (!VisitThroughGroups(*o, visit))
            return;
}

void CQN_VeskSelection::GetCommonLineFillSettings(CQN_VeskLineFillSettings& record, bool& mixedOut) const
{
    mixedOut = false;
    bool have = false;
    // A group or text may carry a line fill of its own; its members are
    // asked only when it has none.
    auto visit = [&](auto& self, const CQN_VeskObject& o) -> bool {
        if (const CQN_VeskLineFillSettings* own = o.GetLineFillSettings()) {
            if (!have) {
                record.Assign(*own);
                have = true;
            } else if (own->Differs(record)) {
                mixedOut = true;
                return false;
            }
            return true;
        }
        if (IsGroupLikeKind(o.kind))
            for (const auto& c : o.children)
                if (!self(self, *c))
                    return false;
        return true;
    };
    for (const CQN_VeskObject* o : objects)
        if (!visit(visit, *o))
            return;
}

void CQN_VeskSelection::SetLineFillSettings(const CQN_VeskLineFillSettings& settings)
{
    for (CQN_VeskObject* o : objects)
        o->SetLineFillSettings(&settings, true);
}

int CQN_VeskSelection::GetCommonTool(std::int32_t& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetTool(); });
}
int CQN_VeskSelection::GetCommonRotateType(RotateType& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetRotateType(); });
}
int CQN_VeskSelection::GetCommonWeld(bool& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetWeld(); });
}

int CQN_VeskSelection::GetCommonClip(ClipMode& out) const
{
    if (objects.empty())
        return int(CommonValue::Empty);
    for (CQN_VeskObject* o : objects)
        if (!o->IsGroupLike())
            return int(CommonValue::Empty);
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.GetClip(); });
}

void CQN_VeskSelection::SetFillType(FillType type)
{
    for (CQN_VeskObject* o : objects)
        o->SetFillType(type);
    last_fill_type = type;
}
void CQN_VeskSelection::SetFillColor(const CQN_Color& colour)
{
    for (CQN_VeskObject* o : objects)
        o->SetFillColor(colour);
    last_fill_color = colour;
}
void CQN_VeskSelection::SetStrokeColor(const CQN_Color& colour)
{
    for (CQN_VeskObject* o : objects)
        o->SetStrokeColor(colour);
    last_stroke_color = colour;
}
void CQN_VeskSelection::SetStrokeWidth(double width)
{
    for (CQN_VeskObject* o : objects)
        (void)o->SetStrokeWidth(width);
}
void CQN_VeskSelection::SetCutStyle(CutStyle style)
{
    for (CQN_VeskObject* o : objects)
        o->SetCutStyle(style);
}
void CQN_VeskSelection::SetTool(std::int32_t tool)
{
    for (CQN_VeskObject* o : objects)
        o->SetTool(tool);
}
void CQN_VeskSelection::SetWeld(bool weld)
{
    for (CQN_VeskObject* o : objects)
        o->SetWeld(weld);
}

// ---------------------------------------------------------------------------
// Texts

namespace {

/// The text of a text or of a text-on-path group, or null.
CQN_VeskObjectGroupText* TextOf(CQN_VeskObject* o)
{
    if (!o)
        return nullptr;
    if (o->kind == ObjectKind::Text)
        return dynamic_cast<CQN_VeskObjectGroupText*>(o);
    if (o->kind == ObjectKind::GroupPath)
        for (auto& c : o->children)
            if (c->kind == ObjectKind::Text)
                return dynamic_cast<CQN_VeskObjectGroupText*>(c.get());
    return nullptr;
}

template <class F>
bool ForArchTexts(const std::vector<CQN_VeskObject*>& objects, CQN_UndoAction_Vesk* action, F&& f)
{
    for (CQN_VeskObject* o : objects) {
        auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(o);
        if (!arch || arch->GetTextKind() != TextKind::Arched)
            continue;
        if (action)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditTextArchProperties>(*arch));
        if (!f(*arch))
            return false;
    }
    return true;
}

} // namespace

bool CQN_VeskSelection::AllTexts() const
{
    if (objects.empty())
        return false;
    return std::all_of(objects.begin(), objects.end(), [](const CQN_VeskObject* o) { return IsTextLike(o); });
}

CQN_VeskObjectGroupText* CQN_VeskSelection::GetSingleText() const
{
    return objects.size() == 1 && IsTextLike(objects.front()) ? TextOf(objects.front()) : nullptr;
}

bool CQN_VeskSelection::DeleteEmptyTexts(CQN_VeskPage* owner, CQN_UndoAction_Vesk* action)
{
    std::vector<CQN_VeskObject*> empty;
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupText* t = TextOf(o); t && t->GlyphCount() == 0)
            empty.push_back(o);
    for (CQN_VeskObject* o : empty) {
        Remove(o);
        if (owner)
            owner->DeleteObject(o, nullptr, action);
    }
    return !empty.empty();
}

bool CQN_VeskSelection::SetArchRadius(double radius, CQN_UndoAction_Vesk* action)
{
    if (radius <= 0)
        return false;
    return ForArchTexts(objects, action, [&](CQN_VeskObjectGroupTextArch& t) {
        if (t.GetArchRadius() != radius) {
            t.SetArchRadius(radius);
            t.LayoutArch();
        }
        return true;
    });
}

bool CQN_VeskSelection::SetArchAngle(double degrees, CQN_UndoAction_Vesk* action)
{
    return ForArchTexts(objects, action, [&](CQN_VeskObjectGroupTextArch& t) { return t.SetArchAngle(degrees, true); });
}

bool CQN_VeskSelection::SetArchTextPosition(int position, CQN_UndoAction_Vesk* action)
{
    const ArchType type = position == 1 ? ArchType::Inside : ArchType::Outside;
    ForArchTexts(objects, action, [&](CQN_VeskObjectGroupTextArch& t) {
        if (t.GetArchType() != type) {
            t.SetArchType(type);
            t.LayoutArch();
        }
        return true;
    });
    return true;
}

namespace {

/// The distinct texts of the selection, in order.
std::vector<CQN_VeskObjectGroupText*> Texts(const std::vector<CQN_VeskObject*>& objects)
{
    std::vector<CQN_VeskObjectGroupText*> texts;
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupText* t = TextOf(o); t && std::find(texts.begin(), texts.end(), t) == texts.end())
            texts.push_back(t);
    return texts;
}

template <class Change>
int EachText(const std::vector<CQN_VeskObject*>& objects, CQN_UndoAction_Vesk* action, Change&& change)
{
    int changed = 0;
    for (CQN_VeskObjectGroupText* t : Texts(objects)) {
        if (action)
            action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditText>(*t));
        if (change(*t))
            ++changed;
    }
    return changed;
}

} // namespace

int CQN_VeskSelection::SetTextFont(const FontRecord* font, bool all, FontSet* fonts, CQN_UndoAction_Vesk* action,
                                   FontPackageReader* reader)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) {
        if (fonts)
            fonts->RemoveTextObjectFonts(t);
        const bool ok = t.SetFont(font, reader, all);
        if (fonts)
            fonts->AddTextObjectFonts(t);
        return ok;
    });
}

int CQN_VeskSelection::SetTextSize(double size, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetTextFontSize(size, 0, all); });
}

int CQN_VeskSelection::SetTextSizing(FixSizeMode mode, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetFixSizeMode(mode, all); });
}

int CQN_VeskSelection::SetTextCharacterWidth(double width, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetGlyphWidth(width, 0, all); });
}

int CQN_VeskSelection::SetTextLeading(double spacing, bool, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetLineSpacing(spacing); });
}

int CQN_VeskSelection::SetTextTracking(double tracking, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetTextTracking(tracking, all); });
}

int CQN_VeskSelection::SetTextVerticalOffset(double offset, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetVerticalOffset(offset, all); });
}

int CQN_VeskSelection::SetTextRotateType(RotateType type, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetGlyphRotateType(type, all); });
}

int CQN_VeskSelection::SetTextAngle(double degrees, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetRotation(degrees, all); });
}

int CQN_VeskSelection::SetTextSkewAngle(double degrees, bool all, CQN_UndoAction_Vesk* action)
{
    return EachText(objects, action, [&](CQN_VeskObjectGroupText& t) { return t.SetSkewAngle(degrees, all); });
}

void CQN_VeskSelection::SetTextAlignment(TextJustification alignment)
{
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        (void)t->SetJustification(alignment);
}

bool CQN_VeskSelection::SetTextJustification(const TextJustificationSettings& settings)
{
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        if (t->GetTextKind() == TextKind::Plain)
            (void)t->SetTextAttributes(settings);
    return true;
}

int CQN_VeskSelection::GetCommonTextJustification(TextJustificationSettings& out) const
{
    bool have = false;
    int result = int(CommonValue::Equal);
    for (CQN_VeskObjectGroupText* t : Texts(objects)) {
        if (t->GetTextKind() != TextKind::Plain)
            continue;
        if (!have) {
            out = t->GetTextAttributes();
            have = true;
        } else if (const TextJustificationSettings& j = t->GetTextAttributes();
                   j.adjustMode != out.adjustMode || j.widthMode != out.widthMode ||
                   j.lastLineMode != out.lastLineMode || j.width != out.width) {
            result = int(CommonValue::Mixed);
        }
    }
    return have ? result : int(CommonValue::Empty);
}

void CQN_VeskSelection::GetGlyphAttributes(GlyphAttributes& record) const
{
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        for (int i = 0; i < t->GlyphCount(); ++i)
            record.AddGlyph(t->GlyphAt(i));
    record.CollectFromGlyphs();
}

void CQN_VeskSelection::EndTextEditing()
{
    for (CQN_VeskObjectGroupText* t : Texts(objects))
        t->SetTextSelected(false);
}

namespace {

CQN_VeskObjectGroupTextPath* PathTextOf(CQN_VeskObject* o)
{
    if (!o || o->kind != ObjectKind::GroupPath || o->GetChildCount() != 2)
        return nullptr;
    for (auto& c : o->children)
        if (auto* t = dynamic_cast<CQN_VeskObjectGroupTextPath*>(c.get()))
            return t;
    return nullptr;
}

} // namespace

double CQN_VeskSelection::GetTextPathOffset() const
{
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupTextPath* t = PathTextOf(o))
            return t->GetStartOffset();
    return 0;
}

bool CQN_VeskSelection::SetTextPathOffset(double offset, CQN_UndoAction_Vesk* action)
{
    for (CQN_VeskObject* o : objects)
        if (CQN_VeskObjectGroupTextPath* t = PathTextOf(o)) {
            if (action)
                action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_EditText>(*t));
            return t->SetStartOffset(offset);
        }
    return false;
}

// ---------------------------------------------------------------------------
// Style, shadow and data sources

void CQN_VeskSelection::SetStyle(ObjectStyle style)
{
    if (style == ObjectStyle::Shadow || style == ObjectStyle::ShadowBlackout)
        CommitTopLevelTransforms(CommitBake);
    for (CQN_VeskObject* o : objects) {
        o->style = style;
        o->MarkModified();
    }
}

void CQN_VeskSelection::SetShadowType(ShadowType type)
{
    for (CQN_VeskObject* o : objects) {
        o->shadow_type = type;
        o->MarkModified();
    }
}

void CQN_VeskSelection::SetShadowSize(double inches)
{
    for (CQN_VeskObject* o : objects) {
        o->shadow_size = inches;
        o->MarkModified();
    }
}

bool CQN_VeskSelection::SetDataSource(CQN_VeskTemplateDataSource* source)
{
    if (source)
        for (CQN_VeskObject* o : objects)
            if (!source->AcceptsObject(*o))
                return false;
    for (CQN_VeskObject* o : objects) {
        o->template_dsrc = source;
        o->MarkModified();
    }
    return true;
}

int CQN_VeskSelection::GetCommonDataSource(CQN_VeskTemplateDataSource*& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.template_dsrc; });
}

int CQN_VeskSelection::GetCommonDataSourceFlag(bool& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.template_use; });
}

int CQN_VeskSelection::GetCommonSizeValueX(double& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.template_width; });
}

int CQN_VeskSelection::GetCommonSizeValueY(double& out) const
{
    return CommonField(objects, out, mixed, [](CQN_VeskObject& o) { return o.template_height; });
}

StrokeDash* CQN_VeskSelection::GetCommonStrokeDash() const
{
    StrokeDash* dash = nullptr;
    int r = CommonField(objects, dash, mixed, [](CQN_VeskObject& o) { return o.stroke_dash; });
    return r == int(CommonValue::Equal) ? dash : nullptr;
}

// ---------------------------------------------------------------------------
// Select by fill or stroke

namespace {

template <class Match>
void AddMatching(CQN_VeskSelection& selection, CQN_VeskObject* object, Match&& match)
{
    if (!object)
        return;
    if (match(*object)) {
        selection.Add(object);
        return;
    }
    if (object->IsGroupLike())
        for (auto& c : object->children)
            AddMatching(selection, c.get(), match);
}

} // namespace

void CQN_VeskSelection::SelectWithoutFill(CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [](CQN_VeskObject& o) { return o.fill_type == FillType::None; });
}

void CQN_VeskSelection::SelectByFillColor(const CQN_Color& colour, CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            return o.fill_type == FillType::Color && o.fill_color == colour;
        });
}

void CQN_VeskSelection::SelectByGradient(const CQN_VeskGradient& gradient, CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            return o.fill_type == FillType::Gradient && o.gradient_fill && o.gradient_fill->Equals(gradient);
        });
}

void CQN_VeskSelection::SelectByPatternFill(const PatternFill& pattern, CQN_VeskPage& from, unsigned)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            return o.fill_type == FillType::Pattern && o.pattern_fill && o.pattern_fill->SamePatternPicture(pattern);
        });
}

void CQN_VeskSelection::SelectByStrokePen(const Pen& pen, CQN_VeskPage& from)
{
    Clear();
    for (auto& c : from.GetRoot()->children)
        AddMatching(*this, c.get(), [&](CQN_VeskObject& o) {
            const Pen* own = StrokePenOf(o);
            return own != nullptr && SamePen(*own, pen);
        });
}

void CQN_VeskSelection::AdjustGradients(double x0, double y0, double x1, double y1)
{
    for (CQN_VeskObject* o : objects)
        o->AdjustGradient(x0, y0, x1, y1);
}

bool CQN_VeskSelection::ApplyRhinestoneSettings(const RhinestoneSettings& settings, int* outlineCount,
                                                int* fillCount)
{
    for (CQN_VeskObject* o : objects)
        (void)o->SetRhinestoneSettings(settings.stone != nullptr ? &settings : nullptr, true);
    if (outlineCount != nullptr || fillCount != nullptr) {
        int outline = 0, fill = 0;
        if (const auto& count = PageOperations().countStones)
            count(objects, outline, fill);
        if (outlineCount != nullptr)
            *outlineCount = outline;
        if (fillCount != nullptr)
            *fillCount = fill;
    }
    return true;
}

void CQN_VeskSelection::AddWithoutStroke(CQN_VeskObject* object, unsigned)
{
    AddMatching(*this, object, [](CQN_VeskObject& o) { return o.stroke_type == StrokeType::None; });
}

void CQN_VeskSelection::AddWithStrokeColor(const CQN_Color& colour, CQN_VeskObject* object, unsigned)
{
    AddMatching(*this, object, [&](CQN_VeskObject& o) {
        return o.stroke_type == StrokeType::Color && o.stroke_color == colour;
    });
}

// ---------------------------------------------------------------------------
// Menu queries

bool CQN_VeskSelection::CanUngroup() const
{
    return std::any_of(objects.begin(), objects.end(), [](const CQN_VeskObject* o) {
        return o->kind == ObjectKind::Group || o->kind == ObjectKind::Text || o->kind == ObjectKind::GroupPath;
    });
}

bool CQN_VeskSelection::HasMoreThanOnePath() const
{
    std::size_t paths = 0;
    for (CQN_VeskObject* o : objects) {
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
    for (CQN_VeskObject* o : objects)
        for (std::size_t p = 0; p < o->path_list.GetCount(); ++p) {
            CQN_VeskPath* path = o->path_list.GetPath(p);
            for (CQN_VeskPathNode& n : path->Nodes())
                if (n.IsAnchor())
                    nodes.AddNode(o, &n, path);
        }
}

void CQN_VeskSelection::SelectNodesInRect(double x, double y, double width, double height)
{
    nodes.Clear();
    const double x0 = std::min(x, x + width) * UnitsPerInch, x1 = std::max(x, x + width) * UnitsPerInch;
    const double y0 = std::min(y, y + height) * UnitsPerInch, y1 = std::max(y, y + height) * UnitsPerInch;
    for (CQN_VeskObject* o : objects)
        for (std::size_t p = 0; p < o->path_list.GetCount(); ++p) {
            CQN_VeskPath* path = o->path_list.GetPath(p);
            for (CQN_VeskPathNode& n : path->Nodes())
                if (n.IsAnchor() && n.x >= x0 && n.x <= x1 && n.y >= y0 && n.y <= y1)
                    nodes.AddNode(o, &n, path);
        }
}

void CQN_VeskSelection::ReselectMarkedNodes(const std::vector<CQN_VeskPath*>& paths)
{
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
    for (CQN_VeskObject* o : objects)
        (void)o->Draw(context, flags);
}

// ---------------------------------------------------------------------------
// Sending to another page

bool CQN_VeskSelection::SendToPage(CQN_VeskPage& target, bool copy, CQN_UndoAction_Vesk* action)
{
    if (!page || &target == page || objects.empty())
        return false;
    const std::vector<CQN_VeskObject*> tops = TopLevelObjects();
    CQN_VeskPage* source = page;
    Clear();
    target.SelectAll(false);
    bool sent = false;
    for (CQN_VeskObject* o : tops) {
        std::unique_ptr<CQN_VeskObject> moving;
        if (copy) {
            moving = o->Clone(CloneGeometry, AttrAll);
        } else {
            moving = o->Clone(CloneGeometry | CloneKeepId, AttrAll);
            source->DeleteObject(o, nullptr, action);
        }
        if (!moving)
            continue;
        CQN_VeskObject* added = moving.get();
        if (target.AddObject(std::move(moving), 0, action)) {
            target.GetSelection().Add(added, false, true);
            sent = true;
        }
    }
    return sent;
}
