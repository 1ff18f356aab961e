#include "foundation/xml/XmlReader.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/color/Color.h"
#include "foundation/files/RegularFile.h"
#include "foundation/strings/HexDigits.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

/// No error or warning output, huge documents (embedded images), and never
/// the network. Entities are not substituted and no DTD is loaded, so no
/// external entity is ever read. Blank text nodes are kept.
constexpr int kParseOptions =
    XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_COMPACT;

/// Internal entities nest; their expansion in one text is bounded so that a
/// crafted file cannot make it grow without end.
constexpr int kMaxEntityDepth = 16;
constexpr std::size_t kMaxEntityText = std::size_t{64} << 20;

/// A document that declares its own entities loses the allowance for huge
/// texts: libxml2 then applies its amplification limits to every expansion
/// it makes while parsing (attribute values are expanded once to check
/// them), so a few kilobytes of nested entities fail instead of growing
/// to gigabytes. The program's own files never declare entities.
void OnEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                         const xmlChar* systemId, xmlChar* content)
{
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
    static_cast<xmlParserCtxt*>(context)->options &= ~XML_PARSE_HUGE;
}

/// Parses through a context of our own so that entity declarations are seen.
template <class Read> xmlDoc* ParseWith(Read&& read)
{
    xmlParserCtxt* context = xmlNewParserCtxt();
    if (context == nullptr)
        return nullptr;
    context->sax->entityDecl = &OnEntityDeclaration;
    xmlDoc* document = read(context);
    xmlFreeParserCtxt(context);
    return document;
}

void InitialiseLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The process-wide clean-up runs once, at exit, when no reader can be parsing.
        std::atexit(xmlCleanupParser);
    });
}

const char* Chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

void CollectText(const xmlNode* first, std::string& out, int depth)
{
    for (const xmlNode* child = first; child != nullptr; child = child->next) {
        if (out.size() > kMaxEntityText)
            return;
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (child->content != nullptr)
                out += Chars(child->content);
            break;
        case XML_ENTITY_REF_NODE: {
            const xmlEntity* entity =
                child->doc != nullptr ? xmlGetDocEntity(child->doc, child->name) : nullptr;
            if (entity != nullptr && entity->etype == XML_INTERNAL_GENERAL_ENTITY) {
                if (depth < kMaxEntityDepth)
                    CollectText(entity->children, out, depth + 1);
            } else if (entity != nullptr && entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
                if (entity->content != nullptr)
                    out += Chars(entity->content);
            } else if (child->content != nullptr) {
                out += Chars(child->content);
            }
            break;
        }
        default:
            break; // elements and comments contribute nothing
        }
    }
}

/// What all the entity references of one document may expand to together:
/// a small fixed allowance and ten times the document's own size, never
/// more than one text may hold. Reading an attribute expands its entities
/// every time, so a document past this is refused before anything reads it.
std::uint64_t EntityExpansionBudget(std::size_t documentBytes)
{
    return std::min<std::uint64_t>(kMaxEntityText,
                                   (std::uint64_t{1} << 20) + std::uint64_t{10} * documentBytes);
}

/// Measures what the entity references of a document expand to, without
/// expanding them. Each internal entity is measured once; a loop, a chain
/// deeper than `kMaxEntityDepth` or a size past the budget measures as
/// more than the budget.
class EntityMeasure
{
public:
    EntityMeasure(xmlDoc* document, std::uint64_t budget) : document_(document), budget_(budget) {}

    /// True when every reference of the tree under the root expands within the budget.
    bool TreeFits(xmlNode* root)
    {
        std::uint64_t total = 0;
        for (xmlNode* node = root; node != nullptr;) {
            if (node->type == XML_ENTITY_REF_NODE) {
                total = Add(total, ReferenceSize(node->name, 0));
            } else if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
                    for (xmlNode* part = attribute->children; part != nullptr; part = part->next)
                        if (part->type == XML_ENTITY_REF_NODE)
                            total = Add(total, ReferenceSize(part->name, 0));
            }
            if (total > budget_)
                return false;
            // An entity reference's children are the entity's own nodes, shared
            // by every reference: they were measured with the reference.
            if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
                node = node->children;
                continue;
            }
            while (node != nullptr && node != root && node->next == nullptr)
                node = node->parent;
            node = node == nullptr || node == root ? nullptr : node->next;
        }
        return true;
    }

