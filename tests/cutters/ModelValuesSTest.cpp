// The models of the brands from Saga to Summa, value by value: what each
// model object holds after its brand has built it, and the built-in blade
// and material lists of the machines that have their own.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

namespace {

constexpr auto kHand = MarkReading::ByHand;
constexpr auto kSensor = MarkReading::BySensor;

} // namespace

TEST(ModelValuesS, SagaSecaboSignKeySignMaxSilverBulletAndSsk)
{
    // The ARMS machines reach their cutter through a server on this machine.
    auto arms = [](const char* key, const char* cls) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x2008007,
                         .featuresA = 0x100e2d7b,
                         .featuresB = 0x40,
                         .modelBits = 8,
                         .laserX = -825,
                         .laserY = 190,
                         .kinds = 0x421,
                         .baud = 38400,
                         .handshake = 4,
                         .marks = kSensor,
                         .tcpPort = 9101};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Saga,
                          {cuttest::SagaModel("Saga"), arms("Saga ARMS", "CQN_VeskCutterSettings_SagaArms")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Seiki, {cuttest::SagaModel("Seiki")});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_StmRobotics,
        {cuttest::SagaModel("Custom"), cuttest::SagaModel("Force 2"), cuttest::SagaModel("Prime")});

    auto secabo = [](const char* key, const char* cls, int laserX, int laserY, std::uint32_t baud) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8207,
                         .featuresA = 0x102e0d7f,
                         .modelBits = 2,
                         .laserX = laserX,
                         .laserY = laserY,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = baud,
                         .handshake = 8};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Secabo,
                          {secabo("CIII", "CQN_VeskCutterSettings_SecaboCIII", 1080, -730, 38400),
                           secabo("CIV", "CQN_VeskCutterSettings_SecaboCIV", 1080, -730, 38400),
                           secabo("CV", "CQN_VeskCutterSettings_SecaboCV", 1080, -730, 38400),
                           secabo("S", "CQN_VeskCutterSettings_SecaboS", 1080, -730, 38400),
                           secabo("SII", "CQN_VeskCutterSettings_SecaboSII", 1080, -730, 38400),
                           arms("TII", "CQN_VeskCutterSettings_SecaboTI"),
                           secabo("Secabo", "CQN_VeskCutterSettings_Secabo", 445, 445, 57600)});
    for (const BrandRow* row : {&rows::CQN_VeskCutter_Saga, &rows::CQN_VeskCutter_Secabo}) {
        CQN_VeskCutterRow brand(*row);
        CQN_VeskCutterSettings& m =
            *cuttest::ObjectWithKey(brand, row == &rows::CQN_VeskCutter_Saga ? "Saga ARMS" : "TII");
        EXPECT_EQ(m.SagaPort().kind, ConnectionKind::SagaArmsServer);
        EXPECT_NE(m.SagaPort().path.ToUtf8().find("127.0.0.1"), std::string::npos);
        EXPECT_NE(m.SagaPort().path.ToUtf8().find("9101"), std::string::npos);
    }

    auto signkey = [](const char* key, const char* cls) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x160e9d7f,
                         .featuresB = 0x200,
                         .modelBits = 2,
                         .cmdLang = 1,
                         .laserX = 682,
                         .laserY = 972,
                         .uid = 800,
                         .softSpeed = true,
                         .kinds = 0x47,
                         .baud = 38400,
                         .handshake = 12};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_SignKey,
                          {signkey("SK", "CQN_VeskCutterSettings_SignKeySK"),
                           signkey("SKA", "CQN_VeskCutterSettings_SignKeySKA")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SignMax, {{.key = "SM",
                                                          .className = "CQN_VeskCutterSettings_SignMaxSm",
                                                          .modelFlags = 0x8007,
                                                          .featuresA = 0x160e1d7f,
                                                          .featuresB = 0x200,
                                                          .modelBits = 2,
                                                          .cutMode = 1,
                                                          .kinds = 0x43,
                                                          .baud = 9600,
                                                          .handshake = 8,
                                                          .bladeOffset = 0,
                                                          .overcut = 0}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SilverBullet,
                          {{.key = "Professional",
                            .className = "CQN_VeskCutterSettings_SilverBullet",
                            .modelFlags = 0x8207,
                            .featuresA = 0x160ebd7f,
                            .featuresB = 0x260,
                            .modelBits = 2,
                            .laserX = 682,
                            .laserY = 972,
                            .softSpeed = true,
                            .kinds = 0x3,
                            .baud = 38400,
                            .handshake = 5,
                            .cutSpeed = 67,
                            .cutPressure = 10,
                            .penSpeed = 40,
                            .penPressure = 10},
                           {.key = "Platinum Pro",
                            .className = "CQN_VeskCutterSettings_SilverBulletPlatinumPro",
                            .modelFlags = 0x8007,
                            .featuresA = 0x160ebd7f,
                            .featuresB = 0x260,
                            .modelBits = 2,
                            .laserX = 682,
                            .laserY = 972,
                            .softSpeed = true,
                            .kinds = 0x3,
                            .baud = 38400,
                            .handshake = 5,
                            .cutSpeed = 67,
                            .cutPressure = 8,
                            .penSpeed = 30,
                            .penPressure = 5,
                            .holders = 2}});
    {
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_SilverBullet);
        const CQN_VeskCutterSettings& pro = *cuttest::ObjectWithKey(brand, "Professional");
        const CQN_VeskCutterSettings& platinum = *cuttest::ObjectWithKey(brand, "Platinum Pro");
        for (const CQN_VeskCutterSettings* m : {&pro, &platinum}) {
            EXPECT_TRUE(m->has_second_pressure && m->allow_negative && m->p2c_dialog_option &&
                        m->jobs_per_holder && m->has_up_speed);
        }
        EXPECT_FALSE(pro.IsSpecialModel());
        EXPECT_TRUE(pro.GetDisplayName().ToUtf8().empty());
        EXPECT_TRUE(platinum.IsSpecialModel());
        EXPECT_EQ(platinum.GetDisplayName().ToUtf8(), "ENDOSCOPE HDCAM");
    }
    cuttest::ExpectModels(rows::CQN_VeskCutter_Ssk, {{.key = "Designtech 60",
                                                      .className = "CQN_VeskCutterSettings_Ssk",
                                                      .modelFlags = 0x200015,
                                                      .featuresA = 0x60e117b,
                                                      .featuresB = 0x200,
                                                      .modelBits = 0x200,
                                                      .cmdLang = 3,
                                                      .uid = 508,
                                                      .softSpeed = true,
                                                      .kinds = 0x43,
                                                      .baud = 9600,
                                                      .handshake = 4,
                                                      .marks = kSensor,
                                                      .bladeOffset = 0,
                                                      .overcut = 0,
                                                      .cutSpeed = 10,
                                                      .cutPressure = 10,
                                                      .penSpeed = 10,
                                                      .penPressure = 10,
                                                      .family = FamilyCode::None}});
    auto sskBrand = MakeBrand(rows::CQN_VeskCutter_Ssk);
    const CQN_VeskCutterSettings& ssk = *sskBrand->GetCurrentSettings();
    EXPECT_EQ(ssk.cbw, 0);
    EXPECT_EQ(ssk.cma, 0);
    EXPECT_FALSE(ssk.show_blade_values || ssk.list_user_blade_presets);
    EXPECT_TRUE(ssk.has_second_pressure);
}

