#pragma once
/// Wide text: the growable UTF-16 text that the whole program passes around
/// (names, captions, messages, file texts), its conversions to and from UTF-8
/// and the ANSI code page (Windows-1252), type-safe printf-style formatting,
/// and loading of user-visible strings by number from the string tables.
///
/// A CQN_WideString is a value: copying copies the text. It is not
/// synchronised; each object belongs to one thread at a time.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class CQN_WideString;

/// One argument of CQN_WideString::Format, captured with its kind so that the
/// formatter can check each conversion against what was actually passed.
/// Arguments borrow their text: they live only for the duration of the call.
struct CQN_FormatArg
{
    enum class Kind { Signed, Unsigned, Floating, Char, WideText, NarrowText, Pointer };
    Kind kind = Kind::Signed;
    int bits = 32; ///< width of the original integer type, for %u and %x of negatives
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    char32_t c = 0;
    std::u16string_view wide;
    std::string_view narrow; ///< UTF-8
    const void* p = nullptr;

    template <class T> static CQN_FormatArg From(const T& value);

private:
    /// A view of text given as a view, a string, an array or a pointer (null
    /// gives the empty text).
    template <class View, class U> static View TextView(const U& value)
    {
        if constexpr (std::is_pointer_v<U>)
            return value != nullptr ? View(value) : View();
        else
            return View(value);
    }
};

/// Growable UTF-16 text with the program's text operations. The capacity is
/// tracked as a count of characters including the terminating zero so that
/// the growth rules of the text API (Reserve, AppendChar, AppendCounted,
/// TrimSpaces) hold; the text itself lives in a std::u16string and may hold
/// embedded zero characters (counted lists such as file-dialog filters).
class CQN_WideString
{
public:
    CQN_WideString() = default;
    /// From UTF-8; text that is not valid UTF-8 gives the empty text.
    CQN_WideString(const char* utf8);         // NOLINT(google-explicit-constructor)
    CQN_WideString(std::string_view utf8);    // NOLINT(google-explicit-constructor)
    CQN_WideString(const std::string& utf8);  // NOLINT(google-explicit-constructor)
    CQN_WideString(const char16_t* text);     // NOLINT(google-explicit-constructor)
    CQN_WideString(std::u16string_view text); // NOLINT(google-explicit-constructor)
    CQN_WideString(std::u16string text);      // NOLINT(google-explicit-constructor)

    CQN_WideString(const CQN_WideString&) = default;
    CQN_WideString(CQN_WideString&&) noexcept = default;
    CQN_WideString& operator=(const CQN_WideString&) = default;
    CQN_WideString& operator=(CQN_WideString&&) noexcept = default;

    /// Builders that name their source encoding. Null gives the empty text.
    static CQN_WideString ConstructFromWide(const char16_t* text);
    static CQN_WideString ConstructFromAnsi(const char* ansi);
    static CQN_WideString FromUtf8(std::string_view utf8);
    static CQN_WideString FromAnsi(std::string_view ansi);

    // --- storage and assignment -------------------------------------------

    /// Keeps the text when the capacity is already n or more; otherwise the
    /// capacity becomes n (at least 1) and the text becomes empty.
    void Reserve(std::size_t n);
    /// Characters the buffer holds, the terminating zero included.
    [[nodiscard]] std::size_t Capacity() const { return capacity_; }

    /// Null assigns the empty text and answers false.
    bool Assign(const char16_t* text);
    bool Assign(std::u16string_view text);
    bool Assign(const std::u16string& text) { return Assign(std::u16string_view(text)); }
    bool AssignCopy(const CQN_WideString& other);
    /// From Windows-1252 bytes; null assigns the empty text and answers false.
    bool AssignAnsi(const char* ansi);
    bool AssignAnsi(std::string_view ansi);
    /// From UTF-8; null or invalid UTF-8 assigns the empty text and answers false.
    bool AssignUtf8(const char* utf8);
    bool AssignUtf8(std::string_view utf8);
    /// Decimal, no grouping.
    bool AssignUnsigned(std::uint32_t value);

