// The pattern-fill record, its counted stored file and its binary block.
//
// Block layout (little-endian): tag "PAT1" (uint32 0x31544150), source kind
// (int32), origin x, y, tile width, height, rotation, skew (float64 each),
// offset kind (int32), offset (float64), transform sync, mirror h, mirror v
// (bytes), pixel width, height (float64), dpi x, y (int32), the four ids
// (uint32), thumbnail width, height (int32), stored kind (int32), then the
// stored file's length (uint32) and bytes (length 0: no picture). Blocks
// tagged "PAT2" (0x32544150) carry pan x and y (float64) after the stored
// kind; both tags are read.

#include "model/pattern/PatternFill.h"

#include "model/image/ImageFileCache.h"
#include "model/image/ObjectImage.h"

#include "imaging/Image.h"
#include "imaging/codecs/Png.h"
#include "imaging/import/MediaImporter.h"

#include "foundation/bits/BitReader.h"
#include "foundation/bits/BitStream.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/AtomicFileWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Ties a pattern-fill record to the file that holds its picture, and turns both into a binary
// block and back. A record with a stored file holds one count on it in the pattern file table;
// copying, naming a new file, releasing and destruction keep that count right. Storing picture
// data and reading a block both write the bytes to a file named from the record's data ids, and
// then hand it to SetStoredFile. The ids come from a counter shared by the whole process, which
// keeps the file names apart.
constexpr std::uint32_t kPatternTag = 0x31544150;  ///< "PAT1": without the pan
constexpr std::uint32_t kPatternTag2 = 0x32544150; ///< "PAT2": the pan follows the stored kind
std::uint32_t NextPatternDataId = 1;

