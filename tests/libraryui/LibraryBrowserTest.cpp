// The "Library" window over a fresh design and project library: its tabs,
// a folder shown and a design placed from it, and hiding and showing again.
#include "libraryui/browser/LibraryBrowser.h"
#include "document/Document.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "libraryui/ImportDialogs.h"
#include "libraryui/LibraryDialogs.h"
#include "libraryui/browser/NameDialogs.h"
#include "libraryui/browser/ProjectHelpDialog.h"
#include "libraryui/browser/TagsDialog.h"
#include "libraryui/browser/ThumbView.h"
#include "model/font/FontSet.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "panels/FontPackagePictures.h"
#include "project/VskfFront.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Keys.h"
#include "ui/core/Menu.h"
#include "ui/core/MessageBox.h"
#include "ui/files/FileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

using namespace libraryfixtures;

namespace {

// The real browser dialog runs over real folders, while the program around it is replaced by host
// callbacks that write down what they were asked to do. Tests drive the controls and then compare
// those records, the files on disk and the tree.
class LibraryBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        RegisterLibraryBrowserDialogTemplates();
        RegisterLibraryDialogTemplates(); // Import Shapes among them
        folders_ = MakeFolders(std::string(std::getenv("TMPDIR")) + "/browser-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // This design is written before the libraries are opened, so each test starts with one
        // file, star.svg, listed under the title "Star" in the user's design folder. Counts such
        // as "(1)" in the tests rest on it.
        CQN_FilePath star = folders_.Get(AppFolder::Designs);
        star.AppendComponent("star.svg");
        WriteText(star, SquareSvg("Star"));
        // The steps build on each other: the managers are handed the indexes, and the dialog is
        // handed pointers to the managers. Each is opened before the next one uses it, and an
        // ASSERT stops the setup at the first that fails.
        ASSERT_TRUE(indexes_.OpenAll(folders_.Get(AppFolder::Data)));
        designs_ = std::make_unique<CQN_VeskMyLibraryManager_MyLibrary>(folders_, indexes_, context_);
        projects_ = std::make_unique<CQN_VeskMyLibraryManager_Projects>(folders_, indexes_, context_);
        ASSERT_TRUE(designs_->Open());
        ASSERT_TRUE(projects_->Open());
        CQN_VeskMyLibraryBrowserHost host;
        // Placing a design is reduced to a counter. Tests compare it before and after a gesture to
        // tell a click, which places, from a press or a drag, which does not.
        host.placeDesign = [this](const CQN_VeskObject&) {
            ++placed_;
            return true;
        };
        host.openProject = [this](const CQN_FilePath& path) {
            opened_.push_back(path.GetFileName());
            return true;
        };
        // Plays the cutting mat for a drag that leaves the window. The point is compared with mat_
        // in screen coordinates, and false tells the browser that nothing there takes the designs.
        // A drop inside records the titles.
        host.dropEntries = [this](const std::vector<EntryPtr>& entries, int x, int y) {
            if (!mat_.Contains(x, y))
                return false;
            for (const EntryPtr& entry : entries)
                droppedOnMat_.push_back(entry->title.ToUtf8String());
            return true;
        };
        // The names are in alphabetical order, so the rows are known in advance: Arial 0, Courier
        // 1, Magnolia 2, Mistral 3, Zapf 4. Expectations such as "Mistral@3" count on these
        // numbers.
        for (const char* name : {"Arial", "Courier", "Magnolia", "Mistral", "Zapf"}) {
            auto font = std::make_unique<FontRecord>();
            ASSERT_TRUE(font->SetFaceName(CQN_WideString(name)));
            fonts_.AddInstalledFont(std::move(font));
        }
        host.fonts = &fonts_;
        // The reader is asked for through a callback and not passed as a value. A test can
        // therefore set packageReader_ after the dialog has been built and still have it used.
        host.fontPackageReader = [this] { return packageReader_; };
        // The record joins the face name and the row, as in "Courier@1". The row is the index in
        // the list as filtered at that moment, so one font can show up with different numbers.
        host.applyFont = [this](const FontRecord& font, int row) {
            applied_.push_back(font.GetFaceName().ToUtf8String() + "@" + std::to_string(row));
        };
        // Stands for the program's font loading: a new installed font appears in fonts_ while the
        // menu command runs. The view gets no other notice from here, so a font listed afterwards
        // was picked up by the browser itself.
        host.loadFont = [this] {
            ++fontLoads_;
            auto font = std::make_unique<FontRecord>();
            if (font->SetFaceName(CQN_WideString("Loaded Font")))
                fonts_.AddInstalledFont(std::move(font));
        };
        host.placeCharacter = [this](const FontRecord& font, char16_t character) {
            placedCharacters_.push_back(font.GetFaceName().ToUtf8String() + ":" + char(character));
        };
        browser_ = std::make_unique<CQN_VeskMyLibraryDialog>(designs_.get(), projects_.get(), host);
        ASSERT_TRUE(
            browser_->CreateModeless(CQN_VeskMyLibraryDialog::kTemplate, CQN_VeskMyLibraryDialog::kDialogId));
        (void)browser_->ShowBrowser(true);
    }
    void TearDown() override
    {
        // The dialog holds raw pointers to both managers and callbacks that write into this
        // fixture, so it goes first, while all of those still exist. Events still queued are then
        // handled before the next test builds its own window.
        browser_.reset();
        ProcessPendingEvents();
    }

    /// The projects library's own folder under its root, or null.
    CQN_VeskFileEntry* ProjectsLibraryRoot() const
    {
        for (const EntryPtr& top : projects_->GetRoot().Children())
            if (top->folderKind == FolderKind::LibraryRoot)
                return top.get();
        return nullptr;
    }

    /// Shows the folder as a click on its tree item does.
    static void ShowInTree(CQN_VeskMyLibraryViewUI& view, CQN_VeskFileEntry& folder)
    {
        // Going through SelectFolderItem updates the tree's selection and the thumbnails together,
        // as a click does. The folder must already have an item. A failed ASSERT leaves this
        // helper but not the calling test.
        CQN_VeskMyLibraryTreeView& tree = view.GetTreeView();
        CQN_VeskMyLibraryTreeView::TreeItem item = tree.FindItemByEntry(folder);
        ASSERT_NE(item, nullptr);
        tree.SelectFolderItem(item);
    }

    // Members are destroyed in reverse order, so folders_, indexes_ and context_, which were
    // passed to the managers, outlive them. Keep them declared above designs_ and projects_.
    CQN_AppFolders folders_;
    LibraryDatabaseList indexes_;
    CQN_VeskContentContext context_{LoadContentKey()};
    std::unique_ptr<CQN_VeskMyLibraryManager_MyLibrary> designs_;
    std::unique_ptr<CQN_VeskMyLibraryManager_Projects> projects_;
    FontSet fonts_;
    // Null unless a test puts a reader here, so the tests without package fonts run with no source
    // of font pictures.
    FontPackageReader* packageReader_ = nullptr;
    std::vector<std::string> applied_;
    std::vector<std::string> placedCharacters_;
    int fontLoads_ = 0;
    std::unique_ptr<CQN_VeskMyLibraryDialog> browser_;
    int placed_ = 0;
    std::vector<std::string> opened_;
    /// Where the mat is on the screen, and the titles dropped on it.
    CQN_IntRect mat_;
    std::vector<std::string> droppedOnMat_;
};

TEST_F(LibraryBrowser, OpensOnShapesAndPlacesTheDesignOfAClickedThumbnail)
{
    // The order is also the index SelectView takes: 0 for the shapes, 1 for the fonts, 2 for the
    // projects.
    EXPECT_EQ(browser_->GetViews(),
              (std::vector<CQN_Dialog*>{browser_->GetDesignView(), browser_->GetFontView(),
                                        browser_->GetProjectView()}));
    EXPECT_EQ(browser_->GetDesignView()->GetTitle().ToUtf8String(), "Shapes");
    EXPECT_EQ(browser_->GetProjectView()->GetTitle().ToUtf8String(), "Projects");
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_EQ(browser_->GetCurrentView(), shapes);

    ShowInTree(*shapes, *designs_->GetMyLibraryFolder());
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    EXPECT_EQ(shapes->GetListedEntries().front()->title.ToUtf8String(), "Star");
    CQN_VeskControlMyLibraryThumbnails& grid = shapes->GetThumbView().GetThumbnails();
    // One cell width plus 5 lands in the second cell. The folder lists one design, so the press
    // finds no entry and must be refused without placing anything.
    EXPECT_FALSE(grid.OnMouseDown(grid.GetCellSize() + 5, 5, 0)) << "no entry in the second cell";
    EXPECT_EQ(placed_, 0);
    EXPECT_TRUE(grid.OnMouseDown(5, 5, 0));
    EXPECT_EQ(placed_, 0) << "a press only selects";
    // The pointer moved from (5, 5) to (7, 6), which is still the first cell. Small movements
    // between press and release must not turn a click into a drag.
    EXPECT_TRUE(grid.OnMouseUp(7, 6, 0));
    EXPECT_EQ(placed_, 1) << "its release over the same cell is a click";
    EXPECT_EQ(shapes->GetSelection(), shapes->GetListedEntries());

    // closing hides it; shown again it keeps the tab, the folder and the entries
    CQN_DialogDriver window(*browser_);
    // Return must not act as a default button that closes the window. CloseBox, in contrast, hides
    // it: the dialog object lives on, which is what lets the checks below find the old tab, folder
    // and entries.
    EXPECT_TRUE(window.PressKey(0, kKeyReturn));
    ProcessPendingEvents();
    EXPECT_TRUE(browser_->IsBrowserVisible());
    EXPECT_TRUE(window.CloseBox());
    ProcessPendingEvents();
    EXPECT_FALSE(browser_->IsBrowserVisible());
    EXPECT_FALSE(browser_->ShowBrowser(true));
    EXPECT_EQ(browser_->GetCurrentView(), static_cast<CQN_Dialog*>(shapes));
    EXPECT_EQ(shapes->GetCurrentFolder(), designs_->GetMyLibraryFolder());
    EXPECT_EQ(shapes->GetListedEntries().size(), 1u);

    // A vskf4 file is a project, while the Shapes tab is the current one. The call answers false,
    // and the folder shown on the Shapes tab stays as it is.
    EXPECT_FALSE(browser_->OnDownloadFinished(CQN_FilePath("/downloads/card.vskf4")));
    EXPECT_EQ(shapes->GetCurrentFolder(), designs_->GetMyLibraryFolder());
}

