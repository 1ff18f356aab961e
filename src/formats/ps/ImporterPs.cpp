#include "formats/ps/ImporterPs.h"

#include "formats/FlattenOutlines.h"
#include "formats/ShadedArea.h"
#include "formats/postscript/PostscriptContext.h"
#include "foundation/color/Color.h"
#include "geometry/engine/Shape.h"
#include "imaging/Image.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t Pack(double r, double g, double b)
{
    // A component that no number gives (a shading function's NaN) is 0.
    const auto byte = [](double v) {
        return std::isfinite(v) ? static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255) : 0u;
    };
    return byte(r) + byte(g) * 256 + byte(b) * 65536;
}

CQN_Color Unpack(std::uint32_t packed)
{
    return CQN_Color::FromRgb((packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0,
                              ((packed >> 16) & 0xFF) / 255.0);
}

CQN_Color StopColor(const CQN_Color& c)
{
    return Unpack(Pack(c.red, c.green, c.blue));
}

CQN_VeskObject* Target(CQN_PostscriptVM_Context& context)
{
    return static_cast<CQN_VeskObject*>(context.gstateStack.CurrentGState().targetGroup);
}

/// Puts the object where later drawing of the current state goes: before
/// the clip folder of a clip group, which stays last, or into the target group.
void Insert(CQN_PostscriptVM_Context& context, std::unique_ptr<CQN_VeskObject> object)
{
    CQN_PostscriptVM_Object_GState& state = context.gstateStack.CurrentGState();
    auto* clipGroup = static_cast<CQN_VeskObject*>(state.clipGroup);
    if (clipGroup != nullptr) {
        (void)clipGroup->InsertChild(std::move(object), static_cast<int>(clipGroup->GetChildCount()) - 1);
        return;
    }
    if (CQN_VeskObject* target = Target(context))
        (void)target->AddChild(std::move(object));
}

/// The page that an unclipped painting covers, in device space: the file's
/// bounding box when it gives one, else the interpreter's Letter page.
CQN_VeskBounds PageBox(const CQN_PostscriptVM_Context& context)
{
    if (const PostscriptHeaderInfo* header = context.header.get()) {
        const double* hi = header->HiResBoundingBox;
        if (hi[2] > hi[0] && hi[3] > hi[1])
            return {hi[0], hi[1], hi[2], hi[3]};
        const std::int32_t* box = header->BoundingBox;
        if (box[2] > box[0] && box[3] > box[1])
            return {double(box[0]), double(box[1]), double(box[2]), double(box[3])};
    }
    return {0, 0, 612, 792};
}

/// A gradient of the record's kind; its geometry is set by the caller.
CQN_VeskGradient MakeGradient(const CQN_PostscriptParser_Gradient& record)
{
    CQN_VeskGradient gradient;
    gradient.SetType(record.kind == 3 ? GradientType::Radial : GradientType::Linear);
    return gradient;
}

/// Gives the shape the gradient with the record's stops. The stops are added
/// to the shape's own copy, one by one: a stitching function's inner bounds
/// carry two stops at one offset (the end of one part, the start of the
/// next), which a copy of the gradient would merge.
void FillWithGradient(CQN_VeskObject& shape, const CQN_VeskGradient& gradient,
                      const CQN_PostscriptParser_Gradient& record)
{
    shape.SetFillType(FillType::Gradient);
    (void)shape.SetGradient(&gradient);
    CQN_VeskGradient* own = nullptr;
    (void)shape.GetGradient(own);
    if (own == nullptr)
        return;
    own->ClearStops();
    for (const PostscriptGradientStop& stop : record.stops) {
        CQN_VeskGradientStop* added = own->InsertStopAt(static_cast<float>(stop.offset));
        added->color = StopColor(stop.color);
        added->opacity = 1.0f;
    }
}

void SetGradientGeometry(CQN_VeskGradient& gradient, const CQN_PostscriptParser_Gradient& record)
{
    if (record.kind == 3)
        gradient.SetGeometry(record.cx0, record.cy0, record.r0, record.cx1, record.cy1, record.r1);
    else
        gradient.SetGeometry(record.x0, record.y0, 0, record.x1, record.y1, 0);
}

} // namespace

