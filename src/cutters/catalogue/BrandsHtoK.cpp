// Brands of the catalogue from Helo to KNK Force.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

constexpr ModelEntry kHeloModels[] = {{.row = &CQN_VeskCutterSettings_Helo_Hsp}};
// One model on the general Jinka settings row, which other brands use too; an edit to that row is
// not confined to this brand.
constexpr ModelEntry kHighLightModels[] = {{.row = &CQN_VeskCutterSettings_Jinka, .key = "HL"}};
// Four listed models with indexes 0 to 3, each on its own settings row, and no unlisted family
// entry behind them.
constexpr ModelEntry kGlenvarModels[] = {
    {.row = &CQN_VeskCutterSettings_GlenvarMeldra},
    {.row = &CQN_VeskCutterSettings_GlenvarTolven},
    {.row = &CQN_VeskCutterSettings_GlenvarTolvens},
    {.row = &CQN_VeskCutterSettings_GlenvarKirno},
};
// The driver is Summa's, and .driverModel gives it model number 1, although the entry's own index
// in this brand is 0.
constexpr ModelEntry kHoustonModels[] = {{.row = &CQN_VeskCutterSettings_SummaDmpl, .key = "DMP", .driverModel = 1}};
// Indexes run along each line and then down: "Ioline600Ae" is 0, "IolineClassic" 1, "IolineLP" 2,
// up to "IolineSuper88" at 6. The unlisted family entry is 7 and must keep the position that
// .fallback names.
constexpr ModelEntry kIolineModels[] = {
    {.row = &CQN_VeskCutterSettings_Ioline600Ae},   {.row = &CQN_VeskCutterSettings_IolineClassic},
    {.row = &CQN_VeskCutterSettings_IolineLP},      {.row = &CQN_VeskCutterSettings_IolineSmartTrac},
    {.row = &CQN_VeskCutterSettings_IolineStudio},  {.row = &CQN_VeskCutterSettings_IolineSummit},
    {.row = &CQN_VeskCutterSettings_IolineSuper88},
    {.row = &CQN_VeskCutterSettings_Ioline, .key = "Ioline", .listed = false, .resetByBrand = true},
};
/// The bottom-left model has its origin in corner 2, where its sensor
/// starts, the top-left in 0.
constexpr ModelEntry kJanomeModels[] = {
    {.row = &CQN_VeskCutterSettings_JanomeArtisticCut,
     .key = "JanomeArtisticCut (BL)",
     .originCorner = 2,
     .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_JanomeArtisticCut, .key = "JanomeArtisticCut (TL)", .originCorner = 0},
};
// Seven listed models, 0 to 6, then the family entry at 7. Position 0, the JK row, is the number
// that the Moritzu models pass to the Jinka driver as .driverModel, so moving it has an effect
// beyond this brand.
constexpr ModelEntry kJinkaModels[] = {
    {.row = &CQN_VeskCutterSettings_JinkaJK},
    {.row = &CQN_VeskCutterSettings_JinkaGC_ABJ},
    {.row = &CQN_VeskCutterSettings_JinkaGC_ASF},
    {.row = &CQN_VeskCutterSettings_JinkaPE},
    {.row = &CQN_VeskCutterSettings_JinkaXE},
    {.row = &CQN_VeskCutterSettings_JinkaXL},
    {.row = &CQN_VeskCutterSettings_JinkaYS},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "Jinka", .listed = false, .resetByBrand = true},
};
constexpr ModelEntry kKasaModels[] = {
    {.row = &CQN_VeskCutterSettings_KasaProSeriesIV},
    {.row = &CQN_VeskCutterSettings_Kasa, .key = "Kasa", .listed = false, .resetByBrand = true},
};
constexpr ModelEntry kKatanaModels[] = {{.row = &CQN_VeskCutterSettings_Katana, .shown = "BYF"}};
// The six listed models take 0 to 5 and the family entry 6. A new model goes before the family
// entry, and .fallback then has to rise to 7.
constexpr ModelEntry kKingCutModels[] = {
    {.row = &CQN_VeskCutterSettings_KingCutCA},
    {.row = &CQN_VeskCutterSettings_KingCutCAH},
    {.row = &CQN_VeskCutterSettings_KingCutCB},
    {.row = &CQN_VeskCutterSettings_KingCutCBH},
    {.row = &CQN_VeskCutterSettings_KingCutCT},
    {.row = &CQN_VeskCutterSettings_KingCutCTH},
    {.row = &CQN_VeskCutterSettings_KingCut, .key = "KingCut", .listed = false, .resetByBrand = true},
};
// The order is tied to kKnkRanges, which refers to these models by number; moving a line here
// without renumbering there would give a model another's limits.
constexpr ModelEntry kKnkModels[] = {
    {.row = &CQN_VeskCutterSettings_KnkGroovee, .key = "Groove-E"},
    {.row = &CQN_VeskCutterSettings_KnkMaxx, .key = "Maxx"},
    {.row = &CQN_VeskCutterSettings_KnkMaxxAir, .key = "MaxxAir"},
    {.row = &CQN_VeskCutterSettings_KnkXl, .key = "XL"},
    {.row = &CQN_VeskCutterSettings_KnkZing, .key = "Zing"},
    {.row = &CQN_VeskCutterSettings_KnkZingAir, .key = "Zing Air"},
};
// Each of the six models has a row. Indexes 0, 1 and 3 repeat the brand's limits; "MaxxAir" at 2
// goes up to speed 168, and the two Zing models at 4 and 5 stop at force 160. Judging every model
// by the brand's limits would cut "MaxxAir" off at speed 19.
constexpr IndexRanges kKnkRanges[] = {
    {0, {1, 19}, {1, 255}}, {1, {1, 19}, {1, 255}}, {2, {1, 168}, {1, 255}},
    {3, {1, 19}, {1, 255}}, {4, {1, 20}, {1, 160}}, {5, {1, 38}, {1, 160}},
};
constexpr ModelEntry kKnkForceModels[] = {{.row = &CQN_VeskCutterSettings_KnkForce, .shown = "Force"}};

} // namespace

