/*
 * Converts text between UTF-8, UTF-16, Windows-1252 and Latin-1, and builds the editable UTF-16
 * string class, a printf-style formatter and name lists on top of those conversions. Methods that
 * take narrow text convert it first and then store UTF-16 in text_, while capacity_ is the class's
 * own size figure, brought up to date after the text changes. FormatArgs reads each conversion
 * into a Spec, takes arguments strictly from left to right and hands them to the integer, floating
 * or text formatter, which all finish in Pad. FormatArgsToBytes wraps that path so that bytes
 * which are not UTF-8 survive it. The list functions compare whole texts exactly, and
 * MakeUniqueName relies on that search.
 */
#include "foundation/text/WideString.h"

#include "foundation/strings/StringTable.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the control character of the same value, as the system
// conversion does.
constexpr std::array<char16_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Values that Windows-1252 shares with Unicode pass straight through; the rest are searched for in
// kAnsiHigh, where the index gives the byte. U+20AC sits at index 0 and becomes 0x80. A character
// the code page lacks becomes a question mark, so the result is still one byte for each unit.
char AnsiFromChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kAnsiHigh.size(); ++i)
        if (kAnsiHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

bool IsAsciiUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool IsAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
// Folds A to Z only, so the result does not depend on a locale and never changes the length of a
// text. Accented letters stay as they are.
char16_t AsciiLower(char16_t c)
{
    return IsAsciiUpper(c) ? static_cast<char16_t>(c + 32) : c;
}
char16_t AsciiUpper(char16_t c)
{
    return IsAsciiLower(c) ? static_cast<char16_t>(c - 32) : c;
}

// Expects a code point of at most 0x10FFFF. Above 0xFFFF it writes a surrogate pair: U+1F600 less
// 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// --- the formatter -----------------------------------------------------------

struct Spec
{
    bool left = false, plus = false, space = false, alt = false, zero = false;
    // -1 means that no width was given.
    int width = -1;
    // -1 means not given, which differs from 0: an integer 0 prints as "0" without a precision but
    // as no digits at all with precision 0.
    int precision = -1;
    char16_t conversion = 0;
};

// Appends the body, filled up to the width. A longer body is never cut, and left alignment wins
// over the zero flag. The numeric flag tells whether zeros may be used as fill, so text and
// infinities get spaces.
void Pad(std::u16string& out, std::u16string body, const Spec& spec, bool numeric)
{
    const auto width = static_cast<std::size_t>(std::max(spec.width, 0));
    if (body.size() >= width) {
        out += body;
        return;
    }
    const std::size_t fill = width - body.size();
    if (spec.left) {
        out += body;
        out.append(fill, u' ');
    } else if (spec.zero && numeric) {
        // Zeros go after the sign and the radix prefix.
        std::size_t at = 0;
        // Steps over the sign and then over 0x, so that -42 at width 6 becomes "-00042" and 0x1f
        // at width 8 becomes "0x00001f".
        if (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' '))
            at = 1;
        if (body.size() >= at + 2 && body[at] == u'0' && (body[at + 1] == u'x' || body[at + 1] == u'X'))
            at += 2;
        body.insert(at, fill, u'0');
        out += body;
    } else {
        out.append(fill, u' ');
        out += body;
    }
}

