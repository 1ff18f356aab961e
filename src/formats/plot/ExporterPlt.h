#pragma once
/// Writes the cuttable shapes of a page as an HPGL plot file: pen-up and
/// pen-down moves in plotter units on one line, curves flattened into short
/// straight moves. The page goes through the same preparation as a cut, so
/// the file holds what the cutter would cut. The options give the plotter
/// units, the origin corner, the curve quality and the pen's width and
/// velocity; the exported mat size is written back.

#include "formats/ObjectExporter.h"
#include "foundation/geometry/Point.h"

#include <string>

class CQN_VeskObject;

class CQN_VeskObjectExporterPlt : public CQN_VeskObjectExporter
{
public:
    /// False when there is no page or the file cannot be written; a failed
    /// write leaves an existing file as it was.
    [[nodiscard]] bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                              CQN_VeskExportOptions& options) override;
    /// The file's text for the page, as Export writes it.
    [[nodiscard]] std::string Write(CQN_VeskDocument& document, CQN_VeskPage& page,
                                    CQN_VeskExportOptions& options);

    /// Writes one object and its descendants; false when it is not visible.
    bool WriteObject(CQN_VeskObject& object, std::string& file);
    /// One flattened cubic: start and end in plotter units, the control
    /// points scaled but not truncated.
    void WriteCurve(const CQN_Point& start, const CQN_Point& control1, const CQN_Point& control2,
                    const CQN_Point& end, std::string& file) const;
    /// One pen-down move in plotter units, the origin corner applied.
    void WritePenDown(int x, int y, std::string& file) const;

private:
    friend class PltOutlineSink;
    [[nodiscard]] int ToPlotter(double internal) const;
    void ApplyOrigin(int& x, int& y) const;

    CQN_VeskExportOptions* options_ = nullptr;
    int plotterWidth_ = 0;
    int plotterHeight_ = 0;
};
