// Models of the SkyCut family, which other brands reuse, and the MoMo model
// that behaves like them: two holders' presets, mark sets chosen by the
// layout, and a camera or laser offset calibration kept in settings
// attributes of their own.
#include "cutters/CutterSettingsRow.h"
#include "cutters/CutterXml.h"
#include "cutters/catalogue/CalibratedModel.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

namespace rows {

CalibratedModel::CalibratedModel(CQN_VeskCutter& brand, const ModelRow& row, const char* key)
    : CQN_VeskCutterSettingsRow(brand, row, key)
{
}

bool CalibratedModel::ResetDefaults(std::uint32_t mask)
{
    CQN_VeskCutterSettingsRow::ResetDefaults(mask);
    factory_x = kFactoryCalX;
    factory_y = kFactoryCalY;
    cylinder_mode = false;
    enable_motor = false;
    if (mask & static_cast<std::uint32_t>(ResetGroup::LaserOffset)) {
        zo_calx = zo_calxa = factory_x;
        zo_caly = zo_calya = factory_y;
    }
    if (mask & static_cast<std::uint32_t>(ResetGroup::CutOptions)) {
        aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
        aftercut_adv = 1.0;
        cut_sel = cut_mh = cut_mv = false;
    }
    return true;
}

bool CalibratedModel::WriteSettingsXmlExtra(CQN_XmlWriter& w)
{
    cutxml::Put(w, "\" cylinder_mode=\"");
    cutxml::PutBool(w, cylinder_mode);
    cutxml::Put(w, "\" enable_motor=\"");
    cutxml::PutBool(w, enable_motor);
    cutxml::Put(w, "\" zo_cal=\"");
    cutxml::PutBool(w, zo_cal);
    for (const auto& [name, value] : {std::pair{"zo_calx", zo_calx}, std::pair{"zo_caly", zo_caly},
                                      std::pair{"zo_calxa", zo_calxa}, std::pair{"zo_calya", zo_calya}}) {
        cutxml::Put(w, "\" ");
        cutxml::Put(w, name);
        cutxml::Put(w, "=\"");
        cutxml::PutInt(w, value);
    }
    return true;
}

bool CalibratedModel::ReadSettingsXmlExtra(const CQN_XmlNode& e)
{
    cutxml::ReadBool(e, "cylinder_mode", cylinder_mode);
    cutxml::ReadBool(e, "enable_motor", enable_motor);
    lx = ly = 0;
    cutxml::ReadInt(e, "zo_calx", zo_calx);
    cutxml::ReadInt(e, "zo_caly", zo_caly);
    cutxml::ReadInt(e, "zo_calxa", zo_calxa);
    cutxml::ReadInt(e, "zo_calya", zo_calya);
    cutxml::ReadBool(e, "zo_cal", zo_cal);
    return true;
}

namespace {

constexpr ResetRow kResetSkyCut{
    .kinds = CB::Usb | CB::Serial | CB::Tcp | CB::Printer,
    .softSpeed = false,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 115200, .handshake = 4, .tcpPort = 8080},
};
constexpr ResetRow kResetMoMo = [] {
    ResetRow r = kResetSkyCut;
    r.kinds = CB::Usb | CB::Tcp | CB::Printer;
    r.last = CK::Serial;
    return r;
}();

constexpr MarkSetRow kMarksSkyCut[] = {{.kind = MarkSetKind::SkyCut}, {.kind = MarkSetKind::SkyCutCircle}};
constexpr MarkSetRow kMarksSkyCutA3[] = {{.kind = MarkSetKind::SkyCut},
                                         {.kind = MarkSetKind::SkyCutCircle},
                                         {.kind = MarkSetKind::SkyCutA3},
                                         {.kind = MarkSetKind::SkyCutA3Circle}};
constexpr MarkSetRow kMarksMoMo[] = {{.kind = MarkSetKind::SkyCut}};

/// List K: copy paper with its up speed and second pressure, and a pen.
constexpr MaterialRow kMaterialsSkyCut[] = {
    {.name = "Copy Paper", .speed = 10, .pressure = 50, .current = true, .secondPressure = 30, .upSpeed = 10},
    {.name = "Pen", .speed = 10, .pressure = 50, .type = PresetType::Draw, .current = true,
     .holder = MaterialHolder::DefaultDraw},
};
constexpr MaterialRow kMaterialsMoMo[] = {
    {.name = "Copy Paper", .speed = 10, .pressure = 50, .current = true, .upSpeed = 10},
    {.name = "Pen", .speed = 10, .pressure = 50, .type = PresetType::Draw, .current = true,
     .holder = MaterialHolder::DefaultDraw},
};
/// List S (Siser): every preset of the cut type with up speed 10.
constexpr MaterialRow S(const char* name, int speed, int pressure, int second, bool current = false)
{
    return {.name = name, .speed = speed, .pressure = pressure, .current = current, .secondPressure = second,
            .upSpeed = 10};
}
constexpr MaterialRow kMaterialsSiser[] = {
    S("Cardstock (65lb/176gsm)", 10, 40, 30),
    S("Cardstock (80lb/216gsm)", 10, 43, 30),
    S("Cardstock (100lb/270gsm)", 8, 45, 30),
    S("Cardstock (110lb/300gsm)", 8, 60, 30),
    S("Cardstock (130lb/350gsm)", 8, 70, 30),
    S("Copy Paper", 10, 40, 30, true),
    S("Heat-Transfer Vinyl", 10, 15, 15),
    S("Heat-Transfer Vinyl (Aurora)", 4, 25, 15),
    S("Heat-Transfer Vinyl (Brick 600)", 4, 25, 15),
    S("Heat-Transfer Vinyl (ColorPrint Extra PU)", 8, 20, 15),
    S("Heat-Transfer Vinyl (Diamond Dust)", 4, 25, 15),
    S("Heat-Transfer Vinyl (DigiBrick)", 4, 45, 15),
    S("Heat-Transfer Vinyl (Easy Glow)", 8, 20, 15),
    S("Heat-Transfer Vinyl (Easy Puff)", 4, 25, 15),
    S("Heat-Transfer Vinyl (Easy Puff Metallic)", 4, 25, 15),
    S("Heat-Transfer Vinyl (EasyPatterns Plus Glow)", 8, 25, 15),
    S("Heat-Transfer Vinyl (EasyReflective)", 8, 20, 15),
    S("Heat-Transfer Vinyl (EasySubli)", 8, 20, 15),
    S("Heat-Transfer Vinyl (Hi-5 Print Matte)", 8, 20, 15),
    S("Heat-Transfer Vinyl (S-Print)", 8, 20, 15),
    S("Heat-Transfer Vinyl (SparklePrint)", 4, 25, 15),
    S("Heat-Transfer Vinyl (StripFlock Pro)", 8, 20, 15),
    S("Heat-Transfer Vinyl (Sublithin Soft)", 4, 25, 15),
    S("Heat-Transfer Vinyl (Twinkle)", 4, 25, 15),
    S("Pressure-Sensitive Vinyl", 10, 15, 15),
    S("Pressure-Sensitive Vinyl (Blackboard)", 8, 20, 15),
    S("Pressure-Sensitive Vinyl (Glitter)", 8, 20, 15),
    S("Stencil Material", 6, 110, 15),
    S("Sticker Paper", 10, 15, 10),
    S("Vellum", 10, 75, 15),
    {.name = "Pen", .speed = 10, .pressure = 50, .type = PresetType::Draw, .current = true,
     .holder = MaterialHolder::DefaultDraw},
};

/// Every model of this file is driven by the SkyCut driver or the Siser one
/// built on it, which load and send a firmware image: their setup dialog
/// offers "Update Firmware".
constexpr std::uint32_t kFirmwareUpdate = static_cast<std::uint32_t>(ModelFlag::UpdateFirmware);

constexpr ModelValues kSkyCutValues{
    .modelFlags = 0x24808007 | kFirmwareUpdate,
    .featuresA = 0x162ebd7f,
    .featuresB = 0x220,
    .modelBits = 0x10008,
    .cutSpeed = 10,
    .cutPressure = 50,
    .secondPressure = 30,
    .penSpeed = 10,
    .penPressure = 40,
    .options = ModelOption::AllowNegative | ModelOption::SecondPressure | ModelOption::JobsPerHolder |
               ModelOption::UpSpeed | ModelOption::SecondHolderPresets,
};

/// A SkyCut model as its brand gives it: speeds 4, pressures 80, and two
/// holders where the machine has them.
constexpr ModelRow Heavy(const char* className, int holders)
{
    ModelRow r{
        .className = className,
        .parent = &CQN_VeskCutterSettings_SkyCut,
        .values = kSkyCutValues,
        .reset = kResetSkyCut,
        .markSets = kMarksSkyCut,
        .secondSetLayout = 15,
        .marks = MarkReading::BySensor,
        .materials = kMaterialsSkyCut,
        .holderNames = kHoldersLeftRight,
        .make = &Make<CalibratedModel>,
    };
    r.values.cutSpeed = 4;
    r.values.cutPressure = 80;
    r.values.penSpeed = 4;
    r.values.penPressure = 80;
    r.values.holders = holders;
    return r;
}

/// The Glimtor: the SkyCut machine on the network, without an after-cut
/// action, with its own two materials.
constexpr MaterialRow kMaterialsGlimtor[] = {
    {.name = "Copy Paper", .speed = 400, .pressure = 70, .current = true, .upSpeed = 400},
    {.name = "Pen", .speed = 400, .pressure = 60, .type = PresetType::Draw, .current = true,
     .holder = MaterialHolder::DefaultDraw},
};

class GlimtorModel : public CalibratedModel
{
public:
    using CalibratedModel::CalibratedModel;
    bool ResetDefaults(std::uint32_t mask) override
    {
        CalibratedModel::ResetDefaults(mask);
        if (mask & static_cast<std::uint32_t>(ResetGroup::CutOptions))
            aftercut = static_cast<std::int32_t>(AfterCut::Nothing);
        last_kind = static_cast<std::int32_t>(ConnKind::Tcp);
        return true;
    }
    void ResetMaterialPresets(CQN_VeskCutMaterialPresetManager& manager) override
    {
        AddMaterialTable(manager, kMaterialsGlimtor);
        ApplyDefaultMaterialValues(400, 70, 400, 70, 0);
    }
};

} // namespace

