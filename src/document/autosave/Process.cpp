#include "document/autosave/Process.h"

#include "document/undo/UndoManager.h"

#include "platform/system/Processes.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CQN_FilePath LockFolder(const CQN_FilePath& folder)
{
    return folder.IsEmpty() ? UndoRootFolder() : folder;
}

CQN_FilePath LockFile(const CQN_FilePath& folder, int pid)
{
    CQN_FilePath file = LockFolder(folder);
    if (!file.IsEmpty()) // no undo folder: nothing to lock
        file.AppendComponent(std::to_string(pid) + ".lock");
    return file;
}

} // namespace

CQN_VeskProcess::CQN_VeskProcess(const CQN_FilePath& folder)
    : file_(LockFile(folder, vd::platform::CurrentProcessId()))
{
}

CQN_VeskProcess::~CQN_VeskProcess()
{
    if (fd_ < 0)
        return;
    (void)file_.Delete();
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

bool CQN_VeskProcess::Acquire()
{
    if (fd_ >= 0)
        return true;
    CQN_FilePath folder;
    (void)file_.GetParentFolder(folder);
    if (!folder.Exists() && !folder.CreateFolder())
        return false;
    // The file of an ended process may be removed between our open and our
    // lock (RemoveEnded): a lock on a file that is no longer at its name
    // tells no one, so the name is opened again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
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

void CQN_VeskProcess::RemoveEnded(int pid, const CQN_FilePath& folder)
{
    const CQN_FilePath file = LockFile(folder, pid);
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

bool CQN_VeskProcess::IsRunning(int pid, const CQN_FilePath& folder)
{
    const CQN_FilePath file = LockFile(folder, pid);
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

std::vector<int> CQN_VeskProcess::RunningInstances(const CQN_FilePath& folder)
{
    std::vector<int> pids;
    CQN_FilePathList files;
    if (!LockFolder(folder).ListFolder(files))
        return pids;
    for (const CQN_FilePath& f : files) {
        const std::string name = f.GetFileName();
        int pid = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (ec != std::errc() || std::string_view(end) != ".lock" || pid <= 0)
            continue;
        if (IsRunning(pid, folder))
            pids.push_back(pid);
    }
    return pids;
}

bool CQN_VeskProcess::OtherInstanceRunning(const CQN_FilePath& folder)
{
    const int self = vd::platform::CurrentProcessId();
    for (int pid : RunningInstances(folder))
        if (pid != self)
            return true;
    return false;
}

CQN_VeskProcess& ThisProcessLock()
{
    static CQN_VeskProcess lock;
    return lock;
}
