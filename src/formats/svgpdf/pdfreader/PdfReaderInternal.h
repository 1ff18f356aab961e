#pragma once
// Shared by the reader's sources only: PoDoFo access and the interpreter.

#include "formats/svgpdf/pdfreader/PdfPageReader.h"

#include <podofo/podofo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The PoDoFo names the reader uses; the library's own PdfFont, PdfImage and
// PdfTilingPattern are not ours.
using PoDoFo::EPdfContentsType;
using PoDoFo::pdf_long;
using PoDoFo::PdfArray;
using PoDoFo::PdfContentsTokenizer;
using PoDoFo::PdfDictionary;
using PoDoFo::PdfError;
using PoDoFo::PdfMemDocument;
using PoDoFo::PdfName;
using PoDoFo::PdfObject;
using PoDoFo::PdfPage;
using PoDoFo::PdfRect;
using PoDoFo::PdfString;
using PoDoFo::PdfVariant;
using PoDoFo::PdfVecObjects;
using PoDoFo::podofo_free;

/// An operator's name as a number: its characters packed a byte each from
/// the top, its length in the lowest byte, and 0 for a name longer than any
/// operator's three (or empty). The interpreter tells its operators apart by
/// comparing numbers, so that no content stream makes it compare texts
/// millions of times.
constexpr std::uint32_t OperatorCode(std::string_view name)
{
    if (name.empty() || name.size() > 3)
        return 0;
    std::uint32_t code = 0;
    for (size_t k = 0; k < name.size(); ++k)
        code |= static_cast<std::uint32_t>(static_cast<unsigned char>(name[k])) << (24 - 8 * k);
    return code | static_cast<std::uint32_t>(name.size());
}

/// One token of a content stream: an operator or an operand. Operators,
/// numbers and names, nearly all of a page, are held in the token itself;
/// only what else an operand can be (a string, an array, a dictionary,
/// inline image data, true, false, null) is held as PoDoFo's value.
struct PdfContentToken
{
    enum class Kind : std::uint8_t { Operator, Integer, Real, Name, Value };

    /// A name, without its slash, as PoDoFo gives it (escapes read).
    struct NameText
    {
        std::string_view text;
    };
    /// An operator as written.
    struct OperatorText
    {
        std::string_view text;
    };

    /// Names, and operators without a code, of up to this many characters
    /// are held in the token; longer ones in `value`, as a PoDoFo name.
    static constexpr size_t kShortText = 40;

    explicit PdfContentToken(NameText name) : kind(Kind::Name) { SetText(name.text); }
    explicit PdfContentToken(OperatorText op) : kind(Kind::Operator), code(OperatorCode(op.text))
    {
        if (code == 0)
            SetText(op.text);
    }
    explicit PdfContentToken(PoDoFo::pdf_int64 number) : kind(Kind::Integer), integer(number) {}
    explicit PdfContentToken(double number) : kind(Kind::Real), real(number) {}
    /// An operand PoDoFo read, held as the kind it is.
    explicit PdfContentToken(const PoDoFo::PdfVariant& operand)
    {
        if (operand.IsNumber()) {
            kind = Kind::Integer;
            integer = operand.GetNumber();
        } else if (operand.IsReal()) {
            kind = Kind::Real;
            real = operand.GetReal();
        } else if (operand.IsName()) {
            kind = Kind::Name;
            SetText(operand.GetName().GetName());
        } else {
            value = std::make_unique<PoDoFo::PdfVariant>(operand);
        }
    }

