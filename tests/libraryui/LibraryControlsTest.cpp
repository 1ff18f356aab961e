// The library browser's controls and the Mat Template dialog, shown in
// windows of their own: grid cells by scale, tree texts, the font list's
// columns, the category list, and what OK and Cancel of the dialog do.
#include "libraryui/LibraryControls.h"
#include "document/page/Page.h"
#include "imaging/Image.h"
#include "library/ContentContext.h"
#include "library/LibraryFixtures.h"
#include "library/MyLibraryManager.h"
#include "libraryui/LibraryDialogs.h"
#include "ui/UiTest.h"
#include "ui/core/DialogTemplates.h"
#include "ui/preview/PreviewObjects.h"

#include "model/FontFixtures.h"
#include "model/font/FontRecord.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

using namespace libraryfixtures;

namespace {

// The ids tie the layout to the controls: Template() places a widget under each id and
// OnInitDialog() binds the matching member to it, so the two must use the same four.
enum : int { kGrid = 10, kTree = 11, kFonts = 12, kTabs = 13 };

// A window that is also the host of its own controls. The host calls just store their arguments in
// the public fields below, where a test reads them after acting on a control.
class Browser : public CQN_Dialog, public CQN_VeskMyLibraryViewHost
{
public:
    explicit Browser(const CQN_VeskContentContext& content) : grid(*this, content), tree(*this), tabs(*this)
    {
    }
    static Layout Template()
    {
        // The grid's minimum width of 400 is what the tests count columns from, for example 400 /
        // 50 = 8 cells in a row. A wider or narrower canvas would change the expected columns and
        // hit points.
        return Window("Library",
                      Column({Canvas(kTabs, "tabs").MinSize(400, 24),
                              Row({Tree(kTree).MinSize(160, 300), Canvas(kGrid, "thumbs").MinSize(400, 300),
                                   ListView(kFonts).MinSize(280, 300)})}));
    }
    bool OnInitDialog() override
    {
        // The chain stops at the first control that fails to bind and returns false, so a missing
        // id shows up when the window is created.
        return Bind(grid, kGrid) && Bind(tree, kTree) && Bind(fonts, kFonts) && Bind(tabs, kTabs);
    }
    // Keeps the bare pointer without owning the folder, so a test may compare it but must keep the
    // folder alive if it wants to use it.
    void ShowFolder(CQN_VeskFileEntry* folder) override { shownFolder = folder; }
    void SelectView(int index) override { selectedView = index; }
    void ShowEntryMenu(const EntryPtr& entry, int x, int y) override
    {
        menuEntry = entry;
        menuX = x;
        menuY = y;
    }
    [[nodiscard]] std::vector<CQN_WideString> GetViewTitles() const override
    {
        // The order matters: a title's place in this list is the index that SelectView() receives,
        // so 1 stands for "Fonts".
        return {CQN_WideString("Designs"), CQN_WideString("Fonts"), CQN_WideString("Projects")};
    }

    CQN_VeskControlMyLibraryThumbnails_MyLibrary grid;
    CQN_VeskControlMyLibraryTree_MyLibrary tree;
    CQN_VeskControlMyLibraryListView_Fonts fonts;
    CQN_VeskControlMyLibraryTabs tabs;
    CQN_VeskFileEntry* shownFolder = nullptr;
    // Starts at -1, which is no tab's index, so a test can tell a selection of the first tab from
    // no selection.
    int selectedView = -1;
    EntryPtr menuEntry;
    int menuX = 0, menuY = 0;
};

// Opens a fresh Browser window for each test and closes it afterwards. The tests then call the
// controls' methods directly rather than sending system input.
class LibraryControls : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The template must be registered before the window is created, since creation looks it up
        // by the same number.
        GetDialogTemplates().Register(990939, &Browser::Template);
        ASSERT_TRUE(browser.CreateModelessWindow(990939, nullptr, 0));
        browser.Show(true);
        // Works off the events queued by creating and showing the window before the test body
        // starts.
        ProcessPendingEvents();
    }
    void TearDown() override
    {
        (void)browser.DestroyModeless();
        // The window is destroyed first, while what the base fixture set up still stands. The
        // Browser object itself lives on until the fixture is destroyed.
        UiTest::TearDown();
    }
    // Declared before the browser because the browser's constructor takes it by reference: members
    // are built in this order and destroyed in reverse, so the content outlives the grid that was
    // given it.
    CQN_VeskContentContext content{LoadContentKey()};
    Browser browser{content};
};

} // namespace

