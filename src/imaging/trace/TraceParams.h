#pragma once
/// The trace settings record every tracing caller fills: the core's
/// settings, the input rules and what the Trace Image dialog keeps.

#include "imaging/trace/TraceCore.h"

#include <array>
#include <cstdint>

/// Trace modes of the dialog's list (3 and 4 are the program's own).
enum class TraceBitmapMode : int32_t { Monochrome = 0, ColorLayers = 1, SingleColor = 2, Hull = 3, MonochromeMasked = 4 };

struct TRACE_PARAMS
{
    int32_t color = 0; ///< R in bits 0-7, G in 8-15, B in 16-23
    uint8_t use_alpha = 0;
    double color_tolerance = 5.0;
    int32_t source_opacity = 50;
    uint8_t show_nodes = 0;
    int32_t mode = 0;
    int32_t turn_policy = 4;
    int32_t crop_left = 0, crop_top = 0, crop_right = 0, crop_bottom = 0; ///< right and bottom exclusive
    int32_t offset_kind = 0;
    double offset_size = 0.1;
    double offset_miter = 1.0;
    uint8_t offset_inset = 0;
    int32_t resample_percent = 1;
    int32_t high_pass_radius = 1;
    int32_t low_pass_radius = 1;
    uint8_t high_pass = 0;
    uint8_t low_pass = 0;
    uint8_t despeckle = 0;
    int32_t single_line_threshold = 0;
    double black_level = 0.5;
    double corner_threshold = 1.0;
    int32_t despeckle_area = 2;
    double curve_tolerance = 0.2;
    uint8_t optimize_curves = 1;
    uint8_t blackout = 0;
    uint8_t break_apart = 0;
    double resolution = 72.0; ///< output coordinates are scaled by resolution / 72
    int32_t color_count = 5;
    uint8_t keep_earlier_colors = 1;
    uint8_t trim_last_layer = 1;
    uint8_t mask_input = 0;
    uint8_t image_layer = 0;
    uint8_t write_svg = 0;
    uint8_t preview = 0;
    std::array<uint8_t, 256> color_enabled = [] {
        std::array<uint8_t, 256> all{};
        all.fill(1);
        return all;
    }();

    /// The part of the settings the core reads.
    TraceCoreParams Core() const
    {
        return TraceCoreParams{turn_policy, despeckle_area, corner_threshold, optimize_curves != 0, curve_tolerance};
    }
};

/// Stores the defaults; the crop rectangle and `preview` stay as they are.
void SetDefaultTraceParams(TRACE_PARAMS& params);
