// Every dialog the program registers opens within the work area of a small
// laptop screen and of a full-HD screen at display scale 2, with the buttons
// of its closing row in sight; with a larger interface font, as a desktop's
// settings may give it, each also shows every control whole, and so does the
// main window with each section of its side bar. On a short screen no section
// of the side bar draws one of its controls over another.
#include "WorkspaceFixture.h"

#include <unistd.h>

#include <QApplication>
#include <QFont>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "foundation/system/SystemInfo.h"
#include "model/TextFixtures.h"
#include "model/text/ObjectGroupText.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/dialogs/PenColorDialog.h"
#include "panels/sidebar/PropSideBar.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Gallery.h"

namespace {

using DialogsFitTest = WorkspaceFixture;

/// Fixtures of the tests lie from here up.
constexpr int kTestTemplatesFrom = 990000;

/// While it lives, the side bar's sections open as their own classes, so
/// that what they set up themselves (the drawn font list, say) is checked too.
class SectionsAsThemselves
{
public:
    explicit SectionsAsThemselves(CQN_VeskPropertiesUI4& properties) : makers_(SideBarSectionClasses(properties))
    {
        SetGalleryDialogMaker([this](int number) -> std::unique_ptr<CQN_Dialog> {
            const auto found = makers_.find(number);
            return found != makers_.end() ? found->second() : nullptr;
        });
    }
    ~SectionsAsThemselves() { SetGalleryDialogMaker({}); }
    SectionsAsThemselves(const SectionsAsThemselves&) = delete;
    SectionsAsThemselves& operator=(const SectionsAsThemselves&) = delete;

private:
    std::map<int, std::function<std::unique_ptr<CQN_Dialog>()>> makers_;
};

/// Runs this test program again at display scale 2 with the filter; true
/// when the run passes, and always when this run is the scaled one.
bool PassesAtScale2(const std::string& filter)
{
    if (std::getenv("QT_SCALE_FACTOR") != nullptr)
        return true;
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return false;
    const std::string command =
        std::string("QT_SCALE_FACTOR=2 '") + self + "' --gtest_filter=" + filter + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(DialogsFitTest, EveryRegisteredDialogFitsTheScreenItOpensOn)
{
    RegisterGalleryTemplates();
    const std::vector<int> numbers = GetDialogTemplates().Numbers();
    ASSERT_GE(numbers.size(), 40u) << "the working area registers the panels' dialogs";
    // The side bar's own dialogs are registered before one is first opened.
    for (const int number : {CQN_VeskEditLineStyleDialog::kTemplate, CQN_VeskPenColorDialog::kTemplate})
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), number), numbers.end()) << number;
    // 1366 x 768 at scale 1, and 1920 x 1080 at scale 2 in logical pixels,
    // each without a 32-pixel panel.
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource({});
    for (const CQN_ScreenRect work : {CQN_ScreenRect{0, 32, 1366, 768}, CQN_ScreenRect{0, 32, 960, 540}}) {
        SetMonitorWorkAreaSource([work](const void*, CQN_ScreenRect& out) {
            out = work;
            return true;
        });
        for (const int number : numbers) {
            if (number >= kTestTemplatesFrom)
                continue;
            std::string found;
            for (const std::string& problem : CheckGalleryTemplateFits(number))
                found += "\n  " + problem;
            EXPECT_TRUE(found.empty()) << "template " << number << " on " << work.Width() << "x" << work.Height()
                                       << ":" << found;
        }
    }
    (void)SetMonitorWorkAreaSource(screen);
}

