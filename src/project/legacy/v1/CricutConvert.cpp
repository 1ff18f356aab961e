// Version-1 objects become current design objects: groups become groups,
// every other kind a shape whose paths are its laid-out contours. Position,
// size, rotation, flip and the shadow and blackout styles are already in the
// laid-out coordinates; only the ancestors' positions are added here.

#include "project/legacy/v1/CricutObject.h"

#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

void CQN_CricutObject::ConvertToShape(CQN_VeskObject& parent, unsigned)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->GetPathList();
    const double ox = kCricutUnitsPerInch * AncestorOffsetX();
    const double oy = kCricutUnitsPerInch * AncestorOffsetY();
    const bool skipInner = style_ == CricutStyle::Blackout || style_ == CricutStyle::ShadowBlackout;
    for (const CQN_CricutContour& contour : LaidOutContours()) {
        const std::vector<POINT_TYPE>& p = contour.points;
        const std::size_t n = p.size();
        if (n == 0 || (skipInner && contour.t == CricutContainmentInner))
            continue;
        auto path = std::make_unique<CQN_VeskPath>();
        // Every point keeps its fractions, the start too: a start moved onto a
        // whole legacy unit would leave the outline beside its own corner.
        path->MoveTo(p[0].x + ox, p[0].y + oy);
        for (std::size_t i = 0; n - i > 1;) {
            if (p[i].kind != POINT_TYPE::LINE_POINT) {
                // A curve without its two control points and end ends the path.
                if (i + 3 >= n)
                    break;
                path->CurveTo(p[i + 1].x + ox, p[i + 1].y + oy, p[i + 2].x + ox, p[i + 2].y + oy,
                              p[i + 3].x + ox, p[i + 3].y + oy);
                i += 3;
            } else {
                path->LineTo(p[i + 1].x + ox, p[i + 1].y + oy);
                i += 1;
            }
        }
        path->Close();
        list.AddPath(std::move(path));
    }
    shape->UpdateVisualBounds();
    parent.AddChild(std::move(shape));
}

void CQN_CricutObjectGroup::ConvertToShape(CQN_VeskObject& parent, unsigned flags)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (const auto& child : children_)
        child->ConvertToShape(*group, flags);
    parent.AddChild(std::move(group));
}