TEST_F(LibraryControls, GridCellsFollowTheScaleAndThumbnailsAreMadeOnce)
{
    auto folder = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Cards"));
    const std::string dir = std::string(std::getenv("TMPDIR")) + "/grid";
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 5; ++i) {
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        const CQN_FilePath path(dir + "/s" + std::to_string(i) + ".svg");
        WriteText(path, SquareSvg());
        ASSERT_TRUE(entry->SetPath(path, 0));
        ASSERT_TRUE(folder->AddChild(entry));
    }
    browser.grid.ShowFolder(folder.get());
    // The cell's side is 100 times the scale. Five entries then fill one row of 10 columns (height
    // 40), one row of 8 (height 50) and two rows of 4 (height 180).
    for (const auto& [scale, cell] : {std::pair{0.4, 40}, std::pair{0.5, 50}, std::pair{0.9, 90}}) {
        browser.grid.SetScale(scale);
        EXPECT_EQ(browser.grid.GetCellSize(), cell) << scale;
        int width = 0, height = 0;
        browser.grid.GetContentSize(width, height);
        const int columns = browser.grid.GetColumns();
        EXPECT_EQ(columns, 400 / cell) << scale;
        // Division rounded up, so a partly filled row counts whole: at cells of 90, (5 + 4 - 1) /
        // 4 = 2 rows.
        EXPECT_EQ(height, ((5 + columns - 1) / columns) * cell) << scale;
    }
    // The loop left the scale at 0.9, so cells are 90 pixels. Point (95, 5) is row 0, column 1,
    // which is entry 1; (100, 95) is row 1, column 1, which would be entry 1 x 4 + 1 = 5, while
    // the last index is 4.
    EXPECT_EQ(browser.grid.EntryAt(95, 5), folder->Children()[1]);
    EXPECT_EQ(browser.grid.EntryAt(100, 95), nullptr) << "past the last entry";
    // a right click opens the entry's menu at the pointer's point of the screen
    CQN_IntRect screen;
    ASSERT_TRUE(browser.grid.GetScreenRect(screen));
    ASSERT_TRUE(browser.grid.OnRightMouseDown(95, 5, 0));
    EXPECT_EQ(browser.menuEntry, folder->Children()[1]);
    EXPECT_EQ(std::pair(browser.menuX, browser.menuY), std::pair(screen.left + 95, screen.top + 5));

    RegisterPreviewDrawing(); // as the program does at start-up
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(400, 300, DrawingSurfaceKind::Image));
    // Painted twice on purpose: if the second paint made its pictures anew, the count below would
    // be 10 instead of 5.
    browser.grid.OnPaint(context, 400, 300);
    browser.grid.OnPaint(context, 400, 300);
    EXPECT_EQ(browser.grid.ThumbnailsMade(), 5u) << "each thumbnail once";
    // the red square fills the middle of its cell's picture
    const CQN_DrawingPixels pixels = context.CreateImage();
    ASSERT_EQ(pixels.bitsPerPixel, 32);
    // Byte offset of the pixel at column 45, row 40, with four bytes a pixel and red first. It
    // lies in the first cell, which spans 0 to 89 both ways.
    const std::size_t middle = (static_cast<std::size_t>(40) * pixels.width + 45) * 4;
    EXPECT_GT(pixels.pixels[middle], 200) << "red";
    EXPECT_LT(pixels.pixels[middle + 1], 60) << "green";
    // Showing no folder empties the grid, and its content height falls to 0. It also makes the
    // grid let go of the bare folder pointer before the folder is destroyed.
    browser.grid.ShowFolder(nullptr);
    int width = 0, height = 0;
    browser.grid.GetContentSize(width, height);
    EXPECT_EQ(height, 0);
}

// A picture cache that knew entries by address alone would show the old entry's picture for a new
// one made in the same place. The test forces that reuse with a red and a blue file, so a stale
// picture is visible by its colour.
TEST_F(LibraryControls, AnEntryMadeWhereAFreedOneLayGetsItsOwnPicture)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed memory back, so no entry is made where a freed one lay";
#endif
    const std::string dir = std::string(std::getenv("TMPDIR")) + "/reuse";
    std::filesystem::create_directories(dir);
    std::string blueSvg = SquareSvg();
    // Replaces the seven characters of the colour by seven others. If the square's text ever
    // stopped containing that colour, find() would return npos and replace() would throw, so the
    // test cannot go on with two red files.
    blueSvg.replace(blueSvg.find("#ff0000"), 7, "#0000ff");
    WriteText(CQN_FilePath(dir + "/red.svg"), SquareSvg());
    WriteText(CQN_FilePath(dir + "/blue.svg"), blueSvg);
    RegisterPreviewDrawing();
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(400, 300, DrawingSurfaceKind::Image));
    // The centre of the first cell's picture, as red, green, blue.
    const auto centre = [&] {
        // Wiped to white before painting, because the surface is shared by all calls: otherwise
        // red left from an earlier call could be read back when the grid had drawn nothing.
        context.FillRect({0, 0, 400, 300}, 0xffffff);
        browser.grid.OnPaint(context, 400, 300);
        const CQN_DrawingPixels pixels = context.CreateImage();
        const std::size_t at = (static_cast<std::size_t>(40) * pixels.width + 50) * 4;
        return std::tuple<int, int, int>{pixels.pixels[at], pixels.pixels[at + 1], pixels.pixels[at + 2]};
    };
    // Makes a folder with one entry and reports the entry's address. The folder returned keeps the
    // entry alive; the bare address is for comparing and must not be followed once the folder is
    // gone. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    const auto folderOf = [&](const std::string& name, const CQN_VeskFileEntry** address) {
        auto folder = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Cards"));
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        *address = entry.get();
        EXPECT_TRUE(entry->SetPath(CQN_FilePath(dir + "/" + name), 0));
        EXPECT_TRUE(folder->AddChild(entry));
        return folder;
    };

    const CQN_VeskFileEntry* redAddress = nullptr;
    auto red = folderOf("red.svg", &redAddress);
    browser.grid.ShowFolder(red.get());
    EXPECT_EQ(centre(), std::tuple(255, 0, 0)) << "red";
    // The grid was given a bare pointer, so it has to drop the folder before the folder is freed
    // on the next line.
    browser.grid.ShowFolder(nullptr);
    red.reset(); // the folder and its entry are freed, as leaving a folder frees them

    // The allocator hands the freed place to the next entry of the same size.
    const CQN_VeskFileEntry* blueAddress = nullptr;
    // Holds the entries that landed elsewhere. Were they freed, the allocator could hand out the
    // same wrong place again and again; kept alive, they force the next try to another address.
    std::vector<std::shared_ptr<CQN_VeskFileEntryFolder>> others;
    auto blue = folderOf("blue.svg", &blueAddress);
    // Ends as soon as the address matches, which may be before the first round, and gives up after
    // 64 more entries so that an allocator that does not reuse the place cannot hang the test.
    for (int i = 0; i < 64 && blueAddress != redAddress; ++i) {
        others.push_back(std::move(blue));
        blue = folderOf("blue.svg", &blueAddress);
    }
    // Taken before the blue folder is shown, so the last check counts the work done for it alone:
    // exactly one new picture, where a wrong hit in the cache would add none.
    const std::size_t made = browser.grid.ThumbnailsMade();
    browser.grid.ShowFolder(blue.get());
    EXPECT_EQ(centre(), std::tuple(0, 0, 255)) << "blue, drawn from its own file";
    // Shows that the reuse really took place. Without it the colour check could pass merely
    // because the two entries had different addresses.
    EXPECT_EQ(blueAddress, redAddress) << "the case the cache must survive";
    EXPECT_EQ(browser.grid.ThumbnailsMade(), made + 1);
}

