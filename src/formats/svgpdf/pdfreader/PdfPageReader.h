#pragma once
/// The PDF page reader: opens a PDF file, interprets one page's content
/// stream with its resources and reports every drawing step to its caller
/// through a table of callbacks. It builds no design objects; the PDF
/// importer does. Coordinates stay in the content stream's user space
/// (points, y upwards); matrices are reported, never applied.
///
/// One record serves one page read or one page count: `InitPdfPageReader`,
/// fill the user data and the callbacks, `ReadPdfPage` or `GetPdfPageCount`,
/// `ReleasePdfPageReader`. The record keeps no process-wide state, so
/// several imports may run at once on different threads.

#include "formats/TilingCells.h"
#include "formats/svgpdf/pdfreader/PdfColorSpace.h"
#include "formats/svgpdf/pdfreader/PdfFilters.h"
#include "formats/svgpdf/pdfreader/PdfText.h"

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PoDoFo {
class PdfMemDocument;
class PdfObject;
class PdfPage;
} // namespace PoDoFo

class PdfContentTokens;
struct PdfPageReader;
struct PdfTilingPattern;
struct PdfImage;
struct PdfSoftMask;
struct PdfTransparencyGroup;
struct PdfFormXObject;
class CQN_PDFParser_Gradient;

/// The drawing steps the reader reports, in slot order. Every callback takes
/// the user data last, except the two soft-mask slots, which take it first.
/// An empty slot is skipped.
struct PdfReaderCallbacks
{
    void (*SetPageBox)(const double* box, void* user) = nullptr;
    void (*MoveTo)(double x, double y, void* user) = nullptr;
    void (*LineTo)(double x, double y, void* user) = nullptr;
    void (*CurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
    void (*Rectangle)(double x, double y, double width, double height, void* user) = nullptr;
    void (*ClosePath)(void* user) = nullptr;
    void (*Stroke)(void* user) = nullptr;
    void (*Clip)(int evenOdd, void* user) = nullptr; ///< 1 for W*, 0 for W
    void (*BeginSoftMaskGroup)(void* user, PdfPageReader* reader) = nullptr;
    void (*EndSoftMaskGroup)(void* user, struct PdfGraphicsState* restored, bool flag) = nullptr;
    /// The soft mask's own content has been played: what follows is drawn through it.
    void (*SoftMaskDrawn)(void* user) = nullptr;
    void (*Fill)(int evenOdd, void* user) = nullptr;
    void (*FinishPath)(void* user) = nullptr; ///< the reader never calls it
    void (*EndPath)(void* user) = nullptr;
    void (*FillStroke)(int evenOdd, void* user) = nullptr;
    void (*CloseFillStroke)(int evenOdd, void* user) = nullptr;
    void (*SetBlendMode)(int mode, void* user) = nullptr;
    void (*SetDash)(const double* lengths, int count, void* user) = nullptr;
    void (*SetStrokeAlpha)(double alpha, void* user) = nullptr;
    void (*SetFillAlpha)(double alpha, void* user) = nullptr;
    void (*SetMiterLimit)(double limit, void* user) = nullptr;
    void (*SetLineCap)(int cap, void* user) = nullptr;
    void (*SetLineJoin)(int join, void* user) = nullptr;
    void (*SetLineWidth)(double width, void* user) = nullptr;
    void (*SetStrokeRgb)(double red, double green, double blue, void* user) = nullptr;
    void (*SetFillRgb)(double red, double green, double blue, void* user) = nullptr;
    /// A colour that paints nothing (the Separation colourant None): 1 for strokes, 0 for fills.
    void (*SetNoPaint)(int stroke, void* user) = nullptr;
    void (*ConcatMatrix)(double a, double b, double c, double d, double e, double f, void* user) = nullptr;
    void (*SaveState)(void* user) = nullptr;
    /// A form's content begins, in the state just saved for it, its matrix
    /// applied; 1 when the form is a transparency group. The box (x0, y0, x1,
    /// y1, form space) clips what it draws.
    void (*BeginForm)(int transparencyGroup, const double* box, void* user) = nullptr;
    void (*RestoreState)(void* user) = nullptr;
    void (*BeginCompatibility)(void* user) = nullptr;
    void (*EndCompatibility)(void* user) = nullptr;
    /// The gradient is valid during the call.
    void (*PaintShading)(CQN_PDFParser_Gradient* gradient, void* user) = nullptr;
    /// The pattern passes to the callee.
    void (*SetFillPattern)(std::unique_ptr<PdfTilingPattern> pattern, void* user) = nullptr;
    /// The record is valid during the call; its raster may be taken.
    void (*DrawImage)(PdfImage* image, void* user) = nullptr;
    void (*BeginText)(void* user) = nullptr;
    void (*EndText)(void* user) = nullptr;
    /// The text object is valid during the call.
    void (*ShowText)(PdfTextObject* text, void* user) = nullptr;
};

/// PDF blend modes by their code, 0 Normal to 11 Exclusion.
enum class PdfBlendMode : int32_t {
    Normal = 0,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    HardLight,
    SoftLight,
    Difference,
    Exclusion
};

/// The text state: the font and the parameters that Tf, Tc, Tw, Tz, TL, Ts
/// and Tr set. It belongs to the graphics state, so it holds outside text
/// objects, each BT starts from it, and Q restores it.
struct PdfTextState
{
    std::shared_ptr<const PdfFont> font;
    double fontSize = 1.0;
    double charSpacing = 0, wordSpacing = 0;
    double horizontalScale = 1.0; ///< Tz / 100
    double leading = 0;
    double rise = 0;
    int32_t renderMode = 0;
};

/// The reader's own graphics state: colours, transparency and the text
/// state. Owned by the reader's state stack.
struct PdfGraphicsState
{
    PdfTextState text;
    std::unique_ptr<PdfColorSpace> fill;
    std::unique_ptr<PdfColorSpace> stroke;
    /// The fill colour last reported, red, green and blue 0..1: stencil
    /// masks paint with it.
    double fillRgb[3] = {0, 0, 0};
    PdfTransparencyGroup* rootGroup = nullptr;
    PdfSoftMask* softMask = nullptr;
    PdfTransparencyGroup* currentGroup = nullptr;
    int32_t blendMode = 0;
    double strokeAlpha = 1.0;
    double fillAlpha = 1.0;
    bool strokeOverprint = false;
    bool fillOverprint = false;
    int32_t overprintMode = 0;
    int32_t softMaskActive = 0;
    std::string softMaskName;
    bool softMaskGroup = false;
    PdfPageReader* reader = nullptr;
};

/// Copies what a `q` carries over (colours deep-copied, transparency settings, text state).
void CopyGraphicsState(PdfGraphicsState& destination, const PdfGraphicsState& source);

/// Limits of the work one page may cause; a file can ask for any amount.
struct PdfReaderLimits
{
    static constexpr int kMaxNesting = 24;      ///< forms, patterns and soft masks inside each other
    static constexpr int kMaxFunctionDepth = 8; ///< stitching functions inside each other
    /// Colour spaces inside each other (bases, alternates, underlying spaces
    /// and resource names naming others); a lawful one needs fewer than ten.
    static constexpr int kMaxColorSpaceDepth = 16;
    /// Pattern cells painted for one fill.
    static constexpr int64_t kMaxTilesPerFill = kMaxTilingCellsPerFill;
    static constexpr int64_t kMaxMapEntries = 1 << 20; ///< code-map entries of one font
    static constexpr int kMaxDashes = 64;
    /// Operands kept for the next operator; no operator takes more than a few dozen.
    static constexpr size_t kMaxOperands = 4096;
};

struct PdfPageReader
{
    PdfPageReader();
    ~PdfPageReader();
    PdfPageReader(const PdfPageReader&) = delete;
    PdfPageReader& operator=(const PdfPageReader&) = delete;

