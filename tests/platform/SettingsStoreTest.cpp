/*
 * Exercises a settings store through its file: a key is opened with the access wanted, values are
 * set in memory, and a flush saves them. Several tests read back through a second store, so that
 * the answer comes from the disk and not from the memory of the one that wrote. Others put two
 * stores on one file to play two processes whose saves must merge. Each test has its own folder
 * under XDG_CONFIG_HOME, so none meets another's file.
 */
#include "platform/settings/SettingsStore.h"
#include "support/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vd::platform;

namespace {

constexpr std::string_view kKey = "SOFTWARE\\Holmvik\\Vardeno";

// Removes what an earlier run left and answers a path whose folder does not exist yet, so a store
// that saves there has to make the folder itself. XDG_CONFIG_HOME must be set, as its value goes
// straight into a path.
fs::path FreshFile(const std::string& name)
{
    const fs::path folder = fs::path(std::getenv("XDG_CONFIG_HOME")) / name;
    fs::remove_all(folder);
    return folder / "settings.conf";
}

// Read as binary so the bytes compare exactly; a file that cannot be opened gives empty text.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lowest byte first: 0xFFFFFFFE becomes FE FF FF FF.
SettingsValue Dword(std::uint32_t v)
{
    return {SettingsValueType::Dword,
            {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}};
}

} // namespace

TEST(SettingsStore, EveryTypeSurvivesTheFile)
{
    const fs::path file = FreshFile("types");
    // The last three do not fit their type: a string of three bytes, a dword of one, and a type
    // number of 9. They must come back byte for byte, neither padded nor refused. The multi value
    // is UTF-16 with a zero unit after each string and one more to end the list.
    const std::vector<std::pair<std::string, SettingsValue>> values = {
        {"dword", Dword(0xFFFFFFFEu)},
        {"qword", {SettingsValueType::Qword, {1, 2, 3, 4, 5, 6, 7, 0x80}}},
        {"binary", {SettingsValueType::Binary, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F}}},
        {"empty binary", {SettingsValueType::Binary, {}}},
        {"plain", {SettingsValueType::String, SettingsStore::StringBytes(u"EN")}},
        {"empty", {SettingsValueType::String, SettingsStore::StringBytes(u"")}},
        // quotes, escapes, line breaks, accents, a pair and a lone surrogate, a zero inside
        {"tricky \"name\"\t=",
         {SettingsValueType::String, SettingsStore::StringBytes(u"a\"b\\c\nd\re\tf\u00e9\U0001F600\xD800x" +
                                                                std::u16string(1, u'\0') + u"z")}},
        {"multi", {SettingsValueType::MultiString, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}}},
        {"odd string", {SettingsValueType::String, {'a', 0, 'b'}}},
        {"short dword", {SettingsValueType::Dword, {7}}},
        {"odd type", {SettingsValueType(9), {1, 2}}},
    };
    {
        // This store is gone before the next one opens the file, so nothing below can be answered
        // from its memory.
        SettingsStore store(file);
        ASSERT_EQ(store.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
        for (const auto& [name, value] : values)
            ASSERT_EQ(store.Set(kKey, name, value), SettingsStatus::Ok) << name;
        ASSERT_EQ(store.Flush(), SettingsStatus::Ok);
    }
    SettingsStore reopened(file);
    // Leading, doubled and trailing backslashes name the same key, since the queries below use the
    // plain path.
    ASSERT_EQ(reopened.OpenKey("\\SOFTWARE\\\\Holmvik\\Vardeno\\", SettingsAccess::Read), SettingsStatus::Ok);
    for (const auto& [name, value] : values) {
        SettingsValue read;
        ASSERT_EQ(reopened.Query(kKey, name, read), SettingsStatus::Ok) << name;
        EXPECT_EQ(read.type, value.type) << name;
        EXPECT_EQ(read.bytes, value.bytes) << name;
    }
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("[SOFTWARE\\Holmvik\\Vardeno]\n"), std::string::npos);
    // The number is written unsigned and in decimal: 0xFFFFFFFE is 4294967294, not -2.
    EXPECT_NE(text.find("\"dword\" dword 4294967294\n"), std::string::npos);
    EXPECT_NE(text.find("\"plain\" string \"EN\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"multi\" multi \"a\" \"b\"\n"), std::string::npos);
    // Binary is written as two hex digits a byte, in the order the bytes are held.
    EXPECT_NE(text.find("\"binary\" binary 000000000000E03F\n"), std::string::npos);
    // Parents of a key exist, as in any key tree.
    EXPECT_NE(text.find("[SOFTWARE\\Holmvik]\n"), std::string::npos);
}

