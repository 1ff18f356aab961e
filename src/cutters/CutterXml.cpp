#include "cutters/CutterXml.h"

#include "foundation/files/FilePath.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace cutxml {

std::int64_t ParseCInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '0') {
        base = 8;
    }
    std::uint64_t value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto result = std::from_chars(first, last, value, base);
    if (result.ec == std::errc::result_out_of_range)
        value = 0xFFFFFFFFull;
    else if (result.ptr == first)
        return 0;
    const auto signedValue = static_cast<std::int64_t>(value);
    return negative ? -signedValue : signedValue;
}

double ParseCDouble(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec != std::errc{} || !std::isfinite(value))
        return 0;
    return value;
}

bool ParseTrue(std::string_view text)
{
    if (text.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != "true"[i])
            return false;
    return true;
}

std::string_view Name(const CQN_XmlNode& element)
{
    return element.Name();
}

std::optional<std::string> Attr(const CQN_XmlNode& element, std::string_view name)
{
    return element.GetAttribute(name);
}

std::optional<CQN_WideString> WideAttr(const CQN_XmlNode& element, std::string_view name)
{
    auto text = element.GetAttribute(name);
    if (!text)
        return std::nullopt;
    CQN_WideString wide;
    if (!text->empty() && !wide.AssignUtf8(*text))
        return std::nullopt;
    return wide;
}

bool ReadInt(const CQN_XmlNode& element, std::string_view name, std::int32_t& out)
{
    auto text = element.GetAttribute(name);
    if (!text)
        return false;
    out = static_cast<std::int32_t>(ParseCInteger(*text));
    return true;
}

bool ReadUInt(const CQN_XmlNode& element, std::string_view name, std::uint32_t& out)
{
    auto text = element.GetAttribute(name);
    if (!text)
        return false;
    out = static_cast<std::uint32_t>(ParseCInteger(*text));
    return true;
}

bool ReadDouble(const CQN_XmlNode& element, std::string_view name, double& out)
{
    auto text = element.GetAttribute(name);
    if (!text)
        return false;
    out = ParseCDouble(*text);
    return true;
}

bool ReadBool(const CQN_XmlNode& element, std::string_view name, bool& out)
{
    auto text = element.GetAttribute(name);
    if (!text)
        return false;
    out = ParseTrue(*text);
    return true;
}

void ForEachChild(const CQN_XmlNode& element, const std::function<void(const CQN_XmlNode&)>& fn)
{
    // Catalogue files hold a few hundred elements; the bound keeps a damaged
    // or hostile file from driving an endless walk.
    int budget = 1 << 20;
    for (CQN_XmlNode child = element.FirstElementChild(); child && budget-- > 0; child = child.NextElementSibling())
        fn(child);
}

bool ReadDocument(const std::string& path, const std::function<void(const CQN_XmlNode&)>& fn)
{
    CQN_XmlReader reader;
    if (!reader.LoadFromFile(CQN_FilePath(path)))
        return false;
    const CQN_XmlNode root = reader.GetRoot();
    if (!root)
        return false;
    fn(root);
    return true;
}

bool WriteDocument(const std::string& path, const std::function<void(CQN_XmlWriter&)>& fn)
{
    CQN_XmlWriter writer;
    CQN_XmlWriterOptions options;
    if (!writer.Open(CQN_FilePath(path), options, true))
        return false;
    fn(writer);
    return writer.Close();
}

void Put(CQN_XmlWriter& writer, std::string_view raw)
{
    writer.PutString(raw);
}

void PutEscaped(CQN_XmlWriter& writer, const CQN_WideString& text)
{
    writer.WriteTextString(text);
}

void PutInt(CQN_XmlWriter& writer, std::int64_t value)
{
    writer.PutInt64(value);
}

void PutUInt(CQN_XmlWriter& writer, std::uint32_t value)
{
    writer.PutUInt(value);
}

void PutDouble(CQN_XmlWriter& writer, double value)
{
    writer.PutDouble(value);
}

void PutBool(CQN_XmlWriter& writer, bool value)
{
    writer.PutBool(value);
}

} // namespace cutxml
