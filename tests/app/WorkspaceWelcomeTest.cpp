// The welcome screen's recent projects: their pictures, what hovering and a
// click do, and projects whose file is gone or holds no picture.
#include "app/WorkspaceFixture.h"

#include "app/WorkspaceLibrary.h"
#include "foundation/draw/DrawingContext.h"
#include "libraryui/AccountDialogs.h"
#include "ui/core/DialogDriver.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

std::string TempPath(const std::string& name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

class WelcomeTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        window->ClearRecentProjects(); // the recent list outlives a test
    }

    /// Saves the current project, with a square on it, under the name and
    /// closes it.
    CQN_FilePath SaveAndClose(const std::string& name, double x)
    {
        AddSquare(x, 1, 2);
        fileAnswer = TempPath(name);
        Run(Command::SaveProjectAs);
        Run(Command::CloseProject);
        return CQN_FilePath(fileAnswer);
    }

    CQN_VeskControlWelcomeRecentThumbs& Thumbs() { return window->GetWelcomeScreen()->GetRecentThumbs(); }

    /// The distinct colours inside a card, drawn as the screen shows it:
    /// one for a plain card.
    std::set<std::uint32_t> CardColours(int index)
    {
        CQN_DrawingContext picture;
        EXPECT_TRUE(Thumbs().RenderTo(picture, 700, 340, 1.0));
        const CQN_VeskControlProjectThumbs::Layout layout = Thumbs().ComputeLayout();
        const int left = layout.leftMargin + index % layout.columns * (layout.card + layout.gap);
        const int top = layout.topMargin + index / layout.columns * (layout.card + layout.labelHeight + layout.gap);
        std::set<std::uint32_t> colours;
        for (int y = top + 3; y < top + layout.card - 3; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(picture.GetData() + y * picture.GetStride());
            for (int x = left + 3; x < left + layout.card - 3; ++x)
                colours.insert(row[x]);
        }
        return colours;
    }
};

} // namespace

TEST_F(WelcomeTest, RecentProjectsShowTheirPicturesAndAClickOpensOne)
{
    const CQN_FilePath first = SaveAndClose("First.vdn6", 1);
    ASSERT_TRUE(window->NewProject());
    const CQN_FilePath second = SaveAndClose("Second.vdn6", 5);
    ASSERT_TRUE(window->IsWelcomeShown());
    ASSERT_EQ(Thumbs().GetPaths(), (std::vector<CQN_FilePath>{second, first})) << "newest first";
    EXPECT_TRUE(Thumbs().HasPicture(0));
    EXPECT_TRUE(Thumbs().HasPicture(1));
    EXPECT_GT(CardColours(0).size(), 2u) << "the saved picture shows the project";
    EXPECT_EQ(CQN_VeskControlProjectThumbs::CardName(second).ToUtf8String(), "Second");

    // Hovering names the project's file below the pictures.
    const CQN_VeskControlProjectThumbs::Layout layout = Thumbs().ComputeLayout();
    const int secondCardX = layout.leftMargin + layout.card + layout.gap + 10;
    (void)Thumbs().OnMouseMove(secondCardX, 30, 0);
    EXPECT_EQ(Thumbs().GetHotIndex(), 1);
    EXPECT_EQ(window->GetWelcomeScreen()->GetInfoText(), first.GetPathText());
    (void)Thumbs().OnMouseLeave();
    EXPECT_EQ(window->GetWelcomeScreen()->GetInfoText().ToUtf8String(), "");

    (void)Thumbs().OnMouseDown(secondCardX, 30, 0);
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: First");
    EXPECT_FALSE(window->IsWelcomeShown());
}

