#pragma once
/// Writes a page of a document, or the children of one object, as an SVG 1.1
/// file: groups for groups and layers, clip paths and masks for clip groups,
/// and a styled path element for every object with paths.

#include "formats/ObjectExporter.h"

#include <memory>

class CQN_VeskObject;

namespace svgwriter {
class CQN_SvgDocument;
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

private:
    bool Begin(CQN_VeskDocument* document, const CQN_FilePath& path, CQN_VeskExportOptions& options,
               svgwriter::CQN_SvgDocument& svg);
    /// One object as SVG elements into the parent (a container element), or
    /// written straight into the document when parent is null.
    void WriteObject(CQN_VeskObject& object, svgwriter::CQN_SvgObj* parent, svgwriter::CQN_SvgDocument& svg,
                     bool insideClip);
    std::unique_ptr<svgwriter::CQN_SvgObj> PathElement(CQN_VeskObject& object, svgwriter::CQN_SvgDocument& svg);

    CQN_VeskExportOptions* options_ = nullptr;
    bool writeIds_ = true;
    bool gradientsAsColour_ = false;
    bool noClipOrMask_ = false;
    bool fillEmptyShapes_ = false;
    double scale_ = 1.0; ///< user units per internal unit
};
