// The models of the brands from Helo to KNK Force, value by value: what each
// model object holds after its brand has built it, and the built-in
// material lists of the machines that have their own.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

TEST(ModelValuesHtoK, ModelsOfTheRange)
{
    constexpr auto hand = MarkReading::ByHand;
    constexpr auto sensor = MarkReading::BySensor;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Helo, {{.key = "HSP",
                                                       .className = "CQN_VeskCutterSettings_Helo_Hsp",
                                                       .modelFlags = 0x8003,
                                                       .featuresA = 0x100ead7b,
                                                       .modelBits = 2,
                                                       .laserX = 445,
                                                       .laserY = 445,
                                                       .kinds = 0x43,
                                                       .baud = 9600,
                                                       .handshake = 4}});

    // Glenvar: placed at the origin, DMPL, serial first.
    auto glenvar = [](const char* key, const char* cls) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x100e0d7f,
                         .modelBits = 2,
                         .cmdLang = 2,
                         .cutMode = 1,
                         .kinds = 0xB,
                         .baud = 9600,
                         .handshake = 8,
                         .lastKind = 1};
    };
    ModelCase meldra = glenvar("MELDRA", "CQN_VeskCutterSettings_GlenvarMeldra");
    meldra.bladeOffset = 15;
    meldra.overcut = 51;
    ModelCase tolven = glenvar("TOLVEN", "CQN_VeskCutterSettings_GlenvarTolven");
    tolven.uid = 800;
    tolven.regMark = 3;
    tolven.baud = 38400;
    tolven.marks = sensor;
    tolven.markReadFlags = 1;
    ModelCase tolvens = tolven;
    tolvens.key = "TOLVENS";
    tolvens.className = "CQN_VeskCutterSettings_GlenvarTolvens";
    ModelCase kirno = glenvar("KIRNO", "CQN_VeskCutterSettings_GlenvarKirno");
    kirno.modelBits = 8;
    kirno.marks = sensor;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Glenvar, {meldra, tolven, tolvens, kirno});

    // Ioline, Jinka, Kasa and KingCut: the listed models have no factory
    // laser offset, the fallbacks 445, 445.
    auto plain = [](const char* key, const char* cls, std::uint32_t flags, std::uint32_t featuresA,
                    std::uint32_t featuresB, int laser, std::uint32_t baud, std::uint32_t hs) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = flags,
                         .featuresA = featuresA,
                         .featuresB = featuresB,
                         .modelBits = 2,
                         .laserX = laser,
                         .laserY = laser,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = baud,
                         .handshake = hs};
    };
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Ioline,
        {plain("600Ae", "CQN_VeskCutterSettings_Ioline600Ae", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("Classic", "CQN_VeskCutterSettings_IolineClassic", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("LP", "CQN_VeskCutterSettings_IolineLP", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("SmartTrac", "CQN_VeskCutterSettings_IolineSmartTrac", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("Studio", "CQN_VeskCutterSettings_IolineStudio", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("Summit", "CQN_VeskCutterSettings_IolineSummit", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("Super 88", "CQN_VeskCutterSettings_IolineSuper88", 0x8007, 0x100e0d7f, 0, 0, 9600, 1),
         plain("Ioline", "CQN_VeskCutterSettings_Ioline", 0x8007, 0x100e0d7f, 0, 445, 9600, 1)});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Jinka,
        {plain("JK", "CQN_VeskCutterSettings_JinkaJK", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("GC-ABJ", "CQN_VeskCutterSettings_JinkaGC_ABJ", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("GC-ASF", "CQN_VeskCutterSettings_JinkaGC_ASF", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("PE", "CQN_VeskCutterSettings_JinkaPE", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("XE", "CQN_VeskCutterSettings_JinkaXE", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("XL", "CQN_VeskCutterSettings_JinkaXL", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("YS", "CQN_VeskCutterSettings_JinkaYS", 0x8007, 0x100e2d7f, 0x40, 0, 9600, 1),
         plain("Jinka", "CQN_VeskCutterSettings_Jinka", 0x8007, 0x100e2d7f, 0x40, 445, 9600, 1)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_HighLight, {plain("HL", "CQN_VeskCutterSettings_Jinka", 0x8007,
                                                                 0x100e2d7f, 0x40, 445, 9600, 1)});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Kasa,
        {plain("PRO Series IV", "CQN_VeskCutterSettings_KasaProSeriesIV", 0x8007, 0x100e0d7f, 0, 0, 9600, 8),
         plain("Kasa", "CQN_VeskCutterSettings_Kasa", 0x8007, 0x100e0d7f, 0, 445, 9600, 8)});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_KingCut,
        {plain("CA", "CQN_VeskCutterSettings_KingCutCA", 0x8207, 0x100e0d7f, 0, 0, 38400, 8),
         plain("CA-H", "CQN_VeskCutterSettings_KingCutCAH", 0x8207, 0x100e0d7f, 0, 0, 38400, 8),
         plain("CB", "CQN_VeskCutterSettings_KingCutCB", 0x8207, 0x100e0d7f, 0, 0, 38400, 8),
         plain("CB-H", "CQN_VeskCutterSettings_KingCutCBH", 0x8207, 0x100e0d7f, 0, 0, 38400, 8),
         plain("CT", "CQN_VeskCutterSettings_KingCutCT", 0x8207, 0x100e0d7f, 0, 0, 38400, 8),
         plain("CT-H", "CQN_VeskCutterSettings_KingCutCTH", 0x8207, 0x100e0d7f, 0, 0, 38400, 8),
         plain("KingCut", "CQN_VeskCutterSettings_KingCut", 0x8207, 0x100e0d7f, 0, 445, 38400, 8)});

    auto janome = [](const char* key) {
        return ModelCase{.key = key,
                         .className = "CQN_VeskCutterSettings_JanomeArtisticCut",
                         .modelFlags = 0x800b,
                         .featuresA = 0x60e3d7b,
                         .featuresB = 0x240,
                         .modelBits = 8,
                         .softSpeed = true,
                         .regMark = 3,
                         .kinds = 0x29,
                         .baud = 38400,
                         .handshake = 4,
                         .cutSpeed = 50,
                         .cutPressure = 30,
                         .penSpeed = 50,
                         .penPressure = 20,
                         .tcpPort = 8080};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Janome,
                          {janome("JanomeArtisticCut (BL)"), janome("JanomeArtisticCut (TL)")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Katana, {{.key = "Katana",
                                                         .className = "CQN_VeskCutterSettings_Katana",
                                                         .modelFlags = 0x8003,
                                                         .featuresA = 0x60c117b,
                                                         .featuresB = 0x200,
                                                         .laserX = 572,
                                                         .laserY = 952,
                                                         .kinds = 0x3,
                                                         .baud = 9600,
                                                         .handshake = 4,
                                                         .marks = MarkReading::None,
                                                         .cutSpeed = 2,
                                                         .cutPressure = 40,
                                                         .penSpeed = 2,
                                                         .penPressure = 30}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_YstromPemmick,
                          {{.key = "Pemmick",
                            .className = "CQN_VeskCutterSettings_PemmickAutoMark",
                            .modelFlags = 0x800b,
                            .featuresA = 0x60e3d7b,
                            .featuresB = 0x240,
                            .modelBits = 8,
                            .softSpeed = true,
                            .regMark = 3,
                            .kinds = 0xB,
                            .baud = 38400,
                            .handshake = 4,
                            .marks = sensor,
                            .cutSpeed = 4,
                            .cutPressure = 50,
                            .penSpeed = 4,
                            .penPressure = 50},
                           {.key = "PemmickManual",
                            .className = "CQN_VeskCutterSettings_PemmickManual",
                            .modelFlags = 0x8007,
                            .modelBits = 2,
                            .laserX = 572,
                            .laserY = 952,
                            .softSpeed = true,
                            .kinds = 0x9,
                            .baud = 38400,
                            .handshake = 4,
                            .marks = hand,
                            .cutSpeed = 4,
                            .cutPressure = 50,
                            .penSpeed = 4,
                            .penPressure = 50}});

    for (const BrandRow* row : {&rows::CQN_VeskCutter_Janome, &rows::CQN_VeskCutter_YstromPemmick}) {
        auto mBrand = MakeBrand(*row);
        const CQN_VeskCutterSettings& m = *mBrand->Models()[0];
        EXPECT_TRUE(m.has_second_pressure && m.p2c_dialog_option && m.jobs_per_holder && m.allow_negative)
            << row->className;
    }
    EXPECT_TRUE(MakeBrand(rows::CQN_VeskCutter_Katana)->Models()[0]->has_second_pressure);
    EXPECT_NE(MakeBrand(rows::CQN_VeskCutter_Katana)->GetModelRegMarks(), nullptr);
}

TEST(ModelValuesHtoK, KnkModels)
{
    auto knk = [](const char* key, const char* cls, int speed, int pressure) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8207,
                         .featuresA = 0x360e3d7f,
                         .featuresB = 0x260,
                         .modelBits = 2,
                         .laserX = 572,
                         .laserY = 952,
                         .softSpeed = true,
                         .kinds = 0xB,
                         .baud = 57600,
                         .handshake = 5,
                         .cutSpeed = speed,
                         .cutPressure = pressure,
                         .penSpeed = speed,
                         .penPressure = pressure,
                         .tcpPort = 8080};
    };
    ModelCase maxxAir = knk("MaxxAir", "CQN_VeskCutterSettings_KnkMaxxAir", 68, 50);
    maxxAir.baud = 38400;
    ModelCase zing = knk("Zing", "CQN_VeskCutterSettings_KnkZing", 10, 50);
    zing.laserX = 40;
    zing.laserY = 910;
    ModelCase zingAir = zing;
    zingAir.key = "Zing Air";
    zingAir.className = "CQN_VeskCutterSettings_KnkZingAir";
    cuttest::ExpectModels(rows::CQN_VeskCutter_Knk,
                          {knk("Groove-E", "CQN_VeskCutterSettings_KnkGroovee", 4, 80),
                           knk("Maxx", "CQN_VeskCutterSettings_KnkMaxx", 4, 80), maxxAir,
                           knk("XL", "CQN_VeskCutterSettings_KnkXl", 8, 14), zing, zingAir});
    auto brand = MakeBrand(rows::CQN_VeskCutter_Knk);
    for (const CQN_VeskCutterSettings* m : brand->Models()) {
        EXPECT_TRUE(m->has_second_pressure && m->p2c_dialog_option && m->jobs_per_holder &&
                    m->allow_negative);
        EXPECT_EQ(m->origin_by_laser, m->GetKey().ToUtf8().starts_with("Zing")) << m->GetKey().ToUtf8();
    }

    // The family class on its own keeps the base default speeds and pressures.
    const ModelEntry entries[] = {{.row = &rows::CQN_VeskCutterSettings_Knk, .key = "KNK"}};
    const BrandRow family{
        .className = "T", .id = 1, .company = "T", .key = "t", .driver = DriverKind::Knk, .models = entries};
    ModelCase familyCase = knk("KNK", "CQN_VeskCutterSettings_Knk", 20, 10);
    familyCase.penSpeed = 10;
    familyCase.penPressure = 8;
    cuttest::ExpectModels(family, {familyCase});

    cuttest::ExpectModels(rows::CQN_VeskCutter_KnkForce, {{.key = "KNKForce",
                                                           .className = "CQN_VeskCutterSettings_KnkForce",
                                                           .modelFlags = 0x10408005,
                                                           .featuresA = 0x700ead7f,
                                                           .featuresB = 0x24f,
                                                           .modelBits = 0x1002,
                                                           .laserX = 850,
                                                           .laserY = 228,
                                                           .softSpeed = true,
                                                           .kinds = 0x20,
                                                           .baud = 57600,
                                                           .handshake = 5,
                                                           .holders = 2,
                                                           .markReadFlags = 9,
                                                           .lastKind = 7,
                                                           .tcpPort = 54322}});
    auto forceBrand = MakeBrand(rows::CQN_VeskCutter_KnkForce);
    const CQN_VeskCutterSettings& force = *forceBrand->GetCurrentSettings();
    EXPECT_EQ(force.rtox, 0);
    EXPECT_EQ(force.rtoy, 1778);
    EXPECT_TRUE(force.has_second_pressure && force.jobs_per_holder && force.allow_negative);
}

TEST(ModelValuesHtoK, BuiltInMaterialLists)
{
    auto janome = cuttest::Loaded(rows::CQN_VeskCutter_Janome);
    cuttest::ExpectMaterials(*janome->Models()[0],
                             {{"Cardstock (Medium)", 50, 45},
                              {"Cardstock (Heavy)", 50, 55},
                              {"Craft Foam", 50, 65},
                              {"Fabric (Light)", 50, 45},
                              {"Fabric (Heavy)", 50, 50},
                              {"Magnet", 50, 65},
                              {"Paper (Copy/Printer)", 50, 20},
                              {"Vellum (Light)", 50, 25},
                              {"Vinyl", 50, 45},
                              {"Pen", 50, 30, PresetType::Draw}},
                             "Cardstock (Medium)");
    auto katana = cuttest::Loaded(rows::CQN_VeskCutter_Katana);
    cuttest::ExpectMaterials(*katana->Models()[0], {{"Copy Paper", 2, 40}}, "Copy Paper");
    auto pemmick = cuttest::Loaded(rows::CQN_VeskCutter_YstromPemmick);
    for (CQN_VeskCutterSettings* m : pemmick->Models()) {
        cuttest::ExpectMaterials(*m, {{"Copy Paper", 4, 50}, {"Pen", 4, 30, PresetType::Draw}}, "Copy Paper");
        EXPECT_EQ(m->OwnMaterialPresets().GetMachinePresetAt(1)->upSpeed, 4);
    }

    auto knk = cuttest::Loaded(rows::CQN_VeskCutter_Knk);
    cuttest::ExpectMaterials(*knk->Models()[3],
                             {{"Cardstock (Thin)", 8, 14},
                              {"Cardstock (Medium)", 8, 18},
                              {"Cardstock (Thick)", 8, 24},
                              {"Chipboard (0.02\")", 4, 27},
                              {"Chipboard (0.03\")", 4, 31},
                              {"Fabric (Cotton)", 8, 26},
                              {"Heat Transfer Vinyl", 8, 21},
                              {"Paper (Copy/Printer)", 8, 12},
                              {"Vellum (Light)", 8, 14},
                              {"Pen", 6, 10, PresetType::Draw}},
                             "Cardstock (Thin)");
    CQN_VeskCutMaterialPresetManager& xl = knk->Models()[3]->OwnMaterialPresets();
    const int xlPasses[] = {0, 0, 2, 0, 2, 2, 0, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(xl.GetMachinePresetAt(i)->Has(MaterialFlag::Passes) ? xl.GetMachinePresetAt(i)->passes : 0,
                  xlPasses[i])
            << i;
    // Maxx list, spot values of each column, and its size.
    CQN_VeskCutMaterialPresetManager& maxx = knk->Models()[1]->OwnMaterialPresets();
    ASSERT_EQ(maxx.MachineCount(), 19);
    EXPECT_EQ(maxx.GetMachinePresetAt(5)->name.ToUtf8(), "Felt (Wool Blend)");
    EXPECT_EQ(maxx.GetMachinePresetAt(5)->passes, 3);
    EXPECT_EQ(maxx.GetMachinePresetAt(13)->name.ToUtf8(), "Rhinestone (Green Rubber)");
    EXPECT_EQ(maxx.GetMachinePresetAt(13)->pressure, 75);
    EXPECT_EQ(maxx.GetMachinePresetAt(18)->upSpeed, 4);
    // MaxxAir: the third of three current entries stays current.
    CQN_VeskCutMaterialPresetManager& air = knk->Models()[2]->OwnMaterialPresets();
    ASSERT_EQ(air.MachineCount(), 20);
    EXPECT_EQ(air.Current()->name.ToUtf8(), "Cardstock (Thin)");
    EXPECT_EQ(air.GetMachinePresetAt(6)->speed, 28);
    EXPECT_EQ(air.GetMachinePresetAt(6)->pressure, 175);
    EXPECT_EQ(air.GetMachinePresetAt(19)->upSpeed, 50);
    // Zing and Zing Air: the same entries, their own speeds.
    for (const auto& [index, denim, pen] :
         std::initializer_list<std::tuple<int, int, int>>{{4, 9, 9}, {5, 11, 10}}) {
        CQN_VeskCutMaterialPresetManager& zing = knk->Models()[index]->OwnMaterialPresets();
        ASSERT_EQ(zing.MachineCount(), 22);
        EXPECT_EQ(zing.GetMachinePresetAt(5)->name.ToUtf8(), "Fabric (Denim)");
        EXPECT_EQ(zing.GetMachinePresetAt(5)->speed, denim);
        EXPECT_EQ(zing.GetMachinePresetAt(5)->passes, 4);
        EXPECT_EQ(zing.GetMachinePresetAt(20)->name.ToUtf8(), "Vinyl (Wall,Decal)");
        EXPECT_EQ(zing.GetMachinePresetAt(21)->speed, pen);
        EXPECT_EQ(zing.GetMachinePresetAt(21)->upSpeed, 10);
    }

    auto force = cuttest::Loaded(rows::CQN_VeskCutter_KnkForce);
    CQN_VeskCutMaterialPresetManager& fp = force->GetCurrentSettings()->OwnMaterialPresets();
    ASSERT_EQ(fp.MachineCount(), 21);
    struct Depths
    {
        int index;
        const char* name;
        int speed, passes, plungeLift, start, end;
    };
    for (const Depths& d : std::initializer_list<Depths>{{1, "Aluminum 36 gauge", 15, 3, 25, 15, 35},
                                                         {7, "Craft Plastic", 25, 5, 40, 85, 125},
                                                         {15, "Paper", 25, 1, 40, 70, 70},
                                                         {17, "Shrinky Dink", 40, 2, 40, 45, 55},
                                                         {20, "Pen", 25, 1, 15, 35, 35}}) {
        const CQN_VeskCutMaterialPreset& p = *fp.GetMachinePresetAt(d.index);
        SCOPED_TRACE(d.name);
        EXPECT_EQ(p.name.ToUtf8(), d.name);
        EXPECT_EQ(p.speed, d.speed);
        EXPECT_EQ(p.upSpeed, d.speed);
        EXPECT_EQ(p.passes, d.passes);
        EXPECT_EQ(p.plungeSpeed, d.plungeLift);
        EXPECT_EQ(p.liftSpeed, d.plungeLift);
        EXPECT_EQ(p.startDepth, d.start);
        EXPECT_EQ(p.endDepth, d.end);
    }
    EXPECT_EQ(fp.GetMachinePresetAt(20)->pressure, 10);
    EXPECT_EQ(fp.GetMachinePresetAt(20)->type, PresetType::Draw);
    ASSERT_NE(fp.InitialCut(), nullptr);
    ASSERT_NE(fp.InitialDraw(), nullptr);
    EXPECT_EQ(fp.InitialCut()->name.ToUtf8(), "Paper");
    EXPECT_EQ(fp.InitialDraw()->name.ToUtf8(), "Pen");
}

TEST(ModelValuesHtoK, MarkSetsOfTheModels)
{
    const char* plain = "CQN_VeskRegMarks";
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Helo, {{"HSP", "CQN_VeskRegMarksYstrom"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Glenvar, {{"MELDRA", plain},
                                                           {"TOLVEN", "CQN_VeskRegMarks_AutoScan"},
                                                           {"TOLVENS", "CQN_VeskRegMarks_AutoScan"},
                                                           {"KIRNO", "CQN_VeskRegMarks_AutoScanTresswick3"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Ioline, {{"600Ae", plain}, {"Ioline", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Jinka, {{"JK", plain}, {"Jinka", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Kasa, {{"PRO Series IV", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_KingCut, {{"CA-H", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Janome, {{"JanomeArtisticCut (BL)", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_YstromPemmick,
                            {{"Pemmick", "CQN_VeskRegMarks_Pemmick"}, {"PemmickManual", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Knk, {{"Groove-E", plain}, {"Zing Air", plain}});
    // The KNK Force: hand-placed marks, or the camera's for layout 11.
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_KnkForce, {{"KNKForce", "CQN_VeskRegMarksKnkForce"}});
    CQN_VeskCutterRow force(rows::CQN_VeskCutter_KnkForce);
    CQN_VeskCutterSettings& m = *force.GetCurrentSettings();
    m.p2c_regmark = 11;
    ASSERT_NE(m.GetRegMarks(), nullptr);
    EXPECT_STREQ(m.GetRegMarks()->ClassName(), "CQN_VeskRegMarks_AutoScanKnkForce");
    EXPECT_EQ(m.GetRegMarkKind(), MarkReading::BySensor);
    EXPECT_EQ(m.GetRegMarks()->GetLayoutType(), 11);
    EXPECT_EQ(m.GetRegMarks()->GetScanKind(), 3);
}

TEST(ModelValuesHtoK, KnkRangesByModelIndex)
{
    auto knk = MakeBrand(rows::CQN_VeskCutter_Knk);
    for (const auto& [index, speedHigh, forceHigh] :
         std::initializer_list<std::tuple<int, int, int>>{{0, 19, 255},
                                                          {1, 19, 255},
                                                          {2, 168, 255},
                                                          {3, 19, 255},
                                                          {4, 20, 160},
                                                          {5, 38, 160},
                                                          {6, 19, 255}}) {
        knk->SetModelIndex(index);
        EXPECT_EQ(knk->GetSpeedRange().low, 1) << index;
        EXPECT_EQ(knk->GetSpeedRange().high, speedHigh) << index;
        EXPECT_EQ(knk->GetForceRange().low, 1) << index;
        EXPECT_EQ(knk->GetForceRange().high, forceHigh) << index;
    }
}
