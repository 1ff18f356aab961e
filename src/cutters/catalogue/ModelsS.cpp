// Models of the brands Secabo, SignKey, SignMax, Silver Bullet and SSK.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

constexpr ResetRow kResetSecabo{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .curveResolution = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 57600, .handshake = 8},
};
/// The Secabo variants: the laser pointer at 1080, -730 and 38400 baud.
constexpr ResetRow kResetSecaboVariant = [] {
    ResetRow r = kResetSecabo;
    r.laserX = 1080;
    r.laserY = -730;
    r.comm->baud = 38400;
    return r;
}();
constexpr ResetRow kResetSignKey{
    .laserX = 682,
    .laserY = 972,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .resolution = 800,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 12},
};
constexpr ResetRow kResetSignMax{
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
constexpr ResetRow kResetSilverBullet{
    .laserX = 682,
    .laserY = 972,
    .kinds = CB::Usb | CB::Serial,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 5},
};
/// The SSK: 508 steps per inch, no compensation, GP-GL; its connection
/// group is not reset.
constexpr ResetRow kResetSsk{
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .resolution = 508,
    .cbw = 0,
    .cma = 0,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsSix,
    .commandLanguage = static_cast<std::int32_t>(CommandLanguage::Gpgl),
    .comm = std::nullopt,
};

constexpr MarkSetRow kMarksSilverBullet[] = {{.kind = MarkSetKind::Ystrom, .layout = 1, .defaultThickness = 0.7},
                                             {.kind = MarkSetKind::AutoScan}};
constexpr MarkSetRow kMarksGraphtec[] = {{.kind = MarkSetKind::Graphtec}};

/// List P: the speeds are the steps of 300 and 100 mm/s on the brand's scale.
constexpr MaterialRow kMaterialsSilverBullet[] = {
    {.name = "Copy Paper", .speed = 67, .pressure = 50, .current = true, .upSpeed = 67},
    {.name = "Pen", .speed = 27, .pressure = 30, .type = PresetType::Draw, .upSpeed = 27,
     .holder = MaterialHolder::CustomDraw},
};
constexpr MaterialRow kMaterialsPlatinumPro[] = {
    {.name = "Copy Paper", .speed = 67, .pressure = 5, .current = true, .upSpeed = 67},
    {.name = "Pen", .speed = 30, .pressure = 30, .type = PresetType::Draw, .current = true, .upSpeed = 30,
     .holder = MaterialHolder::DefaultDraw},
};

constexpr ModelValues kSilverBulletValues{
    .modelFlags = 0x8207,
    .featuresA = 0x160ebd7f,
    .featuresB = 0x260,
    .modelBits = 2,
    .cutSpeed = 67,
    .cutPressure = 10,
    .penSpeed = 40,
    .penPressure = 10,
    .options = ModelOption::SecondPressure | ModelOption::AllowNegative | ModelOption::P2cDialog |
               ModelOption::JobsPerHolder | ModelOption::UpSpeed,
    .bladeFlags = 3,
};

} // namespace

// --- Secabo --------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Secabo{
    .className = "CQN_VeskCutterSettings_Secabo",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x102e0d7f, .modelBits = 2},
    .reset = kResetSecabo,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
namespace {
constexpr ModelRow Secabo(const char* className, const char* key)
{
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_Secabo, className, key);
    r.reset = kResetSecaboVariant;
    return r;
}
} // namespace
constexpr ModelRow CQN_VeskCutterSettings_SecaboCIII = Secabo("CQN_VeskCutterSettings_SecaboCIII", "CIII");
constexpr ModelRow CQN_VeskCutterSettings_SecaboCIV = Secabo("CQN_VeskCutterSettings_SecaboCIV", "CIV");
constexpr ModelRow CQN_VeskCutterSettings_SecaboCV = Secabo("CQN_VeskCutterSettings_SecaboCV", "CV");
constexpr ModelRow CQN_VeskCutterSettings_SecaboS = Secabo("CQN_VeskCutterSettings_SecaboS", "S");
constexpr ModelRow CQN_VeskCutterSettings_SecaboSII = Secabo("CQN_VeskCutterSettings_SecaboSII", "SII");

// --- SignKey, SignMax ----------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_SignKey{
    .className = "CQN_VeskCutterSettings_SignKey",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160e9d7f,
               .featuresB = 0x200,
               .modelBits = 2,
               .commandLanguage = CommandLanguage::Hpgl,
               .options = ModelOption::SecondPressure},
    .reset = kResetSignKey,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_SignKeySK =
    SubclassOf(CQN_VeskCutterSettings_SignKey, "CQN_VeskCutterSettings_SignKeySK", "SK");
constexpr ModelRow CQN_VeskCutterSettings_SignKeySKA =
    SubclassOf(CQN_VeskCutterSettings_SignKey, "CQN_VeskCutterSettings_SignKeySKA", "SKA");

constexpr ModelRow CQN_VeskCutterSettings_SignMaxSm{
    .className = "CQN_VeskCutterSettings_SignMaxSm",
    .parent = kHpgl,
    .key = "SM",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160e1d7f,
               .featuresB = 0x200,
               .modelBits = 2,
               .bladeOffset = 0,
               .overcut = 0,
               .options = ModelOption::SecondPressure},
    .reset = kResetSignMax,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};

// --- Silver Bullet -----------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_SilverBullet{
    .className = "CQN_VeskCutterSettings_SilverBullet",
    .parent = kHpgl,
    .key = "Professional",
    .values = kSilverBulletValues,
    .reset = kResetSilverBullet,
    .markSets = kMarksSilverBullet,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsSilverBullet,
};
/// The Platinum Pro: two holders and a print-and-cut camera opened by its
/// display name.
constexpr ModelRow CQN_VeskCutterSettings_SilverBulletPlatinumPro = [] {
    ModelRow r = CQN_VeskCutterSettings_SilverBullet;
    r.className = "CQN_VeskCutterSettings_SilverBulletPlatinumPro";
    r.key = "Platinum Pro";
    r.values.modelFlags = 0x8007;
    r.values.holders = 2;
    r.values.cutPressure = 8;
    r.values.penSpeed = 30;
    r.values.penPressure = 5;
    r.values.options |= ModelOption::SecondHolderPresets;
    r.materials = kMaterialsPlatinumPro;
    r.materialBuild = MaterialBuild::BothHolders;
    r.holderNames = kHoldersRightLeft;
    r.displayName = "ENDOSCOPE HDCAM";
    r.special = true;
    return r;
}();

// --- SSK ---------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Ssk{
    .className = "CQN_VeskCutterSettings_Ssk",
    .parent = &CQN_VeskCutterSettingsBase,
    .key = "Designtech 60",
    .hpgl = false,
    .values = {.modelFlags = 0x200015,
               .featuresA = 0x60e117b,
               .featuresB = 0x200,
               .modelBits = 0x200,
               .bladeOffset = 0,
               .overcut = 0,
               .cutSpeed = 10,
               .cutPressure = 10,
               .penSpeed = 10,
               .penPressure = 10,
               .options = ModelOption::SecondPressure | ModelOption::NoBladeValues |
                          ModelOption::NoUserBladePresets},
    .reset = kResetSsk,
    .markSets = kMarksGraphtec,
    .marks = MarkReading::BySensor,
    .family = FamilyCode::None,
    .make = &MakeGraphtecModel,
};

} // namespace rows
