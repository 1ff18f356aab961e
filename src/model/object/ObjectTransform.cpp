/*
 * Moves, scales, turns and flips design objects by combining matrices and applying the product to
 * their paths, shadow outline, rhinestone shape and gradient. Most edits build a matrix in
 * internal units and go through ApplyMatrix or ApplyMatrixToPaths, where the flags decide whether
 * the result is stored or only shown. Baking turns shown node positions into base positions and
 * then resets the matrices, so that the same movement is not applied twice. Group matrices can be
 * pushed down into children. Rectangles are refreshed from the bottom up, because a container's
 * rectangle is the union of its children's.
 */
#include "model/object/Object.h"

#include "model/gradient/Gradient.h"

#include <cmath>
#include <numbers>

namespace {

CQN_Matrix Translation(double dx, double dy)
{
    return CQN_Matrix(1, 0, 0, 1, dx, dy);
}

// Used once node positions already contain the transform; a matrix left in place would move them
// again.
void ResetMatrices(CQN_VeskObject& o)
{
    o.transform.SetIdentity();
    o.transform_stage1.SetIdentity();
    o.transform_stage2.SetIdentity();
    o.transform_stage3.SetIdentity();
    o.transform_stage4.SetIdentity();
}

void CopyListBoxes(CQN_VeskObject& o)
{
    // An object without an effective path list keeps the rectangles it had.
    if (const CQN_VeskPathList* list = o.GetEffectivePathList(EffectivePaths::Shadow)) {
        o.visual_bounds = list->GetNodeBounds();
        o.bounds = list->GetBounds();
    }
}

} // namespace

CQN_Matrix CQN_VeskObject::GetParentMatrix() const
{
    CQN_Matrix m;
    // Runs from the nearest parent up to the root and leaves out the object's own transform. An
    // object without a parent gets the identity.
    for (const CQN_VeskObject* p = parent; p; p = p->parent)
        m.Multiply(p->transform);
    return m;
}

// Multiplies in the opposite order to GetParentMatrix, from the root down, and includes the object
// itself. The product is added to whatever the caller's matrix already holds. The order matters
// because matrix products do not commute.
void ComposeAncestorTransformsRootFirst(const CQN_VeskObject* object, CQN_Matrix& matrix)
{
    if (!object)
        return;
    std::vector<const CQN_VeskObject*> chain;
    for (const CQN_VeskObject* o = object; o; o = o->parent)
        chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        matrix.Multiply((*it)->transform);
}

void CQN_VeskObject::ApplyMatrix(const CQN_Matrix& m, unsigned flags)
{
    if (!m.IsIdentity())
        MarkModified();
    // Without TransformStore this is a preview. With a stored move of 10, a preview of 5 uses 15
    // and a following preview of 7 uses 17, not 22, since the stored transform has not changed.
    const CQN_Matrix n = transform * m;
    if (flags & TransformStore)
        transform = n;
    path_list.Transform(n);
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->path_list.Transform(n);
    CopyListBoxes(*this);
    // The rhinestone shape and the gradient receive m rather than n, because the product n already
    // contains this object's own transform.
    if (side.Get().rhinestone_shape)
        side.Get().rhinestone_shape->ApplyMatrix(m, flags);
    if (!(flags & TransformNoParentBounds))
        UpdateParentBounds();
    if (side.Get().gradient_fill)
        side.Get().gradient_fill->ApplyMatrix(m, flags);
}

void CQN_VeskObject::ApplyMatrixToPaths(const CQN_Matrix& m, unsigned flags)
{
    if (!m.IsIdentity())
        MarkModified();
    const CQN_Matrix n = transform * m;
    // The paths get the new transform wrapped in the stage matrices, while only n, without the
    // stages, is stored.
    const CQN_Matrix e = transform_stage1.Get() * transform_stage2.Get() * n * transform_stage4.Get();
    if (flags & TransformStore)
        transform = n;
    // Leaves the paths, the rectangles and the parent's bounds as they were.
    if (flags & TransformMatrixOnly)
        return;
    path_list.Transform(e);
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->path_list.Transform(e);
    CopyListBoxes(*this);
    UpdateParentBounds();
}

