#include "cutters/CutterSettingsRow.h"

namespace {

bool On(std::uint32_t mask, ResetGroup group)
{
    return (mask & static_cast<std::uint32_t>(group)) != 0;
}

} // namespace

CQN_VeskCutterSettingsRow::CQN_VeskCutterSettingsRow(CQN_VeskCutter& brand, const ModelRow& row, const char* key)
    : CQN_VeskCutterSettings(&brand, CQN_WideString(key != nullptr ? key : (row.key != nullptr ? row.key : ""))),
      row_(&row)
{
    const ModelValues& v = row.values;
    const bool twoHolders = v.options.Has(ModelOption::SecondHolderPresets);
    if (twoHolders) {
        secondMaterial_ = std::make_unique<CQN_VeskCutMaterialPresetManagerRef>(OwnMaterialPresets());
        secondBlade_ = std::make_unique<CQN_VeskBladePresetManagerRef>(OwnBladePresets());
        secondBlade_->onForget = OwnBladePresets().onForget;
        secondMaterial_->onForget = [this](const CQN_VeskCutMaterialPreset* p) { ForgetMaterialPreset(p); };
    }
    for (const MarkSetRow& m : row.markSets) {
        std::unique_ptr<CQN_VeskRegMarksBase> set = CQN_VeskRegMarksFactory::Create(m.kind);
        markSets_.push_back(std::move(set));
    }

    model_flags |= ModelFlags(v.modelFlags);
    model_flags2 |= v.modelFlags2;
    feature_flags_a |= FeaturesA(v.featuresA);
    feature_flags_b |= FeaturesB(v.featuresB);
    if (v.modelBits != 0)
        model_bits = v.modelBits;
    if (v.commandLanguage)
        cmd_lang = static_cast<std::int32_t>(*v.commandLanguage);
    tool_holder_count = v.holders;
    tool_number_count = v.toolNumbers;
    default_blade_offset = v.bladeOffset.value_or(default_blade_offset);
    default_overcut = v.overcut.value_or(default_overcut);
    default_cut_speed = v.cutSpeed.value_or(default_cut_speed);
    default_cut_pressure = v.cutPressure.value_or(default_cut_pressure);
    default_second_pressure = v.secondPressure.value_or(default_second_pressure);
    default_pen_speed = v.penSpeed.value_or(default_pen_speed);
    default_pen_pressure = v.penPressure.value_or(default_pen_pressure);
    tlsh = v.surfaceHeight.value_or(tlsh);
    pages = v.pages.value_or(pages);
    mark_read_flags = v.markReadFlags;
    const ModelOptions o = v.options;
    has_second_pressure = o.Has(ModelOption::SecondPressure);
    has_up_speed = o.Has(ModelOption::UpSpeed);
    p2c_dialog_option = o.Has(ModelOption::P2cDialog);
    jobs_per_holder = o.Has(ModelOption::JobsPerHolder);
    allow_negative = o.Has(ModelOption::AllowNegative);
    advance_rewind_allowed = o.Has(ModelOption::AdvanceRewind);
    relative_moves = o.Has(ModelOption::RelativeMoves);
    model_option_a = o.Has(ModelOption::OptionA);
    model_option_b = o.Has(ModelOption::OptionB);
    show_blade_values = !o.Has(ModelOption::NoBladeValues);
    list_user_blade_presets = !o.Has(ModelOption::NoUserBladePresets);
    origin_by_laser = o.Has(ModelOption::OriginByLaser);
    use_carrier = !o.Has(ModelOption::NoCarrier);
    if (v.bladeFlags)
        OwnBladePresets().SetFlags(*v.bladeFlags);
    if (v.materialFlagsClear != 0 || v.materialFlagsSet != 0)
        OwnMaterialPresets().SetFlags((OwnMaterialPresets().GetFlags() & ~v.materialFlagsClear) | v.materialFlagsSet);
    if (row.displayName != nullptr)
        displayName = CQN_WideString(row.displayName);

    // The constructor's values on each mark set, then the set's own defaults.
    for (std::size_t i = 0; i < markSets_.size(); ++i) {
        const MarkSetRow& m = row.markSets[i];
        CQN_VeskRegMarksBase& set = *markSets_[i];
        if (m.layout)
            set.SetLayoutType(*m.layout);
        if (m.scanKind)
            set.SetScanKind(*m.scanKind);
        if (m.defaultThickness)
            set.SetThicknessDefault(*m.defaultThickness);
        if (m.defaultSize)
            set.SetSizeDefault(*m.defaultSize);
        if (m.defaultMargin)
            set.SetMarginDefault(*m.defaultMargin);
        if (m.barcodeKind)
            set.SetBarcodeKind(*m.barcodeKind);
        if (m.barcodeDistances)
            set.SetBarcodeDistances((*m.barcodeDistances)[0], (*m.barcodeDistances)[1]);
        if (m.thicknessMin || m.thicknessMax) {
            const auto range = set.GetThicknessRange();
            set.SetThicknessRange(m.thicknessMin.value_or(range.min), m.thicknessMax.value_or(range.max));
        }
        for (int flag = 0; flag < 4; ++flag) {
            if (m.clearFlags & (1u << flag))
                set.SetScanFlag(flag, false);
            if (m.setFlags & (1u << flag))
                set.SetScanFlag(flag, true);
        }
        if (!m.constructorValues)
            set.SetDefaults();
        if (m.layoutAfterDefaults)
            set.SetLayoutType(*m.layoutAfterDefaults);
    }
}

