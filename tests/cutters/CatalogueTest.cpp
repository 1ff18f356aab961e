// The catalogue's rows: brands and models against the values of their
// machines, and the build of the catalogue for each installation.
#include "cutters/CutterList.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/CalibratedModel.h"
#include "TestSupport.h"
#include "foundation/prefs/PrefsManager.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <strings.h>
#include <utility>

namespace {

/// A brand with one listed model of the row, for the model tables.
struct One
{
    // With a null key the model answers with the key of its own row, as the orbel test shows;
    // otherwise it takes the one given here, "K" by default.
    explicit One(const ModelRow& row, const char* key = "K")
        : entries{{.row = &row, .key = key}},
          brandRow{.className = "T", .id = 1, .company = "T", .key = "t", .driver = DriverKind::Graphtec,
                   .models = entries},
          brand(brandRow)
    {
        brand.LoadPresets(cuttest::ScratchFolder("one").string(), true);
    }
    // The reference belongs to the brand inside this object and must not outlive it.
    CQN_VeskCutterSettings& Model() { return *brand.GetCurrentSettings(); }
    // The order of these three members matters, because members are initialised in the order of
    // declaration: brandRow refers to entries, and brand is built from brandRow.
    ModelEntry entries[1];
    BrandRow brandRow;
    CQN_VeskCutterRow brand;
};

} // namespace

TEST(CatalogueAtoC, AmCoZaMapsItsModelIndexes)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_AmCoZa);
    EXPECT_EQ(brand->Models().size(), 22u);
    // The last two pairs are the edges: 22, one past the 22 models, and -1 both answer with the
    // generic HPGL model and not with a neighbour in the list.
    for (const auto& [index, key] : std::initializer_list<std::pair<int, const char*>>{
             {0, "AM-Generic DMPL"}, {7, "V-Series V-1130"}, {21, "FlatCUT"}, {22, "AM-Generic HPGL"},
             {-1, "AM-Generic HPGL"}}) {
        brand->SetModelIndex(index);
        EXPECT_EQ(brand->GetCurrentSettings()->GetKey().ToUtf8(), key) << index;
    }
    auto list = brand->CreateUsbIdList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Entries()[0].vendorId, 0x0483u);
    EXPECT_EQ(list->Entries()[0].productId, 0x5448);
}

/// What a brand of the range answers, from its Part's brand tables.
struct BrandCase
{
    const BrandRow* row;
    std::uint32_t id;
    const char* company;
    // The stored name can be shorter than the one shown: "Boss Kut" for "Boss Kut Gazelle". In the
    // other rows below the two are equal.
    const char* stored;
    const char* key;
    int deviceType;
    DriverKind driver;
    StepRange speed;
    StepRange force;
    // The names offered to the user, in list order. They need not be the keys of the models behind
    // them, as the Cuyi rows of the model table show.
    std::vector<const char*> shown;
};

TEST(CatalogueAtoC, BrandsOfModelFamiliesFromOtherRanges)
{
    const BrandCase cases[] = {
        {&rows::CQN_VeskCutter_2Stamp, 1, "2Stamp", "2Stamp", "2stamp", 33, DriverKind::Refine, {1, 10}, {1, 10},
         {"721/1351"}},
        {&rows::CQN_VeskCutter_Bascocut, 10, "Bascocut", "Bascocut", "bascocut", 7, DriverKind::Kaspel, {0, 200},
         {1, 255}, {"Orvic", "Orvic2", "C-AX", "C-L", "CS-LX", "E-AX", "E-XL", "ES-LX"}},
        {&rows::CQN_VeskCutter_Bdf, 12, "BDF", "BDF", "bdf", 8, DriverKind::PlotterGeneric, {0, 200}, {1, 255},
         {"AIP"}},
        {&rows::CQN_VeskCutter_BossKut, 35, "Boss Kut Gazelle", "Boss Kut", "bosskut", 32, DriverKind::Gazelle,
         {1, 9}, {1, 6}, {"Gazelle"}},
        {&rows::CQN_VeskCutter_Cuyi, 23, "CUYI", "CUYI", "cuyi", 21, DriverKind::PCut, {1, 10}, {1, 10},
         {"MG", "MK", "CS", "CTO"}},
    };
    for (const BrandCase& c : cases) {
        auto brand = cuttest::Loaded(*c.row);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(brand->GetBrandId(), c.id);
        EXPECT_EQ(brand->GetCompanyName().ToUtf8(), c.company);
        EXPECT_EQ(brand->GetStoredCompanyName().ToUtf8(), c.stored);
        EXPECT_EQ(brand->GetKey().ToUtf8(), c.key);
        EXPECT_EQ(brand->GetDeviceType(), c.deviceType);
        // The corner is 3 for all five brands, so it is not a column of the table.
        EXPECT_EQ(brand->GetOriginCorner(), 3);
        EXPECT_EQ(brand->GetDriverKind(), c.driver);
        EXPECT_EQ(brand->GetSpeedRange().low, c.speed.low);
        EXPECT_EQ(brand->GetSpeedRange().high, c.speed.high);
        EXPECT_EQ(brand->GetForceRange().low, c.force.low);
        EXPECT_EQ(brand->GetForceRange().high, c.force.high);
        const auto names = brand->FillModelNames();
        // Stops the test when the counts differ, because the loop below indexes the expected names
        // by the brand's own count.
        ASSERT_EQ(names.size(), c.shown.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i].ToUtf8(), c.shown[i]) << i;
    }
}

// How each machine's mark sensor finds the marks: the Pazzles and Craftwell
// machines, the Silhouette family, the machines that start at the
// bottom-left mark (Gerber, Siser, the Janome "(BL)" model, the Roland
// models but the STIKA), and every other brand.
TEST(CatalogueAtoC, TheMarkSensorKindByBrandAndModel)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        // The kinds follow the groups named above: 1 for Pazzles and Craftwell, 0 for Silhouette,
        // 2 for machines that start at the bottom-left mark, and 3 for the rest.
        int kind;
    };
    for (const auto& [row, index, kind] : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_Pazzles, 0, 1},
             {&rows::CQN_VeskCutter_PazzlesVue, 0, 1},
             {&rows::CQN_VeskCutter_PazzlesMighty, 0, 1},
             {&rows::CQN_VeskCutter_Craftwell, 0, 1},
             {&rows::CQN_VeskCutter_Silhouette, 0, 0},
             {&rows::CQN_VeskCutter_SilhouetteCameo4, 0, 0},
             {&rows::CQN_VeskCutter_SilhouetteCameo5, 0, 0},
             {&rows::CQN_VeskCutter_SilhouettePortrait4, 0, 0},
             {&rows::CQN_VeskCutter_Gerber, 0, 2},
             {&rows::CQN_VeskCutter_Siser, 0, 2},
             {&rows::CQN_VeskCutter_Janome, 0, 2},
             {&rows::CQN_VeskCutter_Janome, 1, 3},
             {&rows::CQN_VeskCutter_Roland, 0, 2},
             {&rows::CQN_VeskCutter_Roland, 7, 2},
             {&rows::CQN_VeskCutter_Roland, 8, 3},
             {&rows::CQN_VeskCutter_Graphtec, 0, 3},
             {&rows::CQN_VeskCutter_Brondel, 0, 3},
         }) {
        auto brand = cuttest::Loaded(*row);
        // The kind is an answer of the model, so the index has to be set first: Janome changes
        // from 2 to 3 between indexes 0 and 1, and Roland between 7 and 8.
        brand->SetModelIndex(index);
        EXPECT_EQ(brand->GetMarkSensorKind(), kind) << row->key << " " << index;
    }
}

