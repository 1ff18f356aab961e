#pragma once
/// Writes the cuttable shapes of a page as a G-code program for a drag knife
/// or router: millimetres, absolute coordinates, a travel move at the travel
/// height to the start of each outline, a plunge to the cutting height with
/// the feed rate, straight cutting moves, curves flattened into short moves.
/// The origin is the lower-left corner of everything written, Y up. Lines
/// end in CR LF. The page goes through the same preparation as a cut.

#include "formats/ObjectExporter.h"
#include "foundation/geometry/Point.h"

#include <string>

class CQN_VeskObject;

class CQN_VeskObjectExporterGCode : public CQN_VeskObjectExporter
{
public:
    /// False when there is no page or the file cannot be written; a failed
    /// write leaves an existing file as it was.
    [[nodiscard]] bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                              CQN_VeskExportOptions& options) override;
    /// The program's text for the page, with "\n" line ends.
    [[nodiscard]] std::string Write(CQN_VeskDocument& document, CQN_VeskPage& page,
                                    CQN_VeskExportOptions& options);

    bool WriteObject(CQN_VeskObject& object, std::string& file);
    void WriteTravel(double x, double y, std::string& file) const;
    void WriteLine(double x, double y, std::string& file) const;
    void WriteCurve(const CQN_Point& start, const CQN_Point& control1, const CQN_Point& control2,
                    const CQN_Point& end, std::string& file) const;

private:
    friend class GCodeOutlineSink;

    CQN_VeskExportOptions* options_ = nullptr;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0; ///< internal units
};
