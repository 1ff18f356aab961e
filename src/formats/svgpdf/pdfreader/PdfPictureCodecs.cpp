/*
 * Turns CCITT fax, JBIG2 and JPEG 2000 data into plain sample bytes by handing it to a C library
 * and copying the decoded picture out. The libraries work from memory: fax data is wrapped as a
 * TIFF file, JPEG 2000 data is served through read, skip and seek callbacks, and JBIG2 data is
 * pushed in whole. Sizes are held against the caller's `maxBytes`, and going past it throws
 * `PdfTooLarge`. Other failures are quiet: the fax and JBIG2 decoders leave `out` with whatever
 * was decoded, and the JPEG 2000 one returns false. Messages from the libraries go to handlers
 * that drop them.
 */
#include "formats/svgpdf/pdfreader/PdfPictureCodecs.h"

#include <jbig2.h>
#include <openjpeg.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// --- CCITT fax through libtiff ----------------------------------------------------------------

/// The fax data wrapped as a little-endian TIFF file of one strip, which
/// libtiff reads back from memory.
class FaxTiff
{
public:
    // Builds header, directory and strip in that order and copies the data, so the caller's buffer
    // is not needed afterwards. `length` must fit in 32 bits, which DecodeCcittFax checks before
    // it gets here.
    FaxTiff(const uint8_t* data, size_t length, uint32_t columns, uint32_t rows, uint16_t compression,
            uint32_t t4Options)
    {
        // A directory entry without its count, which is written as 1 for each.
        struct Entry
        {
            uint16_t tag, type;
            uint32_t value;
        };
        constexpr uint16_t kShort = 3, kLong = 4;
        // TIFF wants the tags in ascending order, so 292 or 293 may be appended after 279, but a
        // new lower tag has to go in its place. StripOffsets must stay at index 6, where its value
        // is filled in.
        std::vector<Entry> entries = {
            {256, kLong, columns},   // ImageWidth
            {257, kLong, rows},      // ImageLength
            {258, kShort, 1},        // BitsPerSample
            {259, kShort, compression},
            {262, kShort, 0},        // Photometric: WhiteIsZero, so black decodes as 1
            {266, kShort, 1},        // FillOrder: the first pixel in the high bit, as PDF stores it
            {273, kLong, 0},         // StripOffsets, set below
            {277, kShort, 1},        // SamplesPerPixel
            {278, kLong, rows},      // RowsPerStrip
            {279, kLong, static_cast<uint32_t>(length)},
        };
        if (compression == COMPRESSION_CCITTFAX3)
            entries.push_back({292, kLong, t4Options});
        else if (compression == COMPRESSION_CCITTFAX4)
            entries.push_back({293, kLong, 0});
        // The strip follows the 8-byte header, the 2-byte entry count, 12 bytes an entry and the
        // 4-byte link to the next directory: 11 entries put it at 8 + 2 + 132 + 4 = 146.
        const uint32_t stripAt = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
        entries[6].value = stripAt;
        // The little-endian mark, TIFF's number 42 and the offset of the directory, 8, right
        // behind this header.
        bytes_ = {'I', 'I', 42, 0, 8, 0, 0, 0};
        Put16(static_cast<uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            Put16(e.tag);
            Put16(e.type);
            Put32(1);
            if (e.type == kShort) {
                // A short sits in the first two bytes of the four-byte value field; the zeros
                // after it keep the entry at 12 bytes.
                Put16(static_cast<uint16_t>(e.value));
                Put16(0);
            } else {
                Put32(e.value);
            }
        }
        Put32(0); // no next directory
        bytes_.insert(bytes_.end(), data, data + length);
    }

