// Models of the brands Liyu to Rheinstern: the Refine and PCut sign cutters
// and the generic plotter, which brands of other ranges build too, and the
// Liyu, Marsh, Quellmark, Mutoh, MyCut, OmniSign, Pazzles, PixMax, Polaris,
// PowerCut, Rabbit, Ramtin, Redsail and Rheinstern models.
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
// Copies the Refine row and changes the baud rate alone, so a later edit to kResetRefine reaches
// the PCut models too. The lambda runs during compilation, which is why the copied row has to be
// constexpr and stand above this one.
constexpr ResetRow kResetPCut = [] {
    ResetRow r = kResetRefine;
    // The arrow reaches into an optional part of the row. It works because kResetRefine fills
    // comm; a base row without one would have no baud rate to change here.
    r.comm->baud = 38400;
    return r;
}();

// Shared by the HPGL and DMPL generic plotters, so it names no command language; each model row
// gives its own. The two laser offsets differ from each other here (682 and 972), where the other
// rows that set them use 445 twice.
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


// Used as it stands by the base Liyu model, copied for Marsh and passed through LiyuVariant for
// the other Liyu models. A change here therefore touches all of them, except for the fields they
// overwrite.
constexpr ResetRow kResetLiyu{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 1},
};
// Builds the reset row of one Liyu model from its two differences. LiyuVariant(998, 9600), for
// example, serves the DF and HF, and LiyuVariant(1016, 57600) the HC-AF. A resolution of 1016
// steps per inch is 40 steps per millimetre (1016 / 25.4).
constexpr ResetRow LiyuVariant(int resolution, std::uint32_t baud)
{
    // Starts from what Variant makes of the base row, not from a plain copy as kResetMarsh does.
    // The two assignments come afterwards so that the arguments have the last word.
    ResetRow r = Variant(kResetLiyu);
    r.resolution = resolution;
    r.comm->baud = baud;
    return r;
}
// The Liyu row without the parallel port. The mask is assigned whole, so a connection kind added
// to kResetLiyu later does not reach Marsh by itself.
constexpr ResetRow kResetMarsh = [] {
    ResetRow r = kResetLiyu;
    r.kinds = CB::Usb | CB::Serial | CB::Printer;
    return r;
}();
// The empty regMark goes with MarkReading::None in the Quellmark model row, a pairing that the
// Pazzles, PazzlesMighty and Ramtin rows keep as well. The command language is cast because the
// reset row takes it as a number, while ModelValues takes the enumerator.
constexpr ResetRow kResetQuellmark{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Parallel,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .commandLanguage = static_cast<std::int32_t>(CommandLanguage::Hpgl),
    .comm = CommRow{.baud = 9600, .handshake = 6},
};
// Names no laser offsets, so both keep the defaults of ResetRow. The same holds for the MyCut,
// OmniSign, Pazzles and Polaris rows.
constexpr ResetRow kResetMutohKona{
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
// The SC differs from the Kona by the added parallel port and by handshake 12 in place of 8. Its
// baud rate stays at the copied 9600.
constexpr ResetRow kResetMutohSC = [] {
    ResetRow r = kResetMutohKona;
    r.kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer;
    r.comm->handshake = 12;
    return r;
}();
// The field last takes a single CK kind, whereas kinds is a mask of CB bits. The kind named there
// should also be in the mask, as Serial is here.
constexpr ResetRow kResetMyCut{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp | CB::Printer,
    .last = CK::Serial,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 38400, .handshake = 8, .tcpPort = 9100},
};
// Leaves out laser offsets, resolution and command language, which stay at the defaults of
// ResetRow. The mark value 3 belongs to a model that reads its marks by sensor.
constexpr ResetRow kResetOmniSign{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 3,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 38400, .handshake = 4, .tcpPort = 8080},
};
/// The Pazzles machines: USB only, 1595 steps per inch. The machine's word
/// 200 after the time-outs is the overlapped flag, which it sets.
constexpr ResetRow kResetPazzles{
    .kinds = ConnBits(CB::Usb),
    .resolution = 1595,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 57600, .handshake = 4, .writeTotalMultiplier = 0, .overlapped = true},
};
/// The Vue steps 1595, 1596 and 1613 per inch on its three axes' values and
/// talks through the bulk pipes 2 (out) and 130 (in, 0x82).
constexpr ResetRow kResetPazzlesVue = [] {
    // A plain copy, so the USB-only mask, the 57600 baud, handshake 4, the zero write multiplier
    // and the overlapped flag all carry over from kResetPazzles.
    ResetRow r = kResetPazzles;
    // These two join the copied resolution of 1595 and do not replace it, which leaves the row
    // with three separate values.
    r.resolutionX = 1596;
    r.resolutionY = 1613;
    // Fills the mark value that kResetPazzles leaves empty, since the Vue reads marks by sensor
    // and the plain Pazzles reads none.
    r.regMark = 5;
    r.comm->readTotalTimeout = 100;
    r.comm->writeTotalTimeout = 200;
    r.comm->preferredOutPipe = 2;
    // A USB endpoint address carries its direction in the top bit: 130 is 128 + 2, endpoint 2
    // towards the host. The out pipe above is the same number without that bit.
    r.comm->preferredInPipe = 130;
    r.comm->documentPerWrite = false;
    return r;
}();
// Written out in full because the Mighty shares little with the other two Pazzles machines: it
// adds serial and parallel connections, runs at 19200 baud and does not take over their 1595 steps
// per inch.
constexpr ResetRow kResetPazzlesMighty{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Parallel,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 19200, .handshake = 1},
};
// At 1000 steps per inch one step is a thousandth of an inch. The mark value 13 appears again as
// layoutAfterDefaults in kMarksPolaris, so look at both when changing either.
constexpr ResetRow kResetPolaris{
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp | CB::Printer,
    .resolution = 1000,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 13,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 9600, .handshake = 5, .tcpPort = 9100},
};
// The base of three further rows: the BT and DF rows go through Variant, and the NPC row copies
// the BT one. DMPL is named here in the reset row, as the base PowerCut model's own values give no
// language.
constexpr ResetRow kResetPowerCut{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth | CB::Tcp,
    .last = CK::Serial,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .commandLanguage = static_cast<std::int32_t>(CommandLanguage::Dmpl),
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
// Shared by the 440BT and 740BT models and copied for the NPC, so a new baud rate here changes all
// three.
constexpr ResetRow kResetPowerCutBt = [] {
    ResetRow r = Variant(kResetPowerCut);
    r.comm->baud = 38400;
    return r;
}();
// Copied from the BT row and not from the base, which is how the NPC comes to 38400 baud. Only the
// command language differs from the BT machines.
constexpr ResetRow kResetPowerCutNpc = [] {
    ResetRow r = kResetPowerCutBt;
    r.commandLanguage = static_cast<std::int32_t>(CommandLanguage::Hpgl);
    return r;
}();
// Taken from the base row, not the BT one, so the 38400 baud set there does not apply. The mark
// defaults set here go with the sensor marks of the DF model.
constexpr ResetRow kResetPowerCutDf = [] {
    ResetRow r = Variant(kResetPowerCut);
    r.markDefaults = 1;
    return r;
}();
// Has the 445 laser offsets of the sign cutters above but cut mode 0, where Refine, Liyu and
// PowerCut use 1. Do not fold it into one of those rows without keeping that difference.
constexpr ResetRow kResetRabbit{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
// Close to the Rabbit row, but without the printer connection, with HPGL named outright and with
// no mark value, as the Ramtin model reads no marks.
constexpr ResetRow kResetRamtin{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .commandLanguage = static_cast<std::int32_t>(CommandLanguage::Hpgl),
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
constexpr ResetRow kResetRedsail = [] {
    ResetRow r = Variant(kResetRefine);
    // Refine's curve resolution of 1 must not carry over to the Redsail. Without this line the
    // copied value could remain in the row.
    r.curveResolution = decltype(r.curveResolution)(); // a fresh empty value, which constant evaluation can copy
    return r;
}();
// Connects by USB and serial only and steps 1000 per inch. Apart from these two points the fields
// set here match kResetLiyu, including 9600 baud and handshake 1.
constexpr ResetRow kResetRheinstern{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial,
    .resolution = 1000,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 1},
};

// Used by both Mutoh models. It is an array even with one entry because a model's markSets takes a
// list, as the two-entry MyCut set shows.
constexpr MarkSetRow kMarksMutoh[] = {{.kind = MarkSetKind::AutoScanMutoh}};
// The first set's layout 3 equals the mark value in kResetMyCut. The second set names no layout
// here; the MyCut model row supplies 15 through secondSetLayout.
constexpr MarkSetRow kMarksMyCut[] = {{.kind = MarkSetKind::AutoScanKaspel, .layout = 3},
                                      {.kind = MarkSetKind::AutoScanCircleKaspel}};
constexpr MarkSetRow kMarksPemmickPlain[] = {{.kind = MarkSetKind::Pemmick}};
// Belongs to the Vue alone among the Pazzles models: the plain Pazzles row lists no mark sets and
// the Mighty uses kMarksPlain.
constexpr MarkSetRow kMarksPazzles[] = {{.kind = MarkSetKind::AutoScanPazzles}};
// Gives no starting layout but one for after the defaults, 13, equal to the mark value in
// kResetPolaris.
constexpr MarkSetRow kMarksPolaris[] = {
    {.kind = MarkSetKind::Ystrom, .layoutAfterDefaults = 13, .defaultThickness = 0.7}};
// The DF model pairs this list with returnedMarkSet, so keep the order of the entries and that
// number in step.
constexpr MarkSetRow kMarksPowerCutDf[] = {{.kind = MarkSetKind::Plain, .layout = 1},
                                           {.kind = MarkSetKind::AutoScanTresswick3, .layout = 3}};

// Exactly one entry is marked current, here Copy Paper, and a new entry should leave that so. Only
// the pen names a type and a holder; the papers and the vinyl take the defaults of MaterialRow.
constexpr MaterialRow kMaterialsPazzles[] = {
    {.name = "Copy Paper", .speed = 3, .pressure = 10, .current = true},
    {.name = "Construction Paper", .speed = 3, .pressure = 13},
    {.name = "Cardstock", .speed = 3, .pressure = 15},
    {.name = "Chipboard", .speed = 2, .pressure = 25},
    {.name = "Vellum", .speed = 3, .pressure = 14},
    {.name = "Vinyl", .speed = 3, .pressure = 13},
    {.name = "Pen", .speed = 4, .pressure = 3, .type = PresetType::Cut, .holder = MaterialHolder::CustomDraw},
};
// The current entry is again Copy Paper, although it stands seventh: the flag decides, not the
// position. Speeds and pressures are the Vue's own, such as Chipboard at pressure 35 against 25 in
// the table above.
constexpr MaterialRow kMaterialsPazzlesVue[] = {
    {.name = "Acrylic (0.2 mm)", .speed = 2, .pressure = 35},
    {.name = "Balsa Wood (1.75 mm)", .speed = 3, .pressure = 30},
    {.name = "Cardstock (Thick)", .speed = 3, .pressure = 15},
    {.name = "Cardstock (Smooth)", .speed = 4, .pressure = 18},
    {.name = "Cardstock (Textured)", .speed = 3, .pressure = 18},
    {.name = "Chipboard", .speed = 2, .pressure = 35},
    {.name = "Copy Paper", .speed = 3, .pressure = 10, .current = true},
    {.name = "Fabric", .speed = 3, .pressure = 20},
    {.name = "Fabric Paper", .speed = 2, .pressure = 15},
    {.name = "Felt Paper (1.75 mm)", .speed = 3, .pressure = 40},
    {.name = "Flocked Paper", .speed = 3, .pressure = 15},
    {.name = "Pen", .speed = 2, .pressure = 8, .type = PresetType::Draw, .holder = MaterialHolder::CustomDraw},
};

// Shared by Marsh and PowerCut, so an edit reaches both brands and the variants built from them.
// PCut and PixMax have the same featuresA and modelBits but other model flags, and therefore write
// their values out.
constexpr ModelValues kSignValues{.modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 2};
// Both Mutoh models take these values unchanged, DMPL included; what sets them apart is in their
// reset rows.
constexpr ModelValues kMutohValues{.modelFlags = 0x8007,
                                   .featuresA = 0x100ead7f,
                                   .featuresB = 0x40,
                                   .modelBits = 8,
                                   .commandLanguage = CommandLanguage::Dmpl};
/// A generic set of layout 1 whose defaults its brand never applies.
constexpr MarkSetRow kMarksRamtin[] = {{.kind = MarkSetKind::Plain, .layout = 1, .constructorValues = true}};

} // namespace

// --- PCut ------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_PCut{
    .className = "CQN_VeskCutterSettings_PCut",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x100e0d7f, .modelBits = 0x2},
    .reset = kResetPCut,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
