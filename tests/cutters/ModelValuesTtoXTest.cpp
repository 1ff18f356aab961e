// The models of the brands from Kaspel to Xyron, value by value: what each
// model object holds after its brand has built it, and the built-in
// material lists of the machines that have their own.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

namespace {

constexpr auto kHand = MarkReading::ByHand;
constexpr auto kSensor = MarkReading::BySensor;

} // namespace

TEST(ModelValuesTtoX, KaspelUKCutterAndVicSignModels)
{
    // K1, K2 and K3: usb, serial, bluetooth, tcp and printer, network port 9100.
    auto kaspel = [](const char* key, const char* cls, std::uint32_t flags, std::uint32_t featuresA,
                     std::uint32_t bits, int lang, int regMark, std::uint32_t baud, std::uint32_t hs,
                     int last, MarkReading marks, int readFlags) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = flags,
                         .featuresA = featuresA,
                         .featuresB = 0x40,
                         .modelBits = bits,
                         .cmdLang = lang,
                         .softSpeed = true,
                         .regMark = regMark,
                         .kinds = 0x6B,
                         .baud = baud,
                         .handshake = hs,
                         .marks = marks,
                         .markReadFlags = readFlags,
                         .lastKind = last,
                         .tcpPort = 9100};
    };
    ModelCase trovik = kaspel("KASPEL-Trovik", "CQN_VeskCutterSettings_KaspelTrovik", 0x4008007, 0x502ead7f,
                              8, 2, 3, 38400, 8, 1, kSensor, 1);
    trovik.holders = 2;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Kaspel,
                          {kaspel("KASPEL-Senko", "CQN_VeskCutterSettings_KaspelSenko", 0x8007, 0x102ead7f,
                                  0x4002, 2, 13, 38400, 8, 1, kHand, 0),
                           kaspel("KASPEL-Orvic", "CQN_VeskCutterSettings_KaspelOrvic", 0x4008007, 0x102ead7f,
                                  8, 2, 3, 38400, 8, 1, kSensor, 1),
                           kaspel("KASPEL-Orvic2", "CQN_VeskCutterSettings_KaspelOrvic2", 0x4008007,
                                  0x102ead7f, 8, 2, 3, 38400, 8, 1, kSensor, 1),
                           kaspel("Sheet Cutter", "CQN_VeskCutterSettings_KaspelWembo2", 0x8007, 0x102ead7f,
                                  8, 2, 3, 38400, 8, 1, kSensor, 1),
                           trovik});
    CQN_VeskCutterRow kaspelBrand(rows::CQN_VeskCutter_Kaspel);
    // The two generic machines are built but never listed, returned or reset
    // by the brand; their own reset gives them K1.
    for (const auto& [key, cls, lang] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"Generic HPGL", "CQN_VeskCutterSettings_KaspelHpgl", 1},
             {"Generic DMPL", "CQN_VeskCutterSettings_KaspelDmpl", 2}}) {
        CQN_VeskCutterSettings& m = *cuttest::ObjectWithKey(kaspelBrand, key);
        EXPECT_EQ(m.connection_kinds.Bits(), 0x1u) << key;
        m.ResetDefaults(0xFFFFF);
        cuttest::ExpectModel(m, kaspel(key, cls, 0x8007, 0x102ead7f, 0x4002, lang, 13, 9600, 5, 0, kHand, 0));
    }
    EXPECT_EQ(cuttest::ObjectWithKey(kaspelBrand, "KASPEL-Trovik")->FillToolHolderNames(),
              (ChoiceTexts{CQN_WideString("1 (L)"), CQN_WideString("2 (R)")}));

    // U1, U2, U3: placed at the origin, usb, serial and printer.
    auto sign = [](const char* key, const char* cls, int laser, std::uint32_t baud, std::uint32_t hs) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x100e0d7f,
                         .modelBits = 2,
                         .laserX = laser,
                         .laserY = laser,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = baud,
                         .handshake = hs};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_UKCutter,
                          {sign("UKCutter", "CQN_VeskCutterSettings_UKCutter", 445, 38400, 1),
                           sign("SMURF", "CQN_VeskCutterSettings_UKCutterSmurf", 0, 38400, 1),
                           sign("EH", "CQN_VeskCutterSettings_UKCutterEH", 0, 9600, 8)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_UKCutter,
                          {cuttest::SkyCutModel("C-series", "CQN_VeskCutterSettings_SkyCut", 10, 50, 40)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_VicSign,
                          {sign("VicSign", "CQN_VeskCutterSettings_VicSign", 445, 38400, 1),
                           sign("HL", "CQN_VeskCutterSettings_VicSignHL", 0, 38400, 1),
                           sign("HP", "CQN_VeskCutterSettings_VicSignHP", 0, 38400, 1),
                           sign("HS", "CQN_VeskCutterSettings_VicSignHS", 0, 38400, 1),
                           sign("HSF", "CQN_VeskCutterSettings_VicSignHSF", 0, 38400, 1),
                           sign("HSQ", "CQN_VeskCutterSettings_VicSignHSQ", 0, 38400, 1),
                           sign("HW", "CQN_VeskCutterSettings_VicSignHW", 0, 38400, 1),
                           sign("HWF", "CQN_VeskCutterSettings_VicSignHWF", 0, 38400, 1),
                           sign("HWQ", "CQN_VeskCutterSettings_VicSignHWQ", 0, 38400, 1)});
}