    bool IsOperator() const { return kind == Kind::Operator; }
    bool IsName() const { return kind == Kind::Name; }
    /// The name of a name operand; it lasts as the token does.
    std::string_view Name() const { return Text(); }
    /// The number of a number operand; nullopt for anything else.
    std::optional<double> Number() const
    {
        if (kind == Kind::Real)
            return real;
        if (kind == Kind::Integer)
            return static_cast<double>(integer);
        return std::nullopt;
    }
    /// The operand when it is none of an operator, a number or a name; null otherwise.
    const PoDoFo::PdfVariant* Variant() const { return kind == Kind::Value ? value.get() : nullptr; }
    /// The operator as written.
    std::string Operator() const
    {
        if (code == 0)
            return std::string(Text());
        std::string out;
        for (std::uint32_t k = 0; k < (code & 0xff); ++k)
            out += static_cast<char>(code >> (24 - 8 * k));
        return out;
    }
    /// The operand as PoDoFo holds it.
    PoDoFo::PdfVariant Value() const
    {
        switch (kind) {
        case Kind::Integer:
            return PoDoFo::PdfVariant(integer);
        case Kind::Real:
            return PoDoFo::PdfVariant(real);
        case Kind::Name: {
            const std::string_view name = Text();
            return PoDoFo::PdfVariant(PoDoFo::PdfName(name.data(), static_cast<long>(name.size())));
        }
        case Kind::Value:
            return *value;
        case Kind::Operator:
            break;
        }
        return PoDoFo::PdfVariant();
    }

    Kind kind = Kind::Value;
    /// The length of the text held in `chars`; `kLongText` when it is in `value`.
    std::uint8_t length = 0;
    std::uint32_t code = 0; ///< an operator's `OperatorCode`
    union {
        PoDoFo::pdf_int64 integer = 0;
        double real;
        char chars[kShortText]; ///< a name; an operator that has no code
    };
    std::unique_ptr<PoDoFo::PdfVariant> value;

private:
    static constexpr std::uint8_t kLongText = 0xff;

    void SetText(std::string_view text)
    {
        if (text.size() <= kShortText) {
            length = static_cast<std::uint8_t>(text.size());
            std::memcpy(chars, text.data(), text.size());
        } else {
            length = kLongText;
            value = std::make_unique<PoDoFo::PdfVariant>(
                PoDoFo::PdfName(text.data(), static_cast<long>(text.size())));
        }
    }
    std::string_view Text() const
    {
        return length == kLongText ? std::string_view(value->GetName().GetName())
                                   : std::string_view(chars, length);
    }
};

/// The tokens of a content stream, in blocks: a stream of millions of tokens
/// is read without copying those before it as it grows, and a few tokens
/// take one small block.
class PdfContentTokens
{
public:
    /// The tokens of a block; the first grows to it, the others are made at it.
    static constexpr size_t kBlock = 1024;
    static constexpr size_t kFirstBlock = 16;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PdfContentToken;
        using difference_type = std::ptrdiff_t;
        using pointer = const PdfContentToken*;
        using reference = const PdfContentToken&;

        const_iterator() = default;
        reference operator*() const { return *at_; }
        pointer operator->() const { return at_; }
        const_iterator& operator++()
        {
            if (++at_ == end_)
                Enter(block_ + 1);
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        friend class PdfContentTokens;
        using Block = std::vector<PdfContentToken>;
        const_iterator(const Block* block, const Block* last) : last_(last) { Enter(block); }
        /// Stands on the first token of the first block from `block` that has
        /// any; past the end when none has.
        void Enter(const Block* block)
        {
            for (block_ = block; block_ != last_; ++block_)
                if (!block_->empty()) {
                    at_ = block_->data();
                    end_ = at_ + block_->size();
                    return;
                }
            at_ = end_ = nullptr;
        }

        const Block* block_ = nullptr;
        const Block* last_ = nullptr;
        const PdfContentToken* at_ = nullptr;
        const PdfContentToken* end_ = nullptr;
    };

    /// The stream breaks off where its tokens end: it cannot be read further.
    bool broken = false;

    template <class... Args> PdfContentToken& emplace_back(Args&&... args)
    {
        if (size_ % kBlock == 0) // a block is full, or there is none
            blocks_.emplace_back().reserve(blocks_.size() > 1 ? kBlock : kFirstBlock);
        PdfContentToken& token = blocks_.back().emplace_back(std::forward<Args>(args)...);
        ++size_;
        return token;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return const_iterator(blocks_.data(), blocks_.data() + blocks_.size()); }
    const_iterator end() const { return const_iterator(); }

private:
    std::vector<std::vector<PdfContentToken>> blocks_;
    size_t size_ = 0;
};

