// Elements that others refer to: gradients, patterns, use, clip paths and
// masks, and the deep copies that references need.
#include "formats/svgpdf/svgparser/SvgInternal.h"
#include "formats/svgpdf/svgparser/SvgParser.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace qnsvgparser {

namespace {

SvgLength Percent(double value, Orientation orientation)
{
    return SvgLength{value, LengthUnit::Percent, orientation};
}

} // namespace

// Drops the first character whatever it is, so "#a" gives "a"; no '#' is looked for. The empty
// case is taken apart because substr(1) on an empty view throws.
std::string ReferenceId(std::string_view reference)
{
    return reference.empty() ? std::string() : std::string(reference.substr(1));
}

// Covers the kinds whose nested elements sit in `children`. Pattern and Text are not among them: a
// pattern keeps its content group in SvgPatternData::content and a text keeps its chunks in
// SvgTextData::chunks.
bool SvgElement::HoldsChildren() const
{
    switch (kind) {
    case SvgElementKind::Svg:
    case SvgElementKind::Group:
    case SvgElementKind::Defs:
    case SvgElementKind::Use:
    case SvgElementKind::Symbol:
    case SvgElementKind::ClipPath:
    case SvgElementKind::Mask:
    case SvgElementKind::Switch: return true;
    default: return false;
    }
}

// Frees the subtree with a loop over a heap list instead of nested destructor calls, so a deeply
// nested drawing does not take a stack frame for each level.
SvgElement::~SvgElement()
{
    // Each element taken from the pending list hands its children over
    // before it goes, so none is freed with children of its own.
    std::vector<std::unique_ptr<SvgElement>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<SvgElement> element = std::move(pending.back());
        pending.pop_back();
        for (auto& child : element->children)
            pending.push_back(std::move(child));
        // What is left here are null pointers from the moves above. With the list empty, the
        // destructor of `element` finds nothing pending and returns at once.
        element->children.clear();
    }
}

// The data alternative chosen here has to agree with the kind: later code such as
// ParseUseAttributes and ParseGradientAttributes dereferences As<...>() for its kind without a
// null check. A kind with no case keeps the default data. The parent is left for the caller to
// set.
std::unique_ptr<SvgElement> NewSvgElement(SvgElementKind kind, SvgDocumentState* document)
{
    auto element = std::make_unique<SvgElement>();
    element->kind = kind;
    element->document = document;
    element->style.document = document;
    switch (kind) {
    case SvgElementKind::Svg:
    case SvgElementKind::Group:
    case SvgElementKind::Symbol: element->data = SvgViewport{}; break;
    case SvgElementKind::Use: element->data = SvgUseData{}; break;
    case SvgElementKind::Path: element->data = SvgPathData{}; break;
    case SvgElementKind::Circle: element->data = SvgCircleData{}; break;
    case SvgElementKind::Ellipse: element->data = SvgEllipseData{}; break;
    case SvgElementKind::Line: element->data = SvgLineData{}; break;
    case SvgElementKind::Rect: element->data = SvgRectData{}; break;
    case SvgElementKind::Text: element->data = SvgTextData{}; break;
    case SvgElementKind::Chunk: element->data = SvgChunkData{}; break;
    case SvgElementKind::Gradient: {
        SvgGradientData gradient;
        // These are the defaults of a linear gradient, x1 = 0%, y1 = 0%, x2 = 100%, y2 = 0%, a
        // sweep from left to right. The orientation of each slot matters as much as its value,
        // since ApplyGradientAttributes carries it over when it reads a new length.
        gradient.geometry = {Percent(0, Orientation::Horizontal), Percent(0, Orientation::Vertical),
                             Percent(100, Orientation::Horizontal), Percent(0, Orientation::Vertical),
                             SvgLength{0, LengthUnit::Px, Orientation::Vertical}};
        element->data = gradient;
        break;
    }
    case SvgElementKind::Pattern: {
        SvgPatternData pattern;
        // The content group hangs off the pattern's data and not off its children, but its parent
        // is still the pattern element, so walks up the parent chain pass through it.
        pattern.content = NewSvgElement(SvgElementKind::Group, document);
        pattern.content->parent = element.get();
        element->data = std::move(pattern);
        break;
    }
    case SvgElementKind::Image: element->data = SvgImageData{}; break;
    case SvgElementKind::Mask: element->data = SvgMaskData{}; break;
    case SvgElementKind::ClipPath: element->data = SvgClipPathData{}; break;
    default: break;
    }
    return element;
}