    void* userData = nullptr;
    PdfReaderCallbacks callbacks;

    PoDoFo::PdfMemDocument* document = nullptr; ///< valid only during a read
    PoDoFo::PdfPage* page = nullptr;
    double pageBox[4] = {0, 0, 0, 0}; ///< left, top, right, bottom
    /// The part of the page that shows: its crop box (the media box when it
    /// has none) within the media box; left, bottom, right, top, the smaller
    /// values first. Read by the importer after the page is read.
    double cropBox[4] = {0, 0, 0, 0};
    double pageRotation = 0; ///< the page's Rotate, degrees

    // Graphics-state stack; the last entry is current.
    std::vector<std::unique_ptr<PdfGraphicsState>> states;
    PdfGraphicsState* current = nullptr;
    /// A Q never removes the states below this depth: those of the pattern
    /// cell being drawn and what holds it.
    size_t stateFloor = 0;

    // Resource stacks: resource dictionaries, and the pending category
    // dictionaries of forms and soft masks whose resources are direct.
    std::vector<PoDoFo::PdfObject*> resources;
    /// The page's own resource dictionary, or none.
    PoDoFo::PdfObject* pageResources = nullptr;
    std::vector<PoDoFo::PdfObject*> pendingShading;
    std::vector<PoDoFo::PdfObject*> pendingExtGState;
    std::vector<PoDoFo::PdfObject*> pendingXObject;
    std::vector<PoDoFo::PdfObject*> pendingFont;

