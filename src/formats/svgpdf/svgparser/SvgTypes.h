#pragma once
/// The SVG parser's document model: lengths, colours, paints, styles, path
/// data and the element tree that a parse builds and the render walk visits.
/// Lengths keep their units; the receiver of the callbacks converts them.

#include "foundation/geometry/Matrix.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qnsvgparser {

/// Result codes of the parser; 0 is success. Stored nowhere, but callers test them.
enum class SvgStatus : int {
    Ok = 0,
    OutOfMemory = 1,
    ReadError = 2,
    NotFound = 3,
    InvalidValue = 4,
    InvalidCall = 5,
    ParseError = 6,
    BadReference = 7,
    /// The document nests deeper or holds more than an import may take.
    TooLarge = 8,
    /// The caller's cancel check ended the parse.
    Cancelled = 9,
    NumbersExhausted = 1001,
    NotAnElement = 1002,
    AttributeAbsent = 1003,
    NotPng = 1004,
    NotJpeg = 1005,
};

enum class LengthUnit : int { Cm = 0, Em = 1, Ex = 2, In = 3, Mm = 4, Pc = 5, Percent = 6, Pt = 7, Px = 8 };
/// Which viewport extent a percentage is of; the diagonal is the normalised one.
enum class Orientation : int { Horizontal = 0, Vertical = 1, Diagonal = 2 };

struct SvgLength
{
    double value = 0;
    LengthUnit unit = LengthUnit::Px;
    Orientation orientation = Orientation::Horizontal;
};

/// Alignment codes of preserveAspectRatio; 0 means no view box.
enum class ViewBoxAlign : int {
    None = 0,
    NotGiven = 1,
    XMinYMin,
    XMidYMin,
    XMaxYMin,
    XMinYMid,
    XMidYMid,
    XMaxYMid,
    XMinYMax,
    XMidYMax,
    XMaxYMax
};

struct SvgViewBox
{
    double x = 0, y = 0, width = 0, height = 0;
    int aspectFlags = 0; ///< bits 0-3 alignment, bit 4 meet, bit 5 slice

    static constexpr int kMeet = 1 << 4;
    static constexpr int kSlice = 1 << 5;
    /// preserveAspectRatio="none": each axis scales on its own.
    static constexpr int kStretch = 1 << 6;
    ViewBoxAlign Align() const { return static_cast<ViewBoxAlign>(aspectFlags & 15); }
    bool Present() const { return Align() != ViewBoxAlign::None; }
};

/// A transform a b c d e f: (x, y) maps to (a x + c y + e, b x + d y + f).
using SvgTransform = std::array<double, 6>;
inline constexpr SvgTransform kIdentityTransform{1, 0, 0, 1, 0, 0};

struct SvgColor
{
    bool currentColor = false;
    uint32_t rgb = 0;   ///< 0xRRGGBB
    double alpha = 1.0; ///< from rgba(), hsla(), #rgba, #rrggbbaa and transparent; multiplies the paint's opacity
};

struct SvgStopSource;

struct SvgGradientStop
{
    SvgColor color;
    double offset = 0;
    double opacity = 1;
    /// What the colour and opacity were read from, for the rules of a style
    /// element further on; copies of the stop share it.
    std::shared_ptr<const SvgStopSource> source;
};

enum class GradientType : int { Linear = 0, Radial = 1 };
enum class GradientUnits : int { UserSpaceOnUse = 0, ObjectBoundingBox = 1 };
enum class SpreadMethod : int { Pad = 0, Repeat = 1, Reflect = 2 };

struct SvgGradientData
{
    GradientType type = GradientType::Linear;
    /// Linear: x1, y1, x2, y2, (unused), (unused); radial: cx, cy, r, fx, fy, fr.
    std::array<SvgLength, 6> geometry{};
    GradientUnits units = GradientUnits::ObjectBoundingBox;
    SpreadMethod spread = SpreadMethod::Pad;
    SvgTransform transform = kIdentityTransform;
    std::vector<SvgGradientStop> stops;
    bool stopsInherited = false; ///< the stops came from the referenced gradient
};

