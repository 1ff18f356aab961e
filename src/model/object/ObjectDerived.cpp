// Derived content (dash copy, rhinestones, lattice, line fill, pierce), the
// paths handed to the cut flow and the cuttable version of an object.

#include "model/object/DerivedSettings.h"
#include "model/object/Object.h"
#include "model/object/ObjectDash.h"
#include "model/pattern/PatternFill.h"
#include "model/stroke/StrokeDash.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds a dash object from the source, or returns null when BuildFromObject refuses: no stroke
// dash, a pattern with a zero or non-finite length, or more steps than its bound. Callers store
// the null as it comes, so such a source has no dash copy and GetCuttableVersion falls back to its
// undashed paths.
std::unique_ptr<CQN_VeskObjectDash> MakeDashCopy(CQN_VeskObject& source)
{
    auto copy = std::make_unique<CQN_VeskObjectDash>();
    if (!copy->BuildFromObject(&source))
        return nullptr;
    return copy;
}

CQN_VeskObject* Stamp(CQN_VeskObject* standIn, const CQN_VeskObject& source)
{
    if (standIn && standIn != &source) {
        standIn->selected = source.selected;
        standIn->draw_order = source.draw_order;
    }
    return standIn;
}

// Picks the dash copy of `object` if it has one, else `object` itself, and stamps it from
// `source`. The two differ when `object` is a crop or weld result: its geometry is used, but
// selection and draw order come from the source.
CQN_VeskObject* DashOrSelf(CQN_VeskObject* object, const CQN_VeskObject& source, bool detach,
                           std::unique_ptr<CQN_VeskObject>* detached)
{
    if (object->side.Get().dash_copy) {
        std::unique_ptr<CQN_VeskObject> taken;
        CQN_VeskObject* dash = object->GetDashCopy(detach, &taken);
        // After a detach the returned raw pointer refers to what *detached now owns, so the caller
        // has to keep that alive as long as it uses the result.
        if (detached && taken)
            *detached = std::move(taken);
        return Stamp(dash, source);
    }
    return Stamp(object, source);
}

}  // namespace

// Returns the first derived shape that is both asked for and built, in a fixed order of
// precedence. With LineFill and Pierce both set and both shapes present, the line fill wins. With
// no match the object's own list is returned, so the result is never null. The list stays owned by
// the object or its derived shape.
CQN_VeskPathList* CQN_VeskObject::GetEffectivePathList(unsigned flags)
{
    if ((flags & EffectivePaths::Rhinestones) && side.Get().rhinestone_shape)
        return &side.Get().rhinestone_shape->path_list;
    if ((flags & EffectivePaths::Lattice) && side.Get().lattice_shape)
        return &side.Get().lattice_shape->path_list;
    if ((flags & EffectivePaths::LineFill) && side.Get().linefill_shape)
        return &side.Get().linefill_shape->path_list;
    if ((flags & EffectivePaths::Pierce) && side.Get().pierce_shape)
        return &side.Get().pierce_shape->path_list;
    // A shadow shape counts only while the style is one of the two shadow styles; under another
    // style it may still exist, but the object's own paths are used.
    if ((flags & EffectivePaths::Shadow) && side.Get().shadow_shape &&
        (style == ObjectStyle::Shadow || style == ObjectStyle::ShadowBlackout))
        return &side.Get().shadow_shape->path_list;
    return &path_list;
}

// --- Dash copy ---------------------------------------------------------------

bool CQN_VeskObject::HasStrokeDash() const
{
    return stroke_dash != nullptr && stroke_dash->IsDashed();
}

