// SVG export of object paths through the writer's sink, and the matrix log.

#include "model/object/Object.h"

#include "foundation/files/AtomicFileWriter.h"

#include <fmt/format.h>


void CQN_VeskObject::LogMatrix(const CQN_FilePath& path) const
{
    if (path.IsEmpty())
        return;
    const auto& m = transform.m;
    // Values are rounded to two decimals, and the outcome of the write is ignored, so a failed log
    // goes unnoticed.
    const std::string text = fmt::format("Matrix: {:.2f}, {:.2f}, {:.2f}\n\t{:.2f}, {:.2f}, {:.2f}\n\t{:.2f}, "
                                         "{:.2f}, {:.2f}\n",
                                         m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1],
                                         m[2][2]);
    (void)WriteFileAtomically(path.GetPathUtf8(), std::string_view(text));
}

void CQN_VeskObject::ExportSvgPath(const CQN_VeskPath* path, CQN_VeskSvgSink& sink, const double* scale)
{
    if (path == nullptr || path->IsEmpty())
        return;
    // A null scale gives a factor of 1, and a scale of 72 gives 72 / 96 = 0.75.
    const double k = (scale ? *scale : UnitsPerInch) / UnitsPerInch;
    const auto nodes = path->Nodes();
    // Leading control nodes are skipped so that the path starts on an anchor. With no anchor at
    // all, nothing reaches the sink.
    std::size_t i = 0;
    while (i < nodes.size() && !nodes[i].IsAnchor())
        ++i;
    if (i >= nodes.size())
        return;
    CQN_Color fill;
    GetFillColor(fill);
    sink.BeginPath(fill.ToColorRef());
    sink.MoveTo(k * nodes[i].x, k * nodes[i].y);
    for (++i; i < nodes.size();) {
        // A control node opens a group of three: two controls and the end point. Nodes A C C A
        // give one MoveTo and one CurveTo. An incomplete group ends the loop, but EndPath still
        // follows.
        if (nodes[i].IsControl()) {
            if (i + 2 >= nodes.size())
                break;
            sink.CurveTo(k * nodes[i].x, k * nodes[i].y, k * nodes[i + 1].x, k * nodes[i + 1].y, k * nodes[i + 2].x,
                         k * nodes[i + 2].y);
            i += 3;
        } else {
            sink.LineTo(k * nodes[i].x, k * nodes[i].y);
            ++i;
        }
    }
    sink.EndPath();
}
