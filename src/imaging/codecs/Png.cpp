/*
 * Reads and writes PNG through libpng, working on memory blocks; files are read or written whole
 * around that. A decode checks the signature, reads the header, sets the transforms, checks the
 * size and then reads the rows, giving three or four channels of 8 bits, which DecodePngFromMemory
 * fits to the picture's depth. The writing functions end in an EncodeRequest that names a row
 * converter, and Encode pulls one row after another through it. libpng leaves on an error by a
 * long jump, which runs no destructors, so the buffers of a run live in state structs outside the
 * function that is jumped back into.
 */
#include "imaging/codecs/Png.h"

#include "foundation/draw/DrawingContext.h"
#include "imaging/codecs/FileBytes.h"
#include "platform/system/ProgramPaths.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

/// Deflate expands by about 1032 at most; a header claiming more pixels than
/// the data can carry is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1100;

// A read position over borrowed bytes. The position stays at or below the length, so the
// subtraction in ReadFromMemory cannot wrap.
struct MemoryReader
{
    const uint8_t* data;
    size_t length;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares with what is left rather than adding count to the position, which could overflow.
    // png_error does not return, so the copy below runs only when enough bytes remain.
    if (count > reader->length - reader->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// Given to libpng so that its warnings are dropped; with a null handler it would print them to
// stderr.
void IgnoreWarning(png_structp, png_const_charp)
{
}

// The error handler of the encoder. libpng requires that it does not return, so it jumps to the
// setjmp in EncodeInto, which then returns false.
void FailOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

/// Everything a decode needs that must survive a jump back into DecodeInto.
struct DecodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryReader reader{};
    // Kept here and not in DecodeInto, so that the memory is still released after a jump.
    std::vector<png_bytep> rowPointers;
    CQN_DecodeCancel* cancel = nullptr;
    bool outOfMemory = false; ///< the library could not allocate what it needed
};

/// As FailOnError, but noting a failed allocation inside the library, whose
/// messages say "memory" for each one ("Out of memory", "insufficient memory").
void FailDecodeOnError(png_structp png, png_const_charp message)
{
    // The error pointer is the DecodeState that DecodePngStream passed when it created the read
    // struct.
    if (auto* state = static_cast<DecodeState*>(png_get_error_ptr(png));
        state != nullptr && message != nullptr) {
        std::string text(message);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (text.find("memory") != std::string::npos)
            state->outOfMemory = true;
    }
    // The text string has ended with its block by now; a jump over a live object with a destructor
    // would be undefined.
    png_longjmp(png, 1);
}

// Reads header and rows into out. Width, height and channels are set last, so they stay 0 or at
// their defaults on failure, while the header fields and dpi may already be filled.
bool DecodeInto(DecodeState& s, PngDecoded& out)
{
    // Must come before the libpng calls below: an error in one of them lands here a second time
    // with a value other than 0. The code after the jump reads no local variable, as those changed
    // since setjmp would be indeterminate.
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return false;
    png_set_option(s.png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_read_fn(s.png, &s.reader, ReadFromMemory);
    // The caller has checked the signature and starts the reader at byte 8. Both have to agree, or
    // libpng would look for the signature in the first chunk.
    png_set_sig_bytes(s.png, 8);
    png_set_user_limits(s.png, static_cast<png_uint_32>(kMaxImageSide),
                        static_cast<png_uint_32>(kMaxImageSide));
    // The library takes room for a text, profile or palette chunk as its
    // length says, before it reads the bytes: a few bytes of a file could
    // claim gigabytes. None of them is read here, so they are passed over.
    static constexpr png_byte kUnread[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
    // Each name takes five bytes with its NUL, the last one using the literal's own terminator: 40
    // / 5 = 8 names. A new name must also have four letters and a separator.
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, kUnread, static_cast<int>(sizeof kUnread / 5));
    png_read_info(s.png, s.info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0, compression = 0, filter = 0;
    // These are the values the file states, before any transform. The choices below need them as
    // stored; the layout of the output is asked for again after the update.
    png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, &interlace, &compression, &filter);
    out.colorType = colorType;
    out.interlaceType = interlace;
    out.compressionType = compression;
    out.filterType = filter;
    out.dpiX = out.dpiY = 72;

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(s.png, s.info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        // Dots per metre to dots per inch, rounded: 2835 gives 72.009 + 0.5, cut to 72, and 11811
        // gives 300. Values under 20 come out as 0 and leave the 72 in place.
        const int dx = static_cast<int>(std::trunc(resX * 0.0254 + 0.5));
        const int dy = static_cast<int>(std::trunc(resY * 0.0254 + 0.5));
        if (dx > 0)
            out.dpiX = dx;
        if (dy > 0)
            out.dpiY = dy;
    } // without a unit pHYs gives only the aspect ratio, so the picture keeps 72 dpi

    png_color_16p background = nullptr;
    if (png_get_bKGD(s.png, s.info, &background) != 0 && background != nullptr)
        out.background = std::array<uint8_t, 3>{static_cast<uint8_t>(background->red),
                                                static_cast<uint8_t>(background->green),
                                                static_cast<uint8_t>(background->blue)};

    // From here the transforms bring every kind of file to 8-bit RGB or RGBA. A 4-bit gray file,
    // for example, is expanded to 8 bits and then to three channels. They must be set before
    // png_read_update_info.
    if (bitDepth == 16)
        png_set_strip_16(s.png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(s.png);
    if (bitDepth < 8)
        png_set_expand(s.png);
    // Transparency given by a tRNS chunk becomes a real alpha channel, so a palette or RGB file
    // with one is delivered with four channels.
    if (png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0)
        png_set_expand(s.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    double gamma = 0;
    // The first value is the display's gamma, the second the file's. A file gamma of 0.45455 makes
    // a product of about 1, for which libpng leaves the samples as they are.
    if (png_get_gAMA(s.png, s.info, &gamma) != 0)
        png_set_gamma(s.png, 2.2, gamma);
    // Returns 7 for an interlaced file, and also makes libpng spread each pass over full rows. It
    // has to be called before the update below.
    const int passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(s.png) : 1;
    // Applies the transforms to the info struct; the getters after this line describe the rows as
    // they will be delivered, not as they are stored.
    png_read_update_info(s.png, s.info);

    width = png_get_image_width(s.png, s.info);
    height = png_get_image_height(s.png, s.info);
    const int channels = png_get_channels(s.png, s.info);
    if (channels != 3 && channels != 4)
        return false;
    // The sides are within the limits set above, so the product fits.
    const uint64_t stated = uint64_t{width} * height * static_cast<uint64_t>(channels);
    if (stated == 0 ||
        stated > static_cast<uint64_t>(s.reader.length) * kMaxInflateRatio + (uint64_t{1} << 20))
        return false; // more than the data can carry: damaged
    const uint64_t bytes = CheckedDecodedImageBytes(width, height, channels * 8);
    if (bytes == 0) {
        out.tooLarge = true; // a whole picture, but more pixels than one may have
        return false;
    }
    const size_t rowBytes = png_get_rowbytes(s.png, s.info);
    // Holds only for samples of 8 bits without padding. The row pointers below and the users of
    // out.rows count on rows that follow each other directly.
    if (rowBytes != static_cast<size_t>(width) * static_cast<size_t>(channels))
        return false;
    // The allocation failure is caught here, with no libpng call inside the block, and is reported
    // as too large rather than as damage.
    try {
        out.rows.assign(static_cast<size_t>(bytes), 0);
        s.rowPointers.resize(height);
    } catch (const std::bad_alloc&) {
        out.tooLarge = true;
        return false;
    }
    for (png_uint_32 y = 0; y < height; ++y)
        s.rowPointers[y] = out.rows.data() + static_cast<size_t>(y) * rowBytes;
    // Row by row, as png_read_image would, so that a Cancel is heard.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            // Polled between libpng calls, so a plain return is enough; DecodePngStream then frees
            // the structs and clears the half-filled rows.
            if (s.cancel != nullptr && s.cancel->Poll())
                return false;
            // Each pass of an interlaced file adds its pixels to what the earlier passes left in
            // the same row, so the row memory must stay untouched between passes.
            png_read_row(s.png, s.rowPointers[y], nullptr);
        }
    // Reads the chunks after the pixels up to the end mark. Data cut off there still fails the
    // decode, although all rows have been read by then.
    png_read_end(s.png, nullptr);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.channels = channels;
    return true;
}

/// Where an encoder's bytes go: a file or a growing memory block.
struct ByteSink
{
    std::vector<uint8_t> bytes;
};

// libpng hands over the stream in pieces of varying size; appending them in order of arrival gives
// the complete file.
void WriteToSink(png_structp png, png_bytep data, png_size_t count)
{
    auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
    sink->bytes.insert(sink->bytes.end(), data, data + count);
}

// Nothing to do for a memory block, but it must be given: without a flush function libpng would
// use its own, which takes the sink pointer for a FILE.
void FlushSink(png_structp)
{
}

/// One row of input turned into what the stream stores.
using RowConverter = void (*)(const void* context, int y, uint8_t* out);

// What one encode writes and where its rows come from. The context is borrowed and must live until
// Encode returns; the converter is called once a row, from the top down.
struct EncodeRequest
{
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int compressionLevel = -1; ///< -1: libpng's default
    bool memoryLevel9 = false;
    bool writePhys = false;
    int dpiX = 72;
    int dpiY = 72;
    std::vector<png_color> palette;
    const void* context = nullptr;
    RowConverter convert = nullptr;
    // Bytes the converter writes for one row. It must match width and colour type at 8 bits a
    // sample, since the row buffer has exactly this size.
    size_t rowBytes = 0;
    CQN_DecodeCancel* cancel = nullptr;
};

// Owned by Encode, so that the sink and both row buffers are released normally after an error jump
// out of libpng.
struct EncodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ByteSink sink;
    std::vector<uint8_t> row;
    std::vector<uint8_t> previous;
};

/// The weight libpng gives a filtered byte: the byte taken as signed, its size.
inline uint8_t Weight(uint8_t v)
{
    // Negation modulo 256: 200 gives 56, so its weight is 56, the size of -56. The largest weight
    // is 128.
    const auto negative = static_cast<uint8_t>(-v);
    return v < negative ? v : negative;
}

/// The weights of a row's bytes under the five filters, added to the sums:
/// each byte from its left (a), upper (b) and upper left (c) neighbours.
template <size_t Bpp> void AddWeights(unsigned (&sums)[5], const uint8_t* row, const uint8_t* prev, size_t n)
{
    unsigned s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    const size_t head = std::min(Bpp, n);
    for (size_t i = 0; i < head; ++i) {
        // nothing to the left: Sub leaves the byte, Paeth predicts the upper one
        const uint8_t x = row[i], b = prev[i];
        s0 += Weight(x);
        s1 += Weight(x);
        s2 += Weight(static_cast<uint8_t>(x - b));
        // With no left neighbour the average is half the upper byte.
        s3 += Weight(static_cast<uint8_t>(x - (b >> 1)));
        s4 += Weight(static_cast<uint8_t>(x - b));
    }
    for (size_t i = head; i < n; ++i) {
        const int x = row[i], a = row[i - Bpp], b = prev[i], c = prev[i - Bpp];
        // Paeth's distances without forming a + b - c: p is its distance from a, q from b and p +
        // q from c. With a = 10, b = 20, c = 12 they are 8, 2 and 6 in size, so b is the
        // prediction.
        const int p = b - c, q = a - c;
        const int pa = p < 0 ? -p : p, pb = q < 0 ? -q : q, pc = p + q < 0 ? -(p + q) : p + q;
        // The order of the tests settles ties, a before b before c, as the PNG format lays down.
        // Another order would give weights that do not match libpng's filter.
        const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        s0 += Weight(static_cast<uint8_t>(x));
        s1 += Weight(static_cast<uint8_t>(x - a));
        s2 += Weight(static_cast<uint8_t>(x - b));
        // The sum is made in int and halved afterwards: 200 and 100 give 150, where a byte sum
        // would have wrapped.
        s3 += Weight(static_cast<uint8_t>(x - ((a + b) >> 1)));
        s4 += Weight(static_cast<uint8_t>(x - paeth));
    }
    sums[0] += s0, sums[1] += s1, sums[2] += s2, sums[3] += s3, sums[4] += s4;
}

/// The filter libpng's own choice gives the row (after the first, over the
/// previous row): of the filters it allows, the first whose filtered bytes
/// weigh least. Made here over the plain rows, libpng then filters with that
/// one instead of trying each.
int ChooseFilter(const uint8_t* row, const uint8_t* prev, size_t n, size_t bpp, bool wide)
{
    unsigned sums[5] = {0, 0, 0, 0, 0};
    // The distance to the left neighbour is a template constant, so each pixel size gets its own
    // loop. The caller lets through at most four bytes a pixel, which the default case takes.
    switch (bpp) {
    case 1:
        AddWeights<1>(sums, row, prev, n);
        break;
    case 2:
        AddWeights<2>(sums, row, prev, n);
        break;
    case 3:
        AddWeights<3>(sums, row, prev, n);
        break;
    default:
        AddWeights<4>(sums, row, prev, n);
        break;
    }
    // In the order of the sums, so an index there is an index here.
    static constexpr int kFilters[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                        PNG_FILTER_PAETH};
    int best = 0;
    for (int f = 1; f < 5; ++f) {
        // a picture one pixel wide has nothing to its left
        if (!wide && f != 2)
            continue;
        // A strict comparison: on equal weights the earlier filter stays, so a row of zeros under
        // a row of zeros is left unfiltered.
        if (sums[f] < sums[best])
            best = f;
    }
    return kFilters[best];
}

// Writes the whole stream into the state's sink. False after a libpng error or a cancel; the sink
// may then hold part of a file, which Encode drops.
bool EncodeInto(EncodeState& s, const EncodeRequest& r)
{
    if (setjmp(png_jmpbuf(s.png)) != 0)
        return false;
    png_set_write_fn(s.png, &s.sink, WriteToSink, FlushSink);
    // 0 is a real level, storing the data uncompressed, so the test lets it through and only the
    // -1 keeps the default.
    if (r.compressionLevel >= 0)
        png_set_compression_level(s.png, r.compressionLevel);
    if (r.memoryLevel9)
        png_set_compression_mem_level(s.png, 9);
    // The header goes first, because libpng checks a palette against the colour type set here.
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(r.width), static_cast<png_uint_32>(r.height), 8,
                 r.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (r.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(s.png, s.info, r.palette.data(), static_cast<int>(r.palette.size()));
    // Dots per inch to dots per metre, with 127 added to round: 72 gives 720127 / 254 = 2835,
    // which DecodeInto turns back into 72.
    if (r.writePhys)
        png_set_pHYs(s.png, s.info, static_cast<png_uint_32>((r.dpiX * 10000 + 127) / 254),
                     static_cast<png_uint_32>((r.dpiY * 10000 + 127) / 254), PNG_RESOLUTION_METER);
    png_write_info(s.png, s.info);
    s.row.resize(r.rowBytes);
    // libpng weighs all five filters on each row of a picture of full bytes;
    // from the second row on the same choice is made here, faster.
    const size_t bpp = r.width > 0 ? r.rowBytes / static_cast<size_t>(r.width) : 1;
    // The limit on the row keeps the unsigned sums from overflowing: fewer than 2^24 bytes of
    // weight 128 at most stay below 2^31. Palette rows are left to libpng, as differences between
    // indices mean little.
    const bool choose =
        r.colorType != PNG_COLOR_TYPE_PALETTE && r.height > 1 && r.rowBytes < (size_t{1} << 24) && bpp <= 4;
    if (choose)
        s.previous.resize(r.rowBytes);
    for (int y = 0; y < r.height; ++y) {
        if (r.cancel != nullptr && r.cancel->Poll())
            return false;
        // Fills the row buffer; the converter must write all rowBytes, because after a swap the
        // buffer still holds an older row.
        r.convert(r.context, y, s.row.data());
        // The first row keeps libpng's full set of filters. That also makes the library store
        // previous rows from the start, which the filters chosen later need.
        if (choose && y > 0)
            png_set_filter(s.png, PNG_FILTER_TYPE_BASE,
                           ChooseFilter(s.row.data(), s.previous.data(), r.rowBytes, bpp, r.width > 1));
        png_write_row(s.png, s.row.data());
        // libpng filters a copy, so the row is still plain and can serve as the upper neighbour.
        // Swapping saves a copy, and both buffers have the same size.
        if (choose)
            s.previous.swap(s.row);
        // Pushes out the compressed data after each row. The pixels would read the same without
        // it, but the bytes of the file would differ.
        if (r.colorType == PNG_COLOR_TYPE_PALETTE)
            png_write_flush(s.png);
    }
    png_write_end(s.png, s.info);
    return true;
}

// Runs one encode from creating the structs to freeing them. The result is either the complete
// stream or nothing.
std::optional<std::vector<uint8_t>> Encode(const EncodeRequest& request)
{
    EncodeState s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailOnError, IgnoreWarning);
    if (s.png == nullptr)
        return std::nullopt;
    s.info = png_create_info_struct(s.png);
    bool ok = s.info != nullptr && EncodeInto(s, request);
    // Reached on success and failure alike; the info struct may be missing when its creation
    // failed.
    png_destroy_write_struct(&s.png, s.info != nullptr ? &s.info : nullptr);
    if (!ok)
        return std::nullopt;
    return std::move(s.sink.bytes);
}

// Borrowed pixels in rows from the top down, packed without padding, in the byte order the file
// stores.
struct PixelSource
{
    const uint8_t* pixels;
    int width;
    int step; // bytes a pixel
};

void CopyRow(const void* context, int y, uint8_t* out)
{
    const auto* src = static_cast<const PixelSource*>(context);
    const size_t row = static_cast<size_t>(src->width) * static_cast<size_t>(src->step);
    std::memcpy(out, src->pixels + static_cast<size_t>(y) * row, row);
}

// Reads one byte a pixel and writes three equal ones, so the request's rowBytes must be three
// times the width. The step is not used.
void GrayRowToRgb(const void* context, int y, uint8_t* out)
{
    const auto* src = static_cast<const PixelSource*>(context);
    const uint8_t* in = src->pixels + static_cast<size_t>(y) * static_cast<size_t>(src->width);
    for (int x = 0; x < src->width; ++x, out += 3)
        out[0] = out[1] = out[2] = in[x];
}

struct RecordSource
{
    const PngWriteRecord* record;
};

/// Every index in the pixels needs an entry, or readers take the file as
/// damaged: the ones the table lacks are black. Rows are `width` index bytes.
void PadPalette(std::vector<png_color>& palette, const uint8_t* indices, int width, int height)
{
    // Starts at 1 so that a picture made up of index 0 still gets an entry. With 4 entries and a
    // highest index of 9, the table grows to 10.
    size_t used = 1;
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
        used = std::max<size_t>(used, size_t{indices[i]} + 1);
    palette.resize(std::min<size_t>(std::max(palette.size(), used), 256));
}

// Turns a record's row into file order: indices are copied, gray is tripled, and blue-first
// colours become red-first.
void RecordRow(const void* context, int y, uint8_t* out)
{
    const PngWriteRecord& r = *static_cast<const RecordSource*>(context)->record;
    // The same test as in PngWriteImageRecord, which sizes the row by it. If the two differed, the
    // row written here would not fit the buffer.
    if (r.paletteQuads != nullptr && r.paletteCount > 0) {
        std::memcpy(out, r.pixels + static_cast<size_t>(y) * static_cast<size_t>(r.width),
                    static_cast<size_t>(r.width));
        return;
    }
    const size_t step = r.bitsPerPixel / 8;
    const uint8_t* in = r.pixels + static_cast<size_t>(y) * static_cast<size_t>(r.width) * step;
    for (int x = 0; x < r.width; ++x, in += step) {
        if (step == 1) {
            out[0] = out[1] = out[2] = in[0];
            out += 3;
        } else if (step == 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out += 3;
        } else {
            const int a = in[3];
            for (int k = 0; k < 3; ++k) {
                int v = in[2 - k];
                // Undoes the premultiplication: 64 at alpha 128 gives 127. Alpha 0 would divide by
                // zero and 255 changes nothing, so both are left out; the minimum catches colours
                // larger than their alpha, such as 200 at alpha 100.
                if (r.unpremultiply && a > 0 && a < 255)
                    v = std::min(255, 255 * v / a);
                out[k] = static_cast<uint8_t>(v);
            }
            out[3] = static_cast<uint8_t>(a);
            out += 4;
        }
    }
}

} // namespace

bool IsPngSignature(const uint8_t* data, size_t length)
{
    return data != nullptr && length >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

// Starts from an empty result and returns false for null, short or foreign data. On failure no
// rows remain, and tooLarge separates a lack of room from damaged data.
bool DecodePngStream(const uint8_t* data, size_t length, PngDecoded& out, CQN_DecodeCancel* cancel)
{
    out = PngDecoded{};
    if (!IsPngSignature(data, length))
        return false;
    DecodeState s;
    s.reader = {data, length, 8};
    s.cancel = cancel;
    // libpng keeps the address of s for its error handler, so s must stay in place until the
    // struct is destroyed.
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, FailDecodeOnError, IgnoreWarning);
    if (s.png == nullptr)
        return false;
    s.info = png_create_info_struct(s.png);
    const bool ok = s.info != nullptr && DecodeInto(s, out);
    png_destroy_read_struct(&s.png, s.info != nullptr ? &s.info : nullptr, nullptr);
    if (!ok) {
        out.rows.clear();
        if (s.outOfMemory)
            out.tooLarge = true;
    }
    return ok;
}

bool DecodePngFromMemory(CQN_ImagePng& image, const uint8_t* data, size_t length)
{
    PngDecoded decoded;
    if (!DecodePngStream(data, length, decoded))
        return false;
    // Describes the pixels delivered, not the file: a palette picture counts as RGB, or as RGBA
    // when it has transparency.
    image.colorType = decoded.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    image.interlaceType = decoded.interlaceType;
    image.compressionType = decoded.compressionType;
    image.filterType = decoded.filterType;
    image.channels = decoded.channels;
    image.background = decoded.background;
    // A requested depth of 0 means the depth the channels give. The outcome is written back, which
    // is why the load methods reset it first.
    const int depth = image.requestedDepth != 0 ? image.requestedDepth : decoded.channels * 8;
    image.requestedDepth = depth;
    // Pixels that are fully transparent lose their hidden colour and become black.
    if (decoded.channels == 4) {
        for (size_t i = 0; i + 3 < decoded.rows.size(); i += 4)
            if (decoded.rows[i + 3] == 0)
                decoded.rows[i] = decoded.rows[i + 1] = decoded.rows[i + 2] = 0;
    }
    std::vector<uint8_t> pixels;
    if (depth == decoded.channels * 8) {
        pixels = std::move(decoded.rows);
    } else if (depth == 32 && decoded.channels == 3) {
        // Widens RGB to 32 bits by giving each pixel an alpha of 255.
        const size_t count = static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height);
        try {
            pixels.resize(count * 4);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(&pixels[i * 4], &decoded.rows[i * 3], 3);
            pixels[i * 4 + 3] = 255;
        }
    } else {
        return false; // no caller asks for 24 bits of a four-channel picture
    }
    if (!image.TakePixels(std::move(pixels), decoded.width, decoded.height, depth))
        return false;
    image.SetResolution(decoded.dpiX, decoded.dpiY);
    return true;
}

