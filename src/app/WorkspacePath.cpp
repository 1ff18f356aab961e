// The Path menu of the main window: the booleans, reverse, close, split
// and join, divide and flatten, stroke to path and the node conversions.
// Each is one undo step of the current page.
#include "app/WorkspaceUI.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"
#include "options/AppOptions.h"
#include "pathops/ObjectGrouping.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsDivide.h"
#include "pathops/ObjectUtilsPathSegmentJoin.h"
#include "pathops/ObjectUtilsStrokePath.h"

#include <cmath>

namespace {

std::vector<CQN_VeskObject*> SelectedObjects(const CQN_VeskSelection& selection)
{
    std::vector<CQN_VeskObject*> objects;
    AppendNonNullPointers(objects, selection.Objects());
    return objects;
}

/// Why a path could not be split at its selected nodes.
enum class SplitStatus { Done, NotTwoNodes, CannotSplit };

/// Cuts the object's path at its two selected anchors: a closed path gives
/// two pieces, an open one three (the ends outside the two anchors count
/// when they hold a segment). Each piece is a copy of the object that holds
/// one of the cut paths; the first piece keeps the object's other paths.
SplitStatus SplitAtSelectedNodes(CQN_VeskObject& object, const CQN_VeskNodeSelection& nodes,
                                 std::vector<std::unique_ptr<CQN_VeskObject>>& pieces)
{
    std::vector<const CQN_VeskNodeSelectionEntry*> mine;
    for (const CQN_VeskNodeSelectionEntry& entry : nodes.Entries())
        if (entry.object == &object && entry.node != nullptr && entry.node->IsAnchor())
            mine.push_back(&entry);
    if (mine.size() != 2 || mine[0]->path == nullptr || mine[0]->path != mine[1]->path)
        return SplitStatus::NotTwoNodes;
    const CQN_VeskPath& source = *mine[0]->path;
    const auto indexOf = [&](const CQN_VeskPathNode* node) {
        return static_cast<std::size_t>(node - source.GetNode(0));
    };
    std::size_t first = indexOf(mine[0]->node), second = indexOf(mine[1]->node);
    if (first == second || first >= source.GetNodeCount() || second >= source.GetNodeCount())
        return SplitStatus::NotTwoNodes;
    if (first > second)
        std::swap(first, second);

    std::unique_ptr<CQN_VeskPath> work = source.Clone();
    std::vector<std::unique_ptr<CQN_VeskPath>> cut;
    if (work->closed) {
        // Opened at the first anchor, the path then runs from it round to it;
        // the second anchor moved back by the first one's index.
        const CQN_VeskPathNode firstNode = *work->GetNode(first);
        const CQN_VeskPathNode secondNode = *work->GetNode(second);
        if (!work->BreakAtNode(work->GetNode(first), nullptr))
            return SplitStatus::CannotSplit;
        const CQN_VeskPathNode* again = nullptr;
        for (std::size_t i = 1; i + 1 < work->GetNodeCount(); ++i) {
            const CQN_VeskPathNode* n = work->GetNode(i);
            if (n->IsAnchor() && n->x == secondNode.x && n->y == secondNode.y) {
                again = n;
                break;
            }
        }
        (void)firstNode;
        std::unique_ptr<CQN_VeskPath> rest;
        if (again == nullptr || !work->BreakAtNode(again, &rest) || rest == nullptr)
            return SplitStatus::CannotSplit;
        cut.push_back(std::move(work));
        cut.push_back(std::move(rest));
    } else {
        // The later anchor first, so that the earlier one stays where it is.
        std::unique_ptr<CQN_VeskPath> tail, middle;
        const bool secondIsEnd = second + 1 >= work->GetNodeCount();
        if (!secondIsEnd && !work->BreakAtNode(work->GetNode(second), &tail))
            return SplitStatus::CannotSplit;
        if (first != 0 && !work->BreakAtNode(work->GetNode(first), &middle))
            return SplitStatus::CannotSplit;
        if (middle == nullptr && tail == nullptr)
            return SplitStatus::CannotSplit; // the two ends of an open path
        cut.push_back(std::move(work));
        if (middle != nullptr)
            cut.push_back(std::move(middle));
        if (tail != nullptr)
            cut.push_back(std::move(tail));
    }
    for (std::size_t i = 0; i < cut.size(); ++i) {
        std::unique_ptr<CQN_VeskObject> piece = object.Clone(CloneGeometry, AttrAll);
        CQN_VeskPathList& list = piece->GetPathList();
        // The copy's paths mirror the object's: the cut one is replaced, and
        // only the first piece keeps the others.
        const int at = object.GetPathList().IndexOf(&source);
        std::vector<std::unique_ptr<CQN_VeskPath>> kept;
        for (std::size_t p = 0; p < list.GetCount(); ++p)
            if (static_cast<int>(p) != at && i == 0)
                kept.push_back(list.GetPath(p)->Clone());
        list.Clear();
        for (auto& path : kept)
            list.AddPath(std::move(path));
        list.AddPath(std::move(cut[i]));
        piece->UpdateVisualBounds();
        pieces.push_back(std::move(piece));
    }
    return SplitStatus::Done;
}

} // namespace

