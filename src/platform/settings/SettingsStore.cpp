/*
 * Keeps a tree of settings keys and values in memory, backed by one text file that several
 * processes may share. OpenKey loads the file and must succeed before Query, Set or Delete, which
 * otherwise return InvalidHandle. Changes go into the tree at once and into a journal, and reach
 * the disk only in Flush. When another process has saved in the meantime, Flush replays the
 * journal over the newer file. A mutex guards the memory between threads, and a lock file guards
 * saving between processes.
 */
#include "platform/settings/SettingsStore.h"

#include "platform/settings/SettingsText.h"
#include "platform/system/WellKnownFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd::platform {

namespace fs = std::filesystem;

namespace {

// A settings file larger than this is not a file that the program wrote.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Tells whether the file was changed or replaced since it was read. A save through rename puts
// another inode in place, which shows even when the size stays the same.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st)
{
    return {true, st.st_dev, st.st_ino, st.st_size,
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

FileStamp StampOfPath(const fs::path& file)
{
    struct stat st
    {
    };
    // A file that cannot be examined gets the default stamp, the same that ReadTree leaves for a
    // missing one, so a file that is still absent does not look changed.
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return StampOf(st);
}

/// Normalised key path: parts joined by a single "\", no empty parts.
std::string NormaliseKey(std::string_view path)
{
    std::string out;
    std::size_t start = 0;
    // An empty part has end == start and is skipped, so "\A\\B\" and "A\B" name the same key.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            if (!out.empty())
                out += '\\';
            out.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return out;
}

bool HasControlCharacters(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

/// A writable file, or a writable nearest existing folder for a new one.
bool CanWrite(const fs::path& file)
{
    // Flush renames a new file over the old one, which takes write permission on the folder and
    // not just on the file.
    if (::access(file.c_str(), F_OK) == 0)
        return ::access(file.c_str(), W_OK) == 0 && ::access(file.parent_path().c_str(), W_OK) == 0;
    // Flush creates missing folders, so the nearest existing one decides. The root is its own
    // parent, which ends the climb.
    fs::path folder = file.parent_path();
    while (!folder.empty() && ::access(folder.c_str(), F_OK) != 0) {
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

/// Holds an exclusive lock on the lock file beside the settings file while
/// it lives, so that two processes never merge and replace at once.
class FileLock
{
public:
    explicit FileLock(const fs::path& lockFile, mode_t mode)
    {
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, and with it
        // the lock.
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_); // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

// The state behind the store, guarded by mutex_. The tree holds the file's contents with the
// journal already applied; the journal holds this process's unsaved changes in order. A non-empty
// journal implies that loaded is true, since changes are refused before loading.
struct SettingsStore::Impl
{
    struct Change
    {
        enum class Kind { CreateKey, Set, SetIfAbsent, Delete } kind;
        std::string key;
        std::string name;
        SettingsValue value;
    };

    SettingsTree tree;
    std::vector<Change> journal;
    bool loaded = false;
    FileStamp stamp;
    /// Each value as this process last read or wrote it (nothing: read as
    /// absent). Writing back what it saw is no change of this process, so
    /// it never replaces what another process saved meanwhile.
    std::map<std::pair<std::string, std::string>, std::optional<SettingsValue>> seen;
    /// Defaults noted for values the file did not hold (`NoteDefault`).
    std::map<std::pair<std::string, std::string>, SettingsValue> defaults;

    [[nodiscard]] bool SeenAs(const std::string& key, const std::string& name,
                              const SettingsValue& value) const
    {
        const auto found = seen.find({key, name});
        return found != seen.end() && found->second && Same(*found->second, value);
    }

    [[nodiscard]] bool IsDefault(const std::string& key, const std::string& name,
                                 const SettingsValue& value) const
    {
        const auto found = defaults.find({key, name});
        return found != defaults.end() && Same(found->second, value);
    }

    static bool Same(const SettingsValue& a, const SettingsValue& b)
    {
        return a.type == b.type && a.bytes == b.bytes;
    }

    static void Apply(SettingsTree& tree, const Change& change)
    {
        switch (change.kind) {
        case Change::Kind::CreateKey:
            CreateKeyIn(tree, change.key);
            break;
        case Change::Kind::Set:
            CreateKeyIn(tree, change.key);
            tree[change.key][change.name] = change.value;
            break;
        // Leaves a value that is already there. If the value was absent at loading and another
        // process has since saved 7, replaying a default of 5 in Flush keeps the 7.
        case Change::Kind::SetIfAbsent:
            CreateKeyIn(tree, change.key);
            tree[change.key].try_emplace(change.name, change.value);
            break;
        case Change::Kind::Delete:
            if (auto key = tree.find(change.key); key != tree.end())
                key->second.erase(change.name);
            break;
        }
    }

    // For "A\B\C" this makes "A", "A\B" and "A\B\C". try_emplace leaves existing keys and their
    // values alone.
    static void CreateKeyIn(SettingsTree& tree, const std::string& key)
    {
        // Parents exist with their children, as the key tree expects.
        for (std::size_t pos = key.find('\\'); pos != std::string::npos; pos = key.find('\\', pos + 1))
            tree.try_emplace(key.substr(0, pos));
        tree.try_emplace(key);
    }
};

namespace {

/// Reads and parses the file. A missing file is an empty tree; an unreadable
/// or oversized one fails, so that nothing replaces it by accident.
SettingsStatus ReadTree(const fs::path& file, SettingsTree& tree, FileStamp& stamp)
{
    tree.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        stamp = {};
        return errno == ENOENT || errno == ENOTDIR ? SettingsStatus::Ok : SettingsStatus::ReadFault;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || std::size_t(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return SettingsStatus::ReadFault;
    }
    std::string text(std::size_t(st.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    ::close(fd);
    text.resize(done);
    // The stamp comes from the open descriptor and not from the path, so it belongs to the text
    // just read even if a new file has taken the name since.
    stamp = StampOf(st);
    ParseSettingsText(text, tree);
    return SettingsStatus::Ok;
}

} // namespace

SettingsStore::SettingsStore(fs::path file, bool ownerOnly)
    : file_(std::move(file)), ownerOnly_(ownerOnly), impl_(std::make_unique<Impl>())
{
}

SettingsStore::~SettingsStore() = default;

fs::path SettingsStore::DefaultFile(SettingsRoot root)
{
    if (root == SettingsRoot::Machine) {
        fs::path folder = "/etc/xdg";
        if (const char* dirs = std::getenv("XDG_CONFIG_DIRS"); dirs != nullptr && *dirs != '\0') {
            // Only the first folder of the list counts: "/a:/b" gives /a, while ":/b" starts with
            // an empty entry and keeps /etc/xdg.
            const std::string_view all(dirs);
            const std::string_view first = all.substr(0, all.find(':'));
            if (!first.empty())
                folder = std::string(first);
        }
        return folder / "vardeno" / "settings.conf";
    }
    const fs::path folder = ConfigHome();
    return folder / "vardeno" / "settings.conf";
}

// Makes one store per root on first use, so that its callers share one tree and journal. The guard
// covers just this lookup; the store does its own locking.
SettingsStore& SettingsStore::ForRoot(SettingsRoot root)
{
    static std::mutex guard;
    static std::unique_ptr<SettingsStore> stores[2];
    const std::lock_guard lock(guard);
    auto& store = stores[root == SettingsRoot::Machine ? 0 : 1];
    if (!store)
        store = std::make_unique<SettingsStore>(DefaultFile(root), root == SettingsRoot::User);
    return *store;
}

// Write access is tested here because Set only changes memory, and a refusal would otherwise show
// up first in Flush. Opening a missing key for reading still returns Ok; opening it for writing
// creates it and leaves a pending change.
SettingsStatus SettingsStore::OpenKey(std::string_view keyPath, SettingsAccess access)
{
    if (HasControlCharacters(keyPath))
        return SettingsStatus::InvalidName;
    const std::lock_guard lock(mutex_);
    // Pick up what another process saved while nothing of ours is pending.
    if (impl_->loaded && impl_->journal.empty() && StampOfPath(file_) != impl_->stamp)
        impl_->loaded = false;
    if (!impl_->loaded) {
        if (const auto status = ReadTree(file_, impl_->tree, impl_->stamp); status != SettingsStatus::Ok)
            return status;
        impl_->loaded = true;
    }
    if ((unsigned(access) & unsigned(SettingsAccess::Write)) != 0) {
        if (!CanWrite(file_))
            return SettingsStatus::AccessDenied;
        const std::string key = NormaliseKey(keyPath);
        if (impl_->tree.find(key) == impl_->tree.end()) {
            Impl::Change change{Impl::Change::Kind::CreateKey, key, {}, {}};
            Impl::Apply(impl_->tree, change);
            impl_->journal.push_back(std::move(change));
        }
    }
    return SettingsStatus::Ok;
}

SettingsStatus SettingsStore::Query(std::string_view keyPath, std::string_view name, SettingsValue& out)
{
    const std::lock_guard lock(mutex_);
    if (!impl_->loaded)
        return SettingsStatus::InvalidHandle;
    const std::string keyName = NormaliseKey(keyPath);
    auto& seen = impl_->seen[{keyName, std::string(name)}];
    if (const auto key = impl_->tree.find(keyName); key != impl_->tree.end()) {
        if (const auto value = key->second.find(std::string(name)); value != key->second.end()) {
            out = value->second;
            seen = out;
            return SettingsStatus::Ok;
        }
    }
    seen.reset();
    return SettingsStatus::NotFound;
}

// Copies a value's bytes into the caller's buffer. The size is set before the capacity test, so on
// MoreData it tells how much room is needed; on other failures it is left alone.
SettingsStatus SettingsStore::Read(std::string_view keyPath, std::string_view name, void* buffer,
                                   std::size_t capacity, std::size_t& size)
{
    SettingsValue value;
    if (const auto status = Query(keyPath, name, value); status != SettingsStatus::Ok)
        return status;
    size = value.bytes.size();
    if (value.bytes.size() > capacity)
        return SettingsStatus::MoreData;
    if (!value.bytes.empty())
        std::memcpy(buffer, value.bytes.data(), value.bytes.size());
    return SettingsStatus::Ok;
}

SettingsStatus SettingsStore::Set(std::string_view keyPath, std::string_view name, SettingsValue value)
{
    const std::lock_guard lock(mutex_);
    if (!impl_->loaded)
        return SettingsStatus::InvalidHandle;
    Impl::Change change{Impl::Change::Kind::Set, NormaliseKey(keyPath), std::string(name), std::move(value)};
    // Nothing is journaled for a value equal to the one last read or written. Reading 5 and
    // writing 5 back leaves a 7 that another process saved meanwhile.
    if (impl_->SeenAs(change.key, change.name, change.value))
        return SettingsStatus::Ok;
    if (impl_->IsDefault(change.key, change.name, change.value))
        change.kind = Impl::Change::Kind::SetIfAbsent;
    impl_->seen[{change.key, change.name}] = change.value;
    Impl::Apply(impl_->tree, change);
    impl_->journal.push_back(std::move(change));
    return SettingsStatus::Ok;
}

// Call this after Query or Read of the same value, since what they recorded tells here whether the
// file holds it. The tree and the journal stay as they are; the default only affects how Set
// records an equal value.
void SettingsStore::NoteDefault(std::string_view keyPath, std::string_view name, SettingsValue value)
{
    const std::lock_guard lock(mutex_);
    std::pair<std::string, std::string> id{NormaliseKey(keyPath), std::string(name)};
    if (const auto found = impl_->seen.find(id); found != impl_->seen.end() && found->second)
        return; // the file holds it: writing back what was read is handled by `Set`
    impl_->defaults[std::move(id)] = std::move(value);
}

SettingsStatus SettingsStore::Delete(std::string_view keyPath, std::string_view name)
{
    const std::lock_guard lock(mutex_);
    if (!impl_->loaded)
        return SettingsStatus::InvalidHandle;
    const std::string key = NormaliseKey(keyPath);
    const auto found = impl_->tree.find(key);
    if (found == impl_->tree.end() || found->second.find(std::string(name)) == found->second.end())
        return SettingsStatus::NotFound;
    Impl::Change change{Impl::Change::Kind::Delete, key, std::string(name), {}};
    // Without this, a later Set of the deleted value would look unchanged and be dropped.
    impl_->seen[{key, change.name}].reset();
    Impl::Apply(impl_->tree, change);
    impl_->journal.push_back(std::move(change));
    return SettingsStatus::Ok;
}

std::vector<std::string> SettingsStore::ValueNames(std::string_view keyPath)
{
    const std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (const auto key = impl_->tree.find(NormaliseKey(keyPath)); key != impl_->tree.end())
        for (const auto& [name, value] : key->second)
            names.push_back(name);
    return names;
}

bool SettingsStore::HasPendingChanges() const
{
    const std::lock_guard lock(mutex_);
    return !impl_->journal.empty();
}

// Runs the work under the lock that Flush also takes. The work must not flush changes to this same
// file: Flush opens the lock file anew, and flock would wait without end for the lock held here.
void SettingsStore::RunLocked(const std::function<void()>& work) const
{
    const FileLock fileLock(fs::path(file_).concat(".lock"), ownerOnly_ ? 0600 : 0644);
    work();
}

SettingsStatus SettingsStore::Flush()
{
    const std::lock_guard lock(mutex_);
    if (impl_->journal.empty())
        return SettingsStatus::Ok;

    const fs::path folder = file_.parent_path();
    std::error_code error;
    if (!fs::exists(folder, error)) {
        if (!fs::create_directories(folder, error) || error)
            return SettingsStatus::WriteFault;
        if (ownerOnly_)
            fs::permissions(folder, fs::perms::owner_all, error);
    }
    const mode_t mode = ownerOnly_ ? 0600 : 0644;
    const FileLock fileLock(fs::path(file_).concat(".lock"), mode);

    // Another process may have saved since we read: merge our changes into
    // its file rather than overwrite its values with our older copy.
    SettingsTree merged;
    FileStamp diskStamp = StampOfPath(file_);
    const bool reread = diskStamp != impl_->stamp;
    if (reread) {
        if (const auto status = ReadTree(file_, merged, diskStamp); status != SettingsStatus::Ok)
            return status;
        for (const auto& change : impl_->journal)
            Impl::Apply(merged, change);
    }
    const std::string text = FormatSettingsText(reread ? merged : impl_->tree);

    std::string temp = folder.string();
    temp += "/.";
    temp += file_.filename().string();
    temp += ".XXXXXX";
    // The new file is made in the same folder because rename replaces a file in one step only
    // within one file system. mkostemp writes the real name into temp.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return SettingsStatus::WriteFault;
    // mkostemp creates the file for its owner alone, so the mode is set outright. The text is
    // forced to disk before the rename; otherwise a crash could leave the name on an incomplete
    // file.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // On failure the old file stays as it was and the journal is kept, so a later Flush can try
    // again.
    if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return SettingsStatus::WriteFault;
    }
    // The rename is a change to the folder, so the folder is synced too, to make it last through a
    // crash.
    if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (reread)
        impl_->tree = std::move(merged);
    impl_->journal.clear();
    // The rename brought a new inode. With the old stamp, the next OpenKey would take this save
    // for another process's and read the file again.
    impl_->stamp = StampOfPath(file_);
    return SettingsStatus::Ok;
}

// Drops unsaved changes too. OpenKey must load the file again before values can be read or set.
void SettingsStore::DiscardMemory()
{
    const std::lock_guard lock(mutex_);
    impl_->tree.clear();
    impl_->journal.clear();
    impl_->seen.clear();
    impl_->defaults.clear();
    impl_->loaded = false;
    impl_->stamp = {};
}

// Joins byte pairs, low byte first: 41 00 becomes the one unit 'A'. An odd byte at the end is
// dropped, and a terminating zero stays as a unit.
std::u16string SettingsStore::Utf16Units(const std::vector<std::uint8_t>& bytes)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(char16_t(bytes[i] | (bytes[i + 1] << 8)));
    return units;
}

// Writes each unit low byte first and adds a two-byte zero: "A" gives 41 00 00 00, which
// Utf16Units turns into two units, 'A' and 0.
std::vector<std::uint8_t> SettingsStore::StringBytes(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t unit : text) {
        bytes.push_back(std::uint8_t(unit & 0xFF));
        bytes.push_back(std::uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

} // namespace vd::platform
