// Documents: the mat setters and their limits, orientation with rotation,
// cuttable area and origin from the cutter, pages and their moves, the open
// document list; and the tile layout of a page.

#include "document/ShapeCodec.h"

#include "document/CurrentCutter.h"
#include "document/DataList.h"
#include "document/PathUSBCommands.h"
#include "document/mat/MatSizes.h"
#include "document/undo/UndoManager.h"

#include "foundation/prefs/PrefsManager.h"
#include "imaging/codecs/Png.h"
#include "model/image/ObjectImage.h"

#include <array>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

using documentfixtures::MakeRect;

namespace {

// Stands in for a cutter that the document code asks for margins and an origin corner. A test can
// change the fields while the cutter is registered, and the next query returns the new values.
// With the defaults, all four margins are zero.
class FakeCutter : public CQN_VeskCurrentCutter
{
public:
    bool GetMargins(double& l, double& r, double& t, double& b) const override
    {
        // The output order is left, right, top, bottom, not clockwise, so a mix-up here would
        // still compile and swap two edges.
        l = left, r = right, t = top, b = bottom;
        return true;
    }
    int GetOriginCorner() const override { return corner; }
    void MarkRegMarksChanged() override { ++marksChanged; }
    double left = 0, right = 0, top = 0, bottom = 0;
    int corner = 0;
    // Counts the notifications, so a test can check both that one was sent and that none was.
    int marksChanged = 0;
};

/// Registers a cutter for one test.
struct CutterGuard
{
    // The guard stores no pointer and owns nothing. Declare it after the cutter: locals are
    // destroyed in reverse order, so the source is cleared while the cutter still exists, even
    // when a failed ASSERT leaves the test early.
    explicit CutterGuard(CQN_VeskCurrentCutter* c) { SetCurrentCutterSource(c); }
    // Resets the source to none rather than to whatever was registered before, so guards do not
    // nest.
    ~CutterGuard() { SetCurrentCutterSource(nullptr); }
};

TEST(Document, MatSizeSettersKeepTheirLimits)
{
    // Each row holds one setter call, the result it must return and the size the document must
    // have afterwards. For a refused call, x and y are the untouched default of 12000 by 12000.
    struct Case
    {
        const char* what;
        std::function<bool(CQN_VeskDocument&)> set;
        bool ok;
        std::int32_t x, y;
    };
    // The upper limit is read from the program rather than written out, so the row that goes one
    // past it stays right if the limit changes.
    const std::int32_t maxX = MaterialLimits().max_width_thou;
    // The swapped row passes 12 and then 24 and expects a width of 24000: that setter takes the
    // height first.
    for (const Case& c : std::initializer_list<Case>{
             {"999 refused", [](auto& d) { return d.SetMatSize(999, 12000); }, false, 12000, 12000},
             {"1000 by 1000", [](auto& d) { return d.SetMatSize(1000, 1000); }, true, 1000, 1000},
             {"past the largest x", [&](auto& d) { return d.SetMatSize(maxX + 1, 1000); }, false, 12000,
              12000},
             {"inches", [](auto& d) { return d.SetMatSizeInches(12.5, 12.0); }, true, 12500, 12000},
             {"inches truncate", [](auto& d) { return d.SetMatSizeInches(12.0009, 12.0); }, true, 12000,
              12000},
             {"swapped", [](auto& d) { return d.SetMatSizeSwapped(12.0, 24.0); }, true, 24000, 12000},
         }) {
        // A new document for each row keeps an accepted size from hiding what a refused call
        // leaves behind.
        CQN_VeskDocument doc;
        EXPECT_EQ(c.set(doc), c.ok) << c.what;
        EXPECT_EQ(doc.mat_wu, c.x) << c.what;
        EXPECT_EQ(doc.mat_hu, c.y) << c.what;
        // The material width has to follow the mat width, both after a change and after a refusal.
        EXPECT_EQ(doc.material_wu, c.x) << c.what;
    }
}

// A mat size in inches with two decimals, as a project file stores it, keeps
// its last thousandth: 8.03 times 1000 is 8029.999... in binary floating point,
// yet the mat is 8.030 inches wide. Truncation drops only digits past the
// third decimal (12.0009 stays 12.000).
TEST(Document, InchSizesWithFewDecimalsKeepTheirLastThousandth)
{
    struct Case
    {
        double x, y;
        std::int32_t wx, wy;
    };
    for (const auto& [x, y, wx, wy] : std::initializer_list<Case>{
             {8.03, 12.0, 8030, 12000}, {16.13, 32.3, 16130, 32300}, {12.0009, 12.0, 12000, 12000}}) {
        CQN_VeskDocument doc;
        ASSERT_TRUE(doc.SetMatSizeInches(x, y)) << x;
        EXPECT_EQ(doc.mat_wu, wx) << x;
        EXPECT_EQ(doc.mat_hu, wy) << y;
        // With the height passed first, the same pair must give the same mat, so both inch setters
        // have to convert to thousandths alike.
        ASSERT_TRUE(doc.SetMatSizeSwapped(y, x)) << x;
        EXPECT_EQ(doc.mat_wu, wx) << x;
        EXPECT_EQ(doc.mat_hu, wy) << y;
    }
}

TEST(Document, ReportedSizeFollowsOrientationAndResetRestoresTheDefaults)
{
    CQN_VeskDocument doc;
    ASSERT_TRUE(doc.SetMatSize(24000, 12000));
    double a = 0, b = 0;
    // The document starts out Vertical, and the stored 24000 by 12000 is reported as 12 by 24. The
    // exchange happens in the report; the stored fields keep their order.
    doc.GetMatSizeInches(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(12.0, 24.0)) << "orientation 1 exchanges them";
    // Writing the field directly changes how the size is reported without going through
    // SetMatOrientation, which also turns the objects.
    doc.orientation = MatOrientation::Horizontal;
    doc.GetMatSizeInches(a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(24.0, 12.0));

    // Gives Reset a page to remove, so the count of zero below means something.
    doc.AddNewPage();
    doc.Reset();
    EXPECT_EQ(doc.mat_wu, 12000);
    EXPECT_EQ(doc.orientation, MatOrientation::Vertical);
    EXPECT_EQ(doc.PageCount(), 0u);
    // The order is left, right, top, bottom. No cutter is registered in this test, so the cuttable
    // area is the whole default mat.
    EXPECT_EQ((std::vector<double>{doc.cut_left, doc.cut_right, doc.cut_top, doc.cut_bottom}),
              (std::vector<double>{0, 12, 0, 12}));
}

TEST(Document, CuttableAreaAndOriginComeFromTheCutter)
{
    FakeCutter cutter;
    cutter.left = 0.5, cutter.right = 0.25, cutter.top = 1, cutter.bottom = 0.75;
    // The cutter has to be registered before the mat is sized, because the cuttable area checked
    // below is built from its margins.
    CutterGuard guard(&cutter);
    CQN_VeskDocument doc;
    ASSERT_TRUE(doc.SetMatSize(12000, 24000));
    EXPECT_DOUBLE_EQ(doc.cut_left, 0.5);
    // The cuttable area is kept as edge positions, not as widths: 12 - 0.25 gives 11.75 at the
    // right, and 24 - 0.75 gives 23.25 at the bottom.
    EXPECT_DOUBLE_EQ(doc.cut_right, 11.75);
    EXPECT_DOUBLE_EQ(doc.cut_top, 1);
    EXPECT_DOUBLE_EQ(doc.cut_bottom, 23.25);

    struct Case
    {
        MatOrientation orientation;
        int corner;
        double x, y;
    };
    // The mat is 12 by 24. Vertical exchanges the sides, so x reaches 24 and y reaches 12: corner
    // 3 is the far end of both, corner 1 of x alone. In Horizontal x reaches 12 and y reaches 24:
    // corner 0 is the far end of y, corner 2 of both. The unlisted corner 7 must fall back to the
    // origin.
    for (const Case& c :
         {Case{MatOrientation::Vertical, 3, 24, 12}, Case{MatOrientation::Vertical, 1, 24, 0},
          Case{MatOrientation::Horizontal, 0, 0, 24}, Case{MatOrientation::Horizontal, 2, 12, 24},
          Case{MatOrientation::Horizontal, 7, 0, 0}}) {
        doc.orientation = c.orientation;
        cutter.corner = c.corner;
        // Starting from -1 tells an origin of zero that was written from outputs that were left
        // alone.
        double x = -1, y = -1;
        doc.GetCutterOriginPoint(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << "corner " << c.corner;
    }
}

TEST(Document, TurningTheMatTurnsEveryLayer)
{
    FakeCutter cutter;
    CutterGuard guard(&cutter);
    CQN_VeskDocument doc;
    ASSERT_TRUE(doc.SetMatSize(24000, 12000));
    CQN_VeskPage* page = doc.AddNewPage();
    auto r = MakeRect(1, 2, 3, 1);
    // The page owns the object after AddObject, and the moved-from pointer is empty, so the raw
    // pointer is taken first.
    CQN_VeskObject* o = r.get();
    page->AddObject(std::move(r));

    // Asking for the orientation already set must neither turn the objects nor notify the cutter.
    doc.SetMatOrientation(MatOrientation::Vertical, true);
    EXPECT_DOUBLE_EQ(o->GetLeft(), 1) << "the same orientation turns nothing";
    EXPECT_EQ(cutter.marksChanged, 0);

    // The quarter turn takes a point (x, y) to (y, 12 - x), where 12 is the mat's width as
    // reported before the turn. The rectangle covers x 1 to 4 and y 2 to 3, so it ends up at x 2
    // to 3 and y 8 to 11: left 2, top 8, width 1, height 3.
    doc.SetMatOrientation(MatOrientation::Horizontal, true);
    EXPECT_NEAR(o->GetLeft(), 2, 1e-9);
    EXPECT_NEAR(o->GetTop(), 8, 1e-9);
    EXPECT_NEAR(o->GetWidth(), 1, 1e-9);
    EXPECT_NEAR(o->GetHeight(), 3, 1e-9);
    EXPECT_EQ(doc.mat_wu, 24000) << "the dimensions are never exchanged";
    EXPECT_EQ(cutter.marksChanged, 1);
}

TEST(Document, PagesTakeIdsNamesAndMoveByTheRules)
{
    CQN_VeskDocument doc;
    CQN_VeskPage* a = doc.AddNewPage();
    CQN_VeskPage* b = doc.AddNewPage();
    CQN_VeskPage* c = doc.AddNewPage();
    EXPECT_EQ(a->name.ToUtf8String(), "Page 1");
    EXPECT_EQ(c->name.ToUtf8String(), "Page 3");
    EXPECT_EQ(std::vector<int>({a->id, b->id, c->id}), std::vector<int>({1, 2, 3}));
    // Adding a page makes it the current one.
    EXPECT_EQ(doc.GetCurrentPage(), c);

    // Moving a page onto its own position is refused.
    EXPECT_FALSE(doc.MovePage(1, 1));
    // The target is counted before the page is taken out. From a, b, c, moving index 0 to 2 puts a
    // at index 1, which gives b, a, c.
    ASSERT_TRUE(doc.MovePage(0, 2)) << "forwards inserts at to - 1";
    EXPECT_EQ(std::vector<CQN_VeskPage*>({doc.GetPage(0), doc.GetPage(1), doc.GetPage(2)}),
              std::vector<CQN_VeskPage*>({b, a, c}));
    // A negative target is held at the front instead of being refused, so c becomes the first
    // page.
    ASSERT_TRUE(doc.MovePage(2, -4));
    EXPECT_EQ(doc.GetPage(0), c);

    auto replacement = std::make_unique<CQN_VeskPage>(&doc);
    CQN_VeskPage* r = replacement.get();
    // No page has the id 99, so the replacement is refused and the page count stays at three.
    EXPECT_FALSE(doc.ReplacePage(std::make_unique<CQN_VeskPage>(&doc), 99));
    ASSERT_TRUE(doc.ReplacePage(std::move(replacement), c->id));
    EXPECT_EQ(doc.GetCurrentPage(), r) << "the current page's replacement is current";

    ASSERT_TRUE(doc.DeletePage(r, nullptr));
    EXPECT_EQ(doc.PageCount(), 2u);
    ASSERT_TRUE(doc.DeletePage(doc.GetPage(0), nullptr));
    // By now one page is left. Deleting it still succeeds, but the document puts an empty page in
    // its place and never drops to zero pages here.
    ASSERT_TRUE(doc.DeletePage(doc.GetPage(0), nullptr));
    EXPECT_EQ(doc.PageCount(), 1u) << "the only page is replaced by an empty one";
    EXPECT_TRUE(doc.GetPage(0)->IsEmpty());
}

TEST(Document, ZIdsAreSortedWithoutRepeats)
{
    CQN_VeskDocument doc;
    CQN_VeskPage* one = doc.AddNewPage();
    auto r = MakeRect(0, 0, 1, 1);
    r->z = {5, 3};
    one->AddObject(std::move(r));
    CQN_VeskPage* two = doc.AddNewPage();
    auto s = MakeRect(0, 0, 1, 1);
    s->z = {5, 9};
    two->AddObject(std::move(s));
    // The 42 is a leftover that must disappear: the call replaces the vector's contents rather
    // than adding to them. The 5 is used on both pages and must appear once.
    std::vector<std::uint32_t> ids{42};
    doc.CollectZIds(ids);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 5, 9}));
    // The second page was added last and is therefore current. Its ids are 5 and 9, and the 3 from
    // the earlier result has to be gone.
    doc.CollectZIds(ids, CQN_VeskDocument::kCurrentPageOnly);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{5, 9})) << "flag 2: the current page";
}

