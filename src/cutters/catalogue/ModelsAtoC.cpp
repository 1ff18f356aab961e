// Models of the brands AM.CO.ZA, AnaGraph, APD, ArtSign, ASC365, Black Cat,
// Blacksail, Bridge, Calortrans, Copam, Cotek and CutOK, the Boss Kut Gazelle,
// and the two bases of the model tree.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {

constexpr ModelRow CQN_VeskCutterSettingsBase{
    .className = "CQN_VeskCutterSettings", .hpgl = false, .reset = {.base = true}, .family = FamilyCode::None};
constexpr ModelRow CQN_VeskCutterSettings_Hpgl{
    .className = "CQN_VeskCutterSettings_Hpgl", .parent = &CQN_VeskCutterSettingsBase, .reset = {.base = true}};

namespace {

// --- words of the constructors ------------------------------------------------------------

constexpr ModelValues kAmCoZaHpglValues{
    .modelFlags = 0x8007, .featuresA = 0x102e8d7f, .modelBits = 0x2, .commandLanguage = CommandLanguage::Hpgl};
constexpr ModelValues kAmCoZaDmplValues{
    .modelFlags = 0x8007, .featuresA = 0x102e8d7f, .modelBits = 0x2, .commandLanguage = CommandLanguage::Dmpl};
constexpr ModelValues kAmCoZaAutoValues{.modelFlags = 0x4008007,
                                        .featuresA = 0x102e8d7f,
                                        .modelBits = 0x2,
                                        .commandLanguage = CommandLanguage::Dmpl,
                                        .markReadFlags = 1};
constexpr ModelValues kAnaGraphValues{.modelFlags = 0x8007,
                                      .featuresA = 0x160e9d7f,
                                      .featuresB = 0x200,
                                      .modelBits = 0x2,
                                      .commandLanguage = CommandLanguage::Hpgl,
                                      .options = ModelOption::SecondPressure};
constexpr ModelValues kArtSignValues{
    .modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 0x2, .bladeOffset = 0, .overcut = 0};
constexpr ModelValues kAsc365Values{.modelFlags = 0x8001, .featuresA = 0x100e0d7b};
constexpr ModelValues kBridgeValues{.modelFlags = 0x8207, .featuresA = 0x100e0d7f, .modelBits = 0x2};

// --- resets ------------------------------------------------------------------------------------

constexpr PortSet kPortsAmCoZa =
    Ports({CK::Usb, CK::UsbR, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork, CK::Tcp});

constexpr ResetRow kResetAmCoZaHpgl{
    .kinds = CB::Usb | CB::Serial | CB::Tcp | CB::Printer,
    .resolution = 1000,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsAmCoZa,
    .comm = CommRow{.baud = 9600, .handshake = 12, .tcpPort = 9100},
};
constexpr ResetRow kResetAmCoZaPrinter = [] {
    ResetRow r = kResetAmCoZaHpgl;
    r.comm->baud = 38400;
    return r;
}();
constexpr ResetRow kResetAmCoZaSmart = [] {
    ResetRow r = kResetAmCoZaHpgl;
    r.resolution = 1016;
    r.comm = CommRow{.baud = 38400, .handshake = 8, .tcpPort = 9100};
    return r;
}();

constexpr ResetRow kResetAnaGraph{
    .laserX = 682,
    .laserY = 972,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 12},
};

constexpr ResetRow kResetArtSign{
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 1},
};

constexpr ResetRow kResetAsc365{
    .kinds = CB::Usb | CB::Serial,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
constexpr ResetRow kResetAsc365Jk = [] {
    ResetRow r = kResetAsc365;
    r.kinds = CB::Usb | CB::Serial | CB::Printer;
    r.comm->handshake = 8;
    return r;
}();

constexpr ResetRow kResetBlackCat{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 5},
};
constexpr ResetRow kResetBlackCatPro = [] {
    ResetRow r = kResetBlackCat;
    r.laserX = r.laserY = 0;
    r.regMark = 3;
    r.comm->handshake = 4;
    return r;
}();