constexpr ModelRow CQN_VeskCutterSettings_SkyCut{
    .className = "CQN_VeskCutterSettings_SkyCut",
    .parent = kHpgl,
    .values = kSkyCutValues,
    .reset = kResetSkyCut,
    .markSets = kMarksSkyCut,
    .secondSetLayout = 15,
    .marks = MarkReading::BySensor,
    .materials = kMaterialsSkyCut,
    .holderNames = kHoldersLeftRight,
    .make = &Make<CalibratedModel>,
};
/// The A3 answers its own pair of sets; the SkyCut pair stays unused.
constexpr ModelRow CQN_VeskCutterSettings_SkyCutA3 = [] {
    ModelRow r = Heavy("CQN_VeskCutterSettings_SkyCutA3", 1);
    r.key = "A3";
    r.markSets = kMarksSkyCutA3;
    r.returnedMarkSet = 2;
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_SkyCutC = Heavy("CQN_VeskCutterSettings_SkyCutC", 1);
constexpr ModelRow CQN_VeskCutterSettings_SkyCutD = Heavy("CQN_VeskCutterSettings_SkyCutD", 2);
constexpr ModelRow CQN_VeskCutterSettings_SkyCutEV = Heavy("CQN_VeskCutterSettings_SkyCutEV", 2);
constexpr ModelRow CQN_VeskCutterSettings_SkyCutF = Heavy("CQN_VeskCutterSettings_SkyCutF", 2);
constexpr ModelRow CQN_VeskCutterSettings_SkyCutJD = Heavy("CQN_VeskCutterSettings_SkyCutJD", 2);
constexpr ModelRow CQN_VeskCutterSettings_SkyCutV = Heavy("CQN_VeskCutterSettings_SkyCutV", 1);
constexpr ModelRow CQN_VeskCutterSettings_SkyCutVH = Heavy("CQN_VeskCutterSettings_SkyCutVH", 1);
/// The Artisan answers no mark set.
constexpr ModelRow CQN_VeskCutterSettings_SkyCutArtisan = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_SkyCut, "CQN_VeskCutterSettings_SkyCutArtisan");
    r.secondSetLayout = decltype(r.secondSetLayout)(); // a fresh empty value, which constant evaluation can copy
    r.returnedMarkSet = -1;
    r.marks = MarkReading::None;
    return r;
}();
/// The MUSE "ARTisan": speeds 4, pressures 80, no "Print+Cut".
constexpr ModelRow CQN_VeskCutterSettings_SkyCutArtisanMuse = [] {
    ModelRow r = CQN_VeskCutterSettings_SkyCutArtisan;
    r.values.cutSpeed = 4;
    r.values.cutPressure = 80;
    r.values.penSpeed = 4;
    r.values.penPressure = 80;
    r.values.featuresA &= ~static_cast<std::uint32_t>(FeatureA::PrintAndCut);
    return r;
}();
constexpr ModelRow CQN_VeskCutterSettings_SkyCutSiser = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_SkyCut, "CQN_VeskCutterSettings_SkyCutSiser");
    r.materials = kMaterialsSiser;
    return r;
}();

