#include "formats/postscript/PostscriptImages.h"
#include "formats/postscript/PostscriptStreams.h"

#include "foundation/color/Color.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

using Obj = CQN_PostscriptVM_Object;

const Obj* Entry(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& dict,
                 std::string_view key)
{
    return dict.Get(context.Intern(key));
}

std::int32_t IntEntry(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& dict,
                      std::string_view key, std::int32_t fallback)
{
    const Obj* o = Entry(context, dict, key);
    return o != nullptr && o->IsNumber() ? o->GetInt() : fallback;
}

/// The raster for width x height samples, or null for a size no image may have.
std::unique_ptr<CQN_Image> NewRaster(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0 ||
        static_cast<std::int64_t>(width) * height > PostscriptLimits::kImagePixels)
        return nullptr;
    auto raster = std::make_unique<CQN_Image>();
    if (!raster->Create(width, height, 24))
        return nullptr;
    raster->SetResolution(72, 72);
    std::memset(raster->Pixels(), 0, static_cast<std::size_t>(raster->ByteSize()));
    return raster;
}

void PutCmyk(std::uint8_t* px, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k)
{
    double r = 0, g = 0, b = 0;
    (void)CmykToRgb(c / 255.0, m / 255.0, y / 255.0, k / 255.0, r, g, b);
    px[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 1.0) * 255);
    px[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 1.0) * 255);
    px[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 1.0) * 255);
}

/// Samples of other depths as bytes 0..255, each row starting on a byte;
/// samples of more than 8 bits by their high byte.
std::string WidenSamples(const std::string& data, std::int32_t bits, std::int64_t perRow, std::int32_t rows)
{
    if (bits == 8 || (bits != 1 && bits != 2 && bits != 4 && bits != 12 && bits != 16))
        return data;
    const std::int64_t rowBytes = (perRow * bits + 7) / 8;
    const int maximum = (1 << bits) - 1;
    std::string out;
    out.reserve(static_cast<std::size_t>(perRow * rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::int64_t base = row * rowBytes;
        for (std::int64_t i = 0; i < perRow; ++i) {
            const std::int64_t bit = i * bits;
            const std::int64_t at = base + bit / 8;
            const std::int64_t last = base + (bit + bits - 1) / 8;
            if (last >= static_cast<std::int64_t>(data.size()))
                return out;
            // The bytes the sample touches, most significant first.
            std::uint32_t word = 0;
            for (std::int64_t b = at; b <= last; ++b)
                word = word << 8 | static_cast<std::uint8_t>(data[static_cast<std::size_t>(b)]);
            const int shift = static_cast<int>((last - at + 1) * 8 - bit % 8 - bits);
            const int v = static_cast<int>((word >> shift) & static_cast<std::uint32_t>(maximum));
            out.push_back(static_cast<char>(bits > 8 ? v >> (bits - 8) : v * 255 / maximum));
        }
    }
    return out;
}

/// Maps 8-bit samples through the Decode ranges (a pair a component): 0 to
/// the first number, 255 to the second, limited to 0..1. The components are
/// interleaved, or one plane of `width` samples after the other in each row.
void ApplyDecode(std::string& samples, const std::vector<double>& decode, int count, bool planes,
                 std::int64_t width)
{
    if (decode.size() != static_cast<std::size_t>(2 * count) || count <= 0 || width <= 0)
        return;
    bool plain = true;
    for (std::size_t i = 0; i < decode.size(); i += 2)
        plain = plain && decode[i] == 0 && decode[i + 1] == 1;
    if (plain)
        return;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t c = planes ? static_cast<std::size_t>(static_cast<std::int64_t>(i) / width % count)
                                     : i % static_cast<std::size_t>(count);
        const double v = static_cast<std::uint8_t>(samples[i]) / 255.0;
        const double mapped = std::clamp(decode[2 * c] + v * (decode[2 * c + 1] - decode[2 * c]), 0.0, 1.0);
        samples[i] = static_cast<char>(std::lround(mapped * 255));
    }
}

/// Fills the raster from interleaved samples (or planes per row with multiple sources).
void ConvertInterleaved(CQN_Image& raster, const std::string& s, const std::string& space, int count,
                        bool planes)
{
    enum class Kind { Cmyk, Rgb, Gray };
    Kind kind;
    if (space == "DeviceCMYK" && count == 4)
        kind = Kind::Cmyk;
    else if (space == "DeviceRGB" && count == 3)
        kind = Kind::Rgb;
    else if (space == "DeviceGray" && count == 1)
        kind = Kind::Gray;
    else
        return; // no pixel of another space is written
    const std::int64_t w = raster.Width(), h = raster.Height();
    if (kind == Kind::Rgb && !planes) {
        // The samples are the pixels' bytes: whole rows are copied, up to the
        // last pixel the data completes.
        const std::int64_t pixels = static_cast<std::int64_t>(s.size()) / 3;
        for (std::int64_t y = 0; y < h; ++y) {
            const std::int64_t n = std::clamp<std::int64_t>(pixels - y * w, 0, w);
            if (n > 0)
                std::memcpy(raster.Pixels() + y * static_cast<std::int64_t>(raster.RowBytes()),
                            s.data() + y * w * 3, static_cast<std::size_t>(n * 3));
            if (n < w)
                return; // the data ends here; the rest stays black
        }
        return;
    }
    const auto sample = [&s](std::int64_t i) -> std::int64_t {
        return i < static_cast<std::int64_t>(s.size())
                   ? static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)])
                   : -1;
    };
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint8_t* row = raster.Pixels() + y * static_cast<std::int64_t>(raster.RowBytes());
        for (std::int64_t x = 0; x < w; ++x) {
            std::int64_t v[4] = {0, 0, 0, 0};
            for (int c = 0; c < count; ++c)
                v[c] = planes ? sample(y * w * count + c * w + x) : sample((y * w + x) * count + c);
            if (std::any_of(v, v + count, [](std::int64_t a) { return a < 0; }))
                return; // the data ends here; the rest stays black
            std::uint8_t* px = row + x * 3;
            if (kind == Kind::Cmyk) {
                PutCmyk(px, static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
                        static_cast<std::uint8_t>(v[2]), static_cast<std::uint8_t>(v[3]));
            } else if (kind == Kind::Rgb) {
                px[0] = static_cast<std::uint8_t>(v[0]);
                px[1] = static_cast<std::uint8_t>(v[1]);
                px[2] = static_cast<std::uint8_t>(v[2]);
            } else {
                px[0] = px[1] = px[2] = static_cast<std::uint8_t>(v[0]);
            }
        }
    }
}

} // namespace

