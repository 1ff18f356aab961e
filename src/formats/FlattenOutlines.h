#pragma once
/// What the SVG, PDF and PostScript importers share when they resolve a
/// nonzero fill or clip: a path list as closed polygons in a raw engine
/// shape, and the outline of what the nonzero rule fills.

#include <utility>
#include <vector>

class CQN_VeskPathList;
class Shape;

/// Room that `ResolveNonzeroFill` may keep from one call to the next: the
/// coarse outline it tells most lists apart on, as plain segments.
struct NonzeroScratch
{
    /// One edge of the coarse outline; `a` and `b` number its ends in the
    /// order the outline made its points, so that neighbours share one.
    struct Segment
    {
        double x0, y0, x1, y1;
        int a, b;
    };
    std::vector<double> points;
    std::vector<Segment> segments;
};

/// The subpaths as closed polygons in `raw`, each cubic cut into as few lines
/// as keep within `tolerance` units of it (fills close open subpaths; a
/// closing point that repeats the first is dropped). With `append`, after what
/// the shape holds; otherwise the shape is emptied first.
void FlattenPathListInto(Shape& raw, const CQN_VeskPathList& list, double tolerance, bool append = false);

/// Twice the signed area and the edge count of a clean engine shape.
[[nodiscard]] std::pair<double, int> ShapeExtent(const Shape& shape);

/// How far a worked-out outline may stray from the curves of a drawing of
/// the diagonal: 0.05 units, and finer for drawings that small.
[[nodiscard]] double FineTolerance(double diagonal);

/// A design shows, prints and cuts its outlines by the even-odd rule. Where a
/// file's nonzero rule fills a path list otherwise (subpaths that overlap, an
/// outline that crosses itself), the list becomes the outline of what that
/// rule fills; true when it was replaced. Most lists fill alike by both rules
/// and are told apart on a coarse outline built in `scratch`. The list's
/// bounds must be current.
bool ResolveNonzeroFill(CQN_VeskPathList& list, NonzeroScratch& scratch);
