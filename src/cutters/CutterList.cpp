#include "cutters/CutterList.h"

#include "cutters/CutterXml.h"
#include "cutters/PresetFolder.h"
#include "cutters/TextOrder.h"
#include "foundation/prefs/PrefsManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::unique_ptr<CQN_VeskCutterList>>& Registry()
{
    static std::vector<std::unique_ptr<CQN_VeskCutterList>> lists;
    return lists;
}


bool KeptByInstallation(int installationValue, std::uint32_t id, bool& restricts)
{
    restricts = true;
    switch (installationValue) {
    case 1: return id == 36;
    case 8: return id == 10 || id == 122 || id == 123;
    case 9: return id == 65;
    default: restricts = false; return true;
    }
}

} // namespace

CQN_VeskCutterList::~CQN_VeskCutterList() = default;

bool CQN_VeskCutterList::Holds(const CQN_VeskCutter* brand) const
{
    return std::find(brands_.begin(), brands_.end(), brand) != brands_.end();
}

bool CQN_VeskCutterList::SetCurrent(CQN_VeskCutter* brand)
{
    if (brand != nullptr && !Holds(brand))
        return false;
    current_ = brand;
    return true;
}

void CQN_VeskCutterList::InsertSorted(CQN_VeskCutter* brand)
{
    if (brand == nullptr)
        return;
    // The list is kept in this order, so the place after the last brand of
    // an equal name is found by halving.
    const CQN_WideString name = brand->GetCompanyName();
    auto at = std::upper_bound(
        brands_.begin(), brands_.end(), name,
        [](const CQN_WideString& n, CQN_VeskCutter* b) { return CompareNoCase(n, b->GetCompanyName()) < 0; });
    brands_.insert(at, brand);
}

bool CQN_VeskCutterList::AddUnique(CQN_VeskCutter* brand)
{
    if (brand == nullptr || Holds(brand))
        return false;
    InsertSorted(brand);
    return true;
}

CQN_VeskCutter* CQN_VeskCutterList::FindBrand(std::uint32_t brandId, int modelIndex) const
{
    for (auto* b : brands_)
        if (b->GetBrandId() == brandId && (modelIndex < 0 || b->GetCurrentModelIndex() == modelIndex))
            return b;
    return nullptr;
}

CQN_VeskCutter* CQN_VeskCutterList::FindByKey(const CQN_WideString& key) const
{
    for (auto* b : brands_)
        if (b->GetKey().Equals(key, true))
            return b;
    return nullptr;
}