bool FindCorelBoundingBox(CQN_PostscriptVM_Context& context, double& width, double& height)
{
    for (const Obj& o : context.dictStack.Items()) {
        const CQN_PostscriptVM_Object_Dict& d = *o.AsDict();
        const Obj* llx = Entry(context, d, "$llx");
        const Obj* urx = Entry(context, d, "$urx");
        const Obj* lly = Entry(context, d, "$lly");
        const Obj* ury = Entry(context, d, "$ury");
        if (Entry(context, d, "@BeginSysCorelDict") != nullptr && llx && urx && lly && ury) {
            width = urx->GetReal() - llx->GetReal();
            height = ury->GetReal() - lly->GetReal();
            return true;
        }
    }
    return false;
}

namespace {

/// Up to the wanted bytes from a file the program reads; a file of samples no
/// decoder here reads is read to its end and yields nothing. False when the
/// run ended meanwhile.
bool ReadFileSamples(CQN_PostscriptVM_Context& context, CQN_PostscriptVM_Object_File& from,
                     std::int64_t wanted, std::string& data)
{
    while (from.opaque || static_cast<std::int64_t>(data.size()) < wanted) {
        const std::string_view ready = PostscriptFilePeek(context, from);
        if (ready.empty())
            break;
        const std::size_t n =
            from.opaque ? ready.size()
                        : std::min<std::size_t>(ready.size(), static_cast<std::size_t>(wanted) - data.size());
        if (!from.opaque)
            data.append(ready.substr(0, n));
        PostscriptFileConsume(from, n);
    }
    return !context.Fatal();
}

/// A data source that hands out its bytes as they are read: the program
/// itself, a filter over it or over anything else, a file that runs. The
/// image takes its samples from it and the program goes on after them.
const CQN_PostscriptVM_Object* StreamSource(const CQN_PostscriptVM_Object* source)
{
    const CQN_PostscriptVM_Object_File* file = source != nullptr ? source->AsFile() : nullptr;
    return file != nullptr && file->stream ? source : nullptr;
}

/// Up to the wanted bytes from one data source: a
/// procedure is called until it has given them (or just once), an empty
/// string or anything but a string ending the data; a string is read again
/// from its start until they are given (or just once), a file is read.
/// False when the run ended meanwhile.
bool ReadSourceSamples(CQN_PostscriptVM_Context& context, const Obj& source, std::int64_t wanted,
                       std::string& data, bool once = false)
{
    if (source.IsProcedure()) {
        for (bool first = true; static_cast<std::int64_t>(data.size()) < wanted && (first || !once);
             first = false) {
            const std::size_t depth = context.operandStack.Size();
            const bool ok = ExecuteObject(context, source);
            if (context.Fatal())
                return false;
            if (!ok || context.operandStack.Size() <= depth)
                break;
            std::optional<Obj> given = context.operandStack.Pop();
            const CQN_PostscriptVM_Object_String* string = given ? given->AsString() : nullptr;
            if (string == nullptr || string->length == 0)
                break;
            const std::size_t n =
                std::min<std::size_t>(string->length, static_cast<std::size_t>(wanted) - data.size());
            data.append(string->Bytes().substr(0, n));
        }
        return true;
    }
    if (const CQN_PostscriptVM_Object_String* string = source.AsString()) {
        const std::string_view bytes = string->Bytes();
        for (bool first = true;
             !bytes.empty() && static_cast<std::int64_t>(data.size()) < wanted && (first || !once);
             first = false)
            data.append(bytes.substr(0, static_cast<std::size_t>(wanted) - data.size()));
        return true;
    }
    if (CQN_PostscriptVM_Object_File* file = source.AsFile())
        return ReadFileSamples(context, *file, wanted, data);
    return true;
}

/// The samples from the data sources: one source gives them all; several,
/// one a colour, are called in turn and their rows put one plane after the
/// other. `row`: bytes of a row of one source. False when the run ended meanwhile.
bool ReadSamples(CQN_PostscriptVM_Context& context, const std::vector<Obj>& sources, std::int64_t row,
                 std::int64_t rows, std::string& data)
{
    const std::int64_t wanted = row * rows;
    if (sources.size() == 1)
        return ReadSourceSamples(context, sources[0], wanted, data);
    std::vector<std::string> planes(sources.size());
    // Each source is called in turn, as the samples of each colour arrive side by side.
    bool more = true;
    while (more) {
        more = false;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::size_t before = planes[i].size();
            if (!ReadSourceSamples(context, sources[i], wanted, planes[i], true))
                return false;
            more =
                more || (planes[i].size() > before && static_cast<std::int64_t>(planes[i].size()) < wanted);
        }
    }
    for (std::int64_t y = 0; y < rows; ++y)
        for (const std::string& plane : planes)
            data.append(plane.substr(std::min<std::size_t>(plane.size(), static_cast<std::size_t>(y * row)),
                                     static_cast<std::size_t>(row)));
    return true;
}

/// Whether any of the sources is a file of samples no decoder here reads, or
/// whose data did not decode.
bool AnyOpaque(const std::vector<Obj>& sources)
{
    return std::any_of(sources.begin(), sources.end(), [](const Obj& o) {
        const CQN_PostscriptVM_Object_File* file = o.AsFile();
        return file != nullptr && (file->opaque || (file->stream && file->stream->Failed()));
    });
}

/// The data sources of an image dictionary that the image reads as the
/// program runs: a file the program reads, a procedure or a string, or with
/// MultipleDataSources an array of these, one a colour. Empty for any other.
std::vector<Obj> DictionarySources(const Obj* source, bool multiple, int count)
{
    if (source == nullptr)
        return {};
    const auto readable = [](const Obj& o) {
        return StreamSource(&o) != nullptr || o.IsProcedure() || o.AsString() != nullptr;
    };
    if (multiple && count > 1 && !source->IsProcedure() && source->AsArray() != nullptr) {
        const CQN_PostscriptVM_Object_Array& array = *source->AsArray();
        if (array.Size() < static_cast<std::size_t>(count))
            return {};
        std::vector<Obj> sources;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            if (!readable(array.At(i)))
                return {};
            sources.push_back(array.At(i));
        }
        return sources;
    }
    if (!readable(*source))
        return {};
    return {*source};
}

