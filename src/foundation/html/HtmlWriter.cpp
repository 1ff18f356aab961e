#include "foundation/html/HtmlWriter.h"

#include "foundation/text/WideString.h"

namespace {

/// The length of the valid UTF-8 character at the start of text and its code
/// point, or 0 when the bytes there are not one.
std::size_t DecodeUtf8(std::string_view text, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendReference(std::string& out, char32_t code)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kHex[code & 15]);
        code >>= 4;
    } while (code != 0);
    if (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    out += "&#x" + digits + ";";
}

} // namespace

std::string CQN_HtmlWriter::Escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    while (!text.empty()) {
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char32_t code = 0;
            const std::size_t length = DecodeUtf8(text, code);
            AppendReference(out, length != 0 ? code : byte);
            text.remove_prefix(length != 0 ? length : 1);
            continue;
        }
        switch (c) {
        case '\n':
        case '\r':
            out += "<br>";
            break;
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
        text.remove_prefix(1);
    }
    return out;
}

void CQN_HtmlWriter::WriteEscapedBytes(std::string_view text)
{
    Stream() << Escape(text);
}

void CQN_HtmlWriter::WriteEscaped(std::u16string_view text)
{
    WriteEscapedBytes(Utf16ToUtf8(text));
}
