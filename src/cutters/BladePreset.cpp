#include "cutters/BladePreset.h"

#include "cutters/CutterXml.h"
#include "cutters/TextOrder.h"
#include "foundation/prefs/PrefsManager.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::uint32_t kFlagOffset = 0x1;
constexpr std::uint32_t kFlagOvercut = 0x2;
constexpr std::uint32_t kFlagOffsetCode = 0x4;
constexpr std::uint32_t kFlagOvercutCode = 0x8;
constexpr std::uint32_t kFlagProperty = 0x40;
constexpr std::uint32_t kMatchNameOnly = 0x10000;


const char* TypeWord(PresetType type)
{
    switch (type) {
    case PresetType::Cut: return "cut";
    case PresetType::Draw: return "draw";
    }
    return nullptr;
}

bool MatchesProbe(const CQN_VeskBladePreset& p, const CQN_VeskBladePreset& probe)
{
    if (p.type != probe.type)
        return false;
    if (probe.flags & kFlagOffset) {
        if (p.bo != probe.bo)
            return false;
    } else if (probe.flags & kFlagOffsetCode) {
        if (p.boi != probe.boi)
            return false;
    }
    if (probe.flags & kFlagOvercut) {
        if (p.ov != probe.ov)
            return false;
    } else if (probe.flags & kFlagOvercutCode) {
        if (p.ovi != probe.ovi)
            return false;
    }
    if ((probe.flags & kFlagProperty) && !(p.flags & kFlagProperty))
        return false;
    return (p.flags & probe.flags & kBladeKindBits) == (probe.flags & kBladeKindBits);
}

} // namespace

CQN_VeskBladePreset::CQN_VeskBladePreset(const CQN_WideString& presetName, int offset, int overcut,
                                         std::uint32_t presetFlags, PresetType presetType)
    : flags(presetFlags), constructionFlags(presetFlags), name(presetName), type(presetType)
{
    (presetFlags & kFlagOffsetCode ? boi : bo) = offset;
    (presetFlags & kFlagOvercutCode ? ovi : ov) = overcut;
}

void CQN_VeskBladePreset::AssignValues(const CQN_VeskBladePreset& other)
{
    flags = other.flags;
    if (flags & kFlagOffset)
        bo = other.bo;
    if (flags & kFlagOffsetCode)
        boi = other.boi;
    if (flags & kFlagOvercut)
        ov = other.ov;
    if (flags & kFlagOvercutCode)
        ovi = other.ovi;
    // Only the first kind bit of the other travels (they exclude each other).
    flags &= ~kBladeKindBits;
    for (std::uint32_t bit : {0x80u, 0x100u, 0x200u})
        if (other.flags & bit) {
            flags |= bit;
            break;
        }
}

void CQN_VeskBladePreset::CopyFrom(const CQN_VeskBladePreset& other)
{
    if (&other == this)
        return;
    AssignValues(other);
    builtIn = other.builtIn;
    name = other.name;
    type = other.type;
}

bool CQN_VeskBladePreset::EqualValues(const CQN_VeskBladePreset& other) const
{
    if ((flags & kFlagOffset) && bo != other.bo)
        return false;
    if ((flags & kFlagOffsetCode) && boi != other.boi)
        return false;
    if ((flags & kFlagOvercut) && ov != other.ov)
        return false;
    if ((flags & kFlagOvercutCode) && ovi != other.ovi)
        return false;
    if ((flags & kBladeKindBits) & ~other.flags)
        return false;
    return name.Equals(other.name, true);
}

bool CQN_VeskBladePreset::ReadXml(const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    flags = 0;
    if (auto text = cutxml::WideAttr(*element, "name"))
        name = *text;
    if (cutxml::ReadInt(*element, "bo", bo))
        flags |= kFlagOffset;
    if (cutxml::ReadInt(*element, "boi", boi))
        flags |= kFlagOffsetCode;
    if (cutxml::ReadInt(*element, "ov", ov))
        flags |= kFlagOvercut;
    if (cutxml::ReadInt(*element, "ovi", ovi))
        flags |= kFlagOvercutCode;
    if (auto word = cutxml::Attr(*element, "type")) {
        if (*word == "cut")
            type = PresetType::Cut;
        else if (*word == "draw")
            type = PresetType::Draw;
    }
    return true;
}

void CQN_VeskBladePreset::WriteXml(CQN_XmlWriter& w) const
{
    cutxml::Put(w, "<preset name=\"");
    cutxml::PutEscaped(w, name);
    const auto number = [&](std::uint32_t flag, const char* attr, std::int32_t value) {
        if (flags & flag) {
            cutxml::Put(w, attr);
            cutxml::PutInt(w, value);
        }
    };
    number(kFlagOffset, "\" bo=\"", bo);
    number(kFlagOffsetCode, "\" boi=\"", boi);
    number(kFlagOvercut, "\" ov=\"", ov);
    number(kFlagOvercutCode, "\" ovi=\"", ovi);
    cutxml::Put(w, "\" type=\"");
    if (const char* word = TypeWord(type))
        cutxml::Put(w, word);
    cutxml::Put(w, "\" />\n");
}

