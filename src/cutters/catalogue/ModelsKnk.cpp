// Models of the KNK brand, all of one family with a material list each, and
// the KNK Force with two tool holders, a tool that moves up and down, a
// network connection and marks found by its camera.
#include "cutters/Cutter.h"
#include "cutters/CutterSettingsRow.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutters/catalogue/Models.h"
#include "cutters/catalogue/SharedRows.h"

#include <algorithm>
#include <array>

namespace rows {
namespace {

// Builds the compile-time rows that describe each KNK model: reset values, material lists, mark
// sets and the model rows that join them. Small constexpr functions fill the repeated parts, so a
// model states just what differs from its family. The rows refer to the material tables instead of
// holding them, so the tables are constants at namespace scope. The Force has its own run-time
// class, reached through `make`, because its mark set, depth lists and custom presets depend on
// the current settings or on shared depth and z-speed constants.
constexpr ResetRow kResetKnk{
    .laserX = 572,
    .laserY = 952,
    .kinds = CB::Usb | CB::Serial | CB::Bluetooth,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 57600, .handshake = 5, .tcpPort = 8080},
};
// Copies the family reset and changes the baud rate alone, so the port 8080, the handshake 5 and
// the laser offsets 572, 952 follow later edits of `kResetKnk`. The change goes through `comm->`,
// so the source row must have a comm row.
constexpr ResetRow kResetKnkMaxxAir = [] {
    ResetRow r = kResetKnk;
    r.comm->baud = 38400;
    return r;
}();
// Both Zing models use this row. The laser offsets change to 40, 910; the link stays at the
// family's 57600 baud.
constexpr ResetRow kResetKnkZing = [] {
    ResetRow r = kResetKnk;
    r.laserX = 40;
    r.laserY = 910;
    return r;
}();
// Written out in full instead of copied from `kResetKnk`, since the network is its one connection
// kind. `last` names the same kind, and the two must go on agreeing.
constexpr ResetRow kResetKnkForce{
    .laserX = 850,
    .laserY = 228,
    .kinds = ConnBits(CB::Tcp),
    .last = CK::Tcp,
    .softSpeed = true,
    .cutMode = 0,
    .regMark = std::nullopt,
    .secondToolX = 0,
    .secondToolY = 1778,
    .ports = kPortsFiveTcp,
    .comm = CommRow{.baud = 57600, .handshake = 5, .tcpPort = 54322},
};

/// A material with passes; 0 passes leaves the preset's own.
constexpr MaterialRow M(const char* name, int speed, int pressure, int passes = 0, bool current = false)
{
    // `type` and `holder` are not set here, so a material keeps the defaults of `MaterialRow`;
    // only `Pen` marks an entry as a drawing preset.
    MaterialRow r{.name = name, .speed = speed, .pressure = pressure, .current = current};
    // The 0 also serves as a filler for reaching `current`: M("Copy Paper", 10, 50, 0, true) sets
    // no passes, while M("Cardstock (Thick)", 4, 110, 2) sets 2.
    if (passes != 0)
        r.passes = passes;
    return r;
}
/// The closing pen of every KNK list, with its up speed.
constexpr MaterialRow Pen(int speed, int pressure, int upSpeed)
{
    // The type and the holder belong together: a pen entry is a drawing preset and goes to the
    // custom drawing holder. It is not marked as current.
    return {.name = "Pen",
            .speed = speed,
            .pressure = pressure,
            .type = PresetType::Draw,
            .upSpeed = upSpeed,
            .holder = MaterialHolder::CustomDraw};
}

// The list of the family row itself; the models built by `KnkModel` pass their own.
constexpr MaterialRow kMaterialsKnk[] = {M("Copy Paper", 10, 50, 0, true), Pen(10, 30, 10)};
// Shared by the Groovee and the Maxx, so an edit changes both. The current entry has speed 4 and
// pressure 80, the same as the defaults that `Knk(4, 80)` gives these two models.
constexpr MaterialRow kMaterialsMaxx[] = {
    M("Cardstock (Thin)", 4, 80, 0, true),
    M("Cardstock (Medium)", 4, 95),
    M("Cardstock (Thick)", 4, 110, 2),
    M("Craft Plastic (0.02\")", 2, 160, 2),
    M("Fabric (Cotton)", 8, 130, 2),
    M("Felt (Wool Blend)", 4, 100, 3),
    M("Craft Foam", 3, 25, 2),
    M("Gum Paste", 2, 15),
    M("Grungeboard", 2, 160, 2),
    M("Heat Transfer Vinyl", 3, 60),
    M("Magnet (Self Adhesive)", 5, 90, 2),
    M("Mylar (0.007\")", 5, 110, 2),
    M("Paper (Copy/Printer)", 6, 50),
    M("Rhinestone (Green Rubber)", 4, 75, 2),
    M("Rhinestone (Flock)", 4, 80),
    M("Shrinky Dink", 3, 130),
    M("Vellum (Light)", 7, 60),
    M("Vinyl", 5, 30),
    Pen(4, 40, 4),
};
/// Three entries are added as current; the last of them stays current.
constexpr MaterialRow kMaterialsMaxxAir[] = {
    M("Acetate (5 mil)", 88, 55, 0, true),
    M("Aluminum (Soca Can)", 11, 170, 0, true),
    M("Cardstock (Thin)", 68, 55, 0, true),
    M("Cardstock (Medium)", 68, 75),
    M("Cardstock (Thick)", 48, 95),
    M("Chipboard (0.02\")", 48, 120, 2),
    M("Chipboard (0.03\")", 28, 175, 2),
    M("Craft Foam", 48, 10),
    M("Craft Plastic (0.02\")", 48, 180, 2),
    M("Fabric (Cotton)", 48, 75, 2),
    M("Fabric (Denim)", 48, 160, 2),
    M("Felt (Wool Blend)", 32, 75),
    M("Magnet (0.035\")", 68, 180),
    M("Paper (Copy/Printer)", 48, 15),
    M("Posterboard", 88, 75),
    M("Rhinestone (Flock)", 20, 60, 2),
    M("Vellum (Light)", 88, 20),
    M("Vellum (Heavy)", 88, 70),
    M("Vinyl", 68, 10),
    Pen(50, 40, 50),
};
// The current entry, speed 8 and pressure 14, equals the defaults in `Knk(8, 14)`; change the two
// together.
constexpr MaterialRow kMaterialsXl[] = {
    M("Cardstock (Thin)", 8, 14, 0, true),
    M("Cardstock (Medium)", 8, 18),
    M("Cardstock (Thick)", 8, 24, 2),
    M("Chipboard (0.02\")", 4, 27),
    M("Chipboard (0.03\")", 4, 31, 2),
    M("Fabric (Cotton)", 8, 26, 2),
    M("Heat Transfer Vinyl", 8, 21),
    M("Paper (Copy/Printer)", 8, 12),
    M("Vellum (Light)", 8, 14),
    Pen(6, 10, 6),
};
/// The Zing lists: the same entries, at the slow (Zing) or fast (Zing Air) speed.
struct ZingEntry
{
    // The text is stored as a pointer and passed on to the `MaterialRow`, so it has to be a string
    // literal or something that lives as long.
    const char* name;
    // `ZingList` takes one of the two speeds; pressure and passes are the same for both machines.
    // As in `M`, 0 passes leaves the preset's own.
    int slow, fast, pressure, passes;
};
// The order counts, because `ZingList` makes the first entry the current one. The speeds come in
// two pairs: 10 with 16, and 9 with 11.
constexpr ZingEntry kZing[] = {
    {"Cardstock (Thin)", 10, 16, 60, 0},    {"Cardstock (Medium)", 10, 16, 90, 0},
    {"Cardstock (Thick)", 9, 11, 120, 2},   {"Chipboard (0.02\")", 9, 11, 140, 0},
    {"Chipboard (0.03\")", 9, 11, 140, 2},  {"Fabric (Denim)", 9, 11, 150, 4},
    {"Fabric (Cotton)", 9, 11, 85, 2},      {"Felt (Wool Blend)", 9, 11, 80, 2},
    {"Craft Foam", 9, 11, 10, 2},           {"Icing Sheets", 10, 16, 40, 0},
    {"Heat Transfer Vinyl", 10, 16, 40, 0}, {"Leather (0.035\")", 9, 11, 100, 2},
    {"Mylar (0.007\")", 10, 16, 90, 0},     {"Mylar (0.009\")", 9, 11, 100, 2},
    {"Paper (20 lb Copy)", 10, 16, 30, 0},  {"Posterboard", 10, 16, 120, 2},
    {"Rhinestone Flock", 10, 16, 85, 2},    {"Shrink Film", 10, 16, 130, 2},
    {"Vellum (Medium)", 10, 16, 75, 0},     {"Vellum (Heavy)", 10, 16, 90, 0},
    {"Vinyl (Wall,Decal)", 10, 16, 20, 0},
};
// Returns the array by value, so a caller has to store it in a lasting constant before a row may
// refer to it.
constexpr auto ZingList(bool fast)
{
    // One slot more than `kZing` leaves room for the pen: 21 entries make a list of 22. The size
    // follows the table, so a new entry needs no change here.
    std::array<MaterialRow, std::size(kZing) + 1> list{};
    // "Cardstock (Thick)" becomes speed 9 in the slow list and 11 in the fast one, with pressure
    // 120 and 2 passes in both.
    for (std::size_t i = 0; i < std::size(kZing); ++i)
        list[i] = M(kZing[i].name, fast ? kZing[i].fast : kZing[i].slow, kZing[i].pressure, kZing[i].passes,
                    i == 0);
    // The pen takes the last slot, index 21. Its pressure 20 and up speed 10 are the same in both
    // lists; its speed is 9 or 10.
    list[std::size(kZing)] = Pen(fast ? 10 : 9, 20, 10);
    return list;
}
// This list and the next are named constants because the Zing rows keep a view of them; a view of
// the function's temporary result would dangle.
constexpr auto kMaterialsZing = ZingList(false);
constexpr auto kMaterialsZingAir = ZingList(true);

/// KNK Force materials: passes, plunge and lift speed, start and end depth,
/// up speed.
constexpr MaterialRow F(const char* name, int speed, int passes, int plungeLift, int start, int end,
                        bool current = false)
{
    // The up speed repeats the cutting speed and the pressure is 50 throughout; what varies is the
    // depth and the passes. "Aluminum 36 gauge" gets 3 passes with start depth 15 and end depth
    // 35. Speeds and plunge speeds have to stay within 1 to 40, the range the model's lists show.
    return {.name = name,
            .speed = speed,
            .pressure = 50,
            .current = current,
            .upSpeed = speed,
            .passes = passes,
            .plungeLiftSpeed = plungeLift,
            .startDepth = start,
            .endDepth = end};
}
// Two entries are current, "Paper" for cutting and "Pen" for drawing. The pen is written out
// because `Pen` would give it the custom holder and no depths; its depth 35 and z speed 15 repeat
// `kDrawZValues`.
constexpr MaterialRow kMaterialsKnkForce[] = {
    F("Acetate - 5 mil", 25, 1, 40, 40, 40),
    F("Aluminum 36 gauge", 15, 3, 25, 15, 35),
    F("Art Paper", 25, 1, 40, 90, 90),
    F("Candle Wax", 15, 1, 40, 12, 12),
    F("Chipboard", 15, 2, 40, 100, 110),
    F("Contact Paper", 25, 1, 25, 12, 12),
    F("Craft Foam - 0.07\"", 25, 1, 25, 12, 12),
    F("Craft Plastic", 25, 5, 40, 85, 125),
    F("Duck Tape", 25, 1, 40, 70, 70),
    F("Fabric", 25, 2, 40, 10, 10),
    F("Foam Sheets", 25, 2, 40, 50, 70),
    F("Foil", 25, 1, 40, 20, 20),
    F("Grungepaper", 25, 2, 40, 40, 50),
    F("Leather", 25, 2, 40, 15, 15),
    F("Magnet - 0.035\"", 25, 2, 40, 130, 140),
    F("Paper", 25, 1, 40, 70, 70, true),
    F("Posterboard", 25, 2, 40, 95, 95),
    F("Shrinky Dink", 40, 2, 40, 45, 55),
    F("Vellum", 25, 1, 40, 20, 20),
    F("Vinyl", 25, 1, 40, 20, 20),
    {.name = "Pen",
     .speed = 25,
     .pressure = 10,
     .type = PresetType::Draw,
     .current = true,
     .upSpeed = 25,
     .holder = MaterialHolder::DefaultDraw,
     .passes = 1,
     .plungeLiftSpeed = 15,
     .startDepth = 35,
     .endDepth = 35},
};

// The order is fixed by `GetRegMarks`, which asks for index 0 for marks by hand and index 1 for
// the camera. The second set's layout must stay equal to `kCameraLayout`. Its margin is 7 mm
// turned into inches, about 0.276.
constexpr MarkSetRow kMarksKnkForce[] = {
    {.kind = MarkSetKind::KnkForce, .layout = 1, .defaultThickness = 0.7},
    {.kind = MarkSetKind::AutoScanKnkForce,
     .layout = 11,
     .scanKind = 3,
     .defaultThickness = 1.3,
     .clearFlags = 0x1,
     .defaultSize = 7.0,
     .defaultMargin = 7.0 / 25.4},
};
// One name for each holder, in holder order; the count matches `holders = 2` in the model row.
constexpr const char* kHoldersKnkForce[] = {"1 (left)", "2 (right)"};

/// The layout that the camera reads.
constexpr std::int32_t kCameraLayout = 11;

/// The depth and z speeds that the custom presets start from, and with them
/// a new holder's records: every value lies in the lists that show it, which
/// start at 1.
struct ToolZValues
{
    // Goes into both the start and the end depth, so a fresh preset has no range between them.
    std::int32_t depth;
    // Goes into both the plunge and the lift speed.
    std::int32_t plungeLiftSpeed;
};
// Read by `InitCutToolData` and `ApplyDefaultMaterialValues` alike, so a new holder record and the
// custom cut preset begin with the same numbers.
constexpr ToolZValues kCutZValues{.depth = 80, .plungeLiftSpeed = 20};
// The drawing counterpart, shared in the same way by `InitDrawToolData` and the custom draw
// preset.
constexpr ToolZValues kDrawZValues{.depth = 35, .plungeLiftSpeed = 15};

/// The KNK Force: marks by hand or by camera, depth and z-speed lists, fixed
/// values of its custom presets.
class KnkForceModel : public CQN_VeskCutterSettingsRow
{
public:
    using CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow;

