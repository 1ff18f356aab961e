// The Style section: cut styles kept in step with their entries, shadows
// and the mixed entries.
#include <gtest/gtest.h>

#include "SidebarFixture.h"
#include "document/Document.h"
#include "model/object/Object.h"
#include "panels/sections/StyleSection.h"
#include "ui/core/DialogDriver.h"

using panelfixtures::SidebarFixture;
using Item = CQN_VeskPropertiesSectionUI4Style::Item;

namespace {

struct StyleFixture : SidebarFixture
{
    CQN_VeskPropertiesSectionUI4Style& Section() { return properties->Style(); }
};

CutStyle CutOf(CQN_VeskObject* object)
{
    CutStyle style = CutStyle::Cut;
    object->GetCutStyle(style);
    return style;
}

} // namespace

TEST(SectionStyle, CutStylesMatchTheirEntriesAndAPrintOnlyShapeStaysOffTheCutter)
{
    StyleFixture f;
    // Without a cutter the program offers None, Cut, Draw, Score and the two
    // print-and-cut styles.
    EXPECT_EQ(f.Section().OfferedCutStyles(), (std::vector<int>{9, 0, 1, 2, 3, 4}));
    for (int code : {9, 0, 1, 2, 3, 4})
        EXPECT_EQ(f.Section().CutStyleAt(f.Section().IndexOfCutStyle(code)), code);
    EXPECT_EQ(f.Section().IndexOfCutStyle(8), -1);

    CQN_VeskObject* first = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* second = f.AddSelectedRect(3, 1, 1, 1);
    f.Selection().ReplaceWith(first);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.Choose(static_cast<int>(Item::CutStyle), f.Section().IndexOfCutStyle(4));
    EXPECT_EQ(CutOf(first), CutStyle::PrintCutPrint);
    EXPECT_EQ(CutOf(second), CutStyle::Cut);
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Cut/Draw"}));

    // Both selected: one mixed entry however often the section refreshes, and
    // choosing it changes nothing.
    f.Selection().Add(second);
    for (int round = 0; round < 3; ++round)
        f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::CutStyle)).ToUtf8String(), "---------");
    driver.Choose(static_cast<int>(Item::CutStyle), 6);
    EXPECT_EQ(CutOf(first), CutStyle::PrintCutPrint);
    EXPECT_EQ(CutOf(second), CutStyle::Cut);
    EXPECT_EQ(f.host.UndoNames().size(), 1u);
}

TEST(SectionStyle, ShadowSizeIsTypedAndShownInTheDocumentsUnit)
{
    StyleFixture f;
    CQN_VeskObject* square = f.AddSelectedRect(1, 1, 1, 1);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_FALSE(driver.IsShown(static_cast<int>(Item::ShadowSize)));
    driver.Choose(static_cast<int>(Item::ShadowStyle), 1);
    ObjectStyle style = ObjectStyle::Normal;
    square->GetStyle(style);
    EXPECT_EQ(style, ObjectStyle::Shadow);
    EXPECT_TRUE(driver.IsShown(static_cast<int>(Item::ShadowSize)));

    driver.ClearText(static_cast<int>(Item::ShadowSize));
    driver.Type(static_cast<int>(Item::ShadowSize), "0.1");
    driver.LeaveItem(static_cast<int>(Item::ShadowSize));
    double size = 0;
    square->GetShadowSize(size);
    EXPECT_NEAR(size, 0.1, 1e-9);

    f.host.GetCurrentDocument()->units = DocumentUnit::Millimetre;
    f.properties->NotifyUnitsChanged();
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::ShadowSize)).ToUtf8String(), "2.540 mm");
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Style", "Shadow size"}));
}

TEST(SectionStyle, TheMixedShadowEntryChangesNothing)
{
    StyleFixture f;
    CQN_VeskObject* a = f.AddSelectedRect(1, 1, 1, 1);
    CQN_VeskObject* b = f.AddSelectedRect(3, 1, 1, 1);
    a->SetStyle(ObjectStyle::Shadow, true);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(driver.Text(static_cast<int>(Item::ShadowStyle)).ToUtf8String(), "---------");
    // The size row follows the mixed style and hides.
    EXPECT_FALSE(driver.IsShown(static_cast<int>(Item::ShadowSize)));
    driver.Choose(static_cast<int>(Item::ShadowStyle), CQN_VeskPropertiesSectionUI4Style::kShadowMixed);
    ObjectStyle style = ObjectStyle::Normal;
    a->GetStyle(style);
    EXPECT_EQ(style, ObjectStyle::Shadow);
    b->GetStyle(style);
    EXPECT_EQ(style, ObjectStyle::Normal);
    EXPECT_TRUE(f.host.UndoNames().empty());
}