// Widens char by char, so it is for ASCII only; where char is signed, a byte above 0x7F would turn
// into a different character.
std::u16string Ascii(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// Gives the value that the unsigned conversions print. Text arguments have no number and count as
// 0.
std::uint64_t AsUnsigned(const CQN_FormatArg& a)
{
    switch (a.kind) {
    case CQN_FormatArg::Kind::Signed:
    case CQN_FormatArg::Kind::Unsigned:
    case CQN_FormatArg::Kind::Char:
        // A negative int printed with %u or %x shows its 32-bit pattern.
        return a.bits >= 64 ? a.u : (a.u & ((std::uint64_t{1} << a.bits) - 1));
    case CQN_FormatArg::Kind::Floating:
        // Goes through the signed type because converting a negative double straight to an
        // unsigned integer is undefined. -1.0 thus gives the pattern with all 64 bits set.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(a.d));
    case CQN_FormatArg::Kind::Pointer:
        return reinterpret_cast<std::uintptr_t>(a.p);
    default:
        return 0;
    }
}

// Collects the digits of the magnitude, applies the precision, then adds sign and radix prefix and
// leaves the width to Pad. The argument's kind decides how its value is read, so a mismatch such
// as a double for %d is converted rather than misread.
void FormatInteger(std::u16string& out, const CQN_FormatArg& a, Spec spec)
{
    const char16_t conv = spec.conversion;
    const bool isSigned = conv == u'd' || conv == u'i';
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (isSigned) {
        std::int64_t v = 0;
        if (a.kind == CQN_FormatArg::Kind::Floating)
            v = static_cast<std::int64_t>(a.d);
        else if (a.kind == CQN_FormatArg::Kind::Unsigned)
            v = static_cast<std::int64_t>(a.u);
        else if (a.kind == CQN_FormatArg::Kind::Signed || a.kind == CQN_FormatArg::Kind::Char)
            v = a.i;
        negative = v < 0;
        // Negates in unsigned arithmetic, since the lowest 64-bit value has no positive signed
        // counterpart and negating it there would overflow.
        magnitude = negative ? (~static_cast<std::uint64_t>(v) + 1) : static_cast<std::uint64_t>(v);
    } else {
        magnitude = AsUnsigned(a);
    }
    const int base = (conv == u'x' || conv == u'X') ? 16 : conv == u'o' ? 8 : 10;
    const char* digitSet = conv == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first. 64 places are ample: the longest case, a 64-bit value in
    // octal, needs 22.
    char reversed[64];
    std::size_t count = 0;
    // Runs zero times for the value 0, so digits stays empty and the precision step below decides
    // whether a "0" appears.
    for (std::uint64_t m = magnitude; m != 0; m /= static_cast<unsigned>(base))
        reversed[count++] = digitSet[m % static_cast<unsigned>(base)];
    std::u16string digits;
    for (std::size_t k = count; k > 0; --k)
        digits.push_back(static_cast<char16_t>(reversed[k - 1]));
    if (spec.precision >= 0) {
        // A precision switches zero filling off, as in C: 7 under %05.2d gives three spaces and
        // "07".
        spec.zero = false;
        if (digits.size() < static_cast<std::size_t>(spec.precision))
            digits = std::u16string(static_cast<std::size_t>(spec.precision) - digits.size(), u'0') + digits;
    } else if (digits.empty()) {
        digits = u"0";
    }
    // The octal mark is a leading zero and is added only when there is none yet, so 8 gives "010"
    // while 0 stays "0".
    if (spec.alt && base == 8 && (digits.empty() || digits[0] != u'0'))
        digits = u"0" + digits;
    std::u16string prefix;
    if (isSigned && negative)
        prefix = u"-";
    else if (isSigned && spec.plus)
        prefix = u"+";
    else if (isSigned && spec.space)
        prefix = u" ";
    // Zero gets no radix prefix, as in C.
    if (spec.alt && base == 16 && magnitude != 0)
        prefix += conv == u'X' ? u"0X" : u"0x";
    Pad(out, prefix + digits, spec, true);
}

// Translates the Spec into a fmt pattern; %+.2f becomes "{:+.2f}". The width stays out of the
// pattern because Pad applies it afterwards.
void FormatFloating(std::u16string& out, const CQN_FormatArg& a, Spec spec)
{
    double v = 0;
    if (a.kind == CQN_FormatArg::Kind::Floating)
        v = a.d;
    else if (a.kind == CQN_FormatArg::Kind::Unsigned)
        v = static_cast<double>(a.u);
    else if (a.kind == CQN_FormatArg::Kind::Signed || a.kind == CQN_FormatArg::Kind::Char)
        v = static_cast<double>(a.i);
    std::string pattern = "{:";
    if (spec.plus)
        pattern += '+';
    else if (spec.space)
        pattern += ' ';
    if (spec.alt)
        pattern += '#';
    pattern += '.';
    // Six decimals are the default when no precision was given.
    pattern += std::to_string(spec.precision < 0 ? 6 : spec.precision);
    pattern += static_cast<char>(spec.conversion);
    pattern += '}';
    const std::string body = fmt::format(fmt::runtime(pattern), v);
    // Only finite values may be filled with zeros; otherwise %06f would print an infinity as
    // "000inf".
    Pad(out, Ascii(body), spec, std::isfinite(v));
}

// Prints any kind of argument under %s: it first makes the plain text, then cuts it to the
// precision and pads it. Padding comes last, so the width applies to the cut text.
void FormatText(std::u16string& out, const CQN_FormatArg& a, const Spec& spec)
{
    std::u16string text;
    switch (a.kind) {
    case CQN_FormatArg::Kind::WideText:
        text = a.wide;
        break;
    case CQN_FormatArg::Kind::NarrowText:
        // Narrow text is tried as UTF-8 first. Only when the whole of it fails is it read as
        // Windows-1252, where each byte has a character.
        if (!Utf8ToUtf16(a.narrow, text))
            text = AnsiToUtf16(a.narrow);
        break;
    case CQN_FormatArg::Kind::Char:
        AppendCodePoint(text, a.c);
        break;
    case CQN_FormatArg::Kind::Pointer:
        text = a.p == nullptr ? u"(null)" : u"";
        break;
    case CQN_FormatArg::Kind::Floating: {
        Spec g = spec;
        g.conversion = u'g';
        // Clears the width for the inner call, so that padding happens once, at the end of this
        // function.
        g.width = -1;
        FormatFloating(text, a, g);
        break;
    }
    default: {
        // A fresh Spec keeps the flags and precision of %s away from the integer, which is printed
        // plainly and then treated like other text.
        Spec d;
        d.conversion = a.kind == CQN_FormatArg::Kind::Unsigned ? u'u' : u'd';
        FormatInteger(text, a, d);
        break;
    }
    }
    // The precision counts UTF-16 units, not characters or bytes.
    if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
        text.resize(static_cast<std::size_t>(spec.precision));
    Pad(out, std::move(text), spec, false);
}

} // namespace