TEST(ModelValuesS, SilhouetteModels)
{
    auto silhouette = [](const char* key, const char* cls, std::uint32_t featuresA, std::uint32_t featuresB,
                         std::uint32_t kinds, int holders) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x5,
                         .featuresA = featuresA,
                         .featuresB = featuresB,
                         .uid = 508,
                         .softSpeed = true,
                         .kinds = kinds,
                         .baud = 9600,
                         .handshake = 0,
                         .marks = kSensor,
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
        rows::CQN_VeskCutter_Silhouette,
        {silhouette("Silhouette", "CQN_VeskCutterSettings_Silhouette", 0x161a297b, 0x1240, 0x1, 1)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SilhouetteCameo3,
                          {silhouette("Silhouette CAMEO 3", "CQN_VeskCutterSettings_SilhouetteCameo3",
                                      0x561a297b, 0x1340, 0x9, 2)});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_SilhouetteCameo4,
        {silhouette("CAMEO 4", "CQN_VeskCutterSettings_SilhouetteCameo4", 0x561e297b, 0x1340, 0x9, 2),
         silhouette("CAMEO 4 Plus", "CQN_VeskCutterSettings_SilhouetteCameo4", 0x561e297b, 0x1340, 0x9, 2),
         silhouette("CAMEO 4 Pro", "CQN_VeskCutterSettings_SilhouetteCameo4", 0x561e297b, 0x1340, 0x9, 2)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SilhouetteCurio,
                          {silhouette("Silhouette Curio", "CQN_VeskCutterSettings_SilhouetteCurio",
                                      0x561a297b, 0x1240, 0x1, 2)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SilhouettePortrait2,
                          {silhouette("Silhouette Portrait 2", "CQN_VeskCutterSettings_SilhouettePortrait2",
                                      0x561a297b, 0x1240, 0x9, 1)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_SilhouettePortrait3,
                          {silhouette("Silhouette Portrait 3", "CQN_VeskCutterSettings_SilhouettePortrait3",
                                      0x560a297b, 0x1240, 0x9, 1)});

    // Tool numbers, time-outs and blade value texts.
    for (const auto& [row, tools] : std::initializer_list<std::pair<const BrandRow*, std::size_t>>{
             {&rows::CQN_VeskCutter_Silhouette, 0},
             {&rows::CQN_VeskCutter_SilhouetteCameo3, 10},
             {&rows::CQN_VeskCutter_SilhouetteCameo4, 10},
             {&rows::CQN_VeskCutter_SilhouetteCurio, 0},
             {&rows::CQN_VeskCutter_SilhouettePortrait2, 0},
             {&rows::CQN_VeskCutter_SilhouettePortrait3, 0}}) {
        auto mBrand = MakeBrand(*row);
        CQN_VeskCutterSettings& m = *mBrand->GetCurrentSettings();
        SCOPED_TRACE(row->className);
        EXPECT_EQ(m.FillToolNumbers().size(), tools);
        EXPECT_EQ(m.comm.readTotalTimeout, 500u);
        EXPECT_EQ(m.comm.writeTotalTimeout, 0u);
        EXPECT_EQ(m.comm.readIntervalTimeout, 500u);
        EXPECT_EQ(m.cbw, 0);
        EXPECT_EQ(m.cma, 0);
        EXPECT_FALSE(m.show_blade_values || m.list_user_blade_presets);
        EXPECT_TRUE(m.has_second_pressure);
    }
    auto brand = MakeBrand(rows::CQN_VeskCutter_Silhouette);
    EXPECT_DOUBLE_EQ(brand->MarginLeft(), 0.2);
    EXPECT_DOUBLE_EQ(brand->MarginRight(), 0.8);
    EXPECT_DOUBLE_EQ(brand->MarginTop(), 0.2);
    EXPECT_DOUBLE_EQ(brand->MarginBottom(), 0.2);
    for (const BrandRow* row :
         {&rows::CQN_VeskCutter_SilhouetteCameo, &rows::CQN_VeskCutter_SilhouettePortrait,
          &rows::CQN_VeskCutter_SilhouetteCameo3, &rows::CQN_VeskCutter_SilhouetteCameo4,
          &rows::CQN_VeskCutter_SilhouetteCurio, &rows::CQN_VeskCutter_SilhouettePortrait2,
          &rows::CQN_VeskCutter_SilhouettePortrait3}) {
        auto b = MakeBrand(*row);
        EXPECT_EQ(b->MarginLeft() + b->MarginRight() + b->MarginTop() + b->MarginBottom(), 0.0)
            << row->className;
    }
}

TEST(ModelValuesS, SkyCutAndSummaModels)
{
    // The SkyCut brand gives its eight variants speeds 4 and pressures 80.
    cuttest::ExpectModels(rows::CQN_VeskCutter_SkyCut,
                          {cuttest::SkyCutModel("A3", "CQN_VeskCutterSettings_SkyCutA3", 4, 80, 80, 1),
                           cuttest::SkyCutModel("C", "CQN_VeskCutterSettings_SkyCutC", 4, 80, 80, 1),
                           cuttest::SkyCutModel("CX", "CQN_VeskCutterSettings_SkyCutC", 4, 80, 80, 1),
                           cuttest::SkyCutModel("D", "CQN_VeskCutterSettings_SkyCutD", 4, 80, 80, 2),
                           cuttest::SkyCutModel("EV", "CQN_VeskCutterSettings_SkyCutEV", 4, 80, 80, 2),
                           cuttest::SkyCutModel("F", "CQN_VeskCutterSettings_SkyCutF", 4, 80, 80, 2),
                           cuttest::SkyCutModel("JD", "CQN_VeskCutterSettings_SkyCutJD", 4, 80, 80, 2),
                           cuttest::SkyCutModel("V", "CQN_VeskCutterSettings_SkyCutV", 4, 80, 80, 1),
                           cuttest::SkyCutModel("VH", "CQN_VeskCutterSettings_SkyCutVH", 4, 80, 80, 1)});
    {
        // The fallback keeps what the SkyCut constructor gave it: it is not reset.
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_SkyCut);
        CQN_VeskCutterSettings& fallback = *cuttest::ObjectWithKey(brand, "SkyCut");
        EXPECT_EQ(fallback.connection_kinds.Bits(), 0x1u);
        fallback.ResetDefaults(0xFFFFF);
        cuttest::ExpectModel(fallback,
                             cuttest::SkyCutModel("SkyCut", "CQN_VeskCutterSettings_SkyCut", 10, 50, 40, 1));
        EXPECT_EQ(fallback.default_second_pressure, 30);
        EXPECT_TRUE(fallback.has_up_speed && fallback.allow_negative && fallback.jobs_per_holder);
        // The A3 answers its own sets, laid out inside the mat.
        auto& a3 = static_cast<CQN_VeskCutterSettingsRow&>(*cuttest::ObjectWithKey(brand, "A3"));
        a3.p2c_regmark = 15;
        EXPECT_EQ(a3.GetRegMarks(), a3.MarkSet(3));
        a3.p2c_regmark = 3;
        EXPECT_EQ(a3.GetRegMarks(), a3.MarkSet(2));
        EXPECT_EQ(a3.MarkSet(2)->GetOffsetType(), 2);
        EXPECT_EQ(a3.MarkSet(3)->GetOffsetType(), 2);
    }

    auto summa = [](const char* key, const char* cls, int lang, std::uint32_t kinds) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x160e117b,
                         .featuresB = 0x200,
                         .modelBits = 0x2008,
                         .cmdLang = lang,
                         .uid = 1000,
                         .softSpeed = true,
                         .regMark = 3,
                         .kinds = kinds,
                         .baud = 9600,
                         .handshake = 5,
                         .marks = kSensor,
                         .bladeOffset = 0,
                         .overcut = 0,
                         .cutSpeed = 50,
                         .cutPressure = 30,
                         .penSpeed = 50,
                         .penPressure = 20,
                         .markReadFlags = 1};
    };
    ModelCase hpgl = summa("Summa HPGL", "CQN_VeskCutterSettings_SummaHpgl", 1, 0x63);
    hpgl.tcpPort = 9100;
    ModelCase dmpl = summa("Summa DMPL", "CQN_VeskCutterSettings_SummaDmpl", 2, 0x23);
    dmpl.tcpPort = 9100;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Summa, {hpgl,
                                                       dmpl,
                                                       summa("D", "CQN_VeskCutterSettings_SummaD60", 2, 0x3),
                                                       {.key = "Summa",
                                                        .className = "CQN_VeskCutterSettings_Summa",
                                                        .modelFlags = 0x8003,
                                                        .featuresA = 0x160e117b,
                                                        .featuresB = 0x200,
                                                        .laserX = 445,
                                                        .laserY = 445,
                                                        .kinds = 0x27,
                                                        .baud = 9600,
                                                        .handshake = 8,
                                                        .marks = MarkReading::None,
                                                        .bladeOffset = 0,
                                                        .overcut = 0,
                                                        .cutSpeed = 50,
                                                        .cutPressure = 30,
                                                        .penSpeed = 50,
                                                        .penPressure = 20,
                                                        .tcpPort = 9100}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_HoustonInstrument,
                          {summa("DMP", "CQN_VeskCutterSettings_SummaDmpl", 2, 0x23)});
}