    std::vector<std::unique_ptr<PdfTextObject>> textObjects;
    PoDoFo::PdfObject* currentFont = nullptr;
    int32_t currentFontSize = 12;
    /// Fonts selected by `Tf` outside a text object, with their sizes.
    std::vector<std::pair<std::shared_ptr<const PdfFont>, double>> fontList;
    /// Each font dictionary is parsed once per page.
    std::map<const PoDoFo::PdfObject*, std::shared_ptr<const PdfFont>> fontCache;
    int64_t fontsParsed = 0; ///< how many font dictionaries were parsed (the bench reads it)
    /// The last `Tf` name looked up and what it found, valid while the
    /// resource stacks are as they were then.
    struct FontLookup
    {
        std::string name;
        PoDoFo::PdfObject* found = nullptr;
        /// The parsed font of `found`, held in `fontCache`.
        const std::shared_ptr<const PdfFont>* font = nullptr;
        std::vector<PoDoFo::PdfObject*> resources, pending;
    } lastFontLookup;

    /// Soft masks and transparency groups made by `gs`, owned here.
    std::vector<std::unique_ptr<PdfSoftMask>> softMasks;
    std::vector<std::unique_ptr<PdfTransparencyGroup>> groups;

    /// Forms, patterns and soft masks whose content is being interpreted,
    /// innermost last: one that reaches itself again is skipped.
    std::vector<const PoDoFo::PdfObject*> contentChain;
    /// Colour-space descriptions being parsed, innermost counted last: one
    /// that names itself is refused at the limit instead of recursing on.
    int32_t colorSpaceDepth = 0;
    /// Each open marked-content sequence: whether it is optional content
    /// switched off; while any is, nothing is drawn.
    std::vector<bool> markedContent;
    int32_t hiddenMarks = 0;
    /// Each pattern's cell is read into tokens once per page.
    std::map<const PoDoFo::PdfObject*, std::shared_ptr<const PdfContentTokens>> patternCells;
    int64_t cellsTokenized = 0; ///< pattern cells read into tokens (the bench reads it)

    /// What the read has taken so far of what one import may take.
    PdfImportBudget budget;
    /// The last load or read was refused because the file asks for more than the budget.
    bool tooLarge = false;
    /// Asked after the file is loaded and every few operators; true ends the read.
    std::function<bool()> cancelled;
    /// The last read was ended by the cancel check.
    bool wasCancelled = false;
    /// A content stream of the last read (the page's, a form's, a pattern
    /// cell's, a glyph's) breaks off before its end.
    bool brokenContent = false;
};

PdfPageReader* InitPdfPageReader(PdfPageReader& reader);
void ReleasePdfPageReader(PdfPageReader& reader);
/// Number of pages, 0 when the file cannot be loaded.
[[nodiscard]] int GetPdfPageCount(PdfPageReader& reader, const CQN_FilePath& path);
/// Reads one page (0-based); true when its content was interpreted to its end.
[[nodiscard]] bool ReadPdfPage(PdfPageReader& reader, const CQN_FilePath& path, int pageIndex);

void PushGraphicsState(PdfPageReader& reader);
void PopGraphicsState(PdfPageReader& reader);
/// The current state; a default one is made when there is none.
PdfGraphicsState& CurrentGraphicsState(PdfPageReader& reader);
bool SetStateFillColor(PdfGraphicsState& state, const PdfColorSpace* colour, bool copy);
bool SetStateStrokeColor(PdfGraphicsState& state, const PdfColorSpace* colour, bool copy);
void PushResourceDictionary(PdfPageReader& reader, PoDoFo::PdfObject* object);
