// The pattern fill element: the tiling of a pattern fill with its picture,
// embedded as bytes or, in page snapshots, named by its temporary files; and
// the older form that carried raw pixel rows.

#include "project/Vskf.h"
#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "imaging/Image.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"
#include "model/image/ImageFileCache.h"
#include "model/object/Object.h"
#include "model/pattern/PatternFill.h"

#include "foundation/codecs/TextCodecs.h"
#include "foundation/xml/XmlWriter.h"

using vskf::Attributes;
using vskf::Keyword;
using vskf::Next;
using vskf::WordOf;

namespace {

constexpr int kJpeg = 1;
constexpr int kPng = 2;

constexpr Keyword<PatternSource> kSourceTypes[] = {
    {"library", PatternSource::Library}, {"file", PatternSource::File}, {"veskpat", PatternSource::Package}};
constexpr Keyword<PatternOffset> kOffsetTypes[] = {
    {"none", PatternOffset::None}, {"row", PatternOffset::Row}, {"column", PatternOffset::Column}};

bool SizeFits(std::int64_t width, std::int64_t height)
{
    // The pixel count is checked too: a stated size drives a resize.
    return CheckedDecodedImageBytes(width, height, 32) != 0;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, CQN_Image& picture)
{
    CQN_ImagePng png;
    return DecodePngFromMemory(png, bytes.data(), bytes.size()) && SizeFits(png.Width(), png.Height()) &&
           picture.CopyFrom(png);
}

/// Stores a decoded picture as PNG under the record's ids.
/// Whether two pictures show the same pixels, whatever depth each is kept in
/// (an opaque 32-bit pixel equals its 24-bit twin).
bool SamePixels(const CQN_Image& a, const CQN_Image& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || !a.HasPixels() || !b.HasPixels())
        return false;
    const int da = a.BytesPerPixel(), db = b.BytesPerPixel();
    if (da < 3 || db < 3)
        return da == db && a.PixelBuffer() == b.PixelBuffer();
    const std::size_t count = std::size_t(a.Width()) * std::size_t(a.Height());
    const std::uint8_t* pa = a.Pixels();
    const std::uint8_t* pb = b.Pixels();
    for (std::size_t i = 0; i < count; ++i, pa += da, pb += db) {
        if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2])
            return false;
        if ((da == 4 ? pa[3] : 255) != (db == 4 ? pb[3] : 255))
            return false;
    }
    return true;
}

/// Whether the file the record's ids name holds another picture than this
/// one: pictures that differ never share a file, though the same picture
/// encoded afresh does.
bool OtherPictureStored(const PatternFill& pattern, const std::vector<std::uint8_t>& bytes, int kind,
                        const CQN_Image& picture)
{
    const CQN_FilePath file = pattern.StoredFileFor(kind);
    if (!file.Exists())
        return false;
    const auto stored = file.ReadData();
    if (!stored)
        return true;
    if (*stored == bytes)
        return false;
    CQN_Image other;
    const bool decoded = kind == kJpeg ? other.LoadJpegFromMemory(stored->data(), stored->size())
                                       : DecodePng(*stored, other);
    return !decoded || !SamePixels(other, picture);
}

bool StorePicture(PatternFill& pattern, const CQN_Image& picture, bool import)
{
    const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
    return !png.empty() && pattern.StoreData(png, kPng, picture, import);
}

void ReadTiling(Attributes& a, PatternFill& pattern, bool pan)
{
    if (pan) {
        a.Double("pan_x", pattern.pan_x);
        a.Double("pan_y", pattern.pan_y);
    }
    a.Double("origin_x", pattern.origin_x);
    a.Double("origin_y", pattern.origin_y);
    a.Double("width", pattern.width);
    a.Double("height", pattern.height);
    a.Double("rotate", pattern.rotation);
    a.Double("skew", pattern.skew);
    a.Word<PatternOffset>("offset_type", kOffsetTypes, pattern.offset_type, true);
    a.Double("offset", pattern.offset);
    a.Bool("transform_sync", pattern.transform_sync);
    a.Bool("mirror_h", pattern.mirror_h);
    a.Bool("mirror_v", pattern.mirror_v);
}

} // namespace