TEST_F(LibraryBrowser, AThumbnailPulledOutOfTheGridIsDraggedOntoAFolderOrTheMat)
{
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    fs::create_directories(mine + "/Cards");
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    // "Cards" was made on disk after the window had opened, so the tree does not know it yet.
    // Without the reload the search for its item below would find nothing.
    ASSERT_TRUE(shapes->Reload());
    CQN_VeskControlMyLibraryThumbnails& grid = shapes->GetThumbView().GetThumbnails();
    CQN_ControlTree& tree = shapes->GetTreeView().GetTreeControl();
    ShowInTree(*shapes, *designs_->GetMyLibraryFolder());
    // opening the folder shown reads its folders again and keeps its designs in view
    (void)tree.Expand(shapes->GetTreeView().FindItemByEntry(*designs_->GetMyLibraryFolder()), true);
    ProcessPendingEvents();
    EXPECT_EQ(shapes->GetCurrentFolder(), designs_->GetMyLibraryFolder());
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    const CQN_ControlTree::Item cards = shapes->GetTreeView().FindItemByPath(CQN_FilePath(mine + "/Cards"));
    ASSERT_NE(cards, nullptr);
    CQN_IntRect gridRect, cardsRect;
    ASSERT_TRUE(grid.GetScreenRect(gridRect));
    ASSERT_TRUE(tree.GetItemScreenRect(cards, cardsRect));
    // The mat starts 300 pixels to the right of the grid. That leaves three kinds of target on one
    // line: a point 100 pixels out hits nothing, one at 400 is on the mat, and one inside the grid
    // is back home.
    mat_ = {gridRect.right + 300, gridRect.top, gridRect.right + 600, gridRect.bottom};
    // The grid tells a drag from a passing pointer by the button flag, so each move passes it. The
    // releases pass 0, as the button is up by then.
    constexpr unsigned kHeld = static_cast<unsigned>(KeyFlags::LeftButton);
    // the pointer's way in points of the screen; the grid gets them in its own
    const auto local = [&](int screenX, int screenY) {
        return std::pair{screenX - gridRect.left, screenY - gridRect.top};
    };
    const int starX = gridRect.left + 5, starY = gridRect.top + 5;
    // Presses on the star, moves through the given screen points and lets go at the last of them.
    // The list must not be empty, since its last element is read for the release.
    const auto drag = [&](std::initializer_list<std::pair<int, int>> way) {
        ASSERT_TRUE(grid.OnMouseDown(5, 5, 0));
        for (const auto& [x, y] : way) {
            const auto [gx, gy] = local(x, y);
            (void)grid.OnMouseMove(gx, gy, kHeld);
        }
        const auto [gx, gy] =
            local(std::data(way)[way.size() - 1].first, std::data(way)[way.size() - 1].second);
        (void)grid.OnMouseUp(gx, gy, 0);
    };

    // moved inside the grid and let go over an empty cell: neither a click nor a drag
    drag({{starX + 20, starY}, {gridRect.left + grid.GetCellSize() + 5, starY}});
    EXPECT_FALSE(grid.GetDragPicture().IsShown());
    // out and back in: the drag is given up
    drag({{gridRect.right + 400, starY}, {starX, starY}});
    // let go beside the grid, over nothing that takes designs
    drag({{gridRect.right + 100, starY}});
    // Three gestures have ended without a target by now: over an empty cell, back on the star
    // after leaving the grid, and beside the grid. None may have placed the design, dropped it or
    // left a folder highlighted.
    EXPECT_EQ(placed_, 0);
    EXPECT_TRUE(droppedOnMat_.empty());
    EXPECT_EQ(tree.GetDropHighlight(), nullptr);

    // onto the mat
    drag({{gridRect.right + 400, starY}});
    EXPECT_EQ(droppedOnMat_, std::vector<std::string>{"Star"});

    // onto the folder: its item shows where it goes, the release moves the file
    ASSERT_TRUE(grid.OnMouseDown(5, 5, 0));
    // Aims at the middle of the row's height, ten pixels in from its left edge. The tree is a
    // different control, so the point is converted to the grid's coordinates and lies outside the
    // grid; the grid still handles it because the press began there.
    const auto [overX, overY] = local(cardsRect.left + 10, (cardsRect.top + cardsRect.bottom) / 2);
    (void)grid.OnMouseMove(overX, overY, kHeld);
    // These states exist between the move and the release, so they have to be read here. The
    // release takes down both the picture and the highlight, which is checked right after it.
    EXPECT_TRUE(grid.IsDragging());
    EXPECT_TRUE(grid.GetDragPicture().IsShown());
    EXPECT_EQ(tree.GetDropHighlight(), cards);
    (void)grid.OnMouseUp(overX, overY, 0);
    EXPECT_FALSE(grid.GetDragPicture().IsShown());
    EXPECT_EQ(tree.GetDropHighlight(), nullptr);
    // The move is judged by the files: the design is in the new folder and gone from the old one.
    // The two counters after it show that a drop on a folder is neither a click nor a second drop
    // on the mat.
    EXPECT_TRUE(fs::exists(mine + "/Cards/star.svg"));
    EXPECT_FALSE(fs::exists(mine + "/star.svg"));
    EXPECT_EQ(placed_, 0);
    EXPECT_EQ(droppedOnMat_.size(), 1u);
}

TEST_F(LibraryBrowser, TheSliderSizesTheThumbnailsAndListModeShowsTheSameFolderAsRows)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ShowInTree(*shapes, *designs_->GetMyLibraryFolder());
    CQN_VeskMyLibraryThumbView& pane = shapes->GetThumbView();
    CQN_DialogDriver driver(pane);
    using Pane = CQN_VeskMyLibraryThumbView;
    // The cells start at 50 and the slider runs from 40 to 90. The start lies inside the range, so
    // both End and Home have to change something for the checks to pass.
    EXPECT_EQ(pane.GetThumbnails().GetCellSize(), 50);
    ASSERT_TRUE(driver.PressKey(Pane::SizeSlider, kKeyEnd));
    ProcessPendingEvents();
    EXPECT_EQ(pane.GetThumbnails().GetCellSize(), 90);
    ASSERT_TRUE(driver.PressKey(Pane::SizeSlider, kKeyHome));
    ProcessPendingEvents();
    EXPECT_EQ(pane.GetThumbnails().GetCellSize(), 40);

    ASSERT_TRUE(driver.Click(Pane::ListMode));
    ProcessPendingEvents();
    EXPECT_EQ(pane.GetDisplayMode(), Pane::DisplayMode::List);
    // The size slider, the scroll bar and the name label serve the grid, so they go away together
    // with it. A control left visible here would overlap the rows or do nothing.
    for (const int hidden : {Pane::Grid, Pane::SizeSlider, Pane::Bar, Pane::FolderName})
        EXPECT_FALSE(driver.IsShown(hidden)) << hidden;
    EXPECT_TRUE(driver.IsShown(Pane::List));
    EXPECT_TRUE(driver.IsChecked(Pane::ListMode));
    EXPECT_FALSE(driver.IsChecked(Pane::GridMode));
    ASSERT_EQ(pane.GetList().Rows().size(), 1u);
    EXPECT_EQ(pane.GetList().Rows().front()->title.ToUtf8String(), "Star");
    ASSERT_TRUE(driver.PressKey(Pane::List, kKeyDown)); // moving to a row places nothing
    ProcessPendingEvents();
    EXPECT_EQ(placed_, 0);
    ASSERT_TRUE(driver.PressKey(Pane::List, kKeyReturn));
    ProcessPendingEvents();
    EXPECT_EQ(placed_, 1);
    // a click places once, also when the toolkit activates the row it clicked
    CQN_VeskControlMyLibraryThumbListView& list = pane.GetList();
    // One click can reach the list as two notifications, clicked and then activated. The counter
    // goes from 1 to 2 and not to 3, so the second notification for the same click must be
    // swallowed.
    list.OnItemClicked(list.GetChild(nullptr, 0));
    list.OnItemActivated(list.GetChild(nullptr, 0));
    EXPECT_EQ(placed_, 2);

    ASSERT_TRUE(driver.Click(Pane::GridMode));
    ProcessPendingEvents();
    EXPECT_TRUE(driver.IsShown(Pane::Grid));
    EXPECT_TRUE(driver.IsShown(Pane::SizeSlider));
    EXPECT_FALSE(driver.IsShown(Pane::List));
    // The folder belongs to the pane and not to one of its two displays, so changing the mode
    // twice leaves it as it was.
    EXPECT_EQ(pane.GetShownFolder(), designs_->GetMyLibraryFolder());
}

TEST_F(LibraryBrowser, TheSearchBoxShowsTheResultsAndASecondSearchDropsTheFirst)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    CQN_DialogDriver driver(shapes->GetThumbView());
    using Pane = CQN_VeskMyLibraryThumbView;
    ASSERT_TRUE(driver.Click(Pane::SearchButton));
    EXPECT_EQ(shapes->GetSearchFolder(), nullptr) << "an empty text searches nothing";

    ASSERT_TRUE(driver.Type(Pane::Search, "star"));
    ASSERT_TRUE(driver.Click(Pane::SearchButton));
    ProcessPendingEvents();
    ASSERT_NE(shapes->GetSearchFolder(), nullptr);
    EXPECT_EQ(shapes->GetCurrentFolder(), shapes->GetSearchFolder());
    // The title is looked for among the results and the list is not compared as a whole, so
    // further matches do no harm.
    std::vector<std::string> found;
    for (const EntryPtr& entry : shapes->GetListedEntries())
        found.push_back(entry->title.ToUtf8String());
    EXPECT_NE(std::find(found.begin(), found.end(), "Star"), found.end());
    // A weak pointer watches the first result folder without keeping it alive. It expires once the
    // view, the tree and the library have all let go of it.
    const std::weak_ptr<CQN_VeskFileEntry> first = shapes->GetSearchFolder()->shared_from_this();

    // The box still holds "star". It is emptied so that the second text is searched by itself; a
    // text that matches nothing still yields a result folder, an empty one.
    ASSERT_TRUE(driver.ClearText(Pane::Search));
    ASSERT_TRUE(driver.Type(Pane::Search, "zzz-nothing"));
    ASSERT_TRUE(driver.Click(Pane::SearchButton));
    ProcessPendingEvents();
    EXPECT_TRUE(first.expired()) << "only the second result folder is kept";
    EXPECT_TRUE(shapes->GetListedEntries().empty());
}

TEST_F(LibraryBrowser, ARefreshReadsOnlyTheFoldersThatChangedAndKeepsTheSelection)
{
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    for (const char* folder : {"/Cards/Birthday", "/Old", "/Zoo"})
        fs::create_directories(mine + folder);
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    CQN_ControlTree& tree = pane.GetTreeControl();
    CQN_VeskFileEntry& library = *designs_->GetMyLibraryFolder();
    const auto child = [&library](const char* name) {
        return library.FindChildByPath(CQN_FilePath(library.path.GetPathUtf8() + "/" + name));
    };
    CQN_VeskFileEntry* cards = child("Cards");
    ASSERT_NE(cards, nullptr);
    CQN_VeskFileEntry* birthday = cards->FindChildByPath(CQN_FilePath(mine + "/Cards/Birthday"));
    ASSERT_NE(birthday, nullptr);
    // Watches the entries without holding them. A refresh that threw the tree away and read it
    // anew would leave cards and birthday pointing at freed objects, so these pointers are checked
    // first, before either is used again.
    const std::weak_ptr<CQN_VeskFileEntry> kept[] = {cards->shared_from_this(), birthday->shared_from_this(),
                                                     child("Zoo")->shared_from_this()};
    const CQN_ControlTree::Item cardsItem = pane.FindItemByEntry(*cards);
    ShowInTree(*shapes, *birthday);

    // on disk: a folder comes before the others, one goes, a design joins a kept folder
    fs::create_directories(mine + "/Boxes/Small");
    // "Old" goes while its neighbours stay, and "Boxes" sorts ahead of them. The refresh has to
    // remove from the middle and insert at the front; appending new folders at the end would give
    // the wrong order.
    fs::remove_all(mine + "/Old");
    WriteText(CQN_FilePath(mine + "/Cards/card.svg"), SquareSvg("Card", {"greeting"}));
    CQN_DialogDriver driver(pane);
    ASSERT_TRUE(driver.Click(CQN_VeskMyLibraryTreeView::RefreshButton));

    for (const auto& entry : kept)
        EXPECT_FALSE(entry.expired()) << "a folder that did not change keeps its entry";
    // The same item handle means the row was never taken out and put back. Re-creating it would
    // lose whether it was open, and with it the selection below.
    EXPECT_EQ(pane.FindItemByEntry(*cards), cardsItem) << "and its item, open or closed as it was";
    CQN_ControlTree::Item libraryItem = pane.FindItemByEntry(library);
    std::vector<std::string> shown;
    for (int i = 0; i < tree.GetChildCount(libraryItem); ++i)
        shown.push_back(tree.GetItemText(tree.GetChild(libraryItem, i)).ToUtf8String());
    // "Cards (1)" counts card.svg, which was written before the refresh. A folder holding no
    // designs of its own has no number, so "Boxes" is plain although it has a subfolder.
    EXPECT_EQ(shown, (std::vector<std::string>{"Boxes", "Cards (1)", "Zoo"}))
        << "with the design that joined";
    CQN_VeskFileEntry* boxes = child("Boxes");
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(tree.GetChildCount(pane.FindItemByEntry(*boxes)), 1)
        << "a new folder comes with its sub-folders";
    EXPECT_EQ(child("Old"), nullptr);
    // Birthday lies two levels down, below a folder whose text just changed. Tree and thumbnails
    // must both still point to it, and to the same entry as before.
    EXPECT_EQ(pane.GetSelectedFolder(), birthday);
    EXPECT_EQ(shapes->GetCurrentFolder(), birthday);

    // "greeting" is a tag of the design and does not appear in its title "Card", so the hit has to
    // come from the index. The refresh must therefore index files that turn up in folders it
    // otherwise keeps.
    shapes->SearchLibrary(CQN_WideString("greeting"));
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u) << "a design added to a kept folder is indexed";
    EXPECT_EQ(shapes->GetListedEntries().front()->path.GetPathUtf8(), mine + "/Cards/card.svg");
}

