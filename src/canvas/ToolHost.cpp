// The document-side defaults of the tools' host: drag undo, the edits that
// need only the document layer, and the plain view mapping of a view that
// does not scroll.
#include "canvas/ToolHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/selection/Selection.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "model/object/Object.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"

#include "foundation/draw/DrawingContext.h"

#include <algorithm>

#include <cairo.h>

// Defined here because destroying the unique_ptr member needs the complete CQN_UndoAction_Vesk,
// which the header only declares.
CQN_VeskDragState::CQN_VeskDragState() = default;
CQN_VeskDragState::~CQN_VeskDragState() = default;

CQN_VeskToolHost::CQN_VeskToolHost() = default;
CQN_VeskToolHost::~CQN_VeskToolHost() = default;

CQN_VeskPage* CQN_VeskToolHost::GetPage() const
{
    CQN_VeskDocument* document = GetDocument();
    return document != nullptr ? document->GetCurrentPage() : nullptr;
}

CQN_VeskSelection* CQN_VeskToolHost::GetSelection() const
{
    CQN_VeskPage* page = GetPage();
    return page != nullptr ? &page->GetSelection() : nullptr;
}

double CQN_VeskToolHost::GetZoom() const
{
    CQN_VeskDocument* document = GetDocument();
    // A zoom of zero or below reads as 1.0, which keeps DeviceToMat from dividing by zero.
    return document != nullptr && document->zoom > 0 ? document->zoom : 1.0;
}

void CQN_VeskToolHost::DeviceToMat(double x, double y, double& matX, double& matY) const
{
    // At zoom 2 and 96 units per inch the scale is 192, so pixel 384 is 2 inches. MatToDevice
    // multiplies by the same scale; the two must stay inverse.
    const double scale = GetZoom() * UnitsPerInch;
    matX = x / scale;
    matY = y / scale;
}

void CQN_VeskToolHost::MatToDevice(double matX, double matY, double& x, double& y) const
{
    const double scale = GetZoom() * UnitsPerInch;
    x = matX * scale;
    y = matY * scale;
}

void CQN_VeskToolHost::ApplyViewTransform(CQN_DrawingContext& context) const
{
    double x0 = 0, y0 = 0;
    // Asks the virtual MatToDevice where the mat origin lies, so an override that adds an offset
    // is followed here too. With the default mapping the result is 0, 0.
    MatToDevice(0, 0, x0, y0);
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    // The translation comes before the scale so that x0 and y0 count as pixels and are not
    // multiplied by the zoom. The zoom alone is the scale because drawing is in internal units: at
    // zoom 2, 96 units span 192 pixels.
    cairo_translate(cr, x0, y0);
    cairo_scale(cr, GetZoom(), GetZoom());
}

double CQN_VeskToolHost::GetUnitFactor() const
{
    CQN_VeskDocument* document = GetDocument();
    if (document == nullptr)
        return 1.0;
    switch (document->units) {
    case DocumentUnit::Millimetre: return 25.4;
    case DocumentUnit::Centimetre: return 2.54;
    // Any other unit counts as inches: a length of 2 inches stays 2, where Millimetre gives 50.8.
    default: return 1.0;
    }
}

void CQN_VeskToolHost::BeginMatDragUndo(double x, double y, int kind, std::unique_ptr<CQN_UndoAction_Vesk> action,
                                        int snapshot)
{
    drag_.pendingAction.reset();
    // Must be zero before the drag edits anything, since CommitMatDragUndo takes a zero count as
    // no change. The single-step edits below reset the same counter.
    ChangeCounter = 0;
    drag_.pendingSnapshot = snapshot;
    if (action) {
        (void)action->SaveUndoState(snapshot);
        drag_.pendingAction = std::move(action);
    }
    drag_.startX = drag_.currentX = x;
    drag_.startY = drag_.currentY = y;
    drag_.kind = kind;
    drag_.feedback = kind;
    drag_.active = true;
    drag_.moved = false;
    drag_.rubberBandShown = false;
    CaptureMouse(true);
}

bool CQN_VeskToolHost::CommitMatDragUndo()
{
    if (!drag_.pendingAction)
        return false;
    // Moved out of the drag record first, so both ways out leave nothing pending and a second call
    // returns false; with a zero count the local destroys the action. Call this before EndDrag,
    // which discards the pending action.
    std::unique_ptr<CQN_UndoAction_Vesk> action = std::move(drag_.pendingAction);
    if (ChangeCounter == 0)
        return false;
    (void)action->SaveRedoState(drag_.pendingSnapshot);
    CommitUndoAction(std::move(action));
    return true;
}

void CQN_VeskToolHost::EndDrag(bool popTools)
{
    // Read before the flag is cleared, so that the mouse is released only when a drag was running.
    const bool wasActive = drag_.active;
    drag_.kind = DragNone;
    drag_.feedback = 0;
    drag_.active = false;
    drag_.pendingAction.reset();
    editedText_ = nullptr;
    if (wasActive)
        CaptureMouse(false);
    if (popTools)
        PopTemporaryTools();
}

std::unique_ptr<CQN_UndoAction_Vesk> CQN_VeskToolHost::CreateUndoAction(const CQN_WideString& name)
{
    CQN_VeskDocument* document = GetDocument();
    if (document == nullptr)
        return nullptr;
    return std::make_unique<CQN_UndoAction_Vesk>(document, name);
}

void CQN_VeskToolHost::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    CQN_VeskDocument* document = GetDocument();
    if (document != nullptr && action)
        document->GetUndoManager().Push(std::move(action));
}