bool CQN_ImagePng::LoadFile(const std::string& path)
{
    const auto bytes = imaging_files::ReadAll(path);
    if (!bytes)
        return false;
    // An earlier load leaves its depth here. Without the reset, a 32 left behind would widen a
    // 24-bit file, and a 24 would make a file with alpha fail.
    requestedDepth = 0;
    return DecodePngFromMemory(*this, bytes->data(), bytes->size());
}

bool CQN_ImagePng::LoadFromResource(const std::string& name)
{
    // A name stays inside the pictures folder: no separators, no "." or "..".
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    const std::string resources = vd::platform::ResourceFolder();
    if (resources.empty())
        return false;
    const auto bytes = imaging_files::ReadAll(resources + "/pictures/" + name + ".png");
    if (!bytes)
        return false;
    requestedDepth = 0;
    (void)DecodePngFromMemory(*this, bytes->data(), bytes->size());
    // True says that the file was found and read; the result of the decode does not enter into it.
    return true;
}

// Returns 0 as well for positions outside the picture and for pictures without an alpha channel,
// so 0 alone does not prove a transparent pixel.
uint8_t CQN_ImagePng::GetPixelAlpha(int x, int y) const
{
    if (!HasPixels() || channels != 4 || BitsPerPixel() != 32 || x < 0 || y < 0 || x >= Width() ||
        y >= Height())
        return 0;
    return Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)) * 4 + 3];
}