struct SvgElement;

enum class PaintKind : int { None = 0, Color = 1, Gradient = 2, Pattern = 3 };

struct SvgPaint
{
    PaintKind kind = PaintKind::None;
    SvgColor color;
    const SvgGradientData* gradient = nullptr; ///< kind Gradient; lives in the document
    const SvgElement* pattern = nullptr;       ///< kind Pattern; lives in the document
};

/// Style flag bits; most mark a property as set, Displayed and Visible hold values.
enum StyleFlag : uint64_t {
    kColorSet = 1ull << 1,
    kDisplayed = 1ull << 8,
    kFillOpacitySet = 1ull << 9,
    kFillPaintSet = 1ull << 10,
    kFillRuleSet = 1ull << 11,
    kFontFamilySet = 1ull << 12,
    kFontSizeSet = 1ull << 13,
    kClipRuleSet = 1ull << 14,
    kFontStyleSet = 1ull << 16,
    kFontWeightSet = 1ull << 18,
    kOpacitySet = 1ull << 27,
    kDashArraySet = 1ull << 30,
    kDashOffsetSet = 1ull << 31,
    kLineCapSet = 1ull << 32,
    kLineJoinSet = 1ull << 33,
    kMiterLimitSet = 1ull << 34,
    kStrokeOpacitySet = 1ull << 35,
    kStrokePaintSet = 1ull << 36,
    kStrokeWidthSet = 1ull << 37,
    kTextAnchorSet = 1ull << 38,
    kVisible = 1ull << 40,
    kVisibilitySet = 1ull << 41,
    kClipPathSet = 1ull << 45,
    kMaskSet = 1ull << 46,
    kStopColorSet = 1ull << 47,
    kStopOpacitySet = 1ull << 48,
};

struct SvgDocumentState;

/// What one element itself sets; nothing is inherited here.
struct SvgStyle
{
    SvgDocumentState* document = nullptr;
    uint64_t flags = kDisplayed | kOpacitySet | kVisible;
    double fillOpacity = 1.0;
    SvgPaint fillPaint;
    int fillRule = 0; ///< 0 nonzero, 1 evenodd
    int clipRule = 0; ///< 0 nonzero, 1 evenodd; read by shapes inside a clip path
    std::optional<std::string> fontFamily;
    SvgLength fontSize{10, LengthUnit::Px, Orientation::Vertical};
    int fontStyle = 0; ///< 0 normal, 1 italic, 2 oblique
    int fontWeight = 400;
    double opacity = 1.0;
    /// Absolute lengths are in pixels; a percentage stays one, of the viewport's diagonal.
    std::vector<SvgLength> dashArray;
    SvgLength dashOffset;
    int lineCap = 0;  ///< 0 butt, 1 round, 2 square
    int lineJoin = 1; ///< 0 bevel, 1 miter, 2 round
    double miterLimit = 4.0;
    double strokeOpacity = 1.0;
    SvgPaint strokePaint;
    SvgLength strokeWidth{1, LengthUnit::Px, Orientation::Horizontal};
    SvgColor color;
    int textAnchor = 0; ///< 0 start, 1 middle, 2 end
    const SvgElement* clipPath = nullptr;
    const SvgElement* mask = nullptr;
    SvgColor stopColor;        ///< read by gradient stops alone
    double stopOpacity = 1.0;  ///< read by gradient stops alone

    bool Has(uint64_t flag) const { return (flags & flag) != 0; }
};

/// A gradient stop as the parse read it: its style after the cascade, what
/// sheet rules can match it by, and the rules there were then.
struct SvgStopSource
{
    SvgStyle style;
    std::optional<std::string> id, className, inlineStyle;
    const SvgElement* gradient = nullptr;
    size_t rulesSeen = 0;
};

