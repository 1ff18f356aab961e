/*
 * Checks the recent-projects list, the menu that shows it and the XML file that keeps it between
 * runs. Two orders are in play: a menu's list holds the newest entry first, while the options'
 * list, which the read and write functions take, holds it last. Assign reverses as it copies, so
 * it is the step between the two, and the tests call it before a write and after a read. The file
 * itself lists the newest first. The tests that touch the disk share one path under XDG_DATA_HOME,
 * so they must not run at the same time against the same folder.
 */
#include "options/RecentFileList.h"

#include "foundation/cloud/CloudDriveFileData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reduces a list to its paths, in list order, so that a whole order can be compared at once.
// Storage kind and source don't show in the result.
std::vector<std::string> Paths(const CQN_RecentFileList& list)
{
    std::vector<std::string> paths;
    for (const auto& entry : list.Entries())
        paths.push_back(entry.GetPathUtf8());
    return paths;
}

// Builds a list that reads in the order of the arguments. Add puts its entry at the front, so the
// arguments go in backwards: for A, B, C the calls are C, B, A and the front ends up as A.
CQN_RecentFileList ListOf(std::initializer_list<const char*> newestFirst)
{
    CQN_RecentFileList list;
    for (auto it = std::rbegin(newestFirst); it != std::rend(newestFirst); ++it)
        list.Add(CQN_FilePath(*it));
    return list;
}

// XDG_DATA_HOME must be set before the tests run, since its value goes straight into a path. The
// folder is created here, but the file is not, and one left by an earlier test stays in place.
CQN_FilePath RecentFile()
{
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Recent";
    std::filesystem::create_directories(folder);
    return CQN_FilePath((folder / "RecentProjects.dat").string());
}

// Binary mode keeps the line ends as they are on disk, so a test can compare the exact text. A
// file that can't be opened gives an empty string.
std::string ReadText(const CQN_FilePath& file)
{
    std::ifstream in(file.GetPathUtf8(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The interface layer's popup, as the tests see it.
class FakePopup : public CQN_RecentMenuPopup
{
public:
    void RemoveAllItems() override { items.clear(); }
    void AppendItem(std::uint32_t id, const CQN_WideString& text) override
    {
        items.push_back({id, text.ToUtf8()});
    }
    // The position must be below ItemCount(). Later items move up by one but keep the id they were
    // appended with.
    void RemoveItemAt(std::size_t position) override
    {
        items.erase(items.begin() + std::ptrdiff_t(position));
    }
    std::size_t ItemCount() const override { return items.size(); }

    std::vector<std::pair<std::uint32_t, std::string>> items;
};

} // namespace

TEST(RecentFileList, AddMovesAnExactDuplicateToTheFront)
{
    CQN_RecentFileList list = ListOf({"/p/a.vskf", "/p/b.vskf", "/p/c.vskf"});
    list.Add(CQN_FilePath("/p/c.vskf"));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/c.vskf", "/p/a.vskf", "/p/b.vskf"}));
    list.Add(CQN_FilePath("/p/B.vskf")); // another file: names compare with case
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/B.vskf", "/p/c.vskf", "/p/a.vskf", "/p/b.vskf"}));
    // Index 2 is /p/a, so it moves to the front of B, c, b. The argument must stay readable while
    // Add rearranges the entries it came from.
    list.Add(list.Entries()[2]); // an entry of the list itself
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/a.vskf", "/p/B.vskf", "/p/c.vskf", "/p/b.vskf"}));
}

TEST(RecentFileList, OnlyTheFirstLimitEntriesAreSearched)
{
    CQN_RecentFileList list;
    // Counting down leaves /p/1 at the front and /p/12 at index 11. The default limit of 10 covers
    // indexes 0 to 9, so /p/11 at index 10 lies just outside the search: adding it again makes a
    // 13th entry, and the old one shifts to index 11.
    for (int i = 12; i >= 1; --i)
        list.Add(CQN_FilePath("/p/" + std::to_string(i)));
    ASSERT_EQ(list.Entries()[10].GetPathUtf8(), "/p/11");
    list.Add(CQN_FilePath("/p/11"));
    EXPECT_EQ(list.Count(), 13u);
    EXPECT_EQ(list.Entries()[0].GetPathUtf8(), "/p/11");
    EXPECT_EQ(list.Entries()[11].GetPathUtf8(), "/p/11");
}

TEST(RecentFileList, CloudEntriesMatchByKindAndSource)
{
    CQN_RecentFileList list;
    CQN_FilePath drive("/cache/x.vskf");
    drive.SetStorageKind(StorageKind::GoogleDrive, "gd:/folder/x.vskf");
    CQN_FilePath sameSourceOtherKind("/cache/y.vskf");
    sameSourceOtherKind.SetStorageKind(StorageKind::DropBox, "gd:/folder/x.vskf");
    list.Add(drive);
    list.Add(sameSourceOtherKind);
    list.Add(CQN_FilePath("/cache/x.vskf")); // a local file of that name is another entry
    CQN_FilePath again("/cache/renamed.vskf");
    again.SetStorageKind(StorageKind::GoogleDrive, "gd:/folder/x.vskf");
    // Matches the first entry by kind and source although the cached path differs, and replaces
    // it. The /cache/x.vskf that remains is the local file.
    list.Add(again);
    EXPECT_EQ(Paths(list),
              (std::vector<std::string>{"/cache/renamed.vskf", "/cache/x.vskf", "/cache/y.vskf"}));
}

TEST(RecentFileList, AssignReversesAndRemoveAtChecksTheIndex)
{
    CQN_RecentFileList other = ListOf({"A", "B", "C"});
    other.limit = 4;
    CQN_RecentFileList list;
    list.Assign(other);
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(list.limit, 4);
    // With three entries the last valid index is 2, so 3 is refused and the list stays as it was.
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"C", "A"}));
    list.Clear();
    // Clear also puts the limit back to its default, dropping the 4 taken over by Assign.
    EXPECT_EQ(list.limit, 10);
}