// --- conversions ---------------------------------------------------------------

bool IsWideSpace(char16_t c)
{
    // Takes in the no-break space and the wide space U+3000. The zero-width U+200B lies just past
    // the 0x2000 range and does not count.
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

namespace {

/// The code point of the UTF-8 sequence that starts at s[i] and its length
/// in bytes; false when no whole, shortest, non-surrogate sequence starts there.
bool DecodeUtf8At(std::string_view s, std::size_t i, char32_t& cp, std::size_t& length)
{
    // The index must lie inside the text; the callers' loop conditions see to that.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t least = 0;
    if (b0 < 0x80) {
        cp = b0, length = 1;
        return true;
    }
    // The lead byte fixes how many bytes follow, and least is the smallest code point that needs
    // that many. A lone continuation byte, such as 0x80, matches no case and fails.
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F, least = 0x80;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F, least = 0x800;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07, least = 0x10000;
    else
        return false;
    // Checks the position of the last byte needed, so a sequence cut off by the end of the text
    // fails before it is read.
    if (i + static_cast<std::size_t>(extra) >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return false;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, for example C0 80, which decodes to 0 although two bytes must give
    // at least 0x80. Values past Unicode's end and encoded surrogates fail too.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    length = static_cast<std::size_t>(extra) + 1;
    return true;
}

} // namespace

// Converts all or nothing: at the first bad sequence the output is emptied and false comes back,
// so no caller sees half a text. An empty input is valid and gives an empty output.
bool Utf8ToUtf16(std::string_view s, std::u16string& out)
{
    out.clear();
    // Enough for any input, because UTF-16 never needs more units than UTF-8 needs bytes; even a
    // four-byte sequence gives only two.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            // A run of ASCII, which most of the program's texts are, widens
            // in one step.
            std::size_t end = i + 1;
            while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80)
                ++end;
            const std::size_t at = out.size();
            out.resize(at + (end - i));
            for (std::size_t k = i; k < end; ++k)
                out[at + (k - i)] = static_cast<unsigned char>(s[k]);
            i = end;
            continue;
        }
        char32_t cp = 0;
        std::size_t length = 0;
        if (!DecodeUtf8At(s, i, cp, length)) {
            out.clear();
            return false;
        }
        AppendCodePoint(out, cp);
        i += length;
    }
    return true;
}

