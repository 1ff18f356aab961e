// The layer tree of the older layouts: a page's objects stored as `layers`,
// each `layer` lending its name, colour, visibility and lock to the objects
// of its list, `layer_folder` elements that become containers, and groups
// that gather their members by id.

#include "project/legacy/VskfLegacy.h"

#include "project/VskfInternal.h"
#include "project/VskfIo.h"

#include "document/page/Page.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupPath.h"

#include "foundation/xml/XmlWriter.h"

using vskf::Attributes;
using vskf::Children;
using vskf::Next;

/// What a `layer` or `layer_folder` gives the objects it holds.
struct CQN_VeskLayerRecord
{
    // These defaults stand for attributes the element lacks: a bare `layer` gives its objects an
    // empty name, colour number 0, and leaves them visible and unlocked.
    CQN_WideString name;
    CQN_Color color = vskf::ColorFromNumber(0);
    bool visible = true;
    bool locked = false;
    bool expanded = false;
};

namespace {

void ReadLayerRecord(CQN_VeskLayerRecord& record, CQN_XmlNode element)
{
    Attributes a(element);
    a.Text("name", record.name);
    std::uint32_t number = 0;
    if (a.UInt("color", number))
        record.color = vskf::ColorFromNumber(number);
    a.Bool("visible", record.visible);
    a.Bool("locked", record.locked);
    a.Bool("expanded", record.expanded);
}

// Has to run after the object has been read, because it overwrites the object's own name, colour,
// visibility and lock. `expanded` is left out here; only folders take it over.
void ApplyLayerRecord(CQN_VeskObject& object, const CQN_VeskLayerRecord& record)
{
    object.name = record.name;
    object.ApplyLayerColor(record.color);
    object.SetVisible(record.visible);
    object.SetLocked(record.locked);
}

/// Whether `inner` is `outer` or lies inside it.
bool IsWithin(const CQN_VeskObject* inner, const CQN_VeskObject& outer)
{
    // Climbs from `inner` to the top of its tree. This also works for trees not yet on a page,
    // where the climb ends at the detached top object.
    for (const CQN_VeskObject* at = inner; at; at = at->GetParent())
        if (at == &outer)
            return true;
    return false;
}

} // namespace

// === Reading ==========================================================================

bool CQN_VeskVskfV2::ReadLayers(CQN_VeskObject& parent, const vskf::Element& element, bool readCurrent)
{
    // Only the page's outermost list passes true; the nested lists of folders leave
    // `currentLayer_` alone.
    if (readCurrent) {
        Attributes a(element.Node());
        a.Int("current", currentLayer_);
    }
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("layer"))
            ReadLayer(parent, child);
        else if (child.IsNamed("layer_folder"))
            ReadLayerFolder(parent, child);
    }
    return true;
}

bool CQN_VeskVskfV2::ReadLayer(CQN_VeskObject& parent, const vskf::Element& element)
{
    // A `layer` makes no object of its own. Its objects go straight to `parent`, each with a copy
    // of the record, so a layer of three objects becomes three siblings with the same name and
    // colour.
    CQN_VeskLayerRecord record;
    ReadLayerRecord(record, element.Node());
    for (const vskf::Element child : vskf::ElementChildren(element))
        if (child.IsNamed("objects"))
            (void)ReadLayerObjects(parent, child, record);
    return true;
}

bool CQN_VeskVskfV2::ReadLayerObjects(CQN_VeskObject& parent, const vskf::Element& element,
                                      const CQN_VeskLayerRecord& record)
{
    // Turns false once an object could not be read. `ReadLayer` ignores it, so a lost object does
    // not stop the page.
    bool all = true;
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        // A group path of member ids holds nothing, and an object that cannot
        // be read is one object lost: the objects after either still count.
        if (child.IsNamed("group_path") && !HoldsObjectList(child.Whole()))
            continue;
        auto object = CreateLayerObject(child.Name());
        if (!ReadObject(*object, child)) {
            // The failed object is destroyed at the end of this pass. Groups inside it may already
            // be listed as pending, and their entries must go first or they would point to freed
            // memory.
            ForgetPendingGroupsIn(*object);
            all = false;
            continue;
        }
        ApplyLayerRecord(*object, record);
        PlaceLayerObject(parent, std::move(object));
    }
    return all;
}

