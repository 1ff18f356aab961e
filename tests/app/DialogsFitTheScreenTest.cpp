// Every dialog the program registers opens within the work area of a small
// laptop screen and of a full-HD screen at display scale 2, with the buttons
// of its closing row in sight; with a larger interface font, as a desktop's
// settings may give it, each also shows every control whole.
#include "WorkspaceFixture.h"

#include <unistd.h>

#include <QApplication>
#include <QFont>

#include <climits>
#include <cstdlib>

#include "foundation/system/SystemInfo.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Gallery.h"

namespace {

using DialogsFitTest = WorkspaceFixture;

/// Fixtures of the tests lie from here up.
constexpr int kTestTemplatesFrom = 990000;

TEST_F(DialogsFitTest, EveryRegisteredDialogFitsTheScreenItOpensOn)
{
    RegisterGalleryTemplates();
    const std::vector<int> numbers = GetDialogTemplates().Numbers();
    ASSERT_GE(numbers.size(), 40u) << "the working area registers the panels' dialogs";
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

TEST(DialogsFitScaled, WithALargerFontEveryDialogShowsWholeAtScale2)
{
    if (std::getenv("QT_SCALE_FACTOR") != nullptr)
        GTEST_SKIP() << "this run is the scaled one";
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string command =
        std::string("QT_SCALE_FACTOR=2 '") + self +
        "' --gtest_filter=DialogsFitTest.WithALargerFontEveryDialogShowsWholeAndFits > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the check fails at scale 2; run " << command;
}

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
