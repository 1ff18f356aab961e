/*
 * Feeds small files to the readers of the installer file, the hand-edited configuration file and
 * the setup language file, and checks what arrives in the options. The helpers write each body
 * into the temporary folder, wrapped as the reader expects it, and return the path. Fields are
 * often set beforehand to a value the file does not ask for, which tells a value that was reset
 * from one that was left alone. The edition defaults are tested apart from the files, on a
 * configuration built by hand.
 */
#include "options/InstallConfig.h"
#include "options/ConfigFile.h"

#include "foundation/files/FilePath.h"
#include "options/AppOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Cases reuse the same file name, so each write has to replace the one before. The check is an
// EXPECT because an ASSERT returns nothing and cannot stand in a function with a result. TMPDIR
// must be set.
CQN_FilePath FileWith(const char* name, std::string_view text)
{
    CQN_FilePath path(std::string(std::getenv("TMPDIR")) + "/" + name);
    EXPECT_TRUE(path.WriteData(text, true));
    return path;
}

CQN_FilePath Installer(std::string_view body)
{
    // The root is an ordinary element called xml, not an XML declaration, and it is closed like
    // any other.
    return FileWith("Installer.xml",
                    "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + std::string(body) + "\n</xml>\n");
}

CQN_FilePath Config(std::string_view body)
{
    return FileWith("VeskConfig.dat", "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesk_config>\n" +
                                          std::string(body) + "</vesk_config>\n</xml>\n");
}

} // namespace

TEST(InstallConfig, BundleNamesGiveTheEditions)
{
    // Edition numbers start at 1 and follow the order of the table, so a row moved in kEditions
    // has to move in the enum as well.
    for (int i = 0; i < 9; ++i) {
        CQN_InstallConfig config;
        ASSERT_TRUE(ReadInstallConfig(
            Installer("<vesk_install bundle=\"" + std::string(kEditions[std::size_t(i)].bundle) + "\" />"),
            config));
        EXPECT_EQ(int(config.edition), i + 1) << kEditions[std::size_t(i)].bundle;
    }
    struct Case
    {
        std::string body;
        Edition edition;
        MatUnits unit;
    };
    // Names compare with case: "Dorsk" gives Standard, and the unknown unit "inch" leaves the unit
    // alone. With two elements the later bundle wins, while the first one's unit stays because the
    // second names none. An element one level deeper, inside setup, is not found, but one after a
    // sibling is.
    for (const auto& [body, edition, unit] : std::initializer_list<Case>{
             {"<vesk_install bundle=\"Dorsk\" units=\"inch\" />", Edition::Standard, MatUnits::Centimetre},
             {"<vesk_install bundle=\"dorsk\" units=\"mm\" /><vesk_install bundle=\"vimmer\" />",
              Edition::Vimmer, MatUnits::Millimetre},
             {"<setup><vesk_install bundle=\"tavisk\" units=\"in\" /></setup>", Edition::Standard,
              MatUnits::Centimetre},
             {"<other/><vesk_install bundle=\"kaspel\" units=\"in\" />", Edition::Kaspel, MatUnits::Inch}}) {
        CQN_InstallConfig config;
        // No case expects Parvel, so an edition that was not set shows at once. The centimetres
        // are the opposite check: they must remain where the file gives no usable unit.
        config.edition = Edition::Parvel;
        config.defaultUnit = MatUnits::Centimetre;
        ASSERT_TRUE(ReadInstallConfig(Installer(body), config)) << body;
        EXPECT_EQ(config.edition, edition) << body;
        EXPECT_EQ(config.defaultUnit, unit) << body;
    }
}

