// Effects > Monogram: the frame and text chosen at opening, the sizes and
// factors typed into the panes, and what OK adds; the thumbnails' grid.
#include "../objectops/ObjectOpsTest.h"

#include "fxdialogs/FxDialogs.h"
#include "fxdialogs/monogram/MonogramDialog.h"
#include "generators/MonogramFixtures.h"
#include "generators/monogram/MonogramLibraries.h"
#include "library/LibraryFixtures.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/group/ObjectGroup.h"
#include "panels/FontPackagePictures.h"
#include "ui/core/Keys.h"

#include <filesystem>

namespace {

using D = CQN_VeskMonogramDialog;
using F = CQN_VeskMonogramPane_Frame;
using T = CQN_VeskMonogramPane_Text;
using namespace monogramfixtures;
namespace fs = std::filesystem;

class MonogramDialogTest : public ObjectOpsTest
{
protected:
    void SetUp() override
    {
        ObjectOpsTest::SetUp();
        RegisterFxDialogTemplates();
        root_ = ::testing::TempDir() + "monogram-dialog-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        folders_ = libraryfixtures::MakeFolders(root_);
        folders_.Set(AppFolder::Program, CQN_FilePath(root_ + "/program"));
        // A frame bundle of the user's with a 2 x 1 inch frame, and a text
        // bundle with a template of two letters.
        CQN_FilePath frames, texts;
        folders_.GetMonogramFramesFolder(frames);
        folders_.GetMonogramTextFolder(texts);
        fs::create_directories(frames.GetPathUtf8());
        fs::create_directories(texts.GetPathUtf8());
        frames.AppendComponent("Mine.veskmgf");
        texts.AppendComponent("Mine.veskmgt");
        ASSERT_TRUE(WriteBundle(frames, DigiKind::MonogramFrame,
                                {MonogramPackage(DigiKind::MonogramFrame, "Wide",
                                                 BoxesSvg({{"RING", 0, 0, 2, 1, true}, {"TEXT", 0.5, 0.25, 1.5, 0.75}}),
                                                 context_)}));
        ASSERT_TRUE(WriteBundle(texts, DigiKind::MonogramText,
                                {MonogramPackage(DigiKind::MonogramText, "Two",
                                                 BoxesSvg({{"L1", 0, 0, 1, 1}, {"L2", 1.2, 0, 2.2, 1}}), context_)}));
        ASSERT_TRUE(indexes_.OpenAll(folders_.Get(AppFolder::Data)));
        frameLibrary_ = std::make_unique<CQN_VeskMyLibraryManager_MonogramFrame>(folders_, indexes_, context_);
        textLibrary_ = std::make_unique<CQN_VeskMyLibraryManager_MonogramText>(folders_, indexes_, context_);
        ASSERT_TRUE(frameLibrary_->Open());
        ASSERT_TRUE(textLibrary_->Open());
        auto font = std::make_unique<FontRecord>();
        ASSERT_TRUE(font->LoadFromFile(CQN_FilePath("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf")));
        fonts_.AddInstalledFont(std::move(font));
        host.fonts = &fonts_;
        MonogramKeepRatio::frame = MonogramKeepRatio::text = false;
    }
    void TearDown() override
    {
        host.fonts = nullptr;
        host.packageReader = nullptr;
        ObjectOpsTest::TearDown();
    }

    /// The part titled so of the user's bundle of a library.
    CQN_VeskFileEntry* Mine(CQN_VeskMyLibraryManager_Monogram& library, const char* title)
    {
        for (const auto& folder : library.GetLibraryFolder()->Children())
            if (folder->title == CQN_WideString("Mine"))
                for (const auto& part : folder->Children())
                    if (part->title == CQN_WideString(title))
                        return part.get();
        return nullptr;
    }

    int Run(D& dialog, std::function<void(CQN_DialogDriver&, CQN_DialogDriver&, CQN_DialogDriver&)> script)
    {
        return RunModal(dialog, D::Template(), [&dialog, script](CQN_DialogDriver& driver) {
            CQN_DialogDriver frame(dialog.FramePane()), text(dialog.TextPane());
            script(driver, frame, text);
        });
    }