TEST(ModelValuesTtoX, BrondelModels)
{
    auto brondel = [](const char* key, const char* cls, int laserX, int laserY, std::uint32_t baud,
                      std::uint32_t hs) {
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
                         .handshake = hs};
    };
    ModelCase dastrel = brondel("Dastrel", "CQN_VeskCutterSettings_BrondelDastrel", 0, 0, 9600, 8);
    dastrel.bladeOffset = dastrel.overcut = 0;
    ModelCase tresswick2 = brondel("Tresswick II", "CQN_VeskCutterSettings_BrondelTresswick2", 0, 0, 9600, 8);
    tresswick2.uid = 998;
    ModelCase tresswick3 =
        brondel("Tresswick III", "CQN_VeskCutterSettings_BrondelTresswick3", 0, 0, 9600, 8);
    tresswick3.modelBits = 8;
    tresswick3.marks = kSensor;
    ModelCase vossel = brondel("VOSSEL", "CQN_VeskCutterSettings_BrondelOskarn", 1080, -730, 38400, 8);
    vossel.modelFlags = 0x2008207;
    ModelCase vossel2 = brondel("VOSSEL2", "CQN_VeskCutterSettings_BrondelVossel2", 1080, -730, 38400, 8);
    vossel2.modelFlags = 0x2008207;
    ModelCase vossel3 = brondel("VOSSEL3", "CQN_VeskCutterSettings_BrondelVossel3", -952, 190, 38400, 8);
    vossel3.modelFlags = 0x2008207;
    vossel3.modelBits = 8;
    vossel3.marks = kSensor;
    ModelCase vossel3se = vossel3;
    vossel3se.key = "VOSSEL3 SE";
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Brondel,
        {dastrel, brondel("Tresswick I", "CQN_VeskCutterSettings_BrondelTresswick", 0, 0, 9600, 8),
         tresswick2, tresswick3, brondel("Vorlan", "CQN_VeskCutterSettings_BrondelVorlan", 0, 0, 9600, 8),
         brondel("DRUVAN", "CQN_VeskCutterSettings_BrondelDruvan", 0, 0, 9600, 8),
         brondel("TAMSK", "CQN_VeskCutterSettings_BrondelTAMSK", 0, 0, 9600, 11),
         brondel("TAMSK2", "CQN_VeskCutterSettings_BrondelTAMSK2", 0, 0, 57600, 11),
         brondel("Halvori", "CQN_VeskCutterSettings_BrondelHalvori", 1080, -730, 38400, 8),
         brondel("KIRNO", "CQN_VeskCutterSettings_BrondelKIRNO", 0, 0, 9600, 8), vossel, vossel2, vossel3,
         vossel3se, brondel("Morvey", "CQN_VeskCutterSettings_BrondelMorvey", 0, 0, 9600, 8),
         brondel("Brondel", "CQN_VeskCutterSettings_Brondel", 445, 445, 9600, 8)});
    CQN_VeskCutterRow brand(rows::CQN_VeskCutter_Brondel);
    EXPECT_TRUE(cuttest::ObjectWithKey(brand, "VOSSEL")->allow_negative);
    EXPECT_FALSE(cuttest::ObjectWithKey(brand, "VOSSEL2")->allow_negative);
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Brondel,
                            {{"Dastrel", "CQN_VeskRegMarks"},
                             {"Tresswick III", "CQN_VeskRegMarks_AutoScanTresswick3"},
                             {"VOSSEL", "CQN_VeskRegMarks"},
                             {"VOSSEL3", "CQN_VeskRegMarks_AutoScanVossel3"},
                             {"VOSSEL3 SE", "CQN_VeskRegMarks_AutoScanVossel3"}});

    // The Glimtor: the SkyCut machine on the network, with no after-cut action.
    cuttest::ExpectModels(rows::CQN_VeskCutter_BrondelGlimtor,
                          {{.key = "Glimtor",
                            .className = "CQN_VeskCutterSettings_BrondelGlimtor",
                            .modelFlags = 0x24808007 | cuttest::kFirmwareGroup,
                            .featuresA = 0x162ebd7f,
                            .featuresB = 0x220,
                            .modelBits = 0x10008,
                            .kinds = 0x63,
                            .baud = 115200,
                            .handshake = 4,
                            .marks = kSensor,
                            .cutSpeed = 10,
                            .cutPressure = 50,
                            .penSpeed = 10,
                            .penPressure = 40,
                            .lastKind = 7,
                            .tcpPort = 8080}});
    auto glimtor = cuttest::Loaded(rows::CQN_VeskCutter_BrondelGlimtor);
    EXPECT_EQ(glimtor->GetCurrentSettings()->aftercut, 0);
    cuttest::ExpectMaterials(*glimtor->GetCurrentSettings(),
                             {{"Copy Paper", 400, 70}, {"Pen", 400, 60, PresetType::Draw}}, "Pen");
    EXPECT_EQ(glimtor->GetCurrentSettings()->OwnMaterialPresets().GetMachinePresetAt(0)->upSpeed, 400);
}

