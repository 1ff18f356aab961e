#pragma once
// Shared by the reader's sources only: PoDoFo access and the interpreter.

#include "formats/svgpdf/pdfreader/PdfPageReader.h"

#include <podofo/podofo.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The PoDoFo names the reader uses; the library's own PdfFont, PdfImage and
// PdfTilingPattern are not ours.
using PoDoFo::EPdfContentsType;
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
using PoDoFo::pdf_long;
using PoDoFo::podofo_free;

/// One token of a content stream: an operator or an operand.
struct PdfContentToken
{
    /// A name written in plain characters, without its slash.
    struct PlainName
    {
        std::string_view text;
    };

    PdfContentToken() = default;
    /// A name operand of plain characters, held as its text: a page names its
    /// fonts and resources again and again, and no name costs an allocation.
    explicit PdfContentToken(PlainName name) : plainName(true), text(name.text) {}
    /// A number operand, made in place.
    explicit PdfContentToken(PoDoFo::pdf_int64 number) : operand(number) {}
    explicit PdfContentToken(double number) : operand(number) {}
    /// An operator.
    explicit PdfContentToken(std::string_view op) : keyword(true), text(op) {}

    /// Whether the operand is a name, held either way.
    bool IsName() const { return plainName || operand.IsName(); }
    /// The name of a name operand.
    const std::string& Name() const { return plainName ? text : operand.GetName().GetName(); }
    /// The operand as PoDoFo holds it.
    PoDoFo::PdfVariant Value() const
    {
        return plainName ? PoDoFo::PdfVariant(PoDoFo::PdfName(text)) : operand;
    }

    bool keyword = false;
    bool plainName = false;     ///< a name held in text, the operand null
    std::string text;           ///< the operator, or a plain name
    PoDoFo::PdfVariant operand; ///< the operand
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
const PoDoFo::PdfObject* Get(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary, const char* key);
PoDoFo::PdfObject* GetMutable(const PdfPageReader& reader, PoDoFo::PdfObject* dictionary, const char* key);
std::optional<double> Number(const PoDoFo::PdfVariant* value);
std::optional<double> NumberOf(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary, const char* key);
std::string NameOf(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary, const char* key);
/// The numbers of an array entry (references followed).
std::vector<double> NumbersOf(const PdfPageReader& reader, const PoDoFo::PdfObject* dictionary, const char* key);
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
/// raises a PoDoFo error, more tokens than the budget holds `PdfTooLarge`.
/// The tokens are charged to the budget of the read in progress: those of
/// `source`, the stream the content comes from, once per read (it is read
/// again only after its tokens of before are gone); with no source, each time.
PdfContentTokens Tokenize(const char* data, size_t length, const void* source = nullptr);

PoDoFo::PdfObject* FindShadingResource(PdfPageReader& reader, const std::string& name);
PoDoFo::PdfObject* FindExtGStateResource(PdfPageReader& reader, const std::string& name);
PoDoFo::PdfObject* FindFontResource(PdfPageReader& reader, const std::string& name);
PoDoFo::PdfObject* FindXObjectResource(PdfPageReader& reader, const std::string& name);
PoDoFo::PdfObject* FindPropertiesResource(PdfPageReader& reader, const std::string& name);
/// Whether optional content (a group or a membership dictionary) is shown in
/// the document's default configuration; anything else is shown.
[[nodiscard]] bool OptionalContentVisible(PdfPageReader& reader, const PoDoFo::PdfObject* content);
PoDoFo::PdfObject* FindColorSpaceResource(PdfPageReader& reader, const std::string& name);
PoDoFo::PdfObject* FindPatternResource(PdfPageReader& reader, const std::string& name);

/// Interprets tokens; false when an ExtGState cannot be applied.
bool InterpretPdfContent(PdfPageReader& reader, const PdfContentTokens& tokens,
                         const PdfContentOffset& offset);
/// Runs nested content (a form, a cell, a soft mask) unless the source is
/// already on the chain or the nesting is too deep; false when skipped.
bool EnterContent(PdfPageReader& reader, const PoDoFo::PdfObject* source);
void LeaveContent(PdfPageReader& reader);

} // namespace pdfread
