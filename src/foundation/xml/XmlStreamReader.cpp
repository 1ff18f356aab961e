#include "foundation/xml/XmlStreamReader.h"

#include "foundation/files/RegularFile.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <limits>
#include <unistd.h>

namespace {

/// The options of `CQN_XmlReader`: no messages, huge documents, never the
/// network; entities are not substituted and no DTD is loaded.
constexpr int kParseOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE | XML_PARSE_NONET |
                              XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

constexpr int kElement = XML_READER_TYPE_ELEMENT;
constexpr int kEndElement = XML_READER_TYPE_END_ELEMENT;

/// True when the text may declare entities: it holds "<!ENTITY" anywhere.
/// Declarations stand only in a document type, but looking at every byte
/// needs no parsing; a false alarm only costs the huge-text allowance.
bool MayDeclareEntities(std::string_view text)
{
    return text.find("<!ENTITY") != std::string_view::npos;
}

/// The same for a file, read in blocks that overlap by the word's length.
bool FileMayDeclareEntities(int fd)
{
    constexpr std::size_t kBlock = 1 << 20;
    constexpr std::size_t kWord = 8; // "<!ENTITY"
    std::string block(kBlock + kWord, '\0');
    std::size_t kept = 0;
    for (;;) {
        const ssize_t got = ::read(fd, block.data() + kept, kBlock);
        if (got < 0)
            return true; // unreadable here: read it the careful way
        if (got == 0)
            return false;
        const std::size_t have = kept + static_cast<std::size_t>(got);
        if (MayDeclareEntities(std::string_view(block.data(), have)))
            return true;
        kept = std::min(kWord - 1, have);
        std::copy(block.begin() + static_cast<std::ptrdiff_t>(have - kept), block.begin() + static_cast<std::ptrdiff_t>(have),
                  block.begin());
    }
}

/// A document that declares its own entities loses the allowance for huge
/// texts: libxml2 then applies its amplification limits to every expansion
/// it makes (attribute values are expanded once to check them), so a few
/// kilobytes of nested entities fail instead of growing to gigabytes, as in
/// the tree reader. The program's own files never declare entities.
int OptionsFor(bool declaresEntities)
{
    return declaresEntities ? kParseOptions & ~XML_PARSE_HUGE : kParseOptions;
}

/// Reads the whole text once without keeping anything: true when it is
/// well-formed to its end.
bool WellFormed(xmlTextReaderPtr reader)
{
    if (reader == nullptr)
        return false;
    int step = 0;
    bool anyElement = false;
    while ((step = xmlTextReaderRead(reader)) == 1)
        anyElement = anyElement || xmlTextReaderNodeType(reader) == kElement;
    xmlFreeTextReader(reader);
    return step == 0 && anyElement;
}

} // namespace

// --- element ---------------------------------------------------------------------

CQN_XmlNode CQN_XmlStreamElement::Whole() const
{
    return reader_ != nullptr && reader_->IsCurrent(serial_) ? reader_->Expand() : CQN_XmlNode();
}

CQN_XmlNode CQN_XmlStreamElement::Kept() const
{
    return reader_ != nullptr && reader_->IsCurrent(serial_) ? reader_->Preserve() : CQN_XmlNode();
}

CQN_XmlStreamChildren CQN_XmlStreamElement::Children() const
{
    return CQN_XmlStreamChildren(reader_, depth_);
}

void CQN_XmlStreamChildren::Advance()
{
    CQN_XmlStreamReader& r = *reader_;
    if (reader_ == nullptr) {
        current_ = {};
        return;
    }
    if (!started_) {
        started_ = true;
        // The walk begins on the parent's start tag; an empty element has no
        // children to look for.
        if (!r.more_ || !r.AtStartOf(depth_) || xmlTextReaderIsEmptyElement(r.reader_) == 1) {
            current_ = {};
            return;
        }
        (void)r.Step();
    } else if (current_) {
        // Past what the caller left of the last child: all of it when it was
        // not entered, else the rest up to and including its end tag.
        if (r.IsCurrent(current_.serial_)) {
            (void)r.Skip();
        } else {
            while (r.more_ && !r.AtEndOf(depth_ + 1))
                (void)r.Step();
            if (r.more_)
                (void)r.Step();
        }
    }
    current_ = {};
    while (r.more_) {
        const int depth = r.Depth();
        if (depth <= depth_)
            return; // the parent's end tag
        if (depth == depth_ + 1 && xmlTextReaderNodeType(r.reader_) == kElement) {
            current_ = r.CurrentElement();
            return;
        }
        (void)r.Step();
    }
}