CQN_VeskCutterSettingsRow::~CQN_VeskCutterSettingsRow() = default;

std::unique_ptr<CQN_VeskCutterSettings> CQN_VeskCutterSettingsRow::Make(CQN_VeskCutter& brand, const ModelRow& row,
                                                                      const char* key)
{
    if (row.make != nullptr)
        return row.make(brand, row, key);
    return std::make_unique<CQN_VeskCutterSettingsRow>(brand, row, key);
}

bool CQN_VeskCutterSettingsRow::ResetDefaults(std::uint32_t mask)
{
    if (row_->reset.base)
        return CQN_VeskCutterSettings::ResetDefaults(mask);
    ApplyReset(row_->reset, row_->reset.allGroups ? kResetAll : mask);
    return true;
}

void CQN_VeskCutterSettingsRow::ApplyReset(const ResetRow& r, std::uint32_t mask)
{
    laser_default_x = r.laserX;
    laser_default_y = r.laserY;
    connection_kinds = r.kinds;
    last_kind = static_cast<std::int32_t>(r.last);
    if (r.runtimeWordC)
        runtimeWordC = *r.runtimeWordC;
    if (r.markDefaults)
        if (CQN_VeskRegMarksBase* set = MarkSet(*r.markDefaults))
            set->SetDefaults();
    if (On(mask, ResetGroup::LaserOffset)) {
        lx = r.laserX;
        ly = r.laserY;
    }
    if (On(mask, ResetGroup::Resolution) && r.resolution) {
        SetResolution(*r.resolution);
        uix = r.resolutionX.value_or(uix);
        uiy = r.resolutionY.value_or(uiy);
    }
    if (On(mask, ResetGroup::OriginOffset) && r.originOffset)
        box = boy = 0;
    if (On(mask, ResetGroup::Compensation)) {
        cbw = r.cbw.value_or(cbw);
        cma = r.cma.value_or(cma);
    }
    if (On(mask, ResetGroup::CutOptions) && r.softSpeed)
        use_softsp = *r.softSpeed;
    if (On(mask, ResetGroup::CutMode) && r.cutMode)
        cutmode = *r.cutMode;
    if (On(mask, ResetGroup::RegMarks) && r.regMark)
        p2c_regmark = *r.regMark;
    if (On(mask, ResetGroup::CurveResolution) && r.curveResolution)
        crv_res = *r.curveResolution;
    if (On(mask, ResetGroup::CommandLanguage) && r.commandLanguage)
        cmd_lang = *r.commandLanguage;
    if (On(mask, ResetGroup::SecondTool)) {
        rtox = r.secondToolX.value_or(rtox);
        rtoy = r.secondToolY.value_or(rtoy);
    }
    if (On(mask, ResetGroup::Ports))
        for (int code = 0; code < 12; ++code)
            if (r.ports.Has(static_cast<ConnKind>(code)))
                ResetPortRecord(static_cast<ConnKind>(code));
    if (On(mask, ResetGroup::Ports) && r.sagaServer != nullptr) {
        ResetPortRecord(ConnKind::SagaArmsServer);
        SagaPort().path = CQN_WideString(r.sagaServer);
    }
    if (On(mask, ResetGroup::Connection) && r.comm) {
        const CommRow& c = *r.comm;
        if (c.tcpPortOnly) {
            comm.tcpPort = c.tcpPort.value_or(comm.tcpPort);
            return;
        }
        comm.baud = c.baud;
        comm.handshake = c.handshake;
        comm.dataBits = 8;
        comm.xonChar = c.noXonXoff ? 0 : 0x11;
        comm.xoffChar = c.noXonXoff ? 0 : 0x13;
        comm.tcpPort = c.tcpPort.value_or(comm.tcpPort);
        comm.readTotalTimeout = c.readTotalTimeout.value_or(comm.readTotalTimeout);
        comm.writeTotalTimeout = c.writeTotalTimeout.value_or(comm.writeTotalTimeout);
        comm.readIntervalTimeout = c.readIntervalTimeout.value_or(comm.readIntervalTimeout);
        comm.readTotalMultiplier = c.readTotalMultiplier.value_or(comm.readTotalMultiplier);
        comm.writeTotalMultiplier = c.writeTotalMultiplier.value_or(comm.writeTotalMultiplier);
        comm.overlapped = c.overlapped.value_or(comm.overlapped);
        comm.preferredOutPipe = c.preferredOutPipe.value_or(comm.preferredOutPipe);
        comm.preferredInPipe = c.preferredInPipe.value_or(comm.preferredInPipe);
        comm.documentPerWrite = c.documentPerWrite.value_or(comm.documentPerWrite);
        if (c.bleService1 != nullptr) {
            comm.bleService1 = CQN_WideString(c.bleService1);
            comm.bleCharacteristic1 = CQN_WideString(c.bleCharacteristic1);
            comm.bleService2 = CQN_WideString(c.bleService2);
            comm.bleCharacteristic2 = CQN_WideString(c.bleCharacteristic2);
        }
    }
}

