/*
 * Walks object trees and adds what the leaves use into maps or totals owned by the caller. The
 * colour, font and stone counters share one pattern: a null object adds nothing, an object with
 * children only passes the call on, and a leaf goes to an Add function that creates its entry on
 * first use. Counts accumulate over calls, so a caller who wants a fresh result starts with an
 * empty map; CountStoneTotals alone resets its outputs first.
 */
#include "pathops/ObjectCounters.h"

#include "model/object/DerivedSettings.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/text/ObjectGlyph.h"

namespace {

/// The outline and fill stones of an object's layout.
void StonesOf(const CQN_VeskObject& o, std::int32_t& outline, std::int32_t& fill)
{
    outline = fill = 0;
    if (const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(o)) {
        outline = layout->GetOutlineStoneCount();
        fill = layout->GetFillStoneCount();
    }
}

} // namespace

bool CountPageColors(CQN_VeskObject* pageRoot, ColorCountMap* counts)
{
    if (!counts)
        return false;
    // A null page still returns true and leaves the map as it is.
    if (pageRoot)
        for (const auto& layer : pageRoot->Children())
            CountObjectColors(layer.get(), *counts);
    return true;
}

void CountObjectColors(CQN_VeskObject* object, ColorCountMap& counts)
{
    if (!object)
        return;
    if (object->HasChildren()) {
        for (const auto& c : object->Children())
            CountObjectColors(c.get(), counts);
        return;
    }
    FillType type = FillType::None;
    object->GetFillType(type);
    // Leaves with any other kind of fill, or none, are not counted.
    if (type != FillType::Color)
        return;
    CQN_Color colour;
    object->GetFillColor(colour);
    AddColorUse(counts, colour);
}

void AddColorUse(ColorCountMap& counts, const CQN_Color& colour)
{
    CQN_Color c = colour; // the reference derives RGB from CMYK first
    ++counts[c.ToColorRef()];
}

void MergeColorCounts(ColorCountMap& into, const ColorCountMap& other)
{
    for (const auto& [key, count] : other)
        into[key] += count;
}

void CountObjectFonts(CQN_VeskObject* object, FontCountMap& counts)
{
    if (!object)
        return;
    if (object->HasChildren()) {
        for (const auto& c : object->Children())
            CountObjectFonts(c.get(), counts);
        return;
    }
    if (const auto* glyph = dynamic_cast<const CQN_VeskObjectGlyph*>(object))
        AddFontUse(counts, &glyph->Font());
}

// The changed mark is only ever raised here, never lowered: a second use of a known name leaves it
// as it was.
int AddFontUse(FontCountMap& counts, const FontRecord* font)
{
    if (!font)
        return -1;
    auto [it, inserted] = counts.counts.try_emplace(font->GetFaceName(), 0);
    counts.changed = counts.changed || inserted;
    return ++it->second;
}

int RemoveFontUse(FontCountMap& counts, const FontRecord* font)
{
    if (!font)
        return -1;
    auto it = counts.counts.find(font->GetFaceName());
    if (it == counts.counts.end())
        return -1;
    // A count of 2 drops to 1 and returns at once with the mark untouched; a count of 1 reaches 0,
    // so the name is erased and the mark set.
    if (--it->second > 0)
        return it->second;
    counts.counts.erase(it);
    counts.changed = true;
    return 0;
}

void MergeFontCounts(FontCountMap& into, const FontCountMap& other)
{
    for (const auto& [name, count] : other.counts)
        into.counts[name] += count;
}

// The reference points into the map and stays valid until that name is erased, for instance by
// RemoveFontUse.
std::int32_t& FontCountSlot(FontCountMap& counts, const CQN_WideString& name)
{
    return counts.counts[name];
}

void CountObjectStones(CQN_VeskObject* object, StoneCountMap& counts)
{
    if (!object)
        return;
    if (object->HasChildren()) {
        for (const auto& c : object->Children())
            CountObjectStones(c.get(), counts);
        return;
    }
    if (!object->side.Get().rhinestone_shape)
        return;
    std::int32_t outline = 0, fill = 0;
    StonesOf(*object, outline, fill);
    const RhinestoneSettings* settings = object->GetRhinestoneSettings();
    const RhinestoneSettings defaults;
    // An object without settings of its own is counted under the default stone sizes.
    const RhinestoneSettings& s = settings ? *settings : defaults;
    CQN_Color stroke, fillColour;
    object->GetStrokeColor(stroke);
    object->GetFillColor(fillColour);
    // Runs even for a count of 0, so a stone object without outline stones still gets an entry for
    // its stroke colour and size.
    AddStoneUse(counts, stroke, s.outlineSizeMm, outline);
    AddStoneUse(counts, fillColour, s.fillSizeMm, fill);
}

// Sizes are matched as exact doubles: two that differ in the last digit get separate entries.
void AddStoneSizeUse(StoneSizeCountMap& sizes, double size, std::int32_t number)
{
    sizes[size] += number;
}

void AddStoneUse(StoneCountMap& counts, const CQN_Color& colour, double size, std::int32_t number)
{
    CQN_Color c = colour;
    AddStoneSizeUse(counts[c.ToColorRef()], size, number);
}

void MergeStoneSizeCounts(StoneSizeCountMap& into, const StoneSizeCountMap& other)
{
    for (const auto& [size, count] : other)
        into[size] += count;
}

void MergeStoneCounts(StoneCountMap& into, const StoneCountMap& other)
{
    // Indexing creates the colour's size map when `into` lacks it, so the merge needs no separate
    // case.
    for (const auto& [colour, sizes] : other)
        MergeStoneSizeCounts(into[colour], sizes);
}

void CountStoneTotalsOf(CQN_VeskObject* object, std::int32_t& outline, std::int32_t& fill)
{
    if (!object)
        return;
    // Goes by kind, not by HasChildren as CountObjectStones does: an object of another kind counts
    // its own layout, and its children are not visited.
    if (IsGroupLikeKind(object->GetKind()) || object->GetKind() == ObjectKind::Text) {
        for (const auto& c : object->Children())
            CountStoneTotalsOf(c.get(), outline, fill);
        return;
    }
    // StonesOf overwrites its outputs, with 0 when there is no layout, so the running totals need
    // these locals.
    std::int32_t a = 0, b = 0;
    StonesOf(*object, a, b);
    outline += a;
    fill += b;
}

// Null entries are skipped. An object listed twice, or listed along with a group that holds it, is
// counted twice.
void CountStoneTotals(const std::vector<CQN_VeskObject*>& objects, std::int32_t& outline, std::int32_t& fill)
{
    outline = fill = 0;
    for (CQN_VeskObject* o : objects)
        CountStoneTotalsOf(o, outline, fill);
}
