#include "pathops/ObjectUtilsChop.h"

#include "pathops/ClipperBridge.h"

#include "model/group/ObjectGroup.h"

#include <algorithm>

namespace {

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

bool CQN_VeskObjectUtilsChop::AnyReaches(const CQN_VeskBounds& rectInches) const
{
    const CQN_VeskBounds r = ToUnits(rectInches);
    std::vector<CQN_VeskObject*> all;
    CollectChopObjects(sources, all);
    return std::any_of(all.begin(), all.end(), [&](CQN_VeskObject* o) { return !IsOutside(*o, r); });
}

std::int32_t CQN_VeskObjectUtilsChop::ChopToRect(const CQN_VeskBounds& rectInches)
{
    const CQN_VeskBounds r = ToUnits(rectInches);
    std::vector<CQN_VeskObject*> all, outside, reaching;
    CollectChopObjects(sources, all);
    for (CQN_VeskObject* o : all)
        (IsOutside(*o, r) ? outside : reaching).push_back(o);

    if (!reaching.empty()) {
        auto frame = std::make_unique<CQN_VeskObjectShape>();
        frame->GetPathList().AddRect(r);
        frame->UpdateVisualBounds();
        BakeTopLevelTransforms(reaching);
        for (CQN_VeskObject* o : reaching) {
            if (o->GetKind() == ObjectKind::Text) {
                auto group = std::make_unique<CQN_VeskObjectGroup>();
                for (const auto& glyph : o->Children()) {
                    if (IsOutside(*glyph, r))
                        continue;
                    if (auto piece =
                            CombineTwoShapes(frame.get(), glyph.get(), ShapeOp::Intersection, true)) {
                        glyph->CopyAttributesTo(*piece, AttrFill | AttrStroke | AttrNames | AttrLayer);
                        group->AddChild(std::move(piece));
                    }
                }
                group->RecomputeBoundsRecursive(false);
                if (CQN_VeskObject* parent = o->GetParent(); parent && parent->IndexOfChild(o) >= 0) {
                    ForgetObject(o);
                    std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(o, std::move(group));
                }
                continue;
            }
            if (auto piece = CombineTwoShapes(frame.get(), o, ShapeOp::Intersection, true)) {
                o->GetPathList().Clear();
                o->style = ObjectStyle::Normal;
                o->GetPathList().AppendCopiesOf(&piece->GetPathList(), 0);
                o->MarkModified();
                o->UpdateVisualBounds();
            }
        }
    }
    // One pass per parent: one by one, each removal closes up the parent's
    // list and refreshes its boxes.
    DeleteObjects(std::vector<CQN_VeskObject*>(outside.rbegin(), outside.rend()));
    return std::int32_t(reaching.size());
}
