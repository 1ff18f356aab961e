/*
 * Reads uncompressed BMP data into separate colour planes and writes BMP and TIFF files. A load
 * runs from the file's bytes through header, palette and size checks to a row loop that fills the
 * planes, which the image class then interleaves into 24-bit pixels. The reader answers 0 for
 * success and 1 for failure, with the reason appended to an optional log. Each file writer builds
 * the complete file in memory and hands it to the shared file routine only when it is finished.
 */
#include "imaging/codecs/Bmp.h"

#include "imaging/codecs/FileBytes.h"

#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Values of the header's compression field. The reader takes Rgb, and BitFields at 32 bits;
// WriteDibAsBmp also passes other kinds through, provided the header states their size.
enum class BmpCompression : uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

constexpr uint16_t kBmpMagic = 0x4D42; // "BM" read little-endian
constexpr size_t kFileHeaderSize = 14;
// Size of the info header written here and the least size accepted when reading; a longer header
// begins with the same fields.
constexpr size_t kInfoHeaderSize = 40;

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The top byte is widened to unsigned before its shift, because a value of 0x80 or more moved up
// 24 places does not fit a signed int.
uint32_t Get32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A null log drops the text, so callers need not test for one.
void Log(std::string* log, const std::string& text)
{
    if (log != nullptr)
        *log += text;
}

// Answers the reader's failure code, so a check can log and leave in one statement. More specific
// text must be logged before the call, since this adds the closing message.
int Fail(std::string* log, const std::string& detail)
{
    Log(log, "\nBMP_READ: Fatal error!\n" + detail);
    return 1;
}

/// The shift and width of a bit-field mask, for turning a field into a byte.
struct Field
{
    // Position of the field's lowest bit; with bits at 0 the field is absent and Extract gives 0.
    int shift = 0;
    int bits = 0;
    uint8_t Extract(uint32_t value, uint32_t mask) const
    {
        if (bits == 0)
            return 0;
        const uint32_t v = (value & mask) >> shift;
        // Wide fields keep their top eight bits, so 1023 in ten bits becomes 1023 >> 2 = 255.
        // Narrow ones are stretched to the full range: in five bits 31 gives 255 and 16 gives 16 *
        // 255 / 31 = 131.
        return bits >= 8 ? static_cast<uint8_t>(v >> (bits - 8))
                         : static_cast<uint8_t>(v * 255 / ((1u << bits) - 1));
    }
};
// Finds where a mask's run of set bits starts and how long it is: 0x00FF0000 gives shift 16 and 8
// bits.
Field FieldOf(uint32_t mask)
{
    Field field;
    if (mask == 0)
        return field;
    // Ends only because a zero mask has already returned; with no set bit it would go on past bit
    // 31.
    while (((mask >> field.shift) & 1) == 0)
        ++field.shift;
    // The bound is tested before the shift, as shifting a 32-bit value by 32 is undefined. A mask
    // of 0xFF000000 stops here at 24 + 8.
    while (field.shift + field.bits < 32 && ((mask >> (field.shift + field.bits)) & 1))
        ++field.bits;
    return field;
}

// Appends the 14 bytes that must come first in the buffer. A writer that does not yet know the
// file size passes 0 and calls PatchFileSize at the end.
void BmpFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t dataOffset)
{
    Put16(out, kBmpMagic);
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, dataOffset);
}

/// Writes the file's real size into its header; other readers reject a 0.
void PatchFileSize(std::vector<uint8_t>& out)
{
    const uint32_t size = static_cast<uint32_t>(out.size());
    // The size field takes bytes 2 to 5, just after the two magic bytes, in little-endian order.
    for (int i = 0; i < 4; ++i)
        out[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
}

// Appends a 40-byte header for uncompressed pixels. The height goes in positive, which marks the
// rows as bottom-up, so callers must append their last image row first. Image size and resolution
// stay 0; the colour count is written both as colours used and as colours that matter.
void BmpInfoHeader(std::vector<uint8_t>& out, int width, int height, uint16_t bits, uint32_t colours)
{
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, static_cast<uint32_t>(BmpCompression::Rgb));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colours);
    Put32(out, colours);
}

/// A growing byte block that libtiff writes into, so that the finished file
/// goes to the disk through the atomic writer.
struct MemoryTiff
{
    // Holds the finished file once the TIFF handle is closed, so the object has to outlive the
    // handle.
    std::vector<uint8_t> bytes;
    uint64_t position = 0;

