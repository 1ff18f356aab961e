// Models of the DORSK cutters: blade offset, overcut and cut quality are
// picked from fixed lists by index, the driver sends them as "TO" and "AS"
// commands, and every model holds two mark sets read by the sensor. The
// DORSK Orbel model uses most of the same operations with its own texts.
#include "cutters/CutterSettingsRow.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

#include <array>

namespace rows {
namespace {

/// Blade offsets by code, millimetres.
constexpr std::array<double, 8> kBladeOffsetsMm = {0.0, 0.175, 0.25, 0.275, 0.3, 0.5, 0.75, 1.0};
constexpr std::array<const char*, 8> kBladeOffsetCommands = {"TO0.000;", "TO0.175;", "TO0.250;", "TO0.275;",
                                                             "TO0.300;", "TO0.500;", "TO0.750;", "TO1.000;"};
constexpr std::array<const char*, 8> kBladeOffsetTexts = {"0.0 (None)", "0.175", "0.25", "0.275",
                                                          "0.3",        "0.5",   "0.75", "1.0"};
constexpr std::array<const char*, 13> kOvercutTexts = {"0.0 (None)", "0.25", "0.50", "0.75", "1.0",  "1.25", "1.50",
                                                       "1.75",       "2.0",  "2.25", "2.50", "2.75", "3.0"};

/// One cut quality: its name and the "AS" command that selects it.
struct Quality
{
    const char* name;
    const char* command;
};
constexpr Quality kQualityF2[] = {{"Fine", "AS0.2;"}, {"Draft", "AS0.7;"}};
constexpr Quality kQualityF4[] = {{"Fine", "AS0.2;"}, {"Normal", "AS0.7;"}, {"Fair", "AS1.4;"}, {"Draft", "AS2.8;"}};
constexpr Quality kQualityF5[] = {
    {"Small Letter", "AS0.2;"}, {"Fine", "AS0.7;"}, {"Normal", "AS1.4;"}, {"Fair", "AS2.8;"}, {"Draft", "AS4.2;"}};

/// The quality list of a family, by its number of entries (the row's variant).
std::span<const Quality> QualityFamily(int family)
{
    switch (family) {
    case 4: return kQualityF4;
    case 5: return kQualityF5;
    default: return kQualityF2;
    }
}

/// One built-in DORSK material: name, speed, pressure, blade offset code.
struct DorskMaterial
{
    const char* name;
    std::int32_t speed;
    std::int32_t pressure;
    std::int32_t offsetCode;
    bool current = false;
};
constexpr DorskMaterial kDorskMaterials[] = {
    {"Cardstock (120lb.)", 3, 14, 2},
    {"Cardstock (250lb.)", 3, 31, 2},
    {"Cardstock (350lb.)", 3, 45, 5},
    {"Copy Paper", 5, 14, 2, true},
    {"Flocked heat transfer", 5, 24, 2},
    {"Heat transfer", 5, 21, 2},
    {"Sign vinyl", 8, 15, 2},
    {"Soft magnet (0.2mm)", 3, 38, 2},
    {"Printable tatoo paper (0.22mm)", 5, 27, 2},
};

/// A material preset that stores the blade offset and overcut as codes.
std::unique_ptr<CQN_VeskCutMaterialPreset> CodedPreset(const char* name, int speed, int pressure, PresetType type,
                                                       int offsetCode)
{
    auto p = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(name), speed, pressure, type);
    p->boi = offsetCode;
    p->ovi = 0;
    p->flags = (p->flags & ~Bit(MaterialFlag::Passes)) | Bit(MaterialFlag::OffsetCode) | Bit(MaterialFlag::OvercutCode);
    return p;
}

/// The DORSK model family. The row's variant is the quality family (2, 4
/// or 5 entries); the returned mark set and the FlexCut style come from the
/// row as for every model.
class DorskModel : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;

