/*
 * Decodes BMP, GIF, PNG, JPEG and TIFF files into one packed pixel layout and picks the decoder
 * for a file by its extension and content. Each loader first drops the old picture, then fills
 * pixels_, width_, height_ and bitsPerPixel_; RenderToImage and CopyPixels read those four fields
 * through ConvertPixels, so they do nothing useful before a successful load. The registry holds
 * prototypes that only test files and create instances, while loading happens in the new instance.
 * The cancelled callback has to be set before the load, because the loaders hand it to their
 * decoders at that point.
 */
#include "imaging/import/MediaImporter.h"

#include "foundation/files/FilePath.h"
#include "imaging/Resample.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/FileBytes.h"
#include "imaging/codecs/Gif.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

namespace {

// Enough for the signature tests that use it: BMP and TIFF ask for at least 8 bytes, and a PNG
// signature is 8 bytes long.
constexpr size_t kSignatureBytes = 16;

std::optional<std::vector<uint8_t>> FirstBytes(const std::string& path)
{
    return imaging_files::ReadPrefix(path, kSignatureBytes);
}

/// The pixel conversion shared by RenderToImage and CopyPixels.
void ConvertPixels(const std::vector<uint8_t>& source, int width, int sourceBits, const CQN_PixelRect& r,
                   int targetBits, uint8_t* target)
{
    // Bytes per pixel on each side, so 24 bits gives 3 and 32 gives 4. Nothing here checks bounds;
    // both callers validate the rectangle and the target depth first.
    const size_t in = static_cast<size_t>(sourceBits / 8);
    const size_t out = static_cast<size_t>(targetBits / 8);
    for (int y = r.top; y < r.bottom; ++y) {
        // Source rows span the full picture width, so each row start is computed anew. With width
        // 10, left 3, top 2 and 3 bytes per pixel it is (2 * 10 + 3) * 3 = 69. The target pointer
        // simply runs on, which packs the rectangle's rows without padding.
        const uint8_t* s =
            source.data() +
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(r.left)) * in;
        for (int x = r.left; x < r.right; ++x, s += in, target += out) {
            // A single-byte pixel is a grey level and is repeated in all three colour channels.
            if (in == 1) {
                target[0] = target[1] = target[2] = s[0];
            } else {
                target[0] = s[0];
                target[1] = s[1];
                target[2] = s[2];
            }
            // A source without alpha becomes fully opaque. Going from 32 to 24 bits drops the
            // alpha without blending, so the stored colour shows as it is.
            if (out == 4)
                target[3] = in == 4 ? s[3] : 255;
        }
    }
}

} // namespace

// The fallback for importers that read no resolution of their own, such as GIF: 72 in both
// directions, reported as a success.
bool CQN_MediaImporter::GetResolution(int& x, int& y) const
{
    x = 72;
    y = 72;
    return true;
}

void CQN_MediaImporter::Resize(int width, int height)
{
    if (pixels_.empty() || (width == width_ && height == height_))
        return;
    std::vector<uint8_t> resampled =
        ResampleImagePixels(pixels_.data(), {0, 0, width_, height_}, {0, 0, width, height}, bitsPerPixel_);
    // An empty result means the resampling failed. The old pixels and size then stay together, so
    // the importer still holds a consistent picture.
    if (resampled.empty())
        return;
    pixels_ = std::move(resampled);
    width_ = width;
    height_ = height;
}

// Accepts nothing unless a format overrides it. The GIF importer does not, because its TestFile
// goes through the decoder instead.
bool CQN_MediaImporter::TestHeader(const uint8_t*, size_t) const
{
    return false;
}

bool CQN_MediaImporter::CopyToImage(CQN_Image&)
{
    return false;
}

