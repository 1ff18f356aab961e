// The raster image object: loading through the importers, the stored file and
// its thumbnail, the frame, cloning with a shared picture, and drawing.

#include "model/image/ObjectImage.h"

#include "model/image/ImageFileCache.h"

#include "imaging/Image.h"
#include "imaging/codecs/FileBytes.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"

#include "foundation/bits/BitReader.h"
#include "foundation/bits/BitStream.h"
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/AtomicFileWriter.h"

#include <cairo.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unistd.h>

/// The decoded picture and its thumbnail, shared by an image and its clones,
/// with the cairo surface the thumbnail is drawn from.
struct CQN_VeskImagePicture
{
    // Empty when the stored file did not decode; after SetImage with ImagePreview it holds a copy
    // of at most 720 pixels a side, so its size can differ from the object's pixel_width and
    // pixel_height.
    CQN_Image full;
    CQN_Image thumbnail;
    cairo_surface_t* surface = nullptr;

    CQN_VeskImagePicture() = default;
    CQN_VeskImagePicture(const CQN_VeskImagePicture&) = delete;
    CQN_VeskImagePicture& operator=(const CQN_VeskImagePicture&) = delete;
    // Runs when the last image sharing this holder lets go. The surfaces own their own pixel
    // buffers, filled by MakeSurface, so they do not depend on the two images still being there.
    ~CQN_VeskImagePicture()
    {
        if (surface)
            cairo_surface_destroy(surface);
        if (fullSurface)
            cairo_surface_destroy(fullSurface);
    }

    /// Premultiplied ARGB32 pixels of the thumbnail, made on first draw.
    cairo_surface_t* Surface()
    {
        // Built once and kept. A surface that cairo could not create is kept as well, as a
        // non-null error surface, so callers check its status and not only the pointer.
        if (!surface && thumbnail.HasPixels())
            surface = MakeSurface(thumbnail);
        return surface;
    }
    /// The same of the full picture, for printing and export; made on first
    /// use, the thumbnail's when there is no full picture.
    cairo_surface_t* FullSurface()
    {
        // Has to choose by the same test as FullOrThumbnail: Draw takes the surface from here and
        // the size to scale by from there.
        if (!full.HasPixels())
            return Surface();
        if (!fullSurface)
            fullSurface = MakeSurface(full);
        return fullSurface;
    }
    [[nodiscard]] const CQN_Image& FullOrThumbnail() const { return full.HasPixels() ? full : thumbnail; }

    cairo_surface_t* fullSurface = nullptr;

private:
    // Expects rows packed without padding and 1, 3 or 4 bytes per pixel: one byte is spread as
    // grey over all three colours, and without a fourth byte the pixel is opaque. The caller owns
    // the surface returned, also when it is in an error state.
    static cairo_surface_t* MakeSurface(const CQN_Image& image)
    {
        const int w = image.Width(), h = image.Height(), bpp = image.BytesPerPixel();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            return surface;
        // Cairo asks for a flush before its pixels are touched directly and a mark_dirty
        // afterwards; without the latter it may go on using stale cached contents.
        cairo_surface_flush(surface);
        std::uint8_t* out = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const std::uint8_t* in = image.Pixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = in + (std::size_t(y) * w + x) * bpp;
                std::uint8_t r, g, b, a = 255;
                if (bpp == 1) {
                    r = g = b = p[0];
                } else {
                    r = p[0];
                    g = p[1];
                    b = p[2];
                    if (bpp == 4)
                        a = p[3];
                }
                std::uint8_t* q = out + std::size_t(y) * stride + x * 4;
                // Cairo wants colours already multiplied by alpha, and on a little-endian machine
                // an ARGB32 pixel lies in memory as blue, green, red, alpha. The product is
                // computed as int, so it cannot overflow a byte: red 200 at alpha 128 gives 25600
                // / 255 = 100.
                q[0] = std::uint8_t(b * a / 255);
                q[1] = std::uint8_t(g * a / 255);
                q[2] = std::uint8_t(r * a / 255);
                q[3] = a;
            }
        cairo_surface_mark_dirty(surface);
        return surface;
    }
};