    void InitCutToolData(CQN_VeskCutterSettingsToolData& data) override
    {
        data.bl_off = 12;
        data.bl_ov = 40;
        data.multic = 1;
        data.qi = 0;
        data.bl_offi = 2;
        data.bl_ovi = 0;
        data.optionByte = false;
        data.optionWord = 0;
    }
    double BladeOffsetCodeToMm(int code) const override
    {
        return code >= 0 && code < static_cast<int>(kBladeOffsetsMm.size()) ? kBladeOffsetsMm[code] : 0.0;
    }
    double GetBladeOffsetMm(const CQN_VeskCutterSettingsToolData& data) const override
    {
        return BladeOffsetCodeToMm(data.bl_offi);
    }
    double OvercutCodeToMm(int code) const override { return code >= 1 && code <= 12 ? code * 0.25 : 0.0; }
    double GetOvercutMm(const CQN_VeskCutterSettingsToolData& data) const override
    {
        return OvercutCodeToMm(data.bl_ovi);
    }
    int GetOvercutSteps(const CQN_VeskCutterSettingsToolData& data) const override
    {
        const double mm = GetOvercutMm(data);
        return mm > 0 ? static_cast<int>(uix * (mm / 25.4)) : 0;
    }
    bool HasOvercut(const CQN_VeskCutterSettingsToolData& data) const override { return data.bl_ovi > 0; }
    CQN_WideString FormatQuality(const CQN_VeskCutterSettingsToolData& data) const override
    {
        return FormatQualityValue(data.qi);
    }
    CQN_WideString FormatQualityValue(int value) const override
    {
        const auto family = QualityFamily(Row().variant);
        return value >= 0 && value < static_cast<int>(family.size()) ? CQN_WideString(family[value].name)
                                                                     : CQN_WideString();
    }
    std::vector<int> GetCutStyles() const override
    {
        std::vector<int> styles = CQN_VeskCutterSettingsRow::GetCutStyles();
        if (Row().values.options.Has(ModelOption::FlexCut))
            styles.push_back(7);
        return styles;
    }
    ChoiceTexts FillBladeOffsetChoices() override { return Texts(kBladeOffsetTexts); }
    ChoiceTexts FillQualityChoices() override
    {
        ChoiceTexts texts;
        for (const Quality& q : QualityFamily(Row().variant))
            texts.emplace_back(q.name);
        return texts;
    }
    ChoiceTexts FillOvercutChoices() override { return Texts(kOvercutTexts); }
    void AddDefaultBladePresets(CQN_VeskBladePresetManager& manager) override
    {
        manager.AddMachinePreset(MakeBlade("Regular Blade", 2, PresetType::Cut), true);
        manager.AddMachinePreset(MakeBlade("Advanced Blade", 5, PresetType::Cut), false);
        manager.AddMachinePreset(MakeBlade(PenName(), 0, PresetType::Draw), false);
    }
    void BuildMaterialPresets() override
    {
        AddMaterials(OwnMaterialPresets(), true);
        ApplyDefaultMaterialValues(5, 14, 5, 14, 0);
    }
    std::string GetQualityCommand(const CQN_VeskCutterSettingsToolData& data) const override
    {
        const auto family = QualityFamily(Row().variant);
        return data.qi >= 0 && data.qi < static_cast<int>(family.size()) ? family[data.qi].command : "AS0.2;";
    }
    std::string GetBladeOffsetCommand(const CQN_VeskCutterSettingsToolData& data) const override
    {
        const int code = data.bl_offi;
        return code >= 0 && code < static_cast<int>(kBladeOffsetCommands.size()) ? kBladeOffsetCommands[code]
                                                                                 : "TO0.000;";
    }

protected:
    [[nodiscard]] virtual const char* PenName() const { return "Pen"; }
    template <std::size_t N>
    static ChoiceTexts Texts(const std::array<const char*, N>& list)
    {
        return ChoiceTexts(list.begin(), list.end());
    }
    static std::unique_ptr<CQN_VeskBladePreset> MakeBlade(const char* name, int code, PresetType type)
    {
        return std::make_unique<CQN_VeskBladePreset>(CQN_WideString(name), code, 0, Bit(BladeFlag::OffsetCode),
                                                     type);
    }
    static std::uint32_t Bit(BladeFlag f) { return static_cast<std::uint32_t>(f); }

    /// The nine materials, then the pen linked to the built-in draw preset.
    void AddMaterials(CQN_VeskCutMaterialPresetManager& manager, bool copyPaperCurrent, bool penCurrent = false)
    {
        for (const DorskMaterial& m : kDorskMaterials)
            manager.AddMachinePreset(CodedPreset(m.name, m.speed, m.pressure, PresetType::Cut, m.offsetCode),
                                     m.current && copyPaperCurrent);
        auto pen = CodedPreset("Pen", 3, 30, PresetType::Draw, 0);
        pen->AssignBladePreset(&OwnBladePresets().CustomDraw());
        manager.AddMachinePreset(std::move(pen), penCurrent);
    }
};

/// The Orbel: its own texts with units, "Pen / Tool", no pen material, and
/// no blade offset command for a pen.
class DorskOrbelModel : public DorskModel
{
public:
    using DorskModel::DorskModel;

