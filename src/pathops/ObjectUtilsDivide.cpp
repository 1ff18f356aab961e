/*
 * Cuts overlapping artwork apart by repeated booleans on two objects at a time. Draw order, not
 * argument order, decides which operand counts as back and which as front, so the numbers must be
 * right before any of the three entry points runs. Divide and Flatten work on the leaves sorted
 * from lowest to highest, while DivideBelow works on the source list itself, with its first entry
 * as the cutter. Pieces are built as separately owned objects and enter the drawing through
 * ReplaceObject; Divide and DivideBelow then remove used-up inputs with DeleteObjects.
 */
#include "pathops/ObjectUtilsDivide.h"

#include "pathops/ObjectUtilsBoolOp.h"

#include "model/group/ObjectGroupFolder.h"

#include <algorithm>

namespace {

enum class Pair { BackMinusFront, Intersection, FrontMinusBack };

/// One boolean of two objects through a local operation; null when refused.
std::unique_ptr<CQN_VeskObject> Combine(CQN_VeskObject* a, CQN_VeskObject* b, Pair which, unsigned flags)
{
    // A fresh operation for each call keeps the operands of one boolean out of the next. The
    // caller goes on owning a and b, and Release hands it the result.
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(a, 0);
    op.AddObject(b, 0);
    switch (which) {
    case Pair::BackMinusFront:
        return op.SubtractFront(flags).Release();
    case Pair::Intersection:
        return op.Intersect(flags).Release();
    case Pair::FrontMinusBack:
        return op.FrontMinusBack(flags).Release();
    }
    return nullptr;
}

// Lowest leaf first, so that an index stands for a place in the stack: Divide takes entries 0 and
// 1 as its first back and front, and Flatten takes everything after entry i as lying above it. The
// stable sort keeps leaves with equal numbers in the order they were collected.
std::vector<CQN_VeskObject*> SortedLeaves(const CQN_VeskObjectUtilsBase& op)
{
    std::vector<CQN_VeskObject*> leaves;
    op.CollectLeafObjects(leaves);
    std::stable_sort(leaves.begin(), leaves.end(), [](const CQN_VeskObject* a, const CQN_VeskObject* b) {
        return a->draw_order < b->draw_order;
    });
    return leaves;
}

/// A container of exactly one child gives way to that child.
std::unique_ptr<CQN_VeskObject> Unwrap(std::unique_ptr<CQN_VeskObject> o)
{
    if (!o || !IsGroupLikeKind(o->GetKind()) || o->GetChildCount() != 1)
        return o;
    std::unique_ptr<CQN_VeskObject> only;
    o->RemoveChild(o->GetChild(0), false, nullptr, &only);
    return only;
}

// False for null and for a plain shape too, so a true result also means the pointer may be
// followed.
bool HasChildren(const std::unique_ptr<CQN_VeskObject>& o)
{
    return o && IsGroupLikeKind(o->GetKind()) && o->HasChildren();
}

} // namespace

int CQN_VeskObjectUtilsDivideBelow::Divide(const DivideOptions& options)
{
    std::vector<CQN_VeskObject*> leaves = SortedLeaves(*this);
    if (leaves.size() < 2)
        return 0;
    const unsigned flags = options.simplifyPieces ? BoolOpSmooth : 0u;

    std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
    auto keep = [&pieces](std::unique_ptr<CQN_VeskObject> p) {
        if (p)
            pieces.push_back(std::move(p));
    };
    keep(Combine(leaves[0], leaves[1], Pair::BackMinusFront, flags));
    keep(Combine(leaves[0], leaves[1], Pair::Intersection, flags | BoolOpCutterAppearance));
    keep(Combine(leaves[0], leaves[1], Pair::FrontMinusBack, flags));

    // Each further leaf splits every piece so far into the part outside it and the part shared
    // with it, then adds what it alone covers. Three leaves that all overlap one another give 3
    // pieces after the first two, then 3 * 2 + 1 = 7.
    for (std::size_t k = 2; k < leaves.size(); ++k) {
        CQN_VeskObject* leaf = leaves[k];
        std::vector<std::unique_ptr<CQN_VeskObject>> next;
        for (auto& piece : pieces) {
            if (auto rest = Combine(piece.get(), leaf, Pair::BackMinusFront, flags))
                next.push_back(std::move(rest));
            if (auto common = Combine(piece.get(), leaf, Pair::Intersection, flags | BoolOpCutterAppearance))
                next.push_back(std::move(common));
        }
        // What the leaf adds beyond the leaves before it. Their own outlines
        // cover what the pieces cover: the refitted pieces no longer meet
        // exactly along their seams, and a union of them would leave hairline
        // gaps that come back as slivers of the leaf. A single outline is its
        // own union (the weld needs two), so nothing of the leaf is lost.
        CQN_VeskObjectUtilsBoolOp weld;
        for (std::size_t j = 0; j < k; ++j)
            weld.AddObject(leaves[j], 0);
        // Without BoolOpSmooth, whatever the options say: this outline only serves as a cutter and
        // never becomes a piece.
        std::unique_ptr<CQN_VeskObject> united = weld.Union(0).Release();
        CQN_VeskObject* cover = united.get();
        if (!cover) {
            // Without a union, a lone path-bearing object among the earlier leaves serves as the
            // cover itself. With none or several there is no cover, and this leaf adds no piece of
            // its own.
            std::vector<CQN_VeskObject*> bearing;
            for (std::size_t j = 0; j < k; ++j)
                CollectPathObjects(leaves[j], bearing, EffectivePaths::All);
            if (bearing.size() == 1)
                cover = bearing.front();
        }
        if (cover)
            if (auto fresh = Combine(cover, leaf, Pair::FrontMinusBack, flags))
                next.push_back(std::move(fresh));
        pieces = std::move(next);
    }

    auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
    for (auto& piece : pieces)
        folder->AddChild(std::move(piece));
    folder->name = "Divide";
    folder->FlattenNestedFolders();
    folder->RemoveEmptyFolders();
    folder->RecomputeBoundsRecursive(false);

    CQN_VeskObject* first = sources.empty() ? nullptr : sources.front();
    // Copied before ReplaceObject runs, as the source list can change under it. The new layer
    // takes the place of the first source, and the rest are deleted.
    const std::vector<CQN_VeskObject*> others(sources.begin() + (sources.empty() ? 0 : 1), sources.end());
    (void)ReplaceObject(first, std::move(folder));
    DeleteObjects(others);
    return int(leaves.size()) - 1;
}

