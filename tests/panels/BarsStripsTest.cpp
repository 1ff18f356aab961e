// The status bar, the quick bar, the tab bars and the menu button.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "../ui/UiTest.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "panels/FakePanelHost.h"
#include "panels/StripPicture.h"
#include "panels/PanelPalette.h"
#include "panels/bars/MenuButton.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/bars/TabBars.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Keys.h"
#include "ui/core/Menu.h"

namespace {

using panelfixtures::FakePanelHost;

class ZoomHost : public FakePanelHost
{
public:
    void ZoomAt(double factor, double x, double y) override
    {
        asked.push_back(factor);
        FakePanelHost::ZoomAt(factor, x, y);
    }
    std::vector<double> asked;
};

class BarsStripsTest : public UiTest
{
protected:
    ZoomHost host;
};

TEST_F(BarsStripsTest, StatusBarZoomIsTypedSteppedAndChosen)
{
    CQN_VeskStatusBarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    EXPECT_EQ(bar.presets.GetCount(), 10);
    EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), "100%");
    struct Case
    {
        const char* typed;
        double asked; // 0: nothing asked
    };
    for (const auto& [typed, asked] :
         std::initializer_list<Case>{{"5", 0.1}, {"20000", 100}, {"250", 2.5}, {"0", 0}}) {
        host.asked.clear();
        bar.zoomBox.SetText(CQN_WideString(typed), true);
        bar.OnControlNotify(kNotifyFocusLost, &bar.zoomBox);
        if (asked == 0)
            EXPECT_TRUE(host.asked.empty()) << typed;
        else
            EXPECT_EQ(host.asked, std::vector<double>{asked}) << typed;
    }
    host.GetCurrentDocument()->zoom = 99.95;
    host.asked.clear();
    bar.OnStepper(CQN_VeskStatusBarUI::Stepper, 1);
    bar.OnStepper(CQN_VeskStatusBarUI::Stepper, 0);
    host.GetCurrentDocument()->zoom = 0.15;
    bar.OnStepper(CQN_VeskStatusBarUI::Stepper, -1);
    ASSERT_EQ(host.asked.size(), 2u);
    EXPECT_DOUBLE_EQ(host.asked[0], 100);
    EXPECT_NEAR(host.asked[1], 0.1, 1e-12);
    // "Fit to window" runs the View menu's command; "100%" is factor 1.
    bar.presets.SetCurSel(0);
    bar.ApplyZoomPreset();
    EXPECT_EQ(host.commands.back(), 32879);
    bar.presets.SetCurSel(6);
    bar.ApplyZoomPreset();
    EXPECT_DOUBLE_EQ(host.asked.back(), 1.0);
    bar.SetZoomText(0.333);
    EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), "33%");
    bar.SetText(1, CQN_WideString("Ready"));
    bar.SetText(2, CQN_WideString("lost"));
    EXPECT_EQ(bar.message.GetFullText().ToUtf8String(), "Ready");
    bar.DestroyModeless();
}

TEST_F(BarsStripsTest, ThePresetListShowsOnlyItsArrowAndNoStaleZoom)
{
    CQN_VeskStatusBarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    ProcessPendingEvents();
    EXPECT_EQ(bar.presets.GetWidth(), 20);
    CQN_DialogDriver driver(bar);
    for (int round = 0; round < 2; ++round) { // the same preset applies again
        ASSERT_TRUE(driver.Choose(CQN_VeskStatusBarUI::Presets, 8));
        EXPECT_EQ(bar.presets.GetCurSel(), -1) << round;
    }
    EXPECT_EQ(host.asked, (std::vector<double>{0.5, 0.5}));
    bar.DestroyModeless();
}

