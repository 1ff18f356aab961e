#include "foundation/prefs/PrefsManager.h"

#include "foundation/color/Color.h"
#include "platform/settings/SettingsStore.h"
#include "support/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using vd::platform::SettingsRoot;
using vd::platform::SettingsStore;
using vd::platform::SettingsValue;
using vd::platform::SettingsValueType;

namespace {

const CQN_WideString kKey = "SOFTWARE\\Holmvik\\PrefsTest";

/// A manager with the test key open for reading and writing in the user root.
struct OpenPrefs
{
    CQN_PrefsManager prefs;
    OpenPrefs() { EXPECT_TRUE(prefs.Open(kKey, PrefsRoot::CurrentUser, PrefsAccess::ReadWrite)); }
};

/// Forgets the user root's memory, as the next start of the program would.
void Restart()
{
    SettingsStore::ForRoot(SettingsRoot::User).DiscardMemory();
}

SettingsValue Stored(const char* name)
{
    SettingsValue value;
    auto& store = SettingsStore::ForRoot(SettingsRoot::User);
    EXPECT_EQ(store.OpenKey(kKey.ToUtf8(), vd::platform::SettingsAccess::Read),
              vd::platform::SettingsStatus::Ok);
    EXPECT_EQ(store.Query(kKey.ToUtf8(), name, value), vd::platform::SettingsStatus::Ok) << name;
    return value;
}

} // namespace

