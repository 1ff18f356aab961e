/*
 * Drives expat as a pull parser: the start-tag handler records an element and suspends the parser,
 * which hands control back to the caller. `Open` prepares the file, parser and chunk buffer, and
 * each `ReadElement` either resumes the suspended parser or feeds it the next chunk until a start
 * tag turns up. The handlers keep a stack of records that follows the nesting of the document and
 * owns what `ReadElement` returns, so `Close` ends the life of those records too.
 */
#include "foundation/xml/XmlReaderSAX.h"

#include "foundation/files/FilePath.h"
#include "foundation/files/RegularFile.h"

#include <expat.h>
extern "C" {
#include <b64/cdecode.h>
}

#include <cstring>
#include <limits>

CQN_XmlSaxElement::CQN_XmlSaxElement(std::string_view name, const char** attributes)
    : nameUtf8_(name), name_(CQN_WideString::FromUtf8(name))
{
    // Copied: the parser reuses its own storage once the start handler returns.
    for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2)
        attributes_.emplace_back(pair[0], pair[1]);
}

const char* CQN_XmlSaxElement::FindAttribute(std::string_view name) const
{
    for (const auto& [key, value] : attributes_)
        if (key == name)
            return value.c_str();
    return nullptr;
}

std::vector<std::uint8_t> CQN_XmlSaxElement::DecodeDataAttribute(std::uint32_t* count) const
{
    const char* value = FindAttribute("data");
    if (value == nullptr)
        return {};
    const std::size_t length = std::strlen(value);
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    // Base64 turns four characters into at most three bytes, so the text's length is room enough:
    // "TWFu" gives 3 bytes, and the vector then shrinks to 4 with the closing 0, while `count`
    // gets 3.
    std::vector<std::uint8_t> bytes(length + 1);
    base64_decodestate state;
    base64_init_decodestate(&state);
    const int decoded =
        base64_decode_block(value, static_cast<int>(length), reinterpret_cast<char*>(bytes.data()), &state);
    // An empty result leaves `count` as the caller set it.
    if (decoded <= 0)
        return {};
    bytes.resize(static_cast<std::size_t>(decoded) + 1);
    bytes[static_cast<std::size_t>(decoded)] = 0;
    if (count != nullptr)
        *count = static_cast<std::uint32_t>(decoded);
    return bytes;
}

CQN_XmlReaderSAX::CQN_XmlReaderSAX() = default;

CQN_XmlReaderSAX::~CQN_XmlReaderSAX()
{
    Close();
}

bool CQN_XmlReaderSAX::Open(const CQN_FilePath& path)
{
    Close();
    if (path.IsEmpty())
        return false;
    file_ = OpenRegularFileStream(path.GetPathUtf8());
    if (file_ == nullptr)
        return false;
    parser_ = XML_ParserCreate(nullptr);
    if (parser_ == nullptr) {
        Close();
        return false;
    }
    // No external entity or DTD subset is ever read.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    // The handlers are static, so they find their reader through this pointer.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &CQN_XmlReaderSAX::OnStart, &CQN_XmlReaderSAX::OnEnd);
    buffer_.assign(chunkSize_, 0);
    bytesRead_ = 0;
    return true;
}

bool CQN_XmlReaderSAX::Close()
{
    if (parser_ != nullptr) {
        XML_ParsingStatus status;
        XML_GetParsingStatus(parser_, &status);
        if (status.parsing == XML_SUSPENDED)
            XML_StopParser(parser_, XML_FALSE);
        XML_ParserFree(parser_);
        parser_ = nullptr;
    }
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    buffer_.clear();
    current_ = nullptr;
    bytesRead_ = 0;
    stack_.clear();
    return true;
}

CQN_XmlSaxElement* CQN_XmlReaderSAX::ReadElement()
{
    // Cleared first, so that a non-null value after the parser has run means a new start tag.
    current_ = nullptr;
    if (parser_ == nullptr || file_ == nullptr)
        return nullptr;
    for (;;) {
        XML_ParsingStatus status;
        XML_GetParsingStatus(parser_, &status);
        if (status.parsing == XML_FINISHED)
            return nullptr;
        XML_Status result;
        // A suspended parser still holds the unparsed rest of its chunk, so it is resumed before
        // more is read: three start tags in one chunk take three calls but one read.
        if (status.parsing == XML_SUSPENDED) {
            result = XML_ResumeParser(parser_);
        } else {
            // A read of 0 bytes is passed on as the final piece; expat then reports an error if
            // elements are still open, or finishes, and the next turn of the loop returns null.
            const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            bytesRead_ += static_cast<std::uint32_t>(got);
            result =
                XML_Parse(parser_, buffer_.data(), static_cast<int>(got), got == 0 ? XML_TRUE : XML_FALSE);
        }
        if (result == XML_STATUS_ERROR) {
            // The end of the sequence: a later call answers null at once.
            XML_StopParser(parser_, XML_FALSE);
            std::fclose(file_);
            file_ = nullptr;
            return nullptr;
        }
        if (current_ != nullptr)
            return current_;
    }
}

void CQN_XmlReaderSAX::DiscardClosed()
{
    while (!stack_.empty() && stack_.back()->closed_)
        stack_.pop_back();
}

void CQN_XmlReaderSAX::OnStart(void* self, const char* name, const char** attributes)
{
    auto* reader = static_cast<CQN_XmlReaderSAX*>(self);
    reader->DiscardClosed();
    reader->stack_.push_back(std::make_unique<CQN_XmlSaxElement>(name, attributes));
    reader->current_ = reader->stack_.back().get();
    XML_StopParser(reader->parser_, XML_TRUE);
}

// Only marks the record, because for an empty element such as `<b/>` expat may still call this
// after the start handler has suspended it, when the caller has yet to read the record. In
// `<a><b/><c/></a>`, `b` is freed when `c` starts, and `c` when `a` ends.
void CQN_XmlReaderSAX::OnEnd(void* self, const char* name)
{
    auto* reader = static_cast<CQN_XmlReaderSAX*>(self);
    auto& stack = reader->stack_;
    // The innermost record still open is this element's: expat matches end tags to start tags.
    (void)name;
    reader->DiscardClosed();
    if (!stack.empty())
        stack.back()->closed_ = true;
}