// Encodes a record whose colours are stored blue first and writes the file uncompressed. The path
// is not touched until the whole stream has been encoded.
bool PngWriteImageRecord(const PngWriteRecord& record, const std::string& path)
{
    const bool palette = record.paletteQuads != nullptr && record.paletteCount > 0;
    if (path.empty() || record.pixels == nullptr ||
        CheckedImageBytes(record.width, record.height, palette ? 8 : record.bitsPerPixel) == 0)
        return false;
    EncodeRequest request;
    request.width = record.width;
    request.height = record.height;
    request.compressionLevel = 0;
    RecordSource source{&record};
    request.context = &source;
    request.convert = RecordRow;
    if (palette) {
        request.colorType = PNG_COLOR_TYPE_PALETTE;
        for (int i = 0; i < std::min(record.paletteCount, 256); ++i) {
            // Four bytes an entry, blue first; the fourth is not read.
            const uint8_t* q = record.paletteQuads + i * 4;
            request.palette.push_back({q[2], q[1], q[0]});
        }
        PadPalette(request.palette, record.pixels, record.width, record.height);
        request.rowBytes = static_cast<size_t>(record.width);
    } else {
        request.memoryLevel9 = true;
        request.colorType = record.bitsPerPixel == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
        request.rowBytes = static_cast<size_t>(record.width) * (record.bitsPerPixel == 32 ? 4 : 3);
    }
    // A picture at 72 by 72 gets no resolution chunk, and DecodeInto reads a file without one as
    // 72 dpi. For 72 by 96 the second test makes sure it is written.
    request.writePhys = record.dpiX != 72 || record.dpiY != record.dpiX;
    request.dpiX = record.dpiX;
    request.dpiY = record.dpiY;
    const auto bytes = Encode(request);
    return bytes && imaging_files::WriteAll(path, *bytes);
}

