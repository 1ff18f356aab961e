// The brand base, the cutter lists, the brand preference files and the
// user's list in the settings.
#include "cutters/CutterList.h"
#include "cutters/CutterXml.h"
#include "cutters/catalogue/Brands.h"
#include "document/Document.h"
#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr ModelRow kFeatureOne = [] {
    ModelRow r{.className = "One", .parent = &rows::CQN_VeskCutterSettings_Hpgl};
    r.values.featuresA = 0x1;
    r.reset.kinds = ConnBit::Usb | ConnBit::Serial;
    return r;
}();
constexpr ModelRow kFeatureFour = [] {
    ModelRow r = kFeatureOne;
    r.className = "Four";
    r.values.featuresA = 0x4;
    return r;
}();
constexpr ModelEntry kTwoModels[] = {{.row = &kFeatureOne, .key = "Cameo"}, {.row = &kFeatureFour, .key = "Other"}};

constexpr BrandRow Row(const char* className, const char* company, const char* key, std::uint32_t id = 1)
{
    return BrandRow{.className = className, .id = id, .company = company, .key = key,
                    .driver = DriverKind::Graphtec, .models = kTwoModels};
}
constexpr BrandRow kBeta = Row("Beta", "beta", "beta");
constexpr BrandRow kAlphaUpper = Row("AlphaU", "Alpha", "alphau", 36);
constexpr BrandRow kAlphaLower = Row("AlphaL", "alpha", "alphal", 36);
constexpr BrandRow kSlashed = Row("Slash", "Silhouette CAMEO (1/2)", "slash");
constexpr ModelEntry kShownModels[] = {{.row = &kFeatureOne, .key = "PG-DMPL", .shown = "DMPL"},
                                       {.row = &kFeatureOne, .key = "PG-HPGL", .shown = "HPGL"}};
constexpr BrandRow kEitherName{.className = "Either", .id = 2, .company = "E", .key = "e",
                               .driver = DriverKind::PlotterGeneric, .models = kShownModels,
                               .nameLookup = NameLookup::KeyOrShown};

/// A catalogue and a user's list of the test brands, removed again at the end.
struct Lists
{
    Lists()
    {
        catalogue = CreateCutterList(kCatalogueList);
        user = CreateCutterList(kUserCutterList);
        for (const BrandRow* row : {&kBeta, &kAlphaUpper, &kAlphaLower})
            catalogue->Adopt(MakeBrand(*row));
    }
    ~Lists() { DeleteAllCutterLists(); }
    CQN_VeskCutter* Brand(const char* key) const { return catalogue->FindByKey(CQN_WideString(key)); }
    std::vector<std::string> Names(const CQN_VeskCutterList& list) const
    {
        std::vector<std::string> names;
        for (auto* b : list.Brands())
            names.push_back(b->GetCompanyName().ToUtf8());
        return names;
    }
    CQN_VeskCutterList* catalogue;
    CQN_VeskCutterList* user;
};

/// A settings store of its own for each test.
struct Settings
{
    Settings() : store(cuttest::ScratchFolder("settings") / "settings.conf"), prefs(store)
    {
        EXPECT_TRUE(prefs.Open(CQN_WideString("Software\\Test"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
    }
    vd::platform::SettingsStore store;
    CQN_PrefsManager prefs;
};

} // namespace

TEST(Brand, FeatureWordsAndConversions)
{
    CQN_VeskCutterRow brand(kBeta);
    EXPECT_EQ(brand.GetAnyModelFeatureFlagsA().Bits(), 0x5u);
    EXPECT_EQ(brand.GetModelFeatureFlagsA().Bits(), 0x1u);
    EXPECT_DOUBLE_EQ(brand.StepsToUnitsX(1016), 96.0);
    EXPECT_DOUBLE_EQ(brand.UnitsToStepsX(96), 1016.0);

    double x = 0, y = 0;
    MarkReadings readings;
    brand.TransformMarkPoint(96, 48, readings, x, y);
    EXPECT_DOUBLE_EQ(x, 1016);
    EXPECT_DOUBLE_EQ(y, 508);
    readings.correction.shiftX = 0.5;
    brand.TransformMarkPoint(96, 48, readings, x, y);
    EXPECT_DOUBLE_EQ(x, 1016 + 508);
    // A reset alignment maps every point onto itself again.
    readings.correction.scaleY = 2;
    readings.correction.angle = 30;
    readings.found[2] = {5, 5};
    ResetMarkAlignment(readings);
    brand.TransformMarkPoint(96, 48, readings, x, y);
    EXPECT_DOUBLE_EQ(x, 1016);
    EXPECT_DOUBLE_EQ(y, 508);
    EXPECT_EQ(readings.found[2].x, 0);

    double fx = 0, fy = 7;
    EXPECT_DOUBLE_EQ(brand.FlipPoint(fx, fy, CQN_VeskCutRotation{.mediaWidth = 6, .mediaHeight = 6}), 6096);
    EXPECT_DOUBLE_EQ(fy, 7);
}

TEST(Brand, TurnedOutputOnATwelveByTwentyFourPage)
{
    CQN_VeskCutterRow brand(kBeta);
    double x = 100, y = 200;
    brand.FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 24, .angle = 90});
    EXPECT_DOUBLE_EQ(x, 11992);
    EXPECT_DOUBLE_EQ(y, 24284);
}

