// Brands of the catalogue from Liyu to Roland.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

// Maps index 0 to entry 0 and has nothing for higher numbers, so index 1 or 5 takes the brand's
// .fallback. Marsh and Rheinstern share it, and both keep their unlisted family entry at position
// 1. It sits in the unnamed namespace, so it is private to this source file and does not clash
// with a constant of the same name elsewhere.
constexpr std::int32_t kFirstThenFallback[] = {0};

// Two entries to a line, counted left to right: DF is 0, HC is 1, and TCAA is 11. The unlisted
// "Liyu" entry is therefore 12, the number in the brand's .fallback. Unlike the "Marsh" family
// entry it does not set .resetByBrand.
constexpr ModelEntry kLiyuModels[] = {
    {.row = &CQN_VeskCutterSettings_LiyuDF},   {.row = &CQN_VeskCutterSettings_LiyuHC},
    {.row = &CQN_VeskCutterSettings_LiyuHCAF}, {.row = &CQN_VeskCutterSettings_LiyuHF},
    {.row = &CQN_VeskCutterSettings_LiyuHT},   {.row = &CQN_VeskCutterSettings_LiyuSCA},
    {.row = &CQN_VeskCutterSettings_LiyuSCAM}, {.row = &CQN_VeskCutterSettings_LiyuSCE},
    {.row = &CQN_VeskCutterSettings_LiyuSCL},  {.row = &CQN_VeskCutterSettings_LiyuTC},
    {.row = &CQN_VeskCutterSettings_LiyuTCA},  {.row = &CQN_VeskCutterSettings_LiyuTCAA},
    {.row = &CQN_VeskCutterSettings_Liyu, .key = "Liyu", .listed = false},
};
// Index 0 is the listed model, and the family entry at position 1 takes the rest through
// kFirstThenFallback.
constexpr ModelEntry kMarshModels[] = {
    {.row = &CQN_VeskCutterSettings_MarshStencilExpress},
    {.row = &CQN_VeskCutterSettings_Marsh, .key = "Marsh", .listed = false, .resetByBrand = true},
};
/// "Pellan" is listed but shown under no name.
constexpr ModelEntry kQuellmarkModels[] = {
    {.row = &CQN_VeskCutterSettings_Quellmark, .key = "Kelvard"},
    {.row = &CQN_VeskCutterSettings_Quellmark_Pellan},
};
// Names by model position. Position 0 is the entry with the key "Kelvard", which is therefore
// shown and looked up as "Tollan2000". Position 1 has no name here, so the list of names is
// shorter than the list of models and must be checked against its own length.
constexpr const char* kQuellmarkNames[] = {"Tollan2000"};
/// "H" is driven by the Jinka driver, every other index by the SkyCut one.
constexpr ModelEntry kMoMoModels[] = {
    {.row = &CQN_VeskCutterSettings_JinkaJK, .key = "H", .driver = DriverKind::Jinka},
    {.row = &CQN_VeskCutterSettings_MoMo, .key = "MM-CAH"},
    {.row = &CQN_VeskCutterSettings_MoMo, .key = "MM-VAD"},
    {.row = &CQN_VeskCutterSettings_MoMo, .key = "MM-VAH"},
};
// Both entries give the Jinka driver model 0, the JK in kJinkaModels, whose settings row they
// share. Without .driverModel on "KSX", its own index, 1, is not the number of the JK there.
constexpr ModelEntry kMoritzuModels[] = {
    {.row = &CQN_VeskCutterSettings_JinkaJK, .key = "KS", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_JinkaJK, .key = "KSX", .driverModel = 0},
};
constexpr ModelEntry kMuseModels[] = {
    {.row = &CQN_VeskCutterSettings_SkyCutArtisanMuse, .key = "ARTisan"},
    {.row = &CQN_VeskCutterSettings_SkyCut, .key = "M"},
};
/// The "VC" is the DORSK Corvane IV: DORSK id, driver and model index. A
/// stale index past the list works on the "VC" settings but stays a Mutoh.
constexpr ModelEntry kMutohModels[] = {
    {.row = &CQN_VeskCutterSettings_MutohKona},
    {.row = &CQN_VeskCutterSettings_MutohSC},
    {.row = &CQN_VeskCutterSettings_MutohValueCut,
     .key = "VC",
     .brandId = 36,
     .driverModel = 13,
     .driver = DriverKind::Dorsk,
     .answersAtOwnIndexOnly = true},
};
// Counted along the lines, "CA" is 0 and "MSG" is 6. The fallback, 6, is thus a listed model and
// not a hidden one. All seven share one settings object.
constexpr ModelEntry kMyCutModels[] = {
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "CA"}, {.row = &CQN_VeskCutterSettings_MyCut, .key = "CY"},
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "MC"}, {.row = &CQN_VeskCutterSettings_MyCut, .key = "MG"},
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "MH"}, {.row = &CQN_VeskCutterSettings_MyCut, .key = "MK"},
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "MSG"},
};
/// The "Curve" keeps its presets in files named after the brand.
constexpr ModelEntry kMyDigiDiModels[] = {
    {.row = &CQN_VeskCutterSettings_PemmickAutoMark, .key = "Curve", .shown = "Curve", .presetFiles = "MyDigiDi"},
    {.row = &CQN_VeskCutterSettings_PemmickAutoMark, .key = "Pro", .shown = "Pro"},
};
constexpr ModelEntry kOmniSignModels[] = {{.row = &CQN_VeskCutterSettings_OmniSignPlusPro}};
constexpr ModelEntry kPazzlesModels[] = {{.row = &CQN_VeskCutterSettings_Pazzles, .shown = "Inspiration"}};
constexpr ModelEntry kPazzlesVueModels[] = {{.row = &CQN_VeskCutterSettings_PazzlesVue, .shown = "Vue"}};
constexpr ModelEntry kPazzlesMightyModels[] = {
    {.row = &CQN_VeskCutterSettings_PazzlesMighty, .shown = "Mighty Cutter"}};