    // The base resets first, so the values written afterwards win. The three runtime words are
    // cleared whatever the mask holds, and the result is true regardless of what the base
    // returned.
    bool ResetDefaults(std::uint32_t mask) override
    {
        CQN_VeskCutterSettingsRow::ResetDefaults(mask);
        runtimeWordA = runtimeWordB = runtimeWordC = 0;
        // Without this bit in the mask the cut options keep what the base left in them.
        if (mask & static_cast<std::uint32_t>(ResetGroup::CutOptions)) {
            aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
            cut_sel = cut_mh = cut_mv = false;
            aftercut_adv = 1.0;
        }
        return true;
    }
    // Decided by the layout in use: 11 means the sensor, any other value means by hand. This
    // replaces the fixed `marks` value of the row while the program runs.
    MarkReading GetRegMarkKind() const override
    {
        return p2c_regmark == kCameraLayout ? MarkReading::BySensor : MarkReading::ByHand;
    }
    // Makes the same test as `GetRegMarkKind`; if one changes alone, the reading method and the
    // mark set no longer belong together.
    CQN_VeskRegMarksBase* GetRegMarks() override { return MarkSet(p2c_regmark == kCameraLayout ? 1 : 0); }
    // The longest depth shrinks as `tlsh` grows: with `tlsh` at 600 the list runs from 1 to 70.
    // From 669 upwards the limit is held at 1, so the list is never empty.
    ChoiceTexts FillStartDepthValues() override { return Numbers(std::max(1, 670 - tlsh)); }
    // Has to keep the range of the start depth, since the presets put one number into both fields.
    ChoiceTexts FillEndDepthValues() override { return Numbers(std::max(1, 670 - tlsh)); }
    // This list and the three after it run from 1 to 40. The custom cut preset's speed and up
    // speed of 40 are the last entry, so a shorter list would no longer show them.
    ChoiceTexts FillLiftSpeedValues() override { return Numbers(40); }
    ChoiceTexts FillPlungeSpeedValues() override { return Numbers(40); }
    ChoiceTexts FillCutSpeedValues() override { return Numbers(40); }
    ChoiceTexts FillUpSpeedValues() override { return Numbers(40); }
    // The base fills the record first, then the depths, the z speeds and `prsc` are overwritten.
    // Without a brand there is no force range to ask, and `prsc` keeps the base's value.
    void InitCutToolData(CQN_VeskCutterSettingsToolData& data) override
    {
        CQN_VeskCutterSettingsRow::InitCutToolData(data);
        TakeZValues(data, kCutZValues);
        // No score force of its own: the lightest that the machine takes.
        if (CQN_VeskCutter* brand = GetBrand())
            data.prsc = brand->ForceStepToValue(brand->GetForceRange().low);
    }
    // Same order as for cutting, but `prsc` is left as the base set it.
    void InitDrawToolData(CQN_VeskCutterSettingsToolData& data) override
    {
        CQN_VeskCutterSettingsRow::InitDrawToolData(data);
        TakeZValues(data, kDrawZValues);
    }
    /// The custom presets always start from the machine's own values.
    void ApplyDefaultMaterialValues(int, int, int, int, int) override
    {
        // None of the five arguments is used. The cut preset gets eight values, and the loop then
        // sets the flag of each one; a value added here needs its flag in that list too.
        CQN_VeskCutMaterialPreset& cut = OwnMaterialPresets().CustomCut();
        cut.speed = 40;
        cut.upSpeed = 40;
        cut.pressure = 50;
        cut.passes = 1;
        cut.plungeSpeed = cut.liftSpeed = kCutZValues.plungeLiftSpeed;
        cut.startDepth = cut.endDepth = kCutZValues.depth;
        for (MaterialFlag f : {MaterialFlag::Speed, MaterialFlag::UpSpeed, MaterialFlag::Pressure,
                               MaterialFlag::Passes, MaterialFlag::PlungeSpeed, MaterialFlag::LiftSpeed,
                               MaterialFlag::StartDepth, MaterialFlag::EndDepth})
            cut.Set(f);
        // Speed and pressure of the draw preset are not written and their flags are not set, so
        // both stay as they were.
        CQN_VeskCutMaterialPreset& draw = OwnMaterialPresets().CustomDraw();
        draw.passes = 1;
        draw.plungeSpeed = draw.liftSpeed = kDrawZValues.plungeLiftSpeed;
        draw.startDepth = draw.endDepth = kDrawZValues.depth;
        draw.upSpeed = 25;
        for (MaterialFlag f : {MaterialFlag::Passes, MaterialFlag::PlungeSpeed, MaterialFlag::LiftSpeed,
                               MaterialFlag::StartDepth, MaterialFlag::EndDepth, MaterialFlag::UpSpeed})
            draw.Set(f);
        // `DefaultDraw` can give null, while `CustomDraw` gives a reference, so there is a blade
        // to assign in either case.
        CQN_VeskBladePreset* pen = OwnBladePresets().DefaultDraw();
        draw.AssignBladePreset(pen != nullptr ? pen : &OwnBladePresets().CustomDraw());
    }
    // `box` and `boy` are zeroed after the base has read the element, so stored values for them do
    // not survive loading. The caller still gets the base's result.
    bool ReadSettingsXml(const CQN_XmlNode* element) override
    {
        const bool read = CQN_VeskCutterSettingsRow::ReadSettingsXml(element);
        box = boy = 0;
        return read;
    }

private:
    // Writes each number twice: `kCutZValues` gives 80 for both depths and 20 for both z speeds.
    static void TakeZValues(CQN_VeskCutterSettingsToolData& data, ToolZValues values)
    {
        data.zdepth0 = data.zdepth1 = values.depth;
        data.sp_plunge = data.sp_lift = values.plungeLiftSpeed;
    }
    // Counts from 1 up to and including `last`, so `Numbers(40)` gives "1" to "40". A `last` below
    // 1 gives an empty list, which is why the depth lists clamp their limit first.
    static ChoiceTexts Numbers(int last)
    {
        ChoiceTexts texts;
        for (int i = 1; i <= last; ++i)
            texts.push_back(CQN_WideString::Formatted("%d", i));
        return texts;
    }
};

/// The values all KNK models share, without speeds and pressures.
constexpr ModelValues KnkFamily()
{
    // Speeds and pressures are left out on purpose of `Knk`, which adds them for each model, while
    // the family row uses this result unchanged.
    return {.modelFlags = 0x8207,
            .featuresA = 0x360e3d7f,
            .featuresB = 0x260,
            .modelBits = 2,
            .options = ModelOption::SecondPressure | ModelOption::P2cDialog | ModelOption::JobsPerHolder |
                       ModelOption::AllowNegative};
}

// The pen receives the cutting speed and pressure, so `Knk(68, 50)` sets 68 and 50 for both tools.
constexpr ModelValues Knk(int cutSpeed, int cutPressure, bool originByLaser = false)
{
    ModelValues v = KnkFamily();
    v.cutSpeed = cutSpeed;
    v.cutPressure = cutPressure;
    v.penSpeed = cutSpeed;
    v.penPressure = cutPressure;
    // Adds one option to the family's set without replacing the others; the two Zing models ask
    // for it.
    if (originByLaser)
        v.options |= ModelOption::OriginByLaser;
    return v;
}

// Ties a model to the family row by address only, so that row may be defined further down. No key
// is set, and marks are plain and read by hand for every model built here.
constexpr ModelRow KnkModel(const char* className, ModelValues values, ResetRow reset,
                            std::span<const MaterialRow> materials)
{
    return {.className = className,
            .parent = &CQN_VeskCutterSettings_Knk,
            .values = values,
            .reset = reset,
            .markSets = kMarksPlain,
            .marks = MarkReading::ByHand,
            .materials = materials};
}

} // namespace

