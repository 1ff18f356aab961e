/*
 * Runs the ZIP functions on real archives to check what they pack, list, extract, skip and refuse.
 * Each fixture test has a root folder for its sources and archives, with an empty "out" folder
 * inside as the extraction target, so what turns up there was extracted or put there by the test
 * itself. The archive helpers give each entry its own name as content, so a file read back shows
 * which entry it came from. The test of top folders needs no archive and fills its entry lists by
 * hand.
 */
#include "formats/archive/ZipArchive.h"

#include "foundation/archive/ZipWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root =
            fs::path(std::getenv("TMPDIR")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is not removed when a test ends, so anything left by an earlier run must go
        // first, or old output could pass for new.
        fs::remove_all(root);
        fs::create_directories(root / "out");
    }

    fs::path Write(const std::string& name, const std::string& text)
    {
        const fs::path file = root / name;
        // The unnamed stream closes with this statement, so the file is whole before anyone reads
        // it. A file of the same name is replaced.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    static std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /// An archive whose entries carry the given names, each holding its own name.
    CQN_FilePath Archive(const std::vector<std::string>& names)
    {
        // The path is the same at every call, so a test can hold only one of these archives at a
        // time.
        const CQN_FilePath archive((root / "test.zip").string());
        CQN_ZipArchivePtr zip = ZipWriterCreate(archive);
        for (const std::string& name : names) {
            // One source file is rewritten for each name. The entry's name is passed apart from
            // the source's path, which lets names such as "../escape.svg" be packed without a file
            // at such a place.
            const fs::path source = Write("source", name);
            // EXPECT and not ASSERT, since GoogleTest's fatal checks return without a value and
            // cannot stand in a function that gives one back.
            EXPECT_EQ(ZipWriterAddFile(zip.get(), CQN_WideString::FromUtf8(name).View(),
                                       CQN_FilePath(source.string())),
                      ZipResult::Ok);
        }
        // Closing takes ownership of the writer, and the archive is ready to be read only after
        // it.
        EXPECT_EQ(ZipWriterClose(std::move(zip)), ZipResult::Ok);
        return archive;
    }

    /// The same, written by Python's own ZIP writer.
    CQN_FilePath PythonArchive(const std::vector<std::string>& names)
    {
        const fs::path archive = root / "python.zip";
        // The script sits in single quotes for the shell and so uses double quotes inside. Its
        // first argument is the archive, the rest are entry names.
        std::string command = "python3 -c 'import sys, zipfile\n"
                              "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
                              "    [z.writestr(n, n) for n in sys.argv[2:]]' " +
                              archive.string();
        // The quotes keep each name one argument, so a name must not hold a single quote itself.
        for (const std::string& name : names)
            command += " '" + name + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return CQN_FilePath(archive.string());
    }

    CQN_FilePath Out() const { return CQN_FilePath((root / "out").string()); }

    fs::path root;
};

TEST_F(ZipArchiveTest, PackedFilesListAndExtractUnderTheirNames)
{
    const fs::path a = Write("a.svg", "<svg/>");
    const fs::path b = Write("b.txt", std::string(100000, 'x'));
    const CQN_FilePath archive((root / "pack.zip").string());
    ASSERT_TRUE(CreateZipFromFiles({CQN_FilePath(a.string()), CQN_FilePath(b.string())}, archive));

    ZipEntryList list;
    ASSERT_TRUE(ListZipEntries(archive, list));
    EXPECT_EQ(list.count, 2);
    ASSERT_EQ(list.names.size(), 2u);
    // Entries carry the bare file name, not the path the file was packed from, and keep the order
    // of the input.
    EXPECT_EQ(list.names[0].ToUtf8(), "a.svg");
    EXPECT_EQ(list.names[1].ToUtf8(), "b.txt");

    ASSERT_TRUE(UnzipArchive(archive, Out(), 0));
    EXPECT_EQ(Read(root / "out" / "a.svg"), "<svg/>");
    EXPECT_EQ(Read(root / "out" / "b.txt"), std::string(100000, 'x'));
}

TEST_F(ZipArchiveTest, AMissingFileIsReportedButTheRestIsPacked)
{
    const fs::path a = Write("a.svg", "<svg/>");
    const CQN_FilePath archive((root / "pack.zip").string());
    // False reports the missing file, but the archive is still written and holds the one file that
    // exists.
    EXPECT_FALSE(
        CreateZipFromFiles({CQN_FilePath(a.string()), CQN_FilePath((root / "gone.svg").string())}, archive));
    ZipEntryList list;
    ASSERT_TRUE(ListZipEntries(archive, list));
    EXPECT_EQ(list.count, 1);
}

