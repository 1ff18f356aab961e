// Brands of the catalogue from 2Stamp to Cuyi, with the Craftwell eCraft.
#include "cutters/catalogue/Brands.h"
#include "cutters/catalogue/Models.h"

namespace rows {
namespace {

// --- AM.CO.ZA: 22 models; "V-Series V-1330" works on the "V-Series V-1130" object.
constexpr ModelEntry kAmCoZaModels[] = {
    {.row = &CQN_VeskCutterSettings_AmCoZaDmpl},
    {.row = &CQN_VeskCutterSettings_AmCoZaHpgl},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesPrinter, .key = "V-Series V-360"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesPrinter, .key = "V-Series V-800"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesCom, .key = "V-Series V-850"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesPrinter, .key = "V-Series V-1120"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesCom, .key = "V-Series V-1130"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesCom, .key = "V-Series V-1330"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesPrinter, .key = "V-Series V-1360"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesCom, .key = "V-Series V-1660"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSeriesPrinter, .key = "V-Series V-1700"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartV3, .key = "V-Smart V3-440"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartV3, .key = "V-Smart V3-740"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartV3, .key = "V-Smart V3-1080"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartV3, .key = "V-Smart V3-1310"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartV3, .key = "V-Smart V3-1660"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartPlusV31360, .key = "V-Smart+ V3-1360"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVSmartPlusV31360, .key = "V-Smart+ V3-1660"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVAutoV6, .key = "V-Auto V6-900"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVAutoV6, .key = "V-Auto V6-1500"},
    {.row = &CQN_VeskCutterSettings_AmCoZaVAutoV6, .key = "V-Auto V6-1800"},
    {.row = &CQN_VeskCutterSettings_AmCoZaFlatCut},
};
constexpr std::int32_t kAmCoZaMap[] = {0, 1, 2, 3, 4, 5, 6, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr UsbPair kAmCoZaUsbList[] = {{0x0483, 0x5448}};

constexpr ModelEntry kAnaGraphModels[] = {
    {.row = &CQN_VeskCutterSettings_AnaGraphAE, .key = "AE"},
    {.row = &CQN_VeskCutterSettings_AnaGraphAEE, .key = "AE-E"},
};
constexpr ModelEntry kApdModels[] = {{.row = &CQN_VeskCutterSettings_Apd}};
constexpr ModelEntry kArtSignModels[] = {{.row = &CQN_VeskCutterSettings_ArtSign}};
/// "JK" is built second, never listed nor reset, and answers index 1.
constexpr ModelEntry kAsc365Models[] = {
    {.row = &CQN_VeskCutterSettings_Asc365},
    {.row = &CQN_VeskCutterSettings_Asc365_JK, .listed = false},
};
constexpr std::int32_t kAsc365Map[] = {0, 1};

constexpr ModelEntry kBlackCatModels[] = {
    {.row = &CQN_VeskCutterSettings_BlackCat, .key = "BlackCat_Cougar", .shown = "Cougar"},
    {.row = &CQN_VeskCutterSettings_BlackCat, .key = "BlackCat_Lynx", .shown = "Lynx", .speedLow = 1,
     .speedHigh = 12, .forceHigh = 159},
    {.row = &CQN_VeskCutterSettings_BlackCat, .key = "BlackCat_CougarPlus", .shown = "Cougar Plus",
     .speedHigh = 167},
    {.row = &CQN_VeskCutterSettings_BlackCatPro, .shown = "Cougar Pro", .speedHigh = 167},
};

constexpr ModelEntry kBlacksailModels[] = {
    {.row = &CQN_VeskCutterSettings_Blacksail, .key = "BS"},
    {.row = &CQN_VeskCutterSettings_Blacksail, .key = "HBC"},
};

/// The unlisted brand-named model answers every index but 0.
constexpr ModelEntry kBridgeModels[] = {
    {.row = &CQN_VeskCutterSettings_BridgePro, .key = "PRO"},
    {.row = &CQN_VeskCutterSettings_Bridge, .key = "Bridge", .listed = false, .resetByBrand = true},
};
constexpr ModelEntry kCalortransModels[] = {
    {.row = &CQN_VeskCutterSettings_CalortransCT, .key = "CT"},
    {.row = &CQN_VeskCutterSettings_Calortrans, .key = "Calortrans", .listed = false, .resetByBrand = true},
};
constexpr std::int32_t kFirstOnlyMap[] = {0};

/// The listed "Copam" works on the "CP" object and "CP" on the "Copam" object.
constexpr ModelEntry kCopamModels[] = {
    {.row = &CQN_VeskCutterSettings_Copam, .key = "Copam"},
    {.row = &CQN_VeskCutterSettings_CopamCP, .key = "CP"},
};
constexpr std::int32_t kCopamMap[] = {1};

constexpr ModelEntry kCotekModels[] = {{.row = &CQN_VeskCutterSettings_Cotek}};
constexpr ModelEntry kCraftwellModels[] = {{.row = &CQN_VeskCutterSettings_Craftwell, .shown = "eCraft"}};
constexpr ModelEntry kCutOkModels[] = {{.row = &CQN_VeskCutterSettings_CutOk}};

/// The Refine construction under the 2Stamp key, given the MH variant's class.
constexpr ModelEntry k2StampModels[] = {{.row = &CQN_VeskCutterSettings_RefineMH, .key = "721/1351"}};
/// Indexes past the list answer "C-L".
constexpr ModelEntry kBascocutModels[] = {
    {.row = &CQN_VeskCutterSettings_KaspelOrvic, .key = "Orvic"},
    {.row = &CQN_VeskCutterSettings_KaspelOrvic2, .key = "Orvic2"},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .key = "C-AX"},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .key = "C-L"},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .key = "CS-LX"},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .key = "E-AX"},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .key = "E-XL"},
    {.row = &CQN_VeskCutterSettings_KaspelHpgl, .key = "ES-LX"},
};
constexpr ModelEntry kBdfModels[] = {{.row = &CQN_VeskCutterSettings_PlotterGenericHpgl, .key = "AIP"}};
constexpr ModelEntry kBossKutModels[] = {{.row = &CQN_VeskCutterSettings_Gazelle, .shown = "Gazelle"}};

