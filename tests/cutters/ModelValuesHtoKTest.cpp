// The models of the brands from Helo to KNK Force, value by value: what each
// model object holds after its brand has built it, and the built-in
// material lists of the machines that have their own.
#include "TestSupport.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

#include <gtest/gtest.h>

using cuttest::ModelCase;

// Checks the catalogue's brands against literal expectations. Two tests describe each model as a
// ModelCase, mostly built by small lambdas that hold the values a brand's models share, and then
// read extra fields straight from the model objects. The others go through a brand to its material
// presets, its registration mark sets and its speed and force limits. The KNK checks for materials
// and ranges pick models by position, so they lean on the model order that KnkModels expects, and
// moving an entry there moves the expected values with it.
TEST(ModelValuesHtoK, ModelsOfTheRange)
{
    // Within this test sensor goes to TOLVEN, TOLVENS and KIRNO, hand to PemmickManual, and Katana
    // spells out None. The other cases written out here leave marks unset and so expect whatever
    // default ModelCase declares.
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
        // Fields not named here, such as laserX and laserY, keep ModelCase's own defaults, so a
        // change to those defaults changes what these models are expected to hold. Designated
        // initializers must also follow the declaration order of ModelCase; a new field has to be
        // slotted in at its declared place or the code does not compile.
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
    // Each Glenvar model starts from the shared values and states just its differences, so MELDRA
    // is the common set plus a blade offset of 15 and an overcut of 51.
    ModelCase meldra = glenvar("MELDRA", "CQN_VeskCutterSettings_GlenvarMeldra");
    meldra.bladeOffset = 15;
    meldra.overcut = 51;
    ModelCase tolven = glenvar("TOLVEN", "CQN_VeskCutterSettings_GlenvarTolven");
    // TOLVEN replaces the shared baud of 9600 with 38400; its handshake stays at the shared 8.
    tolven.uid = 800;
    tolven.regMark = 3;
    tolven.baud = 38400;
    tolven.marks = sensor;
    tolven.markReadFlags = 1;
    // The copy has to come after all of TOLVEN's changes, because TOLVENS is meant to expect the
    // same uid 800, regMark 3, baud 38400 and sensor marks. Only the key and the class name
    // differ, and a later edit to tolven would not reach it.
    ModelCase tolvens = tolven;
    tolvens.key = "TOLVENS";
    tolvens.className = "CQN_VeskCutterSettings_GlenvarTolvens";
    ModelCase kirno = glenvar("KIRNO", "CQN_VeskCutterSettings_GlenvarKirno");
    // KIRNO reads marks by sensor like TOLVEN but keeps the shared 9600 baud and leaves regMark
    // and markReadFlags at their defaults.
    kirno.modelBits = 8;
    kirno.marks = sensor;
    cuttest::ExpectModels(rows::CQN_VeskCutter_Glenvar, {meldra, tolven, tolvens, kirno});

    // Ioline, Jinka, Kasa and KingCut: the listed models have no factory
    // laser offset, the fallbacks 445, 445.
    auto plain = [](const char* key, const char* cls, std::uint32_t flags, std::uint32_t featuresA,
                    std::uint32_t featuresB, int laser, std::uint32_t baud, std::uint32_t hs) {
        // One laser argument fills both axes, so this helper suits only models whose two offsets
        // are equal: 0 gives 0, 0 and 445 gives 445, 445. A model with unequal offsets, such as
        // the Katana's 572, 952, needs its own ModelCase.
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
    // Seven named models expect a laser offset of 0, while the last entry, which carries the
    // brand's own name, expects 445. Jinka, Kasa and KingCut follow the same pattern, so the laser
    // argument of the closing entry differs on purpose.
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
    // Compared with Ioline, featuresA has the extra bit 0x2000 and featuresB is 0x40 instead of 0;
    // flags, baud and handshake are the same.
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
    // HighLight has no settings class of its own in this expectation: its HL model is an object of
    // the general Jinka class and repeats that entry's values. A change to the Jinka class
    // therefore shows up under both brands.
    cuttest::ExpectModels(rows::CQN_VeskCutter_HighLight, {plain("HL", "CQN_VeskCutterSettings_Jinka", 0x8007,
                                                                 0x100e2d7f, 0x40, 445, 9600, 1)});
    cuttest::ExpectModels(
        rows::CQN_VeskCutter_Kasa,
        {plain("PRO Series IV", "CQN_VeskCutterSettings_KasaProSeriesIV", 0x8007, 0x100e0d7f, 0, 0, 9600, 8),
         plain("Kasa", "CQN_VeskCutterSettings_Kasa", 0x8007, 0x100e0d7f, 0, 445, 9600, 8)});
    // KingCut's flags are 0x8207, the 0x8007 of the brands above with 0x200 added, and its baud is
    // 38400 instead of 9600.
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
        // Both Janome entries share one class and every value below, so the key is the sole
        // parameter. Cut and pen speeds are equal at 50, but the pen presses with 20 against the
        // cutter's 30.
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
    // The Katana has unequal laser offsets and no cutMode or modelBits stated, so it is written
    // out instead of going through plain. Its marks are None because the mark set comes from the
    // brand, as the next test shows.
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
    // The automatic model's expectation comes from a shared helper, and only the manual one is
    // spelled out. PemmickManual names neither featuresA nor featuresB, so both are expected at
    // the ModelCase defaults.
    cuttest::ExpectModels(rows::CQN_VeskCutter_YstromPemmick,
                          {cuttest::PemmickAutoMarkModel("Pemmick"),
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

    // The rows are listed by address because an initializer list cannot hold references.
    for (const BrandRow* row : {&rows::CQN_VeskCutter_Janome, &rows::CQN_VeskCutter_YstromPemmick}) {
        // The brand stays in a local for the whole loop body, since m below refers to a model
        // reached through it.
        auto mBrand = MakeBrand(*row);
        const CQN_VeskCutterSettings& m = *mBrand->Models()[0];
        // The four options are joined in one condition, so a failure names the brand's class but
        // not which option was off.
        EXPECT_TRUE(m.has_second_pressure && m.p2c_dialog_option && m.jobs_per_holder && m.allow_negative)
            << row->className;
    }
    // The brand here is a temporary that lasts to the end of the full expression, long enough to
    // read one flag. Keeping the model pointer for a later line would need a named brand, as in
    // the loop above.
    EXPECT_TRUE(MakeBrand(rows::CQN_VeskCutter_Katana)->Models()[0]->has_second_pressure);
}

// The Katana's one mark set, the plain set of layout 1, belongs to its brand:
// the model itself answers none.
TEST(ModelValuesHtoK, KatanaModelAnswersNoMarkSetOfItsOwn)
{
    // Registration is done in this test itself, before the brand is made and asked for its set, so
    // the result does not depend on another test having run first.
    RegisterMarkSets();
    auto katana = MakeBrand(rows::CQN_VeskCutter_Katana);
    CQN_VeskRegMarksBase* marks = katana->GetModelRegMarks();
    // A null set ends the test here, before the next line would call through it.
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->GetLayoutType(), 1);
    // This is the counterpart of the check above: the brand answers a set while its current model
    // answers null. Code that needs the Katana's marks must therefore ask the brand, or cope with
    // null from the model.
    EXPECT_EQ(katana->GetCurrentSettings()->GetRegMarks(), nullptr);
}

// The six KNK models are checked first, then the family class alone through a made-up brand, then
// the KNK Force, whose values share little with the others.
TEST(ModelValuesHtoK, KnkModels)
{
    auto knk = [](const char* key, const char* cls, int speed, int pressure) {
        // Speed and pressure are each used twice, for the cut and for the pen. MaxxAir with 68 and
        // 50 thus expects 68/50 for both; a model whose pen differs must overwrite the pen fields
        // afterwards, as familyCase does.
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
    // Overrides the 57600 baud that the lambda gives the other KNK models.
    maxxAir.baud = 38400;
    ModelCase zing = knk("Zing", "CQN_VeskCutterSettings_KnkZing", 10, 50);
    // Zing replaces the shared offsets 572, 952. This must stay above the copy into zingAir, which
    // is to expect 40, 910 as well.
    zing.laserX = 40;
    zing.laserY = 910;
    ModelCase zingAir = zing;
    zingAir.key = "Zing Air";
    zingAir.className = "CQN_VeskCutterSettings_KnkZingAir";
    // This order gives the positions used by the tests below: 0 Groove-E, 1 Maxx, 2 MaxxAir, 3 XL,
    // 4 Zing and 5 Zing Air.
    cuttest::ExpectModels(rows::CQN_VeskCutter_Knk,
                          {knk("Groove-E", "CQN_VeskCutterSettings_KnkGroovee", 4, 80),
                           knk("Maxx", "CQN_VeskCutterSettings_KnkMaxx", 4, 80), maxxAir,
                           knk("XL", "CQN_VeskCutterSettings_KnkXl", 8, 14), zing, zingAir});
    auto brand = MakeBrand(rows::CQN_VeskCutter_Knk);
    for (const CQN_VeskCutterSettings* m : brand->Models()) {
        EXPECT_TRUE(m->has_second_pressure && m->p2c_dialog_option && m->jobs_per_holder &&
                    m->allow_negative);
        // Comparing the flag with the key's prefix checks both directions: Zing and Zing Air must
        // have it set, and the other four must have it clear. A new model whose key starts with
        // Zing would be expected to set it too.
        EXPECT_EQ(m->origin_by_laser, m->GetKey().ToUtf8().starts_with("Zing")) << m->GetKey().ToUtf8();
    }

    // The family class on its own keeps the base default speeds and pressures.
    const ModelEntry entries[] = {{.row = &rows::CQN_VeskCutterSettings_Knk, .key = "KNK"}};
    // A brand row made just for this test, with the KNK driver and the single family entry, lets
    // the base class be built without one of the six models on top. The entries array is declared
    // first because the row is built from it and must not outlive it.
    const BrandRow family{
        .className = "T", .id = 1, .company = "T", .key = "t", .driver = DriverKind::Knk, .models = entries};
    // The lambda sets cut and pen alike to 20 and 10, so the pen values are then lowered to 10 and
    // 8 to give the differing defaults.
    ModelCase familyCase = knk("KNK", "CQN_VeskCutterSettings_Knk", 20, 10);
    familyCase.penSpeed = 10;
    familyCase.penPressure = 8;
    cuttest::ExpectModels(family, {familyCase});

    // No cut or pen values are named, so those stay at the ModelCase defaults. The port is 54322,
    // not the 8080 of the six KNK models.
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
    // The rtox and rtoy pair, 0 and 1778, is separate from the laser offset of 850, 228 checked
    // above, so both pairs have to be kept up to date.
    EXPECT_EQ(force.rtox, 0);
    EXPECT_EQ(force.rtoy, 1778);
    EXPECT_TRUE(force.has_second_pressure && force.jobs_per_holder && force.allow_negative);
}

TEST(ModelValuesHtoK, BuiltInMaterialLists)
{
    // These brands come from Loaded, not from the plain MakeBrand used for the model values, and
    // their models are then asked for their own presets.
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
    // The one preset, 2 and 40, equals the cut speed and pressure expected of the Katana model
    // itself. That match is not general: MaxxAir expects 68/50 on the model but 68/55 for its
    // current preset.
    cuttest::ExpectMaterials(*katana->Models()[0], {{"Copy Paper", 2, 40}}, "Copy Paper");
    auto pemmick = cuttest::Loaded(rows::CQN_VeskCutter_YstromPemmick);
    // Both Pemmick models, automatic and manual, must carry the same two presets.
    for (CQN_VeskCutterSettings* m : pemmick->Models()) {
        cuttest::ExpectMaterials(*m, {{"Copy Paper", 4, 50}, {"Pen", 4, 30, PresetType::Draw}}, "Copy Paper");
        // Position 1 is the Pen, the second of the two presets; its upSpeed equals its speed of 4.
        EXPECT_EQ(m->OwnMaterialPresets().GetMachinePresetAt(1)->upSpeed, 4);
    }

    auto knk = cuttest::Loaded(rows::CQN_VeskCutter_Knk);
    // Position 3 is the XL. Its Cardstock (Thin) preset, 8 and 14, matches the cut speed and
    // pressure that KnkModels expects of that model.
    cuttest::ExpectMaterials(*knk->Models()[3],
                             {{"Cardstock (Thin)", 8, 14, PresetType::Cut, 0},
                              {"Cardstock (Medium)", 8, 18, PresetType::Cut, 0},
                              {"Cardstock (Thick)", 8, 24, PresetType::Cut, 2},
                              {"Chipboard (0.02\")", 4, 27, PresetType::Cut, 0},
                              {"Chipboard (0.03\")", 4, 31, PresetType::Cut, 2},
                              {"Fabric (Cotton)", 8, 26, PresetType::Cut, 2},
                              {"Heat Transfer Vinyl", 8, 21, PresetType::Cut, 0},
                              {"Paper (Copy/Printer)", 8, 12, PresetType::Cut, 0},
                              {"Vellum (Light)", 8, 14, PresetType::Cut, 0},
                              {"Pen", 6, 10, PresetType::Draw, 0, 6}},
                             "Cardstock (Thin)");
    // The Maxx list of the Groove-E and the Maxx, each preset's passes as given.
    const std::initializer_list<cuttest::MaterialCase> maxx = {
        {"Cardstock (Thin)", 4, 80, PresetType::Cut, 0},
        {"Cardstock (Medium)", 4, 95, PresetType::Cut, 0},
        {"Cardstock (Thick)", 4, 110, PresetType::Cut, 2},
        {"Craft Plastic (0.02\")", 2, 160, PresetType::Cut, 2},
        {"Fabric (Cotton)", 8, 130, PresetType::Cut, 2},
        {"Felt (Wool Blend)", 4, 100, PresetType::Cut, 3},
        {"Craft Foam", 3, 25, PresetType::Cut, 2},
        {"Gum Paste", 2, 15, PresetType::Cut, 0},
        {"Grungeboard", 2, 160, PresetType::Cut, 2},
        {"Heat Transfer Vinyl", 3, 60, PresetType::Cut, 0},
        {"Magnet (Self Adhesive)", 5, 90, PresetType::Cut, 2},
        {"Mylar (0.007\")", 5, 110, PresetType::Cut, 2},
        {"Paper (Copy/Printer)", 6, 50, PresetType::Cut, 0},
        {"Rhinestone (Green Rubber)", 4, 75, PresetType::Cut, 2},
        {"Rhinestone (Flock)", 4, 80, PresetType::Cut, 0},
        {"Shrinky Dink", 3, 130, PresetType::Cut, 0},
        {"Vellum (Light)", 7, 60, PresetType::Cut, 0},
        {"Vinyl", 5, 30, PresetType::Cut, 0},
        {"Pen", 4, 40, PresetType::Draw, 0, 4}};
    // Groove-E and Maxx are compared with the same list object, so a preset that is to differ
    // between them needs a second list.
    cuttest::ExpectMaterials(*knk->Models()[0], maxx, "Cardstock (Thin)");
    cuttest::ExpectMaterials(*knk->Models()[1], maxx, "Cardstock (Thin)");
    // MaxxAir: the third of three current entries stays current.
    cuttest::ExpectMaterials(*knk->Models()[2],
                             {{"Acetate (5 mil)", 88, 55, PresetType::Cut, 0},
                              {"Aluminum (Soca Can)", 11, 170, PresetType::Cut, 0},
                              {"Cardstock (Thin)", 68, 55, PresetType::Cut, 0},
                              {"Cardstock (Medium)", 68, 75, PresetType::Cut, 0},
                              {"Cardstock (Thick)", 48, 95, PresetType::Cut, 0},
                              {"Chipboard (0.02\")", 48, 120, PresetType::Cut, 2},
                              {"Chipboard (0.03\")", 28, 175, PresetType::Cut, 2},
                              {"Craft Foam", 48, 10, PresetType::Cut, 0},
                              {"Craft Plastic (0.02\")", 48, 180, PresetType::Cut, 2},
                              {"Fabric (Cotton)", 48, 75, PresetType::Cut, 2},
                              {"Fabric (Denim)", 48, 160, PresetType::Cut, 2},
                              {"Felt (Wool Blend)", 32, 75, PresetType::Cut, 0},
                              {"Magnet (0.035\")", 68, 180, PresetType::Cut, 0},
                              {"Paper (Copy/Printer)", 48, 15, PresetType::Cut, 0},
                              {"Posterboard", 88, 75, PresetType::Cut, 0},
                              {"Rhinestone (Flock)", 20, 60, PresetType::Cut, 2},
                              {"Vellum (Light)", 88, 20, PresetType::Cut, 0},
                              {"Vellum (Heavy)", 88, 70, PresetType::Cut, 0},
                              {"Vinyl", 68, 10, PresetType::Cut, 0},
                              {"Pen", 50, 40, PresetType::Draw, 0, 50}},
                             "Cardstock (Thin)");
    // Zing and Zing Air: the same entries and pressures, their own speeds.
    struct Zing
    {
        const char* name;
        // The zing and zingAir columns are speeds for the two models; pressure and passes apply to
        // both. A passes value of 0 stands for a preset without the Passes flag.
        int zing, zingAir, pressure, passes;
    };
    // Cut speeds pair up as 10 with 16 or 9 with 11, and the Pen as 9 with 10. The Pen must remain
    // the last row, because the checks below find it by position 21.
    const Zing zing[] = {{"Cardstock (Thin)", 10, 16, 60, 0},    {"Cardstock (Medium)", 10, 16, 90, 0},
                         {"Cardstock (Thick)", 9, 11, 120, 2},   {"Chipboard (0.02\")", 9, 11, 140, 0},
                         {"Chipboard (0.03\")", 9, 11, 140, 2},  {"Fabric (Denim)", 9, 11, 150, 4},
                         {"Fabric (Cotton)", 9, 11, 85, 2},      {"Felt (Wool Blend)", 9, 11, 80, 2},
                         {"Craft Foam", 9, 11, 10, 2},           {"Icing Sheets", 10, 16, 40, 0},
                         {"Heat Transfer Vinyl", 10, 16, 40, 0}, {"Leather (0.035\")", 9, 11, 100, 2},
                         {"Mylar (0.007\")", 10, 16, 90, 0},     {"Mylar (0.009\")", 9, 11, 100, 2},
                         {"Paper (20 lb Copy)", 10, 16, 30, 0},  {"Posterboard", 10, 16, 120, 2},
                         {"Rhinestone Flock", 10, 16, 85, 2},    {"Shrink Film", 10, 16, 130, 2},
                         {"Vellum (Medium)", 10, 16, 75, 0},     {"Vellum (Heavy)", 10, 16, 90, 0},
                         {"Vinyl (Wall,Decal)", 10, 16, 20, 0},  {"Pen", 9, 10, 20, 0}};
    // Each pair joins a model position to the speed column it uses: 4 is Zing and 5 is Zing Air.
    for (const auto& [index, air] : std::initializer_list<std::pair<int, bool>>{{4, false}, {5, true}}) {
        CQN_VeskCutMaterialPresetManager& presets = knk->Models()[index]->OwnMaterialPresets();
        // The count is asserted before the loop because the loop reads 22 presets without checking
        // each one. A mismatch leaves the whole test, so the KNK Force checks further down do not
        // run either.
        ASSERT_EQ(presets.MachineCount(), 22) << index;
        // The bound, the count above, the table length and the Pen's position 21 belong together;
        // adding a material means changing all of them.
        for (int i = 0; i < 22; ++i) {
            const CQN_VeskCutMaterialPreset& p = *presets.GetMachinePresetAt(i);
            SCOPED_TRACE(zing[i].name);
            EXPECT_EQ(p.name.ToUtf8(), zing[i].name);
            EXPECT_EQ(p.speed, air ? zing[i].zingAir : zing[i].zing);
            EXPECT_EQ(p.pressure, zing[i].pressure);
            // The passes field is read only when its flag is set, otherwise 0 is compared.
            // Cardstock (Thick) must thus be flagged and hold 2, while Cardstock (Thin), with 0 in
            // the table, normally has no flag and whatever its field holds is ignored.
            EXPECT_EQ(p.Has(MaterialFlag::Passes) ? p.passes : 0, zing[i].passes);
            EXPECT_EQ(p.type, i == 21 ? PresetType::Draw : PresetType::Cut);
        }
        // Both models expect 10 here although Zing's Pen has a speed of 9, so upSpeed cannot be
        // taken as a copy of speed.
        EXPECT_EQ(presets.GetMachinePresetAt(21)->upSpeed, 10);
        EXPECT_EQ(presets.Current()->name.ToUtf8(), "Cardstock (Thin)");
    }

    auto force = cuttest::Loaded(rows::CQN_VeskCutter_KnkForce);
    CQN_VeskCutMaterialPresetManager& fp = force->GetCurrentSettings()->OwnMaterialPresets();
    // As with the Zing lists, the count guards the unchecked reads below, here for 21 presets with
    // the Pen at position 20.
    ASSERT_EQ(fp.MachineCount(), 21);
    struct Depths
    {
        const char* name;
        // Two columns serve two fields each: speed is also the expected upSpeed, and plungeLift is
        // both plungeSpeed and liftSpeed. A preset that plunges and lifts at different speeds
        // would need the column split.
        int speed, passes, plungeLift, start, end;
    };
    // Every row with one pass has equal start and end depths, and the depths differ only where
    // there are more passes: Aluminum goes from 15 to 35 in 3. Several passes may still share one
    // depth, as Fabric does with 2 passes at 10.
    const Depths depths[] = {{"Acetate - 5 mil", 25, 1, 40, 40, 40},
                             {"Aluminum 36 gauge", 15, 3, 25, 15, 35},
                             {"Art Paper", 25, 1, 40, 90, 90},
                             {"Candle Wax", 15, 1, 40, 12, 12},
                             {"Chipboard", 15, 2, 40, 100, 110},
                             {"Contact Paper", 25, 1, 25, 12, 12},
                             {"Craft Foam - 0.07\"", 25, 1, 25, 12, 12},
                             {"Craft Plastic", 25, 5, 40, 85, 125},
                             {"Duck Tape", 25, 1, 40, 70, 70},
                             {"Fabric", 25, 2, 40, 10, 10},
                             {"Foam Sheets", 25, 2, 40, 50, 70},
                             {"Foil", 25, 1, 40, 20, 20},
                             {"Grungepaper", 25, 2, 40, 40, 50},
                             {"Leather", 25, 2, 40, 15, 15},
                             {"Magnet - 0.035\"", 25, 2, 40, 130, 140},
                             {"Paper", 25, 1, 40, 70, 70},
                             {"Posterboard", 25, 2, 40, 95, 95},
                             {"Shrinky Dink", 40, 2, 40, 45, 55},
                             {"Vellum", 25, 1, 40, 20, 20},
                             {"Vinyl", 25, 1, 40, 20, 20},
                             {"Pen", 25, 1, 15, 35, 35}};
    for (int i = 0; i < 21; ++i) {
        const Depths& d = depths[i];
        const CQN_VeskCutMaterialPreset& p = *fp.GetMachinePresetAt(i);
        SCOPED_TRACE(d.name);
        EXPECT_EQ(p.name.ToUtf8(), d.name);
        EXPECT_EQ(p.speed, d.speed);
        // Pressure has no column because it is 50 for every preset but the Pen, which has 10.
        EXPECT_EQ(p.pressure, i == 20 ? 10 : 50);
        EXPECT_EQ(p.upSpeed, d.speed);
        // Unlike the Zing table, passes are compared directly without looking at the flag, and a
        // single pass is written as 1, not 0.
        EXPECT_EQ(p.passes, d.passes);
        EXPECT_EQ(p.plungeSpeed, d.plungeLift);
        EXPECT_EQ(p.liftSpeed, d.plungeLift);
        EXPECT_EQ(p.startDepth, d.start);
        EXPECT_EQ(p.endDepth, d.end);
    }
    EXPECT_EQ(fp.GetMachinePresetAt(20)->pressure, 10);
    EXPECT_EQ(fp.GetMachinePresetAt(20)->type, PresetType::Draw);
    // Its presets carry the tool's depths and z speeds.
    EXPECT_EQ(fp.GetFlags() & 0x6c00u, 0x6c00u);
    // Both pointers are asserted before their names are read.
    ASSERT_NE(fp.InitialCut(), nullptr);
    ASSERT_NE(fp.InitialDraw(), nullptr);
    // The initial cut preset is Paper, position 15, and not the first entry of the list; drawing
    // has its own initial preset.
    EXPECT_EQ(fp.InitialCut()->name.ToUtf8(), "Paper");
    EXPECT_EQ(fp.InitialDraw()->name.ToUtf8(), "Pen");
}

// Each brand is paired with model keys and the class name of the mark set each model should
// answer. Several lists name only some of a brand's models: Ioline has eight, but just 600Ae and
// the general entry appear.
TEST(ModelValuesHtoK, MarkSetsOfTheModels)
{
    const char* plain = "CQN_VeskRegMarks";
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Helo, {{"HSP", "CQN_VeskRegMarksYstrom"}});
    // MELDRA, which has no sensor reading in its ModelCase, gets the plain set. The three sensor
    // models get scanning sets, with KIRNO's class differing from the one TOLVEN and TOLVENS
    // share.
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Glenvar, {{"MELDRA", plain},
                                                           {"TOLVEN", "CQN_VeskRegMarks_AutoScan"},
                                                           {"TOLVENS", "CQN_VeskRegMarks_AutoScan"},
                                                           {"KIRNO", "CQN_VeskRegMarks_AutoScanTresswick3"}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Ioline, {{"600Ae", plain}, {"Ioline", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Jinka, {{"JK", plain}, {"Jinka", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Kasa, {{"PRO Series IV", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_KingCut, {{"CA-H", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Janome, {{"JanomeArtisticCut (BL)", plain}});
    // The two Pemmick models part here: the manual one, expected to read marks by hand, answers
    // the plain set.
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_YstromPemmick,
                            {{"Pemmick", "CQN_VeskRegMarks_Pemmick"}, {"PemmickManual", plain}});
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_Knk, {{"Groove-E", plain}, {"Zing Air", plain}});
    // The KNK Force: hand-placed marks, or the camera's for layout 11.
    cuttest::ExpectMarkSets(rows::CQN_VeskCutter_KnkForce, {{"KNKForce", "CQN_VeskRegMarksKnkForce"}});
    // The row object is built directly and kept as a local, because the test changes its current
    // model and then asks that same model again.
    CQN_VeskCutterRow force(rows::CQN_VeskCutter_KnkForce);
    CQN_VeskCutterSettings& m = *force.GetCurrentSettings();
    // The layout must be set before the set is requested. With the model as built, the check above
    // expects CQN_VeskRegMarksKnkForce; with 11 the same call has to answer the scanning class,
    // and the reading kind becomes BySensor.
    m.p2c_regmark = 11;
    ASSERT_NE(m.GetRegMarks(), nullptr);
    EXPECT_STREQ(m.GetRegMarks()->ClassName(), "CQN_VeskRegMarks_AutoScanKnkForce");
    EXPECT_EQ(m.GetRegMarkKind(), MarkReading::BySensor);
    EXPECT_EQ(m.GetRegMarks()->GetLayoutType(), 11);
    EXPECT_EQ(m.GetRegMarks()->GetScanKind(), 3);
}

// One brand object is switched through the positions, so the limits must follow the current model
// each time: the speed limit has to fall back from 168 at position 2 to 19 at position 3. Position
// 6 lies one past the six models listed in KnkModels, and the expected limits there are 19 and
// 255, the same as for positions 0, 1 and 3.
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
        // The index has to be set before the ranges are read, since they are asked of the brand
        // and not of a model.
        knk->SetModelIndex(index);
        EXPECT_EQ(knk->GetSpeedRange().low, 1) << index;
        EXPECT_EQ(knk->GetSpeedRange().high, speedHigh) << index;
        EXPECT_EQ(knk->GetForceRange().low, 1) << index;
        // Only the two Zing models stop at 160. Their heaviest preset, Fabric (Denim) at 150, fits
        // under that, whereas MaxxAir's 180 for Magnet needs the 255 limit.
        EXPECT_EQ(knk->GetForceRange().high, forceHigh) << index;
    }
}
