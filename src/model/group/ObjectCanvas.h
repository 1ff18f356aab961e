#pragma once
/// The canvas object (kind 22): a group standing for a mat template on the
/// page. It takes its size, place, angle and background from the template's
/// settings; the document hands it the part of them it uses.

#include "model/group/ObjectGroup.h"

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"

/// What a canvas uses of its template's settings (inches and degrees).
struct CQN_VeskCanvasPlacement
{
    double x = 0, y = 0;
    double width = 1, height = 1;
    double angle = 0;
    bool keepAspect = false;
    bool background = true;
    CQN_Color backgroundColor = CQN_Color::FromRgb(0.9, 0.9, 0.9);
};

class CQN_VeskObjectCanvas : public CQN_VeskObjectGroup
{
public:
    CQN_VeskObjectCanvas() { kind = ObjectKind::Canvas; }

    [[nodiscard]] std::unique_ptr<CQN_VeskObject> NewInstance() const override
    {
        return std::make_unique<CQN_VeskObjectCanvas>();
    }
    /// Turns back the applied angle, sizes, places and turns the canvas anew
    /// and sets its background fill. Always true.
    bool ApplyCanvasSettings(const CQN_VeskCanvasPlacement& settings);
    bool ApplySettings(const CQN_VeskCanvasPlacement& settings) { return ApplyCanvasSettings(settings); }

    CQN_FilePath canvas_file;
    CQN_VeskCanvasPlacement canvas_settings;
    double applied_angle = 0; ///< degrees
};
