#pragma once
/// Windows BMP reading (uncompressed and bit-field files) and writing, and
/// TIFF writing for image export.

#include "imaging/Image.h"
#include "imaging/codecs/DecodeCancel.h"

#include <cstdint>
#include <string>
#include <vector>

/// What the BMP reader delivers: three planes in top-down row order.
struct CQN_BmpPlanes
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; ///< 24 for colour and palette files, 8 for gray files
    int pixelsPerMetreX = 0;
    int pixelsPerMetreY = 0;
    std::vector<uint8_t> red, green, blue; ///< width x height bytes each
};

/// Reads a BMP file; 0 on success, 1 on failure (a decode the cancel ends
/// too). Diagnostics go to `log`.
[[nodiscard]] int ReadBmpFile(const std::string& path, CQN_BmpPlanes& planes, std::string* log = nullptr,
                              CQN_DecodeCancel* cancel = nullptr);
/// The same over bytes in memory.
[[nodiscard]] int ReadBmpBytes(const uint8_t* data, size_t length, CQN_BmpPlanes& planes,
                               std::string* log = nullptr, CQN_DecodeCancel* cancel = nullptr);

/// Resolution in dots per inch from pixels per metre, rounded.
[[nodiscard]] int DpiFromPixelsPerMetre(int pixelsPerMetre);

/// A picture read from a BMP file: always 24 bits per pixel, top-down.
class CQN_ImageBmp : public CQN_Image
{
public:
    void Release() override;
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    /// The same, asking the cancel once a row.
    [[nodiscard]] bool LoadFile(const std::string& path, CQN_DecodeCancel* cancel);
    /// Writes row 0 into the last row of the target (upright on a bottom-up surface).
    void DrawToDc(const CQN_PixelTarget& target, int x, int y) const override;
};

/// Saves a packed bitmap (information header, optional masks and palette, then
/// the pixel rows) as a BMP file.
[[nodiscard]] bool WriteDibAsBmp(const uint8_t* packedDib, size_t length, const std::string& path);
/// The bytes of a 1-bit file (black, then white in the palette; rows bottom
/// up): a pixel is white when a colour byte is over 179. Empty for a size
/// the pixels cannot have.
[[nodiscard]] std::vector<uint8_t> WriteMonochromeBmp(int width, int height, int bitsPerPixel,
                                                      const uint8_t* pixels);
/// The same as a file.
[[nodiscard]] bool WriteBmp1Bit(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                const std::string& path);
/// A 24-bit file of pixels in the image layout.
[[nodiscard]] bool WriteBmp24(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                              const std::string& path);
/// A TIFF file of 24- or 32-bit pixels (straight alpha) at the resolution.
[[nodiscard]] bool TiffWriteToFile(int width, int height, int bitsPerPixel, int dpi, const uint8_t* pixels,
                                   const std::string& path);