// Builds the converted pixels in a separate buffer and touches the image's own pixels only once
// that has worked. The importer keeps its picture, so several rectangles or depths can be rendered
// from one load.
bool CQN_MediaImporter::RenderToImage(CQN_Image& image, const CQN_PixelRect* rectangle, int bitsPerPixel)
{
    if (pixels_.empty() || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    const CQN_PixelRect whole{0, 0, width_, height_};
    // A null rectangle means the whole picture. Right and bottom are exclusive, so in a picture
    // 100 wide, right may be 100 but not 101. An empty rectangle is refused here.
    const CQN_PixelRect r = rectangle ? *rectangle : whole;
    if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.Width() <= 0 ||
        r.Height() <= 0)
        return false;
    // PNG answers 1 when the picture has an alpha channel and 0 otherwise; GIF answers -1, which
    // leaves the image's tag alone.
    const int tag = RenderTag();
    if (tag >= 0)
        image.SetTag(static_cast<uint8_t>(tag));
    std::vector<uint8_t> converted;
    try {
        converted.resize(static_cast<size_t>(r.Width()) * static_cast<size_t>(r.Height()) *
                         static_cast<size_t>(bitsPerPixel / 8));
    } catch (const std::bad_alloc&) {
        // Lets the caller tell a want of memory from damaged data, through WasTooLarge.
        tooLarge_ = true;
        return false;
    }
    ConvertPixels(pixels_, width_, bitsPerPixel_, r, bitsPerPixel, converted.data());
    image.Release();
    if (!image.TakePixels(std::move(converted), r.Width(), r.Height(), bitsPerPixel))
        return false;
    if (RendersResolution()) {
        // The 72s matter because GetResolution may return false without writing its arguments, as
        // the TIFF importer does for a file not measured in inches. Its result can therefore be
        // ignored here.
        int x = 72, y = 72;
        (void)GetResolution(x, y);
        image.SetResolution(x, y);
    }
    return true;
}

// The target must hold width * height * bitsPerPixel / 8 bytes of the rectangle: 100 x 50 at 32
// bits needs 20,000. A bad argument returns silently with the buffer untouched, and an empty
// rectangle writes nothing.
void CQN_MediaImporter::CopyPixels(uint8_t* target, const CQN_PixelRect* rectangle, int bitsPerPixel) const
{
    if (pixels_.empty() || target == nullptr || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return;
    const CQN_PixelRect whole{0, 0, width_, height_};
    const CQN_PixelRect r = rectangle ? *rectangle : whole;
    if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_)
        return;
    ConvertPixels(pixels_, width_, bitsPerPixel_, r, bitsPerPixel, target);
}

bool CQN_MediaImporter::GetFormatInfo(CQN_MediaFormatInfo& info) const
{
    if (pixels_.empty())
        return false;
    // The values are matched to the struct's fields by position, the first being the reserved one,
    // so their order must follow the declaration.
    info = CQN_MediaFormatInfo{0, width_, height_, bitsPerPixel_, FormatName()};
    return true;
}

// BMP ---------------------------------------------------------------------

bool CQN_MediaImporterBmp::LoadFile(const std::string& path)
{
    FreePixels();
    CQN_DecodeCancel cancel(cancelled);
    CQN_ImageBmp image;
    const bool loaded = image.LoadFile(path, &cancel);
    // Copied before the early return so that WasCancelled is right for a failed load too.
    cancelSeen_ = cancel.Seen();
    if (!loaded)
        return false;
    width_ = image.Width();
    height_ = image.Height();
    bitsPerPixel_ = 24;
    pixels_ = image.TakeBuffer();
    // A zero resolution in the file counts as not given and becomes 72, separately for each axis.
    dpiX_ = image.DpiX() == 0 ? 72 : image.DpiX();
    dpiY_ = image.DpiY() == 0 ? 72 : image.DpiY();
    return true;
}

bool CQN_MediaImporterBmp::GetResolution(int& x, int& y) const
{
    x = dpiX_;
    y = dpiY_;
    return true;
}

