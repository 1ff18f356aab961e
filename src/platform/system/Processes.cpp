#include "platform/system/Processes.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace vd::platform {

int CurrentProcessId()
{
    return static_cast<int>(getpid());
}

bool ProcessExists(int pid)
{
    if (pid <= 0)
        return false;
    return kill(pid, 0) == 0 || errno == EPERM;
}

bool IsProcessRunningThisProgram(int pid)
{
    if (!ProcessExists(pid))
        return false;
    if (pid == CurrentProcessId())
        return true;
    struct stat mine
    {
    }, theirs{};
    if (stat("/proc/self/exe", &mine) != 0)
        return true; // cannot tell: keep the other process's files
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    if (stat(exe.c_str(), &theirs) != 0)
        return false;
    return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

int CountProcessesRunningThisProgram()
{
    int count = 0;
    bool self = false;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        int pid = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (ec != std::errc() || end != name.data() + name.size() || pid <= 0)
            continue;
        if (IsProcessRunningThisProgram(pid)) {
            ++count;
            self = self || pid == CurrentProcessId();
        }
    }
    return self ? count : count + 1; // without a readable /proc, this process alone is known
}

} // namespace vd::platform