    ChoiceTexts FillBladeOffsetChoices() override
    {
        ChoiceTexts texts{CQN_WideString("0.0 (None)")};
        for (std::size_t i = 1; i < kBladeOffsetTexts.size(); ++i)
            texts.push_back(CQN_WideString(std::string(kBladeOffsetTexts[i]) + " mm"));
        return texts;
    }
    ChoiceTexts FillOvercutChoices() override
    {
        ChoiceTexts texts{CQN_WideString("0.0 (None)")};
        for (std::size_t i = 1; i < kOvercutTexts.size(); ++i)
            texts.push_back(CQN_WideString(std::string(kOvercutTexts[i]) + " mm"));
        return texts;
    }
    void BuildMaterialPresets() override
    {
        CQN_VeskCutMaterialPresetManager& manager = OwnMaterialPresets();
        for (const DorskMaterial& m : kDorskMaterials)
            manager.AddMachinePreset(CodedPreset(m.name, m.speed, m.pressure, PresetType::Cut, m.offsetCode),
                                     m.current);
        for (CQN_VeskCutMaterialPreset* custom : {&manager.CustomCut(), &manager.CustomDraw()}) {
            custom->speed = 5;
            custom->pressure = 14;
            custom->Set(MaterialFlag::Speed);
            custom->Set(MaterialFlag::Pressure);
        }
    }
    std::string GetBladeOffsetCommand(const CQN_VeskCutterSettingsToolData& data) const override
    {
        if (data.GetToolKind() == ToolKind::Pen)
            return "TO0.000;";
        return DorskModel::GetBladeOffsetCommand(data);
    }

protected:
    [[nodiscard]] const char* PenName() const override { return "Pen / Tool"; }
};

/// The "DOVRIN II-CR": a second holder for creasing with its own presets.
class DorskDovrinIICrModel : public DorskModel
{
public:
    using DorskModel::DorskModel;

    /// New cut records carry no blade offset, overcut or codes.
    void InitCutToolData(CQN_VeskCutterSettingsToolData& data) override
    {
        CQN_VeskCutterSettings::InitDrawToolData(data);
    }
    void AddDefaultBladePresets(CQN_VeskBladePresetManager&) override {}
    void BuildMaterialPresets() override
    {
        for (int holder = 0; holder < 2; ++holder) {
            CQN_VeskCutMaterialPresetManager& manager = *GetHolderMaterialPresetManager(holder);
            AddMaterials(manager, holder == 0, true);
            auto crease = CodedPreset("Creasing", 10, 40, PresetType::Draw, 0);
            crease->crs = true;
            crease->Set(MaterialFlag::Crs);
            CQN_VeskBladePreset* draw = OwnBladePresets().Current();
            if (draw == nullptr || draw->type != PresetType::Draw)
                draw = &OwnBladePresets().CustomDraw();
            crease->AssignBladePreset(draw);
            manager.AddMachinePreset(std::move(crease), holder == 1);
            ApplyDefaultMaterialValues(5, 14, 5, 14, 0);
        }
    }
};

// --- rows ----------------------------------------------------------------------------------------

constexpr ModelValues kDorskValues{
    .modelFlags = 0x8000004,
    .modelFlags2 = 6,
    .featuresA = 0x17ee717b,
    .featuresB = 0x240,
    .modelBits = 8,
    .markReadFlags = 1,
    .options = ModelOption::AllowNegative | ModelOption::SecondPressure | ModelOption::JobsPerHolder |
               ModelOption::OptionA | ModelOption::OptionB,
    .bladeFlags = 12,
    // Blade offset and overcut are kept as codes of the lists, with the quality.
    .materialFlagsClear = Bit(MaterialFlag::Offset) | Bit(MaterialFlag::Overcut),
    .materialFlagsSet = Bit(MaterialFlag::OffsetCode) | Bit(MaterialFlag::OvercutCode) | Bit(MaterialFlag::Quality),
};

/// The DORSK reset; the subclasses ignore the mask and reset every group.
constexpr ResetRow kResetDorsk{
    .kinds = CB::Usb | CB::Serial | CB::Tcp | CB::Printer,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork, CK::AirPrint, CK::Tcp}),
    .runtimeWordC = 1,
    .comm = CommRow{.baud = 9600, .handshake = 4, .tcpPort = 9100},
};
constexpr ResetRow kResetDorskAll = [] {
    ResetRow r = kResetDorsk;
    r.allGroups = true;
    return r;
}();
constexpr ResetRow kResetDorskOrbel = [] {
    ResetRow r = kResetDorsk;
    r.kinds = CB::Usb | CB::Serial | CB::Printer;
    r.ports = Ports({CK::Usb, CK::Serial, CK::Parallel, CK::Bluetooth, CK::LocalNetwork, CK::AirPrint});
    r.comm->tcpPort = std::optional<std::uint32_t>(); // a fresh empty value, which constant evaluation can copy
    return r;
}();

