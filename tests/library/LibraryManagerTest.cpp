// Library entries, managers and their indexes: scanning, searching,
// favourites, pruning, descriptions written into SVG files, the import job.
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/page/Page.h"
#include "imaging/codecs/Png.h"
#include "library/ContentContext.h"
#include "library/FileEntry.h"
#include "library/LibraryFixtures.h"
#include "library/LibraryImportJob.h"
#include "library/LibraryIndex.h"
#include "library/MyLibraryManager.h"
#include "project/VskfFront.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace libraryfixtures;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder tree and a library manager of its own. The usual course is to write
// files into the designs folder, call Restart so that the manager meets them while opening, and
// then ask it for entries, hits or rows.
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = std::string(std::getenv("TMPDIR")) + "/library-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folders_ = MakeFolders(root_);
        Restart();
    }
    // The manager works on the databases in indexes_, so it goes before them.
    void TearDown() override { manager_.reset(); }

    /// A new manager over new database connections, as after a restart.
    void Restart()
    {
        // The old manager must be gone before indexes_ is replaced, because it was built on the
        // list that the next line destroys. Plain entry pointers taken from it are of no use
        // afterwards and have to be fetched again. A failed ASSERT in here ends only this
        // function, not the test that called it.
        manager_.reset();
        indexes_ = std::make_unique<LibraryDatabaseList>();
        ASSERT_TRUE(indexes_->OpenAll(folders_.Get(AppFolder::Data)));
        manager_ = std::make_unique<CQN_VeskMyLibraryManager_MyLibrary>(folders_, *indexes_, context_);
        ASSERT_TRUE(manager_->Open());
    }

    // Only builds the path; nothing has to exist there. The name may contain a subfolder, as in
    // "Cards/card.svg".
    CQN_FilePath InDesigns(const std::string& name) const
    {
        CQN_FilePath path = folders_.Get(AppFolder::Designs);
        path.AppendComponent(name);
        return path;
    }

    // Lists direct children only and keeps their order, so comparing the result with a list checks
    // the order too.
    static std::vector<std::string> Titles(const CQN_VeskFileEntry& folder)
    {
        std::vector<std::string> titles;
        for (const auto& child : folder.Children())
            titles.push_back(child->title.ToUtf8String());
        return titles;
    }

    std::string root_;
    CQN_AppFolders folders_;
    CQN_VeskContentContext context_{LoadContentKey()};
    std::unique_ptr<LibraryDatabaseList> indexes_;
    std::unique_ptr<CQN_VeskMyLibraryManager_MyLibrary> manager_;
};

} // namespace

TEST_F(LibraryTest, SearchFindsTitlesBeforeKeywordsAndTreatsTheTextAsText)
{
    // "star" is a keyword of a.svg, the title of b.svg and absent from c.svg. In file order Moon
    // would come first, so finding Star first shows that titles rank above keywords.
    WriteText(InDesigns("a.svg"), SquareSvg("Moon", {"night", "star"}));
    WriteText(InDesigns("b.svg"), SquareSvg("Star", {"sky"}));
    WriteText(InDesigns("c.svg"), SquareSvg("Sun", {"day"}));
    Restart();

    // The shipped "Basic Shapes" are indexed too; the user's own designs
    // are looked at here.
    auto results = manager_->SearchLibraryIndex(CQN_WideString("star"));
    std::vector<CQN_VeskFileEntry*> mine;
    for (const auto& hit : results->Children())
        if (hit->parent == manager_->GetMyLibraryFolder())
            mine.push_back(hit.get());
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0]->title, CQN_WideString("Star"));
    EXPECT_EQ(mine[1]->title, CQN_WideString("Moon"));
    EXPECT_EQ(results->Children().back()->title, CQN_WideString("Moon"))
        << "keyword hits after every title hit";
    EXPECT_EQ(results->folderKind, FolderKind::SearchResults);
    // A hit is the entry the library's folder shows, not a copy.
    EXPECT_EQ(mine[0], manager_->GetMyLibraryFolder()->FindChildByPath(InDesigns("b.svg")));
    const int rows = manager_->GetIndex().Count();

    // Each text means something in SQL: the quote would end a string, while "%" and "_" are LIKE
    // wildcards that would match nearly every row if passed on as they are. Taken as plain text
    // they occur in no title or keyword, so the result is empty.
    for (const char* text : {"'; DROP TABLE files; --", "%", "_", "\\"}) {
        EXPECT_TRUE(manager_->SearchLibraryIndex(CQN_WideString(text))->Children().empty()) << text;
    }
    EXPECT_EQ(manager_->GetIndex().Count(), rows) << "the index still answers";
    // Part of a title is enough and case does not count. This compares the whole result, so no
    // shipped design may match "su" either.
    EXPECT_EQ(Titles(*manager_->SearchLibraryIndex(CQN_WideString("SU"))), std::vector<std::string>{"Sun"});
}