bool CQN_VeskVskfV2::ReadLayerFolder(CQN_VeskObject& parent, const vskf::Element& element)
{
    CQN_VeskLayerRecord record;
    ReadLayerRecord(record, element.Node());
    // The container is made by `objects`, then filled and placed by the `layers` that follows. The
    // order in the file therefore matters: `layers` without a list before it is skipped, and a
    // list without `layers` after it gives no object.
    std::unique_ptr<CQN_VeskObject> container;
    double startLength = 0;
    // Group paths get their text laid out only at the end, when their nested objects are in place.
    // The pointers stay valid when the container is handed on, because moving a `unique_ptr` does
    // not move the object.
    std::vector<std::pair<CQN_VeskObject*, double>> groupPaths;
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("objects")) {
            // A second `objects` before any `layers` replaces the container, so the groups waiting
            // in the old one are forgotten before it is destroyed.
            if (container)
                ForgetPendingGroupsIn(*container);
            std::vector<std::int32_t> memberIds;
            startLength = 0;
            container = ReadFolderObjects(memberIds, child, startLength);
        } else if (child.IsNamed("layers") && container) {
            // The folder's flags first: its nested layers give their objects their own.
            container->name = record.name;
            container->ApplyLayerColor(record.color);
            container->SetLocked(record.locked);
            container->SetVisible(record.visible);
            container->expanded = record.expanded;
            ReadLayers(*container, child, false);
            // A hidden or locked folder hides or locks all it holds, as it
            // does when the user hides or locks it.
            if (!record.visible)
                container->SetVisible(false);
            if (record.locked)
                container->SetLocked(true);
            // Noted before the move below, which leaves `container` null. The start length is
            // stored with it because the next `objects` list sets the variable back to 0.
            if (container->GetKind() == ObjectKind::GroupPath)
                groupPaths.emplace_back(container.get(), startLength);
            PlaceLayerObject(parent, std::move(container));
        }
    }
    // Still set only when no `layers` followed the last list; this container is dropped on return.
    if (container)
        ForgetPendingGroupsIn(*container);
    // In version 2 the container is always a folder, so `groupPaths` is filled for version 3 only.
    if (GetVersion() == 3)
        for (const auto& [groupPath, start] : groupPaths)
            (void)static_cast<CQN_VeskObjectGroupPath*>(groupPath)->LayoutTextOnPath(start);
    return true;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskVskfV2::ReadFolderObjects(std::vector<std::int32_t>& memberIds,
                                                                  const vskf::Element& element,
                                                                  double& startLength)
{
    // In version 3 the list only says what kind of container the folder is. The first match
    // returns at once, and the rest of the list is not read.
    if (GetVersion() == 3) {
        // The first group or group path is the container; a folder of shapes
        // is an empty layer that its nested layers fill.
        for (const vskf::Element child : vskf::ElementChildren(element)) {
            if (child.IsNamed("group"))
                return ReadGroupOfIds(memberIds, child.Whole(), false);
            if (child.IsNamed("group_path"))
                return ReadGroupPathOfIds(memberIds, child.Whole(), startLength);
        }
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        WaitForId(*layer);
        return layer;
    }
    // Version 2 keeps the listed groups as children of a folder and marks their member ids as
    // pending. The objects of the nested layers, read later, find their groups through those ids.
    auto container = std::make_unique<CQN_VeskObjectGroupFolder>();
    WaitForId(*container);
    for (const vskf::Element child : vskf::ElementChildren(element)) {
        if (child.IsNamed("group"))
            container->AddChild(ReadGroupOfIds(memberIds, child.Whole(), true));
        else if (child.IsNamed("group_path"))
            container->AddChild(ReadGroupPathOfIds(memberIds, child.Whole(), startLength));
        else if (child.IsNamed("shape") || child.IsNamed("shape_svg")) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            (void)ReadObject(*shape, child);
            container->AddChild(std::move(shape));
        }
    }
    return container;
}

