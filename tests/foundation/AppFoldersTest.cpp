/*
 * Exercises the application's folder record on the real file system: filling its slots, making the
 * folders, clearing those of ended processes, dropping the process's own folder at exit and moving
 * files from an older place. A record is filled by FillStartupFolders, adjusted with Set and then
 * handed to CreateFolders, while the clean-up and moving functions take plain paths and need no
 * record. Paths are built from HOME, TMPDIR, XDG_DOCUMENTS_DIR and XDG_DATA_HOME, which must be
 * set beforehand because the getenv results are used without a null check. The clean-up, exit and
 * moving tests each work in a subtree of their own, so they do not disturb one another.
 */
#include "foundation/files/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Kinds 0 and 1 both find the one shared record, and kind 2 finds none. The filling is tried on a
// separate local record, so the shared one keeps its slots.
TEST(AppFolders, TableAndRegistry)
{
    CQN_AppFolders& folders = GetAppFolders();
    EXPECT_EQ(folders.kind, 1);
    EXPECT_EQ(FindAppFolders(0), &folders);
    EXPECT_EQ(FindAppFolders(1), &folders);
    EXPECT_EQ(FindAppFolders(2), nullptr);
    EXPECT_EQ(&GetAppFolders(), &folders);
    EXPECT_EQ(folders.Get(AppFolder::Test).GetFileName(), "dtest");
    // Slots count from 1: 37 is the last valid one, and 0 and 38 lie just outside on either side.
    EXPECT_EQ(folders.Slot(0), nullptr);
    EXPECT_EQ(folders.Slot(38), nullptr);
    EXPECT_NE(folders.Slot(37), nullptr);

    // Start-up fills 32 of the 37 slots.
    CQN_AppFolders filled;
    filled.Set(AppFolder::Test, folders.Get(AppFolder::Test));
    filled.FillStartupFolders();
    // Logs is given a placeholder by hand, so the 32 counted below include both it and Test,
    // leaving five slots empty.
    filled.Set(AppFolder::Logs, CQN_FilePath("set by CreateFolders"));
    int used = 0;
    // Starting at 0 would dereference the null pointer that Slot(0) returns.
    for (int slot = 1; slot <= kAppFolderSlots; ++slot)
        used += filled.Slot(slot)->IsEmpty() ? 0 : 1;
    EXPECT_EQ(used, 32);
    const std::string documents = std::getenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(filled.Get(AppFolder::UserData).GetPathUtf8(), documents + "/Holmvik");
    EXPECT_EQ(filled.Get(AppFolder::SharedData).GetPathUtf8(),
              std::string(std::getenv("XDG_DATA_HOME")) + "/Holmvik");
    // The last part of the path is the process id; the clean-up tests below depend on folders
    // named this way.
    EXPECT_EQ(filled.Get(AppFolder::ProcessAssets).GetPathUtf8(),
              documents + "/Holmvik/Assets/" + std::to_string(getpid()));
    EXPECT_EQ(filled.Get(AppFolder::Preferences).GetPathUtf8(), documents + "/Holmvik/Data/ORMSTAD6/Prefs");
}