// The PCut base row gives no key, so each variant passes its own along with its class name. The
// base has to be defined above its variants, because a constexpr row can only be built from one
// already complete.
constexpr ModelRow CQN_VeskCutterSettings_PCutCB =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCB", "CB");
constexpr ModelRow CQN_VeskCutterSettings_PCutCR =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCR", "CR");
constexpr ModelRow CQN_VeskCutterSettings_PCutCS =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCS", "CS");
constexpr ModelRow CQN_VeskCutterSettings_PCutCTO =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCTO", "CTO");

// --- Plotter Generic -----------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_PlotterGenericHpgl{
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

constexpr ModelRow CQN_VeskCutterSettings_Refine{
    .className = "CQN_VeskCutterSettings_Refine",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8207, .featuresA = 0x100e2d7f, .featuresB = 0x40, .modelBits = 0x2},
    .reset = kResetRefine,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_RefineMH =
    VariantOf(CQN_VeskCutterSettings_Refine, "CQN_VeskCutterSettings_RefineMH", "MH");

constexpr ModelRow CQN_VeskCutterSettings_PCutCT =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCT", "CT");
constexpr ModelRow CQN_VeskCutterSettings_PCutCTN =
    VariantOf(CQN_VeskCutterSettings_PCut, "CQN_VeskCutterSettings_PCutCTN", "CTN");

