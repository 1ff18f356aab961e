// The font preview grid: its layout, what a click picks, the selection, and
// pictures made only near the view.
#include <memory>

#include "ScrolledGridHost.h"
#include "UiTest.h"
#include "document/ShapeCodec.h"
#include "model/font/FontRecord.h"
#include "model/object/Object.h"
#include "ui/controls/FontPreview.h"
#include "ui/core/DialogTemplates.h"

namespace {

class GridHost : public ScrolledGridHost<CQN_VeskControlFontPreview>
{
public:
    static Layout Template()
    {
        // The canvas is fixed at 500 by 400, and the expected columns, click positions and painted
        // surfaces below are all worked out from that size.
        return Window("Fonts", Row({Canvas(kGrid, "fontpreview").MinSize(500, 400).Fixed().Name("Font samples"),
                                    ScrollBar(kBar).Vertical()}));
    }
};

class FontGrid : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The template must be registered before the window is created, since creation finds it by
        // this number.
        GetDialogTemplates().Register(990913, &GridHost::Template);
        ASSERT_TRUE(dialog.CreateModelessWindow(990913, nullptr, 0));
        dialog.Show(true);
        ProcessPendingEvents();
        // Every picture is a copy of the sample; the fonts need no files.
        dialog.grid.SetPictureMaker([](const CQN_VeskObject& sample, const FontRecord&) { return sample.Clone(); });
    }
    // The grid was given the sample as a plain pointer, so it is told to drop it while the window
    // still exists, and the base fixture is torn down last.
    void TearDown() override
    {
        dialog.grid.SetSample(nullptr);
        dialog.DestroyModeless();
        UiTest::TearDown();
    }
    // The records belong to the fonts vector and the grid gets plain pointers to them. Each record
    // has its own allocation, so the pointers stay good while the vector grows. The records must
    // live as long as the grid shows this list.
    void MakeFonts(int count)
    {
        fonts.clear();
        std::vector<const FontRecord*> list;
        for (int i = 0; i < count; ++i) {
            fonts.push_back(std::make_unique<FontRecord>());
            (void)fonts.back()->SetFaceName(CQN_WideString("Face " + std::to_string(i)));
            list.push_back(fonts.back().get());
        }
        dialog.grid.SetFonts(std::move(list));
    }
    // For tests that care only about which pictures a painting makes or lets go; the drawn pixels
    // are thrown away.
    void Paint()
    {
        CQN_DrawingContext context;
        Paint(context);
    }
    // The caller keeps the context to look at its pixels. A failed surface returns only from this
    // method, so a test that reads the pixels wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Paint(CQN_DrawingContext& context)
    {
        ASSERT_TRUE(context.CreateSurface(500, 400, DrawingSurfaceKind::Image));
        dialog.grid.PaintGrid(context, 500, 400, false);
    }
    /// Whether anything darker than the white cell is drawn inside the cell
    /// whose top left corner is at (x, y), within its frame.
    static bool CellHasInk(CQN_DrawingContext& context, int x, int y, int width, int height)
    {
        const std::uint8_t* data = context.GetData();
        const int stride = context.GetStride();
        // Two pixels are left out on each side so that the frame is not taken for ink. For the
        // first cell, at (64, 10) and 96 by 48, rows 12 to 55 and columns 66 to 157 are searched.
        for (int row = y + 2; row < y + height - 2; ++row)
            for (int column = x + 2; column < x + width - 2; ++column)
                if (data[row * stride + 4 * column + 1] < 0x80) // the green of a premultiplied pixel
                    return true;
        return false;
    }
    // Members are destroyed in reverse order: the dialog with its grid goes first, then the sample
    // and the fonts it pointed to, and the codec guard last. Keep the dialog at the end of this
    // list.
    documentfixtures::CodecGuard codec;
    std::vector<std::unique_ptr<FontRecord>> fonts;
    // One by a half is the same 2:1 shape as the 96 by 48 cells that the layout test expects.
    std::unique_ptr<CQN_VeskObject> sample = documentfixtures::MakeRect(0, 0, 1, 0.5);
    GridHost dialog;
};

TEST_F(FontGrid, NarrowCellsWidenTheirGapsAndClicksBesideTheCellsPickNothing)
{
    MakeFonts(10);
    dialog.grid.SetSample(sample.get());
    // The column step is 96 + 70 = 166, and 436 / 166 leaves two whole columns. The row step used
    // below is 48 + 30 = 78, after a top margin of 10.
    const auto layout = dialog.grid.ComputeLayout();
    EXPECT_EQ(layout.cellWidth, 96);
    EXPECT_EQ(layout.cellHeight, 48);
    EXPECT_EQ(layout.columnGap, 70);
    EXPECT_EQ(layout.leftMargin, 64);
    EXPECT_EQ(layout.columns, 2) << "(500 - 64) / 166";

    struct Case
    {
        int x, y, font;
        const char* where;
    };
    // A click is split into a cell and an offset within it. x = 235 is 171 past the margin, so
    // column 1 at offset 5, font 1; x = 170 is at offset 106, beyond the 96 wide cell, so a gap.
    // With y = 93 the row is 1, and 1 * 2 + 0 gives font 2. At y = 405 the row is 5, whose font 10
    // does not exist.
    for (const Case& c : std::initializer_list<Case>{
             {70, 20, 0, "first cell"},          {64 + 166 + 5, 20, 1, "second column"},
             {70, 10 + 78 + 5, 2, "second row"},  {64 + 96 + 10, 20, -1, "the gap between two cells"},
             {64 + 2 * 166 + 20, 20, -1, "right of the last column"}, {30, 20, -1, "the left margin"},
             {70, 5, -1, "the top margin"},      {70, 10 + 5 * 78 + 5, -1, "below the last cell"}})
        EXPECT_EQ(dialog.grid.HitTest(c.x, c.y), c.font) << c.where;
}

