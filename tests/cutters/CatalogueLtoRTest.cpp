// The brands from Liyu to Roland and their models, against the values of
// their machines.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(CatalogueLtoR, BrandsAnswerTheirIdentity)
{
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_Liyu, 64, "Liyu", "liyu", 56, 3, DriverKind::Liyu, {1, 10}, {1, 10},
         {"DF", "HC", "HC-AF", "HF", "HT", "SC-A", "SC-AM", "SC-E", "SC-L", "TC", "TC-A", "TC-AA"}},
        {&rows::CQN_VeskCutter_Marsh, 67, "Marsh", "marsh", 48, 3, DriverKind::Marsh, {1, 10}, {1, 10},
         {"Stencil Express"}},
        {&rows::CQN_VeskCutter_Quellmark, 68, "Quellmark", "quellmark", 59, 3, DriverKind::Quellmark, {1, 10},
         {1, 10}, {"Tollan2000"}},
        {&rows::CQN_VeskCutter_MoMo, 70, "MoMo", "momo", 60, 3, DriverKind::Jinka, {1, 12}, {1, 160},
         {"H", "MM-CAH", "MM-VAD", "MM-VAH"}},
        {&rows::CQN_VeskCutter_Moritzu, 73, "Moritzu", "moritzu", 33, 3, DriverKind::Jinka, {1, 10}, {1, 10},
         {"KS", "KSX"}},
        {&rows::CQN_VeskCutter_Muse, 74, "MUSE", "muse", 62, 3, DriverKind::SkyCut, {1, 12}, {1, 160},
         {"ARTisan", "M"}},
        {&rows::CQN_VeskCutter_Mutoh, 75, "Mutoh", "mutoh", 63, 3, DriverKind::Mutoh, {1, 51}, {1, 120},
         {"Kona", "SC", "VC"}},
        {&rows::CQN_VeskCutter_MyCut, 76, "MyCut", "mycut", 33, 3, DriverKind::MyCut, {0, 200}, {1, 255},
         {"CA", "CY", "MC", "MG", "MH", "MK", "MSG"}},
        {&rows::CQN_VeskCutter_MyDigiDi, 77, "MyDigiDi", "mydigidi", 65, 3, DriverKind::Pemmick, {1, 19}, {1, 160},
         {"Curve", "Pro"}},
        {&rows::CQN_VeskCutter_OmniSignPlus, 78, "OmniSign Plus", "omnisignplus", 30, 3, DriverKind::OmniSignPlus,
         {1, 19}, {1, 255}, {"PRO"}},
        {&rows::CQN_VeskCutter_Pazzles, 79, "Pazzles Inspiration", "pazzles", 67, 1, DriverKind::Pazzles, {1, 5},
         {1, 50}, {"Inspiration"}},
        {&rows::CQN_VeskCutter_PazzlesVue, 80, "Pazzles Vue", "pazzlesvue", 68, 1, DriverKind::PazzlesVue, {1, 5},
         {1, 50}, {"Vue"}},
        {&rows::CQN_VeskCutter_PazzlesMighty, 81, "Pazzles Mighty Cutter", "pazzlesmighty", 67, 3,
         DriverKind::PazzlesMighty, {1, 10}, {1, 10}, {"Mighty Cutter"}},
        {&rows::CQN_VeskCutter_PCut, 82, "Creation PCut", "creationpcut", 69, 3, DriverKind::PCut, {1, 10},
         {1, 10}, {"CB", "CR", "CS", "CT", "CTN", "CTO"}},
        {&rows::CQN_VeskCutter_PixMax, 83, "PixMax", "pixmax", 70, 3, DriverKind::PixMax, {1, 10}, {1, 10},
         {"721"}},
        {&rows::CQN_VeskCutter_PlotterGeneric, 84, "Plotter Generic", "plottergeneric", 33, 3,
         DriverKind::PlotterGeneric, {0, 200}, {1, 255}, {"HPGL", "DMPL"}},
        {&rows::CQN_VeskCutter_Polaris, 85, "Polaris", "polaris", 71, 3, DriverKind::Kaspel, {0, 200}, {1, 255},
         {"PL"}},
        {&rows::CQN_VeskCutter_PowerCut, 86, "PowerCut", "powercut", 72, 3, DriverKind::PowerCut, {1, 10}, {1, 10},
         {"440BT", "740BT", "DF", "NPC"}},
        {&rows::CQN_VeskCutter_Rabbit, 89, "Rabbit", "Rabbit", 76, 3, DriverKind::Rabbit, {1, 10}, {1, 10},
         {"HX-G", "HX-N"}},
        {&rows::CQN_VeskCutter_Ramtin, 90, "Ramtin", "ramtin", 77, 3, DriverKind::Ramtin, {1, 10}, {1, 10},
         {"UK360", "UK720", "UK1350"}},
        {&rows::CQN_VeskCutter_Redsail, 91, "Redsail", "redsail", 78, 3, DriverKind::Redsail, {1, 60}, {1, 50},
         {"RS"}},
        {&rows::CQN_VeskCutter_Refine, 92, "Refine", "refine", 79, 3, DriverKind::Refine, {1, 10}, {1, 10},
         {"ECO", "EH", "EU", "MH", "Pro"}},
        {&rows::CQN_VeskCutter_Rheinstern, 93, "Rheinstern", "rheinstern", 80, 3, DriverKind::Rheinstern, {1, 10},
         {1, 10}, {"LB"}},
        {&rows::CQN_VeskCutter_Rohs, 94, "ROHS", "rohs", 81, 3, DriverKind::Jinka, {1, 10}, {1, 10},
         {"MH", "MT", "PE", "XE"}},
        {&rows::CQN_VeskCutter_Roland, 95, "Roland", "Roland", 82, 2, DriverKind::Roland, {1, 50}, {1, 255},
         {"CM", "CX", "GR", "GR2", "GS", "GX", "GX-24", "PNC", "STIKA"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
}

TEST(CatalogueLtoR, DefaultsOfTheMachines)
{
    auto liyu = cuttest::Loaded(rows::CQN_VeskCutter_Liyu);
    CQN_VeskCutterSettings& df = *liyu->GetCurrentSettings();
    EXPECT_EQ(df.uix, 998);
    EXPECT_EQ(df.uiy, 998);
    EXPECT_EQ(df.comm.baud, 9600u);
    EXPECT_EQ(df.comm.handshake, 1u);
    EXPECT_EQ(df.cutmode, static_cast<int>(CutMode::Origin));
    df.lx = 5;
    df.ResetDefaults(0x10);
    EXPECT_EQ(df.lx, 0);
    liyu->SetModelIndex(12);
    EXPECT_EQ(liyu->GetCurrentSettings()->GetKey().ToUtf8(), "Liyu");
    liyu->GetCurrentSettings()->ResetDefaults(0x10);
    EXPECT_EQ(liyu->GetCurrentSettings()->lx, 445);
    liyu->SetModelIndex(9);
    EXPECT_EQ(liyu->GetCurrentSettings()->default_blade_offset, 0);

    auto vue = cuttest::Loaded(rows::CQN_VeskCutter_PazzlesVue);
    CQN_VeskCutterSettings& v = *vue->GetCurrentSettings();
    EXPECT_EQ(v.uid, 1595u);
    EXPECT_EQ(v.uix, 1596);
    EXPECT_EQ(v.uiy, 1613);
    EXPECT_EQ(v.connection_kinds.Bits(), static_cast<std::uint32_t>(ConnBit::Usb));
    EXPECT_EQ(v.p2c_regmark, 5);
    EXPECT_EQ(vue->MarginLeft(), 0.1);
    EXPECT_EQ(v.OwnMaterialPresets().InitialCut()->name.ToUtf8(), "Copy Paper");

    auto pazzles = cuttest::Loaded(rows::CQN_VeskCutter_Pazzles);
    EXPECT_EQ(pazzles->GetModelRegMarks(), nullptr);
    CQN_VeskCutMaterialPresetManager& p = *pazzles->GetMaterialPresets();
    ASSERT_EQ(p.MachineCount(), 7);
    EXPECT_EQ(p.GetMachinePresetAt(6)->type, PresetType::Cut);

    auto mycut = cuttest::Loaded(rows::CQN_VeskCutter_MyCut);
    auto& mc = static_cast<CQN_VeskCutterSettingsRow&>(*mycut->GetCurrentSettings());
    mc.ResetDefaults(0x1000);
    EXPECT_EQ(mc.last_kind, static_cast<int>(ConnKind::Serial));
    mc.p2c_regmark = 15;
    EXPECT_EQ(mc.GetRegMarks(), mc.MarkSet(1));
    mc.p2c_regmark = 3;
    EXPECT_EQ(mc.GetRegMarks(), mc.MarkSet(0));

    auto quellmark = cuttest::Loaded(rows::CQN_VeskCutter_Quellmark);
    EXPECT_FALSE(quellmark->SelectModelByName(CQN_WideString("Kelvard")));
    EXPECT_TRUE(quellmark->SelectModelByName(CQN_WideString("Tollan2000")));
    EXPECT_EQ(quellmark->GetModelIndex(), 0);
    CQN_VeskCutterSettings& q = *quellmark->GetCurrentSettings();
    q.cmd_lang = 0;
    q.p2c_regmark = 8;
    q.ResetDefaults(0x2000 | 0x4);
    EXPECT_EQ(q.cmd_lang, 1);
    EXPECT_EQ(q.p2c_regmark, 8);
}

TEST(CatalogueLtoR, BrandsThatDecideByModel)
{
    auto mutoh = cuttest::Loaded(rows::CQN_VeskCutter_Mutoh);
    mutoh->SetModelIndex(2);
    EXPECT_EQ(mutoh->GetBrandId(), 36u);
    EXPECT_EQ(mutoh->GetDriverModelIndex(), 13);
    EXPECT_EQ(mutoh->GetDriverKind(), DriverKind::Dorsk);
    auto& vc = static_cast<CQN_VeskCutterSettingsRow&>(*mutoh->GetCurrentSettings());
    EXPECT_EQ(vc.GetKey().ToUtf8(), "VC");
    EXPECT_EQ(vc.GetRegMarks(), vc.MarkSet(1));
    mutoh->SetModelIndex(1);
    EXPECT_EQ(mutoh->GetBrandId(), 75u);
    EXPECT_EQ(mutoh->GetDriverModelIndex(), 1);
    EXPECT_EQ(mutoh->GetDriverKind(), DriverKind::Mutoh);

    auto momo = cuttest::Loaded(rows::CQN_VeskCutter_MoMo);
    for (const auto& [index, key, driver] : std::initializer_list<std::tuple<int, const char*, DriverKind>>{
             {0, "H", DriverKind::Jinka}, {2, "MM-VAD", DriverKind::SkyCut}, {3, "MM-VAH", DriverKind::SkyCut},
             {4, "MM-CAH", DriverKind::SkyCut}}) {
        momo->SetModelIndex(index);
        EXPECT_EQ(momo->GetCurrentSettings()->GetKey().ToUtf8(), key) << index;
        EXPECT_EQ(momo->GetDriverKind(), driver) << index;
    }
    CQN_VeskCutterSettings& m = *momo->GetCurrentSettings();
    EXPECT_TRUE(m.SetCurrentToolHolder(1));
    EXPECT_FALSE(m.SetCurrentToolHolder(2));
    EXPECT_EQ(m.GetMaterialPresetManager(), m.GetHolderMaterialPresetManager(1));

    auto moritzu = cuttest::Loaded(rows::CQN_VeskCutter_Moritzu);
    moritzu->SetModelIndex(1);
    EXPECT_EQ(moritzu->GetDriverModelIndex(), 0);
    EXPECT_EQ(moritzu->GetModelIndex(), 1);

    auto ramtin = cuttest::Loaded(rows::CQN_VeskCutter_Ramtin);
    EXPECT_TRUE(ramtin->SelectModelByName(CQN_WideString("UK1350")));
    EXPECT_EQ(ramtin->GetModelIndex(), 2);
    EXPECT_EQ(ramtin->GetModelName().ToUtf8(), "UK1350");
    EXPECT_EQ(ramtin->GetCurrentSettings()->GetKey().ToUtf8(), "Ramtin");

    auto rheinstern = cuttest::Loaded(rows::CQN_VeskCutter_Rheinstern);
    EXPECT_EQ(rheinstern->GetModelName().ToUtf8(), "LB");
    rheinstern->SetModelIndex(3);
    EXPECT_EQ(rheinstern->GetCurrentSettings()->GetKey().ToUtf8(), "Rheinstern");

    auto digidi = cuttest::Loaded(rows::CQN_VeskCutter_MyDigiDi);
    EXPECT_EQ(digidi->GetCurrentSettings()->GetKey().ToUtf8(), "Curve");
    EXPECT_EQ(digidi->GetCurrentSettings()->GetMaterialPresetFileName().ToUtf8(), "Cut_MyDigiDi.xml");
    EXPECT_EQ(digidi->FormatSpeed(6).ToUtf8(), "300mm/s");
}

TEST(CatalogueLtoR, RolandModels)
{
    auto roland = cuttest::Loaded(rows::CQN_VeskCutter_Roland);
    EXPECT_EQ(roland->GetModelIndex(), 0);
    struct Case
    {
        int index;
        const char* key;
        StepRange speed, force;
        int origin;
        FamilyCode family;
    };
    for (const Case& c : std::initializer_list<Case>{{3, "GR2", {3, 153}, {5, 600}, 2, FamilyCode::StepX},
                                                     {5, "GX", {1, 85}, {20, 350}, 2, FamilyCode::StepX},
                                                     {8, "STIKA", {12, 40}, {1, 255}, 0, FamilyCode::StepY},
                                                     {9, "GX", {1, 50}, {1, 255}, 2, FamilyCode::StepX}}) {
        roland->SetModelIndex(c.index);
        SCOPED_TRACE(c.index);
        CQN_VeskCutterSettings& m = *roland->GetCurrentSettings();
        EXPECT_EQ(m.GetKey().ToUtf8(), c.key);
        EXPECT_EQ(roland->GetSpeedRange().low, c.speed.low);
        EXPECT_EQ(roland->GetSpeedRange().high, c.speed.high);
        EXPECT_EQ(roland->GetForceRange().low, c.force.low);
        EXPECT_EQ(roland->GetForceRange().high, c.force.high);
        EXPECT_EQ(roland->GetOriginCorner(), c.origin);
        EXPECT_EQ(m.GetFamilyCode(), c.family);
        EXPECT_EQ(m.default_blade_offset, 10);
    }
    auto& gr = static_cast<CQN_VeskCutterSettingsRow&>(*roland->Models()[2]);
    EXPECT_EQ(gr.comm.tcpPort, 8080u);
    EXPECT_FALSE(gr.connection_kinds.Has(ConnBit::Tcp));
    gr.p2c_regmark = 3;
    EXPECT_EQ(gr.GetRegMarks(), gr.MarkSet(1));
    EXPECT_EQ(gr.MarkSet(1)->GetLayoutType(), 3);
    gr.p2c_regmark = 1;
    EXPECT_EQ(gr.GetRegMarks(), gr.MarkSet(0));
    auto list = roland->CreateUsbIdList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Entries()[0].vendorId, 0x0B75u);
}