TEST_F(DialogsFitTest, WithALargerFontEveryDialogShowsWholeAndFits)
{
    RegisterGalleryTemplates();
    const SectionsAsThemselves sections(*window->GetPropertiesPanel());
    const QFont standard = QApplication::font();
    QFont large = standard;
    large.setPointSize(14);
    QApplication::setFont(large);
    // A small laptop's screen at scale 1, a full-HD screen at scale 2 (in
    // logical pixels), each without a 32-pixel panel.
    const CQN_ScreenRect work =
        GetDisplayScale() > 1.5 ? CQN_ScreenRect{0, 32, 960, 540} : CQN_ScreenRect{0, 32, 1366, 768};
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([work](const void*, CQN_ScreenRect& out) {
        out = work;
        return true;
    });
    for (const int number : GetDialogTemplates().Numbers()) {
        if (number >= kTestTemplatesFrom)
            continue;
        std::string found;
        for (const std::string& problem : CheckGalleryTemplate(number))
            found += "\n  " + problem;
        for (const std::string& problem : CheckGalleryTemplateFits(number))
            found += "\n  " + problem;
        EXPECT_TRUE(found.empty()) << "template " << number << " at 14 points on " << work.Width() << "x"
                                   << work.Height() << ":" << found;
    }
    (void)SetMonitorWorkAreaSource(screen);
    QApplication::setFont(standard);
}

TEST(DialogsFitScaled, WithALargerFontEveryDialogAndTheMainWindowShowWholeAtScale2)
{
    if (std::getenv("QT_SCALE_FACTOR") != nullptr)
        GTEST_SKIP() << "this run is the scaled one";
    for (const char* filter : {"DialogsFitTest.WithALargerFontEveryDialogShowsWholeAndFits",
                               "LargeFontMainWindow.*"})
        EXPECT_TRUE(PassesAtScale2(filter)) << "the check fails at scale 2; run with QT_SCALE_FACTOR=2 and "
                                            << "--gtest_filter=" << filter;
}

/// The main window as it starts on a monitor whose work area and interface
/// font the test gives (a font size of 0 keeps the standard font).
class MainWindowOnAScreen : public WorkspaceFixture
{
protected:
    void StartOn(const CQN_ScreenRect& work, int points)
    {
        ASSERT_TRUE(EnsureInterface());
        standard_ = QApplication::font();
        if (points > 0) {
            QFont font = standard_;
            font.setPointSize(points);
            QApplication::setFont(font); // before the window is built, as a desktop's font is
        }
        screen_ = SetMonitorWorkAreaSource([work](const void*, CQN_ScreenRect& out) {
            out = work;
            return true;
        });
        WorkspaceFixture::SetUp();
    }
    void TearDown() override
    {
        WorkspaceFixture::TearDown();
        (void)SetMonitorWorkAreaSource(std::move(screen_));
        QApplication::setFont(standard_);
    }

    QFont standard_;
    MonitorWorkAreaSource screen_;
};

/// The main window as it starts with a 14-point interface font on a small
/// laptop's screen (1366 x 768 logical pixels, a 32-pixel panel at the top).
class LargeFontMainWindow : public MainWindowOnAScreen
{
protected:
    void SetUp() override { StartOn({0, 32, 1366, 768}, 14); }
};

TEST_F(LargeFontMainWindow, TheWorkingAreaFitsItsRoomAndEverySectionShowsWhole)
{
    // A selected text, so that the Text section shows the text's font.
    FontRecord sans;
    ASSERT_TRUE(sans.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*text, sans, "Ab");
    CQN_VeskObjectGroupText* added = text.get();
    ASSERT_TRUE(Page().AddObject(std::move(text), 0, nullptr));
    Selection().Add(added);
    window->OnSelectionChanged(false);
    ASSERT_TRUE(window->Show(true));
    ProcessPendingEvents();

    // A window smaller than what its bars, tools and panes need squeezes
    // them into one another.
    int width = 0, height = 0, leastWidth = 0, leastHeight = 0;
    ASSERT_TRUE(window->GetClientSize(width, height));
    ASSERT_TRUE(window->GetMinimumContentSize(leastWidth, leastHeight));
    EXPECT_LE(leastWidth, width);
    EXPECT_LE(leastHeight, height) << "the working area needs " << leastHeight << " pixels of " << height;

    CQN_DialogDriver driver(*window);
    for (int kind = kFirstSectionKind; kind < kFirstSectionKind + kSectionKindCount; ++kind) {
        const auto section = static_cast<SideBarKind>(kind);
        window->GetPropSideBar()->SelectEntryByKind(section);
        ProcessPendingEvents();
        std::string found;
        for (const std::string& problem : driver.CheckCutSideways())
            found += "\n  " + problem;
        // The panes lie on one another by design; what a control shows must be whole.
        for (const std::string& problem : driver.CheckLayoutAsItStands())
            if (problem.find("clipped") != std::string::npos || problem.find("cuts its text") != std::string::npos)
                found += "\n  " + problem;
        EXPECT_TRUE(found.empty()) << "with " << SectionTitle(section).ToUtf8() << ":" << found;
    }
}

