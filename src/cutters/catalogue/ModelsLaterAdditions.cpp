// Models of the brands added to the catalogue later: JiaChen, Vimmer (two
// models), Mimaki, Silhouette CAMEO 5 and Portrait 4, Kaspel-Marlo, Harnel
// (three classes) and Vevor Smart.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

#include <fmt/format.h>

namespace rows {
namespace {

// Puts together the model rows of the later brands from three kinds of constants: material tables,
// resets and mark sets, some of them shared between rows. Most of a model is plain data. Three
// models also name a class through `make`, which overrides how speeds and forces are scaled, how a
// device name is matched or how the blade offset command is written. The constants come first
// because the rows are evaluated at compile time, and a row that copies another must follow it.
constexpr const ModelRow* kHpglRow = &CQN_VeskCutterSettings_Hpgl;
// Parent of the two Silhouette rows, which also switch `hpgl` off; the other rows here hang from
// `kHpglRow`.
constexpr const ModelRow* kSettingsRow = &CQN_VeskCutterSettingsBase;

// --- material tables ------------------------------------------------------------------

/// Material table V (Vimmer): every preset gets its second pressure and up speed 5
/// after it was added; "Copy Paper" is added as current before that.
constexpr MaterialRow V(const char* name, int speed, int pressure, int second, bool current = false)
{
    // The up speed 5 is fixed here for the whole table. Type and holder keep their defaults, so
    // the pen cannot be made by this function and is written out.
    return {.name = name, .speed = speed, .pressure = pressure, .current = current, .secondPressure = second,
            .upSpeed = 5};
}
// One cutting and one drawing entry are current. The pen's speed 5 and pressure 45 equal
// `penSpeed` and `penPressure` in the Vimmer row, so change them together. Both Vimmer models use
// this table.
constexpr MaterialRow kMaterialsVimmer[] = {
    V("Basic Heat Transfer Vinyl", 5, 60, 40),
    V("Chameleon Heat Transfer Vinyl", 5, 60, 40),
    V("Chameleon Permanent Adhesive Vinyl", 5, 60, 40),
    V("Cold Color-changing Permanent Adhesive Vinyl", 5, 60, 40),
    V("Copy Paper", 5, 40, 30, true),
    V("Cardstock", 5, 50, 35),
    V("Flocked Heat Transfer Vinyl", 5, 60, 40),
    V("Glitter Cardstock", 5, 60, 40),
    V("Glitter Heat Transfer Vinyl", 5, 60, 40),
    V("Glossy Permanent Adhesive Vinyl", 5, 35, 20),
    V("Glossy Self-adhesive Vinyl", 5, 77, 40),
    V("Holographic Heat Transfer Vinyl", 5, 60, 40),
    V("Holographic Permanent Adhesive Vinyl", 5, 60, 40),
    V("Hot Color-changing Permanent Adhesive Vinyl", 5, 35, 20),
    V("Matte Metallic Permanent Adhesive Vinyl", 5, 60, 40),
    V("Matte Permanent Adhesive Vinyl", 5, 110, 40),
    V("Matte Self-adhesive Vinyl", 5, 90, 40),
    V("Mesh Hole Heat Transfer Vinyl", 5, 60, 40),
    V("Metallic Heat Trasnfer Vinyl", 5, 60, 40),
    V("Metallic Permanent Adhesive Vinyl", 5, 77, 40),
    V("Pattern Heat Transfer Vinyl", 5, 60, 40),
    V("Reflective Heat Transfer Vinyl", 5, 43, 20),
    V("Shimmer Permanent Adhesive Vinyl", 5, 60, 40),
    V("Soft Metallic Permanent Adhesive Vinyl", 5, 60, 40),
    V("Sublimation Paper (105g)", 5, 60, 40),
    V("Sublimation Paper (120g)", 5, 39, 20),
    {.name = "Pen", .speed = 5, .pressure = 45, .type = PresetType::Draw, .current = true, .upSpeed = 5,
     .holder = MaterialHolder::DefaultDraw},
};

/// Material table S (Vevor Smart): name, speed, pressure, second pressure, up speed.
constexpr MaterialRow S(const char* name, int speed, int pressure, int second, int up, bool current = false)
{
    // Unlike in `V`, the up speed is given for each material: 25 for "Vinyl", 5 for "Copy Paper".
    return {.name = name, .speed = speed, .pressure = pressure, .current = current, .secondPressure = second,
            .upSpeed = up};
}
// The current entry, "Copy Paper" at speed 30 and pressure 18, agrees with `cutSpeed` and
// `cutPressure` in the Vevor row. The pen is the current drawing entry.
constexpr MaterialRow kMaterialsVevorSmart[] = {
    S("Cardstock (100g)", 15, 18, 12, 25),
    S("Cardstock (150g)", 15, 20, 12, 25),
    S("Cardstock (250g)", 10, 26, 12, 25),
    S("Copy Paper", 30, 18, 8, 5, true),
    S("Gloss Photo Paper (210g)", 15, 22, 18, 25),
    S("Gloss Photo Paper (230g)", 10, 25, 18, 25),
    S("Sticker Paper", 10, 24, 18, 25),
    S("Transfer Sheet", 10, 24, 18, 25),
    S("Vinyl", 30, 18, 18, 25),
    S("Vinyl - Black Heat Transfer", 25, 18, 18, 25),
    S("Vinyl - Coloured Heat Transfer", 20, 19, 19, 20),
    S("Vinyl - Gloss", 20, 20, 19, 20),
    S("Vinyl - Flash Heat Transfer ", 20, 22, 22, 20),
    S("Vinyl - Hard Plastic", 15, 26, 18, 25),
    S("Vinyl - Laser Heat Transfer", 20, 24, 24, 20),
    S("Vinyl - Matte", 30, 18, 18, 25),
    S("Vinyl - Matte Gold Heat Transfer", 30, 21, 18, 25),
    S("Vinyl - Pearlescent", 25, 19, 18, 25),
    S("Vinyl - Transfer", 30, 19, 18, 25),
    {.name = "Pen", .speed = 25, .pressure = 15, .type = PresetType::Draw, .current = true, .upSpeed = 5,
     .holder = MaterialHolder::DefaultDraw},
};

// --- resets ----------------------------------------------------------------------------

constexpr CommRow kCommVimmer{.baud = 115200,
                              .handshake = 0,
                              .tcpPort = 11110,
                              .readTotalTimeout = 1,
                              .readIntervalTimeout = 0,
                              .readTotalMultiplier = 0,
                              .bleService1 = kBleService,
                              .bleCharacteristic1 = kBleCharacteristic1,
                              .bleService2 = kBleService,
                              .bleCharacteristic2 = kBleCharacteristic2};

// Both Vimmer models reset to this row, the second one through its copy of the first model's row.
// `kinds` and `ports` are set separately: the ports list has LocalNetwork, which `kinds` does not.
constexpr ResetRow kResetVimmer{
    .kinds = CB::Usb | CB::Serial,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .secondToolX = 1092,
    .secondToolY = 0,
    .ports = Ports({CK::Usb, CK::Serial, CK::LocalNetwork}),
    .comm = kCommVimmer,
};

// Laser offsets and a last connection are not given, so these fields keep the defaults of
// `ResetRow`.
constexpr ResetRow kResetMimaki{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 38400, .handshake = 8, .tcpPort = 11110},
};

// Serves the row with the key "Marlo". It differs from the Mimaki reset only in its comm row: 9600
// baud, handshake 5 and port 9100.
constexpr ResetRow kResetKaspelMarlo{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 9600, .handshake = 5, .tcpPort = 9100},
};

