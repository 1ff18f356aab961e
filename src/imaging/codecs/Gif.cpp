/*
 * Turns a GIF byte stream into a single RGBA screen. DecodeGif drives the parse through header,
 * global map and blocks up to the trailer, and DecodeImage unpacks the LZW data of a frame
 * straight into screen_. Input passes through Read and SkipSubBlocks, which advance position_ and
 * set error_ when the bytes run out. An input has to be opened first; DecodeGif closes it on
 * success and failure alike, while error_ stays readable afterwards.
 */
#include "imaging/codecs/Gif.h"

#include "imaging/codecs/FileBytes.h"

#include <cstring>
#include <new>

namespace {

// LZW codes are at most 12 bits wide, so the tables need 4096 entries and a code taken from the
// stream always fits as an index.
constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeSize = 11; // larger minimum code sizes cannot occur in a valid stream

/// A screen of up to this many pixels is taken from a file of any size; a
/// larger one needs this many pixels for every byte of the file, which keeps
/// a few hostile bytes from claiming hundreds of megabytes.
constexpr uint64_t kScreenPixelsOfAnyFile = uint64_t{1} << 24;
constexpr uint64_t kPixelsPerInputByte = 4096;

/// Alpha of a screen pixel while decoding: no frame has covered it yet, so
/// it is the background, whose opacity the trailer decides. A painted pixel
/// has 255, and one that only transparent pixels covered has 0.
constexpr uint8_t kUncoveredAlpha = 1;

} // namespace

bool GifDecoder::OpenFile(const std::string& path)
{
    auto bytes = imaging_files::ReadAll(path);
    if (!bytes) {
        error_ = GifError::OpenFailed;
        return false;
    }
    // The bytes must be in owned_ before OpenMemory takes the pointer, because data_ then refers
    // to this vector's storage until CloseGifReader.
    owned_ = std::move(*bytes);
    OpenMemory(owned_.data(), owned_.size());
    return true;
}

void GifDecoder::OpenMemory(const uint8_t* data, size_t length)
{
    data_ = data;
    length_ = length;
    position_ = 0;
    error_ = GifError::None;
}