TEST_F(LibraryTest, AHitInAFolderNotReadYetJoinsThatFolderOnce)
{
    fs::create_directories(InDesigns("Cards").GetPathUtf8());
    WriteText(InDesigns("Cards/card.svg"), SquareSvg("Card", {"greeting"}));
    WriteText(InDesigns("gift.svg"), SquareSvg("Gift", {"greeting"}));
    Restart();
    CQN_VeskFileEntry* cards = manager_->GetMyLibraryFolder()->FindChildByPath(InDesigns("Cards"));
    ASSERT_NE(cards, nullptr);
    cards->ClearChildren(EntryChildFlags::Files); // as a folder that was never shown

    const auto hits = [this] {
        std::vector<EntryPtr> mine;
        for (const auto& hit : manager_->SearchLibraryIndex(CQN_WideString("greeting"))->Children())
            mine.push_back(hit);
        return mine;
    };
    const std::vector<EntryPtr> first = hits();
    ASSERT_EQ(first.size(), 2u);
    // Both designs match by keyword, so the test does not rely on which of them comes first.
    EntryPtr card = first[0]->title == CQN_WideString("Card") ? first[0] : first[1];
    // The hit must hang in the real Cards folder, and looking it up by path, in the folder or
    // through the manager, must give that same object.
    EXPECT_EQ(card->parent, cards);
    EXPECT_EQ(cards->FindChildByPath(InDesigns("Cards/card.svg")), card.get());
    EXPECT_EQ(manager_->FindEntry(InDesigns("Cards/card.svg")), card);
    const std::vector<EntryPtr> again = hits();
    EXPECT_EQ(again, first) << "the second search finds the same entries";
    // Two searches have both come across card.svg, yet the folder has gained only one file.
    EXPECT_EQ(cards->CountFiles(false), 1);
}

TEST_F(LibraryTest, AllSevenIndexesOpenInTheDataFolder)
{
    // The kinds are numbered from 0 without gaps, so counting up to kLibraryIndexCount reaches
    // each index.
    for (int i = 0; i < kLibraryIndexCount; ++i) {
        const auto kind = static_cast<LibraryIndexKind>(i);
        EXPECT_TRUE(indexes_->Get(kind).IsOpen()) << i;
        EXPECT_TRUE(indexes_->Get(kind).GetFilePath().Exists()) << LibraryDatabaseList::IndexName(kind);
    }
}

TEST_F(LibraryTest, MonogramIndexesHaveTheirOwnNamesAndFormerlyNamedOnesGo)
{
    const fs::path data = folders_.Get(AppFolder::Data).GetPathUtf8();
    EXPECT_TRUE(fs::is_regular_file(data / "MonogramFrames.dat"));
    EXPECT_TRUE(fs::is_regular_file(data / "MonogramText.dat"));

    // Indexes under the names of earlier versions are never read again; being
    // rebuilt from the files, they are removed with their journals.
    manager_.reset();
    // With the manager gone, the databases can be closed and the stale files written while none is
    // open. Restart then meets them as leftovers on the disk.
    indexes_->CloseAll();
    // The "-wal" name is the write-ahead log that SQLite keeps beside a database. It has to go
    // along with the database it belongs to.
    for (const char* stale :
         {"LibraryMonogramFrames.dat", "LibraryMonogramTexts.dat", "LibraryMonogramTexts.dat-wal"})
        std::ofstream(data / stale) << "old";
    Restart();
    for (const char* stale :
         {"LibraryMonogramFrames.dat", "LibraryMonogramTexts.dat", "LibraryMonogramTexts.dat-wal"})
        EXPECT_FALSE(fs::exists(data / stale)) << stale;
}

