// Brands of the catalogue from Saga to Summa, with the Silhouette family.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

/// The ARMS machine fits design points through the two sets of its scan.
constexpr ModelEntry kSagaModels[] = {
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Saga"},
    {.row = &CQN_VeskCutterSettings_SagaArms, .markTransform = MarkTransform::PointSets},
};
/// The "TII" is the Saga ARMS machine, driven as the Saga driver's model 1.
constexpr ModelEntry kSecaboModels[] = {
    {.row = &CQN_VeskCutterSettings_SecaboCIII},
    {.row = &CQN_VeskCutterSettings_SecaboCIV},
    {.row = &CQN_VeskCutterSettings_SecaboCV},
    {.row = &CQN_VeskCutterSettings_SecaboS},
    {.row = &CQN_VeskCutterSettings_SecaboSII},
    {.row = &CQN_VeskCutterSettings_SecaboTI, .driverModel = 1, .driver = DriverKind::Saga},
    {.row = &CQN_VeskCutterSettings_Secabo, .key = "Secabo", .listed = false, .resetByBrand = true},
};
constexpr ModelEntry kSeikiModels[] = {
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Seiki", .shown = "T Series", .driverModel = 0}};
constexpr ModelEntry kSignKeyModels[] = {
    {.row = &CQN_VeskCutterSettings_SignKeySK},
    {.row = &CQN_VeskCutterSettings_SignKeySKA},
};
constexpr ModelEntry kSignMaxModels[] = {{.row = &CQN_VeskCutterSettings_SignMaxSm}};

/// The SD, CAMEO and Portrait brands share one model and tell the machine
/// by the model index.
constexpr ModelEntry kSilhouetteModels[] = {{.row = &CQN_VeskCutterSettings_Silhouette}};
constexpr const char* kSilhouetteIndexNames[] = {"SD", "CAMEO", "Portrait"};
constexpr const char* kSilhouetteSd[] = {"SD"};
constexpr const char* kSilhouetteCameo[] = {"CAMEO"};
constexpr const char* kSilhouettePortrait[] = {"Portrait"};
constexpr ModelEntry kCameo3Models[] = {{.row = &CQN_VeskCutterSettings_SilhouetteCameo3, .shown = "CAMEO 3"}};
constexpr ModelEntry kCameo4Models[] = {
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo4, .key = "CAMEO 4"},
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo4, .key = "CAMEO 4 Plus"},
    {.row = &CQN_VeskCutterSettings_SilhouetteCameo4, .key = "CAMEO 4 Pro"},
};
constexpr ModelEntry kCurioModels[] = {{.row = &CQN_VeskCutterSettings_SilhouetteCurio, .shown = "Curio"}};
constexpr ModelEntry kPortrait2Models[] = {
    {.row = &CQN_VeskCutterSettings_SilhouettePortrait2, .shown = "Portrait 2"}};
constexpr ModelEntry kPortrait3Models[] = {
    {.row = &CQN_VeskCutterSettings_SilhouettePortrait3, .shown = "Portrait 3"}};

constexpr ModelEntry kSilverBulletModels[] = {
    {.row = &CQN_VeskCutterSettings_SilverBullet},
    {.row = &CQN_VeskCutterSettings_SilverBulletPlatinumPro},
};
constexpr ModelEntry kStmRoboticsModels[] = {
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Custom", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Force 2", .driverModel = 0},
    {.row = &CQN_VeskCutterSettings_Saga, .key = "Prime", .driverModel = 0},
};
/// The fallback keeps the values the SkyCut constructor gives it.
constexpr ModelEntry kSkyCutModels[] = {
    {.row = &CQN_VeskCutterSettings_SkyCutA3},
    {.row = &CQN_VeskCutterSettings_SkyCutC, .key = "C"},
    {.row = &CQN_VeskCutterSettings_SkyCutC, .key = "CX"},
    {.row = &CQN_VeskCutterSettings_SkyCutD, .key = "D"},
    {.row = &CQN_VeskCutterSettings_SkyCutEV, .key = "EV"},
    {.row = &CQN_VeskCutterSettings_SkyCutF, .key = "F"},
    {.row = &CQN_VeskCutterSettings_SkyCutJD, .key = "JD"},
    {.row = &CQN_VeskCutterSettings_SkyCutV, .key = "V"},
    {.row = &CQN_VeskCutterSettings_SkyCutVH, .key = "VH"},
    {.row = &CQN_VeskCutterSettings_SkyCut, .key = "SkyCut", .listed = false},
};
constexpr UsbPair kSkyCutUsb[] = {{0x0483, 0x5750}, {0x0403, 0x6001}};
constexpr ModelEntry kSskModels[] = {{.row = &CQN_VeskCutterSettings_Ssk, .driverModel = 3}};
constexpr IndexRanges kSskRanges[] = {{0, {1, 110}, {1, 33}}};
/// The fallback answers index 3 with its own wider ranges.
constexpr ModelEntry kSummaModels[] = {
    {.row = &CQN_VeskCutterSettings_SummaHpgl},
    {.row = &CQN_VeskCutterSettings_SummaDmpl, .key = "Summa DMPL"},
    {.row = &CQN_VeskCutterSettings_SummaD60},
    {.row = &CQN_VeskCutterSettings_Summa, .key = "Summa", .listed = false, .resetByBrand = true},
};
constexpr IndexRanges kSummaRanges[] = {{3, {1, 11}, {1, 120}}};

} // namespace

