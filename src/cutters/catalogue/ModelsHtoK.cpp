// Models of the brands Helo, HighLight, Glenvar, Ioline, Janome, Jinka, Kasa,
// Katana and KingCut, and the two PEMMICK models.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

constexpr ResetRow kResetHelo{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
constexpr ResetRow kResetGlenvar{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth,
    .last = CK::Serial,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .commandLanguage = static_cast<std::int32_t>(CommandLanguage::Dmpl),
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
constexpr ResetRow kResetGlenvarTolven = [] {
    ResetRow r = Variant(kResetGlenvar);
    r.resolution = 800;
    r.regMark = 3;
    r.comm->baud = 38400;
    return r;
}();
constexpr ResetRow kResetGlenvarKirno = [] {
    ResetRow r = Variant(kResetGlenvar);
    r.markDefaults = 2;
    return r;
}();
constexpr ResetRow kResetIoline{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 1},
};
constexpr ResetRow kResetJanome{
    .kinds = CB::Usb | CB::Bluetooth | CB::Tcp,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 38400, .handshake = 4, .tcpPort = 8080},
};
constexpr ResetRow kResetKasa = [] {
    ResetRow r = kResetIoline;
    r.comm->handshake = 8;
    return r;
}();
constexpr ResetRow kResetKatana{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Serial,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
constexpr ResetRow kResetKingCut = [] {
    ResetRow r = kResetIoline;
    r.curveResolution = 1;
    r.comm = CommRow{.baud = 38400, .handshake = 8};
    return r;
}();
constexpr ResetRow kResetPemmickAutoMark{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 4},
};
constexpr ResetRow kResetPemmickManual = [] {
    ResetRow r = kResetPemmickAutoMark;
    r.laserX = 572;
    r.laserY = 952;
    r.kinds = CB::Usb | CB::Bluetooth;
    r.regMark = 1;
    return r;
}();

constexpr MarkSetRow kMarksGlenvar[] = {{.kind = MarkSetKind::Plain, .layout = 1}, {.kind = MarkSetKind::AutoScan}};
constexpr MarkSetRow kMarksGlenvarKirno[] = {{.kind = MarkSetKind::Plain, .layout = 1},
                                             {.kind = MarkSetKind::AutoScan},
                                             {.kind = MarkSetKind::AutoScanTresswick3,
                                              .layout = 3,
                                              .scanKind = 2,
                                              .defaultThickness = 1.0,
                                              .thicknessMin = 1.0,
                                              .thicknessMax = 1.0,
                                              .clearFlags = 0x1}};
/// The Pemmick set with its two drawing options on.
constexpr MarkSetRow kMarksPemmick[] = {{.kind = MarkSetKind::Pemmick, .setFlags = 0x3}};
constexpr MarkSetRow kMarksJanome[] = {{.kind = MarkSetKind::Pemmick, .setFlags = 0x3},
                                       {.kind = MarkSetKind::Plain, .layout = 1}};

constexpr MaterialRow kMaterialsJanome[] = {
    {.name = "Cardstock (Medium)", .speed = 50, .pressure = 45, .current = true},
    {.name = "Cardstock (Heavy)", .speed = 50, .pressure = 55},
    {.name = "Craft Foam", .speed = 50, .pressure = 65},
    {.name = "Fabric (Light)", .speed = 50, .pressure = 45},
    {.name = "Fabric (Heavy)", .speed = 50, .pressure = 50},
    {.name = "Magnet", .speed = 50, .pressure = 65},
    {.name = "Paper (Copy/Printer)", .speed = 50, .pressure = 20},
    {.name = "Vellum (Light)", .speed = 50, .pressure = 25},
    {.name = "Vinyl", .speed = 50, .pressure = 45},
    {.name = "Pen", .speed = 50, .pressure = 30, .type = PresetType::Draw, .holder = MaterialHolder::CustomDraw},
};
constexpr MaterialRow kMaterialsKatana[] = {{.name = "Copy Paper", .speed = 2, .pressure = 40, .current = true}};
constexpr MaterialRow kMaterialsPemmick[] = {
    {.name = "Copy Paper", .speed = 4, .pressure = 50, .current = true},
    {.name = "Pen", .speed = 4, .pressure = 30, .type = PresetType::Draw, .upSpeed = 4,
     .holder = MaterialHolder::CustomDraw},
};