// A different pointer marks the object modified; passing the same pointer again skips that but
// still rebuilds the copy when `rebuild` is set, which serves a pattern edited in place. With
// `rebuild` false and a dashing pattern, an existing copy keeps the old dashes until it is built
// again.
void CQN_VeskObject::SetStrokeDash(StrokeDash* dash, bool rebuild)
{
    if (dash != stroke_dash) {
        stroke_dash = dash;
        MarkModified();
        PassLookToPierce();
    }
    if (dash == nullptr || !dash->IsDashed()) {
        // The copy of a dash that is gone would still be cut.
        side.Set(&CQN_VeskObjectSide::dash_copy, nullptr);
        return;
    }
    if (rebuild)
        side.Edit().dash_copy = MakeDashCopy(*this);
}

// Refreshes the dash copy ahead of a cut, or drops it where it does not apply. Welded objects and
// those outside the cut area get none, because GetCuttableVersion takes their weld or crop result
// instead. True means that the object qualifies for dashes; the copy itself can still be null if
// MakeDashCopy refused.
bool CQN_VeskObject::CollectDashCopies(std::vector<std::unique_ptr<CQN_VeskObject>>* out)
{
    if (!weld && !outside_cut_area && HasStrokeDash()) {
        side.Edit().dash_copy = MakeDashCopy(*this);
        // The caller receives a second, separately built copy, so its lifetime does not depend on
        // the one kept in `side`.
        if (out)
            if (auto extra = MakeDashCopy(*this))
                out->push_back(std::move(extra));
        return true;
    }
    side.Set(&CQN_VeskObjectSide::dash_copy, nullptr);
    return false;
}

// Returns the copy, or null if there is none. Ownership moves only when `detach` is set and
// `taken` is given; otherwise the object keeps it.
CQN_VeskObject* CQN_VeskObject::GetDashCopy(bool detach, std::unique_ptr<CQN_VeskObject>* taken)
{
    // The raw pointer is read before the move below empties the owner, so it still names the copy
    // afterwards.
    CQN_VeskObject* copy = side.Get().dash_copy.get();
    if (detach && copy && taken)
        *taken = std::move(side.Edit().dash_copy);
    return copy;
}

// --- Paths for the cut flow ----------------------------------------------------

void CQN_VeskObject::CollectCutPaths(CQN_VeskPathList& destination)
{
    // Cleared before the cuttable test, so an object that is not cuttable yields an empty list
    // rather than the paths of an earlier call.
    destination.Clear();
    if (!IsCuttable())
        return;
    // From here the first derived shape found replaces the object's own paths altogether.
    // Rhinestones recurse into the full method, so that shape's own cuttable test and style apply;
    // the lattice, line fill and pierce shapes hand over their path lists directly.
    if (side.Get().rhinestone_shape) {
        side.Get().rhinestone_shape->CollectCutPaths(destination);
        return;
    }
    if (side.Get().lattice_shape) {
        side.Get().lattice_shape->path_list.CollectPathsInto(destination);
        return;
    }
    if (side.Get().linefill_shape) {
        // A fill that keeps the original outline holds copies of it already;
        // adding the own paths as well would cut the outline twice.
        side.Get().linefill_shape->path_list.CollectPathsInto(destination);
        return;
    }
    if (side.Get().pierce_shape) {
        destination.Clear();
        side.Get().pierce_shape->path_list.CollectPathsInto(destination);
        return;
    }
    CQN_VeskPathList* list = GetEffectivePathList(EffectivePaths::Shadow);
    // The inner paths are marked on the same list that the branch below collects from: the
    // shadow's list for the shadow styles when a shadow exists, else the object's own.
    list->MarkInnerPaths();
    if (style == ObjectStyle::Shadow && side.Get().shadow_shape) {
        side.Get().shadow_shape->path_list.CollectPathsInto(destination);
    } else if (style == ObjectStyle::ShadowBlackout && side.Get().shadow_shape) {
        side.Get().shadow_shape->path_list.CollectPathsInto(destination, 1);
    } else if (style == ObjectStyle::Blackout) {
        path_list.CollectPathsInto(destination, 1);
    } else {
        path_list.CollectPathsInto(destination);
    }
}

