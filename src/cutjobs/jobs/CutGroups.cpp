/*
 * Sorts the objects of a design into groups for cutting, either by colour or by material preset
 * and tool. In both forms, AddObject files each object or sets it aside as a key object, and
 * AddKeyObjectsToAllGroups must run after the last AddObject so that the key objects reach every
 * group. The groups own their entries but borrow the objects. The print group is also held as a
 * plain pointer into the list of groups, so whatever removes that group must reset the pointer
 * too. Colour look-ups go through a hash index that is built on demand and follows the list.
 */
#include "cutjobs/jobs/CutGroups.h"
#include "cutjobs/jobs/ObjectMaterialPreset.h"

#include "cutters/Cutter.h"
#include "model/object/Object.h"
#include "model/rhinestone/ObjectRhinestone.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cwctype>
#include <functional>

namespace {

using Group = CQN_VeskCutByColor::CUT_COLOR_GROUP;
using Kind = CQN_VeskCutByColor::GroupKind;

CutStyle StyleOf(CQN_VeskObject& object)
{
    // Cut stands as the style when GetCutStyle writes none.
    CutStyle style = CutStyle::Cut;
    (void)object.GetCutStyle(style);
    return style;
}

/// Same mode, that mode's components, same opacity; other modes compare the opacity only.
bool SameGroupColor(const CQN_Color& a, const CQN_Color& b)
{
    if (a.mode != b.mode || a.opacity != b.opacity)
        return false;
    if (a.mode == ColorMode::Rgb)
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    if (a.mode == ColorMode::Cmyk)
        return a.cyan == b.cyan && a.magenta == b.magenta && a.yellow == b.yellow && a.black == b.black;
    return true;
}

/// Compares names ignoring the case of each character.
int CompareNoCase(const CQN_WideString& a, const CQN_WideString& b)
{
    const std::u16string& x = a.ToStdString();
    const std::u16string& y = b.ToStdString();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Characters are compared as single UTF-16 units, lowered by the rules of the current C
        // locale.
        const auto cx = std::towlower(static_cast<wint_t>(x[i]));
        const auto cy = std::towlower(static_cast<wint_t>(y[i]));
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    // When one name begins with the other, the shorter comes first: "Vinyl" before "vinyl 2".
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

} // namespace

bool SameCutColor(const CQN_Color& a, const CQN_Color& b)
{
    return SameGroupColor(a, b);
}

// --- colour groups ------------------------------------------------------------------

namespace {

/// The fields `SameGroupColor` compares, with -0 read as 0; false when one
/// of them is not a number, as such a colour equals no other.
bool GroupColorKey(const CQN_Color& c, std::array<double, 5>& key)
{
    // The key must cover the same fields as SameGroupColor, or the index and SameCutColor would
    // disagree on which colours are equal. Modes other than Rgb and Cmyk leave the last four
    // fields at 0, so only mode and opacity tell them apart.
    key = {c.opacity, 0, 0, 0, 0};
    if (c.mode == ColorMode::Rgb)
        key = {c.opacity, c.red, c.green, c.blue, 0};
    else if (c.mode == ColorMode::Cmyk)
        key = {c.opacity, c.cyan, c.magenta, c.yellow, c.black};
    for (double& v : key) {
        if (std::isnan(v))
            return false;
        v = v == 0 ? 0.0 : v;
    }
    return true;
}

} // namespace

// A hash table from colour to the first solid group of that colour. It borrows the groups, so it
// must be dropped whenever they are deleted. The colour of an indexed group has to stay as it is,
// since the hash stored beside it is not refreshed.
struct CQN_VeskCutByColor::CUT_COLOR_GROUPS::ColorIndex
{
    /// A colour as the look-up compares it.
    struct Key
    {
        ColorMode mode;
        std::array<double, 5> fields;
        bool operator==(const Key&) const = default;
    };
    static bool KeyOf(const CQN_Color& color, Key& key)
    {
        key.mode = color.mode;
        return GroupColorKey(color, key.fields);
    }
    struct Hash
    {
        std::size_t operator()(const Key& k) const
        {
            std::size_t h = std::hash<std::int32_t>{}(static_cast<std::int32_t>(k.mode));
            for (const double v : k.fields)
                h = h * 1000003u ^ std::hash<double>{}(v);
            return h;
        }
    };
    /// Takes in the groups past those indexed; the first of a colour stays.
    void CatchUp(const std::vector<std::unique_ptr<Group>>& groups)
    {
        // Fewer groups than were indexed means that some are gone, so the table is emptied and
        // filled again from the first group. A list replaced by one of equal or greater length is
        // not noticed here, which is why the methods that clear the groups also reset the index.
        if (groups.size() < indexed) {
            std::fill(slots.begin(), slots.end(), Slot{});
            count = 0;
            indexed = 0;
        }
        for (; indexed < groups.size(); ++indexed) {
            Group* g = groups[indexed].get();
            Key key;
            // Print, pattern, gradient and colourless groups are passed over, and so are colours
            // without a key; they still count as indexed.
            if (g->kind == Kind::Solid && KeyOf(g->color, key) && Find(key) == nullptr)
                Insert(Hash{}(key), g);
        }
    }
    /// The first group of the colour, or null.
    [[nodiscard]] Group* Find(const Key& key) const
    {
        if (slots.empty())
            return nullptr;
        const std::size_t hash = Hash{}(key);
        // Probing walks slot by slot and wraps round at the end: with 16 slots, 15 is followed by
        // 0. The loop ends because Insert keeps at least half the slots free.
        for (std::size_t at = Home(hash);; at = (at + 1) & (slots.size() - 1)) {
            const Slot& slot = slots[at];
            if (slot.group == nullptr)
                return nullptr;
            Key other;
            if (slot.hash == hash && KeyOf(slot.group->color, other) && other == key)
                return slot.group;
        }
    }

private:
    /// A group by the hash of its colour, which is kept beside it, so that
    /// a probe reads a group only where the whole hash matches.
    struct Slot
    {
        std::size_t hash = 0;
        Group* group = nullptr;
    };

