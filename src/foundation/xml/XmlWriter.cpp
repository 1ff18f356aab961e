/*
 * Formats values and text as UTF-8 and collects them in one string buffer, out_, which a file
 * document empties into an atomic file writer whenever it reaches 256 KiB and once more on Close.
 * Open sets the target and the options, BeginDocument puts the header, the Put and Write calls add
 * content, and Close adds the trailer and commits. All output goes through Emit, which drops bytes
 * while no document is open. The memory form shares this path but has no file, so its buffer
 * simply grows until the owner reads it.
 */
#include "foundation/xml/XmlWriter.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/color/Color.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/text/WideString.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

// An ordinary start tag, not a declaration, so it needs the end tag in kPseudoRootEnd; the two
// must change together.
constexpr std::string_view kPseudoRoot = "<xml version=\"1.0\" encoding=\"UTF-8\">\n";
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
constexpr std::string_view kPseudoRootEnd = "\n</xml>\n";

template <class T> std::string Decimal(T value)
{
    // The longest 64-bit integer takes 20 characters with its sign, so the buffer always suffices
    // and the error code needs no check.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

/// Four decimals in fixed notation, as "%.4f".
std::string Fixed4(double value)
{
    // Values of 1e60 and beyond need more than 64 characters in fixed notation; to_chars then
    // reports an error and the text becomes 0.0000.
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    return result.ec == std::errc{} ? std::string(digits, result.ptr) : std::string("0.0000");
}

} // namespace

namespace {

/// The files carry exponents of at least three digits (1e-005).
std::string WithLongExponent(std::string text)
{
    // For 1e-05 the e is at 1 and the digits start at 3, which leaves two of them, so one zero
    // goes in and gives 1e-005. Text without an e is returned unchanged.
    const auto e = text.find('e');
    if (e != std::string::npos) {
        std::size_t digitsAt = e + 1;
        if (digitsAt < text.size() && (text[digitsAt] == '+' || text[digitsAt] == '-'))
            ++digitsAt;
        const std::size_t count = text.size() - digitsAt;
        // Also keeps the unsigned subtraction below from wrapping: 1e+300 has three digits already
        // and stays as it is.
        if (count < 3)
            text.insert(digitsAt, 3 - count, '0');
    }
    return text;
}

} // namespace

std::string CQN_XmlWriter::FormatExactDouble(double value)
{
    char digits[64];
    // Without a precision to_chars picks the shorter of fixed and scientific notation, so 100000
    // comes out as 1e+005 here but as 100000 from FormatDouble.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    if (result.ec != std::errc{})
        return "0";
    return WithLongExponent(std::string(digits, result.ptr));
}

std::string CQN_XmlWriter::FormatDouble(double value)
{
    char digits[64];
    // Six significant digits with trailing zeros dropped: 1234567 becomes 1.23457e+006 and 2.50
    // becomes 2.5.
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    if (result.ec != std::errc{})
        return "0";
    return WithLongExponent(std::string(digits, result.ptr));
}

std::string CQN_XmlWriter::FormatColor(const CQN_Color& color)
{
    // Every mode other than CMYK is written as RGB, so no colour is lost as empty text.
    if (color.mode == ColorMode::Cmyk)
        return "cmyk;" + Fixed4(color.cyan) + ";" + Fixed4(color.magenta) + ";" + Fixed4(color.yellow) + ";" +
               Fixed4(color.black);
    return "rgb;" + Fixed4(color.red) + ";" + Fixed4(color.green) + ";" + Fixed4(color.blue);
}

CQN_XmlWriter::CQN_XmlWriter() = default;

CQN_XmlWriter::~CQN_XmlWriter()
{
    if (open_)
        (void)CQN_XmlWriter::Close();
}

bool CQN_XmlWriter::Open(const CQN_FilePath& path, const CQN_XmlWriterOptions& options, bool replaceExisting)
{
    // A document still open is ended and put in place first, because the new one takes over its
    // buffer and its file.
    if (open_)
        (void)Close();
    documentPath_ = path;
    systemError_ = 0;
    if (path.IsEmpty()) {
        systemError_ = ENOENT;
        return false;
    }
    auto file = std::make_unique<CQN_AtomicFileWriter>();
    CQN_AtomicFileWriter::Options fileOptions;
    fileOptions.replace = replaceExisting;
    if (!file->Open(path.GetPathUtf8(), fileOptions)) {
        systemError_ = file->Error();
        return false;
    }
    file_ = std::move(file);
    out_.clear();
    // Set before BeginDocument, since Emit drops bytes while open_ is false and the header would
    // be missing. A failed Open returns earlier, so later output calls then do nothing.
    open_ = true;
    BeginDocument(options);
    return true;
}