bool CQN_VeskToolHost::DeleteSelection()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return false;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString("Delete shape"));
    if (!action)
        return false;
    ChangeCounter = 0;
    (void)action->SaveUndoState(0);
    const bool deleted = page->DeleteSelection(nullptr, action.get());
    // An action not committed here is destroyed on return. The method still answers true when
    // nothing was deleted.
    if (deleted && ChangeCounter != 0) {
        (void)action->SaveRedoState(0);
        CommitUndoAction(std::move(action));
    }
    RefreshProperties();
    RefreshLayers();
    return true;
}

bool CQN_VeskToolHost::AddObject(std::unique_ptr<CQN_VeskObject> object)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr || !object)
        return false;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString("Add shape"));
    if (!action)
        return false;
    ChangeCounter = 0;
    (void)action->SaveUndoState(0);
    // Kept because object is empty once moved into the page, while the selection still needs the
    // pointer.
    CQN_VeskObject* added = object.get();
    if (!page->AddObject(std::move(object), 0, action.get()))
        return false;
    CQN_VeskSelection& selection = page->GetSelection();
    // The selection changes before SaveRedoState, so the after state is taken with the new object
    // selected.
    selection.Clear();
    selection.Add(added);
    (void)action->SaveRedoState(0);
    CommitUndoAction(std::move(action));
    RefreshCanvas();
    OnSelectionChanged(true);
    return true;
}

bool CQN_VeskToolHost::SelectNextObject(int direction)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return false;
    if (page->SelectNextObject(direction) != nullptr) {
        OnSelectionChanged(true);
        RefreshCanvas();
    }
    return true;
}

bool CQN_VeskToolHost::NudgeSelection(int direction, const CQN_WideString& stepName)
{
    CQN_VeskSelection* selection = GetSelection();
    if (selection == nullptr)
        return false;
    // Runs before the counter is reset, so that changes made here do not count as a nudge.
    selection->PushDownGroupTransforms();
    ChangeCounter = 0;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(stepName);
    if (action)
        (void)action->SaveUndoState(0);
    selection->BeginTransform();
    const double step = GetAppOptions().arrow_key_increment;
    // Any direction other than 0, 1 or 2 nudges down.
    switch (direction) {
    case 0:
        (void)selection->NudgeLeft(step);
        break;
    case 1:
        (void)selection->NudgeRight(step);
        break;
    case 2:
        (void)selection->NudgeUp(step);
        break;
    default:
        (void)selection->NudgeDown(step);
        break;
    }
    // A nudge that changed nothing adds no undo step and needs no repaint, yet answers true.
    if (ChangeCounter == 0 || !action) {
        selection->AddTransformUndoItems(nullptr);
        return true;
    }
    selection->AddTransformUndoItems(action.get());
    // The items are finished and the after state saved before the commit, which takes the action
    // away.
    action->FinishItems();
    (void)action->SaveRedoState(0);
    CommitUndoAction(std::move(action));
    RefreshCanvas();
    RefreshProperties();
    return true;
}

// Records no undo step itself and leaves the snap match unused.
void CQN_VeskToolHost::MoveSelectedNodesBy(double dx, double dy, const CQN_VeskSnapMatches* /*match*/)
{
    CQN_VeskSelection* selection = GetSelection();
    if (selection == nullptr)
        return;
    selection->GetNodeSelection().MoveBy(dx, dy);
    RefreshProperties();
    RequestOverlayRepaint();
}

bool CQN_VeskToolHost::DeleteSelectedNodes()
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr || page->GetSelection().GetNodeSelection().IsEmpty())
        return false;
    std::unique_ptr<CQN_UndoAction_Vesk> action = CreateUndoAction(CQN_WideString("Delete nodes"));
    if (!action)
        return false;
    // DeleteNodes and DeleteObject are given no action to record items in, so the step rests on
    // the page snapshots that state flag 1 asks for.
    ChangeCounter = 0;
    (void)action->SaveUndoState(1);
    std::vector<CQN_VeskObject*> emptied;
    // The owners are read while their nodes are still selected; DeleteNodes then lists the objects
    // left without nodes in emptied. If A and B own the nodes and B loses all of its own, reshaped
    // shrinks to A, which is rebuilt, and B is deleted.
    std::vector<CQN_VeskObject*> reshaped = page->GetSelection().GetNodeSelection().OwnerObjects();
    const int deleted = page->GetSelection().GetNodeSelection().DeleteNodes(&emptied, nullptr);
    // The shortened outlines get their lattices and fills anew; the emptied
    // objects go below.
    std::erase_if(reshaped,
                  [&](CQN_VeskObject* o) { return std::ranges::find(emptied, o) != emptied.end(); });
    CQN_VeskSelection::RebuildReshaped(reshaped);
    for (CQN_VeskObject* object : emptied) {
        // Deselected first, so that the selection does not keep a pointer to a deleted object.
        page->GetSelection().Remove(object);
        page->DeleteObject(object);
    }
    bool committed = false;
    if (deleted > 0) {
        (void)action->SaveRedoState(1);
        CommitUndoAction(std::move(action));
        committed = true;
    }
    OnSelectionChanged(false);
    RefreshLayers();
    Redraw();
    return committed;
}

void CQN_VeskToolHost::UpdateCaretFromText()
{
    CQN_VeskSelection* selection = GetSelection();
    CQN_VeskObjectGroupText* text = selection != nullptr ? selection->GetSingleText() : nullptr;
    // Without a single selected text the caret line stays as it was last set.
    if (text == nullptr)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    text->GetCaretLine(x0, y0, x1, y1);
    SetCaretLine(x0, y0, x1, y1);
}