TEST_F(LibraryTest, FavouriteSurvivesARestartAndPruningDropsItWithItsFile)
{
    WriteText(InDesigns("heart.svg"), SquareSvg("Heart"));
    Restart();
    EntryPtr heart = manager_->FindEntry(InDesigns("heart.svg"));
    ASSERT_NE(heart, nullptr);
    ASSERT_TRUE(manager_->AddFavorite(heart));

    // Only the stored favourite can bring the entry back, since the new manager builds its folders
    // afresh.
    Restart();
    ASSERT_EQ(Titles(*manager_->GetFavoritesFolder()), std::vector<std::string>{"Heart"});
    // The favourite is the library folder's own entry.
    EXPECT_EQ(manager_->GetFavoritesFolder()->Children()[0]->parent, manager_->GetMyLibraryFolder());

    // The file is deleted without telling the manager, so the stored favourite, the index row and
    // the entry in memory all still name it. Prune has to clear all three, and the checks below
    // take them one by one.
    fs::remove(InDesigns("heart.svg").GetPathUtf8());
    ASSERT_TRUE(manager_->Prune());
    std::vector<std::string> favourites;
    ASSERT_TRUE(manager_->GetFavoritesDb().ListFavorites(favourites));
    EXPECT_TRUE(favourites.empty());
    EXPECT_FALSE(manager_->GetIndex().Find(InDesigns("heart.svg").GetPathUtf8()).has_value());
    EXPECT_TRUE(manager_->GetFavoritesFolder()->Children().empty());
}

TEST_F(LibraryTest, AFolderShownAgainReadsOnlyChangedFiles)
{
    // There is no Restart after writing, so none of these files is indexed yet and the first
    // LoadFolder has to parse all five.
    for (int i = 0; i < 5; ++i)
        WriteText(InDesigns("d" + std::to_string(i) + ".svg"), SquareSvg("D" + std::to_string(i)));
    CQN_VeskFileEntryFolder first, second;
    // The manager has been opened already and may have parsed files of its own, so only the
    // difference between two readings counts.
    const std::uint64_t before = manager_->ParseCount();
    ASSERT_TRUE(manager_->LoadFolder(folders_.Get(AppFolder::Designs), first));
    EXPECT_EQ(manager_->ParseCount() - before, 5u);

    // A changed file (other size) is read again; the others come from the index.
    WriteText(InDesigns("d3.svg"), SquareSvg("Changed title"));
    // The new title makes the file longer. A rewrite this soon might carry the same modification
    // time, so the size is the surer sign of a change.
    const std::uint64_t again = manager_->ParseCount();
    ASSERT_TRUE(manager_->LoadFolder(folders_.Get(AppFolder::Designs), second));
    EXPECT_EQ(manager_->ParseCount() - again, 1u);
    // The order follows the file names: d3.svg keeps its place between D2 and D4 although its
    // title now begins with "C".
    EXPECT_EQ(Titles(second), (std::vector<std::string>{"D0", "D1", "D2", "Changed title", "D4"}));
    EXPECT_FALSE(manager_->LoadFolder(InDesigns("missing"), second));
}

