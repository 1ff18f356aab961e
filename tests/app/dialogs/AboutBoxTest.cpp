// The about box and the splash window.
#include "app/WorkspaceFixture.h"

#include "app/dialogs/AboutBox.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/DifferingPixels.h"
#include "imaging/Image.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Keys.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

TEST(AboutBoxTest, VersionPictureAndStatusStripFollowTheirRules)
{
    for (const auto& [major, minor, text] : std::initializer_list<std::tuple<int, int, const char*>>{
             {6, 23, "Version 6.023"}, {6, 5, "Version 6.005"}, {7, 123, "Version 7.123"}})
        EXPECT_EQ(VersionText(major, minor).ToUtf8String(), text);

    int width = 0, height = 0;
    ASSERT_TRUE(CQN_XAppAboutBox::FitPicture(300, 200, 400, width, height));
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 266); // 200 x 4/3
    EXPECT_FALSE(CQN_XAppAboutBox::FitPicture(0, 200, 400, width, height));

    // A status line below a short picture: the strip is empty, the text stays.
    const CQN_XAppSplashScreen::Strip strip = CQN_XAppSplashScreen::StatusStrip(200, 300, 180);
    EXPECT_EQ(strip.top, 180);
    EXPECT_EQ(strip.bottom, 180);
    EXPECT_EQ(strip.right, 300);
    const CQN_XAppSplashScreen::Strip inside = CQN_XAppSplashScreen::StatusStrip(10, 250, 200);
    EXPECT_EQ(inside.top, 0);
    EXPECT_EQ(inside.bottom, 30);
}

// The picture fills the client area, and a click anywhere in it, on the
// picture or at the box's very edge, closes the box with OK.
TEST_F(WorkspaceFixture, AboutShowsThePictureUnderItsCaptionAndAClickClosesIt)
{
    for (const bool onThePicture : {true, false}) {
        bool shown = false;
        PostToInterfaceThread([&shown, onThePicture] {
            auto* box = dynamic_cast<CQN_XAppAboutBox*>(GetActiveModalDialog());
            ASSERT_NE(box, nullptr);
            shown = box->HasPicture();
            EXPECT_EQ(box->picture.info.major, 6);
            EXPECT_EQ(box->picture.info.minor, 23);
            EXPECT_EQ(box->picture.info.caption.ToUtf8String(), "About Vardeno 6");
            EXPECT_TRUE(CQN_DialogDriver(*box).CheckLayout().empty());
            int width = 0, height = 0;
            CQN_Image picture;
            ASSERT_TRUE(box->GetClientSize(width, height));
            ASSERT_TRUE(box->CapturePicture(picture, CQN_XAppAboutBox::Picture));
            EXPECT_EQ(picture.Width(), width);
            EXPECT_EQ(picture.Height(), height);
            if (onThePicture)
                EXPECT_TRUE(box->picture.OnMouseDown(5, 5, 0));
            else
                EXPECT_TRUE(box->OnLButtonDown(0, 0, 0));
            EXPECT_TRUE(box->HasEnded());
        });
        EXPECT_TRUE(window->ShowAbout()) << onThePicture;
        EXPECT_TRUE(shown);
    }
}

// Having no buttons, the box ends with OK at Enter and Space, as at its
// default button; other keys leave it open.
TEST_F(WorkspaceFixture, EnterAndSpaceCloseTheAboutBoxWithOk)
{
    for (const auto& [key, closes] : std::initializer_list<std::pair<int, bool>>{
             {kKeyReturn, true}, {kKeySpace, true}, {'A', false}, {kKeyTab, false}}) {
        PostToInterfaceThread([key, closes] {
            CQN_Dialog* box = GetActiveModalDialog();
            ASSERT_NE(box, nullptr);
            CQN_DialogDriver driver(*box);
            EXPECT_TRUE(driver.PressKey(0, key));
            EXPECT_EQ(box->HasEnded(), closes) << key;
            if (!box->HasEnded()) {
                EXPECT_TRUE(box->OnLButtonDown(0, 0, 0));
            }
        });
        EXPECT_TRUE(window->ShowAbout()) << key;
    }
}

TEST(SplashTest, StatusTextsReplaceEachOtherAndARedrawClearsThem)
{
    ASSERT_TRUE(EnsureInterface());
    GetDialogTemplates().Register(CQN_XAppSplashScreen::kTemplate, &CQN_XAppSplashScreen::Template);
    CQN_XAppSplashScreen splash;
    ASSERT_TRUE(splash.CreateModelessWindow(CQN_XAppSplashScreen::kTemplate, nullptr, 0));
    splash.SetStatusTextById(441);
    EXPECT_EQ(splash.picture.status.ToUtf8String(), "Init Interface...");
    splash.SetStatusText(CQN_WideString("Init Menus"));
    EXPECT_EQ(splash.picture.status.ToUtf8String(), "Init Menus");
    splash.SetStatusTextById(999999); // no such text: the line is erased
    EXPECT_TRUE(splash.picture.status.IsEmpty());
    // The start-up's resource steps each name what is being loaded.
    for (const auto& [id, text] : std::initializer_list<std::pair<std::uint32_t, const char*>>{
             {444, "Init Importers..."},
             {433, "Loading Strokes..."},
             {434, "Loading Rhinestones..."},
             {435, "Loading Patterns..."},
             {436, "Loading Pens..."},
             {437, "Loading Library..."},
             {432, "Loading Fonts..."},
             {440, "Loading Presets..."}}) {
        splash.SetStatusTextById(id);
        EXPECT_EQ(splash.picture.status.ToUtf8String(), text) << id;
    }
    splash.SetStatusTextById(443);
    splash.Redraw();
    EXPECT_TRUE(splash.picture.status.IsEmpty());
    EXPECT_TRUE(splash.DestroyModeless());
}

