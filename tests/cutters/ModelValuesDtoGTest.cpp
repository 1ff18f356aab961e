// The models of the brands from DGI to Graphtec, value by value: what each
// model object holds after its brand has built it, the DORSK family's lists
// and built-in presets, and the Graphtec step sizes.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

TEST(ModelValuesDtoG, DorskModels)
{
    ModelCase corvaneVI = cuttest::DorskModel("Corvane VI", "CQN_VeskCutterSettings_DorskCorvaneVI");
    ModelCase haldenVI = cuttest::DorskModel("Halden VI", "CQN_VeskCutterSettings_DorskHaldenVI");
    ModelCase dovrinII = cuttest::DorskModel("DOVRIN II", "CQN_VeskCutterSettings_DorskDovrinII");
    for (ModelCase* c : {&corvaneVI, &haldenVI, &dovrinII}) {
        c->modelFlags = 0x28000004;
        c->modelFlags2 = 7;
    }
    dovrinII.featuresA = 0x17ef717b;
    ModelCase dovrinIICr = cuttest::DorskModel("DOVRIN II-CR", "CQN_VeskCutterSettings_DorskDovrinIICr");
    dovrinIICr.featuresA = 0x17ef717b;
    dovrinIICr.holders = 2;
    // The DORSK brand neither lists nor resets these four: they keep the
    // base defaults with their constructor's words. The two DOVRIN brands
    // list and reset theirs.
    auto unreset = [](ModelCase c) {
        c.softSpeed = false;
        c.kinds = 0x1;
        c.tcpPort.reset();
        return c;
    };
    cuttest::ExpectModels(rows::CQN_VeskCutter_Dorsk,
                          {cuttest::DorskModel("DORSK", "CQN_VeskCutterSettings_Dorsk"),
                           cuttest::DorskModel("QT24", "CQN_VeskCutterSettings_DorskQt24"),
                           cuttest::DorskModel("Falmor", "CQN_VeskCutterSettings_DorskFalmor"),
                           unreset(cuttest::DorskModel("Quenby", "CQN_VeskCutterSettings_DorskQuenby")),
                           cuttest::DorskModel("Brisen 24", "CQN_VeskCutterSettings_DorskBrisen24"),
                           cuttest::DorskModel("Brisen 52LX", "CQN_VeskCutterSettings_DorskBrisen24LX"),
                           cuttest::DorskModel("Brisen II 52", "CQN_VeskCutterSettings_DorskBrisenII24"),
                           cuttest::DorskModel("Brisen II 24LX", "CQN_VeskCutterSettings_DorskBrisenII24LX"),
                           cuttest::DorskModel("Brisen PRO", "CQN_VeskCutterSettings_DorskBrisenPro"),
                           cuttest::DorskModel("Halden IV", "CQN_VeskCutterSettings_DorskBrisenProII"),
                           cuttest::DorskModel("Corvane II", "CQN_VeskCutterSettings_DorskCorvaneII"),
                           cuttest::DorskModel("Corvane V LX", "CQN_VeskCutterSettings_DorskCorvaneVLX"),
                           corvaneVI,
                           unreset(cuttest::DorskModel("Halden II", "CQN_VeskCutterSettings_DorskHaldenII")),
                           cuttest::DorskModel("Halden III DX", "CQN_VeskCutterSettings_DorskHaldenIIIDX"),
                           cuttest::DorskModel("Halden IV LX", "CQN_VeskCutterSettings_DorskHaldenIVLX"),
                           haldenVI,
                           cuttest::DorskModel("DOVRIN", "CQN_VeskCutterSettings_DorskDovrin"),
                           unreset(dovrinII),
                           unreset(dovrinIICr),
                           cuttest::DorskModel("Tarsil", "CQN_VeskCutterSettings_DorskTarsil")});
    cuttest::ExpectModels(rows::CQN_VeskCutter_DorskDovrinII, {dovrinII});
    cuttest::ExpectModels(rows::CQN_VeskCutter_DorskDovrinIICr, {dovrinIICr});
    cuttest::ExpectModels(rows::CQN_VeskCutter_DorskOrbel, {{.key = "Orbel",
                                                             .className = "CQN_VeskCutterSettings_DorskOrbel",
                                                             .modelFlags = 0x8000004,
                                                             .featuresA = 0x17fe317b,
                                                             .featuresB = 0x240,
                                                             .modelBits = 8,
                                                             .softSpeed = true,
                                                             .kinds = 0x43,
                                                             .baud = 9600,
                                                             .handshake = 4,
                                                             .marks = MarkReading::BySensor,
                                                             .markReadFlags = 1}});

    // Quality list, returned mark set and the FlexCut style of each class.
    struct Case
    {
        const char* key;
        std::size_t qualities;
        int markSet;
        bool flexCut;
    };
    CQN_VeskCutterRow dorsk(rows::CQN_VeskCutter_Dorsk);
    for (const Case& c : std::initializer_list<Case>{{"DORSK", 2, 0, false},
                                                     {"Brisen PRO", 2, 0, false},
                                                     {"Tarsil", 2, 0, false},
                                                     {"Corvane II", 5, 0, false},
                                                     {"DOVRIN", 5, 0, false},
                                                     {"Corvane V", 5, 0, true},
                                                     {"Corvane V LX", 5, 1, true},
                                                     {"Corvane VI", 5, 1, true},
                                                     {"DOVRIN II", 5, 1, true},
                                                     {"DOVRIN II-CR", 5, 1, false},
                                                     {"Halden III", 4, 0, false},
                                                     {"Halden III DX", 4, 0, false},
                                                     {"Halden IV LX", 4, 1, true},
                                                     {"Halden V", 4, 1, true},
                                                     {"Halden VI", 4, 1, true}}) {
        SCOPED_TRACE(c.key);
        auto& m = static_cast<CQN_VeskCutterSettingsRow&>(*cuttest::ObjectWithKey(dorsk, c.key));
        EXPECT_EQ(m.FillQualityChoices().size(), c.qualities);
        EXPECT_EQ(m.GetRegMarks(), m.MarkSet(c.markSet));
        std::vector<int> styles{9, 0, 1, 2, 3, 4};
        if (c.flexCut)
            styles.push_back(7);
        EXPECT_EQ(m.GetCutStyles(), styles);
        EXPECT_TRUE(m.allow_negative && m.has_second_pressure && m.jobs_per_holder);
        EXPECT_TRUE(m.model_option_a && m.model_option_b);
    }
    // The DORSK reset sets the runtime word before `use_softsp` to 1.
    EXPECT_EQ(cuttest::ObjectWithKey(dorsk, "Corvane V")->runtimeWordC, 1u);
    EXPECT_EQ(cuttest::ObjectWithKey(dorsk, "DORSK")->runtimeWordC, 1u);
    // The bar code the second set prints: Code 39 on the Corvane VI, the
    // digit code on the Halden VI and the DOVRIN II; the Corvane VI and the
    // Halden VI also give that set two distances, 159 mm and 215 mm in inches.
    struct BarcodeCase
    {
        const char* key;
        int kind;
        double first, second;
    };
    for (const auto& [key, kind, first, second] : std::initializer_list<BarcodeCase>{
             {"Corvane VI", 1, 6.259842519685, 8.464566929134},
             {"Halden VI", 2, 6.259842519685, 8.464566929134},
             {"DOVRIN II", 2, 0, 0},
             {"Corvane V LX", 0, 0, 0}}) {
        auto& m = static_cast<CQN_VeskCutterSettingsRow&>(*cuttest::ObjectWithKey(dorsk, key));
        EXPECT_EQ(m.MarkSet(1)->GetBarcodeKind(), kind) << key;
        EXPECT_NEAR(m.MarkSet(1)->GetBarcodeDistances()[0], first, 1e-9) << key;
        EXPECT_NEAR(m.MarkSet(1)->GetBarcodeDistances()[1], second, 1e-9) << key;
    }
    auto* orbel = MakeBrand(rows::CQN_VeskCutter_DorskOrbel).release();
    EXPECT_FALSE(orbel->GetCurrentSettings()->jobs_per_holder);
    EXPECT_EQ(orbel->GetCurrentSettings()->model_flags2, 0);
    delete orbel;
}

