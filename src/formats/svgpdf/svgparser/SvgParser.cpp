// The parse phase (expat handlers building the element tree) and the render
// walk that reports the tree through the callbacks.
#include "formats/svgpdf/svgparser/SvgParser.h"

#include "formats/svgpdf/svgparser/SvgInternal.h"
#include "foundation/files/RegularFile.h"

#include <expat.h>
#include <iconv.h>
#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qnsvgparser {

namespace {

enum class CharacterData { None, Text, Tspan };

struct ParseContext;
using StartHandler = SvgStatus (*)(ParseContext&, const SvgAttributes&, SvgElement*&);

struct ElementRow
{
    const char* name;
    StartHandler start;
    CharacterData characters;
};

/// One open known element.
struct ParseFrame
{
    const ElementRow* row = nullptr;
    /// What the frame does with characters; an `a` inside text passes them on.
    CharacterData characters = CharacterData::None;
    SvgElement* parent = nullptr; ///< receives elements started inside this frame
    SvgElement* text = nullptr;   ///< the text element being filled
    SvgElement* chunk = nullptr;  ///< the anonymous chunk receiving characters
    SvgElement* tspan = nullptr;
    SvgElement* made = nullptr; ///< the element this frame's start tag made, if any
    bool preserveSpace = false; ///< xml:space="preserve" here or on an enclosing element
    /// This element or one around it has an id: a reference may reach it.
    bool withinId = false;
};

enum class StyleTextMode { None = 0, Cdata = 1, StyleElement = 2 };

struct ParseContext
{
    XML_Parser parser = nullptr;
    SvgDocumentState* document = nullptr;
    std::vector<ParseFrame> frames;
    SvgStatus status = SvgStatus::Ok;
    StyleTextMode styleMode = StyleTextMode::None;
    int skipDepth = 0;
    /// The element being skipped describes the drawing (a title, a
    /// description, metadata): its characters are no text of the drawing.
    bool skippingDescription = false;
    std::string currentName;
    /// Depth of open start tags, known or not, and the prefixes bound to the
    /// SVG namespace with the depth that bound them.
    int depth = 0;
    std::vector<std::pair<int, std::string>> svgPrefixes;
    /// The chunk that the last character data went into, while no tag has come
    /// between: pieces that the XML reader splits (around "&amp;") join again.
    SvgElement* openChunk = nullptr;

    ParseFrame& Top() { return frames.back(); }
};

/// Attaches a new element of the kind to the frame's current parent; null when
/// it cannot be attached, which makes its tag act like `a`.
SvgElement* CreateChildElement(ParseContext& context, SvgElementKind kind)
{
    SvgElement* parent = context.frames.empty() ? nullptr : context.Top().parent;
    if (parent == nullptr)
        return nullptr;
    auto element = NewSvgElement(kind, context.document);
    element->parent = parent;
    SvgElement* raw = element.get();
    if (parent->kind == SvgElementKind::Text) {
        if (kind != SvgElementKind::Chunk)
            return nullptr;
        parent->As<SvgTextData>()->chunks.push_back(std::move(element));
    } else if (parent->HoldsChildren()) {
        parent->children.push_back(std::move(element));
    } else {
        return nullptr;
    }
    return raw;
}

SvgStatus Create(ParseContext& c, SvgElementKind kind, SvgElement*& out, bool becomesParent)
{
    out = CreateChildElement(c, kind);
    if (out == nullptr)
        return SvgStatus::NotAnElement;
    if (becomesParent)
        c.Top().parent = out;
    return SvgStatus::Ok;
}

SvgStatus StartSvg(ParseContext& c, const SvgAttributes&, SvgElement*& out)
{
    if (c.Top().parent != nullptr)
        return Create(c, SvgElementKind::Svg, out, true);
    if (c.document->root)
        return SvgStatus::NotAnElement;
    c.document->root = NewSvgElement(SvgElementKind::Svg, c.document);
    out = c.document->root.get();
    ApplyRootDefaults(out->style);
    c.Top().parent = out;
    return SvgStatus::Ok;
}

template <SvgElementKind Kind, bool BecomesParent> SvgStatus StartPlain(ParseContext& c, const SvgAttributes&, SvgElement*& out)
{
    return Create(c, Kind, out, BecomesParent);
}

SvgStatus StartLine(ParseContext& c, const SvgAttributes& a, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Line, out, false); s != SvgStatus::Ok)
        return s;
    SvgLineData& d = *out->As<SvgLineData>();
    (void)ReadLengthAttribute(a, "x1", d.x1, "0");
    (void)ReadLengthAttribute(a, "y1", d.y1, "0");
    (void)ReadLengthAttribute(a, "x2", d.x2, "0");
    (void)ReadLengthAttribute(a, "y2", d.y2, "0");
    return SvgStatus::Ok;
}

SvgStatus StartRect(ParseContext& c, const SvgAttributes& a, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Rect, out, false); s != SvgStatus::Ok)
        return s;
    SvgRectData& d = *out->As<SvgRectData>();
    (void)ReadLengthAttribute(a, "x", d.x, "0");
    (void)ReadLengthAttribute(a, "y", d.y, "0");
    (void)ReadLengthAttribute(a, "width", d.width, "0");
    (void)ReadLengthAttribute(a, "height", d.height, "0");
    const bool hasRx = ReadLengthAttribute(a, "rx", d.rx, "0") != SvgStatus::AttributeAbsent;
    const bool hasRy = ReadLengthAttribute(a, "ry", d.ry, "0") != SvgStatus::AttributeAbsent;
    if (!hasRx && hasRy) {
        d.rx.value = d.ry.value;
        d.rx.unit = d.ry.unit;
    } else if (hasRx && !hasRy) {
        d.ry.value = d.rx.value;
        d.ry.unit = d.rx.unit;
    }
    return SvgStatus::Ok;
}

SvgStatus StartCircle(ParseContext& c, const SvgAttributes& a, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Circle, out, false); s != SvgStatus::Ok)
        return s;
    SvgCircleData& d = *out->As<SvgCircleData>();
    (void)ReadLengthAttribute(a, "cx", d.cx, "0");
    (void)ReadLengthAttribute(a, "cy", d.cy, "0");
    // A missing radius is 0 and draws nothing; a percentage is of the viewport's diagonal.
    (void)ReadLengthAttribute(a, "r", d.r, "0");
    d.r.orientation = Orientation::Diagonal;
    return d.r.value < 0 ? SvgStatus::ParseError : SvgStatus::Ok;
}

SvgStatus StartEllipse(ParseContext& c, const SvgAttributes& a, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Ellipse, out, false); s != SvgStatus::Ok)
        return s;
    SvgEllipseData& d = *out->As<SvgEllipseData>();
    (void)ReadLengthAttribute(a, "cx", d.cx, "0");
    (void)ReadLengthAttribute(a, "cy", d.cy, "0");
    // One radius given alone stands for both, as for a circle.
    const bool hasRx = ReadLengthAttribute(a, "rx", d.rx, "0") != SvgStatus::AttributeAbsent;
    const bool hasRy = ReadLengthAttribute(a, "ry", d.ry, "0") != SvgStatus::AttributeAbsent;
    if (hasRx && !hasRy)
        d.ry = d.rx; // the same length, percentages of the same side included
    else if (hasRy && !hasRx)
        d.rx = d.ry;
    return (d.rx.value < 0 || d.ry.value < 0) ? SvgStatus::ParseError : SvgStatus::Ok;
}

template <bool Close> SvgStatus StartPoly(ParseContext& c, const SvgAttributes& a, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Path, out, false); s != SvgStatus::Ok)
        return s;
    const char* points = a.Find("points");
    if (points == nullptr)
        return SvgStatus::ParseError;
    // A list that breaks off keeps the pairs read before the break, and they
    // are drawn in the element's own transform and style.
    SvgPathData& data = *out->As<SvgPathData>();
    const SvgStatus status = ParsePoints(data, points, Close);
    return status == SvgStatus::ParseError && !data.segments.empty() ? SvgStatus::Ok : status;
}

