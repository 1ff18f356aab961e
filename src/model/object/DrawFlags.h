#pragma once
/// The flag word of `CQN_VeskObject::Draw`, which the canvas, previews,
/// thumbnails and printing pass, and the display settings the drawing reads.
/// Bits not named here pass unchanged to overriding kinds and derived shapes.

#include <cstddef>
#include <cstdint>

enum DrawFlag : std::uint32_t {
    DrawStroke = 0x1,
    DrawFill = 0x2,
    DrawChildren = 0x4,          ///< groups draw their members only with it
    DrawFillArgument = 0x8,      ///< fill with the fill-colour argument
    DrawStrokeArgument = 0x10,   ///< stroke with the stroke-colour argument
    DrawWorkspaceOpacity = 0x20, ///< fill opacity x the workspace fill opacity
    DrawNodes = 0x40,            ///< node squares and handles (vector kinds)
    DrawSmallNodes = 0x80,
    DrawGlyphNodes = 0x100,      ///< the glyphs of a text show their nodes too
    DrawOutline = 0x200,         ///< hairlines in the layer colour, no derived shapes
    DrawOverRhinestones = 0x400, ///< the object itself though it has stones
    DrawHairline = 0x1000,
    DrawCutStyleColors = 0x2000, ///< strokes in the cut style's colour; style 9 not drawn
    DrawGreyWhenUnstroked = 0x4000,
    DrawEndMarkers = 0x8000,
    DrawHidden = 0x10000,
    DrawOwnShapeOnly = 0x20000,
    DrawNoUnderlay = 0x40000,  ///< cut-style mode without the wide pen line under draw lines
    DrawSkipScore = 0x80000,   ///< also: pattern fills use their print drawing
    DrawPathOnly = 0x100000,   ///< leave the outline as the cairo path, paint nothing
    DrawIfSelected = 0x200000, ///< in the selection, itself or through what holds it
    DrawIfNotSelected = 0x400000,
    DrawLuminance = 0x1000000,  ///< black with an opacity from the colour's luminance
    DrawSilhouette = 0x2000000, ///< the colour arguments opaque, in place of gradient and pattern fills
};

/// Process-wide display settings of the object drawing; the options and the
/// print flow set them.
struct CQN_VeskDrawSettings
{
    double workspaceFillOpacity = 0.8; ///< 0..1
    bool leaveOpenPathsUnfilled = true;
    double printResolutionX = 96; ///< device units per inch while printing
    double printResolutionY = 96;
    double matWidth = 6.0; ///< inches, for the print rotation
    double matHeight = 6.0;
    int matRotation = 0; ///< 0, 180, > 0 a quarter turn one way, < 0 the other
};

CQN_VeskDrawSettings& DrawSettings();

class CQN_Color;

/// Where the print commands of objects go: one list after another, each a
/// path in device points. The document fills its print-command lists
/// through it (CQN_VeskPrintCommandsOutput).
class CQN_VeskPrintOutput
{
public:
    virtual ~CQN_VeskPrintOutput() = default;
    /// Starts a list with room for `nodes` points, in the object's fill
    /// colour; `filled` lists hold the closed paths, the others open ones.
    virtual void BeginList(std::size_t nodes, const CQN_Color& color, bool filled) = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    virtual void CurveTo(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) = 0;
};

/// A node position (units) as a device point of the print: turned with the
/// mat, then scaled to the print resolution and truncated.
void PrintDevicePoint(double x, double y, double& outX, double& outY);
