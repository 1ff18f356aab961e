#include "formats/trace/TraceBitmap.h"

#include "foundation/files/FilePath.h"
#include "foundation/files/OFStream.h"
#include "imaging/codecs/Bmp.h"
#include "model/object/ObjectShape.h"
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
            WalkTree(child->first_child, depth + 2, visit);
        }
    }
}

/// The first top-level path of a tree: the flat list starts with it.
const PATH_TYPE* TopLevel(const TracePathList& tree)
{
    return tree.first;
}

} // namespace

bool WriteTraceSvg(const std::string& path, const TracePathList& tree, int width, int height, bool flip,
                   double resolution)
{
    CQN_FilePath file;
    file.SetPath(path);
    CQN_OFStream out;
    if (path.empty() || !out.Open(file, OpenMode::Text))
        return false;
    width = width == 0 ? 1 : width;
    height = height == 0 ? 1 : height;
    out << "<?xml version=\"1.0\" standalone=\"no\"?>\n"
        << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
        << " \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
        << "<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n"
        << fmt::format(" width=\"{}pt\" height=\"{}pt\" viewBox=\"0 0 {} {}\"\n", width, height, width, height)
        << " >\n";
    out << "<g transform=\"";
    if (flip)
        out << fmt::format("translate({:.0f},{:.0f}) scale({:f},{:f})", 0.0, static_cast<double>(height), 1.0, -1.0);
    else
        out << fmt::format("scale({:f},{:f})", 1.0, 1.0);
    out << "\"\n" << fmt::format("fill=\"#{:06x}\" stroke=\"none\">\n", 0) << "<path d=\"";
    const double scale = resolution / 72.0;
    double cx = 0, cy = 0;
    char last = 0;
    auto point = [&](const TracePoint& p) { return TracePoint{p.x * scale, p.y * scale}; };
    WalkTree(TopLevel(tree), 0, [&](const PATH_TYPE& p, int depth) {
        const CURVE_TYPE& c = p.curve;
        if (c.count == 0)
            return;
        const TracePoint start = point(c.controls[static_cast<size_t>(c.count - 1)][2]);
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
                out << (last == 'c' ? "" : "c")
                    << fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} ", a.x - cx, a.y - cy, b.x - cx, b.y - cy,
                                   e.x - cx, e.y - cy);
                last = 'c';
                cx = e.x;
                cy = e.y;
            } else {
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
    if (read != 0)
        return read;
    TracePathList tree;
    if (TraceBitmapCurves(bitmap, params, tree) != 0)
        return static_cast<int32_t>(TraceResult::OutOfMemory);
    CQN_FilePath output;
    output.SetPath(outputPath);
    if (output.Exists())
        (void)output.Delete();
    if (!WriteTraceSvg(outputPath, tree, bitmap.width, bitmap.height, true, resolution_))
        return static_cast<int32_t>(TraceResult::NoPixels);
    return static_cast<int32_t>(TraceResult::Ok);
}

CQN_TraceBitmap4::~CQN_TraceBitmap4() = default;

std::unique_ptr<CQN_VeskObjectShape> CQN_TraceBitmap4::TakeResult()
{
    return std::move(result_);
}

int32_t CQN_TraceBitmap4::TraceImage(const CQN_Image& image, const std::string& outputPath, const TRACE_PARAMS& params)
{
    return TracePixels(image.Pixels(), image.Width(), image.Height(), image.BitsPerPixel(), image.RowBytes(), outputPath,
                       params);
}

std::unique_ptr<CQN_VeskObjectShape> CQN_TraceBitmap4::BuildShape(const TracePathList& tree) const
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    const double scale = resolution_ / 72.0;
    WalkTree(TopLevel(tree), 0, [&](const PATH_TYPE& p, int) {
        const CURVE_TYPE& c = p.curve;
        if (c.count == 0)
            return;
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
    return shape;
}

int32_t CQN_TraceBitmap4::TracePixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, size_t rowStride,
                                      const std::string& outputPath, const TRACE_PARAMS& params)
{
    result_.reset();
    if (pixels == nullptr)
        return static_cast<int32_t>(TraceResult::Ok);
    if (params.mode == static_cast<int32_t>(TraceMode::Hull)) {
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
    if (TraceBitmapCurves(bitmap, params, tree) != 0)
        return static_cast<int32_t>(TraceResult::OutOfMemory);
    // Removing doubled outlines (single_line_threshold) is a path operation;
    // it is applied by the callers that have it.
    result_ = BuildShape(tree);
    if (params.write_svg) {
        CQN_FilePath output;
        output.SetPath(outputPath);
        if (output.Exists())
            (void)output.Delete();
        if (!WriteTraceSvg(outputPath, tree, bitmap.width, bitmap.height, false, resolution_))
            return static_cast<int32_t>(TraceResult::SvgFailed);
    }
    return static_cast<int32_t>(TraceResult::Ok);
}
