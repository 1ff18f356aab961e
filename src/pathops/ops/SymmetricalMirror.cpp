/*
 * Makes objects symmetrical about an upright or level axis by keeping the part of each path on one
 * side and adding its mirror image. Mirror converts the listed objects to paths, then calls
 * MirrorObject on each, which recurses through groups and crossed texts, splits path by path and
 * either refills the object or replaces it. Replacements are gathered in a batch during this walk
 * and put in place together afterwards, while RenameSource keeps the source list pointing at the
 * new objects. The axis, the settings and the splitter's region are members that must be set
 * before the walk starts.
 */
#include "pathops/ops/SymmetricalMirror.h"

#include "pathops/ObjectUtilsPath.h"
#include "pathops/ObjectUtilsPathSegmentJoin.h"

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "model/weed/ObjectWeedBox.h"

#include "foundation/color/Color.h"

#include <algorithm>
#include <cmath>

namespace {

/// Joined pieces whose ends meet again are whole outlines.
void CloseMeetingEnds(CQN_VeskPathList& list)
{
    // Only the flag is set; no node is moved or dropped. The limit of 0.8 internal units holds for
    // x and y separately: ends at (10, 10) and (10.5, 10.7) close, ends at (10, 10) and (10.9, 10)
    // do not. Paths with fewer than three nodes stay open.
    for (const auto& path : list.Paths()) {
        const std::size_t n = path->GetNodeCount();
        if (path->closed || n < 3)
            continue;
        const CQN_VeskPathNode& first = *path->GetNode(0);
        const CQN_VeskPathNode& last = *path->GetNode(n - 1);
        if (std::fabs(first.x - last.x) < 0.8 && std::fabs(first.y - last.y) < 0.8)
            path->closed = true;
    }
}

// A snapshot of the children. MirrorObject may replace a child while the caller loops, which could
// upset a loop over Children() itself.
std::vector<CQN_VeskObject*> ChildrenOf(CQN_VeskObject& object)
{
    std::vector<CQN_VeskObject*> children;
    for (const auto& c : object.Children())
        children.push_back(c.get());
    return children;
}

} // namespace

int CQN_VeskObjectUtilsSymmetricalMirror::Mirror(const CQN_Point& pInches, const CQN_Point& qInches,
                                                 const MirrorSettings& settings)
{
    CQN_VeskObjectUtilsPath convert;
    for (CQN_VeskObject* s : sources)
        if (s)
            convert.AddObject(s, 0);
    convert.ConvertToPaths();
    // Objects it replaced have left its sources; their replacements are listed apart.
    // Members converted inside a converted group stay in it and are
    // mirrored with it, not once more on their own.
    std::vector<CQN_VeskObject*> converted = convert.Sources();
    converted.insert(converted.end(), convert.Created().begin(), convert.Created().end());
    CQN_VeskPointerSet<CQN_VeskObject> listed(converted.size());
    for (CQN_VeskObject* s : converted)
        if (s)
            (void)listed.Insert(s);
    // Climbs through all ancestors, so an object several groups below a listed one is found as
    // well.
    auto underListed = [&](const CQN_VeskObject* s) {
        for (const CQN_VeskObject* up = s->GetParent(); up; up = up->GetParent())
            if (listed.Contains(up))
                return true;
        return false;
    };
    Reset();
    for (CQN_VeskObject* s : converted)
        if (s && !underListed(s))
            AddObject(s, 0);

    settings_ = settings;
    totalCuts_ = 0;
    p_ = {pInches.x * UnitsPerInch, pInches.y * UnitsPerInch};
    q_ = {qInches.x * UnitsPerInch, qInches.y * UnitsPerInch};
    std::vector<CQN_VeskObject*> live;
    for (CQN_VeskObject* s : sources)
        if (s)
            live.push_back(s);
    // Measured after the conversion, so the region is built for the outlines that will really be
    // split. One region serves all objects.
    CQN_VeskBounds box;
    GetObjectsBounds(live, box);
    splitter_.BuildRegionB(p_, q_, box);

    sourceAt_.clear();
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i])
            sourceAt_.emplace(sources[i], i);
    {
        // An entry replaced by its result names the result from then on; the
        // results take their places parent by parent once all are made.
        CQN_VeskReplaceBatch batch(sources);
        // Points to a local object, so it is set back to null before the batch goes out of scope.
        // MirrorObject replaces objects directly when it is null.
        batch_ = &batch;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i])
                MirrorObject(sources[i], p_, q_, false);
        batch_ = nullptr;
        batch.PutInPlace();
        for (CQN_VeskObject* s : sources)
            if (s)
                s->ApplyIdentity(0);
        const std::vector<bool> gone = RemoveEmptyObjects(sources);
        // Entries are set to null, not erased, so the others keep their index.
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (gone[i])
                sources[i] = nullptr;
    }
    sourceAt_.clear();
    return totalCuts_;
}