// Copies depth first and gives the caller ownership; `parent` is only stored, and linking the copy
// into its list is up to the caller. Null means the copy limit was reached, and then nothing
// partial survives, because the unique_ptrs free what was built on the way out. Ids are copied but
// not entered in the id table, so a lookup still finds the source.
std::unique_ptr<SvgElement> CopySvgElement(const SvgElement& source, SvgElement* parent)
{
    SvgDocumentState* document = source.document;
    // The count belongs to the document, not to one call, because nested references multiply: a
    // group of ten uses of a group of ten uses of a shape already makes a hundred shapes. Exactly
    // kMaxCopiedElements copies pass; the next one fails, and nothing here lowers the count again.
    if (document != nullptr && ++document->copiedElements > kMaxCopiedElements)
        return nullptr;
    auto copy = std::make_unique<SvgElement>();
    copy->parent = parent;
    copy->document = source.document;
    copy->id = source.id;
    copy->transform = source.transform;
    copy->dataName = source.dataName;
    copy->className = source.className;
    copy->inlineStyle = source.inlineStyle;
    copy->tagName = source.tagName;
    // Clip path and mask are plain pointers in the style, so the copy points at the same targets
    // as the source instead of at copies of them. Those targets have to outlive both.
    copy->style = source.style;
    copy->kind = source.kind;
    copy->conditionsHold = source.conditionsHold;
    for (const auto& child : source.children) {
        auto childCopy = CopySvgElement(*child, copy.get());
        if (!childCopy)
            return nullptr;
        copy->children.push_back(std::move(childCopy));
    }
    // Text and pattern data own elements through unique_ptr and cannot be copied by assignment, so
    // they are rebuilt field by field. A field added to either type has to be added here too, or
    // copies lose it.
    if (const auto* text = source.As<SvgTextData>()) {
        // Text reached through use keeps its characters: its chunks are copied too.
        SvgTextData data;
        data.x = text->x;
        data.y = text->y;
        data.positions = text->positions;
        for (const auto& chunk : text->chunks) {
            auto chunkCopy = std::make_unique<SvgElement>();
            chunkCopy->parent = copy.get();
            chunkCopy->document = chunk->document;
            chunkCopy->style = chunk->style;
            chunkCopy->kind = chunk->kind;
            chunkCopy->data = *chunk->As<SvgChunkData>();
            data.chunks.push_back(std::move(chunkCopy));
        }
        copy->data = std::move(data);
    } else if (const auto* pattern = source.As<SvgPatternData>()) {
        SvgPatternData data;
        data.reference = pattern->reference;
        data.patternUnits = pattern->patternUnits;
        data.contentUnits = pattern->contentUnits;
        data.x = pattern->x;
        data.y = pattern->y;
        data.width = pattern->width;
        data.height = pattern->height;
        data.transform = pattern->transform;
        data.viewBox = pattern->viewBox;
        if (pattern->content) {
            // The content's parent becomes the new pattern, not the old one. The elements copied
            // here count towards the document's limit as well, so a failure ends the whole copy.
            data.content = CopySvgElement(*pattern->content, copy.get());
            if (!data.content)
                return nullptr;
        }
        copy->data = std::move(data);
    } else if (const auto* image = source.As<SvgImageData>()) {
        SvgImageData data = *image;
        data.pixels.reset(); // each copy loads its own pixels when first rendered
        copy->data = std::move(data);
    } else {
        // The branch on T is needed to compile: the lambda is instantiated for every alternative,
        // and the two that own elements have no copy constructor to return through.
        copy->data = std::visit(
            [](const auto& value) -> SvgKindData {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, SvgTextData> || std::is_same_v<T, SvgPatternData>)
                    return std::monostate{}; // copied above, never reached
                else
                    return value;
            },
            source.data);
    }
    return copy;
}

