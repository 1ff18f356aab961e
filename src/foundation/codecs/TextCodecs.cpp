#include "foundation/codecs/TextCodecs.h"

#include "foundation/text/WideString.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeTable()
{
    std::array<std::int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr std::array<std::int8_t, 256> kTable = MakeTable();

/// Table value as a 6-bit group: an unknown character has all bits set.
unsigned Sextet(unsigned char c)
{
    return static_cast<unsigned>(static_cast<int>(kTable[c])) & 0xFFu;
}

std::uint8_t First(unsigned s1, unsigned s2)
{
    return static_cast<std::uint8_t>((s1 << 2) | ((s2 >> 4) & 3));
}
std::uint8_t Second(unsigned s2, unsigned s3)
{
    return static_cast<std::uint8_t>((s2 << 4) | ((s3 >> 2) & 15));
}
std::uint8_t Third(unsigned s3, unsigned s4)
{
    return static_cast<std::uint8_t>((s3 << 6) | s4);
}

constexpr std::uint32_t kLargestTimes85 = 50529027; // 0x03030303
constexpr std::int32_t kAscii85MaxLength = 0xFFFFFF;

} // namespace

bool Base64Encode(std::vector<std::uint8_t>& out, const void* data, std::uint32_t length)
{
    out.clear();
    out.reserve(static_cast<std::size_t>(length) * 2);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < length; i += 3) {
        const unsigned b0 = bytes[i];
        const bool has1 = i + 1 < length, has2 = i + 2 < length;
        const unsigned b1 = has1 ? bytes[i + 1] : 0, b2 = has2 ? bytes[i + 2] : 0;
        out.push_back(static_cast<std::uint8_t>(kAlphabet[b0 >> 2]));
        out.push_back(static_cast<std::uint8_t>(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]));
        out.push_back(static_cast<std::uint8_t>(has1 ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '='));
        out.push_back(static_cast<std::uint8_t>(has2 ? kAlphabet[b2 & 63] : '='));
    }
    return true;
}

bool Base64Decode(std::vector<std::uint8_t>& out, const char* text, std::uint32_t count)
{
    out.clear();
    if (text == nullptr)
        return true;
    out.reserve(count);
    std::uint32_t i = 0;
    // The next character in range, or -1 at the count.
    const auto next = [&]() -> int {
        while (i < count) {
            const auto c = static_cast<unsigned char>(text[i++]);
            if (c >= '+' && c <= 'z')
                return c;
        }
        return -1;
    };
    for (;;) {
        const int c1 = next();
        if (c1 < 0)
            break;
        const int c2 = next();
        if (c2 < 0)
            break;
        const unsigned s1 = Sextet(static_cast<unsigned char>(c1)),
                       s2 = Sextet(static_cast<unsigned char>(c2));
        out.push_back(First(s1, s2));
        const int c3 = next();
        if (c3 < 0 || c3 == '=')
            break;
        const unsigned s3 = Sextet(static_cast<unsigned char>(c3));
        out.push_back(Second(s2, s3));
        const int c4 = next();
        if (c4 < 0 || c4 == '=')
            break;
        out.push_back(Third(s3, Sextet(static_cast<unsigned char>(c4))));
    }
    return true;
}

bool Base64DecodeWide(std::vector<std::uint8_t>& out, std::u16string_view text)
{
    out.clear();
    out.reserve(text.size());
    std::u16string chars;
    chars.reserve(text.size());
    for (const char16_t c : text)
        if (!IsWideSpace(c))
            chars.push_back(c);
    const auto sextet = [](char16_t c) { return Sextet(static_cast<unsigned char>(c & 0xFF)); };
    for (std::size_t i = 0; i < chars.size(); i += 4) {
        const unsigned s1 = sextet(chars[i]);
        // A lone last character meets the terminator, whose table value is -1.
        const unsigned s2 = i + 1 < chars.size() ? sextet(chars[i + 1]) : 0xFFu;
        out.push_back(First(s1, s2));
        if (i + 2 >= chars.size())
            break;
        if (chars[i + 2] == u'=')
            break;
        const unsigned s3 = sextet(chars[i + 2]);
        out.push_back(Second(s2, s3));
        if (i + 3 >= chars.size())
            break;
        if (chars[i + 3] == u'=')
            break;
        out.push_back(Third(s3, sextet(chars[i + 3])));
    }
    return true;
}

bool Base64DecodeWide(std::vector<std::uint8_t>& out, const char16_t* text)
{
    if (text == nullptr) {
        out.clear();
        return true;
    }
    return Base64DecodeWide(out, std::u16string_view(text));
}

int Ascii85Decode(const char* text, std::int32_t length, std::uint8_t* buffer, std::int32_t size)
{
    if (length > kAscii85MaxLength)
        return static_cast<int>(Ascii85Error::TooLong);
    if (length < 0 || size < 0 ||
        static_cast<std::int64_t>(size) < (static_cast<std::int64_t>(length) + 4) / 5 * 4)
        return static_cast<int>(Ascii85Error::NoRoom);
    std::int32_t i = 0;
    std::int32_t written = 0;
    while (i < length) {
        // Every group stores four bytes, a "z" and a partial group included.
        if (size - written < 4)
            return static_cast<int>(Ascii85Error::NoRoom);
        const std::int32_t remaining = length - i;
        std::uint32_t value = 0;
        std::int32_t produced = 4;
        if (text[i] == 'z') {
            i += 1;
        } else {
            const std::int32_t available = remaining < 5 ? remaining : 5;
            unsigned digits[5] = {84, 84, 84, 84, 84};
            for (std::int32_t k = 0; k < available; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                if (c < '!' || c > 'u')
                    return static_cast<int>(Ascii85Error::BadCharacter);
                digits[k] = c - '!';
            }
            std::uint32_t v = 0;
            for (int k = 0; k < 4; ++k)
                v = v * 85 + digits[k];
            if (v > kLargestTimes85)
                return static_cast<int>(Ascii85Error::Overflow);
            const std::uint64_t full = static_cast<std::uint64_t>(v) * 85 + digits[4];
            if (full > 0xFFFFFFFFull)
                return static_cast<int>(Ascii85Error::Overflow);
            value = static_cast<std::uint32_t>(full);
            i += available;
            produced = available == 5 ? 4 : available - 1;
        }
        buffer[written] = static_cast<std::uint8_t>(value >> 24);
        buffer[written + 1] = static_cast<std::uint8_t>(value >> 16);
        buffer[written + 2] = static_cast<std::uint8_t>(value >> 8);
        buffer[written + 3] = static_cast<std::uint8_t>(value);
        written += produced;
    }
    return written;
}
