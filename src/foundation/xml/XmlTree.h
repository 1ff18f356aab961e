#pragma once
/// A small XML document tree with a loader over expat and a printer. The
/// design library uses it to open the SVG file of a library entry, replace
/// its metadata element and write the whole document back, and to read that
/// element when it lists its entries.
///
/// Unlike `CQN_XmlReader` it keeps everything a rewrite must not lose: the
/// declaration's version and standalone part, the markup before the root
/// (comments, the document type declaration) and after it, and inside each
/// element all content in document order: text exactly as it was, child
/// elements, comments, processing instructions, CDATA sections and entity
/// references. The one exception is white space that carries nothing: an
/// element holding no other text loses it on load (see `CQN_XmlTreeParser`).
/// Printing declares UTF-8, because the tree holds UTF-8 whatever the file
/// declared. `SaveTree` replaces a file only after a complete write.
///
/// Trees, parsers and printers belong to the thread that uses them.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CQN_FilePath;
class CQN_XmlTreeElement;
struct XML_ParserStruct;

/// The declaration's standalone part.
enum class XmlStandalone : std::int32_t { Absent = 0, No = 1, Yes = 2 };

class CQN_XmlTreeAttribute
{
public:
    std::string name;
    std::string value;
    CQN_XmlTreeElement* owner = nullptr;
};

/// An element: its name, attributes in order, and its content in order.
/// Owns its children; a child knows its parent.
class CQN_XmlTreeElement
{
public:
    enum class NodeKind {
        Element, ///< a child element
        Text,    ///< character data, unescaped; printed escaped
        Markup,  ///< comments, instructions, CDATA, entity references; printed as they are
    };
    struct Node
    {
        NodeKind kind = NodeKind::Text;
        std::string text;
        std::unique_ptr<CQN_XmlTreeElement> element;
    };

    explicit CQN_XmlTreeElement(std::string_view name) : name_(name) {}
    CQN_XmlTreeElement(const CQN_XmlTreeElement&) = delete;
    CQN_XmlTreeElement& operator=(const CQN_XmlTreeElement&) = delete;
    /// Frees the subtree one element at a time, whatever its depth.
    ~CQN_XmlTreeElement();

    static std::unique_ptr<CQN_XmlTreeElement> Create(std::string_view name)
    {
        return std::make_unique<CQN_XmlTreeElement>(name);
    }

    /// A new element of that name, appended as the last child.
    CQN_XmlTreeElement* AddChild(std::string_view name);
    /// Appends the child as the last child and answers it.
    CQN_XmlTreeElement* AppendElement(std::unique_ptr<CQN_XmlTreeElement> child);
    /// Unlinks this element from its parent and hands it over; null for an
    /// element without a parent.
    std::unique_ptr<CQN_XmlTreeElement> Detach();
    /// The first child element whose name equals the name byte for byte.
    [[nodiscard]] CQN_XmlTreeElement* FindChild(std::string_view name) const;
    [[nodiscard]] CQN_XmlTreeAttribute* FindAttribute(std::string_view name) const;
    /// Replaces the value of an attribute of that name in its place, or
    /// appends a new attribute.
    CQN_XmlTreeAttribute* SetAttribute(std::string_view name, std::string_view value);
    void SetName(std::string_view name) { name_ = name; }
    /// Replaces the element's text with one text ahead of its other content.
    void SetContents(std::string_view text);
    /// The element's own text, its pieces joined; nested elements not included.
    [[nodiscard]] std::string GetContents() const;
    /// Appends text or markup after the present content.
    void AppendText(std::string_view text);
    void AppendMarkup(std::string_view markup);

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] CQN_XmlTreeElement* GetParent() const { return parent_; }
    [[nodiscard]] std::uint32_t GetChildCount() const { return childCount_; }
    [[nodiscard]] std::uint32_t GetAttributeCount() const
    {
        return static_cast<std::uint32_t>(attributes_.size());
    }
    [[nodiscard]] const std::vector<Node>& GetNodes() const { return nodes_; }
    [[nodiscard]] const std::vector<std::unique_ptr<CQN_XmlTreeAttribute>>& GetAttributes() const
    {
        return attributes_;
    }

private:
    friend class CQN_XmlTreeParser;

    std::string name_;
    CQN_XmlTreeElement* parent_ = nullptr;
    std::vector<Node> nodes_;
    std::uint32_t childCount_ = 0;
    std::vector<std::unique_ptr<CQN_XmlTreeAttribute>> attributes_;
};

class CQN_XmlTree
{
public:
    std::string version = "1.0";
    /// The declared encoding as read; the printer always declares UTF-8.
    std::string encoding = "UTF-8";
    /// Markup before the root element, white space trimmed at both ends.
    std::optional<std::string> preamble;
    /// Markup after the root element, trimmed likewise.
    std::optional<std::string> epilogue;
    XmlStandalone standalone = XmlStandalone::Absent;
    std::unique_ptr<CQN_XmlTreeElement> root;
};

/// Where a tree is loaded from.
class CQN_XmlTreeInput
{
public:
    virtual ~CQN_XmlTreeInput() = default;
    /// Reads up to buffer.size() bytes; answers how many.
    virtual std::size_t Read(std::span<char> buffer) = 0;
    [[nodiscard]] virtual bool AtEnd() const = 0;
    [[nodiscard]] virtual bool HasError() const = 0;
};

