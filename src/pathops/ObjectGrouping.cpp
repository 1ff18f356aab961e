#include "pathops/ObjectGrouping.h"

#include "pathops/ObjectUtilsPath.h"
#include "pathops/PointerSet.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"

#include <algorithm>

namespace {

/// Takes the objects out of their parents, each keeping its place on the
/// mat, and hands them back in the order given (a null for one without a
/// parent). Each parent closes its list once, so grouping many members of
/// one layer costs in step with their count.
std::vector<std::unique_ptr<CQN_VeskObject>> TakeFromParents(const std::vector<CQN_VeskObject*>& objects)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> taken(objects.size());
    std::vector<std::size_t> order;
    order.reserve(objects.size());
    // An object listed twice is taken at its last place.
    CQN_VeskPointerSet<CQN_VeskObject> seen(objects.size());
    for (std::size_t i = objects.size(); i-- > 0;)
        if (objects[i]->GetParent() && seen.Insert(objects[i]))
            order.push_back(i);
    std::reverse(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(), [&objects](std::size_t a, std::size_t b) {
        return objects[a]->GetParent() < objects[b]->GetParent();
    });
    std::vector<CQN_VeskObject*> siblings;
    for (std::size_t i = 0; i < order.size();) {
        CQN_VeskObject* parent = objects[order[i]]->GetParent();
        std::size_t j = i;
        siblings.clear();
        for (; j < order.size() && objects[order[j]]->GetParent() == parent; ++j) {
            CQN_VeskObject* o = objects[order[j]];
            o->ApplyMatrix(o->GetParentMatrix(), TransformStore | TransformNoParentBounds);
            siblings.push_back(o);
        }
        std::vector<std::unique_ptr<CQN_VeskObject>> out = parent->RemoveChildren(siblings, false);
        for (std::size_t k = 0; k < out.size(); ++k)
            taken[order[i + k]] = std::move(out[k]);
        i = j;
    }
    return taken;
}

CQN_VeskObject* MakeClipGroup(const std::vector<CQN_VeskObject*>& list, ClipMode mode, const char* name)
{
    std::vector<CQN_VeskObject*> objects;
    AppendNonNullPointers(objects, list);
    if (objects.empty())
        return nullptr;
    if (objects.size() == 1) {
        CQN_VeskObject* group = objects.front();
        if (group->GetKind() != ObjectKind::Group || group->GetChildCount() < 2)
            return nullptr;
        group->SetClip(mode);
        group->name = name;
        return group;
    }
    std::stable_sort(objects.begin(), objects.end(), [](const CQN_VeskObject* a, const CQN_VeskObject* b) {
        return a->draw_order < b->draw_order;
    });
    CQN_VeskObject* parent = objects.front()->GetParent();
    if (!parent)
        return nullptr;
    const int index = parent->IndexOfChild(objects.front());
    std::vector<std::unique_ptr<CQN_VeskObject>> taken = TakeFromParents(objects);
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->SetClip(mode);
    group->name = name;
    for (auto& o : taken)
        if (o)
            group->AddChild(std::move(o));
    CQN_VeskObject* placed = group.get();
    parent->InsertChild(std::move(group), index);
    return placed;
}

} // namespace

void AppendNonNullPointers(std::vector<CQN_VeskObject*>& target, const std::vector<CQN_VeskObject*>& source)
{
    for (CQN_VeskObject* o : source)
        if (o)
            target.push_back(o);
}

std::unique_ptr<CQN_VeskObjectGroup> GroupObjects(const std::vector<CQN_VeskObject*>& list)
{
    std::vector<CQN_VeskObject*> objects;
    AppendNonNullPointers(objects, list);
    if (objects.empty())
        return nullptr;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    const CQN_Color layerColour = objects.back()->layer_color;
    std::vector<std::unique_ptr<CQN_VeskObject>> taken = TakeFromParents(objects);
    for (std::size_t i = objects.size(); i-- > 0;)
        if (taken[i])
            group->AddChild(std::move(taken[i]));
    group->name = "<group>";
    group->ApplyLayerColor(layerColour);
    group->RecomputeBoundsRecursive(false);
    return group;
}

namespace {

/// Converts the object to paths in its place; the replacement, or null.
CQN_VeskObject* ConvertInPlace(CQN_VeskObject* object)
{
    CQN_VeskObjectUtilsPath op;
    if (!op.ConvertObject(object, ConvertTextsToLayers) || op.Created().empty())
        return nullptr;
    return op.Created().back();
}

} // namespace

bool ConvertTextInPlace(CQN_VeskObject* object)
{
    (void)ConvertInPlace(object);
    return true;
}

bool SplitTextIntoLetters(CQN_VeskObject* object)
{
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(object);
    CQN_VeskObject* parent = object ? object->GetParent() : nullptr;
    if (!text || !parent)
        return false;
    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    folder->name = "<Text Folder>";
    // Each letter becomes a text of its own where it stood.
    for (auto& child : text->RemoveAllChildren(false)) {
        std::unique_ptr<CQN_VeskObjectGlyph> glyph(dynamic_cast<CQN_VeskObjectGlyph*>(child.get()));
        if (!glyph)
            continue;
        (void)child.release();
        const CQN_VeskBounds before = glyph->GetBounds();
        std::unique_ptr<CQN_VeskObject> fresh = text->NewInstance();
        auto* letter = dynamic_cast<CQN_VeskObjectGroupText*>(fresh.get());
        if (!letter)
            continue;
        letter->layer_color = text->layer_color;
        letter->SetWeld(text->GetWeld());
        letter->InsertGlyph(std::move(glyph));
        letter->RecomputeBoundsRecursive(false);
        const CQN_VeskBounds after = letter->GetBounds();
        if (!IsEmptyRect(before))
            letter->Translate((before.x0 - after.x0) / UnitsPerInch, (before.y0 - after.y0) / UnitsPerInch,
                              TransformStore);
        folder->AddChild(std::move(fresh));
    }
    folder->RecomputeBoundsRecursive(false);
    parent->AddChild(std::move(folder));
    return true;
}

