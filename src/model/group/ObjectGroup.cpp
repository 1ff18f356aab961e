/*
 * Copies, converts, collects, measures and transforms a group whose geometry lives in its
 * children. An incoming matrix is multiplied with the group's own transform and the product goes
 * down through ApplyMatrixToEachChild, which also reunites the bounds; nested groups repeat this
 * at their level. The transform can be kept on the group (ApplyMatrix, SetMatrixFlags) or burnt
 * into the children (ConcatMatrix), and each change must end up in just one of the two places.
 * Most collectors stop at a hidden group or one with a linked_object. MeasureStoredRect has to run
 * before TransformStoredRect, which starts from the matrix it leaves in measured_.
 */
#include "model/group/ObjectGroup.h"

#include "model/group/ObjectGroupFolder.h"

#include <cmath>
#include <typeinfo>

namespace {

template <class F>
void ForEachChild(const std::vector<std::unique_ptr<CQN_VeskObject>>& children, F&& f)
{
    for (const auto& c : children)
        f(*c);
}

CQN_Matrix ScaleMatrix(double sx, double sy)
{
    return CQN_Matrix(sx, 0, 0, sy, 0, 0);
}

/// An angle brought into the open range -360..360.
double ReduceAngle(double degrees)
{
    // fmod of an infinity is NaN, which would spread into every matrix built from the angle, so a
    // non-finite angle counts as no turn.
    if (!std::isfinite(degrees))
        return 0;
    // The sign follows the input: 725 gives 5, -450 gives -90, and 360 gives 0.
    return std::fmod(degrees, 360.0);
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroup::Clone(unsigned flags, unsigned attributes) const
{
    // NewInstance is virtual, so a derived kind that overrides it gets a copy of its own type from
    // this same code.
    std::unique_ptr<CQN_VeskObject> copy = NewInstance();
    if (flags & CloneKeepId)
        copy->id = id;
    if (attributes & AttrNames) {
        copy->name = name;
        copy->name2 = name2;
    }
    if (attributes & AttrLayer) {
        copy->SetVisible(visible);
        copy->SetLocked(locked);
        // The copy's kind decides here: a text copy comes out collapsed even when the source was
        // expanded.
        copy->expanded = copy->kind == ObjectKind::Text ? false : expanded;
        copy->ApplyLayerColor(layer_color);
    }
    // These two are copied whatever the attribute mask says; a caller cannot switch them off.
    copy->SetPrintCutGroup(pc_group);
    copy->SetClip(clip);
    if (attributes & AttrShadow)
        copy->shadow_miter = shadow_miter;
    for (const auto& c : children)
        copy->AddChild(c->Clone(flags, attributes));
    // Plain assignment, with no ApplyMatrix pass: the children were cloned with the same flags and
    // bring their own geometry. Without CloneGeometry the copy keeps the transform it was created
    // with.
    if (flags & CloneGeometry)
        copy->transform = transform;
    return copy;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroup::ConvertToShapeCopy(unsigned kindFlag, unsigned pathSelection) const
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (const auto& c : children) {
        // Bit 2 of kindFlag leaves images out. The same flag is passed down, so nested groups drop
        // theirs too.
        if ((kindFlag & 2) && c->kind == ObjectKind::Image)
            continue;
        // A child that answers null has no shape form and is skipped, so the result can hold fewer
        // members than this group, or none, but is itself not null.
        if (auto copy = c->ConvertToShapeCopy(kindFlag, pathSelection))
            group->AddChild(std::move(copy));
    }
    group->name = name;
    return group;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroup::MakeConvertedCopy() const
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (const auto& c : children)
        if (auto copy = c->MakeConvertedCopy())
            group->AddChild(std::move(copy));
    group->name = name;
    return group;
}

std::unique_ptr<CQN_VeskObjectGroupFolder> CQN_VeskObjectGroup::ConvertToLayer()
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    // RemoveFromParent shrinks children, which is what ends this loop. Taking the front each time
    // keeps the stacking order.
    while (!children.empty()) {
        auto child = children.front()->RemoveFromParent();
        layer->AddChild(std::move(child));
    }
    return layer;
}

bool CQN_VeskObjectGroup::ReleaseChild(CQN_VeskObject* child, std::unique_ptr<CQN_VeskObject>* released)
{
    // A negative index means not a direct child; neither the group nor *released is touched then.
    const int i = IndexOfChild(child);
    if (i < 0)
        return false;
    // Nearest parent first, and stored: the child keeps its place on the mat
    // when its transform is derived again later.
    const CQN_Matrix ancestors = child->GetParentMatrix();
    // Ownership moves out first, so the erase destroys an empty pointer and not the child.
    std::unique_ptr<CQN_VeskObject> taken = std::move(children[std::size_t(i)]);
    children.erase(children.begin() + i);
    // The collectors below skip the members while linked_object is set, so it has to go together
    // with the clip child.
    if (taken->kind == ObjectKind::ClipChild)
        linked_object = nullptr;
    // The matrix of the former ancestors is stored in the child itself, since no parent will
    // supply it any more. The child still points at this group here, hence the flag against
    // updating parent bounds.
    taken->ApplyMatrix(ancestors, TransformStore | TransformNoParentBounds);
    taken->SetParent(nullptr);
    MarkModified();
    // A pass from the root without the store flag places the remaining tree again and unites the
    // bounds without the released child.
    GetTopLevelObject()->ApplyMatrix(CQN_Matrix(), 0);
    // With no place to hand it to, the child is destroyed on return and the caller's pointer to it
    // dangles.
    if (released)
        *released = std::move(taken);
    return true;
}

void CQN_VeskObjectGroup::ApplyMatrixToChildren(unsigned flags)
{
    ApplyParentMatrixToChildren(flags);
}

void CQN_VeskObjectGroup::PushScaleToChildren()
{
    for (auto& c : children) {
        c->stored_scale_x_pt = stored_scale_x_pt;
        c->stored_scale_y_pt = stored_scale_y_pt;
    }
}

// A hidden group hides its members whatever their own flags say: the mat
// shows none of them, so the cut and the print take none of them either.
void CQN_VeskObjectGroup::CollectCuttable(std::vector<CQN_VeskObject*>& out)
{
    // A group with a linked_object contributes nothing here; CollectPlainCut below reports such a
    // group as one object instead.
    if (visible && !linked_object)
        ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectCuttable(out); });
}

