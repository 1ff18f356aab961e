#pragma once
/// What `Do` draws and what a pattern colour paints: image XObjects decoded
/// into raster images (with the soft mask as alpha), form XObjects with
/// their resources, and tiling patterns drawn cell by cell.

#include "formats/svgpdf/pdfreader/PdfColorSpace.h"

#include "foundation/geometry/Matrix.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CQN_PDFParser_Gradient;

namespace PoDoFo {
class PdfObject;
} // namespace PoDoFo

class CQN_Image;
struct PdfPageReader;
struct PdfTransparencyGroup;
class PdfContentTokens;

struct PdfImage
{
    explicit PdfImage(PdfPageReader* reader);
    ~PdfImage();

    PdfColorSpace colorSpace;
    PdfPageReader* reader;
    int32_t width = 0, height = 0;
    int32_t bitsPerComponent = 8;
    int32_t imageMask = 0;
    bool stencilPaintsOnes = false;      ///< a stencil mask with Decode [1 0]
    uint8_t stencilColor[3] = {0, 0, 0}; ///< the fill colour a stencil mask paints with
    std::vector<double> decode;          ///< Decode: two numbers per component, empty for the default
    std::string name;
    std::string intent;
    std::vector<std::string> filters;
    std::unique_ptr<CQN_Image> image;    ///< 24-bit RGB, or 32-bit RGBA with a soft mask or as a stencil
    std::unique_ptr<CQN_Image> softMask; ///< 8-bit
    std::vector<double> colorKey; ///< Mask as an array: the lowest and highest masked sample per component
    PdfTransparencyGroup* group = nullptr;
};

/// Reads an image XObject; true when it was decoded. Without the soft-mask
/// flag DrawImage fires.
bool ReadPdfImage(PdfImage& image, const PoDoFo::PdfObject& object, bool softMask);
/// Reads an inline image from its dictionary (entries and names written out
/// in full) and its data; true, and DrawImage fired, when it was decoded.
bool ReadInlineImage(PdfImage& image, const PoDoFo::PdfObject& dictionary, const std::string& data);
/// The raster of decoded samples, or null when the colour space has no
/// decoder or the data is too short for a single row.
[[nodiscard]] std::unique_ptr<CQN_Image> DecodePdfImageSamples(PdfImage& image, const uint8_t* data,
                                                               size_t length, bool softMask);

/// A content stream of its own with its resources.
struct PdfFormXObject
{
    std::map<std::string, std::unique_ptr<PdfColorSpace>> colorSpaces;
    bool pushedXObject = false, pushedExtGState = false, pushedFont = false, pushedShading = false;
    PoDoFo::PdfObject* pushedResources = nullptr; ///< a referenced Resources it pushed
    std::vector<uint8_t> content;
    std::optional<CQN_Matrix> matrix;
    /// A transparency group: drawn as one, at the opacity in force at its Do.
    bool transparencyGroup = false;
    double bbox[4] = {0, 0, 0, 0}; ///< form space; what lies outside is not drawn
};
bool ParseFormXObject(PdfPageReader& reader, PdfFormXObject& form, const PoDoFo::PdfObject& object);
/// Removes what the form pushed onto the resource stacks.
void PopFormResources(PdfPageReader& reader, PdfFormXObject& form);

struct PdfTilingPattern
{
    explicit PdfTilingPattern(PdfPageReader* reader);
    ~PdfTilingPattern();

    int32_t patternType = 0, paintType = 0, tilingType = 0;
    double xStep = 0, yStep = 0;
    double bbox[4] = {0, 0, 0, 0};
    std::optional<CQN_Matrix> matrix;
    /// The colour an uncoloured pattern (paint type 2) is painted in: the one
    /// given with its name, black when none was.
    CQN_Color color;
    /// The cell's content, read into tokens once and played for every cell.
    std::shared_ptr<const PdfContentTokens> cell;
    const PoDoFo::PdfObject* source = nullptr;
    /// A shading pattern's (pattern type 2) gradient, painted in pattern space.
    std::unique_ptr<CQN_PDFParser_Gradient> shading;
    PdfPageReader* reader;
};
bool ReadTilingPattern(PdfTilingPattern& pattern, const PoDoFo::PdfObject& object);
/// A shading pattern: its matrix and its shading, which must be one the reader understands.
bool ReadShadingPattern(PdfTilingPattern& pattern, const PoDoFo::PdfObject& object);
/// The cells, on the pattern's grid from its origin, whose box meets the
/// rectangle (pattern space); -1 when the steps are unusable.
[[nodiscard]] int64_t TilingCellCount(const PdfTilingPattern& pattern, double x0, double y0, double x1,
                                      double y1);
/// The one colour a stroke painted with the pattern is drawn in (a stroke
/// takes a colour only): the average of a shading's colours over its stops,
/// an uncoloured pattern's own colour, the first device colour a coloured
/// cell sets; black when the cell sets none.
[[nodiscard]] CQN_Color PatternStrokeColor(const PdfTilingPattern& pattern);
/// Plays those cells, one per step; false when the steps are unusable or the
/// cells would be more than one fill may paint. With `keep`, a cell is played
/// only when it answers true for the cell's box (x0, y0, x1, y1, pattern space).
bool DrawTilingPattern(PdfTilingPattern& pattern, double x0, double y0, double x1, double y1,
                       const std::function<bool(const double* box)>& keep = {});
