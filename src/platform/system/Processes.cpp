#include "platform/system/Processes.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>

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

namespace {

/// The file name of the program a process runs, read from its /proc entry;
/// empty when it cannot be read. A program file replaced or removed since
/// the process started still gives its name.
std::string ProgramName(const std::string& exeLink)
{
    std::error_code error;
    std::string target = std::filesystem::read_symlink(exeLink, error).string();
    if (error)
        return {};
    constexpr std::string_view deleted = " (deleted)";
    if (target.ends_with(deleted))
        target.erase(target.size() - deleted.size());
    return std::filesystem::path(target).filename().string();
}

} // namespace

bool IsProcessRunningThisProgram(int pid)
{
    if (!ProcessExists(pid))
        return false;
    if (pid == CurrentProcessId())
        return true;
    // The program is known by its name, so an instance started from another
    // copy (another install, a rebuilt file) is one of ours too.
    const std::string mine = ProgramName("/proc/self/exe");
    if (mine.empty())
        return true; // cannot tell: keep the other process's files
    return ProgramName("/proc/" + std::to_string(pid) + "/exe") == mine;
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
