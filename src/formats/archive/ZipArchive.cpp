/*
 * Packs files into a ZIP archive, lists an archive's entries and extracts them below a folder,
 * reading through minizip. Listing and extraction share one pattern: OpenTwice gives a handle that
 * holds a current entry, the loop moves it from first to last, and the handle has to be closed on
 * every way out. Extraction hands the current entry to UnzipEntry, which checks the name with
 * SafeParts, makes the folders, copies the data in blocks and commits the file once minizip has
 * accepted it.
 */
#include "formats/archive/ZipArchive.h"

#include "foundation/archive/ZipWriter.h"
#include "foundation/files/AtomicFileWriter.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kReadBlock = 16384;
/// Name buffers of listing and extraction: minizip leaves a name that fills
/// its buffer unterminated, so a longer name is cut to one byte less.
constexpr size_t kListNameBuffer = 256;
constexpr size_t kExtractNameBuffer = 512;

// Tries a second time when the first open fails; null means both failed. The caller owns the
// handle and closes it with unzClose.
unzFile OpenTwice(const CQN_FilePath& archive)
{
    unzFile zip = unzOpen64(archive.GetPathUtf8().c_str());
    if (zip == nullptr)
        zip = unzOpen64(archive.GetPathUtf8().c_str());
    return zip;
}

/// The entry name's parts below the target, or false when it would leave it.
bool SafeParts(const std::string& name, std::vector<std::string>& parts, bool& isFolder)
{
    parts.clear();
    // Rooted names are refused, and so is a colon at any position, which covers drive prefixes
    // such as "C:".
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    std::string part;
    // The added zero byte acts as a last separator, so the final part is stored by the same
    // branch: "a/./b" gives "a" and "b".
    for (char c : name + '\0') {
        if (c == '/' || c == '\\' || c == '\0') {
            // Refused even where the path would come back inside, as in "a/../b".
            if (part == "..")
                return false;
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
            continue;
        }
        part += c;
    }
    isFolder = name.back() == '/' || name.back() == '\\';
    return !parts.empty();
}

time_t DosToTime(uint32_t dosDate)
{
    std::tm t{};
    // tm_year counts from 1900 and the DOS field from 1980, so a field of 20 becomes 100. Months
    // go from 1-based to 0-based, and seconds are stored halved.
    t.tm_year = static_cast<int>((dosDate >> 25) & 0x7F) + 80;
    t.tm_mon = static_cast<int>((dosDate >> 21) & 0x0F) - 1;
    t.tm_mday = static_cast<int>((dosDate >> 16) & 0x1F);
    t.tm_hour = static_cast<int>((dosDate >> 11) & 0x1F);
    t.tm_min = static_cast<int>((dosDate >> 5) & 0x3F);
    t.tm_sec = static_cast<int>((dosDate & 0x1F) * 2);
    t.tm_isdst = -1;
    return std::mktime(&t); // the entry's time is local time
}

int UnzipEntry(unzFile zip, const fs::path& target, bool overwrite)
{
    unz_file_info64 info{};
    char name[kExtractNameBuffer + 1];
    int result = unzGetCurrentFileInfo64(zip, &info, name, kExtractNameBuffer, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    name[std::min<ZPOS64_T>(info.size_filename, kExtractNameBuffer - 1)] = '\0';
    std::vector<std::string> parts;
    bool isFolder = false;
    if (!SafeParts(name, parts, isFolder))
        return UNZ_OK; // a name that would leave the target folder is skipped
    fs::path folder = target;
    // For a file the last part is its own name, so the loop makes just the folders above it.
    const size_t folderParts = isFolder ? parts.size() : parts.size() - 1;
    for (size_t i = 0; i < folderParts; ++i) {
        folder /= parts[i];
        std::error_code ignored;
        // The error is dropped because the folder may exist already; a folder that is really
        // absent shows up when the writer cannot open the file.
        fs::create_directory(folder, ignored);
    }
    if (isFolder)
        return UNZ_OK;
    const fs::path file = folder / parts.back();
    result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK)
        return result;
    std::error_code error;
    // An existing file is kept and the entry still counts as done, so extraction goes on with the
    // next one.
    if (fs::exists(file, error) && !overwrite)
        return unzCloseCurrentFile(zip);
    CQN_AtomicFileWriter writer;
    if (!writer.Open(file.string())) {
        // A file that cannot be made (its folder could not be created, or
        // the file system refuses the name) is skipped; the rest goes on.
        return unzCloseCurrentFile(zip);
    }
    std::vector<char> buffer(kReadBlock);
    for (;;) {
        const int got = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        // Negative is a minizip error code, 0 the end of the entry, and anything above 0 the
        // number of bytes to write.
        if (got < 0) {
            (void)unzCloseCurrentFile(zip);
            return got;
        }
        if (got == 0)
            break;
        if (!writer.Write(buffer.data(), static_cast<size_t>(got))) {
            (void)unzCloseCurrentFile(zip);
            return UNZ_ERRNO;
        }
    }
    result = unzCloseCurrentFile(zip); // a checksum mismatch shows here
    if (result != UNZ_OK)
        return result;
    // Commit comes after the close so that data with a wrong checksum is not committed under the
    // final name.
    if (!writer.Commit())
        return UNZ_ERRNO;
    // The entry's time becomes the last-write time; the last access stays.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {DosToTime(info.dosDate), 0}};
    (void)::utimensat(AT_FDCWD, file.c_str(), times, 0);
    return UNZ_OK;
}

} // namespace

