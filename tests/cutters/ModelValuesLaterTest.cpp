// The brands added later: the values they write into the models of older
// families they reuse, value by value.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

TEST(ModelValuesLater, ModelsOfOlderFamilies)
{
    // SkyCut machines given speeds 4 and pressures 80; the ArcSign "D" has two holders.
    cuttest::ExpectModels(rows::CQN_VeskCutter_ArcSign,
                          {cuttest::SkyCutModel("CX", "CQN_VeskCutterSettings_SkyCutC", 4, 80, 80, 1),
                           cuttest::SkyCutModel("D", "CQN_VeskCutterSettings_SkyCutD", 4, 80, 80, 2),
                           cuttest::SkyCutModel("V", "CQN_VeskCutterSettings_SkyCutV", 4, 80, 80, 1)});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Siser,
        {cuttest::SkyCutModel("Juliet", "CQN_VeskCutterSettings_SkyCutSiser", 4, 80, 80, 1, 0xA20),
         cuttest::SkyCutModel("Romeo", "CQN_VeskCutterSettings_SkyCutSiser", 4, 80, 80, 1, 0xA20)});
    {
        CQN_VeskCutterRow siser(rows::CQN_VeskCutter_Siser);
        for (const char* key : {"Juliet", "Romeo"}) {
            const CQN_VeskCutterSettings& m = *cuttest::ObjectWithKey(siser, key);
            EXPECT_TRUE(m.allow_negative && m.advance_rewind_allowed) << key;
        }
    }
    // YOW! keeps the SkyCut values as the class gives them.
    cuttest::ExpectModels(rows::CQN_VeskCutter_Yow,
                          {cuttest::SkyCutModel("CraftY", "CQN_VeskCutterSettings_SkyCut", 10, 50, 40)});

    cuttest::ExpectModels(rows::CQN_VeskCutter_Bren,
                          {cuttest::DorskModel("Razor", "CQN_VeskCutterSettings_DorskCorvaneV")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_ECut,
                          {cuttest::JinkaModel("AB"), cuttest::JinkaModel("EH"), cuttest::JinkaModel("KH"),
                           cuttest::JinkaModel("KI"), cuttest::JinkaModel("SK"), cuttest::JinkaModel("SL"),
                           cuttest::JinkaModel("TT")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_MagicTransfer, {cuttest::JinkaModel("MT")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_YingHe,
                          {cuttest::JinkaModel("YH"), cuttest::JinkaModel("YHS")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Workhorse, {cuttest::SagaModel("Workhorse 2")});
}

TEST(ModelValuesLater, MimakiRangesByModelIndex)
{
    auto mimaki = MakeBrand(rows::CQN_VeskCutter_Mimaki);
    for (const auto& [index, key, speedHigh, forceHigh] :
         std::initializer_list<std::tuple<int, const char*, int, int>>{{0, "CG-60AR", 73, 550},
                                                                       {1, "CG-60SRIII", 60, 400},
                                                                       {2, "CG-60SL", 60, 400},
                                                                       {5, "CG-60SRIII", 60, 400}}) {
        mimaki->SetModelIndex(index);
        EXPECT_EQ(mimaki->GetCurrentSettings()->GetKey().ToUtf8(), key) << index;
        EXPECT_EQ(mimaki->GetSpeedRange().high, speedHigh) << index;
        EXPECT_EQ(mimaki->GetForceRange().high, forceHigh) << index;
    }
}
