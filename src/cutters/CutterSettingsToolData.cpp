/*
 * Copies blade offsets, speeds, pressures, depths and tool kind between a holder's record and the
 * blade and material presets, and builds the records of a model's holders. Setting a preset stores
 * its pointer and then applies its values; the Write methods carry values the other way. Applying
 * a material preset can in turn look up and set a blade preset, which may change the record's
 * kind. Offsets stay in the record as fractional steps and become whole only when a preset
 * receives them. The manager keeps a cut and a draw record for each holder, and the holder's kind
 * decides which one GetToolData gives.
 */
#include "cutters/CutterSettingsToolData.h"

#include "cutters/CutMaterialPreset.h"
#include "cutters/CutterSettings.h"

#include <cmath>

std::int32_t CQN_VeskCutterSettingsToolData::WholeSteps(double steps)
{
    // The nearest whole number is tried first and used only within a millionth of a step:
    // 91.9999999 gives 92, while 91.6 is 0.4 away from 92 and is truncated to 91, and -91.6 to
    // -91.
    const double whole = std::round(steps);
    return static_cast<std::int32_t>(std::fabs(steps - whole) < 1e-6 ? whole : std::trunc(steps));
}

std::unique_ptr<CQN_VeskCutterSettingsToolData> CQN_VeskCutterSettingsToolData::Clone(
    const CQN_VeskCutterSettingsToolData& other)
{
    // The constructor needs an owner, holder and kind, but CopyFrom then assigns every field. The
    // preset pointers are copied as pointers, so both records borrow the same presets.
    auto copy = std::make_unique<CQN_VeskCutterSettingsToolData>(other.Owner(), other.holderIndex, other.kind_);
    copy->CopyFrom(other);
    return copy;
}

void CQN_VeskCutterSettingsToolData::SetBladeOffsetMm(double mm)
{
    bl_off = owner_->UnitsToStepsX(mm, LengthUnit::Mm);
}

double CQN_VeskCutterSettingsToolData::GetBladeOffsetMm() const
{
    return owner_->StepsToUnitsX(bl_off, LengthUnit::Mm);
}

double CQN_VeskCutterSettingsToolData::BladeOffsetCodeToMm(int code) const
{
    return owner_->BladeOffsetCodeToMm(code);
}

void CQN_VeskCutterSettingsToolData::SetOvercutMm(double mm)
{
    bl_ov = owner_->UnitsToStepsX(mm, LengthUnit::Mm);
}

double CQN_VeskCutterSettingsToolData::GetOvercutMm() const
{
    return owner_->StepsToUnitsX(bl_ov, LengthUnit::Mm);
}

double CQN_VeskCutterSettingsToolData::OvercutCodeToMm(int code) const
{
    return owner_->OvercutCodeToMm(code);
}

void CQN_VeskCutterSettingsToolData::ApplyBladePreset(const CQN_VeskBladePreset* preset)
{
    // Null leaves every value as it was, so SetBladePreset(nullptr) clears the pointer but keeps
    // the offsets and kind last applied.
    if (preset == nullptr)
        return;
    if (preset->type == PresetType::Cut)
        kind_ = ToolKind::Blade;
    else if (preset->type == PresetType::Draw)
        kind_ = ToolKind::Pen;
    // A preset gives its offset as steps or as a machine code, with steps winning when both flags
    // are set. The field of the form not taken keeps its earlier value.
    if (preset->Has(BladeFlag::Offset))
        bl_off = preset->bo;
    else if (preset->Has(BladeFlag::OffsetCode))
        bl_offi = preset->boi;
    if (preset->Has(BladeFlag::Overcut))
        bl_ov = preset->ov;
    else if (preset->Has(BladeFlag::OvercutCode))
        bl_ovi = preset->ovi;
    // Unlike the offsets, these two are overwritten even when the preset has none of the flags, so
    // nothing of the previous blade's property or kind remains. Of several kind flags the lowest
    // number wins.
    blade_flag = preset->Has(BladeFlag::Property);
    blade_kind = preset->Has(BladeFlag::Kind1) ? 1 : preset->Has(BladeFlag::Kind2) ? 2 : preset->Has(BladeFlag::Kind3) ? 3 : 0;
}

