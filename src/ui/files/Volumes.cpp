/*
 * Lists mount points from the Linux mount table and finds a file system's label through the links
 * in /dev/disk/by-label. Both read the system's state anew on each call and report failure as an
 * empty result.
 */
#include "ui/files/Volumes.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

/// Kinds of mount that hold no user files.
bool IsPseudo(const std::string& type)
{
    static const std::set<std::string> kinds = {
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "debugfs",
        "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "autofs", "binfmt_misc", "rpc_pipefs",
        "nsfs", "efivarfs", "selinuxfs", "ramfs"};
    return kinds.contains(type);
}

/// Mount table paths escape blanks and a few others as octal.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound makes sure that three characters follow the backslash; a shorter or non-octal
        // sequence is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
                // "\040" is octal for 32, a blank.
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

std::vector<std::string> ListLogicalDrives()
{
    std::vector<std::string> roots;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type) || IsPseudo(type))
            continue;
        // Decoded before the prefix tests and the output, so callers get a real path.
        point = Unescape(point);
        // The kinds above do not include tmpfs, so mounts such as /dev/shm are dropped by their
        // place instead.
        if (point.starts_with("/proc") || point.starts_with("/sys") || point.starts_with("/dev") || point.starts_with("/run/"))
            continue;
        roots.push_back(point);
    }
    return roots;
}

std::string GetVolumeLabel(const std::string& root)
{
    namespace fs = std::filesystem;
    struct stat rootInfo {};
    if (stat(root.c_str(), &rootInfo) != 0)
        return {};
    std::error_code error;
    // With an error code a missing directory gives an empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator("/dev/disk/by-label", error)) {
        struct stat device {};
        // stat follows the link to the device node; its st_rdev equals the st_dev of files on the
        // file system it holds.
        if (stat(entry.path().c_str(), &device) == 0 && S_ISBLK(device.st_mode) && device.st_rdev == rootInfo.st_dev)
            return Unescape(entry.path().filename().string());
    }
    return {};
}
