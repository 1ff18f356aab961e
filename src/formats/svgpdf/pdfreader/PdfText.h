#pragma once
/// Text of a PDF page: the font records the reader makes from font
/// dictionaries, the code-to-Unicode maps, and the text object of one
/// BT..ET, which the importer receives after every Tj and TJ.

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

    PdfFont() = default;
    PdfFont(const PdfFont& other);
    PdfFont& operator=(const PdfFont&) = delete;
};

/// The text of one BT..ET object.
struct PdfTextObject
{
    std::shared_ptr<const PdfFont> font;
    /// One number per piece of the current TJ: the adjustment written after
    /// that piece (thousandths of text space), 0 when none follows it.
    std::vector<double> adjustments;
    std::vector<std::u16string> pieces; ///< the decoded text of the last Tj or TJ
    double lineX = 0, lineY = 0;        ///< moved by Td and TD, reset by Tm
    CQN_Matrix textMatrix;              ///< Tm
    std::unique_ptr<PdfColorSpace> fillColor;
    std::unique_ptr<PdfColorSpace> strokeColor;
    int32_t renderMode = 0;
    double fontSize = 1.0;
    double horizontalScale = 1.0; ///< Tz / 100
    int32_t leading = 0;
    int32_t lineCount = 0; ///< T* moves
    double charSpacing = 0, wordSpacing = 0;
    double advance = 0; ///< inches shown on the current line; the importer adds to it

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
/// Appends one piece, through the font's Differences.
void AppendShownText(PdfTextObject& text, std::u16string units);
[[nodiscard]] std::vector<uint16_t> PieceToCodeUnits(const std::u16string& piece);
/// Reads the program's CJK map for the font's registry and ordering, from
/// "PDF/pdf2unicode" among the shipped resources; false for other collections.
bool LoadCidToUnicodeCMap(PdfFont& font);