bool CQN_MediaImporterBmp::TestHeader(const uint8_t* bytes, size_t length) const
{
    return bytes != nullptr && length >= 8 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool CQN_MediaImporterBmp::TestFile(const std::string& path) const
{
    const auto bytes = FirstBytes(path);
    return bytes && TestHeader(bytes->data(), bytes->size());
}

// GIF ---------------------------------------------------------------------

bool CQN_MediaImporterGif::LoadFile(const std::string& path)
{
    FreePixels();
    // Reset here because a file that cannot be opened returns before any cancel object exists;
    // otherwise the answer of an earlier load would remain.
    cancelSeen_ = false;
    GifDecoder decoder;
    if (!decoder.OpenFile(path))
        return false;
    CQN_DecodeCancel cancel(cancelled);
    decoder.SetCancel(&cancel);
    CQN_Image image;
    const bool decoded = DecodeGif(decoder, image);
    cancelSeen_ = cancel.Seen();
    if (!decoded)
        return false;
    width_ = image.Width();
    height_ = image.Height();
    bitsPerPixel_ = 32;
    pixels_ = image.TakeBuffer();
    return true;
}

bool CQN_MediaImporterGif::TestFile(const std::string& path) const
{
    GifDecoder decoder;
    // Uses a decoder of its own, so testing a file leaves the importer's state unchanged. That
    // lets the const prototypes in the registry run it.
    return TestGifFile(decoder, path);
}

// PNG ---------------------------------------------------------------------

bool CQN_MediaImporterPng::LoadFile(const std::string& path)
{
    FreePixels();
    cancelSeen_ = false;
    auto bytes = imaging_files::ReadAll(path);
    if (!bytes)
        return false;
    return LoadFromMemory(std::move(*bytes));
}

bool CQN_MediaImporterPng::LoadFromMemory(std::vector<uint8_t> bytes)
{
    // Cleared again although LoadFile has done so, because this method is also called directly. An
    // alpha_ left from an earlier picture would make RenderTag answer 1 for an opaque one.
    FreePixels();
    alpha_.clear();
    fileBytes_ = std::move(bytes);
    PngDecoded decoded;
    CQN_DecodeCancel cancel(cancelled);
    const bool ok = DecodePngStream(fileBytes_.data(), fileBytes_.size(), decoded, &cancel);
    cancelSeen_ = cancel.Seen();
    // Taken before the failure return, since a picture refused for its size is just the case the
    // caller asks about.
    tooLarge_ = decoded.tooLarge;
    if (!ok)
        return false;
    dpiX_ = decoded.dpiX;
    dpiY_ = decoded.dpiY;
    const size_t count = static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height);
    // Four channels fill alpha_, whose being non-empty is what RenderTag looks at. Three channels
    // leave it empty.
    if (decoded.channels == 4) {
        alpha_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // A fully transparent pixel may hold any colour, so it is made white: (10, 20, 30, 0)
            // becomes (255, 255, 255, 0). A later conversion to 24 bits, which drops the alpha,
            // then shows white there. Partly transparent pixels keep their colour.
            uint8_t* p = &decoded.rows[i * 4];
            if (p[3] == 0)
                p[0] = p[1] = p[2] = 255;
            alpha_[i] = p[3];
        }
        pixels_ = std::move(decoded.rows);
        bitsPerPixel_ = 32;
    } else {
        // A bKGD colour only suggests what to show the picture against; it
        // makes no pixel transparent, so an opaque picture stays opaque.
        pixels_ = std::move(decoded.rows);
        bitsPerPixel_ = 24;
    }
    width_ = decoded.width;
    height_ = decoded.height;
    return true;
}

bool CQN_MediaImporterPng::GetResolution(int& x, int& y) const
{
    x = dpiX_;
    y = dpiY_;
    return true;
}

bool CQN_MediaImporterPng::TestHeader(const uint8_t* bytes, size_t length) const
{
    return IsPngSignature(bytes, length);
}

bool CQN_MediaImporterPng::TestFile(const std::string& path) const
{
    const auto bytes = FirstBytes(path);
    return bytes && TestHeader(bytes->data(), bytes->size());
}