/// Samples of an Indexed colour space, one index per pixel of `bits` bits,
/// looked up in the space's table: the colours in the base space, and that
/// space's name and component count. A Decode pair maps the lowest sample
/// to its first number and the highest to its second, truncated. Nothing for a table
/// that is no string or a base space of no known component count.
std::optional<std::string> LookUpIndexed(const CQN_PostscriptVM_Object_GState& state, const std::string& data,
                                         std::int32_t bits, std::int64_t width, std::int32_t height,
                                         const std::vector<double>& decode, std::string& baseSpace,
                                         int& baseCount)
{
    const PostscriptObjects& space = state.colorSpace;
    if (space.size() < 4 || (bits != 1 && bits != 2 && bits != 4 && bits != 8))
        return std::nullopt;
    const CQN_PostscriptVM_Object_Array* baseArray = space[1].AsArray();
    baseSpace = baseArray != nullptr ? (baseArray->Size() > 0 ? baseArray->At(0).GetText() : std::string())
                                     : space[1].GetText();
    baseCount = baseSpace == "DeviceGray"   ? 1
                : baseSpace == "DeviceRGB"  ? 3
                : baseSpace == "DeviceCMYK" ? 4
                                            : 0;
    const CQN_PostscriptVM_Object_String* table = space[3].AsString();
    if (baseCount == 0 || table == nullptr)
        return std::nullopt;
    const std::string_view colours = table->Bytes();
    const std::int64_t highest =
        std::min<std::int64_t>(space[2].GetInt(), static_cast<std::int64_t>(colours.size()) / baseCount - 1);
    if (highest < 0)
        return std::nullopt;
    const std::int64_t rowBytes = (width * bits + 7) / 8;
    std::string out;
    out.reserve(static_cast<std::size_t>(width * height * baseCount));
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x) {
            const std::int64_t bit = x * bits, at = y * rowBytes + bit / 8;
            if (at >= static_cast<std::int64_t>(data.size()))
                return out; // the data ends here; the rest stays black
            const int shift = 8 - bits - static_cast<int>(bit % 8);
            const int maximum = (1 << bits) - 1;
            std::int64_t index =
                (static_cast<std::uint8_t>(data[static_cast<std::size_t>(at)]) >> shift) & maximum;
            if (decode.size() == 2) // the mapped index is truncated, as gs does
                index = static_cast<std::int64_t>(std::floor(
                    std::clamp(decode[0] + index * (decode[1] - decode[0]) / maximum, -1.0, 65536.0) + 1e-9));
            index = std::clamp<std::int64_t>(index, 0, highest);
            out.append(colours.substr(static_cast<std::size_t>(index * baseCount),
                                      static_cast<std::size_t>(baseCount)));
        }
    return out;
}

/// Hands a finished raster on with its record.
void Deliver(CQN_PostscriptParser_Image& image, std::unique_ptr<CQN_Image> raster,
             CQN_PostscriptVM_Context& context)
{
    image.image = std::move(raster);
    if (context.onImage) {
        context.painted.Add(PostscriptLimits::kPaintingBytes + 4ll * image.width * image.height);
        context.onImage(image);
    }
}

/// The raster of the samples (interleaved, or one plane after the other in
/// each row with multiple sources); null for a size no image has.
std::unique_ptr<CQN_Image> RasterOf(const CQN_PostscriptParser_Image& image, std::string data,
                                    const std::string& space, int count,
                                    const std::vector<double>& decode = {})
{
    std::unique_ptr<CQN_Image> raster = NewRaster(image.width, image.height);
    if (!raster)
        return nullptr;
    data = WidenSamples(data, image.bitsPerComponent,
                        static_cast<std::int64_t>(image.width) * (image.multipleSources ? 1 : count),
                        image.height * (image.multipleSources ? count : 1));
    ApplyDecode(data, decode, count, image.multipleSources, image.width);
    ConvertInterleaved(*raster, data, space, count, image.multipleSources);
    return raster;
}

/// Makes the raster from the samples and hands it on.
void DeliverImage(CQN_PostscriptParser_Image& image, std::string data, const std::string& space, int count,
                  CQN_PostscriptVM_Context& context, const std::vector<double>& decode = {})
{
    if (std::unique_ptr<CQN_Image> raster = RasterOf(image, std::move(data), space, count, decode))
        Deliver(image, std::move(raster), context);
}

/// A stencil mask (one bit a sample, rows starting on a byte): the current
/// fill colour where it paints, see-through elsewhere, as a raster of
/// red, green, blue and alpha. `paintsOnes`: samples of 1 paint, else those of 0.
void DeliverStencil(CQN_PostscriptParser_Image& image, const std::string& data, bool paintsOnes,
                    CQN_PostscriptVM_Context& context)
{
    if (image.width <= 0 || image.height <= 0 ||
        static_cast<std::int64_t>(image.width) * image.height > PostscriptLimits::kImagePixels)
        return;
    auto raster = std::make_unique<CQN_Image>();
    if (!raster->Create(image.width, image.height, 32))
        return;
    raster->SetResolution(72, 72);
    std::memset(raster->Pixels(), 0, static_cast<std::size_t>(raster->ByteSize()));
    const PostscriptRgb& fill = context.gstateStack.CurrentGState().fillColor;
    const auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    const std::uint8_t colour[3] = {byte(fill.r), byte(fill.g), byte(fill.b)};
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) + 7) / 8;
    for (std::int32_t y = 0; y < image.height; ++y) {
        std::uint8_t* row = raster->Pixels() + static_cast<std::size_t>(y) * raster->RowBytes();
        for (std::int32_t x = 0; x < image.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8;
            if (at >= data.size())
                break; // the data ends here; the rest shows nothing
            const bool one = ((static_cast<std::uint8_t>(data[at]) >> (7 - x % 8)) & 1) != 0;
            std::uint8_t* px = row + static_cast<std::size_t>(x) * 4;
            std::copy(colour, colour + 3, px);
            px[3] = one == paintsOnes ? 255 : 0;
        }
    }
    image.bitsPerComponent = 1;
    Deliver(image, std::move(raster), context);
}

} // namespace

