// The streams behind file objects and the decoding filters. Each filter
// decodes as its reader asks and takes from its source only what its data
// needs, so a filter over the program leaves the program right after the data.

#include "formats/postscript/PostscriptStreams.h"

#include "formats/svgpdf/pdfreader/PdfPictureCodecs.h"
#include "imaging/codecs/Jpeg.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Obj = CQN_PostscriptVM_Object;
using Ctx = CQN_PostscriptVM_Context;

/// Input bytes one decoding step takes at most.
constexpr std::size_t kChunk = 64 * 1024;

/// The text a scanner reads, from where it is.
class ScannerStream final : public PostscriptStream
{
public:
    explicit ScannerStream(CQN_PostscriptVM_Scanner& scanner) : scanner_(&scanner) {}
    std::string_view Peek(Ctx&) override { return scanner_->RawRest(); }
    void Consume(std::size_t n) override { scanner_->Skip(n); }
    CQN_PostscriptVM_Scanner* Scanner() override { return scanner_; }

private:
    CQN_PostscriptVM_Scanner* scanner_;
};

/// Bytes the stream holds itself (a string's, or a file read to its end),
/// with a scanner over them for `token` and for running the file.
class OwnedStream final : public PostscriptStream
{
public:
    OwnedStream(Ctx& context, std::string bytes)
        : bytes_(std::move(bytes)), charge_(context.memory, static_cast<std::int64_t>(bytes_.size()))
    {
        scanner_.SetSource(bytes_, &context);
    }
    std::string_view Peek(Ctx&) override { return scanner_.RawRest(); }
    void Consume(std::size_t n) override { scanner_.Skip(n); }
    CQN_PostscriptVM_Scanner* Scanner() override { return &scanner_; }

private:
    std::string bytes_;
    PostscriptCharge charge_;
    CQN_PostscriptVM_Scanner scanner_;
};

/// A stretch of the program's text, read where it stands, with a scanner
/// over it for running the file.
class ProgramStretchStream final : public PostscriptStream
{
public:
    ProgramStretchStream(Ctx& context, std::string_view bytes) { scanner_.SetSource(bytes, &context); }
    std::string_view Peek(Ctx&) override { return scanner_.RawRest(); }
    void Consume(std::size_t n) override { scanner_.Skip(n); }
    CQN_PostscriptVM_Scanner* Scanner() override { return &scanner_; }

private:
    CQN_PostscriptVM_Scanner scanner_;
};

/// A data procedure: each run hands out the string it leaves; an empty
/// string (or anything else) ends the data.
class ProcedureStream final : public PostscriptStream
{
public:
    explicit ProcedureStream(Obj procedure) : procedure_(std::move(procedure)) {}
    std::string_view Peek(Ctx& c) override
    {
        if (pos_ >= buffer_.size() && !ended_) {
            buffer_.clear();
            pos_ = 0;
            const std::size_t before = c.operandStack.Size();
            if (!ExecuteObject(c, procedure_) || c.operandStack.Size() <= before) {
                ended_ = true;
            } else {
                const Obj top = *c.operandStack.Pop();
                if (const CQN_PostscriptVM_Object_String* s = top.AsString(); s != nullptr && s->length > 0)
                    buffer_.assign(s->Bytes());
                else
                    ended_ = true;
            }
        }
        return std::string_view(buffer_).substr(pos_);
    }
    void Consume(std::size_t n) override { pos_ += n; }

private:
    Obj procedure_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

/// A decoding filter: decodes a piece at a time into its buffer.
class FilterStream : public PostscriptStream
{
public:
    explicit FilterStream(Obj source) : source_(std::move(source)) {}
    std::string_view Peek(Ctx& c) override
    {
        while (pos_ >= out_.size() && !ended_) {
            out_.clear();
            pos_ = 0;
            if (!c.Tick()) {
                ended_ = true;
                break;
            }
            const std::string_view in = PostscriptFilePeek(c, *source_.AsFile());
            if (in.empty()) {
                Finish();
                ended_ = true;
                break;
            }
            const std::string_view piece = in.substr(0, kChunk);
            started_ = true;
            const std::size_t used = Decode(piece);
            PostscriptFileConsume(*source_.AsFile(), used);
            if (!c.Spend(static_cast<std::int64_t>(used / 16))) {
                ended_ = true;
                break;
            }
        }
        return std::string_view(out_).substr(pos_);
    }
    void Consume(std::size_t n) override { pos_ += n; }

protected:
    /// Decodes from the start of the piece into `out_`; answers how many input
    /// bytes it took (all, unless the data ended: `ended_` is then set).
    virtual std::size_t Decode(std::string_view piece) = 0;
    /// The source ended: what a partial group still holds.
    virtual void Finish() {}

