// The brands from DGI to Graphtec and their models, against the values of
// their machines, and the Arthur and Croc-Cut brands of the Saga family.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "TestSupport.h"
#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

TEST(CatalogueDtoG, BrandsAnswerTheirIdentity)
{
    // Neither the driver kind nor the number after the row identifies a brand by itself: the first
    // row and the one with the models "Elite" and "Pro" both name DriverKind::Saga, and three rows
    // carry 36.
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_Arthur, 7, "Arthur", "arthur", 5, 3, DriverKind::Saga, {1, 19}, {1, 255}, {"SA"}},
        {&rows::CQN_VeskCutter_CrocCut, 22, "Croc-Cut", "croccut", 20, 3, DriverKind::CrocCut, {1, 19}, {1, 255},
         {"Croc-Cut"}},
        {&rows::CQN_VeskCutter_Dgi, 26, "DGI", "dgi", 22, 3, DriverKind::Dgi, {1, 10}, {1, 10}, {"OM"}},
        {&rows::CQN_VeskCutter_Dika, 27, "Dika", "dika", 23, 3, DriverKind::Dika, {0, 200}, {1, 255}, {"DK"}},
        {&rows::CQN_VeskCutter_Dragon, 28, "Dragon", "dragon", 24, 3, DriverKind::PlotterGeneric, {0, 200},
         {1, 255}, {"DP", "Pro LGZ"}},
        {&rows::CQN_VeskCutter_EastSign, 29, "EastSign", "eastsign", 25, 3, DriverKind::EastSign, {1, 10}, {1, 10},
         {"ECP"}},
        {&rows::CQN_VeskCutter_Parvel, 45, "Parvel", "parvel", 27, 3, DriverKind::Parvel, {0, 200}, {1, 255},
         {"PARVEL-Quvex"}},
        {&rows::CQN_VeskCutter_FlyCut, 32, "FlyCut", "flycut", 28, 3, DriverKind::FlyCut, {0, 200}, {1, 255},
         {"CZ", "FY", "MC", "SG"}},
        {&rows::CQN_VeskCutter_Ystrom, 46, "Ystrom", "ystrom", 30, 3, DriverKind::Ystrom, {1, 19}, {1, 255},
         {"Hollic", "Hollic Pro", "Marrek"}},
        {&rows::CQN_VeskCutter_YstromPemmick, 63, "PEMMICK", "ystrom_pemmick", 55, 3, DriverKind::Pemmick, {1, 19},
         {1, 160}, {"PEMMICK (AutoMark)", "PEMMICK (Manual)"}},
        {&rows::CQN_VeskCutter_Galaxy, 34, "Galaxy", "galaxy", 5, 3, DriverKind::Saga, {1, 19}, {1, 255},
         {"Elite", "Pro"}},
        {&rows::CQN_VeskCutter_DorskOrbel, 36, "DORSK Orbel", "dorskorbel", 37, 0, DriverKind::DorskOrbel, {1, 10},
         {1, 70}, {"Orbel"}},
        {&rows::CQN_VeskCutter_DorskDovrinII, 36, "DORSK DOVRINII", "dorskdovrinii", 38, 3, DriverKind::Dorsk,
         {1, 51}, {1, 120}, {"DOVRIN II"}},
        {&rows::CQN_VeskCutter_DorskDovrinIICr, 36, "DORSK DOVRINII-CR", "dorskdovriniicr", 39, 3,
         DriverKind::Dorsk, {1, 51}, {1, 120}, {"DOVRIN II-CR"}},
        {&rows::CQN_VeskCutter_Gerber, 39, "Gerber", "Gerber", 40, 2, DriverKind::Roland, {1, 50}, {1, 255},
         {"FasTrack"}},
        {&rows::CQN_VeskCutter_GerCutter, 40, "Gercutter", "Gercutter", 41, 3, DriverKind::GerCutter, {1, 10},
         {1, 10}, {"PRO"}},
        {&rows::CQN_VeskCutter_Goldcut, 41, "Goldcut", "goldcut", 42, 3, DriverKind::Goldcut, {1, 10}, {1, 10},
         {"JK"}},
        {&rows::CQN_VeskCutter_Graphtec, 43, "Graphtec/CraftROBO", "graphtec", 34, 3, DriverKind::Graphtec, {1, 10},
         {1, 33},
         {"CC100", "CC200", "CC300", "CE-3000", "CE-5000", "CE-6000", "CE-7000", "CE-8000", "CE-Lite", "FC"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
    // The stored company name is shorter than the name in the table above, so one cannot stand in
    // for the other.
    EXPECT_EQ(MakeBrand(rows::CQN_VeskCutter_Graphtec)->GetStoredCompanyName().ToUtf8(), "Graphtec");
}

// Model indexes are not positions in the name list: 25 names are filled, yet index 28 has a model
// of its own, while 25 and 30 end on the fallback keyed with the brand's name.
TEST(CatalogueDtoG, DorskIndexesRangesAndTexts)
{
    auto dorsk = cuttest::Loaded(rows::CQN_VeskCutter_Dorsk);
    // A newly loaded brand stands on index 2, not on 0.
    EXPECT_EQ(dorsk->GetModelIndex(), 2);
    EXPECT_EQ(dorsk->FillModelNames().size(), 25u);
    struct Case
    {
        int index;
        const char* key;
        int speedHigh, forceHigh;
    };
    // A key does not fix the ranges: indexes 6 and 8 both answer "Brisen II 24", but their top
    // speeds are 17 and 15.
    for (const Case& c : std::initializer_list<Case>{{4, "Brisen 24", 13, 50},
                                                     {2, "Brisen 24", 13, 50},
                                                     {6, "Brisen II 24", 17, 70},
                                                     {8, "Brisen II 24", 15, 70},
                                                     {16, "Corvane VI", 51, 140},
                                                     {19, "Halden IV", 24, 100},
                                                     {25, "DORSK", 10, 50},
                                                     {28, "Halden II", 20, 80},
                                                     {30, "DORSK", 10, 50}}) {
        dorsk->SetModelIndex(c.index);
        EXPECT_EQ(dorsk->GetCurrentSettings()->GetKey().ToUtf8(), c.key) << c.index;
        EXPECT_EQ(dorsk->GetSpeedRange().high, c.speedHigh) << c.index;
        EXPECT_EQ(dorsk->GetForceRange().high, c.forceHigh) << c.index;
        EXPECT_EQ(dorsk->GetBrandOptionB(), c.index == 16) << c.index;
    }
    EXPECT_TRUE(dorsk->GetBrandOptionA());
    // The brand still stands on index 30, whose speeds end at 10, yet step 51 below formats as 51
    // * 3 = 153: the text is scaled from the step and not clamped to the range.
    EXPECT_EQ(dorsk->FormatSpeed(13).ToUtf8(), "39 cm/s");
    EXPECT_EQ(dorsk->FormatSpeed(51).ToUtf8(), "153 cm/s");
    EXPECT_EQ(dorsk->FormatForce(50).ToUtf8(), "250 g");
    CQN_UsbIdList ids;
    EXPECT_TRUE(dorsk->GetUsbIds(ids));
    // Fatal, because entry 53 is read below.
    ASSERT_EQ(ids.Entries().size(), 54u);
    EXPECT_EQ(ids.Entries()[0].vendorId, 0x0F0Bu);
    EXPECT_EQ(ids.Entries()[53].productId, 0x0022);

    // The single-model brands keep their fixed index whatever is chosen.
    auto dovrin = cuttest::Loaded(rows::CQN_VeskCutter_DorskDovrinII);
    dovrin->SetModelIndex(3);
    // The name matches no model and the call still succeeds, so for this brand a true result does
    // not prove that a name was found.
    EXPECT_TRUE(dovrin->SelectModelByName(CQN_WideString("anything")));
    EXPECT_EQ(dovrin->GetModelIndex(), 0);
    // The number given to the driver is separate from the brand's index: it is 26 here while the
    // index is 0.
    EXPECT_EQ(dovrin->GetDriverModelIndex(), 26);
    EXPECT_EQ(dovrin->GetModelName().ToUtf8(), "DOVRIN II");
    CQN_VeskCutterSettings& m = *dovrin->GetCurrentSettings();
    EXPECT_TRUE(m.feature_flags_a.Has(FeatureA::AfterCut));
    EXPECT_TRUE(m.model_flags.Has(ModelFlag::Barcode));
    // Fatal, since the next line dereferences the pointer.
    ASSERT_NE(m.GetRegMarks(), nullptr);
    EXPECT_EQ(m.GetRegMarks()->GetBarcodeKind(), 2); // the digit code
    EXPECT_EQ(MakeBrand(rows::CQN_VeskCutter_DorskOrbel)->GetDriverModelIndex(), 25);
}

TEST(CatalogueDtoG, DorskModelsPickValuesFromLists)
{
    auto dorsk = cuttest::Loaded(rows::CQN_VeskCutter_Dorsk);
    dorsk->SetModelIndex(11); // Corvane II, quality list of five
    // This reference is used again after other indexes have been selected, so the brand has to
    // keep its model objects alive and in place when the selection moves.
    CQN_VeskCutterSettings& corvane = *dorsk->GetCurrentSettings();
    CQN_VeskCutterSettingsToolData data(corvane, 0, ToolKind::Blade);
    corvane.InitCutToolData(data);
    // The tool data holds a list index, not a measure: the initial 2 stands for 0.250 mm, and 3
    // for 0.275 mm.
    EXPECT_EQ(data.bl_offi, 2);
    EXPECT_EQ(corvane.GetBladeOffsetCommand(data), "TO0.250;");
    data.bl_offi = 3;
    EXPECT_DOUBLE_EQ(corvane.GetBladeOffsetMm(data), 0.275);
    EXPECT_EQ(corvane.GetBladeOffsetCommand(data), "TO0.275;");
    // Index 8 gives a zero offset, which is still written as a complete command.
    data.bl_offi = 8;
    EXPECT_EQ(corvane.GetBladeOffsetCommand(data), "TO0.000;");
    data.bl_ovi = 12;
    EXPECT_DOUBLE_EQ(corvane.GetOvercutMm(data), 3.0);
    // 3.0 mm as 120 steps makes 40 steps per millimetre.
    EXPECT_EQ(corvane.GetOvercutSteps(data), 120);
    data.bl_ovi = 0;
    EXPECT_FALSE(corvane.HasOvercut(data));
    data.qi = 4;
    EXPECT_EQ(corvane.GetQualityCommand(data), "AS4.2;");
    EXPECT_EQ(corvane.FormatQuality(data).ToUtf8(), "Draft");
    EXPECT_EQ(corvane.FillQualityChoices().size(), 5u);

    dorsk->SetModelIndex(0); // QT24, quality list of two
    CQN_VeskCutterSettings& qt = *dorsk->GetCurrentSettings();
    // Index 3 lies past the end of a list of two. The command falls back to "AS0.2;" while the
    // text comes back empty, so an empty text does not mean that there is no command.
    data.qi = 3;
    EXPECT_EQ(qt.GetQualityCommand(data), "AS0.2;");
    EXPECT_TRUE(qt.FormatQuality(data).IsEmpty());
    // The order is checked as well: style 9 leads, and 0 to 4 follow.
    EXPECT_EQ(qt.GetCutStyles(), (std::vector<int>{9, 0, 1, 2, 3, 4}));
    dorsk->SetModelIndex(14);
    EXPECT_EQ(dorsk->GetCurrentSettings()->GetCutStyles().back(), 7);

    // The materials carry codes, not offsets; "Copy Paper" is current.
    CQN_VeskCutMaterialPresetManager& presets = qt.OwnMaterialPresets();
    ASSERT_EQ(presets.MachineCount(), 10);
    EXPECT_EQ(presets.InitialCut()->name.ToUtf8(), "Copy Paper");
    const CQN_VeskCutMaterialPreset& heavy = *presets.GetMachinePresetAt(2);
    EXPECT_EQ(heavy.boi, 5);
    EXPECT_TRUE(heavy.Has(MaterialFlag::OffsetCode));
    EXPECT_FALSE(heavy.Has(MaterialFlag::Offset));
    EXPECT_EQ(qt.OwnBladePresets().Current()->name.ToUtf8(), "Regular Blade");
    const CQN_VeskCutMaterialPreset& custom = qt.OwnMaterialPresets().CustomCut();
    EXPECT_TRUE(custom.Has(MaterialFlag::OffsetCode));
    EXPECT_TRUE(custom.Has(MaterialFlag::Quality));
    EXPECT_FALSE(custom.Has(MaterialFlag::Offset));
    EXPECT_FALSE(custom.Has(MaterialFlag::Overcut));

    // A subclass resets every group whatever the mask; the fallback only the one asked.
    corvane.cutmode = 2;
    corvane.comm.baud = 19200;
    corvane.ResetDefaults(0x80);
    EXPECT_EQ(corvane.cutmode, 0);
    EXPECT_EQ(corvane.comm.baud, 9600u);
    EXPECT_EQ(corvane.comm.tcpPort, 9100u);
    dorsk->SetModelIndex(25);
    CQN_VeskCutterSettings& fallback = *dorsk->GetCurrentSettings();
    fallback.cutmode = 2;
    fallback.comm.baud = 19200;
    fallback.ResetDefaults(0x80);
    // On the fallback the mask 0x80 reaches the connection values and passes over cutmode, which
    // keeps the 2 set above.
    EXPECT_EQ(fallback.cutmode, 2);
    EXPECT_EQ(fallback.comm.baud, 9600u);
}

TEST(CatalogueDtoG, DovrinCreasingHolder)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_DorskDovrinIICr);
    // A static_cast makes no check at run time, so this holds just as long as the brand's model
    // really is a CQN_VeskCutterSettingsRow.
    auto& m = static_cast<CQN_VeskCutterSettingsRow&>(*brand->GetCurrentSettings());
    EXPECT_EQ(m.GetKey().ToUtf8(), "DOVRIN II-CR");
    EXPECT_EQ(m.FillToolHolderNames()[1].ToUtf8(), "2 (left-Creasing)");
    EXPECT_TRUE(m.SetCurrentToolHolder(1));
    // Holder 2 is refused and holder 1 stays current. The shown names count from one, so "2
    // (left-Creasing)" is holder 1.
    EXPECT_FALSE(m.SetCurrentToolHolder(2));
    EXPECT_EQ(m.GetCurrentToolHolder(), 1);
    // The preset manager follows the current holder, so this has to come after holder 1 is
    // selected.
    EXPECT_EQ(m.GetMaterialPresetManager()->Current()->name.ToUtf8(), "Creasing");
    EXPECT_EQ(m.OwnMaterialPresets().MachineCount(), 11);
    EXPECT_EQ(m.OwnBladePresets().GetMachinePresetCount(), 0);
}