namespace {

/// Asset files are this run's scratch copies: a crash loses nothing a later
/// run reads (start-up clears the folder, a recovery record keeps copies of
/// its own), so they are not waited for on the disk.
const CQN_AtomicFileWriter::Options kAssetWrite{.durable = false};

// Shared by every image object of the process, so each call of NewDataIds gets a number of its own
// until the 32 bits wrap.
std::uint32_t NextImageDataId = 1;

// Seeded with the process id, so that two running processes, whose counters both start at 1, tend
// to get different second ids.
std::minstd_rand& ImageIdGenerator()
{
    static std::minstd_rand generator{std::uint32_t(getpid())};
    return generator;
}

CQN_FilePath AssetFile(const std::string& name)
{
    // without the run's asset folder the picture has no place (and its
    // write fails), never one in the current folder
    CQN_FilePath file = GetAppFolders().Get(AppFolder::ProcessAssets);
    // Callers get an empty path here and need no check of their own. A failed CreateFolder is
    // likewise not reported at this point but shows up as a failed write.
    if (file.IsEmpty())
        return file;
    (void)file.CreateFolder();
    file.AppendComponent(name);
    return file;
}

// Copies the part of the rectangle that lies inside the source. For a 100 x 80 source, a crop of
// left -10, top 20, right 50, bottom 200 becomes 0, 20, 50, 80, which is a 50 x 60 picture. An
// empty or inverted rectangle, or one wholly outside, returns false.
bool Crop(const CQN_Image& source, const CQN_VeskCropRect& crop, CQN_Image& out)
{
    const int left = std::clamp(crop.left, 0, source.Width());
    const int top = std::clamp(crop.top, 0, source.Height());
    // The lower bound is the clamped left, so an inverted rectangle collapses to zero width and
    // the bounds given to std::clamp stay in order.
    const int right = std::clamp(crop.right, left, source.Width());
    const int bottom = std::clamp(crop.bottom, top, source.Height());
    if (right <= left || bottom <= top || !out.Create(right - left, bottom - top, source.BitsPerPixel()))
        return false;
    const std::size_t bpp = std::size_t(source.BytesPerPixel());
    for (int y = top; y < bottom; ++y)
        std::memcpy(out.Pixels() + std::size_t(y - top) * out.RowBytes(),
                    source.Pixels() + std::size_t(y) * source.RowBytes() + std::size_t(left) * bpp,
                    std::size_t(right - left) * bpp);
    // The pixel density does not change with the crop; LoadFromFile later sizes the object from
    // it.
    out.SetResolution(source.DpiX(), source.DpiY());
    return true;
}

// Only ever scales down; a picture that already fits is copied. With maxSide 1440, 2880 x 1000
// becomes 1440 x 500. A very thin 5760 x 2 would come out as 1440 x 0, so each side is kept at 1
// or more.
void MakeThumbnail(const CQN_Image& full, CQN_Image& thumbnail, int maxSide)
{
    const int w = full.Width(), h = full.Height();
    if (w <= maxSide && h <= maxSide) {
        (void)thumbnail.CopyFrom(full);
        return;
    }
    const double f = double(maxSide) / std::max(w, h);
    full.ResizeInto(thumbnail, std::max(1, int(w * f)), std::max(1, int(h * f)));
}

// Goes by the first bytes of the content, not by the extension, so a misnamed file is still
// recognised. An unreadable or shorter file counts as not JPEG.
bool IsJpegFile(const CQN_FilePath& path)
{
    const auto bytes = imaging_files::ReadPrefix(path.GetPathUtf8(), 3);
    return bytes && bytes->size() >= 3 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8 && (*bytes)[2] == 0xFF;
}

} // namespace

const MediaImportManager& ImageImportManager()
{
    static MediaImportManager manager = [] {
        MediaImportManager m;
        RegisterStandardImporters(m);
        return m;
    }();
    return manager;
}

// Each call needs one matching ReleaseImageFileRef while the object still holds the same stored
// path, since the release finds the entry by that path.
void AddImageFileRef(const CQN_VeskObjectImage* image)
{
    if (image)
        ImageFileCache().AddRef(image->GetStoredFile(), image->GetThumbnailFile());
}

void ReleaseImageFileRef(const CQN_VeskObjectImage* image)
{
    if (image)
        ImageFileCache().Release(image->GetStoredFile());
}