    [[nodiscard]] CQN_PostscriptVM_Object_File* SourceFile() const { return source_.AsFile(); }

    std::string out_;
    bool ended_ = false;
    /// Set once a piece has been decoded.
    bool started_ = false;

private:
    Obj source_;
    std::size_t pos_ = 0;
};

/// SubFileDecode: passes a count of bytes, or the data up to the count+1-th
/// occurrence of a marker (the marker itself is taken, not passed).
class SubFileStream final : public FilterStream
{
public:
    SubFileStream(Obj source, std::int32_t count, std::string_view marker)
        : FilterStream(std::move(source)), marker_(marker), remaining_(count),
          unlimited_(marker.empty() && count == 0)
    {
        // The marker's longest proper prefix that is also a suffix, for each length.
        fail_.assign(marker_.size(), 0);
        for (std::size_t i = 1, k = 0; i < marker_.size(); ++i) {
            while (k > 0 && marker_[i] != marker_[k])
                k = fail_[k - 1];
            if (marker_[i] == marker_[k])
                ++k;
            fail_[i] = k;
        }
        if (marker_.empty() && count <= 0 && !unlimited_)
            ended_ = true;
    }

    std::optional<std::string_view> TakeProgramStretch(Ctx& c) override
    {
        // Only a count of bytes of the program, none read yet: the data is
        // then the program's next bytes as they stand.
        CQN_PostscriptVM_Object_File* from = SourceFile();
        if (!marker_.empty() || unlimited_ || started_ || ended_ || from == nullptr || from->closed ||
            !from->stream || from->stream->Scanner() != &c.scanner)
            return std::nullopt;
        const std::string_view rest = from->stream->Peek(c);
        const std::size_t want = std::min<std::size_t>(rest.size(), static_cast<std::size_t>(remaining_));
        // The run's bounds count it as they count the data read piece by piece.
        std::size_t taken = 0;
        while (taken < want && c.Tick()) {
            const std::size_t piece = std::min(kChunk, want - taken);
            taken += piece;
            if (!c.Spend(static_cast<std::int64_t>(piece / 16)))
                break;
        }
        started_ = ended_ = true;
        remaining_ -= static_cast<std::int32_t>(taken);
        PostscriptFileConsume(*from, taken);
        return rest.substr(0, taken);
    }

private:
    std::size_t Decode(std::string_view piece) override
    {
        if (unlimited_) {
            out_.append(piece);
            return piece.size();
        }
        if (marker_.empty()) {
            const std::size_t n = std::min<std::size_t>(piece.size(), static_cast<std::size_t>(remaining_));
            out_.append(piece.substr(0, n));
            remaining_ -= static_cast<std::int32_t>(n);
            if (remaining_ <= 0)
                ended_ = true;
            return n;
        }
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char b = piece[i];
            while (matched_ > 0 && b != marker_[matched_]) {
                // The bytes that fall out of the partial match are data.
                const std::size_t keep = fail_[matched_ - 1];
                out_.append(marker_, 0, matched_ - keep);
                matched_ = keep;
            }
            if (b == marker_[matched_])
                ++matched_;
            else
                out_.push_back(b);
            if (matched_ == marker_.size()) {
                matched_ = 0;
                if (seen_ >= remaining_) {
                    ended_ = true;
                    return i + 1;
                }
                ++seen_;
                out_.append(marker_);
            }
        }
        return piece.size();
    }
    void Finish() override
    {
        out_.append(marker_, 0, matched_);
        matched_ = 0;
    }