bool CreateZipFromFiles(const std::vector<CQN_FilePath>& files, const CQN_FilePath& archive)
{
    CQN_ZipArchivePtr zip = ZipWriterCreate(archive);
    if (!zip)
        return false;
    // One failed add does not stop the others; the result rests on ZipWriterClose. Entries carry
    // the bare file name, so equal names from different folders become equal entry names.
    for (const CQN_FilePath& file : files)
        (void)ZipWriterAddFile(zip.get(), CQN_WideString::FromUtf8(file.GetFileName()).View(), file);
    return ZipWriterClose(std::move(zip)) == ZipResult::Ok;
}

bool ListZipEntries(const CQN_FilePath& archive, ZipEntryList& list)
{
    // Cleared before the open, so a file that cannot be opened leaves an empty list rather than
    // the previous one.
    list.Clear();
    unzFile zip = OpenTwice(archive);
    if (zip == nullptr)
        return false;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        unzClose(zip);
        return false;
    }
    // This is the archive's own figure, capped to fit, while names grows as entries are read.
    // Index names by its own size, not by count.
    list.count = static_cast<int32_t>(std::min<uint64_t>(global.number_entry, INT32_MAX));
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[kListNameBuffer];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        name[std::min<ZPOS64_T>(info.size_filename, sizeof name - 1)] = '\0';
        list.names.push_back(CQN_WideString::FromAnsi(name));
    }
    return unzClose(zip) == UNZ_OK;
}

bool GetEntryTopFolder(const CQN_WideString& name, CQN_WideString& out)
{
    const std::u16string_view text = name.View();
    const size_t slash = text.find(u'/');
    if (slash == std::u16string_view::npos)
        return false;
    // "designs/rose.dst" gives "designs". A name without a slash leaves out as it was.
    out = CQN_WideString(std::u16string(text.substr(0, slash)));
    return true;
}

// One entry outside a folder, or a folder differing just in case, makes this false. The out
// parameter may be null and is written on success alone.
bool HasSingleTopFolder(const ZipEntryList& list, CQN_WideString* out)
{
    if (list.names.empty())
        return false;
    CQN_WideString first;
    for (size_t i = 0; i < list.names.size(); ++i) {
        CQN_WideString top;
        if (!GetEntryTopFolder(list.names[i], top))
            return false;
        if (i == 0)
            first = top;
        else if (top.View() != first.View())
            return false;
    }
    if (out != nullptr)
        *out = first;
    return true;
}

bool UnzipArchive(const CQN_FilePath& archive, const CQN_FilePath& target, uint32_t flags)
{
    unzFile zip = OpenTwice(archive);
    if (zip == nullptr)
        return false;
    std::error_code error;
    const fs::path folder(target.GetPathUtf8());
    // The target has to exist already; just the folders below it are created.
    if (!fs::is_directory(folder, error)) {
        unzClose(zip);
        return false;
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        unzClose(zip);
        return false;
    }
    bool ok = true;
    // An archive without entries skips the loop and counts as extracted.
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK && global.number_entry > 0;
         result = unzGoToNextFile(zip)) {
        if (UnzipEntry(zip, folder, (flags & UnzipOverwrite) != 0) != UNZ_OK) {
            ok = false; // an entry that cannot be read stops the extraction and is reported
            break;
        }
    }
    // The close stands on the left so that a failed extraction cannot skip it.
    return (unzClose(zip) == UNZ_OK) && ok;
}
