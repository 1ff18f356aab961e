#pragma once
/// Counters of what a design uses, for the project information window and
/// the rhinestone tools: fill colours of the leaves, fonts of the glyphs,
/// and stones by colour and stone size. The maps are the caller's.

#include "pathops/ObjectUtilsBase.h"

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"

#include <cstdint>
#include <map>

class FontRecord;

/// Colour reference (0x00BBGGRR) to count.
using ColorCountMap = std::map<std::uint32_t, std::int32_t>;

/// Font name to count, with a mark set whenever a name comes or goes.
struct FontCountMap
{
    std::map<CQN_WideString, std::int32_t> counts;
    bool changed = false;
};

/// Colour reference to (stone size to count). Sizes are millimetres.
using StoneSizeCountMap = std::map<double, std::int32_t>;
using StoneCountMap = std::map<std::uint32_t, StoneSizeCountMap>;

class CQN_VeskObjectUtilsColorCounter : public CQN_VeskObjectUtilsBase
{
};
class CQN_VeskObjectUtilsFontCounter : public CQN_VeskObjectUtilsBase
{
};
class CQN_VeskObjectUtilsRhinestoneCounter : public CQN_VeskObjectUtilsBase
{
};

/// The leaves under every layer of a page root; false without a map.
bool CountPageColors(CQN_VeskObject* pageRoot, ColorCountMap* counts);
/// Colour-filled leaves count their fill colour; containers count nothing themselves.
void CountObjectColors(CQN_VeskObject* object, ColorCountMap& counts);
void AddColorUse(ColorCountMap& counts, const CQN_Color& colour);
void MergeColorCounts(ColorCountMap& into, const ColorCountMap& other);

void CountObjectFonts(CQN_VeskObject* object, FontCountMap& counts);
/// -1 for null; else the new count.
int AddFontUse(FontCountMap& counts, const FontRecord* font);
/// -1 for null or an absent name; else the count left (0 erases the name).
int RemoveFontUse(FontCountMap& counts, const FontRecord* font);
void MergeFontCounts(FontCountMap& into, const FontCountMap& other);
/// The count of a name, inserted with 0 when missing.
std::int32_t& FontCountSlot(FontCountMap& counts, const CQN_WideString& name);

/// Objects with a rhinestone layout add their outline stones under their
/// stroke colour and their fill stones under their fill colour.
void CountObjectStones(CQN_VeskObject* object, StoneCountMap& counts);
void AddStoneUse(StoneCountMap& counts, const CQN_Color& colour, double size, std::int32_t number);
void AddStoneSizeUse(StoneSizeCountMap& sizes, double size, std::int32_t number);
void MergeStoneSizeCounts(StoneSizeCountMap& into, const StoneSizeCountMap& other);
void MergeStoneCounts(StoneCountMap& into, const StoneCountMap& other);
/// Adds the outline and fill stones of the object, through groups and texts.
void CountStoneTotalsOf(CQN_VeskObject* object, std::int32_t& outline, std::int32_t& fill);
/// The outline and fill stones of the objects, through groups and texts.
void CountStoneTotals(const std::vector<CQN_VeskObject*>& objects, std::int32_t& outline, std::int32_t& fill);