    // The returned handle calls back into this object, which must stay where it is until
    // TIFFClose. Null when the options cannot be allocated or libtiff rejects the file.
    TIFF* Open()
    {
        std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                             TIFFOpenOptionsFree);
        if (!options)
            return nullptr;
        // Damaged data is read as far as it goes; libtiff's complaints are not printed.
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
        // The "m" turns memory mapping off, so the two mapping callbacks can be null. The write
        // and close callbacks are still passed, since libtiff insists on having them even for
        // reading.
        return TIFFClientOpenExt("fax", "rm", this, Read, Write, Seek, Close, Size, nullptr, nullptr,
                                 options.get());
    }

private:
    void Put16(uint16_t v)
    {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Put32(uint32_t v)
    {
        Put16(static_cast<uint16_t>(v));
        Put16(static_cast<uint16_t>(v >> 16));
    }
    // Returning 1 marks the message as handled, which keeps libtiff from passing it on to its
    // global handler.
    static int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }
    // Gives fewer bytes than asked near the end and 0 at it. A negative size counts as 0.
    static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size)
    {
        FaxTiff& self = *static_cast<FaxTiff*>(handle);
        const size_t n = std::min(static_cast<size_t>(std::max<tmsize_t>(size, 0)),
                                  self.bytes_.size() - std::min(self.at_, self.bytes_.size()));
        if (n > 0)
            std::memcpy(buffer, self.bytes_.data() + self.at_, n);
        self.at_ += n;
        return static_cast<tmsize_t>(n);
    }
    static tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
    // `offset` is unsigned, so a backward move arrives as a huge number and the sum wraps to the
    // right place: from 10, an offset of -4 gives 6. The result is held to the size, so `at_`
    // never passes the end.
    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        FaxTiff& self = *static_cast<FaxTiff*>(handle);
        const uint64_t base = whence == SEEK_CUR ? self.at_ : whence == SEEK_END ? self.bytes_.size() : 0;
        self.at_ = static_cast<size_t>(std::min<uint64_t>(base + offset, self.bytes_.size()));
        return self.at_;
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) { return static_cast<FaxTiff*>(handle)->bytes_.size(); }

    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

/// Whether the data starts with an end-of-line code (eleven or more 0 bits, then a 1).
bool StartsWithEndOfLine(const uint8_t* data, size_t length)
{
    // The first 1 bit, counted from the high end of each byte, decides: 00 10 has eleven zeros
    // before it and passes, 00 20 has ten and does not. Empty data or data without a 1 bit gives
    // false.
    int zeros = 0;
    for (size_t bit = 0; bit < length * 8; ++bit) {
        if ((data[bit / 8] >> (7 - bit % 8)) & 1)
            return zeros >= 11;
        ++zeros;
    }
    return false;
}

// --- JBIG2 through jbig2dec -------------------------------------------------------------------

/// Hands out memory to jbig2dec within what the picture may take: a page
/// size read from the data cannot ask for more.
struct BoundedJbig2Allocator
{
    // Must stay the first member: jbig2dec hands back a pointer to it, which the callbacks cast to
    // the whole struct.
    Jbig2Allocator base{Allocate, Free, Reallocate};
    size_t limit = 0;
    // The sum of the sizes asked for and not yet freed; the headers are not counted.
    size_t used = 0;
    // Set when the limit turns a request down, not when malloc fails, and never cleared.
    // DecodeJbig2 uses it to tell a picture that is too large from damaged data.
    bool refused = false;

    // Room in front of each block for its size, which Free and Reallocate read back. Using the
    // strictest alignment keeps the pointer handed out aligned for any ordinary type.
    static constexpr size_t kHeader = alignof(std::max_align_t);