TEST_F(FontGrid, ClicksToggleASortedSelectionAndSelectedOnlyShowsIt)
{
    MakeFonts(10);
    dialog.grid.SetSample(sample.get());
    int events = 0;
    dialog.grid.selectionEvent.Connect([&](CQN_VeskControlFontPreview*) { ++events; });
    // Row 1, column 1 is 1 * 2 + 1 = 3. The higher font is clicked first so that the sorted result
    // {0, 3} differs from the click order.
    dialog.grid.OnClick(64 + 166 + 5, 10 + 78 + 5); // font 3
    dialog.grid.OnClick(70, 20);                     // font 0
    EXPECT_EQ(dialog.grid.GetSelection(), (std::vector<int>{0, 3}));
    dialog.grid.OnClick(70, 20);
    EXPECT_EQ(dialog.grid.GetSelection(), (std::vector<int>{3}));
    dialog.grid.OnClick(64 + 96 + 10, 20); // a gap
    // Two selections and one deselection raise an event each; the click in the gap changes nothing
    // and raises none.
    EXPECT_EQ(events, 3);

    dialog.grid.SetSelectedOnly(true);
    // With only the selection shown, cells are counted through the selected fonts, yet HitTest
    // still returns the index in the full list. The second cell is empty, as one font is selected.
    EXPECT_EQ(dialog.grid.HitTest(70, 20), 3) << "the first cell is the selected font";
    EXPECT_EQ(dialog.grid.HitTest(64 + 166 + 5, 20), -1);
    dialog.grid.ClearSelection();
    EXPECT_EQ(dialog.grid.ComputeLayout().contentHeight, 10) << "an empty grid is its top margin";
}

// "Display selection only" lets go of every picture but the selected ones;
// Deselect All shows every font again, and the first cell, whose picture is
// made by that painting, shows its sample in it like the cells after it.
TEST_F(FontGrid, CellsShownAgainShowTheirSamplesInTheFirstPainting)
{
    MakeFonts(100);
    // The fill is black so that a drawn sample falls below the brightness limit in CellHasInk.
    sample->SetFillType(FillType::Color);
    sample->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    dialog.grid.SetSample(sample.get());
    // Font 1 is chosen rather than font 0, so the picture of the first cell is let go and has to
    // be made anew by the painting under test.
    dialog.grid.OnClick(64 + 166 + 5, 20); // font 1
    dialog.grid.SetSelectedOnly(true);
    Paint();
    EXPECT_EQ(dialog.grid.GetPictureCount(), 1);
    dialog.grid.ClearSelection();
    dialog.grid.SetSelectedOnly(false);
    CQN_DrawingContext context;
    // Only one painting is done before the pixels are read; a second one could hide a sample that
    // arrives a painting late.
    ASSERT_NO_FATAL_FAILURE(Paint(context));
    EXPECT_TRUE(CellHasInk(context, 64, 10, 96, 48)) << "font 0";
    EXPECT_TRUE(CellHasInk(context, 64 + 166, 10, 96, 48)) << "font 1";
    EXPECT_TRUE(CellHasInk(context, 64, 10 + 78, 96, 48)) << "font 2";
}

TEST_F(FontGrid, PicturesAreMadeNearTheViewOnly)
{
    MakeFonts(12);
    dialog.grid.SetSample(sample.get());
    EXPECT_EQ(dialog.grid.GetPictureCount(), 12) << "a short list gets one picture per font";

    MakeFonts(2000);
    dialog.grid.SetSample(sample.get());
    // Nothing has been painted for this list yet, so 40 is what setting the sample makes by
    // itself, however long the list is.
    EXPECT_EQ(dialog.grid.GetPictureCount(), 40);
    Paint();
    const int screen = dialog.grid.GetPictureCount();
    EXPECT_LE(screen, 80);
    int bottom = 0, height = 0;
    dialog.grid.GetContentSize(bottom, height);
    int peak = 0;
    // 2000 fonts in two columns are 1000 rows of 78 pixels. The step of 300 is less than the 400
    // pixel view, so neighbouring positions overlap and no row is skipped.
    for (int y = 0; y < height; y += 300) {
        dialog.view.SetScrollPosition(0, y);
        Paint();
        Paint();
        peak = std::max(peak, dialog.grid.GetPictureCount());
    }
    EXPECT_LE(peak, 3 * screen) << "pictures far from the view are let go";
    // The view must be back at the top before the wheel turns, because the expected position is an
    // absolute one.
    dialog.view.UpdateScrollBars(0, 0);
    // A wheel notch is 120 and negative values scroll down, so -240 is two notches: 2 * 78 = 156
    // pixels.
    dialog.grid.OnWheel(-240);
    int x = 0, y = 0;
    dialog.view.GetScrollPosition(x, y);
    EXPECT_EQ(y, 2 * (48 + 30)) << "two notches scroll two rows";
    // This counts every making of a picture, not those held now. Making the pictures again at each
    // of the roughly 260 positions would go far beyond 2080.
    EXPECT_LT(dialog.grid.GetPicturesMade(), 2000 + 2 * 40) << "each font's picture made about once";
}

} // namespace
