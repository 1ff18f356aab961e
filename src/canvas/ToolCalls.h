#pragma once
/// The one place where the canvas calls into its editing tools: each takes a
/// tool that may be null (an id without a tool object) and then does nothing
/// and answers false. Points are window pixels, handed over as the tools'
/// canvas points.

class CQN_DrawingContext;
class CQN_VeskToolUI;

namespace ToolCall {

void Finish(CQN_VeskToolUI* tool);
void PaintOverlay(CQN_VeskToolUI* tool, CQN_DrawingContext& context);
bool MouseDown(CQN_VeskToolUI* tool, int x, int y, unsigned flags);
bool MouseUp(CQN_VeskToolUI* tool, int x, int y, unsigned flags);
bool MouseMove(CQN_VeskToolUI* tool, int x, int y, unsigned flags);
bool RightButton(CQN_VeskToolUI* tool, int x, int y, unsigned flags);
bool DoubleClick(CQN_VeskToolUI* tool, int x, int y, unsigned flags);
bool Click(CQN_VeskToolUI* tool, int x, int y, unsigned flags);
bool SecondaryClick(CQN_VeskToolUI* tool, int x, int y);
bool MagnifyBegin(CQN_VeskToolUI* tool, int x, int y, double factor);
bool GestureEnd(CQN_VeskToolUI* tool, int x, int y, double value);
bool Magnify(CQN_VeskToolUI* tool, double magnification);
bool MagnifyEnd(CQN_VeskToolUI* tool, int x, int y);
bool RotateBegin(CQN_VeskToolUI* tool);
bool RotateEnd(CQN_VeskToolUI* tool, int x, int y);
/// Radians.
bool Rotate(CQN_VeskToolUI* tool, double angle);
bool GestureFinish(CQN_VeskToolUI* tool, int x, int y);
void ModifierKeys(CQN_VeskToolUI* tool, unsigned mask);
bool Char(CQN_VeskToolUI* tool, char32_t character);
bool ExecuteKey(CQN_VeskToolUI* tool);
bool Enter(CQN_VeskToolUI* tool);
bool Cancel(CQN_VeskToolUI* tool);
bool Delete(CQN_VeskToolUI* tool);
bool Backspace(CQN_VeskToolUI* tool);
bool Tab(CQN_VeskToolUI* tool, bool shift);
bool ArrowLeft(CQN_VeskToolUI* tool);
bool ArrowRight(CQN_VeskToolUI* tool);
bool ArrowUp(CQN_VeskToolUI* tool);
bool ArrowDown(CQN_VeskToolUI* tool);
/// False when there is no tool (the canvas then selects all itself).
bool SelectAll(CQN_VeskToolUI* tool);
bool Copy(CQN_VeskToolUI* tool);
void Resume(CQN_VeskToolUI* tool);
void LeaveTemporary(CQN_VeskToolUI* tool);
void Suspend(CQN_VeskToolUI* tool);
void Activate(CQN_VeskToolUI* tool);
void Deactivate(CQN_VeskToolUI* tool);

} // namespace ToolCall