    static void* Allocate(Jbig2Allocator* allocator, size_t size)
    {
        auto& self = *reinterpret_cast<BoundedJbig2Allocator*>(allocator);
        // With a limit of 100 and 70 used, 30 is granted and 31 refused. The second test keeps the
        // addition of the header from wrapping.
        if (size > self.limit - std::min(self.limit, self.used) || size > SIZE_MAX - kHeader) {
            self.refused = true;
            return nullptr;
        }
        auto* block = static_cast<uint8_t*>(std::malloc(size + kHeader));
        if (block == nullptr)
            return nullptr;
        std::memcpy(block, &size, sizeof size);
        self.used += size;
        return block + kHeader;
    }
    static void Free(Jbig2Allocator* allocator, void* p)
    {
        if (p == nullptr)
            return;
        auto& self = *reinterpret_cast<BoundedJbig2Allocator*>(allocator);
        uint8_t* block = static_cast<uint8_t*>(p) - kHeader;
        size_t size = 0;
        std::memcpy(&size, block, sizeof size);
        self.used -= std::min(self.used, size);
        std::free(block);
    }
    // The new block is taken before the old one is freed, so both count for a moment: growing 40
    // bytes to 60 needs 60 still free. On failure the old block stays valid, as with realloc.
    static void* Reallocate(Jbig2Allocator* allocator, void* p, size_t size)
    {
        if (p == nullptr)
            return Allocate(allocator, size);
        uint8_t* block = static_cast<uint8_t*>(p) - kHeader;
        size_t old = 0;
        std::memcpy(&old, block, sizeof old);
        void* moved = Allocate(allocator, size);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, p, std::min(old, size));
        Free(allocator, p);
        return moved;
    }
};
static_assert(offsetof(BoundedJbig2Allocator, base) == 0);

void QuietJbig2(void*, const char*, Jbig2Severity, uint32_t) {}

// --- JPEG 2000 through OpenJPEG ---------------------------------------------------------------

struct JpxSource
{
    const uint8_t* data;
    size_t length;
    // Never beyond `length`; ReadJpx subtracts the two without a check and would wrap.
    size_t at = 0;
};

// OpenJPEG takes -1, not 0, as the end of the stream.
OPJ_SIZE_T ReadJpx(void* buffer, OPJ_SIZE_T size, void* user)
{
    auto& source = *static_cast<JpxSource*>(user);
    const size_t n = std::min<size_t>(size, source.length - source.at);
    if (n == 0)
        return static_cast<OPJ_SIZE_T>(-1);
    std::memcpy(buffer, source.data + source.at, n);
    source.at += n;
    return n;
}

// Moves as far as the data allows and returns the distance moved: at 90 of 100 bytes, a skip of 20
// returns 10.
OPJ_OFF_T SkipJpx(OPJ_OFF_T offset, void* user)
{
    auto& source = *static_cast<JpxSource*>(user);
    const OPJ_OFF_T from = static_cast<OPJ_OFF_T>(source.at);
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(from + offset, 0, static_cast<OPJ_OFF_T>(source.length));
    source.at = static_cast<size_t>(to);
    return to - from;
}

