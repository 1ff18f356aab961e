// Geometry of version-1 objects beyond the layout: the shadow outline
// through the path engine, the marking of inner contours, and the convex
// hull of the laid-out points.

#include "project/legacy/v1/CricutObjectEngine.h"

#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include "foundation/geometry/Hulls.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

/// Polyline and curve-fitting tolerance of the bridge, em units.
constexpr double kEngineTolerance = 1.0;
// Bounds the retries in MakeOffsetShape, whose tolerance climbs by 0.1 from 0.5, so the last try
// flattens at about 10.4.
constexpr int kOffsetTries = 100;
constexpr double kOffsetMiter = 160.0;

/// A laid-out coordinate truncated toward zero onto the hull's grid; values
/// past its range stay at its edge.
std::int32_t HullCoordinate(float v)
{
    // Only NaN differs from itself. It is caught first because it fails both range tests below,
    // and casting it to an integer is undefined.
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31, so anything from here up gets the edge value
    // instead of a cast that could overflow.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

} // namespace

CQN_CricutObjectEngine::CQN_CricutObjectEngine(CricutChangeCounter& changes)
    : CQN_CricutObject(changes, CricutKind::Engine)
{
}

CQN_CricutObjectEngine::~CQN_CricutObjectEngine() = default;

bool CQN_CricutObjectEngine::InitFromObject(CQN_CricutObject& object)
{
    // Set before the shape is built, because BuildEngineShape passes this flag to AddContour to
    // choose em over laid-out coordinates.
    emCoordinates = true;
    shape_ = BuildEngineShape(object);
    if (!shape_)
        return false;
    // The raw contours in the old path are done with once the shape exists. From here path_ holds
    // the cleaned outline, which MakeOffsetShape grows later.
    path_ = std::make_unique<Path>();
    shape_->ConvertToPath(path_.get());
    path_->Convert(kEngineTolerance);
    path_->Simplify(kEngineTolerance);
    ReadEnginePath(*path_);
    return true;
}

std::unique_ptr<Shape> CQN_CricutObjectEngine::BuildEngineShape(CQN_CricutObject& object)
{
    // The ancestors' offsets are turned from inches into legacy units, so that AddContour can add
    // them to laid-out points.
    ancestorX_ = kCricutUnitsPerInch * object.AncestorOffsetX();
    ancestorY_ = kCricutUnitsPerInch * object.AncestorOffsetY();
    Shape raw;
    const std::vector<CQN_CricutContour>& contours = object.LaidOutContours();
    if (!contours.empty()) {
        path_ = std::make_unique<Path>();
        const CricutStyle style = object.GetStyle();
        const bool skipInner = style == CricutStyle::Blackout || style == CricutStyle::ShadowBlackout;
        for (const auto& contour : contours) {
            // Under the even-odd rule an inner contour would cut a hole, so leaving it out makes
            // the blackout solid. This relies on the containment marks being set beforehand.
            if (skipInner && contour.t == CricutContainmentInner)
                continue;
            AddContour(contour, emCoordinates);
        }
        path_->Close();
        path_->ConvertWithBackData(kEngineTolerance);
        path_->Fill(&raw);
    }
    auto result = std::make_unique<Shape>();
    (void)result->ConvertToShape(&raw, static_cast<int>(ShapeFillRule::EvenOdd));
    return result;
}

void CQN_CricutObjectEngine::AddContourOriginal(const CQN_CricutContour& contour)
{
    AddContour(contour, true);
}

void CQN_CricutObjectEngine::AddContourCurrent(const CQN_CricutContour& contour)
{
    AddContour(contour, false);
}

void CQN_CricutObjectEngine::AddContour(const CQN_CricutContour& contour, bool original)
{
    const std::vector<POINT_TYPE>& p = contour.points;
    const std::size_t n = p.size();
    if (n == 0)
        return;
    // The ancestors' offsets apply to laid-out coordinates only, and are zero until
    // BuildEngineShape has run.
    auto at = [&](std::size_t i) {
        return original ? CQN_Point(p[i].emX, p[i].emY) : CQN_Point(p[i].x + ancestorX_, p[i].y + ancestorY_);
    };
    path_->MoveTo(at(0));
    // A point's kind describes the segment that leaves it, so the last point starts none. The
    // index never passes n - 1, which keeps the unsigned difference from wrapping.
    for (std::size_t i = 0; n - i > 1;) {
        if (p[i].kind == POINT_TYPE::LINE_POINT) {
            path_->LineTo(at(i + 1));
            i += 1;
        } else if (p[i].kind == POINT_TYPE::CURVE_POINT) {
            // A curve needs its two control points and its end.
            if (i + 3 >= n)
                break;
            const CQN_Point p0 = at(i), p1 = at(i + 1), p2 = at(i + 2), p3 = at(i + 3);
            // The engine takes tangents, not control points: three times the step between an end
            // and its control point. With p0.x = 0 and p1.x = 10 the start tangent is 30, and
            // ReadEnginePath divides by 3 to get back to 10.
            path_->CubicTo(p3, (p1 - p0) * 3.0, (p3 - p2) * 3.0);
            i += 3;
        } else {
            // A stray control point draws nothing, but must be stepped over or the loop would not
            // end.
            i += 1;
        }
    }
}