// Counts the shadow's paths while a shadow style is in effect, as CollectCutPaths does, but takes
// no account of rhinestones, lattice, line fill or pierce.
int CQN_VeskObject::GetSubpathCount()
{
    return int(GetEffectivePathList(EffectivePaths::Shadow)->GetCount());
}

int CQN_VeskObject::CountPathEntriesOwn()
{
    return GetEffectivePathList(EffectivePaths::Shadow)->CountNodes();
}

// --- Settings of derived content ------------------------------------------------

bool CQN_VeskObject::HasRhinestones() const
{
    // Only a built shape counts; settings stored without a build do not.
    if (side.Get().rhinestone_shape)
        return true;
    for (const auto& c : children)
        if (c->HasRhinestones())
            return true;
    return false;
}

// Despite the name, the object itself is tested before its children. Shadow and dash copies are
// not counted.
bool CQN_VeskObject::HasDerivedChildren() const
{
    if (side.Get().rhinestone_shape || side.Get().lattice_shape || side.Get().linefill_shape ||
        side.Get().pierce_shape)
        return true;
    for (const auto& c : children)
        if (c->HasDerivedChildren())
            return true;
    return false;
}

// Null settings remove the rhinestones and their settings but leave other derived content alone.
// Otherwise the other kinds are cleared first, on the children too, as ClearDerived walks down the
// tree. An object with a `path_object` reports true with nothing changed.
bool CQN_VeskObject::SetRhinestoneSettings(const RhinestoneSettings* settings, bool build)
{
    if (side.Get().path_object)
        return true;
    MarkThumbnailsStale();
    if (settings == nullptr) {
        side.Set(&CQN_VeskObjectSide::rhinestone_shape, nullptr);
        side.Set(&CQN_VeskObjectSide::rhinestone_settings, nullptr);
        return true;
    }
    ClearDerived(DerivedContent::All & ~DerivedContent::Rhinestones);
    // Existing settings are kept as a record and overwritten. Since the ClearDerived call spared
    // the rhinestones, a call without `build` also leaves the old shape in place.
    if (!side.Get().rhinestone_settings)
        side.Set(&CQN_VeskObjectSide::rhinestone_settings, MakeRecord<RhinestoneSettings>());
    side.Get().rhinestone_settings->CopyFrom(*settings);
    if (build) {
        side.Set(&CQN_VeskObjectSide::rhinestone_shape, nullptr);
        // Without a registered builder, or when it yields no shape, the result is false. The new
        // settings are kept by then and the old shape is gone.
        const auto& builder = DerivedBuilders().rhinestones;
        if (!builder)
            return false;
        side.Edit().rhinestone_shape = builder(*this);
        if (!side.Get().rhinestone_shape)
            return false;
    }
    return true;
}

bool CQN_VeskObject::SetLatticeSettings(const CQN_VeskLatticeSettings* settings, bool build)
{
    if (side.Get().path_object)
        return true;
    MarkThumbnailsStale();
    if (settings == nullptr) {
        side.Set(&CQN_VeskObjectSide::lattice_shape, nullptr);
        side.Set(&CQN_VeskObjectSide::lattice_settings, nullptr);
        return true;
    }
    // Clearing everything includes the old lattice shape. BuildLattice therefore finds none and
    // goes straight to the builder, whatever `mark` says.
    ClearDerived(DerivedContent::All);
    side.Set(&CQN_VeskObjectSide::lattice_settings, MakeRecord<CQN_VeskLatticeSettings>(*settings));
    if (build)
        BuildLattice();
    return true;
}