TEST(ModelValuesDtoG, DorskBuiltInPresets)
{
    auto dorsk = cuttest::Loaded(rows::CQN_VeskCutter_Dorsk);
    CQN_VeskCutterSettings& brisen = *dorsk->GetCurrentSettings();
    ASSERT_EQ(brisen.GetKey().ToUtf8(), "Brisen 24");
    cuttest::ExpectMaterials(brisen,
                             {{"Cardstock (120lb.)", 3, 14},
                              {"Cardstock (250lb.)", 3, 31},
                              {"Cardstock (350lb.)", 3, 45},
                              {"Copy Paper", 5, 14},
                              {"Flocked heat transfer", 5, 24},
                              {"Heat transfer", 5, 21},
                              {"Sign vinyl", 8, 15},
                              {"Soft magnet (0.2mm)", 3, 38},
                              {"Printable tatoo paper (0.22mm)", 5, 27},
                              {"Pen", 3, 30, PresetType::Draw}},
                             "Copy Paper");
    const int offsetCodes[] = {2, 2, 5, 2, 2, 2, 2, 2, 2, 0};
    for (int i = 0; i < 10; ++i) {
        const CQN_VeskCutMaterialPreset& p = *brisen.OwnMaterialPresets().GetMachinePresetAt(i);
        EXPECT_EQ(p.boi, offsetCodes[i]) << i;
        EXPECT_EQ(p.ovi, 0) << i;
        EXPECT_TRUE(p.Has(MaterialFlag::OffsetCode) && p.Has(MaterialFlag::OvercutCode)) << i;
        EXPECT_FALSE(p.Has(MaterialFlag::Offset) || p.Has(MaterialFlag::Overcut)) << i;
    }
    // Blade offset, overcut and quality are kept as codes: the material
    // masks lose the offset and overcut values and gain their codes.
    const std::uint32_t mask = brisen.OwnMaterialPresets().GetFlags();
    EXPECT_EQ(mask & 0x28u, 0u);
    EXPECT_EQ(mask & 0x150u, 0x150u);
    EXPECT_EQ(brisen.OwnMaterialPresets().CustomCut().flags & 0x178u, 0x150u);
    EXPECT_EQ(brisen.OwnBladePresets().GetFlags(), 12u);
    CQN_VeskBladePresetManager& blades = brisen.OwnBladePresets();
    ASSERT_EQ(blades.GetMachinePresetCount(), 3);
    const char* names[] = {"Regular Blade", "Advanced Blade", "Pen"};
    const int codes[] = {2, 5, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blades.GetMachinePresetAt(i)->name.ToUtf8(), names[i]);
        EXPECT_EQ(blades.GetMachinePresetAt(i)->boi, codes[i]) << names[i];
    }
    EXPECT_EQ(blades.GetMachinePresetAt(2)->type, PresetType::Draw);
    EXPECT_EQ(blades.Current()->name.ToUtf8(), "Regular Blade");

    // The Orbel: the nine materials without a pen, its blade "Pen / Tool".
    auto orbelBrand = cuttest::Loaded(rows::CQN_VeskCutter_DorskOrbel);
    CQN_VeskCutterSettings& orbel = *orbelBrand->GetCurrentSettings();
    EXPECT_EQ(orbel.OwnMaterialPresets().MachineCount(), 9);
    EXPECT_EQ(orbel.OwnBladePresets().GetMachinePresetAt(2)->name.ToUtf8(), "Pen / Tool");
    EXPECT_EQ(orbel.OwnMaterialPresets().CustomCut().speed, 5);
    EXPECT_EQ(orbel.OwnMaterialPresets().CustomCut().pressure, 14);

    // The DOVRIN II-CR builds the list for both holders, with the crease last.
    auto crBrand = cuttest::Loaded(rows::CQN_VeskCutter_DorskDovrinIICr);
    CQN_VeskCutterSettings& cr = *crBrand->GetCurrentSettings();
    ASSERT_EQ(cr.GetKey().ToUtf8(), "DOVRIN II-CR");
    for (int holder = 0; holder < 2; ++holder) {
        CQN_VeskCutMaterialPresetManager& presets = *cr.GetHolderMaterialPresetManager(holder);
        ASSERT_EQ(presets.MachineCount(), 11) << holder;
        const CQN_VeskCutMaterialPreset& crease = *presets.GetMachinePresetAt(10);
        EXPECT_EQ(crease.name.ToUtf8(), "Creasing");
        EXPECT_EQ(crease.speed, 10);
        EXPECT_EQ(crease.pressure, 40);
        EXPECT_EQ(crease.type, PresetType::Draw);
        EXPECT_TRUE(crease.crs);
    }
    EXPECT_EQ(cr.FillToolHolderNames(),
              (ChoiceTexts{CQN_WideString("1 (right)"), CQN_WideString("2 (left-Creasing)")}));
}

