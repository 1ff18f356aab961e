/*
 * Checks that a save replaces its target as a whole or not at all. Data goes to a temporary file
 * beside the target and takes its place only on Close, Commit or the destruction of an open
 * stream, so a failed or abandoned save leaves the old content. The tests therefore compare the
 * file's bytes and also count the entries in its folder, where a forgotten temporary would show
 * up.
 */
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/OFStream.h"

#include "platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileWriters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The prefix keeps this folder apart from one that another fixture under the same HOME
        // might name after a test alone.
        root_ = fs::path(std::getenv("HOME")) /
                ("writers-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string At(const std::string& name) const { return (root_ / name).string(); }
    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts hidden names too, which matters because the temporaries begin with a dot. Subfolders
    // are not entered.
    std::size_t Entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_), {}));
    }

    fs::path root_;
};

} // namespace

TEST_F(FileWriters, TextModeWritesCrLfAndBinaryModeDoesNot)
{
    {
        CQN_FileWriter writer;
        ASSERT_TRUE(writer.Open(CQN_FilePath(At("text.txt")), nullptr, true));
        writer.Stream() << "one\ntwo\n";
        EXPECT_TRUE(writer.Close());
    }
    // Text mode writes each \n as \r\n on this platform as well; Get reads in binary, so both
    // bytes show.
    EXPECT_EQ(Get(At("text.txt")), "one\r\ntwo\r\n");

    {
        CQN_OFStream stream;
        ASSERT_TRUE(stream.Open(CQN_FilePath(At("bin.xml")), OpenMode::Binary));
        stream << "a\nb";
        // Destroying an open stream saves it.
    }
    EXPECT_EQ(Get(At("bin.xml")), "a\nb");
    EXPECT_EQ(Entries(), 2u); // no temporary file is left behind
}

TEST_F(FileWriters, AnExistingFileIsKeptWithoutReplaceAndUntilTheSaveCompletes)
{
    std::ofstream(At("keep.txt")) << "old";
    CQN_FileWriter refused;
    // The last argument is false, so an existing target is refused when opening, before anything
    // is written.
    EXPECT_FALSE(refused.Open(CQN_FilePath(At("keep.txt")), nullptr, false));
    EXPECT_EQ(Get(At("keep.txt")), "old");

    CQN_OFStream stream;
    ASSERT_TRUE(stream.Open(CQN_FilePath(At("keep.txt")), OpenMode::Binary));
    stream << "new content";
    EXPECT_EQ(Get(At("keep.txt")), "old"); // the target changes only on close
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(Get(At("keep.txt")), "new content");

    CQN_OFStream missing;
    EXPECT_FALSE(missing.Open(CQN_FilePath(At("no/such/folder.txt")), OpenMode::Text));
    // A failed open leaves the stream in its failed state, so later << output is discarded.
    EXPECT_TRUE(missing.fail());
}

TEST_F(FileWriters, WriteErrorsAreReportedAndTheOldFileSurvives)
{
    std::ofstream(At("target.txt")) << "precious";
    // Big enough to spill out of ordinary stream buffers, so the error may already occur during
    // the << below. It still has to be reported by Close.
    const std::string big(100000, 'x');
    {
        const FileSizeLimit full(16); // as on a full disk
        CQN_OFStream stream;
        ASSERT_TRUE(stream.Open(CQN_FilePath(At("target.txt")), OpenMode::Binary));
        stream << big;
        EXPECT_FALSE(stream.Close());
        EXPECT_NE(stream.Error(), 0);
        EXPECT_FALSE(CQN_FilePath(At("target.txt")).WriteData(std::string_view(big), true));
        EXPECT_FALSE(WriteFileAtomically(At("target.txt"), std::string_view(big)));
    }
    EXPECT_EQ(Get(At("target.txt")), "precious");
    EXPECT_EQ(Entries(), 1u); // the failed saves left nothing behind

    CQN_AtomicFileWriter abandoned;
    ASSERT_TRUE(abandoned.Open(At("target.txt")));
    EXPECT_TRUE(abandoned.Write(std::string_view("partial")));
    // After Abandon there is nothing left to put in place, so Commit must return false and not
    // touch the target.
    abandoned.Abandon();
    EXPECT_FALSE(abandoned.Commit());
    EXPECT_EQ(Get(At("target.txt")), "precious");
}

