#pragma once
/// Writes a page of a document, or the children of one object, as an SVG 1.1
/// file: groups for groups and layers, clip paths and masks for clip groups,
/// and a styled path element for every object with paths.

#include "formats/ObjectExporter.h"

#include "model/path/Bounds.h"

#include <memory>

class PatternFill;
class CQN_VeskGradient;
class CQN_VeskObject;
class CQN_VeskTileLayout;
struct CQN_VeskTile;

namespace svgwriter {
class CQN_SvgDocument;
class CQN_SvgGradient;
class CQN_SvgImage;
class CQN_SvgObj;
}

class CQN_VeskObjectExporterSvg : public CQN_VeskObjectExporter
{
public:
    [[nodiscard]] bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                              CQN_VeskExportOptions& options) override;
    /// Writes the children of the container instead of the page's layers.
    [[nodiscard]] bool ExportSelection(CQN_VeskDocument* document, CQN_VeskPage* page, CQN_VeskObject* container,
                                       const CQN_FilePath& path, CQN_VeskExportOptions& options);
    /// One file per tile: tile 0 to the path, tile i to "<name>_T<i+1>.svg"
    /// beside it. False without a page, tiles flag or tile list, or when a
    /// tile could not be written.
    [[nodiscard]] bool ExportTiles(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                                   CQN_VeskExportOptions& options);
    /// The design cropped to one tile and moved to its corner.
    [[nodiscard]] bool ExportTile(int index, CQN_VeskDocument* document, CQN_VeskPage* page,
                                  const CQN_FilePath& path, CQN_VeskExportOptions& options);

private:
    enum class Operation { Export, Selection, Tile };
    void SetOperationFlags(Operation operation, bool designSpace);
    /// The header of the document's mat, then the container's children.
    bool WriteMat(CQN_VeskDocument* document, CQN_VeskObject& container, const CQN_FilePath& path,
                  CQN_VeskExportOptions& options);
    /// Sets the scale and writes the header of a width by height inch area.
    bool Begin(double width, double height, const CQN_FilePath& path, CQN_VeskExportOptions& options,
               svgwriter::CQN_SvgDocument& svg);
    bool BeginMat(CQN_VeskDocument* document, const CQN_FilePath& path, CQN_VeskExportOptions& options,
                  svgwriter::CQN_SvgDocument& svg);
    /// The leaf cropped to the current tile, each piece written in its place.
    void WriteCropped(CQN_VeskObject& object, svgwriter::CQN_SvgObj* parent, svgwriter::CQN_SvgDocument& svg);
    /// One object as SVG elements into the parent (a container element), or
    /// written straight into the document when parent is null.
    void WriteObject(CQN_VeskObject& object, svgwriter::CQN_SvgObj* parent, svgwriter::CQN_SvgDocument& svg,
                     bool insideClip);
    /// The registration marks of the page as the group "Reg Marks", after the design.
    void WriteRegMarks(CQN_VeskDocument* document, CQN_VeskPage* page, svgwriter::CQN_SvgDocument& svg);
    /// A gradient element for the fill, registered and written at once.
    const svgwriter::CQN_SvgGradient* GradientElement(const CQN_VeskGradient& gradient,
                                                      svgwriter::CQN_SvgDocument& svg);
    /// An image object's picture at 72 dpi, placed by the object's transform.
    std::unique_ptr<svgwriter::CQN_SvgObj> ImageElement(CQN_VeskObject& object);
    /// A picture element of a tile export: moved with the tile and clipped
    /// by its rectangle; null when the picture lies wholly outside it.
    std::unique_ptr<svgwriter::CQN_SvgObj> ClipToTile(std::unique_ptr<svgwriter::CQN_SvgObj> image,
                                                      CQN_VeskObject& object);
    /// The object's outline with its style. When the object has a fill and
    /// both open and closed subpaths, the open ones go unfilled to `openPart`,
    /// to be written after it.
    std::unique_ptr<svgwriter::CQN_SvgObj> PathElement(CQN_VeskObject& object,
                                                       svgwriter::CQN_SvgDocument& svg, bool insideClip,
                                                       std::unique_ptr<svgwriter::CQN_SvgObj>& openPart);
    /// The pattern fill painted over the object's bounds as one picture,
    /// placed on them; null when the pattern's picture cannot be read.
    std::unique_ptr<svgwriter::CQN_SvgImage> PatternImage(const PatternFill& pattern, const CQN_VeskBounds& bounds);
    /// The widened rectangle of the current tile, internal units.
    [[nodiscard]] CQN_VeskBounds TileRect() const;

    CQN_VeskExportOptions* options_ = nullptr;
    bool writingMarks_ = false; ///< marks are written whatever the selection
    CQN_VeskPage* page_ = nullptr;
    bool writeIds_ = true;
    bool dashesAsSegments_ = false;
    bool skipImages_ = false;
    bool gradientsAsColour_ = false;
    bool patternsAsColour_ = false;
    bool noClipOrMask_ = false;
    /// Where clip paths met inside a clip path's content are kept while it is written.
    svgwriter::CQN_SvgObj* clipDefs_ = nullptr;
    bool fillEmptyShapes_ = false;
    double scale_ = 1.0; ///< user units per internal unit
    const CQN_VeskTileLayout* tileLayout_ = nullptr;
    const CQN_VeskTile* tile_ = nullptr; ///< the tile being exported, or none
};
