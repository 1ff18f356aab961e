#include "cutters/CutMaterialPreset.h"

#include "cutters/BladePreset.h"
#include "cutters/CutterXml.h"
#include "cutters/TextOrder.h"
#include "foundation/prefs/PrefsManager.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

using MF = MaterialFlag;


const char* TypeWord(PresetType type)
{
    switch (type) {
    case PresetType::Cut: return "cut";
    case PresetType::Draw: return "draw";
    }
    return nullptr;
}

/// The integer values of a preset with their flags and attribute names, in
/// the order the file writes them after `h`.
struct IntField
{
    MF flag;
    const char* attr;
    std::int32_t CQN_VeskCutMaterialPreset::*member;
};
constexpr IntField kIntFields[] = {
    {MF::BladeDepth, "bd", &CQN_VeskCutMaterialPreset::bd},
    {MF::Offset, "bo", &CQN_VeskCutMaterialPreset::bo},
    {MF::OffsetCode, "boi", &CQN_VeskCutMaterialPreset::boi},
    {MF::Overcut, "ov", &CQN_VeskCutMaterialPreset::ov},
    {MF::OvercutCode, "ovi", &CQN_VeskCutMaterialPreset::ovi},
    {MF::Quality, "qi", &CQN_VeskCutMaterialPreset::qi},
    {MF::Passes, "mc", &CQN_VeskCutMaterialPreset::passes},
};
constexpr IntField kIntFieldsLate[] = {
    {MF::StartDepth, "szd", &CQN_VeskCutMaterialPreset::startDepth},
    {MF::EndDepth, "ezd", &CQN_VeskCutMaterialPreset::endDepth},
    {MF::UpSpeed, "msp", &CQN_VeskCutMaterialPreset::upSpeed},
    {MF::SecondPressure, "prssc", &CQN_VeskCutMaterialPreset::secondPressure},
    {MF::PlungeSpeed, "plsp", &CQN_VeskCutMaterialPreset::plungeSpeed},
    {MF::LiftSpeed, "lfsp", &CQN_VeskCutMaterialPreset::liftSpeed},
};

bool SameOptionalValues(const CQN_VeskCutMaterialPreset& a, const CQN_VeskCutMaterialPreset& b)
{
    for (const auto& f : kIntFields)
        if (a.Has(f.flag) && a.*f.member != b.*f.member)
            return false;
    for (const auto& f : kIntFieldsLate)
        if (a.Has(f.flag) && a.*f.member != b.*f.member)
            return false;
    if (a.Has(MF::Abt) && a.abt != b.abt)
        return false;
    if (a.Has(MF::Crs) && a.crs != b.crs)
        return false;
    return true;
}

bool MatchesProbe(const CQN_VeskCutMaterialPreset& p, const CQN_VeskCutMaterialPreset& probe, std::uint32_t flags)
{
    if (p.type != probe.type)
        return false;
    if ((flags & kMatchName) && !p.name.Equals(probe.name, true))
        return false;
    if (probe.Has(MF::Speed) && p.speed != probe.speed)
        return false;
    if (probe.Has(MF::Pressure) && p.pressure != probe.pressure)
        return false;
    if (probe.Has(MF::Offset)) {
        if (p.bo != probe.bo)
            return false;
    } else if (probe.Has(MF::OffsetCode) && p.boi != probe.boi) {
        return false;
    }
    if (probe.Has(MF::Overcut)) {
        if (p.ov != probe.ov)
            return false;
    } else if (probe.Has(MF::OvercutCode) && p.ovi != probe.ovi) {
        return false;
    }
    if (probe.Has(MF::Passes) && p.passes != probe.passes)
        return false;
    if (probe.Has(MF::Quality) && p.qi != probe.qi)
        return false;
    return true;
}

} // namespace

CQN_VeskCutMaterialPreset::CQN_VeskCutMaterialPreset(const CQN_WideString& presetName, int presetSpeed,
                                                     int presetPressure, PresetType presetType)
    : name(presetName), type(presetType), pressure(presetPressure),
      secondPressure(static_cast<std::int32_t>(presetPressure * 0.6)), speed(presetSpeed), upSpeed(presetSpeed),
      plungeSpeed(presetSpeed), liftSpeed(presetSpeed), bd(1),
      flags(Bit(MF::Speed) | Bit(MF::Pressure) | Bit(MF::UpSpeed))
{
}