void CQN_VeskCutterSettingsToolData::ApplyMaterialPreset(const CQN_VeskCutMaterialPreset* preset, int)
{
    if (preset == nullptr)
        return;
    using MF = MaterialFlag;
    const CQN_VeskCutMaterialPreset& p = *preset;
    // Run twice below: first to give the blade search its offsets, then again after the found
    // blade has written its own over them.
    const auto takeOffsets = [&] {
        if (p.Has(MF::Offset))
            bl_off = p.bo;
        else if (p.Has(MF::OffsetCode))
            bl_offi = p.boi;
        if (p.Has(MF::Overcut))
            bl_ov = p.ov;
        else if (p.Has(MF::OvercutCode))
            bl_ovi = p.ovi;
    };
    if (p.Has(MF::BladeDepth))
        bd = p.bd;
    takeOffsets();
    if (p.Has(MF::Passes))
        multic = p.passes;
    if (p.Has(MF::Speed))
        spc = p.speed;
    if (p.Has(MF::Pressure))
        prs = p.pressure;
    if (p.Has(MF::SecondPressure))
        prsc = p.secondPressure;
    if (p.Has(MF::Quality))
        qi = p.qi;
    if (p.Has(MF::UpSpeed))
        spu = p.upSpeed;
    if (p.Has(MF::LiftSpeed))
        sp_lift = p.liftSpeed;
    if (p.Has(MF::PlungeSpeed))
        sp_plunge = p.plungeSpeed;
    if (p.Has(MF::StartDepth))
        zdepth0 = p.startDepth;
    if (p.Has(MF::EndDepth))
        zdepth1 = p.endDepth;
    // Without a named holder the record keeps its present blade preset and kind; only the values
    // above have changed.
    if (!p.Has(MF::Holder))
        return;

    // The blade is searched among the presets of holder 0, whatever holder this record belongs to.
    CQN_VeskBladePresetManager* manager = owner_->GetHolderBladePresetManager(0);
    if (manager == nullptr)
        return;
    CQN_VeskBladePreset* found = nullptr;
    if (p.holderBuiltIn)
        found = manager->FindByName(p.holderName, nullptr);
    if (found == nullptr) {
        // The search needs a sample blade in the same form as the preset's offsets. If either
        // offset or overcut is a code, both are compared as codes; otherwise both go in as whole
        // steps.
        const bool codes = p.Has(MF::OffsetCode) || p.Has(MF::OvercutCode);
        CQN_VeskBladePreset probe =
            codes ? CQN_VeskBladePreset(CQN_WideString(), bl_offi, bl_ovi, kBladeCodes, PresetType::Cut)
                  : CQN_VeskBladePreset(CQN_WideString(), WholeSteps(bl_off), WholeSteps(bl_ov),
                                        kBladeSteps, PresetType::Cut);
        // Both constructor calls above pass Cut, so the real type has to be written over it before
        // the search, or a pen would be looked for among blades.
        probe.type = p.type;
        probe.name = p.holderName;
        found = manager->FindMatch(&probe, nullptr);
    }
    // A result of the wrong type is refused, because applying it would turn a cut record into a
    // pen or the reverse. The manager's default of the right type replaces it, or its custom
    // preset when there is no default.
    if (p.type == PresetType::Cut && (found == nullptr || found->type != PresetType::Cut))
        found = manager->DefaultCut() != nullptr ? manager->DefaultCut() : &manager->CustomCut();
    else if (p.type == PresetType::Draw && (found == nullptr || found->type != PresetType::Draw))
        found = manager->DefaultDraw() != nullptr ? manager->DefaultDraw() : &manager->CustomDraw();
    SetBladePreset(found);
    // A preset the user added keeps the offset and overcut shown when it was
    // added, which may differ from its holder's own: those are what it cuts
    // with. The custom presets keep no offsets of their own between runs, so
    // their holder's stand.
    if (!p.custom)
        takeOffsets();
}

