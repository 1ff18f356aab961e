// Brands of the catalogue from DGI to Graphtec, with the four DORSK brands.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

/// The listed model answers index 0; the unlisted family model every other.
constexpr std::int32_t kFirstThenFallback[] = {0};

// Position in the array is the model index, so the order is part of the data. Index 0 finds "OM"
// through kFirstThenFallback. An index such as 1 or 4 lies past that one-entry map and takes the
// brand's .fallback, 1, which is the unlisted "DGI" entry. A model inserted ahead of "DGI" needs
// the map and .fallback changed with it, or the fallback would land on a listed model.
constexpr ModelEntry kDgiModels[] = {
    {.row = &CQN_VeskCutterSettings_DgiOm, .key = "OM"},
    {.row = &CQN_VeskCutterSettings_Dgi, .key = "DGI", .listed = false},
};
constexpr ModelEntry kDikaModels[] = {{.row = &CQN_VeskCutterSettings_Dika}};
// Both entries point at the same generic HPGL settings object, so a change to that row reaches
// both. The key is what tells them apart, which is why two entries that share a row within one
// table both set it.
constexpr ModelEntry kDragonModels[] = {
    {.row = &CQN_VeskCutterSettings_PlotterGenericHpgl, .key = "DP"},
    {.row = &CQN_VeskCutterSettings_PlotterGenericHpgl, .key = "Pro LGZ"},
};
// Same shape as the DGI table: index 0 is "ECP", and other indexes go to the unlisted "EastSign"
// entry at position 1, which must agree with the brand's .fallback.
constexpr ModelEntry kEastSignModels[] = {
    {.row = &CQN_VeskCutterSettings_EastSignECP, .key = "ECP"},
    {.row = &CQN_VeskCutterSettings_EastSign, .key = "EastSign", .listed = false},
};
/// "PARVEL-Wexan" is built and never used.
constexpr ModelEntry kParvelModels[] = {
    {.row = &CQN_VeskCutterSettings_ParvelQuvex},
    {.row = &CQN_VeskCutterSettings_ParvelWexan, .listed = false},
};
// Indexes run from 0 for "CZ" to 3 for "SG". The brand has no index map, so reordering these lines
// changes which model a stored index means.
constexpr ModelEntry kFlyCutModels[] = {
    {.row = &CQN_VeskCutterSettings_FlyCutCz, .key = "CZ"},
    {.row = &CQN_VeskCutterSettings_FlyCutFy, .key = "FY"},
    {.row = &CQN_VeskCutterSettings_FlyCutMc},
    {.row = &CQN_VeskCutterSettings_FlyCutSg, .key = "SG"},
};
/// The third entry, "Marrek", is model index 2 and also answers index 3,
/// the number the brand once gave it.
constexpr ModelEntry kYstromModels[] = {
    {.row = &CQN_VeskCutterSettings_Ystrom, .key = "YstromTenvo", .shown = "Hollic"},
    {.row = &CQN_VeskCutterSettings_YstromPro, .shown = "Hollic Pro"},
    {.row = &CQN_VeskCutterSettings_Ystrom, .key = "YstromRekka", .shown = "Marrek"},
};
// Subscript is the model index, value is the position in kYstromModels: 0 gives 0, 1 gives 1, and
// both 2 and 3 give 2. Dropping the last element would leave index 3 outside the map, so it would
// no longer reach "Marrek" by this route.
constexpr std::int32_t kYstromMap[] = {0, 1, 2, 2};
constexpr ModelEntry kPemmickModels[] = {
    {.row = &CQN_VeskCutterSettings_PemmickAutoMark, .key = "Pemmick", .shown = "PEMMICK (AutoMark)"},
    {.row = &CQN_VeskCutterSettings_PemmickManual, .shown = "PEMMICK (Manual)"},
};
// Two names for one Saga settings row, in keeping with the Saga driver that the brand uses.
constexpr ModelEntry kGalaxyModels[] = {
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Elite"},
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Pro"},
};

// --- DORSK ---------------------------------------------------------------------------------------

