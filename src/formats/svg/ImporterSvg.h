#pragma once
/// Turns an SVG document (a file, or text in memory) into design objects:
/// the document becomes a layer of groups and shapes with fills, strokes and
/// cut styles taken from element ids; the registration-mark object of
/// print-and-cut files is set aside for the caller. The SVG parser reports
/// the document; this class builds the objects.

#include "formats/ObjectImporter.h"
#include "formats/svgpdf/svgparser/SvgCallbacks.h"

#include "foundation/geometry/Matrix.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Bounds.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CQN_VeskObject;
class CQN_VeskObjectShape;
class Shape;
struct NonzeroScratch;
class FontRecord;
class FontSet;
class StrokeDash;

namespace qnsvgparser {
class CQN_SvgParser;
}

/// The style in force for one open element.
struct SvgImportStyle
{
    qnsvgparser::SvgPaint fill{qnsvgparser::PaintKind::Color, {}, nullptr, nullptr};
    qnsvgparser::SvgPaint stroke;
    double fillOpacity = 1.0;
    double strokeOpacity = 1.0;
    double opacity = 1.0; ///< the element's own times its groups', over fill and stroke alike
    qnsvgparser::SvgLength strokeWidth{1.0, qnsvgparser::LengthUnit::Px, qnsvgparser::Orientation::Horizontal};
    std::string fontFamily;
    int fontStyle = 0;
    int fontWeight = 400;
    int textAnchor = 0;
    double fontSize = 1.0; ///< user units
    uint32_t color = 0;    ///< the `color` property, which currentColor paints take
    int fillRule = 0;      ///< 0 nonzero, 1 evenodd
    int clipRule = 0;      ///< 0 nonzero, 1 evenodd; for shapes inside a clip path
    bool visible = true;   ///< inherited; a child may say visible again
    std::vector<qnsvgparser::SvgLength> dashArray; ///< resolved where a shape takes it
    int lineCap = 0; ///< 0 butt, 1 round, 2 square; decides only whether dashes of zero draw
    const CQN_VeskObject* owner = nullptr;
};

/// User units per inch of unit-less SVG numbers for the option "svg_dpi":
/// 0 72, 1 90, 2 96, 3 100, 4 300, anything else 72.
[[nodiscard]] double SvgResolution(int svgDpiOption);

class CQN_VeskObjectImporterSvg : public CQN_VeskObjectImporter, private qnsvgparser::SvgRenderCallbacks
{
public:
    /// svgResolution: user units per inch of unit-less SVG numbers (the
    /// application's option); flags 0x20 and 0x40 override it for one import.
    explicit CQN_VeskObjectImporterSvg(double svgResolution = 72.0);
    ~CQN_VeskObjectImporterSvg() override;

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Import(const CQN_FilePath& path, uint32_t flags) override;
    [[nodiscard]] bool TestFile(const CQN_FilePath& path) override;
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> ImportFromMemory(const char* text, size_t length, uint32_t flags);

    /// The registration-mark object found in the last import, kept for the caller.
    CQN_VeskObject* RegistrationMarks() const { return regMarks_.get(); }
    /// The box of the registration-mark frame the last import found, in the
    /// design's units, also when the marks themselves were dropped; none
    /// when the file had no frame.
    const std::optional<CQN_VeskBounds>& RegistrationFrame() const { return regFrame_; }
    /// The fonts text runs are set in; the application's set when none is given.
    void SetFontSet(FontSet* fonts) { fonts_ = fonts; }

private:
    std::unique_ptr<CQN_VeskObject> Run(qnsvgparser::CQN_SvgParser& parser, bool parsed, uint32_t flags);
    void RegisterCallbacks(uint32_t flags);
    std::unique_ptr<CQN_VeskObject> FinishImport(uint32_t flags);

