/*
 * Turns image, form and pattern objects of a PDF page into decoded pictures, pushed resources and
 * tokenized cells that the page reader can paint. An image goes through its dictionary entries,
 * then its stream filters, then a sample, JPEG or JPEG 2000 decoder; mask and colour key become
 * alpha before the DrawImage callback. Forms and tiling cells put their own resources on top of
 * the reader's stack while their content runs, and these must come off again afterwards. The
 * reader is shared state throughout: graphics states, resources, groups and the cache of tokenized
 * cells live there.
 */
#include "formats/svgpdf/pdfreader/PdfXObject.h"

#include "formats/TilingCells.h"
#include "formats/svgpdf/pdfreader/PdfPictureCodecs.h"
#include "formats/svgpdf/pdfreader/PdfReaderInternal.h"
#include "formats/svgpdf/pdfreader/PdfShading.h"
#include "imaging/Image.h"
#include "imaging/codecs/ColorProfile.h"
#include "imaging/codecs/Jpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

using namespace pdfread;

// The reader is borrowed and must outlive the image. It must not be null when entries are read,
// since ReadImageEntries dereferences it without a test.
PdfImage::PdfImage(PdfPageReader* owner) : colorSpace(owner, PdfColorRole::Fill), reader(owner)
{
}
PdfImage::~PdfImage() = default;

// The owner is kept as a plain pointer, which ReadTilingPattern, ReadShadingPattern and
// DrawTilingPattern all dereference.
PdfTilingPattern::PdfTilingPattern(PdfPageReader* owner) : reader(owner)
{
}
PdfTilingPattern::~PdfTilingPattern() = default;

namespace {

/// Colours of a DeviceN picture kept once computed, and runs of a calculator
/// tint transform for one picture.
constexpr size_t kMaxSpotColours = 65536;
constexpr size_t kMaxCalculatorRuns = 4096;

/// Samples of one image, unpacked from 1, 2, 4, 8 or 16 bits per component;
/// every read is checked against the decoded data.
class SampleReader
{
public:
    // Rows start on a byte boundary, so the bit count is rounded up: 10 pixels of 3 components at
    // 1 bit are 30 bits, or 4 bytes a row. The product is taken in 64 bits so that wide rows do
    // not overflow. The data is borrowed and must stay alive as long as the reader of it.
    SampleReader(const uint8_t* data, size_t length, int width, int components, int bits)
        : data_(data), length_(length), components_(components), bits_(bits),
          rowBytes_((static_cast<uint64_t>(width) * components * bits + 7) / 8)
    {
    }
    [[nodiscard]] uint64_t RowBytes() const { return rowBytes_; }
    [[nodiscard]] int RowsAvailable() const
    {
        // Counts whole rows only; a last row that is cut short is not included. The cap at
        // INT32_MAX keeps the conversion to int in range for very long data.
        return rowBytes_ == 0 ? 0 : static_cast<int>(std::min<uint64_t>(length_ / rowBytes_, INT32_MAX));
    }
    /// The raw sample value (0 .. 2^bits - 1; the high byte for 16 bits).
    [[nodiscard]] uint32_t Raw(int x, int y, int c) const
    {
        const uint64_t index = static_cast<uint64_t>(x) * components_ + c;
        // The position is found in bits from the start of the data, with padded rows. A sample of
        // 1, 2, 4 or 8 bits does not straddle two bytes, because these sizes divide 8 and rows
        // begin on a byte.
        const uint64_t bit = static_cast<uint64_t>(y) * rowBytes_ * 8 + index * bits_;
        const uint64_t byte = bit / 8;
        if (byte >= length_)
            return 0;
        switch (bits_) {
        case 16:
            return data_[byte];
        case 8:
            return data_[byte];
        default: {
            // Samples are packed from the high bit down. At 2 bits, the third sample of a row
            // starts at bit 4, so the shift is 8 - 2 - 4 = 2 and the mask is 3, which picks bits 3
            // and 2 of the byte.
            const int shift = 8 - bits_ - static_cast<int>(bit % 8);
            return (data_[byte] >> shift) & ((1u << bits_) - 1);
        }
        }
    }
    /// The whole sample value (0 .. 2^bits - 1), as a colour key compares it.
    [[nodiscard]] uint32_t Whole(int x, int y, int c) const
    {
        if (bits_ != 16)
            return Raw(x, y, c);
        const uint64_t byte = (static_cast<uint64_t>(y) * rowBytes_ * 8 +
                               (static_cast<uint64_t>(x) * components_ + c) * bits_) /
                              8;
        // Two bytes, high one first: 0x12 0x34 gives 4660 here, where Raw gives 0x12. A sample
        // whose second byte lies past the end reads as 0.
        return byte + 1 < length_ ? (static_cast<uint32_t>(data_[byte]) << 8) | data_[byte + 1] : 0;
    }
    /// The sample scaled to a byte.
    [[nodiscard]] uint8_t Byte(int x, int y, int c) const
    {
        const uint32_t raw = Raw(x, y, c);
        if (bits_ >= 8)
            return static_cast<uint8_t>(raw);
        // Spreads the short range over the whole byte, so the largest sample becomes 255: at 2
        // bits the values 0 to 3 give 0, 85, 170 and 255.
        return static_cast<uint8_t>(raw * 255 / ((1u << bits_) - 1));
    }

private:
    const uint8_t* data_;
    size_t length_;
    int components_;
    int bits_;
    uint64_t rowBytes_;
};

// The ways a pixel's samples become a colour. DecoderOf picks one from the colour space, and None
// means that the picture cannot be decoded.
enum class Decoder { None, Gray, Rgb, Cmyk, Indexed, Separation, DeviceN, Lab };

// Chooses the decoder and also reports through components how many samples a pixel takes in the
// data. The count stays 0 for families that are not handled, which ColorKeyAlpha and
// DecodeJpxImage rely on when they refuse a picture.
Decoder DecoderOf(const PdfColorSpace& space, int& components)
{
    components = 0;
    switch (space.family) {
    case PdfColorFamily::Device:
        switch (space.deviceKind) {
        case PdfDeviceKind::Gray:
            components = 1;
            return Decoder::Gray;
        case PdfDeviceKind::Rgb:
            components = 3;
            return Decoder::Rgb;
        case PdfDeviceKind::Cmyk:
            components = 4;
            return Decoder::Cmyk;
        default:
            return Decoder::None;
        }
    case PdfColorFamily::IccBased:
        if (space.profileKind != kPdfProfileIcc)
            return Decoder::None;
        // Profiles are sorted by component count alone: four are read as CMYK, one as gray, and
        // the rest as three-component RGB. The profile itself plays no part in this choice.
        components = space.iccComponents;
        if (components == 4)
            return Decoder::Cmyk;
        if (components == 1)
            return Decoder::Gray;
        components = 3;
        return Decoder::Rgb;
    case PdfColorFamily::Lab:
        components = 3;
        return Decoder::Lab;
    case PdfColorFamily::Special:
        switch (space.specialKind) {
        case PdfSpecialKind::Indexed:
            components = 1;
            return Decoder::Indexed;
        case PdfSpecialKind::Separation:
            components = 1;
            return Decoder::Separation;
        case PdfSpecialKind::DeviceN:
            // A DeviceN pixel has one sample for each colourant, and processIndexes has one entry
            // for each. With no colourants there is nothing to read, so no decoder is given.
            components = static_cast<int>(space.processIndexes.size());
            return components > 0 ? Decoder::DeviceN : Decoder::None;
        default:
            return Decoder::None;
        }
    default:
        return Decoder::None;
    }
}

} // namespace

