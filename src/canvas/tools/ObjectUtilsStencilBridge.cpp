/*
 * Cuts a strip out of the objects it touches or welds it into them. ApplyBridge builds the strip
 * and walks the sources: CutBridge replaces touched objects where they stand, while
 * CollectBridgeTargets first gathers the touched pieces of a source, which are then united with
 * the strip into one new page object. Both walks descend into groups, skip hidden or locked
 * objects and take a text apart into letters. They share the counter and the target lists, which
 * ApplyBridge resets at its start.
 */
#include "canvas/tools/ObjectUtilsStencilBridge.h"

#include "document/page/Page.h"
#include "model/group/ObjectGroup.h"
#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsShapeCopy.h"

#include <cmath>

namespace {

// The look carried over to replaced objects and letters; the weld in ApplyBridge copies the same
// set without the names.
constexpr unsigned kAttributes = AttrStroke | AttrFill | AttrNames | AttrLayer;

/// A letter the strip leaves alone, as a plain shape with its own look.
std::unique_ptr<CQN_VeskObject> PlainCopyOf(CQN_VeskObject& glyph)
{
    CQN_VeskObjectUtilsShapeCopy copy;
    copy.AddObject(&glyph, 0);
    ShapeCopyOptions options;
    options.groupsAsLayers = true;
    std::unique_ptr<CQN_VeskObject> piece = copy.CopyAsShapes(options);
    if (piece)
        glyph.CopyAttributesTo(*piece, kAttributes);
    // Can be null; the callers then add nothing to the group for this letter.
    return piece;
}

} // namespace

std::unique_ptr<CQN_VeskObjectShape>
CQN_VeskObjectUtilsStencilBridge::MakeBridge(const CQN_Point& p0, const CQN_Point& p1, double width)
{
    const CQN_Point a{p0.x * UnitsPerInch, p0.y * UnitsPerInch};
    const CQN_Point b{p1.x * UnitsPerInch, p1.y * UnitsPerInch};
    const double h = width * UnitsPerInch * 0.5;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // The unit normal of the segment, left at zero for coinciding points to avoid dividing by
    // zero. From (0, 0) to (3, 4) inches it is (0.8, -0.6); a width of 0.5 then puts the corners
    // at (0.2, -0.15), (3.2, 3.85), (2.8, 4.15) and (-0.2, 0.15) inches.
    double nx = 0, ny = 0;
    if (length > 0) {
        nx = dy / length;
        ny = -dx / length;
    }
    auto bridge = std::make_unique<CQN_VeskObjectShape>();
    auto path = std::make_unique<CQN_VeskPath>();
    path->MoveTo(a.x + h * nx, a.y + h * ny);
    path->LineTo(b.x + h * nx, b.y + h * ny);
    path->LineTo(b.x - h * nx, b.y - h * ny);
    path->LineTo(a.x - h * nx, a.y - h * ny);
    path->Close();
    bridge->GetPathList().AddPath(std::move(path));
    bridge->GetPathList().RecomputeBounds();
    bridge->UpdateVisualBounds();
    return bridge;
}

bool CQN_VeskObjectUtilsStencilBridge::Touches(CQN_VeskObject& object, CQN_VeskObject& bridge)
{
    // One touched child is enough, and the container's own bounds do not count.
    if (object.IsContainer()) {
        for (const auto& child : object.children)
            if (Touches(*child, bridge))
                return true;
        return false;
    }
    const CQN_VeskPath* outline = bridge.GetPathList().IsEmpty() ? nullptr : bridge.GetPathList().GetPath(0);
    if (outline == nullptr)
        return false;
    CQN_VeskPathList& paths = object.GetPathList();
    // Must run before the loop, which reads the containment of each path to pass over inner
    // outlines.
    paths.MarkInnerPaths();
    for (std::size_t i = 0; i < paths.GetCount(); ++i) {
        const CQN_VeskPath* path = paths.GetPath(i);
        if (path->containment != PathContainment::Inner && path->IntersectsPath(*outline))
            return true;
    }
    // A strip wholly inside the object crosses no outline, so the bounds decide. They ignore
    // holes: a strip lying in the hole of a ring counts as touching.
    return object.ContainsBounds(&bridge);
}

