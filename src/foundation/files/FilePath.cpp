/*
 * Holds a path as UTF-8 bytes with optional extras (a source path, a text, bytes in memory and a
 * cloud record) and does the file work on it. The parts of a name come from the text alone, while
 * the file operations ask the system anew on each call and keep no state. Writing and copying go
 * through CQN_AtomicFileWriter, so a failed save leaves the old file in place. Some failures leave
 * their code in one process-wide variable. The program's private temporary folder is made on first
 * need and remembered behind a mutex.
 */
#include "foundation/files/FilePath.h"
#include "foundation/files/RegularFile.h"

#include "foundation/cloud/CloudDriveFileData.h"
#include "foundation/files/AtomicFileWriter.h"
#include "platform/system/ProgramPaths.h"
#include "platform/system/Trash.h"
#include "platform/system/WellKnownFolders.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all threads, so read it right after the call that failed. Operations here set it on
// failure only; a success leaves the older code standing.
std::atomic<int> g_lastFileError{0};

// Guards the strings of RunTempFolder and UnmadeRunTemp. As a static inside a function it exists
// from its first use, even when that comes during the start-up of other statics.
std::mutex& RunTempMutex()
{
    static std::mutex m;
    return m;
}

// Empty until the folder has been made. Touch it only with RunTempMutex held.
std::string& RunTempFolder()
{
    static std::string folder;
    return folder;
}

// Changes only A to Z ('A', 65, becomes 97), so the order of names does not depend on the user's
// language.
char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

std::string WithoutTrailingSeparator(std::string_view p)
{
    // The size test keeps the root: "/a/b//" becomes "/a/b", but "/" stays "/".
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    return std::string(p);
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    // An empty folder gets no separator; otherwise a relative name would turn into one in the
    // root.
    if (!out.empty() && out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

// Describes a link itself, where StatOf describes what it leads to. A link whose target is gone
// therefore succeeds here and fails there.
bool LstatOf(const std::string& path, struct stat& st)
{
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}
bool StatOf(const std::string& path, struct stat& st)
{
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

/// Splits an absolute or relative path into its components, dropping empty ones.
std::vector<std::string> Components(std::string_view path, std::string_view separators)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // start may equal the size when the path ends in a separator; the last part is then empty and
    // dropped. "/a//b/" gives "a" and "b".
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of(separators, start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty())
            parts.emplace_back(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return parts;
}

/// Reads a file to its end in chunks, handing each to take; false when a
/// read fails or take refuses a chunk.
template <class Take> bool ReadChunks(int fd, Take&& take)
{
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // A signal can interrupt a read before any byte arrives; that is neither an error nor the
        // end. The descriptor stays open for the caller to close.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!take(chunk, static_cast<std::size_t>(n)))
            return false;
    }
}

/// Deletes a folder's entries without ever following a symbolic link: a link
/// is removed as a link, and only real subfolders are entered.
bool DeleteContents(int folderFd, bool recursive)
{
    // On success the listing owns the descriptor and closedir closes it; on failure it must be
    // closed here. Either way the caller may not use it again.
    DIR* dir = fdopendir(folderFd);
    if (dir == nullptr) {
        SetLastFileError(errno);
        close(folderFd);
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue; // the listing skips dot-named entries; so does the deletion
        struct stat st
        {
        };
        // Working from the open folder, not from a path, keeps the deletion inside it even when a
        // folder above is renamed meanwhile.
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!recursive)
                continue;
            const int sub = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                SetLastFileError(errno);
                continue;
            }
            // The call takes over sub and closes it. It empties the subfolder, and the subfolder
            // itself stays.
            DeleteContents(sub, true);
        } else if (unlinkat(dirfd(dir), name.c_str(), 0) != 0) {
            SetLastFileError(errno);
        }
    }
    closedir(dir);
    // True says that the folder could be read. An entry that could not be deleted shows only in
    // the last file error.
    return true;
}

} // namespace

int GetLastFileError()
{
    return g_lastFileError.load();
}
void SetLastFileError(int code)
{
    g_lastFileError.store(code);
}

// --- construction --------------------------------------------------------------

