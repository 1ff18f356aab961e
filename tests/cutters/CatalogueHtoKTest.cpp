// The brands from Helo to KNK Force and their models, against the values of
// their machines.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "foundation/xml/XmlReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(CatalogueHtoK, BrandsAnswerTheirIdentity)
{
    // Values can repeat between brands: the last two rows both carry 54 although their driver
    // kinds differ, and two other rows share DriverKind::Jinka.
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_Helo, 49, "Helo", "helo", 76, 3, DriverKind::Helo, {1, 10}, {1, 10}, {"HSP"}},
        {&rows::CQN_VeskCutter_HighLight, 50, "HighLight", "highlight", 46, 3, DriverKind::Jinka, {1, 10}, {1, 10},
         {"HL"}},
        {&rows::CQN_VeskCutter_Glenvar, 51, "Glenvar", "glenvar", 47, 3, DriverKind::Glenvar, {1, 10}, {1, 10},
         {"MELDRA", "TOLVEN", "TOLVENS", "KIRNO"}},
        {&rows::CQN_VeskCutter_HoustonInstrument, 52, "Houston Instrument", "houstoninstrument", 33, 3,
         DriverKind::Summa, {1, 9}, {1, 80}, {"DMP"}},
        {&rows::CQN_VeskCutter_Ioline, 53, "Ioline", "ioline", 48, 3, DriverKind::Ioline, {1, 10}, {1, 10},
         {"600Ae", "Classic", "LP", "SmartTrac", "Studio", "Summit", "Super 88"}},
        {&rows::CQN_VeskCutter_Janome, 54, "Janome", "janome", 49, 2, DriverKind::Janome, {1, 100}, {1, 160},
         {"JanomeArtisticCut (BL)", "JanomeArtisticCut (TL)"}},
        {&rows::CQN_VeskCutter_Jinka, 56, "Jinka", "jinka", 50, 3, DriverKind::Jinka, {1, 10}, {1, 10},
         {"JK", "GC-ABJ", "GC-ASF", "PE", "XE", "XL", "YS"}},
        {&rows::CQN_VeskCutter_Kasa, 57, "Kasa", "kasa", 51, 3, DriverKind::Kasa, {1, 10}, {1, 10}, {"PRO Series IV"}},
        {&rows::CQN_VeskCutter_Katana, 58, "Katana", "katana", 52, 3, DriverKind::Katana, {0, 127}, {1, 255}, {"BYF"}},
        {&rows::CQN_VeskCutter_KingCut, 59, "KingCut", "kingcut", 53, 3, DriverKind::KingCut, {1, 10}, {1, 10},
         {"CA", "CA-H", "CB", "CB-H", "CT", "CT-H"}},
        {&rows::CQN_VeskCutter_Knk, 60, "KNK", "knk", 54, 3, DriverKind::Knk, {1, 19}, {1, 255},
         {"Groove-E", "Maxx", "MaxxAir", "XL", "Zing", "Zing Air"}},
        {&rows::CQN_VeskCutter_KnkForce, 61, "KNK Force", "knk_force", 54, 3, DriverKind::KnkForce, {1, 40}, {1, 255},
         {"Force"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
}

TEST(CatalogueHtoK, FallbacksAndIndexes)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        const char* key;
        std::int32_t laserX;
    };
    // An index out of range ends in one of two ways. The first brand lists four models and answers
    // its first one for 4 and for -1; the others answer a fallback keyed with the brand's name. An
    // offset of 445 does not mark a fallback, as the last row has it on a listed model.
    for (const Case& c : std::initializer_list<Case>{{&rows::CQN_VeskCutter_Glenvar, 4, "MELDRA", 0},
                                                     {&rows::CQN_VeskCutter_Glenvar, -1, "MELDRA", 0},
                                                     {&rows::CQN_VeskCutter_Ioline, 7, "Ioline", 445},
                                                     {&rows::CQN_VeskCutter_Jinka, 7, "Jinka", 445},
                                                     {&rows::CQN_VeskCutter_Jinka, 0, "JK", 0},
                                                     {&rows::CQN_VeskCutter_KingCut, 6, "KingCut", 445},
                                                     {&rows::CQN_VeskCutter_KingCut, 1, "CA-H", 0},
                                                     {&rows::CQN_VeskCutter_Kasa, 1, "Kasa", 445},
                                                     {&rows::CQN_VeskCutter_HighLight, 0, "HL", 445}}) {
        // Loaded anew for each row, so a selection made for one row cannot show through in the
        // next.
        auto brand = cuttest::Loaded(*c.row);
        brand->SetModelIndex(c.index);
        EXPECT_EQ(brand->GetCurrentSettings()->GetKey().ToUtf8(), c.key) << c.row->key << " " << c.index;
        EXPECT_EQ(brand->GetCurrentSettings()->laser_default_x, c.laserX) << c.row->key << " " << c.index;
    }

    auto janome = cuttest::Loaded(rows::CQN_VeskCutter_Janome);
    // The origin corner depends on the model: 2 on the first and 0 on the second, so it has to be
    // asked again after a change of model.
    EXPECT_EQ(janome->GetOriginCorner(), 2);
    janome->SetModelIndex(1);
    EXPECT_EQ(janome->GetOriginCorner(), 0);
    EXPECT_EQ(janome->GetCurrentMaterialPreset()->name.ToUtf8(), "Cardstock (Medium)");

    auto glenvar = cuttest::Loaded(rows::CQN_VeskCutter_Glenvar);
    EXPECT_EQ(glenvar->GetCurrentSettings()->default_blade_offset, 15);
    glenvar->SetModelIndex(1);
    CQN_VeskCutterSettings& tolven = *glenvar->GetCurrentSettings();
    tolven.ResetDefaults(1);
    EXPECT_EQ(tolven.uix, 800);
    EXPECT_EQ(tolven.mark_read_flags, 1);
    EXPECT_EQ(tolven.GetRegMarkKind(), MarkReading::BySensor);
    EXPECT_EQ(glenvar->Models()[0]->cmd_lang, 2);
    EXPECT_EQ(glenvar->Models()[0]->last_kind, static_cast<int>(ConnKind::Serial));
}