// --- booleans --------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::PathBoolean(const char* name, CQN_VeskOpResult (CQN_VeskObjectUtilsBoolOp::*op)(unsigned))
{
    const unsigned flags = BoolOpReplace | (GetAppOptions().auto_simplify ? BoolOpSmooth : 0u);
    const bool done = RunUndoStep(name, StepKind::Snapshot, [&](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskObjectUtilsBoolOp boolean;
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection()))
            boolean.AddObject(object, 0);
        page.GetSelection().Clear();
        CQN_VeskOpResult result = (boolean.*op)(flags);
        if (!result)
            return false;
        CQN_VeskObject* made = result.get();
        if (!result.IsPlaced() && !page.AddObject(result.Release(), 0, nullptr))
            return false;
        page.GetSelection().Add(made);
        return true;
    });
    if (done)
        OnSelectionChanged();
    return done;
}

bool CQN_VeskWorkspaceUI::PathUnion() { return PathBoolean("Union", &CQN_VeskObjectUtilsBoolOp::Union); }
bool CQN_VeskWorkspaceUI::PathIntersection()
{
    return PathBoolean("Intersection", &CQN_VeskObjectUtilsBoolOp::Intersect);
}
bool CQN_VeskWorkspaceUI::PathExclude() { return PathBoolean("Exclude", &CQN_VeskObjectUtilsBoolOp::Exclude); }
bool CQN_VeskWorkspaceUI::PathFrontMinusBack()
{
    return PathBoolean("Front minus back", &CQN_VeskObjectUtilsBoolOp::FrontMinusBack);
}
bool CQN_VeskWorkspaceUI::PathBackMinusFront()
{
    return PathBoolean("Back minus front", &CQN_VeskObjectUtilsBoolOp::SubtractFront);
}

// --- whole paths --------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ReversePath()
{
    return RunUndoStep("Reverse path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection()))
            object->ReversePaths();
        return true;
    });
}