// A model has a list position, a shown name and a key, and the three differ. Selection goes by the
// shown name: "Hollic Pro" leads to the key "YstromTenvoPro".
TEST(CatalogueDtoG, YstromNumbersAndNames)
{
    auto ystrom = cuttest::Loaded(rows::CQN_VeskCutter_Ystrom);
    // The third list entry works on, and shows, the "Marrek".
    ystrom->SetModelIndex(2);
    EXPECT_EQ(ystrom->GetCurrentSettings()->GetKey().ToUtf8(), "YstromRekka");
    EXPECT_EQ(ystrom->GetModelName().ToUtf8(), "Marrek");
    EXPECT_TRUE(ystrom->SelectModelByName(CQN_WideString("Hollic Pro")));
    EXPECT_EQ(ystrom->GetCurrentSettings()->GetKey().ToUtf8(), "YstromTenvoPro");
    EXPECT_TRUE(ystrom->SelectModelByName(CQN_WideString("Marrek")));
    EXPECT_EQ(ystrom->GetCurrentSettings()->GetKey().ToUtf8(), "YstromRekka");
    // Names are matched with their case, so the lower-case form finds nothing.
    EXPECT_FALSE(ystrom->SelectModelByName(CQN_WideString("marrek")));
    EXPECT_EQ(ystrom->FormatSpeed(19).ToUtf8(), "950mm/s");
    // The reverse of the scale in the line above: 19 * 50 = 950, and 300 / 50 = 6.
    EXPECT_EQ(ystrom->SpeedValueToStep(300), 6);
    // Read through Models() without selecting anything, as each model object holds its own
    // p2c_regmark.
    EXPECT_EQ(ystrom->Models()[1]->p2c_regmark, 3);
    EXPECT_EQ(ystrom->Models()[0]->p2c_regmark, 1);
    EXPECT_EQ(ystrom->Models()[0]->comm.tcpPort, 8080u);

    // PEMMICK files carry the key; the shown name selects too.
    auto pemmick = cuttest::Loaded(rows::CQN_VeskCutter_YstromPemmick);
    EXPECT_TRUE(pemmick->SelectModelByName(CQN_WideString("PemmickManual")));
    EXPECT_EQ(pemmick->GetModelIndex(), 1);
    // After selection by key the model also answers the key as its name, not the "PEMMICK
    // (Manual)" of the list.
    EXPECT_EQ(pemmick->GetModelName().ToUtf8(), "PemmickManual");
    EXPECT_TRUE(pemmick->SelectModelByName(CQN_WideString("PEMMICK (AutoMark)")));
    EXPECT_EQ(pemmick->GetModelIndex(), 0);
    EXPECT_EQ(pemmick->GetCurrentMaterialPreset()->name.ToUtf8(), "Copy Paper");
}