// Six listed models, 0 to 5, followed by the unlisted family entry at 6, the brand's .fallback.
constexpr ModelEntry kPCutModels[] = {
    {.row = &CQN_VeskCutterSettings_PCutCB},  {.row = &CQN_VeskCutterSettings_PCutCR},
    {.row = &CQN_VeskCutterSettings_PCutCS},  {.row = &CQN_VeskCutterSettings_PCutCT},
    {.row = &CQN_VeskCutterSettings_PCutCTN}, {.row = &CQN_VeskCutterSettings_PCutCTO},
    {.row = &CQN_VeskCutterSettings_PCut, .key = "PCut", .listed = false, .resetByBrand = true},
};
constexpr ModelEntry kPixMaxModels[] = {{.row = &CQN_VeskCutterSettings_PixMax721}};
// The first settings object is also used by both Dragon models, so a change to the HPGL defaults
// shows up there too. The key of that entry is longer than the shown "HPGL", and the brand accepts
// either.
constexpr ModelEntry kPlotterGenericModels[] = {
    {.row = &CQN_VeskCutterSettings_PlotterGenericHpgl, .key = "PlotterGenericHpgl", .shown = "HPGL"},
    {.row = &CQN_VeskCutterSettings_PlotterGenericDmpl, .shown = "DMPL"},
};
constexpr ModelEntry kPolarisModels[] = {{.row = &CQN_VeskCutterSettings_Polaris}};
constexpr ModelEntry kPowerCutModels[] = {
    {.row = &CQN_VeskCutterSettings_PowerCut440Bt},
    {.row = &CQN_VeskCutterSettings_PowerCut740Bt},
    {.row = &CQN_VeskCutterSettings_PowerCutDf},
    {.row = &CQN_VeskCutterSettings_PowerCutNpc},
};
constexpr ModelEntry kRabbitModels[] = {
    {.row = &CQN_VeskCutterSettings_Rabbit_HX_G},
    {.row = &CQN_VeskCutterSettings_Rabbit_HX_N},
};
/// Three names choose indexes 0 to 2 of the one model object.
constexpr ModelEntry kRamtinModels[] = {{.row = &CQN_VeskCutterSettings_Ramtin}};
// The index chosen by name can exceed the model table: "UK1350" gives 2, while kRamtinModels has
// one entry. Code that uses the index as a subscript has to allow for this.
constexpr const char* kRamtinNames[] = {"UK360", "UK720", "UK1350"};
constexpr ModelEntry kRedsailModels[] = {{.row = &CQN_VeskCutterSettings_Redsail}};
// The listed models are 0 to 4, two to a line at first, and the family entry is 5, in step with
// .fallback.
constexpr ModelEntry kRefineModels[] = {
    {.row = &CQN_VeskCutterSettings_RefineECO}, {.row = &CQN_VeskCutterSettings_RefineEH},
    {.row = &CQN_VeskCutterSettings_RefineEU},  {.row = &CQN_VeskCutterSettings_RefineMH},
    {.row = &CQN_VeskCutterSettings_RefinePro},
    {.row = &CQN_VeskCutterSettings_Refine, .key = "Refine", .listed = false, .resetByBrand = true},
};
// The listed model is shown as "LB". The family entry sets a key but no shown name, and is reached
// as the fallback.
constexpr ModelEntry kRheinsternModels[] = {
    {.row = &CQN_VeskCutterSettings_RheinsternLB, .shown = "LB"},
    {.row = &CQN_VeskCutterSettings_Rheinstern, .key = "Rheinstern", .listed = false, .resetByBrand = true},
};
// Four names on the general Jinka row. "MH" is a MyCut key too, so keys have to be read within
// their brand.
constexpr ModelEntry kRohsModels[] = {
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "MH"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "MT"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "PE"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "XE"},
};
/// The origin lies in corner 2, where the sensor starts, but for the STIKA,
/// which flips its own way.
constexpr ModelEntry kRolandModels[] = {
    {.row = &CQN_VeskCutterSettings_Roland, .key = "CM", .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_Roland, .key = "CX", .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_RolandGR, .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_RolandGR2, .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_RolandGS, .key = "GS", .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_RolandGX, .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_RolandGX24, .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_Roland, .key = "PNC", .originCorner = 2, .markSensorKind = 2},
    {.row = &CQN_VeskCutterSettings_RolandSV, .originCorner = 0, .axes = AxisMap::QuarterTurn},
};
// All nine models have a row, and the minimum is not uniform: index 3 starts at speed 3 and force
// 5, index 8 at speed 12, and indexes 4 and 6 allow speed 0. A force of 10 is valid for index 3
// but below the limit of 20 for index 2. The numbers follow the order of kRolandModels.
constexpr IndexRanges kRolandRanges[] = {
    {0, {1, 50}, {1, 255}},  {1, {1, 50}, {1, 255}},  {2, {1, 105}, {20, 600}},
    {3, {3, 153}, {5, 600}}, {4, {0, 50}, {20, 350}}, {5, {1, 85}, {20, 350}},
    {6, {0, 50}, {1, 255}},  {7, {1, 50}, {1, 255}},  {8, {12, 40}, {1, 255}},
};
// Used for .usbIdList alone; the brand row leaves .usbIds unset, while Siser fills both from one
// array.
constexpr UsbPair kRolandUsbList[] = {{0x0B75, 0x0405}};

} // namespace

