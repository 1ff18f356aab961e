/*
 * Breaks objects along two routes that share `MakeObjectPieces` and the stone splitter.
 * `BreakApart` consumes its source through `SplitIntoFolder`, which puts the pieces flat into one
 * layer and records spent objects in `createdObjects` for deletion afterwards. `BreakApartInPlace`
 * runs `BreakObject` on the sources and leaves the destination of each finished layer to `Place`:
 * the given target, the queue behind `pending_`, or the object's own slot when no queue is active.
 * While the queue is active the document tree stays unchanged, and the swaps are applied together
 * after the last source.
 */
#include "pathops/ObjectUtilsBreakApart.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"

namespace {

constexpr unsigned kPieceAttributes = AttrFill | AttrStroke | AttrNames | AttrLayer;
constexpr unsigned kLayerAttributes = AttrNames | AttrLayer;

// A snapshot of the child list, so that a caller can go on looping while the recursion takes
// children out of the object.
std::vector<CQN_VeskObject*> ChildPointers(const CQN_VeskObject& o)
{
    std::vector<CQN_VeskObject*> out;
    for (const auto& c : o.Children())
        out.push_back(c.get());
    return out;
}

bool IsTextOnPath(const CQN_VeskObject* o)
{
    const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(o);
    return text && text->GetTextKind() == TextKind::OnPath;
}

/// The text of an object holding exactly a text on a path and its guide.
CQN_VeskObject* PathTextOf(const CQN_VeskObject& o)
{
    if (o.GetChildCount() != 2)
        return nullptr;
    if (IsTextOnPath(o.GetChild(0)))
        return o.GetChild(0);
    if (IsTextOnPath(o.GetChild(1)))
        return o.GetChild(1);
    return nullptr;
}

// Extends the name already there, so it has to run after the names are copied: "Star" with 2
// becomes "Star (2)".
void AppendNumber(CQN_WideString& name, std::size_t n)
{
    CQN_WideString suffix;
    (void)suffix.Format(" (%d)", int(n));
    name += suffix;
}

std::unique_ptr<CQN_VeskObject> NamedLayer(const CQN_VeskObject& from, bool breakSuffix)
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    from.CopyAttributesTo(*layer, kLayerAttributes);
    if (breakSuffix)
        layer->name += CQN_WideString(" <break>");
    return layer;
}

// A registered splitter is part of the condition, so callers may invoke it right after a true
// answer; calling an empty `std::function` would throw.
bool HasStones(const CQN_VeskObject& o)
{
    return o.side.Get().rhinestone_shape != nullptr && BreakApartStoneSplitter();
}

} // namespace

StoneSplitFunction& BreakApartStoneSplitter()
{
    // Created on the first call, so a registration made during static initialisation finds it
    // ready whatever the order of the units. The reference lets the caller assign to it.
    static StoneSplitFunction splitter;
    return splitter;
}

