/*
 * Files the paths of design objects into trees of entries, orders them and writes their commands.
 * SortObjects empties the buckets, files the objects, drops the cached outlines and sorts;
 * EmitCommands then walks the result, so it has to come second. A bucket owns its entries and an
 * entry owns the bucket of what lies inside it, which is how inner paths come out before the path
 * around them. Plain entries nest by outline and compounds by box, while R-trees narrow the
 * candidates in large buckets. Entries also hold plain pointers to paths, tool data and presets,
 * which must outlive them.
 */
#include "cutjobs/sorter/CutObjectSorter.h"

#include "cutjobs/commands/CommandBase.h"
#include "cutjobs/commands/CutPointMapping.h"
#include "cutjobs/commands/PathCommands.h"
#include "cutjobs/jobs/CutJob.h"
#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/Document.h"
#include "foundation/log/DebugLog.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <algorithm>
#include <cmath>

#include <boost/geometry/algorithms/disjoint.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace {

/// A little more than the margin by which a container's curve box must hold
/// the first anchor of a path inside it, so that the index never hides a
/// container for the rounding of a widened box.
constexpr double kIndexReach = CQN_VeskPath::kAnchorBoxMargin + 0.5;
/// Below this many entries a bucket is searched entry by entry.
constexpr std::size_t kIndexFrom = 24;

// Shared edges count as held, so two equal boxes hold each other; whichever is asked first becomes
// the outer one.
bool BoxHolds(const CQN_VeskSortBounds& outer, const CQN_VeskSortBounds& inner)
{
    return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.maxX >= inner.maxX &&
           outer.maxY >= inner.maxY;
}

bool IsFinite(const CQN_VeskBounds& b)
{
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

/// A box that an R-tree can file: finite numbers, not turned inside out (a
/// compound that holds no path keeps the inverted box of a new entry).
bool IsIndexable(const CQN_VeskSortBounds& b)
{
    return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY) &&
           b.minX <= b.maxX && b.minY <= b.maxY;
}