CQN_FilePath::CQN_FilePath() = default;
// A null pointer gives an empty path, since std::string may not be built from null.
CQN_FilePath::CQN_FilePath(const char* utf8) : path_(utf8 != nullptr ? utf8 : "")
{
}
CQN_FilePath::CQN_FilePath(std::string_view utf8) : path_(utf8)
{
}
CQN_FilePath::CQN_FilePath(const std::string& utf8) : path_(utf8)
{
}
CQN_FilePath::CQN_FilePath(const CQN_WideString& path) : path_(path.ToUtf8String())
{
}
CQN_FilePath::CQN_FilePath(const char16_t* path) : path_(CQN_WideString(path).ToUtf8String())
{
}
CQN_FilePath::CQN_FilePath(CQN_FilePath&& other) noexcept = default;
CQN_FilePath& CQN_FilePath::operator=(CQN_FilePath&& other) noexcept = default;
CQN_FilePath::~CQN_FilePath() = default;

// The optional parts are held by unique pointers, which cannot be copied, so Assign clones them.
// The new object has none of its own, which makes the result a full copy.
CQN_FilePath::CQN_FilePath(const CQN_FilePath& other) : path_(other.path_)
{
    Assign(other);
}

CQN_FilePath& CQN_FilePath::operator=(const CQN_FilePath& other)
{
    if (&other != this) {
        // Assign leaves alone the parts that the other path lacks. Going through a fresh copy
        // drops them, and an exception while copying leaves this object as it was.
        CQN_FilePath copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Takes over the text and those parts that the other path has. Parts it lacks stay as they are
// here; use the assignment operator for an exact copy.
void CQN_FilePath::Assign(const CQN_FilePath& other)
{
    if (&other == this)
        return;
    path_ = other.path_;
    // The copy is deep: a source that has a source of its own brings that along too.
    if (other.source_)
        source_ = std::make_unique<CQN_FilePath>(*other.source_);
    if (other.aux_)
        aux_ = std::make_unique<CQN_WideString>(*other.aux_);
    if (other.data_)
        data_ = std::make_unique<std::vector<std::uint8_t>>(*other.data_);
    // A path holds at most one cloud record, so taking one over drops the other two kinds.
    if (other.dropBox_) {
        dropBox_ = std::make_unique<CQN_DropBoxFileData>();
        dropBox_->Assign(*other.dropBox_);
        googleDrive_.reset();
        skyDrive_.reset();
    } else if (other.googleDrive_) {
        googleDrive_ = std::make_unique<CQN_GoogleDriveFileData>();
        googleDrive_->Assign(*other.googleDrive_);
        googleDrive_->SetNumber(other.googleDrive_->GetNumber()); // a new record takes the number too
        dropBox_.reset();
        skyDrive_.reset();
    } else if (other.skyDrive_) {
        skyDrive_ = std::make_unique<CQN_SkyDriveFileData>();
        skyDrive_->Assign(*other.skyDrive_);
        skyDrive_->SetNumber(other.skyDrive_->GetNumber());
        dropBox_.reset();
        googleDrive_.reset();
    }
}

// Changes the text alone. Source, bytes and cloud record stay, and so does the storage kind.
void CQN_FilePath::SetPath(std::string_view utf8)
{
    path_.assign(utf8);
}

std::u16string CQN_FilePath::GetPath() const
{
    std::u16string wide;
    if (!Utf8ToUtf16(path_, wide))
        wide = AnsiToUtf16(path_); // a file name that is not UTF-8 still shows
    return wide;
}

// The kind is not stored but read from the parts present. Bytes in memory come first, so a path
// with both bytes and a cloud record counts as Memory.
StorageKind CQN_FilePath::GetStorageKind() const
{
    if (data_)
        return StorageKind::Memory;
    if (dropBox_)
        return StorageKind::DropBox;
    if (googleDrive_)
        return StorageKind::GoogleDrive;
    if (skyDrive_)
        return StorageKind::SkyDrive;
    return StorageKind::Local;
}

void CQN_FilePath::SetStorageKind(StorageKind kind, std::optional<std::string_view> source)
{
    if (kind == StorageKind::DropBox) {
        // A record of the same kind is kept with its contents; a new one is made only when there
        // is none.
        if (!dropBox_)
            dropBox_ = std::make_unique<CQN_DropBoxFileData>();
        googleDrive_.reset();
        skyDrive_.reset();
    } else if (kind == StorageKind::GoogleDrive) {
        if (!googleDrive_)
            googleDrive_ = std::make_unique<CQN_GoogleDriveFileData>();
        dropBox_.reset();
        skyDrive_.reset();
    } else if (kind == StorageKind::SkyDrive) {
        if (!skyDrive_)
            skyDrive_ = std::make_unique<CQN_SkyDriveFileData>();
        dropBox_.reset();
        googleDrive_.reset();
    } else {
        // Local and Memory both land here. The bytes are not touched: they come from SetData, and
        // GetStorageKind answers Memory only while they are present.
        dropBox_.reset();
        googleDrive_.reset();
        skyDrive_.reset();
    }
    if (kind != StorageKind::Local && source) {
        if (!source_)
            source_ = std::make_unique<CQN_FilePath>();
        // An existing source object is reused, and only its path text changes.
        source_->SetPath(*source);
    } else {
        source_.reset();
    }
}

void CQN_FilePath::SetSource(const CQN_FilePath& source)
{
    // The copy is complete before the old source goes, so passing this path's own source works
    // too.
    source_ = std::make_unique<CQN_FilePath>(source);
}
void CQN_FilePath::SetAuxText(const CQN_WideString& text)
{
    aux_ = std::make_unique<CQN_WideString>(text);
}
// Even an empty vector makes this a Memory path, because the kind depends on the presence of the
// vector and not on its size.
void CQN_FilePath::SetData(std::vector<std::uint8_t> bytes)
{
    data_ = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
}

// The path keeps ownership, and the pointer lasts until the record is replaced or dropped. Null
// when there is no record. Unlike GetStorageKind, this ignores bytes in memory.
CQN_CloudDriveFileData* CQN_FilePath::GetCloudData() const
{
    if (dropBox_)
        return dropBox_.get();
    if (googleDrive_)
        return googleDrive_.get();
    return skyDrive_.get();
}

// --- names and parts ---------------------------------------------------------------

std::string CQN_FilePath::GetFolder(unsigned flags) const
{
    // "/a/b/" gives "/a", "/a" gives "/", and both "/" and a bare name give an empty string.
    const std::string path = WithoutTrailingSeparator(path_);
    const std::size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos || path == "/")
        return {};
    std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if ((flags & PathFlags::TrailingSeparator) != 0)
        AddTrailingSeparator(folder);
    return folder;
}

std::string CQN_FilePath::GetFileName(unsigned flags) const
{
    const StorageKind kind = GetStorageKind();
    // Bytes in memory take their name from the source whenever there is one; a cloud file does so
    // only on request. The flag is removed for the inner call, so a source that is a cloud file
    // answers with its own name.
    if (source_ &&
        (kind == StorageKind::Memory || ((flags & PathFlags::FromSource) != 0 && kind != StorageKind::Local)))
        return source_->GetFileName(flags & ~PathFlags::FromSource);
    const std::string path = WithoutTrailingSeparator(path_);
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if ((flags & PathFlags::NoExtension) != 0) {
        const std::size_t dot = name.rfind('.');
        // Only the last extension goes: "a.tar.gz" becomes "a.tar". A dot in first place starts a
        // hidden name, so ".hidden" stays whole.
        if (dot != std::string::npos && dot != 0)
            name.resize(dot);
    }
    return name;
}

bool CQN_FilePath::GetFileNameText(CQN_WideString& out, unsigned flags) const
{
    out = CQN_WideString(GetFileName(flags));
    return true;
}

// Answers without the dot: "a.tar.gz" gives "gz". The name comes from GetFileName, so for bytes in
// memory the source decides.
std::string CQN_FilePath::GetExtension() const
{
    const std::string name = GetFileName();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool CQN_FilePath::GetExtensionText(CQN_WideString& out) const
{
    const std::string name = GetFileName();
    const std::size_t dot = name.rfind('.');
    out = CQN_WideString(dot == std::string::npos ? std::string() : name.substr(dot + 1));
    // Tells "name." from "name": both leave the text empty, but only the first answers true.
    return dot != std::string::npos;
}

void CQN_FilePath::SetFileName(std::string_view name)
{
    if (path_.empty()) {
        path_.assign(name);
        return;
    }
    // Replaces the last component: "/a/b" with the name "c" becomes "/a/c".
    path_ = JoinPath(GetFolder(), name);
}

void CQN_FilePath::SetExtension(std::string_view extension)
{
    if (path_.empty())
        return;
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    const std::size_t slash = path_.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path_.rfind('.');
    // The dot must come after the first character of the name. In "/a.b/c" the dot belongs to the
    // folder, so "svg" is appended and gives "/a.b/c.svg"; "/a/b.txt" becomes "/a/b.svg".
    if (dot != std::string::npos && dot > nameStart)
        path_.resize(dot);
    path_ += '.';
    path_.append(extension);
}

bool CQN_FilePath::GetParentFolder(CQN_FilePath& out) const
{
    out.SetPath(GetFolder());
    // A cloud path keeps its kind: the parent gets a record of that kind, and its source is the
    // parent of this path's source.
    if (!data_ && GetCloudData() != nullptr && source_) {
        CQN_FilePath sourceParent;
        (void)source_->GetParentFolder(sourceParent);
        out.SetStorageKind(GetStorageKind(), sourceParent.GetPathUtf8());
    }
    // out is filled in either case; the answer only tells whether that folder is present on this
    // system.
    return out.Exists();
}

void CQN_FilePath::MoveToParentFolder()
{
    CQN_FilePath parent;
    (void)GetParentFolder(parent);
    // Moves up even when the parent does not exist, as the answer of GetParentFolder is ignored.
    Assign(parent);
}

void CQN_FilePath::AppendComponent(std::string_view component)
{
    path_ = JoinPath(path_.empty() ? "" : path_, component);
}

void CQN_FilePath::EnsureTrailingSeparator()
{
    AddTrailingSeparator(path_);
}

// --- well-known folders ----------------------------------------------------------

void CQN_FilePath::SetFolderAndName(std::string_view name, std::string_view folder)
{
    std::string f(folder);
    AddTrailingSeparator(f);
    path_ = f + std::string(name);
}

void CQN_FilePath::SetInFolder(std::string_view name, const CQN_FilePath& folder)
{
    SetFolderAndName(name, folder.GetPathUtf8());
}

void CQN_FilePath::SetToProgramFolder()
{
    path_ = vd::platform::ProgramFolder();
}

void CQN_FilePath::SetInProgramFolder(std::string_view name)
{
    SetFolderAndName(name, vd::platform::ProgramFolder());
}

void CQN_FilePath::SetToTempFolder()
{
    path_ = vd::platform::TempFolder();
}

void CQN_FilePath::SetInTempFolder(std::string_view name, bool inProgramFolder)
{
    if (!inProgramFolder) {
        SetFolderAndName(name, vd::platform::TempFolder());
        return;
    }
    const std::string run = EnsureRunTempFolder();
    // Without this test an empty folder would become "/" in SetFolderAndName, and the name would
    // land in the root.
    if (run.empty())
        path_.clear();
    else
        SetFolderAndName(name, run);
}

void CQN_FilePath::SetToDesktop()
{
    const std::string desktop = vd::platform::DesktopFolder();
    struct stat st
    {
    };
    // A desktop folder that is missing, or is no folder, gives way to the temporary folder.
    path_ = StatOf(desktop, st) && S_ISDIR(st.st_mode) ? desktop : vd::platform::TempFolder();
}

void CQN_FilePath::SetOnDesktop(std::string_view name)
{
    SetToDesktop();
    path_ = JoinPath(path_, name);
}

void CQN_FilePath::SetInSpecialFolder(std::string_view name, SpecialFolder folder, int mode)
{
    (void)mode; // shared and per-user application data share one place here
    std::string place;
    switch (folder) {
    case SpecialFolder::Desktop:
        place = vd::platform::DesktopFolder();
        break;
    case SpecialFolder::Documents:
        place = vd::platform::DocumentsFolder();
        break;
    case SpecialFolder::Pictures:
        place = vd::platform::PicturesFolder();
        break;
    case SpecialFolder::AppData:
    case SpecialFolder::LocalAppData:
    case SpecialFolder::CommonAppData:
    case SpecialFolder::CommonDocuments:
        place = vd::platform::DataHome();
        break;
    }
    std::error_code ec;
    // The error is not looked at here, because the check below decides: when the place is still no
    // folder, the temporary folder takes over.
    std::filesystem::create_directories(place, ec);
    struct stat st
    {
    };
    if (!StatOf(place, st) || !S_ISDIR(st.st_mode))
        place = vd::platform::TempFolder();
    SetFolderAndName(name, place);
}

void CQN_FilePath::SetToMakerDataFolder()
{
    struct stat st
    {
    };
    std::string root = vd::platform::DataHome();
    // Tries the data home, then the documents folder, then the program folder, which is taken
    // unchecked. The result is only named here, not created.
    if (!StatOf(root, st) || !S_ISDIR(st.st_mode))
        root = vd::platform::DocumentsFolder();
    if (!StatOf(root, st) || !S_ISDIR(st.st_mode))
        root = vd::platform::ProgramFolder();
    path_ = JoinPath(root, "Holmvik");
}

void CQN_FilePath::SetToDriveRoot()
{
    path_.assign(1, '/');
}

// --- file operations ---------------------------------------------------------------

bool CQN_FilePath::Exists() const
{
    struct stat st
    {
    };
    // The second test lets a link whose target is gone count as existing, since its name is taken.
    return StatOf(path_, st) || LstatOf(path_, st);
}

// Follows links, so a link to a folder counts as one.
bool CQN_FilePath::IsFolder() const
{
    struct stat st
    {
    };
    return StatOf(path_, st) && S_ISDIR(st.st_mode);
}

bool CQN_FilePath::IsRegularFile() const
{
    struct stat st
    {
    };
    return StatOf(path_, st) && S_ISREG(st.st_mode);
}

bool CQN_FilePath::IsShortcut() const
{
    struct stat st
    {
    };
    // With a separator at the end the system would follow the link and describe its target, so it
    // is cut off first.
    return LstatOf(WithoutTrailingSeparator(path_), st) && S_ISLNK(st.st_mode);
}

bool CQN_FilePath::ResolveShortcut(CQN_FilePath& out) const
{
    if (!IsShortcut())
        return false;
    std::string buffer(PATH_MAX, '\0');
    const std::string link = WithoutTrailingSeparator(path_);
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target without notice. A result that fills the buffer may be such a cut
    // one and is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
        return false;
    buffer.resize(static_cast<std::size_t>(n));
    // Only one link is followed. A relative target counts from the link's folder: "/a/link"
    // holding "b/c" gives "/a/b/c".
    if (buffer.front() != '/')
        buffer = JoinPath(GetFolder(), buffer);
    out.SetPath(buffer);
    return true;
}

bool CQN_FilePath::CreateShortcut(const CQN_FilePath& link) const
{
    // The link stores this path's text as it is, so a relative path will be read from the link's
    // folder. symlink never replaces an existing name.
    return !path_.empty() && !link.path_.empty() && symlink(path_.c_str(), link.path_.c_str()) == 0;
}

std::optional<std::vector<std::uint8_t>> CQN_FilePath::ReadData() const
{
    if (path_.empty())
        return std::nullopt;
    const int fd = OpenRegularFile(path_);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    struct stat st
    {
    };
    // The size only saves reallocations. Reading goes on to the real end, should the file grow
    // meanwhile.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    const bool ok = ReadChunks(fd, [&](const char* chunk, std::size_t n) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        return true;
    });
    close(fd);
    // An empty file answers like one that cannot be read, so callers never receive an empty
    // vector.
    if (!ok || bytes.empty())
        return std::nullopt;
    return bytes;
}