private:
    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const { return std::min(a + b, budget_ + 1); }

    std::uint64_t ReferenceSize(const xmlChar* name, int depth)
    {
        const xmlEntity* entity = name != nullptr ? xmlGetDocEntity(document_, name) : nullptr;
        if (entity == nullptr)
            return 0;
        if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY)
            return 1;
        if (entity->etype != XML_INTERNAL_GENERAL_ENTITY)
            return 0; // external entities are never read
        if (const auto known = sizes_.find(entity); known != sizes_.end())
            return known->second;
        if (depth >= kMaxEntityDepth)
            return budget_ + 1;
        sizes_[entity] = budget_ + 1; // a reference back to it while it is measured is a loop
        std::uint64_t size = 0;
        const std::string_view text = entity->content != nullptr ? Chars(entity->content) : "";
        for (std::size_t i = 0; i < text.size() && size <= budget_;) {
            const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
            if (end == std::string_view::npos) {
                size = Add(size, 1);
                ++i;
                continue;
            }
            const std::string reference(text.substr(i + 1, end - i - 1));
            // A character reference is at most four bytes of UTF-8.
            size = Add(size,
                       !reference.empty() && reference[0] == '#'
                           ? 4
                           : ReferenceSize(reinterpret_cast<const xmlChar*>(reference.c_str()), depth + 1));
            i = end + 1;
        }
        sizes_[entity] = size;
        return size;
    }

    xmlDoc* document_;
    std::uint64_t budget_;
    std::unordered_map<const xmlEntity*, std::uint64_t> sizes_;
};

/// False for a document that declares entities whose references expand past the budget.
bool EntitiesFit(xmlDoc* document, std::size_t documentBytes)
{
    if (document->intSubset == nullptr || document->intSubset->entities == nullptr)
        return true;
    EntityMeasure measure(document, EntityExpansionBudget(documentBytes));
    return measure.TreeFits(xmlDocGetRootElement(document));
}

/// strtol-style integer with base 0, in 64 bits; `negative` tells the sign.
/// Answers the magnitude, saturated at the 64-bit limit.
std::uint64_t ParseMagnitude(std::string_view text, bool& negative, bool& overflow)
{
    negative = false;
    overflow = false;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '0') {
        base = 8;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = HexDigitValue(c);
        if (digit < 0 || digit >= base)
            break;
        if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) / base)
            overflow = true;
        else
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return value;
}

std::int32_t ParseInt(std::string_view text)
{
    bool negative = false, overflow = false;
    const std::uint64_t magnitude = ParseMagnitude(text, negative, overflow);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (negative)
        return overflow || magnitude > kMax + 1
                   ? std::numeric_limits<std::int32_t>::min()
                   : static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    return overflow || magnitude > kMax ? std::numeric_limits<std::int32_t>::max()
                                        : static_cast<std::int32_t>(magnitude);
}

