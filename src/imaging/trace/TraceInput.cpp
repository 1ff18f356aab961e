/*
 * Turns pixel buffers and BMP files into bitmaps, and bitmaps into fitted curves. For a byte
 * buffer or a palette picture the crop rectangle is cut to the picture first, and foreground
 * pixels are set in a bitmap that starts clear; a BMP is read whole, from plain or run-length
 * rows. Tracing a bitmap decomposes it and then fits curves, and the colour layers go the same way
 * one palette entry at a time, on one shared bitmap. The hull outline skips all this and works on
 * points alone.
 */
#include "imaging/trace/TraceInput.h"

#include "foundation/geometry/Hulls.h"
#include "imaging/codecs/FileBytes.h"

#include <cmath>

// Fills a fresh record and puts the kept fields back, so a field not copied here takes its
// default, including one added later.
void SetDefaultTraceParams(TRACE_PARAMS& params)
{
    TRACE_PARAMS defaults;
    defaults.crop_left = params.crop_left;
    defaults.crop_top = params.crop_top;
    defaults.crop_right = params.crop_right;
    defaults.crop_bottom = params.crop_bottom;
    defaults.preview = params.preview;
    defaults.color_enabled.fill(1);
    params = defaults;
}

namespace {

/// The area a trace covers: the crop rectangle, or the whole buffer.
struct Area
{
    int left = 0, top = 0, width = 0, height = 0;
};

// A right edge of 150 in a picture 100 wide becomes 100. The left and top edges are the lower
// limits for right and bottom, so a reversed or all-zero rectangle gives a width or height of 0,
// and NewBitmap then refuses it.
Area TraceArea(int width, int height, const TRACE_PARAMS& p)
{
    if (p.crop_left == 0 && p.crop_top == 0 && p.crop_right == width && p.crop_bottom == height)
        return {0, 0, width, height};
    // Callers clamp the rectangle; a rectangle outside the buffer traces nothing.
    const int left = std::clamp(p.crop_left, 0, width), top = std::clamp(p.crop_top, 0, height);
    const int right = std::clamp(p.crop_right, left, width), bottom = std::clamp(p.crop_bottom, top, height);
    return {left, top, right - left, bottom - top};
}

// Reads little-endian; the caller must have checked that four bytes are there. The cast keeps the
// top byte from being shifted into the sign bit of an int.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t Get16(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

} // namespace

bool BuildBitmapFromPixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, size_t rowStride,
                           const TRACE_PARAMS& params, BITMAP_TYPE& bitmap)
{
    const Area area = TraceArea(width, height, params);
    if (!NewBitmap(bitmap, area.width, area.height))
        return false;
    for (int y = 0; y < area.height; ++y) {
        // One byte per pixel whatever bitsPerPixel says; that only picks the background value
        // below.
        const uint8_t* row = pixels + static_cast<size_t>(area.top + y) * rowStride + static_cast<size_t>(area.left);
        for (int x = 0; x < area.width; ++x) {
            const uint8_t v = row[x];
            bool foreground;
            if (!params.mask_input)
                foreground = v <= 127;
            else if (bitsPerPixel == 8)
                foreground = v != 0;
            else
                foreground = v != 255;
            if (foreground)
                bitmap.Set(x, y, true);
        }
    }
    return true;
}