/// The 25 listed models, then the fallback and the four models that only an
/// index reaches. Corvane VI is the model with the brand's second option.
constexpr ModelEntry kDorskModels[] = {
    {.row = &CQN_VeskCutterSettings_DorskQt24, .key = "QT24"},
    {.row = &CQN_VeskCutterSettings_DorskFalmor, .key = "Falmor"},
    {.row = &CQN_VeskCutterSettings_DorskBrisen24, .key = "Brisen 24"},
    {.row = &CQN_VeskCutterSettings_DorskBrisen24LX, .key = "Brisen 24LX"},
    {.row = &CQN_VeskCutterSettings_DorskBrisen24, .key = "Brisen 52"},
    {.row = &CQN_VeskCutterSettings_DorskBrisen24LX, .key = "Brisen 52LX"},
    {.row = &CQN_VeskCutterSettings_DorskBrisenII24, .key = "Brisen II 24"},
    {.row = &CQN_VeskCutterSettings_DorskBrisenII24LX, .key = "Brisen II 24LX"},
    {.row = &CQN_VeskCutterSettings_DorskBrisenII24, .key = "Brisen II 52"},
    {.row = &CQN_VeskCutterSettings_DorskBrisenII24LX, .key = "Brisen II 52LX"},
    {.row = &CQN_VeskCutterSettings_DorskBrisenPro, .key = "Brisen PRO"},
    {.row = &CQN_VeskCutterSettings_DorskCorvaneII, .key = "Corvane II"},
    {.row = &CQN_VeskCutterSettings_DorskCorvaneIII, .key = "Corvane III"},
    {.row = &CQN_VeskCutterSettings_DorskCorvaneIV, .key = "Corvane IV"},
    {.row = &CQN_VeskCutterSettings_DorskCorvaneV, .key = "Corvane V"},
    {.row = &CQN_VeskCutterSettings_DorskCorvaneVLX, .key = "Corvane V LX"},
    {.row = &CQN_VeskCutterSettings_DorskCorvaneVI, .key = "Corvane VI", .optionB = true},
    {.row = &CQN_VeskCutterSettings_DorskHaldenIII, .key = "Halden III"},
    {.row = &CQN_VeskCutterSettings_DorskHaldenIIIDX, .key = "Halden III DX"},
    {.row = &CQN_VeskCutterSettings_DorskBrisenProII, .key = "Halden IV"},
    {.row = &CQN_VeskCutterSettings_DorskHaldenIVLX, .key = "Halden IV LX"},
    {.row = &CQN_VeskCutterSettings_DorskHaldenV, .key = "Halden V"},
    {.row = &CQN_VeskCutterSettings_DorskHaldenVI, .key = "Halden VI"},
    {.row = &CQN_VeskCutterSettings_DorskDovrin, .key = "DOVRIN"},
    {.row = &CQN_VeskCutterSettings_DorskTarsil, .key = "Tarsil"},
    {.row = &CQN_VeskCutterSettings_Dorsk, .key = "DORSK", .listed = false, .resetByBrand = true},
    {.row = &CQN_VeskCutterSettings_DorskDovrinII, .key = "DOVRIN II", .listed = false},
    {.row = &CQN_VeskCutterSettings_DorskDovrinIICr, .listed = false},
    {.row = &CQN_VeskCutterSettings_DorskHaldenII, .key = "Halden II", .listed = false},
    {.row = &CQN_VeskCutterSettings_DorskQuenby, .key = "Quenby", .listed = false},
};
/// The 52-inch twins work on the 24-inch objects; 25 is the fallback.
constexpr std::int32_t kDorskMap[] = {0,  1,  2,  3,  2,  3,  6,  7,  6,  7,  10, 11, 12, 13, 14,
                                      15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
// Builds one range row from its two upper limits, since both ranges start at 1 for the whole DORSK
// table. A model with another minimum cannot be written this way and needs the full braces, as in
// {8, {12, 40}, {1, 255}} of the Roland table. All three parameters are int, so swapped speed and
// force arguments still compile.
constexpr IndexRanges R(int index, int speedHigh, int forceHigh)
{
    // For example, R(16, 51, 140) gives {16, {1, 51}, {1, 140}}: Corvane VI with speeds 1 to 51
    // and forces 1 to 140.
    return {index, {1, speedHigh}, {1, forceHigh}};
}
// Rows are grouped by limits and not sorted, so a row has to be found by its index field and not
// by its position. Indexes 0 to 29 occur once each. Rows 8 and 9 stop at speed 15 while 6 and 7
// reach 17, although kDorskMap sends 8 to object 6 and 9 to object 7. That difference counts only
// when the range is looked up with the chosen index, before mapping. Row 25 repeats the limits in
// the brand row.
constexpr IndexRanges kDorskRanges[] = {
    R(0, 13, 50),   R(2, 13, 50),   R(3, 13, 50),   R(4, 13, 50),   R(5, 13, 50),   R(24, 13, 50),
    R(1, 20, 80),   R(10, 20, 80),  R(17, 20, 80),  R(18, 20, 80),  R(28, 20, 80),  R(29, 20, 80),
    R(6, 17, 70),   R(7, 17, 70),   R(8, 15, 70),   R(9, 15, 70),   R(11, 51, 120), R(12, 51, 120),
    R(13, 51, 120), R(14, 51, 120), R(15, 51, 120), R(16, 51, 140), R(19, 24, 100), R(20, 24, 100),
    R(21, 51, 100), R(22, 51, 110), R(23, 51, 120), R(26, 51, 120), R(27, 51, 120), R(25, 10, 50),
};
// Vendor and product pairs, shared by the DORSK brand and the Panther, so an edit here affects
// both. Many products stand twice, with and without the top bit, as 0x8004 and 0x0004. Others have
// one form, such as 0x8002 or 0x0032, so the second form cannot be derived by rule and has to be
// listed.
constexpr UsbPair kDorskUsb[] = {
    {0x0F0B, 0x8002}, {0x0F0B, 0x8003}, {0x0F0B, 0x8004}, {0x0F0B, 0x0004}, {0x0F0B, 0x8005}, {0x0F0B, 0x8006},
    {0x0F0B, 0x8007}, {0x0F0B, 0x0007}, {0x0F0B, 0x8008}, {0x0F0B, 0x8009}, {0x0F0B, 0x0009}, {0x0F0B, 0x800A},
    {0x0F0B, 0x0032}, {0x0F0B, 0x800B}, {0x0F0B, 0x000B}, {0x0F0B, 0x800C}, {0x0F0B, 0x000C}, {0x0F0B, 0x800D},
    {0x0F0B, 0x000D}, {0x0F0B, 0x800E}, {0x0F0B, 0x800F}, {0x0F0B, 0x8010}, {0x0F0B, 0x8011}, {0x0F0B, 0x0011},
    {0x0F0B, 0x0031}, {0x0F0B, 0x8012}, {0x0F0B, 0x8013}, {0x0F0B, 0x0013}, {0x0F0B, 0x8014}, {0x0F0B, 0x0014},
    {0x0F0B, 0x8015}, {0x0F0B, 0x0015}, {0x0F0B, 0x801F}, {0x0F0B, 0x001F}, {0x0F0B, 0x8020}, {0x0F0B, 0x0020},
    {0x0F0B, 0x801A}, {0x0F0B, 0x001A}, {0x0F0B, 0x801B}, {0x0F0B, 0x001B}, {0x0F0B, 0x801C}, {0x0F0B, 0x001C},
    {0x0F0B, 0x801D}, {0x0F0B, 0x001D}, {0x0F0B, 0x801E}, {0x0F0B, 0x001E}, {0x0F0B, 0x8021}, {0x0F0B, 0x0021},
    {0x0F0B, 0x8025}, {0x0F0B, 0x0025}, {0x0F0B, 0x8028}, {0x0F0B, 0x0028}, {0x0F0B, 0x8022}, {0x0F0B, 0x0022},
};
/// The Panther is the Corvane II, index 11 of the DORSK tables.
constexpr ModelEntry kPantherModels[] = {{.row = &CQN_VeskCutterSettings_DorskCorvaneII, .key = "Panther"}};
constexpr ModelEntry kDorskOrbelModels[] = {{.row = &CQN_VeskCutterSettings_DorskOrbel}};
// Neither pair is in kDorskUsb, so these ids do not overlap with those of the main DORSK brand.
constexpr UsbPair kDorskOrbelUsb[] = {{0x0F0B, 0x8019}, {0x0F0B, 0x8101}};
// Uses the same settings object and key as entry 26 of kDorskModels, the number the brand row
// gives as .fixedIndex.
constexpr ModelEntry kDovrinIIModels[] = {{.row = &CQN_VeskCutterSettings_DorskDovrinII, .key = "DOVRIN II"}};
// This pair is in kDorskUsb too, so the USB id alone does not separate this brand from the main
// DORSK one.
constexpr UsbPair kDovrinIIUsb[] = {{0x0F0B, 0x800E}};
// The settings object is that of entry 27 in kDorskModels; neither entry sets a key.
constexpr ModelEntry kDovrinIICrModels[] = {{.row = &CQN_VeskCutterSettings_DorskDovrinIICr}};
// Unlike 0x800E of the DOVRIN II, this product id is absent from kDorskUsb.
constexpr UsbPair kDovrinIICrUsb[] = {{0x0F0B, 0x8023}};

// --- Gerber to Graphtec -----------------------------------------------------------------------------------

constexpr ModelEntry kGerberModels[] = {{.row = &CQN_VeskCutterSettings_Gerber, .driverModel = 7}};
// The brand looks models up by shown name, so "PRO" is the text that selects this entry; changing
// it changes what a stored name must say.
constexpr ModelEntry kGerCutterModels[] = {{.row = &CQN_VeskCutterSettings_GerCutter, .shown = "PRO"}};
// Index 0 is "JK". The unlisted "Goldcut" entry serves other indexes and must stay at position 1
// to match .fallback.
constexpr ModelEntry kGoldcutModels[] = {
    {.row = &CQN_VeskCutterSettings_GoldcutJk, .key = "JK"},
    {.row = &CQN_VeskCutterSettings_Goldcut, .key = "Goldcut", .listed = false, .resetByBrand = true},
};
/// The fallback resets itself when built, as the class constructor does.
constexpr ModelEntry kGraphtecModels[] = {
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CC100"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CC200"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CC300"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CE-3000"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CE-5000"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CE-6000"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CE-7000"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CE-8000"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "CE-Lite"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "FC"},
    {.row = &CQN_VeskCutterSettings_Graphtec, .key = "Graphtec", .listed = false, .resetByBrand = true},
};
// Exceptions to the brand's limits, for index 5, "CE-6000", and index 9, "FC". A row holds both
// ranges, so the force of 1 to 33 is repeated here although it equals the brand's; a change to the
// brand's force must be made in these rows as well.
constexpr IndexRanges kGraphtecRanges[] = {{5, {1, 50}, {1, 33}}, {9, {1, 110}, {1, 33}}};

} // namespace