TEST(CatalogueLtoR, PointMapsOfTheRange)
{
    const CQN_VeskCutRotation flat{.mediaWidth = 12, .mediaHeight = 24, .angle = 0};
    const CQN_VeskCutRotation turned{.mediaWidth = 12, .mediaHeight = 24, .angle = 90};
    const CQN_VeskCutRotation back{.mediaWidth = 12, .mediaHeight = 24, .angle = -90};
    struct Case
    {
        const BrandRow* row;
        int index;
        const CQN_VeskCutRotation* o;
        double x, y;
    };
    for (const Case& c : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_Roland, 5, &turned, 100, 11992},
             {&rows::CQN_VeskCutter_Roland, 5, &flat, 24 * 1016 - 200, 12 * 1016 - 100},
             {&rows::CQN_VeskCutter_Roland, 8, &flat, 24 * 1016 - 200, 100},
             {&rows::CQN_VeskCutter_Roland, 8, &turned, 100, 200},
             {&rows::CQN_VeskCutter_Pazzles, 0, &flat, 12 * 1595 - 100, 200},
             {&rows::CQN_VeskCutter_Pazzles, 0, &turned, 200, 100},
             {&rows::CQN_VeskCutter_Pazzles, 0, &back, 100, 200},
             {&rows::CQN_VeskCutter_PazzlesVue, 0, &flat, 24 * 1596 - 100, 200},
             {&rows::CQN_VeskCutter_PazzlesVue, 0, &back, 200, 100},
         }) {
        auto brand = MakeBrand(*c.row);
        brand->SetModelIndex(c.index);
        double x = 100, y = 200;
        brand->FlipPoint(x, y, *c.o);
        EXPECT_DOUBLE_EQ(x, c.x) << c.row->key << " " << c.index << " " << c.o->angle;
        EXPECT_DOUBLE_EQ(y, c.y) << c.row->key << " " << c.index << " " << c.o->angle;
    }
}

