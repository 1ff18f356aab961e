/*
 * Builds the knockout with a chain of boolean operations on temporary shapes. The sources are
 * sorted by drawing order, then the last one, widened when the gap is positive, is subtracted from
 * each of the others separately. Those others are also welded into one shape, whose intersection
 * with the unwidened top object gives the front piece. A negative gap intersects that piece once
 * more with a shrunken top. Pieces that come out empty are left out of the layer.
 */
#include "pathops/ObjectUtilsKnockout.h"

#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsOffset.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"

#include <algorithm>

namespace {

constexpr unsigned kAppearance = AttrFill | AttrStroke | AttrLayer;

std::unique_ptr<CQN_VeskObjectShape> OffsetOf(CQN_VeskObject* object, double gapInches)
{
    OffsetSettings s;
    s.join = OffsetCorner::Regular;
    s.distance = gapInches * UnitsPerInch;
    s.miterLimit = 8.0;
    s.tolerance = 0.1;
    s.smooth = true;
    CQN_VeskObjectUtilsOffset op;
    op.AddObject(object, 0);
    return op.CreateOffset(s);
}

/// A layer handed back by an intersection, as a group of the same pieces.
std::unique_ptr<CQN_VeskObject> AsGroup(std::unique_ptr<CQN_VeskObject> result)
{
    if (!result)
        return nullptr;
    if (auto* layer = dynamic_cast<CQN_VeskObjectGroupFolder*>(result.get()))
        return layer->ToGroup();
    return result;
}

std::unique_ptr<CQN_VeskObject> IntersectPair(CQN_VeskObject* a, CQN_VeskObject* b, unsigned flags)
{
    CQN_VeskObjectUtilsBoolOp op;
    op.AddObject(a, 0);
    op.AddObject(b, 0);
    return op.Intersect(flags).Release();
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsKnockout::Knockout(const KnockoutSettings& settings)
{
    if (sources.size() < 2)
        return nullptr;
    // The sort reorders `sources` itself. Being stable, it lets the later of two equal entries
    // count as the top: draw orders 5, 2, 5 make the third source the top.
    std::stable_sort(sources.begin(), sources.end(), [](const CQN_VeskObject* a, const CQN_VeskObject* b) {
        return a->draw_order < b->draw_order;
    });
    CQN_VeskObject* top = sources.back();
    const std::vector<CQN_VeskObject*> lower(sources.begin(), sources.end() - 1);

    auto result = std::make_unique<CQN_VeskObjectGroupFolder>();
    result->name = "<Knockout>";

    std::unique_ptr<CQN_VeskObjectShape> grown;
    if (settings.gap > 0) {
        grown = OffsetOf(top, settings.gap);
        if (grown)
            grown->draw_order = 9999999;
    }
    // Without a positive gap, or when the offset yields no shape, the top object itself does the
    // cutting.
    CQN_VeskObject* cutter = grown ? grown.get() : top;
    for (CQN_VeskObject* source : lower) {
        CQN_VeskObjectUtilsBoolOp op;
        op.AddObject(source, 0);
        op.AddObject(cutter, 0);
        if (std::unique_ptr<CQN_VeskObject> back =
                op.SubtractFront(BoolOpSmooth | BoolOpGroup | 0x4).Release()) {
            back->name = "Back";
            result->AddChild(std::move(back));
        }
    }
    // `cutter` may point at the grown shape, so it must not be used after this; the front piece is
    // worked out from `top`.
    grown.reset();

    std::unique_ptr<CQN_VeskObject> welded;
    {
        CQN_VeskObjectUtilsBoolOp weld;
        weld.AddObjects(lower, 0);
        welded = weld.Union(BoolOpSmooth).Release();
    }
    // When the union yields nothing, the lowest source alone stands in for the welded shape.
    CQN_VeskObject* under = welded ? welded.get() : lower.front();
    std::unique_ptr<CQN_VeskObject> front = AsGroup(IntersectPair(under, top, BoolOpSmooth | 0x4));
    if (front) {
        // With a negative gap this piece serves only as a mask for the inset top; if the inset or
        // their intersection is empty, the layer gets no front piece.
        if (settings.gap >= 0) {
            top->CopyAttributesTo(*front, kAppearance);
            front->name = "Front";
            result->AddChild(std::move(front));
        } else if (std::unique_ptr<CQN_VeskObjectShape> inset = OffsetOf(top, settings.gap);
                   inset && !inset->GetPathList().IsEmpty()) {
            inset->draw_order = -999;
            std::unique_ptr<CQN_VeskObject> shrunk =
                AsGroup(IntersectPair(inset.get(), front.get(), BoolOpSmooth | 0x4));
            if (shrunk) {
                top->CopyAttributesTo(*shrunk, kAppearance);
                shrunk->name = "Front";
                result->AddChild(std::move(shrunk));
            }
        }
    }
    result->RecomputeBoundsRecursive(false);
    return result;
}