TEST_F(LibraryBrowser, SearchesFollowTheDesignsOfAMovedFolderAndForgetThoseOfADeletedOne)
{
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    fs::create_directories(mine + "/Boxes");
    fs::create_directories(mine + "/Cards");
    WriteText(CQN_FilePath(mine + "/Cards/card.svg"), SquareSvg("Card", {"greeting"}));
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    // Runs a new search on each call and returns full paths. An index still holding the old place
    // of a moved design would show up here as a wrong path, and one that forgot it as an empty
    // list.
    const auto found = [shapes] {
        shapes->SearchLibrary(CQN_WideString("greeting"));
        std::vector<std::string> paths;
        for (const EntryPtr& entry : shapes->GetListedEntries())
            paths.push_back(entry->path.GetPathUtf8());
        return paths;
    };
    ASSERT_EQ(found(), std::vector<std::string>{mine + "/Cards/card.svg"});
    CQN_VeskFileEntry& library = *designs_->GetMyLibraryFolder();
    ShowInTree(*shapes, *library.FindChildByPath(CQN_FilePath(mine + "/Cards")));

    // dragged onto "Boxes" in the tree
    pane.BeginDrag(pane.FindItemByPath(CQN_FilePath(mine + "/Cards")));
    // The item picked up and the item it is dropped on are passed separately. Moving a folder
    // moves the files inside it as well, so the index has to follow each design and not just the
    // folder.
    pane.EndDrag(pane.FindItemByPath(CQN_FilePath(mine + "/Boxes")));
    ASSERT_TRUE(fs::exists(mine + "/Boxes/Cards/card.svg"));
    EXPECT_EQ(found(), std::vector<std::string>{mine + "/Boxes/Cards/card.svg"});

    std::vector<std::string> boxes;
    // Deleting asks first. The answer is Yes and the question is kept to compare its wording. The
    // responder refers to the local boxes, so it is taken out again before that list goes out of
    // scope.
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        return static_cast<int>(MessageBoxResult::Yes);
    });
    // The entry is looked up anew under its new parent after the move. FindChildByPath is called
    // once per level: first for Boxes, then for Cards inside it.
    CQN_VeskFileEntry* moved = library.FindChildByPath(CQN_FilePath(mine + "/Boxes"))
                                   ->FindChildByPath(CQN_FilePath(mine + "/Boxes/Cards"));
    ASSERT_NE(moved, nullptr);
    ShowInTree(*shapes, *moved);
    pane.DeleteFolder(moved);
    SetMessageBoxResponder({});
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you sure you want to delete the folder \"Cards\"?"});
    ASSERT_FALSE(fs::exists(mine + "/Boxes/Cards"));
    EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(LibraryBrowser, FolderTextsNameAndFolderShownFollowDropsDeletesAndFolderChanges)
{
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    fs::create_directories(mine + "/Cards");
    fs::create_directories(mine + "/Boxes/Inner");
    WriteText(CQN_FilePath(mine + "/Boxes/Inner/lid.svg"), SquareSvg("Lid"));
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    CQN_ControlTree& tree = pane.GetTreeControl();
    CQN_VeskFileEntry& library = *designs_->GetMyLibraryFolder();
    const auto text = [&](const std::string& path) {
        return tree.GetItemText(pane.FindItemByPath(CQN_FilePath(path))).ToUtf8String();
    };
    // The tree shows the title where there is one and the name otherwise. The expected text is
    // built the same way, so the test does not depend on which of the two is set.
    const std::string libraryName =
        library.title.IsEmpty() ? library.name.ToUtf8String() : library.title.ToUtf8String();
    // A folder counts the designs directly in it. The library has star.svg and shows 1, although
    // lid.svg lies further down, and "Cards" with no design shows no number at all.
    EXPECT_EQ(text(mine), libraryName + " (1)");
    EXPECT_EQ(text(mine + "/Cards"), "Cards");
    EXPECT_EQ(text(mine + "/Boxes/Inner"), "Inner (1)") << "counted before it is opened";

    // a clicked design is named; another folder shown drops the name
    ShowInTree(*shapes, library);
    CQN_VeskControlMyLibraryThumbnails& grid = shapes->GetThumbView().GetThumbnails();
    ASSERT_TRUE(grid.OnMouseDown(5, 5, 0));
    ASSERT_TRUE(grid.OnMouseUp(5, 5, 0));
    CQN_DialogDriver thumbs(shapes->GetThumbView());
    EXPECT_EQ(thumbs.Text(CQN_VeskMyLibraryThumbView::FolderName).ToUtf8String(), "star.svg");
    pane.SelectFolderItem(pane.FindItemByPath(CQN_FilePath(mine + "/Cards")));
    EXPECT_EQ(thumbs.Text(CQN_VeskMyLibraryThumbView::FolderName).ToUtf8String(), "");

    // dropped on "Cards": both folders count their files anew
    ShowInTree(*shapes, library);
    // The folder was changed in between, so the design has to be clicked again. DropOnFolder moves
    // what is selected in the grid at that moment.
    ASSERT_TRUE(grid.OnMouseDown(5, 5, 0));
    ASSERT_TRUE(grid.OnMouseUp(5, 5, 0));
    pane.DropOnFolder(*library.FindChildByPath(CQN_FilePath(mine + "/Cards")));
    ASSERT_TRUE(fs::exists(mine + "/Cards/star.svg"));
    EXPECT_EQ(text(mine + "/Cards"), "Cards (1)");
    // The last design has left, so the number disappears completely and is not shown as "(0)".
    EXPECT_EQ(text(mine), libraryName);

    // renamed, it keeps its count
    PostToInterfaceThread([] {
        // RenameFolder opens a modal dialog and returns after it has closed. This function is
        // queued beforehand and runs inside the dialog's own event loop, where it fills in the
        // name and presses OK.
        auto* named = GetActiveModalDialog();
        ASSERT_NE(named, nullptr);
        CQN_DialogDriver d(*named);
        (void)d.ClearText(CQN_VeskSvgAddFolderDialog::Name);
        (void)d.Type(CQN_VeskSvgAddFolderDialog::Name, "Letters");
        (void)d.Click(kIdOk);
    });
    pane.RenameFolder(library.FindChildByPath(CQN_FilePath(mine + "/Cards")));
    ASSERT_TRUE(fs::exists(mine + "/Letters/star.svg"));
    EXPECT_EQ(text(mine + "/Letters"), "Letters (1)");
    // a design put there from outside is counted at the next refresh
    WriteText(CQN_FilePath(mine + "/Letters/b.svg"), SquareSvg("B"));
    // The file b.svg was written behind the browser's back, so nothing counted it. The refresh
    // reads the folder again and the text goes from 1 to 2.
    pane.RefreshTree();
    EXPECT_EQ(text(mine + "/Letters"), "Letters (2)");

    // a folder shown below a deleted one is shown no more
    pane.SelectFolderItem(pane.FindItemByPath(CQN_FilePath(mine + "/Boxes/Inner")));
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    SetMessageBoxResponder([](const MessageBoxInfo&) { return static_cast<int>(MessageBoxResult::Yes); });
    pane.DeleteFolder(library.FindChildByPath(CQN_FilePath(mine + "/Boxes")));
    SetMessageBoxResponder({});
    ASSERT_FALSE(fs::exists(mine + "/Boxes"));
    // The folder shown was "Inner" and the one deleted is its parent. The check for what is shown
    // must look at the folders above it, or the view would go on pointing at an entry that is
    // gone.
    EXPECT_EQ(shapes->GetCurrentFolder(), nullptr);
    EXPECT_TRUE(shapes->GetListedEntries().empty());
}