bool CQN_VeskCutMaterialPreset::Equals(const CQN_VeskCutMaterialPreset& other) const
{
    return type == other.type && name.Equals(other.name, true);
}

bool CQN_VeskCutMaterialPreset::EqualValuesAnyType(const CQN_VeskCutMaterialPreset& other) const
{
    if (pressure != other.pressure || speed != other.speed || !name.Equals(other.name, true))
        return false;
    if (Has(MF::Holder) && !holderName.Equals(other.holderName, true))
        return false;
    return SameOptionalValues(*this, other);
}

bool CQN_VeskCutMaterialPreset::EqualValues(const CQN_VeskCutMaterialPreset& other, bool compareBuiltIn) const
{
    if (type != other.type || !EqualValuesAnyType(other))
        return false;
    return !compareBuiltIn || builtIn == other.builtIn;
}

void CQN_VeskCutMaterialPreset::CopyFrom(const CQN_VeskCutMaterialPreset& other)
{
    if (&other == this)
        return;
    pressure = other.pressure;
    speed = other.speed;
    builtIn = other.builtIn;
    name = other.name;
    type = other.type;
    flags = other.flags;
    if (Has(MF::Holder)) {
        holderName = other.holderName;
        holderBuiltIn = other.holderBuiltIn;
    }
    for (const auto& f : kIntFields)
        if (Has(f.flag))
            this->*f.member = other.*f.member;
    for (const auto& f : kIntFieldsLate)
        if (Has(f.flag))
            this->*f.member = other.*f.member;
    if (Has(MF::Abt))
        abt = other.abt;
    if (Has(MF::Crs))
        crs = other.crs;
}

void CQN_VeskCutMaterialPreset::AssignBladePreset(const CQN_VeskBladePreset* blade)
{
    if (blade == nullptr)
        return;
    holderName = blade->name;
    holderBuiltIn = blade->builtIn;
    Set(MF::Holder);
}

bool CQN_VeskCutMaterialPreset::ReadXml(const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    const CQN_XmlNode& e = *element;
    if (auto text = cutxml::WideAttr(e, "name"))
        name = *text;
    if (auto word = cutxml::Attr(e, "type")) {
        if (*word == "cut")
            type = PresetType::Cut;
        else if (*word == "draw")
            type = PresetType::Draw;
    }
    if (cutxml::ReadInt(e, "speed", speed))
        Set(MF::Speed);
    if (cutxml::ReadInt(e, "pressure", pressure))
        Set(MF::Pressure);
    if (auto text = cutxml::WideAttr(e, "h")) {
        holderName = *text;
        Set(MF::Holder);
    }
    for (const auto& f : kIntFields)
        if (cutxml::ReadInt(e, f.attr, this->*f.member))
            Set(f.flag);
    for (const auto& f : kIntFieldsLate)
        if (cutxml::ReadInt(e, f.attr, this->*f.member))
            Set(f.flag);
    if (cutxml::ReadBool(e, "abt", abt))
        Set(MF::Abt);
    if (cutxml::ReadBool(e, "crs", crs))
        Set(MF::Crs);
    return true;
}

