// Models of the brands Kaspel, UKCutter, VicSign, Brondel, Glimtor, Vevor,
// Vinyl Express and Xyron.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

// --- Kaspel ----------------------------------------------------------------------------------------

/// K2: serial last, 38400 baud, marks of layout 13.
constexpr ResetRow kResetKaspelSenko{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp | CB::Printer,
    .last = CK::Serial,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 13,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 38400, .handshake = 8, .tcpPort = 9100},
};
/// K3: as K2 with marks of layout 3.
constexpr ResetRow kResetKaspelSensor = [] {
    ResetRow r = kResetKaspelSenko;
    r.regMark = 3;
    return r;
}();

constexpr MarkSetRow kMarksKaspelYstrom[] = {
    {.kind = MarkSetKind::Ystrom, .layoutAfterDefaults = 13, .defaultThickness = 0.7}};
constexpr MarkSetRow kMarksKaspelSheet[] = {{.kind = MarkSetKind::AutoScanKaspelSheet}};
constexpr MarkSetRow kMarksKaspelTrovik[] = {{.kind = MarkSetKind::AutoScanKaspel,
                                              .scanKind = 2,
                                              .defaultThickness = 1.0,
                                              .thicknessMin = 1.0,
                                              .thicknessMax = 1.0,
                                              .clearFlags = 0x1},
                                             {.kind = MarkSetKind::AutoScanCircleKaspel}};

constexpr ModelValues kKaspelSensorValues{.modelFlags = 0x8007,
                                          .featuresA = 0x102ead7f,
                                          .featuresB = 0x40,
                                          .modelBits = 8,
                                          .commandLanguage = CommandLanguage::Dmpl,
                                          .markReadFlags = 1};

// --- UKCutter, VicSign -------------------------------------------------------------------------------

constexpr ResetRow kResetUKCutter{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 38400, .handshake = 1},
};
constexpr ResetRow kResetUKCutterEH = [] {
    ResetRow r = Variant(kResetUKCutter);
    r.comm = CommRow{.baud = 9600, .handshake = 8};
    return r;
}();
constexpr ModelValues kSignValues{.modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 2};

// --- Brondel ------------------------------------------------------------------------------------------

