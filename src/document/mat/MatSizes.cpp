/*
 * Keeps the custom mat sizes in one static vector of sets and moves the active set to and from the
 * preferences. Callers get the first enabled set, made on demand, and edit its entries through
 * plain pointers. Sets and entries sit behind unique_ptr, so those pointers survive growth of the
 * vectors but not removal or clearing. Loading and saving must build the same indexed keys, with
 * the count telling how far they run.
 */
#include "document/mat/MatSizes.h"

#include "document/TreeUtil.h"

#include "foundation/prefs/PrefsManager.h"

#include <algorithm>
#include <cmath>

std::int32_t TypedSizeToThousandths(double typed, double perInch)
{
    const double thou = typed / perInch * 1000;
    // A NaN passes through `std::clamp` unchanged, since each comparison with it is false, so it
    // has to be caught before.
    if (std::isnan(thou))
        return 0;
    // 12.7 typed with 2.54 to the inch gives 5000. The clamp comes first because 2.0e9 still fits
    // in 32 bits, while a huge or infinite value would overflow the conversion.
    return static_cast<std::int32_t>(std::lround(std::clamp(thou, -2.0e9, 2.0e9)));
}

namespace {

/// More entries than this in the settings are taken as damage.
constexpr std::int32_t kMaxMatSizes = 1000;

std::vector<std::unique_ptr<CQN_VeskMatSizeSet>>& Sets()
{
    static std::vector<std::unique_ptr<CQN_VeskMatSizeSet>> sets;
    return sets;
}

CQN_WideString Key(const char* format, int index)
{
    CQN_WideString key;
    key.Format(format, index);
    return key;
}

const char* UnitWord(MatSizeUnit unit)
{
    switch (unit) {
    case MatSizeUnit::Centimetre: return "cm";
    case MatSizeUnit::Millimetre: return "mm";
    case MatSizeUnit::Inch: break;
    }
    return "in";
}

} // namespace

CQN_VeskMatSizeSet* GetActiveMatSizeSet()
{
    for (auto& s : Sets())
        if (s->enabled)
            return s.get();
    return nullptr;
}

CQN_VeskMatSizeSet* CreateMatSizeSet(std::int32_t id)
{
    for (auto& s : Sets())
        if (s->id == id)
            return nullptr;
    auto set = std::make_unique<CQN_VeskMatSizeSet>();
    set->id = id;
    Sets().push_back(std::move(set));
    return Sets().back().get();
}

CQN_VeskMatSizeSet* EnsureActiveMatSizeSet()
{
    if (CQN_VeskMatSizeSet* active = GetActiveMatSizeSet())
        return active;
    Sets().push_back(std::make_unique<CQN_VeskMatSizeSet>());
    return Sets().back().get();
}

void DeleteMatSizeSets()
{
    Sets().clear();
}

CQN_VeskMatSizeEntry* FindMatSizeByName(CQN_VeskMatSizeSet* set, const CQN_WideString& name)
{
    if (!set || name.IsEmpty())
        return nullptr;
    for (auto& e : set->entries)
        if (vd::document::CompareNoCase(e->name, name) == 0)
            return e.get();
    return nullptr;
}

void InitMatSizeEntry(CQN_VeskMatSizeEntry& entry)
{
    entry = CQN_VeskMatSizeEntry();
}

void AddMatSize(CQN_VeskMatSizeSet& set, std::unique_ptr<CQN_VeskMatSizeEntry> entry)
{
    if (entry)
        set.entries.push_back(std::move(entry));
}

bool RemoveMatSize(CQN_VeskMatSizeSet& set, const CQN_VeskMatSizeEntry* entry)
{
    auto it = std::find_if(set.entries.begin(), set.entries.end(), [&](const auto& e) { return e.get() == entry; });
    if (it == set.entries.end())
        return false;
    set.entries.erase(it);
    return true;
}

void ClearMatSizeSet(CQN_VeskMatSizeSet& set)
{
    set.entries.clear();
}

bool LoadMatSizeSet(CQN_PrefsManager& prefs)
{
    std::int32_t count = 0;
    // The count is checked before the active set is requested, so a missing or absurd count leaves
    // the sets as they were.
    if (!prefs.ReadDword(CQN_WideString("custom_mat_sz"), count) || count < 0 || count > kMaxMatSizes)
        return false;
    CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
    for (int i = 0; i < count; ++i) {
        auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
        // An index without a name is skipped alone and the later ones are still read.
        if (!prefs.ReadString(Key("custom_mat_name_%d", i), entry->name))
            continue;
        CQN_WideString unit;
        (void)prefs.ReadString(Key("custom_mat_u_%d", i), unit);
        entry->unit = unit == CQN_WideString("cm")   ? MatSizeUnit::Centimetre
                      : unit == CQN_WideString("mm") ? MatSizeUnit::Millimetre
                                                     : MatSizeUnit::Inch;
        (void)prefs.ReadDword(Key("custom_mat_w_%d", i), entry->width);
        (void)prefs.ReadDword(Key("custom_mat_h_%d", i), entry->height);
        set->entries.push_back(std::move(entry));
    }
    return true;
}

bool SaveMatSizeSet(CQN_PrefsManager& prefs)
{
    CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    // Without an active set a count of 0 is written, and loading that adds nothing.
    const std::int32_t count = set ? std::int32_t(set->entries.size()) : 0;
    bool ok = prefs.WriteDword(CQN_WideString("custom_mat_sz"), count);
    for (int i = 0; i < count; ++i) {
        const CQN_VeskMatSizeEntry& e = *set->entries[std::size_t(i)];
        // The write stands before `&& ok`: the other way round, one failure would skip the writes
        // after it.
        ok = prefs.WriteString(Key("custom_mat_name_%d", i), e.name) && ok;
        ok = prefs.WriteString(Key("custom_mat_u_%d", i), CQN_WideString(UnitWord(e.unit))) && ok;
        ok = prefs.WriteDword(Key("custom_mat_w_%d", i), e.width) && ok;
        ok = prefs.WriteDword(Key("custom_mat_h_%d", i), e.height) && ok;
    }
    return ok;
}

bool AddUniquePair(std::vector<std::unique_ptr<CQN_VeskNumberPair>>& list, std::unique_ptr<CQN_VeskNumberPair> entry)
{
    if (!entry)
        return false;
    // Order matters within a pair: (1, 2) and (2, 1) are two entries. A refused entry is destroyed
    // with the argument.
    for (const auto& e : list)
        if (e->first == entry->first && e->second == entry->second)
            return false;
    list.push_back(std::move(entry));
    return true;
}