TEST(ModelValuesDtoG, OtherModelsOfTheRange)
{
    // DGI, EastSign and Goldcut: placed at the origin; the listed variants
    // have no factory laser offset.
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
    cuttest::ExpectModels(rows::CQN_VeskCutter_Dgi,
                          {sign("OM", "CQN_VeskCutterSettings_DgiOm", 0, 57600, 16)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_EastSign,
                          {sign("ECP", "CQN_VeskCutterSettings_EastSignECP", 0, 57600, 1)});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Goldcut,
                          {sign("JK", "CQN_VeskCutterSettings_GoldcutJk", 0, 9600, 8),
                           sign("Goldcut", "CQN_VeskCutterSettings_Goldcut", 445, 9600, 8)});
    // The fallbacks of DGI and EastSign are never reset by their brand:
    // they keep the base defaults with their constructor's words, until a
    // reset gives them their own values.
    for (const auto& [row, key, cls, baud, hs] : std::initializer_list<
             std::tuple<const BrandRow*, const char*, const char*, std::uint32_t, std::uint32_t>>{
             {&rows::CQN_VeskCutter_Dgi, "DGI", "CQN_VeskCutterSettings_Dgi", 9600, 16},
             {&rows::CQN_VeskCutter_EastSign, "EastSign", "CQN_VeskCutterSettings_EastSign", 57600, 1}}) {
        CQN_VeskCutterRow brand(*row);
        CQN_VeskCutterSettings& m = *cuttest::ObjectWithKey(brand, key);
        cuttest::ExpectModel(
            m, {.key = key, .className = cls, .modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 2});
        m.ResetDefaults(0xFFFFF);
        cuttest::ExpectModel(m, sign(key, cls, 445, baud, hs));
    }

    cuttest::ExpectModels(rows::CQN_VeskCutter_Dika, {{.key = "DK",
                                                       .className = "CQN_VeskCutterSettings_Dika",
                                                       .modelFlags = 0x8007,
                                                       .featuresA = 0x160e9d7f,
                                                       .featuresB = 0x200,
                                                       .modelBits = 2,
                                                       .cmdLang = 2,
                                                       .laserX = 682,
                                                       .laserY = 972,
                                                       .softSpeed = true,
                                                       .kinds = 0x47,
                                                       .baud = 9600,
                                                       .handshake = 12}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Parvel, {{.key = "PARVEL-Quvex",
                                                         .className = "CQN_VeskCutterSettings_ParvelQuvex",
                                                         .modelFlags = 0x8007,
                                                         .featuresA = 0x100e8d7f,
                                                         .modelBits = 2,
                                                         .cmdLang = 2,
                                                         .kinds = 0x3,
                                                         .baud = 38400,
                                                         .handshake = 8,
                                                         .lastKind = 1}});
    // "PARVEL-Wexan" is built and never reset by its brand.
    {
        CQN_VeskCutterRow parvel(rows::CQN_VeskCutter_Parvel);
        CQN_VeskCutterSettings& wexan = *cuttest::ObjectWithKey(parvel, "PARVEL-Wexan");
        wexan.ResetDefaults(0xFFFFF);
        cuttest::ExpectModel(wexan, {.key = "PARVEL-Wexan",
                                     .className = "CQN_VeskCutterSettings_ParvelWexan",
                                     .modelFlags = 0x8007,
                                     .modelBits = 8,
                                     .cmdLang = 2,
                                     .regMark = 3,
                                     .kinds = 0x3,
                                     .baud = 38400,
                                     .handshake = 8,
                                     .marks = MarkReading::BySensor,
                                     .markReadFlags = 1,
                                     .lastKind = 1});
    }
    auto flycut = [](const char* key, const char* cls) {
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
    cuttest::ExpectModels(rows::CQN_VeskCutter_FlyCut, {flycut("CZ", "CQN_VeskCutterSettings_FlyCutCz"),
                                                        flycut("FY", "CQN_VeskCutterSettings_FlyCutFy"),
                                                        flycut("SG", "CQN_VeskCutterSettings_FlyCutSg"),
                                                        {.key = "MC",
                                                         .className = "CQN_VeskCutterSettings_FlyCutMc",
                                                         .modelFlags = 0x8005,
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
    cuttest::ExpectModels(rows::CQN_VeskCutter_Ystrom, {{.key = "YstromTenvo",
                                                         .className = "CQN_VeskCutterSettings_Ystrom",
                                                         .modelFlags = 0x8007,
                                                         .featuresA = 0x60e3d7f,
                                                         .featuresB = 0x240,
                                                         .modelBits = 2,
                                                         .laserX = 572,
                                                         .laserY = 952,
                                                         .softSpeed = true,
                                                         .kinds = 0xB,
                                                         .baud = 38400,
                                                         .handshake = 5,
                                                         .tcpPort = 8080},
                                                        {.key = "YstromRekka",
                                                         .className = "CQN_VeskCutterSettings_Ystrom",
                                                         .modelFlags = 0x8007,
                                                         .featuresA = 0x60e3d7f,
                                                         .featuresB = 0x240,
                                                         .modelBits = 2,
                                                         .laserX = 572,
                                                         .laserY = 952,
                                                         .softSpeed = true,
                                                         .kinds = 0xB,
                                                         .baud = 38400,
                                                         .handshake = 5,
                                                         .tcpPort = 8080},
                                                        {.key = "YstromTenvoPro",
                                                         .className = "CQN_VeskCutterSettings_YstromPro",
                                                         .modelFlags = 0x800b,
                                                         .featuresA = 0x60e3d7f,
                                                         .featuresB = 0x240,
                                                         .softSpeed = true,
                                                         .regMark = 3,
                                                         .kinds = 0xB,
                                                         .baud = 38400,
                                                         .handshake = 4,
                                                         .marks = MarkReading::BySensor,
                                                         .tcpPort = 8080}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Gerber, {{.key = "FasTrack",
                                                         .className = "CQN_VeskCutterSettings_Gerber",
                                                         .modelFlags = 0x5,
                                                         .featuresA = 0x120e1d7b,
                                                         .featuresB = 0x200,
                                                         .laserX = 572,
                                                         .laserY = 952,
                                                         .kinds = 0x47,
                                                         .baud = 9600,
                                                         .handshake = 4,
                                                         .marks = MarkReading::BySensor}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_GerCutter, {{.key = "Ger",
                                                            .className = "CQN_VeskCutterSettings_GerCutter",
                                                            .modelFlags = 0x8003,
                                                            .featuresA = 0xc0d7b,
                                                            .laserX = 445,
                                                            .laserY = 445,
                                                            .kinds = 0x3,
                                                            .baud = 9600,
                                                            .handshake = 4,
                                                            .marks = MarkReading::None}});
    cuttest::ExpectModels(rows::CQN_VeskCutter_Galaxy, {cuttest::SagaModel("Elite")});

    CQN_VeskCutterRow ystrom(rows::CQN_VeskCutter_Ystrom);
    for (const char* key : {"YstromTenvo", "YstromTenvoPro"}) {
        const CQN_VeskCutterSettings& m = *cuttest::ObjectWithKey(ystrom, key);
        EXPECT_TRUE(m.has_second_pressure && m.allow_negative && m.p2c_dialog_option && m.jobs_per_holder)
            << key;
    }
    for (const BrandRow* row :
         {&rows::CQN_VeskCutter_Dika, &rows::CQN_VeskCutter_FlyCut, &rows::CQN_VeskCutter_Gerber})
        EXPECT_TRUE(MakeBrand(*row)->GetCurrentSettings()->has_second_pressure) << row->className;

    auto mc = cuttest::Loaded(rows::CQN_VeskCutter_FlyCut);
    mc->SetModelIndex(2);
    cuttest::ExpectMaterials(*mc->GetCurrentSettings(),
                             {{"Copy Paper", 2, 2},
                              {"Construction Paper", 2, 4},
                              {"Cardstock", 1, 5},
                              {"Vellum", 2, 3},
                              {"Vinyl", 2, 2},
                              {"Pen", 2, 2, PresetType::Draw}},
                             "Copy Paper");
}

TEST(ModelValuesDtoG, GraphtecModels)
{
    cuttest::ExpectModels(rows::CQN_VeskCutter_Graphtec,
                          {cuttest::GraphtecModel("CC100"), cuttest::GraphtecModel("CE-6000"),
                           cuttest::GraphtecModel("FC"), cuttest::GraphtecModel("Graphtec")});
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_Graphtec);
    CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
    EXPECT_EQ(m.cbw, 0);
    EXPECT_EQ(m.cma, 0);
    EXPECT_FALSE(m.show_blade_values);
    EXPECT_FALSE(m.list_user_blade_presets);
    EXPECT_TRUE(m.has_second_pressure);
    EXPECT_TRUE(m.model_option_a);
    cuttest::ExpectMaterials(m, {{"Cut", 10, 10}, {"Pen", 10, 10, PresetType::Draw}}, "Cut");
    // The connection group writes the network port only.
    m.comm.baud = 19200;
    m.comm.tcpPort = 1;
    m.ResetDefaults(0x80);
    EXPECT_EQ(m.comm.baud, 19200u);
    EXPECT_EQ(m.comm.tcpPort, 9100u);
}

TEST(ModelValuesDtoG, MarkSetsOfTheModels)
{
    const char* plain = "CQN_VeskRegMarks";
    const char* ystrom = "CQN_VeskRegMarksYstrom";
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Dgi, {{"OM", plain}, {"DGI", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Dika, {{"DK", ystrom}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_EastSign, {{"ECP", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Parvel,
                            {{"PARVEL-Quvex", ystrom}, {"PARVEL-Wexan", "CQN_VeskRegMarks_AutoScanKaspel"}});
    cuttest::ExpectMarkSets(
        rows::CQN_VeskCutter_FlyCut,
        {{"CZ", ystrom}, {"FY", ystrom}, {"SG", ystrom}, {"MC", "CQN_VeskRegMarksGazelle"}});
    cuttest::ExpectMarkSets(
        rows::CQN_VeskCutter_Ystrom,
        {{"YstromTenvo", plain}, {"YstromRekka", plain}, {"YstromTenvoPro", "CQN_VeskRegMarks_Pemmick"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Gerber, {{"FasTrack", "CQN_VeskRegMarksRoland"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_GerCutter, {{"Ger", ""}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Goldcut, {{"JK", plain}, {"Goldcut", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Graphtec, {{"CE-6000", "CQN_VeskRegMarks_Graphtec"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Dorsk, {{"Brisen 24", "CQN_VeskRegMarks_AutoScanDorsk"},
                                                         {"Corvane V LX", "CQN_VeskRegMarks_AutoScanDorsk2"},
                                                         {"Halden VI", "CQN_VeskRegMarks_AutoScanDorsk2"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_DorskOrbel,
                            {{"Orbel", "CQN_VeskRegMarks_AutoScanDorskOrbel"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Galaxy, {{"Elite", plain}, {"Pro", plain}});
}

TEST(ModelValuesDtoG, RangesByModelIndex)
{
    // DORSK: the speed and force maxima of every index, the minimum always 1.
    const int speed[] = {13, 20, 13, 13, 13, 13, 17, 17, 15, 15, 20, 51, 51, 51, 51, 51,
                         51, 20, 20, 24, 24, 51, 51, 51, 13, 10, 51, 51, 20, 20, 10, 10};
    const int force[] = {50,  80, 50, 50,  50,  50,  70,  70,  70, 70, 80,  120, 120, 120, 120, 120,
                         140, 80, 80, 100, 100, 100, 110, 120, 50, 50, 120, 120, 80,  80,  50,  50};
    auto dorsk = MakeBrand(rows::CQN_VeskCutter_Dorsk);
    for (int index = 0; index < 32; ++index) {
        dorsk->SetModelIndex(index);
        EXPECT_EQ(dorsk->GetSpeedRange().low, 1) << index;
        EXPECT_EQ(dorsk->GetSpeedRange().high, speed[index]) << index;
        EXPECT_EQ(dorsk->GetForceRange().low, 1) << index;
        EXPECT_EQ(dorsk->GetForceRange().high, force[index]) << index;
    }
    // Graphtec: CE-6000 and FC have their own speed ranges; force 1 to 33 throughout.
    auto graphtec = MakeBrand(rows::CQN_VeskCutter_Graphtec);
    for (const auto& [index, high] :
         std::initializer_list<std::pair<int, int>>{{0, 10}, {5, 50}, {9, 110}, {10, 10}}) {
        graphtec->SetModelIndex(index);
        EXPECT_EQ(graphtec->GetSpeedRange().low, 1) << index;
        EXPECT_EQ(graphtec->GetSpeedRange().high, high) << index;
        EXPECT_EQ(graphtec->GetForceRange().high, 33) << index;
    }
}
