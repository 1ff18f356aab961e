/*
 * Cuts an object's outline into new shapes by walking its nodes as segments: a lone anchor is a
 * line, two controls and an anchor are a cubic. Paths first go through WalkedNodes, so a closing
 * side is cut like an ordinary one. SplitObjectAtNodes screens the selection and calls
 * SplitAtSelectedNodes, which falls back to SplitIntoSegments when no path has two selected
 * anchors. A piece is drawn as a path under construction, ended by Finish and only then given to
 * TakeLooks, because its bounds and derived shapes depend on the finished outline.
 */
#include "pathops/SplitPaths.h"

#include "foundation/text/WideString.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

namespace {

/// The path's nodes, with the closing side of a closed path as a final
/// node on its start when the path does not store one.
std::vector<CQN_VeskPathNode> WalkedNodes(const CQN_VeskPath& path)
{
    const auto nodes = path.Nodes();
    std::vector<CQN_VeskPathNode> out(nodes.begin(), nodes.end());
    if (!path.closed || out.size() < 2)
        return out;
    // Leading controls belong to no segment, so the start is the first anchor. A closed square
    // that stores four corners comes back with five nodes; one whose last node already lies
    // exactly on the start is left as it is.
    std::size_t first = 0;
    while (first < out.size() && out[first].IsControl())
        ++first;
    if (first >= out.size())
        return out;
    const CQN_VeskPathNode& start = out[first];
    const CQN_VeskPathNode& last = out.back();
    if (!last.IsControl() && (last.x != start.x || last.y != start.y)) {
        // Not selected: the start's own mark already stands for that point.
        out.emplace_back(start.x, start.y, PathNodeKind::Anchor, start.nodeType);
    }
    return out;
}

// Leaves out the selection mark, so that the pieces do not inherit the selected cut anchors.
CQN_VeskPathNode Plain(const CQN_VeskPathNode& n)
{
    return CQN_VeskPathNode(n.x, n.y, n.kind, n.nodeType);
}

// Does nothing without a path under construction, so a repeated call is harmless. The flag decides
// whether a path whose ends meet becomes closed.
void Finish(CQN_VeskObjectShape& shape, bool closeIfMeet)
{
    CQN_VeskPathList& list = shape.GetPathList();
    if (list.GetCurrentPath())
        (void)list.EndPath(closeIfMeet ? unsigned{PathEndCloseIfEndsMeet} : 0u);
}

// The number goes into the name as given: a running count for segments, 1 for head and tail, 2 for
// the middle, 0 for the rest.
void TakeLooks(const CQN_VeskObject& source, CQN_VeskObjectShape& piece, int number)
{
    source.CopyAppearanceTo(piece);
    CQN_WideString suffix;
    (void)suffix.Format(" (Split %d)", number);
    piece.name = source.name;
    piece.name += suffix;
    piece.MergeZIds(&source);
    piece.MergeZ2Ids(&source);
    piece.UpdateVisualBounds();
    // A lattice, line fill, rhinestones or pierce is built again on the
    // piece's own outline.
    source.CopyDerivedRecordsTo(piece);
    piece.RebuildDerived(0);
}

/// The outline that is split: the object's own paths, as the node tool shows
/// and selects them, never a lattice, line fill or stones built from them.
const CQN_VeskPathList* Outline(CQN_VeskObject& object)
{
    return object.GetEffectivePathList(EffectivePaths::Shadow);
}

} // namespace

// These are defaulted here because the header only forward-declares the shape, and unique_ptr
// needs the full type to delete it.
SplitResult::SplitResult() = default;
SplitResult::~SplitResult() = default;
SplitResult::SplitResult(SplitResult&&) noexcept = default;
SplitResult& SplitResult::operator=(SplitResult&&) noexcept = default;

// Moves the pieces out and leaves the result empty, so a second call returns an empty list. Slots
// that hold no shape are skipped.
std::vector<std::unique_ptr<CQN_VeskObject>> SplitResult::TakePieces()
{
    std::vector<std::unique_ptr<CQN_VeskObject>> out;
    for (auto& s : segments)
        out.push_back(std::move(s));
    segments.clear();
    for (auto* slot : {&headAndTail, &middle, &rest})
        if (*slot)
            out.push_back(std::move(*slot));
    return out;
}

