#pragma once
/// Base of every vector export of a design, and the options record every
/// exporter reads (and partly writes back: the size of what was exported).
/// An exporter is built for one export, given the document, its page, the
/// target path and the options, and destroyed.

#include "foundation/files/FilePath.h"

#include <cstdint>

class CQN_VeskDocument;
class CQN_VeskPage;
class CQN_VeskTileLayout;

/// Units of an SVG export.
enum class ExportUnits : int32_t { Pixels = 0, Inches = 1, Centimetres = 2, Millimetres = 3 };

class CQN_VeskCutter;
class CQN_VeskObject;
class CQN_VeskRegMarksBase;

struct CQN_VeskExportOptions
{
    double dpi = 72.0;
    bool writeEmptyLayers = false;
    bool selectionOnly = false;
    bool registrationMarks = false;
    bool designSpaceCompatible = false; ///< simplified SVG for other cutting software
    bool versaWorksCompatible = false;  ///< print-and-cut outlines as a spot colour in PDF
    double matWidth = 1.0;              ///< written by Export: inches
    double matHeight = 1.0;
    double penWidth = 0.35;
    int32_t penVelocity = 32;
    int32_t plotterUnits = 1016;
    int32_t originCorner = 0;
    int32_t curveQuality = 1;
    int32_t units = 0;
    int32_t feed = 1000;
    double travelHeight = 2.0;
    double cutHeight = 2.0;
    bool tiles = false;                             ///< SVG: one file per tile
    const CQN_VeskTileLayout* tileList = nullptr; ///< the page's tile layout; not owned
    /// With `registrationMarks`: the mark set to lay out and its brand; the
    /// current cutter's when not given. Not owned.
    CQN_VeskRegMarksBase* markSet = nullptr;
    CQN_VeskCutter* markBrand = nullptr;
};

/// Whether a shape belongs to what "selection only" exports: it or a group
/// holding it is selected (selecting a group selects every shape it holds).
[[nodiscard]] bool IsInExportedSelection(const CQN_VeskObject& object);

class CQN_VeskObjectExporter
{
public:
    virtual ~CQN_VeskObjectExporter() = default;
    /// Writes the page; false when there is no page or the file cannot be written.
    [[nodiscard]] virtual bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                                      CQN_VeskExportOptions& options);
};
