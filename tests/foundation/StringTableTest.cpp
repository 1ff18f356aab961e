/*
 * Checks the numbered message texts: how a table is parsed, which tables ship under
 * VARDENO_RESOURCES, and how a language module is laid over the program's own texts.
 * CQN_WideString::LoadResourceString takes no table, so the last three tests work on state shared
 * by the whole process, and the language test ends by selecting English again. VARDENO_RESOURCES
 * and HOME must both be set, because their values go straight into string and path constructors.
 */
#include "foundation/strings/StringTable.h"

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(StringTable, ReadsTheFileForm)
{
    CQN_StringTable table;
    std::string error;
    // The input opens with a UTF-8 byte order mark and mixes both line endings. The doubled
    // backslashes reach the parser as two-character escapes, and backslash-s is how a text can
    // start with a space.
    ASSERT_TRUE(table.LoadText("\xEF\xBB\xBF# comment\n\n  7\tTwo\\nlines\r\n8 \\sLeading and tab\\t\n9\n",
                               "t", &error))
        << error;
    EXPECT_EQ(*table.Find(7), u"Two\nlines");
    EXPECT_EQ(*table.Find(8), u" Leading and tab\t");
    EXPECT_EQ(*table.Find(9), u"");
    EXPECT_EQ(table.Find(10), nullptr);

    // In turn: no number, no separator after the number, a number used twice, and a byte that is
    // not UTF-8. The error starts from the name passed as the second argument.
    for (const char* bad : {"x Text\n", "12Text\n", "5 a\n5 b\n", "6 \xff\n"}) {
        CQN_StringTable t;
        EXPECT_FALSE(t.LoadText(bad, "bad", &error)) << bad;
        EXPECT_NE(error.find("bad:"), std::string::npos);
    }
}

TEST(StringTable, ShippedTablesLoadWithoutClashes)
{
    // Every library keeps its own file; a number used twice would make one
    // message show another's text.
    CQN_StringTable table;
    std::string error;
    EXPECT_TRUE(table.LoadFolder(std::string(std::getenv("VARDENO_RESOURCES")) + "/strings", &error))
        << error;
    EXPECT_GT(table.Size(), 0u);
    CQN_WideString message;
    ASSERT_TRUE(message.LoadResourceString(101));
    EXPECT_EQ(message.Str(), u"Unable to create the temp folder: %d");
}

TEST(StringTable, LanguageModuleFirstThenProgram)
{
    const fs::path folder = fs::path(std::getenv("HOME")) / "lang";
    fs::create_directories(folder);
    std::ofstream(folder / "fr.strings") << "100\tErreur\n";
    std::ofstream(folder / "broken.strings") << "not a table\n";

    ASSERT_TRUE(LoadLanguageModule(CQN_FilePath((folder / "fr.strings").string())));
    CQN_WideString text;
    ASSERT_TRUE(text.LoadResourceString(100));
    EXPECT_EQ(text.Str(), u"Erreur");
    ASSERT_TRUE(text.LoadResourceString(101)); // not translated: the program's own text
    EXPECT_EQ(text.Str(), u"Unable to create the temp folder: %d");
    // A failed lookup must leave the caller's text as it was, so the text is given a known value
    // first.
    text = CQN_WideString(u"unchanged");
    EXPECT_FALSE(text.LoadResourceString(4000000000u));
    EXPECT_EQ(text.Str(), u"unchanged");

    // A module that cannot be loaded keeps the language in force.
    EXPECT_FALSE(LoadLanguageModule(CQN_FilePath((folder / "missing.strings").string())));
    EXPECT_FALSE(LoadLanguageModule(CQN_FilePath((folder / "broken.strings").string())));
    ASSERT_TRUE(text.LoadResourceString(100));
    EXPECT_EQ(text.Str(), u"Erreur");

    // Selecting English succeeds by dropping the loaded module, after which number 100 reads from
    // the program's own table again.
    EXPECT_TRUE(SelectLanguage(u"EN"));
    EXPECT_FALSE(IsLanguageModuleLoaded());
    ASSERT_TRUE(text.LoadResourceString(100));
    EXPECT_EQ(text.Str(), u"Error");
}

TEST(StringTable, LanguageCodesNameTheirModules)
{
    EXPECT_EQ(LanguageModuleFileName(u"FR"), "VESK6_FR.strings");
    EXPECT_EQ(LanguageModuleFileName(u"ZH-HANS"), "VESK6_ZH.strings");
    EXPECT_EQ(LanguageModuleFileName(u"ZH-HANT"), "VESK6_ZH_HANT.strings");
    EXPECT_FALSE(LanguageModuleFileName(u"EN").has_value());
    EXPECT_FALSE(LanguageModuleFileName(u"fr").has_value()); // codes compare exactly
    // No translations ship, so a known code finds no module and stays English.
    EXPECT_FALSE(SelectLanguage(u"DE"));
    EXPECT_FALSE(IsLanguageModuleLoaded());
}
