/*
 * Combines vector objects by weld, intersection, exclusion and subtraction, and joins their paths
 * without any boolean step. An entry operation checks the gathered operands, turns a compound
 * cutter into one temporary outline, runs the shape engine on it, then copies appearance back from
 * the source objects. Results are either handed to the caller or put in place of the sources,
 * depending on the flags. An empty result with the status still None means that the input was
 * accepted but produced no object to return; the replacing mode of the per-item subtraction also
 * ends that way after success.
 */
#include "pathops/ObjectUtilsBoolOp.h"

#include "pathops/ClipperBridge.h"
#include "pathops/EngineCopy.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"

namespace {

// Names are left out because the operations using this mask set the result's name themselves or
// leave the pieces of a container unnamed.
constexpr unsigned kAppearance = AttrFill | AttrStroke | AttrLayer;
constexpr unsigned kAppearanceAndName = kAppearance | AttrNames;
constexpr double kSmoothTolerance = 0.1;

// Filters out degenerate boolean results: a piece whose path list holds 0 or 1 nodes is dropped,
// and one with 2, such as a single open line, is kept.
bool HasEnoughNodes(const CQN_VeskObject& o)
{
    return o.GetPathList().CountNodes() >= 2;
}

// An object with one subpath and no children can serve as an operand directly; two subpaths, or a
// single child, already call for a combined outline.
bool IsCompound(CQN_VeskObject* o)
{
    return o->CountSubpaths(true) > 1 || o->HasChildren();
}

// The flags must stay 0: with the replace flag the merge would land in the document, and Release
// would then return null instead of an owned object. Null comes back when no path was copied.
std::unique_ptr<CQN_VeskObject> MergeOf(CQN_VeskObject* o)
{
    CQN_VeskObjectUtilsMerge merge;
    merge.AddObject(o, 0);
    return merge.Merge(0).Release();
}

/// The cutting outline of an object: the weld of its parts, else their
/// merge, else the object itself. A made outline goes to `temporary`.
CQN_VeskObject* OutlineOf(CQN_VeskObject* o, std::unique_ptr<CQN_VeskObject>& temporary)
{
    // The returned pointer may refer to the object held by `temporary`, so the caller must keep
    // that variable alive for as long as it uses the outline. For a simple object `temporary`
    // stays null and the borrowed object itself is returned.
    if (IsCompound(o)) {
        temporary = CQN_VeskObjectUtilsBoolOp::UnionObjectParts(o);
        if (!temporary)
            temporary = MergeOf(o);
        if (temporary)
            return temporary.get();
    }
    return o;
}

std::unique_ptr<CQN_VeskObject> NewContainer(bool group, const char* name)
{
    std::unique_ptr<CQN_VeskObject> c;
    if (group)
        c = std::make_unique<CQN_VeskObjectGroup>();
    else
        c = std::make_unique<CQN_VeskObjectGroupFolder>();
    c->name = name;
    return c;
}

} // namespace

// Lists the path-bearing descendants first and the object itself last, so a container with paths
// of its own is also a part. Null, or an object without paths anywhere, gives an empty list, which
// callers treat as nothing to cut.
std::vector<CQN_VeskObject*> CollectObjectParts(CQN_VeskObject* object)
{
    std::vector<CQN_VeskObject*> parts;
    if (!object)
        return parts;
    for (const auto& c : object->Children())
        CQN_VeskObjectUtilsBase::CollectPathObjects(c.get(), parts, EffectivePaths::All);
    const CQN_VeskPathList* own = object->GetEffectivePathList(EffectivePaths::All);
    if (own && !own->IsEmpty())
        parts.push_back(object);
    return parts;
}

