/*
 * Keeps a glyph's rectangle both as a width and height and as a four-node outline. The nodes' base
 * coordinates give the unplaced size, while their placed coordinates give corners and baseline
 * length, so these follow the glyph's transforms. Both rest on one node order: top left, top
 * right, bottom right, bottom left.
 */
#include "model/text/ObjectHiliteBox.h"

#include "model/text/ObjectGlyph.h"

#include <cmath>

CQN_VeskObjectHiliteBox::CQN_VeskObjectHiliteBox()
{
    kind = ObjectKind::HiliteBox;
}

void CQN_VeskObjectHiliteBox::SetRect(double width, double height)
{
    // Clearing first keeps the new rectangle at path 0, the one the corners and the hit test read.
    path_list.Clear();
    width_ = width;
    height_ = height;
    path_list.MoveTo(0, 0);
    path_list.LineTo(width, 0);
    path_list.LineTo(width, height);
    path_list.LineTo(0, height);
    path_list.EndPath(PathEndClose);
    TakeBoxes(*this);
}

void CQN_VeskObjectHiliteBox::TakeRectFromPath()
{
    if (path_list.IsEmpty() || path_list.GetPath(0)->GetNodeCount() < 4)
        return;
    const CQN_VeskPath& path = *path_list.GetPath(0);
    // Side lengths hold even for a turned rectangle: base nodes (0, 0), (48, 0), (48, 96) give 48
    // by 96.
    width_ = std::hypot(path.GetNode(1)->bx - path.GetNode(0)->bx, path.GetNode(1)->by - path.GetNode(0)->by);
    height_ = std::hypot(path.GetNode(2)->bx - path.GetNode(1)->bx, path.GetNode(2)->by - path.GetNode(1)->by);
}

CQN_Point CQN_VeskObjectHiliteBox::Corner(int index) const
{
    if (path_list.IsEmpty())
        return {};
    const CQN_VeskPath& path = *path_list.GetPath(0);
    // A missing node gives a default point, as an empty outline does, so callers cannot tell it
    // from a real corner.
    if (path.GetNodeCount() <= std::size_t(index))
        return {};
    const CQN_VeskPathNode* node = path.GetNode(std::size_t(index));
    return {node->x, node->y};
}

double CQN_VeskObjectHiliteBox::BaselineLength() const
{
    const CQN_Point a = BottomLeft();
    const CQN_Point b = BottomRight();
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

bool CQN_VeskObjectHiliteBox::Contains(double x, double y) const
{
    if (path_list.IsEmpty())
        return false;
    return path_list.GetPath(0)->ContainsPoint(x, y);
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectHiliteBox::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectHiliteBox>();
}

void CQN_VeskObjectHiliteBox::CopyBoxTo(CQN_VeskObjectHiliteBox& copy, unsigned flags) const
{
    copy.width_ = width_;
    copy.height_ = height_;
    copy.reference_x = reference_x;
    copy.reference_y = reference_y;
    if ((flags & CloneKeepId) != 0)
        copy.id = id;
    // This appends, so the target's path list must be empty: an older outline would stay at path 0
    // and go on answering the corners.
    copy.path_list.AppendCopiesOf(&path_list);
    copy.transform = transform;
    copy.transform_stage1 = transform_stage1;
    copy.transform_stage2 = transform_stage2;
    copy.transform_stage3 = transform_stage3;
    copy.transform_stage4 = transform_stage4;
    copy.bounds = bounds;
    copy.visual_bounds = visual_bounds;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectHiliteBox::Clone(unsigned flags, unsigned /*attributes*/) const
{
    auto copy = std::make_unique<CQN_VeskObjectHiliteBox>();
    CopyBoxTo(*copy, flags);
    return copy;
}