bool CQN_FilePath::WriteData(std::span<const std::uint8_t> bytes, bool replace,
                             const CQN_FileCreationOptions* options) const
{
    if (IsFolder())
        return false;
    CQN_AtomicFileWriter::Options o;
    o.replace = replace;
    o.permissions = options != nullptr ? options->permissions : 0;
    CQN_AtomicFileWriter writer;
    // The first step that fails stops the chain, and the writer then removes its temporary file as
    // it goes out of scope.
    const bool ok = writer.Open(path_, o) && writer.Write(bytes) && writer.Commit();
    if (!ok)
        SetLastFileError(writer.Error());
    return ok;
}

bool CQN_FilePath::WriteData(std::string_view bytes, bool replace,
                             const CQN_FileCreationOptions* options) const
{
    return WriteData(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        replace, options);
}

bool CQN_FilePath::CreateEmptyFile(const CQN_FileCreationOptions* options, bool replace) const
{
    struct stat st
    {
    };
    if (StatOf(path_, st) && S_ISDIR(st.st_mode))
        return false;
    // With replace, an existing file gives way to a new empty one; without it, an existing file
    // makes this fail.
    return WriteData(std::string_view(), replace, options);
}

bool CQN_FilePath::Delete() const
{
    struct stat st
    {
    };
    // A missing file, or an empty path, is a success: there is nothing left to delete. The link
    // itself is looked at, so one with a lost target is still removed.
    if (!LstatOf(path_, st))
        return true;
    if (unlink(path_.c_str()) != 0) {
        SetLastFileError(errno);
        return false;
    }
    return true;
}