// Values are set by hand and then reset; those that survive show which groups a model leaves
// alone.
TEST(CatalogueHtoK, ResetsKeepTheGroupsTheyDoNotHandle)
{
    auto helo = cuttest::Loaded(rows::CQN_VeskCutter_Helo);
    CQN_VeskCutterSettings& m = *helo->GetCurrentSettings();
    m.PortFor(ConnKind::Printer).number = 3;
    // On this model bit 0x100 does not touch the printer port, so the 3 stays.
    m.ResetDefaults(0x100);
    EXPECT_EQ(m.PortFor(ConnKind::Printer).number, 3);
    m.aftercut = 4;
    m.use_softsp = true;
    // Bit 0x1000 clears use_softsp and passes over aftercut, although both were changed just
    // before.
    m.ResetDefaults(0x1000);
    EXPECT_FALSE(m.use_softsp);
    EXPECT_EQ(m.aftercut, 4);

    auto katana = cuttest::Loaded(rows::CQN_VeskCutter_Katana);
    CQN_VeskCutterSettings& k = *katana->GetCurrentSettings();
    k.p2c_regmark = 7;
    // Even a reset of all groups keeps p2c_regmark on this model, so a caller who wants another
    // value has to set it.
    k.ResetDefaults(kResetAll);
    EXPECT_EQ(k.p2c_regmark, 7);
    EXPECT_NE(katana->GetModelRegMarks(), nullptr);
}

TEST(CatalogueHtoK, SpeedTexts)
{
    auto knk = cuttest::Loaded(rows::CQN_VeskCutter_Knk);
    knk->SetModelIndex(2);
    // Up to step 10 the number is the speed; step 11 is 15, and each further step adds 5, so step
    // 168 is 15 + 157 * 5 = 800.
    for (const auto& [step, text] : std::initializer_list<std::pair<int, const char*>>{
             {9, "9mm/s"}, {10, "10mm/s"}, {11, "15mm/s"}, {168, "800mm/s"}})
        EXPECT_EQ(knk->FormatSpeed(step).ToUtf8(), text) << step;
    EXPECT_EQ(knk->SpeedValueToStep(800), 168);
    EXPECT_EQ(knk->GetSpeedRange().high, 168);
    knk->SetModelIndex(4);
    EXPECT_EQ(knk->FormatSpeed(12).ToUtf8(), "12");
    // The text on this model is the bare step, but the value behind it is still a speed: 12 * 50 =
    // 600.
    EXPECT_EQ(knk->SpeedStepToValue(12), 600);
    EXPECT_EQ(knk->GetForceRange().high, 160);
    knk->SetModelIndex(1);
    EXPECT_EQ(knk->FormatSpeed(4).ToUtf8(), "200mm/s");

    // The drivers' speeds in millimetres per second become the brand's values:
    // 500 / 5 + 8 on model 2, 500 / 50 elsewhere; other brands keep them.
    knk->SetModelIndex(2);
    EXPECT_EQ(knk->MmPerSecToSpeed(500), 108);
    EXPECT_EQ(knk->MmPerSecToSpeed(9), 9);
    // The way back from the line above: (108 - 8) * 5 = 500.
    EXPECT_EQ(knk->SpeedToMmPerSec(108), 500);
    knk->SetModelIndex(0);
    EXPECT_EQ(knk->MmPerSecToSpeed(500), 10);
    EXPECT_EQ(knk->SpeedToMmPerSec(10), 500);

    auto houston = cuttest::Loaded(rows::CQN_VeskCutter_HoustonInstrument);
    // The first step is 50 and the later ones are hundreds: step 2 is (2 - 1) * 100 = 100, and 800
    // goes back to 800 / 100 + 1 = 9.
    EXPECT_EQ(houston->FormatSpeed(1).ToUtf8(), "50mm/s");
    EXPECT_EQ(houston->FormatSpeed(2).ToUtf8(), "100mm/s");
    EXPECT_EQ(houston->FormatForce(80).ToUtf8(), "400g");
    EXPECT_EQ(houston->SpeedValueToStep(50), 1);
    EXPECT_EQ(houston->SpeedValueToStep(800), 9);
    EXPECT_EQ(houston->GetDriverModelIndex(), 1);
    EXPECT_EQ(houston->GetCurrentSettings()->cmd_lang, 2);
    EXPECT_EQ(houston->MmPerSecToSpeed(300), 300);
}

