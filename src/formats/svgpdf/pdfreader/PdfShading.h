#pragma once
/// Shadings become gradients for the importer; extended graphics states set
/// blend mode, opacity, overprint and soft masks; a soft mask's group form
/// is played like page content between BeginSoftMaskGroup and the Q that
/// ends it.

#include "formats/svgpdf/pdfreader/PdfColorSpace.h"
#include "formats/svgpdf/pdfreader/PdfFunction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PoDoFo {
class PdfObject;
} // namespace PoDoFo

struct PdfPageReader;
struct PdfGraphicsState;

struct PdfGradientStop
{
    double position = 0; ///< in the shading's Domain
    uint32_t color = 0;  ///< 0x00BBGGRR
    double opacity = 1.0;
};

/// One shading, built for one `sh` and reported to the importer.
class CQN_PDFParser_Gradient
{
public:
    explicit CQN_PDFParser_Gradient(PdfPageReader* reader);
    virtual ~CQN_PDFParser_Gradient();
    /// True when the shading was understood.
    [[nodiscard]] bool Read(const PoDoFo::PdfObject& shading);

    PdfColorSpace colorSpace;
    int32_t shadingType = 0; ///< 2 axial, 3 radial
    std::vector<PdfGradientStop> stops;
    PdfPageReader* reader;
    double axial[4] = {0, 0, 0, 0};  ///< x0, y0, x1, y1
    double radial[6] = {0, 0, 0, 0, 0, 0}; ///< x0, y0, r0, x1, y1, r1
    double t0 = 0, t1 = 1;
    bool extend[2] = {false, false}; ///< painted beyond the start, beyond the end
    std::vector<std::unique_ptr<CQN_PDFParser_Function>> functions;
};

struct PdfTransparencyGroup
{
    std::vector<PdfTransparencyGroup*> children;
    std::unique_ptr<PdfColorSpace> colorSpace;
    bool isolated = false;
    bool knockout = false;
    int32_t transparency = 0;
    struct PdfSoftMask* softMask = nullptr;
};

struct PdfSoftMask
{
    int32_t kind = 0; ///< 1 luminosity, 2 alpha
    PdfTransparencyGroup* group = nullptr;
    std::vector<double> backdrop;
};

/// Applies an ExtGState dictionary to the current state; false only when
/// there is no state.
bool ApplyExtGState(PdfPageReader& reader, const PoDoFo::PdfObject& dictionary);
PdfSoftMask* BeginSoftMask(PdfPageReader& reader, PdfGraphicsState& state, int32_t kind);
bool ReadSoftMaskGroup(PdfPageReader& reader, PdfSoftMask& mask, const PoDoFo::PdfObject& dictionary);
bool ReadTransparencyGroup(PdfPageReader& reader, PdfTransparencyGroup& group, const PoDoFo::PdfObject& dictionary);