/// The family keeps the base default speeds and pressures; the brand writes
/// each model's own.
constexpr ModelValues kKnkFamilyValues = KnkFamily();

constexpr ModelRow CQN_VeskCutterSettings_Knk{.className = "CQN_VeskCutterSettings_Knk",
                                              .parent = kHpgl,
                                              .values = kKnkFamilyValues,
                                              .reset = kResetKnk,
                                              .markSets = kMarksPlain,
                                              .marks = MarkReading::ByHand,
                                              .materials = kMaterialsKnk};
// The Groovee and the Maxx differ in their class name alone.
constexpr ModelRow CQN_VeskCutterSettings_KnkGroovee =
    KnkModel("CQN_VeskCutterSettings_KnkGroovee", Knk(4, 80), kResetKnk, kMaterialsMaxx);
constexpr ModelRow CQN_VeskCutterSettings_KnkMaxx =
    KnkModel("CQN_VeskCutterSettings_KnkMaxx", Knk(4, 80), kResetKnk, kMaterialsMaxx);
// Has its own reset for the slower link of 38400 baud and much higher speeds than the Maxx, in the
// defaults as well as in the list.
constexpr ModelRow CQN_VeskCutterSettings_KnkMaxxAir =
    KnkModel("CQN_VeskCutterSettings_KnkMaxxAir", Knk(68, 50), kResetKnkMaxxAir, kMaterialsMaxxAir);