/// Reads from a C stream that the caller opened; closes it when done with it
/// (never the standard input).
class CQN_XmlTreeFileReader : public CQN_XmlTreeInput
{
public:
    explicit CQN_XmlTreeFileReader(std::FILE* file) : file_(file) {}
    ~CQN_XmlTreeFileReader() override { Close(); }
    CQN_XmlTreeFileReader(const CQN_XmlTreeFileReader&) = delete;
    CQN_XmlTreeFileReader& operator=(const CQN_XmlTreeFileReader&) = delete;

    std::size_t Read(std::span<char> buffer) override;
    [[nodiscard]] bool AtEnd() const override;
    [[nodiscard]] bool HasError() const override;
    void Close();

private:
    std::FILE* file_;
};

/// Where a tree is printed to.
class CQN_XmlTreeOutput
{
public:
    virtual ~CQN_XmlTreeOutput() = default;
    /// Writes the bytes; answers how many were written.
    virtual std::size_t Write(std::string_view bytes) = 0;
};

/// Writes to a C stream that the caller opened; closes it when done with it
/// (never the standard output or error).
class CQN_XmlTreeFileWriter : public CQN_XmlTreeOutput
{
public:
    explicit CQN_XmlTreeFileWriter(std::FILE* file) : file_(file) {}
    ~CQN_XmlTreeFileWriter() override { (void)Close(); }
    CQN_XmlTreeFileWriter(const CQN_XmlTreeFileWriter&) = delete;
    CQN_XmlTreeFileWriter& operator=(const CQN_XmlTreeFileWriter&) = delete;

    std::size_t Write(std::string_view bytes) override;
    /// False when closing reports an error.
    bool Close();

private:
    std::FILE* file_;
};

/// Collects the printed document in memory.
class CQN_XmlTreeStringWriter : public CQN_XmlTreeOutput
{
public:
    std::size_t Write(std::string_view bytes) override
    {
        text.append(bytes);
        return bytes.size();
    }
    std::string text;
};

/// Builds trees from expat's events. Create once per document or reuse:
/// `Load` resets it first.
///
/// White space is ignored where it is only layout: the text of an element
/// that holds no character other than white space is dropped when the
/// element ends, so such a leaf loads empty and an indented file can be laid
/// out again. Text beside other text stays as it is, and so does all white
/// space inside SVG text content (`text`, `tspan`, `textPath`, `tref`,
/// `altGlyph`) and under `xml:space="preserve"`, where it separates words.
class CQN_XmlTreeParser
{
public:
    static std::unique_ptr<CQN_XmlTreeParser> Create();
    ~CQN_XmlTreeParser();
    CQN_XmlTreeParser(const CQN_XmlTreeParser&) = delete;
    CQN_XmlTreeParser& operator=(const CQN_XmlTreeParser&) = delete;

    /// Parses the whole input, 1024 bytes at a time; null on an input or
    /// parse error.
    std::unique_ptr<CQN_XmlTree> Load(CQN_XmlTreeInput& input);
    void Reset();

private:
    CQN_XmlTreeParser() = default;
    bool Begin();
    void InstallHandlers();
    std::unique_ptr<CQN_XmlTree> Finish(bool ok);

    static void OnDeclaration(void* self, const char* version, const char* encoding, int standalone);
    static void OnDefault(void* self, const char* text, int length);
    static void OnStart(void* self, const char* name, const char** attributes);
    static void OnEnd(void* self, const char* name);
    static void OnCharacters(void* self, const char* text, int length);
    static void OnCdataStart(void* self);
    static void OnCdataEnd(void* self);

    XML_ParserStruct* parser_ = nullptr;
    std::unique_ptr<CQN_XmlTree> tree_;
    std::unique_ptr<CQN_XmlTreeElement> building_; ///< the root while it is open
    std::vector<CQN_XmlTreeElement*> open_;        ///< innermost last
    std::string preamble_;
    std::string epilogue_;
    bool inCdata_ = false;
    bool failed_ = false;
    bool ignoreWhiteSpace_ = false; ///< set at creation
};

/// Prints a tree. With indentation, elements that hold only elements (such
/// as those built by the program) are laid out one per line, `spacesPerLevel`
/// blanks deep; an element with text, and any element where the parser keeps
/// white space, keeps its content exactly as it is.
class CQN_XmlTreePrinter
{
public:
    CQN_XmlTreePrinter(bool indent, std::uint32_t spacesPerLevel) : indent_(indent), spaces_(spacesPerLevel)
    {
    }

    /// False when a write fails.
    [[nodiscard]] bool PrintTree(const CQN_XmlTree& tree, CQN_XmlTreeOutput& output);
    /// Prints into the file, replacing it only after a complete write.
    [[nodiscard]] bool SaveTree(const CQN_XmlTree& tree, const CQN_FilePath& path);

private:
    bool PrintElement(const CQN_XmlTreeElement& element, std::uint32_t level, bool laidOut);
    bool Put(std::string_view text);

    bool indent_;
    std::uint32_t spaces_;
    CQN_XmlTreeOutput* output_ = nullptr;
};

/// `&`, `<`, `>`, `"` and `'` as entity references; with `attribute` also
/// line feed, carriage return and tab as character references, so that the
/// parser gives them back. The other control characters below 0x20 are left
/// out: XML cannot hold them.
[[nodiscard]] std::string XmlTreeEscape(std::string_view text, bool attribute);