// Software speed is off and the cut mode is 1, the reverse of the resets above. No `tcpPort` is
// given, so that field keeps the default of `CommRow`.
constexpr ResetRow kResetVorlan100{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .curveResolution = 1,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Printer, CK::Bluetooth, CK::LocalNetwork}),
    .comm = CommRow{.baud = 9600, .handshake = 8},
};

// Shared by the Vorlan200 and the Vorlan300, so a change reaches both. Compared with the Vorlan100
// it adds Serial to the kinds and gives no laser offsets.
constexpr ResetRow kResetVorlan300{
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .curveResolution = 1,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Printer, CK::Bluetooth, CK::LocalNetwork}),
    .comm = CommRow{.baud = 9600, .handshake = 8},
};

// `regMark` is explicitly empty, where the other resets here name a layout. Both timeouts are
// written as 0 so that they do not fall back to the defaults of `CommRow`. The two Bluetooth
// entries use one service with two different characteristics.
constexpr ResetRow kResetVevor{
    .kinds = CB::Usb | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork}),
    .comm = CommRow{.baud = 9600,
                    .handshake = 12,
                    .readTotalTimeout = 0,
                    .writeTotalTimeout = 0,
                    .bleService1 = kBleService,
                    .bleCharacteristic1 = kBleCharacteristic1,
                    .bleService2 = kBleService,
                    .bleCharacteristic2 = kBleCharacteristic2},
};

