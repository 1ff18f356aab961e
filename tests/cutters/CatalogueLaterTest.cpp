// The brands added later and their models, and the whole catalogue against
// the counts of its machines.
#include "cutters/CutterList.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string_view>

TEST(CatalogueLater, BrandsAnswerTheirIdentity)
{
    const cuttest::BrandCase cases[] = {
        {&rows::CQN_VeskCutter_ArcSign, 6, "ArcSign", "arcsign", 33, 3, DriverKind::SkyCut, {1, 12}, {1, 160},
         {"CX", "D", "V"}},
        {&rows::CQN_VeskCutter_Bren, 15, "Bren", "bren", 33, 3, DriverKind::Dorsk, {1, 51}, {1, 120}, {"Razor"}},
        {&rows::CQN_VeskCutter_ECut, 31, "E-CUT", "ecut", 33, 3, DriverKind::Jinka, {1, 10}, {1, 10},
         {"AB", "EH", "KH", "KI", "SK", "SL", "TT"}},
        {&rows::CQN_VeskCutter_JiaChen, 55, "JiaChen", "jiachen", 22, 3, DriverKind::JiaChen, {1, 10}, {1, 10},
         {"JC-H", "JC-DS", "JC-E"}},
        {&rows::CQN_VeskCutter_Vimmer, 65, "VIMMER", "vimmer", 57, 0, DriverKind::Vimmer, {1, 9}, {10, 110},
         {"Telvo1", "orbel"}},
        {&rows::CQN_VeskCutter_MagicTransfer, 66, "MagicTransfer", "magictransfer", 33, 3, DriverKind::Jinka,
         {1, 10}, {1, 10}, {"MT"}},
        {&rows::CQN_VeskCutter_Mimaki, 69, "Mimaki", "mimaki", 33, 3, DriverKind::Mimaki, {1, 73}, {1, 550},
         {"CG-60AR", "CG-60SRIII", "CG-60SL"}},
        {&rows::CQN_VeskCutter_SilhouetteCameo5, 105, "Silhouette CAMEO 5", "silhouette_cameo5", 92, 0,
         DriverKind::SilhouetteCameo5, {1, 30}, {1, 33}, {"CAMEO 5", "CAMEO 5 Alpha", "CAMEO 5 Plus", "CAMEO 5 Pro"}},
        {&rows::CQN_VeskCutter_SilhouettePortrait4, 110, "Silhouette Portrait 4", "silhouette_portrait4", 88, 0,
         DriverKind::SilhouettePortrait4, {1, 10}, {1, 33}, {"Portrait 4"}},
        {&rows::CQN_VeskCutter_Siser, 112, "Siser", "siser", 33, 2, DriverKind::Siser, {1, 12}, {1, 160},
         {"Juliet", "Romeo"}},
        {&rows::CQN_VeskCutter_KaspelCraft, 123, "Kaspel-Marlo", "kaspelmarlo", 100, 3, DriverKind::KaspelCraft,
         {10, 1000}, {10, 500}, {"Marlo"}},
        {&rows::CQN_VeskCutter_BrondelHarnel, 126, "Harnel", "harnel", 33, 3, DriverKind::BrondelHarnel, {5, 999},
         {5, 600}, {"Vorlan100", "Vorlan200", "Vorlan300", "Vorlan400"}},
        {&rows::CQN_VeskCutter_VevorSmart, 129, "Vevor Smart", "vevorsmart", 104, 0, DriverKind::VevorSmart, {1, 30},
         {1, 50}, {"Smart1"}},
        {&rows::CQN_VeskCutter_Workhorse, 136, "Workhorse", "workhorse", 33, 3, DriverKind::Saga, {1, 19}, {1, 255},
         {"Workhorse 2"}},
        {&rows::CQN_VeskCutter_YingHe, 138, "YingHe", "yinghe", 33, 3, DriverKind::Jinka, {1, 10}, {1, 10},
         {"YH", "YHS"}},
        {&rows::CQN_VeskCutter_Yow, 139, "YOW!", "yow", 33, 3, DriverKind::SkyCut, {1, 12}, {1, 160}, {"CraftY"}},
    };
    for (const cuttest::BrandCase& c : cases)
        cuttest::ExpectBrand(c);
}