void CQN_VeskCutterSettingsToolData::WriteToBladePreset(CQN_VeskBladePreset* preset) const
{
    if (preset == nullptr)
        return;
    // The preset's own flags decide whether it receives steps or a code, and they are not changed
    // here. Any kind other than Pen is written as Cut.
    preset->type = kind_ == ToolKind::Pen ? PresetType::Draw : PresetType::Cut;
    if (preset->Has(BladeFlag::Offset))
        preset->bo = WholeSteps(bl_off);
    else if (preset->Has(BladeFlag::OffsetCode))
        preset->boi = bl_offi;
    if (preset->Has(BladeFlag::Overcut))
        preset->ov = WholeSteps(bl_ov);
    else if (preset->Has(BladeFlag::OvercutCode))
        preset->ovi = bl_ovi;
}

void CQN_VeskCutterSettingsToolData::WriteToMaterialPreset(CQN_VeskCutMaterialPreset* preset, bool all) const
{
    if (preset == nullptr)
        return;
    using MF = MaterialFlag;
    CQN_VeskCutMaterialPreset& p = *preset;
    // Chooses by flag which values are written. The preset's flags, type, name and holder are left
    // alone even with `all`.
    const auto want = [&](MF f) { return all || p.Has(f); };
    if (want(MF::BladeDepth))
        p.bd = bd;
    if (want(MF::Offset))
        p.bo = WholeSteps(bl_off);
    else if (p.Has(MF::OffsetCode))
        p.boi = bl_offi;
    if (want(MF::Overcut))
        p.ov = WholeSteps(bl_ov);
    else if (p.Has(MF::OvercutCode))
        p.ovi = bl_ovi;
    if (want(MF::Passes))
        p.passes = multic;
    if (want(MF::Speed))
        p.speed = spc;
    if (want(MF::Pressure))
        p.pressure = prs;
    if (want(MF::SecondPressure))
        p.secondPressure = prsc;
    if (want(MF::Quality))
        p.qi = qi;
    if (want(MF::UpSpeed))
        p.upSpeed = spu;
    if (want(MF::LiftSpeed))
        p.liftSpeed = sp_lift;
    if (want(MF::PlungeSpeed))
        p.plungeSpeed = sp_plunge;
    if (want(MF::StartDepth))
        p.startDepth = zdepth0;
    if (want(MF::EndDepth))
        p.endDepth = zdepth1;
}

void CQN_VeskCutterSettingsToolData::SetMaterialPreset(CQN_VeskCutMaterialPreset* preset)
{
    materialPreset_ = preset;
    ApplyMaterialPreset(preset);
}

int CQN_VeskCutterSettingsToolData::TakeMaterialPresetOfItsKind(CQN_VeskCutMaterialPresetManager& presets)
{
    const bool draw = kind_ == ToolKind::Pen;
    int index = materialPreset_ != nullptr ? presets.IndexOf(materialPreset_) : -1;
    // A preset counts as the right kind when it is Draw for a pen record and anything but Draw for
    // a blade record. One that the list does not hold is replaced too.
    if (index >= 0 && (materialPreset_->type == PresetType::Draw) == draw)
        return index;
    CQN_VeskCutMaterialPreset* preset = nullptr;
    if (draw) {
        preset = presets.GetFirstDrawPreset(&index);
        if (preset == nullptr)
            preset = presets.GetCustomPresetForDraw(&index);
    } else {
        preset = presets.GetCustomPresetForCut(&index);
    }
    // Answers -1 outright, since index may still hold the position of the preset refused above.
    if (preset == nullptr)
        return -1;
    // The record takes the whole preset, its blade and depth included, so
    // that what the machine gets is what the preset and the dialog name.
    SetMaterialPreset(preset);
    return index;
}

