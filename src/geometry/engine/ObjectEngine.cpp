/*
 * Carries outlines from a model object's path list into the engine and writes the results back as
 * model paths. A read passes through AppendSubpath into enginePath_, which is flattened, refitted
 * with fewer curves and filled into a Shape; the shape's contours then go into this object's own
 * list. enginePath_ outlives BuildShape, and BuildOffsetShape works from it, so a source must be
 * read before an offset is asked for. useBasePositions and initFlags, set by InitFromObject,
 * decide which node positions and which path list later reads take.
 */
#include "geometry/engine/ObjectEngine.h"

#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"
#include "model/object/DerivedBuilders.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include "foundation/geometry/Polyline.h"

#include <algorithm>
#include <cmath>

namespace {

// The cleaned outline is built from straight pieces of this length.
constexpr double kOutlineStep = 0.2;
constexpr double kOffsetMiter = 160.0;
// The flattening tolerance starts at 0.03 and grows by 0.05 per try, so the tenth and last try
// runs at 0.48.
constexpr int kOffsetTries = 10;

} // namespace

// Both are defined here because the header only forward-declares Path and Shape, and destroying
// the unique_ptr members needs the complete types.
CQN_VeskObjectEngine::CQN_VeskObjectEngine() = default;
CQN_VeskObjectEngine::~CQN_VeskObjectEngine() = default;

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectEngine::NewInstance() const
{
    return std::make_unique<CQN_VeskObjectEngine>();
}

CQN_VeskPathList* CQN_VeskObjectEngine::SourceList(CQN_VeskObject& source) const
{
    // The choice follows the flags of the last InitFromObject call; with the default of 0 the own
    // list is asked for.
    CQN_VeskPathList* list = source.GetEffectivePathList(
        (initFlags & EngineInitEffectivePaths) ? EffectivePaths::All : EffectivePaths::Own);
    // Falling back to the own list means callers can use the result without a null check.
    return list ? list : &source.GetPathList();
}

bool CQN_VeskObjectEngine::IsRead(const CQN_VeskObject& source, const CQN_VeskPath& path)
{
    // The answer depends on the containment marks, so callers refresh stale marks before asking.
    const bool blackout =
        source.style == ObjectStyle::Blackout || source.style == ObjectStyle::ShadowBlackout;
    return !(blackout && path.containment == PathContainment::Inner);
}

void CQN_VeskObjectEngine::EngineConvertSubpath(const CQN_VeskPath& path)
{
    // An existing engine path is extended, which lets several subpaths collect in one; callers
    // that want a fresh start replace it first.
    if (!enginePath_)
        enginePath_ = std::make_unique<Path>();
    const auto nodes = path.Nodes();
    if (nodes.empty())
        return;
    Path& engine = *enginePath_;
    CQN_Point anchor(nodes[0].x, nodes[0].y);
    engine.MoveTo(anchor);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const CQN_VeskPathNode& n = nodes[i];
        // A curve takes three nodes: two handles and an end. With four nodes the handle at index 1
        // passes, as 3 < 4; with three nodes it has no end and the outline stops there.
        if (n.IsControl() && i + 2 < nodes.size()) {
            const CQN_Point c1(n.x, n.y);
            const CQN_Point c2(nodes[i + 1].x, nodes[i + 1].y);
            const CQN_Point end(nodes[i + 2].x, nodes[i + 2].y);
            // The engine stores tangents, which are three times the handle offsets: an anchor at
            // (0, 0) with a handle at (1, 0) gives a start tangent of (3, 0). The way back divides
            // by 3.
            engine.CubicTo(end, (c1 - anchor) * 3, (end - c2) * 3);
            anchor = end;
            // Skips the second handle and the end; the loop's own increment covers the first.
            i += 2;
        } else if (n.IsControl()) {
            break; // a dangling handle ends the outline
        } else {
            anchor = CQN_Point(n.x, n.y);
            engine.LineTo(anchor);
        }
    }
    if (path.closed)
        engine.Close();
}

void CQN_VeskObjectEngine::EngineConvertSubpathAlt(const CQN_VeskPath& path)
{
    if (!enginePath_)
        enginePath_ = std::make_unique<Path>();
    const auto nodes = path.Nodes();
    if (nodes.empty())
        return;
    Path& engine = *enginePath_;
    CQN_Point anchor(nodes[0].bx, nodes[0].by);
    engine.MoveTo(anchor);
    auto near = [](const CQN_Point& a, const CQN_Point& b) {
        return std::fabs(a.x - b.x) < 0.1 && std::fabs(a.y - b.y) < 0.1;
    };
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const CQN_VeskPathNode& n = nodes[i];
        if (n.IsControl() && i + 2 < nodes.size()) {
            const CQN_Point c1(n.bx, n.by);
            const CQN_Point c2(nodes[i + 1].bx, nodes[i + 1].by);
            const CQN_Point end(nodes[i + 2].bx, nodes[i + 2].by);
            // All three points must lie near the end. A loop that returns to its anchor but has
            // handles reaching further out is therefore kept.
            if (!(near(end, anchor) && near(end, c1) && near(end, c2)))
                engine.CubicTo(end, (c1 - anchor) * 3, (end - c2) * 3);
            anchor = end;
            i += 2;
        } else if (n.IsControl()) {
            break;
        } else {
            anchor = CQN_Point(n.bx, n.by);
            engine.LineTo(anchor);
        }
    }
    if (path.closed)
        engine.Close();
}

