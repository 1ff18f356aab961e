/*
 * Grows or shrinks object outlines by turning them into integer polygons, running the Clipper
 * offsetter over them and building shapes from the contours. One route merges all leaf objects
 * into a single grey shape, another keeps a result per leaf and can write it back into the
 * objects, and a third handles one object directly. The first two keep their gathered polygons
 * between calls, so a new distance repeats only the offset step. Both gather again when `changed`
 * is set and then clear that same flag. Per-object results must be built before they are read or
 * applied.
 */
#include "pathops/ObjectUtilsOffset.h"

#include "pathops/ClipperPolygons.h"

#include "model/group/ObjectGroup.h"
#include "model/object/DerivedBuilders.h"

namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

// Both values are in Clipper's integer units: vertices nearer than the first are merged when
// cleaning, and the second bounds how far a rounded corner's chords may stray from the true arc.
constexpr double kCleanDistance = 1.415;
constexpr double kArcTolerance = 0.25;

// Any value besides 0 and 1 gives a mitred corner, the one join for which the offsetter's miter
// limit matters.
ClipperLib::JoinType ToJoin(std::uint32_t join)
{
    switch (join) {
    case 0:
        return ClipperLib::jtSquare;
    case 1:
        return ClipperLib::jtRound;
    default:
        return ClipperLib::jtMiter;
    }
}

// The path selector, outline mode and second sampler keep their defaults here; callers set them
// afterwards. The distance is still in internal units and is scaled to integers just before the
// offset.
ClipperShapeParams ParamsFrom(const OffsetSettings& s)
{
    ClipperShapeParams p;
    p.joinType = std::uint32_t(s.join);
    p.outerPathsOnly = s.blackout;
    p.smoothResult = s.smooth;
    p.miterLimit = s.miterLimit;
    p.distance = s.distance;
    p.closedPathsAsPolygons = true;
    p.endsMeetClosed = s.endsMeetClosed;
    return p;
}

unsigned LeafFilter(const OffsetSettings& s)
{
    return (s.onlyUnlocked ? CollectUnlockedOnly : 0u) | (s.onlyVisible ? CollectVisibleOnly : 0u);
}

void Clean(Paths& paths)
{
    ClipperLib::CleanPolygons(paths, kCleanDistance);
}

/// Runs the offsetter over closed polygons and open polylines; false when
/// the library refused them.
bool Offset(const Paths& closed, const Paths& open, const ClipperShapeParams& params, double delta,
            Paths& out)
{
    out.clear();
    try {
        // For a delta of zero or less Clipper skips open polylines, so an inward offset comes from
        // closed polygons alone. A positive delta turns each open line into a closed band with
        // butt ends.
        ClipperLib::ClipperOffset offsetter(params.miterLimit, kArcTolerance);
        const ClipperLib::JoinType join = ToJoin(params.joinType);
        offsetter.AddPaths(closed, join, ClipperLib::etClosedPolygon);
        offsetter.AddPaths(open, join, ClipperLib::etOpenButt);
        ClipperLib::PolyTree tree;
        offsetter.Execute(tree, delta);
        // Flattening the tree drops the nesting but keeps the holes, which become contours of
        // their own beside the outer ones.
        ClipperLib::ClosedPathsFromPolyTree(tree, out);
    } catch (const std::exception&) {
        out.clear();
        return false;
    }
    return true;
}

/// Every object's polygons united, as the merge of `CreateOffset` needs them.
bool UnionObjectPolygons(const std::vector<CQN_VeskObject*>& objects, const ClipperShapeParams& params,
                         Paths& outClosed, Paths& outOpen, std::vector<std::uint32_t>& z,
                         std::vector<std::uint32_t>& z2)
{
    if (objects.empty())
        return false;
    Paths closed, open;
    // A single object needs no merge with others, so its polygons and id lists are taken directly.
    // Both branches still pass through the self-union below, which resolves overlaps within the
    // outlines.
    if (objects.size() == 1) {
        z = objects[0]->z;
        z2 = objects[0]->z2;
        ObjectToPolygons(*objects[0], closed, open, params);
    } else {
        std::vector<Paths> closedPerObject;
        Paths allOpen;
        for (CQN_VeskObject* o : objects) {
            MergeIdLists(z, o->z);
            MergeIdLists(z2, o->z2);
            Paths own;
            ObjectToPolygons(*o, own, allOpen, params);
            closedPerObject.push_back(std::move(own));
        }
        UnionAllPolygons(closedPerObject, allOpen, closed, open);
    }
    Paths simple = SelfUnion(closed);
    Clean(simple);
    // Results are appended, not assigned, so a caller that reuses its lists has to clear them
    // first.
    outClosed.insert(outClosed.end(), simple.begin(), simple.end());
    // Lone points are dropped: of open lines with 1, 2 and 5 points, the last two remain.
    for (Path& p : open)
        if (p.size() >= 2)
            outOpen.push_back(std::move(p));
    return true;
}

