// The Hints section: page names per language and the fallback to English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SidebarFixture.h"
#include "panels/sections/HintsSection.h"

using panelfixtures::SidebarFixture;

// Checks how a hint topic becomes a page file and what the pane does when that file is absent. A
// topic number gives a page name, the language adds a suffix, and ShowTopic opens the result,
// falls back to the English page or keeps the current one. The shipped pages are read from the
// resources folder, while the fallback test writes its own small set.
TEST(SectionHints, PagesAreNamedByTopicAndLanguage)
{
    // An empty language and "EN" give the bare English name. The comparison is case-sensitive, so
    // "en" is treated as a translation and gets a suffix.
    for (const auto& [language, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"", "weld.html"}, {"EN", "weld.html"}, {"en", "weld_en.html"}, {"FR", "weld_FR.html"}})
        EXPECT_EQ(LocalizedHintFileName("weld", CQN_WideString(language)).ToUtf8String(), expected) << language;
    EXPECT_STREQ(HintPageName(0), "index");
    EXPECT_STREQ(HintPageName(11), "trace_image");
    // Topics run from 0 to 11; a number past the end gives an empty name, not a null pointer.
    EXPECT_STREQ(HintPageName(12), "");
}

TEST(SectionHints, EveryTopicShipsItsEnglishPage)
{
    // The pages travel beside the program; a topic without one leaves the
    // pane on the previous page.
    const char* resources = std::getenv("VARDENO_RESOURCES");
    ASSERT_NE(resources, nullptr);
    const std::filesystem::path folder = std::filesystem::path(resources) / "panels" / "sidebar" / "Hints" / "Hints";
    for (int topic = 0; topic < kHintTopicCount; ++topic) {
        const std::string name = LocalizedHintFileName(HintPageName(topic), CQN_WideString("EN")).ToUtf8String();
        std::ifstream page(folder / name);
        ASSERT_TRUE(page.good()) << name;
        const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
        // Finding both the title and the closing tag rules out an empty or cut-off page.
        EXPECT_NE(text.find("<title>"), std::string::npos) << name;
        EXPECT_NE(text.find("</html>"), std::string::npos) << name;
    }
}

TEST(SectionHints, AMissingTranslationShowsTheEnglishPage)
{
    SidebarFixture f;
    CQN_VeskPropertiesSectionUI4Hints& hints = *f.properties->Hints();
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / "Hints" / "Hints";
    std::filesystem::create_directories(folder);
    // Each temporary stream closes at the end of its statement, so the pages are on disk before
    // the topic table is built. Weld exists in English only and the index in French only, which
    // tells the fallback from a translation.
    std::ofstream(folder / "weld.html") << "<p>Weld</p>";
    std::ofstream(folder / "index_FR.html") << "<p>Accueil</p>";
    hints.SetHintsFolder(CQN_FilePath(folder.string()));
    hints.BuildTopicTable(CQN_WideString("FR"));

    EXPECT_TRUE(hints.ShowTopic(9, true));
    ASSERT_FALSE(hints.History().empty());
    EXPECT_EQ(hints.History().back().GetFileName(), "weld.html");
    EXPECT_TRUE(hints.ShowTopic(0, true));
    EXPECT_EQ(hints.History().back().GetFileName(), "index_FR.html");

    // A topic without any page keeps the page shown; the topic still changes.
    EXPECT_TRUE(hints.ShowTopic(11, true));
    EXPECT_EQ(hints.CurrentTopic(), 11);
    EXPECT_EQ(hints.History().size(), 2u);
    // A number outside the table is refused and the topic stays at 11, unlike a valid topic that
    // merely has no page.
    EXPECT_FALSE(hints.ShowTopic(42, true));
    EXPECT_EQ(hints.CurrentTopic(), 11);

    // Back and forward walk the pages shown.
    hints.OnCommand(static_cast<int>(CQN_VeskPropertiesSectionUI4Hints::Item::Back), {});
    EXPECT_EQ(hints.HistoryIndex(), 0);
    hints.OnCommand(static_cast<int>(CQN_VeskPropertiesSectionUI4Hints::Item::Forward), {});
    EXPECT_EQ(hints.HistoryIndex(), 1);
}