void CQN_VeskCutterList::RemoveAt(std::size_t index)
{
    if (brands_[index] == current_)
        current_ = nullptr;
    brands_.erase(brands_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool CQN_VeskCutterList::RetainOnly(const CQN_VeskCutterList& other)
{
    for (std::size_t i = brands_.size(); i-- > 0;)
        if (!other.Holds(brands_[i]))
            RemoveAt(i);
    return false;
}

bool CQN_VeskCutterList::RestrictToInstallation(int installationValue)
{
    bool removed = false;
    for (std::size_t i = brands_.size(); i-- > 0;) {
        bool restricts = false;
        if (KeptByInstallation(installationValue, brands_[i]->GetBrandId(), restricts))
            continue;
        CQN_VeskCutter* doomed = brands_[i];
        RemoveAt(i);
        std::erase_if(owned_, [&](const auto& p) { return p.get() == doomed; });
        removed = true;
    }
    return removed;
}

void CQN_VeskCutterList::Adopt(std::unique_ptr<CQN_VeskCutter> brand)
{
    if (!brand)
        return;
    InsertSorted(brand.get());
    owned_.push_back(std::move(brand));
}

void CQN_VeskCutterList::DeleteOwnedBrands()
{
    current_ = nullptr;
    brands_.clear();
    owned_.clear();
}

bool CQN_VeskCutterList::LoadAllPresets(const std::string& folder)
{
    const auto presets = std::make_shared<const CQN_VeskPresetFolder>(folder, CQN_VeskPresetFolder::Listing::Once);
    for (auto* b : brands_)
        b->LoadPresetsFrom(presets);
    return true;
}

bool CQN_VeskCutterList::SaveAllPrefs(const std::string& prefsFolder)
{
    bool ok = true;
    for (auto* b : brands_)
        ok = b->SavePrefs(prefsFolder) && ok;
    return ok;
}

bool CQN_VeskCutterList::ReadXml(const std::string& path, const CQN_VeskCutterList& catalogue)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return false;
    bool hadRoot = false;
    cutxml::ReadDocument(path, [&](const CQN_XmlNode& root) {
        hadRoot = true;
        bool first = true;
        cutxml::ForEachChild(root, [&](const CQN_XmlNode& child) {
            if (!first || cutxml::Name(child) != "cutters")
                return;
            first = false;
            cutxml::ForEachChild(child, [&](const CQN_XmlNode& entry) {
                if (cutxml::Name(entry) != "cutter")
                    return;
                const auto company = cutxml::WideAttr(entry, "company");
                if (!company)
                    return;
                // The model is read from the brand's preference file instead.
                if (CQN_VeskCutter* brand = catalogue.FindByKey(*company)) {
                    AddUnique(brand);
                    SetCurrent(brand);
                }
            });
        });
    });
    std::filesystem::remove(path, error);
    return hadRoot;
}

bool CQN_VeskCutterList::SaveToRegistry(CQN_PrefsManager& prefs) const
{
    std::vector<std::pair<CQN_WideString, CQN_WideString>> entries;
    for (CQN_VeskCutter* b : brands_) {
        CQN_VeskCutterSettings* m = b->GetCurrentSettings();
        entries.emplace_back(b->GetKey(), m != nullptr ? m->GetKey() : CQN_WideString());
    }
    for (const auto& entry : unavailable_)
        if (FindByKey(entry.first) == nullptr)
            entries.push_back(entry);
    (void)prefs.WriteDword("total_cutters", static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        (void)prefs.WriteString(fmt::format("cutter{}_company", i), entries[i].first);
        (void)prefs.WriteString(fmt::format("cutter{}_model", i), entries[i].second);
    }
    if (current_ != nullptr)
        (void)prefs.WriteString("cutter_current", current_->GetKey());
    return true;
}

bool CQN_VeskCutterList::LoadFromRegistry(CQN_PrefsManager& prefs, const CQN_VeskCutterList& catalogue)
{
    std::uint32_t total = 0;
    (void)prefs.ReadDword("total_cutters", total);
    // A count read from the settings drives a loop: keep it to what the
    // catalogue could hold at most.
    total = std::min<std::uint32_t>(total, 4096);
    CQN_WideString company;
    for (std::uint32_t i = 0; i < total; ++i) {
        (void)prefs.ReadString(fmt::format("cutter{}_company", i), company);
        if (CQN_VeskCutter* brand = catalogue.FindByKey(company)) {
            if (!Holds(brand))
                InsertSorted(brand);
            continue;
        }
        // A brand this installation leaves out stays in the stored list.
        const bool kept = std::any_of(unavailable_.begin(), unavailable_.end(),
                                      [&](const auto& entry) { return entry.first == company; });
        if (company.IsEmpty() || kept)
            continue;
        CQN_WideString model;
        (void)prefs.ReadString(fmt::format("cutter{}_model", i), model);
        unavailable_.emplace_back(company, model);
    }
    CQN_WideString current;
    if (prefs.ReadString("cutter_current", current))
        if (CQN_VeskCutter* brand = FindByKey(current))
            current_ = brand;
    return true;
}

// --- registry and current cutter ---------------------------------------------------------

CQN_VeskCutterList* CreateCutterList(int id)
{
    if (FindCutterList(id) != nullptr)
        return nullptr;
    Registry().push_back(std::make_unique<CQN_VeskCutterList>(id));
    return Registry().back().get();
}

CQN_VeskCutterList* FindCutterList(int id)
{
    for (const auto& list : Registry())
        if (list->Id() == id)
            return list.get();
    return nullptr;
}

void DeleteAllCutterLists()
{
    // The user's list refers to catalogue brands: let go of those first.
    for (const auto& list : Registry())
        list->SetCurrent(nullptr);
    Registry().clear();
}

CQN_VeskCutterList* BuildCutterCatalogue(int installationValue, const std::string& setupFolder,
                                         const std::string& documentsFolder)
{
    CQN_VeskCutterList* user = CreateCutterList(kUserCutterList);
    if (user == nullptr)
        user = FindCutterList(kUserCutterList);
    CQN_VeskCutterList* catalogue = CreateCutterList(kCatalogueList);
    if (catalogue == nullptr)
        return FindCutterList(kCatalogueList);
    catalogue->PopulateCatalogue(installationValue);
    std::error_code error;
    if (installationValue == 0 && !documentsFolder.empty())
        std::filesystem::create_directories(std::filesystem::path(documentsFolder) / "VESKCutPlugins", error);
    if (!setupFolder.empty())
        (void)user->ReadXml((std::filesystem::path(setupFolder) / "Init_Cutter.xml").string(), *catalogue);
    return catalogue;
}

CQN_VeskCutter* GetCurrentCutter()
{
    CQN_VeskCutterList* user = FindCutterList(kUserCutterList);
    return user != nullptr ? user->Current() : nullptr;
}

CQN_VeskRegMarksBase* GetCurrentRegMarks()
{
    // Through the brand: a model may keep its mark set for its brand.
    CQN_VeskCutter* brand = GetCurrentCutter();
    return brand != nullptr ? brand->GetModelRegMarks() : nullptr;
}

bool IsCurrentCutterDorskModel25(int installationValue)
{
    CQN_VeskCutter* brand = GetCurrentCutter();
    return installationValue == 1 && brand != nullptr && brand->GetBrandId() == 36 &&
           brand->GetCurrentModelIndex() == 25;
}

bool IsCurrentCutterDorskModel26Or27(int installationValue)
{
    CQN_VeskCutter* brand = GetCurrentCutter();
    if (installationValue != 1 || brand == nullptr || brand->GetBrandId() != 36)
        return false;
    const int i = brand->GetCurrentModelIndex();
    return i == 26 || i == 27;
}

// --- what the documents ask of the cutter in use ----------------------------------------

CQN_VeskCutter* CQN_VeskCatalogueCurrentCutter::Brand() const
{
    return brand_ != nullptr ? brand_ : GetCurrentCutter();
}

bool CQN_VeskCatalogueCurrentCutter::GetMargins(double& left, double& right, double& top,
                                                double& bottom) const
{
    const CQN_VeskCutter* brand = Brand();
    if (brand == nullptr)
        return false;
    left = brand->MarginLeft();
    right = brand->MarginRight();
    top = brand->MarginTop();
    bottom = brand->MarginBottom();
    return true;
}

int CQN_VeskCatalogueCurrentCutter::GetOriginCorner() const
{
    CQN_VeskCutter* brand = Brand();
    return brand != nullptr ? brand->GetOriginCorner() : -1;
}

void CQN_VeskCatalogueCurrentCutter::MarkRegMarksChanged()
{
    CQN_VeskCutter* brand = Brand();
    if (CQN_VeskRegMarksBase* marks = brand != nullptr ? brand->GetModelRegMarks() : nullptr)
        marks->SetRebuild(true);
}

void RegisterCurrentCutterSource()
{
    static CQN_VeskCatalogueCurrentCutter current;
    SetCurrentCutterSource(&current);
}