    std::string marker_;
    std::vector<std::size_t> fail_;
    std::int32_t remaining_;
    std::int32_t seen_ = 0;
    std::size_t matched_ = 0;
    bool unlimited_;
};

bool IsWhiteByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

/// ASCIIHexDecode: pairs of hexadecimal digits up to ">"; a lone last digit is followed by 0.
class AsciiHexStream final : public FilterStream
{
public:
    using FilterStream::FilterStream;

private:
    std::size_t Decode(std::string_view piece) override
    {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                v = (c | 0x20) - 'a' + 10;
            else if (IsWhiteByte(c))
                continue;
            if (v < 0) { // ">" ends the data, as does a byte that is no digit
                Finish();
                ended_ = true;
                return i + 1;
            }
            if (high_ < 0) {
                high_ = v;
            } else {
                out_.push_back(static_cast<char>(high_ * 16 + v));
                high_ = -1;
            }
        }
        return piece.size();
    }
    void Finish() override
    {
        if (high_ >= 0)
            out_.push_back(static_cast<char>(high_ * 16));
        high_ = -1;
    }

    int high_ = -1;
};

/// ASCII85Decode: groups of five characters from "!" to "u", "z" for four
/// zeros, up to "~>"; a last partial group of n characters gives n - 1 bytes.
class Ascii85Stream final : public FilterStream
{
public:
    using FilterStream::FilterStream;

private:
    std::size_t Decode(std::string_view piece) override
    {
        std::size_t i = 0;
        if (closing_) { // the "~" came at the end of the last piece
            ended_ = true;
            return !piece.empty() && piece[0] == '>' ? 1 : 0;
        }
        for (; i < piece.size(); ++i) {
            const char c = piece[i];
            if (c != '~' && c != 'z' && (c < '!' || c > 'u'))
                continue; // white space and other bytes outside the alphabet are dropped
            if (c == 'z' && count_ == 0) {
                out_.append(4, '\0');
            } else if (c >= '!' && c <= 'u') {
                group_ = group_ * 85 + static_cast<std::uint32_t>(c - '!');
                if (++count_ == 5) {
                    Emit(4);
                    count_ = 0;
                    group_ = 0;
                }
            } else {
                Finish();
                if (c == '~' && i + 1 >= piece.size()) {
                    closing_ = true;
                    return i + 1;
                }
                ended_ = true;
                return c == '~' && piece[i + 1] == '>' ? i + 2 : i + 1;
            }
        }
        return i;
    }
    void Emit(int bytes)
    {
        for (int k = 0; k < bytes; ++k)
            out_.push_back(static_cast<char>((group_ >> (24 - 8 * k)) & 0xFF));
    }
    void Finish() override
    {
        if (count_ >= 2) {
            const int bytes = count_ - 1;
            for (; count_ < 5; ++count_)
                group_ = group_ * 85 + 84;
            Emit(bytes);
        }
        count_ = 0;
        group_ = 0;
    }

    std::uint32_t group_ = 0;
    int count_ = 0;
    bool closing_ = false;
};

/// RunLengthDecode: a length byte L, then L + 1 literal bytes (L < 128) or
/// one byte written 257 - L times (L > 128); 128 ends the data.
class RunLengthStream final : public FilterStream
{
public:
    using FilterStream::FilterStream;

private:
    std::size_t Decode(std::string_view piece) override
    {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(piece[i]);
            if (literal_ > 0) {
                out_.push_back(static_cast<char>(b));
                --literal_;
            } else if (repeat_ > 0) {
                out_.append(repeat_, static_cast<char>(b));
                repeat_ = 0;
            } else if (b < 128) {
                literal_ = b + 1;
            } else if (b > 128) {
                repeat_ = 257u - b;
            } else {
                ended_ = true;
                return i + 1;
            }
        }
        return piece.size();
    }

    unsigned literal_ = 0;
    std::size_t repeat_ = 0;
};

