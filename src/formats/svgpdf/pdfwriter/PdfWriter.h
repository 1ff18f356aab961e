#pragma once
/// The PDF writing routines of the exporter: a document is built in memory,
/// page by page, with its content written as text; the objects the drawing
/// needs (the cut-contour spot colour, gradient shadings, pictures) are made
/// here and named in the page's resources as "CS%d", "SH%d" and "Fm%d".
/// Closing writes the whole file through the atomic writer, so a failed
/// save leaves the old file as it was. One record per output file.

#include "foundation/files/FilePath.h"
#include "foundation/geometry/Matrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
class PdfPage;
} // namespace PoDoFo

class CQN_Image;

/// Spot colour kinds and alternate spaces the exporter asks for.
inline constexpr int32_t kPdfSpotSeparation = 3;
inline constexpr int32_t kPdfAlternateCmyk = 3;

struct PdfSpotColor
{
    int32_t kind = kPdfSpotSeparation;
    int32_t alternate = kPdfAlternateCmyk;
    std::string name;
    double cyan = 0, magenta = 0, yellow = 0, black = 0; ///< the full-tint alternate colour
};

struct PdfWriterGradientStop
{
    float position = 0; ///< 0..1
    double red = 0, green = 0, blue = 0;
    double opacity = 1; ///< 0..1
};

struct PdfWriterGradient
{
    int32_t kind = 2; ///< 2 linear, 3 radial
    bool antiAlias = true;
    std::vector<PdfWriterGradientStop> stops;
    /// Radial only: the start circle in the space where the end circle is
    /// the unit circle about the origin; a point at the origin by default.
    double startX = 0, startY = 0, startRadius = 0;
};

struct PdfWriterContext
{
    PdfWriterContext();
    ~PdfWriterContext();

    std::unique_ptr<PoDoFo::PdfMemDocument> document;
    PoDoFo::PdfPage* page = nullptr;
    std::string content; ///< the current page's content stream
    CQN_FilePath path;
    int32_t shadingCount = 0;   ///< across the document
    int32_t colorSpaceCount = 0; ///< on the current page
    int32_t formCount = 0;       ///< on the current page
    std::map<std::pair<bool, double>, std::string> opacityStates; ///< on the current page
    int32_t softMaskCount = 0;                                    ///< on the current page
    /// The shadings of the stops' opacities (DeviceGray), by the name of the
    /// colour shading they go with; only gradients with a translucent stop.
    std::map<std::string, PoDoFo::PdfObject*> opacityShadings;
    /// The soft-mask forms of the current page; they take the page's
    /// resources when the page is finished, since their content names them.
    std::vector<PoDoFo::PdfObject*> maskForms;
};

/// Starts a document for the path; nothing is written before ClosePdfWriter.
[[nodiscard]] bool OpenPdfWriter(PdfWriterContext& writer, const CQN_FilePath& path);
/// Starts a page of the size in points; the previous page's content is kept.
bool BeginPdfPage(PdfWriterContext& writer, double width, double height);
/// Writes the file; false, with the old file kept, when it cannot be written.
[[nodiscard]] bool ClosePdfWriter(PdfWriterContext& writer);
/// The spot colour as a Separation colour space in the page's resources.
void AddSeparationColorSpace(PdfWriterContext& writer, const PdfSpotColor& spot);
/// The gradient's functions and shading; answers the shading's number n ("SH%d").
/// A gradient with a stop below full opacity also gets a shading of its
/// opacities, which paints it through a soft mask.
int32_t AddLinearGradientShading(PdfWriterContext& writer, const PdfWriterGradient& gradient);
int32_t AddRadialGradientShading(PdfWriterContext& writer, const PdfWriterGradient& gradient);
/// Makes "CS1" (the spot colour) the stroking colour at full tint.
void SelectCutContourStroke(PdfWriterContext& writer);
/// Paints the shading inside the path (content operators without painting),
/// which clips by the rule a fill of it would paint by:
/// q, the path, W* (W for the nonzero rule), n, the placement, sh, Q. The
/// stops' opacities act through a soft mask of the same placement, set
/// before the placement.
void PaintClippedShading(PdfWriterContext& writer, const std::string& shadingName, const std::string& path,
                         const CQN_Matrix& placement, bool evenOdd = true);
/// A picture as a form of its size: JPEG bytes unchanged (the form sized by
/// dpi), in the grey, RGB or CMYK space their header names, other pictures
/// as RGB with their alpha as a soft mask. The
/// resource name ("Fm%d") goes to `name`; false when it cannot be made.
bool AddImageXObject(PdfWriterContext& writer, const CQN_Image& picture, const std::vector<uint8_t>* jpeg, double dpiX,
                     double dpiY, std::string& name);
/// An ExtGState with the stroke (CA) or fill (ca) opacity, one per value
/// and page; its resource name, or nothing for an opaque value.
[[nodiscard]] std::string AddOpacityState(PdfWriterContext& writer, bool stroke, double alpha);
/// An ExtGState whose soft mask is the luminosity of the content (page
/// operators in page space, over a black backdrop, naming the page's
/// resources): what follows it shows where the content is light and opaque.
/// Its resource name, or nothing when it cannot be made.
[[nodiscard]] std::string AddContentSoftMask(PdfWriterContext& writer, const std::string& content);
/// A number as content text: locale-free, at most 4 decimals.
[[nodiscard]] std::string PdfNumber(double value);