    // Reports no data, as the handle is opened for writing only.
    static tmsize_t Read(thandle_t, void*, tmsize_t) { return 0; }
    static tmsize_t Write(thandle_t handle, void* data, tmsize_t size)
    {
        auto* self = static_cast<MemoryTiff*>(handle);
        // Writes land at the current position, not at the end, because libtiff goes back to fill
        // in offsets. The block grows only when a write passes its end, and a gap left by an
        // earlier seek is filled with zeros.
        const uint64_t end = self->position + static_cast<uint64_t>(size);
        if (end > self->bytes.size())
            self->bytes.resize(static_cast<size_t>(end));
        std::memcpy(self->bytes.data() + self->position, data, static_cast<size_t>(size));
        self->position = end;
        return size;
    }
    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        auto* self = static_cast<MemoryTiff*>(handle);
        const uint64_t base = whence == SEEK_CUR   ? self->position
                              : whence == SEEK_END ? self->bytes.size()
                                                   : 0;
        // The offset is unsigned, so a step backwards arrives as a huge number and the wrapping
        // addition still gives the right position.
        self->position = base + offset;
        return self->position;
    }
    // Nothing to release here: the bytes belong to the MemoryTiff object and are read after
    // closing.
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle) { return static_cast<MemoryTiff*>(handle)->bytes.size(); }
};

} // namespace

// A metre has 39.3701 inches, and adding 0.5 before cutting off rounds positive values to the
// nearest whole: 2835 gives 72.009 + 0.5, so 72. A file that states 0 gives 0.
int DpiFromPixelsPerMetre(int pixelsPerMetre)
{
    return static_cast<int>(std::trunc(pixelsPerMetre / 39.3701 + 0.5));
}