TEST(Document, RelinkingGivesEveryUserTheReplacementInItsFrame)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path();
    // One buffer serves both pictures: 48 bytes fill the 4 by 4 image at three bytes a pixel, and
    // the 2 by 2 image needs fewer.
    const std::vector<std::uint8_t> grey(4 * 4 * 3, 128);
    ASSERT_TRUE(PngWriteToFile(2, 2, 24, grey.data(), (folder / "old.png").string()));
    ASSERT_TRUE(PngWriteToFile(4, 4, 24, grey.data(), (folder / "new.png").string()));
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    // Plain pointers to images that the page owns; they are valid as long as the page keeps the
    // objects.
    std::vector<CQN_VeskObjectImage*> users;
    for (double x : {1.0, 3.0}) {
        auto image = std::make_unique<CQN_VeskObjectImage>();
        ASSERT_TRUE(image->LoadFromFile(CQN_FilePath((folder / "old.png").string())));
        image->MoveTo(x, 1);
        users.push_back(image.get());
        ASSERT_TRUE(page->AddObject(std::move(image)));
    }
    // The frame is taken before relinking. The new picture has twice the pixels each way, so if
    // the frame followed the pixel size these bounds would change.
    const CQN_VeskBounds before = users[1]->GetBounds();
    // Clears the modified state left by building the page, so that the checks below see the effect
    // of relinking alone.
    doc.MarkSaved();
    ASSERT_FALSE(doc.IsModified());

    // An entry without a replacement is passed over.
    EXPECT_EQ(RelinkMissingImages(doc, {{CQN_FilePath(), {users[0]}}}), 0);
    EXPECT_FALSE(doc.IsModified());
    // The result counts images, not entries: one entry with two users gives 2.
    EXPECT_EQ(RelinkMissingImages(doc, {{CQN_FilePath((folder / "new.png").string()), users}}), 2);
    EXPECT_TRUE(doc.IsModified());
    for (CQN_VeskObjectImage* image : users)
        EXPECT_EQ(image->pixel_width, 4);
    const CQN_VeskBounds after = users[1]->GetBounds();
    EXPECT_NEAR(after.x0, before.x0, 1e-9);
    EXPECT_NEAR(after.x1, before.x1, 1e-9);
    EXPECT_NEAR(after.y1, before.y1, 1e-9);
}

