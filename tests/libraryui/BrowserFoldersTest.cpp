// The library browser's folder decisions over real folders: the chain of
// entries down to a path, the tree buttons per folder kind, where downloads
// go, dropped designs moving into folders, and the splitter between panes.
#include "libraryui/browser/BrowserFolders.h"
#include "library/FileEntry.h"
#include "library/LibraryFixtures.h"
#include "libraryui/browser/BrowserSplitter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace libraryfixtures;
namespace fs = std::filesystem;

namespace {

// Each test gets a folder of its own, named after the running test, and a library_ entry of kind
// LibraryRoot over its "lib" subfolder. The decisions under test are free functions, so no window
// is opened. Tree() stands in for the tree control and writes down what is inserted into it.
class BrowserFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = std::string(std::getenv("TMPDIR")) + "/browser-folders-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run under the same test name go first. Otherwise a check that a
        // file is absent, or that a folder has no children yet, could fail on old files.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/lib");
        (void)library_.SetPath(CQN_FilePath(root_ + "/lib"), EntryPathFlags::All);
        // library_ is built without a kind, so it is assigned here by hand. It comes after
        // SetPath, so whatever that call leaves in the field, the tests start from LibraryRoot.
        library_.folderKind = FolderKind::LibraryRoot;
    }

    /// A tree that shows the root and whatever is inserted below it.
    LibraryTreeItems Tree()
    {
        return {[this](const CQN_VeskFileEntry& entry) -> std::optional<std::intptr_t> {
                    if (&entry == &library_)
                        return 1;
                    // An entry is recognised by its address, not by its path. The root has handle
                    // 1 and the entry at index i of inserted_ has handle i + 2; no value means the
                    // tree does not show the entry.
                    for (std::size_t i = 0; i < inserted_.size(); ++i)
                        if (inserted_[i] == &entry)
                            return static_cast<std::intptr_t>(i + 2);
                    return std::nullopt;
                },
                [this](CQN_VeskFileEntry& entry, std::intptr_t parent) {
                    parents_.push_back(parent);
                    inserted_.push_back(&entry);
                    // The size is read after the push, so the first entry inserted returns 1 + 1 =
                    // 2, the same handle the lookup gives for index 0. The two formulas must stay
                    // in step, or the next folder down would be hung under the wrong parent.
                    return static_cast<std::intptr_t>(inserted_.size() + 1);
                }};
    }

    std::string root_;
    CQN_VeskFileEntryFolder library_;
    // Parallel to parents_: the entry at an index was inserted under the handle at the same index.
    // Both live in the fixture and not in the object Tree() returns, so several Tree() calls in
    // one test go on filling the same record.
    std::vector<const CQN_VeskFileEntry*> inserted_;
    std::vector<std::intptr_t> parents_;
};

TEST_F(BrowserFolders, LoadFolderEntriesBuildsTheChainAndDescendsThroughKnownFolders)
{
    fs::create_directories(root_ + "/lib/Cards/Birthday/Kids");
    fs::create_directories(root_ + "/outside");

    // No star.svg is written here, so the containing folder is worked out from the path alone. A
    // path directly in the library gives the library's own entry, and nothing has to be inserted.
    EXPECT_EQ(LoadFolderEntries(CQN_FilePath(root_ + "/lib/star.svg"), library_, Tree()), &library_);
    EXPECT_EQ(LoadFolderEntries(CQN_FilePath(root_ + "/outside/star.svg"), library_, Tree()), nullptr);
    // "/library" begins with the same characters as "/lib". A bare prefix comparison would accept
    // it, so the match has to end at a path separator. The path after it starts inside the library
    // too, and leaves it again through "..".
    EXPECT_EQ(LoadFolderEntries(CQN_FilePath(root_ + "/library/x.svg"), library_, Tree()), nullptr);
    EXPECT_EQ(LoadFolderEntries(CQN_FilePath(root_ + "/lib/../outside/x.svg"), library_, Tree()), nullptr);
    EXPECT_TRUE(library_.Children().empty());

    CQN_VeskFileEntry* birthday =
        LoadFolderEntries(CQN_FilePath(root_ + "/lib/Cards/Birthday/a.svg"), library_, Tree());
    ASSERT_NE(birthday, nullptr);
    EXPECT_EQ(birthday->path.GetPathUtf8(), root_ + "/lib/Cards/Birthday");
    EXPECT_EQ(parents_, (std::vector<std::intptr_t>{1, 2})); // Cards under the root, Birthday under Cards
    ASSERT_EQ(library_.Children().size(), 1u);
    EXPECT_EQ(birthday->parent, library_.Children().front().get());

    // a folder of the chain that exists already is passed through, not returned
    CQN_VeskFileEntry* kids =
        LoadFolderEntries(CQN_FilePath(root_ + "/lib/Cards/Birthday/Kids"), library_, Tree());
    ASSERT_NE(kids, nullptr);
    EXPECT_EQ(kids->path.GetPathUtf8(), root_ + "/lib/Cards/Birthday/Kids");
    EXPECT_EQ(kids->parent, birthday);
    // Cards was inserted first and has handle 2, Birthday second with handle 3, so Kids must hang
    // under 3. Cards and Birthday were looked up this time and not inserted again, which is why
    // the library still has one child.
    EXPECT_EQ(parents_.back(), 3);
    EXPECT_EQ(library_.Children().size(), 1u);
}

