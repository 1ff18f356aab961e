#pragma once
/// Whether other instances of the program run, told by lock files: each
/// running process holds an exclusive lock on "<pid>.lock" in the undo root.
/// A process that dies loses its lock with it, so a stale file, or a process
/// id the system gave to another program, never counts as running.

#include "foundation/files/FilePath.h"

#include <vector>

class CQN_VeskProcess
{
public:
    /// The lock of this process in the folder (the undo root by default).
    explicit CQN_VeskProcess(const CQN_FilePath& folder = {});
    /// Releases and removes the lock file.
    ~CQN_VeskProcess();
    CQN_VeskProcess(const CQN_VeskProcess&) = delete;
    CQN_VeskProcess& operator=(const CQN_VeskProcess&) = delete;

    /// Creates and locks the file; false when it cannot.
    [[nodiscard]] bool Acquire();
    [[nodiscard]] bool IsHeld() const { return fd_ >= 0; }

    /// True while some process holds the lock of that process id.
    [[nodiscard]] static bool IsRunning(int pid, const CQN_FilePath& folder = {});
    /// The process ids whose locks are held now, this one included.
    [[nodiscard]] static std::vector<int> RunningInstances(const CQN_FilePath& folder = {});
    /// Removes the lock file of an ended process; nothing while it runs.
    static void RemoveEnded(int pid, const CQN_FilePath& folder);
    /// True when an instance other than this process runs.
    [[nodiscard]] static bool OtherInstanceRunning(const CQN_FilePath& folder = {});

private:
    CQN_FilePath file_;
    int fd_ = -1;
};

/// The process's own lock, taken when the first document joins the list.
CQN_VeskProcess& ThisProcessLock();