// An index outside a brand's list takes the fallback model, and for these
// brands also the answers that model gives: the driver's model index whatever
// the index (Gerber 7, Houston Instrument 1, Moritzu, Seiki, STM Robotics and
// Vevor 0, SSK 3) and the bottom-left origin of "any other index" (Janome,
// Roland).
TEST(CatalogueAtoC, AnIndexOutsideTheListAnswersAsTheFallbackModel)
{
    struct Case
    {
        const BrandRow* row;
        int index;
        // Two behaviours meet in this column. Gerber turns index 1 into 7 and SSK turns 1 into 3,
        // while Janome and Roland hand the index on as it is, even 9 or -1.
        int driverModel;
        int corner;
        int sensorKind;
    };
    for (const auto& [row, index, driverModel, corner, sensorKind] : std::initializer_list<Case>{
             {&rows::CQN_VeskCutter_Gerber, 1, 7, 2, 2},
             {&rows::CQN_VeskCutter_HoustonInstrument, 1, 1, 3, 3},
             {&rows::CQN_VeskCutter_Moritzu, 2, 0, 3, 3},
             {&rows::CQN_VeskCutter_Seiki, 1, 0, 3, 3},
             {&rows::CQN_VeskCutter_StmRobotics, -1, 0, 3, 3},
             {&rows::CQN_VeskCutter_Ssk, 1, 3, 3, 3},
             {&rows::CQN_VeskCutter_Vevor, 7, 0, 3, 3},
             {&rows::CQN_VeskCutter_Janome, 2, 2, 2, 2},
             {&rows::CQN_VeskCutter_Roland, 9, 9, 2, 2},
             {&rows::CQN_VeskCutter_Roland, -1, -1, 2, 2},
         }) {
        auto brand = cuttest::Loaded(*row);
        brand->SetModelIndex(index);
        EXPECT_EQ(brand->GetDriverModelIndex(), driverModel) << row->key << " " << index;
        EXPECT_EQ(brand->GetOriginCorner(), corner) << row->key << " " << index;
        EXPECT_EQ(brand->GetMarkSensorKind(), sensorKind) << row->key << " " << index;
        // The brand keeps its own id even when the fallback model answers.
        EXPECT_EQ(brand->GetBrandId(), row->id) << row->key << " " << index;
    }
}

/// A model object as a brand answers it at a model index, from the model
/// Parts' constructor and reset tables.
struct ModelCase
{
    const BrandRow* row;
    int index;
    const char* key;
    std::int32_t laserX, laserY;
    std::int32_t uix;
    std::uint32_t baud, handshake;
    std::int32_t cutmode;
    bool softSpeed;
    std::int32_t crvRes;
    // Both flag words are compared whole, so one flag added to or dropped from a row shows up
    // here. The same holds for a flag that a shared family row passes on to several brands.
    std::uint32_t modelFlags, featuresA;
    std::int32_t cmdLang;
};

// The Cuyi rows carry the least obvious rule: the brand shows MG, MK, CS and CTO, but index 0
// works on the object "CS", 1 on "CTO", 2 on "MG" and 3 on "MK". Putting the keys in the order of
// the names would change which settings and preset files each choice uses.
TEST(CatalogueAtoC, ModelsOfFamiliesFromOtherRanges)
{
    // 2Stamp has one name, so index 5 is outside its list and must give the same object, with the
    // same values, as index 0. Cuyi instead has a separate object "PCut" for 4 and -1, with laser
    // offsets of 445 where the listed ones have 0.
    const ModelCase cases[] = {
        // The Refine construction with the MH variant's laser defaults.
        {&rows::CQN_VeskCutter_2Stamp, 0, "721/1351", 0, 0, 1016, 9600, 8, 1, false, 1, 0x8207, 0x100e2d7f, 0},
        {&rows::CQN_VeskCutter_2Stamp, 5, "721/1351", 0, 0, 1016, 9600, 8, 1, false, 1, 0x8207, 0x100e2d7f, 0},
        {&rows::CQN_VeskCutter_Bdf, 0, "AIP", 682, 972, 1016, 38400, 12, 0, true, 1, 0x8007, 0x160e9d7f, 1},
        {&rows::CQN_VeskCutter_BossKut, 0, "Gazelle", 750, 500, 1000, 9600, 0, 0, false, 1, 0x8005, 0xe2d7b, 0},
        // Cuyi: each listed name works on the object of another.
        {&rows::CQN_VeskCutter_Cuyi, 0, "CS", 0, 0, 1016, 38400, 8, 1, false, 1, 0x8207, 0x100e0d7f, 0},
        {&rows::CQN_VeskCutter_Cuyi, 1, "CTO", 0, 0, 1016, 38400, 8, 1, false, 1, 0x8207, 0x100e0d7f, 0},
        {&rows::CQN_VeskCutter_Cuyi, 2, "MG", 0, 0, 1016, 38400, 8, 1, false, 1, 0x8207, 0x100e0d7f, 0},
        {&rows::CQN_VeskCutter_Cuyi, 3, "MK", 0, 0, 1016, 38400, 8, 1, false, 1, 0x8207, 0x100e0d7f, 0},
        {&rows::CQN_VeskCutter_Cuyi, 4, "PCut", 445, 445, 1016, 38400, 8, 1, false, 1, 0x8207, 0x100e0d7f, 0},
        {&rows::CQN_VeskCutter_Cuyi, -1, "PCut", 445, 445, 1016, 38400, 8, 1, false, 1, 0x8207, 0x100e0d7f, 0},
    };
    for (const ModelCase& c : cases) {
        auto brand = cuttest::Loaded(*c.row);
        // Comes before the reference m is taken; a reference taken earlier would still name the
        // previous model.
        brand->SetModelIndex(c.index);
        SCOPED_TRACE(std::string(c.row->key) + " " + std::to_string(c.index));
        const CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        EXPECT_EQ(m.GetKey().ToUtf8(), c.key);
        EXPECT_EQ(m.laser_default_x, c.laserX);
        EXPECT_EQ(m.laser_default_y, c.laserY);
        EXPECT_EQ(m.uix, c.uix);
        EXPECT_EQ(m.comm.baud, c.baud);
        EXPECT_EQ(m.comm.handshake, c.handshake);
        EXPECT_EQ(m.cutmode, c.cutmode);
        EXPECT_EQ(m.use_softsp, c.softSpeed);
        EXPECT_EQ(m.crv_res, c.crvRes);
        // The mark layout is 1 and the marks are read by hand in each of these rows, so neither
        // one is a column.
        EXPECT_EQ(m.p2c_regmark, 1);
        EXPECT_EQ(m.model_flags.Bits(), c.modelFlags);
        EXPECT_EQ(m.feature_flags_a.Bits(), c.featuresA);
        EXPECT_EQ(m.cmd_lang, c.cmdLang);
        EXPECT_EQ(m.GetRegMarkKind(), MarkReading::ByHand);
    }

    auto bdf = cuttest::Loaded(rows::CQN_VeskCutter_Bdf);
    EXPECT_TRUE(bdf->GetCurrentSettings()->has_second_pressure);
    // The Gazelle shares the CutOK list, whose "Pen" is a cut preset.
    auto gazelle = cuttest::Loaded(rows::CQN_VeskCutter_BossKut);
    EXPECT_EQ(gazelle->GetCurrentSettings()->default_cut_speed, 2);
    EXPECT_EQ(gazelle->GetCurrentMaterialPreset()->name.ToUtf8(), "Copy Paper");
    CQN_VeskCutMaterialPresetManager& presets = *gazelle->GetCurrentSettings()->GetMaterialPresetManager();
    // Stops the test unless there are six presets, since the next line reads the one at index 5.
    ASSERT_EQ(presets.MachineCount(), 6);
    EXPECT_EQ(presets.GetMachinePresetAt(5)->type, PresetType::Cut);
    EXPECT_TRUE(gazelle->SelectModelByName(CQN_WideString("Gazelle")));
}

