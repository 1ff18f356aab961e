// Models of the Kaspel family that the Bascocut brand builds: the generic
// HPGL sign cutter and the two Orvic machines that read marks with their
// sensor.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

/// The generic machines: laser defaults 0, 0, software speed on, marks of
/// layout 13, network port 9100. `cmd_lang` keeps its constructor value.
constexpr ResetRow kResetKaspelHpgl{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 13,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 9600, .handshake = 5, .tcpPort = 9100},
};
/// The sensor machines: serial last, 38400 baud, marks of layout 3.
constexpr ResetRow kResetKaspelSensor = [] {
    ResetRow r = kResetKaspelHpgl;
    r.last = CK::Serial;
    r.regMark = 3;
    r.comm = CommRow{.baud = 38400, .handshake = 8, .tcpPort = 9100};
    return r;
}();

constexpr MarkSetRow kMarksKaspelYstrom[] = {
    {.kind = MarkSetKind::Ystrom, .layoutAfterDefaults = 13, .defaultThickness = 0.7}};
/// The sensor set, then the circle set; Orvic answers the first, Orvic2 the second.
constexpr MarkSetRow kMarksKaspelOrvic[] = {{.kind = MarkSetKind::AutoScanKaspel,
                                             .layout = 3,
                                             .scanKind = 2,
                                             .defaultThickness = 1.0,
                                             .thicknessMin = 1.0,
                                             .thicknessMax = 1.0,
                                             .clearFlags = 0x1},
                                            {.kind = MarkSetKind::AutoScanCircleKaspel}};

constexpr ModelValues kKaspelOrvicValues{.modelFlags = 0x4008007,
                                         .featuresA = 0x102ead7f,
                                         .featuresB = 0x40,
                                         .modelBits = 0x8,
                                         .commandLanguage = CommandLanguage::Dmpl,
                                         .markReadFlags = 1};

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_KaspelHpgl{
    .className = "CQN_VeskCutterSettings_KaspelHpgl",
    .parent = kHpgl,
    .key = "Generic HPGL",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x102ead7f,
               .featuresB = 0x40,
               .modelBits = 0x4002,
               .commandLanguage = CommandLanguage::Hpgl},
    .reset = kResetKaspelHpgl,
    .markSets = kMarksKaspelYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_KaspelOrvic{
    .className = "CQN_VeskCutterSettings_KaspelOrvic",
    .parent = kHpgl,
    .key = "KASPEL-Orvic",
    .values = kKaspelOrvicValues,
    .reset = kResetKaspelSensor,
    .markSets = kMarksKaspelOrvic,
    .returnedMarkSet = 0,
    .marks = MarkReading::BySensor,
};
constexpr ModelRow CQN_VeskCutterSettings_KaspelOrvic2 = [] {
    ModelRow r = CQN_VeskCutterSettings_KaspelOrvic;
    r.className = "CQN_VeskCutterSettings_KaspelOrvic2";
    r.parent = &CQN_VeskCutterSettings_KaspelOrvic;
    r.key = "KASPEL-Orvic2";
    r.returnedMarkSet = 1;
    return r;
}();

constexpr ModelRow CQN_VeskCutterSettings_KaspelDmpl = [] {
    ModelRow r = CQN_VeskCutterSettings_KaspelHpgl;
    r.className = "CQN_VeskCutterSettings_KaspelDmpl";
    r.key = "Generic DMPL";
    r.values.commandLanguage = CommandLanguage::Dmpl;
    return r;
}();

} // namespace rows