bool ReadImageMaskDictionary(const CQN_PostscriptVM_Object_Dict& dict, CQN_PostscriptVM_Context& context)
{
    const std::vector<Obj> sources = DictionarySources(Entry(context, dict, "DataSource"), false, 1);
    const std::int32_t width = IntEntry(context, dict, "Width", 0),
                       height = IntEntry(context, dict, "Height", 0);
    if (sources.empty() || width <= 0 || height <= 0 ||
        static_cast<std::int64_t>(width) * height > PostscriptLimits::kImagePixels)
        return true;
    std::string data;
    const std::int64_t row = (static_cast<std::int64_t>(width) + 7) / 8;
    if (context.memory->used + row * height > context.memoryLimit)
        return context.FailFatal(PostscriptError::LimitCheck);
    if (!ReadSamples(context, sources, row, height, data))
        return false;
    if (AnyOpaque(sources))
        return true; // samples of an encoding no decoder here reads: no stencil
    CQN_PostscriptParser_Image image;
    image.width = width;
    image.height = height;
    if (const Obj* m = Entry(context, dict, "ImageMatrix"); m && m->AsArray() && m->AsArray()->Size() == 6)
        (void)PostscriptArrayToMatrix(*m->AsArray(), image.matrix);
    image.boxFound = FindCorelBoundingBox(context, image.boxWidth, image.boxHeight);
    // Decode [1 0] paints the samples of 1; the default [0 1] those of 0.
    bool paintsOnes = false;
    if (const Obj* d = Entry(context, dict, "Decode"); d && d->AsArray() && d->AsArray()->Size() >= 2)
        paintsOnes = d->AsArray()->At(0).GetReal() > d->AsArray()->At(1).GetReal();
    DeliverStencil(image, data, paintsOnes, context);
    return !context.Fatal();
}

