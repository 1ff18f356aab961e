#pragma once
/// The cut order options of a document: in which order its paths are cut.
/// A new document copies the process-wide defaults; dialogs read and write
/// the record whole, and the cut job sorter reads it.

#include <cstdint>

/// The order choice; the stored values.
enum class CutOrder : std::int32_t {
    ClosestToOrigin = 0,
    FarthestFromOrigin = 1,
    BackToFront = 2,
    FrontToBack = 3,
};

struct CQN_VeskCutOrderSettings
{
    CutOrder order = CutOrder::ClosestToOrigin;
    double roller_threshold = 3.0; ///< inches
    bool keep_compound_paths = false;
    bool inner_paths_first = true;
    bool minimize_roller = true;
    bool section_step_by_step = false;
    /// "Use Layer Presets" of the cut settings, copied in when they are saved:
    /// each path is then cut with its own layer's material preset.
    bool material_presets_in_use = false;
    bool section_in_progress = false; ///< set by a driver while it reads the marks
    friend bool operator==(const CQN_VeskCutOrderSettings&, const CQN_VeskCutOrderSettings&) = default;
};
using CutSortOptions = CQN_VeskCutOrderSettings;

/// The defaults new documents copy; the options set them at start-up.
CQN_VeskCutOrderSettings& DefaultCutOrderSettings();