bool CQN_VeskWorkspaceUI::ClosePath()
{
    const bool done = RunUndoStep("Close path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection()))
            object->CloseOpenPaths();
        return true;
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

bool CQN_VeskWorkspaceUI::SplitPath()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || page->GetSelection().IsEmpty())
        return false;
    SplitStatus failure = SplitStatus::Done;
    const bool done = RunUndoStep("Split path", StepKind::Snapshot, [&](CQN_VeskPage& p, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& selection = p.GetSelection();
        std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(selection);
        for (CQN_VeskObject* object : objects) {
            const SplitStatus status = SplitAtSelectedNodes(*object, selection.GetNodeSelection(), pieces);
            if (status != SplitStatus::Done) {
                failure = status;
                return false; // the pieces so far go with the vector; the page is untouched
            }
        }
        if (pieces.empty())
            return false;
        selection.Clear();
        for (CQN_VeskObject* object : objects) {
            CQN_VeskObject* gone = object;
            if (gone->GetParent() != nullptr && gone->GetParent()->kind == ObjectKind::GroupPath)
                gone = gone->GetParent();
            CQN_VeskObject* parent = gone->GetParent();
            if (parent == nullptr)
                continue;
            parent->RemoveChild(gone, true);
            if (IsGroupLikeKind(parent->kind) && parent->children.empty() && parent->GetParent() != nullptr)
                (void)p.DeleteObject(parent);
        }
        for (auto& piece : pieces)
            (void)AddObject(std::move(piece), AddWithoutUndo | AddQuietly);
        return true;
    });
    if (failure == SplitStatus::CannotSplit)
        ShowError(CQN_WideString("The path cannot be split"));
    else if (failure == SplitStatus::NotTwoNodes)
        ShowError(CQN_WideString("Only select 2 points on the path to split"));
    RefreshCanvas();
    return done;
}

bool CQN_VeskWorkspaceUI::JoinPaths()
{
    const bool done = RunUndoStep("Join Paths", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        CQN_VeskObjectUtilsPathSegmentJoin join;
        for (CQN_VeskObject* object : SelectedObjects(selection))
            join.AddObject(object, 0);
        selection.Clear();
        (void)join.JoinAll();
        return true;
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

bool CQN_VeskWorkspaceUI::DivideOrFlatten(const char* name, const char* nothing, DivideRun run)
{
    if (GetCurrentPage() == nullptr)
        return false;
    int count = 0;
    const bool done = RunUndoStep(name, StepKind::Snapshot, [&](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(selection);
        selection.Clear();
        DivideOptions options; // simplify the pieces, drop the divider, pieces in place
        count = run(objects, options);
        return count >= 1;
    });
    RefreshCanvas();
    RefreshLayers();
    if (count < 1)
        ShowError(CQN_WideString(nothing));
    return done;
}

bool CQN_VeskWorkspaceUI::DividePaths()
{
    return DivideOrFlatten("Divide paths", "Nothing to divide", [](const auto& objects, const DivideOptions& options) {
        CQN_VeskObjectUtilsDivideBelow divide;
        for (CQN_VeskObject* object : objects)
            divide.AddObject(object, 0);
        return divide.Divide(options);
    });
}

bool CQN_VeskWorkspaceUI::DivideBelow()
{
    return DivideOrFlatten("Divide paths", "Nothing to divide", [](const auto& objects, const DivideOptions& options) {
        CQN_VeskObjectUtilsDivideBelow divide;
        for (CQN_VeskObject* object : objects)
            divide.AddObject(object, 0);
        return divide.DivideBelow(options);
    });
}

bool CQN_VeskWorkspaceUI::FlattenPaths()
{
    return DivideOrFlatten("Flatten", "Nothing to flatten", [](const auto& objects, const DivideOptions& options) {
        CQN_VeskObjectUtilsFlatten flatten;
        for (CQN_VeskObject* object : objects)
            flatten.AddObject(object, 0);
        return flatten.Flatten(options);
    });
}

bool CQN_VeskWorkspaceUI::StrokeToPath()
{
    // The step carries the name of Close Path, as it always has.
    const bool done = RunUndoStep("Close path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        CQN_VeskObjectUtilsStrokePath stroke;
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(selection);
        for (CQN_VeskObject* object : objects)
            stroke.AddObject(object, 0);
        selection.Clear();
        bool any = false;
        for (CQN_VeskObject* object : objects)
            any = stroke.StrokeObject(object) || any;
        return any;
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

// --- nodes --------------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ConvertNodes(const char* name, PathNodeType type)
{
    const bool done = RunUndoStep(name, StepKind::Snapshot, [type](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        // No changed node: the step is rolled back, the baked transforms too.
        return selection.GetNodeSelection().ApplyNodeOperation(type) > 0;
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}
