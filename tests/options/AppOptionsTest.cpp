/*
 * Checks the options record in memory: its defaults, its folders, its snap steps, what a reset
 * keeps, and the custom colours it shares with the process. Most tests build a record of their
 * own, while the one on published colours works on the process record and must leave it as found.
 * Constructing a record is not without effect, as it creates the user's root folders. The folder
 * test therefore relies on the environment variables that say where those roots lie.
 */
#include "options/AppOptions.h"

#include <gtest/gtest.h>

TEST(AppOptions, FreshRecordHoldsTheDefaults)
{
    const CQN_VeskAppOptions options;
    EXPECT_TRUE(options.first_run);
    EXPECT_EQ(options.current_workspace, 1);
    // The mat is held in hundredths of an inch and the material in thousandths, so 1200 and 12000
    // are both 12 inches.
    EXPECT_EQ(options.last_mat_xu, 1200);
    EXPECT_EQ(options.last_mat_yu, 1200);
    EXPECT_EQ(options.last_material_wu, 12000);
    EXPECT_EQ(options.last_material_hu, 12000);
    EXPECT_EQ(options.angle_constrain, 15.0);
    EXPECT_EQ(options.arrow_key_increment, 0.1);
    EXPECT_EQ(options.snapto, SnapLength::None);
    EXPECT_EQ(options.snap_step, 0.0);
    EXPECT_EQ(options.svg_dpi, 0);
    for (const CQN_Color& colour : options.custcol)
        EXPECT_TRUE(colour.IsWhite());
    EXPECT_EQ(options.scatter.adjustThreshold, 30);
    EXPECT_TRUE(options.scatter.adjustSpacing);
    EXPECT_EQ(options.rhinestone.adjustThreshold, 50);
    EXPECT_EQ(options.cutmpreset_jo, PresetJobOrder::Preset);
    EXPECT_EQ(options.last_fillcolor.mode, ColorMode::Rgb);
    EXPECT_EQ(options.last_fillcolor.opacity, 1.0);
    EXPECT_EQ(options.recentProjects.limit, 10);
}

TEST(AppOptions, DataFoldersLieInTheUsersRootsAndTheRootsExist)
{
    const CQN_VeskAppOptions options;
    // Both variables must be set for the test run: getenv gives null for a missing one, and a
    // std::string cannot be built from null.
    const std::string documents = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string data = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(options.myProjectsFolder.GetPathUtf8(), documents + "/Holmvik/My Projects");
    EXPECT_EQ(options.patternDownloadsFolder.GetPathUtf8(), documents + "/Holmvik/Pattern Downloads");
    EXPECT_EQ(options.libraryFolder.GetPathUtf8(), data + "/Holmvik/Library");
    EXPECT_EQ(options.artworkFolder.GetPathUtf8(), data + "/Holmvik/Artwork");
    // Nothing here creates these two folders except the constructor of the record above.
    EXPECT_TRUE(CQN_FilePath(documents + "/Holmvik").IsFolder());
    EXPECT_TRUE(CQN_FilePath(data + "/Holmvik").IsFolder());
    EXPECT_FALSE(options.myProjectsFolder.Exists()); // only named
    EXPECT_EQ(options.importFolder.GetFileName(), "Import");
}

TEST(AppOptions, SnapCodesSetTheStep)
{
    // In sequence: codes 9 and 1 name no length and leave the step as it was.
    CQN_VeskAppOptions options;
    // One record goes through the whole list, so the order matters: code 9 follows 5 and must
    // still show 0.125, and code 1 follows 21 and must still show 50 mm. Steps are in inches,
    // which is why metric ones are divided by 25.4.
    for (const auto& [code, step] : std::initializer_list<std::pair<int, double>>{{5, 0.125},
                                                                                  {9, 0.125},
                                                                                  {21, 50 / 25.4},
                                                                                  {1, 50 / 25.4},
                                                                                  {26, 5 / 25.4},
                                                                                  {8, 0.015625},
                                                                                  {0, 0.0}}) {
        options.SetSnapStep(code);
        EXPECT_DOUBLE_EQ(options.snap_step, step) << code;
    }
}

TEST(AppOptions, ResetKeepsWhatOnlyConstructionSets)
{
    CQN_VeskAppOptions options;
    options.first_run = false;
    options.last_fillcolor = CQN_Color::FromRgb(0, 0, 1);
    options.lang_code = "FR";
    options.show_hints = false;
    options.favoriteFonts = {"a"};
    options.wi_val = "pin";
    options.custcol[3] = CQN_Color::FromRgb(0x56 / 255.0, 0x34 / 255.0, 0x12 / 255.0);
    options.workspaces.emplace_back();
    options.recentProjects.Add(CQN_FilePath("/p/a.vskf"));
    // The fields checked first, from first_run to the recent projects, outlast the reset; the
    // hints, favourite fonts, tablet password and custom colours return to their defaults.
    options.SetDefaults();
    EXPECT_FALSE(options.first_run);
    EXPECT_EQ(options.last_fillcolor.blue, 1.0);
    EXPECT_EQ(options.lang_code.Str(), u"FR");
    EXPECT_EQ(options.workspaces.size(), 1u);
    EXPECT_EQ(options.recentProjects.Count(), 1u);
    EXPECT_TRUE(options.show_hints);
    EXPECT_TRUE(options.favoriteFonts.empty());
    EXPECT_TRUE(options.wi_val.IsEmpty());
    EXPECT_TRUE(options.custcol[3].IsWhite());
}

TEST(AppOptions, OnlyTheProcessRecordIsPublished)
{
    std::array<CQN_Color, 16>& published = PublishedCustomColors();
    // The addresses are compared, not the colours: what is published is the process record's own
    // array, not a copy.
    EXPECT_EQ(&published, &GetAppOptions().custcol);
    {
        // A second record is built, reset, changed and destroyed while the first is published, and
        // none of that may move the published array.
        CQN_VeskAppOptions restoreDefaults; // as the options dialog's "Restore Defaults" builds one
        restoreDefaults.SetDefaults();
        restoreDefaults.custcol[0] = CQN_Color::FromRgb(0, 0, 1);
    }
    GetAppOptions().custcol[0] = CQN_Color::FromRgb(1, 0, 0);
    // The packed form is 0x00BBGGRR, so red is 0x0000FF; the blue of the temporary record would
    // show as 0xFF0000.
    EXPECT_EQ(PublishedCustomColors()[0].ToColorRef(), 0x0000FFu);
    // The process record outlives this test, so its colour goes back to white, the default.
    GetAppOptions().custcol[0] = CQN_Color::FromRgb(1, 1, 1);
}

TEST(AppOptions, WorkspacesAreFoundByNameWithoutCase)
{
    std::vector<CQN_VeskWorkspaceLayout> layouts(2);
    layouts[0].name = "Cutting";
    layouts[1].name = "cutting";
    // Both names match when case is ignored, and the first in the list is the answer. The result
    // points into the vector, so it is good only while the vector stays unchanged.
    EXPECT_EQ(FindWorkspace(layouts, "CUTTING"), &layouts[0]);
    EXPECT_EQ(FindWorkspace(layouts, "Drawing"), nullptr);
}