CQN_VeskObjectImporterPs::CQN_VeskObjectImporterPs(std::uint32_t randSeed) : randSeed_(randSeed)
{
    unitScale = 1.0;
}

CQN_VeskObjectImporterPs::~CQN_VeskObjectImporterPs() = default;

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPs::Import(const CQN_FilePath& path, uint32_t flags)
{
    importFlags = flags;
    importStatus = 0;
    if (path.IsEmpty())
        return nullptr;
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    if (!in)
        return nullptr;
    std::unique_ptr<CQN_VeskObject> group =
        Run([&](CQN_PostscriptVM_Context& context) {
            return RunPostscriptFile(context, in, HeadingOptional, cancelled);
        });
    if (group) {
        const CQN_WideString name = CQN_WideString(path.GetFileName());
        group->name = name;
        group->name2 = name;
        group->quorvi_file = path;
    }
    return group;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImporterPs::ImportFromMemory(std::string_view program,
                                                                           uint32_t flags)
{
    importFlags = flags;
    importStatus = 0;
    return Run([&](CQN_PostscriptVM_Context& context) {
        return RunPostscriptFile(context, program, HeadingOptional, cancelled);
    });
}

std::unique_ptr<CQN_VeskObject>
CQN_VeskObjectImporterPs::Run(const std::function<bool(CQN_PostscriptVM_Context&)>& run)
{
    currentColor_ = 0;
    pendingGradient_.reset();
    pending_.reset();
    sharedShape_ = lastShape_ = nullptr;
    lastPathId_ = -1;

    CQN_PostscriptVM_Context context(randSeed_);
    context_ = &context;
    context.firstPageOnly = true; // a document of several pages comes in as its first page
    context.onFillGradient = [this](std::unique_ptr<CQN_PostscriptParser_Gradient> g) {
        pendingGradient_ = std::move(g);
    };
    context.onShadingFill = [this](std::unique_ptr<CQN_PostscriptParser_Gradient> g) {
        ShadeFill(std::move(g));
    };
    context.onSetColor = [this](double r, double g, double b) { SetColor(r, g, b); };
    context.onStrokePath = [this](PostscriptPath& p) { StrokePath(p); };
    context.onFillPath = [this](PostscriptPath& p) { FillPath(p); };
    context.onClipPath = [this](PostscriptPath& p) { ClipToPath(p); };
    context.onImage = [this](CQN_PostscriptParser_Image& image) { PlaceImage(image); };

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    context.gstateStack.CurrentGState().targetGroup = group.get();
    bool ran = run(context);
    PlaceShape();
    // A file without a heading that draws nothing is taken for no PostScript,
    // as it was before it ran: plain text may run to its end without an error.
    // A run that passed its bounds or was cancelled keeps its own reason.
    if (context.headingMissing && !group->HasChildren() &&
        context.error != static_cast<std::int32_t>(PostscriptError::LimitCheck) &&
        context.error != static_cast<std::int32_t>(PostscriptError::Cancelled)) {
        ran = false;
        context.error = static_cast<std::int32_t>(PostscriptError::NotPostScript);
    }
    // A section abandoned after an error left out what it held, so the file
    // came in short: that error is reported as a failed run's is.
    if (ran && context.sectionError != 0) {
        ran = false;
        context.error = context.sectionError;
    }
    if (!ran) {
        // quit is the program's own end: what it drew is the whole drawing.
        const bool quit = context.error == static_cast<std::int32_t>(PostscriptError::Quit);
        importStatus = quit && group->HasChildren() ? 0 : context.error;
        // A file that passes the bounds is refused whole: what it drew so far
        // is a part of a flood, not of a drawing.
        const bool refused = context.error == static_cast<std::int32_t>(PostscriptError::LimitCheck) ||
                             context.error == static_cast<std::int32_t>(PostscriptError::Cancelled);
        if (refused)
            importStatus = context.error == static_cast<std::int32_t>(PostscriptError::Cancelled)
                               ? kImportCancelled
                           : context.memoryPassed ? kImportTooLarge
                                                  : kImportRefused;
        if (refused || !group->HasChildren()) {
            context_ = nullptr;
            pictures_.clear();
            return nullptr;
        }
    }
    DestroyPostscriptInterpreter(context);
    context_ = nullptr;
    sharedShape_ = lastShape_ = nullptr;
    pictures_.clear();
    Finish(*group);
    return group;
}

void CQN_VeskObjectImporterPs::Finish(CQN_VeskObject& group) const
{
    // Points, y upwards, become internal units with y downwards, the top-left
    // corner at the origin.
    // One pass over the drawing: the scale and the mirror map the bounds
    // exactly, so the move that follows them is known beforehand.
    constexpr double k = 96.0 / 72.0;
    const CQN_VeskBounds b = group.GetBounds();
    // Each object keeps the whole of its placement: a picture is drawn and
    // exported by its own transform, which must hold the scale to internal
    // units and the mirror as well as the image matrix. The group's matrix
    // goes into its objects, which take it in one pass each.
    group.transform = CQN_Matrix(k, 0, 0, -k, -k * b.x0, k * b.y1);
    group.PushTransformDown();
    group.UpdateVisualBounds();
}

// --- paintings ---------------------------------------------------------------------------

namespace {

/// Whether a subpath reaches beyond its first point. One only moved to, or
/// moved to and closed at once, or whose points all coincide paints nothing
/// in a fill and adds nothing to the shape.
bool HasExtent(const PostscriptSubpath& sub)
{
    return std::any_of(sub.points.begin(), sub.points.end(), [&](const PostscriptPathPoint& p) {
        return p.x != sub.points.front().x || p.y != sub.points.front().y;
    });
}

} // namespace

void CQN_VeskObjectImporterPs::AppendPaths(CQN_VeskObjectShape& shape, const PostscriptPath& path) const
{
    CQN_VeskPathList& list = shape.GetPathList();
    for (const PostscriptSubpath& sub : path.subpaths) {
        if (!HasExtent(sub))
            continue;
        // The path begun here is the one every segment of the subpath extends.
        CQN_VeskPath* const current = list.MoveToNode(
            CQN_VeskPathNode(sub.points[0].x * unitScale, sub.points[0].y * unitScale), 0, sub.points.size());
        for (std::size_t i = 1; i < sub.points.size();) {
            const PostscriptPathPoint& p = sub.points[i];
            if (p.isControl) {
                if (i + 2 >= sub.points.size())
                    break; // a curve cut short ends the subpath
                const PostscriptPathPoint &c2 = sub.points[i + 1], &e = sub.points[i + 2];
                current->CurveTo(p.x * unitScale, p.y * unitScale, c2.x * unitScale, c2.y * unitScale,
                                 e.x * unitScale, e.y * unitScale);
                i += 3;
            } else {
                current->LineTo(p.x * unitScale, p.y * unitScale);
                ++i;
            }
        }
        // A filled subpath is closed, as the fill closed it; others close when their ends meet.
        (void)list.EndPath(sub.closed ? PathEndClose : PathEndCloseIfEndsMeet);
    }
}

CQN_VeskObjectShape* CQN_VeskObjectImporterPs::BuildShapeFromPath(PostscriptPath& path)
{
    std::size_t points = 0;
    for (const PostscriptSubpath& sub : path.subpaths)
        points += sub.points.size();
    const auto samePoints = [&] {
        std::size_t i = 0;
        for (const PostscriptSubpath& sub : path.subpaths)
            for (const PostscriptPathPoint& p : sub.points) {
                if (p.x != lastPoints_[i] || p.y != lastPoints_[i + 1] ||
                    (p.isControl ? 1.0 : 0.0) != lastPoints_[i + 2])
                    return false;
                i += 3;
            }
        return true;
    };
    // A path drawn again after a grestore keeps its id: only the same
    // points make it the stroke of a painting that also filled.
    if (path.id == lastPathId_ && points == lastPointCount_ && lastShape_ != nullptr && samePoints())
        return lastShape_;
    if (std::none_of(path.subpaths.begin(), path.subpaths.end(), HasExtent))
        return nullptr;
    CQN_VeskObjectShape* shape = nullptr;
    if (path.compoundCount >= 2 && sharedShape_ != nullptr) {
        // A further member of a compound path joins the shape of the first.
        shape = sharedShape_;
        AppendPaths(*shape, path);
        if (shape != pending_.get())
            shape->UpdateVisualBounds();
    } else {
        sharedShape_ = nullptr;
        PlaceShape();
        pending_ = std::make_unique<CQN_VeskObjectShape>();
        shape = pending_.get();
        CQN_PostscriptVM_Object_GState& state = context_->gstateStack.CurrentGState();
        pendingClipGroup_ = static_cast<CQN_VeskObject*>(state.clipGroup);
        pendingTarget_ = static_cast<CQN_VeskObject*>(state.targetGroup);
        AppendPaths(*shape, path);
        shape->SetFillType(FillType::None);
        shape->SetStrokeType(StrokeType::None);
        if (path.compoundCount == 1)
            sharedShape_ = shape;
    }
    if (path.compoundCount > 0)
        ++path.compoundCount;
    lastShape_ = shape;
    lastPathId_ = path.id;
    lastPointCount_ = points;
    lastPoints_.resize(3 * points);
    double* kept = lastPoints_.data();
    for (const PostscriptSubpath& sub : path.subpaths)
        for (const PostscriptPathPoint& p : sub.points) {
            kept[0] = p.x;
            kept[1] = p.y;
            kept[2] = p.isControl ? 1.0 : 0.0;
            kept += 3;
        }
    return shape;
}

void CQN_VeskObjectImporterPs::PlaceShape()
{
    // The shape joins its group once its painting is complete, so that the
    // group's bounds grow by one child at a time and are not recomputed.
    if (!pending_)
        return;
    if (pending_->fill_type == FillType::None && pending_->stroke_type == StrokeType::None) {
        // Nothing of it is painted: a shading pattern that painted elsewhere
        // took its fill.
        if (lastShape_ == pending_.get())
            lastShape_ = nullptr, lastPathId_ = -1;
        if (sharedShape_ == pending_.get())
            sharedShape_ = nullptr;
        pending_.reset();
        return;
    }
    pending_->UpdateVisualBounds();
    if (pendingClipGroup_ != nullptr)
        (void)pendingClipGroup_->InsertChild(std::move(pending_),
                                             static_cast<int>(pendingClipGroup_->GetChildCount()) - 1);
    else if (pendingTarget_ != nullptr)
        (void)pendingTarget_->AddChild(std::move(pending_));
    pending_.reset();
}

void CQN_VeskObjectImporterPs::Touched(CQN_VeskObjectShape& shape)
{
    if (&shape != pending_.get())
        shape.UpdateVisualBounds();
}

void CQN_VeskObjectImporterPs::StrokePath(PostscriptPath& path)
{
    CQN_VeskObjectShape* shape = BuildShapeFromPath(path);
    if (shape == nullptr)
        return;
    // The line width is in user space when the path is stroked: the current
    // matrix scales it (by the mean of its two axes) to points, as it placed
    // the path, and points become internal units here, since the drawing's
    // final scaling leaves widths alone. A width of 0 is the thinnest line,
    // half a point. Caps and joins come over as the program sets them (a
    // value outside the three it knows keeps the default); dashes stay the
    // design object's default.
    const CQN_PostscriptVM_Object_GState& state = context_->gstateStack.CurrentGState();
    const double scale = std::sqrt(std::fabs(state.ctm.Determinant()));
    double points = std::fabs(state.lineWidth) * scale;
    if (!(points > 0) || !std::isfinite(points))
        points = 0.5;
    shape->SetStrokeColor(Unpack(currentColor_));
    shape->SetStrokeType(StrokeType::Color);
    (void)shape->SetStrokeWidth(points * unitScale * 96.0 / 72.0);
    if (state.lineCap >= 0 && state.lineCap <= 2)
        shape->SetLineCap(static_cast<StrokeCap>(state.lineCap));
    if (state.lineJoin >= 0 && state.lineJoin <= 2)
        shape->SetLineJoin(static_cast<StrokeJoin>(state.lineJoin));
    Touched(*shape);
}

void CQN_VeskObjectImporterPs::FillPath(PostscriptPath& path)
{
    CQN_VeskObjectShape* shape = BuildShapeFromPath(path);
    if (shape == nullptr)
        return;
    // The design fills even-odd: a nonzero fill of subpaths that overlap, or
    // of an outline that crosses itself, comes in as the outline it fills.
    // The members of a compound path share one shape and fill as one, so
    // they are left as they are.
    if (!context_->evenOddFill && shape != sharedShape_) {
        if (nonzeroScratch_ == nullptr)
            nonzeroScratch_ = std::make_unique<NonzeroScratch>();
        shape->GetPathList().RecomputeBounds();
        ResolveNonzeroFill(shape->GetPathList(), *nonzeroScratch_);
    }
    if (pendingGradient_) {
        CQN_VeskGradient gradient = MakeGradient(*pendingGradient_);
        shape->GetPathList().RecomputeBounds();
        const CQN_VeskBounds b = shape->GetPathList().GetBounds();
        gradient.FitToBounds(b.x0, b.y0, b.x1, b.y1);
        // The record's points are in device space already, as the path's are.
        SetGradientGeometry(gradient, *pendingGradient_);
        // A shading that stops at its ends paints only that part of the
        // path, as shfill paints it in a clip. The members of a compound
        // path fill as one and take the gradient whole.
        if (shape == sharedShape_ || !ShadePartOf(*shape, gradient, b))
            FillWithGradient(*shape, gradient, *pendingGradient_);
    } else {
        shape->SetFillColor(Unpack(currentColor_));
        shape->SetFillType(FillType::Color);
    }
    Touched(*shape);
}

void CQN_VeskObjectImporterPs::ClipToPath(PostscriptPath& path)
{
    PlaceShape();
    sharedShape_ = lastShape_ = nullptr;
    lastPathId_ = -1;
    if (path.subpaths.empty())
        return;
    // The clip shape goes into the clip folder, not into the drawing.
    auto clipShape = std::make_unique<CQN_VeskObjectShape>();
    AppendPaths(*clipShape, path);
    clipShape->SetFillColor(CQN_Color::FromRgb(1, 1, 1));
    clipShape->SetFillType(FillType::Color);
    clipShape->SetStrokeType(StrokeType::None);
    clipShape->UpdateVisualBounds();

    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->name = CQN_WideString(u"<clipped>");
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = CQN_WideString(u"<ClipMask>");
    CQN_VeskObject* folderRaw = folder.get();
    (void)folder->AddChild(std::move(clipShape));
    // The clip prints but is not cut.
    folder->SetCutStyle(CutStyle::PrintCutPrint);
    (void)group->AddChild(std::move(folder));
    group->SetClip(ClipMode::Parent);
    CQN_VeskObject* groupRaw = group.get();
    Insert(*context_, std::move(group));
    CQN_PostscriptVM_Object_GState& state = context_->gstateStack.CurrentGState();
    state.clipGroup = groupRaw;
    state.clipFolder = folderRaw;
    state.targetGroup = groupRaw;
}

namespace {

/// What the shading paints of the clip's bounds: its coordinates are in
/// device space, the bounds' space, and go back through its matrix to the
/// shading's own space, where its ends and circles lie. With
/// `wholeIsEverywhere`, bounds that the shading paints whole give Everywhere.
ShadedArea ShadingArea(const CQN_PostscriptParser_Gradient& record, const CQN_VeskBounds& b,
                       CQN_VeskObjectShape& shape, bool wholeIsEverywhere = false)
{
    CQN_Matrix inverse = record.matrix;
    const double scale = std::sqrt(std::fabs(record.matrix.Determinant()));
    if (!inverse.Invert() || !(scale > 0))
        return ShadedArea::Everywhere;
    std::vector<CQN_Point> window;
    for (const CQN_Point corner :
         {CQN_Point{b.x0, b.y0}, CQN_Point{b.x1, b.y0}, CQN_Point{b.x1, b.y1}, CQN_Point{b.x0, b.y1}})
        window.push_back(inverse.Apply(corner));
    double coords[6];
    if (record.kind == 2) {
        const CQN_Point p0 = inverse.Apply({record.x0, record.y0}),
                        p1 = inverse.Apply({record.x1, record.y1});
        coords[0] = p0.x, coords[1] = p0.y, coords[2] = p1.x, coords[3] = p1.y;
    } else if (record.kind == 3) {
        // The radii were scaled by the matrix's mean scale.
        const CQN_Point c0 = inverse.Apply({record.cx0, record.cy0}),
                        c1 = inverse.Apply({record.cx1, record.cy1});
        coords[0] = c0.x, coords[1] = c0.y, coords[2] = record.r0 / scale;
        coords[3] = c1.x, coords[4] = c1.y, coords[5] = record.r1 / scale;
    } else {
        return ShadedArea::Everywhere;
    }
    if (wholeIsEverywhere && ShadingCoversWindow(record.kind, coords, record.extend, window))
        return ShadedArea::Everywhere;
    return OutlineShadedArea(
        record.kind, coords, record.extend, window,
        [&](const CQN_Point& p) { return record.matrix.Apply(p); }, shape);
}

} // namespace

bool CQN_VeskObjectImporterPs::ShadePartOf(CQN_VeskObjectShape& shape, const CQN_VeskGradient& gradient,
                                           const CQN_VeskBounds& b)
{
    const CQN_PostscriptParser_Gradient& record = *pendingGradient_;
    auto painted = std::make_unique<CQN_VeskObjectShape>();
    switch (ShadingArea(record, b, *painted, true)) {
    case ShadedArea::Everywhere:
        return false;
    case ShadedArea::Nowhere:
        break;
    case ShadedArea::Outlined: {
        // The path clips the part the shading paints: a clip group of its
        // own, laid where the shape is, ahead of it.
        auto clipShape =
            std::unique_ptr<CQN_VeskObjectShape>(static_cast<CQN_VeskObjectShape*>(shape.Clone().release()));
        clipShape->SetFillColor(CQN_Color::FromRgb(1, 1, 1));
        clipShape->SetFillType(FillType::Color);
        clipShape->SetStrokeType(StrokeType::None);
        clipShape->UpdateVisualBounds();
        auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
        folder->name = CQN_WideString(u"<ClipMask>");
        (void)folder->AddChild(std::move(clipShape));
        folder->SetCutStyle(CutStyle::PrintCutPrint);
        painted->SetStrokeType(StrokeType::None);
        FillWithGradient(*painted, gradient, record);
        painted->UpdateVisualBounds();
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->name = CQN_WideString(u"<clipped>");
        (void)group->AddChild(std::move(painted));
        (void)group->AddChild(std::move(folder));
        group->SetClip(ClipMode::Parent);
        if (&shape != pending_.get())
            Insert(*context_, std::move(group));
        else if (pendingClipGroup_ != nullptr)
            (void)pendingClipGroup_->InsertChild(std::move(group),
                                                 static_cast<int>(pendingClipGroup_->GetChildCount()) - 1);
        else if (pendingTarget_ != nullptr)
            (void)pendingTarget_->AddChild(std::move(group));
        break;
    }
    }
    // The shape keeps its outline for a stroke of the same painting; one
    // that is not stroked is left out when it is placed.
    shape.SetFillType(FillType::None);
    Touched(shape);
    return true;
}

void CQN_VeskObjectImporterPs::ShadeFill(std::unique_ptr<CQN_PostscriptParser_Gradient> record)
{
    PlaceShape();
    auto* clipGroup = static_cast<CQN_VeskObject*>(context_->gstateStack.CurrentGState().clipGroup);
    if (record == nullptr)
        return;
    const CQN_VeskBounds b = clipGroup != nullptr ? clipGroup->GetBounds() : PageBox(*context_);
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    switch (ShadingArea(*record, b, *shape)) {
    case ShadedArea::Everywhere:
        (void)shape->GetPathList().AddRect(b.x0, b.y0, b.x1, b.y1);
        break;
    case ShadedArea::Nowhere:
        return;
    case ShadedArea::Outlined:
        break;
    }
    shape->SetStrokeType(StrokeType::None);
    CQN_VeskGradient gradient = MakeGradient(*record);
    gradient.FitToBounds(b.x0, b.y0, b.x1, b.y1);
    SetGradientGeometry(gradient, *record);
    FillWithGradient(*shape, gradient, *record);
    shape->UpdateVisualBounds();
    Insert(*context_, std::move(shape));
}

void CQN_VeskObjectImporterPs::PlaceImage(CQN_PostscriptParser_Image& record)
{
    PlaceShape();
    if (!record.image || !record.image->HasPixels())
        return;
    const CQN_Image& raster = *record.image;
    std::unique_ptr<CQN_VeskObjectImage> object = ImageOf(raster);
    if (!object)
        return;
    CQN_VeskObject* target = Target(*context_);
    if (target == nullptr)
        return;
    CQN_PostscriptVM_Object_GState& state = context_->gstateStack.CurrentGState();
    const double w = raster.Width(), h = raster.Height();
    if (record.boxFound && record.boxWidth != 0 && record.boxHeight != 0) {
        object->ApplyMatrix(CQN_Matrix(1 / w, 0, 0, 1 / h, 0, 0), TransformStore);
        object->ApplyMatrix(CQN_Matrix(record.boxWidth, 0, 0, record.boxHeight, 0, 0), TransformStore);
        state.ctm = state.ctm * CQN_Matrix(1 / record.boxWidth, 0, 0, 1 / record.boxHeight, 0, 0);
    } else {
        // The image matrix maps user space to the samples; its inverse puts
        // the frame's rows, the first row of samples at y = 0, where the
        // matrix puts them.
        CQN_Matrix inverse;
        if (!InvertPostscriptMatrix(record.matrix, inverse))
            return;
        object->ApplyMatrix(inverse, TransformStore);
    }
    object->ApplyMatrix(state.ctm, TransformStore);
    // A picture takes its place in painting order, over what was drawn before.
    Insert(*context_, std::move(object));
}

std::unique_ptr<CQN_VeskObjectImage> CQN_VeskObjectImporterPs::ImageOf(const CQN_Image& raster)
{
    // Writers repeat a picture (a logo on every tile, a marker at every
    // point): each copy shares the first one's picture and stored file.
    const std::string_view pixels(reinterpret_cast<const char*>(raster.Pixels()), raster.ByteSize());
    const std::size_t digest = std::hash<std::string_view>()(pixels) ^
                               (static_cast<std::size_t>(raster.Width()) * 31 + raster.Height());
    std::vector<std::unique_ptr<CQN_VeskObjectImage>>& same = pictures_[digest];
    for (const std::unique_ptr<CQN_VeskObjectImage>& known : same) {
        const CQN_Image* picture = known->GetPicture();
        if (picture != nullptr && picture->Width() == raster.Width() &&
            picture->Height() == raster.Height() && picture->BitsPerPixel() == raster.BitsPerPixel() &&
            picture->ByteSize() == raster.ByteSize() &&
            std::equal(pixels.begin(), pixels.end(), reinterpret_cast<const char*>(picture->Pixels())))
            return std::unique_ptr<CQN_VeskObjectImage>(
                static_cast<CQN_VeskObjectImage*>(known->Clone().release()));
    }
    auto object = std::make_unique<CQN_VeskObjectImage>();
    if (!object->SetImage(raster, ImageStoreNew))
        return nullptr;
    auto copy =
        std::unique_ptr<CQN_VeskObjectImage>(static_cast<CQN_VeskObjectImage*>(object->Clone().release()));
    same.push_back(std::move(object));
    return copy;
}

void CQN_VeskObjectImporterPs::SetColor(double r, double g, double b)
{
    pendingGradient_.reset();
    currentColor_ = Pack(r, g, b);
}