TEST(InstallConfig, RootOfAnyNameAndMissingFiles)
{
    CQN_InstallConfig config;
    // Here setup is itself the root, so the element directly below it counts.
    ASSERT_TRUE(ReadInstallConfig(
        FileWith("Installer.xml", "<setup><vesk_install bundle=\"ystrom\"/></setup>"), config));
    EXPECT_EQ(config.edition, Edition::Ystrom);
    EXPECT_FALSE(ReadInstallConfig(CQN_FilePath(std::string(std::getenv("TMPDIR")) + "/none.xml"), config));
    EXPECT_EQ(config.edition, Edition::Standard);
    // The failed read above has left Standard behind; another value is needed to see that the next
    // failure resets the edition too.
    config.edition = Edition::Parvel;
    EXPECT_FALSE(ReadInstallConfig(FileWith("Installer.xml", "<vesk_install bundle=\"parvel\""), config));
    EXPECT_EQ(config.edition, Edition::Standard);
}

TEST(InstallConfig, EditionDefaults)
{
    struct Case
    {
        Edition edition;
        bool firstRun;
        std::optional<MaterialLimits> limits;
        std::int32_t materialWidth;
        MatUnits units;
        std::int32_t subdivisions;
    };
    // The two Vorlind rows differ only in first_run, and with it the grid goes from 6 subdivisions
    // to 5. The installer's unit is millimetres in all rows, yet Kaspel and Glenvar stay at inches
    // when it is not the first run, and Standard does even when it is.
    for (const auto& [edition, firstRun, limits, materialWidth, units, subdivisions] :
         std::initializer_list<Case>{
             {Edition::Dorsk, true, MaterialLimits{74803, 5905512}, 12000, MatUnits::Millimetre, 6},
             {Edition::Kaspel, false, MaterialLimits{74803, 5905512}, 12000, MatUnits::Inch, 6},
             {Edition::Parvel, true, MaterialLimits{72000, 72000}, 16540, MatUnits::Millimetre, 5},
             {Edition::Glenvar, false, MaterialLimits{72000, 196850}, 12000, MatUnits::Inch, 6},
             {Edition::Vorlind, false, std::nullopt, 16540, MatUnits::Millimetre, 6},
             {Edition::Vorlind, true, std::nullopt, 16540, MatUnits::Millimetre, 5},
             {Edition::Standard, true, std::nullopt, 12000, MatUnits::Inch, 6}}) {
        CQN_VeskAppOptions options;
        options.first_run = firstRun;
        options.simplify_thresh = 3;
        const CQN_InstallConfig config{edition, MatUnits::Millimetre};
        EXPECT_EQ(ApplyEditionDefaults(options, config), limits) << int(edition);
        EXPECT_EQ(options.last_material_wu, materialWidth) << int(edition);
        EXPECT_EQ(options.last_mat_units, units) << int(edition);
        EXPECT_EQ(options.user_grid_hsubdivisions, subdivisions) << int(edition);
        // Mat and material describe the same sheet in two scales: 16540 thousandths against 1654
        // hundredths of an inch.
        if (materialWidth == 16540) {
            EXPECT_EQ(options.last_material_hu, 11690);
            EXPECT_EQ(options.last_mat_xu, 1654);
            EXPECT_EQ(options.last_mat_yu, 1169);
        }
        if (subdivisions == 5) {
            // This is 100 / 25.4, a grid distance of 100 mm in inches, which five subdivisions cut
            // into steps of 20 mm.
            EXPECT_DOUBLE_EQ(options.user_grid_hdistance, 3.937007874015748);
        }
        // The threshold was set to 3 above; Dorsk replaces it with 10 and the other editions leave
        // it.
        EXPECT_EQ(options.simplify_thresh, edition == Edition::Dorsk ? 10 : 3);
    }
}