CQN_VeskObjectImage::CQN_VeskObjectImage()
{
    kind = ObjectKind::Image;
    fill_type = FillType::None;
    stroke_type = StrokeType::None;
    cutdraw_type = CutStyle::PrintCutPrint;
}

CQN_VeskObjectImage::~CQN_VeskObjectImage()
{
    ReleaseStoredFile();
}

// The pointer reaches into the shared holder: it is good only while this object or a clone keeps
// that holder. Null also when only a thumbnail is there.
const CQN_Image* CQN_VeskObjectImage::GetPicture() const
{
    return picture_ && picture_->full.HasPixels() ? &picture_->full : nullptr;
}

const CQN_Image* CQN_VeskObjectImage::GetThumbnailPicture() const
{
    return picture_ && picture_->thumbnail.HasPixels() ? &picture_->thumbnail : nullptr;
}

std::int32_t CQN_VeskObjectImage::ThumbnailWidth() const
{
    const CQN_Image* shown = GetThumbnailPicture();
    return shown != nullptr ? shown->Width() : thumbnail_width;
}

std::int32_t CQN_VeskObjectImage::ThumbnailHeight() const
{
    const CQN_Image* shown = GetThumbnailPicture();
    return shown != nullptr ? shown->Height() : thumbnail_height;
}

// Changes the names used for the next write, not the files already held. Call it before storing a
// new picture: clones carry the same ids, so writing under the old ones would overwrite the file
// they share.
void CQN_VeskObjectImage::NewDataIds()
{
    data_id = NextImageDataId++;
    // The remainder is 0 to 999998, so the id runs from 1 to 999999 and is never 0.
    data_id2 = std::uint32_t(ImageIdGenerator()() % 999999) + 1;
}

// Raises only a negative left or top to 0. Right and bottom stay as given, because the picture's
// size is not known here; Crop limits them when it cuts.
void CQN_VeskObjectImage::SetCropRect(const CQN_VeskCropRect* crop)
{
    if (crop == nullptr) {
        crop_rect.reset();
        return;
    }
    CQN_VeskCropRect c = *crop;
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    crop_rect = c;
}

// The new path must differ from the one held, because the release may delete the old file and
// would then take the new one with it. The arguments must not refer to this object's own path
// members, which the release empties.
void CQN_VeskObjectImage::TakeStoredFile(const CQN_FilePath& file, const CQN_FilePath& thumbnail)
{
    ReleaseStoredFile();
    stored_file = file;
    thumbnail_file = thumbnail;
    AddImageFileRef(this);
}

// The share is given back before the paths are cleared, since the cache is told which file by the
// path. A second call finds an empty path and counts nothing down, so calling it repeatedly does
// no harm.
void CQN_VeskObjectImage::ReleaseStoredFile()
{
    if (!stored_file.IsEmpty())
        ReleaseImageFileRef(this);
    stored_file = CQN_FilePath();
    thumbnail_file = CQN_FilePath();
}

// Names the files from the current ids and takes the thumbnail from picture_, so callers set both
// first. `image` is read only when there are no ready bytes.
bool CQN_VeskObjectImage::WriteStoredPicture(const CQN_Image& image, const std::vector<std::uint8_t>* bytes,
                                             StoredFormat format, const std::function<bool()>& cancelled)
{
    const std::string base = fmt::format("img_{}_{}", data_id, data_id2);
    const CQN_FilePath file = AssetFile(base + (format == StoredFormat::Jpeg ? ".jpg" : ".png"));
    const CQN_FilePath thumb = AssetFile(base + "_th.png");
    bool ok = false;
    if (bytes) {
        ok = WriteFileAtomically(file.GetPathUtf8(), std::span<const std::uint8_t>(*bytes), kAssetWrite);
    } else {
        const std::vector<std::uint8_t> png = PngEncodeToMemory(image, cancelled);
        // An empty encoding stands for a failed or cancelled one and is not written.
        ok = !png.empty() && WriteFileAtomically(file.GetPathUtf8(), std::span<const std::uint8_t>(png), kAssetWrite);
    }
    // Leaving before TakeStoredFile keeps the object on the stored file it had.
    if (!ok)
        return false;
    // The thumbnail file is secondary: a failure to write it does not fail the call, and its path
    // is recorded either way so that it is released together with the stored file.
    if (picture_ && picture_->thumbnail.HasPixels()) {
        const std::vector<std::uint8_t> png = PngEncodeToMemory(picture_->thumbnail);
        if (!png.empty())
            (void)WriteFileAtomically(thumb.GetPathUtf8(), std::span<const std::uint8_t>(png), kAssetWrite);
    }
    TakeStoredFile(file, thumb);
    return true;
}