bool PngSaveSurface(CQN_DrawingContext& context, const std::string& path)
{
    // The record takes the surface's own bytes: 32-bit pixels stay
    // premultiplied for the writer to undo, and a 24-bit surface, which
    // keeps four bytes a pixel in memory, gives its first three.
    const std::uint8_t* data = context.GetData();
    const int width = context.GetWidth(), height = context.GetHeight(), stride = context.GetStride();
    const int bits = context.GetBitsPerPixel();
    if (data == nullptr || width <= 0 || height <= 0 || (bits != 32 && bits != 24 && bits != 8))
        return false;
    // The packed copy drops the unused fourth byte and the row padding, since RecordRow expects
    // rows that touch. A 24-bit row five pixels wide takes 15 bytes here and at least 20 in the
    // surface.
    const size_t step = static_cast<size_t>(bits / 8), memoryStep = bits == 8 ? 1 : 4;
    std::vector<uint8_t> packed(static_cast<size_t>(width) * static_cast<size_t>(height) * step);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = data + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint8_t* row = packed.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * step;
        for (int x = 0; x < width; ++x)
            std::memcpy(row + static_cast<size_t>(x) * step, in + static_cast<size_t>(x) * memoryStep, step);
    }
    // Only 32-bit surfaces ask for the premultiplication to be undone. Without a palette, an 8-bit
    // surface is written as gray in RGB.
    const PngWriteRecord record{width,
                                height,
                                static_cast<uint16_t>(bits),
                                packed.data(),
                                static_cast<int>(context.resolutionX),
                                static_cast<int>(context.resolutionY),
                                nullptr,
                                0,
                                bits == 32};
    return PngWriteImageRecord(record, path);
}