// Decodes a whole BMP held in memory. Each check guards the reads after it, so their order
// matters: header lengths first, then format and size, then masks, palette and pixel data, and
// allocation last. A cancelled read also answers 1 but logs nothing.
int ReadBmpBytes(const uint8_t* data, size_t length, CQN_BmpPlanes& planes, std::string* log,
                 CQN_DecodeCancel* cancel)
{
    if (length < kFileHeaderSize)
        return Fail(log, "  BMP_HEADER1_READ failed.\n");
    const uint16_t magic = Get16(data);
    if (magic != kBmpMagic) {
        // The message shows the two bytes high byte first, unlike the little-endian magic: "BM" is
        // 66 * 256 + 77 = 16973.
        const int readValue = data[0] * 256 + data[1];
        char text[160];
        std::snprintf(text, sizeof text,
                      "  The file's internal magic number is not \"BM\".\n  with the numeric value 16973\n\n"
                      "  Instead, it is \"%c%c\".\n  with the numeric value %d\n\n",
                      data[0], data[1], readValue);
        return Fail(log, std::string(text) + "  (Perhaps you need to reverse the byte swapping option!)\n");
    }
    const uint32_t dataOffset = Get32(data + 10);
    // With these 54 bytes present, all the fixed header fields below can be read without further
    // length checks.
    if (length < kFileHeaderSize + kInfoHeaderSize)
        return Fail(log, "  BMP_HEADER2_READ failed.\n");
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t headerSize = Get32(info);
    if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > length)
        return Fail(log, "  BMP_HEADER2_READ failed.\n");
    const int32_t width = static_cast<int32_t>(Get32(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(Get32(info + 8));
    const int bits = Get16(info + 14);
    const auto compression = static_cast<BmpCompression>(Get32(info + 16));
    const int ppmX = static_cast<int32_t>(Get32(info + 24));
    const int ppmY = static_cast<int32_t>(Get32(info + 28));
    uint32_t coloursUsed = Get32(info + 32);

    // Only whole-byte depths pass, so later code can count in bytes per pixel.
    if (bits != 8 && bits != 24 && bits != 32)
        return Fail(log, "  Unrecognized value of BITSPERPIXEL = " + std::to_string(bits) + "\n");
    const bool bitFields = compression == BmpCompression::BitFields && bits == 32;
    if (compression != BmpCompression::Rgb && !bitFields)
        return Fail(log, "  Compressed pixel data is not supported.\n");
    // INT32_MIN is refused because its negation, needed for a top-down picture, does not fit in 32
    // bits.
    if (rawHeight == INT32_MIN || width <= 0 || rawHeight == 0)
        return Fail(log, "  The picture has no size.\n");
    // A negative height means the first row in the file is the top row; otherwise the first one is
    // the bottom row.
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    // The limit is tested at 24 bits whatever the file's depth, because the result takes up to
    // three byte planes.
    if (CheckedDecodedImageBytes(width, height, 24) == 0)
        return Fail(log, "  The picture is too large.\n");

    // Masks follow a 40-byte header; longer headers hold them inside.
    size_t cursor = kFileHeaderSize + headerSize;
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (bitFields) {
        const uint8_t* m = headerSize >= 52 ? info + 40 : data + cursor;
        if (headerSize < 52) {
            if (cursor + 12 > length)
                return Fail(log, "  BMP_HEADER2_READ failed.\n");
            // The three masks lie between header and pixels here, so the earliest possible pixel
            // start moves past them.
            cursor += 12;
        }
        // The alpha mask is not read; the result has no alpha plane.
        for (int i = 0; i < 3; ++i)
            masks[i] = Get32(m + 4 * i);
    }

    // Palette: what lies between the headers and the pixel data.
    std::vector<uint8_t> palette;
    if (bits == 8) {
        // Zero stands for a full table, and a one-byte index cannot reach beyond 256 entries.
        if (coloursUsed == 0 || coloursUsed > 256)
            coloursUsed = 256;
        // The gap before the pixel data caps the table. An offset of 1078 after a cursor of 54
        // leaves 1024 / 4 = 256 entries; an offset equal to the cursor leaves none, and the
        // picture is then read as gray.
        const size_t room = dataOffset > cursor ? (dataOffset - cursor) / 4 : 0;
        const size_t entries = std::min<size_t>(coloursUsed, room);
        if (cursor + entries * 4 > length) {
            // Entries come blue, green, red, alpha; name the first byte missing.
            static const char kChannel[] = {'B', 'G', 'R', 'A'};
            // Six bytes present, for example, means colour 1 broke off at channel 6 % 4 = 2, which
            // is red.
            const size_t present = length > cursor ? length - cursor : 0;
            std::string message = "\nBMP_PALETTE_READ: Fatal error!\n  Failed reading ";
            message += kChannel[present % 4];
            message += " for palette color " + std::to_string(present / 4) + ".\n";
            Log(log, message);
            return Fail(log, "  BMP_PALETTE_READ failed.\n");
        }
        palette.assign(data + cursor, data + cursor + entries * 4);
    }

    const size_t bytesPerPixel = static_cast<size_t>(bits / 8);
    // Rows are padded to four bytes: five 24-bit pixels take 15 bytes and are stored in 16.
    const size_t rowBytes = ((static_cast<size_t>(width) * bytesPerPixel + 3) / 4) * 4;
    // A stated offset that points into the headers or masks is replaced by the first byte after
    // them.
    const size_t start = dataOffset >= cursor ? dataOffset : cursor;
    const char* dataStep = bits == 8 ? "BMP_08_DATA_READ" : "BMP_24_DATA_READ";
    // The pixels must all be there; a file that ends inside a row's padding
    // keeps the rows read so far (the rest stay black) and still loads.
    const size_t available = start > length ? 0 : length - start;
    int rowsRead = height;
    // True when at least one row is incomplete. With 16-byte rows, 15 of them pixels, and height
    // 3, 47 bytes give row 2 and 15 bytes in it: only padding is missing, so rowsRead becomes 3
    // and the picture loads whole.
    if (available / rowBytes < static_cast<size_t>(height)) {
        const size_t row = available / rowBytes;
        const size_t inRow = available % rowBytes;
        const size_t pixelBytes = static_cast<size_t>(width) * bytesPerPixel;
        if (inRow < pixelBytes) {
            // Bytes come blue, green, red (and a fourth, reported as red).
            static const char kChannel[] = {'B', 'G', 'R', 'R'};
            const char channel = bits == 8 ? 'R' : kChannel[inRow % bytesPerPixel];
            Log(log, std::string("\n") + dataStep + ": Fatal error!\n  Failed reading " + channel +
                         " for pixel (" + std::to_string(inRow / bytesPerPixel) + "," + std::to_string(row) +
                         ").\n");
            // A palette picture reports its step as a colour one.
            return Fail(log, bits == 8 && palette.empty() ? "  BMP_08_DATA_READ failed.\n"
                                                          : "  BMP_24_DATA_READ failed.\n");
        }
        Log(log, std::string("\n") + dataStep + " - Warning!\n  Failed while reading padding character " +
                     std::to_string(inRow - pixelBytes) + "\n  of total " +
                     std::to_string(rowBytes - pixelBytes) + " characters\n  at the end of line " +
                     std::to_string(row) + "\n\n  This is a minor error.\n");
        rowsRead = static_cast<int>(row) + 1;
    }

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Without a table the index itself is the brightness, and only the red plane is filled.
    const bool gray = bits == 8 && palette.empty();
    try {
        // The planes start at zero so that rows not read and indexes past the table come out
        // black.
        planes.red.assign(count, 0);
        if (!gray) {
            planes.green.assign(count, 0);
            planes.blue.assign(count, 0);
        }
    } catch (const std::bad_alloc&) {
        return Fail(log, "  Out of memory.\n");
    }
    const Field fr = FieldOf(masks[0]), fg = FieldOf(masks[1]), fb = FieldOf(masks[2]);
    const size_t paletteEntries = palette.size() / 4;
    for (int row = 0; row < rowsRead; ++row) {
        // Polled once a row. Stopping here leaves the planes partly filled and their size fields
        // not yet updated.
        if (cancel != nullptr && cancel->Poll())
            return 1;
        const uint8_t* in = data + start + static_cast<size_t>(row) * rowBytes;
        // For a bottom-up picture of height 3, file row 0 goes to image row 2.
        const int imageRow = topDown ? row : height - 1 - row;
        const size_t base = static_cast<size_t>(imageRow) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const size_t at = base + static_cast<size_t>(x);
            if (bits == 8) {
                const uint8_t index = in[x];
                if (gray) {
                    planes.red[at] = index;
                } else if (index < paletteEntries) {
                    planes.blue[at] = palette[index * 4];
                    planes.green[at] = palette[index * 4 + 1];
                    planes.red[at] = palette[index * 4 + 2];
                } // an index past the table stays black
            } else if (bitFields) {
                // The four bytes are read as one little-endian number, since the masks are defined
                // on that number and not on byte positions.
                const uint32_t v = Get32(in + static_cast<size_t>(x) * 4);
                planes.red[at] = fr.Extract(v, masks[0]);
                planes.green[at] = fg.Extract(v, masks[1]);
                planes.blue[at] = fb.Extract(v, masks[2]);
            } else {
                // Covers 24 and plain 32 bits; the fourth byte of a 32-bit pixel is skipped.
                const uint8_t* p = in + static_cast<size_t>(x) * bytesPerPixel;
                planes.blue[at] = p[0];
                planes.green[at] = p[1];
                planes.red[at] = p[2];
            }
        }
    }
    // Size, depth and resolution are set only after the row loop has finished.
    planes.width = width;
    planes.height = height;
    planes.bitsPerPixel = gray ? 8 : 24;
    planes.pixelsPerMetreX = ppmX;
    planes.pixelsPerMetreY = ppmY;
    return 0;
}