void CQN_VeskObject::ConcatMatrix(const CQN_Matrix& m, unsigned flags)
{
    if (!m.IsIdentity())
        MarkModified();
    const CQN_Matrix n = transform * m;
    // Baking writes the product into the base positions and clears the matrices.
    // TransformCommitFirst makes the currently shown positions the base beforehand, so that n is
    // applied on top of them.
    if (flags & TransformBake) {
        if (!(flags & TransformMatrixOnly)) {
            if (flags & TransformCommitFirst)
                path_list.CopyNodePositions();
            path_list.Transform(n);
            path_list.CopyNodePositions();
            if (side.Get().shadow_shape)
                side.Get().shadow_shape->path_list.CopyNodePositions();
        }
        // With TransformMatrixOnly this still happens, so the matrices are cleared although no
        // node was touched.
        ResetMatrices(*this);
    } else {
        if (!(flags & TransformMatrixOnly)) {
            path_list.Transform(n);
            if (side.Get().shadow_shape)
                side.Get().shadow_shape->path_list.Transform(n);
        }
        // Outside baking the product is kept even without TransformStore.
        transform = n;
    }
    if (side.Get().gradient_fill)
        side.Get().gradient_fill->BakeGeometry();
}

void CQN_VeskObject::SetMatrixFlags(const CQN_Matrix& m, unsigned flags)
{
    // Here m replaces the transform instead of being multiplied into it, so callers pass the
    // complete matrix.
    if (flags & TransformStore)
        transform = m;
    if (flags & TransformMatrixOnly)
        return;
    path_list.Transform(m);
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->ApplyMatrix(m, 0);
    if (const CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow)) {
        // With this flag the rectangles are written directly into the object; otherwise
        // SetVisualBoundsFromPathList takes care of them.
        if (flags & TransformNoParentBounds) {
            visual_bounds = list->GetNodeBounds();
            bounds = list->GetBounds();
        } else {
            SetVisualBoundsFromPathList(*list);
        }
    }
}

void CQN_VeskObject::ResetTransform(unsigned flags)
{
    // Multiplying by the identity leaves the product equal to the current transform. With
    // TransformBake that transform goes into the nodes and is cleared; without it the transform
    // stays.
    ConcatMatrix(CQN_Matrix(), flags);
}

void CQN_VeskObject::ResetTransformOfTopLevel(unsigned flags)
{
    GetTopLevelObject()->ResetTransform(flags);
}

void CQN_VeskObject::Translate(double dx, double dy, unsigned flags)
{
    if (dx != 0 || dy != 0)
        MarkModified();
    // Distances arrive in inches: half an inch becomes 48 units.
    ApplyMatrix(Translation(dx * UnitsPerInch, dy * UnitsPerInch), flags);
}

void CQN_VeskObject::Scale(double sx, double sy, unsigned flags)
{
    if (sx != 1 || sy != 1)
        MarkModified();
    ApplyMatrix(CQN_Matrix(sx, 0, 0, sy, 0, 0), flags);
}

void CQN_VeskObject::RotateSkew(double a, double b, unsigned flags)
{
    if (a != 0 || b != 0)
        MarkModified();
    // The reference point is held in inches and the angles in degrees. The matrix moves that point
    // to the origin, turns, and moves it back. Equal angles give a rotation, different ones a
    // skew: 90 and 90 give the terms 0, -1, 1, 0.
    const double cx = reference_x * UnitsPerInch, cy = reference_y * UnitsPerInch;
    const double alpha = a * std::numbers::pi / 180, beta = b * std::numbers::pi / 180;
    const CQN_Matrix r(std::cos(alpha), -std::sin(beta), std::sin(alpha), std::cos(beta), 0, 0);
    ApplyMatrix(Translation(-cx, -cy) * r * Translation(cx, cy), flags);
}

void CQN_VeskObject::ApplyIdentity(unsigned flags)
{
    ApplyMatrix(CQN_Matrix(), flags);
}

void CQN_VeskObject::TransformPaths(const CQN_Matrix& p, unsigned flags)
{
    // Counts as a change even for an identity projection.
    MarkModified();
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    if (!list)
        return;
    list->TransformProjective(p);
    // Without this flag the projected positions are only shown and the base positions stay.
    if (flags & TransformCommitProjected)
        list->CopyNodePositions();
    visual_bounds = list->GetNodeBounds();
    bounds = list->GetBounds();
    UpdateParentBounds();
}

void CQN_VeskObject::TranslatePaths(double dx, double dy, unsigned flags)
{
    if (dx != 0 || dy != 0)
        MarkModified();
    ApplyMatrixToPaths(Translation(dx * UnitsPerInch, dy * UnitsPerInch), flags);
}

void CQN_VeskObject::ScalePaths(double sx, double sy, unsigned flags)
{
    if (sx != 1 || sy != 1)
        MarkModified();
    ApplyMatrixToPaths(CQN_Matrix(sx, 0, 0, sy, 0, 0), flags);
}

void CQN_VeskObject::FlipHorizontal(bool aboutLine, double x, double)
{
    double left = 0, top = 0, w = 0, h = 0;
    GetPosition(left, top);
    GetSize(w, h);
    // Position and size are read before Resize changes them. An object from 1 to 3 mirrored about
    // x = 5 has left 1 and width 2, so it lands at 10 - 1 - 2 = 7 and spans 7 to 9. Without a line
    // it is mirrored in place.
    const double newLeft = aboutLine ? 2 * x - left - w : left;
    Resize(-w, h);
    MoveTo(newLeft, top);
    MarkModified();
}