    /// printf-style formatting. Conversions: d i u x X o c s S f F e E g G p %%,
    /// with flags "-+ #0", width, precision and "*". Length modifiers (h l ll
    /// I64 z j t L) are accepted and ignored: the argument's own type decides.
    /// %s and %S take wide or UTF-8 text alike. Numbers never depend on the
    /// locale. A conversion without an argument writes nothing.
    template <class... Args> bool Format(std::u16string_view format, const Args&... args)
    {
        const std::initializer_list<CQN_FormatArg> list{CQN_FormatArg::From(args)...};
        return FormatArgs(format, list.begin(), list.size());
    }
    template <class... Args> bool Format(const char16_t* format, const Args&... args)
    {
        return Format(std::u16string_view(format ? format : u""), args...);
    }
    template <class... Args> bool Format(const std::u16string& format, const Args&... args)
    {
        return Format(std::u16string_view(format), args...);
    }
    template <class... Args> bool Format(const CQN_WideString& format, const Args&... args)
    {
        const CQN_WideString copy(format); // the format may be this very text
        return Format(copy.View(), args...);
    }
    template <class... Args> bool Format(const char* utf8Format, const Args&... args)
    {
        const CQN_WideString format(utf8Format);
        return Format(format.View(), args...);
    }
    /// A formatted text in one step.
    template <class F, class... Args> static CQN_WideString Formatted(const F& format, const Args&... args)
    {
        CQN_WideString s;
        s.Format(format, args...);
        return s;
    }
    bool FormatArgs(std::u16string_view format, const CQN_FormatArg* args, std::size_t count);
    /// The same formatting straight to bytes, for logs of what went over a
    /// line: narrow text comes out byte for byte as it was given, UTF-8 or
    /// not; wide text and the format come out as UTF-8.
    template <class... Args> static std::string FormattedBytes(const char* utf8Format, const Args&... args)
    {
        const std::initializer_list<CQN_FormatArg> list{CQN_FormatArg::From(args)...};
        return FormatArgsToBytes(utf8Format != nullptr ? utf8Format : "", list.begin(), list.size());
    }
    static std::string FormatArgsToBytes(std::string_view utf8Format, const CQN_FormatArg* args, std::size_t count);

    /// Loads string number id, from the language module first and from the
    /// program's own table second. False leaves the text unchanged.
    bool LoadResourceString(std::uint32_t id);

    // --- appending and editing -------------------------------------------

    bool Append(std::u16string_view text);
    bool Append(const char16_t* text);
    bool Append(const std::u16string& text) { return Append(std::u16string_view(text)); }
    bool AppendUtf8(std::string_view utf8);
    bool AppendString(const CQN_WideString& other);
    bool AppendChar(char16_t c);
    /// Appends n characters that may contain zeros: the counted form used to
    /// build double-zero-terminated lists. Null answers false.
    bool AppendCounted(const char16_t* chars, std::size_t n);
    /// Keeps the first n characters, without their leading and trailing white space.
    void TrimSpaces(std::size_t n);
    /// A to Z and a to z only; every other character stays.
    void ToLower();
    void ToUpper();

    // --- comparison and export --------------------------------------------

    /// Exact, or ignoring the case of A to Z only.
    [[nodiscard]] bool Equals(std::u16string_view text, bool exact) const;
    [[nodiscard]] bool Equals(const char16_t* text, bool exact) const
    {
        return Equals(std::u16string_view(text != nullptr ? text : u""), exact);
    }
    [[nodiscard]] bool Equals(const CQN_WideString& other, bool exact) const
    {
        return Equals(other.View(), exact);
    }
    [[nodiscard]] std::string ToUtf8() const { return ToUtf8String(); }
    [[nodiscard]] std::string ToUtf8String() const;
    /// Windows-1252; characters it cannot hold become '?'.
    [[nodiscard]] std::string ToAnsi() const;
    [[nodiscard]] const std::u16string& ToStdString() const { return text_; }

    // --- value access ------------------------------------------------------

    [[nodiscard]] const char16_t* c_str() const { return text_.c_str(); }
    [[nodiscard]] const char16_t* GetText() const { return text_.c_str(); }
    [[nodiscard]] std::u16string_view View() const { return text_; }
    [[nodiscard]] const std::u16string& Str() const { return text_; }
    [[nodiscard]] std::size_t Length() const { return text_.size(); }
    [[nodiscard]] std::size_t size() const { return text_.size(); }
    [[nodiscard]] bool IsEmpty() const { return text_.empty(); }
    [[nodiscard]] bool empty() const { return text_.empty(); }
    void Clear() { text_.clear(); }
    char16_t operator[](std::size_t i) const { return text_[i]; }

    CQN_WideString& operator+=(const CQN_WideString& other)
    {
        AppendString(other);
        return *this;
    }
    CQN_WideString& operator+=(std::u16string_view text)
    {
        Append(text);
        return *this;
    }
    CQN_WideString& operator+=(const char16_t* text)
    {
        Append(text);
        return *this;
    }
    CQN_WideString& operator+=(const std::u16string& text)
    {
        Append(std::u16string_view(text));
        return *this;
    }
    CQN_WideString& operator+=(const char* utf8)
    {
        AppendUtf8(utf8 ? utf8 : "");
        return *this;
    }
    CQN_WideString& operator+=(char16_t c)
    {
        AppendChar(c);
        return *this;
    }
    friend CQN_WideString operator+(CQN_WideString a, const CQN_WideString& b)
    {
        a += b;
        return a;
    }
    friend bool operator==(const CQN_WideString& a, const CQN_WideString& b) { return a.text_ == b.text_; }
    friend auto operator<=>(const CQN_WideString& a, const CQN_WideString& b) { return a.text_ <=> b.text_; }

private:
    void Grow(std::size_t length) { capacity_ = std::max(capacity_, length + 1); }