std::vector<CQN_VeskObject*> UngroupText(CQN_VeskObject* object)
{
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(object);
    CQN_VeskObject* parent = object ? object->GetParent() : nullptr;
    if (!text || !parent)
        return {};
    const std::size_t count = text->GetChildCount();
    const TextKind kind = text->GetTextKind();
    std::vector<CQN_VeskObject*> standIns(count, nullptr);
    if (kind == TextKind::OnPath || kind == TextKind::Arched) {
        // The conversion makes one shape per child with an outline, in order;
        // a space has none to stand in for it.
        std::vector<bool> outlined(count);
        for (std::size_t i = 0; i < count; ++i)
            outlined[i] = CQN_VeskObjectUtilsPath::GlyphHasOutline(*text->GetChild(int(i)));
        CQN_VeskObject* replacement = ConvertInPlace(object);
        if (!replacement)
            return {};
        for (std::size_t i = 0, k = 0; i < count && k < replacement->GetChildCount(); ++i)
            if (outlined[i])
                standIns[i] = replacement->GetChild(int(k++));
        return standIns;
    }
    std::vector<CQN_VeskObject*> glyphs;
    for (std::size_t i = 0; i < count; ++i)
        glyphs.push_back(text->GetChild(int(i)));
    if (!SplitTextIntoLetters(object))
        return {};
    // The glyphs live on in their one-letter texts.
    for (std::size_t i = 0; i < count; ++i)
        if (glyphs[i]->GetParent() != object)
            standIns[i] = glyphs[i]->GetParent();
    parent->RemoveChild(object, true);
    return standIns;
}

bool UngroupObjects(const std::vector<CQN_VeskObject*>& objects)
{
    CQN_VeskPointerSet<CQN_VeskObject> seen(objects.size()); // an object listed twice is taken once
    // Each parent's rectangles are refreshed once, when all is done, and the
    // emptied groups leave each parent together: ungrouping many groups of
    // one layer costs in step with their count.
    std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskBoundsHold>>> holds;
    CQN_VeskPointerSet<CQN_VeskObject> held;
    std::vector<CQN_VeskObject*> emptied;
    CQN_VeskPointerSet<CQN_VeskObject> doomed;
    for (CQN_VeskObject* o : objects) {
        if (!o || !seen.Insert(o) || !o->IsUngroupable())
            continue;
        CQN_VeskObject* parent = o->GetParent();
        if (!parent)
            continue;
        if (held.Insert(parent))
            holds.emplace_back(parent, std::make_unique<CQN_VeskBoundsHold>(*parent));
        if (dynamic_cast<CQN_VeskObjectGroupText*>(o)) {
            (void)UngroupText(o);
            continue;
        }
        // Released members store the group's own transform in theirs, so
        // they keep their place inside the parent whenever their geometry
        // is derived again, and go on top. What the parent's ancestors do
        // to them is shown as before.
        const CQN_Matrix own = o->transform;
        const CQN_Matrix above = o->GetParentMatrix();
        std::vector<CQN_VeskObject*> members;
        for (const auto& c : o->Children()) {
            c->ApplyMatrix(own, TransformStore | TransformNoParentBounds);
            if (!above.IsIdentity())
                c->ApplyMatrix(above, TransformNoParentBounds);
            members.push_back(c.get());
        }
        for (auto& child : o->RemoveChildren(members, false))
            parent->AddChild(std::move(child));
        emptied.push_back(o);
        doomed.Insert(o);
    }
    // A group that held one ungrouped after it goes, so its hold ends first.
    for (auto& [object, hold] : holds)
        if (doomed.Contains(object))
            hold.reset();
    // By the parent each stands in now (a group released from an ungrouped
    // one has moved up with its siblings).
    std::stable_sort(emptied.begin(), emptied.end(), [](const CQN_VeskObject* a, const CQN_VeskObject* b) {
        return a->GetParent() < b->GetParent();
    });
    std::vector<CQN_VeskObject*> siblings;
    for (std::size_t i = 0; i < emptied.size();) {
        CQN_VeskObject* parent = emptied[i]->GetParent();
        siblings.clear();
        for (; i < emptied.size() && emptied[i]->GetParent() == parent; ++i)
            siblings.push_back(emptied[i]);
        (void)parent->RemoveChildren(siblings, true);
    }
    holds.clear();
    return true;
}

CQN_VeskObject* SetClipPath(const std::vector<CQN_VeskObject*>& objects)
{
    return MakeClipGroup(objects, ClipMode::Parent, "<ClipPath>");
}

CQN_VeskObject* SetClipMask(const std::vector<CQN_VeskObject*>& objects)
{
    return MakeClipGroup(objects, ClipMode::Mask, "<ClipMask>");
}

bool ReleaseClip(const std::vector<CQN_VeskObject*>& objects)
{
    int released = 0;
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        const ClipMode mode = o->GetClip();
        if (mode == ClipMode::None)
            continue;
        o->SetClip(ClipMode::None);
        // Only the very name the program gave for this kind of clip goes; any
        // other spelling is the user's and stays.
        const char* given = mode == ClipMode::Parent ? "<ClipPath>" : "<ClipMask>";
        if (o->name == CQN_WideString(given))
            o->name = "<Group>";
        ++released;
    }
    return released > 0;
}
