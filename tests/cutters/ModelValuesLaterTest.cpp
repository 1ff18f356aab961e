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
    auto skycut = [](const char* key, const char* cls, int holders, std::uint32_t featuresB) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x24808007,
                         .featuresA = 0x162ebd7f,
                         .featuresB = featuresB,
                         .modelBits = 0x10008,
                         .kinds = 0x63,
                         .baud = 115200,
                         .handshake = 4,
                         .marks = MarkReading::BySensor,
                         .cutSpeed = 4,
                         .cutPressure = 80,
                         .penSpeed = 4,
                         .penPressure = 80,
                         .holders = holders,
                         .tcpPort = 8080};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_ArcSign,
                          {skycut("CX", "CQN_VeskCutterSettings_SkyCutC", 1, 0x220),
                           skycut("D", "CQN_VeskCutterSettings_SkyCutD", 2, 0x220),
                           skycut("V", "CQN_VeskCutterSettings_SkyCutV", 1, 0x220)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Siser,
                          {skycut("Juliet", "CQN_VeskCutterSettings_SkyCutSiser", 1, 0xA20),
                           skycut("Romeo", "CQN_VeskCutterSettings_SkyCutSiser", 1, 0xA20)});
    {
        CQN_VeskCutterRow siser(rows::CQN_VeskCutter_Siser);
        for (const char* key : {"Juliet", "Romeo"}) {
            const CQN_VeskCutterSettings& m = *cuttest::ObjectWithKey(siser, key);
            EXPECT_TRUE(m.allow_negative && m.advance_rewind_allowed) << key;
        }
    }
    // YOW! keeps the SkyCut values as the class gives them.
    ModelCase crafty = skycut("CraftY", "CQN_VeskCutterSettings_SkyCut", 1, 0x220);
    crafty.cutSpeed = crafty.penSpeed = 10;
    crafty.cutPressure = 50;
    crafty.penPressure = 40;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Yow, {crafty});

    cuttest::ExpectModels(rows::CQN_VeskCutter_Bren, {{.key = "Razor",
                                                       .className = "CQN_VeskCutterSettings_DorskCorvaneV",
                                                       .modelFlags = 0x8000004,
                                                       .modelFlags2 = 6,
                                                       .featuresA = 0x17ee717b,
                                                       .featuresB = 0x240,
                                                       .modelBits = 8,
                                                       .softSpeed = true,
                                                       .kinds = 0x63,
                                                       .baud = 9600,
                                                       .handshake = 4,
                                                       .marks = MarkReading::BySensor,
                                                       .markReadFlags = 1,
                                                       .tcpPort = 9100}});
    auto jinka = [](const char* key) {
        return ModelCase{.key = key,
                         .className = "CQN_VeskCutterSettings_Jinka",
                         .modelFlags = 0x8007,
                         .featuresA = 0x100e2d7f,
                         .featuresB = 0x40,
                         .modelBits = 2,
                         .laserX = 445,
                         .laserY = 445,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = 9600,
                         .handshake = 1};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_ECut, {jinka("AB"), jinka("EH"), jinka("KH"), jinka("KI"),
                                                      jinka("SK"), jinka("SL"), jinka("TT")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_MagicTransfer, {jinka("MT")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_YingHe, {jinka("YH"), jinka("YHS")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Workhorse, {{.key = "Workhorse 2",
                                                            .className = "CQN_VeskCutterSettings_Saga",
                                                            .modelFlags = 0x8007,
                                                            .featuresA = 0x100e2d7b,
                                                            .featuresB = 0x40,
                                                            .laserX = 572,
                                                            .laserY = 952,
                                                            .kinds = 0x41,
                                                            .baud = 38400,
                                                            .handshake = 4,
                                                            .marks = MarkReading::ByHand}});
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
