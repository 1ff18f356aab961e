// Brands added to the catalogue later: ArcSign, Bren, E-CUT, JiaChen,
// Vimmer, MagicTransfer, Mimaki, Silhouette CAMEO 5 and Portrait 4, Siser,
// Kaspel-Marlo, Harnel, Vevor Smart, Workhorse, YingHe and YOW!.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

// The settings rows belong to the SkyCut family and the brand uses its driver. The key may differ
// from the row's name: the SkyCutC row goes by "CX" here.
constexpr ModelEntry kArcSignModels[] = {
    {.row = &CQN_VeskCutterSettings_SkyCutC, .key = "CX"},
    {.row = &CQN_VeskCutterSettings_SkyCutD, .key = "D"},
    {.row = &CQN_VeskCutterSettings_SkyCutV, .key = "V"},
};
// Uses the settings object of the DORSK Corvane V, entry 14 of kDorskModels, under another key.
// Edits to that object change both brands.
constexpr ModelEntry kBrenModels[] = {{.row = &CQN_VeskCutterSettings_DorskCorvaneV, .key = "Razor"}};
// Both pairs are in kDorskUsb as well, so a device with one of them matches the DORSK brand, the
// Panther and this one by id.
constexpr UsbPair kBrenUsb[] = {{0x0F0B, 0x801F}, {0x0F0B, 0x001F}};
// Seven keys on one Jinka settings row: the models differ by name and index, 0 for "AB" to 6 for
// "TT", and not by settings. A model that needs a setting of its own needs a row of its own first.
constexpr ModelEntry kECutModels[] = {
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "AB"}, {.row = &CQN_VeskCutterSettings_Jinka, .key = "EH"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "KH"}, {.row = &CQN_VeskCutterSettings_Jinka, .key = "KI"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "SK"}, {.row = &CQN_VeskCutterSettings_Jinka, .key = "SL"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "TT"},
};
constexpr ModelEntry kJiaChenModels[] = {
    {.row = &CQN_VeskCutterSettings_JiaChen, .key = "JC-H"},
    {.row = &CQN_VeskCutterSettings_JiaChen, .key = "JC-DS"},
    {.row = &CQN_VeskCutterSettings_JiaChen, .key = "JC-E"},
};
constexpr ModelEntry kVimmerModels[] = {
    {.row = &CQN_VeskCutterSettings_Vimmer},
    {.row = &CQN_VeskCutterSettings_Vimmerorbel},
};
// The first pair also stands in kSiserUsb, so it does not decide between the two brands.
constexpr UsbPair kVimmerUsb[] = {{0x0483, 0x5750}, {0x1A86, 0x7523}};
// A key is unique only within its brand: "MT" is also a ROHS model, so a key has to be read
// together with the brand.
constexpr ModelEntry kMagicTransferModels[] = {{.row = &CQN_VeskCutterSettings_Jinka, .key = "MT"}};
constexpr ModelEntry kMimakiModels[] = {
    {.row = &CQN_VeskCutterSettings_Mimaki, .key = "CG-60AR"},
    {.row = &CQN_VeskCutterSettings_Mimaki, .key = "CG-60SRIII"},
    {.row = &CQN_VeskCutterSettings_Mimaki, .key = "CG-60SL"},
};
// Only index 0, "CG-60AR", has a row: speed up to 73 and force up to 550. Indexes 1 and 2 stay on
// the brand's 60 and 400. The row is bound to the number, so "CG-60AR" has to remain first.
constexpr IndexRanges kMimakiRanges[] = {{0, {1, 73}, {1, 550}}};
// Four names share one settings object, which leaves the chosen key and index as the difference
// between them.
constexpr ModelEntry kCameo5Models[] = {
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo5, .key = "CAMEO 5"},
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo5, .key = "CAMEO 5 Alpha"},
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo5, .key = "CAMEO 5 Plus"},
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo5, .key = "CAMEO 5 Pro"},
};
// The key and the shown name differ, so stored text and list text are not the same string.
// Selection does not depend on either, as the brand has NameLookup::None and a fixed index.
constexpr ModelEntry kPortrait4Models[] = {
    {.row = &CQN_VeskCutterSettings_SilhouettePortrait4, .key = "Silhouette Portrait 4", .shown = "Portrait 4"}};
