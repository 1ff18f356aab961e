/*
 * Builds an element tree from expat's events and prints such a tree back as XML. Load feeds the
 * input to expat in chunks; the static handlers get the parser object back through the user data
 * pointer and add each event to the innermost open element, or to the markup before or after the
 * root. Finish then either hands the tree over or drops it, and resets the parser for the next
 * document. The printer walks the tree recursively and passes down whether line breaks may be
 * added. Parser and printer ask the same WhiteSpaceCounts, so the printer adds no layout in places
 * where the parser had to keep white space.
 */
#include "foundation/xml/XmlTree.h"

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace {

// Bounds what one Read can answer, so the narrowing to int for XML_Parse in Load cannot overflow.
constexpr std::size_t kChunk = 1024;
/// A document nested deeper than this fails to load: no file of ours comes near it.
constexpr std::size_t kMaxDepth = 1024;

// Answers a view into the caller's characters, so a caller that keeps the result must copy it
// before that storage changes, as Finish does.
std::string_view Trimmed(std::string_view text)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

/// The element's name without its namespace prefix.
std::string_view LocalName(std::string_view name)
{
    // "svg:text" becomes "text"; a name without a colon comes back whole.
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

/// Whether white space in the element separates words, so that none may be
/// dropped from it or added to it: in SVG text content and under the nearest
/// xml:space that asks to preserve it.
bool WhiteSpaceCounts(const CQN_XmlTreeElement* element)
{
    // The two rules reach differently far. Only the nearest xml:space is obeyed, so one that does
    // not say "preserve" hides those further out. A text element counts at any distance, so the
    // walk goes on after xml:space is settled: a tspan with xml:space="default" still answers
    // true.
    bool spaceRuleSeen = false;
    for (; element != nullptr; element = element->GetParent()) {
        const std::string_view name = LocalName(element->GetName());
        if (name == "text" || name == "tspan" || name == "textPath" || name == "tref" || name == "altGlyph")
            return true;
        if (!spaceRuleSeen)
            if (const CQN_XmlTreeAttribute* space = element->FindAttribute("xml:space")) {
                if (space->value == "preserve")
                    return true;
                spaceRuleSeen = true;
            }
    }
    return false;
}

/// Whether markup kept inside an element is a node of its own (a comment or
/// a processing instruction), which may stand on its own line, rather than
/// part of the element's text (a CDATA section or an entity reference).
bool StandsAlone(std::string_view markup)
{
    // A CDATA section begins with "<!" too, so the test needs the full "<!--".
    return markup.starts_with("<!--") || markup.starts_with("<?");
}

} // namespace

// Works byte by byte on UTF-8. Line feed and tab become references in attributes alone, because a
// reader turns them into blanks there. A carriage return becomes one in text as well, since a
// reader would turn a raw one into a line feed.
std::string XmlTreeEscape(std::string_view text, bool attribute)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        case '\n':
            out += attribute ? "&#xA;" : "\n";
            break;
        case '\t':
            out += attribute ? "&#x9;" : "\t";
            break;
        // The cast below matters where char is signed: the bytes of a multi-byte UTF-8 character
        // would compare as negative and be left out.
        default:
            // The other control characters have no form in XML, not even as
            // references: a file holding one opens in no reader.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

// --- elements ------------------------------------------------------------------

CQN_XmlTreeElement::~CQN_XmlTreeElement()
{
    // Each element taken from the pending list hands its child elements over
    // before it goes, so none is freed with children of its own.
    std::vector<std::unique_ptr<CQN_XmlTreeElement>> pending;
    // Letting the nested unique_ptrs free each other would use stack for every level. With a
    // holding b holding c, the list starts as b; taking b adds c and frees b empty, then c goes
    // the same way.
    for (Node& node : nodes_)
        if (node.element)
            pending.push_back(std::move(node.element));
    while (!pending.empty()) {
        std::unique_ptr<CQN_XmlTreeElement> element = std::move(pending.back());
        pending.pop_back();
        for (Node& node : element->nodes_)
            if (node.element)
                pending.push_back(std::move(node.element));
    }
}

CQN_XmlTreeElement* CQN_XmlTreeElement::AddChild(std::string_view name)
{
    return AppendElement(Create(name));
}

CQN_XmlTreeElement* CQN_XmlTreeElement::AppendElement(std::unique_ptr<CQN_XmlTreeElement> child)
{
    if (child == nullptr)
        return nullptr;
    // Only an element without a parent is accepted, so one that sits in a tree has to go through
    // Detach first.
    if (child->parent_ != nullptr)
        return nullptr; // still owned elsewhere
    child->parent_ = this;
    Node node;
    node.kind = NodeKind::Element;
    node.element = std::move(child);
    nodes_.push_back(std::move(node));
    ++childCount_;
    // The node holds the element by pointer, so this address stays valid when nodes_ grows. The
    // parser's open_ stack depends on that.
    return nodes_.back().element.get();
}

// Finds itself among the parent's nodes by address, so siblings of the same name are not confused.
// A root has no parent and answers null.
std::unique_ptr<CQN_XmlTreeElement> CQN_XmlTreeElement::Detach()
{
    CQN_XmlTreeElement* parent = parent_;
    if (parent == nullptr)
        return nullptr;
    for (auto it = parent->nodes_.begin(); it != parent->nodes_.end(); ++it) {
        if (it->kind == NodeKind::Element && it->element.get() == this) {
            // Ownership moves out before the erase; erasing a node that still held the element
            // would destroy this object inside its own method.
            std::unique_ptr<CQN_XmlTreeElement> self = std::move(it->element);
            parent->nodes_.erase(it);
            --parent->childCount_;
            parent_ = nullptr;
            return self;
        }
    }
    return nullptr;
}

CQN_XmlTreeElement* CQN_XmlTreeElement::FindChild(std::string_view name) const
{
    for (const Node& node : nodes_)
        if (node.kind == NodeKind::Element && node.element->name_ == name)
            return node.element.get();
    return nullptr;
}

CQN_XmlTreeAttribute* CQN_XmlTreeElement::FindAttribute(std::string_view name) const
{
    for (const auto& attribute : attributes_)
        if (attribute->name == name)
            return attribute.get();
    return nullptr;
}

// Keeps attribute names unique and their order stable, so a changed attribute is printed where it
// stood.
CQN_XmlTreeAttribute* CQN_XmlTreeElement::SetAttribute(std::string_view name, std::string_view value)
{
    if (CQN_XmlTreeAttribute* existing = FindAttribute(name)) {
        existing->value = value;
        return existing;
    }
    auto attribute = std::make_unique<CQN_XmlTreeAttribute>();
    attribute->name = name;
    attribute->value = value;
    attribute->owner = this;
    attributes_.push_back(std::move(attribute));
    return attributes_.back().get();
}

// Text nodes alone are removed; child elements and markup, CDATA sections included, stay in order.
// Text "a", a child and text "b" set to "c" become "c" and the child. Empty text just removes the
// old text.
void CQN_XmlTreeElement::SetContents(std::string_view text)
{
    std::erase_if(nodes_, [](const Node& node) { return node.kind == NodeKind::Text; });
    if (text.empty())
        return;
    Node node;
    node.kind = NodeKind::Text;
    node.text = text;
    nodes_.insert(nodes_.begin(), std::move(node));
}

// CDATA sections and entity references kept as markup are left out: a<![CDATA[b]]>c answers "ac".
std::string CQN_XmlTreeElement::GetContents() const
{
    std::string text;
    for (const Node& node : nodes_)
        if (node.kind == NodeKind::Text)
            text += node.text;
    return text;
}

// Joins onto a text node at the end, because expat may deliver one run of characters in several
// calls, for instance around line feeds or at a chunk border.
void CQN_XmlTreeElement::AppendText(std::string_view text)
{
    if (text.empty())
        return;
    if (!nodes_.empty() && nodes_.back().kind == NodeKind::Text) {
        nodes_.back().text.append(text);
        return;
    }
    Node node;
    node.kind = NodeKind::Text;
    node.text = text;
    nodes_.push_back(std::move(node));
}

// Starts a new node on each call, so a comment and a CDATA section that follows it stay apart and
// StandsAlone can judge each by its first characters.
void CQN_XmlTreeElement::AppendMarkup(std::string_view markup)
{
    if (markup.empty())
        return;
    Node node;
    node.kind = NodeKind::Markup;
    node.text = markup;
    nodes_.push_back(std::move(node));
}

// --- file input and output -------------------------------------------------------

std::size_t CQN_XmlTreeFileReader::Read(std::span<char> buffer)
{
    return file_ != nullptr ? std::fread(buffer.data(), 1, buffer.size(), file_) : 0;
}

bool CQN_XmlTreeFileReader::AtEnd() const
{
    // Without a stream the input counts as ended, not as failed. Load then gives expat an empty
    // final chunk, which it rejects for want of a root element.
    return file_ == nullptr || std::feof(file_) != 0;
}

bool CQN_XmlTreeFileReader::HasError() const
{
    // A short count from fread does not tell the end of the file from an error, so Load asks this
    // after each Read.
    return file_ != nullptr && std::ferror(file_) != 0;
}

void CQN_XmlTreeFileReader::Close()
{
    if (file_ != nullptr && file_ != stdin)
        std::fclose(file_);
    // Clearing the pointer makes a second call, such as the destructor's after an explicit Close,
    // do nothing.
    file_ = nullptr;
}

std::size_t CQN_XmlTreeFileWriter::Write(std::string_view bytes)
{
    if (file_ == nullptr)
        return 0;
    return std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

bool CQN_XmlTreeFileWriter::Close()
{
    bool ok = true;
    // Closing flushes what the stream still buffers, so a full disk may show up only here. The
    // destructor discards this answer; a caller that needs it must call Close itself. Later calls
    // answer true.
    if (file_ != nullptr && file_ != stdout && file_ != stderr)
        ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

// --- parser ------------------------------------------------------------------------

std::unique_ptr<CQN_XmlTreeParser> CQN_XmlTreeParser::Create()
{
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<CQN_XmlTreeParser> parser(new CQN_XmlTreeParser());
    // With null expat takes the encoding from the document itself. This parser does no namespace
    // processing, so names keep their prefixes as written and can be printed back.
    parser->parser_ = XML_ParserCreate(nullptr);
    if (parser->parser_ == nullptr)
        return nullptr;
    parser->InstallHandlers();
    parser->ignoreWhiteSpace_ = true;
    return parser;
}

CQN_XmlTreeParser::~CQN_XmlTreeParser()
{
    Reset();
    if (parser_ != nullptr)
        XML_ParserFree(parser_);
}

void CQN_XmlTreeParser::InstallHandlers()
{
    XML_SetUserData(parser_, this);
    // No external entity or DTD subset is ever read.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    // With a handler of its own the declaration stays out of the default handler, and so out of
    // the preamble; the printer writes a fresh one.
    XML_SetXmlDeclHandler(parser_, &OnDeclaration);
    // Internal entity references reach the default handler unexpanded, so they are kept as written.
    XML_SetDefaultHandler(parser_, &OnDefault);
    // Comments, processing instructions and the document type have no handler here, which is what
    // sends them to OnDefault. Giving one of them its own handler would take it out of the kept
    // markup.
    XML_SetElementHandler(parser_, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(parser_, &OnCharacters);
    XML_SetCdataSectionHandler(parser_, &OnCdataStart, &OnCdataEnd);
}

void CQN_XmlTreeParser::Reset()
{
    // The stack holds bare pointers into the tree under building_, so the two are cleared
    // together. ignoreWhiteSpace_ belongs to the parser, not to the document, and is left alone.
    open_.clear();
    building_.reset();
    tree_.reset();
    preamble_.clear();
    epilogue_.clear();
    inCdata_ = false;
    failed_ = false;
    if (parser_ != nullptr) {
        // Resetting makes expat forget its handlers and user data, so they must be installed again
        // each time.
        XML_ParserReset(parser_, nullptr);
        InstallHandlers();
    }
}

bool CQN_XmlTreeParser::Begin()
{
    Reset();
    if (parser_ == nullptr)
        return false;
    // The handlers use tree_ without a check, so it has to exist before the first byte is parsed.
    tree_ = std::make_unique<CQN_XmlTree>();
    return true;
}

std::unique_ptr<CQN_XmlTree> CQN_XmlTreeParser::Finish(bool ok)
{
    std::unique_ptr<CQN_XmlTree> tree;
    // The root is set when its end tag arrives, so a tree without one is incomplete.
    if (ok && !failed_ && tree_ != nullptr && tree_->root != nullptr) {
        // The tree is taken out before Reset, which would destroy it. The trimmed views point into
        // preamble_ and epilogue_, so they are copied before that too. Markup that is white space
        // alone leaves the optional unset.
        tree = std::move(tree_);
        if (const std::string_view pre = Trimmed(preamble_); !pre.empty())
            tree->preamble = std::string(pre);
        if (const std::string_view post = Trimmed(epilogue_); !post.empty())
            tree->epilogue = std::string(post);
    }
    Reset();
    return tree;
}

std::unique_ptr<CQN_XmlTree> CQN_XmlTreeParser::Load(CQN_XmlTreeInput& input)
{
    if (!Begin())
        return nullptr;
    std::vector<char> buffer(kChunk);
    for (;;) {
        const std::size_t got = input.Read(buffer);
        if (input.HasError())
            return Finish(false);
        // The end of a C stream shows only once a read runs past it. A file of exactly 1024 bytes
        // gives a full chunk that is not final, then a read of 0 bytes, and expat accepts that
        // empty chunk as the final one. Testing for 0 also ends the loop on an input that has
        // nothing more but does not report its end.
        const bool final = input.AtEnd() || got == 0;
        if (XML_Parse(parser_, buffer.data(), static_cast<int>(got), final ? XML_TRUE : XML_FALSE) ==
                XML_STATUS_ERROR ||
            failed_)
            return Finish(false);
        if (final)
            return Finish(true);
    }
}

void CQN_XmlTreeParser::OnDeclaration(void* self, const char* version, const char* encoding, int standalone)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    if (version != nullptr)
        parser->tree_->version = version;
    if (encoding != nullptr)
        parser->tree_->encoding = encoding;
    // Expat passes -1 for no standalone part, 0 for "no" and 1 for "yes"; adding one gives Absent,
    // No and Yes.
    parser->tree_->standalone = static_cast<XmlStandalone>(standalone + 1);
}

void CQN_XmlTreeParser::OnDefault(void* self, const char* text, int length)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    // The text is not null-terminated, so its length must be used.
    const std::string_view markup(text, static_cast<std::size_t>(length));
    if (!parser->open_.empty())
        parser->open_.back()->AppendMarkup(markup);
    else if (parser->tree_->root != nullptr)
        parser->epilogue_.append(markup);
    else
        parser->preamble_.append(markup);
}

void CQN_XmlTreeParser::OnStart(void* self, const char* name, const char** attributes)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    // The check comes before the push: 1024 elements may be open, and the next one inside them
    // fails the load. This also bounds the recursion of PrintElement for loaded trees.
    if (parser->open_.size() >= kMaxDepth) {
        parser->failed_ = true;
        // Expat may still report the end of an empty element after being stopped. The pop that
        // follows does no harm, since failed_ makes Finish drop the tree.
        XML_StopParser(parser->parser_, XML_FALSE);
        return;
    }
    auto element = CQN_XmlTreeElement::Create(name);
    // Names and values alternate, and a null name ends the list.
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2)
        element->SetAttribute(pair[0], pair[1]);
    CQN_XmlTreeElement* added = nullptr;
    if (parser->open_.empty()) {
        // The root waits in building_ until it closes, because OnDefault takes a set tree root to
        // mean that the root has ended.
        parser->building_ = std::move(element);
        added = parser->building_.get();
    } else {
        added = parser->open_.back()->AppendElement(std::move(element));
    }
    parser->open_.push_back(added);
}

