/*
 * Prepares the page as for a cut, then walks each resulting shape and turns its outline into plot
 * commands appended to one string. Write stores the options and the mat size in plotter units in
 * the exporter, and the sink and the conversion methods read them from there, so Write has to run
 * before WriteObject or WriteCurve. Outline points are scaled and truncated first and mirrored for
 * the origin corner last, just as a command is written. Export builds the whole text before it
 * opens the output.
 */
#include "formats/plot/ExporterPlt.h"

#include "document/Document.h"
#include "formats/CutOutlines.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/geometry/Point.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

/// Plotter units per flattened step for the curve qualities low, normal and high.
double SegmentLength(int quality)
{
    // A longer step means fewer moves: a curve 400 units long takes 10 moves at 40, 13 at 30 and
    // 40 at 10. Values other than 1 and 2 get the coarsest step.
    switch (quality) {
    case 1:
        return 30;
    case 2:
        return 10;
    default:
        return 40;
    }
}

/// The cubic's length in plotter units, summed over 50 chords in double
/// precision, so that a curve of a whole number of segments is not cut a
/// segment short by rounding.
double CubicLength(const CQN_Point& p0, const CQN_Point& p1, const CQN_Point& p2, const CQN_Point& p3)
{
    constexpr int kChords = 50;
    double sum = 0;
    CQN_Point previous = p0;
    for (int i = 1; i <= kChords; ++i) {
        const double t = double(i) / kChords, u = 1 - t;
        const double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
        const CQN_Point p{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                          a * p0.y + b * p1.y + c * p2.y + d * p3.y};
        sum += std::hypot(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    return sum;
}

} // namespace

/// Turns the walked outlines into PU and PD commands.
class PltOutlineSink : public CQN_VeskCutOutlineSink
{
public:
    PltOutlineSink(const CQN_VeskObjectExporterPlt& exporter, std::string& file)
        : exporter_(exporter), file_(file)
    {
    }

    void Start(const CQN_Point& at) override
    {
        // Both axes are converted before the origin is applied, since ApplyOrigin works on whole
        // plotter units.
        int x = exporter_.ToPlotter(at.x), y = exporter_.ToPlotter(at.y);
        exporter_.ApplyOrigin(x, y);
        file_ += fmt::format("PU{},{};", x, y);
    }
    void Line(const CQN_Point& to) override
    {
        exporter_.WritePenDown(exporter_.ToPlotter(to.x), exporter_.ToPlotter(to.y), file_);
    }
    void Curve(const CQN_Point& from, const CQN_Point& control1, const CQN_Point& control2,
               const CQN_Point& to) override
    {
        // The control points stay fractional because they only shape the curve, while the ends are
        // truncated like those of Start and Line, so that neighbouring segments meet on the same
        // unit. None is mirrored yet, as WritePenDown does that for each flattened point.
        const double scale = exporter_.options_->plotterUnits / 96.0;
        exporter_.WriteCurve({double(exporter_.ToPlotter(from.x)), double(exporter_.ToPlotter(from.y))},
                             {control1.x * scale, control1.y * scale},
                             {control2.x * scale, control2.y * scale},
                             {double(exporter_.ToPlotter(to.x)), double(exporter_.ToPlotter(to.y))}, file_);
    }

private:
    const CQN_VeskObjectExporterPlt& exporter_;
    std::string& file_;
};

int CQN_VeskObjectExporterPlt::ToPlotter(double internal) const
{
    // Truncation goes toward zero: at 1016 units per inch, 10 internal units give 105.83 and so
    // 105.
    return static_cast<int>(std::trunc(internal * options_->plotterUnits / 96.0));
}

void CQN_VeskObjectExporterPlt::ApplyOrigin(int& x, int& y) const
{
    // Corner 1 mirrors x, 2 mirrors y and 3 both; other values change nothing. On a mat 12192
    // units wide, x 105 becomes 12087.
    const int corner = options_->originCorner;
    if (corner == 1 || corner == 3)
        x = plotterWidth_ - x;
    if (corner == 2 || corner == 3)
        y = plotterHeight_ - y;
}

void CQN_VeskObjectExporterPlt::WritePenDown(int x, int y, std::string& file) const
{
    ApplyOrigin(x, y);
    file += fmt::format("PD{},{};", x, y);
}

void CQN_VeskObjectExporterPlt::WriteCurve(const CQN_Point& start, const CQN_Point& control1,
                                           const CQN_Point& control2, const CQN_Point& end,
                                           std::string& file) const
{
    // A length within rounding of a whole number of segments counts as that number.
    const double segments =
        CubicLength(start, control1, control2, end) / SegmentLength(options_->curveQuality);
    // At least three moves are made, so a 25-unit curve at step 10 takes 3, not 2.
    const int steps = std::max(3, static_cast<int>(std::trunc(segments + 1e-9)));
    // The start is left out because the pen already stands there; the last step has t equal to 1
    // and lands exactly on the end.
    for (int k = 1; k <= steps; ++k) {
        const double t = std::min(1.0, double(k) / steps);
        const double u = 1 - t;
        const double x =
            u * u * u * start.x + 3 * t * u * u * control1.x + 3 * t * t * u * control2.x + t * t * t * end.x;
        const double y =
            u * u * u * start.y + 3 * t * u * u * control1.y + 3 * t * t * u * control2.y + t * t * t * end.y;
        WritePenDown(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)), file);
    }
}

bool CQN_VeskObjectExporterPlt::WriteObject(CQN_VeskObject& object, std::string& file)
{
    PltOutlineSink sink(*this, file);
    return WalkCutOutlines(object, sink);
}

std::string CQN_VeskObjectExporterPlt::Write(CQN_VeskDocument& document, CQN_VeskPage& page,
                                             CQN_VeskExportOptions& options)
{
    options_ = &options;
    CQN_VeskCutObjectPreprocessor preprocessor;
    const std::vector<CQN_VeskObject*> shapes = PrepareCutShapesForExport(document, page, preprocessor);
    SetExportMatSize(document, options);
    // Read only after SetExportMatSize has set the mat size in the options, because mirroring
    // depends on these two values.
    plotterWidth_ = static_cast<int>(std::trunc(options.plotterUnits * options.matWidth));
    plotterHeight_ = static_cast<int>(std::trunc(options.plotterUnits * options.matHeight));
    std::string file = fmt::format("IN;VS{},1;PW{:.3f},1;P0;", options.penVelocity, options.penWidth);
    for (CQN_VeskObject* shape : shapes)
        (void)WriteObject(*shape, file);
    // The closing move bypasses ApplyOrigin, so the pen goes to the plotter's own zero whichever
    // corner is chosen.
    file += "PU0,0;!PG;";
    return file;
}

bool CQN_VeskObjectExporterPlt::Export(CQN_VeskDocument* document, CQN_VeskPage* page,
                                       const CQN_FilePath& path, CQN_VeskExportOptions& options)
{
    if (document == nullptr || page == nullptr || path.IsEmpty())
        return false;
    const std::string file = Write(*document, *page, options);
    CQN_AtomicFileWriter writer;
    // Commit is reached only when opening and writing have both succeeded.
    return writer.Open(path.GetPathUtf8()) && writer.Write(file) && writer.Commit();
}