// Builds the picture from unpacked samples: 32 bits for a stencil, 8 for a soft mask, 24 for
// everything else. Returns null for missing data, an unhandled colour space, a size that is
// refused or data shorter than one row. DecodeJpxImage also comes through here once its samples
// are unpacked.
std::unique_ptr<CQN_Image> DecodePdfImageSamples(PdfImage& image, const uint8_t* data, size_t length,
                                                 bool softMask)
{
    const int width = image.width, height = image.height;
    int bits = image.bitsPerComponent;
    // Only these depths can be unpacked by SampleReader, so another value from the dictionary is
    // read as 8 bits.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        bits = 8;
    // A soft mask or stencil has one gray sample a pixel whatever ColorSpace says, so these
    // defaults stand for both.
    int components = 1;
    Decoder decoder = Decoder::Gray;
    if (!softMask && !image.imageMask)
        decoder = DecoderOf(image.colorSpace, components);
    // A stencil is one bit a sample, whatever BitsPerComponent holds; without the entry the record
    // would carry the default of 8.
    if (image.imageMask)
        bits = 1;
    if (decoder == Decoder::None || data == nullptr)
        return nullptr;
    // The check is made at 32 bits, the deepest of the three output formats, so it covers the
    // shallower ones as well.
    if (CheckedImageBytes(width, height, 32) == 0)
        return nullptr;
    const SampleReader samples(data, length, width, components, bits);
    // Short data still gives a picture: 1000 bytes at 30 bytes a row fill 33 rows of an image 100
    // high, and the rows below stay as Create left them. Data for less than one row is refused.
    const int rows = std::min(height, samples.RowsAvailable());
    if (rows <= 0)
        return nullptr;

    auto out = std::make_unique<CQN_Image>();
    if (image.imageMask && !softMask) {
        // A stencil: the fill colour where it paints, nothing elsewhere.
        if (!out->Create(width, height, 32))
            return nullptr;
        out->SetResolution(72, 72);
        // The sample value that paints. The colour is written to every pixel and only alpha tells
        // painted from unpainted ones, so the unpainted pixels carry the fill colour too.
        const uint32_t paints = image.stencilPaintsOnes ? 1 : 0;
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = out->Pixels() + static_cast<size_t>(y) * out->RowBytes();
            for (int x = 0; x < width; ++x) {
                uint8_t* px = row + static_cast<size_t>(x) * 4;
                std::copy(std::begin(image.stencilColor), std::end(image.stencilColor), px);
                px[3] = samples.Raw(x, y, 0) == paints ? 255 : 0;
            }
        }
        return out;
    }
    const int depth = softMask ? 8 : 24;
    if (!out->Create(width, height, depth))
        return nullptr;
    out->SetResolution(72, 72);
    // Decode maps each sample's range onto the component's: [1 0] inverts it.
    const std::vector<double>& decode = image.decode;
    // The divisor must match what Raw returns. For 16 bits that is the high byte, hence 255 and
    // not 65535; for 4 bits it is 15.
    const double maxRaw = bits >= 8 ? 255.0 : static_cast<double>((1u << bits) - 1);
    auto decoded = [&](int x, int y, int c) {
        const double d0 = decode[2 * c], d1 = decode[2 * c + 1];
        return d0 + samples.Raw(x, y, c) * (d1 - d0) / maxRaw;
    };
    // A component as a byte, through its Decode pair when there is one. With [1 0] an 8-bit sample
    // of 64 becomes 1 - 64/255 = 0.749, which is 191. A Decode array too short for this component
    // falls back to the plain scaled sample.
    auto sample = [&](int x, int y, int c) -> uint8_t {
        if (decode.size() < 2 * static_cast<size_t>(c) + 2)
            return samples.Byte(x, y, c);
        return static_cast<uint8_t>(std::lround(std::clamp(decoded(x, y, c), 0.0, 1.0) * 255));
    };
    // An index must not be scaled to a byte, so it has its own path: at 4 bits with Decode [0 15],
    // sample 7 stays 7. The clamp comes before the conversion because a Decode pair may give a
    // negative number, which an unsigned index cannot hold.
    auto indexAt = [&](int x, int y) -> uint32_t {
        if (decode.size() < 2)
            return samples.Raw(x, y, 0);
        return static_cast<uint32_t>(std::lround(std::clamp(decoded(x, y, 0), 0.0, 4096.0)));
    };
    uint8_t* pixels = out->Pixels();
    const PdfColorSpace& space = image.colorSpace;
    double cmyk[4] = {0, 0, 0, 0};
    // A spot picture's tint transform gives each tint its colour, as it does for fills; a Separation
    // has at most 256 tints, a DeviceN picture's colours are kept as they are met.
    const auto toRgb = [&space](const CQN_Color& colour, uint8_t* px) {
        // A tint transform may answer in CMYK or RGB. CMYK goes through the same conversion as
        // CMYK samples, with the picture's space, so that both kinds of picture agree on a colour.
        if (colour.mode == ColorMode::Cmyk) {
            const uint8_t in[4] = {
                static_cast<uint8_t>(std::lround(std::clamp(colour.cyan, 0.0, 1.0) * 255)),
                static_cast<uint8_t>(std::lround(std::clamp(colour.magenta, 0.0, 1.0) * 255)),
                static_cast<uint8_t>(std::lround(std::clamp(colour.yellow, 0.0, 1.0) * 255)),
                static_cast<uint8_t>(std::lround(std::clamp(colour.black, 0.0, 1.0) * 255))};
            CmykBytesToRgb(space, in, px);
            return;
        }
        px[0] = static_cast<uint8_t>(std::lround(std::clamp(colour.red, 0.0, 1.0) * 255));
        px[1] = static_cast<uint8_t>(std::lround(std::clamp(colour.green, 0.0, 1.0) * 255));
        px[2] = static_cast<uint8_t>(std::lround(std::clamp(colour.blue, 0.0, 1.0) * 255));
    };
    std::vector<std::array<uint8_t, 3>> tints;
    if (decoder == Decoder::Separation && space.tintTransform) {
        // One entry for each byte value, so the transform runs 256 times however large the picture
        // is. The table stays empty without a transform, and the pixel loop tests for that.
        tints.resize(256);
        for (int t = 0; t < 256; ++t)
            toRgb(TintedSeparation(space, t / 255.0), tints[t].data());
    }
    // Both the transform and the alternate space are needed. Without either, the colourants are
    // mixed from the process and spot colours instead.
    const bool transformed = decoder == Decoder::DeviceN && space.tintTransform && space.alternate;
    // A calculator program runs for each new colour, and only so many times a
    // picture: past that, the colourants are mixed as they are without one.
    const bool calculator =
        dynamic_cast<const CQN_PDFParser_FunctionPostscript*>(space.tintTransform.get()) != nullptr;
    size_t runs = 0;
    // The colours already computed for this picture, keyed by the sample bytes of a pixel, one
    // byte for each colourant.
    std::unordered_map<std::string, std::array<uint8_t, 3>> seen;
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * out->RowBytes();
        for (int x = 0; x < width; ++x) {
            // A soft mask is a single channel with one byte a pixel, so it is done before the
            // three-byte pixel address is formed.
            if (softMask) {
                row[x] = sample(x, y, 0);
                continue;
            }
            uint8_t* px = row + static_cast<size_t>(x) * 3;
            switch (decoder) {
            case Decoder::Gray: {
                const uint8_t v = sample(x, y, 0);
                px[0] = px[1] = px[2] = v;
                break;
            }
            case Decoder::Rgb:
                for (int c = 0; c < 3; ++c)
                    px[c] = sample(x, y, c);
                break;
            case Decoder::Cmyk: {
                const uint8_t in[4] = {sample(x, y, 0), sample(x, y, 1), sample(x, y, 2), sample(x, y, 3)};
                CmykBytesToRgb(space, in, px);
                break;
            }
            case Decoder::Indexed: {
                // An index past hival paints the last entry.
                const uint32_t index = indexAt(x, y);
                if (space.table.empty())
                    break;
                // Table entries hold red in the low byte, then green, then blue: 0x0000FF paints
                // 255, 0, 0. The index is held to the last entry so that it cannot run past the
                // table.
                const uint32_t entry = space.table[std::min<size_t>(index, space.table.size() - 1)];
                px[0] = entry & 0xFF;
                px[1] = (entry >> 8) & 0xFF;
                px[2] = (entry >> 16) & 0xFF;
                break;
            }
            case Decoder::Separation: {
                if (!tints.empty()) {
                    std::copy(tints[sample(x, y, 0)].begin(), tints[sample(x, y, 0)].end(), px);
                    break;
                }
                // The tint scales the full-tint colour's inks.
                const double tint = sample(x, y, 0) / 255.0;
                // Without a transform, paper white is tint 0 and the space's colour is tint 1.
                // With a full cyan of 0.8, a sample of 128 gives 0.8 * 128/255 * 255 = 102 for the
                // cyan byte. A colour that is not CMYK is turned into inks first, since it is the
                // inks that are scaled.
                CQN_Color full = space.color;
                double c = full.cyan, m = full.magenta, ye = full.yellow, k = full.black;
                if (full.mode != ColorMode::Cmyk)
                    (void)RgbToCmyk(full.red, full.green, full.blue, c, m, ye, k);
                const uint8_t in[4] = {
                    static_cast<uint8_t>(c * tint * 255), static_cast<uint8_t>(m * tint * 255),
                    static_cast<uint8_t>(ye * tint * 255), static_cast<uint8_t>(k * tint * 255)};
                CmykBytesToRgb(space, in, px);
                break;
            }
            case Decoder::DeviceN: {
                if (transformed) {
                    std::string key(static_cast<size_t>(components), '\0');
                    double values[32];
                    for (int c = 0; c < components && c < 32; ++c) {
                        // The key is made of the samples after Decode, so pixels with the same
                        // bytes also have the same tint values and can share one result.
                        key[c] = static_cast<char>(sample(x, y, c));
                        values[c] = static_cast<uint8_t>(key[c]) / 255.0;
                    }
                    if (const auto found = seen.find(key); found != seen.end()) {
                        std::copy(found->second.begin(), found->second.end(), px);
                        break;
                    }
                    // The run count is touched only for a calculator program, and only for a
                    // colour not found in the map, as the lookup comes first. An empty result,
                    // from the limit or from the transform itself, goes on to the mixing below.
                    const std::optional<CQN_Color> colour =
                        calculator && runs++ >= kMaxCalculatorRuns
                            ? std::nullopt
                            : DeviceNTintColor(space, values, static_cast<size_t>(std::min(components, 32)));
                    if (colour) {
                        toRgb(*colour, px);
                        // A full map stops growing but does not stop the decoding: further colours
                        // are still computed, just not remembered. This bounds the memory of a
                        // picture in which nearly every pixel differs.
                        if (seen.size() < kMaxSpotColours)
                            seen.emplace(std::move(key), std::array<uint8_t, 3>{px[0], px[1], px[2]});
                        break;
                    }
                }
                for (int c = 0; c < components; ++c) {
                    const uint8_t b = sample(x, y, c);
                    const int process = space.processIndexes[c];
                    if (process < 4) {
                        cmyk[process] = b / 255.0;
                    } else if (b != 0) {
                        const auto spot = space.colorants.find(c);
                        if (spot == space.colorants.end())
                            continue; // a colourant without a colour adds nothing
                        const CQN_Color& colour = spot->second.color;
                        double sc = colour.cyan, sm = colour.magenta, sy = colour.yellow, sk = colour.black;
                        if (colour.mode != ColorMode::Cmyk)
                            (void)RgbToCmyk(colour.red, colour.green, colour.blue, sc, sm, sy, sk);
                        cmyk[0] = b / 255.0 * sc;
                        cmyk[1] = b / 255.0 * sm;
                        cmyk[2] = b / 255.0 * sy;
                        cmyk[3] = b / 255.0 * sk;
                    }
                }
                const uint8_t in[4] = {
                    static_cast<uint8_t>(cmyk[0] * 255), static_cast<uint8_t>(cmyk[1] * 255),
                    static_cast<uint8_t>(cmyk[2] * 255), static_cast<uint8_t>(cmyk[3] * 255)};
                CmykBytesToRgb(space, in, px);
                break;
            }
            case Decoder::Lab: {
                // L from 0 to 100, a and b across the space's range, unless Decode says otherwise.
                const double low[3] = {0, space.range[0], space.range[2]},
                             high[3] = {100, space.range[1], space.range[3]};
                // Lab values are kept as doubles because sample() would clamp them to 0 to 1. At 8
                // bits a sample of 128 gives L = 50.2, and with a range of -100 to 100 it gives a
                // = 0.39.
                double lab[3];
                for (int c = 0; c < 3; ++c) {
                    const bool given = decode.size() >= 2 * static_cast<size_t>(c) + 2;
                    const double d0 = given ? decode[2 * c] : low[c],
                                 d1 = given ? decode[2 * c + 1] : high[c];
                    lab[c] = d0 + samples.Raw(x, y, c) * (d1 - d0) / maxRaw;
                }
                toRgb(PdfLabColor(space, lab[0], lab[1], lab[2]), px);
                break;
            }
            case Decoder::None:
                break;
            }
        }
    }
    return out;
}

