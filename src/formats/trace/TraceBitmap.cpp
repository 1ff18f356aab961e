/*
 * Turns a bitmap into vector outlines and delivers them as an SVG file, as a shape object, or as a
 * group with one shape per colour. The black-and-white paths build a two-level bitmap, let
 * TraceBitmapCurves fill a tree of closed curves, and walk that tree to write SVG text or to build
 * a shape. The colour tracer gets one tree per colour, builds each shape with the same BuildShape,
 * trims the last layer where asked and stacks the layers in a group. resolution_ has to be set
 * before BuildShape runs, because it gives the scale of every point. Results stay in the tracer
 * until the matching Take method moves them out.
 */
#include "formats/trace/TraceBitmap.h"

#include "foundation/files/FilePath.h"
#include "foundation/files/OFStream.h"
#include "imaging/codecs/Bmp.h"
#include "formats/svgpdf/svgwriter/SvgWriter.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/ObjectUtilsRemoveDoubleLines.h"
#include "model/path/Path.h"

#include <fmt/format.h>

#include <functional>

namespace {

/// Visits the curves of a tree: each top-level outline, then each child, then
/// the tree below each child; depth counts the levels.
void WalkTree(const PATH_TYPE* first, int depth, const std::function<void(const PATH_TYPE&, int)>& visit)
{
    for (const PATH_TYPE* p = first; p; p = p->next_sibling) {
        visit(*p, depth);
        for (const PATH_TYPE* child = p->first_child; child; child = child->next_sibling) {
            visit(*child, depth + 1);
            // Going down by two levels keeps the parity that WriteTraceSvg relies on. An outline A
            // with a child B, which itself has a child C, is visited as A at 0, B at 1 and C at 2.
            // A null first_child ends the recursion at once.
            WalkTree(child->first_child, depth + 2, visit);
        }
    }
}

/// The first top-level path of a tree: the flat list starts with it.
const PATH_TYPE* TopLevel(const TracePathList& tree)
{
    // Null for an empty tree, which WalkTree takes as nothing to visit.
    return tree.first;
}

} // namespace

// Writes the whole tree as a single path element, so that inner curves cut holes in the outer ones
// instead of being painted over them. The pen position is tracked in cx and cy because nearly all
// coordinates are written relative to it. Returns false when the file cannot be opened or closed
// properly.
bool WriteTraceSvg(const std::string& path, const TracePathList& tree, int width, int height, bool flip,
                   double resolution)
{
    CQN_FilePath file;
    file.SetPath(path);
    CQN_OFStream out;
    // An empty path names no file; clearing it would send the working folder
    // to the trash.
    if (path.empty())
        return false;
    if (!out.Open(file, OpenMode::Text)) {
        // Whatever stands at the path goes to the trash, where the user can
        // still get it back, and the file is made once more. The upside-down
        // writer's caller ignores a failure, so it gives up at once.
        if (flip)
            return false;
        (void)file.MoveToRecycleBin();
        if (!out.Open(file, OpenMode::Text))
            return false;
    }
    // A viewBox with a zero side turns off rendering in SVG, so an empty side becomes 1.
    width = width == 0 ? 1 : width;
    height = height == 0 ? 1 : height;
    out << "<?xml version=\"1.0\" standalone=\"no\"?>\n"
        << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
        << " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
        << "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n"
        << fmt::format(" width=\"{}pt\" height=\"{}pt\" viewBox=\"0 0 {} {}\"\n", width, height, width, height)
        << " >\n";
    out << "<g transform=\"";
    // The flip maps y to height - y: with a height of 100, a point at y = 30 is drawn at 70. SVG
    // applies the rightmost transform first, so the scale has to stand after the translate.
    if (flip)
        out << fmt::format("translate({:.0f},{:.0f}) scale({:f},{:f})", 0.0, static_cast<double>(height), 1.0, -1.0);
    else
        out << fmt::format("scale({:f},{:f})", 1.0, 1.0);
    out << "\"\n" << fmt::format("fill=\"#{:06x}\" stroke=\"none\">\n", 0) << "<path d=\"";
    // Points are scaled from 72 units per inch to the wanted resolution: at 144 the factor is 2,
    // and (10, 5) becomes (20, 10).
    const double scale = resolution / 72.0;
    double cx = 0, cy = 0;
    char last = 0;
    auto point = [&](const TracePoint& p) { return TracePoint{p.x * scale, p.y * scale}; };
    WalkTree(TopLevel(tree), 0, [&](const PATH_TYPE& p, int depth) {
        const CURVE_TYPE& c = p.curve;
        if (c.count == 0)
            return;
        // The curves are closed, so the end point of the last segment is also where the first one
        // starts.
        const TracePoint start = point(c.controls[static_cast<size_t>(c.count - 1)][2]);
        // An even depth starts with an absolute M, an odd one with an m relative to the pen. The
        // "z" below returns the pen to the start of its subpath, which is also the end of the last
        // segment, so cx and cy still hold the true pen position when the next curve begins.
        if (depth % 2 == 0) {
            out << fmt::format("M{:.3f} {:.3f} ", start.x, start.y);
            last = 'M';
        } else {
            out << fmt::format("m{:.3f} {:.3f} ", start.x - cx, start.y - cy);
            last = 'm';
        }
        cx = start.x;
        cy = start.y;
        for (int i = 0; i < c.count; ++i) {
            const auto& s = c.controls[static_cast<size_t>(i)];
            if (c.tags[static_cast<size_t>(i)] == SegmentTag::Curve) {
                const TracePoint a = point(s[0]), b = point(s[1]), e = point(s[2]);
                // SVG repeats the previous command when only numbers follow, so the letter is
                // written just once for a run of curves. All three points are relative to the
                // start of the segment, not to each other, which is why cx and cy move only after
                // the whole triple is written.
                out << (last == 'c' ? "" : "c")
                    << fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} ", a.x - cx, a.y - cy, b.x - cx, b.y - cy,
                                   e.x - cx, e.y - cy);
                last = 'c';
                cx = e.x;
                cy = e.y;
            } else {
                // A corner segment is two straight lines, to the corner in s[1] and on to the end
                // in s[2]; s[0] is not used. Each line is relative to the end of the one before,
                // so the pen moves inside the loop.
                for (int k = 1; k <= 2; ++k) {
                    const TracePoint q = point(s[static_cast<size_t>(k)]);
                    out << (last == 'l' ? "" : "l") << fmt::format("{:.3f} {:.3f} ", q.x - cx, q.y - cy);
                    last = 'l';
                    cx = q.x;
                    cy = q.y;
                }
            }
        }
        out << "z ";
    });
    out << "\"/>\n</g>\n</svg>\n";
    return out.Close();
}

