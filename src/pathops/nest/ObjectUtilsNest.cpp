/*
 * Packs objects into a bin by their hull outlines and carries the resulting places over to the
 * real objects. `Prepare` must come first: it picks `runSources_` and caches an outline for each
 * source with geometry. `Run` turns the outlines into polygons, takes one order with rotations
 * from the genetic state, computes the no-fit polygons and writes the places into `records_`.
 * `Apply` then replays those records on the sources, or on clones in new pages. The records are
 * keyed by outline address, so `runOutlines_`, which owns the outlines, has to live as long as
 * they are in use. In per-colour mode the outer nest only forwards to its child nests and gathers
 * their results.
 */
#include "pathops/nest/ObjectUtilsNest.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "foundation/color/Color.h"
#include "foundation/geometry/Matrix.h"
#include "foundation/log/DebugLog.h"
#include "model/object/DerivedSettings.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "pathops/ObjectGrouping.h"
#include "pathops/nest/ObjectUtilsHull.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace {

/// The stones of a shape whose stone layout keeps them in its parts, where
/// its effective path list is left empty; null for any other object.
std::unique_ptr<CQN_VeskPathList> StonePaths(const CQN_VeskObject& object)
{
    const CQN_VeskObjectRhinestone* layout = RhinestoneLayoutOf(object);
    // An object with children is left out even when it has a layout, so the stones stand in for
    // single shapes only.
    if (layout == nullptr || object.HasChildren())
        return nullptr;
    auto stones = std::make_unique<CQN_VeskPathList>();
    layout->CopyStonePathsInto(*stones);
    // An empty layout gives null as well, so a caller that gets a list can rely on at least one
    // path.
    return stones->GetCount() > 0 ? std::move(stones) : nullptr;
}

// Flattens an object to one independent shape that can be styled and moved without touching the
// source. It is null when the conversion gives nothing, and every caller has to allow for that.
std::unique_ptr<CQN_VeskObject> ShapeCopy(const CQN_VeskObject& object, unsigned kind = 0)
{
    auto copy = object.ConvertToShapeCopy(kind, EffectivePaths::All);
    // A stoned shape nests by its stones, which are what is drawn and cut.
    if (copy && copy->GetPathList().GetCount() == 0)
        if (const auto stones = StonePaths(object)) {
            copy->SetPathList(stones.get(), PathCloneBaseFromCurrent);
            // The paths were exchanged after the conversion, so the bounds have to be taken from
            // the stones now.
            copy->UpdateVisualBounds();
        }
    if (copy)
        copy->ApplyIdentity(0);
    return copy;
}

// Outlines and preview substitutes both pass through here, so they look alike whatever style the
// source had.
void MakeOutlineStyle(CQN_VeskObject& o)
{
    o.SetFillType(FillType::None);
    o.SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
}

// Children count as geometry without being looked into, so a group of empty members passes. The
// stones are asked last because a stoned shape may show an empty effective path list and would
// otherwise be taken for a blank.
bool HasGeometry(CQN_VeskObject* object)
{
    const CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All);
    return object->GetChildCount() > 0 || (list && list->GetCount() > 0) || StonePaths(*object) != nullptr;
}

// Marks the whole subtree, since derived content may hang on a descendant rather than on the
// object itself.
void SetMarks(CQN_VeskObject& object, std::int32_t mark)
{
    object.mark = mark;
    for (auto& child : object.children)
        SetMarks(*child, mark);
}

/// Turns an object about the page origin by the angle the nest turned its
/// polygon (RotatedCopy's sense), then moves it by (x, y) internal units.
/// Its lattice and other derived shapes go along: a moved one follows, a
/// turned one is built anew, as after the transform dialogs.
void MoveTo(CQN_VeskObject& object, double degrees, double x, double y)
{
    if (degrees != 0) {
        // The matrix has no translation part, so the turn is about the origin. It must precede the
        // move: the recorded x and y belong to the already turned polygon, and turning afterwards
        // would swing the object away from its place.
        const double a = degrees * std::numbers::pi / 180;
        object.ApplyMatrix(CQN_Matrix(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0),
                           TransformStore);
    }
    // The nest reckons in internal units, while the translation is given in inches.
    if (x != 0 || y != 0)
        object.Translate(x / UnitsPerInch, y / UnitsPerInch, TransformStore);
    // A part that was placed exactly where it stood needs no rebuild of its derived shapes.
    if (degrees == 0 && x == 0 && y == 0)
        return;
    const bool movedOnly = degrees == 0;
    SetMarks(object, movedOnly ? 1 : 2);
    object.RebuildDerived(movedOnly ? 1 : 0);
    // The marks serve this one rebuild only and are cleared, so that a later rebuild does not take
    // the object for a moved one.
    SetMarks(object, 0);
}