TEST(ModelValuesS, BuiltInBladeAndMaterialLists)
{
    auto sd = cuttest::Loaded(rows::CQN_VeskCutter_Silhouette);
    cuttest::ExpectMaterials(*sd->GetCurrentSettings(),
                             {{"Copy Paper", 10, 10},
                              {"Construction Paper", 10, 25},
                              {"Cardstock", 5, 30},
                              {"Vellum", 3, 14},
                              {"Vinyl", 8, 9},
                              {"Pen", 10, 10}},
                             "Copy Paper");
    const std::initializer_list<cuttest::MaterialCase> m3 = {{"Cardstock", 5, 30},
                                                             {"Chipboard", 1, 30},
                                                             {"Construction Paper", 10, 25},
                                                             {"Copy Paper", 10, 10},
                                                             {"Fabric", 5, 30},
                                                             {"Foil", 5, 30},
                                                             {"Stencil", 2, 30},
                                                             {"Vellum", 3, 14},
                                                             {"Vinyl", 8, 9},
                                                             {"Pen", 10, 10, PresetType::Draw}};
    for (const BrandRow* row :
         {&rows::CQN_VeskCutter_SilhouetteCameo3, &rows::CQN_VeskCutter_SilhouetteCameo4,
          &rows::CQN_VeskCutter_SilhouettePortrait2, &rows::CQN_VeskCutter_SilhouettePortrait3,
          &rows::CQN_VeskCutter_SilhouetteCurio}) {
        auto brand = cuttest::Loaded(*row);
        CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        cuttest::ExpectMaterials(m, m3, "Pen");
        ASSERT_NE(m.OwnMaterialPresets().InitialCut(), nullptr);
        EXPECT_EQ(m.OwnMaterialPresets().InitialCut()->name.ToUtf8(), "Copy Paper");
        const bool curio = row == &rows::CQN_VeskCutter_SilhouetteCurio;
        for (int i = 0; i < 10; ++i) {
            const CQN_VeskCutMaterialPreset& p = *m.OwnMaterialPresets().GetMachinePresetAt(i);
            EXPECT_EQ(p.Has(MaterialFlag::Passes), !curio) << row->className << " " << i;
        }
        EXPECT_EQ(m.GetHolderMaterialPresetManager(1)->MachineCount(), 10) << row->className;
        CQN_VeskBladePresetManager& blades = m.OwnBladePresets();
        if (curio) {
            ASSERT_EQ(blades.GetMachinePresetCount(), 2);
            EXPECT_EQ(blades.GetMachinePresetAt(0)->name.ToUtf8(), "Blade");
            EXPECT_EQ(blades.GetMachinePresetAt(0)->bo, 18);
            EXPECT_EQ(blades.GetMachinePresetAt(0)->ov, 0);
            continue;
        }
        ASSERT_EQ(blades.GetMachinePresetCount(), 3) << row->className;
        const char* names[] = {"Blade", "Auto Blade", "Pen"};
        const std::uint32_t flags[] = {0x1, 0x41, 0x3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(blades.GetMachinePresetAt(i)->name.ToUtf8(), names[i]);
            EXPECT_EQ(blades.GetMachinePresetAt(i)->flags, flags[i]) << names[i];
            EXPECT_EQ(blades.GetMachinePresetAt(i)->bo, i < 2 ? 18 : 0) << names[i];
        }
        EXPECT_EQ(blades.Current()->name.ToUtf8(), "Auto Blade");
    }

    // List K: "Copy Paper" with its up speed and second pressure, and a pen.
    auto skycut = cuttest::Loaded(rows::CQN_VeskCutter_SkyCut);
    cuttest::ExpectMaterials(
        *skycut->Models()[1],
        {{"Copy Paper", 10, 50, PresetType::Cut, -1, 10, 30}, {"Pen", 10, 50, PresetType::Draw}}, "Pen");

    auto silver = cuttest::Loaded(rows::CQN_VeskCutter_SilverBullet);
    cuttest::ExpectMaterials(*silver->Models()[0],
                             {{"Copy Paper", 67, 50}, {"Pen", 27, 30, PresetType::Draw}}, "Copy Paper");
    EXPECT_EQ(silver->Models()[0]->OwnBladePresets().GetFlags(), 3u);
    EXPECT_EQ(silver->SpeedValueToStep(300), 67);
    EXPECT_EQ(silver->SpeedValueToStep(100), 27);
    cuttest::ExpectMaterials(*silver->Models()[1], {{"Copy Paper", 67, 5}, {"Pen", 30, 30, PresetType::Draw}},
                             "Pen");
    EXPECT_EQ(silver->Models()[1]->OwnMaterialPresets().GetMachinePresetAt(1)->upSpeed, 30);
    EXPECT_EQ(silver->Models()[1]->FillToolHolderNames(),
              (ChoiceTexts{CQN_WideString("1 (right)"), CQN_WideString("2 (left)")}));
}