TEST_F(BrowserFolders, TreeButtonsFollowTheSelectedFolderKind)
{
    // none: the kind leaves the buttons as they were
    struct Case
    {
        FolderKind kind;
        std::optional<FolderButtons> designs, projects;
    };
    const FolderButtons off{};
    for (const Case& c : std::initializer_list<Case>{
             {FolderKind::Plain, FolderButtons{true, true, true}, FolderButtons{true, true, true}},
             {FolderKind::Shortcut, FolderButtons{true, true, true}, FolderButtons{true, true, true}},
             {FolderKind::LibraryRoot, FolderButtons{true, false, true}, FolderButtons{true, false, true}},
             {FolderKind::SearchResults, FolderButtons{false, true, false},
              FolderButtons{false, true, false}},
             {FolderKind::AccountLibrary, off, FolderButtons{true, false, false}},
             {FolderKind::AccountSubfolder, off, FolderButtons{true, true, false}},
             {FolderKind::Favourites, off, off},
             {FolderKind::BuiltInLibrary, off, off},
             {FolderKind::RecentDownloads, off, off},
             {FolderKind::Shop, std::nullopt, std::nullopt},
             {FolderKind::Testing, std::nullopt, std::nullopt},
             {FolderKind::DesignPackageFolder, off, std::nullopt},
             {FolderKind::FontFolder, off, off}, // a row of the font list, not a folder
             {FolderKind::DesignBundle, std::nullopt, std::nullopt},
         }) {
        CQN_VeskFileEntryFolder folder({}, c.kind);
        // The entry has an empty path, so the answer rests on its kind and the pane. The panes
        // disagree for AccountLibrary, AccountSubfolder and DesignPackageFolder. An empty optional
        // differs from off: the former asks for no change, the latter sets the buttons.
        EXPECT_EQ(FolderButtonsFor(&folder, LibraryTreePane::Designs), c.designs) << static_cast<int>(c.kind);
        EXPECT_EQ(FolderButtonsFor(&folder, LibraryTreePane::Projects), c.projects)
            << static_cast<int>(c.kind);
    }
    CQN_VeskFileEntrySvg file;
    EXPECT_EQ(FolderButtonsFor(&file, LibraryTreePane::Designs), off);
    EXPECT_EQ(FolderButtonsFor(nullptr, LibraryTreePane::Projects), off);
}

TEST_F(BrowserFolders, DownloadsGoToTheViewOfTheirExtension)
{
    struct Case
    {
        const char* path;
        DownloadView view;
    };
    // The extension has to match whole: vskf4 and vskf6 lead to the projects, while a bare vskf
    // leads nowhere. None of these files exists, so the path text decides.
    for (const Case& c :
         {Case{"/d/a.vesk", DownloadView::Designs}, Case{"/d/a.vesk2", DownloadView::Designs},
          Case{"/d/a.vskf4", DownloadView::Projects}, Case{"/d/a.vskf6", DownloadView::Projects},
          Case{"/d/a.svg", DownloadView::None}, Case{"/d/a.vskf", DownloadView::None}})
        EXPECT_EQ(DownloadViewFor(CQN_FilePath(c.path)), c.view) << c.path;
}