TEST(AppFolders, CreatesTheFoldersInOrder)
{
    ASSERT_TRUE(CreateRunTempFolder());
    CQN_AppFolders folders;
    CQN_FilePath test;
    test.SetInTempFolder("dtest", true);
    folders.Set(AppFolder::Test, test);
    folders.FillStartupFolders();
    EXPECT_TRUE(folders.CreateFolders());
    // Unlike in the test above, Logs is not set by hand here, so its path must come from the fill
    // or from CreateFolders itself.
    for (const AppFolder slot : {AppFolder::Logs, AppFolder::Recovery, AppFolder::Spool,
                                 AppFolder::ProcessAssets, AppFolder::FirstDesignShop, AppFolder::Test})
        EXPECT_TRUE(folders.Get(slot).IsFolder()) << static_cast<int>(slot);
    // Every folder of the record exists after a first start, the shared root
    // beside the user's tree included.
    const fs::path user = fs::path(std::getenv("XDG_DOCUMENTS_DIR")) / "Holmvik";
    EXPECT_TRUE(fs::is_directory(fs::path(std::getenv("XDG_DATA_HOME")) / "Holmvik"));
    for (const char* name : {"My Projects",
                             "My Designs",
                             "My Fonts",
                             "My Patterns",
                             "My Mats",
                             "Design Downloads",
                             "Font Downloads",
                             "Pattern Downloads",
                             "Project Downloads",
                             "KWD Shapes",
                             "KWD Projects",
                             "Data",
                             "Data/Favorites",
                             "Data/ORMSTAD6",
                             "Data/ORMSTAD6/Prefs",
                             "Data/ORMSTAD6/Recovery",
                             "Data/ORMSTAD6/Spool",
                             "Pens",
                             "Palettes",
                             "Mats",
                             "Gradients",
                             "Line Styles",
                             "Presets",
                             "CutPlugins"})
        EXPECT_TRUE(fs::is_directory(user / name)) << name;
    EXPECT_FALSE(folders.LoadConfig());

    // When user data cannot be made, nothing inside it is attempted.
    CQN_AppFolders broken;
    broken.FillStartupFolders();
    // Set after the fill, so that these are the paths CreateFolders sees. Nothing can be made
    // under /proc, even by root, so this folder is certain to fail.
    broken.Set(AppFolder::UserData, CQN_FilePath("/proc/no-such/Holmvik"));
    // This path lies under HOME, where a folder could be made. Its absence afterwards therefore
    // shows that CreateFolders stopped early, not that this folder failed as well.
    broken.Set(AppFolder::Projects, CQN_FilePath(std::string(std::getenv("HOME")) + "/must-not-exist"));
    EXPECT_FALSE(broken.CreateFolders());
    EXPECT_FALSE(fs::exists(std::string(std::getenv("HOME")) + "/must-not-exist"));
}