constexpr ModelEntry kSiserModels[] = {
    {.row = &CQN_VeskCutterSettings_SkyCutSiserMachine, .key = "Juliet"},
    {.row = &CQN_VeskCutterSettings_SkyCutSiserMachine, .key = "Romeo"},
};
// The brand row uses this array twice, as .usbIds and as .usbIdList, so a pair added here reaches
// both.
constexpr UsbPair kSiserUsb[] = {{0x0483, 0x5750}};
constexpr ModelEntry kKaspelCraftModels[] = {{.row = &CQN_VeskCutterSettings_KaspelCraft}};
// The first two models have rows of their own and set no key. The last two share the Vorlan300 row
// and need the keys "Vorlan300" and "Vorlan400" to be told apart.
constexpr ModelEntry kHarnelModels[] = {
    {.row = &CQN_VeskCutterSettings_BrondelHarnelVorlan100},
    {.row = &CQN_VeskCutterSettings_BrondelHarnelVorlan200},
    {.row = &CQN_VeskCutterSettings_BrondelHarnelVorlan300, .key = "Vorlan300"},
    {.row = &CQN_VeskCutterSettings_BrondelHarnelVorlan300, .key = "Vorlan400"},
};
constexpr ModelEntry kVevorSmartModels[] = {{.row = &CQN_VeskCutterSettings_VevorSmart}};
// A Saga settings row, as in the Galaxy table, and the brand's driver, limits and speed text agree
// with Galaxy's as well.
constexpr ModelEntry kWorkhorseModels[] = {{.row = &CQN_VeskCutterSettings_Saga, .key = "Workhorse 2"}};
constexpr ModelEntry kYingHeModels[] = {
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "YH"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "YHS"},
};
constexpr ModelEntry kYowModels[] = {{.row = &CQN_VeskCutterSettings_SkyCut, .key = "CraftY"}};

} // namespace

// Device type 33 is common to many brands here, among them Bren, E-CUT and Siser, so the id or the
// key must be used to identify the brand.
constexpr BrandRow CQN_VeskCutter_ArcSign{
    .className = "CQN_VeskCutter_ArcSign", .id = 6, .company = "ArcSign", .key = "arcsign", .deviceType = 33,
    .driver = DriverKind::SkyCut, .models = kArcSignModels, .speed = {1, 12}, .force = {1, 160}};

// Runs on the DORSK driver but keeps its own id, 15, and not the 36 of the DORSK brands. With one
// model there is no range table: the limits of 51 and 120 stand here and equal row 14 of
// kDorskRanges, the Corvane V.
constexpr BrandRow CQN_VeskCutter_Bren{
    .className = "CQN_VeskCutter_Bren", .id = 15, .company = "Bren", .key = "bren", .deviceType = 33,
    .driver = DriverKind::Dorsk, .models = kBrenModels, .speed = {1, 51}, .force = {1, 120}, .speedTextScale = 3,
    .forceTextScale = 5, .speedFormat = "%d cm/s", .forceFormat = "%d g", .usbIds = kBrenUsb, .optionA = true};

constexpr BrandRow CQN_VeskCutter_ECut{
    .className = "CQN_VeskCutter_ECut", .id = 31, .company = "E-CUT", .key = "ecut", .deviceType = 33,
    .driver = DriverKind::Jinka, .models = kECutModels};

// Shares device type 22 with DGI; the ids are 55 and 26.
constexpr BrandRow CQN_VeskCutter_JiaChen{
    .className = "CQN_VeskCutter_JiaChen", .id = 55, .company = "JiaChen", .key = "jiachen", .deviceType = 22,
    .driver = DriverKind::JiaChen, .models = kJiaChenModels};

/// Forces are tenths shown with one decimal.
constexpr BrandRow CQN_VeskCutter_Vimmer{
    .className = "CQN_VeskCutter_Vimmer", .id = 65, .company = "VIMMER", .key = "vimmer", .deviceType = 57,
    .originCorner = 0, .driver = DriverKind::Vimmer, .models = kVimmerModels, .speed = {1, 9}, .force = {10, 110},
    .forceTenths = true, .axes = AxisMap::QuarterTurn, .markTransform = MarkTransform::Vimmer, .usbIds = kVimmerUsb};

constexpr BrandRow CQN_VeskCutter_MagicTransfer{
    .className = "CQN_VeskCutter_MagicTransfer", .id = 66, .company = "MagicTransfer", .key = "magictransfer",
    .deviceType = 33, .driver = DriverKind::Jinka, .models = kMagicTransferModels};

// The fallback is a listed model, "CG-60SRIII", and not a hidden family entry. An index past the
// table, say 9, therefore works with that model's entry, and kMimakiRanges holds no row for it or
// for 9, which leaves the brand's limits.
constexpr BrandRow CQN_VeskCutter_Mimaki{
    .className = "CQN_VeskCutter_Mimaki", .id = 69, .company = "Mimaki", .key = "mimaki", .deviceType = 33,
    .driver = DriverKind::Mimaki, .models = kMimakiModels, .fallback = 1, .speed = {1, 60}, .force = {1, 400},
    .indexRanges = kMimakiRanges};