    /// The slot a hash starts probing at: the hash's bits mixed, as the
    /// colours of one design differ in few bits.
    [[nodiscard]] std::size_t Home(std::size_t hash) const
    {
        // The top bits of the product choose the slot. With 16 slots the shift is 60, which leaves
        // four bits, so the result lies between 0 and 15.
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    void Insert(std::size_t hash, Group* group)
    {
        // At most half the slots are taken, so that probes stay short.
        if ((count + 1) * 2 > slots.size())
            Grow();
        Place({hash, group});
        ++count;
    }
    void Place(const Slot& slot)
    {
        std::size_t at = Home(slot.hash);
        while (slots[at].group != nullptr)
            at = (at + 1) & (slots.size() - 1);
        slots[at] = slot;
    }
    void Grow()
    {
        // The vector is made in the new size and swapped in, after which `old` holds the former
        // slots. Each entry must be placed again, as its home slot depends on the new shift; the
        // stored hash spares reading the colour.
        std::vector<Slot> old(std::max<std::size_t>(16, slots.size() * 2));
        old.swap(slots);
        shift = 64 - std::countr_zero(slots.size());
        for (const Slot& slot : old)
            if (slot.group != nullptr)
                Place(slot);
    }

    /// Open addressing, a power of two in size; a null group is a free slot.
    std::vector<Slot> slots;
    // Shifting a 64-bit value by 64 is undefined, so Home must not run before the first Grow: Find
    // returns early on an empty table, and Insert grows it before placing.
    int shift = 64;
    std::size_t count = 0;
    std::size_t indexed = 0;
};

void CQN_VeskCutByColor::CUT_COLOR_GROUPS::ColorIndexDeleter::operator()(ColorIndex* index) const
{
    // The deletion stands here because ColorIndex is a complete type only in this file.
    delete index;
}

CQN_VeskCutByColor::CUT_COLOR_GROUP* CQN_VeskCutByColor::CUT_COLOR_GROUPS::FindColorGroup(const CQN_Color& color) const
{
    ColorIndex::Key key;
    // A colour with a field that is not a number matches no group, so SolidGroup makes a new one
    // for each such call.
    if (!ColorIndex::KeyOf(color, key))
        return nullptr;
    // The index is created and brought up to date inside a const method, so even a look-up writes
    // to shared state.
    if (colorIndex_ == nullptr)
        colorIndex_.reset(new ColorIndex);
    colorIndex_->CatchUp(groups);
    return colorIndex_->Find(key);
}

Group& CQN_VeskCutByColor::CUT_COLOR_GROUPS::SolidGroup(const CQN_Color& color)
{
    if (Group* found = FindColorGroup(color))
        return *found;
    auto g = std::make_unique<Group>();
    g->kind = Kind::Solid;
    g->color = color;
    groups.push_back(std::move(g));
    // Each group has its own allocation, so references to it stay valid while the list grows.
    return *groups.back();
}

Group& CQN_VeskCutByColor::CUT_COLOR_GROUPS::FirstOfKind(Kind kind)
{
    for (const auto& g : groups)
        if (g->kind == kind)
            return *g;
    auto g = std::make_unique<Group>();
    g->kind = kind;
    groups.push_back(std::move(g));
    return *groups.back();
}

Group* CQN_VeskCutByColor::CUT_COLOR_GROUPS::GetPrintGroup()
{
    // The group is made on the first image and takes its place in the list at that moment; a
    // design without images has none.
    if (printGroup == nullptr) {
        auto g = std::make_unique<Group>();
        g->kind = Kind::Print;
        g->isPrintGroup = true;
        printGroup = g.get();
        groups.push_back(std::move(g));
    }
    return printGroup;
}

bool CQN_VeskCutByColor::CUT_COLOR_GROUPS::AddStones(CQN_VeskObject& object)
{
    // The fill stones go with the object's fill colour and the outline
    // stones with its stroke colour, each kind as the part that holds it.
    auto file = [&](CQN_VeskObject* stones, const CQN_Color& colour) {
        // The stones cut in the object's turn and with its tool holder.
        stones->draw_order = object.draw_order;
        stones->tool = object.tool;
        Group& group = SolidGroup(colour);
        group.marker = 1;
        group.objects.push_back(stones);
    };
    if (const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(object)) {
        if (layout->GetFillStoneCount() > 0 && layout->GetFillPart())
            file(layout->GetFillPart(), object.fill_color);
        if (layout->GetOutlineStoneCount() > 0 && layout->GetOutlinePart())
            file(layout->GetOutlinePart(), object.stroke_color);
        // The layout counts as handled even when it holds no stones, so it is never filed by its
        // own fill or stroke as well.
        return true;
    }
    // A layout standing alone (a single stone) is cut in its stones' colour.
    auto* single = dynamic_cast<CQN_VeskObjectRhinestone*>(&object);
    // Anything that is not a rhinestone layout, or is a part of one, goes back to AddObject for
    // the ordinary fill and stroke rules.
    if (single == nullptr || single->IsRhinestonePart())
        return false;
    Group& group = SolidGroup(single->GetFillStoneCount() > 0 ? single->fill_color : single->stroke_color);
    group.marker = 1;
    group.objects.push_back(&object);
    return true;
}

bool CQN_VeskCutByColor::CUT_COLOR_GROUPS::AddObject(CQN_VeskObject* object, bool byStroke)
{
    if (object == nullptr)
        return false;
    // Images are taken out before the cut style is read, so they reach the print group whatever
    // their style.
    if (object->GetKind() == ObjectKind::Image) {
        GetPrintGroup()->objects.push_back(object);
        return true;
    }
    const CutStyle style = StyleOf(*object);
    // Key objects wait here, as groups made later need them too.
    if (style == CutStyle::ColorLayerKeyCut) {
        keyObjects.push_back(object);
        return true;
    }
    // True means dealt with, not filed: an object that is not cut joins no group. False is left
    // for a null object and for stroke or fill types that have no group.
    if (style == CutStyle::None)
        return true;
    if (AddStones(*object))
        return true;
    Group* group = nullptr;
    if (byStroke) {
        StrokeType stroke = StrokeType::None;
        (void)object->GetStrokeType(stroke);
        if (stroke == StrokeType::Color || stroke == StrokeType::Pen) {
            CQN_Color color;
            (void)object->GetStrokeColor(color);
            group = &SolidGroup(color);
            group->marker = 1;
        } else if (stroke == StrokeType::None) {
            group = &FirstOfKind(Kind::NoColor);
        } else {
            return false;
        }
    } else {
        FillType fill = FillType::None;
        (void)object->GetFillType(fill);
        switch (fill) {
        case FillType::Color: {
            CQN_Color color;
            (void)object->GetFillColor(color);
            group = &SolidGroup(color);
            break;
        }
        case FillType::None: {
            StrokeType stroke = StrokeType::None;
            (void)object->GetStrokeType(stroke);
            // An object without a fill is grouped by its stroke colour. Unlike the branch by
            // stroke, this takes every stroke type other than None and leaves the marker alone.
            if (stroke != StrokeType::None) {
                CQN_Color color;
                (void)object->GetStrokeColor(color);
                group = &SolidGroup(color);
            } else {
                group = &FirstOfKind(Kind::NoColor);
            }
            break;
        }
        case FillType::Pattern: {
            // Patterns are told apart by address, so two equal patterns held separately make two
            // groups. The loop needs no early exit, as a group is added only when none has this
            // address.
            const void* pattern = object->side.Get().pattern_fill.get();
            for (const auto& g : groups)
                if (g->kind == Kind::Pattern && g->pattern == pattern)
                    group = g.get();
            if (group == nullptr) {
                auto g = std::make_unique<Group>();
                g->kind = Kind::Pattern;
                g->pattern = pattern;
                groups.push_back(std::move(g));
                group = groups.back().get();
            }
            break;
        }
        case FillType::Gradient: {
            CQN_VeskGradient* gradient = nullptr;
            (void)object->GetGradient(gradient);
            // Gradients are matched by address as well, and objects whose gradient is null share
            // one group.
            for (const auto& g : groups)
                if (group == nullptr && g->kind == Kind::Gradient && g->gradient == gradient)
                    group = g.get();
            if (group == nullptr) {
                auto g = std::make_unique<Group>();
                g->kind = Kind::Gradient;
                g->gradient = gradient;
                groups.push_back(std::move(g));
                group = groups.back().get();
            }
            break;
        }
        default: return false;
        }
    }
    group->objects.push_back(object);
    return true;
}

void CQN_VeskCutByColor::CUT_COLOR_GROUPS::AddKeyObjectsToAllGroups()
{
    // The key objects follow the group's own objects. A second call would append them again, and
    // without groups they go nowhere.
    for (const auto& g : groups)
        g->objects.insert(g->objects.end(), keyObjects.begin(), keyObjects.end());
}

bool CQN_VeskCutByColor::CUT_COLOR_GROUPS::SetGroupByStroke(bool byStroke)
{
    // Nothing is rebuilt when the setting stays the same, so the groups keep their state, such as
    // which ones are enabled.
    if (byStroke == groupByStroke)
        return false;
    groupByStroke = byStroke;
    // The groups are deleted here, so pointers handed out by CopyGroups or FindColorGroup end with
    // them. The index and the print group pointer refer to the same groups and must go too, before
    // AddObject uses either.
    groups.clear();
    colorIndex_.reset();
    keyObjects.clear();
    printGroup = nullptr;
    // Filing starts afresh from allObjects, which AddObject does not fill itself; an object absent
    // from it would be lost by the switch.
    for (CQN_VeskObject* object : allObjects)
        (void)AddObject(object, byStroke);
    AddKeyObjectsToAllGroups();
    return true;
}

void CQN_VeskCutByColor::CUT_COLOR_GROUPS::CollectEnabledObjects(std::vector<CQN_VeskObject*>& out) const
{
    // Counted first: a design of many colours fills the list in one piece.
    std::size_t count = out.size();
    // Objects are appended to what the caller already has. A key object appears once for each
    // enabled group, so the result may hold duplicates.
    for (const auto& g : groups)
        if (g->enabled)
            count += g->objects.size();
    out.reserve(count);
    for (const auto& g : groups)
        if (g->enabled)
            out.insert(out.end(), g->objects.begin(), g->objects.end());
}

void CQN_VeskCutByColor::CUT_COLOR_GROUPS::CopyGroups(std::vector<CUT_COLOR_GROUP*>& out) const
{
    out.clear();
    for (const auto& g : groups)
        out.push_back(g.get());
}

void CQN_VeskCutByColor::CUT_COLOR_GROUPS::Clear()
{
    // The list of all objects and the choice between stroke and fill stay as they are.
    groups.clear();
    colorIndex_.reset();
    keyObjects.clear();
    printGroup = nullptr;
}

// --- material groups ------------------------------------------------------------------

void CQN_VeskCutMaterialGroup::ApplyPreset(const CQN_VeskCutMaterialPreset* preset)
{
    // A null preset clears the name alone; the other values copied earlier remain, while the
    // object itself is handed the null.
    if (preset != nullptr)
        CopyFrom(*preset);
    else
        name = CQN_WideString();
    if (object != nullptr)
        (void)SetMaterialPreset(*object, preset);
    // The preset reaches the whole subtree, but no entry changes its place. AddEntry is what moves
    // one to the group that fits its new name.
    for (const auto& child : children)
        child->ApplyPreset(preset);
}

void CQN_VeskCutMaterialGroup::SetEnabled(bool flag)
{
    enabled = flag;
    for (const auto& child : children)
        child->SetEnabled(flag);
}

void CQN_VeskCutMaterialGroup::CollectObjects(std::vector<CQN_VeskObject*>& out) const
{
    // Objects of the children come before the entry's own, and `out` is not cleared.
    for (const auto& child : children)
        child->CollectObjects(out);
    if (object != nullptr)
        out.push_back(object);
}

using MaterialGroups = CQN_VeskCutByMaterialPreset::CUT_MATERIAL_PRESET_GROUPS;

bool MaterialGroups::AddObjectEntry(CQN_VeskCutMaterialGroup& group, CQN_VeskObject* object)
{
    if (object == nullptr)
        return false;
    auto entry = std::make_unique<CQN_VeskCutMaterialGroup>(&group);
    entry->object = object;
    // The entry takes the object's own preset, not the group's. An object grouped by a preset of
    // the cutter therefore keeps default values in its entry.
    if (const CQN_VeskCutMaterialPreset* preset = object->GetMaterialPreset())
        entry->CopyFrom(*preset);
    group.children.push_back(std::move(entry));
    return true;
}

CQN_VeskCutMaterialGroup* MaterialGroups::InsertSorted(std::unique_ptr<CQN_VeskCutMaterialGroup> group)
{
    // The new group goes before the first one with a greater name, so groups of equal name stay in
    // the order they were added.
    auto at = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return CompareNoCase(g->name, group->name) > 0; });
    return groups.insert(at, std::move(group))->get();
}