SvgStatus StartText(ParseContext& c, const SvgAttributes&, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Text, out, true); s != SvgStatus::Ok)
        return s;
    c.Top().text = out;
    c.Top().chunk = nullptr;
    c.Top().tspan = nullptr;
    return SvgStatus::Ok;
}

SvgStatus StartTspan(ParseContext& c, const SvgAttributes&, SvgElement*& out)
{
    SvgElement* text = c.Top().text;
    if (text == nullptr)
        return SvgStatus::ParseError;
    auto chunk = NewSvgElement(SvgElementKind::Chunk, c.document);
    chunk->parent = text;
    std::vector<std::unique_ptr<SvgElement>>& chunks = text->As<SvgTextData>()->chunks;
    SvgChunkData& data = *chunk->As<SvgChunkData>();
    data.index = static_cast<int>(chunks.size());
    if (const SvgElement* around = c.Top().tspan)
        data.enclosing = around->As<SvgChunkData>()->index;
    out = chunk.get();
    chunks.push_back(std::move(chunk));
    c.Top().tspan = out;
    return SvgStatus::Ok;
}

template <GradientType Type> SvgStatus StartGradient(ParseContext& c, const SvgAttributes&, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Gradient, out, true); s != SvgStatus::Ok)
        return s;
    c.document->gradients.push_back(out);
    if (Type == GradientType::Radial) {
        SvgGradientData& g = *out->As<SvgGradientData>();
        g.type = GradientType::Radial;
        const Orientation o[5] = {Orientation::Horizontal, Orientation::Vertical, Orientation::Horizontal,
                                  Orientation::Horizontal, Orientation::Vertical};
        for (size_t i = 0; i < 5; ++i)
            g.geometry[i] = SvgLength{50, LengthUnit::Percent, o[i]};
        g.geometry[5] = SvgLength{0, LengthUnit::Percent, Orientation::Horizontal}; // fr: a focal point
    }
    return SvgStatus::Ok;
}

/// A value read as a number, a "%" making it a fraction.
double NumberOrPercent(const char* value)
{
    const char* end = nullptr;
    const double number = ParseNumber(value, end);
    return (end != value && *end == '%') ? number * 0.01 : number;
}

/// A stop's colour and opacity from its style, in the gradient.
void ColorStop(SvgGradientStop& stop, const SvgStyle& style, const SvgElement* gradient)
{
    stop.color = style.stopColor; // a stop without a colour is black
    if (stop.color.currentColor) {
        // The stop's own color property, which it inherits: set on the stop,
        // or else on the gradient or an element around it.
        SvgColor current = style.color;
        bool found = style.Has(kColorSet) && !style.color.currentColor;
        for (const SvgElement* e = gradient; !found && e != nullptr; e = e->parent)
            if (e->style.Has(kColorSet) && !e->style.color.currentColor) {
                current = e->style.color;
                found = true;
            }
        stop.color = SvgColor{false, current.rgb, stop.color.alpha};
    }
    // The colour's own alpha multiplies the stop's opacity.
    stop.opacity = std::clamp(style.stopOpacity * stop.color.alpha, 0.0, 1.0);
    stop.color.alpha = 1.0;
}

SvgStatus StartStop(ParseContext& c, const SvgAttributes& a, SvgElement*&)
{
    SvgElement* gradient = c.Top().parent;
    if (gradient == nullptr || gradient->kind != SvgElementKind::Gradient)
        return SvgStatus::ParseError;
    SvgStyle style;
    InitSvgStyle(style, c.document);
    style.flags = 0;
    // Presentation attributes, then sheet rules, then the style attribute.
    (void)ApplyStyleAttributes(style, a, "stop", gradient);
    SvgGradientStop stop;
    ColorStop(stop, style, gradient);
    if (const char* offset = a.Find("offset"))
        stop.offset = NumberOrPercent(offset);
    auto source = std::make_shared<SvgStopSource>();
    source->style = style;
    if (const char* id = a.Find("id"))
        source->id = std::string(id);
    if (const char* cls = a.Find("class"))
        source->className = std::string(cls);
    if (const char* inlineStyle = a.Find("style"))
        source->inlineStyle = std::string(inlineStyle);
    source->gradient = gradient;
    source->rulesSeen = c.document->textSheet.rules.size();
    stop.source = std::move(source);
    SvgGradientData& data = *gradient->As<SvgGradientData>();
    // Stops of its own replace those it took from the gradient it refers to.
    if (data.stopsInherited) {
        data.stops.clear();
        data.stopsInherited = false;
    }
    data.stops.push_back(stop);
    return SvgStatus::NotAnElement;
}

SvgStatus StartPattern(ParseContext& c, const SvgAttributes&, SvgElement*& out)
{
    if (const SvgStatus s = Create(c, SvgElementKind::Pattern, out, false); s != SvgStatus::Ok)
        return s;
    c.Top().parent = out->As<SvgPatternData>()->content.get();
    return SvgStatus::Ok;
}

SvgStatus StartStyle(ParseContext& c, const SvgAttributes& a, SvgElement*& out)
{
    const char* type = a.Find("type");
    if (type == nullptr || std::strcmp(type, "text/css") == 0)
        c.styleMode = StyleTextMode::StyleElement;
    auto element = NewSvgElement(SvgElementKind::Style, c.document);
    // A style element is never rendered; it lives beside the tree when it cannot be attached.
    SvgElement* parent = c.Top().parent;
    if (parent == nullptr || !parent->HoldsChildren())
        return SvgStatus::NotAnElement;
    element->parent = parent;
    out = element.get();
    parent->children.push_back(std::move(element));
    c.Top().parent = out;
    return SvgStatus::Ok;
}

const ElementRow kElementTable[] = {
    {"a", StartPlain<SvgElementKind::Group, true>, CharacterData::None},
    {"svg", StartSvg, CharacterData::None},
    {"g", StartPlain<SvgElementKind::Group, true>, CharacterData::None},
    {"path", StartPlain<SvgElementKind::Path, false>, CharacterData::None},
    {"line", StartLine, CharacterData::None},
    {"rect", StartRect, CharacterData::None},
    {"circle", StartCircle, CharacterData::None},
    {"ellipse", StartEllipse, CharacterData::None},
    {"defs", StartPlain<SvgElementKind::Defs, true>, CharacterData::None},
    {"use", StartPlain<SvgElementKind::Use, false>, CharacterData::None},
    {"symbol", StartPlain<SvgElementKind::Symbol, true>, CharacterData::None},
    {"polygon", StartPoly<true>, CharacterData::None},
    {"polyline", StartPoly<false>, CharacterData::None},
    {"text", StartText, CharacterData::Text},
    {"image", StartPlain<SvgElementKind::Image, false>, CharacterData::None},
    {"linearGradient", StartGradient<GradientType::Linear>, CharacterData::None},
    {"radialGradient", StartGradient<GradientType::Radial>, CharacterData::None},
    {"stop", StartStop, CharacterData::None},
    {"pattern", StartPattern, CharacterData::None},
    {"switch", StartPlain<SvgElementKind::Switch, true>, CharacterData::None},
    {"clipPath", StartPlain<SvgElementKind::ClipPath, true>, CharacterData::None},
    {"mask", StartPlain<SvgElementKind::Mask, true>, CharacterData::None},
    // A marker holds its content as defs do: it is drawn only where a path
    // places markers, which the import does not, so never where it stands.
    {"marker", StartPlain<SvgElementKind::Defs, true>, CharacterData::None},
    {"style", StartStyle, CharacterData::None},
    {"tspan", StartTspan, CharacterData::Tspan},
};

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