// The `reference` reaches the builder only here. It is not stored, and BuildLineFill passes null,
// so a later rebuild runs without it.
bool CQN_VeskObject::SetLineFillSettings(const CQN_VeskLineFillSettings* settings, bool build,
                                         CQN_VeskObject* reference)
{
    if (side.Get().path_object)
        return true;
    MarkThumbnailsStale();
    if (settings == nullptr) {
        side.Set(&CQN_VeskObjectSide::linefill_shape, nullptr);
        side.Set(&CQN_VeskObjectSide::linefill_settings, nullptr);
        return true;
    }
    ClearDerived(DerivedContent::All);
    side.Set(&CQN_VeskObjectSide::linefill_settings, MakeRecord<CQN_VeskLineFillSettings>(*settings));
    if (build) {
        side.Set(&CQN_VeskObjectSide::linefill_shape, nullptr);
        if (const auto& builder = DerivedBuilders().lineFill)
            side.Edit().linefill_shape = builder(*this, reference);
    }
    // Unlike the rhinestone setter, this reports true even when no builder is registered or no
    // shape came out; a caller that needs the shape has to look for it.
    return true;
}

// Follows the lattice setter: null removes the pierce and its settings, anything else first clears
// all derived content here and on the children. True does not promise that a shape was built.
bool CQN_VeskObject::SetPierceSettings(const CQN_VeskPierceSettings* settings, bool build)
{
    if (side.Get().path_object)
        return true;
    MarkThumbnailsStale();
    if (settings == nullptr) {
        side.Set(&CQN_VeskObjectSide::pierce_shape, nullptr);
        side.Set(&CQN_VeskObjectSide::pierce_settings, nullptr);
        return true;
    }
    ClearDerived(DerivedContent::All);
    side.Set(&CQN_VeskObjectSide::pierce_settings, MakeRecord<CQN_VeskPierceSettings>(*settings));
    if (build)
        BuildPierce();
    return true;
}

// An existing shape is asked to rebuild itself with `flags`; only when there is none does the
// builder make one, and the flags are then not used.
void CQN_VeskObject::BuildRhinestones(int flags)
{
    if (!side.Get().rhinestone_settings)
        return;
    if (side.Get().rhinestone_shape) {
        side.Get().rhinestone_shape->BuildRhinestones(flags);
        return;
    }
    if (const auto& builder = DerivedBuilders().rhinestones)
        side.Edit().rhinestone_shape = builder(*this);
}

// With a lattice present, `mark` decides: 1 moves it along with the object, 0 leaves it as it is,
// and another value drops it and builds anew. With none present the builder runs regardless of
// `mark`.
void CQN_VeskObject::BuildLattice()
{
    if (!side.Get().lattice_settings)
        return;
    if (side.Get().lattice_shape) {
        if (mark == 1) {
            // Moved only: the lattice follows without a rebuild, keeping its
            // place on the object. Its own left-top is the object's only when
            // bars reach the object's left and top edges.
            double x = 0, y = 0;
            GetPosition(x, y);
            const std::array<double, 2> offset = side.Get().lattice_offset;
            side.Get().lattice_shape->MoveTo(x + offset[0], y + offset[1]);
            // The move is now accounted for, so a repeated call finds 0 and leaves the lattice
            // where it is.
            mark = 0;
            return;
        }
        if (mark == 0)
            return;
        side.Set(&CQN_VeskObjectSide::lattice_shape, nullptr);
    }
    if (const auto& builder = DerivedBuilders().lattice) {
        side.Edit().lattice_shape = builder(*this);
        if (CQN_VeskObject* lattice = side.Get().lattice_shape.get()) {
            lattice->side.Edit().selection_proxy = this;
            double x = 0, y = 0, lx = 0, ly = 0;
            GetPosition(x, y);
            lattice->GetPosition(lx, ly);
            // Remembers where the lattice sits relative to the object, for the move above. With
            // the object at (10, 20) and the lattice at (12, 25) the offset is (2, 5); once the
            // object is at (110, 20), the lattice goes to (112, 25).
            side.Edit().lattice_offset = {lx - x, ly - y};
        }
    }
}