/// Groups are nested member by member and texts letter by letter.
bool BreaksApart(const CQN_VeskObject* o)
{
    return o->IsUngroupable();
}

// Walks down to the objects that cannot be broken apart and appends them in child order. A group
// with two shapes and an inner group of three yields five leaves; the groups themselves are not
// listed.
void CollectNestLeaves(CQN_VeskObject* object, std::vector<CQN_VeskObject*>& out)
{
    if (!BreaksApart(object)) {
        out.push_back(object);
        return;
    }
    const bool text = object->GetKind() == ObjectKind::Text;
    for (std::size_t i = 0; i < object->GetChildCount(); ++i) {
        CQN_VeskObject* child = object->GetChild(int(i));
        // A space leaves nothing to place.
        if (!text || HasGeometry(child))
            CollectNestLeaves(child, out);
    }
}

/// Releases the members of a group and of the groups inside it into the
/// group's parent, and breaks the texts among them into letters; everything
/// keeps its place on the mat. `standIns` learns, for every glyph, what now
/// stands for it (null when its text could not be broken up).
void Dissolve(CQN_VeskObject* object, std::map<const CQN_VeskObject*, CQN_VeskObject*>& standIns)
{
    if (object->GetKind() == ObjectKind::Text) {
        // The glyph pointers are noted before the text is broken up, because its children can no
        // longer be asked for them afterwards. From then on they serve as map keys only.
        std::vector<const CQN_VeskObject*> glyphs;
        for (std::size_t i = 0; i < object->GetChildCount(); ++i)
            glyphs.push_back(object->GetChild(int(i)));
        const std::vector<CQN_VeskObject*> letters = UngroupText(object);
        // Glyphs and letters are matched by position. If a text of three glyphs gives back no
        // letters, all three map to null and `Apply` passes over them.
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            standIns[glyphs[i]] = i < letters.size() ? letters[i] : nullptr;
        return;
    }
    // The inner groups are gathered before any is dissolved, since dissolving releases members
    // into this object and changes the child list being walked.
    std::vector<CQN_VeskObject*> inner;
    for (std::size_t i = 0; i < object->GetChildCount(); ++i)
        if (BreaksApart(object->GetChild(int(i))))
            inner.push_back(object->GetChild(int(i)));
    for (CQN_VeskObject* g : inner)
        Dissolve(g, standIns);
    // The object itself goes last. By now it also holds the members of its former inner groups, so
    // one call releases them all into its parent.
    UngroupObjects({object});
}

} // namespace

CQN_VeskObjectUtilsNest::~CQN_VeskObjectUtilsNest()
{
    Reset();
}

void CQN_VeskObjectUtilsNest::Reset()
{
    CQN_VeskObjectUtilsBase::Reset();
    ResetRun();
    runOutlines_.clear();
    preview_.clear();
    childNests_.clear();
}

// Drops the results of one run but keeps the sources, cached outlines and child nests, so `Run`
// can be repeated after a single `Prepare`. `unplaced` and `idMap_` hold bare pointers to
// outlines, so they are emptied here before `Run` frees the outlines.
void CQN_VeskObjectUtilsNest::ResetRun()
{
    // A child nest leaves its parent's flag alone: a request made between
    // two colours must stop the next one too.
    if (stop_ == &ownStop_)
        ownStop_.store(false);
    binShape_.reset();
    binPart_.reset();
    binOriginX_ = binOriginY_ = 0;
    unplaced.clear();
    idMap_.clear();
    // The genetic state was set up with bare pointers to the parts, so it is cleared before
    // `parts_` destroys them.
    genetic_.Clear();
    parts_.clear();
    nfpCache_.clear();
    records_.clear();
    nfpComputations_ = 0;
}