/// The first language of the user; the program speaks English.
constexpr std::string_view kUserLanguage = "en";

/// Whether a comma-separated systemLanguage list names the user's language
/// or a more general form of it ("en" for "en-US").
bool LanguageMatches(std::string_view list)
{
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        const std::string_view tag = TrimSvgSpace(list.substr(start, comma - start));
        if (!tag.empty()) {
            const size_t dash = tag.find('-');
            const std::string_view primary = tag.substr(0, dash);
            if (primary.size() == kUserLanguage.size() &&
                strncasecmp(primary.data(), kUserLanguage.data(), primary.size()) == 0)
                return true;
        }
        start = comma + 1;
    }
    return false;
}

/// The conditional processing attributes: an empty list is false, and no
/// extension is supported; SVG 1.1 features are.
bool ConditionsHold(const SvgAttributes& a)
{
    if (const char* language = a.Find("systemLanguage"); language && !LanguageMatches(language))
        return false;
    if (a.Find("requiredExtensions") != nullptr)
        return false;
    if (const char* features = a.Find("requiredFeatures")) {
        const std::string_view list = TrimSvgSpace(features);
        if (list.empty())
            return false;
        size_t start = 0;
        while (start < list.size()) {
            size_t end = start;
            while (end < list.size() && !IsSvgSpace(list[end]))
                ++end;
            if (end > start && list.substr(start, end - start).find("http://www.w3.org/TR/SVG11/feature#") != 0)
                return false;
            while (end < list.size() && IsSvgSpace(list[end]))
                ++end;
            start = end;
        }
    }
    return true;
}

SvgStatus ApplyElementAttributes(ParseContext& c, SvgElement& element, const SvgAttributes& a)
{
    element.conditionsHold = ConditionsHold(a);
    // A transform that breaks off keeps what was read; the other attributes still count.
    (void)ReadTransformAttribute(element.transform, a);
    if (c.frames.back().row != nullptr)
        element.tagName = c.frames.back().row->name;
    const SvgStatus cascade = ApplyStyleAttributes(element.style, a, element.tagName, element.parent);
    if (const char* inlineStyle = a.Find("style"))
        element.inlineStyle = std::string(inlineStyle);
    if (const char* id = a.Find("id"))
        element.id = std::string(id);
    if (const char* name = a.Find("data-name"))
        element.dataName = std::string(name);
    if (const char* cls = a.Find("class"))
        element.className = std::string(cls);
    switch (element.kind) {
    case SvgElementKind::Svg:
        return ParseViewport(*element.As<SvgViewport>(), a);
    case SvgElementKind::Symbol:
        return ParseViewport(*element.As<SvgViewport>(), a);
    case SvgElementKind::Use:
        if (c.document->useDepth >= kMaxUseDepth)
            return SvgStatus::Ok;
        ++c.document->useDepth;
        {
            const SvgStatus s = ParseUseAttributes(element, *c.document, a);
            --c.document->useDepth;
            return s;
        }
    case SvgElementKind::Path:
        if (element.As<SvgPathData>()->segments.empty() || a.Find("d")) {
            // Data that breaks off keeps the segments read before the break:
            // the path is drawn, and a reference reaches it as it is drawn.
            const SvgStatus s = ReadPathAttribute(*element.As<SvgPathData>(), a);
            return s == SvgStatus::ParseError && !element.As<SvgPathData>()->segments.empty() ? SvgStatus::Ok
                                                                                              : s;
        }
        return SvgStatus::Ok;
    case SvgElementKind::Text: {
        SvgTextData& text = *element.As<SvgTextData>();
        (void)ReadLengthAttribute(a, "x", text.x, "0");
        (void)ReadLengthAttribute(a, "y", text.y, "0");
        ReadCharacterPositions(text.positions, a);
        return SvgStatus::Ok;
    }
    case SvgElementKind::Gradient:
        return ParseGradientAttributes(element, *c.document, a);
    case SvgElementKind::Pattern:
        return ParsePatternAttributes(*element.As<SvgPatternData>(), a);
    case SvgElementKind::Image:
        return ReadImageAttributes(*element.As<SvgImageData>(), a, element.id ? &*element.id : nullptr);
    case SvgElementKind::Mask:
        return ParseMaskRegion(*element.As<SvgMaskData>(), a);
    case SvgElementKind::Chunk:
        return ReadTspanAttributes(*element.As<SvgChunkData>(), a);
    case SvgElementKind::ClipPath:
        if (const char* units = a.Find("clipPathUnits"); units && std::strcmp(units, "objectBoundingBox") == 0)
            element.As<SvgClipPathData>()->units = GradientUnits::ObjectBoundingBox;
        return SvgStatus::Ok;
    default:
        return cascade;
    }
}

void XMLCALL OnStartElement(void* user, const XML_Char* name, const XML_Char** attributes)
{
    ParseContext& c = *static_cast<ParseContext*>(user);
    c.openChunk = nullptr;
    ++c.depth;
    for (const XML_Char** p = attributes; p[0] != nullptr; p += 2)
        if (std::strncmp(p[0], "xmlns:", 6) == 0 && kSvgNamespace == p[1])
            c.svgPrefixes.emplace_back(c.depth, std::string(p[0] + 6));
    // An element under a prefix bound to the SVG namespace is read by its local name.
    if (const char* colon = std::strchr(name, ':')) {
        const std::string_view prefix(name, static_cast<size_t>(colon - name));
        for (const auto& bound : c.svgPrefixes)
            if (bound.second == prefix) {
                name = colon + 1;
                break;
            }
    }
    c.currentName.assign(name, std::min<size_t>(std::strlen(name), 255));
    if (c.skipDepth != 0) {
        ++c.skipDepth;
        return;
    }
    const ElementRow* row = nullptr;
    for (const ElementRow& candidate : kElementTable)
        if (std::strcmp(candidate.name, name) == 0)
            row = &candidate;
    if (row == nullptr) {
        // Outside the svg root, as in a page that holds the drawing, an
        // unknown element is passed through so that an svg inside it is found.
        if (c.frames.empty() && !c.document->root)
            return;
        c.skipDepth = 1;
        c.skippingDescription = std::strcmp(name, "title") == 0 || std::strcmp(name, "desc") == 0 ||
                                std::strcmp(name, "metadata") == 0;
        return;
    }
    if (c.frames.size() >= kMaxElementDepth || ++c.document->ElementsHeld() > kMaxImportElements) {
        if (c.frames.size() >= kMaxElementDepth)
            c.document->TooDeep() = true;
        c.status = SvgStatus::TooLarge;
        XML_StopParser(c.parser, XML_FALSE);
        return;
    }
    if (c.document->cancelled && c.document->cancelled()) {
        c.status = SvgStatus::Cancelled;
        XML_StopParser(c.parser, XML_FALSE);
        return;
    }
    ParseFrame frame = c.frames.empty() ? ParseFrame{} : c.Top();
    frame.row = row;
    frame.made = nullptr;
    const SvgAttributes a(attributes);
    if (const char* space = a.Find("xml:space"))
        frame.preserveSpace = std::strcmp(space, "preserve") == 0;
    // A link inside text passes its characters to the text around it.
    if (std::strcmp(row->name, "a") != 0 || frame.text == nullptr)
        frame.characters = row->characters;
    c.frames.push_back(frame);
    SvgElement* element = nullptr;
    const SvgStatus started = row->start(c, a, element);
    if (started == SvgStatus::NotAnElement) {
        c.status = SvgStatus::Ok;
        return;
    }
    if (started != SvgStatus::Ok || element == nullptr) {
        c.status = started;
        return;
    }
    c.Top().made = element;
    c.status = ApplyElementAttributes(c, *element, a);
    c.Top().withinId = c.Top().withinId || element->id.has_value();
    if (c.status != SvgStatus::Ok)
        return;
    if (element->id)
        (void)c.document->ids.AddId(*element->id, element);
}