    // Parser callbacks.
    void BeginGroup(double opacity, const std::string* name, const qnsvgparser::SvgStyle& style) override;
    void EndGroup(double opacity) override;
    void BeginElement(const std::string* id, const qnsvgparser::SvgStyle& style) override;
    void EndElement() override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x, double y) override;
    void QuadraticCurveTo(double x1, double y1, double x, double y) override;
    void ArcTo(double rx, double ry, double rotation, int largeArc, int sweep, double x, double y) override;
    void ClosePath() override;
    void RenderPath() override;
    void RenderLine(const qnsvgparser::SvgLength& x1, const qnsvgparser::SvgLength& y1, const qnsvgparser::SvgLength& x2,
                    const qnsvgparser::SvgLength& y2) override;
    void RenderEllipse(const qnsvgparser::SvgLength& cx, const qnsvgparser::SvgLength& cy,
                       const qnsvgparser::SvgLength& rx, const qnsvgparser::SvgLength& ry) override;
    void RenderRect(const qnsvgparser::SvgLength& x, const qnsvgparser::SvgLength& y, const qnsvgparser::SvgLength& width,
                    const qnsvgparser::SvgLength& height, const qnsvgparser::SvgLength& rx,
                    const qnsvgparser::SvgLength& ry) override;
    void SetColor(const qnsvgparser::SvgColor& color) override;
    void SetFillRule(int rule) override;
    void SetClipRule(int rule) override;
    void SetFontFamily(std::string_view family) override;
    void SetFontSize(const qnsvgparser::SvgLength& size) override;
    void SetFontStyle(int style) override;
    void SetFontWeight(int weight) override;
    void SetTextAnchor(int anchor) override;
    void SetFillOpacity(double value) override;
    void SetFillPaint(const qnsvgparser::SvgPaint& paint) override;
    void SetStrokeOpacity(double value) override;
    void SetStrokePaint(const qnsvgparser::SvgPaint& paint) override;
    void SetStrokeWidth(const qnsvgparser::SvgLength& width) override;
    void SetStrokeDashArray(const qnsvgparser::SvgLength* values, int count) override;
    void SetStrokeLineCap(int cap) override;
    void Transform(double a, double b, double c, double d, double e, double f) override;
    void ApplyViewBox(const qnsvgparser::SvgViewBox& box, const qnsvgparser::SvgLength& x,
                      const qnsvgparser::SvgLength& y, const qnsvgparser::SvgLength& width,
                      const qnsvgparser::SvgLength& height, bool clips,
                      const qnsvgparser::SvgTransform& transform) override;
    void SetViewportDimension(const qnsvgparser::SvgLength& width, const qnsvgparser::SvgLength& height) override;
    void TranslateContent(const qnsvgparser::SvgLength& x, const qnsvgparser::SvgLength& y) override;
    void BeginClippedElement(const std::string* id) override;
    void EndClippedElement() override;
    void BeginClipPath(const std::string* id) override;
    void EndClipPath() override;
    void BeginMaskedElement(const std::string* id) override;
    void EndMaskedElement() override;
    void BeginMask(const std::string* id) override;
    void EndMask() override;
    /// A clipped or masked element's own group, whose last child (the
    /// container named here) acts on the others.
    void BeginActingGroup(const std::string& name, ClipMode mode, const char* containerName);
    /// The clip path's or mask's content inside the acting container.
    void BeginActingContent(const std::string& name, ClipMode mode);
    void BeginPattern(double opacity, const std::string* id, const qnsvgparser::SvgStyle& style) override
    {
        BeginPatternDef(opacity, id, style);
    }
    void EndPattern(double) override { EndPatternDef(); }
    void RenderText(const qnsvgparser::SvgTextRun& run, std::string_view text) override;
    void BeginTextChunk() override;
    void EndTextChunk() override;
    void RenderImage(const uint8_t* rgba, uint32_t pixelWidth, uint32_t pixelHeight, const qnsvgparser::SvgLength& x,
                     const qnsvgparser::SvgLength& y, const qnsvgparser::SvgLength& width,
                     const qnsvgparser::SvgLength& height, const qnsvgparser::SvgViewBox& aspect) override;

    // Pattern fills: the pattern's content is built into a definition group,
    // which is cloned into tiles clipped by the filled shape.
    void BeginPatternDef(double opacity, const std::string* id, const qnsvgparser::SvgStyle& style);
    void EndPatternDef();
    void BeginWrapperGroup(const std::string* id, const qnsvgparser::SvgStyle& style);
    void ApplyPatternFill(const qnsvgparser::SvgElement& pattern);
    void ApplyGradientFill(CQN_VeskObject& shape, const qnsvgparser::SvgGradientData& gradient);
    /// Mode 1 makes the pattern-definition lists current; leaving it brings
    /// back the lists of the element being filled.
    void PushPatternMode();
    void PopPatternMode();
    [[nodiscard]] bool InPatternMode() const { return !savedLists_.empty(); }
    /// Characters as one text object whose first pen position is (x, y)
    /// user units on the baseline, in the style's font; answers its advance.
    double AddText(double x, double y, std::u16string_view text);
    /// Anchors the chunk of text set so far and gives it the text's matrix.
    void FinishTextChunk();
    /// The installed face for the style's families, weight and slant.
    FontRecord* FindFont(const SvgImportStyle& style);
    /// Decoded pixels (red, green, blue, straight alpha) as an image object
    /// filling the w x h rectangle at (x, y) user units.
    void AddImage(const uint8_t* rgba, uint32_t pw, uint32_t ph, double x, double y, double w, double h,
                  bool withElementMatrix = true);

    // State helpers.
    CQN_VeskObject* CurrentGroup() const { return groups_.empty() ? nullptr : groups_.back(); }
    CQN_VeskObjectShape* CurrentShape() const { return shapes_.empty() ? nullptr : shapes_.back().shape; }
    void PushStyleCopy();
    void PushStyleForOwner();
    void PopStyle();
    void PushMatrix(const CQN_Matrix& m) { matrices_.push_back(m); }
    void PopMatrix();
    void ApplyTopMatrix(CQN_VeskObject& object);
    void FinishPathUnderConstruction();
    void ApplyStyle();
    /// The style's fill and stroke; pattern fills only for the current shape.
    void ApplyStyleTo(CQN_VeskObject& target, bool isCurrentShape);
    void ApplyCutStyleId(CQN_VeskObjectShape& shape, const std::string& id);
    /// A length in user units: physical units at the import's resolution,
    /// em and ex of the font size, % of the innermost viewport.
    [[nodiscard]] double ConvertLength(const qnsvgparser::SvgLength& length) const;
    /// Whether the geometry being built is a clip path's, which its clip rule fills.
    [[nodiscard]] bool InClipPath() const { return !actingClips_.empty() && actingClips_.back(); }
    /// Applies a clip path's own transform and units to its content.
    /// False when the clip path is to be ignored: its content is in
    /// bounding-box units and the clipped element's box has no width or height.
    bool PlaceClipContent(CQN_VeskObject& outer);
    /// Applies a mask's content units to its content and cuts the content
    /// off at the mask's region.
    void PlaceMaskContent(CQN_VeskObject& outer);
    /// The union of the bounds of the acting group's children other than its
    /// clip or mask container; false when there are none.
    static bool ActedOnBounds(const CQN_VeskObject& outer, CQN_VeskBounds& box);
    /// A clip path clips to the union of its shapes and texts, each filled by
    /// its clip rule; where that differs from what the program draws (all the
    /// outlines together, even-odd), the content becomes that union's outline.
    void ResolveClipRegion(CQN_VeskObject& container);
    /// Makes the group's last child a rectangle that clips the others,
    /// unless they lie inside it already.
    static void ClipToRectangle(CQN_VeskObject& group, const CQN_VeskBounds& clip);
    void AttachToCurrentGroup(std::unique_ptr<CQN_VeskObject> object);
    /// Applies a matrix to built objects; their stroke widths and the
    /// patterns of their dash arrays scale with them, by the square root of
    /// the area factor (the mean scale of the two axes). Groups hold no
    /// stroke of their own; a text keeps the width its glyphs are drawn with.
    void TransformWithStrokes(CQN_VeskObject& object, const CQN_Matrix& m);
    void ScaleStrokes(CQN_VeskObject& object, double factor);
    /// The pattern of a dash array in user units, one entry per list of lengths.
    StrokeDash* UserUnitDash(std::vector<double> lengths);
    [[nodiscard]] bool IsUserUnitDash(const StrokeDash* dash) const;
    /// Gives each object under `object` whose dash array is still in user
    /// units the equal pattern of the user's set (or no dash without a set).
    void RegisterDashes(CQN_VeskObject& object);

    /// One open viewport: its size in user units for percentages, and for
    /// a nested one the rectangle that clips its content.
    struct Viewport
    {
        const CQN_VeskObject* group = nullptr;
        double width = 0, height = 0;
        bool known = false;
        bool clips = false;
        CQN_VeskBounds clip;
        CQN_Matrix placement; ///< the view box's matrix, without the element's own transform
    };
    std::vector<Viewport> viewports_;
    /// Clipped or masked elements whose clip path's or mask's content is
    /// placed when they end.
    struct ActingUse
    {
        const qnsvgparser::SvgElement* source = nullptr; ///< the clipPath or mask element
        CQN_VeskObject* content = nullptr;
    };
    std::vector<ActingUse> clipUses_;
    std::vector<ActingUse> maskUses_;
    /// Where the next character of a text goes, user units.
    double penX_ = 0, penY_ = 0;
    /// The text objects of the chunk being set, from its absolute x on, with
    /// that x and the anchor in force there; they take the text's matrix when
    /// the chunk is done.
    std::vector<CQN_VeskObject*> chunk_;
    double chunkStart_ = 0;
    int chunkAnchor_ = 0;
    std::vector<std::unique_ptr<FontRecord>> faces_;

    double svgResolution_;
    double resolutionX_ = 72.0;
    double resolutionY_ = 72.0;
    /// Set once the outermost view box has fixed the scale of the user units:
    /// from then on a millimetre, inch or point is the fixed number of user
    /// units that SVG makes of it, not one at the unit-less resolution.
    bool userUnitsFixed_ = false;
    bool keepEmptyGroups_ = false;
    qnsvgparser::CQN_SvgParser* parser_ = nullptr;

    std::unique_ptr<CQN_VeskObject> top_;
    std::vector<CQN_VeskObject*> groups_;
    /// An element's shape is built apart and joins its group when it ends, so
    /// that the group's bounds are not recomputed for every path command.
    struct OpenShape
    {
        CQN_VeskObjectShape* shape = nullptr;
        std::unique_ptr<CQN_VeskObjectShape> owned;
        CQN_VeskObject* group = nullptr;
        std::unique_ptr<CQN_VeskObject> tiles; ///< a pattern fill's tiles, clipped by the shape
        bool wrapper = false;                  ///< inside a pattern: the shape has a group of its own
        int fillRule = 0;          ///< of the style the shape was drawn in (its clip rule in a clip path)
        bool clipping = false;     ///< drawn inside a clip path
        bool strokeUnseen = false; ///< its dashes are all of zero length with butt caps
    };
    std::vector<OpenShape> shapes_;
    struct SavedLists
    {
        std::vector<CQN_VeskObject*> groups;
        std::vector<OpenShape> shapes;
    };
    std::vector<SavedLists> savedLists_;
    /// Definition groups of patterns being built; owned here until taken.
    std::vector<std::unique_ptr<CQN_VeskObject>> patternDefs_;
    std::set<const CQN_VeskObject*> openDefinitions_;
    FontSet* fonts_ = nullptr;
    std::vector<CQN_VeskObject*> containers_;
    /// One entry per open clip path (true) or mask (false) content.
    std::vector<bool> actingClips_;
    /// The clip rule of each shape and text built inside a clip path.
    std::map<const CQN_VeskObject*, int> clipRules_;
    std::vector<SvgImportStyle> styles_;
    std::vector<CQN_Matrix> matrices_;
    /// The patterns of dash arrays while the import lasts, by their lengths
    /// in the user units reached so far; shapes link them until the end.
    std::map<std::vector<double>, std::unique_ptr<StrokeDash>> userUnitDashes_;
    CQN_VeskObject* regMarksFound_ = nullptr;
    std::unique_ptr<CQN_VeskObject> regMarks_;
    std::optional<CQN_VeskBounds> regFrame_;
    /// The coarse outline that each nonzero fill is tested on; kept from one
    /// shape to the next so that a drawing of many shapes reuses its room.
    std::unique_ptr<NonzeroScratch> coarseOutline_;
};