std::unique_ptr<CQN_VeskObject> CQN_VeskObjectUtilsNest::BuildOutline(CQN_VeskObject* object,
                                                                      bool skipEmpty) const
{
    // `Prepare` skips blanks and leaves them out of the cache; `Run` does not, and gets a plain
    // copy instead of a hull.
    if (!HasGeometry(object))
        return skipEmpty ? nullptr : ShapeCopy(*object);
    auto copy = ShapeCopy(*object, object->IsPrintCutGroup() ? 2 : 0);
    if (!copy)
        return nullptr;
    // A plain line fill that keeps the outline stands in for whatever
    // derived content the copy carried.
    CQN_VeskLineFillSettings plainFill;
    plainFill.keepOriginal = true;
    copy->SetLineFillSettings(&plainFill, false);
    CQN_VeskObjectUtilsHull hull;
    hull.AddObject(copy.get(), 0);
    std::unique_ptr<CQN_VeskObjectShape> outline;
    if (settings_.hullDetail > 19) {
        // More detail means a shorter length and so deeper indentations: 20 gives min(100, 90) =
        // 90, 60 gives 60 and 100 gives 20. Up to 30 the cap holds the length at 90.
        hull.concaveLength = std::min(120 - settings_.hullDetail, 90);
        outline = hull.BuildConcaveHull();
    } else {
        outline = hull.BuildConvexHull();
    }
    return outline;
}

void CQN_VeskObjectUtilsNest::Prepare(const NestSettings& settings)
{
    settings_ = settings;
    // Ungrouping changes what counts as a source, from whole groups to their leaves, so outlines
    // cached under the other choice are discarded. The value is also kept for `Apply`.
    if (settings.ungroup != ungroupAtPrepare_) {
        outlineCache_.clear();
        ungroupAtPrepare_ = settings.ungroup;
    }
    runOutlines_.clear();
    preview_.clear();
    runSources_.clear();
    // The members of a selected item count as selected when it is broken up.
    std::set<const CQN_VeskObject*> inSelectedItem;
    if (settings.ungroup) {
        for (CQN_VeskObject* item : items) {
            // Remembers where this item's leaves begin in the shared list, so that exactly those
            // are added to the selected set.
            const std::size_t first = runSources_.size();
            CollectNestLeaves(item, runSources_);
            if (settings.selectionOnly && item->IsSelected())
                inSelectedItem.insert(runSources_.begin() + static_cast<std::ptrdiff_t>(first),
                                      runSources_.end());
        }
    } else {
        runSources_ = items;
    }
    // An unselected member of a selected group stays, because the group was what the user picked.
    // A hidden member is dropped in either case.
    std::erase_if(runSources_, [&](CQN_VeskObject* o) {
        return !o->IsVisible() || (settings.selectionOnly && !o->IsSelected() && !inSelectedItem.contains(o));
    });
    childNests_.clear();
    // The children build and cache their own outlines, so the loop below is not needed here.
    if (settings.pagePerColour) {
        FormChildNests();
        prepared_ = true;
        selectionOnlyAtPrepare_ = settings.selectionOnly;
        return;
    }
    for (CQN_VeskObject* source : runSources_) {
        auto outline = BuildOutline(source, true);
        if (!outline)
            continue;
        MakeOutlineStyle(*outline);
        outlineCache_[source] = std::move(outline);
    }
    prepared_ = true;
    selectionOnlyAtPrepare_ = settings.selectionOnly;
}

// Builds the polygon to fill, from the chosen object or a rectangle at the origin. False means
// there is no usable area, and `Run` then reports every outline as unplaced.
bool CQN_VeskObjectUtilsNest::BuildBin()
{
    if (settings_.binObject) {
        binShape_ = ShapeCopy(*settings_.binObject);
    } else {
        auto rect = std::make_unique<CQN_VeskObjectShape>();
        rect->GetPathList().AddRect(0, 0, UnitsPerInch * settings_.binWidth,
                                    UnitsPerInch * settings_.binHeight);
        binShape_ = std::move(rect);
    }
    binPart_ = std::make_unique<NestPart>();
    // Part ids count up from 0, so -1 cannot clash with one; the no-fit keys use the same value
    // for the bin.
    binPart_->id = -1;
    if (!binShape_ || !binPart_->BuildFromShape(binShape_.get(), 0))
        return false;
    DebugTrace("BIN %x -> %d, %d", static_cast<const void*>(binShape_.get()), binShape_->GetId(),
               binPart_->id);
    // The bin's box starts at the origin; placements are moved back by
    // where it stood.
    double box[4];
    binPart_->GetBounds(box);
    // With a box starting at (100, 50), the points are shifted back by that much, and a part
    // placed at (10, 20) is later recorded at (110, 70).
    binOriginX_ = box[0];
    binOriginY_ = box[1];
    for (NestPoint& p : binPart_->points) {
        p.x -= box[0];
        p.y -= box[1];
    }
    binPart_->UpdateBounds();
    // Bin and parts are brought to the same winding: a polygon with positive signed area is
    // reversed, here and in `Run`.
    if (NestPolygonArea(*binPart_) > 0)
        binPart_->Reverse();
    return true;
}

