// The brands added later, value by value: the models made for them, their
// material tables, and the values they write into the models of older
// families they reuse.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

// Builds brands from their rows and compares the resulting objects with expected values. Models
// are held against ModelCase records, which come from shared family helpers where a brand reuses
// an older machine and from local lambdas or literals otherwise. What those records do not state,
// such as Bluetooth identifiers, holder names and speed or force ranges, is then read straight
// from the brand or the model. Each test makes its own brand objects, so an index set in one does
// not carry over into another.
TEST(ModelValuesLater, ModelsOfOlderFamilies)
{
    // SkyCut machines given speeds 4 and pressures 80; the ArcSign "D" has two holders.
    cuttest::ExpectModels(rows::CQN_VeskCutter_ArcSign,
                          {cuttest::SkyCutModel("CX", "CQN_VeskCutterSettings_SkyCutC", 4, 80, 80, 1),
                           cuttest::SkyCutModel("D", "CQN_VeskCutterSettings_SkyCutD", 4, 80, 80, 2),
                           cuttest::SkyCutModel("V", "CQN_VeskCutterSettings_SkyCutV", 4, 80, 80, 1)});
    // Both keys share one class and differ in nothing else. The closing 0xA20 is an argument that
    // the ArcSign and YOW! calls leave to the helper's default, so a change to that default
    // reaches those brands but not these two.
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Siser,
        {cuttest::SkyCutModel("Juliet", "CQN_VeskCutterSettings_SkyCutSiser", 4, 80, 80, 1, 0xA20),
         cuttest::SkyCutModel("Romeo", "CQN_VeskCutterSettings_SkyCutSiser", 4, 80, 80, 1, 0xA20)});
    {
        // The two permission flags are not stated in the cases above, so they are read from the
        // objects themselves. The brand is a named local because m refers to a model reached
        // through it and must not be used once the brand is gone.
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
    // JinkaModel gets just the key here, so these seven cases are equal in everything else. A
    // model that departs from the family passes further arguments, as the MoMo "H" does with a
    // class name and a 0.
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
    // The ranges come from the brand, not from the model object, and follow the index set last, so
    // SetModelIndex has to come first in the loop. Index 5 leads to the same key and limits as
    // index 1. An index is therefore not a position among the three model keys of this brand: it
    // can lie past the end of that list and still choose a model.
    auto mimaki = MakeBrand(rows::CQN_VeskCutter_Mimaki);
    // The element type is spelled out because nested braces alone give the compiler nothing to
    // deduce it from. For {0, "CG-60AR", 73, 550} the brand must report that key, 73 as its
    // highest speed and 550 as its highest force. The message carries the index, since the key
    // CG-60SRIII appears twice.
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

// A field that a literal leaves out takes the default written in ModelCase, so changing a default
// there changes what many of these cases expect. The designated initializers must stay in the
// order in which ModelCase declares its members, or the code does not compile; a new value has to
// be slotted in at its declared place.
TEST(ModelValuesLater, ModelsOfTheLaterBrands)
{
    constexpr auto kSensor = MarkReading::BySensor;
    cuttest::ExpectModels(rows::CQN_VeskCutter_JiaChen, {{.key = "JC-H",
                                                          .className = "CQN_VeskCutterSettings_JiaChen",
                                                          .modelFlags = 0x8007,
                                                          .featuresA = 0x100e0d7f,
                                                          .modelBits = 2,
                                                          .laserX = 445,
                                                          .laserY = 445,
                                                          .cutMode = 1,
                                                          .kinds = 0x43,
                                                          .baud = 9600,
                                                          .handshake = 16},
                                                         {.key = "JC-E",
                                                          .className = "CQN_VeskCutterSettings_JiaChen",
                                                          .modelFlags = 0x8007,
                                                          .featuresA = 0x100e0d7f,
                                                          .modelBits = 2,
                                                          .laserX = 445,
                                                          .laserY = 445,
                                                          .cutMode = 1,
                                                          .kinds = 0x43,
                                                          .baud = 9600,
                                                          .handshake = 16}});
    // The parameters are what separates the two models: the key, the class, modelBits and the
    // number of holders. Telvo1 passes 9, which is 8 | 1, and two holders; orbel passes 8 and one
    // holder. A value written in the body is an expectation on both.
    auto vimmer = [](const char* key, const char* cls, std::uint32_t bits, int holders) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x400009,
                         .featuresA = 0x160ebd7b,
                         .featuresB = 0x240,
                         .modelBits = bits,
                         .softSpeed = true,
                         .regMark = 3,
                         .kinds = 0x3,
                         .baud = 115200,
                         .handshake = 0,
                         .marks = MarkReading::BySensor,
                         .cutSpeed = 5,
                         .cutPressure = 50,
                         .penSpeed = 5,
                         .penPressure = 45,
                         .holders = holders,
                         .markReadFlags = 11,
                         .tcpPort = 11110};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Vimmer,
                          {vimmer("Telvo1", "CQN_VeskCutterSettings_Vimmer", 9, 2),
                           vimmer("orbel", "CQN_VeskCutterSettings_Vimmerorbel", 8, 1)});
    {
        // These values are not stated in the case above, so the Telvo1 object is fetched and read
        // directly. Its default second pressure of 35 is a setting of the model and separate from
        // the second pressures in its material presets, which are 20, 30, 35 or 40 in the table
        // tested below.
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_Vimmer);
        CQN_VeskCutterSettings& telvo = *cuttest::ObjectWithKey(brand, "Telvo1");
        EXPECT_EQ(telvo.default_second_pressure, 35);
        EXPECT_EQ(telvo.rtox, 1092);
        EXPECT_EQ(telvo.rtoy, 0);
        EXPECT_EQ(telvo.comm.readTotalTimeout, 1u);
        // Both service fields hold the same identifier; the two characteristics differ in their
        // last digit, 2 in the first pair and 1 in the second. The comparison is on text, so
        // letter case and hyphens count as well as the digits.
        EXPECT_EQ(telvo.comm.bleService1.ToUtf8(), "00010203-0405-0607-0809-0A0B0C0DFFE0");
        EXPECT_EQ(telvo.comm.bleCharacteristic1.ToUtf8(), "00010203-0405-0607-0809-0A0B0C0DFFE2");
        EXPECT_EQ(telvo.comm.bleService2.ToUtf8(), "00010203-0405-0607-0809-0A0B0C0DFFE0");
        EXPECT_EQ(telvo.comm.bleCharacteristic2.ToUtf8(), "00010203-0405-0607-0809-0A0B0C0DFFE1");
        EXPECT_TRUE(telvo.jobs_per_holder && telvo.has_second_pressure);
        // Two names go with the two holders that the case above expects. The parentheses around
        // ChoiceTexts are needed: the preprocessor does not treat braces as grouping, so the comma
        // between the names would otherwise split the macro's arguments.
        EXPECT_EQ(telvo.FillToolHolderNames(),
                  (ChoiceTexts{CQN_WideString("1 (right)"), CQN_WideString("2 (left)")}));
    }
    // Just the key varies, so the three models are expected to hold equal values. Their different
    // limits, 73 and 550 for the CG-60AR against 60 and 400 for the other two, are answers of the
    // brand and are covered by the test on model indices.
    auto mimaki = [](const char* key) {
        return ModelCase{.key = key,
                         .className = "CQN_VeskCutterSettings_Mimaki",
                         .modelFlags = 0x4008007,
                         .featuresA = 0x162ebd7f,
                         .featuresB = 0x240,
                         .modelBits = 8,
                         .cmdLang = 2,
                         .softSpeed = true,
                         .regMark = 3,
                         .kinds = 0x6B,
                         .baud = 38400,
                         .handshake = 8,
                         .marks = MarkReading::BySensor,
                         .markReadFlags = 1,
                         .tcpPort = 11110};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Mimaki,
                          {mimaki("CG-60AR"), mimaki("CG-60SRIII"), mimaki("CG-60SL")});
    // The two feature words and the holder count are parameters because the CAMEO 5 machines and
    // the Portrait 4 differ there. 0x561e297b and 0x560a297b are apart by the bits 0x140000,
    // 0x1340 and 0x1240 by 0x100, and the holders go from two to one. The family code is given as
    // None, so it does not depend on the default in ModelCase.
    auto silhouette = [](const char* key, const char* cls, std::uint32_t featuresA, std::uint32_t featuresB,
                         int holders) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x5,
                         .featuresA = featuresA,
                         .featuresB = featuresB,
                         .uid = 508,
                         .softSpeed = true,
                         .kinds = 0x9,
                         .baud = 9600,
                         .handshake = 0,
                         .marks = MarkReading::BySensor,
                         .bladeOffset = 18,
                         .overcut = 0,
                         .cutSpeed = 8,
                         .cutPressure = 10,
                         .penSpeed = 8,
                         .penPressure = 10,
                         .holders = holders,
                         .family = FamilyCode::None};
    };
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_SilhouetteCameo5,
        {silhouette("CAMEO 5", "CQN_VeskCutterSettings_SilhouetteCameo5", 0x561e297b, 0x1340, 2),
         silhouette("CAMEO 5 Alpha", "CQN_VeskCutterSettings_SilhouetteCameo5", 0x561e297b, 0x1340, 2),
         silhouette("CAMEO 5 Plus", "CQN_VeskCutterSettings_SilhouetteCameo5", 0x561e297b, 0x1340, 2),
         silhouette("CAMEO 5 Pro", "CQN_VeskCutterSettings_SilhouetteCameo5", 0x561e297b, 0x1340, 2)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SilhouettePortrait4,
                          {silhouette("Silhouette Portrait 4", "CQN_VeskCutterSettings_SilhouettePortrait4",
                                      0x560a297b, 0x1240, 1)});
    // The brand is a temporary that lives to the end of the full statement, which is long enough
    // for the chain down to size(). Using the model in a later statement would need the brand to
    // be kept in a variable. The first CAMEO 5 model offers ten tool numbers, the Portrait 4 an
    // empty list.
    EXPECT_EQ(MakeBrand(rows::CQN_VeskCutter_SilhouetteCameo5)->Models()[0]->FillToolNumbers().size(), 10u);
    EXPECT_EQ(MakeBrand(rows::CQN_VeskCutter_SilhouettePortrait4)->Models()[0]->FillToolNumbers().size(), 0u);

    cuttest::ExpectModels(rows::CQN_VeskCutter_KaspelCraft,
                          {{.key = "Marlo",
                            .className = "CQN_VeskCutterSettings_KaspelCraft",
                            .modelFlags = 0x8007,
                            .featuresA = 0x502ead7f,
                            .featuresB = 0x440,
                            .modelBits = 8,
                            .cmdLang = 1,
                            .softSpeed = true,
                            .regMark = 3,
                            .kinds = 0x6B,
                            .baud = 9600,
                            .handshake = 5,
                            .marks = kSensor,
                            .holders = 2,
                            .tcpPort = 9100}});
    // Covers the Vorlan200 to Vorlan400. The Vorlan100 is written out below because it departs in
    // several places, among them marks read by hand, modelBits 2 and laser offsets of 445. The
    // Vorlan400 expects the class of the Vorlan300 and the same flags. Between 0x44088207 and
    // 0x64088207 a single bit changes, 0x20000000.
    auto vorlan = [](const char* key, const char* cls, std::uint32_t flags) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = flags,
                         .featuresA = 0x162e1d7f,
                         .modelBits = 8,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = 9600,
                         .handshake = 8,
                         .marks = MarkReading::BySensor,
                         .markReadFlags = 1};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_BrondelHarnel,
                          {{.key = "Vorlan100",
                            .className = "CQN_VeskCutterSettings_BrondelHarnelVorlan100",
                            .modelFlags = 0x8201,
                            .featuresA = 0x100e0d7b,
                            .modelBits = 2,
                            .laserX = 445,
                            .laserY = 445,
                            .cutMode = 1,
                            .kinds = 0x41,
                            .baud = 9600,
                            .handshake = 8,
                            .marks = MarkReading::ByHand},
                           vorlan("Vorlan200", "CQN_VeskCutterSettings_BrondelHarnelVorlan200", 0x44088207),
                           vorlan("Vorlan300", "CQN_VeskCutterSettings_BrondelHarnelVorlan300", 0x64088207),
                           vorlan("Vorlan400", "CQN_VeskCutterSettings_BrondelHarnelVorlan300", 0x64088207)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_VevorSmart, {{.key = "Smart1",
                                                             .className = "CQN_VeskCutterSettings_VevorSmart",
                                                             .modelFlags = 0x408005,
                                                             .featuresA = 0x160e2d7b,
                                                             .featuresB = 0x1240,
                                                             .modelBits = 8,
                                                             .softSpeed = true,
                                                             .kinds = 0x41,
                                                             .baud = 9600,
                                                             .handshake = 12,
                                                             .marks = kSensor,
                                                             .cutSpeed = 30,
                                                             .cutPressure = 18,
                                                             .penSpeed = 30,
                                                             .penPressure = 15,
                                                             .holders = 2,
                                                             .markReadFlags = 1}});
    {
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_VevorSmart);
        CQN_VeskCutterSettings& smart = *brand.GetCurrentSettings();
        EXPECT_EQ(smart.default_second_pressure, 12);
        EXPECT_EQ(smart.comm.readTotalTimeout, 0u);
        EXPECT_EQ(smart.comm.writeTotalTimeout, 0u);
        EXPECT_EQ(smart.comm.bleCharacteristic2.ToUtf8(), "00010203-0405-0607-0809-0A0B0C0DFFE1");
    }
    // These pairs give a model key and the class name of the mark set expected for it. They are
    // samples, not full lists. Brondel Harnel needs two, since the Vorlan100, which reads marks by
    // hand, has the plain set while the sensor-reading Vorlan300 has a set made for the brand.
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_JiaChen, {{"JC-H", "CQN_VeskRegMarksYstrom"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Mimaki, {{"CG-60AR", "CQN_VeskRegMarks_AutoScanMimaki"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_KaspelCraft, {{"Marlo", "CQN_VeskRegMarks_AutoScanKaspel"}});
    cuttest::ExpectMarkSets(
        rows::CQN_VeskCutter_BrondelHarnel,
        {{"Vorlan100", "CQN_VeskRegMarks"}, {"Vorlan300", "CQN_VeskRegMarks_AutoScanBrondelHarnel"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_VevorSmart,
                            {{"Smart1", "CQN_VeskRegMarks_AutoScanVevorSmart"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_SilhouetteCameo5,
                            {{"CAMEO 5", "CQN_VeskRegMarksSilhouette"}});
}

// The columns are name, speed, pressure, type, a -1 that is the same in all rows here, up speed
// and second pressure. {"Copy Paper", 5, 40, cut, -1, 5, 30} thus asks for speed 5, pressure 40,
// up speed 5 and second pressure 30. The pen rows end after the up speed, so their last value is
// the MaterialCase default.
TEST(ModelValuesLater, MaterialTablesOfTheLaterBrands)
{
    const PresetType cut = PresetType::Cut;
    // Table V: up speed 5 and a second pressure on every preset.
    const std::initializer_list<cuttest::MaterialCase> v = {
        {"Basic Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Chameleon Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Chameleon Permanent Adhesive Vinyl", 5, 60, cut, -1, 5, 40},
        {"Cold Color-changing Permanent Adhesive Vinyl", 5, 60, cut, -1, 5, 40},
        {"Copy Paper", 5, 40, cut, -1, 5, 30},
        {"Cardstock", 5, 50, cut, -1, 5, 35},
        {"Flocked Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Glitter Cardstock", 5, 60, cut, -1, 5, 40},
        {"Glitter Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Glossy Permanent Adhesive Vinyl", 5, 35, cut, -1, 5, 20},
        {"Glossy Self-adhesive Vinyl", 5, 77, cut, -1, 5, 40},
        {"Holographic Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Holographic Permanent Adhesive Vinyl", 5, 60, cut, -1, 5, 40},
        {"Hot Color-changing Permanent Adhesive Vinyl", 5, 35, cut, -1, 5, 20},
        {"Matte Metallic Permanent Adhesive Vinyl", 5, 60, cut, -1, 5, 40},
        {"Matte Permanent Adhesive Vinyl", 5, 110, cut, -1, 5, 40},
        {"Matte Self-adhesive Vinyl", 5, 90, cut, -1, 5, 40},
        {"Mesh Hole Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Metallic Heat Trasnfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Metallic Permanent Adhesive Vinyl", 5, 77, cut, -1, 5, 40},
        {"Pattern Heat Transfer Vinyl", 5, 60, cut, -1, 5, 40},
        {"Reflective Heat Transfer Vinyl", 5, 43, cut, -1, 5, 20},
        {"Shimmer Permanent Adhesive Vinyl", 5, 60, cut, -1, 5, 40},
        {"Soft Metallic Permanent Adhesive Vinyl", 5, 60, cut, -1, 5, 40},
        {"Sublimation Paper (105g)", 5, 60, cut, -1, 5, 40},
        {"Sublimation Paper (120g)", 5, 39, cut, -1, 5, 20},
        {"Pen", 5, 45, PresetType::Draw, -1, 5}};
    // The list v can serve two models because a named initializer_list keeps its elements alive as
    // long as it exists itself. Both Vimmer models are expected to have the same table, although
    // their holder counts differ.
    auto vimmer = cuttest::Loaded(rows::CQN_VeskCutter_Vimmer);
    cuttest::ExpectMaterials(*vimmer->Models()[0], v, "Pen");
    cuttest::ExpectMaterials(*vimmer->Models()[1], v, "Pen");
    // Holders count from 0, so this asks the second holder for its own list. The 27 is the number
    // of rows in v, the pen included, and has to change with them.
    EXPECT_EQ(vimmer->Models()[0]->GetHolderMaterialPresetManager(1)->MachineCount(), 27);
    // Table S of the Vevor Smart, with the up speed of each preset.
    auto smart = cuttest::Loaded(rows::CQN_VeskCutter_VevorSmart);
    cuttest::ExpectMaterials(*smart->GetCurrentSettings(),
                             {{"Cardstock (100g)", 15, 18, cut, -1, 25, 12},
                              {"Cardstock (150g)", 15, 20, cut, -1, 25, 12},
                              {"Cardstock (250g)", 10, 26, cut, -1, 25, 12},
                              {"Copy Paper", 30, 18, cut, -1, 5, 8},
                              {"Gloss Photo Paper (210g)", 15, 22, cut, -1, 25, 18},
                              {"Gloss Photo Paper (230g)", 10, 25, cut, -1, 25, 18},
                              {"Sticker Paper", 10, 24, cut, -1, 25, 18},
                              {"Transfer Sheet", 10, 24, cut, -1, 25, 18},
                              {"Vinyl", 30, 18, cut, -1, 25, 18},
                              {"Vinyl - Black Heat Transfer", 25, 18, cut, -1, 25, 18},
                              {"Vinyl - Coloured Heat Transfer", 20, 19, cut, -1, 20, 19},
                              {"Vinyl - Gloss", 20, 20, cut, -1, 20, 19},
                              {"Vinyl - Flash Heat Transfer ", 20, 22, cut, -1, 20, 22},
                              {"Vinyl - Hard Plastic", 15, 26, cut, -1, 25, 18},
                              {"Vinyl - Laser Heat Transfer", 20, 24, cut, -1, 20, 24},
                              {"Vinyl - Matte", 30, 18, cut, -1, 25, 18},
                              {"Vinyl - Matte Gold Heat Transfer", 30, 21, cut, -1, 25, 18},
                              {"Vinyl - Pearlescent", 25, 19, cut, -1, 25, 18},
                              {"Vinyl - Transfer", 30, 19, cut, -1, 25, 18},
                              {"Pen", 25, 15, PresetType::Draw, -1, 5}},
                             "Pen");
}