/// FlateDecode: zlib data; broken data ends the data with what came before it.
class FlateStream final : public FilterStream
{
public:
    explicit FlateStream(Obj source) : FilterStream(std::move(source))
    {
        ready_ = inflateInit(&z_) == Z_OK;
        if (!ready_)
            ended_ = true;
    }
    ~FlateStream() override
    {
        if (ready_)
            inflateEnd(&z_);
    }
    FlateStream(const FlateStream&) = delete;
    FlateStream& operator=(const FlateStream&) = delete;

private:
    std::size_t Decode(std::string_view piece) override
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        z_.avail_in = static_cast<uInt>(piece.size());
        unsigned char buffer[16384];
        // One input piece gives a bounded output: a bomb grows out_ a piece at a time.
        while (z_.avail_in > 0 && out_.size() < 4 * kChunk) {
            z_.next_out = buffer;
            z_.avail_out = sizeof(buffer);
            const int rc = inflate(&z_, Z_NO_FLUSH);
            out_.append(reinterpret_cast<const char*>(buffer), sizeof(buffer) - z_.avail_out);
            if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) {
                ended_ = true;
                break;
            }
            if (rc == Z_BUF_ERROR && z_.avail_out != 0)
                break;
        }
        // Output still held inside zlib comes with the next call, which gets the rest of the input.
        if (!ended_ && z_.avail_in == 0) {
            for (;;) {
                z_.next_out = buffer;
                z_.avail_out = sizeof(buffer);
                const int rc = inflate(&z_, Z_NO_FLUSH);
                const std::size_t made = sizeof(buffer) - z_.avail_out;
                out_.append(reinterpret_cast<const char*>(buffer), made);
                if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) {
                    ended_ = true;
                    break;
                }
                if (made == 0 || out_.size() >= 4 * kChunk)
                    break;
            }
        }
        return piece.size() - z_.avail_in;
    }

    z_stream z_{};
    bool ready_ = false;
};

/// CCITTFaxDecode: fax data (Group 3 or Group 4, as K says) into rows of one
/// bit a pixel, 0 for black unless BlackIs1. The rows are decoded once all
/// the data has come; data that breaks keeps the rows before the break.
class CcittStream final : public FilterStream
{
public:
    CcittStream(Ctx& context, Obj source, PdfFilterStep step)
        : FilterStream(std::move(source)), context_(context), step_(std::move(step)),
          charge_(context.memory, 0)
    {
    }

private:
    std::size_t Decode(std::string_view piece) override
    {
        if (context_.memory->used + static_cast<std::int64_t>(piece.size()) > context_.memoryLimit) {
            (void)context_.FailFatal(PostscriptError::LimitCheck);
            ended_ = true;
            return piece.size();
        }
        data_.append(piece);
        charge_.Add(static_cast<std::int64_t>(piece.size()));
        return piece.size();
    }
    void Finish() override
    {
        std::vector<std::uint8_t> rows;
        const std::int64_t room = std::max<std::int64_t>(0, context_.memoryLimit - context_.memory->used);
        try {
            DecodeCcittFax(reinterpret_cast<const std::uint8_t*>(data_.data()), data_.size(), step_,
                           static_cast<std::size_t>(room), rows);
        } catch (const PdfTooLarge&) {
            (void)context_.FailFatal(PostscriptError::LimitCheck);
        }
        out_.assign(rows.begin(), rows.end());
        charge_.Release();
        charge_.Add(static_cast<std::int64_t>(out_.size()));
        data_.clear();
        data_.shrink_to_fit();
    }

    Ctx& context_;
    PdfFilterStep step_;
    std::string data_;
    PostscriptCharge charge_;
};

