// The brands from 2Stamp to Cuyi and the models of their machines, value by
// value: what each brand answers and what each model object holds after its
// brand has built it.
#include "TestSupport.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

TEST(ModelValuesAtoC, BrandsAnswerTheirIdentity)
{
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_2Stamp,
         1,
         "2Stamp",
         "2stamp",
         33,
         3,
         DriverKind::Refine,
         {1, 10},
         {1, 10},
         {"721/1351"}},
        {&rows::CQN_VeskCutter_AmCoZa,
         3,
         "AM.CO.ZA",
         "amcoza",
         1,
         3,
         DriverKind::AmCoZa,
         {0, 200},
         {1, 255},
         {"AM-Generic DMPL", "AM-Generic HPGL",  "V-Series V-360",   "V-Series V-800",  "V-Series V-850",
          "V-Series V-1120", "V-Series V-1130",  "V-Series V-1330",  "V-Series V-1360", "V-Series V-1660",
          "V-Series V-1700", "V-Smart V3-440",   "V-Smart V3-740",   "V-Smart V3-1080", "V-Smart V3-1310",
          "V-Smart V3-1660", "V-Smart+ V3-1360", "V-Smart+ V3-1660", "V-Auto V6-900",   "V-Auto V6-1500",
          "V-Auto V6-1800",  "FlatCUT"}},
        {&rows::CQN_VeskCutter_AnaGraph,
         4,
         "AnaGraph Express",
         "anagraphexpress",
         2,
         3,
         DriverKind::AnaGraph,
         {0, 200},
         {1, 255},
         {"AE", "AE-E"}},
        {&rows::CQN_VeskCutter_Apd, 5, "APD", "apd", 3, 3, DriverKind::Apd, {0, 200}, {1, 255}, {"PD"}},
        {&rows::CQN_VeskCutter_Arthur,
         7,
         "Arthur",
         "arthur",
         5,
         3,
         DriverKind::Saga,
         {1, 19},
         {1, 255},
         {"SA"}},
        {&rows::CQN_VeskCutter_ArtSign,
         8,
         "ArtSign",
         "artsign",
         4,
         3,
         DriverKind::ArtSign,
         {1, 10},
         {1, 10},
         {"AS"}},
        {&rows::CQN_VeskCutter_Asc365,
         9,
         "ASC365",
         "ASC365",
         6,
         3,
         DriverKind::Asc365,
         {1, 10},
         {1, 10},
         {"ASC-1"}},
        {&rows::CQN_VeskCutter_Bascocut,
         10,
         "Bascocut",
         "bascocut",
         7,
         3,
         DriverKind::Kaspel,
         {0, 200},
         {1, 255},
         {"Orvic", "Orvic2", "C-AX", "C-L", "CS-LX", "E-AX", "E-XL", "ES-LX"}},
        {&rows::CQN_VeskCutter_Bdf,
         12,
         "BDF",
         "bdf",
         8,
         3,
         DriverKind::PlotterGeneric,
         {0, 200},
         {1, 255},
         {"AIP"}},
        {&rows::CQN_VeskCutter_BlackCat,
         13,
         "Black Cat Cougar/Lynx",
         "blackcat",
         9,
         3,
         DriverKind::BlackCatHpgl,
         {0, 127},
         {1, 255},
         {"Cougar", "Lynx", "Cougar Plus", "Cougar Pro"}},
        {&rows::CQN_VeskCutter_Blacksail,
         91,
         "Blacksail",
         "blackssail",
         10,
         3,
         DriverKind::Blacksail,
         {1, 60},
         {1, 50},
         {"BS", "HBC"}},
        {&rows::CQN_VeskCutter_BossKut,
         35,
         "Boss Kut Gazelle",
         "bosskut",
         32,
         3,
         DriverKind::Gazelle,
         {1, 9},
         {1, 6},
         {"Gazelle"}},
        {&rows::CQN_VeskCutter_Bridge,
         16,
         "Bridge",
         "bridge",
         11,
         3,
         DriverKind::Bridge,
         {1, 10},
         {1, 10},
         {"PRO"}},
        {&rows::CQN_VeskCutter_Calortrans,
         18,
         "Calortrans",
         "calortrans",
         13,
         3,
         DriverKind::Calortrans,
         {1, 10},
         {1, 10},
         {"CT"}},
        {&rows::CQN_VeskCutter_Copam,
         19,
         "Copam",
         "copam",
         102,
         3,
         DriverKind::Copam,
         {1, 10},
         {1, 10},
         {"Copam", "CP"}},
        {&rows::CQN_VeskCutter_Cotek,
         20,
         "Cotek",
         "cotek",
         15,
         3,
         DriverKind::Cotek,
         {1, 10},
         {1, 10},
         {"CTK-C"}},
        {&rows::CQN_VeskCutter_Craftwell,
         30,
         "Craftwell eCraft",
         "craftwell",
         26,
         1,
         DriverKind::Ecraft,
         {1, 10},
         {1, 10},
         {"eCraft"}},
        {&rows::CQN_VeskCutter_CrocCut,
         22,
         "Croc-Cut",
         "croccut",
         20,
         3,
         DriverKind::CrocCut,
         {1, 19},
         {1, 255},
         {"Croc-Cut"}},
        {&rows::CQN_VeskCutter_CutOk, 24, "CutOK", "cutok", 16, 3, DriverKind::CutOk, {1, 9}, {1, 6}, {"DC"}},
        {&rows::CQN_VeskCutter_Cuyi,
         23,
         "CUYI",
         "cuyi",
         21,
         3,
         DriverKind::PCut,
         {1, 10},
         {1, 10},
         {"MG", "MK", "CS", "CTO"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
    for (const auto& [row, stored] : std::initializer_list<std::pair<const BrandRow*, const char*>>{
             {&rows::CQN_VeskCutter_AnaGraph, "ANAgraph Express"},
             {&rows::CQN_VeskCutter_BlackCat, "Black Cat"},
             {&rows::CQN_VeskCutter_BossKut, "Boss Kut"},
             {&rows::CQN_VeskCutter_Craftwell, "Craftwell"}})
        EXPECT_EQ(MakeBrand(*row)->GetStoredCompanyName().ToUtf8(), stored);
}

TEST(ModelValuesAtoC, AmCoZaModels)
{
    constexpr auto hand = MarkReading::ByHand;
    constexpr auto sensor = MarkReading::BySensor;
    const char* com = "CQN_VeskCutterSettings_AmCoZaVSeriesCom";
    const char* printer = "CQN_VeskCutterSettings_AmCoZaVSeriesPrinter";
    const char* smart = "CQN_VeskCutterSettings_AmCoZaVSmartV3";
    const char* plus = "CQN_VeskCutterSettings_AmCoZaVSmartPlusV31360";
    const char* autoV6 = "CQN_VeskCutterSettings_AmCoZaVAutoV6";
    // usb, serial, tcp and printer; 9100 is the network port of every model.
    auto c = [&](const char* key, const char* cls, std::uint32_t flags, int lang, int uid, std::uint32_t baud,
                 std::uint32_t hs, MarkReading marks, int readFlags) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = flags,
                         .featuresA = 0x102e8d7f,
                         .modelBits = 0x2,
                         .cmdLang = lang,
                         .uid = uid,
                         .softSpeed = true,
                         .kinds = 0x63,
                         .baud = baud,
                         .handshake = hs,
                         .marks = marks,
                         .markReadFlags = readFlags,
                         .tcpPort = 9100};
    };
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_AmCoZa,
        {c("AM-Generic HPGL", "CQN_VeskCutterSettings_AmCoZaHpgl", 0x8007, 1, 1000, 9600, 12, hand, 0),
         c("AM-Generic DMPL", "CQN_VeskCutterSettings_AmCoZaDmpl", 0x8007, 2, 1000, 9600, 12, hand, 0),
         c("V-Series V-850", com, 0x8007, 1, 1000, 9600, 12, hand, 0),
         c("V-Series V-1130", com, 0x8007, 1, 1000, 9600, 12, hand, 0),
         c("V-Series V-1330", com, 0x8007, 1, 1000, 9600, 12, hand, 0),
         c("V-Series V-1660", com, 0x8007, 1, 1000, 9600, 12, hand, 0),
         c("V-Series V-360", printer, 0x8007, 1, 1000, 38400, 12, hand, 0),
         c("V-Series V-800", printer, 0x8007, 1, 1000, 38400, 12, hand, 0),
         c("V-Series V-1120", printer, 0x8007, 1, 1000, 38400, 12, hand, 0),
         c("V-Series V-1360", printer, 0x8007, 1, 1000, 38400, 12, hand, 0),
         c("V-Series V-1700", printer, 0x8007, 1, 1000, 38400, 12, hand, 0),
         c("V-Smart V3-440", smart, 0x8007, 1, 1016, 38400, 8, hand, 0),
         c("V-Smart V3-1660", smart, 0x8007, 1, 1016, 38400, 8, hand, 0),
         c("V-Smart+ V3-1360", plus, 0x4008007, 2, 1016, 38400, 8, sensor, 1),
         c("V-Smart+ V3-1660", plus, 0x4008007, 2, 1016, 38400, 8, sensor, 1),
         c("V-Auto V6-900", autoV6, 0x4008007, 2, 1016, 38400, 8, sensor, 1),
         c("V-Auto V6-1800", autoV6, 0x4008007, 2, 1016, 38400, 8, sensor, 1),
         {.key = "FlatCUT",
          .className = "CQN_VeskCutterSettings_AmCoZaFlatCut",
          .modelFlags = 0x4008007,
          .featuresA = 0x502e8d7f,
          .modelBits = 0x2,
          .cmdLang = 1,
          .softSpeed = true,
          .kinds = 0x63,
          .baud = 38400,
          .handshake = 8,
          .marks = sensor,
          .holders = 2,
          .markReadFlags = 1,
          .tcpPort = 9100}});

    // The sensor models' mark set: layout 4, scan mode 2, line thickness 1.0 fixed.
    CQN_VeskCutterRow brand(rows::CQN_VeskCutter_AmCoZa);
    CQN_VeskRegMarksBase* marks = cuttest::ObjectWithKey(brand, "V-Auto V6-900")->GetRegMarks();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->GetScanKind(), 2);
    EXPECT_EQ(cuttest::ObjectWithKey(brand, "V-Auto V6-900")->p2c_regmark, 1);
}