// Leaves the new path under construction, so that the caller can still mark it closed or choose
// how it ends. The path before it is ended even when too few nodes follow.
void BuildPathFromNodes(const std::vector<CQN_VeskPathNode>& nodes, CQN_VeskObjectShape& shape)
{
    Finish(shape, true);
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i].IsControl())
        ++i;
    if (nodes.size() - i < 2)
        return;
    CQN_VeskPathList& list = shape.GetPathList();
    list.MoveTo(nodes[i].x, nodes[i].y);
    CQN_VeskPath* path = list.GetCurrentPath();
    for (++i; i < nodes.size(); ++i) {
        if (!nodes[i].IsControl()) {
            path->LineTo(nodes[i].x, nodes[i].y);
            continue;
        }
        // An incomplete cubic stops the build; what was drawn up to there stays.
        if (i + 2 >= nodes.size() || nodes[i + 1].kind != PathNodeKind::Control || nodes[i + 2].IsControl())
            break;
        path->CurveTo(nodes[i].x, nodes[i].y, nodes[i + 1].x, nodes[i + 1].y, nodes[i + 2].x, nodes[i + 2].y);
        i += 2;
    }
}

bool HasTwoSelectedAnchors(CQN_VeskObject& object)
{
    const CQN_VeskPathList* list = Outline(object);
    if (!list)
        return false;
    for (const auto& path : list->Paths()) {
        const std::vector<CQN_VeskPathNode> nodes = WalkedNodes(*path);
        if (nodes.size() < 2)
            continue;
        // Counted afresh for each path: one selected anchor in each of two paths does not make a
        // pair.
        int selected = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].IsControl()) {
                if (i + 2 >= nodes.size())
                    return false;
                i += 2; // the cubic's end anchor counts
            }
            if (nodes[i].selected && ++selected == 2)
                return true;
        }
    }
    return false;
}

SplitStatus SplitIntoSegments(SplitResult& result, CQN_VeskObject& object)
{
    const CQN_VeskPathList* list = Outline(object);
    if (!list)
        return SplitStatus::Done;
    // Runs on across the paths, so no number repeats within one object.
    int counter = 1;
    for (const auto& path : list->Paths()) {
        const std::vector<CQN_VeskPathNode> nodes = WalkedNodes(*path);
        if (nodes.size() < 2)
            continue;
        std::size_t i = 0;
        while (i < nodes.size() && nodes[i].IsControl())
            ++i;
        if (i >= nodes.size())
            continue;
        // The end of one segment is the start of the next. A closed triangle A, B, C is walked as
        // A, B, C, A and gives the three pieces AB, BC and CA.
        CQN_VeskPathNode from = nodes[i];
        for (++i; i < nodes.size(); ++i) {
            std::vector<CQN_VeskPathNode> segment{Plain(from)};
            if (nodes[i].IsControl()) {
                // Gives up the remainder of this path only; later paths are still split and the
                // status stays Done.
                if (i + 2 >= nodes.size())
                    break;
                segment.push_back(Plain(nodes[i]));
                segment.push_back(Plain(nodes[i + 1]));
                segment.push_back(Plain(nodes[i + 2]));
                i += 2;
            } else {
                segment.push_back(Plain(nodes[i]));
            }
            from = nodes[i];
            auto piece = std::make_unique<CQN_VeskObjectShape>();
            BuildPathFromNodes(segment, *piece);
            Finish(*piece, false);
            TakeLooks(object, *piece, counter++);
            result.segments.push_back(std::move(piece));
        }
    }
    return SplitStatus::Done;
}

