/*
 * Runs the filter chain of a PDF stream under a shared byte budget, and walks raw PDF syntax to
 * judge whether a file's size and nesting stay within limits. DecodePdfFilters feeds each step's
 * output to the next through BoundedOutput, which charges the budget before memory grows, so
 * PdfTooLarge can leave any decoder halfway. CheckPdfFile sends a SyntaxWalker over the file; for
 * each stream its callback reads the dictionary with ValueReader, builds steps with FiltersOf,
 * decodes object and cross-reference streams, and walks the unpacked objects again. The budget
 * belongs to the caller and its charges add up across calls.
 */
#include "formats/svgpdf/pdfreader/PdfFilters.h"

#include "formats/svgpdf/pdfreader/PdfPictureCodecs.h"

#include "foundation/strings/HexDigits.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace {

// --- Output within the budget ------------------------------------------------------------------

/// Appends decoded bytes, charging the room they take to the budget.
class BoundedOutput
{
public:
    // Both references are kept, so the budget and the vector must outlive this object. Bytes
    // already in the vector stay, and new ones go after them.
    BoundedOutput(PdfImportBudget& budget, std::vector<uint8_t>& out) : budget_(budget), out_(out) {}
    void Put(uint8_t byte) { Append(&byte, 1); }
    void Append(const uint8_t* data, size_t length)
    {
        // Charged as the vector grows, before it takes the room: it takes
        // twice what it holds at a time, not the bytes alone.
        if (length > out_.capacity() - out_.size()) {
            const size_t needed = out_.size() + length;
            // Doubling keeps single-byte Put calls cheap. With 100 bytes held in a capacity of
            // 100, one more byte asks for 200 and charges 100. The cap stops doubling from asking
            // for more than the whole budget, while a larger real need still goes to Charge and
            // fails there.
            const size_t capacity =
                std::max(needed, std::min(2 * out_.capacity(), PdfImportBudget::kMaxBytes));
            // Only the growth is charged, since the old capacity was paid for when it was taken.
            // Charge may throw, and at this point the vector is still unchanged.
            budget_.Charge(capacity - out_.capacity());
            out_.reserve(capacity);
        }
        out_.insert(out_.end(), data, data + length);
    }
    std::vector<uint8_t>& Bytes() { return out_; }

private:
    PdfImportBudget& budget_;
    std::vector<uint8_t>& out_;
};

/// What a byte is in PDF syntax, looked up rather than compared: the file
/// check walks every byte of a file and of each content stream.
enum ByteClass : uint8_t { kRegular = 0, kWhite = 1, kDelimiter = 2 };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    // The length has to be given: the text begins with a zero byte, and a view built from the
    // pointer alone would be empty.
    for (const char c : std::string_view("\0\t\n\f\r ", 6))
        classes[static_cast<uint8_t>(c)] = kWhite;
    for (const char c : std::string_view("()<>[]{}/%"))
        classes[static_cast<uint8_t>(c)] = kDelimiter;
    return classes;
}();

bool IsWhite(uint8_t c)
{
    return kByteClasses[c] == kWhite;
}

bool IsDelimiter(uint8_t c)
{
    return kByteClasses[c] == kDelimiter;
}

/// Neither white space nor a delimiter: a byte of a name or a word.
bool IsRegular(uint8_t c)
{
    return kByteClasses[c] == kRegular;
}

// --- Decoders ----------------------------------------------------------------------------------

void Inflate(const uint8_t* data, size_t length, BoundedOutput& out)
{
    // A zlib stream as PDF asks; some writers leave out the header.
    for (const int windowBits : {15 + 32, -15}) {
        // Each attempt starts again from the first input byte with a fresh state. 15 + 32 lets
        // zlib recognise a zlib or gzip header by itself, and -15 reads raw deflate data with no
        // header.
        z_stream z{};
        if (inflateInit2(&z, windowBits) != Z_OK)
            return;
        z.next_in = const_cast<Bytef*>(data);
        // zlib counts its input in 32 bits, so a longer length is cut here instead of wrapping to
        // a small number.
        z.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
        uint8_t chunk[16384];
        size_t produced = 0;
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            status = inflate(&z, Z_NO_FLUSH);
            const size_t got = sizeof chunk - z.avail_out;
            produced += got;
            // Append throws when the budget runs out. The zlib state is plain C memory that no
            // destructor frees, so it is released before the exception goes on.
            try {
                out.Append(chunk, got);
            } catch (...) {
                inflateEnd(&z);
                throw;
            }
            // Z_BUF_ERROR means no progress was possible. Together with fresh output the loop goes
            // round once more; with none, as at the end of truncated input, it ends the loop.
            if (status == Z_BUF_ERROR && got > 0)
                status = Z_OK; // more output to come
        }
        inflateEnd(&z);
        // The raw attempt is made only when the first one gave no byte and did not reach a proper
        // end. Once bytes have gone to the output a second attempt would append after them, so any
        // output settles the matter.
        if (produced > 0 || status == Z_STREAM_END || windowBits < 0)
            return; // damaged data keeps what came before the damage
    }
}

