/*
 * Fills the selected shapes with a two-colour pattern by cutting rings, stripes or wedges against
 * them. `Apply` picks a builder, which starts a new layer and hands its closed outlines one by one
 * to `AddPiece`; that intersects them with the sources and files the cuts by colour. The layer
 * then stays in the effect: smoothing changes it in place, the preview clones it and the commit
 * gives it away. Widths and offsets are set in inches, while the outlines are built in internal
 * units, hence the factors of `UnitsPerInch`.
 */
#include "effects/Rays.h"

#include "document/page/Page.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "pathops/ClipperBridge.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegrees = M_PI / 180;

/// A circle as a polygon whose chords stay within 0.02 units of it: the
/// intersections then cost what the visible part of a ring needs, however
/// large the ring is.
void AddRoundPolygon(CQN_VeskPathList& list, const CQN_Point& centre, double radius, bool reversed)
{
    // The lower bound of -1 matters for radii under 0.01, where the argument would leave the
    // domain of `acos` and give NaN. A radius of 100 gives a step of about 0.02 radians and so 315
    // chords.
    const double step = std::acos(std::max(-1.0, 1 - 0.02 / radius));
    // For a huge radius the step can round to 0; the floor of 1e-6 keeps the division finite, and
    // the clamp bounds the node count.
    const int n = std::clamp(static_cast<int>(std::ceil(2 * M_PI / std::max(step, 1e-6))), 16, 100000);
    for (int i = 0; i <= n; ++i) {
        // `i % n` brings the last point back to angle 0, so it equals the first exactly, without
        // rounding error from a full turn.
        const double a = (reversed ? -1 : 1) * 2 * M_PI * (i % n) / n;
        const double x = centre.x + radius * std::cos(a);
        const double y = centre.y + radius * std::sin(a);
        if (i == 0)
            list.MoveTo(x, y);
        else
            list.LineTo(x, y);
    }
    if (CQN_VeskPath* path = list.GetCurrentPath())
        path->closed = true;
    (void)list.EndPath(0);
}

} // namespace

CQN_VeskFxRays::CQN_VeskFxRays() = default;
CQN_VeskFxRays::~CQN_VeskFxRays() = default;

bool CQN_VeskFxRays::Apply()
{
    ClearResults();
    switch (settings.fillType) {
    case RaysFill::Circle:
        return BuildCircles();
    case RaysFill::Lines:
        return BuildLines();
    case RaysFill::Radial:
        return BuildRadial();
    }
    return true;
}

void CQN_VeskFxRays::StartLayer()
{
    // The order of the two sub-layers is relied on: `AddPiece` finds them by index, 0 for "Color
    // 1" and 1 for "Color 2", not by name.
    layer_ = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer_->name = CQN_WideString("Rays");
    for (const char* name : {"Color 1", "Color 2"}) {
        auto colour = std::make_unique<CQN_VeskObjectGroupFolder>();
        colour->name = CQN_WideString(name);
        layer_->AddChild(std::move(colour));
    }
}

// The result is in inches, taken from `boundsInches`; callers scale it themselves. The offset is
// added for every origin, and y0 counts as the top edge.
CQN_Point CQN_VeskFxRays::OriginInches() const
{
    const CQN_VeskBounds& b = boundsInches;
    CQN_Point o(b.x0, b.y0);
    switch (settings.origin) {
    case RaysOrigin::Center:
        o = {b.CenterX(), b.CenterY()};
        break;
    case RaysOrigin::TopLeft:
        o = {b.x0, b.y0};
        break;
    case RaysOrigin::TopRight:
        o = {b.x1, b.y0};
        break;
    case RaysOrigin::BottomLeft:
        o = {b.x0, b.y1};
        break;
    case RaysOrigin::BottomRight:
        o = {b.x1, b.y1};
        break;
    }
    return {o.x + settings.originOffsetX, o.y + settings.originOffsetY};
}

// Measured on `bounds`, so in internal units, unlike `OriginInches`.
double CQN_VeskFxRays::Diagonal() const
{
    return std::hypot(bounds.Width(), bounds.Height());
}