namespace {

/// The bytes `PngWriteToFile` writes; none when the pixels cannot be encoded.
std::optional<std::vector<uint8_t>> EncodeImagePixels(int width, int height, int bitsPerPixel,
                                                      const uint8_t* pixels, const CQN_ColorTable* colorTable)
{
    if (pixels == nullptr || CheckedImageBytes(width, height, bitsPerPixel) == 0)
        return std::nullopt;
    EncodeRequest request;
    request.width = width;
    request.height = height;
    PixelSource source{pixels, width, bitsPerPixel / 8};
    request.context = &source;
    // With a colour table the pixels are taken as one index byte each, whatever the depth says.
    if (colorTable != nullptr) {
        request.colorType = PNG_COLOR_TYPE_PALETTE;
        for (const CQN_ColorTableEntry& entry : *colorTable)
            request.palette.push_back({entry.red, entry.green, entry.blue});
        PadPalette(request.palette, pixels, width, height);
        // The request points at this source, so the change takes effect although the context was
        // set earlier.
        source.step = 1;
        request.convert = CopyRow;
        request.rowBytes = static_cast<size_t>(width);
    } else if (bitsPerPixel == 8) {
        request.memoryLevel9 = true;
        request.convert = GrayRowToRgb;
        request.rowBytes = static_cast<size_t>(width) * 3;
    } else {
        request.memoryLevel9 = true;
        request.colorType = bitsPerPixel == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
        request.convert = CopyRow;
        request.rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel / 8);
    }
    return Encode(request);
}

} // namespace