TEST(RecentFileList, RemoveMissingKeepsWhatExists)
{
    const CQN_FilePath file = RecentFile();
    ASSERT_TRUE(file.WriteData(std::string_view("x"), true));
    // The empty path counts as missing too, so just the file written above is left.
    CQN_RecentFileList list = ListOf({"", file.GetPathUtf8().c_str(), "/no/such/file.vskf"});
    list.RemoveMissing();
    EXPECT_EQ(Paths(list), std::vector<std::string>{file.GetPathUtf8()});
}

TEST(RecentFileList, FileListsTheNewestTenFirstAndReadsBackInOrder)
{
    // The options record's list holds the newest entry last.
    CQN_RecentFileList record;
    for (int i = 1; i <= 12; ++i)
        record.Add(CQN_FilePath("/p/" + std::to_string(i) + ".vskf"));
    CQN_RecentFileList newestLast;
    newestLast.Assign(record);
    const CQN_FilePath file = RecentFile();
    ASSERT_TRUE(WriteRecentProjects(newestLast, file));
    std::string expected = "<xml version=\"1.0\" encoding=\"UTF-8\">\n<recent_projects>\n";
    // Twelve entries go in and ten come out, 12 down to 3; the two oldest are cut.
    for (int i = 12; i >= 3; --i)
        expected += "<recent path=\"/p/" + std::to_string(i) + ".vskf\" t=\"l\" />\n";
    expected += "</recent_projects>\n\n</xml>\n";
    EXPECT_EQ(ReadText(file), expected);

    CQN_RecentFileList read;
    ASSERT_TRUE(ReadRecentProjects(read, file));
    ASSERT_EQ(read.Count(), 10u);
    EXPECT_EQ(read.Entries().front().GetPathUtf8(), "/p/3.vskf"); // newest last again
    EXPECT_EQ(read.Entries().back().GetPathUtf8(), "/p/12.vskf");

    // A failed read must leave the caller's entries alone.
    CQN_RecentFileList untouched = ListOf({"kept"});
    EXPECT_FALSE(ReadRecentProjects(untouched, CQN_FilePath("/no/such/RecentProjects.dat")));
    EXPECT_EQ(Paths(untouched), std::vector<std::string>{"kept"});
}

