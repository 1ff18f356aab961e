/*
 * Moves real files to the trash and checks what lands on disk: the item under "files" and its
 * record under "info", with matching names. The folders come from HOME and XDG_DATA_HOME, which
 * must be set before the test runs.
 */
#include "platform/system/Trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(Trash, MovesItemsWithARestorableRecord)
{
    const fs::path folder = fs::path(std::getenv("HOME")) / "trash-source";
    fs::create_directories(folder);
    const fs::path file = folder / "my design.svg";
    std::ofstream(file) << "<svg/>";
    ASSERT_TRUE(vd::platform::MoveToTrash(file.string()));
    EXPECT_FALSE(fs::exists(file));
    const fs::path trash = vd::platform::TrashFolder();
    EXPECT_EQ(trash, fs::path(std::getenv("XDG_DATA_HOME")) / "Trash");
    EXPECT_TRUE(fs::exists(trash / "files" / "my design.svg"));
    std::ifstream info(trash / "info" / "my design.svg.trashinfo");
    const std::string record((std::istreambuf_iterator<char>(info)), {});
    // The space is written as %20 while the slashes stay as they are. The match ends at
    // "DeletionDate=" because the time differs on each run.
    EXPECT_NE(record.find("[Trash Info]\nPath=" + folder.string() + "/my%20design.svg\nDeletionDate="),
              std::string::npos)
        << record;

    // A second item of the same name gets its own name in the trash.
    std::ofstream(file) << "again";
    ASSERT_TRUE(vd::platform::MoveToTrash(file.string()));
    EXPECT_TRUE(fs::exists(trash / "files" / "my design.svg.2"));
    EXPECT_TRUE(fs::exists(trash / "info" / "my design.svg.2.trashinfo"));

    // A missing item and a relative path are both refused with false.
    EXPECT_FALSE(vd::platform::MoveToTrash((folder / "missing").string()));
    EXPECT_FALSE(vd::platform::MoveToTrash("relative/path"));
}
