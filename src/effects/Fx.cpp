/*
 * Keeps one entry per leaf object of the selection and turns the entries' result lists into
 * previews or into document objects. SetSource fills the entries and the reference bounds,
 * MapEntries sends the path lists through a point mapper, and SmoothResults refits the outcome in
 * place. A commit then either swaps shapes into the sources' places (CommitToObjects) or gathers
 * them into one unplaced group (GatherResultsIntoGroup), which AppendOnTop can insert. Objects
 * taken out go to `released_`, because the entries still point at them and at their path lists;
 * results must therefore be computed before a commit.
 */
#include "effects/Fx.h"

#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "effects/TranslateCurve.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "pathops/CurveFitter.h"
#include "pathops/ObjectUtilsBase.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Spacing in path units, used both for the resampled source copies and for flattening results
// before the fit.
constexpr double kResampleStep = 0.03;
// Tolerance handed to the curve fitter, in the same units as the points. It is more than six times
// the 0.03 step between them.
constexpr double kSmoothTolerance = 0.2;
// Stroke, fill, names, and visibility, lock and layer colour.
constexpr unsigned kShapeAttributes = AttrStroke | AttrFill | AttrNames | AttrLayer;
// The records of a lattice, line fill, rhinestones or pierce, built again on
// the new outline.
constexpr unsigned kDerivedAttributes = AttrRhinestone | AttrLattice | AttrLineFill | AttrPierce;
// Names, and visibility, lock and layer colour.
constexpr unsigned kTextGroupAttributes = AttrNames | AttrLayer;

// The kind has to be tested as well: a plain shape has no children either, yet it must not count
// as an emptied container.
bool IsEmptyContainer(const CQN_VeskObject& o)
{
    const ObjectKind k = o.GetKind();
    const bool container = k == ObjectKind::Group || k == ObjectKind::Text || k == ObjectKind::Layer ||
                           k == ObjectKind::ClipChild || k == ObjectKind::GroupLike23 ||
                           k == ObjectKind::GroupLike24;
    return container && !o.HasChildren();
}

