#pragma once
/// Questions about other processes of this machine, for the start-up clean-up
/// of the folders that earlier runs left behind.

namespace vd::platform {

/// The id of this process.
int CurrentProcessId();
/// Whether a process with that id exists now.
[[nodiscard]] bool ProcessExists(int pid);
/// Whether that process runs this program: a program file of the same name
/// as this process's, wherever that file lies. A process whose program
/// cannot be read (another user's) is not ours.
[[nodiscard]] bool IsProcessRunningThisProgram(int pid);
/// How many processes run this program, this one included.
[[nodiscard]] int CountProcessesRunningThisProgram();

} // namespace vd::platform
