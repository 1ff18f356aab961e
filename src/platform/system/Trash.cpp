/*
 * Moves an item into the trash by writing a record into the info folder and then renaming the item
 * into the files folder under the same name. Creating the record exclusively settles that name, so
 * two programs doing this at once cannot reserve the same one. When the record cannot be completed
 * or the rename fails, the record is removed again.
 */
#include "platform/system/Trash.h"

#include "platform/system/WellKnownFolders.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vd::platform {
namespace {

/// Percent-encodes a path for the trash record's Path key (RFC 2396 form).
std::string EncodePath(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        // The unsigned copy keeps bytes above 127 from turning negative, which would put the shift
        // below outside the table. A space becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::string_view("/-_.~").find(ch) != std::string_view::npos;
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool MakeFolder(const std::string& path)
{
    // Only the last level is made, so callers go from the outer folder inwards; an existing entry
    // counts as success.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string TrashFolder()
{
    return DataHome() + "/Trash";
}

bool MoveToTrash(const std::string& path)
{
    std::string item = path;
    // With a trailing slash BaseName would return an empty name, and lstat would follow a link to
    // a folder instead of seeing the link.
    while (item.size() > 1 && item.back() == '/')
        item.pop_back();
    struct stat st
    {
    };
    if (item.empty() || item.front() != '/' || lstat(item.c_str(), &st) != 0)
        return false;
    const std::string trash = TrashFolder();
    const std::string data = DataHome();
    if (!MakeFolder(data) || !MakeFolder(trash) || !MakeFolder(trash + "/files") ||
        !MakeFolder(trash + "/info"))
        return false;

    // Reserve a unique name by creating its record exclusively.
    const std::string base = BaseName(item);
    std::string name;
    std::string info;
    int fd = -1;
    for (int n = 1; n < 10000 && fd < 0; ++n) {
        // A second "notes.txt" becomes "notes.txt.2", the next one "notes.txt.3".
        name = n == 1 ? base : base + "." + std::to_string(n);
        info = trash + "/info/" + name + ".trashinfo";
        fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a taken name is worth another number; other errors end the attempt.
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    char when[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record = "[Trash Info]\nPath=" + EncodePath(item) + "\nDeletionDate=" + when + "\n";
    const bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    // Closing is checked as well, because some file systems report a failed write only then.
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(item.c_str(), (trash + "/files/" + name).c_str()) != 0) {
        unlink(info.c_str());
        return false;
    }
    return true;
}

} // namespace vd::platform