namespace {

/// JPEG data decoded by the program's own codec, which also reads CMYK and
/// inverted Adobe files; a soft mask keeps one channel.
std::unique_ptr<CQN_Image> DecodeJpegData(const std::vector<uint8_t>& bytes, bool softMask)
{
    JpegDecodeResult result;
    // The codec is asked for RGB whatever the file holds, so gray and CMYK files also arrive as
    // three bytes a pixel. The depth test guards the copies below, which step by 3.
    if (!DecodeJpeg(bytes.data(), bytes.size(), JpegCmykOutput::Rgb24, result) || result.bitsPerPixel != 24)
        return nullptr;
    auto image = std::make_unique<CQN_Image>();
    if (softMask) {
        if (!image->Create(result.width, result.height, 8))
            return nullptr;
        for (int y = 0; y < result.height; ++y) {
            uint8_t* row = image->Pixels() + static_cast<size_t>(y) * image->RowBytes();
            const uint8_t* from = result.pixels.data() + static_cast<size_t>(y) * result.width * 3;
            // The first of the three channels is taken as the mask value. The codec's rows are
            // read at three bytes a pixel with no padding, while the image's rows follow RowBytes.
            for (int x = 0; x < result.width; ++x)
                row[x] = from[3 * x];
        }
    } else if (!image->TakePixels(std::move(result.pixels), result.width, result.height, 24)) {
        return nullptr;
    }
    image->SetResolution(72, 72);
    return image;
}

/// The image with its soft mask as alpha.
std::unique_ptr<CQN_Image> WithAlpha(const CQN_Image& colour, const CQN_Image& mask)
{
    // Both pictures must have the same size, which FinishImage ensures with FitMask, and the
    // colour picture must be 24 bits and the mask 8. All three are walked as one run of pixels, so
    // their rows must follow each other without padding.
    auto out = std::make_unique<CQN_Image>();
    if (!out->Create(colour.Width(), colour.Height(), 32))
        return nullptr;
    out->SetResolution(72, 72);
    const size_t count = static_cast<size_t>(colour.Width()) * colour.Height();
    const uint8_t* rgb = colour.Pixels();
    const uint8_t* alpha = mask.Pixels();
    uint8_t* px = out->Pixels();
    for (size_t i = 0; i < count; ++i) {
        px[4 * i] = rgb[3 * i];
        px[4 * i + 1] = rgb[3 * i + 1];
        px[4 * i + 2] = rgb[3 * i + 2];
        px[4 * i + 3] = alpha[i];
    }
    return out;
}

} // namespace