TEST(AppFolders, StartupRemovesOnlyDeadProcessesFolders)
{
    const fs::path assets = fs::path(std::getenv("HOME")) / "cleanup" / "Assets";
    fs::create_directories(assets);
    // A process that has ended: its id is free now.
    const pid_t child = fork();
    // _exit ends the child without running exit handlers or flushing stdio buffers copied from the
    // parent, which could repeat test output.
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    // Until the parent waits for it, an ended child remains as a zombie and its id still counts as
    // in use.
    waitpid(child, nullptr, 0);
    const fs::path dead = assets / std::to_string(child);
    const fs::path mine = assets / std::to_string(getpid());
    // Four names, one to be removed: the ended process's id. The running process's id, the number
    // 0 and a name that is not a number must all survive, contents included.
    for (const fs::path& folder : {dead, mine, assets / "0", assets / "notes"}) {
        fs::create_directories(folder / "library_help");
        std::ofstream(folder / "asset.png") << "x";
        std::ofstream(folder / "library_help" / "index.html") << "x";
    }
    // A link named like a dead process must not lead the clean-up elsewhere,
    // nor a link inside a dead process's folder.
    const fs::path outside = fs::path(std::getenv("HOME")) / "cleanup" / "outside";
    fs::create_directories(outside);
    // This file is the witness for both links: a removal that followed either of them would delete
    // it.
    std::ofstream(outside / "keep.txt") << "keep";
    fs::create_directory_symlink(outside, assets / std::to_string(child + 100000));
    fs::create_directory_symlink(outside, dead / "library_help" / "away");
    // A directory can only be removed once empty, so a clean-up that passed over dot files would
    // leave the dead folder standing.
    std::ofstream(dead / ".hidden") << "x";

    // The argument is this process's own folder; the folders to examine are its neighbours in
    // Assets.
    CleanupStaleProcessFolders(CQN_FilePath(mine.string()));
    EXPECT_FALSE(fs::exists(dead)) << "gone whole, its help folder with it";
    EXPECT_TRUE(fs::exists(mine / "asset.png"));
    EXPECT_TRUE(fs::exists(mine / "library_help" / "index.html"));
    EXPECT_TRUE(fs::exists(assets / "0" / "asset.png"));
    EXPECT_TRUE(fs::exists(assets / "notes" / "asset.png"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST(AppFolders, AtExitTheOwnFolderGoesUnlessAnotherInstanceRuns)
{
    const fs::path assets = fs::path(std::getenv("HOME")) / "exit" / "Assets";
    const fs::path mine = assets / std::to_string(getpid());
    const auto fill = [&mine] {
        fs::create_directories(mine);
        std::ofstream(mine / "asset.png") << "x";
        std::ofstream(mine / "notes.txt") << "x";
    };
    fill();
    // The second argument counts running instances, this one included: 2 keeps the folder, 1 lets
    // it go.
    RemoveProcessFolderAtExit(CQN_FilePath(mine.string()), 2);
    EXPECT_TRUE(fs::exists(mine / "asset.png")) << "another instance runs";
    RemoveProcessFolderAtExit(CQN_FilePath(mine.string()), 1);
    EXPECT_FALSE(fs::exists(mine)) << "this instance alone";
    EXPECT_TRUE(fs::exists(assets)) << "the folder of all instances stays";

    // The help pages unpacked into subfolders go with the folder.
    fill();
    // Two levels of subfolders and an empty one, so removing only the files directly inside would
    // not be enough.
    fs::create_directories(mine / "library_help" / "img");
    std::ofstream(mine / "library_help" / "index.html") << "x";
    std::ofstream(mine / "library_help" / "img" / "a.png") << "x";
    fs::create_directories(mine / "help_3");
    RemoveProcessFolderAtExit(CQN_FilePath(mine.string()), 1);
    EXPECT_FALSE(fs::exists(mine));

    // A link in the folder's place leads nowhere.
    const fs::path outside = fs::path(std::getenv("HOME")) / "exit" / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "keep";
    // Creating the link throws if the name is taken, so this relies on the call above having
    // removed the folder.
    fs::create_directory_symlink(outside, mine);
    RemoveProcessFolderAtExit(CQN_FilePath(mine.string()), 1);
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // Removes the link itself, not its target, and does nothing if the link is already gone.
    fs::remove(mine);
}

TEST(AppFolders, FilesOfAnOlderPlaceMoveOnceIntoAnEmptyUserFolder)
{
    const fs::path root = fs::path(std::getenv("TMPDIR")) / "older-user-files";
    // Clears what an interrupted run may have left; files remaining in the new folder would turn
    // the first expected count from 2 into 0.
    fs::remove_all(root);
    // An ofstream does not create missing folders, hence the parent first. The temporary stream
    // closes at the end of its statement, so the text is written before the next call.
    const auto write = [](const fs::path& file, const char* text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    const auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path older = root / "old", folder = root / "new";
    write(older / "Dawn.grad", "dawn");
    write(older / "Dusk.grad", "dusk");
    fs::create_directories(older / "sub");
    fs::create_symlink(older / "Dawn.grad", older / "link.grad");

    // The new folder does not exist yet: the two plain files move.
    EXPECT_EQ(MoveOlderUserFiles(CQN_FilePath(older.string()), CQN_FilePath(folder.string())), 2);
    EXPECT_EQ(read(folder / "Dawn.grad"), "dawn");
    EXPECT_EQ(read(folder / "Dusk.grad"), "dusk");
    EXPECT_FALSE(fs::exists(older / "Dusk.grad"));
    // The link's target has just moved away, so the link dangles. fs::exists follows links and
    // would report false here, whereas is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_symlink(older / "link.grad")) << "links stay";
    EXPECT_TRUE(fs::exists(older)) << "not empty: kept";

    // Once the user has files in the new place, the old place is left alone.
    write(older / "Late.grad", "late");
    // No file of this name is in the new folder, so the 0 comes from that folder holding files at
    // all, not from a name clash.
    EXPECT_EQ(MoveOlderUserFiles(CQN_FilePath(older.string()), CQN_FilePath(folder.string())), 0);
    EXPECT_TRUE(fs::exists(older / "Late.grad"));

    // An emptied older folder goes.
    const fs::path lone = root / "lone", into = root / "into";
    write(lone / "Red.pen", "red");
    // Nothing but the one plain file was in this folder, unlike the first, which its subfolder and
    // link kept alive.
    EXPECT_EQ(MoveOlderUserFiles(CQN_FilePath(lone.string()), CQN_FilePath(into.string())), 1);
    EXPECT_FALSE(fs::exists(lone));

    // By name: only that file moves, never over one of the same name.
    const fs::path data = root / "data", styles = root / "styles";
    write(data / "custom_strokes.xml", "old strokes");
    write(data / "other.dat", "other");
    EXPECT_EQ(
        MoveOlderUserFiles(CQN_FilePath(data.string()), CQN_FilePath(styles.string()), "custom_strokes.xml"),
        1);
    EXPECT_EQ(read(styles / "custom_strokes.xml"), "old strokes");
    EXPECT_TRUE(fs::exists(data / "other.dat"));
    write(data / "custom_strokes.xml", "older still");
    EXPECT_EQ(
        MoveOlderUserFiles(CQN_FilePath(data.string()), CQN_FilePath(styles.string()), "custom_strokes.xml"),
        0);
    // The two versions differ in text, so this comparison would reveal an overwrite.
    EXPECT_EQ(read(styles / "custom_strokes.xml"), "old strokes");
    fs::remove_all(root);
}