/// Segment codes of path data with the count of their numbers.
enum class PathSegment : uint8_t { MoveTo = 0, LineTo = 2, Cubic = 8, Quadratic = 12, Arc = 16, Close = 18 };
int SegmentNumberCount(PathSegment code);

struct SvgPathData
{
    double startX = 0, startY = 0;
    double currentX = 0, currentY = 0;
    PathSegment lastSegment = PathSegment::MoveTo;
    bool hasLast = false;
    double cubicReflectX = 0, cubicReflectY = 0;
    double quadReflectX = 0, quadReflectY = 0;
    std::vector<PathSegment> segments;
    std::vector<double> numbers;

    void AppendSegment(PathSegment code, std::initializer_list<double> values);
};

/// Element kinds; the values are the parser's own and never stored.
enum class SvgElementKind : int {
    Svg = 0,
    Group = 1,
    Defs = 2,
    Use = 3,
    Symbol = 4,
    Path = 5,
    Circle = 6,
    Ellipse = 7,
    Line = 8,
    Rect = 9,
    Text = 10,
    Gradient = 11,
    Pattern = 13,
    Image = 14,
    ClipPath = 15,
    Mask = 16,
    Style = 18,
    Chunk = 19,
    Switch = 20
};

/// svg, g and symbol (defs, clipPath and mask read none of it).
struct SvgViewport
{
    SvgLength width{100, LengthUnit::Percent, Orientation::Horizontal};
    SvgLength height{100, LengthUnit::Percent, Orientation::Vertical};
    SvgViewBox viewBox;
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal};
    SvgLength y{0, LengthUnit::Px, Orientation::Vertical};
    /// Whether a nested viewport clips its content to its rectangle: the
    /// overflow "hidden" and "scroll" and the default do, "visible" and
    /// "auto" do not.
    bool clips = true;
};

struct SvgUseData
{
    SvgLength width{100, LengthUnit::Percent, Orientation::Horizontal};
    SvgLength height{100, LengthUnit::Percent, Orientation::Vertical};
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal};
    SvgLength y{0, LengthUnit::Px, Orientation::Vertical};
};

