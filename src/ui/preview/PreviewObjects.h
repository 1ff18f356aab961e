#pragma once
/// The drawing shared by every small picture of design objects: the object
/// previews of dialogs, the layers panel's thumbnails and the scrollable
/// previews. A preview collects the objects it shows once (descending into
/// plain groups, keeping clip groups and masks whole), then fits them into
/// a pixel rectangle with one scale, centred, and draws them.
///
/// PreviewObjectList borrows its objects; the caller keeps them alive while
/// the list is used. Positions are internal units (1/96 inch), sizes of the
/// fit inches, rectangles logical pixels of the target context.

#include <cstdint>
#include <vector>

#include "foundation/draw/DrawingContext.h"

class CQN_Color;
class CQN_VeskObject;
class CQN_VeskPath;
class CQN_VeskTileLayout;

/// Appends the objects a preview draws: hidden objects are left out unless
/// asked for; a group-like object whose clip mode is none is replaced by the
/// preview objects of its children, every other object is taken as it is.
void CollectPreviewObjects(const std::vector<CQN_VeskObject*>& source, std::vector<CQN_VeskObject*>& out,
                           bool includeHidden);

/// How the objects of the last fit map to pixels: pixel = (unit + translate) x scale.
struct PreviewFit
{
    double scale = 1.0;
    double translateX = 0.0, translateY = 0.0; ///< internal units
    std::int32_t marginX = 0, marginY = 0;     ///< pixels
};

struct PreviewObjectList
{
    std::vector<CQN_VeskObject*> objects;
    /// The tiles of a tiled cut, borrowed; when they are set the fit covers
    /// the tiles' bounding box instead of the objects.
    const CQN_VeskTileLayout* tiles = nullptr;
    PreviewFit fit;

    /// The joint size in inches: one object's own size, else the extent of
    /// the union of their bounds; a zero side counts as 1 inch.
    void GetExtent(double& width, double& height) const;
    /// The smallest left and top of the objects' positions, inches (0 without objects).
    void GetOrigin(double& x, double& y) const;
    /// Computes the fit into the rectangle without drawing.
    const PreviewFit& Fit(const CQN_DrawRect& rect);
    /// Fits and draws every object, clip groups clipping and masks masking;
    /// with a colour every line is drawn in it.
    void Draw(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags,
              const CQN_Color* color = nullptr);
    /// Fits and draws, for every object, what the cut job cuts for it (its
    /// cuttable version for the job key); objects of which nothing is cut
    /// are left out. With a colour every line is drawn in it.
    void DrawCut(CQN_DrawingContext& context, const CQN_DrawRect& rect, std::uint32_t flags,
                 std::uint64_t jobKey = 0, const CQN_Color* color = nullptr);
    /// The tiles in the last fit's placement: each tile outlined in red (a
    /// disabled one darkened first), the layout's outer rectangle in green
    /// and the overlaps dashed in blue. Nothing without tiles.
    void DrawTileOverlay(CQN_DrawingContext& context) const;
    /// Fits and strokes one path (in the objects' placement) in a colour 0x00BBGGRR.
    void DrawPath(const CQN_VeskPath& path, std::uint32_t colorRef, CQN_DrawingContext& context,
                  const CQN_DrawRect& rect);
    /// Draws the object's paths in the last fit's placement in red, one pixel wide.
    void DrawOverlay(CQN_VeskObject& object, CQN_DrawingContext& context);
};

/// Draws an object with its children under the context's current transform,
/// in one colour when one is given.
void DrawPreviewObjectTree(CQN_VeskObject& object, CQN_DrawingContext& context, std::uint32_t flags,
                           const CQN_Color* color = nullptr);

/// Fills the model's thumbnail drawing with these operations, leaving any
/// entry that is filled already.
void RegisterPreviewDrawing();
