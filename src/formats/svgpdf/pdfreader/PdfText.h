#pragma once
/// Text of a PDF page: the font records the reader makes from font
/// dictionaries, the code-to-Unicode maps, and the text object of one
/// BT..ET, which the importer receives after every Tj and TJ.

#include "formats/svgpdf/pdfreader/GlyphNames.h"
#include "foundation/geometry/Matrix.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PoDoFo {
class PdfObject;
class PdfString;
} // namespace PoDoFo

struct PdfPageReader;
class PdfColorSpace;

/// Maps character codes to Unicode: a ToUnicode stream or a CJK map file.
struct PdfCMap
{
    int32_t codeWidth = 0; ///< hexadecimal digits per code
    uint32_t low = 0, high = 0;
    std::map<uint32_t, uint32_t> map; ///< code to Unicode (low 16 bits used)
};

struct PdfFontDescriptor
{
    std::string fontName;     ///< without a subset prefix
    std::string fullFontName;
    std::string family;
    std::string stretch;
    double weight = 0;
    int64_t flags = 0;
    double bbox[4] = {0, 0, 0, 0}; ///< bottom, right, top, left
    double italicAngle = 0, ascent = 0, descent = 0, leading = 0, capHeight = 0, xHeight = 0, stemV = 0, stemH = 0;
    int32_t fontFileKind = 0; ///< 0 none or TrueType, 1 Type1C, 2 CIDFontType0C, 3 OpenType
    std::vector<uint8_t> fontData; ///< the embedded font program
    std::vector<uint8_t> cidSet;
};

enum class PdfFontKind : int32_t {
    None = 0, Type0 = 1, Type1 = 2, MMType1 = 3, Type3 = 4, TrueType = 5, CIDFontType0 = 6, CIDFontType2 = 7
};

struct PdfFont
{
    int32_t isFont = 0;
    PdfFontKind kind = PdfFontKind::None;
    std::string baseName;     ///< BaseFont without a subset prefix
    std::string name;
    std::string fullBaseFont;
    int32_t firstChar = 0, lastChar = 0;
    std::vector<double> widths;
    std::unique_ptr<PdfFontDescriptor> descriptor;
    std::unique_ptr<PdfCMap> cmap;
    std::string encodingName;
    std::map<uint8_t, std::string> differences; ///< code to glyph name
    std::string ordering, registry;
    int32_t supplement = 0;
    int32_t hasToUnicode = 0;
    /// Glyph widths of a composite font (its descendant's W and DW),
    /// thousandths of text space by CID.
    std::map<uint32_t, double> cidWidths;
    double defaultCidWidth = 1000;
    double missingWidth = 0; ///< the descriptor's MissingWidth
    /// Glyph of each CID of a composite TrueType font (CIDToGIDMap); empty
    /// for the identity.
    std::vector<uint16_t> cidToGid;
    /// A Type 3 font's glyph procedures by glyph name (borrowed from the
    /// document), the matrix from glyph space to text space, and the
    /// resources its procedures use (none: the page's).
    const PoDoFo::PdfObject* charProcs = nullptr;
    CQN_Matrix fontMatrix{0.001, 0, 0, 0.001, 0, 0};
    PoDoFo::PdfObject* glyphResources = nullptr;

    /// Bytes per character code: 2 for a composite font, else 1.
    [[nodiscard]] int CodeBytes() const { return kind == PdfFontKind::Type0 ? 2 : 1; }
    /// The width of a code in thousandths of text space; negative when the
    /// font does not say.
    [[nodiscard]] double WidthOf(uint32_t code) const;

    PdfFont() = default;
    PdfFont(const PdfFont& other);
    PdfFont& operator=(const PdfFont&) = delete;
};

/// One character code of a shown string.
struct PdfShownCode
{
    uint32_t code = 0;   ///< one byte, or two for a composite font
    std::u16string text; ///< what the code means, in Unicode
    /// The glyph width the font gives, thousandths of text space; negative
    /// when the font gives none and the drawn glyph's own advance counts.
    double width = -1;
    bool wordSpace = false;      ///< the single-byte code 32: word spacing applies
    double adjustmentBefore = 0; ///< the TJ numbers before it, thousandths of text space
};

/// The text of one BT..ET object, with the text state as the PDF text
/// operators leave it. The text matrix moves only by what Tj and TJ show
/// (the importer moves it by each run's advance) and by the positioning
/// operators, which start a line from the line matrix.
struct PdfTextObject
{
    std::shared_ptr<const PdfFont> font;
    /// One number per piece of the current TJ: the adjustment written after
    /// that piece (thousandths of text space), 0 when none follows it.
    std::vector<double> adjustments;
    std::vector<std::u16string> pieces; ///< the decoded text of the last Tj or TJ
    /// Every code of the last Tj or TJ, in order.
    std::vector<PdfShownCode> codes;
    double trailingAdjustment = 0; ///< TJ numbers after the last code
    CQN_Matrix textMatrix;         ///< Tm as the shown text moves it
    CQN_Matrix lineMatrix;         ///< the start of the current line
    std::unique_ptr<PdfColorSpace> fillColor;
    std::unique_ptr<PdfColorSpace> strokeColor;
    int32_t renderMode = 0;
    double fontSize = 1.0;
    double horizontalScale = 1.0; ///< Tz / 100
    double leading = 0;           ///< TL
    double rise = 0;              ///< Ts
    double charSpacing = 0, wordSpacing = 0;

    PdfTextObject();
    ~PdfTextObject();
};

/// Parses a font dictionary; false when it has no Type or Subtype.
bool ParsePdfFont(PdfFont& font, const PoDoFo::PdfObject* object, PdfPageReader& reader);
bool ParseToUnicodeCMap(PdfCMap& map, std::string_view text);
/// Decodes the hexadecimal digits of a shown string through the font's map.
[[nodiscard]] std::u16string DecodeCidHexString(const PdfTextObject& text, std::string_view digits);
/// The units a shown string (Tj, or one string of a TJ) gives, decoded from
/// the string's bytes.
[[nodiscard]] std::u16string DecodeShownString(const PdfTextObject& text, const PoDoFo::PdfString& string);
/// How many codes a shown string holds in the text object's font.
[[nodiscard]] size_t ShownCodeCount(const PdfTextObject& text, const PoDoFo::PdfString& string);
/// Appends one piece, through the font's Differences.
void AppendShownText(PdfTextObject& text, std::u16string units);
/// The codes of a shown string, each with its text and width: through the
/// font's ToUnicode map when it has the code, else through the glyph name of
/// its Differences, else the code itself. The adjustment goes to the first
/// code the string holds.
void AppendShownCodes(PdfTextObject& text, const PoDoFo::PdfString& string, double adjustmentBefore);
[[nodiscard]] std::vector<uint16_t> PieceToCodeUnits(const std::u16string& piece);
/// Reads the program's CJK map for the font's registry and ordering, from
/// "PDF/pdf2unicode" among the shipped resources; false for other collections.
bool LoadCidToUnicodeCMap(PdfFont& font);