std::unique_ptr<Shape> CQN_CricutObjectEngine::MakeOffsetShape(double distance)
{
    auto result = std::make_unique<Shape>();
    if (!path_)
        return result;
    float tolerance = 0.5f;
    const float width = static_cast<float>(distance);
    for (int attempt = 0; attempt < kOffsetTries; ++attempt) {
        path_->Convert(tolerance);
        tolerance += 0.1f;
        Shape raw;
        path_->Fill(&raw);
        // The even-odd pass settles the outline before it is offset. The positive pass afterwards
        // drops regions that the offset turned inside out.
        Shape clean;
        (void)clean.ConvertToShape(&raw, static_cast<int>(ShapeFillRule::EvenOdd));
        Shape offset;
        (void)offset.MakeOffset(&clean, width, static_cast<int>(JoinType::Straight), kOffsetMiter);
        result = std::make_unique<Shape>();
        (void)result->ConvertToShape(&offset, static_cast<int>(ShapeFillRule::Positive));
        // An empty result leads to a coarser try; after the last one the empty shape is returned,
        // not null.
        if (result->PointCount() > 0)
            break;
    }
    return result;
}

bool CQN_CricutObjectEngine::SetFromShape(Shape* shape)
{
    if (!shape)
        return false;
    Path path;
    shape->ConvertToPath(&path);
    path.Convert(kEngineTolerance);
    path.Simplify(kEngineTolerance);
    // Contours are added to those already held, so a bridge that should hold just this shape has
    // to be a new one, as in BuildShadow.
    ReadEnginePath(path);
    return true;
}

void CQN_CricutObjectEngine::ReadEnginePath(const Path& path)
{
    building_ = false;
    for (const auto& command : path.Commands()) {
        const CQN_Point& p = command->p;
        switch (command->Kind()) {
        case PathDescrKind::MoveTo:
            // The contour before a move that no close ended is kept as a close keeps it.
            FinishContour();
            current_ = CQN_CricutContour();
            building_ = true;
            startX_ = currentX_ = static_cast<float>(p.x);
            startY_ = currentY_ = static_cast<float>(p.y);
            // The start point is held back until the first segment arrives, because that segment
            // decides its kind.
            startPending_ = true;
            break;
        case PathDescrKind::LineTo:
            AddLinePoint(static_cast<float>(p.x), static_cast<float>(p.y));
            break;
        case PathDescrKind::CubicTo: {
            const auto& cubic = static_cast<const PathDescrCubicTo&>(*command);
            // Needs the pen position from before AddCurvePoints moves it. A tangent of 30 from x =
            // 0 gives a control point at x = 10.
            const CQN_Point c1 = CQN_Point(currentX_, currentY_) + cubic.start * (1.0 / 3.0);
            const CQN_Point c2 = p - cubic.end * (1.0 / 3.0);
            AddCurvePoints(static_cast<float>(c1.x), static_cast<float>(c1.y), static_cast<float>(c2.x),
                           static_cast<float>(c2.y), static_cast<float>(p.x), static_cast<float>(p.y));
            break;
        }
        case PathDescrKind::Close:
            FinishContour();
            break;
        default:
            break;
        }
    }
    FinishContour();
}

void CQN_CricutObjectEngine::FinishContour()
{
    if (!building_)
        return;
    // Closes the contour with a straight segment when the pen is not exactly back at the start:
    // (0,0), (10,0), (10,10) gains a fourth point (0,0). building_ must still be set here, or
    // AddLinePoint would open a new contour.
    if (currentX_ != startX_ || currentY_ != startY_)
        AddLinePoint(startX_, startY_);
    outlines_.push_back(std::move(current_));
    current_ = CQN_CricutContour();
    building_ = false;
}

void CQN_CricutObjectEngine::AddLinePoint(float x, float y)
{
    if (!building_) {
        current_ = CQN_CricutContour();
        building_ = true;
        startPending_ = false;
    }
    currentX_ = x, currentY_ = y;
    if (startPending_) {
        AddPoint(current_, startX_, startY_, POINT_TYPE::LINE_POINT);
        startPending_ = false;
    } else if (!current_.points.empty()) {
        // The previous point was stored before its outgoing segment was known, so its kind is
        // corrected now: a curve's end followed by a line becomes a line point.
        current_.points.back().kind = POINT_TYPE::LINE_POINT;
    }
    AddPoint(current_, x, y, POINT_TYPE::LINE_POINT);
    ExtendOutlineBounds(x, y);
}