void AsciiHex(const uint8_t* data, size_t length, BoundedOutput& out)
{
    // The first digit of a pair, or -1 between pairs. Skipped characters leave it alone, so a pair
    // may be split by white space: "4 1" gives 0x41, and "4>" gives 0x40.
    int high = -1;
    for (size_t i = 0; i < length && data[i] != '>'; ++i) {
        const uint8_t c = data[i];
        const int v = HexDigitValue(static_cast<char>(c));
        if (v < 0)
            continue; // white space, and what should not be there
        if (high < 0) {
            high = v;
        } else {
            out.Put(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0)
        out.Put(static_cast<uint8_t>(high * 16)); // an odd last digit is followed by 0
}

void Ascii85(const uint8_t* data, size_t length, BoundedOutput& out)
{
    uint32_t group = 0;
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = data[i];
        if (c == '~')
            break;
        // z is shorthand for four zero bytes, and only between groups. Inside a group it falls
        // through to the range test below, which drops it because it lies above 'u'.
        if (c == 'z' && count == 0) {
            const uint8_t zeros[4] = {0, 0, 0, 0};
            out.Append(zeros, 4);
            continue;
        }
        if (c < '!' || c > 'u')
            continue;
        group = group * 85 + (c - '!');
        if (++count == 5) {
            const uint8_t bytes[4] = {static_cast<uint8_t>(group >> 24), static_cast<uint8_t>(group >> 16),
                                      static_cast<uint8_t>(group >> 8), static_cast<uint8_t>(group)};
            out.Append(bytes, 4);
            group = 0;
            count = 0;
        }
    }
    // Padding with the highest digit, 84, makes up for the low digits the encoder cut off. "5l"
    // has the digits 20 and 75 and pads to 0x41028C2F, whose first byte is the 0x41 that was
    // encoded; padding with zeros would give 0x40. A lone character cannot stand for a byte and is
    // dropped.
    if (count > 1) {
        // A last group of n characters stands for n - 1 bytes.
        for (int k = count; k < 5; ++k)
            group = group * 85 + 84;
        const uint8_t bytes[4] = {static_cast<uint8_t>(group >> 24), static_cast<uint8_t>(group >> 16),
                                  static_cast<uint8_t>(group >> 8), static_cast<uint8_t>(group)};
        out.Append(bytes, static_cast<size_t>(count - 1));
    }
}

void RunLength(const uint8_t* data, size_t length, BoundedOutput& out)
{
    size_t i = 0;
    while (i < length) {
        const uint8_t run = data[i++];
        if (run == 128)
            break;
        if (run < 128) {
            // A length byte of 0 to 127 copies one more byte than it says, so 4 copies 5. The
            // minimum keeps a truncated last run within the input.
            const size_t n = std::min<size_t>(run + 1u, length - i);
            out.Append(data + i, n);
            i += n;
        } else if (i < length) {
            const uint8_t value = data[i++];
            // 129 to 255 repeat the next byte 257 - run times: 254 gives 3 copies and 255 gives 2.
            for (int k = 0; k < 257 - run; ++k)
                out.Put(value);
        }
    }
}

void Lzw(const uint8_t* data, size_t length, int earlyChange, BoundedOutput& out)
{
    std::vector<std::pair<int, uint8_t>> table; // prefix code and last byte of each code from 258
    std::vector<uint8_t> word;
    // Follows the prefix chain from the last byte back to a literal, then reverses it. An entry's
    // prefix is always a lower code than its own, so the chain ends. The caller must pass a
    // literal or a code already in the table.
    auto expand = [&](int code, std::vector<uint8_t>& into) {
        into.clear();
        while (code >= 258) {
            into.push_back(table[static_cast<size_t>(code - 258)].second);
            code = table[static_cast<size_t>(code - 258)].first;
        }
        into.push_back(static_cast<uint8_t>(code));
        std::reverse(into.begin(), into.end());
    };
    int width = 9, previous = -1;
    uint32_t buffer = 0;
    int bits = 0;
    size_t i = 0;
    for (;;) {
        while (bits < width && i < length) {
            buffer = (buffer << 8) | data[i++];
            bits += 8;
        }
        if (bits < width)
            break;
        // Codes are packed from the high bit down. The bits not yet used are the low ones of
        // buffer, and the mask removes older bits still standing above them.
        const int code = static_cast<int>((buffer >> (bits - width)) & ((1u << width) - 1));
        bits -= width;
        if (code == 256) {
            table.clear();
            width = 9;
            previous = -1;
            continue;
        }
        if (code == 257)
            break;
        const int next = 258 + static_cast<int>(table.size());
        if (code < 256) {
            word.assign(1, static_cast<uint8_t>(code));
        } else if (code < next) {
            expand(code, word);
        } else if (code == next && previous >= 0) {
            // The encoder may use a code in the same step that defines it. Its word must then be
            // the previous word plus that word's own first byte: the codes 97, 258 give "a" and
            // then "aa", with 258 entered in the table just after it is written.
            expand(previous, word);
            word.push_back(word.front());
        } else {
            break; // a code not yet defined: the data is damaged here
        }
        out.Append(word.data(), word.size());
        // Nothing is added after the first code or after a clear, as there is no previous word to
        // extend. At 4096 the table is full, because 12 bits cannot name a further code, and
        // decoding goes on with the entries it has.
        if (previous >= 0 && next < 4096)
            table.emplace_back(previous, word.front());
        previous = code;
        const int defined = 258 + static_cast<int>(table.size());
        // The width must grow at the same code as in the encoder, or all later codes are read out
        // of step. With earlyChange 1 codes become 10 bits wide once 511 are defined, with 0 once
        // 512 are.
        if (defined + earlyChange >= (1 << width) && width < 12)
            ++width;
    }
}

/// Undoes a PNG or TIFF predictor in place.
void Unpredict(const PdfFilterStep& step, std::vector<uint8_t>& bytes, size_t from, PdfImportBudget& budget)
{
    if (step.predictor < 2)
        return;
    // The values come from the file. Lower bounds of 1 keep the row size above zero, without which
    // the row loops could not advance; the upper bounds keep the product below well within 64
    // bits.
    const int colors = std::clamp(step.colors, 1, 32), bpc = std::clamp(step.bitsPerComponent, 1, 16);
    const int64_t columns = std::clamp(step.columns, 1, 1 << 24);
    // The distance back to the same component of the pixel before: 3 for three colors of 8 bits.
    // Pixels smaller than a byte use the neighbouring byte.
    const size_t pixelBytes = static_cast<size_t>(std::max(1, colors * bpc / 8));
    // Rows are padded to whole bytes: 10 columns of one 1-bit color take (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = static_cast<size_t>((columns * colors * bpc + 7) / 8);
    uint8_t* data = bytes.data() + from;
    const size_t length = bytes.size() - from;
    if (step.predictor == 2) {
        if (bpc != 8)
            return; // TIFF prediction of other depths is left as it is
        // Goes from left to right because each sum needs its left neighbour already restored: 5,
        // 1, 1 in one color becomes 5, 6, 7. An incomplete last row is left as it is.
        for (size_t row = 0; row + rowBytes <= length; row += rowBytes)
            for (size_t x = pixelBytes; x < rowBytes; ++x)
                data[row + x] = static_cast<uint8_t>(data[row + x] + data[row + x - pixelBytes]);
        return;
    }
    // PNG: each row starts with its own filter byte, which goes.
    std::vector<uint8_t> result;
    result.reserve(length / (rowBytes + 1) * rowBytes);
    std::vector<uint8_t> prior(rowBytes, 0);
    // The exact predictor number does not matter from here on, as each row names its own filter. A
    // last filter byte with no data after it yields no row.
    for (size_t at = 0; at + 1 < length; at += rowBytes + 1) {
        const uint8_t type = data[at];
        const size_t n = std::min(rowBytes, length - at - 1);
        std::vector<uint8_t> row(data + at + 1, data + at + 1 + n);
        // A short last row is filled up with zeros so that the loop can run over its full width.
        // Only the n bytes really present are copied to the result.
        row.resize(rowBytes, 0);
        for (size_t x = 0; x < rowBytes; ++x) {
            const int a = x >= pixelBytes ? row[x - pixelBytes] : 0, b = prior[x],
                      c = x >= pixelBytes ? prior[x - pixelBytes] : 0;
            int add = 0;
            switch (type) {
            case 1:
                add = a;
                break;
            case 2:
                add = b;
                break;
            case 3:
                add = (a + b) / 2;
                break;
            case 4: {
                // The Paeth filter takes whichever of left, above and upper left is nearest to a +
                // b - c, with ties going to left and then above. For a = 10, b = 20, c = 15 the
                // estimate is 15, the distances are 5, 5 and 0, and c is added.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                add = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
                break;
            }
            default:
                break;
            }
            row[x] = static_cast<uint8_t>(row[x] + add);
        }
        result.insert(result.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
        // The next row is predicted from restored bytes, not from those in the file, so this has
        // to come after the loop has finished the row.
        prior = row;
    }
    // The rows are shorter by their filter bytes: the charge goes down with them.
    budget.bytes -= std::min(budget.bytes, length - std::min(length, result.size()));
    // The result is never longer than what it replaces, so it fits the capacity already charged
    // and the vector does not grow outside BoundedOutput.
    bytes.resize(from);
    bytes.insert(bytes.end(), result.begin(), result.end());
}

bool Is(const std::string& name, const char* full, const char* abbreviation)
{
    return name == full || name == abbreviation;
}

} // namespace

void PdfImportBudget::Charge(size_t count, size_t each)
{
    // Dividing what is left avoids an overflow in count * each. With 100 bytes left and 40 each, 2
    // pass and 3 are refused. It relies on bytes never exceeding kMaxBytes, which this test
    // upholds; a refused charge leaves bytes unchanged.
    if (each != 0 && count > (kMaxBytes - bytes) / each)
        throw PdfTooLarge();
    bytes += count * each;
}

void PdfImportBudget::ChargeNesting(uint64_t values, uint64_t work)
{
    // Compared with what is left, since adding first could wrap around. The inner minimum keeps
    // the subtraction from going below zero.
    if (work > kMaxNestingWork - std::min(nestingWork, kMaxNestingWork))
        throw PdfTooLarge();
    nestingWork += work;
    // Where size_t is narrower than 64 bits, a huge count becomes the largest size_t instead of
    // being cut to a small one.
    Charge(static_cast<size_t>(std::min<uint64_t>(values, SIZE_MAX)), kBytesPerNestedValue);
}

PdfFilterResult DecodePdfFilters(const uint8_t* data, size_t length,
                                 const std::vector<PdfFilterStep>& filters, PdfImportBudget& budget,
                                 std::vector<uint8_t>& out)
{
    // Cleared first, so out is empty when the result is Unsupported. The source data must not lie
    // in out.
    out.clear();
    std::vector<uint8_t> input;
    const uint8_t* in = data;
    size_t inLength = length;
    if (filters.empty()) {
        BoundedOutput sink(budget, out);
        sink.Append(data, length);
        return PdfFilterResult::Decoded;
    }
    for (size_t k = 0; k < filters.size(); ++k) {
        const PdfFilterStep& step = filters[k];
        // Picture data is not decoded here. The chain stops and hands over the still encoded
        // bytes, with a result that tells the caller which codec they need; filters listed after
        // this one are not applied.
        if (Is(step.name, "DCTDecode", "DCT") || step.name == "JPXDecode") {
            if (k == 0) {
                BoundedOutput sink(budget, out);
                sink.Append(in, inLength);
            } else {
                // in points into input here, the product of the step before. It is already
                // charged, so it is moved instead of copied.
                out = std::move(input);
            }
            return step.name == "JPXDecode" ? PdfFilterResult::StoppedAtJpx : PdfFilterResult::StoppedAtDct;
        }
        // Each step writes to a vector of its own, because in may still point into input. Input is
        // replaced only when the step is done.
        std::vector<uint8_t> decoded;
        BoundedOutput sink(budget, decoded);
        if (Is(step.name, "FlateDecode", "Fl")) {
            Inflate(in, inLength, sink);
            Unpredict(step, decoded, 0, budget);
        } else if (Is(step.name, "LZWDecode", "LZW")) {
            Lzw(in, inLength, step.earlyChange, sink);
            Unpredict(step, decoded, 0, budget);
        } else if (Is(step.name, "ASCIIHexDecode", "AHx")) {
            AsciiHex(in, inLength, sink);
        } else if (Is(step.name, "ASCII85Decode", "A85")) {
            Ascii85(in, inLength, sink);
        } else if (Is(step.name, "RunLengthDecode", "RL")) {
            RunLength(in, inLength, sink);
        } else if (Is(step.name, "CCITTFaxDecode", "CCF") || step.name == "JBIG2Decode") {
            std::vector<uint8_t> rows;
            // The picture decoders do not see the budget itself, only the room left in it. What
            // they return is charged when it is appended to the sink.
            const size_t room = PdfImportBudget::kMaxBytes - budget.bytes;
            if (step.name == "JBIG2Decode")
                DecodeJbig2(in, inLength, step, room, rows);
            else
                DecodeCcittFax(in, inLength, step, room, rows);
            sink.Append(rows.data(), rows.size());
        } else {
            return PdfFilterResult::Unsupported;
        }
        // The bytes of the step before are released; they stay charged.
        input = std::move(decoded);
        in = input.data();
        inLength = input.size();
    }
    out = std::move(input);
    return PdfFilterResult::Decoded;
}

// --- Nesting and the file check -----------------------------------------------------------------

namespace {

/// The Length of a stream dictionary when written as a number, not a
/// reference; SIZE_MAX when it is not.
size_t DirectLength(std::string_view dictionary)
{
    // Finds the key as plain text, so a longer name that starts the same way has to be ruled out
    // by the white space test.
    for (size_t at = dictionary.find("/Length"); at != std::string_view::npos;
         at = dictionary.find("/Length", at + 1)) {
        size_t k = at + 7;
        if (k >= dictionary.size() || !IsWhite(static_cast<uint8_t>(dictionary[k])))
            continue; // Length1 and the like
        while (k < dictionary.size() && IsWhite(static_cast<uint8_t>(dictionary[k])))
            ++k;
        const size_t digits = k;
        size_t value = 0;
        // At most 15 digits are taken, which cannot overflow a 64-bit size_t.
        while (k < dictionary.size() && dictionary[k] >= '0' && dictionary[k] <= '9' && k - digits < 15)
            value = value * 10 + static_cast<size_t>(dictionary[k++] - '0');
        if (k == digits)
            return SIZE_MAX;
        // "n g R" is a reference.
        size_t after = k;
        while (after < dictionary.size() && IsWhite(static_cast<uint8_t>(dictionary[after])))
            ++after;
        const size_t generation = after;
        while (after < dictionary.size() && dictionary[after] >= '0' && dictionary[after] <= '9')
            ++after;
        // "/Length 12 0 R" reaches the R and gives SIZE_MAX, while "/Length 12 /Filter" has no
        // second number and gives 12.
        if (after > generation) {
            while (after < dictionary.size() && IsWhite(static_cast<uint8_t>(dictionary[after])))
                ++after;
            if (after < dictionary.size() && dictionary[after] == 'R')
                return SIZE_MAX;
        }
        return value;
    }
    return SIZE_MAX;
}

/// Walks PDF syntax: strings, comments, names and words are passed over;
/// dictionaries and arrays open and close.
class SyntaxWalker
{
public:
    SyntaxWalker(const uint8_t* data, size_t length, bool fileSyntax, int limit)
        : p_(data), n_(length), file_(fileSyntax), limit_(limit)
    {
    }

    /// Called with the stream's dictionary text and its data, for each stream of a file.
    std::function<void(std::string_view dictionary, const uint8_t* data, size_t length)> onStream;

    int Walk()
    {
        // Stops as soon as the limit is passed, so the result is at most limit + 1. The depth is
        // then not the full depth, and the counts cover only the part walked. A caller must
        // compare the result with the same limit.
        while (i_ < n_ && deepest_ <= limit_) {
            const uint8_t c = p_[i_];
            if (IsWhite(c)) {
                ++i_;
            } else if (c == '%') {
                while (i_ < n_ && p_[i_] != '\n' && p_[i_] != '\r')
                    ++i_;
            } else if (c == '(') {
                Value();
                SkipString();
            } else if (c == '<' && i_ + 1 < n_ && p_[i_ + 1] == '<') {
                Open(true);
                i_ += 2;
            } else if (c == '>' && i_ + 1 < n_ && p_[i_ + 1] == '>') {
                Close(true);
                i_ += 2;
            } else if (c == '<') {
                Value();
                while (i_ < n_ && p_[i_] != '>')
                    ++i_;
                // Steps over the closing '>'. In an unfinished string this puts i_ one past n_,
                // which is why positions are tested with i_ < n_ and not for equality.
                ++i_;
            } else if (c == '[') {
                Open(false);
                ++i_;
            } else if (c == ']') {
                Close(false);
                ++i_;
            } else if (c == '/') {
                Value();
                ++i_;
                while (i_ < n_ && IsRegular(p_[i_]))
                    ++i_;
            } else {
                const size_t start = i_;
                while (i_ < n_ && IsRegular(p_[i_]))
                    ++i_;
                if (i_ == start) {
                    ++i_; // a stray delimiter
                } else {
                    Value();
                    Word(std::string_view(reinterpret_cast<const char*>(p_ + start), i_ - start));
                }
            }
        }
        return deepest_;
    }

    /// Values below the top level, and the work of reading them.
    uint64_t NestedValues() const { return values_; }
    uint64_t NestingWork() const { return work_; }

private:
    /// A value starts at the current depth: a word, a name, a string or a container.
    void Value()
    {
        if (depth_ == 0)
            return;
        ++values_;
        // The work grows with the square of the depth. In "[[[1]]]" the outer array is at the top
        // and is not counted; the second adds 0, the third 1 and the number 4, which makes 3
        // values and a work of 5.
        const auto d = static_cast<uint64_t>(depth_ - 1);
        work_ += d * d;
    }
    void Open(bool dictionary)
    {
        // Counted before the depth goes up, since a container is a value of the level around it.
        Value();
        if (dictionary && depth_ == 0)
            dictionaryStart_ = i_;
        deepest_ = std::max(deepest_, ++depth_);
    }
    void Close(bool dictionary)
    {
        // A closing bracket too many leaves the depth at 0. Dictionaries and arrays share one
        // counter, so a closing bracket of either kind ends one level.
        if (depth_ > 0)
            --depth_;
        // Only a dictionary that ends at the top level can belong to a stream. i_ still stands on
        // its ">>", hence the 2; Walk must call this before it moves on.
        if (dictionary && depth_ == 0) {
            lastDictionaryStart_ = dictionaryStart_;
            lastDictionaryEnd_ = i_ + 2;
        }
    }
    void SkipString()
    {
        // Starts on the opening parenthesis, which brings the count to 1. Balanced inner pairs
        // belong to the string, and a backslash hides the character after it, so "(a\)b)" ends at
        // the last parenthesis.
        int parens = 0;
        for (; i_ < n_; ++i_) {
            if (p_[i_] == '\\') {
                ++i_;
            } else if (p_[i_] == '(') {
                ++parens;
            } else if (p_[i_] == ')' && --parens == 0) {
                ++i_;
                return;
            }
        }
    }
    size_t Find(std::string_view what, size_t from) const
    {
        if (from >= n_)
            return n_;
        const auto* end = p_ + n_;
        const auto* found = std::search(p_ + from, end, what.begin(), what.end());
        return found == end ? n_ : static_cast<size_t>(found - p_);
    }
    void Word(std::string_view word)
    {
        if (file_ && word == "stream") {
            // The data begins after the line end that follows the keyword, be it CR LF, LF or a
            // lone CR.
            size_t start = i_;
            if (start < n_ && p_[start] == '\r')
                ++start;
            if (start < n_ && p_[start] == '\n')
                ++start;
            size_t end = Find("endstream", start);
            size_t dataEnd = end;
            while (dataEnd > start && (p_[dataEnd - 1] == '\n' || p_[dataEnd - 1] == '\r'))
                --dataEnd;
            std::string_view dictionary;
            // Without a dictionary closed before the stream the view stays empty, and DirectLength
            // then gives SIZE_MAX, which never cuts.
            if (lastDictionaryEnd_ <= start && lastDictionaryEnd_ > lastDictionaryStart_)
                dictionary = std::string_view(reinterpret_cast<const char*>(p_ + lastDictionaryStart_),
                                              lastDictionaryEnd_ - lastDictionaryStart_);
            // A stream whose endstream is damaged ends where its direct
            // Length says: PoDoFo finds the objects after it by their
            // offsets, so they are checked all the same.
            const size_t length = DirectLength(dictionary);
            // If endstream is found 1000 bytes on but Length says 400, the callback gets 400 bytes
            // and the walk goes on right after them, through the objects in between. A Length that
            // is too long is ignored in favour of endstream.
            const bool cut = length < dataEnd - start;
            if (cut)
                dataEnd = start + length;
            if (onStream)
                onStream(dictionary, p_ + start, dataEnd - start);
            i_ = cut ? dataEnd : end == n_ ? n_ : end + 9;
        } else if (!file_ && word == "ID") {
            // Inline image data runs to the white space before EI.
            for (size_t at = i_ + 1; at + 2 <= n_; ++at)
                if (IsWhite(p_[at - 1]) && p_[at] == 'E' && p_[at + 1] == 'I' &&
                    (at + 2 == n_ || IsWhite(p_[at + 2]) || IsDelimiter(p_[at + 2]))) {
                    i_ = at + 2;
                    return;
                }
            i_ = n_;
        }
    }

    const uint8_t* p_;
    size_t n_;
    size_t i_ = 0;
    bool file_;
    int limit_;
    int depth_ = 0, deepest_ = 0;
    uint64_t values_ = 0, work_ = 0;
    size_t dictionaryStart_ = 0, lastDictionaryStart_ = 0, lastDictionaryEnd_ = 0;
};

/// A value of a stream dictionary, as far as the file check reads it.
struct Value
{
    // Other stands for whatever the check has no use for, references, null and true among them. A
    // test on kind therefore turns these away too.
    enum Kind { Other, Name, Number, Array, Dictionary } kind = Other;
    std::string text;
    double number = 0;
    std::vector<Value> items;
    std::map<std::string, Value> entries;
};

/// Reads one value of dictionary text; references read as the number
/// before them followed by words, which no entry read here accepts.
class ValueReader
{
public:
    explicit ValueReader(std::string_view text) : t_(text) {}
    Value Read(int depth = 0)
    {
        Value v;
        Skip();
        // Below the nesting limit nothing is read and i_ does not move. The dictionary loop takes
        // the Other it gets for a bad key and stops, and the array loop moves on by itself, so
        // both still end.
        if (i_ >= t_.size() || depth > PdfImportBudget::kMaxObjectNesting)
            return v;
        const char c = t_[i_];
        if (c == '/') {
            ++i_;
            v.kind = Value::Name;
            while (i_ < t_.size() && !IsWhite(static_cast<uint8_t>(t_[i_])) &&
                   !IsDelimiter(static_cast<uint8_t>(t_[i_])))
                v.text += t_[i_++];
        } else if (t_.compare(i_, 2, "<<") == 0) {
            i_ += 2;
            v.kind = Value::Dictionary;
            for (;;) {
                Skip();
                if (i_ >= t_.size() || t_.compare(i_, 2, ">>") == 0) {
                    // At the end of the text this moves i_ past it. Each read therefore tests i_
                    // against the size first, as compare throws for a start beyond the end.
                    i_ += 2;
                    break;
                }
                Value key = Read(depth + 1);
                if (key.kind != Value::Name) {
                    i_ = t_.size();
                    break;
                }
                Value value = Read(depth + 1);
                // A reference "n g R" stands where its number is read.
                const size_t mark = i_;
                // In "/Length 12 0 R /Type /XRef" the value 12 is followed by a number and R, so
                // the three together become one Other value. Left unread, the 0 would be taken for
                // the next key and end the dictionary before Type.
                Skip();
                if (value.kind == Value::Number && i_ < t_.size() &&
                    std::isdigit(static_cast<unsigned char>(t_[i_]))) {
                    Value generation = Read(depth + 1);
                    Skip();
                    if (generation.kind == Value::Number && i_ < t_.size() && t_[i_] == 'R') {
                        ++i_;
                        value = Value{};
                    } else {
                        i_ = mark;
                    }
                } else {
                    i_ = mark;
                }
                // A key that appears twice keeps its last value.
                v.entries[key.text] = std::move(value);
            }
        } else if (c == '[') {
            ++i_;
            v.kind = Value::Array;
            for (;;) {
                Skip();
                if (i_ >= t_.size() || t_[i_] == ']') {
                    ++i_;
                    break;
                }
                const size_t before = i_;
                v.items.push_back(Read(depth + 1));
                // An item may be read without moving i_, as with the '<' that opens a hex string.
                // Stepping on by hand keeps the loop from running forever.
                if (i_ == before)
                    ++i_;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const size_t start = i_;
            while (i_ < t_.size() && (std::isdigit(static_cast<unsigned char>(t_[i_])) || t_[i_] == '-' ||
                                      t_[i_] == '+' || t_[i_] == '.'))
                ++i_;
            v.kind = Value::Number;
            v.number = std::strtod(std::string(t_.substr(start, i_ - start)).c_str(), nullptr);
        } else {
            while (i_ < t_.size() && !IsWhite(static_cast<uint8_t>(t_[i_])) &&
                   !IsDelimiter(static_cast<uint8_t>(t_[i_])))
                ++i_;
            if (i_ < t_.size() && IsDelimiter(static_cast<uint8_t>(t_[i_])) && t_[i_] != '/' &&
                t_[i_] != '[' && t_[i_] != '<')
                ++i_;
        }
        return v;
    }

private:
    void Skip()
    {
        while (i_ < t_.size() && IsWhite(static_cast<uint8_t>(t_[i_])))
            ++i_;
    }
    std::string_view t_;
    size_t i_ = 0;
};

int IntegerOf(const Value& dictionary, const char* key, int fallback)
{
    const auto found = dictionary.entries.find(key);
    // A number too large for an int would make the cast undefined, so it is clamped first.
    // Fractions are cut off, and a missing entry or one of another kind gives the fallback.
    return found != dictionary.entries.end() && found->second.kind == Value::Number
               ? static_cast<int>(std::clamp(found->second.number, -1e9, 1e9))
               : fallback;
}

std::vector<PdfFilterStep> FiltersOf(const Value& dictionary)
{
    std::vector<PdfFilterStep> steps;
    const auto filter = dictionary.entries.find("Filter");
    const auto parms = dictionary.entries.find("DecodeParms");
    if (filter == dictionary.entries.end())
        return steps;
    // These point into dictionary, whose values stay in place while the steps are built. The steps
    // themselves hold copies.
    std::vector<const Value*> names, parameters;
    if (filter->second.kind == Value::Name)
        names.push_back(&filter->second);
    // Items are filled only for an array, so for a single name this loop adds nothing.
    for (const Value& item : filter->second.items)
        names.push_back(&item);
    if (parms != dictionary.entries.end()) {
        if (parms->second.kind == Value::Dictionary)
            parameters.push_back(&parms->second);
        for (const Value& item : parms->second.items)
            parameters.push_back(&item);
    }
    for (size_t k = 0; k < names.size(); ++k) {
        PdfFilterStep step;
        // "?" matches no filter, so DecodePdfFilters answers Unsupported when it gets there, and
        // the later filters keep their places.
        step.name = names[k]->kind == Value::Name ? names[k]->text : std::string("?");
        // Filters and parameters are paired by position. In [null <<...>>] the null is read as an
        // Other item, which holds the first place and leaves the first filter its defaults.
        if (k < parameters.size() && parameters[k]->kind == Value::Dictionary) {
            step.predictor = IntegerOf(*parameters[k], "Predictor", 1);
            step.colors = IntegerOf(*parameters[k], "Colors", 1);
            step.bitsPerComponent = IntegerOf(*parameters[k], "BitsPerComponent", 8);
            step.columns = IntegerOf(*parameters[k], "Columns", 1);
            step.earlyChange = IntegerOf(*parameters[k], "EarlyChange", 1);
        }
        steps.push_back(step);
    }
    return steps;
}

} // namespace

PdfSyntaxCost MeasurePdfSyntax(const uint8_t* data, size_t length, bool fileSyntax, int limit)
{
    // Without a bracket there is nothing to nest: a content stream of
    // millions of path operators is not walked byte by byte.
    PdfSyntaxCost cost;
    // The length is tested first because an empty vector may give a null pointer, which memchr
    // must not get. '<' also covers dictionaries, which open with two of them.
    if (length == 0 ||
        (std::memchr(data, '[', length) == nullptr && std::memchr(data, '<', length) == nullptr))
        return cost;
    SyntaxWalker walker(data, length, fileSyntax, limit);
    cost.depth = walker.Walk();
    cost.nestedValues = walker.NestedValues();
    cost.nestingWork = walker.NestingWork();
    return cost;
}

int PdfNestingDepth(const uint8_t* data, size_t length, bool fileSyntax, int limit)
{
    return MeasurePdfSyntax(data, length, fileSyntax, limit).depth;
}

PdfFileVerdict CheckPdfFile(const uint8_t* data, size_t length, PdfImportBudget& budget)
{
    if (length > PdfImportBudget::kMaxBytes)
        return PdfFileVerdict::TooLarge;
    PdfFileVerdict verdict = PdfFileVerdict::Readable;
    uint64_t nestedValues = 0, nestingWork = 0;
    SyntaxWalker walker(data, length, true, PdfImportBudget::kMaxObjectNesting);
    // Runs inside Walk, once for each stream, and reports through the captured verdict and sums.
    // The views it gets point into the file data and are not kept.
    walker.onStream = [&](std::string_view dictionaryText, const uint8_t* bytes, size_t size) {
        // The walk cannot be stopped from here, so after the first bad verdict the remaining
        // streams are passed over without decoding.
        if (verdict != PdfFileVerdict::Readable)
            return;
        const Value dictionary = ValueReader(dictionaryText).Read();
        const auto type = dictionary.entries.find("Type");
        if (type == dictionary.entries.end() || type->second.kind != Value::Name ||
            (type->second.text != "ObjStm" && type->second.text != "XRef"))
            return;
        // PoDoFo inflates these while it loads, and parses the objects packed in them.
        std::vector<uint8_t> decoded;
        try {
            // The charges stay in the budget when decoded goes away, so many small streams
            // together can use it up just as one large stream can. Cross-reference streams are
            // decoded for this charge alone.
            if (DecodePdfFilters(bytes, size, FiltersOf(dictionary), budget, decoded) !=
                PdfFilterResult::Decoded)
                return;
        } catch (const PdfTooLarge&) {
            verdict = PdfFileVerdict::TooLarge;
            return;
        }
        if (type->second.text != "ObjStm")
            return;
        // The packed objects are walked without file syntax, as object streams hold no streams of
        // their own.
        const PdfSyntaxCost cost =
            MeasurePdfSyntax(decoded.data(), decoded.size(), false, PdfImportBudget::kMaxObjectNesting);
        if (cost.depth > PdfImportBudget::kMaxObjectNesting)
            verdict = PdfFileVerdict::TooDeep;
        // Summed over all object streams and charged once after the walk, together with the file's
        // own values.
        nestedValues += cost.nestedValues;
        nestingWork += cost.nestingWork;
    };
    // The depth of the file itself is judged first and wins over a verdict from a stream. The
    // callback's sums and verdict are complete only once Walk has returned.
    if (walker.Walk() > PdfImportBudget::kMaxObjectNesting)
        return PdfFileVerdict::TooDeep;
    if (verdict != PdfFileVerdict::Readable)
        return verdict;
    nestedValues += walker.NestedValues();
    nestingWork += walker.NestingWork();
    try {
        // Nesting that costs too much counts as TooLarge, not TooDeep, even where each single
        // depth is within the limit.
        budget.ChargeNesting(nestedValues, nestingWork);
    } catch (const PdfTooLarge&) {
        return PdfFileVerdict::TooLarge;
    }
    return verdict;
}