// --- mark sets -------------------------------------------------------------------------

constexpr MarkSetRow kMarksVimmer[] = {{.kind = MarkSetKind::AutoScanVimmer}, {.kind = MarkSetKind::AutoScanVimmer4}};
// Holds one set only, so a class used with it must not ask for index 1 as `VimmerModel` does.
constexpr MarkSetRow kMarksVimmerorbel[] = {{.kind = MarkSetKind::AutoScanVimmerorbel}};
// Minimum, maximum and default thickness are all 1.0, which leaves a single allowed value. A new
// default has to move all three.
constexpr MarkSetRow kMarksMimaki[] = {
    {.kind = MarkSetKind::AutoScanMimaki, .layout = 3, .scanKind = 2, .defaultThickness = 1.0, .thicknessMin = 1.0,
     .thicknessMax = 1.0},
    {.kind = MarkSetKind::AutoScanCircleKaspel},
};
constexpr MarkSetRow kMarksSilhouette[] = {{.kind = MarkSetKind::Silhouette}};
// Names layout 3 twice, as the set's own layout and as the one after defaults, and the reset's
// `regMark` is 3 as well. The thickness is pinned to 1.0.
constexpr MarkSetRow kMarksKaspelMarlo[] = {{.kind = MarkSetKind::AutoScanKaspel,
                                             .layout = 3,
                                             .layoutAfterDefaults = 3,
                                             .scanKind = 2,
                                             .defaultThickness = 1.0,
                                             .thicknessMin = 1.0,
                                             .thicknessMax = 1.0}};
// Used by the Vorlan200 and the Vorlan300; the Vorlan100 has plain marks that are read by hand.
constexpr MarkSetRow kMarksHarnel[] = {{.kind = MarkSetKind::AutoScanBrondelHarnel}};
// Layout 3 with the thickness pinned to 1.0 by equal limits. The matching reset gives no layout.
constexpr MarkSetRow kMarksVevorSmart[] = {{.kind = MarkSetKind::AutoScanVevorSmart,
                                            .layout = 3,
                                            .scanKind = 2,
                                            .defaultThickness = 1.0,
                                            .thicknessMin = 1.0,
                                            .thicknessMax = 1.0}};

// --- models with behaviour of their own ----------------------------------------------------

/// The Vimmer scale: values up to 10 give 10; above, 8/11 of the value, truncated.
int VimmerScale(int value)
{
    // The cast drops the fraction: 50 gives 36.36 and so 36, and 60 gives 43. Zero and negative
    // values give 10 too. The 10 is not a floor for larger values: 11 gives 8, and 14 is the first
    // above ten to give 10 again.
    return value <= 10 ? 10 : static_cast<int>(value * 0.7272727272727273);
}