// JPEG --------------------------------------------------------------------

bool CQN_MediaImporterJpg::LoadFile(const std::string& path)
{
    FreePixels();
    cancelSeen_ = false;
    lastError_ = 0;
    dpiX_ = dpiY_ = densityUnit_ = 0;
    const auto bytes = imaging_files::ReadAll(path);
    if (!bytes || bytes->empty())
        return false;
    return LoadFromMemory(bytes->data(), bytes->size());
}

// Decodes first, then settles the resolution, then turns the picture upright. The EXIF data is
// read from the same bytes, so data must stay valid until the method returns.
bool CQN_MediaImporterJpg::LoadFromMemory(const uint8_t* data, size_t length)
{
    FreePixels();
    lastError_ = 0;
    dpiX_ = dpiY_ = densityUnit_ = 0;
    JpegDecodeResult result;
    CQN_DecodeCancel cancel(cancelled);
    const bool decoded = DecodeJpeg(data, length, JpegCmykOutput::Rgb24, result, &cancel);
    cancelSeen_ = cancel.Seen();
    if (!decoded) {
        // Kept for LastDecoderError; both load methods set it back to 0 at their start.
        lastError_ = result.lastErrorCode;
        return false;
    }
    ExifOrientationReader exif;
    const bool hasExif = exif.LoadFromMemory(data, length);
    // The file's own density wins over EXIF. Unit 1 is dots per inch and is taken as it stands;
    // unit 2 is dots per centimetre, so 118 becomes 118 * 2.54 = 299.72, rounded to 300. EXIF is
    // asked only when the density has neither unit.
    if (result.densityUnit == 1) {
        dpiX_ = result.xDensity;
        dpiY_ = result.yDensity;
        densityUnit_ = 1;
    } else if (result.densityUnit == 2) {
        dpiX_ = static_cast<int>(std::lround(result.xDensity * 2.54));
        dpiY_ = static_cast<int>(std::lround(result.yDensity * 2.54));
        densityUnit_ = 2;
    } else if (hasExif && exif.GetResolution(dpiX_, dpiY_)) {
        densityUnit_ = 1;
    }
    // Fills in an axis that is still zero. With no usable unit and no EXIF resolution both become
    // 72 while densityUnit_ stays 0, and GetResolution then answers false.
    if (dpiX_ == 0)
        dpiX_ = 72;
    if (dpiY_ == 0)
        dpiY_ = 72;

    CQN_Image upright;
    if (!upright.TakePixels(std::move(result.pixels), result.width, result.height, 24))
        return false;
    if (hasExif) {
        const int orientation = exif.GetOrientation();
        ApplyExifOrientation(upright, orientation);
        // A quarter turn or a transpose swaps the axes, and their resolutions with them.
        if (orientation >= 5 && orientation <= 8)
            std::swap(dpiX_, dpiY_);
    }
    // Read back from the turned image, not from the decoder's result: a 4000 x 3000 photo with
    // orientation 6 ends up 3000 x 4000.
    width_ = upright.Width();
    height_ = upright.Height();
    bitsPerPixel_ = 24;
    pixels_ = upright.TakeBuffer();
    return true;
}

bool CQN_MediaImporterJpg::GetResolution(int& x, int& y) const
{
    // The arguments are filled even when the answer is false, so a caller that ignores the result
    // still gets 72.
    if (densityUnit_ < 1) {
        x = 72;
        y = 72;
        return false;
    }
    x = dpiX_;
    y = dpiY_;
    return true;
}

bool CQN_MediaImporterJpg::TestHeader(const uint8_t* bytes, size_t length) const
{
    return TestJpegHeader(bytes, length);
}

bool CQN_MediaImporterJpg::TestFile(const std::string& path) const
{
    // The header may be preceded by large EXIF and profile markers.
    const auto bytes = imaging_files::ReadPrefix(path, 1 << 20);
    return bytes && TestJpegHeader(bytes->data(), bytes->size());
}