void CQN_VeskObjectGroup::CollectPlainCut(std::vector<CQN_VeskObject*>& out)
{
    if (!visible)
        return;
    // A clipped, masked or linked group is cut as a whole: the group goes into the list once and
    // its members are not listed beside it.
    if (clip == ClipMode::Parent || clip == ClipMode::Mask || linked_object) {
        out.push_back(this);
        return;
    }
    ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectPlainCut(out); });
}

void CQN_VeskObjectGroup::CollectStroked(std::vector<CQN_VeskObject*>& out)
{
    if (visible && !linked_object)
        ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectStroked(out); });
}

void CQN_VeskObjectGroup::CollectFilled(std::vector<CQN_VeskObject*>& out)
{
    if (visible && !linked_object)
        ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectFilled(out); });
}

void CQN_VeskObjectGroup::CollectVisibleImages(std::vector<CQN_VeskObject*>& out)
{
    if (visible && !linked_object)
        ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectVisibleImages(out); });
}

void CQN_VeskObjectGroup::CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags)
{
    // The group's own visible flag is not tested here, unlike in the collectors above; the members
    // receive the flags and decide for themselves.
    if (!linked_object)
        ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectVisible(out, flags); });
}

void CQN_VeskObjectGroup::CollectVisibleAlt(std::vector<CQN_VeskObject*>& out)
{
    ForEachChild(children, [&](CQN_VeskObject& c) { c.CollectVisibleAlt(out); });
}

CQN_VeskBounds CQN_VeskObjectGroup::GetBounds()
{
    // An ordinary group answers from the stored rectangle without asking its children, so it is as
    // fresh as the last pass that united them.
    if (!pc_group)
        return bounds;
    for (auto& c : children) {
        CutStyle style{};
        c->GetCutStyle(style);
        // The printed image is passed over so that the box comes from the cut contour. Both tests
        // must hold: an image with another cut style still counts. When every child is passed
        // over, pc_bounds keeps its earlier value.
        if (style == CutStyle::PrintCutPrint && c->kind == ObjectKind::Image)
            continue;
        pc_bounds = c->GetBounds();
    }
    return pc_bounds;
}

CQN_VeskBounds CQN_VeskObjectGroup::UpdateStrokeBounds()
{
    CQN_VeskBounds box;
    // Each child refreshes its own stroke box before it is united, so one call on the root brings
    // a whole tree up to date.
    for (auto& c : children)
        box.Unite(c->UpdateStrokeBounds());
    stroke_bounds = box;
    return box;
}

bool CQN_VeskObjectGroup::MoveTo(double x, double y)
{
    // The target is turned into a shift: with the left edge at 30, moving to x = 50 translates by
    // 20.
    Translate(x - GetLeft(), y - GetTop(), TransformStore | TransformNoParentBounds);
    UpdateAfterTransform();
    return true;
}

bool CQN_VeskObjectGroup::Resize(double width, double height)
{
    const double w0 = GetWidth(), h0 = GetHeight();
    double w = std::fabs(width), h = std::fabs(height);
    // With a kept ratio a changed width wins over the height. For a group of 100 x 50, asking 200
    // x 80 gives h = 50 / 100 * 200 = 100 and ignores the 80; asking 100 x 80 gives w = 100 / 50 *
    // 80 = 160. A zero extent would divide by zero, so the ratio is then ignored.
    if (GetKeepAspectRatio() && w0 != 0 && h0 != 0) {
        if (w != w0)
            h = h0 / w0 * w;
        else
            w = w0 / h0 * h;
    }
    // An axis without extent cannot be scaled to a size; it keeps factor 1.
    double sx = (w0 == 0 || w == 0) ? 1.0 : w / w0;
    // A requested size of 0 also keeps factor 1, because a zero scale would collapse the group and
    // could not be undone.
    double sy = (h0 == 0 || h == 0) ? 1.0 : h / h0;
    // The sign was taken off above and mirrors the axis here: a width of -200 on a group 100 wide
    // gives sx = -2.
    if (width < 0)
        sx = -sx;
    if (height < 0)
        sy = -sy;
    Scale(sx, sy, TransformStore | TransformNoParentBounds);
    UpdateAfterTransform();
    return true;
}