void CQN_VeskObject::BuildLineFill()
{
    if (!side.Get().linefill_settings)
        return;
    // Dropped before the builder runs, so GetEffectivePathList cannot offer the previous fill as
    // this object's paths meanwhile. Without a builder the object is left with settings but no
    // fill.
    side.Set(&CQN_VeskObjectSide::linefill_shape, nullptr);
    if (const auto& builder = DerivedBuilders().lineFill)
        side.Edit().linefill_shape = builder(*this, nullptr);
}

void CQN_VeskObject::BuildPierce()
{
    if (!side.Get().pierce_settings)
        return;
    side.Set(&CQN_VeskObjectSide::pierce_shape, nullptr);
    if (const auto& builder = DerivedBuilders().pierce)
        side.Edit().pierce_shape = builder(*this);
}

// An object with children only passes the call down; its own derived settings are not rebuilt. On
// a leaf, the lattice, line fill and pierce builders return at once where their settings are
// missing.
void CQN_VeskObject::RebuildDerived(int value)
{
    if (!children.empty()) {
        for (auto& c : children)
            c->RebuildDerived(value);
        return;
    }
    if (side.Get().rhinestone_settings || kind == ObjectKind::Rhinestone)
        BuildRhinestones(value);
    BuildLattice();
    BuildLineFill();
    BuildPierce();
}

// Removes the chosen kinds from the whole subtree, settings and shapes together. An object is
// marked modified only where a built shape goes, not where settings alone are dropped. The shadow
// shape and dash copy are not touched.
void CQN_VeskObject::ClearDerived(unsigned bits)
{
    for (auto& c : children)
        c->ClearDerived(bits);
    if (bits & DerivedContent::Rhinestones) {
        side.Set(&CQN_VeskObjectSide::rhinestone_settings, nullptr);
        if (side.Get().rhinestone_shape) {
            MarkModified();
            side.Set(&CQN_VeskObjectSide::rhinestone_shape, nullptr);
        }
    }
    if (bits & DerivedContent::Lattice) {
        if (side.Get().lattice_shape) {
            MarkModified();
            side.Set(&CQN_VeskObjectSide::lattice_shape, nullptr);
        }
        side.Set(&CQN_VeskObjectSide::lattice_settings, nullptr);
    }
    if (bits & DerivedContent::LineFill) {
        if (side.Get().linefill_shape) {
            MarkModified();
            side.Set(&CQN_VeskObjectSide::linefill_shape, nullptr);
        }
        side.Set(&CQN_VeskObjectSide::linefill_settings, nullptr);
    }
    if (bits & DerivedContent::Pierce) {
        if (side.Get().pierce_shape) {
            MarkModified();
            side.Set(&CQN_VeskObjectSide::pierce_shape, nullptr);
        }
        side.Set(&CQN_VeskObjectSide::pierce_settings, nullptr);
    }
}

// --- Path maintenance ---------------------------------------------------------------

void CQN_VeskObject::NormalizePaths()
{
    path_list.RecomputeBounds();
    if (side.Get().shadow_shape)
        side.Get().shadow_shape->NormalizePaths();
    else
        UpdateParentBounds();
}

// Shifts and flips the own paths throughout the subtree, descendants first. Derived shapes held in
// `side` are not moved along.
void CQN_VeskObject::ForEachPathOp(double dx, double dy, double height, bool flip)
{
    for (auto& c : children)
        c->ForEachPathOp(dx, dy, height, flip);
    path_list.ShiftAndFlip(dx, dy, height, flip);
}

namespace {

void AddTruncatedPoints(const CQN_VeskObject& object, bool descendants, CQN_VeskCutAreaTest& test)
{
    for (const auto& entry : object.GetPathList().Paths())
        for (const CQN_VeskPathNode& n : entry->Nodes()) {
            // Truncation goes towards zero, so 1000.7 becomes 1000 and -0.7 becomes 0. A point
            // less than one unit past a right edge at 1000 therefore still counts as inside.
            const double x = std::trunc(n.x), y = std::trunc(n.y);
            // The hull is ordered minimum x, maximum x, minimum y, maximum y. Control points of
            // curves enter it as well, so it can reach further than the curve itself.
            test.hull[0] = std::min(test.hull[0], x);
            test.hull[1] = std::max(test.hull[1], x);
            test.hull[2] = std::min(test.hull[2], y);
            test.hull[3] = std::max(test.hull[3], y);
            ++test.points;
        }
    if (descendants)
        for (const auto& child : object.Children())
            AddTruncatedPoints(*child, true, test);
}

} // namespace

