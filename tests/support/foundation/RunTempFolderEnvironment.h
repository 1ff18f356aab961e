#pragma once
/// The program makes its private temporary folder at start-up, before its
/// first document, and every document's undo folder and this process's lock
/// lie inside it from then on. A test program whose tests open documents
/// registers this environment (RegisterRunTempFolderEnvironment, once) so
/// that the folder exists before its first test too: otherwise a test that
/// makes the folder would move the undo folders away from the lock that
/// earlier tests took, and later tests would find their own folders
/// unlocked, as if left by a dead process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/files/FilePath.h"

///
/// A test that starts a process of its own with VARDENO_TEST_UNMADE_RUN_FOLDER
/// set gets the opposite: a plain file stands where the folder belongs, so
/// that process runs as a start whose temporary folder cannot be made.
class RunTempFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv("VARDENO_TEST_UNMADE_RUN_FOLDER") != nullptr) {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            ASSERT_NE(runtime, nullptr);
            std::ofstream(std::string(runtime) + "/_vardeno6") << "in the way";
            return;
        }
        ASSERT_TRUE(CreateRunTempFolder()) << "errno " << GetLastFileError();
    }
};

/// The test framework owns the environment and runs it before the first test.
inline ::testing::Environment* RegisterRunTempFolderEnvironment()
{
    return ::testing::AddGlobalTestEnvironment(new RunTempFolderEnvironment);
}