// Unlike a skip, a target outside the data is refused and the position kept. The very end is
// allowed.
OPJ_BOOL SeekJpx(OPJ_OFF_T offset, void* user)
{
    auto& source = *static_cast<JpxSource*>(user);
    if (offset < 0 || static_cast<uint64_t>(offset) > source.length)
        return OPJ_FALSE;
    source.at = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

void QuietJpx(const char*, void*) {}

// Adding a half before the cast cuts off the fraction rounds to nearest: 127.5 gives 128. Clamping
// comes before the cast because converting a double outside the byte's range is undefined.
uint8_t Clamp255(double v)
{
    return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

} // namespace

// The step's K picks the scheme: below 0 Group 4, 0 one-dimensional rows, above 0 mixed rows. Rows
// are appended to `out`; data that cannot be handled leaves it as it was.
void DecodeCcittFax(const uint8_t* data, size_t length, const PdfFilterStep& step, size_t maxBytes,
                    std::vector<uint8_t>& out)
{
    if (length == 0 || length > UINT32_MAX || step.columns < 1 || step.columns > 1'000'000)
        return;
    // Rows are padded to whole bytes: 1728 columns take 216 bytes, 1729 take 217.
    const size_t rowBytes = (static_cast<size_t>(step.columns) + 7) / 8;
    // Without a row count each row takes at least one bit of data.
    const uint64_t rows =
        step.rows > 0 ? static_cast<uint64_t>(step.rows) : std::min<uint64_t>(length * 8, UINT32_MAX);
    // libtiff finds two-dimensional Group 3 rows by their end-of-line codes
    // and reads Group 4 rows back to back: mixed rows without those codes and
    // Group 4 rows that start on byte boundaries are left undecoded rather
    // than drawn wrong.
    const bool endOfLines = step.endOfLine || StartsWithEndOfLine(data, length);
    if ((step.k > 0 && !endOfLines) || (step.k < 0 && step.encodedByteAlign))
        return;
    uint16_t compression = COMPRESSION_CCITTFAX4;
    uint32_t t4Options = 0;
    int mode = FAXMODE_CLASSIC;
    if (step.k >= 0) {
        if (endOfLines) {
            // Each row follows an end-of-line code; K > 0 mixes one- and two-dimensional rows.
            compression = COMPRESSION_CCITTFAX3;
            t4Options = (step.k > 0 ? GROUP3OPT_2DENCODING : 0) |
                        (step.encodedByteAlign ? GROUP3OPT_FILLBITS : 0);
        } else {
            // One-dimensional rows back to back, without end-of-line codes.
            compression = COMPRESSION_CCITTRLE;
            mode = FAXMODE_NORTC | FAXMODE_NOEOL | (step.encodedByteAlign ? FAXMODE_BYTEALIGN : 0);
        }
    }
    FaxTiff file(data, length, static_cast<uint32_t>(step.columns), static_cast<uint32_t>(rows), compression,
                 t4Options);
    TIFF* tiff = file.Open();
    if (tiff == nullptr)
        return;
    // Declared after `file`, so it is closed first, while the callbacks can still reach the bytes.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> owned(tiff, TIFFClose);
    // TIFF's own form of this compression starts each row on a byte boundary. The mode is not
    // stored in the file, so it has to be set here, before the first row is read, for rows that
    // are packed bit to bit.
    if (compression == COMPRESSION_CCITTRLE)
        (void)TIFFSetField(tiff, TIFFTAG_FAXMODE, mode);
    // libtiff writes a full scanline and the loop below reads `rowBytes`; the larger of the two
    // covers both.
    std::vector<uint8_t> row(std::max<size_t>(rowBytes, static_cast<size_t>(TIFFScanlineSize(tiff))));
    // Black decodes as 1, so the bits are flipped unless the step wants that: F0, four black
    // pixels and four white, becomes 0F.
    const uint8_t invert = step.blackIs1 ? 0x00 : 0xFF;
    for (uint64_t y = 0; y < rows; ++y) {
        if (TIFFReadScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) != 1)
            break;
        // Counts what `out` already holds, and is checked before the row is added.
        if (rowBytes > maxBytes - std::min(maxBytes, out.size()))
            throw PdfTooLarge();
        for (size_t x = 0; x < rowBytes; ++x)
            out.push_back(row[x] ^ invert);
    }
}