// Without `store` the object itself changes only in its crop rectangle. With it, a late false can
// come after picture_ was already replaced, when the writing fails or is cancelled; LoadFromFile
// clears the picture in that case.
bool CQN_VeskObjectImage::LoadImageFile(const CQN_FilePath& path, CQN_Image& image,
                                        const CQN_VeskCropRect* crop, bool store,
                                        const std::function<bool()>& cancelled, bool* tooLarge)
{
    if (path.IsEmpty() || !path.IsRegularFile())
        return false;
    CQN_Image decoded;
    if (!LoadPictureFile(ImageImportManager(), path.GetPathUtf8(), decoded, 32, cancelled, tooLarge))
        return false;
    // Copying, scaling down and storing a large picture take as long as its
    // decoding: a Cancel is heard between the steps and in the storing too.
    const auto stop = [&cancelled] { return cancelled && cancelled(); };
    if (stop())
        return false;
    if (crop) {
        SetCropRect(crop);
        // Uses the stored rectangle, whose left and top have already been raised to 0.
        if (!Crop(decoded, *crop_rect, image))
            return false;
    } else if (decoded.HasPixels() &&
               CheckedImageBytes(decoded.Width(), decoded.Height(), decoded.BitsPerPixel()) ==
                   decoded.PixelBuffer().size()) {
        // The decoded picture is not used again: its pixels move over
        // instead of being copied.
        const int width = decoded.Width(), height = decoded.Height(), depth = decoded.BitsPerPixel();
        image.SetResolution(decoded.DpiX(), decoded.DpiY());
        // The sizes were read beforehand because TakeBuffer hands the pixels away. The move is
        // made only when the buffer has exactly the bytes that the size and depth call for;
        // otherwise CopyFrom is used.
        if (!image.TakePixels(decoded.TakeBuffer(), width, height, depth))
            return false;
    } else if (!image.CopyFrom(decoded)) {
        return false;
    }
    if (!store)
        return true;
    if (stop())
        return false;
    // A fresh holder is filled instead of the current one, because clones may share that and would
    // change along with this object.
    auto picture = std::make_shared<CQN_VeskImagePicture>();
    (void)picture->full.CopyFrom(image);
    if (stop())
        return false;
    MakeThumbnail(image, picture->thumbnail, ThumbnailMaxSide);
    if (stop())
        return false;
    picture_ = std::move(picture);
    // An uncropped JPEG keeps its own bytes; anything else is stored as PNG.
    if (!crop && IsJpegFile(path)) {
        // If the file cannot be read a second time, the flow falls through and the decoded picture
        // is stored as PNG.
        if (const auto bytes = imaging_files::ReadAll(path.GetPathUtf8()))
            return WriteStoredPicture(image, &*bytes, StoredFormat::Jpeg);
    }
    return WriteStoredPicture(image, nullptr, StoredFormat::Png, cancelled);
}

// The old stored file is given up before anything is decoded, so after a failure the object has
// neither picture nor stored file, while its name, pixel size and transform remain as they were.
bool CQN_VeskObjectImage::LoadFromFile(const CQN_FilePath& path, const CQN_VeskCropRect* crop,
                                       const std::function<bool()>& cancelled, bool* tooLarge)
{
    ReleaseStoredFile();
    NewDataIds();
    CQN_Image image;
    if (!LoadImageFile(path, image, crop, true, cancelled, tooLarge)) {
        picture_.reset();
        source_file = user_file = CQN_FilePath();
        return false;
    }
    CQN_WideString fileName;
    if (path.GetFileNameText(fileName))
        name = fileName;
    pixel_width = image.Width();
    pixel_height = image.Height();
    // Files without a resolution count as 72 dpi, which also keeps the division below away from
    // zero.
    dpi_x = image.DpiX() > 0 ? image.DpiX() : 72;
    dpi_y = image.DpiY() > 0 ? image.DpiY() : 72;
    source_file = path;
    user_file = path;
    // The old placement is dropped first, so the scale starts from one unit per pixel. A picture
    // 300 pixels wide at 300 dpi ends up 300 * 96 / 300 = 96 units wide, one inch.
    transform.SetIdentity();
    RebuildOutline();
    Scale(UnitsPerInch / dpi_x, UnitsPerInch / dpi_y, TransformStore);
    UpdateVisualBounds();
    MarkModified();
    return true;
}

