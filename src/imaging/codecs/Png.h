#pragma once
/// PNG reading and writing over libpng: the program's working raster format
/// for previews, thumbnails, stored copies of pictures and exports.

#include "imaging/Image.h"
#include "imaging/codecs/DecodeCancel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CQN_DrawingContext;
class CQN_PixelScaler;

/// A PNG stream decoded to eight-bit RGB or RGBA rows, before any layout.
struct PngDecoded
{
    int width = 0;
    int height = 0;
    int channels = 0;  ///< 3 or 4
    int colorType = 0; ///< of the stream, before the transformations
    int interlaceType = 0;
    int compressionType = 0;
    int filterType = 0;
    int dpiX = 72;
    int dpiY = 72;
    std::optional<std::array<uint8_t, 3>> background; ///< the bKGD colour
    std::vector<uint8_t> rows;                        ///< height rows of width x channels bytes
    /// A failed decode was refused for the picture's size or for want of
    /// memory, not because the data is damaged.
    bool tooLarge = false;
};

/// True when the block starts with the PNG signature.
[[nodiscard]] bool IsPngSignature(const uint8_t* data, size_t length);
/// Decodes a complete PNG stream; reading stops at the block's end, so a
/// truncated stream fails, and so does a decode the cancel ends. A picture
/// of more than `kMaxDecodedPixels`, or one that memory cannot hold, fails
/// with `tooLarge` set.
[[nodiscard]] bool DecodePngStream(const uint8_t* data, size_t length, PngDecoded& out,
                                   CQN_DecodeCancel* cancel = nullptr);

/// A picture read from PNG data.
class CQN_ImagePng : public CQN_Image
{
public:
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    /// Loads the shipped picture of that name, "pictures/<name>.png" in the
    /// resources folder. True whenever the picture is there and can be read,
    /// whether or not it decodes (HasPixels tells); false for a missing one
    /// and for a name that is not a plain file name.
    [[nodiscard]] bool LoadFromResource(const std::string& name);
    /// Alpha at (x, y) of a four-channel picture; 0 otherwise.
    uint8_t GetPixelAlpha(int x, int y) const override;

    int colorType = 0;
    int interlaceType = 0;
    int compressionType = 0;
    int filterType = 0;
    int channels = 0;
    std::optional<std::array<uint8_t, 3>> background;
    /// 0 stores the natural depth (24 or 32); 32 always stores 32 bits.
    int requestedDepth = 0;
};

/// Decodes a PNG block into the image; pixels with alpha 0 get colour 0.
[[nodiscard]] bool DecodePngFromMemory(CQN_ImagePng& image, const uint8_t* data, size_t length);

/// A picture in the byte order of drawing surfaces (blue, green, red, and
/// premultiplied alpha at 32 bits), as the drawing context saves it.
struct PngWriteRecord
{
    int width = 0;
    int height = 0;
    uint16_t bitsPerPixel = 0; ///< 8, 24 or 32
    const uint8_t* pixels = nullptr;
    int dpiX = 72;
    int dpiY = 72;
    const uint8_t* paletteQuads = nullptr; ///< blue, green, red, unused
    int paletteCount = 0;
    bool unpremultiply = false;
};

/// Writes a record uncompressed; pHYs only when the resolution is not 72 x 72.
[[nodiscard]] bool PngWriteImageRecord(const PngWriteRecord& record, const std::string& path);
/// Writes the pixels of a drawing surface (32-bit premultiplied, 24-bit or
/// 8-bit gray) with its resolution through `PngWriteImageRecord`; false for a
/// surface without pixels and when the file cannot be written.
[[nodiscard]] bool PngSaveSurface(CQN_DrawingContext& context, const std::string& path);
/// Side of the square that surface thumbnails fit into, pixels.
inline constexpr std::int32_t kPngThumbnailSide = 240;
/// The surface as a PNG fitted into 240 x 240 (aspect kept; smaller ones
/// enlarged) by the scaler, encoded as `PngWriteToFile` writes it; a surface
/// 240 wide and at most 240 high as it is. Empty when it cannot be made.
[[nodiscard]] std::vector<uint8_t> PngEncodeSurfaceThumbnail(CQN_DrawingContext& context,
                                                             const CQN_PixelScaler& scaler);
/// Writes `PngEncodeSurfaceThumbnail` to the file.
[[nodiscard]] bool PngSaveSurfaceThumbnail(CQN_DrawingContext& context, const std::string& path,
                                           const CQN_PixelScaler& scaler);
/// Writes pixels in the image layout; with a colour table the bytes are indices.
[[nodiscard]] bool PngWriteToFile(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                  const std::string& path, const CQN_ColorTable* colorTable = nullptr);
/// Encodes a 24- or 32-bit image into memory with its resolution; empty
/// otherwise, and when `cancelled` (asked every few rows) says yes.
[[nodiscard]] std::vector<uint8_t> PngEncodeToMemory(const CQN_Image& image,
                                                     const std::function<bool()>& cancelled = {});