int32_t ReadBmpBitmap(const std::string& path, double threshold, BITMAP_TYPE& bitmap)
{
    const auto bytes = imaging_files::ReadAll(path);
    if (!bytes)
        return -1;
    const std::vector<uint8_t>& b = *bytes;
    if (b.empty())
        return -3;
    if (b.size() < 2 || b[0] != 'B' || b[1] != 'M')
        return -4;
    if (b.size() < 18)
        return 1;
    const uint32_t dataOffset = Get32(b, 10);
    const uint32_t infoSize = Get32(b, 14);
    int32_t width = 0, height = 0;
    int planes = 0, bits = 0;
    uint32_t compression = 0, coloursUsed = 0;
    size_t entrySize = 4;
    if (infoSize == 40 || infoSize == 64) {
        if (b.size() < 14 + 40)
            return 1;
        width = static_cast<int32_t>(Get32(b, 18));
        height = static_cast<int32_t>(Get32(b, 22));
        planes = Get16(b, 26);
        bits = Get16(b, 28);
        compression = Get32(b, 30);
        coloursUsed = Get32(b, 46);
    } else if (infoSize == 12) {
        if (b.size() < 14 + 12)
            return 1;
        // The 12-byte header holds 16-bit sizes and has no compression or colour count, so those
        // stay 0; its palette entries have 3 bytes, not 4.
        width = Get16(b, 18);
        height = Get16(b, 20);
        planes = Get16(b, 22);
        bits = Get16(b, 24);
        entrySize = 3;
    } else {
        return -2;
    }
    if (planes != 1)
        return -2;
    // A threshold of 0.5 gives 382.5: a colour sum of 382 is foreground, 383 is background.
    const double limit = threshold * 3 * 255;
    std::vector<bool> table;
    std::vector<int> sums;
    size_t cursor = 14 + infoSize;
    if (bits <= 8) {
        const uint32_t entries = coloursUsed != 0 ? std::min<uint32_t>(coloursUsed, 256) : (1u << bits);
        for (uint32_t i = 0; i < entries; ++i) {
            if (cursor + entrySize > b.size())
                return 1;
            const int sum = b[cursor] + b[cursor + 1] + b[cursor + 2];
            sums.push_back(sum);
            table.push_back(sum <= limit);
            cursor += entrySize;
        }
    }
    if (infoSize != 12)
        cursor = dataOffset;
    const bool uncompressed = compression == 0;
    const bool plainRows =
        uncompressed && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
    if (width <= 0 || height <= 0 || CheckedImageBytes(width, height, 8) == 0)
        return -1;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and fill 32.
    const size_t rowBytes = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    if (plainRows) {
        // Uncompressed rows must all lie in the file; a file cut short of
        // them ends inside the pixel data, known before the bitmap is made.
        if (cursor > b.size() || rowBytes * static_cast<size_t>(height) > b.size() - cursor)
            return 1;
    } else if (CheckedDecodedImageBytes(width, height, 8) == 0) {
        // A run or a delta covers many pixels a byte, so the file's size
        // says nothing of the picture's: only the decoded-picture cap does.
        return -1;
    }
    if (!NewBitmap(bitmap, width, height))
        return -1;
    // An index past the palette counts as background.
    auto colourOf = [&](uint32_t index) { return index < table.size() && table[index]; };
    // With two colours the threshold is ignored and the darker one is foreground; when both sums
    // are equal, index 1 is.
    if (bits == 1 && compression == 0 && sums.size() >= 2)
        table = {sums[0] < sums[1], sums[1] <= sums[0]};
    if (plainRows) {
        for (int y = 0; y < height; ++y) {
            const size_t row = cursor + static_cast<size_t>(y) * rowBytes;
            if (row + rowBytes > b.size())
                return 1;
            for (int x = 0; x < width; ++x) {
                bool on;
                if (bits >= 24) {
                    const size_t p = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                    on = b[p] + b[p + 1] + b[p + 2] <= limit;
                } else {
                    const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
                    // The leftmost pixel is in the high bits. At 4 bits, x = 3 gives bit 12: byte
                    // 1, shift 0, the low half.
                    const uint32_t index = (b[row + bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
                    on = colourOf(index);
                }
                if (on)
                    bitmap.Set(x, y, true);
            }
        }
        return 0;
    }
    if ((bits == 8 && compression == 1) || (bits == 4 && compression == 2)) {
        int x = 0, y = 0;
        size_t p = cursor;
        // Wraps before writing, not after, so a row filled to its end and then closed by an
        // end-of-line code moves down only once.
        auto put = [&](uint32_t index) {
            if (x >= width) {
                x = 0;
                ++y;
            }
            if (y < height && colourOf(index))
                bitmap.Set(x, y, true);
            ++x;
        };
        while (y < height) {
            if (p + 2 > b.size())
                return 1;
            const uint8_t count = b[p], value = b[p + 1];
            p += 2;
            // A run repeats its value; at 4 bits the two halves alternate, high first, so count 5
            // with 0x3A gives 3, A, 3, A, 3.
            if (count > 0) {
                for (int i = 0; i < count && y < height; ++i)
                    put(bits == 8 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                // End of picture: rows not reached stay background and the read succeeds.
                break;
            } else if (value == 2) {
                if (p + 2 > b.size())
                    return 1;
                x += b[p];
                y += b[p + 1];
                p += 2;
            } else {
                // At 4 bits, 5 pixels take 3 bytes, and p moves on by 4.
                const size_t length = bits == 8 ? value : (value + 1u) / 2;
                if (p + length > b.size())
                    return 1;
                for (int i = 0; i < value && y < height; ++i)
                    put(bits == 8 ? b[p + static_cast<size_t>(i)] : (i % 2 == 0 ? b[p + static_cast<size_t>(i / 2)] >> 4 : b[p + static_cast<size_t>(i / 2)] & 15));
                p += (length + 1) & ~size_t{1}; // absolute runs are padded to 16 bits
            }
        }
        return 0;
    }
    return -2;
}

int32_t TraceBitmapCurves(const BITMAP_TYPE& bitmap, const TRACE_PARAMS& params, TracePathList& paths,
                          const TraceStopCheck& stop)
{
    const TraceCoreParams core = params.Core();
    const int32_t found = DecomposeBitmap(bitmap, core, paths, stop);
    if (found != 0)
        return found == -2 ? -2 : -1;
    // A shortage keeps the curves that were finished; a stop keeps nothing.
    if (ProcessPaths(paths.first, core, stop) == 2) {
        // Paths whose curves are only partly fitted must not reach the caller after a stop.
        FreePathList(paths);
        return -2;
    }
    return 0;
}

CQN_PointList TraceHullOutline(const uint8_t* pixels, int width, int height, size_t rowStride)
{
    // A buffer without a zero byte hands the hull an empty point list.
    CQN_PointList points;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<size_t>(y) * rowStride + static_cast<size_t>(x)] == 0)
                PushNewPoint(points, x, y);
    CQN_PointList outline;
    ConcaveHullOptions options;
    options.maxConcaveAngleCosine = std::cos(3.14159265358979323846 / 2);
    options.searchBoxFraction = 0.6;
    (void)ComputeConcaveHull(options, points, 5, outline);
    return outline;
}

bool TraceColorLayers(const CQN_Image& image, const TRACE_PARAMS& params, std::vector<TraceColorLayer>& layers)
{
    layers.clear();
    const CQN_ColorTable* palette = image.ColorTable();
    if (palette == nullptr || !image.HasPixels() || image.BitsPerPixel() != 24)
        return false;
    const Area area = TraceArea(image.Width(), image.Height(), params);
    // Shared by all layers, so with keep_earlier_colors the third layer covers its own pixels and
    // those of the first two.
    BITMAP_TYPE grid;
    if (!NewBitmap(grid, area.width, area.height))
        return false;
    const size_t stride = image.RowBytes();
    // 256 is the size of color_enabled. A disabled entry adds no layer, so a layer's index need
    // not be its palette index; its colour tells which entry it came from.
    for (size_t i = 0; i < palette->size() && i < 256; ++i) {
        if (!params.color_enabled[i])
            continue;
        const CQN_ColorTableEntry& entry = (*palette)[i];
        TraceColorLayer layer;
        layer.color = entry.red | (entry.green << 8) | (entry.blue << 16);
        bool present = false;
        for (int y = 0; y < area.height; ++y) {
            const uint8_t* row = image.Pixels() + static_cast<size_t>(area.top + y) * stride + static_cast<size_t>(area.left) * 3;
            for (int x = 0; x < area.width; ++x) {
                const uint8_t* p = row + static_cast<size_t>(x) * 3;
                // Only exact matches count; color_tolerance is not read here. Two equal palette
                // entries each get their own layer.
                if (p[0] == entry.red && p[1] == entry.green && p[2] == entry.blue) {
                    grid.Set(x, y, true);
                    present = true;
                } else if (!params.keep_earlier_colors) {
                    // Takes out the previous colours, so after the scan the grid holds this
                    // entry's pixels alone.
                    grid.Set(x, y, false);
                }
            }
        }
        // A colour found nowhere in the area traces to nothing, even where
        // earlier colours are kept: otherwise its layer would repeat the
        // one before it, and that outline would be cut twice.
        if (present)
            layer.failed = TraceBitmapCurves(grid, params, layer.paths) != 0;
        // Added even with no paths or after a failure, so a caller must look at failed: the
        // function still returns true.
        layers.push_back(std::move(layer));
    }
    return true;
}