// Two groups of models in one brand: Orvic and Orvic2 read marks by sensor over a serial port,
// while the other rows read them by hand over USB. Each row checks a model's whole set of
// defaults.
TEST(CatalogueAtoC, BascocutKaspelModels)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_Bascocut);
    struct Case
    {
        int index;
        const char* key;
        MarkReading kind;
        std::int32_t regmark;
        ConnKind last;
        std::uint32_t baud, handshake;
        std::uint32_t modelFlags, modelBits;
        std::int32_t cmdLang, markReadFlags;
    };
    // Index 8, one past the eight names, and -1 lead to "C-L", which is itself one of the listed
    // names. This brand has no separate object for unknown indexes.
    const Case cases[] = {
        {0, "Orvic", MarkReading::BySensor, 3, ConnKind::Serial, 38400, 8, 0x4008007, 0x8, 2, 1},
        {1, "Orvic2", MarkReading::BySensor, 3, ConnKind::Serial, 38400, 8, 0x4008007, 0x8, 2, 1},
        {2, "C-AX", MarkReading::ByHand, 13, ConnKind::Usb, 9600, 5, 0x8007, 0x4002, 1, 0},
        {7, "ES-LX", MarkReading::ByHand, 13, ConnKind::Usb, 9600, 5, 0x8007, 0x4002, 1, 0},
        {8, "C-L", MarkReading::ByHand, 13, ConnKind::Usb, 9600, 5, 0x8007, 0x4002, 1, 0},
        {-1, "C-L", MarkReading::ByHand, 13, ConnKind::Usb, 9600, 5, 0x8007, 0x4002, 1, 0},
    };
    for (const Case& c : cases) {
        brand->SetModelIndex(c.index);
        SCOPED_TRACE(c.index);
        CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
        EXPECT_EQ(m.GetKey().ToUtf8(), c.key);
        EXPECT_EQ(m.GetRegMarkKind(), c.kind);
        EXPECT_EQ(m.p2c_regmark, c.regmark);
        EXPECT_EQ(m.last_kind, static_cast<std::int32_t>(c.last));
        EXPECT_EQ(m.comm.baud, c.baud);
        EXPECT_EQ(m.comm.handshake, c.handshake);
        // The port, the feature flags, soft speed and the laser offset are alike in both groups
        // and so are checked against constants.
        EXPECT_EQ(m.comm.tcpPort, 9100u);
        EXPECT_EQ(m.model_flags.Bits(), c.modelFlags);
        EXPECT_EQ(m.feature_flags_a.Bits(), 0x102ead7fu);
        EXPECT_EQ(m.model_bits, c.modelBits);
        EXPECT_EQ(m.cmd_lang, c.cmdLang);
        EXPECT_EQ(m.mark_read_flags, c.markReadFlags);
        EXPECT_TRUE(m.use_softsp);
        EXPECT_EQ(m.laser_default_x, 0);
        // Command language is not a group of these resets.
        m.ResetDefaults(0x2000);
        EXPECT_EQ(m.cmd_lang, c.cmdLang);
    }
    // Orvic and Orvic2 differ only in the mark set they answer: the sensor
    // set, scan kind 2, or the circle set embedded after it.
    auto& orvic = static_cast<CQN_VeskCutterSettingsRow&>(*brand->Models()[0]);
    auto& orvic2 = static_cast<CQN_VeskCutterSettingsRow&>(*brand->Models()[1]);
    EXPECT_EQ(orvic.GetRegMarks(), orvic.MarkSet(0));
    EXPECT_EQ(orvic.MarkSet(0)->GetScanKind(), 2);
    EXPECT_EQ(orvic2.GetRegMarks(), orvic2.MarkSet(1));
}

// Looks at the first index past the list in three brands. Each has its own answer: an object with
// the brand's key for Copam and Bridge, and one with the key "JK" for Asc365.
TEST(CatalogueAtoC, BrandsWhoseListedNamesWorkOnOtherObjects)
{
    auto copam = cuttest::Loaded(rows::CQN_VeskCutter_Copam);
    EXPECT_EQ(copam->GetCurrentSettings()->GetKey().ToUtf8(), "CP");
    EXPECT_EQ(copam->GetCurrentSettings()->default_blade_offset, 0);
    copam->SetModelIndex(1);
    EXPECT_EQ(copam->GetCurrentSettings()->GetKey().ToUtf8(), "Copam");

    // The listed Bridge model is skipped: what counts is that index 1 gives the object "Bridge"
    // with a laser offset of 445.
    auto bridge = cuttest::Loaded(rows::CQN_VeskCutter_Bridge);
    bridge->SetModelIndex(1);
    EXPECT_EQ(bridge->GetCurrentSettings()->GetKey().ToUtf8(), "Bridge");
    EXPECT_EQ(bridge->GetCurrentSettings()->laser_default_x, 445);

    auto asc = cuttest::Loaded(rows::CQN_VeskCutter_Asc365);
    EXPECT_EQ(asc->FillModelNames().size(), 1u);
    asc->SetModelIndex(1);
    EXPECT_EQ(asc->GetCurrentSettings()->GetKey().ToUtf8(), "JK");
    // Never reset by the brand: the factory laser offset is the base's.
    EXPECT_EQ(asc->GetCurrentSettings()->comm.handshake, 4u);
}

// A reset takes a mask of groups, and each kind of model handles its own choice of them. A bit
// that a model does not handle must leave the user's values alone.
TEST(CatalogueAtoC, ModelResetsKeepTheGroupsTheyDoNotHandle)
{
    auto amcoza = cuttest::Loaded(rows::CQN_VeskCutter_AmCoZa);
    CQN_VeskCutterSettings& vseries = *amcoza->Models()[2];
    EXPECT_EQ(vseries.uix, 1000);
    EXPECT_EQ(amcoza->Models()[11]->uix, 1016);
    // The port number is first moved to a value of the user's. After the reset with 0x100 it is
    // still 4, so this model does not treat its printer port as part of that group.
    vseries.PortFor(ConnKind::Printer).number = 4;
    vseries.ResetDefaults(0x100);
    EXPECT_EQ(vseries.PortFor(ConnKind::Printer).number, 4);
    EXPECT_EQ(vseries.SecondUsbPort().kind, ConnectionKind::UsbR);

    auto blackcat = cuttest::Loaded(rows::CQN_VeskCutter_BlackCat);
    CQN_VeskCutterSettings& cougar = *blackcat->GetCurrentSettings();
    // Both fields are changed before one reset with 0x1000: soft speed comes back to true and
    // aftercut stays 4. If soft speed had not been cleared first, the check could not tell a reset
    // from no reset.
    cougar.aftercut = 4;
    cougar.use_softsp = false;
    cougar.ResetDefaults(0x1000);
    EXPECT_TRUE(cougar.use_softsp);
    EXPECT_EQ(cougar.aftercut, 4);
    EXPECT_EQ(blackcat->Models()[3]->p2c_regmark, 3);
}

// The brand has two speed scales. The first model uses a straight line in mm/s, and the Lynx has a
// short scale of its own, so the conversions change once it is selected.
TEST(CatalogueAtoC, BlackCatSpeedsAndNames)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_BlackCat);
    EXPECT_EQ(brand->GetCompanyName().ToUtf8(), "Black Cat Cougar/Lynx");
    // Step 9 is 10 mm/s and each step above adds 5, so step 127 is 10 + (127 - 9) * 5 = 600.
    EXPECT_EQ(brand->FormatSpeed(9).ToUtf8(), "10mm/s");
    EXPECT_EQ(brand->FormatSpeed(10).ToUtf8(), "15mm/s");
    EXPECT_EQ(brand->FormatSpeed(127).ToUtf8(), "600mm/s");
    EXPECT_EQ(brand->SpeedValueToStep(600), 127);
    // 12 mm/s lies between step 9 (10 mm/s) and step 10 (15 mm/s) and goes to 9.
    EXPECT_EQ(brand->SpeedValueToStep(12), 9);
    // Selection works with the short model name, "Lynx", and not with the longer form that carries
    // the brand in front.
    EXPECT_FALSE(brand->SelectModelByName(CQN_WideString("BlackCat_Lynx")));
    EXPECT_TRUE(brand->SelectModelByName(CQN_WideString("Lynx")));
    EXPECT_EQ(brand->GetModelIndex(), 1);
    EXPECT_EQ(brand->GetSpeedRange().high, 12);
    EXPECT_EQ(brand->GetForceRange().high, 159);
    EXPECT_EQ(brand->SpeedStepToValue(4), 200);
    // Step 13 is one past the Lynx's top step of 12. It gives 200, the same as step 4, instead of
    // reading beyond the scale.
    EXPECT_EQ(brand->SpeedStepToValue(13), 200);
    EXPECT_EQ(brand->GetModelName().ToUtf8(), "Lynx");

    // The Lynx is current by now, so the first model is fetched from the list and not through the
    // current settings.
    CQN_VeskCutMaterialPresetManager& presets = *brand->Models()[0]->GetMaterialPresetManager();
    EXPECT_EQ(presets.Current()->name.ToUtf8(), "Copy Paper");
    EXPECT_EQ(presets.Current()->speed, 67);
    // Fails in one case: the preset has an up speed of its own and that speed is not 67, the
    // cutting speed. A preset without the flag passes whatever the field holds.
    EXPECT_FALSE(presets.Current()->Has(MaterialFlag::UpSpeed) && presets.Current()->upSpeed != 67);
}

