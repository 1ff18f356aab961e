#pragma once
/// The base of the program's own drawn controls: previews, thumbnails,
/// colour boxes, grids. It binds to a Canvas item of a template (or creates
/// one) and paints through the foundation's drawing context at the display's
/// pixel density; OnPaint draws in logical pixels, the context's cairo
/// transform takes care of the density. Mouse positions are logical pixels
/// of the control. Colours of frames follow the desktop's theme; what the
/// control shows is its own.

#include <string>

#include "ui/core/Control.h"

class CQN_DrawingContext;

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

    /// Paints into a context of width x height logical pixels at the scale:
    /// what the window shows, for tests and pictures.
    bool RenderTo(CQN_DrawingContext& context, int width, int height, double scale);

    /// The background that the desktop's theme gives views (packed 0x00BBGGRR).
    [[nodiscard]] static unsigned ThemeBaseColor();
    [[nodiscard]] static unsigned ThemeFrameColor();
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

private:
    std::unique_ptr<CQN_DrawingContext> surface_;
};
