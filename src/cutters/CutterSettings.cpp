/*
 * Gives one cutter model its starting values, converts its lengths between device steps and inches
 * or millimetres, and loads, lists and saves its blade and material presets. Construction runs the
 * base reset and names the preset files, and callbacks on the two preset sets keep tool records
 * off presets that go away. Loading builds the built-in presets first and reads the file on top.
 * Saving first hands copies of a shared file to the models that used to read it, then writes the
 * model's own. Material defaults look up blade presets, so the blade set should be filled before
 * the material set. A pending snapshot brackets edits and is used up by a restore or by the next
 * load of material presets.
 */
#include "cutters/CutterSettings.h"

#include <cctype>

#include "cutters/ModelSnapshot.h"
#include "cutters/PresetFolder.h"

#include "foundation/files/AtomicFileWriter.h"
#include "regmarks/MarkSetBase.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr double kMmPerInch = 25.4;

/// The file name of a preset kind for a model: prefix, the model's text, ".xml".
CQN_WideString PresetFileName(std::u16string_view prefix, const CQN_WideString& text)
{
    std::u16string name;
    // The 4 extra characters are for ".xml": prefix "Blade_" and text "X" give "Blade_X.xml".
    name.reserve(prefix.size() + text.Length() + 4);
    name.append(prefix).append(text.View()).append(u".xml");
    return CQN_WideString(std::move(name));
}

std::string JoinPath(const std::string& folder, const CQN_WideString& name)
{
    return (std::filesystem::path(folder) / name.ToUtf8()).string();
}

/// Where each connection kind keeps its record.
int PortSlot(ConnKind kind)
{
    // The results index `ports_`. The constructor and the header's SecondUsbPort, FilePort and
    // SagaPort use 1, 10 and 11 directly, so renumbering a slot means changing those places too.
    switch (kind) {
    case ConnKind::Usb: return 0;
    case ConnKind::UsbR: return 1;
    case ConnKind::Serial: return 2;
    case ConnKind::Parallel: return 3;
    case ConnKind::Printer: return 4;
    case ConnKind::Bluetooth: return 5;
    case ConnKind::BluetoothLE: return 6;
    case ConnKind::LocalNetwork: return 7;
    case ConnKind::AirPrint: return 8;
    case ConnKind::Tcp: return 9;
    case ConnKind::File: return 10;
    case ConnKind::SagaArmsServer: return 11;
    }
    // A value outside the enum, for instance one cast from a stored integer, lands on the usb
    // record, which keeps the index inside the 12 records.
    return 0;
}

} // namespace

CQN_VeskCutterSettings::CQN_VeskCutterSettings(CQN_VeskCutter* brand, const CQN_WideString& key)
    : bladeInUse_(nullptr), materialInUse_(nullptr), brand_(brand), key_(key), toolData_(*this)
{
    bladeInUse_ = &bladePresets_;
    materialInUse_ = &materialPresets_;
    // These three kinds are not among those the Ports group resets, so their records get their
    // kind here and the reset below leaves it alone.
    ports_[1].kind = ConnectionKind::UsbR;
    ports_[10].kind = ConnectionKind::File;
    ports_[11].kind = ConnectionKind::SagaArmsServer;
    comm.tcpPort = 0;
    // The callbacks hold this object's address, so a model must stay where it was built; the
    // deleted copy operations keep it there.
    bladePresets_.onForget = [this](const CQN_VeskBladePreset* p) { ForgetBladePreset(p); };
    materialPresets_.onForget = [this](const CQN_VeskCutMaterialPreset* p) { ForgetMaterialPreset(p); };
    // The base version runs here even for a derived model, whose own part does not exist yet. A
    // derived class therefore has to apply its different defaults after this constructor has
    // finished.
    CQN_VeskCutterSettings::ResetDefaults(kResetAll);
    SetPresetFileNames(key);
}

CQN_VeskCutterSettings::~CQN_VeskCutterSettings() = default;

// Replaces the whole record with a fresh one, which drops any stored path, name or number, and
// then writes the kind back. The cast relies on ConnKind and ConnectionKind using the same
// numbers.
void CQN_VeskCutterSettings::ResetPortRecord(ConnKind kind)
{
    CQN_DevicePort& port = ports_[static_cast<std::size_t>(PortSlot(kind))];
    port = CQN_DevicePort{};
    port.kind = static_cast<ConnectionKind>(kind);
}