/// Whether `test` holds for the element or one it holds: children, a text's
/// chunks and a pattern's content.
template <class Test>
bool AnyWithin(const SvgElement& element, Test test)
{
    std::vector<const SvgElement*> pending{&element};
    while (!pending.empty()) {
        const SvgElement* next = pending.back();
        pending.pop_back();
        if (test(*next))
            return true;
        for (const auto& child : next->children)
            pending.push_back(child.get());
        if (const auto* text = next->As<SvgTextData>())
            for (const auto& chunk : text->chunks)
                pending.push_back(chunk.get());
        if (const auto* pattern = next->As<SvgPatternData>(); pattern != nullptr && pattern->content)
            pending.push_back(pattern->content.get());
    }
    return false;
}

/// Whether anything in the element can still be reached from outside it: an
/// id, or a gradient, whose stops a later sheet restyles.
bool HoldsReachable(const SvgElement& element)
{
    return AnyWithin(element, [](const SvgElement& e) { return e.id || e.kind == SvgElementKind::Gradient; });
}

/// A lookahead is read only for what an id names: an element that no id
/// reaches is let go as soon as it ends, so that reading ahead does not
/// hold the document a second time.
void ReleaseUnreachable(ParseContext& c, const ParseFrame& frame)
{
    SvgElement* made = frame.made;
    if (!c.document->isLookahead || made == nullptr || frame.withinId || made->parent == nullptr)
        return;
    std::vector<std::unique_ptr<SvgElement>>& siblings = made->parent->children;
    if (siblings.empty() || siblings.back().get() != made || HoldsReachable(*made))
        return;
    siblings.pop_back();
    --c.document->ElementsHeld();
}

void XMLCALL OnEndElement(void* user, const XML_Char*)
{
    ParseContext& c = *static_cast<ParseContext*>(user);
    c.openChunk = nullptr;
    while (!c.svgPrefixes.empty() && c.svgPrefixes.back().first == c.depth)
        c.svgPrefixes.pop_back();
    --c.depth;
    if (c.skipDepth != 0) {
        --c.skipDepth;
        return;
    }
    if (c.styleMode == StyleTextMode::StyleElement) {
        ParseStyleRules(c.document->textSheet, c.document->textSheet, false);
        c.styleMode = StyleTextMode::None;
    }
    if (!c.frames.empty()) {
        ReleaseUnreachable(c, c.Top());
        c.frames.pop_back();
    }
    if (c.status != SvgStatus::TooLarge) // a refusal outlives the element it met
        c.status = SvgStatus::Ok;
}

void XMLCALL OnCharacterData(void* user, const XML_Char* characters, int length)
{
    ParseContext& c = *static_cast<ParseContext*>(user);
    // Entities expand before they arrive here: what they expand to counts
    // as read.
    c.document->characterBytes += static_cast<size_t>(length);
    if (c.document->characterBytes > kMaxDecompressedBytes) {
        c.status = SvgStatus::TooLarge;
        XML_StopParser(c.parser, XML_FALSE);
        return;
    }
    std::string text;
    text.reserve(static_cast<size_t>(length));
    // Under xml:space="preserve" every space stays, and line feeds and tabs
    // become spaces.
    const bool preserve = !c.frames.empty() && c.Top().preserveSpace;
    bool inRun = false;
    for (int i = 0; i < length; ++i) {
        const char ch = characters[i];
        if (preserve) {
            text += ch == '\n' || ch == '\t' ? ' ' : ch;
            continue;
        }
        if (ch == '\n')
            continue;
        if (ch == ' ' || ch == '\t') {
            if (!inRun)
                text += ' ';
            inRun = true;
            continue;
        }
        inRun = false;
        text += ch;
    }
    if (c.styleMode == StyleTextMode::Cdata && c.document->cdataSheet)
        c.document->cdataSheet->text += text;
    else if (c.styleMode == StyleTextMode::StyleElement)
        c.document->textSheet.text += text;
    if (c.frames.empty() || text.empty() || (c.skipDepth != 0 && c.skippingDescription))
        return;
    ParseFrame& frame = c.Top();
    if ((frame.characters == CharacterData::Text && frame.text != nullptr) ||
        frame.characters == CharacterData::Tspan) {
        for (const char ch : text)
            c.document->textCharacters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
        if (c.document->textCharacters > kMaxTextCharacters) {
            c.status = SvgStatus::TooLarge;
            XML_StopParser(c.parser, XML_FALSE);
            return;
        }
    }
    if (frame.characters == CharacterData::Text && frame.text != nullptr) {
        if (c.openChunk == nullptr) {
            auto chunk = NewSvgElement(SvgElementKind::Chunk, c.document);
            chunk->parent = frame.text;
            c.openChunk = chunk.get();
            frame.chunk = chunk.get();
            frame.text->As<SvgTextData>()->chunks.push_back(std::move(chunk));
        }
        c.openChunk->As<SvgChunkData>()->text += text;
        c.openChunk->As<SvgChunkData>()->preserveSpace = preserve;
    } else if (frame.characters == CharacterData::Tspan) {
        SvgElement* target = frame.tspan != nullptr ? frame.tspan : frame.chunk;
        if (target == nullptr) {
            c.status = SvgStatus::ParseError;
            return;
        }
        // Characters after a tspan nested in this one come after its
        // characters: they go to a chunk of their own, which continues this tspan.
        if (frame.tspan != nullptr && frame.text != nullptr) {
            std::vector<std::unique_ptr<SvgElement>>& chunks = frame.text->As<SvgTextData>()->chunks;
            if (!chunks.empty() && chunks.back().get() != target) {
                const SvgChunkData& tspan = *target->As<SvgChunkData>();
                auto chunk = NewSvgElement(SvgElementKind::Chunk, c.document);
                chunk->parent = frame.text;
                SvgChunkData& data = *chunk->As<SvgChunkData>();
                data.index = static_cast<int>(chunks.size());
                data.enclosing = tspan.index;
                data.continues = tspan.continues >= 0 ? tspan.continues : tspan.index;
                target = chunk.get();
                frame.tspan = target;
                chunks.push_back(std::move(chunk));
            }
        }
        target->As<SvgChunkData>()->text += text;
        target->As<SvgChunkData>()->preserveSpace = preserve;
    }
}

void XMLCALL OnStartCdata(void* user)
{
    ParseContext& c = *static_cast<ParseContext*>(user);
    if (strcasecmp(c.currentName.c_str(), "style") != 0)
        return;
    if (!c.document->cdataSheet)
        c.document->cdataSheet = std::make_unique<SvgStyleSheet>();
    c.document->cdataSheet->text.clear();
    c.styleMode = StyleTextMode::Cdata;
}

void XMLCALL OnEndCdata(void* user)
{
    ParseContext& c = *static_cast<ParseContext*>(user);
    if (c.document->cdataSheet)
        ParseStyleRules(*c.document->cdataSheet, c.document->textSheet, true);
    c.styleMode = StyleTextMode::None;
}

