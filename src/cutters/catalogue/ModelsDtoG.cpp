// Models of the brands DGI, Dika, EastSign, Parvel, FlyCut, Ystrom, Gerber,
// Gercutter and Goldcut, and the Graphtec model with its step sizes and
// command languages.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"
#include "foundation/prefs/PrefsManager.h"

#include <array>

namespace rows {
namespace {

constexpr ResetRow kResetDgiOm = [] {
    ResetRow r = Variant(kResetDgi);
    r.comm->baud = 57600;
    return r;
}();
constexpr ResetRow kResetDika{
    .laserX = 682,
    .laserY = 972,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 12},
};
constexpr ResetRow kResetEastSign{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 57600, .handshake = 1},
};
constexpr ResetRow kResetParvel{
    .kinds = CB::Usb | CB::Serial,
    .last = CK::Serial,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 38400, .handshake = 8},
};
constexpr ResetRow kResetParvelWexan = [] {
    ResetRow r = kResetParvel;
    r.regMark = 3;
    return r;
}();
constexpr ResetRow kResetFlyCut{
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
constexpr ResetRow kResetYstrom{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = 1,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 38400, .handshake = 5, .tcpPort = 8080},
};
constexpr ResetRow kResetYstromPro = [] {
    ResetRow r = kResetYstrom;
    r.laserX = r.laserY = 0;
    r.regMark = 3;
    r.comm->handshake = 4;
    return r;
}();
constexpr ResetRow kResetGerber{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Printer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
constexpr ResetRow kResetGerCutter{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFive,
    .comm = CommRow{.baud = 9600, .handshake = 4},
};
constexpr ResetRow kResetGoldcut{
    .laserX = 445,
    .laserY = 445,
    .kinds = CB::Usb | CB::Serial | CB::Printer,
    .softSpeed = false,
    .cutMode = 1,
    .regMark = 1,
    .ports = kPortsSix,
    .comm = CommRow{.baud = 9600, .handshake = 8},
};
/// Graphtec: 254 steps per inch, no compensation, GP-GL, and only the TCP
/// port of the connection group.
constexpr ResetRow kResetGraphtec{
    .kinds = CB::Usb | CB::Serial | CB::Parallel | CB::Tcp | CB::Printer,
    .resolution = 254,
    .cbw = 0,
    .cma = 0,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Printer, CK::Bluetooth, CK::LocalNetwork, CK::Tcp}),
    .commandLanguage = 3,
    .comm = CommRow{.tcpPort = 9100, .tcpPortOnly = true},
};

constexpr MarkSetRow kMarksKaspelWexan[] = {{.kind = MarkSetKind::AutoScanKaspel,
                                             .layout = 3,
                                             .scanKind = 2,
                                             .defaultThickness = 1.0,
                                             .thicknessMin = 1.0,
                                             .thicknessMax = 1.0,
                                             .clearFlags = 0x1}};
constexpr MarkSetRow kMarksPemmick[] = {{.kind = MarkSetKind::Pemmick, .setFlags = 0x3}};
constexpr MarkSetRow kMarksRoland[] = {{.kind = MarkSetKind::Roland}};
constexpr MarkSetRow kMarksGraphtec[] = {{.kind = MarkSetKind::Graphtec}};

constexpr ModelValues kPlainSignValues{.modelFlags = 0x8007, .featuresA = 0x100e0d7f, .modelBits = 2};
constexpr ModelValues kFlyCutValues{.modelFlags = 0x8007,
                                    .featuresA = 0x160e9d7f,
                                    .featuresB = 0x200,
                                    .modelBits = 2,
                                    .commandLanguage = CommandLanguage::Hpgl,
                                    .options = ModelOption::SecondPressure};
constexpr ModelValues kYstromValues{.modelFlags = 0x8007,
                                    .featuresA = 0x60e3d7f,
                                    .featuresB = 0x240,
                                    .modelBits = 2,
                                    .options = ModelOption::SecondPressure | ModelOption::AllowNegative |
                                               ModelOption::P2cDialog | ModelOption::JobsPerHolder};

/// The FlyCut MC list: the CutOK materials with a pen of the draw type.
constexpr MaterialRow kMaterialsFlyCutMc[] = {
    {.name = "Copy Paper", .speed = 2, .pressure = 2, .current = true},
    {.name = "Construction Paper", .speed = 2, .pressure = 4},
    {.name = "Cardstock", .speed = 1, .pressure = 5},
    {.name = "Vellum", .speed = 2, .pressure = 3},
    {.name = "Vinyl", .speed = 2, .pressure = 2},
    {.name = "Pen", .speed = 2, .pressure = 2, .type = PresetType::Draw, .holder = MaterialHolder::CustomDraw},
};

} // namespace

