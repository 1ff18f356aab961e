#pragma once
/// Writes the XML files of the program: project files and their page
/// snapshots, cutter models and presets, preference files, gradients, pen
/// sets, palettes and the other vocabularies. A vocabulary's writer composes
/// its document itself, in order, putting literal markup ("<gradient name=",
/// quotes, "/>", end tags) and typed values through this writer; the writer
/// supplies what all vocabularies share:
///
/// - UTF-8 without byte-order mark, LF line ends, no indentation;
/// - the pseudo root: the document opens with
///   `<xml version="1.0" encoding="UTF-8">` and LF and closes with LF,
///   `</xml>`, LF, so every file is one element whose first child is the
///   vocabulary's root;
/// - escaped free text (quotes, ampersand, angle brackets, LF, CR and tab as
///   character references; other control bytes are dropped);
/// - integers in plain decimal; doubles with six significant digits as C's
///   %g writes them, with an exponent of at least three digits
///   (1.23457e+006, 1e-005), always with "." whatever the locale;
/// - "true"/"false"; colours as "rgb;r;g;b" or "cmyk;c;m;y;k" with four
///   decimals; Base64 without line breaks; paths, optionally relative to the
///   document.
///
/// The file is written beside its target and moved into place by `Close`
/// only when complete, so a failed save leaves the old file whole; `Close`
/// reports every failure. The `Put` operations answer the writer so that
/// calls chain. A writer belongs to one thread while it writes.

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CQN_AtomicFileWriter;
class CQN_Color;
class CQN_WideString;

/// Filled by the caller, read only while opening. Every writer of the program
/// opens with the header on and the declaration and relative paths off.
struct CQN_XmlWriterOptions
{
    std::uint64_t reserved = 0; ///< not read
    float version = 1.0f;       ///< not read: the header always says version "1.0"
    bool relativePaths = false; ///< write paths relative to the document
    bool declaration = false;   ///< a standard "<?xml ... ?>" line instead of the pseudo root
    bool header = true;         ///< write a header at all
    /// Every double as the shortest text that reads back to the same value,
    /// not to six digits: a page kept for undo comes back as it was.
    bool exactNumbers = false;
};

class CQN_XmlWriter
{
public:
    CQN_XmlWriter();
    /// Closes an open document; a failure is then lost, so writers call `Close`.
    virtual ~CQN_XmlWriter();

    CQN_XmlWriter(const CQN_XmlWriter&) = delete;
    CQN_XmlWriter& operator=(const CQN_XmlWriter&) = delete;

    /// Begins a document for the file. False, with nothing written, when the
    /// path is empty or names a folder, its folder is missing or not
    /// writable, or the file exists and `replaceExisting` is false.
    [[nodiscard]] bool Open(const CQN_FilePath& path, const CQN_XmlWriterOptions& options,
                            bool replaceExisting);
    /// Ends the document and puts the file in place. True when closed already;
    /// false when the file could not be written completely, in which case an
    /// earlier file of that name is unchanged.
    virtual bool Close();
    [[nodiscard]] bool IsOpen() const { return open_; }
    /// errno of the failure of the last `Open` or `Close` of a file, 0 when none.
    [[nodiscard]] int SystemError() const { return systemError_; }

    /// "<" and the name and a blank; with `empty` also "/>" and LF.
    void BeginElement(std::u16string_view name, bool empty);

    CQN_XmlWriter& PutPath(const CQN_FilePath& path);
    CQN_XmlWriter& PutBool(bool value);
    CQN_XmlWriter& PutInt64(std::int64_t value);
    CQN_XmlWriter& PutUInt(std::uint32_t value);
    CQN_XmlWriter& PutDouble(double value);
    CQN_XmlWriter& PutFloat(float value);
    CQN_XmlWriter& PutUInt64(std::uint64_t value);
    CQN_XmlWriter& PutInt(std::int32_t value);
    CQN_XmlWriter& PutULong(std::uint32_t value);
    CQN_XmlWriter& PutShort(std::int16_t value);
    CQN_XmlWriter& PutUShort(std::uint16_t value);
    /// The byte itself, unescaped.
    CQN_XmlWriter& PutChar(char value);
    /// The byte itself in a file; its decimal value in memory.
    CQN_XmlWriter& PutUChar(std::uint8_t value);
    /// Markup: the text as UTF-8, unescaped.
    CQN_XmlWriter& PutWideString(std::u16string_view text);
    /// Markup: the bytes as they are, unescaped.
    CQN_XmlWriter& PutString(std::string_view bytes);

