// The Path menu of the main window: the booleans, reverse, close, split
// and join, divide and flatten, stroke to path and the node conversions.
// Each is one undo step of the current page.
#include "app/WorkspaceUI.h"

#include "canvas/ControlMatUI.h"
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
#include "pathops/SplitPaths.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<CQN_VeskObject*> SelectedObjects(const CQN_VeskSelection& selection)
{
    std::vector<CQN_VeskObject*> objects;
    AppendNonNullPointers(objects, selection.Objects());
    return objects;
}

/// The objects a path is split in: a selected layer stands for its members,
/// as the selection is counted for the menus.
void AppendSplitTargets(std::vector<CQN_VeskObject*>& out, CQN_VeskObject& object)
{
    if (object.kind != ObjectKind::Layer) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.children)
        if (child != nullptr)
            AppendSplitTargets(out, *child);
}

/// The objects whose own paths a whole-path command changes: a selected
/// group or layer stands for its members, which hold the paths.
std::vector<CQN_VeskObject*> PathBearers(const CQN_VeskSelection& selection)
{
    std::vector<CQN_VeskObject*> out;
    const auto add = [&out](CQN_VeskObject& object, const auto& self) -> void {
        if (!IsGroupLikeKind(object.kind)) {
            out.push_back(&object);
            return;
        }
        for (const auto& child : object.children)
            if (child != nullptr)
                self(*child, self);
    };
    for (CQN_VeskObject* object : SelectedObjects(selection))
        add(*object, add);
    return out;
}

} // namespace

// --- booleans --------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::PathBoolean(const char* name, CQN_VeskOpResult (CQN_VeskObjectUtilsBoolOp::*op)(unsigned))
{
    const unsigned flags = BoolOpReplace | (GetAppOptions().auto_simplify ? BoolOpSmooth : 0u);
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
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
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    return RunUndoStep("Reverse path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        for (CQN_VeskObject* object : PathBearers(page.GetSelection()))
            object->ReversePaths();
        return true;
    });
}

bool CQN_VeskWorkspaceUI::ClosePath()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Close path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        std::vector<CQN_VeskObject*> closed;
        for (CQN_VeskObject* object : PathBearers(page.GetSelection())) {
            const auto& paths = object->GetPathList().Paths();
            if (std::none_of(paths.begin(), paths.end(), [](const auto& p) { return !p->closed; }))
                continue;
            object->CloseOpenPaths();
            closed.push_back(object);
        }
        // A lattice, line fill or rhinestones follow the closed outline.
        CQN_VeskSelection::RebuildReshaped(closed);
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
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Split path", StepKind::Snapshot, [&](CQN_VeskPage& p, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& selection = p.GetSelection();
        std::vector<std::unique_ptr<CQN_VeskObject>> pieces;
        std::vector<CQN_VeskObject*> objects;
        for (CQN_VeskObject* selected : SelectedObjects(selection))
            AppendSplitTargets(objects, *selected);
        for (CQN_VeskObject* object : objects) {
            const SplitStatus status = SplitObjectAtNodes(*object, pieces);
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
    if (failure == SplitStatus::TooFewAnchors)
        ShowError(CQN_WideString("The path cannot be split"));
    else if (failure != SplitStatus::Done)
        ShowError(CQN_WideString("Only select 2 points on the path to split"));
    RefreshCanvas();
    return done;
}

bool CQN_VeskWorkspaceUI::JoinPaths()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Join Paths", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        CQN_VeskObjectUtilsPathSegmentJoin join;
        for (CQN_VeskObject* object : SelectedObjects(selection))
            join.AddObject(object, 0);
        CQN_VeskNodeSelection& nodes = selection.GetNodeSelection();
        const bool atNodes = nodes.Count() == 2 && join.JoinSelectedNodes(nodes) != nullptr;
        selection.Clear();
        if (!atNodes)
            (void)join.JoinOpenEnds();
        return true;
    });
    // Closed shapes, or open ends that touch nothing, leave the page as it
    // was and no step, like the other path commands that find nothing to do.
    RefreshCanvas();
    RefreshLayers();
    return done;
}

bool CQN_VeskWorkspaceUI::DivideOrFlatten(const char* name, const char* nothing, DivideRun run)
{
    if (GetCurrentPage() == nullptr)
        return false;
    int count = 0;
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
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
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Close path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        CQN_VeskObjectUtilsStrokePath stroke;
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(selection);
        for (CQN_VeskObject* object : objects)
            stroke.AddObject(object, 0);
        selection.Clear();
        return stroke.StrokeObjects();
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

// --- nodes --------------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ConvertNodes(const char* name, PathNodeType type)
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep(name, StepKind::Snapshot, [type](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        // No changed node: the step is rolled back, the baked transforms too.
        if (selection.GetNodeSelection().ApplyNodeOperation(type) == 0)
            return false;
        CQN_VeskSelection::RebuildReshaped(selection.GetNodeSelection().OwnerObjects());
        return true;
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}
