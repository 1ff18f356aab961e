#pragma once
/// Outside programs that some goals measure against (rsvg-convert drawing a
/// file, xmllint parsing one). They run without a shell, with their output
/// thrown away; a goal whose baseline cannot run fails.

#include "BenchSuite.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchprograms {

/// Runs the program (found on PATH) with the arguments and answers whether
/// it ran and exited with status 0.
inline bool Run(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The best time of a few runs of the program; a negative number when one
/// run fails, so that the goal using it cannot pass on a baseline that did
/// no work.
inline double Seconds(const std::vector<std::string>& arguments, int runs = 3)
{
    bool ok = true;
    const double spent = BenchSuite::Seconds([&] { ok = Run(arguments) && ok; }, runs);
    return ok ? spent : -1;
}

} // namespace benchprograms