// Hands the buffer over instead of converting it, which avoids a second copy but empties the
// importer: after a success, another CopyToImage or RenderToImage returns false until the next
// load. Unlike RenderToImage, it sets neither tag nor resolution.
bool CQN_MediaImporterJpg::CopyToImage(CQN_Image& image)
{
    if (pixels_.empty())
        return false;
    const int w = width_, h = height_;
    if (!image.TakePixels(std::move(pixels_), w, h, 24))
        return false;
    // Sets the size to zero as well, so that it agrees with the pixels that were moved away.
    FreePixels();
    return true;
}

// TIFF --------------------------------------------------------------------

namespace {

/// Whether a file of its size could describe so many pixels. Fax coding packs
/// a blank row into a bit, so the bound is generous; it only stops a few
/// hundred bytes from claiming a picture of hundreds of megabytes, which
/// would be allocated and filled before the damage shows.
bool TiffCouldHoldPixels(const std::string& path, uint64_t pixels)
{
    constexpr uint64_t kPixelsPerFileByte = 16384;
    constexpr uint64_t kAlwaysAllowed = uint64_t{1} << 24;
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    // The two limits meet at 1024 bytes. A 200-byte file may still claim 16,777,216 pixels, such
    // as 4096 x 4096, while a 10,000-byte file may claim 163,840,000. If the size cannot be read,
    // the file is refused.
    return !ec && pixels <= std::max(size * kPixelsPerFileByte, kAlwaysAllowed);
}

/// Reads the picture top row first into width x height RGBA words, as
/// TIFFReadRGBAImageOriented does, but a band of whole strips or tile rows at
/// a time so that the cancel is asked between bands.
bool ReadTiffRgba(TIFF* tiff, uint32_t width, uint32_t height, uint32_t* raster, CQN_DecodeCancel& cancel)
{
    // libtiff writes its reason into this buffer and expects room for 1024 characters. The text is
    // not passed on.
    char message[1024] = {};
    if (TIFFRGBAImageOK(tiff, message) == 0)
        return false;
    TIFFRGBAImage image{};
    if (TIFFRGBAImageBegin(&image, tiff, 0, message) == 0)
        return false;
    // Has to follow TIFFRGBAImageBegin, which fills the structure and sets its own default
    // orientation.
    image.req_orientation = ORIENTATION_TOPLEFT;
    // A file stored bottom row first fills each band from its end, so the
    // bands go into the raster from the bottom up.
    const bool bottomUp =
        image.orientation == ORIENTATION_BOTLEFT || image.orientation == ORIENTATION_BOTRIGHT ||
        image.orientation == ORIENTATION_LEFTBOT || image.orientation == ORIENTATION_RIGHTBOT;
    // The number of rows that are decoded together: the tile length, or the rows per strip.
    uint32_t unit = 0;
    if (TIFFIsTiled(tiff) != 0) {
        if (TIFFGetField(tiff, TIFFTAG_TILELENGTH, &unit) != 1)
            unit = 0;
    } else if (TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &unit) != 1) {
        unit = 0;
    }
    // A file that gives no rows per strip gets libtiff's huge default, meaning one strip for the
    // whole picture. Cutting it to the height also bounds the multiplication below.
    if (unit == 0 || unit > height)
        unit = height;
    // Whole units keep every strip or tile decoded once; about 64 rows a band.
    const uint32_t band = std::min(height, unit * std::max<uint32_t>(1, 64 / unit));
    bool ok = true;
    for (uint32_t row = 0; ok && row < height; row += band) {
        const uint32_t rows = std::min(band, height - row);
        // Leaves the loop instead of returning, so that TIFFRGBAImageEnd still releases what Begin
        // set up.
        if (cancel.Poll(rows)) {
            ok = false;
            break;
        }
        image.row_offset = static_cast<int>(row);
        image.col_offset = 0;
        // For a height of 100 and bands of 40 stored bottom up, the bands land at rows 60, 20 and
        // 0; the last one has only 20 rows.
        const uint32_t at = bottomUp ? height - row - rows : row;
        ok = TIFFRGBAImageGet(&image, raster + static_cast<size_t>(at) * width, width, rows) == 1;
    }
    TIFFRGBAImageEnd(&image);
    return ok;
}

} // namespace

