#pragma once
/// Whether other instances of the program run, told by lock files: each
/// run of the program holds an exclusive lock on "<pid>_<mark>.lock"
/// in the undo root, named as its undo folders are, so two runs that the
/// system gives the same id (in two containers) keep apart. Earlier versions
/// locked "<pid>.lock"; those locks are still read. A process that dies loses
/// its lock with it, so a stale file, or a process id the system gave to
/// another program, never counts as running.

#include "foundation/files/FilePath.h"

#include <functional>
#include <string>
#include <vector>

class CQN_VeskProcess
{
public:
    /// The lock of this run in the folder (the undo root by default).
    explicit CQN_VeskProcess(const CQN_FilePath& folder = {});
    /// Releases and removes the lock file.
    ~CQN_VeskProcess();
    CQN_VeskProcess(const CQN_VeskProcess&) = delete;
    CQN_VeskProcess& operator=(const CQN_VeskProcess&) = delete;

    /// Creates and locks the file; false when it cannot. Another start's
    /// probe holds the lock for an instant, so a busy lock is tried again a
    /// few times, calling `whileBusy` (a yield when empty) between tries.
    [[nodiscard]] bool Acquire(const std::function<void()>& whileBusy = {});
    [[nodiscard]] bool IsHeld() const { return fd_ >= 0; }

    /// True while some run of that process id holds its lock.
    [[nodiscard]] static bool IsRunning(int pid, const CQN_FilePath& folder = {});
    /// True while the lock of that run is held: "<pid>_<mark>", or "<pid>"
    /// for the lock of an earlier version.
    [[nodiscard]] static bool IsRunHeld(const std::string& run, const CQN_FilePath& folder = {});
    /// This run's name, "<pid>_<mark>", as its undo folders begin.
    [[nodiscard]] static std::string ThisRun();
    /// The process ids whose locks are held now, this one included.
    [[nodiscard]] static std::vector<int> RunningInstances(const CQN_FilePath& folder = {});
    /// Removes the lock file of an ended run; nothing while it runs.
    static void RemoveEnded(const std::string& run, const CQN_FilePath& folder);
    /// True while a run other than this one, with that process id (given by
    /// another container's system), holds its lock.
    [[nodiscard]] static bool OtherRunOfIdRunning(int pid, const CQN_FilePath& folder = {});
    /// True when a run other than this one holds its lock.
    [[nodiscard]] static bool OtherInstanceRunning(const CQN_FilePath& folder = {});

private:
    CQN_FilePath file_;
    int fd_ = -1;
};

/// The process's own lock, taken at start-up (or, where no start-up ran,
/// when the first document joins the list) and held to the end.
CQN_VeskProcess& ThisProcessLock();