TEST(PrefsManager, ReadsOfMissingOrLongerValuesLeaveTheDefault)
{
    OpenPrefs open;
    std::int32_t dword = 99;
    EXPECT_FALSE(open.prefs.ReadDword("missing", dword));
    EXPECT_EQ(dword, 99);
    EXPECT_EQ(open.prefs.GetLastError(), 2);

    ASSERT_TRUE(open.prefs.WriteDouble("half", 0.5));
    EXPECT_EQ(Stored("half").type, SettingsValueType::Binary);
    EXPECT_EQ(Stored("half").bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
    float single = 3.0f;
    EXPECT_FALSE(open.prefs.ReadFloat("half", single)); // 8 bytes stored, 4 asked for
    EXPECT_EQ(single, 3.0f);
    double twice = 0;
    EXPECT_TRUE(open.prefs.ReadDouble("half", twice));
    EXPECT_EQ(twice, 0.5);
}

TEST(PrefsManager, BooleansAreDoubleWords)
{
    OpenPrefs open;
    ASSERT_TRUE(open.prefs.WriteBool("flag", true));
    std::uint32_t word = 0;
    EXPECT_TRUE(open.prefs.ReadDword("flag", word));
    EXPECT_EQ(word, 1u);
    ASSERT_TRUE(open.prefs.WriteDword("seven", std::uint32_t(7)));
    bool flag = false;
    EXPECT_TRUE(open.prefs.ReadBool("seven", flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(open.prefs.WriteQword("big", std::uint64_t(0x1122334455667788ull)));
    std::uint64_t big = 0;
    EXPECT_TRUE(open.prefs.ReadQword("big", big));
    EXPECT_EQ(big, 0x1122334455667788ull);
    EXPECT_FALSE(open.prefs.ReadDword("big", word));
}

TEST(PrefsManager, StringsReadWholeOrCutToTheBuffer)
{
    OpenPrefs open;
    ASSERT_TRUE(open.prefs.WriteString("name", u"Vardeno \u00e9"));
    CQN_WideString text;
    EXPECT_TRUE(open.prefs.ReadString("name", text));
    EXPECT_EQ(text.Str(), u"Vardeno \u00e9");
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_TRUE(open.prefs.ReadStringBuffer("name", small, 4));
    EXPECT_EQ(std::u16string(small), u"Var");
    EXPECT_FALSE(open.prefs.ReadStringBuffer("name", small, 0));
    EXPECT_FALSE(open.prefs.ReadStringBuffer("missing", small, 4));
    EXPECT_EQ(small[0], u'\0');

    auto& store = SettingsStore::ForRoot(SettingsRoot::User);
    ASSERT_EQ(store.Set(kKey.ToUtf8(), "list",
                        {SettingsValueType::MultiString, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}}),
              vd::platform::SettingsStatus::Ok);
    EXPECT_TRUE(open.prefs.ReadString("list", text));
    EXPECT_EQ(text.Str(), u"a\r\nb\r\n");
    text = "kept";
    EXPECT_FALSE(open.prefs.ReadString("missing", text));
    EXPECT_EQ(text.Str(), u"kept");
}

TEST(PrefsManager, ColourTextsByMode)
{
    OpenPrefs open;
    CQN_Color cmyk;
    cmyk.mode = ColorMode::Cmyk;
    cmyk.SetCmyk(0, 1, 1, 0);
    CQN_Color green = CQN_Color::FromRgb(0, 1, 0);
    green.mode = ColorMode::Hsv;
    CQN_Color grey = CQN_Color::FromRgb(0.25, 0.25, 0.25, 0.5);
    grey.mode = ColorMode::Grey;
    for (const auto& [color, text] : std::initializer_list<std::pair<CQN_Color, const char*>>{
             {CQN_Color::FromRgb(1, 0, 0), "r;1.000000;0.000000;0.000000;1.000000;"},
             {cmyk, "c;0.000000;1.000000;1.000000;0.000000;1.000000;"},
             {green, "h;120.000000;1.000000;1.000000;1.000000;"},
             {grey, "g;0.250000;0.500000;"}}) {
        ASSERT_TRUE(open.prefs.WriteColor("colour", color));
        CQN_WideString stored;
        ASSERT_TRUE(open.prefs.ReadString("colour", stored));
        EXPECT_EQ(stored.ToUtf8(), text);
        CQN_Color back = CQN_Color::FromRgb(0.3, 0.3, 0.3);
        back.mode = ColorMode::Rgb;
        ASSERT_TRUE(open.prefs.ReadColor("colour", back)) << text;
        EXPECT_EQ(back.mode, color.mode) << text;
        EXPECT_NEAR(back.red, color.red, 1e-6) << text;
        EXPECT_NEAR(back.green, color.green, 1e-6) << text;
        EXPECT_NEAR(back.blue, color.blue, 1e-6) << text;
        EXPECT_NEAR(back.opacity, color.opacity, 1e-6) << text;
    }
    EXPECT_NEAR(cmyk.red, 0.9294, 1e-4); // the magenta and yellow ink corner
}

TEST(PrefsManager, ColourTextsThatDoNotParse)
{
    CQN_Color color = CQN_Color::FromRgb(0.2, 0.4, 0.6);
    color.mode = ColorMode::Cmyk;
    EXPECT_FALSE(CQN_PrefsManager::ParseColorText(u"x;1;2", color));
    EXPECT_EQ(color.mode, ColorMode::Cmyk);
    EXPECT_TRUE(CQN_PrefsManager::ParseColorText(u"r;0.5", color)); // too few numbers: mode only
    EXPECT_EQ(color.mode, ColorMode::Rgb);
    EXPECT_EQ(color.red, 0.2);
    EXPECT_TRUE(CQN_PrefsManager::ParseColorText(u"r;;0.5;junk;1;0.25;9", color)); // empty fields skipped
    EXPECT_EQ(color.red, 0.5);
    EXPECT_EQ(color.green, 0.0);
    EXPECT_EQ(color.blue, 1.0);
    EXPECT_EQ(color.opacity, 0.25);
    EXPECT_FALSE(CQN_PrefsManager::ParseColorText(u"", color));
}

TEST(PrefsManager, ColourSurvivesARestart)
{
    {
        OpenPrefs open;
        ASSERT_TRUE(open.prefs.WriteColor("last_fillcolor", CQN_Color::FromRgb(1, 0, 0)));
        EXPECT_TRUE(open.prefs.Close());
    }
    Restart();
    CQN_PrefsManager prefs;
    ASSERT_TRUE(prefs.Open(kKey, 1, 1));
    CQN_Color color;
    ASSERT_TRUE(prefs.ReadColor("last_fillcolor", color));
    EXPECT_EQ(color.mode, ColorMode::Rgb);
    EXPECT_EQ(color.red, 1.0);
    EXPECT_EQ(color.green, 0.0);
}

TEST(PrefsManager, OpenAndCloseRules)
{
    CQN_PrefsManager prefs;
    EXPECT_FALSE(prefs.Open(kKey, 7, 3));
    EXPECT_FALSE(prefs.Close());
    std::int32_t value = 5;
    EXPECT_FALSE(prefs.ReadDword("x", value));
    EXPECT_EQ(prefs.GetLastError(), 6); // no key is open
    EXPECT_FALSE(prefs.Close());
    EXPECT_EQ(prefs.GetLastError(), 6); // Close without a key leaves the last error
    EXPECT_FALSE(prefs.HasValue("x"));
    ASSERT_TRUE(prefs.Open(kKey, PrefsRoot::CurrentUser, PrefsAccess::All));
    EXPECT_TRUE(prefs.WriteDword("x", 1));
    EXPECT_TRUE(prefs.HasValue("x"));
    EXPECT_TRUE(prefs.DeleteValue("x"));
    EXPECT_FALSE(prefs.DeleteValue("x"));
    EXPECT_TRUE(prefs.Close());
}

TEST(PrefsManager, CloseAnswersWhetherTheSaveSucceeded)
{
    const auto file = SettingsStore::ForRoot(SettingsRoot::User).File();
    {
        OpenPrefs open;
        ASSERT_TRUE(open.prefs.WriteDword("before", 1));
        ASSERT_TRUE(open.prefs.Close());
    }
    const auto sizeBefore = std::filesystem::file_size(file);
    OpenPrefs open;
    std::vector<std::uint8_t> block(100000, 0x5A);
    ASSERT_TRUE(open.prefs.WriteBinary("block", block.data(), block.size()));
    {
        const FileSizeLimit limit(sizeBefore + 1000);
        EXPECT_FALSE(open.prefs.Close());
    }
    EXPECT_EQ(open.prefs.GetLastError(), 29);
    EXPECT_EQ(std::filesystem::file_size(file), sizeBefore);
    SettingsStore::ForRoot(SettingsRoot::User).DiscardMemory(); // drop the unsaved block
}

TEST(PrefsManager, MachineWideRootHasAFileOfItsOwn)
{
    // The machine-wide root is found through $XDG_CONFIG_DIRS at its first use.
    const std::filesystem::path machine = std::filesystem::path(std::getenv("TMPDIR")) / "xdg-machine";
    setenv("XDG_CONFIG_DIRS", (machine.string() + ":/etc/xdg").c_str(), 1);
    ASSERT_EQ(SettingsStore::ForRoot(SettingsRoot::Machine).File(), machine / "vardeno" / "settings.conf");
    {
        CQN_PrefsManager prefs;
        ASSERT_TRUE(prefs.Open(kKey, 0, 2));
        ASSERT_TRUE(prefs.WriteString("edition_note", u"shared"));
        ASSERT_TRUE(prefs.Close());
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat((machine / "vardeno" / "settings.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u); // every user reads the machine's settings
    CQN_PrefsManager user;
    ASSERT_TRUE(user.Open(kKey, PrefsRoot::CurrentUser, PrefsAccess::Read));
    EXPECT_FALSE(user.HasValue("edition_note"));
}