bool CQN_FilePath::MoveToRecycleBin() const
{
    std::string absolute = path_;
    // MoveToTrash is handed an absolute path, so a relative one is completed from the working
    // folder first.
    if (!absolute.empty() && absolute.front() != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return false;
        absolute = JoinPath(cwd, absolute);
    }
    return vd::platform::MoveToTrash(absolute);
}

bool CQN_FilePath::MoveTo(const CQN_FilePath& destination, bool replace)
{
    // An existing folder as destination means "into it, under the same name"; any other
    // destination is the full new path.
    const std::string target =
        destination.IsFolder() ? JoinPath(destination.path_, GetFileName()) : destination.path_;
    if (target.empty() || path_.empty())
        return false;
    struct stat st
    {
    };
    // Looks at the name itself, so a link with a lost target also counts as taken.
    const bool exists = LstatOf(target, st);
    if (exists && !replace)
        return false;
    if (rename(path_.c_str(), target.c_str()) != 0) {
        // rename works only within one file system. Every other error is final, and a folder is
        // not moved across.
        if (errno != EXDEV)
            return false;
        // Across file systems: copy, then remove the original.
        CQN_FilePath copy;
        if (IsFolder() || !CopyTo(CQN_FilePath(target), nullptr, replace, &copy))
            return false;
        // When the original cannot be removed, the copy is deleted again, so the file does not end
        // up in two places.
        if (unlink(path_.c_str()) != 0) {
            (void)copy.Delete();
            return false;
        }
    }
    // Changed only after success; until then the object still names the file where it is.
    path_ = target;
    return true;
}

