// The Object menu of the main window: grouping, splitting texts, hiding and
// locking, drawing order, conversions, clip groups and appearance swaps;
// then alignment, distribution, flipping and fitting of the selection.
#include "app/WorkspaceUI.h"

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectTypes.h"
#include "model/style/StyleRecord.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "pathops/ObjectGrouping.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "pathops/ObjectUtilsPath.h"
#include "pathops/ops/SplitTexts.h"

#include <algorithm>
#include <set>

namespace {

constexpr double kUnitsPerInch = 96.0;

/// A copy of the selection list without null entries: the commands change
/// the tree, and with it the selection, while they walk the objects.
std::vector<CQN_VeskObject*> SelectedObjects(const CQN_VeskSelection& selection)
{
    std::vector<CQN_VeskObject*> objects;
    AppendNonNullPointers(objects, selection.Objects());
    return objects;
}

/// The page's cuttable area as a box in inches, axes exchanged for
/// orientation 1.
CQN_VeskBounds PageArea(const CQN_VeskDocument& document)
{
    if (document.orientation == MatOrientation::Vertical)
        return {document.cut_top, document.cut_left, document.cut_bottom, document.cut_right};
    return {document.cut_left, document.cut_top, document.cut_right, document.cut_bottom};
}

/// The whole mat from (0, 0), inches, exchanged for orientation 1.
CQN_VeskBounds MatArea(const CQN_VeskDocument& document)
{
    const double first = document.mat_wu / 1000 + (document.mat_wu % 1000) / 1000.0;
    const double second = document.mat_hu / 1000 + (document.mat_hu % 1000) / 1000.0;
    if (document.orientation == MatOrientation::Vertical)
        return {0, 0, second, first};
    return {0, 0, first, second};
}

} // namespace

// --- grouping and texts ------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::Group()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    return RunUndoStep("Group", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        return page.GroupSelection(nullptr);
    });
}

bool CQN_VeskWorkspaceUI::Ungroup()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Ungroup", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(page.GetSelection());
        page.GetSelection().Clear();
        return UngroupObjects(objects);
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

bool CQN_VeskWorkspaceUI::SplitText(unsigned flags)
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Ungroup", StepKind::Snapshot, [flags](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(page.GetSelection());
        page.GetSelection().Clear();
        // The split texts are deleted: the list is not used after this.
        return SplitTexts(objects, flags);
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

// --- hide, show, lock and unlock: no undo step ------------------------------------------

bool CQN_VeskWorkspaceUI::HideSelection()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    canvas_->FinishToolEdit(); // a text being typed is finished first
    for (CQN_VeskObject* object : SelectedObjects(page->GetSelection()))
        object->SetVisible(false);
    page->GetSelection().Clear();
    MarkChangedWithoutUndo();
    OnSelectionChanged();
    return true;
}

bool CQN_VeskWorkspaceUI::LockSelection()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    canvas_->FinishToolEdit(); // a text being typed is finished first
    for (CQN_VeskObject* object : SelectedObjects(page->GetSelection()))
        object->SetLocked(true);
    page->GetSelection().Clear();
    MarkChangedWithoutUndo();
    OnSelectionChanged();
    return true;
}

bool CQN_VeskWorkspaceUI::SetAllVisible(bool visible)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return false;
    canvas_->FinishToolEdit(); // a text being typed is finished first
    page->GetRoot()->SetVisible(visible);
    MarkChangedWithoutUndo();
    return true;
}

bool CQN_VeskWorkspaceUI::SetAllLocked(bool locked)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr || page->GetRoot() == nullptr)
        return false;
    canvas_->FinishToolEdit(); // a text being typed is finished first
    page->GetRoot()->SetLocked(locked);
    MarkChangedWithoutUndo();
    return true;
}

void CQN_VeskWorkspaceUI::MarkChangedWithoutUndo()
{
    // The change has no undo step, yet it is a change the save question
    // must know of.
    if (CQN_VeskDocument* document = GetCurrentDocument())
        document->SetChanged(true);
    RefreshCanvas();
    RefreshLayers();
}

// --- paste over the material ----------------------------------------------------------------

bool CQN_VeskWorkspaceUI::PasteAutoFill()
{
    CQN_VeskDocument* document = GetCurrentDocument();
    if (GetCurrentPage() == nullptr || objectClipboard_.objects.empty())
        return false;
    const CQN_VeskBounds box = PageArea(*document);
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    return RunUndoStep("Auto fill", StepKind::Snapshot, [&](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        std::vector<CQN_VeskObject*> objects;
        for (const auto& object : objectClipboard_.objects)
            objects.push_back(object.get());
        CQN_VeskFillArea area;
        area.x0 = box.x0;
        area.x1 = box.x1;
        area.y0 = box.y0;
        area.y1 = box.y1;
        area.spacing = 0.1;
        std::unique_ptr<CQN_VeskObjectGroupFolder> layer = ::PasteAutoFill(objects, area);
        // The copies carry the settings of their lattices and fills; the
        // shapes are built where each copy landed.
        if (layer != nullptr)
            layer->RebuildDerived(0);
        if (layer == nullptr) {
            // No room for one copy: the empty layer still marks the paste.
            layer = std::make_unique<CQN_VeskObjectGroupFolder>();
            layer->name = "<Fill>";
        }
        return page.AddObject(std::move(layer), 0, nullptr);
    });
}