/// The one-byte encodings that a file may declare beyond those the XML reader
/// knows (windows-1251, KOI8-R, ...): each byte's character comes from the
/// system's converters through libxml2. Encodings of several bytes a
/// character are not taken.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name);
    if (handler == nullptr)
        return XML_STATUS_ERROR;
    xmlBufferPtr in = xmlBufferCreate();
    xmlBufferPtr out = xmlBufferCreate();
    bool usable = in != nullptr && out != nullptr;
    for (int byte = 0; usable && byte < 256; ++byte) {
        xmlBufferEmpty(in);
        xmlBufferEmpty(out);
        const xmlChar one = static_cast<xmlChar>(byte);
        int code = -1;
        if (xmlBufferAdd(in, &one, 1) == 0 && xmlCharEncInFunc(handler, out, in) > 0) {
            // One character of UTF-8 back.
            const unsigned char* u = xmlBufferContent(out);
            const int length = xmlBufferLength(out);
            if (length == 1 && u[0] < 0x80)
                code = u[0];
            else if (length == 2 && (u[0] & 0xE0) == 0xC0)
                code = ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
            else if (length == 3 && (u[0] & 0xF0) == 0xE0)
                code = ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        }
        // Bytes below 0x80 must be ASCII for the reader to find the markup.
        if (byte < 0x80 && code != byte)
            usable = false;
        info->map[byte] = code;
    }
    if (in != nullptr)
        xmlBufferFree(in);
    if (out != nullptr)
        xmlBufferFree(out);
    (void)xmlCharEncCloseFunc(handler);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return usable ? XML_STATUS_OK : XML_STATUS_ERROR;
}

/// Where the XML declaration at the start of a text names its encoding.
struct DeclaredEncoding
{
    size_t at = 0, length = 0;
};

std::optional<DeclaredEncoding> FindDeclaredEncoding(const std::string& text)
{
    if (text.compare(0, 5, "<?xml") != 0)
        return std::nullopt;
    const size_t end = text.find("?>");
    if (end == std::string::npos || end > 1024)
        return std::nullopt;
    const std::string_view declaration(text.data(), end);
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::nullopt;
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || declaration[at] != '=')
        return std::nullopt;
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return DeclaredEncoding{at + 1, close - at - 1};
}

/// A document in an encoding the XML reader does not know itself (Shift_JIS,
/// GB2312, windows-1251, ...) is turned into UTF-8 by the system's converters
/// before it is read, and its declaration then names UTF-8. Text after a byte
/// that is no character of the encoding is cut off, as malformed XML ends the
/// reading. False when the converted text passes the budget.
bool ConvertDeclaredEncoding(std::string& text)
{
    const std::optional<DeclaredEncoding> declared = FindDeclaredEncoding(text);
    if (!declared)
        return true;
    const std::string name = text.substr(declared->at, declared->length);
    for (const char* known : {"UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"})
        if (strcasecmp(name.c_str(), known) == 0)
            return true;
    const iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return true; // left to the reader, which refuses what it cannot read
    std::string out(text.size() + text.size() / 2 + 64, '\0');
    char* in = text.data();
    size_t inLeft = text.size();
    size_t written = 0;
    bool withinBudget = true;
    while (inLeft > 0) {
        char* to = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t result = iconv(converter, &in, &inLeft, &to, &outLeft);
        written = out.size() - outLeft;
        if (result != static_cast<size_t>(-1))
            break;
        if (errno != E2BIG)
            break; // no character of the encoding, or one cut short at the end
        if (out.size() > kMaxDecompressedBytes) {
            withinBudget = false;
            break;
        }
        out.resize(out.size() * 2);
    }
    (void)iconv_close(converter);
    out.resize(written);
    if (!withinBudget || out.size() > kMaxDecompressedBytes)
        return false;
    if (const std::optional<DeclaredEncoding> again = FindDeclaredEncoding(out))
        out.replace(again->at, again->length, "UTF-8");
    text = std::move(out);
    return true;
}

/// Illustrator writes entity references into namespace declarations; they are
/// made harmless text in the first bytes of the file.
void PatchIllustratorEntities(std::string& text)
{
    const size_t window = std::min<size_t>(text.size(), 8192);
    for (const char* pattern : {"xmlns:x=\"&ns_extend;\"", "xmlns:i=\"&ns_ai;\"", "xmlns:graph=\"&ns_graphs;\""}) {
        const size_t at = text.find(pattern);
        if (at != std::string::npos && at < window) {
            const size_t ampersand = text.find('&', at);
            text[ampersand] = '1';
        }
    }
}

} // namespace

void RestyleStopsForLaterRules(SvgDocumentState& document)
{
    const size_t rules = document.textSheet.rules.size();
    for (SvgElement* gradient : document.gradients)
        for (SvgGradientStop& stop : gradient->As<SvgGradientData>()->stops) {
            const SvgStopSource* source = stop.source.get();
            if (source == nullptr || source->rulesSeen == rules)
                continue;
            SvgStyle style = source->style;
            ApplyLaterRules(style, &document, "stop", source->id, source->className, source->inlineStyle,
                            source->gradient);
            ColorStop(stop, style, source->gradient);
        }
    document.gradients.clear();
}

const char* SvgAttributes::Find(std::string_view name) const
{
    if (pairs_ == nullptr)
        return nullptr;
    for (const char** p = pairs_; p[0] != nullptr; p += 2)
        if (name == p[0])
            return p[1];
    return nullptr;
}

SvgStatus ParseBuffer(SvgDocumentState& document, const char* text, size_t length)
{
    std::string input(text, length);
    PatchIllustratorEntities(input);
    ParseContext context;
    context.document = &document;
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return SvgStatus::OutOfMemory;
    // No external entity is ever read: there is no handler for them, and
    // parameter entities are not parsed.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    context.parser = parser;
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser, OnCharacterData);
    XML_SetCdataSectionHandler(parser, OnStartCdata, OnEndCdata);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, nullptr);
    SvgStatus status = SvgStatus::Ok;
    if (input.size() > static_cast<size_t>(INT32_MAX) ||
        XML_Parse(parser, input.data(), static_cast<int>(input.size()), XML_TRUE) == XML_STATUS_ERROR)
        status = context.status == SvgStatus::TooLarge || context.status == SvgStatus::Cancelled
                     ? context.status
                     : SvgStatus::ParseError;
    XML_ParserFree(parser);
    RestyleStopsForLaterRules(document);
    return status;
}

bool ReadSvgFile(const std::string& path, std::string& text, SvgStatus& status)
{
    text.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        status = SvgStatus::NotFound;
        return false;
    }
    // The text of a plain file is as long as the file, that of a compressed
    // one longer: room for the file's length is made at once, not by doubling.
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        text.reserve(static_cast<size_t>(std::min<off_t>(info.st_size, kMaxDecompressedBytes)));
    gzFile file = gzdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        status = errno == ENOMEM ? SvgStatus::OutOfMemory : SvgStatus::ReadError;
        return false;
    }
    char buffer[8192];
    for (;;) {
        const int got = gzread(file, buffer, sizeof buffer);
        if (got < 0) {
            gzclose(file);
            status = SvgStatus::ReadError;
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > kMaxDecompressedBytes) {
            gzclose(file);
            status = SvgStatus::TooLarge;
            return false;
        }
    }
    gzclose(file);
    status = SvgStatus::Ok;
    return true;
}

SvgStatus LoadLookaheadDocument(SvgDocumentState& document)
{
    if (!document.lookahead)
        return SvgStatus::NotFound;
    if (document.lookaheadDone)
        return SvgStatus::Ok;
    document.lookaheadDone = true;
    const std::string* source = document.hasRecordedSource ? &document.recordedSource : document.sharedSource;
    if (source == nullptr)
        return SvgStatus::NotFound;
    const SvgStatus status = ParseBuffer(*document.lookahead, source->data(), source->size());
    ResolveGradientLinks(*document.lookahead);
    // Malformed XML ends the reading where it stands, as in the main parse:
    // the elements before it are found.
    return status == SvgStatus::ParseError ? SvgStatus::Ok : status;
}

CQN_SvgParser::~CQN_SvgParser() = default;

SvgElement* CQN_SvgParser::FindElementById(const std::string& id) const
{
    return document_ ? document_->ids.FindElementById(id) : nullptr;
}

