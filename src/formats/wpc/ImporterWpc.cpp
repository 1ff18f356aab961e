/*
 * Reads a design file through the callback table of the reader and builds a tree of shapes, images
 * and groups while the read is running. Each callback is a lambda without captures that gets the
 * importer back from the user pointer and calls one of its methods. Frames and arc points arrive
 * in inches, y up, and are scaled to 96 units per inch here or passed on to the drawing base
 * class. A stack of open groups decides where new objects go, with the result group at its bottom.
 * Only after a successful read is the finished tree turned y down, in one pass over its nodes.
 */
#include "formats/wpc/ImporterWpc.h"

#include "formats/wpc/FileFuntimeWpc.h"
#include "model/group/ObjectGroup.h"
#include "model/object/Object.h"
#include "model/object/ObjectPath.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr double kUnitsPerInch = 96.0;
/// `BakeMatrix`: write the transformed positions into the nodes.
constexpr unsigned kBakeNodes = 1;
/// Fill styles of the file.
constexpr std::uint32_t kFillSolid = 0;
constexpr std::uint32_t kFillNone = 5;

// The cast is exact because Import stores its own `this`, of this very type, as the user pointer.
CQN_VeskObjectImporterWpc& Sink(void* user)
{
    return *static_cast<CQN_VeskObjectImporterWpc*>(user);
}

// Scales a frame to units and sorts its corners, since the file may store them in either order.
// With y0 = 2 and y1 = 1 inches the result runs from 96 to 192.
CQN_VeskBounds Units(const WpcFrame& f)
{
    return {std::min(f.x0, f.x1) * kUnitsPerInch, std::min(f.y0, f.y1) * kUnitsPerInch,
            std::max(f.x0, f.x1) * kUnitsPerInch, std::max(f.y0, f.y1) * kUnitsPerInch};
}

