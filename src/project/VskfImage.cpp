// The image element: a raster picture with its files, size, resolution and
// crop, carrying the picture embedded, linked beside the project, or (in
// page snapshots) by its temporary files.

#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "model/image/ImageFileCache.h"
#include "model/image/ObjectImage.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/xml/XmlWriter.h"

using vskf::Attributes;
using vskf::Children;
using vskf::Next;

namespace {

constexpr int kJpeg = 1;
constexpr int kPng = 2;

bool IsJpegFile(const CQN_FilePath& path)
{
    const std::string e = path.GetExtension();
    return e.size() == 3 && (e[0] | 0x20) == 'j' && (e[1] | 0x20) == 'p' && (e[2] | 0x20) == 'g';
}

/// The asset folder holds the program's own copies; a path outside it is a
/// file of the user's, which the program must never adopt as its own.
bool InsideAssets(const CQN_FilePath& path)
{
    return !path.IsEmpty() && ImageFileCache().IsInsideAssetFolders(path);
}

bool SizeFits(std::int64_t width, std::int64_t height)
{
    // The pixel count is checked too: a stated size drives a resize.
    return CheckedDecodedImageBytes(width, height, 32) != 0;
}

/// Whether a stated size makes the stored picture at most four times as wide
/// and as tall: a few stored pixels stretched to a hundred million would be
/// nothing but the time and memory it takes (seconds, a gigabyte).
bool EnlargesWithin(const CQN_Image& picture, std::int64_t width, std::int64_t height)
{
    constexpr std::int64_t kMaxEnlargement = 4;
    return width <= kMaxEnlargement * picture.Width() && height <= kMaxEnlargement * picture.Height();
}

/// Decodes file bytes as the type says, falling back to PNG and then to
/// JPEG: a file labelled by hand or by another program may name the wrong
/// type, and bytes left undecoded would be lost at the next save. The
/// decoded size must be a picture this program can hold. `jpeg` tells which
/// decoder took them.
bool DecodeBytes(const std::vector<std::uint8_t>& bytes, int type, CQN_Image& image, bool& jpeg)
{
    bool decoded = false;
    if (type == kJpeg)
        decoded = image.LoadJpegFromMemory(bytes.data(), bytes.size());
    jpeg = decoded;
    if (!decoded) {
        CQN_ImagePng png;
        decoded = DecodePngFromMemory(png, bytes.data(), bytes.size()) && image.CopyFrom(png);
        if (decoded)
            image.SetResolution(png.DpiX(), png.DpiY());
    }
    if (!decoded && type != kJpeg)
        decoded = jpeg = image.LoadJpegFromMemory(bytes.data(), bytes.size());
    return decoded && SizeFits(image.Width(), image.Height());
}

} // namespace