TEST_F(FileWriters, SavingThroughALinkReplacesItsTarget)
{
    std::ofstream(At("real.txt")) << "v1";
    fs::create_symlink(root_ / "real.txt", root_ / "link.txt");
    // Renaming a temporary onto "link.txt" would turn the link into a plain file. The writer has
    // to follow the link first and replace "real.txt".
    EXPECT_TRUE(WriteFileAtomically(At("link.txt"), std::string_view("v2")));
    EXPECT_TRUE(fs::is_symlink(root_ / "link.txt"));
    EXPECT_EQ(Get(At("real.txt")), "v2");
}

TEST_F(FileWriters, NewFilesFollowTheProcessMaskAndReplacedFilesKeepTheirAccess)
{
    // New files start from 0666, and the mask 027 takes away group write and all rights of others,
    // leaving 0640. The mask belongs to the whole process, so the old one is put back before going
    // on.
    const mode_t previous = umask(027);
    EXPECT_TRUE(WriteFileAtomically(At("new.txt"), std::string_view("x")));
    EXPECT_EQ(fs::status(At("new.txt")).permissions(), fs::perms(0640));
    umask(previous);

    // Replacing really creates another file, so the access rights must be carried over: 0600 has
    // to survive and not become what the mask would give.
    fs::permissions(At("new.txt"), fs::perms(0600));
    EXPECT_TRUE(WriteFileAtomically(At("new.txt"), std::string_view("y")));
    EXPECT_EQ(fs::status(At("new.txt")).permissions(), fs::perms(0600));
}

TEST_F(FileWriters, AReadOnlyFileIsNotReplaced)
{
    std::ofstream(At("locked.txt")) << "old";
    fs::permissions(At("locked.txt"), fs::perms(0444));
    const CQN_FilePath path(At("locked.txt"));
    // Replacing by rename needs write access only to the folder, so the system alone would let a
    // read-only file be replaced. Each way of saving has to check the file's own rights.
    EXPECT_FALSE(path.WriteData(std::string_view("new"), true));
    CQN_FileWriter writer;
    EXPECT_FALSE(writer.Open(path, nullptr, true));
    EXPECT_FALSE(WriteFileAtomically(At("locked.txt"), std::string_view("new")));
    EXPECT_EQ(Get(At("locked.txt")), "old");
    EXPECT_EQ(fs::status(At("locked.txt")).permissions(), fs::perms(0444));
    EXPECT_EQ(Entries(), 1u); // no temporary file is left behind

    // Once the file is writable the same call succeeds, so the refusal came from its mode alone.
    fs::permissions(At("locked.txt"), fs::perms(0644));
    EXPECT_TRUE(path.WriteData(std::string_view("new"), true));
    EXPECT_EQ(Get(At("locked.txt")), "new");
}

TEST_F(FileWriters, LeftoversOfDeadSavesGoWhileARunningSaveKeepsItsFile)
{
    const std::string target = At("Project.vdn6");
    ASSERT_TRUE(WriteFileAtomically(target, std::string_view("old")));
    // What a save killed part way leaves: no process holds these any longer.
    for (const char* leftover : {".Project.vdn6.save-a1B2c3", ".Project.vdn6.save-ZZZZZZ"})
        std::ofstream(At(leftover)) << "half";
    // Not ours: another file's temporary, and a name that only looks alike.
    std::ofstream(At(".Other.vdn6.save-a1B2c3")) << "other";
    // The ending has seven characters, while the temporaries end in six, as in "a1B2c3"; the name
    // must match exactly to be removed.
    std::ofstream(At(".Project.vdn6.save-toolong")) << "user";

    CQN_AtomicFileWriter running;
    ASSERT_TRUE(running.Open(target));
    ASSERT_TRUE(running.Write(std::string_view("running")));
    // The target, two leftovers, the two foreign files and the temporary of the running save make
    // six.
    EXPECT_EQ(Entries(), 6u);

    // The two leftovers go; the save that still writes keeps its temporary.
    EXPECT_EQ(CQN_AtomicFileWriter::RemoveStaleTemporaries(target), 2);
    EXPECT_EQ(Entries(), 4u);
    // The running save's temporary has a matching name but is still held, so it is not counted or
    // removed, and the Commit below finds it in place.
    EXPECT_EQ(CQN_AtomicFileWriter::RemoveStaleTemporaries(target), 0);
    ASSERT_TRUE(running.Commit());
    EXPECT_EQ(Get(target), "running");
    EXPECT_FALSE(fs::exists(At(".Project.vdn6.save-a1B2c3")));
    EXPECT_FALSE(fs::exists(At(".Project.vdn6.save-ZZZZZZ")));
    EXPECT_TRUE(fs::exists(At(".Other.vdn6.save-a1B2c3")));
    EXPECT_TRUE(fs::exists(At(".Project.vdn6.save-toolong")));
}
