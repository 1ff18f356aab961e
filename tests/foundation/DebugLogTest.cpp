/*
 * Writes lines through the debug log and compares the whole file with the expected bytes. The
 * first test uses the process-wide log, which follows the path given to CreateDebugLogFile; the
 * others build a CQN_DebugLog of their own and set its path, clock or flags before writing. The
 * files go under TMPDIR and stay there, so a test first puts the starting content it needs in
 * place.
 */
#include "foundation/log/DebugLog.h"

#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// TMPDIR must be set, because a std::string cannot be built from the null pointer getenv returns
// for an unknown name.
CQN_FilePath TempFile(const std::string& name)
{
    return CQN_FilePath(std::string(std::getenv("TMPDIR")) + "/" + name);
}

std::string Contents(const CQN_FilePath& path)
{
    // A file that cannot be opened reads as an empty string, so a missing file has to be told
    // apart with Exists().
    std::ifstream in(path.GetPathUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(DebugLog, WritesOnlyWhileTheFileExists)
{
    const CQN_FilePath path = TempFile("debug.log");
    ASSERT_TRUE(CreateDebugLogFile(path));
    CQN_DebugLog& log = ProcessDebugLog();
    log.Printf("value %d of %s", 42, "x");
    // LogWide does no formatting: the %d stays as text, and only é (U+00E9) changes, into its
    // UTF-8 bytes C3 A9.
    log.LogWide(u"literal %d é");
    EXPECT_EQ(Contents(path), "value 42 of x\nliteral %d \xC3\xA9\n");

    ASSERT_TRUE(path.Delete());
    log.Printf("lost");
    EXPECT_FALSE(path.Exists()); // not recreated

    // Far longer than a typical line buffer, to show that formatted text is not cut.
    const std::string longText(5000, 'y');
    ASSERT_TRUE(CreateDebugLogFile(path));
    log.Printf("%s", longText);
    EXPECT_EQ(Contents(path), longText + "\n");
    EXPECT_FALSE(CreateDebugLogFile(CQN_FilePath()));
}

TEST(DebugLog, FreshFileWritesTheBufferedLinesFirst)
{
    const CQN_FilePath path = TempFile("cut.log");
    ASSERT_TRUE(path.WriteData(std::string_view("from the last run\n"), true));
    CQN_DebugLog log;
    log.SetPath(path);
    // With this flag the buffered lines wait in memory until the first Printf, which drops the old
    // content and writes them ahead of its own line.
    log.freshFile = true;
    log.PrintfBuffered("first %d", 1);
    log.PrintfBuffered("second");
    EXPECT_EQ(Contents(path), "from the last run\n");
    log.Printf("third");
    EXPECT_EQ(Contents(path), "first 1\nsecond\nthird\n");
    log.PrintfBuffered("fourth"); // no longer buffered
    EXPECT_EQ(Contents(path), "first 1\nsecond\nthird\nfourth\n");
}

TEST(DebugLog, NewNameCarriesTheFileOn)
{
    std::tm when{};
    when.tm_year = 2025 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    // std::tm counts years from 1900 and months from 0, so month 1 appears as 2. The parts are not
    // padded with zeros.
    EXPECT_EQ(TimestampedLogPath(CQN_FilePath("/logs/cut.txt"), when).GetPathUtf8(),
              "/logs/cut_2025-2-3-9-5-7.txt");

    const CQN_FilePath path = TempFile("cut.txt");
    ASSERT_TRUE(path.WriteData(std::string_view("earlier\n"), true));
    CQN_DebugLog log;
    log.SetPath(path);
    log.newName = true;
    log.Printf("later");
    EXPECT_FALSE(path.Exists());
    EXPECT_TRUE(log.timestamped);
    EXPECT_EQ(log.GetPath().GetFolder(), path.GetFolder());
    // The new name holds the current time, so only its start can be compared; rfind from position
    // 0 matches nowhere but there.
    EXPECT_EQ(log.GetPath().GetFileName().rfind("cut_", 0), 0u);
    EXPECT_EQ(Contents(log.GetPath()), "earlier\nlater\n");
}

TEST(DebugLog, ElapsedTimeFromTheMark)
{
    const CQN_FilePath path = TempFile("elapsed.log");
    CQN_ManualClock clock;
    clock.Advance(Milliseconds(2500));
    CQN_DebugLog log;
    log.SetClock(&clock);
    log.SetPath(path);
    ASSERT_TRUE(path.CreateEmptyFile(nullptr, true));
    // The first call measures the 2.5 seconds the clock was advanced and moves the mark; the clock
    // then stands still, so the second call gives zero.
    log.LogElapsed(true);
    log.LogElapsed(true);
    EXPECT_EQ(Contents(path), "2.500000 sec\n\n0.000000 sec\n\n");
}

// A line is written as its narrow bytes were formatted, so a cut log shows the
// bytes a machine sent or answered as they were: the reply bytes FF 80 are not
// taken as Windows-1252 and written again as UTF-8 (C3 BF E2 82 AC).
TEST(DebugLog, NarrowTextIsWrittenByteForByte)
{
    const CQN_FilePath path = TempFile("bytes.log");
    ASSERT_TRUE(path.CreateEmptyFile(nullptr, true));
    CQN_DebugLog log;
    log.SetPath(path);
    log.Printf("READ %d: %s", 4, std::string("\x1b\x04\xff\x80", 4));
    log.Printf("%s", std::string("caf\xc3\xa9")); // UTF-8 stays as it is
    EXPECT_EQ(Contents(path), std::string("READ 4: \x1b\x04\xff\x80\ncaf\xc3\xa9\n"));
}
