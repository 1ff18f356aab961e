/*
 * Gives the mat canvas a host that keeps scroll positions, tool changes and undo steps in plain
 * fields which a test can read back. Scroll and tool calls update those fields first and then
 * notify the canvas, so it finds the new values if it asks. Page edits save the undo state, change
 * the page, save the redo state and only then commit the step. Document and canvas are borrowed
 * pointers and may be null, while FakeMatWindow sets both and clears the canvas again before it is
 * destroyed.
 */
#include "canvas/FakeCanvasHost.h"

#include <algorithm>

#include "canvas/ControlMatUI.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "foundation/draw/DrawingContext.h"
#include "model/object/Object.h"

void FakeCanvasHost::GetCanvasScrollPos(int& x, int& y) const
{
    x = scrollX;
    y = scrollY;
}

void FakeCanvasHost::ScrollCanvasTo(int x, int y)
{
    scrollX = std::clamp(x, 0, maxScrollX);
    scrollY = std::clamp(y, 0, maxScrollY);
    if (canvas != nullptr)
        canvas->ScrollChanged();
}

void FakeCanvasHost::SetCanvasScrollRange(int maxX, int maxY)
{
    // A negative range becomes 0, which keeps the bounds valid for std::clamp. The current
    // position is not touched here; it meets the new range at the next ScrollCanvasTo.
    maxScrollX = std::max(0, maxX);
    maxScrollY = std::max(0, maxY);
}

std::unique_ptr<CQN_UndoAction_Vesk> FakeCanvasHost::CreateUndoAction(const CQN_WideString& name, int tag)
{
    if (document == nullptr)
        return nullptr;
    return std::make_unique<CQN_UndoAction_Vesk>(document, name, tag);
}

void FakeCanvasHost::CommitUndoAction(std::unique_ptr<CQN_UndoAction_Vesk> action)
{
    // Counts each call, including one with a null step or without a document, where nothing is
    // pushed.
    ++commits;
    if (document != nullptr && action != nullptr)
        document->GetUndoManager().Push(std::move(action));
}

void FakeCanvasHost::SetTool(int toolId, int /*flag*/)
{
    toolsSet.push_back(toolId);
    if (document != nullptr)
        document->tool_id = toolId;
    if (canvas != nullptr)
        canvas->SelectTool(toolId, true);
}

bool FakeCanvasHost::DeleteSelectedObjects()
{
    CQN_VeskPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr)
        return false;
    auto action = CreateUndoAction(CQN_WideString("Delete shape"), 0);
    // Reset before the deletion, so a non-zero value afterwards means something changed; otherwise
    // the step is dropped and the undo list gains no empty entry.
    ChangeCounter = 0;
    (void)action->SaveUndoState(0);
    if (page->DeleteSelection(nullptr, action.get()) && ChangeCounter != 0) {
        (void)action->SaveRedoState(0);
        CommitUndoAction(std::move(action));
    }
    // True means there was a page to act on, not that an object was deleted.
    return true;
}

bool FakeCanvasHost::AddDrawnObject(std::unique_ptr<CQN_VeskObject> object)
{
    CQN_VeskPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr || object == nullptr)
        return false;
    auto action = CreateUndoAction(CQN_WideString("Add shape"), 0);
    (void)action->SaveUndoState(0);
    // Taken before the move, which leaves object empty; the selection needs the pointer
    // afterwards.
    CQN_VeskObject* added = object.get();
    if (!page->AddObject(std::move(object), 0, action.get()))
        return false;
    page->GetSelection().Clear();
    page->GetSelection().Add(added);
    (void)action->SaveRedoState(0);
    CommitUndoAction(std::move(action));
    return true;
}

bool FakeCanvasHost::SelectNextObject(int direction)
{
    CQN_VeskPage* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr)
        return false;
    (void)page->SelectNextObject(direction);
    return true;
}

FakeMatWindow::FakeMatWindow(CQN_VeskDocument& document)
{
    document.SetMatSize(12000, 12000);
    document.orientation = MatOrientation::Horizontal;
    host.document = &document;
    canvas = std::make_unique<CQN_VeskControlMat>(host);
    host.canvas = canvas.get();
    canvas->SetClientSize(800, 600, 1.0);
    canvas->SetMatSize(12, 12, MatLandscape);
    canvas->SetMaterialSize(12, 12, MatLandscape);
    host.ScrollCanvasTo(1926, 1926);
}

FakeMatWindow::~FakeMatWindow()
{
    // The canvas member is destroyed after this body runs, so a host call made during its
    // destruction finds null instead of a dying canvas.
    host.canvas = nullptr;
}

std::array<int, 3> FakeMatWindow::RgbAt(double x, double y)
{
    // Redraws on each call, so the pixel shows the document as it is now. The surface has 4 bytes
    // per pixel, stored blue, green, red: position (1, 0.5) reads column 158, row 110. The
    // position must lie within the 800 x 600 window, which means x below about 7.6 and y below
    // about 5.6.
    canvas->Redraw(RedrawMat | RedrawNoSelection);
    CQN_DrawingContext& surface = canvas->GetWindowSurface();
    const unsigned char* p =
        surface.GetData() + int(62 + 96 * y) * surface.GetStride() + 4 * int(62 + 96 * x);
    return {p[2], p[1], p[0]};
}