/// Each listed Cuyi name works on the object of another name; indexes past
/// the list answer the unlisted "PCut", built first.
constexpr ModelEntry kCuyiModels[] = {
    {.row = &CQN_VeskCutterSettings_PCut, .key = "PCut", .listed = false, .resetByBrand = true},
    {.row = &CQN_VeskCutterSettings_PCutCR, .key = "MG"},
    {.row = &CQN_VeskCutterSettings_PCutCB, .key = "MK"},
    {.row = &CQN_VeskCutterSettings_PCutCS, .key = "CS"},
    {.row = &CQN_VeskCutterSettings_PCutCTO, .key = "CTO"},
};
constexpr std::int32_t kCuyiMap[] = {3, 4, 1, 2};

/// The unlisted ARMS model is built second and never used by the brand.
constexpr ModelEntry kArthurModels[] = {
    {.row = &CQN_VeskCutterSettings_Saga, .key = "SA"},
    {.row = &CQN_VeskCutterSettings_SagaArms, .key = "SA ARMS", .listed = false},
};
constexpr ModelEntry kCrocCutModels[] = {
    {.row = &CQN_VeskCutterSettings_CrocCut},
    {.row = &CQN_VeskCutterSettings_CrocCutArms, .listed = false},
};

} // namespace

constexpr BrandRow CQN_VeskCutter_Arthur{
    .className = "CQN_VeskCutter_Arthur", .id = 7, .company = "Arthur", .key = "arthur", .deviceType = 5,
    .driver = DriverKind::Saga, .models = kArthurModels, .speed = {1, 19}, .force = {1, 255},
    .speedFormat = "%dmm/s"};

constexpr BrandRow CQN_VeskCutter_CrocCut{
    .className = "CQN_VeskCutter_CrocCut", .id = 22, .company = "Croc-Cut", .key = "croccut", .deviceType = 20,
    .driver = DriverKind::CrocCut, .models = kCrocCutModels, .speed = {1, 19}, .force = {1, 255},
    .speedFormat = "%dmm/s"};

constexpr BrandRow CQN_VeskCutter_2Stamp{
    .className = "CQN_VeskCutter_2Stamp", .id = 1, .company = "2Stamp", .key = "2stamp", .deviceType = 33,
    .driver = DriverKind::Refine, .models = k2StampModels};

constexpr BrandRow CQN_VeskCutter_AmCoZa{
    .className = "CQN_VeskCutter_AmCoZa", .id = 3, .company = "AM.CO.ZA", .key = "amcoza", .deviceType = 1,
    .driver = DriverKind::AmCoZa, .models = kAmCoZaModels, .currentMap = kAmCoZaMap, .fallback = 1,
    .speed = {0, 200}, .force = {1, 255}, .usbIdList = kAmCoZaUsbList};