TEST(CatalogueAtoC, CutOkPenIsACutPreset)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_CutOk);
    CQN_VeskCutMaterialPresetManager& presets = *brand->GetCurrentSettings()->GetMaterialPresetManager();
    // The index 5 used below needs all six presets.
    ASSERT_EQ(presets.MachineCount(), 6);
    EXPECT_EQ(presets.GetMachinePresetAt(5)->name.ToUtf8(), "Pen");
    // The name suggests drawing, but the type says cut. Code that picks a drawing preset has to go
    // by the type.
    EXPECT_EQ(presets.GetMachinePresetAt(5)->type, PresetType::Cut);
    EXPECT_EQ(brand->GetCurrentSettings()->comm.xonChar, 0);
}

// A point is first scaled to steps and then moved by the fit between where the marks were laid out
// and where they were found.
TEST(CatalogueAtoC, CopamMapsPointsThroughTheFoundMarks)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_Copam);
    MarkReadings readings;
    double x = 0, y = 0;
    // No marks yet, so this is scaling alone: 96 units make an inch of 1016 steps, which gives
    // 1016 and 2032.
    brand->TransformMarkPoint(96, 192, readings, x, y);
    EXPECT_DOUBLE_EQ(x, 1016);
    EXPECT_DOUBLE_EQ(y, 2032);

    // The corners go row by row, and both sets must use the same order because they are matched by
    // position. Equal sets mean no correction: 288 units are 3 inches, or 3048 steps.
    readings.laidOut = {MarkPoint{1, 1}, MarkPoint{5, 1}, MarkPoint{1, 4}, MarkPoint{5, 4}};
    readings.found = readings.laidOut;
    brand->TransformMarkPoint(288, 192, readings, x, y);
    EXPECT_NEAR(x, 3048, 0.01);
    EXPECT_NEAR(y, 2032, 0.01);

    // Found one inch further right: every point follows.
    for (auto& p : readings.found)
        p.x += 1;
    // The shift of one inch adds 1016 steps to x, 3048 + 1016 = 4064, and leaves y alone. The fit
    // goes through rounding, hence the tolerance instead of an exact match.
    brand->TransformMarkPoint(288, 192, readings, x, y);
    EXPECT_NEAR(x, 4064, 0.05);
    EXPECT_NEAR(y, 2032, 0.05);
}

// This machine counts x the other way round. The sign has to appear in the plain conversion as
// well as in the turned point, or cuts and previews would be mirrored against each other.
TEST(CatalogueAtoC, CraftwellMirrorsItsXAxis)
{
    auto brand = cuttest::Loaded(rows::CQN_VeskCutter_Craftwell);
    CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
    EXPECT_EQ(m.uix, 96);
    EXPECT_EQ(m.cbw, 0);
    // With 96 steps to the inch one step is one unit, so only the sign changes.
    EXPECT_DOUBLE_EQ(brand->StepsToUnitsX(96), -96);
    double x = 100, y = 50;
    // At 90 degrees the axes swap: the old y, 50, less 12 inches of 96 steps gives 50 - 1152 =
    // -1102 for x, and y becomes the old x negated, -100.
    brand->FlipPoint(x, y, CQN_VeskCutRotation{.mediaWidth = 12, .mediaHeight = 12, .angle = 90});
    EXPECT_DOUBLE_EQ(x, 50 - 1152);
    EXPECT_DOUBLE_EQ(y, -100);
    EXPECT_EQ(brand->FillModelNames()[0].ToUtf8(), "eCraft");
    brand->SelectModelByName(CQN_WideString("eCraft"));
    EXPECT_EQ(brand->GetModelIndex(), 0);
}

// Checks the conversions of one Vimmer model, how it picks its mark set and how its two tool
// holders keep separate presets.
TEST(LaterAdditions, VimmerChoosesItsMarkSetAndScalesSpeeds)
{
    One vimmer(rows::CQN_VeskCutterSettings_Vimmer);
    auto& m = static_cast<CQN_VeskCutterSettingsRow&>(vimmer.Model());
    EXPECT_EQ(m.GetKey().ToUtf8(), "K");
    // The layout is changed once through the field and once through the setter, and GetRegMarks
    // follows both: 0 gives set 0 and 3 gives set 1.
    m.p2c_regmark = 0;
    EXPECT_EQ(m.GetRegMarks(), m.MarkSet(0));
    m.SetRegMarkLayout(3);
    EXPECT_EQ(m.GetRegMarks(), m.MarkSet(1));
    // Up to 10 the machine is sent 10; above that the value is scaled by 8/11, so 11 gives 8 and
    // 55 gives 40. The scale therefore drops just after 10: a speed of 11 is sent as less than a
    // speed of 10.
    for (const auto& [speed, sent] : std::initializer_list<std::pair<int, int>>{{5, 10}, {10, 10}, {11, 8}, {55, 40}})
        EXPECT_EQ(m.ConvertSpeed(speed), sent) << speed;
    // The force follows the same rule, with whole numbers as the result: 40 * 8 / 11 = 29.09 is
    // sent as 29.
    for (const auto& [force, sent] : std::initializer_list<std::pair<int, int>>{{10, 10}, {11, 8}, {40, 29}})
        EXPECT_EQ(m.ConvertForce(force), sent) << force;
    // The device name may have other text before and after the part that is looked for, but a name
    // cut one character short does not match.
    EXPECT_TRUE(m.MatchesDeviceName(CQN_WideString("xxRT_GA01yy")));
    EXPECT_FALSE(m.MatchesDeviceName(CQN_WideString("RT_GA0")));
    EXPECT_EQ(m.rtox, 1092);
    EXPECT_EQ(m.comm.baud, 115200u);
    EXPECT_EQ(m.comm.bleCharacteristic1.ToUtf8(), "00010203-0405-0607-0809-0A0B0C0DFFE2");

    EXPECT_EQ(m.OwnMaterialPresets().MachineCount(), 27);
    EXPECT_EQ(m.GetHolderMaterialPresetManager(1)->MachineCount(), 27);
    EXPECT_EQ(m.FillToolHolderNames()[1].ToUtf8(), "2 (left)");
    // The model's material manager follows the current holder, so the holder must be switched
    // before the managers are compared. A request for holder 2 is then refused.
    EXPECT_TRUE(m.SetCurrentToolHolder(1));
    EXPECT_EQ(m.GetMaterialPresetManager(), m.GetHolderMaterialPresetManager(1));
    EXPECT_FALSE(m.SetCurrentToolHolder(2));
}

TEST(LaterAdditions, VimmerOrbelHasOnlyItsTable)
{
    // A null key lets the row's own key through, which the next check relies on.
    One orbel(rows::CQN_VeskCutterSettings_Vimmerorbel, nullptr);
    CQN_VeskCutterSettings& m = orbel.Model();
    EXPECT_EQ(m.GetKey().ToUtf8(), "orbel");
    // The speed is simply multiplied by ten here, unlike the other Vimmer model.
    EXPECT_EQ(m.ConvertSpeed(7), 70);
    // The force keeps the scale of the other Vimmer model.
    for (const auto& [force, sent] :
         std::initializer_list<std::pair<int, int>>{{5, 10}, {11, 8}, {40, 29}, {110, 80}})
        EXPECT_EQ(m.ConvertForce(force), sent) << force;
    CQN_VeskCutMaterialPresetManager& presets = m.OwnMaterialPresets();
    // The preset offered first for cutting and the one that is current are two different things
    // here: "Copy Paper" and "Pen".
    EXPECT_EQ(presets.InitialCut()->name.ToUtf8(), "Copy Paper");
    EXPECT_EQ(presets.Current()->name.ToUtf8(), "Pen");
    EXPECT_EQ(presets.FindByName(CQN_WideString("Cut"), 0x3), nullptr);
    // Copy Paper was current before its extras were set.
    EXPECT_EQ(presets.CustomCut().speed, 5);
    EXPECT_EQ(presets.CustomCut().pressure, 40);
}