TEST(DataList, UntitledNamesTakeTheLowestFreeNumber)
{
    CQN_VeskDataList list(true);
    CQN_VeskDocument* one = list.AddDocument(std::make_unique<CQN_VeskDocument>());
    CQN_VeskDocument* two = list.AddDocument(std::make_unique<CQN_VeskDocument>());
    EXPECT_EQ(one->title.ToUtf8String(), "Untitled-1");
    EXPECT_EQ(two->title.ToUtf8String(), "Untitled-2");
    EXPECT_EQ(list.GetCurrent(), two);
    // A document added to the list gets an undo limit of 500.
    EXPECT_EQ(two->GetUndoManager().GetLimit(), 500);

    // A document that already has a title keeps it, and the flag leaves the current document as it
    // was.
    auto kept = std::make_unique<CQN_VeskDocument>();
    kept->title = CQN_WideString("Mine");
    CQN_VeskDocument* mine = list.AddDocument(std::move(kept), AddDocumentKeepCurrent);
    EXPECT_EQ(mine->title.ToUtf8String(), "Mine");
    EXPECT_EQ(list.GetCurrent(), two);

    // Closing the first document frees its number, so the next untitled one becomes Untitled-1
    // again instead of Untitled-3. The pointer to the closed document must not be used after this.
    ASSERT_TRUE(list.CloseDocument(one->serial));
    CQN_VeskDocument* three = list.AddDocument(std::make_unique<CQN_VeskDocument>());
    EXPECT_EQ(three->title.ToUtf8String(), "Untitled-1");
    // The order is now two, mine, three. The neighbour in the list becomes current, not the
    // document that was current before.
    ASSERT_TRUE(list.CloseDocument(three->serial));
    EXPECT_EQ(list.GetCurrent(), mine) << "closing the current one makes the one before it current";
    // No document has this serial, so the call reports failure.
    EXPECT_FALSE(list.CloseDocument(-5));
}