// Traces straight to a file, keeping no shape. The picture takes a detour through a temporary
// 24-bit BMP, which ReadBmpBitmap reads back and splits into black and white at black_level.
// NoPixels is returned for an empty image, for a temporary file that cannot be written and for a
// failed SVG alike.
int32_t CQN_TraceBitmap::Trace(const CQN_Image& image, const std::string& outputPath, const TRACE_PARAMS& params)
{
    if (!image.HasPixels())
        return static_cast<int32_t>(TraceResult::NoPixels);
    resolution_ = params.resolution;
    CQN_FilePath temporary;
    temporary.SetInTempFolder("tmp_bmp.bmp", true);
    if (!WriteBmp24(image.Width(), image.Height(), image.BitsPerPixel(), image.Pixels(), temporary.GetPathUtf8()))
        return static_cast<int32_t>(TraceResult::NoPixels);
    BITMAP_TYPE bitmap;
    const int32_t read = ReadBmpBitmap(temporary.GetPathUtf8(), params.black_level, bitmap);
    // The reader's own code is handed on unchanged, so callers may get values that are not chosen
    // here.
    if (read != 0)
        return read;
    TracePathList tree;
    if (TraceBitmapCurves(bitmap, params, tree) != 0)
        return static_cast<int32_t>(TraceResult::OutOfMemory);
    CQN_FilePath output;
    output.SetPath(outputPath);
    if (output.Exists())
        (void)output.Delete();
    // The flipped form is asked for here, whereas TracePixels writes its SVG unflipped. With flip
    // set, a file that cannot be opened is not retried.
    if (!WriteTraceSvg(outputPath, tree, bitmap.width, bitmap.height, true, resolution_))
        return static_cast<int32_t>(TraceResult::NoPixels);
    return static_cast<int32_t>(TraceResult::Ok);
}

CQN_TraceBitmap4::~CQN_TraceBitmap4() = default;

// Moves the shape to the caller; a second call without a new trace returns null. It is also null
// after a trace that had no pixels, although that trace reports Ok.
std::unique_ptr<CQN_VeskObjectShape> CQN_TraceBitmap4::TakeResult()
{
    return std::move(result_);
}