    std::string root_;
    CQN_AppFolders folders_;
    CQN_VeskContentContext context_{LoadContentKey()};
    LibraryDatabaseList indexes_;
    std::unique_ptr<CQN_VeskMyLibraryManager_MonogramFrame> frameLibrary_;
    std::unique_ptr<CQN_VeskMyLibraryManager_MonogramText> textLibrary_;
    FontSet fonts_;
};

} // namespace

TEST_F(MonogramDialogTest, OpensOnSquareAndHG3AndOkAddsOneMonogram)
{
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    double designWidth = 0;
    const int result = Run(dialog, [&](CQN_DialogDriver& driver, CQN_DialogDriver& /*frame*/, CQN_DialogDriver& text) {
        const CQN_VeskMonogramSettings& s = dialog.Settings();
        ASSERT_NE(s.frameEntry, nullptr);
        ASSERT_NE(s.textEntry, nullptr);
        EXPECT_EQ(s.frameEntry->title, CQN_WideString("Square"));
        EXPECT_EQ(s.frameEntry->parent->title, CQN_WideString("Classic"));
        EXPECT_EQ(s.textEntry->title, CQN_WideString("HG3"));
        EXPECT_EQ(dialog.FramePane().Thumbnails().GetFolder(), frameLibrary_->GetDefaultFolder());
        ASSERT_NE(dialog.Shown(), nullptr) << "the first preview is built at opening";
        designWidth = s.frameEntry->GetDesign(&context_)->GetWidth();
        EXPECT_TRUE(driver.CheckLayout().empty());
        // HG3 takes three initials; the name box is hidden.
        EXPECT_TRUE(dialog.TabControl().SelectTab(1));
        EXPECT_TRUE(text.IsShown(T::Letter3));
        EXPECT_FALSE(text.IsShown(T::Letter4));
        EXPECT_FALSE(text.IsShown(T::NameBox));
        EXPECT_TRUE(driver.Click(D::Ok));
    });
    EXPECT_EQ(result, kIdOk);
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    CQN_VeskObject& monogram = *Page().root->Children()[0];
    EXPECT_EQ(monogram.name, CQN_WideString("Monogram"));
    ASSERT_EQ(monogram.GetChildCount(), 2u) << "the frame first, the text second";
    const CQN_VeskBounds b = InchBounds(monogram);
    EXPECT_NEAR(b.x0, 0, 0.05);
    EXPECT_NEAR(b.y0, 0, 0.05);
    // The shipped Square is drawn 6 units wide; at 100 % its outline reaches
    // half of that past the design's lines on each side.
    EXPECT_NEAR(b.x1 - b.x0, designWidth + 6.0 / 96, 0.002)
        << "a frame comes at its design's own size with its outline";
    for (const auto& child : monogram.Children()[0]->Children())
        EXPECT_NE(child->name, CQN_WideString("TEXT"));
    ASSERT_EQ(monogram.Children()[1]->GetChildCount(), 1u) << "the letters' group, no placeholder";
    EXPECT_EQ(monogram.Children()[1]->Children()[0]->GetChildCount(), 3u);
    EXPECT_EQ(host.UndoNames(), (std::vector<std::string>{"Add shape"}));
    EXPECT_EQ(host.addFlags, (std::vector<unsigned>{0}));
}

// Both panes take the tab control's one width: going to the other tab moves
// neither the preview beside it nor the window's edge.
TEST_F(MonogramDialogTest, TheTabsKeepOneWidthSoThePreviewStaysPut)
{
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    (void)Run(dialog, [&](CQN_DialogDriver& driver, CQN_DialogDriver&, CQN_DialogDriver&) {
        const int onFrame = driver.Left(D::Preview);
        ASSERT_GT(onFrame, 0);
        for (const int tab : {1, 0, 1}) {
            EXPECT_TRUE(dialog.TabControl().SelectTab(tab));
            EXPECT_TRUE(driver.CheckLayoutAsItStands().empty());
            EXPECT_EQ(driver.Left(D::Preview), onFrame) << "on tab " << tab;
        }
        EXPECT_TRUE(driver.Click(kIdCancel));
    });
}