TEST_F(LibraryTest, TagsWrittenIntoAnSvgComeBackAfterARescanAndTheDrawingStays)
{
    const CQN_FilePath file = InDesigns("bird.svg");
    WriteText(file, SquareSvg());
    Restart();
    EntryPtr bird = manager_->FindEntry(file);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->title, CQN_WideString("bird")) << "a plain file is titled by its name";
    bird->title = CQN_WideString("Robin");
    bird->artist = CQN_WideString("Ann");
    bird->category = CQN_WideString("Animals");
    bird->description = CQN_WideString("A small bird & friends");
    bird->ClearKeywords();
    // The empty keyword is there to be dropped: the text read back at the end is "bird, spring",
    // with no gap between the two.
    for (const char* keyword : {"bird", "", "spring"})
        bird->AddKeyword(CQN_WideString(keyword));
    // Despite its name, this call writes the entry's title, artist, category, description and
    // keywords into the file, as the text checked below shows.
    ASSERT_TRUE(bird->ReadMetadata(file));

    // Read by a program of its own, the drawing is the same.
    const auto pathData = [](const CQN_FilePath& path) {
        // local-name() is used because SVG elements belong to a namespace, and a bare "path" would
        // not match them. string() gives the value of the first match only.
        const std::string command =
            "xmllint --xpath \"string(//*[local-name()='path']/@d)\" '" + path.GetPathUtf8() + "'";
        std::string out;
        // If the command cannot be started the text stays empty, and the comparison with the path
        // data fails.
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
                out += buffer;
            pclose(pipe);
        }
        // The tool ends its output with a line break that is not part of the path data.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };
    EXPECT_EQ(pathData(file), "M 0 0 L 96 0 L 96 96 L 0 96 Z");
    // The file is laid out anew, three blanks a level.
    const std::string text = ReadText(file);
    // The pieces cover the blank line after the XML declaration, the indents and the "&" written
    // as "&amp;". The last one runs on to the closing svg tag, so the added element must be the
    // last child.
    for (const char* laidOut :
         {"?>\n\n<svg ", "\n   <path id=\"square\" ",
          "\n   <vesk_meta title=\"Robin\" artist=\"Ann\" category=\"Animals\" "
          "description=\"A small bird &amp; friends\">\n      <keywords>\n",
          "\n         <kw val=\"spring\"/>\n      </keywords>\n   </vesk_meta>\n</svg>\n"})
        EXPECT_NE(text.find(laidOut), std::string::npos) << laidOut << " in\n" << text;

    // Writing again replaces the element instead of adding a second one.
    ASSERT_TRUE(bird->ReadMetadata(file));
    const std::string again = ReadText(file);
    ASSERT_NE(again.find("<vesk_meta"), std::string::npos);
    // The second search starts one character after the first hit; otherwise it would find the same
    // element again.
    EXPECT_EQ(again.find("<vesk_meta", again.find("<vesk_meta") + 1), std::string::npos);
    // Writing unchanged values must give the same text to the byte, so repeated saving cannot let
    // the file grow or drift.
    EXPECT_EQ(again, text);

    // Moving the time an hour ahead makes the file differ from what the index may have noted, so
    // the values below have to come from the file itself.
    fs::last_write_time(file.GetPathUtf8(), fs::file_time_type::clock::now() + std::chrono::hours(1));
    Restart();
    EntryPtr read = manager_->FindEntry(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->title, CQN_WideString("Robin"));
    EXPECT_EQ(read->artist, CQN_WideString("Ann"));
    EXPECT_EQ(read->category, CQN_WideString("Animals"));
    EXPECT_EQ(read->description, CQN_WideString("A small bird & friends"));
    EXPECT_EQ(read->KeywordText(), CQN_WideString("bird, spring"));
}

TEST_F(LibraryTest, ImportJobWritesAndIndexesEachDesignWithArtistAndCategory)
{
    const std::string source = root_ + "/incoming";
    fs::create_directories(source);
    std::unique_ptr<LibraryImportJob> job = InitLibraryImportJob(*manager_);
    job->SetArtist(CQN_WideString("Bea"));
    job->SetCategory(CQN_WideString("Cards"));
    for (const char* name : {"one.svg", "two.svg", "three.svg"}) {
        const CQN_FilePath path(source + "/" + name);
        WriteText(path, SquareSvg());
        EXPECT_TRUE(job->GetItems().AddFile(path, 150));
    }
    // A missing file is turned down when it is added. It never joins the job, so the run below
    // reports three designs and no failures.
    EXPECT_FALSE(job->GetItems().AddFile(CQN_FilePath(source + "/missing.svg")));

    CQN_FilePath target = folders_.Get(AppFolder::Designs);
    target.AppendComponent("Cards");
    // The folder is made known under My Library before the run, so that the tree can be asked for
    // it by path afterwards.
    ASSERT_TRUE(manager_->AddFolder(target, LibraryAddFolderFlags::UnderMyLibrary));
    EXPECT_EQ(RunLibraryImportJob(*job, target, 0), 3);
    EXPECT_TRUE(job->Failures().empty());
    // Artist and category were set on the job and not on the single files, so each row shows that
    // the job's values reached that design.
    for (const char* name : {"one.svg", "two.svg", "three.svg"}) {
        CQN_FilePath written = target;
        written.AppendComponent(name);
        const auto row = manager_->GetIndex().Find(written.GetPathUtf8());
        ASSERT_TRUE(row.has_value()) << name;
        EXPECT_EQ(row->artist, CQN_WideString("Bea"));
        EXPECT_EQ(row->category, CQN_WideString("Cards"));
    }
    // The rows prove only the index; this checks that the folder entry in memory has gained the
    // three designs as well.
    EXPECT_EQ(manager_->GetRoot().FindFolderByPath(target)->CountFiles(false), 3);
    // Run again: the names are taken, so the copies are numbered.
    EXPECT_EQ(RunLibraryImportJob(*job, target, 0), 3);
    CQN_FilePath numbered = target;
    numbered.AppendComponent("one (2).svg");
    EXPECT_TRUE(numbered.Exists());
    // Takes the pointer itself and leaves it null, so the job cannot be used by mistake
    // afterwards.
    DestroyLibraryImportJob(job);
    EXPECT_EQ(job, nullptr);
}