TEST(SettingsStore, ReadsAskForTheirOwnSize)
{
    SettingsStore store(FreshFile("sizes"));
    ASSERT_EQ(store.OpenKey(kKey, SettingsAccess::ReadWrite), SettingsStatus::Ok);
    ASSERT_EQ(store.Set(kKey, "eight", {SettingsValueType::Binary, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}}),
              SettingsStatus::Ok);
    // A marker value: a read into too small a buffer must report the 8 bytes needed and leave
    // these 4 as they were, not fill them with half a value.
    std::uint32_t four = 17;
    std::size_t size = 0;
    EXPECT_EQ(store.Read(kKey, "eight", &four, 4, size), SettingsStatus::MoreData);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(four, 17u);
    EXPECT_EQ(store.Read(kKey, "missing", &four, 4, size), SettingsStatus::NotFound);
    double eight = 0;
    EXPECT_EQ(store.Read(kKey, "eight", &eight, 8, size), SettingsStatus::Ok);
    // The eight stored bytes, lowest first, are the double 0.5, so they were copied unchanged.
    EXPECT_EQ(eight, 0.5);
    EXPECT_EQ(store.Delete(kKey, "eight"), SettingsStatus::Ok);
    // The first delete counts at once, without a flush between.
    EXPECT_EQ(store.Delete(kKey, "eight"), SettingsStatus::NotFound);
}