void CQN_VeskObjectGroup::ConcatMatrix(const CQN_Matrix& m, unsigned flags)
{
    const CQN_Matrix product = transform * m;
    for (auto& c : children)
        c->ConcatMatrix(product, flags);
    // The children now carry the product, so the group must return to identity; otherwise the next
    // ApplyMatrix would apply the old transform a second time.
    transform.SetIdentity();
    transform_stage1.SetIdentity();
    transform_stage2.SetIdentity();
    transform_stage3.SetIdentity();
}

void CQN_VeskObjectGroup::SetMatrixFlags(const CQN_Matrix& m, unsigned flags)
{
    // Here m replaces the group's transform and is not multiplied with it. Without TransformStore
    // the children are placed under m while transform keeps its old value.
    ApplyMatrixToEachChild(m, flags & TransformNoParentBounds);
    if (flags & TransformStore)
        transform = m;
}

void CQN_VeskObjectGroup::RotateSkew(double a, double b, unsigned flags)
{
    CQN_VeskObject::RotateSkew(ReduceAngle(a), ReduceAngle(b), flags);
}

void CQN_VeskObjectGroup::TransformPaths(const CQN_Matrix& p, unsigned flags)
{
    for (auto& c : children)
        c->TransformPaths(p, flags);
}

void CQN_VeskObjectGroup::ApplyMatrix(const CQN_Matrix& m, unsigned flags)
{
    // The children count the change as they climb to the root.
    const CQN_Matrix product = transform * m;
    // The group keeps the change in its own transform and clears the flag for the children. If
    // they stored it as well, the next pass would count it twice.
    if (flags & TransformStore) {
        transform = product;
        flags &= ~unsigned(TransformStore);
    }
    ApplyMatrixToEachChild(product, flags);
}

// typeid compares the dynamic type exactly, so a derived class answers false unless it overrides
// this.
bool CQN_VeskObjectGroup::PlacesChildrenUnderProduct() const
{
    // Kinds built on the group place their members their own way.
    return typeid(*this) == typeid(CQN_VeskObjectGroup);
}

void CQN_VeskObjectGroup::ComputeStoredRect(const CQN_Matrix& m)
{
    const CQN_Matrix product = transform * m;
    // The inverted start values give way to the first child's rectangle. Children {10, 10, 40, 30}
    // and {20, 5, 60, 25} unite to {10, 5, 60, 30}. A group without children stores the inverted
    // values.
    double r[4] = {99999999, 99999999, -99999999, -99999999};
    for (auto& c : children) {
        c->ComputeStoredRect(product);
        r[0] = std::min(r[0], c->side.Get().stored_rect[0]);
        r[1] = std::min(r[1], c->side.Get().stored_rect[1]);
        r[2] = std::max(r[2], c->side.Get().stored_rect[2]);
        r[3] = std::max(r[3], c->side.Get().stored_rect[3]);
    }
    side.Edit().stored_rect = {r[0], r[1], r[2], r[3]};
}

void CQN_VeskObjectGroup::MeasureStoredRect(double sx, double sy)
{
    // Kept for TransformStoredRect, which scales on top of this matrix, scale included.
    measured_ = GetParentMatrix() * transform * ScaleMatrix(sx, sy);
    double r[4] = {99999999, 99999999, -99999999, -99999999};
    for (auto& c : children) {
        c->ComputeStoredRect(measured_);
        r[0] = std::min(r[0], c->side.Get().stored_rect[0]);
        r[1] = std::min(r[1], c->side.Get().stored_rect[1]);
        r[2] = std::max(r[2], c->side.Get().stored_rect[2]);
        r[3] = std::max(r[3], c->side.Get().stored_rect[3]);
    }
    side.Edit().stored_rect = {r[0], r[1], r[2], r[3]};
}

void CQN_VeskObjectGroup::TransformStoredRect(double sx, double sy)
{
    // measured_ is read but not updated, so factors do not pile up between calls. After measuring
    // with 2, 2, a call with 1.5, 1 scales by 3, 2 in total, and repeating that call gives the
    // same rectangle.
    const CQN_Matrix m = measured_ * ScaleMatrix(sx, sy);
    double r[4] = {99999999, 99999999, -99999999, -99999999};
    for (auto& c : children) {
        c->ComputeStoredRect(m);
        r[0] = std::min(r[0], c->side.Get().stored_rect[0]);
        r[1] = std::min(r[1], c->side.Get().stored_rect[1]);
        r[2] = std::max(r[2], c->side.Get().stored_rect[2]);
        r[3] = std::max(r[3], c->side.Get().stored_rect[3]);
    }
    side.Edit().stored_rect = {r[0], r[1], r[2], r[3]};
}