void CQN_VeskCutterSettings::ResetConnection()
{
    comm.baud = 9600;
    comm.handshake = 4;
    comm.dataBits = 8;
    // 0x11 and 0x13 are the standard ASCII XON and XOFF characters of software flow control.
    comm.xonChar = 0x11;
    comm.xoffChar = 0x13;
    // GetCurrentPort chooses by this field, so the usb record becomes the current one after the
    // reset.
    last_kind = static_cast<std::int32_t>(ConnKind::Usb);
}

// Each group is reset when its bit is set in the mask. The assignments before the first test run
// for any mask, even 0, so an override whose model offers more than usb must set
// `connection_kinds` again after calling this.
bool CQN_VeskCutterSettings::ResetDefaults(std::uint32_t mask)
{
    const auto on = [mask](ResetGroup g) { return (mask & static_cast<std::uint32_t>(g)) != 0; };
    laser_default_x = 0;
    laser_default_y = 0;
    runtimeWordA = runtimeWordB = runtimeWordC = 0;
    connection_kinds = ConnBits(ConnBit::Usb);
    if (on(ResetGroup::Resolution))
        SetResolution(1016);
    if (on(ResetGroup::Compensation)) {
        cbw = 28;
        cma = 33;
    }
    if (on(ResetGroup::RegMarks))
        p2c_regmark = 1;
    if (on(ResetGroup::OriginOffset))
        box = boy = 0;
    if (on(ResetGroup::LaserOffset))
        lx = ly = 0;
    if (on(ResetGroup::Scoring))
        score_pr = 5;
    if (on(ResetGroup::Preview))
        preview_speed = 5;
    if (on(ResetGroup::Connection))
        ResetConnection();
    // The second usb, file and saga arms server records are left out and keep their contents
    // through this reset.
    if (on(ResetGroup::Ports))
        for (ConnKind k : {ConnKind::Usb, ConnKind::Serial, ConnKind::Parallel, ConnKind::Printer, ConnKind::Bluetooth,
                           ConnKind::BluetoothLE, ConnKind::LocalNetwork, ConnKind::AirPrint, ConnKind::Tcp})
            ResetPortRecord(k);
    if (on(ResetGroup::CutMode))
        cutmode = static_cast<std::int32_t>(CutMode::Wysiwyg);
    if (on(ResetGroup::CurveResolution))
        crv_res = static_cast<std::int32_t>(CurveResolution::Normal);
    if (on(ResetGroup::CutOptions)) {
        use_softsp = false;
        aftercut = static_cast<std::int32_t>(AfterCut::Rewind);
        aftercut_adv = 1.0;
        cut_sel = cut_mh = cut_mv = false;
    }
    if (on(ResetGroup::CommandLanguage))
        cmd_lang = static_cast<std::int32_t>(CommandLanguage::Custom);
    if (on(ResetGroup::CommSpeed))
        comm_sp = static_cast<std::int32_t>(CommSpeed::Fast);
    if (on(ResetGroup::SimpleSpeed))
        use_simple_sp = false;
    if (on(ResetGroup::Jog)) {
        jogA = 2;
        jogB = 10;
        jog_n = 50;
        jog_f = 300;
        jogC = 1016;
        jogD = 8;
    }
    if (on(ResetGroup::MoveSpeed)) {
        use_move_sp = false;
        move_spv = 5;
    }
    return true;
}

// Copies the model's current defaults, in steps, so these must be set before the call. With the
// base values at 1016 steps per inch, which is 40 steps per millimetre, the offset of 12 steps is
// 0.3 mm and the overcut of 40 steps is 1 mm.
void CQN_VeskCutterSettings::InitCutToolData(CQN_VeskCutterSettingsToolData& data)
{
    data.bl_off = default_blade_offset;
    data.bl_ov = default_overcut;
    data.multic = 1;
    data.qi = 0;
    data.bl_offi = 0;
    data.bl_ovi = 0;
    data.force_cd = false;
    data.optionByte = false;
}

// Drawing starts with no blade offset and no overcut whatever the model's blade defaults are, so
// HasOvercut answers false for a fresh draw record.
void CQN_VeskCutterSettings::InitDrawToolData(CQN_VeskCutterSettingsToolData& data)
{
    data.multic = 1;
    data.bl_off = 0;
    data.bl_ov = 0;
    data.qi = 0;
    data.bl_offi = 0;
    data.bl_ovi = 0;
    data.force_cd = false;
    data.optionByte = false;
}