TEST(ModelValuesAtoC, ModelsOfTheSmallerBrands)
{
    constexpr auto hand = MarkReading::ByHand;
    // AnaGraph and APD: the factory laser offset 682, 972, usb, serial,
    // parallel and printer, a second pressure.
    auto anagraph = [](const char* key, const char* cls) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = 0x160e9d7f,
                         .featuresB = 0x200,
                         .modelBits = 0x2,
                         .cmdLang = 1,
                         .laserX = 682,
                         .laserY = 972,
                         .softSpeed = true,
                         .kinds = 0x47,
                         .baud = 9600,
                         .handshake = 12};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_AnaGraph,
                          {anagraph("AE", "CQN_VeskCutterSettings_AnaGraphAE"),
                           anagraph("AE-E", "CQN_VeskCutterSettings_AnaGraphAEE")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Apd, {anagraph("PD", "CQN_VeskCutterSettings_Apd")});
    for (const BrandRow* row : {&rows::CQN_VeskCutter_AnaGraph, &rows::CQN_VeskCutter_Apd})
        EXPECT_TRUE(MakeBrand(*row)->GetCurrentSettings()->has_second_pressure);

    // ArtSign, Cotek and Blacksail: placed at the origin, usb, serial and
    // printer with RTS/CTS, no blade offset or overcut.
    auto origin = [](const char* key, const char* cls, std::uint32_t featuresA, std::uint32_t featuresB) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8007,
                         .featuresA = featuresA,
                         .featuresB = featuresB,
                         .modelBits = 0x2,
                         .cutMode = 1,
                         .kinds = 0x43,
                         .baud = 9600,
                         .handshake = 1,
                         .bladeOffset = 0,
                         .overcut = 0};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_ArtSign,
                          {origin("AS", "CQN_VeskCutterSettings_ArtSign", 0x100e0d7f, 0)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Cotek,
                          {origin("CTK-C", "CQN_VeskCutterSettings_Cotek", 0x100e0d7f, 0)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Blacksail,
                          {origin("BS", "CQN_VeskCutterSettings_Blacksail", 0x160e1d7f, 0x200),
                           origin("HBC", "CQN_VeskCutterSettings_Blacksail", 0x160e1d7f, 0x200)});

    // ASC365: "JK" is never reset and keeps what its constructor gave it.
    cuttest::ExpectModels(rows::CQN_VeskCutter_Asc365, {{.key = "ASC-1",
                                                         .className = "CQN_VeskCutterSettings_Asc365",
                                                         .modelFlags = 0x8001,
                                                         .featuresA = 0x100e0d7b,
                                                         .kinds = 0x3,
                                                         .baud = 9600,
                                                         .handshake = 4},
                                                        {.key = "JK",
                                                         .className = "CQN_VeskCutterSettings_Asc365_JK",
                                                         .modelFlags = 0x8001,
                                                         .featuresA = 0x100e0d7b,
                                                         .kinds = 0x1,
                                                         .baud = 9600,
                                                         .handshake = 4}});
    CQN_VeskCutterRow asc(rows::CQN_VeskCutter_Asc365);
    CQN_VeskCutterSettings& jk = *cuttest::ObjectWithKey(asc, "JK");
    jk.ResetDefaults(0xFFFFF);
    EXPECT_EQ(jk.connection_kinds.Bits(), 0x43u);
    EXPECT_EQ(jk.comm.handshake, 8u);

    cuttest::ExpectModels(rows::CQN_VeskCutter_BlackCat, {{.key = "BlackCat_Cougar",
                                                           .className = "CQN_VeskCutterSettings_BlackCat",
                                                           .modelFlags = 0x8007,
                                                           .featuresA = 0x160ebd7f,
                                                           .featuresB = 0x240,
                                                           .modelBits = 0x2,
                                                           .laserX = 572,
                                                           .laserY = 952,
                                                           .softSpeed = true,
                                                           .kinds = 0xB,
                                                           .baud = 38400,
                                                           .handshake = 5,
                                                           .cutSpeed = 67,
                                                           .cutPressure = 50,
                                                           .penSpeed = 50,
                                                           .penPressure = 30},
                                                          {.key = "BlackCat_Lynx",
                                                           .className = "CQN_VeskCutterSettings_BlackCat",
                                                           .modelFlags = 0x8007,
                                                           .featuresA = 0x160ebd7f,
                                                           .featuresB = 0x240,
                                                           .modelBits = 0x2,
                                                           .laserX = 572,
                                                           .laserY = 952,
                                                           .softSpeed = true,
                                                           .kinds = 0xB,
                                                           .baud = 38400,
                                                           .handshake = 5,
                                                           .cutSpeed = 67,
                                                           .cutPressure = 50,
                                                           .penSpeed = 50,
                                                           .penPressure = 30},
                                                          {.key = "BlackCat_CougarPro",
                                                           .className = "CQN_VeskCutterSettings_BlackCatPro",
                                                           .modelFlags = 0x800b,
                                                           .featuresA = 0x160ebd7f,
                                                           .featuresB = 0x240,
                                                           .modelBits = 0x8,
                                                           .softSpeed = true,
                                                           .regMark = 3,
                                                           .kinds = 0xB,
                                                           .baud = 38400,
                                                           .handshake = 4,
                                                           .marks = MarkReading::BySensor}});
    CQN_VeskCutterRow blackcat(rows::CQN_VeskCutter_BlackCat);
    const CQN_VeskCutterSettings& cougar = *cuttest::ObjectWithKey(blackcat, "BlackCat_Cougar");
    EXPECT_TRUE(cougar.has_second_pressure && cougar.p2c_dialog_option && cougar.jobs_per_holder &&
                cougar.has_up_speed && cougar.allow_negative);
    EXPECT_TRUE(cuttest::ObjectWithKey(blackcat, "BlackCat_CougarPro")->has_second_pressure);
    EXPECT_FALSE(cuttest::ObjectWithKey(blackcat, "BlackCat_CougarPro")->has_up_speed);

    // Bridge, Calortrans and Copam: the variants have no factory laser offset.
    auto bridge = [](const char* key, const char* cls, int laser, std::uint32_t kinds, std::uint32_t baud) {
        return ModelCase{.key = key,
                         .className = cls,
                         .modelFlags = 0x8207,
                         .featuresA = 0x100e0d7f,
                         .modelBits = 0x2,
                         .laserX = laser,
                         .laserY = laser,
                         .cutMode = 1,
                         .kinds = kinds,
                         .baud = baud,
                         .handshake = 8};
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Bridge,
                          {bridge("PRO", "CQN_VeskCutterSettings_BridgePro", 0, 0x47, 9600),
                           bridge("Bridge", "CQN_VeskCutterSettings_Bridge", 445, 0x7, 9600)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Calortrans,
                          {bridge("CT", "CQN_VeskCutterSettings_CalortransCT", 0, 0x43, 38400),
                           bridge("Calortrans", "CQN_VeskCutterSettings_Calortrans", 445, 0x43, 38400)});
    ModelCase cp = bridge("CP", "CQN_VeskCutterSettings_CopamCP", 0, 0x43, 9600);
    cp.bladeOffset = cp.overcut = 0;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Copam,
                          {bridge("Copam", "CQN_VeskCutterSettings_Copam", 445, 0x43, 9600), cp});

    // Croc-Cut: the Saga machine, and its ARMS object that the brand never resets.
    cuttest::ExpectModels(rows::CQN_VeskCutter_CrocCut, {{.key = "Croc-Cut",
                                                          .className = "CQN_VeskCutterSettings_CrocCut",
                                                          .modelFlags = 0x8007,
                                                          .featuresA = 0x100e2d7b,
                                                          .featuresB = 0x40,
                                                          .laserX = 572,
                                                          .laserY = 952,
                                                          .kinds = 0x41,
                                                          .baud = 38400,
                                                          .handshake = 4,
                                                          .marks = hand},
                                                         {.key = "Croc-Cut ARMS",
                                                          .className = "CQN_VeskCutterSettings_CrocCutArms",
                                                          .modelFlags = 0x2008007,
                                                          .featuresA = 0x100e2d7b,
                                                          .featuresB = 0x40,
                                                          .modelBits = 0x8,
                                                          .kinds = 0x1,
                                                          .baud = 9600,
                                                          .handshake = 4,
                                                          .marks = MarkReading::BySensor}});
    CQN_VeskCutterRow croc(rows::CQN_VeskCutter_CrocCut);
    CQN_VeskCutterSettings& arms = *cuttest::ObjectWithKey(croc, "Croc-Cut ARMS");
    arms.ResetDefaults(0xFFFFF);
    cuttest::ExpectModel(arms, {.key = "Croc-Cut ARMS",
                                .className = "CQN_VeskCutterSettings_CrocCutArms",
                                .modelFlags = 0x2008007,
                                .featuresA = 0x100e2d7b,
                                .featuresB = 0x40,
                                .modelBits = 0x8,
                                .laserX = -825,
                                .laserY = 190,
                                .kinds = 0x1,
                                .baud = 38400,
                                .handshake = 4,
                                .marks = MarkReading::BySensor});

    cuttest::ExpectModels(rows::CQN_VeskCutter_CutOk, {{.key = "DC",
                                                        .className = "CQN_VeskCutterSettings_CutOk",
                                                        .modelFlags = 0x8005,
                                                        .featuresA = 0xe2d7b,
                                                        .featuresB = 0x40,
                                                        .laserX = 750,
                                                        .laserY = 500,
                                                        .uid = 1000,
                                                        .kinds = 0x41,
                                                        .baud = 9600,
                                                        .handshake = 0,
                                                        .cutSpeed = 2,
                                                        .cutPressure = 2,
                                                        .penSpeed = 2,
                                                        .penPressure = 2,
                                                        .tcpPort = 0}});

    cuttest::ExpectModels(rows::CQN_VeskCutter_Craftwell, {{.key = "CraftwellEcraft",
                                                            .className = "CQN_VeskCutterSettings_Craftwell",
                                                            .featuresA = 0x80923,
                                                            .uid = 96,
                                                            .baud = 9600,
                                                            .handshake = 0,
                                                            .marks = MarkReading::None,
                                                            .bladeOffset = 0,
                                                            .overcut = 0,
                                                            .family = FamilyCode::None}});
}