namespace {

// Bytes that are not UTF-8 travel through the formatter as lone low
// surrogates U+DC80 to U+DCFF, which no decoded text holds, and come out
// again as the bytes they were.
constexpr char16_t kByteEscape = 0xDC00;

// Unlike Utf8ToUtf16 this cannot fail. The bytes 41 FF 42 become U+0041, U+DCFF, U+0042. Only
// bytes from 0x80 up can be stray, because ASCII decodes by itself.
std::u16string EscapeStrayBytes(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        std::size_t length = 0;
        if (DecodeUtf8At(s, i, cp, length)) {
            AppendCodePoint(out, cp);
            i += length;
        } else {
            out.push_back(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(s[i])));
            // Moves on by one byte only, so a whole sequence that starts right after the stray
            // byte is still recognised.
            ++i;
        }
    }
    return out;
}

// Undoes EscapeStrayBytes. Ordinary text between two escapes is encoded in one stretch, which
// starts at from.
std::string BytesOfEscaped(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A low surrogate after a high one is half of a real character and no escape: U+1F480 is
        // stored as D83D DC80 and must not be taken for the byte 0x80.
        const bool afterHigh = i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
        if (c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF && !afterHigh) {
            out += Utf16ToUtf8(text.substr(from, i - from));
            out.push_back(static_cast<char>(c - kByteEscape));
            from = i + 1;
        }
    }
    out += Utf16ToUtf8(text.substr(from));
    return out;
}

} // namespace

// Runs the full conversion and drops its result, so it accepts exactly what Utf8ToUtf16 accepts,
// the empty text included.
bool IsValidUtf8(std::string_view text)
{
    std::u16string ignored;
    return Utf8ToUtf16(text, ignored);
}

// Never fails: a surrogate without its partner is written as the replacement character U+FFFD.
// Text with such halves therefore does not come back unchanged.
std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the second half of the pair, which is already part of the code point.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view ansi)
{
    std::u16string out;
    out.reserve(ansi.size());
    for (const char ch : ansi) {
        const auto b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x80 && b < 0xA0 ? kAnsiHigh[b - 0x80] : static_cast<char16_t>(b));
    }
    return out;
}

// Loses what the code page cannot hold. A character outside the basic plane gives two question
// marks, one for each surrogate.
std::string Utf16ToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char16_t c : text)
        out.push_back(AnsiFromChar(c));
    return out;
}

std::ostream& WideToUtf8(std::ostream& out, std::u16string_view text)
{
    if (!text.empty())
        out << Utf16ToUtf8(text);
    return out;
}

// Copies values up to 0xFF as bytes. One larger unit makes the whole result empty, so a caller
// cannot tell that from an empty input without looking at the input.
std::string WideToNarrow(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c > 0xFF)
            return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::u16string NarrowToWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

std::u16string TrimWhiteSpace(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWideSpace(text[begin]))
        ++begin;
    // Stopping at begin makes a text of nothing but white space come out empty.
    while (end > begin && IsWideSpace(text[end - 1]))
        --end;
    return std::u16string(text.substr(begin, end - begin));
}

// --- construction and assignment ---------------------------------------------------

CQN_WideString::CQN_WideString(const char* utf8)
{
    // A null pointer leaves the new object empty; a string_view must not be built from null.
    if (utf8 != nullptr)
        AssignUtf8(std::string_view(utf8));
}