TEST_F(LibraryTest, ChildrenAreSharedAndAddedOncePerPath)
{
    auto folder = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Cards"));
    auto sub = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Sub"));
    sub->path = CQN_FilePath(root_ + "/sub");
    auto file = std::make_shared<CQN_VeskFileEntrySvg>();
    // The path is only noted: x.svg is never written in this test, and SetPath still succeeds. The
    // second entry is another object with the same path, so refusing it below rests on the path
    // and not on the address.
    ASSERT_TRUE(file->SetPath(CQN_FilePath(root_ + "/x.svg"), 0));
    auto same = std::make_shared<CQN_VeskFileEntrySvg>();
    ASSERT_TRUE(same->SetPath(CQN_FilePath(root_ + "/x.svg"), 0));
    EXPECT_TRUE(folder->AddChild(file));
    EXPECT_FALSE(folder->AddChild(same)) << "a path already there";
    // A folder inside itself would turn the tree into a loop that no walk through the children
    // could leave.
    EXPECT_FALSE(folder->AddChild(folder));
    EXPECT_TRUE(folder->AddChild(sub));
    EXPECT_EQ(file->parent, folder.get());

    CQN_VeskFileEntryFolderFavorites favourites;
    EXPECT_TRUE(favourites.IsContainer());
    // KeepParent lets one entry be listed in several places while its parent stays the folder it
    // really lies in.
    EXPECT_TRUE(favourites.AddChild(file, EntryChildFlags::KeepParent));
    EXPECT_EQ(file->parent, folder.get()) << "a container does not take its children";

    // The flags are bits: 1 clears files and leaves the one folder, 2 clears folders and leaves
    // the one file, and 3 clears both. A fresh folder is filled for each case.
    for (const auto& [flags, files, folders] :
         {std::tuple{1u, 0, 1}, std::tuple{2u, 1, 0}, std::tuple{3u, 0, 0}}) {
        CQN_VeskFileEntryFolder copy;
        (void)copy.AddChild(file, EntryChildFlags::KeepParent);
        (void)copy.AddChild(sub, EntryChildFlags::KeepParent);
        copy.ClearChildren(flags);
        EXPECT_EQ(copy.CountFiles(false), files) << flags;
        // Whatever is not a file is taken as a folder: with flag 1 one child is left and no files,
        // so 1 - 0 = 1.
        EXPECT_EQ(static_cast<int>(copy.Children().size()) - copy.CountFiles(false), folders) << flags;
    }
    // The first removal also clears the parent, although the favourites still list the entry. The
    // second finds nothing and says so.
    EXPECT_TRUE(folder->RemoveChild(file.get()));
    EXPECT_FALSE(folder->RemoveChild(file.get()));
    EXPECT_EQ(file->parent, nullptr);
}

// A renamed folder is known to its parent by its new path, and its old
// path is free for a new folder.
TEST_F(LibraryTest, ARenamedChildIsFoundByItsNewPathAndItsOldPathIsFree)
{
    CQN_VeskFileEntryFolder parent;
    auto beta = std::make_shared<CQN_VeskFileEntryFolder>();
    ASSERT_TRUE(beta->SetPath(CQN_FilePath(root_ + "/Beta"), 0));
    ASSERT_TRUE(parent.AddChild(beta));
    // Beta is already a child at this point, so the change of path has to reach the parent's
    // lookup too; the checks below ask the parent and not the child.
    ASSERT_TRUE(beta->SetPath(CQN_FilePath(root_ + "/Gamma"), 0));
    EXPECT_EQ(parent.FindChildByPath(CQN_FilePath(root_ + "/Gamma")), beta.get());
    EXPECT_EQ(parent.FindChildByPath(CQN_FilePath(root_ + "/Beta")), nullptr);

    auto again = std::make_shared<CQN_VeskFileEntryFolder>();
    ASSERT_TRUE(again->SetPath(CQN_FilePath(root_ + "/Beta"), 0));
    // This succeeds only if the rename gave up the name Beta in the parent, since a path already
    // there is refused.
    EXPECT_TRUE(parent.AddChild(again)) << "the old name is free";
    auto twin = std::make_shared<CQN_VeskFileEntryFolder>();
    ASSERT_TRUE(twin->SetPath(CQN_FilePath(root_ + "/Gamma"), 0));
    EXPECT_FALSE(parent.AddChild(twin)) << "the new name is taken";

    // once it leaves, neither path holds a place
    EXPECT_TRUE(parent.RemoveChild(beta.get()));
    EXPECT_TRUE(parent.AddChild(twin));
    // The two left are again, at Beta, and twin, at Gamma, after the renamed folder has gone.
    ASSERT_EQ(parent.Children().size(), 2u);
}

