/*
 * Resets the export structs to their declared defaults and carries the dialog's choices over to
 * the renderer's options.
 */
#include "formats/ExportSettings.h"

void InitExportFileSettings(CQN_VeskExportFileSettings& settings)
{
    settings = CQN_VeskExportFileSettings{};
}

void DestroyExportFileSettings(CQN_VeskExportFileSettings& settings)
{
    // The other fields keep their values, so call InitExportFileSettings before using the struct
    // afresh.
    settings.path = CQN_FilePath();
}

void InitImageRenderOptions(CQN_VeskImageRenderOptions& options)
{
    options = CQN_VeskImageRenderOptions{};
}

// Overwrites just the fields assigned here; the mark set, tiles and output area keep what the
// caller put in, so initialise the options first.
void ExportFileSettingsToRenderOptions(const CQN_VeskExportFileSettings& settings,
                                       CQN_VeskImageRenderOptions& options)
{
    if (settings.units >= 0 && settings.units <= 3)
        options.units = settings.units;
    // One dialog value serves both axes: untouched settings turn the renderer's default 96 into
    // 72.
    options.dpiX = settings.dpi;
    options.dpiY = settings.dpi;
    options.registrationMarks = settings.registrationMarks;
    options.selectionOnly = settings.selectionOnly;
    options.transparentBackground = settings.transparentBackground;
    options.render = settings.render;
    options.crop = settings.crop;
    options.cropBorderX = settings.cropBorderX;
    options.cropBorderY = settings.cropBorderY;
    options.background = settings.background;
    options.shadowColour = settings.shadowColour;
    options.dropShadow = settings.dropShadow;
    options.dropShadowPerLayer = settings.dropShadowPerLayer;
    options.shadowOffsetX = settings.shadowOffsetX;
    options.shadowOffsetY = settings.shadowOffsetY;
    options.shadowOpacity = settings.shadowOpacity;
    options.shadowBlur = settings.shadowBlur;
}