// Even `k` goes to "Color 1" and odd `k` to "Color 2". One piece can add several children, one for
// each source it meets. `StartLayer` must have run before, since the target is a child of
// `layer_`.
void CQN_VeskFxRays::AddPiece(const CQN_VeskPathList& piece, int k, bool needsNodes)
{
    CQN_VeskObjectShape carrier;
    carrier.SetPathList(&piece);
    CQN_VeskObject* target = layer_->GetChild(k % 2);
    const CQN_Color& colour = k % 2 == 0 ? settings.color1 : settings.color2;
    for (auto& [source, entry] : entries) {
        std::unique_ptr<CQN_VeskObjectShape> cut =
            CombineTwoShapes(&carrier, source, ShapeOp::Intersection, false);
        if (!cut)
            continue;
        // Stripes and wedges ask for at least two nodes in the cut; rings are content with a path
        // list that is not empty.
        const bool tooLittle =
            needsNodes ? cut->GetPathList().CountNodes() < 2 : cut->GetPathList().IsEmpty();
        if (tooLittle)
            continue;
        cut->SetStrokeType(StrokeType::None);
        cut->SetFillColor(colour);
        target->AddChild(std::move(cut));
    }
}

bool CQN_VeskFxRays::BuildCircles()
{
    // Written as a negation so that a NaN width is refused too, before it reaches the divisions
    // below.
    if (!(settings.width > 0))
        return false;
    StartLayer();
    const double w = UnitsPerInch * settings.width;
    const CQN_Point o = OriginInches() * UnitsPerInch;
    // The rings reach the far corner wherever the origin lies: offsets
    // widen the pattern in either direction.
    const double reach =
        Diagonal() / UnitsPerInch + std::fabs(settings.originOffsetX) + std::fabs(settings.originOffsetY) + 1;
    // An upper limit on the rings, counted in inches: a 10 inch diagonal without offset and a
    // width of 0.25 give 11 / 0.25 + 5 = 49. The cap also keeps the cast within the range of
    // `int`.
    const int n = static_cast<int>(std::min(reach / settings.width + 5, 100000.0));
    // Rings that start beyond the farthest corner meet nothing.
    double farthest = 0;
    for (const CQN_Point& corner : {CQN_Point(bounds.x0, bounds.y0), CQN_Point(bounds.x1, bounds.y0),
                                    CQN_Point(bounds.x0, bounds.y1), CQN_Point(bounds.x1, bounds.y1)})
        farthest = std::max(farthest, std::hypot(corner.x - o.x, corner.y - o.y));
    for (int k = 0; k < n; ++k) {
        CQN_VeskPathList piece;
        if (k == 0) {
            AddRoundPolygon(piece, o, w / 2, false);
        } else {
            // The disc of `k` 0 has radius w / 2, and ring `k` runs from (k - 0.5) * w to (k +
            // 0.5) * w, so neighbours share an edge. With w = 100 the edges lie at 50, 150, 250.
            // The inner radius grows with `k`, so the first ring out of reach ends the loop.
            const double inner = (k - 0.5) * w;
            if (inner > farthest)
                break;
            AddRoundPolygon(piece, o, (k + 0.5) * w, false);
            // The inner circle runs the other way, a hole under either fill rule.
            AddRoundPolygon(piece, o, inner, true);
        }
        AddPiece(piece, k, false);
    }
    return true;
}

bool CQN_VeskFxRays::BuildLines()
{
    if (!(settings.width > 0))
        return false;
    StartLayer();
    const CQN_Point c(bounds.CenterX(), bounds.CenterY());
    const CQN_Point offset(settings.originOffsetX * UnitsPerInch, settings.originOffsetY * UnitsPerInch);
    // Half the length of a stripe. The offset's length is added because the whole pattern is
    // shifted by it and must still cover the selection.
    const double length = Diagonal() + 100 + std::hypot(offset.x, offset.y);
    const double w = UnitsPerInch * settings.width;
    const int m = static_cast<int>(std::min(length / w + 0.5, 100000.0));
    if (m < 1)
        return true;
    const double a = settings.angle * kDegrees;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    // Turned about the selection's centre, then moved by the origin offset.
    const auto place = [&](double x, double y) {
        const double dx = x - c.x;
        const double dy = y - c.y;
        // With y growing downwards, a positive angle turns the stripes anticlockwise, whereas the
        // wedges of `BuildRadial` advance clockwise.
        return CQN_Point(dx * cosA + dy * sinA + c.x + offset.x, -dx * sinA + dy * cosA + c.y + offset.y);
    };
    for (int k = 0; k < 2 * m; ++k) {
        // Stripe `m` is centred on the selection's centre before the turn, with `m` stripes above
        // it and `m` - 1 below.
        const double top = c.y - m * w - w / 2 + k * w;
        const CQN_Point corners[] = {place(c.x - length, top), place(c.x + length, top),
                                     place(c.x + length, top + w), place(c.x - length, top + w)};
        CQN_VeskPathList piece;
        piece.MoveTo(corners[0].x, corners[0].y);
        for (int i = 1; i < 4; ++i)
            piece.LineTo(corners[i].x, corners[i].y);
        if (CQN_VeskPath* path = piece.GetCurrentPath())
            path->Close();
        (void)piece.EndPath(0);
        AddPiece(piece, k, true);
    }
    return true;
}