TEST(CatalogueHtoK, KnkMaterialsAndResets)
{
    auto knk = cuttest::Loaded(rows::CQN_VeskCutter_Knk);
    knk->SetModelIndex(2);
    CQN_VeskCutMaterialPresetManager& air = *knk->GetMaterialPresets();
    EXPECT_EQ(air.MachineCount(), 20);
    EXPECT_EQ(air.Current()->name.ToUtf8(), "Cardstock (Thin)");
    EXPECT_EQ(air.Current()->speed, 68);
    EXPECT_EQ(air.Current()->pressure, 55);
    knk->SetModelIndex(4);
    CQN_VeskCutMaterialPresetManager& zing = *knk->GetMaterialPresets();
    // Fatal, because the next line reads preset 21, the last of the 22.
    ASSERT_EQ(zing.MachineCount(), 22);
    const CQN_VeskCutMaterialPreset& pen = *zing.GetMachinePresetAt(21);
    EXPECT_EQ(pen.speed, 9);
    // The pen preset has two speeds, and they differ: 9 for speed and 10 for upSpeed.
    EXPECT_EQ(pen.upSpeed, 10);
    EXPECT_EQ(zing.GetMachinePresetAt(5)->passes, 4);
    EXPECT_TRUE(knk->GetCurrentSettings()->origin_by_laser);

    CQN_VeskCutterSettings& zingModel = *knk->GetCurrentSettings();
    // Resets one model object. Its lx becomes 40, while model 1 has its own 572, so defaults
    // belong to the model and not to the brand.
    zingModel.ResetDefaults(0x10);
    EXPECT_EQ(zingModel.lx, 40);
    EXPECT_EQ(zingModel.ly, 910);
    EXPECT_EQ(knk->Models()[1]->lx, 572);
    // The same mask can lead to different values: this model goes to 38400, while model 1 stands
    // at 57600.
    knk->Models()[2]->ResetDefaults(0x80);
    EXPECT_EQ(knk->Models()[2]->comm.baud, 38400u);
    EXPECT_EQ(knk->Models()[1]->comm.baud, 57600u);
}