void CQN_VeskCutterSettings::RenamePresetFiles(const CQN_WideString& text)
{
    bladeFileName_ = PresetFileName(u"Blade_", text);
    materialFileName_ = PresetFileName(u"Cut_", text);
}

void CQN_VeskCutterSettings::TakeOwnPresetFiles(const CQN_WideString& text)
{
    // The old names must be kept before the rename overwrites them. If the files were named after
    // "A" and the text is "B", loading reads Blade_A.xml until Blade_B.xml exists, while saving
    // goes to Blade_B.xml from the start.
    formerBladeFileName_ = bladeFileName_;
    formerMaterialFileName_ = materialFileName_;
    RenamePresetFiles(text);
}

namespace {

/// The model's own file, else the former one while the own one is absent.
std::string PresetFileToRead(const CQN_VeskPresetFolder& folder, const CQN_WideString& own,
                             const CQN_WideString& former)
{
    std::string path = folder.FilePath(own);
    std::error_code error;
    // Without a different former name there is nothing to fall back on, so the own path is
    // returned even when no such file exists. The error-code form of the check does not throw; a
    // failed check counts as an absent file.
    if (former.IsEmpty() || former == own || (!path.empty() && std::filesystem::exists(path, error)))
        return path;
    return folder.FilePath(former);
}

/// Gives each other brand's model that has no file of its own yet a copy of
/// the shared file as it stands, or an empty file of the manager's kind where
/// there is none. False when a copy cannot be made.
template <class Manager>
bool HandOutSharedPresetFile(const std::string& folder, const CQN_WideString& shared,
                             std::u16string_view prefix, const std::vector<CQN_WideString>& texts)
{
    for (const CQN_WideString& text : texts) {
        const std::string path = JoinPath(folder, PresetFileName(prefix, text));
        std::error_code error;
        // A model that already has its own file keeps it untouched. This also makes a repeated
        // call harmless after an earlier one stopped halfway, since the copies already made are
        // skipped.
        if (std::filesystem::exists(path, error))
            continue;
        std::ifstream in(JoinPath(folder, shared), std::ios::binary);
        if (!in) {
            // With no shared file to open, the model still gets a file of its own. From then on
            // PresetFileToRead finds that file and no longer falls back to the shared name, where
            // later additions would show up.
            Manager empty;
            if (!empty.WriteFile(path, true))
                return false;
            continue;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CQN_AtomicFileWriter writer;
        // The chain stops at the first failure, so Commit is not reached after a read error or an
        // incomplete write.
        if (in.bad() || !writer.Open(path) || !writer.Write(bytes) || !writer.Commit())
            return false;
    }
    return true;
}

} // namespace

void CQN_VeskCutterSettings::KeepSharedPresetFiles(std::vector<CQN_WideString> texts)
{
    // Replaces any earlier list. With an empty list, saving hands out nothing and just writes the
    // model's own file.
    sharerTexts_ = std::move(texts);
}

void CQN_VeskCutterSettings::SetPresetFileNames(const CQN_WideString& key)
{
    key_ = key;
    RenamePresetFiles(key);
}

// --- units -------------------------------------------------------------------

double CQN_VeskCutterSettings::UnitsToStepsX(double value, LengthUnit unit) const
{
    // The result is not rounded; callers that store whole steps round it themselves. At 1016 steps
    // per inch, 1 inch gives 1016 and 10 mm gives 400. Steps, and any unknown unit, pass through
    // unchanged.
    switch (unit) {
    case LengthUnit::Inch: return value * uix;
    case LengthUnit::Mm: return value / kMmPerInch * uix;
    default: return value;
    }
}

double CQN_VeskCutterSettings::UnitsToStepsY(double value, LengthUnit unit) const
{
    // The vertical axis has its own resolution, so the same length can give a different step count
    // here than in UnitsToStepsX.
    switch (unit) {
    case LengthUnit::Inch: return value * uiy;
    case LengthUnit::Mm: return value / kMmPerInch * uiy;
    default: return value;
    }
}

double CQN_VeskCutterSettings::StepsToUnitsX(double value, LengthUnit unit) const
{
    // The inverse of UnitsToStepsX: 400 steps at 1016 per inch give 10 mm. The resolution must not
    // be zero, because it is the divisor.
    switch (unit) {
    case LengthUnit::Inch: return value / uix;
    case LengthUnit::Mm: return value / uix * kMmPerInch;
    default: return value;
    }
}

double CQN_VeskCutterSettings::StepsToUnitsY(double value, LengthUnit unit) const
{
    switch (unit) {
    case LengthUnit::Inch: return value / uiy;
    case LengthUnit::Mm: return value / uiy * kMmPerInch;
    default: return value;
    }
}

double CQN_VeskCutterSettings::GetBladeOffsetMm(const CQN_VeskCutterSettingsToolData& data) const
{
    // Blade offset and overcut have no direction of their own; reading and writing both use the
    // horizontal resolution, so a value set in millimetres reads back the same.
    return StepsToUnitsX(data.bl_off, LengthUnit::Mm);
}

void CQN_VeskCutterSettings::SetBladeOffsetMm(double mm, CQN_VeskCutterSettingsToolData& data) const
{
    data.bl_off = UnitsToStepsX(mm, LengthUnit::Mm);
}

double CQN_VeskCutterSettings::GetOvercutMm(const CQN_VeskCutterSettingsToolData& data) const
{
    return StepsToUnitsX(data.bl_ov, LengthUnit::Mm);
}

void CQN_VeskCutterSettings::SetOvercutMm(double mm, CQN_VeskCutterSettingsToolData& data) const
{
    data.bl_ov = UnitsToStepsX(mm, LengthUnit::Mm);
}

int CQN_VeskCutterSettings::GetOvercutSteps(const CQN_VeskCutterSettingsToolData& data) const
{
    // The cast drops any fraction instead of rounding.
    return static_cast<int>(data.bl_ov);
}

bool CQN_VeskCutterSettings::HasOvercut(const CQN_VeskCutterSettingsToolData& data) const
{
    return data.bl_ov > 0;
}

void CQN_VeskCutterSettings::GetOriginOffset(double& x, double& y, LengthUnit unit) const
{
    x = StepsToUnitsX(box, unit);
    y = StepsToUnitsY(boy, unit);
}

bool CQN_VeskCutterSettings::SetOriginOffset(double x, double y, LengthUnit unit)
{
    // The cast truncates toward zero, so half a step is added in the direction of the sign first.
    // At 1016 steps per inch, -1.49 mm is -59.6 steps, becomes -60.1 and is stored as -60; a bare
    // cast would store -59.
    const auto round = [](double v) { return static_cast<std::int32_t>(v >= 0 ? v + 0.5 : v - 0.5); };
    box = round(UnitsToStepsX(x, unit));
    boy = round(UnitsToStepsY(y, unit));
    return true;
}

void CQN_VeskCutterSettings::SetRegMarkLayout(int layout)
{
    // The layout is stored before the mark set is fetched, because a model may choose between two
    // sets by this value. A model without marks just keeps the number.
    p2c_regmark = layout;
    if (CQN_VeskRegMarksBase* marks = GetRegMarks())
        marks->SetLayoutType(layout);
}

CQN_WideString CQN_VeskCutterSettings::FormatQuality(const CQN_VeskCutterSettingsToolData& data) const
{
    return FormatQualityValue(data.qi);
}

CQN_WideString CQN_VeskCutterSettings::FormatQualityValue(int value) const
{
    return CQN_WideString::Formatted("%d", value);
}

// Sets both axes and `uid` together. Lengths already stored in steps are not rescaled: an origin
// offset of 400 steps reads as 10 mm at 1016 steps per inch but as 5 mm at 2032.
void CQN_VeskCutterSettings::SetResolution(int stepsPerInch)
{
    uid = static_cast<std::uint32_t>(stepsPerInch);
    uix = stepsPerInch;
    uiy = stepsPerInch;
}

// --- ports -------------------------------------------------------------------

CQN_DevicePort& CQN_VeskCutterSettings::PortFor(ConnKind kind)
{
    return ports_[static_cast<std::size_t>(PortSlot(kind))];
}

bool CQN_VeskCutterSettings::RecognisesBluetoothLeDevice(const std::vector<CQN_WideString>& services) const
{
    // UUID texts compare without regard to case.
    const auto lower = [](const CQN_WideString& text) {
        std::string out = text.ToUtf8();
        // The conversion to unsigned char is needed because tolower is undefined for negative
        // values, which bytes of non-ASCII UTF-8 text can have where char is signed.
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    for (const CQN_WideString* own : {&comm.bleService1, &comm.bleService2}) {
        // An unset service is skipped; otherwise an empty text in the offered list would match a
        // model that has no such service.
        if (own->IsEmpty())
            continue;
        const std::string wanted = lower(*own);
        for (const CQN_WideString& offered : services)
            if (lower(offered) == wanted)
                return true;
    }
    return false;
}

CQN_DevicePort& CQN_VeskCutterSettings::GetCurrentPort()
{
    switch (static_cast<ConnKind>(last_kind)) {
    case ConnKind::Serial:
    case ConnKind::Bluetooth:
    case ConnKind::Parallel:
    case ConnKind::Printer:
    case ConnKind::LocalNetwork:
    case ConnKind::AirPrint:
    case ConnKind::Tcp:
    case ConnKind::BluetoothLE: return PortFor(static_cast<ConnKind>(last_kind));
    // A `last_kind` of file gives slot 0 here although PortFor would give slot 10; callers that
    // want the file record ask FilePort for it.
    default: return ports_[0];
    }
}

CQN_DevicePort& CQN_VeskCutterSettings::SetPort(const CQN_DevicePort* devicePort)
{
    CQN_DevicePort& port = GetCurrentPort();
    if (devicePort != nullptr) {
        port.CopyFrom(*devicePort);
    } else {
        // Clears just what identifies the device. The kind stays, so the record still matches its
        // slot.
        port.number = 0;
        port.path.Clear();
        port.name.Clear();
        port.instanceId.Clear();
    }
    return port;
}

// --- tool holders and presets ----------------------------------------------------

bool CQN_VeskCutterSettings::SetCurrentToolHolder(int index)
{
    // With a count of 2, holders 0 and 1 are accepted. A refused index leaves the current holder
    // as it was.
    if (index < 0 || index >= tool_holder_count)
        return false;
    current_tool_holder = index;
    return true;
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutterSettings::GetCutToolData(int holder)
{
    return toolData_.GetCutEntry(holder);
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutterSettings::GetDrawToolData(int holder)
{
    return toolData_.GetDrawEntry(holder);
}

CQN_VeskBladePresetManager* CQN_VeskCutterSettings::GetHolderBladePresetManager(int)
{
    // The base model shares one blade set among its holders, so the holder number is ignored;
    // models with a set per holder override this.
    return &bladePresets_;
}

CQN_VeskCutMaterialPresetManager* CQN_VeskCutterSettings::GetHolderMaterialPresetManager(int)
{
    return &materialPresets_;
}

CQN_VeskBladePreset* CQN_VeskCutterSettings::GetCurrentBladePreset(int* index)
{
    CQN_VeskBladePresetManager* manager = GetBladePresetManager();
    // When there is no manager, `index` is not written, so the caller should give it a value
    // beforehand.
    return manager != nullptr ? manager->GetCurrentPreset(index) : nullptr;
}

void CQN_VeskCutterSettings::ResetBladePresets()
{
    AddDefaultBladePresets(bladePresets_);
}

void CQN_VeskCutterSettings::AddDefaultBladePresets(CQN_VeskBladePresetManager& manager)
{
    // The blade preset takes the model's default offset and overcut in steps, while the pen preset
    // gets zero for both. A model must set its defaults before this runs, as the presets keep the
    // values passed here.
    manager.AddMachinePreset(std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Blade"), default_blade_offset,
                                                                   default_overcut, kBladeSteps, PresetType::Cut),
                             true);
    manager.AddMachinePreset(
        std::make_unique<CQN_VeskBladePreset>(CQN_WideString("Pen"), 0, 0, kBladeSteps, PresetType::Draw), false);
}

bool CQN_VeskCutterSettings::LoadBladePresets(const std::string& folder)
{
    return LoadBladePresets(CQN_VeskPresetFolder(folder, CQN_VeskPresetFolder::Listing::None));
}

bool CQN_VeskCutterSettings::LoadBladePresets(const CQN_VeskPresetFolder& folder)
{
    CQN_VeskBladePresetManager* manager = GetBladePresetManager();
    if (manager == nullptr)
        return false;
    // The built-in presets are put in place first so that they are there even without a file. The
    // result of the read is dropped on purpose: a missing file is normal for a new model and the
    // load still succeeds.
    ResetBladePresets();
    (void)manager->ReadFile(PresetFileToRead(folder, bladeFileName_, formerBladeFileName_), false);
    return true;
}

bool CQN_VeskCutterSettings::SaveBladePresets(const std::string& folder)
{
    CQN_VeskBladePresetManager* manager = GetBladePresetManager();
    if (manager == nullptr)
        return true;
    // This has to come before the write below, which would otherwise replace the shared file and
    // pass the new changes on to the other models. If a copy cannot be made, nothing is written
    // and the shared file stays as it is.
    if (manager->IsChanged() &&
        !HandOutSharedPresetFile<CQN_VeskBladePresetManager>(folder, bladeFileName_, u"Blade_", sharerTexts_))
        return false;
    return manager->WriteFile(JoinPath(folder, bladeFileName_), false);
}

void CQN_VeskCutterSettings::BuildMaterialPresets()
{
    ResetMaterialPresets(materialPresets_);
}

void CQN_VeskCutterSettings::ResetMaterialPresets(CQN_VeskCutMaterialPresetManager& manager)
{
    AddDefaultMaterialPresets(manager);
    // Gives the custom cut and custom draw presets the same starting values that the machine
    // presets above received.
    ApplyDefaultMaterialValues(default_cut_speed, default_cut_pressure, default_pen_speed, default_pen_pressure,
                               default_second_pressure);
}

void CQN_VeskCutterSettings::AddDefaultMaterialPresets(CQN_VeskCutMaterialPresetManager& manager)
{
    auto cut = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Cut"), default_cut_speed,
                                                           default_cut_pressure, PresetType::Cut);
    // The lift speed starts equal to the cutting speed and is flagged as present just for models
    // that have one. It must be set before the preset is moved into the manager, since `cut` is
    // empty afterwards.
    if (has_up_speed) {
        cut->upSpeed = default_cut_speed;
        cut->Set(MaterialFlag::UpSpeed);
    }
    manager.AddMachinePreset(std::move(cut), true);
    auto pen = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString("Pen"), default_pen_speed,
                                                           default_pen_pressure, PresetType::Draw);
    if (has_up_speed) {
        pen->upSpeed = default_pen_speed;
        pen->Set(MaterialFlag::UpSpeed);
    }
    // The pen preset is tied to the custom draw blade preset, so choosing it does not bring in a
    // cutting blade's offset.
    pen->AssignBladePreset(&bladePresets_.CustomDraw());
    manager.AddMachinePreset(std::move(pen), false);
}

void CQN_VeskCutterSettings::ApplyDefaultMaterialValues(int cutSpeed, int cutPressure, int penSpeed, int penPressure,
                                                        int secondPressure)
{
    // Each value is written together with its flag, because the flag marks the value as one the
    // preset carries.
    CQN_VeskCutMaterialPreset& cut = materialPresets_.CustomCut();
    cut.speed = cutSpeed;
    cut.Set(MaterialFlag::Speed);
    if (has_up_speed) {
        cut.upSpeed = cutSpeed;
        cut.Set(MaterialFlag::UpSpeed);
    }
    cut.pressure = cutPressure;
    cut.Set(MaterialFlag::Pressure);
    if (has_second_pressure) {
        cut.secondPressure = secondPressure;
        cut.Set(MaterialFlag::SecondPressure);
    }
    CQN_VeskBladePreset* cutBlade = bladePresets_.DefaultCut();
    // DefaultCut can be null, for instance when no blade presets have been built yet; the custom
    // cut preset then stands in. Filling the blade set first gives the material its proper default
    // blade.
    cut.AssignBladePreset(cutBlade != nullptr ? cutBlade : &bladePresets_.CustomCut());

    // Mirrors the cut part with the pen values, but without a second pressure, which the base sets
    // for cutting alone.
    CQN_VeskCutMaterialPreset& draw = materialPresets_.CustomDraw();
    draw.speed = penSpeed;
    draw.Set(MaterialFlag::Speed);
    if (has_up_speed) {
        draw.upSpeed = penSpeed;
        draw.Set(MaterialFlag::UpSpeed);
    }
    draw.pressure = penPressure;
    draw.Set(MaterialFlag::Pressure);
    CQN_VeskBladePreset* drawBlade = bladePresets_.DefaultDraw();
    draw.AssignBladePreset(drawBlade != nullptr ? drawBlade : &bladePresets_.CustomDraw());
}

bool CQN_VeskCutterSettings::LoadMaterialPresets(const std::string& folder)
{
    return LoadMaterialPresets(CQN_VeskPresetFolder(folder, CQN_VeskPresetFolder::Listing::None));
}

bool CQN_VeskCutterSettings::LoadMaterialPresets(const CQN_VeskPresetFolder& folder)
{
    BuildMaterialPresets();
    (void)materialPresets_.ReadFile(PresetFileToRead(folder, materialFileName_, formerMaterialFileName_),
                                    false);
    // Uses the same filter value as FillMaterialPresetNames, so the shown lists match after a
    // load.
    materialPresets_.SetTypeFilter(0);
    // A snapshot taken before the load is put back once the presets have been rebuilt, and is then
    // used up. A RestoreState after this finds nothing pending and changes nothing.
    if (savedState_) {
        savedState_->Restore(*this);
        savedState_.reset();
    }
    return true;
}

bool CQN_VeskCutterSettings::SaveMaterialPresets(const std::string& folder)
{
    // As with the blade presets, the other models get their copies before the shared file is
    // rewritten, and a failed copy cancels the save.
    if (materialPresets_.IsChanged() && !HandOutSharedPresetFile<CQN_VeskCutMaterialPresetManager>(
                                            folder, materialFileName_, u"Cut_", sharerTexts_))
        return false;
    return materialPresets_.WriteFile(JoinPath(folder, materialFileName_), false);
}

// Walks the tool records and offers each the replacement from its own holder's set, or from the
// model's set when the holder has none. The preset must still exist during the call because its
// type is read to choose between custom draw and custom cut.
void CQN_VeskCutterSettings::ForgetBladePreset(const CQN_VeskBladePreset* preset)
{
    toolData_.VisitToolData([&](CQN_VeskCutterSettingsToolData& data) {
        CQN_VeskBladePresetManager* manager = GetHolderBladePresetManager(data.holderIndex);
        if (manager == nullptr)
            manager = &bladePresets_;
        data.ForgetBladePreset(preset, preset->type == PresetType::Draw ? &manager->CustomDraw()
                                                                        : &manager->CustomCut());
    });
}

void CQN_VeskCutterSettings::ForgetMaterialPreset(const CQN_VeskCutMaterialPreset* preset)
{
    // Works as ForgetBladePreset does, with the material set of each record's holder.
    toolData_.VisitToolData([&](CQN_VeskCutterSettingsToolData& data) {
        CQN_VeskCutMaterialPresetManager* manager = GetHolderMaterialPresetManager(data.holderIndex);
        if (manager == nullptr)
            manager = &materialPresets_;
        data.ForgetMaterialPreset(preset, preset->type == PresetType::Draw ? &manager->CustomDraw()
                                                                           : &manager->CustomCut());
    });
}

// --- choice lists -------------------------------------------------------------------

ChoiceTexts CQN_VeskCutterSettings::FillMaterialPresetNames()
{
    ChoiceTexts texts;
    CQN_VeskCutMaterialPresetManager* manager = GetMaterialPresetManager();
    if (manager == nullptr)
        return texts;
    manager->SetTypeFilter(0);
    // The order fixes what a list position means: machine presets, custom cut, custom draw, then
    // user presets. With 2 shown machine presets, custom cut is at 2, custom draw at 3 and the
    // first user preset at 4.
    for (int i = 0; i < manager->ShownMachineCount(); ++i)
        texts.push_back(manager->GetMachinePresetAt(i)->name);
    texts.push_back(manager->CustomCut().name);
    texts.push_back(manager->CustomDraw().name);
    for (int j = 0; j < manager->ShownUserCount(); ++j)
        texts.push_back(manager->GetUserPresetAt(j)->name);
    return texts;
}

ChoiceTexts CQN_VeskCutterSettings::FillBladePresetNames()
{
    ChoiceTexts texts;
    CQN_VeskBladePresetManager* manager = GetBladePresetManager();
    if (manager == nullptr)
        return texts;
    // Adds the values in millimetres to the name. A preset "Blade" with both step flags, offset 12
    // and overcut 40 at 1016 steps per inch shows as "Blade (0.30 mm, 1.00 mm)". An overcut is
    // shown just beside an offset of the same form, so a preset with an overcut alone shows its
    // plain name.
    const auto text = [&](const CQN_VeskBladePreset& p) {
        if (!show_blade_values)
            return p.name;
        if (p.Has(BladeFlag::Offset)) {
            const double offset = StepsToUnitsX(p.bo, LengthUnit::Mm);
            if (p.Has(BladeFlag::Overcut))
                return CQN_WideString::Formatted("%s (%.2f mm, %.2f mm)", p.name, offset,
                                                 StepsToUnitsX(p.ov, LengthUnit::Mm));
            return CQN_WideString::Formatted("%s (%.2f mm)", p.name, offset);
        }
        // Reached when the preset has no offset in steps. The base conversions return 0.0 for any
        // code, so a model that uses codes must override them to show real lengths.
        if (p.Has(BladeFlag::OffsetCode)) {
            const double offset = BladeOffsetCodeToMm(p.boi);
            if (p.Has(BladeFlag::OvercutCode))
                return CQN_WideString::Formatted("%s (%.2f mm, %.2f mm)", p.name, offset, OvercutCodeToMm(p.ovi));
            return CQN_WideString::Formatted("%s (%.2f mm)", p.name, offset);
        }
        return p.name;
    };
    for (int i = 0; i < manager->GetMachinePresetCount(); ++i)
        texts.push_back(text(*manager->GetMachinePresetAt(i)));
    // Without user presets the list ends after the machine presets, and the custom cut entry is
    // left out as well.
    if (list_user_blade_presets) {
        // The entry at the custom cut preset's place in the combined list
        // shows that preset's name.
        texts.push_back(manager->CustomCut().name);
        for (int j = 0; j < manager->GetUserPresetCount(); ++j)
            texts.push_back(text(*manager->GetUserPresetAt(j)));
    }
    return texts;
}

ChoiceTexts CQN_VeskCutterSettings::FillToolNumbers()
{
    ChoiceTexts texts;
    // Numbers start at 1, so a count of 3 lists 1, 2 and 3, and the entry at position 0 is tool 1.
    // The base count of 0 gives an empty list.
    for (int i = 1; i <= tool_number_count; ++i)
        texts.push_back(CQN_WideString::Formatted("%d", i));
    return texts;
}

// --- snapshots and driver values ---------------------------------------------------------

CQN_VeskCutterSettings::SAVE_STATE::SAVE_STATE() = default;
// Defined here, where ModelSnapshot.h is included, because the header merely declares the snapshot
// type and a unique_ptr needs the complete type to delete it.
CQN_VeskCutterSettings::SAVE_STATE::~SAVE_STATE() = default;

bool CQN_VeskCutterSettings::SAVE_STATE::Take(CQN_VeskCutterSettings& settings)
{
    snapshot_ = std::make_unique<CQN_VeskModelSnapshot>(settings);
    return true;
}

bool CQN_VeskCutterSettings::SAVE_STATE::Restore(CQN_VeskCutterSettings& settings)
{
    // A snapshot goes back just into the model it was taken from; with another model, or before
    // Take, nothing changes and the result is false. The snapshot is kept, so it can be restored
    // again.
    if (!snapshot_ || &snapshot_->Model() != &settings)
        return false;
    snapshot_->Restore();
    return true;
}

bool CQN_VeskCutterSettings::SaveState()
{
    // Replaces a pending snapshot, so brackets do not nest: after two calls, RestoreState returns
    // to the state at the second.
    savedState_ = NewSaveState();
    return savedState_->Take(*this);
}

void CQN_VeskCutterSettings::RestoreState()
{
    if (!savedState_)
        return;
    savedState_->Restore(*this);
    // The snapshot is used up, so a second call in a row does nothing.
    savedState_.reset();
}

int CQN_VeskCutterSettings::GetCurveResolutionValue() const
{
    switch (static_cast<CurveResolution>(crv_res)) {
    case CurveResolution::Low: return 50;
    case CurveResolution::Normal: return 40;
    // The field is a plain integer, so high resolution and any unknown number both end here.
    default: return 20;
    }
}

int CQN_VeskCutterSettings::GetCommTimeout() const
{
    switch (static_cast<CommSpeed>(comm_sp)) {
    case CommSpeed::Slow: return 1000;
    case CommSpeed::Fast: return 200;
    // Medium speed and any unknown number get this value.
    default: return 500;
    }
}

int CQN_VeskCutterSettings::GetCommDelay() const
{
    switch (static_cast<CommSpeed>(comm_sp)) {
    case CommSpeed::Slow: return 60;
    case CommSpeed::Medium: return 30;
    // Fast speed and any unknown number end here. An unknown number therefore gets the short delay
    // of 20 ms together with the middle timeout of 500 ms.
    default: return 20;
    }
}