/// The Vimmer model: two mark sets chosen by the layout, its own speed and
/// force scales.
class VimmerModel : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;
    // Layout 0 takes the first set of `kMarksVimmer`, any other layout the second. The table must
    // keep two entries in this order.
    CQN_VeskRegMarksBase* GetRegMarks() override { return MarkSet(p2c_regmark != 0 ? 1 : 0); }
    // The default cutting speed of 5 falls in the flat part of the scale and gives 10.
    int ConvertSpeed(int speed) const override { return VimmerScale(speed); }
    // Pressures use the same scale as speeds: the default cutting pressure of 50 gives 36.
    int ConvertForce(int force) const override { return VimmerScale(force); }
    // The text may stand anywhere in the name, so prefixes and suffixes do not matter, but upper
    // and lower case do.
    bool MatchesDeviceName(const CQN_WideString& name) const override
    {
        return name.ToUtf8().find("RT_GA01") != std::string::npos;
    }
};

// Does not override `GetRegMarks`, since its row has a single mark set and there is nothing to
// choose by layout.
class VimmerorbelModel : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;
    // A plain factor with no lower limit: 5 gives 50 and 0 stays 0. The table shared with the
    // other Vimmer model therefore yields other speeds here.
    int ConvertSpeed(int speed) const override { return speed * 10; }
    /// The force keeps the scale of the other Vimmer model.
    int ConvertForce(int force) const override { return VimmerScale(force); }
    // Searches for its own text, again anywhere in the name and with exact case, so the two Vimmer
    // models are told apart by what their devices call themselves.
    bool MatchesDeviceName(const CQN_WideString& name) const override
    {
        return name.ToUtf8().find("ZQ_orbel") != std::string::npos;
    }
};

// Changes only the blade offset command; everything else comes from the row and the base class.
class MimakiModel : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;
    /// The blade offset in millimetres at 1016 steps per inch.
    std::string GetBladeOffsetCommand(const CQN_VeskCutterSettingsToolData& data) const override
    {
        // Zero gets the fixed text at once, in the same form with two decimals as the computed
        // one.
        if (data.bl_off == 0)
            return "ZO0.00;";
        // 1016 steps per inch are 40 steps per millimetre, so an offset of 10 gives "ZO0.25;" and
        // 40 gives "ZO1.00;". The floating-point divisor matters: dividing whole numbers would
        // turn every offset below 1016 into 0. The format writes a decimal point whatever the
        // locale.
        return fmt::format("ZO{:.2f};", data.bl_off / 1016.0 * 25.4);
    }
};

} // namespace

// --- the rows --------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_JiaChen{
    .className = "CQN_VeskCutterSettings_JiaChen",
    .parent = kHpglRow,
    .values = {.modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 2},
    .reset = kResetDgi,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};

// `make` is needed for more than the scales: `VimmerModel` is what chooses between the two entries
// of `kMarksVimmer`. The two holders appear in four places that have to agree: `holders`, the
// SecondHolderPresets option, `materialBuild` and `holderNames`.
constexpr ModelRow CQN_VeskCutterSettings_Vimmer{
    .className = "CQN_VeskCutterSettings_Vimmer",
    .parent = kHpglRow,
    .key = "Telvo1",
    .values = {.modelFlags = 0x400009,
               .featuresA = 0x160ebd7b,
               .featuresB = 0x240,
               .modelBits = 9,
               .commandLanguage = CommandLanguage::Custom,
               .holders = 2,
               .cutSpeed = 5,
               .cutPressure = 50,
               .secondPressure = 35,
               .penSpeed = 5,
               .penPressure = 45,
               .markReadFlags = 11,
               .options = ModelOption::JobsPerHolder | ModelOption::SecondPressure |
                          ModelOption::SecondHolderPresets},
    .reset = kResetVimmer,
    .markSets = kMarksVimmer,
    .marks = MarkReading::BySensor,
    .materials = kMaterialsVimmer,
    .materialBuild = MaterialBuild::BothHolders,
    .holderNames = kHoldersRightLeft,
    .make = &Make<VimmerModel>,
};