bool CQN_SvgParser::ParseFile(const std::string& path)
{
    sourcePath_ = path;
    std::string text;
    SvgStatus status = SvgStatus::Ok;
    if (!ReadSvgFile(path, text, status)) {
        lastStatus_ = status;
        tooDeep_ = false;
        return false;
    }
    return ParseOwned(std::move(text));
}

bool CQN_SvgParser::ParseMemory(const char* text, size_t length)
{
    return ParseOwned(std::string(text, length));
}

bool CQN_SvgParser::ParseOwned(std::string text)
{
    document_ = std::make_unique<SvgDocumentState>();
    tooLarge_ = tooDeep_ = false;
    textDrawn_ = 0;
    cancelled_ = false;
    document_->cancelled = cancelCheck_;
    if (!ConvertDeclaredEncoding(text)) {
        lastStatus_ = SvgStatus::TooLarge;
        return false;
    }
    document_->lookahead = std::make_unique<SvgDocumentState>();
    document_->lookahead->isLookahead = true;
    document_->lookahead->cancelled = cancelCheck_;
    document_->lookahead->budgetOwner = document_.get();
    document_->recordedSource = std::move(text);
    document_->hasRecordedSource = true;
    // What an element copied from the lookahead names further on than itself
    // (a use before its target whose fill is a later gradient) is found by a
    // second reading; that one reads no further.
    SvgDocumentState& first = *document_->lookahead;
    first.sharedSource = &document_->recordedSource;
    first.lookahead = std::make_unique<SvgDocumentState>();
    first.lookahead->isLookahead = true;
    first.lookahead->cancelled = cancelCheck_;
    first.lookahead->budgetOwner = document_.get();
    lastStatus_ = ParseBuffer(*document_, document_->recordedSource.data(), document_->recordedSource.size());
    // A lookahead that passed the budget refuses the document, even when the
    // main reading met no element after it.
    if (document_->elementsMade > kMaxImportElements)
        lastStatus_ = SvgStatus::TooLarge;
    tooDeep_ = document_->tooDeep;
    parsed_ = true;
    // A document past the limits is refused whole rather than imported in
    // part, and so is a cancelled one.
    if (lastStatus_ == SvgStatus::TooLarge || lastStatus_ == SvgStatus::Cancelled)
        return false;
    if (document_->root) {
        releaseRendered_ = true;
        (void)RenderElement(*document_->root);
        releaseRendered_ = false;
    }
    if (cancelled_) {
        lastStatus_ = SvgStatus::Cancelled;
        return false;
    }
    // A picture past the budget refuses the whole file, as a document does.
    if (tooLarge_) {
        lastStatus_ = SvgStatus::TooLarge;
        return false;
    }
    return true;
}

void CQN_SvgParser::EmitStyle(const SvgStyle& style)
{
    SvgRenderCallbacks* cb = callbacks_;
    if (cb == nullptr)
        return;
    if (style.Has(kColorSet))
        cb->SetColor(style.color);
    if (style.Has(kFillOpacitySet))
        cb->SetFillOpacity(style.fillOpacity);
    if (style.Has(kFillPaintSet))
        cb->SetFillPaint(style.fillPaint);
    if (style.Has(kFillRuleSet))
        cb->SetFillRule(style.fillRule);
    if (style.Has(kClipRuleSet))
        cb->SetClipRule(style.clipRule);
    if (style.Has(kFontFamilySet) && style.fontFamily)
        cb->SetFontFamily(*style.fontFamily);
    if (style.Has(kFontSizeSet))
        cb->SetFontSize(style.fontSize);
    if (style.Has(kFontStyleSet))
        cb->SetFontStyle(style.fontStyle);
    if (style.Has(kFontWeightSet))
        cb->SetFontWeight(style.fontWeight);
    if (style.Has(kOpacitySet))
        cb->SetOpacity(style.opacity);
    if (style.Has(kDashArraySet))
        cb->SetStrokeDashArray(style.dashArray.data(), static_cast<int>(style.dashArray.size()));
    if (style.Has(kDashOffsetSet))
        cb->SetStrokeDashOffset(style.dashOffset);
    if (style.Has(kLineCapSet))
        cb->SetStrokeLineCap(style.lineCap);
    if (style.Has(kLineJoinSet))
        cb->SetStrokeLineJoin(style.lineJoin);
    if (style.Has(kMiterLimitSet))
        cb->SetStrokeMiterLimit(style.miterLimit);
    if (style.Has(kStrokeOpacitySet))
        cb->SetStrokeOpacity(style.strokeOpacity);
    if (style.Has(kStrokePaintSet))
        cb->SetStrokePaint(style.strokePaint);
    if (style.Has(kStrokeWidthSet))
        cb->SetStrokeWidth(style.strokeWidth);
    cb->SetVisibility(style.Has(kVisible));
    if (style.Has(kTextAnchorSet))
        cb->SetTextAnchor(style.textAnchor);
    // A clip path or mask met again while its own content renders is a cycle: cut it.
    if (style.Has(kClipPathSet) && style.clipPath && active_.insert(style.clipPath).second) {
        cb->BeginClipPath(style.clipPath->id ? &*style.clipPath->id : nullptr);
        (void)RenderChildren(style.clipPath->children);
        cb->EndClipPath();
        active_.erase(style.clipPath);
    }
    if (style.Has(kMaskSet) && style.mask && active_.insert(style.mask).second) {
        cb->BeginMask(style.mask->id ? &*style.mask->id : nullptr);
        (void)RenderChildren(style.mask->children);
        cb->EndMask();
        active_.erase(style.mask);
    }
}