TEST(MatSizes, TheActiveSetRoundTripsThroughTheSettings)
{
    // The sets are shared by the whole process, so the test clears them at the start and again at
    // the end to stay independent of other tests.
    DeleteMatSizeSets();
    EXPECT_EQ(GetActiveMatSizeSet(), nullptr);
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    // The set made by EnsureActiveMatSizeSet has the id 0, and a second set with the same id is
    // refused.
    EXPECT_EQ(CreateMatSizeSet(0), nullptr) << "a set with that id exists";
    for (auto [name, unit, w, h] : std::initializer_list<std::tuple<const char*, MatSizeUnit, int, int>>{
             {"Cricket", MatSizeUnit::Inch, 12000, 24000},
             {"Metric", MatSizeUnit::Millimetre, 11811, 11811}}) {
        auto e = std::make_unique<CQN_VeskMatSizeEntry>();
        e->name = CQN_WideString(name), e->unit = unit, e->width = w, e->height = h;
        AddMatSize(*set, std::move(e));
    }
    EXPECT_NE(FindMatSizeByName(set, CQN_WideString("metric")), nullptr) << "names compare without case";
    // An empty name finds nothing.
    EXPECT_EQ(FindMatSizeByName(set, CQN_WideString()), nullptr);
    {
        // The inner scope ends the writing manager before the settings are opened again for
        // reading.
        CQN_PrefsManager prefs;
        ASSERT_TRUE(
            prefs.Open(CQN_WideString("Software/Vardeno/Test"), PrefsRoot::CurrentUser, PrefsAccess::Write));
        ASSERT_TRUE(SaveMatSizeSet(prefs));
        ASSERT_TRUE(prefs.Close());
    }
    // Clearing the sets makes sure that what is found after loading came from the settings. It
    // also ends the life of the set that the pointer refers to, which is why the pointer is
    // fetched again below.
    DeleteMatSizeSets();
    CQN_PrefsManager prefs;
    ASSERT_TRUE(
        prefs.Open(CQN_WideString("Software/Vardeno/Test"), PrefsRoot::CurrentUser, PrefsAccess::Read));
    ASSERT_TRUE(LoadMatSizeSet(prefs));
    set = GetActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->entries.size(), 2u);
    // Entries come back in the order they were added, each with its own unit.
    EXPECT_EQ(set->entries[1]->unit, MatSizeUnit::Millimetre);
    EXPECT_EQ(set->entries[0]->height, 24000);
    // Removing the first entry moves the next one down to index 0.
    EXPECT_TRUE(RemoveMatSize(*set, set->entries[0].get()));
    EXPECT_EQ(set->entries[0]->name.ToUtf8String(), "Metric");
    DeleteMatSizeSets();
}