TEST_F(MonogramDialogTest, FrameBoxesKeepRatioAndClampThickness)
{
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    Run(dialog, [&](CQN_DialogDriver& driver, CQN_DialogDriver& frame, CQN_DialogDriver&) {
        EXPECT_TRUE(frame.Click(F::KeepRatio));
        EXPECT_TRUE(MonogramKeepRatio::frame);
        dialog.FramePane().SelectFrame(Mine(*frameLibrary_, "Wide"));
        EXPECT_NEAR(dialog.Settings().frameWidth, 2.0, 1e-6) << "a frame comes at its design's size";
        EXPECT_TRUE(frame.ClearText(F::WidthBox));
        EXPECT_TRUE(frame.Type(F::WidthBox, "4"));
        EXPECT_TRUE(frame.LeaveItem(F::WidthBox));
        EXPECT_NEAR(dialog.Settings().frameHeight, 2.0, 1e-6);
        EXPECT_EQ(frame.Text(F::HeightBox).ToUtf8String().rfind("2.00", 0), 0u) << frame.Text(F::HeightBox).ToUtf8String();

        // A width of 0 is refused and the box shows the last width again.
        EXPECT_TRUE(frame.ClearText(F::WidthBox));
        EXPECT_TRUE(frame.Type(F::WidthBox, "0"));
        EXPECT_TRUE(frame.LeaveItem(F::WidthBox));
        EXPECT_NEAR(dialog.Settings().frameWidth, 4.0, 1e-6);
        EXPECT_EQ(frame.Text(F::WidthBox).ToUtf8String().rfind("4.00", 0), 0u);

        EXPECT_TRUE(frame.ClearText(F::Thickness));
        EXPECT_TRUE(frame.Type(F::Thickness, "500"));
        EXPECT_TRUE(frame.LeaveItem(F::Thickness));
        EXPECT_NEAR(dialog.Settings().thickness, 2.0, 1e-9);
        EXPECT_EQ(frame.Text(F::Thickness).ToUtf8String().rfind("200", 0), 0u) << frame.Text(F::Thickness).ToUtf8String();

        // "None": no frame in the preview, no thumbnails.
        EXPECT_TRUE(frame.Choose(F::FrameList, 0));
        EXPECT_EQ(dialog.Settings().frameEntry, nullptr);
        EXPECT_EQ(dialog.FramePane().Thumbnails().GetEntryCount(), 0);
        ASSERT_NE(dialog.Shown(), nullptr);
        EXPECT_EQ(dialog.Shown()->GetChildCount(), 1u) << "the text alone";
        EXPECT_TRUE(driver.Click(D::Cancel));
    });
    EXPECT_EQ(Page().root->GetChildCount(), 0u) << "Cancel adds nothing";
    EXPECT_TRUE(MonogramKeepRatio::frame) << "the box keeps its state for the next run";
}