void CQN_CricutObjectEngine::AddCurvePoints(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (!building_) {
        current_ = CQN_CricutContour();
        building_ = true;
        startPending_ = false;
    }
    // A cubic stays within the hull of its four points, so these bound it without solving for its
    // extremes. The box can be larger than the curve.
    ExtendOutlineBounds(c1x, c1y);
    ExtendOutlineBounds(c2x, c2y);
    ExtendOutlineBounds(x, y);
    currentX_ = x, currentY_ = y;
    if (startPending_) {
        AddPoint(current_, startX_, startY_, POINT_TYPE::CURVE_POINT);
        startPending_ = false;
    } else if (!current_.points.empty()) {
        current_.points.back().kind = POINT_TYPE::CURVE_POINT;
    }
    AddPoint(current_, c1x, c1y, POINT_TYPE::CURVE_CONTROL_POINT);
    AddPoint(current_, c2x, c2y, POINT_TYPE::CURVE_CONTROL_POINT);
    AddPoint(current_, x, y, POINT_TYPE::CURVE_POINT);
}

// === Shadows and inner contours ===========================================================

void CQN_CricutObject::BuildShadow()
{
    // Built once and then kept. An object without points keeps a null shadow, which
    // MarkInnerContours checks for.
    if (shadow_ || CountPoints() == 0)
        return;
    CQN_CricutObjectEngine source(changes_);
    if (!source.InitFromObject(*this))
        return;
    // The added thousandth makes size 0 still grow the outline: with emh_ at 1000 the distance is
    // then 1.
    const double distance = (shadowSize_ / 100 + 0.001) * emh_;
    std::unique_ptr<Shape> grown = source.MakeOffsetShape(distance);
    shadow_ = std::make_unique<CQN_CricutObjectEngine>(changes_);
    (void)shadow_->SetFromShape(grown.get());
}

void CQN_CricutObject::MarkInnerContours(bool useShadow)
{
    CQN_CricutObject* target = this;
    if (useShadow) {
        BuildShadow();
        target = shadow_.get();
        if (!target)
            return;
    }
    std::vector<CQN_CricutContour>& contours = target->outlines_;
    if (contours.size() == 1) {
        contours.front().t = CricutContainmentOnly;
        return;
    }
    for (std::size_t s = 0; s < contours.size(); ++s) {
        const CQN_CricutContour& outer = contours[s];
        // A contour already marked inner is not used as a holder. With two equal boxes the first
        // marks the second, which is then skipped, so they do not mark each other.
        if (outer.t != CricutContainmentUnknown)
            continue;
        for (std::size_t c = 0; c < contours.size(); ++c) {
            CQN_CricutContour& inner = contours[c];
            if (c == s || inner.t != CricutContainmentUnknown)
                continue;
            // Only bounding boxes are compared, shared edges included, so a contour beside the
            // drawn shape but within its box counts as inner. Contours that nothing holds stay
            // Unknown.
            if (outer.m_XMin <= inner.m_XMin && inner.m_XMax <= outer.m_XMax &&
                outer.m_YMin <= inner.m_YMin && inner.m_YMax <= outer.m_YMax)
                inner.t = CricutContainmentInner;
        }
    }
}

// === Convex hull ============================================================================

void CQN_CricutObject::CollectIfOutside(double left, double right, double top, double bottom,
                                        std::vector<CQN_CricutObject*>& list)
{
    // A welded object is passed over with hull_ and outside_ unchanged.
    if (weld_)
        return;
    left *= kCricutUnitsPerInch, right *= kCricutUnitsPerInch;
    top *= kCricutUnitsPerInch, bottom *= kCricutUnitsPerInch;
    ConvexHullWorkRecord work;
    for (const auto& contour : outlines_)
        for (const auto& p : contour.points)
            work.raw.push_back({HullCoordinate(p.x), HullCoordinate(p.y)});
    // Fewer than three points make no hull; the object counts as inside and hull_ keeps its former
    // values.
    if (work.raw.size() < 3) {
        outside_ = false;
        return;
    }
    // The order is fixed: the partition fills the two sets, each chain is built from its own set,
    // and the join needs both chains.
    PartitionHullPoints(work);
    BuildHullChain(work, work.secondSet, work.chainSecond, +1);
    BuildHullChain(work, work.firstSet, work.chainFirst, -1);
    JoinConvexHullChains(work);
    double minX = work.hull.front().x, maxX = minX, minY = work.hull.front().y, maxY = minY;
    for (const CQN_IntPoint& p : work.hull) {
        minX = std::min(minX, double(p.x)), maxX = std::max(maxX, double(p.x));
        minY = std::min(minY, double(p.y)), maxY = std::max(maxY, double(p.y));
    }
    FreeHullVectors(work);
    hull_[0] = minX, hull_[1] = maxX, hull_[2] = minY, hull_[3] = maxY;
    // A hull that just touches an edge is inside. Top is the smaller y. Since coordinates were
    // truncated toward zero, a point at -0.4 became 0 and does not cross a left edge at 0.
    outside_ = left > minX || right < maxX || top > minY || bottom < maxY;
    if (outside_)
        list.push_back(this);
}