bool CQN_VeskFxRays::BuildRadial()
{
    // A count of 0 would divide by zero in the step below.
    if (settings.count < 1)
        return false;
    StartLayer();
    const CQN_Point o = OriginInches() * UnitsPerInch;
    const CQN_Point offset(settings.originOffsetX * UnitsPerInch, settings.originOffsetY * UnitsPerInch);
    // An origin on the bounds is at most one diagonal from any point of them, and the offset can
    // add its own length; the 100 units are a margin.
    const double radius = Diagonal() + 100 + std::hypot(offset.x, offset.y);
    const double step = 360.0 / settings.count;
    // Each wedge's outer side is cut into pieces of at most 30 degrees whose
    // chords all stay beyond the radius, so that the wedges cover the whole
    // selection for every count, one and two included.
    const int parts = static_cast<int>(std::ceil(step / 30.0));
    const double part = step / parts;
    // The middle of a chord lies at outer * cos(part / 2), which is exactly `radius`. Ten wedges
    // have a step of 36 degrees, cut into 2 parts of 18, so `outer` is radius / cos(9 degrees),
    // about 1.012 times the radius. A single wedge gets 12 parts of 30 degrees.
    const double outer = radius / std::cos(part / 2 * kDegrees);
    for (int k = 0; k < settings.count; ++k) {
        const double start = settings.angle + k * step;
        CQN_VeskPathList piece;
        piece.MoveTo(o.x, o.y);
        for (int j = 0; j <= parts; ++j) {
            const double a = (start + j * part) * kDegrees;
            piece.LineTo(o.x + outer * std::cos(a), o.y + outer * std::sin(a));
        }
        if (CQN_VeskPath* path = piece.GetCurrentPath())
            path->Close();
        (void)piece.EndPath(0);
        AddPiece(piece, k, true);
    }
    return true;
}

std::size_t CQN_VeskFxRays::CountPieces() const
{
    // Without a layer the count is 0, which also lets `CommitToObjects` return before it touches
    // `layer_`.
    if (!layer_)
        return 0;
    std::size_t n = 0;
    for (const auto& colour : layer_->Children())
        n += colour->GetChildCount();
    return n;
}

bool CQN_VeskFxRays::SmoothResults()
{
    if (!layer_)
        return true;
    for (const auto& colour : layer_->Children())
        for (const auto& piece : colour->Children())
            SmoothObjectPaths(*piece, 0.1);
    return true;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFxRays::BuildResultGroup(unsigned)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // A clone, because the effect still needs its own layer for smoothing and for the commit.
    // Without a layer the group stays empty.
    if (layer_)
        group->AddChild(layer_->Clone(CloneGeometry, AttrAll));
    return group;
}

bool CQN_VeskFxRays::CommitToObjects(CQN_UndoAction_Vesk*)
{
    // Nothing to show for the design: the sources stay as they were.
    if (CountPieces() == 0)
        return true;
    CQN_VeskPage* page = nullptr;
    CQN_VeskObject* root = nullptr;
    std::vector<CQN_VeskObject*> sources;
    for (auto& [source, entry] : entries) {
        if (!source)
            continue;
        // Ids, page and root are read from the sources here, while they are still in the document;
        // the removal has to wait until after the loop.
        layer_->MergeZIds(source);
        layer_->MergeZ2Ids(source);
        if (!page)
            page = source->GetOwnerPage();
        if (!root) {
            root = source;
            while (root->GetParent())
                root = root->GetParent();
            // A source without a parent is no root, so the search goes on with the next source.
            if (root == source)
                root = nullptr;
        }
        if (!settings.keepOriginal)
            sources.push_back(source);
    }
    TakeOutOfDocument(std::move(sources), true);
    // The layer leaves the effect here, so everything that reads it must come before this call.
    AppendOnTop(std::move(layer_), page, root);
    return true;
}
