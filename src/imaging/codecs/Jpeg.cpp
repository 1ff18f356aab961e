/*
 * Decodes and encodes JPEG through libjpeg, converts DIBs to JPEG files and reads EXIF orientation
 * and resolution through libexif. libjpeg reports fatal errors through a callback that must not
 * return, so a longjmp leads back to DecodeInto, EncodeInto or ReadHeaderOnly. Their callers own
 * the libjpeg objects on the heap and destroy them after either outcome. File functions load or
 * build the whole byte block and pass it to the memory versions.
 */
#include "imaging/codecs/Jpeg.h"

#include "imaging/codecs/ColorProfile.h"
#include "imaging/codecs/FileBytes.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <new>

namespace {

// Limits both how much of a file is read for EXIF and how much of a memory block is given to
// libexif.
constexpr size_t kExifPrefixBytes = 128000;
constexpr unsigned kAdobeMarker = JPEG_APP0 + 14;
constexpr unsigned kIccMarker = JPEG_APP0 + 2;

/// libjpeg reports fatal errors here; we jump back to the decoder's frame.
struct JumpingErrorManager
{
    // This must stay the first member: libjpeg knows the address of base alone, and JumpOnError
    // casts it back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
    // Returning from error_exit would let libjpeg carry on in a broken state, so control goes to
    // the setjmp point, where setjmp yields 1.
    std::longjmp(manager->jump, 1);
}

// Replaces libjpeg's default output, which would print warnings and errors to stderr.
void IgnoreMessage(j_common_ptr)
{
}

/// libjpeg reports its progress here once a row, in the reading of every
/// scan of a progressive file as in the output; a Cancel jumps back as an
/// error does.
struct CancellingProgress
{
    // First member for the same reason as in JumpingErrorManager: PollCancel gets this address and
    // casts it to the whole struct.
    jpeg_progress_mgr base;
    CQN_DecodeCancel* cancel;
    JumpingErrorManager* errors;
};

void PollCancel(j_common_ptr info)
{
    auto* progress = reinterpret_cast<CancellingProgress*>(info->progress);
    // The jump shares the error path, so DecodeInto tells the two apart by asking the cancel
    // object whether a cancel was seen.
    if (progress->cancel->Poll())
        std::longjmp(progress->errors->jump, 1);
}

void InitErrors(JumpingErrorManager& errors)
{
    // jpeg_std_error fills in the whole table, so the two replacements have to come after it.
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpOnError;
    errors.base.output_message = IgnoreMessage;
}

/// State of one decode that must outlive a jump back into DecodeJpeg.
struct DecodeState
{
    // These members live outside DecodeInto's frame because a longjmp skips destructors and leaves
    // changed locals of that frame indeterminate.
    jpeg_decompress_struct info{};
    JumpingErrorManager errors{};
    IccColorTransform icc;
    std::vector<JpegMarkerBytes> markers;
    std::vector<uint8_t> profile;
    std::vector<uint8_t> cmykRow;
    CancellingProgress progress{};
    // Tells DecodeJpeg whether info was set up and therefore has to be destroyed.
    bool created = false;
};

// Runs the decode from header to last row. Fatal libjpeg errors and cancels arrive at the setjmp
// below; other refusals return false directly and leave lastErrorCode as DecodeJpeg reset it.
// Cleaning up is the caller's task in all cases.
bool DecodeInto(DecodeState& s, const uint8_t* data, size_t length, JpegCmykOutput cmyk,
                JpegDecodeResult& result, CQN_DecodeCancel* cancel)
{
    // Nothing with a destructor may be constructed in this frame after setjmp.
    if (setjmp(s.errors.jump) != 0) {
        // A Cancel is no decoder error.
        result.lastErrorCode = cancel != nullptr && cancel->Seen() ? 0 : s.errors.base.msg_code;
        return false;
    }
    jpeg_create_decompress(&s.info);
    s.created = true;
    // The monitor is attached before the header is read, and libjpeg calls it during the later
    // scans. Without a cancel object progress stays null and nothing is polled.
    if (cancel != nullptr) {
        s.progress.base.progress_monitor = PollCancel;
        s.progress.cancel = cancel;
        s.progress.errors = &s.errors;
        s.info.progress = &s.progress.base;
    }
    // libjpeg discards application markers unless told to keep them, so both requests must precede
    // jpeg_read_header. 0xFFFF keeps a marker at its full length.
    jpeg_save_markers(&s.info, kIccMarker, 0xFFFF);
    jpeg_save_markers(&s.info, kAdobeMarker, 0xFFFF);
    jpeg_mem_src(&s.info, data, static_cast<unsigned long>(length));
    if (jpeg_read_header(&s.info, TRUE) != JPEG_HEADER_OK)
        return false;
    // The density fields mean something when a JFIF marker supplied them; unit 0 says that no unit
    // is known.
    result.densityUnit = s.info.saw_JFIF_marker ? s.info.density_unit : 0;
    result.xDensity = s.info.X_density;
    result.yDensity = s.info.Y_density;
    // A picture too large to hold is refused before the decoder sets up its
    // buffers: for a progressive file it keeps every coefficient of the image.
    const uint64_t least = CheckedDecodedImageBytes(s.info.image_width, s.info.image_height, 24);
    // The allowance grows with the input: 1000 bytes of JPEG may ask for up to 3,000,000 plus
    // 16,777,216 bytes of picture.
    if (least == 0 || least > static_cast<uint64_t>(length) * 3000 + (uint64_t{1} << 24))
        return false;
    jpeg_start_decompress(&s.info);
    const int width = static_cast<int>(s.info.output_width);
    const int height = static_cast<int>(s.info.output_height);
    const int components = s.info.output_components;
    // libjpeg delivers four-component files, plain CMYK and YCCK alike, as CMYK by default.
    const bool isCmyk = s.info.out_color_space == JCS_CMYK;
    if (!isCmyk && s.info.out_color_space != JCS_RGB && s.info.out_color_space != JCS_GRAYSCALE)
        return false;
    const bool stored = isCmyk && cmyk == JpegCmykOutput::StoredCmyk32;
    // Gray and RGB sources yield 24 bits whatever cmyk says. A CMYK source yields 32 bits for raw
    // ink values or RGBA, and 24 when Rgb24 is asked for.
    const int depth = isCmyk && cmyk != JpegCmykOutput::Rgb24 ? 32 : 24;
    const uint64_t bytes = CheckedDecodedImageBytes(width, height, depth);
    if (bytes == 0 || components < 1 || components > 4)
        return false;
    // A decode can never yield more than a few hundred pixels per input byte.
    if (bytes > static_cast<uint64_t>(length) * 3000 + (uint64_t{1} << 24))
        return false;
    try {
        result.pixels.assign(static_cast<size_t>(bytes), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The row buffer comes from libjpeg's image pool, which is released with the decompressor, so
    // a jump out of the loop does not leak it.
    JSAMPARRAY row = (*s.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(width * components), 1);

    bool adobe = false;
    // Collects the pieces of the ICC profile, which may be split over several APP2 markers, and
    // notes an Adobe marker, which decides below whether ink values are inverted.
    for (jpeg_saved_marker_ptr m = s.info.marker_list; m != nullptr; m = m->next) {
        if (m->marker == kIccMarker)
            s.markers.push_back({m->data, m->data_length});
        else if (m->marker == kAdobeMarker && m->data_length >= 5 && std::memcmp(m->data, "Adobe", 5) == 0)
            adobe = true;
    }
    if (isCmyk && !stored) {
        // The marker data belongs to libjpeg, so the profile is put together before the
        // decompressor is finished. Results of the colour setup are dropped, so a rejected profile
        // does not by itself fail the decode.
        s.profile = ReadJpegIccProfile(s.markers);
        if (!s.profile.empty())
            (void)s.icc.SetInputProfile(s.profile.data(), s.profile.size());
        (void)s.icc.CreateIccTransformToRgb(IccInputSpace::Cmyk);
        s.cmykRow.resize(static_cast<size_t>(width) * 4);
    }
    const size_t outStep = static_cast<size_t>(depth / 8);
    while (s.info.output_scanline < s.info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row number has to be taken before
        // the call.
        const size_t y = s.info.output_scanline;
        jpeg_read_scanlines(&s.info, row, 1);
        uint8_t* out = result.pixels.data() + y * static_cast<size_t>(width) * outStep;
        const uint8_t* in = row[0];
        if (components == 1) {
            for (int x = 0; x < width; ++x, out += 3)
                out[0] = out[1] = out[2] = in[x];
        } else if (!isCmyk) {
            std::memcpy(out, in, static_cast<size_t>(width) * 3);
        } else if (stored) {
            std::memcpy(out, in, static_cast<size_t>(width) * 4);
        } else {
            // Works on a copy of the row. Adobe files store ink inverted, so a stored 255 becomes
            // 0, no ink, before the colour conversion.
            std::memcpy(s.cmykRow.data(), in, s.cmykRow.size());
            if (adobe)
                for (uint8_t& sample : s.cmykRow)
                    sample = static_cast<uint8_t>(255 - sample);
            for (int x = 0; x < width; ++x, out += outStep) {
                s.icc.Convert(&s.cmykRow[static_cast<size_t>(x) * 4], out);
                // Only the RGBA layout has a fourth byte, and a JPEG has no transparency, so it is
                // set opaque.
                if (outStep == 4)
                    out[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&s.info);
    // Size and depth are filled in at the very end, after libjpeg has finished without a jump.
    result.width = width;
    result.height = height;
    result.bitsPerPixel = depth;
    return true;
}

// Has a frame of its own so that the caller can still destroy info after an error has jumped back
// here.
bool ReadHeaderOnly(jpeg_decompress_struct& info, JumpingErrorManager& errors, const uint8_t* data,
                    size_t length)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

struct EncodeState
{
    jpeg_compress_struct info{};
    JumpingErrorManager errors{};
    std::vector<uint8_t> row;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool created = false;
};

// Compresses packed rows of 24 or 32 bits into a buffer that libjpeg allocates. The arguments have
// been checked by EncodeJpeg; a fatal libjpeg error returns false through the setjmp.
bool EncodeInto(EncodeState& s, int width, int height, int bitsPerPixel, const uint8_t* pixels, int quality,
                int dpiX, int dpiY, bool writeDensity)
{
    if (setjmp(s.errors.jump) != 0)
        return false;
    jpeg_create_compress(&s.info);
    s.created = true;
    // With buffer null and size 0 libjpeg allocates the output itself and stores its final address
    // and length when compression finishes.
    jpeg_mem_dest(&s.info, &s.buffer, &s.size);
    s.info.image_width = static_cast<JDIMENSION>(width);
    s.info.image_height = static_cast<JDIMENSION>(height);
    s.info.input_components = 3;
    s.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which must be set first. They also reset the density,
    // so that is written afterwards.
    jpeg_set_defaults(&s.info);
    jpeg_set_quality(&s.info, quality, TRUE);
    if (writeDensity) {
        // Unit 1 means dots per inch.
        s.info.density_unit = 1;
        s.info.X_density = static_cast<UINT16>(dpiX);
        s.info.Y_density = static_cast<UINT16>(dpiY);
    }
    jpeg_start_compress(&s.info, TRUE);
    const size_t step = static_cast<size_t>(bitsPerPixel / 8);
    s.row.resize(static_cast<size_t>(width) * 3);
    while (s.info.next_scanline < s.info.image_height) {
        const uint8_t* in = pixels + s.info.next_scanline * static_cast<size_t>(width) * step;
        if (step == 3) {
            JSAMPROW direct = const_cast<uint8_t*>(in); // libjpeg only reads input rows
            jpeg_write_scanlines(&s.info, &direct, 1);
            continue;
        }
        // A 32-bit pixel loses its fourth byte here, because JPEG has no alpha; the colours are
        // not blended with it.
        for (int x = 0; x < width; ++x, in += step) {
            s.row[static_cast<size_t>(x) * 3] = in[0];
            s.row[static_cast<size_t>(x) * 3 + 1] = in[1];
            s.row[static_cast<size_t>(x) * 3 + 2] = in[2];
        }
        JSAMPROW line = s.row.data();
        jpeg_write_scanlines(&s.info, &line, 1);
    }
    jpeg_finish_compress(&s.info);
    return true;
}

} // namespace

// Owns the state around DecodeInto. The error manager must be installed before any libjpeg call,
// since even creating the decompressor can report an error. After a failure the pixels are
// emptied, but lastErrorCode and any density already read remain in result.
bool DecodeJpeg(const uint8_t* data, size_t length, JpegCmykOutput cmyk, JpegDecodeResult& result,
                CQN_DecodeCancel* cancel)
{
    result = JpegDecodeResult{};
    if (data == nullptr || length == 0)
        return false;
    auto state = std::make_unique<DecodeState>();
    InitErrors(state->errors);
    state->info.err = &state->errors.base;
    const bool ok = DecodeInto(*state, data, length, cmyk, result, cancel);
    if (state->created)
        jpeg_destroy_decompress(&state->info);
    if (!ok)
        result.pixels.clear();
    return ok;
}

// Judges the input by letting libjpeg parse the header; no pixels are decoded, so damage further
// on goes unnoticed.
bool TestJpegHeader(const uint8_t* data, size_t length)
{
    if (data == nullptr || length < 4)
        return false;
    struct HeaderState
    {
        jpeg_decompress_struct info{};
        JumpingErrorManager errors{};
    };
    auto s = std::make_unique<HeaderState>();
    InitErrors(s->errors);
    s->info.err = &s->errors.base;
    jpeg_create_decompress(&s->info);
    const bool ok = ReadHeaderOnly(s->info, s->errors, data, length);
    jpeg_destroy_decompress(&s->info);
    return ok;
}

bool CQN_ImageJpg::LoadFile(const std::string& path)
{
    lastErrorCode_ = 0;
    const auto bytes = imaging_files::ReadAll(path);
    if (!bytes || bytes->empty())
        return false;
    return LoadFromMemory(bytes->data(), bytes->size());
}

// Asks for CMYK as RGBA, so the picture ends up with 32 bits for such files and 24 for the rest. A
// libjpeg failure leaves its message code in lastErrorCode_.
bool CQN_ImageJpg::LoadFromMemory(const uint8_t* data, size_t length)
{
    lastErrorCode_ = 0;
    JpegDecodeResult result;
    if (!DecodeJpeg(data, length, JpegCmykOutput::Rgba32, result)) {
        lastErrorCode_ = result.lastErrorCode;
        return false;
    }
    if (!TakePixels(std::move(result.pixels), result.width, result.height, result.bitsPerPixel))
        return false;
    SetResolution(72, 72);
    return true;
}

bool CQN_Image::LoadJpegFromMemory(const uint8_t* data, size_t length)
{
    // A JPEG picture keeps the reason a decode failed.
    if (auto* jpeg = dynamic_cast<CQN_ImageJpg*>(this))
        return jpeg->LoadFromMemory(data, length);
    JpegDecodeResult result;
    if (!DecodeJpeg(data, length, JpegCmykOutput::Rgba32, result))
        return false;
    if (!TakePixels(std::move(result.pixels), result.width, result.height, result.bitsPerPixel))
        return false;
    SetResolution(72, 72);
    return true;
}

// An empty vector is the one sign of failure. Pixels are red, green, blue with an optional fourth
// byte, and rows follow each other without padding: a 5-pixel row of 24 bits takes exactly 15
// bytes.
std::vector<uint8_t> EncodeJpeg(int width, int height, int bitsPerPixel, const uint8_t* pixels, int quality,
                                int dpiX, int dpiY, bool writeDensity)
{
    if (pixels == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        CheckedImageBytes(width, height, bitsPerPixel) == 0)
        return {};
    auto state = std::make_unique<EncodeState>();
    InitErrors(state->errors);
    state->info.err = &state->errors.base;
    const bool ok =
        EncodeInto(*state, width, height, bitsPerPixel, pixels, quality, dpiX, dpiY, writeDensity);
    std::vector<uint8_t> out;
    if (ok && state->buffer != nullptr)
        out.assign(state->buffer, state->buffer + state->size);
    if (state->created)
        jpeg_destroy_compress(&state->info);
    std::free(state->buffer);
    return out;
}

std::vector<uint8_t> CQN_Image::EncodeJpegToMemory() const
{
    if (BitsPerPixel() != 24)
        return {};
    return EncodeJpeg(Width(), Height(), 24, Pixels(), 80, 72, 72, false);
}

bool JpegWriteSettings::JpegWriteToFile(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                        const std::string& path) const
{
    if (path.empty())
        return false;
    // Density is left out just for 72 by 72; 72 by 96 and 96 by 96 are both written.
    const bool density = dpiX != 72 || dpiY != dpiX;
    const std::vector<uint8_t> bytes =
        EncodeJpeg(width, height, bitsPerPixel, pixels, quality, dpiX, dpiY, density);
    // Encoding is complete before the path is touched, so a failed encode leaves an existing file
    // alone.
    return !bytes.empty() && imaging_files::WriteAll(path, bytes);
}

// Takes a DIB in memory, that is header, colour table, then rows, without the file header a BMP
// puts in front. The length test covers the fixed header fields, which are read before anything
// else is checked.
bool WriteDibAsJpeg(const uint8_t* dib, size_t length, const std::string& path)
{
    if (dib == nullptr || length < 40 || path.empty())
        return false;
    auto get32 = [dib](size_t at) {
        return static_cast<uint32_t>(dib[at] | (dib[at + 1] << 8) | (dib[at + 2] << 16) |
                                     (dib[at + 3] << 24));
    };
    const uint32_t headerSize = get32(0);
    const int32_t width = static_cast<int32_t>(get32(4));
    const int32_t height = static_cast<int32_t>(get32(8));
    const int bits = dib[14] | (dib[15] << 8);
    const uint32_t compression = get32(16);
    const int32_t ppmX = static_cast<int32_t>(get32(24));
    const int32_t ppmY = static_cast<int32_t>(get32(28));
    uint32_t colours = get32(32);
    // Compression 0 is plain uncompressed pixels. INT32_MIN is refused because negating it below
    // would overflow.
    if (compression != 0 || headerSize < 40 || headerSize > length || width <= 0 || height == 0 ||
        height == INT32_MIN)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const int rows = height < 0 ? -height : height;
    // A count of 0 means a full table for palette depths: 4 bits give 16 colours.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    // For 24 and 32 bits the colour count is ignored, so the rows are taken to start right after
    // the header.
    if (bits > 8)
        colours = 0;
    const size_t table = headerSize + static_cast<size_t>(colours) * 4;
    // DIB rows are padded to four bytes. Five pixels of 24 bits are 120 bits, which rounds up to
    // 128 bits, or 16 bytes.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    // The order matters: table must be within length before the subtraction, or it would wrap.
    // Dividing by stride, which is at least 4 here, avoids a product that could overflow.
    if (CheckedImageBytes(width, rows, 24) == 0 || table > length ||
        (length - table) / stride < static_cast<size_t>(rows))
        return false;
    // Turn the rows upright into red, green, blue pixels, reading palettes and
    // sub-byte depths properly.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(rows) * 3);
    for (int y = 0; y < rows; ++y) {
        // A positive height means the bottom row is stored first: with 3 rows, output row 0 comes
        // from stored row 2. A negative height is already top-down.
        const int stored = height > 0 ? rows - 1 - y : y;
        const uint8_t* in = dib + table + static_cast<size_t>(stored) * stride;
        uint8_t* out = &rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3];
        for (int x = 0; x < width; ++x, out += 3) {
            if (bits >= 24) {
                const uint8_t* p = in + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                // DIB pixels are blue, green, red, so the order is turned round; the fourth byte
                // of a 32-bit pixel is ignored.
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                continue;
            }
            const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
            // The leftmost pixel sits in the highest bits. For 4 bits and x 3 the pixel starts at
            // bit 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
            const unsigned index =
                (in[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
            // The table may be shorter than the depth allows; an index past it becomes black
            // instead of reading pixel data as a colour.
            if (index < colours) {
                const uint8_t* entry = dib + headerSize + index * 4;
                out[0] = entry[2];
                out[1] = entry[1];
                out[2] = entry[0];
            } else {
                out[0] = out[1] = out[2] = 0;
            }
        }
    }
    int dpiX = 72, dpiY = 72;
    bool density = false;
    if (ppmX > 0) {
        // The header counts pixels per metre, and a metre has about 39.37 inches: 3780 gives
        // 96.01, rounded to 96.
        dpiX = static_cast<int>(ppmX / 39.3701 + 0.5);
        dpiY = static_cast<int>(ppmY / 39.3701 + 0.5);
        density = true;
    }
    const std::vector<uint8_t> bytes = EncodeJpeg(width, rows, 24, rgb.data(), 80, dpiX, dpiY, density);
    return !bytes.empty() && imaging_files::WriteAll(path, bytes);
}

ExifOrientationReader::ExifOrientationReader() = default;

ExifOrientationReader::~ExifOrientationReader()
{
    // Gives up the reference that LoadFromMemory stored; the reader holds no other.
    if (data_ != nullptr)
        exif_data_unref(static_cast<ExifData*>(data_));
}

bool ExifOrientationReader::Load(const std::string& path)
{
    // A cut-off picture is enough, since EXIF data stands near the start of a JPEG and the pixels
    // are not needed.
    const auto bytes = imaging_files::ReadPrefix(path, kExifPrefixBytes);
    if (!bytes || bytes->empty())
        return false;
    return LoadFromMemory(bytes->data(), bytes->size());
}

bool ExifOrientationReader::LoadFromMemory(const uint8_t* data, size_t length)
{
    // Earlier data goes first, so after a failed load the getters report nothing instead of values
    // from the previous picture.
    if (data_ != nullptr) {
        exif_data_unref(static_cast<ExifData*>(data_));
        data_ = nullptr;
    }
    if (data == nullptr || length == 0)
        return false;
    // Read the tags as the file has them: libexif would otherwise add the
    // tags that the EXIF standard makes mandatory, resolution among them.
    ExifData* parsed = exif_data_new();
    if (parsed == nullptr)
        return false;
    // The option has to be cleared before the data is loaded, as the missing tags are added during
    // loading.
    exif_data_unset_option(parsed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(parsed, data, static_cast<unsigned int>(std::min(length, kExifPrefixBytes)));
    bool any = false;
    // exif_data_load_data returns no result, so success is judged by whether at least one
    // directory has an entry.
    for (ExifContent* content : parsed->ifd)
        any = any || (content != nullptr && content->count > 0);
    if (!any) {
        exif_data_unref(parsed);
        return false;
    }
    data_ = parsed;
    return true;
}

int ExifOrientationReader::GetOrientation() const
{
    if (data_ == nullptr)
        return 0;
    auto* exif = static_cast<ExifData*>(data_);
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // A short needs two bytes, so the size is checked before it is read in the file's own byte
    // order. Anything outside 1 to 8 is reported as 0, the same as no tag.
    if (entry == nullptr || entry->data == nullptr || entry->size < 2)
        return 0;
    const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    return value >= 1 && value <= 8 ? value : 0;
}

bool ExifOrientationReader::GetResolution(int& x, int& y) const
{
    if (data_ == nullptr)
        return false;
    auto* exif = static_cast<ExifData*>(data_);
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    auto read = [&](ExifTag tag, int& out) {
        ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], tag);
        // A rational is two 32-bit numbers, hence eight bytes. The quotient is cut, not rounded:
        // 725/10 gives 72.
        if (entry == nullptr || entry->data == nullptr || entry->size < 8)
            return false;
        const ExifRational value = exif_get_rational(entry->data, order);
        if (value.denominator == 0)
            return false;
        out = static_cast<int>(value.numerator / value.denominator);
        return true;
    };
    int rx = 0, ry = 0;
    // Both tags have to be readable; otherwise x and y keep the caller's values.
    if (!read(EXIF_TAG_X_RESOLUTION, rx) || !read(EXIF_TAG_Y_RESOLUTION, ry))
        return false;
    x = rx;
    y = ry;
    return true;
}

// Applies the turn or mirroring that brings a picture with this EXIF orientation upright, changing
// the image in place.
void ApplyExifOrientation(CQN_Image& image, int orientation)
{
    switch (orientation) {
    case 2:
        image.FlipHorizontal();
        break;
    case 3:
        image.Rotate(180);
        break;
    case 4:
        image.FlipVertical();
        break;
    case 5: // transpose
        // The order matters. With a clockwise quarter turn, rows ab, cd become ca, db, and the
        // flip gives ac, bd, the transpose. Flipping first would give the transverse of case 7.
        image.Rotate(90);
        image.FlipHorizontal();
        break;
    case 6:
        image.Rotate(90);
        break;
    case 7: // transverse
        image.Rotate(270);
        image.FlipHorizontal();
        break;
    case 8:
        image.Rotate(270);
        break;
    // Orientation 1 is already upright, and 0 is what GetOrientation returns when it finds nothing
    // usable.
    default:
        break;
    }
}