struct SvgCircleData
{
    SvgLength cx{0, LengthUnit::Px, Orientation::Horizontal}, cy{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength r{0, LengthUnit::Px, Orientation::Horizontal};
};

struct SvgEllipseData
{
    SvgLength cx{0, LengthUnit::Px, Orientation::Horizontal}, cy{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength rx{0, LengthUnit::Px, Orientation::Horizontal}, ry{0, LengthUnit::Px, Orientation::Vertical};
};

struct SvgLineData
{
    SvgLength x1{0, LengthUnit::Px, Orientation::Horizontal}, y1{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength x2{0, LengthUnit::Px, Orientation::Horizontal}, y2{0, LengthUnit::Px, Orientation::Vertical};
};

struct SvgRectData
{
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal}, y{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength width{0, LengthUnit::Px, Orientation::Horizontal},
        height{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength rx{0, LengthUnit::Px, Orientation::Horizontal}, ry{0, LengthUnit::Px, Orientation::Vertical};
};

/// Per-character positions of a text or tspan: the n-th entry of a list
/// belongs to its n-th character; characters past a list's end have none.
struct SvgCharacterPositions
{
    std::vector<SvgLength> x, y, dx, dy;
};

struct SvgTextData
{
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal}, y{0, LengthUnit::Px, Orientation::Vertical};
    SvgCharacterPositions positions;
    std::vector<std::unique_ptr<SvgElement>> chunks;
};

/// A tspan, or an anonymous chunk of a text element's own characters.
struct SvgChunkData
{
    std::string text; ///< UTF-8
    bool hasX = false, hasY = false;
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal}, y{0, LengthUnit::Px, Orientation::Vertical};
    SvgCharacterPositions positions;
    /// This chunk's place in its text's list, and that of the tspan around
    /// it (-1 for none): a nested tspan takes the style of those around it.
    int index = -1;
    int enclosing = -1;
    /// For the characters of a tspan that follow a tspan nested in it: the
    /// tspan they belong to (-1 otherwise). They keep its style, and its
    /// position lists go on from its characters before them.
    int continues = -1;
    bool preserveSpace = false; ///< read under xml:space="preserve": its spaces stay as they are
};

/// Where the characters of one run go. A character without an absolute x
/// (or y) continues where the previous one ended; dx and dy shift it.
struct SvgTextRun
{
    SvgCharacterPositions positions;
};

struct SvgPatternData
{
    std::optional<std::string> reference;
    std::unique_ptr<SvgElement> content; ///< a g element holding the pattern's children
    GradientUnits patternUnits = GradientUnits::ObjectBoundingBox;
    GradientUnits contentUnits = GradientUnits::UserSpaceOnUse;
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal}, y{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength width{0, LengthUnit::Px, Orientation::Horizontal},
        height{0, LengthUnit::Px, Orientation::Vertical};
    SvgTransform transform = kIdentityTransform;
    SvgViewBox viewBox; ///< the tile's own view box, when present
};

/// Decoded picture: width x height pixels of red, green, blue and straight alpha, top-down.
struct SvgImagePixels
{
    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct SvgImageData
{
    std::string id;
    std::string reference;
    std::optional<SvgImagePixels> pixels;
    SvgLength x{0, LengthUnit::Px, Orientation::Horizontal}, y{0, LengthUnit::Px, Orientation::Vertical};
    SvgLength width{0, LengthUnit::Px, Orientation::Horizontal},
        height{0, LengthUnit::Px, Orientation::Vertical};
    SvgViewBox aspect; ///< only the preserveAspectRatio flags are used
};

struct SvgMaskData
{
    SvgLength x{-10, LengthUnit::Percent, Orientation::Horizontal},
        y{-10, LengthUnit::Percent, Orientation::Vertical};
    SvgLength width{120, LengthUnit::Percent, Orientation::Horizontal};
    SvgLength height{120, LengthUnit::Percent, Orientation::Vertical};
    /// The space of the region: by default fractions of the masked element's bounds.
    GradientUnits units = GradientUnits::ObjectBoundingBox;
    /// The space of the content: by default the masked element's user space.
    GradientUnits contentUnits = GradientUnits::UserSpaceOnUse;
};

struct SvgClipPathData
{
    /// objectBoundingBox: the content's numbers are fractions of the clipped element's bounds.
    GradientUnits units = GradientUnits::UserSpaceOnUse;
};

using SvgKindData = std::variant<std::monostate, SvgViewport, SvgUseData, SvgPathData, SvgCircleData,
                                 SvgEllipseData, SvgLineData, SvgRectData, SvgTextData, SvgChunkData,
                                 SvgGradientData, SvgPatternData, SvgImageData, SvgMaskData, SvgClipPathData>;

/// One node of the tree. An element owns its children and its kind data.
struct SvgElement
{
    SvgElement* parent = nullptr;
    SvgDocumentState* document = nullptr;
    std::optional<std::string> id;
    SvgTransform transform = kIdentityTransform;
    std::optional<std::string> dataName;
    std::optional<std::string> className;
    /// The style attribute, applied again over the sheets' rules at render time.
    std::optional<std::string> inlineStyle;
    /// The element name as written, for the sheets' element selectors.
    const char* tagName = "";
    SvgStyle style;
    SvgElementKind kind = SvgElementKind::Group;
    SvgKindData data;
    std::vector<std::unique_ptr<SvgElement>> children;
    /// False when systemLanguage, requiredFeatures or requiredExtensions fail:
    /// a switch passes over such a child.
    bool conditionsHold = true;

    SvgElement() = default;
    SvgElement(const SvgElement&) = delete;
    SvgElement& operator=(const SvgElement&) = delete;
    /// Frees the subtree one element at a time, so that no depth of nesting
    /// can exhaust the stack.
    ~SvgElement();