int ReadBmpFile(const std::string& path, CQN_BmpPlanes& planes, std::string* log, CQN_DecodeCancel* cancel)
{
    const auto bytes = imaging_files::ReadAll(path);
    if (!bytes) {
        Log(log, "\nBMP_READ - Fatal error!\n  Could not open the input file.\n");
        return 1;
    }
    return ReadBmpBytes(bytes->data(), bytes->size(), planes, log, cancel);
}

// Also clears the geometry, which the base keeps, so width, height and depth read 0 afterwards.
void CQN_ImageBmp::Release()
{
    CQN_Image::Release();
    SetGeometry(0, 0, 0);
}

bool CQN_ImageBmp::LoadFile(const std::string& path)
{
    return LoadFile(path, nullptr);
}

// Decodes into local planes and a local buffer first, so a failure before TakePixels leaves the
// present picture as it was. The result is 24-bit even for a gray file.
bool CQN_ImageBmp::LoadFile(const std::string& path, CQN_DecodeCancel* cancel)
{
    CQN_BmpPlanes planes;
    if (ReadBmpFile(path, planes, nullptr, cancel) != 0)
        return false;
    const size_t count = static_cast<size_t>(planes.width) * static_cast<size_t>(planes.height);
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(count * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool gray = planes.bitsPerPixel == 8;
    for (size_t i = 0; i < count; ++i) {
        pixels[i * 3] = planes.red[i];
        // A gray read fills only the red plane, so it supplies all three channels and the others
        // must not be indexed.
        pixels[i * 3 + 1] = gray ? planes.red[i] : planes.green[i];
        pixels[i * 3 + 2] = gray ? planes.red[i] : planes.blue[i];
    }
    if (!TakePixels(std::move(pixels), planes.width, planes.height, 24))
        return false;
    SetResolution(DpiFromPixelsPerMetre(planes.pixelsPerMetreX),
                  DpiFromPixelsPerMetre(planes.pixelsPerMetreY));
    return true;
}

void CQN_ImageBmp::DrawToDc(const CQN_PixelTarget& target, int x, int y) const
{
    // A negative position is refused, not clipped, and 8-bit images are not drawn.
    if (!HasPixels() || target.bits == nullptr || x < 0 || y < 0 || BitsPerPixel() < 24)
        return;
    // A position beyond the target makes these counts zero or negative, and then the loops do not
    // run.
    const int rows = std::min(Height(), target.height - y);
    const int columns = std::min(Width(), target.width - x);
    const size_t step = static_cast<size_t>(BytesPerPixel());
    for (int r = 0; r < rows; ++r) {
        const uint8_t* in = Pixels() + static_cast<size_t>(r) * RowBytes();
        // Rows are placed upwards from the end of the target: with height 10 and y = 2, image row
        // 0 goes to memory row 7 and row 1 to row 6.
        uint8_t* out = target.bits +
                       static_cast<size_t>(target.height - 1 - r - y) * static_cast<size_t>(target.stride) +
                       static_cast<size_t>(x) * 4;
        for (int c = 0; c < columns; ++c, in += step, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

// Puts a file header in front of a packed bitmap, that is header, masks, colour table and pixels
// in one block, and copies the block unchanged. Bytes past the computed total are left out.
bool WriteDibAsBmp(const uint8_t* dib, size_t length, const std::string& path)
{
    if (dib == nullptr || path.empty() || length < kInfoHeaderSize)
        return false;
    const uint32_t headerSize = Get32(dib);
    if (headerSize < kInfoHeaderSize || headerSize > length)
        return false;
    const int32_t width = static_cast<int32_t>(Get32(dib + 4));
    const int32_t height = static_cast<int32_t>(Get32(dib + 8));
    const int bits = Get16(dib + 14);
    const auto compression = static_cast<BmpCompression>(Get32(dib + 16));
    uint32_t imageSize = Get32(dib + 20);
    uint32_t colours = Get32(dib + 32);
    if (width <= 0 || height == 0 || height == INT32_MIN || bits == 0 || bits > 32)
        return false;
    // Zero means a full table at these depths, so 8 bits give 256 entries and 1024 bytes.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    // Only a header of exactly 40 bytes is followed by separate masks; a longer one already counts
    // them in its own size.
    const size_t masks = (compression == BmpCompression::BitFields && headerSize == kInfoHeaderSize) ? 12 : 0;
    const size_t tableBytes = masks + static_cast<size_t>(colours) * 4;
    if (imageSize == 0) {
        if (compression != BmpCompression::Rgb && compression != BmpCompression::BitFields)
            return false; // compressed data must state its size
        // Done in 64 bits: a row stays below 2^33 bytes and the height below 2^31, so the product
        // cannot wrap before the comparison.
        const uint64_t row = ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32) * 4;
        const uint64_t size =
            row * static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
        if (size > UINT32_MAX)
            return false;
        imageSize = static_cast<uint32_t>(size);
    }
    const size_t total = headerSize + tableBytes + imageSize;
    // The size fields come from the data itself, so their sum must be held against the real length
    // before the copy.
    if (total > length)
        return false;
    std::vector<uint8_t> out;
    out.reserve(kFileHeaderSize + total);
    BmpFileHeader(out, static_cast<uint32_t>(kFileHeaderSize + total),
                  static_cast<uint32_t>(kFileHeaderSize + headerSize + tableBytes));
    out.insert(out.end(), dib, dib + total);
    return imaging_files::WriteAll(path, out);
}

// Answers the file's bytes, or an empty vector when the input is refused.
std::vector<uint8_t> WriteMonochromeBmp(int width, int height, int bitsPerPixel, const uint8_t* pixels)
{
    if (pixels == nullptr || CheckedImageBytes(width, height, bitsPerPixel) == 0)
        return {};
    std::vector<uint8_t> out;
    // The pixels start at 62: 14 and 40 bytes of headers plus two 4-byte colours, black as entry 0
    // and white as entry 1.
    BmpFileHeader(out, 0, 62);
    BmpInfoHeader(out, width, height, 1, 2);
    for (uint8_t b : {0, 0, 0, 0, 255, 255, 255, 255})
        out.push_back(b);
    const size_t step = static_cast<size_t>(bitsPerPixel / 8);
    // One bit a pixel, each row padded with zero bytes to a multiple of four bytes.
    const size_t rowBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * step;
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = in + static_cast<size_t>(x) * step;
            // In colour pixels one channel above 179 is enough for white, so pure red turns white;
            // alpha is ignored.
            const bool white = step >= 3 ? (p[0] > 179 || p[1] > 179 || p[2] > 179) : p[0] > 179;
            // The leftmost pixel takes the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
            if (white)
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // Has to come last, when the buffer has reached its full length.
    PatchFileSize(out);
    return out;
}

bool WriteBmp1Bit(int width, int height, int bitsPerPixel, const uint8_t* pixels, const std::string& path)
{
    if (path.empty())
        return false;
    const std::vector<uint8_t> out = WriteMonochromeBmp(width, height, bitsPerPixel, pixels);
    return !out.empty() && imaging_files::WriteAll(path, out);
}

bool WriteBmp24(int width, int height, int bitsPerPixel, const uint8_t* pixels, const std::string& path)
{
    if (path.empty() || pixels == nullptr || CheckedImageBytes(width, height, bitsPerPixel) == 0)
        return false;
    std::vector<uint8_t> out;
    BmpFileHeader(out, 0, 54);
    BmpInfoHeader(out, width, height, 24, 0);
    const size_t step = static_cast<size_t>(bitsPerPixel / 8);
    // Width 5 has 15 bytes and needs 1 more. Width 4 has 12, and the outer remainder turns the
    // resulting 4 into 0.
    const size_t padding = (4 - (static_cast<size_t>(width) * 3) % 4) % 4;
    out.reserve(out.size() + (static_cast<size_t>(width) * 3 + padding) * static_cast<size_t>(height));
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * step;
        for (int x = 0; x < width; ++x, in += step) {
            if (step == 1) {
                // A single-byte pixel is repeated for blue, green and red; no colour table is
                // consulted.
                out.insert(out.end(), 3, in[0]);
            } else {
                out.push_back(in[2]);
                out.push_back(in[1]);
                out.push_back(in[0]);
            }
        }
        out.insert(out.end(), padding, 0);
    }
    PatchFileSize(out);
    return imaging_files::WriteAll(path, out);
}

// Writes 24-bit or 32-bit pixels as an interleaved TIFF with the same resolution on both axes.
// From opening onwards there is no early return, so the handle is closed on failure too.
bool TiffWriteToFile(int width, int height, int bitsPerPixel, int dpi, const uint8_t* pixels,
                     const std::string& path)
{
    if (path.empty() || pixels == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
        CheckedImageBytes(width, height, bitsPerPixel) == 0)
        return false;
    // These handlers are global to libtiff, so its messages are silenced beyond this call as well.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    MemoryTiff memory;
    TIFF* tiff = TIFFClientOpen("memory", "w", &memory, MemoryTiff::Read, MemoryTiff::Write, MemoryTiff::Seek,
                                MemoryTiff::Close, MemoryTiff::Size, nullptr, nullptr);
    if (tiff == nullptr)
        return false;
    const uint16_t samples = static_cast<uint16_t>(bitsPerPixel / 8);
    // The chain stops at the first field that libtiff refuses, and then no row is written.
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) &&
              TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi)) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    if (ok && samples == 4) {
        // The pixels carry straight alpha, so the extra sample is declared unassociated.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const size_t row = static_cast<size_t>(width) * samples;
    std::vector<uint8_t> line(row);
    for (int y = 0; ok && y < height; ++y) {
        // TIFFWriteScanline takes a writable buffer and may alter it, so each row is copied out of
        // the caller's constant pixels.
        std::memcpy(line.data(), pixels + static_cast<size_t>(y) * row, row);
        ok = TIFFWriteScanline(tiff, line.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    // Flushing before the close gives a result that can be tested, as TIFFClose returns none.
    ok = ok && TIFFFlush(tiff) == 1;
    // Must precede the use of memory.bytes, because closing can still write to the block.
    TIFFClose(tiff);
    return ok && imaging_files::WriteAll(path, memory.bytes);
}
