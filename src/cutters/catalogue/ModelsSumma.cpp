// Models of the Summa cutters, whose marks the sensor reads with one of two
// sets chosen by the mark layout.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

constexpr ResetRow kResetSumma{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Tcp,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 9600, .handshake = 8, .tcpPort = 9100},
};
constexpr ResetRow kResetSummaHpgl{
    .kinds = CB::Usb | CB::Serial | CB::Tcp | CB::Printer,
    .resolution = 1000,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 9600, .handshake = 5, .tcpPort = 9100},
};
constexpr ResetRow kResetSummaDmpl = [] {
    ResetRow r = kResetSummaHpgl;
    r.kinds = CB::Usb | CB::Serial | CB::Tcp;
    return r;
}();
constexpr ResetRow kResetSummaD60 = [] {
    ResetRow r = kResetSummaHpgl;
    r.kinds = CB::Usb | CB::Serial;
    r.ports = kPortsFive;
    r.comm = CommRow{.baud = 9600, .handshake = 5};
    return r;
}();

/// The OPOS XY set keeps what its own constructor gives it.
constexpr MarkSetRow kMarksSumma[] = {{.kind = MarkSetKind::AutoScanSumma},
                                      {.kind = MarkSetKind::AutoScanSummaOposXY, .constructorValues = true}};

constexpr ModelValues Summa(std::uint32_t modelFlags, std::uint32_t modelBits, std::optional<CommandLanguage> lang)
{
    return {.modelFlags = modelFlags,
            .featuresA = 0x160e117b,
            .featuresB = 0x200,
            .modelBits = modelBits,
            .commandLanguage = lang,
            .bladeOffset = 0,
            .overcut = 0,
            .cutSpeed = 50,
            .cutPressure = 30,
            .penSpeed = 50,
            .penPressure = 20,
            .markReadFlags = modelBits != 0 ? 1 : 0,
            .options = ModelOption::SecondPressure};
}

/// A marked model: the OPOS XY set for layout 12, else the auto-scan set.
constexpr ModelRow Marked(const char* className, const char* key, ModelValues values, ResetRow reset)
{
    return {.className = className,
            .parent = kHpgl,
            .key = key,
            .values = values,
            .reset = reset,
            .markSets = kMarksSumma,
            .secondSetLayout = 12,
            .marks = MarkReading::BySensor};
}

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_Summa{
    .className = "CQN_VeskCutterSettings_Summa", .parent = kHpgl, .values = Summa(0x8003, 0, std::nullopt),
    .reset = kResetSumma, .marks = MarkReading::None};
constexpr ModelRow CQN_VeskCutterSettings_SummaHpgl = Marked(
    "CQN_VeskCutterSettings_SummaHpgl", "Summa HPGL", Summa(0x8007, 0x2008, CommandLanguage::Hpgl), kResetSummaHpgl);
constexpr ModelRow CQN_VeskCutterSettings_SummaDmpl = Marked(
    "CQN_VeskCutterSettings_SummaDmpl", nullptr, Summa(0x8007, 0x2008, CommandLanguage::Dmpl), kResetSummaDmpl);
constexpr ModelRow CQN_VeskCutterSettings_SummaD60 = [] {
    ModelRow r =
        Marked("CQN_VeskCutterSettings_SummaD60", "D", Summa(0x8007, 0x2008, CommandLanguage::Dmpl), kResetSummaD60);
    r.parent = &CQN_VeskCutterSettings_Summa;
    return r;
}();

} // namespace rows
