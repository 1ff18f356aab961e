/*
 * Saves a file by writing a hidden temporary beside the target and renaming it into place, so a
 * reader sees the old contents or the new, never a half-written mix. Open makes and locks the
 * temporary, bytes arrive through the stream or through Write, and Commit flushes, syncs, closes
 * and renames. Stream text waits in a buffer that both Write and Commit empty first, which keeps
 * the bytes in call order. The first error is kept and blocks later writes and the rename.
 * Abandon, which the destructor also runs, drops whatever has not been committed.
 */
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/RegularFile.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <streambuf>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The result is a folder the system can open: "a.txt" gives ".", "/a.txt" gives "/", and
// "/d/a.txt" gives "/d".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Follows links so that saving through a link replaces the file it names.
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    // The step limit ends a loop of links, which would otherwise keep this running forever.
    for (int depth = 0; depth < 16; ++depth) {
        struct stat st
        {
        };
        // A path that does not exist ends the walk too, so a link whose target is missing yields
        // the missing name, and the save creates that file.
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::array<char, PATH_MAX> target{};
        const ssize_t n = readlink(current.c_str(), target.data(), target.size() - 1);
        if (n <= 0)
            return current;
        std::string next(target.data(), static_cast<std::size_t>(n));
        // A relative link counts from the folder the link is in, not from the working folder:
        // "/a/link" holding "b/c" becomes "/a/b/c".
        if (next.front() != '/')
            next = FolderOf(current) + "/" + next;
        current = next;
    }
    return current;
}

/// The name of a save's temporary files before mkostemp's six characters:
/// hidden, beside the target, and telling whose file it is.
std::string TemporaryPrefix(const std::string& target)
{
    std::string prefix(1, '.');
    prefix += NameOf(target);
    prefix += ".save-";
    return prefix;
}

mode_t ProcessMask()
{
    // Setting the mask to read it would leave other threads creating files
    // with no mask for a moment, so it is read from the process status.
    std::FILE* status = std::fopen("/proc/self/status", "re");
    // The usual mask stands in when the status cannot be read or has no such line.
    mode_t mask = 022;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                // The number is octal: "Umask:" followed by a tab and "0022" gives 022, since
                // strtoul skips the white space.
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

bool SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL means that the file system cannot sync a folder at all, which counts as done.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

} // namespace

/// Buffers the stream's bytes and hands them to the writer's file, turning
/// line feeds into CR LF when asked.
class CQN_AtomicFileWriter::Buffer : public std::streambuf
{
public:
    explicit Buffer(CQN_AtomicFileWriter& owner) : owner_(owner)
    {
        setp(space_.data(), space_.data() + space_.size());
    }

    // Empties the put area into the file. The pointers are reset before the bytes go out, so after
    // a failure these bytes are not offered again; the writer's stored error is what makes Commit
    // refuse.
    bool Drain()
    {
        const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(space_.data(), space_.data() + space_.size());
        return n == 0 || Emit(space_.data(), n);
    }

protected:
    // Called when the put area is full. Draining frees all of it, so the one character at hand
    // always fits; with eof there is none to store and only the drain happens.
    int_type overflow(int_type ch) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        // A block of 65536 bytes or more skips the put area. What is already buffered must go out
        // first, or the block would overtake it in the file.
        if (n >= static_cast<std::streamsize>(space_.size())) {
            if (!Drain() || !Emit(s, static_cast<std::size_t>(n)))
                return 0;
            return n;
        }
        return std::streambuf::xsputn(s, n);
    }

private:
    bool Emit(const char* data, std::size_t n)
    {
        if (!owner_.options_.crlf)
            return owner_.WriteRaw(data, n);
        std::string translated;
        // Leaves room for one line feed in 16 bytes: a full buffer of 65536 reserves 4096 more.
        // Text with more line feeds than that just makes the string grow.
        translated.reserve(n + n / 16);
        for (std::size_t i = 0; i < n; ++i) {
            // Every line feed gets a carriage return, whatever stands before it, so callers pass
            // text with bare line feeds.
            if (data[i] == '\n')
                translated.push_back('\r');
            translated.push_back(data[i]);
        }
        return owner_.WriteRaw(translated.data(), translated.size());
    }

    CQN_AtomicFileWriter& owner_;
    std::array<char, 64 * 1024> space_; // the put area, written before it is read
};