TEST_F(MonogramDialogTest, TemplateOfTwoLettersShowsTwoBoxesAndReadsTwo)
{
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    Run(dialog, [&](CQN_DialogDriver& driver, CQN_DialogDriver&, CQN_DialogDriver& text) {
        EXPECT_TRUE(dialog.TabControl().SelectTab(1));
        dialog.TextPane().SelectText(Mine(*textLibrary_, "Two"));
        EXPECT_EQ(dialog.TextPane().LetterCount(), 2);
        EXPECT_TRUE(text.IsShown(T::Letter1));
        EXPECT_TRUE(text.IsShown(T::Letter2));
        EXPECT_FALSE(text.IsShown(T::Letter3));
        EXPECT_FALSE(text.IsShown(T::Letter4));
        EXPECT_FALSE(text.IsShown(T::NameBox));
        EXPECT_TRUE(text.ClearText(T::Letter2));
        EXPECT_TRUE(text.Type(T::Letter2, "Q"));
        dialog.TextPane().LetterBox(2).SetText(CQN_WideString("Z"), false);
        EXPECT_TRUE(driver.Click(D::UpdateButton));
        const auto& letters = dialog.Settings().letters;
        EXPECT_EQ(letters[1], u'Q');
        EXPECT_EQ(letters[2], u'C') << "letter 3 is not read";
        EXPECT_EQ(letters[3], u'D');
        // Tracking is clamped to 200 %.
        EXPECT_TRUE(text.ClearText(T::Tracking));
        EXPECT_TRUE(text.Type(T::Tracking, "900"));
        EXPECT_TRUE(text.LeaveItem(T::Tracking));
        EXPECT_NEAR(dialog.Settings().tracking, 2.0, 1e-9);
        // Without a template the name box shows.
        dialog.TextPane().SelectText(nullptr);
        EXPECT_TRUE(text.IsShown(T::NameBox));
        EXPECT_FALSE(text.IsShown(T::Letter1));
        EXPECT_TRUE(driver.Click(D::Cancel));
    });
}

TEST_F(MonogramDialogTest, ThumbnailsLayOutClickAndHover)
{
    CQN_VeskControlMonogramThumbnails thumbs;
    CQN_VeskFileEntry* bundle = textLibrary_->GetDefaultFolder();
    ASSERT_NE(bundle, nullptr);
    const int n = static_cast<int>(bundle->Children().size());
    ASSERT_GE(n, 6);
    thumbs.SetZoom(0.5);
    thumbs.SetFolder(bundle);
    thumbs.OnResize(50 * n + 120, 200);
    EXPECT_EQ(thumbs.CellSize(), 50);
    EXPECT_EQ(thumbs.GetColumns(), n) << "fewer entries than a row: one row";
    EXPECT_EQ(thumbs.GetRows(), 1);
    thumbs.OnResize(120, 200);
    EXPECT_EQ(thumbs.GetColumns(), 2);
    EXPECT_EQ(thumbs.GetRows(), (n + 1) / 2);

    CQN_VeskFileEntry* chosen = nullptr;
    thumbs.chosen = [&](CQN_VeskFileEntry* entry) { chosen = entry; };
    const struct {
        int x, y, index;
    } clicks[] = {{75, 25, 1}, {25, 75, 2}, {52, 25, -1}, {48, 25, -1}, {25, 2, -1}, {105, 25, -1}, {75, 98, -1}};
    for (const auto& c : clicks) {
        chosen = nullptr;
        thumbs.OnMouseDown(c.x, c.y, 0);
        EXPECT_EQ(thumbs.GetSelectedIndex(), c.index) << c.x << "," << c.y;
        EXPECT_EQ(chosen, c.index < 0 ? nullptr : bundle->Children()[c.index].get());
    }
    thumbs.OnMouseMove(75, 25, 0);
    EXPECT_EQ(thumbs.GetHoveredIndex(), 1);
    thumbs.OnMouseLeave();
    EXPECT_EQ(thumbs.GetHoveredIndex(), -1) << "leaving drops the raised thumbnail";

    // The wheel moves the rows under a pointer that stays still: the raised
    // thumbnail is the one now under it, the one a click would choose.
    thumbs.OnMouseMove(25, 75, 0);
    EXPECT_EQ(thumbs.GetHoveredIndex(), 2);
    thumbs.OnWheel(-120);
    ASSERT_EQ(thumbs.GetScrollY(), 50);
    EXPECT_EQ(thumbs.GetHoveredIndex(), 4);
    thumbs.OnWheel(120);
    EXPECT_EQ(thumbs.GetHoveredIndex(), 2);
    thumbs.OnMouseLeave();

    // Scrolling shifts the rows under the pointer.
    thumbs.SetScrollY(50);
    thumbs.OnMouseDown(25, 25, 0);
    EXPECT_EQ(thumbs.GetSelectedIndex(), 2);
}

