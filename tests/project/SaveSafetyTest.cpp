// A save that is killed at any moment, or that runs out of room, leaves the
// project file as it was or as it was meant to be, never half of each.
#include "project/VskfFront.h"

#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// A project of `count` one-inch squares in a row of rows.
std::unique_ptr<CQN_VeskDocument> Squares(int count)
{
    auto document = std::make_unique<CQN_VeskDocument>();
    CQN_VeskPage* page = document->PageCount() > 0 ? document->GetPage(0) : document->AddNewPage();
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(page->AddObject(documentfixtures::MakeRect(i % 10, i / 10, 0.5, 0.5)));
    return document;
}

/// The number of shapes the file holds, or -1 when it cannot be read.
int ShapesIn(const fs::path& path)
{
    CQN_VeskDocument document;
    if (!CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), document, 0) || document.PageCount() == 0)
        return -1;
    return static_cast<int>(document.GetPage(0)->GetRoot()->children.size());
}

fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "save-safety";
    fs::create_directories(folder);
    return folder / name;
}

} // namespace

TEST(SaveSafety, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    const fs::path path = Scratch("killed.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *Squares(1), 0));
    ASSERT_EQ(ShapesIn(path), 1);

    // Kills fall anywhere in the first three saves, however fast this machine is.
    const auto large = Squares(3000);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(Scratch("timing.vdn6").string()), *large, 0));
    const auto saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

    std::mt19937 random(11);
    std::set<int> seen;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the large project again and again until it is killed.
            for (;;)
                (void)CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *large, 0);
        }
        usleep(static_cast<useconds_t>(random() % static_cast<unsigned>(3 * saveMicros + 1)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const int shapes = ShapesIn(path);
        EXPECT_TRUE(shapes == 1 || shapes == 3000) << "round " << round << " read " << shapes;
        seen.insert(shapes);
    }
    EXPECT_TRUE(seen.count(3000) == 1) << "no save ever finished before its kill";

    // The temporary files the killed saves left go with the next save.
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *Squares(1), 0));
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".killed.vdn6.save-"), std::string::npos) << entry.path();
}

TEST(SaveSafety, ASaveWithoutRoomFailsAndKeepsTheOldFile)
{
    const fs::path path = Scratch("full.vdn6");
    ASSERT_TRUE(CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *Squares(2), 0));
    const auto before = fs::file_size(path);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file system takes no more than 4 KB from this process: every
        // write past that fails as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *Squares(2000), 0);
        _exit(written ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success without room";
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_EQ(ShapesIn(path), 2);
}