CQN_AtomicFileWriter::CQN_AtomicFileWriter() = default;

CQN_AtomicFileWriter::~CQN_AtomicFileWriter()
{
    Abandon();
}

// Stays true after a failed write; only Commit and Abandon end a save. Use Error to learn of a
// failure.
bool CQN_AtomicFileWriter::IsOpen() const
{
    return fd_ >= 0;
}

// Keeps the first code, which names the cause. When a write fails with ENOSPC, the stream fails as
// well and Commit reports EIO, but Error still answers ENOSPC. A code of 0 becomes EIO, so a
// failure can never look like success.
void CQN_AtomicFileWriter::Fail(int code)
{
    if (error_ == 0)
        error_ = code != 0 ? code : EIO;
}

bool CQN_AtomicFileWriter::Open(const std::string& target, const Options& options)
{
    // A save still in progress is dropped, and with it the stream: a reference taken from Stream
    // before this call is no longer valid.
    Abandon();
    error_ = 0;
    options_ = options;
    if (target.empty()) {
        Fail(ENOENT);
        return false;
    }
    target_ = FollowLinks(target);
    struct stat st
    {
    };
    // With a mask of 022 this gives 0644. The mask is applied by hand because fchmod, unlike open,
    // does not apply it.
    mode_t mode = 0666 & ~ProcessMask();
    if (stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        if (!options.replace) {
            Fail(EEXIST);
            return false;
        }
        // A file its owner made read-only is not replaced: the rename would
        // pass over the file's own access.
        if (IsReadOnlyFile(target_)) {
            Fail(EACCES);
            return false;
        }
        mode = st.st_mode & 07777;
    }
    if (options.permissions != 0)
        mode = options.permissions & 07777;

    // The temporary must be in the target's own folder, since a rename cannot cross file systems.
    // For "/d/a.txt" the pattern is "/d/.a.txt.save-XXXXXX", and mkostemp writes the real
    // characters over the X's.
    std::string pattern = FolderOf(target_) + "/" + TemporaryPrefix(target_) + "XXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    temporary_ = pattern;
    // The lock belongs to the open file, not to one descriptor. The duplicate therefore keeps it
    // held after Commit closes fd_, right up to the rename. Without a lock the save still goes on.
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0)
        lockFd_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // mkostemp creates the file for its owner alone, so the wanted bits are set here, before any
    // content is written.
    if (fchmod(fd_, mode) != 0) {
        Fail(errno);
        Abandon();
        return false;
    }
    buffer_ = std::make_unique<Buffer>(*this);
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    return true;
}

