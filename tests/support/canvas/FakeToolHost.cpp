/*
 * Runs the canvas tools on a one-page document without a window: mat positions in inches become
 * device points, go to the current tool, and a release then drops temporary tools. The selection
 * operations restore the transform before applying an amount, so amounts count from that restored
 * state and do not add up from call to call. The tool stack holds the base tool at the front, and
 * pushing or popping keeps its top, the current tool and the document's tool id in step. Edits
 * save the undo state, change the page, save the redo state and then commit.
 */
#include "canvas/FakeToolHost.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "document/undo/UndoAction.h"
#include "document/undo/UndoManager.h"
#include "model/TextFixtures.h"
#include "project/ProjectPageCodec.h"

#include <algorithm>
#include <cmath>

namespace canvasfixtures {

FakeToolHost::FakeToolHost() : list_(true)
{
    RegisterProjectPageCodec();
    document_ = list_.AddDocument(std::make_unique<CQN_VeskDocument>());
    document_->AddNewPage();
    document_->zoom = 1.0;
    // The tools and the document must exist before the first SetCurrentTool, which activates a
    // tool and writes the document's tool id.
    tools = CreateCanvasTools(*this);
    SetCurrentTool(ToolId::Arrow);
}

FakeToolHost::~FakeToolHost()
{
    // Ends a running drag while the document and the tools, as members, are still alive.
    EndDrag(false);
}

void FakeToolHost::DeviceToMat(double x, double y, double& matX, double& matY) const
{
    // One mat inch is 96 device units at zoom 1. At zoom 2 with scrollX 10, device x 202 gives
    // (202 - 10) / 192 = 1 inch; MatToDevice is the exact reverse.
    const double scale = GetZoom() * 96.0;
    matX = (x - scrollX) / scale;
    matY = (y - scrollY) / scale;
}

void FakeToolHost::MatToDevice(double matX, double matY, double& x, double& y) const
{
    const double scale = GetZoom() * 96.0;
    x = matX * scale + scrollX;
    y = matY * scale + scrollY;
}

void FakeToolHost::ShowErrorBox(const CQN_WideString& caption, const CQN_WideString& text)
{
    errorCaption = caption;
    errorText = text;
}

void FakeToolHost::MoveSelectionTo(double x, double y, bool)
{
    CQN_VeskSelection* selection = GetSelection();
    if (selection == nullptr)
        return;
    selection->RestoreTransform();
    selection->MoveTo(x, y);
}

void FakeToolHost::ScaleSelectionByHandle(double c, double d, bool keepAspect, unsigned handle)
{
    // c and d are the growth in width and height; a and b repeat them on the opposite sides for a
    // symmetric handle. A width of 2 with c = 0.5 then becomes 3, and the left edge moves out by
    // 0.5.
    double a = 0, b = 0;
    CQN_VeskSelection* selection = GetSelection();
    if (selection == nullptr)
        return;
    selection->RestoreTransform();
    double x0 = 0, y0 = 0, w = 0, h = 0;
    selection->GetPosition(x0, y0);
    selection->GetSize(w, h);
    const bool centred = (handle & HandleSymmetric) != 0;
    if (centred) {
        a = c;
        b = d;
    }
    double nw = w + a + c, nh = h + b + d;
    const double sw = Drag().startWidth, sh = Drag().startHeight;
    const bool both = (handle & (HandleTopLeft | HandleTopRight | HandleBottomLeft | HandleBottomRight)) != 0;
    // The proportions come from the size at the start of the drag. Corner and side handles let the
    // width decide: from 4 x 2, a new width of 6 gives height 3. Top and bottom handles let the
    // height decide. A start size of zero skips this, as it would divide by zero.
    if (keepAspect && sw > 0 && sh > 0) {
        if (both || (handle & (HandleLeft | HandleRight)))
            nh = nw * sh / sw;
        else
            nw = nh * sw / sh;
    }
    // Dragging past the opposite edge would give a zero or negative size. The limit is applied
    // before the position is worked out, so the opposite edge still holds: a width of 2 cut to
    // 0.005 moves the left edge by 1.995.
    nw = std::max(nw, 0.005);
    nh = std::max(nh, 0.005);
    double left = x0, top = y0;
    if (centred) {
        left -= (nw - w) / 2;
        top -= (nh - h) / 2;
    } else {
        // Handles on the left keep the right edge in place: left 1 and width 2 growing to 3 gives
        // left 0, with the right edge still at 3.
        if (handle & (HandleTopLeft | HandleLeft | HandleBottomLeft))
            left -= nw - w;
        if (handle & (HandleTopLeft | HandleTop | HandleTopRight))
            top -= nh - h;
    }
    selection->SetSize(nw, nh, false, false);
    // Comes after the resize, so the final position does not depend on the point SetSize scales
    // about.
    selection->MoveTo(left, top);
}

void FakeToolHost::RotateSelectionByHandle(double dx, double dy, int mode)
{
    CQN_VeskSelection* selection = GetSelection();
    if (selection == nullptr)
        return;
    // The turn is the start angle less the pointer's present angle, in degrees: a start of 90 with
    // the pointer at (1, 1) gives 90 - 45 = 45. The skew modes use the same angle along one axis.
    const double angle = Drag().startAngle - std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    selection->RestoreTransform();
    if (mode == RotateSkewHorizontal)
        selection->SkewBy(angle, 0);
    else if (mode == RotateSkewVertical)
        selection->SkewBy(0, angle);
    else
        selection->RotateBy(angle);
}

double FakeToolHost::RotateSelectionBy(double degrees)
{
    CQN_VeskSelection* selection = GetSelection();
    const double angle = Drag().startAngle - degrees;
    if (selection != nullptr) {
        selection->RestoreTransform();
        selection->RotateBy(angle);
    }
    // Brings the result into 0 up to but not including 360. With a start angle of 0 and 30
    // degrees, angle is -30 and the result 30; an angle of 400 gives -40 at the inner step and 320
    // at the end. It is returned without a selection too.
    return std::fmod(std::fmod(360.0 - angle, 360.0) + 360.0, 360.0);
}

void FakeToolHost::SetZoom(double zoom, double, double)
{
    // A zoom outside the limits leaves the old one, and the text is then refreshed from the
    // document's value, not from the argument.
    if (zoom > 0.01 && zoom < 100)
        document_->zoom = zoom;
    ShowZoom(document_->zoom);
}

double FakeToolHost::ZoomToRect(double x0, double y0, double x1, double y1)
{
    // A square client of 658 pixels; a flat band fits by its other side.
    const double w = x1 - x0, h = y1 - y0;
    if (w <= 0 && h <= 0)
        return GetZoom();
    // The smaller ratio makes both sides fit: 1316 x 658 gives 0.5. With no width, a height of 329
    // alone gives 2.
    const double zoom = w <= 0 ? 658 / h : h <= 0 ? 658 / w : std::min(658 / w, 658 / h);
    if (zoom > 0.01 && zoom < 100)
        document_->zoom = zoom;
    // Returns the computed zoom even when it was out of limits and the document kept its own.
    return zoom;
}

void FakeToolHost::ShowZoom(double zoom)
{
    zoomText.Format(u"%d%%", static_cast<int>(std::lround(zoom * 100)));
}

void FakeToolHost::GetScrollPosition(int& h, int& v) const
{
    h = scrollH;
    v = scrollV;
}

void FakeToolHost::SetScrollPosition(int h, int v)
{
    scrollH = std::max(0, h);
    scrollV = std::max(0, v);
}

bool FakeToolHost::AddGlyph(char32_t character, ToolId)
{
    CQN_VeskPage* page = GetPage();
    if (page == nullptr)
        return false;
    auto step = CreateUndoAction(CQN_WideString("Add text"));
    ChangeCounter = 0;
    (void)step->SaveUndoState(0);
    // Read before the glyph is added, because the selection as it stood decides whether a new text
    // has to be selected afterwards.
    const bool intoText = page->GetSelection().GetSingleText() != nullptr;
    const bool added =
        page->AddObject(textfixtures::MakeBoxGlyph(static_cast<char16_t>(character), 0.5), 0, step.get());
    // A new text becomes the selected one, so that typing goes on in it.
    if (added && !intoText && page->GetRoot()->HasChildren())
        page->GetSelection().ReplaceWith(page->GetRoot()->Children().back().get());
    if (added) {
        (void)step->SaveRedoState(0);
        CommitUndoAction(std::move(step));
    }
    return added;
}

bool FakeToolHost::DeleteTextChars(bool backward)
{
    CQN_VeskSelection* selection = GetSelection();
    CQN_VeskObjectGroupText* text = selection != nullptr ? selection->GetSingleText() : nullptr;
    if (text == nullptr)
        return false;
    auto step = CreateUndoAction(CQN_WideString("Delete text"));
    ChangeCounter = 0;
    (void)step->SaveUndoState(0);
    const int removed = text->DeleteText(backward ? TextDeleteFlags::Backspace : 0u, step.get());
    // When nothing was removed the step is dropped, so the undo list gets no empty entry.
    if (removed > 0) {
        (void)step->SaveRedoState(0);
        CommitUndoAction(std::move(step));
    }
    return removed > 0;
}

CQN_VeskToolUI* FakeToolHost::GetTool(ToolId id) const
{
    // The tool's number is its index in the list. A negative one turns into a huge unsigned value
    // and so also ends in null.
    const auto index = static_cast<std::size_t>(ToInt(id));
    return index < tools.size() ? tools[index].get() : nullptr;
}

ToolId FakeToolHost::ToolStackBottom() const
{
    return stack.empty() ? ToolId::Arrow : stack.front();
}

ToolId FakeToolHost::ToolStackBelowTop() const
{
    // With a single entry this is that entry, and with an empty stack it is Arrow.
    return stack.size() < 2 ? ToolStackBottom() : stack[stack.size() - 2];
}

bool FakeToolHost::PushTool(ToolId id)
{
    // A tool already on top is left alone, with no Suspend or Activate call.
    if (!stack.empty() && stack.back() == id)
        return false;
    if (!stack.empty())
        if (CQN_VeskToolUI* below = GetTool(stack.back()))
            below->Suspend();
    if (CQN_VeskToolUI* tool = GetTool(id))
        tool->Activate();
    stack.push_back(id);
    // When a tool goes on top of another, the lower one gets Suspend before the new tool's
    // Activate and Finish after it. When SetCurrentTool has emptied the stack, current still names
    // the old tool, which gets its Finish here.
    if (current != id)
        if (CQN_VeskToolUI* previous = GetTool(current))
            previous->Finish();
    current = id;
    document_->tool_id = ToInt(id);
    return true;
}

void FakeToolHost::SetCurrentTool(ToolId id)
{
    // Deactivates from the top down, temporary tools before the base. current is left as it was,
    // because PushTool needs it to finish the old tool.
    while (!stack.empty()) {
        if (CQN_VeskToolUI* tool = GetTool(stack.back()))
            tool->Deactivate();
        stack.pop_back();
    }
    PushTool(id);
}

void FakeToolHost::PopTemporaryTools()
{
    // With only the base tool on the stack there is nothing to leave, so calling this after each
    // release costs nothing.
    if (stack.size() < 2)
        return;
    if (CQN_VeskToolUI* tool = GetTool(current))
        tool->LeaveTemporary();
    // Copied out because the loop below empties the stack. The base tool is deactivated with the
    // rest, then activated, put back and resumed.
    const ToolId base = stack.front();
    while (!stack.empty()) {
        if (CQN_VeskToolUI* tool = GetTool(stack.back()))
            tool->Deactivate();
        stack.pop_back();
    }
    current = base;
    document_->tool_id = ToInt(base);
    if (CQN_VeskToolUI* tool = GetTool(base))
        tool->Activate();
    stack.push_back(base);
    if (CQN_VeskToolUI* tool = GetTool(base))
        tool->Resume();
}

CQN_CanvasPoint FakeToolHost::ToCanvas(double x, double y) const
{
    CQN_CanvasPoint point;
    MatToDevice(x, y, point.x, point.y);
    return point;
}

bool FakeToolHost::Press(double x, double y, unsigned keyFlags)
{
    // Keys and pointer are stored before the tool runs, so the host already holds this event's
    // state if the tool asks for it.
    keys = keyFlags;
    pointer = ToCanvas(x, y);
    CQN_VeskToolUI* tool = Current();
    return tool != nullptr && tool->OnMouseDown(pointer, keyFlags);
}

bool FakeToolHost::Move(double x, double y, unsigned keyFlags)
{
    keys = keyFlags;
    pointer = ToCanvas(x, y);
    CQN_VeskToolUI* tool = Current();
    return tool != nullptr && tool->OnMouseMove(pointer, keyFlags);
}

bool FakeToolHost::Release(double x, double y, unsigned keyFlags)
{
    keys = keyFlags;
    pointer = ToCanvas(x, y);
    CQN_VeskToolUI* tool = Current();
    const bool handled = tool != nullptr && tool->OnMouseUp(pointer, keyFlags);
    // Follows the tool's own mouse-up, so a temporary tool still handles the release that ends it.
    PopTemporaryTools();
    return handled;
}

void FakeToolHost::DragMat(double x0, double y0, double x1, double y1, unsigned keyFlags)
{
    Press(x0, y0, keyFlags);
    // The halfway move gives the tool two moves before the release, the last one at the end point.
    Move((x0 + x1) / 2, (y0 + y1) / 2, keyFlags);
    Move(x1, y1, keyFlags);
    Release(x1, y1, keyFlags);
}

bool FakeToolHost::Undo()
{
    // The mode is set before the tool finishes, so work done in Finish already runs under the undo
    // command. It is back to Idle before AfterUndo is called.
    document_->GetUndoManager().mode = UndoMode::UndoCommand;
    if (CQN_VeskToolUI* tool = Current())
        tool->Finish();
    PopTemporaryTools();
    const bool undone = document_->GetUndoManager().Undo();
    document_->GetUndoManager().mode = UndoMode::Idle;
    // Tested after the undo, so it looks at the pen nodes that are left; with none, the tool is
    // not told.
    if (document_->penNodeCount > 0)
        if (CQN_VeskToolUI* tool = Current())
            tool->AfterUndo();
    return undone;
}

bool FakeToolHost::Redo()
{
    // Same order as in Undo, but without a call to the tool afterwards.
    document_->GetUndoManager().mode = UndoMode::RedoCommand;
    if (CQN_VeskToolUI* tool = Current())
        tool->Finish();
    PopTemporaryTools();
    const bool redone = document_->GetUndoManager().Redo();
    document_->GetUndoManager().mode = UndoMode::Idle;
    return redone;
}

std::vector<std::string> FakeToolHost::UndoNames() const
{
    std::vector<std::string> names;
    const CQN_UndoManager_Vesk& manager = document_->GetUndoManager();
    // Lists the steps that can still be undone, newest first: an index of 2 gives actions 1 and 0.
    // Counting down to 1 and subtracting inside keeps the unsigned counter from wrapping.
    for (std::size_t i = manager.GetIndex(); i > 0; --i)
        names.push_back(manager.GetAction(i - 1)->name.ToUtf8());
    return names;
}

namespace {

void CollectShapes(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    for (const auto& child : object.children) {
        // Groups are opened depth-first and not listed themselves, so an empty group adds nothing.
        // A text counts as one shape although it is a container. The pointers are borrowed from
        // the page.
        if (child->IsContainer() && child->kind != ObjectKind::Text)
            CollectShapes(*child, out);
        else
            out.push_back(child.get());
    }
}

} // namespace

std::vector<CQN_VeskObject*> ShapesOn(CQN_VeskPage& page)
{
    std::vector<CQN_VeskObject*> out;
    CollectShapes(*page.GetRoot(), out);
    return out;
}

std::vector<CQN_VeskObject*> ShapesOnPage(const FakeToolHost& host)
{
    CQN_VeskPage* page = host.GetPage();
    return page != nullptr ? ShapesOn(*page) : std::vector<CQN_VeskObject*>{};
}

} // namespace canvasfixtures