// Evaluates a single arrangement per call. The old results are dropped first, and the sources are
// not touched, so the caller may run again until the preview pleases.
void CQN_VeskObjectUtilsNest::Run(const NestSettings& settings, std::mt19937& random)
{
    settings_ = settings;
    ResetRun();
    preview_.clear();
    runOutlines_.clear();
    if (settings.pagePerColour) {
        RunChildNests(random);
        return;
    }

    for (CQN_VeskObject* source : runSources_) {
        auto cached = outlineCache_.find(source);
        // A cached outline is copied rather than used, so the cache stays unmoved and serves the
        // next run too.
        std::unique_ptr<CQN_VeskObject> outline =
            cached != outlineCache_.end() ? ShapeCopy(*cached->second) : BuildOutline(source, false);
        if (!outline)
            continue;
        MakeOutlineStyle(*outline);
        NestPlacementRecord record;
        record.source = source;
        if (cached != outlineCache_.end()) {
            // The hull only decides the place; the user should see the real shape, so a copy of
            // the source is shown and moved in its stead. Without a cached hull the outline itself
            // is shown.
            record.substitute = ShapeCopy(*source, source->IsPrintCutGroup() ? 2 : 0);
            if (record.substitute) {
                MakeOutlineStyle(*record.substitute);
                preview_.push_back(record.substitute.get());
            }
        } else {
            preview_.push_back(outline.get());
        }
        // Moving the owning pointer does not change the outline's address, so the key and the
        // preview entry stay valid.
        records_[outline.get()] = std::move(record);
        runOutlines_.push_back(std::move(outline));
    }

    if (!BuildBin()) {
        // No area to place into: every outline stays where it is and is
        // reported as not fitting.
        for (const auto& outline : runOutlines_)
            unplaced.push_back(outline.get());
        return;
    }
    std::vector<NestPart*> partList;
    for (std::size_t i = 0; i < runOutlines_.size(); ++i) {
        auto part = std::make_unique<NestPart>();
        // Each part grows by half the spacing, so two touching polygons leave the full gap: 0.1
        // inch is 0.05 from either side. The bin is built with 0.
        part->BuildFromShape(runOutlines_[i].get(), settings_.spacing * 0.5);
        part->id = std::int32_t(i);
        DebugTrace("SOURCE %x -> %d, %d", static_cast<const void*>(runOutlines_[i].get()),
                   runOutlines_[i]->GetId(), part->id);
        idMap_[part->id] = runOutlines_[i].get();
        if (NestPolygonArea(*part) > 0)
            part->Reverse();
        partList.push_back(part.get());
        parts_[runOutlines_[i].get()] = std::move(part);
    }

    genetic_.Init(partList, *binPart_, settings_.populationSize, settings_.mutationRate,
                  settings_.rotationCount, random);
    NestIndividual* individual = genetic_.NextToEvaluate();
    if (!individual) {
        for (const auto& [id, outline] : idMap_)
            unplaced.push_back(outline);
        return;
    }

    // Each pair of shapes and rotations is listed once; the cache holds
    // every polygon of the run.
    std::vector<NfpPair> pairs;
    std::vector<std::unique_ptr<NestPart>> copies;
    std::vector<NestPart*> toPlace;
    const auto& order = individual->parts;
    // A part needs its fit inside the bin and against those placed before it. Four parts make 4
    // bin pairs and 0 + 1 + 2 + 3 = 6 part pairs, ten in all.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const double ri = individual->rotations[i];
        auto listPair = [&](const NestPart* a, NfpKey key) {
            const std::string text = FormatNfpKey(key);
            if (nfpCache_.contains(text))
                return;
            // Until all pairs are listed, the cache merely notes which keys were seen. It is
            // cleared afterwards, so that the empty entries are not taken for computed polygons.
            nfpCache_[text];
            pairs.push_back({a, order[i], key});
        };
        listPair(binPart_.get(), {-1, order[i]->id, true, 0, ri});
        for (std::size_t j = 0; j < i; ++j)
            listPair(order[j], {order[j]->id, order[i]->id, false, individual->rotations[j], ri});
        // The rotation is set on a copy, because the original part is shared with the genetic
        // state. `copies` keeps these alive while the worker uses the bare pointers.
        auto copy = std::make_unique<NestPart>(*order[i]);
        copy->rotation = ri;
        toPlace.push_back(copy.get());
        copies.push_back(std::move(copy));
    }
    nfpCache_.clear();
    nfpComputations_ = ComputeNoFitPolygons(nfpCache_, pairs, stop_);
    // A stop at this point leaves all records unplaced and `unplaced` empty, so callers have to
    // ask `IsStopped` to tell this from a full fit.
    if (stop_->load())
        return;

    PlacementWorker worker(binPart_.get(), nfpCache_, stop_);
    PlacementResult result = worker.PlaceParts(toPlace);
    individual->fitness = result.fitness;

    for (const PartPlacement& p : result.placements) {
        auto entry = idMap_.find(p.id);
        if (entry == idMap_.end())
            continue;
        CQN_VeskObject* outline = entry->second;
        // Taking each placed part out of the map leaves just those without a place for the loop
        // below.
        idMap_.erase(entry);
        NestPlacementRecord& record = records_[outline];
        record.x = p.x + binOriginX_;
        record.y = p.y + binOriginY_;
        record.rotation = p.rotation;
        record.placed = true;
        MoveTo(record.substitute ? *record.substitute : *outline, record.rotation, record.x, record.y);
    }
    for (const auto& [id, outline] : idMap_)
        unplaced.push_back(outline);
}