CQN_VeskCutMaterialGroup* MaterialGroups::FindGroup(const CQN_VeskCutMaterialPreset& preset, std::int32_t key) const
{
    // Name and tool alone decide; other preset values are not compared. Two presets of one name on
    // the same tool share a group, which keeps the values of the first.
    for (const auto& g : groups)
        if (g->holderKey == key && g->name == preset.name)
            return g.get();
    return nullptr;
}

bool MaterialGroups::AddObject(CQN_VeskObject* object, CQN_VeskCutter* cutter)
{
    if (object == nullptr)
        return false;
    if (object->GetKind() == ObjectKind::Image) {
        if (printGroup == nullptr) {
            auto g = std::make_unique<CQN_VeskCutMaterialGroup>();
            g->isPrintGroup = true;
            g->enabled = false; // print objects never make material jobs
            printGroup = InsertSorted(std::move(g));
        }
        return AddObjectEntry(*printGroup, object);
    }
    const CutStyle style = StyleOf(*object);
    if (style == CutStyle::ColorLayerKeyCut) {
        keyObjects.push_back(object);
        return true;
    }
    if (style == CutStyle::None)
        return true;
    const std::int32_t key = object->GetTool();
    // Declared at this level because `preset` may point to it until the group is found or made.
    // Its default name brings objects without any preset together, one group for each tool.
    CQN_VeskCutMaterialPreset fallback;
    const CQN_VeskCutMaterialPreset* preset = object->GetMaterialPreset();
    // The object's own preset wins, then the cutter's preset for drawing or cutting, then the
    // default one.
    if (preset == nullptr && cutter != nullptr)
        preset = style == CutStyle::Draw ? cutter->GetCustomMaterialPresetForDraw()
                                         : cutter->GetCustomMaterialPresetForCut();
    if (preset == nullptr)
        preset = &fallback;
    CQN_VeskCutMaterialGroup* group = FindGroup(*preset, key);
    if (group == nullptr) {
        auto g = std::make_unique<CQN_VeskCutMaterialGroup>();
        g->CopyFrom(*preset);
        g->holderKey = key;
        group = InsertSorted(std::move(g));
    }
    if (const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(*object)) {
        // One entry per kind of stone that the layout holds.
        bool added = true;
        for (CQN_VeskObject* part : {static_cast<CQN_VeskObject*>(layout->GetFillPart()),
                                     static_cast<CQN_VeskObject*>(layout->GetOutlinePart())})
            if (part) {
                // The parts are cut as entries of their own, so they need the layout's drawing
                // order and tool.
                part->draw_order = object->draw_order;
                part->tool = object->tool;
            }
        if (layout->GetFillStoneCount() > 0 && layout->GetFillPart())
            added = AddObjectEntry(*group, layout->GetFillPart()) && added;
        if (layout->GetOutlineStoneCount() > 0 && layout->GetOutlinePart())
            added = AddObjectEntry(*group, layout->GetOutlinePart()) && added;
        return added;
    }
    return AddObjectEntry(*group, object);
}