TEST_F(LibraryControls, PatternPicturesOfEveryKindShowFittedIntoTheirCellKeepingTheirAspect)
{
    // Red pictures twice as wide as high; the BMP and GIF made with ImageMagick.
    CQN_Image red;
    ASSERT_TRUE(red.Create(4, 2, 24));
    // Walks both rows as one run of three-byte pixels. That needs a row length divisible by three,
    // as 4 pixels x 3 bytes = 12 is.
    for (std::size_t i = 0; i < red.RowBytes() * 2; i += 3) {
        red.Pixels()[i] = 255;
        red.Pixels()[i + 1] = 0;
        red.Pixels()[i + 2] = 0;
    }
    const std::vector<std::uint8_t> jpeg = red.EncodeJpegToMemory();
    const std::vector<std::uint8_t> bmp{
        0x42, 0x4d, 0x4e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00,
        0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00,
        0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff};
    const std::vector<std::uint8_t> gif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x02, 0x00, 0xf0,
                                        0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04,
                                        0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x84, 0x6f, 0x05, 0x00, 0x3b};
    const std::string dir = std::string(std::getenv("TMPDIR")) + "/picture-grid";
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] :
         {std::pair{"red.jpg", jpeg}, std::pair{"red.bmp", bmp}, std::pair{"red.gif", gif}}) {
        const CQN_FilePath path(dir + "/" + name);
        // The string is built from a pair of iterators so that zero bytes in the picture are kept;
        // building it from a plain char pointer would stop at the first one.
        WriteText(path, std::string(bytes.begin(), bytes.end()));
        auto folder = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Patterns"));
        auto entry = std::make_shared<CQN_VeskFileEntryPattern>();
        ASSERT_TRUE(entry->SetPath(path, 0)) << name;
        ASSERT_TRUE(folder->AddChild(entry));

        browser.grid.ShowFolder(folder.get());
        browser.grid.SetScale(0.9); // cells of 90, pictures of 90 - 16 - 8 = 66 at (12, 4)
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(400, 300, DrawingSurfaceKind::Image));
        browser.grid.OnPaint(context, 400, 300);
        const CQN_DrawingPixels pixels = context.CreateImage();
        ASSERT_EQ(pixels.bitsPerPixel, 32);
        // Byte offset of a pixel's red value; green follows at + 1. The cast comes first so that
        // the product is computed in size_t.
        const auto at = [&](int x, int y) { return (static_cast<std::size_t>(y) * pixels.width + x) * 4; };
        // 66 x 33, centred: rows 20.5 to 53.5 of the cell
        for (const auto& [y, isRed] : {std::pair{37, true}, std::pair{30, true}, std::pair{44, true},
                                       std::pair{12, false}, std::pair{60, false}}) {
            // Low green is needed as well as high red, because a white pixel has high red too and
            // would otherwise count as part of the picture.
            EXPECT_EQ(pixels.pixels[at(45, y)] > 200 && pixels.pixels[at(45, y) + 1] < 60, isRed)
                << name << " " << y;
        }
        // The folder goes out of scope at the end of this round, so the grid must give up its
        // pointer first.
        browser.grid.ShowFolder(nullptr);
    }
}

TEST_F(LibraryControls, TreeItemsNameTheirFolderAndItsFileCount)
{
    CQN_VeskFileEntryFolder root(CQN_WideString("My Library"));
    auto cards = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Cards"));
    cards->path = CQN_FilePath("/library/Cards");
    // The test writes no files at these paths: the tree's texts and lookups need just the entries
    // and their paths.
    for (const char* name : {"/library/Cards/a.svg", "/library/Cards/b.svg", "/library/Cards/c.svg"}) {
        auto entry = std::make_shared<CQN_VeskFileEntrySvg>();
        ASSERT_TRUE(entry->SetPath(CQN_FilePath(name), 0));
        ASSERT_TRUE(cards->AddChild(entry));
    }
    auto empty = std::make_shared<CQN_VeskFileEntryFolder>(CQN_WideString("Empty"));
    ASSERT_TRUE(root.AddChild(cards));
    ASSERT_TRUE(root.AddChild(empty));

    // The root's item comes first because its children are inserted beneath the item returned
    // here.
    auto top = browser.tree.InsertEntryItem(&root, nullptr);
    browser.tree.InsertChildItems(&root, top, true);
    auto cardsItem = browser.tree.FindItemByEntry(cards.get(), nullptr);
    ASSERT_NE(cardsItem, nullptr);
    // The count follows the name in brackets: three children give "Cards (3)". A folder without
    // files shows its bare name, not "(0)".
    EXPECT_EQ(browser.tree.GetItemText(cardsItem), CQN_WideString("Cards (3)"));
    EXPECT_EQ(browser.tree.GetItemText(browser.tree.FindItemByEntry(empty.get(), nullptr)),
              CQN_WideString("Empty"));
    CQN_VeskFileEntry* found = nullptr;
    // The lookup by path returns the tree item and also hands back the entry through the last
    // argument; both must belong to the same folder as the lookup by entry above.
    EXPECT_EQ(browser.tree.FindItemByPath(CQN_FilePath("/library/Cards"), nullptr, &found), cardsItem);
    EXPECT_EQ(found, cards.get());

    // The folder is changed before its text is refreshed, as the text is worked out from the
    // children it has then: 3 - 1 = 2. The item found earlier stays valid and takes the new text.
    ASSERT_TRUE(cards->RemoveChild(cards->Children()[0].get()));
    browser.tree.RefreshItemText(nullptr, cards.get(), false);
    EXPECT_EQ(browser.tree.GetItemText(cardsItem), CQN_WideString("Cards (2)"));
    // Calls the selection handler directly. It passes the item's entry on to the host's
    // ShowFolder(), which the Browser records.
    browser.tree.OnItemSelected(cardsItem);
    EXPECT_EQ(browser.shownFolder, cards.get());
}