// The first element with an id keeps it: emplace does not overwrite, so a duplicate changes
// nothing and is reported as 1.
int SvgIdTable::AddId(const std::string& id, SvgElement* element)
{
    return ids_.emplace(id, element).second ? 0 : 1;
}

SvgElement* SvgIdTable::FindElementById(const std::string& id) const
{
    const auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : found->second;
}

namespace {

const char* GradientReference(const SvgAttributes& attributes)
{
    const char* href = attributes.Find("xlink:href");
    return href ? href : attributes.Find("href");
}

// Reading ahead is tried only when the id is unknown so far. An id that is known but names another
// kind of element gives null without a lookahead.
const SvgGradientData* FindGradient(SvgDocumentState& document, const std::string& id)
{
    const SvgElement* found = document.ids.FindElementById(id);
    // A gradient defined further on is found by reading ahead.
    if (found == nullptr && LoadLookaheadDocument(document) == SvgStatus::Ok &&
        document.lookahead)
        found = document.lookahead->ids.FindElementById(id);
    return (found != nullptr && found->kind == SvgElementKind::Gradient) ? found->As<SvgGradientData>()
                                                                         : nullptr;
}

/// The gradient's own attributes over those of the one it refers to, if any.
void ApplyGradientAttributes(SvgGradientData& gradient, const SvgGradientData* base,
                             const SvgAttributes& attributes)
{
    // The base is copied whole first, and the attributes read below then override it one by one.
    // The address test keeps a gradient that refers to itself from inheriting its own stops and
    // marking them as inherited.
    if (base != nullptr && base != &gradient) {
        const GradientType ownType = gradient.type;
        const auto ownGeometry = gradient.geometry;
        gradient = *base;
        gradient.stopsInherited = !gradient.stops.empty();
        // The geometry slots mean different things for each type: slot 2 is x2 in a linear
        // gradient and r in a radial one. A linear gradient that refers to a radial one therefore
        // takes its stops, units, spread and transform but keeps its own coordinates.
        if (base->type != ownType) {
            gradient.type = ownType;
            gradient.geometry = ownGeometry;
        }
    }
    if (const char* units = attributes.Find("gradientUnits")) {
        if (std::strcmp(units, "userSpaceOnUse") == 0)
            gradient.units = GradientUnits::UserSpaceOnUse;
        else if (std::strcmp(units, "objectBoundingBox") == 0)
            gradient.units = GradientUnits::ObjectBoundingBox;
        // an unknown value is skipped alone; the gradient stays usable
    } else if (base == nullptr) {
        gradient.units = GradientUnits::ObjectBoundingBox;
    }
    if (const char* transform = attributes.Find("gradientTransform"))
        (void)ParseTransformList(gradient.transform, transform);
    if (const char* spread = attributes.Find("spreadMethod")) {
        if (std::strcmp(spread, "pad") == 0)
            gradient.spread = SpreadMethod::Pad;
        else if (std::strcmp(spread, "repeat") == 0)
            gradient.spread = SpreadMethod::Repeat;
        else if (std::strcmp(spread, "reflect") == 0)
            gradient.spread = SpreadMethod::Reflect;
    } else if (base == nullptr) {
        gradient.spread = SpreadMethod::Pad;
    }
    // Coordinates are inherited only between gradients of one type. Otherwise `same` is null and
    // an absent attribute stays at what ReadLengthAttribute left for the default text.
    const SvgGradientData* same = (base != nullptr && base->type == gradient.type) ? base : nullptr;
    auto geometry = [&](int index, const char* name, const char* defaultText) {
        SvgLength& length = gradient.geometry[static_cast<size_t>(index)];
        const Orientation orientation = length.orientation;
        if (ReadLengthAttribute(attributes, name, length, defaultText) == SvgStatus::AttributeAbsent && same)
            length = same->geometry[static_cast<size_t>(index)];
        // Both the read and the copy from the base may replace the whole length, so the slot's
        // orientation is put back last. A percentage in it then still refers to the same axis.
        length.orientation = orientation;
    };
    if (gradient.type == GradientType::Radial) {
        geometry(0, "cx", "50%");
        geometry(1, "cy", "50%");
        geometry(2, "r", "50%");
        geometry(5, "fr", "0%"); // the focal circle's radius (SVG 2)
        if (ReadLengthAttribute(attributes, "fx", gradient.geometry[3], "50%") == SvgStatus::AttributeAbsent)
            gradient.geometry[3] = gradient.geometry[0];
        if (ReadLengthAttribute(attributes, "fy", gradient.geometry[4], "50%") == SvgStatus::AttributeAbsent)
            gradient.geometry[4] = gradient.geometry[1];
        gradient.geometry[3].orientation = Orientation::Horizontal;
        gradient.geometry[4].orientation = Orientation::Vertical;
    } else {
        geometry(0, "x1", "0%");
        geometry(1, "y1", "0%");
        geometry(2, "x2", "100%");
        geometry(3, "y2", "0%");
    }
}

} // namespace

