// Every registered template opens with its controls bound, unclipped and
// apart, at display scales 1 and 2, with the standard font and with a larger
// one, as a desktop's settings may give it.
#include <unistd.h>

#include <QApplication>
#include <QFont>

#include <climits>
#include <cstdlib>

#include "UiTest.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Gallery.h"
#include "ui/controls/StaticText.h"

using TemplateCheck = UiTest;

constexpr int kTestTemplatesFrom = 990000;

/// The problems of every program template, each line led by its number.
std::string ProblemsOfEveryTemplate()
{
    RegisterGalleryTemplates();
    const std::vector<int> numbers = GetDialogTemplates().Numbers();
    EXPECT_GE(numbers.size(), 5u);
    std::string found;
    for (const int number : numbers) {
        // Tests register fixtures of their own from 990000 up, some of them
        // deliberately broken; only the program's templates are checked here.
        if (number >= kTestTemplatesFrom)
            continue;
        for (const std::string& problem : CheckGalleryTemplate(number))
            found += "\n  template " + std::to_string(number) + ": " + problem;
    }
    return found;
}

TEST_F(TemplateCheck, EveryTemplateOpensUnclippedAndApart) { EXPECT_EQ(ProblemsOfEveryTemplate(), ""); }

TEST_F(TemplateCheck, EveryTemplateOpensUnclippedWithALargerFont)
{
    const QFont standard = QApplication::font();
    QFont large = standard;
    large.setPointSize(14);
    QApplication::setFont(large);
    EXPECT_EQ(ProblemsOfEveryTemplate(), "") << "at 14 points";
    QApplication::setFont(standard);
}

TEST(TemplateCheckScaled, EveryTemplateOpensUnclippedAtScale2)
{
    if (std::getenv("QT_SCALE_FACTOR") != nullptr)
        GTEST_SKIP() << "this run is the scaled one";
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string command = std::string("QT_SCALE_FACTOR=2 '") + self +
                                "' --gtest_filter=TemplateCheck.EveryTemplateOpensUnclipped* > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the check fails at scale 2; run " << command;
}

TEST_F(TemplateCheck, FindsWhatAUserWouldSeeAsBroken)
{
    GetDialogTemplates().Register(990700, [] {
        return Window("Broken", Column({Edit(5), Label(5, "Twice"), OkCancel()}));
    });
    CQN_Dialog dialog;
    ASSERT_TRUE(dialog.CreateModelessWindow(990700, nullptr, 0));
    CQN_ControlStaticText squeezed;
    ASSERT_TRUE(squeezed.Create(dialog, 6, {0, 0, 60, 30}, CQN_WideString("A caption far too long")));
    std::string all;
    for (const std::string& problem : CQN_DialogDriver(dialog).CheckLayout())
        all += problem + "\n";
    EXPECT_NE(all.find("duplicate item id 5"), std::string::npos) << all;
    EXPECT_NE(all.find("no accessible name"), std::string::npos) << all;
    EXPECT_NE(all.find("cuts its text"), std::string::npos) << all;
    EXPECT_NE(all.find("overlaps"), std::string::npos) << all;
}

TEST_F(TemplateCheck, ALabelInARowNamesTheFieldAfterIt)
{
    GetDialogTemplates().Register(990701, [] {
        return Window("Row", Column({Row({Label("Head Length:"), Measure(5), DropDown(6)}), OkCancel()}));
    });
    CQN_Dialog dialog;
    ASSERT_TRUE(dialog.CreateModelessWindow(990701, nullptr, 0));
    std::string all;
    for (const std::string& problem : CQN_DialogDriver(dialog).CheckLayout())
        all += problem + "\n";
    EXPECT_EQ(all.find("item 5 "), std::string::npos) << all;
    EXPECT_NE(all.find("item 6 (QComboBox) has no accessible name"), std::string::npos)
        << "only the field right after the label takes its name\n" << all;
}

TEST_F(TemplateCheck, SoundLayoutsAreNotReported)
{
    struct Case
    {
        const char* what;
        Layout (*make)();
    };
    for (const auto& [what, make] : std::initializer_list<Case>{
             // Six lists of 20 characters make a row wider than a window may
             // open (two thirds of the screen): the row is laid out at its
             // minimum, and each list keeps room for its arrow.
             {"lists sized in characters",
              [] {
                  const auto list = [](int id) { return DropDown(id).Chars(20).Name("List"); };
                  return Window("Lists", Column({Row({list(5), list(6), list(7), list(8), list(9), list(10)}),
                                                 OkCancel()}));
              }},
             // Tabs whose pages the dialog adds later have an empty bar.
             {"tabs without pages",
              [] {
                  return Window("Tabs", Column({Tabs(5, {}).MinSize(200, 100), OkCancel()}));
              }},
         }) {
        GetDialogTemplates().Register(990702, make);
        CQN_Dialog dialog;
        ASSERT_TRUE(dialog.CreateModelessWindow(990702, nullptr, 0)) << what;
        std::string all;
        for (const std::string& problem : CQN_DialogDriver(dialog).CheckLayout())
            all += problem + "\n";
        EXPECT_EQ(all, "") << what;
        dialog.DestroyModeless();
    }
}
