// Saving with the program's own project writer onto a disk that is full:
// the user is told, the file saved before stays whole, and the document
// keeps its changes to be saved again.
#include "WorkspaceFixture.h"

#include "platform/FileSizeLimit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST_F(WorkspaceFixture, ASaveOntoAFullDiskIsToldAndKeepsTheFileSavedBefore)
{
    AddSquare(1, 1);
    fileAnswer = std::string(std::getenv("TMPDIR")) + "/Full disk.vdn6";
    Run(Command::SaveProjectAs);
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    const std::string saved = Contents(fileAnswer);
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(Document().IsModified());

    for (int i = 0; i < 200; ++i)
        AddSquare(0.05 * i, 3);
    Document().SetChanged(true);
    {
        // The disk takes a few bytes more than the old file: the new one,
        // two hundred shapes longer, cannot fit.
        const FileSizeLimit full(saved.size() + 64);
        Run(Command::SaveProject);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unable to write the project file. (7)");
    EXPECT_EQ(Contents(fileAnswer), saved);
    EXPECT_TRUE(Document().IsModified());
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(fileAnswer).parent_path()))
        EXPECT_EQ(entry.path().string().find("Full disk.vdn6."), std::string::npos)
            << "a half-written file was left beside the project: " << entry.path();
}