std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskVskfV2::ReadGroupOfIds(std::vector<std::int32_t>& memberIds,
                                                                    CQN_XmlNode element, bool pending)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    Attributes a(element);
    std::int32_t groupId = 0;
    // Only version 2 keeps the group's id from the file, where another group may name it as a
    // member. A group without a readable id waits for one.
    if (GetVersion() == 2 && a.Int("id", groupId))
        group->SetIdFromFile(groupId);
    else
        WaitForId(*group);
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("transform"))
            ReadTransform(*group, child);
        else if (child.IsNamed("obj") || (child.IsNamed("obj_group") && GetVersion() == 2)) {
            // `ReadObjectRef` may add nothing. Comparing sizes keeps `back()` from naming the
            // previous member again, or from being called on an empty list.
            const std::size_t before = memberIds.size();
            ReadObjectRef(memberIds, child);
            // The id 0 marks objects still waiting for an id, so it must not become a key. If two
            // groups list the same member, the later one replaces the earlier in the table.
            if (pending && memberIds.size() > before && memberIds.back() != 0)
                state_.legacyGroups[memberIds.back()] = group.get();
        }
    }
    return group;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskVskfV2::ReadGroupPathOfIds(std::vector<std::int32_t>& memberIds,
                                                                   CQN_XmlNode element, double& startLength)
{
    auto groupPath = std::make_unique<CQN_VeskObjectGroupPath>();
    WaitForId(*groupPath);
    // Without the attribute the caller's value stands, which `ReadLayerFolder` has set to 0.
    Attributes(element).Double("start_length", startLength);
    for (CQN_XmlNode child : Children(element)) {
        if (child.IsNamed("transform"))
            ReadTransform(*groupPath, child);
        else if (child.IsNamed("obj") || child.IsNamed("obj_group"))
            ReadObjectRef(memberIds, child);
    }
    return groupPath;
}

bool CQN_VeskVskfV2::PlaceInPendingGroup(std::unique_ptr<CQN_VeskObject>& object)
{
    auto& pending = state_.legacyGroups;
    auto entry = pending.find(object->GetId());
    // A group that lists itself, or an object holding its group, would own itself.
    if (entry != pending.end() && !IsWithin(entry->second, *object)) {
        // The group is fetched before `erase`, which makes `entry` invalid. Erasing means each
        // listing is used once: a second object with the same id is placed normally.
        CQN_VeskObjectGroup* group = entry->second;
        pending.erase(entry);
        group->AddChild(std::move(object));
        return true;
    }
    // A folder not listed itself may still wrap a listed object as its first child. If group 3
    // lists 7 and a folder starts with object 7, that object moves into group 3 without the
    // folder.
    if (object->GetKind() != ObjectKind::Layer || !object->HasChildren())
        return false;
    CQN_VeskObject* first = object->Children().front().get();
    entry = pending.find(first->GetId());
    if (entry == pending.end() || IsWithin(entry->second, *first))
        return false;
    CQN_VeskObjectGroup* group = entry->second;
    pending.erase(entry);
    // True is returned only if this emptied the folder. `object` is then still set, and
    // `PlaceLayerObject` lets it go out of scope instead of adding an empty folder to the parent.
    group->AddChild(first->RemoveFromParent());
    // The layer's other children stay with it.
    return !object->HasChildren();
}

void CQN_VeskVskfV2::PlaceLayerObject(CQN_VeskObject& parent, std::unique_ptr<CQN_VeskObject> object)
{
    // Only version 2 fills the table of pending groups; in version 3 the nesting of the folders
    // alone decides the parent.
    if (GetVersion() == 2 && PlaceInPendingGroup(object))
        return;
    if (object)
        parent.AddChild(std::move(object));
}