// Works on the leaves in place, so pointers to the object stay valid. Leaves of kind Path and
// leaves without paths are passed over; the bounds are recomputed afterwards because smoothing may
// move the outline.
void SmoothResultObject(CQN_VeskObject& object)
{
    std::vector<CQN_VeskObject*> leaves;
    object.CollectLeafObjects(leaves);
    for (CQN_VeskObject* leaf : leaves)
        if (leaf->GetKind() != ObjectKind::Path && !leaf->GetPathList().IsEmpty())
            SmoothObjectPaths(*leaf, kSmoothTolerance);
    object.RecomputeBoundsRecursive(false);
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsBoolOp::UnionObjectParts(CQN_VeskObject* object)
{
    CQN_VeskObjectUtilsBoolOp op;
    // CollectItems fills only `items`, while CollectObjectsWithPaths walks `sources`. The object
    // is therefore registered as a source by hand; without that the parts list would stay empty.
    if (op.CollectItems(object, 0) > 0)
        op.sources.push_back(object);
    std::vector<CQN_VeskObject*> parts;
    op.CollectObjectsWithPaths(parts, EffectivePaths::All);
    return UnionShapes(parts, false);
}

// Orders the two items by draw order, whatever order they were added in: with draw orders 3 and 7
// the second item becomes `upper`. On a tie the first item added stays `upper`. Any count other
// than two sets the status and leaves both pointers untouched.
bool CQN_VeskObjectUtilsBoolOp::PickOperands(CQN_VeskObject*& upper, CQN_VeskObject*& lower)
{
    if (items.size() != 2) {
        status = OperationStatus::WrongItemCount;
        return false;
    }
    upper = items[0];
    lower = items[1];
    if (lower->draw_order > upper->draw_order)
        std::swap(upper, lower);
    return true;
}

CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::FinishContainer(std::unique_ptr<CQN_VeskObject> container,
                                                            unsigned flags)
{
    container->RecomputeBoundsRecursive(false);
    if (flags & BoolOpReplace) {
        // An empty container must not replace anything, or the sources would be deleted with
        // nothing in their place. Without the replace flag the empty container is still returned,
        // so a caller has to check for children and not just for a result.
        if (!container->HasChildren())
            return {};
        return ReplaceSourcesWithResult(std::move(container));
    }
    return CQN_VeskOpResult(std::move(container));
}

CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::Union(unsigned flags)
{
    const unsigned mask = (flags & BoolOpWithoutDerived) ? EffectivePaths::All & ~EffectivePaths::Rhinestones : EffectivePaths::All;
    std::vector<CQN_VeskObject*> collected;
    CollectObjectsWithPaths(collected, mask);
    if (collected.empty()) {
        status = OperationStatus::NothingToDo;
        return {};
    }
    // This path returns before naming, smoothing and placement, so the caller owns the copy and
    // the source stays where it is, whatever the other flags say.
    if (collected.size() == 1 && (flags & BoolOpSingle)) {
        // The copy keeps the object's looks, as a weld of several keeps the
        // bottom one's: a shape copy alone has the default appearance.
        std::unique_ptr<CQN_VeskObject> copy = collected.front()->ConvertToShapeCopy(0, mask);
        if (copy)
            collected.front()->CopyAttributesTo(*copy, kAppearance);
        return CQN_VeskOpResult(std::move(copy));
    }

    // The weld takes its looks from the lowest draw order, not from the first object collected.
    // With draw orders 5, 2, 2 the second object is chosen, since the strict comparison keeps the
    // earlier of equals.
    CQN_VeskObject* bottom = collected.front();
    for (CQN_VeskObject* o : collected)
        if (o->draw_order < bottom->draw_order)
            bottom = o;
    anchor = sources.empty() ? nullptr : sources.front();

    std::unique_ptr<CQN_VeskObject> shape = UnionShapes(collected, false);
    // Leaving here keeps the sources in the document, because replacement happens only once a
    // shape exists.
    if (!shape)
        return {};
    bottom->CopyAttributesTo(*shape, kAppearance);
    shape->name = ((flags & BoolOpKeepName) && anchor) ? anchor->name : CQN_WideString("<Union>");
    if (flags & BoolOpSmooth)
        SmoothResultObject(*shape);
    if (flags & BoolOpReplace)
        return ReplaceSourcesWithResult(std::move(shape));
    return CQN_VeskOpResult(std::move(shape));
}

CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::Intersect(unsigned flags)
{
    CQN_VeskObject *upper = nullptr, *lower = nullptr;
    if (!PickOperands(upper, lower))
        return {};
    // The lower object is the one being cut, so the result takes its place in the stack.
    anchor = lower;
    std::unique_ptr<CQN_VeskObject> temporary;
    CQN_VeskObject* cutter = OutlineOf(upper, temporary);
    const std::vector<CQN_VeskObject*> targets = CollectObjectParts(lower);
    if (targets.empty())
        return {};

    auto container = NewContainer(flags & BoolOpGroup, "<Intersection>");
    // Each part is cut separately, so that it keeps its own appearance instead of being fused with
    // its neighbours. Parts that miss the cutter simply add no piece.
    for (CQN_VeskObject* target : targets) {
        std::unique_ptr<CQN_VeskObject> piece =
            CombineTwoShapes(cutter, target, ShapeOp::Intersection, false);
        if (!piece || !HasEnoughNodes(*piece))
            continue;
        if (flags & BoolOpSmooth) {
            // Each piece gives way to its simplified path-engine copy; a copy
            // that came out empty would lose the piece, which then stays.
            std::unique_ptr<CQN_VeskObject> copy = MakeEngineCopy(piece.get(), kSmoothTolerance);
            // The copy is a different object, which is why the appearance is copied only after
            // this exchange; set earlier, it would have gone to the discarded piece.
            if (copy && HasEnoughNodes(*copy))
                piece = std::move(copy);
        }
        ((flags & BoolOpCutterAppearance) ? cutter : target)->CopyAttributesTo(*piece, kAppearance);
        container->AddChild(std::move(piece));
    }

    CQN_VeskOpResult result = FinishContainer(std::move(container), flags);
    // Unwrapping applies only when exactly one piece is left; with two or more the container is
    // still needed to hold them together.
    if ((flags & BoolOpUnwrap) && result && IsGroupLikeKind(result->GetKind()) &&
        result->GetChildCount() == 1) {
        CQN_VeskObject* holder = result.get();
        std::unique_ptr<CQN_VeskObject> only;
        // Moves ownership of the child into `only`, so that it outlives the holder.
        holder->RemoveChild(holder->GetChild(0), false, nullptr, &only);
        if (result.IsPlaced()) {
            CQN_VeskObject* parent = holder->GetParent();
            // The index is read while the holder is still in the list. With the holder at 4, the
            // child goes in at 4 and pushes the holder to 5; removing the holder then leaves the
            // child exactly where the container stood.
            const int index = parent->IndexOfChild(holder);
            CQN_VeskObject* placed = only.get();
            parent->InsertChild(std::move(only), index);
            parent->RemoveChild(holder, true);
            // `result` still points at the removed holder, so a new result is built around the
            // child, which the parent now owns.
            return CQN_VeskOpResult::Placed(placed);
        }
        // The unplaced holder belongs to `result` and is destroyed on return; the caller receives
        // just the child.
        return CQN_VeskOpResult(std::move(only));
    }
    return result;
}

CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::Exclude(unsigned flags)
{
    CQN_VeskObject *upper = nullptr, *lower = nullptr;
    if (!PickOperands(upper, lower))
        return {};
    // Recorded before `upper` may be redirected to a temporary merge, which has no parent and so
    // no place for the result.
    anchor = upper;
    std::unique_ptr<CQN_VeskObject> mergedUpper, mergedLower;
    if (IsCompound(upper) && (mergedUpper = MergeOf(upper)))
        upper = mergedUpper.get();
    if (IsCompound(lower) && (mergedLower = MergeOf(lower)))
        lower = mergedLower.get();

    std::unique_ptr<CQN_VeskObject> shape = CombineTwoShapes(upper, lower, ShapeOp::Xor, false);
    if (!shape || !HasEnoughNodes(*shape))
        return {};
    if (flags & BoolOpSmooth)
        SmoothResultObject(*shape);
    // When `upper` was merged, the appearance comes from the merge, which took it from the first
    // item collected under the original object.
    upper->CopyAttributesTo(*shape, kAppearance);
    shape->name = "<Exclude>";
    if (flags & BoolOpReplace)
        return ReplaceSourcesWithResult(std::move(shape));
    return CQN_VeskOpResult(std::move(shape));
}

CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::FrontMinusBack(unsigned flags)
{
    CQN_VeskObject *upper = nullptr, *lower = nullptr;
    if (!PickOperands(upper, lower))
        return {};
    anchor = upper;
    std::unique_ptr<CQN_VeskObject> temporary;
    CQN_VeskObject* cutter = OutlineOf(lower, temporary);
    const std::vector<CQN_VeskObject*> targets = CollectObjectParts(upper);
    if (targets.empty())
        return {};

    // The container is a folder whatever the flags say; the group flag has no effect on this
    // operation.
    auto container = NewContainer(false, "<F-B>");
    for (CQN_VeskObject* target : targets) {
        // The operand order matters: here the target goes first and the cutter second, whereas the
        // B-minus-A operations take the cutter first.
        std::unique_ptr<CQN_VeskObject> piece = CombineTwoShapes(target, cutter, ShapeOp::AMinusB, false);
        if (!piece || !HasEnoughNodes(*piece))
            continue;
        if (flags & BoolOpSmooth)
            SmoothResultObject(*piece);
        target->CopyAttributesTo(*piece, kAppearance);
        container->AddChild(std::move(piece));
    }
    return FinishContainer(std::move(container), flags);
}

CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::SubtractFront(unsigned flags)
{
    CQN_VeskObject *upper = nullptr, *lower = nullptr;
    if (!PickOperands(upper, lower))
        return {};
    anchor = lower;
    std::unique_ptr<CQN_VeskObject> temporary;
    CQN_VeskObject* cutter = OutlineOf(upper, temporary);
    const std::vector<CQN_VeskObject*> targets = CollectObjectParts(lower);
    if (targets.empty())
        return {};

    auto container = NewContainer(flags & BoolOpGroup, "<B-F>");
    // The lines flag only switches to the open variant of the same subtraction; operand order and
    // the handling of pieces do not change.
    const ShapeOp op = (flags & BoolOpLines) ? ShapeOp::BMinusAOpen : ShapeOp::BMinusA;
    for (CQN_VeskObject* target : targets) {
        std::unique_ptr<CQN_VeskObject> piece = CombineTwoShapes(cutter, target, op, false);
        if (!piece || !HasEnoughNodes(*piece))
            continue;
        if (flags & BoolOpSmooth)
            SmoothResultObject(*piece);
        target->CopyAttributesTo(*piece, kAppearance);
        container->AddChild(std::move(piece));
    }
    return FinishContainer(std::move(container), flags);
}

// Unlike the two-operand entries, this one takes the first item in list order as the cutter and
// does not compare draw orders. With items A, B, C, the outline of A is cut from B and from C, and
// A itself is not replaced as a target.
CQN_VeskOpResult CQN_VeskObjectUtilsBoolOp::SubtractFrontFromEach(unsigned flags)
{
    if (items.size() < 2) {
        status = OperationStatus::WrongItemCount;
        return {};
    }
    std::unique_ptr<CQN_VeskObject> temporary;
    CQN_VeskObject* outline = OutlineOf(items.front(), temporary);
    const bool replace = flags & BoolOpReplace;
    std::unique_ptr<CQN_VeskObject> collecting;
    if (!replace)
        collecting = std::make_unique<CQN_VeskObjectGroupFolder>();

    ClipperShapeParams params;
    params.keepFirstPolygons = true;
    const ShapeOp op = (flags & BoolOpLines) ? ShapeOp::BMinusAOpen : ShapeOp::BMinusA;

    // The results wait and take their items' places together at the end, so
    // that each parent's list is passed once; an item whose parts hold
    // earlier items takes their results first.
    const std::vector<CQN_VeskObject*> targets(items.begin() + 1, items.end());
    CQN_VeskPendingSwaps pending;
    CQN_VeskPointerSet<CQN_VeskObject> gone(targets.size());
    // The walk starts at the object itself, so an item listed twice is recognised before its
    // parent pointer is read.
    auto goneWith = [&gone](const CQN_VeskObject* o) {
        for (; o; o = o->GetParent())
            if (gone.Contains(o))
                return true;
        return false;
    };
    std::vector<CQN_VeskObject*> containers;
    for (CQN_VeskObject* item : targets) {
        if (goneWith(item))
            continue; // deleted with an earlier item
        if (replace && item->HasChildren()) {
            containers.assign(1, item);
            // The list grows while it is walked, so it is indexed; iterators could be invalidated
            // by the push_back.
            for (std::size_t k = 0; k < containers.size(); ++k)
                for (const auto& c : containers[k]->Children())
                    if (c->HasChildren())
                        containers.push_back(c.get());
            // Containers were listed parents first, so the reverse walk reaches children first.
            // For G holding H the order is H, then G: a swap among G's children may delete H, so
            // H's own waiting work has to be done before that.
            for (auto c = containers.rbegin(); c != containers.rend(); ++c)
                pending.Apply(*c); // the deepest first
        }
        anchor = item;
        const std::vector<CQN_VeskObject*> parts = CollectObjectParts(item);
        if (parts.empty())
            continue;
        std::unique_ptr<CQN_VeskObject> layer;
        // An item with several parts needs a holder that can take its single place; a lone part
        // replaces the item directly.
        if (parts.size() > 1) {
            layer = std::make_unique<CQN_VeskObjectGroupFolder>();
            layer->name = item->name;
        }
        std::unique_ptr<CQN_VeskObject> single;
        for (CQN_VeskObject* part : parts) {
            // Any non-empty path list is accepted here, without the two-node minimum of the
            // two-operand entries.
            std::unique_ptr<CQN_VeskObject> piece = CombineTwoShapesWith(outline, part, op, params);
            if (!piece || piece->GetPathList().IsEmpty())
                continue;
            part->CopyAttributesTo(*piece, kAppearanceAndName);
            if (layer)
                layer->AddChild(std::move(piece));
            else
                single = std::move(piece);
        }
        // An item cut away completely ends with no result: `single` is null as well, and in
        // replace mode the item is then removed from its parent.
        if (layer && !layer->HasChildren())
            layer.reset();
        std::unique_ptr<CQN_VeskObject> result = layer ? std::move(layer) : std::move(single);
        if (result && (flags & BoolOpSmooth))
            SmoothResultObject(*result);
        if (result)
            result->RecomputeBoundsRecursive(false);

        if (!replace) {
            if (result)
                collecting->AddChild(std::move(result));
            continue;
        }
        // A pending swap needs a parent to work in, so an item without one stays as it is and its
        // result is dropped.
        if (!item->GetParent())
            continue;
        gone.Insert(item);
        if (result)
            pending.Add(item, std::move(result));
        else
            pending.Remove(item);
    }
    // Clears the replaced items from the gathered lists before the remaining swaps delete them, so
    // that no list keeps a pointer to a deleted object.
    ForgetObjects(gone);
    pending.ApplyAll();
    // The last item processed may just have been deleted, so the anchor must not keep pointing at
    // it.
    anchor = nullptr;
    // In replace mode the results are spread over several places in the document, so there is no
    // single object to return; the empty result is normal here.
    if (!collecting)
        return {};
    collecting->RecomputeBoundsRecursive(false);
    return CQN_VeskOpResult(std::move(collecting));
}

// Appends children's paths before the object's own and returns the total copied. Nothing is
// welded, so overlapping outlines remain separate paths. The sources are only read, and the
// identifier lists are merged along with the paths they belong to.
int CQN_VeskObjectUtilsMerge::MergePathsInto(CQN_VeskObject* object, CQN_VeskObject& shape)
{
    int copied = 0;
    for (const auto& c : object->Children())
        copied += MergePathsInto(c.get(), shape);
    if (const CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All)) {
        shape.MergeZIds(object);
        shape.MergeZ2Ids(object);
        copied += shape.GetPathList().AppendCopiesOf(list, PathCloneBaseFromCurrent);
    }
    return copied;
}

CQN_VeskOpResult CQN_VeskObjectUtilsMerge::Merge(unsigned flags)
{
    if (items.empty()) {
        status = OperationStatus::NothingToDo;
        return {};
    }
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    // The first item in list order supplies the appearance, whereas a weld asks for the lowest
    // draw order.
    items.front()->CopyAttributesTo(*shape, kAppearance);
    shape->name = "<Merge>";

    int copied = 0;
    for (CQN_VeskObject* item : items)
        copied += MergePathsInto(item, *shape);
    // Items may exist and still carry no paths; stopping here keeps them from being replaced by an
    // empty shape.
    if (copied == 0)
        return {};
    shape->UpdateVisualBounds();
    if (flags & BoolOpReplace)
        return ReplaceSourcesWithResult(std::move(shape));
    return CQN_VeskOpResult(std::move(shape));
}
