/*
 * Builds a zip archive in memory with minizip and writes it to disk only when it is closed.
 * Creating an archive hands minizip a table of file functions that work on a growing byte buffer,
 * adding a file appends one entry to it, and closing finishes the directory and stores the buffer
 * at the target path. A source that cannot be read does not end the archive: it is remembered, and
 * the close reports it after writing the rest. The outcome of each of these calls is also kept in
 * one value shared by all archives.
 */
#include "foundation/archive/ZipWriter.h"

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace {

// Holds the latest result from any archive on any thread, so a caller working beside others should
// rely on the returned value where there is one.
std::atomic<std::uint32_t> lastResult{0};

ZipResult Record(ZipResult result)
{
    lastResult = static_cast<std::uint32_t>(result);
    return result;
}

/// The archive's bytes while it is built; minizip seeks back to finish each
/// entry's header, so this is a file in memory rather than a stream.
struct MemoryFile
{
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    bool failed = false;
};

// The stream handle is the opaque pointer itself, a MemoryFile. The name and mode play no part.
voidpf OpenMemory(voidpf opaque, const void* /*name*/, int /*mode*/)
{
    return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    // A position at or past the end reads nothing, and a request reaching beyond the end is cut to
    // what is left.
    auto* file = static_cast<MemoryFile*>(stream);
    const std::size_t n = file->position < file->bytes.size()
                              ? std::min<std::size_t>(size, file->bytes.size() - file->position)
                              : 0;
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    return static_cast<uLong>(n);
}

uLong WriteMemory(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* file = static_cast<MemoryFile*>(stream);
    try {
        // Only a write past the end grows the buffer. With 100 bytes held, 20 bytes at position 90
        // grow it to 110, while a header patched at position 14 overwrites in place.
        if (file->position + size > file->bytes.size())
            file->bytes.resize(file->position + size);
    } catch (const std::bad_alloc&) {
        // The exception must not travel through minizip's C code, so it becomes a short write. The
        // flag is never reset, and ZipWriterClose checks it before anything reaches the disk.
        file->failed = true;
        return 0;
    }
    std::memcpy(file->bytes.data() + file->position, buffer, size);
    file->position += size;
    return size;
}

ZPOS64_T TellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->position;
}

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(stream);
    std::size_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->bytes.size();
    // The position may lie past the end. The next write then resizes the buffer, which fills the
    // gap with zeros.
    file->position = base + static_cast<std::size_t>(offset);
    return 0;
}

int CloseMemory(voidpf, voidpf)
{
    // Nothing is released here, because ZipWriterClose still needs the bytes after minizip has
    // closed its stream.
    return 0;
}

int ErrorMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->failed ? 1 : 0;
}

/// Files whose content is compressed already gain nothing from deflating.
bool IsCompressedAlready(const CQN_FilePath& path)
{
    // Goes by the name alone, not by the content. Only A to Z are folded, independent of the
    // locale, so "PNG" matches "png".
    std::string extension = path.GetExtension();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* known : {"png", "jpg", "jpeg", "gif", "zip", "gz", "7z", "webp", "mp4"})
        if (extension == known)
            return true;
    return false;
}

} // namespace

struct CQN_ZipArchive::State
{
    std::string target;
    // minizip keeps a pointer to this member, so the state must stay at one address while the zip
    // is open. Holding it through a unique_ptr ensures that.
    MemoryFile memory;
    zipFile zip = nullptr;
    // Set when a source could not be read, and kept until the close reports it.
    bool entryFailed = false;
};

CQN_ZipArchive::CQN_ZipArchive() : state(std::make_unique<State>())
{
}

CQN_ZipArchive::~CQN_ZipArchive()
{
    // Reached with an open zip when the handle is dropped without ZipWriterClose. This frees
    // minizip's own data, and the target file is not touched.
    if (state->zip != nullptr)
        zipClose(state->zip, nullptr);
}

ZipResult GetLastZipResult()
{
    return static_cast<ZipResult>(lastResult.load());
}

// Packs a time into the DOS format, date in the upper half and time in the lower. Seven bits hold
// the year from 1980 to 2107, and seconds are stored halved, so odd ones round down. 2024-03-15
// 13:45:30 gives 0x586F for the date and 0x6DAF for the time, together 0x586F6DAF.
std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const auto date = (static_cast<std::uint32_t>(year - 1980) & 0x7F) << 9 |
                      static_cast<std::uint32_t>(month) << 5 | static_cast<std::uint32_t>(day);
    const auto time = static_cast<std::uint32_t>(hour) << 11 | static_cast<std::uint32_t>(minute) << 5 |
                      static_cast<std::uint32_t>(second / 2);
    return date << 16 | time;
}

// Returns 0 on success. When the path cannot be examined it returns 512 and leaves `info`
// unchanged.
int GetZipFileInfo(const std::string& path, ZipFileInfo& info)
{
    struct stat s
    {
    };
    if (::stat(path.c_str(), &s) != 0)
        return 512;
    constexpr std::uint32_t kReadOnly = 0x01, kFolder = 0x10, kArchive = 0x20;
    const bool folder = S_ISDIR(s.st_mode);
    const bool readOnly = (s.st_mode & S_IWUSR) == 0;
    const std::uint32_t dos = (readOnly ? kReadOnly : 0u) | (folder ? kFolder : kArchive);
    const std::uint32_t unixMode = (folder ? 040000u : 0100000u) | (readOnly ? 0400u : 0600u);
    // DOS flags sit in the low bits and the Unix mode in the upper 16. A writable regular file
    // gives 0x81800020. Of the real permissions only the owner's write bit counts.
    info.attributes = dos | unixMode << 16;
    info.size = static_cast<std::uint32_t>(s.st_size);
    info.accessed = s.st_atime;
    info.written = s.st_mtime;
    info.created = s.st_ctime;
    // Local time: extraction takes an entry's time as local time, so a file
    // comes back with the time it went in with.
    std::tm t{};
    const std::time_t written = s.st_mtime;
    localtime_r(&written, &t);
    // tm_year counts from 1900 and tm_mon from 0, while DosDateTime takes the calendar values.
    info.dosDateTime = DosDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return 0;
}