// Start-up writes its steps while it works, without running the event loop:
// each text shows on the screen as soon as it is set.
TEST(SplashTest, EachStatusTextShowsAtOnce)
{
    ASSERT_TRUE(EnsureInterface());
    GetDialogTemplates().Register(CQN_XAppSplashScreen::kTemplate, &CQN_XAppSplashScreen::Template);
    CQN_XAppSplashScreen splash;
    ASSERT_TRUE(splash.CreateModelessWindow(CQN_XAppSplashScreen::kTemplate, nullptr, 0));
    splash.Show(true);
    splash.SetStatusTextById(441);
    ProcessPendingEvents();
    CQN_DialogDriver driver(splash);
    CQN_Image before;
    ASSERT_TRUE(driver.ShownPicture(before));
    for (const char* text : {"Loading Fonts...", "Init Menus"}) {
        splash.SetStatusText(CQN_WideString(text));
        CQN_Image shown, drawn;
        ASSERT_TRUE(driver.ShownPicture(shown));
        ASSERT_TRUE(splash.CapturePicture(drawn));
        ASSERT_EQ(shown.Width(), drawn.Width());
        ASSERT_EQ(shown.Height(), drawn.Height());
        EXPECT_GT(imagingsupport::DifferingPixels(before, shown), 0)
            << text << ": the screen still shows the last text";
        EXPECT_EQ(imagingsupport::DifferingPixels(shown, drawn), 0) << text;
        before = shown;
    }
    EXPECT_TRUE(splash.DestroyModeless());
}

// Start-up opens the splash and writes its first step before any event loop
// runs: the picture and the text are on the screen at once, in a window that
// the desktop gives no title bar or close box.
TEST(SplashTest, TheOpenedSplashShowsItsPictureAndFirstTextAtOnceWithoutAFrame)
{
    ASSERT_TRUE(EnsureInterface());
    CQN_XAppSplashScreen splash;
    ASSERT_TRUE(splash.Open());
    splash.SetStatusTextById(441);
    CQN_DialogDriver driver(splash);
    EXPECT_FALSE(driver.HasWindowFrame());
    CQN_Image shown;
    ASSERT_TRUE(driver.ShownPicture(shown));
    // The picture is 300 x 200 in the 300 x 200 window; the status line's
    // text (white) stands in rows 180 to 200, the picture (dark blue) above.
    ASSERT_GE(shown.Width(), 300);
    ASSERT_GE(shown.Height(), 200);
    int text = 0, blue = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            std::uint32_t p = 0;
            ASSERT_TRUE(shown.GetPixel(x, y, p));
            const int r = static_cast<int>(p & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p >> 16 & 0xFF); // 0x00BBGGRR
            if (y >= 180 && r > 200 && g > 200 && b > 200)
                ++text;
            if (y < 180 && b > r + 30 && b > g)
                ++blue;
        }
    EXPECT_GT(text, 20) << "no status text on the screen";
    EXPECT_GT(blue, 300 * 180 / 2) << "no picture on the screen";
    EXPECT_TRUE(splash.DestroyModeless());
}

// The status line is written from row 184 (16 rows above statusY 200)
// down, as text written at a point begins there: a 10-point line (13 pixels)
// with its descenders ends above the picture's last row.
TEST(SplashTest, TheStatusLineHangsFromRow184WithItsDescendersInside)
{
    ASSERT_TRUE(EnsureInterface());
    // The rows of the status line's white ink, drawn on the bare 300 x 200 picture.
    const auto inkRows = [](const char* text) {
        CQN_VeskAppPicture picture;
        picture.info = {};
        picture.status = CQN_WideString(text);
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(300, 200, DrawingSurfaceKind::Image));
        picture.OnPaint(context, 300, 200);
        const CQN_DrawingPixels pixels = context.CreateImage();
        std::pair<int, int> rows{1000, -1};
        for (int y = 120; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const std::uint8_t* p = &pixels.pixels[(static_cast<std::size_t>(y) * pixels.width + x) * 4];
                if (p[0] > 128 && p[1] > 128 && p[2] > 128)
                    rows = {std::min(rows.first, y), std::max(rows.second, y)};
            }
        return rows;
    };
    const auto [top, bottom] = inkRows("Hdl gjpqy");
    EXPECT_GE(top, 184) << "the ascenders stay inside the line's cell";
    EXPECT_LE(bottom, 199);
    // A sans face's descenders reach a fifth of the size below the baseline,
    // on which x sits: about 2.6 pixels, of which at least two rows show.
    EXPECT_GE(inkRows("gjpqy").second - inkRows("x").second, 2)
        << "the descenders are cut off at the window's edge";
}