TEST(SettingsStore, FileIsTheOwnersOnly)
{
    const fs::path file = FreshFile("owner");
    SettingsStore store(file);
    ASSERT_EQ(store.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
    ASSERT_EQ(store.Set(kKey, "secret", {SettingsValueType::Binary, {1, 2, 3}}), SettingsStatus::Ok);
    ASSERT_EQ(store.Flush(), SettingsStatus::Ok);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else. The folder below also needs the owner's execute bit, or the file in
    // it could not be reached.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SettingsStore, FailedFlushKeepsTheOldFileAndTheChanges)
{
    const fs::path file = FreshFile("full");
    SettingsStore store(file);
    ASSERT_EQ(store.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
    ASSERT_EQ(store.Set(kKey, "a", Dword(1)), SettingsStatus::Ok);
    ASSERT_EQ(store.Flush(), SettingsStatus::Ok);
    const std::string before = ReadText(file);

    // As hex, 4096 bytes take 8192 characters, far over the 100 bytes of room the limit leaves, so
    // the save must break off.
    ASSERT_EQ(store.Set(kKey, "big", {SettingsValueType::Binary, std::vector<std::uint8_t>(4096, 0xAB)}),
              SettingsStatus::Ok);
    {
        const FileSizeLimit limit(before.size() + 100);
        EXPECT_EQ(store.Flush(), SettingsStatus::WriteFault);
    }
    // The failed save must not have touched the good file, as a write straight into it would have.
    EXPECT_EQ(ReadText(file), before);
    EXPECT_TRUE(store.HasPendingChanges());
    // Besides the settings file, only a lock file may remain; a half-written temporary file would
    // show up here.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_TRUE(entry.path() == file || entry.path().extension() == ".lock") << entry.path();
    // With the limit gone, the same changes are saved without being set again.
    EXPECT_EQ(store.Flush(), SettingsStatus::Ok);
    EXPECT_NE(ReadText(file).find("\"big\""), std::string::npos);
}

TEST(SettingsStore, FolderThatCannotBeMadeFailsTheFlush)
{
    const fs::path file = FreshFile("blocked");
    fs::create_directories(file.parent_path().parent_path());
    // A plain file takes the folder's name, so the folder can be neither made nor entered.
    std::ofstream(file.parent_path()) << "a file where the folder belongs";
    SettingsStore store(file);
    ASSERT_EQ(store.OpenKey(kKey, SettingsAccess::Read), SettingsStatus::Ok);
    EXPECT_EQ(store.Flush(), SettingsStatus::Ok); // nothing pending
    // Opening for writing may already fail here, and the test accepts that. If it succeeds, the
    // flush has to report the fault and keep the change pending.
    if (store.OpenKey(kKey, SettingsAccess::Write) == SettingsStatus::Ok) {
        ASSERT_EQ(store.Set(kKey, "a", Dword(1)), SettingsStatus::Ok);
        EXPECT_EQ(store.Flush(), SettingsStatus::WriteFault);
        EXPECT_TRUE(store.HasPendingChanges());
    }
    fs::remove(file.parent_path());
}

TEST(SettingsStore, TwoProcessesMergeTheirChanges)
{
    const fs::path file = FreshFile("merge");
    // Both stores open the key before either saves, so the second has not seen "mine" when it
    // flushes. Its save must add to what the file holds by then; writing out just its own picture
    // would lose the first store's value.
    SettingsStore first(file);
    SettingsStore second(file);
    ASSERT_EQ(first.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
    ASSERT_EQ(second.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
    ASSERT_EQ(first.Set(kKey, "mine", Dword(1)), SettingsStatus::Ok);
    ASSERT_EQ(second.Set(kKey, "theirs", Dword(2)), SettingsStatus::Ok);
    ASSERT_EQ(first.Flush(), SettingsStatus::Ok);
    ASSERT_EQ(second.Flush(), SettingsStatus::Ok);

    SettingsStore reader(file);
    ASSERT_EQ(reader.OpenKey(kKey, SettingsAccess::Read), SettingsStatus::Ok);
    EXPECT_EQ(reader.ValueNames(kKey), (std::vector<std::string>{"mine", "theirs"}));

    // A store with nothing pending sees the other's save at its next open.
    ASSERT_EQ(second.Set(kKey, "later", Dword(3)), SettingsStatus::Ok);
    ASSERT_EQ(second.Flush(), SettingsStatus::Ok);
    ASSERT_EQ(first.OpenKey(kKey, SettingsAccess::Read), SettingsStatus::Ok);
    SettingsValue value;
    EXPECT_EQ(first.Query(kKey, "later", value), SettingsStatus::Ok);
}

TEST(SettingsStore, WritingBackWhatWasReadDoesNotUndoAnotherProcessesChange)
{
    const fs::path file = FreshFile("quit");
    {
        SettingsStore setup(file);
        ASSERT_EQ(setup.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
        ASSERT_EQ(setup.Set(kKey, "units", Dword(1)), SettingsStatus::Ok);
        ASSERT_EQ(setup.Set(kKey, "zoom", Dword(1)), SettingsStatus::Ok);
        ASSERT_EQ(setup.Flush(), SettingsStatus::Ok);
    }
    // Both start and read every option.
    SettingsStore a(file), b(file);
    SettingsValue seen;
    for (SettingsStore* store : {&a, &b}) {
        ASSERT_EQ(store->OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
        ASSERT_EQ(store->Query(kKey, "units", seen), SettingsStatus::Ok);
        ASSERT_EQ(store->Query(kKey, "zoom", seen), SettingsStatus::Ok);
    }
    // B changes the units and quits; A changed the zoom and quits after,
    // writing back every option as it holds them.
    ASSERT_EQ(b.Set(kKey, "units", Dword(2)), SettingsStatus::Ok);
    // B sets the zoom to the 1 it read, which must not count as a change.
    ASSERT_EQ(b.Set(kKey, "zoom", Dword(1)), SettingsStatus::Ok);
    ASSERT_EQ(b.Flush(), SettingsStatus::Ok);
    ASSERT_EQ(a.OpenKey(kKey, SettingsAccess::Write), SettingsStatus::Ok);
    // The file holds units 2 by now, while A writes back the 1 it read at the start. This has to
    // be judged against what A was last given, not against the file; otherwise it would look like
    // a change and put B's 2 back to 1.
    ASSERT_EQ(a.Set(kKey, "units", Dword(1)), SettingsStatus::Ok);
    ASSERT_EQ(a.Set(kKey, "zoom", Dword(5)), SettingsStatus::Ok);
    ASSERT_EQ(a.Flush(), SettingsStatus::Ok);

    SettingsStore reader(file);
    ASSERT_EQ(reader.OpenKey(kKey, SettingsAccess::Read), SettingsStatus::Ok);
    ASSERT_EQ(reader.Query(kKey, "units", seen), SettingsStatus::Ok);
    // Units 2 comes from B and zoom 5 from A: each store's real change survives, whichever saved
    // last.
    EXPECT_EQ(seen.bytes, Dword(2).bytes);
    ASSERT_EQ(reader.Query(kKey, "zoom", seen), SettingsStatus::Ok);
    EXPECT_EQ(seen.bytes, Dword(5).bytes);
}

TEST(SettingsStore, HandEditedLinesThatDoNotParseAreSkipped)
{
    const fs::path file = FreshFile("hand");
    fs::create_directories(file.parent_path());
    // The orphan stands before any key header and so belongs to no key. The carriage return after
    // [K] and the spaces after 5 are tolerated. A bad line is dropped alone: "text" comes after
    // all of them and must still be read.
    std::ofstream(file) << "# edited\n"
                           "\"orphan\" dword 1\n"
                           "[K]\r\n"
                           "\"good\" dword 5  \n"
                           "\"bad number\" dword five\n"
                           "\"unclosed string\" string \"abc\n"
                           "\"bad hex\" binary 0G\n"
                           "no quotes dword 1\n"
                           "\"unknown\" colour red\n"
                           "\"text\" string \"caf\xC3\xA9\"\n";
    SettingsStore store(file);
    ASSERT_EQ(store.OpenKey("K", SettingsAccess::Read), SettingsStatus::Ok);
    EXPECT_EQ(store.ValueNames("K"), (std::vector<std::string>{"good", "text"}));
    SettingsValue text;
    ASSERT_EQ(store.Query("K", "text", text), SettingsStatus::Ok);
    // The two UTF-8 bytes C3 A9 in the file become the single UTF-16 unit 00E9.
    EXPECT_EQ(text.bytes, SettingsStore::StringBytes(u"caf\u00e9"));
}

TEST(SettingsStore, KeyPathsWithControlCharactersAreRefused)
{
    SettingsStore store(FreshFile("names"));
    // A key path stands in brackets on a line of its own in the file, so a newline inside it would
    // split that header.
    EXPECT_EQ(store.OpenKey("A\nB", SettingsAccess::Write), SettingsStatus::InvalidName);
    SettingsValue value;
    // The refused open leaves no key open, so the answer is a bad handle and not a missing value.
    EXPECT_EQ(store.Query("A", "x", value), SettingsStatus::InvalidHandle); // nothing opened yet
}