TEST(InstallConfig, SetupLanguageFileIsReadOnceAndDeleted)
{
    // The code is put in capitals, an underscore becomes a hyphen, and the text ends at the
    // semicolon. It is also cut at ten characters: "portugueses" has eleven and loses its last.
    for (const auto& [text, code] :
         std::initializer_list<std::pair<std::string_view, std::u16string>>{{"zh_hant;x", u"ZH-HANT"},
                                                                            {"portuguese", u"PORTUGUESE"},
                                                                            {"portugueses", u"PORTUGUESE"},
                                                                            {"fr", u"FR"}}) {
        CQN_VeskAppOptions options;
        options.lang_code = "EN";
        const CQN_FilePath file = FileWith("Setup_Lang.xml", text);
        EXPECT_TRUE(ReadSetupLanguageFile(file, options));
        EXPECT_EQ(options.lang_code.Str(), code) << text;
        EXPECT_FALSE(file.Exists());
    }
    CQN_VeskAppOptions options;
    options.lang_code = "DE";
    // An empty file changes no language and answers false, but it is deleted all the same, so it
    // is not met again at the next start.
    const CQN_FilePath empty = FileWith("Setup_Lang.xml", "");
    EXPECT_FALSE(ReadSetupLanguageFile(empty, options));
    EXPECT_EQ(options.lang_code.Str(), u"DE");
    EXPECT_FALSE(empty.Exists());
}

TEST(ConfigFile, SettingsOfTheHandEditedFile)
{
    struct Case
    {
        std::string body;
        std::int32_t light, dark;
        double toolScale;
        bool ser2net;
    };
    // The light grey is 100 less the dark value, and the dark grey lies 8 below that but not under
    // 0: 40 gives 60 and 52, 95 gives 5 and 0. A negative value counts as 0, and the last of two
    // grids wins. The tool scale is held between 0.5 and 2, where a word ends at 0.5. Only "true",
    // in any case, enables ser2net; element names do depend on case.
    for (const auto& [body, light, dark, toolScale, ser2net] : std::initializer_list<Case>{
             {"<grid dark=\"40\" /><uiscale tool=\"3\" /><ser2net enable=\"TRUE\" />", 60, 52, 2.0, true},
             {"<grid dark=\"95\" /><uiscale tool=\"0.25\" /><ser2net enable=\"1\" />", 5, 0, 0.5, false},
             {"<grid dark=\"-3\" /><uiscale tool=\"large\" />", 100, 92, 0.5, false},
             {"<grid dark=\"10\" /><grid dark=\"20\" /><uiscale tool=\"1.25\" />", 80, 72, 1.25, false},
             {"<grid light=\"10\" /><Grid dark=\"20\" />", 90, 82, 1.0, false}}) {
        CQN_VeskAppOptions options;
        std::array<std::uint8_t, 3> switches{};
        ASSERT_TRUE(ParseConfigFile(options, switches, Config(body))) << body;
        EXPECT_EQ(options.mat_grey_light, light) << body;
        EXPECT_EQ(options.mat_grey_dark, dark) << body;
        EXPECT_DOUBLE_EQ(options.tool_scale, toolScale) << body;
        EXPECT_EQ(options.ser2net_enabled, ser2net) << body;
    }
}

TEST(ConfigFile, SwitchesAndFilesThatDoNotParse)
{
    CQN_VeskAppOptions options;
    std::array<std::uint8_t, 3> switches{};
    ASSERT_TRUE(ParseConfigFile(
        options, switches,
        Config("<webad disable=\"true\" /><export_svg units=\"True\" /><stroke scale=\"true\" />")));
    EXPECT_EQ(switches, (std::array<std::uint8_t, 3>{0, 1, 1}));
    EXPECT_TRUE(options.scale_stroke);
    EXPECT_FALSE(
        ParseConfigFile(options, switches, FileWith("VeskConfig.dat", "<vesk_config><grid dark=\"4\"")));
    // The 4 in the broken file would have made this 96. It is still the default 90, so nothing is
    // taken from a file that does not parse.
    EXPECT_EQ(options.mat_grey_light, 90);
    EXPECT_FALSE(ParseConfigFile(options, switches, CQN_FilePath("/no/such/VeskConfig.dat")));
}