// The three shapes gather runs from all paths, and the result is filled only at the end, so a
// failure status leaves it untouched. Both cut anchors end up in both pieces: with B and D
// selected in A, B, C, D, E, the head gets A-B and D-E, the middle B-C-D.
SplitStatus SplitAtSelectedNodes(SplitResult& result, CQN_VeskObject& object)
{
    if (!HasTwoSelectedAnchors(object))
        return SplitIntoSegments(result, object);
    const CQN_VeskPathList* list = Outline(object);
    auto head = std::make_unique<CQN_VeskObjectShape>();
    auto middle = std::make_unique<CQN_VeskObjectShape>();
    auto rest = std::make_unique<CQN_VeskObjectShape>();
    for (const auto& path : list->Paths()) {
        const std::vector<CQN_VeskPathNode> nodes = WalkedNodes(*path);
        int selectedSeen = 0;
        std::vector<CQN_VeskPathNode> collected;
        const CQN_VeskPathNode* previousSelected = nullptr; // the node just before, when selected
        CQN_VeskPath* building = nullptr;                   // the middle's path between the two anchors
        std::size_t i = 0;
        while (i < nodes.size() && nodes[i].IsControl())
            ++i;
        for (; i < nodes.size(); ++i) {
            // One segment at a time: an anchor, or control, control, anchor.
            std::vector<const CQN_VeskPathNode*> segment;
            if (nodes[i].IsControl()) {
                if (i + 2 >= nodes.size())
                    return SplitStatus::CubicCutShort;
                segment = {&nodes[i], &nodes[i + 1], &nodes[i + 2]};
                i += 2;
            } else {
                segment = {&nodes[i]};
            }
            const CQN_VeskPathNode& end = *segment.back();
            bool isSelected = end.IsAnchor() && end.selected;
            // A further selected anchor passes only as a repeat of the selected node right before
            // it at the same place, and then counts as unselected. With (0,0), (10,0), (10,0)
            // selected the split goes on; with (20,0) as the third it stops.
            if (isSelected && selectedSeen >= 2) {
                const bool repeat = previousSelected && previousSelected->x == end.x && previousSelected->y == end.y;
                if (!repeat)
                    return SplitStatus::TooManySelected;
                isSelected = false;
            }
            // The count is raised only after the segment is stored. So the first selected anchor
            // still closes the head run, and the second is still drawn into the middle.
            if (selectedSeen == 1) {
                if (segment.size() == 3)
                    building->CurveTo(segment[0]->x, segment[0]->y, segment[1]->x, segment[1]->y, end.x, end.y);
                else
                    building->LineTo(end.x, end.y);
            } else {
                for (const CQN_VeskPathNode* n : segment)
                    collected.push_back(Plain(*n));
            }
            if (isSelected) {
                ++selectedSeen;
                if (selectedSeen == 1) {
                    BuildPathFromNodes(collected, *head);
                    collected.clear();
                    Finish(*middle, false);
                    middle->GetPathList().MoveTo(end.x, end.y);
                    building = middle->GetPathList().GetCurrentPath();
                } else {
                    Finish(*middle, false);
                    building = nullptr;
                    // The tail starts on the second cut anchor, which the middle has just reached.
                    collected.clear();
                    collected.push_back(Plain(end));
                }
            }
            previousSelected = end.selected ? &end : nullptr;
        }
        if (selectedSeen == 0) {
            BuildPathFromNodes(collected, *rest);
            // The run was redrawn as an open path and Finish below does not close it, so the
            // closed state is carried over by hand.
            if (CQN_VeskPath* built = rest->GetPathList().GetCurrentPath(); built && path->closed)
                built->closed = true;
            Finish(*rest, false);
        } else {
            // After two cuts this adds the tail. After a single one nothing was collected, and the
            // middle runs to the end of the path.
            BuildPathFromNodes(collected, *head);
            Finish(*middle, false);
        }
    }
    Finish(*head, false);
    Finish(*middle, false);
    Finish(*rest, false);
    // Cutting an open path at its two end nodes fails here: head and tail then hold one node each,
    // and nothing is drawn for them.
    if (head->CountAnchorNodesOwn() < 2 || middle->CountAnchorNodesOwn() < 2)
        return SplitStatus::TooFewAnchors;
    TakeLooks(object, *head, 1);
    TakeLooks(object, *middle, 2);
    result.headAndTail = std::move(head);
    result.middle = std::move(middle);
    if (rest->CountAnchorNodesOwn() >= 2) {
        TakeLooks(object, *rest, 0);
        result.rest = std::move(rest);
    }
    return SplitStatus::Done;
}

// Pieces are appended only on success, behind what the list already holds. An object without an
// outline answers Done and adds nothing.
SplitStatus SplitObjectAtNodes(CQN_VeskObject& object, std::vector<std::unique_ptr<CQN_VeskObject>>& pieces)
{
    bool anySelected = false;
    if (const CQN_VeskPathList* list = Outline(object))
        for (const auto& path : list->Paths())
            for (const CQN_VeskPathNode& n : path->Nodes())
                anySelected = anySelected || (n.IsAnchor() && n.selected);
    if (anySelected && !HasTwoSelectedAnchors(object))
        return SplitStatus::UnsuitableSelection;
    SplitResult result;
    const SplitStatus status = SplitAtSelectedNodes(result, object);
    if (status != SplitStatus::Done)
        return status;
    for (auto& piece : result.TakePieces())
        pieces.push_back(std::move(piece));
    return SplitStatus::Done;
}
