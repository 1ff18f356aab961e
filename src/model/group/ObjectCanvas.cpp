// The canvas object of a mat template.

#include "model/group/ObjectCanvas.h"

bool CQN_VeskObjectCanvas::ApplyCanvasSettings(const CQN_VeskCanvasPlacement& settings)
{
    canvas_settings = settings;
    // Turns add up, so the old one is undone first: going from 30 to 45 degrees turns by -30 and
    // then 45, not to 75.
    if (applied_angle != 0) {
        Rotate(-applied_angle);
        applied_angle = 0;
    }
    SetKeepAspectRatio(settings.keepAspect);
    Resize(settings.width, settings.height);
    MoveTo(settings.x, settings.y);
    if (settings.angle != 0) {
        Rotate(settings.angle);
        // Remembered so that the next call can undo it.
        applied_angle = settings.angle;
    }
    if (settings.background) {
        SetFillType(FillType::Color);
        SetFillColor(settings.backgroundColor);
    } else {
        SetFillType(FillType::None);
    }
    return true;
}