TEST_F(LibraryTest, StandardFoldersAndShortcutsAreLaidOut)
{
    // A link inside My Designs to a folder elsewhere shows that folder.
    const std::string elsewhere = root_ + "/elsewhere";
    fs::create_directories(elsewhere);
    WriteText(CQN_FilePath(elsewhere + "/far.svg"), SquareSvg("Far"));
    fs::create_directory_symlink(elsewhere, InDesigns("Far Away").GetPathUtf8());
    // The target does not exist. Such a link must not appear as a folder, nor keep the library
    // from opening.
    fs::create_symlink(root_ + "/nothing", InDesigns("Broken").GetPathUtf8());
    Restart();

    const CQN_VeskFileEntryFolder& root = manager_->GetRoot();
    // The plain names are compared in order, so a standard folder that moves, goes missing or is
    // added fails the test.
    std::vector<std::string> top;
    for (const auto& child : root.Children())
        top.push_back(child->name.ToUtf8String());
    EXPECT_EQ(top, (std::vector<std::string>{"Favorites", "Library", "My Library", "Shop Designs",
                                             "Web Designs", "Design Downloads", "Recent Downloads"}));
    ASSERT_NE(manager_->GetDefaultFolder(), nullptr);
    EXPECT_EQ(manager_->GetDefaultFolder()->name, CQN_WideString("Basic Shapes"));
    EXPECT_GT(manager_->GetDefaultFolder()->CountFiles(false), 0);

    const CQN_VeskFileEntryFolder* mine = manager_->GetMyLibraryFolder();
    // Has to stop the test on failure, since the next line takes the first child without looking.
    ASSERT_EQ(mine->Children().size(), 1u) << "the broken link is no folder";
    const auto* link = dynamic_cast<const CQN_VeskFileEntryFolderShortcut*>(mine->Children()[0].get());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->name, CQN_WideString("Far Away"));
    // The shortcut lists what lies in the folder it points to: Far was written to the folder
    // elsewhere and never into the designs folder.
    EXPECT_EQ(Titles(*link), std::vector<std::string>{"Far"});
}

TEST_F(LibraryTest, ThePatternLibraryShowsItsShippedPicturesAndTheUsersOwn)
{
    // A second manager works on the same index list as the fixture's own. The false picture is
    // written before Open, so that opening has to cope with it.
    CQN_VeskMyLibraryManager_Patterns patterns(folders_, *indexes_, context_);
    CQN_FilePath mine = folders_.Get(AppFolder::Patterns);
    mine.AppendComponent("not a picture.png");
    WriteText(mine, "text");
    ASSERT_TRUE(patterns.Open());
    std::vector<std::string> top;
    for (const auto& child : patterns.GetRoot().Children())
        top.push_back(child->name.ToUtf8String());
    EXPECT_EQ(top, (std::vector<std::string>{"Favorites", "Patterns", "My Patterns", "Pattern Downloads",
                                             "Recent Downloads"}));
    // Places 1 and 2 are Patterns and My Patterns in the list checked just above, so a change of
    // that layout must be carried over here.
    EXPECT_EQ(Titles(*patterns.GetRoot().Children()[1]), (std::vector<std::string>{"Dots", "Stripes"}));
    EXPECT_EQ(patterns.GetRoot().Children()[2]->CountFiles(false), 0)
        << "a file that is no picture is left out";
}

