// The object's style (normal, shadow, blackout) and its shadow outline.

#include "model/object/Object.h"

namespace {

// Gives the join code that both outline builders receive: Straight is 0, Rounded is 1, and Pointed
// or any other value is 2.
int JoinOf(ShadowType type)
{
    switch (type) {
    case ShadowType::Straight:
        return 0;
    case ShadowType::Rounded:
        return 1;
    default:
        return 2;
    }
}

bool HasNodes(CQN_VeskPathList* list)
{
    return list && list->CountNodes() > 0;
}

}  // namespace

int CQN_VeskObject::GetStyle(ObjectStyle& out) const
{
    out = style;
    return 0;
}

void CQN_VeskObject::SetStyle(ObjectStyle value, bool rebuild)
{
    // An object in the Mixed style ignores the call, so this setter cannot take it out of that
    // state.
    if (style == ObjectStyle::Mixed)
        return;
    if (value != style) {
        style = value;
        MarkModified();
    }
    // Without rebuild only the style value changes, and a shadow shape built earlier stays
    // attached.
    if (!rebuild)
        return;
    switch (value) {
    case ObjectStyle::Normal:
        if (!side.Get().shadow_shape)
            return;
        side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr);
        break;
    case ObjectStyle::Shadow:
        BuildShadowShape();
        break;
    case ObjectStyle::Blackout:
        ApplyBlackout(false);
        return;
    case ObjectStyle::ShadowBlackout:
        BuildShadowShape();
        ApplyBlackout(true);
        break;
    default:
        return;
    }
    // Reached only when the shadow shape was dropped or asked for. Flags of 0 place the paths
    // under the current matrix again and refresh the rectangles without storing a matrix.
    SetMatrixFlags(transform, 0);
}

void CQN_VeskObject::RebuildShadowShape()
{
    // The old outline has to go first, because BuildShadowShape returns at once while one is
    // attached.
    side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr);
    if (style == ObjectStyle::Shadow) {
        BuildShadowShape();
    } else if (style == ObjectStyle::ShadowBlackout) {
        BuildShadowShape();
        // ApplyBlackout does nothing while this lock is set, so it is released before the new
        // outline is marked.
        shadow_cache_locked = false;
        ApplyBlackout(true);
    }
    // The value equals the current style, so this counts no further change. It finds the outline
    // already built and goes on to refresh the placement and rectangles.
    SetStyle(style, true);
}

bool CQN_VeskObject::SetShadowSize(double inches)
{
    if (inches == shadow_size)
        return true;
    shadow_size = inches;
    MarkModified();
    RebuildShadowShape();
    return true;
}

int CQN_VeskObject::GetShadowSize(double& out) const
{
    out = shadow_size;
    return 0;
}

int CQN_VeskObject::GetShadowValue(double& out) const
{
    out = shadow_miter;
    return 0;
}

bool CQN_VeskObject::SetShadowValue(double value)
{
    if (value < 0)
        return false;
    shadow_miter = value;
    MarkModified();
    RebuildShadowShape();
    return true;
}

int CQN_VeskObject::GetShadowType(ShadowType& out) const
{
    out = shadow_type;
    return 0;
}

void CQN_VeskObject::SetShadowType(ShadowType type, bool rebuild)
{
    if (type != shadow_type) {
        ++ChangeCounter;
        shadow_type = type;
    }
    if (!rebuild)
        return;
    // Dropping the outline forces a new one with the new join. For a plain Shadow style the
    // SetStyle call below builds it.
    side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr);
    if (style == ObjectStyle::ShadowBlackout) {
        shadow_cache_locked = false;
        ApplyBlackout(true);
    }
    SetStyle(style, true);
}

void CQN_VeskObject::ExpandStyleToPaths()
{
    if (style == ObjectStyle::Normal)
        return;
    // The shadow outline replaces the object's own paths. For the two blackout styles its inner
    // paths are marked first and then skipped by the copy. The shape is released only after its
    // paths have been copied.
    if (side.Get().shadow_shape) {
        const bool skipInner = style == ObjectStyle::Blackout || style == ObjectStyle::ShadowBlackout;
        if (skipInner)
            side.Get().shadow_shape->path_list.MarkInnerPaths();
        path_list.Clear();
        path_list.AppendCopiesOf(&side.Get().shadow_shape->path_list,
                                 skipInner ? unsigned{PathCloneSkipInner} : 0u);
        side.Set(&CQN_VeskObjectSide::shadow_shape, nullptr);
        path_list.RecomputeBounds();
        UpdateVisualBounds();
    }
    style = ObjectStyle::Normal;
    MarkModified();
}

void CQN_VeskObject::BuildShadowShape()
{
    // An existing outline is kept as it is, and an object without nodes gets none.
    if (side.Get().shadow_shape || !HasNodes(GetEffectivePathList(EffectivePaths::Shadow)))
        return;
    const auto& offset = DerivedBuilders().offset;
    if (!offset)
        return;
    CQN_VeskOffsetRequest request;
    request.join = JoinOf(shadow_type);
    // The size is in inches: 0.05 becomes 0.05 * 96 = 4.8 units.
    request.distance = UnitsPerInch * shadow_size;
    request.miterLimit = shadow_type == ShadowType::Pointed ? shadow_miter : 8.0;
    request.tolerance = 0.1;
    request.outline = true;
    side.Edit().shadow_shape = offset(*this, request);
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->ApplyMatrix(GetParentMatrix(), TransformMatrixOnly);
}

void CQN_VeskObject::BuildGrownShape()
{
    if (side.Get().shadow_shape || !HasNodes(GetEffectivePathList(EffectivePaths::Shadow)))
        return;
    const auto& grow = DerivedBuilders().growOutline;
    if (!grow)
        return;
    // The outline grows in steps of 5 while the step stays below this limit. A shadow_size of 2
    // gives 20.48, so steps 5, 10, 15 and 20 run and the builder is called four times.
    const double limit = shadow_size / 100 * 1024;
    for (double step = 5; limit > step; step += 5) {
        // The first pass grows the object itself, later passes grow the previous result. If a pass
        // yields nothing, the last good outline stays.
        CQN_VeskObject& source = side.Get().shadow_shape ? *side.Get().shadow_shape : *this;
        auto grown = grow(source, 5.0f, JoinOf(shadow_type));
        if (!grown)
            break;
        side.Edit().shadow_shape = std::move(grown);
    }
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->CloseOpenPaths();
}

void CQN_VeskObject::ApplyBlackout(bool useShadow)
{
    if (shadow_cache_locked)
        return;
    if (!useShadow) {
        path_list.MarkInnerPaths();
        return;
    }
    BuildShadowShape();
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->path_list.MarkInnerPaths();
}
