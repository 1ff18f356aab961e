#pragma once
/// Reads an XML file of the program as a whole into a document tree, and
/// gives typed access to its values: the reading side of the conventions of
/// `CQN_XmlWriter` (numbers, booleans, colour text, Base64).
///
/// Each vocabulary's reader walks the tree itself: it takes `GetRoot` (the
/// pseudo root `xml` in the program's files; the vocabulary's root is its
/// first element child), walks children with `CQN_XmlNode` or
/// `CQN_XmlElementList`, compares names exactly, and reads attribute and text
/// values through a `CQN_XmlElement`. An attribute that is absent leaves the
/// caller's field unchanged; one that is present but empty reads as the
/// getter's default.
///
/// Parsing never loads external entities or DTDs and never touches the
/// network; a document whose internal entities would expand past a budget
/// is refused. Nodes and accessors point into their reader's document and are
/// used only while the reader lives. A reader belongs to one thread.

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CQN_Color;
struct _xmlDoc;
struct _xmlNode;

/// The `encoding` attribute of the document's root element.
enum class XmlEncoding : std::int32_t { Other = 0, Utf8 = 1, Utf16 = 2 };

/// A borrowed element (or attribute) of a reader's document; null when empty.
class CQN_XmlNode
{
public:
    CQN_XmlNode() = default;
    explicit CQN_XmlNode(_xmlNode* node) : node_(node) {}

    [[nodiscard]] bool IsNull() const { return node_ == nullptr; }
    explicit operator bool() const { return node_ != nullptr; }
    [[nodiscard]] _xmlNode* Raw() const { return node_; }

    /// The element's name as UTF-8; empty for a null node.
    [[nodiscard]] std::string_view Name() const;
    [[nodiscard]] bool IsNamed(std::string_view name) const { return node_ != nullptr && Name() == name; }
    [[nodiscard]] CQN_XmlNode FirstElementChild() const;
    [[nodiscard]] CQN_XmlNode NextElementSibling() const;
    /// The first child element with that name, or null.
    [[nodiscard]] CQN_XmlNode FindChild(std::string_view name) const;
    [[nodiscard]] std::uint32_t ChildElementCount() const;
    [[nodiscard]] bool HasAttribute(std::string_view name) const;
    /// The attribute's value as UTF-8, or nothing when it is absent.
    [[nodiscard]] std::optional<std::string> GetAttribute(std::string_view name) const;

    friend bool operator==(const CQN_XmlNode& a, const CQN_XmlNode& b) { return a.node_ == b.node_; }

private:
    _xmlNode* node_ = nullptr;
};

class CQN_XmlReader
{
public:
    CQN_XmlReader();
    virtual ~CQN_XmlReader();

    CQN_XmlReader(const CQN_XmlReader&) = delete;
    CQN_XmlReader& operator=(const CQN_XmlReader&) = delete;

    /// Parses a file; false when it is missing (nothing is created), is not a
    /// regular file, cannot be read, is empty, is not well-formed or declares
    /// entities that expand to far more than the file holds. No message is
    /// printed.
    [[nodiscard]] bool LoadFromFile(const CQN_FilePath& path);
    /// Parses bytes in memory; the document path stays as it was.
    [[nodiscard]] bool LoadFromMemory(const void* bytes, std::uint32_t count);
    [[nodiscard]] bool LoadFromMemory(std::string_view bytes)
    {
        return LoadFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    /// The first element of the document, or null without a document.
    [[nodiscard]] CQN_XmlNode GetRoot() const;
    [[nodiscard]] XmlEncoding GetEncoding() const { return encoding_; }
    [[nodiscard]] const CQN_FilePath& GetDocumentPath() const { return documentPath_; }
    [[nodiscard]] bool HasDocument() const { return document_ != nullptr; }

private:
    bool Adopt(_xmlDoc* document, std::size_t documentBytes);
    void FreeDocument();

    _xmlDoc* document_ = nullptr;
    CQN_FilePath documentPath_;
    XmlEncoding encoding_ = XmlEncoding::Other;
};

/// The typed getters. An accessor either points at a node (its text is the
/// node's character data) or carries a stored text (an attribute value set
/// with `SetText`). Cheap: readers keep one for attributes and one per child.
class CQN_XmlElement
{
public:
    CQN_XmlElement() = default;
    explicit CQN_XmlElement(CQN_XmlNode node) : node_(node) {}