constexpr ModelValues kPlainValues{.modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 2};
constexpr ModelValues kPemmickValues{.modelFlags = 0x800b,
                                     .featuresA = 0x60e3d7b,
                                     .featuresB = 0x240,
                                     .modelBits = 8,
                                     .cutSpeed = 4,
                                     .cutPressure = 50,
                                     .penSpeed = 4,
                                     .penPressure = 50,
                                     .options = ModelOption::SecondPressure | ModelOption::P2cDialog |
                                                ModelOption::JobsPerHolder | ModelOption::AllowNegative};

/// A generic set of layout 1 whose defaults its brand never applies.
constexpr MarkSetRow kMarksKatana[] = {{.kind = MarkSetKind::Plain, .layout = 1, .constructorValues = true}};

} // namespace

// --- Helo ----------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Helo{
    .className = "CQN_VeskCutterSettings_Helo",
    .parent = kHpgl,
    .key = "HSP",
    .values = {.modelFlags = 0x8003, .featuresA = 0x100ead7b, .modelBits = 2},
    .reset = kResetHelo,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_Helo_Hsp =
    SubclassOf(CQN_VeskCutterSettings_Helo, "CQN_VeskCutterSettings_Helo_Hsp");

// --- Glenvar -------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Glenvar{
    .className = "CQN_VeskCutterSettings_Glenvar", .parent = kHpgl, .values = kPlainValues, .reset = kResetGlenvar,
    .markSets = kMarksGlenvar, .marks = MarkReading::ByHand};
/// The brand gives the MELDRA its own blade offset and overcut.
constexpr ModelRow CQN_VeskCutterSettings_GlenvarMeldra = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_Glenvar, "CQN_VeskCutterSettings_GlenvarMeldra", "MELDRA");
    r.values.bladeOffset = 15;
    r.values.overcut = 51;
    return r;
}();
/// The sensor models: the brand turns on reading the marks before a job.
constexpr ModelRow CQN_VeskCutterSettings_GlenvarTolven = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_Glenvar, "CQN_VeskCutterSettings_GlenvarTolven", "TOLVEN");
    r.reset = kResetGlenvarTolven;
    r.values.markReadFlags = 1;
    r.returnedMarkSet = 1;
    r.marks = MarkReading::BySensor;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_GlenvarTolvens = [] {
    ModelRow r = CQN_VeskCutterSettings_GlenvarTolven;
    r.className = "CQN_VeskCutterSettings_GlenvarTolvens";
    r.key = "TOLVENS";
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_GlenvarKirno = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_Glenvar, "CQN_VeskCutterSettings_GlenvarKirno", "KIRNO");
    r.values.modelBits = 8;
    r.reset = kResetGlenvarKirno;
    r.markSets = kMarksGlenvarKirno;
    r.returnedMarkSet = 2;
    r.marks = MarkReading::BySensor;
    return r;
}();

// --- Ioline, Jinka, Kasa, KingCut ----------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Ioline{
    .className = "CQN_VeskCutterSettings_Ioline", .parent = kHpgl, .values = kPlainValues, .reset = kResetIoline,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_Ioline600Ae =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_Ioline600Ae", "600Ae");
constexpr ModelRow CQN_VeskCutterSettings_IolineClassic =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_IolineClassic", "Classic");
constexpr ModelRow CQN_VeskCutterSettings_IolineLP =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_IolineLP", "LP");
constexpr ModelRow CQN_VeskCutterSettings_IolineSmartTrac =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_IolineSmartTrac", "SmartTrac");
constexpr ModelRow CQN_VeskCutterSettings_IolineStudio =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_IolineStudio", "Studio");
constexpr ModelRow CQN_VeskCutterSettings_IolineSummit =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_IolineSummit", "Summit");
constexpr ModelRow CQN_VeskCutterSettings_IolineSuper88 =
    VariantOf(CQN_VeskCutterSettings_Ioline, "CQN_VeskCutterSettings_IolineSuper88", "Super 88");

constexpr ModelRow CQN_VeskCutterSettings_Jinka{
    .className = "CQN_VeskCutterSettings_Jinka",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007, .featuresA = 0x100e2d7f, .featuresB = 0x40, .modelBits = 2},
    .reset = kResetIoline,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_JinkaJK =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaJK", "JK");
constexpr ModelRow CQN_VeskCutterSettings_JinkaGC_ABJ =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaGC_ABJ", "GC-ABJ");
constexpr ModelRow CQN_VeskCutterSettings_JinkaGC_ASF =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaGC_ASF", "GC-ASF");
constexpr ModelRow CQN_VeskCutterSettings_JinkaPE =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaPE", "PE");
constexpr ModelRow CQN_VeskCutterSettings_JinkaXE =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaXE", "XE");
constexpr ModelRow CQN_VeskCutterSettings_JinkaXL =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaXL", "XL");
constexpr ModelRow CQN_VeskCutterSettings_JinkaYS =
    VariantOf(CQN_VeskCutterSettings_Jinka, "CQN_VeskCutterSettings_JinkaYS", "YS");