namespace {

/// Holds a flag at a value for a scope and puts the old value back after.
class [[nodiscard]] FlagScope
{
public:
    FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

/// Whether the element or one it holds has an id: a reference may reach it.
/// A text's chunks and a pattern's content are held as well as children.
bool HasIdWithin(const SvgElement& element)
{
    return AnyWithin(element, [](const SvgElement& e) { return e.id.has_value(); });
}

} // namespace

SvgStatus CQN_SvgParser::RenderChildren(const std::vector<std::unique_ptr<SvgElement>>& children)
{
    // Clip paths, masks and the content of uses are drawn again where they
    // are used: nothing of them is freed.
    const FlagScope keep(releaseRendered_, false);
    SvgStatus first = SvgStatus::Ok;
    for (const auto& child : children) {
        const SvgStatus status = RenderElement(*child);
        if (first == SvgStatus::Ok && status != SvgStatus::Ok)
            first = status;
    }
    return first;
}

SvgStatus CQN_SvgParser::RenderAndRelease(std::vector<std::unique_ptr<SvgElement>>& children)
{
    if (!releaseRendered_)
        return RenderChildren(children);
    SvgStatus first = SvgStatus::Ok;
    for (auto& child : children) {
        const SvgStatus status = RenderElement(*child);
        if (first == SvgStatus::Ok && status != SvgStatus::Ok)
            first = status;
        if (!HasIdWithin(*child))
            child.reset();
    }
    // The drawn children are gone; those that a reference may still reach stay.
    std::erase(children, nullptr);
    return first;
}

SvgStatus CQN_SvgParser::RenderElement(const SvgElement& constElement)
{
    // The render-time class rule writes into the element's style; it comes
    // first, so that a sheet after the element can hide it.
    SvgElement& element = const_cast<SvgElement&>(constElement);
    ApplyRenderTimeClass(element);
    if (!element.style.Has(kDisplayed))
        return SvgStatus::InvalidValue;
    if (renderDepth_ >= kMaxRenderDepth) {
        tooLarge_ = tooDeep_ = true; // what lies deeper would be missing without a word
        return SvgStatus::TooLarge;
    }
    if (tooLarge_)
        return SvgStatus::TooLarge; // the file is refused: nothing more is worth drawing
    if (cancelled_ || (cancelCheck_ && cancelCheck_())) {
        cancelled_ = true;
        return SvgStatus::Cancelled;
    }
    struct DepthGuard
    {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(renderDepth_);

    // Only plain groups and viewports free what they have drawn; anything
    // inside another element may be drawn again.
    const bool releasing = element.kind == SvgElementKind::Svg || element.kind == SvgElementKind::Group
                               ? releaseRendered_
                               : false;
    const FlagScope release(releaseRendered_, releasing);
    SvgRenderCallbacks null;
    SvgRenderCallbacks* cb = callbacks_ ? callbacks_ : &null;
    const SvgStyle& style = element.style;
    const std::string* id = element.id ? &*element.id : nullptr;
    const bool clip = style.Has(kClipPathSet) && style.clipPath != nullptr;
    const bool mask = style.Has(kMaskSet) && style.mask != nullptr;
    const SvgElementKind kind = element.kind;
    const SvgTransform& t = element.transform;
    bool transformed = false;
    auto transform = [&] {
        cb->Transform(t[0], t[1], t[2], t[3], t[4], t[5]);
        transformed = true;
    };
    // A use's matrix: its transform, then the move by its x and y.
    auto placeUse = [&] {
        const SvgUseData& use = *element.As<SvgUseData>();
        if (use.x.unit == LengthUnit::Px && use.y.unit == LengthUnit::Px) {
            const SvgTransform moved = MultiplyTransforms(t, {1, 0, 0, 1, use.x.value, use.y.value});
            cb->Transform(moved[0], moved[1], moved[2], moved[3], moved[4], moved[5]);
        } else {
            cb->Transform(t[0], t[1], t[2], t[3], t[4], t[5]);
            cb->TranslateContent(use.x, use.y);
        }
        transformed = true;
    };
    // An element with both a clip path and a mask is clipped, then masked inside.
    auto beginClipAndMask = [&] {
        if (clip)
            cb->BeginClippedElement(id);
        if (mask)
            cb->BeginMaskedElement(id);
    };

    const bool grouping = kind == SvgElementKind::Svg || kind == SvgElementKind::Group || kind == SvgElementKind::Switch;
    switch (kind) {
    case SvgElementKind::Svg:
    case SvgElementKind::Group:
    case SvgElementKind::Switch: {
        // A viewport with a view box reports that as its one matrix; the
        // clipped group around it takes none.
        const auto* viewport = element.As<SvgViewport>();
        const bool viewBox =
            kind == SvgElementKind::Svg && viewport && (viewport->viewBox.Present() || constElement.parent != nullptr);
        if (clip || mask) {
            if (viewBox)
                transformed = true;
            else
                transform();
            beginClipAndMask();
        }
        const std::string* name = element.dataName ? &*element.dataName : id;
        cb->BeginGroup(style.opacity, name, style);
        break;
    }
    case SvgElementKind::Use:
        // A clipped or masked use is placed first: its clip path and mask are
        // in the space its transform and x and y make, as its content is.
        if (clip || mask) {
            placeUse();
            beginClipAndMask();
        }
        cb->BeginGroup(style.opacity, id, style);
        break;
    case SvgElementKind::Defs: break;
    case SvgElementKind::Pattern:
        if (parsed_)
            cb->BeginPattern(style.opacity, id, style);
        break;
    case SvgElementKind::ClipPath:
    case SvgElementKind::Mask: return SvgStatus::Ok;
    default:
        if (clip || mask) {
            transform();
            beginClipAndMask();
        } else {
            cb->BeginElement(id, style);
        }
        break;
    }

    bool viewBoxApplied = false;
    if (kind == SvgElementKind::Svg)
        if (const auto* viewport = element.As<SvgViewport>())
            cb->SetViewportDimension(viewport->width, viewport->height);
    // A nested svg is a viewport of its own, placed (and given its view box) there.
    const bool nested = kind == SvgElementKind::Svg && element.parent != nullptr;
    if (kind == SvgElementKind::Svg || kind == SvgElementKind::Group)
        if (const auto* viewport = element.As<SvgViewport>(); viewport && (viewport->viewBox.Present() || nested)) {
            cb->ApplyViewBox(viewport->viewBox, viewport->x, viewport->y, viewport->width, viewport->height,
                             viewport->clips, t);
            viewBoxApplied = true;
        }
    if (kind == SvgElementKind::Use && !transformed)
        placeUse();
    if (!viewBoxApplied && kind != SvgElementKind::Defs && !transformed)
        transform();
    // A clipped or masked shape begins inside its clip and mask groups, and
    // its style values go to the shape, not to the group that holds it.
    if ((clip || mask) && !grouping && kind != SvgElementKind::Use)
        cb->BeginElement(id, style);
    EmitStyle(style);

    SvgStatus status = SvgStatus::Ok;
    const bool container = grouping || kind == SvgElementKind::Use;
    if (!container && !style.Has(kVisible)) {
        status = SvgStatus::InvalidValue;
    } else {
        switch (kind) {
        case SvgElementKind::Svg:
        case SvgElementKind::Group:
            status = RenderAndRelease(element.children);
            break;
        case SvgElementKind::Switch:
            // Only the first child whose conditions hold is drawn.
            for (const auto& child : element.children)
                if (child->conditionsHold) {
                    status = RenderElement(*child);
                    break;
                }
            break;
        case SvgElementKind::Use: {
            const bool wasInUse = inUse_;
            inUse_ = true;
            status = RenderChildren(element.children);
            inUse_ = wasInUse;
            break;
        }
        case SvgElementKind::Symbol:
            if (inUse_)
                status = RenderChildren(element.children);
            break;
        case SvgElementKind::Path: {
            const SvgPathData& path = *element.As<SvgPathData>();
            size_t n = 0;
            for (const PathSegment segment : path.segments) {
                const size_t count = static_cast<size_t>(SegmentNumberCount(segment));
                if (n + count > path.numbers.size())
                    break; // the numbers ran out; the segments before stand
                // A close at the end has no numbers: its pointer is never read.
                const double* v = path.numbers.data() + n;
                switch (segment) {
                case PathSegment::MoveTo: cb->MoveTo(v[0], v[1]); break;
                case PathSegment::LineTo: cb->LineTo(v[0], v[1]); break;
                case PathSegment::Cubic: cb->CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]); break;
                case PathSegment::Quadratic: cb->QuadraticCurveTo(v[0], v[1], v[2], v[3]); break;
                case PathSegment::Arc:
                    // The two flags are 0 or 1 whatever number the file wrote.
                    cb->ArcTo(v[0], v[1], v[2], v[3] != 0.0 ? 1 : 0, v[4] != 0.0 ? 1 : 0, v[5], v[6]);
                    break;
                case PathSegment::Close: cb->ClosePath(); break;
                }
                n += count;
            }
            cb->RenderPath();
            break;
        }
        case SvgElementKind::Circle: {
            // A radius or size that is not positive draws nothing.
            const SvgCircleData& d = *element.As<SvgCircleData>();
            if (d.r.value > 0) {
                cb->RenderEllipse(d.cx, d.cy, d.r, d.r);
            }
            break;
        }
        case SvgElementKind::Ellipse: {
            const SvgEllipseData& d = *element.As<SvgEllipseData>();
            if (d.rx.value > 0 && d.ry.value > 0)
                cb->RenderEllipse(d.cx, d.cy, d.rx, d.ry);
            break;
        }
        case SvgElementKind::Line: {
            const SvgLineData& d = *element.As<SvgLineData>();
            cb->RenderLine(d.x1, d.y1, d.x2, d.y2);
            break;
        }
        case SvgElementKind::Rect: {
            const SvgRectData& d = *element.As<SvgRectData>();
            if (d.width.value > 0 && d.height.value > 0)
                cb->RenderRect(d.x, d.y, d.width, d.height, d.rx, d.ry);
            break;
        }
        case SvgElementKind::Text: RenderTextChunks(element); break;
        case SvgElementKind::Pattern: status = RenderPatternContent(element); break;
        case SvgElementKind::Image: status = RenderImageElement(*element.As<SvgImageData>()); break;
        case SvgElementKind::Style: status = SvgStatus::NotAnElement; break;
        default: break;
        }
    }