bool CQN_VeskObjectImage::ReplaceImageFile(const CQN_FilePath& path)
{
    // LoadFromFile resets the transform, takes the file's name and overwrites the pixel size, so
    // what must survive is set aside first.
    const CQN_Matrix kept = transform;
    const CQN_WideString keptName = name;
    const int oldW = pixel_width, oldH = pixel_height;
    if (!LoadFromFile(path))
        return false;
    name = keptName;
    // The new picture fills the old frame.
    CQN_Matrix fit;
    fit.SetIdentity();
    // Putting 400 x 400 in place of 200 x 100 gives factors of 0.5 and 0.25: the frame keeps its
    // size and the picture is stretched to it. Without usable sizes on both sides the fit stays
    // the identity.
    if (pixel_width > 0 && pixel_height > 0 && oldW > 0 && oldH > 0) {
        fit.m[0][0] = double(oldW) / pixel_width;
        fit.m[1][1] = double(oldH) / pixel_height;
    }
    // The fit comes first, bringing the new pixels into the old pixel frame; the kept transform
    // then places that frame as before.
    transform = fit * kept;
    ApplyIdentity(0);
    UpdateVisualBounds();
    return true;
}

// False comes only from a failed copy, before the object is touched. ImageRender is not tested
// here: the picture is ready for drawing whatever the flags.
bool CQN_VeskObjectImage::SetImage(const CQN_Image& image, unsigned flags)
{
    auto picture = std::make_shared<CQN_VeskImagePicture>();
    if (flags & ImagePreview) {
        // Only the pixels are reduced, to 720 on the longer side. The frame below still takes the
        // size of the image passed in, so a preview covers the same area as the full picture
        // would.
        MakeThumbnail(image, picture->full, ThumbnailMaxSide / 2);
    } else if (!picture->full.CopyFrom(image)) {
        return false;
    }
    MakeThumbnail(picture->full, picture->thumbnail, ThumbnailMaxSide);
    picture_ = std::move(picture);
    pixel_width = image.Width();
    pixel_height = image.Height();
    // An image without a resolution leaves the object's earlier dpi in place.
    if (image.DpiX() > 0)
        dpi_x = image.DpiX();
    if (image.DpiY() > 0)
        dpi_y = image.DpiY();
    // The result of the write is dropped on purpose of the return value: the picture is in memory
    // and can be drawn even when the file could not be stored.
    if ((flags & ImageStoreNew) && !(flags & ImagePreview)) {
        NewDataIds();
        (void)WriteStoredPicture(picture_->full, nullptr, StoredFormat::Png);
    }
    RebuildOutline();
    UpdateVisualBounds();
    MarkModified();
    return true;
}

bool CQN_VeskObjectImage::StoreJpegData(const CQN_Image& decoded, const std::vector<std::uint8_t>& jpeg)
{
    // ImageStoreNew is left out so that SetImage does not first encode and store a PNG that the
    // JPEG would replace at once.
    if (!SetImage(decoded, ImageRender))
        return false;
    NewDataIds();
    return WriteStoredPicture(picture_->full, &jpeg, StoredFormat::Jpeg);
}

bool CQN_VeskObjectImage::StorePngData(const CQN_Image& decoded, const std::vector<std::uint8_t>& png)
{
    // Empty bytes are refused before the object changes. If the later write fails, the new picture
    // stays in memory while the stored file is still the previous one.
    if (png.empty() || !SetImage(decoded, ImageRender))
        return false;
    NewDataIds();
    return WriteStoredPicture(picture_->full, &png, StoredFormat::Png);
}

