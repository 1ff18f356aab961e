// Brands of the catalogue from Kaspel to Xyron.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

/// "Generic HPGL" and "Generic DMPL" are built and never used.
constexpr ModelEntry kKaspelModels[] = {
    {.row = &CQN_VeskCutterSettings_KaspelSenko},
    {.row = &CQN_VeskCutterSettings_KaspelOrvic},
    {.row = &CQN_VeskCutterSettings_KaspelOrvic2},
    {.row = &CQN_VeskCutterSettings_KaspelWembo2},
    {.row = &CQN_VeskCutterSettings_KaspelTrovik},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .listed = false},
    {.row = &CQN_VeskCutterSettings_KaspelDmpl, .listed = false},
};
/// The C, D and V series are SkyCut machines with the SkyCut driver.
constexpr ModelEntry kUKCutterModels[] = {
    {.row = &CQN_VeskCutterSettings_SkyCut, .key = "C-series", .driver = DriverKind::SkyCut},
    {.row = &CQN_VeskCutterSettings_SkyCut, .key = "D-series", .driver = DriverKind::SkyCut},
    {.row = &CQN_VeskCutterSettings_UKCutterEH},
    {.row = &CQN_VeskCutterSettings_UKCutterSmurf},
    {.row = &CQN_VeskCutterSettings_SkyCut, .key = "V-series", .driver = DriverKind::SkyCut},
    {.row = &CQN_VeskCutterSettings_UKCutter, .listed = false, .resetByBrand = true},
};
/// The VOSSEL3 machines fit design points through the two sets of their scan.
constexpr ModelEntry kBrondelModels[] = {
    {.row = &CQN_VeskCutterSettings_BrondelDastrel, .key = "Dastrel"},
    {.row = &CQN_VeskCutterSettings_BrondelTresswick, .key = "Tresswick I"},
    {.row = &CQN_VeskCutterSettings_BrondelTresswick2, .key = "Tresswick II"},
    {.row = &CQN_VeskCutterSettings_BrondelTresswick3, .key = "Tresswick III"},
    {.row = &CQN_VeskCutterSettings_BrondelVorlan, .key = "Vorlan"},
    {.row = &CQN_VeskCutterSettings_BrondelDruvan, .key = "DRUVAN"},
    {.row = &CQN_VeskCutterSettings_BrondelTAMSK, .key = "TAMSK"},
    {.row = &CQN_VeskCutterSettings_BrondelTAMSK2, .key = "TAMSK2"},
    {.row = &CQN_VeskCutterSettings_BrondelHalvori, .key = "Halvori"},
    {.row = &CQN_VeskCutterSettings_BrondelKIRNO, .key = "KIRNO"},
    {.row = &CQN_VeskCutterSettings_BrondelOskarn, .key = "VOSSEL"},
    {.row = &CQN_VeskCutterSettings_BrondelVossel2, .key = "VOSSEL2"},
    {.row = &CQN_VeskCutterSettings_BrondelVossel3, .key = "VOSSEL3", .markTransform = MarkTransform::PointSets},
    {.row = &CQN_VeskCutterSettings_BrondelVossel3, .key = "VOSSEL3 SE", .markTransform = MarkTransform::PointSets},
    {.row = &CQN_VeskCutterSettings_BrondelMorvey, .key = "Morvey"},
    {.row = &CQN_VeskCutterSettings_Brondel, .key = "Brondel", .listed = false, .resetByBrand = true},
};
constexpr ModelEntry kGlimtorModels[] = {{.row = &CQN_VeskCutterSettings_BrondelGlimtor}};
/// "KI" is the Saga ARMS machine: the Saga driver, its model 1.
constexpr ModelEntry kVevorModels[] = {
    {.row = &CQN_VeskCutterSettings_Vevor, .key = "375", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_Vevor, .key = "720", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_Vevor, .key = "870", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_Vevor, .key = "1350", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_Saga, .key = "KI", .driverModel = 1, .driver = DriverKind::Saga},
    {.row = &CQN_VeskCutterSettings_VevorSk, .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_VevorTT, .driverModel = 6},
};
constexpr ModelEntry kVicSignModels[] = {
    {.row = &CQN_VeskCutterSettings_VicSignHL},  {.row = &CQN_VeskCutterSettings_VicSignHP},
    {.row = &CQN_VeskCutterSettings_VicSignHS},  {.row = &CQN_VeskCutterSettings_VicSignHSF},
    {.row = &CQN_VeskCutterSettings_VicSignHSQ}, {.row = &CQN_VeskCutterSettings_VicSignHW},
    {.row = &CQN_VeskCutterSettings_VicSignHWF}, {.row = &CQN_VeskCutterSettings_VicSignHWQ},
    {.row = &CQN_VeskCutterSettings_VicSign, .listed = false, .resetByBrand = true},
};
/// Each model is driven as the machine of another brand it is built on: the
/// DORSK Brisen 24 and Falmor, the Roland GS, the Graphtec FC.
constexpr ModelEntry kVinylExpressModels[] = {
    {.row = &CQN_VeskCutterSettings_DorskBrisen24, .key = "Enduracut 2", .driverModel = 2, .driver = DriverKind::Dorsk,
     .originCorner = 3},
    {.row = &CQN_VeskCutterSettings_DorskBrisen24, .key = "Enduracut 3", .driverModel = 2, .driver = DriverKind::Dorsk,
     .originCorner = 3},
    {.row = &CQN_VeskCutterSettings_DorskFalmor, .key = "Enduracut Plus", .driverModel = 1,
     .driver = DriverKind::Dorsk, .originCorner = 3},
    {.row = &CQN_VeskCutterSettings_VinylExpressGRC, .driverModel = 3, .originCorner = 3},
    {.row = &CQN_VeskCutterSettings_RolandGS, .key = "Corvane II", .driverModel = 4, .driver = DriverKind::Roland,
     .originCorner = 2, .axes = AxisMap::Roland},
    {.row = &CQN_VeskCutterSettings_VinylExpressLynx, .driverModel = 5, .originCorner = 3},
    {.row = &CQN_VeskCutterSettings_VinylExpressQ, .driverModel = 9, .driver = DriverKind::Graphtec,
     .originCorner = 3, .axes = AxisMap::Graphtec},
    {.row = &CQN_VeskCutterSettings_VinylExpressQE, .driverModel = 9, .driver = DriverKind::Graphtec,
     .originCorner = 3, .axes = AxisMap::Graphtec},
    {.row = &CQN_VeskCutterSettings_VinylExpressR, .driverModel = 8, .originCorner = 3},
    {.row = &CQN_VeskCutterSettings_VinylExpress, .key = "VinylExpress", .listed = false, .originCorner = 3},
};
constexpr IndexRanges kVinylExpressRanges[] = {{4, {0, 50}, {20, 350}}};
constexpr ModelEntry kRogueModels[] = {
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "Rogue"},
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "Rogue Plus"},
    {.row = &CQN_VeskCutterSettings_MyCut, .key = "Rogue Pro"},
};
constexpr ModelEntry kVinylSystemsModels[] = {
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "Edge"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "Evo"},
    {.row = &CQN_VeskCutterSettings_Jinka, .key = "Specialist"},
};
constexpr ModelEntry kXyronModels[] = {{.row = &CQN_VeskCutterSettings_Xyron, .shown = "Wishblade"}};

} // namespace

