#pragma once
/// CQN_VeskToolUI is the base of every editing tool of the mat canvas:
/// selection, nodes, pen, brush, shapes, text, crop, knife, zoom, hand and
/// the others. The canvas owns exactly one object of each tool class for its
/// whole life, keeps a stack of tool ids (the chosen tool at the bottom, tools
/// taken for a moment above it) and turns every mouse event, key press and a
/// few menu commands into one call of an operation of the current tool.
///
/// A tool owns no document and no object. It reaches the current document,
/// page and selection, the view and the main window through its
/// `CQN_VeskToolHost` and edits the design through the selection and undo
/// services of the document layer. Each tool class overrides only what it
/// needs; the defaults below are what a tool that ignores an event answers.
///
/// Points are canvas positions in logical pixels, taken from the event that
/// carried them (the canvas has already added the hot-spot offset of the
/// cursor it shows); `CQN_VeskToolHost::DeviceToMat` turns them into mat
/// inches. Key flags are the modifier state of that event (`ToolKeyFlag`).
/// Operations answering a boolean answer true when the tool handled the event.

#include <cstdint>

class CQN_DrawingContext;
class CQN_VeskToolHost;
class CQN_UndoAction_Vesk;

/// The tool ids: the document's current-tool value, written to project files
/// by name (`tool_type`). 5 and 12 name no tool object; 31 (replace colour)
/// has an object but never goes on the tool stack.
enum class ToolId : std::int32_t {
    Arrow = 0,
    ArrowNode = 1,
    Text = 2,
    TextVert = 3,
    TextPath = 4,
    TextCircle = 5,
    Zoom = 6,
    ZoomOut = 7,
    Hand = 8,
    DrawBezier = 9,
    Distort = 10,
    Cut = 11,
    Reserved12 = 12,
    EyeDropper = 13,
    Freehand = 14,
    Lasso = 15,
    Brush = 16,
    Erase = 17,
    Gradient = 18,
    Ruler = 19,
    Crop = 20,
    ShapeRect = 21,
    ShapeCircle = 22,
    ShapeStar = 23,
    ShapeArrow = 24,
    ShapeTriangle = 25,
    ShapeRoundRect = 26,
    ShapePolygon = 27,
    Stencil = 28,
    TextArch = 29,
    ShapeSpiral = 30,
    ReplaceColor = 31,
};
inline constexpr int kToolIdCount = 32;

[[nodiscard]] constexpr std::int32_t ToInt(ToolId id)
{
    return static_cast<std::int32_t>(id);
}

/// The key flags of a mouse event and the modifier word of
/// `OnModifierKeys`. Alt alone is 0x1000; the modifier word reports Alt as
/// 0x1004 (Alt with the Shift bit), as stored tool states expect.
enum ToolKeyFlag : unsigned {
    ToolKeyShift = 0x4,
    ToolKeyControl = 0x8,
    ToolKeyAlt = 0x1000,
    ToolModifierAlt = 0x1004,
};

/// A position on the canvas in logical pixels.
struct CQN_CanvasPoint
{
    double x = 0;
    double y = 0;
};

class CQN_VeskToolUI
{
public:
    /// Made by the canvas with its host; the host outlives the tool.
    explicit CQN_VeskToolUI(CQN_VeskToolHost& host) : host_(&host) {}
    virtual ~CQN_VeskToolUI() = default;
    CQN_VeskToolUI(const CQN_VeskToolUI&) = delete;
    CQN_VeskToolUI& operator=(const CQN_VeskToolUI&) = delete;

    /// Another tool id is about to become current, Edit > Undo or Redo is
    /// about to run, or a dialog that edits the selection opens: the tool
    /// ends what it has under way.
    virtual void Finish() {}
    /// The undo step of a run the tool holds open until Finish, or null.
    /// While there is one, the document has changed and Undo ends the run
    /// and takes it back.
    [[nodiscard]] virtual const CQN_UndoAction_Vesk* GetOpenStep() const { return nullptr; }
    /// The tool's option bar changed one of the tool's values.
    virtual void OnOptionsChanged() {}
    /// The canvas has painted the cached picture and the selection; the tool
    /// adds its feedback (rubber bands, lines, previews, frames). The context
    /// draws in logical pixels; `CQN_VeskToolHost::ApplyViewTransform` switches
    /// it to internal units. Painting changes no state.
    virtual void PaintOverlay(CQN_DrawingContext& /*context*/) {}