void CQN_VeskVskf::WritePatternFill(const CQN_VeskObject& object, CQN_XmlWriter& w)
{
    const PatternFill* pattern = object.side.Get().pattern_fill.get();
    if (pattern == nullptr)
        return;
    const bool dataIds = (state_.writeFlags & VskfWriteDataIds) != 0;
    w.PutString("<pattern_fill img_src2=\"").PutPath(pattern->source_file);
    if (dataIds) {
        Next(w, "img_srci"), w.PutPath(pattern->import_file);
        Next(w, "thumb_src"), w.PutPath(pattern->thumbnail_file);
        Next(w, "img_src_tmp"), w.PutPath(pattern->stored_file);
    }
    Next(w, "src_type"), w.PutString(WordOf<PatternSource>(kSourceTypes, pattern->source));
    if (GetVersion() >= 6) {
        Next(w, "pan_x"), w.PutDouble(pattern->pan_x);
        Next(w, "pan_y"), w.PutDouble(pattern->pan_y);
    }
    Next(w, "origin_x"), w.PutDouble(pattern->origin_x);
    Next(w, "origin_y"), w.PutDouble(pattern->origin_y);
    Next(w, "width"), w.PutDouble(pattern->width);
    Next(w, "height"), w.PutDouble(pattern->height);
    Next(w, "offset_type"), w.PutString(WordOf<PatternOffset>(kOffsetTypes, pattern->offset_type));
    Next(w, "offset"), w.PutDouble(pattern->offset);
    Next(w, "rotate"), w.PutDouble(pattern->rotation);
    Next(w, "skew"), w.PutDouble(pattern->skew);
    Next(w, "transform_sync"), w.PutBool(pattern->transform_sync);
    Next(w, "mirror_h"), w.PutBool(pattern->mirror_h);
    Next(w, "mirror_v"), w.PutBool(pattern->mirror_v);
    Next(w, "img_w"), w.PutDouble(pattern->pixel_width);
    Next(w, "img_h"), w.PutDouble(pattern->pixel_height);
    Next(w, "img_dpix"), w.PutInt(pattern->dpi_x);
    Next(w, "img_dpiy"), w.PutInt(pattern->dpi_y);
    Next(w, "img_data_id"), w.PutUInt(pattern->data_id);
    Next(w, "img_data_id2"), w.PutUInt(pattern->data_id2);
    // The package's ids: versions 2 and 3 keep the third, version 2 the fourth too.
    if (GetVersion() == 2 || GetVersion() == 3)
        Next(w, "img_data_id3"), w.PutUInt(pattern->data_id3);
    if (GetVersion() == 2)
        Next(w, "img_data_id4"), w.PutUInt(pattern->data_id4);
    Next(w, "img_th_w"), w.PutInt(pattern->thumbnail_width);
    Next(w, "img_th_h"), w.PutInt(pattern->thumbnail_height);
    if (!dataIds) {
        // A JPEG goes as its own bytes; anything else as the decoded
        // picture encoded again as PNG.
        std::vector<std::uint8_t> bytes;
        const char* type = "png";
        if (pattern->stored_kind == kJpeg)
            bytes = pattern->ReadStoredData();
        if (!bytes.empty()) {
            type = "jpg";
        } else {
            CQN_Image picture;
            if (pattern->DecodeImage(picture))
                bytes = PngEncodeToMemory(picture);
        }
        Next(w, "img_data_type"), w.PutString(type);
        if (!bytes.empty()) {
            Next(w, "img_data_sz"), w.PutUInt(static_cast<std::uint32_t>(bytes.size()));
            Next(w, "img_data");
            w.WriteBase64(bytes);
        }
    }
    w.PutString("\" />\n");
}