// --- drawing order --------------------------------------------------------------------------

namespace {

/// Moves the selected children of one parent in its drawing order. The
/// selected objects keep their order among themselves: a run of them moves
/// as one block, and only real moves count as changes.
void MoveSelectedChildren(CQN_VeskObject& parent, const std::set<const CQN_VeskObject*>& selected,
                          void (CQN_VeskObject::*move)())
{
    auto& list = parent.children;
    const auto isSelected = [&](const std::unique_ptr<CQN_VeskObject>& child) {
        return selected.count(child.get()) != 0;
    };
    if (move == &CQN_VeskObject::BringForward) {
        // From the top down, so that each object steps past the unselected
        // one above it and the selected ones above have already made room.
        for (std::size_t i = list.size(); i-- > 1;)
            if (isSelected(list[i - 1]) && !isSelected(list[i]))
                list[i - 1]->BringForward();
    } else if (move == &CQN_VeskObject::SendBackward) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (isSelected(list[i]) && !isSelected(list[i - 1]))
                list[i]->SendBackward();
    } else {
        const bool toFront = move == &CQN_VeskObject::BringToFront;
        // Already all on top (or all at the bottom): nothing moves.
        const auto unselected = [&](const std::unique_ptr<CQN_VeskObject>& child) {
            return !isSelected(child);
        };
        if (toFront ? std::is_partitioned(list.begin(), list.end(), unselected)
                    : std::is_partitioned(list.begin(), list.end(), isSelected))
            return;
        std::vector<CQN_VeskObject*> moving;
        for (const auto& child : list)
            if (isSelected(child))
                moving.push_back(child.get());
        // To the front bottom-most first, to the back top-most first: each
        // lands beyond the ones moved before it, in their drawing order.
        if (!toFront)
            std::reverse(moving.begin(), moving.end());
        for (CQN_VeskObject* object : moving)
            (object->*move)();
    }
}

} // namespace

bool CQN_VeskWorkspaceUI::ChangeOrder(const char* name, void (CQN_VeskObject::*move)())
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    return RunUndoStep(name, StepKind::Snapshot, [move](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        // Each parent's child list is one drawing order of its own.
        std::vector<CQN_VeskObject*> parents;
        std::set<const CQN_VeskObject*> selected;
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection())) {
            if (object->parent == nullptr)
                continue;
            selected.insert(object);
            if (std::find(parents.begin(), parents.end(), object->parent) == parents.end())
                parents.push_back(object->parent);
        }
        for (CQN_VeskObject* parent : parents)
            MoveSelectedChildren(*parent, selected, move);
        return true;
    });
}

bool CQN_VeskWorkspaceUI::BringToFront() { return ChangeOrder("Send to front", &CQN_VeskObject::BringToFront); }
bool CQN_VeskWorkspaceUI::BringForward() { return ChangeOrder("Send forward", &CQN_VeskObject::BringForward); }
bool CQN_VeskWorkspaceUI::SendBackward() { return ChangeOrder("Send backward", &CQN_VeskObject::SendBackward); }
bool CQN_VeskWorkspaceUI::SendToBack() { return ChangeOrder("Send to back", &CQN_VeskObject::SendToBack); }

// --- conversions ------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::ObjectToPath()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Object to Path", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        CQN_VeskObjectUtilsPath convert;
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection()))
            convert.AddObject(object, 0);
        page.GetSelection().Clear();
        return convert.ConvertToPaths();
    });
    OnSelectionChanged();
    return done;
}

bool CQN_VeskWorkspaceUI::BreakApart()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Break apart", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.CommitTopLevelTransforms(CommitBake);
        CQN_VeskObjectUtilsBreakApart breaker;
        for (CQN_VeskObject* object : SelectedObjects(selection))
            breaker.AddObject(object, 0);
        selection.Clear();
        const bool broken = breaker.BreakApartInPlace();
        breaker.DeleteCreatedObjects();
        return broken;
    });
    OnSelectionChanged();
    return done;
}