TEST(CatalogueLater, ModelsAndTexts)
{
    auto jiachen = cuttest::Loaded(rows::CQN_VeskCutter_JiaChen);
    for (const auto& [index, key] : std::initializer_list<std::pair<int, const char*>>{
             {0, "JC-H"}, {1, "JC-DS"}, {2, "JC-E"}, {3, "JC-H"}}) {
        jiachen->SetModelIndex(index);
        EXPECT_EQ(jiachen->GetCurrentSettings()->GetKey().ToUtf8(), key) << index;
    }
    auto mimaki = cuttest::Loaded(rows::CQN_VeskCutter_Mimaki);
    mimaki->SetModelIndex(5);
    EXPECT_EQ(mimaki->GetCurrentSettings()->GetKey().ToUtf8(), "CG-60SRIII");
    EXPECT_EQ(mimaki->GetSpeedRange().high, 60);
    EXPECT_EQ(mimaki->GetForceRange().high, 400);

    EXPECT_EQ(cuttest::Loaded(rows::CQN_VeskCutter_Vimmer)->FormatForce(55).ToUtf8(), "5.5");
    EXPECT_EQ(cuttest::Loaded(rows::CQN_VeskCutter_VevorSmart)->FormatSpeed(3).ToUtf8(), "30");
    auto bren = cuttest::Loaded(rows::CQN_VeskCutter_Bren);
    EXPECT_EQ(bren->FormatSpeed(10).ToUtf8(), "30 cm/s");
    EXPECT_EQ(bren->FormatForce(10).ToUtf8(), "50 g");
    CQN_UsbIdList ids;
    EXPECT_TRUE(bren->GetUsbIds(ids));
    ASSERT_EQ(ids.Entries().size(), 2u);
    EXPECT_EQ(ids.Entries()[1].productId, 0x001F);

    auto portrait4 = cuttest::Loaded(rows::CQN_VeskCutter_SilhouettePortrait4);
    EXPECT_FALSE(portrait4->SelectModelByName(CQN_WideString("Portrait 4")));
    EXPECT_EQ(portrait4->GetModelName().ToUtf8(), "Portrait 4");
    EXPECT_EQ(portrait4->GetCurrentSettings()->GetKey().ToUtf8(), "Silhouette Portrait 4");

    auto siser = cuttest::Loaded(rows::CQN_VeskCutter_Siser);
    CQN_VeskCutterSettings& juliet = *siser->GetCurrentSettings();
    EXPECT_EQ(juliet.default_cut_pressure, 80);
    EXPECT_TRUE(juliet.allow_negative);
    EXPECT_TRUE(juliet.advance_rewind_allowed);
    EXPECT_TRUE(juliet.feature_flags_b.Has(FeatureB::AreaTest));
    EXPECT_EQ(juliet.OwnMaterialPresets().MachineCount(), 31);

    auto harnel = cuttest::Loaded(rows::CQN_VeskCutter_BrondelHarnel);
    harnel->GetCurrentSettings()->axis_flag = true;
    EXPECT_EQ(harnel->GetOriginCorner(), 0);
    double x = 100, y = 200;
    harnel->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 0});
    EXPECT_DOUBLE_EQ(x, 24 * 1016 - 200);
    EXPECT_DOUBLE_EQ(y, 100);
    harnel->GetCurrentSettings()->axis_flag = false;
    EXPECT_EQ(harnel->GetOriginCorner(), 3);
    x = 100, y = 200;
    harnel->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 0});
    EXPECT_DOUBLE_EQ(x, 12 * 1016 - 100);
    EXPECT_EQ(harnel->Models()[0]->laser_default_x, 445);

    // Shift in millimetres, then a turn by minus the angle, then the scale.
    auto vimmer = cuttest::Loaded(rows::CQN_VeskCutter_Vimmer);
    MarkReadings readings;
    readings.correction.scaleX = readings.correction.scaleY = 2.0;
    readings.correction.shiftX = 25.4;
    readings.correction.angle = 90;
    vimmer->TransformMarkPoint(96, 0, readings, x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 2 * 2032, 1e-9);
}