void CQN_XmlTreeParser::OnEnd(void* self, const char* /*name*/)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    if (parser->open_.empty())
        return;
    CQN_XmlTreeElement* element = parser->open_.back();
    // The element is complete here but still linked to its ancestors, which WhiteSpaceCounts
    // needs. In a g holding a line feed, a path and another line feed, both text nodes go and the
    // path stays; with one letter among them, all of it would stay.
    if (parser->ignoreWhiteSpace_ && !WhiteSpaceCounts(element)) {
        auto& nodes = element->nodes_;
        // References and CDATA sections are text, so the white space beside
        // them is too; only beside elements, comments and instructions is it
        // layout.
        const bool onlyWhiteSpace = std::all_of(nodes.begin(), nodes.end(), [](const auto& node) {
            switch (node.kind) {
            case CQN_XmlTreeElement::NodeKind::Text:
                return Trimmed(node.text).empty();
            case CQN_XmlTreeElement::NodeKind::Markup:
                return StandsAlone(node.text);
            default:
                return true;
            }
        });
        if (onlyWhiteSpace)
            std::erase_if(nodes,
                          [](const auto& node) { return node.kind == CQN_XmlTreeElement::NodeKind::Text; });
    }
    parser->open_.pop_back();
    if (parser->open_.empty())
        parser->tree_->root = std::move(parser->building_);
}

