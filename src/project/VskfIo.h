#pragma once
/// Small reading and writing steps that every element of the project format
/// shares: optional attributes with the typed getters, keyword tables that
/// both directions use, and element children in document order. Internal to
/// the project library.

#include "document/undo/PageCodec.h"
#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/geometry/Matrix.h"
#include "foundation/text/WideString.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlStreamReader.h"
#include "foundation/xml/XmlWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ImageFileRefs;
class CQN_VeskObject;
class StrokeDash;
class CQN_VeskPath;
class CQN_VeskPathList;
struct VskfPathKeyConstants;

namespace vskf {

/// One row of a keyword table: the word the file carries for a stored code.
template <class T> struct Keyword
{
    const char* word;
    T value;
};

/// The word of a value, or "" for a value outside the table (written empty).
template <class T> const char* WordOf(std::span<const Keyword<T>> table, T value)
{
    for (const auto& row : table)
        if (row.value == value)
            return row.word;
    return "";
}

[[nodiscard]] bool EqualsAscii(std::u16string_view text, std::string_view ascii, bool ignoreCase = false);

class Attributes;

/// A temporary file that an element names (`img_src_tmp`, `thumb_src`), or
/// an empty path when it is absent or lies outside the program's asset
/// folders of that table: the last user of an adopted file deletes it, so a
/// file must never adopt one of the user's own. A file listed in `moved` is
/// taken from its new place.
[[nodiscard]] CQN_FilePath AdoptedAssetPath(Attributes& attributes, std::string_view name,
                                            const ImageFileRefs& table, const CQN_VeskMovedAssets* moved);

/// The attributes of one element. Each getter reads only a present
/// attribute and answers whether it was there; an absent one leaves `out`.
class Attributes
{
public:
    explicit Attributes(CQN_XmlNode node) : node_(node) {}

    bool Has(std::string_view name) { return value_.LoadAttribute(node_, name); }
    bool Int(std::string_view name, std::int32_t& out);
    /// A signed integer, or `fallback` when the attribute is absent or empty.
    std::int32_t IntOr(std::string_view name, std::int32_t fallback);
    bool UInt(std::string_view name, std::uint32_t& out);
    bool Double(std::string_view name, double& out);
    bool Float(std::string_view name, float& out);
    bool Bool(std::string_view name, bool& out);
    bool Text(std::string_view name, CQN_WideString& out);
    bool Text(std::string_view name, std::u16string& out);
    bool Color(std::string_view name, CQN_Color& out);

    /// A present value that matches a word of the table (exactly, or in any
    /// case with `ignoreCase`) sets `out`; any other value leaves it.
    template <class T>
    bool Word(std::string_view name, std::span<const Keyword<T>> table, T& out, bool ignoreCase = false)
    {
        std::u16string text;
        if (!Text(name, text))
            return false;
        for (const auto& row : table)
            if (*row.word && EqualsAscii(text, row.word, ignoreCase)) {
                out = row.value;
                return true;
            }
        return false;
    }

    [[nodiscard]] CQN_XmlNode Node() const { return node_; }
    /// How many of the doubles read held "nan" or an infinity (each read as 0).
    [[nodiscard]] int NonFiniteCount() const { return nonFinite_; }

private:
    CQN_XmlNode node_;
    CQN_XmlElement value_;
    int nonFinite_ = 0;
};

/// Walks the element children of a node in document order.
class Children
{
public:
    explicit Children(CQN_XmlNode parent) : first_(parent ? parent.FirstElementChild() : CQN_XmlNode()) {}
    struct Iterator
    {
        CQN_XmlNode node;
        CQN_XmlNode operator*() const { return node; }
        Iterator& operator++()
        {
            node = node.NextElementSibling();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return !(node == other.node); }
    };
    [[nodiscard]] Iterator begin() const { return {first_}; }
    [[nodiscard]] Iterator end() const { return {CQN_XmlNode()}; }

private:
    CQN_XmlNode first_;
};

/// An element of the file being read: a node of a whole tree (undo
/// snapshots, template pages), or the element that a forward walk of a
/// project file has reached. The readers of the elements that hold many
/// others (the data element, pages, objects lists, layers and groups) take
/// it and walk its children in order; every other element is read from its
/// `Whole` node, so that a file never needs a tree of all of it.
class Element
{
public:
    Element(CQN_XmlNode node) : node_(node) {} // NOLINT: a tree node is an element
    Element(CQN_XmlStreamElement element)
        : node_(element.Node()), streamed_(element), streaming_(true) {} // NOLINT