bool GifDecoder::Read(void* out, size_t count)
{
    // position_ never exceeds length_, so the subtraction cannot wrap, whereas adding count to
    // position_ might. A refused read leaves both position_ and the output untouched.
    if (data_ == nullptr || count > length_ - position_) {
        error_ = GifError::ReadPastEnd;
        return false;
    }
    std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

bool GifDecoder::Read16(uint16_t& out)
{
    uint8_t b[2];
    if (!Read(b, 2))
        return false;
    // GIF stores 16-bit values low byte first: the bytes 0x40 0x01 give 0x0140, which is 320.
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

// Steps over a chain of length-prefixed blocks and stops just after the zero length that ends it,
// so the next byte read is the kind of the following block.
bool GifDecoder::SkipSubBlocks()
{
    for (;;) {
        uint8_t size = 0;
        if (!ReadByte(size))
            return false;
        if (size == 0)
            return true;
        if (size > length_ - position_) {
            error_ = GifError::ReadPastEnd;
            return false;
        }
        position_ += size;
    }
}

bool GifDecoder::ReadColourMap(int entries, std::vector<uint8_t>& map)
{
    // An entry is three bytes, red, green, blue. Callers pass 2 to 256 entries, so the map takes 6
    // to 768 bytes.
    map.resize(static_cast<size_t>(entries) * 3);
    return Read(map.data(), map.size());
}

// Decodes one frame by LZW and paints it as it goes. The caller has already checked that the frame
// lies inside the screen and that the map is not empty; the row addresses below rely on the first.
// On success position_ is just past the frame's last sub-block.
bool GifDecoder::DecodeImage(int left, int top, int width, int height, bool interlaced,
                             const std::vector<uint8_t>& map)
{
    uint8_t codeSize = 0;
    if (!ReadByte(codeSize))
        return false;
    if (codeSize < 1 || codeSize > kMaxCodeSize) {
        error_ = GifError::NotGif;
        return false;
    }
    // Codes below clearCode stand for themselves, the next two are control codes, and new strings
    // start after them. With codeSize 2, clearCode is 4, endCode 5, the first free code 6, and
    // codes begin 3 bits wide with a limit of 8.
    const int clearCode = 1 << codeSize;
    const int endCode = clearCode + 1;
    int nextCode = clearCode + 2;
    int width_bits = codeSize + 1;
    int limit = 1 << width_bits;
    int previous = -1;
    uint8_t firstByte = 0;

    // A string is stored as the code of its beginning plus one last byte, so a table entry costs
    // three bytes however long the string is.
    std::vector<uint16_t> prefix(kMaxCodes, 0);
    std::vector<uint8_t> suffix(kMaxCodes, 0);
    std::vector<uint8_t> stack;
    stack.reserve(kMaxCodes);
    for (int i = 0; i < clearCode; ++i)
        suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);

    // Codes are packed lowest bit first and may straddle bytes and sub-blocks. At most 11 bits
    // wait here when another byte is added, so 32 bits are ample.
    uint32_t accumulator = 0;
    int bits = 0;
    int blockLeft = 0;
    bool ended = false;

    auto nextCodeValue = [&](int& code) -> bool {
        while (bits < width_bits) {
            if (blockLeft == 0) {
                uint8_t size = 0;
                if (!ReadByte(size))
                    return false;
                if (size == 0) {
                    --position_; // leave the terminator for the caller
                    return false;
                }
                blockLeft = size;
            }
            uint8_t byte = 0;
            if (!ReadByte(byte))
                return false;
            --blockLeft;
            accumulator |= static_cast<uint32_t>(byte) << bits;
            bits += 8;
        }
        code = static_cast<int>(accumulator & ((1u << width_bits) - 1));
        accumulator >>= width_bits;
        bits -= width_bits;
        return true;
    };

    // Each pixel takes its colour from this frame's own map as it arrives; a
    // pixel of the transparent index leaves what earlier frames painted.
    const size_t entries = map.size() / 3;
    auto paint = [&](uint8_t* pixel, uint8_t index) {
        // transparent_ is -1 when no index is transparent, which no 8-bit index can equal. Over an
        // uncovered pixel a transparent one changes alpha from 1 to 0, so the trailer no longer
        // fills it with background; over a painted pixel it changes nothing.
        if (index == transparent_) {
            if (pixel[3] == kUncoveredAlpha)
                pixel[3] = 0;
            return;
        }
        if (index < entries) {
            pixel[0] = map[index * 3u];
            pixel[1] = map[index * 3u + 1];
            pixel[2] = map[index * 3u + 2];
        } else { // an index past the map is black
            pixel[0] = pixel[1] = pixel[2] = 0;
        }
        pixel[3] = 255;
    };

    // Output rows in the order the stream delivers them.
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (interlaced) {
        // Four passes fill in the gaps of the earlier ones. For height 10 the rows come as 0, 8,
        // then 4, then 2, 6, then 1, 3, 5, 7, 9.
        for (int pass = 0; pass < 4; ++pass) {
            static constexpr int start[] = {0, 4, 2, 1};
            static constexpr int step[] = {8, 8, 4, 2};
            for (int r = start[pass]; r < height; r += step[pass])
                rows.push_back(r);
        }
    } else {
        for (int r = 0; r < height; ++r)
            rows.push_back(r);
    }

    // Strings ignore row ends: whatever is left when a row is full stays on the stack and begins
    // the next row.
    size_t pending = 0; // bytes left on the stack from the previous string
    for (int row : rows) {
        if (cancel_ != nullptr && cancel_->Poll()) {
            error_ = GifError::Cancelled;
            return false;
        }
        uint8_t* out = &screen_[(static_cast<size_t>(top + row) * static_cast<size_t>(screenWidth_) +
                                 static_cast<size_t>(left)) *
                                4];
        int x = 0;
        while (x < width) {
            if (pending > 0) {
                paint(out + static_cast<size_t>(x) * 4, stack[--pending]);
                ++x;
                continue;
            }
            // An end code before the frame is full fails without setting error_, so DecodeGif
            // reports NotGif. The test sits after the pending branch so that the last string is
            // still painted.
            if (ended)
                return false;
            int code = 0;
            if (!nextCodeValue(code)) {
                if (error_ == GifError::None)
                    error_ = GifError::ReadPastEnd;
                return false;
            }
            // A clear code forgets the learned strings by moving nextCode back; the old entries
            // need no wiping, since codes from nextCode upward are not accepted as known.
            if (code == clearCode) {
                width_bits = codeSize + 1;
                limit = 1 << width_bits;
                nextCode = clearCode + 2;
                previous = -1;
                continue;
            }
            if (code == endCode) {
                ended = true;
                continue;
            }
            int current = code;
            stack.clear();
            if (code < nextCode && (code < clearCode || code > endCode)) {
                // a known code
            } else if (code == nextCode && previous >= 0) {
                stack.push_back(firstByte);
                current = previous;
            } else {
                error_ = GifError::NotGif;
                return false;
            }
            int guard = 0;
            // Walks from the last byte back to the first, which is why the result goes on a stack.
            // An entry's prefix is an older, smaller code, so the walk ends at a literal; the
            // guard is a backstop.
            while (current >= clearCode) {
                if (++guard > kMaxCodes) {
                    error_ = GifError::NotGif;
                    return false;
                }
                stack.push_back(suffix[static_cast<size_t>(current)]);
                current = prefix[static_cast<size_t>(current)];
            }
            stack.push_back(static_cast<uint8_t>(current));
            firstByte = static_cast<uint8_t>(current);
            // The new entry is the previous string plus the first byte of the current one. The
            // first code after a clear has no predecessor and adds nothing, and a full table stays
            // as it is until the next clear.
            if (previous >= 0 && nextCode < kMaxCodes) {
                prefix[static_cast<size_t>(nextCode)] = static_cast<uint16_t>(previous);
                suffix[static_cast<size_t>(nextCode)] = firstByte;
                ++nextCode;
                // The width grows as soon as the next free code no longer fits. With codeSize 2,
                // adding entries 6 and 7 brings nextCode to 8, so the following code is read with
                // 4 bits. Growth stops at 12.
                if (nextCode >= limit && width_bits < 12) {
                    ++width_bits;
                    limit <<= 1;
                }
            }
            previous = code;
            pending = stack.size();
        }
    }
    // The rest of the sub-block the last pixels came from (the end code and
    // padding) belongs to the picture too.
    for (uint8_t byte = 0; blockLeft > 0; --blockLeft)
        if (!ReadByte(byte)) {
            error_ = GifError::ReadPastEnd;
            return false;
        }
    return SkipSubBlocks();
}

bool TestGifFile(GifDecoder& decoder, const std::string& path)
{
    // Thirteen bytes are the 6-byte signature and version plus the 7-byte screen descriptor. The
    // letters GIF alone are compared, so the version does not matter, and a shorter file fails
    // without changing the decoder's error.
    auto bytes = imaging_files::ReadPrefix(path, 13);
    if (!bytes) {
        decoder.error_ = GifError::OpenFailed;
        return false;
    }
    return bytes->size() >= 13 && std::memcmp(bytes->data(), "GIF", 3) == 0;
}

bool DecodeGif(GifDecoder& decoder, CQN_Image& image)
{
    // The first error wins: one already set by a lower step, such as Cancelled, is kept, and the
    // argument serves when none was recorded.
    auto fail = [&](GifError error) {
        if (decoder.error_ == GifError::None)
            decoder.error_ = error;
        CloseGifReader(decoder);
        return false;
    };
    uint8_t signature[6];
    if (!decoder.Read(signature, 6))
        return fail(GifError::ReadPastEnd);
    if (std::memcmp(signature, "GIF", 3) != 0)
        return fail(GifError::NotGif);
    uint16_t width = 0, height = 0;
    uint8_t packed = 0, background = 0, aspect = 0;
    if (!decoder.Read16(width) || !decoder.Read16(height) || !decoder.ReadByte(packed) ||
        !decoder.ReadByte(background) || !decoder.ReadByte(aspect))
        return fail(GifError::ReadPastEnd);
    // The low three bits give the map size as a power of two: packed 0xF7 has the map bit set and
    // 7 in the low bits, hence 256 entries.
    if ((packed & 0x80) && !decoder.ReadColourMap(1 << ((packed & 7) + 1), decoder.globalMap_))
        return fail(GifError::ReadPastEnd);
    // The screen is what gets allocated, four bytes a pixel that become the
    // picture, whatever the frames cover: a small file may rightly describe a
    // large screen, up to a bound that only a larger file passes.
    const uint64_t screenPixels = uint64_t{width} * height;
    // A 5000 by 5000 screen has 25,000,000 pixels, more than the 16,777,216 granted to any file,
    // so its file must be at least 6104 bytes long.
    if (screenPixels == 0 || CheckedDecodedImageBytes(width, height, 32) == 0 ||
        screenPixels > std::max<uint64_t>(decoder.length_ * kPixelsPerInputByte, kScreenPixelsOfAnyFile))
        return fail(GifError::NotGif);
    decoder.screenWidth_ = width;
    decoder.screenHeight_ = height;
    decoder.background_ = background;
    // The screen starts in the background colour of the global map.
    uint8_t backgroundColour[4] = {0, 0, 0, kUncoveredAlpha};
    // A background index outside the global map, or no map at all, leaves the starting colour
    // black.
    if (size_t{background} * 3 + 2 < decoder.globalMap_.size())
        for (size_t c = 0; c < 3; ++c)
            backgroundColour[c] = decoder.globalMap_[size_t{background} * 3 + c];
    try {
        decoder.screen_.resize(static_cast<size_t>(screenPixels) * 4);
    } catch (const std::bad_alloc&) {
        return fail(GifError::OutOfMemory);
    }
    for (size_t i = 0; i < decoder.screen_.size(); i += 4)
        std::memcpy(&decoder.screen_[i], backgroundColour, 4);
    bool anyFrame = false;
    for (;;) {
        uint8_t kind = 0;
        if (!decoder.ReadByte(kind))
            return fail(GifError::ReadPastEnd);
        if (kind == ',') {
            uint16_t left = 0, top = 0, w = 0, h = 0;
            uint8_t flags = 0;
            if (!decoder.Read16(left) || !decoder.Read16(top) || !decoder.Read16(w) || !decoder.Read16(h) ||
                !decoder.ReadByte(flags))
                return fail(GifError::ReadPastEnd);
            if ((flags & 0x80) != 0) {
                if (!decoder.ReadColourMap(1 << ((flags & 7) + 1), decoder.localMap_))
                    return fail(GifError::ReadPastEnd);
            } else {
                // Emptying the map makes this frame fall back to the global one instead of the
                // local map of an earlier frame.
                decoder.localMap_.clear();
            }
            // This keeps DecodeImage's writes inside screen_. The sums are computed as int, so two
            // 16-bit values cannot wrap.
            if (left + w > width || top + h > height)
                return fail(GifError::NotGif);
            const std::vector<uint8_t>& map =
                decoder.localMap_.empty() ? decoder.globalMap_ : decoder.localMap_;
            if (map.empty())
                return fail(GifError::NotGif);
            if (!decoder.DecodeImage(left, top, w, h, (flags & 0x40) != 0, map))
                return fail(GifError::NotGif);
            anyFrame = true;
        } else if (kind == '!') {
            uint8_t label = 0;
            if (!decoder.ReadByte(label))
                return fail(GifError::ReadPastEnd);
            if (label == 0xF9) {
                uint8_t size = 0, gflags = 0, index = 0;
                uint16_t delay = 0;
                if (!decoder.ReadByte(size) || !decoder.ReadByte(gflags) || !decoder.Read16(delay) ||
                    !decoder.ReadByte(index))
                    return fail(GifError::ReadPastEnd);
                // The remaining bytes of the extension, normally just the zero terminator, are
                // taken by SkipSubBlocks below.
                decoder.transparent_ = (gflags & 1) ? index : -1;
            }
            if (!decoder.SkipSubBlocks())
                return fail(GifError::ReadPastEnd);
        } else if (kind == ';') {
            // A stream with no frame is accepted if it has a global map; the picture is then plain
            // background.
            if (!anyFrame && decoder.globalMap_.empty())
                return fail(GifError::NotGif);
            // The background no frame covers is opaque unless its index is
            // the transparent index of the last graphic control extension.
            const uint8_t backgroundAlpha = decoder.background_ == decoder.transparent_ ? 0 : 255;
            // The marker alpha 1 must be gone before the pixels are handed over, or uncovered
            // areas would be almost transparent instead of opaque or clear.
            for (size_t i = 3; i < decoder.screen_.size(); i += 4)
                if (decoder.screen_[i] == kUncoveredAlpha)
                    decoder.screen_[i] = backgroundAlpha;
            if (!image.TakePixels(std::move(decoder.screen_), width, height, 32))
                return fail(GifError::OutOfMemory);
            CloseGifReader(decoder);
            return true;
        } else {
            return fail(GifError::NotGif);
        }
    }
}

void CloseGifReader(GifDecoder& decoder)
{
    // clear alone would keep the capacity, so shrink_to_fit asks for the file's memory back. data_
    // may point into owned_ and is reset along with it.
    decoder.owned_.clear();
    decoder.owned_.shrink_to_fit();
    decoder.data_ = nullptr;
    decoder.length_ = 0;
    decoder.position_ = 0;
    decoder.screen_.clear();
    decoder.globalMap_.clear();
    decoder.localMap_.clear();
}
