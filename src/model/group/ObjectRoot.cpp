/*
 * Spreads requests made to the top of the tree over its direct children, in list order. What a
 * caller sets lands on those children, while the root's own visible and locked flags and its
 * matrices go back to neutral values where a setter would otherwise change them. SetMatrixFlags
 * and ApplyMatrix finish by uniting the children's boxes, so the root's bounds follow the moved
 * content.
 */
#include "model/group/ObjectRoot.h"

#include "model/group/ForwardCollect.h"

VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectRoot, CollectCuttable)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectRoot, CollectPlainCut)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectRoot, CollectStroked)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectRoot, CollectFilled)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectRoot, CollectVisibleImages)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectRoot, CollectVisibleAlt)

void CQN_VeskObjectRoot::CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags)
{
    for (auto& c : children)
        c->CollectVisible(out, flags);
}

void CQN_VeskObjectRoot::SetVisible(bool flag)
{
    visible = true;
    for (auto& c : children)
        c->SetVisible(flag);
}

void CQN_VeskObjectRoot::ToggleVisible()
{
    for (auto& c : children)
        c->ToggleVisible();
}

void CQN_VeskObjectRoot::SetLocked(bool flag)
{
    locked = false;
    for (auto& c : children)
        c->SetLocked(flag);
}

void CQN_VeskObjectRoot::ToggleLocked()
{
    for (auto& c : children)
        c->ToggleLocked();
}

void CQN_VeskObjectRoot::ConcatMatrix(const CQN_Matrix& m, unsigned flags)
{
    // A transform held by the root is folded in ahead of m and handed down; the resets below keep
    // it from being applied again on the next call.
    const CQN_Matrix product = transform * m;
    for (auto& c : children)
        c->ConcatMatrix(product, flags);
    transform.SetIdentity();
    transform_stage1.SetIdentity();
    transform_stage2.SetIdentity();
    transform_stage3.SetIdentity();
}

void CQN_VeskObjectRoot::SetMatrixFlags(const CQN_Matrix& m, unsigned)
{
    for (auto& c : children)
        c->ApplyMatrix(m, TransformNoParentBounds);
    UniteChildrenBounds();
}

void CQN_VeskObjectRoot::TransformPaths(const CQN_Matrix& p, unsigned flags)
{
    for (auto& c : children)
        c->TransformPaths(p, flags);
}

void CQN_VeskObjectRoot::ApplyMatrix(const CQN_Matrix& m, unsigned flags)
{
    for (auto& c : children)
        c->ApplyMatrix(m, flags | TransformNoParentBounds);
    // Must come after the loop, since a union taken earlier would hold boxes from before the move.
    UniteChildrenBounds();
}