void LoadPresetName(CQN_PrefsManager& prefs, const std::string& prefix, CQN_WideString& name)
{
    CQN_WideString text;
    if (prefs.ReadString(prefix + "_name", text)) {
        if (text.Length() > 256)
            text = CQN_WideString(std::u16string_view(text.Str()).substr(0, 256));
        name = text;
    }
}

void LoadPresetType(CQN_PrefsManager& prefs, const std::string& prefix, PresetType& type)
{
    CQN_WideString word;
    if (prefs.ReadString(prefix + "_type", word)) {
        if (word.Equals(u"cut", true))
            type = PresetType::Cut;
        else if (word.Equals(u"draw", true))
            type = PresetType::Draw;
    }
}

void CQN_VeskBladePreset::SaveToRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix) const
{
    const std::string p = prefix.ToUtf8();
    (void)prefs.WriteString(p + "_name", name);
    (void)prefs.WriteDword(p + "_offset", static_cast<std::uint32_t>(bo));
    if (const char* word = TypeWord(type))
        (void)prefs.WriteString(p + "_type", CQN_WideString(word));
}

void CQN_VeskBladePreset::LoadFromRegistry(CQN_PrefsManager& prefs, const CQN_WideString& prefix)
{
    const std::string p = prefix.ToUtf8();
    LoadPresetName(prefs, p, name);
    std::uint32_t value = static_cast<std::uint32_t>(bo);
    if (prefs.ReadDword(p + "_offset", value))
        bo = static_cast<std::int32_t>(value);
    LoadPresetType(prefs, p, type);
}

// --- manager ---------------------------------------------------------------

CQN_VeskBladePresetManager::CQN_VeskBladePresetManager()
    : customCut_(CQN_WideString("< Custom Cut Preset >"), 0, 0, kBladeSteps, PresetType::Cut),
      customDraw_(CQN_WideString("< Custom Draw Preset >"), 0, 0, kBladeSteps, PresetType::Draw)
{
    current_ = &customCut_;
}

CQN_VeskBladePresetManager::~CQN_VeskBladePresetManager()
{
    for (auto* ref : references_)
        ref->source_ = nullptr;
}

void CQN_VeskBladePresetManager::SetFlags(std::uint32_t value)
{
    flags_ = value;
    customCut_.flags = value;
    customDraw_.flags = value;
}

void CQN_VeskBladePresetManager::Clear()
{
    for (const auto& p : user_)
        ForgetPreset(p.get());
    for (const auto& p : machine_)
        ForgetPreset(p.get());
    machine_.clear();
    user_.clear();
    current_ = &customCut_;
    defaultCut_ = nullptr;
    defaultDraw_ = nullptr;
}

bool CQN_VeskBladePresetManager::AddMachinePreset(std::unique_ptr<CQN_VeskBladePreset> preset, bool makeCurrent)
{
    if (!preset)
        return false;
    CQN_VeskBladePreset* raw = preset.get();
    raw->builtIn = true;
    GetSource().machine_.push_back(std::move(preset));
    if (makeCurrent)
        current_ = raw;
    if (raw->type == PresetType::Cut && (defaultCut_ == nullptr || makeCurrent))
        defaultCut_ = raw;
    if (raw->type == PresetType::Draw && (defaultDraw_ == nullptr || makeCurrent))
        defaultDraw_ = raw;
    return true;
}

void CQN_VeskBladePresetManager::TakeSelectionFrom(const CQN_VeskBladePresetManager& other)
{
    current_ = other.current_ == &other.customCut_    ? &customCut_
               : other.current_ == &other.customDraw_ ? &customDraw_
                                                      : other.current_;
    defaultCut_ = other.defaultCut_;
    defaultDraw_ = other.defaultDraw_;
}

bool CQN_VeskBladePresetManager::AddUserPreset(std::unique_ptr<CQN_VeskBladePreset> preset)
{
    if (!preset)
        return false;
    preset->builtIn = false;
    auto& list = GetSource().user_;
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const auto& p) { return CompareNoCase(p->name, preset->name) < 0; });
    list.insert(at, std::move(preset));
    return true;
}

void CQN_VeskBladePresetManager::ForgetPreset(const CQN_VeskBladePreset* preset)
{
    auto move = [&](CQN_VeskBladePresetManager& m) {
        if (m.current_ == preset)
            m.current_ = preset->type == PresetType::Draw ? &m.customDraw_ : &m.customCut_;
        if (m.defaultCut_ == preset)
            m.defaultCut_ = nullptr;
        if (m.defaultDraw_ == preset)
            m.defaultDraw_ = nullptr;
    };
    move(*this);
    for (auto* ref : references_)
        move(*ref);
    if (onForget)
        onForget(preset);
}