std::unique_ptr<CQN_VeskObjectShape> OffsetPolygonsToShape(const Paths& closed, const Paths& open,
                                                           const std::vector<std::uint32_t>& z,
                                                           const std::vector<std::uint32_t>& z2,
                                                           const ClipperShapeParams& params)
{
    Paths contours;
    // The success flag can be ignored because a failed offset leaves `contours` empty, which ends
    // in null just as a fully shrunken outline does.
    Offset(closed, open, params, params.distance * IntegerUnitsPerUnit, contours);
    if (contours.empty())
        return nullptr;
    auto shape = PolygonsToShape(contours, params);
    if (!shape)
        return nullptr;
    shape->z = z;
    shape->z2 = z2;
    return shape;
}

const CQN_Color kGrey = CQN_Color::FromRgb(136.0 / 255, 136.0 / 255, 136.0 / 255);

} // namespace

ImageTraceFunction& OffsetImageTracer()
{
    // The static is created on the first call, so a tracer can be assigned through the reference
    // at any time, even during start-up. Until then it is empty and images add nothing to the
    // offset.
    static ImageTraceFunction tracer;
    return tracer;
}

std::unique_ptr<CQN_VeskObject> TraceImageObject(CQN_VeskObject& image, const OffsetSettings& settings)
{
    return OffsetImageTracer() ? OffsetImageTracer()(image, settings) : nullptr;
}

// Keeps a leaf's polygons as they were before any offset, so that `result` can be computed again
// for another distance. The object is only borrowed; the result is owned.
struct PerObjectOffset
{
    CQN_VeskObject* object = nullptr;
    Paths closed;
    Paths open;
    std::vector<std::uint32_t> z, z2;
    std::unique_ptr<CQN_VeskObjectShape> result;
};

CQN_VeskObjectUtilsOffset::CQN_VeskObjectUtilsOffset()
    : mergedClosed_(std::make_unique<CQN_IntPolygonSet>()), mergedOpen_(std::make_unique<CQN_IntPolygonSet>())
{
}

// Defined here because destroying the entries needs the complete `PerObjectOffset` type.
CQN_VeskObjectUtilsOffset::~CQN_VeskObjectUtilsOffset() = default;

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsOffset::CreateOffset(const OffsetSettings& settings)
{
    ClipperShapeParams params = ParamsFrom(settings);
    params.pathSelector = EffectivePaths::All;
    // Tracing forces a new merge on each call, since the tracer is handed the settings and its
    // outlines may depend on them. Otherwise the leaf filter is read only when `changed` is set.
    if (changed || settings.traceImages) {
        std::vector<CQN_VeskObject*> leaves;
        CollectLeafObjects(leaves, LeafFilter(settings));
        std::vector<CQN_VeskObject*> images;
        // Images are moved out of the leaves here; only their traced outlines, if there are any,
        // come back in.
        std::erase_if(leaves, [&images](CQN_VeskObject* o) {
            if (o->GetKind() != ObjectKind::Image)
                return false;
            images.push_back(o);
            return true;
        });
        // `leaves` holds plain pointers to the traced objects, so this list has to outlive the
        // union below.
        std::vector<std::unique_ptr<CQN_VeskObject>> traced;
        if (settings.traceImages)
            for (CQN_VeskObject* image : images)
                if (auto t = TraceImageObject(*image, settings)) {
                    leaves.push_back(t.get());
                    traced.push_back(std::move(t));
                }
        mergedClosed_->paths.clear();
        mergedOpen_->paths.clear();
        // Each merge stands on its own: the ids are gathered afresh.
        z_.clear();
        z2_.clear();
        UnionObjectPolygons(leaves, params, mergedClosed_->paths, mergedOpen_->paths, z_, z2_);
        changed = false;
    }
    auto shape = OffsetPolygonsToShape(mergedClosed_->paths, mergedOpen_->paths, z_, z2_, params);
    if (!shape)
        return nullptr;
    shape->fill_type = FillType::Color;
    shape->SetFillColor(kGrey);
    shape->stroke_type = StrokeType::Color;
    shape->SetStrokeColor(kGrey);
    return shape;
}