// The name a folder had before a rename is free again: a folder added or
// made under it shows in the tree.
TEST_F(LibraryBrowser, AFolderNamedAsARenamedOneWasShowsInTheTree)
{
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    fs::create_directories(mine + "/Beta");
    fs::create_directories(mine + "/Delta");
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    CQN_VeskFileEntry& library = *designs_->GetMyLibraryFolder();
    // Asks the tree and not the disk. A folder can exist on disk while its item is missing, which
    // is the case this test is about.
    const auto shown = [&](const std::string& name) {
        return pane.FindItemByPath(CQN_FilePath(mine + "/" + name)) != nullptr;
    };
    const auto typeInto = [](int field, const char* name) {
        // The function runs later, after typeInto has returned, so the field and the name are
        // captured by value. The rename dialog and the add dialog have different fields, hence the
        // parameter.
        PostToInterfaceThread([field, name] {
            auto* dialog = GetActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            CQN_DialogDriver d(*dialog);
            (void)d.ClearText(field);
            (void)d.Type(field, name);
            (void)d.Click(kIdOk);
        });
    };
    std::vector<std::string> boxes;
    // No message is expected at all. Any that comes is answered with OK, so the test carries on,
    // and its text is kept for the comparison with an empty list at the end.
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        return static_cast<int>(MessageBoxResult::Ok);
    });

    typeInto(CQN_VeskSvgAddFolderDialog::Name, "Gamma");
    pane.RenameFolder(library.FindChildByPath(CQN_FilePath(mine + "/Beta")));
    // From here "Beta" is free. If the tree still knew the renamed entry by its old path, the
    // folder added next would be taken for one it already shows and would get no item of its own.
    ASSERT_TRUE(fs::is_directory(mine + "/Gamma"));
    EXPECT_NE(library.FindChildByPath(CQN_FilePath(mine + "/Gamma")), nullptr);
    typeInto(CQN_VeskMyLibraryAddFolderDialog::Name, "Beta");
    pane.AddFolder(&library);
    ASSERT_TRUE(fs::is_directory(mine + "/Beta"));
    EXPECT_TRUE(shown("Beta")) << "added under the old name";
    EXPECT_TRUE(shown("Gamma"));

    typeInto(CQN_VeskSvgAddFolderDialog::Name, "Zeta");
    // The second round takes the other way in. The new "Delta" is made directly on disk and not
    // through the dialog, so the refresh has to tell it apart from the entry now called "Zeta".
    pane.RenameFolder(library.FindChildByPath(CQN_FilePath(mine + "/Delta")));
    fs::create_directories(mine + "/Delta");
    pane.RefreshTree();
    EXPECT_TRUE(shown("Delta")) << "made elsewhere, found by a refresh";
    EXPECT_TRUE(shown("Zeta"));
    SetMessageBoxResponder({});
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A shortcut folder counts the designs of the folder it links, as a plain
// folder counts its own.
TEST_F(LibraryBrowser, ANewShortcutFolderShowsTheCountOfItsTarget)
{
    const std::string elsewhere = std::string(std::getenv("TMPDIR")) + "/linked-designs";
    // This folder does not carry the test's name and may survive from an earlier run. An extra
    // file in it would change the expected count of three.
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    for (const char* name : {"one", "two", "three"})
        WriteText(CQN_FilePath(elsewhere + "/" + name + ".svg"), SquareSvg(name));
    // The options are shared by the whole program, so the old setting is kept and put back below.
    // With the warning off, no further box comes between the steps of the dialog.
    const bool warned = GetAppOptions().shortcut_warn;
    GetAppOptions().shortcut_warn = false;
    // Answers the folder chooser that the ChooseFolder button opens. It has to be in place before
    // AddFolder is called, since the queued clicks run during that call.
    SetFileDialogResponder([&elsewhere](const CQN_FileDialogRequest&, FileDialogMode) {
        return CQN_FileChoice{true, {CQN_FilePath(elsewhere)}, 0};
    });
    PostToInterfaceThread([] {
        auto* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        CQN_DialogDriver d(*dialog);
        using D = CQN_VeskMyLibraryAddFolderDialog;
        (void)d.Type(D::Name, "Link");
        (void)d.Click(D::Shortcut);
        (void)d.Click(D::ChooseFolder);
        (void)d.Click(kIdOk);
    });
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    pane.AddFolder(designs_->GetMyLibraryFolder());
    SetFileDialogResponder({});
    GetAppOptions().shortcut_warn = warned;
    const std::string link = folders_.Get(AppFolder::Designs).GetPathUtf8() + "/Link";
    ASSERT_TRUE(fs::is_symlink(link));
    // The item is looked up by the path of the target and not by that of the link. The entry
    // carries the folder it leads to, while the text shows the name that was typed, with the three
    // designs of the target behind it.
    CQN_VeskMyLibraryTreeView::TreeItem item = pane.FindItemByPath(CQN_FilePath(elsewhere));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(pane.GetTreeControl().GetItemText(item).ToUtf8String(), "Link (3)");
}

TEST_F(LibraryBrowser, EnterInTheSearchBoxSearches)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    CQN_DialogDriver driver(shapes->GetThumbView());
    using Pane = CQN_VeskMyLibraryThumbView;
    ASSERT_TRUE(driver.Type(Pane::Search, "star"));
    // Return is sent to the search box itself. The dialog could otherwise treat it as a key for
    // the whole window, and no search would run.
    ASSERT_TRUE(driver.PressKey(Pane::Search, kKeyReturn));
    ProcessPendingEvents();
    ASSERT_NE(shapes->GetSearchFolder(), nullptr) << "Enter runs the search as the button does";
    EXPECT_EQ(shapes->GetCurrentFolder(), shapes->GetSearchFolder());
    EXPECT_FALSE(shapes->GetListedEntries().empty());
}

TEST_F(LibraryBrowser, TheFileMenusAddToAndRemoveFromFavoritesAndDeleteToTheTrash)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ShowInTree(*shapes, *designs_->GetMyLibraryFolder());
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    // Holds a reference of its own to the entry and a copy of its path. The check at the very end
    // can then use the path after the design has left the list.
    const EntryPtr star = shapes->GetListedEntries().front();
    const CQN_FilePath starPath = star->path;
    std::vector<std::string> offered;
    unsigned long answer = 0;
    // Takes the place of the popup menu: it notes the texts offered, leaving out items without
    // one, and returns the command to carry out. The list is cleared each time, so offered
    // describes the last menu shown.
    SetPopupMenuResponder([&](const CQN_Menu& menu) {
        offered.clear();
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            CQN_WideString text;
            if (menu.GetItemText(text, i) && !text.IsEmpty())
                offered.push_back(text.ToUtf8String());
        }
        return answer;
    });
    answer = 33304; // Add to Favorites
    shapes->ShowEntryMenu(star, 0, 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete File", "Add to Favorites", "Reveal File", "Tags...",
                                                 "Rename File..."}));

    CQN_VeskFileEntry* favourites = nullptr;
    for (const EntryPtr& top : designs_->GetRoot().Children())
        if (top->folderKind == FolderKind::Favourites)
            favourites = top.get();
    ASSERT_NE(favourites, nullptr);
    // Looks up the item on every call, because the text changes as favourites come and go. An
    // empty list shows the bare name and one favourite adds " (1)".
    const auto favouritesText = [&] {
        CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
        return pane.GetTreeControl().GetItemText(pane.FindItemByEntry(*favourites)).ToUtf8String();
    };
    const std::string favouritesName =
        favourites->title.IsEmpty() ? favourites->name.ToUtf8String() : favourites->title.ToUtf8String();
    EXPECT_EQ(favouritesText(), favouritesName + " (1)");
    ShowInTree(*shapes, *favourites);
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    answer = 33307; // Remove from Favorites
    shapes->ShowEntryMenu(shapes->GetListedEntries().front(), 0, 0);
    // Inside the favourites the same design has a shorter menu. Deleting, tagging and renaming
    // belong to the file itself and are offered where the file lies, not on a reference to it.
    EXPECT_EQ(offered, (std::vector<std::string>{"Remove from Favorites", "Reveal File"}));
    EXPECT_TRUE(shapes->GetListedEntries().empty());
    EXPECT_EQ(favouritesText(), favouritesName) << "the count follows a removal";

    ShowInTree(*shapes, *designs_->GetMyLibraryFolder());
    answer = 33045; // Delete File
    shapes->ShowEntryMenu(shapes->GetListedEntries().front(), 0, 0);
    SetPopupMenuResponder({});
    EXPECT_FALSE(starPath.IsRegularFile()) << "moved to the trash";
    EXPECT_TRUE(shapes->GetListedEntries().empty());
}

TEST_F(LibraryBrowser, TheTestingFolderShowsAsATopFolderOnlyWhenAskedAndOnce)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    CQN_ControlTree& tree = pane.GetTreeControl();
    const auto testingItems = [&] {
        // Walks the top level, which is the children of the null item, and reads the entry behind
        // each one. Items without an entry are passed over.
        int count = 0;
        for (int i = 0; i < tree.GetChildCount(nullptr); ++i) {
            auto* entry = reinterpret_cast<CQN_VeskFileEntry*>(tree.GetItemParam(tree.GetChild(nullptr, i)));
            count += entry != nullptr && entry->folderKind == FolderKind::Testing ? 1 : 0;
        }
        return count;
    };
    // No testing folder on disk: nothing shows.
    fs::remove_all(folders_.Get(AppFolder::Test).GetPathUtf8());
    // The call succeeds even with no folder on disk; it just has nothing to add. That is why the
    // number of items is checked as well as the result.
    EXPECT_TRUE(browser_->ShowTestingFolder());
    EXPECT_EQ(testingItems(), 0);

    const std::string test = folders_.Get(AppFolder::Test).GetPathUtf8();
    fs::create_directories(test);
    WriteText(CQN_FilePath(test + "/probe.svg"), SquareSvg("Probe"));
    EXPECT_EQ(testingItems(), 0) << "not in the tree until asked";
    // The second round repeats the call with the item already in place. It must be found and
    // chosen again, not added a second time, and its one design must not be listed twice.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(browser_->ShowTestingFolder());
        EXPECT_EQ(testingItems(), 1) << "round " << round;
        ASSERT_NE(shapes->GetCurrentFolder(), nullptr);
        EXPECT_EQ(shapes->GetCurrentFolder()->folderKind, FolderKind::Testing) << "it is chosen";
        ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
        EXPECT_EQ(shapes->GetListedEntries().front()->title.ToUtf8String(), "Probe");
    }
}

TEST_F(LibraryBrowser, TheSplitStartsAtTheTreesEdgeAndKeepsBothPanesTenPixelsWide)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    EXPECT_EQ(shapes->GetTreeWidth(), 200);
    // 204 is the first pixel of the thumbnails, so it does not start a drag, while 202 lies in the
    // gap. Pulled far past the left edge, the tree stops at its smallest width of ten.
    EXPECT_FALSE(shapes->PressSplit(204));
    EXPECT_TRUE(shapes->PressSplit(202));
    shapes->DragSplit(-500);
    shapes->ReleaseSplit();
    EXPECT_EQ(shapes->GetTreeWidth(), 10);
}

TEST_F(LibraryBrowser, ARowsFileMenuRenamesTheFile)
{
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ShowInTree(*shapes, *designs_->GetMyLibraryFolder());
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    SetPopupMenuResponder([](const CQN_Menu&) {
        return 33047UL; // Rename File...
    });
    // The first name has its extension and is kept as typed. In the second, ".2" is part of the
    // name and not an extension of a design, so ".svg" is added behind it.
    for (const auto& [typed, listed] :
         {std::pair<const char*, const char*>{"sun.svg", "sun.svg"}, {"Sun v1.2", "Sun v1.2.svg"}}) {
        // A name from a structured binding is captured by giving it a new name in the capture
        // list. Capturing by value also matters because the function runs later, inside the rename
        // dialog.
        PostToInterfaceThread([typed = typed] {
            CQN_Dialog* dialog = GetActiveModalDialog();
            ASSERT_NE(dialog, nullptr);
            CQN_DialogDriver driver(*dialog);
            (void)driver.ClearText(1223);
            (void)driver.Type(1223, typed);
            (void)driver.Click(kIdOk);
        });
        // The entry is fetched from the list again in each round, as the second round renames the
        // file that the first one left behind.
        shapes->ShowEntryMenu(shapes->GetListedEntries().front(), 0, 0);
        ASSERT_EQ(shapes->GetListedEntries().size(), 1u) << typed;
        EXPECT_EQ(shapes->GetListedEntries().front()->name.ToUtf8String(), listed);
    }
    SetPopupMenuResponder({});
}

TEST_F(LibraryBrowser, TheProjectsViewShowsMyProjectsAndOpensAChosenProject)
{
    ASSERT_TRUE(browser_->SelectView(2));
    CQN_VeskMyLibraryViewUI* projects = browser_->GetProjectView();
    ASSERT_EQ(browser_->GetCurrentView(), projects);
    CQN_VeskFileEntry* root = ProjectsLibraryRoot();
    ASSERT_NE(root, nullptr);
    ShowInTree(*projects, *root);
    EXPECT_EQ(projects->GetCurrentFolder(), root);

    // This entry belongs to no folder and its file does not exist. Choosing it is still enough to
    // hand its path to the host, which shows that opening a project is the host's work and that
    // the design callback stays out of it.
    CQN_VeskFileEntryProject card;
    ASSERT_TRUE(card.SetPath(CQN_FilePath("/projects/card.vskf6"), 0));
    projects->ChooseEntry(card);
    EXPECT_EQ(opened_, std::vector<std::string>{"card.vskf6"});
    EXPECT_EQ(placed_, 0);
    // There are three views, so index 3 is refused and the current tab stays selected.
    EXPECT_FALSE(browser_->SelectView(3));
    EXPECT_EQ(browser_->GetCurrentView(), projects);
}