bool CQN_FilePath::Rename(std::string_view newName)
{
    // The new name must be a single component; a slash in it would move the item to another
    // folder.
    if (path_.empty() || newName.empty() || newName.find('/') != std::string_view::npos)
        return false;
    const std::string target = JoinPath(GetFolder(), newName);
    // A rename never replaces another file or folder of that name.
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        struct stat from
        {
        };
        struct stat to
        {
        };
        // errno must still be the one renameat2 set, so no other system call may come before this
        // test.
        if (errno == EEXIST) {
            // A file system that ignores case finds the item itself under its new spelling.
            if (!LstatOf(path_, from) || !LstatOf(target, to) || from.st_dev != to.st_dev ||
                from.st_ino != to.st_ino || rename(path_.c_str(), target.c_str()) != 0)
                return false;
        } else if (errno != EINVAL && errno != ENOSYS) {
            return false;
        } else if (LstatOf(target, to) || rename(path_.c_str(), target.c_str()) != 0) {
            return false; // a file system without the refusing rename: checked first
        }
    }
    path_ = target;
    return true;
}

bool CQN_FilePath::CopyTo(const CQN_FilePath& destination, const char* newName, bool replace,
                          CQN_FilePath* out) const
{
    std::string target;
    // With a new name the destination is taken as a folder without checking. Otherwise it may be a
    // folder or the full target path.
    if (newName != nullptr)
        target = JoinPath(destination.path_, newName);
    else
        target = destination.IsFolder() ? JoinPath(destination.path_, GetFileName()) : destination.path_;
    if (target.empty() || !IsRegularFile())
        return false;
    if (!replace && CQN_FilePath(target).Exists())
        return false;

    const int in = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st
    {
    };
    fstat(in, &st);
    CQN_AtomicFileWriter writer;
    CQN_AtomicFileWriter::Options o;
    o.replace = replace;
    // The copy gets the source's read, write and execute bits but not its set-user-ID,
    // set-group-ID or sticky bit.
    o.permissions = static_cast<std::uint16_t>(st.st_mode & 0777);
    bool ok = writer.Open(target, o) &&
              ReadChunks(in, [&](const char* chunk, std::size_t n) { return writer.Write(chunk, n); });
    close(in);
    // Commit runs only after the source was read to its end, so a read error halfway leaves an
    // existing target untouched.
    ok = ok && writer.Commit();
    if (ok && out != nullptr)
        out->SetPath(target);
    return ok;
}