bool vskf::PictureFromRows(std::vector<std::uint8_t> rows, std::int32_t width, std::int32_t height,
                           std::int32_t depth, CQN_Image& picture)
{
    if (depth != 8 && depth != 24 && depth != 32)
        return false;
    if (std::int64_t(height) * (depth / 8) * width != std::int64_t(rows.size()))
        return false;
    if (depth != 8)
        return picture.TakePixels(std::move(rows), width, height, depth);
    std::vector<std::uint8_t> rgb(rows.size() * 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = rows[i];
    return picture.TakePixels(std::move(rgb), width, height, 24);
}

void CQN_VeskVskf::WriteImage(CQN_VeskObjectImage& image, CQN_XmlWriter& w)
{
    const int v = GetVersion();
    const bool dataIds = (state_.writeFlags & VskfWriteDataIds) != 0;
    // The user's own file, when the source is the program's import copy.
    // Only a file that still exists can be linked: a picture that came
    // embedded in a project names its author's file, which is seldom here,
    // and a link to nothing would lose the picture.
    CQN_FilePath named = image.source_file;
    if (v >= 5 && InsideAssets(image.source_file))
        named = image.user_file;
    const bool userFile = !named.IsEmpty() && named.Exists();
    w.PutString("<image img_src2=\"").PutPath(v >= 5 ? named : image.source_file);
    Next(w, "thumb_src"), w.PutPath(image.thumbnail_file);
    Next(w, "img_src_tmp"), w.PutPath(image.stored_file);
    Next(w, "img_w"), w.PutDouble(image.pixel_width);
    Next(w, "img_h"), w.PutDouble(image.pixel_height);
    Next(w, "img_dpix"), w.PutInt(image.dpi_x);
    Next(w, "img_dpiy"), w.PutInt(image.dpi_y);
    if (v >= 5 && image.crop_rect) {
        Next(w, "img_cropl"), w.PutInt(image.crop_rect->left);
        Next(w, "img_cropr"), w.PutInt(image.crop_rect->right);
        Next(w, "img_cropt"), w.PutInt(image.crop_rect->top);
        Next(w, "img_cropb"), w.PutInt(image.crop_rect->bottom);
    }
    if (dataIds) {
        Next(w, "img_data_id"), w.PutUInt(image.data_id);
        Next(w, "img_data_id2"), w.PutUInt(image.data_id2);
        Next(w, "img_th_w"), w.PutInt(image.ThumbnailWidth());
        Next(w, "img_th_h"), w.PutInt(image.ThumbnailHeight());
    } else {
        Next(w, "img_data_type"), w.PutString(IsJpegFile(image.stored_file) ? "jpg" : "png");
        const bool linked = v >= 5 && (state_.writeFlags & VskfWriteLinkedImages) && userFile;
        if (linked) {
            // The link leads to the user's file, not to an import copy that
            // lives only as long as this run of the program.
            Next(w, "rel"), w.WriteText(CQN_WideString(MakeRelativePath(state_.filePath, named)).View());
        } else {
            const auto bytes = image.stored_file.ReadData();
            Next(w, "img_data_sz"), w.PutUInt(bytes ? static_cast<std::uint32_t>(bytes->size()) : 0);
            if (bytes) {
                Next(w, "img_data");
                w.WriteBase64(*bytes);
            }
        }
    }
    w.PutString("\"");
    WriteObjectAttributes(image, w);
    w.PutString("\" >\n");
    WriteTransform(image, w);
    WritePathList(image, w);
    if (v >= 6)
        WriteTemplateDataSourceLink(image, w);
    w.PutString("</image>\n");
}

bool CQN_VeskVskf::ReadImage(CQN_VeskObjectImage& image, CQN_XmlNode element)
{
    const int v = GetVersion();
    Attributes a(element);
    if (a.Has("img_src"))
        return ReadImageData(image, element);
    CQN_FilePath source;
    CQN_WideString text;
    if (a.Text("img_src2", text) && !text.IsEmpty()) {
        source.SetPath(text);
        image.source_file = source;
        image.user_file = source;
    }
    const CQN_FilePath thumbnail = vskf::AdoptedAssetPath(a, "thumb_src", ImageFileCache(), state_.movedAssets);
    const CQN_FilePath stored = vskf::AdoptedAssetPath(a, "img_src_tmp", ImageFileCache(), state_.movedAssets);
    std::int32_t width = image.pixel_width, height = image.pixel_height;
    a.Int("img_w", width), a.Int("img_h", height);
    a.Int("img_dpix", image.dpi_x), a.Int("img_dpiy", image.dpi_y);
    std::optional<CQN_VeskCropRect> crop;
    if (v >= 5) {
        CQN_VeskCropRect r;
        if (a.Int("img_cropl", r.left) && a.Int("img_cropr", r.right) && a.Int("img_cropt", r.top) &&
            a.Int("img_cropb", r.bottom))
            crop = r;
    }
    int type = kPng;
    std::u16string word;
    if (a.Text("img_data_type", word)) {
        if (vskf::EqualsAscii(word, "jpg"))
            type = kJpeg;
        if (type != kJpeg && IsJpegFile(source))
            type = kJpeg;
    }
    a.UInt("img_data_id", image.data_id);
    a.UInt("img_data_id2", image.data_id2);
    a.Int("img_th_w", image.thumbnail_width);
    a.Int("img_th_h", image.thumbnail_height);
    CQN_FilePath link;
    if (v >= 5 && a.Text("rel", text) && !text.IsEmpty())
        link.SetPath(ResolveRelativePath(text.ToUtf8(), state_.filePath));

    bool loaded = false, fromLink = false;
    std::u16string data;
    if (a.Text("img_data", data) && !data.empty()) {
        std::vector<std::uint8_t> bytes;
        CQN_Image picture;
        bool jpeg = false;
        if (Base64DecodeWide(bytes, data.c_str()) && DecodeBytes(bytes, type, picture, jpeg)) {
            if (jpeg) {
                // A photo keeps its own bytes: stored as PNG it would grow
                // many times. Its resolution is the element's, whatever
                // density the bytes declare.
                picture.SetResolution(image.dpi_x, image.dpi_y);
                loaded = image.StoreJpegData(picture, bytes);
            } else {
                // Only version 6 on lets the PNG's own resolution replace the element's.
                if (v < 6)
                    picture.SetResolution(image.dpi_x, image.dpi_y);
                const bool restated = v >= 6 && SizeFits(width, height) &&
                                      (picture.Width() != width || picture.Height() != height);
                // A single pixel is the stand-in a missing picture was saved
                // with: it stays one, of the stated size, as when it was missing.
                const bool standIn = restated && picture.Width() == 1 && picture.Height() == 1;
                const bool resample = restated && !standIn && EnlargesWithin(picture, width, height);
                if (resample) {
                    picture.Resize(width, height, false);
                    loaded = image.SetImage(picture, ImageStoreNew | ImageRender);
                } else {
                    // A picture of its stated size keeps the file's bytes:
                    // encoded again it would grow on every open and save.
                    loaded = image.StorePngData(picture, bytes);
                }
                if (loaded && standIn) {
                    image.pixel_width = width;
                    image.pixel_height = height;
                    image.RebuildOutline();
                }
            }
            // Versions 2 and 3 draw an embedded picture from an import copy
            // of its own, which takes the place of the path the file named.
            if (loaded && v <= 3)
                (void)image.WriteImportCopy();
        }
    }
    // The stored copy, while it exists, holds the picture as this run last
    // had it, edits made in the program included.
    const auto useStored = [&] {
        if (stored.IsEmpty() || !stored.IsRegularFile())
            return false;
        image.stored_file = stored;
        image.thumbnail_file = thumbnail;
        CQN_Image picture;
        if (image.DecodeStoredImage(picture) && SizeFits(picture.Width(), picture.Height())) {
            // The element's resolution stands: a stored JPEG declares its own.
            picture.SetResolution(image.dpi_x, image.dpi_y);
            if (image.SetImage(picture, ImageRender)) {
                AddImageFileRef(&image);
                return true;
            }
        }
        image.stored_file = CQN_FilePath();
        image.thumbnail_file = CQN_FilePath();
        return false;
    };
    // Undo, redo and recovery bring back the page as it was, so a page
    // snapshot takes its stored copy first, and so do versions 2 and 3. A
    // later project file takes the user's picture as it is now, linked or
    // named, and its stored copy only when neither can be read.
    const bool snapshot = (state_.readFlags & VskfReadPageSnapshot) != 0;
    const bool storedFirst = snapshot || v <= 3;
    if (!loaded && storedFirst)
        loaded = useStored();
    if (!loaded && !link.IsEmpty() && link.Exists())
        loaded = fromLink = image.LoadFromFile(link, crop ? &*crop : nullptr);
    // Version 4 tries its source picture only after the stored copy, below.
    if (!loaded && v != 4 && !source.IsEmpty() && source.Exists())
        loaded = image.LoadFromFile(source, crop ? &*crop : nullptr);
    if (!loaded) {
        const CQN_FilePath& named = link.IsEmpty() ? source : link;
        const std::string name = named.GetFileName();
        if (v >= 5 && !name.empty())
            state_.AddMissingImage(CQN_WideString(name), named, &image);
        if (!storedFirst)
            loaded = useStored();
        // Without bytes or a stored copy, a version-4 picture still comes
        // from the file it names, as in the later versions.
        if (!loaded && v == 4 && !source.IsEmpty() && source.Exists())
            loaded = image.LoadFromFile(source, nullptr);
    }
    if (!loaded) {
        // A one-pixel transparent placeholder keeps the object's place; the
        // object keeps the size and resolution the file gave it, is drawn at
        // that size and saved with them, so a picture found later fills it.
        const std::int32_t dpiX = image.dpi_x, dpiY = image.dpi_y;
        CQN_Image placeholder;
        if (placeholder.Create(1, 1, 32)) {
            if (dpiX > 0 && dpiY > 0)
                placeholder.SetResolution(dpiX, dpiY);
            (void)image.SetImage(placeholder, ImageStoreNew | ImageRender);
        }
        if (SizeFits(width, height)) {
            image.pixel_width = width;
            image.pixel_height = height;
        } else {
            image.pixel_width = image.pixel_height = 1;
        }
        image.dpi_x = dpiX;
        image.dpi_y = dpiY;
        image.RebuildOutline();
    }
    if (crop && !fromLink)
        image.SetCropRect(&*crop);
    ReadObjectAttributes(image, element);
    for (CQN_XmlNode child : Children(element)) {
        if ((child.IsNamed("path_list") || IsOutlineElement(child)) && !fromLink)
            ReadPathList(image, child);
        else if (child.IsNamed("transform"))
            ReadTransform(image, child);
        else if (child.IsNamed("template_dsrc") && v >= 6)
            ReadTemplateDataSourceLink(image, child);
        else if (child.IsNamed("rotate_origin") && v >= 7)
            ReadRotateOrigin(image, child);
    }
    image.SetMatrixFlags(image.transform, 0);
    image.SetStyle(image.style, true);
    return true;
}

bool CQN_VeskVskf::ReadImageData(CQN_VeskObjectImage& image, CQN_XmlNode element)
{
    Attributes a(element);
    CQN_WideString text;
    if (a.Text("img_src", text) && !text.IsEmpty()) {
        image.source_file.SetPath(text);
        image.user_file = image.source_file;
    }
    const std::int32_t width = a.IntOr("img_w", 1), height = a.IntOr("img_h", 1), depth = a.IntOr("img_d", 1);
    std::u16string data;
    if (a.Text("img_data", data) && !data.empty() && SizeFits(width, height)) {
        std::vector<std::uint8_t> bytes;
        (void)Base64DecodeWide(bytes, data.c_str());
        CQN_Image picture;
        const bool made = vskf::PictureFromRows(std::move(bytes), width, height, depth, picture) ||
                          picture.Create(width, height, 32);
        if (made) {
            picture.SetResolution(72, 72);
            (void)image.SetImage(picture, ImageStoreNew | ImageRender);
        }
    }
    ReadObjectAttributes(image, element);
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("outlines"))
            ReadPathList(image, child);
        else if (child.IsNamed("transform"))
            ReadTransform(image, child);
    }
    image.SetMatrixFlags(image.transform, 0);
    // The outline gives only the place: the frame is rebuilt over the
    // picture's pixels under the same transform and moved back there.
    const bool placed = !image.path_list.IsEmpty();
    double x = 0, y = 0;
    image.GetPosition(x, y);
    image.pixel_width = SizeFits(width, height) ? width : 1;
    image.pixel_height = SizeFits(width, height) ? height : 1;
    image.RebuildOutline();
    image.SetMatrixFlags(image.transform, 0);
    if (placed)
        (void)image.MoveTo(x, y);
    image.SetStyle(image.style, true);
    return true;
}
