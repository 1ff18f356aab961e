#include "platform/settings/SettingsText.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace vd::platform {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendUnitBytes(std::vector<std::uint8_t>& bytes, std::u16string_view units)
{
    for (char16_t unit : units) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void AppendUnitEscape(std::string& out, char16_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(unit >> shift) & 0xF];
}

std::string Quote(std::u16string_view units)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        switch (unit) {
        case u'\\':
            out += "\\\\";
            continue;
        case u'"':
            out += "\\\"";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (unit < 0x20 || unit == 0x7F) {
            AppendUnitEscape(out, unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                   units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUnitEscape(out, unit); // an unpaired half has no UTF-8 form
        } else {
            AppendUtf8(out, unit);
        }
    }
    out += '"';
    return out;
}

std::string QuoteUtf8(std::string_view text)
{
    // Names are UTF-8 already; only the escapes are needed.
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if ((unsigned char)c < 0x20 || c == 0x7F)
                AppendUnitEscape(out, char16_t((unsigned char)c));
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0xF];
    }
    return out;
}

std::optional<std::vector<std::u16string>> SplitMulti(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() % 2 != 0 || bytes.empty())
        return std::nullopt;
    const std::u16string units = SettingsStore::Utf16Units(bytes);
    std::vector<std::u16string> items;
    std::size_t start = 0;
    while (start < units.size()) {
        const std::size_t end = units.find(u'\0', start);
        if (end == std::u16string::npos)
            return std::nullopt;
        if (end == start)
            return end + 1 == units.size() ? std::optional(items) : std::nullopt;
        items.emplace_back(units.substr(start, end - start));
        start = end + 1;
    }
    return std::nullopt; // no closing empty string
}

std::string TypeWord(SettingsValueType type)
{
    switch (type) {
    case SettingsValueType::String:
        return "string";
    case SettingsValueType::Binary:
        return "binary";
    case SettingsValueType::Dword:
        return "dword";
    case SettingsValueType::MultiString:
        return "multi";
    case SettingsValueType::Qword:
        return "qword";
    }
    return "type" + std::to_string(std::uint32_t(type));
}

std::optional<SettingsValueType> TypeOfWord(std::string_view word)
{
    if (word == "string")
        return SettingsValueType::String;
    if (word == "binary")
        return SettingsValueType::Binary;
    if (word == "dword")
        return SettingsValueType::Dword;
    if (word == "multi")
        return SettingsValueType::MultiString;
    if (word == "qword")
        return SettingsValueType::Qword;
    if (word.starts_with("type")) {
        std::uint32_t code = 0;
        const auto* end = word.data() + word.size();
        if (auto [ptr, ec] = std::from_chars(word.data() + 4, end, code); ec == std::errc{} && ptr == end)
            return SettingsValueType(code);
    }
    return std::nullopt;
}

std::string FormatData(const SettingsValue& value)
{
    const auto& bytes = value.bytes;
    switch (value.type) {
    case SettingsValueType::Dword:
        if (bytes.size() == 4) {
            const std::uint32_t v =
                bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24);
            return std::to_string(v);
        }
        break;
    case SettingsValueType::Qword:
        if (bytes.size() == 8) {
            std::uint64_t v = 0;
            for (int i = 7; i >= 0; --i)
                v = (v << 8) | bytes[std::size_t(i)];
            return std::to_string(v);
        }
        break;
    case SettingsValueType::Binary:
        return Hex(bytes);
    case SettingsValueType::String:
        if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[bytes.size() - 1] == 0 &&
            bytes[bytes.size() - 2] == 0) {
            const std::u16string units = SettingsStore::Utf16Units(bytes);
            return Quote(std::u16string_view(units).substr(0, units.size() - 1));
        }
        break;
    case SettingsValueType::MultiString:
        if (const auto items = SplitMulti(bytes)) {
            std::string out;
            for (const auto& item : *items) {
                if (!out.empty())
                    out += ' ';
                out += Quote(item);
            }
            return out;
        }
        break;
    }
    return "hex:" + Hex(bytes);
}

/// Reads one quoted text at `pos` into UTF-16 units; advances past it.
std::optional<std::u16string> ParseQuoted(std::string_view line, std::size_t& pos)
{
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    ++pos;
    std::u16string units;
    auto pushCodePoint = [&units](char32_t cp) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(char16_t(0xD800 + (cp >> 10)));
            units.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(char16_t(cp));
        }
    };
    while (pos < line.size()) {
        const unsigned char c = (unsigned char)line[pos];
        if (c == '"') {
            ++pos;
            return units;
        }
        if (c == '\\') {
            if (pos + 1 >= line.size())
                return std::nullopt;
            const char e = line[pos + 1];
            pos += 2;
            switch (e) {
            case '\\':
                units.push_back(u'\\');
                break;
            case '"':
                units.push_back(u'"');
                break;
            case 'n':
                units.push_back(u'\n');
                break;
            case 'r':
                units.push_back(u'\r');
                break;
            case 't':
                units.push_back(u'\t');
                break;
            case 'u': {
                if (pos + 4 > line.size())
                    return std::nullopt;
                std::uint16_t unit = 0;
                const char* first = line.data() + pos;
                if (auto [ptr, ec] = std::from_chars(first, first + 4, unit, 16);
                    ec != std::errc{} || ptr != first + 4)
                    return std::nullopt;
                units.push_back(char16_t(unit));
                pos += 4;
                break;
            }
            default:
                return std::nullopt;
            }
            continue;
        }
        // UTF-8 sequence; a broken one becomes U+FFFD.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        ++pos;
        bool broken = extra < 0;
        for (int i = 0; i < extra && !broken; ++i) {
            if (pos >= line.size() || ((unsigned char)line[pos] >> 6) != 0x2) {
                broken = true;
                break;
            }
            cp = (cp << 6) | ((unsigned char)line[pos] & 0x3F);
            ++pos;
        }
        pushCodePoint(broken || cp > 0x10FFFF ? char32_t(0xFFFD) : cp);
    }
    return std::nullopt;
}

