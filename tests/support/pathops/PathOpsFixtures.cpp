/*
 * Builds small shapes and measures them, so that a path operation can be judged by area and length
 * instead of by its exact points. The builders fill a shape's path list and then update its visual
 * bounds, which must follow any change to the paths. The measures walk an object and its
 * descendants. Closed paths alone count towards the area, while open ones still count towards the
 * length.
 */
#include "pathops/PathOpsFixtures.h"

#include "model/PathFixtures.h"

#include <cmath>
#include <vector>

std::unique_ptr<CQN_VeskObjectShape> RectShape(double x0, double y0, double x1, double y1)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().AddRect(x0, y0, x1, y1);
    s->UpdateVisualBounds();
    return s;
}

std::unique_ptr<CQN_VeskObjectShape> CircleShape(double cx, double cy, double radius)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    // The circle is given by its bounding box: centre (10, 10) with radius 4 becomes 6, 6, 14, 14.
    s->GetPathList().AddCircle({cx - radius, cy - radius, cx + radius, cy + radius});
    s->UpdateVisualBounds();
    return s;
}

std::unique_ptr<CQN_VeskObjectShape> PolygonShape(std::initializer_list<std::pair<double, double>> points)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    auto path = PolylinePath(points);
    // Without this flag OwnArea would skip the path and the polygon would measure as 0.
    path->closed = true;
    s->GetPathList().AddPath(std::move(path));
    s->UpdateVisualBounds();
    return s;
}

std::unique_ptr<CQN_VeskObjectShape> EndMeetingSquare(double x0, double y0, double side)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    const double x1 = x0 + side, y1 = y0 + side;
    // The first corner is repeated as a fifth point, so the outline meets itself although the path
    // is open. EnclosedArea therefore leaves it out.
    s->GetPathList().AddPath(PolylinePath({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}));
    s->UpdateVisualBounds();
    return s;
}

std::unique_ptr<CQN_VeskObjectShape> ColoredRect(double x0, double y0, double x1, double y1,
                                                 const CQN_Color& fill, int drawOrder)
{
    auto s = RectShape(x0, y0, x1, y1);
    s->SetFillColor(fill);
    s->draw_order = drawOrder;
    return s;
}

namespace {

/// Signed shoelace area of one path, its curves flattened finely.
double SignedArea(const CQN_VeskPath& path)
{
    std::vector<CQN_Point> points;
    path.SamplePoints(points, 0.05);
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CQN_Point& a = points[i];
        // The index wraps so that the last point pairs with the first. For the square (0,0),
        // (2,0), (2,2), (0,2) the terms are 0, 4, 4 and 0, and half their sum is 4. With no points
        // the loop does not run and the area is 0.
        const CQN_Point& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

double OwnArea(const CQN_VeskObject& object)
{
    // Holes lie inside another path of the same list; they subtract.
    auto& list = const_cast<CQN_VeskObject&>(object).GetPathList();
    // The marks must be fresh before the loop reads them. This writes to the caller's object
    // despite its const reference, hence the cast above.
    list.MarkInnerPaths();
    double area = 0;
    for (const auto& p : list.Paths()) {
        if (!p->closed)
            continue;
        // The direction a path is drawn in is dropped here; the containment mark alone decides the
        // sign. A 10 x 10 square with a 4 x 4 hole gives 100 - 16 = 84.
        const double a = std::fabs(SignedArea(*p));
        area += p->containment == PathContainment::Inner ? -a : a;
    }
    return area;
}

} // namespace

// Objects are measured apart and added up, so two children that overlap count the shared part
// twice.
double EnclosedArea(const CQN_VeskObject& object)
{
    double area = OwnArea(object);
    for (const auto& c : object.Children())
        area += EnclosedArea(*c);
    return area;
}

double TotalLength(const CQN_VeskObject& object)
{
    double length = 0;
    for (const auto& p : object.GetPathList().Paths())
        length += p->GetLength();
    for (const auto& c : object.Children())
        length += TotalLength(*c);
    return length;
}

PageFixture::PageFixture()
{
    auto l = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer = l.get();
    root.AddChild(std::move(l));
}

// The layer takes ownership; the returned pointer is for looking at the object and must not be
// deleted.
CQN_VeskObject* PageFixture::Add(std::unique_ptr<CQN_VeskObject> object)
{
    CQN_VeskObject* raw = object.get();
    layer->AddChild(std::move(object));
    return raw;
}
