/*
 * Crops the collected objects in two stages: `PlanChop` sorts them and cuts every piece into
 * separate shapes, then `ChopToRect` applies that plan to the document. `AnyReaches` uses the same
 * plan and discards it, so both agree on whether anything is kept. Rectangles arrive in inches and
 * are converted once at these two entry points; the rest works in internal units.
 */
#include "pathops/ObjectUtilsChop.h"

#include "pathops/ClipperBridge.h"

#include "model/group/ObjectGroup.h"

#include <algorithm>

namespace {

// The comparisons are strict, so a box that merely touches the frame is not outside: with `b.x1`
// and `r.x0` both 10 it goes on to the real cut.
bool IsOutside(CQN_VeskObject& o, const CQN_VeskBounds& r)
{
    const CQN_VeskBounds b = o.GetBounds();
    return b.x1 < r.x0 || b.x0 > r.x1 || b.y1 < r.y0 || b.y0 > r.y1;
}

CQN_VeskBounds ToUnits(const CQN_VeskBounds& inches)
{
    return {inches.x0 * UnitsPerInch, inches.y0 * UnitsPerInch, inches.x1 * UnitsPerInch,
            inches.y1 * UnitsPerInch};
}

} // namespace

void CQN_VeskObjectUtilsChop::CollectChopObjects(const std::vector<CQN_VeskObject*>& objects,
                                                 std::vector<CQN_VeskObject*>& out)
{
    for (CQN_VeskObject* o : objects) {
        if (!o)
            continue;
        // A text is taken whole despite its glyph children, because the plan cuts it glyph by
        // glyph. An empty container counts as childless and is collected too.
        if (o->GetKind() == ObjectKind::Text || !o->HasChildren()) {
            out.push_back(o);
            continue;
        }
        std::vector<CQN_VeskObject*> children;
        for (const auto& c : o->Children())
            children.push_back(c.get());
        CollectChopObjects(children, out);
    }
}

CQN_VeskObjectUtilsChop::Plan CQN_VeskObjectUtilsChop::PlanChop(const CQN_VeskBounds& r) const
{
    Plan plan;
    std::vector<CQN_VeskObject*> all;
    CollectChopObjects(sources, all);
    CQN_VeskObjectShape frame;
    frame.GetPathList().AddRect(r);
    frame.UpdateVisualBounds();
    // The boxes sort out what lies wholly apart; of the rest only what the
    // frame really meets is kept, the others go like the objects outside.
    for (CQN_VeskObject* o : all) {
        if (IsOutside(*o, r)) {
            plan.outside.push_back(o);
            continue;
        }
        Piece piece{o, {}};
        if (o->GetKind() == ObjectKind::Text) {
            for (const auto& glyph : o->Children()) {
                if (IsOutside(*glyph, r))
                    continue;
                auto cut = CombineTwoShapes(&frame, glyph.get(), ShapeOp::Intersection, true);
                if (cut && !cut->GetPathList().IsEmpty()) {
                    // Glyph pieces become objects of their own and need the glyph's attributes.
                    // The piece of any other object only lends its paths to that object, which
                    // keeps its own.
                    glyph->CopyAttributesTo(*cut, AttrFill | AttrStroke | AttrNames | AttrLayer);
                    piece.shapes.push_back(std::move(cut));
                }
            }
        } else if (auto cut = CombineTwoShapes(&frame, o, ShapeOp::Intersection, true);
                   cut && !cut->GetPathList().IsEmpty()) {
            piece.shapes.push_back(std::move(cut));
        }
        // A ring whose hole encloses the whole frame ends up here: the boxes overlap, but the
        // intersection is empty.
        if (piece.shapes.empty())
            plan.outside.push_back(o);
        else
            plan.kept.push_back(std::move(piece));
    }
    return plan;
}

bool CQN_VeskObjectUtilsChop::AnyReaches(const CQN_VeskBounds& rectInches) const
{
    const CQN_VeskBounds r = ToUnits(rectInches);
    std::vector<CQN_VeskObject*> all;
    CollectChopObjects(sources, all);
    // The cheap box test spares the booleans when nothing comes near. It also answers false for an
    // empty collection, as `all_of` holds for an empty range.
    if (std::all_of(all.begin(), all.end(), [&](CQN_VeskObject* o) { return IsOutside(*o, r); }))
        return false;
    return !PlanChop(r).kept.empty();
}

std::int32_t CQN_VeskObjectUtilsChop::ChopToRect(const CQN_VeskBounds& rectInches)
{
    const CQN_VeskBounds r = ToUnits(rectInches);
    // The plan comes before any change, so the early return below leaves the document untouched.
    Plan plan = PlanChop(r);
    // A frame that keeps nothing changes nothing.
    if (plan.kept.empty())
        return 0;
    {
        std::vector<CQN_VeskObject*> reaching;
        for (const Piece& piece : plan.kept)
            reaching.push_back(piece.object);
        BakeTopLevelTransforms(reaching);
    }
    for (Piece& piece : plan.kept) {
        CQN_VeskObject* o = piece.object;
        if (o->GetKind() == ObjectKind::Text) {
            auto group = std::make_unique<CQN_VeskObjectGroup>();
            for (auto& shape : piece.shapes)
                group->AddChild(std::move(shape));
            group->RecomputeBoundsRecursive(false);
            if (CQN_VeskObject* parent = o->GetParent(); parent && parent->IndexOfChild(o) >= 0) {
                // The collected lists let go of the text before the swap, since `old` destroys it
                // at the end of this block.
                ForgetObject(o);
                std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(o, std::move(group));
            }
            continue;
        }
        // The cut paths live in the plan's own shape, so the object's list can be emptied first
        // and refilled from there.
        o->GetPathList().Clear();
        // Through SetStyle, so that the shadow outline of the uncut shape goes too.
        o->SetStyle(ObjectStyle::Normal, true);
        // `front()` is valid because an object other than a text is kept only with exactly one
        // shape.
        o->GetPathList().AppendCopiesOf(&piece.shapes.front()->GetPathList(), 0);
        o->MarkModified();
        o->UpdateVisualBounds();
    }
    // One pass per parent: one by one, each removal closes up the parent's
    // list and refreshes its boxes. A group the crop empties stays, without
    // its members.
    DeleteObjects(std::vector<CQN_VeskObject*>(plan.outside.rbegin(), plan.outside.rend()));
    // Counts objects, not pieces: a text with five glyphs inside the frame adds one.
    return std::int32_t(plan.kept.size());
}