TEST_F(ZipArchiveTest, ExtractionBuildsTheFolderTree)
{
    // No entry stands for "a/b" itself, so the folder has to come from the file's path. The name
    // ending in a slash is a folder entry and must give a folder, even with no file in it.
    const CQN_FilePath archive = Archive({"a/b/c.svg", "a/d.svg", "a/e/"});
    ASSERT_TRUE(UnzipArchive(archive, Out(), 0));
    EXPECT_EQ(Read(root / "out" / "a" / "b" / "c.svg"), "a/b/c.svg");
    EXPECT_EQ(Read(root / "out" / "a" / "d.svg"), "a/d.svg");
    EXPECT_TRUE(fs::is_directory(root / "out" / "a" / "e"));
}

TEST_F(ZipArchiveTest, LongNamesAreCutNotReadPast)
{
    // Listing reads names into 256 bytes and extraction into 512: a longer
    // name is cut to 255 and 511 bytes, never read on past its buffer.
    const std::string folder(300, 'd'), file = "f.svg";
    // The name has 300 + 1 + 5 = 306 bytes; its first 255 all fall in the folder part, so the
    // listed name has no slash left.
    const CQN_FilePath archive = Archive({folder + "/" + file});
    ZipEntryList list;
    ASSERT_TRUE(ListZipEntries(archive, list));
    ASSERT_EQ(list.names.size(), 1u);
    EXPECT_EQ(list.names[0].ToUtf8(), std::string(255, 'd'));

    // Three parts of 200 bytes make 602 with the slashes, over the limit for the whole name, while
    // each part stays below the 255 bytes that common file systems allow.
    const std::string deep =
        std::string(200, 'a') + "/" + std::string(200, 'b') + "/" + std::string(200, 'c');
    ASSERT_TRUE(UnzipArchive(Archive({deep}), Out(), 0));
    // The first two parts and their slashes take 402 bytes, which leaves 511 - 402 = 109 for the
    // last.
    const fs::path cut = root / "out" / std::string(200, 'a') / std::string(200, 'b') / std::string(109, 'c');
    EXPECT_TRUE(fs::is_regular_file(cut)) << cut;
}

TEST_F(ZipArchiveTest, ExtractedFilesTakeTheEntryTimeAndKeepTheirAccessTime)
{
    const fs::path source = Write("old.txt", "old");
    std::tm t{};
    // ZIP entry times count in steps of two seconds, so the even 30 can come back exactly.
    t.tm_year = 1999 - 1900, t.tm_mon = 5, t.tm_mday = 7, t.tm_hour = 10, t.tm_min = 20, t.tm_sec = 30;
    // Lets mktime work out whether summer time applied on that day.
    t.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&t); // entry times are local
    // The file clock may count from another epoch than the system clock, so the time is carried
    // over as an age: now on the file clock, less the time since the stamp.
    fs::last_write_time(
        source, fs::file_time_type::clock::now() -
                    (std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(stamp)));
    const CQN_FilePath archive((root / "old.zip").string());
    ASSERT_TRUE(CreateZipFromFiles({CQN_FilePath(source.string())}, archive));
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(UnzipArchive(archive, Out(), 0));
    // The word struct is needed, as the function stat hides the type of the same name.
    struct stat info
    {
    };
    ASSERT_EQ(::stat((root / "out" / "old.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, stamp);
    // Had the access time been set from the entry as well, it would lie in 1999, far below this
    // bound.
    EXPECT_GE(info.st_atime, before - 1); // not the entry's time
}

TEST_F(ZipArchiveTest, ExtractionKeepsTheWorkingFolder)
{
    // The working folder belongs to the whole process, so a change left behind would shift every
    // relative path used later.
    const fs::path before = fs::current_path();
    ASSERT_TRUE(UnzipArchive(Archive({"x/y.svg"}), Out(), 0));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ZipArchiveTest, ExistingFilesStayUnlessOverwriteIsAsked)
{
    const CQN_FilePath archive = Archive({"d.svg"});
    std::ofstream(root / "out" / "d.svg") << "mine";
    // Without the flag the existing file keeps its text, and the call still succeeds.
    ASSERT_TRUE(UnzipArchive(archive, Out(), 0));
    EXPECT_EQ(Read(root / "out" / "d.svg"), "mine");
    ASSERT_TRUE(UnzipArchive(archive, Out(), UnzipOverwrite));
    EXPECT_EQ(Read(root / "out" / "d.svg"), "d.svg");
}

TEST_F(ZipArchiveTest, NamesThatWouldLeaveTheTargetAreSkipped)
{
    const CQN_FilePath archive =
        Archive({"../escape.svg", "/abs.svg", "C:/drive.svg", "a/../../up.svg", "ok.svg"});
    ASSERT_TRUE(UnzipArchive(archive, Out(), 0));
    EXPECT_FALSE(fs::exists(root / "escape.svg"));
    EXPECT_FALSE(fs::exists("/abs.svg"));
    EXPECT_FALSE(fs::exists(root / "up.svg"));
    EXPECT_EQ(Read(root / "out" / "ok.svg"), "ok.svg");
    // The drive name could also end up as a folder "C:" inside "out", where no check above would
    // see it; counting files through the whole tree does.
    size_t written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "out"))
        written += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(written, 1u);
}

