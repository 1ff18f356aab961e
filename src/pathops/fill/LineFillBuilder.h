#pragma once
/// Builds the line fill of a design object from its settings
/// (`CQN_VeskLineFillSettings`): strokes that replace the object's inside.
/// Every style but the contour one lays an unclipped pattern of lines larger
/// than the object and keeps the parts inside its closed areas; the contour
/// style insets the outline again and again. The results are polygonal.
///
/// A builder lives for one build: it borrows the settings and keeps the
/// working values of that build (the reference bounds and the fade gaps).
/// Results are new shapes owned by the caller. Geometry is internal units
/// (1/96 inch); the settings' lengths are inches.
///
/// Settings that would never end (a spacing or start gap of 0 or less, a
/// ray step of 0) or that ask for more than `MaxLineFillLines` lines build
/// nothing.

#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/path/Bounds.h"

#include "foundation/geometry/Point.h"

#include <memory>
#include <vector>

/// The most lines, rays or rings one fill may hold.
inline constexpr std::size_t MaxLineFillLines = 100000;

class CQN_VeskLineFillBuilder
{
public:
    explicit CQN_VeskLineFillBuilder(const CQN_VeskLineFillSettings& settings) : settings_(settings) {}

    /// The fill of the object, laid out over the reference object's bounds
    /// (ray and fade styles) unless the settings apply individually; null
    /// for an unknown style or when no line falls inside. An unstroked
    /// object gets a stroke in its fill colour, and the object and the
    /// result lose their fill; the result takes the object's appearance and
    /// names it as the object it stands for.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildFillShape(CQN_VeskObject& object,
                                                                      CQN_VeskObject* reference = nullptr);

    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildContourFill(CQN_VeskObject& object);
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildFadeLinearFill(CQN_VeskObject& object);
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildFadeRadialFill(CQN_VeskObject& object);
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildLinearFill(CQN_VeskObject& object);
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildRayFill(CQN_VeskObject& object);

    /// One set of parallel lines at the angle (degrees), clipped to the object.
    [[nodiscard]] std::unique_ptr<CQN_VeskObjectShape> BuildHatchLines(CQN_VeskObject& object, double angle);
    /// Fills the gap list of the fade styles over a length (units): 0 first,
    /// then gaps from the start gap growing quadratically; sorted ascending.
    /// False when the list would pass `MaxLineFillLines`.
    bool BuildFadeGaps(double length);
    /// One open line per gap, perpendicular to the direction from `start`
    /// towards `towards`, at the running sum of the gaps from `start`.
    void AddFadeLines(CQN_VeskObject& shape, const CQN_Point& start, const CQN_Point& towards) const;

    [[nodiscard]] const std::vector<double>& FadeGaps() const { return fadeGaps_; }
    /// The bounds the ray and fade styles lay out over, set by `BuildFillShape`.
    [[nodiscard]] const CQN_VeskBounds& ReferenceBounds() const { return reference_; }
    void SetReferenceBounds(const CQN_VeskBounds& bounds) { reference_ = bounds; }

private:
    /// The origin point of the ray and radial fills (units).
    [[nodiscard]] CQN_Point OriginPoint() const;

    const CQN_VeskLineFillSettings& settings_;
    std::vector<double> fadeGaps_;
    CQN_VeskBounds reference_;
};

/// Registers the builder with the model (`DerivedBuilders().lineFill`).
void RegisterLineFillBuilder();