constexpr MarkSetRow kMarksDorsk[] = {{.kind = MarkSetKind::AutoScanDorsk}, {.kind = MarkSetKind::AutoScanDorsk2}};
constexpr MarkSetRow kMarksDorskOrbel[] = {{.kind = MarkSetKind::AutoScanDorskOrbel}};

constexpr const char* kHoldersCreasing[] = {"1 (right)", "2 (left-Creasing)"};

/// A DORSK subclass: quality family, returned mark set, FlexCut.
constexpr ModelRow Dorsk(const char* className, int quality, int markSet = 0, bool flexCut = false)
{
    ModelRow r{
        .className = className,
        .parent = &CQN_VeskCutterSettings_Dorsk,
        .values = kDorskValues,
        .reset = kResetDorskAll,
        .markSets = kMarksDorsk,
        .returnedMarkSet = markSet,
        .marks = MarkReading::BySensor,
        .make = &Make<DorskModel>,
        .variant = quality,
    };
    if (flexCut)
        r.values.options |= ModelOption::FlexCut;
    return r;
}

/// The barcode models: the "Barcode" box and the second option word.
constexpr MarkSetRow kMarksDorskCode39[] = {{.kind = MarkSetKind::AutoScanDorsk},
                                            {.kind = MarkSetKind::AutoScanDorsk2, .barcodeKind = 1}};
constexpr MarkSetRow kMarksDorskDigits[] = {{.kind = MarkSetKind::AutoScanDorsk},
                                            {.kind = MarkSetKind::AutoScanDorsk2, .barcodeKind = 2}};
/// Corvane VI and Halden VI give their second set two distances, 159 mm and 215 mm.
constexpr std::array<double, 2> kBarcodeDistances{159 / 25.4, 215 / 25.4};
constexpr MarkSetRow kMarksDorskCode39Distances[] = {
    {.kind = MarkSetKind::AutoScanDorsk},
    {.kind = MarkSetKind::AutoScanDorsk2, .barcodeKind = 1, .barcodeDistances = kBarcodeDistances}};
constexpr MarkSetRow kMarksDorskDigitsDistances[] = {
    {.kind = MarkSetKind::AutoScanDorsk},
    {.kind = MarkSetKind::AutoScanDorsk2, .barcodeKind = 2, .barcodeDistances = kBarcodeDistances}};

/// The models that print a job's bar code: the "Barcode" box of the cutter
/// setup, and the kind of code their second mark set prints.
constexpr ModelRow Barcode(ModelRow r, int kind)
{
    r.values.modelFlags |= 0x20000000;
    r.values.modelFlags2 |= 1;
    r.markSets = kind == 1 ? std::span<const MarkSetRow>(kMarksDorskCode39) : std::span<const MarkSetRow>(kMarksDorskDigits);
    return r;
}

/// A bar-code model whose second set also holds the two distances.
constexpr ModelRow WithDistances(ModelRow r)
{
    r.markSets = r.markSets[1].barcodeKind == 1 ? std::span<const MarkSetRow>(kMarksDorskCode39Distances)
                                                : std::span<const MarkSetRow>(kMarksDorskDigitsDistances);
    return r;
}

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_Dorsk{
    .className = "CQN_VeskCutterSettings_Dorsk",
    .parent = kHpgl,
    .values = kDorskValues,
    .reset = kResetDorsk,
    .markSets = kMarksDorsk,
    .marks = MarkReading::BySensor,
    .make = &Make<DorskModel>,
    .variant = 2,
};

