// The Saga models, which several brands build under their own keys, the
// Saga ARMS machine that works through a server on the local machine, and
// the Croc-Cut models built on them.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

constexpr ResetRow kResetSaga{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Printer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 4},
};

/// The ARMS machines reach their cutter through a server on the local
/// machine at port 9101; their mark set returns to its defaults on every
/// reset.
constexpr ResetRow kResetSagaArms{
    .laserX = -825,
    .laserY = 190,
    .kinds = CB::Usb | CB::Tcp | CB::SagaArmsServer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .sagaServer = "127.0.0.1:9101",
    .markDefaults = 0,
    .comm = CommRow{.baud = 38400, .handshake = 4, .tcpPort = 9101},
};

constexpr ResetRow kResetCrocCutArms = [] {
    ResetRow r = kResetSaga;
    r.laserX = -825;
    r.laserY = 190;
    r.kinds = ConnBits(CB::Usb);
    return r;
}();

/// The Vossel3 sensor set: layout 4, its first option off and its fourth on.
constexpr MarkSetRow kVossel3{.kind = MarkSetKind::AutoScanVossel3,
                              .layout = 3,
                              .defaultThickness = 1.0,
                              .thicknessMin = 1.0,
                              .thicknessMax = 1.0,
                              .clearFlags = 0x1,
                              .setFlags = 0x8};
constexpr MarkSetRow kMarksSagaArms[] = {kVossel3};
constexpr MarkSetRow kMarksCrocCut[] = {{.kind = MarkSetKind::Plain, .layout = 1},
                                        {.kind = MarkSetKind::Plain, .layout = 1}};
constexpr MarkSetRow kMarksCrocCutArms[] = {kVossel3,
                                            {.kind = MarkSetKind::AutoScanVossel3,
                                             .layout = 3,
                                             .scanKind = 0,
                                             .defaultThickness = 1.0,
                                             .thicknessMin = 1.0,
                                             .thicknessMax = 1.0,
                                             .clearFlags = 0x1,
                                             .setFlags = 0x8}};

constexpr ModelValues kSagaValues{.modelFlags = 0x8007, .featuresA = 0x100e2d7b, .featuresB = 0x40};
constexpr ModelValues kSagaArmsValues{
    .modelFlags = 0x2008007, .featuresA = 0x100e2d7b, .featuresB = 0x40, .modelBits = 8};

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_Saga{
    .className = "CQN_VeskCutterSettings_Saga", .parent = kHpgl, .values = kSagaValues, .reset = kResetSaga,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_SagaArms{
    .className = "CQN_VeskCutterSettings_SagaArms",
    .parent = kHpgl,
    .key = "Saga ARMS",
    .values = kSagaArmsValues,
    .reset = kResetSagaArms,
    .markSets = kMarksSagaArms,
    .marks = MarkReading::BySensor,
};
/// The Secabo "TII": the Saga ARMS machine under the Secabo name.
constexpr ModelRow CQN_VeskCutterSettings_SecaboTI = [] {
    ModelRow r = CQN_VeskCutterSettings_SagaArms;
    r.className = "CQN_VeskCutterSettings_SecaboTI";
    r.key = "TII";
    return r;
}();
/// The Saga set, then a generic set of layout 1, which it answers.
constexpr ModelRow CQN_VeskCutterSettings_CrocCut = [] {
    ModelRow r = CQN_VeskCutterSettings_Saga;
    r.className = "CQN_VeskCutterSettings_CrocCut";
    r.parent = &CQN_VeskCutterSettings_Saga;
    r.key = "Croc-Cut";
    r.markSets = kMarksCrocCut;
    r.returnedMarkSet = 1;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_CrocCutArms = [] {
    ModelRow r = CQN_VeskCutterSettings_SagaArms;
    r.className = "CQN_VeskCutterSettings_CrocCutArms";
    r.parent = &CQN_VeskCutterSettings_SagaArms;
    r.key = "Croc-Cut ARMS";
    r.reset = kResetCrocCutArms;
    r.markSets = kMarksCrocCutArms;
    r.returnedMarkSet = 1;
    return r;
}();

} // namespace rows
