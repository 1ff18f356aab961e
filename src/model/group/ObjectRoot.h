#pragma once
/// The root of a page's object tree (kind 18). Its children are the page's
/// layers, first at the bottom; it owns and deletes them. Transforms, showing
/// and locking pass through it to the layers; the root itself stays visible,
/// unlocked and untransformed.

#include "model/object/Object.h"

class CQN_VeskObjectRoot : public CQN_VeskObject
{
public:
    CQN_VeskObjectRoot() { kind = ObjectKind::Root; }

    [[nodiscard]] bool IsContainer() const override { return true; }
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectRoot>();
    }

    /// The layers in order; each tests its own visibility.
    bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
              const CQN_Color* strokeArgument = nullptr) override
    {
        return DrawMembers(*this, context, flags, fillArgument, strokeArgument);
    }

    void CollectCuttable(std::vector<CQN_VeskObject*>& out) override;
    void CollectPlainCut(std::vector<CQN_VeskObject*>& out) override;
    void CollectStroked(std::vector<CQN_VeskObject*>& out) override;
    void CollectFilled(std::vector<CQN_VeskObject*>& out) override;
    void CollectVisibleImages(std::vector<CQN_VeskObject*>& out) override;
    void CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags = 0) override;
    void CollectVisibleAlt(std::vector<CQN_VeskObject*>& out) override;

    void SetVisible(bool flag) override;
    void ToggleVisible() override;
    void SetLocked(bool flag) override;
    void ToggleLocked() override;

    void ConcatMatrix(const CQN_Matrix& m, unsigned flags) override;
    void SetMatrixFlags(const CQN_Matrix& m, unsigned flags) override;
    void TransformPaths(const CQN_Matrix& p, unsigned flags) override;
    void ApplyMatrix(const CQN_Matrix& m, unsigned flags) override;
};