// Needs a finished `Run`, whose records it replays. The groups are dissolved before anything
// moves, because the records describe leaves, and these keep their place when released.
bool CQN_VeskObjectUtilsNest::Apply(CQN_VeskDocument* document, CQN_UndoAction_Vesk* action)
{
    if (settings_.pagePerColour)
        return document && ApplyAsPages(*document, action);
    // The glyphs of a text broken up here are gone or belong to new
    // one-letter texts: their records move what stands for them now.
    std::map<const CQN_VeskObject*, CQN_VeskObject*> standIns;
    // The choice made at `Prepare` counts, since it decided whether the records point to groups or
    // to leaves.
    if (ungroupAtPrepare_) {
        std::vector<CQN_VeskObject*> groups;
        // Members are released into the parent, so an item without one cannot be dissolved.
        for (CQN_VeskObject* item : items)
            if (BreaksApart(item) && item->GetParent())
                groups.push_back(item);
        for (CQN_VeskObject* g : groups)
            Dissolve(g, standIns);
        // The dissolved groups are taken off both lists, so that neither keeps a pointer to them.
        // The pointers are only compared here.
        std::erase_if(items, [&](CQN_VeskObject* o) { return std::ranges::find(groups, o) != groups.end(); });
        std::erase_if(sources,
                      [&](CQN_VeskObject* o) { return std::ranges::find(groups, o) != groups.end(); });
    }
    bool moved = false;
    for (auto& [outline, record] : records_) {
        if (!record.placed || !record.source)
            continue;
        CQN_VeskObject* target = record.source;
        if (const auto standIn = standIns.find(record.source); standIn != standIns.end())
            target = standIn->second;
        if (!target)
            continue;
        MoveTo(*target, record.rotation, record.x, record.y);
        // A part placed at zero offset without a turn does not count, so a result equal to the
        // starting layout gives false.
        moved = moved || record.rotation != 0 || record.x != 0 || record.y != 0;
    }
    return moved;
}

// Looks in this nest first and then in the child nests. The pointer holds until the next `Run` or
// `Reset` clears the records.
const NestPlacementRecord* CQN_VeskObjectUtilsNest::FindPlacement(const CQN_VeskObject* outline) const
{
    auto it = records_.find(outline);
    if (it != records_.end())
        return &it->second;
    for (const auto& [colour, child] : childNests_)
        if (const NestPlacementRecord* record = child->FindPlacement(outline))
            return record;
    return nullptr;
}

bool CQN_VeskObjectUtilsNest::HasUnplacedParts() const
{
    if (!settings_.pagePerColour)
        return !unplaced.empty();
    return std::ranges::any_of(childNests_,
                               [](const auto& entry) { return entry.second->HasUnplacedParts(); });
}

bool CQN_VeskObjectUtilsNest::IsStopped() const
{
    if (!settings_.pagePerColour)
        return stop_->load();
    return std::ranges::any_of(childNests_, [](const auto& entry) { return entry.second->IsStopped(); });
}

