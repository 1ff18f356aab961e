/*
 * Writes a page's cut shapes as G-code text, with the lower left corner of their common box as the
 * origin. Export checks its input, lets Write build the whole text and then saves it. Write sets
 * the options and the box first, because the move helpers take heights, feed and offsets from
 * them, and then walks each shape's outlines through a sink that calls those helpers.
 */
#include "formats/gcode/ExporterGCode.h"

#include "document/Document.h"
#include "formats/CutOutlines.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/geometry/CubicBezier.h"
#include "model/object/Object.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillimetresPerUnit = 25.4 / 96.0;

} // namespace

/// Turns the walked outlines into travel, plunge and cutting moves.
class GCodeOutlineSink : public CQN_VeskCutOutlineSink
{
public:
    GCodeOutlineSink(const CQN_VeskObjectExporterGCode& exporter, std::string& file)
        : exporter_(exporter), file_(file)
    {
    }

    void Start(const CQN_Point& at) override
    {
        exporter_.WriteTravel(at.x, at.y, file_);
        // Lowers the tool where the travel ended. The feed is modal in G-code, so the cutting
        // lines that follow need no F of their own.
        file_ += fmt::format("G01 Z{:.3f} F{}\n", exporter_.options_->cutHeight, exporter_.options_->feed);
    }
    void Line(const CQN_Point& to) override { exporter_.WriteLine(to.x, to.y, file_); }
    void Curve(const CQN_Point& from, const CQN_Point& control1, const CQN_Point& control2,
               const CQN_Point& to) override
    {
        exporter_.WriteCurve(from, control1, control2, to, file_);
    }

private:
    const CQN_VeskObjectExporterGCode& exporter_;
    std::string& file_;
};

void CQN_VeskObjectExporterGCode::WriteTravel(double x, double y, std::string& file) const
{
    // The lift is a separate move before the sideways one, so the tool is up before it travels. Y
    // is measured from maxY_ because the page's y runs down: in a box from 0 to 96, y 96 gives
    // Y0.000 and y 0 gives Y25.400.
    file += fmt::format("G00 Z{:.3f}\nG00 X{:.3f} Y{:.3f}\n", options_->travelHeight,
                        (x - minX_) * kMillimetresPerUnit, (maxY_ - y) * kMillimetresPerUnit);
}

void CQN_VeskObjectExporterGCode::WriteLine(double x, double y, std::string& file) const
{
    file += fmt::format("G01 X{:.3f} Y{:.3f}\n", (x - minX_) * kMillimetresPerUnit,
                        (maxY_ - y) * kMillimetresPerUnit);
}

void CQN_VeskObjectExporterGCode::WriteCurve(const CQN_Point& start, const CQN_Point& control1,
                                             const CQN_Point& control2, const CQN_Point& end,
                                             std::string& file) const
{
    CQN_CubicBezier cubic(start, control1, control2, end);
    // About one step per internal unit of length, roughly 0.26 mm, and at least three: a length of
    // 96.4 gives 96 lines, a length of 2 gives 3.
    const int steps = std::max(3, static_cast<int>(std::trunc(cubic.ComputeLength())));
    // Starts at 1 because the tool already stands on the start point; the last step has t = 1 and
    // lands on the end point.
    for (int k = 1; k <= steps; ++k) {
        const double t = std::min(1.0, double(k) / steps);
        const double u = 1 - t;
        WriteLine(
            u * u * u * start.x + 3 * t * u * u * control1.x + 3 * t * t * u * control2.x + t * t * t * end.x,
            u * u * u * start.y + 3 * t * u * u * control1.y + 3 * t * t * u * control2.y + t * t * t * end.y,
            file);
    }
}

bool CQN_VeskObjectExporterGCode::WriteObject(CQN_VeskObject& object, std::string& file)
{
    GCodeOutlineSink sink(*this, file);
    return WalkCutOutlines(object, sink);
}

std::string CQN_VeskObjectExporterGCode::Write(CQN_VeskDocument& document, CQN_VeskPage& page,
                                               CQN_VeskExportOptions& options)
{
    options_ = &options;
    // Stays in scope until the text is complete, since the shapes prepared with it are used as raw
    // pointers.
    CQN_VeskCutObjectPreprocessor preprocessor;
    const std::vector<CQN_VeskObject*> shapes = PrepareCutShapesForExport(document, page, preprocessor);
    SetExportMatSize(document, options);
    // G21 selects millimetres and G90 absolute positions, which the coordinates written below rely
    // on.
    std::string file = "( Vesklund )\nG54\nG21\nG90\n";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const CQN_VeskBounds box = shapes[i]->GetBounds();
        // The first shape replaces the values of an earlier export. The box must cover all shapes
        // before any is written, or their offsets would differ.
        minX_ = i == 0 ? box.x0 : std::min(minX_, box.x0);
        minY_ = i == 0 ? box.y0 : std::min(minY_, box.y0);
        maxX_ = i == 0 ? box.x1 : std::max(maxX_, box.x1);
        maxY_ = i == 0 ? box.y1 : std::max(maxY_, box.y1);
    }
    for (CQN_VeskObject* shape : shapes)
        (void)WriteObject(*shape, file);
    file += "M05\nM30\n";
    return file;
}

bool CQN_VeskObjectExporterGCode::Export(CQN_VeskDocument* document, CQN_VeskPage* page,
                                         const CQN_FilePath& path, CQN_VeskExportOptions& options)
{
    if (document == nullptr || page == nullptr || path.IsEmpty())
        return false;
    const std::string file = Write(*document, *page, options);
    CQN_AtomicFileWriter::Options writing;
    writing.crlf = true;
    CQN_AtomicFileWriter writer;
    // Commit is reached only when opening and writing have both succeeded.
    return writer.Open(path.GetPathUtf8(), writing) && writer.Write(file) && writer.Commit();
}