CQN_VeskRegMarksBase* CQN_VeskCutterSettingsRow::MarkSet(int index) const
{
    return index >= 0 && index < MarkSetCount() ? markSets_[static_cast<std::size_t>(index)].get() : nullptr;
}

CQN_VeskRegMarksBase* CQN_VeskCutterSettingsRow::GetRegMarks()
{
    if (row_->marksForBrand)
        return nullptr;
    if (row_->secondSetLayout)
        return MarkSet(row_->returnedMarkSet + (p2c_regmark == *row_->secondSetLayout ? 1 : 0));
    return MarkSet(row_->returnedMarkSet);
}

CQN_VeskRegMarksBase* CQN_VeskCutterSettingsRow::GetStoredRegMarks()
{
    return row_->marksForBrand ? MarkSet(row_->returnedMarkSet) : GetRegMarks();
}

CQN_VeskRegMarksBase* CQN_VeskCutterSettingsRow::GetOtherRegMarks()
{
    if (row_->marksForBrand || !row_->secondSetLayout)
        return nullptr;
    return MarkSet(row_->returnedMarkSet + (p2c_regmark == *row_->secondSetLayout ? 0 : 1));
}

void CQN_VeskCutterSettingsRow::AddMaterialTable(CQN_VeskCutMaterialPresetManager& manager,
                                                 std::span<const MaterialRow> table)
{
    for (const MaterialRow& m : table) {
        auto preset = std::make_unique<CQN_VeskCutMaterialPreset>(CQN_WideString(m.name), m.speed, m.pressure, m.type);
        CQN_VeskCutMaterialPreset* raw = preset.get();
        manager.AddMachinePreset(std::move(preset), m.current);
        if (m.secondPressure) {
            raw->secondPressure = *m.secondPressure;
            raw->Set(MaterialFlag::SecondPressure);
        }
        if (m.upSpeed) {
            raw->upSpeed = *m.upSpeed;
            raw->Set(MaterialFlag::UpSpeed);
        }
        if (m.passes) {
            raw->passes = *m.passes;
            raw->Set(MaterialFlag::Passes);
        }
        if (m.plungeLiftSpeed) {
            raw->plungeSpeed = raw->liftSpeed = *m.plungeLiftSpeed;
            raw->Set(MaterialFlag::PlungeSpeed);
            raw->Set(MaterialFlag::LiftSpeed);
        }
        if (m.startDepth) {
            raw->startDepth = *m.startDepth;
            raw->Set(MaterialFlag::StartDepth);
        }
        if (m.endDepth) {
            raw->endDepth = *m.endDepth;
            raw->Set(MaterialFlag::EndDepth);
        }
        if (m.holder == MaterialHolder::DefaultDraw) {
            CQN_VeskBladePreset* draw = OwnBladePresets().DefaultDraw();
            raw->AssignBladePreset(draw != nullptr ? draw : &OwnBladePresets().CustomDraw());
        } else if (m.holder == MaterialHolder::CustomDraw) {
            raw->AssignBladePreset(&OwnBladePresets().CustomDraw());
        }
    }
}