// The offset command is text made from the tool data that is passed in.
TEST(LaterAdditions, MimakiBladeOffsetCommand)
{
    One mimaki(rows::CQN_VeskCutterSettings_Mimaki);
    // Built by hand for this model, so the offset can be varied without touching the model's own
    // tool data.
    CQN_VeskCutterSettingsToolData data(mimaki.Model(), 0, ToolKind::Blade);
    data.bl_off = 10;
    EXPECT_EQ(mimaki.Model().GetBladeOffsetCommand(data), "ZO0.25;");
    data.bl_off = 0;
    // An offset of zero still gives a full command with two decimals. An empty text would leave
    // the previous offset in force on a machine that remembers it.
    EXPECT_EQ(mimaki.Model().GetBladeOffsetCommand(data), "ZO0.00;");
    EXPECT_EQ(mimaki.Model().cmd_lang, 2);
    EXPECT_EQ(mimaki.Model().comm.tcpPort, 11110u);
}

// The laser position and its default are two separate pairs of values, brought back by resets with
// different masks.
TEST(LaterAdditions, HarnelLaserDefaults)
{
    One vorlan(rows::CQN_VeskCutterSettings_BrondelHarnelVorlan100, nullptr);
    CQN_VeskCutterSettings& m = vorlan.Model();
    // All three values are cleared first. The position then returns to 445 although the default
    // had been set to 0, so the reset does not copy the zero.
    m.lx = m.ly = 0;
    m.laser_default_x = 0;
    m.ResetDefaults(0x10);
    EXPECT_EQ(m.lx, 445);
    EXPECT_EQ(m.ly, 445);
    // A mask of 0 names no group, yet the default offset is 445 afterwards: part of a reset
    // happens whatever the mask.
    m.ResetDefaults(0);
    EXPECT_EQ(m.laser_default_x, 445);
    EXPECT_EQ(m.cutmode, 1);
    EXPECT_EQ(m.GetRegMarkKind(), MarkReading::ByHand);
}

TEST(LaterAdditions, VevorSmartMaterials)
{
    One vevor(rows::CQN_VeskCutterSettings_VevorSmart, nullptr);
    CQN_VeskCutMaterialPresetManager& presets = vevor.Model().OwnMaterialPresets();
    EXPECT_EQ(presets.MachineCount(), 20);
    // The name ends in a space, and the lookup needs it exactly so. Trimming the text here or in
    // the preset table would break the match.
    const CQN_VeskCutMaterialPreset* flash = presets.FindByName(CQN_WideString("Vinyl - Flash Heat Transfer "), 0x1);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->secondPressure, 22);
    EXPECT_EQ(flash->upSpeed, 20);
    EXPECT_EQ(presets.Current()->name.ToUtf8(), "Pen");
}

// The CAMEO 5 has the same scale, connection bits, first blade and count of tool numbers as the
// CAMEO 3, and the same first tool value as the CAMEO 4, so a change to shared Silhouette data
// shows up here too.
TEST(LaterAdditions, CameoFiveBladeListAndHolders)
{
    One cameo(rows::CQN_VeskCutterSettings_SilhouetteCameo5);
    CQN_VeskCutterSettings& m = cameo.Model();
    EXPECT_EQ(m.uix, 508);
    EXPECT_EQ(m.connection_kinds.Bits(), 0x9u);
    EXPECT_EQ(m.OwnBladePresets().Current()->name.ToUtf8(), "Auto Blade");
    EXPECT_EQ(m.GetCutToolData(0)->bd, 4);
    EXPECT_EQ(m.FillToolNumbers().size(), 10u);
    EXPECT_EQ(m.FillToolHolderNames()[0].ToUtf8(), "1 (red)");
}

// Models of different brands that share a key must not share preset files:
// each brand would show the other's presets (of other steps and forces) and
// overwrite the other's file. The brand first in the catalogue keeps the
// files of the key; each other one's are named after its company too.
TEST(CatalogueBuild, NoTwoBrandsWriteTheSamePresetFile)
{
    // Remembers the first brand class that uses a file name. A later brand with the same name is
    // the clash this test looks for.
    std::map<std::string, std::string> writers;                         // file, brand class
    std::map<std::pair<std::string, std::string>, std::string> byModel; // (company, key), files
    for (const std::string_view name : CatalogueConstructionOrder(0))
        for (const BrandRow* row : AllBrandRows())
            if (name == row->className) {
                // Brands are made in construction order because that order decides who keeps the
                // plain file names: the first brand with a key has them.
                const auto brand = MakeBrand(*row);
                // A cast to a reference throws when the type does not fit, so a brand that is not
                // built from a row ends the test at once.
                const auto& built = dynamic_cast<const CQN_VeskCutterRow&>(*brand);
                for (int i = 0; i < static_cast<int>(row->models.size()); ++i) {
                    // Goes over the row's entries by position, so models that the brand does not
                    // list are covered too.
                    CQN_VeskCutterSettings* model = built.Object(i);
                    const std::string blade = model->GetBladePresetFileName().ToUtf8();
                    const std::string material = model->GetMaterialPresetFileName().ToUtf8();
                    for (const std::string& file : {blade, material}) {
                        // try_emplace leaves an existing entry alone and returns it, so at->second
                        // is the first user of the file. Two models of one brand may share a file;
                        // a second brand may not.
                        const auto [at, added] = writers.try_emplace(file, row->className);
                        EXPECT_TRUE(added || at->second == row->className)
                            << file << " of " << row->className << " and " << at->second;
                    }
                    byModel[{row->company, model->GetKey().ToUtf8()}] = blade + " " + material;
                }
                break;
            }

    struct Case
    {
        const char* company;
        const char* key;
        // The blade file and the material file with a space between them, as the loop above joins
        // them. Names can hold spaces themselves, so the text is compared whole and never split.
        const char* files;
    };
    // A pair that no brand produced reads as an empty text from the map, so a renamed company or
    // key fails its comparison instead of passing unseen.
    for (const Case& c : std::initializer_list<Case>{
             {"ArcSign", "D", "Blade_D.xml Cut_D.xml"},
             {"SkyCut", "D", "Blade_SkyCut_D.xml Cut_SkyCut_D.xml"},
             {"Summa", "D", "Blade_Summa_D.xml Cut_Summa_D.xml"},
             {"Liyu", "DF", "Blade_DF.xml Cut_DF.xml"},
             {"PowerCut", "DF", "Blade_PowerCut_DF.xml Cut_PowerCut_DF.xml"},
             {"E-CUT", "SK", "Blade_SK.xml Cut_SK.xml"},
             {"SignKey", "SK", "Blade_SignKey_SK.xml Cut_SignKey_SK.xml"},
             {"Vevor", "SK", "Blade_Vevor_SK.xml Cut_Vevor_SK.xml"},
             {"Silhouette SD", "Silhouette", "Blade_Silhouette.xml Cut_Silhouette.xml"},
             // The company name stays one file name.
             {"Silhouette CAMEO (1/2)", "Silhouette",
              "Blade_Silhouette CAMEO (1_2)_Silhouette.xml Cut_Silhouette CAMEO (1_2)_Silhouette.xml"},
             // An unlisted model counts: it is current for some indexes.
             {"DORSK", "DOVRIN II", "Blade_DOVRIN II.xml Cut_DOVRIN II.xml"},
             {"DORSK DOVRINII", "DOVRIN II",
              "Blade_DORSK DOVRINII_DOVRIN II.xml Cut_DORSK DOVRINII_DOVRIN II.xml"},
             // Keys no other brand has keep the names they had.
             {"SkyCut", "EV", "Blade_EV.xml Cut_EV.xml"},
             {"MyDigiDi", "Curve", "Blade_MyDigiDi.xml Cut_MyDigiDi.xml"},
         })
        EXPECT_EQ(byModel[std::make_pair(std::string(c.company), std::string(c.key))], c.files)
            << c.company << " " << c.key;
}