// This brand has one fixed model: index 3 is turned into 0, a name that matches nothing is
// accepted, and the model name is empty, so none of these can serve to check a choice.
TEST(CatalogueHtoK, KnkForce)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_KnkForce);
    brand->SetModelIndex(3);
    EXPECT_EQ(brand->GetModelIndex(), 0);
    EXPECT_TRUE(brand->SelectModelByName(CQN_WideString("whatever")));
    EXPECT_TRUE(brand->GetModelName().IsEmpty());
    CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
    // Equality and not a bit test, so a second connection kind would fail.
    EXPECT_EQ(m.connection_kinds.Bits(), static_cast<std::uint32_t>(ConnBit::Tcp));
    EXPECT_EQ(m.comm.tcpPort, 54322u);
    EXPECT_EQ(m.rtox, 0);
    EXPECT_EQ(m.rtoy, 1778);
    EXPECT_EQ(m.FillStartDepthValues().size(), 370u);
    // With tlsh at 700 a single end depth is offered; the 370 start depths above were counted
    // before this change.
    m.tlsh = 700;
    EXPECT_EQ(m.FillEndDepthValues().size(), 1u);
    EXPECT_EQ(m.GetRegMarkKind(), MarkReading::ByHand);
    // The way of reading marks is worked out from the current settings: 11 here turns ByHand into
    // BySensor with nothing else set.
    m.p2c_regmark = 11;
    EXPECT_EQ(m.GetRegMarkKind(), MarkReading::BySensor);

    // New holders take the depth and z speeds of the custom presets, which
    // lie in the lists that show them, and the lightest score force.
    const CQN_VeskCutterSettingsToolData& cut = *m.GetCutToolData(0);
    EXPECT_EQ(cut.zdepth0, 80);
    EXPECT_EQ(cut.zdepth1, 80);
    EXPECT_EQ(cut.sp_plunge, 20);
    EXPECT_EQ(cut.sp_lift, 20);
    EXPECT_EQ(cut.prsc, 1);
    const CQN_VeskCutterSettingsToolData& pen = *m.GetDrawToolData(1);
    EXPECT_EQ(pen.zdepth0, 35);
    EXPECT_EQ(pen.zdepth1, 35);
    EXPECT_EQ(pen.sp_plunge, 15);
    EXPECT_EQ(pen.sp_lift, 15);
    // What a settings file holds comes back as it stands.
    CQN_XmlReader file;
    // The tool element with i="0" lands in the cutting data of holder 0, the object cut refers to.
    // Its values all differ from those checked above, so each field is seen to change.
    ASSERT_TRUE(file.LoadFromMemory("<model><settings><tool i=\"0\" zdepth0=\"50\" zdepth1=\"60\" sp_plunge=\"7\" "
                                    "sp_lift=\"9\" prsc=\"3\" /></settings></model>"));
    const CQN_XmlNode root = file.GetRoot();
    m.ReadModelXml(&root);
    EXPECT_EQ(cut.zdepth0, 50);
    EXPECT_EQ(cut.zdepth1, 60);
    EXPECT_EQ(cut.sp_plunge, 7);
    EXPECT_EQ(cut.sp_lift, 9);
    EXPECT_EQ(cut.prsc, 3);

    CQN_VeskCutMaterialPresetManager& presets = m.OwnMaterialPresets();
    EXPECT_EQ(presets.MachineCount(), 21);
    EXPECT_EQ(presets.InitialCut()->name.ToUtf8(), "Paper");
    // The initial cut preset and the current one are separate: "Paper" is the first, while "Pen"
    // is current here.
    EXPECT_EQ(presets.Current()->name.ToUtf8(), "Pen");
    EXPECT_EQ(presets.CustomCut().startDepth, 80);
    // The presets carry the depths and z speeds of the tool.
    EXPECT_EQ(presets.GetFlags() & 0x6c00u, 0x6c00u);
    EXPECT_EQ(m.GetHolderMaterialPresetManager(1)->MachineCount(), 21);
    EXPECT_TRUE(m.SetCurrentToolHolder(1));
    // The same manager by address: the model answers with the presets of the holder just selected.
    EXPECT_EQ(m.GetMaterialPresetManager(), m.GetHolderMaterialPresetManager(1));
    EXPECT_FALSE(m.SetCurrentToolHolder(2));

    double x = 100, y = 200;
    // At angle 0 the axes change places and one is mirrored: x becomes the old y, 200, and y
    // becomes 12 * 1016 - 100 = 12092.
    brand->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 0});
    EXPECT_DOUBLE_EQ(x, 200);
    EXPECT_DOUBLE_EQ(y, 12 * 1016 - 100);
}

// The point map depends on the model as well as on the angle. At angle 0 the first model mirrors
// both axes, giving 12192 - 100 = 12092 and 24384 - 200 = 24184.
TEST(CatalogueHtoK, JanomeTurnsBySetting)
{
    auto janome = MakeBrand(rows::CQN_VeskCutter_Janome);
    const CQN_VeskCutRotation flat{.mediaWidth = 12, .mediaHeight = 24, .angle = 0};
    double x = 100, y = 200;
    janome->FlipPoint(x, y, flat);
    EXPECT_DOUBLE_EQ(x, 12 * 1016 - 100);
    EXPECT_DOUBLE_EQ(y, 24 * 1016 - 200);
    janome->SetModelIndex(1);
    // Set again, because the first call wrote its result into both variables.
    x = 100, y = 200;
    // The second model at 90 degrees swaps the coordinates and mirrors neither.
    janome->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 90});
    EXPECT_DOUBLE_EQ(x, 200);
    EXPECT_DOUBLE_EQ(y, 100);
}