void CQN_VeskCutMaterialPreset::WriteXml(CQN_XmlWriter& w) const
{
    const auto attr = [&](const char* attrName) {
        cutxml::Put(w, " ");
        cutxml::Put(w, attrName);
        cutxml::Put(w, "=\"");
    };
    const auto number = [&](const char* attrName, std::int32_t value) {
        attr(attrName);
        cutxml::PutInt(w, value);
        cutxml::Put(w, "\"");
    };
    const auto boolean = [&](const char* attrName, bool value) {
        attr(attrName);
        cutxml::PutBool(w, value);
        cutxml::Put(w, "\"");
    };
    cutxml::Put(w, "<preset name=\"");
    cutxml::PutEscaped(w, name);
    cutxml::Put(w, "\"");
    if (Has(MF::Speed))
        number("speed", speed);
    if (Has(MF::Pressure))
        number("pressure", pressure);
    attr("type");
    if (const char* word = TypeWord(type))
        cutxml::Put(w, word);
    cutxml::Put(w, "\"");
    if (Has(MF::Holder)) {
        attr("h");
        cutxml::PutEscaped(w, holderName);
        cutxml::Put(w, "\"");
    }
    for (const auto& f : kIntFields)
        if (Has(f.flag))
            number(f.attr, this->*f.member);
    if (Has(MF::Abt))
        boolean("abt", abt);
    for (const auto& f : kIntFieldsLate)
        if (Has(f.flag))
            number(f.attr, this->*f.member);
    if (Has(MF::Crs))
        boolean("crs", crs);
    cutxml::Put(w, " />\n");
}

void CQN_VeskCutMaterialPreset::SaveToRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix) const
{
    const std::string p = prefix.ToUtf8();
    (void)prefs.WriteString(p + "_name", name);
    (void)prefs.WriteDword(p + "_pressure", static_cast<std::uint32_t>(pressure));
    (void)prefs.WriteDword(p + "_speed", static_cast<std::uint32_t>(speed));
    if (const char* word = TypeWord(type))
        (void)prefs.WriteString(p + "_type", CQN_WideString(word));
}

void CQN_VeskCutMaterialPreset::LoadFromRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix)
{
    const std::string p = prefix.ToUtf8();
    LoadPresetName(prefs, p, name);
    std::uint32_t value = static_cast<std::uint32_t>(pressure);
    if (prefs.ReadDword(p + "_pressure", value))
        pressure = static_cast<std::int32_t>(value);
    value = static_cast<std::uint32_t>(speed);
    if (prefs.ReadDword(p + "_speed", value))
        speed = static_cast<std::int32_t>(value);
    LoadPresetType(prefs, p, type);
}

// --- manager ---------------------------------------------------------------

void CQN_VeskCutMaterialPresetManager::SetFlags(std::uint32_t flags)
{
    customFlags_ = flags;
    customCut_.flags = flags;
    customDraw_.flags = flags;
}

CQN_VeskCutMaterialPresetManager::CQN_VeskCutMaterialPresetManager()
    : customCut_(CQN_WideString("< Custom Cut Preset >"), 0, 0, PresetType::Cut),
      customDraw_(CQN_WideString("< Custom Draw Preset >"), 0, 0, PresetType::Draw)
{
    for (auto* c : {&customCut_, &customDraw_}) {
        c->custom = true;
        c->flags = customFlags_;
    }
    lastDraw_ = &customDraw_;
    lastCut_ = &customCut_;
    current_ = &customCut_;
}

CQN_VeskCutMaterialPresetManager::~CQN_VeskCutMaterialPresetManager()
{
    for (auto* d : dependants_)
        static_cast<CQN_VeskCutMaterialPresetManagerRef*>(d)->source_ = nullptr;
}

void CQN_VeskCutMaterialPresetManager::ForgetPreset(const CQN_VeskCutMaterialPreset* preset)
{
    auto& customOfType = preset->type == PresetType::Draw ? customDraw_ : customCut_;
    if (current_ == preset)
        current_ = &customOfType;
    if (lastCut_ == preset)
        lastCut_ = &customCut_;
    if (lastDraw_ == preset)
        lastDraw_ = &customDraw_;
    if (initialCut_ == preset)
        initialCut_ = nullptr;
    if (initialDraw_ == preset)
        initialDraw_ = nullptr;
    if (lastAdded_ == preset)
        lastAdded_ = nullptr;
    std::erase(shownMachine_, preset);
    std::erase(shownUser_, preset);
    if (onForget)
        onForget(preset);
}

