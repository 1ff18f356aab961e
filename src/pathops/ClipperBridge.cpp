#include "pathops/ClipperPolygons.h"

#include "pathops/ObjectUtilsBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using ClipperLib::Clipper;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kSampleStep = 0.4;

/// Half away from zero to a 32-bit value; out-of-range and NaN coordinates
/// are held at the range's ends (NaN at 0) instead of overflowing.
ClipperLib::cInt RoundToInt(double v)
{
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    const double r = v < 0 ? v - 0.5 : v + 0.5;
    if (r <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (r >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return ClipperLib::cInt(std::int32_t(r));
}

bool IsBlackout(const CQN_VeskObject& o)
{
    return o.style == ObjectStyle::Blackout || o.style == ObjectStyle::ShadowBlackout;
}

/// A closed path ends on a repeat of its first anchor, so the flag alone
/// tells closed outlines from open lines, unless asked to take an unflagged
/// path back to its start as closed too.
bool IsOutline(const CQN_VeskPath& path, const ClipperShapeParams& params)
{
    return path.closed || (params.endsMeetClosed && path.IsClosedOrEndsMeet());
}

void AddClosed(Clipper& c, const Paths& paths, ClipperLib::PolyType type)
{
    for (const Path& p : paths)
        if (p.size() >= 2)
            c.AddPath(p, type, true);
}

void AddOpen(Clipper& c, const Paths& paths)
{
    for (const Path& p : paths)
        if (p.size() >= 2)
            c.AddPath(p, ClipperLib::ptSubject, false);
}

/// The polygon set the params keep for one operand, made when missing.
Paths& KeptSet(std::unique_ptr<CQN_IntPolygonSet>& slot)
{
    if (!slot)
        slot = std::make_unique<CQN_IntPolygonSet>();
    slot->paths.clear();
    return slot->paths;
}

void GiveIds(CQN_VeskObject& shape, std::vector<std::uint32_t> z, std::vector<std::uint32_t> z2)
{
    shape.z.clear();
    shape.z2.clear();
    MergeIdLists(shape.z, z);
    MergeIdLists(shape.z2, z2);
}

} // namespace

ClipperShapeParams::ClipperShapeParams() = default;
ClipperShapeParams::~ClipperShapeParams() = default;
ClipperShapeParams::ClipperShapeParams(ClipperShapeParams&&) noexcept = default;
ClipperShapeParams& ClipperShapeParams::operator=(ClipperShapeParams&&) noexcept = default;

bool PathToPolygon(const CQN_VeskPath& path, Path& out, const ClipperShapeParams& params)
{
    std::vector<CQN_Point> points;
    if (params.secondSampler)
        path.SampleSecondPairPoints(points, kSampleStep, IntegerUnitsPerUnit, false);
    else
        path.SamplePoints(points, kSampleStep, IntegerUnitsPerUnit, false);
    out.clear();
    out.reserve(points.size());
    for (const CQN_Point& p : points) {
        const IntPoint q(RoundToInt(p.x), RoundToInt(p.y));
        if (out.empty() || !(out.back() == q))
            out.push_back(q);
    }
    // A closed polygon does not repeat its start; one that flattens to a
    // single point is only that repeat, and so keeps nothing. An open line
    // that ends on its start keeps its last segment.
    if (params.closedPathsAsPolygons && IsOutline(path, params))
        while (!out.empty() && out.back() == out.front())
            out.pop_back();
    return true;
}

bool ObjectToPolygons(CQN_VeskObject& object, Paths& closed, Paths& open, const ClipperShapeParams& params)
{
    CQN_VeskPathList* list = object.GetEffectivePathList(params.pathSelector);
    if (!list)
        return true;
    const bool skipInner = IsBlackout(object) || params.outerPathsOnly;
    if (skipInner)
        list->MarkInnerPaths();
    for (const auto& entry : list->Paths()) {
        const CQN_VeskPath& path = *entry;
        if (skipInner && path.containment == PathContainment::Inner)
            continue;
        if (path.GetNodeCount() < 2)
            continue;
        Path polygon;
        PathToPolygon(path, polygon, params);
        if (IsOutline(path, params) && params.closedPathsAsPolygons)
            closed.push_back(std::move(polygon));
        else
            open.push_back(std::move(polygon));
    }
    return true;
}

void AddPolygonToShape(const Path& polygon, CQN_VeskObject& shape, bool closed)
{
    if (polygon.empty())
        return;
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(double(polygon[0].X) / IntegerUnitsPerUnit, double(polygon[0].Y) / IntegerUnitsPerUnit);
    for (std::size_t i = 1; i < polygon.size(); ++i)
        path->LineTo(double(polygon[i].X) / IntegerUnitsPerUnit, double(polygon[i].Y) / IntegerUnitsPerUnit);
    if (closed)
        path->Close();
    shape.GetPathList().AddPath(std::move(path));
}

void FinishPolygonShape(CQN_VeskObject& shape, const ClipperShapeParams& params)
{
    // Each path is refitted exactly once, after the shape is complete.
    if (params.smoothResult)
        SmoothObjectPaths(shape, 0.1);
    shape.SetMatrixFlags(CQN_Matrix(), TransformStore);
    shape.GetPathList().RecomputeBounds();
    shape.UpdateVisualBounds();
}

std::unique_ptr<CQN_VeskObjectShape> PolygonsToShape(const Paths& closed, const ClipperShapeParams& params)
{
    if (closed.empty())
        return nullptr;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    for (const Path& p : closed)
        AddPolygonToShape(p, *shape, true);
    FinishPolygonShape(*shape, params);
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> PathSetsToShape(const Paths& closed, const Paths& open,
                                                     const ClipperShapeParams& params)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    for (const Path& p : closed)
        AddPolygonToShape(p, *shape, true);
    for (const Path& p : open)
        AddPolygonToShape(p, *shape, false);
    FinishPolygonShape(*shape, params);
    return shape;
}

Paths SelfUnion(const Paths& polygons)
{
    return StrictlySimpleUnion(polygons, ClipperLib::pftEvenOdd);
}

bool ExecuteTree(Clipper& clipper, ClipperLib::ClipType type, Paths& closed, Paths& open)
{
    closed.clear();
    open.clear();
    try {
        ClipperLib::PolyTree tree;
        if (!clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return false;
        ClipperLib::ClosedPathsFromPolyTree(tree, closed);
        ClipperLib::OpenPathsFromPolyTree(tree, open);
    } catch (const std::exception&) {
        closed.clear();
        open.clear();
        return false;
    }
    return true;
}

namespace {

int Sign(long double v)
{
    return (v > 0) - (v < 0);
}

/// True for a convex polygon that goes round once (its edges turn one way
/// only and change their x and y direction at most twice each), which is
/// simple: united with itself it stays as it is. `positive` tells its turn.
bool IsConvexOnce(const Path& p, bool& positive)
{
    const std::size_t n = p.size();
    if (n < 3)
        return false;
    int turn = 0, xFlips = 0, yFlips = 0, lastX = 0, lastY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const IntPoint& a = p[i];
        const IntPoint& b = p[(i + 1) % n];
        const IntPoint& c = p[(i + 2) % n];
        const long double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - b.X, vy = c.Y - b.Y;
        if (const int s = Sign(ux * vy - uy * vx)) {
            if (turn != 0 && s != turn)
                return false;
            turn = s;
        }
        if (const int sx = Sign(ux)) {
            xFlips += lastX != 0 && sx != lastX;
            lastX = sx;
        }
        if (const int sy = Sign(uy)) {
            yFlips += lastY != 0 && sy != lastY;
            lastY = sy;
        }
    }
    // Round the cycle a convex outline changes direction twice on each
    // axis; counted along the walk, without the wrap-around, at most twice.
    positive = turn > 0;
    return turn != 0 && xFlips <= 2 && yFlips <= 2;
}

} // namespace

namespace {

/// One object's closed polygons made ready for a positive-rule union: they
/// cover each point of the object once, outlines turning one way and holes
/// the other.
Paths PreparedForUnion(const Paths& own)
{
    // A lone convex outline (circles, rectangles) needs no union with
    // itself, only the outline turn of the union's results.
    bool positive = false;
    if (own.size() == 1 && IsConvexOnce(own.front(), positive)) {
        Path turned = own.front();
        if (!positive)
            std::reverse(turned.begin(), turned.end());
        return {std::move(turned)};
    }
    Paths out;
    for (Path& p : SelfUnion(own))
        if (p.size() >= 2)
            out.push_back(std::move(p));
    return out;
}

struct IntBox
{
    ClipperLib::cInt x0 = std::numeric_limits<ClipperLib::cInt>::max();
    ClipperLib::cInt y0 = std::numeric_limits<ClipperLib::cInt>::max();
    ClipperLib::cInt x1 = std::numeric_limits<ClipperLib::cInt>::min();
    ClipperLib::cInt y1 = std::numeric_limits<ClipperLib::cInt>::min();

    void Add(const Path& path)
    {
        for (const IntPoint& q : path) {
            x0 = std::min(x0, q.X);
            y0 = std::min(y0, q.Y);
            x1 = std::max(x1, q.X);
            y1 = std::max(y1, q.Y);
        }
    }
    void Add(const Paths& paths)
    {
        for (const Path& p : paths)
            Add(p);
    }
    /// Apart by a gap: boxes that touch may hold outlines that weld.
    bool Apart(const IntBox& o) const { return x1 < o.x0 || o.x1 < x0 || y1 < o.y0 || o.y1 < y0; }
};

/// One positive-rule union run over prepared polygon sets (and open lines).
bool RunUnion(const std::vector<const Paths*>& sets, const Paths& open, Paths& outClosed, Paths& outOpen)
{
    Clipper c;
    for (const Paths* set : sets)
        for (const Path& p : *set)
            c.AddPath(p, ClipperLib::ptSubject, true);
    AddOpen(c, open);
    ClipperLib::PolyTree tree;
    if (!c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftPositive, ClipperLib::pftPositive))
        return false;
    outClosed.clear();
    outOpen.clear();
    ClipperLib::ClosedPathsFromPolyTree(tree, outClosed);
    ClipperLib::OpenPathsFromPolyTree(tree, outOpen);
    return true;
}

/// Objects and open lines united in one run at the leaves of the split.
constexpr std::size_t kObjectsPerRun = 16;

struct UnionPiece
{
    const Paths* polygons; ///< one object's prepared polygons, or null
    const Path* line;      ///< or one open line
    IntBox box;
    double cx, cy; ///< the box's centre, by which the pieces are split
};

/// Adds `from` at the end of `to`.
void Append(Paths& to, Paths& from)
{
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

/// The union of `pieces[first, last)`: the pieces are halved by place
/// along the longer side of their centres' spread, each half is united
/// alone, and two halves meet in a run only when their boxes do. One run
/// over a whole row or grid costs the square of its size (the sweep walks
/// every edge on a line for each outline it starts), while the halves keep
/// every run small. An open line keeps its parts outside every closed
/// area: what is left of it after its own half needs the other half's run
/// only where it reaches that half's areas' box. `box` is the box of the
/// closed result.
bool UniteRange(std::vector<UnionPiece>& pieces, std::size_t first, std::size_t last, Paths& outClosed,
                Paths& outOpen, IntBox& box)
{
    if (last - first <= kObjectsPerRun) {
        std::vector<const Paths*> sets;
        Paths open;
        for (std::size_t i = first; i < last; ++i) {
            if (pieces[i].polygons)
                sets.push_back(pieces[i].polygons);
            else
                open.push_back(*pieces[i].line);
        }
        if (!RunUnion(sets, open, outClosed, outOpen))
            return false;
        box = IntBox{};
        box.Add(outClosed);
        return true;
    }
    double minX = pieces[first].cx, maxX = minX, minY = pieces[first].cy, maxY = minY;
    for (std::size_t i = first; i < last; ++i) {
        minX = std::min(minX, pieces[i].cx);
        maxX = std::max(maxX, pieces[i].cx);
        minY = std::min(minY, pieces[i].cy);
        maxY = std::max(maxY, pieces[i].cy);
    }
    const bool alongX = maxX - minX >= maxY - minY;
    const std::size_t middle = first + (last - first) / 2;
    std::nth_element(
        pieces.begin() + std::ptrdiff_t(first), pieces.begin() + std::ptrdiff_t(middle),
        pieces.begin() + std::ptrdiff_t(last),
        [alongX](const UnionPiece& a, const UnionPiece& b) { return alongX ? a.cx < b.cx : a.cy < b.cy; });
    Paths left, right, leftOpen, rightOpen;
    IntBox leftBox, rightBox;
    if (!UniteRange(pieces, first, middle, left, leftOpen, leftBox) ||
        !UniteRange(pieces, middle, last, right, rightOpen, rightBox))
        return false;
    // Open lines that stay clear of the other half's areas are done.
    outOpen.clear();
    Paths reaching;
    const auto sort = [&outOpen, &reaching](Paths& lines, const IntBox& other) {
        for (Path& line : lines) {
            IntBox own;
            own.Add(line);
            (own.Apart(other) ? outOpen : reaching).push_back(std::move(line));
        }
    };
    sort(leftOpen, rightBox);
    sort(rightOpen, leftBox);
    if (reaching.empty() && leftBox.Apart(rightBox)) {
        outClosed = std::move(left);
        Append(outClosed, right);
        box = leftBox;
        box.x0 = std::min(box.x0, rightBox.x0);
        box.y0 = std::min(box.y0, rightBox.y0);
        box.x1 = std::max(box.x1, rightBox.x1);
        box.y1 = std::max(box.y1, rightBox.y1);
        return true;
    }
    Paths cut;
    if (!RunUnion({&left, &right}, reaching, outClosed, cut))
        return false;
    Append(outOpen, cut);
    box = IntBox{};
    box.Add(outClosed);
    return true;
}

} // namespace

bool UnionAllPolygons(const std::vector<Paths>& closedPerObject, const Paths& open, Paths& outClosed,
                      Paths& outOpen)
{
    // Each object's own polygons are united even-odd first; the strictly
    // simple result has its outlines turning one way and its holes the
    // other, so unions under the positive rule unite the objects in any
    // grouping (a point is covered when any object covers it). This equals
    // uniting the objects one after another.
    try {
        std::vector<Paths> prepared;
        prepared.reserve(closedPerObject.size());
        for (const Paths& own : closedPerObject)
            prepared.push_back(PreparedForUnion(own));
        std::vector<UnionPiece> pieces;
        const auto add = [&pieces](UnionPiece piece) {
            piece.cx = (double(piece.box.x0) + double(piece.box.x1)) / 2;
            piece.cy = (double(piece.box.y0) + double(piece.box.y1)) / 2;
            pieces.push_back(piece);
        };
        for (const Paths& p : prepared) {
            if (p.empty())
                continue;
            UnionPiece piece{&p, nullptr, {}, 0, 0};
            piece.box.Add(p);
            add(piece);
        }
        for (const Path& line : open) {
            if (line.size() < 2)
                continue;
            UnionPiece piece{nullptr, &line, {}, 0, 0};
            piece.box.Add(line);
            add(piece);
        }
        outOpen.clear();
        outClosed.clear();
        if (pieces.empty())
            return true;
        IntBox box;
        if (!UniteRange(pieces, 0, pieces.size(), outClosed, outOpen, box))
            return false;
    } catch (const std::exception&) {
        outClosed.clear();
        outOpen.clear();
        return false;
    }
    return true;
}

std::unique_ptr<CQN_VeskObjectShape> UnionShapesWith(const std::vector<CQN_VeskObject*>& objects,
                                                     ClipperShapeParams& params)
{
    if (objects.size() < 2 || !objects[0] || !objects[1])
        return nullptr;
    std::vector<std::uint32_t> z = objects[0]->z;
    std::vector<std::uint32_t> z2 = objects[0]->z2;

    std::vector<Paths> closedPerObject;
    closedPerObject.reserve(objects.size());
    Paths open;
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        Paths closed;
        ObjectToPolygons(*o, closed, open, params);
        closedPerObject.push_back(std::move(closed));
        MergeIdLists(z, o->z);
        MergeIdLists(z2, o->z2);
    }
    Paths resultClosed, resultOpen;
    UnionAllPolygons(closedPerObject, open, resultClosed, resultOpen);

    auto shape = PathSetsToShape(resultClosed, resultOpen, params);
    GiveIds(*shape, std::move(z), std::move(z2));
    objects[0]->CopyAttributesTo(*shape, AttrStroke | AttrFill);
    return shape;
}