// A file that cannot be opened gives an empty vector, the same result as an empty file, so callers
// cannot tell the two apart.
std::vector<std::uint8_t> ReadFile(const CQN_FilePath& file)
{
    std::ifstream in(file.GetPathUtf8(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Takes a number from the counter even if no picture is ever stored; the second id stays 0 until
// NewDataIds is called.
PatternFill::PatternFill() : data_id(NextPatternDataId++) {}

bool PatternFill::DecodeImage(CQN_Image& image) const
{
    const CQN_FilePath& file = stored_file.IsEmpty() ? source_file : stored_file;
    if (file.IsEmpty())
        return false;
    // The depth is taken from the image as the caller passes it in, before loading: 24 stays 24,
    // and an image of 8 bits or one not yet set up gets 32.
    const int depth = image.BitsPerPixel() == 24 ? 24 : 32;
    return LoadPictureFile(ImageImportManager(), file.GetPathUtf8(), image, depth);
}

namespace {

/// Asset files are this run's scratch copies: a crash loses nothing a later
/// run reads (start-up clears the folder, a recovery record keeps copies of
/// its own), so they are not waited for on the disk.
const CQN_AtomicFileWriter::Options kAssetWrite{.durable = false};

CQN_FilePath PatternAssetFile(const std::string& name)
{
    // without the run's asset folder the picture has no place (and its
    // write fails), never one in the current folder
    CQN_FilePath file = GetAppFolders().Get(AppFolder::ProcessAssets);
    if (file.IsEmpty())
        return file;
    (void)file.CreateFolder();
    file.AppendComponent(name);
    return file;
}

} // namespace

// Changes the ids but leaves the stored file and its count alone, so the record still names its
// old file until StoreData or SetStoredFile replaces it.
void PatternFill::NewDataIds()
{
    data_id = NextPatternDataId++;
    // Seeding with the process id gives processes running side by side different sequences. The
    // second id falls in 1 to 999999, so it cannot be the 0 of a record that was never given one.
    static std::minstd_rand generator{std::uint32_t(getpid())};
    data_id2 = static_cast<std::uint32_t>(generator() % 999999) + 1;
}

void PatternFill::NoteDataIdInUse(std::uint32_t id)
{
    // With the counter at 7, id 41 moves it to 42, while id 5 changes nothing.
    if (id >= NextPatternDataId)
        NextPatternDataId = id + 1;
}

// Unlike DecodeImage, this does not fall back to the source file.
std::vector<std::uint8_t> PatternFill::ReadStoredData() const
{
    return stored_file.IsEmpty() ? std::vector<std::uint8_t>() : ReadFile(stored_file);
}

// Works out the name without checking that the file exists. The pattern has to stay the same as in
// StoreData and ReadBinary, including .png for kinds other than 1.
CQN_FilePath PatternFill::StoredFileFor(std::int32_t kind) const
{
    return PatternAssetFile(fmt::format("pat_{}_{}{}", data_id, data_id2, kind == 1 ? ".jpg" : ".png"));
}

// The main file is written first, and a failure there returns before any field has changed. After
// that nothing makes the call fail: a missing display copy or import copy is tolerated, and the
// record is switched to the new file at the very end.
bool PatternFill::StoreData(const std::vector<std::uint8_t>& bytes, std::int32_t kind, const CQN_Image& picture,
                            bool import)
{
    if (bytes.empty() || (kind != 1 && kind != 2))
        return false;
    const std::string base = fmt::format("pat_{}_{}", data_id, data_id2);
    const char* extension = kind == 1 ? ".jpg" : ".png";
    const CQN_FilePath file = PatternAssetFile(base + extension);
    if (!WriteFileAtomically(file.GetPathUtf8(), std::span<const std::uint8_t>(bytes), kAssetWrite))
        return false;
    CQN_FilePath thumbnail;
    if (picture.HasPixels()) {
        CQN_Image small;
        const int w = picture.Width(), h = picture.Height();
        if (w <= ThumbnailMaxSide && h <= ThumbnailMaxSide) {
            (void)small.CopyFrom(picture);
        } else {
            // Scales by the longer side: 1440 x 1000 gives f = 0.5 and a copy of 720 x 500. A
            // strip of 3000 x 2 would round down to height 0, so each side is held at 1 or more.
            const double f = double(ThumbnailMaxSide) / std::max(w, h);
            picture.ResizeInto(small, std::max(1, int(w * f)), std::max(1, int(h * f)));
        }
        const std::vector<std::uint8_t> png = PngEncodeToMemory(small);
        thumbnail = PatternAssetFile(base + "_th.png");
        if (png.empty() || !WriteFileAtomically(thumbnail.GetPathUtf8(), std::span<const std::uint8_t>(png), kAssetWrite)) {
            // Without a display copy the path is emptied and the earlier thumbnail size stays in
            // the record.
            thumbnail = CQN_FilePath();
        } else {
            thumbnail_width = small.Width();
            thumbnail_height = small.Height();
        }
    }
    if (import) {
        // The import copy has its own name and is not passed to SetStoredFile, so the count taken
        // there does not cover it. If the write fails, the former import file stays.
        const CQN_FilePath copy = PatternAssetFile(fmt::format("pat_import_{}_{}{}", data_id, data_id2, extension));
        if (WriteFileAtomically(copy.GetPathUtf8(), std::span<const std::uint8_t>(bytes), kAssetWrite))
            import_file = copy;
    }
    stored_kind = kind;
    SetStoredFile(file, thumbnail);
    return true;
}

PatternFill::PatternFill(const PatternFill& other)
{
    *this = other;
}

// Fields are copied by hand, so a new member has to be added here or copies will silently miss it;
// the copy constructor relies on this too. The ids are copied as well, which is why both records
// then count as the same picture.
PatternFill& PatternFill::operator=(const PatternFill& other)
{
    // Without this check, self-assignment would release the file and clear the very path that is
    // to be copied.
    if (this == &other)
        return *this;
    ReleaseFileRef();
    source_file = other.source_file;
    import_file = other.import_file;
    source = other.source;
    origin_x = other.origin_x;
    origin_y = other.origin_y;
    pan_x = other.pan_x;
    pan_y = other.pan_y;
    width = other.width;
    height = other.height;
    rotation = other.rotation;
    skew = other.skew;
    offset_type = other.offset_type;
    offset = other.offset;
    transform_sync = other.transform_sync;
    mirror_h = other.mirror_h;
    mirror_v = other.mirror_v;
    pixel_width = other.pixel_width;
    pixel_height = other.pixel_height;
    dpi_x = other.dpi_x;
    dpi_y = other.dpi_y;
    data_id = other.data_id;
    data_id2 = other.data_id2;
    data_id3 = other.data_id3;
    data_id4 = other.data_id4;
    thumbnail_width = other.thumbnail_width;
    thumbnail_height = other.thumbnail_height;
    stored_kind = other.stored_kind;
    // The file goes through SetStoredFile, not a plain assignment, so that this record takes its
    // own count. When both records shared the file already, the other one's count kept it alive
    // during the release above.
    SetStoredFile(other.stored_file, other.thumbnail_file);
    return *this;
}

PatternFill::~PatternFill()
{
    ReleaseFileRef();
}

// Clearing the path after the release makes a repeated call harmless: the next one finds it empty
// and gives back no second count.
void PatternFill::ReleaseFileRef()
{
    if (!stored_file.IsEmpty())
        PatternFileCache().Release(stored_file);
    stored_file = CQN_FilePath();
    thumbnail_file = CQN_FilePath();
}

// The old count is dropped before the new one is taken, and the display copy is registered
// together with its picture.
void PatternFill::SetStoredFile(const CQN_FilePath& file, const CQN_FilePath& thumbnail)
{
    ReleaseFileRef();
    stored_file = file;
    thumbnail_file = thumbnail;
    PatternFileCache().AddRef(stored_file, thumbnail_file);
}

// Writes the newer tag with the pan in every case. The order and width of the fields must match
// ReadBinary step by step, since the block has no field names. Source, import and display paths
// are left out.
void PatternFill::WriteBinary(CQN_BitStream& out) const
{
    out.WriteUInt32(kPatternTag2);
    out.WriteUInt32(std::uint32_t(source));
    for (double v : {origin_x, origin_y, width, height, rotation, skew})
        out.WriteDouble(v);
    out.WriteUInt32(std::uint32_t(offset_type));
    out.WriteDouble(offset);
    out.WriteByte(transform_sync);
    out.WriteByte(mirror_h);
    out.WriteByte(mirror_v);
    out.WriteDouble(pixel_width);
    out.WriteDouble(pixel_height);
    out.WriteUInt32(std::uint32_t(dpi_x));
    out.WriteUInt32(std::uint32_t(dpi_y));
    for (std::uint32_t id : {data_id, data_id2, data_id3, data_id4})
        out.WriteUInt32(id);
    out.WriteUInt32(std::uint32_t(thumbnail_width));
    out.WriteUInt32(std::uint32_t(thumbnail_height));
    out.WriteUInt32(std::uint32_t(stored_kind));
    out.WriteDouble(pan_x);
    out.WriteDouble(pan_y);
    // The picture itself is embedded because its file belongs to this run. An unreadable file ends
    // up as length 0, which reads back as no picture.
    const std::vector<std::uint8_t> bytes = stored_file.IsEmpty() ? std::vector<std::uint8_t>() : ReadFile(stored_file);
    out.WriteUInt32(std::uint32_t(bytes.size()));
    out.WriteBytes(bytes);
}

// A block that is too short or has an unknown tag leaves the record untouched. Failures further on
// come after fields have been overwritten, so the record then holds a mix of new and earlier
// values.
bool PatternFill::ReadBinary(CQN_BitReader& in)
{
    // Clamped at 0, as an unsigned subtraction past the end would wrap to a huge remainder and
    // pass the checks below.
    auto left = [&] { return in.GetLength() > in.GetBytePosition() ? in.GetLength() - in.GetBytePosition() : 0u; };
    // Adds up to 127 bytes: the older layout from the tag through the picture length, without the
    // picture.
    constexpr std::uint32_t fixed = 4 + 4 + 6 * 8 + 4 + 8 + 3 + 2 * 8 + 2 * 4 + 4 * 4 + 3 * 4 + 4;
    if (left() < fixed)
        return false;
    const std::uint32_t tag = in.ReadUInt32();
    if (tag != kPatternTag && tag != kPatternTag2)
        return false;
    source = PatternSource(std::int32_t(in.ReadUInt32()));
    for (double* v : {&origin_x, &origin_y, &width, &height, &rotation, &skew})
        *v = in.ReadDouble();
    offset_type = PatternOffset(std::int32_t(in.ReadUInt32()));
    offset = in.ReadDouble();
    transform_sync = in.ReadByte() != 0;
    mirror_h = in.ReadByte() != 0;
    mirror_v = in.ReadByte() != 0;
    pixel_width = in.ReadDouble();
    pixel_height = in.ReadDouble();
    dpi_x = std::int32_t(in.ReadUInt32());
    dpi_y = std::int32_t(in.ReadUInt32());
    data_id = in.ReadUInt32();
    data_id2 = in.ReadUInt32();
    data_id3 = in.ReadUInt32();
    data_id4 = in.ReadUInt32();
    thumbnail_width = std::int32_t(in.ReadUInt32());
    thumbnail_height = std::int32_t(in.ReadUInt32());
    stored_kind = std::int32_t(in.ReadUInt32());
    // Older blocks have no pan, and the record may hold one from before, so it is reset first.
    pan_x = pan_y = 0;
    if (tag == kPatternTag2) {
        // The first check did not count the pan, so its 16 bytes and the 4 of the length are
        // checked here.
        if (left() < 2 * 8 + 4)
            return false;
        pan_x = in.ReadDouble();
        pan_y = in.ReadDouble();
    }
    const std::uint32_t length = in.ReadUInt32();
    // Checked before the bytes are read, so that a damaged length cannot ask for up to 4 GiB.
    if (length > left())
        return false;
    std::vector<std::uint8_t> bytes = in.ReadBytes(length);
    bytes.resize(length);
    // Done ahead of the length test so that a block without a picture also leaves the record
    // without a file.
    ReleaseFileRef();
    if (length == 0)
        return true;
    // The picture becomes a file of this process under fresh ids.
    data_id = NextPatternDataId++;
    const CQN_FilePath file =
        PatternAssetFile(fmt::format("pat_{}_{}.{}", data_id, data_id2, stored_kind == 1 ? "jpg" : "png"));
    if (!WriteFileAtomically(file.GetPathUtf8(), std::span<const std::uint8_t>(bytes), kAssetWrite))
        return false;
    // No display copy is made on reading; the thumbnail size from the block stays in the record
    // without a file behind it.
    SetStoredFile(file, CQN_FilePath());
    return true;
}
