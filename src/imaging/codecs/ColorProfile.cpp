/*
 * Turns gray, RGB or CMYK samples into 8-bit RGB through a Little CMS transform or, for the CMYK
 * spaces, a formula. SetInputProfile comes first when there is a profile, then
 * CreateIccTransformToRgb picks the route, and Convert and ConvertRow follow it. The profiles and
 * the transform live in one Handles object until release. ReadJpegIccProfile stands apart from
 * that state and joins marker pieces into bytes that SetInputProfile can open.
 */
#include "imaging/codecs/ColorProfile.h"

#include "foundation/color/Color.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

struct IccColorTransform::Handles
{
    cmsHPROFILE input = nullptr;
    cmsHPROFILE output = nullptr;
    cmsHTRANSFORM transform = nullptr;
    IccInputSpace space = IccInputSpace::Rgb;
};

IccColorTransform::IccColorTransform() : handles_(std::make_unique<Handles>()) {}

IccColorTransform::~IccColorTransform()
{
    ReleaseColorTransform();
}

bool IccColorTransform::SetInputProfile(const uint8_t* data, size_t length)
{
    // The earlier profile goes before the new bytes are checked, so a failed call leaves no input
    // profile and the next CreateIccTransformToRgb goes straight to the formulas.
    if (handles_->input != nullptr) {
        cmsCloseProfile(handles_->input);
        handles_->input = nullptr;
    }
    // Little CMS takes a 32-bit size; a larger length would be cut by the cast below.
    if (data == nullptr || length == 0 || length > UINT32_MAX)
        return false;
    handles_->input = cmsOpenProfileFromMem(data, static_cast<cmsUInt32Number>(length));
    return handles_->input != nullptr;
}

bool IccColorTransform::CreateIccTransformToRgb(IccInputSpace space)
{
    fallback_ = Fallback::None;
    handles_->space = space;
    if (handles_->input != nullptr) {
        // The sRGB profile is made on first need and kept until release.
        if (handles_->output == nullptr)
            handles_->output = cmsCreate_sRGBProfile();
        if (handles_->output == nullptr)
            return false;
        const cmsUInt32Number format = space == IccInputSpace::Gray   ? TYPE_GRAY_8
                                       : space == IccInputSpace::Cmyk ? TYPE_CMYK_8
                                                                      : TYPE_RGB_8;
        cmsHPROFILE chain[2] = {handles_->input, handles_->output};
        handles_->transform = cmsCreateMultiprofileTransformTHR(cmsGetProfileContextID(handles_->input), chain, 2,
                                                                format, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        if (handles_->transform != nullptr)
            return true;
    }
    // Reached without a profile or when Little CMS refuses to build the transform. CMYK still
    // succeeds here by formula, while gray and RGB have none and return false.
    if (space == IccInputSpace::Cmyk) {
        fallback_ = Fallback::Simple;
        return true;
    }
    if (space == IccInputSpace::CmykColorModel) {
        fallback_ = Fallback::ColorModel;
        return true;
    }
    return false;
}

void IccColorTransform::Convert(const uint8_t* in, uint8_t* rgb) const
{
    ConvertRow(in, rgb, 1, 0);
}

void IccColorTransform::ConvertRow(const uint8_t* in, uint8_t* rgb, size_t count, size_t inStep) const
{
    if (handles_->transform != nullptr) {
        // A step of 0 means packed pixels, which Little CMS converts in one call.
        if (inStep == 0 || count == 1) {
            cmsDoTransform(handles_->transform, in, rgb, static_cast<cmsUInt32Number>(count));
            return;
        }
        for (size_t i = 0; i < count; ++i)
            cmsDoTransform(handles_->transform, in + i * inStep, rgb + i * 3, 1);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        // The formulas read four samples per pixel, so packed input advances by 4 bytes.
        const uint8_t* pixel = in + i * (inStep == 0 ? 4 : inStep);
        if (fallback_ == Fallback::ColorModel)
            CmykToRgbColorModel(pixel, rgb + i * 3);
        else
            CmykToRgbSimple(pixel, rgb + i * 3);
    }
}

void IccColorTransform::ReleaseColorTransform()
{
    if (handles_->transform != nullptr)
        cmsDeleteTransform(handles_->transform);
    if (handles_->input != nullptr)
        cmsCloseProfile(handles_->input);
    if (handles_->output != nullptr)
        cmsCloseProfile(handles_->output);
    // Cleared handles make a second release harmless, as when the destructor follows an explicit
    // call.
    handles_->transform = nullptr;
    handles_->input = nullptr;
    handles_->output = nullptr;
}

void CmykToRgbSimple(const uint8_t* cmyk, uint8_t* rgb)
{
    // With K = 55, k is 200: an ink of 50 gives 150, and an ink of 220 would give -20 and is held
    // at 0.
    const int k = 255 - cmyk[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>(std::max(0, k - cmyk[i]));
}

void CmykToRgbColorModel(const uint8_t* cmyk, uint8_t* rgb)
{
    double r = 0, g = 0, b = 0;
    (void)CmykToRgb(cmyk[0] / 255.0, cmyk[1] / 255.0, cmyk[2] / 255.0, cmyk[3] / 255.0, r, g, b);
    // Fractions are dropped, not rounded: 0.5 gives 127.5 and is stored as 127.
    rgb[0] = static_cast<uint8_t>(std::trunc(r * 255.0));
    rgb[1] = static_cast<uint8_t>(std::trunc(g * 255.0));
    rgb[2] = static_cast<uint8_t>(std::trunc(b * 255.0));
}

std::vector<uint8_t> ReadJpegIccProfile(const std::vector<JpegMarkerBytes>& markers)
{
    static constexpr char kIdentifier[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
    int total = 0;
    // Sequence numbers are one byte and start at 1, so 256 slots cover them and slot 0 stays
    // empty.
    std::vector<const JpegMarkerBytes*> bySequence(256, nullptr);
    for (const JpegMarkerBytes& marker : markers) {
        // Each piece starts with 14 bytes: the 12-byte identifier, its sequence number and the
        // number of pieces. Other markers are skipped.
        if (marker.length < 14 || std::memcmp(marker.data, kIdentifier, 12) != 0)
            continue;
        const int sequence = marker.data[12];
        const int count = marker.data[13];
        if (total == 0)
            total = count;
        // Pieces may come in any order, but a differing count, a number outside 1 to total or a
        // duplicate rejects the whole profile. A count of 0 also fails here, since no sequence
        // fits.
        if (count != total || sequence < 1 || sequence > total || bySequence[static_cast<size_t>(sequence)] != nullptr)
            return {};
        bySequence[static_cast<size_t>(sequence)] = &marker;
    }
    if (total == 0)
        return {};
    size_t length = 0;
    for (int s = 1; s <= total; ++s) {
        // A gap in the series, such as pieces 1 and 3 of 3, yields nothing rather than a partial
        // profile.
        if (bySequence[static_cast<size_t>(s)] == nullptr)
            return {};
        length += bySequence[static_cast<size_t>(s)]->length - 14;
    }
    if (length == 0)
        return {};
    std::vector<uint8_t> profile;
    profile.reserve(length);
    for (int s = 1; s <= total; ++s) {
        const JpegMarkerBytes* m = bySequence[static_cast<size_t>(s)];
        profile.insert(profile.end(), m->data + 14, m->data + m->length);
    }
    return profile;
}