/// DCTDecode: takes the JPEG data from its source up to its end marker, by
/// the data's own structure, and hands out the decoded samples: one grey
/// component a pixel; red, green and blue; or the four CMYK components as
/// the data stores them (a Decode array undoes an inverted store). Data that
/// does not decode (a broken JPEG, one of another component count, one too
/// large) gives no samples and fails.
class DctStream final : public FilterStream
{
public:
    DctStream(Ctx& context, Obj source) : FilterStream(std::move(source)), context_(context) {}
    bool Failed() const override { return failed_; }

private:
    enum class State { Start, Start2, Marker, Code, LengthHigh, LengthLow, Segment, Entropy, EntropyFf };

    std::size_t Decode(std::string_view piece) override
    {
        std::size_t i = 0;
        while (i < piece.size() && !ended_) {
            const auto b = static_cast<std::uint8_t>(piece[i++]);
            Step(b);
        }
        if (context_.memory->used + static_cast<std::int64_t>(data_.size() + i) > context_.memoryLimit)
            Fail();
        if (!failed_)
            data_.append(piece.substr(0, i));
        if (done_)
            Finish();
        return i;
    }

    void Step(std::uint8_t b)
    {
        switch (state_) {
        case State::Start:
            b == 0xFF ? void(state_ = State::Start2) : Fail();
            break;
        case State::Start2:
            b == 0xD8 ? void(state_ = State::Marker) : Fail();
            break;
        case State::Marker:
            b == 0xFF ? void(state_ = State::Code) : Fail();
            break;
        case State::Code:
        case State::EntropyFf:
            if (b == 0xFF)
                break; // fill bytes
            if (state_ == State::EntropyFf && (b == 0x00 || (b >= 0xD0 && b <= 0xD7))) {
                state_ = State::Entropy; // a stuffed byte or a restart marker
                break;
            }
            code_ = b;
            if (b == 0xD9) {
                done_ = true, ended_ = true;
            } else if (b == 0xD8 || b == 0x01 || (b >= 0xD0 && b <= 0xD7)) {
                state_ = State::Marker;
            } else {
                state_ = State::LengthHigh;
            }
            break;
        case State::LengthHigh:
            left_ = static_cast<std::size_t>(b) << 8;
            state_ = State::LengthLow;
            break;
        case State::LengthLow:
            left_ |= b;
            if (left_ < 2)
                return Fail();
            left_ -= 2;
            segment_.clear();
            state_ = left_ > 0 ? State::Segment : AfterSegment();
            break;
        case State::Segment:
            if (segment_.size() < 6)
                segment_.push_back(static_cast<char>(b));
            if (--left_ == 0)
                state_ = AfterSegment();
            break;
        case State::Entropy:
            if (b == 0xFF)
                state_ = State::EntropyFf;
            break;
        }
    }

    /// What follows a marker segment: the coded data after a scan header,
    /// else the next marker. A frame header gives the size and components.
    State AfterSegment()
    {
        const bool frame = code_ >= 0xC0 && code_ <= 0xCF && code_ != 0xC4 && code_ != 0xC8 && code_ != 0xCC;
        if (frame && segment_.size() >= 6) {
            const auto at = [this](std::size_t i) { return static_cast<std::uint8_t>(segment_[i]); };
            const std::int64_t height = at(1) << 8 | at(2), width = at(3) << 8 | at(4);
            components_ = at(5);
            // Data of this kind is passed over to its end and gives nothing.
            if ((components_ != 1 && components_ != 3 && components_ != 4) ||
                width * height > PostscriptLimits::kImagePixels ||
                context_.memory->used + width * height * (components_ == 4 ? 4 : 3) > context_.memoryLimit) {
                failed_ = true;
                data_.clear();
            }
        }
        return code_ == 0xDA ? State::Entropy : State::Marker;
    }

    /// Data that breaks the structure: its end cannot be found.
    void Fail() { failed_ = true, ended_ = true; }

