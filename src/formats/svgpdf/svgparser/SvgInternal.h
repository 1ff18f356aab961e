#pragma once
// Shared between the parser's source files; not part of its interface.

#include "formats/ObjectImporter.h"
#include "formats/svgpdf/svgparser/SvgTypes.h"

#include <string>
#include <string_view>

namespace qnsvgparser {

/// The attributes of a start tag as expat delivers them: name, value, ..., null.
class SvgAttributes
{
public:
    explicit SvgAttributes(const char** pairs) : pairs_(pairs) {}
    /// The value of the first attribute of exactly that name, or null.
    const char* Find(std::string_view name) const;
    const char** Pairs() const { return pairs_; }

private:
    const char** pairs_;
};

bool IsSvgSpace(char c);
std::string_view TrimSvgSpace(std::string_view text);

// Numbers, lengths and geometry.
double ParseNumber(const char* text, const char*& end);
SvgStatus ParseLength(SvgLength& length, std::string_view text);
SvgStatus ReadLengthAttribute(const SvgAttributes& attributes, const char* name, SvgLength& length,
                              const char* defaultText);
SvgStatus ReadNumberAttribute(const SvgAttributes& attributes, const char* name, double& number);
SvgStatus ParseViewport(SvgViewport& viewport, const SvgAttributes& attributes);
/// preserveAspectRatio into the alignment and meet, slice or stretch bits of the flags.
void ParseAspectRatio(SvgViewBox& box, std::string_view text);
/// Reads four numbers of a viewBox; false when there are not four.
bool ParseViewBoxNumbers(SvgViewBox& box, std::string_view text);
/// The x, y, dx and dy lists of a text or tspan element.
void ReadCharacterPositions(SvgCharacterPositions& positions, const SvgAttributes& attributes);
SvgStatus ParseTransformList(SvgTransform& transform, std::string_view text);
SvgStatus ReadTransformAttribute(SvgTransform& transform, const SvgAttributes& attributes);
SvgStatus ParsePathData(SvgPathData& path, std::string_view text);
SvgStatus ReadPathAttribute(SvgPathData& path, const SvgAttributes& attributes);
SvgStatus ParsePoints(SvgPathData& path, std::string_view text, bool close);
SvgTransform MultiplyTransforms(const SvgTransform& first, const SvgTransform& then);

// Styles.
void InitSvgStyle(SvgStyle& style, SvgDocumentState* document);
void ApplyRootDefaults(SvgStyle& style);
/// The cascade of one element: presentation attributes, then the style
/// sheets' rules that match it (by specificity, then document order), then
/// its style attribute; declarations marked !important come after all the
/// others, the sheets' before the style attribute's. Without an element name
/// no sheet rule applies.
SvgStatus ApplyStyleAttributes(SvgStyle& style, const SvgAttributes& attributes,
                               const char* tagName = nullptr, const SvgElement* parent = nullptr);
/// Which declarations of a list to apply: those without the !important mark
/// or those with it.
enum class Importance { Normal, Important };
/// `parent` is the style of the element's parent, which "inherit" takes.
SvgStatus ApplyDeclarations(SvgStyle& style, std::string_view text, Importance which,
                            const SvgStyle* parent = nullptr);
SvgStatus ApplyProperty(SvgStyle& style, std::string_view name, std::string_view value,
                        const SvgStyle* parent = nullptr);
SvgStatus ParseColor(SvgColor& color, std::string_view text);
SvgStatus ParsePaint(SvgPaint& paint, SvgDocumentState* document, std::string_view text);
void ApplyRenderTimeClass(SvgElement& element);
/// Applies the rules of all the document's sheets that match an element so
/// named, then its style attribute again, over what the parse gave `style`.
void ApplyLaterRules(SvgStyle& style, const SvgDocumentState* document, const char* tagName,
                     const std::optional<std::string>& id, const std::optional<std::string>& className,
                     const std::optional<std::string>& inlineStyle, const SvgElement* parent);
/// Gives the stops of the document's gradients the rules of sheets read
/// after them.
void RestyleStopsForLaterRules(SvgDocumentState& document);
/// Reads the sheet's collected text into rules appended to `into`; a CDATA
/// section's text may hold Base64 data, whose slashes start no comment.
void ParseStyleRules(SvgStyleSheet& sheet, SvgStyleSheet& into, bool cdata);
/// The declarations of every rule of the document's sheets that matches an
/// element of that name, id and class list under that parent, lowest
/// precedence first.
std::string MatchingDeclarations(const SvgDocumentState& document, std::string_view type, const char* id,
                                 const char* classes, const SvgElement* parent = nullptr);
/// Property names of the style table, in table order.
const std::vector<std::string_view>& SvgPropertyNames();
/// The colour keywords of SVG 1.1, in alphabetical order.
size_t SvgColorKeywordCount();

// References, gradients, patterns and use.
SvgStatus ParseGradientAttributes(SvgElement& gradient, SvgDocumentState& document,
                                  const SvgAttributes& attributes);
/// Follows every gradient reference of a finished lookahead parse again, each
/// after the gradient it names, so that a chain of references defined further
/// on resolves at every step; a chain that comes back on itself ends there.
void ResolveGradientLinks(SvgDocumentState& document);
SvgStatus ParsePatternAttributes(SvgPatternData& pattern, const SvgAttributes& attributes);
SvgStatus ParseUseAttributes(SvgElement& use, SvgDocumentState& document, const SvgAttributes& attributes);
SvgStatus ParseMaskRegion(SvgMaskData& mask, const SvgAttributes& attributes);
/// The id in a reference "#id" (its first character dropped).
std::string ReferenceId(std::string_view reference);

// Text and images.
SvgStatus ReadTspanAttributes(SvgChunkData& chunk, const SvgAttributes& attributes);
SvgStatus ReadImageAttributes(SvgImageData& image, const SvgAttributes& attributes, const std::string* id);
SvgStatus LoadImagePixels(SvgImageData& image, const std::string& sourcePath);

/// Limits that keep hostile documents finite.
inline constexpr size_t kMaxCopiedElements = 200000;
inline constexpr int kMaxUseDepth = 32;
/// Elements nested deeper than this, in the file or through what uses and
/// clip paths draw, cannot be drawn: the document is refused whole.
inline constexpr int kMaxRenderDepth = 256;
inline constexpr size_t kMaxElementDepth = kMaxRenderDepth;
/// What one import may take, checked as the file is read: a document past
/// any of these is refused as too large. A design of a million shapes fits.
inline constexpr size_t kMaxDecompressedBytes = kImportBudgetBytes;
inline constexpr size_t kMaxImportElements = 2'000'000;
/// Each character of text becomes a glyph object of its own, some 8 KiB with
/// its outline: text past this many characters, counted as read and again as
/// drawn (a use draws it once more), passes the budget.
inline constexpr size_t kBytesPerGlyph = 8192;
inline constexpr size_t kMaxTextCharacters = kImportBudgetBytes / kBytesPerGlyph;

} // namespace qnsvgparser