TEST(TileLayout, ColumnsAndRowsSplitTheTilesBox)
{
    struct Case
    {
        TileMode mode;
        int count;
        double width;
        int extent;
        std::vector<int> widths;
    };
    // Widths are in inches at 96 units each, so 4.0 is 384 units. An extent of 1000 gives two full
    // columns and a third with the remaining 232. For 778 the remainder is just 10, so the two
    // columns share it at 389 each. A tile wider than the box gives one column. Even mode divides
    // 100 by 3 to get 33 and leaves the last unit uncovered. Fixed ignores the count, and Even
    // ignores the width.
    for (const Case& c : std::initializer_list<Case>{
             {TileMode::Fixed, 1, 4.0, 1000, {384, 384, 232}},
             {TileMode::Fixed, 1, 4.0, 778, {389, 389}},
             {TileMode::Fixed, 1, 20.0, 500, {500}},
             {TileMode::Even, 3, 1.0, 100, {33, 33, 33}},
             {TileMode::Fixed, 1, 0.001, 500, {500}}, // under one unit: one column, no division by zero
         }) {
        CQN_VeskTileLayout layout;
        layout.columnMode = c.mode;
        layout.columnCount = c.count;
        layout.tileWidth = c.width;
        auto t = std::make_unique<CQN_VeskTile>();
        t->x1 = c.extent, t->y1 = 50;
        // ComputeTiles takes the box to split from the tiles already there, so the layout needs
        // this first tile.
        layout.tiles.push_back(std::move(t));
        layout.ComputeTiles();
        std::vector<int> widths;
        // The row settings stay at their defaults, which give one row, so the list has one entry
        // per column.
        for (const auto& tile : layout.tiles)
            widths.push_back(tile->x1 - tile->x0);
        EXPECT_EQ(widths, c.widths) << c.extent << " at " << c.width;
    }
}

