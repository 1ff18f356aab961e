#include "foundation/xml/XmlReader.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/color/Color.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <unistd.h>

namespace {

/// No error or warning output, huge documents (embedded images), and never
/// the network. Entities are not substituted and no DTD is loaded, so no
/// external entity is ever read.
constexpr int kParseOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

/// Internal entities nest; their expansion in one text is bounded so that a
/// crafted file cannot make it grow without end.
constexpr int kMaxEntityDepth = 16;
constexpr std::size_t kMaxEntityText = std::size_t{64} << 20;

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
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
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

double ParseDouble(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc{} || result.ec == std::errc::result_out_of_range ? value : 0.0;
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

bool CQN_XmlReader::Adopt(_xmlDoc* document)
{
    if (document == nullptr)
        return false;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    xmlDoc* document = xmlReadFd(fd, nullptr, nullptr, kParseOptions);
    ::close(fd);
    return Adopt(document);
}

bool CQN_XmlReader::LoadFromMemory(const void* bytes, std::uint32_t count)
{
    if (bytes == nullptr || count == 0 || count > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return false;
    xmlDoc* document = xmlReadMemory(static_cast<const char*>(bytes), static_cast<int>(count), nullptr,
                                     nullptr, kParseOptions);
    return Adopt(document);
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