bool CQN_FilePath::CreateFolder() const
{
    if (IsFolder())
        return true;
    // Makes one level only, so the parent must exist. A file of that name makes mkdir fail with
    // EEXIST.
    if (path_.empty() || mkdir(path_.c_str(), 0777) != 0) {
        SetLastFileError(path_.empty() ? ENOENT : errno);
        return false;
    }
    return true;
}

bool CQN_FilePath::RemoveFolder() const
{
    // rmdir takes only an empty folder, so one that still has entries, hidden ones included,
    // stays.
    return !path_.empty() && rmdir(path_.c_str()) == 0;
}

bool CQN_FilePath::ListFolder(CQN_FilePathList& list) const
{
    if (path_.empty() || !Exists())
        return false;
    if (IsShortcut()) {
        CQN_FilePath target;
        // One link is followed, and the entries then carry the target's path. A link that leads to
        // another link is refused, which also rules out endless recursion.
        return ResolveShortcut(target) && !target.IsShortcut() && target.ListFolder(list);
    }
    DIR* dir = opendir(path_.c_str());
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir)) {
        // Skips "." and ".." together with every hidden name.
        if (entry->d_name[0] == '.')
            continue;
        // Entries are added to what the list already holds, in the order the system gives them,
        // which is not sorted.
        list.emplace_back(JoinPath(path_, entry->d_name));
    }
    closedir(dir);
    return true;
}