TEST(TileLayout, FittingFollowsTheDesignOrTheMat)
{
    CQN_VeskDocument doc;
    CQN_VeskPage* page = doc.AddNewPage();
    CQN_VeskTileLayout& layout = page->tile_layout;
    ASSERT_TRUE(layout.FitTilesToDesign(page));
    ASSERT_EQ(layout.tiles.size(), 1u);
    // An empty page has no design to follow, so the tile covers the mat with 9 units more on each
    // side: 1152 + 18 = 1170.
    EXPECT_EQ(layout.tiles[0]->x1 - layout.tiles[0]->x0, 12 * 96 + 2 * 9) << "the mat plus the margin";
    // Fitting to the bare mat leaves the margin at 0, so it is set again before the design is
    // fitted.
    EXPECT_EQ(layout.margin, 0);

    layout.margin = 0.1;
    auto r = MakeRect(1, 1, 2, 2);
    CQN_VeskObject* o = r.get();
    page->AddObject(std::move(r));
    ASSERT_TRUE(layout.FitTilesToDesign(page));
    layout.columnCount = 2;
    layout.ComputeTiles();
    ASSERT_EQ(layout.tiles.size(), 2u);
    // A disabled tile shows whether fitting moves the existing tiles or builds new ones: the flag
    // has to survive.
    layout.tiles[1]->enabled = false;
    const std::int32_t x0 = layout.tiles[0]->x0;

    page->GetSelection().ReplaceWith(o);
    // MoveBy takes inches, so 20.0 / 96 is exactly the 20 units by which the tiles must shift.
    page->GetSelection().MoveBy(20.0 / 96, 0);
    ASSERT_TRUE(layout.FitTilesToDesign(page));
    ASSERT_EQ(layout.tiles.size(), 2u) << "a moved design moves its tiles";
    EXPECT_EQ(layout.tiles[0]->x0, x0 + 20);
    EXPECT_FALSE(layout.tiles[1]->enabled);
}