// Enter applies the typed zoom and moves on to the next control, so that the
// next digit typed does not run on from the zoom the box shows ("9120%").
TEST_F(BarsStripsTest, EnterInTheZoomBoxAppliesItAndMovesOn)
{
    CQN_VeskStatusBarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    bar.Show(true);
    ProcessPendingEvents();
    CQN_DialogDriver driver(bar);
    ASSERT_TRUE(driver.ClearText(CQN_VeskStatusBarUI::ZoomBox));
    ASSERT_TRUE(driver.Type(CQN_VeskStatusBarUI::ZoomBox, "120"));
    ASSERT_TRUE(driver.PressKey(CQN_VeskStatusBarUI::ZoomBox, kKeyReturn));
    ProcessPendingEvents();
    EXPECT_EQ(host.asked, std::vector<double>{1.2});
    EXPECT_FALSE(driver.HasFocus(CQN_VeskStatusBarUI::ZoomBox));
    bar.DestroyModeless();
}

// A whole percentage typed or chosen comes back as itself: 115 % is the
// factor 1.15, whose double times 100 falls just short of 115. A real
// fraction of a percent is still dropped, not rounded up.
TEST_F(BarsStripsTest, AWholePercentageIsShownAsTyped)
{
    CQN_VeskStatusBarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    for (const int percent : {29, 57, 115, 230}) {
        bar.SetZoomText(percent / 100.0);
        EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), std::to_string(percent) + "%");
    }
    bar.SetZoomText(0.6667);
    EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), "66%");
    bar.SetZoomText(1.149999);
    EXPECT_EQ(bar.zoomBox.GetFullText().ToUtf8String(), "114%");
    bar.DestroyModeless();
}

// The bar is mid grey inside a frame of lighter grey above and to the left
// and dark grey below and to the right; its empty fields show the grey.
TEST_F(BarsStripsTest, TheStatusBarIsGreyInsideItsFrame)
{
    CQN_VeskStatusBarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    CQN_Image picture;
    ASSERT_NO_FATAL_FAILURE(panelsupport::CaptureStrip(bar, picture));
    const int w = picture.Width();
    const int h = picture.Height();
    panelsupport::ExpectGreys(picture, {{w / 2, 0, 0x80, "top edge"},
                                        {0, h / 2, 0x80, "left edge"},
                                        {w / 2, h - 1, 0x32, "bottom edge"},
                                        {w - 1, h / 2, 0x32, "right edge"},
                                        {w - 4, h / 2, 0x99, "the empty message"}});
    bar.DestroyModeless();
}

// The quick bar sits on the same grey as the status bar (0x999999) inside a
// frame that is 0x808080 along the top and left and 0x323232 along the
// bottom and right; its buttons stand on that grey too.
TEST_F(BarsStripsTest, TheQuickBarIsGreyInsideItsFrame)
{
    CQN_VeskQuickbarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    CQN_Image picture;
    ASSERT_NO_FATAL_FAILURE(panelsupport::CaptureStrip(bar, picture));
    const int w = picture.Width();
    const int h = picture.Height();
    panelsupport::ExpectGreys(picture, {{w - 4, 0, 0x80, "top edge"},
                                        {0, h / 2, 0x80, "left edge"},
                                        {w - 4, h - 1, 0x32, "bottom edge"},
                                        {w - 1, h / 2, 0x32, "right edge"},
                                        {w - 4, h / 2, 0x99, "right of the last button"}});
    // The corner of the New button, outside its icon.
    CQN_Image button;
    ASSERT_TRUE(bar.CapturePicture(button, 57600));
    panelsupport::ExpectGreys(button, {{0, 0, 0x99, "a button's corner"}});
    bar.DestroyModeless();
}

// At display scale 2 each edge of the strips' frame is two device pixels of
// its own colour, the last rows and columns included: the picture tests of
// the status bar, the quick bar and the option sections run again scaled.
TEST(BarStrips, KeepTheirFrameAtScaleTwo)
{
    if (std::getenv("QT_SCALE_FACTOR") != nullptr)
        GTEST_SKIP() << "this run is the scaled one";
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string command =
        std::string("QT_SCALE_FACTOR=2 '") + self +
        "' --gtest_filter=BarsStripsTest.TheStatusBarIsGreyInsideItsFrame:BarsStripsTest."
        "TheQuickBarIsGreyInsideItsFrame:BarsOptionsTest.SectionsFillTheBarGreyInsideTheirFrame > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the frame is off at scale 2; run " << command;
}

