#pragma once
/// A group (kind 1): a design object whose geometry is its children. It owns
/// them, answers position and size for them as a unit and passes transforms
/// down to them. A print-and-cut group measures itself on its cut contour.
/// Base of the group path, the texts and the canvas.

#include "model/group/ObjectGroupBase.h"

class CQN_VeskObjectGroupFolder;

class CQN_VeskObjectGroup : public CQN_VeskObjectGroup_Base
{
public:
    CQN_VeskObjectGroup() { kind = ObjectKind::Group; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectGroup>();
    }
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ConvertToShapeCopy(unsigned kindFlag = 0,
                                                                     unsigned pathSelection = 0) const override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> MakeConvertedCopy() const override;

    /// Moves every child, in order, into a new layer; the group is left empty.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectGroupFolder> ConvertToLayer();
    /// Takes a direct child out so that it keeps its place on the mat; the
    /// caller receives it. False for anything that is not a direct child.
    bool ReleaseChild(CQN_VeskObject* child, std::unique_ptr<CQN_VeskObject>* released);
    bool DetachObject(CQN_VeskObject* child, std::unique_ptr<CQN_VeskObject>* released)
    {
        return ReleaseChild(child, released);
    }
    void ApplyMatrixToChildren(unsigned flags);
    /// Hands the stored point scale of the binary record down to the children.
    void PushScaleToChildren();

    /// Draws its members only with DrawChildren, and while visible or with DrawHidden.
    bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
              const CQN_Color* strokeArgument = nullptr) override
    {
        if (!(flags & DrawChildren) || (!visible && !(flags & DrawHidden)))
            return true;
        return DrawMembers(*this, context, flags, fillArgument, strokeArgument);
    }
    [[nodiscard]] bool IsPrintCutGroup() const override { return pc_group; }
    void SetPrintCutGroup(bool flag) override { pc_group = flag; }

    void CollectCuttable(std::vector<CQN_VeskObject*>& out) override;
    void CollectPlainCut(std::vector<CQN_VeskObject*>& out) override;
    void CollectStroked(std::vector<CQN_VeskObject*>& out) override;
    void CollectFilled(std::vector<CQN_VeskObject*>& out) override;
    void CollectVisibleImages(std::vector<CQN_VeskObject*>& out) override;
    void CollectVisible(std::vector<CQN_VeskObject*>& out, unsigned flags = 0) override;
    void CollectVisibleAlt(std::vector<CQN_VeskObject*>& out) override;

    [[nodiscard]] CQN_VeskBounds GetBounds() override;
    CQN_VeskBounds UpdateStrokeBounds() override;
    bool MoveTo(double x, double y) override;
    bool Resize(double width, double height) override;

    void ConcatMatrix(const CQN_Matrix& m, unsigned flags) override;
    void SetMatrixFlags(const CQN_Matrix& m, unsigned flags) override;
    void RotateSkew(double a, double b, unsigned flags) override;
    void TransformPaths(const CQN_Matrix& p, unsigned flags) override;
    void ApplyMatrix(const CQN_Matrix& m, unsigned flags) override;
    [[nodiscard]] bool PlacesChildrenUnderProduct() const override;

    /// The stored rectangles of the children under a matrix.
    void ComputeStoredRect(const CQN_Matrix& m) override;
    void MeasureStoredRect(double sx, double sy);
    void TransformStoredRect(double sx, double sy);

    bool pc_group = false;
    CQN_VeskBounds pc_bounds; ///< the cut contour of a print-and-cut group

private:
    CQN_Matrix measured_;
};
