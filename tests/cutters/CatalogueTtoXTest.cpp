// The brands from Kaspel to Xyron and their models, against the values of
// their machines.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Table-driven: each case pairs a brand row with the values it should give, and ExpectBrand checks
// them one case at a time. The values are literals, not read from the row, so an edit to a row has
// to be repeated here. The first range is speed and the second force, as Panther's 51 and 120 show
// further down. The names stand in model index order, which the other tests rely on: "Q Series" is
// index 6 of Vinyl Express.
TEST(CatalogueTtoX, BrandsAnswerTheirIdentity)
{
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_Kaspel, 122, "Kaspel", "kaspel", 100, 3, DriverKind::Kaspel, {0, 200}, {1, 255},
         {"KASPEL-Senko", "KASPEL-Orvic", "KASPEL-Orvic2", "Sheet Cutter", "KASPEL-Trovik"}},
        {&rows::CQN_VeskCutter_UKCutter, 124, "UKCutter", "ukcutter", 101, 3, DriverKind::SkyCut, {1, 10}, {1, 10},
         {"C-series", "D-series", "EH", "SMURF", "V-series"}},
        {&rows::CQN_VeskCutter_Brondel, 125, "Brondel", "brondel", 102, 3, DriverKind::Brondel, {1, 10}, {1, 10},
         {"Dastrel", "Tresswick I", "Tresswick II", "Tresswick III", "Vorlan", "DRUVAN", "TAMSK", "TAMSK2",
          "Halvori", "KIRNO", "VOSSEL", "VOSSEL2", "VOSSEL3", "VOSSEL3 SE", "Morvey"}},
        {&rows::CQN_VeskCutter_BrondelGlimtor, 127, "Glimtor", "glimtor", 73, 3, DriverKind::SkyCut, {1, 800},
         {1, 800}, {"Glimtor"}},
        {&rows::CQN_VeskCutter_Vevor, 128, "Vevor", "vevor", 33, 3, DriverKind::Vevor, {1, 10}, {1, 10},
         {"375", "720", "870", "1350", "KI", "SK", "TT"}},
        {&rows::CQN_VeskCutter_VicSign, 130, "VicSign", "vicsign", 105, 3, DriverKind::VicSign, {1, 10}, {1, 10},
         {"HL", "HP", "HS", "HSF", "HSQ", "HW", "HWF", "HWQ"}},
        {&rows::CQN_VeskCutter_VinylExpress, 132, "Vinyl Express", "vinylexpress", 106, 3, DriverKind::Dorsk,
         {1, 50}, {1, 255},
         {"Enduracut 2", "Enduracut 3", "Enduracut Plus", "GRC", "Corvane II", "Lynx", "Q Series", "QE",
          "R Series"}},
        {&rows::CQN_VeskCutter_VinylExpressPanther, 36, "VinylExpress Panther", "vinylexpresspanther", 107, 3,
         DriverKind::Dorsk, {1, 51}, {1, 120}, {"Panther"}},
        {&rows::CQN_VeskCutter_VinylExpressRogue, 133, "VinylExpress Rogue", "vinylexpressoruge", 108, 3,
         DriverKind::MyCut, {0, 200}, {1, 255}, {"Rogue", "Rogue Plus", "Rogue Pro"}},
        {&rows::CQN_VeskCutter_VinylSystems, 134, "Vinyl Systems", "vinylsystems", 109, 3, DriverKind::Jinka,
         {1, 10}, {1, 10}, {"Edge", "Evo", "Specialist"}},
        {&rows::CQN_VeskCutter_Xyron, 135, "Xyron Wishblade", "xyron", 0, 0, DriverKind::Silhouette, {1, 10},
         {1, 33}, {"Wishblade"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
    // Xyron has two names: the case above expects "Xyron Wishblade", while the stored company name
    // is the short "Xyron".
    EXPECT_EQ(MakeBrand(rows::CQN_VeskCutter_Xyron)->GetStoredCompanyName().ToUtf8(), "Xyron");
}

TEST(CatalogueTtoX, FallbacksAndDriversByModel)
{
    // An index outside the model list still yields settings. Kaspel has five models, 0 to 4, so
    // both 5 and -1 come back to its first one. The other brands answer an index one past their
    // last model with an entry of their own, whose key is not in the model list: Brondel has 15
    // models, and index 15 gives "Brondel".
    for (const auto& [row, index, key] : std::initializer_list<std::tuple<const BrandRow*, int, const char*>>{
             {&rows::CQN_VeskCutter_Kaspel, 5, "KASPEL-Senko"},
             {&rows::CQN_VeskCutter_Kaspel, -1, "KASPEL-Senko"},
             {&rows::CQN_VeskCutter_UKCutter, 5, "UKCutter"},
             {&rows::CQN_VeskCutter_Brondel, 15, "Brondel"},
             {&rows::CQN_VeskCutter_VicSign, 8, "VicSign"},
             {&rows::CQN_VeskCutter_VinylExpress, 9, "VinylExpress"}}) {
        auto brand = cuttest::Loaded(*row);
        brand->SetModelIndex(index);
        EXPECT_EQ(brand->GetCurrentSettings()->GetKey().ToUtf8(), key) << row->key << " " << index;
    }

    auto vinyl = cuttest::Loaded(rows::CQN_VeskCutter_VinylExpress);
    struct Case
    {
        int index;
        DriverKind driver;
        // The number the driver knows the model by, which need not be the list index: list index 0
        // is driver model 2, and list index 6 is driver model 9.
        int driverModel;
        int origin;
    };
    // One brand, several drivers: the driver, its model number and the origin corner are all
    // looked up again after each change of model. Index 4, "Corvane II", is the one case here with
    // origin 2.
    for (const Case& c : std::initializer_list<Case>{{0, DriverKind::Dorsk, 2, 3},
                                                     {2, DriverKind::Dorsk, 1, 3},
                                                     {3, DriverKind::VinylExpress, 3, 3},
                                                     {4, DriverKind::Roland, 4, 2},
                                                     {6, DriverKind::Graphtec, 9, 3},
                                                     {8, DriverKind::VinylExpress, 8, 3}}) {
        vinyl->SetModelIndex(c.index);
        EXPECT_EQ(vinyl->GetDriverKind(), c.driver) << c.index;
        EXPECT_EQ(vinyl->GetDriverModelIndex(), c.driverModel) << c.index;
        EXPECT_EQ(vinyl->GetOriginCorner(), c.origin) << c.index;
    }
    // The ranges follow the model as well. The brand's own are 1 to 50 for speed and 1 to 255 for
    // force, but the model on the Roland driver starts at speed 0 and takes force 20 to 350.
    vinyl->SetModelIndex(4);
    EXPECT_EQ(vinyl->GetSpeedRange().low, 0);
    EXPECT_EQ(vinyl->GetForceRange().low, 20);
    EXPECT_EQ(vinyl->GetForceRange().high, 350);
    vinyl->SetModelIndex(6);
    EXPECT_EQ(vinyl->GetCurrentSettings()->GetKey().ToUtf8(), "Q Series");
    EXPECT_EQ(vinyl->GetCurrentSettings()->uix, 254);
    double x = 100, y = 200;
    // At angle 0 this model swaps the axes and mirrors one of them. The old y of 200 becomes x,
    // and the new y is the media width in steps less the old x: 12 inches at 254 steps is 3048,
    // less 100 gives 2948. The media height has no part in either result.
    vinyl->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 0});
    EXPECT_DOUBLE_EQ(x, 200);
    EXPECT_DOUBLE_EQ(y, 12 * 254 - 100);

    auto vevor = cuttest::Loaded(rows::CQN_VeskCutter_Vevor);
    // The last three models in the list, "KI", "SK" and "TT". Driver and driver model number
    // change independently: "SK" and "TT" share the Vevor driver under the numbers 0 and 6, while
    // "KI" goes to Saga as number 1.
    for (const auto& [index, driver, model] : std::initializer_list<std::tuple<int, DriverKind, int>>{
             {4, DriverKind::Saga, 1}, {5, DriverKind::Vevor, 0}, {6, DriverKind::Vevor, 6}}) {
        vevor->SetModelIndex(index);
        EXPECT_EQ(vevor->GetDriverKind(), driver) << index;
        EXPECT_EQ(vevor->GetDriverModelIndex(), model) << index;
    }
    vevor->SetModelIndex(0);
    EXPECT_EQ(vevor->GetModelRegMarks(), nullptr);
    // The argument is a mask of reset groups. After this group is reset the first model is on mark
    // layout 1; the last model, which is not reset here, holds 3, so the layout default belongs to
    // the model and not to the brand.
    vevor->GetCurrentSettings()->ResetDefaults(0x4);
    EXPECT_EQ(vevor->GetCurrentSettings()->p2c_regmark, 1);
    EXPECT_EQ(vevor->Models()[6]->p2c_regmark, 3);

    auto uk = cuttest::Loaded(rows::CQN_VeskCutter_UKCutter);
    // The UKCutter brand row states the SkyCut driver, and "EH" at index 2 replaces it with its
    // own. "V-series" at index 4 must be back on SkyCut, so nothing of the earlier choice may
    // stick. The settings are fetched again after each change because the current model is then
    // another object.
    uk->SetModelIndex(2);
    EXPECT_EQ(uk->GetDriverKind(), DriverKind::UKCutter);
    EXPECT_EQ(uk->GetCurrentSettings()->comm.baud, 9600u);
    uk->SetModelIndex(3);
    EXPECT_EQ(uk->GetCurrentSettings()->comm.baud, 38400u);
    uk->SetModelIndex(4);
    EXPECT_EQ(uk->GetDriverKind(), DriverKind::SkyCut);

    auto panther = cuttest::Loaded(rows::CQN_VeskCutter_VinylExpressPanther);
    // The brand has one model in its list, yet its model index is 11. Selecting by a name it does
    // not know still reports success and leaves that index alone.
    EXPECT_EQ(panther->GetModelIndex(), 11);
    EXPECT_TRUE(panther->SelectModelByName(CQN_WideString("whatever")));
    EXPECT_EQ(panther->GetModelIndex(), 11);
    EXPECT_EQ(panther->GetCurrentSettings()->GetKey().ToUtf8(), "Panther");
    // The speed shown is the set value times three: 51 gives 153.
    EXPECT_EQ(panther->FormatSpeed(51).ToUtf8(), "153 cm/s");
    // Its one list row is 0; choosing that row keeps the DORSK index 11, its
    // driver model and that index's ranges.
    panther->SetModelIndex(0);
    EXPECT_EQ(panther->GetModelIndex(), 11);
    EXPECT_EQ(panther->GetDriverModelIndex(), 11);
    EXPECT_EQ(panther->GetSpeedRange().high, 51);
    EXPECT_EQ(panther->GetForceRange().high, 120);
}

