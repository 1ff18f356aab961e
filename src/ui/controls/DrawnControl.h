#pragma once
/// The base of the program's own drawn controls: previews, thumbnails,
/// colour boxes, grids. It binds to a Canvas item of a template (or creates
/// one) and paints through the foundation's drawing context at the display's
/// pixel density; OnPaint draws in logical pixels, the context's cairo
/// transform takes care of the density. Mouse positions are logical pixels
/// of the control. Colours of frames follow the desktop's theme; what the
/// control shows is its own.

#include <memory>
#include <string>

#include "ui/core/Control.h"

class CQN_DrawingContext;

/// One step of the fingers on a touch screen: the first finger's position
/// (logical pixels of the control), how many fingers touch now (0 after the
/// last one left) and the modifier keys held (KeyFlags).
struct CQN_TouchStep
{
    enum class Phase : int { Down = 0, Move = 1, Up = 2, Cancelled = 3 };
    Phase phase = Phase::Down;
    int x = 0, y = 0;
    int fingers = 1;
    unsigned keys = 0;
};

/// One step of a touchpad gesture at the pointer (logical pixels). A pinch
/// brings zoom and rotate steps between its begin and its end: a zoom step
/// grows the scale by the factor 1 + value, a rotate step turns by value
/// degrees, clockwise on the screen.
struct CQN_GestureStep
{
    enum class Kind : int { Begin = 0, Zoom = 1, Rotate = 2, End = 3 };
    Kind kind = Kind::Begin;
    double x = 0, y = 0;
    double value = 0;
};

class CQN_ControlDrawn : public CQN_Control
{
public:
    CQN_ControlDrawn();
    ~CQN_ControlDrawn() override;

    bool Create(CQN_Dialog& parent, int childId, const CQN_IntRect& rect, const CQN_WideString& caption) override;
    bool Subclass() override;