// The shared segments are read by a context of their own, which then becomes the globals of the
// one that reads the page. Results of reading the page data are ignored, so a damaged stream still
// gives whatever page the decoder has.
void DecodeJbig2(const uint8_t* data, size_t length, const PdfFilterStep& step, size_t maxBytes,
                 std::vector<uint8_t>& out)
{
    // Outlives both contexts, which allocate and free through it. For a `maxBytes` of 64 MiB its
    // limit is 32 + 16 = 48 MiB.
    BoundedJbig2Allocator allocator;
    // The decoder's own tables come on top of the page it makes.
    allocator.limit = maxBytes / 2 + (size_t{16} << 20);
    Jbig2GlobalCtx* globals = nullptr;
    if (!step.globals.empty()) {
        Jbig2Ctx* context =
            jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, QuietJbig2, nullptr);
        if (context == nullptr)
            return;
        if (jbig2_data_in(context, step.globals.data(), step.globals.size()) < 0) {
            jbig2_ctx_free(context);
        } else {
            // The global context takes over `context`, so only the failing branch frees it. After
            // a failure the page is tried without globals.
            globals = jbig2_make_global_ctx(context);
        }
    }
    Jbig2Ctx* context = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, globals, QuietJbig2, nullptr);
    if (context != nullptr) {
        (void)jbig2_data_in(context, data, length);
        (void)jbig2_complete_page(context);
        if (Jbig2Image* page = jbig2_page_out(context)) {
            const size_t rowBytes = (static_cast<size_t>(page->width) + 7) / 8;
            if (rowBytes * page->height > maxBytes) {
                // These are plain C handles, so they are released by hand before the throw, the
                // globals after the context that uses them.
                jbig2_release_page(context, page);
                jbig2_ctx_free(context);
                jbig2_global_ctx_free(globals);
                throw PdfTooLarge();
            }
            out.reserve(rowBytes * page->height);
            // JBIG2 paints its 1 bits; PDF's samples are 0 for black.
            for (uint32_t y = 0; y < page->height; ++y) {
                // The decoder's rows may be wider than `rowBytes`, so each starts at a multiple of
                // `stride`.
                const uint8_t* from = page->data + static_cast<size_t>(y) * page->stride;
                for (size_t x = 0; x < rowBytes; ++x)
                    out.push_back(static_cast<uint8_t>(~from[x]));
            }
            jbig2_release_page(context, page);
        }
        jbig2_ctx_free(context);
    }
    jbig2_global_ctx_free(globals);
    // A refused request matters only when no page came out; damaged data that stayed within the
    // limit just leaves `out` empty.
    if (allocator.refused && out.empty())
        throw PdfTooLarge();
}

