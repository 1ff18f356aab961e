#pragma once
/// The settings of a mat template (a picture laid on the page as a guide):
/// where it lies, how large, turned and flipped, and its fill. Held by the
/// mat template list and by the template dialog; plain data.

#include "foundation/color/Color.h"
#include "foundation/text/WideString.h"

#include <cstdint>

/// Where a template comes from.
enum class CanvasSource : std::int32_t { Library = 0, Other = 1 };

class CQN_VeskCanvasSettings
{
public:
    /// Copies every setting and counts one change.
    void Assign(const CQN_VeskCanvasSettings& other);

    CQN_WideString name;
    CQN_WideString file;
    double x = 0, y = 0;          ///< inches
    double width = 1, height = 1; ///< inches
    double angle = 0;             ///< degrees
    std::int32_t id = 0;
    CanvasSource source = CanvasSource::Library;
    bool keep_ratio = false;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    bool use_fill_color = true;
    CQN_Color fill_color = CQN_Color::FromRgb(0.9, 0.9, 0.9);
    std::uint32_t change_count = 0;
};