/// Where a content stream is played: the form whose colour spaces it may name.
struct PdfContentOffset
{
    const PdfFormXObject* form = nullptr;
};

namespace pdfread {

/// Follows a reference through the reader's document; null when it does not resolve.
const PoDoFo::PdfObject* Resolve(const PdfPageReader& reader, const PoDoFo::PdfObject* object);
PoDoFo::PdfObject* Resolve(const PdfPageReader& reader, PoDoFo::PdfObject* object);
/// The entry of a dictionary, references followed; null when missing.
const PoDoFo::PdfObject* Get(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary,
                             const char* key);
PoDoFo::PdfObject* GetMutable(const PdfPageReader& reader, PoDoFo::PdfObject* dictionary, const char* key);
std::optional<double> Number(const PoDoFo::PdfVariant* value);
std::optional<double> NumberOf(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary,
                               const char* key);
std::string NameOf(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary, const char* key);
/// The numbers of an array entry (references followed).
std::vector<double> NumbersOf(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary,
                              const char* key);
/// The lengths of a dash array in user space, as the page gives them (at most the reader's limit).
std::vector<double> DashLengths(const PdfPageReader& reader, const PoDoFo::PdfArray& array);
/// The decoded bytes of a stream object; false when it has none or a
/// filter cannot be removed.
bool DecodeStream(const PoDoFo::PdfObject& object, std::vector<uint8_t>& bytes);
/// The bytes of a stream with its filters removed, or up to its JPEG data;
/// charged to the budget of the read in progress, which throws `PdfTooLarge`
/// when passed.
PdfFilterResult DecodeStreamData(const PoDoFo::PdfObject& object, std::vector<uint8_t>& bytes);
/// The data of an inline image with the filters its dictionary names
/// removed, charged to the budget of the read in progress.
PdfFilterResult DecodeInlineData(const PoDoFo::PdfObject& dictionary, const std::string& data,
                                 std::vector<uint8_t>& bytes);
/// The tokens of a content stream; an inline image comes as its entries, the
/// keyword ID, its data as one raw-data operand and the keyword EI; nesting deeper than PoDoFo reads safely
/// raises a PoDoFo error, more tokens than the budget holds `PdfTooLarge`. A stream that cannot be
/// read to its end gives the tokens before the break and is marked `broken`.
/// The tokens are charged to the budget of the read in progress: those of
/// `source`, the stream the content comes from, once per read (it is read
/// again only after its tokens of before are gone); with no source, each time.
PdfContentTokens Tokenize(const char* data, size_t length, const void* source = nullptr);

PoDoFo::PdfObject* FindShadingResource(PdfPageReader& reader, std::string_view name);
PoDoFo::PdfObject* FindExtGStateResource(PdfPageReader& reader, std::string_view name);
PoDoFo::PdfObject* FindFontResource(PdfPageReader& reader, std::string_view name);
PoDoFo::PdfObject* FindXObjectResource(PdfPageReader& reader, std::string_view name);
PoDoFo::PdfObject* FindPropertiesResource(PdfPageReader& reader, std::string_view name);
/// Whether optional content (a group or a membership dictionary) is shown in
/// the document's default configuration; anything else is shown.
[[nodiscard]] bool OptionalContentVisible(PdfPageReader& reader, const PoDoFo::PdfObject* content);
PoDoFo::PdfObject* FindColorSpaceResource(PdfPageReader& reader, std::string_view name);
PoDoFo::PdfObject* FindPatternResource(PdfPageReader& reader, std::string_view name);

/// Interprets tokens; false when an ExtGState cannot be applied.
bool InterpretPdfContent(PdfPageReader& reader, const PdfContentTokens& tokens,
                         const PdfContentOffset& offset);
/// Runs nested content (a form, a cell, a soft mask) unless the source is
/// already on the chain or the nesting is too deep; false when skipped.
bool EnterContent(PdfPageReader& reader, const PoDoFo::PdfObject* source);
void LeaveContent(PdfPageReader& reader);

} // namespace pdfread
