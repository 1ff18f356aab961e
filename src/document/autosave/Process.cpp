#include "document/autosave/Process.h"

#include "document/undo/UndoManager.h"

#include "platform/system/Processes.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CQN_FilePath LockFolder(const CQN_FilePath& folder)
{
    return folder.IsEmpty() ? UndoRootFolder() : folder;
}

CQN_FilePath LockFile(const CQN_FilePath& folder, const std::string& run)
{
    CQN_FilePath file = LockFolder(folder);
    if (!file.IsEmpty()) // no undo folder: nothing to lock
        file.AppendComponent(run + ".lock");
    return file;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The run a lock file stands for ("<pid>_<mark>" or an earlier version's
/// "<pid>") and its process id; 0 for any other file.
int LockedRun(const std::string& name, std::string& run)
{
    constexpr std::string_view suffix = ".lock";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    run = name.substr(0, name.size() - suffix.size());
    const std::size_t cut = run.find('_');
    const std::string_view id = std::string_view(run).substr(0, cut);
    if (!AllDigits(id) || (cut != std::string::npos && !AllDigits(std::string_view(run).substr(cut + 1))))
        return 0;
    int pid = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), pid);
    return ec == std::errc() && end == id.data() + id.size() && pid > 0 ? pid : 0;
}

} // namespace

CQN_VeskProcess::CQN_VeskProcess(const CQN_FilePath& folder) : file_(LockFile(folder, ThisRun()))
{
}

std::string CQN_VeskProcess::ThisRun()
{
    std::string prefix = ThisRunUndoFolderPrefix();
    if (!prefix.empty() && prefix.back() == '_')
        prefix.pop_back();
    return prefix;
}

CQN_VeskProcess::~CQN_VeskProcess()
{
    if (fd_ < 0)
        return;
    (void)file_.Delete();
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

bool CQN_VeskProcess::Acquire(const std::function<void()>& whileBusy)
{
    if (fd_ >= 0)
        return true;
    CQN_FilePath folder;
    (void)file_.GetParentFolder(folder);
    if (!folder.Exists() && !folder.CreateFolder())
        return false;
    // The file of an ended process may be removed between our open and our
    // lock (RemoveEnded): a lock on a file that is no longer at its name
    // tells no one, so the name is opened again. No other run bears this
    // run's name, so a lock found busy is another start's probe (IsRunHeld,
    // RemoveEnded), which lets go at once: it is tried again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (!busy)
                return false;
            if (whileBusy)
                whileBusy();
            else
                (void)sched_yield();
            continue;
        }
        struct stat opened
        {
        }, named{};
        if (::fstat(fd, &opened) == 0 && ::lstat(file_.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

void CQN_VeskProcess::RemoveEnded(const std::string& run, const CQN_FilePath& folder)
{
    const CQN_FilePath file = LockFile(folder, run);
    if (file.IsEmpty())
        return;
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    // Only while we hold its lock: a process that took it meanwhile keeps it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        (void)file.Delete();
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
}

bool CQN_VeskProcess::IsRunHeld(const std::string& run, const CQN_FilePath& folder)
{
    const CQN_FilePath file = LockFile(folder, run);
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A lock we can take belongs to nobody: its process has ended.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

bool CQN_VeskProcess::IsRunning(int pid, const CQN_FilePath& folder)
{
    CQN_FilePathList files;
    if (pid <= 0 || !LockFolder(folder).ListFolder(files))
        return false;
    std::string run;
    for (const CQN_FilePath& f : files)
        if (LockedRun(f.GetFileName(), run) == pid && IsRunHeld(run, folder))
            return true;
    return false;
}

std::vector<int> CQN_VeskProcess::RunningInstances(const CQN_FilePath& folder)
{
    std::vector<int> pids;
    CQN_FilePathList files;
    if (!LockFolder(folder).ListFolder(files))
        return pids;
    std::string run;
    for (const CQN_FilePath& f : files) {
        const int pid = LockedRun(f.GetFileName(), run);
        if (pid != 0 && IsRunHeld(run, folder) && std::find(pids.begin(), pids.end(), pid) == pids.end())
            pids.push_back(pid);
    }
    return pids;
}

bool CQN_VeskProcess::OtherRunOfIdRunning(int pid, const CQN_FilePath& folder)
{
    CQN_FilePathList files;
    if (pid <= 0 || !LockFolder(folder).ListFolder(files))
        return false;
    const std::string self = ThisRun();
    std::string run;
    for (const CQN_FilePath& f : files)
        if (LockedRun(f.GetFileName(), run) == pid && run != self && IsRunHeld(run, folder))
            return true;
    return false;
}

bool CQN_VeskProcess::OtherInstanceRunning(const CQN_FilePath& folder)
{
    // Another run may have this process's id too, in another container.
    CQN_FilePathList files;
    if (!LockFolder(folder).ListFolder(files))
        return false;
    const std::string self = ThisRun();
    std::string run;
    for (const CQN_FilePath& f : files)
        if (LockedRun(f.GetFileName(), run) != 0 && run != self && IsRunHeld(run, folder))
            return true;
    return false;
}

CQN_VeskProcess& ThisProcessLock()
{
    static CQN_VeskProcess lock;
    return lock;
}
