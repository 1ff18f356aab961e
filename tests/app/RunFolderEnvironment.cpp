// The program makes its private temporary folder at start-up, before its
// first window, and every document's undo folder and this process's lock
// live inside it from then on. The tests of the whole program make it before
// their first test too: otherwise a test that runs the start-up would move
// the undo folders away from the lock that the windows of earlier tests
// took, and the windows of later tests would find neither.
#include <gtest/gtest.h>

#include "foundation/files/FilePath.h"

namespace {

class RunFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(CreateRunTempFolder()) << "errno " << GetLastFileError(); }
};

// The test framework owns the environment and runs it before the first test.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new RunFolderEnvironment);

} // namespace