// Device type 76 is also that of the Rabbit brand, so it does not identify a brand by itself; the
// ids, 49 and 89, differ.
constexpr BrandRow CQN_VeskCutter_Helo{
    .className = "CQN_VeskCutter_Helo", .id = 49, .company = "Helo", .key = "helo", .deviceType = 76,
    .driver = DriverKind::Helo, .models = kHeloModels};

constexpr BrandRow CQN_VeskCutter_HighLight{
    .className = "CQN_VeskCutter_HighLight", .id = 50, .company = "HighLight", .key = "highlight", .deviceType = 46,
    .driver = DriverKind::Jinka, .models = kHighLightModels};

constexpr BrandRow CQN_VeskCutter_Glenvar{
    .className = "CQN_VeskCutter_Glenvar", .id = 51, .company = "Glenvar", .key = "glenvar", .deviceType = 47,
    .driver = DriverKind::Glenvar, .models = kGlenvarModels};

// Speed and force have separate treatments: a speed scale of its own kind, and a value scale of 5
// for force. The limits of 9 and 80 are in the brand's own steps, so they should not be read as
// the mm/s and g of the text formats.
constexpr BrandRow CQN_VeskCutter_HoustonInstrument{
    .className = "CQN_VeskCutter_HoustonInstrument", .id = 52, .company = "Houston Instrument",
    .key = "houstoninstrument", .deviceType = 33, .driver = DriverKind::Summa, .models = kHoustonModels,
    .speed = {1, 9}, .force = {1, 80}, .forceValueScale = 5, .speedFormat = "%dmm/s", .forceFormat = "%dg",
    .speedScale = SpeedScale::Houston};

// No map is set, so .fallback is tied to the length of the listed part of kIolineModels: seven
// models, fallback 7.
constexpr BrandRow CQN_VeskCutter_Ioline{
    .className = "CQN_VeskCutter_Ioline", .id = 53, .company = "Ioline", .key = "ioline", .deviceType = 48,
    .driver = DriverKind::Ioline, .models = kIolineModels, .fallback = 7};

// Corner -1 is not a corner. The two models differ, 2 for "(BL)" and 0 for "(TL)", so each entry
// carries its own value, and a model added to this brand needs one too.
constexpr BrandRow CQN_VeskCutter_Janome{
    .className = "CQN_VeskCutter_Janome", .id = 54, .company = "Janome", .key = "janome", .deviceType = 49,
    .originCorner = -1, .driver = DriverKind::Janome, .models = kJanomeModels, .speed = {1, 100}, .force = {1, 160},
    .axes = AxisMap::Janome};

constexpr BrandRow CQN_VeskCutter_Jinka{
    .className = "CQN_VeskCutter_Jinka", .id = 56, .company = "Jinka", .key = "jinka", .deviceType = 50,
    .driver = DriverKind::Jinka, .models = kJinkaModels, .fallback = 7};

// Index 0 is the listed model and index 1 the fallback itself, so this two-entry table does
// without the one-element map that DGI uses.
constexpr BrandRow CQN_VeskCutter_Kasa{
    .className = "CQN_VeskCutter_Kasa", .id = 57, .company = "Kasa", .key = "kasa", .deviceType = 51,
    .driver = DriverKind::Kasa, .models = kKasaModels, .fallback = 1};

/// The one model is found by its key; the list shows "BYF".
constexpr BrandRow CQN_VeskCutter_Katana{
    .className = "CQN_VeskCutter_Katana", .id = 58, .company = "Katana", .key = "katana", .deviceType = 52,
    .driver = DriverKind::Katana, .models = kKatanaModels, .speed = {0, 127}, .force = {1, 255},
    .nameLookup = NameLookup::Shown, .noNameList = true};

constexpr BrandRow CQN_VeskCutter_KingCut{
    .className = "CQN_VeskCutter_KingCut", .id = 59, .company = "KingCut", .key = "kingcut", .deviceType = 53,
    .driver = DriverKind::KingCut, .models = kKingCutModels, .fallback = 6};

// The limits here equal those of models 0, 1 and 3 in kKnkRanges; the rows there decide for the
// others. Device type 54 is shared with KNK Force, and the ids, 60 and 61, keep the two apart.
constexpr BrandRow CQN_VeskCutter_Knk{
    .className = "CQN_VeskCutter_Knk", .id = 60, .company = "KNK", .key = "knk", .deviceType = 54,
    .driver = DriverKind::Knk, .models = kKnkModels, .speed = {1, 19}, .force = {1, 255}, .indexRanges = kKnkRanges,
    .speedFormat = "%dmm/s", .speedScale = SpeedScale::Knk};

/// The one model is found by its key; choosing a model changes nothing.
constexpr BrandRow CQN_VeskCutter_KnkForce{
    .className = "CQN_VeskCutter_KnkForce", .id = 61, .company = "KNK Force", .key = "knk_force", .deviceType = 54,
    .driver = DriverKind::KnkForce, .models = kKnkForceModels, .fixedIndex = 0, .speed = {1, 40}, .force = {1, 255},
    .noNameList = true, .axes = AxisMap::KnkForce, .singleCutJob = true};

} // namespace rows