/// A short screen: its work area, with a 32-pixel panel at the top, and the
/// interface font's size in points (0: the standard font).
struct ShortScreen
{
    const char* name;
    CQN_ScreenRect work;
    int points;
};

void PrintTo(const ShortScreen& screen, std::ostream* out) { *out << screen.name; }

/// The main window as it starts on a short screen.
class ShortScreenMainWindow : public MainWindowOnAScreen, public ::testing::WithParamInterface<ShortScreen>
{
protected:
    void SetUp() override { StartOn(GetParam().work, GetParam().points); }
};

TEST_P(ShortScreenMainWindow, EverySectionKeepsItsControlsApart)
{
    ASSERT_TRUE(window->Show(true));
    ProcessPendingEvents();
    CQN_VeskPropSideBarUI& sideBar = *window->GetPropSideBar();
    for (int kind = kFirstSectionKind; kind < kFirstSectionKind + kSectionKindCount; ++kind) {
        const auto section = static_cast<SideBarKind>(kind);
        sideBar.SelectEntryByKind(section);
        ProcessPendingEvents();
        CQN_VeskPropertiesSectionUI4* shown = sideBar.Entry(section).Section();
        ASSERT_NE(shown, nullptr);
        // The section's own controls only: the view draws its headers under
        // the sections on purpose.
        std::string found;
        for (const std::string& problem : CQN_DialogDriver(*shown).CheckLayoutAsItStands())
            found += "\n  " + problem;
        EXPECT_TRUE(found.empty()) << "with " << SectionTitle(section).ToUtf8() << ":" << found;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShortScreenMainWindow,
                         ::testing::Values(ShortScreen{"Laptop", {0, 32, 1366, 768}, 0},
                                           ShortScreen{"LaptopLargerFont", {0, 32, 1366, 768}, 14},
                                           ShortScreen{"Small", {0, 32, 1280, 720}, 0}),
                         [](const ::testing::TestParamInfo<ShortScreen>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DialogsFitTest, ATallDialogScrollsItsContentAndKeepsItsButtons)
{
    GetDialogTemplates().Register(990760, [] {
        Layout options = Column({});
        for (int i = 0; i < 40; ++i)
            options.children.push_back(CheckBox(100 + i, "An option of its own"));
        return Window("Tall", Column({options, OkCancel()}));
    });
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 0, 960, 540};
        return true;
    });
    CQN_Dialog dialog;
    int result = 0;
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        EXPECT_EQ(driver.CheckFitsWorkArea(), std::vector<std::string>{});
        EXPECT_EQ(driver.CheckLayout(), std::vector<std::string>{});
        EXPECT_TRUE(driver.Click(139)) << "the last option is still there, in the scrolled part";
        EXPECT_TRUE(driver.Click(kIdOk));
    });
    result = dialog.DoModal(990760, nullptr, 0);
    (void)SetMonitorWorkAreaSource(screen);
    EXPECT_EQ(result, kIdOk);
}

TEST_F(DialogsFitTest, ContentWiderThanTheScreenIsReported)
{
    // A row that cannot shrink below the screen's width is cut off at the
    // side, however the window scrolls.
    GetDialogTemplates().Register(990761, [] {
        Layout options = Row({});
        for (int i = 0; i < 40; ++i)
            options.children.push_back(CheckBox(100 + i, "An option of its own"));
        return Window("Wide", Column({options, OkCancel()}));
    });
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 0, 960, 540};
        return true;
    });
    CQN_Dialog dialog;
    std::vector<std::string> problems;
    PostToInterfaceThread([&] {
        CQN_DialogDriver driver(dialog);
        problems = driver.CheckFitsWorkArea();
        EXPECT_TRUE(driver.Click(kIdCancel));
    });
    (void)dialog.DoModal(990761, nullptr, 0);
    (void)SetMonitorWorkAreaSource(screen);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("wider than the window"), std::string::npos) << problems[0];
}

} // namespace