bool CQN_AtomicFileWriter::WriteRaw(const char* data, std::size_t size)
{
    if (fd_ < 0) {
        Fail(EBADF);
        return false;
    }
    if (error_ != 0)
        return false;
    // The system may take fewer bytes than offered, so the loop goes on with the rest. An
    // interrupted call is repeated and is no error.
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail(n < 0 ? errno : EIO);
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CQN_AtomicFileWriter::Write(const void* data, std::size_t size)
{
    if (fd_ < 0) {
        Fail(EBADF);
        return false;
    }
    // Translation happens in the buffer, so these bytes take the stream's way. They may still be
    // waiting there on return, and a disk error can then show only at Commit.
    if (options_.crlf) {
        Stream().write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        return error_ == 0 && !stream_->fail();
    }
    // Text sent through the stream earlier must reach the file before these bytes.
    if (buffer_ && !buffer_->Drain())
        return false;
    return WriteRaw(static_cast<const char*>(data), size);
}

std::ostream& CQN_AtomicFileWriter::Stream()
{
    if (!stream_) {
        // A stream of a writer that is not open fails at once.
        buffer_ = std::make_unique<Buffer>(*this);
        // The bad bit makes every output to this stream fail without touching a file. Open
        // replaces the stream with a working one.
        stream_ = std::make_unique<std::ostream>(buffer_.get());
        stream_->setstate(std::ios::badbit);
    }
    return *stream_;
}

bool CQN_AtomicFileWriter::Commit()
{
    if (fd_ < 0) {
        Fail(EBADF);
        return false;
    }
    if (stream_) {
        stream_->flush();
        if (stream_->fail())
            Fail(EIO);
    }
    if (buffer_ && !buffer_->Drain())
        Fail(EIO);
    // The contents must be on the disk before the rename. Otherwise a power loss could leave the
    // target's name on a file whose data never arrived.
    if (error_ == 0 && options_.durable && fsync(fd_) != 0 && errno != EINVAL)
        Fail(errno);
    // fd_ is cleared before the close, so a later Abandon cannot close the same number again after
    // the system has given it to another file.
    const int closing = fd_;
    fd_ = -1;
    if (close(closing) != 0)
        Fail(errno);
    if (error_ != 0) {
        unlink(temporary_.c_str());
        temporary_.clear();
        ReleaseLock();
        return false;
    }
    int renamed = 0;
    if (options_.replace) {
        renamed = rename(temporary_.c_str(), target_.c_str());
    } else {
        // Never replace a file that appeared while we wrote.
        renamed = renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
        // Some file systems and kernels lack the refusing rename. link also fails when the target
        // exists, so the rule holds; the temporary name is then removed and the file keeps its new
        // one.
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            renamed = link(temporary_.c_str(), target_.c_str());
            if (renamed == 0)
                unlink(temporary_.c_str());
        }
    }
    if (renamed != 0) {
        Fail(errno);
        unlink(temporary_.c_str());
        temporary_.clear();
        ReleaseLock();
        return false;
    }
    // Clearing the name marks the save as finished; Abandon would otherwise try to unlink it.
    temporary_.clear();
    ReleaseLock();
    if (options_.durable)
        SyncFolder(FolderOf(target_)); // the rename is done; a folder that cannot sync loses nothing
    return true;
}

void CQN_AtomicFileWriter::Abandon()
{
    stream_.reset();
    buffer_.reset();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
    ReleaseLock();
}

void CQN_AtomicFileWriter::ReleaseLock()
{
    // Closing the last descriptor of the open file gives up the lock, so this comes after the
    // rename or the unlink.
    if (lockFd_ >= 0)
        close(lockFd_);
    lockFd_ = -1;
}

int CQN_AtomicFileWriter::RemoveStaleTemporaries(const std::string& target)
{
    const std::string resolved = FollowLinks(target);
    const std::string folder = FolderOf(resolved);
    const std::string prefix = TemporaryPrefix(resolved);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(listing)) {
        // For the target "a.txt" the prefix ".a.txt.save-" has 12 characters, so only names of 18
        // match.
        const std::string_view name(entry->d_name);
        // mkostemp's six characters follow the prefix.
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string path = folder + "/" + std::string(name);
        // A link is refused, and a pipe with such a name cannot block the open.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        // A running save holds its lock; the lock of a dead one went with its process.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(listing);
    return removed;
}

bool WriteFileAtomically(const std::string& target, std::span<const std::uint8_t> bytes,
                         const CQN_AtomicFileWriter::Options& options)
{
    // On each early return the writer's destructor removes the temporary file.
    CQN_AtomicFileWriter writer;
    if (!writer.Open(target, options))
        return false;
    if (!writer.Write(bytes.data(), bytes.size()))
        return false;
    return writer.Commit();
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         const CQN_AtomicFileWriter::Options& options)
{
    return WriteFileAtomically(
        target,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        options);
}