void CQN_XmlTreeParser::OnCharacters(void* self, const char* text, int length)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    if (parser->open_.empty())
        return;
    const std::string_view piece(text, static_cast<std::size_t>(length));
    CQN_XmlTreeElement* element = parser->open_.back();
    // Characters of a CDATA section go unescaped into the node OnCdataStart opened, since the
    // printer writes markup as it is. Without the inCdata_ test, text that follows a comment would
    // be added to the comment.
    if (parser->inCdata_ && !element->nodes_.empty() &&
        element->nodes_.back().kind == CQN_XmlTreeElement::NodeKind::Markup)
        element->nodes_.back().text.append(piece);
    else
        element->AppendText(piece);
}

void CQN_XmlTreeParser::OnCdataStart(void* self)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    if (parser->open_.empty())
        return;
    // The node grows over three kinds of event: "<![CDATA[" here, then "<![CDATA[x<y" from
    // OnCharacters, then "<![CDATA[x<y]]>" at the end.
    parser->open_.back()->AppendMarkup("<![CDATA[");
    parser->inCdata_ = true;
}

void CQN_XmlTreeParser::OnCdataEnd(void* self)
{
    auto* parser = static_cast<CQN_XmlTreeParser*>(self);
    parser->inCdata_ = false;
    if (!parser->open_.empty() && !parser->open_.back()->nodes_.empty())
        parser->open_.back()->nodes_.back().text.append("]]>");
}

