#include "cutters/Cutter.h"

#include "cutters/CutterXml.h"
#include "cutters/PresetFolder.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

bool AddUsbIdPair(CQN_UsbIdList& list, std::uint32_t vendorId, std::uint32_t productId)
{
    for (const auto& e : list.Entries())
        if (e.vendorId == vendorId && static_cast<std::uint32_t>(e.productId) == productId)
            return false;
    AddUsbIdEntry(list, vendorId, static_cast<std::int32_t>(productId));
    return true;
}

CQN_VeskCutter::~CQN_VeskCutter() = default;

FeaturesA CQN_VeskCutter::GetModelFeatureFlagsA()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->feature_flags_a : FeaturesA{};
}

FeaturesB CQN_VeskCutter::GetModelFeatureFlagsB()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->feature_flags_b : FeaturesB{};
}

FeaturesA CQN_VeskCutter::GetAnyModelFeatureFlagsA() const
{
    EnsureModels();
    FeaturesA any;
    for (const auto* m : models_)
        any |= m->feature_flags_a;
    return any;
}

FeaturesB CQN_VeskCutter::GetAnyModelFeatureFlagsB() const
{
    EnsureModels();
    FeaturesB any;
    for (const auto* m : models_)
        any |= m->feature_flags_b;
    return any;
}

bool CQN_VeskCutter::GetUsbIds(CQN_UsbIdList& list) const
{
    AddUsbIdPair(list, 0x0403, 0x6001);
    return true;
}

bool CQN_VeskCutter::SelectModelByName(const CQN_WideString& name)
{
    EnsureModels();
    const int index = FindStringIndex(modelNames_, name.View());
    if (index >= 0)
        modelIndex_ = index;
    return true;
}

CQN_VeskCutterSettings* CQN_VeskCutter::FindModel(const CQN_WideString& name) const
{
    EnsureModels();
    const int index = IndexOfModel(name);
    if (index >= 0 && index < static_cast<int>(models_.size()))
        return models_[static_cast<std::size_t>(index)];
    // Brands whose name list is empty or differs from the keys are still
    // found by the key their model elements carry.
    for (auto* m : models_)
        if (m->GetKey().Equals(name, true))
            return m;
    return nullptr;
}

int CQN_VeskCutter::IndexOfModel(const CQN_WideString& name) const
{
    EnsureModels();
    return FindStringIndex(modelNames_, name.View());
}

CQN_WideString CQN_VeskCutter::GetModelName()
{
    EnsureModels();
    const int i = GetModelIndex();
    if (i < 0 || i >= static_cast<int>(modelNames_.size()))
        return {};
    return modelNames_[static_cast<std::size_t>(i)];
}

ChoiceTexts CQN_VeskCutter::FillModelNames() const
{
    EnsureModels();
    return ChoiceTexts(modelNames_.begin(), modelNames_.end());
}

CQN_WideString CQN_VeskCutter::GetShownModelName()
{
    // Entry i of the list chooses model i; a model the list does not reach
    // is known by its name alone.
    const int i = GetModelIndex();
    const ChoiceTexts shown = FillModelNames();
    if (i >= 0 && i < static_cast<int>(shown.size()))
        return shown[static_cast<std::size_t>(i)];
    return GetModelName();
}

DevicePtr CQN_VeskCutter::CreateDevice()
{
    CQN_VeskDriverFactory* factory = CQN_VeskDriverFactory::Registered();
    if (factory == nullptr)
        return DevicePtr(nullptr, [](CQN_VeskDevice*) {});
    // A driver may read the models from its worker: they are made here, on
    // the interface thread, and only read after.
    EnsureModels();
    return factory->Create(GetDriverKind(), *this);
}

// --- presets -----------------------------------------------------------------------

CQN_VeskRegMarksBase* CQN_VeskCutter::GetModelRegMarks()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->GetRegMarks() : nullptr;
}