constexpr ResetRow kResetBrondel{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .curveResolution = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
constexpr ResetRow kResetBrondelB1 = Variant(kResetBrondel);
constexpr ResetRow kResetBrondelB2 = [] {
    ResetRow r = kResetBrondelB1;
    r.resolution = 998;
    return r;
}();
constexpr ResetRow kResetBrondelB3 = [] {
    ResetRow r = kResetBrondelB1;
    r.markDefaults = 1;
    return r;
}();
/// TAMSK: RTS/CTS and XON/XOFF on top of the RTS handshake (11).
constexpr ResetRow kResetBrondelB5 = [] {
    ResetRow r = kResetBrondelB1;
    r.comm->handshake = 8 | 3;
    return r;
}();
constexpr ResetRow kResetBrondelB6 = [] {
    ResetRow r = kResetBrondelB5;
    r.comm->baud = 57600;
    return r;
}();
constexpr ResetRow kResetBrondelB7 = [] {
    ResetRow r = kResetBrondel;
    r.laserX = 1080;
    r.laserY = -730;
    r.comm->baud = 38400;
    return r;
}();
constexpr ResetRow kResetBrondelB8 = [] {
    ResetRow r = kResetBrondel;
    r.laserX = -952;
    r.laserY = 190;
    r.comm->baud = 38400;
    r.markDefaults = 1;
    return r;
}();
constexpr MarkSetRow kMarksTresswick3[] = {{.kind = MarkSetKind::Plain},
                                           {.kind = MarkSetKind::AutoScanTresswick3,
                                            .scanKind = 2,
                                            .defaultThickness = 1.0,
                                            .thicknessMin = 1.0,
                                            .thicknessMax = 1.0,
                                            .clearFlags = 0x1}};
constexpr MarkSetRow kMarksVossel3[] = {{.kind = MarkSetKind::Plain},
                                        {.kind = MarkSetKind::AutoScanVossel3,
                                         .scanKind = 0,
                                         .defaultThickness = 1.0,
                                         .thicknessMin = 1.0,
                                         .thicknessMax = 1.0,
                                         .clearFlags = 0x1,
                                         .setFlags = 0x8}};
constexpr MarkSetRow kMarksBrondel[] = {{.kind = MarkSetKind::Plain}};

constexpr ModelRow Brondel(const char* className, ResetRow reset)
{
    return {.className = className,
            .parent = &CQN_VeskCutterSettings_Brondel,
            .values = {.modelFlags = 0x8207, .featuresA = 0x102e0d7f, .modelBits = 2},
            .reset = reset,
            .markSets = kMarksBrondel,
            .marks = MarkReading::ByHand};
}
/// A Brondel model with a sensor set after the generic one, which it answers.
constexpr ModelRow BrondelSensor(const char* className, ResetRow reset, std::span<const MarkSetRow> marks)
{
    ModelRow r = Brondel(className, reset);
    r.values.modelBits = 8;
    r.markSets = marks;
    r.returnedMarkSet = 1;
    r.marks = MarkReading::BySensor;
    return r;
}


// --- Vevor, Vinyl Express, Xyron -------------------------------------------------------------------------

constexpr ResetRow kResetVevor{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Parallel,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 12},
};
constexpr ResetRow kResetVevorTT = [] {
    ResetRow r = Variant(kResetVevor);
    r.regMark = 3;
    return r;
}();
constexpr ResetRow kResetVinylExpress = [] {
    ResetRow r = kResetVevor;
    r.kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer;
    return r;
}();
/// The Xyron: the Silhouette connection at 508 steps per inch, spoken to in
/// GP-GL.
constexpr ResetRow kResetXyron = [] {
    ResetRow r = kResetCameo4;
    r.kinds = ConnBits(CB::Usb);
    r.commandLanguage = static_cast<std::int32_t>(CommandLanguage::Gpgl);
    return r;
}();

constexpr MarkSetRow kMarksVevorTT[] = {{.kind = MarkSetKind::VevorCircle, .scanKind = 2, .clearFlags = 0x1}};
constexpr MarkSetRow kMarksXyron[] = {{.kind = MarkSetKind::Silhouette}};

constexpr MaterialRow kMaterialsXyron[] = {
    {.name = "Copy Paper", .speed = 10, .pressure = 10, .current = true},
    {.name = "Construction Paper", .speed = 10, .pressure = 25},
    {.name = "Cardstock", .speed = 5, .pressure = 30},
    {.name = "Vellum", .speed = 3, .pressure = 14},
    {.name = "Vinyl", .speed = 8, .pressure = 9},
    {.name = "Pen", .speed = 10, .pressure = 10, .type = PresetType::Cut, .holder = MaterialHolder::CustomDraw},
};

constexpr ModelValues kVinylExpressValues{
    .modelFlags = 0x8003, .featuresA = 0x160e1d7b, .featuresB = 0x200, .options = ModelOption::SecondPressure};

} // namespace

// --- Kaspel ------------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_KaspelSenko{
    .className = "CQN_VeskCutterSettings_KaspelSenko",
    .parent = kHpgl,
    .key = "KASPEL-Senko",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x102ead7f,
               .featuresB = 0x40,
               .modelBits = 0x4002,
               .commandLanguage = CommandLanguage::Dmpl},
    .reset = kResetKaspelSenko,
    .markSets = kMarksKaspelYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_KaspelWembo2{
    .className = "CQN_VeskCutterSettings_KaspelWembo2",
    .parent = kHpgl,
    .key = "Sheet Cutter",
    .values = kKaspelSensorValues,
    .reset = kResetKaspelSensor,
    .markSets = kMarksKaspelSheet,
    .marks = MarkReading::BySensor,
};
constexpr ModelRow CQN_VeskCutterSettings_KaspelTrovik = [] {
    ModelRow r{
        .className = "CQN_VeskCutterSettings_KaspelTrovik",
        .parent = kHpgl,
        .key = "KASPEL-Trovik",
        .values = kKaspelSensorValues,
        .reset = kResetKaspelSensor,
        .markSets = kMarksKaspelTrovik,
        .returnedMarkSet = 1,
        .marks = MarkReading::BySensor,
        .holderNames = kHoldersLeftRight,
    };
    r.values.modelFlags = 0x4008007;
    r.values.featuresA = 0x502ead7f;
    r.values.holders = 2;
    r.values.options = ModelOption::SecondHolderPresets;
    return r;
}();

