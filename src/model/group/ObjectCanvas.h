#pragma once
/// The canvas object (kind 22): a group standing for a mat template on the
/// page. It takes its size, place, angle and background from the template's
/// settings; the document hands it the part of them it uses.

#include "model/group/ObjectGroup.h"

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"

#include <cstdint>

/// The settings of a canvas's template (inches and degrees): what places it,
/// and what the project file keeps with it (its name and file in the
/// template library, id, source and flips, which placing does not use).
struct CQN_VeskCanvasPlacement
{
    double x = 0, y = 0;
    double width = 1, height = 1;
    double angle = 0;
    bool keepAspect = false;
    bool background = true;
    CQN_Color backgroundColor = CQN_Color::FromRgb(0.9, 0.9, 0.9);
    CQN_WideString name;
    CQN_WideString file;
    std::uint32_t id = 0;
    std::int32_t source = 0; ///< 0 the template library, 1 elsewhere
    bool flipHorizontal = false;
    bool flipVertical = false;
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