// An entry that cannot be written (its folder is blocked by a file, or the
// file system refuses its name) is skipped; the entries after it are still
// extracted and the extraction succeeds.
TEST_F(ZipArchiveTest, AnEntryThatCannotBeWrittenIsSkippedAndTheRestExtracted)
{
    // With its ending the name has 304 bytes, too long for one file name on common file systems,
    // yet short enough not to be cut at 511.
    const std::string tooLong = std::string(300, 'n') + ".svg";
    const CQN_FilePath archive = PythonArchive({"a/x.svg", tooLong, "b.svg"});
    // This plain file takes the place of the folder that "a/x.svg" needs.
    std::ofstream(root / "out" / "a") << "a file where the folder would go";
    EXPECT_TRUE(UnzipArchive(archive, Out(), 0));
    EXPECT_EQ(Read(root / "out" / "b.svg"), "b.svg");
    EXPECT_EQ(Read(root / "out" / "a"), "a file where the folder would go");
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(root / "out"))
        written += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(written, 2u); // a and b.svg
}

TEST_F(ZipArchiveTest, UnreadableArchivesAndMissingTargetsFail)
{
    const fs::path junk = Write("junk.zip", "not an archive");
    ZipEntryList list;
    EXPECT_FALSE(ListZipEntries(CQN_FilePath(junk.string()), list));
    EXPECT_FALSE(UnzipArchive(CQN_FilePath(junk.string()), Out(), 0));
    // The archive is good here; the call fails because the target folder does not exist.
    EXPECT_FALSE(UnzipArchive(Archive({"a.svg"}), CQN_FilePath((root / "nowhere").string()), 0));
}

TEST_F(ZipArchiveTest, ACorruptEntryIsReported)
{
    const CQN_FilePath archive = Archive({"a.svg"});
    std::string bytes = Read(archive.GetPathUtf8());
    // The first match is the name in the local header, ahead of the content and the directory at
    // the end. Adding its five letters leads past it.
    const size_t data = bytes.find("a.svg") + 5; // the stored bytes follow the local name
    // XOR with a mask other than zero always changes the byte, while the length stays, so the
    // archive's offsets still hold. Unlike an entry that cannot be written, damaged content makes
    // the whole extraction fail.
    bytes[data] ^= 0x55;
    std::ofstream(archive.GetPathUtf8(), std::ios::binary) << bytes;
    EXPECT_FALSE(UnzipArchive(archive, Out(), 0));
}

TEST(ZipTopFolder, SingleTopFolderCases)
{
    struct Case
    {
        std::vector<std::string> names;
        bool single;
        std::string top;
    };
    // One file outside the folder is enough for a no, as is a second folder; an empty list has no
    // top folder at all.
    const Case cases[] = {
        {{"set/a.svg", "set/b/c.svg"}, true, "set"},
        {{"set/a.svg", "other/b.svg"}, false, ""},
        {{"set/a.svg", "loose.svg"}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        ZipEntryList list;
        for (const std::string& name : c.names)
            list.names.push_back(CQN_WideString::FromUtf8(name));
        // The count is a field of its own and has to be set to match the names.
        list.count = static_cast<int32_t>(list.names.size());
        CQN_WideString top;
        EXPECT_EQ(HasSingleTopFolder(list, &top), c.single) << c.names.size();
        // The folder is compared only after a yes, so what the output holds after a no is left
        // open.
        if (c.single) {
            EXPECT_EQ(top.ToUtf8(), c.top);
        }
    }
    CQN_WideString top;
    // A name without a slash has no top folder; otherwise it is the part before the first slash,
    // "a" and not "a/b".
    EXPECT_FALSE(GetEntryTopFolder(CQN_WideString::FromUtf8("plain.svg"), top));
    ASSERT_TRUE(GetEntryTopFolder(CQN_WideString::FromUtf8("a/b/c.svg"), top));
    EXPECT_EQ(top.ToUtf8(), "a");
}

} // namespace