TEST(ModelValuesAtoC, BuiltInMaterialLists)
{
    auto blackcat = cuttest::Loaded(rows::CQN_VeskCutter_BlackCat);
    cuttest::ExpectMaterials(*blackcat->Models()[0],
                             {{"Copy Paper", 67, 50}, {"Pen", 50, 30, PresetType::Draw}}, "Copy Paper");
    // The Cougar Pro keeps the base list from the base defaults.
    cuttest::ExpectMaterials(*blackcat->Models()[3], {{"Cut", 20, 10}, {"Pen", 10, 8, PresetType::Draw}},
                             "Cut");
    auto cutok = cuttest::Loaded(rows::CQN_VeskCutter_CutOk);
    cuttest::ExpectMaterials(*cutok->GetCurrentSettings(),
                             {{"Copy Paper", 2, 2},
                              {"Construction Paper", 2, 4},
                              {"Cardstock", 1, 5},
                              {"Vellum", 2, 3},
                              {"Vinyl", 2, 2},
                              {"Pen", 2, 2}},
                             "Copy Paper");
    auto craftwell = cuttest::Loaded(rows::CQN_VeskCutter_Craftwell);
    const CQN_VeskCutterSettings& ecraft = *craftwell->GetCurrentSettings();
    EXPECT_EQ(ecraft.cbw, 0);
    EXPECT_EQ(ecraft.cma, 0);
    EXPECT_EQ(ecraft.comm.readTotalTimeout, 200u);
    EXPECT_EQ(ecraft.comm.writeTotalTimeout, 200u);
    EXPECT_EQ(ecraft.comm.readIntervalTimeout, 200u);
    EXPECT_EQ(ecraft.ecraft_paper_mode, 0);
    EXPECT_EQ(ecraft.ecraft_cut_mode, 0);
    EXPECT_EQ(ecraft.ecraft_firmware, 1); // the second generation
}

