#pragma once
/// Bar codes of six symbologies, through the bar code encoding library.
///
/// CQN_ZintBarcode turns a small parameter record into a bar code: either a
/// symbol file (the bar code generator writes an SVG file and imports it) or
/// the symbol's bars as rectangles (registration-mark sets draw a Code 39
/// symbol this way). It holds no symbol between calls: each call makes one,
/// uses it and frees it. The caller owns the wrapper and the results.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

/// The bar code type codes a parameter record stores.
enum class BarcodeType : std::int32_t { Code39 = 0, Code128 = 1, Ean = 2, Ean128 = 3, Upc = 4, UpcE = 5 };

/// The result codes of the encoding library that a caller turns into
/// messages: 1 to 4 are warnings, 5 and above errors.
enum class BarcodeError : std::int32_t {
    None = 0,
    TooLong = 5,
    InvalidData = 6,
    InvalidCheckDigit = 7,
    InvalidOption = 8,
    EncodingProblem = 9,
    FileAccess = 10,
    /// No symbol could be made.
    NoMemory = 11,
};

/// What to encode and how large. Width and height are inches.
struct CQN_ZintBarcodeParams
{
    std::int32_t type = static_cast<std::int32_t>(BarcodeType::Code128);
    CQN_WideString text;
    /// The file WriteSymbolFile writes; its extension chooses the format.
    CQN_FilePath outputPath;
    /// A minimum symbol width: 72 modules per inch, truncated.
    double width = 1.5;
    /// The bar height: 72 modules per inch.
    double height = 0.5;
};

/// One bar in the library's vector coordinates (modules; y grows down).
struct BarcodeRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

class CQN_ZintBarcode
{
public:
    virtual ~CQN_ZintBarcode() = default;

    /// The longest output path, in UTF-8 bytes, that the library can take.
    static constexpr std::size_t kMaxOutputPathBytes = 255;

    /// Encodes the text as the record's type and writes the symbol file: an
    /// ".svg" file holds MakeSymbolSvg's picture, any other extension the
    /// library's own output of that format. A warning counts as a failure
    /// here. A path longer than kMaxOutputPathBytes is refused with
    /// FileAccess before anything is encoded.
    [[nodiscard]] bool WriteSymbolFile(const CQN_ZintBarcodeParams& params);
    /// Encodes and appends one rectangle per bar to the list. Data that the
    /// library refuses appends nothing and answers false with its code; a
    /// warning still gives the bars.
    [[nodiscard]] bool MakeRectangles(const CQN_ZintBarcodeParams& params, std::vector<BarcodeRect>& rectangles);

    /// Encodes and writes the symbol's vector picture as SVG text in memory,
    /// in the library's vector units: its bars as rectangles, hexagons and
    /// circles, its human-readable text as text, which stands under the bars
    /// also when the minimum width pads the symbol. No background is drawn,
    /// so that the bars alone become shapes. A warning counts as a failure.
    [[nodiscard]] bool MakeSymbolSvg(const CQN_ZintBarcodeParams& params, std::string& svg);

    /// 0 after success, else the code of the failing step (BarcodeError).
    [[nodiscard]] std::int32_t GetLastError() const { return lastError_; }

private:
    std::int32_t lastError_ = 0;
};