    switch (kind) {
    case SvgElementKind::Svg:
    case SvgElementKind::Group:
    case SvgElementKind::Switch:
    case SvgElementKind::Use: cb->EndGroup(style.opacity); break;
    case SvgElementKind::Pattern:
        if (parsed_)
            cb->EndPattern(style.opacity);
        return status;
    case SvgElementKind::Defs: return status;
    default: cb->EndElement(); break;
    }
    if (mask)
        cb->EndMaskedElement();
    if (clip)
        cb->EndClippedElement();
    return status;
}

namespace {

size_t CountCharacters(std::string_view text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

/// The positions of a run's characters: its own lists first, then the text
/// element's lists from the run's first character on.
void TakePositions(std::vector<SvgLength>& out, const std::vector<SvgLength>& own,
                   const std::vector<SvgLength>& text, size_t first, size_t count)
{
    out.clear();
    for (size_t k = 0; k < count; ++k) {
        if (k < own.size())
            out.push_back(own[k]);
        else if (first + k < text.size())
            out.push_back(text[first + k]);
        else
            break;
    }
}

} // namespace

void CQN_SvgParser::RenderTextChunks(const SvgElement& element)
{
    const SvgTextData& text = *element.As<SvgTextData>();
    // Spaces collapse across runs and leading and trailing ones are dropped,
    // as for default xml:space; positions count the characters that remain.
    // A chunk read under xml:space="preserve" keeps every space it has.
    constexpr const char* kSpaces = " \t\r";
    size_t lastInk = text.chunks.size();
    for (size_t i = text.chunks.size(); i-- > 0;)
        if (const SvgChunkData& chunk = *text.chunks[i]->As<SvgChunkData>();
            (chunk.preserveSpace && !chunk.text.empty()) ||
            chunk.text.find_first_not_of(kSpaces) != std::string::npos) {
            lastInk = i;
            break;
        }
    bool afterSpace = true;
    size_t first = 0;
    bool started = false;
    // The characters drawn so far inside each tspan, its nested ones included:
    // where a continuation's share of the tspan's position lists starts.
    std::vector<size_t> inside(text.chunks.size(), 0);
    for (size_t i = 0; i < text.chunks.size(); ++i) {
        const SvgElement& chunkElement = *text.chunks[i];
        const SvgChunkData& chunk = *chunkElement.As<SvgChunkData>();
        std::string characters;
        if (chunk.preserveSpace) {
            characters = chunk.text;
            afterSpace = !characters.empty() && characters.back() == ' ';
        } else {
            for (const char c : chunk.text) {
                const bool space = c == ' ' || c == '\t' || c == '\r';
                if (space && afterSpace)
                    continue;
                characters += space ? ' ' : c;
                afterSpace = space;
            }
            if (i == lastInk)
                characters.erase(characters.find_last_not_of(' ') + 1);
            else if (lastInk == text.chunks.size() || i > lastInk)
                characters.clear();
        }
        if (characters.empty() || callbacks_ == nullptr)
            continue;
        const size_t count = CountCharacters(characters);
        textDrawn_ += count;
        if (textDrawn_ > kMaxTextCharacters) {
            tooLarge_ = true;
            return;
        }
        // The chunk's style, over that of the tspans around it, holds for its
        // characters only.
        callbacks_->BeginTextChunk();
        std::vector<const SvgElement*> styled{&chunkElement};
        for (int k = chunk.enclosing; k >= 0 && static_cast<size_t>(k) < i;
             k = text.chunks[static_cast<size_t>(k)]->As<SvgChunkData>()->enclosing)
            styled.push_back(text.chunks[static_cast<size_t>(k)].get());
        for (auto it = styled.rbegin(); it != styled.rend(); ++it)
            EmitStyle((*it)->style);
        SvgTextRun run;
        SvgCharacterPositions own = chunk.positions;
        if (chunk.hasX && own.x.empty())
            own.x.push_back(chunk.x);
        if (chunk.hasY && own.y.empty())
            own.y.push_back(chunk.y);
        if (chunk.continues >= 0 && static_cast<size_t>(chunk.continues) < i) {
            const size_t origin = static_cast<size_t>(chunk.continues);
            const SvgChunkData& tspan = *text.chunks[origin]->As<SvgChunkData>();
            own = tspan.positions;
            if (tspan.hasX && own.x.empty())
                own.x.push_back(tspan.x);
            if (tspan.hasY && own.y.empty())
                own.y.push_back(tspan.y);
            const auto skip = [done = inside[origin]](std::vector<SvgLength>& list) {
                list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(done, list.size())));
            };
            skip(own.x);
            skip(own.y);
            skip(own.dx);
            skip(own.dy);
        }
        for (int k = chunk.continues >= 0 ? chunk.continues : static_cast<int>(i);
             k >= 0 && static_cast<size_t>(k) <= i;
             k = text.chunks[static_cast<size_t>(k)]->As<SvgChunkData>()->enclosing)
            inside[static_cast<size_t>(k)] += count;
        TakePositions(run.positions.x, own.x, text.positions.x, first, count);
        TakePositions(run.positions.y, own.y, text.positions.y, first, count);
        TakePositions(run.positions.dx, own.dx, text.positions.dx, first, count);
        TakePositions(run.positions.dy, own.dy, text.positions.dy, first, count);
        if (!started) {
            // The text starts at its x and y, 0 when it has none.
            if (run.positions.x.empty())
                run.positions.x.push_back(text.x);
            if (run.positions.y.empty())
                run.positions.y.push_back(text.y);
            started = true;
        }
        callbacks_->RenderText(run, characters);
        callbacks_->EndTextChunk();
        first += count;
    }
}

SvgStatus CQN_SvgParser::RenderImageElement(const SvgImageData& constImage)
{
    SvgImageData& image = const_cast<SvgImageData&>(constImage);
    const SvgStatus status = LoadImagePixels(image, sourcePath_);
    if (status == SvgStatus::TooLarge)
        tooLarge_ = true;
    if (status != SvgStatus::Ok)
        return status;
    SvgLength width = image.width, height = image.height;
    if (width.value == 0 || height.value == 0) {
        width.value = image.pixels->width;
        height.value = image.pixels->height;
    }
    if (width.value != 0 && height.value != 0 && callbacks_ != nullptr)
        callbacks_->RenderImage(image.pixels->rgba.data(), image.pixels->width, image.pixels->height, image.x, image.y,
                                width, height, image.aspect);
    return SvgStatus::Ok;
}

SvgStatus CQN_SvgParser::RenderPatternContent(const SvgElement& element)
{
    const SvgElement* pattern = &element;
    std::set<const SvgElement*> chain{pattern};
    while (const auto* data = pattern->As<SvgPatternData>()) {
        if (!data->reference || (data->content && !data->content->children.empty()))
            break;
        SvgElement* next = document_ ? document_->ids.FindElementById(ReferenceId(*data->reference)) : nullptr;
        if (next == nullptr || next->kind != SvgElementKind::Pattern || !chain.insert(next).second)
            break;
        pattern = next;
    }
    // The content is reported in the pattern's content units; the receiver
    // places the tiles and applies the patternTransform.
    const SvgPatternData& data = *pattern->As<SvgPatternData>();
    if (!data.content || !parsed_ || !active_.insert(pattern).second)
        return SvgStatus::Ok;
    const SvgStatus status = RenderElement(*data.content);
    active_.erase(pattern);
    return status;
}

} // namespace qnsvgparser