bool CQN_VeskVskf::ReadPatternFill(PatternFill& pattern, CQN_XmlNode element)
{
    if (!element) {
        state_.detailCode = 1;
        return false;
    }
    pattern.ReleaseFileRef();
    Attributes a(element);
    if (a.Has("img_src"))
        return ReadPatternData(pattern, element);
    CQN_WideString text;
    if (a.Text("img_src2", text) && !text.IsEmpty()) {
        pattern.source_file.SetPath(text);
        pattern.import_file = pattern.source_file;
    }
    if (a.Text("img_srci", text) && !text.IsEmpty())
        pattern.import_file.SetPath(text);
    const CQN_FilePath thumbnail = vskf::AdoptedAssetPath(a, "thumb_src", PatternFileCache(), state_.movedAssets);
    const CQN_FilePath stored = vskf::AdoptedAssetPath(a, "img_src_tmp", PatternFileCache(), state_.movedAssets);
    a.Word<PatternSource>("src_type", kSourceTypes, pattern.source);
    std::int32_t pixels = 0;
    if (a.Int("img_w", pixels))
        pattern.pixel_width = pixels;
    if (a.Int("img_h", pixels))
        pattern.pixel_height = pixels;
    a.Int("img_dpix", pattern.dpi_x);
    a.Int("img_dpiy", pattern.dpi_y);
    int type = kPng;
    std::u16string word;
    if (a.Text("img_data_type", word) && vskf::EqualsAscii(word, "jpg"))
        type = kJpeg;
    a.UInt("img_data_id", pattern.data_id);
    a.UInt("img_data_id2", pattern.data_id2);
    // The package's ids: version 2 carries the fourth as well, and a file
    // opened and saved again must keep both.
    if (GetVersion() == 2 || GetVersion() == 3) {
        a.UInt("img_data_id3", pattern.data_id3);
        a.UInt("img_data_id4", pattern.data_id4);
    }
    PatternFill::NoteDataIdInUse(pattern.data_id);
    std::uint32_t thumbSize = 0;
    if (a.UInt("img_th_w", thumbSize))
        pattern.thumbnail_width = static_cast<std::int32_t>(thumbSize);
    if (a.UInt("img_th_h", thumbSize))
        pattern.thumbnail_height = static_cast<std::int32_t>(thumbSize);

    bool loaded = false;
    std::u16string data;
    std::vector<std::uint8_t> bytes;
    if (a.Text("img_data", data) && !data.empty() && Base64DecodeWide(bytes, data.c_str()) && !bytes.empty()) {
        CQN_Image picture;
        // The ids come from the file: another picture under the same ids gets ids of its own.
        const auto storeJpeg = [&] {
            if (!picture.LoadJpegFromMemory(bytes.data(), bytes.size()) ||
                !SizeFits(picture.Width(), picture.Height()))
                return false;
            if (OtherPictureStored(pattern, bytes, kJpeg, picture))
                pattern.NewDataIds();
            return pattern.StoreData(bytes, kJpeg, picture, true);
        };
        if (type == kJpeg)
            loaded = storeJpeg();
        if (!loaded && DecodePng(bytes, picture)) {
            if (OtherPictureStored(pattern, bytes, kPng, picture))
                pattern.NewDataIds();
            loaded = pattern.StoreData(bytes, kPng, picture, true);
        }
        // JPEG bytes under another type, which a file labelled by hand or by
        // another program may give: left undecoded they would be lost at the
        // next save.
        if (!loaded && type != kJpeg)
            loaded = storeJpeg();
    }
    if (!loaded && !stored.IsEmpty() && stored.IsRegularFile()) {
        // A page snapshot: the temporary files still exist and are shared.
        pattern.SetStoredFile(stored, thumbnail);
        pattern.stored_kind = type == kJpeg || stored.GetExtension() == "jpg" ? kJpeg : kPng;
        loaded = true;
    }
    if (!loaded && !pattern.import_file.IsEmpty() && pattern.import_file.Exists()) {
        const auto file = pattern.import_file.ReadData();
        CQN_Image picture;
        if (type == kJpeg && file && picture.LoadJpegFromMemory(file->data(), file->size()) &&
            SizeFits(picture.Width(), picture.Height()))
            loaded = pattern.StoreData(*file, kJpeg, picture, false);
        if (!loaded) {
            PatternFill probe;
            probe.source_file = pattern.import_file;
            if (probe.DecodeImage(picture) && SizeFits(picture.Width(), picture.Height()))
                loaded = StorePicture(pattern, picture, false);
        }
    }
    // Without any of them the tiling is still read; the fill has no picture.
    ReadTiling(a, pattern, true);
    if (GetVersion() < 6)
        pattern.pan_x = pattern.pan_y = 0;
    return true;
}

bool CQN_VeskVskf::ReadPatternData(PatternFill& pattern, CQN_XmlNode element)
{
    if (!element) {
        state_.detailCode = 1;
        return false;
    }
    pattern.ReleaseFileRef();
    Attributes a(element);
    CQN_WideString text;
    if (a.Text("img_src", text) && !text.IsEmpty()) {
        pattern.import_file.SetPath(text);
        pattern.source_file = pattern.import_file;
    }
    const CQN_FilePath thumbnail =
        vskf::AdoptedAssetPath(a, "thumb_src", PatternFileCache(), state_.movedAssets);
    const CQN_FilePath stored =
        vskf::AdoptedAssetPath(a, "img_src_tmp", PatternFileCache(), state_.movedAssets);
    a.Word<PatternSource>("src_type", kSourceTypes, pattern.source);
    const std::int32_t width = a.IntOr("img_w", 1), height = a.IntOr("img_h", 1), depth = a.IntOr("img_d", 1);
    pattern.pixel_width = width;
    pattern.pixel_height = height;
    pattern.dpi_x = pattern.dpi_y = 72;
    std::u16string data;
    const bool embedded = a.Text("img_data", data) && !data.empty() && SizeFits(width, height);
    bool loaded = false;
    if (embedded) {
        pattern.NewDataIds();
        std::vector<std::uint8_t> bytes;
        (void)Base64DecodeWide(bytes, data.c_str());
        CQN_Image picture;
        if (vskf::PictureFromRows(std::move(bytes), width, height, depth, picture))
            loaded = StorePicture(pattern, picture, true);
    }
    if (!loaded && !stored.IsEmpty() && stored.IsRegularFile()) {
        // The stored file of this run that the element names still holds the picture.
        pattern.SetStoredFile(stored, thumbnail);
        pattern.stored_kind = stored.GetExtension() == "jpg" ? kJpeg : kPng;
        loaded = true;
    }
    if (!loaded && embedded) {
        // Rows that do not make the picture leave a blank one of its size.
        CQN_Image picture;
        if (picture.Create(width, height, 32)) {
            std::fill(picture.Pixels(), picture.Pixels() + picture.PixelBuffer().size(), std::uint8_t{255});
            (void)StorePicture(pattern, picture, true);
        }
    }
    ReadTiling(a, pattern, false);
    pattern.pan_x = pattern.pan_y = 0;
    return true;
}