void CQN_VeskVskfV2::WaitForId(CQN_VeskObject& object)
{
    vskf::WaitForId(object);
}

void CQN_VeskVskfV2::AssignWaitingIds(CQN_VeskObject& tree)
{
    vskf::AssignWaitingIds(tree);
}

void CQN_VeskVskfV2::ForgetPendingGroupsIn(const CQN_VeskObject& tree)
{
    auto& pending = state_.legacyGroups;
    // `erase` returns the following entry, so the loop steps on only when it keeps one. `tree`
    // itself counts as inside, so a dropped group is forgotten too.
    for (auto entry = pending.begin(); entry != pending.end();)
        entry = IsWithin(entry->second, tree) ? pending.erase(entry) : std::next(entry);
}

bool CQN_VeskVskfV2::ReadGroups(CQN_VeskPage& page, CQN_XmlNode element)
{
    CQN_VeskObject* root = page.GetRoot();
    if (!root)
        return true;
    for (CQN_XmlNode child : Children(element)) {
        if (!child.IsNamed("group"))
            continue;
        std::vector<std::int32_t> memberIds;
        // Not pending: the members are already on the page and are looked up at once, in the loop
        // below.
        auto group = ReadGroupOfIds(memberIds, child, false);
        // Ids that name nothing on the page, 0 and the root are passed over. An id listed twice is
        // moved once, because the member has left the page with the still detached group.
        for (std::int32_t memberId : memberIds)
            if (CQN_VeskObject* member = memberId != 0 ? page.FindObjectById(memberId) : nullptr;
                member && member != root)
                group->AddChild(member->RemoveFromParent());
        // Added before the next group is read, so a later group can gather this one: group 5 with
        // 1 and 2, then group 6 with 5 and 3, gives group 6 holding group 5 and object 3. A group
        // left without members is added as well.
        root->AddChild(std::move(group));
    }
    return true;
}

// === Writing ==========================================================================

void CQN_VeskVskfV2::WriteLayers(CQN_VeskPage& page, CQN_XmlWriter& w)
{
    // The writer keeps no current layer, so the index is always 0.
    w.PutString("<layers current=\"0\" >\n");
    if (page.GetRoot())
        for (const auto& object : page.GetRoot()->Children())
            WriteLayerOf(*object, w);
    w.PutString("</layers>\n");
}

void CQN_VeskVskfV2::WriteLayerOf(CQN_VeskObject& object, CQN_XmlWriter& w)
{
    // Folders recurse through their children; every other object gets a `layer` of its own with a
    // list of one. Since a layer lends its attributes to all its objects, this is what lets each
    // object keep its own name, colour, visibility and lock.
    const bool folder = object.GetKind() == ObjectKind::Layer;
    CQN_Color color = object.layer_color;
    w.PutString(folder ? "<layer_folder name=\"" : "<layer name=\""), w.WriteTextString(object.name);
    Next(w, "color"), w.PutUInt(color.ToColorRef());
    Next(w, "visible"), w.PutBool(object.visible);
    Next(w, "locked"), w.PutBool(object.locked);
    Next(w, "expanded"), w.PutBool(object.expanded);
    w.PutString("\" >\n");
    if (folder) {
        // An empty list makes the reader's container a layer, which its
        // nested layers fill.
        w.PutString("<objects>\n</objects>\n<layers >\n");
        // The children go into `layers`, not into the list above, so each is read back through
        // `ReadLayers` with the container as its parent and nested folders keep their depth.
        for (const auto& child : object.Children())
            WriteLayerOf(*child, w);
        w.PutString("</layers>\n</layer_folder>\n");
        return;
    }
    w.PutString("<objects>\n");
    WriteObject(object, w);
    w.PutString("</objects>\n</layer>\n");
}