// The map and .fallback work as a pair: the map answers index 0, and 1 names the unlisted entry
// for whatever the map does not cover. Speed and force are not set, so the BrandRow defaults
// apply.
constexpr BrandRow CQN_VeskCutter_Dgi{
    .className = "CQN_VeskCutter_Dgi", .id = 26, .company = "DGI", .key = "dgi", .deviceType = 22,
    .driver = DriverKind::Dgi, .models = kDgiModels, .currentMap = kFirstThenFallback, .fallback = 1};

// Speed may be 0 here, while force starts at 1.
constexpr BrandRow CQN_VeskCutter_Dika{
    .className = "CQN_VeskCutter_Dika", .id = 27, .company = "Dika", .key = "dika", .deviceType = 23,
    .driver = DriverKind::Dika, .models = kDikaModels, .speed = {0, 200}, .force = {1, 255}};

// Works through the generic plotter driver, with the same limits as the Plotter Generic brand, but
// under its own id and device type.
constexpr BrandRow CQN_VeskCutter_Dragon{
    .className = "CQN_VeskCutter_Dragon", .id = 28, .company = "Dragon", .key = "dragon", .deviceType = 24,
    .driver = DriverKind::PlotterGeneric, .models = kDragonModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_EastSign{
    .className = "CQN_VeskCutter_EastSign", .id = 29, .company = "EastSign", .key = "eastsign", .deviceType = 25,
    .driver = DriverKind::EastSign, .models = kEastSignModels, .currentMap = kFirstThenFallback, .fallback = 1};

// No map and no fallback name the second, unlisted entry of kParvelModels.
constexpr BrandRow CQN_VeskCutter_Parvel{
    .className = "CQN_VeskCutter_Parvel", .id = 45, .company = "Parvel", .key = "parvel", .deviceType = 27,
    .driver = DriverKind::Parvel, .models = kParvelModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_FlyCut{
    .className = "CQN_VeskCutter_FlyCut", .id = 32, .company = "FlyCut", .key = "flycut", .deviceType = 28,
    .driver = DriverKind::FlyCut, .models = kFlyCutModels, .speed = {0, 200}, .force = {1, 255}};

// Names are matched on the shown text, such as "Hollic", and not on keys like "YstromTenvo".
// Renaming a shown model therefore affects selection as well as display. The map lets index 3
// arrive at entry 2.
constexpr BrandRow CQN_VeskCutter_Ystrom{
    .className = "CQN_VeskCutter_Ystrom", .id = 46, .company = "Ystrom", .key = "ystrom", .deviceType = 30,
    .driver = DriverKind::Ystrom, .models = kYstromModels, .currentMap = kYstromMap, .speed = {1, 19},
    .force = {1, 255}, .speedFormat = "%dmm/s", .speedScale = SpeedScale::Times50, .nameLookup = NameLookup::Shown,
    .modelNameShown = true};

/// Stored files carry the model key: both it and the shown name select.
constexpr BrandRow CQN_VeskCutter_YstromPemmick{
    .className = "CQN_VeskCutter_YstromPemmick", .id = 63, .company = "PEMMICK", .key = "ystrom_pemmick",
    .deviceType = 55, .driver = DriverKind::Pemmick, .models = kPemmickModels, .speed = {1, 19}, .force = {1, 160},
    .speedFormat = "%dmm/s", .speedScale = SpeedScale::Times50, .nameLookup = NameLookup::KeyOrShown};

// The speed range and text format equal Ystrom's, but .speedScale is left at its default, so the
// Times50 scale does not apply here.
constexpr BrandRow CQN_VeskCutter_Galaxy{
    .className = "CQN_VeskCutter_Galaxy", .id = 34, .company = "Galaxy", .key = "galaxy", .deviceType = 5,
    .driver = DriverKind::Saga, .models = kGalaxyModels, .speed = {1, 19}, .force = {1, 255},
    .speedFormat = "%dmm/s"};

// Starts at index 2, "Brisen 24". Indexes 0 to 29 go through kDorskMap, and one past it, say 30,
// takes entry 25. The speed and force given here equal the range row of that fallback. Option A
// holds for the whole brand, while option B is set on a single model, Corvane VI.
constexpr BrandRow CQN_VeskCutter_Dorsk{
    .className = "CQN_VeskCutter_Dorsk", .id = 36, .company = "DORSK", .key = "dorsk", .deviceType = 35,
    .driver = DriverKind::Dorsk, .models = kDorskModels, .currentMap = kDorskMap, .fallback = 25, .startIndex = 2,
    .speed = {1, 10}, .force = {1, 50}, .indexRanges = kDorskRanges, .speedTextScale = 3, .forceTextScale = 5,
    .speedFormat = "%d cm/s", .forceFormat = "%d g", .usbIds = kDorskUsb, .optionA = true, .singleCutJob = true};

// Id 36 is shared with the other DORSK brands, so the key, class name or device type has to tell
// them apart. The .fixedIndex of 25 exceeds this brand's one-entry model table and must not be
// used as a subscript into it. The force limit of 70 is the brand's own; index 25 of kDorskRanges
// stops at 50.
constexpr BrandRow CQN_VeskCutter_DorskOrbel{
    .className = "CQN_VeskCutter_DorskOrbel", .id = 36, .company = "DORSK Orbel", .key = "dorskorbel",
    .deviceType = 37, .originCorner = 0, .driver = DriverKind::DorskOrbel, .models = kDorskOrbelModels,
    .fixedIndex = 25, .speed = {1, 10}, .force = {1, 70}, .speedTextScale = 3, .forceTextScale = 5,
    .speedFormat = "%d cm/s", .forceFormat = "%d g", .axes = AxisMap::DorskOrbel, .usbIds = kDorskOrbelUsb,
    .singleCutJob = true};

// Index 26 is the DOVRIN II in the DORSK numbering, not in this brand's one-entry table. No
// .indexRanges are set, so the limits are written out here and equal row 26 of kDorskRanges, 51
// and 120; the two places need to be kept in step.
constexpr BrandRow CQN_VeskCutter_DorskDovrinII{
    .className = "CQN_VeskCutter_DorskDovrinII", .id = 36, .company = "DORSK DOVRINII", .key = "dorskdovrinii",
    .deviceType = 38, .driver = DriverKind::Dorsk, .models = kDovrinIIModels, .fixedIndex = 26, .speed = {1, 51},
    .force = {1, 120}, .speedTextScale = 3, .forceTextScale = 5, .speedFormat = "%d cm/s", .forceFormat = "%d g",
    .usbIds = kDovrinIIUsb, .optionA = true, .optionB = true, .singleCutJob = true};

// As for the DOVRIN II, but with index 27. Its limits repeat row 27 of kDorskRanges, and both
// options are set on the brand, since the model entry sets neither.
constexpr BrandRow CQN_VeskCutter_DorskDovrinIICr{
    .className = "CQN_VeskCutter_DorskDovrinIICr", .id = 36, .company = "DORSK DOVRINII-CR",
    .key = "dorskdovriniicr", .deviceType = 39, .driver = DriverKind::Dorsk, .models = kDovrinIICrModels,
    .fixedIndex = 27, .speed = {1, 51}, .force = {1, 120}, .speedTextScale = 3, .forceTextScale = 5,
    .speedFormat = "%d cm/s", .forceFormat = "%d g", .usbIds = kDovrinIICrUsb, .optionA = true, .optionB = true,
    .singleCutJob = true};

// Corner 2 and sensor kind 2 are the values that most Roland models carry, set here on the brand
// because its single model entry leaves them out. The key starts with a capital, unlike "dgi" or
// "dorsk", and an exact comparison depends on that spelling.
constexpr BrandRow CQN_VeskCutter_Gerber{
    .className = "CQN_VeskCutter_Gerber", .id = 39, .company = "Gerber", .key = "Gerber", .deviceType = 40,
    .originCorner = 2, .markSensorKind = 2, .driver = DriverKind::Roland, .models = kGerberModels, .speed = {1, 50},
    .force = {1, 255}, .axes = AxisMap::Roland};

constexpr BrandRow CQN_VeskCutter_GerCutter{
    .className = "CQN_VeskCutter_GerCutter", .id = 40, .company = "Gercutter", .key = "Gercutter", .deviceType = 41,
    .driver = DriverKind::GerCutter, .models = kGerCutterModels, .nameLookup = NameLookup::Shown};

constexpr BrandRow CQN_VeskCutter_Goldcut{
    .className = "CQN_VeskCutter_Goldcut", .id = 41, .company = "Goldcut", .key = "goldcut", .deviceType = 42,
    .driver = DriverKind::Goldcut, .models = kGoldcutModels, .currentMap = kFirstThenFallback, .fallback = 1};

// There is no map: indexes 0 to 9 are the listed models, and an index past the table, say 40,
// takes entry 10. Models other than 5 and 9 get the force from here and the speed from the
// BrandRow default. The text in .shownCompany differs from .company, so the two are not
// interchangeable.
constexpr BrandRow CQN_VeskCutter_Graphtec{
    .className = "CQN_VeskCutter_Graphtec", .id = 43, .company = "Graphtec", .shownCompany = "Graphtec/CraftROBO",
    .key = "graphtec", .deviceType = 34, .driver = DriverKind::Graphtec, .models = kGraphtecModels, .fallback = 10,
    .force = {1, 33}, .indexRanges = kGraphtecRanges, .axes = AxisMap::Graphtec};

/// The Vinyl Express Panther works as the DORSK brand's model 11 whatever
/// is chosen: by name, or as its one list row 0 (the cutter manager and the
/// tablet choose rows).
constexpr BrandRow CQN_VeskCutter_VinylExpressPanther{
    .className = "CQN_VeskCutter_VinylExpressPanther", .id = 36, .company = "VinylExpress Panther",
    .key = "vinylexpresspanther", .deviceType = 107, .driver = DriverKind::Dorsk, .models = kPantherModels,
    .startIndex = 11, .speed = {1, 10}, .force = {1, 50}, .indexRanges = kDorskRanges, .speedTextScale = 3,
    .forceTextScale = 5, .speedFormat = "%d cm/s", .forceFormat = "%d g", .nameLookup = NameLookup::StartIndex,
    .indexZeroMeans = 11, .usbIds = kDorskUsb, .optionA = true};

} // namespace rows