// The fallback equals the count of listed models, 12, because the family entry comes straight
// after them.
constexpr BrandRow CQN_VeskCutter_Liyu{
    .className = "CQN_VeskCutter_Liyu", .id = 64, .company = "Liyu", .key = "liyu", .deviceType = 56,
    .driver = DriverKind::Liyu, .models = kLiyuModels, .fallback = 12};

// Device type 48 is the Ioline one as well; the ids are 67 and 53.
constexpr BrandRow CQN_VeskCutter_Marsh{
    .className = "CQN_VeskCutter_Marsh", .id = 67, .company = "Marsh", .key = "marsh", .deviceType = 48,
    .driver = DriverKind::Marsh, .models = kMarshModels, .currentMap = kFirstThenFallback, .fallback = 1};

// The names come from kQuellmarkNames through .shownNames, and NameLookup::Shown makes those names
// the ones that select, so the key "Kelvard" is not what a lookup matches.
constexpr BrandRow CQN_VeskCutter_Quellmark{
    .className = "CQN_VeskCutter_Quellmark", .id = 68, .company = "Quellmark", .key = "quellmark",
    .deviceType = 59, .driver = DriverKind::Quellmark, .models = kQuellmarkModels,
    .nameLookup = NameLookup::Shown, .shownNames = kQuellmarkNames};

// The SkyCut driver is the brand's default, and entry 0 overrides it with Jinka. The fallback is
// 1, the first SkyCut model, so an index past the table, say 7, does not end up on the Jinka
// entry.
constexpr BrandRow CQN_VeskCutter_MoMo{
    .className = "CQN_VeskCutter_MoMo", .id = 70, .company = "MoMo", .key = "momo", .deviceType = 60,
    .driver = DriverKind::SkyCut, .models = kMoMoModels, .fallback = 1, .speed = {1, 12}, .force = {1, 160}};

constexpr BrandRow CQN_VeskCutter_Moritzu{
    .className = "CQN_VeskCutter_Moritzu", .id = 73, .company = "Moritzu", .key = "moritzu", .deviceType = 33,
    .driver = DriverKind::Jinka, .models = kMoritzuModels};