namespace {

/// The entries of an image dictionary that place and shape its samples.
void ReadImageFields(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_Dict& dict,
                     CQN_PostscriptVM_Context& context, std::vector<double>& decode)
{
    image.width = IntEntry(context, dict, "Width", 0);
    image.height = IntEntry(context, dict, "Height", 0);
    image.bitsPerComponent = IntEntry(context, dict, "BitsPerComponent", 8);
    // MultipleDataSources false is the one interleaved source it is by default.
    const Obj* multiple = Entry(context, dict, "MultipleDataSources");
    image.multipleSources =
        multiple != nullptr && multiple->Is(PostscriptType::Boolean) && multiple->GetBool();
    image.matrix = CQN_Matrix();
    if (const Obj* m = Entry(context, dict, "ImageMatrix"); m && m->AsArray() && m->AsArray()->Size() == 6)
        (void)PostscriptArrayToMatrix(*m->AsArray(), image.matrix);
    image.boxFound = FindCorelBoundingBox(context, image.boxWidth, image.boxHeight);
    decode.clear();
    if (const Obj* d = Entry(context, dict, "Decode"); d && d->AsArray())
        for (std::size_t i = 0; i < d->AsArray()->Size(); ++i)
            decode.push_back(d->AsArray()->At(i).GetReal());
}

/// Components a pixel of a spot-colour space gives a picture: one tint of a
/// Separation, one for each colourant a DeviceN space names; 0 for any other space.
int TintComponents(const CQN_PostscriptVM_Object_GState& state)
{
    const std::string name = state.GetColorSpaceName();
    if (name == "Separation")
        return 1;
    if (name != "DeviceN" || state.colorSpace.size() < 2 || state.colorSpace[1].AsArray() == nullptr)
        return 0;
    return static_cast<int>(std::min<std::size_t>(state.colorSpace[1].AsArray()->Size(), 32));
}

/// Components a pixel of the current colour space gives an image: one index
/// of an Indexed space, the tints of a spot-colour space.
int ImageComponents(CQN_PostscriptVM_Context& context)
{
    CQN_PostscriptVM_Object_GState& state = context.gstateStack.CurrentGState();
    if (state.GetColorSpaceName() == "Indexed")
        return 1;
    if (const int tints = TintComponents(state); tints > 0)
        return tints;
    return state.GetColorComponentCount();
}

bool ImageSizeFits(const CQN_PostscriptParser_Image& image)
{
    return image.width > 0 && image.height > 0 && image.bitsPerComponent > 0 &&
           static_cast<std::int64_t>(image.width) * image.height <= PostscriptLimits::kImagePixels;
}

/// Bytes of one row of one data source of the image.
std::int64_t SourceRowBytes(const CQN_PostscriptParser_Image& image, int count)
{
    return (static_cast<std::int64_t>(image.width) * (image.multipleSources ? 1 : count) *
                image.bitsPerComponent +
            7) /
           8;
}

enum class SamplesRead { None, Read, Ended };

/// What a picture reader answers when its samples stopped it: false when the
/// run ended, true (go on with the program) when there is no picture; none
/// when the samples were read and the picture goes on.
std::optional<bool> AnswerWhenStopped(SamplesRead read)
{
    switch (read) {
    case SamplesRead::Ended:
        return false;
    case SamplesRead::None:
        return true;
    case SamplesRead::Read:
        break;
    }
    return std::nullopt;
}

/// The samples of an image dictionary whose fields are read: from its data
/// sources, or for the older ASCII85 form from the inline data up to its
/// "~>". None: there is no picture; Ended: the run ended meanwhile.
SamplesRead ReadDictionarySamples(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_Dict& dict,
                                  CQN_PostscriptVM_Context& context, std::string& data)
{
    const Obj* source = Entry(context, dict, "DataSource");
    const CQN_PostscriptVM_Object_File* file = source != nullptr ? source->AsFile() : nullptr;
    const int count = ImageComponents(context);
    if (const std::vector<Obj> sources = DictionarySources(source, image.multipleSources, count);
        !sources.empty()) {
        // A file that the program reads (through filters or not), a procedure
        // or a string: the image takes its samples from it, row by row, and
        // the program goes on after them.
        if (!ImageSizeFits(image))
            return SamplesRead::None;
        const std::int64_t row = SourceRowBytes(image, count);
        // One source of several colours gives their planes one after the other.
        const std::int64_t rows = static_cast<std::int64_t>(image.height) *
                                  (image.multipleSources && sources.size() == 1 ? count : 1);
        if (context.memory->used + row * image.height * count > context.memoryLimit) {
            (void)context.FailFatal(PostscriptError::LimitCheck);
            return SamplesRead::Ended;
        }
        if (!ReadSamples(context, sources, row, rows, data))
            return context.Fatal() ? SamplesRead::Ended : SamplesRead::None;
        return AnyOpaque(sources) ? SamplesRead::None : SamplesRead::Read;
    }
    if (file == nullptr || file->filters.empty() || file->filters.front() != PostscriptFilter::Ascii85)
        return SamplesRead::None;
    // The data follows the operator in the program, up to its "~>".
    std::optional<std::string> inline85 = context.scanner.ReadAscii85Data();
    if (!inline85 || !PostscriptDecodeFilter(PostscriptFilter::Ascii85, *inline85, data))
        return SamplesRead::None;
    for (std::size_t i = 1; i < file->filters.size(); ++i) {
        std::string next;
        if (!PostscriptDecodeFilter(file->filters[i], data, next))
            return SamplesRead::None;
        data.swap(next);
    }
    return SamplesRead::Read;
}

/// The device space a spot-colour space paints in through its tint
/// transform, and its component count; 0 for an alternate space of no device.
int AlternateSpace(const CQN_PostscriptVM_Object_GState& state, std::string& alternate)
{
    if (state.colorSpace.size() < 4)
        return 0;
    const Obj& entry = state.colorSpace[2];
    const CQN_PostscriptVM_Object_Array* array = entry.AsArray();
    alternate =
        array != nullptr ? (array->Size() > 0 ? array->At(0).GetText() : std::string()) : entry.GetText();
    return alternate == "DeviceGray" ? 1 : alternate == "DeviceRGB" ? 3 : alternate == "DeviceCMYK" ? 4 : 0;
}

/// Samples of a Separation or DeviceN space (`count` tints a pixel, decoded
/// to bytes) as samples of its alternate space: the tint transform runs once
/// for each different pixel, with the tints 0..1 on the operand stack, and
/// leaves the alternate space's components. The colours end at a pixel the
/// transform fails on (the raster stays black from there), or at once when
/// there is no transform.
/// False when the run ended meanwhile.
bool TintTransformed(CQN_PostscriptVM_Context& context, const Obj& transform, const std::string& tints,
                     int count, bool planes, std::int64_t width, std::int32_t height, int alternateCount,
                     std::string& out)
{
    const std::int64_t pixels = width * height;
    out.clear();
    if (!transform.IsProcedure())
        return true;
    std::unordered_map<std::string, std::string> known;
    std::string key(static_cast<std::size_t>(count), '\0');
    for (std::int64_t p = 0; p < pixels; ++p) {
        const std::int64_t y = p / width, x = p % width;
        for (int c = 0; c < count; ++c) {
            const std::int64_t at = planes ? (y * count + c) * width + x : p * count + c;
            if (at >= static_cast<std::int64_t>(tints.size()))
                return true; // the data ends here; the rest stays black
            key[static_cast<std::size_t>(c)] = tints[static_cast<std::size_t>(at)];
        }
        auto found = known.find(key);
        if (found == known.end()) {
            const std::size_t depth = context.operandStack.Size();
            for (const char v : key)
                context.operandStack.Push(Obj::Real(static_cast<std::uint8_t>(v) / 255.0));
            const bool ok = ExecuteObject(context, transform);
            if (context.Fatal())
                return false;
            std::string colour(static_cast<std::size_t>(alternateCount), '\0');
            bool given =
                ok && context.operandStack.Size() >= depth + static_cast<std::size_t>(alternateCount);
            for (int c = 0; given && c < alternateCount; ++c) {
                const Obj* v =
                    context.operandStack.PeekFromTop(static_cast<std::size_t>(alternateCount - 1 - c));
                given = v != nullptr && v->IsNumber();
                if (given)
                    colour[static_cast<std::size_t>(c)] =
                        static_cast<char>(std::lround(std::clamp(v->GetReal(), 0.0, 1.0) * 255));
            }
            while (context.operandStack.Size() > depth)
                (void)context.operandStack.Pop();
            if (!given)
                return true;
            found = known.emplace(key, std::move(colour)).first;
        }
        out += found->second;
    }
    return true;
}

/// The raster of an image's samples in the current colour space (an
/// Indexed one looked up in its table, a spot-colour one painted through its
/// tint transform); null when there is none.
std::unique_ptr<CQN_Image> RasterOfSamples(CQN_PostscriptParser_Image& image, std::string data,
                                           const std::vector<double>& decode,
                                           CQN_PostscriptVM_Context& context)
{
    CQN_PostscriptVM_Object_GState& state = context.gstateStack.CurrentGState();
    std::string alternate;
    if (const int tints = TintComponents(state), alternateCount = AlternateSpace(state, alternate);
        tints > 0 && alternateCount > 0) {
        if (!ImageSizeFits(image))
            return nullptr;
        const bool planes = image.multipleSources;
        data = WidenSamples(data, image.bitsPerComponent,
                            static_cast<std::int64_t>(image.width) * (planes ? 1 : tints),
                            image.height * (planes ? tints : 1));
        ApplyDecode(data, decode, tints, planes, image.width);
        // The transform may change the graphics state it runs in; the
        // space is read before it runs and kept while it does.
        const Obj transform = state.colorSpace[3];
        std::string colours;
        if (!TintTransformed(context, transform, data, tints, planes, image.width, image.height,
                             alternateCount, colours))
            return nullptr;
        image.bitsPerComponent = 8;
        image.multipleSources = false;
        return RasterOf(image, std::move(colours), alternate, alternateCount);
    }
    if (state.GetColorSpaceName() != "Indexed")
        return RasterOf(image, std::move(data), state.GetColorSpaceName(), ImageComponents(context), decode);
    std::string base;
    int baseCount = 0;
    std::optional<std::string> colours = LookUpIndexed(state, data, image.bitsPerComponent, image.width,
                                                       image.height, decode, base, baseCount);
    if (!colours)
        return nullptr;
    image.bitsPerComponent = 8;
    return RasterOf(image, std::move(*colours), base, baseCount);
}

/// Reads `bits` bits from a packed row at a bit offset, most significant
/// first; -1 past the end of the data.
std::int64_t PackedSample(const std::string& data, std::int64_t bit, int bits)
{
    std::int64_t value = 0;
    for (int i = 0; i < bits; ++i, ++bit) {
        const std::size_t at = static_cast<std::size_t>(bit / 8);
        if (at >= data.size())
            return -1;
        value = value << 1 | ((static_cast<std::uint8_t>(data[at]) >> (7 - bit % 8)) & 1);
    }
    return value;
}

void AppendPacked(std::string& out, std::int64_t& bit, std::int64_t value, int bits)
{
    for (int i = bits - 1; i >= 0; --i, ++bit) {
        if (bit % 8 == 0)
            out.push_back('\0');
        if ((value >> i) & 1)
            out.back() = static_cast<char>(static_cast<std::uint8_t>(out.back()) | (0x80 >> (bit % 8)));
    }
}

/// The mask of a masked picture: one byte a mask pixel, 1 where the picture
/// shows, in rows of `width`.
struct PictureMask
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string shows;
};