// A constructor has no result to return, so text that is not valid UTF-8 silently gives an empty
// object. Call AssignUtf8 where the difference matters.
CQN_WideString::CQN_WideString(std::string_view utf8)
{
    AssignUtf8(utf8);
}

CQN_WideString::CQN_WideString(const std::string& utf8)
{
    AssignUtf8(std::string_view(utf8));
}

CQN_WideString::CQN_WideString(const char16_t* text)
{
    if (text != nullptr)
        Assign(std::u16string_view(text));
}

CQN_WideString::CQN_WideString(std::u16string_view text)
{
    Assign(text);
}

// capacity_ is computed from text_ and not from the moved parameter, so text_ must stay declared
// before capacity_ in the class.
CQN_WideString::CQN_WideString(std::u16string text) : text_(std::move(text)), capacity_(text_.size() + 1)
{
}

CQN_WideString CQN_WideString::ConstructFromWide(const char16_t* text)
{
    return CQN_WideString(text);
}

CQN_WideString CQN_WideString::ConstructFromAnsi(const char* ansi)
{
    CQN_WideString s;
    s.AssignAnsi(ansi);
    return s;
}

CQN_WideString CQN_WideString::FromUtf8(std::string_view utf8)
{
    return CQN_WideString(utf8);
}

CQN_WideString CQN_WideString::FromAnsi(std::string_view ansi)
{
    CQN_WideString s;
    s.AssignAnsi(ansi);
    return s;
}

// Keeps the text only when capacity_ is already large enough, so call it before writing text,
// never between two appends.
void CQN_WideString::Reserve(std::size_t n)
{
    if (capacity_ >= n)
        return;
    // Growth discards the text: callers copy their new text in after reserving.
    text_.clear();
    text_.reserve(n);
    capacity_ = std::max<std::size_t>(n, 1);
}

bool CQN_WideString::Assign(const char16_t* text)
{
    if (text == nullptr) {
        text_.clear();
        return false;
    }
    return Assign(std::u16string_view(text));
}

bool CQN_WideString::Assign(std::u16string_view text)
{
    // Tests whether the source starts in this object's own buffer, as when a string is assigned a
    // part of itself. The temporary then holds a full copy before text_ is replaced.
    if (text.data() >= text_.data() && text.data() <= text_.data() + text_.size()) {
        text_ = std::u16string(text); // the source lies inside this text
    } else {
        text_.assign(text);
    }
    Grow(text_.size());
    return true;
}

bool CQN_WideString::AssignCopy(const CQN_WideString& other)
{
    if (&other != this) {
        text_ = other.text_;
        Grow(text_.size());
    }
    return true;
}

bool CQN_WideString::AssignAnsi(const char* ansi)
{
    if (ansi == nullptr) {
        // Null empties the text and reports false; the old text is not kept.
        text_.clear();
        return false;
    }
    return AssignAnsi(std::string_view(ansi));
}

// Cannot fail, since each byte has a Windows-1252 mapping.
bool CQN_WideString::AssignAnsi(std::string_view ansi)
{
    text_ = AnsiToUtf16(ansi);
    Grow(text_.size());
    return true;
}

bool CQN_WideString::AssignUtf8(const char* utf8)
{
    if (utf8 == nullptr) {
        text_.clear();
        return false;
    }
    return AssignUtf8(std::string_view(utf8));
}

// Bad input costs the old text as well: Utf8ToUtf16 writes straight into text_ and empties it on
// failure. AppendUtf8 differs and leaves the text alone.
bool CQN_WideString::AssignUtf8(std::string_view utf8)
{
    const bool ok = Utf8ToUtf16(utf8, text_);
    Grow(text_.size());
    return ok;
}

bool CQN_WideString::AssignUnsigned(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    text_.assign(digits.begin(), digits.end());
    Grow(text_.size());
    return true;
}