/// As the Vimmer, with one holder and one mark set.
constexpr ModelRow CQN_VeskCutterSettings_Vimmerorbel = [] {
    // Starts from the complete Vimmer row, so whatever is not assigned below carries over: reset,
    // material table, custom command language, default speeds and pressures. A change to the
    // Vimmer row therefore changes this model too.
    ModelRow r = CQN_VeskCutterSettings_Vimmer;
    r.className = "CQN_VeskCutterSettings_Vimmerorbel";
    // Must be replaced, or both rows would carry the key "Telvo1".
    r.key = "orbel";
    r.values.modelBits = 8;
    // Going down to one holder also means dropping SecondHolderPresets, building the table once
    // and clearing the holder names, as the next lines do.
    r.values.holders = 1;
    // Assigned as a whole and not by removing a bit, so an option added to the Vimmer row does not
    // arrive here by itself.
    r.values.options = ModelOption::JobsPerHolder | ModelOption::SecondPressure;
    // The single mark set and the class set below depend on each other: `VimmerModel` would ask
    // this one-entry list for index 1 at any layout other than 0.
    r.markSets = kMarksVimmerorbel;
    r.materialBuild = MaterialBuild::TableOnly;
    r.holderNames = {};
    // Replaces the copied `make`, which would otherwise still create a `VimmerModel` with its
    // speed scale and device name.
    r.make = &Make<VimmerorbelModel>;
    return r;
}();

// `make` is here for the blade offset command alone. The row has no key, no speeds and no material
// table, so those fields keep the defaults of `ModelRow` and `ModelValues`.
constexpr ModelRow CQN_VeskCutterSettings_Mimaki{
    .className = "CQN_VeskCutterSettings_Mimaki",
    .parent = kHpglRow,
    .values = {.modelFlags = 0x4008007,
               .featuresA = 0x162ebd7f,
               .featuresB = 0x240,
               .modelBits = 8,
               .commandLanguage = CommandLanguage::Dmpl,
               .markReadFlags = 1,
               .options = ModelOption::OptionA | ModelOption::JobsPerHolder | ModelOption::SecondPressure},
    .reset = kResetMimaki,
    .markSets = kMarksMimaki,
    .marks = MarkReading::BySensor,
    .make = &Make<MimakiModel>,
};

// Not an HPGL model: the parent is the settings base, `hpgl` is false and the family code is None,
// and the three go together. `overcut` is written as 0 so that no default takes its place. Reset,
// marks, materials, blades and holder names are the same constants as in the Portrait 4 row.
constexpr ModelRow CQN_VeskCutterSettings_SilhouetteCameo5{
    .className = "CQN_VeskCutterSettings_SilhouetteCameo5",
    .parent = kSettingsRow,
    .hpgl = false,
    .values = {.modelFlags = 0x5,
               .featuresA = 0x561e297b,
               .featuresB = 0x1340,
               .holders = 2,
               .toolNumbers = 10,
               .bladeOffset = 18,
               .overcut = 0,
               .cutSpeed = 8,
               .cutPressure = 10,
               .penSpeed = 8,
               .penPressure = 10,
               .options = ModelOption::NoBladeValues | ModelOption::NoUserBladePresets | ModelOption::SecondPressure |
                          ModelOption::SecondHolderPresets,
               .cutToolBladeDepth = 4},
    .reset = kResetCameo4,
    .markSets = kMarksSilhouette,
    .marks = MarkReading::BySensor,
    .family = FamilyCode::None,
    .materials = kMaterialsCameo,
    .materialBuild = MaterialBuild::BothHolders,
    .blades = kBladesCameo,
    .holderNames = kHoldersRedBlue,
};

// Has the same speeds, pressures, blade offset and options as the CAMEO 5. It sets neither
// `holders`, `toolNumbers` nor `cutToolBladeDepth`, so these keep the defaults of `ModelValues`,
// and its feature words differ.
constexpr ModelRow CQN_VeskCutterSettings_SilhouettePortrait4{
    .className = "CQN_VeskCutterSettings_SilhouettePortrait4",
    .parent = kSettingsRow,
    .hpgl = false,
    .values = {.modelFlags = 0x5,
               .featuresA = 0x560a297b,
               .featuresB = 0x1240,
               .bladeOffset = 18,
               .overcut = 0,
               .cutSpeed = 8,
               .cutPressure = 10,
               .penSpeed = 8,
               .penPressure = 10,
               .options = ModelOption::NoBladeValues | ModelOption::NoUserBladePresets | ModelOption::SecondPressure |
                          ModelOption::SecondHolderPresets},
    .reset = kResetCameo4,
    .markSets = kMarksSilhouette,
    .marks = MarkReading::BySensor,
    .family = FamilyCode::None,
    .materials = kMaterialsCameo,
    .materialBuild = MaterialBuild::BothHolders,
    .blades = kBladesCameo,
    .holderNames = kHoldersRedBlue,
};