    void Finish() override
    {
        if (failed_ || data_.empty()) {
            failed_ = true;
            return;
        }
        JpegDecodeResult result;
        if (!DecodeJpeg(reinterpret_cast<const std::uint8_t*>(data_.data()), data_.size(),
                        JpegCmykOutput::StoredCmyk32, result) ||
            result.bitsPerPixel != (components_ == 4 ? 32 : 24) ||
            (components_ != 1 && components_ != 3 && components_ != 4)) {
            failed_ = true;
            return;
        }
        const std::size_t pixels = static_cast<std::size_t>(result.width) * result.height;
        const std::size_t step = static_cast<std::size_t>(result.bitsPerPixel / 8);
        out_.reserve(pixels * components_);
        for (std::size_t p = 0; p < pixels; ++p)
            out_.append(reinterpret_cast<const char*>(result.pixels.data() + p * step),
                        static_cast<std::size_t>(components_));
        data_.clear();
        data_.shrink_to_fit();
    }

    Ctx& context_;
    State state_ = State::Start;
    std::uint8_t code_ = 0;
    std::size_t left_ = 0;
    std::string segment_;
    std::string data_;
    int components_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

/// LZWDecode: codes of 9 to 12 bits, 256 clears the table, 257 ends the
/// data; the code width grows one code early.
class LzwStream final : public FilterStream
{
public:
    explicit LzwStream(Obj source) : FilterStream(std::move(source)) { Reset(); }

private:
    std::size_t Decode(std::string_view piece) override
    {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            bits_ = (bits_ << 8) | static_cast<std::uint8_t>(piece[i]);
            count_ += 8;
            while (count_ >= width_) {
                const unsigned code = (bits_ >> (count_ - width_)) & ((1u << width_) - 1);
                count_ -= width_;
                bits_ &= (1u << count_) - 1;
                Handle(code);
                // A long run of long codes waits for the next call: each call's output stays bounded.
                if (ended_ || out_.size() >= 4 * kChunk)
                    return i + 1;
            }
        }
        return piece.size();
    }
    void Reset()
    {
        for (unsigned i = 0; i < 256; ++i) {
            prefix_[i] = -1;
            last_[i] = first_[i] = static_cast<char>(i);
            length_[i] = 1;
        }
        size_ = 258;
        width_ = 9;
        previous_ = -1;
    }
    /// Appends the string of a table entry, walking its prefixes back from
    /// the last byte.
    void Emit(unsigned code)
    {
        const std::size_t end = out_.size() + length_[code];
        out_.resize(end);
        char* at = out_.data() + end;
        for (int c = static_cast<int>(code); c >= 0; c = prefix_[static_cast<std::size_t>(c)])
            *--at = last_[static_cast<std::size_t>(c)];
    }
    void Handle(unsigned code)
    {
        if (code == 256) {
            Reset();
            return;
        }
        if (code == 257) {
            ended_ = true;
            return;
        }
        char head;
        if (code < size_) {
            head = first_[code];
            Emit(code);
        } else if (code == size_ && previous_ >= 0) {
            // the entry being made: the previous string and its own first byte
            head = first_[static_cast<std::size_t>(previous_)];
            Emit(static_cast<unsigned>(previous_));
            out_.push_back(head);
        } else {
            ended_ = true; // broken data
            return;
        }
        if (previous_ >= 0 && size_ < kEntries) {
            const std::size_t p = static_cast<std::size_t>(previous_);
            prefix_[size_] = previous_;
            last_[size_] = head;
            first_[size_] = first_[p];
            length_[size_] = length_[p] + 1;
            ++size_;
        }
        previous_ = static_cast<int>(code);
        if (size_ + 1 >= (1u << width_) && width_ < 12)
            ++width_;
    }