// A project whose file is gone gets no card and leaves File > Recent
// Projects; one without a picture is a plain card. A project whose file goes
// while the cards show is dropped when it is clicked.
TEST_F(WelcomeTest, AGoneProjectGetsNoCardAndAPicturelessOneIsAPlainCard)
{
    const CQN_FilePath saved = SaveAndClose("Kept.vdn6", 1);
    const std::string junk = TempPath("NoPicture.vdn6");
    std::ofstream(junk) << "nothing";
    const CQN_FilePath gone(TempPath("Gone.vdn6"));
    std::filesystem::remove(gone.GetPathUtf8());
    ASSERT_TRUE(window->AddRecentProject(CQN_FilePath(junk)));
    ASSERT_TRUE(window->AddRecentProject(gone));
    ASSERT_TRUE(window->ReloadRecentProjects());
    ASSERT_EQ(Thumbs().GetPaths(), (std::vector<CQN_FilePath>{CQN_FilePath(junk), saved}));
    EXPECT_EQ(window->GetRecentProjects().Entries(), Thumbs().GetPaths()) << "the menu drops it too";
    EXPECT_FALSE(Thumbs().HasPicture(0)) << "no picture";
    EXPECT_TRUE(Thumbs().HasPicture(1));
    EXPECT_EQ(CardColours(0).size(), 1u) << "a plain card";

    std::filesystem::remove(junk);
    boxes.clear();
    (void)Thumbs().OnMouseDown(30, 30, 0);
    EXPECT_EQ(window->DocumentCount(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("no longer exists"), std::string::npos);
    EXPECT_EQ(Thumbs().GetPaths(), (std::vector<CQN_FilePath>{saved}))
        << "the gone project leaves the pictures";
}

// A recent project that is there but cannot be read leaves File > Recent
// Projects after the error, so no later choice of it fails the same way.
TEST_F(WelcomeTest, ARecentProjectThatCannotBeReadLeavesTheMenu)
{
    const CQN_FilePath saved = SaveAndClose("Readable.vdn6", 1);
    const std::string junk = TempPath("Unreadable.vdn6");
    std::ofstream(junk) << "nothing";
    ASSERT_TRUE(window->AddRecentProject(CQN_FilePath(junk)));
    ASSERT_EQ(window->GetRecentProjects().Count(), 2u);

    boxes.clear();
    window->DispatchCommand(kFirstRecentCommand, {CommandCode::Clicked, nullptr}); // the newest: the unreadable one
    EXPECT_EQ(window->DocumentCount(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to read the project file"), std::string::npos);
    ASSERT_EQ(window->GetRecentProjects().Count(), 1u) << "the unreadable project is still offered";
    EXPECT_EQ(window->GetRecentProjects().Entries()[0].GetPathUtf8(), saved.GetPathUtf8());
}

// An unreadable project leaves the welcome screen's pictures as it leaves the
// menu, as a gone one does: its card stays after the error otherwise, and each
// click on it shows the same error again.
TEST_F(WelcomeTest, ARecentProjectThatCannotBeReadLeavesThePicturesToo)
{
    const CQN_FilePath saved = SaveAndClose("Readable.vdn6", 1);
    const std::string junk = TempPath("Unreadable.vdn6");
    std::ofstream(junk) << "nothing";
    ASSERT_TRUE(window->AddRecentProject(CQN_FilePath(junk)));
    ASSERT_TRUE(window->ReloadRecentProjects());
    ASSERT_EQ(Thumbs().GetPaths().size(), 2u);

    boxes.clear();
    (void)Thumbs().OnMouseDown(30, 30, 0); // the newest card: the unreadable one
    EXPECT_EQ(window->DocumentCount(), 0u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to read the project file"), std::string::npos);
    EXPECT_EQ(window->GetRecentProjects().Count(), 1u);
    EXPECT_EQ(Thumbs().GetPaths(), (std::vector<CQN_FilePath>{saved})) << "the unreadable project's card stays";
}

TEST_F(WelcomeTest, ClearRecentEmptiesThePicturesAndHidesThem)
{
    (void)SaveAndClose("Cleared.vdn6", 1);
    CQN_DialogDriver driver(*window->GetWelcomeScreen());
    ASSERT_TRUE(driver.IsShown(static_cast<int>(CQN_VeskWelcomeScreen::Item::RecentThumbs)));
    EXPECT_FALSE(driver.IsShown(static_cast<int>(CQN_VeskWelcomeScreen::Item::RecentScroll)))
        << "one project needs no scrolling";
    ASSERT_TRUE(driver.Click(static_cast<int>(CQN_VeskWelcomeScreen::Item::ClearRecent)));
    EXPECT_TRUE(Thumbs().GetPaths().empty());
    EXPECT_EQ(window->GetRecentProjects().Count(), 0u);
    EXPECT_FALSE(driver.IsShown(static_cast<int>(CQN_VeskWelcomeScreen::Item::RecentThumbs)));
    EXPECT_FALSE(driver.IsShown(static_cast<int>(CQN_VeskWelcomeScreen::Item::ClearRecent)));
}

TEST_F(WelcomeTest, FloatingWindowsStepAsideForTheWelcomeScreenAndComeBack)
{
    ASSERT_TRUE(window->ShowDownloadManager(0, 0));
    ASSERT_TRUE(window->ShowDownloadManager(1, 0));
    CQN_Dialog* shown = window->GetDownloadManagerDialog(0);
    CQN_Dialog* closed = window->GetDownloadManagerDialog(1);
    ASSERT_TRUE(shown != nullptr && closed != nullptr);
    (void)closed->Show(false);
    ASSERT_TRUE(shown->IsVisible());

    Run(Command::CloseProject); // the last document: the welcome screen
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    EXPECT_FALSE(shown->IsVisible());
    (void)window->ShowWelcomeScreen(true); // a second showing changes nothing
    EXPECT_FALSE(shown->IsVisible());

    Run(Command::NewProject);
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_FALSE(closed->IsVisible()) << "a window closed before stays closed";
}

namespace {

TEST_F(WelcomeTest, TheDownloadListStartsItsDownloadsOnlyWhenAskedTo)
{
    CQN_VeskDownloadManager& downloads = window->GetLibrary().Downloads(0);
    AccountItem item;
    item.fileId = 42;
    item.title = CQN_WideString("Rose");
    item.downloadPath = "designs/42"; // no service answers: the download fails when it runs
    downloads.Add(item);
    const auto state = [&downloads] { return downloads.Entries().at(0).state; };

    // Showing it, with or without reading the list again, starts nothing.
    for (unsigned flags : {0u, CQN_VeskWorkspaceUI::kDownloadsRefreshList}) {
        ASSERT_TRUE(window->ShowDownloadManager(0, flags));
        downloads.Wait();
        EXPECT_EQ(state(), DownloadState::Waiting) << flags;
        EXPECT_TRUE(downloads.IsIdle()) << flags;
    }
    EXPECT_TRUE(window->GetDownloadManagerDialog(0)->IsVisible());

    ASSERT_TRUE(window->ShowDownloadManager(0, CQN_VeskWorkspaceUI::kDownloadsStart));
    downloads.Wait();
    EXPECT_NE(state(), DownloadState::Waiting);
    ProcessPendingEvents();
}

} // namespace

// The welcome picture is reduced to the control and centred in it; the
// expected colours are those the SVG renderer of the desktop gives the
// drawing (the mat's green, the heart's red) at the same places.
TEST_F(WelcomeTest, ThePictureIsCentredInItsControl)
{
    CQN_VeskWelcomePicture picture;
    CQN_DrawingContext surface;
    ASSERT_TRUE(surface.CreateSurface(720, 120, DrawingSurfaceKind::Image));
    picture.OnPaint(surface, 720, 120);
    const auto pixel = [&surface](int x, int y) {
        const std::uint8_t* p = surface.GetData() + y * surface.GetStride() + 4 * x;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 3)
                return false;
        return true;
    };
    const unsigned window = CQN_ControlDrawn::ThemeWindowColor(); // 0x00BBGGRR
    const std::array<int, 3> background{int(window & 0xFF), int(window >> 8 & 0xFF), int(window >> 16 & 0xFF)};
    EXPECT_TRUE(near(pixel(180 + 30, 20), {111, 174, 106})) << "the mat";
    EXPECT_TRUE(near(pixel(180 + 225, 50), {224, 96, 79})) << "the heart";
    EXPECT_TRUE(near(pixel(100, 60), background)) << "beside the picture";
}