TEST(StatusBarPresets, FactorsOfTheList)
{
    const double expected[] = {0, 5, 4, 3, 2, 1.5, 1, 0.75, 0.5, 0.25};
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(CQN_VeskStatusBarUI::PresetFactor(i), expected[i]) << i;
    EXPECT_DOUBLE_EQ(CQN_VeskStatusBarUI::PresetFactor(42), 1);
}

TEST_F(BarsStripsTest, QuickBarRunsItsCommandsAndKeepsNewAndOpen)
{
    CQN_VeskQuickbarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    int shown = 0;
    for (int row = 0; row < CQN_VeskQuickbarUI::kRowCount; ++row)
        shown += bar.GetButton(row).IsBound() ? 1 : 0;
    EXPECT_EQ(shown, 13);
    // A press and a release over the button run its command, as the menu would.
    CQN_VeskQuickbarButton& paste = bar.GetButton5();
    paste.OnMouseDown(10, 10, 0);
    paste.OnMouseUp(10, 10, 0);
    EXPECT_EQ(host.commands.back(), 57637);
    const std::size_t before = host.commands.size();
    paste.OnMouseDown(10, 10, 0);
    paste.OnMouseUp(-5, 10, 0); // released elsewhere
    EXPECT_EQ(host.commands.size(), before);

    bar.EnableButtons(false);
    EXPECT_TRUE(bar.GetButton(0).IsEnabled());
    EXPECT_TRUE(bar.GetButton(1).IsEnabled());
    EXPECT_FALSE(bar.GetButton2().IsEnabled());
    EXPECT_FALSE(bar.GetButton7().IsEnabled());
    // A disabled Undo shows its own disabled icon; Save has none and greys its own.
    EXPECT_EQ(bar.GetButton7().ShownIcon(), 851);
    EXPECT_EQ(bar.GetButton2().ShownIcon(), 799);
    paste.OnMouseMove(3, 3, 0);
    EXPECT_FALSE(paste.IsHot());
    bar.EnableButtons(true);
    paste.OnMouseMove(3, 3, 0);
    EXPECT_TRUE(paste.IsHot());
    paste.OnMouseLeave();
    EXPECT_FALSE(paste.IsHot());
    bar.DestroyModeless();
}

// A disabled button without a disabled icon of its own (Save, Import, Trace,
// Library, Preview, Cutter, and New and Open while the cut preview runs)
// shows its icon's shape in the stock grey 0x808080, which stands out from
// the 0x999999 strip; a picture faded toward the window colour would not.
TEST_F(BarsStripsTest, ADisabledButtonWithoutItsOwnIconStaysLegible)
{
    CQN_VeskQuickbarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    bar.Show(true);
    ProcessPendingEvents();
    int darkest = 0xFF;
    const auto inked = [&bar, &darkest] {
        CQN_Image picture;
        EXPECT_TRUE(bar.CapturePicture(picture, 57603));
        int count = 0;
        darkest = 0xFF;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const int green = panelsupport::ColourAt(picture, x, y)[1];
                darkest = std::min(darkest, green);
                if (green <= 0x89) // the stock grey 0x808080 or darker
                    ++count;
            }
        return count;
    };
    const int enabled = inked();
    ASSERT_GT(enabled, 40) << "the Save icon's outline";
    bar.GetButton2().Enable(false);
    ProcessPendingEvents();
    EXPECT_GT(inked(), enabled / 3) << "the greyed Save icon has all but vanished (" << enabled
                                    << " dark pixels when enabled)";
    EXPECT_NEAR(darkest, 0x80, 2) << "greyed, the icon is drawn in the stock grey alone";
    bar.DestroyModeless();
}