// The area comes in inches and is scaled to internal units to match the nodes. The object's own
// paths are tested, not those of a derived shape.
CQN_VeskCutAreaTest CQN_VeskObject::TestCutArea(double left, double right, double top, double bottom,
                                                bool descendants) const
{
    left *= UnitsPerInch;
    right *= UnitsPerInch;
    top *= UnitsPerInch;
    bottom *= UnitsPerInch;
    // The hull's extent is the extent of its points.
    CQN_VeskCutAreaTest test;
    test.hull[0] = test.hull[2] = 999999;
    AddTruncatedPoints(*this, descendants, test);
    // Fewer than two points span nothing, so no verdict is worked out for them. The comparisons
    // are strict: a hull that just touches an edge is not outside.
    if (test.points >= 2)
        test.outside =
            top > test.hull[2] || bottom < test.hull[3] || left > test.hull[0] || right < test.hull[1];
    return test;
}

// Stores the verdict that GetCuttableVersion and CollectDashCopies read later, so it has to run
// before them when the area or the paths change. A welded object returns with its flag and hull
// untouched.
void CQN_VeskObject::CheckCutArea(double left, double right, double top, double bottom,
                                  std::vector<CQN_VeskObject*>& outside)
{
    if (weld)
        return;
    const CQN_VeskCutAreaTest test = TestCutArea(left, right, top, bottom);
    if (test.points < 2) {
        // An object without enough points is reset to inside, so an earlier verdict does not
        // linger; its `hull_bounds` keep their former values.
        outside_cut_area = false;
        return;
    }
    std::copy(std::begin(test.hull), std::end(test.hull), hull_bounds);
    outside_cut_area = test.outside;
    if (outside_cut_area)
        outside.push_back(this);
}

// One entry point for three actions: key 0 empties the cache, a value stores or replaces the
// entry, and a null value erases it. Key 0 can thus never hold an entry, which matches
// GetCuttableVersion skipping its lookups for it. Replacing or erasing destroys the old version,
// so pointers to it obtained earlier must no longer be used.
void CQN_VeskObject::SetCutCacheEntry(std::uint64_t key, std::unique_ptr<CQN_VeskObject> value)
{
    if (key == 0) {
        if (side.IsSet())
            side.Edit().cut_cache.clear();
        return;
    }
    if (value) {
        side.Edit().cut_cache[key] = std::move(value);
        return;
    }
    if (side.IsSet())
        side.Edit().cut_cache.erase(key);
}

// Reaches children but not the derived shapes in `side`. BuildLattice reads the mark to choose
// between keeping, moving and rebuilding.
void CQN_VeskObject::SetMarkRecursive(std::int32_t value)
{
    mark = value;
    for (auto& c : children)
        c->SetMarkRecursive(value);
}

void CQN_VeskObject::ClearHandleMarks()
{
    // The node drawing marks the nodes of this list.
    for (const auto& entry : GetEffectivePathList(EffectivePaths::Shadow)->Paths())
        for (CQN_VeskPathNode& n : entry->Nodes())
            n.handlesDrawn = 0;
}

// The position is given in inches. The path is taken from `a` alone; that `b` belongs to the same
// path is not tested here.
bool CQN_VeskObject::InsertNodeOnSegment(double x, double y, CQN_VeskPathNode* a, CQN_VeskPathNode* b)
{
    if (a == nullptr || b == nullptr || a->GetPath() == nullptr)
        return false;
    return a->GetPath()->InsertNodeOnSegment(x * UnitsPerInch, y * UnitsPerInch, a, b);
}