constexpr BrandRow CQN_VeskCutter_AnaGraph{
    .className = "CQN_VeskCutter_AnaGraph", .id = 4, .company = "ANAgraph Express",
    .shownCompany = "AnaGraph Express", .key = "anagraphexpress", .deviceType = 2, .driver = DriverKind::AnaGraph,
    .models = kAnaGraphModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_Apd{
    .className = "CQN_VeskCutter_Apd", .id = 5, .company = "APD", .key = "apd", .deviceType = 3,
    .driver = DriverKind::Apd, .models = kApdModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_ArtSign{
    .className = "CQN_VeskCutter_ArtSign", .id = 8, .company = "ArtSign", .key = "artsign", .deviceType = 4,
    .driver = DriverKind::ArtSign, .models = kArtSignModels};

constexpr BrandRow CQN_VeskCutter_Asc365{
    .className = "CQN_VeskCutter_Asc365", .id = 9, .company = "ASC365", .key = "ASC365", .deviceType = 6,
    .driver = DriverKind::Asc365, .models = kAsc365Models, .currentMap = kAsc365Map};

constexpr BrandRow CQN_VeskCutter_Bascocut{
    .className = "CQN_VeskCutter_Bascocut", .id = 10, .company = "Bascocut", .key = "bascocut", .deviceType = 7,
    .driver = DriverKind::Kaspel, .models = kBascocutModels, .fallback = 3, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_Bdf{
    .className = "CQN_VeskCutter_Bdf", .id = 12, .company = "BDF", .key = "bdf", .deviceType = 8,
    .driver = DriverKind::PlotterGeneric, .models = kBdfModels, .speed = {0, 200}, .force = {1, 255}};

constexpr BrandRow CQN_VeskCutter_BlackCat{
    .className = "CQN_VeskCutter_BlackCat", .id = 13, .company = "Black Cat", .shownCompany = "Black Cat Cougar/Lynx",
    .key = "blackcat", .deviceType = 9, .driver = DriverKind::BlackCatHpgl, .models = kBlackCatModels,
    .speed = {0, 127}, .force = {1, 255}, .speedFormat = "%dmm/s", .speedScale = SpeedScale::BlackCat,
    .nameLookup = NameLookup::Shown, .modelNameShown = true};

constexpr BrandRow CQN_VeskCutter_Blacksail{
    .className = "CQN_VeskCutter_Blacksail", .id = 91, .company = "Blacksail", .key = "blackssail",
    .deviceType = 10, .driver = DriverKind::Blacksail, .models = kBlacksailModels, .speed = {1, 60},
    .force = {1, 50}};

constexpr BrandRow CQN_VeskCutter_BossKut{
    .className = "CQN_VeskCutter_BossKut", .id = 35, .company = "Boss Kut", .shownCompany = "Boss Kut Gazelle",
    .key = "bosskut", .deviceType = 32, .driver = DriverKind::Gazelle, .models = kBossKutModels, .speed = {1, 9},
    .force = {1, 6}};

constexpr BrandRow CQN_VeskCutter_Bridge{
    .className = "CQN_VeskCutter_Bridge", .id = 16, .company = "Bridge", .key = "bridge", .deviceType = 11,
    .driver = DriverKind::Bridge, .models = kBridgeModels, .currentMap = kFirstOnlyMap, .fallback = 1};

constexpr BrandRow CQN_VeskCutter_Calortrans{
    .className = "CQN_VeskCutter_Calortrans", .id = 18, .company = "Calortrans", .key = "calortrans",
    .deviceType = 13, .driver = DriverKind::Calortrans, .models = kCalortransModels, .currentMap = kFirstOnlyMap,
    .fallback = 1};

constexpr BrandRow CQN_VeskCutter_Copam{
    .className = "CQN_VeskCutter_Copam", .id = 19, .company = "Copam", .key = "copam", .deviceType = 102,
    .driver = DriverKind::Copam, .models = kCopamModels, .currentMap = kCopamMap, .fallback = 0,
    .markTransform = MarkTransform::Perspective};

constexpr BrandRow CQN_VeskCutter_Cotek{
    .className = "CQN_VeskCutter_Cotek", .id = 20, .company = "Cotek", .key = "cotek", .deviceType = 15,
    .driver = DriverKind::Cotek, .models = kCotekModels};

constexpr BrandRow CQN_VeskCutter_Craftwell{
    .className = "CQN_VeskCutter_Craftwell", .id = 30, .company = "Craftwell", .shownCompany = "Craftwell eCraft",
    .key = "craftwell", .deviceType = 26, .originCorner = 1, .markSensorKind = 1, .driver = DriverKind::Ecraft,
    .models = kCraftwellModels, .axes = AxisMap::Craftwell};

constexpr BrandRow CQN_VeskCutter_CutOk{
    .className = "CQN_VeskCutter_CutOk", .id = 24, .company = "CutOK", .key = "cutok", .deviceType = 16,
    .driver = DriverKind::CutOk, .models = kCutOkModels, .speed = {1, 9}, .force = {1, 6}};

constexpr BrandRow CQN_VeskCutter_Cuyi{
    .className = "CQN_VeskCutter_Cuyi", .id = 23, .company = "CUYI", .key = "cuyi", .deviceType = 21,
    .driver = DriverKind::PCut, .models = kCuyiModels, .currentMap = kCuyiMap, .fallback = 0};

} // namespace rows