int32_t CQN_TraceBitmap4::TraceImage(const CQN_Image& image, const std::string& outputPath, const TRACE_PARAMS& params)
{
    return TracePixels(image.Pixels(), image.Width(), image.Height(), image.BitsPerPixel(), image.RowBytes(), outputPath,
                       params);
}

// Makes one closed path per curve, holes included, all in one shape and scaled as in
// WriteTraceSvg. Null means that the stop callback asked to end; a tree without curves gives an
// empty shape instead, so callers can tell the two apart.
std::unique_ptr<CQN_VeskObjectShape> CQN_TraceBitmap4::BuildShape(const TracePathList& tree) const
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    const double scale = resolution_ / 72.0;
    bool stopped = false;
    WalkTree(TopLevel(tree), 0, [&](const PATH_TYPE& p, int) {
        const CURVE_TYPE& c = p.curve;
        if (stopped || c.count == 0)
            return;
        // The callback is asked once per curve. WalkTree cannot be left early, so the flag makes
        // the remaining visits return at once without asking again.
        if (stop_ && stop_()) {
            stopped = true;
            return;
        }
        auto path = std::make_unique<CQN_VeskPath>();
        const TracePoint& start = c.controls[static_cast<size_t>(c.count - 1)][2];
        path->MoveTo(start.x * scale, start.y * scale);
        for (int i = 0; i < c.count; ++i) {
            const auto& s = c.controls[static_cast<size_t>(i)];
            if (c.tags[static_cast<size_t>(i)] == SegmentTag::Curve) {
                path->CurveTo(s[0].x * scale, s[0].y * scale, s[1].x * scale, s[1].y * scale, s[2].x * scale, s[2].y * scale);
            } else {
                path->LineTo(s[1].x * scale, s[1].y * scale);
                path->LineTo(s[2].x * scale, s[2].y * scale);
            }
        }
        path->Close();
        shape->GetPathList().AddPath(std::move(path));
        shape->UpdateVisualBounds();
    });
    if (stopped)
        return nullptr;
    return shape;
}

int32_t CQN_TraceBitmap4::TracePixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, size_t rowStride,
                                      const std::string& outputPath, const TRACE_PARAMS& params)
{
    // The old result goes first, so that a trace that fails early cannot leave the previous shape
    // to be taken.
    result_.reset();
    if (pixels == nullptr)
        return static_cast<int32_t>(TraceResult::Ok);
    // Hull mode skips the curve tracer: it joins the outline points with straight lines in pixel
    // coordinates, without the resolution scale, and writes no SVG. With fewer than two points the
    // result is an empty shape, still reported as Ok.
    if (params.mode == static_cast<int32_t>(TraceBitmapMode::Hull)) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        const CQN_PointList outline = TraceHullOutline(pixels, width, height, rowStride);
        if (outline.size() >= 2) {
            auto path = std::make_unique<CQN_VeskPath>();
            path->MoveTo(outline[0].x, outline[0].y);
            for (size_t i = 1; i < outline.size(); ++i)
                path->LineTo(outline[i].x, outline[i].y);
            (void)path->CloseIfEndsMeet();
            shape->GetPathList().AddPath(std::move(path));
            shape->UpdateVisualBounds();
        }
        result_ = std::move(shape);
        return static_cast<int32_t>(TraceResult::Ok);
    }
    resolution_ = params.resolution;
    BITMAP_TYPE bitmap;
    if (!BuildBitmapFromPixels(pixels, width, height, bitsPerPixel, rowStride, params, bitmap))
        return static_cast<int32_t>(TraceResult::NoBitmap);
    TracePathList tree;
    const int32_t traced = TraceBitmapCurves(bitmap, params, tree, stop_);
    // TraceBitmapCurves gets the same stop callback and answers -2 when it was stopped; other
    // nonzero values are reported as OutOfMemory.
    if (traced == -2)
        return static_cast<int32_t>(TraceResult::Stopped);
    if (traced != 0)
        return static_cast<int32_t>(TraceResult::OutOfMemory);
    result_ = BuildShape(tree);
    if (result_ == nullptr)
        return static_cast<int32_t>(TraceResult::Stopped);
    // The threshold is given in bitmap pixels and is scaled like the points: 3 at a resolution of
    // 144 becomes 6. Only the shape is changed; the SVG below is written from the untouched tree.
    if (params.single_line_threshold > 0) {
        // A thin pen line traced as an outline and its hole becomes one path.
        CQN_VeskObjectUtilsRemoveDoubleLines doubles;
        doubles.AddObject(result_.get());
        (void)doubles.Run(params.single_line_threshold * resolution_ / 72.0);
    }
    if (params.write_svg) {
        CQN_FilePath output;
        output.SetPath(outputPath);
        if (output.Exists())
            (void)output.Delete();
        // When this fails, result_ keeps the finished shape, so it can still be taken after
        // SvgFailed.
        if (!WriteTraceSvg(outputPath, tree, bitmap.width, bitmap.height, false, resolution_))
            return static_cast<int32_t>(TraceResult::SvgFailed);
    }
    return static_cast<int32_t>(TraceResult::Ok);
}

