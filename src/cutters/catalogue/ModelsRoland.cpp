// Models of the Roland cutters: two Roland mark sets of which the layout
// chooses one, a blade offset of 10 and the Roland laser pointer offset.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

constexpr ResetRow kResetRoland{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
/// GR: the tcp record and the network port, though tcp is no kind it offers.
constexpr ResetRow kResetRolandGR = [] {
    ResetRow r = kResetRoland;
    r.ports = kPortsFiveTcp;
    r.comm->tcpPort = 8080;
    return r;
}();
constexpr ResetRow kResetRolandGX24 = [] {
    ResetRow r = kResetRoland;
    r.kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Tcp | CB::Printer;
    r.ports = Ports({CK::Usb, CK::UsbR, CK::Serial, CK::Parallel, CK::Bluetooth, CK::Tcp, CK::LocalNetwork});
    r.comm->tcpPort = 8080;
    return r;
}();

/// The second set has the four-mark layout and answers layout 3.
constexpr MarkSetRow kMarksRoland[] = {{.kind = MarkSetKind::Roland},
                                       {.kind = MarkSetKind::Roland, .layoutAfterDefaults = 3}};

constexpr ModelRow Roland(const char* className, const char* key, std::uint32_t featuresA, int speed,
                          int pressure, ResetRow reset = kResetRoland, FamilyCode family = FamilyCode::StepX)
{
    ModelRow r{
        .className = className,
        .parent = kHpgl,
        .key = key,
        .values = {.modelFlags = 0x5,
                   .featuresA = featuresA,
                   .featuresB = 0x200,
                   .modelBits = 12,
                   .bladeOffset = 10,
                   .options = ModelOption::SecondPressure | ModelOption::OptionA},
        .reset = reset,
        .markSets = kMarksRoland,
        .secondSetLayout = 3,
        .marks = MarkReading::BySensor,
        .family = family,
    };
    if (speed != 0) {
        r.values.cutSpeed = speed;
        r.values.cutPressure = pressure;
        r.values.penSpeed = speed;
        r.values.penPressure = pressure - 20;
    }
    return r;
}

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_Roland =
    Roland("CQN_VeskCutterSettings_Roland", nullptr, 0x120e1d7b, 0, 0);
constexpr ModelRow CQN_VeskCutterSettings_RolandGR =
    Roland("CQN_VeskCutterSettings_RolandGR", "GR", 0x160e1d7b, 50, 140, kResetRolandGR);
constexpr ModelRow CQN_VeskCutterSettings_RolandGR2 =
    Roland("CQN_VeskCutterSettings_RolandGR2", "GR2", 0x160e1d7b, 50, 140);
constexpr ModelRow CQN_VeskCutterSettings_RolandGS =
    Roland("CQN_VeskCutterSettings_RolandGS", nullptr, 0x160e1d7b, 30, 140);
constexpr ModelRow CQN_VeskCutterSettings_RolandGX =
    Roland("CQN_VeskCutterSettings_RolandGX", "GX", 0x160e1d7b, 30, 140);
constexpr ModelRow CQN_VeskCutterSettings_RolandGX24 =
    Roland("CQN_VeskCutterSettings_RolandGX24", "GX-24", 0x120e1d7b, 30, 140, kResetRolandGX24);
constexpr ModelRow CQN_VeskCutterSettings_RolandSV = Roland(
    "CQN_VeskCutterSettings_RolandSV", "STIKA", 0x120e1d7b, 20, 140, kResetRoland, FamilyCode::StepY);

} // namespace rows
