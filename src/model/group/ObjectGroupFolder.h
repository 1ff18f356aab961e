#pragma once
/// A layer (kind 16): a named folder of design objects. The children of a
/// page's root are layers, and layers may hold further folders. A layer is
/// no unit of geometry: its transform stays the identity and every transform
/// it is given goes unchanged to its members. It owns its members.

#include "model/group/ObjectGroupBase.h"

class CQN_VeskObjectGroup;

class CQN_VeskObjectGroupFolder : public CQN_VeskObjectGroup_Base
{
public:
    CQN_VeskObjectGroupFolder() { kind = ObjectKind::Layer; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectGroupFolder>();
    }
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;

    /// Moves every member, in order, into a new group; the layer is left empty.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> ConvertToGroup();
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroup> ToGroup();
    /// Deletes nested folders that end up without members.
    void PruneEmptyFolders();
    void RemoveEmptyFolders() { PruneEmptyFolders(); }
    /// Moves the members of this folder and its nested folders, depth first,
    /// into the target; the emptied folders stay.
    void MoveMembersInto(CQN_VeskObject& target);
    /// Leaves only non-folder members, in depth-first order.
    void Flatten();
    void FlattenNestedFolders() { Flatten(); }

    void CollectCuttable(std::vector<CQN_VeskObject*>& out) override;
    void CollectPlainCut(std::vector<CQN_VeskObject*>& out) override;
    void CollectStroked(std::vector<CQN_VeskObject*>& out) override;
    void CollectFilled(std::vector<CQN_VeskObject*>& out) override;
    void CollectVisibleImages(std::vector<CQN_VeskObject*>& out) override;
    void CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags = 0) override;
    void CollectVisibleAlt(std::vector<CQN_VeskObject*>& out) override;

    void ConcatMatrix(const CQN_Matrix& m, unsigned flags) override;
    void SetMatrixFlags(const CQN_Matrix& m, unsigned flags) override;
    void TransformPaths(const CQN_Matrix& p, unsigned flags) override;
    void ApplyMatrix(const CQN_Matrix& m, unsigned flags) override;
    void SaveMatrix() override;
    void RestoreState(unsigned flags = 0) override;
};
