// Saving with the program's own project writer onto a disk that is full:
// the user is told, the file saved before stays whole, and the document
// keeps its changes to be saved again.
#include "WorkspaceFixture.h"

#include "imaging/codecs/Png.h"
#include "model/image/ObjectImage.h"
#include "options/AppOptions.h"
#include "platform/FileSizeLimit.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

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
    // The system's reason follows the code: the size limit stands in for the full disk.
    EXPECT_EQ(boxes[0], "Unable to write the project file. (7) " + std::string(std::strerror(EFBIG)));
    EXPECT_EQ(Contents(fileAnswer), saved);
    EXPECT_TRUE(Document().IsModified());
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(fileAnswer).parent_path()))
        EXPECT_EQ(entry.path().string().find("Full disk.vdn6."), std::string::npos)
            << "a half-written file was left beside the project: " << entry.path();
}

TEST_F(WorkspaceFixture, AReadOnlyProjectIsNotReplacedAndAFileSizeLimitDoesNotEndTheProgram)
{
    AddSquare(1, 1);
    fileAnswer = std::string(std::getenv("TMPDIR")) + "/Read only.vdn6";
    Run(Command::SaveProjectAs);
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    const std::string saved = Contents(fileAnswer);
    ASSERT_EQ(::chmod(fileAnswer.c_str(), 0444), 0);
    AddSquare(2, 2);
    Document().SetChanged(true);
    Run(Command::SaveProject);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The project file is read-only, so it was not replaced. Save it under another name or make "
                        "it writable first.");
    EXPECT_EQ(Contents(fileAnswer), saved);
    EXPECT_TRUE(Document().IsModified());
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(fileAnswer).parent_path()))
        entries += entry.path().filename().string().find("Read only.vdn6") != std::string::npos;
    EXPECT_EQ(entries, 1u) << "nothing was written beside the project";

    // The program's services leave a write past a size limit to fail with
    // its error instead of the signal that would end the process.
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
}

TEST_F(WorkspaceFixture, TheOptionToEmbedImagesDecidesWhetherASaveCarriesThePicture)
{
    const std::string folder = std::string(std::getenv("TMPDIR")) + "/embed-option";
    std::filesystem::create_directories(folder);
    const std::string picture = folder + "/users.png";
    const std::uint8_t pixels[2 * 2 * 3] = {200, 0, 0, 0, 200, 0, 0, 0, 200, 9, 9, 9};
    ASSERT_TRUE(PngWriteToFile(2, 2, 24, pixels, picture));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(picture)));
    ASSERT_TRUE(Page().AddObject(std::move(image), 0, nullptr));

    const bool before = GetAppOptions().embed_image_vskf;
    for (const bool embed : {false, true}) {
        GetAppOptions().embed_image_vskf = embed;
        const std::string path = folder + (embed ? "/embedded.vdn6" : "/linked.vdn6");
        ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path)));
        const std::string text = Contents(path);
        EXPECT_EQ(text.find("img_data=\"") != std::string::npos, embed) << "embed " << embed;
        EXPECT_EQ(text.find("rel=\"./users.png\"") != std::string::npos, !embed) << "embed " << embed;
    }
    GetAppOptions().embed_image_vskf = before;
    EXPECT_TRUE(boxes.empty());
}

// A dot in the chosen name starts no project extension: the project is saved
// under the name with the project's extension added, not refused as a file
// of a type that has no writer.
TEST_F(WorkspaceFixture, AProjectNameWithADotIsSavedWithTheProjectExtension)
{
    AddSquare(1, 1);
    for (const char* name : {"Card v1.2", "plan.project"}) {
        boxes.clear();
        fileAnswer = std::string(std::getenv("TMPDIR")) + "/" + name;
        Run(Command::SaveProjectAs);
        EXPECT_TRUE(boxes.empty()) << name << ": " << boxes.front();
        const std::string saved = fileAnswer + ".vdn6";
        EXPECT_FALSE(Contents(saved).empty()) << saved;
        EXPECT_EQ(Document().GetFilePath().GetPathUtf8(), saved);
    }
}