    static constexpr unsigned kEntries = 4096;
    // Each entry is an earlier entry and one byte more.
    std::array<int, kEntries> prefix_{};
    std::array<char, kEntries> last_{};
    std::array<char, kEntries> first_{};
    std::array<std::uint32_t, kEntries> length_{};
    unsigned size_ = 258;
    std::uint32_t bits_ = 0;
    unsigned count_ = 0;
    unsigned width_ = 9;
    int previous_ = -1;
};

} // namespace

CQN_PostscriptVM_Object PostscriptScannerFile(CQN_PostscriptVM_Scanner& scanner)
{
    auto file = std::make_shared<CQN_PostscriptVM_Object_File>();
    file->stream = std::make_shared<ScannerStream>(scanner);
    return Obj::Of(PostscriptType::File, std::move(file));
}

std::string_view PostscriptFilePeek(Ctx& context, CQN_PostscriptVM_Object_File& file)
{
    if (file.closed)
        return {};
    if (file.stream)
        return file.stream->Peek(context);
    return file.position < file.source.size() ? file.source.substr(file.position) : std::string_view();
}

void PostscriptFileConsume(CQN_PostscriptVM_Object_File& file, std::size_t n)
{
    if (n == 0)
        return;
    if (file.stream) {
        file.stream->Consume(n);
        return;
    }
    (void)file.ReadBytes(n);
}

bool PostscriptMakeFilter(Ctx& context, const Obj& source, std::string_view name, std::int32_t count,
                          std::string_view marker, Obj& result, const CQN_PostscriptVM_Object_Dict* params)
{
    Obj input = source;
    if (const CQN_PostscriptVM_Object_String* s = source.AsString()) {
        auto file = std::make_shared<CQN_PostscriptVM_Object_File>();
        file->stream = std::make_shared<OwnedStream>(context, std::string(s->Bytes()));
        input = Obj::Of(PostscriptType::File, std::move(file));
    } else if (source.IsProcedure()) {
        auto file = std::make_shared<CQN_PostscriptVM_Object_File>();
        file->stream = std::make_shared<ProcedureStream>(source);
        input = Obj::Of(PostscriptType::File, std::move(file));
    } else if (source.AsFile() == nullptr) {
        return false;
    }
    // Reading a filter reads down its whole chain at once: the chain's length is bounded.
    const int depth = input.AsFile()->filterDepth + 1;
    if (depth > PostscriptLimits::kExecutionDepth)
        return context.FailFatal(PostscriptError::LimitCheck);
    std::shared_ptr<PostscriptStream> stream;
    bool opaque = false; // bytes of an encoding no decoder here reads pass as they are
    if (name == "SubFileDecode")
        stream = std::make_shared<SubFileStream>(input, count, marker);
    else if (name == "ASCIIHexDecode")
        stream = std::make_shared<AsciiHexStream>(input);
    else if (name == "ASCII85Decode")
        stream = std::make_shared<Ascii85Stream>(input);
    else if (name == "RunLengthDecode")
        stream = std::make_shared<RunLengthStream>(input);
    else if (name == "FlateDecode")
        stream = std::make_shared<FlateStream>(input);
    else if (name == "LZWDecode")
        stream = std::make_shared<LzwStream>(input);
    else if (name == "DCTDecode")
        stream = std::make_shared<DctStream>(context, input);
    else if (name == "CCITTFaxDecode" && !source.SameObject(context.programFile)) {
        // Over the program itself the data's end is not known: that stays unread below.
        PdfFilterStep step;
        step.name = "CCITTFaxDecode";
        step.columns = 1728;
        if (params != nullptr) {
            const auto entry = [&](const char* key) { return params->Get(context.Intern(key)); };
            if (const Obj* v = entry("K"))
                step.k = v->GetInt();
            if (const Obj* v = entry("Columns"))
                step.columns = v->GetInt();
            if (const Obj* v = entry("Rows"))
                step.rows = std::max(0, v->GetInt());
            if (const Obj* v = entry("BlackIs1"))
                step.blackIs1 = v->GetBool();
            if (const Obj* v = entry("EncodedByteAlign"))
                step.encodedByteAlign = v->GetBool();
            if (const Obj* v = entry("EndOfLine"))
                step.endOfLine = v->GetBool();
        }
        stream = std::make_shared<CcittStream>(context, input, std::move(step));
    } else if (source.SameObject(context.programFile))
        // Where such data ends in the program is not known: nothing is read
        // from it, and an image that reads the filter paints nothing.
        stream = std::make_shared<OwnedStream>(context, std::string()), opaque = true;
    else if (const CQN_PostscriptVM_Object_File* from = source.AsFile(); from != nullptr && from->stream)
        stream = std::make_shared<SubFileStream>(input, 0, std::string_view()), opaque = true;
    else
        return false;
    auto file = std::make_shared<CQN_PostscriptVM_Object_File>();
    file->opaque = opaque || input.AsFile()->opaque;
    file->filterDepth = depth;
    // Inline image data right after the image operator is read from the
    // program by the filter names the chain records.
    if (const CQN_PostscriptVM_Object_File* from = source.AsFile();
        from != nullptr && (source.SameObject(context.programFile) || !from->filters.empty())) {
        file->filters = from->filters;
        if (name == "ASCII85Decode")
            file->filters.push_back(PostscriptFilter::Ascii85);
        else if (name == "RunLengthDecode")
            file->filters.push_back(PostscriptFilter::RunLength);
    }
    file->stream = std::move(stream);
    result = Obj::Of(PostscriptType::File, std::move(file));
    return true;
}