TEST_F(LibraryTest, TheProjectLibraryListsTheProjectsTheProgramSavesWithTheirPreviews)
{
    const CQN_FilePath projects = folders_.Get(AppFolder::Projects);
    const auto inProjects = [&](const std::string& name) {
        CQN_FilePath path = projects;
        path.AppendComponent(name);
        return path;
    };
    CQN_VeskDocument document;
    // Works whether or not a new document starts with a page.
    CQN_VeskPage* page = document.PageCount() > 0 ? document.GetPage(0) : document.AddNewPage();
    ASSERT_TRUE(page->AddObject(documentfixtures::MakeRect(1, 1, 2, 1)));
    // One writer produces all three kinds, told apart here by their extensions alone. The preview
    // flag matters, since the thumbnails read below come out of these files.
    for (const char* name : {"Card.vdn6", "Old card.vdn4", "Tag.vskf5"})
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(inProjects(name), document, VskfWritePagePreview)) << name;
    // Two files that must be left out: one has a project's extension without the content, the
    // other an extension that is no project's.
    WriteText(inProjects("Broken.vdn6"), "not a project");
    WriteText(inProjects("Notes.txt"), "text");

    CQN_VeskMyLibraryManager_Projects library(folders_, *indexes_, context_);
    ASSERT_TRUE(library.Open());
    CQN_VeskFileEntry* mine = nullptr;
    // The folder is looked up by its path, so its place among the root's children does not matter.
    for (const auto& child : library.GetRoot().Children())
        if (child->path == projects)
            mine = child.get();
    ASSERT_NE(mine, nullptr);
    // The documents were given no title in their notes, so each entry goes by its file name
    // without the extension.
    EXPECT_EQ(Titles(*mine), (std::vector<std::string>{"Card", "Old card", "Tag"}));
    for (const auto& entry : mine->Children()) {
        EXPECT_EQ(entry->kind, EntryKind::Project) << entry->name.ToUtf8String();
        EXPECT_EQ(entry->GetProjectPath(), entry->path);
        const auto preview = entry->ReadThumbnailBytes();
        ASSERT_TRUE(preview.has_value()) << entry->name.ToUtf8String();
        CQN_ImagePng picture;
        // Having bytes is not enough; they must decode as a PNG with a width above 0.
        EXPECT_TRUE(DecodePngFromMemory(picture, preview->data(), preview->size()));
        EXPECT_GT(picture.Width(), 0);
    }
}