// The key is "Marlo", which the class name does not show. It has two holders with names but no
// material table or build mode of its own, and no speeds or pressures.
constexpr ModelRow CQN_VeskCutterSettings_KaspelCraft{
    .className = "CQN_VeskCutterSettings_KaspelCraft",
    .parent = kHpglRow,
    .key = "Marlo",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x502ead7f,
               .featuresB = 0x440,
               .modelBits = 8,
               .commandLanguage = CommandLanguage::Hpgl,
               .holders = 2,
               .options = ModelOption::SecondHolderPresets},
    .reset = kResetKaspelMarlo,
    .markSets = kMarksKaspelMarlo,
    .marks = MarkReading::BySensor,
    .holderNames = kHoldersLeftRight,
};

// The by-hand member of the three Vorlan rows: plain marks, no options and no `markReadFlags`. Its
// reset is also its own, with laser offsets 445, 445.
constexpr ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan100{
    .className = "CQN_VeskCutterSettings_BrondelHarnelVorlan100",
    .parent = kHpglRow,
    .key = "Vorlan100",
    .values = {.modelFlags = 0x8201, .featuresA = 0x100e0d7b, .modelBits = 2},
    .reset = kResetVorlan100,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};

// Differs from the Vorlan300 in having a key and in one bit of `modelFlags`, 0x20000000, which is
// clear here and set there.
constexpr ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan200{
    .className = "CQN_VeskCutterSettings_BrondelHarnelVorlan200",
    .parent = kHpglRow,
    .key = "Vorlan200",
    .values = {.modelFlags = 0x44088207,
               .featuresA = 0x162e1d7f,
               .modelBits = 8,
               .markReadFlags = 1,
               .options = ModelOption::AllowNegative},
    .reset = kResetVorlan300,
    .markSets = kMarksHarnel,
    .marks = MarkReading::BySensor,
};

// Shares reset, mark set, features and options with the Vorlan200, so a change meant for both has
// to be made in each row. No key is given.
constexpr ModelRow CQN_VeskCutterSettings_BrondelHarnelVorlan300{
    .className = "CQN_VeskCutterSettings_BrondelHarnelVorlan300",
    .parent = kHpglRow,
    .values = {.modelFlags = 0x64088207,
               .featuresA = 0x162e1d7f,
               .modelBits = 8,
               .markReadFlags = 1,
               .options = ModelOption::AllowNegative},
    .reset = kResetVorlan300,
    .markSets = kMarksHarnel,
    .marks = MarkReading::BySensor,
};

// The default cutting values 30 and 18 follow the current "Copy Paper" entry of the table. Without
// a `make` of its own the model adds no scale for speed or force, unlike the two Vimmer models.
// Two holders, SecondHolderPresets, the build for both holders and the two names are set together.
constexpr ModelRow CQN_VeskCutterSettings_VevorSmart{
    .className = "CQN_VeskCutterSettings_VevorSmart",
    .parent = kHpglRow,
    .key = "Smart1",
    .values = {.modelFlags = 0x408005,
               .featuresA = 0x160e2d7b,
               .featuresB = 0x1240,
               .modelBits = 8,
               .holders = 2,
               .cutSpeed = 30,
               .cutPressure = 18,
               .secondPressure = 12,
               .penSpeed = 30,
               .penPressure = 15,
               .markReadFlags = 1,
               .options = ModelOption::JobsPerHolder | ModelOption::SecondPressure |
                          ModelOption::SecondHolderPresets},
    .reset = kResetVevor,
    .markSets = kMarksVevorSmart,
    .marks = MarkReading::BySensor,
    .materials = kMaterialsVevorSmart,
    .materialBuild = MaterialBuild::BothHolders,
    .holderNames = kHoldersRightLeft,
};

} // namespace rows
