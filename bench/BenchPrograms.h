#pragma once
/// Programs that some goals run as whole processes: outside programs to
/// measure against (rsvg-convert drawing a file, xmllint parsing one) and
/// our own (vardeno-probe, vardeno), timed and weighed from outside as a user
/// meets them. They run without a shell, with their output thrown away; a
/// goal whose program cannot run fails.

#include "BenchSuite.h"

#include "platform/system/ProgramPaths.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchprograms {

/// One run of a program: whether it exited with status 0, its wall time and
/// its peak resident memory (what /usr/bin/time reports as maximum resident
/// set size). The time includes starting /usr/bin/time, a millisecond.
struct ProcessRun
{
    bool ok = false;
    double seconds = 0;
    double peakBytes = 0;
};

/// Spawns the program (found on PATH, or a path) with its output thrown
/// away; 0 when it cannot start. `closeInChild`, when not -1, is a descriptor
/// the child does not keep (pipes have no close-on-exec).
inline pid_t SpawnQuiet(const std::vector<std::string>& arguments, char** envp, int closeInChild = -1)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, closeInChild);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

/// Runs the program (found on PATH, or a path) with the arguments once. The
/// peak comes from /usr/bin/time, which starts the program from a process of
/// its own: a program spawned straight from the bench would count the bench's
/// own memory into its peak.
inline ProcessRun RunOnce(const std::vector<std::string>& arguments)
{
    ProcessRun run;
    if (arguments.empty())
        return run;
    const std::string report =
        (std::filesystem::temp_directory_path() / ("vardeno-bench-time-" + std::to_string(getpid())))
            .string();
    std::vector<std::string> copies = {"/usr/bin/time", "-f", "%M", "-o", report, "--"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = SpawnQuiet(copies, environ);
    if (pid == 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    double kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    std::error_code ignored;
    std::filesystem::remove(report, ignored);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && kilobytes > 0;
    run.seconds = spent.count();
    run.peakBytes = kilobytes * 1024;
    return run;
}

/// Runs the program and answers whether it exited with status 0.
inline bool Run(const std::vector<std::string>& arguments)
{
    return RunOnce(arguments).ok;
}

/// The best of a few runs: the shortest time and the smallest peak, so that
/// a busy moment of the machine does not count against the program. Not ok
/// when one run fails.
inline ProcessRun Best(const std::vector<std::string>& arguments, int runs = 3)
{
    ProcessRun best{true, 1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        const ProcessRun run = RunOnce(arguments);
        best.ok = best.ok && run.ok;
        best.seconds = std::min(best.seconds, run.seconds);
        best.peakBytes = std::min(best.peakBytes, run.peakBytes);
    }
    return best;
}

/// `Best`, measured once per bench run for the same command: several goals
/// weigh the same processes (the time, the memory and the growth of a cut).
inline ProcessRun BestKept(const std::vector<std::string>& arguments, int runs = 3)
{
    static std::map<std::vector<std::string>, ProcessRun> kept;
    if (auto it = kept.find(arguments); it != kept.end())
        return it->second;
    return kept[arguments] = Best(arguments, runs);
}

/// The best time of a few runs of the program; a negative number when one
/// run fails, so that the goal using it cannot pass on a baseline that did
/// no work.
inline double Seconds(const std::vector<std::string>& arguments, int runs = 3)
{
    const ProcessRun best = Best(arguments, runs);
    return best.ok ? best.seconds : -1;
}

/// A program of ours, beside the bench in the build tree or installed.
inline std::string OwnProgram(const std::string& name)
{
    return vd::platform::ProgramFolder() + "/" + name;
}

} // namespace benchprograms