// --- UKCutter, VicSign --------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_UKCutter{
    .className = "CQN_VeskCutterSettings_UKCutter", .parent = kHpgl, .key = "UKCutter", .values = kSignValues,
    .reset = kResetUKCutter, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_UKCutterSmurf =
    VariantOf(CQN_VeskCutterSettings_UKCutter, "CQN_VeskCutterSettings_UKCutterSmurf", "SMURF");
constexpr ModelRow CQN_VeskCutterSettings_UKCutterEH = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_UKCutter, "CQN_VeskCutterSettings_UKCutterEH", "EH");
    r.reset = kResetUKCutterEH;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_VicSign{
    .className = "CQN_VeskCutterSettings_VicSign", .parent = kHpgl, .key = "VicSign", .values = kSignValues,
    .reset = kResetUKCutter, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_VicSignHL =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHL", "HL");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHP =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHP", "HP");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHS =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHS", "HS");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHSF =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHSF", "HSF");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHSQ =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHSQ", "HSQ");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHW =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHW", "HW");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHWF =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHWF", "HWF");
constexpr ModelRow CQN_VeskCutterSettings_VicSignHWQ =
    VariantOf(CQN_VeskCutterSettings_VicSign, "CQN_VeskCutterSettings_VicSignHWQ", "HWQ");