TEST(CatalogueWhole, CountsOfTheCatalogue)
{
    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    ASSERT_EQ(catalogue.Brands().size(), 119u);
    // Built from "2Stamp" to "YOW!", listed by company name.
    EXPECT_EQ(CatalogueConstructionOrder(0).front(), "CQN_VeskCutter_2Stamp");
    EXPECT_EQ(CatalogueConstructionOrder(0).back(), "CQN_VeskCutter_Yow");
    EXPECT_EQ(catalogue.Brands().front()->GetCompanyName().ToUtf8(), "2Stamp");
    EXPECT_EQ(catalogue.Brands().back()->GetCompanyName().ToUtf8(), "Ystrom");

    // Listed models by the range of brands that describes them.
    const std::map<std::string_view, std::set<std::string_view>> ranges = {
        {"A to C", {"2Stamp", "AmCoZa", "AnaGraph", "Apd", "Arthur", "ArtSign", "Asc365", "Bascocut", "Bdf",
                    "BlackCat", "Blacksail", "BossKut", "Bridge", "Calortrans", "Copam", "Cotek", "Craftwell",
                    "CrocCut", "CutOk", "Cuyi"}},
        {"D to G", {"Dgi", "Dika", "Dragon", "EastSign", "Parvel", "FlyCut", "Ystrom", "YstromPemmick", "Galaxy",
                    "Dorsk", "DorskOrbel", "DorskDovrinII", "DorskDovrinIICr", "Gerber", "GerCutter", "Goldcut",
                    "Graphtec"}},
        {"H to K", {"Helo", "HighLight", "Glenvar", "HoustonInstrument", "Ioline", "Janome", "Jinka", "Kasa",
                    "Katana", "KingCut", "Knk", "KnkForce"}},
        {"L to R", {"Liyu", "Marsh", "Quellmark", "MoMo", "Moritzu", "Muse", "Mutoh", "MyCut", "MyDigiDi",
                    "OmniSignPlus", "Pazzles", "PazzlesVue", "PazzlesMighty", "PCut", "PixMax", "PlotterGeneric",
                    "Polaris", "PowerCut", "Rabbit", "Ramtin", "Redsail", "Refine", "Rheinstern", "Rohs", "Roland"}},
        {"S", {"Saga", "Secabo", "Seiki", "SignKey", "SignMax", "Silhouette", "SilhouetteCameo",
               "SilhouettePortrait", "SilhouetteCameo3", "SilhouetteCameo4", "SilhouetteCurio", "SilhouettePortrait2",
               "SilhouettePortrait3", "SilverBullet", "StmRobotics", "SkyCut", "Ssk", "Summa"}},
        {"T to X", {"Kaspel", "UKCutter", "Brondel", "BrondelGlimtor", "Vevor", "VicSign", "VinylExpress",
                    "VinylExpressPanther", "VinylExpressRogue", "VinylSystems", "Xyron"}},
        {"later", {"ArcSign", "Bren", "ECut", "JiaChen", "Vimmer", "MagicTransfer", "Mimaki", "SilhouetteCameo5",
                   "SilhouettePortrait4", "Siser", "KaspelCraft", "BrondelHarnel", "VevorSmart", "Workhorse",
                   "YingHe", "Yow"}},
    };
    const std::map<std::string_view, std::size_t> expected = {{"A to C", 57}, {"D to G", 58}, {"H to K", 38},
                                                              {"L to R", 76}, {"S", 40},      {"T to X", 58},
                                                              {"later", 37}};
    std::map<std::string_view, std::size_t> counted;
    std::map<int, int> corners;
    std::size_t models = 0;
    for (CQN_VeskCutter* brand : catalogue.Brands()) {
        const std::string_view name = std::string_view(brand->ClassName()).substr(std::strlen("CQN_VeskCutter_"));
        bool found = false;
        for (const auto& [range, members] : ranges)
            if (members.count(name) != 0) {
                counted[range] += brand->Models().size();
                found = true;
            }
        EXPECT_TRUE(found) << name;
        models += brand->Models().size();
        const auto& row = static_cast<CQN_VeskCutterRow&>(*brand).Row();
        ++corners[row.originCorner < 0 ? -1 : row.originCorner];
    }
    EXPECT_EQ(models, 364u);
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(corners, (std::map<int, int>{{3, 96}, {0, 14}, {1, 3}, {2, 2}, {-1, 4}}));
}

