#include "regmarks/MarkShapes.h"

#include "foundation/geometry/Matrix.h"
#include "model/object/ObjectShape.h"

namespace regmarks {

namespace {
const CQN_Color kBlack = CQN_Color::FromRgb(0, 0, 0, 1.0);
}

std::unique_ptr<CQN_VeskObjectShape> NewStrokedMark(double strokeWidth)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->SetFillColor(kBlack);
    shape->SetFillType(FillType::None);
    shape->SetStrokeColor(kBlack);
    shape->SetStrokeType(StrokeType::Color);
    (void)shape->SetStrokeWidth(strokeWidth);
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> NewFilledMark()
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->SetFillColor(kBlack);
    shape->SetFillType(FillType::Color);
    shape->SetStrokeType(StrokeType::None);
    return shape;
}

namespace {
void AddPoints(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points, unsigned endFlags)
{
    CQN_VeskPathList& list = shape.GetPathList();
    bool first = true;
    for (const MarkPoint& p : points) {
        if (first)
            list.MoveTo(p.x, p.y);
        else
            list.LineTo(p.x, p.y);
        first = false;
    }
    list.EndPath(endFlags);
}
} // namespace

void AddPolyline(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points)
{
    AddPoints(shape, points, 0);
}

void AddPolygon(CQN_VeskObjectShape& shape, std::initializer_list<MarkPoint> points)
{
    AddPoints(shape, points, PathEndClose);
}

void FinishMark(CQN_VeskObjectShape& shape)
{
    shape.SetMatrixFlags(CQN_Matrix(), TransformStore);
    shape.GetPathList().RecomputeBounds();
    shape.UpdateVisualBounds();
}

} // namespace regmarks