void CQN_XmlWriter::BeginDocument(const CQN_XmlWriterOptions& options)
{
    relativePaths_ = options.relativePaths;
    declaration_ = options.declaration;
    header_ = options.header;
    exactNumbers_ = options.exactNumbers;
    if (header_)
        Emit(declaration_ ? kDeclaration : kPseudoRoot);
}

void CQN_XmlWriter::EndDocument()
{
    // The end tag is due only when BeginDocument wrote the pseudo root; in the other cases a line
    // end closes the text.
    Emit(header_ && !declaration_ ? kPseudoRootEnd : std::string_view("\n"));
}

void CQN_XmlWriter::Spill()
{
    // Without a file the text stays in out_, which is how the memory form keeps its whole
    // document.
    if (file_ != nullptr && !out_.empty()) {
        file_->Write(out_);
        out_.clear();
    }
}

bool CQN_XmlWriter::Close()
{
    if (!open_)
        return true;
    // The trailer must go out while open_ is still true. The Spill after it hands over the
    // remainder below 256 KiB, which has to reach the file before Commit.
    EndDocument();
    open_ = false;
    Spill();
    const bool written = file_ != nullptr && file_->Commit();
    // A failure without an error number is recorded as EIO, so SystemError never answers 0 after a
    // false result.
    if (!written)
        systemError_ = file_ != nullptr && file_->Error() != 0 ? file_->Error() : EIO;
    file_.reset();
    return written;
}

void CQN_XmlWriter::BeginElement(std::u16string_view name, bool empty)
{
    // The name is not escaped, so it must already be a valid element name. Without empty the tag
    // stays open for the caller to add attributes and end it.
    Emit("<");
    Emit(Utf16ToUtf8(name));
    Emit(" ");
    if (empty)
        Emit("/>\n");
}