CQN_VeskCutMaterialPresetManager* CQN_VeskCutter::GetMaterialPresets()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->GetMaterialPresetManager() : nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutter::GetCurrentMaterialPreset()
{
    auto* manager = GetMaterialPresets();
    return manager != nullptr ? manager->Current() : nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutter::GetMaterialPresetAt(int index)
{
    auto* manager = GetMaterialPresets();
    return manager != nullptr ? manager->GetPresetAt(index) : nullptr;
}

int CQN_VeskCutter::FindMaterialPresetIndex(const CQN_VeskCutMaterialPreset* preset)
{
    auto* manager = GetMaterialPresets();
    int index = -1;
    if (manager == nullptr || manager->FindMatch(preset, 0xffff, &index) == nullptr)
        return -1;
    return index;
}

int CQN_VeskCutter::FindMaterialPresetIndexOrCustom(const CQN_VeskCutMaterialPreset* preset)
{
    auto* manager = GetMaterialPresets();
    int index = -1;
    if (preset == nullptr || manager == nullptr || manager->FindMatchOrCustom(preset, 0x10001, &index) == nullptr)
        return -1;
    return index;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutter::GetCustomMaterialPresetForCut()
{
    auto* manager = GetMaterialPresets();
    return manager != nullptr ? manager->GetCustomPresetForCut() : nullptr;
}

CQN_VeskCutMaterialPreset* CQN_VeskCutter::GetCustomMaterialPresetForDraw()
{
    auto* manager = GetMaterialPresets();
    return manager != nullptr ? manager->GetCustomPresetForDraw() : nullptr;
}

CQN_VeskBladePresetManager* CQN_VeskCutter::GetBladePresets()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->GetBladePresetManager() : nullptr;
}

int CQN_VeskCutter::FindBladePresetIndex(const CQN_WideString& name, bool exact)
{
    auto* manager = GetBladePresets();
    if (manager == nullptr)
        return -1;
    int index = -1;
    const bool found = exact ? manager->FindByName(name, &index) != nullptr
                             : manager->FindUserByName(name, &index) != nullptr;
    return found ? index : -1;
}

CQN_VeskBladePreset* CQN_VeskCutter::GetBladePresetAt(int index)
{
    auto* manager = GetBladePresets();
    return manager != nullptr ? manager->GetPresetAt(index) : nullptr;
}

CQN_VeskBladePreset* CQN_VeskCutter::GetCurrentBladePreset()
{
    auto* manager = GetBladePresets();
    if (manager == nullptr)
        return nullptr;
    CQN_VeskBladePreset* current = manager->Current();
    const bool known = manager->IsMachinePreset(current) || manager->IsUserPreset(current) ||
                       current == &manager->CustomCut();
    return known ? current : nullptr;
}

ChoiceTexts CQN_VeskCutter::FillBladePresetNames()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->FillBladePresetNames() : ChoiceTexts{};
}

ChoiceTexts CQN_VeskCutter::FillToolHolderNames()
{
    CQN_VeskCutterSettings* m = GetCurrentSettings();
    return m != nullptr ? m->FillToolHolderNames() : ChoiceTexts{};
}

// --- speeds and units ----------------------------------------------------------------

CQN_WideString CQN_VeskCutter::FormatSpeed(int value)
{
    return CQN_WideString::Formatted("%d", value);
}

CQN_WideString CQN_VeskCutter::FormatForce(int value)
{
    return CQN_WideString::Formatted("%d", value);
}

double CQN_VeskCutter::GetScaleFactors(double& x, double& y) const
{
    x = 1.0;
    y = 1.0;
    return 1.0;
}

namespace {
double ResolutionX(CQN_VeskCutter& brand)
{
    CQN_VeskCutterSettings* m = brand.GetCurrentSettings();
    return m != nullptr ? m->uix : 1016.0;
}
double ResolutionY(CQN_VeskCutter& brand)
{
    CQN_VeskCutterSettings* m = brand.GetCurrentSettings();
    return m != nullptr ? m->uiy : 1016.0;
}
} // namespace

double CQN_VeskCutter::StepsToUnitsX(double steps)
{
    return steps / ResolutionX(*this) * 96.0;
}