constexpr ResetRow kResetBridge{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Parallel,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .curveResolution = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
constexpr ResetRow kResetBridgePro = [] {
    ResetRow r = Variant(kResetBridge);
    r.kinds |= CB::Printer;
    return r;
}();
constexpr ResetRow kResetCalortrans = [] {
    ResetRow r = kResetBridge;
    r.kinds = CB::Usb | CB::Serial | CB::Printer;
    r.comm->baud = 38400;
    return r;
}();
constexpr ResetRow kResetCopam = [] {
    ResetRow r = kResetBridge;
    r.kinds = CB::Usb | CB::Serial | CB::Printer;
    return r;
}();


// --- mark sets ------------------------------------------------------------------------------------

constexpr MarkSetRow kMarksKaspelAuto[] = {{.kind = MarkSetKind::AutoScanKaspel,
                                            .layout = 3,
                                            .scanKind = 2,
                                            .defaultThickness = 1.0,
                                            .thicknessMin = 1.0,
                                            .thicknessMax = 1.0,
                                            .clearFlags = 0x1}};
constexpr MarkSetRow kMarksCircleKaspel[] = {{.kind = MarkSetKind::AutoScanCircleKaspel}};

// --- material lists -----------------------------------------------------------------------------------

constexpr MaterialRow kMaterialsBlackCat[] = {
    {.name = "Copy Paper", .speed = 67, .pressure = 50, .current = true},
    {.name = "Pen", .speed = 50, .pressure = 30, .type = PresetType::Draw, .upSpeed = 50,
     .holder = MaterialHolder::CustomDraw},
};
constexpr MaterialRow kMaterialsCutOk[] = {
    {.name = "Copy Paper", .speed = 2, .pressure = 2, .current = true},
    {.name = "Construction Paper", .speed = 2, .pressure = 4},
    {.name = "Cardstock", .speed = 1, .pressure = 5},
    {.name = "Vellum", .speed = 2, .pressure = 3},
    {.name = "Vinyl", .speed = 2, .pressure = 2},
    {.name = "Pen", .speed = 2, .pressure = 2, .type = PresetType::Cut, .holder = MaterialHolder::CustomDraw},
};

} // namespace

