/*
 * Checks the ZIP writer from outside: the tests build small source files in the temporary folder,
 * pack them, and let Python's zipfile module read the result back, so the writer is not judged by
 * its own reading code. Packing goes through create, add and close in that order, and closing
 * takes over the handle. Two further tests call the date and attribute helpers directly and
 * compare exact bit patterns. The tests share the temporary folder, so each uses its own file
 * names.
 */
#include "foundation/archive/ZipWriter.h"

#include "foundation/files/FilePath.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>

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
    // A line longer than 255 characters arrives in several pieces, which are joined here. If the
    // pipe could not be opened the result stays empty, and the caller's comparison fails.
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    return out;
}

} // namespace

TEST(ZipWriter, PacksFlatInListOrder)
{
    const std::string dir = TempDir();
    // The second source lies in a subfolder, yet its entry must carry only the name passed to the
    // writer. The names also sort opposite to the order of adding, so a sorting writer would be
    // noticed.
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
    // The same source may be packed twice under different names. The accent tests the name's
    // encoding: Python reads it as UTF-8 only if the entry's flag says so.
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
    // One failed entry does not spoil the archive: closing still writes the good entries but
    // reports that something was left out.
    EXPECT_EQ(ZipWriterClose(std::move(archive)), ZipResult::EntryFailed);
    EXPECT_EQ(GetLastZipResult(), ZipResult::EntryFailed);
    EXPECT_EQ(Inspect(target.GetPathUtf8()), "None\npresent.txt 4 True\n");

    EXPECT_EQ(ZipWriterAddFile(nullptr, u"x", present), ZipResult::NullHandle);
    EXPECT_EQ(ZipWriterClose(nullptr), ZipResult::NullHandle);
    // Creation fails at once when the target's parent folder is missing, or, below, when the
    // target is itself a folder.
    EXPECT_EQ(ZipWriterCreate(CQN_FilePath(dir + "/no/folder.zip")), nullptr);
    EXPECT_EQ(ZipWriterCreate(CQN_FilePath(dir)), nullptr);
}

TEST(ZipWriter, DosFormOfACalendarTime)
{
    const std::uint32_t value = DosDateTime(2024, 3, 9, 13, 45, 30);
    // Years count from 1980, so 2024 is stored as 44, above four bits of month and five of day.
    EXPECT_EQ(value >> 16, (44u << 9) | (3u << 5) | 9u);
    // Seconds are stored halved to fit five bits: 30 becomes 15.
    EXPECT_EQ(value & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
}

TEST(ZipWriter, FileInformationOfFilesAndFolders)
{
    const std::string dir = TempDir();
    const CQN_FilePath file(dir + "/info.txt"), locked(dir + "/locked.txt"), folder(dir + "/folder");
    ASSERT_TRUE(file.WriteData(std::string_view("12345"), true));
    ASSERT_TRUE(locked.WriteData(std::string_view("x"), true));
    // The file is made readable for everyone, but the mode expected below is 0400, not 0444: only
    // the owner's bits show up in the attributes.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_TRUE(folder.CreateFolder());
    // DOS bits low (read-only 0x01, folder 0x10, archive 0x20), the Unix
    // type and mode high: 0100600, 0100400, 040600.
    struct Case
    {
        const CQN_FilePath& path;
        std::uint32_t attributes;
    };
    for (const Case& c : {Case{file, 0x81800020u}, Case{locked, 0x81000021u}, Case{folder, 0x41800010u}}) {
        ZipFileInfo info;
        ASSERT_EQ(GetZipFileInfo(c.path.GetPathUtf8(), info), 0) << c.path.GetPathUtf8();
        EXPECT_EQ(info.attributes, c.attributes) << c.path.GetPathUtf8();
    }
    ZipFileInfo info;
    ASSERT_EQ(GetZipFileInfo(file.GetPathUtf8(), info), 0);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(GetZipFileInfo(dir + "/gone", info), 512);
}

// An entry carries its file's last-write time as the local calendar time
// (extraction reads it back as local time) and its file's mode, as Python's
// own ZIP reader sees them.
TEST(ZipWriter, AnEntryCarriesItsFilesLocalTimeAndMode)
{
    const std::string dir = TempDir();
    const CQN_FilePath source(dir + "/stamped.svg");
    ASSERT_TRUE(source.WriteData(std::string_view("<svg/>"), true));
    const char* before = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer; afterwards that pointer only tells whether
    // the variable was set at all.
    const std::string savedZone = before ? before : "";
    ::setenv("TZ", "XYZ-5", 1); // five hours east of UTC: a UTC stamp would read 08:45:30
    ::tzset();
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 5 is June, which Python prints as 6.
    t.tm_year = 2021 - 1900, t.tm_mon = 5, t.tm_mday = 7, t.tm_hour = 13, t.tm_min = 45, t.tm_sec = 30;
    t.tm_isdst = -1;
    // The access time is left alone and only the write time is set. mktime must run after tzset,
    // so that 13:45:30 is taken in the test's zone.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&t), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    const CQN_FilePath target(dir + "/stamped.zip");
    auto archive = ZipWriterCreate(target);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ZipWriterAddFile(archive.get(), u"stamped.svg", source), ZipResult::Ok);
    EXPECT_EQ(ZipWriterClose(std::move(archive)), ZipResult::Ok);
    if (before)
        ::setenv("TZ", savedZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    const std::string command =
        "python3 -c \"import sys, zipfile; i = zipfile.ZipFile(sys.argv[1]).infolist()[0]; "
        "print(i.date_time, oct(i.external_attr >> 16), i.external_attr & 0xFF)\" " +
        target.GetPathUtf8();
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 256> line{};
    ASSERT_TRUE(pipe && std::fgets(line.data(), line.size(), pipe.get()) != nullptr);
    // The even 30 seconds survive the two-second steps of DOS time, and 32 is the archive bit,
    // 0x20.
    EXPECT_STREQ(line.data(), "(2021, 6, 7, 13, 45, 30) 0o100600 32\n");
}