constexpr BrandRow CQN_VeskCutter_Muse{
    .className = "CQN_VeskCutter_Muse", .id = 74, .company = "MUSE", .key = "muse", .deviceType = 62,
    .driver = DriverKind::SkyCut, .models = kMuseModels, .fallback = 1, .speed = {1, 12}, .force = {1, 160}};

// One pair of limits serves all three models, as no range table is set. It equals row 13 of
// kDorskRanges, the Corvane IV that the "VC" stands for. The brand's own driver and id hold for
// the first two models.
constexpr BrandRow CQN_VeskCutter_Mutoh{
    .className = "CQN_VeskCutter_Mutoh", .id = 75, .company = "Mutoh", .key = "mutoh", .deviceType = 63,
    .driver = DriverKind::Mutoh, .models = kMutohModels, .fallback = 2, .speed = {1, 51}, .force = {1, 120}};

constexpr BrandRow CQN_VeskCutter_MyCut{
    .className = "CQN_VeskCutter_MyCut", .id = 76, .company = "MyCut", .key = "mycut", .deviceType = 33,
    .driver = DriverKind::MyCut, .models = kMyCutModels, .fallback = 6, .speed = {0, 200}, .force = {1, 255}};

// Driver, limits, speed text and scale are those of the PEMMICK brand. Lookup goes by shown name
// alone, which is enough here because both entries have the same text as key and shown name.
constexpr BrandRow CQN_VeskCutter_MyDigiDi{
    .className = "CQN_VeskCutter_MyDigiDi", .id = 77, .company = "MyDigiDi", .key = "mydigidi", .deviceType = 65,
    .driver = DriverKind::Pemmick, .models = kMyDigiDiModels, .speed = {1, 19}, .force = {1, 160},
    .speedFormat = "%dmm/s", .speedScale = SpeedScale::Times50, .nameLookup = NameLookup::Shown};

// Has the same device type, 30, limits and speed text as Ystrom, but its own driver and id.
constexpr BrandRow CQN_VeskCutter_OmniSignPlus{
    .className = "CQN_VeskCutter_OmniSignPlus", .id = 78, .company = "OmniSign Plus", .key = "omnisignplus",
    .deviceType = 30, .driver = DriverKind::OmniSignPlus, .models = kOmniSignModels, .speed = {1, 19},
    .force = {1, 255}, .speedFormat = "%dmm/s", .speedScale = SpeedScale::Times50};

// Corner 1 and sensor kind 1 belong together with the axis map made for this brand, and all four
// margins are 0.1. Pazzles Vue repeats these values but has an axis map of its own, so an edit to
// one does not carry over to the other.
constexpr BrandRow CQN_VeskCutter_Pazzles{
    .className = "CQN_VeskCutter_Pazzles", .id = 79, .company = "Pazzles", .shownCompany = "Pazzles Inspiration",
    .key = "pazzles", .deviceType = 67, .originCorner = 1, .markSensorKind = 1, .driver = DriverKind::Pazzles,
    .models = kPazzlesModels, .speed = {1, 5}, .force = {1, 50}, .axes = AxisMap::Pazzles,
    .margins = {0.1, 0.1, 0.1, 0.1}};

constexpr BrandRow CQN_VeskCutter_PazzlesVue{
    .className = "CQN_VeskCutter_PazzlesVue", .id = 80, .company = "Pazzles Vue", .key = "pazzlesvue", .deviceType = 68,
    .originCorner = 1, .markSensorKind = 1, .driver = DriverKind::PazzlesVue, .models = kPazzlesVueModels,
    .speed = {1, 5}, .force = {1, 50}, .axes = AxisMap::PazzlesVue, .margins = {0.1, 0.1, 0.1, 0.1}};

// Shares device type 67 with Pazzles, so the id, 81 against 79, or the key separates them. It sets
// the sensor kind but leaves the origin corner, the margins and both ranges at their defaults.
constexpr BrandRow CQN_VeskCutter_PazzlesMighty{
    .className = "CQN_VeskCutter_PazzlesMighty", .id = 81, .company = "Pazzles Mighty Cutter", .key = "pazzlesmighty",
    .deviceType = 67, .markSensorKind = 1, .driver = DriverKind::PazzlesMighty, .models = kPazzlesMightyModels,
    .nameLookup = NameLookup::Shown};

constexpr BrandRow CQN_VeskCutter_PCut{
    .className = "CQN_VeskCutter_PCut", .id = 82, .company = "Creation PCut", .key = "creationpcut",
    .deviceType = 69, .driver = DriverKind::PCut, .models = kPCutModels, .fallback = 6};

