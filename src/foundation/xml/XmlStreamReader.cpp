#include "foundation/xml/XmlStreamReader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

/// The options of `CQN_XmlReader`: no messages, huge documents, never the
/// network; entities are not substituted and no DTD is loaded.
constexpr int kParseOptions = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE | XML_PARSE_NONET |
                              XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

constexpr int kElement = XML_READER_TYPE_ELEMENT;
constexpr int kEndElement = XML_READER_TYPE_END_ELEMENT;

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
    const auto open = [&](int& fd) -> xmlTextReaderPtr {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        xmlTextReaderPtr reader = xmlReaderForFd(fd, nullptr, nullptr, kParseOptions);
        if (reader == nullptr) {
            ::close(fd);
            fd = -1;
        }
        return reader;
    };
    int checked = -1;
    const bool wellFormed = WellFormed(open(checked));
    if (checked >= 0)
        ::close(checked);
    if (!wellFormed)
        return false;
    return Start(open(fd_));
}

bool CQN_XmlStreamReader::LoadFromMemory(std::string_view bytes)
{
    Close();
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const auto open = [&] {
        return xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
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