void CQN_VeskObject::FlipVertical(bool aboutLine, double, double y)
{
    double left = 0, top = 0, w = 0, h = 0;
    GetPosition(left, top);
    GetSize(w, h);
    // An object with top 2 and height 1 mirrored about y = 4 gets the new top 8 - 2 - 1 = 5.
    const double newTop = aboutLine ? 2 * y - top - h : top;
    Resize(w, -h);
    MoveTo(left, newTop);
    MarkModified();
}

// ---------------------------------------------------------------------------
// Saved state

void CQN_VeskObject::SaveMatrix()
{
    // Stroke width and reference point are saved with the matrix. Children, gradient and
    // rhinestone shape save their own state, which RestoreState and RestoreStrokeWidth read back.
    saved_transform = transform;
    saved_stroke_width = stroke_width;
    saved_reference_x = reference_x;
    saved_reference_y = reference_y;
    for (auto& c : children)
        c->SaveMatrix();
    if (side.Get().gradient_fill)
        side.Get().gradient_fill->SaveGeometry();
    if (side.Get().rhinestone_shape)
        side.Get().rhinestone_shape->SaveMatrix();
}

void CQN_VeskObject::RestoreStrokeWidth()
{
    stroke_width = saved_stroke_width;
    for (auto& c : children)
        c->RestoreStrokeWidth();
}

void CQN_VeskObject::RestoreState(unsigned flags)
{
    RestoreStrokeWidth();
    reference_x = saved_reference_x;
    reference_y = saved_reference_y;
    // Parent bounds are held back here because the step below refreshes them once, after the
    // matrix is in place.
    SetMatrixFlags(saved_transform, TransformStore | TransformNoParentBounds);
    // With the flag only this subtree's rectangles are united; otherwise the ancestors follow.
    if (flags & TransformNoParentBounds)
        UpdateBoundsFromChildren();
    else
        UpdateAfterTransform();
    if (side.Get().gradient_fill)
        side.Get().gradient_fill->RestoreGeometry();
    if (side.Get().rhinestone_shape)
        side.Get().rhinestone_shape->RestoreState();
}

// ---------------------------------------------------------------------------
// Pushing transforms down

void CQN_VeskObject::PushTransformDown()
{
    if (KeepsChildFrame())
        return;
    // A leaf has nobody to hand its matrix to and finishes the push on itself.
    if (!HasChildren()) {
        FinishPushTransform();
        return;
    }
    PushTransformIntoChildren();
    UpdateParentBounds();
}

void CQN_VeskObject::PushTransformIntoChildren(bool placed)
{
    // Each child takes this object's matrix into its own, so that what it
    // shows and what it keeps agree once this matrix is the identity. A text
    // keeps what it took: its glyphs are laid out from its origin, and a
    // glyph typed later would start at the mat's origin if the matrix went
    // on down into them. The children leave the rectangles above them alone;
    // each container unites its children once they are all done, which keeps
    // pushing into a group of many shapes linear.
    // A child that the matrix already placed (a text in a group) stores it
    // without placing its glyphs a second time under the same product.
    const bool standing = placed && PlacesChildrenUnderProduct();
    for (auto& c : children) {
        // StorePlacedMatrix is tried only for a child already standing in place; if it declines,
        // the child takes the matrix the ordinary way.
        if (!standing || !c->StorePlacedMatrix(transform))
            c->ApplyMatrix(transform, TransformMatrixOnly | TransformStore | TransformNoParentBounds);
        if (c->KeepsChildFrame())
            c->UniteChildrenBounds();
        else if (c->HasChildren())
            c->PushTransformIntoChildren(true);
        else
            c->FinishPushTransform();
    }
    // Cleared only after the loop, since each child reads this matrix.
    transform.SetIdentity();
    UniteChildrenBounds();
}

void CQN_VeskObject::TransformPathNodes(CQN_VeskPathList& list)
{
    for (const auto& entry : list.Paths())
        for (auto& n : entry->Nodes()) {
            const CQN_Point p = transform.Apply(CQN_Point(n.bx, n.by));
            n.SetBoth(p.x, p.y);
        }
    // The bounds are computed once, after all nodes have moved. The transform itself is not reset
    // here.
    list.RecomputeBounds();
}

void CQN_VeskObject::ApplyAncestorTransforms(CQN_VeskObject* other, bool withAncestors)
{
    for (CQN_VeskObject* o = other; o; o = withAncestors ? o->parent : nullptr)
        ApplyMatrix(o->transform, TransformMatrixOnly);
}