// Holds back the bounds refresh of every container above the objects'
// parents while those parents swap or lose children one after another, so
// each container unites its children's rectangles once instead of once for
// every parent below it that changed. A parent itself changes once and needs
// no hold.
CQN_VeskBoundsHolds HoldAncestors(const std::vector<CQN_VeskObject*>& objects)
{
    // Collects grandparents, not parents. The list may name the same container several times when
    // the objects are siblings.
    std::vector<CQN_VeskObject*> starts;
    for (CQN_VeskObject* o : objects)
        if (o && o->GetParent() && o->GetParent()->GetParent())
            starts.push_back(o->GetParent()->GetParent());
    return CQN_VeskBoundsHolds::Above(starts);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the path
// list and object classes, and the owning pointers need the complete types to delete them.
CQN_VeskFx::CQN_VeskFx() = default;
CQN_VeskFx::~CQN_VeskFx() = default;

bool CQN_VeskFx::Apply()
{
    return true;
}

bool CQN_VeskFx::IterateEntries()
{
    return true;
}

// Hook that CommitToObjects calls once per result shape, after its derived records are rebuilt but
// before it has a parent. The groups that replace texts do not pass through it.
void CQN_VeskFx::OnObjectCreated(CQN_VeskObject*)
{
}

// Hook called at the end of CommitToObjects, after the swaps. The page is that of the first source
// that has one, and null if none has.
void CQN_VeskFx::ClearGuide(CQN_VeskPage*)
{
}

// A null selection leaves entries and bounds as they are. Entries from an earlier call are not
// cleared: new objects are added to them, and an object already present gets a new entry at its
// old position.
bool CQN_VeskFx::SetSource(CQN_VeskSelection* sel, unsigned flags)
{
    selection = sel;
    if (!sel)
        return true;
    // Reset first because the result of GetBounds is ignored, so the rectangle of an earlier
    // selection cannot linger.
    bounds = CQN_VeskBounds{};
    (void)sel->GetBounds(bounds, 0);
    boundsInches = {bounds.x0 / UnitsPerInch, bounds.y0 / UnitsPerInch, bounds.x1 / UnitsPerInch,
                    bounds.y1 / UnitsPerInch};
    // One index serves the whole walk. It stores positions in `entries`, so nothing else may
    // insert or remove entries while it is in use.
    EntryIndex index(entries);
    for (CQN_VeskObject* object : sel->Objects())
        AddSourceObject(object, flags, index);
    return true;
}

void CQN_VeskFx::AddSourceObject(CQN_VeskObject* object, unsigned flags)
{
    // Builds an index over all present entries on each call, so entering many objects this way
    // costs more than one SetSource.
    EntryIndex index(entries);
    AddSourceObject(object, flags, index);
}

void CQN_VeskFx::AddSourceObject(CQN_VeskObject* object, unsigned flags, EntryIndex& index)
{
    if (!object)
        return;
    // An object with children is only walked through and gets no entry itself; its leaves do.
    if (object->HasChildren()) {
        for (const auto& child : object->Children())
            AddSourceObject(child.get(), flags, index);
        return;
    }
    // A picture has no paths to bend: its outline would replace it and the
    // picture would be lost.
    if (object->GetKind() == ObjectKind::Image)
        return;
    auto entry = std::make_unique<CQN_VeskFxEntry>();
    // The object's own outline: the result replaces it, and a lattice, line
    // fill or rhinestones read here would become the new outline.
    entry->source = &object->GetPathList();
    if ((flags & FxSourceResample) && entry->source) {
        entry->copy = std::make_unique<CQN_VeskPathList>();
        (void)entry->copy->AppendCopiesOf(entry->source, PathCloneBaseFromCurrent);
        entry->copy->ResamplePaths(kResampleStep, 1.0, false);
        // The copy belongs to the heap-allocated entry, so this pointer stays valid when the entry
        // moves into the list. Without resampling, `source` points into the object itself, which
        // must then outlive the entry.
        entry->source = entry->copy.get();
    }
    index.Enter(object, std::move(entry));
}

void CQN_VeskFx::ClearResults()
{
    for (auto& [object, entry] : entries)
        entry->result.reset();
}

// Results are computed from the untouched sources, never from earlier results, so repeated
// previews do not add up their distortion.
void CQN_VeskFx::MapEntries(CQN_VeskTranslateCurve& mapper)
{
    ClearResults();
    for (auto& [object, entry] : entries)
        entry->result = mapper.TranslatePathList(entry->source, boundsInches);
}

// Flattens each result path to points, fits curves through them and moves the fitted nodes back
// into the same path object. A path that cannot be flattened or fitted keeps its former nodes.
bool CQN_VeskFx::SmoothResults()
{
    CQN_VeskCurveFitter fitter;
    for (auto& [object, entry] : entries) {
        if (!entry->result)
            continue;
        for (std::size_t i = 0; i < entry->result->GetCount(); ++i) {
            CQN_VeskPath* path = entry->result->GetPath(i);
            std::unique_ptr<CQN_VeskPath> flat = path->CreateFlattenedStored(kResampleStep, 1.0);
            if (!flat)
                continue;
            std::vector<CQN_Point> points;
            for (const CQN_VeskPathNode& n : flat->Nodes())
                points.emplace_back(n.x, n.y);
            std::unique_ptr<CQN_VeskPath> fitted = fitter.FitPoints(points, kSmoothTolerance);
            if (fitted) {
                fitted->MoveNodesTo(*path);
                path->RecomputeBounds();
            }
        }
        // Comes after the paths' own bounds have been recomputed, since the list's rectangle
        // depends on them.
        entry->result->RecomputeListBounds();
    }
    return true;
}

// Leaves entries and results in place, so it can be called again after every change of settings.
// With flags 0 the shapes keep their default attributes.
std::unique_ptr<CQN_VeskObjectGroup> CQN_VeskFx::BuildResultGroup(unsigned flags)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    for (auto& [object, entry] : entries) {
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->SetPathList(entry->result.get());
        if (flags != 0)
            object->CopyAttributesTo(*shape, flags);
        group->AddChild(std::move(shape));
    }
    return group;
}

// Tests the given object itself, not its parent. If it is an empty container it is taken out, and
// the containers this empties follow.
void CQN_VeskFx::UngroupEmptyParents(CQN_VeskObject* object)
{
    if (object && IsEmptyContainer(*object))
        TakeOutOfDocument({object}, true);
}