TEST(ModelValuesTtoX, VevorVinylExpressAndXyronModels)
{
    auto vevor = [](const char* key, const char* cls, std::uint32_t flags) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = flags,
                         .featuresA = 0x100e0d7b,
                         .laserX = 445,
                         .laserY = 445,
                         .kinds = 0x7,
                         .baud = 9600,
                         .handshake = 12,
                         .marks = MarkReading::None};
    };
    ModelCase sk = vevor("SK", "CQN_VeskCutterSettings_VevorSk", 0x408203);
    sk.holders = 2;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Vevor, {vevor("375", "CQN_VeskCutterSettings_Vevor", 0x8203),
                                                       vevor("720", "CQN_VeskCutterSettings_Vevor", 0x8203),
                                                       vevor("870", "CQN_VeskCutterSettings_Vevor", 0x8203),
                                                       vevor("1350", "CQN_VeskCutterSettings_Vevor", 0x8203),
                                                       sk,
                                                       {.key = "TT",
                                                        .className = "CQN_VeskCutterSettings_VevorTT",
                                                        .modelFlags = 0x8207,
                                                        .featuresA = 0x100e2d7b,
                                                        .featuresB = 0x40,
                                                        .modelBits = 0x10000,
                                                        .regMark = 3,
                                                        .kinds = 0x7,
                                                        .baud = 9600,
                                                        .handshake = 12,
                                                        .marks = kSensor,
                                                        .markReadFlags = 1},
                                                       cuttest::SagaModel("KI")});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Vevor,
                            {{"375", ""}, {"SK", ""}, {"TT", "CQN_VeskRegMarksVevorCircle"}});
    CQN_VeskCutterRow vevorBrand(rows::CQN_VeskCutter_Vevor);
    EXPECT_EQ(cuttest::ObjectWithKey(vevorBrand, "SK")->FillToolHolderNames(),
              (ChoiceTexts{CQN_WideString("1 (right)"), CQN_WideString("2 (left)")}));

    auto vinyl = [](const char* key, const char* cls) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8003,
                         .featuresA = 0x160e1d7b,
                         .featuresB = 0x200,
                         .laserX = 445,
                         .laserY = 445,
                         .kinds = 0x47,
                         .baud = 9600,
                         .handshake = 12,
                         .marks = MarkReading::None};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_VinylExpress,
                          {vinyl("GRC", "CQN_VeskCutterSettings_VinylExpressGRC"),
                           vinyl("Lynx", "CQN_VeskCutterSettings_VinylExpressLynx"),
                           vinyl("R Series", "CQN_VeskCutterSettings_VinylExpressR")});
    {
        // The fallback is never reset by its brand: the base defaults with its words.
        CQN_VeskCutterRow brand(rows::CQN_VeskCutter_VinylExpress);
        CQN_VeskCutterSettings& fallback = *cuttest::ObjectWithKey(brand, "VinylExpress");
        cuttest::ExpectModel(fallback, {.key = "VinylExpress",
                                        .className = "CQN_VeskCutterSettings_VinylExpress",
                                        .modelFlags = 0x8003,
                                        .featuresA = 0x160e1d7b,
                                        .featuresB = 0x200,
                                        .marks = MarkReading::None});
        EXPECT_TRUE(fallback.has_second_pressure);
        fallback.ResetDefaults(0xFFFFF);
        cuttest::ExpectModel(fallback, vinyl("VinylExpress", "CQN_VeskCutterSettings_VinylExpress"));
    }
    cuttest::ExpectModels(rows::CQN_VeskCutter_VinylExpress,
                          {cuttest::GraphtecModel("Q Series", "CQN_VeskCutterSettings_VinylExpressQ"),
                           cuttest::GraphtecModel("QE", "CQN_VeskCutterSettings_VinylExpressQE")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_VinylExpress, {{.key = "Corvane II",
                                                               .className = "CQN_VeskCutterSettings_RolandGS",
                                                               .modelFlags = 0x5,
                                                               .featuresA = 0x160e1d7b,
                                                               .featuresB = 0x200,
                                                               .modelBits = 12,
                                                               .laserX = 572,
                                                               .laserY = 952,
                                                               .kinds = 0x47,
                                                               .baud = 9600,
                                                               .handshake = 8,
                                                               .marks = kSensor,
                                                               .bladeOffset = 10,
                                                               .cutSpeed = 30,
                                                               .cutPressure = 140,
                                                               .penSpeed = 30,
                                                               .penPressure = 120,
                                                               .family = FamilyCode::StepX}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_VinylExpressRogue, {cuttest::MyCutModel("Rogue Pro")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_VinylSystems, {cuttest::JinkaModel("Specialist")});

    cuttest::ExpectModels(rows::CQN_VeskCutter_Xyron, {{.key = "XyronWishblade",
                                                        .className = "CQN_VeskCutterSettings_Xyron",
                                                        .modelFlags = 0x5,
                                                        .featuresA = 0x161a217b,
                                                        .featuresB = 0x240,
                                                        .cmdLang = 3,
                                                        .uid = 508,
                                                        .softSpeed = true,
                                                        .kinds = 0x1,
                                                        .baud = 9600,
                                                        .handshake = 0,
                                                        .marks = kSensor,
                                                        .bladeOffset = 0,
                                                        .overcut = 0,
                                                        .cutSpeed = 8,
                                                        .cutPressure = 10,
                                                        .penSpeed = 8,
                                                        .penPressure = 10,
                                                        .family = FamilyCode::None}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Xyron, {{"XyronWishblade", "CQN_VeskRegMarksSilhouette"}});
    auto xyron = cuttest::Loaded(rows::CQN_VeskCutter_Xyron);
    CQN_VeskCutterSettings& wishblade = *xyron->GetCurrentSettings();
    EXPECT_EQ(wishblade.cbw, 0);
    EXPECT_EQ(wishblade.cma, 0);
    EXPECT_EQ(wishblade.comm.readTotalTimeout, 500u);
    EXPECT_EQ(wishblade.comm.readIntervalTimeout, 500u);
    EXPECT_EQ(wishblade.comm.writeTotalTimeout, 0u);
    EXPECT_FALSE(wishblade.show_blade_values || wishblade.list_user_blade_presets);
    cuttest::ExpectMaterials(wishblade,
                             {{"Copy Paper", 10, 10},
                              {"Construction Paper", 10, 25},
                              {"Cardstock", 5, 30},
                              {"Vellum", 3, 14},
                              {"Vinyl", 8, 9},
                              {"Pen", 10, 10}},
                             "Copy Paper");
    EXPECT_EQ(wishblade.OwnMaterialPresets().CustomCut().secondPressure, 5);
}

TEST(ModelValuesTtoX, VinylExpressByModelIndex)
{
    struct Case
    {
        int index;
        int driverModel;
        int corner;
        StepRange speed, force;
        DriverKind driver;
    };
    auto brand = MakeBrand(rows::CQN_VeskCutter_VinylExpress);
    for (const Case& c :
         std::initializer_list<Case>{{0, 2, 3, {1, 50}, {1, 255}, DriverKind::Dorsk},
                                     {1, 2, 3, {1, 50}, {1, 255}, DriverKind::Dorsk},
                                     {2, 1, 3, {1, 50}, {1, 255}, DriverKind::Dorsk},
                                     {3, 3, 3, {1, 50}, {1, 255}, DriverKind::VinylExpress},
                                     {4, 4, 2, {0, 50}, {20, 350}, DriverKind::Roland},
                                     {5, 5, 3, {1, 50}, {1, 255}, DriverKind::VinylExpress},
                                     {6, 9, 3, {1, 50}, {1, 255}, DriverKind::Graphtec},
                                     {7, 9, 3, {1, 50}, {1, 255}, DriverKind::Graphtec},
                                     {8, 8, 3, {1, 50}, {1, 255}, DriverKind::VinylExpress}}) {
        brand->SetModelIndex(c.index);
        SCOPED_TRACE(c.index);
        EXPECT_EQ(brand->GetDriverModelIndex(), c.driverModel);
        EXPECT_EQ(brand->GetOriginCorner(), c.corner);
        EXPECT_EQ(brand->GetSpeedRange().low, c.speed.low);
        EXPECT_EQ(brand->GetSpeedRange().high, c.speed.high);
        EXPECT_EQ(brand->GetForceRange().low, c.force.low);
        EXPECT_EQ(brand->GetForceRange().high, c.force.high);
        EXPECT_EQ(brand->GetDriverKind(), c.driver);
    }
    // Vevor: "KI" is the Saga driver's model 1, "TT" its own 6, the others 0.
    auto vevor = MakeBrand(rows::CQN_VeskCutter_Vevor);
    for (const auto& [index, model, driver] :
         std::initializer_list<std::tuple<int, int, DriverKind>>{{0, 0, DriverKind::Vevor},
                                                                 {3, 0, DriverKind::Vevor},
                                                                 {4, 1, DriverKind::Saga},
                                                                 {5, 0, DriverKind::Vevor},
                                                                 {6, 6, DriverKind::Vevor}}) {
        vevor->SetModelIndex(index);
        EXPECT_EQ(vevor->GetDriverModelIndex(), model) << index;
        EXPECT_EQ(vevor->GetDriverKind(), driver) << index;
    }
}