// The hovered thumbnail shows its card at full size (the 96-pixel backing as
// a zoom of 1 draws it), 6 pixels up and left of its cell, over its
// neighbours and shifted only as far as keeps it inside the control.
TEST_F(MonogramDialogTest, AHoveredThumbnailShowsItsCardAtFullSize)
{
    CQN_VeskFileEntry* bundle = textLibrary_->GetDefaultFolder();
    ASSERT_NE(bundle, nullptr);
    ASSERT_GE(bundle->Children().size(), 6u);
    const auto paint = [&](double zoom, int size, int hoverX, int hoverY) {
        CQN_VeskControlMonogramThumbnails thumbs;
        thumbs.SetZoom(zoom);
        thumbs.SetFolder(bundle);
        thumbs.OnResize(size, size);
        if (hoverX >= 0)
            thumbs.OnMouseMove(hoverX, hoverY, 0);
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(size, size, DrawingSurfaceKind::Image));
        thumbs.OnPaint(context, size, size);
        return context.CreateImage();
    };
    // At zoom 1 in three columns each card is drawn as it is, its backing at
    // (2, 2) of its cell.
    const CQN_DrawingPixels full = paint(1.0, 300, -1, -1);
    const struct {
        int index, hoverX, hoverY, left, top;
    } cases[] = {
        {4, 75, 75, 44, 44}, // the middle cell (50, 50)
        {0, 25, 25, 0, 0},   // (-6, -6) would leave the control
        {2, 125, 25, 54, 0}, // the last column: the card ends at the right edge
    };
    for (const auto& c : cases) {
        const CQN_DrawingPixels shown = paint(0.5, 150, c.hoverX, c.hoverY);
        ASSERT_EQ(shown.width, 150);
        const int fromX = c.index % 3 * 100 + 2, fromY = c.index / 3 * 100 + 2;
        int differing = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                for (int b = 0; b < 4; ++b) {
                    const auto at = [](const CQN_DrawingPixels& p, int px, int py, int byte) {
                        return static_cast<int>(p.pixels[(static_cast<std::size_t>(py) * p.width + px) * 4 + byte]);
                    };
                    if (std::abs(at(shown, c.left + x, c.top + y, b) - at(full, fromX + x, fromY + y, b)) > 1)
                        ++differing;
                }
        EXPECT_EQ(differing, 0) << "entry " << c.index;
    }
}

TEST_F(MonogramDialogTest, PicturesFitTheirCellKeepingProportions)
{
    const struct {
        int w, h;
        MonogramPictureRect expected;
    } cases[] = {
        {40, 20, {30, 40, 40, 20}},   // smaller: its own size, centred
        {200, 100, {0, 25, 100, 50}}, // larger: scaled down to fit
        {50, 300, {42, 0, 16, 100}},
    };
    for (const auto& c : cases) {
        const MonogramPictureRect r = FitMonogramPicture(c.w, c.h, 0, 0, 100, 100);
        EXPECT_EQ(r.left, c.expected.left) << c.w;
        EXPECT_EQ(r.top, c.expected.top) << c.w;
        EXPECT_EQ(r.width, c.expected.width) << c.w;
        EXPECT_EQ(r.height, c.expected.height) << c.w;
    }
}

