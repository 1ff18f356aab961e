/*
 * Copies the collected sources into a temporary group: `CopyAsShapes` stores the options, then
 * `CopyObjectInto` walks down containers and hands the leaves to `CopyShape` or `CopyText`. Both
 * builders take the geometry from the effective path list and the look from a separate attribute
 * copy, and refresh the bounds before the result is attached. The options live in a member, so
 * `CopyObjectInto` and `CopyShape` called directly work with those of the last `CopyAsShapes`, or
 * with the defaults.
 */
#include "pathops/ObjectUtilsShapeCopy.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"

namespace {

bool IsBlackout(const CQN_VeskObject& o)
{
    return o.style == ObjectStyle::Blackout || o.style == ObjectStyle::ShadowBlackout;
}

/// The effective paths of `from` copied into `into`, holes dropped for the
/// blackout styles.
void CopyEffectivePaths(CQN_VeskObject& from, CQN_VeskObject& into)
{
    into.MergeZIds(&from);
    into.MergeZ2Ids(&from);
    CQN_VeskPathList* list = from.GetEffectivePathList(EffectivePaths::All);
    const bool blackout = IsBlackout(from);
    // The marks must be set before the append, whose `PathCloneSkipInner` leaves out the paths
    // they name.
    if (blackout)
        list->MarkInnerPaths();
    into.GetPathList().AppendCopiesOf(list, PathCloneBaseFromCurrent | (blackout ? PathCloneSkipInner : 0u));
}

} // namespace

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsShapeCopy::CopyAsShapes(const ShapeCopyOptions& options)
{
    options_ = options;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (CQN_VeskObject* s : sources)
        if (s)
            CopyObjectInto(*s, *group);
    // The group stays empty when the sources were null, images, or shapes without paths.
    if (!group->HasChildren())
        return nullptr;
    // A single copy comes alone; a layer made for a source's members is no
    // copy by itself and stays in the result group.
    if (group->GetChildCount() == 1 && !options_.keepSingleGroup &&
        group->GetChild(0)->GetKind() != ObjectKind::Layer) {
        // The last argument receives the child, so it outlives the group that dies on return.
        std::unique_ptr<CQN_VeskObject> only;
        group->RemoveChild(group->GetChild(0), false, nullptr, &only);
        return only;
    }
    group->RecomputeBoundsRecursive(false);
    return group;
}

bool CQN_VeskObjectUtilsShapeCopy::CopyObjectInto(CQN_VeskObject& object, CQN_VeskObject& target)
{
    if (object.GetKind() == ObjectKind::GroupPath) {
        CQN_VeskObject* text = nullptr;
        // The text may be either of the first two children; without one there, nothing is added.
        if (object.GetChildCount() > 0 && object.GetChild(0)->GetKind() == ObjectKind::Text)
            text = object.GetChild(0);
        else if (object.GetChildCount() > 1 && object.GetChild(1)->GetKind() == ObjectKind::Text)
            text = object.GetChild(1);
        if (!text)
            return false;
        // The letters are copied as those of a plain text, each with its own
        // look; the guide is left out.
        return CopyObjectInto(*text, target);
    }
    // A text with glyphs is copied like any object with children, so each
    // glyph keeps its own look and name.
    if (object.HasChildren()) {
        // Without layers the nesting is flattened: a group of one shape and a subgroup of two
        // shapes gives three siblings in the target.
        CQN_VeskObject* into = &target;
        if (options_.groupsAsLayers) {
            auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
            into = layer.get();
            target.AddChild(std::move(layer));
        }
        std::vector<CQN_VeskObject*> children;
        for (const auto& c : object.Children())
            children.push_back(c.get());
        for (CQN_VeskObject* c : children)
            CopyObjectInto(*c, *into);
        into->RecomputeBoundsRecursive(false);
        return true;
    }
    std::unique_ptr<CQN_VeskObject> copy;
    switch (object.GetKind()) {
    case ObjectKind::Shape:
    case ObjectKind::Glyph:
        copy = CopyShape(object);
        break;
    case ObjectKind::Text: // without glyphs
        // Only a text without children gets here, so this adds an empty group bearing its names
        // and layer.
        copy = CopyText(object);
        break;
    case ObjectKind::Image:
        return true;
    default:
        return false;
    }
    if (!copy)
        return false;
    target.AddChild(std::move(copy));
    return true;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsShapeCopy::CopyShape(CQN_VeskObject& object) const
{
    // The object's own list decides, though the effective paths are what gets copied.
    if (object.GetPathList().IsEmpty())
        return nullptr;
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CopyEffectivePaths(object, *shape);
    object.CopyAttributesTo(*shape, AttrFill | AttrStroke | AttrNames | AttrLayer);
    // Sampling works on the copy's own list, before the bounds are taken, so they fit the
    // polyline.
    if (options_.resample)
        shape->GetPathList().ResamplePaths(options_.resampleStep, options_.resampleScale,
                                           (options_.resampleFlags & 1) != 0);
    shape->UpdateVisualBounds();
    return shape;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsShapeCopy::CopyText(CQN_VeskObject& text) const
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    text.CopyAttributesTo(*group, AttrNames | AttrLayer);
    for (const auto& glyph : text.Children()) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        CopyEffectivePaths(*glyph, *shape);
        // Fill and stroke come from the text, so the glyph shapes share one look here, unlike
        // glyphs that go through `CopyShape`.
        text.CopyAttributesTo(*shape, AttrFill | AttrStroke);
        shape->UpdateVisualBounds();
        group->AddChild(std::move(shape));
    }
    group->RecomputeBoundsRecursive(false);
    return group;
}
