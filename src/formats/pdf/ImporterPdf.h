#pragma once
/// Turns one page of a PDF file into a group of design objects. The PDF page
/// reader interprets the page and reports every step; this class keeps its
/// own graphics states, builds shapes, clip and mask groups, gradient
/// rectangles, pictures and text objects, then scales the group from points
/// to internal units, mirrors it upright and tidies it. One importer serves
/// one import at a time, on the caller's thread.

#include "formats/ObjectImporter.h"
#include "formats/ShadedArea.h"

#include "foundation/color/Color.h"
#include "foundation/geometry/Matrix.h"
#include "model/font/FreeTypeFace.h"
#include "model/path/Bounds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

class CQN_VeskGradient;
class CQN_VeskObject;
class CQN_VeskBoundsHold;
class CQN_VeskObjectGlyph;
struct GlyphBuildParams;
class CQN_VeskObjectShape;
class FontRecord;
class FontSet;
class CQN_PDFParser_Gradient;
struct PdfFont;
struct PdfImage;
struct PdfPageReader;
struct PdfShownCode;
struct PdfTextObject;
struct PdfTilingPattern;

/// What the importer keeps per q..Q.
struct PdfImportGraphicsState
{
    CQN_Matrix matrix;
    uint32_t fillColor = 0; ///< red + green·256 + blue·65536
    uint32_t strokeColor = 0;
    double lineWidth = 1.0; ///< user space, as the page set it; scaled when a path is stroked
    double strokeOpacity = 1.0;
    double fillOpacity = 1.0;
    int32_t lineCap = 0; ///< butt until the page sets a cap
    int32_t lineJoin = 0;
    double miterLimit = 10.0;
    int32_t blendMode = 0;
    std::vector<double> dashes; ///< user space points, as the page set them; scaled when a path is stroked
    PdfTilingPattern* pattern = nullptr; ///< owned by the importer's pattern list
    CQN_VeskObject* clipGroup = nullptr;
    /// The box of the clip paths in force, design space; none while only the page clips.
    std::optional<CQN_VeskBounds> clipBox;
    CQN_VeskObject* pendingClipFolder = nullptr;
    CQN_VeskObject* softMask = nullptr; ///< the mask group drawing goes through, ended by its Q
    /// Drawing makes the content of an alpha soft mask, which masks by its
    /// coverage alone: it is painted white at its own opacity, so that its
    /// luminance over black, which the design's masks use, is that coverage.
    bool alphaMask = false;
    /// The space of the form or pattern cell being drawn; none on the page itself.
    std::optional<CQN_Matrix> patternSpace;
    CQN_VeskObject* formClip = nullptr; ///< the clip group of the box of the form being drawn
    /// The mask group that gathers a transparency group drawn below full
    /// opacity, so that it shows as one; ended by the Q of its form.
    CQN_VeskObject* opacityGroup = nullptr;
    double groupOpacity = 1.0; ///< of that group
    std::unique_ptr<CQN_VeskGradient> gradient;
    int32_t fillKind = 1;   ///< 0 none, 1 colour, 3 pattern
    int32_t strokeKind = 1; ///< 0 none, 1 colour

    PdfImportGraphicsState();
    ~PdfImportGraphicsState();
    /// A saved copy: everything but the gradient.
    [[nodiscard]] std::unique_ptr<PdfImportGraphicsState> Copy() const;
};

class CQN_VeskObjectImporterPdf : public CQN_VeskObjectImporter
{
public:
    CQN_VeskObjectImporterPdf();
    ~CQN_VeskObjectImporterPdf() override;

    /// The page group (with flag 0x100 one picture of it), or null when the
    /// file cannot be read.
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportPage(const CQN_FilePath& path, int page,
                                                             uint32_t flags) override;
    /// Pages of the file, 0 when it cannot be loaded.
    [[nodiscard]] int GetPageCount(const CQN_FilePath& path);
    /// The fonts text runs are set in; the application's set when none is given.
    void SetFontSet(FontSet* fonts) { fonts_ = fonts; }