    explicit operator bool() const { return !node_.IsNull(); }
    /// The element's name and attributes.
    [[nodiscard]] CQN_XmlNode Node() const { return node_; }
    [[nodiscard]] std::string_view Name() const { return node_.Name(); }
    [[nodiscard]] bool IsNamed(std::string_view name) const { return node_.IsNamed(name); }
    /// The element with all it holds, for the readers that walk a tree.
    [[nodiscard]] CQN_XmlNode Whole() const { return streaming_ ? streamed_.Whole() : node_; }
    /// As `Whole`, and valid until the file is read to its end.
    [[nodiscard]] CQN_XmlNode Kept() const { return streaming_ ? streamed_.Kept() : node_; }

private:
    friend class ElementChildren;
    CQN_XmlNode node_;
    CQN_XmlStreamElement streamed_;
    bool streaming_ = false;
};

/// The element children of an element in document order; each is read
/// before the next is taken.
class ElementChildren
{
public:
    explicit ElementChildren(const Element& parent)
        : tree_(parent.streaming_ ? CQN_XmlNode() : parent.node_), stream_(parent.streamed_.Children()),
          streaming_(parent.streaming_)
    {
    }
    struct Iterator
    {
        ElementChildren* walk = nullptr;
        Element operator*() const { return walk->current_; }
        Iterator& operator++()
        {
            walk->Next();
            if (!walk->current_)
                walk = nullptr;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return walk != other.walk; }
    };
    [[nodiscard]] Iterator begin()
    {
        if (streaming_) {
            streamIt_ = stream_.begin();
            Take();
        } else {
            treeIt_ = tree_.begin();
            current_ = *treeIt_;
        }
        return {current_ ? this : nullptr};
    }
    [[nodiscard]] Iterator end() { return {nullptr}; }

private:
    void Next()
    {
        if (streaming_) {
            ++streamIt_;
            Take();
        } else {
            ++treeIt_;
            current_ = *treeIt_;
        }
    }
    void Take() { current_ = streamIt_ != stream_.end() ? Element(*streamIt_) : Element(CQN_XmlNode()); }

    Children tree_;
    Children::Iterator treeIt_{};
    CQN_XmlStreamChildren stream_;
    CQN_XmlStreamChildren::Iterator streamIt_{};
    bool streaming_;
    Element current_{CQN_XmlNode()};
};

/// " name=\"" : closes the previous value and opens the next.
inline void Next(CQN_XmlWriter& w, std::string_view name)
{
    w.PutString("\" ").PutString(name).PutString("=\"");
}

/// An RGB colour from a number 0x00BBGGRR: CMYK components 0, opacity 1.
[[nodiscard]] CQN_Color ColorFromNumber(std::uint32_t number);

/// `<name a=".." ... i=".." />` and LF: the nine entries of a matrix.
void WriteNamedMatrix(CQN_XmlWriter& w, const char* name, const CQN_Matrix& m);

/// The stroke pen the three pen attributes name in the user's pen library;
/// without one the object keeps no pen. Nothing without the attributes.
void ReadStrokePen(Attributes& attributes, CQN_VeskObject& object);
/// The pen attributes the reader above takes, when the object has a pen.
void WriteStrokePen(CQN_XmlWriter& writer, const CQN_VeskObject& object);
/// A dash pattern from `stroke_sz` on: the user set's equal one, or a new
/// custom one added to the set.
void ReadStrokeDash(Attributes& attributes, CQN_VeskObject& object);
/// The dash attributes the reader above takes: count, custom flag, the eight lengths.
void WriteStrokeDash(CQN_XmlWriter& writer, const StrokeDash& dash);

/// The offsets that hide the coordinates of a path list: a pair per path
/// (from the list key, the path key and the path's index) and a pair per
/// node (from the keys and the node's index).
struct PathOffsets
{
    std::uint32_t x = 0, y = 0;
};
[[nodiscard]] PathOffsets PathBaseOffsets(const VskfPathKeyConstants& keys, std::uint32_t listKey,
                                          std::uint32_t pathKey, std::uint32_t sequence);
[[nodiscard]] PathOffsets PathNodeOffsets(const VskfPathKeyConstants& keys, std::uint32_t listKey,
                                          std::uint32_t pathKey, std::uint32_t index);
/// A coordinate in plain decimals with four places: no exponent, which the
/// points grammar has no room for. `exact` (undo snapshots) writes the
/// shortest plain decimals that read back to the same value instead, and an
/// exponent only where those would not fit a token.
void PutCoordinate(std::string& out, double value, bool exact = false);

/// One `path` of an older `outlines` element appended to the list, one `pt`
/// per node: the first point starts the path whatever its kind, an anchor
/// after exactly two control points ends a curve, and the path closes when
/// its ends meet. With `keys` the written offsets come off wherever the list
/// key and the path's key are both set; without them (the first version's
/// files) coordinates are plain. Answers the path started, or null.
CQN_VeskPath* ReadOutlinePath(CQN_VeskPathList& list, CQN_XmlNode element, const VskfPathKeyConstants* keys,
                              std::uint32_t listKey);

/// Whether an element of this name holds a design object of its own.
[[nodiscard]] bool IsObjectElement(std::string_view name);

/// A name cut to the 127 code units the file keeps, never inside a pair.
[[nodiscard]] std::u16string_view KeptName(std::u16string_view text);

} // namespace vskf