bool PngWriteToFile(int width, int height, int bitsPerPixel, const uint8_t* pixels, const std::string& path,
                    const CQN_ColorTable* colorTable)
{
    if (path.empty())
        return false;
    const auto bytes = EncodeImagePixels(width, height, bitsPerPixel, pixels, colorTable);
    return bytes && imaging_files::WriteAll(path, *bytes);
}

std::vector<uint8_t> PngEncodeSurfaceThumbnail(CQN_DrawingContext& context, const CQN_PixelScaler& scaler)
{
    const std::int32_t w = context.GetWidth(), h = context.GetHeight();
    CQN_DrawingPixels pixels = context.PngPixels();
    if (pixels.pixels.empty() || w <= 0 || h <= 0)
        return {};
    std::int32_t newWidth = kPngThumbnailSide;
    // Fits the picture into a square by its longer side: 400 by 100 becomes the full side by a
    // quarter of it. For 100 by 400 the height would be four sides, so the block below starts from
    // the height instead. Smaller pictures are enlarged.
    std::int32_t newHeight = h * kPngThumbnailSide / w;
    if (newHeight > kPngThumbnailSide) {
        newHeight = kPngThumbnailSide;
        newWidth = w * kPngThumbnailSide / h;
    }
    // A very long, thin picture could round down to 0 on its short side.
    newWidth = std::max(newWidth, 1);
    newHeight = std::max(newHeight, 1);
    if ((newWidth != w || newHeight != h) && !scaler.Scale(pixels, newWidth, newHeight))
        return {};
    // Written as a picture file is: the rows as they are, at the default compression.
    auto bytes =
        EncodeImagePixels(pixels.width, pixels.height, pixels.bitsPerPixel, pixels.pixels.data(), nullptr);
    return bytes ? std::move(*bytes) : std::vector<uint8_t>();
}

