#pragma once
/// The user's custom mat sizes: process-wide sets of named sizes, of which
/// the first enabled one is active. The options load and save the active set
/// with the other settings; the custom mat size and new project dialogs edit
/// it.

#include "document/DocumentTypes.h"

#include "foundation/text/WideString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQN_PrefsManager;

struct CQN_VeskMatSizeEntry
{
    MatSizeUnit unit = MatSizeUnit::Inch;
    std::int32_t width = 12000;  ///< thousandths of an inch
    std::int32_t height = 12000; ///< thousandths of an inch
    CQN_WideString name;
};

struct CQN_VeskMatSizeSet
{
    std::int32_t id = 0;
    bool enabled = true;
    std::vector<std::unique_ptr<CQN_VeskMatSizeEntry>> entries;
};

/// A size typed in a unit of `perInch` to the inch (1, 2.54 or 25.4), as
/// thousandths of an inch to the nearest: 16.06 in is 16060 and 39.37 cm is
/// 15500, though their products fall just short in floating point. Not a
/// number is 0; anything past two billion stops there, for the limits to refuse.
[[nodiscard]] std::int32_t TypedSizeToThousandths(double typed, double perInch);

/// The first enabled set, or null.
[[nodiscard]] CQN_VeskMatSizeSet* GetActiveMatSizeSet();
/// Creates and registers the set with that id, unless one exists (null then).
CQN_VeskMatSizeSet* CreateMatSizeSet(std::int32_t id = 0);
/// When no set is enabled, appends a new empty one. Answers the active set.
CQN_VeskMatSizeSet* EnsureActiveMatSizeSet();
/// Deletes every set.
void DeleteMatSizeSets();

/// The entry with that name (without regard to case); null for an empty name.
[[nodiscard]] CQN_VeskMatSizeEntry* FindMatSizeByName(CQN_VeskMatSizeSet* set, const CQN_WideString& name);
void InitMatSizeEntry(CQN_VeskMatSizeEntry& entry);
void AddMatSize(CQN_VeskMatSizeSet& set, std::unique_ptr<CQN_VeskMatSizeEntry> entry);
/// False when the entry is not in the set.
bool RemoveMatSize(CQN_VeskMatSizeSet& set, const CQN_VeskMatSizeEntry* entry);
void ClearMatSizeSet(CQN_VeskMatSizeSet& set);

/// "custom_mat_sz", then per entry "custom_mat_name_%d", "custom_mat_u_%d"
/// ("in", "cm", "mm"), "custom_mat_w_%d", "custom_mat_h_%d". Loading adds an
/// entry for each index whose name reads, to the active set (made when
/// needed); the count is checked against a limit first.
bool LoadMatSizeSet(CQN_PrefsManager& prefs);
bool SaveMatSizeSet(CQN_PrefsManager& prefs);
inline bool LoadCustomMatSizes(CQN_PrefsManager& prefs) { return LoadMatSizeSet(prefs); }
inline bool SaveCustomMatSizes(CQN_PrefsManager& prefs) { return SaveMatSizeSet(prefs); }

/// A pair of numbers kept once in a list (USB vendor and product ids).
struct CQN_VeskNumberPair
{
    std::int32_t first = 0;
    std::int32_t second = 0;
};
/// False for null and for a pair already listed; otherwise appends it.
bool AddUniquePair(std::vector<std::unique_ptr<CQN_VeskNumberPair>>& list, std::unique_ptr<CQN_VeskNumberPair> entry);