// --- Graphtec ------------------------------------------------------------------------------------

/// The step sizes and command languages of the Graphtec machines, which keep
/// their resolution in a registry value of their own.
class GraphtecModel : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;

    ChoiceTexts FillCommandLanguages() override { return {CQN_WideString("GPGL"), CQN_WideString("HPGL")}; }
    int SelectCommandLanguage() override { return cmd_lang == static_cast<int>(CommandLanguage::Hpgl) ? 1 : 0; }
    void ReadCommandLanguage(int entry) override
    {
        if (entry == 0)
            cmd_lang = static_cast<int>(CommandLanguage::Gpgl);
        else if (entry == 1)
            cmd_lang = static_cast<int>(CommandLanguage::Hpgl);
    }
    ChoiceTexts FillStepSizes() override
    {
        return {CQN_WideString("254 (0.10 mm)"), CQN_WideString("508 (0.05 mm)"), CQN_WideString("1016 (0.025 mm)"),
                CQN_WideString("2032 (0.010 mm)")};
    }
    int SelectStepSize() override
    {
        for (std::size_t i = 0; i < kSteps.size(); ++i)
            if (uid == static_cast<std::uint32_t>(kSteps[i]))
                return static_cast<int>(i);
        return 0;
    }
    void ReadStepSize(int entry) override
    {
        if (entry >= 0 && entry < static_cast<int>(kSteps.size()))
            SetResolution(kSteps[static_cast<std::size_t>(entry)]);
    }
    bool ReadRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix) override
    {
        CQN_VeskCutterSettingsRow::ReadRegistryValues(prefs, prefix);
        std::uint32_t steps = uid;
        // A step size below 1 would divide every conversion by nothing.
        if (prefs.ReadDword(CQN_WideString(prefix.ToUtf8() + "_stepsize"), steps) && steps >= 1)
            uid = steps;
        uix = uiy = static_cast<std::int32_t>(uid);
        return true;
    }
    bool WriteRegistryValues(CQN_PrefsManager& prefs, const CQN_WideString& prefix) override
    {
        CQN_VeskCutterSettingsRow::WriteRegistryValues(prefs, prefix);
        (void)prefs.WriteDword(CQN_WideString(prefix.ToUtf8() + "_stepsize"), uid);
        return true;
    }

private:
    static constexpr std::array<int, 4> kSteps = {254, 508, 1016, 2032};
};

std::unique_ptr<CQN_VeskCutterSettings> MakeGraphtecModel(CQN_VeskCutter& brand, const ModelRow& row,
                                                          const char* key)
{
    return std::make_unique<GraphtecModel>(brand, row, key);
}

constexpr ModelRow CQN_VeskCutterSettings_Graphtec{
    .className = "CQN_VeskCutterSettings_Graphtec",
    .parent = &CQN_VeskCutterSettingsBase,
    .hpgl = false,
    .values = {.modelFlags = 0x200015,
               .featuresA = 0x160e117b,
               .featuresB = 0x200,
               .modelBits = 8,
               .bladeOffset = 0,
               .overcut = 0,
               .cutSpeed = 10,
               .cutPressure = 10,
               .penSpeed = 10,
               .penPressure = 10,
               .options = ModelOption::NoBladeValues | ModelOption::NoUserBladePresets |
                          ModelOption::SecondPressure | ModelOption::OptionA},
    .reset = kResetGraphtec,
    .markSets = kMarksGraphtec,
    .marks = MarkReading::BySensor,
    .family = FamilyCode::None,
    .make = &MakeGraphtecModel,
};

// --- DGI, Dika, EastSign, Goldcut --------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Dgi{
    .className = "CQN_VeskCutterSettings_Dgi", .parent = kHpgl, .values = kPlainSignValues, .reset = kResetDgi,
    .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_DgiOm = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_Dgi, "CQN_VeskCutterSettings_DgiOm");
    r.reset = kResetDgiOm;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_Dika{
    .className = "CQN_VeskCutterSettings_Dika",
    .parent = kHpgl,
    .key = "DK",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x160e9d7f,
               .featuresB = 0x200,
               .modelBits = 2,
               .commandLanguage = CommandLanguage::Dmpl,
               .options = ModelOption::SecondPressure},
    .reset = kResetDika,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_EastSign{
    .className = "CQN_VeskCutterSettings_EastSign", .parent = kHpgl, .values = kPlainSignValues,
    .reset = kResetEastSign, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_EastSignECP = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_EastSign, "CQN_VeskCutterSettings_EastSignECP");
    r.reset = Variant(kResetEastSign);
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_Goldcut{
    .className = "CQN_VeskCutterSettings_Goldcut", .parent = kHpgl, .values = kPlainSignValues,
    .reset = kResetGoldcut, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_GoldcutJk = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_Goldcut, "CQN_VeskCutterSettings_GoldcutJk");
    r.reset = Variant(kResetGoldcut);
    return r;
}();