void CQN_VeskFx::TakeOutOfDocument(std::vector<CQN_VeskObject*> objects, bool ungroupEmpty)
{
    // The emptied containers are among the held ancestors of the objects.
    const CQN_VeskBoundsHolds holds = HoldAncestors(objects);
    // Each round handles one level. For a shape alone in a group inside another group, the first
    // round takes the shape, the second the inner group and the third the outer one. An object
    // without a parent is skipped, which ends the climb at the top of a tree.
    while (!objects.empty()) {
        CQN_VeskPendingSwaps pending;
        std::vector<CQN_VeskObject*> parents;
        std::unordered_set<const CQN_VeskObject*> seen;
        for (CQN_VeskObject* object : objects) {
            CQN_VeskObject* parent = object ? object->GetParent() : nullptr;
            if (!parent)
                continue;
            pending.Remove(object);
            // Siblings share a parent, so it is noted once; otherwise the next round would ask for
            // its removal several times.
            if (ungroupEmpty && seen.insert(parent).second)
                parents.push_back(parent);
        }
        // Parents are read before this point and tested for emptiness after it: only now are the
        // children gone.
        pending.ApplyAll(&released_);
        objects.clear();
        for (CQN_VeskObject* parent : parents)
            if (IsEmptyContainer(*parent))
                objects.push_back(parent);
    }
}

bool CQN_VeskFx::CommitToObjects(CQN_UndoAction_Vesk* /*undo*/)
{
    // Texts whose glyphs were bent get one group in their place; every
    // parent's children are swapped in one pass.
    std::vector<std::pair<CQN_VeskObject*, std::unique_ptr<CQN_VeskObjectGroup>>> texts;
    // Maps a text to the group that collects its glyph shapes, while `texts` owns that group. The
    // raw pointers survive growth of `texts` because the groups themselves live on the heap.
    std::unordered_map<const CQN_VeskObject*, CQN_VeskObjectGroup*> textGroups;
    CQN_VeskPendingSwaps pending;
    CQN_VeskPage* page = nullptr;
    std::vector<CQN_VeskObject*> sources;
    for (auto& [source, entry] : entries) {
        if (!source)
            continue;
        sources.push_back(source);
        if (!page)
            page = source->GetOwnerPage();
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        CQN_VeskObjectShape* made = shape.get();
        created.push_back(made);
        shape->SetPathList(entry->result.get());
        shape->MergeZIds(source);
        shape->MergeZ2Ids(source);
        shape->SetIdFromFile(source->GetId());
        // Attributes and derived records must be on the shape, together with its new outline,
        // before RebuildDerived works from them.
        source->CopyAttributesTo(*shape, kShapeAttributes | kDerivedAttributes);
        shape->RebuildDerived(0);
        OnObjectCreated(made);
        CQN_VeskObject* parent = source->GetParent();
        if (parent && parent->GetKind() == ObjectKind::Text) {
            CQN_VeskObjectGroup*& group = textGroups[parent];
            if (!group) {
                texts.emplace_back(parent, std::make_unique<CQN_VeskObjectGroup>());
                group = texts.back().second.get();
                created.push_back(group);
            }
            group->AddChild(std::move(shape));
        } else if (parent) {
            // Only recorded here. Swapping at once would change the tree while later entries still
            // look up their parents and page.
            pending.Add(source, std::move(shape));
        } else {
            // A source without a parent has no place to fill; its shape stays with the effect, so
            // the pointer in `created` remains valid.
            released_.push_back(std::move(shape));
        }
    }
    for (auto& [text, group] : texts) {
        text->CopyAttributesTo(*group, kTextGroupAttributes);
        group->SetIdFromFile(text->GetId());
        if (text->GetParent())
            pending.Add(text, std::move(group));
        else
            released_.push_back(std::move(group));
    }
    {
        // The block ends the holds right after the swaps, before ClearGuide runs.
        const CQN_VeskBoundsHolds holds = HoldAncestors(sources);
        pending.ApplyAll(&released_);
    }
    ClearGuide(page);
    return true;
}

std::unique_ptr<CQN_VeskObjectShape> CQN_VeskFx::OutlineShape(const CQN_VeskPathList& list)
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    shape->SetPathList(&list);
    shape->SetFillType(FillType::None);
    return shape;
}

void CQN_VeskFx::Release(std::unique_ptr<CQN_VeskObject> object)
{
    if (object)
        released_.push_back(std::move(object));
}