void CQN_VeskCutMaterialPresetManager::Clear()
{
    if (onForget) {
        for (const auto& p : machine_)
            onForget(p.get());
        for (const auto& p : user_)
            onForget(p.get());
    }
    machine_.clear();
    user_.clear();
    shownMachine_.clear();
    shownUser_.clear();
    current_ = &customCut_;
    initialCut_ = nullptr;
    initialDraw_ = nullptr;
    lastAdded_ = nullptr;
    lastCut_ = &customCut_;
    lastDraw_ = &customDraw_;
}

bool CQN_VeskCutMaterialPresetManager::AddMachinePreset(std::unique_ptr<CQN_VeskCutMaterialPreset> preset,
                                                        bool makeCurrent)
{
    if (!preset)
        return false;
    CQN_VeskCutMaterialPreset* raw = preset.get();
    raw->builtIn = true;
    machine_.push_back(std::move(preset));
    if (makeCurrent) {
        current_ = raw;
        CQN_VeskCutMaterialPreset& custom = raw->type == PresetType::Draw ? customDraw_ : customCut_;
        (raw->type == PresetType::Draw ? initialDraw_ : initialCut_) = raw;
        custom.speed = raw->speed;
        custom.upSpeed = raw->speed;
        custom.pressure = raw->pressure;
        custom.flags |= 0x1003;
    }
    return true;
}

bool CQN_VeskCutMaterialPresetManager::NameTaken(const CQN_WideString& text) const
{
    const auto same = [&](const auto& p) { return p->name.Equals(text, true); };
    return std::any_of(machine_.begin(), machine_.end(), same) || std::any_of(user_.begin(), user_.end(), same);
}

bool CQN_VeskCutMaterialPresetManager::AddUserPreset(std::unique_ptr<CQN_VeskCutMaterialPreset> preset,
                                                     std::uint32_t flags)
{
    if (!preset)
        return false;
    if (flags & 4) {
        if (preset->name.Equals(customCut_.name, true) || preset->name.Equals(customDraw_.name, true))
            return false;
        if (NameTaken(preset->name)) {
            preset->name += u" *";
            while (NameTaken(preset->name))
                preset->name += u"*";
        }
    }
    preset->builtIn = false;
    CQN_VeskCutMaterialPreset* raw = preset.get();
    auto at = std::find_if(user_.begin(), user_.end(),
                           [&](const auto& p) { return CompareNoCase(p->name, raw->name) > 0; });
    user_.insert(at, std::move(preset));
    lastAdded_ = raw;
    if (flags & 2)
        changed_ = true;
    if (flags & 1)
        for (auto* d : dependants_)
            d->AddUserPreset(raw->Clone(), flags & ~1u);
    return true;
}

