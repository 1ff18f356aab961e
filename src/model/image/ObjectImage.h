#pragma once
/// The raster image object (kind 13): a picture placed on the mat. Its frame
/// is one closed rectangle of one internal unit per pixel; the transform
/// scales it to size (96 / dpi on load) and places it.
///
/// The picture lives in a stored file in the process's asset folder,
/// "img_<id>_<id2>.png" (or ".jpg" for an uncropped JPEG), with a thumbnail
/// "img_<id>_<id2>_th.png" beside it. Clones share the stored file, counted by
/// the image file cache, and share one decoded picture in memory: the screen
/// draws the thumbnail, print and export the full picture. The object owns
/// its share; the last owner frees it.

#include "model/object/Object.h"

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CQN_Image;
class MediaImportManager;
struct CQN_VeskImagePicture;

/// A crop rectangle in pixels of the source picture.
struct CQN_VeskCropRect
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// Flags of `SetImage`.
enum ImageSetFlag : unsigned {
    ImageStoreNew = 0x1, ///< store the picture under new ids
    ImageRender = 0x2,   ///< render it for drawing now
    ImagePreview = 0x10, ///< scaled down for a preview, not stored
};

class CQN_VeskObjectImage : public CQN_VeskObject
{
public:
    CQN_VeskObjectImage();
    ~CQN_VeskObjectImage() override;

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectImage>();
    }
    [[nodiscard]] std::unique_ptr<CQN_VeskObject> Clone(unsigned flags = CloneGeometry,
                                                        unsigned attributes = AttrAll) const override;
    [[nodiscard]] bool IsVectorKind() const override { return false; }
    /// The pixels are drawn through the transform, so it cannot be baked
    /// into the frame: a bake applies it and keeps it, and the picture stays
    /// on its outline (baked, it would lie at the origin at its pixel size).
    void ConcatMatrix(const CQN_Matrix& m, unsigned flags) override;

    /// Loads a raster file of any format the importers read, cropped when
    /// asked, stores it and its thumbnail under new ids, names the object
    /// after the file and sizes it by 96 / dpi. False when the file cannot be
    /// read or `cancelled` (asked every few rows of the decode) says yes; the
    /// object then holds no picture. `tooLarge`, when given, is set when the
    /// decode failed for the picture's size or for want of memory.
    bool LoadFromFile(const CQN_FilePath& path, const CQN_VeskCropRect* crop = nullptr,
                      const std::function<bool()>& cancelled = {}, bool* tooLarge = nullptr);
    bool SetImageFile(const CQN_FilePath& path) { return LoadFromFile(path); }
    /// Another picture in the same place: position and transform stay.
    bool ReplaceImageFile(const CQN_FilePath& path);
    /// Decodes a raster file (cropped when given); with `store` keeps it as the
    /// object's stored file.
    bool LoadImageFile(const CQN_FilePath& path, CQN_Image& image, const CQN_VeskCropRect* crop, bool store,
                       const std::function<bool()>& cancelled = {}, bool* tooLarge = nullptr);
    /// Takes a copy of the picture (ImageSetFlag); the frame becomes one unit
    /// per pixel and the transform stays. The object is always drawable after.
    bool SetImage(const CQN_Image& image, unsigned flags);
    /// As SetImage with ImageStoreNew | ImageRender, but the stored file is
    /// the JPEG bytes the picture was decoded from, kept as they are.
    bool StoreJpegData(const CQN_Image& decoded, const std::vector<std::uint8_t>& jpeg);
    /// The same for PNG bytes that decode to `decoded`: they are stored as
    /// they are, so a picture read from a file keeps its size on every save.
    bool StorePngData(const CQN_Image& decoded, const std::vector<std::uint8_t>& png);
    /// Writes a second copy of the stored file beside it, "img_import_" and
    /// the ids, and makes it the source file; the user's file stays. False,
    /// and nothing changed, when there is no stored file or no copy.
    bool WriteImportCopy();
    /// The full picture from the stored file.
    bool DecodeStoredImage(CQN_Image& out) const;
    /// Decodes the stored file again into the picture the object draws (and
    /// its thumbnail, which the screen shows) when it has none; drawing does
    /// this by itself. False when there is still no picture.
    bool ReloadSurface();
    /// The frame path: one closed rectangle over the pixels.
    void RebuildOutline();
    void BuildFramePath() { RebuildOutline(); }
    /// Gives the object a new pair of file ids.
    void NewDataIds();
    void SetCropRect(const CQN_VeskCropRect* crop);

    /// The thumbnail painted in the frame; with the print flag
    /// (`DrawSkipScore`) the full picture.
    bool Draw(CQN_DrawingContext& context, std::uint32_t flags, const CQN_Color* fillArgument = nullptr,
              const CQN_Color* strokeArgument = nullptr) override;
    /// The full picture at the print scale, turned as the mat is turned for
    /// the print.
    void RenderForPrint(CQN_DrawingContext& context, std::uint32_t flags) override;

    [[nodiscard]] const CQN_FilePath& GetStoredFile() const { return stored_file; }
    [[nodiscard]] const CQN_FilePath& GetThumbnailFile() const { return thumbnail_file; }
    /// The decoded picture shared by this object and its clones (null before a load).
    [[nodiscard]] const CQN_Image* GetPicture() const;
    [[nodiscard]] const CQN_Image* GetThumbnailPicture() const;
    /// The display copy's size in pixels.
    [[nodiscard]] std::int32_t ThumbnailWidth() const;
    [[nodiscard]] std::int32_t ThumbnailHeight() const;

    /// Thumbnails fit this many pixels on their longer side.
    static constexpr int ThumbnailMaxSide = 1440;

    std::uint32_t data_id = 0;
    std::uint32_t data_id2 = 0;
    CQN_FilePath stored_file;
    CQN_FilePath thumbnail_file;
    CQN_FilePath source_file;
    CQN_FilePath user_file;
    std::int32_t pixel_width = 0;
    std::int32_t pixel_height = 0;
    std::int32_t dpi_x = 72;
    std::int32_t dpi_y = 72;
    /// The display copy's size in pixels as a page snapshot recorded it; the
    /// display copy itself, once made, answers ThumbnailWidth and ThumbnailHeight.
    std::int32_t thumbnail_width = 1;
    std::int32_t thumbnail_height = 1;
    std::optional<CQN_VeskCropRect> crop_rect;