TEST_F(LibraryControls, TheFontListHasItsTwoColumnsAndOwnsItsRows)
{
    EXPECT_EQ(CQN_VeskControlMyLibraryListView_Fonts::ColumnTitles(),
              (std::vector<CQN_WideString>{CQN_WideString("Name"), CQN_WideString("Sample")}));
    EXPECT_EQ(browser.fonts.GetColumnWidth(0), 120);
    EXPECT_EQ(browser.fonts.GetColumnWidth(1), 150);
    // Makes one row for each name. The view's items and the rows behind them are counted
    // separately because the two must stay in step, when filled and again after Empty().
    browser.fonts.Fill({CQN_WideString("Arimo"), CQN_WideString("Cousine")});
    ASSERT_EQ(browser.fonts.GetItemCount(), 2);
    ASSERT_EQ(browser.fonts.Rows().size(), 2u);
    EXPECT_EQ(browser.fonts.Rows()[1]->folderKind, FolderKind::FontFolder);
    browser.fonts.Empty();
    EXPECT_EQ(browser.fonts.GetItemCount(), 0);
    EXPECT_TRUE(browser.fonts.Rows().empty());
}

TEST_F(LibraryControls, TabsListTheViewsAndAClickSelectsOne)
{
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(400, 24, DrawingSurfaceKind::Image));
    browser.tabs.OnPaint(context, 400, 24);
    // The first tab has to start at the left edge. If it did not, the scan below would stop at x =
    // 0 straight away and would not lead to the second tab.
    const int second = browser.tabs.TabAt(0) == 0 ? 1 : -1;
    ASSERT_EQ(second, 1);
    int x = 0;
    // Finds the tab boundary by walking right to the first pixel outside tab 0, so the test
    // depends on no text width. The click goes one pixel further, into the next tab.
    while (browser.tabs.TabAt(x) == 0)
        ++x;
    EXPECT_TRUE(browser.tabs.OnMouseDown(x + 1, 5, 0));
    EXPECT_EQ(browser.selectedView, 1);
    // The three titles do not fill the 400 pixels, so a press on the last column hits no tab and
    // is reported as not handled.
    EXPECT_FALSE(browser.tabs.OnMouseDown(399, 5, 0)) << "past the last tab";
}

TEST(LibraryCategories, FortySevenTextsFromNoCategoryToWedding)
{
    const auto& categories = LibraryCategories();
    ASSERT_EQ(categories.size(), 47u);
    EXPECT_EQ(categories.front(), CQN_WideString("<Select a Category>"));
    EXPECT_EQ(categories.back(), CQN_WideString("Wedding"));
    // The last of 47 texts has index 46. An unknown text gives 0, the same index as the "<Select a
    // Category>" entry, so a caller cannot tell the two apart and should read 0 as no category.
    EXPECT_EQ(FindLibraryCategory(CQN_WideString("Wedding")), 46);
    EXPECT_EQ(FindLibraryCategory(CQN_WideString("Cards")), 9);
    EXPECT_EQ(FindLibraryCategory(CQN_WideString("no such")), 0);
}

namespace {

// Sets up a library of templates in a temporary folder and an empty page to lay them on. The page
// lives as long as the fixture, so several dialogs run in one test act on the same page one after
// another.
class MatTemplateDialog : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root = std::string(std::getenv("TMPDIR")) + "/mat-templates";
        folders = MakeFolders(root);
        // The databases are opened before the manager that is built on them, and the manager is
        // opened before a dialog uses it.
        ASSERT_TRUE(indexes.OpenAll(folders.Get(AppFolder::Data)));
        templates = std::make_unique<CQN_VeskMyLibraryManager_Canvas>(folders, indexes, content);
        ASSERT_TRUE(templates->Open());
        RegisterLibraryDialogTemplates();
    }
    // Runs the dialog modally with a script in the user's place and returns the id that ended it.
    // The script has to close the dialog by a click, since DoModal() does not return before that.
    int Run(const std::function<void(CQN_VeskMyCanvasDialog&, CQN_DialogDriver&)>& script)
    {
        CQN_VeskMyCanvasDialog dialog(*templates, content, page);
        // Posted before DoModal(), because that call blocks; the dialog's own event loop then
        // picks the script up. The dialog can be captured by reference as it outlives the loop,
        // while the script is copied.
        PostToInterfaceThread([&dialog, script] {
            CQN_DialogDriver driver(dialog);
            script(dialog, driver);
        });
        return dialog.DoModal(CQN_VeskMyCanvasDialog::kTemplate, nullptr, CQN_VeskMyCanvasDialog::kTemplate);
    }
    std::string root;
    CQN_AppFolders folders;
    CQN_VeskContentContext content{LoadContentKey()};
    LibraryDatabaseList indexes;
    // Declared after the folders, content and databases it is made from, so it is destroyed before
    // them.
    std::unique_ptr<CQN_VeskMyLibraryManager_Canvas> templates;
    CQN_VeskPage page{nullptr};
};

} // namespace

