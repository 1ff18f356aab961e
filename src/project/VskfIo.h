#pragma once
/// Small reading and writing steps that every element of the project format
/// shares: optional attributes with the typed getters, keyword tables that
/// both directions use, and element children in document order. Internal to
/// the project library.

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/geometry/Matrix.h"
#include "foundation/text/WideString.h"
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <cstdint>
#include <span>
#include <string_view>

class ImageFileRefs;

namespace vskf {

/// One row of a keyword table: the word the file carries for a stored code.
template <class T>
struct Keyword
{
    const char* word;
    T value;
};

/// The word of a value, or "" for a value outside the table (written empty).
template <class T>
const char* WordOf(std::span<const Keyword<T>> table, T value)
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
/// file must never adopt one of the user's own.
[[nodiscard]] CQN_FilePath AdoptedAssetPath(Attributes& attributes, std::string_view name,
                                            const ImageFileRefs& table);

/// The attributes of one element. Each getter reads only a present
/// attribute and answers whether it was there; an absent one leaves `out`.
class Attributes
{
public:
    explicit Attributes(CQN_XmlNode node) : node_(node) {}

    bool Has(std::string_view name) { return value_.LoadAttribute(node_, name); }
    bool Int(std::string_view name, std::int32_t& out);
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

private:
    CQN_XmlNode node_;
    CQN_XmlElement value_;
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

/// " name=\"" : closes the previous value and opens the next.
inline void Next(CQN_XmlWriter& w, std::string_view name)
{
    w.PutString("\" ").PutString(name).PutString("=\"");
}

/// An RGB colour from a number 0x00BBGGRR: CMYK components 0, opacity 1.
[[nodiscard]] CQN_Color ColorFromNumber(std::uint32_t number);

/// `<name a=".." ... i=".." />` and LF: the nine entries of a matrix.
void WriteNamedMatrix(CQN_XmlWriter& w, const char* name, const CQN_Matrix& m);

/// A name cut to the 127 code units the file keeps, never inside a pair.
[[nodiscard]] std::u16string_view KeptName(std::u16string_view text);

} // namespace vskf
