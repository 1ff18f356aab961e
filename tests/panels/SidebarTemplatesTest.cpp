// The side bar's section and dialog templates open unclipped and apart, at
// display scales 1 and 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "SidebarFixture.h"
#include "model/font/FontSet.h"
#include "panels/dialogs/GuidelinesDialog.h"
#include "panels/dialogs/ProjectInfoDialog.h"
#include "panels/fonts/FontDialogs.h"
#include "ui/core/Gallery.h"

TEST(SidebarTemplates, SectionsAndDialogsOpenUnclippedAndApart)
{
    panelfixtures::SidebarFixture f;
    // Constructing the dialogs registers their templates.
    CQN_VeskGuidelinesDialog guidelines(f.host, &f.Page());
    CQN_VeskProjectInfoDialog info(f.host, *f.host.GetCurrentDocument());
    CQN_VeskFontMissingDialog missing(f.host, CQN_WideString("Missing"));
    CQN_VeskFontPreviewDialog preview(f.host, f.Selection());
    CQN_VeskFontSizeDialog size(f.host);
    for (const int number : {768, 769, 770, 772, 773, 774, 950, 951, 878, 927, 866, 343}) {
        std::string found;
        for (const std::string& problem : CheckGalleryTemplate(number))
            found += "\n  " + problem;
        EXPECT_TRUE(found.empty()) << "template " << number << ":" << found;
    }
}

TEST(SidebarTemplates, AtScaleTwoToo)
{
    if (std::getenv("QT_SCALE_FACTOR") != nullptr)
        GTEST_SKIP() << "this run is the scaled one";
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string command = std::string("QT_SCALE_FACTOR=2 '") + self +
                                "' --gtest_filter=SidebarTemplates.SectionsAndDialogsOpenUnclippedAndApart > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the check fails at scale 2; run " << command;
}

#include "foundation/strings/StringTable.h"

TEST(SidebarTemplates, TheProgramsStringTablesReadWithoutClashingNumbers)
{
    // The side bar takes its titles, tooltips and step names from the tables;
    // a number given twice in the program's tables would lose one of them.
    const char* resources = std::getenv("VARDENO_RESOURCES");
    ASSERT_NE(resources, nullptr);
    CQN_StringTable table;
    std::string error;
    EXPECT_TRUE(table.LoadFolder(std::string(resources) + "/strings", &error)) << error;
    EXPECT_EQ(SectionTitle(SideBarKind::Position).ToUtf8String(), "POSITION & SIZE");
    ASSERT_NE(table.Find(931), nullptr);
}