/// Whether a mask sample lets the picture show: as with imagemask, a sample
/// of 0 paints with Decode [0 1]; with [1 0] any other sample does. gs reads
/// a mask without Decode as [1 0].
bool MaskShows(std::int64_t sample, bool inverted)
{
    return (sample != 0) == inverted;
}

bool MaskInverted(CQN_PostscriptVM_Context& context, const CQN_PostscriptVM_Object_Dict& mask)
{
    const Obj* d = Entry(context, mask, "Decode");
    if (d == nullptr || d->AsArray() == nullptr || d->AsArray()->Size() < 2)
        return true;
    return d->AsArray()->At(0).GetReal() > d->AsArray()->At(1).GetReal();
}

/// A mask of one bit a sample, rows starting on a byte.
void UnpackMask(PictureMask& mask, const std::string& bits, std::int64_t firstByte, bool inverted)
{
    const std::int64_t rowBytes = (static_cast<std::int64_t>(mask.width) + 7) / 8;
    for (std::int32_t y = 0; y < mask.height; ++y)
        for (std::int32_t x = 0; x < mask.width; ++x) {
            const std::int64_t sample = PackedSample(bits, (firstByte + y * rowBytes) * 8 + x, 1);
            mask.shows.push_back(sample >= 0 && MaskShows(sample, inverted) ? 1 : 0);
        }
}

/// Whether the mask shows at a pixel of a raster of w x h over the unit
/// square that mask and picture both cover.
bool MaskShowsAt(const PictureMask& mask, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    const std::int64_t mx = (2 * x + 1) * mask.width / (2 * w);
    const std::int64_t my = (2 * y + 1) * mask.height / (2 * h);
    const std::size_t at = static_cast<std::size_t>(my * mask.width + mx);
    return at < mask.shows.size() && mask.shows[at] != 0;
}

/// The picture's raster with the mask as its alpha. A mask finer than the
/// picture cuts through its pixels: the raster then takes the finer of the
/// two sizes in each direction. A mask that shows or hides each picture
/// pixel whole keeps the picture's size, as does a raster past the size limit.
std::unique_ptr<CQN_Image> ApplyMask(const CQN_Image& picture, const PictureMask& mask)
{
    const std::int64_t pw = picture.Width(), ph = picture.Height();
    std::int64_t w = std::max<std::int64_t>(pw, mask.width), h = std::max<std::int64_t>(ph, mask.height);
    const auto pictureX = [&](std::int64_t x) { return (2 * x + 1) * pw / (2 * w); };
    const auto pictureY = [&](std::int64_t y) { return (2 * y + 1) * ph / (2 * h); };
    bool whole = w * h > PostscriptLimits::kImagePixels || (w == pw && h == ph);
    if (!whole) {
        whole = true;
        for (std::int64_t y = 0; y < h && whole; ++y)
            for (std::int64_t x = 0; x < w && whole; ++x)
                whole = MaskShowsAt(mask, x, y, w, h) == MaskShowsAt(mask, pictureX(x), pictureY(y), pw, ph);
    }
    if (whole) {
        w = pw;
        h = ph;
    }
    auto raster = std::make_unique<CQN_Image>();
    if (!raster->Create(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 32))
        return nullptr;
    raster->SetResolution(72, 72);
    for (std::int64_t y = 0; y < h; ++y) {
        const std::uint8_t* from =
            picture.Pixels() + pictureY(y) * static_cast<std::int64_t>(picture.RowBytes());
        std::uint8_t* to = raster->Pixels() + y * static_cast<std::int64_t>(raster->RowBytes());
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t px = pictureX(x);
            std::copy(from + px * 3, from + px * 3 + 3, to + x * 4);
            to[x * 4 + 3] = MaskShowsAt(mask, x, y, w, h) ? 255 : 0;
        }
    }
    return raster;
}