std::string Utf8OfUnits(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

void SkipSpaces(std::string_view line, std::size_t& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t b = 0;
        if (auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
            ec != std::errc{} || ptr != text.data() + i + 2)
            return std::nullopt;
        bytes.push_back(b);
    }
    return bytes;
}

template <typename T> std::optional<T> ParseUnsigned(std::string_view text)
{
    T v = 0;
    const char* end = text.data() + text.size();
    if (auto [ptr, ec] = std::from_chars(text.data(), end, v);
        ec != std::errc{} || ptr != end || text.empty())
        return std::nullopt;
    return v;
}

std::optional<SettingsValue> ParseData(SettingsValueType type, std::string_view data)
{
    SettingsValue value{type, {}};
    if (data.starts_with("hex:")) {
        auto bytes = ParseHex(data.substr(4));
        if (!bytes)
            return std::nullopt;
        value.bytes = std::move(*bytes);
        return value;
    }
    switch (type) {
    case SettingsValueType::Dword: {
        const auto v = ParseUnsigned<std::uint32_t>(data);
        if (!v)
            return std::nullopt;
        for (int i = 0; i < 4; ++i)
            value.bytes.push_back(std::uint8_t(*v >> (8 * i)));
        return value;
    }
    case SettingsValueType::Qword: {
        const auto v = ParseUnsigned<std::uint64_t>(data);
        if (!v)
            return std::nullopt;
        for (int i = 0; i < 8; ++i)
            value.bytes.push_back(std::uint8_t(*v >> (8 * i)));
        return value;
    }
    case SettingsValueType::Binary: {
        auto bytes = ParseHex(data);
        if (!bytes)
            return std::nullopt;
        value.bytes = std::move(*bytes);
        return value;
    }
    case SettingsValueType::String: {
        std::size_t pos = 0;
        const auto units = ParseQuoted(data, pos);
        if (!units || pos != data.size())
            return std::nullopt;
        value.bytes = SettingsStore::StringBytes(*units);
        return value;
    }
    case SettingsValueType::MultiString: {
        std::size_t pos = 0;
        while (true) {
            SkipSpaces(data, pos);
            if (pos >= data.size())
                break;
            const auto units = ParseQuoted(data, pos);
            if (!units || units->empty())
                return std::nullopt;
            AppendUnitBytes(value.bytes, *units);
            value.bytes.push_back(0);
            value.bytes.push_back(0);
        }
        value.bytes.push_back(0);
        value.bytes.push_back(0);
        return value;
    }
    }
    return std::nullopt; // other types have only the hex form
}

} // namespace

std::string FormatSettingsText(const SettingsTree& tree)
{
    std::string out = "# Vardeno settings. The program rewrites this file; keep its form when editing.\n";
    for (const auto& [key, values] : tree) {
        out += "\n[";
        out += key;
        out += "]\n";
        for (const auto& [name, value] : values) {
            out += QuoteUtf8(name);
            out += ' ';
            out += TypeWord(value.type);
            const std::string data = FormatData(value);
            if (!data.empty()) {
                out += ' ';
                out += data;
            }
            out += '\n';
        }
    }
    return out;
}

void ParseSettingsText(std::string_view text, SettingsTree& tree)
{
    SettingsKeyValues* current = nullptr;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        std::size_t pos = 0;
        SkipSpaces(line, pos);
        if (pos >= line.size() || line[pos] == '#')
            continue;
        if (line[pos] == '[') {
            current = nullptr;
            if (line.back() != ']' || line.size() - pos < 3)
                continue;
            const std::string key(line.substr(pos + 1, line.size() - pos - 2));
            for (std::size_t p = key.find('\\'); p != std::string::npos; p = key.find('\\', p + 1))
                tree.try_emplace(key.substr(0, p));
            current = &tree[key];
            continue;
        }
        if (current == nullptr)
            continue;
        const auto name = ParseQuoted(line, pos);
        if (!name)
            continue;
        SkipSpaces(line, pos);
        const std::size_t wordEnd = std::min(line.find(' ', pos), line.size());
        const auto type = TypeOfWord(line.substr(pos, wordEnd - pos));
        if (!type)
            continue;
        pos = wordEnd;
        SkipSpaces(line, pos);
        if (auto value = ParseData(*type, line.substr(pos)))
            (*current)[Utf8OfUnits(*name)] = std::move(*value);
    }
}

} // namespace vd::platform
