#pragma once
/// Writes the current page of a document as a one-page PDF whose page is
/// the mat (72 points to the inch): paths with their colours, widths and
/// opacities, gradient fills as shadings, pictures, clips and masks, and on
/// request the registration marks. For print-and-cut shops the cut
/// outlines can be stroked in the spot colour "CutContour".

#include "formats/ObjectExporter.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CQN_VeskObject;
class CQN_VeskGradient;
struct PdfSpotColor;
struct PdfWriterContext;

class CQN_VeskObjectExporterPdf : public CQN_VeskObjectExporter
{
public:
    [[nodiscard]] bool Export(CQN_VeskDocument* document, CQN_VeskPage* page, const CQN_FilePath& path,
                              CQN_VeskExportOptions& options) override;

private:
    enum WriteFlag : unsigned {
        RegMark = 1,
        MaskContent = 4, ///< drawn into a soft mask, whatever the selection
    };
    bool WriteExportedObjectPdf(CQN_VeskObject& object, PdfWriterContext& writer, unsigned flags);
    void WriteImage(CQN_VeskObject& object, PdfWriterContext& writer);
    void WriteLeaf(CQN_VeskObject& object, PdfWriterContext& writer);
    /// The paths of the object and its visible descendants, as one clip outline.
    void AppendClipOutline(CQN_VeskObject& object, std::string& outline) const;
    /// The outlines whose intersection is the object's clip area, one per
    /// clip step: a clip group inside it adds the step of its own outline.
    void AppendClipSteps(CQN_VeskObject& object, std::vector<std::string>& steps) const;
    /// Which of an object's subpaths a path text holds.
    enum class Subpaths { All, Closed, Open };
    /// The object's subpaths as content operators, in page points.
    std::string PathText(CQN_VeskObject& object, Subpaths which = Subpaths::All) const;
    /// The shadings of the shapes under the object that are written (the
    /// selection's alone when only it is exported), in drawing order; flags
    /// as for writing.
    void RegisterPdfGradientShadings(CQN_VeskObject& object, PdfWriterContext& writer, unsigned flags);
    /// One gradient as an axial or radial shading; answers its number.
    int32_t RegisterPdfShading(const CQN_VeskGradient& gradient, PdfWriterContext& writer);
    void WriteMarks(PdfWriterContext& writer, unsigned pass);
    void AddCutContourSpotColor(PdfWriterContext& writer, const PdfSpotColor& spot);
    std::string Point(double x, double y) const;

    CQN_VeskDocument* document_ = nullptr;
    CQN_VeskPage* page_ = nullptr;
    CQN_VeskExportOptions* options_ = nullptr;
    int pass_ = 0;
    double pageHeight_ = 0; ///< points
    std::map<const CQN_VeskObject*, std::string> imageNames_;
    /// Pictures embedded as their JPEG file's bytes, sized by its resolution.
    std::set<const CQN_VeskObject*> jpegImages_;
    std::map<const CQN_VeskGradient*, int32_t> shadings_;
};