/// A masked picture (ImageType 3): the picture of DataDict shows where the
/// mask of MaskDict lets it. InterleaveType 1 gives a mask sample before each
/// pixel's colours, 2 the mask's rows before the picture's rows they cover,
/// both in DataDict's one data source; 3 reads the mask from a source of its own
/// first. The program goes on after the data.
bool ReadMaskedImage(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_Dict& dict,
                     CQN_PostscriptVM_Context& context)
{
    const Obj* dataEntry = Entry(context, dict, "DataDict");
    const Obj* maskEntry = Entry(context, dict, "MaskDict");
    if (dataEntry == nullptr || dataEntry->AsDict() == nullptr || maskEntry == nullptr ||
        maskEntry->AsDict() == nullptr)
        return true;
    const CQN_PostscriptVM_Object_Dict& dataDict = *dataEntry->AsDict();
    const CQN_PostscriptVM_Object_Dict& maskDict = *maskEntry->AsDict();
    const std::int32_t interleave = IntEntry(context, dict, "InterleaveType", 0);
    std::vector<double> decode;
    ReadImageFields(image, dataDict, context, decode);
    PictureMask mask;
    mask.width = IntEntry(context, maskDict, "Width", 0);
    mask.height = IntEntry(context, maskDict, "Height", 0);
    const bool inverted = MaskInverted(context, maskDict);
    const int count = ImageComponents(context);
    const int bits = image.bitsPerComponent;
    if (!ImageSizeFits(image) || (interleave != 1 && interleave != 2 && interleave != 3))
        return true;
    if (interleave == 1) {
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 12 && bits != 16)
            return true;
        mask.width = image.width;
        mask.height = image.height;
    } else if (mask.width <= 0 || mask.height <= 0 ||
               static_cast<std::int64_t>(mask.width) * mask.height > PostscriptLimits::kImagePixels ||
               IntEntry(context, maskDict, "BitsPerComponent", 1) != 1) {
        return true;
    }
    const std::int64_t maskRow = (static_cast<std::int64_t>(mask.width) + 7) / 8;
    std::string data;
    if (interleave == 3) {
        const std::vector<Obj> sources = DictionarySources(Entry(context, maskDict, "DataSource"), false, 1);
        if (sources.empty())
            return true;
        if (context.memory->used + maskRow * mask.height > context.memoryLimit)
            return context.FailFatal(PostscriptError::LimitCheck);
        std::string bytes;
        if (!ReadSamples(context, sources, maskRow, mask.height, bytes))
            return !context.Fatal();
        if (AnyOpaque(sources))
            return true;
        UnpackMask(mask, bytes, 0, inverted);
        if (const std::optional<bool> answer =
                AnswerWhenStopped(ReadDictionarySamples(image, dataDict, context, data)))
            return *answer;
    } else {
        // One interleaved source gives the mask and the colours.
        image.multipleSources = false;
        const std::vector<Obj> sources =
            DictionarySources(Entry(context, dataDict, "DataSource"), false, count);
        if (sources.empty())
            return true;
        const std::int64_t dataRow = SourceRowBytes(image, count);
        const std::int64_t row =
            interleave == 1 ? (static_cast<std::int64_t>(image.width) * (count + 1) * bits + 7) / 8 : dataRow;
        const std::int64_t total = row * image.height + (interleave == 2 ? maskRow * mask.height : 0);
        if (context.memory->used + total > context.memoryLimit)
            return context.FailFatal(PostscriptError::LimitCheck);
        std::string bytes;
        if (!ReadSamples(context, sources, total, 1, bytes))
            return !context.Fatal();
        if (AnyOpaque(sources))
            return true;
        if (interleave == 1) {
            // Each pixel: its mask sample, then its colours, at the picture's depth.
            data.reserve(static_cast<std::size_t>(dataRow * image.height));
            for (std::int64_t y = 0; y < image.height; ++y) {
                std::int64_t in = y * row * 8, out = 0;
                std::string packed;
                for (std::int64_t x = 0; x < image.width; ++x) {
                    const std::int64_t m = PackedSample(bytes, in, bits);
                    mask.shows.push_back(m >= 0 && MaskShows(m, inverted) ? 1 : 0);
                    in += bits;
                    for (int c = 0; c < count; ++c, in += bits)
                        AppendPacked(packed, out, std::max<std::int64_t>(0, PackedSample(bytes, in, bits)),
                                     bits);
                }
                data += packed;
            }
        } else {
            // Blocks of rows: as many mask rows as cover one picture row, or one
            // mask row before the picture rows it covers.
            if (mask.height % image.height != 0 && image.height % mask.height != 0)
                return true;
            const std::int64_t maskRows = std::max<std::int64_t>(1, mask.height / image.height);
            const std::int64_t dataRows = std::max<std::int64_t>(1, image.height / mask.height);
            std::string maskBytes;
            for (std::size_t at = 0; at < bytes.size();) {
                maskBytes += bytes.substr(at, static_cast<std::size_t>(maskRows * maskRow));
                at += static_cast<std::size_t>(maskRows * maskRow);
                if (at < bytes.size())
                    data += bytes.substr(at, static_cast<std::size_t>(dataRows * dataRow));
                at += static_cast<std::size_t>(dataRows * dataRow);
            }
            UnpackMask(mask, maskBytes, 0, inverted);
        }
    }
    std::unique_ptr<CQN_Image> picture = RasterOfSamples(image, std::move(data), decode, context);
    if (!picture)
        return true;
    if (std::unique_ptr<CQN_Image> masked = ApplyMask(*picture, mask)) {
        // The image matrix maps to the picture's samples; a finer raster
        // takes more pixels for each of them.
        image.matrix =
            image.matrix * CQN_Matrix(static_cast<double>(masked->Width()) / picture->Width(), 0, 0,
                                      static_cast<double>(masked->Height()) / picture->Height(), 0, 0);
        image.width = masked->Width();
        image.height = masked->Height();
        Deliver(image, std::move(masked), context);
    }
    return true;
}

} // namespace

bool ReadImageDictionary(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_Dict& dict,
                         CQN_PostscriptVM_Context& context)
{
    if (IntEntry(context, dict, "ImageType", 1) == 3)
        return ReadMaskedImage(image, dict, context);
    std::vector<double> decode;
    ReadImageFields(image, dict, context, decode);
    std::string data;
    if (const std::optional<bool> answer =
            AnswerWhenStopped(ReadDictionarySamples(image, dict, context, data)))
        return *answer;
    if (std::unique_ptr<CQN_Image> raster = RasterOfSamples(image, std::move(data), decode, context))
        Deliver(image, std::move(raster), context);
    return true;
}