// The copy is not registered with the image file cache, so releasing the stored file does not
// count for it. The name comes from the current ids, and a second call writes to the same name.
bool CQN_VeskObjectImage::WriteImportCopy()
{
    if (stored_file.IsEmpty())
        return false;
    const auto bytes = stored_file.ReadData();
    if (!bytes || bytes->empty())
        return false;
    const std::string extension = stored_file.GetExtension();
    const CQN_FilePath file = AssetFile(
        fmt::format("img_import_{}_{}.{}", data_id, data_id2, extension.empty() ? "png" : extension));
    if (!WriteFileAtomically(file.GetPathUtf8(), std::span<const std::uint8_t>(*bytes), kAssetWrite))
        return false;
    source_file = file;
    return true;
}

// Prefers the file, which is decoded anew on each call; the picture in memory serves only when the
// file is absent or cannot be decoded.
bool CQN_VeskObjectImage::DecodeStoredImage(CQN_Image& out) const
{
    if (!stored_file.IsEmpty() && stored_file.IsRegularFile() &&
        LoadPictureFile(ImageImportManager(), stored_file.GetPathUtf8(), out, 32))
        return true;
    if (const CQN_Image* picture = GetPicture())
        return out.CopyFrom(*picture);
    return false;
}

bool CQN_VeskObjectImage::ReloadSurface()
{
    if (picture_ && picture_->thumbnail.HasPixels())
        return true;
    if (stored_file.IsEmpty() || !stored_file.IsRegularFile())
        return false;
    // The new holder belongs to this object alone; clones that also lack a picture decode their
    // own.
    auto picture = std::make_shared<CQN_VeskImagePicture>();
    if (!LoadPictureFile(ImageImportManager(), stored_file.GetPathUtf8(), picture->full, 32) ||
        !picture->full.HasPixels())
        return false;
    MakeThumbnail(picture->full, picture->thumbnail, ThumbnailMaxSide);
    picture_ = std::move(picture);
    return true;
}

// Works in pixel units from pixel_width and pixel_height, so set these first. The transform plays
// no part in the rectangle.
void CQN_VeskObjectImage::RebuildOutline()
{
    ClearGeometry();
    path_list.AddRect(0, 0, pixel_width, pixel_height);
    ApplyIdentity(0);
}

// The cast relies on the base clone being an image object, the type NewInstance makes. A new data
// member of this class has to be copied here too, or clones will have its default.
std::unique_ptr<CQN_VeskObject> CQN_VeskObjectImage::Clone(unsigned flags, unsigned attributes) const
{
    auto base = CQN_VeskObject::Clone(flags, attributes);
    auto* copy = static_cast<CQN_VeskObjectImage*>(base.get());
    copy->data_id = data_id;
    copy->data_id2 = data_id2;
    copy->source_file = source_file;
    copy->user_file = user_file;
    copy->pixel_width = pixel_width;
    copy->pixel_height = pixel_height;
    copy->dpi_x = dpi_x;
    copy->dpi_y = dpi_y;
    copy->thumbnail_width = thumbnail_width;
    copy->thumbnail_height = thumbnail_height;
    copy->crop_rect = crop_rect;
    copy->picture_ = picture_; // one decoded picture for every copy
    copy->stored_file = stored_file;
    copy->thumbnail_file = thumbnail_file;
    // Must follow the copying of the paths, which it reads; it balances the release in the clone's
    // destructor.
    AddImageFileRef(copy);
    return base;
}