TEST(CatalogueTtoX, KaspelAndBrondelModels)
{
    auto kaspel = cuttest::Loaded(rows::CQN_VeskCutter_Kaspel);
    for (CQN_VeskCutterSettings* m : kaspel->Models()) {
        const int lang = m->cmd_lang;
        m->use_softsp = false;
        m->aftercut = 4;
        // Both fields are moved off their values first, so the reset has something to show. These
        // two groups must turn use_softsp back on but leave aftercut at 4 and each model's command
        // language as it was.
        m->ResetDefaults(0x2000 | 0x1000);
        EXPECT_EQ(m->cmd_lang, lang) << m->GetKey().ToUtf8();
        EXPECT_TRUE(m->use_softsp);
        EXPECT_EQ(m->aftercut, 4);
    }
    EXPECT_EQ(kaspel->Models()[0]->p2c_regmark, 13);
    EXPECT_EQ(kaspel->Models()[0]->last_kind, static_cast<int>(ConnKind::Serial));
    EXPECT_EQ(kaspel->Models()[3]->p2c_regmark, 3);
    kaspel->SetModelIndex(4);
    CQN_VeskCutterSettings& trovik = *kaspel->GetCurrentSettings();
    // Holder 1 brings its own blade presets, and holder 0 uses those of the model itself, so the
    // manager has to be asked for again after a change of holder. A negative holder is refused
    // with false.
    EXPECT_TRUE(trovik.SetCurrentToolHolder(1));
    EXPECT_EQ(trovik.GetBladePresetManager(), trovik.GetHolderBladePresetManager(1));
    EXPECT_TRUE(trovik.SetCurrentToolHolder(0));
    EXPECT_EQ(trovik.GetBladePresetManager(), &trovik.OwnBladePresets());
    EXPECT_FALSE(trovik.SetCurrentToolHolder(-1));

    auto brondel = cuttest::Loaded(rows::CQN_VeskCutter_Brondel);
    struct Case
    {
        int index;
        std::int32_t lx, ly;
        std::int32_t uix;
        std::uint32_t baud, handshake;
    };
    // Offsets, resolution and serial settings differ between models of one brand. Indexes 6 and 7,
    // "TAMSK" and "TAMSK2", differ here in the baud rate alone. Index 15 is past the last name and
    // reaches the fallback entry, which has offsets of its own, 445 each way.
    for (const Case& c : std::initializer_list<Case>{{2, 0, 0, 998, 9600, 8},
                                                     {6, 0, 0, 1016, 9600, 11},
                                                     {7, 0, 0, 1016, 57600, 11},
                                                     {8, 1080, -730, 1016, 38400, 8},
                                                     {10, 1080, -730, 1016, 38400, 8},
                                                     {12, -952, 190, 1016, 38400, 8},
                                                     {15, 445, 445, 1016, 9600, 8}}) {
        brondel->SetModelIndex(c.index);
        CQN_VeskCutterSettings& m = *brondel->GetCurrentSettings();
        EXPECT_EQ(m.lx, c.lx) << c.index;
        EXPECT_EQ(m.ly, c.ly) << c.index;
        EXPECT_EQ(m.uix, c.uix) << c.index;
        EXPECT_EQ(m.comm.baud, c.baud) << c.index;
        EXPECT_EQ(m.comm.handshake, c.handshake) << c.index;
    }
    EXPECT_TRUE(brondel->Models()[10]->allow_negative);
    EXPECT_FALSE(brondel->Models()[11]->allow_negative);
    EXPECT_EQ(brondel->Models()[0]->default_blade_offset, 0);

    // Only the VOSSEL3 machines fit points through the scanned sets.
    MarkReadings readings;
    // Four marks, 4 apart in x and 3 in y; the second set is the same marks moved by 1 in x.
    readings.setA = {MarkPoint{1, 1}, MarkPoint{5, 1}, MarkPoint{1, 4}, MarkPoint{5, 4}};
    readings.setB = readings.setA;
    for (auto& p : readings.setB)
        p.x += 1;
    // Without the fit, 96 units come out as 1016 steps, as index 11 shows. On index 13 the shift
    // of 1 between the sets adds another 1016 steps, which gives 2032. The small tolerance leaves
    // room for the rounding of the fit.
    for (const auto& [index, expected] : std::initializer_list<std::pair<int, double>>{{13, 2032}, {11, 1016}}) {
        brondel->SetModelIndex(index);
        double x = 0, y = 0;
        brondel->TransformMarkPoint(96, 96, readings, x, y);
        EXPECT_NEAR(x, expected, 0.05) << index;
    }

    auto glimtor = cuttest::Loaded(rows::CQN_VeskCutter_BrondelGlimtor);
    CQN_VeskCutterSettings& g = *glimtor->GetCurrentSettings();
    // The machine starts on a network connection, but its port has no path until one is entered.
    EXPECT_EQ(g.last_kind, static_cast<int>(ConnKind::Tcp));
    EXPECT_EQ(g.aftercut, static_cast<int>(AfterCut::Nothing));
    EXPECT_EQ(g.OwnMaterialPresets().GetMachinePresetAt(0)->name.ToUtf8(), "Copy Paper");
    EXPECT_EQ(g.OwnMaterialPresets().GetMachinePresetAt(0)->speed, 400);
    EXPECT_EQ(g.OwnMaterialPresets().GetMachinePresetAt(1)->name.ToUtf8(), "Pen");
    EXPECT_TRUE(g.PortFor(ConnKind::Tcp).path.IsEmpty());
}