bool CQN_FilePath::DeleteFolderContents(bool recursive) const
{
    // A trailing separator would make the system follow a link in spite of O_NOFOLLOW, so it goes
    // first.
    const std::string folder = WithoutTrailingSeparator(path_);
    const int fd =
        folder.empty() ? -1 : open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastFileError(errno != 0 ? errno : ENOENT);
        return false;
    }
    // DeleteContents takes over the descriptor and closes it.
    return DeleteContents(fd, recursive);
}

// --- free functions ---------------------------------------------------------------------

namespace {

/// Makes the private temporary folder; on failure `unmade` names the folder
/// that could not be made or used.
bool MakeRunTempFolder(std::string& folder, std::string& unmade)
{
    // The folder lives inside one only this user can enter, so another user
    // cannot plant it or anything in it.
    std::string base = vd::platform::RuntimeFolder();
    if (base.empty()) {
        // Without a runtime folder, each user gets one of their own in the shared temporary
        // folder: user id 1000 gives a name ending in "-1000".
        base = vd::platform::TempFolder() + "/vardeno-" + std::to_string(getuid());
        unmade = base;
        // An existing folder is normal, as an earlier run may have made it. The tests below decide
        // whether it may be used.
        if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
            SetLastFileError(errno);
            return false;
        }
        struct stat st
        {
        };
        if (lstat(base.c_str(), &st) != 0) {
            SetLastFileError(errno);
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            SetLastFileError(S_ISLNK(st.st_mode) ? EACCES : EEXIST); // a link is never followed
            return false;
        }
        // No bit may be open to the group or to others: 0700 & 077 is 0 and passes, 0750 & 077 is
        // 050 and is refused.
        if (st.st_uid != getuid() || (st.st_mode & 077) != 0) {
            SetLastFileError(EACCES); // someone else's folder: never used
            return false;
        }
    }
    folder = base + "/_vardeno6";
    // Always names the step in progress, so each return on failure leaves the right folder in it.
    unmade = folder;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastFileError(errno);
        return false;
    }
    struct stat st
    {
    };
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastFileError(EEXIST);
        return false;
    }
    unmade.clear();
    return true;
}

// Like RunTempFolder, to be touched only with RunTempMutex held.
std::string& UnmadeRunTemp()
{
    static std::string folder;
    return folder;
}

} // namespace

bool CreateRunTempFolder()
{
    std::string folder, unmade;
    // The disk work is done before the mutex is taken, so other threads do not wait for it. Two
    // threads may get here together; both then arrive at the same folder, since an existing one is
    // accepted.
    const bool made = MakeRunTempFolder(folder, unmade);
    const std::lock_guard<std::mutex> lock(RunTempMutex());
    UnmadeRunTemp() = unmade;
    // A failed attempt leaves a folder remembered earlier in place.
    if (made)
        RunTempFolder() = folder;
    return made;
}

// Empty before the first attempt and after a successful one.
std::string UnmadeRunTempFolder()
{
    const std::lock_guard<std::mutex> lock(RunTempMutex());
    return UnmadeRunTemp();
}

std::string GetRunTempFolder()
{
    const std::lock_guard<std::mutex> lock(RunTempMutex());
    return RunTempFolder();
}

std::string EnsureRunTempFolder()
{
    // GetRunTempFolder takes the mutex itself, and it is not recursive, so it must not be held
    // here. After a failure the next call tries again.
    if (std::string run = GetRunTempFolder(); !run.empty())
        return run;
    return CreateRunTempFolder() ? GetRunTempFolder() : std::string();
}