    void SetNode(CQN_XmlNode node) { node_ = node; }
    [[nodiscard]] CQN_XmlNode GetNode() const { return node_; }
    /// Points the accessor at a stored text (UTF-8) instead of a node.
    void SetText(std::string_view utf8);
    /// Stores the attribute's value and answers true, or false (text
    /// unchanged) when the node lacks it: the reading step of every vocabulary.
    bool LoadAttribute(CQN_XmlNode node, std::string_view name);

    /// The text: the stored text (false when it is empty), or the node's
    /// text, CDATA and internal entity content, without nested elements
    /// (true also when the node has no text).
    bool GetText(CQN_WideString& out) const;
    [[nodiscard]] std::u16string GetString() const;
    /// Integers with automatic base: "0x" hexadecimal, a leading 0 octal
    /// ("010" is 8), else decimal; leading blanks skipped, conversion stops at
    /// the first unfitting character, out of range saturates. A text that is
    /// not a number gives 0; no text gives the default.
    [[nodiscard]] std::int32_t GetInt(std::int32_t defaultValue) const;
    /// As `GetInt`; a negative text gives its two's complement (-1 is 4294967295).
    [[nodiscard]] std::uint32_t GetUInt() const;
    /// Fixed and exponent forms; leading blanks skipped, conversion stops at
    /// the first unfitting character. A text that is no number, names no
    /// finite one ("nan", "inf") or lies beyond the range of a double gives 0;
    /// no text gives the default.
    [[nodiscard]] double GetDouble(double defaultValue) const;
    /// Whether the text's leading number is "nan" or an infinity, which
    /// `GetDouble` reads as 0: readers that must not take the 0 for a value
    /// ask this to refuse what holds one.
    [[nodiscard]] bool HoldsNonFiniteNumber() const;
    /// True exactly for "true" in any case.
    [[nodiscard]] bool GetBool() const;
    /// Reads "rgb;r;g;b" or "cmyk;c;m;y;k" into the colour, setting its mode.
    /// An unknown first field leaves the colour as it was and answers true; a
    /// missing component answers false with the mode already set.
    bool GetColor(CQN_Color& color) const;
    /// The Base64 text decoded; with `terminate` a 0 byte follows the data
    /// (not counted). Empty when there is no text.
    [[nodiscard]] std::vector<std::uint8_t> GetBase64Data(std::uint32_t* count, bool terminate) const;

    /// The path the vocabulary resolves relative paths against.
    CQN_FilePath path;

private:
    CQN_XmlNode node_;
    CQN_WideString text_;
};

/// The element children of a node by index. Walking the indices in order
/// costs one step each.
class CQN_XmlElementList
{
public:
    explicit CQN_XmlElementList(CQN_XmlNode parent);

    [[nodiscard]] std::uint32_t Count() const { return count_; }
    /// Child i, or null past the end.
    [[nodiscard]] CQN_XmlNode At(std::uint32_t index) const;
    [[nodiscard]] CQN_XmlNode Parent() const { return parent_; }

    CQN_FilePath path;

private:
    CQN_XmlNode parent_;
    std::uint32_t count_ = 0;
    mutable CQN_XmlNode cached_;
    mutable std::uint32_t cachedIndex_ = 0;
};

/// The number forms of the XML files, for readers that parse values
/// themselves (the streaming reader's callers). They never depend on the locale.
[[nodiscard]] std::int32_t ParseXmlInt(std::string_view text, std::int32_t defaultValue);
[[nodiscard]] std::uint32_t ParseXmlUInt(std::string_view text);
[[nodiscard]] double ParseXmlDouble(std::string_view text, double defaultValue);
/// As `CQN_XmlElement::HoldsNonFiniteNumber`, for a text parsed directly.
[[nodiscard]] bool IsXmlNonFiniteNumber(std::string_view text);
[[nodiscard]] bool ParseXmlBool(std::string_view text);