bool CQN_VeskObjectUtilsOffset::BuildPerObjectOffsets(const OffsetSettings& settings)
{
    if (changed) {
        std::vector<CQN_VeskObject*> leaves;
        CollectLeafObjects(leaves, LeafFilter(settings));
        ClearPerObjectOffsets();
        ClipperShapeParams merge = ParamsFrom(settings);
        // Polygons are gathered with inner paths included, whatever the settings say. The blackout
        // choice is applied in the offset step instead, so changing it needs no new gathering.
        merge.outerPathsOnly = false;
        merge.pathSelector = EffectivePaths::Shadow;
        for (CQN_VeskObject* leaf : leaves) {
            if (leaf->GetKind() == ObjectKind::Image)
                continue;
            const CQN_VeskPathList* list = leaf->GetEffectivePathList(EffectivePaths::Shadow);
            // A leaf without paths gets no entry and is later left untouched. That differs from an
            // entry whose offset vanishes, which makes `ApplyPerObjectOffsets` remove the object.
            if (!list || list->IsEmpty())
                continue;
            auto entry = std::make_unique<PerObjectOffset>();
            entry->object = leaf;
            UnionObjectPolygons({leaf}, merge, entry->closed, entry->open, entry->z, entry->z2);
            perObject_.push_back(std::move(entry));
        }
        changed = false;
    }
    ClipperShapeParams params = ParamsFrom(settings);
    params.pathSelector = EffectivePaths::Shadow;
    for (auto& entry : perObject_) {
        entry->result = OffsetPolygonsToShape(entry->closed, entry->open, entry->z, entry->z2, params);
        if (entry->result) {
            entry->result->fill_type = FillType::None;
            entry->result->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
        }
    }
    return true;
}

// The shapes are borrowed and last until the next build, clear or apply. The second pointer is
// null when nothing was left of that object.
std::vector<std::pair<CQN_VeskObject*, CQN_VeskObjectShape*>>
CQN_VeskObjectUtilsOffset::GetPerObjectOffsets() const
{
    std::vector<std::pair<CQN_VeskObject*, CQN_VeskObjectShape*>> out;
    for (const auto& e : perObject_)
        out.emplace_back(e->object, e->result.get());
    return out;
}

void CQN_VeskObjectUtilsOffset::ClearPerObjectOffsets()
{
    perObject_.clear();
}