TEST_F(BarsStripsTest, QuickBarKeepsItsButtonsDisabledUntilItLetsGo)
{
    CQN_VeskQuickbarUI bar(host);
    ASSERT_TRUE(bar.CreateStandalone());
    bar.EnableButtons(false);
    // The main window follows the clipboard and the undo list meanwhile:
    // Cut, Copy, Paste, Undo and Redo stay disabled, New and Open do as told.
    for (int row : {2, 3, 4, 5, 7, 8, 14, 15})
        bar.GetButton(row).Enable(true);
    for (int row : {2, 3, 4, 5, 7, 8, 14, 15})
        EXPECT_FALSE(bar.GetButton(row).IsEnabled()) << row;
    bar.GetButton(1).Enable(false);
    EXPECT_FALSE(bar.GetButton(1).IsEnabled());
    bar.GetButton(1).Enable(true);
    EXPECT_TRUE(bar.GetButton(1).IsEnabled());

    bar.EnableButtons(true);
    EXPECT_TRUE(bar.GetButton4().IsEnabled());
    bar.GetButton4().Enable(false);
    EXPECT_FALSE(bar.GetButton4().IsEnabled());
    bar.DestroyModeless();
}

/// The page bar with two pages of known name widths.
class PageBarTest : public BarsStripsTest
{
protected:
    void SetUp() override
    {
        BarsStripsTest::SetUp();
        CQN_VeskDocument& document = *host.GetCurrentDocument();
        document.AddNewPage();
        bar.LayOut();
    }
    CQN_VeskControlPageBar bar{host};
};

TEST_F(PageBarTest, TabsSelectDeleteAndAdd)
{
    const std::vector<int>& edges = bar.TabEdges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_GT(edges[1], edges[0]);
    // A click inside the second tab selects it; its close icon deletes it.
    bar.OnMouseDown(edges[0] + 5, 5, 0);
    bar.OnMouseUp(edges[0] + 5, 5, 0);
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    bar.OnMouseDown(edges[1] - 5, 5, 0);
    EXPECT_EQ(host.commands.back(), 32864);
    bar.OnMouseUp(edges[1] - 5, 5, 0);
    bar.OnMouseDown(edges[1] + 3, 5, 0);
    EXPECT_EQ(host.commands.back(), 32863);
    bar.OnMouseUp(edges[1] + 3, 5, 0);
}

TEST_F(PageBarTest, InsertionSnapsToTheNearerEdge)
{
    const std::vector<int>& edges = bar.TabEdges();
    int index = -1, marker = -1;
    const int half = edges[0] / 2;
    EXPECT_TRUE(bar.HitTestBoundary(edges[0] - half, index, marker));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(marker, 0);
    EXPECT_TRUE(bar.HitTestBoundary(edges[0] - 2, index, marker));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(marker, edges[0]);
    EXPECT_FALSE(bar.HitTestBoundary(edges[1] + 40, index, marker));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(marker, edges[1]);
    // Dragging the first tab past the second moves it there.
    bar.OnMouseDown(5, 5, 0);
    bar.OnMouseMove(edges[1] - 3, 5, 0);
    EXPECT_TRUE(bar.IsDragging());
    bar.OnMouseUp(edges[1] - 3, 5, 0);
    EXPECT_EQ(host.GetCurrentDocument()->GetPage(1)->name.ToUtf8String(), "Page 1");
}

