/*
 * Rebuilds source paths piece by piece in a new list, with each point sent through `MapPoint`.
 * `TranslatePathList` and `TranslateObject` set the rectangle, centre and `output`, then `Run`
 * hands the paths to `TranslatePath`, which replays their nodes as `MoveTo`, `LineTo` and
 * `CurveTo`. Those work in source coordinates, halve long segments by calling themselves, and pass
 * mapped points to `BeginPath`, `EmitLine` and `EmitCurve`. The pieces share the current point and
 * its image, so they must arrive in path order.
 */
#include "effects/TranslateCurve.h"

#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <cmath>

CQN_VeskTranslateCurve::CQN_VeskTranslateCurve() = default;
CQN_VeskTranslateCurve::~CQN_VeskTranslateCurve() = default;

bool CQN_VeskTranslateCurve::TranslateObjectPaths(CQN_VeskObject*) { return true; }

bool CQN_VeskTranslateCurve::MapPoint(double x, double y, double& outX, double& outY)
{
    outX = x;
    outY = y;
    return true;
}

// Runs when the rectangle and centre are set but `output` does not yet point at the new list. Both
// callers ignore the result, so returning false does not stop a translation.
bool CQN_VeskTranslateCurve::BeginTranslation() { return true; }

bool CQN_VeskTranslateCurve::EndTranslation() { return true; }

void CQN_VeskTranslateCurve::SetCenterFromBounds()
{
    // The rectangle is in inches, the centre in internal units: edges at 1 and 3 inches give (1 +
    // 1) * 96 = 192.
    centerX = ((rectangle.x1 - rectangle.x0) / 2 + rectangle.x0) * 96;
    centerY = ((rectangle.y1 - rectangle.y0) / 2 + rectangle.y0) * 96;
}

void CQN_VeskTranslateCurve::Run(const CQN_VeskPathList& list)
{
    // The extremes start inverted so that the first finished path replaces them; with none
    // finished, the minimum stays above the maximum.
    minX = 99999999;
    maxX = -99999999;
    minY = 99999999;
    maxY = -99999999;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        (void)TranslatePath(list.GetPath(i));
}

std::unique_ptr<CQN_VeskPathList> CQN_VeskTranslateCurve::TranslatePathList(const CQN_VeskPathList* list,
                                                                           const CQN_VeskBounds& rectangleInches)
{
    if (!list)
        return nullptr;
    rectangle = rectangleInches;
    SetCenterFromBounds();
    (void)BeginTranslation();
    auto out = std::make_unique<CQN_VeskPathList>();
    output = out.get();
    Run(*list);
    (void)EndTranslation();
    // The caller now owns the list, so the mapper must not keep pointing at it.
    output = nullptr;
    return out;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskTranslateCurve::TranslateObject(CQN_VeskObject* object,
                                                                            const CQN_VeskBounds& rectangleInches)
{
    if (!object)
        return nullptr;
    const CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All);
    if (!list)
        return nullptr;
    rectangle = rectangleInches;
    CQN_VeskTranslateCurve::SetCenterFromBounds();
    (void)BeginTranslation();
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    output = &shape->GetPathList();
    Run(*list);
    (void)EndTranslation();
    output = nullptr;
    return shape;
}

bool CQN_VeskTranslateCurve::TranslatePath(const CQN_VeskPath* path)
{
    if (!path)
        return false;
    const auto nodes = path->Nodes();
    if (nodes.empty() || !output)
        return true;
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i].IsControl())
        ++i;
    if (i == nodes.size())
        return true;
    MoveTo(nodes[i].x, nodes[i].y);
    for (++i; i < nodes.size(); ++i) {
        const CQN_VeskPathNode& n = nodes[i];
        if (!n.IsControl()) {
            LineTo(n.x, n.y);
            continue;
        }
        // A cubic needs two more nodes after this one. A cut-off one ends the walk, and the path
        // is finished with the pieces already written.
        if (i + 2 >= nodes.size())
            break;
        CurveTo(n.x, n.y, nodes[i + 1].x, nodes[i + 1].y, nodes[i + 2].x, nodes[i + 2].y);
        i += 2;
    }
    const CQN_VeskPath* finished = path->closed ? output->EndPath(PathEndClose) : output->EndPath(0);
    if (finished) {
        // These are the bounds of the source path, so the extremes describe the unmapped design.
        const CQN_VeskBounds& b = path->GetBounds();
        minX = std::min(minX, b.x0);
        maxX = std::max(maxX, b.x1);
        minY = std::min(minY, b.y0);
        maxY = std::max(maxY, b.y1);
    }
    return true;
}