// A project entry takes the title its notes give and, when asked, unpacks
// the help the project carries into a folder of the library's own: a help
// text becomes a page headed by the title, attached pages are shown from
// their index page. The folder holds only the project asked about.
TEST_F(LibraryTest, AProjectEntryTakesItsNotesTitleAndUnpacksItsHelp)
{
    const CQN_FilePath projects = folders_.Get(AppFolder::Projects);
    const auto inFolder = [](const CQN_FilePath& folder, const std::string& name) {
        CQN_FilePath path = folder;
        path.AppendComponent(name);
        return path;
    };
    const CQN_FilePath pages(root_ + "/pages");
    fs::create_directories(pages.GetPathUtf8());
    WriteText(inFolder(pages, "guide.html"), "<p>Fold along the line.</p>");
    // The capital letter is deliberate: the index page has to be found whatever its case, and it
    // keeps its own spelling in the help folder.
    WriteText(inFolder(pages, "Index.html"), "<p>Start here.</p>");
    WriteText(inFolder(pages, "fold.png"), "not a picture");

    struct Case
    {
        const char* file;
        const char* notesTitle;
        // Chooses the help: 1 builds a page from the help text, 2 unpacks the attached files, and
        // 0 gives none.
        std::int32_t helpKind;
        const char* title; ///< the entry's
        bool hasHelp;
        const char* page;     ///< the page shown, in the help folder; empty: none
        const char* pageText; ///< a part of the page
        std::vector<std::string> unpacked;
    };
    // All three cases share this folder and run in this order, so leftovers show. Box must not
    // find Card's index.html there, and after Tag nothing may remain of Box's three files.
    const CQN_FilePath help = inFolder(folders_.Get(AppFolder::ProcessAssets), "library_help");
    for (const Case& c : std::initializer_list<Case>{
             {"Card.vdn6",
              "Birthday Card",
              1,
              "Birthday Card",
              true,
              "index.html",
              "<div id=\"hintheader\"><h3>Birthday Card</h3><hr/></div>Cut slowly.<br>Fold.</body></html>",
              {"index.html"}},
             {"Box.vdn6",
              "",
              2,
              "Box",
              true,
              "Index.html",
              "<p>Start here.</p>",
              {"Index.html", "fold.png", "guide.html"}},
             {"Tag.vdn6", "Gift Tag", 0, "Gift Tag", false, "", "", {}},
         }) {
        CQN_VeskDocument document;
        ASSERT_TRUE(document.AddNewPage()->AddObject(documentfixtures::MakeRect(1, 1, 2, 1)));
        document.notes.title = CQN_WideString(c.notesTitle);
        document.notes.help_kind = c.helpKind;
        // Each document carries the text and the attached files, whatever its kind, so only
        // help_kind can decide what is unpacked. In the page made from the text, the line break
        // becomes "<br>".
        document.notes.help_text = CQN_WideString("Cut slowly.\nFold.");
        for (const char* name : {"guide.html", "Index.html", "fold.png"})
            document.notes.help_files.push_back(inFolder(pages, name));
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(inFolder(projects, c.file), document, VskfWritePagePreview));

        CQN_VeskFileEntryProject entry;
        ASSERT_TRUE(entry.SetPath(inFolder(projects, c.file), EntryPathFlags::All));
        // Reads the title and whether there is help, so it comes before the checks. Box has an
        // empty title in its notes and falls back to its file name.
        ASSERT_TRUE(entry.ReadFileMetadata()) << c.file;
        EXPECT_EQ(entry.title.ToUtf8String(), c.title);
        EXPECT_EQ(entry.HasHelp(), c.hasHelp) << c.file;

        const CQN_FilePath page = entry.ExtractHelp(help);
        // A project without help gives an empty path, which is what Tag expects.
        EXPECT_EQ(page.GetPathUtf8(), *c.page ? inFolder(help, c.page).GetPathUtf8() : std::string())
            << c.file;
        if (*c.page) {
            EXPECT_NE(ReadText(page).find(c.pageText), std::string::npos) << ReadText(page);
        }
        std::vector<std::string> unpacked;
        // The folder may not exist at all when there is nothing to unpack; the list then simply
        // stays empty.
        if (fs::is_directory(help.GetPathUtf8()))
            for (const auto& file : fs::directory_iterator(help.GetPathUtf8()))
                unpacked.push_back(file.path().filename().string());
        // A directory is read in no fixed order. Sorting goes by character code, which puts
        // capitals first, so "Index.html" stands before "fold.png" in the expected list.
        std::sort(unpacked.begin(), unpacked.end());
        EXPECT_EQ(unpacked, c.unpacked) << c.file;
    }
}

TEST_F(LibraryTest, AnIndexKeyedByPathAloneIsMadeAnewSoBundlePartsGetARowEach)
{
    CQN_FilePath folder(root_ + "/old-index");
    std::filesystem::create_directories(folder.GetPathUtf8());
    {
        // The table is made with plain SQLite calls, because CQN_LibraryIndex would set up its own
        // layout. With the path alone as primary key, a bundle could have only one row. The block
        // closes this connection before the index opens the same file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.GetPathUtf8() + "/Old.dat").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE files (path TEXT PRIMARY KEY, fname TEXT, flags INTEGER,"
                               " file_id INTEGER, title TEXT, category TEXT, keywords TEXT, type INTEGER,"
                               " artist TEXT, description TEXT, modified INTEGER, size INTEGER);"
                               "INSERT INTO files (path, file_id, title) VALUES ('/b.veskmgf', 1, 'Only');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    CQN_LibraryIndex index;
    ASSERT_TRUE(index.Open(folder, "Old"));
    EXPECT_EQ(index.Count(), 0) << "the old rows are read again from their files";
    LibraryIndexRow row;
    row.path = "/b.veskmgf";
    // Both rows name one bundle file and differ in their number. Passing true keeps the other rows
    // of that path, so Ring joins Square and the count becomes 2.
    for (const auto& [id, title] : {std::pair{1u, "Square"}, std::pair{2u, "Ring"}}) {
        row.fileId = id;
        row.title = CQN_WideString(title);
        ASSERT_TRUE(index.AddRow(row, true));
    }
    EXPECT_EQ(index.Count(), 2);
    row.fileId = 3; // a whole file of that path replaces the rows of the path
    ASSERT_TRUE(index.AddRow(row));
    // Without the second argument, the new row 3 takes the place of rows 1 and 2, so the count
    // falls from 2 to 1.
    EXPECT_EQ(index.Count(), 1);
}