constexpr ModelRow CQN_VeskCutterSettings_KnkXl =
    KnkModel("CQN_VeskCutterSettings_KnkXl", Knk(8, 14), kResetKnk, kMaterialsXl);
// The `true` turns on the laser origin, which goes with the laser offsets in `kResetKnkZing`.
constexpr ModelRow CQN_VeskCutterSettings_KnkZing =
    KnkModel("CQN_VeskCutterSettings_KnkZing", Knk(10, 50, true), kResetKnkZing, kMaterialsZing);
// Same defaults and reset as the Zing; the difference is the fast material list.
constexpr ModelRow CQN_VeskCutterSettings_KnkZingAir =
    KnkModel("CQN_VeskCutterSettings_KnkZingAir", Knk(10, 50, true), kResetKnkZing, kMaterialsZingAir);

// Its parent is the HPGL row and not the KNK family, so nothing changed in `KnkFamily` reaches it.
// `make` creates the `KnkForceModel`, which the two mark sets need for choosing by layout. Two
// holders, two holder names and the build for both holders belong together.
constexpr ModelRow CQN_VeskCutterSettings_KnkForce{
    .className = "CQN_VeskCutterSettings_KnkForce",
    .parent = kHpgl,
    .key = "KNKForce",
    .values = {.modelFlags = 0x10408005,
               .featuresA = 0x700ead7f,
               .featuresB = 0x24f,
               .modelBits = 0x1002,
               .holders = 2,
               .markReadFlags = 9,
               .options = ModelOption::SecondPressure | ModelOption::JobsPerHolder |
                          ModelOption::AllowNegative | ModelOption::SecondHolderPresets,
               // The presets carry the tool's depths and z speeds.
               .materialFlagsSet = Bit(MaterialFlag::StartDepth) | Bit(MaterialFlag::EndDepth) |
                                   Bit(MaterialFlag::PlungeSpeed) | Bit(MaterialFlag::LiftSpeed)},
    .reset = kResetKnkForce,
    .markSets = kMarksKnkForce,
    .marks = MarkReading::ByHand,
    .materials = kMaterialsKnkForce,
    .materialBuild = MaterialBuild::BothHolders,
    .holderNames = kHoldersKnkForce,
    .make = &Make<KnkForceModel>,
};

} // namespace rows