bool AddTrailingSeparator(std::string& path)
{
    // An empty path becomes "/", the root, so callers who may hold an empty folder must test for
    // it first.
    if (!path.empty() && path.back() == '/')
        return false;
    path.push_back('/');
    return true;
}

// Compares text only: "/a/b/" equals "/a/b", but "/a/./b" does not. Upper and lower case differ,
// and links are not resolved.
bool PathsEqual(const CQN_FilePath& a, const CQN_FilePath& b)
{
    std::string_view x = a.GetPathUtf8();
    std::string_view y = b.GetPathUtf8();
    if (x.size() > 1 && x.back() == '/')
        x.remove_suffix(1);
    if (y.size() > 1 && y.back() == '/')
        y.remove_suffix(1);
    return x == y;
}

bool PathsDiffer(const CQN_FilePath& a, const CQN_FilePath& b)
{
    return !PathsEqual(a, b);
}

// An order for sorting by file name. Folders do not count, "Photo" and "photo" rank equal, and
// digits compare one by one, so "file10" comes before "file2".
bool FileNameLess(const CQN_FilePath& a, const CQN_FilePath& b)
{
    const std::u16string x = CQN_WideString(a.GetFileName()).Str();
    const std::u16string y = CQN_WideString(b.GetFileName()).Str();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char16_t p, char16_t q) { return AsciiLower(p) < AsciiLower(q); });
}

std::string MakeRelativePath(const CQN_FilePath& base, const CQN_FilePath& target)
{
    const std::string& targetPath = target.GetPathUtf8();
    // A base that is not an existing folder is taken for a file, and its folder is the starting
    // point.
    const std::string basePath = base.IsFolder() ? base.GetPathUtf8() : base.GetFolder();
    if (basePath.empty() || basePath.front() != '/' || targetPath.empty() || targetPath.front() != '/')
        return targetPath;
    const std::vector<std::string> from = Components(basePath, "/");
    const std::vector<std::string> to = Components(targetPath, "/");
    std::size_t common = 0;
    // From "/a/b" to "/a/c/d.svg" one component is shared. One ".." leaves "b", and the rest is
    // appended: "../c/d.svg". When the target lies below the base, the result starts with ".", as
    // in "./d.svg".
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string out;
    if (common == from.size()) {
        out = ".";
    } else {
        for (std::size_t i = common; i < from.size(); ++i)
            out += i == common ? ".." : "/..";
    }
    for (std::size_t i = common; i < to.size(); ++i)
        out += "/" + to[i];
    return out;
}

std::string ResolveRelativePath(std::string_view relative, const CQN_FilePath& base)
{
    if (relative.empty() || relative.front() == '/')
        return std::string(relative);
    std::string work = base.IsFolder() ? base.GetPathUtf8() : base.GetFolder();
    // With the separator left on, the first ".." would cut only that and not the last folder.
    if (work.size() > 1 && (work.back() == '/' || work.back() == '\\'))
        work.pop_back();
    // Both slashes separate parts here. "../c/d.svg" from "/a/b" goes to "/a" and then to
    // "/a/c/d.svg".
    for (const std::string& part : Components(relative, "/\\")) {
        if (part == "..") {
            const std::size_t cut = work.find_last_of("/\\");
            if (cut == std::string::npos)
                work.clear();
            else
                work.resize(cut == 0 ? 1 : cut);
        } else if (part != ".") {
            AddTrailingSeparator(work);
            work += part;
        }
    }
    return work;
}

void AddPathCopy(CQN_FilePathList& list, const CQN_FilePath& path)
{
    list.push_back(path);
}

bool AddPathIfMissing(CQN_FilePathList& list, const CQN_FilePath& path)
{
    // Every entry is compared, so filling a long list this way takes time that grows with the
    // square of its length.
    for (const CQN_FilePath& p : list)
        if (PathsEqual(p, path))
            return false;
    list.push_back(path);
    return true;
}

void ClearPathList(CQN_FilePathList& list)
{
    list.clear();
}

void DestroyPathList(CQN_FilePathList& list)
{
    // clear may keep the list's memory; swapping with an empty temporary releases it.
    CQN_FilePathList().swap(list);
}

void DeletePathListFiles(const CQN_FilePathList& list)
{
    // A failure does not stop the loop. A folder goes only when empty, so its files must come
    // before it in the list; a link to a folder is removed as a link.
    for (const CQN_FilePath& p : list) {
        struct stat st
        {
        };
        if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            (void)p.RemoveFolder();
        else
            (void)p.Delete();
    }
}
