/*
 * Forwards the canvas's mouse, gesture, key and life-cycle calls to the tool object, with the null
 * test made here instead of at each caller. Pointer calls first pass their arguments through two
 * converters: At makes a point of the integer pixels, and ToolKeys rewrites the key flags. The
 * functions that return bool hand back the tool's own answer, except SelectAll, which makes its
 * own. Nothing is kept between calls, so their order is up to the caller.
 */
#include "canvas/ToolCalls.h"

#include "canvas/tools/Tool.h"
#include "ui/core/Control.h"

namespace {

// Whole pixels convert to double without loss; scroll and zoom are not applied.
CQN_CanvasPoint At(int x, int y) { return {static_cast<double>(x), static_cast<double>(y)}; }

/// The mouse key flags of the window (Shift 0x4, Ctrl 0x8, Alt 0x20) in the tools' words.
unsigned ToolKeys(unsigned flags)
{
    // Shift and Ctrl keep their bits, so one mask copies them and drops all other flags. Flags
    // 0x2C give 0xC here, and ToolKeyAlt is added below for the remaining 0x20.
    unsigned keys = flags & (ToolKeyShift | ToolKeyControl);
    if (flags & static_cast<unsigned>(KeyFlags::Alt))
        keys |= ToolKeyAlt;
    return keys;
}

} // namespace

namespace ToolCall {

void Finish(CQN_VeskToolUI* tool)
{
    if (tool != nullptr)
        tool->Finish();
}

void PaintOverlay(CQN_VeskToolUI* tool, CQN_DrawingContext& context)
{
    if (tool != nullptr)
        tool->PaintOverlay(context);
}

// The && stops at a null tool before the call is made, so the tool is never dereferenced; the
// other bool forwarders with this form rely on the same order of operands.
bool MouseDown(CQN_VeskToolUI* tool, int x, int y, unsigned flags)
{
    return tool != nullptr && tool->OnMouseDown(At(x, y), ToolKeys(flags));
}

bool MouseUp(CQN_VeskToolUI* tool, int x, int y, unsigned flags)
{
    return tool != nullptr && tool->OnMouseUp(At(x, y), ToolKeys(flags));
}

bool MouseMove(CQN_VeskToolUI* tool, int x, int y, unsigned flags)
{
    return tool != nullptr && tool->OnMouseMove(At(x, y), ToolKeys(flags));
}

bool RightButton(CQN_VeskToolUI* tool, int x, int y, unsigned flags)
{
    return tool != nullptr && tool->OnRightButton(At(x, y), ToolKeys(flags));
}

bool DoubleClick(CQN_VeskToolUI* tool, int x, int y, unsigned flags)
{
    return tool != nullptr && tool->OnDoubleClick(At(x, y), ToolKeys(flags));
}

bool Click(CQN_VeskToolUI* tool, int x, int y, unsigned flags)
{
    return tool != nullptr && tool->OnClick(At(x, y), ToolKeys(flags));
}

bool SecondaryClick(CQN_VeskToolUI* tool, int x, int y) { return tool != nullptr && tool->OnSecondaryClick(At(x, y)); }

bool MagnifyBegin(CQN_VeskToolUI* tool, int x, int y, double factor)
{
    return tool != nullptr && tool->OnMagnifyBegin(At(x, y), factor);
}

bool GestureEnd(CQN_VeskToolUI* tool, int x, int y, double value)
{
    return tool != nullptr && tool->OnGestureEnd(At(x, y), value);
}

bool Magnify(CQN_VeskToolUI* tool, double magnification) { return tool != nullptr && tool->OnMagnify(magnification); }
bool MagnifyEnd(CQN_VeskToolUI* tool, int x, int y) { return tool != nullptr && tool->OnMagnifyEnd(At(x, y)); }
bool RotateBegin(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnRotateBegin(); }
bool RotateEnd(CQN_VeskToolUI* tool, int x, int y) { return tool != nullptr && tool->OnRotateEnd(At(x, y)); }
bool Rotate(CQN_VeskToolUI* tool, double angle) { return tool != nullptr && tool->OnRotate(angle); }
bool GestureFinish(CQN_VeskToolUI* tool, int x, int y) { return tool != nullptr && tool->OnGestureFinish(At(x, y)); }

// The mask goes on as it comes, without ToolKeys, and the tool's answer is dropped.
void ModifierKeys(CQN_VeskToolUI* tool, unsigned mask)
{
    if (tool != nullptr)
        (void)tool->OnModifierKeys(mask);
}

bool Char(CQN_VeskToolUI* tool, char32_t character) { return tool != nullptr && tool->OnChar(character); }
bool ExecuteKey(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnExecuteKey(); }
bool Enter(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnEnter(); }
bool Cancel(CQN_VeskToolUI* tool) { return tool != nullptr && tool->Cancel(); }
bool Delete(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnDelete(); }
bool Backspace(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnBackspace(); }
// Shift is told as 1 or 0, not as the ToolKeyShift bit that the mouse calls pass.
bool Tab(CQN_VeskToolUI* tool, bool shift) { return tool != nullptr && tool->OnTab(shift ? 1u : 0u); }
bool ArrowLeft(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnArrowLeft(); }
bool ArrowRight(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnArrowRight(); }
bool ArrowUp(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnArrowUp(); }
bool ArrowDown(CQN_VeskToolUI* tool) { return tool != nullptr && tool->OnArrowDown(); }

bool Copy(CQN_VeskToolUI* tool)
{
    return tool != nullptr && tool->OnCopy();
}

// True means only that a tool was there to ask, even if it found nothing to select.
bool SelectAll(CQN_VeskToolUI* tool)
{
    if (tool == nullptr)
        return false;
    tool->SelectAll();
    return true;
}

void Resume(CQN_VeskToolUI* tool)
{
    if (tool != nullptr)
        tool->Resume();
}

void LeaveTemporary(CQN_VeskToolUI* tool)
{
    if (tool != nullptr)
        tool->LeaveTemporary();
}

void Suspend(CQN_VeskToolUI* tool)
{
    if (tool != nullptr)
        tool->Suspend();
}

// Neither this nor Deactivate records which tool is active, so a repeated call reaches the tool
// again; pairing them is the caller's part.
void Activate(CQN_VeskToolUI* tool)
{
    if (tool != nullptr)
        tool->Activate();
}

void Deactivate(CQN_VeskToolUI* tool)
{
    if (tool != nullptr)
        tool->Deactivate();
}

} // namespace ToolCall