TEST(RecentFileList, CloudRecordsAndEscapesSurviveTheFile)
{
    // The ampersand and the quotes have a meaning of their own inside an XML attribute, so the
    // path comes back whole only if writer and reader agree on the escapes.
    CQN_FilePath box("/cache/a&b \"1\".vskf");
    box.SetStorageKind(StorageKind::DropBox, "/Apps/a.vskf");
    box.GetDropBoxData()->SetId(u"id:7");
    box.GetDropBoxData()->SetRevision(u"rev9");
    CQN_FilePath drive("/cache/d.vskf");
    drive.SetStorageKind(StorageKind::SkyDrive, "sd:/d.vskf");
    drive.GetSkyDriveData()->SetRevision(-4);
    drive.GetSkyDriveData()->SetModifiedTime(u"2026-12-28T10:00:00Z");
    CQN_RecentFileList list;
    list.Add(box);
    list.Add(drive); // newest
    CQN_RecentFileList newestLast;
    newestLast.Assign(list);
    const CQN_FilePath file = RecentFile();
    ASSERT_TRUE(WriteRecentProjects(newestLast, file));

    CQN_RecentFileList read;
    ASSERT_TRUE(ReadRecentProjects(read, file));
    ASSERT_EQ(read.Count(), 2u);
    // Reading puts the newest last, so the box entry, added first, is at index 0 and the drive
    // entry at index 1.
    const CQN_FilePath& readBox = read.Entries()[0];
    EXPECT_EQ(readBox.GetPathUtf8(), "/cache/a&b \"1\".vskf");
    ASSERT_EQ(readBox.GetStorageKind(), StorageKind::DropBox);
    EXPECT_EQ(readBox.GetSource()->GetPathUtf8(), "/Apps/a.vskf");
    EXPECT_EQ(readBox.GetDropBoxData()->GetId()->Str(), u"id:7");
    EXPECT_EQ(readBox.GetDropBoxData()->GetRevision()->Str(), u"rev9");
    const CQN_FilePath& readDrive = read.Entries()[1];
    ASSERT_EQ(readDrive.GetStorageKind(), StorageKind::SkyDrive);
    EXPECT_EQ(readDrive.GetSkyDriveData()->GetRevision(), -4);
    EXPECT_EQ(readDrive.GetSkyDriveData()->GetModifiedTime()->Str(), u"2026-12-28T10:00:00Z");
}

TEST(RecentFileList, DriveEntryWithoutSourceStaysLocal)
{
    const CQN_FilePath file = RecentFile();
    ASSERT_TRUE(
        file.WriteData(std::string_view("<xml version=\"1.0\" encoding=\"UTF-8\">\n<recent_projects>\n"
                                        "<recent path=\"/a.vskf\" t=\"gd\" id=\"x\" rv=\"3\" />\n"
                                        "<recent path=\"/b.vskf\" t=\"zz\" />\n"
                                        "</recent_projects>\n\n</xml>\n"),
                       true));
    CQN_RecentFileList read;
    ASSERT_TRUE(ReadRecentProjects(read, file));
    ASSERT_EQ(read.Count(), 2u);
    // Index 1 is /a.vskf, the first line of the file, because reading reverses the order. Its type
    // is gd but it has no source, so it loads as a local entry without cloud data. The line with
    // the unknown type zz is kept as well, which the count of 2 shows.
    EXPECT_EQ(read.Entries()[1].GetStorageKind(), StorageKind::Local);
    EXPECT_EQ(read.Entries()[1].GetCloudData(), nullptr);
}