constexpr BrandRow CQN_VeskCutter_Saga{
    .className = "CQN_VeskCutter_Saga", .id = 96, .company = "Saga", .key = "saga", .deviceType = 83,
    .driver = DriverKind::Saga, .models = kSagaModels, .speed = {1, 19}, .force = {1, 255},
    .speedFormat = "%dmm/s"};

constexpr BrandRow CQN_VeskCutter_Secabo{
    .className = "CQN_VeskCutter_Secabo", .id = 97, .company = "Secabo", .key = "secabo", .deviceType = 84,
    .driver = DriverKind::Secabo, .models = kSecaboModels, .fallback = 6};

constexpr BrandRow CQN_VeskCutter_Seiki{
    .className = "CQN_VeskCutter_Seiki", .id = 98, .company = "Seiki", .key = "seiki", .deviceType = 33,
    .driver = DriverKind::Saga, .models = kSeikiModels};

constexpr BrandRow CQN_VeskCutter_SignKey{
    .className = "CQN_VeskCutter_SignKey", .id = 99, .company = "SignKey", .key = "signkey", .deviceType = 85,
    .driver = DriverKind::SignKey, .models = kSignKeyModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_SignMax{
    .className = "CQN_VeskCutter_SignMax", .id = 100, .company = "SignMax", .key = "signmax", .deviceType = 86,
    .driver = DriverKind::SignMax, .models = kSignMaxModels};

constexpr BrandRow CQN_VeskCutter_Silhouette{
    .className = "CQN_VeskCutter_Silhouette", .id = 102, .company = "Silhouette SD", .key = "silhouette",
    .deviceType = 88, .originCorner = 0, .markSensorKind = 0, .driver = DriverKind::Silhouette,
    .models = kSilhouetteModels, .force = {1, 33}, .nameLookup = NameLookup::Shown, .shownNames = kSilhouetteSd,
    .indexNames = kSilhouetteIndexNames, .modelNameShown = true, .axes = AxisMap::QuarterTurn,
    .margins = {0.2, 0.8, 0.2, 0.2}};

constexpr BrandRow CQN_VeskCutter_SilhouetteCameo{
    .className = "CQN_VeskCutter_SilhouetteCameo", .id = 102, .company = "Silhouette CAMEO (1/2)",
    .key = "silhouette_cameo", .deviceType = 88, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouetteCameo, .models = kSilhouetteModels, .startIndex = 1, .force = {1, 33},
    .nameLookup = NameLookup::Shown, .shownNames = kSilhouetteCameo, .indexNames = kSilhouetteIndexNames,
    .indexZeroMeans = 1, .modelNameShown = true, .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilhouettePortrait{
    .className = "CQN_VeskCutter_SilhouettePortrait", .id = 102, .company = "Silhouette Portrait",
    .key = "silhouette_portrait", .deviceType = 88, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouettePortrait, .models = kSilhouetteModels, .startIndex = 2, .force = {1, 33},
    .nameLookup = NameLookup::Shown, .shownNames = kSilhouettePortrait, .indexNames = kSilhouetteIndexNames,
    .indexZeroMeans = 2, .modelNameShown = true, .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilhouetteCameo3{
    .className = "CQN_VeskCutter_SilhouetteCameo3", .id = 103, .company = "Silhouette CAMEO 3",
    .key = "silhouette_cameo3", .deviceType = 90, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouetteCameo3, .models = kCameo3Models, .fixedIndex = 0, .force = {1, 33},
    .nameLookup = NameLookup::None, .modelNameShown = true, .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilhouetteCameo4{
    .className = "CQN_VeskCutter_SilhouetteCameo4", .id = 104, .company = "Silhouette CAMEO 4",
    .key = "silhouette_cameo4", .deviceType = 91, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouetteCameo4, .models = kCameo4Models, .speed = {1, 30}, .force = {1, 33},
    .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilhouetteCurio{
    .className = "CQN_VeskCutter_SilhouetteCurio", .id = 106, .company = "Silhouette Curio", .key = "silhouette_curio",
    .deviceType = 89, .originCorner = 0, .markSensorKind = 0, .driver = DriverKind::SilhouetteCurio,
    .models = kCurioModels, .fixedIndex = 0, .force = {1, 33}, .nameLookup = NameLookup::None, .modelNameShown = true,
    .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilhouettePortrait2{
    .className = "CQN_VeskCutter_SilhouettePortrait2", .id = 108, .company = "Silhouette Portrait 2",
    .key = "silhouette_portrait2", .deviceType = 88, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouettePortrait2, .models = kPortrait2Models, .fixedIndex = 0, .force = {1, 33},
    .nameLookup = NameLookup::None, .modelNameShown = true, .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilhouettePortrait3{
    .className = "CQN_VeskCutter_SilhouettePortrait3", .id = 109, .company = "Silhouette Portrait 3",
    .key = "silhouette_portrait3", .deviceType = 88, .originCorner = 0, .markSensorKind = 0,
    .driver = DriverKind::SilhouettePortrait3, .models = kPortrait3Models, .fixedIndex = 0, .force = {1, 33},
    .nameLookup = NameLookup::None, .modelNameShown = true, .axes = AxisMap::QuarterTurn};

constexpr BrandRow CQN_VeskCutter_SilverBullet{
    .className = "CQN_VeskCutter_SilverBullet", .id = 116, .company = "Silver Bullet", .key = "silverbullet",
    .deviceType = 95, .driver = DriverKind::SilverBullet, .models = kSilverBulletModels, .speed = {1, 167},
    .force = {1, 255}, .speedFormat = "%dmm/s", .speedScale = SpeedScale::FivePerStep};

constexpr BrandRow CQN_VeskCutter_StmRobotics{
    .className = "CQN_VeskCutter_StmRobotics", .id = 117, .company = "STM Robotics", .key = "stmrobotics",
    .deviceType = 33, .driver = DriverKind::Saga, .models = kStmRoboticsModels};

constexpr BrandRow CQN_VeskCutter_SkyCut{
    .className = "CQN_VeskCutter_SkyCut", .id = 118, .company = "SkyCut", .key = "skycut", .deviceType = 33,
    .driver = DriverKind::SkyCut, .models = kSkyCutModels, .fallback = 9, .speed = {1, 12}, .force = {1, 160},
    .usbIds = kSkyCutUsb, .usbIdList = kSkyCutUsb, .singleCutJob = true};

constexpr BrandRow CQN_VeskCutter_Ssk{
    .className = "CQN_VeskCutter_Ssk", .id = 119, .company = "SSK", .key = "ssk", .deviceType = 97,
    .driver = DriverKind::Graphtec, .models = kSskModels, .force = {1, 33}, .indexRanges = kSskRanges,
    .axes = AxisMap::Graphtec};

constexpr BrandRow CQN_VeskCutter_Summa{
    .className = "CQN_VeskCutter_Summa", .id = 121, .company = "Summa", .key = "summa", .deviceType = 99,
    .driver = DriverKind::Summa, .models = kSummaModels, .fallback = 3, .speed = {1, 9}, .force = {1, 80},
    .indexRanges = kSummaRanges, .forceValueScale = 5, .speedFormat = "%dmm/s", .forceFormat = "%dg",
    .speedScale = SpeedScale::Houston};

} // namespace rows