void CQN_VeskObjectUtilsStencilBridge::CutBridge(CQN_VeskObject* object, CQN_VeskObject& bridge, bool cutMode)
{
    if (object == nullptr || !object->IsVisible() || object->IsLocked())
        return;
    if (object->kind == ObjectKind::Text) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        bool touched = false;
        for (const auto& glyph : object->children) {
            std::unique_ptr<CQN_VeskObject> piece;
            if (Touches(*glyph, bridge)) {
                touched = true;
                // The strip is operand A and the letter operand B, so BMinusA leaves the letter
                // without the strip.
                piece =
                    CombineTwoShapes(&bridge, glyph.get(), cutMode ? ShapeOp::BMinusA : ShapeOp::Union, true);
                if (piece)
                    glyph->CopyAttributesTo(*piece, kAttributes);
            } else {
                piece = PlainCopyOf(*glyph);
            }
            if (piece)
                group->AddChild(std::move(piece));
        }
        // Dropping the half-built group here keeps a missed text as a text.
        if (!touched)
            return;
        group->RecomputeBoundsRecursive(false);
        ReplaceObject(object, std::move(group));
        // A text counts once, however many of its letters were touched.
        ++count_;
        return;
    }
    if (IsGroupLikeKind(object->kind)) {
        // The recursion can replace children of this object, so it walks a copy of the list, not
        // the list itself.
        std::vector<CQN_VeskObject*> children;
        for (const auto& child : object->children)
            children.push_back(child.get());
        for (CQN_VeskObject* child : children)
            CutBridge(child, bridge, cutMode);
        return;
    }
    if (!Touches(*object, bridge))
        return;
    std::unique_ptr<CQN_VeskObject> result =
        CombineTwoShapes(&bridge, object, cutMode ? ShapeOp::BMinusA : ShapeOp::Union, true);
    // Without a result the object stays as it is and is not counted.
    if (!result)
        return;
    object->CopyAttributesTo(*result, kAttributes);
    ReplaceObject(object, std::move(result));
    ++count_;
}

void CQN_VeskObjectUtilsStencilBridge::CollectBridgeTargets(CQN_VeskObject* object, CQN_VeskObject& bridge)
{
    if (object == nullptr || !object->IsVisible() || object->IsLocked())
        return;
    if (object->kind == ObjectKind::Text) {
        // Only the letters the strip touches go into the weld; the others
        // stay as plain shapes in a group in the text's place.
        // A text the strip misses stays a text.
        std::vector<CQN_VeskObject*> touched;
        std::vector<CQN_VeskObject*> untouched;
        for (const auto& glyph : object->children)
            (Touches(*glyph, bridge) ? touched : untouched).push_back(glyph.get());
        if (touched.empty())
            return;
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        for (CQN_VeskObject* glyph : untouched)
            if (std::unique_ptr<CQN_VeskObject> piece = PlainCopyOf(*glyph))
                group->AddChild(std::move(piece));
        // The letters leave the text before it is replaced or removed below. detached_ owns them
        // from here on, which keeps the raw pointers in targets_ valid until the weld is done.
        for (std::unique_ptr<CQN_VeskObject>& glyph : object->RemoveChildren(touched, false)) {
            targets_.push_back(glyph.get());
            detached_.push_back(std::move(glyph));
        }
        // The letters plus the text itself: three touched letters add 4.
        count_ += static_cast<int>(touched.size()) + 1;
        // With letters left over, their group takes the text's place; otherwise the text just
        // goes.
        if (group->HasChildren()) {
            group->RecomputeBoundsRecursive(false);
            ReplaceObject(object, std::move(group));
        } else {
            (void)object->RemoveFromParent();
        }
        return;
    }
    if (IsGroupLikeKind(object->kind)) {
        std::vector<CQN_VeskObject*> children;
        for (const auto& child : object->children)
            children.push_back(child.get());
        for (CQN_VeskObject* child : children)
            CollectBridgeTargets(child, bridge);
        return;
    }
    if (Touches(*object, bridge)) {
        // The object stays in the document, which still owns it; ApplyBridge deletes it after the
        // weld.
        targets_.push_back(object);
        ++count_;
    }
}

int CQN_VeskObjectUtilsStencilBridge::ApplyBridge(CQN_VeskPage& page, const CQN_Point& p0,
                                                  const CQN_Point& p1, double width, bool cutMode)
{
    count_ = 0;
    targets_.clear();
    detached_.clear();
    // A click without a drag, or a bridge of no width, has no area to cut or
    // weld; the booleans would still refit every object it touches.
    if (!(std::fabs(width) > 0) || !(std::hypot(p1.x - p0.x, p1.y - p0.y) > 0))
        return 0;
    // A negative width passes the check above and gives the same strip with its two long sides
    // swapped.
    std::unique_ptr<CQN_VeskObjectShape> bridge = MakeBridge(p0, p1, width);
    const std::vector<CQN_VeskObject*> objects = Sources();
    if (cutMode) {
        for (CQN_VeskObject* source : objects)
            CutBridge(source, *bridge, true);
        return count_;
    }
    for (CQN_VeskObject* source : objects) {
        CollectBridgeTargets(source, *bridge);
        if (targets_.empty())
            continue;
        std::vector<CQN_VeskObject*> weld{bridge.get()};
        weld.insert(weld.end(), targets_.begin(), targets_.end());
        std::unique_ptr<CQN_VeskObjectShape> welded = UnionShapes(weld, true);
        if (!welded)
            return count_;
        // The attributes are taken before the parts are deleted.
        targets_.front()->CopyAttributesTo(*welded, AttrStroke | AttrFill | AttrLayer);
        page.AddObject(std::move(welded));
        // Targets still in the document are deleted through the page. Letters taken out of a text
        // belong to detached_ and are freed when it is cleared, after targets_ has let go of its
        // pointers to them.
        for (CQN_VeskObject* target : targets_)
            if (target->GetParent() != nullptr)
                page.DeleteObject(target);
        targets_.clear();
        detached_.clear();
        return count_;
    }
    return count_;
}