constexpr ModelRow CQN_VeskCutterSettings_DorskQt24 = Dorsk("CQN_VeskCutterSettings_DorskQt24", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskFalmor = Dorsk("CQN_VeskCutterSettings_DorskFalmor", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskQuenby = Dorsk("CQN_VeskCutterSettings_DorskQuenby", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskBrisen24 = Dorsk("CQN_VeskCutterSettings_DorskBrisen24", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskBrisen24LX = Dorsk("CQN_VeskCutterSettings_DorskBrisen24LX", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskBrisenII24 = Dorsk("CQN_VeskCutterSettings_DorskBrisenII24", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskBrisenII24LX =
    Dorsk("CQN_VeskCutterSettings_DorskBrisenII24LX", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskBrisenPro = Dorsk("CQN_VeskCutterSettings_DorskBrisenPro", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskBrisenProII = Dorsk("CQN_VeskCutterSettings_DorskBrisenProII", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskTarsil = Dorsk("CQN_VeskCutterSettings_DorskTarsil", 2);
constexpr ModelRow CQN_VeskCutterSettings_DorskCorvaneII = Dorsk("CQN_VeskCutterSettings_DorskCorvaneII", 5);
constexpr ModelRow CQN_VeskCutterSettings_DorskCorvaneIII = Dorsk("CQN_VeskCutterSettings_DorskCorvaneIII", 5);
constexpr ModelRow CQN_VeskCutterSettings_DorskCorvaneIV = Dorsk("CQN_VeskCutterSettings_DorskCorvaneIV", 5);
constexpr ModelRow CQN_VeskCutterSettings_DorskDovrin = Dorsk("CQN_VeskCutterSettings_DorskDovrin", 5);
constexpr ModelRow CQN_VeskCutterSettings_DorskCorvaneV = Dorsk("CQN_VeskCutterSettings_DorskCorvaneV", 5, 0, true);
constexpr ModelRow CQN_VeskCutterSettings_DorskCorvaneVLX =
    Dorsk("CQN_VeskCutterSettings_DorskCorvaneVLX", 5, 1, true);
constexpr ModelRow CQN_VeskCutterSettings_DorskCorvaneVI =
    WithDistances(Barcode(Dorsk("CQN_VeskCutterSettings_DorskCorvaneVI", 5, 1, true), 1));
/// The brand constructor adds the after-cut action to the "DOVRIN II".
constexpr ModelRow CQN_VeskCutterSettings_DorskDovrinII = [] {
    ModelRow r = Barcode(Dorsk("CQN_VeskCutterSettings_DorskDovrinII", 5, 1, true), 2);
    r.values.featuresA |= 0x10000;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_DorskDovrinIICr = [] {
    ModelRow r = Dorsk("CQN_VeskCutterSettings_DorskDovrinIICr", 5, 1);
    r.key = "DOVRIN II-CR";
    r.values.featuresA |= 0x10000;
    r.values.holders = 2;
    r.values.options |= ModelOption::SecondHolderPresets;
    r.holderNames = kHoldersCreasing;
    r.make = &Make<DorskDovrinIICrModel>;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_DorskHaldenII = Dorsk("CQN_VeskCutterSettings_DorskHaldenII", 4);
constexpr ModelRow CQN_VeskCutterSettings_DorskHaldenIII = Dorsk("CQN_VeskCutterSettings_DorskHaldenIII", 4);
constexpr ModelRow CQN_VeskCutterSettings_DorskHaldenIIIDX =
    Dorsk("CQN_VeskCutterSettings_DorskHaldenIIIDX", 4);
constexpr ModelRow CQN_VeskCutterSettings_DorskHaldenIVLX =
    Dorsk("CQN_VeskCutterSettings_DorskHaldenIVLX", 4, 1, true);
constexpr ModelRow CQN_VeskCutterSettings_DorskHaldenV = Dorsk("CQN_VeskCutterSettings_DorskHaldenV", 4, 1, true);
constexpr ModelRow CQN_VeskCutterSettings_DorskHaldenVI =
    WithDistances(Barcode(Dorsk("CQN_VeskCutterSettings_DorskHaldenVI", 4, 1, true), 2));

constexpr ModelRow CQN_VeskCutterSettings_DorskOrbel = [] {
    ModelRow r{
        .className = "CQN_VeskCutterSettings_DorskOrbel",
        .parent = kHpgl,
        .key = "Orbel",
        .values = kDorskValues,
        .reset = kResetDorskOrbel,
        .markSets = kMarksDorskOrbel,
        .marks = MarkReading::BySensor,
        .make = &Make<DorskOrbelModel>,
        .variant = 2,
    };
    r.values.modelFlags2 = 0;
    r.values.featuresA = 0x17fe317b;
    r.values.options = ModelOption::AllowNegative | ModelOption::SecondPressure | ModelOption::OptionA |
                       ModelOption::OptionB;
    return r;
}();

/// The Mutoh "VC": the Corvane IV machine, answering the second DORSK set.
constexpr ModelRow CQN_VeskCutterSettings_MutohValueCut = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_DorskCorvaneIV, "CQN_VeskCutterSettings_MutohValueCut");
    r.returnedMarkSet = 1;
    return r;
}();

} // namespace rows