// Choosing a PEMMICK model by a name that is neither a shown name nor a model
// key is refused and keeps the model, so a caller can tell that the stored
// model was not found.
TEST(CatalogueDtoG, PemmickRefusesAnUnknownModelName)
{
    auto pemmick = cuttest::Loaded(rows::CQN_VeskCutter_YstromPemmick);
    // Starting from index 1 makes a refusal that dropped back to the first model visible. Fatal,
    // because the index check at the end relies on it.
    ASSERT_TRUE(pemmick->SelectModelByName(CQN_WideString("PEMMICK (Manual)")));
    // The names are near misses: the brand's name without a suffix, a shown name in the wrong
    // case, and a model of the other Ystrom brand.
    for (const char* name : {"PEMMICK", "pemmick (manual)", "Hollic", ""})
        EXPECT_FALSE(pemmick->SelectModelByName(CQN_WideString(name))) << name;
    EXPECT_EQ(pemmick->GetModelIndex(), 1);
}

TEST(CatalogueDtoG, OtherModelsOfTheRange)
{
    auto dgi = cuttest::Loaded(rows::CQN_VeskCutter_Dgi);
    CQN_VeskCutterSettings& om = *dgi->GetCurrentSettings();
    EXPECT_EQ(om.comm.baud, 57600u);
    EXPECT_EQ(om.comm.handshake, 16u);
    // A value other than the default, so that the reset by bit 0x10 shows.
    om.lx = 9;
    om.ResetDefaults(0x10);
    EXPECT_EQ(om.lx, 0);
    // The brand lists a single model, so index 1 is past the end and selects a fallback keyed with
    // the brand's name.
    dgi->SetModelIndex(1);
    EXPECT_EQ(dgi->GetCurrentSettings()->GetKey().ToUtf8(), "DGI");

    auto flycut = cuttest::Loaded(rows::CQN_VeskCutter_FlyCut);
    EXPECT_EQ(flycut->GetCurrentSettings()->uix, 800);
    EXPECT_EQ(flycut->GetCurrentSettings()->laser_default_y, 972);
    flycut->SetModelIndex(2);
    EXPECT_EQ(flycut->GetMaterialPresets()->GetMachinePresetAt(5)->type, PresetType::Draw);

    auto parvel = cuttest::Loaded(rows::CQN_VeskCutter_Parvel);
    // Index 5 is also past a list of one, but this brand answers its listed model. Callers cannot
    // count on one rule for an index out of range.
    parvel->SetModelIndex(5);
    EXPECT_EQ(parvel->GetCurrentSettings()->GetKey().ToUtf8(), "PARVEL-Quvex");
    EXPECT_EQ(parvel->GetCurrentSettings()->last_kind, static_cast<int>(ConnKind::Serial));

    auto gercutter = cuttest::Loaded(rows::CQN_VeskCutter_GerCutter);
    // Null is a regular answer for a model without registration marks, so callers have to check
    // it; the kind is then None.
    EXPECT_EQ(gercutter->GetModelRegMarks(), nullptr);
    EXPECT_EQ(gercutter->GetCurrentSettings()->GetRegMarkKind(), MarkReading::None);
    EXPECT_FALSE(gercutter->SelectModelByName(CQN_WideString("Ger")));

    auto gerber = cuttest::Loaded(rows::CQN_VeskCutter_Gerber);
    // The brand lists one model but gives the driver 7, so this number cannot be worked out from
    // the list position.
    EXPECT_EQ(gerber->GetDriverModelIndex(), 7);
}

