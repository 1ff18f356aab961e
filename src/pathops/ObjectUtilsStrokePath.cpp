/*
 * Builds a band by offsetting the object's paths by half the stroke width, then puts it in the
 * object's place. `StrokeObjects` points two members at its local containers, and while they are
 * set `StrokeObject` only queues its swap; a direct call swaps at once. The queued swaps are
 * applied after the last source.
 */
#include "pathops/ObjectUtilsStrokePath.h"

#include "pathops/ObjectUtilsOffset.h"

#include "model/object/ObjectDash.h"

bool CQN_VeskObjectUtilsStrokePath::StrokeObjects()
{
    CQN_VeskPendingSwaps pending;
    CQN_VeskPointerSet<CQN_VeskObject> swapped(sources.size());
    pending_ = &pending;
    swapped_ = &swapped;
    bool any = false;
    const std::vector<CQN_VeskObject*> copy = sources;
    // The call stands left of `||`, since the other order would skip the remaining sources after
    // the first true.
    for (CQN_VeskObject* s : copy)
        any = StrokeObject(s) || any;
    pending_ = nullptr;
    swapped_ = nullptr;
    ForgetObjects(swapped);
    pending.ApplyAll();
    return any;
}

bool CQN_VeskObjectUtilsStrokePath::StrokeObject(CQN_VeskObject* object)
{
    if (!object || object->GetKind() == ObjectKind::Text)
        return false;
    if (swapped_ && swapped_->Contains(object))
        return true;
    if (IsGroupLikeKind(object->GetKind())) {
        // A direct call changes the parent's child list during the loop, hence the copied
        // pointers.
        std::vector<CQN_VeskObject*> children;
        for (const auto& c : object->Children())
            children.push_back(c.get());
        for (CQN_VeskObject* c : children)
            StrokeObject(c);
        return true;
    }

    double miter = 10.0, width = 1.0;
    object->GetMiterLimit(miter);
    object->GetStrokeWidth(width);
    ClipperShapeParams params;
    params.joinType = std::uint32_t(OffsetJoin::Miter);
    params.smoothResult = true;
    params.miterLimit = miter * 0.99;
    // A width of 4 gives 2 on each side of the path.
    params.distance = width * 0.5;
    params.closedPathsAsPolygons = true;
    params.outlineMode = OutlineMode::WithInnerContour;
    params.pathSelector = EffectivePaths::Shadow;

    std::unique_ptr<CQN_VeskObjectDash> dash;
    if (object->HasStrokeDash()) {
        params.smoothResult = false;
        dash = std::make_unique<CQN_VeskObjectDash>();
        if (!dash->BuildFromObject(object))
            dash.reset();
    }
    // When no dashes could be built, the band follows the undashed paths, still without smoothing.
    CQN_VeskObject& source = dash ? static_cast<CQN_VeskObject&>(*dash) : *object;
    std::unique_ptr<CQN_VeskObjectShape> band =
        CQN_VeskObjectUtilsOffset::OffsetObjectOutline(source, params);
    CQN_VeskObject* parent = object->GetParent();
    if (!band || !parent)
        return true;

    CQN_Color stroke = CQN_Color::FromRgb(0, 0, 0);
    object->GetStrokeColor(stroke);
    band->SetFillColor(stroke);
    band->stroke_type = StrokeType::None;
    band->name = object->name;
    band->name += CQN_WideString(" (stroke)");
    if (pending_) {
        swapped_->Insert(object);
        pending_->Add(object, std::move(band));
        return true;
    }
    // Read before the removal: at index 2 of 5 the band goes back in at 2 among the remaining 4.
    const int index = parent->IndexOfChild(object);
    if (index < 0)
        return true;
    ForgetObject(object);
    parent->RemoveChild(object, true);
    parent->InsertChild(std::move(band), index);
    return true;
}