namespace {

/// The entries of an image dictionary, stream or inline, into the record;
/// false when the size is missing or out of range.
bool ReadImageEntries(PdfImage& image, const PdfObject& object, bool softMask)
{
    PdfPageReader& reader = *image.reader;
    // The transparency group in force when the image is met is remembered with it. It is a
    // borrowed pointer.
    if (reader.current != nullptr)
        image.group = reader.current->currentGroup;
    const std::optional<double> width = NumberOf(reader, &object, "Width");
    const std::optional<double> height = NumberOf(reader, &object, "Height");
    // Both sizes must be present and lie between 1 and a million. The test is made on the doubles,
    // before the conversion to int32_t, where a larger number might not fit.
    if (!width || !height || *width < 1 || *height < 1 || *width > 1e6 || *height > 1e6)
        return false;
    image.width = static_cast<int32_t>(*width);
    image.height = static_cast<int32_t>(*height);
    // A colour space that does not parse is not refused here. The later steps decide, through
    // DecoderOf, whether the picture can still be decoded.
    if (const PdfObject* space = Get(reader, &object, "ColorSpace"))
        (void)ParsePdfColorSpace(image.colorSpace, space);
    image.bitsPerComponent = static_cast<int32_t>(NumberOf(reader, &object, "BitsPerComponent").value_or(8));
    // Filter may be one name or an array of names; both end up as a list in the order given.
    if (const PdfObject* filter = Get(reader, &object, "Filter")) {
        if (filter->IsName())
            image.filters.push_back(filter->GetName().GetName());
        else if (filter->IsArray())
            for (const PdfObject& element : filter->GetArray())
                if (element.IsName())
                    image.filters.push_back(element.GetName().GetName());
    }
    image.intent = NameOf(reader, &object, "Intent");
    if (const PdfObject* mask = Get(reader, &object, "ImageMask"); mask != nullptr && mask->IsBool())
        image.imageMask = mask->GetBool() ? 1 : 0;
    image.decode = NumbersOf(reader, &object, "Decode");
    if (image.imageMask) {
        // A stencil paints where its samples are 0, or 1 with the Decode [1 0].
        const std::vector<double> decode = NumbersOf(reader, &object, "Decode");
        image.stencilPaintsOnes = decode.size() >= 2 && decode[0] > decode[1];
        // A stencil has no colour of its own, so the fill colour is taken now, from the current
        // graphics state. The image must therefore be read while the state it is painted with is
        // in force.
        const double* rgb = CurrentGraphicsState(reader).fillRgb;
        for (int c = 0; c < 3; ++c)
            image.stencilColor[c] = static_cast<uint8_t>(std::lround(std::clamp(rgb[c], 0.0, 1.0) * 255));
    }
    // Masks are looked up only for an ordinary picture. Since masks are themselves read with
    // softMask set, a mask that names another mask, or itself, does not lead to further reading.
    // SMask is tried before Mask.
    if (!softMask && !image.imageMask) {
        const PdfObject* smask = Get(reader, &object, "SMask");
        const PdfObject* mask = Get(reader, &object, "Mask");
        if (smask != nullptr && smask->IsDictionary()) {
            PdfImage maskImage(&reader);
            try {
                if (ReadPdfImage(maskImage, *smask, true))
                    image.softMask = std::move(maskImage.softMask);
            } catch (const PdfError&) {
                // A soft mask that cannot be decoded leaves the image opaque.
            }
        } else if (mask != nullptr && mask->IsDictionary() && mask->HasStream()) {
            // An explicit mask is a stencil: its painting samples keep the
            // image, the others leave it out.
            PdfImage maskImage(&reader);
            try {
                if (ReadPdfImage(maskImage, *mask, true) && maskImage.softMask) {
                    // The mask was decoded as gray, so a painting sample of 0 came out as 0, which
                    // as alpha would hide the pixel. Turning the bytes round makes it 255. With
                    // Decode [1 0] the painting sample is 1, which decodes to 0 as well, so the
                    // same step serves both.
                    CQN_Image& alpha = *maskImage.softMask;
                    for (int y = 0; y < alpha.Height(); ++y) {
                        uint8_t* row = alpha.Pixels() + static_cast<size_t>(y) * alpha.RowBytes();
                        for (int x = 0; x < alpha.Width(); ++x)
                            row[x] = static_cast<uint8_t>(255 - row[x]);
                    }
                    image.softMask = std::move(maskImage.softMask);
                }
            } catch (const PdfError&) {
                // A mask that cannot be decoded leaves the image opaque.
            }
        } else if (mask != nullptr && mask->IsArray()) {
            // An array is a colour key: a low and a high sample value for each component. It can
            // only be applied once the samples are there, so it is kept for ColorKeyAlpha.
            image.colorKey = NumbersOf(reader, &object, "Mask");
        }
    }
    image.name = NameOf(reader, &object, "Name");
    return true;
}

/// Whether JPEG data carries the Adobe marker (APP14 "Adobe") before its scan.
bool HasAdobeMarker(const std::vector<uint8_t>& bytes)
{
    // Starts after the two bytes of the start marker and steps from segment to segment. Four bytes
    // are needed at each stop, for the marker and its length. The walk ends without a find at the
    // scan (0xDA), at the end marker (0xD9) or where no 0xFF stands.
    size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xDA || marker == 0xD9)
            return false;
        if (marker == 0xFF || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += marker == 0xFF ? 1 : 2; // fill bytes and segments without a length
            continue;
        }
        const size_t length = (static_cast<size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
        // The length counts its own two bytes, so 7 is the least that has room for the five
        // letters. The second size test keeps the comparison inside the data.
        if (marker == 0xEE && length >= 7 && at + 9 <= bytes.size() &&
            std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 9), "Adobe"))
            return true;
        if (length < 2)
            return false;
        // The marker's two bytes are not part of the length: a segment at 2 with length 16 is
        // followed by the next one at 20. A length under 2 was refused above, as it would not even
        // cover its own field.
        at += 2 + length;
    }
    return false;
}