constexpr BrandRow CQN_VeskCutter_Kaspel{
    .className = "CQN_VeskCutter_Kaspel", .id = 122, .company = "Kaspel", .key = "kaspel", .deviceType = 100,
    .driver = DriverKind::Kaspel, .models = kKaspelModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_UKCutter{
    .className = "CQN_VeskCutter_UKCutter", .id = 124, .company = "UKCutter", .key = "ukcutter", .deviceType = 101,
    .driver = DriverKind::UKCutter, .models = kUKCutterModels, .fallback = 5};

constexpr BrandRow CQN_VeskCutter_Brondel{
    .className = "CQN_VeskCutter_Brondel", .id = 125, .company = "Brondel", .key = "brondel", .deviceType = 102,
    .driver = DriverKind::Brondel, .models = kBrondelModels, .fallback = 15};

constexpr BrandRow CQN_VeskCutter_BrondelGlimtor{
    .className = "CQN_VeskCutter_BrondelGlimtor", .id = 127, .company = "Glimtor", .key = "glimtor",
    .deviceType = 73, .driver = DriverKind::SkyCut, .models = kGlimtorModels, .speed = {1, 800}, .force = {1, 800}};

constexpr BrandRow CQN_VeskCutter_Vevor{
    .className = "CQN_VeskCutter_Vevor", .id = 128, .company = "Vevor", .key = "vevor", .deviceType = 33,
    .driver = DriverKind::Vevor, .models = kVevorModels};

constexpr BrandRow CQN_VeskCutter_VicSign{
    .className = "CQN_VeskCutter_VicSign", .id = 130, .company = "VicSign", .key = "vicsign", .deviceType = 105,
    .driver = DriverKind::VicSign, .models = kVicSignModels, .fallback = 8};

constexpr BrandRow CQN_VeskCutter_VinylExpress{
    .className = "CQN_VeskCutter_VinylExpress", .id = 132, .company = "Vinyl Express", .key = "vinylexpress",
    .deviceType = 106, .originCorner = -1, .driver = DriverKind::VinylExpress, .models = kVinylExpressModels,
    .fallback = 9, .speed = {1, 50}, .force = {1, 255}, .indexRanges = kVinylExpressRanges};

constexpr BrandRow CQN_VeskCutter_VinylExpressRogue{
    .className = "CQN_VeskCutter_VinylExpressRogue", .id = 133, .company = "VinylExpress Rogue",
    .key = "vinylexpressoruge", .deviceType = 108, .driver = DriverKind::MyCut, .models = kRogueModels,
    .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_VinylSystems{
    .className = "CQN_VeskCutter_VinylSystems", .id = 134, .company = "Vinyl Systems", .key = "vinylsystems",
    .deviceType = 109, .driver = DriverKind::Jinka, .models = kVinylSystemsModels};

constexpr BrandRow CQN_VeskCutter_Xyron{
    .className = "CQN_VeskCutter_Xyron", .id = 135, .company = "Xyron", .shownCompany = "Xyron Wishblade",
    .key = "xyron", .originCorner = 0, .driver = DriverKind::Silhouette, .models = kXyronModels, .force = {1, 33},
    .axes = AxisMap::QuarterTurn};

} // namespace rows