void CQN_VeskCutterSettingsRow::AddDefaultMaterialPresets(CQN_VeskCutMaterialPresetManager& manager)
{
    if (row_->materials.empty())
        CQN_VeskCutterSettings::AddDefaultMaterialPresets(manager);
    else
        AddMaterialTable(manager, row_->materials);
}

void CQN_VeskCutterSettingsRow::BuildMaterialPresets()
{
    switch (row_->materialBuild) {
    case MaterialBuild::Own:
        // A second holder with managers of its own gets the same built-in
        // presets; left empty it would offer nothing to cut with.
        if (secondMaterial_ && tool_holder_count > 1)
            BuildMaterialPresetsBothHolders();
        else
            CQN_VeskCutterSettings::BuildMaterialPresets();
        return;
    case MaterialBuild::BothHolders: BuildMaterialPresetsBothHolders(); return;
    case MaterialBuild::TableOnly: AddMaterialTable(OwnMaterialPresets(), row_->materials); return;
    }
}

void CQN_VeskCutterSettingsRow::ResetBladePresets()
{
    CQN_VeskCutterSettings::ResetBladePresets();
    // Adding the presets again through the second holder's view would list
    // each one twice in the shared list; it takes the selection that adding
    // them gives instead.
    if (row_->bladesBothHolders && secondBlade_)
        secondBlade_->TakeSelectionFrom(OwnBladePresets());
}

void CQN_VeskCutterSettingsRow::AddDefaultBladePresets(CQN_VeskBladePresetManager& manager)
{
    if (row_->blades.empty()) {
        CQN_VeskCutterSettings::AddDefaultBladePresets(manager);
        return;
    }
    for (const BladeRow& b : row_->blades)
        manager.AddMachinePreset(
            std::make_unique<CQN_VeskBladePreset>(CQN_WideString(b.name), b.offset, b.overcut, b.flags, b.type),
            b.current);
}

void CQN_VeskCutterSettingsRow::InitCutToolData(CQN_VeskCutterSettingsToolData& data)
{
    CQN_VeskCutterSettings::InitCutToolData(data);
    if (row_->values.cutToolBladeDepth)
        data.bd = *row_->values.cutToolBladeDepth;
}

void CQN_VeskCutterSettingsRow::BuildMaterialPresetsBothHolders()
{
    ResetMaterialPresets(OwnMaterialPresets());
    if (secondMaterial_)
        ResetMaterialPresets(*secondMaterial_);
}

ChoiceTexts CQN_VeskCutterSettingsRow::FillToolHolderNames()
{
    ChoiceTexts texts;
    for (const char* name : row_->holderNames)
        texts.emplace_back(name);
    return texts;
}

bool CQN_VeskCutterSettingsRow::SetCurrentToolHolder(int index)
{
    if (!CQN_VeskCutterSettings::SetCurrentToolHolder(index))
        return false;
    if (secondBlade_) {
        bladeInUse_ = index == 1 ? static_cast<CQN_VeskBladePresetManager*>(secondBlade_.get()) : &OwnBladePresets();
        materialInUse_ = index == 1 ? static_cast<CQN_VeskCutMaterialPresetManager*>(secondMaterial_.get())
                                    : &OwnMaterialPresets();
    }
    return true;
}

CQN_VeskBladePresetManager* CQN_VeskCutterSettingsRow::GetHolderBladePresetManager(int holder)
{
    if (secondBlade_ && holder == 1)
        return secondBlade_.get();
    return &OwnBladePresets();
}

CQN_VeskCutMaterialPresetManager* CQN_VeskCutterSettingsRow::GetHolderMaterialPresetManager(int holder)
{
    if (secondMaterial_ && holder == 1)
        return secondMaterial_.get();
    return &OwnMaterialPresets();
}
