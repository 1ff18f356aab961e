#include "platform/system/Processes.h"

#include <cerrno>
#include <csignal>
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

} // namespace vd::platform
