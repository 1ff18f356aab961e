#pragma once
/// Carries a version-1 object's contours into the path engine and back. The
/// shadow outline of the shadow styles is built through two of these: the
/// first cleans the object's outline under the even-odd rule, the second
/// receives that outline grown by the shadow distance and becomes the
/// object's shadow. Coordinates are em units when `emCoordinates` is set,
/// else laid-out legacy units from the mat origin.
///
/// A bridge owns its engine path and shape, and no selection box.

#include "project/legacy/v1/CricutObject.h"

#include <memory>

class Path;
class Shape;

class CQN_CricutObjectEngine : public CQN_CricutObject
{
public:
    explicit CQN_CricutObjectEngine(CricutChangeCounter& changes);
    ~CQN_CricutObjectEngine() override;

    /// The object's outline, cleaned, becomes this bridge's path and contours
    /// (em coordinates); false when no engine shape could be made.
    bool InitFromObject(CQN_CricutObject& object);
    /// A new even-odd shape of the object's contours (the shadow's for the
    /// shadow styles), leaving out inner contours for the blackout styles.
    [[nodiscard]] std::unique_ptr<Shape> BuildEngineShape(CQN_CricutObject& object);
    /// The bridge's path grown by the distance (straight joins), trying
    /// coarser polylines until something comes out, 100 times at most.
    [[nodiscard]] std::unique_ptr<Shape> MakeOffsetShape(double distance);
    /// The shape's contours, fitted with curves, become this bridge's
    /// contours; false for a null shape.
    bool SetFromShape(Shape* shape);
    /// Appends one contour to the engine path: em coordinates, or laid-out
    /// coordinates plus the ancestors' offsets.
    void AddContourOriginal(const CQN_CricutContour& contour);
    void AddContourCurrent(const CQN_CricutContour& contour);
    /// The path's commands become this bridge's contours.
    void ReadEnginePath(const Path& path);
    void AddLinePoint(float x, float y);
    void AddCurvePoints(float c1x, float c1y, float c2x, float c2y, float x, float y);

    bool emCoordinates = false;

private:
    void AddContour(const CQN_CricutContour& contour, bool original);
    void FinishContour();

    std::unique_ptr<Path> path_;
    std::unique_ptr<Shape> shape_;
    double ancestorX_ = 0, ancestorY_ = 0; ///< legacy units
    // The contour being taken back from the engine.
    bool building_ = false;
    CQN_CricutContour current_;
    float currentX_ = 0, currentY_ = 0, startX_ = 0, startY_ = 0;
    bool startPending_ = false;
};