TEST_F(PageBarTest, ThePagesMenuListsEachPageAndRunsTheChoice)
{
    CQN_Menu menu;
    ASSERT_TRUE(menu.CreateSampleMenu());
    bar.RebuildPagesMenu(menu);
    ASSERT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(menu.GetItem(0)->command, 32863);
    EXPECT_EQ(menu.GetItem(1)->command, 32864);
    EXPECT_TRUE(menu.GetItem(2)->separator);
    EXPECT_EQ(menu.GetItem(3)->text.ToUtf8String(), "Page 1");
    EXPECT_EQ(menu.GetItem(4)->command, 6501);

    // The user picks the second page from the shown menu.
    SetPopupMenuResponder([](const CQN_Menu& shown) { return shown.GetItem(4)->command; });
    EXPECT_EQ(bar.ShowPagesMenu(), 6501u);
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    EXPECT_FALSE(bar.RunPagesMenuCommand(6502)) << "no third page";
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    EXPECT_TRUE(bar.RunPagesMenuCommand(32863));
    EXPECT_EQ(host.commands.back(), 32863);

    // Nothing on the bar opens the menu: a right click leaves it shut.
    int shown = 0;
    SetPopupMenuResponder([&shown](const CQN_Menu& menu) {
        ++shown;
        return menu.GetItem(3)->command;
    });
    EXPECT_FALSE(bar.OnRightMouseDown(bar.TabEdges()[1] - 30, 5, 0));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(host.GetCurrentDocument()->GetCurrentPageIndex(), 1);
    SetPopupMenuResponder({});
}

TEST_F(BarsStripsTest, PageBarWithoutDocumentOffersOnlyNewPage)
{
    host.CloseAll();
    CQN_VeskControlPageBar bar(host);
    bar.LayOut();
    EXPECT_TRUE(bar.TabEdges().empty());
    bar.OnMouseDown(3, 5, 0);
    EXPECT_EQ(host.commands, std::vector<int>{32863});
}

TEST_F(BarsStripsTest, ProjectBarSelectsClosesAndStartsProjects)
{
    host.AddDocument();
    CQN_VeskControlProjectBar bar(host);
    bar.LayOut();
    ASSERT_EQ(bar.TabEdges().size(), 2u);
    bar.OnMouseDown(5, 5, 0);
    EXPECT_EQ(host.current, 0u);
    bar.OnMouseDown(bar.TabEdges()[1] - 3, 5, 0);
    EXPECT_EQ(host.current, 1u);
    EXPECT_EQ(host.commands.back(), 57602);
    bar.OnMouseDown(bar.LastEdge() + 4, 5, 0);
    EXPECT_EQ(host.commands.back(), 57600);
}

/// The first column of [from, to) whose pixels in the rows differ from those of column `from`.
int FirstInkColumn(const CQN_DrawingPixels& picture, int from, int to, int top, int bottom)
{
    for (int x = from + 1; x < to; ++x)
        for (int y = top; y < bottom; ++y)
            if (PictureRgb(picture, x, y) != PictureRgb(picture, from, y))
                return x;
    return -1;
}