    // The reader's steps.
    void SetPageBox(const double* box);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void AddRectangle(double x, double y, double w, double h);
    void ClosePath();
    void FinishPath();
    void EndPath();
    void Stroke();
    void Fill(int evenOdd);
    void FillStroke(int evenOdd);
    void CloseFillStroke(int evenOdd);
    void Clip(int evenOdd);
    void BeginSoftMask(bool alpha);
    void EndSoftMask();
    void SoftMaskDrawn();
    void BeginForm(bool transparencyGroup, const double* box);
    void EndFormClip(CQN_VeskObject& clip);
    /// Ends the hold that `EndFormClip` keeps on the group it hands forms'
    /// drawings to: its rectangles are united again once.
    void ReleaseFormParent();
    /// A transparency group's drawing at its opacity: each object's opacity
    /// scaled when none overlaps another, else all masked by one grey.
    void EndGroupOpacity(CQN_VeskObject& group, double opacity);
    [[nodiscard]] CQN_Matrix PatternSpace() const;
    void SetNoPaint(bool stroke);
    void SetBlendMode(int mode);
    void SetDash(const double* lengths, int count);
    void SetStrokeOpacity(double alpha);
    void SetFillOpacity(double alpha);
    void SetMiterLimit(double limit);
    void SetLineCap(int cap);
    void SetLineJoin(int join);
    void SetLineWidth(double width);
    void SetStrokeRgb(double r, double g, double b);
    void SetFillRgb(double r, double g, double b);
    void ConcatMatrix(double a, double b, double c, double d, double e, double f);
    void SaveState();
    void RestoreState();
    void PaintShading(const CQN_PDFParser_Gradient& gradient);
    void PaintShadingPattern(const PdfTilingPattern& pattern, int evenOdd);
    void SetFillPattern(std::unique_ptr<PdfTilingPattern> pattern);
    void PlaceImage(PdfImage& image);
    void BeginText();
    void EndText();
    void ShowText(PdfTextObject& text);