// The colour tracer -------------------------------------------------------------

namespace {

/// One path element for a traced layer: filled and outlined in its fill colour.
void AddShapeToSvgGroup(CQN_VeskObject& object, svgwriter::CQN_SvgGroup& group)
{
    using namespace svgwriter;
    auto element = std::make_unique<CQN_SvgPath>();
    auto style = std::make_unique<CQN_SvgStyle>();
    CQN_Color fill;
    (void)object.GetFillColor(fill);
    style->SetFillColor(fill.ToColorRef());
    style->SetStrokeColor(fill.ToColorRef());
    style->SetFlags(kSvgFill | kSvgStroke);
    element->SetStyle(std::move(style));
    // Nodes form a flat list in which a curve is two control nodes followed by its end node. The
    // nodes on, control, control, on, on therefore give a move-to, a cubic curve and a line-to.
    // Control nodes before the first on-curve node have no start point and are skipped, and a path
    // made only of them is left out.
    for (const auto& entry : object.GetPathList().Paths()) {
        const auto nodes = entry->Nodes();
        size_t i = 0;
        while (i < nodes.size() && nodes[i].IsControl())
            ++i;
        if (i >= nodes.size())
            continue;
        element->AddCommand(std::make_unique<CQN_SvgPathCommandMoveTo>(nodes[i].x, nodes[i].y));
        for (++i; i < nodes.size();) {
            if (!nodes[i].IsControl()) {
                element->AddCommand(std::make_unique<CQN_SvgPathCommandLineTo>(nodes[i].x, nodes[i].y));
                ++i;
            } else if (i + 2 < nodes.size()) {
                element->AddCommand(std::make_unique<CQN_SvgPathCommandCubicCurve>(
                    nodes[i].x, nodes[i].y, nodes[i + 1].x, nodes[i + 1].y, nodes[i + 2].x, nodes[i + 2].y));
                i += 3;
            } else {
                // Too few nodes remain for a full curve, so the rest of this path is dropped.
                break;
            }
        }
        if (entry->closed)
            element->AddCommand(std::make_unique<CQN_SvgPathCommandClosePath>());
    }
    group.AddChild(std::move(element));
}

} // namespace