constexpr ModelRow CQN_VeskCutterSettings_Kasa{
    .className = "CQN_VeskCutterSettings_Kasa", .parent = kHpgl, .values = kPlainValues, .reset = kResetKasa,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_KasaProSeriesIV =
    VariantOf(CQN_VeskCutterSettings_Kasa, "CQN_VeskCutterSettings_KasaProSeriesIV", "PRO Series IV");

constexpr ModelRow CQN_VeskCutterSettings_KingCut{
    .className = "CQN_VeskCutterSettings_KingCut",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x100e0d7f, .modelBits = 2},
    .reset = kResetKingCut,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_KingCutCA =
    VariantOf(CQN_VeskCutterSettings_KingCut, "CQN_VeskCutterSettings_KingCutCA", "CA");
constexpr ModelRow CQN_VeskCutterSettings_KingCutCAH =
    VariantOf(CQN_VeskCutterSettings_KingCut, "CQN_VeskCutterSettings_KingCutCAH", "CA-H");
constexpr ModelRow CQN_VeskCutterSettings_KingCutCB =
    VariantOf(CQN_VeskCutterSettings_KingCut, "CQN_VeskCutterSettings_KingCutCB", "CB");
constexpr ModelRow CQN_VeskCutterSettings_KingCutCBH =
    VariantOf(CQN_VeskCutterSettings_KingCut, "CQN_VeskCutterSettings_KingCutCBH", "CB-H");
constexpr ModelRow CQN_VeskCutterSettings_KingCutCT =
    VariantOf(CQN_VeskCutterSettings_KingCut, "CQN_VeskCutterSettings_KingCutCT", "CT");
constexpr ModelRow CQN_VeskCutterSettings_KingCutCTH =
    VariantOf(CQN_VeskCutterSettings_KingCut, "CQN_VeskCutterSettings_KingCutCTH", "CT-H");

// --- Janome, Katana, PEMMICK -----------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_JanomeArtisticCut{
    .className = "CQN_VeskCutterSettings_JanomeArtisticCut",
    .parent = kHpgl,
    .values = {.modelFlags = 0x800b,
               .featuresA = 0x60e3d7b,
               .featuresB = 0x240,
               .modelBits = 8,
               .cutSpeed = 50,
               .cutPressure = 30,
               .penSpeed = 50,
               .penPressure = 20,
               .options = ModelOption::SecondPressure | ModelOption::P2cDialog | ModelOption::JobsPerHolder |
                          ModelOption::AllowNegative},
    .reset = kResetJanome,
    .markSets = kMarksJanome,
    .returnedMarkSet = 1,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsJanome,
};
/// The Katana's mark set is reached through its brand only.
constexpr ModelRow CQN_VeskCutterSettings_Katana{
    .className = "CQN_VeskCutterSettings_Katana",
    .parent = kHpgl,
    .key = "Katana",
    .values = {.modelFlags = 0x8003,
               .featuresA = 0x60c117b,
               .featuresB = 0x200,
               .cutSpeed = 2,
               .cutPressure = 40,
               .penSpeed = 2,
               .penPressure = 30,
               .options = ModelOption::SecondPressure},
    .reset = kResetKatana,
    .markSets = kMarksKatana,
    .marksForBrand = true,
    .marks = MarkReading::None,
    .materials = kMaterialsKatana,
};
constexpr ModelRow CQN_VeskCutterSettings_PemmickAutoMark{
    .className = "CQN_VeskCutterSettings_PemmickAutoMark",
    .parent = kHpgl,
    .values = kPemmickValues,
    .reset = kResetPemmickAutoMark,
    .markSets = kMarksPemmick,
    .marks = MarkReading::BySensor,
    .materials = kMaterialsPemmick,
};
constexpr ModelRow CQN_VeskCutterSettings_PemmickManual{
    .className = "CQN_VeskCutterSettings_PemmickManual",
    .parent = kHpgl,
    .key = "PemmickManual",
    .values = {.modelFlags = 0x8007,
               .modelBits = 2,
               .cutSpeed = 4,
               .cutPressure = 50,
               .penSpeed = 4,
               .penPressure = 50},
    .reset = kResetPemmickManual,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsPemmick,
};

} // namespace rows