TEST_F(BrowserFolders, DroppedDesignsMoveUnlessTheyBelongToAPackageFolder)
{
    fs::create_directories(root_ + "/lib/Cards");
    fs::create_directories(root_ + "/lib/Pack");
    CQN_VeskFileEntryFolder source;
    (void)source.SetPath(CQN_FilePath(root_ + "/lib"), EntryPathFlags::All);
    CQN_VeskFileEntryFolder package({}, FolderKind::DesignPackageFolder);
    (void)package.SetPath(CQN_FilePath(root_ + "/lib/Pack"), EntryPathFlags::All);
    CQN_VeskFileEntryFolder cards;
    (void)cards.SetPath(CQN_FilePath(root_ + "/lib/Cards"), EntryPathFlags::All);

    std::vector<EntryPtr> dropped;
    for (const char* name : {"star.svg", "moon.svg"}) {
        WriteText(CQN_FilePath(root_ + "/lib/" + name), SquareSvg(name));
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        (void)entry->SetPath(CQN_FilePath(root_ + "/lib/" + name), EntryPathFlags::All);
        (void)source.AddChild(entry);
        dropped.push_back(entry);
    }
    WriteText(CQN_FilePath(root_ + "/lib/Pack/sun.vesk"), "package");
    auto packaged = std::make_shared<CQN_VeskFileEntryVesk>();
    (void)packaged->SetPath(CQN_FilePath(root_ + "/lib/Pack/sun.vesk"), EntryPathFlags::All);
    (void)package.AddChild(packaged);
    // The list becomes star, sun, moon. With the refused design in the middle, moon.svg shows that
    // a refusal does not end the loop over the rest.
    dropped.insert(dropped.begin() + 1, packaged);

    EXPECT_EQ(MoveEntriesToFolder(dropped, cards, {}), MoveResult::SomeNotMoved);
    EXPECT_TRUE(fs::exists(root_ + "/lib/Cards/star.svg"));
    EXPECT_TRUE(fs::exists(root_ + "/lib/Cards/moon.svg"));
    EXPECT_TRUE(fs::exists(root_ + "/lib/Pack/sun.vesk"));
    EXPECT_TRUE(source.Children().empty());
    ASSERT_EQ(cards.Children().size(), 2u);
    EXPECT_EQ(cards.Children().front()->path.GetPathUtf8(), root_ + "/lib/Cards/star.svg");
    EXPECT_EQ(cards.Children().front()->parent, &cards);

    // onto the favourites: each becomes one, the last rebuilding the item
    CQN_VeskFileEntryFolderFavorites favourites;
    std::vector<bool> rebuilds;
    // Favourites refer to the designs and do not take them away: cards still has its children for
    // the two calls that follow. With two entries the callback sees false and then true, so the
    // item is rebuilt once and not once per design.
    EXPECT_EQ(MoveEntriesToFolder(cards.Children(), favourites,
                                  [&rebuilds](const EntryPtr&, bool rebuild) {
                                      rebuilds.push_back(rebuild);
                                      return true;
                                  }),
              MoveResult::Moved);
    EXPECT_EQ(rebuilds, (std::vector<bool>{false, true}));
    CQN_VeskFileEntryFolder shop({}, FolderKind::Shop);
    EXPECT_EQ(MoveEntriesToFolder(cards.Children(), shop, {}), MoveResult::NotHere);
    EXPECT_EQ(MoveEntriesToFolder(cards.Children(), *cards.Children().front(), {}), MoveResult::NotHere);
}

