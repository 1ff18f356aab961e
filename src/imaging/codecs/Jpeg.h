#pragma once
/// JPEG reading and writing over libjpeg, with EXIF orientation and the ICC
/// colour management of CMYK files.

#include "imaging/Image.h"
#include "imaging/codecs/DecodeCancel.h"

#include <cstdint>
#include <string>
#include <vector>

/// How a decode stores the pixels of a CMYK file: converted to RGB with an
/// alpha byte or without, or as the four components the file stores
/// (32 bits a pixel, not inverted nor colour-managed). Gray and RGB files
/// always give 24 bits.
enum class JpegCmykOutput { Rgba32, Rgb24, StoredCmyk32 };

/// What one decode delivers besides the pixels.
struct JpegDecodeResult
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; ///< 24, or 32 for CMYK files decoded as Rgba32 or StoredCmyk32
    int densityUnit = 0;  ///< JFIF unit: 0 none, 1 dots per inch, 2 dots per centimetre
    int xDensity = 0;
    int yDensity = 0;
    int lastErrorCode = 0; ///< libjpeg's message code of the error that ended the decode
    std::vector<uint8_t> pixels;
};

/// Decodes a JPEG byte block. A truncated block ends where its bytes end; a
/// decode the cancel ends fails.
[[nodiscard]] bool DecodeJpeg(const uint8_t* data, size_t length, JpegCmykOutput cmyk,
                              JpegDecodeResult& result, CQN_DecodeCancel* cancel = nullptr);
/// True when the block holds a complete, readable JPEG header.
[[nodiscard]] bool TestJpegHeader(const uint8_t* data, size_t length);

/// A picture read from a JPEG file: 24 bits (gray and RGB files) or 32 bits
/// (CMYK files, alpha 255), top-down, 72 dpi (the file's density is not read).
class CQN_ImageJpg : public CQN_Image
{
public:
    [[nodiscard]] bool LoadFile(const std::string& path) override;
    [[nodiscard]] bool LoadFromMemory(const uint8_t* data, size_t length);
    int LastErrorCode() const { return lastErrorCode_; }

private:
    int lastErrorCode_ = 0;
};

/// Quality and resolution of written JPEG files.
struct JpegWriteSettings
{
    int quality = 80;
    int dpiX = 72;
    int dpiY = 72;

    /// Writes 24- or 32-bit pixels (alpha dropped); false on any failure.
    [[nodiscard]] bool JpegWriteToFile(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                       const std::string& path) const;
};

/// Encodes 24- or 32-bit pixels (alpha dropped) to a JPEG block at the
/// quality; with writeDensity the resolution is stored in dots per inch,
/// otherwise libjpeg's default density. Empty on failure.
[[nodiscard]] std::vector<uint8_t> EncodeJpeg(int width, int height, int bitsPerPixel, const uint8_t* pixels,
                                              int quality, int dpiX, int dpiY, bool writeDensity);

/// Saves a packed bitmap (information header, optional masks and palette,
/// then rows bottom-up) as a JPEG file at quality 80.
[[nodiscard]] bool WriteDibAsJpeg(const uint8_t* packedDib, size_t length, const std::string& path);

/// The EXIF block of a JPEG file: orientation and resolution tags.
class ExifOrientationReader
{
public:
    ExifOrientationReader();
    ~ExifOrientationReader();
    ExifOrientationReader(const ExifOrientationReader&) = delete;
    ExifOrientationReader& operator=(const ExifOrientationReader&) = delete;

    /// Parses the EXIF data among the file's first 128000 bytes.
    [[nodiscard]] bool Load(const std::string& path);
    [[nodiscard]] bool LoadFromMemory(const uint8_t* data, size_t length);
    /// 1 to 8, or 0 when the data gives none.
    int GetOrientation() const;
    /// The resolution tags as whole numbers; false unless both are present.
    [[nodiscard]] bool GetResolution(int& x, int& y) const;

private:
    void* data_ = nullptr; // libexif's ExifData
};

/// Turns a decoded picture upright by its EXIF orientation (2 to 8).
void ApplyExifOrientation(CQN_Image& image, int orientation);