bool CQN_VeskWorkspaceUI::Merge()
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Merge", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskObjectUtilsMerge merge;
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection()))
            merge.AddObject(object, 0);
        page.GetSelection().Clear();
        CQN_VeskOpResult result = merge.Merge(BoolOpReplace);
        if (!result)
            return false;
        CQN_VeskObject* merged = result.get();
        if (!result.IsPlaced() && !page.AddObject(result.Release(), 0, nullptr))
            return false;
        page.GetSelection().Add(merged);
        return true;
    });
    OnSelectionChanged();
    return done;
}

// --- clip groups ------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::MakeClipGroup(bool mask)
{
    canvas_->FinishToolEdit(); // the step records the edit in progress whole
    const bool done = RunUndoStep("Group", StepKind::Snapshot, [mask](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.SortByDrawingOrder();
        const std::vector<CQN_VeskObject*> objects = SelectedObjects(selection);
        selection.Clear();
        CQN_VeskObject* group = mask ? ::SetClipMask(objects) : ::SetClipPath(objects);
        if (group == nullptr)
            return false;
        selection.Add(group);
        return true;
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

bool CQN_VeskWorkspaceUI::SetClipPath() { return MakeClipGroup(false); }
bool CQN_VeskWorkspaceUI::SetClipMask() { return MakeClipGroup(true); }

bool CQN_VeskWorkspaceUI::ReleaseClip()
{
    const bool done = RunUndoStep("Group", StepKind::Snapshot, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        page.NumberObjects();
        CQN_VeskSelection& selection = page.GetSelection();
        selection.SortByDrawingOrder();
        return ::ReleaseClip(SelectedObjects(selection));
    });
    RefreshCanvas();
    RefreshLayers();
    return done;
}

// --- appearance ---------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::RemoveEffects()
{
    return RunUndoStep("FX", StepKind::Appearance, [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        for (CQN_VeskObject* object : SelectedObjects(page.GetSelection()))
            object->ClearDerived(0xFFFF);
        return true;
    });
}

bool CQN_VeskWorkspaceUI::SwapFillAndStroke()
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    const bool done = RunUndoStep("Fill & Stroke", StepKind::Appearance, [](CQN_VeskPage& p, CQN_UndoAction_Vesk*) {
        for (CQN_VeskObject* object : SelectedObjects(p.GetSelection()))
            object->SwapFillAndStroke();
        return true;
    });
    if (!done) {
        // Nothing changed, nothing selected to change: the style that new
        // shapes get swaps instead, and the panel shows it.
        StyleRecord& defaults = DefaultStyle();
        const bool fillOn = defaults.fill_type != FillType::None;
        const bool strokeOn = defaults.stroke_type != StrokeType::None;
        const CQN_Color fill = defaults.fill_color;
        defaults.fill_color = defaults.stroke_color;
        defaults.fill_type = strokeOn ? FillType::Color : FillType::None;
        defaults.stroke_color = fill;
        defaults.stroke_type = fillOn ? StrokeType::Color : StrokeType::None;
    }
    UpdateWorkspacePanels();
    return done;
}

bool CQN_VeskWorkspaceUI::SelectNextObject(int direction)
{
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    if (page->SelectNextObject(direction) != nullptr) {
        OnSelectionChanged();
        RefreshCanvas();
        RefreshLayers();
    }
    return true;
}

// --- flip and fit -------------------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::Flip(bool horizontal)
{
    return RunUndoStep(horizontal ? "Flip horizontal" : "Flip vertical", StepKind::Transform,
                       [horizontal](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
                           CQN_VeskSelection& selection = page.GetSelection();
                           double x = 0, y = 0;
                           selection.GetCenter(x, y);
                           if (horizontal)
                               selection.FlipHorizontal(x, y);
                           else
                               selection.FlipVertical(x, y);
                           selection.RebuildReshaped();
                           return true;
                       });
}

bool CQN_VeskWorkspaceUI::FlipHorizontal() { return Flip(true); }
bool CQN_VeskWorkspaceUI::FlipVertical() { return Flip(false); }

bool CQN_VeskWorkspaceUI::AutoFit()
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    if (GetCurrentPage() == nullptr)
        return false;
    auto inches = [](std::int32_t thousandths) { return thousandths / 1000.0; };
    double materialW = inches(document->material_wu), materialH = inches(document->material_hu);
    double matW = inches(document->mat_wu), matH = inches(document->mat_hu);
    CQN_VeskBounds area = PageArea(*document);
    const bool exchanged = document->orientation == MatOrientation::Vertical;
    if (exchanged) {
        std::swap(materialW, materialH);
        std::swap(matW, matH);
    }
    constexpr double kInset = 0.0625;
    area.x0 += kInset;
    area.y0 += kInset;
    area.x1 -= kInset;
    area.y1 -= kInset;
    const double right = materialW < area.Width() ? area.x1 - (matW - materialW) : area.x1;
    const double bottom = materialH < area.Height() ? area.y1 - (matH - materialH) : area.y1;
    const double height = bottom - area.y0;
    const double top = exchanged ? area.y0 : area.y1 - height;
    const double left = area.x0;
    const double width = right - left;
    const bool scaleStroke = GetAppOptions().scale_stroke;
    return RunUndoStep("Auto fit", StepKind::Transform, [=](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& selection = page.GetSelection();
        if (selection.IsEmpty())
            return false;
        (void)selection.SetSize(width, height, false, scaleStroke);
        (void)selection.MoveTo(left, top);
        selection.RebuildReshaped();
        return true;
    });
}