// A project's file menu offers "Instructions...", greyed for a project
// without help; for one with help it shows the page the project carries.
TEST_F(LibraryBrowser, AProjectsInstructionsShowTheHelpItCarries)
{
    // Both projects carry a help text, and help_kind alone tells them apart. The plain one has an
    // empty title too. "Card" sorts before "Plain", which fixes them as the first and second
    // listed entries used further down.
    for (const auto& [file, help] :
         {std::pair<const char*, std::int32_t>{"Card.vdn6", 1}, {"Plain.vdn6", 0}}) {
        CQN_VeskDocument document;
        document.AddNewPage();
        document.notes.title = CQN_WideString(help != 0 ? "Birthday Card" : "");
        document.notes.help_kind = help;
        document.notes.help_text = CQN_WideString("Cut slowly.");
        CQN_FilePath path = folders_.Get(AppFolder::Projects);
        path.AppendComponent(file);
        ASSERT_TRUE(CQN_VeskVskfWriter().Write(path, document, 0)) << file;
    }
    ASSERT_TRUE(browser_->SelectView(2));
    CQN_VeskMyLibraryViewUI* projects = browser_->GetProjectView();
    CQN_VeskFileEntry* root = ProjectsLibraryRoot();
    ASSERT_NE(root, nullptr);
    ShowInTree(*projects, *root);
    ASSERT_EQ(projects->GetListedEntries().size(), 2u);

    std::vector<std::string> offered;
    bool instructionsEnabled = false;
    // Notes the texts and whether the Instructions item is enabled, and then chooses it in either
    // case. A greyed item cannot be picked with the mouse; returning it anyway exercises the
    // command's own check.
    SetPopupMenuResponder([&](const CQN_Menu& menu) {
        offered.clear();
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            CQN_WideString text;
            if (menu.GetItemText(text, i) && !text.IsEmpty())
                offered.push_back(text.ToUtf8String());
        }
        const CQN_Menu::Item* item = menu.FindCommand(33367);
        instructionsEnabled = item != nullptr && item->enabled;
        return 33367UL; // Instructions...
    });
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        return info.defaultAnswer;
    });
    std::string caption, page;
    // Queued once, for the first project. The second must not open a dialog, as nothing would be
    // there to close it. Title and page are copied out before OK, since the dialog is gone when
    // ShowEntryMenu returns.
    PostToInterfaceThread([&] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->GetTitle().ToUtf8String();
        CQN_DialogDriver driver(*dialog);
        page = driver.Text(CQN_VeskProjectHelpDialog::Page).ToUtf8String();
        driver.Click(kIdOk);
    });
    const EntryPtr card = projects->GetListedEntries()[0];
    EXPECT_EQ(card->title.ToUtf8String(), "Birthday Card") << "the title of the project's notes";
    projects->ShowEntryMenu(card, 0, 0);
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete File", "Add to Favorites", "Reveal File",
                                                 "Instructions...", "Rename File..."}));
    EXPECT_TRUE(instructionsEnabled);
    // The caption takes the title from the project's notes and not the file name, which is
    // "Card.vdn6". The page has to contain that title and the help text as well.
    EXPECT_EQ(caption, "Instructions: Birthday Card");
    EXPECT_NE(page.find("Birthday Card"), std::string::npos) << page;
    EXPECT_NE(page.find("Cut slowly."), std::string::npos) << page;

    projects->ShowEntryMenu(projects->GetListedEntries()[1], 0, 0);
    SetPopupMenuResponder({});
    SetMessageBoxResponder({});
    EXPECT_FALSE(instructionsEnabled) << "a project without help";
    EXPECT_EQ(boxes, std::vector<std::string>{"The instructions of this project cannot be shown."})
        << "the greyed item, chosen all the same, says so";
}

TEST_F(LibraryBrowser, TheMenuButtonOffersImportShapesAndLoadFontAndIsOffOnProjects)
{
    CQN_DialogDriver window(*browser_);
    using B = CQN_VeskMyLibraryDialog;
    std::vector<std::string> offered;
    // Zero stands for a menu closed without a choice, so the first opening just shows what is on
    // offer. Later it is set to a command, and the same responder then picks it.
    unsigned long choice = 0;
    SetPopupMenuResponder([&offered, &choice](const CQN_Menu& menu) {
        offered.clear();
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            CQN_WideString text;
            if (menu.GetItemText(text, i))
                offered.push_back(text.ToUtf8String());
        }
        return choice;
    });
    // It sits at the right end of the tab bar, above the page the tabs show.
    ProcessPendingEvents();
    // The two controls are attached to existing windows so that their places on the screen can be
    // read. Events are processed first, as the layout may not be settled before that.
    CQN_Control tabBar, page;
    ASSERT_TRUE(tabBar.AttachToDialogItem(B::TabBar, *browser_));
    ASSERT_TRUE(page.AttachToWindow(*browser_->GetCurrentView()));
    CQN_IntRect button, tabs, shown;
    ASSERT_TRUE(browser_->GetMenuButton().GetScreenRect(button));
    ASSERT_TRUE(tabBar.GetScreenRect(tabs) && page.GetScreenRect(shown));
    EXPECT_GE(button.top, tabs.top) << "not above the tabs";
    EXPECT_LE(button.bottom, shown.top);
    EXPECT_LE(button.right, tabs.right);
    // Together with the check above it, this pins the button's right edge to the last four pixels
    // of the tab bar. Its lower edge must not reach into the page.
    EXPECT_GE(button.right, tabs.right - 4);
    EXPECT_GT(button.Width(), 0);

    EXPECT_TRUE(window.IsEnabled(B::MenuButtonItem)) << "Shapes";
    browser_->GetMenuButton().OpenMenu();
    EXPECT_EQ(offered, std::vector<std::string>{"Import Shapes..."});

    ASSERT_TRUE(browser_->SelectView(1));
    EXPECT_TRUE(window.IsEnabled(B::MenuButtonItem));
    // The menu depends on the current tab: the fonts offer Load Font where the shapes offer Import
    // Shapes. Choosing it runs the host's callback, which adds "Loaded Font".
    choice = B::kLoadFontCommand;
    browser_->GetMenuButton().OpenMenu();
    EXPECT_EQ(offered, std::vector<std::string>{"Load Font"});
    EXPECT_EQ(fontLoads_, 1);
    const std::vector<const FontRecord*>& listed = browser_->GetFontView()->GetListedFonts();
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const FontRecord* font) {
        return font->GetFaceName().ToUtf8String() == "Loaded Font";
    })) << "the loaded font is listed at once";
    ASSERT_TRUE(browser_->SelectView(2));
    // The button is switched off where its menu would be empty. Going back to the first tab must
    // switch it on again, so its state has to be set on each change of tab.
    EXPECT_FALSE(window.IsEnabled(B::MenuButtonItem)) << "the project menu is empty";
    ASSERT_TRUE(browser_->SelectView(0));
    EXPECT_TRUE(window.IsEnabled(B::MenuButtonItem));
    SetPopupMenuResponder({});
}

TEST_F(LibraryBrowser, ImportShapesFromTheMenuBringsDesignsIntoTheChosenFolderOrMyLibrary)
{
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    fs::create_directories(mine + "/Cards");
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    const std::string outside = std::string(std::getenv("TMPDIR")) + "/to-import";
    fs::create_directories(outside);
    // The responder refers to this list and does not copy it, so filling it anew in each round
    // changes what the file dialog returns.
    std::vector<CQN_FilePath> chosen;
    SetFileDialogResponder([&chosen](const CQN_FileDialogRequest&, FileDialogMode) {
        return CQN_FileChoice{true, chosen, 0};
    });
    SetPopupMenuResponder([](const CQN_Menu&) {
        return static_cast<unsigned long>(CQN_VeskMyLibraryDialog::kImportShapesCommand);
    });
    using I = CQN_VeskImportShapesDialog;
    struct Case
    {
        const char*
            select; ///< the folder chosen in the tree, below My Library; null: the shipped "Basic Shapes"
        const char* into; ///< where the designs go, below My Library
        std::vector<const char*> designs;
    };
    ASSERT_NE(designs_->GetDefaultFolder(), nullptr);
    // A folder of the user's takes the designs itself. With a shipped folder chosen they go to the
    // top of My Library instead, because the shipped content is not written to.
    for (const auto& [select, into, designs] : std::initializer_list<Case>{
             {nullptr, "", {"Heart", "Leaf"}},
             {"Cards", "Cards", {"Bell", "Tree"}},
         }) {
        CQN_VeskMyLibraryTreeView& tree = shapes->GetTreeView();
        CQN_VeskMyLibraryTreeView::TreeItem item =
            select != nullptr ? tree.FindItemByPath(CQN_FilePath(mine + "/" + select))
                              : tree.FindItemByEntry(*designs_->GetDefaultFolder());
        ASSERT_NE(item, nullptr);
        tree.SelectFolderItem(item);
        chosen.clear();
        for (const char* title : designs) {
            chosen.emplace_back(outside + "/" + title + ".svg");
            WriteText(chosen.back(), SquareSvg(title));
        }
        std::string target;
        // Runs inside the import dialog that the menu command opens, so it is queued before the
        // menu. AddFiles calls the file responder, and the target text is read before OK closes
        // the dialog.
        PostToInterfaceThread([&] {
            auto* import = dynamic_cast<I*>(GetActiveModalDialog());
            ASSERT_NE(import, nullptr);
            CQN_DialogDriver d(*import);
            target = d.Text(I::Target).ToUtf8String();
            d.Click(I::AddFiles);
            d.Click(kIdOk);
        });
        browser_->GetMenuButton().OpenMenu();
        const std::string folder = *into != 0 ? into : "My Library"; // as the tree names it
        EXPECT_EQ(target, "Into the folder \"" + folder + "\"");
        std::vector<std::string> listed;
        // The folder may hold other designs, such as the star, so each new title is looked for and
        // the list is not compared as a whole.
        for (const EntryPtr& entry : shapes->GetListedEntries())
            listed.push_back(entry->title.ToUtf8String());
        for (const char* title : designs) {
            // With an empty into the path gets two slashes in a row, which the file system reads
            // as one.
            EXPECT_TRUE(fs::exists(mine + "/" + into + "/" + title + ".svg")) << title;
            EXPECT_NE(std::find(listed.begin(), listed.end(), title), listed.end()) << title << " is shown";
        }
        EXPECT_EQ(shapes->GetCurrentFolder()->path.GetPathUtf8(), *into != 0 ? mine + "/" + into : mine)
            << "the tree shows the folder they went to";
    }
    SetFileDialogResponder({});
    SetPopupMenuResponder({});
}