TEST_F(MatTemplateDialog, OkLaysTheChosenTemplateOnThePageAndCancelChangesNothing)
{
    // Cancel on an untouched page: it must neither lay a template nor switch the template display
    // on.
    EXPECT_EQ(Run([](CQN_VeskMyCanvasDialog&, CQN_DialogDriver& d) { d.Click(kIdCancel); }), kIdCancel);
    EXPECT_EQ(page.GetCanvas(), nullptr);
    EXPECT_FALSE(page.show_template);

    // The shipped templates in name order: "Envelope", then "Greeting Card".
    EXPECT_EQ(Run([](CQN_VeskMyCanvasDialog& dialog, CQN_DialogDriver& d) {
                  ASSERT_EQ(dialog.GetTemplates().size(), 2u);
                  EXPECT_TRUE(dialog.SelectTemplate(1));
                  d.Click(kIdOk);
              }),
              kIdOk);
    ASSERT_NE(page.GetCanvas(), nullptr);
    EXPECT_TRUE(page.show_template);
    EXPECT_EQ(page.GetCanvas()->name, CQN_WideString("Greeting Card"));
    double width = 0, height = 0;
    page.GetCanvas()->GetSize(width, height);
    EXPECT_NEAR(width, 10.0, 0.05);
    EXPECT_NEAR(height, 7.0, 0.05);

    // Remembers the object itself, not its name or size. Choosing another template and then
    // cancelling must leave this very object in place, so selecting alone may not touch the page.
    const CQN_VeskObject* laid = page.GetCanvas();
    EXPECT_EQ(Run([](CQN_VeskMyCanvasDialog& dialog, CQN_DialogDriver& d) {
                  EXPECT_TRUE(dialog.SelectTemplate(0));
                  d.Click(kIdCancel);
              }),
              kIdCancel);
    EXPECT_EQ(page.GetCanvas(), laid) << "Cancel keeps the template that lies there";
}

#include "libraryui/ImportDialogs.h"
#include "ui/files/FileDialog.h"

TEST_F(MatTemplateDialog, ImportShapesWritesTheChosenDesignsIntoTheFolderWithTheirDescription)
{
    CQN_VeskMyLibraryManager_MyLibrary designs(folders, indexes, content);
    ASSERT_TRUE(designs.Open());
    std::vector<CQN_FilePath> files;
    // All three files hold the same SVG text, so notes.txt can be told apart by its name alone.
    // That is why two are imported below and not three.
    for (const char* name : {"a.svg", "b.svg", "notes.txt"}) {
        files.emplace_back(root + "/" + name);
        WriteText(files.back(), SquareSvg());
    }
    // Answers the file dialog in the user's place with the three files, and checks that the
    // request allows more than one. The function refers to local variables, so it has to be taken
    // away again before the test ends.
    SetFileDialogResponder([&](const CQN_FileDialogRequest& request, FileDialogMode) {
        EXPECT_NE(request.flags & FileRequestFlag::MultipleFiles, 0u);
        return CQN_FileChoice{true, files, 0};
    });
    CQN_FilePath target = folders.Get(AppFolder::Designs);
    target.AppendComponent("Cards");
    CQN_VeskImportShapesDialog dialog(designs, target);
    // Queued before the modal call for the same reason as in Run(): the steps are carried out
    // inside the dialog's event loop.
    PostToInterfaceThread([&dialog] {
        CQN_DialogDriver d(dialog);
        d.Click(kIdOk);
        // OK on an empty list must leave the dialog open. Had it closed here, the steps that
        // follow would have no dialog to act on.
        EXPECT_FALSE(dialog.HasEnded()) << "nothing listed yet";
        d.Click(CQN_VeskImportShapesDialog::AddFiles);
        d.Type(CQN_VeskImportShapesDialog::Artist, "Bea");
        d.Choose(CQN_VeskImportShapesDialog::Category, 9); // "Cards"
        // Cleared before typing so that the field holds just "1.50", whatever text stood there
        // before.
        d.ClearText(CQN_VeskImportShapesDialog::Price);
        d.Type(CQN_VeskImportShapesDialog::Price, "1.50");
        d.Click(kIdOk);
    });
    ASSERT_EQ(
        dialog.DoModal(CQN_VeskImportShapesDialog::kTemplate, nullptr, CQN_VeskImportShapesDialog::kDialogId),
        kIdOk);
    // Removes the responder, which refers to this test's file list, before that list goes out of
    // scope.
    SetFileDialogResponder({});
    EXPECT_EQ(dialog.GetImported(), 2) << "the text file is no design";
    // A copy, since AppendComponent() changes the path it is called on. The imported file keeps
    // its own name inside the target folder, and the index is asked for it by its full path in
    // UTF-8.
    CQN_FilePath written = target;
    written.AppendComponent("b.svg");
    const auto row = designs.GetIndex().Find(written.GetPathUtf8());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->artist, CQN_WideString("Bea"));
    // Index 9 was chosen in the list, but the row stores the category's text, the one
    // LibraryCategories() has at that index.
    EXPECT_EQ(row->category, CQN_WideString("Cards"));
}

