#pragma once
/// The colour swatch button of the program's dialogs: a push button whose
/// face shows a colour and that opens the colour picker when clicked. Once
/// the picker has closed, whatever its result, the dialog receives the
/// button's command (CommandCode::Clicked); OK in the picker has changed the
/// colour by then. A button without the picker sends the command alone.
/// Member of its dialog.

#include "foundation/color/Color.h"
#include "ui/core/Control.h"

class CQN_ControlColorButton : public CQN_Control
{
public:
    bool Subclass() override;
    void SetColor(const CQN_Color& color, bool redraw);
    [[nodiscard]] const CQN_Color& GetColor() const { return color_; }
    /// What a click does: the picker, then the command to the dialog.
    void OnClick();

    /// While set, clicks do nothing and send nothing.
    bool pickerDisabled = false;
    /// Cleared: a click sends only the command, at once; the dialog picks
    /// the colour its own way (a dropper over its picture).
    bool opensPicker = true;

private:
    CQN_Color color_;
};