// Builds a shape per traced colour, removes the empty ones, may trim the last to the silhouette of
// the others, then moves them all into group_. The SVG is written last, from the group, so it
// shows the trimmed layers in their final order.
int32_t CQN_TraceBitmap4Color::TraceImage(const CQN_Image& image, const std::string& outputPath,
                                          const TRACE_PARAMS& traceParams)
{
    layers.clear();
    layer_count = 0;
    group_.reset();
    // Only the address is kept, so the member is valid no longer than the caller's parameters.
    params = &traceParams;
    resolution_ = traceParams.resolution;
    std::vector<TraceColorLayer> traced;
    if (!TraceColorLayers(image, traceParams, traced))
        return static_cast<int32_t>(TraceResult::NoPalette);
    for (TraceColorLayer& t : traced) {
        Layer layer;
        layer.color = t.color;
        // A failed layer is added without a shape and is removed again by the erase_if below.
        if (!t.failed) {
            std::unique_ptr<CQN_VeskObjectShape> shape = BuildShape(t.paths);
            if (shape == nullptr) // stopped: the layer stays out
                continue;
            // The colour is packed as 0x00BBGGRR: 0x000080FF gives red 1.0, green about 0.5 and
            // blue 0.
            const CQN_Color colour = CQN_Color::FromRgb((t.color & 0xFF) / 255.0, ((t.color >> 8) & 0xFF) / 255.0,
                                                        ((t.color >> 16) & 0xFF) / 255.0);
            shape->SetFillType(FillType::Color);
            shape->SetFillColor(colour);
            shape->SetStrokeType(StrokeType::Color);
            shape->SetStrokeColor(colour);
            if (shape->CountPathEntriesOwn() > 0)
                ++layer_count;
            layer.shape = std::move(shape);
        }
        layers.push_back(std::move(layer));
    }
    // Made even if no layer is left, so that a trace reaching this point yields an empty group and
    // not null, and WriteSvg has a group to walk.
    group_ = std::make_unique<CQN_VeskObjectGroup>();
    // Layers that traced to nothing go, so that every remaining one has paths.
    std::erase_if(layers, [](const Layer& l) { return !l.shape || l.shape->CountPathEntriesOwn() == 0; });

    // The trim needs at least one earlier layer to form the silhouette, hence the size test.
    if (layers.size() > 1 && traceParams.trim_last_layer && image.GetTag() == 0 && layers.back().shape) {
        CQN_VeskObjectUtilsOffset offset;
        for (size_t i = 0; i + 1 < layers.size(); ++i)
            (void)offset.CollectItems(layers[i].shape.get());
        OffsetSettings settings;
        settings.join = OffsetCorner::Regular;
        // With no distance the outline is not grown; the offset tool serves here to merge the
        // earlier layers into one shape.
        settings.distance = 0.0;
        settings.miterLimit = 8.0;
        settings.tolerance = 0.1;
        // The silhouette of the earlier colours, without their holes: the
        // last colour shows through those holes and must keep them.
        settings.smooth = false;
        settings.blackout = true;
        settings.traceImages = false;
        settings.traceThreshold = 128;
        settings.traceSmooth = 75;
        settings.traceDetail = 2;
        std::unique_ptr<CQN_VeskObjectShape> outline = offset.CreateOffset(settings);
        std::unique_ptr<CQN_VeskObject> trimmed;
        if (outline) {
            CQN_VeskObjectUtilsBoolOp intersect;
            intersect.AddObject(layers.back().shape.get());
            intersect.AddObject(outline.get());
            trimmed = intersect.Intersect(BoolOpSmooth | BoolOpUnwrap).Release();
        }
        // A last colour lying wholly outside the others trims to nothing.
        if (trimmed && trimmed->CountPathEntries(true) > 0) {
            // The appearance has to be copied before the assignment below, which destroys the old
            // shape that holds it.
            layers.back().shape->CopyAppearanceTo(*trimmed);
            layers.back().shape = std::move(trimmed);
        } else {
            layers.pop_back();
        }
    }
    // The last layer first: it is drawn below the earlier colours.
    int position = 1;
    // Layers A, B, C enter the group as C, B, A, named "1", "2" and "3".
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (!it->shape)
            continue;
        it->shape->name = CQN_WideString::FromUtf8(fmt::format("{}", position++));
        (void)group_->AddChild(std::move(it->shape));
    }
    // The shapes now belong to the group and the entries hold only null pointers, so they are
    // cleared.
    layers.clear();
    if (traceParams.write_svg && !WriteSvg(outputPath, image.Width(), image.Height()))
        return static_cast<int32_t>(TraceResult::SvgFailed);
    return static_cast<int32_t>(TraceResult::Ok);
}

// Hands over the group and leaves null behind until the next trace.
std::unique_ptr<CQN_VeskObject> CQN_TraceBitmap4Color::TakeGroup()
{
    return std::move(group_);
}

// Needs group_ to be present, so it has to run before TakeGroup. The document is written in one
// pass: start tag, then the group with its paths, then the closing tag.
bool CQN_TraceBitmap4Color::WriteSvg(const std::string& path, int width, int height) const
{
    CQN_FilePath output;
    output.SetPath(path);
    if (output.Exists())
        (void)output.Delete();
    svgwriter::CQN_SvgDocument svg;
    svgwriter::CQN_SvgHeader header;
    header.flags = 0xffff;
    header.width = width;
    header.height = height;
    header.unit = 0;
    header.dpi = 72;
    if (!svgwriter::WriteSvgDocument(svg, output, header))
        return false;
    auto group = std::make_unique<svgwriter::CQN_SvgGroup>();
    for (const auto& child : group_->Children())
        AddShapeToSvgGroup(*child, *group);
    group->Write(svg);
    // Write errors surface here, since writing the group reports nothing itself.
    return svgwriter::CloseSvgDocument(svg);
}