// --- printer ------------------------------------------------------------------------

bool CQN_XmlTreePrinter::Put(std::string_view text)
{
    // A short write counts as a failure. output_ is set only while PrintTree runs, so this must
    // not be called outside it.
    return output_->Write(text) == text.size();
}

bool CQN_XmlTreePrinter::PrintTree(const CQN_XmlTree& tree, CQN_XmlTreeOutput& output)
{
    output_ = &output;
    std::string head = "<?xml version=\"" + XmlTreeEscape(tree.version, true) + "\" encoding=\"UTF-8\"";
    if (tree.standalone == XmlStandalone::No)
        head += " standalone=\"no\"";
    else if (tree.standalone == XmlStandalone::Yes)
        head += " standalone=\"yes\"";
    head += "?>";
    // Line feeds are layout: without indentation the printer writes none.
    if (indent_)
        head += "\n\n";
    bool ok = Put(head);
    // Preamble and epilogue are markup already and go out unescaped. After a failed write ok stays
    // false and the remaining steps are skipped.
    if (ok && tree.preamble)
        ok = Put(*tree.preamble) && (!indent_ || Put("\n\n"));
    if (ok && tree.root != nullptr)
        ok = PrintElement(*tree.root, 0, true);
    if (ok && tree.epilogue)
        ok = Put(*tree.epilogue) && (!indent_ || Put("\n"));
    output_ = nullptr;
    return ok;
}