// --- The cuttable version ---------------------------------------------------------

CQN_VeskObject* GetCuttableVersion(CQN_VeskObject* object, unsigned flags, std::uint64_t key,
                                   std::uint64_t parentKey, std::unique_ptr<CQN_VeskObject>* detached)
{
    // The order of the tests decides the result: cached version, crop result, weld result, cut
    // style, dash copy, then the object itself. Null means that nothing is to be cut for this
    // object. Unless detached, the result is only borrowed.
    if (object == nullptr)
        return nullptr;
    const CQN_VeskObjectSide& side = object->side.Get();
    // The parent key is a fallback for a missing entry under `key`, and with key 0 neither is
    // looked up. Cached versions are returned as they are: `detach` and the cut style flags have
    // no effect on them.
    if (key != 0) {
        if (auto it = side.cut_cache.find(key); it != side.cut_cache.end() && it->second)
            return Stamp(it->second.get(), *object);
        if (parentKey != 0)
            if (auto it = side.cut_cache.find(parentKey); it != side.cut_cache.end() && it->second)
                return Stamp(it->second.get(), *object);
    }
    const bool detach = (flags & CuttableDetachDash) != 0;
    if (object->outside_cut_area && side.crop_result)
        return DashOrSelf(side.crop_result, *object, detach, detached);
    if (object->weld) {
        if (side.weld_result) {
            // A weld result may have been cropped in turn; the crop then takes its place.
            CQN_VeskObject* weldCrop = side.weld_result->side.Get().crop_result;
            CQN_VeskObject* w = weldCrop ? weldCrop : side.weld_result;
            return DashOrSelf(w, *object, detach, detached);
        }
        if (side.weld_self) {
            side.weld_self->draw_order = object->draw_order;
            return side.weld_self;
        }
    }
    // The style tests come first: a dashed print line is still not cut.
    const CutStyle cut = object->cutdraw_type;
    if (((flags & CuttableSkipPrintCutPrint) && cut == CutStyle::PrintCutPrint) ||
        ((flags & CuttableSkipPrintCutCut) && cut == CutStyle::PrintCutCut) ||
        ((flags & CuttableSkipDraw) && cut == CutStyle::Draw) || cut == CutStyle::None)
        return nullptr;
    // Reached by a welded object with no weld result to offer, or one outside the area without a
    // crop. Neither is cut by itself.
    if (object->weld || object->outside_cut_area)
        return nullptr;
    if (object->side.Get().dash_copy)
        return DashOrSelf(object, *object, detach, detached);
    return object;
}

// An existing lattice gets the same fill first, so that the two stay alike; null removes the fill
// from both.
bool CQN_VeskObject::SetPatternFill(const PatternFill* data)
{
    if (side.Get().lattice_shape)
        side.Get().lattice_shape->SetPatternFill(data);
    if (data) {
        side.Set(&CQN_VeskObjectSide::pattern_fill, MakeRecord<PatternFill>(*data));
        AddZId(data->data_id3, true);
        AddZ2Id(data->data_id4, true);
    } else if (side.Get().pattern_fill) {
        // The ids are read from the record, so they have to be removed before the record is
        // dropped.
        RemoveZId(side.Get().pattern_fill->data_id3);
        RemoveZ2Id(side.Get().pattern_fill->data_id4);
        side.Set(&CQN_VeskObjectSide::pattern_fill, nullptr);
    }
    MarkModified();
    PassLookToPierce();
    return true;
}

// Returns 0 when there is a fill and 1 when there is none, so the result must not be read as a
// boolean for success. The pointer written to `out` is borrowed, and null without a fill.
int CQN_VeskObject::GetPatternFillData(PatternFill** out) const
{
    if (out)
        *out = side.Get().pattern_fill.get();
    return side.Get().pattern_fill ? 0 : 1;
}