TEST(RecentFileMenu, ShowsTheTenNewestAndRemovesAnEntryForGood)
{
    // Declared before the menu so that it is destroyed after it: Rebuild takes no popup and works
    // on the one given to Attach.
    FakePopup popup;
    CQN_RecentFileMenu menu;
    ASSERT_TRUE(menu.Attach(popup));
    for (int i = 1; i <= 12; ++i)
        menu.list.Add(CQN_FilePath("/p/" + std::to_string(i) + ".vskf"));
    ASSERT_TRUE(menu.Rebuild());
    ASSERT_EQ(popup.items.size(), 10u);
    // Ids run from 5000 in display order, so an id minus 5000 is the index in the list. 5010 finds
    // nothing even though the list holds twelve entries, because just ten are shown.
    EXPECT_EQ(popup.items.front(), (std::pair<std::uint32_t, std::string>{5000, "/p/12.vskf"}));
    EXPECT_EQ(popup.items.back(), (std::pair<std::uint32_t, std::string>{5009, "/p/3.vskf"}));
    EXPECT_EQ(menu.EntryForCommand(5001)->GetPathUtf8(), "/p/11.vskf");
    EXPECT_EQ(menu.EntryForCommand(5010), nullptr);
    EXPECT_EQ(menu.EntryForCommand(4999), nullptr);

    const CQN_FilePath file = RecentFile();
    CQN_RecentFileList options; // the options record's list, newest last
    EXPECT_FALSE(menu.RemoveForCommand(5010, options, file));
    // Removing /p/11 has to reach the menu's list, the popup, the options' list and the file.
    // Eleven entries are left, so /p/2 fills the tenth place.
    EXPECT_TRUE(menu.RemoveForCommand(5001, options, file));
    EXPECT_EQ(options.Entries().back().GetPathUtf8(), "/p/12.vskf");
    EXPECT_EQ(popup.items.size(), 10u); // the next entry moves up into view
    EXPECT_EQ(popup.items[1].second, "/p/10.vskf");
    const std::string text = ReadText(file);
    EXPECT_LT(text.find("/p/12.vskf"), text.find("/p/10.vskf")); // newest first
    EXPECT_EQ(text.find("/p/11.vskf"), std::string::npos);

    CQN_RecentFileList record;
    ASSERT_TRUE(ReadRecentProjects(record, file));
    CQN_RecentFileMenu restarted;
    restarted.list.Assign(record);
    EXPECT_EQ(restarted.list.Entries().front().GetPathUtf8(), "/p/12.vskf");
    EXPECT_EQ(restarted.list.Entries()[1].GetPathUtf8(), "/p/10.vskf");
}

TEST(RecentFileList, TwoInstancesMergeTheirListsNewestFirst)
{
    const CQN_FilePath file = RecentFile();
    CQN_RecentFileList setup;
    setup.Assign(ListOf({"/p/x.vdn6", "/p/y.vdn6"}));
    ASSERT_TRUE(WriteRecentProjects(setup, file));

    // Each instance keeps the options' list (newest last) and the menu's.
    struct Instance
    {
        CQN_RecentFileList options, menu;
        // The order of the steps matters. The menu's list is reversed into the options' list, the
        // write merges in what other instances have stored, and the last Assign brings the merged
        // result back to the menu.
        void Open(const char* path, const CQN_FilePath& file)
        {
            menu.Add(CQN_FilePath(path));
            options.Assign(menu);
            ASSERT_TRUE(WriteRecentProjects(options, file));
            menu.Assign(options);
        }
    } a, b;
    for (Instance* instance : {&a, &b}) {
        ASSERT_TRUE(ReadRecentProjects(instance->options, file));
        instance->menu.Assign(instance->options);
    }
    const auto newestFirst = [&] {
        CQN_RecentFileList read, menu;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(ReadRecentProjects(read, file));
        menu.Assign(read);
        return Paths(menu);
    };

    b.Open("/p/b.vdn6", file);
    a.Open("/p/a.vdn6", file);
    EXPECT_EQ(newestFirst(), (std::vector<std::string>{"/p/a.vdn6", "/p/b.vdn6", "/p/x.vdn6", "/p/y.vdn6"}));
    // A never read /p/b.vdn6 from the file itself; it got the entry through the list that its own
    // write updated.
    EXPECT_EQ(Paths(a.menu), newestFirst());

    // A drops an entry and opens an old one again; B then quits writing its
    // list as it holds it: neither undoes the other.
    ASSERT_TRUE(a.menu.RemoveAt(3));
    a.Open("/p/x.vdn6", file);
    // B still holds b, x, y and knows nothing of a. Its write must not bring y back, lose a or
    // move x from the front.
    ASSERT_TRUE(WriteRecentProjects(b.options, file));
    EXPECT_EQ(newestFirst(), (std::vector<std::string>{"/p/x.vdn6", "/p/a.vdn6", "/p/b.vdn6"}));
}