TEST(Brand, UsbIdsAndModelNames)
{
    CQN_VeskCutterRow brand(kBeta);
    CQN_UsbIdList list;
    EXPECT_TRUE(brand.GetUsbIds(list));
    EXPECT_TRUE(brand.GetUsbIds(list));
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].vendorId, 0x0403u);

    EXPECT_TRUE(brand.SelectModelByName(CQN_WideString("cameo")));
    EXPECT_EQ(brand.GetModelIndex(), 0);
    brand.SelectModelByName(CQN_WideString("Other"));
    EXPECT_EQ(brand.GetModelIndex(), 1);
    brand.SetModelIndex(9);
    EXPECT_TRUE(brand.GetModelName().IsEmpty());
}

TEST(Brand, BothSpellingsOfAModelSelectIt)
{
    CQN_VeskCutterRow brand(kEitherName);
    brand.SelectModelByName(CQN_WideString("DMPL"));
    EXPECT_EQ(brand.GetModelIndex(), 0);
    brand.SelectModelByName(CQN_WideString("PG-HPGL"));
    EXPECT_EQ(brand.GetModelIndex(), 1);
    brand.SelectModelByName(CQN_WideString("DMPL"));
    EXPECT_EQ(brand.GetModelIndex(), 0);

    // The preference file stores the key: the chosen model survives.
    const auto folder = cuttest::ScratchFolder("either").string();
    brand.LoadPrefs(folder, false);
    brand.SetModelIndex(1);
    ASSERT_TRUE(brand.SavePrefs(folder));
    CQN_VeskCutterRow again(kEitherName);
    EXPECT_TRUE(again.LoadPrefs(folder, false));
    EXPECT_EQ(again.GetModelIndex(), 1);
}

TEST(CutterLists, RegistryAndListOperations)
{
    Lists lists;
    EXPECT_EQ(CreateCutterList(kCatalogueList), nullptr);
    EXPECT_EQ(lists.Names(*lists.catalogue), (std::vector<std::string>{"Alpha", "alpha", "beta"}));

    CQN_VeskCutter* beta = lists.Brand("beta");
    EXPECT_TRUE(lists.user->AddUnique(beta));
    EXPECT_FALSE(lists.user->AddUnique(beta));
    EXPECT_FALSE(lists.user->SetCurrent(lists.Brand("alphau")));
    EXPECT_TRUE(lists.user->SetCurrent(beta));
    EXPECT_EQ(GetCurrentCutter(), beta);
    EXPECT_TRUE(lists.user->SetCurrent(nullptr));
    EXPECT_EQ(GetCurrentCutter(), nullptr);

    lists.Brand("alphal")->SetModelIndex(1);
    EXPECT_EQ(lists.catalogue->FindBrand(36, -1), lists.Brand("alphau"));
    EXPECT_EQ(lists.catalogue->FindBrand(36, 1), lists.Brand("alphal"));
}