// --- Parvel --------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_ParvelQuvex{
    .className = "CQN_VeskCutterSettings_ParvelQuvex",
    .parent = kHpgl,
    .key = "PARVEL-Quvex",
    .values = {.modelFlags = 0x8007,
               .featuresA = 0x100e8d7f,
               .modelBits = 2,
               .commandLanguage = CommandLanguage::Dmpl},
    .reset = kResetParvel,
    .markSets = kMarksYstrom,
    .marks = MarkReading::ByHand,
};
constexpr ModelRow CQN_VeskCutterSettings_ParvelWexan{
    .className = "CQN_VeskCutterSettings_ParvelWexan",
    .parent = kHpgl,
    .key = "PARVEL-Wexan",
    .values = {.modelFlags = 0x8007, .modelBits = 8, .commandLanguage = CommandLanguage::Dmpl, .markReadFlags = 1},
    .reset = kResetParvelWexan,
    .markSets = kMarksKaspelWexan,
    .marks = MarkReading::BySensor,
};

// --- FlyCut --------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_FlyCut{
    .className = "CQN_VeskCutterSettings_FlyCut", .parent = kHpgl, .values = kFlyCutValues,
    .reset = kResetFlyCut, .markSets = kMarksYstrom, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_FlyCutCz =
    SubclassOf(CQN_VeskCutterSettings_FlyCut, "CQN_VeskCutterSettings_FlyCutCz");
constexpr ModelRow CQN_VeskCutterSettings_FlyCutFy =
    SubclassOf(CQN_VeskCutterSettings_FlyCut, "CQN_VeskCutterSettings_FlyCutFy");
constexpr ModelRow CQN_VeskCutterSettings_FlyCutSg =
    SubclassOf(CQN_VeskCutterSettings_FlyCut, "CQN_VeskCutterSettings_FlyCutSg");
constexpr ModelRow CQN_VeskCutterSettings_FlyCutMc{
    .className = "CQN_VeskCutterSettings_FlyCutMc",
    .parent = kHpgl,
    .key = "MC",
    .values = {.modelFlags = 0x8005, .cutSpeed = 2, .cutPressure = 2, .penSpeed = 2, .penPressure = 2},
    .reset = kResetCutOk,
    .markSets = kMarksGazelle,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsFlyCutMc,
};

// --- Ystrom --------------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Ystrom{
    .className = "CQN_VeskCutterSettings_Ystrom", .parent = kHpgl, .values = kYstromValues,
    .reset = kResetYstrom, .markSets = kMarksPlain, .marks = MarkReading::ByHand};
constexpr ModelRow CQN_VeskCutterSettings_YstromPro = [] {
    ModelRow r = CQN_VeskCutterSettings_Ystrom;
    r.className = "CQN_VeskCutterSettings_YstromPro";
    r.key = "YstromTenvoPro";
    r.values.modelFlags = 0x800b;
    r.values.modelBits = 0;
    r.reset = kResetYstromPro;
    r.markSets = kMarksPemmick;
    r.marks = MarkReading::BySensor;
    return r;
}();

// --- Gerber, Gercutter -------------------------------------------------------------------------------------

constexpr ModelRow CQN_VeskCutterSettings_Gerber{
    .className = "CQN_VeskCutterSettings_Gerber",
    .parent = kHpgl,
    .key = "FasTrack",
    .values = {.modelFlags = 0x5, .featuresA = 0x120e1d7b, .featuresB = 0x200, .options = ModelOption::SecondPressure},
    .reset = kResetGerber,
    .markSets = kMarksRoland,
    .marks = MarkReading::BySensor,
};
constexpr ModelRow CQN_VeskCutterSettings_GerCutter{
    .className = "CQN_VeskCutterSettings_GerCutter",
    .parent = kHpgl,
    .key = "Ger",
    .values = {.modelFlags = 0x8003, .featuresA = 0xc0d7b},
    .reset = kResetGerCutter,
    .marks = MarkReading::None,
};

/// The Vinyl Express Q machines are Graphtec machines under their own keys.
constexpr ModelRow CQN_VeskCutterSettings_VinylExpressQ =
    SubclassOf(CQN_VeskCutterSettings_Graphtec, "CQN_VeskCutterSettings_VinylExpressQ", "Q Series");
constexpr ModelRow CQN_VeskCutterSettings_VinylExpressQE =
    SubclassOf(CQN_VeskCutterSettings_Graphtec, "CQN_VeskCutterSettings_VinylExpressQE", "QE");

} // namespace rows