protected:
    /// The picture block of the binary record: "IMG1" (uint32 0x31474D49),
    /// pixel width and height, dpi x and y (int32), the stored kind (byte:
    /// 0 PNG, 1 JPEG), the stored file's length (uint32) and its bytes.
    [[nodiscard]] bool WriteBinaryBlock(CQN_BitStream& out) override;
    [[nodiscard]] bool ReadBinaryBlock(CQN_BitReader& in) override;

private:
    void TakeStoredFile(const CQN_FilePath& file, const CQN_FilePath& thumbnail);
    void ReleaseStoredFile();
    enum class StoredFormat { Jpeg, Png };
    /// Writes `bytes` (in `format`) as the stored file, or, without bytes,
    /// the picture encoded as PNG.
    bool WriteStoredPicture(const CQN_Image& image, const std::vector<std::uint8_t>* bytes,
                            StoredFormat format, const std::function<bool()>& cancelled = {});

    std::shared_ptr<CQN_VeskImagePicture> picture_;
};

/// Counts one more user of the image's stored file (nothing for null).
void AddImageFileRef(const CQN_VeskObjectImage* image);
/// One user less; the last release deletes the stored file and its thumbnail.
void ReleaseImageFileRef(const CQN_VeskObjectImage* image);

/// The raster importers the image objects read files with; made with the
/// standard importers on first use.
const MediaImportManager& ImageImportManager();