constexpr ModelRow CQN_VeskCutterSettings_MoMo{
    .className = "CQN_VeskCutterSettings_MoMo",
    .parent = kHpgl,
    .values = {.modelFlags = 0x808007 | kFirmwareUpdate,
               .featuresA = 0x162ebd7f,
               .featuresB = 0x220,
               .modelBits = 8,
               .holders = 2,
               .cutSpeed = 10,
               .cutPressure = 50,
               .penSpeed = 10,
               .penPressure = 50,
               .options = ModelOption::SecondPressure | ModelOption::SecondHolderPresets},
    .reset = kResetMoMo,
    .markSets = kMarksMoMo,
    .marks = MarkReading::BySensor,
    .materials = kMaterialsMoMo,
    .materialBuild = MaterialBuild::BothHolders,
    .holderNames = kHoldersLeftRight,
    .make = &Make<CalibratedModel>,
};

/// Its network address is not known: the tcp record keeps an empty path.
constexpr ModelRow CQN_VeskCutterSettings_BrondelGlimtor = [] {
    ModelRow r = SubclassOf(CQN_VeskCutterSettings_SkyCut, "CQN_VeskCutterSettings_BrondelGlimtor", "Glimtor");
    r.reset.last = CK::Tcp;
    r.materials = kMaterialsGlimtor;
    r.make = &Make<GlimtorModel>;
    return r;
}();

/// The Siser machines as their brand gives them: speeds 4, pressures 80,
/// negative coordinates, advance and rewind, the second speed slider and
/// the area test.
constexpr ModelRow CQN_VeskCutterSettings_SkyCutSiserMachine = [] {
    ModelRow r = CQN_VeskCutterSettings_SkyCutSiser;
    r.values.cutSpeed = 4;
    r.values.cutPressure = 80;
    r.values.penSpeed = 4;
    r.values.penPressure = 80;
    r.values.options |= ModelOption::AllowNegative | ModelOption::AdvanceRewind;
    r.values.featuresB |= 0x820;
    return r;
}();

} // namespace rows