TEST(CatalogueTtoX, XyronModel)
{
    auto xyron = cuttest::Loaded(rows::CQN_VeskCutter_Xyron);
    CQN_VeskCutterSettings& m = *xyron->GetCurrentSettings();
    // The settings key "XyronWishblade" differs from the list name "Wishblade", so the two cannot
    // stand in for each other.
    EXPECT_EQ(m.GetKey().ToUtf8(), "XyronWishblade");
    EXPECT_EQ(m.uix, 508);
    EXPECT_EQ(m.cbw, 0);
    EXPECT_EQ(m.cmd_lang, 3);
    // The whole bit set is compared, so a further connection kind on this model fails here, not
    // just a missing usb.
    EXPECT_EQ(m.connection_kinds.Bits(), static_cast<std::uint32_t>(ConnBit::Usb));
    EXPECT_EQ(m.GetFamilyCode(), FamilyCode::None);
    CQN_VeskCutMaterialPresetManager& presets = m.OwnMaterialPresets();
    EXPECT_EQ(presets.MachineCount(), 6);
    // The cut preset the model starts with is a named machine preset; the custom cut preset is a
    // separate one with its own speed.
    EXPECT_EQ(presets.InitialCut()->name.ToUtf8(), "Copy Paper");
    EXPECT_EQ(presets.CustomCut().speed, 8);
}
