// Model families of the brands L to R that brands of other ranges build too:
// the Refine and PCut sign cutters and the generic HPGL plotter.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {
namespace {

/// Refine and PCut: origin cut mode, curve resolution normal, printer port.
constexpr ResetRow kResetRefine{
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
constexpr ResetRow kResetPCut = [] {
    ResetRow r = kResetRefine;
    r.comm->baud = 38400;
    return r;
}();

constexpr ResetRow kResetPlotterGeneric{
    .laserX = 682,
    .laserY = 972,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 12},
};

} // namespace

// --- PCut ------------------------------------------------------------------------------------------

constinit const ModelRow CQN_VeskCutterSettings_PCut{
    .className = "CQN_VeskCutterSettings_PCut",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x100e0d7f, .modelBits = 0x2},
    .reset = kResetPCut,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
constinit const ModelRow CQN_VeskCutterSettings_PCutCB =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCB", "CB");
constinit const ModelRow CQN_VeskCutterSettings_PCutCR =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCR", "CR");
constinit const ModelRow CQN_VeskCutterSettings_PCutCS =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCS", "CS");
constinit const ModelRow CQN_VeskCutterSettings_PCutCTO =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCTO", "CTO");

// --- Plotter Generic -----------------------------------------------------------------------------------

constinit const ModelRow CQN_VeskCutterSettings_PlotterGenericHpgl{
    .className = "CQN_VeskCutterSettings_PlotterGenericHpgl",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160e9d7f,
               .featuresB = 0x200,
               .modelBits = 0x2,
               .commandLanguage = CommandLanguage::Hpgl,
               .options = ModelOption::SecondPressure},
    .reset = kResetPlotterGeneric,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};

// --- Refine ----------------------------------------------------------------------------------------

constinit const ModelRow CQN_VeskCutterSettings_Refine{
    .className = "CQN_VeskCutterSettings_Refine",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x100e2d7f, .featuresB = 0x40, .modelBits = 0x2},
    .reset = kResetRefine,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
constinit const ModelRow CQN_VeskCutterSettings_RefineMH =
    VariantOf(CQN_VeskCutterSettings_Refine, "CQN_VeskCutterSettings_RefineMH", "MH");

} // namespace rows
