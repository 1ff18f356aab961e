// The mark parameters a user sets on a sheet-edge mark set come back with the
// cutter's preferences.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "regmarks/MarkSetBase.h"
#include "regmarks/MarkSetRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// The Silhouette mark set's edge margins (which bound the machine's marked
// area) and its marks-on flag travel in their own element of the model file;
// without it a restart brings back 0.625 inch and marks off whatever the user
// chose.
TEST(MarkSettingsPersist, SheetEdgeMarginsAndShownSurviveARestart)
{
    RegisterMarkSets();
    const auto folder = cuttest::ScratchFolder("edge-margins").string();
    {
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_Silhouette);
        CQN_VeskRegMarksBase* marks = brand.GetCurrentSettings()->GetRegMarks();
        ASSERT_NE(marks, nullptr);
        ASSERT_TRUE(marks->SetEdgeMarginLeft(1.5));
        ASSERT_TRUE(marks->SetEdgeMarginBottom(0.75));
        marks->SetShown(true);
        ASSERT_TRUE(marks->SetSize(12.0));
        marks->SetSegmentsY(true);
        ASSERT_TRUE(brand.SavePrefs(folder));
    }
    CQN_VeskCutterRow again(rows::CQN_VeskCutter_Silhouette);
    ASSERT_TRUE(again.LoadPrefs(folder, false));
    CQN_VeskRegMarksBase* marks = again.GetCurrentSettings()->GetRegMarks();
    ASSERT_NE(marks, nullptr);
    EXPECT_DOUBLE_EQ(marks->GetSize(), 12.0); // the regmarks element carries this one
    EXPECT_TRUE(marks->GetSegmentsY());       // and the y segment switch
    EXPECT_DOUBLE_EQ(marks->GetEdgeMarginLeft(), 1.5);
    EXPECT_DOUBLE_EQ(marks->GetEdgeMarginBottom(), 0.75);
    EXPECT_TRUE(marks->IsShown());
}