// A plain copy of the HPGL row with three fields replaced, so reset values, mark sets and options
// stay common to both plotters. The class name and key must be set by hand here, since no
// VariantOf call does it.
constexpr ModelRow CQN_VeskCutterSettings_PlotterGenericDmpl = [] {
    ModelRow r = CQN_VeskCutterSettings_PlotterGenericHpgl;
    r.className = "CQN_VeskCutterSettings_PlotterGenericDmpl";
    r.key = "PlotterGenericDmpl";
    r.values.commandLanguage = CommandLanguage::Dmpl;
    return r;
}();

constexpr ModelRow CQN_VeskCutterSettings_RefineECO =
    VariantOf(CQN_VeskCutterSettings_Refine, "CQN_VeskCutterSettings_RefineECO", "ECO");
constexpr ModelRow CQN_VeskCutterSettings_RefineEH =
    VariantOf(CQN_VeskCutterSettings_Refine, "CQN_VeskCutterSettings_RefineEH", "EH");
constexpr ModelRow CQN_VeskCutterSettings_RefineEU =
    VariantOf(CQN_VeskCutterSettings_Refine, "CQN_VeskCutterSettings_RefineEU", "EU");
constexpr ModelRow CQN_VeskCutterSettings_RefinePro =
    VariantOf(CQN_VeskCutterSettings_Refine, "CQN_VeskCutterSettings_RefinePro", "Pro");