    PdfImportGraphicsState& GetGraphicsState() { return *states_.back(); }

private:
    CQN_Point Map(double x, double y) const;
    /// The scale of the current matrix: the square root of |ad − bc|.
    [[nodiscard]] double MatrixScale() const;
    /// The line width in internal units under the current matrix.
    [[nodiscard]] double StrokeWidthUnits() const;
    CQN_VeskObjectShape* BeginShape();
    void FinishCurrentPath();
    /// Filling closes every open subpath with a line back to its start, as
    /// the page is drawn; the cut then has that side too.
    void CloseOpenSubpaths();
    /// A nonzero clip path made the outline of the area it clips to.
    void ResolveNonzeroClip();
    /// Hands the current shape to its place and forgets it.
    void PlaceCurrentShape();
    void PlaceInClip(std::unique_ptr<CQN_VeskObject> object);
    /// Colour, pattern or no fill; false when a pattern replaced the shape.
    bool ApplyFill(int evenOdd);
    /// The stroke colour, width, opacity, miter limit, cap, join and dash:
    /// a path filled and stroked is stroked as one only stroked. False when
    /// the stroke paints nothing: its dashes are all of zero, with butt caps.
    bool ApplyStroke();
    /// Places the current shape, or drops it when nothing of it is painted.
    void PlacePaintedShape(bool painted);
    void PaintPattern(int evenOdd);
    /// The outline of what a shading paints within the bounds (internal
    /// units) added to the shape: only between its ends unless it is
    /// extended; Everywhere when that is all of the bounds.
    ShadedArea ShadingArea(const CQN_PDFParser_Gradient& shading, const CQN_VeskBounds& bounds,
                           CQN_VeskObjectShape& shape) const;
    void TidyImportedGroup(CQN_VeskObject& group);
    /// What applying the identity to the page does, before its bounds are
    /// read: every child is placed under the page's matrix again, except the
    /// groups of text runs, whose glyphs were placed when they were shown and
    /// have not moved since; those only unite their rectangles.
    void RefreshPlacements(CQN_VeskObject& page);
    /// A group that ShowText made for the runs of one text object and that
    /// holds only those runs.
    [[nodiscard]] bool IsTextRunGroup(const CQN_VeskObject& object) const;
    /// Keeps of the page's drawing what shows within `visible`, the page's
    /// crop box in page space: what lies wholly outside it is left out, and
    /// a drawing that still reaches past it is clipped to it. A drawing
    /// within the box stays as it is.
    void ClipToVisiblePart(CQN_VeskObject& page, const CQN_VeskBounds& visible);
    /// The font program a PDF font embeds, loaded once per import, with the
    /// character each code is drawn with: its Unicode text when that names
    /// one glyph of the program, else a private-use character that the
    /// record's glyph-index map ties to the code's glyph.
    struct EmbeddedFont
    {
        const PdfFont* source = nullptr;
        std::unique_ptr<FontRecord> record; ///< null when the program did not load
        std::map<uint32_t, std::u16string> codeText;
        std::map<int32_t, int32_t> glyphCharacters;
        std::map<char16_t, unsigned> claimed; ///< character to its glyph
        char16_t nextPrivate = 0xE000;
    };
    FontRecord* ChooseFont(const PdfTextObject& text, bool& bold, bool& italic, EmbeddedFont*& embedded);
    /// A glyph as InitFromChar builds it, at its requested size, from the
    /// page's glyph cache.
    std::unique_ptr<CQN_VeskObjectGlyph> BuildGlyph(const GlyphBuildParams& params, const FontRecord* chosen,
                                                    bool bold, bool italic);
    EmbeddedFont* LoadEmbeddedFont(const PdfFont& font, const std::string& name);
    /// Ties the run's codes to the glyphs of the embedded program.
    void MapEmbeddedCodes(EmbeddedFont& embedded, const PdfTextObject& text);
    std::unique_ptr<CQN_VeskObject> Flatten(std::unique_ptr<CQN_VeskObject> group);

    /// Each text run makes a font record and drops it; FreeType stays for
    /// the import (and for the members below, which it outlives).
    FreeTypeHold freeType_;
    std::vector<std::unique_ptr<PdfImportGraphicsState>> states_;
    size_t baseState_ = 0; ///< a Q never removes the state of the page's start
    std::unique_ptr<CQN_VeskObject> pageGroup_;
    std::unique_ptr<CQN_VeskObjectShape> shape_;
    /// The group that the last form which clipped nothing handed its drawing
    /// to, its bounds held while more forms follow into it. Released before
    /// anything removes a group or reads the page's rectangles.
    std::unique_ptr<CQN_VeskBoundsHold> formParentHold_;
    CQN_VeskObject* formParent_ = nullptr;
    CQN_VeskObject* textGroup_ = nullptr;
    std::unordered_set<const CQN_VeskObject*> textGroups_; ///< every textGroup_ of the page
    std::vector<std::unique_ptr<CQN_VeskObject>> textClip_; ///< the clipping runs of the text object
    FontRecord* lastFont_ = nullptr;
    std::vector<std::unique_ptr<EmbeddedFont>> embeddedFonts_;
    using GlyphKey = std::tuple<const FontRecord*, bool, bool, double, char16_t>;
    std::map<GlyphKey, std::unique_ptr<CQN_VeskObjectGlyph>> glyphCache_; ///< of the page being read
    std::vector<std::unique_ptr<PdfTilingPattern>> patterns_;
    double pageBox_[4] = {0, 0, 0, 0};
    bool pageBoxSeen_ = false;
    int32_t clipCounter_ = 0;
    int32_t maskCounter_ = 0;
    /// The stack depth under each soft mask whose own content is being drawn.
    std::vector<size_t> maskDepths_;
    bool cellColoursFixed_ = false; ///< while the cells of an uncoloured pattern are painted
    PdfPageReader* reader_ = nullptr;
    FontSet* fonts_ = nullptr;
};