// The base found now is used at once, even in a lookahead, where it may be absent or itself
// incomplete; the link recorded below lets ResolveGradientLinks do the work again.
SvgStatus ParseGradientAttributes(SvgElement& element, SvgDocumentState& document,
                                  const SvgAttributes& attributes)
{
    SvgGradientData& gradient = *element.As<SvgGradientData>();
    const char* href = GradientReference(attributes);
    const SvgGradientData* base = href ? FindGradient(document, ReferenceId(href)) : nullptr;
    ApplyGradientAttributes(gradient, base, attributes);
    // A lookahead cannot read further ahead; its references are followed
    // again once it is whole.
    if (href != nullptr && document.isLookahead) {
        SvgGradientLink link;
        link.element = &element;
        link.reference = ReferenceId(href);
        // The names and values are copied into strings because they are needed again in
        // ResolveGradientLinks, after this call has returned. They are stored flat as name, value,
        // name, value.
        for (const char** pair = attributes.Pairs(); pair[0] != nullptr && pair[1] != nullptr; pair += 2) {
            link.attributes.emplace_back(pair[0]);
            link.attributes.emplace_back(pair[1]);
        }
        document.gradientLinks.push_back(std::move(link));
    }
    return SvgStatus::Ok;
}

// Applies the recorded links so that a base is complete before a gradient copies from it. With A
// referring to B and B to C, the walk from A collects A, B, and C if it has a link too; going
// backwards, C is settled first, then B from C, then A from B. Each link is applied once,
// whichever gradient the walk starts from.
void ResolveGradientLinks(SvgDocumentState& document)
{
    std::unordered_map<const SvgElement*, size_t> linkOf;
    for (size_t i = 0; i < document.gradientLinks.size(); ++i)
        linkOf.emplace(document.gradientLinks[i].element, i);
    enum class State : uint8_t { Waiting, OnChain, Done };
    std::vector<State> state(document.gradientLinks.size(), State::Waiting);
    std::vector<size_t> chain;
    for (size_t first = 0; first < document.gradientLinks.size(); ++first) {
        // Walk the chain to its first gradient that refers to nothing still
        // waiting, then follow each step from there back to this one.
        chain.clear();
        // Marking a link OnChain before moving on is what ends a cycle. With A referring to B and
        // B to A, the walk takes A and B, meets A no longer Waiting and stops; B is then filled
        // from A as it stands, and A from B.
        for (size_t i = first; state[i] == State::Waiting;) {
            state[i] = State::OnChain;
            chain.push_back(i);
            const SvgElement* target = document.ids.FindElementById(document.gradientLinks[i].reference);
            const auto next = target ? linkOf.find(target) : linkOf.end();
            if (next == linkOf.end())
                break;
            i = next->second;
        }
        for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
            const SvgGradientLink& link = document.gradientLinks[*step];
            state[*step] = State::Done;
            SvgGradientData& gradient = *link.element->As<SvgGradientData>();
            const SvgGradientData* base = FindGradient(document, link.reference);
            if (base == nullptr || base == &gradient)
                continue;
            // Stops of its own outrank the ones it refers to.
            std::vector<SvgGradientStop> ownStops;
            // stopsInherited tells stops read from the gradient's own children from those an
            // earlier pass copied from a base. Own stops are saved because ApplyGradientAttributes
            // overwrites the whole gradient with the base.
            const bool hasOwnStops = !gradient.stopsInherited && !gradient.stops.empty();
            if (hasOwnStops)
                ownStops = gradient.stops;
            std::vector<const char*> pairs;
            // The pointers refer to the strings in the link, which must stay unchanged until the
            // call below is done. The closing null ends the list in the form that SvgAttributes
            // walks.
            for (const std::string& text : link.attributes)
                pairs.push_back(text.c_str());
            pairs.push_back(nullptr);
            ApplyGradientAttributes(gradient, base, SvgAttributes(pairs.data()));
            if (hasOwnStops) {
                gradient.stops = std::move(ownStops);
                gradient.stopsInherited = false;
            }
        }
    }
}