// --- Per-colour mode ------------------------------------------------------------------------

std::int32_t CQN_VeskObjectUtilsNest::ColourKey(CQN_VeskObject& object)
{
    // Starts from no fill, so an object that is not filled with a plain colour is sorted by its
    // stroke.
    FillType fill = FillType::None;
    (void)object.GetFillType(fill);
    CQN_Color colour;
    if (fill == FillType::Color)
        (void)object.GetFillColor(colour);
    else
        (void)object.GetStrokeColor(colour);
    // Only the three colour bytes count. Red gives 0x0000FF = 255 and blue 0xFF0000 = 16711680, so
    // in the ordered map the red nest comes before the blue one.
    return std::int32_t(colour.ToColorRef() & 0xFFFFFF);
}

void CQN_VeskObjectUtilsNest::FormChildNests()
{
    childNests_.clear();
    for (CQN_VeskObject* source : runSources_) {
        // The first object of a colour creates an empty entry, which is filled just below; later
        // ones join the same nest.
        std::unique_ptr<CQN_VeskObjectUtilsNest>& child = childNests_[ColourKey(*source)];
        if (!child) {
            child = std::make_unique<CQN_VeskObjectUtilsNest>();
            child->stop_ = stop_;
        }
        child->AddObject(source, 0);
    }
    // The sources are chosen already: members of groups when ungrouping,
    // visible and, when asked, selected ones.
    NestSettings childSettings = settings_;
    // With `selectionOnly` left on, a child would drop the unselected members of a selected group,
    // and with `pagePerColour` it would split by colour again without end.
    childSettings.pagePerColour = childSettings.ungroup = childSettings.selectionOnly = false;
    for (auto& [colour, child] : childNests_)
        child->Prepare(childSettings);
}

void CQN_VeskObjectUtilsNest::RunChildNests(std::mt19937& random)
{
    NestSettings childSettings = settings_;
    childSettings.pagePerColour = childSettings.ungroup = childSettings.selectionOnly = false;
    for (auto& [colour, child] : childNests_) {
        // The flag is shared, so a request made during one colour also keeps the following ones
        // from starting.
        if (stop_->load())
            return;
        child->Run(childSettings, random);
        // The gathered pointers still belong to the child, which has to outlive their use.
        preview_.insert(preview_.end(), child->preview_.begin(), child->preview_.end());
        unplaced.insert(unplaced.end(), child->unplaced.begin(), child->unplaced.end());
    }
}

bool CQN_VeskObjectUtilsNest::ApplyAsPages(CQN_VeskDocument& document, CQN_UndoAction_Vesk* action)
{
    int number = 0;
    for (const auto& [colour, child] : childNests_)
        if (child->BuildPage(document, number + 1, colour, action))
            ++number;
    return number > 0;
}

CQN_VeskPage* CQN_VeskObjectUtilsNest::BuildPage(CQN_VeskDocument& document, int number, std::int32_t colour,
                                                 CQN_UndoAction_Vesk* action) const
{
    if (runOutlines_.empty())
        return nullptr;
    auto built = std::make_unique<CQN_VeskPage>(&document);
    // The copies keep the drawing order of their sources.
    for (const auto& outline : runOutlines_) {
        const auto record = records_.find(outline.get());
        if (record == records_.end() || !record->second.source)
            continue;
        std::unique_ptr<CQN_VeskObject> copy = record->second.source->Clone(CloneGeometry, AttrAll);
        if (!copy)
            continue;
        // A part that found no place is still copied and stays at its source's position, so no
        // object is missing from the page because it did not fit.
        if (record->second.placed)
            MoveTo(*copy, record->second.rotation, record->second.x, record->second.y);
        (void)built->AddObject(std::move(copy));
    }
    // The document takes ownership of the page, and the bare pointer it returns is used for the
    // colour, the name and the undo entry.
    CQN_VeskPage* page = document.AppendPage(std::move(built));
    CQN_Color pageColour;
    pageColour.SetFromColorRef(std::uint32_t(colour));
    page->SetColor(pageColour);
    CQN_WideString name;
    (void)name.Format("%d Nest %x", number, pageColour.ToColorRef());
    page->SetName(name);
    if (action)
        action->AddItem(std::make_unique<CQN_UndoActionItem_Vesk_AddPage>(*page));
    return page;
}