/// Whether a figure's numbers are all finite: one of NaN or infinity, or a
/// product past the largest number, drops the figure.
bool Finite(std::initializer_list<double> values)
{
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool Finite(const CQN_VeskBounds& b)
{
    return Finite({b.x0, b.y0, b.x1, b.y1});
}

/// Turns the drawing y down within its own height: every node goes to
/// (x - x0, y1 - (y - y0)); pictures keep their orientation and move so that
/// they cover their mirrored frame.
void TurnDown(CQN_VeskObject& object, const CQN_VeskBounds& b)
{
    // With a drawing from 0 to 100 units, an image covering y 10 to 30 gets its top at 100 + 0 -
    // 30 = 70 and so covers 70 to 90. MoveTo takes inches here, hence the division.
    if (object.kind == ObjectKind::Image) {
        const CQN_VeskBounds own = object.GetBounds();
        (void)object.MoveTo((own.x0 - b.x0) / kUnitsPerInch, (b.y1 + b.y0 - own.y1) / kUnitsPerInch);
        return;
    }
    // Children get the bounds of the whole drawing, not those of their group, so that everything
    // is mirrored about the same line and keeps its relative place.
    for (const auto& child : object.Children())
        TurnDown(*child, b);
    if (!object.GetPathList().IsEmpty()) {
        CQN_VeskPathList& list = object.GetPathList();
        list.ShiftAndFlip(b.x0, b.y0, b.y1, true);
        // The ancestors' bounds are brought up to date once, afterwards.
        object.visual_bounds = list.GetNodeBounds();
        object.bounds = list.GetBounds();
    }
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterWpc::Import(const CQN_FilePath& path, uint32_t)
{
    unitScale = kUnitsPerInch;
    CQN_FileFuntimeWpc wpc;
    WpcCallbacks& c = wpc.callbacks;
    c.user = this;
    c.OnBeginGroup = [](void* u) { Sink(u).BeginGroup(); };
    c.IsCancelled = [](void* u) { return Sink(u).ImportCancelled(); };
    c.OnEndGroup = [](void* u) { Sink(u).EndGroup(); };
    c.OnBeginShape = [](void* u) { Sink(u).AppendShape(); };
    c.OnEndPath = [](void* u) { Sink(u).EndShape(); };
    c.OnOutline = [](std::uint32_t, std::uint32_t, std::uint32_t, void*) {}; // pens are not imported
    c.OnFill = [](std::uint32_t style, std::uint32_t colour, void* u) { Sink(u).SetFill(style, colour); };
    c.OnPatternFill = [](const CQN_Image& picture, std::uint32_t, void* u) {
        Sink(u).SetGradientPart(picture);
    };
    c.OnMoveTo = [](double x, double y, void* u) { Sink(u).MoveTo(x, y); };
    c.OnLineTo = [](double x, double y, void* u) { Sink(u).LineTo(x, y); };
    c.OnCurveTo = [](double x1, double y1, double x2, double y2, double x3, double y3, void* u) {
        Sink(u).CurveTo(x1, y1, x2, y2, x3, y3);
    };
    c.OnArcTo = [](double cx, double cy, double flag, double fourth, double x, double y, void* u) {
        Sink(u).ArcTo(cx, cy, flag, fourth, x, y);
    };
    c.OnCircle = [](const WpcFrame& frame, const double*, void* u) { Sink(u).AddCircle(frame); };
    c.OnEllipse = [](const WpcFrame& frame, const double*, void* u) { Sink(u).AddEllipse(frame); };
    c.OnDrillMark = [](const WpcFrame& frame, void* u) { Sink(u).AddDrillMark(frame); };
    c.OnBitmap = [](const CQN_Image& picture, const WpcFrame& frame, void* u) {
        Sink(u).AddBitmap(picture, frame);
    };
    c.OnTextLine = [](const std::vector<WpcCharacter>& characters, void* u) {
        Sink(u).AddTextLine(characters);
    };

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // The stack holds plain pointers. The local unique_ptr owns the result group, and each opened
    // group is owned by its parent.
    groups_ = {group.get()};
    BeginDrawing(group.get(), path);
    const bool read = wpc.Read(path);
    // The last figure may still have a subpath open when the stream ends, so it is finished while
    // the drawing is still attached.
    FinishSubpath();
    // Detaching and clearing the stack come before the early return below, which destroys the
    // group these pointers refer to.
    BeginDrawing(nullptr, path);
    groups_.clear();
    if (!read)
        return nullptr;
    ReleaseDrawingHolds(*group);
    group->ApplyIdentity(0);
    // The bounds are taken once, before any node moves, because TurnDown needs the same reference
    // for the whole tree.
    const CQN_VeskBounds bounds = group->GetBounds();
    TurnDown(*group, bounds);
    return FinishDrawingImport(std::move(group), path); // unites the turned bounds
}

void CQN_VeskObjectImporterWpc::BeginGroup()
{
    if (groups_.empty())
        return;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    // The pointer is fetched before the move, which leaves the unique_ptr empty. The group joins
    // its parent at once, so a failed read frees it along with the rest.
    CQN_VeskObject* opened = group.get();
    (void)groups_.back()->AddChild(std::move(group));
    groups_.push_back(opened);
    group_ = opened;
}

void CQN_VeskObjectImporterWpc::EndGroup()
{
    // The bottom entry is the result itself and stays, even when an end arrives without a matching
    // begin.
    if (groups_.size() < 2)
        return;
    groups_.back()->ApplyIdentity(0);
    groups_.pop_back();
    group_ = groups_.back();
}

void CQN_VeskObjectImporterWpc::SetFill(std::uint32_t style, std::uint32_t colour)
{
    if (shape_ == nullptr)
        return;
    CQN_Color fill;
    // The top byte of the stored colour is masked off, leaving the three colour bytes.
    fill.SetFromColorRef(colour & 0xFFFFFF);
    shape_->SetFillColor(fill);
    // The colour is set whatever the style. A style other than these two leaves the fill type as
    // it was.
    if (style == kFillSolid)
        shape_->SetFillType(FillType::Color);
    else if (style == kFillNone)
        shape_->SetFillType(FillType::None);
}

void CQN_VeskObjectImporterWpc::AddCircle(const WpcFrame& frame)
{
    AppendShape();
    if (CQN_VeskPathList* list = GetPathList()) {
        const CQN_VeskBounds b = Units(frame);
        // The radius comes from the width alone and the height only helps to place the centre. A
        // frame of 2 by 1 inches at the origin gives r = 96 around (96, 48).
        const double r = (b.x1 - b.x0) / 2, cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        if (!Finite({cx - r, cy - r, cx + r, cy + r})) {
            // The shape was appended before the numbers were checked, so it has to be taken out
            // again.
            DropShape();
            return;
        }
        (void)list->AddCircle({cx - r, cy - r, cx + r, cy + r});
        RefreshShape();
    }
    EndShape();
}

void CQN_VeskObjectImporterWpc::AddEllipse(const WpcFrame& frame)
{
    AppendShape();
    if (!Finite(Units(frame))) {
        DropShape();
        return;
    }
    if (CQN_VeskPathList* list = GetPathList()) {
        (void)list->AddEllipse(Units(frame));
        RefreshShape();
    }
    EndShape();
}

void CQN_VeskObjectImporterWpc::AddDrillMark(const WpcFrame& f)
{
    // A square and its two diagonals, each diagonal a subpath of its own.
    AppendShape();
    MoveTo(f.x0, f.y0);
    LineTo(f.x1, f.y0);
    LineTo(f.x1, f.y1);
    LineTo(f.x0, f.y1);
    LineTo(f.x0, f.y0);
    MoveTo(f.x0, f.y0);
    LineTo(f.x1, f.y1);
    MoveTo(f.x1, f.y0);
    LineTo(f.x0, f.y1);
    EndShape();
}

void CQN_VeskObjectImporterWpc::AddBitmap(const CQN_Image& picture, const WpcFrame& frame)
{
    // Units serves only to sort the corners here. The division brings them back to inches for
    // AddImagePart.
    const CQN_VeskBounds b = Units(frame);
    AddImagePart(picture, b.x0 / kUnitsPerInch, b.y0 / kUnitsPerInch, b.x1 / kUnitsPerInch,
                 b.y1 / kUnitsPerInch);
}

void CQN_VeskObjectImporterWpc::ArcTo(double cx, double cy, double flag, double, double x, double y)
{
    CQN_VeskPathList* list = GetPathList();
    CQN_VeskPath* path = list != nullptr ? list->GetCurrentPath() : nullptr;
    if (path == nullptr)
        return;
    // The SVG elliptical arc from the pen to the end, both radii the pen's
    // distance from the centre given, large-arc 0, sweep 1 unless the flag is set.
    const double s = unitScale;
    // Nodes are already in units while the arguments are inches, so only the arguments are
    // multiplied by the scale.
    const CQN_VeskPathNode* last = path->LastNode();
    const double p0x = last != nullptr ? last->x : 0, p0y = last != nullptr ? last->y : 0;
    // The given centre serves only to find the radius. The centre actually used is worked out
    // below from the two end points, so the curve ends on the stored point.
    const double r = std::hypot(p0x - cx * s, p0y - cy * s);
    if (r == 0 || !std::isfinite(r) || !std::isfinite(x * s) || !std::isfinite(y * s) || !std::isfinite(flag))
        return; // an arc of no number is dropped
    const bool reversed = flag > 0.5;
    // Dividing by r turns the task into one on a circle of radius 1, and d is the squared chord
    // there. A pen at (1, 0) and an end at (0, 1) inch around the origin give d = 2.
    const double ax = p0x / r, ay = p0y / r, bx = x * s / r, by = y * s / r;
    const double d = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    // Pen and end coincide: there is no chord to build on, and 1 / d would divide by zero.
    if (d == 0)
        return;
    // The distance from the chord's midpoint to the centre, as a multiple of the chord. For d = 2
    // it is sqrt(0.5 - 0.25) = 0.5, which puts the centre back at (0, 0). Reversed, the centre
    // lands at (1, 1) on the other side. A chord longer than the diameter gives 0, the midpoint
    // itself.
    double g = std::sqrt(std::max(0.0, 1 / d - 0.25));
    if (reversed)
        g = -g;
    const double ccx = (ax + bx) / 2 - g * (by - ay), ccy = (ay + by) / 2 + g * (bx - ax);
    const double t0 = std::atan2(ay - ccy, ax - ccx), t1 = std::atan2(by - ccy, bx - ccx);
    double dt = t1 - t0;
    // atan2 jumps at half a turn, so the difference may have the wrong sign for the direction. A
    // full turn corrects it: reversed, the example goes from 3π/2 to -π/2.
    if (dt < 0 && !reversed)
        dt += 2 * std::numbers::pi;
    if (dt > 0 && reversed)
        dt -= 2 * std::numbers::pi;
    if (!std::isfinite(dt))
        return;
    // At most four pieces: the sweep lies within one turn.
    const int n = std::min(4, static_cast<int>(std::ceil(std::fabs(dt / 1.5717963267948964))));
    for (int i = 0; i < n; ++i) {
        const double a = t0 + i * dt / n, b = t0 + (i + 1) * dt / n;
        const double h = (b - a) / 2;
        // Equal to 4/3 · tan(h / 2), the usual handle length for a cubic arc, about 0.5523 for a
        // quarter turn. It is negative when the sweep is, so both directions share the formula.
        const double t = 8.0 / 3.0 * std::sin(h / 2) * std::sin(h / 2) / std::sin(h);
        path->CurveTo(r * (ccx + std::cos(a) - t * std::sin(a)), r * (ccy + std::sin(a) + t * std::cos(a)),
                      r * (ccx + std::cos(b) + t * std::sin(b)), r * (ccy + std::sin(b) - t * std::cos(b)),
                      r * (ccx + std::cos(b)), r * (ccy + std::sin(b)));
    }
}

void CQN_VeskObjectImporterWpc::AddTextLine(const std::vector<WpcCharacter>& characters)
{
    if (characters.empty() || group_ == nullptr)
        return;
    // Characters are collected in a group of their own, which joins the drawing only if at least
    // one of them became a shape.
    auto owned = std::make_unique<CQN_VeskObjectGroup>();
    for (const WpcCharacter& ch : characters) {
        FontRecord* font = FindFont(ch.faceName);
        if (font == nullptr || !std::isfinite(ch.size))
            continue; // a character of no number for its size is dropped
        GlyphBuildParams params;
        params.font = font;
        params.size = ch.size;
        params.character = ch.code;
        CQN_VeskObjectGlyph glyph;
        if (!glyph.InitFromChar(params))
            continue;
        std::unique_ptr<CQN_VeskObject> shape = glyph.ConvertToShapeCopy(1, EffectivePaths::All);
        if (shape == nullptr)
            continue;
        // Stretched to its box; the mirror in place undoes the drawing's turn.
        shape->ApplyIdentity(0);
        (void)shape->Resize(ch.x1 - ch.x0, ch.y1 - ch.y0);
        (void)shape->MoveTo(ch.x0, ch.y0);
        // TurnDown rewrites path nodes directly, so the size and place set above are written into
        // the nodes first.
        shape->BakeMatrix(CQN_Matrix(), kBakeNodes);
        shape->FlipVertical(false, 0, 0);
        (void)owned->AddChild(std::move(shape));
    }
    if (!owned->Children().empty())
        (void)group_->AddChild(std::move(owned));
}