// --- alignment and distribution ------------------------------------------------------------------

void CQN_VeskWorkspaceUI::SetAlignToPage(bool toPage)
{
    GetAppOptions().align_obj_page = toPage;
    RefreshPropertySections(); // the Position and size section's Align to list shows the choice
}

void CQN_VeskWorkspaceUI::SetDistributeTarget(DistributeTarget target) { GetAppOptions().distribute_obj_to = target; }

bool CQN_VeskWorkspaceUI::Align(Command command)
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskBounds box;
    if (GetAppOptions().align_obj_page) {
        box = PageArea(*document);
    } else {
        CQN_VeskBounds units;
        if (!page->GetSelection().GetBounds(units))
            return false;
        box = {units.x0 / kUnitsPerInch, units.y0 / kUnitsPerInch, units.x1 / kUnitsPerInch, units.y1 / kUnitsPerInch};
    }
    return RunUndoStep("Move object", StepKind::Transform, [command, box](CQN_VeskPage& p, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& selection = p.GetSelection();
        for (CQN_VeskObject* object : selection.Objects())
            object->SetMarkRecursive(1);
        switch (command) {
        case Command::AlignLeft: selection.AlignLefts(box); break;
        case Command::AlignRight: selection.AlignRights(box); break;
        case Command::AlignTop: selection.AlignTops(box); break;
        case Command::AlignBottom: selection.AlignBottoms(box); break;
        case Command::AlignHorizontalCenter: selection.AlignHorizontalCenters(box); break;
        case Command::AlignVerticalCenter: selection.AlignVerticalCenters(box); break;
        case Command::AlignCenters:
            selection.AlignHorizontalCenters(box);
            selection.AlignVerticalCenters(box);
            break;
        default: break;
        }
        for (CQN_VeskObject* object : selection.Objects())
            object->SetMarkRecursive(0);
        return true;
    });
}

bool CQN_VeskWorkspaceUI::Distribute(Command command)
{
    const CQN_VeskDocument* document = GetCurrentDocument();
    CQN_VeskPage* page = GetCurrentPage();
    if (page == nullptr)
        return false;
    CQN_VeskSelection& selection = page->GetSelection();
    const DistributeTarget target = GetAppOptions().distribute_obj_to;
    CQN_VeskBounds box;
    if (target == DistributeTarget::Page) {
        box = MatArea(*document);
    } else {
        CQN_VeskBounds units;
        bool found = false;
        if (target == DistributeTarget::Selection) {
            found = selection.GetBounds(units);
        } else {
            // The bottom-most selected object gives the box and stays.
            selection.SortByDrawingOrder();
            for (CQN_VeskObject* object : selection.Objects()) {
                if (object == nullptr)
                    continue;
                units = object->GetBounds();
                if (units.Width() > 0 || units.Height() > 0) {
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            return false;
        box = {units.x0 / kUnitsPerInch, units.y0 / kUnitsPerInch, units.x1 / kUnitsPerInch, units.y1 / kUnitsPerInch};
    }
    const bool skipFirst = target == DistributeTarget::SelectionBelow;
    return RunUndoStep("Move object", StepKind::Transform, [=](CQN_VeskPage& p, CQN_UndoAction_Vesk*) {
        CQN_VeskSelection& s = p.GetSelection();
        switch (command) {
        case Command::DistributeLeft: s.DistributeLefts(box, skipFirst); break;
        case Command::DistributeRight: s.DistributeRights(box, skipFirst); break;
        case Command::DistributeCenterHorizontally: s.DistributeHorizontalCenters(box, skipFirst); break;
        case Command::DistributeSpaceHorizontally: s.DistributeHorizontalSpace(box, skipFirst); break;
        case Command::DistributeTop: s.DistributeTops(box, skipFirst); break;
        case Command::DistributeBottom: s.DistributeBottoms(box, skipFirst); break;
        case Command::DistributeCenterVertically: s.DistributeVerticalCenters(box, skipFirst); break;
        case Command::DistributeSpaceVertically: s.DistributeVerticalSpace(box, skipFirst); break;
        default: break;
        }
        s.RegenerateDecorations(0);
        s.SetObjectState(0);
        return true;
    });
}
