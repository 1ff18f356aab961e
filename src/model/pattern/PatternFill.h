#pragma once
/// The pattern fill of an object: a raster picture tiled over its inside.
/// The record says where the picture came from and how it is tiled; the
/// picture itself lives in a stored file "pat_<id>_<id2>.png" (or ".jpg") in
/// the process's asset folder, counted by the pattern file table: every
/// record that names the file holds one count, so copies share the file and
/// the last one deletes it.
///
/// The data ids name the files; the third and fourth ids are the pattern
/// package's ids (0 for plain pictures) and are what an object using the
/// pattern adds to its `z` and `z2` lists.

#include "foundation/files/FilePath.h"

#include <cstdint>
#include <vector>

class CQN_BitStream;
class CQN_BitReader;
class CQN_Image;

enum class PatternSource : std::int32_t { Library = 0, File = 1, Package = 2 };
enum class PatternOffset : std::int32_t { None = 0, Row = 1, Column = 2 };

class PatternFill
{
public:
    PatternFill();
    /// Copies every value and takes a count on the stored file.
    PatternFill(const PatternFill& other);
    PatternFill& operator=(const PatternFill& other);
    ~PatternFill();

    /// As the copy assignment: the file held before is released.
    void CopyFrom(const PatternFill& other) { *this = other; }
    /// Lets go of the stored file (one count less) and forgets its path.
    void ReleaseFileRef();
    /// Names a stored file and takes a count on it.
    void SetStoredFile(const CQN_FilePath& file, const CQN_FilePath& thumbnail);

    /// Whether both records show one picture: the same data ids, which name
    /// the stored files that copies share.
    [[nodiscard]] bool SamePatternPicture(const PatternFill& other) const
    {
        return data_id == other.data_id && data_id2 == other.data_id2;
    }

    /// Decodes the stored picture (the source file when there is none) into
    /// an image at its depth (24 or 32 bits; other depths take 32), at the
    /// picture's own size. False when there is no file or it cannot be read.
    [[nodiscard]] bool DecodeImage(CQN_Image& image) const;

    /// Keeps encoded picture bytes (kind 1 JPEG, 2 PNG) as the stored file
    /// "pat_<id>_<id2>.jpg" or ".png" of the process's asset folder, under
    /// the record's data ids, and the display copy "pat_<id>_<id2>_th.png"
    /// made from the decoded picture (720 pixels on the longer side at most).
    /// With `import` the bytes are also kept as "pat_import_<id>_<id2>", which
    /// becomes the import file. False, the record unchanged, when a file
    /// cannot be written.
    [[nodiscard]] bool StoreData(const std::vector<std::uint8_t>& bytes, std::int32_t kind, const CQN_Image& picture,
                                 bool import);
    /// The stored file's bytes; empty when it cannot be read.
    [[nodiscard]] std::vector<std::uint8_t> ReadStoredData() const;
    /// Gives the record a new pair of data ids (a process-wide counter and a
    /// number from the generator), as a picture of its own.
    void NewDataIds();
    /// The stored file that `StoreData` writes for a kind (1 JPEG, 2 PNG) under the record's ids.
    [[nodiscard]] CQN_FilePath StoredFileFor(std::int32_t kind) const;
    /// Keeps the counter of new data ids above an id read from a file, so
    /// that a later pattern never takes the name of a stored file in use.
    static void NoteDataIdInUse(std::uint32_t id);

    /// Display copies of patterns fit this many pixels on their longer side.
    static constexpr int ThumbnailMaxSide = 720;

    /// The record's block of the binary object record (layout in the .cpp).
    void WriteBinary(CQN_BitStream& out) const;
    /// False when the block is cut short; the stored picture comes back as a
    /// new file of this process.
    [[nodiscard]] bool ReadBinary(CQN_BitReader& in);

    CQN_FilePath source_file;
    CQN_FilePath import_file;
    CQN_FilePath thumbnail_file;
    CQN_FilePath stored_file;
    PatternSource source = PatternSource::Library;
    double origin_x = 0, origin_y = 0; ///< inches
    double pan_x = 0, pan_y = 0;       ///< a further shift of the tiling, inches
    double width = 1.0, height = 1.0;  ///< tile size, inches
    double rotation = 0, skew = 0;     ///< degrees
    PatternOffset offset_type = PatternOffset::None;
    double offset = 0; ///< share of a tile
    bool transform_sync = false;
    bool mirror_h = false;
    bool mirror_v = false;
    double pixel_width = 1.0, pixel_height = 1.0;
    std::int32_t dpi_x = 72, dpi_y = 72;
    std::uint32_t data_id = 0, data_id2 = 0;
    std::uint32_t data_id3 = 0, data_id4 = 0; ///< the package's ids
    std::int32_t thumbnail_width = 1, thumbnail_height = 1;
    std::int32_t stored_kind = 2; ///< 1 JPEG, 2 PNG
};