TEST(LibraryScrollBar, TheThumbIsDraggedAcrossTheRangeAndPressesBesideItMoveAPage)
{
    // a bar 100 pixels tall over 300 pixels more than it shows: the thumb is
    // a quarter of the track (100 of 400), 75 pixels of room to move in
    CQN_VeskControlMyLibraryScrollBar bar;
    // One wheel notch moves three of these steps, so 3 x 10 = 30, which takes the position from
    // 100 to 130 in the list below.
    bar.lineStep = 10;
    (void)bar.OnResize(CQN_VeskControlMyLibraryScrollBar::kWidth, 100);
    bar.SetRangeMax(300);
    // Collects what the bar reports to its listeners, so moves made by the user can be told from
    // moves made by the program.
    std::vector<long> told;
    bar.positionEvent.Connect([&told](long position) { told.push_back(position); });

    // A position outside the range is refused, not cut to fit. The wheel and the thumb behave
    // differently: they stop at the ends.
    EXPECT_FALSE(bar.SetPosition(301)) << "outside the range";
    EXPECT_TRUE(bar.SetPosition(0));
    EXPECT_TRUE(told.empty()) << "the program's own moves are not told";

    // One action and the position expected after it. The steps build on each other, each starting
    // where the one before it ended, so their order cannot be changed.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int position;
    };
    // With 75 pixels of room for 300 positions, a pixel of drag is worth 4. The thumb grabbed at 5
    // and moved to 80 travels 75 x 4 = 300. Moved back to 5 + 37 + 1 = 43 it stands 38 pixels
    // down, so 38 x 4 = 152. The last press, at y = 1, is above the thumb and takes off a page of
    // 100, leaving 52.
    const std::vector<Step> steps = {
        {"a press below the thumb moves a page", [&] { (void)bar.OnMouseDown(7, 90, 0); }, 100},
        {"the wheel turned down moves three steps", [&] { (void)bar.OnWheel(-120); }, 130},
        {"the wheel turned up past the top stops there",
         [&] {
             // Five notches of 30 already cover the 130 left to the top; the other five check that
             // the position stays at 0.
             for (int i = 0; i < 10; ++i)
                 (void)bar.OnWheel(120);
         },
         0},
        // the thumb grabbed 5 pixels into it and pulled by the whole room
        {"the thumb pulled to the end reaches the range's end",
         [&] {
             (void)bar.OnMouseDown(7, 5, 0);
             (void)bar.OnMouseMove(7, 5 + 75, 0);
         },
         300},
        {"and pulled back half way, half the range",
         [&] {
             (void)bar.OnMouseMove(7, 5 + 75 / 2 + 1, 0);
             (void)bar.OnMouseUp(7, 0, 0);
         },
         152},
        {"a move after the release drags nothing", [&] { (void)bar.OnMouseMove(7, 0, 0); }, 152},
        {"a press above the thumb moves a page up", [&] { (void)bar.OnMouseDown(7, 1, 0); }, 52},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(bar.GetPosition(), step.position) << step.what;
    }
    // Moves made with the mouse are reported, and the last report matches the position the bar
    // ended on.
    EXPECT_EQ(told.back(), 52);

    bar.SetRangeMax(20);
    // Shrinking the range pulls the position along: 52 lies beyond the new end and becomes 20.
    EXPECT_EQ(bar.GetPosition(), 20) << "a smaller range keeps the position inside it";
}

namespace {

// The character map of Liberation Sans Regular as fontconfig reads the
// installed file: the code points the font maps, in ranges.
constexpr const char* kLiberationSansCharset =
    "20-7e a0-17f 192 1fa-1ff 218-21b 2c6-2c7 2c9 2d8-2dd 37e 384-38a 38c 38e-3a1 3a3-3ce 400-45f "
    "472-473 490-491 1e80-1e85 1ef2-1ef3 2010-2011 2013-2015 2017-201e 2020-2022 2026 2030 "
    "2032-2033 2039-203a 203c 203e 2044 207f 20a3-20a4 20a7 20ac 2105 2113 2116 2122 2126 212e "
    "215b-215e 2190-2195 21a8 2202 2206 220f 2211-2212 2215 2219-221a 221e-221f 2229 222b 2248 "
    "2260-2261 2264-2265 2302 2310 2320-2321 2500 2502 250c 2510 2514 2518 251c 2524 252c 2534 "
    "253c 2550-256c 2580 2584 2588 258c 2590-2593 25a0-25a1 25aa-25ac 25b2 25ba 25bc 25c4 "
    "25ca-25cb 25cf 25d8-25d9 25e6 263a-263c 2640 2642 2660 2663 2665-2666 266a-266c f001-f002 "
    "f005 fb01-fb02";

// Turns words of hexadecimal code points into a set. "2c6-2c7" gives both ends and all between; a
// word without a dash, such as "192", gives itself.
std::set<char16_t> ParseCharset(const std::string& ranges)
{
    std::set<char16_t> codes;
    std::istringstream words(ranges);
    for (std::string word; words >> word;) {
        const std::size_t dash = word.find('-');
        const unsigned first = std::stoul(word.substr(0, dash), nullptr, 16);
        const unsigned last =
            dash == std::string::npos ? first : std::stoul(word.substr(dash + 1), nullptr, 16);
        // Counts in unsigned rather than char16_t, so that a range ending at ffff would still end
        // the loop instead of wrapping round to 0.
        for (unsigned c = first; c <= last; ++c)
            codes.insert(static_cast<char16_t>(c));
    }
    return codes;
}

} // namespace