TEST_F(BarsStripsTest, ProjectTabsPutTheCloseIconEightPixelsPastTheTitle)
{
    constexpr int kWidth = 300, kHeight = 24;
    // Where the close icon's drawing begins within its 16 x 16 square.
    CQN_DrawingContext alone;
    ASSERT_TRUE(alone.CreateSurface(40, kHeight, DrawingSurfaceKind::Image));
    alone.FillRect({0, 0, 40, kHeight}, 0xFFFFFF);
    ASSERT_TRUE(
        CQN_ControlDrawn::DrawIcon(alone, CQN_VeskControlPageBarUI::kCloseIcon, 10, kHeight / 2 - 8, 16));
    const int margin = FirstInkColumn(alone.CreateImage(), 0, 40, 0, kHeight) - 10;
    ASSERT_GE(margin, 0);

    // An untitled project: its tab's title takes no room.
    host.GetCurrentDocument()->title = CQN_WideString();
    CQN_VeskControlProjectBar bar(host);
    const CQN_DrawingPixels picture = RenderControlPicture(bar, kWidth, kHeight);
    ASSERT_EQ(bar.TabEdges(), std::vector<int>{28});
    EXPECT_EQ(FirstInkColumn(picture, 3, 27, kHeight / 2 - 8, kHeight / 2 + 8), 8 + margin);

    // The New Project button is 32 pixels wider than its bold text.
    CQN_DrawingContext measure;
    ASSERT_TRUE(measure.CreateSurface(4, 4, DrawingSurfaceKind::Image));
    CQN_TextContext font;
    font.faceName = CQN_ControlDrawn::ThemeFontFace();
    font.height = -14;
    measure.SetFont(font);
    cairo_select_font_face(measure.GetCairo(), font.faceName.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_text_extents_t extents{};
    cairo_text_extents(measure.GetCairo(), "New Project...", &extents);
    EXPECT_EQ(bar.NewButtonWidth(), static_cast<int>(extents.x_advance + 0.5) + 32);
}

TEST_F(BarsStripsTest, MenuButtonReportsTheChosenCommandOrTheClick)
{
    CQN_VeskMenuButton button;
    std::vector<unsigned long> commands;
    int clicks = 0;
    button.commandEvent.Connect([&](unsigned long c) { commands.push_back(c); });
    button.clickEvent.Connect([&](CQN_VeskMenuButton*) { ++clicks; });
    button.OpenMenu();
    EXPECT_EQ(clicks, 1);
    CQN_Menu menu;
    GetMenuTemplates().Register(
        990259, [] { return std::vector<CQN_MenuItemSpec>{SubMenu("Pop", {MenuItem(41, "Forty-one")})}; });
    ASSERT_TRUE(menu.LoadFromResource(990259));
    button.menu = &menu;
    button.useFirstSubmenu = true;
    SetPopupMenuResponder([](const CQN_Menu& shown) { return shown.GetItemCount() == 1 ? 41UL : 0UL; });
    button.OpenMenu();
    // The pop-up takes the mouse: once it is gone, so is the hover overlay
    // of a button that the pointer has left meanwhile.
    ASSERT_FALSE(button.OnMouseMove(2, 2, 0));
    ASSERT_TRUE(button.IsHovered());
    SetPopupMenuResponder([](const CQN_Menu&) { return 0UL; });
    button.OpenMenu();
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(commands, (std::vector<unsigned long>{41, 0}));
    // A hook that answers true keeps both the menu and the click.
    button.preOpenHook = [](CQN_VeskMenuButton*, void*) { return true; };
    button.OpenMenu();
    button.menu = nullptr;
    button.OpenMenu();
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(clicks, 1);
}

/// The strongest difference from the bar's lower tone within the glyph's square.
int GlyphContrast(const CQN_DrawingPixels& picture, int width, int height, std::uint32_t bar)
{
    int strongest = 0;
    for (int y = height / 2 - 8; y < height / 2 + 8; ++y)
        for (int x = width / 2 - 8; x < width / 2 + 8; ++x) {
            const std::uint32_t rgb = PictureRgb(picture, x, y);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference =
                    std::max(difference, std::abs(int((rgb >> shift) & 0xFF) - int((bar >> shift) & 0xFF)));
            strongest = std::max(strongest, difference);
        }
    return strongest;
}

TEST_F(BarsStripsTest, DisabledMenuButtonShowsItsGlyphGreyedButPlain)
{
    constexpr int kWidth = 24, kHeight = 24;
    const std::uint32_t bar = PanelPalette::FromTheme().barLower;
    // The glyph as an enabled button draws it over the bar.
    CQN_DrawingContext normal;
    ASSERT_TRUE(normal.CreateSurface(kWidth, kHeight, DrawingSurfaceKind::Image));
    normal.FillRect({0, 0, kWidth, kHeight}, bar);
    ASSERT_TRUE(CQN_ControlDrawn::DrawIcon(normal, CQN_VeskMenuButton::kGlyphIcon, kWidth / 2 - 8,
                                           kHeight / 2 - 8, 16));
    const int full = GlyphContrast(normal.CreateImage(), kWidth, kHeight, bar);
    ASSERT_GT(full, 30);

    CQN_VeskMenuButton button; // not in a window: disabled
    ASSERT_FALSE(button.IsEnabled());
    const int greyed = GlyphContrast(RenderControlPicture(button, kWidth, kHeight), kWidth, kHeight, bar);
    EXPECT_LT(greyed, full) << "greyed";
    EXPECT_GE(greyed * 5, full * 2) << "at least two fifths of the glyph's contrast stays";
}

} // namespace