    void WritePath(const CQN_FilePath& path) { PutPath(path); }
    void WriteDouble(double value) { PutDouble(value); }
    void WriteFloat(float value) { PutFloat(value); }
    void WriteUInt64(std::uint64_t value) { PutUInt64(value); }
    void WriteInt(std::int32_t value) { PutInt(value); }
    void WriteULong(std::uint32_t value) { PutULong(value); }
    void WriteShort(std::int16_t value) { PutShort(value); }
    void WriteUShort(std::uint16_t value) { PutUShort(value); }
    void WriteChar(char value) { PutChar(value); }
    void WriteUChar(std::uint8_t value) { PutUChar(value); }
    /// The decimal code of the character in a file (65 for A); the character
    /// itself in memory.
    void WriteWideChar(char16_t value);
    /// Free text, escaped, as UTF-8.
    void WriteText(std::u16string_view text);
    void WriteTextString(const CQN_WideString& text);
    /// Escapes narrow text. With `utf8` bytes from 0x80 pass unchanged;
    /// without it each becomes a character reference to the code of its value.
    void WriteEscaped(std::string_view text, bool utf8);
    /// Base64 of the text's UTF-16 code units, low byte first; answers the
    /// number of Base64 characters.
    std::uint32_t WriteWideBase64(std::u16string_view text);
    /// Base64 of the bytes; answers the number of characters written.
    std::uint32_t WriteBase64(std::span<const std::uint8_t> data);
    std::uint32_t WriteBase64(const void* data, std::size_t length);
    /// "rgb;%.4f;%.4f;%.4f", or "cmyk;%.4f;%.4f;%.4f;%.4f" for a CMYK colour.
    void WriteColor(const CQN_Color& color);

    /// The caller's own object, for element writers that receive only the
    /// writer (the project format writers keep themselves here). Never read.
    void* context = nullptr;

    /// The number forms of the XML files, shared with the readers and tests.
    static std::string FormatDouble(double value);
    /// The shortest form that reads back to the same value, exponents as
    /// `FormatDouble` writes them.
    static std::string FormatExactDouble(double value);
    static std::string FormatColor(const CQN_Color& color);

protected:
    /// Appends bytes to the document while it is open.
    void Emit(std::string_view bytes)
    {
        if (open_) {
            out_.append(bytes);
            if (out_.size() >= kSpillSize)
                Spill();
        }
    }
    /// Hands the text collected so far to the file.
    void Spill();
    void BeginDocument(const CQN_XmlWriterOptions& options);
    void EndDocument();
    /// Whether the memory form writes bytes and wide characters as numbers.
    virtual bool WritesBytesAsText() const { return false; }

    std::string out_; ///< the document so far
    bool open_ = false;
    bool relativePaths_ = false;
    bool declaration_ = false;
    bool header_ = false;
    bool exactNumbers_ = false;

private:
    static constexpr std::size_t kSpillSize = 1 << 18;

    CQN_FilePath documentPath_;
    int systemError_ = 0;
    std::unique_ptr<CQN_AtomicFileWriter> file_;
};

/// The same document in a growing memory buffer instead of a file: undo
/// snapshots, clipboard data and other documents handed over in memory. The
/// owner reads `GetBuffer` and `GetLength` after `Close`; the buffer stays
/// until the next `OpenMemory` or the writer's end, and is wiped then.
class CQN_XmlWriterMemory : public CQN_XmlWriter
{
public:
    CQN_XmlWriterMemory() = default;
    ~CQN_XmlWriterMemory() override;

    /// Starts a new document in memory, discarding any earlier one. Always true.
    bool OpenMemory(const CQN_XmlWriterOptions& options);
    /// Ends the document; the buffer stays. Always true.
    bool Close() override;

    void Append(const void* bytes, std::size_t count);
    void AppendWide(std::u16string_view text);

    /// The document, followed by a terminating zero.
    [[nodiscard]] const char* GetBuffer() const { return out_.c_str(); }
    [[nodiscard]] std::uint32_t GetLength() const { return static_cast<std::uint32_t>(out_.size()); }
    [[nodiscard]] std::string_view Text() const { return out_; }

protected:
    bool WritesBytesAsText() const override { return true; }

private:
    void Wipe();
};