TEST(ModelValuesS, MarkSetsOfTheModels)
{
    const char* plain = "CQN_VeskRegMarks";
    const char* vossel = "CQN_VeskRegMarks_AutoScanVossel3";
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Saga, {{"Saga", plain}, {"Saga ARMS", vossel}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Secabo,
                            {{"CIII", plain}, {"TII", vossel}, {"Secabo", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_SignKey, {{"SK", "CQN_VeskRegMarksYstrom"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_SignMax, {{"SM", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_SilverBullet, {{"Professional", "CQN_VeskRegMarksYstrom"},
                                                                {"Platinum Pro", "CQN_VeskRegMarksYstrom"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Ssk, {{"Designtech 60", "CQN_VeskRegMarks_Graphtec"}});
    for (const BrandRow* row :
         {&rows::CQN_VeskCutter_Silhouette, &rows::CQN_VeskCutter_SilhouetteCameo3,
          &rows::CQN_VeskCutter_SilhouetteCurio, &rows::CQN_VeskCutter_SilhouettePortrait3}) {
        CQN_VeskCutterRow brand(*row);
        EXPECT_STREQ(brand.GetCurrentSettings()->GetRegMarks()->ClassName(), "CQN_VeskRegMarksSilhouette");
    }
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_SkyCut, {{"C", "CQN_VeskRegMarksSkyCut"},
                                                          {"A3", "CQN_VeskRegMarksSkyCutA3"},
                                                          {"SkyCut", "CQN_VeskRegMarksSkyCut"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Summa, {{"Summa HPGL", "CQN_VeskRegMarks_AutoScanSumma"},
                                                         {"D", "CQN_VeskRegMarks_AutoScanSumma"},
                                                         {"Summa", ""}});
    CQN_VeskCutterRow summa(rows::CQN_VeskCutter_Summa);
    CQN_VeskCutterSettings& hpgl = *cuttest::ObjectWithKey(summa, "Summa HPGL");
    hpgl.p2c_regmark = 12;
    EXPECT_STREQ(hpgl.GetRegMarks()->ClassName(), "CQN_VeskRegMarks_AutoScanSummaOposXY");
    CQN_VeskCutterRow skycut(rows::CQN_VeskCutter_SkyCut);
    CQN_VeskCutterSettings& c = *cuttest::ObjectWithKey(skycut, "C");
    c.p2c_regmark = 15;
    EXPECT_STREQ(c.GetRegMarks()->ClassName(), "CQN_VeskRegMarksSkyCutCircle");
}

TEST(ModelValuesS, RangesByModelIndex)
{
    auto summa = MakeBrand(rows::CQN_VeskCutter_Summa);
    for (const auto& [index, speedHigh, forceHigh] :
         std::initializer_list<std::tuple<int, int, int>>{{0, 9, 80}, {2, 9, 80}, {3, 11, 120}, {4, 9, 80}}) {
        summa->SetModelIndex(index);
        EXPECT_EQ(summa->GetSpeedRange().high, speedHigh) << index;
        EXPECT_EQ(summa->GetForceRange().high, forceHigh) << index;
    }
    auto ssk = MakeBrand(rows::CQN_VeskCutter_Ssk);
    EXPECT_EQ(ssk->GetSpeedRange().high, 110);
    EXPECT_EQ(ssk->GetForceRange().high, 33);
}

TEST(ModelValuesS, SiserMaterialList)
{
    // List S: every preset of the cut type, up speed 10 and its second pressure.
    auto siser = cuttest::Loaded(rows::CQN_VeskCutter_Siser);
    const PresetType cut = PresetType::Cut;
    cuttest::ExpectMaterials(*siser->Models()[0],
                             {{"Cardstock (65lb/176gsm)", 10, 40, cut, -1, 10, 30},
                              {"Cardstock (80lb/216gsm)", 10, 43, cut, -1, 10, 30},
                              {"Cardstock (100lb/270gsm)", 8, 45, cut, -1, 10, 30},
                              {"Cardstock (110lb/300gsm)", 8, 60, cut, -1, 10, 30},
                              {"Cardstock (130lb/350gsm)", 8, 70, cut, -1, 10, 30},
                              {"Copy Paper", 10, 40, cut, -1, 10, 30},
                              {"Heat-Transfer Vinyl", 10, 15, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Aurora)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Brick 600)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (ColorPrint Extra PU)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Diamond Dust)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (DigiBrick)", 4, 45, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Easy Glow)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Easy Puff)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Easy Puff Metallic)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (EasyPatterns Plus Glow)", 8, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (EasyReflective)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (EasySubli)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Hi-5 Print Matte)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (S-Print)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (SparklePrint)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (StripFlock Pro)", 8, 20, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Sublithin Soft)", 4, 25, cut, -1, 10, 15},
                              {"Heat-Transfer Vinyl (Twinkle)", 4, 25, cut, -1, 10, 15},
                              {"Pressure-Sensitive Vinyl", 10, 15, cut, -1, 10, 15},
                              {"Pressure-Sensitive Vinyl (Blackboard)", 8, 20, cut, -1, 10, 15},
                              {"Pressure-Sensitive Vinyl (Glitter)", 8, 20, cut, -1, 10, 15},
                              {"Stencil Material", 6, 110, cut, -1, 10, 15},
                              {"Sticker Paper", 10, 15, cut, -1, 10, 10},
                              {"Vellum", 10, 75, cut, -1, 10, 15},
                              {"Pen", 10, 50, PresetType::Draw}},
                             "Pen");
    CQN_VeskCutMaterialPresetManager& presets = siser->Models()[0]->OwnMaterialPresets();
    ASSERT_NE(presets.InitialCut(), nullptr);
    EXPECT_EQ(presets.InitialCut()->name.ToUtf8(), "Copy Paper");
}