// Corner 0 and sensor kind 0 are written out together with the quarter-turn axes. The Portrait 4
// has the same three values, but its range sets no speed, whereas this brand allows 1 to 30.
constexpr BrandRow CQN_VeskCutter_SilhouetteCameo5{
    .className = "CQN_VeskCutter_SilhouetteCameo5", .id = 105, .company = "Silhouette CAMEO 5",
    .key = "silhouette_cameo5", .deviceType = 92, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouetteCameo5, .models = kCameo5Models, .speed = {1, 30}, .force = {1, 33},
    .axes = AxisMap::QuarterTurn};

// Fixed to index 0, the single entry, so neither a stored name nor a stored index has a choice to
// make. The force limit is given and the speed is left to the BrandRow default.
constexpr BrandRow CQN_VeskCutter_SilhouettePortrait4{
    .className = "CQN_VeskCutter_SilhouettePortrait4", .id = 110, .company = "Silhouette Portrait 4",
    .key = "silhouette_portrait4", .deviceType = 88, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouettePortrait4, .models = kPortrait4Models, .fixedIndex = 0, .force = {1, 33},
    .nameLookup = NameLookup::None, .modelNameShown = true, .axes = AxisMap::QuarterTurn};

// The origin corner and the sensor kind are both 2, set once for the brand because the two models
// do not differ in them.
constexpr BrandRow CQN_VeskCutter_Siser{
    .className = "CQN_VeskCutter_Siser", .id = 112, .company = "Siser", .key = "siser", .deviceType = 33,
    .originCorner = 2, .markSensorKind = 2, .driver = DriverKind::Siser, .models = kSiserModels, .speed = {1, 12},
    .force = {1, 160}, .axes = AxisMap::Siser, .usbIds = kSiserUsb, .usbIdList = kSiserUsb};

// Both ranges start at 10, not 1, so a lower bound of 1 must not be assumed when a value is
// clamped or a default chosen.
constexpr BrandRow CQN_VeskCutter_KaspelCraft{
    .className = "CQN_VeskCutter_KaspelCraft", .id = 123, .company = "Kaspel-Marlo", .key = "kaspelmarlo",
    .deviceType = 100, .driver = DriverKind::KaspelCraft, .models = kKaspelCraftModels, .speed = {10, 1000},
    .force = {10, 500}};

/// The current model's axis flag turns the origin and the output.
constexpr BrandRow CQN_VeskCutter_BrondelHarnel{
    .className = "CQN_VeskCutter_BrondelHarnel", .id = 126, .company = "Harnel", .key = "harnel", .deviceType = 33,
    .originCorner = -2, .driver = DriverKind::BrondelHarnel, .models = kHarnelModels, .speed = {5, 999},
    .force = {5, 600}, .axes = AxisMap::Harnel};

// Speed and force each have a text scale of 10, so the number in the text is not the stored value;
// the limits of 30 and 50 apply to the stored one.
constexpr BrandRow CQN_VeskCutter_VevorSmart{
    .className = "CQN_VeskCutter_VevorSmart", .id = 129, .company = "Vevor Smart", .key = "vevorsmart",
    .deviceType = 104, .originCorner = 0, .driver = DriverKind::VevorSmart, .models = kVevorSmartModels,
    .speed = {1, 30}, .force = {1, 50}, .speedTextScale = 10, .forceTextScale = 10, .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_Workhorse{
    .className = "CQN_VeskCutter_Workhorse", .id = 136, .company = "Workhorse", .key = "workhorse",
    .deviceType = 33, .driver = DriverKind::Saga, .models = kWorkhorseModels, .speed = {1, 19}, .force = {1, 255},
    .speedFormat = "%dmm/s"};

constexpr BrandRow CQN_VeskCutter_YingHe{
    .className = "CQN_VeskCutter_YingHe", .id = 138, .company = "YingHe", .key = "yinghe", .deviceType = 33,
    .driver = DriverKind::Jinka, .models = kYingHeModels};

// One model on the general SkyCut row. The limits of 12 and 160 are those of the other brands here
// with SkyCut rows: ArcSign, Siser, MoMo and Muse.
constexpr BrandRow CQN_VeskCutter_Yow{
    .className = "CQN_VeskCutter_Yow", .id = 139, .company = "YOW!", .key = "yow", .deviceType = 33,
    .driver = DriverKind::SkyCut, .models = kYowModels, .speed = {1, 12}, .force = {1, 160}};

} // namespace rows