// Checks the three steps of the build: which brands an installation gets, that the list is sorted
// by company name, and that filling it in one go gives the same order as inserting brand by brand.
TEST(CatalogueBuild, InstallationsAndOrder)
{
    EXPECT_EQ(CatalogueConstructionOrder(0).size(), 119u);
    // An installation value selects a subset, and 5 selects nothing. An empty catalogue is
    // therefore a valid result that callers have to handle.
    for (const auto& [value, count] :
         std::initializer_list<std::pair<int, std::size_t>>{{1, 4}, {2, 2}, {4, 3}, {5, 0}, {8, 2}, {9, 1}})
        EXPECT_EQ(CatalogueConstructionOrder(value).size(), count) << value;

    CQN_VeskCutterList catalogue(kCatalogueList);
    catalogue.PopulateCatalogue(0);
    EXPECT_EQ(catalogue.Brands().size(), AllBrandRows().size());
    // Compares neighbours without regard to case, starting at 1 so that i - 1 exists. Equal names
    // are allowed, hence "less or equal".
    for (std::size_t i = 1; i < catalogue.Brands().size(); ++i) {
        const std::string a = catalogue.Brands()[i - 1]->GetCompanyName().ToUtf8();
        const std::string b = catalogue.Brands()[i]->GetCompanyName().ToUtf8();
        EXPECT_LE(strcasecmp(a.c_str(), b.c_str()), 0) << a << " / " << b;
    }
    // The order of inserting each brand as it is made: equal names keep
    // their construction order.
    CQN_VeskCutterList oneByOne(kCatalogueList);
    for (const std::string_view name : CatalogueConstructionOrder(0))
        for (const BrandRow* row : AllBrandRows())
            if (name == row->className) {
                // The list takes over the new brand and puts it in its place by itself, which
                // makes this list the reference for the sorted one.
                oneByOne.Adopt(MakeBrand(*row));
                break;
            }
    ASSERT_EQ(oneByOne.Brands().size(), catalogue.Brands().size());
    // The two lists hold different objects, so they are compared by class name. This also tells
    // apart brands whose company names are equal.
    for (std::size_t i = 0; i < catalogue.Brands().size(); ++i)
        EXPECT_STREQ(catalogue.Brands()[i]->ClassName(), oneByOne.Brands()[i]->ClassName()) << i;
    for (const auto& [value, count] :
         std::initializer_list<std::pair<int, std::size_t>>{{1, 4}, {2, 2}, {4, 3}, {5, 0}, {8, 2}, {9, 1}}) {
        // The list has as many brands as the order has names, so no name is left without a row.
        CQN_VeskCutterList restricted(kCatalogueList);
        restricted.PopulateCatalogue(value);
        EXPECT_EQ(restricted.Brands().size(), count) << value;
    }
}

TEST(CatalogueBuild, EveryRowBuildsAndResetsItsModels)
{
    // Each brand with its presets loaded: no model without a material preset,
    // no listed model without a key.
    for (const BrandRow* row : AllBrandRows()) {
        auto brand = cuttest::Loaded(*row);
        // Stops at a brand without models, since the checks after the loop need a current one.
        ASSERT_FALSE(brand->Models().empty()) << row->className;
        for (const CQN_VeskCutterSettings* m : brand->Models()) {
            EXPECT_FALSE(m->GetKey().IsEmpty()) << row->className;
            EXPECT_GE(m->uix, 1) << row->className;
        }
        EXPECT_NE(brand->GetCurrentSettings(), nullptr) << row->className;
        EXPECT_NE(brand->GetCurrentMaterialPreset(), nullptr) << row->className;
    }
}

// Start-up reads a seed file from the setup folder, fills the user's list from it and removes it.
// A later start then cannot overwrite what the user has chosen in the meantime.
TEST(CatalogueBuild, StartUpSeedsTheUsersListOnce)
{
    const auto setup = cuttest::ScratchFolder("startup-setup");
    const auto documents = cuttest::ScratchFolder("startup-documents");
    cuttest::WriteText(setup / "Init_Cutter.xml",
                       "<r><cutters><cutter company=\"cutok\" /><cutter company=\"blackcat\" /></cutters></r>");
    // The catalogue is kept in global lists, and the pointer is valid until DeleteAllCutterLists.
    // The brands in it must not be used after that call.
    CQN_VeskCutterList* catalogue = BuildCutterCatalogue(0, setup.string(), documents.string());
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->Brands().size(), AllBrandRows().size());
    EXPECT_TRUE(std::filesystem::is_directory(documents / "VESKCutPlugins"));
    // Removing the seed is what makes it work just once.
    EXPECT_FALSE(std::filesystem::exists(setup / "Init_Cutter.xml"));
    ASSERT_NE(GetCurrentCutter(), nullptr);
    // The seed names cutok first and blackcat second; the last one becomes current.
    EXPECT_EQ(GetCurrentCutter()->GetKey().ToUtf8(), "blackcat");
    EXPECT_EQ(FindCutterList(kUserCutterList)->Brands().size(), 2u);
    // Clears the global lists before the second build, and the call at the end does the same for
    // the tests that follow.
    DeleteAllCutterLists();

    // Installation 5 has no brands, so the seedless second start leaves the list empty and no
    // cutter current. Callers of GetCurrentCutter have to expect null.
    EXPECT_TRUE(BuildCutterCatalogue(5, setup.string(), documents.string())->Brands().empty());
    EXPECT_EQ(GetCurrentCutter(), nullptr);
    DeleteAllCutterLists();
}