    std::u16string text_;
    std::size_t capacity_ = 1;
};

/// Writes text to a UTF-8 byte stream, without a terminating zero.
std::ostream& WideToUtf8(std::ostream& out, std::u16string_view text);
/// Characters up to 255 become the byte of the same value; any character above
/// 255 (or an empty text) gives the empty string.
std::string WideToNarrow(std::u16string_view text);
/// Each byte becomes the character of the same value.
std::u16string NarrowToWide(std::string_view text);
/// The text without leading and trailing white space.
std::u16string TrimWhiteSpace(std::u16string_view text);

/// UTF-8 to UTF-16; false (and an empty out) for invalid UTF-8, overlong forms
/// and surrogate code points included.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& out);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
/// Windows-1252 to UTF-16 and back ('?' for what the code page lacks).
std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view text);
/// Whether text is valid UTF-8.
bool IsValidUtf8(std::string_view text);
/// White space as the C library's wide test sees it in the "C" locale, plus
/// the no-break and Unicode spaces.
bool IsWideSpace(char16_t c);

/// An ordered list of owned texts. Owning by value; the list may hold the
/// same text more than once unless its owner prevents it.
using CQN_WideStringList = std::vector<CQN_WideString>;

void AddStringCopy(CQN_WideStringList& list, std::u16string_view text);
void ClearStringList(CQN_WideStringList& list);
void DestroyStringList(CQN_WideStringList& list);
/// Removes the first element equal to text exactly; false when there is none.
bool RemoveString(CQN_WideStringList& list, std::u16string_view text);
/// Index of the first element equal to text exactly, or -1.
int FindStringIndex(const CQN_WideStringList& list, std::u16string_view text);
/// Gives name the first "%s_%d" form (n = 1, 2, ...) that the list lacks. A
/// suffix is always added.
void MakeUniqueName(const CQN_WideStringList& list, CQN_WideString& name);

// --- argument capture ------------------------------------------------------

template <class T> CQN_FormatArg CQN_FormatArg::From(const T& value)
{
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    CQN_FormatArg a;
    if constexpr (std::is_null_pointer_v<U>) {
        a.kind = Kind::Pointer;
    } else if constexpr (std::is_same_v<U, bool>) {
        a.kind = Kind::Signed;
        a.i = value ? 1 : 0;
        a.u = static_cast<std::uint64_t>(a.i);
    } else if constexpr (std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
        a.kind = Kind::Char;
        a.c = static_cast<char32_t>(value);
        a.i = static_cast<std::int64_t>(value);
        a.u = static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<U, char>) {
        a.kind = Kind::Char;
        a.c = static_cast<unsigned char>(value);
        a.i = static_cast<unsigned char>(value);
        a.u = static_cast<unsigned char>(value);
    } else if constexpr (std::is_enum_v<U>) {
        a.kind = Kind::Signed;
        a.bits = static_cast<int>(sizeof(U) * 8);
        a.i = static_cast<std::int64_t>(value);
        a.u = static_cast<std::uint64_t>(a.i);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        a.kind = Kind::Signed;
        a.bits = static_cast<int>(sizeof(U) * 8);
        a.i = value;
        a.u = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<U>>(value));
    } else if constexpr (std::is_integral_v<U>) {
        a.kind = Kind::Unsigned;
        a.bits = static_cast<int>(sizeof(U) * 8);
        a.u = value;
        a.i = static_cast<std::int64_t>(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        a.kind = Kind::Floating;
        a.d = static_cast<double>(value);
    } else if constexpr (std::is_same_v<U, CQN_WideString>) {
        a.kind = Kind::WideText;
        a.wide = value.View();
    } else if constexpr (std::is_convertible_v<const U&, std::u16string_view>) {
        a.kind = Kind::WideText;
        a.wide = TextView<std::u16string_view>(value);
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        a.kind = Kind::NarrowText;
        a.narrow = TextView<std::string_view>(value);
    } else if constexpr (std::is_convertible_v<const U&, std::u8string_view>) {
        a.kind = Kind::NarrowText;
        const auto view = TextView<std::u8string_view>(value);
        a.narrow = std::string_view(reinterpret_cast<const char*>(view.data()), view.size());
    } else if constexpr (std::is_pointer_v<U>) {
        a.kind = Kind::Pointer;
        a.p = static_cast<const void*>(value);
    } else {
        static_assert(sizeof(U) == 0, "CQN_WideString::Format: unsupported argument type");
    }
    return a;
}

template <> struct std::hash<CQN_WideString>
{
    std::size_t operator()(const CQN_WideString& s) const noexcept
    {
        return std::hash<std::u16string>{}(s.Str());
    }
};