SvgStatus ParsePatternAttributes(SvgPatternData& pattern, const SvgAttributes& attributes)
{
    // Answers false only for a value that is present and unknown; an absent one gets the default
    // passed in and counts as read.
    auto units = [&](const char* name, GradientUnits absent, GradientUnits& out) {
        const char* value = attributes.Find(name);
        if (value == nullptr) {
            out = absent;
            return true;
        }
        if (std::strcmp(value, "userSpaceOnUse") == 0)
            out = GradientUnits::UserSpaceOnUse;
        else if (std::strcmp(value, "objectBoundingBox") == 0)
            out = GradientUnits::ObjectBoundingBox;
        else
            return false;
        return true;
    };
    // An unknown value is skipped alone and the default stays.
    if (!units("patternUnits", GradientUnits::ObjectBoundingBox, pattern.patternUnits))
        pattern.patternUnits = GradientUnits::ObjectBoundingBox;
    if (!units("patternContentUnits", GradientUnits::UserSpaceOnUse, pattern.contentUnits))
        pattern.contentUnits = GradientUnits::UserSpaceOnUse;
    (void)ReadLengthAttribute(attributes, "x", pattern.x, "0");
    (void)ReadLengthAttribute(attributes, "y", pattern.y, "0");
    (void)ReadLengthAttribute(attributes, "width", pattern.width, "0");
    (void)ReadLengthAttribute(attributes, "height", pattern.height, "0");
    pattern.x.orientation = pattern.width.orientation = Orientation::Horizontal;
    pattern.y.orientation = pattern.height.orientation = Orientation::Vertical;
    if (const char* transform = attributes.Find("patternTransform"))
        (void)ParseTransformList(pattern.transform, transform);
    // preserveAspectRatio is looked at only after a viewBox that parsed, since it says how that
    // box is fitted and means nothing without one.
    if (const char* box = attributes.Find("viewBox"); box && ParseViewBoxNumbers(pattern.viewBox, box))
        if (const char* aspect = attributes.Find("preserveAspectRatio"))
            ParseAspectRatio(pattern.viewBox, aspect);
    // Stored as written, with its '#', unlike the reference of a gradient link, which has been
    // through ReferenceId.
    if (const char* href = attributes.Find("xlink:href") ? attributes.Find("xlink:href") : attributes.Find("href"))
        pattern.reference = std::string(href);
    return SvgStatus::Ok;
}