std::vector<std::pair<CQN_VeskObject*, CQN_VeskFxEntry*>> CQN_VeskFx::EntriesInDrawingOrder() const
{
    // Each entry is keyed by the indices from the top of its tree down to it:
    // comparing two keys compares the objects' drawing order (later is drawn
    // in front). A parent's children are indexed once, when first met.
    std::unordered_map<const CQN_VeskObject*, int> place;
    std::unordered_set<const CQN_VeskObject*> indexed;
    // Builds the key from the object upwards, then reverses it so that comparison starts at the
    // top. A third child of the first child gets {0, 2} and sorts before {0, 10}, since the
    // numbers are compared as integers.
    const auto treePosition = [&](const CQN_VeskObject* object) {
        std::vector<int> at;
        for (const CQN_VeskObject* o = object; o && o->GetParent(); o = o->GetParent()) {
            const CQN_VeskObject* parent = o->GetParent();
            if (indexed.insert(parent).second) {
                int i = 0;
                for (const auto& child : parent->Children())
                    place[child.get()] = i++;
            }
            at.push_back(place[o]);
        }
        std::reverse(at.begin(), at.end());
        return at;
    };
    std::vector<std::pair<std::vector<int>, std::pair<CQN_VeskObject*, CQN_VeskFxEntry*>>> keyed;
    keyed.reserve(entries.size());
    for (const auto& [object, entry] : entries)
        if (object)
            keyed.push_back({treePosition(object), {object, entry.get()}});
    // Equal keys, such as the empty ones of parentless objects, keep the order in which they were
    // entered.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<CQN_VeskObject*, CQN_VeskFxEntry*>> out;
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.push_back(k.second);
    return out;
}

std::unique_ptr<CQN_VeskObjectGroup>
CQN_VeskFx::GatherResultsIntoGroup(bool ungroupEmpty, CQN_VeskPage*& page, CQN_VeskObject*& root)
{
    page = nullptr;
    root = nullptr;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    std::vector<CQN_VeskObject*> sources;
    for (auto [source, entry] : EntriesInDrawingOrder()) {
        // Page and tree top are looked up before TakeOutOfDocument, while the sources still have
        // their parents.
        if (!page)
            page = source->GetOwnerPage();
        if (!root) {
            root = source;
            while (root->GetParent())
                root = root->GetParent();
            // A source without a parent is no container to append to, so the next source is tried.
            if (root == source)
                root = nullptr;
        }
        auto shape = std::make_unique<CQN_VeskObjectShape>();
        shape->SetPathList(entry->result.get());
        shape->MergeZIds(source);
        shape->MergeZ2Ids(source);
        source->CopyAttributesTo(*shape, kShapeAttributes);
        group->AddChild(std::move(shape));
        sources.push_back(source);
    }
    TakeOutOfDocument(std::move(sources), ungroupEmpty);
    return group;
}

// An object whose bounds are zero is not moved. Bounds are converted to inches because the centre
// is given in inches: with bounds centred at 1 and a target of 3, the shift is 2.
void CQN_VeskFx::CentreOnSelection(CQN_VeskObject& object, double centreX, double centreY) const
{
    const CQN_VeskBounds b = object.GetBounds();
    if (b.IsZero())
        return;
    const double x = (b.x0 + b.x1) / 2 / UnitsPerInch;
    const double y = (b.y0 + b.y1) / 2 / UnitsPerInch;
    object.Translate(centreX - x, centreY - y, TransformStore);
}

void CQN_VeskFx::CentreOnSelection(CQN_VeskObject& object) const
{
    CentreOnSelection(object, (boundsInches.x0 + boundsInches.x1) / 2,
                      (boundsInches.y0 + boundsInches.y1) / 2);
}

void CQN_VeskFx::AppendOnTop(std::unique_ptr<CQN_VeskObject> object, CQN_VeskPage* page, CQN_VeskObject* root)
{
    // The page's root takes precedence; `root` is used only without a page.
    CQN_VeskObject* top = page ? static_cast<CQN_VeskObject*>(page->GetRoot()) : root;
    if (!top) {
        Release(std::move(object));
        return;
    }
    // Taken before the move empties `object`; it is recorded only if AddChild reports success.
    CQN_VeskObject* made = object.get();
    if (top->AddChild(std::move(object)))
        created.push_back(made);
}