// Updates the list and the index map together, so that a second replacement, of `to` itself, still
// finds the slot. Objects that are not listed, such as the children of a listed group, are
// ignored.
void CQN_VeskObjectUtilsSymmetricalMirror::RenameSource(const CQN_VeskObject* from, CQN_VeskObject* to)
{
    const auto found = sourceAt_.find(from);
    if (found == sourceAt_.end())
        return;
    // Copied out first, because erasing the entry invalidates `found`.
    const std::size_t at = found->second;
    sourceAt_.erase(found);
    sources[at] = to;
    sourceAt_.emplace(to, at);
}

void CQN_VeskObjectUtilsSymmetricalMirror::AppendMirrored(const CQN_VeskPathList& from,
                                                          CQN_VeskPathList& to) const
{
    for (const auto& path : from.Paths()) {
        std::unique_ptr<CQN_VeskPath> copy = path->Clone(PathCloneBaseFromCurrent);
        // A coordinate c goes to twice the axis minus c: with the axis at x = 100, a node at 70
        // lands on 130. A node on the axis stays there, so a cut end and its image coincide.
        for (CQN_VeskPathNode& n : copy->Nodes()) {
            if (Vertical())
                n.SetBoth(2 * p_.x - n.x, n.y);
            else
                n.SetBoth(n.x, 2 * p_.y - n.y);
        }
        copy->RecomputeBounds();
        to.AddPath(std::move(copy));
    }
}