    /// Draws the whole control, width x height logical pixels.
    virtual void OnPaint(CQN_DrawingContext& context, int width, int height);
    virtual bool OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnRightMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnMouseMove(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnDoubleClick(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnWheel(int /*delta*/) { return false; }
    virtual bool OnKeyDown(int /*key*/, unsigned /*modifiers*/) { return false; }
    /// The control lost the keyboard focus.
    virtual bool OnFocusLost() { return false; }
    /// The control got a new size (logical pixels).
    virtual bool OnResize(int /*width*/, int /*height*/) { return false; }
    virtual bool OnRightMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/) { return false; }
    /// The wheel with the modifier keys held (KeyFlags); the default hands
    /// the delta to OnWheel. False lets the parent scroll.
    virtual bool OnWheelTurned(int delta, unsigned /*keys*/) { return OnWheel(delta); }
    /// The same with the pointer (logical pixels of the control); the
    /// default hands it to OnWheelTurned.
    virtual bool OnWheelAt(int delta, unsigned keys, int /*x*/, int /*y*/) { return OnWheelTurned(delta, keys); }
    /// A key went down; `autoRepeat` marks the presses a held key repeats.
    /// The default hands every press to OnKeyDown.
    virtual bool OnKeyPressed(int key, unsigned modifiers, bool /*autoRepeat*/) { return OnKeyDown(key, modifiers); }
    /// A key went up; a held key sends repeated releases with `autoRepeat` set.
    virtual bool OnKeyReleased(int /*key*/, unsigned /*modifiers*/, bool /*autoRepeat*/) { return false; }
    /// Typed text, from the keyboard or an input method (after TakeAllKeys),
    /// control codes removed.
    virtual bool OnTextInput(const CQN_WideString& /*text*/) { return false; }
    /// A timer of StartTimer ran out.
    virtual void OnTimer(int /*timerId*/) {}
    /// The fingers of a touch screen, after AcceptTouch; false lets the
    /// desktop make mouse input of them.
    virtual bool OnTouch(const CQN_TouchStep& /*step*/) { return false; }
    /// A touchpad gesture over the control; false passes it to the parent.
    virtual bool OnGesture(const CQN_GestureStep& /*step*/) { return false; }

    /// Tab stays in the control and input methods type into it.
    void TakeAllKeys();
    /// Touch screens reach OnTouch instead of acting as a mouse.
    void AcceptTouch();
    /// A click leaves the keyboard focus where it is (tool buttons beside a
    /// view that keeps the keys).
    void LeaveFocusOnClick();
    /// A repeating timer of the control (a new start replaces one of the same id).
    void StartTimer(int timerId, int milliseconds);
    void StopTimer(int timerId);
    /// The pointer's picture over the control: an icon of resources/icons
    /// (32 x 32, hot spot in its pixels), or a system shape when none is found.
    enum class SystemCursor : int { Arrow = 0, Cross = 1, IBeam = 2, SizeAll = 3, SizeVertical = 4,
                                    SizeHorizontal = 5, SizeDiagonalDown = 6, SizeDiagonalUp = 7,
                                    OpenHand = 8, ClosedHand = 9 };
    void SetCursorPicture(int iconId, int hotX, int hotY, SystemCursor fallback);
    void SetSystemCursor(SystemCursor shape);
    /// Device pixels per logical pixel of the display that shows the control.
    [[nodiscard]] double GetDevicePixelRatio() const;
    /// Repaints only this rectangle (logical pixels) soon.
    void InvalidateRect(const CQN_IntRect& rect);
    /// The modifier keys held now (KeyFlags).
    [[nodiscard]] static unsigned CurrentModifierKeys();

    /// Paints into a context of width x height logical pixels at the scale:
    /// what the window shows, for tests and pictures.
    bool RenderTo(CQN_DrawingContext& context, int width, int height, double scale);

    /// The background that the desktop's theme gives views (packed 0x00BBGGRR).
    [[nodiscard]] static unsigned ThemeBaseColor();
    /// The background of windows and panes, on which labels stand.
    [[nodiscard]] static unsigned ThemeWindowColor();
    [[nodiscard]] static unsigned ThemeFrameColor();
    /// The theme's windows are dark: their colour is nearer black than white.
    [[nodiscard]] static bool IsDarkTheme()
    {
        const unsigned c = ThemeWindowColor();
        const unsigned luma = (299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF)) / 1000;
        return luma < 128;
    }
    [[nodiscard]] static unsigned ThemeTextColor();
    [[nodiscard]] static unsigned ThemeHighlightColor();
    /// The desktop's interface font and its size in logical pixels.
    [[nodiscard]] static std::string ThemeFontFace();
    [[nodiscard]] static int ThemeFontPixels();

    /// Draws the program's icon of that number (ui/core/Icons.h) into the
    /// square at (x, y) of size logical pixels, sharp at the context's
    /// scale; disabled draws it greyed. False when there is no such icon.
    static bool DrawIcon(CQN_DrawingContext& context, int iconId, double x, double y, double size,
                         bool disabled = false);
    /// Draws a picture of that number stretched over the rectangle; false
    /// when there is none.
    static bool DrawPicture(CQN_DrawingContext& context, int pictureId, double x, double y, double width,
                            double height);
    /// The picture's own size in logical pixels; false when there is none.
    static bool GetPictureSize(int pictureId, int& width, int& height);

protected:
    /// A control that keeps its own finished picture answers it here (at
    /// GetDevicePixelRatio device pixels per logical pixel): the window then
    /// copies the exposed part of it and OnPaint is not called.
    [[nodiscard]] virtual const CQN_DrawingContext* PresentedSurface() const { return nullptr; }
    /// Keeps a kept picture the control's size in device pixels (at least
    /// 1 x 1): gives the logical size and sets `remade` when the picture had
    /// to be made anew, empty. False while the control is unbound, has no
    /// size, or the picture cannot be made.
    bool FitKeptSurface(std::unique_ptr<CQN_DrawingContext>& surface, int& width, int& height, bool& remade);

private:
    std::unique_ptr<CQN_DrawingContext> surface_;
};