void CQN_VeskTranslateCurve::MoveTo(double x, double y)
{
    startX = currentX = x;
    startY = currentY = y;
    if (MapPoint(x, y, mappedX, mappedY))
        BeginPath(mappedX, mappedY);
}

void CQN_VeskTranslateCurve::LineTo(double x, double y)
{
    // Halves reach the overridable operation, so a subclass sees every piece;
    // the depth travels in a member for that reason.
    const double d = std::hypot(x - currentX, y - currentY);
    // With a threshold of 2, a line of 10 units is halved to 5, 2.5 and 1.25 and comes out as 8
    // pieces. A NaN length fails the comparison, and the depth limit ends the halving.
    if (threshold > d || depth_ >= kMaxDepth) {
        currentX = x;
        currentY = y;
        if (MapPoint(x, y, mappedX, mappedY))
            EmitLine(mappedX, mappedY);
        return;
    }
    ++depth_;
    // The first half must go first: it moves the current point to the middle, from where the
    // second half is measured.
    LineTo((currentX - x) / 2 + x, (currentY - y) / 2 + y);
    LineTo(x, y);
    --depth_;
}

void CQN_VeskTranslateCurve::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    double mx = 0;
    double my = 0;
    (void)MapPoint(x3, y3, mx, my);
    // Unlike for lines, the length is taken after mapping, as the sum of the x and y distances
    // between the images of the two ends.
    if (threshold > std::fabs(mx - mappedX) + std::fabs(my - mappedY) || !subdivideCurves || depth_ >= kMaxDepth) {
        double m1x = 0;
        double m1y = 0;
        double m2x = 0;
        double m2y = 0;
        (void)MapPoint(x1, y1, m1x, m1y);
        (void)MapPoint(x2, y2, m2x, m2y);
        mappedX = mx;
        mappedY = my;
        currentX = x3;
        currentY = y3;
        EmitCurve(m1x, m1y, m2x, m2y, mx, my);
        return;
    }
    // Halves the cubic at its middle parameter. For x values 0, 0, 8, 8 the first half gets 0, 0,
    // 2, 4 and the second 4, 6, 8, 8, so both meet at 4.
    const double x0 = currentX;
    const double y0 = currentY;
    const double ax = (x0 + x1) / 2;
    const double ay = (y0 + y1) / 2;
    const double bx = (x0 + 2 * x1 + x2) / 4;
    const double by = (y0 + 2 * y1 + y2) / 4;
    const double midX = (x0 + 3 * x1 + 3 * x2 + x3) / 8;
    const double midY = (y0 + 3 * y1 + 3 * y2 + y3) / 8;
    const double cx = (x1 + 2 * x2 + x3) / 4;
    const double cy = (y1 + 2 * y2 + y3) / 4;
    const double dx = (x2 + x3) / 2;
    const double dy = (y2 + y3) / 2;
    ++depth_;
    CurveTo(ax, ay, bx, by, midX, midY);
    CurveTo(cx, cy, dx, dy, x3, y3);
    --depth_;
}

void CQN_VeskTranslateCurve::BeginPath(double x, double y)
{
    if (output)
        output->MoveTo(x, y, PathEndCloseIfEndsMeet);
}

void CQN_VeskTranslateCurve::EmitLine(double x, double y)
{
    if (output)
        output->LineTo(x, y);
}

void CQN_VeskTranslateCurve::EmitCurve(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!output)
        return;
    // Without a path under construction the piece is dropped.
    if (CQN_VeskPath* building = output->GetCurrentPath())
        building->CurveTo(x1, y1, x2, y2, x3, y3);
}
