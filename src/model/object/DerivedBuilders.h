#pragma once
/// The builders of derived shapes, which live in libraries above the model
/// (offsets, lattice, line fill, pierce, rhinestones). Each library fills its
/// entry when the program registers its services; an entry left empty means
/// the shape cannot be built here, and the object simply has none.
///
/// Every builder takes the source object and answers a new object that the
/// source then owns, or null.

#include <functional>
#include <memory>
#include <vector>

class CQN_Color;
class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_VeskPath;
struct CQN_Point;
class CQN_DrawingContext;
struct CQN_DrawRect;

/// Parameters of an outline offset (the shadow outline).
struct CQN_VeskOffsetRequest
{
    int join = 1;            ///< 0 straight, 1 rounded, 2 pointed
    double distance = 0;     ///< internal units
    double miterLimit = 8.0;
    double tolerance = 0.1;
    bool outline = true;
};

struct CQN_VeskDerivedBuilders
{
    std::function<std::unique_ptr<CQN_VeskObject>(const CQN_VeskObject&, const CQN_VeskOffsetRequest&)> offset;
    /// One step of the grown outline: the source's outline grown by a
    /// distance (units) with a join (0 straight, 1 rounded, 2 pointed) in the
    /// path engine. Reading the source refreshes its cached hole marks.
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject&, float distance, int join)> growOutline;
    std::function<std::unique_ptr<CQN_VeskObject>(const CQN_VeskObject&)> lattice;
    /// The object's line fill, laid out over the reference object when one is
    /// given. Building gives an unstroked object a stroke in its fill colour
    /// and takes its fill away, so the object is not const.
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject&, CQN_VeskObject* reference)> lineFill;
    std::function<std::unique_ptr<CQN_VeskObject>(const CQN_VeskObject&)> pierce;
    /// The layout of the source's rhinestone settings; it borrows the source.
    std::function<std::unique_ptr<CQN_VeskObject>(CQN_VeskObject&)> rhinestones;
    /// Fits cubic curves through points (units) within a tolerance: the pencil's smoothing.
    std::function<std::unique_ptr<CQN_VeskPath>(const std::vector<CQN_Point>&, double tolerance)> fitCurve;
    /// The union of closed outlines as one new shape: the area a brush or
    /// eraser stroke's stamps cover.
    std::function<std::unique_ptr<CQN_VeskObjectShape>(const std::vector<CQN_VeskObject*>&)> uniteOutlines;
};

/// The preview drawing of the path operations, which the layers-panel
/// thumbnails use: gathering the objects a container shows, and drawing a
/// list of objects fitted into a device rectangle, in the objects' own
/// colours or, when a colour is given, every line in that colour.
struct CQN_VeskPreviewDrawing
{
    std::function<void(CQN_VeskObject&, unsigned flags, std::vector<CQN_VeskObject*>& out)> collect;
    std::function<void(const std::vector<CQN_VeskObject*>&, CQN_DrawingContext&, const CQN_DrawRect&,
                       unsigned flags, const CQN_Color* lineColor)>
        draw;
};

/// The process's builders; filled once at start-up, read by the model.
CQN_VeskDerivedBuilders& DerivedBuilders();
CQN_VeskPreviewDrawing& PreviewDrawing();