int CQN_VeskObjectUtilsDivideBelow::DivideBelow(const DivideOptions& options)
{
    if (sources.size() < 2)
        return 0;
    CQN_VeskObject* divider = sources.front();
    const unsigned flags = options.simplifyPieces ? BoolOpSmooth : 0u;
    int divided = 0;
    const std::vector<CQN_VeskObject*> others(sources.begin() + 1, sources.end());
    for (auto it = others.rbegin(); it != others.rend(); ++it) {
        CQN_VeskObject* s = *it;
        // The loop runs over a snapshot, so each entry is looked up in the current list before it
        // is followed; one that has left the list is skipped.
        if (!s || s == divider || std::find(sources.begin(), sources.end(), s) == sources.end())
            continue;
        // The object is always the one split: the divider counts as the
        // upper operand, wherever it is drawn.
        const std::int32_t savedOrder = divider->draw_order;
        // With the divider at 3 and the object at 7, the divider counts as 8 for these two
        // booleans; at 9 it would stay 9. The saved number is put back before any early continue.
        divider->draw_order = std::max(divider->draw_order, s->draw_order + 1);
        std::unique_ptr<CQN_VeskObject> outer = Combine(s, divider, Pair::BackMinusFront, flags);
        std::unique_ptr<CQN_VeskObject> inner = Combine(s, divider, Pair::Intersection, flags);
        divider->draw_order = savedOrder;
        // Both parts must exist for a division. An object wholly outside or wholly under the
        // divider stays as it is and is not counted.
        if (!HasChildren(outer) || !HasChildren(inner))
            continue;
        outer = Unwrap(std::move(outer));
        inner = Unwrap(std::move(inner));
        outer->name = s->name;
        outer->name += CQN_WideString(" 1");
        inner->name = s->name;
        inner->name += CQN_WideString(" 2");
        auto folder = std::make_unique<CQN_VeskObjectGroupFolder>();
        folder->AddChild(std::move(outer));
        folder->AddChild(std::move(inner));
        folder->name = s->name;
        folder->RecomputeBoundsRecursive(false);
        ++divided;
        if (options.replaceDivided)
            (void)ReplaceObject(s, std::move(folder));
    }
    if (divided > 0 && options.deleteDivider)
        DeleteObjects({divider});
    return divided;
}

int CQN_VeskObjectUtilsFlatten::Flatten(const DivideOptions& options)
{
    std::vector<CQN_VeskObject*> leaves = SortedLeaves(*this);
    if (leaves.size() < 2)
        return 0;
    const unsigned flags = options.simplifyPieces ? BoolOpSmooth : 0u;
    int count = 0;
    // Working upwards means the leaves above are still the originals when they cut this one, and a
    // leaf already replaced is not read again.
    for (std::size_t i = 0; i + 1 < leaves.size(); ++i) {
        CQN_VeskObject* c = leaves[i];
        std::vector<CQN_VeskObject*> above;
        for (std::size_t j = i + 1; j < leaves.size(); ++j)
            if (c->IntersectsBounds(leaves[j]))
                above.push_back(leaves[j]);
        if (above.empty())
            continue;
        std::unique_ptr<CQN_VeskObject> united;
        CQN_VeskObject* cover = above.front();
        if (above.size() > 1) {
            CQN_VeskObjectUtilsBoolOp weld;
            for (CQN_VeskObject* a : above)
                weld.AddObject(a, 0);
            united = weld.Union(0).Release();
            if (united) {
                // The weld must rank above the leaf for BackMinusFront to cut the leaf and not the
                // weld: a leaf at 12 puts it at 10011.
                united->draw_order = c->draw_order + 9999;
                cover = united.get();
            }
        }
        std::unique_ptr<CQN_VeskObject> rest = Combine(c, cover, Pair::BackMinusFront, flags);
        if (rest) {
            if (IsGroupLikeKind(rest->GetKind()) && rest->GetChildCount() == 1) {
                rest = Unwrap(std::move(rest));
                rest->name = c->name;
            }
            // The leaf's own gradient is cloned onto the result before ReplaceObject takes the
            // leaf out.
            if (c->side.Get().gradient_fill && rest->side.Get().gradient_fill)
                rest->side.Set(&CQN_VeskObjectSide::gradient_fill, c->side.Get().gradient_fill.Clone());
            (void)ReplaceObject(c, std::move(rest));
        }
        ++count;
    }
    return count;
}