TEST_F(MonogramDialogTest, APackageFontShowsItsOwnPictureInTheFontList)
{
    fontfixtures::PictureOnlyPackages packages(fontfixtures::HalfBlackPng(20)); // one row high
    host.packageReader = &packages;
    std::unique_ptr<FontRecord> rose = fontfixtures::MakePackageFont("Rose Script");
    ASSERT_NE(rose, nullptr);
    fonts_.AddInstalledFont(std::move(rose));
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    CQN_DrawingPixels row;
    (void)Run(dialog, [&](CQN_DialogDriver& driver, CQN_DialogDriver&, CQN_DialogDriver&) {
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(400, 20, DrawingSurfaceKind::Image));
        dialog.TextPane().PaintFontRow(context, 1, {0, 0, 400, 20}, false); // the second font listed
        row = context.CreateImage();
        EXPECT_TRUE(driver.Click(D::Cancel));
    });
    ASSERT_EQ(row.width, 400);
    // The picture's black half makes a run of 20 black pixels, which no
    // letter of the name does; without the picture nothing follows the name.
    int run = 0, longest = 0;
    for (int x = 0; x < 400; ++x) {
        run = row.pixels[(static_cast<std::size_t>(10) * row.width + x) * 4] == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, 20);
    EXPECT_GE(packages.reads, 1);
}

// A width typed into the frame's box and confirmed with Enter makes the
// monogram of that width, as the box shows it.
TEST_F(MonogramDialogTest, AWidthTypedAndConfirmedWithEnterIsTheWidthAdded)
{
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    const int result = Run(dialog, [&](CQN_DialogDriver&, CQN_DialogDriver& frame, CQN_DialogDriver&) {
        dialog.FramePane().SelectFrame(Mine(*frameLibrary_, "Wide"));
        EXPECT_TRUE(frame.ClearText(F::WidthBox));
        EXPECT_TRUE(frame.Type(F::WidthBox, "1"));
        EXPECT_NEAR(dialog.Settings().frameWidth, 1.0, 1e-6) << "the typed width is taken as it is typed";
        EXPECT_TRUE(frame.PressKey(F::WidthBox, kKeyReturn));
    });
    EXPECT_EQ(result, kIdOk);
    ASSERT_EQ(Page().root->GetChildCount(), 1u);
    const CQN_VeskBounds b = InchBounds(*Page().root->Children()[0]);
    // 1 inch of frame and its outline; the design's own 2 inches are far wider.
    EXPECT_LT(b.x1 - b.x0, 1.2);
}

// A value counts while it is typed, but its box is corrected only once the
// user leaves it: a width passing through 0 on the way to 0.5 and a
// percentage past its limit stay as typed, and Enter takes them.
TEST_F(MonogramDialogTest, TypedValuesCountBeforeTheirBoxIsCorrected)
{
    D dialog(host, *frameLibrary_, *textLibrary_, context_);
    const int result = Run(dialog, [&](CQN_DialogDriver&, CQN_DialogDriver& frame, CQN_DialogDriver& text) {
        EXPECT_TRUE(frame.ClearText(F::WidthBox));
        EXPECT_TRUE(frame.Type(F::WidthBox, "0.5"));
        EXPECT_NEAR(dialog.Settings().frameWidth, 0.5, 1e-9);
        EXPECT_EQ(frame.Text(F::WidthBox).ToUtf8String().rfind("0.5", 0), 0u) << frame.Text(F::WidthBox).ToUtf8String();
        EXPECT_TRUE(frame.ClearText(F::Thickness));
        EXPECT_TRUE(frame.Type(F::Thickness, "300"));
        EXPECT_NEAR(dialog.Settings().thickness, 2.0, 1e-9);
        EXPECT_EQ(frame.Text(F::Thickness).ToUtf8String().rfind("300", 0), 0u) << frame.Text(F::Thickness).ToUtf8String();

        EXPECT_TRUE(dialog.TabControl().SelectTab(1));
        EXPECT_TRUE(text.ClearText(T::Tracking));
        EXPECT_TRUE(text.Type(T::Tracking, "50"));
        EXPECT_NEAR(dialog.Settings().tracking, 0.5, 1e-9);
        EXPECT_TRUE(text.ClearText(T::TextWidth));
        EXPECT_TRUE(text.Type(T::TextWidth, "80"));
        EXPECT_TRUE(text.PressKey(T::TextWidth, kKeyReturn));
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_NEAR(dialog.Settings().textWidth, 0.8, 1e-9);
    EXPECT_EQ(Page().root->GetChildCount(), 1u);
}