// The grid of a font file offers the characters the font draws, in character
// order, accented letters and symbols included, up to its last character.
TEST(LibraryFontCharacters, TheGridOffersEveryCharacterTheFontDraws)
{
    const CQN_FilePath file("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    if (!file.IsRegularFile())
        GTEST_SKIP() << "Liberation Sans is not installed";
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(file));
    CQN_VeskControlMyLibraryThumbnails_Fonts grid;
    // The grid is given a pointer to the font, which is declared first and so outlives it.
    grid.ShowFont(&font);
    (void)grid.OnResize(400, 300);
    const int cell = grid.GetCellSize();
    std::vector<char16_t> offered;
    // Probes one pixel inside the corner of each cell, row after row, far below the 300 pixels of
    // the window, and stops at the first row without a character. CharacterAt() gives 0 where
    // there is none. The limit of 2000 rows just keeps a faulty grid from looping for ever.
    for (int row = 0; row < 2000; ++row) {
        bool any = false;
        for (int column = 0; column < grid.GetColumns(); ++column)
            if (const char16_t c = grid.CharacterAt(column * cell + 1, row * cell + 1)) {
                offered.push_back(c);
                any = true;
            }
        if (!any)
            break;
    }
    ASSERT_FALSE(offered.empty());
    // is_sorted() lets equal neighbours pass, so adjacent_find() is needed as well; together they
    // demand strictly rising codes.
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()) &&
                std::adjacent_find(offered.begin(), offered.end()) == offered.end())
        << "in character order, each once";
    const std::set<char16_t> mapped = ParseCharset(kLiberationSansCharset);
    // Checked in one direction only: what is offered must be mapped, but not the reverse, since
    // the font also maps characters such as the space that draw nothing and are left out.
    for (const char16_t c : offered)
        EXPECT_TRUE(mapped.count(c)) << "not in the font's map: U+" << std::hex << unsigned(c);
    EXPECT_EQ(offered.front(), u'!') << "the space draws nothing";
    EXPECT_EQ(offered.back(), u'\uFB02') << "the font's last character";
    const std::set<char16_t> shown(offered.begin(), offered.end());
    // Samples from different ranges of the map, such as U+0416 from 400-45f, along with codes that
    // stand alone in it, such as U+0192 and U+20AC.
    for (const char16_t c : {u'\u00E9', u'\u0151', u'\u0192', u'\u03A9', u'\u0416', u'\u1E81', u'\u20AC',
                             u'\u2122', u'\u221E', u'\u2665'})
        EXPECT_TRUE(shown.count(c)) << "U+" << std::hex << unsigned(c);
    EXPECT_FALSE(shown.count(u'\u00A0')) << "the no-break space draws nothing";

    // The wheel reaches the last character too, though only the first cells
    // are made when the font is shown.
    CQN_VeskControlMyLibraryThumbnails_Fonts scrolled;
    // A second grid, so that nothing the probing above did to the first can help the wheel reach
    // the end.
    scrolled.ShowFont(&font);
    (void)scrolled.OnResize(400, 300);
    // Many more turns than the end needs: the surplus ones must leave the last row in view.
    for (int step = 0; step < 1000; ++step)
        (void)scrolled.OnWheel(-120);
    char16_t last = 0;
    // Looks at the visible rows only, y = 1, 51 and so on for cells of 50. Empty cells give 0,
    // which cannot lower the maximum.
    for (int y = 1; y < 300; y += cell)
        for (int column = 0; column < scrolled.GetColumns(); ++column)
            last = std::max(last, scrolled.CharacterAt(column * cell + 1, y));
    EXPECT_EQ(last, u'\uFB02');
}

namespace {

/// The box of the dark pixels inside a character's cell of the painted grid
/// (its light frame left out): width and height in pixels, 0 when empty.
struct InkBox
{
    int width = 0, height = 0;
};

// Paints the whole grid off screen, finds the character's cell and measures the ink in it. The
// result is an empty box if the surface cannot be made, the character is not in view or its cell
// has no dark pixel, so callers should check for a size and not just for a small one.
InkBox PaintedInk(const FontRecord& font, char16_t character)
{
    RegisterPreviewDrawing(); // as the program does at start-up
    CQN_VeskControlMyLibraryThumbnails_Fonts grid;
    grid.ShowFont(&font);
    // Tall enough for 1000 / 50 = 20 rows of 8 cells without scrolling. That is 160 characters,
    // more than the 94 from "!" to "~", so the letters asked for below are in view.
    constexpr int kWidth = 400, kHeight = 1000;
    (void)grid.OnResize(kWidth, kHeight);
    const int cell = grid.GetCellSize();
    CQN_DrawingContext context;
    if (!context.CreateSurface(kWidth, kHeight, DrawingSurfaceKind::Image))
        return {};
    grid.OnPaint(context, kWidth, kHeight);
    const CQN_DrawingPixels pixels = context.CreateImage();
    for (int top = 0; top + cell <= kHeight; top += cell)
        for (int left = 0; left + cell <= grid.GetColumns() * cell; left += cell) {
            if (grid.CharacterAt(left + 1, top + 1) != character)
                continue;
            // The limits start inside out, so the first dark pixel sets all four. If x1 is still
            // -1 at the end, nothing was found.
            int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
            // Skips 4 pixels on every side to leave the frame out. In a cell of 50 that leaves 42,
            // enough for the 38 a letter may fill with 2 to spare on each side. A pixel counts as
            // ink when its red value is below 200, so faint smoothed edges are ignored.
            for (int y = top + 4; y < top + cell - 4; ++y)
                for (int x = left + 4; x < left + cell - 4; ++x)
                    if (pixels.pixels[(static_cast<std::size_t>(y) * pixels.width + x) * 4] < 200) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            // Both ends belong to the box, hence the + 1: a stroke in a single column has x0 equal
            // to x1 and is 1 wide.
            return x1 < 0 ? InkBox{} : InkBox{x1 - x0 + 1, y1 - y0 + 1};
        }
    return {};
}

} // namespace