// The flag laidOut says whether the parent put its children on lines of their own. Once it is
// false it stays so for the whole subtree, because a line break added deeper down would still
// become part of the text around it.
bool CQN_XmlTreePrinter::PrintElement(const CQN_XmlTreeElement& element, std::uint32_t level, bool laidOut)
{
    const bool lineUp = indent_ && laidOut;
    std::string tag;
    if (lineUp)
        tag.append(static_cast<std::size_t>(level) * spaces_, ' ');
    tag += "<" + element.GetName();
    for (const auto& attribute : element.GetAttributes())
        tag += " " + attribute->name + "=\"" + XmlTreeEscape(attribute->value, true) + "\"";
    const auto& nodes = element.GetNodes();
    // Start and end tag with nothing between them are also printed in the short form.
    if (nodes.empty()) {
        tag += lineUp ? "/>\n" : "/>";
        return Put(tag);
    }
    // Only elements that hold nothing but elements, comments and processing
    // instructions are laid out by the printer; any text (character data,
    // a CDATA section, an entity reference) keeps the content exactly as it
    // came, its elements and theirs included, and so does an element where
    // white space would part words.
    bool onlyChildren = true;
    for (const auto& node : nodes)
        onlyChildren =
            onlyChildren && (node.kind == CQN_XmlTreeElement::NodeKind::Element ||
                             (node.kind == CQN_XmlTreeElement::NodeKind::Markup && StandsAlone(node.text)));
    // lineUp governs the space around this element, layChildren the space inside it. With two
    // blanks per level, a p at level 1 holding "a" and an empty b prints as "  <p>a<b/></p>" and a
    // line feed: indented itself, untouched within.
    const bool layChildren = lineUp && onlyChildren && !WhiteSpaceCounts(&element);
    tag += layChildren ? ">\n" : ">";
    if (!Put(tag))
        return false;
    for (const auto& node : nodes) {
        bool ok = true;
        switch (node.kind) {
        case CQN_XmlTreeElement::NodeKind::Element:
            ok = PrintElement(*node.element, level + 1, layChildren);
            break;
        case CQN_XmlTreeElement::NodeKind::Text:
            ok = Put(XmlTreeEscape(node.text, false));
            break;
        case CQN_XmlTreeElement::NodeKind::Markup:
            if (layChildren)
                ok = Put(std::string(static_cast<std::size_t>(level + 1) * spaces_, ' ') + node.text + "\n");
            else
                ok = Put(node.text);
            break;
        }
        if (!ok)
            return false;
    }
    std::string end;
    // The end tag is indented only if the children stood on lines of their own; otherwise the
    // blanks would join the content.
    if (layChildren)
        end.append(static_cast<std::size_t>(level) * spaces_, ' ');
    end += "</" + element.GetName() + ">";
    if (lineUp)
        end += "\n";
    return Put(end);
}

bool CQN_XmlTreePrinter::SaveTree(const CQN_XmlTree& tree, const CQN_FilePath& path)
{
    // The whole document is printed into memory first, so a failed print leaves the file on disk
    // as it was.
    CQN_XmlTreeStringWriter text;
    if (!PrintTree(tree, text))
        return false;
    return WriteFileAtomically(path.GetPathUtf8(), std::string_view(text.text));
}