// Fills the use with its own deep copy of the target, so later changes to either leave the other
// alone. With no href, an unknown id or a target that contains the use, it stays empty and still
// answers Ok, as it does when the copy limit is reached.
SvgStatus ParseUseAttributes(SvgElement& use, SvgDocumentState& document, const SvgAttributes& attributes)
{
    SvgUseData& data = *use.As<SvgUseData>();
    const char* href = attributes.Find("xlink:href") ? attributes.Find("xlink:href") : attributes.Find("href");
    if (href == nullptr)
        return SvgStatus::Ok;
    const std::string id = ReferenceId(href);
    const SvgElement* target = document.ids.FindElementById(id);
    if (target == nullptr && LoadLookaheadDocument(document) == SvgStatus::Ok && document.lookahead)
        target = document.lookahead->ids.FindElementById(id);
    if (target == nullptr)
        return SvgStatus::Ok;
    // A use that contains itself, directly or through its ancestors, is left empty.
    for (const SvgElement* a = &use; a != nullptr; a = a->parent)
        if (a == target)
            return SvgStatus::Ok;
    // The value and its presence are kept apart: with width absent, a symbol takes the 100%
    // default, while a nested svg must not have its own width replaced by it.
    const bool hasWidth = ReadLengthAttribute(attributes, "width", data.width, "100%") != SvgStatus::AttributeAbsent;
    const bool hasHeight = ReadLengthAttribute(attributes, "height", data.height, "100%") != SvgStatus::AttributeAbsent;
    data.width.orientation = Orientation::Horizontal;
    data.height.orientation = Orientation::Vertical;
    auto copy = CopySvgElement(*target, &use);
    if (copy) {
        // A symbol drawn through use is a nested viewport of the use's size;
        // an svg keeps its own size unless the use gives one.
        if (copy->kind == SvgElementKind::Symbol) {
            SvgViewport& viewport = *copy->As<SvgViewport>();
            viewport.width = data.width;
            viewport.height = data.height;
            // Symbol and Svg both hold SvgViewport data, so changing the kind is enough to turn
            // the copy into a viewport. The symbol that was copied keeps its kind.
            copy->kind = SvgElementKind::Svg;
        } else if (copy->kind == SvgElementKind::Svg) {
            SvgViewport& viewport = *copy->As<SvgViewport>();
            if (hasWidth)
                viewport.width = data.width;
            if (hasHeight)
                viewport.height = data.height;
        }
        use.children.push_back(std::move(copy));
    }
    (void)ReadLengthAttribute(attributes, "x", data.x, "0");
    (void)ReadLengthAttribute(attributes, "y", data.y, "0");
    data.x.orientation = Orientation::Horizontal;
    data.y.orientation = Orientation::Vertical;
    return SvgStatus::Ok;
}

// The default region is the box enlarged by a tenth on each side. For a box 200 wide starting at
// 50, -10% and 120% give a start of 30 and a width of 240, so it ends at 270.
SvgStatus ParseMaskRegion(SvgMaskData& mask, const SvgAttributes& attributes)
{
    (void)ReadLengthAttribute(attributes, "x", mask.x, "-10%");
    (void)ReadLengthAttribute(attributes, "y", mask.y, "-10%");
    (void)ReadLengthAttribute(attributes, "width", mask.width, "120%");
    (void)ReadLengthAttribute(attributes, "height", mask.height, "120%");
    mask.x.orientation = mask.width.orientation = Orientation::Horizontal;
    mask.y.orientation = mask.height.orientation = Orientation::Vertical;
    // A value other than the two names keeps the default.
    auto units = [&attributes](const char* name, GradientUnits& into) {
        if (const char* v = attributes.Find(name)) {
            if (std::strcmp(v, "userSpaceOnUse") == 0)
                into = GradientUnits::UserSpaceOnUse;
            else if (std::strcmp(v, "objectBoundingBox") == 0)
                into = GradientUnits::ObjectBoundingBox;
        }
    };
    units("maskUnits", mask.units);
    units("maskContentUnits", mask.contentUnits);
    return SvgStatus::Ok;
}

} // namespace qnsvgparser