TEST(CatalogueLtoR, SavedModelSurvivesARestart)
{
    // The files store the model key; these brands also show other names.
    const auto folder = cuttest::ScratchFolder("ltor-prefs");
    for (const auto& [row, index] : std::initializer_list<std::pair<const BrandRow*, int>>{
             {&rows::CQN_VeskCutter_PlotterGeneric, 1},
             {&rows::CQN_VeskCutter_Ramtin, 2},
             {&rows::CQN_VeskCutter_YstromPemmick, 1}}) {
        {
            auto brand = MakeBrand(*row);
            ASSERT_FALSE(brand->LoadPrefs(folder.string(), false));
            brand->SetModelIndex(index);
            brand->GetCurrentSettings()->comm.baud = 4800;
            ASSERT_TRUE(brand->SavePrefs(folder.string()));
        }
        auto again = MakeBrand(*row);
        EXPECT_TRUE(again->LoadPrefs(folder.string(), false)) << row->key;
        EXPECT_EQ(again->GetModelIndex(), index) << row->key;
        EXPECT_EQ(again->GetCurrentSettings()->comm.baud, 4800u) << row->key;
    }
}

TEST(CatalogueLtoR, TheShownModelNameIsTheListsTextWhileTheStoredNameStaysTheKey)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        const char* shown;
        const char* stored;
    };
    for (const auto& [row, index, shown, stored] : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_PlotterGeneric, 0, "HPGL", "PlotterGenericHpgl"},
             {&rows::CQN_VeskCutter_PlotterGeneric, 1, "DMPL", "PlotterGenericDmpl"},
             {&rows::CQN_VeskCutter_Quellmark, 1, "Pellan", "Pellan"}, // the list does not reach it
             {&rows::CQN_VeskCutter_Ramtin, 2, "UK1350", nullptr},
             {&rows::CQN_VeskCutter_Roland, 5, "GX", "GX"},
             {&rows::CQN_VeskCutter_Ystrom, 2, "Marrek", "Marrek"}, // shown in place of its key
         }) {
        auto brand = MakeBrand(*row);
        brand->SetModelIndex(index);
        EXPECT_EQ(brand->GetShownModelName().ToUtf8(), shown) << row->key << " " << index;
        if (stored != nullptr) {
            EXPECT_EQ(brand->GetModelName().ToUtf8(), stored) << row->key << " " << index;
        }
    }
}

// A Mutoh whose model index lies outside its list (a stale preference file)
// works on the "VC" settings, but only index 2 is the DORSK machine: any
// other index answers the Mutoh id, the index itself and the Mutoh driver.
TEST(CatalogueLtoR, MutohOutsideItsListIsDrivenAsAMutoh)
{
    auto mutoh = cuttest::Loaded(rows::CQN_VeskCutter_Mutoh);
    for (int index : {-1, 3, 4}) {
        mutoh->SetModelIndex(index);
        EXPECT_EQ(mutoh->GetCurrentSettings()->GetKey().ToUtf8(), "VC") << index;
        EXPECT_EQ(mutoh->GetBrandId(), 75u) << index;
        EXPECT_EQ(mutoh->GetDriverModelIndex(), index) << index;
        EXPECT_EQ(mutoh->GetDriverKind(), DriverKind::Mutoh) << index;
    }
}