CQN_PostscriptVM_Scanner* PostscriptFileScanner(Ctx& context, CQN_PostscriptVM_Object_File& file)
{
    if (file.stream)
        if (CQN_PostscriptVM_Scanner* scanner = file.stream->Scanner())
            return scanner;
    if (file.stream)
        if (const std::optional<std::string_view> stretch = file.stream->TakeProgramStretch(context)) {
            if (context.Fatal())
                return nullptr;
            auto part = std::make_shared<ProgramStretchStream>(context, *stretch);
            CQN_PostscriptVM_Scanner* scanner = part->Scanner();
            file.stream = std::move(part);
            return scanner;
        }
    std::string all;
    for (;;) {
        const std::string_view piece = PostscriptFilePeek(context, file);
        if (piece.empty())
            break;
        if (context.memory->used + static_cast<std::int64_t>(all.size() + piece.size()) >
            context.memoryLimit) {
            (void)context.FailFatal(PostscriptError::LimitCheck);
            return nullptr;
        }
        all.append(piece);
        PostscriptFileConsume(file, piece.size());
    }
    if (context.Fatal())
        return nullptr;
    auto owned = std::make_shared<OwnedStream>(context, std::move(all));
    CQN_PostscriptVM_Scanner* scanner = owned->Scanner();
    file.stream = std::move(owned);
    return scanner;
}

bool PostscriptRunFile(Ctx& context, const Obj& fileObject)
{
    CQN_PostscriptVM_Object_File& file = *fileObject.AsFile();
    if (++context.depth > PostscriptLimits::kExecutionDepth) {
        --context.depth;
        return context.FailFatal(PostscriptError::LimitCheck);
    }
    bool ok = false;
    if (CQN_PostscriptVM_Scanner* scanner = PostscriptFileScanner(context, file)) {
        const Obj hold = fileObject; // the stream and its scanner live while the file runs
        context.fileStack.Push(fileObject);
        ok = true;
        while (!file.closed) {
            std::optional<Obj> token = scanner->NextToken();
            if (!token) {
                if (!scanner->AtEnd())
                    ok = scanner->LimitHit() ? context.FailFatal(PostscriptError::LimitCheck)
                                             : context.Fail(PostscriptError::StackUnderflow);
                break;
            }
            if (!ExecuteScannedToken(context, std::move(*token))) {
                ok = false;
                break;
            }
        }
        (void)context.fileStack.Pop();
    }
    --context.depth;
    return ok;
}