bool CQN_MediaImporterTiff::LoadFile(const std::string& path)
{
    FreePixels();
    cancelSeen_ = false;
    if (path.empty())
        return false;
    // These handlers apply to the whole process. Null silences libtiff's messages, and failures
    // are seen only through return values.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr)
        return false;
    uint32_t width = 0, height = 0;
    uint16_t unit = 1;
    float rx = 0, ry = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // An absent unit counts as 1, which is not inches, so GetResolution then answers false.
    if (TIFFGetField(tiff, TIFFTAG_RESOLUTIONUNIT, &unit) != 1)
        unit = 1;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &rx) != 1)
        rx = 0;
    if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &ry) != 1)
        ry = 0;
    resolutionUnit_ = unit;
    resolutionX_ = rx;
    resolutionY_ = ry;
    bitsPerPixel_ = 32;
    bool ok = true;
    if (width > 0 && height > 0) {
        // Both checks come before any allocation, since width and height are only claims made by
        // the file. The product is widened to 64 bits because 70,000 x 70,000 would not fit in 32.
        const uint64_t bytes = CheckedDecodedImageBytes(width, height, 32);
        if (bytes == 0 || !TiffCouldHoldPixels(path, uint64_t{width} * height)) {
            ok = false;
        } else {
            try {
                // The raster and pixels_ exist side by side during the copy, 4 bytes per pixel
                // each, so a 4000 x 3000 picture needs 96,000,000 bytes for a moment.
                std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
                CQN_DecodeCancel cancel(cancelled);
                ok = ReadTiffRgba(tiff, width, height, raster.data(), cancel);
                cancelSeen_ = cancel.Seen();
                if (ok) {
                    pixels_.resize(static_cast<size_t>(bytes));
                    for (size_t i = 0; i < raster.size(); ++i) {
                        // libtiff packs the four channels into one word. Its macros take them out
                        // by shifting, which gives red, green, blue, alpha in memory on any byte
                        // order.
                        const uint32_t p = raster[i];
                        pixels_[i * 4] = static_cast<uint8_t>(TIFFGetR(p));
                        pixels_[i * 4 + 1] = static_cast<uint8_t>(TIFFGetG(p));
                        pixels_[i * 4 + 2] = static_cast<uint8_t>(TIFFGetB(p));
                        pixels_[i * 4 + 3] = static_cast<uint8_t>(TIFFGetA(p));
                    }
                    width_ = static_cast<int>(width);
                    height_ = static_cast<int>(height);
                }
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
    }
    TIFFClose(tiff);
    if (!ok)
        FreePixels();
    return ok;
}

bool CQN_MediaImporterTiff::GetResolution(int& x, int& y) const
{
    // Returns without writing x or y, so callers must give them a value first.
    if (resolutionUnit_ != RESUNIT_INCH)
        return false;
    x = static_cast<int>(resolutionX_);
    y = static_cast<int>(resolutionY_);
    if (x == 0)
        x = 72;
    if (y == 0)
        y = 72;
    return true;
}

bool CQN_MediaImporterTiff::TestHeader(const uint8_t* bytes, size_t length) const
{
    // Compares only the byte-order mark, II for little-endian or MM for big-endian, and asks for
    // the 8 bytes of a full TIFF header.
    return bytes != nullptr && length > 7 &&
           ((bytes[0] == 'I' && bytes[1] == 'I') || (bytes[0] == 'M' && bytes[1] == 'M'));
}

bool CQN_MediaImporterTiff::TestFile(const std::string& path) const
{
    const auto bytes = FirstBytes(path);
    return bytes && TestHeader(bytes->data(), bytes->size());
}

// Registry ------------------------------------------------------------------

bool MediaImportManager::RegisterImporter(const FileTypeKey& key, CQN_MediaImporter* importer, Kind kind)
{
    // The entry stores a borrowed pointer. The importer must also be given to AddImporter, or
    // otherwise outlive the manager's lookups.
    if (kind == Kind::ByExtension)
        byExtension_.push_back({key, importer});
    else if (kind == Kind::Unlisted)
        unlisted_.push_back({key, importer});
    return true;
}

// Tries the importers filed under the extension first. If the extension is known but the content
// is not its type, such as a PNG named photo.jpg, the second pass tests every listed importer by
// content. An absent or unknown extension gives null without opening the file.
std::unique_ptr<CQN_MediaImporter>
MediaImportManager::CreateImporterByExtension(const std::string& path) const
{
    FileTypeKey fileKey;
    fileKey.SetFromPath(CQN_FilePath(path));
    if (fileKey.IsEmpty())
        return nullptr;
    bool matched = false;
    for (const Entry& entry : byExtension_) {
        if (!entry.key.Shares(fileKey))
            continue;
        matched = true;
        if (entry.importer->TestFile(path))
            return entry.importer->CreateInstance();
    }
    if (!matched)
        return nullptr;
    for (const Entry& entry : byExtension_)
        if (entry.importer->TestFile(path))
            return entry.importer->CreateInstance();
    return nullptr;
}

std::unique_ptr<CQN_MediaImporter> MediaImportManager::CreateImporterForFile(const std::string& path) const
{
    if (auto found = CreateImporterByExtension(path))
        return found;
    // Reached for names such as photo.dat or photo. The prototypes are asked in the order they
    // were added, and the first to accept wins.
    for (const auto& importer : importers_)
        if (importer->TestFile(path))
            return importer->CreateInstance();
    return nullptr;
}

void RegisterStandardImporters(MediaImportManager& manager)
{
    // Makes a second call harmless, but also means that nothing is added to a manager that already
    // owns an importer.
    if (manager.ImporterCount() > 0)
        return;
    auto add = [&manager](const FileTypeKey& key, std::unique_ptr<CQN_MediaImporter> importer) {
        (void)manager.RegisterImporter(key, importer.get(), MediaImportManager::Kind::Unlisted);
        (void)manager.RegisterImporter(key, importer.get(), MediaImportManager::Kind::ByExtension);
        // The move comes last because it empties the local pointer. The object itself stays at its
        // address, so the borrowed pointers in the two tables remain valid as importers_ grows.
        manager.AddImporter(std::move(importer));
    };
    add({"bmp"}, std::make_unique<CQN_MediaImporterBmp>());
    add({"gif"}, std::make_unique<CQN_MediaImporterGif>());
    add({"png"}, std::make_unique<CQN_MediaImporterPng>());
    add({"jpg", "jpeg"}, std::make_unique<CQN_MediaImporterJpg>());
    add({"tiff", "tif"}, std::make_unique<CQN_MediaImporterTiff>());
}

bool LoadPictureFile(const MediaImportManager& manager, const std::string& path, CQN_Image& image,
                     int bitsPerPixel, const std::function<bool()>& cancelled, bool* tooLarge)
{
    // A new instance for this one load, so the callback and the pixels never enter the shared
    // manager.
    std::unique_ptr<CQN_MediaImporter> importer = manager.CreateImporterForFile(path);
    if (!importer)
        return false;
    importer->cancelled = cancelled;
    const bool loaded = importer->LoadFile(path) && importer->RenderToImage(image, nullptr, bitsPerPixel);
    // Written only when an importer was found and then failed. After a success, or when no
    // importer takes the file, the caller's variable keeps its earlier value.
    if (!loaded && tooLarge != nullptr)
        *tooLarge = importer->WasTooLarge();
    return loaded;
}
