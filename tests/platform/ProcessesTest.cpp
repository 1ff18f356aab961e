#include "platform/system/Processes.h"
#include "platform/system/SystemText.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

TEST(SystemText, DescribesTheMachine)
{
    EXPECT_FALSE(vd::platform::DistributionName().empty());
    EXPECT_FALSE(vd::platform::KernelRelease().empty());
    EXPECT_GT(vd::platform::GetKernelVersion().major, 2);
    EXPECT_EQ(vd::platform::IsMachine64Bit(), sizeof(void*) == 8);
    EXPECT_FALSE(vd::platform::UserLogonName().empty());
}