// Every character is drawn at the one scale that fits the font's widest and
// tallest letters into the cell's inner 38 pixels (a cell of 50).
TEST(LibraryFontCharacters, CharactersAreDrawnAtTheFontsOneScale)
{
    // The single-line font's strokes: "I" is 700 units high and "-" 450 wide,
    // where its tallest letters are 700 high: 38 and 24.4 pixels.
    FontRecord single;
    ASSERT_TRUE(single.LoadFromFile(fontfixtures::SingleLineFont()));
    const InkBox i = PaintedInk(single, u'I');
    EXPECT_NEAR(i.height, 38, 1.5) << "a vertical stroke";
    // Up to 2, as a thin line that falls between two pixel columns darkens both.
    EXPECT_LE(i.width, 2);
    const InkBox dash = PaintedInk(single, u'-');
    EXPECT_NEAR(dash.width, 24.4, 1.5) << "a horizontal stroke";
    EXPECT_LE(dash.height, 2);

    // Narrow letters as tall as wide ones: FreeType gives "l", "i" and "k"
    // of DejaVu Sans the same outline height, 1556 units of 2048, and "W"
    // the widest extent, 1890: 38 x 1556 / 1890 = 31.3 pixels.
    const CQN_FilePath file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!file.IsRegularFile())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontRecord sans;
    ASSERT_TRUE(sans.LoadFromFile(file));
    const InkBox k = PaintedInk(sans, u'k');
    EXPECT_NEAR(k.height, 31.3, 1.5);
    // Compared with the measured "k" and not with the computed height. Were letters fitted to the
    // cell one by one, the slim "l" and "i" would grow to about 38 pixels and differ clearly from
    // "k".
    for (const char16_t narrow : {u'l', u'i'})
        EXPECT_NEAR(PaintedInk(sans, narrow).height, k.height, 1) << static_cast<char>(narrow);
}

// The pane's bar scrolls the font's grid: one pull of its thumb to the end of
// the track shows the font's last character in the bottom row, a press
// below the thumb moves a page, and the wheel over the grid moves the bar.
TEST(LibraryFontCharacters, TheBarScrollsTheGridToTheLastCharacterAndFollowsTheWheel)
{
    const CQN_FilePath file("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    if (!file.IsRegularFile())
        GTEST_SKIP() << "Liberation Sans is not installed";
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(file));
    CQN_VeskControlMyLibraryScrollBar bar;
    (void)bar.OnResize(CQN_VeskControlMyLibraryScrollBar::kWidth, 300);
    CQN_VeskControlMyLibraryThumbnails_Fonts grid;
    (void)grid.OnResize(400, 300);
    // The bar is joined to the grid before the font is shown, so that showing the font can set the
    // bar's range. The bar is also declared first, and so outlives the grid that points to it.
    grid.SetScrollBar(&bar);
    grid.ShowFont(&font);
    const int cell = grid.GetCellSize();
    // The figures further down rest on these two values, so the test stops here if either changes.
    ASSERT_EQ(cell, 50);
    ASSERT_EQ(grid.GetColumns(), 8);
    // fc-query counts 668 characters in the font's map: 84 rows of 8, less
    // the window's 300 pixels, until the cells at the end are built.
    EXPECT_EQ(bar.GetRangeMax(), 84 * cell - 300);

    // The highest character in the window at the current scroll position. The points are relative
    // to the window, so the same six rows of points show other characters after scrolling.
    const auto lastShown = [&] {
        char16_t last = 0;
        for (int y = 1; y < 300; y += cell)
            for (int column = 0; column < grid.GetColumns(); ++column)
                last = std::max(last, grid.CharacterAt(column * cell + 1, y));
        return last;
    };

    // The last pixel of the track. The thumb stands at the top, so the press counts as below it
    // and moves by the bar's height of 300.
    EXPECT_TRUE(bar.OnMouseDown(7, 299, 0)) << "below the thumb";
    EXPECT_EQ(bar.GetPosition(), 300) << "a page";
    EXPECT_EQ(grid.GetScrollY(), 300);
    // 300 pixels are 6 rows of 50, so 6 x 8 = 48 characters have scrolled away. "!" is code 33,
    // and 33 + 48 = 81 is "Q".
    EXPECT_EQ(grid.CharacterAt(1, 1), u'Q') << "the 7th row starts with the 49th character, from \"!\" on";

    // A notch over the grid moves 10 pixels here, and both sides must agree on the new position;
    // the notch back returns to 300 exactly.
    EXPECT_TRUE(grid.OnWheel(-120));
    EXPECT_EQ(grid.GetScrollY(), 310);
    EXPECT_EQ(bar.GetPosition(), 310) << "the wheel moves the bar";
    EXPECT_TRUE(grid.OnWheel(120));
    EXPECT_EQ(bar.GetPosition(), 300);

    // The thumb pulled from the top of the track to its very end.
    grid.ScrollTo(0);
    // Scrolling the grid from the program moves the bar as well. The thumb must be back at the
    // top, or the press at y = 1 would count as a page move and not take hold of it.
    ASSERT_EQ(bar.GetPosition(), 0);
    ASSERT_TRUE(bar.OnMouseDown(7, 1, 0));
    (void)bar.OnMouseMove(7, 2000, 0);
    (void)bar.OnMouseUp(7, 2000, 0);
    // The pointer went to 2000, far past the 300-pixel track, and the thumb has to stop at the end
    // all the same.
    EXPECT_EQ(lastShown(), u'\uFB02') << "the font's last character";
    EXPECT_EQ(grid.GetScrollY(), bar.GetPosition());
    EXPECT_EQ(bar.GetPosition(), bar.GetRangeMax()) << "the bar stands at its end";
    // The bottom row begins at 300 - 50 = 250, so the probe at 251 has to hit a character. The one
    // at 301 looks just below the window, where no further row may follow.
    EXPECT_NE(grid.CharacterAt(1, 300 - cell + 1), 0) << "the last row lies whole at the bottom";
    EXPECT_EQ(grid.CharacterAt(1, 300 + 1), 0) << "nothing below it";
    const int end = bar.GetPosition();
    // The wheel is still reported as handled at the end of the range, though the position stays as
    // it was.
    EXPECT_TRUE(grid.OnWheel(-120));
    EXPECT_EQ(bar.GetPosition(), end) << "a step past the end leaves the position";
}