constexpr BrandRow CQN_VeskCutter_PixMax{
    .className = "CQN_VeskCutter_PixMax", .id = 83, .company = "PixMax", .key = "pixmax", .deviceType = 70,
    .driver = DriverKind::PixMax, .models = kPixMaxModels};

/// Stored files carry the model key: both it and the shown name select.
constexpr BrandRow CQN_VeskCutter_PlotterGeneric{
    .className = "CQN_VeskCutter_PlotterGeneric", .id = 84, .company = "Plotter Generic", .key = "plottergeneric",
    .deviceType = 33, .driver = DriverKind::PlotterGeneric, .models = kPlotterGenericModels, .speed = {0, 200},
    .force = {1, 255}, .nameLookup = NameLookup::KeyOrShown};

// The driver is Kaspel's, though the settings row and the id are the brand's own.
constexpr BrandRow CQN_VeskCutter_Polaris{
    .className = "CQN_VeskCutter_Polaris", .id = 85, .company = "Polaris", .key = "polaris", .deviceType = 71,
    .driver = DriverKind::Kaspel, .models = kPolarisModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_PowerCut{
    .className = "CQN_VeskCutter_PowerCut", .id = 86, .company = "PowerCut", .key = "powercut", .deviceType = 72,
    .driver = DriverKind::PowerCut, .models = kPowerCutModels};

// The key is capitalised, as are those of Roland, Gerber and Gercutter, while the other brands use
// lower case. Code that compares keys exactly relies on this spelling.
constexpr BrandRow CQN_VeskCutter_Rabbit{
    .className = "CQN_VeskCutter_Rabbit", .id = 89, .company = "Rabbit", .key = "Rabbit", .deviceType = 76,
    .driver = DriverKind::Rabbit, .models = kRabbitModels};

/// Stored files carry the shown name, older ones the key: both select.
constexpr BrandRow CQN_VeskCutter_Ramtin{
    .className = "CQN_VeskCutter_Ramtin", .id = 90, .company = "Ramtin", .key = "ramtin", .deviceType = 77,
    .driver = DriverKind::Ramtin, .models = kRamtinModels, .nameLookup = NameLookup::KeyOrShown,
    .shownNames = kRamtinNames, .modelNameShown = true};

constexpr BrandRow CQN_VeskCutter_Redsail{
    .className = "CQN_VeskCutter_Redsail", .id = 91, .company = "Redsail", .key = "redsail", .deviceType = 78,
    .driver = DriverKind::Redsail, .models = kRedsailModels, .speed = {1, 60}, .force = {1, 50}};

constexpr BrandRow CQN_VeskCutter_Refine{
    .className = "CQN_VeskCutter_Refine", .id = 92, .company = "Refine", .key = "refine", .deviceType = 79,
    .driver = DriverKind::Refine, .models = kRefineModels, .fallback = 5};

// Names are matched on the shown text, "LB" for the listed model. Index 0 is that model; index 1
// and above take the family entry.
constexpr BrandRow CQN_VeskCutter_Rheinstern{
    .className = "CQN_VeskCutter_Rheinstern", .id = 93, .company = "Rheinstern", .key = "rheinstern",
    .deviceType = 80, .driver = DriverKind::Rheinstern, .models = kRheinsternModels,
    .currentMap = kFirstThenFallback, .fallback = 1, .nameLookup = NameLookup::Shown, .modelNameShown = true};

constexpr BrandRow CQN_VeskCutter_Rohs{
    .className = "CQN_VeskCutter_Rohs", .id = 94, .company = "ROHS", .key = "rohs", .deviceType = 81,
    .driver = DriverKind::Jinka, .models = kRohsModels};

// Corner -1 is a placeholder: every model entry sets its own, 2 for the first eight and 0 for the
// last, which also overrides the brand's axis map. An index past the table takes entry 5, the GX
// row. The brand's own 50 and 255 serve where kRolandRanges has no row, as for an index of 12.
constexpr BrandRow CQN_VeskCutter_Roland{
    .className = "CQN_VeskCutter_Roland", .id = 95, .company = "Roland", .key = "Roland", .deviceType = 82,
    .originCorner = -1, .driver = DriverKind::Roland, .models = kRolandModels, .fallback = 5, .speed = {1, 50},
    .force = {1, 255}, .indexRanges = kRolandRanges, .axes = AxisMap::Roland, .usbIdList = kRolandUsbList};

} // namespace rows