TEST_F(LibraryBrowser, FilesAddedToAShippedFolderGoToMyLibraryAndNothingIsWrittenUnderTheResources)
{
    // a resources folder of the test's own, so that a fault cannot reach the source tree's
    const std::string tmp = std::getenv("TMPDIR");
    const std::string resources = tmp + "/shipped-resources";
    fs::create_directories(resources + "/Library/Basic Shapes/Hearts");
    WriteText(CQN_FilePath(resources + "/Library/Basic Shapes/Circle.svg"), SquareSvg("Circle"));
    // The order in which a directory is walked is not defined, so the paths are sorted to make two
    // listings comparable. The comparison shows files and folders added or removed, not changed
    // contents.
    const auto listing = [&resources] {
        std::vector<std::string> paths;
        for (const auto& item : fs::recursive_directory_iterator(resources))
            paths.push_back(item.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const std::vector<std::string> shipped = listing();
    // The value is copied into a string because the pointer from getenv may become invalid once
    // setenv changes the variable. It is needed at the end to put the old value back.
    const std::string kept = std::getenv("VARDENO_RESOURCES");
    ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    // The variable is changed before this reload, so the shipped part of the tree is read from the
    // test's own folder. The window had been opened with the usual one.
    ASSERT_TRUE(shapes->Reload());

    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    const std::string outside = tmp + "/to-add";
    fs::create_directories(outside);
    CQN_FilePath chosen;
    SetFileDialogResponder([&chosen](const CQN_FileDialogRequest&, FileDialogMode) {
        return CQN_FileChoice{true, {chosen}, 0};
    });
    CQN_VeskMyLibraryTreeView& tree = shapes->GetTreeView();
    struct Case
    {
        const char* folder; ///< below the resources
        bool menu;          ///< the folder menu's "Add File..." rather than the button
        const char* title;
    };
    // Three ways to the same rule: the button on a shipped folder, the button on a folder inside
    // it, and the folder menu's command. Each must redirect the file to My Library by itself.
    for (const auto& [folder, menu, title] : std::initializer_list<Case>{
             {"/Library/Basic Shapes", false, "Leaf"},
             {"/Library/Basic Shapes/Hearts", false, "Bell"},
             {"/Library/Basic Shapes/Hearts", true, "Tree"},
         }) {
        SCOPED_TRACE(folder);
        CQN_VeskMyLibraryTreeView::TreeItem item = tree.FindItemByPath(CQN_FilePath(resources + folder));
        ASSERT_NE(item, nullptr);
        chosen = CQN_FilePath(outside + "/" + title + ".svg");
        WriteText(chosen, SquareSvg(title));
        if (menu) {
            auto* entry = reinterpret_cast<CQN_VeskFileEntry*>(tree.GetTreeControl().GetItemParam(item));
            ASSERT_NE(entry, nullptr);
            // The command must be offered and enabled even on a shipped folder, since the files
            // are redirected and not refused. The responder is removed right after, before the
            // next round.
            SetPopupMenuResponder([](const CQN_Menu& shown) {
                const CQN_Menu::Item* add = shown.FindCommand(33044); // "Add File..."
                EXPECT_TRUE(add != nullptr && add->enabled);
                return 33044ul;
            });
            tree.ShowFolderMenu(entry, 0, 0);
            SetPopupMenuResponder({});
        } else {
            tree.SelectFolderItem(item);
            CQN_DialogDriver pane(tree);
            ASSERT_TRUE(pane.IsEnabled(CQN_VeskMyLibraryTreeView::AddFilesButton));
            ASSERT_TRUE(pane.Click(CQN_VeskMyLibraryTreeView::AddFilesButton));
        }
        ProcessPendingEvents();
        // Compares against the listing taken before the first round, so a file written by any
        // round would show here.
        EXPECT_EQ(listing(), shipped) << "nothing is written under the resources";
        EXPECT_TRUE(fs::exists(mine + "/" + title + ".svg"));
        ASSERT_NE(shapes->GetCurrentFolder(), nullptr);
        // After the redirection the tree leaves the shipped folder and shows My Library. Otherwise
        // the user would look at a folder in which the new file is missing.
        EXPECT_EQ(shapes->GetCurrentFolder()->path.GetPathUtf8(), mine) << "the tree shows where they went";
        std::vector<std::string> listed;
        for (const EntryPtr& entry : shapes->GetListedEntries())
            listed.push_back(entry->title.ToUtf8String());
        EXPECT_NE(std::find(listed.begin(), listed.end(), title), listed.end());
    }
    SetFileDialogResponder({});

    // A shipped design's menu neither tags, renames nor deletes it, in a
    // subfolder of the shipped library as anywhere in it.
    CQN_VeskMyLibraryTreeView::TreeItem basic =
        tree.FindItemByPath(CQN_FilePath(resources + "/Library/Basic Shapes"));
    ASSERT_NE(basic, nullptr);
    ShowInTree(*shapes, *reinterpret_cast<CQN_VeskFileEntry*>(tree.GetTreeControl().GetItemParam(basic)));
    // Circle.svg is the one design directly in this folder. "Hearts" is a subfolder and is shown
    // in the tree, not among the thumbnails.
    ASSERT_EQ(shapes->GetListedEntries().size(), 1u);
    std::vector<std::string> offered;
    bool deletable = true;
    SetPopupMenuResponder([&](const CQN_Menu& menu) {
        for (int i = 0; i < menu.GetItemCount(); ++i)
            if (CQN_WideString text; menu.GetItemText(text, i) && !text.IsEmpty())
                offered.push_back(text.ToUtf8String());
        // The item for deleting stays in the menu but is greyed, so its presence and its state are
        // checked apart from each other. Returning 0 chooses nothing, and the shipped file is not
        // touched.
        const CQN_Menu::Item* remove = menu.FindCommand(33045);
        deletable = remove != nullptr && remove->enabled;
        return 0ul;
    });
    shapes->ShowEntryMenu(shapes->GetListedEntries().front(), 0, 0);
    SetPopupMenuResponder({});
    EXPECT_EQ(offered, (std::vector<std::string>{"Delete File", "Add to Favorites", "Reveal File"}));
    EXPECT_FALSE(deletable);
    // The variable belongs to the whole process. Left as it is, the tests that run afterwards
    // would read their shipped library and message texts from this folder.
    ASSERT_EQ(setenv("VARDENO_RESOURCES", kept.c_str(), 1), 0);
}

// A shipped folder's item counts its designs however the tree was used
// before: shown and left, shown during a refresh, or after a refused drop.
TEST_F(LibraryBrowser, AShippedFolderKeepsItsCountAcrossRefreshesAndDrops)
{
    const std::string resources = std::string(std::getenv("TMPDIR")) + "/shipped-counted";
    fs::remove_all(resources);
    fs::create_directories(resources + "/Library/Basic Shapes");
    for (const char* name : {"Circle", "Heart", "Moon", "Square", "Star"})
        WriteText(CQN_FilePath(resources + "/Library/Basic Shapes/" + name + ".svg"), SquareSvg(name));
    const std::string kept = std::getenv("VARDENO_RESOURCES");
    ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    CQN_DialogDriver driver(pane);
    // Gives "none" when the folder has no item, so a folder lost from the tree shows up as a
    // readable difference and the text is not asked of a null item.
    const auto basicText = [&] {
        CQN_VeskMyLibraryTreeView::TreeItem item =
            pane.FindItemByPath(CQN_FilePath(resources + "/Library/Basic Shapes"));
        return item != nullptr ? pane.GetTreeControl().GetItemText(item).ToUtf8String() : std::string("none");
    };
    // Fetches the entry through the tree on each use. A refresh may replace entries, and a
    // reference kept from before it could then point to a freed one.
    const auto basic = [&]() -> CQN_VeskFileEntry& {
        return *reinterpret_cast<CQN_VeskFileEntry*>(pane.GetTreeControl().GetItemParam(
            pane.FindItemByPath(CQN_FilePath(resources + "/Library/Basic Shapes"))));
    };
    CQN_VeskFileEntry& library = *designs_->GetMyLibraryFolder();
    EXPECT_EQ(basicText(), "Basic Shapes (5)");

    ShowInTree(*shapes, basic());
    ASSERT_TRUE(driver.Click(CQN_VeskMyLibraryTreeView::RefreshButton));
    // While the folder is shown its designs are loaded as children; after it is left they may not
    // be. The count must be the same in both states, so it cannot rest on the children alone.
    EXPECT_EQ(basicText(), "Basic Shapes (5)") << "refreshed while shown";
    ShowInTree(*shapes, library);
    ASSERT_TRUE(driver.Click(CQN_VeskMyLibraryTreeView::RefreshButton));
    EXPECT_EQ(basicText(), "Basic Shapes (5)") << "refreshed after it was left";

    // a design of My Library dropped on it is refused, and the count stays
    ASSERT_EQ(setenv("VARDENO_RESOURCES", kept.c_str(), 1), 0); // where the message texts are
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        return static_cast<int>(MessageBoxResult::Ok);
    });
    ShowInTree(*shapes, library);
    ASSERT_FALSE(shapes->GetListedEntries().empty());
    CQN_VeskControlMyLibraryThumbnails& grid = shapes->GetThumbView().GetThumbnails();
    // Press and release in the first cell select the star. This selection is what DropOnFolder
    // tries to move next.
    ASSERT_TRUE(grid.OnMouseDown(5, 5, 0));
    (void)grid.OnMouseUp(5, 5, 0);
    ASSERT_EQ(shapes->GetSelection().size(), 1u);
    pane.DropOnFolder(basic());
    SetMessageBoxResponder({});
    // The target is refused as a whole, so the message speaks of the location. When the target is
    // fine but a design may not leave its place, the text is a different one.
    EXPECT_EQ(boxes, std::vector<std::string>{"The file cannot be moved to this location."});
    EXPECT_EQ(basicText(), "Basic Shapes (5)") << "after a refused drop";
    EXPECT_TRUE(fs::exists(folders_.Get(AppFolder::Designs).GetPathUtf8() + "/star.svg"));
    EXPECT_FALSE(fs::exists(resources + "/Library/Basic Shapes/star.svg"));
}

// The user's folders keep their counts through drops, refused or not, even
// when they were shown and left before.
TEST_F(LibraryBrowser, UserFoldersKeepTheirCountsThroughDrops)
{
    const std::string resources = std::string(std::getenv("TMPDIR")) + "/shipped-drop";
    fs::remove_all(resources);
    fs::create_directories(resources + "/Library/Basic Shapes");
    WriteText(CQN_FilePath(resources + "/Library/Basic Shapes/Circle.svg"), SquareSvg("Circle"));
    const std::string mine = folders_.Get(AppFolder::Designs).GetPathUtf8();
    fs::create_directories(mine + "/A");
    fs::create_directories(mine + "/B");
    // A gets two designs and B one, so the counts differ and a mix-up between the folders would be
    // noticed.
    for (const char* file : {"/A/a1.svg", "/A/a2.svg", "/B/b1.svg"})
        WriteText(CQN_FilePath(mine + file), SquareSvg("Design"));
    const std::string kept = std::getenv("VARDENO_RESOURCES");
    ASSERT_EQ(setenv("VARDENO_RESOURCES", resources.c_str(), 1), 0);
    CQN_VeskMyLibraryViewUI* shapes = browser_->GetDesignView();
    ASSERT_TRUE(shapes->Reload());
    ASSERT_EQ(setenv("VARDENO_RESOURCES", kept.c_str(), 1), 0); // where the message texts are
    CQN_VeskMyLibraryTreeView& pane = shapes->GetTreeView();
    const auto entryAt = [&](const std::string& path) {
        return reinterpret_cast<CQN_VeskFileEntry*>(
            pane.GetTreeControl().GetItemParam(pane.FindItemByPath(CQN_FilePath(path))));
    };
    // Reads the three texts in a fixed order: the library, then A, then B. One comparison then
    // covers the folders that took part in a drop and those that did not.
    const auto texts = [&] {
        std::vector<std::string> shown;
        for (const std::string& path : {mine, mine + "/A", mine + "/B"})
            shown.push_back(
                pane.GetTreeControl().GetItemText(pane.FindItemByPath(CQN_FilePath(path))).ToUtf8String());
        return shown;
    };
    const std::string library = texts()[0];
    // The last four characters are the count, and what comes before them is the library's name.
    // Taking it from the tree avoids fixing the name here, and it is used below for the text
    // without a count.
    ASSERT_EQ(library.substr(library.size() - 4), " (1)");
    const std::string libraryName = library.substr(0, library.size() - 4);
    const auto pickFirst = [&] {
        CQN_VeskControlMyLibraryThumbnails& grid = shapes->GetThumbView().GetThumbnails();
        ASSERT_TRUE(grid.OnMouseDown(5, 5, 0));
        (void)grid.OnMouseUp(5, 5, 0);
        ASSERT_EQ(shapes->GetSelection().size(), 1u);
    };
    std::vector<std::string> boxes;
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info.text.ToUtf8String());
        return static_cast<int>(MessageBoxResult::Ok);
    });

    // Showing A and B and then leaving them puts both in the state where their designs were loaded
    // once and are no longer on show. A recount after the drop must not take that for an empty
    // folder.
    ShowInTree(*shapes, *entryAt(mine + "/A"));
    ShowInTree(*shapes, *entryAt(mine + "/B"));
    ShowInTree(*shapes, *entryAt(resources + "/Library/Basic Shapes"));
    pickFirst();
    pane.DropOnFolder(*entryAt(mine + "/A"));
    // A could take a design, but the shipped one may not leave its folder. The refusal is
    // therefore about the files and not about the location, and the three counts stay as they
    // were.
    EXPECT_EQ(boxes, std::vector<std::string>{"Some of the files cannot be moved."});
    EXPECT_EQ(texts(), (std::vector<std::string>{libraryName + " (1)", "A (2)", "B (1)"}))
        << "after a refused drop";

    // My Library's design dropped on B, which was shown and left before
    ShowInTree(*shapes, *entryAt(mine));
    pickFirst();
    pane.DropOnFolder(*entryAt(mine + "/B"));
    ASSERT_TRUE(fs::exists(mine + "/B/star.svg"));
    // The star moved from the library to B: the library drops from 1 to no number and B rises from
    // 1 to 2. A took no part and keeps its 2.
    EXPECT_EQ(texts(), (std::vector<std::string>{libraryName, "A (2)", "B (2)"})) << "after a drop";
    SetMessageBoxResponder({});
}

