#pragma once
/// The standard stream filters of PDF, decoded within what one import may
/// take, and the check that a file's objects are nested no deeper than PoDoFo
/// can read. Used by the page reader only; no PoDoFo type appears here.

#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

/// What one PDF import may take. One count of bytes holds what the read
/// keeps in memory: the decoded bytes of its streams, the page's joined
/// content, its tokens, the values PoDoFo builds for arrays and dictionaries
/// (of the file's object streams and of the content) and the glyphs its text
/// becomes. Besides it, the operators it runs and the graphics states it
/// holds at once are counted. A file that asks for more is refused as too
/// large, as an SVG document is.
struct PdfImportBudget
{
    static constexpr size_t kMaxBytes = size_t{256} << 20;
    /// Operators interpreted in one read, pattern cells and forms each time they run.
    static constexpr int64_t kMaxOperators = 2'000'000;
    /// Content tokens held at once.
    static constexpr size_t kMaxTokens = size_t{4} << 20;
    /// One token: its record (64 bytes) and its copy on the operand stack.
    static constexpr size_t kBytesPerToken = 96;
    /// What an operand that is not a number holds besides (a name, a
    /// string, an array): its own object, with the allocator's share. A
    /// string or an array is charged its text too.
    static constexpr size_t kBytesPerAllocation = 96;
    /// One value inside an array or dictionary: PoDoFo's object for it with
    /// its share of the container, and the copy a content operand takes.
    static constexpr size_t kBytesPerNestedValue = 128;
    /// Each character shown becomes a glyph object with its outline.
    static constexpr size_t kBytesPerGlyph = 8192;
    /// Graphics states saved inside each other (`q` without `Q`).
    static constexpr size_t kMaxSavedStates = 1 << 16;
    /// Dictionaries and arrays inside each other, in objects and in content.
    static constexpr int kMaxObjectNesting = 256;
    /// PoDoFo copies a nested value once for each container around it, so
    /// reading it costs about the square of its depth: the sum, over the
    /// values inside a container inside another, of their depth less one,
    /// squared, that one read may ask for, its file and each content stream
    /// as often as it is read (some 100 ns each).
    static constexpr uint64_t kMaxNestingWork = uint64_t{1} << 23;

    size_t bytes = 0;
    int64_t operators = 0;
    uint64_t nestingWork = 0;
    /// Streams already charged: a form drawn many times is charged once.
    std::set<const void*> charged;
    /// Content whose tokens are charged: a form drawn many times holds one
    /// set of tokens at a time.
    std::set<const void*> tokenized;

    /// Adds to the bytes held; throws `PdfTooLarge` past the budget.
    void Charge(size_t amount);
    /// `count` items of `each` bytes, without overflow.
    void Charge(size_t count, size_t each);
    /// The nested values PoDoFo builds and the work of reading them; throws
    /// `PdfTooLarge` past either budget.
    void ChargeNesting(uint64_t values, uint64_t work);
};

/// Thrown when a read passes its budget; the page reader catches it.
class PdfTooLarge : public std::runtime_error
{
public:
    PdfTooLarge() : std::runtime_error("the PDF file asks for more than one import may take") {}
};

// Charged for each token of a page: kept inline.
[[gnu::always_inline]] inline void PdfImportBudget::Charge(size_t amount)
{
    if (amount > kMaxBytes - bytes)
        throw PdfTooLarge();
    bytes += amount;
}

/// Thrown when the read's cancel check asks it to end; the page reader
/// catches it. Not a std::exception, so that no handler of read failures
/// on the way takes it for one.
struct PdfCancelled
{
};

/// One filter of a stream, with the entries of its decode parameters that
/// the decoders read.
struct PdfFilterStep
{
    std::string name; ///< full or abbreviated ("Fl", "AHx", ...)
    int predictor = 1;
    int colors = 1;
    int bitsPerComponent = 8;
    int columns = 1; ///< the fax filter's default is 1728
    int earlyChange = 1;
    // CCITTFaxDecode
    int k = 0;
    int rows = 0; ///< 0 when not given: the image's Height stands in
    bool blackIs1 = false;
    bool encodedByteAlign = false;
    bool endOfLine = false;
    // JBIG2Decode: the decoded JBIG2Globals stream
    std::vector<uint8_t> globals;
};

enum class PdfFilterResult {
    Decoded,      ///< every filter was removed
    StoppedAtDct, ///< the filters before DCTDecode were removed; JPEG data remains
    StoppedAtJpx, ///< the filters before JPXDecode were removed; JPEG 2000 data remains
    Unsupported,  ///< a filter that no decoder here removes (Crypt, an unknown name)
};

/// Removes the filters in order. Every byte written is charged to the
/// budget; passing it throws `PdfTooLarge`. Damaged data ends where it breaks,
/// keeping what was decoded before.
PdfFilterResult DecodePdfFilters(const uint8_t* data, size_t length,
                                 const std::vector<PdfFilterStep>& filters, PdfImportBudget& budget,
                                 std::vector<uint8_t>& out);

/// The deepest nesting of dictionaries and arrays in PDF syntax, strings and
/// comments skipped; with `skipStreams` the data between "stream" and
/// "endstream" is passed over, and for content the data of inline images.
/// Stops counting once past `limit`.
int PdfNestingDepth(const uint8_t* data, size_t length, bool fileSyntax, int limit);

/// What PoDoFo will build from PDF syntax: the deepest nesting (counted no
/// further than the limit), the values inside arrays and dictionaries and the
/// work of reading them (see `kMaxNestingWork`). Stops counting past the
/// nesting limit.
struct PdfSyntaxCost
{
    int depth = 0;
    uint64_t nestedValues = 0;
    uint64_t nestingWork = 0;
};
PdfSyntaxCost MeasurePdfSyntax(const uint8_t* data, size_t length, bool fileSyntax, int limit);

enum class PdfFileVerdict { Readable, TooDeep, TooLarge };

/// Looks at a whole file before PoDoFo parses it: objects, and the objects
/// packed in compressed object streams, must be nested within the limit and
/// the nesting work; the object and cross-reference streams PoDoFo inflates
/// while loading, and the values of the object streams, which it builds at
/// once, are charged to the budget.
PdfFileVerdict CheckPdfFile(const uint8_t* data, size_t length, PdfImportBudget& budget);