CQN_ZipArchivePtr ZipWriterCreate(const CQN_FilePath& path)
{
    if (path.IsEmpty() || path.IsFolder()) {
        Record(ZipResult::WriteFailed);
        return nullptr;
    }
    const std::string folder = path.GetFolder();
    // An empty folder part means a bare file name and is let through. A folder that does not exist
    // is refused now rather than at the close.
    if (!folder.empty() && !CQN_FilePath(folder).IsFolder()) {
        Record(ZipResult::WriteFailed);
        return nullptr;
    }
    auto archive = std::make_unique<CQN_ZipArchive>();
    CQN_ZipArchive::State& state = *archive->state;
    state.target = path.GetPathUtf8();
    zlib_filefunc64_def io{};
    io.zopen64_file = &OpenMemory;
    io.zread_file = &ReadMemory;
    io.zwrite_file = &WriteMemory;
    io.ztell64_file = &TellMemory;
    io.zseek64_file = &SeekMemory;
    io.zclose_file = &CloseMemory;
    io.zerror_file = &ErrorMemory;
    io.opaque = &state.memory;
    state.zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &io);
    if (state.zip == nullptr) {
        Record(ZipResult::WriteFailed);
        return nullptr;
    }
    Record(ZipResult::Ok);
    return archive;
}

ZipResult ZipWriterAddFile(CQN_ZipArchive* handle, std::u16string_view name, const CQN_FilePath& source)
{
    if (handle == nullptr)
        return Record(ZipResult::NullHandle);
    CQN_ZipArchive::State* archive = handle->state.get();
    if (archive->zip == nullptr)
        return Record(ZipResult::NotWriting);

    ZipFileInfo info;
    const auto data = source.ReadData();
    // An empty file may come back without data. It is accepted when its size is 0 and becomes an
    // entry with no bytes.
    if (!source.IsRegularFile() || GetZipFileInfo(source.GetPathUtf8(), info) != 0 ||
        (!data && info.size != 0)) {
        archive->entryFailed = true;
        return Record(ZipResult::SourceUnreadable);
    }

    zip_fileinfo entry{};
    entry.dosDate = info.dosDateTime;
    entry.external_fa = info.attributes;

    constexpr uLong kMadeByUnix = (3u << 8) | 20u;
    constexpr uLong kUtf8Names = 1u << 11;
    const std::string utf8Name = Utf16ToUtf8(name);
    const bool store = IsCompressedAlready(source);
    // Negative window bits ask for raw deflate without a zlib header, as zip entries need. The
    // zip64 choice is made now because the local header is written before the data.
    if (zipOpenNewFileInZip4_64(archive->zip, utf8Name.c_str(), &entry, nullptr, 0, nullptr, 0, nullptr,
                                store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8Names,
                                data && data->size() >= 0xFFFFFFFFu ? 1 : 0) != ZIP_OK)
        return Record(ZipResult::WriteFailed);
    bool written = true;
    if (data) {
        // In pieces: one write takes at most an unsigned int of bytes.
        const std::uint8_t* at = data->data();
        std::size_t left = data->size();
        while (written && left > 0) {
            // A source of 2.5 GiB goes out as two pieces of 1 GiB and one of 0.5 GiB.
            const auto piece = static_cast<unsigned>(std::min<std::size_t>(left, 1u << 30));
            written = zipWriteInFileInZip(archive->zip, at, piece) == ZIP_OK;
            at += piece;
            left -= piece;
        }
    }
    // The close stands first in the condition so that it runs even after a failed write. Otherwise
    // the entry would stay open.
    written = zipCloseFileInZip(archive->zip) == ZIP_OK && written;
    return Record(written ? ZipResult::Ok : ZipResult::WriteFailed);
}

ZipResult ZipWriterClose(CQN_ZipArchivePtr handle)
{
    if (handle == nullptr)
        return Record(ZipResult::NullHandle);
    CQN_ZipArchive::State* archive = handle->state.get();
    if (archive->zip == nullptr)
        return Record(ZipResult::NotWriting);
    const bool closed = zipClose(archive->zip, nullptr) == ZIP_OK;
    // Cleared whether or not the close succeeded, so the destructor, which runs when `handle` goes
    // out of scope, does not close it a second time.
    archive->zip = nullptr;
    if (!closed || archive->memory.failed)
        return Record(ZipResult::WriteFailed);
    if (!WriteFileAtomically(archive->target, std::span<const std::uint8_t>(archive->memory.bytes)))
        return Record(ZipResult::WriteFailed);
    // The archive is on disk at this point even if a source was left out. EntryFailed tells the
    // caller that it is incomplete.
    return Record(archive->entryFailed ? ZipResult::EntryFailed : ZipResult::Ok);
}