double CQN_VeskCutter::StepsToUnitsY(double steps)
{
    return steps / ResolutionY(*this) * 96.0;
}

double CQN_VeskCutter::UnitsToStepsX(double units)
{
    return ResolutionX(*this) * (units / 96.0);
}

double CQN_VeskCutter::UnitsToStepsY(double units)
{
    return ResolutionY(*this) * (units / 96.0);
}

void CQN_VeskCutter::TransformMarkPoint(double x, double y, const MarkReadings& readings, double& outX, double& outY)
{
    const double uix = ResolutionX(*this);
    const double uiy = ResolutionY(*this);
    const MarkAlignment& c = readings.correction;
    const double px = UnitsToStepsX(x);
    const double py = uiy * (y / 96.0); // UnitsToStepsY with the resolution at hand
    const double ox = c.referenceX * uix;
    const double oy = c.referenceY * uiy;
    const double dx = c.shiftX * uix;
    const double dy = c.shiftY * uiy;
    const double qx = (px - ox) * c.scaleX;
    const double qy = (py - oy) * c.scaleY;
    // Most cuts have no turn: cos 0 and sin 0 are exactly 1 and 0.
    const double t = c.angle * std::numbers::pi / 180.0;
    const double cosT = t == 0 ? 1.0 : std::cos(t), sinT = t == 0 ? 0.0 : std::sin(t);
    const double ux = qx * cosT + qy * sinT;
    const double uy = -qx * sinT + qy * cosT;
    outX = ux + ox + dx;
    outY = uy + oy + dy;
}

double CQN_VeskCutter::FlipPoint(double& x, double& y, const CQN_VeskCutRotation& o)
{
    const double uix = ResolutionX(*this);
    const double uiy = ResolutionY(*this);
    if (o.angle == 0) {
        x = o.mediaWidth * uix - x;
    } else {
        const double oldX = x;
        x = o.mediaWidth * uix - y;
        y = o.mediaHeight * uiy - oldX;
    }
    return x;
}

// --- models and files ------------------------------------------------------------------

bool CQN_VeskCutter::AddModel(CQN_VeskCutterSettings* model)
{
    if (model == nullptr)
        return false;
    modelNames_.push_back(model->GetKey());
    models_.push_back(model);
    return model->ResetDefaults(kResetAll);
}

bool CQN_VeskCutter::LoadPresets(const std::string& folder, bool allModels)
{
    return LoadPresetsFrom(CQN_VeskPresetFolder(folder, CQN_VeskPresetFolder::Listing::None), allModels);
}

namespace {

void LoadModelPresets(CQN_VeskCutterSettings& model, const CQN_VeskPresetFolder& folder)
{
    model.LoadBladePresets(folder);
    model.LoadMaterialPresets(folder);
    model.ToolData().BuildToolData();
}

} // namespace

void CQN_VeskCutter::BuildModelsOnce() const
{
    // A brand is never defined const (the catalogue owns its brands as plain
    // objects), so the models it builds on first use may be made from here.
    auto& self = const_cast<CQN_VeskCutter&>(*this);
    self.modelsBuilt_ = true;
    self.BuildModels();
    for (const auto& folder : std::exchange(self.pendingPresets_, {}))
        for (auto* m : models_)
            LoadModelPresets(*m, *folder);
}

bool CQN_VeskCutter::LoadPresetsFrom(const CQN_VeskPresetFolder& folder, bool allModels)
{
    EnsureModels();
    if (allModels) {
        for (auto* m : models_)
            LoadModelPresets(*m, folder);
    } else if (CQN_VeskCutterSettings* m = GetCurrentSettings()) {
        LoadModelPresets(*m, folder);
    }
    return true;
}

bool CQN_VeskCutter::LoadPresetsFrom(std::shared_ptr<const CQN_VeskPresetFolder> folder)
{
    if (folder == nullptr)
        return false;
    if (!modelsBuilt_) {
        pendingPresets_.push_back(std::move(folder));
        return true;
    }
    return LoadPresetsFrom(*folder, true);
}