// --- Brondel --------------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Brondel{
    .className = "CQN_VeskCutterSettings_Brondel",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x102e0d7f, .modelBits = 2},
    .reset = kResetBrondel,
    .markSets = kMarksBrondel,
    .marks = MarkReading::ByHand,
};
/// The brand gives the Dastrel's blade preset no offset and no overcut.
constexpr ModelRow CQN_VeskCutterSettings_BrondelDastrel = [] {
    ModelRow r = Brondel("CQN_VeskCutterSettings_BrondelDastrel", kResetBrondelB1);
    r.values.bladeOffset = 0;
    r.values.overcut = 0;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_BrondelTresswick =
    Brondel("CQN_VeskCutterSettings_BrondelTresswick", kResetBrondelB1);
constexpr ModelRow CQN_VeskCutterSettings_BrondelTresswick2 =
    Brondel("CQN_VeskCutterSettings_BrondelTresswick2", kResetBrondelB2);
constexpr ModelRow CQN_VeskCutterSettings_BrondelTresswick3 =
    BrondelSensor("CQN_VeskCutterSettings_BrondelTresswick3", kResetBrondelB3, kMarksTresswick3);
constexpr ModelRow CQN_VeskCutterSettings_BrondelVorlan =
    Brondel("CQN_VeskCutterSettings_BrondelVorlan", kResetBrondelB1);
constexpr ModelRow CQN_VeskCutterSettings_BrondelDruvan =
    Brondel("CQN_VeskCutterSettings_BrondelDruvan", kResetBrondelB1);
constexpr ModelRow CQN_VeskCutterSettings_BrondelTAMSK =
    Brondel("CQN_VeskCutterSettings_BrondelTAMSK", kResetBrondelB5);
constexpr ModelRow CQN_VeskCutterSettings_BrondelTAMSK2 =
    Brondel("CQN_VeskCutterSettings_BrondelTAMSK2", kResetBrondelB6);
constexpr ModelRow CQN_VeskCutterSettings_BrondelHalvori =
    Brondel("CQN_VeskCutterSettings_BrondelHalvori", kResetBrondelB7);
constexpr ModelRow CQN_VeskCutterSettings_BrondelKIRNO =
    Brondel("CQN_VeskCutterSettings_BrondelKIRNO", kResetBrondelB1);
/// The VOSSEL machines show the mark sensor's sensitivity; the brand lets
/// the first keep negative coordinates and not the second.
constexpr ModelRow CQN_VeskCutterSettings_BrondelOskarn = [] {
    ModelRow r = Brondel("CQN_VeskCutterSettings_BrondelOskarn", kResetBrondelB7);
    r.values.modelFlags |= 0x2000000;
    r.values.options = ModelOption::AllowNegative;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_BrondelVossel2 = [] {
    ModelRow r = Brondel("CQN_VeskCutterSettings_BrondelVossel2", kResetBrondelB7);
    r.values.modelFlags |= 0x2000000;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_BrondelVossel3 = [] {
    ModelRow r = BrondelSensor("CQN_VeskCutterSettings_BrondelVossel3", kResetBrondelB8, kMarksVossel3);
    r.values.modelFlags |= 0x2000000;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_BrondelMorvey =
    Brondel("CQN_VeskCutterSettings_BrondelMorvey", kResetBrondelB1);


// --- Vevor ------------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Vevor{
    .className = "CQN_VeskCutterSettings_Vevor",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8203, .featuresA = 0x100e0d7b},
    .reset = kResetVevor,
    .marks = MarkReading::None,
};
constexpr ModelRow CQN_VeskCutterSettings_VevorSk = [] {
    ModelRow r = CQN_VeskCutterSettings_Vevor;
    r.className = "CQN_VeskCutterSettings_VevorSk";
    r.key = "SK";
    r.values.modelFlags = 0x408203;
    r.values.holders = 2;
    r.values.options = ModelOption::SecondHolderPresets;
    r.materialBuild = MaterialBuild::BothHolders;
    r.holderNames = kHoldersRightLeft;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_VevorTT{
    .className = "CQN_VeskCutterSettings_VevorTT",
    .parent = kHpgl,
    .key = "TT",
    .values = {.modelFlags = 0x8207,
               .featuresA = 0x100e2d7b,
               .featuresB = 0x40,
               .modelBits = 0x10000,
               .markReadFlags = 1},
    .reset = kResetVevorTT,
    .markSets = kMarksVevorTT,
    .marks = MarkReading::BySensor,
};

// --- Vinyl Express ------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_VinylExpress{
    .className = "CQN_VeskCutterSettings_VinylExpress",
    .parent = kHpgl,
    .values = kVinylExpressValues,
    .reset = kResetVinylExpress,
    .marks = MarkReading::None,
};
constexpr ModelRow CQN_VeskCutterSettings_VinylExpressGRC =
    SubclassOf(CQN_VeskCutterSettings_VinylExpress, "CQN_VeskCutterSettings_VinylExpressGRC", "GRC");
constexpr ModelRow CQN_VeskCutterSettings_VinylExpressLynx =
    SubclassOf(CQN_VeskCutterSettings_VinylExpress, "CQN_VeskCutterSettings_VinylExpressLynx", "Lynx");
constexpr ModelRow CQN_VeskCutterSettings_VinylExpressR =
    SubclassOf(CQN_VeskCutterSettings_VinylExpress, "CQN_VeskCutterSettings_VinylExpressR", "R Series");

// --- Xyron ----------------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Xyron{
    .className = "CQN_VeskCutterSettings_Xyron",
    .parent = &CQN_VeskCutterSettingsBase,
    .key = "XyronWishblade",
    .hpgl = false,
    .values = {.modelFlags = 5,
               .featuresA = 0x161a217b,
               .featuresB = 0x240,
               .bladeOffset = 0,
               .overcut = 0,
               .cutSpeed = 8,
               .cutPressure = 10,
               .penSpeed = 8,
               .penPressure = 10,
               .options = ModelOption::SecondPressure | ModelOption::NoBladeValues |
                          ModelOption::NoUserBladePresets},
    .reset = kResetXyron,
    .markSets = kMarksXyron,
    .marks = MarkReading::BySensor,
    .family = FamilyCode::None,
    .materials = kMaterialsXyron,
};

} // namespace rows
