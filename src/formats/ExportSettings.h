#pragma once
/// The user's export choices as the export dialogs show and edit them, and
/// the options of rendering a design to a raster image (which for SVG and
/// PDF also builds the vector exporter's options).

#include "foundation/color/Color.h"
#include "foundation/files/FilePath.h"

#include <cstdint>

class CQN_VeskTileLayout;

/// What the export dialogs show and edit.
struct CQN_VeskExportFileSettings
{
    uint32_t optionPages = 0; ///< bit set of the option groups the dialog shows
    int32_t units = 0;        ///< 0 px, 1 in, 2 cm, 3 mm
    int32_t dpi = 72;
    bool registrationMarks = false;
    bool selectionOnly = false;
    bool transparentBackground = false;
    bool designSpaceCompatible = false;
    bool versaWorksCompatible = false;
    bool render = false;
    CQN_FilePath path;
    bool crop = false;
    double cropBorderX = 0.0, cropBorderY = 0.0;
    CQN_Color background = CQN_Color::FromRgb(1, 1, 1);
    CQN_Color shadowColour = CQN_Color::FromRgb(0, 0, 0);
    bool dropShadow = false;
    bool dropShadowPerLayer = false;
    double shadowOffsetX = 0.1, shadowOffsetY = 0.1;
    double shadowOpacity = 0.5;
    double shadowBlur = 5.0;
};

/// Options of rendering a design to a raster image.
class CQN_VeskCutter;
class CQN_VeskRegMarksBase;

struct CQN_VeskImageRenderOptions
{
    double dpiX = 96.0, dpiY = 96.0;
    int32_t units = 0;
    bool registrationMarks = false;
    bool markOrientationTicks = false;
    bool selectionOnly = false;
    bool transparentBackground = false;
    bool designSpaceCompatible = false;
    bool versaWorksCompatible = false;
    bool render = false;
    bool dibSurface = false;
    bool crop = false;
    double cropBorderX = 0.0, cropBorderY = 0.0;
    CQN_Color background = CQN_Color::FromRgb(1, 1, 1);
    CQN_Color shadowColour = CQN_Color::FromRgb(0, 0, 0);
    bool dropShadow = false;
    bool dropShadowPerLayer = false;
    double shadowOffsetX = 0.5, shadowOffsetY = 0.1;
    double shadowOpacity = 0.5, shadowBlur = 5.0;
    double outputLeft = 0.0, outputTop = 0.0, outputRight = 0.0, outputBottom = 0.0;
    /// With `registrationMarks`: the mark set to lay out and its brand; the
    /// current cutter's when not given. Not owned.
    CQN_VeskRegMarksBase* markSet = nullptr;
    CQN_VeskCutter* markBrand = nullptr;
    bool outputArea = false;
    /// Printing: a landscape mat is turned a quarter turn, so that it runs
    /// down the sheet. Without it the picture shows the mat as the canvas does.
    bool turnLandscape = false;
    const CQN_VeskTileLayout* tileList = nullptr; ///< not owned
    bool tiles = false;
};

/// Stores the init values (the path becomes empty).
void InitExportFileSettings(CQN_VeskExportFileSettings& settings);
/// Frees the path; nothing else is owned.
void DestroyExportFileSettings(CQN_VeskExportFileSettings& settings);
/// Stores the init values of the render options.
void InitImageRenderOptions(CQN_VeskImageRenderOptions& options);
/// Copies the settings the renderer reads. Units outside 0..3 leave the
/// render options' units as they were; the Design Space and VersaWorks flags
/// are copied by the vector export path itself.
void ExportFileSettingsToRenderOptions(const CQN_VeskExportFileSettings& settings,
                                       CQN_VeskImageRenderOptions& options);