void MaterialGroups::AddKeyObjectsToAllGroups()
{
    // Unlike the colour groups, which share the pointer, each group gets a separate entry for each
    // key object.
    for (const auto& g : groups)
        for (CQN_VeskObject* key : keyObjects)
            (void)AddObjectEntry(*g, key);
}

std::unique_ptr<CQN_VeskCutMaterialGroup> MaterialGroups::Detach(CQN_VeskCutMaterialGroup& entry)
{
    // Moves the owning pointer out before erasing its slot, so the entry outlives its removal; the
    // result is null when the list does not hold it.
    const auto take = [](auto& list, const CQN_VeskCutMaterialGroup* wanted) {
        std::unique_ptr<CQN_VeskCutMaterialGroup> taken;
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == wanted; });
        if (it != list.end()) {
            taken = std::move(*it);
            list.erase(it);
        }
        return taken;
    };
    if (entry.parent == nullptr) {
        if (printGroup == &entry)
            printGroup = nullptr;
        return take(groups, &entry);
    }
    CQN_VeskCutMaterialGroup* parent = entry.parent;
    std::unique_ptr<CQN_VeskCutMaterialGroup> taken = take(parent->children, &entry);
    // A group that loses its last entry is removed as well. The detached entry still carries its
    // old parent pointer, which may now refer to a deleted group, so the caller must set it anew.
    if (taken != nullptr && parent->children.empty()) {
        if (printGroup == parent)
            printGroup = nullptr;
        (void)take(groups, parent); // deleted here
    }
    return taken;
}