CQN_XmlWriter& CQN_XmlWriter::PutPath(const CQN_FilePath& path)
{
    // The base of a relative path is documentPath_, which only Open sets. Both forms are escaped,
    // as a path may contain an ampersand or an apostrophe.
    if (relativePaths_)
        WriteEscaped(MakeRelativePath(documentPath_, path), true);
    else
        WriteEscaped(path.GetPathUtf8(), true);
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutBool(bool value)
{
    Emit(value ? "true" : "false");
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutInt64(std::int64_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutUInt(std::uint32_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutDouble(double value)
{
    Emit(exactNumbers_ ? FormatExactDouble(value) : FormatDouble(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutFloat(float value)
{
    // The float is widened first, so the exact form of 0.1f is 0.10000000149011612, while six
    // digits give 0.1.
    Emit(exactNumbers_ ? FormatExactDouble(static_cast<double>(value))
                       : FormatDouble(static_cast<double>(value)));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutUInt64(std::uint64_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutInt(std::int32_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutULong(std::uint32_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutShort(std::int16_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutUShort(std::uint16_t value)
{
    Emit(Decimal(value));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutChar(char value)
{
    Emit(std::string_view(&value, 1));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutUChar(std::uint8_t value)
{
    // The value 65 is written as the two digits 65 in memory and as the single byte A in a file.
    if (WritesBytesAsText()) {
        Emit(Decimal(static_cast<unsigned>(value)));
    } else {
        const char byte = static_cast<char>(value);
        Emit(std::string_view(&byte, 1));
    }
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutWideString(std::u16string_view text)
{
    if (!text.empty())
        Emit(Utf16ToUtf8(text));
    return *this;
}

CQN_XmlWriter& CQN_XmlWriter::PutString(std::string_view bytes)
{
    Emit(bytes);
    return *this;
}

void CQN_XmlWriter::WriteWideChar(char16_t value)
{
    // The reverse of PutUChar: the flag that turns bytes into numbers selects the character itself
    // here. One UTF-16 unit is converted at a time, so the halves of a surrogate pair are never
    // joined across calls.
    if (WritesBytesAsText())
        Emit(Utf16ToUtf8(std::u16string_view(&value, 1)));
    else
        Emit(Decimal(static_cast<unsigned>(value)));
}

void CQN_XmlWriter::WriteText(std::u16string_view text)
{
    WriteEscaped(Utf16ToUtf8(text), true);
}

void CQN_XmlWriter::WriteTextString(const CQN_WideString& text)
{
    WriteText(text.View());
}

void CQN_XmlWriter::WriteEscaped(std::string_view text, bool utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string work;
    work.reserve(text.size() + text.size() / 8);
    // Working byte by byte does not split UTF-8 characters: every escaped character is ASCII, and
    // multi-byte sequences consist only of bytes from 0x80 up.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            work += "&quot;";
            break;
        case '\'':
            work += "&apos;";
            break;
        case '&':
            work += "&amp;";
            break;
        case '<':
            work += "&lt;";
            break;
        case '>':
            work += "&gt;";
            break;
        // Line ends and tabs go out as references because an XML parser turns the plain characters
        // into blanks inside attribute values.
        case 0x0A:
            work += "&#x0a;";
            break;
        case 0x0D:
            work += "&#x0d;";
            break;
        case 0x09:
            work += "&#x09;";
            break;
        default:
            if (byte < 0x20) {
                // XML 1.0 cannot carry other control characters.
            } else if (byte >= 0x80 && !utf8) {
                // The two halves of the byte index the digit table: 0xE9 gives 14 and 9, hence the
                // digits e9.
                work += "&#x";
                work += kHex[byte >> 4];
                work += kHex[byte & 15];
                work += ';';
            } else {
                work += c;
            }
        }
    }
    Emit(work);
}

std::uint32_t CQN_XmlWriter::WriteWideBase64(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        // Splitting by arithmetic gives low byte first on any machine: the letter A, 0x0041,
        // becomes the bytes 41 and 00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return WriteBase64(bytes.data(), bytes.size());
}

std::uint32_t CQN_XmlWriter::WriteBase64(std::span<const std::uint8_t> data)
{
    return WriteBase64(data.data(), data.size());
}

std::uint32_t CQN_XmlWriter::WriteBase64(const void* data, std::size_t length)
{
    // A null pointer and a failed encoding both answer 0 and write nothing.
    if (data == nullptr)
        return 0;
    std::vector<std::uint8_t> text;
    if (!Base64Encode(text, data, static_cast<std::uint32_t>(length)))
        return 0;
    Emit(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    return static_cast<std::uint32_t>(text.size());
}

void CQN_XmlWriter::WriteColor(const CQN_Color& color)
{
    Emit(FormatColor(color));
}

CQN_XmlWriterMemory::~CQN_XmlWriterMemory()
{
    Wipe();
    // The base destructor runs next and would otherwise call its own Close on the wiped buffer.
    open_ = false;
}

void CQN_XmlWriterMemory::Wipe()
{
    // Documents in memory may hold a user's data; nothing of them is left in freed memory.
    if (!out_.empty())
        std::memset(out_.data(), 0, out_.size());
    // Comes after the overwriting, because size() is 0 once the string is cleared. The allocation
    // itself is kept for the next document.
    out_.clear();
}

bool CQN_XmlWriterMemory::OpenMemory(const CQN_XmlWriterOptions& options)
{
    Wipe();
    // Documents up to this many bytes are built without moving the buffer; longer ones still grow
    // it.
    out_.reserve(1024000);
    open_ = true;
    BeginDocument(options);
    return true;
}

bool CQN_XmlWriterMemory::Close()
{
    // Overrides the base, whose Close answers false when there is no file to commit. The text
    // stays in out_ for GetBuffer.
    if (!open_)
        return true;
    EndDocument();
    open_ = false;
    return true;
}

void CQN_XmlWriterMemory::Append(const void* bytes, std::size_t count)
{
    if (bytes != nullptr && count != 0)
        Emit(std::string_view(static_cast<const char*>(bytes), count));
}

void CQN_XmlWriterMemory::AppendWide(std::u16string_view text)
{
    Emit(Utf16ToUtf8(text));
}
