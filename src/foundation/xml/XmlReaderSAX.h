#pragma once
/// Reads an XML file element by element without building a tree, so that a
/// caller picks a few values near the start of a large file (a project's
/// preview image, its help page, the spool settings of a cut file) without
/// parsing the whole design. The parser stops after every start tag and the
/// file is read in 1024-byte chunks, so finding an early element of a file of
/// many megabytes reads only its first kilobytes.
///
/// Callers loop: `ReadElement`, compare with `IsNamed`, read attributes, stop
/// when they have what they want. A record is valid only until the next
/// `ReadElement`. External entities are never read. A reader belongs to one
/// thread.

#include "foundation/text/WideString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CQN_FilePath;
struct XML_ParserStruct;

/// One start tag met: the element's name and its attributes (UTF-8 name and
/// value pairs, in document order).
class CQN_XmlSaxElement
{
public:
    CQN_XmlSaxElement(std::string_view name, const char** attributes);

    /// Exact, case-sensitive comparison of the element's name.
    [[nodiscard]] bool IsNamed(std::string_view name) const { return nameUtf8_ == name; }
    /// The UTF-8 value of the first attribute of that name, or null.
    [[nodiscard]] const char* FindAttribute(std::string_view name) const;
    /// The Base64 value of the attribute "data" decoded, followed by a 0 byte
    /// that `count` does not include; empty when the attribute is absent or
    /// decodes to nothing.
    [[nodiscard]] std::vector<std::uint8_t> DecodeDataAttribute(std::uint32_t* count) const;

    [[nodiscard]] const CQN_WideString& GetName() const { return name_; }
    [[nodiscard]] bool IsClosed() const { return closed_; }

private:
    friend class CQN_XmlReaderSAX;

    std::string nameUtf8_;
    CQN_WideString name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    bool closed_ = false;
};

class CQN_XmlReaderSAX
{
public:
    CQN_XmlReaderSAX();
    virtual ~CQN_XmlReaderSAX();

    CQN_XmlReaderSAX(const CQN_XmlReaderSAX&) = delete;
    CQN_XmlReaderSAX& operator=(const CQN_XmlReaderSAX&) = delete;

    /// Closes any earlier file, then opens this one. False for an empty path,
    /// a file that cannot be opened or a parser that cannot be made.
    [[nodiscard]] bool Open(const CQN_FilePath& path);
    /// The next element in document order; null at the end of the document,
    /// after a parse error, or when not open.
    CQN_XmlSaxElement* ReadElement();
    /// Always true.
    bool Close();

    /// Bytes of the file read so far.
    [[nodiscard]] std::uint32_t GetBytesRead() const { return bytesRead_; }

private:
    static void OnStart(void* self, const char* name, const char** attributes);
    static void OnEnd(void* self, const char* name);
    void DiscardClosed();

    std::vector<std::unique_ptr<CQN_XmlSaxElement>> stack_; ///< records still alive, outermost first
    XML_ParserStruct* parser_ = nullptr;
    std::FILE* file_ = nullptr;
    std::uint32_t chunkSize_ = 1024;
    std::vector<char> buffer_;
    std::uint32_t bytesRead_ = 0;
    CQN_XmlSaxElement* current_ = nullptr;
};