TEST(CutterLists, RetainOnlyDropsTheCurrentBrandThatLeft)
{
    Lists lists;
    CQN_VeskCutter* beta = lists.Brand("beta");
    lists.user->AddUnique(beta);
    lists.user->SetCurrent(beta);
    CQN_VeskCutterList other(7);
    EXPECT_FALSE(lists.user->RetainOnly(other));
    EXPECT_TRUE(lists.user->Brands().empty());
    EXPECT_EQ(lists.user->Current(), nullptr);
}

TEST(CutterLists, InstallationRestrictionDeletesTheOthers)
{
    Lists lists;
    EXPECT_FALSE(lists.catalogue->RestrictToInstallation(0));
    EXPECT_TRUE(lists.catalogue->RestrictToInstallation(1));
    EXPECT_EQ(lists.Names(*lists.catalogue), (std::vector<std::string>{"Alpha", "alpha"}));
    EXPECT_FALSE(lists.catalogue->RestrictToInstallation(1));
}

TEST(CutterLists, SettingsKeepTheUsersList)
{
    Settings s;
    {
        Lists lists;
        EXPECT_TRUE(lists.user->SaveToRegistry(s.prefs));
        std::uint32_t total = 9;
        EXPECT_TRUE(s.prefs.ReadDword(CQN_WideString("total_cutters"), total));
        EXPECT_EQ(total, 0u);
        EXPECT_FALSE(s.prefs.HasValue(CQN_WideString("cutter_current")));

        lists.user->AddUnique(lists.Brand("beta"));
        lists.user->AddUnique(lists.Brand("alphal"));
        lists.user->SetCurrent(lists.Brand("alphal"));
        lists.Brand("alphal")->SetModelIndex(1);
        EXPECT_TRUE(lists.user->SaveToRegistry(s.prefs));
        CQN_WideString model;
        EXPECT_TRUE(s.prefs.ReadString(CQN_WideString("cutter0_model"), model));
        EXPECT_EQ(model.ToUtf8(), "Other");
    }
    Lists again;
    EXPECT_TRUE(again.user->LoadFromRegistry(s.prefs, *again.catalogue));
    EXPECT_EQ(again.Names(*again.user), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(again.user->Current(), again.Brand("alphal"));

    // A current key naming a brand outside the list keeps the current brand.
    (void)s.prefs.WriteString(CQN_WideString("cutter_current"), CQN_WideString("alphau"));
    again.user->LoadFromRegistry(s.prefs, *again.catalogue);
    EXPECT_EQ(again.user->Current(), again.Brand("alphal"));
}

TEST(CutterLists, InstallationListFileIsReadOnceAndDeleted)
{
    const auto folder = cuttest::ScratchFolder("initcutter");
    const auto path = folder / "Init_Cutter.xml";
    {
        Lists lists;
        cuttest::WriteText(path, "<setup><cutters><cutter company=\"beta\" model=\"x\" />"
                                 "<cutter company=\"alphau\" /><cutter company=\"nobody\" /></cutters></setup>");
        EXPECT_TRUE(lists.user->ReadXml(path.string(), *lists.catalogue));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(lists.Names(*lists.user), (std::vector<std::string>{"Alpha", "beta"}));
        EXPECT_EQ(lists.user->Current(), lists.Brand("alphau"));
        EXPECT_FALSE(lists.user->ReadXml(path.string(), *lists.catalogue));
    }
    Lists lists;
    cuttest::WriteText(path, "<cutters><cutter company=\"beta\" /></cutters>");
    EXPECT_TRUE(lists.user->ReadXml(path.string(), *lists.catalogue));
    EXPECT_TRUE(lists.user->Brands().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(BrandPrefs, SaveAndLoadRestoreModelAndSettings)
{
    const auto folder = cuttest::ScratchFolder("prefs").string();
    {
        CQN_VeskCutterRow brand(kBeta);
        EXPECT_FALSE(brand.LoadPrefs(folder, false));
        brand.SetModelIndex(1);
        brand.GetCurrentSettings()->cbw = 77;
        ASSERT_TRUE(brand.SavePrefs(folder));
        const std::string text = cuttest::ReadText(std::filesystem::path(folder) / "beta.dat");
        EXPECT_EQ(text.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n<cutter_prefs c=\"beta\" m=\"Other\">\n", 0),
                  0u)
            << text;
        EXPECT_NE(text.find("</cutter_prefs>\n</xml>\n"), std::string::npos);
    }
    CQN_VeskCutterRow brand(kBeta);
    EXPECT_TRUE(brand.LoadPrefs(folder, false));
    EXPECT_EQ(brand.GetModelIndex(), 1);
    EXPECT_EQ(brand.GetCurrentSettings()->cbw, 77);
}

TEST(BrandPrefs, CutterElementOfTheUsersList)
{
    CQN_VeskCutterRow brand(kBeta);
    const auto path = cuttest::ScratchFolder("cutter-element") / "c.xml";
    ASSERT_TRUE(cutxml::WriteDocument(path.string(), [&](CQN_XmlWriter& w) { brand.WriteCutterXml(w); }));
    EXPECT_NE(cuttest::ReadText(path).find("<cutter company=\"beta\" model=\"Cameo\" >\n</cutter>\n"),
              std::string::npos);
}

TEST(BrandPrefs, AFileOfAnotherKeyIsIgnored)
{
    const auto folder = cuttest::ScratchFolder("prefs-key");
    cuttest::WriteText(folder / "beta.dat", "<xml><cutter_prefs c=\"Beta\" m=\"Other\"></cutter_prefs></xml>");
    CQN_VeskCutterRow brand(kBeta);
    EXPECT_FALSE(brand.LoadPrefs(folder.string(), true));
    EXPECT_EQ(brand.GetModelIndex(), 0);
    EXPECT_FALSE(brand.PrefsLoaded());
}

TEST(BrandPrefs, AnUnusedBrandKeepsItsFile)
{
    const auto folder = cuttest::ScratchFolder("prefs-keep");
    const std::string saved = "<xml><cutter_prefs c=\"beta\" m=\"Other\"></cutter_prefs></xml>";
    cuttest::WriteText(folder / "beta.dat", saved);
    CQN_VeskCutterRow brand(kBeta);
    EXPECT_TRUE(brand.SavePrefs(folder.string()));
    EXPECT_EQ(cuttest::ReadText(folder / "beta.dat"), saved);
}

TEST(BrandPrefs, FileNamesKeepOneFolder)
{
    CQN_VeskCutterRow brand(kSlashed);
    EXPECT_EQ(brand.PrefsFileName(), "Silhouette CAMEO (1_2).dat");
    const auto folder = cuttest::ScratchFolder("prefs-slash");
    EXPECT_TRUE(brand.SavePrefs(folder.string()));
    EXPECT_TRUE(std::filesystem::exists(folder / "Silhouette CAMEO (1_2).dat"));
}

TEST(BrandPrefs, SavingIntoAMissingFolderReportsFailure)
{
    CQN_VeskCutterRow brand(kBeta);
    EXPECT_FALSE(brand.SavePrefs((cuttest::ScratchFolder("prefs-none") / "missing").string()));
}

// The DORSK Orbel and the two DOVRIN II brands list their one model at
// place 0 and keep its index in the DORSK tables (25, 26, 27) as their
// current model index; the DORSK queries and FindBrand read that index.
TEST(CurrentCutter, DorskBrandsAreFoundByTheirIndexInTheDorskTables)
{
    struct ListsGone
    {
        ~ListsGone() { DeleteAllCutterLists(); }
    } gone;
    CQN_VeskCutterList* catalogue = CreateCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = CreateCutterList(kUserCutterList);
    for (const BrandRow* row : {&rows::CQN_VeskCutter_Dorsk, &rows::CQN_VeskCutter_DorskOrbel,
                                &rows::CQN_VeskCutter_DorskDovrinII, &rows::CQN_VeskCutter_DorskDovrinIICr})
        catalogue->Adopt(MakeBrand(*row));
    for (CQN_VeskCutter* brand : catalogue->Brands())
        ASSERT_TRUE(mine->AddUnique(brand));
    struct Case
    {
        const char* key;
        bool model25, model26Or27;
    };
    for (const auto& [key, model25, model26Or27] : std::initializer_list<Case>{
             {"dorsk", false, false},
             {"dorskorbel", true, false},
             {"dorskdovrinii", false, true},
             {"dorskdovriniicr", false, true},
         }) {
        ASSERT_TRUE(mine->SetCurrent(mine->FindByKey(CQN_WideString(key))));
        EXPECT_EQ(IsCurrentCutterDorskModel25(1), model25) << key;
        EXPECT_EQ(IsCurrentCutterDorskModel26Or27(1), model26Or27) << key;
        EXPECT_FALSE(IsCurrentCutterDorskModel25(0) || IsCurrentCutterDorskModel26Or27(0)) << key;
    }
    EXPECT_EQ(mine->FindBrand(36, 25), mine->FindByKey(CQN_WideString("dorskorbel")));
    EXPECT_EQ(mine->FindBrand(36, 27), mine->FindByKey(CQN_WideString("dorskdovriniicr")));
}

// What the documents ask of the cutter in use: the Silhouette SD's margins
// (0.2, 0.8, 0.2, 0.2 inch) make the cuttable area, its origin corner 0 the
// origin point, and a turn of the mat marks its mark set for a new layout.
TEST(CurrentCutter, DocumentsTakeTheirAreaAndOriginFromTheCutterInUse)
{
    struct Gone
    {
        ~Gone()
        {
            SetCurrentCutterSource(nullptr);
            DeleteAllCutterLists();
        }
    } gone;
    RegisterCurrentCutterSource();
    CQN_VeskCutterList* catalogue = CreateCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = CreateCutterList(kUserCutterList);
    catalogue->Adopt(MakeBrand(rows::CQN_VeskCutter_Silhouette));
    CQN_VeskCutter* sd = catalogue->Brands().front();
    ASSERT_TRUE(mine->AddUnique(sd));

    CQN_VeskDocument document;
    ASSERT_TRUE(document.SetMatSize(12000, 24000));
    EXPECT_DOUBLE_EQ(document.cut_right, 12.0); // no cutter in use: no margins
    ASSERT_TRUE(mine->SetCurrent(sd));
    document.UpdateCuttableArea();
    EXPECT_NEAR(document.cut_left, 0.2, 1e-12);
    EXPECT_NEAR(document.cut_right, 11.2, 1e-12);
    EXPECT_NEAR(document.cut_top, 0.2, 1e-12);
    EXPECT_NEAR(document.cut_bottom, 23.8, 1e-12);
    double x = -1, y = -1;
    document.orientation = MatOrientation::Vertical;
    document.GetCutterOriginPoint(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    document.orientation = MatOrientation::Horizontal;
    document.GetCutterOriginPoint(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 24);

    CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    ASSERT_NE(marks, nullptr);
    marks->SetRebuild(false);
    document.SetMatOrientation(MatOrientation::Horizontal, false);
    EXPECT_FALSE(marks->NeedsRebuild()); // the same orientation
    document.SetMatOrientation(MatOrientation::Vertical, false);
    EXPECT_TRUE(marks->NeedsRebuild());
}

// The mark set in use is the one the brand answers for its model, also where
// the model keeps it for its brand (the Ramtin): the page shows and prints it,
// and a turn of the mat marks it for a new layout.
TEST(CurrentCutter, TheMarkSetInUseIsTheOneTheBrandAnswers)
{
    struct Gone
    {
        ~Gone()
        {
            SetCurrentCutterSource(nullptr);
            DeleteAllCutterLists();
        }
    } gone;
    RegisterMarkSets();
    RegisterCurrentCutterSource();
    CQN_VeskCutterList* catalogue = CreateCutterList(kCatalogueList);
    CQN_VeskCutterList* mine = CreateCutterList(kUserCutterList);
    catalogue->Adopt(MakeBrand(rows::CQN_VeskCutter_Ramtin));
    CQN_VeskCutter* ramtin = catalogue->Brands().front();
    ASSERT_TRUE(mine->AddUnique(ramtin));
    ASSERT_TRUE(mine->SetCurrent(ramtin));

    CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks, ramtin->GetModelRegMarks());
    CQN_VeskDocument document;
    document.orientation = MatOrientation::Horizontal;
    marks->SetRebuild(false);
    document.SetMatOrientation(MatOrientation::Vertical, false);
    EXPECT_TRUE(marks->NeedsRebuild());
}
