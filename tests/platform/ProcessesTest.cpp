#include "platform/system/Processes.h"
#include "platform/system/SystemText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

TEST(Processes, TellsRunningInstancesFromEndedOnes)
{
    EXPECT_TRUE(vd::platform::IsProcessRunningThisProgram(vd::platform::CurrentProcessId()));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[1]);
        char c;
        (void)read(ready[0], &c, 1); // runs until the parent lets it end
        _exit(0);
    }
    ASSERT_GT(child, 0);
    EXPECT_TRUE(vd::platform::ProcessExists(child));
    EXPECT_TRUE(vd::platform::IsProcessRunningThisProgram(child)); // a fork runs the same program
    EXPECT_GE(vd::platform::CountProcessesRunningThisProgram(), 2) << "this process and its fork";
    close(ready[1]);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(vd::platform::ProcessExists(child));
    EXPECT_FALSE(vd::platform::IsProcessRunningThisProgram(child));
    EXPECT_FALSE(vd::platform::ProcessExists(0));
    EXPECT_FALSE(vd::platform::IsProcessRunningThisProgram(1)); // init runs another program
}

namespace {

namespace fs = std::filesystem;

/// Places a copy of the system's sleep program at that path.
void CopySleep(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    fs::copy_file(fs::exists("/bin/sleep") ? "/bin/sleep" : "/usr/bin/sleep", path,
                  fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms::owner_all);
}

/// Starts a copy of the system's sleep program, placed at that path, for a
/// minute; answers its id once it runs the copy.
pid_t StartCopyOfSleep(const fs::path& path)
{
    CopySleep(path);
    const std::string program = path.string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
    pid_t pid = 0;
    // posix_spawn returns once the child has replaced itself with the program.
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

// Our program is known by its name: an instance started from another copy,
// or from a file rebuilt since it started, is ours; a program of another
// name, or an id whose process has ended, is not.
TEST(Processes, AnotherCopyOfTheProgramIsOursAndOtherProgramsAreNot)
{
    const std::string ours = fs::read_symlink("/proc/self/exe").filename().string();
    const fs::path root = fs::path(std::getenv("HOME")) / "copies";
    const pid_t elsewhere = StartCopyOfSleep(root / "install" / ours);
    const pid_t rebuilt = StartCopyOfSleep(root / "build" / ours);
    const pid_t other = StartCopyOfSleep(root / "install" / (ours + "-tool"));
    ASSERT_GT(elsewhere, 0);
    ASSERT_GT(rebuilt, 0);
    ASSERT_GT(other, 0);
    // A rebuild puts a new file where the running one was.
    fs::remove(root / "build" / ours);
    CopySleep(root / "build" / ours);

    EXPECT_TRUE(vd::platform::IsProcessRunningThisProgram(elsewhere)) << "a copy at another path";
    EXPECT_TRUE(vd::platform::IsProcessRunningThisProgram(rebuilt)) << "its file replaced while it runs";
    EXPECT_FALSE(vd::platform::IsProcessRunningThisProgram(other)) << "another program";
    EXPECT_GE(vd::platform::CountProcessesRunningThisProgram(), 3) << "this process and the two copies";

    Stop(elsewhere);
    EXPECT_FALSE(vd::platform::IsProcessRunningThisProgram(elsewhere)) << "an ended process";
    Stop(rebuilt);
    Stop(other);
    fs::remove_all(root);
}

TEST(SystemText, DescribesTheMachine)
{
    EXPECT_FALSE(vd::platform::DistributionName().empty());
    EXPECT_FALSE(vd::platform::KernelRelease().empty());
    EXPECT_GT(vd::platform::GetKernelVersion().major, 2);
    EXPECT_EQ(vd::platform::IsMachine64Bit(), sizeof(void*) == 8);
    EXPECT_FALSE(vd::platform::UserLogonName().empty());
}