/// A CMYK JPEG whose Decode inverts every component, without the Adobe
/// marker: its samples are inverted as Adobe files store them, and the codec
/// turns such samples around for files that carry the marker. The data gets
/// one (transform 0: the samples are CMYK as they stand).
bool InvertsWithoutAdobeMarker(const PdfImage& image, const std::vector<uint8_t>& bytes)
{
    int components = 0;
    if (DecoderOf(image.colorSpace, components) != Decoder::Cmyk || image.decode.size() < 8)
        return false;
    // Exactly [1 0] for all four components is asked for. A Decode that inverts some inks, or only
    // in part, leaves the data as it is.
    for (size_t c = 0; c < 4; ++c)
        if (image.decode[2 * c] != 1 || image.decode[2 * c + 1] != 0)
            return false;
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 && !HasAdobeMarker(bytes);
}

// The segment goes directly behind the two bytes of the start marker, ahead of every other
// segment. The data must hold at least those two bytes, which InvertsWithoutAdobeMarker has
// checked before this is called.
std::vector<uint8_t> WithAdobeMarker(const std::vector<uint8_t>& bytes)
{
    static constexpr uint8_t kSegment[] = {0xFF, 0xEE, 0x00, 0x0E, 'A',  'd',  'o',  'b',
                                           'e',  0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::vector<uint8_t> marked(bytes.begin(), bytes.begin() + 2);
    marked.insert(marked.end(), std::begin(kSegment), std::end(kSegment));
    marked.insert(marked.end(), bytes.begin() + 2, bytes.end());
    return marked;
}

/// Decode over a gray or RGB JPEG's samples. A CMYK JPEG is left as the
/// codec gives it: the codec already turns the inverted samples Adobe files
/// carry (and mark with Decode [1 0 1 0 1 0 1 0]) the right way round.
void ApplyJpegDecode(const PdfImage& image, CQN_Image& decoded, bool softMask)
{
    int components = 1;
    const Decoder decoder = softMask ? Decoder::Gray : DecoderOf(image.colorSpace, components);
    const std::vector<double>& decode = image.decode;
    if ((decoder != Decoder::Gray && decoder != Decoder::Rgb) ||
        decode.size() < 2 * static_cast<size_t>(components))
        return;
    // The decoded picture has three channels even for a gray JPEG, or one for a soft mask. A
    // one-component space therefore uses its single Decode pair for every channel, so gray stays
    // gray: with [1 0], a byte of 200 becomes 55 in all three.
    const int channels = decoded.BitsPerPixel() / 8;
    for (int y = 0; y < decoded.Height(); ++y) {
        uint8_t* row = decoded.Pixels() + static_cast<size_t>(y) * decoded.RowBytes();
        for (int x = 0; x < decoded.Width(); ++x)
            for (int c = 0; c < channels; ++c) {
                const int from = components == 1 ? 0 : c;
                const double d0 = decode[2 * from], d1 = decode[2 * from + 1];
                const double v = d0 + row[x * channels + c] / 255.0 * (d1 - d0);
                row[x * channels + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
    }
}

/// The alpha of a colour-keyed image: 0 where every component's sample lies
/// in its masked range, 255 elsewhere; null when the key does not fit the space.
std::unique_ptr<CQN_Image> ColorKeyAlpha(const PdfImage& image, const std::vector<uint8_t>& bytes)
{
    // The key needs a low and a high value for each component the space has. A key that is too
    // short is ignored, and the picture is then painted whole.
    int components = 0;
    if (DecoderOf(image.colorSpace, components) == Decoder::None ||
        image.colorKey.size() < 2 * static_cast<size_t>(components))
        return nullptr;
    int bits = image.bitsPerComponent;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        bits = 8;
    const SampleReader samples(bytes.data(), bytes.size(), image.width, components, bits);
    auto alpha = std::make_unique<CQN_Image>();
    if (!alpha->Create(image.width, image.height, 8))
        return nullptr;
    const int rows = std::min(image.height, samples.RowsAvailable());
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = alpha->Pixels() + static_cast<size_t>(y) * alpha->RowBytes();
        for (int x = 0; x < image.width; ++x) {
            // Rows the data does not reach count as not keyed and stay opaque. The component loop
            // stops at the first value outside its range. With the key [0 10 0 10 0 10], the pixel
            // 5 5 10 is hidden and 5 5 11 is kept; both ends belong to the range.
            bool keyed = y < rows;
            for (int c = 0; c < components && keyed; ++c) {
                // The key is compared with the samples as stored, before Decode and at full depth.
                // The scaled byte would not do: at 4 bits the sample 10 would be compared as 170.
                const double v = samples.Whole(x, y, c);
                keyed = v >= image.colorKey[2 * c] && v <= image.colorKey[2 * c + 1];
            }
            row[x] = keyed ? 0 : 255;
        }
    }
    return alpha;
}

/// A mask scaled to the picture's size, each pixel taking the mask pixel it falls on.
std::unique_ptr<CQN_Image> FitMask(const CQN_Image& mask, int width, int height)
{
    if (mask.Width() == width && mask.Height() == height)
        return std::make_unique<CQN_Image>(mask);
    auto fitted = std::make_unique<CQN_Image>();
    if (mask.Width() < 1 || mask.Height() < 1 || !fitted->Create(width, height, 8))
        return nullptr;
    for (int y = 0; y < height; ++y) {
        // Rounds down, so a mask 2 rows high over a picture of 4 gives the rows 0, 0, 1, 1. The
        // result stays below the mask's height because y is below the picture's. The product is
        // formed in 64 bits, as two large sizes would overflow an int.
        const int from = static_cast<int>(static_cast<int64_t>(y) * mask.Height() / height);
        const uint8_t* source = mask.Pixels() + static_cast<size_t>(from) * mask.RowBytes();
        uint8_t* row = fitted->Pixels() + static_cast<size_t>(y) * fitted->RowBytes();
        for (int x = 0; x < width; ++x)
            row[x] = source[static_cast<int64_t>(x) * mask.Width() / width];
    }
    return fitted;
}

/// A JPEG 2000 picture through the sample decoders. The data carries its own
/// size and depth; without a ColorSpace entry it carries its colour space too.
std::unique_ptr<CQN_Image> DecodeJpxImage(PdfImage& image, const std::vector<uint8_t>& bytes, bool softMask)
{
    const bool indexed = image.colorSpace.family == PdfColorFamily::Special &&
                         image.colorSpace.specialKind == PdfSpecialKind::Indexed;
    PdfJpxPicture picture;
    if (!DecodeJpx(bytes.data(), bytes.size(), indexed && !softMask, PdfImportBudget::kMaxBytes, picture))
        return nullptr;
    // The size and depth of the data replace those of the dictionary, since DecodePdfImageSamples
    // reads them from the record. The samples are bytes from here on, hence 8 bits.
    image.width = picture.width;
    image.height = picture.height;
    image.bitsPerComponent = 8;
    int components = 0;
    // Only a picture with no colour space at all takes one from its component count. A space that
    // is there but has no decoder leaves components at 0, and the picture is refused below.
    if (!softMask && DecoderOf(image.colorSpace, components) == Decoder::None &&
        image.colorSpace.family == PdfColorFamily::None) {
        image.colorSpace.family = PdfColorFamily::Device;
        image.colorSpace.deviceKind = picture.components == 1   ? PdfDeviceKind::Gray
                                      : picture.components == 4 ? PdfDeviceKind::Cmyk
                                                                : PdfDeviceKind::Rgb;
        components = picture.components == 1 ? 1 : picture.components == 4 ? 4 : 3;
    }
    if (softMask)
        components = 1;
    // A space of fewer components than the data takes the first ones of each pixel.
    std::vector<uint8_t> samples;
    // A picture cannot supply more components than it has: two components without a ColorSpace are
    // taken as RGB, which needs three, and so give null.
    if (components < 1 || components > picture.components) {
        return nullptr;
    } else if (components == picture.components) {
        samples = std::move(picture.samples);
    } else {
        samples.reserve(static_cast<size_t>(picture.width) * picture.height * components);
        // Steps by the picture's own component count and keeps the front of each pixel: with 4 in
        // the data and an RGB space, bytes 0 to 2 of every four are copied and the fourth is
        // dropped.
        for (size_t at = 0; at < picture.samples.size(); at += picture.components)
            samples.insert(samples.end(), picture.samples.begin() + static_cast<std::ptrdiff_t>(at),
                           picture.samples.begin() + static_cast<std::ptrdiff_t>(at + components));
    }
    return DecodePdfImageSamples(image, samples.data(), samples.size(), softMask);
}

/// The decoded data made into the picture, which DrawImage is given.
bool FinishImage(PdfImage& image, PdfFilterResult result, const std::vector<uint8_t>& bytes, bool softMask)
{
    PdfPageReader& reader = *image.reader;
    std::unique_ptr<CQN_Image> decoded;
    switch (result) {
    case PdfFilterResult::Decoded:
        if (bytes.empty())
            return false;
        // An SMask or explicit mask found earlier wins over the colour key. The key is worked out
        // here, where bytes still holds the unpacked samples it is compared with.
        decoded = DecodePdfImageSamples(image, bytes.data(), bytes.size(), softMask);
        if (decoded && !softMask && !image.softMask && !image.colorKey.empty())
            image.softMask = ColorKeyAlpha(image, bytes);
        break;
    case PdfFilterResult::StoppedAtDct:
        // The marker is added only for a picture, not for a mask. Decode is applied afterwards and
        // passes CMYK spaces by, so the inversion is not done twice.
        decoded = !softMask && InvertsWithoutAdobeMarker(image, bytes)
                      ? DecodeJpegData(WithAdobeMarker(bytes), false)
                      : DecodeJpegData(bytes, softMask);
        if (decoded)
            ApplyJpegDecode(image, *decoded, softMask);
        break;
    case PdfFilterResult::StoppedAtJpx:
        decoded = DecodeJpxImage(image, bytes, softMask);
        break;
    case PdfFilterResult::Unsupported:
        return false;
    }
    if (!decoded)
        return false;
    // A mask ends here: its picture is left in softMask for the caller to take over, and DrawImage
    // is not called for it.
    if (softMask) {
        image.softMask = std::move(decoded);
        return true;
    }
    // A mask of another size is stretched over the picture, as it is drawn.
    if (image.softMask && decoded->BitsPerPixel() == 24)
        if (const std::unique_ptr<CQN_Image> alpha =
                FitMask(*image.softMask, decoded->Width(), decoded->Height()))
            decoded = WithAlpha(*decoded, *alpha);
    // The mask is now part of the picture's alpha, or could not be fitted and is dropped. A
    // stencil has 32 bits already and kept its own alpha.
    image.softMask.reset();
    if (!decoded)
        return false;
    image.image = std::move(decoded);
    if (reader.callbacks.DrawImage != nullptr)
        reader.callbacks.DrawImage(&image, reader.userData);
    return true;
}

} // namespace

// Reads an image stream and hands it to DrawImage, or, with softMask set, leaves it in
// image.softMask for the picture it belongs to. The entries come first because decoding depends on
// the size, depth, colour space and Decode they fill in.
bool ReadPdfImage(PdfImage& image, const PdfObject& object, bool softMask)
{
    if (!ReadImageEntries(image, object, softMask) || !object.HasStream())
        return false;
    // The standard filters are removed here; JPEG and JPEG 2000 data, last
    // in the chain, goes to its codec.
    std::vector<uint8_t> bytes;
    const PdfFilterResult result = DecodeStreamData(object, bytes);
    return FinishImage(image, result, bytes, softMask);
}

// The inline form of ReadPdfImage. The dictionary has no stream of its own, so the data comes
// separately; from the filters on, both take the same path.
bool ReadInlineImage(PdfImage& image, const PdfObject& dictionary, const std::string& data)
{
    if (!ReadImageEntries(image, dictionary, false))
        return false;
    std::vector<uint8_t> bytes;
    const PdfFilterResult result = DecodeInlineData(dictionary, data, bytes);
    return FinishImage(image, result, bytes, false);
}

// --- Forms ----------------------------------------------------------------------------------------

bool ParseFormXObject(PdfPageReader& reader, PdfFormXObject& form, const PdfObject& object)
{
    PdfGraphicsState& state = CurrentGraphicsState(reader);
    if (const PdfObject* group = Get(reader, &object, "Group"); group != nullptr && group->IsDictionary()) {
        auto record = std::make_unique<PdfTransparencyGroup>();
        if (!ReadTransparencyGroup(reader, *record, *group))
            return false;
        // The record is owned by reader.groups, while the parent's children and the graphics state
        // hold plain pointers to it. Moving the unique_ptr into the list does not move the record,
        // so these stay valid. Without a current group the record is stored but not linked into
        // the tree.
        form.transparencyGroup = record->transparency != 0;
        if (state.currentGroup != nullptr) {
            state.currentGroup->children.push_back(record.get());
            state.currentGroup = record.get();
        }
        reader.groups.push_back(std::move(record));
    }
    if (Get(reader, &object, "BBox") == nullptr)
        return false;
    // A BBox that is present but not four finite numbers is passed over, and the form keeps the
    // box it came with. Only a missing entry fails the form.
    if (const std::vector<double> box = NumbersOf(reader, &object, "BBox");
        box.size() == 4 && std::all_of(box.begin(), box.end(), [](double v) { return std::isfinite(v); }))
        std::copy(box.begin(), box.end(), form.bbox);
    const std::vector<double> matrix = NumbersOf(reader, &object, "Matrix");
    if (matrix.size() == 6)
        form.matrix = CQN_Matrix(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
    // The form's resources are searched first while its content runs, and
    // are dropped after it, whether given directly or by reference. They go
    // on top even when an enclosing content uses them already, so that no
    // resources of a form between the two come before them.
    PdfObject* resources = GetMutable(reader, const_cast<PdfObject*>(&object), "Resources");
    if (resources != nullptr && resources->IsDictionary()) {
        // The pointer is also kept in the form, so that PopFormResources can tell which entry to
        // remove.
        reader.resources.push_back(resources);
        form.pushedResources = resources;
        if (const PdfObject* spaces = Get(reader, resources, "ColorSpace");
            spaces != nullptr && spaces->IsDictionary())
            for (const auto& [key, value] : spaces->GetDictionary().GetKeys()) {
                auto space = std::make_unique<PdfColorSpace>(&reader, PdfColorRole::Fill);
                if (ParsePdfColorSpace(*space, value))
                    form.colorSpaces[key.GetName()] = std::move(space);
            }
    }
    // By now the resources are on the stack, so a false result from here still needs
    // PopFormResources to take them off.
    return DecodeStream(object, form.content);
}

// Undoes the push of ParseFormXObject. Calling it for a form that pushed nothing, or a second
// time, does nothing, because the pointer is cleared.
void PopFormResources(PdfPageReader& reader, PdfFormXObject& form)
{
    if (form.pushedResources != nullptr) {
        // The search runs from the top because the same dictionary may stand lower down for an
        // enclosing content. With A, B, A on the stack, the last A goes and A, B remain. The base
        // of the following reverse iterator is the forward iterator to the element found.
        const auto found =
            std::find(reader.resources.rbegin(), reader.resources.rend(), form.pushedResources);
        if (found != reader.resources.rend())
            reader.resources.erase(std::next(found).base());
        form.pushedResources = nullptr;
    }
}

// --- Tiling patterns --------------------------------------------------------------------------------

bool ReadTilingPattern(PdfTilingPattern& pattern, const PdfObject& object)
{
    PdfPageReader& reader = *pattern.reader;
    if (!object.IsDictionary())
        return false;
    // All seven entries must be present, or the pattern is refused before any field is set. Matrix
    // is not among them; without it the record keeps the matrix it had.
    for (const char* key : {"PatternType", "PaintType", "TilingType", "BBox", "XStep", "YStep", "Resources"})
        if (Get(reader, &object, key) == nullptr)
            return false;
    pattern.patternType = static_cast<int32_t>(NumberOf(reader, &object, "PatternType").value_or(0));
    pattern.paintType = static_cast<int32_t>(NumberOf(reader, &object, "PaintType").value_or(0));
    pattern.tilingType = static_cast<int32_t>(NumberOf(reader, &object, "TilingType").value_or(0));
    pattern.xStep = NumberOf(reader, &object, "XStep").value_or(0);
    pattern.yStep = NumberOf(reader, &object, "YStep").value_or(0);
    const std::vector<double> box = NumbersOf(reader, &object, "BBox");
    if (box.size() == 4)
        std::copy(box.begin(), box.end(), pattern.bbox);
    const std::vector<double> m = NumbersOf(reader, &object, "Matrix");
    if (m.size() == 6)
        pattern.matrix = CQN_Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    // The object is borrowed, and its address is also the key of the cache below, so it must stay
    // in place as long as the reader uses the cell.
    pattern.source = &object;
    const auto cached = reader.patternCells.find(&object);
    // A cell is tokenized once for each pattern object and then shared, so a pattern used by many
    // fills does not decode its stream again.
    if (cached != reader.patternCells.end()) {
        pattern.cell = cached->second;
        return !pattern.cell->empty();
    }
    std::vector<uint8_t> bytes;
    if (!DecodeStream(object, bytes))
        return false;
    // The tokens are const behind a shared pointer, so the cache and every pattern using this cell
    // can hold the same list without changing it for each other.
    auto tokens = std::make_shared<const PdfContentTokens>(
        Tokenize(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &object));
    ++reader.cellsTokenized;
    reader.patternCells[&object] = tokens;
    pattern.cell = tokens;
    return true;
}

// Reads a pattern that paints with a gradient into the same record as a tiling pattern. The
// shading takes the place of the cell, and nothing is stored in the pattern until the gradient has
// been read.
bool ReadShadingPattern(PdfTilingPattern& pattern, const PdfObject& object)
{
    PdfPageReader& reader = *pattern.reader;
    if (!object.IsDictionary())
        return false;
    const PdfObject* shading = Get(reader, &object, "Shading");
    if (shading == nullptr || !shading->IsDictionary())
        return false;
    auto gradient = std::make_unique<CQN_PDFParser_Gradient>(&reader);
    if (!gradient->Read(*shading))
        return false;
    pattern.patternType = 2;
    const std::vector<double> m = NumbersOf(reader, &object, "Matrix");
    if (m.size() == 6)
        pattern.matrix = CQN_Matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    pattern.source = &object;
    pattern.shading = std::move(gradient);
    return true;
}

// Gives one flat colour to stand for a whole pattern: the mean of a gradient, the pattern's own
// colour for paint type 2, or else the first colour the cell's content sets. Black is the answer
// when none of these yields one.
CQN_Color PatternStrokeColor(const PdfTilingPattern& pattern)
{
    if (pattern.shading) {
        // The mean of the piecewise linear colour over the span of the stops.
        const std::vector<PdfGradientStop>& stops = pattern.shading->stops;
        if (stops.empty())
            return CQN_Color::FromRgb(0, 0, 0);
        auto channels = [](const PdfGradientStop& stop) {
            return std::array<double, 3>{(stop.color & 0xFF) / 255.0, ((stop.color >> 8) & 0xFF) / 255.0,
                                         ((stop.color >> 16) & 0xFF) / 255.0};
        };
        std::array<double, 3> sum = {0, 0, 0};
        double span = 0;
        for (size_t k = 1; k < stops.size(); ++k) {
            // Each stretch between two stops counts by its length. With red 0 at position 0, 1 at
            // 0.25 and 1 at 1, the sum is 0.5 * 0.25 + 1 * 0.75 = 0.875.
            const double width = std::fabs(stops[k].position - stops[k - 1].position);
            const auto a = channels(stops[k - 1]), b = channels(stops[k]);
            for (size_t c = 0; c < 3; ++c)
                sum[c] += (a[c] + b[c]) / 2 * width;
            span += width;
        }
        // With a single stop, or all stops at one position, there is no length to divide by, so
        // the first stop's colour is taken as it is.
        if (!(span > 0))
            sum = channels(stops.front()), span = 1;
        return CQN_Color::FromRgb(sum[0] / span, sum[1] / span, sum[2] / span);
    }
    if (pattern.paintType == 2)
        return pattern.color;
    if (pattern.cell) {
        // Operands are gathered until an operator comes, then dropped, so a colour operator sees
        // just its own numbers. They are counted from the end of the list, and an operand that is
        // not a number empties it. Fill and stroke operators are treated alike.
        std::vector<double> numbers;
        for (const PdfContentToken& token : *pattern.cell) {
            if (!token.IsOperator()) {
                if (const std::optional<double> value = token.Number())
                    numbers.push_back(std::clamp(*value, 0.0, 1.0));
                else
                    numbers.clear();
                continue;
            }
            const std::uint32_t op = token.code;
            const size_t n = numbers.size();
            if ((op == OperatorCode("rg") || op == OperatorCode("RG")) && n >= 3)
                return CQN_Color::FromRgb(numbers[n - 3], numbers[n - 2], numbers[n - 1]);
            if ((op == OperatorCode("g") || op == OperatorCode("G")) && n >= 1)
                return CQN_Color::FromRgb(numbers[n - 1], numbers[n - 1], numbers[n - 1]);
            if ((op == OperatorCode("k") || op == OperatorCode("K")) && n >= 4) {
                // Black darkens what the other inks leave: 0 1 1 0 gives red, and the same inks
                // with black 0.5 give half of it.
                const double black = 1 - numbers[n - 1];
                return CQN_Color::FromRgb((1 - numbers[n - 4]) * black, (1 - numbers[n - 3]) * black,
                                          (1 - numbers[n - 2]) * black);
            }
            numbers.clear();
        }
    }
    return CQN_Color::FromRgb(0, 0, 0);
}

// The number of cells the area from (x0, y0) to (x1, y1) needs, or -1 when no grid can be found.
// DrawTilingPattern tests this count before it paints anything.
int64_t TilingCellCount(const PdfTilingPattern& pattern, double x0, double y0, double x1, double y1)
{
    TilingCells cells;
    if (!FindTilingCells(pattern.bbox, pattern.xStep, pattern.yStep, x0, y0, x1, y1, cells))
        return -1;
    return cells.Count();
}

// Paints the pattern's cell once for every grid position over the given area, row by row. The keep
// function, when given, may leave cells out; the box it receives is valid only during the call.
// Returns false, with nothing painted, when there is no cell, the count is out of bounds or the
// content cannot be entered.
bool DrawTilingPattern(PdfTilingPattern& pattern, double x0, double y0, double x1, double y1,
                       const std::function<bool(const double* box)>& keep)
{
    PdfPageReader& reader = *pattern.reader;
    if (!pattern.cell || reader.document == nullptr)
        return false;
    // These tests stand before EnterContent, so that leaving early needs no LeaveContent.
    const int64_t count = TilingCellCount(pattern, x0, y0, x1, y1);
    if (count < 0 || count > PdfReaderLimits::kMaxTilesPerFill)
        return false;
    // Steps may be negative, but the offsets below use their size: with an XStep of -10 and a box
    // from 0 to 8, column 2 covers 20 to 28.
    const double xs = std::fabs(pattern.xStep), ys = std::fabs(pattern.yStep);
    TilingCells cells;
    (void)FindTilingCells(pattern.bbox, pattern.xStep, pattern.yStep, x0, y0, x1, y1, cells);
    const double c0 = cells.firstColumn, c1 = cells.lastColumn, r0 = cells.firstRow, r1 = cells.lastRow;
    if (!EnterContent(reader, pattern.source))
        return false; // a cell that paints with its own pattern
    // The cells look names up in the pattern's own resources first, also
    // when a form around the fill uses them lower down.
    PdfObject* resources = GetMutable(reader, const_cast<PdfObject*>(pattern.source), "Resources");
    const bool pushed = resources != nullptr && resources->IsDictionary();
    if (pushed)
        reader.resources.push_back(resources);
    // Every cell starts afresh from pattern space, moved by its offset there,
    // so that a matrix the cell's content sets acts once in each cell. The
    // box clips the cell as a form's box clips the form, and what the cell
    // changes, a q it leaves open included, ends with it.
    const PdfReaderCallbacks& cb = reader.callbacks;
    for (double row = r0; row <= r1; ++row)
        for (double column = c0; column <= c1; ++column) {
            if (keep) {
                const double box[4] = {pattern.bbox[0] + column * xs, pattern.bbox[1] + row * ys,
                                       pattern.bbox[2] + column * xs, pattern.bbox[3] + row * ys};
                if (!keep(box))
                    continue;
            }
            (void)CurrentGraphicsState(reader);
            // The depth is taken before the push and the floor is saved, so that both can be put
            // back after the cell. Each cell thus starts from the same stack, whatever the one
            // before it did.
            const size_t depth = reader.states.size();
            const size_t floor = reader.stateFloor;
            PushGraphicsState(reader);
            reader.stateFloor = reader.states.size();
            if (cb.SaveState != nullptr)
                cb.SaveState(reader.userData);
            if (cb.ConcatMatrix != nullptr)
                cb.ConcatMatrix(1, 0, 0, 1, column * xs, row * ys, reader.userData);
            if (cb.BeginForm != nullptr)
                cb.BeginForm(0, pattern.bbox, reader.userData);
            (void)InterpretPdfContent(reader, *pattern.cell, PdfContentOffset{});
            // Pops the cell's own state and those its content left open, with one RestoreState for
            // each. From a depth of 3, a cell that leaves two q open ends at 6, so three states
            // are popped and the callbacks stay in step with the stack.
            while (reader.states.size() > depth) {
                PopGraphicsState(reader);
                if (cb.RestoreState != nullptr)
                    cb.RestoreState(reader.userData);
            }
            reader.stateFloor = floor;
        }
    // The resources stayed on the stack for all cells and come off here, before the content is
    // left. As with forms, the topmost match is removed, so an enclosing use of the same
    // dictionary stays.
    if (pushed) {
        const auto found = std::find(reader.resources.rbegin(), reader.resources.rend(), resources);
        if (found != reader.resources.rend())
            reader.resources.erase(std::next(found).base());
    }
    LeaveContent(reader);
    return true;
}