std::uint32_t ParseUInt(std::string_view text)
{
    bool negative = false, overflow = false;
    const std::uint64_t magnitude = ParseMagnitude(text, negative, overflow);
    if (overflow || magnitude > std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    const auto value = static_cast<std::uint32_t>(magnitude);
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

/// The leading number of the text as `from_chars` reads it, which takes "nan"
/// and "inf" too; a number beyond the range of a double gives 0.
double ParseLeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : 0.0;
}

double ParseDouble(std::string_view text)
{
    // "nan" and "inf" name no place, size or amount: they read as a text
    // that is no number does.
    const double value = ParseLeadingNumber(text);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

// --- numbers -----------------------------------------------------------------

std::int32_t ParseXmlInt(std::string_view text, std::int32_t defaultValue)
{
    return text.empty() ? defaultValue : ParseInt(text);
}

std::uint32_t ParseXmlUInt(std::string_view text)
{
    return ParseUInt(text);
}

double ParseXmlDouble(std::string_view text, double defaultValue)
{
    return text.empty() ? defaultValue : ParseDouble(text);
}

bool IsXmlNonFiniteNumber(std::string_view text)
{
    return !std::isfinite(ParseLeadingNumber(text));
}

bool ParseXmlBool(std::string_view text)
{
    return text.size() == 4 && CQN_WideString::FromUtf8(text).Equals(u"true", false);
}

// --- nodes -------------------------------------------------------------------

std::string_view CQN_XmlNode::Name() const
{
    return node_ != nullptr && node_->name != nullptr ? std::string_view(Chars(node_->name))
                                                      : std::string_view();
}

CQN_XmlNode CQN_XmlNode::FirstElementChild() const
{
    return CQN_XmlNode(node_ != nullptr ? xmlFirstElementChild(node_) : nullptr);
}

CQN_XmlNode CQN_XmlNode::NextElementSibling() const
{
    return CQN_XmlNode(node_ != nullptr ? xmlNextElementSibling(node_) : nullptr);
}

CQN_XmlNode CQN_XmlNode::FindChild(std::string_view name) const
{
    for (CQN_XmlNode child = FirstElementChild(); child; child = child.NextElementSibling())
        if (child.Name() == name)
            return child;
    return {};
}

std::uint32_t CQN_XmlNode::ChildElementCount() const
{
    return node_ != nullptr ? static_cast<std::uint32_t>(xmlChildElementCount(node_)) : 0;
}

bool CQN_XmlNode::HasAttribute(std::string_view name) const
{
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return false;
    const std::string key(name);
    return xmlHasProp(node_, reinterpret_cast<const xmlChar*>(key.c_str())) != nullptr;
}

std::optional<std::string> CQN_XmlNode::GetAttribute(std::string_view name) const
{
    if (node_ == nullptr || node_->type != XML_ELEMENT_NODE)
        return std::nullopt;
    const std::string key(name);
    xmlChar* value = xmlGetProp(node_, reinterpret_cast<const xmlChar*>(key.c_str()));
    if (value == nullptr)
        return std::nullopt;
    std::string text(Chars(value));
    xmlFree(value);
    return text;
}

// --- reader ------------------------------------------------------------------

CQN_XmlReader::CQN_XmlReader()
{
    InitialiseLibxml();
}

CQN_XmlReader::~CQN_XmlReader()
{
    FreeDocument();
}

void CQN_XmlReader::FreeDocument()
{
    if (document_ != nullptr)
        xmlFreeDoc(document_);
    document_ = nullptr;
}

bool CQN_XmlReader::Adopt(_xmlDoc* document, std::size_t documentBytes)
{
    if (document == nullptr)
        return false;
    if (!EntitiesFit(document, documentBytes)) {
        xmlFreeDoc(document);
        return false;
    }
    // A second load replaces the first document instead of losing it.
    FreeDocument();
    document_ = document;
    const CQN_XmlNode root = GetRoot();
    if (const auto encoding = root.GetAttribute("encoding")) {
        if (*encoding == "UTF-8")
            encoding_ = XmlEncoding::Utf8;
        else if (*encoding == "UTF-16")
            encoding_ = XmlEncoding::Utf16;
        else
            encoding_ = XmlEncoding::Other;
    }
    return true;
}

bool CQN_XmlReader::LoadFromFile(const CQN_FilePath& path)
{
    documentPath_ = path;
    if (path.IsEmpty())
        return false;
    const int fd = OpenRegularFile(path.GetPathUtf8());
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    const std::size_t bytes = ::fstat(fd, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    xmlDoc* document = ParseWith(
        [fd](xmlParserCtxt* context) { return xmlCtxtReadFd(context, fd, nullptr, nullptr, kParseOptions); });
    ::close(fd);
    return Adopt(document, bytes);
}

bool CQN_XmlReader::LoadFromMemory(const void* bytes, std::uint32_t count)
{
    if (bytes == nullptr || count == 0 || count > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return false;
    xmlDoc* document = ParseWith([&](xmlParserCtxt* context) {
        return xmlCtxtReadMemory(context, static_cast<const char*>(bytes), static_cast<int>(count), nullptr,
                                 nullptr, kParseOptions);
    });
    return Adopt(document, count);
}

CQN_XmlNode CQN_XmlReader::GetRoot() const
{
    return CQN_XmlNode(document_ != nullptr ? xmlDocGetRootElement(document_) : nullptr);
}

// --- accessor ----------------------------------------------------------------

void CQN_XmlElement::SetText(std::string_view utf8)
{
    node_ = CQN_XmlNode();
    text_.AssignUtf8(utf8);
}

bool CQN_XmlElement::LoadAttribute(CQN_XmlNode node, std::string_view name)
{
    const auto value = node.GetAttribute(name);
    if (!value)
        return false;
    SetText(*value);
    return true;
}

bool CQN_XmlElement::GetText(CQN_WideString& out) const
{
    if (node_.IsNull()) {
        if (text_.IsEmpty()) {
            out.Clear();
            return false;
        }
        out = text_;
        return true;
    }
    const xmlNode* node = node_.Raw();
    std::string collected;
    if (node->type == XML_ATTRIBUTE_NODE || node->type == XML_ELEMENT_NODE)
        CollectText(node->children, collected, 0);
    if (!collected.empty())
        out.AssignUtf8(collected);
    return true;
}

std::u16string CQN_XmlElement::GetString() const
{
    CQN_WideString text;
    if (!GetText(text))
        return {};
    return text.Str();
}

namespace {

/// The accessor's text as UTF-8 for the number parsers; false without text.
bool TextOf(const CQN_XmlElement& element, std::string& out)
{
    CQN_WideString text;
    if (!element.GetText(text))
        return false;
    out = text.ToUtf8String();
    return true;
}

} // namespace

std::int32_t CQN_XmlElement::GetInt(std::int32_t defaultValue) const
{
    std::string text;
    return TextOf(*this, text) ? ParseInt(text) : defaultValue;
}

std::uint32_t CQN_XmlElement::GetUInt() const
{
    std::string text;
    return TextOf(*this, text) ? ParseUInt(text) : 0;
}

double CQN_XmlElement::GetDouble(double defaultValue) const
{
    std::string text;
    return TextOf(*this, text) ? ParseDouble(text) : defaultValue;
}

bool CQN_XmlElement::HoldsNonFiniteNumber() const
{
    std::string text;
    return TextOf(*this, text) && IsXmlNonFiniteNumber(text);
}

bool CQN_XmlElement::GetBool() const
{
    std::string text;
    return TextOf(*this, text) && ParseXmlBool(text);
}

bool CQN_XmlElement::GetColor(CQN_Color& color) const
{
    std::string text;
    if (!TextOf(*this, text))
        return false;
    std::vector<std::string_view> fields;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto cut = rest.find(';');
        const std::string_view field = rest.substr(0, cut);
        if (!field.empty()) // consecutive separators count as one
            fields.push_back(field);
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
    }
    if (fields.empty())
        return true;
    if (fields[0] == "rgb") {
        color.mode = ColorMode::Rgb;
        if (fields.size() < 4)
            return false;
        color.SetRgb(ParseDouble(fields[1]), ParseDouble(fields[2]), ParseDouble(fields[3]));
        return true;
    }
    if (fields[0] == "cmyk") {
        color.mode = ColorMode::Cmyk;
        if (fields.size() < 5)
            return false;
        color.SetCmyk(ParseDouble(fields[1]), ParseDouble(fields[2]), ParseDouble(fields[3]),
                      ParseDouble(fields[4]));
        return true;
    }
    return true;
}

std::vector<std::uint8_t> CQN_XmlElement::GetBase64Data(std::uint32_t* count, bool terminate) const
{
    CQN_WideString text;
    if (!GetText(text))
        return {};
    std::vector<std::uint8_t> bytes;
    if (!Base64DecodeWide(bytes, text.c_str()))
        return {};
    if (count != nullptr)
        *count = static_cast<std::uint32_t>(bytes.size());
    if (terminate)
        bytes.push_back(0);
    return bytes;
}

// --- element list ------------------------------------------------------------

CQN_XmlElementList::CQN_XmlElementList(CQN_XmlNode parent)
    : parent_(parent), count_(parent.ChildElementCount()), cached_(parent.FirstElementChild())
{
}

CQN_XmlNode CQN_XmlElementList::At(std::uint32_t index) const
{
    if (index >= count_)
        return {};
    if (index < cachedIndex_ || cached_.IsNull()) {
        cached_ = parent_.FirstElementChild();
        cachedIndex_ = 0;
    }
    while (cachedIndex_ < index && cached_) {
        cached_ = cached_.NextElementSibling();
        ++cachedIndex_;
    }
    return cached_;
}