// Writes the results into the objects and uses up the entries. Plain leaves get their new paths in
// place, while glyphs only contribute shapes to a group, since their text is replaced as a whole
// in the second loop.
void CQN_VeskObjectUtilsOffset::ApplyPerObjectOffsets()
{
    // Texts gather their glyphs' outlines in a group that later replaces them.
    std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObject>>> textGroups;
    auto groupFor = [&textGroups](CQN_VeskObject* text) -> CQN_VeskObject& {
        for (auto& [t, g] : textGroups)
            if (t == text)
                return *g;
        // The group lives on the heap, so references handed out earlier stay valid when the vector
        // grows.
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        text->CopyAttributesTo(*group, AttrNames | AttrLayer);
        textGroups.emplace_back(text, std::move(group));
        return *textGroups.back().second;
    };

    for (auto& entry : perObject_) {
        CQN_VeskObject* owner = entry->object;
        CQN_VeskObject* parent = owner->GetParent();
        if (owner->GetKind() == ObjectKind::Glyph && parent && parent->GetKind() == ObjectKind::Text) {
            // The group is requested even when this glyph has no result, so a text whose glyph
            // offsets all vanished is still found and removed below.
            CQN_VeskObject& group = groupFor(parent);
            if (entry->result) {
                auto shape = std::make_unique<CQN_VeskObjectShape>();
                shape->GetPathList().AppendCopiesOf(&entry->result->GetPathList(), 0);
                owner->CopyAttributesTo(*shape, AttrAll);
                shape->UpdateVisualBounds();
                group.AddChild(std::move(shape));
            }
            continue;
        }
        owner->GetPathList().Clear();
        if (entry->result) {
            owner->GetPathList().AppendCopiesOf(&entry->result->GetPathList(), 0);
            // Derived data and bounds depend on the path list, so they are refreshed only after
            // the new paths are in.
            owner->RebuildDerived();
            owner->MarkModified();
            owner->UpdateVisualBounds();
        } else if (parent && parent->IndexOfChild(owner) >= 0) {
            ForgetObject(owner);
            parent->RemoveChild(owner, true);
        }
    }
    // The entries point at glyphs inside the texts, so they are dropped before those texts are
    // destroyed.
    perObject_.clear();

    for (auto& [text, group] : textGroups) {
        CQN_VeskObject* parent = text->GetParent();
        if (!parent || parent->IndexOfChild(text) < 0)
            continue;
        // This has to happen while the text still exists, because both branches below take it out
        // of its parent.
        ForgetObject(text);
        if (!group->HasChildren()) {
            // Every glyph's outline came out empty: the text goes, as a
            // plain shape does, instead of leaving an empty group behind.
            parent->RemoveChild(text, true);
            continue;
        }
        group->RecomputeBoundsRecursive(false);
        std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(text, std::move(group));
        old.reset();
    }
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskObjectUtilsOffset::OffsetObject(CQN_VeskObject* object,
                                                                             const OffsetSettings& settings)
{
    if (!object)
        return nullptr;
    AddObject(object, 0);
    ClipperShapeParams params = ParamsFrom(settings);
    params.secondSampler = true;
    params.pathSelector = EffectivePaths::All;
    params.outlineMode = OutlineMode::OutlineOnly;
    return OffsetObjectOutline(*object, params);
}

// Unites and cleans the object's closed outlines, offsets them together with its open lines, then
// adds what the outline mode asks for. If the outer offset leaves no contour the answer is null,
// even in the modes that would add inner contours or the object's own paths.
std::unique_ptr<CQN_VeskObjectShape>
CQN_VeskObjectUtilsOffset::OffsetObjectOutline(CQN_VeskObject& object, const ClipperShapeParams& params)
{
    Paths closed, open;
    ObjectToPolygons(object, closed, open, params);
    if (params.outlineMode == OutlineMode::WithInnerContour) {
        // A band with butt ends along a line without length covers nothing;
        // the offsetter would draw a square around the lone point.
        std::erase_if(open, [](const Path& p) { return p.size() < 2; });
    }
    Paths simple = SelfUnion(closed);
    Clean(simple);

    const double delta = params.distance * IntegerUnitsPerUnit;
    Paths contours;
    Offset(simple, open, params, delta, contours);
    Clean(contours);
    // Fewer than three points enclose no area.
    std::erase_if(contours, [](const Path& p) { return p.size() < 3; });
    if (contours.empty())
        return nullptr;

    auto shape = std::make_unique<CQN_VeskObjectShape>();
    for (const Path& p : contours)
        AddPolygonToShape(p, *shape, true);
    if (params.outlineMode == OutlineMode::WithInnerContour) {
        // Only closed outlines get the inner side; an open line's band is
        // already whole.
        Paths inner;
        // The same distance inward gives the band's other edge: a square of side 10 with mitred
        // corners and distance 2 gets contours of side 14 and 6. At distance 5 or more the inner
        // one vanishes.
        Offset(simple, {}, params, -delta, inner);
        for (const Path& p : inner)
            AddPolygonToShape(p, *shape, true);
    }
    FinishPolygonShape(*shape, params);
    // The object's own paths join after the finishing step, which therefore works on the offset
    // contours alone; the bounds then need another update.
    if (params.outlineMode == OutlineMode::WithOwnPaths) {
        CQN_VeskPathList* own = object.GetEffectivePathList(params.pathSelector);
        const bool outerOnly = params.outerPathsOnly || object.style == ObjectStyle::Blackout ||
                               object.style == ObjectStyle::ShadowBlackout;
        if (own) {
            // The marks are written into the source's own list and must be set before the copy
            // that skips inner paths.
            if (outerOnly)
                own->MarkInnerPaths();
            shape->GetPathList().AppendCopiesOf(own, outerOnly ? unsigned{PathCloneSkipInner} : 0u);
            shape->UpdateVisualBounds();
        }
    }
    return shape;
}

// Installs the hook through which derived offset shapes are built. Each request gets a fresh
// operation, so no polygons carry over from one source to the next.
void RegisterOffsetBuilder()
{
    DerivedBuilders().offset = [](const CQN_VeskObject& source,
                                  const CQN_VeskOffsetRequest& request) -> std::unique_ptr<CQN_VeskObject> {
        OffsetSettings s;
        // Join 0 gives a bevel and 1 a rounded corner; any other number, such as 2, falls back to
        // the regular corner.
        s.join = request.join == 0 ? OffsetCorner::Bevel
                                   : (request.join == 1 ? OffsetCorner::Rounded : OffsetCorner::Regular);
        s.distance = request.distance;
        s.miterLimit = request.miterLimit;
        s.tolerance = request.tolerance;
        s.smooth = true;
        CQN_VeskObjectUtilsOffset op;
        // The conversion only refreshes the source's cached hole marks.
        return op.OffsetObject(const_cast<CQN_VeskObject*>(&source), s);
    };
}