// --- reader ----------------------------------------------------------------------

CQN_XmlStreamReader::~CQN_XmlStreamReader()
{
    Close();
}

void CQN_XmlStreamReader::Close()
{
    if (reader_ != nullptr)
        xmlFreeTextReader(reader_);
    reader_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    more_ = false;
}

bool CQN_XmlStreamReader::Start(_xmlTextReader* reader)
{
    xmlInitParser();
    failed_ = false;
    reader_ = reader;
    more_ = reader_ != nullptr;
    return more_;
}

bool CQN_XmlStreamReader::LoadFromFile(const CQN_FilePath& path)
{
    Close();
    if (path.IsEmpty())
        return false;
    // The file is read through a descriptor of our own, as the tree reader
    // does, so that no name is ever taken for an address; the reader leaves
    // the descriptor open, and `Close` closes it.
    const auto open = [&](int& fd, int options) -> xmlTextReaderPtr {
        fd = OpenRegularFile(path.GetPathUtf8());
        if (fd < 0)
            return nullptr;
        xmlTextReaderPtr reader = xmlReaderForFd(fd, nullptr, nullptr, options);
        if (reader == nullptr) {
            ::close(fd);
            fd = -1;
        }
        return reader;
    };
    int options = kParseOptions;
    {
        const int fd = OpenRegularFile(path.GetPathUtf8());
        if (fd < 0)
            return false;
        options = OptionsFor(FileMayDeclareEntities(fd));
        ::close(fd);
    }
    int checked = -1;
    const bool wellFormed = WellFormed(open(checked, options));
    if (checked >= 0)
        ::close(checked);
    if (!wellFormed)
        return false;
    return Start(open(fd_, options));
}

bool CQN_XmlStreamReader::LoadFromMemory(std::string_view bytes)
{
    Close();
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const int options = OptionsFor(MayDeclareEntities(bytes));
    const auto open = [&] {
        return xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    };
    if (!WellFormed(open()))
        return false;
    return Start(open());
}

bool CQN_XmlStreamReader::Step()
{
    return Move(xmlTextReaderRead);
}

bool CQN_XmlStreamReader::Skip()
{
    return Move(xmlTextReaderNext);
}

bool CQN_XmlStreamReader::Move(int (*step)(_xmlTextReader*))
{
    if (!more_)
        return false;
    ++serial_;
    const int result = step(reader_);
    more_ = result == 1;
    failed_ = failed_ || result < 0;
    return more_;
}

CQN_XmlStreamElement CQN_XmlStreamReader::GetRoot()
{
    while (more_ && xmlTextReaderNodeType(reader_) != kElement)
        (void)Step();
    return more_ ? CurrentElement() : CQN_XmlStreamElement();
}

CQN_XmlStreamElement CQN_XmlStreamReader::CurrentElement()
{
    return CQN_XmlStreamElement(this, CQN_XmlNode(xmlTextReaderCurrentNode(reader_)), Depth(), serial_);
}

int CQN_XmlStreamReader::Depth() const
{
    return more_ ? xmlTextReaderDepth(reader_) : -1;
}

bool CQN_XmlStreamReader::AtStartOf(int depth) const
{
    return more_ && xmlTextReaderDepth(reader_) == depth && xmlTextReaderNodeType(reader_) == kElement;
}

bool CQN_XmlStreamReader::AtEndOf(int depth) const
{
    return more_ && xmlTextReaderDepth(reader_) == depth && xmlTextReaderNodeType(reader_) == kEndElement;
}

CQN_XmlNode CQN_XmlStreamReader::Expand()
{
    if (!more_)
        return CQN_XmlNode();
    xmlNodePtr node = xmlTextReaderExpand(reader_);
    if (node == nullptr)
        failed_ = true;
    return CQN_XmlNode(node);
}

CQN_XmlNode CQN_XmlStreamReader::Preserve()
{
    const CQN_XmlNode node = Expand();
    if (node && xmlTextReaderPreserve(reader_) == nullptr)
        failed_ = true;
    return node;
}