    virtual bool OnMouseDown(const CQN_CanvasPoint& /*point*/, unsigned /*keys*/) { return false; }
    virtual bool OnMouseUp(const CQN_CanvasPoint& /*point*/, unsigned /*keys*/) { return false; }
    /// Pointer moved, with or without a button held.
    virtual bool OnMouseMove(const CQN_CanvasPoint& /*point*/, unsigned /*keys*/) { return false; }
    /// Right button pressed, and again at its release; true suppresses the
    /// context menu.
    virtual bool OnRightButton(const CQN_CanvasPoint& /*point*/, unsigned /*keys*/) { return false; }
    virtual bool OnDoubleClick(const CQN_CanvasPoint& /*point*/, unsigned /*keys*/) { return false; }
    /// A click delivered as one event: press then release; answers false
    /// whatever those answered.
    virtual bool OnClick(const CQN_CanvasPoint& point, unsigned keys);
    /// A second kind of click delivered as one event.
    virtual bool OnSecondaryClick(const CQN_CanvasPoint& /*point*/) { return false; }
    /// A press delivered with its position: a move, then the press.
    virtual bool OnClickMove(const CQN_CanvasPoint& point, unsigned keys);
    virtual bool OnPressMove(const CQN_CanvasPoint& point, unsigned keys) { return OnMouseMove(point, keys); }
    virtual bool OnPressUp(const CQN_CanvasPoint& point, unsigned keys) { return OnMouseUp(point, keys); }

    // Gestures of a touchpad.
    virtual bool OnMagnifyBegin(const CQN_CanvasPoint& /*point*/, double /*value*/) { return false; }
    /// Afterwards the canvas makes the tool current again that was current
    /// before the gesture.
    virtual bool OnGestureEnd(const CQN_CanvasPoint& /*point*/, double /*value*/) { return false; }
    virtual bool OnMagnify(double /*magnification*/) { return false; }
    virtual bool OnMagnifyEnd(const CQN_CanvasPoint& /*point*/) { return false; }
    virtual bool OnRotateBegin() { return false; }
    virtual bool OnRotateEnd(const CQN_CanvasPoint& /*point*/) { return false; }
    /// Angle in radians.
    virtual bool OnRotate(double /*angle*/) { return false; }
    virtual bool OnGestureFinish(const CQN_CanvasPoint& /*point*/) { return false; }

    /// Shift, Ctrl or Alt went down: 4 Shift, 8 Ctrl, Alt adds 0x1004. The
    /// canvas ignores the answer.
    virtual bool OnModifierKeys(unsigned /*modifiers*/) { return false; }
    /// A typed character (never a control code other than Enter's 13 and
    /// Backspace's 8, which the canvas sends as keys); false lets the canvas
    /// apply its one-letter tool keys.
    virtual bool OnChar(char32_t /*character*/) { return false; }
    /// The execute key (virtual key 43).
    virtual bool OnExecuteKey() { return false; }
    virtual bool OnEnter() { return false; }
    /// Esc.
    virtual bool Cancel() { return false; }
    /// Deletes the selection as one undo step "Delete shape"; true.
    virtual bool OnDelete();
    virtual bool OnBackspace() { return OnDelete(); }
    /// The answer is the canvas's answer to the key.
    virtual bool OnTab(unsigned /*shiftFlag*/) { return false; }
    virtual bool OnArrowLeft() { return false; }
    virtual bool OnArrowRight() { return false; }
    virtual bool OnArrowUp() { return false; }
    virtual bool OnArrowDown() { return false; }
    /// Edit > Select All: every visible, unlocked top-level object.
    virtual void SelectAll();

    /// Another id was pushed on the tool stack above this tool.
    virtual void Suspend() {}
    /// The canvas popped its temporary tools and this base tool is current again.
    virtual void Resume() {}
    /// The activation count fell to zero.
    virtual void OnLastDeactivate() {}
    /// The canvas is about to pop back to its base tool while this tool is current.
    virtual void LeaveTemporary() { stateWord_ = 0; }
    /// The main window undid a step while the document's pen path has nodes.
    virtual void AfterUndo() {}
    virtual void AfterRedo() {}
    /// Edit > Copy; false lets the main window copy the selected objects.
    virtual bool OnCopy() { return false; }

    /// The tool's id was pushed on the tool stack.
    virtual void Activate() { ++activationCount_; }
    /// The tool's id left the stack; reaching zero calls `OnLastDeactivate`,
    /// and the count never goes below zero.
    virtual void Deactivate();

    [[nodiscard]] int GetActivationCount() const { return activationCount_; }
    [[nodiscard]] std::int32_t GetStateWord() const { return stateWord_; }
    [[nodiscard]] CQN_VeskToolHost& Host() const { return *host_; }

protected:
    /// Key flags a temporary tool keeps from the press that started it, to
    /// pop itself when those keys are released; 0 otherwise.
    std::int32_t stateWord_ = 0;

private:
    CQN_VeskToolHost* host_;
    int activationCount_ = 0;
};
