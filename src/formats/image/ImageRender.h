#pragma once
/// Draws the current page of a document into a raster surface: for picture
/// exports (PNG, JPEG, BMP, TIFF), the export dialog's preview, printing and
/// the flattening of PDF pages. The caller builds one state for one export
/// on the stack, fills its options, renders once, then saves or shows the
/// surface and releases the state.
///
/// Rendering changes two process-wide drawing values (the workspace fill
/// opacity and the output resolution) while it runs, so renderings must not
/// overlap; all of them run on the interface thread.

#include "formats/ExportSettings.h"
#include "foundation/draw/DrawingContext.h"

#include <array>
#include <cstdint>
#include <vector>

class CQN_VeskDocument;
class CQN_VeskObject;
class CQN_VeskPage;

struct CQN_VeskImageRenderState
{
    std::vector<int32_t> boxSizes; ///< the three box widths of the last blur

    // The working fields of one blur pass.
    uint8_t* blurTarget = nullptr;
    const uint8_t* blurSource = nullptr;
    int32_t targetStride = 0, sourceStride = 0;
    int32_t width = 0, height = 0;

    CQN_DrawingContext context; ///< holds the rendered surface until release
    CQN_VeskDocument* document = nullptr;
    CQN_VeskPage* page = nullptr;
    double scaleX = 1.0, scaleY = 1.0;         ///< export dpi / 96
    double translateX = 0.0, translateY = 0.0; ///< always 0
    double widthInches = 0.0, heightInches = 0.0;
    double originX = 0.0, originY = 0.0; ///< internal units: where the design's origin lands
    CQN_VeskImageRenderOptions options;
};

void CopyImageRenderOptions(CQN_VeskImageRenderOptions& stateOptions, const CQN_VeskImageRenderOptions& options);
/// Puts the output resolution back to 96 x 96 and frees the surface; every
/// caller calls it when the export ends, whatever happened.
void ReleaseImageRenderState(CQN_VeskImageRenderState& state);
/// Renders into the state's context; false without a page or document.
[[nodiscard]] bool RenderExportImage(CQN_VeskImageRenderState& state);

/// Render and write one file. False when there is nothing to render or the
/// file cannot be written; no target is left behind then.
[[nodiscard]] bool WriteExportPng(CQN_VeskImageRenderState& state, const CQN_FilePath& path);
[[nodiscard]] bool WriteExportBmp(CQN_VeskImageRenderState& state, const CQN_FilePath& path);
[[nodiscard]] bool WriteExportJpeg(CQN_VeskImageRenderState& state, const CQN_FilePath& path);
[[nodiscard]] bool WriteExportTiff(CQN_VeskImageRenderState& state, const CQN_FilePath& path);

/// Draws an object with its children, clip paths clipping and masks masking.
/// Shadow mode draws in the state's shadow colour.
void DrawObjectTree(CQN_VeskImageRenderState& state, CQN_VeskObject& object, CQN_DrawingContext& context,
                    uint32_t flags, bool shadowMode);
/// The objects' shadow, offset, faded and blurred, into a context of the
/// export surface's size.
void RenderShadowLayer(CQN_VeskImageRenderState& state, CQN_DrawingContext& context,
                       const std::vector<CQN_VeskObject*>& objects);
/// Three box blurs approximating a Gaussian of the shadow blur in pixels.
void BlurShadowLayer(CQN_VeskImageRenderState& state, CQN_DrawingContext& context);
/// The widths of three boxes whose blur approximates a Gaussian.
[[nodiscard]] std::array<int32_t, 3> ComputeGaussBoxSizes(double sigma);
/// One box pass from the blur source into the blur target, rows or columns.
void BoxBlurHorizontal(CQN_VeskImageRenderState& state, int32_t radius);
void BoxBlurVertical(CQN_VeskImageRenderState& state, int32_t radius);