bool CQN_VeskCutter::LoadPresetsOnce(const std::string& folder)
{
    CQN_VeskCutterSettings* model = Models().empty() ? nullptr : GetCurrentSettings();
    if (model == nullptr || !model->ToolData().IsEmpty())
        return false;
    return LoadPresets(folder, true);
}

bool CQN_VeskCutter::SavePresets(const std::string& folder, bool allModels)
{
    EnsureModels();
    bool ok = true;
    const auto save = [&](CQN_VeskCutterSettings& m) {
        ok = m.SaveBladePresets(folder) && ok;
        ok = m.SaveMaterialPresets(folder) && ok;
    };
    if (allModels) {
        for (auto* m : models_)
            save(*m);
    } else if (CQN_VeskCutterSettings* m = GetCurrentSettings()) {
        save(*m);
    }
    return ok;
}

std::string CQN_VeskCutter::PrefsFileName() const
{
    // A company name such as "Silhouette CAMEO (1/2)" must stay one file name.
    std::string name = companyName_.ToUtf8();
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name + ".dat";
}

bool CQN_VeskCutter::SavePrefs(const std::string& prefsFolder)
{
    const std::string path = (std::filesystem::path(prefsFolder) / PrefsFileName()).string();
    std::error_code error;
    if (!prefsTried_ && std::filesystem::exists(path, error))
        return true;
    EnsureModels();
    return cutxml::WriteDocument(path, [&](CQN_XmlWriter& w) {
        cutxml::Put(w, "<cutter_prefs c=\"");
        cutxml::PutEscaped(w, key_);
        cutxml::Put(w, "\" m=\"");
        cutxml::PutEscaped(w, GetModelName());
        cutxml::Put(w, "\">\n");
        for (auto* m : models_)
            m->WriteModelXml(w);
        cutxml::Put(w, "</cutter_prefs>");
    });
}

bool CQN_VeskCutter::LoadPrefs(const std::string& prefsFolder, bool force)
{
    if (!force && prefsLoaded_)
        return true;
    prefsTried_ = true;
    const std::string path = (std::filesystem::path(prefsFolder) / PrefsFileName()).string();
    bool read = false;
    cutxml::ReadDocument(path, [&](const CQN_XmlNode& root) {
        cutxml::ForEachChild(root, [&](const CQN_XmlNode& child) {
            if (read || cutxml::Name(child) != "cutter_prefs")
                return;
            const auto c = cutxml::WideAttr(child, "c");
            if (!c || !c->Equals(key_, true))
                return;
            if (auto m = cutxml::WideAttr(child, "m"))
                SelectModelByName(*m);
            if (ReadCutterXml(&child)) {
                prefsLoaded_ = true;
                read = true;
            }
        });
    });
    return read;
}

bool CQN_VeskCutter::ReadCutterXml(const CQN_XmlNode* element)
{
    if (element == nullptr)
        return false;
    cutxml::ForEachChild(*element, [&](const CQN_XmlNode& child) {
        if (cutxml::Name(child) != "model")
            return;
        const auto n = cutxml::WideAttr(child, "n");
        if (!n)
            return;
        if (CQN_VeskCutterSettings* m = FindModel(*n))
            m->ReadModelXml(&child);
    });
    return true;
}

bool CQN_VeskCutter::WriteCutterXml(CQN_XmlWriter& w)
{
    return WriteCutterElement(w, key_);
}

bool CQN_VeskCutter::WriteCutSessionCutter(CQN_XmlWriter& w)
{
    return WriteCutterElement(w, GetStoredCompanyName());
}

bool CQN_VeskCutter::WriteCutterElement(CQN_XmlWriter& w, const CQN_WideString& company)
{
    cutxml::Put(w, "<cutter company=\"");
    cutxml::PutEscaped(w, company);
    cutxml::Put(w, "\" model=\"");
    cutxml::PutEscaped(w, GetModelName());
    cutxml::Put(w, "\" >\n");
    if (CQN_VeskCutterSettings* m = GetCurrentSettings())
        m->WriteCutterXmlExtra(w);
    cutxml::Put(w, "</cutter>\n");
    return true;
}
