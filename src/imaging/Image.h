#pragma once
/// CQN_Image is the one in-memory raster picture of the program. Decoders fill
/// it, filters and the tracer read it, image objects and previews keep it.
///
/// Pixel layout: rows run top-down and are not padded; a pixel is one byte
/// (gray, or an index when a colour table is attached), three bytes (red,
/// green, blue) or four (red, green, blue, straight alpha; 255 is opaque).
/// The image owns its pixels and colour table; copies are always deep.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One colour-table entry: red, green, blue and a zero byte.
struct CQN_ColorTableEntry
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t reserved = 0;
};
using CQN_ColorTable = std::vector<CQN_ColorTableEntry>;

/// A 32-bit target surface that an image draws into: blue, green, red, alpha
/// bytes per pixel, rows `stride` bytes apart, the first row at `bits`. It is
/// the shape of a cairo image surface and is borrowed, never owned.
struct CQN_PixelTarget
{
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

/// An owned 32-bit bitmap in the blue, green, red, alpha byte order of drawing
/// surfaces (straight alpha), `stride` bytes a row.
struct CQN_Bitmap32
{
    int width = 0;
    int height = 0;
    int stride = 0;
    bool bottomUp = false; ///< true: the first row in memory is the bottom row shown
    std::vector<uint8_t> bits;
};

/// An owned 24-bit bitmap in blue, green, red order with rows padded to four bytes.
struct CQN_Bitmap24
{
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<uint8_t> bits;
};

/// Largest buffer a picture may take; larger sizes are refused as damaged input.
inline constexpr uint64_t kMaxImageBytes = uint64_t{1} << 31;
/// Largest width or height in pixels.
inline constexpr int64_t kMaxImageSide = 1 << 17;

/// Most pixels a picture decoded from a file may have (10,000 x 10,000): a
/// reader refuses a larger one before it allocates, so a small damaged or
/// hostile file cannot claim gigabytes.
inline constexpr int64_t kMaxDecodedPixels = 100'000'000;

/// Byte count of a width x height picture at the depth, or 0 when a side is
/// not positive, too large, or the product overflows the limits above.
[[nodiscard]] uint64_t CheckedImageBytes(int64_t width, int64_t height, int bitsPerPixel);
/// As `CheckedImageBytes`, and 0 as well past `kMaxDecodedPixels`: the check
/// of every size that a file states.
[[nodiscard]] uint64_t CheckedDecodedImageBytes(int64_t width, int64_t height, int bitsPerPixel);

class CQN_Image
{
public:
    CQN_Image() = default;
    CQN_Image(const CQN_Image& other);
    CQN_Image& operator=(const CQN_Image& other);
    virtual ~CQN_Image() = default;

    /// Frees pixels and colour table; width, height and depth stay.
    virtual void Release();
    /// Reads a picture file; the base knows no format and answers false.
    [[nodiscard]] virtual bool LoadFile(const std::string& path);
    /// Blends a 32-bit image over the target; lower depths are copied.
    virtual void DrawToDcBlended(const CQN_PixelTarget& target, int x, int y) const;
    /// Copies this 24-bit image into a 24-bit destination at (x, y), clipped.
    virtual void CopyInto(CQN_Image& destination, int x, int y) const;
    /// Writes the colours into the target (its alpha byte untouched).
    virtual void DrawToDc(const CQN_PixelTarget& target, int x, int y) const;
    /// Scales the source to the rectangle and blends it in with the opacity.
    virtual void CopyScaledFrom(const CQN_Image& source, int left, int top, int right, int bottom, double opacity);
    virtual uint8_t GetTag() const { return flag_; }
    virtual void SetTag(uint8_t tag) { flag_ = tag; }

    // Plain data access.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }
    int BytesPerPixel() const { return bitsPerPixel_ / 8; }
    size_t RowBytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(BytesPerPixel()); }
    uint32_t ByteSize() const { return byteSize_; }
    int DpiX() const { return dpiX_; }
    int DpiY() const { return dpiY_; }
    void SetResolution(int dpiX, int dpiY)
    {
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
    bool HasPixels() const { return !pixels_.empty(); }
    const uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    uint8_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const std::vector<uint8_t>& PixelBuffer() const { return pixels_; }

    /// Makes a new zeroed buffer of width x height at the depth (8, 24 or 32).
    /// False, with the image released, when the size is refused or memory runs out.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel);
    /// As Create, but a picture of that size and depth keeps its buffer and
    /// has every byte set to 0 again: a picture made afresh for every preview
    /// step does not ask the system for its memory each time.
    [[nodiscard]] bool CreateInPlace(int width, int height, int bitsPerPixel);
    /// Takes a buffer of exactly width x height x depth / 8 bytes.
    [[nodiscard]] bool TakePixels(std::vector<uint8_t> pixels, int width, int height, int bitsPerPixel);
    /// Gives the buffer away; the image is left without pixels.
    std::vector<uint8_t> TakeBuffer();

    const CQN_ColorTable* ColorTable() const { return colorTable_.get(); }
    void SetColorTable(std::unique_ptr<CQN_ColorTable> table) { colorTable_ = std::move(table); }

    [[nodiscard]] bool CopyFrom(const CQN_Image& source);
    /// Colour at (x, y) as 0x00BBGGRR; false outside the image or past the table.
    [[nodiscard]] bool GetPixel(int x, int y, uint32_t& colour) const;
    void MakeAlphaMask(int depth, CQN_Image& destination, int threshold) const;
    void ResizeInto(CQN_Image& destination, int width, int height) const;
    void Resize(int width, int height, bool keepAspect);
    void FlipVertical();
    void FlipHorizontal();
    /// Quarter, half and three-quarter turns; 90 turns clockwise.
    void Rotate(int angle);
    [[nodiscard]] std::unique_ptr<CQN_Bitmap32> CreateDibSection32() const;
    [[nodiscard]] std::unique_ptr<CQN_Bitmap24> CreateDibSection24Centered(int width, int height) const;

    /// JPEG coding (see codecs/Jpeg.h); this form decodes into any image.
    [[nodiscard]] bool LoadJpegFromMemory(const uint8_t* data, size_t length);
    [[nodiscard]] std::vector<uint8_t> EncodeJpegToMemory() const;
    /// Alpha of a decoded four-channel PNG at (x, y); 0 elsewhere.
    virtual uint8_t GetPixelAlpha(int x, int y) const;

protected:
    void SetGeometry(int width, int height, int bitsPerPixel)
    {
        width_ = width;
        height_ = height;
        bitsPerPixel_ = bitsPerPixel;
    }
    void FreePixels()
    {
        pixels_.clear();
        pixels_.shrink_to_fit();
        byteSize_ = 0;
    }

private:
    uint32_t byteSize_ = 0;
    int width_ = 0;
    int height_ = 0;
    int dpiX_ = 72;
    int dpiY_ = 72;
    int bitsPerPixel_ = 0;
    std::vector<uint8_t> pixels_;
    std::unique_ptr<CQN_ColorTable> colorTable_;
    uint8_t flag_ = 0;
};

/// Replaces the table's entries by one per four-byte quad (red, green, blue taken, fourth byte 0).
void FillColorTable(CQN_ColorTable& table, const uint8_t* quads, int count);
void AppendColorTableEntry(CQN_ColorTable& table, uint8_t red, uint8_t green, uint8_t blue);
