#include "foundation/archive/ZipWriter.h"

#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::string TempDir()
{
    return std::getenv("TMPDIR");
}

/// What Python's own ZIP reader says of the archive: the result of its CRC
/// test, then each entry's name and size.
std::string Inspect(const std::string& archive)
{
    const std::string command =
        "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.testzip()); "
        "[print(i.filename, i.file_size, i.date_time[0] >= 1980) for i in z.infolist()]\" " +
        archive;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    return out;
}

} // namespace

TEST(ZipWriter, PacksFlatInListOrder)
{
    const std::string dir = TempDir();
    const CQN_FilePath first(dir + "/b-first.svg"), second(dir + "/sub/a-second.png"),
        empty(dir + "/empty.txt");
    ASSERT_TRUE(CQN_FilePath(dir + "/sub").CreateFolder());
    ASSERT_TRUE(first.WriteData(std::string(5000, 'x'), true));
    ASSERT_TRUE(second.WriteData(std::string_view("not really a png"), true));
    ASSERT_TRUE(empty.CreateEmptyFile(nullptr, true));

    const CQN_FilePath target(dir + "/pack.zip");
    auto archive = ZipWriterCreate(target);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"b-first.svg", first), ZipResult::Ok);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"a-second.png", second), ZipResult::Ok);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"empty.txt", empty), ZipResult::Ok);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"entwurf-é.svg", first), ZipResult::Ok);
    EXPECT_FALSE(target.Exists()); // nothing on disk until the archive is complete
    EXPECT_EQ(ZipWriterClose(std::move(archive)), ZipResult::Ok);
    EXPECT_EQ(
        Inspect(target.GetPathUtf8()),
        "None\nb-first.svg 5000 True\na-second.png 16 True\nempty.txt 0 True\nentwurf-é.svg 5000 True\n");
}

TEST(ZipWriter, AnUnreadableFileIsLeftOutAndReported)
{
    const std::string dir = TempDir();
    const CQN_FilePath present(dir + "/present.txt");
    ASSERT_TRUE(present.WriteData(std::string_view("here"), true));
    const CQN_FilePath target(dir + "/partial.zip");
    auto archive = ZipWriterCreate(target);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"missing.txt", CQN_FilePath(dir + "/missing.txt")),
              ZipResult::SourceUnreadable);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"folder", CQN_FilePath(dir)), ZipResult::SourceUnreadable);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"present.txt", present), ZipResult::Ok);
    EXPECT_EQ(ZipWriterClose(std::move(archive)), ZipResult::EntryFailed);
    EXPECT_EQ(GetLastZipResult(), ZipResult::EntryFailed);
    EXPECT_EQ(Inspect(target.GetPathUtf8()), "None\npresent.txt 4 True\n");

    EXPECT_EQ(ZipWriterAddFile(nullptr, u"x", present), ZipResult::NullHandle);
    EXPECT_EQ(ZipWriterClose(nullptr), ZipResult::NullHandle);
    EXPECT_EQ(ZipWriterCreate(CQN_FilePath(dir + "/no/folder.zip")), nullptr);
    EXPECT_EQ(ZipWriterCreate(CQN_FilePath(dir)), nullptr);
}