// The shipped library is the program's own content: a drop neither takes a
// design out of it nor puts one into it, and every file stays where it was.
TEST_F(BrowserFolders, DroppedDesignsNeitherLeaveNorEnterTheShippedLibrary)
{
    fs::create_directories(root_ + "/shipped/Basic Shapes");
    fs::create_directories(root_ + "/lib/A");
    CQN_VeskFileEntryFolder shipped({}, FolderKind::BuiltInLibrary);
    (void)shipped.SetPath(CQN_FilePath(root_ + "/shipped"), EntryPathFlags::All);
    // "Basic Shapes" is created without a kind; BuiltInLibrary sits on its parent. Refusing a drop
    // here therefore takes a look at the folders above and not just at the folder itself.
    auto shapes = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)shapes->SetPath(CQN_FilePath(root_ + "/shipped/Basic Shapes"), EntryPathFlags::All);
    (void)shipped.AddChild(shapes);
    auto mine = std::make_shared<CQN_VeskFileEntryFolder>();
    (void)mine->SetPath(CQN_FilePath(root_ + "/lib/A"), EntryPathFlags::All);
    (void)library_.AddChild(mine);
    const auto design = [](CQN_VeskFileEntry& folder, const std::string& path) {
        WriteText(CQN_FilePath(path), SquareSvg("d"));
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        (void)entry->SetPath(CQN_FilePath(path), EntryPathFlags::All);
        (void)folder.AddChild(entry);
        return EntryPtr(entry);
    };
    const EntryPtr heart = design(*shapes, root_ + "/shipped/Basic Shapes/Heart.svg");
    const EntryPtr bar = design(*mine, root_ + "/lib/A/Bar.svg");

    // The two directions answer differently. Here the target could take designs but this one may
    // not leave, so the result is SomeNotMoved. Below, the target itself is refused and the whole
    // drop is NotHere.
    EXPECT_EQ(MoveEntriesToFolder({heart}, *mine, {}), MoveResult::SomeNotMoved);
    EXPECT_TRUE(fs::exists(root_ + "/shipped/Basic Shapes/Heart.svg"));
    EXPECT_FALSE(fs::exists(root_ + "/lib/A/Heart.svg"));
    EXPECT_EQ(heart->parent, shapes.get());
    EXPECT_EQ(mine->Children().size(), 1u);

    for (CQN_VeskFileEntry* target :
         {static_cast<CQN_VeskFileEntry*>(shapes.get()), static_cast<CQN_VeskFileEntry*>(&shipped)}) {
        EXPECT_EQ(MoveEntriesToFolder({bar}, *target, {}), MoveResult::NotHere) << target->path.GetPathUtf8();
        EXPECT_TRUE(fs::exists(root_ + "/lib/A/Bar.svg"));
        EXPECT_EQ(bar->parent, mine.get());
    }
    EXPECT_FALSE(fs::exists(root_ + "/shipped/Basic Shapes/Bar.svg"));
    EXPECT_FALSE(fs::exists(root_ + "/shipped/Bar.svg"));
    EXPECT_EQ(shapes->Children().size(), 1u);
}

TEST(LibrarySplitterTest, TheGapStartsDragsAndKeepsBothPanesTenPixelsWide)
{
    LibrarySplitter split;
    EXPECT_EQ(split.TreeWidth(), 200);
    EXPECT_EQ(split.ThumbnailsLeft(), 204);
    EXPECT_FALSE(split.Press(204));
    EXPECT_FALSE(split.Press(199));
    // The gap is four pixels wide, from 200 up to 203, so 199 and 204 missed it. A press at 202
    // lies two pixels into the gap, and the drag keeps that offset: 252 - 2 = 250.
    EXPECT_TRUE(split.Press(202));
    EXPECT_TRUE(split.Drag(252, 500));
    EXPECT_EQ(split.TreeWidth(), 250);
    EXPECT_EQ(split.ThumbnailsWidth(500), 246);
    EXPECT_TRUE(split.Drag(-400, 500));
    EXPECT_EQ(split.TreeWidth(), 10);
    EXPECT_TRUE(split.Drag(900, 500));
    // The right limit is the window less the gap and the ten pixels of the other pane: 500 - 4 -
    // 10 = 486. In a window of 300 the same tree would leave 300 - 486 - 4 = -190, and the
    // thumbnails still report 10.
    EXPECT_EQ(split.TreeWidth(), 486);
    EXPECT_EQ(split.ThumbnailsWidth(500), 10);
    EXPECT_EQ(split.ThumbnailsWidth(300), 10);
    // Release answers true when it ends a drag. After that Drag and Release both answer false
    // until the gap is pressed again.
    EXPECT_TRUE(split.Release());
    EXPECT_FALSE(split.Drag(300, 500));
    EXPECT_FALSE(split.Release());
}

} // namespace