TEST(CatalogueWhole, BuiltInMaterialsOfTheMachines)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        int count;
    };
    for (const Case& c : std::initializer_list<Case>{{&rows::CQN_VeskCutter_Siser, 0, 31},
                                                     {&rows::CQN_VeskCutter_Vimmer, 0, 27},
                                                     {&rows::CQN_VeskCutter_Knk, 4, 22},
                                                     {&rows::CQN_VeskCutter_KnkForce, 0, 21},
                                                     {&rows::CQN_VeskCutter_VevorSmart, 0, 20},
                                                     {&rows::CQN_VeskCutter_Knk, 2, 20}}) {
        auto brand = cuttest::Loaded(*c.row);
        brand->SetModelIndex(c.index);
        EXPECT_EQ(brand->GetMaterialPresets()->MachineCount(), c.count) << c.row->key << " " << c.index;
    }
}

TEST(CatalogueWhole, EveryModelSavesAndReadsItsSettings)
{
    // Every listed model of every brand comes back from its brand's file.
    const auto folder = cuttest::ScratchFolder("whole-prefs");
    for (const BrandRow* row : AllBrandRows()) {
        auto brand = MakeBrand(*row);
        ASSERT_FALSE(brand->LoadPrefs(folder.string(), false)) << row->key;
        for (CQN_VeskCutterSettings* m : brand->Models())
            m->cbw = 7;
        ASSERT_TRUE(brand->SavePrefs(folder.string())) << row->key;
        auto again = MakeBrand(*row);
        EXPECT_TRUE(again->LoadPrefs(folder.string(), false)) << row->key;
        for (CQN_VeskCutterSettings* m : again->Models())
            EXPECT_EQ(m->cbw, 7) << row->key << " " << m->GetKey().ToUtf8();
    }
}

TEST(CatalogueWhole, EverySecondToolHolderHasPresetsToCutWith)
{
    // The second holder lists machine presets as the first does, and the
    // preset it starts on has a speed and a force to send.
    int secondHolders = 0;
    for (const BrandRow* row : AllBrandRows()) {
        auto brand = cuttest::Loaded(*row);
        for (CQN_VeskCutterSettings* m : brand->Models()) {
            if (m->tool_holder_count < 2 || m->GetHolderMaterialPresetManager(1) == &m->OwnMaterialPresets())
                continue;
            ++secondHolders;
            SCOPED_TRACE(std::string(row->key) + " " + m->GetKey().ToUtf8());
            ASSERT_TRUE(m->SetCurrentToolHolder(1));
            CQN_VeskCutMaterialPresetManager* second = m->GetMaterialPresetManager();
            EXPECT_GT(second->MachineCount(), 0);
            const CQN_VeskCutMaterialPreset* current = second->Current();
            ASSERT_NE(current, nullptr);
            EXPECT_GT(current->speed, 0) << current->name.ToUtf8();
            EXPECT_GT(current->pressure, 0) << current->name.ToUtf8();
        }
    }
    EXPECT_GT(secondHolders, 10);
}

TEST(CatalogueWhole, SecondHolderOfBaseListModelsBuildsTheBaseList)
{
    // FlatCUT and Marlo keep the base "Cut" and "Pen"; the second holder gets
    // them too, and its custom cut preset starts from "Cut" (20, 10).
    for (const auto& [row, model] : std::initializer_list<std::pair<const BrandRow*, const char*>>{
             {&rows::CQN_VeskCutter_AmCoZa, "FlatCUT"}, {&rows::CQN_VeskCutter_KaspelCraft, "Marlo"}}) {
        SCOPED_TRACE(model);
        auto brand = cuttest::Loaded(*row);
        brand->SelectModelByName(CQN_WideString(model));
        CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        ASSERT_EQ(m.GetKey().ToUtf8(), model);
        ASSERT_TRUE(m.SetCurrentToolHolder(1));
        std::vector<std::string> names;
        for (const CQN_WideString& name : m.FillMaterialPresetNames())
            names.push_back(name.ToUtf8());
        EXPECT_EQ(names, (std::vector<std::string>{"Cut", "Pen", "< Custom Cut Preset >",
                                                   "< Custom Draw Preset >"}));
        const CQN_VeskCutMaterialPreset& custom = m.GetMaterialPresetManager()->CustomCut();
        EXPECT_EQ(custom.speed, 20);
        EXPECT_EQ(custom.pressure, 10);
        EXPECT_EQ(m.GetMaterialPresetManager()->Current()->name.ToUtf8(), "Cut");
    }
}