// --- Liyu, Marsh ----------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Liyu{
    .className = "CQN_VeskCutterSettings_Liyu",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007, .featuresA = 0x100e2d7f, .featuresB = 0x40, .modelBits = 2},
    .reset = kResetLiyu,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
namespace {
// Makes a Liyu model from its names and a finished reset row, usually one from LiyuVariant. It
// stands below the base Liyu row because it reads it. Pass string literals as names, since a
// constexpr row may refer only to text with static storage.
constexpr ModelRow Liyu(const char* className, const char* key, ResetRow reset)
{
    ModelRow r = VariantOf(CQN_VeskCutterSettings_Liyu, className, key);
    // Replaces the whole reset row after VariantOf, so any reset values that came with the base
    // model are dropped and the argument alone counts.
    r.reset = reset;
    return r;
}
} // namespace
// The DF and HF are the two Liyu models at 998 steps per inch; the other rows built with
// LiyuVariant use 1016.
constexpr ModelRow CQN_VeskCutterSettings_LiyuDF =
    Liyu("CQN_VeskCutterSettings_LiyuDF", "DF", LiyuVariant(998, 9600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuHF =
    Liyu("CQN_VeskCutterSettings_LiyuHF", "HF", LiyuVariant(998, 9600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuHC =
    Liyu("CQN_VeskCutterSettings_LiyuHC", "HC", LiyuVariant(1016, 38400));
// The key is written out because it cannot be derived from the class name: HCAF goes by "HC-AF",
// with a hyphen. This model and the four after it run at 57600 baud.
constexpr ModelRow CQN_VeskCutterSettings_LiyuHCAF =
    Liyu("CQN_VeskCutterSettings_LiyuHCAF", "HC-AF", LiyuVariant(1016, 57600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuSCA =
    Liyu("CQN_VeskCutterSettings_LiyuSCA", "SC-A", LiyuVariant(1016, 57600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuSCAM =
    Liyu("CQN_VeskCutterSettings_LiyuSCAM", "SC-AM", LiyuVariant(1016, 57600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuTCA =
    Liyu("CQN_VeskCutterSettings_LiyuTCA", "TC-A", LiyuVariant(1016, 57600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuTCAA =
    Liyu("CQN_VeskCutterSettings_LiyuTCAA", "TC-AA", LiyuVariant(1016, 57600));
// From here the Liyu models are back at 9600 baud, the rate of the base row. It is still passed,
// as LiyuVariant takes no default.
constexpr ModelRow CQN_VeskCutterSettings_LiyuHT =
    Liyu("CQN_VeskCutterSettings_LiyuHT", "HT", LiyuVariant(1016, 9600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuSCE =
    Liyu("CQN_VeskCutterSettings_LiyuSCE", "SC-E", LiyuVariant(1016, 9600));
constexpr ModelRow CQN_VeskCutterSettings_LiyuSCL =
    Liyu("CQN_VeskCutterSettings_LiyuSCL", "SC-L", LiyuVariant(1016, 9600));
/// The brand gives the "TC" blade preset no offset and no overcut.
constexpr ModelRow CQN_VeskCutterSettings_LiyuTC = [] {
    ModelRow r = Liyu("CQN_VeskCutterSettings_LiyuTC", "TC", LiyuVariant(1016, 9600));
    // The zeros are written out because a field left alone would keep what the base Liyu row
    // holds, and that row sets neither value.
    r.values.bladeOffset = 0;
    r.values.overcut = 0;
    return r;
}();

constexpr ModelRow CQN_VeskCutterSettings_Marsh{
    .className = "CQN_VeskCutterSettings_Marsh", .parent = kHpgl, .values = kSignValues, .reset = kResetMarsh,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_MarshStencilExpress =
    VariantOf(CQN_VeskCutterSettings_Marsh, "CQN_VeskCutterSettings_MarshStencilExpress", "Stencil Express");

// --- Quellmark, Mutoh, MyCut, OmniSign Plus ----------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Quellmark{
    .className = "CQN_VeskCutterSettings_Quellmark",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8003, .featuresA = 0xc0d7b},
    .reset = kResetQuellmark,
    .markSets = kMarksPlain,
    .marks = MarkReading::None,
};
// Built with SubclassOf where most models here use VariantOf, as are the two Rabbit HX models.
// Keep to the helper in use when adding a sibling.
constexpr ModelRow CQN_VeskCutterSettings_Quellmark_Pellan =
    SubclassOf(CQN_VeskCutterSettings_Quellmark, "CQN_VeskCutterSettings_Quellmark_Pellan", "Pellan");

constexpr ModelRow CQN_VeskCutterSettings_MutohKona{
    .className = "CQN_VeskCutterSettings_MutohKona", .parent = kHpgl, .key = "Kona", .values = kMutohValues,
    .reset = kResetMutohKona, .markSets = kMarksMutoh, .marks = MarkReading::BySensor};
// Differs from the Kona in class name, key and reset row only. Through the reset row it gains the
// parallel port and handshake 12.
constexpr ModelRow CQN_VeskCutterSettings_MutohSC{
    .className = "CQN_VeskCutterSettings_MutohSC", .parent = kHpgl, .key = "SC", .values = kMutohValues,
    .reset = kResetMutohSC, .markSets = kMarksMutoh, .marks = MarkReading::BySensor};

// The one model here that sets secondSetLayout, which goes with the second entry of kMarksMyCut.
// Change the list and this number together.
constexpr ModelRow CQN_VeskCutterSettings_MyCut{
    .className = "CQN_VeskCutterSettings_MyCut",
    .parent = kHpgl,
    .values = {.modelFlags = 0x4008007,
               .featuresA = 0x102ead7f,
               .featuresB = 0x40,
               .modelBits = 0x10008,
               .commandLanguage = CommandLanguage::Dmpl},
    .reset = kResetMyCut,
    .markSets = kMarksMyCut,
    .secondSetLayout = 15,
    .marks = MarkReading::BySensor,
};
// The two options are separate bits joined with OR, so either can be removed without affecting the
// other.
constexpr ModelRow CQN_VeskCutterSettings_OmniSignPlusPro{
    .className = "CQN_VeskCutterSettings_OmniSignPlusPro",
    .parent = kHpgl,
    .key = "PRO",
    .values = {.modelFlags = 0x800b,
               .featuresA = 0x60e3d7f,
               .featuresB = 0x240,
               .options = ModelOption::SecondPressure | ModelOption::AllowNegative},
    .reset = kResetOmniSign,
    .markSets = kMarksPemmickPlain,
    .marks = MarkReading::BySensor,
};

// --- Pazzles ---------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Pazzles{
    .className = "CQN_VeskCutterSettings_Pazzles",
    .parent = kHpgl,
    .key = "Pazzles",
    .values = {.modelFlags = 0x8001,
               .featuresA = 0x160e1d7b,
               .featuresB = 0x200,
               .bladeOffset = 38,
               .overcut = 46,
               .cutSpeed = 3,
               .cutPressure = 13,
               .penSpeed = 3,
               .penPressure = 13,
               .options = ModelOption::SecondPressure},
    .reset = kResetPazzles,
    .marks = MarkReading::None,
    .materials = kMaterialsPazzles,
};
// Keeps the plain Pazzles' blade offset 38 and overcut 46 but cuts at pressure 15 instead of 13.
// These values stand apart from the current material: Copy Paper is listed at pressure 10.
constexpr ModelRow CQN_VeskCutterSettings_PazzlesVue{
    .className = "CQN_VeskCutterSettings_PazzlesVue",
    .parent = kHpgl,
    .key = "PazzlesVue",
    .values = {.modelFlags = 0x8009,
               .featuresA = 0x160e3d7b,
               .featuresB = 0x240,
               .modelBits = 0x1f0,
               .bladeOffset = 38,
               .overcut = 46,
               .cutSpeed = 3,
               .cutPressure = 15,
               .penSpeed = 3,
               .penPressure = 15,
               .options = ModelOption::SecondPressure},
    .reset = kResetPazzlesVue,
    .markSets = kMarksPazzles,
    .marks = MarkReading::BySensor,
    .materials = kMaterialsPazzlesVue,
};
// Leaves out the blade, speed and pressure values and the materials that the other two Pazzles
// rows give, so the defaults apply.
constexpr ModelRow CQN_VeskCutterSettings_PazzlesMighty{
    .className = "CQN_VeskCutterSettings_PazzlesMighty",
    .parent = kHpgl,
    .key = "PazzlesMighty",
    .values = {.modelFlags = 0x8003, .featuresA = 0xc0d7f},
    .reset = kResetPazzlesMighty,
    .markSets = kMarksPlain,
    .marks = MarkReading::None,
};

// --- PixMax, Polaris, PowerCut ----------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_PixMax{
    .className = "CQN_VeskCutterSettings_PixMax",
    .parent = kHpgl,
    .key = "721",
    .values = {.modelFlags = 0x8207, .featuresA = 0x100e0d7f, .modelBits = 2},
    .reset = kResetRefine,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
// Passes the key "721", which the base PixMax row already has, so the class name is what tells the
// two apart.
constexpr ModelRow CQN_VeskCutterSettings_PixMax721 =
    VariantOf(CQN_VeskCutterSettings_PixMax, "CQN_VeskCutterSettings_PixMax721", "721");

// Names HPGL in its model values, while kResetPolaris gives no language.
constexpr ModelRow CQN_VeskCutterSettings_Polaris{
    .className = "CQN_VeskCutterSettings_Polaris",
    .parent = kHpgl,
    .key = "PL",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x102ead7f,
               .featuresB = 0x40,
               .modelBits = 0x4002,
               .commandLanguage = CommandLanguage::Hpgl},
    .reset = kResetPolaris,
    .markSets = kMarksPolaris,
    .marks = MarkReading::ByHand,
};

constexpr ModelRow CQN_VeskCutterSettings_PowerCut{
    .className = "CQN_VeskCutterSettings_PowerCut", .parent = kHpgl, .values = kSignValues,
    .reset = kResetPowerCut, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
/// The brand gives both BT models DMPL, and the 440BT no blade offset or overcut.
constexpr ModelRow CQN_VeskCutterSettings_PowerCut440Bt = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_PowerCut, "CQN_VeskCutterSettings_PowerCut440Bt", "440BT");
    r.reset = kResetPowerCutBt;
    // Set in the model values, apart from the reset row assigned above, which brings the baud
    // rate.
    r.values.commandLanguage = CommandLanguage::Dmpl;
    r.values.bladeOffset = 0;
    r.values.overcut = 0;
    return r;
}();
// Like the 440BT but without the two zero assignments, so blade offset and overcut stay as they
// come from the base PowerCut row.
constexpr ModelRow CQN_VeskCutterSettings_PowerCut740Bt = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_PowerCut, "CQN_VeskCutterSettings_PowerCut740Bt", "740BT");
    r.reset = kResetPowerCutBt;
    r.values.commandLanguage = CommandLanguage::Dmpl;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_PowerCutNpc = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_PowerCut, "CQN_VeskCutterSettings_PowerCutNpc", "NPC");
    // The NPC's HPGL comes through this reset row; its model values are left without a language of
    // their own.
    r.reset = kResetPowerCutNpc;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_PowerCutDf = [] {
    ModelRow r = VariantOf(CQN_VeskCutterSettings_PowerCut, "CQN_VeskCutterSettings_PowerCutDf", "DF");
    // Assigned and not joined with OR, so the 2 from kSignValues is replaced by 8.
    r.values.modelBits = 8;
    r.reset = kResetPowerCutDf;
    // The list, the returned set and the sensor reading belong together: they replace the plain
    // set read by hand that the base PowerCut model has.
    r.markSets = kMarksPowerCutDf;
    r.returnedMarkSet = 1;
    r.marks = MarkReading::BySensor;
    return r;
}();

// --- Rabbit, Ramtin, Redsail, Rheinstern ----------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Rabbit{
    .className = "CQN_VeskCutterSettings_Rabbit",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8003, .featuresA = 0x100ead7b, .modelBits = 2},
    .reset = kResetRabbit,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_Rabbit_HX_G =
    SubclassOf(CQN_VeskCutterSettings_Rabbit, "CQN_VeskCutterSettings_Rabbit_HX_G", "HX-G");
constexpr ModelRow CQN_VeskCutterSettings_Rabbit_HX_N =
    SubclassOf(CQN_VeskCutterSettings_Rabbit, "CQN_VeskCutterSettings_Rabbit_HX_N", "HX-N");

/// The Ramtin's mark set is reached through its brand only.
constexpr ModelRow CQN_VeskCutterSettings_Ramtin{
    .className = "CQN_VeskCutterSettings_Ramtin",
    .parent = kHpgl,
    .key = "Ramtin",
    .values = {.modelFlags = 0x8003, .featuresA = 0xc213b, .featuresB = 0x40},
    .reset = kResetRamtin,
    .markSets = kMarksRamtin,
    .marksForBrand = true,
    .marks = MarkReading::None,
};
// Unlike Refine, whose reset row it starts from, the Redsail sets blade offset and overcut to zero
// in the row itself and adds the second pressure.
constexpr ModelRow CQN_VeskCutterSettings_Redsail{
    .className = "CQN_VeskCutterSettings_Redsail",
    .parent = kHpgl,
    .key = "RS",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160e1d7f,
               .featuresB = 0x200,
               .modelBits = 2,
               .bladeOffset = 0,
               .overcut = 0,
               .options = ModelOption::SecondPressure},
    .reset = kResetRedsail,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
// The model values equal those of the base Liyu row; the machines differ in their reset rows,
// above all in the 1000 steps per inch. The values are written out again, so a change to Liyu does
// not reach this model.
constexpr ModelRow CQN_VeskCutterSettings_Rheinstern{
    .className = "CQN_VeskCutterSettings_Rheinstern",
    .parent = kHpgl,
    .values = {.modelFlags = 0x8007, .featuresA = 0x100e2d7f, .featuresB = 0x40, .modelBits = 2},
    .reset = kResetRheinstern,
    .markSets = kMarksPlain,
    .marks = MarkReading::ByHand,
};
/// The brand gives the "LB" no blade offset and no overcut.
constexpr ModelRow CQN_VeskCutterSettings_RheinsternLB = [] {
    // The key here repeats the brand, "RheinsternLB", where most variants pass a short one such as
    // "DF". Use it exactly as written when looking for this model.
    ModelRow r = VariantOf(CQN_VeskCutterSettings_Rheinstern, "CQN_VeskCutterSettings_RheinsternLB", "RheinsternLB");
    r.values.bladeOffset = 0;
    r.values.overcut = 0;
    return r;
}();

} // namespace rows