TEST(ModelValuesAtoC, MarkSetsOfTheModels)
{
    const char* ystrom = "CQN_VeskRegMarksYstrom";
    const char* plain = "CQN_VeskRegMarks";
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_AmCoZa,
                            {{"AM-Generic HPGL", ystrom},
                             {"AM-Generic DMPL", ystrom},
                             {"V-Series V-850", ystrom},
                             {"V-Series V-360", ystrom},
                             {"V-Smart V3-440", ystrom},
                             {"V-Smart+ V3-1360", "CQN_VeskRegMarks_AutoScanKaspel"},
                             {"V-Auto V6-900", "CQN_VeskRegMarks_AutoScanKaspel"},
                             {"FlatCUT", "CQN_VeskRegMarks_AutoScanCircleKaspel"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_AnaGraph, {{"AE", ystrom}, {"AE-E", ystrom}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Apd, {{"PD", ystrom}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Asc365, {{"ASC-1", ystrom}, {"JK", ystrom}});
    cuttest::ExpectMarkSets(
        rows::CQN_VeskCutter_BlackCat,
        {{"BlackCat_Cougar", ystrom}, {"BlackCat_CougarPro", "CQN_VeskRegMarks_AutoScan"}});
    for (const auto& [row, key] : std::initializer_list<std::pair<const BrandRow*, const char*>>{
             {&rows::CQN_VeskCutter_ArtSign, "AS"},
             {&rows::CQN_VeskCutter_Blacksail, "BS"},
             {&rows::CQN_VeskCutter_Bridge, "PRO"},
             {&rows::CQN_VeskCutter_Calortrans, "CT"},
             {&rows::CQN_VeskCutter_Copam, "CP"},
             {&rows::CQN_VeskCutter_Cotek, "CTK-C"},
             {&rows::CQN_VeskCutter_CrocCut, "Croc-Cut"}})
        cuttest::ExpectMarkSets(*row, {{key, plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_CrocCut,
                            {{"Croc-Cut ARMS", "CQN_VeskRegMarks_AutoScanVossel3"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_CutOk, {{"DC", "CQN_VeskRegMarksGazelle"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Craftwell, {{"CraftwellEcraft", ""}});
    // The sensor sets: layout 4, scan mode 2 or 0, a fixed line thickness of 1 mm.
    CQN_VeskCutterRow amcoza(rows::CQN_VeskCutter_AmCoZa);
    CQN_VeskRegMarksBase& kaspel = *cuttest::ObjectWithKey(amcoza, "V-Auto V6-900")->GetRegMarks();
    EXPECT_EQ(kaspel.GetLayoutType(), 3);
    EXPECT_EQ(kaspel.GetScanKind(), 2);
    CQN_VeskCutterRow croc(rows::CQN_VeskCutter_CrocCut);
    CQN_VeskRegMarksBase& vossel = *cuttest::ObjectWithKey(croc, "Croc-Cut ARMS")->GetRegMarks();
    EXPECT_EQ(vossel.GetLayoutType(), 3);
    EXPECT_EQ(vossel.GetScanKind(), 0);
}