// Tree hits arrive in no useful order. Sorting by slot restores bucket order, so a look-up by
// index offers its candidates in the same sequence as a plain scan. Equal pointers share a slot
// and end up side by side, where `unique` can drop them.
void SortBySlot(std::vector<CQN_VeskCutObjectSorterEntry*>& found, auto slotOf)
{
    std::sort(found.begin(), found.end(), [&](auto* a, auto* b) { return slotOf(a) < slotOf(b); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

} // namespace

// --- entries ------------------------------------------------------------------

CQN_VeskCutObjectSorterEntry::CQN_VeskCutObjectSorterEntry() = default;

CQN_VeskCutObjectSorterEntry::~CQN_VeskCutObjectSorterEntry() = default;

bool CQN_VeskCutObjectSorterEntry::SetPath(CQN_VeskPath* p)
{
    // On null the entry stays unchanged, and the callers discard it.
    if (p == nullptr)
        return false;
    path = p;
    // The path keeps its curve box up to date; reading it leaves the design alone.
    const CQN_VeskBounds& box = p->GetBounds();
    // This is a copy taken at filing time; it does not follow later changes to the path.
    bounds = {box.x0, box.y0, box.x1, box.y1};
    return true;
}

// Searches depth first: the entry's own path, then its children in bucket order. Holes left by
// Take are skipped. A compound, which is filed without a path of its own, answers with the first
// path found below it.
const CQN_VeskPath* CQN_VeskCutObjectSorterEntry::FindFirstPath() const
{
    if (path != nullptr)
        return path;
    if (children_ == nullptr)
        return nullptr;
    for (const auto& child : children_->entries_)
        if (child != nullptr)
            if (const CQN_VeskPath* found = child->FindFirstPath())
                return found;
    return nullptr;
}

// The name belongs to the owner two levels above the path; if any link is missing the result is
// empty.
CQN_WideString CQN_VeskCutObjectSorterEntry::GetName() const
{
    if (path == nullptr || path->GetOwner() == nullptr || path->GetOwner()->GetOwner() == nullptr)
        return {};
    return path->GetOwner()->GetOwner()->name;
}

void CQN_VeskCutObjectSorterEntry::Widen(const CQN_VeskSortBounds& box)
{
    bounds.minX = std::min(bounds.minX, box.minX);
    bounds.minY = std::min(bounds.minY, box.minY);
    bounds.maxX = std::max(bounds.maxX, box.maxX);
    bounds.maxY = std::max(bounds.maxY, box.maxY);
}

// The cheap test on box and anchor runs first, so outlines are sampled only for pairs that pass
// it. Entries without a path neither hold nor are held here.
bool CQN_VeskCutObjectSorterEntry::Contains(const CQN_VeskCutObjectSorterEntry& other) const
{
    return path != nullptr && other.path != nullptr && path->MayContainPath(*other.path) &&
           CQN_VeskPath::OutlineHolds(Outline(), other.Outline().Points());
}

// Sampled on first use and then kept, because nesting compares one path with many others. The
// ready flag is set even without a path, which yields an empty outline. ForgetOutlines must run
// before a changed path is compared again.
const CQN_VeskPathOutline& CQN_VeskCutObjectSorterEntry::Outline() const
{
    if (!outlineReady_ && path != nullptr) {
        std::vector<CQN_Point> points;
        path->SampleOutline(points);
        outline_ = CQN_VeskPathOutline(std::move(points));
    }
    outlineReady_ = true;
    return outline_;
}

// Creates the bucket on first use. Code that only wants to know whether there are children tests
// `children_` instead, which leaves leaf entries without a bucket.
CQN_VeskCutObjectSorterBucket& CQN_VeskCutObjectSorterEntry::Children()
{
    if (children_ == nullptr)
        children_ = std::make_unique<CQN_VeskCutObjectSorterBucket>(this);
    return *children_;
}

// Passes the entry down to the first child that accepts it and nests it here only when none does.
// With A around B and a new C inside B, A hands C to B, and C ends up under B. The entry must
// still sit in a bucket, since Nest takes it from there.
bool CQN_VeskCutObjectSorterEntry::Adopt(CQN_VeskCutObjectSorterEntry* other)
{
    if (other == nullptr || other == this || !Contains(*other))
        return false;
    if (children_ != nullptr)
        for (CQN_VeskCutObjectSorterEntry* child : children_->MayContain(*other))
            if (child != other && child->Adopt(other))
                return true;
    Nest(other, false);
    return true;
}

// Moves `other` under this entry, then moves those siblings that lie inside `other` one level
// further down. With C and D under A, nesting a B that surrounds only C gives A the children D and
// B, and B the child C.
void CQN_VeskCutObjectSorterEntry::Nest(CQN_VeskCutObjectSorterEntry* other, bool compoundsOnly)
{
    // This leaves a hole in the bucket `other` came from; Insert or InsertCompound closes it once
    // the adoption has returned.
    std::unique_ptr<CQN_VeskCutObjectSorterEntry> owned = other->parentBucket_->Take(*other);
    CQN_VeskCutObjectSorterBucket& kids = Children();
    kids.Append(std::move(owned));
    bool moved = false;
    // The candidates are a separate list and Take leaves holes instead of shifting entries, so
    // moving children out does not disturb this loop. CloseUp has to wait until it ends.
    for (CQN_VeskCutObjectSorterEntry* c :
         compoundsOnly ? kids.CompoundsWithin(*other) : kids.MayBeWithin(*other)) {
        // The look-ups only narrow the choice; Contains makes the decision.
        if (c == other || (compoundsOnly && !c->IsCompound()) || !other->Contains(*c))
            continue;
        other->Children().Append(kids.Take(*c));
        moved = true;
    }
    kids.CloseUp();
    if (moved)
        kids.RecomputeOwnerBounds();
}

void CQN_VeskCutObjectSorterEntry::EmitChildren(const CQN_VeskCutPointMapping& mapping,
                                                CQN_VeskCommandBuilderBase& builder)
{
    if (children_ == nullptr)
        return;
    // The log is handed down at emission time, level by level, so it need not be known while
    // filing.
    children_->log = log;
    children_->EmitAll(mapping, builder);
}

// Writes the children, then the action, the tool data and preset, and last the path. The builder
// keeps state between entries, so this order decides which settings a path is written under.
void CQN_VeskCutObjectSorterEntry::Emit(const CQN_VeskCutPointMapping& mapping,
                                        CQN_VeskCommandBuilderBase& builder, std::uint32_t flags)
{
    // Inner paths go out before the path that holds them, unless the caller asks for this entry's
    // own commands only.
    if ((flags & kOwnCommandsOnly) == 0)
        EmitChildren(mapping, builder);
    builder.log = log;
    if (log != nullptr)
        log->Printf("GetUSBCommands %d", static_cast<int>(action));
    switch (action) {
    case SortAction::Cut:
        builder.ActionCut();
        break;
    case SortAction::Draw:
        builder.ActionDraw();
        break;
    case SortAction::FlexCutSumma:
        builder.ActionFlexCutSumma();
        break;
    case SortAction::FlexCutDorsk:
        builder.ActionFlexCutDorsk();
        break;
    case SortAction::EngraveImage:
        // An image is finished here: it gets no tool data, preset or path commands, and may
        // therefore have no path.
        builder.EngraveImage(object, mapping);
        return;
    default:
        break;
    }
    builder.SetToolData(toolData);
    builder.SetMaterialPreset(materialPreset);
    // Score and creasing are announced only after the tool data and preset are set, which is why
    // the switch above passes over them.
    if (action == SortAction::Score)
        builder.ActionScore();
    else if (action == SortAction::Creasing)
        builder.ActionCreasing();
    if (path == nullptr)
        return;
    if (action == SortAction::Draw) {
        // Drawn paths are written with this setting off. The builder is shared with the entries
        // that follow, so the former value is put back.
        const bool saved = builder.curveStepFromQuality;
        builder.curveStepFromQuality = false;
        (void)PathUSBCommands(*path, mapping, builder);
        builder.curveStepFromQuality = saved;
    } else {
        (void)PathUSBCommands(*path, mapping, builder);
    }
}

// Boxes alone decide, not outlines: a compound can take another one that lies within its box but
// outside its shapes.
bool CQN_VeskCutObjectSorterEntryCompound::Contains(const CQN_VeskCutObjectSorterEntry& other) const
{
    return BoxHolds(bounds, other.bounds);
}

// The counterpart of Adopt for compounds: it descends through compound children only and ignores
// plain ones. The cast relies on CompoundsHolding returning nothing but compounds.
bool CQN_VeskCutObjectSorterEntryCompound::AdoptCompound(CQN_VeskCutObjectSorterEntry* other)
{
    if (other == nullptr || other == this || !other->IsCompound() || !Contains(*other))
        return false;
    for (CQN_VeskCutObjectSorterEntry* child : Children().CompoundsHolding(*other))
        if (child != other && static_cast<CQN_VeskCutObjectSorterEntryCompound*>(child)->AdoptCompound(other))
            return true;
    Nest(other, true);
    return true;
}

// Sends no action, tool data or preset of its own; each path entry below sets these for itself.
void CQN_VeskCutObjectSorterEntryCompound::Emit(const CQN_VeskCutPointMapping& mapping,
                                                CQN_VeskCommandBuilderBase& builder, std::uint32_t flags)
{
    if ((flags & kOwnCommandsOnly) == 0)
        EmitChildren(mapping, builder);
    if (path != nullptr)
        (void)PathUSBCommands(*path, mapping, builder);
}

// --- buckets: filing ------------------------------------------------------------------

/// R-trees over the entries of a bucket, so that nesting compares a path
/// only with the paths that can hold it or lie within it. A plain entry whose
/// curve box is exact holds a path only when that box, slightly widened,
/// holds the path's first anchor (`CQN_VeskPath::MayContainPath`): `holders`
/// files those boxes and is asked for the boxes at an anchor; `anchors` files
/// the first anchors and is asked for those inside a box. Compounds hold by
/// their boxes: `compounds` files those boxes (asked at a box's lower corner)
/// and `corners` their lower corners (asked inside a box); a compound whose
/// box changes while filed drops the index of its bucket. Entries that the
/// trees cannot answer for (paths without an anchor, boxes at the limit of
/// the curve bounds, numbers that are not finite, a compound without paths)
/// are kept aside and always offered. An entry that leaves the bucket stays
/// filed; a look-up drops it.
struct CQN_VeskCutObjectSorterBucket::BoxIndex
{
    using Point = boost::geometry::model::point<double, 2, boost::geometry::cs::cartesian>;
    using Box = boost::geometry::model::box<Point>;
    using Params = boost::geometry::index::quadratic<16>;

    // Reads the entry's path and box as they are now. Later changes are not followed, so a changed
    // compound box has to be reported through BoundsChanged.
    void Add(CQN_VeskCutObjectSorterEntry* entry)
    {
        if (entry->IsCompound()) {
            const CQN_VeskSortBounds& b = entry->bounds;
            if (IsIndexable(b)) {
                compounds.insert({Box(Point(b.minX, b.minY), Point(b.maxX, b.maxY)), entry});
                corners.insert({Point(b.minX, b.minY), entry});
            } else {
                // Filed in two lists because different look-ups read them: MayContain asks the
                // loose holders, the two compound look-ups ask the loose compounds.
                looseHolders.push_back(entry);
                looseCompounds.push_back(entry);
            }
            return;
        }
        const CQN_VeskPath* path = entry->path;
        if (path == nullptr)
            return; // a plain entry without a path neither holds nor lies within
        const CQN_VeskBounds& box = path->GetBounds();
        // The two roles are filed independently: an entry may be found by its box as a holder and
        // still be a loose anchor, or the other way round.
        if (path->HasExactCurveBox() && IsFinite(box)) {
            // Widened slightly beyond the margin of the exact test, so rounding can add a needless
            // candidate but not lose a real one.
            const CQN_VeskBounds reach = box.Inflated(kIndexReach);
            holders.insert({Box(Point(reach.x0, reach.y0), Point(reach.x1, reach.y1)), entry});
        } else {
            looseHolders.push_back(entry);
        }
        CQN_Point at;
        if (path->GetContainmentAnchor(at) && std::isfinite(at.x) && std::isfinite(at.y))
            anchors.insert({Point(at.x, at.y), entry});
        else
            looseAnchors.push_back(entry);
    }

    boost::geometry::index::rtree<std::pair<Box, CQN_VeskCutObjectSorterEntry*>, Params> holders;
    boost::geometry::index::rtree<std::pair<Point, CQN_VeskCutObjectSorterEntry*>, Params> anchors;
    boost::geometry::index::rtree<std::pair<Box, CQN_VeskCutObjectSorterEntry*>, Params> compounds;
    boost::geometry::index::rtree<std::pair<Point, CQN_VeskCutObjectSorterEntry*>, Params> corners;
    std::vector<CQN_VeskCutObjectSorterEntry*> looseHolders;
    std::vector<CQN_VeskCutObjectSorterEntry*> looseAnchors;
    std::vector<CQN_VeskCutObjectSorterEntry*> looseCompounds;

    // A box of no extent, so that a point can be put to the same intersection query as a box.
    static Box PointBox(double x, double y) { return Box(Point(x, y), Point(x, y)); }
};

namespace {

/// Hands every entry of the tree whose box meets `box` to the keeper.
template <class Tree, class Box, class Keep> void KeepHits(const Tree& tree, const Box& box, const Keep& keep)
{
    namespace bgi = boost::geometry::index;
    // `intersects` counts touching borders, which agrees with BoxHolds accepting shared edges.
    for (auto it = tree.qbegin(bgi::intersects(box)); it != tree.qend(); ++it)
        keep(it->second);
}

template <class Keep>
void KeepAll(const std::vector<CQN_VeskCutObjectSorterEntry*>& entries, const Keep& keep)
{
    for (CQN_VeskCutObjectSorterEntry* e : entries)
        keep(e);
}

} // namespace

// Turns raw hits into candidates in bucket order. `offer` receives the filter and may pass it the
// same entry more than once.
template <class Offer>
std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::Gather(const CQN_VeskCutObjectSorterEntry& entry, Offer&& offer) const
{
    std::vector<CQN_VeskCutObjectSorterEntry*> found;
    offer([&](CQN_VeskCutObjectSorterEntry* e) {
        // The trees are not updated when an entry leaves, so hits that now belong to another
        // bucket are dropped here. This reads the entry, so one that was taken out must stay alive
        // as long as the index does.
        if (e != &entry && e->parentBucket_ == this)
            found.push_back(e);
    });
    SortBySlot(found, [](auto* e) { return e->slot_; });
    return found;
}

CQN_VeskCutObjectSorterBucket::CQN_VeskCutObjectSorterBucket(CQN_VeskCutObjectSorterEntry* owner)
    : owner_(owner)
{
}

CQN_VeskCutObjectSorterBucket::~CQN_VeskCutObjectSorterBucket() = default;

void CQN_VeskCutObjectSorterBucket::Clear()
{
    entries_.clear();
    holes_ = 0;
    // The trees hold bare pointers to the entries just destroyed and must go with them.
    index_.reset();
}

// Built on the first look-up after the count reaches `kIndexFrom`: at 23 entries the result is
// null and callers scan, at 24 the trees are made. After that Append keeps them up to date, and
// they remain even if the count falls again.
const CQN_VeskCutObjectSorterBucket::BoxIndex* CQN_VeskCutObjectSorterBucket::Index() const
{
    if (index_ == nullptr && Count() >= kIndexFrom) {
        index_ = std::make_unique<BoxIndex>();
        for (const auto& e : entries_)
            if (e != nullptr)
                index_->Add(e.get());
    }
    return index_.get();
}

// The plain scan used when the index cannot answer. It also returns bucket order, so the outcome
// of nesting does not depend on which route was taken.
std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::AllBut(const CQN_VeskCutObjectSorterEntry& entry) const
{
    std::vector<CQN_VeskCutObjectSorterEntry*> all;
    all.reserve(Count());
    for (const auto& e : entries_)
        if (e != nullptr && e.get() != &entry)
            all.push_back(e.get());
    return all;
}

// Names the entries that could hold this one; the caller still has to test each. Falls back to the
// full list for a compound, or a path without a usable anchor.
std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::MayContain(const CQN_VeskCutObjectSorterEntry& entry) const
{
    CQN_Point at;
    const BoxIndex* index = Index();
    if (index == nullptr || entry.IsCompound() || entry.path == nullptr ||
        !entry.path->GetContainmentAnchor(at) || !std::isfinite(at.x) || !std::isfinite(at.y))
        return AllBut(entry);
    return Gather(entry, [&](const auto& keep) {
        KeepAll(index->looseHolders, keep);
        if (IsIndexable(entry.bounds)) {
            // A box that holds this one must also hold its lower corner, so asking at that point
            // misses none.
            KeepHits(index->compounds, BoxIndex::PointBox(entry.bounds.minX, entry.bounds.minY), keep);
        } else {
            // Without a proper box there is no corner to ask at, so every filed compound is
            // offered.
            for (const auto& [box, e] : index->compounds)
                keep(e);
        }
        KeepHits(index->holders, BoxIndex::PointBox(at.x, at.y), keep);
    });
}

// The reverse of MayContain: names the entries whose anchor lies in this path's widened box.
// Compounds are not filed by anchor, so the index does not offer them; a plain entry holds only
// entries that have a path.
std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::MayBeWithin(const CQN_VeskCutObjectSorterEntry& entry) const
{
    const BoxIndex* index = Index();
    if (index == nullptr || entry.IsCompound() || entry.path == nullptr || !entry.path->HasExactCurveBox() ||
        !IsFinite(entry.path->GetBounds()))
        return AllBut(entry);
    const CQN_VeskBounds reach = entry.path->GetBounds().Inflated(kIndexReach);
    return Gather(entry, [&](const auto& keep) {
        KeepAll(index->looseAnchors, keep);
        KeepHits(index->anchors,
                 BoxIndex::Box(BoxIndex::Point(reach.x0, reach.y0), BoxIndex::Point(reach.x1, reach.y1)),
                 keep);
    });
}

std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::AllCompoundsBut(const CQN_VeskCutObjectSorterEntry& entry) const
{
    std::vector<CQN_VeskCutObjectSorterEntry*> all = AllBut(entry);
    std::erase_if(all, [](auto* e) { return !e->IsCompound(); });
    return all;
}

// For a box from (20, 30) to (150, 60), a compound from (0, 0) to (100, 100) is offered because it
// holds the corner (20, 30). Contains then rejects it, as 150 lies beyond 100.
std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::CompoundsHolding(const CQN_VeskCutObjectSorterEntry& entry) const
{
    const BoxIndex* index = Index();
    if (index == nullptr || !IsIndexable(entry.bounds))
        return AllCompoundsBut(entry);
    return Gather(entry, [&](const auto& keep) {
        KeepAll(index->looseCompounds, keep);
        KeepHits(index->compounds, BoxIndex::PointBox(entry.bounds.minX, entry.bounds.minY), keep);
    });
}

// Any compound inside the box has its lower corner there too. One that starts inside and reaches
// out is also offered and is left for Contains to refuse.
std::vector<CQN_VeskCutObjectSorterEntry*>
CQN_VeskCutObjectSorterBucket::CompoundsWithin(const CQN_VeskCutObjectSorterEntry& entry) const
{
    const BoxIndex* index = Index();
    if (index == nullptr || !IsIndexable(entry.bounds))
        return AllCompoundsBut(entry);
    const CQN_VeskSortBounds& b = entry.bounds;
    return Gather(entry, [&](const auto& keep) {
        KeepAll(index->looseCompounds, keep);
        KeepHits(index->corners,
                 BoxIndex::Box(BoxIndex::Point(b.minX, b.minY), BoxIndex::Point(b.maxX, b.maxY)), keep);
    });
}

// Only compounds are filed by `bounds`; plain entries are filed by the box of their path, so a
// change to theirs needs no action. The next look-up that needs an index builds a new one.
void CQN_VeskCutObjectSorterBucket::BoundsChanged(const CQN_VeskCutObjectSorterEntry& entry)
{
    if (entry.IsCompound() && entry.parentBucket_ != nullptr)
        entry.parentBucket_->index_.reset();
}

void CQN_VeskCutObjectSorterBucket::ClearDone()
{
    for (const auto& e : entries_)
        if (e != nullptr) {
            e->done = false;
            if (e->children_ != nullptr)
                e->children_->ClearDone();
        }
}

// Goes through the whole tree and drops the indexes as well. Anything compared afterwards is
// sampled and filed afresh.
void CQN_VeskCutObjectSorterBucket::ForgetOutlines()
{
    for (const auto& e : entries_)
        if (e != nullptr) {
            e->outline_ = {};
            e->outlineReady_ = false;
            if (e->children_ != nullptr)
                e->children_->ForgetOutlines();
        }
    index_.reset();
}

std::vector<CQN_VeskCutObjectSorterEntry*> CQN_VeskCutObjectSorterBucket::Entries() const
{
    std::vector<CQN_VeskCutObjectSorterEntry*> out;
    out.reserve(Count());
    for (const auto& e : entries_)
        if (e != nullptr)
            out.push_back(e.get());
    return out;
}

void CQN_VeskCutObjectSorterBucket::Append(std::unique_ptr<CQN_VeskCutObjectSorterEntry> entry)
{
    // Must come before the move below, which empties `entry`.
    if (index_ != nullptr)
        index_->Add(entry.get());
    entry->parentBucket_ = this;
    // The size counts holes too, so the slot is the true position in `entries_`.
    entry->slot_ = entries_.size();
    entries_.push_back(std::move(entry));
}

// Leaves a null in place so that the other slots stay valid: taking B from A, B, C leaves C at
// slot 2 until CloseUp moves it to 1. The entry must belong to this bucket. Callers run CloseUp
// when they have finished taking.
std::unique_ptr<CQN_VeskCutObjectSorterEntry>
CQN_VeskCutObjectSorterBucket::Take(CQN_VeskCutObjectSorterEntry& entry)
{
    std::unique_ptr<CQN_VeskCutObjectSorterEntry> owned = std::move(entries_[entry.slot_]);
    ++holes_;
    owned->parentBucket_ = nullptr;
    return owned;
}

// Renumbers the slots after removing the holes. The index can stay, since it stores entries and
// not slots.
void CQN_VeskCutObjectSorterBucket::CloseUp()
{
    if (holes_ == 0)
        return;
    std::erase(entries_, nullptr);
    holes_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->slot_ = i;
}

void CQN_VeskCutObjectSorterBucket::RecomputeOwnerBounds()
{
    if (owner_ == nullptr)
        return;
    const CQN_VeskSortBounds was = owner_->bounds;
    // Starts again from the empty box, because Widen can only grow a box and never shrink it.
    owner_->bounds = CQN_VeskSortBounds{};
    for (const auto& e : entries_)
        if (e != nullptr)
            owner_->Widen(e->bounds);
    const CQN_VeskSortBounds& now = owner_->bounds;
    // Reported only on a real change, as each report costs the parent bucket its index.
    if (now.minX != was.minX || now.minY != was.minY || now.maxX != was.maxX || now.maxY != was.maxY)
        BoundsChanged(*owner_);
}

// Tries to place the new entry inside an existing one, and otherwise lets it gather up the entries
// that it holds itself. Without SortInnerPathsFirst it is only appended and counted into the
// parent's box.
void CQN_VeskCutObjectSorterBucket::Insert(std::unique_ptr<CQN_VeskCutObjectSorterEntry> entry,
                                           CQN_VeskCutObjectSorterEntry* parent, std::uint32_t options)
{
    const bool nest = (options & SortInnerPathsFirst) != 0;
    CQN_VeskCutObjectSorterEntry* added = entry.get();
    // Has to be read before the append. It decides whether the parent's box is replaced or
    // widened.
    const bool wasEmpty = IsEmpty();
    // Appended before it is offered, since adoption takes the entry out of the bucket it sits in.
    Append(std::move(entry));
    // Offered in bucket order, the first container that takes the entry ends
    // the insert; only the entries the index names can take it.
    if (nest)
        for (CQN_VeskCutObjectSorterEntry* e : MayContain(*added))
            if (e->Adopt(added)) {
                // Adoption moved the entry away and left a hole. The parent's box is not touched
                // on this route.
                CloseUp();
                return;
            }
    if (parent != nullptr) {
        if (wasEmpty)
            parent->bounds = added->bounds;
        else
            parent->Widen(added->bounds);
        BoundsChanged(*parent);
    }
    if (!nest)
        return;
    bool moved = false;
    // Nothing here took the new entry, so the question is turned round: existing entries that lie
    // inside it become its children.
    for (CQN_VeskCutObjectSorterEntry* e : MayBeWithin(*added))
        if (added->Contains(*e)) {
            added->Children().Append(Take(*e));
            moved = true;
        }
    CloseUp();
    if (moved)
        RecomputeOwnerBounds();
}

// Nests compounds by box whatever SortInnerPathsFirst says; that option governs only the paths
// inside them. The compound must be filled beforehand, as its box decides the place. Of two with
// equal boxes, the one filed earlier becomes the outer one.
void CQN_VeskCutObjectSorterBucket::InsertCompound(std::unique_ptr<CQN_VeskCutObjectSorterEntry> compound)
{
    CQN_VeskCutObjectSorterEntry* added = compound.get();
    Append(std::move(compound));
    // In bucket order, the first compound that takes the new one ends it.
    for (CQN_VeskCutObjectSorterEntry* e : CompoundsHolding(*added))
        if (static_cast<CQN_VeskCutObjectSorterEntryCompound*>(e)->AdoptCompound(added)) {
            CloseUp();
            return;
        }
    bool moved = false;
    for (CQN_VeskCutObjectSorterEntry* e : CompoundsWithin(*added))
        if (added->Contains(*e)) {
            added->Children().Append(Take(*e));
            moved = true;
        }
    CloseUp();
    if (moved)
        RecomputeOwnerBounds();
}

void CQN_VeskCutObjectSorterBucket::EmitAll(const CQN_VeskCutPointMapping& mapping,
                                            CQN_VeskCommandBuilderBase& builder)
{
    // The loop below does not test for null, so the holes have to be gone first.
    CloseUp();
    for (const auto& e : entries_) {
        e->log = log;
        e->Emit(mapping, builder, 0);
    }
}

// `order` must name each entry exactly once: one left out would be destroyed with the old list,
// and one named twice would leave a null.
void CQN_VeskCutObjectSorterBucket::Reorder(const std::vector<CQN_VeskCutObjectSorterEntry*>& order)
{
    std::vector<std::unique_ptr<CQN_VeskCutObjectSorterEntry>> sorted;
    sorted.reserve(order.size());
    for (CQN_VeskCutObjectSorterEntry* e : order)
        sorted.push_back(std::move(entries_[e->slot_]));
    entries_ = std::move(sorted);
    holes_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->slot_ = i;
}

// Orders the children where the options ask for it, then this level by the chosen strategy, and
// last brings compounds to the front.
void CQN_VeskCutObjectSorterBucket::Sort(const CQN_VeskCutObjectSorter& sorter, int depth)
{
    CloseUp();
    // ClearDone already covers the whole tree, so the deeper calls made below with a higher depth
    // need not repeat it.
    if (depth == 0)
        ClearDone();
    const std::uint32_t options = sorter.Options();
    if ((options & SortInnerPathsFirst) != 0) {
        for (const auto& e : entries_)
            if (e->children_ != nullptr)
                e->children_->Sort(sorter, depth + 1);
    } else if ((options & SortKeepCompoundPaths) != 0) {
        // Unordered, a compound's children stay in filing order, where an
        // object nested inside it follows its own paths; it is cut first.
        for (const auto& e : entries_)
            if (e->children_ != nullptr)
                e->children_->PutCompoundsFirst(true);
    }
    switch (sorter.Strategy()) {
    case SortStrategy::RowsDown:
    case SortStrategy::RowsUp:
    case SortStrategy::ColumnsRight:
    case SortStrategy::ColumnsLeft:
        OrderByWalk(sorter);
        break;
    case SortStrategy::LayerAscending:
        OrderByLayer(sorter, false);
        break;
    case SortStrategy::LayerDescending:
        OrderByLayer(sorter, true);
        break;
    }
    // This comes after the strategy, whose order survives within the compounds and within the
    // rest.
    if ((options & SortKeepCompoundPaths) != 0)
        PutCompoundsFirst(false);
}

void CQN_VeskCutObjectSorterBucket::PutCompoundsFirst(bool nested)
{
    CloseUp();
    std::vector<CQN_VeskCutObjectSorterEntry*> order = Entries();
    // Stable, so p1, c1, p2, c2 becomes c1, c2, p1, p2.
    std::stable_partition(order.begin(), order.end(), [](auto* e) { return e->IsCompound(); });
    Reorder(order);
    // Descends only through compounds; what is nested under plain entries keeps its order.
    if (nested)
        for (const auto& e : entries_)
            if (e->IsCompound() && e->children_ != nullptr)
                e->children_->PutCompoundsFirst(true);
}

void CQN_VeskCutObjectSorterBucket::OrderByLayer(const CQN_VeskCutObjectSorter& sorter, bool descending)
{
    // Equal numbers (the paths of one object) keep their bucket order, so the
    // same design always cuts in the same order.
    std::vector<CQN_VeskCutObjectSorterEntry*> order = Entries();
    // Order numbers 3, 1, 3 become 1, 3, 3 ascending and 3, 3, 1 descending; in both cases the two
    // entries numbered 3 stay in filing order.
    std::stable_sort(order.begin(), order.end(), [descending](auto* a, auto* b) {
        return descending ? a->orderNumber > b->orderNumber : a->orderNumber < b->orderNumber;
    });
    Reorder(order);
    // Children are sorted by layer too, even when SortInnerPathsFirst is off. Depth 0 makes each
    // child bucket clear its own `done` marks.
    for (const auto& e : entries_)
        if (e->children_ != nullptr)
            e->children_->Sort(sorter, 0);
}

// --- the sorter -------------------------------------------------------------------------

CQN_VeskCutObjectSorter::CQN_VeskCutObjectSorter(const CQN_VeskDocument* document, CQN_VeskCutter* brand)
    : materialPresetsInUse(document != nullptr && document->cut_order.material_presets_in_use),
      document_(document), brand_(brand)
{
    // Filled here once, as later code uses the buckets without testing for null.
    for (auto& bucket : buckets_)
        bucket = std::make_unique<CQN_VeskCutObjectSorterBucket>();
}

CQN_VeskCutObjectSorter::~CQN_VeskCutObjectSorter() = default;

int CQN_VeskCutObjectSorter::OriginCorner() const
{
    return brand_ != nullptr ? brand_->GetOriginCorner() : 0;
}

// Translates the settings into a strategy and option bits. Bits are only added, and the strategy
// is written only when the order determines one, so the caller has to initialise both.
void CQN_VeskCutObjectSorter::ResolveOrder(const CQN_VeskCutOrderSettings& settings, SortStrategy& strategy,
                                           std::uint32_t& options)
{
    const int k = OriginCorner();
    const bool vertical = document_ != nullptr && document_->orientation == MatOrientation::Vertical;
    const bool near = k == 0 || k == 1;
    const bool cornerKnown = k >= 0 && k <= 3;
    switch (settings.order) {
    case CutOrder::ClosestToOrigin:
        // With corner 0, a vertical mat gives RowsDown and any other mat ColumnsRight; with corner
        // 2 they become RowsUp and ColumnsLeft. An unknown corner leaves the caller's strategy in
        // place.
        if (cornerKnown)
            strategy = vertical ? (near ? SortStrategy::RowsDown : SortStrategy::RowsUp)
                                : (near ? SortStrategy::ColumnsRight : SortStrategy::ColumnsLeft);
        break;
    case CutOrder::FarthestFromOrigin:
        options |= SortFarthestFirst;
        if (cornerKnown)
            strategy = vertical ? (near ? SortStrategy::RowsUp : SortStrategy::RowsDown)
                                : (near ? SortStrategy::ColumnsLeft : SortStrategy::ColumnsRight);
        break;
    case CutOrder::BackToFront:
        strategy = SortStrategy::LayerAscending;
        break;
    case CutOrder::FrontToBack:
        strategy = SortStrategy::LayerDescending;
        break;
    }
    if (brand_ != nullptr && brand_->GetCurrentSettings() != nullptr &&
        brand_->GetCurrentSettings()->tool_holder_count > 1)
        options |= SortDrawBucket;
    // These bits also steer the filing in SortObjects, not just the sorting.
    if (settings.inner_paths_first)
        options |= SortInnerPathsFirst;
    if (settings.keep_compound_paths)
        options |= SortKeepCompoundPaths;
    if (settings.minimize_roller)
        options |= SortMinimizeRoller;
    // A negative threshold means that the present one stays.
    if (settings.roller_threshold >= 0)
        rollerThreshold_ = settings.roller_threshold;
}

// Starts from empty buckets, so it can be called again. Strategy and options are stored first
// because AddObject and Sort read them from the sorter.
void CQN_VeskCutObjectSorter::SortObjects(SortStrategy strategy, std::uint32_t options)
{
    for (auto& bucket : buckets_)
        bucket->Clear();
    strategy_ = strategy;
    options_ = options;
    for (CQN_VeskObject* object : objects)
        AddObject(object);
    // Nesting is finished at this point, so the sampled outlines can be released before sorting.
    for (auto& bucket : buckets_)
        bucket->ForgetOutlines();
    for (const int index : {1, 2, 4, 3, 0})
        buckets_[static_cast<std::size_t>(index)]->Sort(*this, 0);
}

void CQN_VeskCutObjectSorter::AddObject(CQN_VeskObject* object)
{
    if (object == nullptr)
        return;
    // A group is replaced by its children at any depth and files nothing for itself.
    if (object->HasChildren()) {
        for (const auto& child : object->Children())
            AddObject(child.get());
        return;
    }
    if (object->GetKind() == ObjectKind::Image && (options_ & SortEngraveImages) != 0) {
        auto entry = std::make_unique<CQN_VeskCutObjectSorterEntry>();
        entry->action = SortAction::EngraveImage;
        entry->orderNumber = object->draw_order;
        entry->object = object;
        const CQN_VeskPathList& paths = object->GetPathList();
        // The path may be null, which does not stop the engraving: Emit returns for images before
        // it looks at the path.
        entry->path = paths.IsEmpty() ? nullptr : paths.GetPath(0);
        const CQN_VeskBounds box = object->GetBounds();
        entry->bounds = {box.x0, box.y0, box.x1, box.y1};
        buckets_[0]->Insert(std::move(entry), nullptr, options_);
        return;
    }
    CutStyle style = CutStyle::Cut;
    (void)object->GetCutStyle(style);
    SortAction action = SortAction::Cut;
    int bucket = 0;
    // Chooses action and bucket separately. Without SortScoreBuckets a score line goes to bucket 0
    // among the cuts but keeps its Score action. Plain cuts take the default: Cut in bucket 0.
    switch (style) {
    case CutStyle::Draw:
        action = SortAction::Draw;
        bucket = (options_ & SortDrawBucket) != 0 ? 1 : 0;
        break;
    case CutStyle::Score:
        action = SortAction::Score;
        bucket = (options_ & SortScoreBuckets) != 0 ? 2 : 0;
        break;
    case CutStyle::FlexCut:
        action = SortAction::FlexCutSumma;
        bucket = 3;
        break;
    case CutStyle::FlexCutDorsk:
        action = SortAction::FlexCutDorsk;
        bucket = 3;
        break;
    case CutStyle::Creasing:
        action = SortAction::Creasing;
        bucket = (options_ & SortScoreBuckets) != 0 ? 4 : 0;
        break;
    case CutStyle::None:
        // Bucket 5 is neither sorted nor emitted, so these objects produce no commands.
        bucket = 5;
        break;
    default:
        break;
    }
    CQN_VeskPathListReference paths;
    object->CollectCutPaths(paths);
    CQN_VeskCutMaterialPreset* preset = nullptr;
    if (brand_ != nullptr && object->GetMaterialPreset() != nullptr) {
        // Looks up the cutter's own preset that matches the object's. A negative index means there
        // is none, and the entry is filed without a preset.
        const int index = brand_->FindMaterialPresetIndex(object->GetMaterialPreset());
        if (index >= 0)
            preset = brand_->GetMaterialPresetAt(index);
    }
    CQN_VeskCutterSettingsToolData* toolData = object->tool_data.get();
    // Tool data that the job holds for this object takes precedence over the object's own.
    if (job != nullptr)
        if (CQN_VeskCutterSettingsToolData* own = job->ShapeToolData(object))
            toolData = own;
    AddObjectPaths(paths, action, toolData, preset, object->GetTool(), object->draw_order,
                   *buckets_[static_cast<std::size_t>(bucket)]);
}

void CQN_VeskCutObjectSorter::AddObjectPaths(const CQN_VeskPathList& paths, SortAction action,
                                             CQN_VeskCutterSettingsToolData* toolData,
                                             CQN_VeskCutMaterialPreset* preset, std::int32_t tool,
                                             std::int32_t orderNumber, CQN_VeskCutObjectSorterBucket& bucket)
{
    if (paths.IsEmpty())
        return;
    // Gives the entries of one object the same settings and order number; the stable layer sort
    // relies on this to keep them in filing order.
    const auto fill = [&](CQN_VeskCutObjectSorterEntry& e, bool withPreset) {
        e.action = action;
        e.tool = tool;
        e.toolData = toolData;
        e.orderNumber = orderNumber;
        if (withPreset)
            e.materialPreset = preset;
    };
    // With this option the object becomes one compound whose children are its paths, which keeps
    // them together when whole compounds are ordered.
    if ((options_ & SortKeepCompoundPaths) != 0) {
        auto compound = std::make_unique<CQN_VeskCutObjectSorterEntryCompound>();
        fill(*compound, true);
        for (std::size_t i = 0; i < paths.GetCount(); ++i) {
            auto entry = std::make_unique<CQN_VeskCutObjectSorterEntry>();
            fill(*entry, true);
            if (!entry->SetPath(paths.GetPath(i)))
                continue;
            // Passing the compound as parent makes its box grow with each path that stays at its
            // top level.
            compound->Children().Insert(std::move(entry), compound.get(), options_);
        }
        // Inserted only now, when its box covers the paths, because that box decides where it
        // nests.
        bucket.InsertCompound(std::move(compound));
        return;
    }
    for (std::size_t i = 0; i < paths.GetCount(); ++i) {
        auto entry = std::make_unique<CQN_VeskCutObjectSorterEntry>();
        // Unlike in a compound, the preset is passed on only when the document uses material
        // presets.
        fill(*entry, materialPresetsInUse);
        if (!entry->SetPath(paths.GetPath(i)))
            continue;
        bucket.Insert(std::move(entry), nullptr, options_);
    }
}

bool CQN_VeskCutObjectSorter::EmitCommands(const CQN_VeskCutPointMapping& mapping,
                                           CQN_VeskCommandBuilderBase& builder)
{
    // The order in which the kinds of work are done: separately filed drawing, scoring and
    // creasing first, then the general bucket with the cuts, and the flex cuts last. It differs
    // from the order in which SortObjects sorts the buckets.
    for (const int index : {1, 2, 4, 0, 3}) {
        CQN_VeskCutObjectSorterBucket& bucket = *buckets_[static_cast<std::size_t>(index)];
        if (bucket.IsEmpty() && index != 0)
            continue;
        bucket.log = log;
        bucket.EmitAll(mapping, builder);
    }
    return true;
}