// Formats in UTF-16 and returns bytes, with narrow arguments escaped on the way in and restored on
// the way out. The format itself must be valid UTF-8, otherwise it converts to an empty text and
// the result is empty.
std::string CQN_WideString::FormatArgsToBytes(std::string_view utf8Format, const CQN_FormatArg* args,
                                              std::size_t count)
{
    // Works on a copy, because the narrow arguments are turned into wide ones and the caller's
    // list is const.
    std::vector<CQN_FormatArg> list(args, args + count);
    std::vector<std::u16string> escaped;
    // Without this, growth of the vector would move the strings, and short ones keep their
    // characters inside the object, so earlier views would dangle.
    escaped.reserve(count); // the views below point into these strings
    for (CQN_FormatArg& a : list) {
        if (a.kind != CQN_FormatArg::Kind::NarrowText)
            continue;
        escaped.push_back(EscapeStrayBytes(a.narrow));
        a.kind = CQN_FormatArg::Kind::WideText;
        a.wide = escaped.back();
    }
    CQN_WideString text;
    text.FormatArgs(CQN_WideString(utf8Format).View(), list.data(), list.size());
    return BytesOfEscaped(text.View());
}

bool CQN_WideString::FormatArgs(std::u16string_view format, const CQN_FormatArg* args, std::size_t count)
{
    // The result is built apart and moved into text_ at the end, so the format and the arguments
    // may refer to this object's own text.
    std::u16string out;
    out.reserve(format.size() + 16 * count);
    std::size_t next = 0;
    // Gives null once the arguments run out; the conversion then prints nothing instead of reading
    // past the list.
    auto take = [&]() -> const CQN_FormatArg* { return next < count ? &args[next++] : nullptr; };
    // Serves the stars in width and precision. They use up arguments ahead of the value: "%*.*f"
    // with 8, 2 and 3.14159 gives four spaces and "3.14".
    auto takeInt = [&](int fallback) {
        const CQN_FormatArg* a = take();
        if (a == nullptr)
            return fallback;
        return static_cast<int>(a->kind == CQN_FormatArg::Kind::Floating ? static_cast<std::int64_t>(a->d)
                                                                         : a->i);
    };

    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t ch = format[i];
        if (ch != u'%') {
            out.push_back(ch);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out.push_back(u'%');
            ++i;
            continue;
        }
        Spec spec;
        const std::size_t start = i;
        std::size_t j = i + 1;
        for (; j < format.size(); ++j) {
            const char16_t f = format[j];
            if (f == u'-')
                spec.left = true;
            else if (f == u'+')
                spec.plus = true;
            else if (f == u' ')
                spec.space = true;
            else if (f == u'#')
                spec.alt = true;
            else if (f == u'0')
                spec.zero = true;
            else
                break;
        }
        if (j < format.size() && format[j] == u'*') {
            spec.width = takeInt(-1);
            if (spec.width < 0 && spec.width != -1) {
                // As in C, a negative width from an argument asks for left alignment: -6 means
                // width 6 with the fill on the right.
                spec.left = true;
                spec.width = -spec.width;
            }
            ++j;
        } else {
            for (; j < format.size() && format[j] >= u'0' && format[j] <= u'9'; ++j)
                spec.width = std::max(spec.width, 0) * 10 + (format[j] - u'0');
        }
        if (j < format.size() && format[j] == u'.') {
            ++j;
            // A point without digits means precision 0, so "%.f" prints no decimals.
            spec.precision = 0;
            if (j < format.size() && format[j] == u'*') {
                // A negative precision from an argument counts as not given, because the
                // formatters test for 0 and above.
                spec.precision = takeInt(-1);
                ++j;
            } else {
                for (; j < format.size() && format[j] >= u'0' && format[j] <= u'9'; ++j)
                    spec.precision = spec.precision * 10 + (format[j] - u'0');
            }
        }
        // Bounds the fill: a width argument of 2,000,000 pads to 1,048,576 only.
        spec.width = std::min(spec.width, 1 << 20);
        spec.precision = std::min(spec.precision, 1 << 20);
        // Length modifiers: the argument's own type decides the width.
        while (j < format.size()) {
            const char16_t m = format[j];
            if (m == u'h' || m == u'l' || m == u'L' || m == u'z' || m == u'j' || m == u't' || m == u'q') {
                ++j;
            } else if (m == u'I' && j + 2 < format.size() && format[j + 1] == u'6' && format[j + 2] == u'4') {
                j += 3;
            } else if (m == u'I' && j + 2 < format.size() && format[j + 1] == u'3' && format[j + 2] == u'2') {
                j += 3;
            } else {
                break;
            }
        }
        if (j >= format.size()) {
            // This is how a text ending in a lone percent sign, such as "100%", keeps it.
            out.append(format.substr(i)); // an unfinished conversion stays as written
            break;
        }
        spec.conversion = format[j];
        // Leaves i on the conversion letter, so the loop's own step goes on with the character
        // after it.
        i = j;
        switch (spec.conversion) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            if (const CQN_FormatArg* a = take())
                FormatInteger(out, *a, spec);
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (const CQN_FormatArg* a = take())
                FormatFloating(out, *a, spec);
            break;
        case u's':
        case u'S':
            if (const CQN_FormatArg* a = take())
                FormatText(out, *a, spec);
            break;
        case u'c':
        case u'C':
            if (const CQN_FormatArg* a = take()) {
                CQN_FormatArg c = *a;
                if (c.kind != CQN_FormatArg::Kind::Char) {
                    c.kind = CQN_FormatArg::Kind::Char;
                    // A plain number becomes the code point, so 65 prints "A".
                    c.c = static_cast<char32_t>(
                        a->kind == CQN_FormatArg::Kind::Unsigned ? a->u : static_cast<std::uint64_t>(a->i));
                }
                Spec s = spec;
                // The precision has no say for a single character; kept, a 0 would cut the
                // character away.
                s.precision = -1;
                FormatText(out, c, s);
            }
            break;
        case u'p':
            if (const CQN_FormatArg* a = take()) {
                Spec s = spec;
                s.conversion = u'x';
                // Pointers print in hexadecimal with 0x in front; a null one prints a bare "0",
                // because FormatInteger gives zero no prefix.
                s.alt = true;
                CQN_FormatArg p = *a;
                p.bits = 64;
                FormatInteger(out, p, s);
            }
            break;
        case u'n':
            // Still uses up its argument, so the conversions after it keep theirs.
            take(); // never writes through an argument
            break;
        default:
            // Copies from start, since i has already moved to the letter. The value argument is
            // not taken and goes to the next conversion.
            out.append(format.substr(start, j - start + 1)); // unknown: kept as written
            break;
        }
    }
    text_ = std::move(out);
    Grow(text_.size());
    return true;
}