bool ReadBinaryImage(CQN_PostscriptParser_Image& image, const CQN_PostscriptVM_Object_String& block,
                     CQN_PostscriptVM_Context& context)
{
    if (block.firstLine != "img" && block.firstLine != "beginimage")
        return true;
    std::optional<Obj> top = context.operandStack.Pop();
    if (!top)
        return context.Fail(PostscriptError::StackUnderflow);
    const CQN_PostscriptVM_Object_Dict* dict = top->AsDict();
    if (dict == nullptr)
        return true;
    const auto intOf = [&](std::string_view a, std::string_view b, std::int32_t fallback) {
        return IntEntry(context, *dict, a, IntEntry(context, *dict, b, fallback));
    };
    image.width = intOf("W", "Width", 0);
    image.height = intOf("H", "Height", 0);
    image.bitsPerComponent = IntEntry(context, *dict, "BitPerComponent", 8);
    image.multipleSources = Entry(context, *dict, "MultipleDataSources") != nullptr;
    image.matrix = CQN_Matrix();
    const Obj* m = Entry(context, *dict, "M");
    if (m == nullptr || m->AsArray() == nullptr)
        m = Entry(context, *dict, "ImageMatrix");
    if (m != nullptr && m->AsArray() != nullptr && m->AsArray()->Size() == 6)
        (void)PostscriptArrayToMatrix(*m->AsArray(), image.matrix);

    std::string samples;
    const std::string_view bytes = block.Bytes();
    const Obj* agm = context.dictStack.userdict.IsNull()
                         ? nullptr
                         : context.dictStack.userdict.AsDict()->Get(context.Intern("Adobe_AGM_Image"));
    if (agm != nullptr && agm->AsDict() != nullptr) {
        const Obj* filters = agm->AsDict()->Get(context.Intern("AGMIMG_fl"));
        if (filters == nullptr || filters->AsFile() == nullptr)
            filters = agm->AsDict()->Get(context.Intern("AGMIMG_filter"));
        if (filters == nullptr || filters->AsFile() == nullptr || filters->AsFile()->filters.empty())
            return true;
        std::string data(bytes);
        for (const PostscriptFilter filter : filters->AsFile()->filters) {
            std::string next;
            if (!PostscriptDecodeFilter(filter, data, next))
                return true;
            data.swap(next);
        }
        samples = std::move(data);
    } else if (const Obj* source = Entry(context, *dict, "DataSource");
               source != nullptr && source->AsArray()) {
        // The data procedure reads the block through currentfile.
        auto file = std::make_shared<CQN_PostscriptVM_Object_File>();
        file->source = bytes;
        context.fileStack.Push(Obj::Of(PostscriptType::File, file));
        const Obj procedure = *source;
        const CQN_PostscriptVM_Object_Array& elements = *procedure.AsArray();
        bool readSome = true;
        const std::size_t depth = context.operandStack.Size();
        while (readSome && file->position < file->source.size() && !context.Fatal()) {
            const std::size_t before = file->position;
            for (std::size_t i = 0; i < elements.Size(); ++i)
                if (!ExecuteToken(context, elements.At(i)))
                    break;
            readSome = file->position > before;
            // What a pass returns (its string of samples) belongs to the
            // picture, as with image: the operands below stay as they were.
            while (context.operandStack.Size() > depth)
                (void)context.operandStack.Pop();
        }
        (void)file->DecodeConsumed(samples);
        (void)context.fileStack.Pop();
        if (context.Fatal())
            return false;
    } else {
        return true;
    }

    std::unique_ptr<CQN_Image> raster = NewRaster(image.width, image.height);
    if (!raster)
        return true;
    CQN_PostscriptVM_Object_GState& state = context.gstateStack.CurrentGState();
    const std::string space = state.GetColorSpaceName();
    int count = state.GetColorComponentCount();
    const std::int64_t pixels = static_cast<std::int64_t>(image.width) * image.height;
    if (space != "DeviceCMYK" && space != "DeviceRGB") {
        const std::int64_t c = static_cast<std::int64_t>(samples.size()) / pixels;
        count = c >= 4 ? 4 : static_cast<int>(c);
        std::int64_t rowLength = c * image.width;
        if (const Obj* band = context.dictStack.Lookup(context, context.Intern("band"));
            c >= 4 && band != nullptr && band->Is(PostscriptType::Integer) && band->GetInt() >= c)
            rowLength = static_cast<std::int64_t>(band->GetInt()) * image.width;
        if (count == 4 || count == 3 || count == 1) {
            // Keep only the planes used, row by row.
            std::string planes;
            for (std::int64_t y = 0; y < image.height; ++y) {
                const std::size_t from = static_cast<std::size_t>(y * rowLength);
                if (from >= samples.size())
                    break;
                planes.append(samples.substr(from, static_cast<std::size_t>(count) * image.width));
            }
            ConvertInterleaved(*raster, planes,
                               count == 4   ? "DeviceCMYK"
                               : count == 3 ? "DeviceRGB"
                                            : "DeviceGray",
                               count, true);
        }
    } else {
        ConvertInterleaved(*raster, samples, space, count, true);
    }
    image.image = std::move(raster);
    return true;
}

bool ReadImageOperands(PostscriptImageOperands form, CQN_PostscriptVM_Context& context)
{
    const auto pop = [&context](Obj& out) {
        std::optional<Obj> o = context.operandStack.Pop();
        if (!o)
            return context.Fail(PostscriptError::StackUnderflow);
        out = std::move(*o);
        return true;
    };
    int count = 1;
    bool multiple = false;
    if (form == PostscriptImageOperands::Color) {
        Obj components, multi;
        if (!pop(components) || !pop(multi))
            return false;
        if (!components.Is(PostscriptType::Integer) || !multi.Is(PostscriptType::Boolean))
            return context.Fail(PostscriptError::TypeCheck);
        count = components.GetInt();
        if (count != 1 && count != 3 && count != 4)
            return context.Fail(PostscriptError::RangeCheck);
        multiple = multi.GetBool() && count > 1;
    }
    std::vector<Obj> sources(multiple ? static_cast<std::size_t>(count) : 1);
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
        if (!pop(*it))
            return false;
    Obj matrix, depth, height, width;
    if (!pop(matrix) || !pop(depth) || !pop(height) || !pop(width))
        return false;
    const bool mask = form == PostscriptImageOperands::Mask;
    if (!width.IsNumber() || !height.IsNumber() ||
        (mask ? !depth.Is(PostscriptType::Boolean) : !depth.IsNumber()) || matrix.AsArray() == nullptr)
        return context.Fail(PostscriptError::TypeCheck);

    CQN_PostscriptParser_Image image;
    image.width = width.GetInt();
    image.height = height.GetInt();
    image.bitsPerComponent = mask ? 1 : depth.GetInt();
    image.multipleSources = multiple;
    if (matrix.AsArray()->Size() == 6)
        (void)PostscriptArrayToMatrix(*matrix.AsArray(), image.matrix);
    image.boxFound = FindCorelBoundingBox(context, image.boxWidth, image.boxHeight);
    const int bits = image.bitsPerComponent;
    if (image.width <= 0 || image.height <= 0 ||
        (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 12) ||
        static_cast<std::int64_t>(image.width) * image.height > PostscriptLimits::kImagePixels)
        return true; // no samples to read; the image is skipped
    const std::int64_t row = (static_cast<std::int64_t>(image.width) * (multiple ? 1 : count) * bits + 7) / 8;
    const std::int64_t wanted = row * image.height;
    if (context.memory->used + wanted * static_cast<std::int64_t>(sources.size()) > context.memoryLimit)
        return context.FailFatal(PostscriptError::LimitCheck);

    std::string data;
    if (!ReadSamples(context, sources, row, image.height, data))
        return false;
    if (mask) {
        DeliverStencil(image, data, depth.GetBool(), context);
        return !context.Fatal();
    }
    const char* space = count == 4 ? "DeviceCMYK" : count == 3 ? "DeviceRGB" : "DeviceGray";
    DeliverImage(image, std::move(data), space, count, context);
    return true;
}