TEST_F(LibraryBrowser, APickedFontShowsItsCharactersAndAClickedOneIsPlaced)
{
    using F = CQN_VeskMyLibraryView_Fonts;
    ASSERT_TRUE(browser_->SelectView(1));
    F* view = browser_->GetFontView();
    CQN_DialogDriver driver(*view);
    CQN_VeskControlMyLibraryThumbnails_Fonts& characters = view->GetCharacters();
    EXPECT_EQ(characters.GetFont(), nullptr);
    EXPECT_FALSE(characters.OnMouseDown(5, 5, 0)) << "no font, no characters";
    EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{});

    // a letter only scrolls: no characters until a row is picked
    ASSERT_TRUE(driver.Choose(F::Filter, 3 + ('C' - 'A')));
    EXPECT_EQ(characters.GetFont(), nullptr);
    EXPECT_TRUE(applied_.empty());
    constexpr int kHeader = 20, kRow = 22;
    // A click counts rows from the top of the list as it is scrolled now, so the top row is taken
    // off Courier's index 1. With the list at the top, the point is 20 + 1 * 22 + 5 = 47.
    const int courier = 1 - view->GetTopRow();
    ASSERT_TRUE(view->GetFontList().OnMouseDown(10, kHeader + courier * kRow + 5, 0));
    EXPECT_EQ(characters.GetFont(), view->GetListedFonts()[1]);
    EXPECT_EQ(driver.Text(F::FontName).ToUtf8String(), "Courier");
    // A click on a row does three things at once: it shows the font's characters, names the font
    // in the label and applies it through the host.
    EXPECT_EQ(applied_, std::vector<std::string>{"Courier@1"});
    EXPECT_EQ(characters.GetCellSize(), 50);
    ASSERT_TRUE(driver.PressKey(F::CharacterSize, kKeyEnd));
    ProcessPendingEvents();
    EXPECT_EQ(characters.GetCellSize(), 90);

    // Read after the slider has moved, because the positions below depend on the new size of 90.
    // With the old 50, the second cell would be missed.
    const int cell = characters.GetCellSize();
    EXPECT_EQ(characters.CharacterAt(5, 5), u'!');
    EXPECT_EQ(characters.CharacterAt(cell + 5, 5), u'"');
    // This lies 65536 rows down, more rows than there are 16-bit characters, so it is past the end
    // for any font. Zero is the answer for no character.
    EXPECT_EQ(characters.CharacterAt(5, cell * 0x10000), 0) << "past the last";
    // Here the press itself places the character. In the grid of designs the same press would just
    // select, and the release would place.
    EXPECT_TRUE(characters.OnMouseDown(cell + 5, 5, 0));
    EXPECT_EQ(placedCharacters_, std::vector<std::string>{"Courier:\""});

    // The pane's bar scrolls the characters; another size goes back to the top.
    EXPECT_TRUE(driver.IsShown(F::CharactersBar));
    ASSERT_TRUE(driver.Click(F::CharactersBar));
    EXPECT_GT(characters.GetScrollY(), 0);
    EXPECT_NE(characters.CharacterAt(5, 5), u'!');
    ASSERT_TRUE(driver.PressKey(F::CharacterSize, kKeyHome));
    ProcessPendingEvents();
    // Another cell size moves every character to a different place, so the old scroll position
    // would show some unrelated part. Starting again from the top brings back '!' in the first
    // cell.
    EXPECT_EQ(characters.GetScrollY(), 0);
    EXPECT_EQ(characters.CharacterAt(5, 5), u'!');
}

TEST_F(LibraryBrowser, TheFontListMarksAFontByItsNameAndAHeldPickIsNotApplied)
{
    using F = CQN_VeskMyLibraryView_Fonts;
    ASSERT_TRUE(browser_->SelectView(1));
    F* view = browser_->GetFontView();
    CQN_DialogDriver driver(*view);
    const CQN_VeskControlMyLibraryThumbnails_Fonts& characters = view->GetCharacters();
    // A text's font is a record of its own with the listed font's name.
    FontRecord texts;
    // A separate record with the same face name, as a text on the mat would have. The view must
    // return its own record at index 2, which shows that the match goes by name and not by
    // address.
    ASSERT_TRUE(texts.SetFaceName(CQN_WideString("Magnolia")));
    EXPECT_TRUE(view->SelectFontInList(&texts));
    EXPECT_EQ(characters.GetFont(), view->GetListedFonts()[2]);
    EXPECT_EQ(driver.Text(F::FontName).ToUtf8String(), "Magnolia");
    EXPECT_TRUE(applied_.empty()) << "marking applies nothing";
    FontRecord unlisted;
    ASSERT_TRUE(unlisted.SetFaceName(CQN_WideString("Magnolia Bold")));
    // The name begins like a listed one but is not the same, so no row may be marked and the
    // previous mark is cleared. The call still answers true; null is what gives false and changes
    // nothing.
    EXPECT_TRUE(view->SelectFontInList(&unlisted));
    EXPECT_EQ(characters.GetFont(), nullptr);
    EXPECT_EQ(driver.Text(F::FontName).ToUtf8String(), "");
    EXPECT_FALSE(view->SelectFontInList(nullptr));

    EXPECT_TRUE(view->SelectFontInList(&texts));
    // While suppressed, a pick still moves the mark and shows the characters but does not reach
    // the host. The key moves from row 2 to row 3.
    view->SetApplySuppressed(true);
    ASSERT_TRUE(driver.PressKey(F::Fonts, kKeyDown));
    EXPECT_TRUE(applied_.empty()) << "held: the pick is not applied";
    EXPECT_EQ(characters.GetFont(), view->GetListedFonts()[3]);
    view->SetApplySuppressed(false);
    ASSERT_TRUE(driver.PressKey(F::Fonts, kKeyDown));
    // The record holds row 4 alone. The pick of row 3 made while suppressed is dropped and not
    // delivered later.
    EXPECT_EQ(applied_, std::vector<std::string>{"Zapf@4"});
}

TEST_F(LibraryBrowser, TheFontFilterListsLettersAndAPickedFontIsApplied)
{
    using F = CQN_VeskMyLibraryView_Fonts;
    ASSERT_TRUE(browser_->SelectView(1));
    F* view = browser_->GetFontView();
    ASSERT_EQ(browser_->GetCurrentView(), view);
    CQN_DialogDriver driver(*view);
    EXPECT_EQ(driver.Text(F::Filter).ToUtf8String(), "All");
    ASSERT_EQ(view->GetListedFonts().size(), 5u);

    // a letter only scrolls; a click on a row picks and applies its font
    ASSERT_TRUE(driver.Choose(F::Filter, 3 + ('M' - 'A')));
    // Three fixed choices come before the letters in the filter, so a letter's index is 3 plus its
    // distance from A. For M that is 3 + 12 = 15.
    EXPECT_EQ(driver.Text(F::Filter).ToUtf8String(), "M");
    EXPECT_TRUE(applied_.empty());
    constexpr int kHeader = 20, kRow = 22;
    // The letter has scrolled the list as far as it goes, which depends on the window's height.
    // Subtracting the top row turns index 3 into the row as it appears on the screen.
    const int mistral = 3 - view->GetTopRow();
    ASSERT_TRUE(view->GetFontList().OnMouseDown(10, kHeader + mistral * kRow + 5, 0));
    EXPECT_EQ(applied_, std::vector<std::string>{"Mistral@3"});

    // the favourites: the picked font joins them, and the filter lists them
    ASSERT_TRUE(driver.Click(F::Favourites));
    ASSERT_TRUE(driver.Choose(F::Filter, 1));
    EXPECT_EQ(view->GetFontFilter(), F::FilterCode::Favourites);
    ASSERT_EQ(view->GetListedFonts().size(), 1u);
    EXPECT_EQ(view->GetListedFonts().front()->GetFaceName().ToUtf8String(), "Mistral");
    // The filtered list has a selection of its own, so its one row is picked before the button is
    // pressed again. The button then takes the font out of the favourites, and the row disappears
    // at once.
    ASSERT_TRUE(driver.PressKey(F::Fonts, kKeyDown));
    ASSERT_TRUE(driver.Click(F::Favourites));
    EXPECT_TRUE(view->GetListedFonts().empty());

    // a letter under another filter lists all fonts again
    ASSERT_TRUE(driver.Choose(F::Filter, 3 + ('Z' - 'A')));
    // Letters refer to positions in the full list. Choosing one under the favourites filter
    // therefore goes back to All first, which brings the five fonts back.
    EXPECT_EQ(view->GetFontFilter(), F::FilterCode::All);
    EXPECT_EQ(view->GetListedFonts().size(), 5u);
}

// Choosing a letter only scrolls the list to its first font: no row is
// picked, so its characters do not show and the favourites button has no
// font to add.
TEST_F(LibraryBrowser, ALetterScrollsToItsFirstFontWithoutPickingIt)
{
    using F = CQN_VeskMyLibraryView_Fonts;
    ASSERT_TRUE(browser_->SelectView(1));
    F* view = browser_->GetFontView();
    CQN_DialogDriver driver(*view);
    ASSERT_TRUE(driver.Choose(F::Filter, 3 + ('M' - 'A')));
    EXPECT_EQ(view->GetCharacters().GetFont(), nullptr);
    EXPECT_EQ(driver.Text(F::FontName).ToUtf8String(), "");
    // The button can be pressed although no row is picked. It must then do nothing, and in
    // particular not add the font the list happens to have scrolled to.
    ASSERT_TRUE(driver.Click(F::Favourites));
    EXPECT_TRUE(fonts_.Favorites().empty());
    EXPECT_TRUE(applied_.empty());
}

