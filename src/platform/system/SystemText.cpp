/*
 * Gathers facts about the machine from uname, the password database and text files under /etc,
 * /usr/lib, /proc and /sys. GetKernelVersion and IsMachine64Bit interpret the text that
 * KernelRelease and MachineArchitecture return. Nothing is cached, so each call asks the system
 * again.
 */
#include "platform/system/SystemText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace vd::platform {
namespace {

std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string OsReleaseValue(const char* path, std::string_view key)
{
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // The size test makes the index of the "=" valid, and the "=" itself keeps a longer key
        // with the same beginning from matching.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
            continue;
        std::string value = line.substr(key.size() + 1);
        // Quotes go only as a matching pair; the length test keeps a single quote character from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::string DistributionName()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const std::string name = OsReleaseValue(path, "PRETTY_NAME");
        if (!name.empty())
            return name;
    }
    return "Linux";
}

std::string KernelRelease()
{
    utsname u{};
    return uname(&u) == 0 ? std::string(u.release) : std::string();
}

KernelVersion GetKernelVersion()
{
    const std::string release = KernelRelease();
    KernelVersion v;
    const char* p = release.data();
    const char* end = p + release.size();
    auto r = std::from_chars(p, end, v.major);
    // For "6.1.0-18-amd64" the first parse stops at the dot with major 6, and the second reads 1
    // and stops at the next dot. Without a dot the minor number stays 0.
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != '.')
        return v;
    std::from_chars(r.ptr + 1, end, v.minor);
    return v;
}

std::string MachineArchitecture()
{
    utsname u{};
    return uname(&u) == 0 ? std::string(u.machine) : std::string();
}

bool IsMachine64Bit()
{
    const std::string arch = MachineArchitecture();
    // The name s390x is 64-bit but lacks the "64" found in x86_64 or aarch64.
    return arch.find("64") != std::string::npos || arch == "s390x";
}

unsigned CpuSpeedMhz()
{
    const std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    unsigned value = 0;
    // The kernel gives this figure in kHz, so 3600000 becomes 3600.
    if (!khz.empty() && std::from_chars(khz.data(), khz.data() + khz.size(), value).ec == std::errc() &&
        value > 0)
        return value / 1000;
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("cpu MHz", 0) != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string_view text(line);
        text.remove_prefix(colon + 1);
        // from_chars does not skip leading blanks, so they are removed first.
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        double mhz = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), mhz).ec == std::errc())
            return static_cast<unsigned>(std::lround(mhz));
    }
    return 0;
}

std::string UserLogonName()
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // The name points into the local buffer; the returned string is a copy. An entry too large for
    // the buffer gives an empty name.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_name)
        return found->pw_name;
    return {};
}

} // namespace vd::platform
