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

voidpf OpenMemory(voidpf opaque, const void* /*name*/, int /*mode*/)
{
    return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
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
        if (file->position + size > file->bytes.size())
            file->bytes.resize(file->position + size);
    } catch (const std::bad_alloc&) {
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
    file->position = base + static_cast<std::size_t>(offset);
    return 0;
}

int CloseMemory(voidpf, voidpf)
{
    return 0;
}

int ErrorMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->failed ? 1 : 0;
}

/// Files whose content is compressed already gain nothing from deflating.
bool IsCompressedAlready(const CQN_FilePath& path)
{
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
    MemoryFile memory;
    zipFile zip = nullptr;
    bool entryFailed = false;
};

CQN_ZipArchive::CQN_ZipArchive() : state(std::make_unique<State>())
{
}

CQN_ZipArchive::~CQN_ZipArchive()
{
    if (state->zip != nullptr)
        zipClose(state->zip, nullptr);
}

ZipResult GetLastZipResult()
{
    return static_cast<ZipResult>(lastResult.load());
}

CQN_ZipArchivePtr ZipWriterCreate(const CQN_FilePath& path)
{
    if (path.IsEmpty() || path.IsFolder()) {
        Record(ZipResult::WriteFailed);
        return nullptr;
    }
    const std::string folder = path.GetFolder();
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

    struct stat info
    {
    };
    const auto data = source.ReadData();
    if (::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (!data && info.st_size != 0)) {
        archive->entryFailed = true;
        return Record(ZipResult::SourceUnreadable);
    }

    zip_fileinfo entry{};
    std::tm local{};
    const std::time_t modified = info.st_mtime;
    localtime_r(&modified, &local);
    entry.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    entry.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    entry.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    entry.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    entry.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    entry.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    // Unix type and permissions in the high half, the DOS read-only bit in the low.
    const bool readOnly = (info.st_mode & S_IWUSR) == 0;
    entry.external_fa =
        (static_cast<uLong>(S_IFREG | (readOnly ? 0444 : 0644)) << 16) | (readOnly ? 0x01 : 0x00);

    constexpr uLong kMadeByUnix = (3u << 8) | 20u;
    constexpr uLong kUtf8Names = 1u << 11;
    const std::string utf8Name = Utf16ToUtf8(name);
    const bool store = IsCompressedAlready(source);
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
            const auto piece = static_cast<unsigned>(std::min<std::size_t>(left, 1u << 30));
            written = zipWriteInFileInZip(archive->zip, at, piece) == ZIP_OK;
            at += piece;
            left -= piece;
        }
    }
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
    archive->zip = nullptr;
    if (!closed || archive->memory.failed)
        return Record(ZipResult::WriteFailed);
    if (!WriteFileAtomically(archive->target, std::span<const std::uint8_t>(archive->memory.bytes)))
        return Record(ZipResult::WriteFailed);
    return Record(archive->entryFailed ? ZipResult::EntryFailed : ZipResult::Ok);
}
