#pragma once
/// Colour management of CMYK and ICC-tagged raster data: everything becomes
/// the sRGB of CQN_Image. Little CMS does the work; its handles stay inside.

#include <cstdint>
#include <memory>
#include <vector>

/// The colour space of the samples a transform takes.
enum class IccInputSpace { Gray = 0, Rgb = 1, Cmyk = 2, CmykColorModel = 3 };

/// Converts one space's pixels to RGB through an embedded profile, or through
/// a plain formula when there is no profile. One holder per image or colour
/// space; not shared between threads.
class IccColorTransform
{
public:
    IccColorTransform();
    ~IccColorTransform();
    IccColorTransform(const IccColorTransform&) = delete;
    IccColorTransform& operator=(const IccColorTransform&) = delete;

    /// Opens the input profile from memory; false when the bytes are not a profile.
    [[nodiscard]] bool SetInputProfile(const uint8_t* data, size_t length);
    /// Makes the transform, or selects the formula fallback for CMYK.
    [[nodiscard]] bool CreateIccTransformToRgb(IccInputSpace space);
    /// Converts one pixel (1, 3 or 4 samples) to red, green, blue.
    void Convert(const uint8_t* in, uint8_t* rgb) const;
    /// Converts `count` pixels.
    void ConvertRow(const uint8_t* in, uint8_t* rgb, size_t count, size_t inStep) const;
    void ReleaseColorTransform();

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
    enum class Fallback { None, Simple, ColorModel } fallback_ = Fallback::None;
};

/// Plain CMYK to RGB: k = 255 - K; each colour is max(0, k - ink).
void CmykToRgbSimple(const uint8_t* cmyk, uint8_t* rgb);
/// CMYK to RGB by the colour model of CQN_Color.
void CmykToRgbColorModel(const uint8_t* cmyk, uint8_t* rgb);

/// One APP2 marker's bytes, as a JPEG decoder saved them.
struct JpegMarkerBytes
{
    const uint8_t* data = nullptr;
    size_t length = 0;
};
/// Joins the ICC profile carried in a JPEG's APP2 markers; empty when the
/// series is missing, inconsistent or carries no data.
[[nodiscard]] std::vector<uint8_t> ReadJpegIccProfile(const std::vector<JpegMarkerBytes>& app2Markers);