std::unique_ptr<CQN_VeskObjectShape> UnionShapes(const std::vector<CQN_VeskObject*>& objects, bool smooth)
{
    ClipperShapeParams params;
    params.smoothResult = smooth;
    params.onlyVisible = true;
    params.onlyUnlocked = true;
    return UnionShapesWith(objects, params);
}

std::unique_ptr<CQN_VeskObjectShape> CombineTwoShapesWith(CQN_VeskObject* a, CQN_VeskObject* b, ShapeOp op,
                                                          ClipperShapeParams& params)
{
    if (!b || !a)
        return nullptr;
    std::vector<std::uint32_t> z = a->z;
    std::vector<std::uint32_t> z2 = a->z2;
    MergeIdLists(z, b->z);
    MergeIdLists(z2, b->z2);

    Paths ca, oa, cb, ob;
    const bool secondEndsMeetClosed = std::exchange(params.endsMeetClosed, false);
    params.closedPathsAsPolygons = true;
    ObjectToPolygons(*a, ca, oa, params);
    Paths localA;
    Paths& sa = params.keepFirstPolygons ? KeptSet(params.firstPolygons) : localA;
    sa = SelfUnion(ca);

    params.closedPathsAsPolygons = op != ShapeOp::BMinusAOpen;
    params.endsMeetClosed = secondEndsMeetClosed;
    ObjectToPolygons(*b, cb, ob, params);
    if (params.secondLinesLeftOut)
        ob.clear();
    Paths localB;
    Paths& sb = params.keepSecondPolygons ? KeptSet(params.secondPolygons) : localB;
    sb = SelfUnion(cb);

    if (sa.empty() && sb.empty() && oa.empty() && ob.empty())
        return nullptr;

    Paths closed, open;
    try {
        Clipper c;
        ClipperLib::ClipType type = ClipperLib::ctUnion;
        switch (op) {
        case ShapeOp::Union:
            AddClosed(c, sa, ClipperLib::ptSubject);
            AddOpen(c, oa);
            AddOpen(c, ob);
            AddClosed(c, sb, ClipperLib::ptClip);
            break;
        case ShapeOp::Intersection:
        case ShapeOp::Xor:
            AddOpen(c, oa);
            AddOpen(c, ob);
            if (!ca.empty()) {
                AddClosed(c, sb, ClipperLib::ptSubject);
                AddClosed(c, sa, ClipperLib::ptClip);
            } else {
                AddClosed(c, sa, ClipperLib::ptSubject);
                AddClosed(c, sb, ClipperLib::ptClip);
            }
            type = op == ShapeOp::Intersection ? ClipperLib::ctIntersection : ClipperLib::ctXor;
            break;
        case ShapeOp::AMinusB:
        case ShapeOp::AMinusBAlt:
            AddClosed(c, sa, ClipperLib::ptSubject);
            AddOpen(c, oa);
            AddClosed(c, sb, ClipperLib::ptClip);
            type = ClipperLib::ctDifference;
            break;
        case ShapeOp::BMinusA:
        case ShapeOp::BMinusAOpen:
            AddClosed(c, sb, ClipperLib::ptSubject);
            AddOpen(c, ob);
            AddClosed(c, sa, ClipperLib::ptClip);
            type = ClipperLib::ctDifference;
            break;
        default:
            break;
        }
        ExecuteTree(c, type, closed, open);
    } catch (const std::exception&) {
        closed.clear();
        open.clear();
    }

    auto shape = PathSetsToShape(closed, open, params);
    GiveIds(*shape, std::move(z), std::move(z2));
    a->CopyAttributesTo(*shape, AttrStroke | AttrFill);
    return shape;
}

void RegisterOutlineUnion()
{
    DerivedBuilders().uniteOutlines = [](const std::vector<CQN_VeskObject*>& outlines) {
        return UnionShapes(outlines, false);
    };
}

std::unique_ptr<CQN_VeskObjectShape> CombineTwoShapes(CQN_VeskObject* a, CQN_VeskObject* b, ShapeOp op,
                                                      bool smooth)
{
    ClipperShapeParams params;
    params.smoothResult = smooth;
    return CombineTwoShapesWith(a, b, op, params);
}