CQN_VeskCutMaterialGroup* MaterialGroups::AddEntry(CQN_VeskCutMaterialGroup& entry)
{
    // Detaching comes first, as a group still in the list could be found as its own match below.
    std::unique_ptr<CQN_VeskCutMaterialGroup> owned = Detach(entry);
    if (owned == nullptr)
        return nullptr;
    const bool isObject = owned->object != nullptr;
    // An object's tool is read afresh, so an entry whose tool has changed moves to the group of
    // the new one.
    const std::int32_t key = isObject ? owned->object->GetTool() : owned->holderKey;
    if (CQN_VeskCutMaterialGroup* found = FindGroup(*owned, key)) {
        if (isObject) {
            owned->parent = found;
            found->children.push_back(std::move(owned));
        } else {
            // Two groups of equal name and tool merge: the children change parent, and the emptied
            // group is deleted on return. The caller must then go on with the returned group, as
            // `entry` no longer exists.
            for (auto& child : owned->children) {
                child->parent = found;
                found->children.push_back(std::move(child));
            }
        }
        return found;
    }
    if (isObject) {
        auto g = std::make_unique<CQN_VeskCutMaterialGroup>();
        // No group fits, so one is made from the entry's preset values, and the object entry
        // becomes its first child.
        g->CopyFrom(*owned);
        g->holderKey = key;
        CQN_VeskCutMaterialGroup* group = InsertSorted(std::move(g));
        owned->parent = group;
        group->children.push_back(std::move(owned));
        return group;
    }
    return InsertSorted(std::move(owned));
}

void MaterialGroups::MoveDrawGroupsLast()
{
    // Within each part the order by name is kept. InsertSorted looks at names only, so a group
    // added afterwards may land among the wrong kind; call this once the groups are complete.
    std::stable_partition(groups.begin(), groups.end(), [](const auto& g) { return g->type != PresetType::Draw; });
}

void MaterialGroups::CollectRows(std::vector<CQN_VeskCutMaterialGroup*>& out) const
{
    for (const auto& g : groups) {
        out.push_back(g.get());
        // Rows go one level deep and are appended: a collapsed group gives one row, an expanded
        // one with three entries gives four.
        if (g->expanded)
            for (const auto& child : g->children)
                out.push_back(child.get());
    }
}

void MaterialGroups::Clear()
{
    groups.clear();
    keyObjects.clear();
    // The print group was deleted with the others, and AddObject makes a new one only when this is
    // null.
    printGroup = nullptr;
}