void CQN_VeskObjectEngine::AppendSubpath(const CQN_VeskPath& path)
{
    if (useBasePositions)
        EngineConvertSubpathAlt(path);
    else
        EngineConvertSubpath(path);
}

void CQN_VeskObjectEngine::BackToPathList(const Path& path)
{
    CQN_VeskPathList& list = GetPathList();
    CQN_Point current;
    CQN_Point subpathStart;
    for (const auto& cmd : path.Commands()) {
        switch (cmd->Kind()) {
        case PathDescrKind::MoveTo:
            list.MoveTo(cmd->p.x, cmd->p.y, PathEndCloseIfEndsMeet);
            current = subpathStart = cmd->p;
            break;
        case PathDescrKind::LineTo:
            list.LineTo(cmd->p.x, cmd->p.y);
            current = cmd->p;
            break;
        case PathDescrKind::CubicTo: {
            const auto& c = static_cast<const PathDescrCubicTo&>(*cmd);
            // Without a path under construction the curve is skipped, but the current point still
            // moves on so that later handles are computed from the right place.
            if (CQN_VeskPath* building = list.GetCurrentPath()) {
                const CQN_Point c1 = current + c.start * (1.0 / 3);
                const CQN_Point c2 = c.p - c.end * (1.0 / 3);
                building->CurveTo(c1.x, c1.y, c2.x, c2.y, c.p.x, c.p.y);
            }
            current = c.p;
            break;
        }
        case PathDescrKind::Close:
            list.EndPath(PathEndClose);
            // Closing returns the pen to the start of the subpath, and a curve that follows
            // without a MoveTo measures its first handle from there.
            current = subpathStart;
            break;
        }
    }
    // The last subpath may not finish with a Close command, so it is ended here.
    list.EndPath(PathEndCloseIfEndsMeet);
}

std::unique_ptr<CQN_VeskPath> CQN_VeskObjectEngine::PathToVeskPath(const Path& path)
{
    auto out = std::make_unique<CQN_VeskPath>();
    CQN_Point current;
    CQN_Point subpathStart;
    // All commands go into a single path, so the input is expected to hold one subpath, as
    // SimplifyFrom provides.
    for (const auto& cmd : path.Commands()) {
        switch (cmd->Kind()) {
        case PathDescrKind::MoveTo:
            out->MoveTo(cmd->p.x, cmd->p.y);
            current = subpathStart = cmd->p;
            break;
        case PathDescrKind::LineTo:
            if (out->IsEmpty())
                out->MoveTo(current.x, current.y);
            out->LineTo(cmd->p.x, cmd->p.y);
            current = cmd->p;
            break;
        case PathDescrKind::CubicTo: {
            const auto& c = static_cast<const PathDescrCubicTo&>(*cmd);
            const CQN_Point p1 = current + c.start * (1.0 / 3);
            const CQN_Point p2 = c.p - c.end * (1.0 / 3);
            if (out->IsEmpty())
                out->MoveTo(current.x, current.y);
            // With a chord from (0, 0) to (10, 0), handles at (3, 0.005) and (7, 0) give a line,
            // while moving the first to (3, 0.02) keeps the curve.
            if (DistanceToSegment(p1, current, c.p) <= 0.01 && DistanceToSegment(p2, current, c.p) <= 0.01)
                out->LineTo(c.p.x, c.p.y);
            else
                out->CurveTo(p1.x, p1.y, p2.x, p2.y, c.p.x, c.p.y);
            current = c.p;
            break;
        }
        case PathDescrKind::Close:
            out->Close();
            current = subpathStart;
            break;
        }
    }
    return out;
}

std::unique_ptr<Shape> CQN_VeskObjectEngine::BuildShape(CQN_VeskObject* source)
{
    auto raw = std::make_unique<Shape>();
    if (source) {
        CQN_VeskPathList* list = SourceList(*source);
        if (list->GetCount() > 0) {
            // Only these styles consult the containment marks in IsRead, so other styles skip the
            // refresh.
            if ((source->style == ObjectStyle::Blackout || source->style == ObjectStyle::ShadowBlackout) &&
                list->AreMarksStale())
                list->MarkInnerPaths();
            enginePath_ = std::make_unique<Path>();
            for (std::size_t i = 0; i < list->GetCount(); ++i) {
                const CQN_VeskPath* p = list->GetPath(i);
                if (p && IsRead(*source, *p))
                    AppendSubpath(*p);
            }
            // Simplify fits its curves to the stored polyline, so flattening has to come first.
            // The fitted commands stay in enginePath_ for BuildOffsetShape.
            enginePath_->ConvertEvenLines(kOutlineStep);
            enginePath_->Simplify(kOutlineStep);
            enginePath_->Fill(raw.get());
        }
    }
    // Under the even-odd rule an area inside two nested outlines counts 2 and becomes a hole. A
    // null or empty source still yields a shape, just an empty one.
    auto result = std::make_unique<Shape>();
    (void)result->ConvertToShape(raw.get(), static_cast<int>(ShapeFillRule::EvenOdd));
    return result;
}