// --- AM.CO.ZA -------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_AmCoZaHpgl{
    .className = "CQN_VeskCutterSettings_AmCoZaHpgl", .parent = kHpgl, .key = "AM-Generic HPGL",
    .values = kAmCoZaHpglValues, .reset = kResetAmCoZaHpgl, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaDmpl{
    .className = "CQN_VeskCutterSettings_AmCoZaDmpl", .parent = kHpgl, .key = "AM-Generic DMPL",
    .values = kAmCoZaDmplValues, .reset = kResetAmCoZaHpgl, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaVSeriesCom{
    .className = "CQN_VeskCutterSettings_AmCoZaVSeriesCom", .parent = kHpgl, .values = kAmCoZaHpglValues,
    .reset = kResetAmCoZaHpgl, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaVSeriesPrinter{
    .className = "CQN_VeskCutterSettings_AmCoZaVSeriesPrinter", .parent = kHpgl, .values = kAmCoZaHpglValues,
    .reset = kResetAmCoZaPrinter, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaVSmartV3{
    .className = "CQN_VeskCutterSettings_AmCoZaVSmartV3", .parent = kHpgl, .values = kAmCoZaHpglValues,
    .reset = kResetAmCoZaSmart, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaVSmartPlusV31360{
    .className = "CQN_VeskCutterSettings_AmCoZaVSmartPlusV31360", .parent = kHpgl, .values = kAmCoZaAutoValues,
    .reset = kResetAmCoZaSmart, .markSets = kMarksKaspelAuto, .marks = MarkReading::BySensor};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaVAutoV6{
    .className = "CQN_VeskCutterSettings_AmCoZaVAutoV6", .parent = kHpgl, .values = kAmCoZaAutoValues,
    .reset = kResetAmCoZaSmart, .markSets = kMarksKaspelAuto, .marks = MarkReading::BySensor};
constexpr ModelRow CQN_VeskCutterSettings_AmCoZaFlatCut{
    .className = "CQN_VeskCutterSettings_AmCoZaFlatCut",
    .parent = kHpgl,
    .key = "FlatCUT",
    .values = {.modelFlags = 0x4008007,
               .featuresA = 0x502e8d7f,
               .modelBits = 0x2,
               .commandLanguage = CommandLanguage::Hpgl,
               .holders = 2,
               .markReadFlags = 1,
               .options = ModelOption::SecondHolderPresets},
    .reset = kResetAmCoZaSmart,
    .markSets = kMarksCircleKaspel,
    .marks = MarkReading::BySensor,
    .holderNames = kHoldersLeftRight,
};

// --- AnaGraph, APD, ArtSign, Cotek, ASC365 -----------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_AnaGraph{
    .className = "CQN_VeskCutterSettings_AnaGraph", .parent = kHpgl, .values = kAnaGraphValues,
    .reset = kResetAnaGraph, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_AnaGraphAE = [] {
    ModelRow r = CQN_VeskCutterSettings_AnaGraph;
    r.className = "CQN_VeskCutterSettings_AnaGraphAE";
    r.parent = &CQN_VeskCutterSettings_AnaGraph;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_AnaGraphAEE = [] {
    ModelRow r = CQN_VeskCutterSettings_AnaGraph;
    r.className = "CQN_VeskCutterSettings_AnaGraphAEE";
    r.parent = &CQN_VeskCutterSettings_AnaGraph;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_Apd{
    .className = "CQN_VeskCutterSettings_Apd", .parent = kHpgl, .key = "PD", .values = kAnaGraphValues,
    .reset = kResetAnaGraph, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_ArtSign{
    .className = "CQN_VeskCutterSettings_ArtSign", .parent = kHpgl, .key = "AS", .values = kArtSignValues,
    .reset = kResetArtSign, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_Cotek{
    .className = "CQN_VeskCutterSettings_Cotek", .parent = kHpgl, .key = "CTK-C", .values = kArtSignValues,
    .reset = kResetArtSign, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_Asc365{
    .className = "CQN_VeskCutterSettings_Asc365", .parent = kHpgl, .key = "ASC-1", .values = kAsc365Values,
    .reset = kResetAsc365, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_Asc365_JK{
    .className = "CQN_VeskCutterSettings_Asc365_JK", .parent = kHpgl, .key = "JK", .values = kAsc365Values,
    .reset = kResetAsc365Jk, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};

// --- Black Cat, Blacksail -------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_BlackCat{
    .className = "CQN_VeskCutterSettings_BlackCat",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160ebd7f,
               .featuresB = 0x240,
               .modelBits = 0x2,
               .cutSpeed = 67,
               .cutPressure = 50,
               .penSpeed = 50,
               .penPressure = 30,
               .options = ModelOption::SecondPressure | ModelOption::P2cDialog | ModelOption::JobsPerHolder |
                          ModelOption::UpSpeed | ModelOption::AllowNegative},
    .reset = kResetBlackCat,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsBlackCat,
};
constexpr ModelRow CQN_VeskCutterSettings_BlackCatPro{
    .className = "CQN_VeskCutterSettings_BlackCatPro",
    .parent = kHpgl,
    .key = "BlackCat_CougarPro",
    .values = {.modelFlags = 0x800b,
               .featuresA = 0x160ebd7f,
               .featuresB = 0x240,
               .modelBits = 0x8,
               .options = ModelOption::SecondPressure},
    .reset = kResetBlackCatPro,
    .markSets = kMarksAutoScan,
    .marks = MarkReading::BySensor,
};
constexpr ModelRow CQN_VeskCutterSettings_Blacksail{
    .className = "CQN_VeskCutterSettings_Blacksail",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160e1d7f,
               .featuresB = 0x200,
               .modelBits = 0x2,
               .bladeOffset = 0,
               .overcut = 0,
               .options = ModelOption::SecondPressure},
    .reset = kResetArtSign,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};

// --- Bridge, Calortrans, Copam --------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Bridge{
    .className = "CQN_VeskCutterSettings_Bridge", .parent = kHpgl, .values = kBridgeValues, .reset = kResetBridge,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_BridgePro = [] {
    ModelRow r = CQN_VeskCutterSettings_Bridge;
    r.className = "CQN_VeskCutterSettings_BridgePro";
    r.parent = &CQN_VeskCutterSettings_Bridge;
    r.reset = kResetBridgePro;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_Calortrans{
    .className = "CQN_VeskCutterSettings_Calortrans", .parent = kHpgl, .values = kBridgeValues,
    .reset = kResetCalortrans, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_CalortransCT = [] {
    ModelRow r = CQN_VeskCutterSettings_Calortrans;
    r.className = "CQN_VeskCutterSettings_CalortransCT";
    r.parent = &CQN_VeskCutterSettings_Calortrans;
    r.reset = Variant(kResetCalortrans);
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_Copam{
    .className = "CQN_VeskCutterSettings_Copam", .parent = kHpgl, .values = kBridgeValues, .reset = kResetCopam,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
/// The brand sets the blade offset and overcut of its "CP" object to 0.
constexpr ModelRow CQN_VeskCutterSettings_CopamCP = [] {
    ModelRow r = CQN_VeskCutterSettings_Copam;
    r.className = "CQN_VeskCutterSettings_CopamCP";
    r.parent = &CQN_VeskCutterSettings_Copam;
    r.values.bladeOffset = 0;
    r.values.overcut = 0;
    r.reset = Variant(kResetCopam);
    return r;
}();

// --- CutOK ----------------------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_CutOk{
    .className = "CQN_VeskCutterSettings_CutOk",
    .parent = kHpgl,
    .key = "DC",
    .values = {.modelFlags = 0x8005,
               .featuresA = 0xe2d7b,
               .featuresB = 0x40,
               .cutSpeed = 2,
               .cutPressure = 2,
               .penSpeed = 2,
               .penPressure = 2},
    .reset = kResetCutOk,
    .markSets = kMarksGazelle,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsCutOk,
};

/// The Gazelle of the Boss Kut brand: the CutOK machine under its own class
/// and key, with the same values, reset and material list.
constexpr ModelRow CQN_VeskCutterSettings_Gazelle = [] {
    ModelRow r = CQN_VeskCutterSettings_CutOk;
    r.className = "CQN_VeskCutterSettings_Gazelle";
    r.key = "Gazelle";
    return r;
}();

} // namespace rows