std::vector<std::unique_ptr<CQN_VeskObject>> MakeObjectPieces(CQN_VeskObject& object)
{
    std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
    CQN_VeskPathList* list = object.GetEffectivePathList(EffectivePaths::All);
    if (!list)
        return pieces;
    const bool blackout =
        object.style == ObjectStyle::Blackout || object.style == ObjectStyle::ShadowBlackout;
    // The marks must be on the list before the copies are made, because `PathCloneSkipInner` goes
    // by them.
    if (blackout)
        list->MarkInnerPaths();
    const unsigned flags = PathCloneBaseFromCurrent | (blackout ? PathCloneSkipInner : 0u);
    for (std::size_t i = 0; i < list->GetCount(); ++i) {
        auto piece = std::make_unique<CQN_VeskObjectShape>();
        // A path that yields no copy adds no piece but still uses up its number: of three paths
        // with the second skipped, the pieces are "(1)" and "(3)".
        if (piece->GetPathList().AppendCopyOfPath(list, i, flags) == 0)
            continue;
        piece->MergeZIds(&object);
        piece->MergeZ2Ids(&object);
        object.CopyAttributesTo(*piece, kPieceAttributes);
        AppendNumber(piece->name, i + 1);
        piece->UpdateVisualBounds();
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

void CQN_VeskObjectUtilsBreakApart::Place(std::unique_ptr<CQN_VeskObject> layer, CQN_VeskObject* object,
                                          CQN_VeskObject* target)
{
    layer->RecomputeBoundsRecursive(false);
    if (target) {
        target->AddChild(std::move(layer));
        return;
    }
    CQN_VeskObject* parent = object->GetParent();
    if (pending_) {
        // An object without a parent, or one already queued through another source, drops this
        // second layer, so no object is swapped twice.
        if (!parent || !placed_->Insert(object))
            return;
        pending_->Add(object, std::move(layer));
        return;
    }
    if (!parent || parent->IndexOfChild(object) < 0)
        return; // nowhere to stand: the object stays as it is
    // Has to come while the object still exists, since `old.reset()` below destroys it and the
    // collected lists must not keep its pointer.
    ForgetObject(object);
    std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(object, std::move(layer));
    old.reset();
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsBreakApart::BreakApart(unsigned breakMode)
{
    mode = breakMode;
    if (sources.size() != 1 || !sources.front())
        return nullptr;
    CQN_VeskObject* source = sources.front();
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    source->CopyAttributesTo(*layer, kLayerAttributes);
    SplitIntoFolder(source, *layer);
    // Only now are the spent objects deleted, after the recursion has finished reading them. The
    // lists are cleared next because they still point at the source.
    DeleteCreatedObjects();
    sources.clear();
    items.clear();
    layer->RemoveEmptyFolders();
    // A lone result is detached from the layer and handed over through `only`; the layer itself is
    // then discarded.
    if (layer->GetChildCount() == 1) {
        std::unique_ptr<CQN_VeskObject> only;
        layer->RemoveChild(layer->GetChild(0), false, nullptr, &only);
        return only;
    }
    layer->RecomputeBoundsRecursive(false);
    return layer;
}

void CQN_VeskObjectUtilsBreakApart::SplitIntoFolder(CQN_VeskObject* object, CQN_VeskObject& layer)
{
    if (!object)
        return;
    // Such an object is moved whole instead of being copied, and so it must not be recorded in
    // `createdObjects`: it lives on in the layer.
    if (!object->IsSelectableKind()) {
        std::unique_ptr<CQN_VeskObject> moved = object->RemoveFromParent();
        if (moved)
            layer.AddChild(std::move(moved));
        return;
    }
    // Only the text yields pieces here. The guide goes with its container, which is recorded for
    // deletion.
    if (CQN_VeskObject* text = PathTextOf(*object)) {
        SplitIntoFolder(text, layer);
        createdObjects.push_back(object);
        return;
    }
    if (object->HasChildren()) {
        for (CQN_VeskObject* c : ChildPointers(*object))
            SplitIntoFolder(c, layer);
    } else if (HasStones(*object)) {
        for (auto& container : BreakApartStoneSplitter()(*object, mode & BreakStonesInGroups))
            layer.AddChild(std::move(container));
    } else {
        for (auto& piece : MakeObjectPieces(*object))
            layer.AddChild(std::move(piece));
    }
    createdObjects.push_back(object);
}

bool CQN_VeskObjectUtilsBreakApart::BreakApartInPlace()
{
    // The value 1 leaves `BreakStonesInGroups` (0x4) clear, so stone containers are asked for as
    // layers.
    mode = 1;
    CQN_VeskPendingSwaps pending;
    CQN_VeskPointerSet<CQN_VeskObject> placed(sources.size());
    pending_ = &pending;
    placed_ = &placed;
    const std::vector<CQN_VeskObject*> copy = sources;
    // A source that was already broken as a descendant of an earlier source is skipped. In the
    // opposite order the descendant is split again, and `Place` drops the repeat.
    for (CQN_VeskObject* s : copy)
        if (!placed.Contains(s))
            BreakObject(s, nullptr);
    // Both members point at locals of this method, so they are reset before those go away; a later
    // direct `BreakObject` call then replaces at once.
    pending_ = nullptr;
    placed_ = nullptr;
    ForgetObjects(placed);
    pending.ApplyAll();
    DeleteCreatedObjects();
    return true;
}

void CQN_VeskObjectUtilsBreakApart::BreakObject(CQN_VeskObject* object, CQN_VeskObject* target)
{
    if (!object)
        return;
    if (object->GetKind() == ObjectKind::Text) {
        BreakText(object, target);
        return;
    }
    // Text and guide are both broken into one layer, which takes the place of their container and
    // carries its name without the suffix.
    if (CQN_VeskObject* text = PathTextOf(*object)) {
        auto layer = NamedLayer(*object, false);
        CQN_VeskObject* other = object->GetChild(0) == text ? object->GetChild(1) : object->GetChild(0);
        BreakObject(text, layer.get());
        BreakObject(other, layer.get());
        Place(std::move(layer), object, nullptr);
        return;
    }
    // Children are handled first, each leaf on its own. A container then stops at the next check
    // and stays standing around the replaced leaves.
    for (CQN_VeskObject* c : ChildPointers(*object))
        BreakObject(c, target);
    if (!object->IsSelectableKind() || object->HasChildren())
        return;

    std::unique_ptr<CQN_VeskObject> layer;
    if (object->side.Get().rhinestone_shape) {
        if (!HasStones(*object))
            return;
        layer = NamedLayer(*object, true);
        for (auto& container : BreakApartStoneSplitter()(*object, mode & BreakStonesInGroups))
            layer->AddChild(std::move(container));
    } else {
        const std::size_t paths = object->GetEffectivePathList(EffectivePaths::All)->GetCount();
        // A single path standing in place is already its own piece and is left alone. With a
        // target it still has to be delivered, so it gets a layer holding one piece, "(1)".
        // Without paths no layer is made.
        if (paths > 1 || (paths == 1 && target)) {
            layer = std::make_unique<CQN_VeskObjectGroupFolder>();
            for (auto& piece : MakeObjectPieces(*object))
                layer->AddChild(std::move(piece));
            // The names are copied before the suffix is added; the other way round the copy would
            // overwrite it.
            object->CopyAttributesTo(*layer, kLayerAttributes);
            layer->name += CQN_WideString(" <break>");
        }
    }
    if (layer)
        Place(std::move(layer), object, target);
}

// Glyphs with one path put their piece straight into the text's layer, while glyphs with several
// get a layer of their own inside it. An "i" of two paths becomes a sublayer with "(1)" and "(2)",
// an "l" of one path a plain "(1)".
void CQN_VeskObjectUtilsBreakApart::BreakText(CQN_VeskObject* text, CQN_VeskObject* target)
{
    auto layer = NamedLayer(*text, true);
    for (CQN_VeskObject* glyph : ChildPointers(*text)) {
        if (glyph->side.Get().rhinestone_shape) {
            BreakObject(glyph, layer.get());
            continue;
        }
        const CQN_VeskPathList* list = glyph->GetEffectivePathList(EffectivePaths::All);
        // Glyphs without an outline, such as a space, leave nothing behind.
        if (!list || list->IsEmpty())
            continue;
        std::unique_ptr<CQN_VeskObject> sub;
        if (list->GetCount() > 1)
            sub = std::make_unique<CQN_VeskObjectGroupFolder>();
        for (std::size_t i = 0; i < list->GetCount(); ++i) {
            auto piece = std::make_unique<CQN_VeskObjectShape>();
            piece->GetPathList().AddPath(list->GetPath(i)->Clone(PathCloneBaseFromCurrent));
            // Appearance and name come from the text, not from the glyph, and the numbering starts
            // again at 1 for each glyph.
            text->CopyAttributesTo(*piece, kPieceAttributes);
            AppendNumber(piece->name, i + 1);
            piece->UpdateVisualBounds();
            (sub ? *sub : *layer).AddChild(std::move(piece));
        }
        if (sub) {
            text->CopyAttributesTo(*sub, kLayerAttributes);
            sub->name += CQN_WideString(" <break>");
            sub->RecomputeBoundsRecursive(false);
            layer->AddChild(std::move(sub));
        }
    }
    Place(std::move(layer), text, target);
}
