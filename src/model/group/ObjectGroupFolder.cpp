/*
 * Implements a layer, which groups members without adding a transform of its own: matrices pass to
 * the members unchanged, and any storing happens there. Besides copying and collecting, it
 * converts a layer to a group and dissolves nested layers. Flatten does the latter in two steps,
 * first moving the members up and then removing the emptied layers. Loops that take members out
 * work on a copied pointer list or on the front element, because children changes under them.
 */
#include "model/group/ObjectGroupFolder.h"

#include "model/group/ForwardCollect.h"
#include "model/group/ObjectGroup.h"

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectGroupFolder::Clone(unsigned flags, unsigned attributes) const
{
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
        copy->expanded = expanded;
        copy->ApplyLayerColor(layer_color);
    }
    // No transform is copied, even with CloneGeometry: the placement lies in the members, which
    // receive the flags.
    for (const auto& c : children)
        copy->AddChild(c->Clone(flags, attributes));
    return copy;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskObjectGroupFolder::ConvertToGroup()
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    while (!children.empty())
        group->AddChild(children.front()->RemoveFromParent());
    return group;
}

void CQN_VeskObjectGroupFolder::PruneEmptyFolders()
{
    // Collected beforehand, because RemoveChild below would invalidate an iterator over children.
    std::vector<CQN_VeskObject*> folders;
    for (auto& c : children)
        if (c->kind == ObjectKind::Layer)
            folders.push_back(c.get());
    for (CQN_VeskObject* f : folders) {
        // Inner layers go first, so a layer that held nothing but empty layers is empty itself by
        // the time it is tested. After RemoveChild, f must not be used again.
        static_cast<CQN_VeskObjectGroupFolder*>(f)->PruneEmptyFolders();
        if (!f->HasChildren())
            (void)RemoveChild(f, true);
    }
}

void CQN_VeskObjectGroupFolder::MoveMembersInto(CQN_VeskObject& target)
{
    // The list is a snapshot because target may be this very layer, as in Flatten; children then
    // loses and gains elements during the loop.
    std::vector<CQN_VeskObject*> members;
    for (auto& c : children)
        members.push_back(c.get());
    for (CQN_VeskObject* m : members) {
        // The cast relies on every object of kind Layer being a CQN_VeskObjectGroupFolder. The
        // nested layer itself stays where it is, emptied.
        if (m->kind == ObjectKind::Layer) {
            static_cast<CQN_VeskObjectGroupFolder*>(m)->MoveMembersInto(target);
        } else {
            // Between the two calls this pointer is the member's owner.
            auto taken = m->RemoveFromParent();
            target.AddChild(std::move(taken));
        }
    }
}

void CQN_VeskObjectGroupFolder::Flatten()
{
    // Members already at the top are taken out and added again too, which keeps the reading order:
    // a, L{b, c}, d becomes L{}, a, b, c, d. The prune then removes L, so it has to come second.
    MoveMembersInto(*this);
    PruneEmptyFolders();
}

VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectGroupFolder, CollectCuttable)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectGroupFolder, CollectPlainCut)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectGroupFolder, CollectStroked)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectGroupFolder, CollectFilled)
VESK_FORWARD_COLLECT_SHOWN(CQN_VeskObjectGroupFolder, CollectVisibleImages)

void CQN_VeskObjectGroupFolder::CollectVisibleAlt(std::vector<CQN_VeskObject*>& out)
{
    // The layer's own visibility is not tested; each member decides.
    for (auto& c : children)
        c->CollectVisibleAlt(out);
}

void CQN_VeskObjectGroupFolder::CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags)
{
    for (auto& c : children)
        c->CollectVisible(out, flags);
}

void CQN_VeskObjectGroupFolder::ConcatMatrix(const CQN_Matrix& m, unsigned flags)
{
    for (auto& c : children)
        c->ConcatMatrix(m, flags);
    // The members have taken m, so no matrix may remain on the layer.
    transform.SetIdentity();
    transform_stage1.SetIdentity();
    transform_stage2.SetIdentity();
    transform_stage3.SetIdentity();
}

void CQN_VeskObjectGroupFolder::SetMatrixFlags(const CQN_Matrix& m, unsigned)
{
    // The flags are ignored: nothing is stored, and the parents' bounds are updated on each call.
    ApplyMatrixToEachChild(m, 0);
}

void CQN_VeskObjectGroupFolder::TransformPaths(const CQN_Matrix& p, unsigned flags)
{
    for (auto& c : children)
        c->TransformPaths(p, flags);
}

void CQN_VeskObjectGroupFolder::ApplyMatrix(const CQN_Matrix& m, unsigned flags)
{
    // TransformStore stays in the flags and reaches the members, which keep the change themselves;
    // a group would store it and clear the flag.
    ApplyMatrixToEachChild(m, flags);
}

void CQN_VeskObjectGroupFolder::SaveMatrix()
{
    for (auto& c : children)
        c->SaveMatrix();
}

void CQN_VeskObjectGroupFolder::RestoreState(unsigned flags)
{
    // The members restore quietly and the layer unites them once: restoring
    // the members of a large layer stays linear.
    for (auto& c : children)
        c->RestoreState(flags | TransformNoParentBounds);
    // Without members there is nothing to unite, so an empty layer keeps its rectangle and the
    // parents are not told.
    if (!HasChildren())
        return;
    UniteChildrenBounds();
    if (!(flags & TransformNoParentBounds))
        UpdateParentBounds();
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskObjectGroupFolder::ToGroup()
{
    return ConvertToGroup();
}
