#pragma once
/// Writes ZIP archives: the packing of designs for upload. Entries are
/// deflated (files that are compressed already are stored) with their CRC-32,
/// modification time and permissions; names are UTF-8. The archive is built
/// in memory and put in place through the atomic writer when it is closed,
/// so an archive that fails leaves no half file behind and an older archive
/// of that name whole.
///
/// An entry whose source cannot be read is left out; the archive stays valid
/// and the rest is packed, but the close then answers `EntryFailed`, so that
/// packing a list reports the missing file instead of success.
///
/// One archive belongs to one thread; the last result is process-wide.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CQN_FilePath;

/// Result codes of the archive writer; 0 is success.
enum class ZipResult : std::uint32_t {
    Ok = 0,
    SourceUnreadable = 0x00000200, ///< the source file could not be opened or read
    WriteFailed = 0x00000400,      ///< the archive could not be written
    EntryFailed = 0x00000800,      ///< closed and valid, but an entry was left out
    NullHandle = 0x00010000,
    NotWriting = 0x00080000, ///< the handle is not an archive being written
};

/// An archive being written. One that is destroyed without `ZipWriterClose`
/// is dropped: nothing is written.
class CQN_ZipArchive
{
public:
    CQN_ZipArchive();
    ~CQN_ZipArchive();
    CQN_ZipArchive(const CQN_ZipArchive&) = delete;
    CQN_ZipArchive& operator=(const CQN_ZipArchive&) = delete;

    struct State;
    std::unique_ptr<State> state;
};
using CQN_ZipArchivePtr = std::unique_ptr<CQN_ZipArchive>;

/// Starts an archive to be written to the path; null when the path is empty,
/// names a folder, or its folder is missing.
[[nodiscard]] CQN_ZipArchivePtr ZipWriterCreate(const CQN_FilePath& path);
/// Reads the whole source file and adds it as one entry under the name.
ZipResult ZipWriterAddFile(CQN_ZipArchive* archive, std::u16string_view name, const CQN_FilePath& source);
/// Writes the central directory and puts the file in place; the archive is
/// gone afterwards, also when this fails.
ZipResult ZipWriterClose(CQN_ZipArchivePtr archive);

/// The result of the latest writer call of the process.
[[nodiscard]] ZipResult GetLastZipResult();

/// What an entry records of its file: attributes (the DOS bits read-only,
/// folder and archive in the low byte; the Unix type and mode, 0600 or 0400
/// for a read-only file, in the high half), the low 32 bits of the size,
/// times in seconds since 1970, and the last-write time as DOS date << 16 |
/// time in local time, the time that extraction reads back.
struct ZipFileInfo
{
    std::uint32_t attributes = 0;
    std::uint32_t size = 0;
    std::int64_t accessed = 0, written = 0, created = 0;
    std::uint32_t dosDateTime = 0;
};
/// The entry information of a file or folder (a link is followed): 0, or
/// 512 when the file's information cannot be read.
[[nodiscard]] int GetZipFileInfo(const std::string& path, ZipFileInfo& info);
/// The DOS form of a calendar time, taken as it stands.
[[nodiscard]] std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);