bool CQN_WideString::LoadResourceString(std::uint32_t id)
{
    const std::optional<std::u16string> text = LookUpResourceString(id);
    // An unknown id leaves the present text untouched.
    if (!text)
        return false;
    text_ = *text;
    Grow(text_.size());
    return true;
}

// --- appending and editing -----------------------------------------------------------

bool CQN_WideString::Append(std::u16string_view text)
{
    if (text.data() >= text_.data() && text.data() <= text_.data() + text_.size()) {
        // Appending may move the buffer the source points into, so a part of this same text is
        // copied first. AppendString with the object itself relies on this.
        const std::u16string copy(text);
        text_ += copy;
    } else {
        text_ += text;
    }
    Grow(text_.size());
    return true;
}

bool CQN_WideString::Append(const char16_t* text)
{
    if (text == nullptr)
        return false;
    return Append(std::u16string_view(text));
}

bool CQN_WideString::AppendUtf8(std::string_view utf8)
{
    std::u16string wide;
    const bool ok = Utf8ToUtf16(utf8, wide);
    // Converts into a separate string first, so invalid UTF-8 adds nothing and keeps the old text.
    if (ok)
        Append(std::u16string_view(wide));
    return ok;
}

bool CQN_WideString::AppendString(const CQN_WideString& other)
{
    return Append(other.View());
}

