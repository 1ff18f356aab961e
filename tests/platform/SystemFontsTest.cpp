// Installed fonts through fontconfig.

#include "platform/fonts/SystemFonts.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SystemFontsTest, ListsTheInstalledFacesUprightFirst)
{
    const auto faces = platform::EnumerateSystemFontFaces();
    // The search stops at the earliest face of the family, so the checks below test the listing
    // order: an italic or bold face listed ahead of the upright 400 one would fail them.
    const auto first = std::find_if(faces.begin(), faces.end(),
                                    [](const auto& f) { return f.family == "Liberation Sans"; });
    // A failed ASSERT leaves the test here, so the end iterator is never dereferenced below.
    ASSERT_NE(first, faces.end());
    EXPECT_FALSE(first->italic);
    EXPECT_EQ(first->weight, 400);
    EXPECT_EQ(first->postScriptName, "LiberationSans");
    EXPECT_FALSE(first->file.empty());
}

TEST(SystemFontsTest, MatchingFollowsMetricAliasesAndStyles)
{
    // Arial is drawn by the face made to its metrics.
    const auto arial = platform::MatchSystemFont("Arial", 400, false);
    ASSERT_TRUE(arial.has_value());
    EXPECT_EQ(arial->family, "Liberation Sans");
    const auto bold = platform::MatchSystemFont("Liberation Sans", 700, true);
    ASSERT_TRUE(bold.has_value());
    EXPECT_EQ(bold->weight, 700);
    EXPECT_TRUE(bold->italic);
    // The alias led to the regular face, so bold italic has to name another file.
    EXPECT_NE(bold->file, arial->file);
}