// Returns true in every case, also when there is nothing to draw or the object is filtered out by
// the flags.
bool CQN_VeskObjectImage::Draw(CQN_DrawingContext& context, std::uint32_t flags,
                               const CQN_Color* fillArgument, const CQN_Color*)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || (!visible && !(flags & DrawHidden)) ||
        ((flags & DrawIfSelected) && !IsInSelection()) || ((flags & DrawIfNotSelected) && IsInSelection()))
        return true;
    // Only appends the frame to the current cairo path, in the nodes' own coordinates; filling,
    // stroking or clipping with it is left to the caller.
    if (flags & DrawPathOnly) {
        for (const auto& entry : path_list.Paths()) {
            const auto nodes = entry->Nodes();
            if (nodes.empty())
                continue;
            cairo_move_to(cr, nodes[0].x, nodes[0].y);
            for (std::size_t i = 1; i < nodes.size(); ++i)
                cairo_line_to(cr, nodes[i].x, nodes[i].y);
            cairo_close_path(cr);
        }
        return true;
    }
    // Tests for the holder, not for pixels: a stored file that failed to decode in ReadBinaryBlock
    // leaves an empty holder and is not decoded again on each draw.
    if (!picture_)
        (void)ReloadSurface();
    if (!picture_ || pixel_width <= 0 || pixel_height <= 0)
        return true;
    // The screen shows the thumbnail; printing draws the full picture.
    const bool print = (flags & DrawSkipScore) != 0;
    cairo_surface_t* surface = print ? picture_->FullSurface() : picture_->Surface();
    const CQN_Image& shown = print ? picture_->FullOrThumbnail() : picture_->thumbnail;
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || shown.Width() <= 0 ||
        shown.Height() <= 0)
        return true;
    // The groups around the picture may still hold a move of their own (a
    // group placed on the mat, or one being dragged): it is drawn where its
    // ancestors put it, as the paths around it are.
    const CQN_Matrix t = GetWorldMatrix();
    cairo_matrix_t m;
    // The first row of the matrix is where the x axis goes, the second the y axis and the third
    // the move, which is the order cairo takes them in.
    cairo_matrix_init(&m, t.m[0][0], t.m[0][1], t.m[1][0], t.m[1][1], t.m[2][0], t.m[2][1]);
    cairo_save(cr);
    cairo_transform(cr, &m);
    // The clip is set in frame units, before the scale to picture pixels, and keeps the smoothing
    // at the edges from painting outside the frame.
    cairo_rectangle(cr, 0, 0, pixel_width, pixel_height);
    cairo_clip(cr);
    // Each axis has its own factor, which also evens out the rounding of the thumbnail: a 5760 x 2
    // picture shown by a 1440 x 1 thumbnail is scaled by 4 and by 2.
    cairo_scale(cr, double(pixel_width) / shown.Width(), double(pixel_height) / shown.Height());
    const double alpha = std::clamp(fill_alpha, 0.0, 1.0);
    if ((flags & DrawFillArgument) && fillArgument != nullptr) {
        // A colour in place of the picture's own (a shadow): the picture's
        // coverage shapes it.
        cairo_pattern_t* coverage = cairo_pattern_create_for_surface(surface);
        cairo_pattern_set_filter(coverage, CAIRO_FILTER_GOOD);
        cairo_set_source_rgba(cr, fillArgument->red, fillArgument->green, fillArgument->blue, alpha);
        cairo_mask(cr, coverage);
        cairo_pattern_destroy(coverage);
    } else {
        cairo_set_source_surface(cr, surface, 0, 0);
        // The filter belongs to the pattern just made by cairo_set_source_surface, so it has to be
        // set after that call.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    return true;
}

void CQN_VeskObjectImage::RenderForPrint(CQN_DrawingContext& context, std::uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    // Units to device points as the print commands map their nodes: the
    // mat's turn, then the print resolution.
    const CQN_VeskDrawSettings& s = DrawSettings();
    const double w = UnitsPerInch * s.matWidth, h = UnitsPerInch * s.matHeight;
    cairo_matrix_t turn;
    // 180 is tested first because it is also above 0. It maps (x, y) to (w - x, h - y), a negative
    // turn maps it to (w - y, x) and any other positive one to (y, h - x).
    if (s.matRotation == 180)
        cairo_matrix_init(&turn, -1, 0, 0, -1, w, h);
    else if (s.matRotation < 0)
        cairo_matrix_init(&turn, 0, 1, -1, 0, w, 0);
    else if (s.matRotation > 0)
        cairo_matrix_init(&turn, 0, -1, 1, 0, 0, h);
    else
        cairo_matrix_init_identity(&turn);
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, s.printResolutionX / UnitsPerInch, s.printResolutionY / UnitsPerInch);
    cairo_matrix_t print;
    // The first matrix acts first: the turn moves by w and h in units, so it must come before the
    // scale to device points. At 300 dpi that scale is 300 / 96 = 3.125.
    cairo_matrix_multiply(&print, &turn, &scale);
    cairo_save(cr);
    cairo_transform(cr, &print);
    (void)Draw(context, flags | DrawSkipScore);
    cairo_restore(cr);
}

namespace {

constexpr std::uint32_t kImageBlockTag = 0x31474D49; // "IMG1"

} // namespace

