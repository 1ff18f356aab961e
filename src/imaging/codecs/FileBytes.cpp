/*
 * Moves whole files between disk and byte vectors. Both readers size a buffer first and then cut
 * it to what arrived, so a returned vector can be shorter than asked for. An empty path fails in
 * each function before any file is opened.
 */
#include "imaging/codecs/FileBytes.h"

#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/RegularFile.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imaging_files {

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, uint64_t maxBytes)
{
    if (path.empty())
        return std::nullopt;
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // The size is taken from the open descriptor, so the check concerns the same file that is read
    // below. A size equal to maxBytes is still accepted.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // One read may deliver fewer bytes than requested, so the loop continues at done.
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadPrefix(const std::string& path, size_t count)
{
    if (path.empty())
        return std::nullopt;
    std::FILE* file = OpenRegularFileStream(path);
    if (file == nullptr)
        return std::nullopt;
    std::vector<uint8_t> bytes(count);
    const size_t got = std::fread(bytes.data(), 1, count, file);
    std::fclose(file);
    bytes.resize(got);
    return bytes;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    CQN_AtomicFileWriter writer;
    if (path.empty() || !writer.Open(path))
        return false;
    writer.Write(bytes.data(), bytes.size());
    return writer.Commit();
}

} // namespace imaging_files