bool CQN_VeskObjectEngine::SetFromShape(Shape* shape)
{
    if (!shape)
        return false;
    Path contours;
    shape->ConvertToPath(&contours);
    BackToPathList(contours);
    return true;
}

bool CQN_VeskObjectEngine::InitFromObject(CQN_VeskObject* source, std::uint32_t flags)
{
    initFlags = flags;
    if (!source)
        return false;
    // Must be set before BuildShape, because AppendSubpath picks the node positions by it.
    useBasePositions = (flags & EngineInitBasePositions) != 0;
    z = source->z;
    z2 = source->z2;
    engineShape_ = BuildShape(source);
    // The contours are appended, so a second call on the same object keeps the earlier outline as
    // well.
    return SetFromShape(engineShape_.get());
}

std::unique_ptr<Shape> CQN_VeskObjectEngine::BuildOffsetShape(float distance, int joinType)
{
    // Values other than 1 and 2 fall back to the straight join.
    const int join = joinType == 1 ? static_cast<int>(JoinType::Round)
                                   : (joinType == 2 ? static_cast<int>(JoinType::Pointed)
                                                    : static_cast<int>(JoinType::Straight));
    if (!enginePath_)
        return std::make_unique<Shape>();
    float tolerance = 0.03f;
    std::unique_ptr<Shape> grown;
    // Each try flattens more coarsely and repeats the whole chain; the first offset that has
    // points ends the loop.
    for (int attempt = 0; attempt < kOffsetTries; ++attempt) {
        enginePath_->ConvertWithBackData(tolerance);
        tolerance += 0.05f;
        Shape filled;
        enginePath_->Fill(&filled);
        Shape clean;
        (void)clean.ConvertToShape(&filled, static_cast<int>(ShapeFillRule::EvenOdd));
        Shape offset;
        (void)offset.MakeOffset(&clean, distance, join, kOffsetMiter);
        grown = std::make_unique<Shape>();
        (void)grown->ConvertToShape(&offset, static_cast<int>(ShapeFillRule::Positive));
        if (grown->PointCount() > 0)
            break;
    }
    if (!grown || grown->PointCount() == 0)
        return grown ? std::move(grown) : std::make_unique<Shape>();
    Path outline;
    grown->ConvertToPath(&outline);
    // Small offsets use their own distance as the step, so the refit is not coarser than the
    // growth: 0.4 gives 0.4, while 6 gives 1.
    const float step = distance < 1 ? distance : 1.0f;
    outline.ConvertEvenLines(step);
    outline.Simplify(step);
    outline.Convert(1.0);
    auto result = std::make_unique<Shape>();
    outline.Fill(result.get());
    return result;
}

bool CQN_VeskObjectEngine::SimplifyFrom(CQN_VeskObject* source, double tolerance)
{
    if (tolerance <= 0)
        tolerance = 0.01;
    if (!source)
        return true;
    CQN_VeskPathList* list = SourceList(*source);
    if ((source->style == ObjectStyle::Blackout || source->style == ObjectStyle::ShadowBlackout) &&
        list->AreMarksStale())
        list->MarkInnerPaths();
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        const CQN_VeskPath* p = list->GetPath(i);
        if (!p || !IsRead(*source, *p))
            continue;
        // Each source path gets its own engine path, so it is fitted alone and comes back as a
        // separate path.
        enginePath_ = std::make_unique<Path>();
        AppendSubpath(*p);
        enginePath_->ConvertEvenLines(tolerance);
        enginePath_->Simplify(tolerance);
        GetPathList().AddPath(PathToVeskPath(*enginePath_));
        // No engine path remains afterwards, so BuildOffsetShape returns an empty shape until a
        // source is read again.
        enginePath_.reset();
    }
    return true;
}

std::unique_ptr<CQN_VeskObjectEngine> GrowOutline(CQN_VeskObject& source, float distance, int join)
{
    CQN_VeskObjectEngine bridge;
    if (!bridge.InitFromObject(&source, EngineInitBasePositions))
        return nullptr;
    std::unique_ptr<Shape> outline = bridge.BuildOffsetShape(distance, join);
    // A second object is needed because the bridge's list already holds the ungrown outline and
    // SetFromShape would append to it. The z values copied by InitFromObject stay with the bridge.
    auto grown = std::make_unique<CQN_VeskObjectEngine>();
    (void)grown->SetFromShape(outline.get());
    if (grown->GetPathList().GetCount() == 0)
        return nullptr;
    return grown;
}

void RegisterEngineBuilders()
{
    // The lambda widens the result to the base object type, which keeps the engine class out of
    // the builder's signature.
    DerivedBuilders().growOutline = [](CQN_VeskObject& source, float distance,
                                       int join) -> std::unique_ptr<CQN_VeskObject> {
        return GrowOutline(source, distance, join);
    };
}
