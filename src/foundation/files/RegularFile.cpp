/*
 * Opens files for reading only when they are regular, as a descriptor or as a buffered stream that
 * takes the descriptor over, and tells whether a file counts as read-only.
 */
#include "foundation/files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Without O_NONBLOCK the open itself waits for a writer of a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK served only the open; callers get a descriptor without it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        static_cast<void>(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK));
    return fd;
}

bool IsReadOnlyFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // For the owner the mode bit decides, because access lets root write even a 0444 file.
    if (info.st_uid == ::geteuid())
        return (info.st_mode & S_IWUSR) == 0;
    return ::access(path.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}

std::FILE* OpenRegularFileStream(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr)
        ::close(fd);
    return file;
}
