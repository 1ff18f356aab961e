#pragma once
/// The jog pad: a square drawn control with four arrow buttons around an
/// optional centre button. An arrow moves the cutter head through the
/// driver (a step, or a continuous move until release on machines that
/// have one); the centre confirms a position (cut here, or this is the
/// mark). The pad reports through its callbacks and does nothing else on
/// its own: the driver moves, the owner dialog confirms.
///
/// A continuous move always ends: on the mouse release wherever it happens,
/// on the arrow key's release, when the pad loses the focus, when its
/// dialog is deactivated (the owner calls StopMove) and when the dialog
/// ends. The head never runs on unattended.
///
/// Pictures: nine 160 x 160 drawings of resources/cutui/jogpad/ (the pad
/// for each centre function and the pressed look of each button), drawn at
/// the pad's size. The hit area of each button is where its pressed picture
/// is opaque. The owner dialog owns the pad and borrows it the driver.

#include "ui/controls/DrawnControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CQN_Dialog;
class CQN_DrawingContext;
class CQN_VeskDevice;

/// What the centre button does (the owner dialogs write it).
enum class JogCentreMode : int { None = 0, Cut = 1, Target = 2, ArrowsToOwner = 3 };
/// The pressed button.
enum class JogButton : int { None = 0, Up = 1, Down = 2, Right = 3, Left = 4, Centre = 5 };
/// Direction bits of the moved callback.
enum JogMoveBits : unsigned { kJogCentre = 0, kJogConfirm = 1, kJogLeft = 2, kJogRight = 4, kJogUp = 8, kJogDown = 16 };

/// The step index of the jog table for the held modifier keys (KeyFlags):
/// none 2, Shift 3, Ctrl 1, Ctrl and Shift 0.
[[nodiscard]] int JogStepIndex(unsigned modifiers);

/// One picture of the pad at a size: premultiplied ARGB pixels.
class CQN_JogPadPicture
{
public:
    /// Draws the picture of that id (451 to 459) at size x size; false when
    /// it is missing (the picture is then empty and never hit).
    bool Load(int id, int size);
    [[nodiscard]] bool IsEmpty() const { return pixels_.empty(); }
    /// The alpha at a pixel; 0 outside the picture.
    [[nodiscard]] int AlphaAt(int x, int y) const;
    /// Paints the picture over the context at (0, 0).
    void PaintOver(CQN_DrawingContext& context) const;

private:
    int size_ = 0;
    int stride_ = 0;
    std::vector<std::uint8_t> pixels_;
};

class CQN_VeskControlBladeMover : public CQN_ControlDrawn
{
public:
    /// The pad of the family that moves by steps (and continuously where the
    /// machine can), and the pad of machines that move only continuously.
    enum class Kind { Hpgl, Silhouette };

    /// The owner and the driver are borrowed. The Silhouette pad is always
    /// 160 pixels.
    CQN_VeskControlBladeMover(Kind kind, CQN_Dialog& owner, CQN_VeskDevice& driver, int padSize);
    ~CQN_VeskControlBladeMover() override;

    bool Subclass() override;
    void OnDialogEnd() override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseUp(int x, int y, unsigned keys) override;
    bool OnFocusLost() override;

    /// Sizes the pad and draws its pictures at that size.
    void Build();
    void SetActive(bool active);
    [[nodiscard]] bool IsActive() const { return active_; }
    /// A key forwarded by the owner: Return and Execute (43) give the owner
    /// command 1, Escape command 2, the arrows move. True when handled.
    bool OnKey(int key, unsigned modifiers);
    /// An arrow key was released.
    bool OnKeyReleased();
    /// Confirms the head position for the owner: the moved callback with the
    /// driver's head position and kJogConfirm; nothing while the centre has
    /// no function.
    void ConfirmPosition();
    /// Ends any move under way: StopJog for a pressed arrow, and the
    /// pressed look goes.
    void StopMove();
    /// Repaints the current state.
    void Refresh();

    [[nodiscard]] JogButton GetPressedButton() const { return pressed_; }
    [[nodiscard]] int GetPadSize() const { return padSize_; }
    /// The button a press at the point would hit, by the pictures' alpha.
    [[nodiscard]] JogButton HitTest(int x, int y) const;

    JogCentreMode centreMode = JogCentreMode::None;
    /// Head x and y in device steps, and the direction bits.
    std::function<void(std::int32_t& x, std::int32_t& y, unsigned bits)> movedEvent;
    /// Direction 1 left, 2 up, 3 right, 4 down, and the count.
    std::function<void(int direction, int count)> arrowEvent;
    /// Asked before each press; false ignores it.
    std::function<bool(int x, int y)> clickFilter;

private:
    /// Presses an arrow: a step or the start of a continuous move.
    void PressArrow(JogButton button, int stepIndex, bool fromKey);
    void RaiseMoved(unsigned bits);

    Kind kind_;
    CQN_Dialog& owner_;
    CQN_VeskDevice& driver_;
    int padSize_;
    bool active_ = true;
    JogButton pressed_ = JogButton::None;
    JogButton lastPressed_ = JogButton::None;
    /// A continuous move was started and awaits its StopJog.
    bool moving_ = false;
    std::array<CQN_JogPadPicture, 9> pictures_; ///< ids 451 to 459
};