TEST_F(LibraryBrowser, TheFontViewFollowsFavouritesAndProjectFontsChangedElsewhere)
{
    using F = CQN_VeskMyLibraryView_Fonts;
    const auto faces = [](const F& view) {
        std::vector<std::string> names;
        for (const FontRecord* font : view.GetListedFonts())
            names.push_back(font->GetFaceName().ToUtf8String());
        return names;
    };
    const auto installed = [this](const char* name) { return fonts_.FindFontByName(CQN_WideString(name)); };
    // The favourites are filled before the font view is first chosen, so they have to be there
    // when the filter is set and not because of a later notice.
    ASSERT_GE(fonts_.AddFavoriteFont(installed("Courier")), 0);
    ASSERT_GE(fonts_.AddFavoriteFont(installed("Mistral")), 0);
    ASSERT_TRUE(browser_->SelectView(1));
    F* view = browser_->GetFontView();
    CQN_DialogDriver driver(*view);
    ASSERT_TRUE(driver.Choose(F::Filter, 1));
    ASSERT_EQ(faces(*view), (std::vector<std::string>{"Courier", "Mistral"}));
    ASSERT_TRUE(driver.PressKey(F::Fonts, kKeyEnd));
    ASSERT_EQ(applied_, std::vector<std::string>{"Mistral@1"});

    // Another window (the Text panel) takes the marked font off the
    // favourites: its row goes, and so do its characters.
    ASSERT_EQ(fonts_.RemoveFavoriteFont(fonts_.Favorites()[1].get()), 1);
    // The view was not told to reload. It has to hear of the change from the font set, drop the
    // row and clear the mark, as the record behind the marked row is gone.
    EXPECT_EQ(faces(*view), std::vector<std::string>{"Courier"});
    EXPECT_EQ(view->GetCharacters().GetFont(), nullptr);
    EXPECT_EQ(driver.Text(F::FontName).ToUtf8String(), "");
    constexpr int kHeader = 20, kRow = 22;
    // The second row was at 20 + 22 + 5 = 47 pixels. A click there must now be refused, and the
    // row numbers restart, so Courier is applied as row 0.
    EXPECT_FALSE(view->GetFontList().OnMouseDown(10, kHeader + kRow + 5, 0)) << "the row that went";
    ASSERT_TRUE(view->GetFontList().OnMouseDown(10, kHeader + 5, 0));
    EXPECT_EQ(applied_.back(), "Courier@0");

    // A favourite added elsewhere joins the list; the marked font stays marked.
    ASSERT_GE(fonts_.AddFavoriteFont(installed("Arial")), 0);
    EXPECT_EQ(faces(*view), (std::vector<std::string>{"Arial", "Courier"}));
    ASSERT_NE(view->GetCharacters().GetFont(), nullptr);
    // Arial sorts in above Courier, so the marked font moves from row 0 to row 1. The mark has to
    // follow the font and not the row number, or Arial would suddenly be marked.
    EXPECT_EQ(view->GetCharacters().GetFont(), view->GetListedFonts()[1]);
    EXPECT_EQ(driver.Text(F::FontName).ToUtf8String(), "Courier");

    // This project's fonts come and go with the texts that use them.
    ASSERT_TRUE(driver.Choose(F::Filter, 2));
    EXPECT_TRUE(faces(*view).empty());
    // The filter for this project's fonts is already chosen when the font is added, so the list
    // must change while it is on show, both now and when the font is removed.
    ASSERT_GE(fonts_.AddDocumentFont(installed("Zapf")), 0);
    EXPECT_EQ(faces(*view), std::vector<std::string>{"Zapf"});
    ASSERT_GE(fonts_.RemoveDocumentFont(fonts_.DocumentFonts()[0].get()), 0);
    EXPECT_TRUE(faces(*view).empty());
}

TEST_F(LibraryBrowser, TheFontListsBarPagesThroughTheFontsAndFollowsTheWheel)
{
    for (int i = 0; i < 200; ++i) {
        auto font = std::make_unique<FontRecord>();
        // The numbers run from 100 to 299. With three digits each, sorting by text gives the same
        // order as sorting by number, so "Serif 100" is the first of them.
        ASSERT_TRUE(font->SetFaceName(CQN_WideString("Serif " + std::to_string(100 + i))));
        fonts_.AddInstalledFont(std::move(font));
    }
    using F = CQN_VeskMyLibraryView_Fonts;
    ASSERT_TRUE(browser_->SelectView(1));
    ProcessPendingEvents();
    F* view = browser_->GetFontView();
    CQN_DialogDriver driver(*view);
    ASSERT_TRUE(driver.Choose(F::Filter, 1));
    ASSERT_TRUE(driver.Choose(F::Filter, 0));
    // The 5 fonts of the fixture and the 200 added here make 205. Switching to the favourites and
    // back leaves the list at its top, the starting point for the paging below.
    ASSERT_EQ(view->GetListedFonts().size(), 205u);
    ASSERT_EQ(view->GetTopRow(), 0);
    // the middle of the bar lies below its thumb: a page down
    ASSERT_TRUE(driver.Click(F::FontsBar));
    const int paged = view->GetTopRow();
    EXPECT_GT(paged, 5);
    // the first row below the titles is whole: its last pixel line is its own
    constexpr int kHeader = 20, kRow = 22;
    // The point is at 20 + 22 - 1 = 41, the last pixel line of the first row shown. It must pick
    // the row at index paged; a list scrolled to part of a row would pick the next one.
    ASSERT_TRUE(view->GetFontList().OnMouseDown(10, kHeader + kRow - 1, 0));
    EXPECT_EQ(applied_,
              std::vector<std::string>{
                  view->GetListedFonts()[static_cast<std::size_t>(paged)]->GetFaceName().ToUtf8String() +
                  "@" + std::to_string(paged)});
    EXPECT_TRUE(view->GetFontList().OnWheel(120));
    // 120 is one step of the wheel, and a positive value moves up, so the top row's index falls by
    // three.
    EXPECT_EQ(view->GetTopRow(), paged - 3) << "a wheel step up moves three rows";
    ASSERT_TRUE(driver.Choose(F::Filter, 3 + ('S' - 'A')));
    EXPECT_EQ(
        view->GetListedFonts()[static_cast<std::size_t>(view->GetTopRow())]->GetFaceName().ToUtf8String(),
        "Serif 100");
}

TEST_F(LibraryBrowser, AFontRowShowsTheNameAndThenASampleInTheFont)
{
    ASSERT_TRUE(browser_->SelectView(1));
    CQN_ControlDrawn& list = browser_->GetFontView()->GetFontList();
    constexpr int kWidth = 320, kHeight = 120, kHeader = 20, kRow = 22, kSampleColumn = 120;
    CQN_DrawingContext picture;
    ASSERT_TRUE(list.RenderTo(picture, kWidth, kHeight, 1.0));
    const auto pixel = [&picture](int x, int y) {
        // A pixel takes four bytes, and lines are a stride apart, which can be more than the width
        // times four. Three of the bytes are joined into one number to compare; the fourth is left
        // out.
        const std::uint8_t* p = picture.GetData() + y * picture.GetStride() + x * 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    };
    // ink of the first row ("Arial") left of the sample column and in it
    const auto inked = [&](int left, int right) {
        // The background is taken from the last column at half the row's height, beyond the end of
        // the sample. Any pixel that differs from it counts as ink, so the test needs no fixed
        // colours.
        const std::uint32_t paper = pixel(kWidth - 1, kHeader + kRow / 2);
        int count = 0;
        for (int y = kHeader; y < kHeader + kRow; ++y)
            for (int x = left; x < right; ++x)
                count += pixel(x, y) != paper ? 1 : 0;
        return count;
    };
    EXPECT_GT(inked(0, kSampleColumn - 4), 20) << "the name";
    // The sample must have more than one and a half times the ink of the name. With 40 pixels of
    // name, for instance, the sample needs more than 60.
    EXPECT_GT(inked(kSampleColumn, kWidth - 20), 3 * inked(0, kSampleColumn - 4) / 2)
        << "a sample of ten letters, larger than the name";
}

TEST(LibraryFontFilter, HasAllFavoritesThisProjectAndTheLetters)
{
    ASSERT_TRUE(EnsureInterface());
    RegisterLibraryBrowserDialogTemplates();
    // The host is left without callbacks and without fonts. The filter's choices are fixed and
    // must be there all the same.
    CQN_VeskMyLibraryBrowserHost host;
    CQN_VeskMyLibraryView_Fonts view(host);
    ASSERT_TRUE(view.CreateModeless(CQN_VeskMyLibraryView_Fonts::kTemplate, 0));
    CQN_DialogDriver driver(view);
    std::vector<std::string> items;
    // Choose fails for an index past the last item, and that ends the loop. The result is 3 fixed
    // choices and 26 letters, 29 in all, with A at 3 and Z at 28.
    for (int i = 0; driver.Choose(CQN_VeskMyLibraryView_Fonts::Filter, i); ++i)
        items.push_back(driver.Text(CQN_VeskMyLibraryView_Fonts::Filter).ToUtf8String());
    ASSERT_EQ(items.size(), 29u);
    EXPECT_EQ(items[0], "All");
    EXPECT_EQ(items[1], "Favorites");
    EXPECT_EQ(items[2], "This Project");
    EXPECT_EQ(items[3], "A");
    EXPECT_EQ(items[28], "Z");
}

} // namespace

TEST_F(LibraryBrowser, APackageFontShowsItsOwnPictureInTheFontList)
{
    using F = CQN_VeskMyLibraryView_Fonts;
    // The picture is as high as a row, 22 pixels, so it can be drawn without scaling and its black
    // and white halves stay sharp where the pixels are read.
    fontfixtures::PictureOnlyPackages packages(fontfixtures::HalfBlackPng(22)); // one row high
    packageReader_ = &packages;
    std::unique_ptr<FontRecord> rose = fontfixtures::MakePackageFont("Rose Script");
    ASSERT_NE(rose, nullptr);
    fonts_.AddInstalledFont(std::move(rose));
    ASSERT_TRUE(browser_->SelectView(1));
    F* view = browser_->GetFontView();
    // The font joined the set after the window was built. The reload brings the list up to date
    // before the row of the new font is looked up.
    view->Reload();
    const std::vector<const FontRecord*>& listed = view->GetListedFonts();
    const auto it = std::find_if(listed.begin(), listed.end(), [](const FontRecord* font) {
        return font->GetFaceName().ToUtf8String() == "Rose Script";
    });
    ASSERT_NE(it, listed.end());

    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(400, 300, DrawingSurfaceKind::Image));
    // Paints straight onto an image and not onto the window, so the pixels can be read back. The
    // size of 400 by 300 has room for all six rows: 20 + 6 * 22 = 152.
    view->GetFontList().OnPaint(context, 400, 300);
    const CQN_DrawingPixels picture = context.CreateImage();
    // Rows of 22 pixels under a title strip of 20; the picture takes the
    // sample's place in the second column: black on its left half, white on its right.
    const int middle = 20 + static_cast<int>(it - listed.begin()) * 22 + 11;
    const auto grey = [&](int x) {
        // One of the four bytes is enough, because black and white have the same value in each
        // colour.
        return picture.pixels[(static_cast<std::size_t>(middle) * picture.width + x) * 4];
    };
    const int sample = CQN_VeskControlMyLibraryListView_Fonts::kNameWidth;
    // Five pixels into the column lies on the black half and thirty on the white one. Both are
    // needed: a plain background would pass the white check, and a solid block the black one.
    EXPECT_EQ(grey(sample + 5), 0);
    EXPECT_EQ(grey(sample + 30), 255);
    EXPECT_GE(packages.reads, 1);
}