// A design moved by up to 5 units leaves its tiles where they are; one moved
// further takes them along.
TEST(TileLayout, ADesignMovedByFiveUnitsOrLessKeepsItsTiles)
{
    // Each pair is the move and the expected tile shift, in units. Past the limit the tiles follow
    // by the full distance: a move of 6 shifts them by 6, not by the 1 unit in excess.
    for (const auto& [move, shift] : std::initializer_list<std::pair<int, int>>{{5, 0}, {-5, 0}, {6, 6}}) {
        // A new document for each row keeps the moves from adding up across rows.
        CQN_VeskDocument doc;
        CQN_VeskPage* page = doc.AddNewPage();
        auto r = MakeRect(1, 1, 2, 2);
        CQN_VeskObject* o = r.get();
        page->AddObject(std::move(r));
        CQN_VeskTileLayout& layout = page->tile_layout;
        ASSERT_TRUE(layout.FitTilesToDesign(page));
        layout.columnCount = 2;
        layout.ComputeTiles();
        ASSERT_EQ(layout.tiles.size(), 2u);
        const std::int32_t x0 = layout.tiles[0]->x0, y0 = layout.tiles[0]->y0;

        page->GetSelection().ReplaceWith(o);
        // Dividing by 96.0 keeps the fraction; with an integer 96 the division would give 0 and
        // nothing would move.
        page->GetSelection().MoveBy(move / 96.0, move / 96.0);
        ASSERT_TRUE(layout.FitTilesToDesign(page));
        ASSERT_EQ(layout.tiles.size(), 2u) << move;
        EXPECT_EQ(layout.tiles[0]->x0, x0 + shift) << move;
        EXPECT_EQ(layout.tiles[0]->y0, y0 + shift) << move;
    }
}

TEST(TileLayout, BoxesBeyondTheIntegerRangeAreClampedNotWrapped)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        double x, y, size; // inches
        std::array<std::int32_t, 4> tile;
    };
    // A design reaching 1e10 inches (near 1e12 units) is held at the 32-bit
    // edge; the near side keeps the one inch less the 9-unit margin.
    for (const Case& c : std::initializer_list<Case>{
             {1, 1, 1e10, {87, 87, kMax, kMax}},
             {-1e10, -1e10, 1e10 + 1, {kMin, kMin, 105, 105}},
             {-1e10, -1e10, 2e10, {kMin, kMin, kMax, kMax}}, // both edges at once
         }) {
        CQN_VeskDocument doc;
        CQN_VeskPage* page = doc.AddNewPage();
        page->AddObject(MakeRect(c.x, c.y, c.size, c.size));
        CQN_VeskTileLayout& layout = page->tile_layout;
        ASSERT_TRUE(layout.FitTilesToDesign(page));
        ASSERT_EQ(layout.tiles.size(), 1u);
        const CQN_VeskTile& t = *layout.tiles[0];
        EXPECT_EQ((std::array{t.x0, t.y0, t.x1, t.y1}), c.tile) << c.x;
    }

    // Two even columns over the whole 32-bit range: each 2^31 - 1 wide, the
    // division's last unit left over at the right.
    CQN_VeskTileLayout layout;
    layout.columnCount = 2;
    // The box is 2^32 - 1 units wide, which does not fit in 32 bits, so the width has to be worked
    // out in a wider type.
    layout.tiles.push_back(std::make_unique<CQN_VeskTile>(CQN_VeskTile{kMin, 0, kMax, 10, true, &layout}));
    layout.ComputeTiles();
    ASSERT_EQ(layout.tiles.size(), 2u);
    EXPECT_EQ(layout.tiles[0]->x0, kMin);
    // From -2^31, a column of 2^31 - 1 units ends at -1. The second one ends at 2^31 - 2, one
    // short of the maximum.
    EXPECT_EQ(layout.tiles[0]->x1, -1);
    EXPECT_EQ(layout.tiles[1]->x1, kMax - 1);
}