bool PngSaveSurfaceThumbnail(CQN_DrawingContext& context, const std::string& path,
                             const CQN_PixelScaler& scaler)
{
    const std::vector<uint8_t> bytes = PngEncodeSurfaceThumbnail(context, scaler);
    return !path.empty() && !bytes.empty() && imaging_files::WriteAll(path, bytes);
}

// Encodes a 24- or 32-bit picture without compression and stores its resolution even at 72 dpi. An
// empty block stands for an unsuitable picture, a failure or a cancel alike.
std::vector<uint8_t> PngEncodeToMemory(const CQN_Image& image, const std::function<bool()>& cancelled)
{
    if (!image.HasPixels() || (image.BitsPerPixel() != 24 && image.BitsPerPixel() != 32))
        return {};
    EncodeRequest request;
    request.width = image.Width();
    request.height = image.Height();
    request.compressionLevel = 0;
    request.memoryLevel9 = true;
    request.colorType = image.BitsPerPixel() == 32 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    PixelSource source{image.Pixels(), image.Width(), image.BytesPerPixel()};
    request.context = &source;
    request.convert = CopyRow;
    request.rowBytes = image.RowBytes();
    request.writePhys = true;
    request.dpiX = image.DpiX();
    request.dpiY = image.DpiY();
    // Asked before each row; it is a local that the request points to, so it has to outlive the
    // call of Encode below.
    CQN_DecodeCancel cancel(cancelled);
    request.cancel = &cancel;
    auto bytes = Encode(request);
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}