bool CQN_VeskBladePresetManager::RemoveUserPresetAt(int index)
{
    auto& source = GetSource();
    if (index < 0 || index >= static_cast<int>(source.user_.size()))
        return false;
    CQN_VeskBladePreset* doomed = source.user_[static_cast<std::size_t>(index)].get();
    if (current_ == doomed) {
        CQN_VeskBladePreset& custom = doomed->type == PresetType::Draw ? customDraw_ : customCut_;
        custom.AssignValues(*doomed);
        current_ = &custom;
    }
    // The source and every other view of its lists let go of the preset too.
    source.ForgetPreset(doomed);
    source.user_.erase(source.user_.begin() + index);
    return true;
}

bool CQN_VeskBladePresetManager::RemoveUserPreset(const CQN_VeskBladePreset* preset)
{
    auto& list = GetSource().user_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == preset)
            return RemoveUserPresetAt(static_cast<int>(i));
    return true;
}

int CQN_VeskBladePresetManager::GetMachinePresetCount() const
{
    return static_cast<int>(GetSource().machine_.size());
}

int CQN_VeskBladePresetManager::GetUserPresetCount() const
{
    return static_cast<int>(GetSource().user_.size());
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::GetMachinePresetAt(int index)
{
    auto& list = GetSource().machine_;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::GetUserPresetAt(int index)
{
    auto& list = GetSource().user_;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::GetPresetAt(int index)
{
    const int m = GetMachinePresetCount();
    if (index < m)
        return GetMachinePresetAt(index);
    if (index == m)
        return &customCut_;
    return GetUserPresetAt(index - m - 1);
}

int CQN_VeskBladePresetManager::IndexOf(const CQN_VeskBladePreset* preset) const
{
    if (preset == nullptr)
        return -1;
    const auto& source = GetSource();
    const int m = static_cast<int>(source.machine_.size());
    for (int i = 0; i < m; ++i)
        if (source.machine_[static_cast<std::size_t>(i)].get() == preset)
            return i;
    if (preset == &customCut_)
        return m;
    for (std::size_t j = 0; j < source.user_.size(); ++j)
        if (source.user_[j].get() == preset)
            return m + 1 + static_cast<int>(j);
    return -1;
}

bool CQN_VeskBladePresetManager::IsMachinePreset(const CQN_VeskBladePreset* preset) const
{
    const auto& list = GetSource().machine_;
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == preset; });
}

bool CQN_VeskBladePresetManager::IsUserPreset(const CQN_VeskBladePreset* preset) const
{
    const auto& list = GetSource().user_;
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == preset; });
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::FindMachineMatch(const CQN_VeskBladePreset* probe, int* index)
{
    if (probe == nullptr || probe->flags == 0)
        return nullptr;
    auto& list = GetSource().machine_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (MatchesProbe(*list[i], *probe)) {
            if (index)
                *index = static_cast<int>(i);
            return list[i].get();
        }
    return nullptr;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::FindUserMatch(const CQN_VeskBladePreset* probe, int* index)
{
    if (probe == nullptr || probe->flags == 0)
        return nullptr;
    auto& list = GetSource().user_;
    const int m = GetMachinePresetCount();
    for (std::size_t j = 0; j < list.size(); ++j)
        if (MatchesProbe(*list[j], *probe)) {
            if (index)
                *index = m + 1 + static_cast<int>(j);
            return list[j].get();
        }
    return nullptr;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::FindMatch(const CQN_VeskBladePreset* probe, int* index)
{
    // Presets of equal values differ by their name: the one the probe names
    // comes first, so that twins are not taken for each other.
    if (probe != nullptr && probe->flags != 0 && !probe->name.IsEmpty()) {
        auto& source = GetSource();
        const int m = GetMachinePresetCount();
        for (std::size_t i = 0; i < source.machine_.size(); ++i)
            if (source.machine_[i]->name.Equals(probe->name, true) &&
                MatchesProbe(*source.machine_[i], *probe)) {
                if (index)
                    *index = static_cast<int>(i);
                return source.machine_[i].get();
            }
        for (std::size_t j = 0; j < source.user_.size(); ++j)
            if (source.user_[j]->name.Equals(probe->name, true) && MatchesProbe(*source.user_[j], *probe)) {
                if (index)
                    *index = m + 1 + static_cast<int>(j);
                return source.user_[j].get();
            }
    }
    if (auto* p = FindMachineMatch(probe, index))
        return p;
    return FindUserMatch(probe, index);
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::FindMatchOrCustom(const CQN_VeskBladePreset* probe,
                                                                   std::uint32_t matchFlags, int* index)
{
    if (probe == nullptr)
        return nullptr;
    if (auto* p = FindMatch(probe, index))
        return p;
    CQN_VeskBladePreset* fallback = &customCut_;
    if (probe->type == PresetType::Draw) {
        CQN_VeskBladePreset* d = GetSource().defaultDraw_;
        fallback = d != nullptr ? d : &customDraw_;
    }
    if ((matchFlags & kMatchNameOnly) && !fallback->name.Equals(probe->name, true))
        return nullptr;
    if (index)
        *index = IndexOf(fallback);
    return fallback;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::GetCurrentPreset(int* index)
{
    const int i = IndexOf(current_);
    if (i < 0)
        return nullptr;
    if (index)
        *index = i;
    return current_;
}

void CQN_VeskBladePresetManager::SetCurrentPreset(CQN_VeskBladePreset* preset)
{
    if (preset != nullptr && (IsMachinePreset(preset) || IsUserPreset(preset))) {
        current_ = preset;
        return;
    }
    if (preset != nullptr && preset->type == PresetType::Draw)
        current_ = defaultDraw_ != nullptr ? defaultDraw_ : &customDraw_;
    else
        current_ = &customCut_;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::SelectPresetByIndex(int index)
{
    const int m = GetMachinePresetCount();
    CQN_VeskBladePreset* chosen = nullptr;
    if (index >= 0 && index < m)
        chosen = GetMachinePresetAt(index);
    else if (index > m)
        chosen = GetUserPresetAt(index - m - 1);
    current_ = chosen != nullptr ? chosen : &customCut_;
    return current_;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::FindByName(const CQN_WideString& text, int* index)
{
    auto& list = GetSource().machine_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->name.Equals(text, true)) {
            if (index)
                *index = static_cast<int>(i);
            return list[i].get();
        }
    const int m = static_cast<int>(list.size());
    if (customCut_.name.Equals(text, true)) {
        if (index)
            *index = m;
        return &customCut_;
    }
    if (customDraw_.name.Equals(text, true)) {
        if (index)
            *index = m + 1;
        return &customDraw_;
    }
    return nullptr;
}

CQN_VeskBladePreset* CQN_VeskBladePresetManager::FindUserByName(const CQN_WideString& text, int* index)
{
    auto& list = GetSource().user_;
    const int m = GetMachinePresetCount();
    for (std::size_t j = 0; j < list.size(); ++j)
        if (list[j]->name.Equals(text, false)) {
            if (index)
                *index = m + 1 + static_cast<int>(j);
            return list[j].get();
        }
    return nullptr;
}

bool CQN_VeskBladePresetManager::ReadFile(const std::string& path, bool clearFirst)
{
    if (path.empty())
        return false;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    if (clearFirst)
        Clear();
    bool found = false;
    std::vector<std::unique_ptr<CQN_VeskBladePreset>> read;
    const bool parsed = cutxml::ReadDocument(path, [&](const CQN_XmlNode& root) {
        cutxml::ForEachChild(root, [&](const CQN_XmlNode& group) {
            if (cutxml::Name(group) != "blade_presets")
                return;
            found = true;
            if (auto text = cutxml::WideAttr(group, "name"))
                name_ = *text;
            cutxml::ForEachChild(group, [&](const CQN_XmlNode& item) {
                if (cutxml::Name(item) != "preset")
                    return;
                auto preset = std::make_unique<CQN_VeskBladePreset>();
                preset->flags = 0;
                if (preset->ReadXml(&item)) {
                    preset->builtIn = false;
                    read.push_back(std::move(preset));
                }
            });
        });
    });
    // As AddUserPreset one by one: each goes before the first smaller name.
    MergeIntoOrderedList(user_, std::move(read),
                         [](const auto& a, const auto& b) { return CompareNoCase(a->name, b->name) > 0; });
    return parsed && found;
}

bool CQN_VeskBladePresetManager::WriteFile(const std::string& path, bool force)
{
    if (!force && !changed_)
        return true;
    return cutxml::WriteDocument(path, [&](CQN_XmlWriter& w) {
        cutxml::Put(w, "<blade_presets name=\"");
        cutxml::PutEscaped(w, name_);
        cutxml::Put(w, "\" >\n");
        for (const auto& p : user_)
            p->WriteXml(w);
        cutxml::Put(w, "</blade_presets>");
    });
}

// --- reference ---------------------------------------------------------------

CQN_VeskBladePresetManagerRef::CQN_VeskBladePresetManagerRef(CQN_VeskBladePresetManager& source) : source_(&source)
{
    source.references_.push_back(this);
}

CQN_VeskBladePresetManagerRef::~CQN_VeskBladePresetManagerRef()
{
    if (source_ != nullptr) {
        auto& refs = source_->references_;
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
}
