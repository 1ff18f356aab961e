#pragma once
/// A PDF colour space together with its current colour. The graphics state
/// owns one for filling and one for stroking, text objects own copies, and
/// shadings and images make their own. Every colour leaves the reader as
/// red, green and blue in 0..1.

#include "foundation/color/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PoDoFo {
class PdfObject;
class PdfVariant;
} // namespace PoDoFo

struct PdfContentToken;
struct PdfPageReader;
struct PdfFormXObject;
class IccColorTransform;
class CQN_PDFParser_Function;

enum class PdfColorFamily : int32_t { None = 0, Device = 1, IccBased = 2, Special = 3, Lab = 4 };
enum class PdfDeviceKind : int32_t { None = 0, Gray = 1, Rgb = 2, Cmyk = 3 };
enum class PdfSpecialKind : int32_t { None = 0, Pattern = 1, Indexed = 2, Separation = 3, DeviceN = 4 };
enum class PdfColorRole : int32_t { Stroke = 1, Fill = 2 };
/// Profile kinds: an ICC-based space (or an Indexed one over it), or a
/// Separation whose alternate is Lab.
inline constexpr int32_t kPdfProfileIcc = 4;
inline constexpr int32_t kPdfProfileLab = 3;

/// A DeviceN colourant that is not a process ink, with the colour its name gives.
struct PdfSpotColorant
{
    std::string name;
    CQN_Color color;
};

class PdfColorSpace
{
public:
    PdfColorSpace(PdfPageReader* reader, PdfColorRole role);
    ~PdfColorSpace();
    /// Copies the space and its current colour (not the ICC transform).
    PdfColorSpace(const PdfColorSpace& other);
    PdfColorSpace& operator=(const PdfColorSpace&) = delete;
    PdfColorSpace& operator=(PdfColorSpace&&) = default;

    PdfColorFamily family = PdfColorFamily::None;
    PdfDeviceKind deviceKind = PdfDeviceKind::None;
    int32_t profileKind = 0;
    PdfSpecialKind specialKind = PdfSpecialKind::None;
    std::unique_ptr<PdfColorSpace> alternate;
    std::map<int32_t, PdfSpotColorant> colorants;
    CQN_Color color; ///< black RGB at first
    std::vector<int32_t> processIndexes; ///< DeviceN: 0 C, 1 M, 2 Y, 3 K, 4 other
    double whitePoint[3] = {0.9505, 1.0, 1.089};
    double blackPoint[3] = {0, 0, 0};
    double range[4] = {-100, 100, -100, 100};
    std::string name;
    std::vector<uint32_t> table; ///< Indexed: 0x00BBGGRR per entry, hival + 1 entries
    int32_t iccComponents = 0;
    std::shared_ptr<IccColorTransform> icc;
    PdfColorRole role;
    PdfPageReader* reader;
    std::string separationName;
    std::vector<double> tintC0, tintC1;
    double tintN = 1;
    /// DeviceN: the tint transform from the colourants to the alternate space.
    std::shared_ptr<const CQN_PDFParser_Function> tintTransform;
};

/// Understands a colour-space description (a name, an array, a one-entry
/// dictionary or a reference to any of these).
[[nodiscard]] bool ParsePdfColorSpace(PdfColorSpace& space, const PoDoFo::PdfObject* object);
[[nodiscard]] bool SetNamedColorSpace(PdfColorSpace& space, const std::string& name, const PdfFormXObject* form);
/// The operand stack of the interpreter, top last: each operand is one of the
/// tokens being played, which outlive the stack, and is not copied.
using PdfOperandStack = std::vector<const PdfContentToken*>;
bool ReadDeviceColorComponents(PdfColorSpace& space, const PdfOperandStack& stack);
bool ReadIccAlternateComponents(PdfColorSpace& space, const PdfOperandStack& stack);
bool ReadColorComponents(PdfColorSpace& space, PdfOperandStack& stack);
void SetColorComponent(PdfColorSpace& space, double value, int index);
void ParseColorantName(PdfSpotColorant& colorant, const std::string& text);
/// Fires the role's colour callback with the current colour's RGB.
void ReportColor(PdfColorSpace& space);
/// RGB bytes of four CMYK bytes through the space's ICC transform, or the
/// ink-mixing conversion when it has none.
void CmykBytesToRgb(const PdfColorSpace& space, const uint8_t* cmyk, uint8_t* rgb);
/// The RGB colour of a Lab colour of the space, a and b held to its range.
CQN_Color PdfLabColor(const PdfColorSpace& space, double L, double a, double b);
/// The Indexed table's entry nearest the index, held to the table.
CQN_Color PdfIndexedColor(const PdfColorSpace& space, double index);
/// A Separation colour of the tint (0..1): through the tint transform into
/// its gray, RGB, CMYK or Lab alternate, else the full-tint colour's inks scaled.
CQN_Color TintedSeparation(const PdfColorSpace& space, double tint);
/// A DeviceN colour of the tints through the tint transform into the
/// alternate space; none without them, or when the transform fails.
std::optional<CQN_Color> DeviceNTintColor(const PdfColorSpace& space, const double* tints, size_t count);