// Returns how many paths the axis crosses, summed over the members of a group. Hidden and locked
// objects count 0 and stay as they are. With testOnly a single object answers 1 at its first
// crossed path and its paths are not changed.
int CQN_VeskObjectUtilsSymmetricalMirror::MirrorObject(CQN_VeskObject* object, const CQN_Point& p,
                                                       const CQN_Point& q, bool testOnly)
{
    if (!object || !object->IsVisible() || object->IsLocked())
        return 0;
    objectCuts_ = 0;

    if (IsGroupLikeKind(object->GetKind())) {
        int sum = 0;
        for (CQN_VeskObject* c : ChildrenOf(*object))
            sum += MirrorObject(c, p, q, testOnly);
        if (batch_)
            batch_->Settle(object);
        // Only a plain group becomes a layer, and only if the axis cut something inside it. Other
        // group-like kinds keep their object.
        if (object->GetKind() == ObjectKind::Group && sum > 0 && !testOnly) {
            if (CQN_VeskObject* layer = ReplaceGroupWithLayer(*object, batch_))
                RenameSource(object, layer);
        }
        return sum;
    }

    // A trial run over the glyphs decides whether the text can stay a text. Only a crossed one is
    // turned into layers, whose children are then mirrored one by one; an uncrossed one goes on to
    // the path code below.
    if (object->GetKind() == ObjectKind::Text && !testOnly) {
        bool crossed = false;
        for (const auto& glyph : object->Children())
            if (MirrorObject(glyph.get(), p, q, true) > 0) {
                crossed = true;
                break;
            }
        CQN_VeskObject* parent = object->GetParent();
        if (crossed && parent && (batch_ || parent->IndexOfChild(object) >= 0)) {
            if (std::unique_ptr<CQN_VeskObject> layer =
                    CQN_VeskObjectUtilsPath::ConvertText(*object, ConvertTextsToLayers)) {
                // Kept because `layer` is empty once ownership has moved on, while the children
                // still have to be mirrored.
                CQN_VeskObject* placed = layer.get();
                RenameSource(object, placed);
                if (batch_)
                    batch_->Replace(object, std::move(layer));
                else
                    std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(object, std::move(layer));
                int sum = 0;
                for (CQN_VeskObject* c : ChildrenOf(*placed))
                    sum += MirrorObject(c, p, q, false);
                if (batch_) {
                    batch_->Settle(placed);
                    batch_->NoteRefresh(parent);
                } else {
                    parent->ApplyIdentity(0);
                }
                return sum;
            }
        }
    }

    CQN_VeskPathList* list = object->GetEffectivePathList(EffectivePaths::All);
    if (list == nullptr)
        return 0;
    auto result = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& r = result->GetPathList();
    int crossedPaths = 0;
    for (const auto& path : list->Paths()) {
        // Both sides are emptied before and after each path, so no piece of one path is taken for
        // a piece of the next.
        splitter_.sideA.reset();
        splitter_.sideB.reset();
        std::unique_ptr<CQN_VeskPath> marked = CQN_VeskPathSplitter::InsertSplitMarkers(*path, p, q);
        const bool crossed = splitter_.SplitMarkedPath(*marked);
        if (crossed && testOnly) {
            splitter_.sideA.reset();
            splitter_.sideB.reset();
            return 1;
        }
        std::unique_ptr<CQN_VeskObjectShape> kept =
            std::move(KeepsSideA() ? splitter_.sideA : splitter_.sideB);
        splitter_.sideA.reset();
        splitter_.sideB.reset();
        if (crossed) {
            ++crossedPaths;
            ++objectCuts_;
        }
        if (!kept || kept->GetPathList().IsEmpty())
            continue; // nothing on the kept side
        if (crossed) {
            // The halves meet on the axis, where each piece takes its mirror image.
            CQN_VeskPathList& halves = kept->GetPathList();
            // The images get a list of their own first, as adding to `halves` while AppendMirrored
            // walks it would disturb that loop.
            CQN_VeskPathList mirrored;
            AppendMirrored(halves, mirrored);
            for (std::size_t i = 0; i < mirrored.GetCount(); ++i)
                halves.AppendCopyOfPath(&mirrored, i);
            kept->UpdateVisualBounds();
            CQN_VeskObjectUtilsPathSegmentJoin join;
            join.AddObject(kept.get(), 0);
            join.JoinAll();
            // Has to follow the join: the two ends belong to one path only after a half and its
            // image have been connected.
            CloseMeetingEnds(kept->GetPathList());
            r.AppendCopiesOf(&kept->GetPathList());
        } else {
            // A path that the axis does not cross needs no joining; it and its image become
            // separate outlines.
            r.AppendCopiesOf(&kept->GetPathList());
            AppendMirrored(kept->GetPathList(), r);
        }
    }
    if (testOnly)
        return 0;
    r.RecomputeBounds();
    result->UpdateVisualBounds();

    std::unique_ptr<CQN_VeskObjectShape> line = settings_.addCenterLine ? BuildCenterLine(*result) : nullptr;
    CQN_VeskObject* parent = object->GetParent();
    if (line && parent && (batch_ || parent->IndexOfChild(object) >= 0)) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        group->name = object->name;
        object->CopyAttributesTo(*result, 0x113);
        group->AddChild(std::move(result));
        line->name = CQN_WideString("center");
        line->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0, 1.0));
        group->AddChild(std::move(line));
        CQN_VeskObject* placed = group.get();
        if (batch_)
            batch_->Replace(object, std::move(group));
        else
            std::unique_ptr<CQN_VeskObject> old = parent->ReplaceChild(object, std::move(group));
        RenameSource(object, placed);
    } else if (!settings_.addCenterLine || !r.IsEmpty()) {
        // Without a centre line through it the object still takes its
        // mirrored paths; one wholly on the other side then stays as it was.
        list->Clear();
        // When no centre line is asked for, this also runs with an empty result. The object is
        // then left without paths, ahead of the RemoveEmptyObjects pass in Mirror.
        list->AppendCopiesOf(&r);
        object->UpdateVisualBounds();
    }
    // Trial runs return earlier, so testing glyphs adds nothing to the total. Groups add nothing
    // here either, since each member has already counted its own cuts.
    totalCuts_ += objectCuts_;
    return crossedPaths;
}

std::unique_ptr<CQN_VeskObjectShape>
CQN_VeskObjectUtilsSymmetricalMirror::BuildCenterLine(CQN_VeskObjectShape& shape) const
{
    // The axis across the shape alone, kept where it runs inside it.
    CQN_VeskObjectWeedBox box;
    if (!box.BuildAround({&shape}, false))
        return nullptr;
    // The weed box is given inches, so the axis is converted back from internal units. If no line
    // is added, the null result makes MirrorObject go on without a centre line.
    const bool added = Vertical() ? box.AddVerticalLine(p_.x / UnitsPerInch, WeedLineInside)
                                  : box.AddHorizontalLine(p_.y / UnitsPerInch, WeedLineInside);
    return added ? box.MakeLineShape() : nullptr;
}