bool CQN_WideString::AppendChar(char16_t c)
{
    // Grows in steps of 32 so that texts built character by character do not
    // reallocate on every character; the string's own growth keeps appending
    // amortised for long texts.
    if (capacity_ < text_.size() + 2)
        capacity_ += 32;
    text_.push_back(c);
    Grow(text_.size());
    return true;
}

// Takes exactly n units, so the source needs no terminator and zero units inside it are kept. At
// least n units must be readable.
bool CQN_WideString::AppendCounted(const char16_t* chars, std::size_t n)
{
    if (chars == nullptr)
        return false;
    text_.append(chars, n);
    capacity_ = text_.size() + 1;
    return true;
}

// Looks at the first n units only; an n beyond the text is lowered to its length. For "  ab " and
// n = 5, lead is 2 and trail is 1, so two units from index 2 remain: "ab".
void CQN_WideString::TrimSpaces(std::size_t n)
{
    n = std::min(n, text_.size());
    std::size_t lead = 0;
    while (lead < n && IsWideSpace(text_[lead]))
        ++lead;
    std::size_t trail = 0;
    // Counting lead in the limit keeps a blank from being counted from both ends; three blanks
    // give lead 3 and trail 0, and the text becomes empty.
    while (lead + trail < n && IsWideSpace(text_[n - 1 - trail]))
        ++trail;
    if (lead == 0 && trail == 0)
        return;
    text_ = text_.substr(lead, n - lead - trail);
    text_.shrink_to_fit();
    capacity_ = text_.size() + 1;
}

void CQN_WideString::ToLower()
{
    for (char16_t& c : text_)
        c = AsciiLower(c);
}

void CQN_WideString::ToUpper()
{
    for (char16_t& c : text_)
        c = AsciiUpper(c);
}

// The inexact form ignores case for A to Z only, so accented letters must match exactly.
bool CQN_WideString::Equals(std::u16string_view text, bool exact) const
{
    if (exact)
        return text_ == text;
    // Also guards the loop below, which indexes both texts by one counter.
    if (text.size() != text_.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(text_[i]))
            return false;
    return true;
}

std::string CQN_WideString::ToUtf8String() const
{
    return Utf16ToUtf8(text_);
}

std::string CQN_WideString::ToAnsi() const
{
    return Utf16ToAnsi(text_);
}

// --- text lists ------------------------------------------------------------------

void AddStringCopy(CQN_WideStringList& list, std::u16string_view text)
{
    // Duplicates are not looked for, so a text can stand in the list more than once.
    list.emplace_back(text);
}

void ClearStringList(CQN_WideStringList& list)
{
    // Destroys the strings but keeps the list's own storage for reuse; DestroyStringList gives
    // that back too.
    list.clear();
}

void DestroyStringList(CQN_WideStringList& list)
{
    // Swapping with an empty temporary hands the storage to the temporary, which frees it at the
    // end of the statement.
    CQN_WideStringList().swap(list);
}

// Removes only the first match and keeps the order of the rest, so indexes after it drop by one.
// False means the text was not in the list.
bool RemoveString(CQN_WideStringList& list, std::u16string_view text)
{
    const int index = FindStringIndex(list, text);
    if (index < 0)
        return false;
    list.erase(list.begin() + index);
    return true;
}

// Gives the first exact match, case included, or -1 when there is none.
int FindStringIndex(const CQN_WideStringList& list, std::u16string_view text)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].View() == text)
            return static_cast<int>(i);
    return -1;
}

// Always adds a number, even when the bare name is free: with "Item_1" in the list, "Item" becomes
// "Item_2". The new name is not entered in the list, so the caller must add it before asking for
// another.
void MakeUniqueName(const CQN_WideStringList& list, CQN_WideString& name)
{
    const CQN_WideString base(name);
    CQN_WideString candidate;
    for (int n = 1;; ++n) {
        candidate.Format(u"%s_%d", base, n);
        if (FindStringIndex(list, candidate.View()) < 0)
            break;
    }
    name = candidate;
}