/// Records the calls of the path streaming.
class RecordingBuilder : public CQN_VeskPathCommandBuilder
{
public:
    int CurrentPassCount() const override { return passes; }
    void Log(std::string_view line) override { calls += std::string(line) + ";"; }
    void BeginBlackout() override { calls += "B;"; }
    void EndBlackout() override { calls += "b;"; }
    void BeginPierce() override { calls += "P;"; }
    void EndPierce() override { calls += "p;"; }
    void MultiCutPass(int n) override { calls += "passes " + std::to_string(n) + ";"; }
    void MoveTo(double x, double y) override { calls += fmt("M", {x, y}); }
    // The leading coordinates are dropped and the end point alone is recorded. The same holds for
    // curves, so the control points are not checked by these tests.
    void LineTo(double, double, double x, double y) override { calls += fmt("L", {x, y}); }
    void CurveTo(double, double, double, double, double, double, double x, double y) override
    {
        calls += fmt("C", {x, y});
    }
    bool MarkPassStart(int pass) override
    {
        calls += "mark " + std::to_string(pass) + ";";
        return true;
    }
    void EndPath(bool closed) override { calls += closed ? "end closed;" : "end open;"; }
    static std::string fmt(const char* c, std::initializer_list<double> p)
    {
        std::string s = c;
        for (double v : p) {
            s += ' ';
            // Coordinates are cut to whole numbers to keep the expected strings short; the tests
            // use whole coordinates, so nothing is lost.
            s += std::to_string(int(v));
        }
        s += ';';
        return s;
    }
    int passes = 1;
    std::string calls;
};

/// Doubles every coordinate, as a device of 192 steps per inch would.
class DoublingBrand : public CQN_VeskPathBrand
{
public:
    void TransformMarkPoint(double& x, double& y) const override { x *= 2, y *= 2; }
    // Swapping the axes makes a mistaken order of x and y visible: the point (1, 2) is doubled to
    // (2, 4) and recorded as 4 2.
    void ToMachineAxes(double& x, double& y) const override { std::swap(x, y); }
};

TEST(PathUSBCommands, StreamsPassesCurvesHolesAndPierces)
{
    DoublingBrand brand;
    CQN_VeskPath open;
    open.MoveTo(1, 2);
    open.LineTo(3, 4);
    open.CurveTo(5, 5, 6, 6, 7, 8);
    RecordingBuilder b;
    // The pass count has to be set before streaming, which asks the builder for it.
    b.passes = 2;
    ASSERT_TRUE(PathUSBCommands(open, &brand, b));
    // The logged 5 counts nodes: one for the move, one for the line and three for the curve. Each
    // pass repeats the whole path from its first move, and its mark comes after the first segment,
    // with passes numbered from 1.
    EXPECT_EQ(b.calls, "PathUSBCommands: 5;passes 2;M 4 2;L 8 6;mark 1;C 16 14;end open;"
                       "M 4 2;L 8 6;mark 2;C 16 14;end open;");

    CQN_VeskPath hole;
    hole.MoveTo(0, 0);
    hole.LineTo(10, 0);
    hole.LineTo(0, 0);
    hole.closed = true;
    // An inner contour is streamed between the start and the end of a blackout, which wrap all of
    // its passes.
    hole.containment = PathContainment::Inner;
    RecordingBuilder h;
    ASSERT_TRUE(PathUSBCommands(hole, &brand, h));
    EXPECT_EQ(h.calls, "PathUSBCommands: 3;B;passes 1;M 0 0;L 0 20;mark 1;L 0 0;end closed;b;");

    CQN_VeskPath pierce;
    pierce.MoveTo(1, 1);
    pierce.LineTo(2, 1);
    pierce.pierce = true;
    RecordingBuilder p;
    ASSERT_TRUE(PathUSBCommands(pierce, &brand, p));
    // With pierce set, the nodes are not joined. Each one becomes a move and a line of zero length
    // at the same spot, so (1, 1) gives M 2 2 and L 2 2, and (2, 1) gives M 2 4 and L 2 4.
    EXPECT_EQ(p.calls, "PathUSBCommands: 2;P;passes 1;M 2 2;L 2 2;mark 1;M 2 4;L 2 4;end open;p;");

    RecordingBuilder none;
    // The check for an empty path comes before the check for a brand, so a path without nodes
    // succeeds even with a null brand.
    EXPECT_TRUE(PathUSBCommands(CQN_VeskPath(), nullptr, none)) << "no nodes: done at once";
    EXPECT_FALSE(PathUSBCommands(open, nullptr, none)) << "no brand";
}

} // namespace