bool CQN_VeskCutMaterialPresetManager::RemoveUserPreset(int index, std::uint32_t flags)
{
    if (index < 0 || index >= ShownUserCount())
        return false;
    CQN_VeskCutMaterialPreset* doomed = shownUser_[static_cast<std::size_t>(index)];
    ForgetPreset(doomed);
    std::erase_if(user_, [&](const auto& p) { return p.get() == doomed; });
    if (flags & 2)
        changed_ = true;
    if (flags & 1)
        for (auto* d : dependants_)
            d->RemoveUserPreset(index, flags & ~1u);
    return true;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetMachinePresetAt(int index)
{
    return index >= 0 && index < ShownMachineCount() ? shownMachine_[static_cast<std::size_t>(index)] : nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetUserPresetAt(int index)
{
    return index >= 0 && index < ShownUserCount() ? shownUser_[static_cast<std::size_t>(index)] : nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetPresetAt(int index)
{
    const int m = ShownMachineCount();
    if (index < m)
        return GetMachinePresetAt(index);
    if (index == m)
        return &customCut_;
    if (index == m + 1)
        return &customDraw_;
    return GetUserPresetAt(index - m - 2);
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetCustomPresetForCut(int* index)
{
    if (index)
        *index = GetIndexOfCustomForCut();
    return &customCut_;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetCustomPresetForDraw(int* index)
{
    if (index)
        *index = GetIndexOfCustomForDraw();
    return &customDraw_;
}

int CQN_VeskCutMaterialPresetManager::IndexOf(const CQN_VeskCutMaterialPreset* preset) const
{
    if (preset == nullptr)
        return -1;
    const int m = ShownMachineCount();
    for (int i = 0; i < m; ++i)
        if (shownMachine_[static_cast<std::size_t>(i)] == preset)
            return i;
    if (preset == &customCut_)
        return m;
    if (preset == &customDraw_)
        return m + 1;
    for (std::size_t j = 0; j < shownUser_.size(); ++j)
        if (shownUser_[j] == preset)
            return m + 2 + static_cast<int>(j);
    return -1;
}

bool CQN_VeskCutMaterialPresetManager::IsShown(const CQN_VeskCutMaterialPreset* preset) const
{
    return std::find(shownMachine_.begin(), shownMachine_.end(), preset) != shownMachine_.end() ||
           std::find(shownUser_.begin(), shownUser_.end(), preset) != shownUser_.end();
}

bool CQN_VeskCutMaterialPresetManager::IsMachinePreset(const CQN_VeskCutMaterialPreset* preset) const
{
    return std::any_of(machine_.begin(), machine_.end(), [&](const auto& p) { return p.get() == preset; });
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindMachineMatch(const CQN_VeskCutMaterialPreset* probe,
                                                                              std::uint32_t flags, int* index)
{
    if (probe == nullptr || ((flags & kMatchNeedsValues) && probe->flags == 0))
        return nullptr;
    for (std::size_t i = 0; i < shownMachine_.size(); ++i)
        if (MatchesProbe(*shownMachine_[i], *probe, flags)) {
            if (index)
                *index = static_cast<int>(i);
            return shownMachine_[i];
        }
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindUserMatch(const CQN_VeskCutMaterialPreset* probe,
                                                                           std::uint32_t flags, int* index)
{
    if (probe == nullptr || ((flags & kMatchNeedsValues) && probe->flags == 0))
        return nullptr;
    const int m = ShownMachineCount();
    for (std::size_t j = 0; j < shownUser_.size(); ++j) {
        const CQN_VeskCutMaterialPreset& p = *shownUser_[j];
        if (!MatchesProbe(p, *probe, flags))
            continue;
        if (probe->Has(MF::Holder) && !p.holderName.Equals(probe->holderName, true))
            continue;
        if (index)
            *index = m + 2 + static_cast<int>(j);
        return shownUser_[j];
    }
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindMatch(const CQN_VeskCutMaterialPreset* probe,
                                                                       std::uint32_t flags, int* index)
{
    // Presets of equal values differ by their name: the one the probe was
    // copied from comes first, so that twins are not taken for each other.
    if ((flags & kMatchName) == 0)
        if (auto* p = FindMatch(probe, flags | kMatchName, index))
            return p;
    if (auto* p = FindMachineMatch(probe, flags, index))
        return p;
    return FindUserMatch(probe, flags, index);
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindMatchOrCustom(
    const CQN_VeskCutMaterialPreset* probe, std::uint32_t flags, int* index)
{
    if (probe == nullptr)
        return nullptr;
    if (auto* p = FindMatch(probe, flags, index))
        return p;
    const bool draw = probe->type == PresetType::Draw;
    CQN_VeskCutMaterialPreset* custom = draw ? &customDraw_ : &customCut_;
    if ((flags & kMatchName) && !custom->name.Equals(probe->name, true))
        return nullptr;
    if (index)
        *index = draw ? GetIndexOfCustomForDraw() : GetIndexOfCustomForCut();
    return custom;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindMachineBySpeedPressureName(
    int speed, int pressure, const CQN_WideString* text, int* index)
{
    for (std::size_t i = 0; i < shownMachine_.size(); ++i) {
        auto* p = shownMachine_[i];
        if (p->speed == speed && p->pressure == pressure && (text == nullptr || p->name.Equals(*text, true))) {
            if (index)
                *index = static_cast<int>(i);
            return p;
        }
    }
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindUserBySpeedPressureName(
    int speed, int pressure, const CQN_WideString* text, int* index)
{
    for (std::size_t j = 0; j < shownUser_.size(); ++j) {
        auto* p = shownUser_[j];
        if (p->speed == speed && p->pressure == pressure && (text == nullptr || p->name.Equals(*text, false))) {
            if (index)
                *index = static_cast<int>(j);
            return p;
        }
    }
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindBySpeedPressureName(int speed, int pressure,
                                                                                     const CQN_WideString* text)
{
    for (auto* list : {&shownMachine_, &shownUser_})
        for (auto* p : *list)
            if (p->speed == speed && p->pressure == pressure && (text == nullptr || p->name.Equals(*text, true)))
                return p;
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindBySpeedPressureNameType(
    int speed, int pressure, const CQN_WideString* text, PresetType type)
{
    for (auto* list : {&shownMachine_, &shownUser_})
        for (auto* p : *list)
            if (p->type == type && p->speed == speed && p->pressure == pressure &&
                (text == nullptr || p->name.Equals(*text, true)))
                return p;
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindByName(const CQN_WideString& text, std::uint32_t mask)
{
    if (mask & 0x1)
        for (auto& p : machine_)
            if (p->name.Equals(text, true))
                return p.get();
    if (mask & 0x10) {
        if (customCut_.name.Equals(text, true))
            return &customCut_;
        if (customDraw_.name.Equals(text, true))
            return &customDraw_;
    }
    if (mask & 0x2)
        for (auto& p : user_)
            if (p->name.Equals(text, true))
                return p.get();
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindMachineOrCustomByName(const CQN_WideString& text,
                                                                                       int* index)
{
    for (std::size_t i = 0; i < shownMachine_.size(); ++i)
        if (shownMachine_[i]->name.Equals(text, true)) {
            if (index)
                *index = static_cast<int>(i);
            return shownMachine_[i];
        }
    if (customCut_.name.Equals(text, true))
        return GetCustomPresetForCut(index);
    if (customDraw_.name.Equals(text, true))
        return GetCustomPresetForDraw(index);
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::FindUserByName(const CQN_WideString& text, int* index)
{
    const int m = ShownMachineCount();
    for (std::size_t j = 0; j < shownUser_.size(); ++j)
        if (shownUser_[j]->name.Equals(text, false)) {
            if (index)
                *index = m + 2 + static_cast<int>(j);
            return shownUser_[j];
        }
    return nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetFirstDrawPreset(int* index)
{
    for (std::size_t i = 0; i < shownMachine_.size(); ++i)
        if (shownMachine_[i]->type == PresetType::Draw) {
            if (index)
                *index = static_cast<int>(i);
            return shownMachine_[i];
        }
    return GetCustomPresetForDraw(index);
}

void CQN_VeskCutMaterialPresetManager::RememberDefault(CQN_VeskCutMaterialPreset* preset)
{
    if (preset == nullptr)
        return;
    const bool draw = preset->type == PresetType::Draw;
    if (draw && typeFilter_ != 1)
        lastDraw_ = preset;
    if (!draw && typeFilter_ != 2)
        lastCut_ = preset;
}

void CQN_VeskCutMaterialPresetManager::SetCurrentPreset(CQN_VeskCutMaterialPreset* preset)
{
    if (preset != nullptr && preset != &customCut_ && (preset == &customDraw_ || IsShown(preset)))
        current_ = preset;
    else if (preset != nullptr && preset->type == PresetType::Draw)
        current_ = &customDraw_;
    else
        current_ = &customCut_;
    RememberDefault(current_);
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::SelectPresetByIndex(int index)
{
    CQN_VeskCutMaterialPreset* chosen = index >= 0 ? GetPresetAt(index) : nullptr;
    current_ = chosen != nullptr ? chosen : &customCut_;
    RememberDefault(current_);
    return current_;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutMaterialPresetManager::GetCurrentPreset(int* index)
{
    const int i = IndexOf(current_);
    if (i < 0)
        return nullptr;
    if (index)
        *index = i;
    return current_;
}

void CQN_VeskCutMaterialPresetManager::SetTypeFilter(int mode)
{
    typeFilter_ = mode;
    shownMachine_.clear();
    shownUser_.clear();
    const auto passes = [&](const CQN_VeskCutMaterialPreset& p) {
        return mode == 0 || (mode == 1 && p.type == PresetType::Cut) || (mode == 2 && p.type == PresetType::Draw);
    };
    for (auto& p : machine_)
        if (passes(*p))
            shownMachine_.push_back(p.get());
    for (auto& p : user_)
        if (passes(*p))
            shownUser_.push_back(p.get());
    if (mode == 1 && lastCut_ != nullptr)
        SetCurrentPreset(lastCut_);
    else if (mode == 2 && lastDraw_ != nullptr)
        SetCurrentPreset(lastDraw_);
    for (auto* d : dependants_)
        d->SetTypeFilter(mode);
}

void CQN_VeskCutMaterialPresetManager::InsertUserPresets(
    std::vector<std::unique_ptr<CQN_VeskCutMaterialPreset>> presets)
{
    if (presets.empty())
        return;
    lastAdded_ = presets.back().get();
    for (auto& p : presets)
        p->builtIn = false;
    // As AddUserPreset one by one: each goes before the first greater name.
    MergeIntoOrderedList(user_, std::move(presets),
                         [](const auto& a, const auto& b) { return CompareNoCase(a->name, b->name) < 0; });
}

bool CQN_VeskCutMaterialPresetManager::ReadFile(const std::string& path, bool clearFirst)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return false;
    if (clearFirst)
        Clear();
    // The presets of the file are added as AddUserPreset with the name checks
    // adds them one by one, in one pass over the file: a file of many
    // presets reads in time that grows with its size, not with its square.
    std::unordered_set<std::u16string> taken;
    for (const auto* list : {&machine_, &user_})
        for (const auto& p : *list)
            taken.insert(p->name.Str());
    std::vector<std::unique_ptr<CQN_VeskCutMaterialPreset>> read;
    bool found = false;
    const bool parsed = cutxml::ReadDocument(path, [&](const CQN_XmlNode& root) {
        cutxml::ForEachChild(root, [&](const CQN_XmlNode& group) {
            if (cutxml::Name(group) != "cut_material_presets")
                return;
            found = true;
            if (auto text = cutxml::WideAttr(group, "name"))
                name_ = *text;
            cutxml::ForEachChild(group, [&](const CQN_XmlNode& item) {
                if (cutxml::Name(item) != "preset")
                    return;
                auto preset = std::make_unique<CQN_VeskCutMaterialPreset>();
                if (!preset->ReadXml(&item))
                    return;
                if (preset->name.Equals(customCut_.name, true) || preset->name.Equals(customDraw_.name, true))
                    return;
                if (taken.count(preset->name.Str()) != 0) {
                    preset->name += u" *";
                    while (taken.count(preset->name.Str()) != 0)
                        preset->name += u"*";
                }
                taken.insert(preset->name.Str());
                read.push_back(std::move(preset));
            });
        });
    });
    for (auto* d : dependants_) {
        std::vector<std::unique_ptr<CQN_VeskCutMaterialPreset>> clones;
        clones.reserve(read.size());
        for (const auto& p : read)
            clones.push_back(p->Clone());
        d->InsertUserPresets(std::move(clones));
    }
    InsertUserPresets(std::move(read));
    return parsed && found;
}

bool CQN_VeskCutMaterialPresetManager::WriteFile(const std::string& path, bool force)
{
    if (!force && !changed_)
        return true;
    return cutxml::WriteDocument(path, [&](CQN_XmlWriter& w) {
        cutxml::Put(w, "<cut_material_presets name=\"");
        cutxml::PutEscaped(w, name_);
        cutxml::Put(w, "\" >\n");
        for (const auto& p : user_)
            p->WriteXml(w);
        cutxml::Put(w, "</cut_material_presets>");
    });
}

CQN_VeskCutMaterialPresetManagerRef::CQN_VeskCutMaterialPresetManagerRef(CQN_VeskCutMaterialPresetManager& source)
    : source_(&source)
{
    source.dependants_.push_back(this);
}

CQN_VeskCutMaterialPresetManagerRef::~CQN_VeskCutMaterialPresetManagerRef()
{
    if (source_ != nullptr)
        std::erase(source_->dependants_, this);
}
