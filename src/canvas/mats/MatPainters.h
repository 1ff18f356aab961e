#pragma once
/// The mat pictures behind the design: a coloured mat body with rounded
/// corners, the white face on which designs lie, the brand label, ruler
/// ticks and numbers on the frame, the square and circle grids, the dashed
/// cuttable area and the machine's loading and origin marks. The brand's
/// device type (0 to 109, the mat-background numbering of the catalogue)
/// picks one of twenty painters; most of them fill a `MatStyle` and let
/// `DrawMatStyle` draw, then add their marks.
///
/// The painters keep no state: everything comes from the `MatGeometry` and
/// `MatPaintInput` of the moment. They draw in device pixels of the mat
/// surface; the geometry is in logical pixels and the context's transform
/// carries the display scale.

#include <cstdint>

#include "foundation/text/WideString.h"

class CQN_DrawingContext;

/// What the canvas's view gives the painters (logical pixels; inches where said).
struct MatGeometry
{
    double zoom = 1;
    int scrollX = 0, scrollY = 0;
    int clientWidth = 1, clientHeight = 1;
    double matWidth = 12, matHeight = 12; ///< extent across and down, inches
    int wholeWidth = 12, wholeHeight = 12; ///< int(extent + 0.95)
    int margin = 1936;    ///< pasteboard margin M
    int frameBand = 40;   ///< F
    int rulerStrip = 12;  ///< R
    bool landscape = true;
    /// The material as the canvas holds it (inches, turned for portrait).
    double materialA = 12, materialB = 12;
    [[nodiscard]] double PixelsPerInch() const { return 96.0 * zoom; }
};

/// The document, cutter and option values of one painting.
struct MatPaintInput
{
    bool hasDocument = true;
    int deviceType = 0;
    bool orientationVertical = true; ///< the document's orientation 1
    int unit = 0;                    ///< 0 inches, 1 millimetres, 2 centimetres
    double cutLeft = 0, cutRight = 12, cutTop = 0, cutBottom = 12; ///< cuttable area, inches
    bool cutPreview = false;
    bool hasPage = true;
    std::uint32_t pageColor = 0xFFFFFF; ///< 0x00BBGGRR, used with `useMatBackgroundColor`
    /// Under a dark desktop theme, the theme's window colour (0x00BBGGRR)
    /// takes the place of the light pasteboard around the mat; negative
    /// under a light theme, which keeps each mat's own.
    std::int64_t darkPasteboard = -1;

    // options
    bool showGrid = true;
    double gridSpacing = 1.0;  ///< inches
    int gridSubdivisions = 4;
    bool showCircles = false;
    bool useMatBackgroundColor = false;
    int gridLightShade = 90; ///< percent, the minor grid of the labelled mats
    int gridDarkShade = 82;  ///< percent, the major grid

    // the cutter
    bool hasCutter = false;
    int originCorner = 3;
    std::uint32_t brandId = 0;
    int modelIndex = 0;
    CQN_WideString brandLabel; ///< the company name, for device type 33
};

/// The twenty painters.
enum class MatPainter : int {
    Default, BlackCat, Brother, Cricut, CraftRobo, Ecraft, Ystrom, Gazelle, Pemmick, MyDigiDi,
    Pazzles, TarrowOstrel, Silhouette, SilverBullet, Brondel, DorskOrbel, VevorSmart, Vimmer, Labelled, SkyCut,
};
inline constexpr int kMatPainterCount = 20;

/// The painter of a device type, with the label or variant it passes.
struct MatPainterChoice
{
    MatPainter painter = MatPainter::Default;
    CQN_WideString label; ///< for the labelled, Pazzles and SkyCut painters
    int variant = 0;      ///< 1 or 2 for Tarrow ostrel
};
[[nodiscard]] MatPainterChoice ChooseMatPainter(int deviceType, const CQN_WideString& brandLabel);

/// The record a painter fills and `DrawMatStyle` completes. Rectangles are
/// integer pixels (left, top, right, bottom) in scroll space.
struct MatStyle
{
    struct Rect
    {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    Rect a, b, o, g; ///< A, B, outer O and face G
    std::uint32_t background = 0, body = 0, face = 0, marker = 0, gridMinor = 0, gridMajor = 0, ticks = 0,
                  ticks2 = 0, labelColor = 0, numbers = 0; ///< 0x00BBGGRR
    CQN_WideString label;
    bool crossFace = false;
    bool decorations = true;
};

/// Paints the whole mat picture of the device type into the context (whose
/// cairo transform already maps logical pixels to the surface). Without a
/// document the surface is (30, 30, 30).
void PaintMat(CQN_DrawingContext& context, const MatGeometry& view, const MatPaintInput& input);

/// The shared routine: background, body, face, label, grids, cuttable area,
/// ticks and numbers. Leaves the context saved and translated by minus the
/// scroll offsets; the painter draws its marks, then restores.
void DrawMatStyle(CQN_DrawingContext& context, MatStyle& style, const MatGeometry& view, const MatPaintInput& input);
