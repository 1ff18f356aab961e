// Text chunks and images of the SVG parser.
#include "formats/svgpdf/svgparser/SvgInternal.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/strings/HexDigits.h"
#include "imaging/codecs/FileBytes.h"
#include "imaging/codecs/Gif.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"

#include <strings.h>

namespace qnsvgparser {

namespace {

/// The name with each %XX escape replaced by its byte; a % not followed by
/// two hexadecimal digits stays as it is.
std::string PercentDecoded(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The test i + 2 < size keeps both digits inside the name, so a "%2" at the end is copied
        // as it stands. "a%20b" gives 2 * 16 + 0 = 32, a space.
        if (name[i] == '%' && i + 2 < name.size() && HexDigitValue(name[i + 1]) >= 0 &&
            HexDigitValue(name[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(name[i + 1]) * 16 + HexDigitValue(name[i + 2]));
            // Together with the loop's own step this passes all three characters. The new byte is
            // not examined again, so "%2541" becomes "%41" and not "A".
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The length is compared first because a view need not end in a zero byte, and strncasecmp
    // could otherwise read past a short text.
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

/// Brings any decoded picture to straight red, green, blue, alpha.
bool TakeRgba(CQN_Image& image, SvgImagePixels& out)
{
    if (!image.HasPixels())
        return false;
    const size_t count = static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
    const size_t step = static_cast<size_t>(image.BytesPerPixel());
    out.width = static_cast<uint32_t>(image.Width());
    out.height = static_cast<uint32_t>(image.Height());
    // Four bytes a pixel are taken as they are, alpha included. Any other depth is widened by the
    // loop below, which makes each pixel opaque.
    if (step == 4) {
        out.rgba = image.TakeBuffer();
        return true;
    }
    out.rgba.resize(count * 4);
    const uint8_t* in = image.Pixels();
    // The input advances by one pixel at a time with no skip between rows, so the rows must follow
    // each other without padding.
    for (size_t i = 0; i < count; ++i, in += step) {
        uint8_t* p = &out.rgba[i * 4];
        p[0] = in[0];
        // With fewer than three bytes a pixel the first one serves as grey: 80 becomes 80, 80, 80,
        // 255.
        p[1] = step >= 3 ? in[1] : in[0];
        p[2] = step >= 3 ? in[2] : in[0];
        p[3] = 255;
    }
    return true;
}

// NotPng means only that the signature differs, which lets LoadImagePixels try the next format.
// ParseError and TooLarge end the search.
SvgStatus DecodePng(const std::vector<uint8_t>& bytes, SvgImagePixels& out)
{
    if (!IsPngSignature(bytes.data(), bytes.size()))
        return SvgStatus::NotPng;
    // The size in the header decides before anything is decoded.
    if (bytes.size() >= 24) {
        // Reads four bytes with the highest first, so 0, 0, 1, 0 gives 256. Width lies at byte 16
        // and height at byte 20 of a PNG, hence the need for 24 bytes.
        const auto big = [&](size_t at) {
            return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
                   bytes[at + 3];
        };
        // Two sizes of 32 bits multiply without overflow only unsigned.
        if (uint64_t{big(16)} * uint64_t{big(20)} > static_cast<uint64_t>(kMaxDecodedPixels))
            return SvgStatus::TooLarge;
    }
    CQN_ImagePng image;
    image.requestedDepth = 32;
    if (!DecodePngFromMemory(image, bytes.data(), bytes.size()) || !TakeRgba(image, out))
        return SvgStatus::ParseError;
    return SvgStatus::Ok;
}

// As with DecodePng, a wrong start gives NotJpeg so that another decoder can be tried, while data
// that starts correctly and then fails gives ParseError.
SvgStatus DecodeJpeg(const std::vector<uint8_t>& bytes, SvgImagePixels& out)
{
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return SvgStatus::NotJpeg;
    JpegDecodeResult result;
    // The leading :: names the global decoder, not this function of the same name.
    if (!::DecodeJpeg(bytes.data(), bytes.size(), JpegCmykOutput::Rgba32, result))
        return SvgStatus::ParseError;
    CQN_Image image;
    if (!image.TakePixels(std::move(result.pixels), result.width, result.height, result.bitsPerPixel) ||
        !TakeRgba(image, out))
        return SvgStatus::ParseError;
    return SvgStatus::Ok;
}

// Has no status of its own for a foreign format: every failure is ParseError. That is why it comes
// last when a file's format is being found out.
SvgStatus DecodeGif(const std::vector<uint8_t>& bytes, SvgImagePixels& out)
{
    GifDecoder decoder;
    decoder.OpenMemory(bytes.data(), bytes.size());
    CQN_Image image;
    if (!::DecodeGif(decoder, image) || !TakeRgba(image, out))
        return SvgStatus::ParseError;
    return SvgStatus::Ok;
}

} // namespace

// An absent or empty x or y leaves both its flag and its value in the chunk untouched, so the flag
// tells a written "0" from no position at all. Lengths that fail to read do not change the result,
// which is Ok in every case.
SvgStatus ReadTspanAttributes(SvgChunkData& chunk, const SvgAttributes& attributes)
{
    if (const char* x = attributes.Find("x"); x && *x) {
        chunk.hasX = true;
        (void)ReadLengthAttribute(attributes, "x", chunk.x, "0");
    }
    if (const char* y = attributes.Find("y"); y && *y) {
        chunk.hasY = true;
        (void)ReadLengthAttribute(attributes, "y", chunk.y, "0");
    }
    ReadCharacterPositions(chunk.positions, attributes);
    return SvgStatus::Ok;
}

SvgStatus ReadImageAttributes(SvgImageData& image, const SvgAttributes& attributes, const std::string* id)
{
    (void)ReadLengthAttribute(attributes, "x", image.x, "0");
    (void)ReadLengthAttribute(attributes, "y", image.y, "0");
    (void)ReadLengthAttribute(attributes, "width", image.width, "0");
    (void)ReadLengthAttribute(attributes, "height", image.height, "0");
    image.id = id ? *id : std::string();
    // Set before the attribute is looked up, so a missing preserveAspectRatio stays
    // distinguishable from a written one.
    image.aspect.aspectFlags = static_cast<int>(ViewBoxAlign::NotGiven);
    if (const char* aspect = attributes.Find("preserveAspectRatio"))
        ParseAspectRatio(image.aspect, aspect);
    // A negative size also drops the reference, so a later LoadImagePixels finds nothing to load
    // and returns NotFound unless pixels are already held.
    if (image.width.value < 0 || image.height.value < 0) {
        image.reference.clear();
        return SvgStatus::ParseError;
    }
    // xlink:href wins over href when both are present, even if it is empty.
    const char* href =
        attributes.Find("xlink:href") ? attributes.Find("xlink:href") : attributes.Find("href");
    image.reference = href ? href : "";
    return SvgStatus::Ok;
}

// Fills image.pixels from embedded base64 data or from a file, with relative names taken from the
// folder of sourcePath. Pixels already held are kept and nothing is read again. The image is
// changed only on success, so after a failure a later call starts afresh.
SvgStatus LoadImagePixels(SvgImageData& image, const std::string& sourcePath)
{
    if (image.pixels)
        return SvgStatus::Ok;
    if (image.reference.empty())
        return SvgStatus::NotFound;
    const std::string_view reference = image.reference;
    SvgImagePixels pixels;
    SvgStatus status = SvgStatus::ParseError;
    if (StartsWithNoCase(reference, "data:image/") || StartsWithNoCase(reference, "data:img/")) {
        // Cutting after the first slash leaves the same rest, such as "png;base64,...", for both
        // spellings of the prefix.
        const std::string_view rest = reference.substr(reference.find('/') + 1);
        struct Kind
        {
            std::string_view prefix;
            SvgStatus (*decode)(const std::vector<uint8_t>&, SvgImagePixels&);
        };
        static constexpr Kind kKinds[] = {
            {"jpeg;base64,", DecodeJpeg}, {"png;base64,", DecodePng}, {"gif;base64,", DecodeGif}};
        for (const Kind& kind : kKinds) {
            if (!StartsWithNoCase(rest, kind.prefix))
                continue;
            const std::string_view text = rest.substr(kind.prefix.size());
            std::vector<uint8_t> bytes;
            // The length is checked before the cast to 32 bits, which would otherwise cut a longer
            // text short unnoticed.
            if (text.size() > UINT32_MAX ||
                !Base64Decode(bytes, text.data(), static_cast<uint32_t>(text.size())) || bytes.empty())
                return SvgStatus::ParseError;
            status = kind.decode(bytes, pixels);
            // Embedded data is decoded only as the type it declares. NotPng and NotJpeg, which
            // invite another try in the file branch, therefore become ParseError here.
            if (status != SvgStatus::Ok)
                return status == SvgStatus::NotPng || status == SvgStatus::NotJpeg ? SvgStatus::ParseError
                                                                                   : status;
            image.pixels = std::move(pixels);
            return SvgStatus::Ok;
        }
        return SvgStatus::ParseError;
    }
    std::string path;
    if (StartsWithNoCase(reference, "file://")) {
        // The path keeps its root: file:///home/a.png names /home/a.png. The
        // host "localhost" names this machine as an empty one does.
        std::string_view rest = reference.substr(7);
        // The prefix has ten characters but only nine are removed, which keeps the slash:
        // "localhost/home/a.png" becomes "/home/a.png".
        if (StartsWithNoCase(rest, "localhost/"))
            rest.remove_prefix(9);
        path = std::string(rest);
    } else if (reference.front() == '/') {
        // A full path names its file wherever the drawing lies.
        path = std::string(reference);
    } else {
        // The folder is kept with its slash: "/docs/a.svg" and "img/b.png" give "/docs/img/b.png".
        // A sourcePath without a slash leaves the reference as it is, relative to the working
        // directory.
        const size_t slash = sourcePath.find_last_of('/');
        path = (slash == std::string::npos ? std::string() : sourcePath.substr(0, slash + 1)) +
               std::string(reference);
    }
    auto bytes = imaging_files::ReadAll(path, uint64_t{1} << 30);
    if (!bytes) {
        // Writers escape a space and other bytes of a file name as %XX: the
        // file is found under its decoded name when the name as written is
        // not there.
        const std::string decoded = PercentDecoded(path);
        // A name without escapes decodes to itself, and the failed read is not repeated.
        if (decoded != path)
            bytes = imaging_files::ReadAll(decoded, uint64_t{1} << 30);
    }
    if (!bytes)
        return SvgStatus::NotFound;
    // The content, not the file's extension, picks the decoder. Each further one runs only when
    // the one before it did not recognise the signature, so a damaged PNG reports its own error
    // and is not tried as JPEG or GIF.
    status = DecodePng(*bytes, pixels);
    if (status == SvgStatus::NotPng)
        status = DecodeJpeg(*bytes, pixels);
    if (status == SvgStatus::NotJpeg)
        status = DecodeGif(*bytes, pixels);
    if (status != SvgStatus::Ok)
        return status;
    image.pixels = std::move(pixels);
    return SvgStatus::Ok;
}

} // namespace qnsvgparser