    template <class T> T* As() { return std::get_if<T>(&data); }
    template <class T> const T* As() const { return std::get_if<T>(&data); }
    bool HoldsChildren() const;
};

/// Makes an element of the kind with its kind's defaults.
std::unique_ptr<SvgElement> NewSvgElement(SvgElementKind kind, SvgDocumentState* document);
/// A deep copy; nullptr when the work limit of the document is reached.
std::unique_ptr<SvgElement> CopySvgElement(const SvgElement& source, SvgElement* parent);

/// Ids of a document; the first element registered under an id keeps it.
class SvgIdTable
{
public:
    /// 0 when entered, 1 when the id is already present.
    int AddId(const std::string& id, SvgElement* element);
    SvgElement* FindElementById(const std::string& id) const;

private:
    std::unordered_map<std::string, SvgElement*> ids_;
};

/// Rules read from a document's style elements.
/// One compound of a selector: an element name, an id and classes, each
/// optional, all of which an element must match.
struct SvgSelectorStep
{
    std::string type, id;
    std::vector<std::string> classes;
};

/// One selector of a style sheet rule: the compound the element itself must
/// match, and those that its ancestors must match, outermost first, each
/// inside the one before it.
struct SvgStyleRule
{
    std::string type, id;
    std::vector<std::string> classes;
    std::vector<SvgSelectorStep> ancestors;
    int specificity = 0; ///< ids, classes and names of every compound weighted 100, 10 and 1
    std::string declarations;
};

struct SvgStyleSheet
{
    std::string text;                ///< collected, not yet parsed
    std::vector<SvgStyleRule> rules; ///< in document order
};

/// A gradient that refers to another, with its own attributes kept as name
/// and value pairs, so that the reference can be followed again once the
/// gradient it names is whole.
struct SvgGradientLink
{
    SvgElement* element = nullptr;
    std::string reference;
    std::vector<std::string> attributes;
};

/// One parse: the tree, the ids and the style sheets.
struct SvgDocumentState
{
    std::unique_ptr<SvgElement> root;
    SvgIdTable ids;
    SvgStyleSheet textSheet;
    std::unique_ptr<SvgStyleSheet> cdataSheet;
    bool lookaheadDone = false;
    std::unique_ptr<SvgDocumentState> lookahead;
    bool isLookahead = false;
    /// A lookahead's gradients that refer to others, in document order.
    std::vector<SvgGradientLink> gradientLinks;
    /// The input, kept so that a lookahead parse can read it again.
    std::string recordedSource;
    bool hasRecordedSource = false;
    /// A lookahead reads ahead in turn from the input its document kept.
    const std::string* sharedSource = nullptr;
    /// Elements made by copies for use; bounds the work a hostile file can cause.
    size_t copiedElements = 0;
    int useDepth = 0;
    /// Elements the parse holds, against the import's budget; a lookahead
    /// counts into the document that reads ahead through it, so that every
    /// tree of one import shares the one budget.
    size_t elementsMade = 0;
    SvgDocumentState* budgetOwner = nullptr;
    size_t& ElementsHeld() { return budgetOwner != nullptr ? budgetOwner->elementsMade : elementsMade; }
    /// Elements nest deeper than an import follows; set in the budget's owner.
    bool tooDeep = false;
    bool& TooDeep() { return budgetOwner != nullptr ? budgetOwner->tooDeep : tooDeep; }
    /// Character data read, entities expanded, and the characters of it that
    /// are text, against the import's budget.
    size_t characterBytes = 0;
    size_t textCharacters = 0;
    /// The gradients made so far, whose stops a later sheet may restyle;
    /// used up when the parse ends.
    std::vector<SvgElement*> gradients;
    /// Asked at every start tag; true stops the parse with `Cancelled`.
    std::function<bool()> cancelled;
};

} // namespace qnsvgparser