// Stored bytes are written as they are, so a save does not encode the picture again. With neither
// file nor picture the length is 0, which ReadBinaryBlock accepts.
bool CQN_VeskObjectImage::WriteBinaryBlock(CQN_BitStream& out)
{
    std::vector<std::uint8_t> bytes;
    if (!stored_file.IsEmpty())
        if (auto read = imaging_files::ReadAll(stored_file.GetPathUtf8()))
            bytes = std::move(*read);
    if (bytes.empty())
        if (const CQN_Image* picture = GetPicture())
            bytes = PngEncodeToMemory(*picture);
    // The kind is told from the bytes themselves, so it also fits the PNG made from memory.
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    out.WriteUInt32(kImageBlockTag);
    out.WriteUInt32(std::uint32_t(pixel_width));
    out.WriteUInt32(std::uint32_t(pixel_height));
    out.WriteUInt32(std::uint32_t(dpi_x));
    out.WriteUInt32(std::uint32_t(dpi_y));
    out.WriteByte(jpeg ? 1 : 0);
    out.WriteUInt32(std::uint32_t(bytes.size()));
    out.WriteBytes(bytes);
    return true;
}

bool CQN_VeskObjectImage::ReadBinaryBlock(CQN_BitReader& in)
{
    // Yields 0 at or past the end, where the unsigned subtraction would wrap to a huge count.
    auto left = [&] {
        return in.GetLength() > in.GetBytePosition() ? in.GetLength() - in.GetBytePosition() : 0u;
    };
    // Five 32-bit values (tag, two sizes, two dpi), the kind byte and the length make 25 bytes,
    // the smallest block there can be.
    if (left() < 4 * 5 + 1 + 4 || in.ReadUInt32() != kImageBlockTag)
        return false;
    const auto w = std::int32_t(in.ReadUInt32());
    const auto h = std::int32_t(in.ReadUInt32());
    const auto dx = std::int32_t(in.ReadUInt32());
    const auto dy = std::int32_t(in.ReadUInt32());
    const bool jpeg = in.ReadByte() != 0;
    const std::uint32_t length = in.ReadUInt32();
    // The length is held against the bytes that remain before anything of that size is read. Sizes
    // above the signed range arrive as negative numbers and are refused.
    if (w < 0 || h < 0 || length > left())
        return false;
    std::vector<std::uint8_t> bytes = in.ReadBytes(length);
    bytes.resize(length); // the reader adds a terminating 0
    pixel_width = w;
    pixel_height = h;
    dpi_x = dx > 0 ? dx : 72;
    dpi_y = dy > 0 ? dy : 72;
    // A block without a picture is valid: the sizes and dpi are taken over and the picture and
    // stored file are left alone.
    if (length == 0)
        return true;
    ReleaseStoredFile();
    NewDataIds();
    const std::string base = fmt::format("img_{}_{}", data_id, data_id2);
    const CQN_FilePath file = AssetFile(base + (jpeg ? ".jpg" : ".png"));
    if (!WriteFileAtomically(file.GetPathUtf8(), std::span<const std::uint8_t>(bytes), kAssetWrite))
        return false;
    auto picture = std::make_shared<CQN_VeskImagePicture>();
    // A failed decode does not fail the read. The file is still taken as the stored file, so the
    // next WriteBinaryBlock can write the same bytes out again.
    if (LoadPictureFile(ImageImportManager(), file.GetPathUtf8(), picture->full, 32))
        MakeThumbnail(picture->full, picture->thumbnail, ThumbnailMaxSide);
    picture_ = std::move(picture);
    const CQN_FilePath thumb = AssetFile(base + "_th.png");
    if (picture_->thumbnail.HasPixels()) {
        const std::vector<std::uint8_t> png = PngEncodeToMemory(picture_->thumbnail);
        if (!png.empty())
            (void)WriteFileAtomically(thumb.GetPathUtf8(), std::span<const std::uint8_t>(png), kAssetWrite);
    }
    // Taken only after both files are written; the release inside finds nothing left, as the old
    // share was given up above.
    TakeStoredFile(file, thumb);
    return true;
}

void CQN_VeskObjectImage::ConcatMatrix(const CQN_Matrix& m, unsigned flags)
{
    CQN_VeskObject::ConcatMatrix(m, flags & ~unsigned(TransformBake | TransformCommitFirst));
}