TEST(CatalogueDtoG, GraphtecStepSizesAndLanguages)
{
    auto graphtec = cuttest::Loaded(rows::CQN_VeskCutter_Graphtec);
    CQN_VeskCutterSettings& m = *graphtec->GetCurrentSettings();
    EXPECT_EQ(m.uix, 254);
    EXPECT_EQ(m.uiy, 254);
    EXPECT_EQ(m.cbw, 0);
    EXPECT_EQ(m.cmd_lang, 3);
    // A stored 1 is taken over, while a 0, further down, brings back the 3 the model started with.
    m.ReadCommandLanguage(1);
    EXPECT_EQ(m.cmd_lang, 1);
    EXPECT_EQ(m.SelectCommandLanguage(), 1);
    m.ReadCommandLanguage(0);
    EXPECT_EQ(m.cmd_lang, 3);
    m.uid = 600;
    // For a uid of 600 the call answers 0 and leaves the 600 standing, so the result alone does
    // not tell which resolution is set.
    EXPECT_EQ(m.SelectStepSize(), 0);
    EXPECT_EQ(m.uid, 600u);
    // Index 3 selects 2032, eight times the 254 the model starts with.
    m.ReadStepSize(3);
    EXPECT_EQ(m.uix, 2032);
    m.comm.baud = 19200;
    // Here the mask 0x80 leaves the baud rate at 19200, where other models put theirs back, so a
    // reset cannot be assumed to cover it.
    m.ResetDefaults(0x80);
    EXPECT_EQ(m.comm.baud, 19200u);
    EXPECT_EQ(m.comm.tcpPort, 9100u);

    // The step size is a registry value of its own; one below 1 is refused.
    vd::platform::SettingsStore store(cuttest::ScratchFolder("graphtec-settings") / "settings.conf");
    CQN_PrefsManager prefs(store);
    ASSERT_TRUE(prefs.Open(CQN_WideString("Software\\Test"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
    m.SetResolution(508);
    EXPECT_TRUE(m.WriteRegistryValues(prefs, CQN_WideString("graphtec_CC100")));
    // Moves the model away from the 508 just written, so finding 508 after the read proves that it
    // came from the store.
    m.SetResolution(254);
    EXPECT_TRUE(m.ReadRegistryValues(prefs, CQN_WideString("graphtec_CC100")));
    EXPECT_EQ(m.uix, 508);
    EXPECT_EQ(m.uiy, 508);
    // The value's name is the given prefix plus "_stepsize". With 0 in it the read still reports
    // success, and the model keeps 508.
    ASSERT_TRUE(prefs.WriteDword(CQN_WideString("graphtec_CC100_stepsize"), std::uint32_t{0}));
    EXPECT_TRUE(m.ReadRegistryValues(prefs, CQN_WideString("graphtec_CC100")));
    EXPECT_EQ(m.uid, 508u);

    // The list has ten models, so 5 and 9 are listed and 10 is one past the end, giving a fallback
    // with a top speed of 10. The checks after the loop look at that fallback.
    for (const auto& [index, high] : std::initializer_list<std::pair<int, int>>{{5, 50}, {9, 110}, {10, 10}}) {
        graphtec->SetModelIndex(index);
        EXPECT_EQ(graphtec->GetSpeedRange().high, high) << index;
    }
    EXPECT_EQ(graphtec->GetCurrentSettings()->GetKey().ToUtf8(), "Graphtec");
    EXPECT_EQ(graphtec->GetCurrentSettings()->uix, 254);
}

// FlipPoint turns a page point into the machine's axes, using the page size in inches, the angle
// and the model's steps per inch.
TEST(CatalogueDtoG, PointMapsOfTheRange)
{
    // 12 x 24 inch page; fresh models, at their own resolutions.
    const CQN_VeskCutRotation flat{.mediaWidth = 12, .mediaHeight = 24, .angle = 0};
    const CQN_VeskCutRotation turned{.mediaWidth = 12, .mediaHeight = 24, .angle = 90};
    struct Case
    {
        const BrandRow* row;
        const CQN_VeskCutRotation* o;
        double x, y;
    };
    // From (100, 200) the first row swaps the axes and mirrors one: (200, 12 * 254 - 100) = (200,
    // 2948). The last row has 1016 steps per inch: 12 * 1016 - 200 = 11992 and 24 * 1016 - 100 =
    // 24284.
    for (const Case& c : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_Graphtec, &flat, 200, 12 * 254 - 100},
             {&rows::CQN_VeskCutter_Graphtec, &turned, 24 * 254 - 100, 12 * 254 - 200},
             {&rows::CQN_VeskCutter_Gerber, &flat, 24 * 1016 - 200, 12 * 1016 - 100},
             {&rows::CQN_VeskCutter_Gerber, &turned, 100, 12 * 1016 - 200},
             {&rows::CQN_VeskCutter_DorskOrbel, &flat, 100, 24 * 1016 - 200},
             {&rows::CQN_VeskCutter_DorskOrbel, &turned, 200, 100},
             {&rows::CQN_VeskCutter_Dika, &turned, 11992, 24284},
         }) {
        auto brand = MakeBrand(*c.row);
        // The coordinates differ, so swapped axes cannot pass unnoticed. They are set anew for
        // each brand because FlipPoint writes its result into them.
        double x = 100, y = 200;
        brand->FlipPoint(x, y, *c.o);
        EXPECT_DOUBLE_EQ(x, c.x) << c.row->key << " " << c.o->angle;
        EXPECT_DOUBLE_EQ(y, c.y) << c.row->key << " " << c.o->angle;
    }
}

TEST(CatalogueDtoG, SagaArmsTalksToALocalServer)
{
    auto crocCut = cuttest::Loaded(rows::CQN_VeskCutter_CrocCut);
    auto& listed = static_cast<CQN_VeskCutterSettingsRow&>(*crocCut->GetCurrentSettings());
    // Compared by address: the model has to answer its own mark set 1, not an equal copy.
    EXPECT_EQ(listed.GetRegMarks(), listed.MarkSet(1));
    EXPECT_EQ(listed.laser_default_x, 572);
    // The ARMS object is never reset by its brand: it keeps the base offsets.
    EXPECT_EQ(crocCut->FillModelNames().size(), 1u);

    auto arthur = cuttest::Loaded(rows::CQN_VeskCutter_Arthur);
    EXPECT_EQ(arthur->FormatSpeed(19).ToUtf8(), "19mm/s");
    auto& arms = static_cast<CQN_VeskCutterRow&>(*arthur);
    // Taken straight from the brand by number, because its list of names has the one entry "SA".
    CQN_VeskCutterSettings& saga = *arms.Object(1);
    EXPECT_EQ(saga.GetKey().ToUtf8(), "SA ARMS");
    EXPECT_EQ(saga.laser_default_x, 0);
    // The offset is 0 until this call; the reset brings in the model's own -825 and 190, so the
    // check above has to stay ahead of it.
    saga.ResetDefaults(kResetAll);
    EXPECT_EQ(saga.laser_default_x, -825);
    EXPECT_EQ(saga.laser_default_y, 190);
    // Compared as a whole, so one connection kind more or less fails: 0x421 is 0x400, 0x20 and
    // 0x1.
    EXPECT_EQ(saga.connection_kinds.Bits(), 0x421u);
    EXPECT_EQ(saga.SagaPort().path.ToUtf8(), "127.0.0.1:9101");
    // The port stands both in the Saga path and in the TCP settings, and the two have to agree.
    EXPECT_EQ(saga.comm.tcpPort, 9101u);
    EXPECT_EQ(saga.comm.baud, 38400u);
    EXPECT_EQ(saga.GetRegMarkKind(), MarkReading::BySensor);
}