void CQN_VeskCutterSettingsToolData::SetBladePreset(CQN_VeskBladePreset* preset)
{
    bladePreset_ = preset;
    ApplyBladePreset(preset);
}

void CQN_VeskCutterSettingsToolData::ForgetMaterialPreset(const CQN_VeskCutMaterialPreset* preset,
                                                          CQN_VeskCutMaterialPreset* replacement)
{
    // Only addresses are compared and only the pointer moves: the record keeps the values it took
    // from the forgotten preset, and the replacement's are not applied.
    if (materialPreset_ == preset)
        materialPreset_ = replacement;
}

void CQN_VeskCutterSettingsToolData::ForgetBladePreset(const CQN_VeskBladePreset* preset,
                                                       CQN_VeskBladePreset* replacement)
{
    if (bladePreset_ == preset)
        bladePreset_ = replacement;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutterSettingsToolData::FindMaterialPresetInManager(int) const
{
    CQN_VeskCutMaterialPresetManager* manager = owner_->GetMaterialPresetManager();
    return manager != nullptr ? manager->FindMatchOrCustom(materialPreset_, 0x10001, nullptr) : nullptr;
}

CQN_VeskBladePreset* CQN_VeskCutterSettingsToolData::FindBladePresetInManager(int) const
{
    CQN_VeskBladePresetManager* manager = owner_->GetBladePresetManager();
    return manager != nullptr ? manager->FindMatchOrCustom(bladePreset_, 0x10001, nullptr) : nullptr;
}

// --- manager -------------------------------------------------------------------

void CQN_VeskCutterSettingsToolDataManager::BuildToolData()
{
    const int count = owner_->tool_holder_count;
    for (int i = 0; i < count; ++i) {
        auto cut = std::make_unique<CQN_VeskCutterSettingsToolData>(*owner_, i, ToolKind::Blade);
        // The record is filled before it joins the list, so on a first build GetToolData for this
        // holder still gives null inside the Init call.
        owner_->InitCutToolData(*cut);
        cut_.push_back(std::move(cut));
        auto draw = std::make_unique<CQN_VeskCutterSettingsToolData>(*owner_, i, ToolKind::Pen);
        owner_->InitDrawToolData(*draw);
        draw_.push_back(std::move(draw));
        kinds_.push_back(ToolKind::Blade);
    }
    // Three holders start as Blade, Pen, Blade. Each holder already has both records, so changing
    // its kind later loses no values.
    if (count >= 2 && kinds_.size() >= 2)
        kinds_[1] = ToolKind::Pen;
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutterSettingsToolDataManager::GetCutEntry(int index) const
{
    if (cut_.empty())
        return nullptr;
    return index >= 0 && index < static_cast<int>(cut_.size()) ? cut_[static_cast<std::size_t>(index)].get()
                                                                : cut_.front().get();
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutterSettingsToolDataManager::GetDrawEntry(int index) const
{
    if (draw_.empty())
        return nullptr;
    return index >= 0 && index < static_cast<int>(draw_.size()) ? draw_[static_cast<std::size_t>(index)].get()
                                                                 : draw_.front().get();
}

ToolKind CQN_VeskCutterSettingsToolDataManager::HolderKind(int holder) const
{
    return holder >= 0 && holder < HolderCount() ? kinds_[static_cast<std::size_t>(holder)] : ToolKind::Blade;
}

void CQN_VeskCutterSettingsToolDataManager::SetHolderKind(int holder, ToolKind kind)
{
    if (holder >= 0 && holder < HolderCount())
        kinds_[static_cast<std::size_t>(holder)] = kind;
}

CQN_VeskCutterSettingsToolData* CQN_VeskCutterSettingsToolDataManager::GetToolData(int holder) const
{
    // The range is checked here because the calls below do not refuse a bad index: with two
    // holders, holder 5 would count as Blade and get the cut record of holder 0.
    if (holder < 0 || holder >= HolderCount())
        return nullptr;
    return HolderKind(holder) == ToolKind::Pen ? GetDrawEntry(holder) : GetCutEntry(holder);
}