namespace {

/// One run of the program as far as the catalogue goes: start-up with the
/// user's list from the settings, then whatever the run does, then shut-down.
template <class Work>
void RunProgram(vd::platform::SettingsStore& store, const std::string& prefsFolder, Work&& work,
                int installation = 0)
{
    // Drops what the store holds in memory, so this run sees what the previous one wrote to the
    // file, as a new process would.
    store.DiscardMemory();
    CQN_VeskCutterList* catalogue = BuildCutterCatalogue(installation, std::string(), std::string());
    (void)catalogue->RestrictToInstallation(installation);
    catalogue->LoadAllPresets(cuttest::ScratchFolder("run-presets").string());
    CQN_VeskCutterList* user = FindCutterList(kUserCutterList);
    {
        // The block ends the life of the preferences object before the work begins; the run opens
        // a second one to save.
        CQN_PrefsManager prefs(store);
        ASSERT_TRUE(prefs.Open(CQN_WideString("Software\\Run"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
        // The user's list refers to brands of the catalogue, so the catalogue has to be built
        // first and is passed in to find them.
        user->LoadFromRegistry(prefs, *catalogue);
    }
    // Only the current brand loads its settings at start. The restart tests depend on this: any
    // other brand goes through the run with its settings unread.
    if (CQN_VeskCutter* current = user->Current())
        current->LoadPrefs(prefsFolder, false);
    // Both lists are destroyed at the end of the run, so the work must not keep pointers to brands
    // or models for later.
    work(*catalogue, *user);
    {
        CQN_PrefsManager prefs(store);
        ASSERT_TRUE(prefs.Open(CQN_WideString("Software\\Run"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
        // Saves the settings of the brands in the user's list, including those that were never
        // loaded in this run. Such a brand must not replace its file with defaults.
        EXPECT_TRUE(user->SaveAllPrefs(prefsFolder));
        user->SaveToRegistry(prefs);
        EXPECT_TRUE(prefs.Close());
    }
    DeleteAllCutterLists();
}

} // namespace

// One brand is set up and then left unused while another is current through two restarts. Its
// settings must come back from the file unchanged, although the runs between saved without loading
// them.
TEST(CatalogueBuild, SettingsOfAnUnusedBrandSurviveRestarts)
{
    const auto home = cuttest::ScratchFolder("restart");
    vd::platform::SettingsStore store(home / "settings.conf");
    const std::string prefsFolder = (home / "Prefs").string();
    std::filesystem::create_directories(prefsFolder);

    RunProgram(store, prefsFolder, [&](CQN_VeskCutterList& catalogue, CQN_VeskCutterList& user) {
        CQN_VeskCutter* cat = catalogue.FindByKey(CQN_WideString("blackcat"));
        user.AddUnique(cat);
        user.SetCurrent(cat);
        // Loading comes before the changes, as when a user picks a cutter; loading afterwards
        // would replace them with what is on disk.
        cat->LoadPrefs(prefsFolder, false);
        cat->SetModelIndex(2);
        CQN_VeskCutterSettings& m = *cat->GetCurrentSettings();
        // The layout comes first because it decides which mark set GetRegMarks returns. Set the
        // other way round, the size could land in a different set.
        m.SetRegMarkLayout(15);
        ASSERT_TRUE(m.GetRegMarks()->SetSize(33));
        m.PortFor(ConnKind::Serial).number = 4;
        CQN_VeskCutterSettingsToolData& tool = *m.GetCutToolData(0);
        // The tool is tied to the custom presets of this model, so the last run can check that a
        // reference to a preset, and not only numbers, survives.
        tool.AttachPresets(&m.OwnMaterialPresets().CustomCut(), &m.OwnBladePresets().CustomCut());
        tool.multic = 3;

        CQN_VeskCutter* cutok = catalogue.FindByKey(CQN_WideString("cutok"));
        user.AddUnique(cutok);
        // From here cutok is current, which leaves blackcat unloaded in the runs that follow.
        user.SetCurrent(cutok);
        cutok->LoadPrefs(prefsFolder, false);
        cutok->GetCurrentSettings()->comm.baud = 19200;
    });
    // Two restarts instead of one: damage done by the save of the first would be carried on by the
    // second.
    for (int restart = 0; restart < 2; ++restart)
        RunProgram(store, prefsFolder, [](CQN_VeskCutterList&, CQN_VeskCutterList& user) {
            ASSERT_NE(user.Current(), nullptr);
            EXPECT_EQ(user.Current()->GetKey().ToUtf8(), "cutok");
            EXPECT_EQ(user.Current()->GetCurrentSettings()->comm.baud, 19200u);
        });
    RunProgram(store, prefsFolder, [&](CQN_VeskCutterList&, CQN_VeskCutterList& user) {
        CQN_VeskCutter* cat = user.FindByKey(CQN_WideString("blackcat"));
        ASSERT_NE(cat, nullptr);
        user.SetCurrent(cat);
        // Now blackcat is chosen and reads its file for the first time since it was set up; true
        // means that the file was there and could be read.
        EXPECT_TRUE(cat->LoadPrefs(prefsFolder, false));
        EXPECT_EQ(cat->GetModelIndex(), 2);
        CQN_VeskCutterSettings& m = *cat->GetCurrentSettings();
        EXPECT_EQ(m.p2c_regmark, 15);
        EXPECT_EQ(m.GetRegMarks()->GetLayoutType(), 15);
        EXPECT_DOUBLE_EQ(m.GetRegMarks()->GetSize(), 33);
        EXPECT_EQ(m.PortFor(ConnKind::Serial).number, 4);
        EXPECT_EQ(m.GetCutToolData(0)->multic, 3);
        // Compares addresses: the tool must point to the custom preset inside this run's model,
        // not to a copy with equal values.
        EXPECT_EQ(m.GetCutToolData(0)->GetMaterialPreset(), &m.OwnMaterialPresets().CustomCut());
    });
}

// An edition with a smaller catalogue cannot show the user's other brands. It must still keep them
// stored, so the full program finds them again afterwards.
TEST(CatalogueBuild, ARunOfTheDorskEditionKeepsTheUsersOtherCutters)
{
    const auto home = cuttest::ScratchFolder("editions");
    vd::platform::SettingsStore store(home / "settings.conf");
    const std::string prefsFolder = (home / "Prefs").string();
    std::filesystem::create_directories(prefsFolder);
    const auto keys = [](const CQN_VeskCutterList& user) {
        std::vector<std::string> out;
        for (CQN_VeskCutter* brand : user.Brands())
            out.push_back(brand->GetKey().ToUtf8());
        return out;
    };
    RunProgram(store, prefsFolder, [](CQN_VeskCutterList& catalogue, CQN_VeskCutterList& user) {
        // Added in the order Roland, summa, dorsk. The last run finds them as dorsk, Roland,
        // summa, sorted without regard to case.
        for (const char* key : {"Roland", "summa", "dorsk"})
            ASSERT_TRUE(user.AddUnique(catalogue.FindByKey(CQN_WideString(key)))) << key;
        user.SetCurrent(user.FindByKey(CQN_WideString("summa")));
    });
    // The DORSK edition lists only its own brand, twice over.
    for (int run = 0; run < 2; ++run)
        RunProgram(
            store, prefsFolder,
            [&](CQN_VeskCutterList&, CQN_VeskCutterList& user) {
                // Summa was current but is not in this catalogue, so the list is down to one
                // brand. The run still saves it at its end, which is where the other two could be
                // lost.
                EXPECT_EQ(keys(user), (std::vector<std::string>{"dorsk"}));
            },
            1);
    RunProgram(store, prefsFolder, [&](CQN_VeskCutterList&, CQN_VeskCutterList& user) {
        EXPECT_EQ(keys(user), (std::vector<std::string>{"dorsk", "Roland", "summa"}));
        ASSERT_NE(user.Current(), nullptr);
        // The choice of the current cutter outlives the runs in which that cutter did not exist.
        EXPECT_EQ(user.Current()->GetKey().ToUtf8(), "summa");
    });
}

// Three damaged files, each broken in its own way. The brand must still start with its machine
// presets and first model.
TEST(CatalogueBuild, DamagedFilesCostOnlyTheirOwnValues)
{
    const auto folder = cuttest::ScratchFolder("damaged");
    // Cut off in the middle of a tag, after the model name "Lynx" has gone by. The index stays 0
    // below, so nothing from a broken file is taken over, not even the readable part.
    cuttest::WriteText(folder / "Black Cat.dat", "<xml><cutter_prefs c=\"blackcat\" m=\"Lynx\"><model n=");
    cuttest::WriteText(folder / "Cut_BlackCat_Cougar.xml", "<xml><cut_material_presets><preset name=");
    cuttest::WriteText(folder / "Blade_BlackCat_Cougar.xml", "\x01\x02 not xml");
    auto brand = MakeBrand(rows::CQN_VeskCutter_BlackCat);
    // Damaged preset files do not make this call fail, while a damaged settings file makes
    // LoadPrefs return false. A true result here is no proof that the user's presets were read.
    EXPECT_TRUE(brand->LoadPresets(folder.string(), true));
    EXPECT_FALSE(brand->LoadPrefs(folder.string(), false));
    EXPECT_EQ(brand->GetModelIndex(), 0);
    CQN_VeskCutterSettings& m = *brand->GetCurrentSettings();
    // Two materials and two blades are the machine's own presets, with nothing added from the
    // broken files.
    EXPECT_EQ(m.OwnMaterialPresets().MachineCount(), 2);
    EXPECT_EQ(m.OwnBladePresets().GetMachinePresetCount(), 2);
    EXPECT_NE(m.GetCutToolData(0), nullptr);
}

// One model's files are put in a folder, and then the whole catalogue loads from it. Exactly that
// one model may pick them up.
TEST(CatalogueBuild, TheWholeCatalogueReadsThePresetFilesThatAreThere)
{
    // One model's files, written by the program itself.
    const auto folder = cuttest::ScratchFolder("all-presets");
    auto writer = MakeBrand(rows::CQN_VeskCutter_BlackCat);
    CQN_VeskCutterSettings& mine = *writer->Models().back();
    // A copy of the name, compared later with models of other catalogues.
    const CQN_WideString bladeFile = mine.GetBladePresetFileName();
    mine.OwnBladePresets().AddUserPreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Deep"), 30, 5, kBladeSteps, PresetType::Cut));
    mine.OwnMaterialPresets().AddUserPreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Felt"), 7, 90, PresetType::Cut), 0);
    ASSERT_TRUE(mine.OwnBladePresets().WriteFile((folder / bladeFile.ToUtf8()).string(), true));
    ASSERT_TRUE(mine.OwnMaterialPresets().WriteFile(
        (folder / mine.GetMaterialPresetFileName().ToUtf8()).string(), true));
    // Fits the naming pattern but belongs to no model. It must be passed over without an effect on
    // the others.
    cuttest::WriteText(folder / "Blade_not_a_model.xml", "<xml/>");

    // The second pair points to a folder that does not exist: loading from it has to give no user
    // presets and no failure.
    for (const auto& [presets, users] :
         std::initializer_list<std::pair<std::filesystem::path, int>>{{folder, 1}, {folder / "missing", 0}}) {
        CQN_VeskCutterList* catalogue = BuildCutterCatalogue(0, std::string(), std::string());
        catalogue->LoadAllPresets(presets.string());
        int modelsWithUserPresets = 0;
        for (CQN_VeskCutter* brand : catalogue->Brands())
            for (CQN_VeskCutterSettings* model : brand->Models()) {
                if (model->OwnBladePresets().GetUserPresetCount() == 0 &&
                    model->OwnMaterialPresets().ShownUserCount() == 0)
                    continue;
                ++modelsWithUserPresets;
                // The counter says how many models have user presets; this line makes sure that it
                // is the right one.
                ASSERT_EQ(model->GetBladePresetFileName(), bladeFile) << model->GetKey().ToUtf8();
                ASSERT_EQ(model->OwnBladePresets().GetUserPresetCount(), 1);
                EXPECT_EQ(model->OwnBladePresets().GetUserPresetAt(0)->name.ToUtf8(), "Deep");
                ASSERT_EQ(model->OwnMaterialPresets().ShownUserCount(), 1);
                EXPECT_EQ(model->OwnMaterialPresets().GetUserPresetAt(0)->name.ToUtf8(), "Felt");
            }
        EXPECT_EQ(modelsWithUserPresets, users) << presets;
        // Each pass builds the global catalogue anew, so the old one has to go first.
        DeleteAllCutterLists();
    }
}

// The same story as with blackcat, but for a calibrated model, so the calibration value has to
// survive as well as the common settings.
TEST(CatalogueBuild, TwoBrandsKeepEverythingAcrossRestartsWithoutBeingChosen)
{
    const auto home = cuttest::ScratchFolder("restart-two");
    vd::platform::SettingsStore store(home / "settings.conf");
    const std::string prefsFolder = (home / "Prefs").string();
    std::filesystem::create_directories(prefsFolder);

    RunProgram(store, prefsFolder, [&](CQN_VeskCutterList& catalogue, CQN_VeskCutterList& user) {
        CQN_VeskCutter* skycut = catalogue.FindByKey(CQN_WideString("skycut"));
        user.AddUnique(skycut);
        user.SetCurrent(skycut);
        skycut->LoadPrefs(prefsFolder, false);
        // The cast on the next line needs the "D" model to be current, so a failed selection stops
        // the work here.
        ASSERT_TRUE(skycut->SelectModelByName(CQN_WideString("D")));
        auto& d = static_cast<rows::CalibratedModel&>(*skycut->GetCurrentSettings());
        d.SetRegMarkLayout(15);
        ASSERT_TRUE(d.GetRegMarks()->SetSize(12));
        d.last_kind = static_cast<std::int32_t>(ConnKind::Serial);
        d.PortFor(ConnKind::Serial).number = 3;
        // A value away from the factory's -1638, so a file that was replaced by defaults would be
        // noticed in the last run.
        d.zo_calx = 7;
        CQN_VeskCutterSettingsToolData& tool = *d.GetCutToolData(0);
        tool.AttachPresets(&d.OwnMaterialPresets().CustomCut(), &d.OwnBladePresets().CustomCut());
        tool.multic = 3;

        // Taking katana as current is what leaves the SkyCut unloaded, but still saved with the
        // list, in the two restarts.
        CQN_VeskCutter* katana = catalogue.FindByKey(CQN_WideString("katana"));
        user.AddUnique(katana);
        user.SetCurrent(katana);
        katana->LoadPrefs(prefsFolder, false);
        katana->GetCurrentSettings()->comm.baud = 4800;
    });
    for (int restart = 0; restart < 2; ++restart)
        RunProgram(store, prefsFolder, [](CQN_VeskCutterList&, CQN_VeskCutterList& user) {
            ASSERT_NE(user.Current(), nullptr);
            EXPECT_EQ(user.Current()->GetKey().ToUtf8(), "katana");
            EXPECT_EQ(user.Current()->GetCurrentSettings()->comm.baud, 4800u);
        });
    RunProgram(store, prefsFolder, [&](CQN_VeskCutterList&, CQN_VeskCutterList& user) {
        CQN_VeskCutter* skycut = user.FindByKey(CQN_WideString("skycut"));
        ASSERT_NE(skycut, nullptr);
        user.SetCurrent(skycut);
        EXPECT_TRUE(skycut->LoadPrefs(prefsFolder, false));
        EXPECT_EQ(skycut->GetModelName().ToUtf8(), "D");
        auto& d = static_cast<rows::CalibratedModel&>(*skycut->GetCurrentSettings());
        EXPECT_EQ(d.p2c_regmark, 15);
        // Layout 15 means set 1 on this model. The set must be chosen again from the loaded layout
        // before its size of 12 can be read back.
        EXPECT_EQ(d.GetRegMarks(), d.MarkSet(1));
        EXPECT_DOUBLE_EQ(d.GetRegMarks()->GetSize(), 12);
        EXPECT_EQ(d.last_kind, static_cast<std::int32_t>(ConnKind::Serial));
        EXPECT_EQ(d.PortFor(ConnKind::Serial).number, 3);
        EXPECT_EQ(d.zo_calx, 7);
        EXPECT_EQ(d.GetCutToolData(0)->multic, 3);
        EXPECT_EQ(d.GetCutToolData(0)->GetMaterialPreset(), &d.OwnMaterialPresets().CustomCut());
    });
}

TEST(CatalogueBuild, AUserPresetOfTheRedsailIsWrittenEscaped)
{
    const auto folder = cuttest::ScratchFolder("redsail-presets");
    auto redsail = MakeBrand(rows::CQN_VeskCutter_Redsail);
    redsail->LoadPresets(folder.string(), true);
    CQN_VeskCutMaterialPresetManager& presets = *redsail->GetMaterialPresets();
    // The flag 0x2 makes the preset carry one more value, written below as msp="20"; the
    // constructor itself sets just speed and pressure.
    ASSERT_TRUE(presets.AddUserPreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("A&B"), 20, 10, PresetType::Cut), 0x2));
    ASSERT_TRUE(redsail->SavePresets(folder.string(), false));
    const std::string text = cuttest::ReadText(folder / "Cut_RS.xml");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // declaration is the first thing in the file.
    EXPECT_EQ(text.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">", 0), 0u) << text;
    // The ampersand must be written as an entity, since a bare one would make the file invalid XML
    // and the presets unreadable at the next start.
    EXPECT_NE(text.find("<preset name=\"A&amp;B\" speed=\"20\" pressure=\"10\" type=\"cut\" msp=\"20\" />"),
              std::string::npos)
        << text;
    // The same name a second time is accepted, not refused. The new preset is renamed to "A&B *",
    // which keeps names distinct for lookups by name.
    ASSERT_TRUE(presets.AddUserPreset(
        std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("A&B"), 20, 10, PresetType::Cut), 0x4));
    EXPECT_EQ(presets.LastAdded()->name.ToUtf8(), "A&B *");
}