int CQN_VeskObject::PushMatrixToChildren()
{
    // An object that is not group-like stays unchanged and returns its kind number; a completed
    // push returns 0.
    if (!IsGroupLike())
        return int(kind);
    for (auto& c : children)
        c->ApplyMatrixGrouped(transform);
    transform.SetIdentity();
    return 0;
}

int CQN_VeskObject::ApplyMatrixGrouped(const CQN_Matrix& m)
{
    if (!IsGroupLike()) {
        ApplyMatrix(m, TransformStore | TransformNoParentBounds);
        return 0;
    }
    // Groups hand the product down and clear themselves, so only the objects at the bottom store
    // it. A group moved by 10 that receives a move of 5 passes 15 to its children and ends with
    // the identity.
    const CQN_Matrix l = transform * m;
    for (auto& c : children)
        c->ApplyMatrixGrouped(l);
    transform.SetIdentity();
    return 0;
}

void CQN_VeskObject::NotifyTopLevelAncestor()
{
    // Does nothing for an object without a parent or directly below the root. Otherwise an
    // identity matrix is applied without storing, which places the top-level ancestor again and
    // refreshes its rectangles.
    if (!parent || parent->kind == ObjectKind::Root)
        return;
    CQN_VeskObject* grand = parent->parent;
    if (grand && grand->kind != ObjectKind::Root)
        grand->GetTopLevelObject()->ApplyMatrix(CQN_Matrix(), 0);
    else
        parent->ApplyMatrix(CQN_Matrix(), 0);
}

void CQN_VeskObject::BakeMatrix(const CQN_Matrix& m, unsigned flags)
{
    const CQN_Matrix l = transform * m;
    // These bits have their own meaning here, not that of TransformFlag. Bit 1 commits the
    // effective list and overrules the others; otherwise 2 commits the own paths and 4 the shadow
    // outline, so 6 commits both.
    if (flags & 1) {
        if (CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::All))
            list->CopyNodePositions();
    } else {
        if (flags & 2)
            path_list.CopyNodePositions();
        if ((flags & 4) && side.Get().shadow_shape)
            side.Get().shadow_shape->path_list.CopyNodePositions();
    }
    for (auto& c : children)
        c->BakeMatrix(l, flags);
    ResetMatrices(*this);
}

void CQN_VeskObject::CommitTransform()
{
    // Shown positions become base positions through the whole subtree before the matrices are
    // cleared, so the drawing keeps its place.
    path_list.CopyNodePositions();
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->path_list.CopyNodePositions();
    for (auto& c : children)
        c->CommitTransform();
    ResetMatrices(*this);
}

// ---------------------------------------------------------------------------
// Bounds after a transform

void CQN_VeskObject::UpdateAfterTransform()
{
    // The subtree goes first, because the ancestors unite rectangles that must already be current.
    UpdateBoundsFromChildren();
    NotifyAncestors();
}

void CQN_VeskObject::UpdateBoundsFromChildren()
{
    if (!HasChildren())
        return;
    // Children are brought up to date before they are united; a leaf keeps its rectangle.
    for (auto& c : children)
        c->UpdateBoundsFromChildren();
    UniteChildrenBounds();
}

void CQN_VeskObject::NotifyAncestors()
{
    for (CQN_VeskObject* p = parent; p; p = p->parent) {
        // A held ancestor is only marked stale and the climb stops there, which also leaves the
        // containers above it untouched for now.
        if (p->bounds_hold > 0) {
            p->bounds_held_stale = true; // the hold's end refreshes it and on up
            return;
        }
        p->UniteChildrenBounds();
    }
}

void CQN_VeskObject::GetStoredRect(double& x0, double& y0, double& x1, double& y1) const
{
    const auto& r = side.Get().stored_rect;
    x0 = r[0];
    y0 = r[1];
    x1 = r[2];
    y1 = r[3];
}

void CQN_VeskObject::RotateSkewAboutCentre(double a, double b, unsigned flags)
{
    double cx = 0, cy = 0;
    GetCenter(cx, cy);
    // The centre stays set as the reference point after the turn.
    SetReferencePoint(cx, cy);
    RotateSkew(a, b, flags);
}

void CQN_VeskObject::ApplyParentMatrixToChildren(unsigned flags)
{
    const CQN_Matrix own = transform;
    // Children skip the parent refresh so that one union after the loop is enough. Unlike
    // PushTransformIntoChildren, this leaves the object's own transform in place.
    for (auto& c : children)
        c->ApplyMatrix(own, flags | TransformNoParentBounds);
    UniteChildrenBounds();
    if (!(flags & TransformNoParentBounds))
        UpdateParentBounds();
}
