#pragma once
/// Sends every point of a path list through a mapping and builds the mapped
/// list. Lines and cubics are cut into short pieces first, so that they bend
/// with a non-linear mapping instead of keeping their straight chords: lines
/// until each piece is shorter than the threshold in source coordinates,
/// cubics until their mapped chord is.
///
/// Each shape effect embeds one subclass that overrides `MapPoint`. The
/// mapper works in internal units (1/96 inch); its reference rectangle is
/// given in inches. The caller owns the lists and shapes it returns.

#include "model/path/Bounds.h"

#include <memory>

class CQN_VeskObject;
class CQN_VeskObjectShape;
class CQN_VeskPath;
class CQN_VeskPathList;

class CQN_VeskTranslateCurve
{
public:
    CQN_VeskTranslateCurve();
    virtual ~CQN_VeskTranslateCurve();

    /// A new shape holding the mapped effective paths of the object; null for
    /// a null object.
    virtual std::unique_ptr<CQN_VeskObjectShape> TranslateObject(CQN_VeskObject* object,
                                                                 const CQN_VeskBounds& rectangleInches);
    /// The mapped copy of a list; null for a null list. The list is not changed.
    virtual std::unique_ptr<CQN_VeskPathList> TranslatePathList(const CQN_VeskPathList* list,
                                                                const CQN_VeskBounds& rectangleInches);
    virtual bool TranslateObjectPaths(CQN_VeskObject* object);
    /// The mapping; false when the outputs are not valid.
    virtual bool MapPoint(double x, double y, double& outX, double& outY);
    virtual bool TranslatePath(const CQN_VeskPath* path);
    /// Source coordinates.
    virtual void MoveTo(double x, double y);
    virtual void LineTo(double x, double y);
    virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    virtual void SetCenterFromBounds();
    virtual bool BeginTranslation();
    virtual bool EndTranslation();
    /// Mapped coordinates: these only write output.
    virtual void BeginPath(double x, double y);
    virtual void EmitLine(double x, double y);
    virtual void EmitCurve(double x1, double y1, double x2, double y2, double x3, double y3);

    double startX = 0; ///< first point of the current source path
    double startY = 0;
    double currentX = 0; ///< unmapped end of the last piece handed on
    double currentY = 0;
    double mappedX = 0; ///< image of the current point
    double mappedY = 0;
    double threshold = 2.0; ///< internal units
    bool subdivideCurves = true;
    double minX = 99999999;
    double maxX = -99999999;
    double minY = 99999999;
    double maxY = -99999999;
    CQN_VeskPathList* output = nullptr; ///< the list under construction
    CQN_VeskBounds rectangle;           ///< inches
    double centerX = 0;                 ///< internal units
    double centerY = 0;

protected:
    /// Deepest halving of one source segment: a mapping with a jump or a NaN
    /// would otherwise halve without end.
    static constexpr int kMaxDepth = 16;

private:
    void Run(const CQN_VeskPathList& list);
    void LineToAt(double x, double y, int depth);
    void CurveToAt(double x1, double y1, double x2, double y2, double x3, double y3, int depth);
    int depth_ = 0;
};