bool DecodeJpx(const uint8_t* data, size_t length, bool rawSamples, size_t maxBytes, PdfJpxPicture& out)
{
    // Cleared first and filled only after the last check, so a false return leaves an empty
    // picture.
    out = PdfJpxPicture();
    if (length < 12)
        return false;
    // A bare code stream starts with its SOC and SIZ markers; anything else is a JP2 file.
    const bool codestream = data[0] == 0xFF && data[1] == 0x4F && data[2] == 0xFF && data[3] == 0x51;
    const std::unique_ptr<opj_codec_t, void (*)(opj_codec_t*)> codec(
        opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2), opj_destroy_codec);
    if (!codec)
        return false;
    opj_set_error_handler(codec.get(), QuietJpx, nullptr);
    opj_set_warning_handler(codec.get(), QuietJpx, nullptr);
    opj_set_info_handler(codec.get(), QuietJpx, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Palette indexes are wanted as they are stored, not through the file's own palette.
    if (rawSamples)
        parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
    if (!opj_setup_decoder(codec.get(), &parameters))
        return false;
    // Declared before the stream that points to it, so it is destroyed after it.
    JpxSource source{data, length};
    const std::unique_ptr<opj_stream_t, void (*)(opj_stream_t*)> stream(opj_stream_create(1 << 16, OPJ_TRUE),
                                                                        opj_stream_destroy);
    if (!stream)
        return false;
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    // OpenJPEG cannot ask a custom stream for its size and uses this to know how many bytes are
    // left.
    opj_stream_set_user_data_length(stream.get(), length);
    opj_stream_set_read_function(stream.get(), ReadJpx);
    opj_stream_set_skip_function(stream.get(), SkipJpx);
    opj_stream_set_seek_function(stream.get(), SeekJpx);
    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header) || header == nullptr) {
        opj_image_destroy(header);
        return false;
    }
    const std::unique_ptr<opj_image_t, void (*)(opj_image_t*)> image(header, opj_image_destroy);
    // The picture is an area of the reference grid: x0 = 10 and x1 = 110 make 100 pixels.
    // Comparing first keeps the unsigned subtraction from wrapping.
    const uint64_t width = image->x1 > image->x0 ? image->x1 - image->x0 : 0;
    const uint64_t height = image->y1 > image->y0 ? image->y1 - image->y0 : 0;
    // The bounds also keep the product below within 64 bits. That product counts a fifth byte a
    // sample for the output, so 1000 by 1000 with three components needs 15,000,000, and it is
    // checked from the header alone, before decoding allocates the samples.
    if (width == 0 || height == 0 || width > 1'000'000 || height > 1'000'000 || image->numcomps == 0)
        return false;
    // The codec holds four bytes a sample of each component while it decodes.
    if (width * height * image->numcomps * 5 > maxBytes)
        throw PdfTooLarge();
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return false;
    std::vector<const opj_image_comp_t*> colour;
    for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        // Empty components would make `comp.w - 1` and `comp.h - 1` wrap further down, and the
        // precision range keeps the shifts valid.
        if (comp.alpha || comp.data == nullptr || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31)
            continue;
        colour.push_back(&comp);
    }
    // Gray, RGB or CMYK; a component past those (a second gray one, a fifth) is not drawn.
    if (colour.size() == 2)
        colour.resize(1);
    else if (colour.size() > 4)
        colour.resize(4);
    if (colour.empty())
        return false;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.components = static_cast<int>(colour.size());
    const size_t n = colour.size();
    out.samples.resize(width * height * n);
    const bool ycc = image->color_space == OPJ_CLRSPC_SYCC && n == 3 && !rawSamples;
    // Components are filled one after another, but the colour conversion needs all three of a
    // pixel, so their levels wait here unrounded.
    std::vector<float> levels(ycc ? out.samples.size() : 0);
    for (size_t c = 0; c < n; ++c) {
        const opj_image_comp_t& comp = *colour[c];
        // Subsampled components (the chroma of YCC pictures) cover several pixels each.
        const uint32_t dx = std::max<uint32_t>(comp.dx, 1), dy = std::max<uint32_t>(comp.dy, 1);
        // Signed samples are shifted to start at 0: with 8 bits, -128..127 becomes 0..255.
        const int64_t offset = comp.sgnd ? int64_t{1} << (comp.prec - 1) : 0;
        // Maps the highest value to 255: 4 bits give a factor of 255 / 15 = 17, and 12 bits map
        // 4095 to 255.
        const double scale = 255.0 / static_cast<double>((int64_t{1} << comp.prec) - 1);
        for (uint64_t y = 0; y < height; ++y) {
            // With `dy` 2, rows 0 and 1 both read row 0. The bound repeats the last row when the
            // component is short: row 4 over two stored rows would ask for row 2 and gets row 1.
            const uint64_t cy = std::min<uint64_t>(y / dy, comp.h - 1);
            for (uint64_t x = 0; x < width; ++x) {
                const uint64_t cx = std::min<uint64_t>(x / dx, comp.w - 1);
                const int64_t v = static_cast<int64_t>(comp.data[cy * comp.w + cx]) + offset;
                const size_t at = (y * width + x) * n + c;
                if (rawSamples)
                    out.samples[at] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
                else if (ycc)
                    levels[at] = static_cast<float>(static_cast<double>(v) * scale);
                else
                    out.samples[at] = Clamp255(static_cast<double>(v) * scale);
            }
        }
    }
    // sYCC (full-range BT.601) to RGB.
    for (size_t i = 0; ycc && i + 2 < levels.size(); i += 3) {
        // Chroma is centred on 128, so 128 in both leaves a gray of the luma. Levels 76, 85, 255
        // come out as 254, 0, 0, nearly pure red.
        const double luma = levels[i], cb = levels[i + 1] - 128.0, cr = levels[i + 2] - 128.0;
        out.samples[i] = Clamp255(luma + 1.402 * cr);
        out.samples[i + 1] = Clamp255(luma - 0.344136 * cb - 0.714136 * cr);
        out.samples[i + 2] = Clamp255(luma + 1.772 * cb);
    }
    return true;
}
